#include "common/connection.h"
#include "common/db.h"
#include "common/money.h"
#include "common/rights.h"
#include "common/schema.h"
#include "common/session.h"
#include "ledger/states.h"
#include "support/db_fixture.h"
#include "lost_commit.h"
#include <QApplication>
#include <QFile>
#include <QSqlDriver>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

class DbLayer : public DbTest {
protected:
    // A table of documents numbered 00000001, 00000002, …: number 1 is written, and
    // number 2 by another workstation without its serial, so MAX still says 1.
    SerialSpec numbering() {
        db().exec("CREATE TABLE 测试单据 (流水号 INTEGER, 编号 TEXT UNIQUE)");
        db().exec("INSERT INTO 测试单据 VALUES (1, '00000001')");
        openSecond()->exec("INSERT INTO 测试单据 (编号) VALUES ('00000002')");
        SerialSpec spec;
        spec.maxSql = "SELECT MAX(流水号) FROM 测试单据";
        spec.format = [](qint64 n) { return QString::number(n).rightJustified(8, u'0'); };
        spec.taken = [](Db& d, const QString& n) { return d.exists("SELECT 1 FROM 测试单据 WHERE 编号 = ?", {n}); };
        return spec;
    }
};

TEST_F(DbLayer, SchemaIsCreatedOnceWithItsVersion) {
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_TRUE(db().tableExists("WYZJ"));
    EXPECT_TRUE(db().tableExists("员工档案"));
    EXPECT_FALSE(db().tableExists("没有这张表"));
    EnsureSchema(db());  // a second run changes nothing
    EXPECT_EQ(count("schema_version"), 1);
}

TEST_F(DbLayer, AnOlderDatabaseGetsWhatTheNewerSchemaAdds) {
    // An older database: the guard of generated months took the household alone.
    db().exec("DROP INDEX ux_wyzj_generated_payer");
    db().exec("CREATE UNIQUE INDEX ux_wyzj_generated ON WYZJ (ZH_ID, ZJ_LX, ZJ_CNY) "
              "WHERE GYD IS NOT NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL");
    db().exec("UPDATE schema_version SET version = 1");
    EnsureSchema(db());
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    // The guard against generating a month twice holds per payer: the household's own row
    // and each sub-tenant's row of the month.
    const QString row = "INSERT INTO WYZJ (ZH_ID, ZL_ID, ZJ_LX, ZJ_CNY, ZJ_JE, GYD) VALUES (1, ?, '01', '202401', 1, '01')";
    db().exec(row, {QVariant(QMetaType::fromType<qint64>())});
    EXPECT_THROW(db().exec(row, {QVariant(QMetaType::fromType<qint64>())}), DbError);
    db().exec(row, {7});
    db().exec(row, {8});
    EXPECT_THROW(db().exec(row, {8}), DbError);
    EXPECT_EQ(count("WYZJ"), 3);
}

// A database of the version before the valid charge month: its receivables get theirs with
// the upgrade, and rows written afterwards by a program that knows nothing of it get it too.
TEST_F(DbLayer, AnOlderDatabaseGetsTheValidChargeMonthOfEveryReceivable) {
    MakeReceivablesOlderThanTheValidMonth(db());
    const std::pair<const char*, const char*> months[] = {
        {"202401", "202401"}, {" 202402 ", "202402"}, {"", nullptr}, {"2024031", nullptr}, {"202413", nullptr}};
    // Each month on a receivable of its own household (the upgrade brings " 202402 " to form).
    qint64 household = 10;
    for (const auto& [month, valid] : months)
        db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE) VALUES (?, ?, 1)", {++household, QString::fromUtf8(month)});
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_JE) VALUES (2, 1)");
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    const auto validOf = [&](const QString& where, const QVariantList& params) {
        const QVariant v = db().scalar("SELECT 有效收费年月 FROM WYZJ WHERE " + where, params);
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    };
    household = 10;
    for (const auto& [month, valid] : months)
        EXPECT_EQ(validOf("ZH_ID = ?", {++household}), valid ? QString::fromUtf8(valid) : QStringLiteral("NULL")) << month;
    EXPECT_EQ(validOf("ZH_ID = 2", {}), "NULL");
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE) VALUES (3, '202405 ', 1)");
    EXPECT_EQ(validOf("ZH_ID = 3", {}), "202405");
}

// The program's rule of a charge month and the database's triggers say the same of each text:
// spaces around a month are left out, any other blank makes it none.
TEST_F(DbLayer, TheChargeMonthRuleAndTheTriggersAgree) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    const char16_t* texts[] = {u"202405",    u" 202405 ", u"  202405", u"202405   ", u"\t202405", u"202405\n",
                               u"202405\r", u"\u3000202405", u"202405\u3000", u"\u00a0202405", u"202405\u00a0",
                               u"\u2003202405", u" \t202405", u"", u"   ", u"202413", u"2024 05", u"２０２４０５"};
    for (const char16_t* text : texts) {
        const QString t = QString::fromUtf16(text);
        const qint64 id = db().insertReturningId("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE) VALUES (1, ?, 1) RETURNING ZJ_ID", {t});
        const QVariant inserted = db().scalar("SELECT 有效收费年月 FROM WYZJ WHERE ZJ_ID = ?", {id});
        db().exec("UPDATE WYZJ SET ZJ_CNY = '202001' WHERE ZJ_ID = ?", {id});
        db().exec("UPDATE WYZJ SET ZJ_CNY = ? WHERE ZJ_ID = ?", {t, id});
        const QVariant updated = db().scalar("SELECT 有效收费年月 FROM WYZJ WHERE ZJ_ID = ?", {id});
        const bool valid = ledger::states::HasChargeMonth(t);
        EXPECT_EQ(!inserted.isNull(), valid) << t.toStdString();
        EXPECT_EQ(!updated.isNull(), valid) << t.toStdString();
        if (valid) EXPECT_EQ(inserted.toString(), "202405") << t.toStdString();
    }
}

