#pragma once
#include "common/db.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Db;

// The schema version this program writes; a database of an older version is
// brought up to it in place (25: every value of the described columns checked against its form,
// and the triggers that keep the forms made from that description).
constexpr int kSchemaVersion = 25;

// The schema files in the order they are applied.
QStringList SchemaAreas();
// The words a start shows while it waits for another workstation's build of the schema (an
// empty database's or an older one's upgrade), and at each step of its own upgrade.
inline const QString kSchemaBuildWaitText = QStringLiteral("另一个工作站正在建立数据库，请稍候……");
inline const QString kSchemaUpgradeWaitText = QStringLiteral("另一个工作站正在升级数据库，请稍候……");
QString SchemaUpgradeStepText(int step, int steps);
// PostgreSQL: the words of an upgrade that waits for another session's use of a table (`users`:
// where those sessions come from, may be empty; `serverAlone`: the server's own autovacuum is
// what uses it) before it begins.
QString SchemaUpgradeTableWaitText(const QString& table, const QString& users, bool serverAlone = false);
// The words a window shows when it was closed while its upgrade was under way: the upgrade runs
// to its end, then the program ends.
inline const QString kSchemaUpgradeFinishText = QStringLiteral("正在完成数据库升级，完成后程序将退出……");
// What a start asks of the schema build beyond the tables.
struct SchemaStart {
    // Called with the words to show: once, before it waits, when another workstation is
    // building or upgrading the schema; and at each step of an upgrade this start makes.
    std::function<void(const QString& words)> waiting;
    // While it waits, called between looks at the lock with the milliseconds to let pass (a
    // window keeps its events going meanwhile); false ends the wait (SchemaWaitStopped).
    // Empty: the thread sleeps. While an upgrade of this start runs off the window's thread it
    // is called throughout, and false then asks the start to end once the upgrade is done
    // (which says kSchemaUpgradeFinishText): `pause` lets the time pass also after it said false.
    std::function<bool(int ms)> pause;
    // Runs in the build's transaction after this start made the schema in an empty
    // database (the demo data), so that no other workstation finds the tables without it.
    std::function<void()> afterCreate;
};
// The PostgreSQL advisory lock (database-wide) held while the schema is built; on SQLite
// the build's write transaction locks the file.
constexpr qint64 kSchemaBuildLockKey = 0x54564152534348;  // "TVARSCH"
// The wait for another workstation's build was ended by the user (SchemaStart::pause).
class SchemaWaitStopped : public DbError {
public:
    SchemaWaitStopped() : DbError(-2147217900, QStringLiteral("已停止等待另一个工作站建立数据库。")) {}
};
// Creates every table (and index) that is missing and records the version.
// Runs in one transaction, under the build lock: workstations started together on an
// empty database wait for the first one's build and then find the schema made. A start
// with a window (`pause` set) upgrades an older database off the window's thread, on a
// connection of its own, while the window goes on waiting with the words of each step; on
// PostgreSQL the upgrade first takes the program's tables, waiting with words for another
// session's use of one. The wait is ended at once only before the upgrade begins: an upgrade
// under way runs to its end, and the start ends after it (SchemaWaitStopped). On
// PostgreSQL it also makes the query screen's login (EnsureQueryLogin) where the
// program's login may create roles. True when this call built the schema.
bool EnsureSchema(Db& db, const SchemaStart& start = {});
int SchemaVersion(Db& db);
// Columns the query screen may never read: staff passwords (员工档案 is filled
// outside the program, so the column keeps its form). On PostgreSQL the query
// login has no privilege on them; on SQLite the query connection's authorizer
// refuses them.
struct SecretColumn {
    QString table, column;
};
QList<SecretColumn> SecretColumns();

// PostgreSQL: a login role that may only read the program's tables (SELECT, no
// other right), its name and random password kept in tv_query_login, which only
// the program's login may read. Made once; `regrant` grants SELECT again on every
// table (after new tables), except the secret columns, and takes from it (and,
// where the program's login is a superuser, from PUBLIC in this database) the
// functions that write or signal although a transaction only reads: large
// objects, notifications, advisory locks, logical WAL messages, and ending or
// cancelling other sessions. Nothing where the program's login may not create roles.
void EnsureQueryLogin(Db& db, bool regrant);
// The tables of an SQLite file that are not this program's (any table, when the
// file has no schema version and none of the program's tables): such a file is never given
// our tables. A file with the program's tables and no schema version was copied from
// elsewhere: EnsureSchema upgrades it.
QStringList ForeignTables(Db& db);
// Fills the demo estate (the demo_*.sql files).
void LoadDemoData(Db& db);
