// PostgreSQL: a test program leaves the server as it found it. Its databases (the template and
// each test's) and the login roles made in them (the schema's query login, a test's own role) go
// when it ends; what a program killed half way left goes when the next one starts.
#include "common/schema.h"
#include "support/db_fixture.h"
#include "support/wait.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <memory>

namespace {
const char* kStay = "TV_TEST_STAY_UNTIL_KILLED";

// The part a test program of its own plays: a test's database, a role of the test, the query
// login of a new start beside the template's; it names them, then ends (or waits to be killed).
class TestServerCleanup : public DbTest {};

TEST_F(TestServerCleanup, DISABLED_MakesWhatATestMakes) {
    ASSERT_TRUE(isPostgres());
    const QString templateLogin = db().scalar("SELECT role_name FROM tv_query_login").toString();
    const QString own = makeRole();
    db().exec("DELETE FROM tv_query_login");
    EnsureQueryLogin(db(), false);
    const QString started = db().scalar("SELECT role_name FROM tv_query_login").toString();
    ASSERT_NE(started, templateLogin);
    for (const QString& role : {templateLogin, own, started}) std::printf("made role %s\n", qPrintable(role));
    std::printf("made all\n");
    std::fflush(stdout);
    if (qEnvironmentVariableIsEmpty(kStay)) return;
    const QDeadlineTimer bound(kEventWaitMs);
    while (!bound.hasExpired()) QThread::msleep(20);
}

class ServerCleanupTest : public DbTest {
protected:
    struct Run {
        qint64 pid = 0;
        QStringList roles;
    };
    // The part above in a process of its own: what it named once it named all; killed there
    // when `kill`, else run to its end.
    Run run(bool kill) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (kill) env.insert(QString::fromLatin1(kStay), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=TestServerCleanup.DISABLED_MakesWhatATestMakes"});
        Run r;
        QString out;
        const QDeadlineTimer deadline(kEventWaitMs);
        if (!p.waitForStarted(kEventWaitMs)) {
            ADD_FAILURE() << "the test program did not start";
            return r;
        }
        r.pid = p.processId();
        while (!out.contains("made all\n") && p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            p.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            out += QString::fromUtf8(p.readAllStandardOutput());
        }
        EXPECT_TRUE(out.contains("made all\n")) << out.toStdString();
        if (kill) p.kill();
        EXPECT_TRUE(p.waitForFinished(kEventWaitMs));
        // The server closes the killed program's sessions (and lets go of its lock) in its time.
        if (kill)
            EXPECT_TRUE(WaitFor([&] {
                return !db().exists("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND objid = CAST(? AS oid)",
                                    {r.pid});
            }));
        out += QString::fromUtf8(p.readAllStandardOutput());
        if (!kill) EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith("made role ")) r.roles << line.mid(10).trimmed();
        EXPECT_EQ(r.roles.size(), 3) << out.toStdString();
        return r;
    }
    QStringList databasesOf(qint64 pid) {
        QStringList out;
        QSqlQuery q = db().exec("SELECT datname FROM pg_database WHERE datname LIKE ? ORDER BY datname", {QStringLiteral("tvt\\_%1\\_%").arg(pid)});
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    QStringList rolesAmong(const QStringList& roles) {
        QStringList out;
        for (const QString& r : roles)
            if (db().exists("SELECT 1 FROM pg_roles WHERE rolname = ?", {r})) out << r;
        return out;
    }
};
}  // namespace

TEST_F(ServerCleanupTest, ATestProgramLeavesNoDatabaseNorRoleAndTheNextSweepsAKilledOnes) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite's test files are the temporary folders' own";
    // What the killed program made stands until a program starts (another test program of the
    // suite may be the one that sweeps it).
    const Run killed = run(true);
    const Run ended = run(false);
    EXPECT_EQ(databasesOf(ended.pid), QStringList());
    EXPECT_EQ(rolesAmong(ended.roles), QStringList());
    EXPECT_EQ(databasesOf(killed.pid), QStringList());
    EXPECT_EQ(rolesAmong(killed.roles), QStringList());
}
