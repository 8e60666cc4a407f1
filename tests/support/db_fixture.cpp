#include "support/db_fixture.h"
#include "support/wait.h"
#include "common/clock.h"
#include "common/schema.h"
#include "common/session.h"
#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <limits>
#include <signal.h>
#include <sqlite3.h>

namespace {
// Waits for a locked SQLite file begun by connections of openSecond since the last
// awaitAnotherWaiting; the handler retries as the program's 15 s busy timeout would.
std::atomic<int> gSqliteLockWaits{0};

int CountSqliteLockWait(void*, int tries) {
    if (tries == 0) gSqliteLockWaits.fetch_add(1);
    if (tries >= 15000) return 0;
    sqlite3_sleep(1);
    return 1;
}

struct PgServer {
    QString host;
    int port = 0;
    QString user;
};

PgServer TestServer() {
    QStringList p = qEnvironmentVariable("TENVARA_TEST_PG").split(u':');
    PgServer s;
    if (p.size() >= 2) {
        s.host = p[0];
        s.port = p[1].toInt();
        s.user = p.size() > 2 ? p[2] : QStringLiteral("postgres");
    }
    return s;
}

ConnectionSpec PgSpec(const QString& database) {
    PgServer s = TestServer();
    ConnectionSpec spec;
    spec.backend = ConnectionSpec::Backend::Postgres;
    spec.host = s.host;
    spec.port = s.port;
    spec.user = s.user;
    spec.database = database;
    return spec;
}

// What a test process makes on the server goes with it: its template database at its end, each
// test's database after the test, and with each database the program's login roles that held
// rights there alone (the query login the schema makes, a role a test made). A process holds a
// session lock of its own, keyed by its pid, for as long as it lives; one killed half way leaves
// it free, and a later process drops that pid's databases and roles when it starts.
constexpr int kTestProcessLock = 0x74767400;  // with the pid: pg_advisory_lock(int, int)

std::unique_ptr<Db> gAdmin;
QString gTemplate;

// The program's login roles (tv_...) with rights or objects in `database`, quoted.
QStringList RolesIn(Db& admin, const QString& database) {
    QStringList out;
    QSqlQuery q = admin.exec(QStringLiteral("SELECT DISTINCT quote_ident(r.rolname) FROM pg_shdepend d "
                                            "JOIN pg_roles r ON d.refclassid = 'pg_authid'::regclass AND r.oid = d.refobjid "
                                            "JOIN pg_database b ON b.oid = d.dbid WHERE b.datname = ? "
                                            "AND r.rolname LIKE 'tv\\_%' AND NOT r.rolsuper AND r.rolname <> current_user"),
                             {database});
    while (q.next()) out << q.value(0).toString();
    return out;
}

void DropRolesLeftWithoutRights(Db& admin, const QStringList& roles) {
    for (const QString& role : roles) {
        try {
            // A role that still holds rights in another database is another's.
            if (!admin.exists(QStringLiteral("SELECT 1 FROM pg_shdepend d JOIN pg_roles r ON r.oid = d.refobjid "
                                             "WHERE d.refclassid = 'pg_authid'::regclass AND quote_ident(r.rolname) = ?"),
                              {role}))
                admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        } catch (const DbError&) {
        }
    }
}

// The pid in the name of a test's database "tvt_<pid>_..." or of a test's role "tv_test_<pid>_...",
// or 0.
qint64 TestProcessPid(const QString& name) {
    static const QRegularExpression named(QStringLiteral("^(?:tvt|tv_test)_([0-9]+)_"));
    const QRegularExpressionMatch m = named.match(name);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// A test process of this machine that is still running, or one on another that holds its lock.
// The session of one that has just ended lets go of its lock as soon as the server closes it.
bool TestProcessLives(Db& admin, qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<int>::max()) return false;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) return true;
    bool taken = false;
    admin.exec(QStringLiteral("SET lock_timeout = '10s'"));
    try {
        admin.exec(QStringLiteral("SELECT pg_advisory_lock(?, ?)"), {kTestProcessLock, int(pid)});
        taken = true;
    } catch (const DbError&) {
    }
    admin.exec(QStringLiteral("RESET lock_timeout"));
    if (taken) admin.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kTestProcessLock, int(pid)});
    return !taken;
}

