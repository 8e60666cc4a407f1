#include "common/schema.h"
#include "common/db.h"
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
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
// once after the others in the build that added the column, for the rows stored before (a
// column the schema's triggers derive from others).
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

// The tables the schema makes: the program's own, of which it may change a column.
QStringList SchemaTables(const Dialect& dialect) {
    static const QRegularExpression made(QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([^\\s(]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out{QStringLiteral("schema_version"), QStringLiteral("tv_query_login")};
    for (const QString& area : SchemaAreas())
        for (const QString& f : AreaFiles(area, dialect)) {
            const QString text = ReadResource(f);
            for (auto m = made.globalMatch(text); m.hasNext();) out << m.next().captured(1).toLower();
        }
    out.removeDuplicates();
    return out;
}

// PostgreSQL: the text columns of the program's tables, made by an older version or on a
// database created in the server's own locale, are changed to the collation "C" (Dialect::fill
// gives it to the columns made from now on), so that no comparison, bound or order depends on
// the locale. One statement a table; the table's triggers stand aside meanwhile (a column a
// trigger reads keeps its type) and are made again as they were. Returns the tables to change,
// or, with `change`, changes them.
QStringList PgTextColumnsByBytes(Db& db, bool change) {
    QStringList tables;
    if (!db.dialect().isPostgres()) return tables;
    const QStringList own = SchemaTables(db.dialect());
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT c.relname, string_agg(format('ALTER COLUMN %I TYPE %s COLLATE \"C\"', a.attname, "
        "format_type(a.atttypid, a.atttypmod)), ', ' ORDER BY a.attnum) "
        "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
        "AND NOT a.attisdropped AND a.attcollation <> 0 AND a.attcollation <> 'pg_catalog.\"C\"'::regcollation "
        "GROUP BY c.relname ORDER BY c.relname"));
    QList<std::pair<QString, QString>> work;
    while (q.next())
        if (own.contains(q.value(0).toString().toLower())) work.append({q.value(0).toString(), q.value(1).toString()});
    for (const auto& [table, alter] : work) {
        tables << table;
        if (!change) continue;
        const QVariant oid = db.scalar(QStringLiteral("SELECT to_regclass(quote_ident(?))::oid"), {table});
        QStringList triggers;
        QSqlQuery tq = db.exec(QStringLiteral("SELECT quote_ident(tgname), pg_get_triggerdef(oid) FROM pg_trigger "
                                              "WHERE tgrelid = ? AND NOT tgisinternal ORDER BY tgname"),
                               {oid});
        QStringList drops;
        while (tq.next()) {
            drops << tq.value(0).toString();
            triggers << tq.value(1).toString();
        }
        const QString name = db.scalar(QStringLiteral("SELECT quote_ident(?)"), {table}).toString();
        // Names from the catalog, of the program's own tables, quoted by the server.
        for (const QString& t : drops) db.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(t, name));
        db.exec(QStringLiteral("ALTER TABLE %1 %2").arg(name, alter));
        for (const QString& t : triggers) db.exec(t);
        db.exec(QStringLiteral("ANALYZE %1").arg(name));
    }
    return tables;
}

// One generated row per payer (the household, or one of its sub-tenants), item and month,
// also when two workstations generate at once: a unique index on the receivables' valid
// charge month (a month stored with spaces around it is that month). The monthly generation
// writes GYD; parking rows, and marked rows (differences, split parts) stay outside the rule.
// Made anew with every build of the schema after the fills, as an upgrade fills the valid month
// last. A database written before the rule compared valid months may hold two generated rows
// of one payer, item and month, one stored with spaces around it: the index is built all the
// same, the rows after the first of each such month left outside it by their keys (in its
// condition, where they stay to be seen), so that it guards every other row and every row
// written from now on.
void SchemaGeneratedRowsIndex(Db& db) {
    if (!db.tableExists(QStringLiteral("WYZJ"))) return;
    const QString rule = QStringLiteral("GYD IS NOT NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL");
    QStringList twice;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID FROM (SELECT ZJ_ID, ROW_NUMBER() OVER (PARTITION BY ZH_ID, COALESCE(ZL_ID, 0), "
                                         "ZJ_LX, 有效收费年月 ORDER BY ZJ_ID) AS n FROM WYZJ WHERE 有效收费年月 IS NOT NULL AND ") +
                          rule + QStringLiteral(") d WHERE n > 1 ORDER BY ZJ_ID"));
    while (q.next()) twice << QString::number(q.value(0).toLongLong());
    q.finish();
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ux_wyzj_generated_payer"));
    // The keys are the database's own numbers.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_wyzj_generated_payer ON WYZJ (ZH_ID, (COALESCE(ZL_ID, 0)), ZJ_LX, 有效收费年月) WHERE ") +
            rule + (twice.isEmpty() ? QString() : QStringLiteral(" AND ZJ_ID NOT IN (%1)").arg(twice.join(QStringLiteral(", ")))));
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

QStringList ForeignTables(Db& db) {
    QStringList out;
    if (db.dialect().isPostgres() || SchemaVersion(db) > 0) return out;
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

bool SchemaEnsureHere(Db& db, const SchemaStart& start) {
    const int before = SchemaVersion(db);
    if (before >= kSchemaVersion) {
        RefreshCurrentSchema(db);
        return false;
    }
    const QString waitWords = before > 0 ? kSchemaUpgradeWaitText : kSchemaBuildWaitText;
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
    db.exec(db.dialect().fill(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL, applied TEXT)")));
    const QStringList fills = AddMissingColumns(db);
    // An upgrade says each step: the texts compared by bytes, the areas' files, then the fills
    // of the columns added.
    const QStringList areas = SchemaAreas();
    const bool byBytes = !PgTextColumnsByBytes(db, false).isEmpty();
    const int steps = int(areas.size() + fills.size()) + (byBytes ? 1 : 0);
    int step = 0;
    const auto say = [&] {
        ++step;
        if (found > 0 && start.waiting) start.waiting(SchemaUpgradeStepText(step, steps));
    };
    if (byBytes) {
        say();
        PgTextColumnsByBytes(db, true);
    }
    for (const QString& area : areas) {
        QStringList files = AreaFiles(area, db.dialect());
        if (files.isEmpty()) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 %1.sql").arg(area));
        say();
        for (const QString& f : files) db.execScript(ReadResource(f));
    }
    for (const QString& fill : fills) {
        say();
        db.execScript(ReadResource(fill));
    }
    SchemaGeneratedRowsIndex(db);
    db.exec(QStringLiteral("DELETE FROM schema_version"));
    db.exec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, CURRENT_TIMESTAMP)"), {kSchemaVersion});
    EnsureQueryLogin(db, true);
    if (found == 0 && start.afterCreate) start.afterCreate();
    t->commit();
    return true;
}

// The upgrade of an older database off the window's thread, on a connection of its own: the
// window's thread passes on the words of the run's steps and keeps its events going.
bool SchemaUpgradeApart(Db& db, const SchemaStart& start) {
    struct Shared {
        QMutex mutex;
        QStringList words;  // not passed on yet
        std::atomic<bool> stop{false};
        bool built = false;
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    const ConnectionSpec spec = db.spec();
    std::unique_ptr<QThread> worker(QThread::create([spec, shared] {
        try {
            std::unique_ptr<Db> own = Db::Open(spec, QStringLiteral("tv_schema_upgrade"));
            SchemaStart apart;
            apart.waiting = [shared](const QString& words) {
                QMutexLocker hold(&shared->mutex);
                shared->words << words;
            };
            apart.pause = [shared](int ms) {
                QThread::msleep(ulong(ms));
                return !shared->stop;
            };
            shared->built = SchemaEnsureHere(*own, apart);
        } catch (...) {
            shared->failure = std::current_exception();
        }
    }));
    const auto passWords = [&] {
        QStringList words;
        {
            QMutexLocker hold(&shared->mutex);
            words.swap(shared->words);
        }
        if (start.waiting)
            for (const QString& w : words) start.waiting(w);
    };
    worker->start();
    while (!worker->wait(0)) {
        passWords();
        if (!shared->stop && !start.pause(50)) shared->stop = true;
        if (shared->stop) worker->wait();  // an upgrade under way is not cut short
    }
    passWords();
    if (shared->failure) std::rethrow_exception(shared->failure);
    if (shared->stop) throw SchemaWaitStopped();  // the upgrade asked to stop ran to its end
    SchemaEnsureHere(db, start);
    return shared->built;
}
}  // namespace

QString SchemaUpgradeStepText(int step, int steps) {
    return QStringLiteral("正在升级数据库（第 %1 步，共 %2 步），请稍候……").arg(step).arg(steps);
}

bool EnsureSchema(Db& db, const SchemaStart& start) {
    const int before = SchemaVersion(db);
    const bool ownFile = db.dialect().isPostgres() || db.spec().database != QLatin1String(":memory:");
    if (before > 0 && before < kSchemaVersion && start.pause && ownFile) return SchemaUpgradeApart(db, start);
    return SchemaEnsureHere(db, start);
}

void LoadDemoData(Db& db) {
    Transaction t(db);
    for (const QString& area : SchemaAreas())
        for (const QString& f : AreaFiles(QStringLiteral("demo_") + area, db.dialect())) db.execScript(ReadResource(f));
    AdvanceIdentitySequences(db);
    t.commit();
}
