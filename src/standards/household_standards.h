#pragma once
#include "common/money.h"
#include "standards/charge_items.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

class Db;

// Household charge standards (WYDJ): one row per household, item and start date;
// Histroy 0 marks the current row of an item, 1 a history row.

// The amount (JE) in force for a household and item in month `month` ("YYYYMM"):
// the row with the latest start month not after `month`, whatever its Histroy;
// 0 when none. A standard that starts on any day of a month is in force for all of it.
Money AmountInForce(Db& db, qint64 householdId, const QString& itemCode, const QString& month);

// The text written into a conflict error when another workstation got there first.
QString RowChangedText();

// Where a failed entry check puts the focus.
enum class EntryField { None, Item, Date, Standard, Actual, Kind, Basis };

// A refused entry: the message as the user sees it and where the focus goes.
struct EntryFailure {
    QString message;
    EntryField focus = EntryField::None;
};

// ---- Household standards sheet --------------------------------------------

struct SheetRow {
    qint64 id = 0;
    qint64 tzId = 0;       // 0 when NULL
    QString itemText;      // "DH XM"
    QString startDate;     // "yyyy-MM-dd"; empty when NULL
    QString standard;      // "0.00"; empty when NULL
    QString actual;        // "0.00"; empty when NULL
    QString subjectName, subjectCode;
    bool bank = false;     // 银行划转
    bool history = false;  // Histroy not NULL and not 0
};

// The household's rows whose item exists: the current rows (Histroy 0) ordered
// by item, or every row (history view) ordered by item and start date.
QVector<SheetRow> ListSheetRows(Db& db, qint64 householdId, bool historyView);

struct SeedResult {
    bool roomHasStandards = false;
    QVector<SheetRow> rows;  // the rows written, in the room standards' order
};
// Gives a household without current rows one current row per current room
// standard (BZ = JE = the room's TZ_JE), all in one transaction. When another
// workstation seeded the household meanwhile, nothing is written and `rows` is
// empty with roomHasStandards true.
SeedResult SeedFromRoom(Db& db, qint64 householdId, qint64 roomId, const QString& startDate);

// Marks or unmarks a current row for bank withholding.
void SetBankWithholding(Db& db, qint64 standardId, bool on);

// One shown row of the start-date change: the row, its room standard (0: none)
// and the date text of its cell.
struct StartDateEdit {
    qint64 id = 0;
    qint64 tzId = 0;
    QString dateText;
};
// Checks every date (an empty cell clears the date), then writes every row's
// StDate and its room standard's TZ_TZRQ in one transaction. Returns the refusal
// of an invalid date text; nothing is written then.
std::optional<EntryFailure> ChangeStartDates(Db& db, const QVector<StartDateEdit>& rows);

// ---- Change screen ----------------------------------------------------------

struct ChangeRow {
    qint64 id = 0;
    QString itemCode;      // DH as stored
    QString startDate;     // "yyyy-MM-dd"; empty when NULL
    Money standard, actual;
    QString wenHao;
    QString typeText;      // 固定金额 / 单价 / 其他
    QString basis;         // for 单价 rows only
    bool history = false;
    QString version;       // the stored row as read, for the save's check
};
// The household's own rows (ZL_ID NULL): Histroy 0 or NULL, or every row in the
// history view; ordered by item, then start date.
QVector<ChangeRow> ListChangeRows(Db& db, qint64 householdId, bool historyView);

// What the entry panel holds.
struct StandardEntry {
    QString date;      // 调整日期
    QString standard;  // 标准金额; empty counts as 0
    QString actual;    // 实收金额; empty counts as 0
    QString wenHao;    // 签报文号
    TypeBlock type;
};

struct AdjustRequest {
    qint64 roomId = 0, householdId = 0;
    qint64 rowId = 0;            // the selected row's WYDJ ID
    QString rowStartDate;        // its list text (column 1)
    QString rowStandardText;     // its list texts of the current amounts (columns 3, 4)
    QString rowActualText;
    QString kind;                // 调整说明; empty for none
    QString itemCode;            // the chosen item's code
    StandardEntry entry;
    QString version;             // the selected row as read (ChangeRow::version); empty: not checked
};
struct WriteResult {
    std::optional<EntryFailure> failure;  // set: refused, nothing written
    qint64 standardId = 0;                // the new or changed WYDJ row
    qint64 roomStandardId = 0;            // the WYZJ_TZ row written or linked
    Money standard, actual;               // the amounts written
};
// Replaces the selected current row by a new one of the chosen kind: the row
// becomes history, a room standard of that kind and a new household row are
// written (the new row is history too for 取消). One transaction.
WriteResult AdjustStandard(Db& db, const AdjustRequest& r);
// The kind's amount rule (first broken rule), shared by the screen and the save.
std::optional<EntryFailure> CheckAdjustmentRule(const QString& kind, Money newStandard, Money newActual,
                                                Money currentStandard, Money currentActual,
                                                const QString& currentStandardText, const QString& currentActualText);

struct NewItemRequest {
    qint64 roomId = 0, householdId = 0;
    QString itemCode;         // empty when none chosen
    QString itemText;         // the list's text of the item
    QStringList listedCodes;  // the hidden code column of every list row
    bool typeIsUnitPrice = false;
    StandardEntry entry;
};
// Gives the household a standard for an item it does not have: a room standard of
// kind 新增 and a current household row, in one transaction.
WriteResult AddItemStandard(Db& db, const NewItemRequest& r);

struct CorrectRequest {
    qint64 roomId = 0;
    qint64 rowId = 0;
    QString itemCode;  // the chosen item's code; needed when the row has no room standard
    StandardEntry entry;
    QString version;   // the row as read (ChangeRow::version); empty: not checked
};
// Corrects a row in place (no history) and its room standard: the change sizes
// follow the correction; a row without a room standard gets one of kind 新增.
WriteResult CorrectStandard(Db& db, const CorrectRequest& r);

// Deletes a row and the room standard it points to, in one transaction.
void DeleteStandard(Db& db, qint64 rowId);

// Entry amount text as a number: empty is 0; nullopt when it is no number.
std::optional<Money> EntryAmount(const QString& text);
