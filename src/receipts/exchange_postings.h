#pragma once
#include "common/db.h"
#include "receipts/exchange.h"

// The writes of an exchange to the receipts. Each runs in the caller's transaction, names the
// state of the row it expects and checks that it changed exactly that row; otherwise it throws
// an ExchangeTaken in words and the caller's transaction is undone.

class ExchangeTaken : public ConcurrencyError {
public:
    using ConcurrencyError::ConcurrencyError;
};

// The row of a receipt made by an exchange (a red-letter invoice or the new receipt).
struct ExchangeReceiptHeader {
    QString payer, address, taxNo, account;  // address, tax number and account Null when empty
    QDate date;                              // 开票日期 and 收款日期
    std::optional<qint64> zhId, djId, cwId;
    QString contract, office;                // Null when empty
    QString deptCode, method, userName;      // 开票部门编号, 收款方式, 开票人 and 收款人
    bool noPrint = false;                    // 无需打印票据
    Money total, tax;
    QString refundReason;                    // 退款原因 of a red-letter invoice
};

// Fills the target row and writes its lines (非日常 1): a free number (开票日期 Null), or a row a
// print screen issued that has no lines yet.
void WriteExchangeReceipt(Db& db, const ExchangeTarget& target, const ExchangeReceiptHeader& header,
                          const std::vector<ExchangeInvoiceLine>& lines);
// Marks an old receipt exchanged into the new one; an old receipt cancelled by a red-letter
// invoice gets no 内换日期 and 内换票据编号 (internalDate nullopt). The old receipt must still be
// issued and neither voided, returned nor exchanged.
void MarkReceiptExchanged(Db& db, const FoundReceipt& old, const QString& newBook, const QString& newNumber,
                          std::optional<QDate> internalDate);
// Voids a row a print screen issued for an exchange that was not completed (作废原因 换票未完成);
// false when it is no longer such a row.
bool VoidUnfinishedExchangeReceipt(Db& db, const ExchangeTarget& target, const QString& userName, QDate today);
