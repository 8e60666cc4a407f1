#include "households/register_tree.h"
#include "property/building_entry.h"
#include "property/room_entry.h"
#include "common/offices.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "households/household_values.h"

QList<OfficeEntry> LoadRegisterOffices(Db& db) {
    return LoadOffices(db, {OfficeFilter::Kind::Residential, true});
}

QList<BuildingNode> LoadBuildingNodes(Db& db, const QString& officeCode) {
    QList<BuildingNode> out;
    for (const BuildingListEntry& b : LoadOfficeBuildings(db, officeCode)) out << BuildingNode{int(b.L_ID), b.text};
    return out;
}

QHash<qint64, QList<RoomNode>> LoadOfficeRoomNodes(Db& db, const QString& officeCode) {
    QHash<qint64, QList<RoomNode>> out;
    const QHash<qint64, QList<RoomListEntry>> rooms = LoadOfficeRooms(db, officeCode);
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
        QList<RoomNode>& nodes = out[it.key()];
        for (const RoomListEntry& r : it.value()) nodes << RoomNode{int(r.S_ID), r.text, r.area};
    }
    return out;
}

int BuildingOfRoom(Db& db, int sId) {
    return db.scalar(QStringLiteral("SELECT L_ID FROM 室表 WHERE S_ID = ?"), {sId}).toInt();
}

QString AreaText(double area) {
    QString t = QString::number(area, 'f', 6);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t;
}
