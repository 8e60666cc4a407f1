#include "common/schema.h"
#include "common/schema_income.h"
#include "common/db.h"
#include "common/conform_record.h"
#include "common/schema_conform.h"
#include "common/schema_dependents.h"
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

namespace {
// The files of an area: <area>.sql first, then <area>_*.sql by name; a file named
// *.sqlite.sql or *.pg.sql holds what only that database runs (its triggers, functions).
QStringList AreaFiles(const QString& prefix, const Dialect& dialect) {
    QStringList out;
    QDir dir(QStringLiteral(":/schema"));
    if (QFile::exists(dir.filePath(prefix + QStringLiteral(".sql")))) out << dir.filePath(prefix + QStringLiteral(".sql"));
    const QString otherDatabase = dialect.isPostgres() ? QStringLiteral(".sqlite.sql") : QStringLiteral(".pg.sql");
    QStringList more = dir.entryList({prefix + QStringLiteral("_*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : more)
        if (!f.endsWith(otherDatabase)) out << dir.filePath(f);
    return out;
}

// Columns added to a table after it was first made: a database of an older version gets
// them before the schema files run (which may index them). Names from this list only.
// `fill`, when given, names the schema files (fill.sqlite.sql, fill.pg.sql) one of which runs
// once in the build that added the column, for the rows stored before (a column the schema's
// triggers derive from others): before the schema files, so that what they build on the column
// (its index, statistics) is built over the filled rows; it uses only what an older database
// holds. A PostgreSQL fill that is one ALTER TABLE also changes the collation of that table's
// texts in its one rewrite.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* type;
    const char* fill = nullptr;
};
const AddedColumn kAddedColumns[] = {
    {"收入凭证明细", "序号", "INTEGER"},
    {"投诉信息", "ZH_ID", "INTEGER"},
    {"报销单表", "审批人", "TEXT"},
    // The clerk who confirmed billing a reading below the meter's last one.
    {"单元抄表信息", "低读数确认人", "TEXT"},
    // The valid charge month, kept by the receivables' triggers (receivables_charge_month.*.sql).
    {"WYZJ", "有效收费年月", "TEXT", "fill_wyzj_charge_month"},
    // The rule that judged a value of the record of the bringing to form (schema/conform.sql).
    {"tv_conform_log", "规则", "TEXT"},
};

// The fills of the columns added.
QStringList AddMissingColumns(Db& db) {
    QStringList fills;
    for (const AddedColumn& c : kAddedColumns) {
        const QString table = QString::fromUtf8(c.table), column = QString::fromUtf8(c.column);
        if (!db.tableExists(table)) continue;
        if (db.tableColumns(table).contains(column, Qt::CaseInsensitive)) continue;
        db.exec(db.dialect().fill(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, QString::fromUtf8(c.type))));
        if (c.fill)
            fills << QStringLiteral(":/schema/") + QString::fromUtf8(c.fill) +
                         (db.dialect().isPostgres() ? QStringLiteral(".pg.sql") : QStringLiteral(".sqlite.sql"));
    }
    return fills;
}

QString ReadResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The tables the schema makes, named as it writes them: the program's own, of which it may
// change a column (the catalog's names compare without case).
QStringList SchemaTables(const Dialect& dialect) {
    static const QRegularExpression made(QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([^\\s(]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out{QStringLiteral("schema_version"), QStringLiteral("tv_query_login")};
    for (const QString& area : SchemaAreas())
        for (const QString& f : AreaFiles(area, dialect)) {
            const QString text = ReadResource(f);
            for (auto m = made.globalMatch(text); m.hasNext();) out << m.next().captured(1);
        }
    QStringList unique;
    for (const QString& t : out)
        if (!unique.contains(t, Qt::CaseInsensitive)) unique << t;
    return unique;
}

// PostgreSQL: the text columns of the program's tables, made by an older version or on a
// database created in the server's own locale, are changed to the collation "C" (Dialect::fill
// gives it to the columns made from now on), so that no comparison, bound or order depends on
// the locale. Per table (as the catalog names it): its ALTER COLUMN clauses, by column.
struct PgTableChange {
    QString table;
    QStringList columns;  // lower case
    QStringList clauses;
};

QList<PgTableChange> PgTextColumnsToChange(Db& db) {
    QList<PgTableChange> out;
    if (!db.dialect().isPostgres()) return out;
    const QStringList own = SchemaTables(db.dialect());
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT c.relname, lower(a.attname), format('ALTER COLUMN %I TYPE %s COLLATE \"C\"', a.attname, "
        "format_type(a.atttypid, a.atttypmod)) "
        "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
        "AND NOT a.attisdropped AND a.attcollation <> 0 AND a.attcollation <> 'pg_catalog.\"C\"'::regcollation "
        "ORDER BY c.relname, a.attnum"));
    while (q.next()) {
        const QString table = q.value(0).toString();
        if (!own.contains(table, Qt::CaseInsensitive)) continue;
        if (out.isEmpty() || out.last().table != table) out.append({table, {}, {}});
        out.last().columns << q.value(1).toString();
        out.last().clauses << q.value(2).toString();
    }
    return out;
}

// PostgreSQL: one ALTER TABLE of the program's own table (named as the catalog names it); its
// triggers stand aside meanwhile (a column a trigger reads keeps its type) and are made again
// as they were.
void PgAlterTable(Db& db, const QString& table, const QString& clauses) {
    QSqlQuery named = db.exec(QStringLiteral("SELECT c.oid, quote_ident(c.relname) FROM pg_class c "
                                             "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'p') "
                                             "AND lower(c.relname) = lower(?)"),
                              {table});
    if (!named.next()) throw DbError(-2147217900, QStringLiteral("数据库中没有数据表 %1").arg(table));
    const QVariant oid = named.value(0);
    const QString name = named.value(1).toString();
    named.finish();
    QStringList drops, triggers;
    QSqlQuery tq = db.exec(QStringLiteral("SELECT quote_ident(tgname), pg_get_triggerdef(oid) FROM pg_trigger "
                                          "WHERE tgrelid = ? AND NOT tgisinternal ORDER BY tgname"),
                           {oid});
    while (tq.next()) {
        drops << tq.value(0).toString();
        triggers << tq.value(1).toString();
    }
    // Names from the catalog, of the program's own tables, quoted by the server.
    for (const QString& t : drops) db.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(t, name));
    db.exec(QStringLiteral("ALTER TABLE %1 %2").arg(name, clauses));
    for (const QString& t : triggers) db.exec(t);
}

// A PostgreSQL fill written as one ALTER TABLE (a rewrite of the table with the column's
// values): its table and clauses, so that the rewrite also changes the table's other columns.
struct PgFillRewrite {
    QString table;        // as written
    QStringList columns;  // the columns it alters, lower case
    QString clauses;
};

std::optional<PgFillRewrite> PgFillAsRewrite(const QString& script) {
    QString text;
    for (const QString& line : script.split(u'\n'))
        if (!line.trimmed().startsWith(QLatin1String("--"))) text += line + u'\n';
    text = text.trimmed();
    if (text.endsWith(u';')) text.chop(1);
    if (text.contains(u';')) return std::nullopt;
    static const QRegularExpression alter(QStringLiteral("^ALTER\\s+TABLE\\s+(\\S+)\\s+(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = alter.match(text);
    if (!m.hasMatch()) return std::nullopt;
    PgFillRewrite out{m.captured(1), {}, m.captured(2).trimmed()};
    static const QRegularExpression column(QStringLiteral("ALTER\\s+COLUMN\\s+(\\S+)"), QRegularExpression::CaseInsensitiveOption);
    for (auto c = column.globalMatch(out.clauses); c.hasNext();) out.columns << c.next().captured(1).toLower();
    return out;
}

// PostgreSQL: the tables whose columns an upgrade changes (type or collation): the texts'
// collation and the fills written as one ALTER TABLE.
// Named as the schema writes them.
QStringList SchemaTablesToAlter(const Dialect& dialect, const QList<PgTableChange>& byBytes, const QStringList& fills) {
    QStringList found;
    for (const PgTableChange& c : byBytes) found << c.table;
    for (const QString& fill : fills)
        if (const std::optional<PgFillRewrite> rewrite = PgFillAsRewrite(ReadResource(fill))) found << rewrite->table;
    const QStringList own = SchemaTables(dialect);
    QStringList out;
    for (const QString& t : found) {
        QString name = t;
        for (const QString& o : own)
            if (o.compare(t, Qt::CaseInsensitive) == 0) name = o;
        if (!out.contains(name, Qt::CaseInsensitive)) out << name;
    }
    return out;
}

// One generated row per payer (the household, or one of its sub-tenants), item and month,
// also when two workstations generate at once: a unique index on the receivables' valid
// charge month (a month stored with spaces around it is that month). The monthly generation
// writes GYD; parking rows, and marked rows (differences, split parts) stay outside the rule.
// Made anew with every build of the schema, after the fills and the areas' files. A database
// written before the rule compared valid months may hold two generated rows of one payer, item
// and month, one stored with spaces around it: the index is built all the same, the rows after the first of each such month left outside it by their keys (in its
// condition, where they stay to be seen), so that it guards every other row and every row
// written from now on.
void SchemaGeneratedRowsIndex(Db& db) {
    if (!db.tableExists(QStringLiteral("WYZJ"))) return;
    const QString rule = QStringLiteral("GYD IS NOT NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL");
    const QString make = QStringLiteral("CREATE UNIQUE INDEX ux_wyzj_generated_payer ON WYZJ (ZH_ID, (COALESCE(ZL_ID, 0)), ZJ_LX, 有效收费年月) WHERE ") + rule;
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ux_wyzj_generated_payer"));
    // Built at once where no payer holds a month twice, without a search of every row for the
    // rows to leave outside: the build refuses a month held twice (rows of no payer or no item
    // it cannot compare, so their months are searched for all the same).
    if (!db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE (ZH_ID IS NULL OR ZJ_LX IS NULL) AND 有效收费年月 IS NOT NULL AND ") + rule)) {
        try {
            Transaction attempt(db);
            db.exec(make);
            attempt.commit();
            return;
        } catch (const DbError& e) {
            if (e.number() == kConnectionLostError) throw;
        }
    }
    QStringList twice;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID FROM (SELECT ZJ_ID, ROW_NUMBER() OVER (PARTITION BY ZH_ID, COALESCE(ZL_ID, 0), "
                                         "ZJ_LX, 有效收费年月 ORDER BY ZJ_ID) AS n FROM WYZJ WHERE 有效收费年月 IS NOT NULL AND ") +
                          rule + QStringLiteral(") d WHERE n > 1 ORDER BY ZJ_ID"));
    while (q.next()) twice << QString::number(q.value(0).toLongLong());
    q.finish();
    // The keys are the database's own numbers.
    db.exec(make + (twice.isEmpty() ? QString() : QStringLiteral(" AND ZJ_ID NOT IN (%1)").arg(twice.join(QStringLiteral(", ")))));
}

// PostgreSQL: the indexes the build drops (by the areas' files, and the generated rows' index,
// made anew after them), dropped before the tables' changes, which would build them again.
void SchemaPgDropIndexesOfTheBuild(Db& db) {
    static const QRegularExpression dropped(QStringLiteral("DROP\\s+INDEX\\s+IF\\s+EXISTS\\s+([^\\s;]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList names{QStringLiteral("ux_wyzj_generated_payer")};
    for (const QString& area : SchemaAreas())
        for (const QString& f : AreaFiles(area, db.dialect()))
            for (const QString& line : ReadResource(f).split(u'\n'))
                if (!line.trimmed().startsWith(QLatin1String("--")))
                    for (auto m = dropped.globalMatch(line); m.hasNext();) names << m.next().captured(1);
    // Names from the program's own files.
    for (const QString& name : names) db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(name));
}
}

QStringList SchemaAreas() {
    return {QStringLiteral("system"),      QStringLiteral("property"),   QStringLiteral("households"),
            QStringLiteral("standards"),   QStringLiteral("receivables"), QStringLiteral("collection"),
            QStringLiteral("receipts"),    QStringLiteral("accounting"), QStringLiteral("notices"),
            QStringLiteral("meters"),      QStringLiteral("services"),   QStringLiteral("reports")};
}

int SchemaVersion(Db& db) {
    if (!db.tableExists(QStringLiteral("schema_version"))) return 0;
    return db.scalar(QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt();
}

namespace {
// A database copied from elsewhere: the program's tables without a schema version of its own.
// It is upgraded (its values brought to form), never built anew.
bool SchemaCarriedOver(Db& db) {
    if (SchemaVersion(db) > 0) return false;
    for (const QString& table : SchemaTables(db.dialect()))
        if (table != QLatin1String("schema_version") && db.tableExists(table)) return true;
    return false;
}
}

QStringList ForeignTables(Db& db) {
    QStringList out;
    if (db.dialect().isPostgres() || SchemaVersion(db) > 0 || SchemaCarriedOver(db)) return out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

namespace {
QString SchemaRandomHex(int bytes) {
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(256), 2, 16, QChar(u'0'));
    return out;
}
}

QList<SecretColumn> SecretColumns() { return {{QStringLiteral("员工档案"), QStringLiteral("帐号密码")}}; }

namespace {
// The functions a read-only transaction still runs although they write or signal:
// large objects, notifications, advisory locks, logical WAL messages, and
// cancelling or ending other sessions.
const char* kQueryDeniedFunctions =
    "FROM pg_proc p WHERE p.pronamespace = 'pg_catalog'::regnamespace AND (p.proname LIKE 'lo\\_%' "
    "OR p.proname IN ('loread', 'lowrite', 'pg_notify', 'pg_logical_emit_message', 'pg_cancel_backend', "
    "'pg_terminate_backend') OR p.proname LIKE '%advisory%')";

bool SchemaIsSuperuser(Db& db) {
    return db.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool();
}

// The query login reads every column of a table with a secret column but that one.
void QueryLoginHideSecrets(Db& db, const QString& role) {
    for (const SecretColumn& s : SecretColumns()) {
        if (!db.tableExists(s.table)) continue;
        const QString columns =
            db.scalar(QStringLiteral("SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) FROM pg_attribute "
                                     "WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped "
                                     "AND lower(attname) <> lower(?)"),
                      {s.table, s.column})
                .toString();
        // Table and column names come from the program's own list.
        db.exec(QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(s.table, role));
        if (!columns.isEmpty()) db.exec(QStringLiteral("GRANT SELECT (%1) ON %2 TO %3").arg(columns, s.table, role));
    }
}

// Only the owner of the functions (a superuser) may take them from PUBLIC; the
// database's owner keeps them where it is not a superuser.
void QueryLoginRevokeFunctions(Db& db, const QString& role) {
    if (!SchemaIsSuperuser(db)) return;
    const QString all = db.scalar(QStringLiteral("SELECT string_agg(p.oid::regprocedure::text, ', ') ") +
                                  QString::fromLatin1(kQueryDeniedFunctions))
                            .toString();
    if (all.isEmpty()) return;
    const QString publicOnes =
        db.scalar(QStringLiteral("SELECT string_agg(p.oid::regprocedure::text, ', ') ") +
                  QString::fromLatin1(kQueryDeniedFunctions) +
                  QStringLiteral(" AND has_function_privilege('public', p.oid, 'EXECUTE')"))
            .toString();
    db.exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM PUBLIC, %2").arg(all, role));
    const QVariant owner = db.scalar(QStringLiteral(
        "SELECT quote_ident(r.rolname) FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
        "WHERE d.datname = current_database() AND NOT r.rolsuper"));
    if (!publicOnes.isEmpty() && !owner.isNull() && owner.toString() != role)
        db.exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(publicOnes, owner.toString()));
}

// An existing query login made before secret columns and functions were taken from it.
bool QueryLoginNeedsRegrant(Db& db, const QString& role) {
    for (const SecretColumn& s : SecretColumns())
        if (db.tableExists(s.table) &&
            db.scalar(QStringLiteral("SELECT has_column_privilege(CAST(? AS name), CAST(? AS text), CAST(? AS text), 'SELECT')"), {role, s.table, s.column})
                .toBool())
            return true;
    return SchemaIsSuperuser(db) &&
           db.scalar(QStringLiteral("SELECT has_function_privilege(CAST(? AS name), 'pg_catalog.pg_notify(text,text)', 'EXECUTE')"), {role})
               .toBool();
}

QString ExistingQueryLogin(Db& db) {
    if (!db.tableExists(QStringLiteral("tv_query_login"))) return {};
    return db.scalar(QStringLiteral("SELECT l.role_name FROM tv_query_login l JOIN pg_roles r ON r.rolname = l.role_name"))
        .toString();
}
}

void EnsureQueryLogin(Db& db, bool regrant) {
    if (!db.dialect().isPostgres()) return;
    db.exec(db.dialect().fill(QStringLiteral("CREATE TABLE IF NOT EXISTS tv_query_login (role_name TEXT NOT NULL, password TEXT NOT NULL)")));
    QString role = ExistingQueryLogin(db);
    if (role.isEmpty()) {
        if (!db.scalar(QStringLiteral("SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user")).toBool())
            return;  // the settings name a read-only login instead
        // Name and password are hexadecimal: safe to write into the statement.
        role = QStringLiteral("tv_query_") + SchemaRandomHex(8);
        const QString password = SchemaRandomHex(24);
        db.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION "
                               "NOBYPASSRLS CONNECTION LIMIT 50 PASSWORD '%2'").arg(role, password));
        db.exec(QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(role));
        db.exec(QStringLiteral("DELETE FROM tv_query_login"));
        db.exec(QStringLiteral("INSERT INTO tv_query_login (role_name, password) VALUES (?, ?)"), {role, password});
        regrant = true;
    }
    if (!regrant) return;
    db.exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role));
    db.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1").arg(role));
    db.exec(QStringLiteral("REVOKE ALL ON tv_query_login FROM PUBLIC"));
    db.exec(QStringLiteral("REVOKE ALL ON tv_query_login FROM %1").arg(role));
    QueryLoginHideSecrets(db, role);
    QueryLoginRevokeFunctions(db, role);
}

namespace {
// The start on a database whose schema is current: keys stored from elsewhere and the
// query login's rights are brought up to date.
void RefreshCurrentSchema(Db& db) {
    if (!db.dialect().isPostgres()) return;
    // Keys stored from elsewhere since the last start: new rows number past them.
    try {
        AdvanceIdentitySequences(db);
    } catch (const DbError& e) {
        if (e.number() == kConnectionLostError) throw;
    }
    const QString role = ExistingQueryLogin(db);
    if (!role.isEmpty() && !QueryLoginNeedsRegrant(db, role)) return;
    // A login without the rights for it keeps working; the settings then name the query login.
    try {
        Transaction t(db);
        EnsureQueryLogin(db, !role.isEmpty());
        t.commit();
    } catch (const DbError&) {
    }
}

// Lets a moment pass while the build lock is held elsewhere; throws when the wait was ended.
void SchemaPause(const SchemaStart& start) {
    constexpr int ms = 100;
    if (!start.pause) QThread::msleep(ms);
    else if (!start.pause(ms)) throw SchemaWaitStopped();
}

// PostgreSQL: the session's advisory lock on the build, taken at once or, when another
// workstation holds it, after `waiting` was called with `words`, looked at again after each
// pause (a blocking wait would hold the calling thread, a window's, until the lock came); let
// go when the object goes.
class SchemaPgBuildLock {
public:
    SchemaPgBuildLock(Db& db, const SchemaStart& start, const QString& words) : db_(db) {
        if (tryLock()) return;
        if (start.waiting) start.waiting(words);
        do SchemaPause(start);
        while (!tryLock());
    }
    ~SchemaPgBuildLock() {
        try {
            db_.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kSchemaBuildLockKey});
        } catch (const DbError&) {
        }  // a lost connection took the lock with it
    }
    SchemaPgBuildLock(const SchemaPgBuildLock&) = delete;
    SchemaPgBuildLock& operator=(const SchemaPgBuildLock&) = delete;
private:
    bool tryLock() {
        return db_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {kSchemaBuildLockKey}).toBool();
    }
    Db& db_;
};

