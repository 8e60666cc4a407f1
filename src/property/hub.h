#pragma once
#include "common/offices.h"
#include "property/entry_values.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// The property data hub: an office's buildings (Grid1) and the rooms of one building
// (Grid2), their deletion, area totals and the default owner of new rooms.

// Grid1: 0 序, 1 幢编号, 2 产业地址, 3 楼宇属性, 4 接管日期, 5 接管验收, 6 楼层数,
// 7 建筑面积, 8 住房面积, 9 车位面积, 10 备注, 11 L_ID (hidden).
inline constexpr int kHubBuildingCols = 12;
inline constexpr int kHubBuildingKeyCol = 11;
// Grid2: 0 序, 1 室号, 2 产业编号, 3 所处楼层, 4 房型, 5 建筑面积, 6 住房面积,
// 7 车位面积, 8 详细, 9 S_ID (hidden).
inline constexpr int kHubRoomCols = 10;
inline constexpr int kHubRoomDetailsCol = 8;
inline constexpr int kHubRoomKeyCol = 9;
inline const QString kDetailsMark = QStringLiteral("\u2026");

// The cells of one grid row, the row number (cell 0) left empty; Null shows empty.
using HubRow = QStringList;

// The offices of the hub: residential ones the user may see (the super-user every one).
QList<OfficeEntry> LoadHubOffices(Db& db);

// An office's buildings in natural order of 地址1 .. 地址4; areas as stored.
QList<HubRow> LoadHubBuildingRows(Db& db, const QString& officeCode);
std::optional<HubRow> LoadHubBuildingRow(Db& db, qint64 lId);
// A building's rooms in natural order of 室; areas with two decimals.
QList<HubRow> LoadHubRoomRows(Db& db, qint64 lId);
std::optional<HubRow> LoadHubRoomRow(Db& db, qint64 sId);

// The building of a room; nullopt when the room is gone.
std::optional<qint64> BuildingOfRoom(Db& db, qint64 sId);

// A room's detail lines (室详细) in the order they were added.
struct DetailLine {
    qint64 id = 0;
    QString 名称, 大小, 备注;
};
QList<DetailLine> LoadDetailLines(Db& db, qint64 sId);
// The text of the details window: a line break, then per line 名称, a tab, 大小 and
// two line breaks.
QString DetailLinesText(const QList<DetailLine>& lines);

// Writes of the hub and its windows. Every one checks, in its own transaction, that the
// user may keep the office's register (his department's office, or every office with the
// right to all offices; the super-user any) and, for adding, copying, deleting and area
// totals, that the office is not locked for editing.
inline const QString kHubNoRightText = QStringLiteral("您没有该管理处房产数据的维护权限，未保存！");
class PropertyRightsError : public PropertyInputError {
public:
    PropertyRightsError() : PropertyInputError(kHubNoRightText) {}
};
// Change: the user's right alone; Structure (rooms and buildings added, copied or deleted) and
// Areas (building areas rewritten): the edit lock as well.
enum class HubWrite { Change, Structure, Areas };
void CheckHubWrite(Db& db, const QString& officeCode, HubWrite kind);

inline const QString kRoomsLeftText = QStringLiteral("室数据未删除,不能删除楼数据");
// Deletes a building that nothing hangs on (rooms, committees, shared charges), in one
// transaction; otherwise PropertyInputError saying what is left.
void DeleteHubBuilding(Db& db, qint64 lId);

// Why a room cannot be deleted whatever is answered (a household, ever; other rows that
// hang on it), or nullopt. `roomText` is the room as the hub shows it.
std::optional<QString> RoomDeleteRefusal(Db& db, qint64 sId, const QString& address, const QString& roomText);
// Deletes a room with its detail lines in one transaction, after the checks of
// RoomDeleteRefusal. `withLinked`: its nature history, charge standards and household
// change history go with it; otherwise the room is deleted only when it has none.
void DeleteHubRoom(Db& db, qint64 sId, bool withLinked, const QString& address, const QString& roomText);

// Area totals: a building's 建筑面积, L_Symj and L_车位面积 become the sums of its rooms'
// 建筑面积, S_symj and 车位面积 (Null counts 0; no rooms gives 0). One statement each; refused
// in a locked office (PropertyLockedError).
void TotalBuildingAreas(Db& db, qint64 lId);
void TotalOfficeAreas(Db& db, const QString& officeCode);

// The default owner of a new room, from the take-over defaults of the room's office:
// the name becomes the room's current household with its change record, the nature
// the room's nature with its history row, each dated today. Runs in the caller's
// transaction; a room that has a current household already gets no second one.
// Returns whether anything was written.
bool AddDefaultOwner(Db& db, qint64 sId);
inline const QString kTakeoverNote = QStringLiteral("产业接管默认");