// Texts compare and sort by bytes on both databases, whatever the PostgreSQL server's locale
// (CI's runs in zh_CN.UTF-8, where a space sorts above the digits and names by pinyin): a month
// stored with spaces stays below "0", and names come in one order. A database whose columns
// took the server's collation, an older one's or one made by hand, gets the bytes' order with
// the upgrade and keeps its triggers.
TEST_F(DbLayer, TextsCompareAndSortByBytesWhateverTheServersLocale) {
    const auto check = [&](const char* when) {
        // Months as another program stored them before the database kept their form.
        DropConformTriggers(db());
        db().exec("DELETE FROM WYZJ");
        for (const char* month : {"202403", " 202403", "202403 ", "20240"})
            db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE, ZJ_BZ) VALUES (1, ?, 1, ?)", {QString::fromUtf8(month), QString::fromUtf8(month)});
        db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE, ZJ_BZ) VALUES (1, '202404', 1, '张'), (1, '202404', 1, '李'), "
                  "(1, '202404', 1, 'a'), (1, '202404', 1, 'B')");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ WHERE ZJ_CNY >= ' ' AND ZJ_CNY < '0'").toInt(), 1) << when;
        EXPECT_EQ(db().scalar("SELECT MIN(ZJ_CNY) FROM WYZJ").toString(), " 202403") << when;
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ WHERE ZJ_CNY BETWEEN '202403' AND '202403z'").toInt(), 2) << when;
        QStringList names;
        QSqlQuery q = db().exec("SELECT ZJ_BZ FROM WYZJ WHERE ZJ_CNY = '202404' ORDER BY ZJ_BZ");
        while (q.next()) names << q.value(0).toString();
        EXPECT_EQ(names, (QStringList{"B", "a", "张", "李"})) << when;
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ WHERE 有效收费年月 = '202403'").toInt(), 3) << when;
    };
    check("as built");
    if (!db().dialect().isPostgres()) return;
    // The columns as an older version made them, in the server's own collation.
    db().exec("DROP TRIGGER wyzj_charge_month ON WYZJ");
    db().exec("ALTER TABLE WYZJ ALTER COLUMN ZJ_CNY TYPE TEXT COLLATE \"default\", ALTER COLUMN ZJ_BZ TYPE TEXT COLLATE \"default\"");
    db().exec("CREATE TRIGGER wyzj_charge_month BEFORE INSERT OR UPDATE OF ZJ_CNY, 有效收费年月 ON WYZJ FOR EACH ROW "
              "WHEN (NEW.有效收费年月 IS DISTINCT FROM tv_charge_month(NEW.ZJ_CNY)) EXECUTE FUNCTION tv_wyzj_charge_month()");
    db().exec("ALTER TABLE 员工档案 ALTER COLUMN 工号 TYPE TEXT COLLATE \"default\"");
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                          "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind = 'r' AND a.attnum > 0 "
                          "AND NOT a.attisdropped AND a.attcollation <> 0 AND a.attcollation <> 'pg_catalog.\"C\"'::regcollation")
                  .toInt(),
              0);
    check("upgraded");
}

// A unit price keeps four places (an amount of a receivable is kept to the fen by the database).
TEST_F(DbLayer, MoneyRoundTripsExactlyAndSums) {
    for (const char* amount : {"0.01", "0.02", "1234567.8912", "-3.3333"})
        db().exec("INSERT INTO WYZJ (单价) VALUES (?)", {QVariant::fromValue(Money::Parse(QString::fromUtf8(amount)))});
    QSqlQuery q = db().exec("SELECT 单价 FROM WYZJ ORDER BY ZJ_ID");
    QStringList read;
    while (q.next()) read << Money::FromVariant(q.value(0)).toString(4);
    EXPECT_EQ(read, (QStringList{"0.0100", "0.0200", "1234567.8912", "-3.3333"}));
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(单价) FROM WYZJ")).toString(4), "1234564.5879");
}

TEST_F(DbLayer, FailedBatchLeavesNothingWritten) {
    QList<Statement> batch = {
        {"INSERT INTO 楼表 (管理处, 地址1) VALUES (?, ?)", {"01", "长江路"}},
        {"INSERT INTO 楼表 (管理处, 地址1) VALUES (?, ?)", {"01", "黄河路"}},
        {"INSERT INTO 没有这张表 (a) VALUES (?)", {1}},
    };
    try {
        ExecuteBatch(db(), batch);
        FAIL() << "the batch should fail";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8("第3条语句执行失败"))) << e.text().toStdString();
        EXPECT_TRUE(e.isFailure());  // the database's failure: the error boxes give its number
    }
    EXPECT_EQ(count("楼表"), 0);
    batch.removeLast();
    ExecuteBatch(db(), batch);
    EXPECT_EQ(count("楼表"), 2);
}

TEST_F(DbLayer, BatchStopsWhenAnotherWorkstationChangedTheRow) {
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_JE) VALUES (1, 10)");
    auto other = openSecond();
    other->exec("UPDATE WYZJ SET ZJ_SKRQ = '2026-12-01' WHERE ZH_ID = 1");
    QList<Statement> batch = {
        {"INSERT INTO 楼表 (管理处) VALUES ('01')", {}},
        {"UPDATE WYZJ SET ZJ_SKRQ = ? WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL", {"2026-12-16", 1}, 1},
    };
    try {
        ExecuteBatch(db(), batch);
        ADD_FAILURE() << "a row changed elsewhere was written";
    } catch (const ConcurrencyError& e) {
        EXPECT_FALSE(e.isFailure());  // a refusal in the program's words
    }
    EXPECT_EQ(count("楼表"), 0);
}

TEST_F(DbLayer, NestedTransactionRollsBackOnlyItsOwnPart) {
    Transaction outer(db());
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('01')");
    {
        Transaction inner(db());
        db().exec("INSERT INTO 楼表 (管理处) VALUES ('02')");
    }
    outer.commit();
    EXPECT_EQ(count("楼表"), 1);
}

