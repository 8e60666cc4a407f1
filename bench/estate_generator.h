#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Db;

// A large estate for benchmarks, written into a database that holds the schema and
// nothing else: offices, buildings of 100 rooms each, one current household per room up
// to the asked number, one current standard per household and charge item (and a
// history row of the first item), all set-based.
struct EstateSize {
    int offices = 4;
    int households = 20000;
    int items = 6;  // daily items "01" .. "06" (at most 9)
};

struct GeneratedEstate {
    QStringList officeCodes;  // "B1" ..
    QStringList itemCodes;    // "01" ..
    QStringList natureCodes;  // the house natures of the rooms
    int households = 0;
};

GeneratedEstate GenerateEstate(Db& db, const EstateSize& size);

// The current households of an office, in key order.
QList<qint64> EstateHouseholds(Db& db, const QString& officeCode);

// The indexes of a table as the schema made them (their names into `names`, their
// statements returned), so that a bulk load can drop them and make them again afterwards.
QStringList BenchTableIndexes(Db& db, const QString& table, QStringList* names);

// Opens the scratch PostgreSQL server named by TENVARA_TEST_PG ("host:port[:user]") on
// database `database`; false when no server is named.
struct ConnectionSpec;
bool BenchPgSpec(const QString& database, ConnectionSpec* spec);

// Runs `run` on a fresh SQLite file in `folder`, then, when TENVARA_TEST_PG names a server
// ("host:port[:user]"), on a scratch PostgreSQL database that is dropped afterwards. `run`
// gives the ratio as text; the program ends with one line "ratio <sqlite|pg> <value>" per
// database. Returns the program's exit code.
int RunOnBenchDatabases(const QString& folder, const std::function<QString(Db&)>& run);
