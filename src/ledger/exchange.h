#pragma once
#include "ledger/receipts.h"

// The receipts an exchange makes (a red-letter invoice, the new receipt) and what finishing
// a swapped receipt writes. See ledger/ledger.h for what every transition does.
namespace ledger {

// What an exchange writes on a receipt besides ReceiptIssue: every payer key and the
// contract of the receipt it stands for, and a red-letter invoice's 退款原因.
struct ExchangeIssue {
    ReceiptIssue issue;  // its `link` is not used: the keys below are written as they are
    std::optional<qint64> zhId, djId, cwId;
    QString contract;      // 合同编号 (Null when empty)
    QString refundReason;  // 退款原因 (Null when empty)
};
// Issues a receipt of an exchange: a free number (`printed` false), or a row that a print
// screen issued and that has no lines yet (`printed` true). Throws Changed when the row is
// no longer in that state, Gone, FractionOfFen, ClosedPeriod (`dates` on the issue and
// collection dates). Returns the row's key.
qint64 IssueExchangeReceipt(Db& db, const Actor& actor, const ReceiptKey& key, bool printed, const ExchangeIssue& issue,
                            const ClosedPeriods& periods);
// Voids a row a print screen issued for an exchange that was not completed (it has no lines):
// 作废日期 today, 作废原因 '换票未完成', 作废人 the actor's name. Throws Changed otherwise.
void VoidUnfinishedExchange(Db& db, const Actor& actor, const ReceiptKey& key);
// Marks every line of an issued receipt as not from daily receivables (非日常 = 1); returns
// how many lines it has.
int MarkLinesNonDaily(Db& db, const Actor& actor, const ReceiptKey& key);

}  // namespace ledger
