#pragma once
#include "households/household_values.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Db;

// The household boxes of the register screen and the details window:
// Text2(0) .. Text2(10), Check1 and, on the register screen, Text5(0) .. Text5(4).
inline constexpr int kHouseholdBoxes = 11;
inline constexpr int kBankBoxes = 5;

struct HouseholdBoxes {
    std::array<QString, kHouseholdBoxes> text2;
    bool sms = false;
    std::array<QString, kBankBoxes> text5;
};

// Columns of 业主表 behind Text2(i) and Text5(i), and the labels of the boxes.
const std::array<QString, kHouseholdBoxes>& HouseholdBoxColumns();
const std::array<QString, kHouseholdBoxes>& HouseholdBoxLabels();
const std::array<QString, kBankBoxes>& BankBoxColumns();
const std::array<QString, kBankBoxes>& BankBoxLabels();
// Indexes of the date boxes among Text2: 购房日期, 收房日期, 进户日期, 开始收费日期.
inline constexpr std::array<int, 4> kDateBoxes = {4, 5, 6, 7};
// The widest value a phone, ID card or date box holds (an ID card has 18 characters, the
// last may be X), for sizing the box; empty for a box of free text.
QString HouseholdBoxSample(int box);
inline const QString kIdCardSample = QStringLiteral("00000000000000000X");

// A household row as the screens show it.
struct HouseholdRow {
    qint64 zhId = 0;
    int sId = 0;
    HouseholdBoxes boxes;
    bool movedIn = false;          // 进户日期 is set
    int currentStandards = 0;      // WYDJ rows with Histroy = 0
    bool hasStandards = false;     // at least one such row
};

// The current household ('新进户') of a room, with its count of current standards;
// the first row when there are several.
std::optional<HouseholdRow> LoadCurrentHousehold(Db& db, int sId);
// One household by key (any state).
std::optional<HouseholdRow> LoadHousehold(Db& db, qint64 zhId);

// In the caller's transaction: room sId is to get a new current household. Throws a
// ConcurrencyError when the room has one already ('新进户', perhaps entered by another
// workstation a moment ago) or is gone; the room's row stays locked until the end of the
// transaction, so two workstations entering a household for one room queue here.
void ClaimVacantRoom(Db& db, int sId);

// Which window saves: the register screen keeps the stored name and writes the bank
// data; the details window writes the name and leaves the bank data alone.
enum class HouseholdSaveKind { Register, Details };

// Checks the boxes before a save: the name must hold more than blanks, and the date
// boxes must be empty or dates.
std::optional<InputProblem> CheckHouseholdBoxes(const HouseholdBoxes& boxes);

// Saves a household in one transaction and returns its key. With zhId 0 a new current
// household is inserted for room sId, unless the room has gained one meanwhile
// (ConcurrencyError; the room's row is locked for the check); else the row is changed
// (ConcurrencyError when it is gone, or, with `asRead`, when a column the window
// showed and saves was changed by another workstation since it was read).
// Input CheckHouseholdBoxes refuses throws HouseholdInputError; other failures DbError.
qint64 SaveHousehold(Db& db, HouseholdSaveKind kind, qint64 zhId, int sId, const HouseholdBoxes& boxes,
                     const HouseholdBoxes* asRead = nullptr);
inline const QString kHouseholdChangedText =
    QStringLiteral("该业户资料已被其他工作站修改，本次保存没有写入，请重新选择房间后再修改。");

// The bank names offered beside 开户行, in their fixed order.
const QStringList& BankNames();

// Move-out. The settled flag (结账) of a household.
bool IsHouseholdSettled(Db& db, qint64 zhId);
// Sets the settled flag after a settlement, in the caller's transaction. Throws a
// ConcurrencyError when the household no longer exists.
void MarkHouseholdSettled(Db& db, qint64 zhId);
// Checks the move-out date: empty -> "请输入迁出日期", not a date -> "输入了非法的日期".
std::optional<InputProblem> CheckMoveOutDate(const QString& dateText);
// Marks the current household as moved out (说明 '迁出', 退户日期, 迁出注记日期 = today;
// the reason is added to 备注 below what it holds). Refuses a move-out date before the
// move-in date (DbError with MoveOutBeforeMoveInText). Throws ConcurrencyError when it
// is no longer the room's current household (another workstation moved it out first).
void MoveOutHousehold(Db& db, qint64 zhId, const QString& dateText, const QString& reason);
// The same in the caller's transaction, with the date already read.
void MarkMovedOut(Db& db, qint64 zhId, const QDate& moveOut, const QString& reason);
QString MoveOutBeforeMoveInText(const QString& moveIn);
// The remark after a move-out: the stored remark with the reason on a line below it.
QString MoveOutRemark(const QString& remark, const QString& reason);
