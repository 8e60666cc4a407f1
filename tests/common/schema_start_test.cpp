// What a start says and does while the schema is built or upgraded: the words it gives, a stop
// asked for during an upgrade, another session's use of a table, and the statistics an upgrade
// leaves.
#include "common/db.h"
#include "common/schema.h"
#include "support/db_fixture.h"
#include "support/wait.h"
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

namespace {
// A start with a window: the words it was given, and a pause that lets the time pass.
struct RecordedStart {
    QStringList words;
    std::function<bool()> goOn = [] { return true; };
    SchemaStart start() {
        SchemaStart s;
        s.waiting = [this](const QString& w) { words << w; };
        s.pause = [this](int ms) {
            QThread::msleep(ulong(std::min(ms, 5)));
            return goOn();
        };
        return s;
    }
};

bool IsUpgradeStep(const QString& words) { return words.startsWith(QStringLiteral("正在升级数据库（第 ")); }
}  // namespace

class SchemaStartTest : public DbTest {
protected:
    // An empty database beside the test's: a new file, or the test's PostgreSQL database emptied.
    std::unique_ptr<Db> emptyDatabase() {
        if (isPostgres()) {
            db().exec("DROP SCHEMA public CASCADE");
            db().exec("CREATE SCHEMA public");
            return openSecond();
        }
        ConnectionSpec spec;
        spec.database = tempPath("empty.db");
        return Db::Open(spec);
    }
    // The database as the version before made it: one version older.
    void makeOlder() { db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1}); }
};

// The first build of an empty database says nothing of an upgrade: the start that builds it
// says nothing, and one that waits for another workstation's build says the build's words.
TEST_F(SchemaStartTest, AFirstBuildSaysTheBuildsWordsNotTheUpgradesSteps) {
    std::unique_ptr<Db> empty = emptyDatabase();
    {
        // Another workstation builds it: PostgreSQL's build lock, SQLite's write transaction.
        std::unique_ptr<Db> other = Db::Open(empty->spec(), QStringLiteral("tv_other_build"));
        std::optional<Transaction> write;
        if (other->dialect().isPostgres()) other->exec("SELECT pg_advisory_lock(?)", {kSchemaBuildLockKey});
        else write.emplace(*other);
        RecordedStart waiting;
        waiting.goOn = [&] {
            if (write) write->rollback();
            else if (other) other->exec("SELECT pg_advisory_unlock(?)", {kSchemaBuildLockKey});
            write.reset();
            other.reset();
            return true;
        };
        EXPECT_TRUE(EnsureSchema(*empty, waiting.start()));
        EXPECT_EQ(waiting.words, QStringList{kSchemaBuildWaitText});
    }
    EXPECT_EQ(SchemaVersion(*empty), kSchemaVersion);
    // A second empty database built by this start alone.
    if (!isPostgres()) {
        ConnectionSpec spec;
        spec.database = tempPath("second.db");
        std::unique_ptr<Db> second = Db::Open(spec);
        RecordedStart alone;
        EXPECT_TRUE(EnsureSchema(*second, alone.start()));
        EXPECT_TRUE(alone.words.isEmpty()) << alone.words.join('|').toStdString();
    }
}

// 退出 pressed as the upgrade's first step shows: the upgrade runs to its end, the start says so
// and shows no further steps, and it ends once the upgrade is done.
TEST_F(SchemaStartTest, AStopAskedForDuringAnUpgradeEndsTheStartAfterIt) {
    makeOlder();
    RecordedStart clerk;
    bool quit = false;
    clerk.goOn = [&] {
        quit = quit || (!clerk.words.isEmpty() && IsUpgradeStep(clerk.words.first()));
        return !quit;
    };
    EXPECT_THROW(EnsureSchema(db(), clerk.start()), SchemaWaitStopped);
    ASSERT_GE(clerk.words.size(), 2) << clerk.words.join('|').toStdString();
    // The steps shown before the stop was seen (as many as the upgrade had made by then), then
    // the words of its end, and nothing after them.
    EXPECT_EQ(clerk.words.last(), kSchemaUpgradeFinishText) << clerk.words.join('|').toStdString();
    for (qsizetype i = 0; i + 1 < clerk.words.size(); ++i) EXPECT_TRUE(IsUpgradeStep(clerk.words[i])) << clerk.words[i].toStdString();
    EXPECT_EQ(SchemaVersion(*openSecond()), kSchemaVersion);  // the upgrade was not cut short
}