// SQLite: the build's write transaction (BEGIN IMMEDIATE), taken at once or, when another
// workstation writes the file, after `waiting` was called with `words`, tried again after
// each pause for as long as the other holds the file (an upgrade takes minutes; a lock goes
// with the program that held it).
void SchemaSqliteBegin(Db& db, std::optional<Transaction>& t, const SchemaStart& start, const QString& words) {
    db.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    struct Restore {
        Db& db;
        ~Restore() {
            try {
                db.exec(QStringLiteral("PRAGMA busy_timeout = 15000"));
            } catch (const DbError&) {
            }
        }
    } restore{db};
    const auto attempt = [&] {
        try {
            t.emplace(db);
        } catch (const DbError&) {
        }
        return t.has_value();
    };
    if (attempt()) return;
    if (start.waiting) start.waiting(words);
    while (!attempt()) SchemaPause(start);
}

// The version, read without waiting on the database: on PostgreSQL an upgrade of another
// workstation holds schema_version (with every table) until it ends, and a read would hold the
// calling thread, a window's, as long. The start then waits with `words`, looking again after
// each pause.
int SchemaVersionWaiting(Db& db, const SchemaStart& start, const QString& words) {
    if (!db.dialect().isPostgres() || !db.tableExists(QStringLiteral("schema_version"))) return SchemaVersion(db);
    for (bool said = false;;) {
        {
            Transaction look(db);
            bool taken = true;
            try {
                db.exec(QStringLiteral("LOCK TABLE schema_version IN ACCESS SHARE MODE NOWAIT"));
            } catch (const DbError& e) {
                if (e.number() == kConnectionLostError) throw;
                taken = false;
            }
            if (taken) {
                const int version = SchemaVersion(db);
                look.commit();
                return version;
            }
        }
        // Refused for another reason than another session's lock: the plain read says why.
        if (!db.exists(QStringLiteral("SELECT 1 FROM pg_locks WHERE relation = to_regclass('schema_version') "
                                      "AND granted AND pid <> pg_backend_pid()")))
            return SchemaVersion(db);
        if (!said && start.waiting) start.waiting(words);
        said = true;
        SchemaPause(start);
    }
}

