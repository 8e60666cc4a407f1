#pragma once
#include <QByteArray>
#include <QString>

// The workstation's ANSI code page of the tax-control exchange (GBK).
// Encoding fails on a character GBK cannot hold; nothing is replaced silently.
bool InvoiceEncodeGbk(const QString& text, QByteArray* out);
// Bytes that are not valid GBK are dropped.
QString InvoiceDecodeGbk(const QByteArray& bytes);
