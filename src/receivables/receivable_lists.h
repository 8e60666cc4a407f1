#pragma once
#include <QList>
#include <QString>

class Db;

// The lists of the receivable screen. Each entry keeps its own key and code, so
// that a choice is never read back from the shown text.
struct ReceivableListEntry {
    QString text;
    qint64 key = 0;
    QString code;
};

// Daily charge items in use ('日常收费', no end date): "DH XM", key ID, code DH.
QList<ReceivableListEntry> DailyChargeItemEntries(Db& db);
// House natures: "FWXZ_DH FWXZ_XZ", key FWXZ_ID, code FWXZ_DH.
QList<ReceivableListEntry> HouseNatureEntries(Db& db);
// The office's buildings: their address, key L_ID; in natural order of the parts.
QList<ReceivableListEntry> BuildingEntries(Db& db, const QString& officeCode);
// The payers of the buildings: current households (key ZH_ID), or the running
// sub-tenants of current households (key 租赁ID).
QList<ReceivableListEntry> PayerEntries(Db& db, const QList<qint64>& buildings, bool tenants);
// The households of a building for the notice deletion: "室" + "室 " + 姓名, key
// ZH_ID; the current ones, or those that have moved out.
QList<ReceivableListEntry> NoticeHouseholdEntries(Db& db, qint64 buildingId, bool movedOut);
