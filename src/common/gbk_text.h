#pragma once
#include <QByteArray>
#include <QString>

// The workstation's ANSI code page (GBK) of the files that peers and older layouts keep.
// Encoding fails on a character GBK cannot hold; nothing is replaced silently.
bool EncodeGbk(const QString& text, QByteArray* out);
// Bytes that are not valid GBK are dropped.
QString DecodeGbk(const QByteArray& bytes);
