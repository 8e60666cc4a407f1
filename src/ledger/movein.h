#pragma once
#include "ledger/receivables.h"
#include <optional>

// The move-in charges of a household: open receivables of a "进户收费" item whose item,
// quantity (实耗数), unit price (单价), amount and receipt type (票据类型) the household's
// move-in screen edits as a whole. They are raised with Raise (unnumbered) and changed or
// removed here, while open and as the screen read them.
namespace ledger {

struct MoveInCharge {
    QString itemCode;                  // ZJ_LX
    std::optional<double> quantity;    // 实耗数
    std::optional<Money> unitPrice;    // 单价 (four decimals kept)
    Money amount;                      // ZJ_JE (whole fen)
    QString receiptType;               // 票据类型
    // A quantity stored as NaN (by older releases) equals NaN: such a row can be put right.
    bool operator==(const MoveInCharge& o) const;
};

// The charge as stored (nullopt when the row is gone).
std::optional<MoveInCharge> ReadMoveInCharge(Db& db, qint64 zjId);

// Writes `next` over an open row that still holds `seen`; the capitals follow the amount.
// Tests `months` on the row's month. Throws Changed, Gone, ClosedPeriod, FractionOfFen, and
// Withheld for a row in a bank withholding line (as RemoveMoveInCharge).
void ReviseMoveInCharge(Db& db, const Actor& actor, qint64 zjId, const MoveInCharge& seen, const MoveInCharge& next,
                        const ClosedPeriods& periods);
// Deletes an open row that still holds `seen`. Tests `months` on its month.
void RemoveMoveInCharge(Db& db, const Actor& actor, qint64 zjId, const MoveInCharge& seen, const ClosedPeriods& periods);

}  // namespace ledger
