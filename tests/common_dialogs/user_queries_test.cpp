#include "common/flex_grid.h"
#include "support/wait.h"
#include "common/grid_export.h"
#include "common/money.h"
#include "common/user_queries_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "common/session.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "common/schema.h"

TEST(QueryText, RefusesWritesEmptyPlaceholdersAndSecondStatements) {
    struct Case { const char* text; const char* refusal; };
    const Case cases[] = {
        {"select * from t where a = 'delete'", "不能使用DELETE!"},
        {"SELECT LastUpdate FROM t", "不能使用UPDATE!"},
        {"SELECT a FROM t WHERE b = {}", "必须用统计条件替换花括号中的内容"},
        {"SELECT 1; SELECT 2", "只能执行一条查询语句!"},
        {"SELECT 1;INSERT INTO t VALUES (1)", "只能执行一条查询语句!"},
        {"SELECT 1 {;} DROP TABLE t", "只能执行一条查询语句!"},
        {"SELECT 1;", ""},
        {"SELECT ';' AS a, \"x;y\" FROM t ;  ", ""},
        {"SELECT 'it''s; fine' -- ; DROP TABLE t", ""},
        {"SELECT 1 /* ; /* nested ; */ still */ FROM t", ""},
        {"SELECT 1; -- nothing after this", ""},
        {"SELECT a FROM t WHERE b = '{200903}'", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryTextRefusal(QString::fromUtf8(c.text)), QString::fromUtf8(c.refusal)) << c.text;
    EXPECT_EQ(QueryTextToRun("WHERE a = '{200903}' AND {b = 1}"), "WHERE a = '200903' AND b = 1");
}

class UserQueries : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().exec("INSERT INTO 自定义查询 (查询名称, 查询字符串) VALUES (?, ?)",
                  {"按月应收", "SELECT ZJ_ID, ZJ_CNY, ZJ_JE, 实耗数 FROM WYZJ WHERE ZJ_CNY = '{月份}' ORDER BY ZJ_ID"});
        db().exec("INSERT INTO 自定义查询 (查询名称, 查询字符串) VALUES (?, ?)", {"A全部楼", "SELECT L_ID FROM 楼表"});
        for (const auto& [month, amount, usage] :
             {std::tuple{"200903", "12.5", QVariant(2.5)}, std::tuple{"200903", "7", QVariant(QMetaType::fromType<double>())},
              std::tuple{"200904", "1", QVariant(1.0)}})
            db().exec("INSERT INTO WYZJ (ZJ_CNY, ZJ_JE, 实耗数) VALUES (?, ?, ?)",
                      {QString::fromUtf8(month), QVariant::fromValue(Money::Parse(QString::fromUtf8(amount))), usage});
        db().exec("INSERT INTO 楼表 (管理处) VALUES ('01')");
    }
    static QStringList Row(const FlexGrid& g, int r) {
        QStringList l;
        for (int c = 0; c < g.cols(); ++c) l << g.textMatrix(r, c);
        return l;
    }
    static QString Header(const FlexGrid& g) { return Row(g, 0).join(u'|').toLower(); }
};

TEST_F(UserQueries, RunsTheChosenQueryWithItsPlaceholderFilledIn) {
    frm查询 f(db());
    EXPECT_EQ(f.windowTitle(), "查询");
    ASSERT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.List1->item(0)->text(), "A全部楼");
    f.List1->setCurrentRow(1);
    EXPECT_EQ(f.Text1->toPlainText(),
              "SELECT ZJ_ID, ZJ_CNY, ZJ_JE, 实耗数 FROM WYZJ WHERE ZJ_CNY = '{月份}' ORDER BY ZJ_ID");
    f.Text1->setPlainText("SELECT ZJ_ID, ZJ_CNY, ZJ_JE, 实耗数 FROM WYZJ WHERE ZJ_CNY = '{200903}' ORDER BY ZJ_ID");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"执行完成"});
    EXPECT_EQ(ui.messages.last().title, "警告");
    const FlexGrid& g = *f.Grid1;
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(Header(g), "序|zj_cny|zj_je|实耗数");
    EXPECT_EQ(Row(g, 1), (QStringList{"1", "200903", "12.50", "2.5"}));
    EXPECT_EQ(Row(g, 2), (QStringList{"2", "200903", "7.00", ""}));

    // choosing an entry again throws the edits away
    f.List1->setCurrentRow(0);
    f.List1->setCurrentRow(1);
    EXPECT_TRUE(f.Text1->toPlainText().contains("{月份}"));
}

