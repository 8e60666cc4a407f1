#pragma once
#include <QStringList>

class Db;

// The schema version this program writes; a database of an older version is
// brought up to it in place.
constexpr int kSchemaVersion = 4;

// The schema files in the order they are applied.
QStringList SchemaAreas();
// Creates every table (and index) that is missing and records the version.
// Runs in one transaction. On PostgreSQL it also makes the query screen's
// login (EnsureQueryLogin) where the program's login may create roles.
void EnsureSchema(Db& db);
int SchemaVersion(Db& db);
// PostgreSQL: a login role that may only read the program's tables (SELECT, no
// other right), its name and random password kept in tv_query_login, which only
// the program's login may read. Made once; `regrant` grants SELECT again on every
// table (after new tables). Nothing where the program's login may not create roles.
void EnsureQueryLogin(Db& db, bool regrant);
// The tables of an SQLite file that are not this program's (any table, when the
// file has no schema version): such a file is never given our tables.
QStringList ForeignTables(Db& db);
// Fills the demo estate (the demo_*.sql files).
void LoadDemoData(Db& db);