TEST_F(DbLayer, NumberingTakesTheNextNumberWhenOneIsTaken) {
    SerialSpec spec = numbering();
    int attempts = 0;
    // The other workstation commits 00000002 between the choice of the number and the insert.
    const auto taken = spec.taken;
    bool committed = false;
    spec.taken = [&](Db& d, const QString& n) { return committed && taken(d, n); };
    SerialNumber sn = InsertWithSerial(db(), spec, [&](const SerialNumber& s) {
        ++attempts;
        committed = true;
        db().exec("INSERT INTO 测试单据 VALUES (?, ?)", {s.serial, s.number});
    });
    EXPECT_EQ(sn.number, "00000003");
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(count("测试单据"), 3);
    spec.taken = taken;
    EXPECT_EQ(NextSerialNumber(db(), spec).number, "00000004");
}

// Keys stored with the rows (loaded from elsewhere) are no clash of the number: the number
// is not skipped, the key's sequence moves past them. Any other clash is the caller's at once.
TEST_F(DbLayer, NumberingRetriesOnlyWhenTheNumberItselfIsTaken) {
    db().exec(db().dialect().fill("CREATE TABLE 测试凭证 (ID {IDENTITY}, 流水号 INTEGER, 编号 TEXT UNIQUE, 备注 TEXT UNIQUE)"));
    for (int i = 1; i <= 25; ++i)
        db().exec("INSERT INTO 测试凭证 (ID, 流水号, 编号) VALUES (?, ?, ?)", {i, i, QStringLiteral("P%1").arg(i)});
    SerialSpec spec;
    spec.maxSql = "SELECT MAX(流水号) FROM 测试凭证";
    spec.format = [](qint64 n) { return QStringLiteral("P%1").arg(n); };
    spec.taken = [](Db& d, const QString& n) { return d.exists("SELECT 1 FROM 测试凭证 WHERE 编号 = ?", {n}); };
    int attempts = 0;
    auto save = [&](const QString& remark) {
        return InsertWithSerial(db(), spec, [&](const SerialNumber& s) {
            ++attempts;
            db().exec("INSERT INTO 测试凭证 (流水号, 编号, 备注) VALUES (?, ?, ?)", {s.serial, s.number, remark});
        });
    };
    EXPECT_EQ(save("甲").number, "P26");
    EXPECT_LE(attempts, 2);
    EXPECT_GT(db().scalar("SELECT ID FROM 测试凭证 WHERE 编号 = 'P26'").toLongLong(), 25);
    attempts = 0;
    EXPECT_EQ(save("乙").number, "P27");
    EXPECT_EQ(attempts, 1);  // the sequence stays ahead
    attempts = 0;
    try {
        save("甲");
        ADD_FAILURE() << "a second row with the same remark was written";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_NE(e.text(), "无法取得新的单据编号，请重试。");
    }
    EXPECT_LE(attempts, 2);
    EXPECT_EQ(count("测试凭证"), 27);
    // The sequences move past keys stored since, whatever wrote them.
    db().exec("INSERT INTO 测试凭证 (ID, 流水号, 编号) VALUES (100, 100, 'P100')");
    AdvanceIdentitySequences(db());
    EXPECT_GT(db().insertReturningId("INSERT INTO 测试凭证 (流水号, 编号) VALUES (101, 'P101') RETURNING ID"), 100);
}

namespace {
// The messages Qt's drivers print while it lives.
struct DriverMessages {
    static QStringList& seen() {
        static QStringList s;
        return s;
    }
    QtMessageHandler previous;
    DriverMessages() {
        seen().clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { seen() << m; });
    }
    ~DriverMessages() { qInstallMessageHandler(previous); }
};
}

// A cashier's save takes receipt numbers inside its own transaction.
TEST_F(DbLayer, UniqueViolationsInsideASaveAreWordedAndFreeTheirStatementsQuietly) {
    const SerialSpec spec = numbering();
    auto insert = [this](const QVariant& serial, const QString& number) {
        db().exec("INSERT INTO 测试单据 VALUES (?, ?)", {serial, number});
    };
    DriverMessages messages;
    {
        Transaction save(db());
        EXPECT_EQ(InsertWithSerial(db(), spec, [&](const SerialNumber& s) { insert(s.serial, s.number); }).number,
                  "00000003");
        try {
            WordUniqueViolation("单据00000001已经存在", [&] {
                Transaction t(db());
                insert(9, "00000001");
                t.commit();
            });
            ADD_FAILURE() << "a number in use was written again";
        } catch (const DuplicateRowError& e) {
            EXPECT_EQ(e.text(), "单据00000001已经存在");
        }
        try {
            WordUniqueViolation("单据已经存在", [&] {
                Transaction t(db());
                db().exec("INSERT INTO 没有这张表 VALUES (1)");
            });
            ADD_FAILURE() << "a missing table was written";
        } catch (const DbError& e) {
            EXPECT_EQ(dynamic_cast<const DuplicateRowError*>(&e), nullptr);  // other errors as they were
            EXPECT_NE(e.text(), "单据已经存在");
        }
        save.commit();
    }
    EXPECT_EQ(count("测试单据"), 3);
    EXPECT_EQ(DriverMessages::seen().filter("free statement"), QStringList());
}