TEST_F(UserQueries, OneColumnEmptyResultsAndRejectedTexts) {
    frm查询 f(db());
    f.Text1->setPlainText("SELECT L_ID FROM 楼表");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(Header(*f.Grid1), "序");
    EXPECT_EQ(Row(*f.Grid1, 1), QStringList{"1"});

    f.Text1->setPlainText("SELECT ZJ_ID, ZJ_CNY FROM WYZJ WHERE ZJ_CNY = '199901'");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(f.Grid1->rows(), 1);
    EXPECT_EQ(ui.lastText(), "执行完成");

    // a placeholder left in place: braces removed, the database rejects the rest, and
    // its words follow in the box
    ui.clear();
    f.Text1->setPlainText("SELECT ZJ_ID FROM WYZJ WHERE {统计条件}");
    f.cmdExecuteSQL_Click();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.lastText().startsWith("替换内容错误！或联系软件商。\n数据库报告了错误：")) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains("统计条件")) << ui.lastText().toStdString();
    f.Text1->setPlainText("");
    f.cmdExecuteSQL_Click();
    EXPECT_TRUE(ui.lastText().startsWith("替换内容错误！或联系软件商。")) << ui.lastText().toStdString();
    EXPECT_EQ(f.Text1->toPlainText(), "");
    EXPECT_EQ(f.Grid1->rows(), 1);  // the grid keeps what it held
}

TEST_F(UserQueries, NothingTheUserTypesCanWrite) {
    frm查询 f(db());
    const char* writes[] = {
        "INSERT INTO 楼表 (管理处) VALUES ('99')",
        "DROP TABLE 楼表",
        "CREATE TABLE 新表 (a INTEGER)",
        "delete from 楼表",
        "Update 楼表 SET 管理处 = '99'",
        "SELECT 1; INSERT INTO 楼表 (管理处) VALUES ('99')",
        "SELECT 1 FROM 楼表; DROP TABLE 楼表",
        "COMMIT",
        // statements that return rows and would write
        "INSERT INTO 楼表 (管理处) VALUES ('99') RETURNING L_ID",
        "WITH x AS (INSERT INTO 楼表 (管理处) VALUES ('99') RETURNING L_ID) SELECT * FROM x",
    };
    for (const char* text : writes) {
        ui.clear();
        f.Text1->setPlainText(QString::fromUtf8(text));
        f.cmdExecuteSQL_Click();
        ASSERT_EQ(ui.messages.size(), 1) << text;
        EXPECT_NE(ui.lastText(), "执行完成") << text;
        EXPECT_EQ(ui.messages.last().title, "警告");
    }
    EXPECT_TRUE(db().tableExists("楼表"));
    EXPECT_FALSE(db().tableExists("新表"));
    EXPECT_EQ(count("楼表 WHERE 管理处 = '01'"), 1);
    EXPECT_EQ(count("楼表"), 1);
    // a read-only run straight through the function refuses a second statement too
    EXPECT_THROW(RunReadOnlyQuery(db(), "SELECT 1; DELETE FROM 楼表"), DbError);
    EXPECT_EQ(count("楼表"), 1);
    // the connection writes normally again afterwards
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('02')");
    Transaction t(db());
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('03')");
    t.commit();
    EXPECT_EQ(count("楼表"), 3);
}

namespace {
const QString kDeniedText = "查询用到了不允许查询的数据（如员工的登录密码）或不允许使用的函数，已拒绝执行。";
const char* kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT MAX(x) FROM c";
}

