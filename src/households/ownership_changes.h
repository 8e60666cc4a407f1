#pragma once
#include "households/household_values.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Db;

// The change history of the rooms' households (业主信息变更) and the writes of the
// change entry form: rename, correction, earlier changes and new household.

// The values of 说明 (HouseholdChangeKind) that the combo offers.
inline const QString kChangeNewHousehold = QStringLiteral("新进户");
inline const QString kChangeRename = QStringLiteral("更名");
inline const QString kChangeMoveOut = QStringLiteral("迁出");

// The boxes Text1(0) .. Text1(9) of the entry form, by index, and the combo.
enum ChangeBox {
    kBox签报文号 = 0, kBox变更日期 = 1, kBox业主名称 = 2, kBox购房日期 = 3, kBox进户日期 = 4,
    kBox工作单位 = 5, kBox身份证 = 6, kBox联系方式 = 7, kBox备注 = 8, kBox起收日期 = 9,
    kChangeBoxes = 10,
    kBox说明 = 10  // the combo, for a refusal's focus
};
// The column of 业主信息变更 behind each box.
const std::array<QString, kChangeBoxes>& ChangeBoxColumns();

// What the entry form holds: the ten boxes as typed and the combo's text.
struct ChangeInput {
    std::array<QString, kChangeBoxes> text1{};
    QString kind{};
    bool operator==(const ChangeInput&) const = default;
};

// One change record as the desk lists it (dates as "YYYY-MM-DD", Null as "").
struct ChangeRecord {
    qint64 id = 0;
    qint64 sId = 0;
    qint64 zhId = 0;  // 0: none
    ChangeInput values{};
    QString plate{};  // 车牌号
};

// The room's records ordered by 变更日期 (then by key).
QList<ChangeRecord> LoadRoomChanges(Db& db, qint64 sId);
std::optional<ChangeRecord> LoadChange(Db& db, qint64 id);
// The desk's grid cells 1 .. 13 of a record: 签报文号, 变更日期, 说明, 姓名, 购房日期,
// 进户日期, 开始收费日期, 联系方式, 工作单位, 身份证, 车牌号, 备注 and the key.
QStringList ChangeGridCells(const ChangeRecord& r);

// The checks of 确定 common to every mode, in their order (box: the box to focus).
std::optional<InputProblem> CheckChangeCommon(const ChangeInput& in);
// The further checks of the rename, correction and earlier-changes modes: a sign-off
// number still holding its prompt ("<" or ">"), then 进户日期 and 起收日期.
std::optional<InputProblem> CheckChangeMode(const ChangeInput& in);
// The new-household mode: 进户日期 empty or a date.
std::optional<InputProblem> CheckNewHouseholdInput(const ChangeInput& in);
// Whether a box still holds an opener's prompt ("<请输入变更日期>").
bool HoldsPrompt(const QString& text);

inline const QString kApprovalNoPromptText = QStringLiteral(
    "请输入更名签报文号或有关部门的更名批准文件号。\n如非签报，请在备注中注明文件类型和批准单位的名称、批准日期等信息");
inline const QString kChangeGoneText = QStringLiteral("致命错误，数据未保存");
inline const QString kChangeChangedText =
    QStringLiteral("该变更记录已被其他工作站修改，本次修改没有写入，请重新选择房间后再修改。");
inline const QString kHouseholdNotCurrentText =
    QStringLiteral("该业户已不是本房间的当前业户（可能已被其他工作站作迁出处理），本次更名没有写入。");
inline const QString kNotSettledText = QStringLiteral("尚未结账过，暂时不能作迁出处理");

// The household's particulars that a rename starts from (the form's boxes; the
// sign-off number and change date hold their prompts, the combo "更名").
std::optional<ChangeInput> RenameStart(Db& db, qint64 zhId);

// A record that is gone (another workstation deleted it).
class ChangeGoneError : public DbError {
public:
    ChangeGoneError() : DbError(-2147217864, kChangeGoneText) {}
};