TEST_F(DbLayer, BlobsArriveWhole) {
    db().exec("INSERT INTO 设置管理处资料 (文件名) VALUES ('a')");
    qint64 id = db().scalar("SELECT MAX(ID) FROM 设置管理处资料").toLongLong();
    BlobRef ref{"设置管理处资料", "内容", "ID", id};
    QByteArray bytes;
    EXPECT_FALSE(ReadBlob(db(), ref, bytes));  // Null: no message
    EXPECT_FALSE(DownloadBlobToFile(db(), ref, tempPath("none.bin")));
    EXPECT_FALSE(QFile::exists(tempPath("none.bin")));

    QByteArray data;
    for (int i = 0; i < 5000; ++i) data += char(i % 251);
    QFile f(tempPath("in.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    EXPECT_TRUE(WriteBlobFromFile(db(), ref, tempPath("in.bin")));
    EXPECT_TRUE(ReadBlob(db(), ref, bytes));
    EXPECT_EQ(bytes, data);

    QFile old(tempPath("out.bin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(9000, 'x'));
    old.close();
    EXPECT_TRUE(DownloadBlobToFile(db(), ref, tempPath("out.bin")));
    QFile out(tempPath("out.bin"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), data);  // the whole file replaced, no old tail
    EXPECT_TRUE(ui.messages.isEmpty());

    EXPECT_FALSE(WriteBlobFromFile(db(), ref, tempPath("missing.bin")));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("写图像数据出错!"));
}

TEST_F(DbLayer, ShortBlobIsNoFile) {
    db().exec("INSERT INTO 设置管理处资料 (文件名, 内容) VALUES ('a', ?)", {QByteArray("1234567")});
    db().exec("INSERT INTO 设置管理处资料 (文件名, 内容) VALUES ('b', ?)", {QByteArray("12345678")});
    EXPECT_FALSE(DownloadBlobToFile(db(), {"设置管理处资料", "内容", "文件名", "a"}, tempPath("a.bin")));
    EXPECT_FALSE(QFile::exists(tempPath("a.bin")));
    EXPECT_TRUE(DownloadBlobToFile(db(), {"设置管理处资料", "内容", "文件名", "b"}, tempPath("b.bin")));
    EXPECT_EQ(QFileInfo(tempPath("b.bin")).size(), 8);
}

TEST_F(DbLayer, ClosedPeriodsAndEditLock) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月, 职能部门代号, 封帐日期) VALUES ('01', '202611', 'D01', '2026-11-30')");
    EXPECT_TRUE(OfficeMonthLock(db(), "01", "202611"));
    EXPECT_TRUE(OfficeMonthLock(db(), "01", "202610"));
    EXPECT_FALSE(OfficeMonthLock(db(), "01", "202612"));
    EXPECT_FALSE(OfficeMonthLock(db(), "02", "202601"));
    EXPECT_TRUE(DeptDateLock(db(), "D01", "2026-11-30"));
    EXPECT_FALSE(DeptDateLock(db(), "D01", "2026-12-01"));
    // A closing date stored by another program is read as a date: May 1 closes neither
    // October ("2026-5-1" >= "2026-10-01" as texts) nor anything after it.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D02', '2026-5-1')");
    EXPECT_FALSE(DeptDateLock(db(), "D02", "2026-10-01"));
    EXPECT_TRUE(DeptDateLock(db(), "D02", "2026-05-01"));
    EXPECT_TRUE(DeptDateLock(db(), "D02", "2026/4/30"));

    EXPECT_FALSE(IsPropertyEditLocked(db(), "01"));
    db().exec("INSERT INTO 房产信息编辑设定 (管理处, 锁定, 日期) VALUES ('01', 1, '2026-01-01 08:00:00')");
    EXPECT_TRUE(IsPropertyEditLocked(db(), "01"));
    db().exec("INSERT INTO 房产信息编辑设定 (管理处, 锁定, 日期) VALUES ('01', NULL, '2026-02-01 08:00:00')");
    EXPECT_FALSE(IsPropertyEditLocked(db(), "01"));  // the latest row counts; Null is unlocked
}

TEST(ConnectionString, ReadsTheOleDbForm) {
    ConnectionSpec s = ParseConnectionString(BuildConnectionString("db.example:5433", "sa", "p;w", "tv"));
    EXPECT_EQ(s.backend, ConnectionSpec::Backend::Postgres);
    EXPECT_EQ(s.host, "db.example");
    EXPECT_EQ(s.port, 5433);
    EXPECT_EQ(s.user, "sa");
    EXPECT_EQ(s.database, "tv");
    ConnectionSpec lite = ParseConnectionString(BuildConnectionString("", "", "", "demo.db"));
    EXPECT_EQ(lite.backend, ConnectionSpec::Backend::Sqlite);
    EXPECT_EQ(lite.database, "demo.db");
}

TEST_F(DbLayer, WorkTableIsPrivateToItsConnectionAndDropped) {
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('01')");
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('02')");
    auto other = openSecond();
    {
        WorkTable t(db(), "ZJTJ_", "SELECT 管理处 FROM 楼表 WHERE 管理处 <> ?", {"02"});
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + t.name()).toInt(), 1);
        WorkTable same(*other, "ZJTJ_", "SELECT 管理处 FROM 楼表");  // same name on another workstation
        EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM " + same.name()).toInt(), 2);
        EXPECT_TRUE(db().tableExists(t.name()));
    }
    EXPECT_FALSE(db().tableExists("ZJTJ_"));
}

TEST_F(DbLayer, WorkTableValuesCannotChangeTheStatement) {
    db().exec("INSERT INTO 楼表 (管理处, 地址1) VALUES ('01', 'x')");
    QString evil = "01'); DROP TABLE 楼表; --";
    WorkTable t(db(), "ZJTJ_", "SELECT 管理处 FROM 楼表 WHERE 管理处 = ? OR 地址1 = ?", {evil, "x"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + t.name()).toInt(), 1);
    EXPECT_TRUE(db().tableExists("楼表"));
}

// A statement run on the connection while a streamed read goes (PostgreSQL then loses the
// rest of its rows) never leaves the read looking whole: it gives every row or says it failed.
TEST_F(DbLayer, AStreamedReadIsWholeOrFailsInWords) {
    db().exec("CREATE TABLE 测试行 (n INTEGER)");
    db().exec("INSERT INTO 测试行 (n) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 3000) SELECT i FROM s");
    StreamedQuery q = db().execStreamed("SELECT n FROM 测试行 ORDER BY n");
    int rows = 0;
    try {
        while (q.next())
            if (++rows == 10) db().scalar("SELECT COUNT(*) FROM 测试行");
        EXPECT_EQ(rows, 3000);
    } catch (const DbError& e) {
        EXPECT_LT(rows, 3000);
        EXPECT_TRUE(e.text().startsWith("数据库没有送完这次读取的数据")) << e.text().toStdString();
    }
}