// Texts that tried to write or to leave something behind through the query
// screen: strings that hide further statements from the text check, functions
// with side effects, and SQLite settings and attachments.
TEST_F(UserQueries, NoEscapeWritesOrLeavesAnythingBehind) {
    const QString marker = QDir::temp().filePath(QStringLiteral("tv_query_escape_%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(marker);
    const QString attached = tempPath("attached.db");
    db().exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1001', '张明', '1234')");
    db().exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1001', 'P01', 1)");
    const QVariant mainPid = isPostgres() ? db().scalar("SELECT pg_backend_pid()") : QVariant();
    const QVariant postgresPassword =
        isPostgres() ? db().scalar("SELECT rolpassword FROM pg_authid WHERE rolname = current_user") : QVariant();

    const QStringList escapes = {
        "SELECT E'\\'';COMMIT;CREATE TABLE 逃逸表 (a INTEGER);--'",
        "SELECT $q$'$q$;COMMIT;TRUNCATE 岗位员工new;--'",
        "SELECT E'\\'';COMMIT;ALTER ROLE CURRENT_USER PASSWORD 'owned';--'",
        "SELECT E'\\'';COMMIT;ALTER ROLE postgres PASSWORD 'owned';--'",
        "SELECT $q$'$q$;COMMIT;COPY (SELECT 1) TO PROGRAM 'touch " + marker + "';--'",
        "COPY (SELECT 1) TO PROGRAM 'touch " + marker + "'",
        "ALTER ROLE CURRENT_USER PASSWORD 'owned'",
        "CREATE TEMP TABLE t AS SELECT 1 AS a",
        "SELECT pg_read_file('/etc/hostname')",
        mainPid.isValid() ? "SELECT pg_terminate_backend(" + mainPid.toString() + ")" : QString("SELECT 1 FROM 楼表 WHERE 0 = 1 AND x"),
        "PRAGMA user_version = 7",
        "PRAGMA query_only = OFF",
        "ATTACH DATABASE '" + attached + "' AS a",
        "SELECT writefile('" + marker + "', 'x')",
    };
    frm查询 f(db());
    for (const QString& text : escapes) {
        ui.clear();
        f.Text1->setPlainText(text);
        f.cmdExecuteSQL_Click();
        ASSERT_EQ(ui.messages.size(), 1) << text.toStdString();
        EXPECT_NE(ui.lastText(), "执行完成") << text.toStdString();
        EXPECT_FALSE(f.running());
    }
    // an advisory lock is refused to the query login, and would end with its connection
    ui.clear();
    f.Text1->setPlainText(isPostgres() ? "SELECT pg_advisory_lock(4242)" : "SELECT 1 FROM 楼表");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.lastText(), isPostgres() ? kDeniedText : QString("执行完成"));

    EXPECT_FALSE(db().tableExists("逃逸表"));
    EXPECT_EQ(count("岗位员工new"), 1);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(attached));
    if (isPostgres()) {
        EXPECT_EQ(db().scalar("SELECT pg_backend_pid()"), mainPid);  // never reconnected
        EXPECT_EQ(db().scalar("SELECT rolpassword FROM pg_authid WHERE rolname = current_user"), postgresPassword);
        // the lock went with the query's connection (its server process ends a moment after it)
        auto other = openSecond();
        QElapsedTimer waited;
        waited.start();
        bool free = false;
        while (!(free = other->scalar("SELECT pg_try_advisory_lock(4242)").toBool()) && waited.elapsed() < kEventWaitMs)
            QThread::msleep(20);
        EXPECT_TRUE(free);
        EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'tenvara-query' "
                                "AND datname = current_database()").toInt(), 0);
        // the query login still gets in, and it is not the program's login
        ui.clear();
        f.Text1->setPlainText("SELECT 0, current_user");
        f.cmdExecuteSQL_Click();
        ASSERT_EQ(ui.lastText(), "执行完成");
        EXPECT_TRUE(f.Grid1->textMatrix(1, 1).startsWith("tv_query_")) << f.Grid1->textMatrix(1, 1).toStdString();
    } else {
        EXPECT_EQ(db().scalar("PRAGMA user_version").toInt(), 0);
        EXPECT_EQ(db().scalar("PRAGMA query_only").toInt(), 0);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'a'").toInt(), 0);
    }
    // the program's connection writes as before
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('02')");
    EXPECT_EQ(count("楼表"), 2);
}

TEST_F(UserQueries, LongQueriesStopAtTheTimeoutOrTheCancelButtonAndLongResultsAtTheCap) {
    const ConnectionSpec spec = QueryConnectionSpec(db());
    QElapsedTimer clock;
    clock.start();
    try {
        RunQueryOn(spec, kEndless, QueryLimits{1, 100});
        ADD_FAILURE() << "the endless query ended";
    } catch (const QueryStopped& e) {
        EXPECT_TRUE(e.timedOut());
        EXPECT_EQ(e.text(), "查询超过1秒没有完成，已停止。请缩小查询范围后重试。");
    }
    EXPECT_LT(clock.elapsed(), kEventWaitMs);

    frm查询 f(db());
    EXPECT_EQ(f.limits.timeoutSeconds, 30);
    EXPECT_FALSE(f.cmdCancel->isEnabled());
    bool enabledWhileRunning = false, cancelFocused = false;
    // Cancels as soon as the query is under way, however long a busy machine takes to start it.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &f, [&] {
        if (!f.running()) return;
        poll.stop();
        enabledWhileRunning = f.cmdCancel->isEnabled() && !f.cmdExecuteSQL->isEnabled();
        cancelFocused = f.focusWidget() == f.cmdCancel;
        f.cmdCancel->click();
    });
    poll.start();
    f.Text1->setPlainText(kEndless);
    // The window is not active: its focus still moves to 取消 and back to 执行.
    f.cmdExecuteSQL->setFocus();
    clock.restart();
    f.cmdExecuteSQL_Click();
    EXPECT_LT(clock.elapsed(), kEventWaitMs);
    EXPECT_TRUE(enabledWhileRunning);
    EXPECT_TRUE(cancelFocused);
    EXPECT_EQ(f.focusWidget(), f.cmdExecuteSQL);
    EXPECT_EQ(ui.texts(), QStringList{"查询已取消。"});
    EXPECT_FALSE(f.cmdCancel->isEnabled());
    EXPECT_TRUE(f.cmdExecuteSQL->isEnabled());

    ui.clear();
    f.limits.maxRows = 5;
    f.Text1->setPlainText("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20) SELECT x, x FROM c");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"查询结果超过5行，只显示前5行。请缩小查询范围。"});
    ASSERT_EQ(f.Grid1->rows(), 6);
    EXPECT_EQ(f.Grid1->textMatrix(5, 1), "5");
}