// What the window's thread and the thread that upgrades share: a stop asked for, and whether
// the upgrade has begun (from then on it runs to its end).
struct SchemaUpgradeControl {
    std::atomic<bool> stop{false};
    std::atomic<bool> underWay{false};
};

// PostgreSQL: the program's tables are taken (ACCESS EXCLUSIVE) before an upgrade changes any:
// a table another session uses (an open read of another workstation) is waited for with words
// that name it and who uses it, tried again after each pause, and the tables taken so far are
// let go meanwhile (that session may wait for one of them). A table only the server's own
// workers use (autovacuum, as after a copying tool restored the company) is waited for in the
// queue a little longer than deadlock_timeout: the server then cancels an autovacuum that stands
// in a waiting lock's way. One that does not give way (against wraparound) is waited for as a
// workstation's use is, named, so that the tables taken before it are not held meanwhile.
void SchemaPgTakeTables(Db& db, const SchemaStart& start) {
    const QStringList own = SchemaTables(db.dialect());
    QStringList tables;
    QSqlQuery q = db.exec(QStringLiteral("SELECT c.relname, quote_ident(c.relname) FROM pg_class c "
                                         "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'p') "
                                         "ORDER BY c.relname"));
    QStringList names, catalogNames;  // as the schema writes them (for the words), as the catalog does
    while (q.next())
        for (const QString& o : own)
            if (o.compare(q.value(0).toString(), Qt::CaseInsensitive) == 0) {
                names << o;
                catalogNames << q.value(0).toString();
                tables << q.value(1).toString();
                break;
            }
    q.finish();
    const QString queueMs = QString::number(
        db.scalar(QStringLiteral("SELECT setting::int FROM pg_settings WHERE name = 'deadlock_timeout'")).toInt() + 1000);
    const QString sessionTimeout = db.scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString();
    const auto take = [&](qsizetype i, bool queued) {
        Transaction one(db);  // a savepoint: a refused lock leaves the ones taken before it
        try {
            if (queued) db.exec(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {queueMs});
            // Names from the catalog, of the program's own tables, quoted by the server.
            db.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE%2").arg(tables[i], queued ? QString() : QStringLiteral(" NOWAIT")));
            if (queued) db.exec(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {sessionTimeout});
        } catch (const DbError& e) {
            if (e.number() == kConnectionLostError) throw;
            return false;
        }
        one.commit();
        return true;
    };
    // Who holds the table in this database (another database's relation may bear the same oid,
    // as in a copy made from a template): the workstations, named as a wait for a lock names
    // them (a session without an address, on the server's own socket, and without a name is none
    // that could be named), and whether the server's own workers are among them.
    struct Holders {
        QStringList sessions;
        bool server = false;
        bool workstations = false;
    };
    const auto holdersOf = [&](qsizetype i) {
        Holders h;
        QSqlQuery who = db.exec(QStringLiteral("SELECT DISTINCT COALESCE(host(a.client_addr), ''), COALESCE(a.application_name, ''), "
                                               "a.backend_type = 'client backend' "
                                               "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                               "WHERE l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                               "AND l.relation = to_regclass(quote_ident(?)) AND l.granted AND l.pid <> pg_backend_pid()"),
                                {catalogNames[i]});
        while (who.next()) {
            if (!who.value(2).toBool()) {
                h.server = true;
                continue;
            }
            h.workstations = true;
            const QString one = SessionHolderText(who.value(0).toString(), who.value(1).toString());
            if (!one.isEmpty() && !h.sessions.contains(one)) h.sessions << one;
        }
        h.sessions.sort();
        return h;
    };
    QSet<qsizetype> notGivingWay;
    QString said;
    for (;;) {
        qsizetype busy = -1;
        Holders holders;
        {
            Transaction attempt(db);  // a savepoint: the locks taken in it go with it
            for (qsizetype i = 0; i < tables.size() && busy < 0; ++i) {
                if (take(i, false)) continue;
                holders = holdersOf(i);
                if (holders.server && !holders.workstations && !notGivingWay.contains(i)) {
                    if (take(i, true)) continue;
                    notGivingWay.insert(i);
                }
                busy = i;
            }
            if (busy < 0) {
                attempt.commit();
                return;
            }
        }
        const QString words = SchemaUpgradeTableWaitText(names[busy], holders.sessions.join(QStringLiteral("、")),
                                                         holders.server && !holders.workstations);
        if (words != said && start.waiting) start.waiting(words);
        said = words;
        SchemaPause(start);
    }
}