// A streamed read writes its values in through the driver's escaping on PostgreSQL: quotes
// and backslashes stay values and find exactly their own rows.
TEST_F(DbLayer, StreamedValuesCannotChangeTheStatement) {
    const QString evil = "01' OR '1'='1", slash = "a\\' OR 1=1; --";
    db().exec("INSERT INTO 楼表 (管理处, 地址1) VALUES ('01', 'x')");
    db().exec("INSERT INTO 楼表 (管理处, 地址1) VALUES (?, ?)", {evil, slash});
    for (const QString& v : {evil, slash}) {
        StreamedQuery q = db().execStreamed("SELECT 管理处, 地址1 FROM 楼表 WHERE 管理处 = ? OR 地址1 = ?", {v, v});
        int rows = 0;
        while (q.next()) {
            ++rows;
            EXPECT_EQ(q.value(0).toString(), evil);
            EXPECT_EQ(q.value(1).toString(), slash);
        }
        EXPECT_EQ(rows, 1);
    }
    EXPECT_TRUE(db().tableExists("楼表"));
}

TEST_F(DbLayer, TextHoldingANulCharacterIsRefusedInWordsOnBothDatabases) {
    const QString bad = QStringLiteral("长江") + QChar(u'\0') + QStringLiteral("路");
    for (const QString& sql : {QStringLiteral("INSERT INTO 楼表 (管理处, 地址1) VALUES (?, ?)"),
                               QStringLiteral("SELECT COUNT(*) FROM 楼表 WHERE 管理处 = ? AND 地址1 = ?")}) {
        try {
            db().exec(sql, {"01", bad});
            ADD_FAILURE() << "a NUL character went through: " << sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), "文字中含有空字符（NUL），不能保存。请删除该字符后重试。");
        }
    }
    // in a batch nothing of it is written, and the connection goes on working
    QList<Statement> batch = {{"INSERT INTO 楼表 (管理处) VALUES (?)", {"01"}},
                              {"INSERT INTO 楼表 (管理处, 地址1) VALUES (?, ?)", {"01", bad}}};
    EXPECT_THROW(ExecuteBatch(db(), batch), DbError);
    EXPECT_EQ(count("楼表"), 0);
    db().exec("INSERT INTO 楼表 (管理处, 地址1) VALUES (?, ?)", {"01", QStringLiteral("长江路")});
    EXPECT_EQ(count("楼表"), 1);
}

// One statement run per row: each row's values arrive as bound (money exact, NULL as NULL),
// the rows changed are summed, and a row the database refuses fails the statement in words.
TEST_F(DbLayer, AStatementRunPerRowWritesEveryRowOrFailsInWords) {
    db().exec("CREATE TABLE 测试行 (k INTEGER UNIQUE, je NUMERIC(19,4), t TEXT)");
    const QList<QVariantList> rows = {{1, QVariant::fromValue(Money::Parse(u"1234567.8912")), "甲"},
                                      {2, QVariant::fromValue(Money::Parse(u"-0.0100")), QVariant()},
                                      {3, QVariant::fromValue(Money::Parse(u"0.0200")), "乙'丙"}};
    auto insert = [&](const QList<QVariantList>& r) {
        db().execEachRow("INSERT INTO 测试行 (k, je, t) VALUES (?, ?, ?)", int(r.size()),
                         [&](int i, QVariantList& v) { v += r[i]; });
    };
    {
        Transaction t(db());
        insert(rows);
        EXPECT_EQ(db().lastAffected(), 3);
        t.commit();
    }
    QSqlQuery q = db().exec("SELECT k, je, t FROM 测试行 ORDER BY k");
    QStringList read;
    while (q.next())
        read << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), Money::FromVariant(q.value(1)).toString(4),
                                               q.value(2).isNull() ? QStringLiteral("NULL") : q.value(2).toString());
    EXPECT_EQ(read, (QStringList{"1 1234567.8912 甲", "2 -0.0100 NULL", "3 0.0200 乙'丙"}));

    // A clash on the second row, or a NUL in a text, undoes the caller's save; the
    // connection goes on working.
    const QString nul = QStringLiteral("a") + QChar(u'\0');
    for (const QList<QVariantList>& bad : {QList<QVariantList>{{4, 1, "x"}, {1, 1, "y"}}, QList<QVariantList>{{5, 1, nul}}}) {
        try {
            Transaction t(db());
            insert(bad);
            t.commit();
            ADD_FAILURE() << "the rows went in";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.text().isEmpty());
            EXPECT_EQ(e.isUniqueViolation(), bad.size() == 2) << e.text().toStdString();
        }
        EXPECT_EQ(count("测试行"), 3);
    }
    db().exec("INSERT INTO 测试行 (k) VALUES (6)");
    EXPECT_EQ(count("测试行"), 4);
}

namespace {
// Ends the connection under the program's feet: PostgreSQL terminates its
// server process from a second connection, SQLite closes the file.
void CutConnection(Db& db, const std::function<std::unique_ptr<Db>()>& second) {
    if (db.dialect().isPostgres()) {
        const qint64 pid = db.scalar("SELECT pg_backend_pid()").toLongLong();
        auto other = second();
        ASSERT_TRUE(other->scalar("SELECT pg_terminate_backend(?, 5000)", {pid}).toBool());
    } else {
        db.raw().close();
    }
}
}

