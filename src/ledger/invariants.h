#pragma once
#include "ledger/ledger.h"
#include <optional>
#include <vector>

// The money invariants. The ledger notes every document a transaction's calls touch and,
// just before the transaction commits, tests these for each of them; a broken one keeps the
// transaction from committing (the whole call is undone) and LedgerError(Invariant) names it
// and the document in words:
//
//   1. A receipt adds up: an issued receipt with lines is of the amount of its lines.
//   2. A receipt is what it collects: its lines of receivables (非日常 0) add up to the
//      receivables on it, so a receivable on an issued or pre-issued receipt keeps its
//      amount until the receipt is voided, and a receipt with such lines keeps receivables
//      on it. The named exceptions: a receipt a print screen issued in the open transaction,
//      whose receivables the cashier posts in a transaction of their own, has none yet; a
//      receipt given up in an exchange has passed them on.
//   3. No collection document of nothing or below zero: an issued receipt with lines or
//      receivables is above zero unless it is a refund document (a red-letter invoice,
//      退款原因 set).
//   4. A bank line is the receivables it takes, and above zero.
//   5. Every refunded fen is on a refund voucher: a voucher pays exactly what its
//      receivables are paid back (a refunded row its amount, an unpaid credit its amount
//      negated, each at fen), and a refunded row names its voucher. The named exceptions: a
//      refund of the opening settlement, which pays back outside the vouchers
//      (states::OpeningSettlementRefund), and the refunds of a settlement whose rows paid back
//      net to 0.00, closed against each other (states::NettedRefund, SettleNetZero).
//   6. A renovation fee row is its receipt: the fees on a receipt add up to its lines.
//   7. A refunded fee has exactly one voucher line, of the amount refunded, and its receipt
//      is not voided (a voided receipt has no refunded fee).
//
// Two more are tested by the calls themselves, which alone know the whole: shares add up to
// what is shared (RequireSharesAddUp, ledger/shares.h), and a large-owner collection takes no
// row below zero (PostLargeOwner, ledger/large_owner.h).
namespace ledger {

// What a receipt adds up to: its amount, its lines, and the receivables it stands for.
struct ReceiptSums {
    bool found = false;
    qint64 id = 0;
    bool issued = false, voided = false;
    bool refundDocument = false;  // 退款原因 set: a red-letter invoice
    std::optional<Money> amount;  // 票据.金额
    Money lines;                  // every line
    Money dailyLines;             // the lines of receivables (非日常 = 0)
    int dailyLineCount = 0;
    bool exchanged = false;       // given up in an exchange or a swap
    int lineCount = 0;
    Money rows;                   // the receivables (WYZJ) on the receipt
    int rowCount = 0;
};
ReceiptSums ReadReceiptSums(Db& db, const QString& book, const QString& number);

// Throws LedgerError(Invariant) when the receivables on the receipt do not add up to the
// lines of receivables it was issued with (a receipt without lines is not tested): the
// refusal names, for `action`, what it was issued for and what its receivables hold now.
void RequireReceiptMatchesRows(Db& db, const QString& book, const QString& number, const QString& action);

// Throws LedgerError(Invariant) unless the refund voucher (报销单表 by its 报销单编号) pays
// exactly what its receivables (退款凭证编号) are paid back.
void RequireVoucherPaysItsRefunds(Db& db, const QString& voucherNumber);

// Every broken invariant of the whole database, each in words (for checks of the database
// as it stands: tests, a repair); empty when all hold.
QStringList InvariantBreaches(Db& db);

}  // namespace ledger
