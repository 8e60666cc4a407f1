#pragma once
#include "common/values.h"
#include "common/money.h"
#include "standards/household_standards.h"
#include <QString>
#include <QVector>
#include <optional>

class Db;

// Room standard adjustments (WYZJ_TZ rows of one room and item) and their
// carrying on to the household's standard (WYDJ).

// ---- The office, building and room tree -------------------------------------

struct TreeEntry {
    QString key;   // "GYD" + office code, "L" + L_ID, "S" + S_ID
    QString text;
};
// Offices that are not commercial property (商用物业 0), limited to the user's
// department unless gAllOffices; natural order of their codes.
QVector<TreeEntry> LoadAdjustmentOffices(Db& db);
// Buildings of an office in natural order of their address parts; the text joins
// 地址n + 字n, leaving out a pair whose 地址 is NULL.
QVector<TreeEntry> LoadBuildingTreeEntries(Db& db, const QString& officeCode);
// Rooms of a building in natural order of 室; the text is 室 + 字.
QVector<TreeEntry> LoadRoomTreeEntries(Db& db, qint64 buildingId);

// ---- Adjustments --------------------------------------------------------------

struct RoomAdjustment {
    qint64 id = 0;  // TZ_ID
    QString date;   // TZ_TZRQ as "yyyy-MM-dd"; empty when NULL
    Money standard, actual, standardChange, actualChange;
    QString kind;   // TZ_SM
    QString wenHao;
    QString version;  // the stored row as read, for the correction's check
};
// A room's adjustments of an item, by date, then key.
QVector<RoomAdjustment> ListRoomAdjustments(Db& db, qint64 roomId, const QString& itemCode);

// The entry fields of the room screen, as typed.
struct RoomAdjustmentEntry {
    QString date, standard, actual, kind, standardChange, actualChange, wenHao;
};

// The entry checks before a save, in order; the first refusal or none.
std::optional<EntryFailure> CheckRoomAdjustment(const RoomAdjustmentEntry& e, const QString& itemCode);

// A plain number without fixed decimals: 20, 12.5, -3.25.
// What the household's standard for the item looked like before a new adjustment.
enum class PropagationCase {
    NotAsked,     // the user declined
    NoHousehold,  // the room has no household that has not moved out
    A,            // a current row was replaced
    B,            // the household had no row of the item
    C,            // only history rows, the newest not after the adjustment
    D,            // only history rows, the newest after the adjustment: the new row is history
};

struct RoomSaveResult {
    std::optional<EntryFailure> failure;  // set: refused, nothing written
    qint64 roomStandardId = 0;
    PropagationCase propagation = PropagationCase::NotAsked;
    qint64 householdStandardId = 0;  // the new WYDJ row, if any
};
// Writes a new adjustment of the room, which retires the room's current row of the item,
// and, with `carryToHousehold`, the household's new standard (retiring its current row of
// the item), all in one transaction. Kind 新增 is refused while the room has a current row
// of the item.
RoomSaveResult SaveNewRoomAdjustment(Db& db, qint64 roomId, const QString& itemCode, const RoomAdjustmentEntry& e,
                                     bool carryToHousehold);

struct RoomCorrectionResult {
    bool roomStandardFound = false;
    bool householdStandardUpdated = false;
};
// Corrects a listed adjustment and the household standard linked to it (date,
// amounts, sign-off number), in one transaction. A missing adjustment is not
// written; its household standard is still corrected.
// With `version` (RoomAdjustment::version), a row another workstation changed since it
// was read is refused with ConcurrencyError.
RoomCorrectionResult CorrectRoomAdjustment(Db& db, qint64 roomStandardId, const RoomAdjustmentEntry& e,
                                           const QString& version = {});

// Deletes an adjustment; household standards that point at it stay as they are.
void DeleteRoomAdjustment(Db& db, qint64 roomStandardId);

// The household of a room for the adjustments: a row whose 说明 is set and is not
// '迁出' (the current one, '新进户', first).
std::optional<qint64> RoomHousehold(Db& db, qint64 roomId);

struct CurrentStandardLine {
    QString itemCode;
    Money standard, actual;  // NULL reads as 0
};
// A household's current rows (tenants' rows included), by item and start date.
QVector<CurrentStandardLine> CurrentHouseholdStandards(Db& db, qint64 householdId);

// Key handling of the amount fields: only digits, Backspace, "+", "-" and one "."
// pass; a sign goes in front of the text (replacing a sign already there) and the
// key itself is swallowed.
struct AmountKeyOutcome {
    bool accept = false;  // the key goes into the field as typed
    bool textChanged = false;
    QString text;         // the field's new text when textChanged
};
AmountKeyOutcome RoomAmountKey(const QString& text, QChar key, bool backspace = false);