// A database of the version before the valid charge month (on PostgreSQL with the receivables'
// texts in the server's collation, as such a version made them): the upgrade says fourteen
// steps, the first bringing the stored values to form, the second filling the month (with the
// texts' collation, in one rewrite of WYZJ), and
// leaves the planner statistics of the filled column and of the two months together, taken
// after the fill.
TEST_F(SchemaStartTest, AnUpgradeFromBeforeTheValidMonthTakesItsStatisticsAfterTheFill) {
    MakeReceivablesOlderThanTheValidMonth(db());  // its statistics of the two months go with the column
    if (isPostgres()) {
        db().exec("ALTER TABLE WYZJ ALTER COLUMN ZJ_CNY TYPE TEXT COLLATE \"default\", ALTER COLUMN ZJ_LX TYPE TEXT COLLATE \"default\"");
    }
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE) SELECT n % 50, '01', CASE WHEN n % 10 = 0 THEN ' 202402' ELSE '2024' || "
              "CASE WHEN n % 3 = 0 THEN '01' ELSE '03' END END, 1 FROM (WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
              "FROM s WHERE n < 600) SELECT n FROM s) t");
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 3});
    RecordedStart start;
    EnsureSchema(db(), start.start());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    QStringList steps;
    for (int step = 1; step <= int(SchemaAreas().size()) + 2; ++step) steps << SchemaUpgradeStepText(step, int(SchemaAreas().size()) + 2);
    EXPECT_EQ(start.words, steps);
    EXPECT_EQ(count("WYZJ WHERE 有效收费年月 = '202402'"), 60);
    EXPECT_EQ(count("WYZJ WHERE 有效收费年月 = '202401'"), 180);
    EXPECT_EQ(count("WYZJ WHERE 有效收费年月 IS NULL"), 0);
    // The index built over the filled rows finds them.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = 10 AND ZJ_LX = '01' AND 有效收费年月 = '202402'"), 12);
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE) VALUES (99, '202405 ', 1)");
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = 99 AND 有效收费年月 = '202405'"), 1);
    if (!isPostgres()) return;
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pg_attribute WHERE attrelid = 'wyzj'::regclass AND attnum > 0 AND NOT attisdropped "
                          "AND attcollation <> 0 AND attcollation <> 'pg_catalog.\"C\"'::regcollation")
                  .toInt(),
              0);
    const QVariant nulls = db().scalar("SELECT null_frac FROM pg_stats WHERE tablename = 'wyzj' AND attname = '有效收费年月'");
    ASSERT_FALSE(nulls.isNull()) << "no statistics of the valid month";
    EXPECT_LT(nulls.toDouble(), 0.5);
    EXPECT_TRUE(db().scalar("SELECT most_common_vals IS NOT NULL FROM pg_stats_ext WHERE statistics_name = 'st_wyzj_charge_month'").toBool())
        << "the statistics of the two months together are empty";
    EXPECT_GE(db().scalar("SELECT reltuples FROM pg_class WHERE oid = 'wyzj'::regclass").toDouble(), 600);
}

// PostgreSQL: another workstation's open read of the receivables holds the upgrade back; the
// start says what it waits for, and upgrades once the read has ended.
TEST_F(SchemaStartTest, AnUpgradeSaysWhichTablesUseItWaitsFor) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite's build takes the file's write lock, which a read does not hold back";
    makeOlder();
    std::atomic<bool> reading{false}, endRead{false};
    const ConnectionSpec spec = db().spec();
    std::thread other([&] {
        std::unique_ptr<Db> workstation = Db::Open(spec, QStringLiteral("tv_other_read"));
        Transaction read(*workstation);
        workstation->exec("SELECT COUNT(*) FROM WYZJ");
        reading = true;
        const QDeadlineTimer bound(kEventWaitMs);
        while (!endRead && !bound.hasExpired()) QThread::msleep(5);
    });  // the read ends with the transaction
    struct Join {
        std::atomic<bool>& endRead;
        std::thread& t;
        ~Join() {
            endRead = true;
            if (t.joinable()) t.join();
        }
    } join{endRead, other};
    ASSERT_TRUE(WaitFor([&] { return reading.load(); }));
    RecordedStart start;
    start.goOn = [&] {
        if (!start.words.isEmpty() && start.words.first().startsWith(QStringLiteral("正在等待"))) endRead = true;
        return true;
    };
    EXPECT_TRUE(EnsureSchema(db(), start.start()));
    ASSERT_FALSE(start.words.isEmpty());
    EXPECT_EQ(start.words.first(), SchemaUpgradeTableWaitText("WYZJ", "127.0.0.1")) << start.words.first().toStdString();
    ASSERT_GE(start.words.size(), 2);
    EXPECT_TRUE(IsUpgradeStep(start.words[1])) << start.words[1].toStdString();
    EXPECT_EQ(SchemaVersion(*openSecond()), kSchemaVersion);
}
