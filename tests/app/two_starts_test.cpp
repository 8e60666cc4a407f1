// Two workstations started at the same moment on an empty database: one builds the schema
// (with the demo data), the other waits for it with a word on its login window, and both
// reach the main window. Each workstation is a process of its own (start_probe).
#include "app/login_form.h"
#include "common/db.h"
#include "common/schema.h"
#include "support/db_fixture.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {
const char* kDemoLauncherValues = "1001{}张明{}D01{}东城物业部{}P01{}收费员{}K1{}管理处{}C2{}操作岗位";

struct EmptyDatabase {
    ConnectionSpec spec;
    QString connectionText;
    std::unique_ptr<Db> admin;  // PostgreSQL: the server's maintenance database
    QTemporaryDir folder;

    EmptyDatabase() {
        if (qEnvironmentVariable("TENVARA_TEST_BACKEND") == QLatin1String("pg")) {
            const QStringList server = qEnvironmentVariable("TENVARA_TEST_PG").split(u':');
            spec.backend = ConnectionSpec::Backend::Postgres;
            spec.host = server.value(0);
            spec.port = server.value(1).toInt();
            spec.user = server.value(2, QStringLiteral("postgres"));
            spec.database = QStringLiteral("postgres");
            admin = Db::Open(spec, QStringLiteral("tv_two_starts_admin"));
            spec.database = QStringLiteral("tvt_%1_twostarts").arg(QCoreApplication::applicationPid());
            DropTestDatabase(*admin, spec.database);
            admin->exec(QStringLiteral("CREATE DATABASE %1").arg(spec.database));
            connectionText = QStringLiteral("Password=;User ID=%1;Initial Catalog=%2;Data Source=%3:%4")
                                 .arg(spec.user, spec.database, spec.host)
                                 .arg(spec.port);
        } else {
            spec.backend = ConnectionSpec::Backend::Sqlite;
            spec.database = folder.filePath(QStringLiteral("shared.db"));
            connectionText = QStringLiteral("Initial Catalog=%1").arg(spec.database);
        }
    }
    ~EmptyDatabase() {
        if (admin) {
            try {
                DropTestDatabase(*admin, spec.database);  // with the query login the start made
            } catch (const DbError&) {
            }
        }
    }
};

struct Workstation {
    QProcess process;
    QString output;

    void start(const QString& launcherLine, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TENVARA_HOME"), home);
        env.insert(QStringLiteral("TENVARA_CONFIG"), home + QStringLiteral("/none.ini"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TV_START_PROBE), {launcherLine});
    }
    // Reads what the workstation prints until `text` appears or it ends.
    bool await(const QString& text, QDeadlineTimer deadline) {
        for (;;) {
            output += QString::fromUtf8(process.readAllStandardOutput());
            if (output.contains(text)) return true;
            if (process.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
            process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
    }
    bool finish(QDeadlineTimer deadline) {
        const bool ended = process.state() == QProcess::NotRunning ||
                           process.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())));
        output += QString::fromUtf8(process.readAllStandardOutput());
        return ended;
    }
};

// The build lock held by a connection of the test: the workstations started meanwhile wait.
struct HeldBuildLock {
    std::unique_ptr<Db> holder;
    std::optional<Transaction> file;  // SQLite: the write transaction locks the file

    explicit HeldBuildLock(std::unique_ptr<Db> db) : holder(std::move(db)) {
        if (holder->dialect().isPostgres()) holder->exec(QStringLiteral("SELECT pg_advisory_lock(?)"), {kSchemaBuildLockKey});
        else file.emplace(*holder);
    }
    void release() {
        if (file) file->rollback();
        else holder->exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kSchemaBuildLockKey});
        holder.reset();
    }
};

// Two workstations started together by the launcher on the database.
void StartBoth(const EmptyDatabase& database, const QTemporaryDir& homes, Workstation& a, Workstation& b) {
    const QString line = QString::fromUtf8(kDemoLauncherValues) + QStringLiteral("【】") + database.connectionText +
                         QStringLiteral("【】测试物业公司");
    a.start(line, homes.filePath(QStringLiteral("a")));
    b.start(line, homes.filePath(QStringLiteral("b")));
}
}

