#pragma once
#include "common/offices.h"
#include <QHash>
#include <QList>
#include <QString>

class Db;

// What the register screen's office list and tree show.

// The residential offices (商用物业 0) the user may see: every one with gAllOffices,
// else those of the user's department; in natural order of their codes.
QList<OfficeEntry> LoadRegisterOffices(Db& db);

struct BuildingNode {
    int lId = 0;
    QString address;  // the building part of the address
};
// The office's buildings in natural order of their address parts.
QList<BuildingNode> LoadBuildingNodes(Db& db, const QString& officeCode);

struct RoomNode {
    int sId = 0;
    QString text;  // 室 + 字
    double area = 0;
};
// The rooms of every building of an office, by building (L_ID), each in natural order of
// their numbers.
QHash<qint64, QList<RoomNode>> LoadOfficeRoomNodes(Db& db, const QString& officeCode);
// The building of a room (0 when the room is unknown).
int BuildingOfRoom(Db& db, int sId);

// A floor area in its shortest decimal form: 85.5 -> "85.5", 120 -> "120".
QString AreaText(double area);