TEST_F(DbLayer, LostConnectionIsReopenedReadsRetriedAndSavesUndoneInWords) {
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('01')");
    auto second = [this] { return openSecond(); };

    // the loss is seen as such (on PostgreSQL: the server ended the session)
    EXPECT_FALSE(db().connectionBroken());
    CutConnection(db(), second);
    {
        QSqlQuery probe(db().raw());
        EXPECT_FALSE(probe.exec(QStringLiteral("SELECT 1")));
    }
    EXPECT_TRUE(db().connectionBroken());
    // a read after the loss: reconnected and retried, the user sees nothing
    EXPECT_EQ(count("楼表"), 1);
    EXPECT_TRUE(ui.messages.isEmpty());

    // a save in progress: it fails in words and nothing of it stays
    {
        Transaction t(db());
        db().exec("INSERT INTO 楼表 (管理处) VALUES ('02')");
        CutConnection(db(), second);
        try {
            db().exec("INSERT INTO 楼表 (管理处) VALUES ('03')");
            t.commit();
            ADD_FAILURE() << "the save went through a lost connection";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), kConnectionLostError);
            EXPECT_EQ(e.text(), "与数据库的连接中断了，本次保存没有完成，已全部撤销。请稍后重试。");
            EXPECT_TRUE(e.isFailure());
        }
    }
    EXPECT_EQ(count("楼表"), 1);

    // a single write after the loss is not sent twice: it fails in words
    CutConnection(db(), second);
    try {
        db().exec("INSERT INTO 楼表 (管理处) VALUES ('04')");
        ADD_FAILURE() << "the write was sent on a lost connection";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), kConnectionLostError);
        EXPECT_EQ(e.text(), "与数据库的连接中断了，已重新连接；本次操作没有完成，请重试。");
    }
    EXPECT_EQ(count("楼表 WHERE 管理处 IN ('02', '03', '04')"), 0);

    // saves work again; ReopenConnection keeps the same Db for the screens
    ExecuteBatch(db(), {{"INSERT INTO 楼表 (管理处) VALUES ('05')", {}}});
    Db* before = gConn.get();
    CutConnection(db(), second);
    ReopenConnection();
    EXPECT_EQ(gConn.get(), before);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(count("楼表"), 2);
}

// The answer to a COMMIT lost with the connection says nothing of what the server did: the
// program asks it once connected again, and tells the clerk what it holds. "已全部撤销" is said
// only of a save the server undid, and "未能确认是否已保存" where the server cannot be asked or still
// holds the transaction open.
TEST_F(DbLayer, ACommitWhoseAnswerIsLostIsSettledByWhatTheServerHolds) {
    auto second = openSecond();
    const auto save = [&](const char* office) {
        Transaction t(db());
        db().exec("INSERT INTO 楼表 (管理处) VALUES (?)", {QString::fromUtf8(office)});
        t.commit();
    };
    const QString undone = "与数据库的连接中断了，本次保存没有完成，已全部撤销。请稍后重试。";
    if (!isPostgres()) {
        // SQLite's file closed under a save undoes it.
        try {
            Transaction t(db());
            db().exec("INSERT INTO 楼表 (管理处) VALUES ('01')");
            db().raw().close();
            t.commit();
            ADD_FAILURE() << "a save went through a closed file";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), undone);
        }
        EXPECT_EQ(count("楼表"), 0);
        save("02");
        EXPECT_EQ(count("楼表"), 1);
        return;
    }
    {
        LostCommitAnswer lost(db(), *second, LostCommitAnswer::Outcome::Stored);
        save("01");  // stored: the save goes on as saved
    }
    EXPECT_EQ(count("楼表 WHERE 管理处 = '01'"), 1);
    {
        LostCommitAnswer lost(db(), *second, LostCommitAnswer::Outcome::Undone, "楼表");
        try {
            save("02");
            ADD_FAILURE() << "an undone save was taken as saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), undone);
            EXPECT_FALSE(dynamic_cast<const CommitUnknownError*>(&e));
        }
    }
    EXPECT_EQ(count("楼表 WHERE 管理处 = '02'"), 0);
    // Not to be learnt: the server cannot be asked, or it still holds the transaction open.
    const struct {
        LostCommitAnswer::Outcome outcome;
        bool noReturn;
    } unknown[] = {{LostCommitAnswer::Outcome::Stored, true},
                   {LostCommitAnswer::Outcome::Undone, true},
                   {LostCommitAnswer::Outcome::Pending, false}};
    for (const auto& [outcome, noReturn] : unknown) {
        SCOPED_TRACE(int(outcome));
        LostCommitAnswer lost(db(), *second, outcome, "楼表", noReturn);
        try {
            save("03");
            ADD_FAILURE() << "a save of unknown outcome was taken as saved";
        } catch (const CommitUnknownError& e) {
            EXPECT_EQ(e.text(), kCommitUnknownText);
            EXPECT_TRUE(e.text().startsWith("未能确认是否已保存")) << e.text().toStdString();
        }
        lost.end();
        EXPECT_EQ(count("楼表 WHERE 管理处 = '03'"), outcome == LostCommitAnswer::Outcome::Stored ? 1 : 0);
        db().exec("DELETE FROM 楼表 WHERE 管理处 = '03'");
    }
    save("04");  // the connection works on
    EXPECT_EQ(count("楼表"), 2);
}