TEST(TwoStarts, BothWorkstationsReachTheMainWindowOfAnEmptyDatabase) {
    // Started together as they are; and with the build lock held until both wait on it,
    // so that both show the word and then race for the build.
    for (const bool heldFirst : {false, true}) {
        SCOPED_TRACE(heldFirst ? "both wait first" : "started together");
        EmptyDatabase empty;
        std::optional<HeldBuildLock> lock;
        if (heldFirst) lock.emplace(Db::Open(empty.spec));
        QTemporaryDir homes;
        Workstation a, b;
        StartBoth(empty, homes, a, b);
        const QDeadlineTimer deadline(240000);
        if (heldFirst) {
            const QString word = QStringLiteral("waiting: ") + kSchemaBuildWaitText;
            EXPECT_TRUE(a.await(word, deadline)) << a.output.toStdString();
            EXPECT_TRUE(b.await(word, deadline)) << b.output.toStdString();
            lock->release();
        }
        ASSERT_TRUE(a.finish(deadline) && b.finish(deadline)) << a.output.toStdString() << b.output.toStdString();
        EXPECT_EQ(a.process.exitCode(), 0) << a.output.toStdString();
        EXPECT_EQ(b.process.exitCode(), 0) << b.output.toStdString();
        EXPECT_TRUE(a.output.contains(QStringLiteral("main window"))) << a.output.toStdString();
        EXPECT_TRUE(b.output.contains(QStringLiteral("main window"))) << b.output.toStdString();
        EXPECT_FALSE(a.output.contains(QStringLiteral("message: "))) << a.output.toStdString();
        EXPECT_FALSE(b.output.contains(QStringLiteral("message: "))) << b.output.toStdString();
        // One schema and one demo estate.
        std::unique_ptr<Db> look = Db::Open(empty.spec);
        EXPECT_EQ(SchemaVersion(*look), kSchemaVersion);
        EXPECT_EQ(look->scalar(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = ?"), {QStringLiteral("1001")}).toInt(), 1);
    }
}

// A database of the version before the valid charge month, with the demo estate: two
// workstations started while the build lock is held both wait with the upgrade's word; once it
// is let go, one upgrades it, saying each step on its login window, the other waits for it with
// its word, and both reach the main window.
TEST(TwoStarts, AnOlderDatabaseIsUpgradedInWordsWhileTheOtherWorkstationWaits) {
    EmptyDatabase older;
    std::unique_ptr<Db> made = Db::Open(older.spec);
    EnsureSchema(*made);
    LoadDemoData(*made);
    MakeReceivablesOlderThanTheValidMonth(*made);
    made->exec(QStringLiteral("UPDATE schema_version SET version = ?"), {kSchemaVersion - 1});
    HeldBuildLock lock(std::move(made));
    QTemporaryDir homes;
    Workstation a, b;
    StartBoth(older, homes, a, b);
    const QDeadlineTimer deadline(240000);
    const QString word = QStringLiteral("waiting: ") + kSchemaUpgradeWaitText;
    EXPECT_TRUE(a.await(word, deadline)) << a.output.toStdString();
    EXPECT_TRUE(b.await(word, deadline)) << b.output.toStdString();
    lock.release();
    ASSERT_TRUE(a.finish(deadline) && b.finish(deadline)) << a.output.toStdString() << b.output.toStdString();
    int upgraded = 0;
    for (Workstation* w : {&a, &b}) {
        EXPECT_EQ(w->process.exitCode(), 0) << w->output.toStdString();
        EXPECT_TRUE(w->output.contains(QStringLiteral("main window"))) << w->output.toStdString();
        EXPECT_FALSE(w->output.contains(QStringLiteral("message: "))) << w->output.toStdString();
        const QString first = QStringLiteral("waiting: ") + SchemaUpgradeStepText(1, int(SchemaAreas().size()) + 2);
        if (!w->output.contains(first)) continue;
        ++upgraded;
        // Every step in its turn, the first the bringing to form, the second the fill of the
        // receivables' valid month.
        qsizetype at = 0;
        for (int step = 1; step <= int(SchemaAreas().size()) + 2; ++step) {
            at = w->output.indexOf(QStringLiteral("waiting: ") + SchemaUpgradeStepText(step, int(SchemaAreas().size()) + 2), at);
            EXPECT_GE(at, 0) << step << w->output.toStdString();
        }
    }
    EXPECT_EQ(upgraded, 1) << a.output.toStdString() << b.output.toStdString();
    std::unique_ptr<Db> look = Db::Open(older.spec);
    EXPECT_EQ(SchemaVersion(*look), kSchemaVersion);
    EXPECT_EQ(look->scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ WHERE 有效收费年月 IS NULL AND ZJ_CNY = '202403'")).toInt(), 0);
    EXPECT_EQ(look->scalar(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = ?"), {QStringLiteral("1001")}).toInt(), 1);
}