// A larger sort memory for the upgrade's index builds, for as long as it runs: PostgreSQL's for
// the transaction, SQLite's page cache (its sorter's room) until the object goes. SQLite's
// sorter and cache together take about one and a half times the cache: 64 MB keeps the
// upgrade's client within some 160 MB, whatever the size of the file. PostgreSQL's is the
// server's: a gigabyte sorts the index of the receivables of 100,000 households (14 million rows)
// in memory, shared by the build's leader and the parallel workers that help it (up to four,
// each taking at least 32 MB of it; the server gives fewer where it has fewer to spare); its
// queries hash and sort in 64 MB.
class SchemaUpgradeMemory {
public:
    explicit SchemaUpgradeMemory(Db& db) : db_(db) {
        if (db.dialect().isPostgres()) {
            db.exec(QStringLiteral("SET LOCAL maintenance_work_mem = '1GB'"));
            db.exec(QStringLiteral("SET LOCAL max_parallel_maintenance_workers = 4"));
            db.exec(QStringLiteral("SET LOCAL work_mem = '64MB'"));
        } else {
            cacheSize_ = db.scalar(QStringLiteral("PRAGMA cache_size"));
            db.exec(QStringLiteral("PRAGMA cache_size = -65536"));
        }
    }
    ~SchemaUpgradeMemory() {
        if (cacheSize_.isNull()) return;
        try {
            db_.exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize_.toLongLong()));
        } catch (const DbError&) {
        }
    }
    SchemaUpgradeMemory(const SchemaUpgradeMemory&) = delete;
    SchemaUpgradeMemory& operator=(const SchemaUpgradeMemory&) = delete;