// A read kept prepared from one run to the next: each run sees what was written since (by
// another workstation, or by its own save in progress), and it outlives a failed run, a
// rollback and a lost connection.
TEST_F(DbLayer, AReusedReadStaysFreshAndOutlivesErrorsAndLostConnections) {
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('01')");
    const QString sql = "SELECT 管理处, L_ID FROM 楼表 WHERE 管理处 >= ? ORDER BY 管理处";
    auto offices = [&] {
        QStringList out;
        for (const QVariantList& row : db().readReused(sql, {"0"})) out << row[0].toString();
        return out;
    };
    EXPECT_EQ(offices(), QStringList{"01"});
    auto other = openSecond();
    other->exec("INSERT INTO 楼表 (管理处) VALUES ('02')");
    EXPECT_EQ(offices(), (QStringList{"01", "02"}));
    EXPECT_THROW(db().readReused("SELECT 没有这列 FROM 楼表 WHERE L_ID = ?", {1}), DbError);
    {
        Transaction t(db());
        db().exec("INSERT INTO 楼表 (管理处) VALUES ('03')");
        EXPECT_EQ(offices(), (QStringList{"01", "02", "03"}));
    }
    EXPECT_EQ(offices(), (QStringList{"01", "02"}));
    other->exec("DELETE FROM 楼表 WHERE 管理处 = '01'");  // the other workstation writes in between
    EXPECT_EQ(offices(), QStringList{"02"});
    CutConnection(db(), [this] { return openSecond(); });
    EXPECT_EQ(offices(), QStringList{"02"});
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(DbLayer, AnSqliteFileOfAnotherProgramIsNotGivenOurTables) {
    const QString path = tempPath("other.db");
    {
        ConnectionSpec spec;
        spec.database = path;
        auto other = Db::Open(spec);
        other->exec("CREATE TABLE 客户 (编号 INTEGER)");
    }
    gConnString = QStringLiteral("Initial Catalog=") + path;
    EXPECT_FALSE(OpenConnection());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.lastText().contains("已有其他数据表（客户）")) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains(path)) << ui.lastText().toStdString();
    {
        ConnectionSpec spec;
        spec.database = path;
        auto other = Db::Open(spec);
        EXPECT_FALSE(other->tableExists("schema_version"));
        EXPECT_FALSE(other->tableExists("楼表"));
    }
    // a new, empty file gets the schema as before
    ui.clear();
    gConnString = QStringLiteral("Initial Catalog=") + tempPath("new.db");
    EXPECT_TRUE(OpenConnection());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(SchemaVersion(*gConn), kSchemaVersion);
}

