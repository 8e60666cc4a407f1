#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The workstation's one-line settings of the tax-control exchange, in the program's
// folder, GBK with CR LF (common's ReadGbkLines and WriteGbkLines). Each is read as the
// first field of its first line: blanks before it skipped, a quoted field without its
// quotation marks, else the text up to the first comma.

// "商品编码版本号.BBH": "10.0" when the file is missing.
QString ReadInvoiceGoodsCodeVersion();
// Replaces the file with the text as typed; returns the message when refused.
QString SaveInvoiceGoodsCodeVersion(const QString& version);

// "ZPDYPJLX.INI": the workstation's default receipt type, the text of a type-list entry
// ("<code> <type>", or a layout's name). nullopt when there is no file; empty for an
// empty file. Written by the tax-control dialog, read by every screen with a type list.
std::optional<QString> ReadInvoiceDefaultReceiptType();
QString SaveInvoiceDefaultReceiptType(const QString& entry);
// The entry of `entries` the workstation's default chooses: the first equal to it; -1
// when none is; `withoutFile` when there is no file.
int DefaultReceiptTypeIndex(const QStringList& entries, int withoutFile);