private:
    Db& db_;
    QVariant cacheSize_;
};

// PostgreSQL: statistics of the tables the build rewrote or changed the columns of (a change of
// a column's type drops its statistics), and of those with statistics of several columns (made
// new, perhaps), taken once everything is in place.
void SchemaPgAnalyze(Db& db, QStringList tables) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT c.relname FROM pg_statistic_ext s JOIN pg_class c ON c.oid = s.stxrelid "
                                         "WHERE c.relnamespace = to_regnamespace(current_schema())"));
    while (q.next()) tables << q.value(0).toString();
    QStringList done;
    for (const QString& table : tables) {
        if (done.contains(table.toLower())) continue;
        done << table.toLower();
        const QVariant name = db.scalar(QStringLiteral("SELECT quote_ident(c.relname) FROM pg_class c "
                                                       "WHERE c.relnamespace = to_regnamespace(current_schema()) "
                                                       "AND c.relkind IN ('r', 'p') AND lower(c.relname) = lower(?)"),
                                        {table});
        if (!name.isNull()) db.exec(QStringLiteral("ANALYZE %1").arg(name.toString()));
    }
}

bool SchemaEnsureHere(Db& db, const SchemaStart& start, SchemaUpgradeControl* control = nullptr) {
    const int before = SchemaVersionWaiting(db, start, kSchemaUpgradeWaitText);
    if (before >= kSchemaVersion) {
        RefreshCurrentSchema(db);
        return false;
    }
    const QString waitWords = before > 0 || SchemaCarriedOver(db) ? kSchemaUpgradeWaitText : kSchemaBuildWaitText;
    std::optional<SchemaPgBuildLock> lock;
    std::optional<Transaction> t;
    if (db.dialect().isPostgres()) {
        lock.emplace(db, start, waitWords);
        t.emplace(db);
    } else {
        SchemaSqliteBegin(db, t, start, waitWords);
    }
    // Another workstation may have built it while this one waited.
    const int found = SchemaVersion(db);
    if (found >= kSchemaVersion) {
        t->commit();
        t.reset();
        lock.reset();
        RefreshCurrentSchema(db);
        return false;
    }
    std::optional<SchemaUpgradeMemory> memory;
    const bool upgrade = found > 0 || SchemaCarriedOver(db);
    if (upgrade) {
        if (db.dialect().isPostgres()) SchemaPgTakeTables(db, start);
        // The wait ends here: from now on the upgrade runs to its end.
        if (control) {
            if (control->stop) throw SchemaWaitStopped();
            control->underWay = true;
        }
        memory.emplace(db);
    }
    db.exec(db.dialect().fill(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL, applied TEXT)")));
    const QStringList fills = AddMissingColumns(db);
    // An upgrade says each step. The columns added are filled first, before the areas' files
    // build their indexes, triggers and statistics on them (an index kept up by a fill of every
    // row costs more than one built once). On PostgreSQL the texts compared by bytes come with
    // them: a table that a fill writes anew gets its columns' collation in the same rewrite.
    const QStringList areas = SchemaAreas();
    const QList<PgTableChange> byBytes = PgTextColumnsToChange(db);
    QStringList folded;  // fills done by the collation's rewrites
    QHash<QString, QString> clausesOf;
    for (const PgTableChange& c : byBytes) clausesOf.insert(c.table, c.clauses.join(QStringLiteral(", ")));
    for (const QString& fill : fills) {
        const std::optional<PgFillRewrite> rewrite = db.dialect().isPostgres() ? PgFillAsRewrite(ReadResource(fill)) : std::nullopt;
        if (!rewrite) continue;
        for (const PgTableChange& c : byBytes) {
            if (c.table.compare(rewrite->table, Qt::CaseInsensitive) != 0) continue;
            QStringList clauses;
            for (qsizetype i = 0; i < c.columns.size(); ++i)
                if (!rewrite->columns.contains(c.columns[i])) clauses << c.clauses[i];
            clauses << rewrite->clauses;
            clausesOf[c.table] = clauses.join(QStringLiteral(", "));
            folded << fill;
        }
    }
    const int steps = int(areas.size() + fills.size() - folded.size()) + (byBytes.isEmpty() ? 0 : 1) + (upgrade ? 1 : 0);
    int step = 0;
    const auto say = [&] {
        ++step;
        if (upgrade && start.waiting) start.waiting(SchemaUpgradeStepText(step, steps));
    };
    // A company's own views, rules and functions over the tables to be changed stand aside
    // meanwhile and are made again at the end (common/schema_dependents.h).
    SchemaDependents dependents;
    const QStringList toAlter = db.dialect().isPostgres() ? SchemaTablesToAlter(db.dialect(), byBytes, fills) : QStringList();
    if (db.dialect().isPostgres()) dependents.setAside(db, toAlter);
    if (!toAlter.isEmpty()) SchemaPgDropIndexesOfTheBuild(db);
    // The stored values in the program's one form before any other step reads them.
    std::optional<ConformRun> conformed;
    if (upgrade) {
        say();
        conformed = ConformStoredValues(db);
        ConformRecordRun(db, conformed->time);
    }
    QStringList rewritten;
    if (!byBytes.isEmpty()) {
        say();
        for (const PgTableChange& c : byBytes) {
            PgAlterTable(db, c.table, clausesOf.value(c.table));
            rewritten << c.table;
        }
    }
    for (const QString& fill : fills) {
        if (folded.contains(fill)) continue;
        say();
        const QString script = ReadResource(fill);
        const std::optional<PgFillRewrite> rewrite = db.dialect().isPostgres() ? PgFillAsRewrite(script) : std::nullopt;
        if (rewrite) {
            PgAlterTable(db, rewrite->table, rewrite->clauses);
            rewritten << rewrite->table;
        } else {
            db.execScript(script);
        }
    }
    for (const QString& area : areas) {
        QStringList files = AreaFiles(area, db.dialect());
        if (files.isEmpty()) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 %1.sql").arg(area));
        say();
        for (const QString& f : files) db.execScript(ReadResource(f));
    }
    SchemaFillCollectedIncome(db, found, upgrade);
    SchemaGeneratedRowsIndex(db);
    ConformKeepForm(db);
    dependents.remake(db);
    if (db.dialect().isPostgres()) SchemaPgAnalyze(db, rewritten);
    db.exec(QStringLiteral("DELETE FROM schema_version"));
    db.exec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, CURRENT_TIMESTAMP)"), {kSchemaVersion});
    EnsureQueryLogin(db, true);
    if (!upgrade && start.afterCreate) start.afterCreate();
    t->commit();
    if (conformed) ConformWriteRecordAfterUpgrade(db, conformed->time, start.waiting);
    return true;
}

