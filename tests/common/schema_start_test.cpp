// What a start says and does while the schema is built or upgraded: the words it gives, a stop
// asked for during an upgrade, another session's use of a table, and the statistics an upgrade
// leaves.
#include "common/connection.h"
#include "common/db.h"
#include "common/schema.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/wait.h"
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QSqlRecord>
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
    // (The record of the months the bringing to form brought is written after them.)
    EXPECT_EQ(start.words.filter(QStringLiteral("正在升级数据库")), steps);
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

namespace {
// What the schema made: its indexes and triggers, and on PostgreSQL its texts' collations, its
// constraints and its statistics objects, a line each, in order.
QStringList SchemaObjects(Db& db) {
    const QStringList reads =
        db.dialect().isPostgres()
            ? QStringList{"SELECT tablename || ' ' || indexname || ' ' || indexdef FROM pg_indexes WHERE schemaname = current_schema()",
                          "SELECT c.relname || ' ' || pg_get_triggerdef(t.oid) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                          "WHERE c.relnamespace = to_regnamespace(current_schema()) AND NOT t.tgisinternal",
                          "SELECT c.relname || '.' || a.attname || ' ' || co.collname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                          "JOIN pg_collation co ON co.oid = a.attcollation WHERE c.relnamespace = to_regnamespace(current_schema()) "
                          "AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped",
                          "SELECT conrelid::regclass::text || ' ' || conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                          "WHERE connamespace = to_regnamespace(current_schema())",
                          "SELECT pg_get_statisticsobjdef(oid) FROM pg_statistic_ext WHERE stxnamespace = to_regnamespace(current_schema())"}
            : QStringList{"SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master WHERE type IN ('index', 'trigger')"};
    QStringList out;
    for (const QString& read : reads)
        for (QSqlQuery q = db.exec(read); q.next();) out << q.value(0).toString();
    out.sort();
    return out;
}

// PostgreSQL: a table's texts back in the server's collation, as an older version made them;
// its triggers stand aside meanwhile.
void TextsInTheServersCollation(Db& db, const QString& table, const QStringList& columns) {
    QStringList names, triggers;
    for (QSqlQuery q = db.exec("SELECT quote_ident(tgname), pg_get_triggerdef(oid) FROM pg_trigger WHERE tgrelid = to_regclass(?) "
                               "AND NOT tgisinternal", {table});
         q.next();) {
        names << q.value(0).toString();
        triggers << q.value(1).toString();
    }
    for (const QString& t : names) db.exec(QString("DROP TRIGGER %1 ON %2").arg(t, table));
    QStringList clauses;
    for (const QString& c : columns) clauses << QString("ALTER COLUMN %1 TYPE TEXT COLLATE \"default\"").arg(c);
    db.exec(QString("ALTER TABLE %1 %2").arg(table, clauses.join(", ")));
    for (const QString& t : triggers) db.exec(t);
}
}  // namespace