// The databases and roles of test processes that ended without dropping them.
void SweepDeadTestProcesses(Db& admin) {
    QStringList databases, roles;
    for (QSqlQuery q = admin.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'tvt\\_%' ORDER BY datname"));
         q.next();)
        databases << q.value(0).toString();
    for (QSqlQuery q = admin.exec(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname LIKE 'tv\\_test\\_%' ORDER BY rolname"));
         q.next();)
        roles << q.value(0).toString();
    QHash<qint64, bool> lives;
    const auto dead = [&](const QString& name) {
        const qint64 pid = TestProcessPid(name);
        if (pid == 0 || pid == QCoreApplication::applicationPid()) return false;
        if (!lives.contains(pid)) lives.insert(pid, TestProcessLives(admin, pid));
        return !lives.value(pid);
    };
    for (const QString& name : databases) {
        try {
            if (dead(name)) DropTestDatabase(admin, name);
        } catch (const DbError&) {
        }  // another program sweeping it at the same time, say
    }
    QStringList left;
    for (const QString& name : roles)
        if (dead(name)) left << name;  // of the tests' own names: safe to write into the statement
    DropRolesLeftWithoutRights(admin, left);
}

Db& Admin() {
    if (!gAdmin) {
        gAdmin = Db::Open(PgSpec(QStringLiteral("postgres")), QStringLiteral("tv_test_admin"));
        gAdmin->exec(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kTestProcessLock, int(QCoreApplication::applicationPid())});
        SweepDeadTestProcesses(*gAdmin);
    }
    return *gAdmin;
}

QString TemplateDatabase() {
    if (gTemplate.isEmpty()) {
        QString n = QStringLiteral("tvt_%1_tpl").arg(QCoreApplication::applicationPid());
        DropTestDatabase(Admin(), n);
        Admin().exec(QStringLiteral("CREATE DATABASE %1 STRATEGY FILE_COPY").arg(n));
        gTemplate = n;  // dropped at the end, also when its schema failed
        {
            std::unique_ptr<Db> t = Db::Open(PgSpec(n));
            EnsureSchema(*t);
        }
    }
    return gTemplate;
}

// At the end of the process: the template and its roles, and the process's lock.
class PgTestServerCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        if (!gAdmin) return;
        try {
            if (!gTemplate.isEmpty()) DropTestDatabase(*gAdmin, gTemplate);
        } catch (const DbError&) {
        }
        gTemplate.clear();
        gAdmin.reset();  // the lock goes with the session
    }
};
[[maybe_unused]] ::testing::Environment* const gPgCleanup = ::testing::AddGlobalTestEnvironment(new PgTestServerCleanup);

// The SQLite file with the schema, made once per test process; each test starts from a copy.
QString SqliteTemplateFile() {
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        QString f = dir.filePath(QStringLiteral("template.db"));
        ConnectionSpec spec;
        spec.backend = ConnectionSpec::Backend::Sqlite;
        spec.database = f;
        {
            std::unique_ptr<Db> t = Db::Open(spec, QStringLiteral("tv_test_sqlite_template"));
            EnsureSchema(*t);
        }
        file = f;
    }
    return file;
}

std::atomic<int> gDbCounter{0};

void ResetSession() {
    ClearLoginRecord();
    gAllOffices = false;
    gConnString.clear();
    gDBEdition = QStringLiteral("2000");
    gCompanyName = QStringLiteral("测试物业管理有限公司");
    gCompanyNameEng = QStringLiteral("Test Property Co.");
    gTempSuffix.clear();
    SetFixedClock(QDateTime());
}
}

void DropTestDatabase(Db& admin, const QString& database) {
    const QStringList roles = RolesIn(admin, database);
    // The name is the tests' own (tvt_<pid>_...).
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    DropRolesLeftWithoutRights(admin, roles);
}

void DropConformTriggers(Db& db) {
    QStringList drops;
    if (db.dialect().isPostgres()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT quote_ident(tgname), tgrelid::regclass::text FROM pg_trigger WHERE tgname LIKE 'conform\\_%'"));
        while (q.next()) drops << QStringLiteral("DROP TRIGGER %1 ON %2").arg(q.value(0).toString(), q.value(1).toString());
    } else {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'conform\\_%' ESCAPE '\\'"));
        while (q.next()) drops << QStringLiteral("DROP TRIGGER %1").arg(q.value(0).toString());
    }
    for (const QString& d : drops) db.exec(d);
}

void MakeReceivablesOlderThanTheValidMonth(Db& db) {
    DropConformTriggers(db);
    if (db.dialect().isPostgres()) {
        db.exec(QStringLiteral("DROP TRIGGER wyzj_charge_month ON WYZJ"));
    } else {
        db.exec(QStringLiteral("DROP TRIGGER wyzj_charge_month_insert"));
        db.exec(QStringLiteral("DROP TRIGGER wyzj_charge_month_update"));
    }
    db.exec(QStringLiteral("DROP INDEX ix_wyzj_payer_item_valid_month"));
    db.exec(QStringLiteral("DROP INDEX ux_wyzj_generated_payer"));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_wyzj_generated_payer ON WYZJ (ZH_ID, (COALESCE(ZL_ID, 0)), ZJ_LX, ZJ_CNY) "
                           "WHERE GYD IS NOT NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL"));
    db.exec(QStringLiteral("ALTER TABLE WYZJ DROP COLUMN 有效收费年月"));
}

