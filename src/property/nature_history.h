#pragma once
#include "common/offices.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Db;

// The offices of the house-nature change screen: those that are not commercial
// property (商用物业 0 or unset), all of them with gAllOffices, else those of the
// user's department; in natural order of their codes.
QList<OfficeEntry> LoadNatureOffices(Db& db);

struct NatureTreeNode {
    qint64 id = 0;  // L_ID of a building, S_ID of a room
    QString text;
};
// An office's buildings (AddressText), in the order of the older address columns
// 路, 弄, 支弄, 号 (Null first), then by address.
QList<NatureTreeNode> LoadNatureBuildings(Db& db, const QString& officeCode);
// A building's rooms as "室字 [nature name]" ("未确定房屋性质" without a known nature),
// in natural order of 室.
QList<NatureTreeNode> LoadNatureRooms(Db& db, qint64 lId);

// A row of a room's nature history (WYXZ_GG).
struct NatureHistoryRow {
    qint64 GG_ID = 0;
    QString date;  // GG_GGRQ as stored ("YYYY-MM-DD")
    QString wenhao, code, note;
};
// A room's history by date (rows of one date in the order they were added).
QList<NatureHistoryRow> LoadNatureHistory(Db& db, qint64 sId);

// One save of the screen.
struct NatureChange {
    qint64 GG_ID = 0;  // the row to correct; 0 for a new row
    qint64 S_ID = 0;
    QDate date;
    QString wenhao, code, note;
    bool setRoomNature = false;  // the room's current nature takes the code too
};
// Stores the history row with the operator and time (a corrected row that is gone
// is stored anew) and, when asked, sets the room's current nature to the one of the
// history row in force today, in one transaction; returns the row's GG_ID. Refuses a
// deleted room (ConcurrencyError). The edit lock of an office covers its areas, not
// the nature history.
qint64 SaveNatureChange(Db& db, const NatureChange& change);
// Deletes a history row; the room's current nature stays. A row already gone
// deletes nothing.
void DeleteNatureRow(Db& db, qint64 ggId);

// The nature of a room at a date: the code of its history row with the latest
// date not after that day, else the room's current nature (empty when none).
QString NatureAtDate(Db& db, qint64 sId, const QDate& date);

// The first household of a room that has not moved out (说明 not "迁出"; a Null 说明
// does not count); nullopt when there is none.
std::optional<qint64> HouseholdOfRoom(Db& db, qint64 sId);
