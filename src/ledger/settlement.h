#pragma once
#include "ledger/receivables.h"

// The settlements of a household (应收账款结账, and the older settlement with opening balances)
// close its rows as they listed them. See ledger/ledger.h for what every transition does.
namespace ledger {

// Settles a row that is still as the settlement listed it: unpaid (open: no collection date,
// on no receipt, not refunded) or paid, not settled, of the amount seen. Writes ZJ_JZRQ and ZJ_TZRQ. Tests
// `months` on its month and `dates` on the day of the work. Throws Changed, Gone,
// ClosedPeriod, and Withheld for an unpaid row in a bank withholding line.
// `date` is the date the rows fall due for settlement (a move-out date, perhaps long past);
// the closed periods are tested on `adjustDate`, the day the settlement is made (`date`
// without one).
void SettleAsListed(Db& db, const Actor& actor, const Seen& seen, bool paid, const QString& date,
                    const QString& adjustDate, const ClosedPeriods& periods);
// Pays a credit back on a refund voucher: the unpaid row (of the amount seen, in a credit
// the household is owed) is settled as listed and carries the voucher (退款凭证编号).
void PayBackCredit(Db& db, const Actor& actor, const Seen& seen, const QString& date, const QString& adjustDate,
                   const PaidBackOn& voucher, const ClosedPeriods& periods);

// Closes rows that a settlement pays back and that net to exactly nothing against each other,
// without a refund voucher: each paid row (`refunds`, +its amount) is refunded on the day of
// the work (`adjustDate`, or `date` without one) and settled as listed, each unpaid credit
// (`credits`, paid back as -its amount) settled as listed. The rows read as
// states::NettedRefund. Throws Invariant when they do not net to 0.00 at fen, and what
// SettleAsListed and Refund throw.
void SettleNetZero(Db& db, const Actor& actor, const std::vector<Seen>& refunds, const std::vector<Seen>& credits,
                   const QString& date, const QString& adjustDate, const ClosedPeriods& periods);

}  // namespace ledger
