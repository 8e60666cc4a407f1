/*
 * Passes the exchange's GBK conversions on to the shared EncodeGbk and DecodeGbk.
 */
#include "receipts/invoice_gbk.h"
#include "common/gbk_text.h"

bool InvoiceEncodeGbk(const QString& text, QByteArray* out) { return EncodeGbk(text, out); }

QString InvoiceDecodeGbk(const QByteArray& bytes) { return DecodeGbk(bytes); }
