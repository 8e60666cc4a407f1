#pragma once
#include "ledger/ledger.h"
#include "common/money.h"
#include <QList>
#include <QString>

class Db;

// Correction of the amounts of a household's receivables of one item, beside the room's
// standard and house-nature history.

struct TempRentRow {
    qint64 zjId = 0;
    QString month, number, amount /* "0.00" */, collected, capitals, method, voucher, natureName, mark;
    QString settled, adjusted, refunded, lateEntry, natureCode;
};
// The household's receivables of the item, by month; both months given: only that range.
QList<TempRentRow> ListTempRentReceivables(Db& db, qint64 householdId, const QString& itemCode,
                                           const QString& firstMonth, const QString& lastMonth);

struct TempRentStandard {
    QString date, note, standard, standardChange, actual, actualChange;  // amounts "0.00", empty for Null
};
QList<TempRentStandard> LoadRoomStandards(Db& db, qint64 roomId, const QString& itemCode);
struct TempRentNatureChange {
    QString date, note, natureCode;
};
QList<TempRentNatureChange> LoadRoomNatureHistory(Db& db, qint64 roomId);

// The rooms whose look-up key (弄/支弄/号/室) is exactly `key`, with their office codes.
struct TempRentRoom {
    qint64 roomId = 0;
    QString officeCode;
};
QList<TempRentRoom> FindRoomsByLookupKey(Db& db, const QString& key);

struct TempRentResult {
    bool done = false;
    QString message;
    int changed = 0;
};
// Writes the amount (and its capitals) into every row, in one transaction. A text that is
// not a number, or has more than two decimals, is refused; a collected, refunded, written-off or pre-invoiced row, or one
// in a closed month of its office, stops the correction with nothing written.
TempRentResult CorrectTempRentAmounts(Db& db, const ledger::Actor& actor, const QList<qint64>& zjIds,
                                      const QString& amountText);