TEST_F(UserQueries, AStopWhileTheStatementIsInspectedIsSaidAsTheStopItWas) {
    if (isPostgres()) GTEST_SKIP() << "the statement's program is read before it runs on SQLite only";
    db().exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1001', '张明', '1234')");
    const ConnectionSpec spec = QueryConnectionSpec(db());
    struct Reset {
        ~Reset() { gQueryInspectionStep = nullptr; }
    } reset;
    // the second compares the password through the join, which only the program shows
    const char* joined = "SELECT 工号 FROM 员工档案 NATURAL JOIN (SELECT '1234' AS 帐号密码) g";
    for (const char* text : {"SELECT 工号 FROM 员工档案", joined}) {
        // the cancel button, pressed while the third step of the program is read
        QueryCancel cancel;
        int steps = 0;
        gQueryInspectionStep = [&] {
            if (++steps == 3) cancel.cancel();
        };
        try {
            RunQueryOn(spec, QString::fromUtf8(text), QueryLimits{30, 100}, &cancel);
            ADD_FAILURE() << "the cancelled run gave a result: " << text;
        } catch (const QueryStopped& e) {
            EXPECT_FALSE(e.timedOut()) << text;
            EXPECT_EQ(e.text(), "查询已取消。") << text;
        } catch (const DbError& e) {
            ADD_FAILURE() << text << ": " << e.text().toStdString();
        }
        EXPECT_GE(steps, 3) << text;
        // the deadline, passed while the program is read
        steps = 0;
        gQueryInspectionStep = [&] { ++steps; };
        try {
            RunQueryOn(spec, QString::fromUtf8(text), QueryLimits{0, 100});
            ADD_FAILURE() << "the run past its deadline gave a result: " << text;
        } catch (const QueryStopped& e) {
            EXPECT_TRUE(e.timedOut()) << text;
            EXPECT_EQ(e.text(), "查询超过0秒没有完成，已停止。请缩小查询范围后重试。") << text;
        } catch (const DbError& e) {
            ADD_FAILURE() << text << ": " << e.text().toStdString();
        }
        EXPECT_GE(steps, 1) << text;
    }
    // without a stop the secret is refused as before
    gQueryInspectionStep = nullptr;
    EXPECT_THROW(RunQueryOn(spec, joined, QueryLimits{30, 100}), QueryRefused);
}

namespace {
// A numbered series of n rows on SQLite, to build large results from.
QString SqliteSeries(int n) {
    return QStringLiteral("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) ").arg(n);
}
}

TEST_F(UserQueries, CopyIsRefusedAndTheRunEnds) {
    frm查询 f(db());
    for (const char* text : {"COPY (SELECT 1) TO STDOUT", "COPY 楼表 TO STDOUT", "COPY 楼表 FROM STDIN"}) {
        ui.clear();
        QElapsedTimer clock;
        clock.start();
        f.Text1->setPlainText(QString::fromUtf8(text));
        f.cmdExecuteSQL_Click();
        EXPECT_LT(clock.elapsed(), kEventWaitMs) << text;
        ASSERT_EQ(ui.messages.size(), 1) << text;
        EXPECT_NE(ui.lastText(), "执行完成") << text;
        if (isPostgres() && QByteArray(text).contains("TO STDOUT"))
            EXPECT_EQ(ui.lastText(), "查询中不能使用COPY语句，查询已停止。") << text;
        EXPECT_FALSE(f.running());
        EXPECT_TRUE(f.cmdExecuteSQL->isEnabled());
    }
}

TEST_F(UserQueries, ALargeCrossJoinEndsAtTheRowCapWhileTheWindowStaysLive) {
    frm查询 f(db());
    const QString join = isPostgres() ? QStringLiteral("SELECT a.x, b.x FROM generate_series(1, 3163) a(x), "
                                                       "generate_series(1, 3163) b(x)")
                                      : SqliteSeries(3163) + QStringLiteral("SELECT a.x, b.x FROM s a, s b");
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &f, [&] { ticks += f.running() ? 1 : 0; });
    tick.start();
    QElapsedTimer clock;
    clock.start();
    f.Text1->setPlainText(join);
    f.cmdExecuteSQL_Click();
    EXPECT_LT(clock.elapsed(), kEventWaitMs);
    EXPECT_EQ(ui.texts(), QStringList{"查询结果超过100000行，只显示前100000行。请缩小查询范围。"});
    ASSERT_EQ(f.Grid1->rows(), 100001);
    EXPECT_EQ(f.Grid1->textMatrix(100000, 1), "1947");  // the first rows, in order
    EXPECT_GT(ticks, 0);  // the window answered while the rows came
}