// Rename: in one transaction, inserts the change record (every box, the combo's text,
// the household and the room) and writes the new particulars into the household,
// which stays the room's current household. Its remark keeps what it held, with
// "更名处理 <today>" on a line below. `asRead` (the boxes the form opened with) makes
// the save refuse (ConcurrencyError) when another workstation changed the household's
// name, contact, work unit, purchase date or identity card since; a household that
// is no longer current is refused too. Returns the record as stored.
ChangeRecord RenameHousehold(Db& db, qint64 zhId, qint64 sId, const ChangeInput& in, const ChangeInput* asRead,
                             const QString& user, const QString& today);
// Correction: rewrites the eleven columns of record `id`. ChangeGoneError when it is
// gone; ConcurrencyError when another workstation changed it since `asRead`.
ChangeRecord CorrectChange(Db& db, qint64 id, const ChangeInput& in, const ChangeInput& asRead);
// Earlier changes: inserts a record of the room without a household.
ChangeRecord AddEarlierChange(Db& db, qint64 sId, const ChangeInput& in);

// New household: in one transaction, inserts the household (current when the combo
// says "新进户") and its change record. A current household that the room still has
// is moved out first (退户日期 = the change date), and only when it is settled;
// otherwise nothing is written (HouseholdInputError kNotSettledText).
struct NewHouseholdResult {
    qint64 zhId = 0;
    ChangeRecord record{};
    QList<qint64> movedOut{};
};
NewHouseholdResult AddHouseholdThroughChange(Db& db, qint64 sId, const ChangeInput& in);

// Deletes one record; false when it was gone already.
bool DeleteChange(Db& db, qint64 id);

// The desk's room nodes: 室, 字, the current household's 进户日期 and " (" 姓名 ")".
// A room with several current households is shown once, with each name in brackets
// and the first household's key.
struct DeskRoom {
    qint64 sId = 0;
    QString text{};
    qint64 zhId = 0;  // 0: no current household
};
QList<DeskRoom> LoadDeskRooms(Db& db, qint64 lId);
std::optional<DeskRoom> LoadDeskRoom(Db& db, qint64 sId);

// The succession view: every household of a room in order of 进户日期 (empty first).
struct SuccessionRow {
    std::array<QString, 10> cells{};  // columns 1 .. 10
    bool current = false;             // 迁出注记日期 empty
};
QList<SuccessionRow> LoadSuccession(Db& db, qint64 sId);

// The earlier rename history editor: a household's records of every kind, as the
// cells 变更日期, 姓名, 联系方式, 工作单位, 身份证 and 备注.
inline constexpr int kRenameCells = 6;
using RenameCells = std::array<QString, kRenameCells>;
struct RenameHistoryRow {
    qint64 id = 0;
    RenameCells cells{};
};
QList<RenameHistoryRow> LoadHouseholdChanges(Db& db, qint64 zhId);
// A row to save: its 变更日期 a date ("变更日期非法"), its name not empty
// ("请输入业主名称"); box is the cell's index.
std::optional<InputProblem> CheckRenameRow(const RenameCells& cells);
// Rewrites a listed record's six columns (and its household). ChangeGoneError when it
// is gone, ConcurrencyError when another workstation changed it since `asRead`.
void SaveRenameRow(Db& db, qint64 id, qint64 zhId, const RenameCells& cells, const RenameCells& asRead);
// Adds a rename record ("更名") of the household and room and, in the same
// transaction, writes the row's name, contact, work unit and identity card into the
// household; the row's remark is added below the household's remark. Returns the new
// record's key and the household's name, identity card, work unit and remark as stored.
struct RenameAdded {
    qint64 id = 0;
    QString name{}, idCard{}, work{}, remark{};
};
RenameAdded AddRename(Db& db, qint64 sId, qint64 zhId, const RenameCells& cells);