TEST(ProgramEnd, AnOpenConnectionDoesNotCrashTheExit) {
    // The application object goes first, then the program's globals, as when
    // main returns.
    // The child is a fresh run of this program: a forked child would close the
    // PostgreSQL connections it inherited and end the parent's sessions with them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    EXPECT_EXIT(
        {
            gConnString = QStringLiteral("Initial Catalog=") + dir.filePath("exit.db");
            if (!OpenConnection()) std::_Exit(3);
            gConn->exec("SELECT COUNT(*) FROM 楼表");
            qApp->~QApplication();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A statement with values run again is executed again, not prepared anew (on PostgreSQL one
// round trip instead of PREPARE, EXECUTE and DEALLOCATE): work tables made anew, aborted
// transactions and a lost connection do not trip it, and the statements kept are bounded.
TEST_F(DbLayer, StatementsRunAgainArePreparedOnceAndFollowTheirTables) {
    auto preparedLike = [&](const QString& marker) {
        return db().scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?", {"%" + marker + "%"}).toInt();
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(db().scalar("SELECT ? + 1 AS again_marker", {i}).toInt(), i + 1);
    if (isPostgres()) EXPECT_EQ(preparedLike("again_marker"), 1);

    // A work table made anew with other columns, by a statement the layer sees and by one it does not.
    const QString work = db().dialect().tempTable("重做表");
    const QString read = "SELECT * FROM " + work + " WHERE a = ?";
    db().exec("CREATE TEMP TABLE 重做表 AS SELECT 1 AS a");
    EXPECT_EQ(db().exec(read, {1}).record().count(), 1);
    db().exec("DROP TABLE " + work);
    db().exec("CREATE TEMP TABLE 重做表 AS SELECT 1 AS a, 2 AS b");
    {
        Transaction t(db());
        QSqlQuery q = db().exec(read, {1});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.record().count(), 2);
        EXPECT_EQ(q.value(1).toInt(), 2);
        t.commit();
    }
    if (isPostgres()) {
        db().exec("DO $$ BEGIN DROP TABLE pg_temp.重做表; CREATE TEMP TABLE 重做表 AS SELECT 1 AS a, 2 AS b, 3 AS c; END $$");
        QSqlQuery q = db().exec(read, {1});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.record().count(), 3);
    }

    // A transaction that fails is undone whole; the statements prepared in it serve afterwards.
    {
        Transaction t(db());
        db().exec("INSERT INTO 楼表 (管理处) VALUES (?)", {"71"});
        if (isPostgres()) EXPECT_THROW(db().exec("SELECT 1 / ? AS abort_marker", {0}), DbError);
        EXPECT_THROW(db().exec("SELECT * FROM 没有的表 WHERE a = ?", {0}), DbError);
        if (isPostgres()) EXPECT_THROW(db().exec("INSERT INTO 楼表 (管理处) VALUES (?)", {"72"}), DbError);
    }
    EXPECT_EQ(count("楼表 WHERE 管理处 IN ('71', '72')"), 0);
    db().exec("INSERT INTO 楼表 (管理处) VALUES (?)", {"73"});
    EXPECT_EQ(db().scalar("SELECT 4 / ? AS abort_marker", {2}).toInt(), 2);
    EXPECT_EQ(count("楼表 WHERE 管理处 = ?", {"73"}), 1);

    // A lost connection takes its statements with it; the new one prepares them again.
    CutConnection(db(), [this] { return openSecond(); });
    EXPECT_EQ(db().scalar("SELECT ? + 1 AS again_marker", {41}).toInt(), 42);
    EXPECT_EQ(count("楼表 WHERE 管理处 = ?", {"73"}), 1);
    if (isPostgres()) EXPECT_EQ(preparedLike("again_marker"), 1);

    // Many different statements: the least recently used are let go.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(db().scalar(QString("SELECT ? + %1 AS bound_marker").arg(i), {1}).toInt(), i + 1);
    if (isPostgres()) EXPECT_LE(db().scalar("SELECT COUNT(*) FROM pg_prepared_statements").toInt(), 200 + 16);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A statement kept prepared lets its read go as soon as its caller has what it wanted: the
// connection then sees what another workstation wrote since, in every statement. A read still
// being walked keeps its own rows while its text runs again inside the walk and the connection
// writes in between.
TEST_F(DbLayer, AKeptStatementHoldsNoReadOpenAndServesAReadWithinItsOwnWalk) {
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('05'), ('06')");
    const QString first = "SELECT 管理处 FROM 楼表 WHERE 管理处 >= ? ORDER BY 管理处";
    EXPECT_EQ(db().scalar(first, {"0"}).toString(), "05");  // the first of two rows
    openSecond()->exec("INSERT INTO 楼表 (管理处) VALUES ('04')");
    EXPECT_EQ(count("楼表 WHERE 管理处 >= ?", {"0"}), 3);
    EXPECT_EQ(db().scalar(first, {"0"}).toString(), "04");

    QStringList outer, inner;
    {
        QSqlQuery walk = db().exec(first, {"0"});
        while (walk.next()) {
            outer << walk.value(0).toString();
            if (outer.size() == 1) {
                db().exec("INSERT INTO 楼表 (管理处) VALUES (?)", {"03"});
                QSqlQuery again = db().exec(first, {"0"});
                while (again.next()) inner << again.value(0).toString();
            }
        }
    }
    EXPECT_EQ(inner, (QStringList{"03", "04", "05", "06"}));
    EXPECT_EQ(outer.mid(0, 3), (QStringList{"04", "05", "06"}));
    EXPECT_EQ(db().scalar(first, {"0"}).toString(), "03");
    EXPECT_EQ(db().exec("UPDATE 楼表 SET 管理处 = ? WHERE 管理处 = ?", {"07", "03"}).numRowsAffected(), 1);
    EXPECT_EQ(db().lastAffected(), 1);
}

// A statement that fails inside a save is undone with it (or with its savepoint), and the
// same statements go on saving what they are given.
TEST_F(DbLayer, AStatementThatFailsInASaveLeavesItsTextUsableAfterTheRollback) {
    db().exec("CREATE TABLE 测试唯一 (k TEXT UNIQUE, n INTEGER)");
    const QString add = "INSERT INTO 测试唯一 (k, n) VALUES (?, ?)";
    const QString rows = "SELECT k, n FROM 测试唯一 WHERE n >= ? ORDER BY k";
    auto stored = [&] {
        QStringList out;
        for (QSqlQuery q = db().exec(rows, {0}); q.next();) out << q.value(0).toString() + q.value(1).toString();
        return out;
    };
    {
        Transaction t(db());
        db().exec(add, {"a", 1});
        EXPECT_EQ(stored(), QStringList{"a1"});
        {
            Transaction part(db());
            try {
                db().exec(add, {"a", 2});
                ADD_FAILURE() << "a second a was stored";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.isUniqueViolation()) << e.text().toStdString();
            }
        }
        db().exec(add, {"b", 3});
        t.commit();
    }
    EXPECT_EQ(stored(), (QStringList{"a1", "b3"}));
    {
        Transaction t(db());
        db().exec(add, {"c", 4});
        EXPECT_THROW(db().exec(add, {"b", 5}), DbError);
    }
    EXPECT_EQ(stored(), (QStringList{"a1", "b3"}));
    db().exec(add, {"c", 6});
    EXPECT_EQ(stored(), (QStringList{"a1", "b3", "c6"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The program's PostgreSQL sessions do not compile their statements (JIT), whatever the
// server or the database says.
TEST_F(DbLayer, NewConnectionsDoNotCompileStatements) {
    if (!isPostgres()) GTEST_SKIP() << "PostgreSQL only";
    db().exec("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET jit = on', current_database()); END $$");
    auto fresh = openSecond();
    EXPECT_EQ(fresh->scalar("SHOW jit").toString(), "off");
    fresh->reconnect();
    EXPECT_EQ(fresh->scalar("SHOW jit").toString(), "off");
}

// A workstation the network lost (a cable pulled, a laptop asleep) is found within about a minute
// from both ends: the keepalives and the user timeout are on the program's socket and on the
// server's end of its session, also once the connection is opened again, and the session names
// the program and the workstation for the others' words.
TEST_F(DbLayer, KeepalivesReachBothEndsOfTheConnection) {
    if (!isPostgres()) GTEST_SKIP() << "an SQLite file has no network";
    ASSERT_FALSE(db().scalar("SELECT inet_client_addr()").isNull()) << "the test server is to be reached over TCP, as scripts/test does";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "opened" : "opened again");
        const QVariant h = db().raw().driver()->handle();
        ASSERT_TRUE(h.isValid());
        PGconn* conn = *static_cast<PGconn* const*>(h.constData());
        const int fd = PQsocket(conn);
        ASSERT_GE(fd, 0);
        const auto option = [fd](int level, int name) {
            int value = -1;
            socklen_t size = sizeof value;
            return getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
        };
        EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), kKeepaliveIdleSeconds);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), kKeepaliveIntervalSeconds);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), kKeepaliveCount);
        EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), kTcpUserTimeoutMs);
        EXPECT_EQ(db().scalar("SHOW tcp_keepalives_idle").toString(), QString::number(kKeepaliveIdleSeconds));
        EXPECT_EQ(db().scalar("SHOW tcp_keepalives_interval").toString(), QString::number(kKeepaliveIntervalSeconds));
        EXPECT_EQ(db().scalar("SHOW tcp_keepalives_count").toString(), QString::number(kKeepaliveCount));
        EXPECT_EQ(db().scalar("SHOW tcp_user_timeout").toString(), QString::number(kTcpUserTimeoutMs));
        EXPECT_EQ(db().scalar("SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()").toString(),
                  ConnectionApplicationName());
        EXPECT_EQ(db().scalar("SHOW jit").toString(), "off");  // set beside them
        db().reconnect();
    }
    EXPECT_TRUE(ConnectionApplicationName().startsWith("Tenvara "));
}