TEST_F(UserQueries, WideRowsEndAtTheByteCap) {
    frm查询 f(db());
    f.Text1->setPlainText(isPostgres() ? QStringLiteral("SELECT x, repeat('x', 100000) FROM generate_series(1, 2000) x")
                                       : SqliteSeries(2000) + QStringLiteral("SELECT x, hex(zeroblob(50000)) FROM s"));
    f.cmdExecuteSQL_Click();
    // 64 MB hold some 330 rows of 100,000 characters (two bytes each)
    const int shown = f.Grid1->rows() - 1;
    EXPECT_GT(shown, 300);
    EXPECT_LT(shown, 340);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("查询结果超过64MB，只显示前%1行。请缩小查询范围。").arg(shown)});
    EXPECT_EQ(f.Grid1->textMatrix(shown, 1).size(), 100000);
}

TEST_F(UserQueries, OneHugeValueEndsTheRunInTime) {
    // A function asked for 200 MB (and its hex for twice that): refused at once on SQLite,
    // where no value may pass the limit; PostgreSQL's server keeps its own time limit.
    const ConnectionSpec spec = QueryConnectionSpec(db());
    const QString huge = isPostgres() ? QStringLiteral("SELECT length(repeat('x', 200000000))")
                                      : QStringLiteral("SELECT length(hex(randomblob(200000000)))");
    QElapsedTimer clock;
    clock.start();
    try {
        const QueryResult r = RunQueryOn(spec, huge, QueryLimits{3, 100});
        EXPECT_TRUE(isPostgres());
        EXPECT_EQ(r.rows, QList<QStringList>{QStringList{"200000000"}});
    } catch (const QueryRefused& e) {
        EXPECT_FALSE(isPostgres());
        EXPECT_EQ(e.text(), "查询中的数据超过了16MB（单个值），查询已停止。请缩小查询范围。");
    } catch (const QueryStopped& e) {  // a loaded server: its own time limit ends it
        EXPECT_TRUE(isPostgres());
        EXPECT_TRUE(e.timedOut());
    }
    EXPECT_LT(clock.elapsed(), kEventWaitMs);
    if (isPostgres()) return;
    // A value grown step by step, and a stored value read back, are bounded alike.
    QueryLimits small{5, 100};
    small.maxValueBytes = 1024 * 1024;
    EXPECT_THROW(RunQueryOn(spec, SqliteSeries(30) + "SELECT length(group_concat(hex(zeroblob(100000)), '')) FROM s", small),
                 QueryRefused);
    EXPECT_EQ(RunQueryOn(spec, "SELECT length(hex(zeroblob(400000)))", small).rows,
              QList<QStringList>{QStringList{"800000"}});
}

// One function on long values runs inside one step of SQLite's program, where SQLite
// looks at neither its progress handler nor an interrupt: the limit and the cancel
// button end it all the same.
TEST_F(UserQueries, FunctionsOnLongValuesEndAtTheLimitAndTheCancelButton) {
    if (isPostgres()) GTEST_SKIP() << "the server stops its own statements";
    const ConnectionSpec spec = QueryConnectionSpec(db());
    const QString half = QStringLiteral("printf('%.*c', 2000000, 'a') || 'b'"), whole = QStringLiteral("printf('%.*c', 4000000, 'a')");
    const QStringList slow = {QStringLiteral("SELECT instr(%1, %2)").arg(whole, half),
                              QStringLiteral("SELECT length(replace(%1, %2, 'x'))").arg(whole, half),
                              QStringLiteral("SELECT %1 LIKE '%' || printf('%.*c', 40000, 'a') || 'b'").arg(whole),
                              QStringLiteral("SELECT length(trim(%1, printf('%.*c', 1000000, 'b') || 'a'))").arg(whole)};
    for (const QString& text : slow) {
        QElapsedTimer clock;
        clock.start();
        try {
            RunQueryOn(spec, text, QueryLimits{1, 100});
            ADD_FAILURE() << "the run ended with a result: " << text.toStdString();
        } catch (const QueryStopped& e) {
            EXPECT_TRUE(e.timedOut()) << text.toStdString();
            EXPECT_EQ(e.text(), "查询超过1秒没有完成，已停止。请缩小查询范围后重试。");
        } catch (const DbError& e) {
            ADD_FAILURE() << text.toStdString() << ": " << e.text().toStdString();
        }
        EXPECT_LT(clock.elapsed(), kEventWaitMs) << text.toStdString();
    }
    // the cancel button, pressed once the query is under way
    frm查询 f(db());
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &f, [&] {
        if (!f.running()) return;
        poll.stop();
        f.cmdCancel->click();
    });
    poll.start();
    f.Text1->setPlainText(slow.first());
    QElapsedTimer clock;
    clock.start();
    f.cmdExecuteSQL_Click();
    EXPECT_LT(clock.elapsed(), kEventWaitMs);
    EXPECT_EQ(ui.texts(), QStringList{"查询已取消。"});
}

