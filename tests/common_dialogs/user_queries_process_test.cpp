// The process in which a query runs on SQLite: started whatever another thread of the
// program does with SQLite at that moment, ended with the program and at its time limit.
#include "common/user_queries.h"
#include "support/db_fixture.h"
#include "support/wait.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <csignal>
#include <sqlite3.h>
#include <thread>

namespace {
using QueryProcess = DbTest;

// The processes whose parent is `parent`.
QList<pid_t> ChildrenOf(qint64 parent) {
    QList<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // pid (name) state ppid ...: the name may hold blanks and brackets
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1].toLongLong() == parent) children << pid;
    }
    return children;
}

// Gone, or dead and waiting for its parent to take its end.
bool Ended(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}
}

// A report's thread works on SQLite (on its own connection) while the clerk runs queries:
// each query's process starts clean, and none waits for ever on a lock the thread held.
TEST_F(QueryProcess, QueriesRunWhileAnotherThreadWorksOnTheDatabase) {
    if (isPostgres()) GTEST_SKIP() << "the query runs in a process of its own on SQLite only";
    const ConnectionSpec spec = QueryConnectionSpec(db());
    std::atomic<bool> stop{false};
    std::atomic<int> statements{0};
    std::thread report([&] {
        sqlite3* c = nullptr;
        sqlite3_open_v2(QFile::encodeName(spec.database).constData(), &c, SQLITE_OPEN_READONLY, nullptr);
        while (!stop) {
            sqlite3_exec(c,
                         "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 300) "
                         "SELECT group_concat(hex(randomblob(40))), COUNT(*) FROM s, 楼表",
                         nullptr, nullptr, nullptr);
            ++statements;
        }
        sqlite3_close(c);
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& t;
        ~Join() {
            stop = true;
            t.join();
        }
    } join{stop, report};
    ASSERT_TRUE(WaitFor([&] { return statements > 0; }));
    int stopped = 0;
    for (int i = 0; i < 200 && stopped == 0; ++i) {
        try {
            EXPECT_EQ(RunQueryOn(spec, QStringLiteral("SELECT %1").arg(i), QueryLimits{kEventWaitMs / 1000, 10}).rows,
                      QList<QStringList>{QStringList{QString::number(i)}});
        } catch (const DbError& e) {
            ++stopped;
            ADD_FAILURE() << "query " << i << ": " << e.text().toStdString();
        }
    }
    EXPECT_EQ(stopped, 0);
    EXPECT_GT(statements, 1);
}

// The program ends while its query runs: the query's process ends with it, and meanwhile it
// could take no more CPU time than the query's limit.
TEST_F(QueryProcess, TheQueryEndsWithTheProgram) {
    if (isPostgres()) GTEST_SKIP() << "the query runs in a process of its own on SQLite only";
    const ConnectionSpec spec = QueryConnectionSpec(db());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // one function on long values: runs for hours
    program.start(QStringLiteral(TV_QUERY_PROBE),
                  {spec.database, QStringLiteral("SELECT instr(printf('%.*c', 8000000, 'a'), printf('%.*c', 4000000, 'a') || 'b')")});
    ASSERT_TRUE(program.waitForStarted(kEventWaitMs));
    QList<pid_t> children;
    ASSERT_TRUE(WaitFor([&] {
        children = ChildrenOf(program.processId());
        return !children.isEmpty() || program.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(children.size(), 1) << program.readAllStandardOutput().toStdString();
    const pid_t query = children.first();
    struct Cleanup {
        pid_t pid;
        ~Cleanup() { ::kill(pid, SIGKILL); }
    } cleanup{query};
    QFile limits(QStringLiteral("/proc/%1/limits").arg(query));
    EXPECT_TRUE(WaitFor([&] {
        // the helper sets its limit first thing
        if (!limits.open(QIODevice::ReadOnly)) return false;
        const bool set = limits.readAll().simplified().contains("Max cpu time 600 601 seconds");
        limits.close();
        return set;
    }));

    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(kEventWaitMs));
    const QDeadlineTimer second(1000);
    while (!Ended(query) && !second.hasExpired()) QThread::msleep(5);
    EXPECT_TRUE(Ended(query)) << "the query's process runs on after the program";
}
