/*
 * Writes the hub's buildings, rooms and room detail lines to the database. Buildings and rooms
 * first have their input checked, then a transaction opens and CheckHubWrite rules on the office
 * before a row is written. For an existing row that office is looked up from the building or room
 * itself. The commit comes last, so a refusal thrown on the way never reaches it.
 */
#include "property/hub_entry.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include "property/entry_values.h"
#include "property/hub.h"

namespace {
// Both the INSERT and the UPDATE are built from this list, and the UPDATE splits it at ", ". The
// separator must stay exactly that, and HubRoomValues must give its values in the same order.
const QString kHubRoomColumns = QStringLiteral("室, 字, S_CYBH, 层次, 房型, 建筑面积, S_symj, 车位面积");

// A number that does not parse falls back to 0 here, so both callers run ThrowOnHubRoomInput
// before they use these values.
QVariantList HubRoomValues(const RoomFields& f) {
    return {TextOrNull(f.室),
            TextOrNull(f.字),
            TextOrNull(f.S_CYBH),
            ParseFloorText(f.层次).value_or(0),
            TextOrNull(f.房型),
            ParseAreaText(f.建筑面积).value_or(0),
            ParseAreaText(f.S_symj).value_or(0),
            ParseAreaText(f.车位面积).value_or(0)};
}

void ThrowOnHubRoomInput(const RoomFields& f) {
    if (std::optional<RoomInputProblem> p = CheckRoomInput(f)) throw PropertyInputError(p->message);
}
}  // namespace

qint64 SaveHubBuilding(Db& db, const QString& officeCode, std::optional<qint64> lId, const BuildingFields& f,
                       const BuildingFields* asRead) {
    if (std::optional<BuildingInputProblem> p = CheckBuildingInput(f)) throw PropertyInputError(p->message);
    Transaction t(db);
    QString office = officeCode;
    if (lId) {
        // The rights check and the save use the office found here, since the one passed in need
        // not be the building's own.
        std::optional<QString> own = OfficeOfBuilding(db, *lId);
        if (!own) throw ConcurrencyError(kBuildingDeletedText);
        office = *own;
    }
    CheckHubWrite(db, office, lId ? HubWrite::Change : HubWrite::Structure);
    const qint64 key = SaveBuilding(db, office, lId, f, asRead, UnshownColumns::Keep);
    // The SELECT yields a row only while the value is absent, so saving the same attribute twice
    // adds one entry; the value is bound once to insert and once to compare.
    db.exec(QStringLiteral("INSERT INTO 楼宇属性 (楼宇属性) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM 楼宇属性 WHERE 楼宇属性 = ?)"),
            {f.楼宇属性, f.楼宇属性});
    t.commit();
    return key;
}

HubRoomAdded InsertHubRoom(Db& db, qint64 lId, const RoomFields& f) {
    ThrowOnHubRoomInput(f);
    Transaction t(db);
    // Two workstations adding the same number queue behind the taken row.
    CheckHubWrite(db, TakeBuilding(db, lId), HubWrite::Structure);
    CheckRoomNumberFree(db, lId, 0, f);
    QVariantList values = HubRoomValues(f);
    // Eight room values plus L_ID and 开始日期 fill the ten placeholders.
    values << lId << NowText();
    HubRoomAdded added;
    added.sId = db.insertReturningId(QStringLiteral("INSERT INTO 室表 (") + kHubRoomColumns
                                         + QStringLiteral(", L_ID, 开始日期) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING S_ID"),
                                     values);
    added.defaultOwner = AddDefaultOwner(db, added.sId);
    t.commit();
    return added;
}

void UpdateHubRoom(Db& db, qint64 sId, const RoomFields& f, const RoomFields* asRead) {
    ThrowOnHubRoomInput(f);
    Transaction t(db);
    const QString office = TakeRoom(db, sId);
    CheckHubWrite(db, office, HubWrite::Change);
    std::optional<RoomRecord> stored = LoadRoom(db, sId);
    if (!stored) throw ConcurrencyError(kRoomDeletedText);
    // Refuses when the stored fields no longer equal those the user started from; without asRead
    // this comparison is skipped.
    if (asRead && !(stored->fields == *asRead)) throw ConcurrencyError(kRoomChangedText);
    if (RoomAreasDiffer(stored->fields, f)) CheckPropertyEditable(db, office);
    CheckRoomNumberFree(db, db.scalar(QStringLiteral("SELECT L_ID FROM 室表 WHERE S_ID = ?"), {sId}).toLongLong(), sId, f);
    QString sets;
    for (const QString& c : kHubRoomColumns.split(QStringLiteral(", "))) {
        if (!sets.isEmpty()) sets += QStringLiteral(", ");
        sets += c + QStringLiteral(" = ?");
    }
    QVariantList values = HubRoomValues(f);
    // The key goes last because the WHERE placeholder follows the eight of the SET list.
    values << sId;
    db.exec(QStringLiteral("UPDATE 室表 SET ") + sets + QStringLiteral(" WHERE S_ID = ?"), values);
    t.commit();
}

qint64 SaveDetailLine(Db& db, qint64 sId, qint64 id, const QString& name, const QString& size, const QString& remark) {
    Transaction t(db);
    CheckHubWrite(db, TakeRoom(db, sId), HubWrite::Change);
    if (id == 0) {
        id = db.insertReturningId(QStringLiteral("INSERT INTO 室详细 (S_ID, 名称, 大小, 备注) VALUES (?, ?, ?, ?) RETURNING ID"),
                                  {sId, TextOrNull(name), TextOrNull(size), TextOrNull(remark)});
    } else {
        db.exec(QStringLiteral("UPDATE 室详细 SET 名称 = ?, 大小 = ?, 备注 = ? WHERE ID = ? AND S_ID = ?"),
                {TextOrNull(name), TextOrNull(size), TextOrNull(remark), id, sId});
        // Both ID and S_ID must match, so a line that is gone, or that belongs to another room,
        // changes no row and is refused before the commit.
        if (db.lastAffected() != 1) throw ConcurrencyError(kDetailLineDeletedText);
    }
    t.commit();
    return id;
}

void DeleteDetailLine(Db& db, qint64 id) {
    Transaction t(db);
    const QVariant sId = db.scalar(QStringLiteral("SELECT S_ID FROM 室详细 WHERE ID = ?"), {id});
    // Only a read has happened so far, so leaving without a commit loses nothing.
    if (sId.isNull()) return;
    if (std::optional<QString> office = OfficeOfRoom(db, sId.toLongLong()))
        CheckHubWrite(db, *office, HubWrite::Change);
    db.exec(QStringLiteral("DELETE FROM 室详细 WHERE ID = ?"), {id});
    t.commit();
}
