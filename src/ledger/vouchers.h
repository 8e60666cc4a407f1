#pragma once
#include "ledger/receipts.h"
#include <vector>

// The voucher marks: an income voucher books sides of receipts (票据 收款凭证编号, 税额凭证编号,
// 退票凭证编号, 内换凭证编号), a transfer voucher books receivables (WYZJ 凭证号码, through
// SetLink with Link::Voucher); voiding the voucher frees them again. The marks are links of
// the accounts, not amounts: no closed period is tested (PeriodTest is not involved), and no
// money column changes. See ledger/ledger.h for the rest (caller's transaction, row counts,
// LedgerError).
namespace ledger {

// The sides of one receipt that an income voucher books. Each side named must still be
// unbooked (its column Null) and the receipt not voided.
struct ReceiptBooking {
    qint64 receiptId = 0;
    QString book, number;     // 入库单编号, 票据编号 (to name the receipt in a refusal)
    bool collection = false;  // 收款凭证编号
    bool tax = false;         // 税额凭证编号
    bool refund = false;      // 退票凭证编号
    bool exchange = false;    // 内换凭证编号
};
// Writes the voucher number into the booked sides of the receipts (set-based, in parts).
// Throws LedgerError(Changed) naming every receipt that another voucher booked, or that was
// voided or reopened (the side's date gone), since it was gathered; nothing of the caller's
// transaction is then to be kept.
void BookReceipts(Db& db, const Actor& actor, const QString& voucherNo, const std::vector<ReceiptBooking>& bookings);

// Empties every voucher column of the receipts that holds the number (the void of an income
// voucher). Returns the number of receipts changed.
int UnbookReceipts(Db& db, const Actor& actor, const QString& voucherNo);
// Empties 凭证号码 of the receivables that hold the number (the void of a transfer voucher).
// Returns the count.
int UnbookReceivables(Db& db, const Actor& actor, const QString& voucherNo);

}  // namespace ledger