// The upgrade of an older database off the window's thread, on a connection of its own: the
// window's thread passes on the words of the run's steps and keeps its events going, also
// after a stop was asked for while the upgrade was under way (it then says that the program
// ends once the upgrade is done, and passes on no more steps).
bool SchemaUpgradeApart(Db& db, const SchemaStart& start) {
    struct Shared {
        QMutex mutex;
        QStringList words;  // not passed on yet
        SchemaUpgradeControl control;
        bool built = false;
        std::exception_ptr failure;
    };
    static std::atomic<int> upgrades{0};
    const QString connectionName = QStringLiteral("tv_schema_upgrade_%1").arg(++upgrades);
    auto shared = std::make_shared<Shared>();
    const ConnectionSpec spec = db.spec();
    std::unique_ptr<QThread> worker(QThread::create([spec, shared, connectionName] {
        try {
            std::unique_ptr<Db> own = Db::Open(spec, connectionName);
            SchemaStart apart;
            apart.waiting = [shared](const QString& words) {
                QMutexLocker hold(&shared->mutex);
                shared->words << words;
            };
            apart.pause = [shared](int ms) {
                QThread::msleep(ulong(ms));
                return !shared->control.stop;
            };
            shared->built = SchemaEnsureHere(*own, apart, &shared->control);
        } catch (...) {
            shared->failure = std::current_exception();
        }
    }));
    bool finishing = false;
    worker->start();
    for (;;) {
        const bool ended = worker->wait(0);  // before the words: none come after the last look
        QStringList words;
        {
            QMutexLocker hold(&shared->mutex);
            words.swap(shared->words);
        }
        if (start.waiting && !finishing)
            for (const QString& w : words) start.waiting(w);
        if (ended && words.isEmpty()) break;
        // The window's events go on for a moment after every word passed on, so that a stop
        // asked for as the last step showed is seen.
        if (!start.pause(50)) shared->control.stop = true;
        if (shared->control.stop && shared->control.underWay && !finishing) {
            finishing = true;
            if (start.waiting) start.waiting(kSchemaUpgradeFinishText);
            start.pause(50);  // the words are drawn, also when the upgrade has just ended
        }
        if (ended) break;
    }
    worker->wait();
    if (shared->failure) std::rethrow_exception(shared->failure);
    if (shared->control.stop) throw SchemaWaitStopped();  // the upgrade asked to stop ran to its end
    SchemaEnsureHere(db, start);
    return shared->built;
}
}  // namespace

