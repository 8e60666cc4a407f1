#pragma once
#include "ledger/receivables.h"

// Shares of energy bills put onto receivables (the master-meter difference sharing and
// the sharing records): the share is added to an open receivable, and the texts that say
// how the amount arose are appended to its notes.
namespace ledger {

// Adds `add` to an open row of the amount seen, with ZJ_DX following the new amount, and
// appends `remark` to 备注 and `chargeNote` to 费用说明 (an empty text appends nothing; a
// Null note counts as an empty text). Tests `months` on the row's month. Throws Changed,
// Gone, ClosedPeriod, FractionOfFen.
void AddShare(Db& db, const Actor& actor, const Seen& seen, Money add, const QString& remark,
              const QString& chargeNote, const ClosedPeriods& periods);

// The household's own open receivable of an item and month (no tenant or parking row) that
// a share goes onto: the first by key; nullopt when there is none.
std::optional<Seen> OpenReceivableOf(Db& db, qint64 householdId, const QString& itemCode, const QString& month);

}  // namespace ledger
