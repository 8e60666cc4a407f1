#pragma once
#include <QtGlobal>

class Db;

// Locks taken inside a save's transaction before it checks and changes the current
// standard rows of a room or a household, so that two workstations changing the rows
// of one room or household wait for each other instead of both inserting a current row.
// SQLite's write transaction already holds the whole database; PostgreSQL locks the
// parent row. The partial unique indexes of the standards tables stay as the last guard.
void LockRoomForStandards(Db& db, qint64 roomId);
void LockHouseholdForStandards(Db& db, qint64 householdId);

#include <QString>

// The standards tables whose rows a screen reads, lets the user edit and saves back.
enum class StandardTable { HouseholdStandard, RoomStandard, GradedComponent };

// SQL of a row's version: its stored columns joined into one text, selected beside
// the row when a screen reads it. Another workstation's save changes it.
QString HouseholdStandardVersionSql();  // WYDJ
QString RoomStandardVersionSql();       // WYZJ_TZ
QString GradedComponentVersionSql();    // 分等收费标准明细
// The row's version now, locking the row on PostgreSQL; a null text when the row is gone.
QString CurrentRowVersion(Db& db, StandardTable table, qint64 id);
// Inside a save's transaction: refuses with ConcurrencyError when the row is gone or
// another workstation changed it since it was read as `version`. An empty version is
// not checked (a row the caller did not read).
void ExpectRowVersion(Db& db, StandardTable table, qint64 id, const QString& version);
