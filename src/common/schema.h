#pragma once
#include <QStringList>

class Db;

// The schema version this program writes; a database of an older version is
// brought up to it in place.
constexpr int kSchemaVersion = 1;

// The schema files in the order they are applied.
QStringList SchemaAreas();
// Creates every table (and index) that is missing and records the version.
// Runs in one transaction.
void EnsureSchema(Db& db);
int SchemaVersion(Db& db);
// Fills the demo estate (the demo_*.sql files).
void LoadDemoData(Db& db);
