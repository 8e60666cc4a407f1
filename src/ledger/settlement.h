#pragma once
#include "ledger/receivables.h"

// The settlements of a household (应收账款结账, and the older settlement with opening balances)
// close its rows as they listed them. See ledger/ledger.h for what every transition does.
namespace ledger {

// Settles a row that is still as the settlement listed it: unpaid (no collection date, not
// refunded) or paid, not settled, of the amount seen. Writes ZJ_JZRQ and ZJ_TZRQ. Tests
// `months` on its month and `dates` on both dates. Throws Changed, Gone, ClosedPeriod, and
// Withheld for an unpaid row in a bank withholding line.
void SettleAsListed(Db& db, const Actor& actor, const Seen& seen, bool paid, const QString& date,
                    const QString& adjustDate, const ClosedPeriods& periods);

}  // namespace ledger