// A database of the version before the valid charge month, with the indexes older versions made
// and (on PostgreSQL) texts in the server's collation, upgraded: it holds the indexes, triggers,
// collations, constraints and statistics objects of a database the program makes new, and the
// planner statistics of every column of the receivables.
TEST_F(SchemaStartTest, AnUpgradedDatabaseHoldsWhatANewOneHolds) {
    const QStringList made = SchemaObjects(db());
    MakeReceivablesOlderThanTheValidMonth(db());
    const QString generated = "WHERE GYD IS NOT NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL";
    db().exec("CREATE UNIQUE INDEX ux_wyzj_generated ON WYZJ (ZH_ID, ZJ_LX, ZJ_CNY) " + generated);
    db().exec("DROP INDEX ix_report_wyzj_without_receipt_value");
    db().exec("CREATE INDEX ix_report_wyzj_without_receipt ON WYZJ (ZJ_SKRQ) "
              "WHERE ZJ_SKRQ IS NOT NULL AND COALESCE(票据入库单编号, '') = '' AND COALESCE(发票号码, '') = ''");
    db().exec("DROP INDEX ix_collection_wyzj_kjqd_set");
    db().exec("CREATE INDEX ix_collection_wyzj_kjqd ON WYZJ (扣缴清单ID)");
    if (isPostgres()) {
        TextsInTheServersCollation(db(), "WYZJ", {"ZJ_CNY", "ZJ_LX", "ZJ_SKRQ", "ZJ_BZ", "GYD", "票据入库单编号", "发票号码"});
        TextsInTheServersCollation(db(), "票据", {"入库单编号", "票据编号", "收款日期"});
    }
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, GYD, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT n % 50, '01', '2024' || "
              "CASE WHEN n % 3 = 0 THEN '01' ELSE '03 ' END, 1, CASE WHEN n <= 50 THEN '01' END, CASE WHEN n % 2 = 0 THEN '2024-03-01' END, "
              "'B1', CAST(n AS TEXT) FROM (WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 300) SELECT n FROM s) t");
    ASSERT_NE(SchemaObjects(db()), made);
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 3});
    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    const QStringList upgraded = SchemaObjects(db());
    for (const QString& line : made)
        EXPECT_TRUE(upgraded.contains(line)) << "missing after the upgrade: " << line.toStdString();
    for (const QString& line : upgraded)
        EXPECT_TRUE(made.contains(line)) << "not in a new database: " << line.toStdString();
    EXPECT_EQ(count("WYZJ WHERE 有效收费年月 = '202401'"), 100);
    if (!isPostgres()) return;
    EXPECT_EQ(db().scalar("SELECT string_agg(attname, ', ') FROM pg_attribute a WHERE attrelid = 'wyzj'::regclass AND attnum > 0 "
                          "AND NOT attisdropped AND NOT EXISTS (SELECT 1 FROM pg_stats s WHERE s.tablename = 'wyzj' AND s.attname = a.attname)")
                  .toString(),
              "");
}

namespace {
// Every row of a table, each with all its columns as one text, in the order of its key.
QStringList StoredRows(Db& db, const QString& table, const QString& key) {
    QStringList out;
    for (QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, key)); q.next();) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << (q.value(i).isNull() ? QStringLiteral("Null") : q.value(i).toString());
        out << cells.join(u'|');
    }
    return out;
}
}  // namespace

// A database as version 24 left it (this layout with that version, as the upgrade tests make an
// older one: a later version that changes the layout undoes its change here, as the tests of 18,
// 20 and 21 do), with rows in the states the rules read, collected under a rate changed since
// and one recorded without a rate: its start brings it to today's version holding every row as
// it was and the objects a new database holds, and names nothing.
TEST_F(SchemaStartTest, ADatabaseOfVersion24OpensToTheSameRows) {
    const QStringList made = SchemaObjects(db());
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率) VALUES ('01', '01', 6)");
    const qint64 household = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = MakeBuilding(db())})});
    const qint64 receipt = MakeReceipt(db(), {.book = "SJ01", .number = "00000001", .state = ReceiptSpec::Issued, .office = "01",
                                              .amount = Money::Yuan(106), .household = household});
    MakeReceiptLine(db(), {.receipt = receipt, .amount = Money::Yuan(106), .tax = Money::Yuan(6), .rate = 6, .itemCode = "01"});
    ReceivableSpec onReceipt{.household = household, .month = "202401", .amount = Money::Yuan(106), .state = ReceivableSpec::Collected};
    onReceipt.book = "SJ01";
    onReceipt.receiptNo = "00000001";
    onReceipt.office = "01";
    onReceipt.income = Money::Yuan(100);
    MakeReceivable(db(), onReceipt);
    ReceivableSpec cash{.household = household, .month = "202402", .amount = Money::Yuan(53), .state = ReceivableSpec::Collected};
    cash.office = "01";
    cash.income = Money::Yuan(50);
    MakeReceivable(db(), cash);
    ReceivableSpec untaxed{.household = household, .item = "02", .month = "202402", .amount = Money::Yuan(30),
                           .state = ReceivableSpec::Collected};
    untaxed.income = Money::Yuan(30);
    const qint64 unrated = MakeReceivable(db(), untaxed);
    db().exec("INSERT INTO tv_income_unrated (ZJ_ID, 管理处, ZJ_LX, ZJ_SKRQ, ZJ_JE, 升级时间) VALUES (?, '01', '02', '2024-02-10', 30, "
              "'2025-01-01 08:00:00')", {unrated});
    // Collected by another program, recording no income: the fill of version 22 is not run again.
    MakeReceivable(db(), {.household = household, .month = "202405", .amount = Money::Parse(QStringLiteral("10.60")), .state = ReceivableSpec::Collected,
                          .office = "01"});
    MakeReceivable(db(), {.household = household, .month = "202403", .amount = Money::Yuan(106)});
    MakeReceivable(db(), {.household = household, .month = "202404", .amount = Money::Yuan(106), .state = ReceivableSpec::Settled});
    const QList<std::pair<QString, QString>> tables = {{"WYZJ", "ZJ_ID"}, {"票据", "ID"}, {"票据开票数据", "ID"}, {"tv_income_unrated", "ZJ_ID"}};
    QList<QStringList> before;
    for (const auto& [table, key] : tables) before << StoredRows(db(), table, key);
    db().exec("UPDATE 税控盘收费项目设置 SET 税率 = 13");
    db().exec("UPDATE schema_version SET version = 24");

    ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    for (qsizetype i = 0; i < tables.size(); ++i) EXPECT_EQ(StoredRows(db(), tables[i].first, tables[i].second), before[i]) << tables[i].first.toStdString();
    EXPECT_EQ(SchemaObjects(db()), made);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(u'\n').toStdString();
}