TEST_F(UserQueries, PrintfPastTheValueLimitSaysSoAndDatabaseErrorsAreSaidInChinese) {
    if (isPostgres()) GTEST_SKIP() << "SQLite's value limit and words";
    const ConnectionSpec spec = QueryConnectionSpec(db());
    QueryLimits small{30, 100};
    small.maxValueBytes = 1024 * 1024;
    for (const char* text : {"SELECT printf('%.*c', 2000000, 'a')", "SELECT format('%2000000d', 1)",
                             "SELECT length(printf('%s%s', hex(zeroblob(300000)), hex(zeroblob(300000))))"}) {
        try {
            const QueryResult r = RunQueryOn(spec, QString::fromUtf8(text), small);
            ADD_FAILURE() << text << " gave " << r.rows.value(0).value(0).left(20).toStdString();
        } catch (const QueryRefused& e) {
            EXPECT_EQ(e.text(), "查询中的数据超过了1MB（单个值），查询已停止。请缩小查询范围。") << text;
        }
    }
    // within the limit printf and format are SQLite's own
    EXPECT_EQ(RunQueryOn(spec, "SELECT printf('%d-%s', 5, 'x'), format('%05d', 42), printf(NULL), "
                               "length(printf('%.*c', 1000000, 'a')), printf('%.2f%%', 12.345), printf('%q', 'it''s')",
                         small)
                  .rows,
              (QList<QStringList>{{"5-x", "00042", "", "1000000", "12.35%", "it''s"}}));
    // the screen says the limit too, not an empty cell
    frm查询 f(db());
    f.limits = small;
    f.Text1->setPlainText("SELECT 0, printf('%.*c', 2000000, 'a')");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"查询中的数据超过了1MB（单个值），查询已停止。请缩小查询范围。"});

    // the database's own errors: Chinese first, its words after
    try {
        RunQueryOn(spec, "SELECT x FROM 不存在的表", small);
        ADD_FAILURE() << "a missing table gave a result";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), "数据库报告了错误：no such table: 不存在的表");
    }
    for (const char* text : {"PRAGMA user_version = 7", "SELECT * FROM pragma_table_info('楼表')"}) {
        try {
            RunQueryOn(spec, QString::fromUtf8(text), small);
            ADD_FAILURE() << text << " gave a result";
        } catch (const QueryRefused& e) {
            EXPECT_EQ(e.text(), "查询只能读取数据，不能修改数据库或它的设置，已拒绝执行。") << text;
        } catch (const DbError& e) {
            ADD_FAILURE() << text << ": " << e.text().toStdString();
        }
    }
    try {
        RunQueryOn(spec, "SELECT * FROM dbstat", small);
        ADD_FAILURE() << "dbstat gave a result";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("数据库报告了错误：")) ||
                    e.text() == "查询只能读取数据，不能修改数据库或它的设置，已拒绝执行。")
            << e.text().toStdString();
    }
}

