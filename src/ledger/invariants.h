#pragma once
#include "ledger/ledger.h"
#include <optional>

// What the ledger's documents must add up to. The ledger tests these for what a call
// touched, in the caller's transaction, and refuses with LedgerError(Invariant), naming the
// document, when one would break.
namespace ledger {

// What a receipt adds up to: its amount, its lines, and the receivables it stands for.
struct ReceiptSums {
    bool found = false;
    qint64 id = 0;
    std::optional<Money> amount;  // 票据.金额
    Money lines;                  // every line
    Money dailyLines;             // the lines of receivables (非日常 = 0)
    int lineCount = 0;
    Money rows;                   // the receivables (WYZJ) on the receipt
    int rowCount = 0;
};
ReceiptSums ReadReceiptSums(Db& db, const QString& book, const QString& number);

// Throws LedgerError(Invariant) when the receivables on the receipt do not add up to the
// lines of receivables it was issued with (a receipt without lines is not tested): the
// receipt names, for `action`, what it was issued for and what its receivables hold now.
void RequireReceiptMatchesRows(Db& db, const QString& book, const QString& number, const QString& action);

// Throws LedgerError(Invariant) unless the refund voucher (报销单表 by its 报销单编号) pays
// exactly what its receivables (退款凭证编号) are paid back: a refunded row its amount, an
// unpaid credit its amount negated, each at fen.
void RequireVoucherPaysItsRefunds(Db& db, const QString& voucherNumber);

}  // namespace ledger
