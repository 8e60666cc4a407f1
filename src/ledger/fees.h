#pragma once
#include "ledger/ledger.h"
#include "ledger/receipts.h"
#include <QString>
#include <vector>

// The renovation fees (装修收款): each row one fee of a renovation collected on a receipt (its
// 票据入库单编号 and 票据编号) and, once paid back, refunded on a renovation refund voucher
// (退款支付凭证编号, the voucher's 凭证编号). A fee row is
//   collected  on an issued receipt, 退款支付凭证编号 Null
//   refunded   退款支付凭证编号 set (处理结束 1), on a receipt that is not voided
// A receipt with a refunded fee is not voided or reopened (the money left once already), and
// a fee on a voided receipt is not refunded. See ledger/ledger.h for what every transition does.
namespace ledger {

// One fee row to store.
struct FeeRowWrite {
    QString item, itemCode, subject;  // 收费项目, 收费项目代号, 科目编号
    double quantity = 0;              // 数量
    Money price;                      // 单价 (four places)
    Money amount;                     // 金额 (whole fen)
    QString entry;                    // 票据类型 (the screen's receipt entry)
};

// Stores the fee rows of one receipt (装修收款保存) under its book and number: the receipt must
// be issued in the caller's transaction and not voided; `periods.dates` tests the day of the
// collection (the actor's today). `printed` is 票据打印. Returns the new IDs in order.
std::vector<qint64> RecordFees(Db& db, const Actor& actor, qint64 renovationId, const QString& book,
                               const QString& number, const std::vector<FeeRowWrite>& rows, bool printed,
                               const ClosedPeriods& periods);

// A fee as the refund saw it.
struct FeeRefund {
    qint64 feeId = 0;
    Money collected;         // 金额 as the clerk saw it
    QString date;            // 退款日期 "YYYY-MM-DD"
    Money amount;            // 退款金额 (whole fen, above zero, at most what was collected)
    QString voucherNumber;   // 退款支付凭证编号: the stored voucher's 凭证编号
    QString explanation;     // 退款说明 (empty: Null)
};
// Marks a collected fee refunded on its voucher. Refuses, naming the voucher or the receipt:
// the fee gone (Gone), refunded already or of another amount (Changed), its receipt voided
// (Changed), the refund date closed by `periods.dates` (ClosedPeriod).
void RefundFee(Db& db, const Actor& actor, const FeeRefund& refund, const ClosedPeriods& periods);

// Throws LedgerError(Changed), its row of the table "装修收款", when a fee on the receipt was
// refunded: the receipt may then be
// neither voided nor reopened (`action`: "作废", "重开"). The refusal names the voucher.
void RequireNoRefundedFee(Db& db, const QString& book, const QString& number, const QString& action);

// Throws LedgerError(Changed), its row of the table "装修收款", when fees were collected on the
// receipt: reopening it would leave them on a free number.
void RequireNoFee(Db& db, const QString& book, const QString& number);

// Notes a fee row for the invariants tested before the transaction commits.
void TouchFee(Db& db, qint64 feeId);

// Adds fee lines to a receipt the department issued before and did not void (a receipt used
// again for further fees): its lines stay, these are added, and its 金额 is raised by their
// total. `periods.dates` tests `date` ("YYYY-MM-DD"). Throws Gone, Changed (not issued by the
// department, voided, or its amount changed meanwhile), ClosedPeriod, FractionOfFen.
void AddLinesToIssuedReceipt(Db& db, const Actor& actor, const ReceiptKey& key, const std::vector<ReceiptLineRow>& lines,
                             const QString& date, const ClosedPeriods& periods);

}  // namespace ledger