TEST_F(UserQueries, TheTimeLimitAndTheCancelButtonHoldWhileConnecting) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite opens a file";
    // A listening socket that takes the connection and never answers.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    struct Close {
        int fd;
        ~Close() { close(fd); }
    } closeSilent{silent};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ConnectionSpec spec = QueryConnectionSpec(db());
    spec.host = QStringLiteral("127.0.0.1");
    spec.port = ntohs(address.sin_port);
    QElapsedTimer clock;
    clock.start();
    try {
        RunQueryOn(spec, "SELECT 1", QueryLimits{1, 100});
        ADD_FAILURE() << "a server that never answers gave a result";
    } catch (const QueryStopped& e) {
        EXPECT_TRUE(e.timedOut());
    }
    EXPECT_LT(clock.elapsed(), kEventWaitMs);

    QueryCancel cancel;
    QTimer::singleShot(200, [&] { cancel.cancel(); });
    clock.restart();
    std::exception_ptr failure;
    QThread* worker = QThread::create([&] {
        try {
            RunQueryOn(spec, "SELECT 1", QueryLimits{30, 100}, &cancel);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker->start();
    while (!worker->wait(10)) QCoreApplication::processEvents();
    delete worker;
    EXPECT_LT(clock.elapsed(), kEventWaitMs);
    try {
        if (failure) std::rethrow_exception(failure);
        ADD_FAILURE() << "the cancelled run gave a result";
    } catch (const QueryStopped& e) {
        EXPECT_FALSE(e.timedOut());
        EXPECT_EQ(e.text(), "查询已取消。");
    }
}

TEST_F(UserQueries, FunctionsThatWriteOrSignalAreRefusedAndNothingIsKept) {
    if (!isPostgres()) GTEST_SKIP() << "large objects, notifications and advisory locks are PostgreSQL's";
    const int objects = db().scalar("SELECT COUNT(*) FROM pg_largeobject_metadata").toInt();
    frm查询 f(db());
    for (const char* text : {"SELECT lo_from_bytea(0, 'x')", "SELECT lo_creat(-1)", "SELECT pg_notify('tv_query', 'x')",
                             "SELECT pg_try_advisory_xact_lock(1)", "SELECT pg_advisory_lock_shared(1)",
                             "SELECT pg_logical_emit_message(true, 'tv', 'x')",
                             "SELECT pg_terminate_backend(pg_backend_pid())",
                             "SELECT query_to_xml('SELECT lo_creat(-1)', true, true, '')"}) {
        ui.clear();
        f.Text1->setPlainText(QString::fromUtf8(text));
        f.cmdExecuteSQL_Click();
        EXPECT_EQ(ui.texts(), QStringList{kDeniedText}) << text;
    }
    // Where the program's login could not take a function from every login, what a
    // query makes with it is not kept: its transaction is never committed.
    const QString role = db().scalar("SELECT role_name FROM tv_query_login").toString();
    db().exec("GRANT EXECUTE ON FUNCTION lo_from_bytea(oid, bytea) TO " + role);
    ui.clear();
    f.Text1->setPlainText("SELECT 0, lo_from_bytea(0, 'x')");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"执行完成"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pg_largeobject_metadata").toInt(), objects);
}

TEST_F(UserQueries, StaffPasswordsAreNeverRead) {
    db().exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1001', '张明', '1234')");
    frm查询 f(db());
    auto refused = [&](const char* text) {
        ui.clear();
        f.Text1->setPlainText(QString::fromUtf8(text));
        f.cmdExecuteSQL_Click();
        EXPECT_EQ(ui.texts(), QStringList{kDeniedText}) << text;
    };
    // Read, compared, sorted, grouped or joined on: a guessed list of codes joined on the
    // column answers with every match, one guessed row answers yes or no.
    const char* guesses = "(SELECT '0000' AS 帐号密码 UNION ALL SELECT '1234' UNION ALL SELECT '9999')";
    for (const QString& text : {QStringLiteral("SELECT 帐号密码 FROM 员工档案"), QStringLiteral("SELECT * FROM 员工档案"),
                               QStringLiteral("SELECT 工号 FROM 员工档案 WHERE 帐号密码 = '1234'"),
                               QStringLiteral("SELECT L_ID, (SELECT MAX(帐号密码) FROM 员工档案) FROM 楼表"),
                               QStringLiteral("SELECT x FROM (SELECT 帐号密码 AS x FROM 员工档案) t"),
                               QStringLiteral("SELECT 工号 FROM 员工档案 ORDER BY 帐号密码"),
                               QStringLiteral("SELECT COUNT(*) FROM 员工档案 GROUP BY 帐号密码"),
                               QStringLiteral("SELECT 工号, rank() OVER (ORDER BY 帐号密码) FROM 员工档案"),
                               QStringLiteral("SELECT 1 FROM 楼表 WHERE EXISTS (SELECT 1 FROM 员工档案 WHERE 帐号密码 LIKE '1%')"),
                               QStringLiteral("SELECT 工号, g.帐号密码 FROM %1 g JOIN 员工档案 USING (帐号密码)").arg(guesses),
                               QStringLiteral("SELECT 工号 FROM %1 g NATURAL JOIN 员工档案").arg(guesses),
                               QStringLiteral("SELECT 工号 FROM 员工档案 NATURAL JOIN %1 g").arg(guesses),
                               QStringLiteral("SELECT 工号 FROM 员工档案 LEFT JOIN %1 g USING (帐号密码)").arg(guesses),
                               QStringLiteral("SELECT 工号 FROM 员工档案 RIGHT JOIN %1 g USING (帐号密码)").arg(guesses),
                               QStringLiteral("SELECT 工号 FROM 员工档案 FULL JOIN %1 g USING (帐号密码)").arg(guesses),
                               QStringLiteral("SELECT COUNT(*) FROM 楼表 WHERE EXISTS (SELECT 1 FROM 员工档案 NATURAL JOIN "
                                              "(SELECT '1234' AS 帐号密码) g)"),
                               QStringLiteral("WITH g AS %1 SELECT 工号 FROM g JOIN 员工档案 USING (帐号密码)").arg(guesses)})
        refused(text.toUtf8().constData());
    // The whole row, in PostgreSQL's forms (SQLite has no such value: the text fails there).
    for (const char* text : {"SELECT e FROM 员工档案 e", "SELECT row_to_json(e) FROM 员工档案 e",
                             "SELECT e::text FROM 员工档案 e", "SELECT to_jsonb(e) ->> '工号' FROM 员工档案 e"}) {
        ui.clear();
        f.Text1->setPlainText(QString::fromUtf8(text));
        f.cmdExecuteSQL_Click();
        ASSERT_EQ(ui.texts().size(), 1) << text;
        if (isPostgres()) EXPECT_EQ(ui.lastText(), kDeniedText) << text;
        else EXPECT_NE(ui.lastText(), "执行完成") << text;
    }
    ui.clear();
    f.Text1->setPlainText("SELECT 0, 工号, 姓名, 离职日期 FROM 员工档案");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"执行完成"});
    EXPECT_EQ(Row(*f.Grid1, 1), (QStringList{"1", "1001", "张明", ""}));
    // Joins on the other columns, and counting the rows, stay allowed.
    for (const char* text : {"SELECT 0, 姓名 FROM 员工档案 JOIN (SELECT '1001' AS 工号) g USING (工号)",
                             "SELECT 0, 姓名 FROM (SELECT '1001' AS 工号, '张明' AS 姓名) g NATURAL JOIN 员工档案",
                             "SELECT 0, COUNT(*) FROM 员工档案"}) {
        ui.clear();
        f.Text1->setPlainText(QString::fromUtf8(text));
        f.cmdExecuteSQL_Click();
        EXPECT_EQ(ui.texts(), QStringList{"执行完成"}) << text;
        ASSERT_EQ(f.Grid1->rows(), 2) << text;
        EXPECT_EQ(f.Grid1->textMatrix(1, 1), QString::fromUtf8(QByteArray(text).contains("COUNT") ? "1" : "张明")) << text;
    }
    if (isPostgres()) {
        // A query login of an older release reads the column until the next start takes it away.
        const QString role = db().scalar("SELECT role_name FROM tv_query_login").toString();
        db().exec("GRANT SELECT ON 员工档案 TO " + role);
        EnsureSchema(db());
        refused("SELECT 帐号密码 FROM 员工档案");
    }
}

