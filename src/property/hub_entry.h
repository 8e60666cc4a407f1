#pragma once
#include "property/building_entry.h"
#include "property/room_entry.h"
#include <QString>
#include <optional>

class Db;

// The saves of the hub's building and room entry windows. Each runs in one transaction,
// checks the user's right to the office and its edit lock (CheckHubWrite: adding needs an
// unlocked office; a change of an area box is refused while it is locked), applies the
// checks of the newer entry screens, and writes only the columns the window shows.

// A building of the hub: a new one goes to `officeCode`; a changed one stays in its own
// office. A typed attribute that the pick list lacks is added to it.
qint64 SaveHubBuilding(Db& db, const QString& officeCode, std::optional<qint64> lId, const BuildingFields& f,
                       const BuildingFields* asRead = nullptr);

// A room of the hub: 室, 字, S_CYBH, 层次, 房型, 建筑面积, S_symj, 车位面积 (texts
// empty as Null, numbers as CheckRoomInput allows). A new room of building lId gets its
// default owner (AddDefaultOwner) in the same transaction.
struct HubRoomAdded {
    qint64 sId = 0;
    bool defaultOwner = false;
};
HubRoomAdded InsertHubRoom(Db& db, qint64 lId, const RoomFields& f);
void UpdateHubRoom(Db& db, qint64 sId, const RoomFields& f, const RoomFields* asRead = nullptr);

// A detail line (室详细) of a room: a new one when id is 0; empty texts are Null.
// Returns its ID. A line or room deleted meanwhile refuses (ConcurrencyError).
inline const QString kDetailLineDeletedText = QStringLiteral("该明细已被其他用户删除，未保存！");
qint64 SaveDetailLine(Db& db, qint64 sId, qint64 id, const QString& name, const QString& size, const QString& remark);
// Deletes a line; one that is gone already deletes nothing.
void DeleteDetailLine(Db& db, qint64 id);