QString SchemaUpgradeStepText(int step, int steps) {
    return QStringLiteral("正在升级数据库（第 %1 步，共 %2 步），请稍候……").arg(step).arg(steps);
}

QString SchemaUpgradeTableWaitText(const QString& table, const QString& users, bool serverAlone) {
    const QString who = serverAlone       ? QStringLiteral("数据库服务器的自动清理（autovacuum）")
                        : users.isEmpty() ? QStringLiteral("其他工作站")
                                          : QStringLiteral("其他工作站（%1）").arg(users);
    return QStringLiteral("正在等待%1结束对数据表“%2”的使用，然后升级数据库，请稍候……").arg(who, table);
}

bool EnsureSchema(Db& db, const SchemaStart& start) {
    const int before = SchemaVersionWaiting(db, start, kSchemaUpgradeWaitText);
    const bool ownFile = db.dialect().isPostgres() || db.spec().database != QLatin1String(":memory:");
    if ((before > 0 || SchemaCarriedOver(db)) && before < kSchemaVersion && start.pause && ownFile) return SchemaUpgradeApart(db, start);
    return SchemaEnsureHere(db, start);
}

void LoadDemoData(Db& db) {
    Transaction t(db);
    for (const QString& area : SchemaAreas())
        for (const QString& f : AreaFiles(QStringLiteral("demo_") + area, db.dialect())) db.execScript(ReadResource(f));
    FillCollectedIncome(db);  // the demo's collections record their net income as the program's do
    AdvanceIdentitySequences(db);
    t.commit();
}
