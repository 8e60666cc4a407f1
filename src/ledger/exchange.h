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

// A red-letter receipt of an internal exchange numbered and written at once: the next number
// of `book` (GeneratedNumberSpec, taken again when another workstation took it first), issued,
// collected, returned and voided on `date` (作废原因 '内部换票', the actor as issuer, payee and
// voider), its 金额 the old receipt's total negated; the old receipt's lines are copied onto it
// with 单价 and 金额 negated (非日常 1; 税率, 税额 and 应税科目 not written); it names the old
// receipt's office (OfficeOfReceipt; none for a receipt of two offices). The old receipt must
// exist and its lines still add up to `amount`. Throws Gone, Changed, FractionOfFen,
// ClosedPeriod (`dates` on `date`).
struct DirectNegativeReceipt {
    QString book;                // the red-letter book
    QString oldBook, oldNumber;  // the receipt it stands for
    Money amount;                // the old receipt's total as the clerk saw it
    QString date;                // "YYYY-MM-DD"
    QString payer, method;       // 付款人, 收款方式
};
NewNumber WriteDirectNegativeReceipt(Db& db, const Actor& actor, const DirectNegativeReceipt& n,
                                     const ClosedPeriods& periods);

}  // namespace ledger
