#pragma once
#include <QString>

// The workstation's one-line settings of the tax-control exchange, in the
// program's folder, GBK with CR LF. Each is read as its whole first line.

// "商品编码版本号.BBH": "10.0" when the file is missing.
QString ReadInvoiceGoodsCodeVersion();
// Replaces the file with the text as typed; returns the message when refused.
QString SaveInvoiceGoodsCodeVersion(const QString& version);

// "ZPDYPJLX.INI": the default receipt-type entry ("<code> <type>"), empty when missing.
QString ReadInvoiceDefaultReceiptType();
QString SaveInvoiceDefaultReceiptType(const QString& entry);