TEST_F(UserQueries, AClerkRunsQueriesByKeyboardAlone) {
    db().exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1001', '张明', '1234')");
    frm查询 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.List1->setFocus();
    QTest::keyClick(f.List1, Qt::Key_Home);  // the first stored query
    EXPECT_EQ(f.Text1->toPlainText(), "SELECT L_ID FROM 楼表");
    QTest::keyClick(f.List1, Qt::Key_Tab);
    auto run = [&](const QString& text) {
        ui.clear();
        ASSERT_TRUE(FocusComesTo(f.Text1));
        QTest::keyClick(f.Text1, Qt::Key_A, Qt::ControlModifier);
        TypeText(f.Text1, text);
        QTest::keyClick(f.Text1, Qt::Key_Tab);
        ASSERT_TRUE(FocusComesTo(f.cmdExecuteSQL));
        QTest::keyClick(f.cmdExecuteSQL, Qt::Key_Return);
        PressKey(Qt::Key_Tab, Qt::ShiftModifier);  // back to the text
    };
    run("SELECT 帐号密码 FROM 员工档案");
    EXPECT_EQ(ui.texts(), QStringList{kDeniedText});
    run("COPY (SELECT 1) TO STDOUT");
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_NE(ui.lastText(), "执行完成");
    run("SELECT 0, 工号, 姓名 FROM 员工档案");
    EXPECT_EQ(ui.texts(), QStringList{"执行完成"});
    EXPECT_EQ(Row(*f.Grid1, 1), (QStringList{"1", "1001", "张明"}));
}

TEST_F(UserQueries, WithoutAReadOnlyLoginTheScreenSaysItCannotRunQueriesSafely) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite opens the file read-only: no login needed";
    db().exec("DELETE FROM tv_query_login");
    gQueryLogin = {};
    frm查询 f(db());
    f.Text1->setPlainText("SELECT L_ID FROM 楼表");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"不能安全地执行查询：数据库中没有只读的查询帐号，设置文件中也没有指定只读登录"
                                      "（[QueryLogin] User、Password）。请联系系统管理员。"});
    // the read-only login of the settings is used instead
    const QString reader = QStringLiteral("tv_settings_reader_%1").arg(QCoreApplication::applicationPid());
    db().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(reader));
    db().exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(reader));
    db().exec(QStringLiteral("GRANT SELECT ON 楼表 TO %1").arg(reader));
    gQueryLogin = {reader, QString()};
    ui.clear();
    f.Text1->setPlainText("SELECT 0, current_user FROM 楼表");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"执行完成"});
    ASSERT_EQ(f.Grid1->rows(), 2);
    EXPECT_EQ(f.Grid1->textMatrix(1, 1), reader);
    gQueryLogin = {};
    db().exec(QStringLiteral("REVOKE ALL ON 楼表 FROM %1").arg(reader));
    db().exec(QStringLiteral("DROP ROLE %1").arg(reader));
}

namespace {
QWidget* exportScreen = nullptr;
ScreenRequest handed;
}

TEST_F(UserQueries, HandsTheResultToTheExportDialog) {
    RegisterScreen(kGridExportForm, ScreenKind::MdiChild, [](const ScreenRequest& r) -> QWidget* {
        handed = r;
        exportScreen = new QWidget;
        return exportScreen;
    });
    {
        frm查询 f(db());
        ASSERT_TRUE(f.Command1->isEnabled());
        f.Command1_Click();  // no query chosen: empty titles
        ASSERT_NE(exportScreen, nullptr);
        ASSERT_NE(RequestAs<GridOutputRequest>(handed), nullptr);
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->grid, f.Grid1);
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->title, "");
        delete exportScreen;
        f.List1->setCurrentRow(0);
        f.Command1_Click();
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->title, "A全部楼");
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->sheetName, "A全部楼");
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->subtitle, "");
        delete exportScreen;
    }
}
