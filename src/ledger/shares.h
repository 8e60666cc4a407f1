#pragma once
#include "ledger/receivables.h"
#include <QHash>
#include <vector>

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

// AddShare for many rows in a fixed number of statements, whatever their number: each row is
// tested as AddShare tests it, in the order given, and the first refused refuses them all
// (nothing changes). A receivable listed twice is refused as changed (the first share
// changes it).
struct ShareOnto {
    Seen seen;
    Money add;
    QString remark, chargeNote;
};
void AddShares(Db& db, const Actor& actor, const std::vector<ShareOnto>& rows, const ClosedPeriods& periods);

// ---- Shares that add up --------------------------------------------------------------------

// Shares of `total` in proportion to `weights`, each a whole number of units of
// 10^-decimals, that add up to `total` rounded once (half away from zero) to that unit:
// each share takes its exact part cut down to the unit, and the units left over go one
// each to the largest remainders (of two equal ones, the earlier). Weights are exact
// decimals (areas, consumptions, area times coefficient; equal weights share equally);
// when they add up to nothing every share is 0.
std::vector<Money> ShareOut(Money total, const std::vector<Decimal>& weights, int decimals = 2);
std::vector<Decimal> ShareOut(Decimal total, const std::vector<Decimal>& weights, int decimals);

// Throws LedgerError(Invariant) naming `what` unless the shares add up to `total` (an
// amount shared at `decimals`: the total rounded once to that unit).
void RequireSharesAddUp(Money total, const std::vector<Money>& shares, int decimals, const QString& what);

// The household's own open receivable of an item and month (no tenant or parking row) that
// a share goes onto: the first by key, outside a bank withholding batch; nullopt when there
// is none.
std::optional<Seen> OpenReceivableOf(Db& db, qint64 householdId, const QString& itemCode, const QString& month);
// The same for many households, in one statement: by household, those that have one.
QHash<qint64, Seen> OpenReceivablesOf(Db& db, const std::vector<qint64>& householdIds, const QString& itemCode,
                                      const QString& month);

// ---- Billing shares onto the households' receivables ----------------------------------------

// A household's share of a bill, of an item and month.
struct HouseholdShare {
    qint64 householdId = 0;
    QString itemCode;
    Money amount;
    QString natureCode;  // FWXZ_DH of a row raised for it
    QString chargeNote;  // appended to 费用说明 after a blank
};
// Puts each share onto its household's open receivable of the item and `month`
// (OpenReceivableOf, read in the caller's transaction), adding the amount and appending the
// note (备注 gets nothing), or onto a new open row raised for the household where it has
// none (numbered, its note the first share's). Shares of one household and item go onto one
// row, their notes in order. A fixed number of statements whatever the number of shares:
// the closed month tested once, the open rows read in one, a new row's item tested once,
// the new rows raised and numbered in two, the additions written through a work table in
// two, naming the state read and checking the rows changed. Returns, in order, the
// receivable each share went onto. Throws ClosedPeriod ("…不能生成应收"), FractionOfFen,
// Invalid (no such item), Changed (a row changed by another workstation meanwhile).
std::vector<qint64> ShareOntoHouseholds(Db& db, const Actor& actor, const QString& month,
                                        const std::vector<HouseholdShare>& shares, const ClosedPeriods& periods);

}  // namespace ledger