// PostgreSQL: another workstation's open read of the receivables holds the upgrade back; the
// start says what it waits for, naming where the workstation comes from (a session of the
// server's own socket, which has no address, is not named; nor is a session of another database
// whose table bears the same oid), and upgrades once the read has ended.
TEST_F(SchemaStartTest, AnUpgradeSaysWhichTablesUseItWaitsFor) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite's build takes the file's write lock, which a read does not hold back";
    makeOlder();
    ConnectionSpec socket = db().spec();
    socket.host = db().scalar("SHOW unix_socket_directories").toString().section(u',', 0, 0).trimmed();
    ASSERT_FALSE(socket.host.isEmpty()) << "the test server must take connections on a socket of its own as well";
    std::unique_ptr<Db> local = Db::Open(socket, QStringLiteral("tv_local_read"));
    std::optional<Transaction> localRead(std::in_place, *local);
    local->exec("SELECT COUNT(*) FROM WYZJ");
    ASSERT_TRUE(local->scalar("SELECT client_addr IS NULL FROM pg_stat_activity WHERE pid = pg_backend_pid()").toBool());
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
    // A session of another database made from the same template holds its own WYZJ, of the same
    // oid: none of this database's, it is not named.
    std::unique_ptr<Db> sibling = openSiblingDatabase();
    ASSERT_EQ(sibling->scalar("SELECT 'wyzj'::regclass::oid::bigint").toLongLong(), db().scalar("SELECT 'wyzj'::regclass::oid::bigint").toLongLong());
    sibling->exec("SET application_name = 'Tenvara elsewhere'");
    std::optional<Transaction> siblingRead(std::in_place, *sibling);
    sibling->exec("SELECT COUNT(*) FROM WYZJ");
    RecordedStart start;
    start.goOn = [&] {
        if (!start.words.isEmpty() && start.words.first().startsWith(QStringLiteral("正在等待"))) {
            endRead = true;
            localRead.reset();
        }
        return true;
    };
    EXPECT_TRUE(EnsureSchema(db(), start.start()));
    ASSERT_FALSE(start.words.isEmpty());
    // The workstation on the server's socket is named by its machine alone, the other by address too.
    const QString machine = SessionHolderText({}, ConnectionApplicationName());
    const QString holders = machine.isEmpty() ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.1 %1、%1").arg(machine);
    EXPECT_EQ(start.words.first(), SchemaUpgradeTableWaitText("WYZJ", holders)) << start.words.first().toStdString();
    ASSERT_GE(start.words.size(), 2);
    EXPECT_TRUE(IsUpgradeStep(start.words[1])) << start.words[1].toStdString();
    EXPECT_EQ(SchemaVersion(*openSecond()), kSchemaVersion);
}