void LoginAs(const QString& userCode, const QString& deptCode, const QString& postCode) {
    PostRecord r;
    r.userCode = userCode;
    r.userName = QStringLiteral("测试员");
    r.deptCode = deptCode;
    r.deptName = QStringLiteral("测试部门");
    r.postCode = postCode;
    r.postName = QStringLiteral("收费员");
    SetLoginRecord(r);
}

bool DbTest::isPostgres() const { return spec_.backend == ConnectionSpec::Backend::Postgres; }

void DbTest::SetUp() {
    gSqliteLockWaits = 0;
    ASSERT_TRUE(tmp_.isValid());
    qputenv("TENVARA_HOME", tmp_.path().toUtf8());
    ui.printFolder = tmp_.path();
    ResetSession();
    QString backend = qEnvironmentVariable("TENVARA_TEST_BACKEND", QStringLiteral("sqlite"));
    if (backend == QLatin1String("pg")) {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("TENVARA_TEST_PG"))
            << "TENVARA_TEST_PG must name the test PostgreSQL server (host:port:user); scripts/test starts one";
        pgDatabase_ = QStringLiteral("tvt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++gDbCounter);
        QString tpl = TemplateDatabase();
        // FILE_COPY copies the template's few files instead of logging every page: a fresh
        // database costs about 0.4 s instead of 1 s.
        Admin().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(pgDatabase_, tpl));
        spec_ = PgSpec(pgDatabase_);
        gConn = Db::Open(spec_);
        gConnString = QStringLiteral("Password=;User ID=%1;Initial Catalog=%2;Data Source=%3:%4")
                          .arg(spec_.user, spec_.database, spec_.host).arg(spec_.port);
    } else {
        spec_.backend = ConnectionSpec::Backend::Sqlite;
        spec_.database = tmp_.filePath(QStringLiteral("test.db"));
        ASSERT_TRUE(QFile::copy(SqliteTemplateFile(), spec_.database));
        gConn = Db::Open(spec_);
        gConnString = QStringLiteral("Initial Catalog=%1").arg(spec_.database);
    }
}

void DbTest::TearDown() {
    gConn.reset();
    if (!pgDatabase_.isEmpty()) {
        const QStringList databases = QStringList(siblings_) << pgDatabase_;
        for (const QString& database : databases) {
            try {
                DropTestDatabase(Admin(), database);
            } catch (const DbError&) {
            }
        }
        siblings_.clear();
        for (const QString& role : roles_) {
            try {
                Admin().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            } catch (const DbError&) {
            }
        }
        roles_.clear();
    }
    ResetSession();
}

Db& DbTest::db() { return *gConn; }

std::unique_ptr<Db> DbTest::openSecond(const QString& name) {
    std::unique_ptr<Db> d = Db::Open(spec_, name);
    if (!isPostgres()) {
        const QVariant h = d->raw().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            if (sqlite3* handle = *static_cast<sqlite3* const*>(h.constData()))
                sqlite3_busy_handler(handle, CountSqliteLockWait, nullptr);
    }
    return d;
}

std::unique_ptr<Db> DbTest::openSiblingDatabase() {
    const QString name = QStringLiteral("%1_s%2").arg(pgDatabase_).arg(siblings_.size() + 1);
    Admin().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, TemplateDatabase()));
    siblings_ << name;
    return Db::Open(PgSpec(name));
}

QString DbTest::makeRole() {
    static std::atomic<int> made{0};
    const QString role = QStringLiteral("tv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    Admin().exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role));
    roles_ << role;
    return role;
}

int DbTest::count(const QString& sql, const QVariantList& params) {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sql, params).toInt();
}

void DbTest::awaitAnotherWaiting() {
    if (!isPostgres()) {
        const bool waited = WaitFor([] { return gSqliteLockWaits.load() > 0; });
        gSqliteLockWaits = 0;
        ASSERT_TRUE(waited) << "no connection of openSecond waited for the file";
        return;
    }
    // Asked on a connection of its own: a transaction sees one picture of the sessions.
    auto watch = openSecond();
    const bool waited = WaitFor([&] {
        return watch->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                            "AND wait_event_type = 'Lock'"))
                   .toInt() > 0;
    });
    ASSERT_TRUE(waited) << "no session waited for a lock";
}

void UiTest::SetUp() {
    qputenv("TENVARA_HOME", tmp_.path().toUtf8());
    ui.printFolder = tmp_.path();
    ResetSession();
}

void UiTest::TearDown() { ResetSession(); }
