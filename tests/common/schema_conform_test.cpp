// A database carried over from an earlier version or copied from another server: each value a
// rule reads is checked against its form; what a stated rule brings is brought (a change of
// notation counted, one that could move money recorded row by row), what none brings is left and
// named, a register moves with what refers to it, and the database keeps the form afterwards.
// The hostile values are this file's own, written as another program writes them.
#include "common/conform_record.h"
#include "common/connection.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/schema.h"
#include "common/schema_conform.h"
#include "common/session.h"
#include "common/stored_forms.h"
#include "common/xlsx.h"
#include "accounting/income_voucher.h"
#include "accounting/transfer_voucher.h"
#include "exchange/receipt_exchange.h"
#include "ledger/fees.h"
#include "ledger/receipts.h"
#include "ledger/receivables.h"
#include "receivables/generation.h"
#include "reports/arrears/arrears_lists.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/test_actor.h"
#include <QDir>
#include <QFile>

namespace {
struct Estate {
    qint64 building = 0, zhang = 0, li = 0, wang = 0;
};

Money Amount(const char* text) { return Money::Parse(QString::fromUtf8(text)); }
QString W(const char16_t* s) { return QString::fromUtf16(s); }

// The keys of a record's ranges ("1-3,7") as a list.
QList<qint64> KeysOf(const QString& ranges) {
    QList<qint64> out;
    for (const QString& part : ranges.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(u'-');
        for (qint64 k = ends[0].toLongLong(); k <= ends.value(1, ends[0]).toLongLong(); ++k) out << k;
    }
    return out;
}
}  // namespace

class ConformTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        MakeOffice(db());
        estate.building = MakeBuilding(db());
        const auto household = [&](const char* room, const char* name) {
            return MakeHousehold(db(), {.room = MakeRoom(db(), {.building = estate.building, .room = room}), .name = name});
        };
        estate.zhang = household("101", "张三");
        estate.li = household("102", "李四");
        estate.wang = household("103", "王五");
        db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', '物业费'), ('02', '水费')");
        db().exec("INSERT INTO 票据入库单 (入库单编号, 起始编号, 终止编号) VALUES ('FP01', '00000001', '00000100')");
        db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '东城物业部')");
        // The database as an earlier version left it: nothing keeps the form of a write yet.
        DropConformTriggers(db());
        db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    }
    qint64 receivable(qint64 household, const char* item, const char* month, Money amount) {
        return MakeReceivable(db(), {.household = household, .item = item, .month = month, .amount = amount, .office = "01"});
    }
    void store(const QString& table, const QString& key, qint64 id, const QString& column, const QVariant& value) {
        db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, key), {value, id});
    }
    QVariant stored(const QString& table, const QString& key, qint64 id, const QString& column) {
        return db().scalar(QStringLiteral("SELECT CAST(%2 AS TEXT) FROM %1 WHERE %3 = ?").arg(table, column, key), {id});
    }
    // The record of a value: its old value, new value, outcome and rule.
    QStringList logged(const QString& table, qint64 id, const QString& column) {
        QSqlQuery q = db().exec("SELECT 原值, 新值, 结果, 规则 FROM tv_conform_log WHERE 数据表 = ? AND 主键 = ? AND 列 = ?",
                                {table, QString::number(id), column});
        if (!q.next()) return {};
        return {q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("<null>") : q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString()};
    }
    // The counts of a column's notation changes: rule -> the keys they cover.
    QMap<QString, QList<qint64>> counted(const QString& table, const QString& column) {
        QMap<QString, QList<qint64>> out;
        QSqlQuery q = db().exec("SELECT 规则, 个数, 主键 FROM tv_conform_counts WHERE 数据表 = ? AND 列 = ?", {table, column});
        while (q.next()) {
            const QList<qint64> keys = KeysOf(q.value(2).toString());
            EXPECT_EQ(keys.size(), q.value(1).toInt()) << q.value(2).toString().toStdString();
            out[q.value(0).toString()] += keys;
        }
        return out;
    }
    ArrearsRun arrears() const {
        ArrearsRun run;
        run.office = {"01", "东城管理处"};
        run.buildings = {estate.building};
        run.items = {"01", "02"};
        run.itemList = {{"01", "物业费"}, {"02", "水费"}};
        run.months.month = "202404";
        run.cutoff = QDate(2024, 4, 30);
        return run;
    }
    Estate estate;
};

// Each hostile form of a table of this test's own, on a row of its own: after the upgrade the
// database holds the value in form, or the value as it stood where no rule brings it; a change
// of notation is counted by rule with its key, one that could move money and a value left are a
// row each of the record, and the run has its row.
TEST_F(ConformTest, EachHostileFormIsBroughtOrLeftAsItsFormSaysAndRecorded) {
    enum Kind { Notation, Money, Left };
    struct Case {
        const char* table;
        const char* column;
        QVariant written;
        QVariant now;  // Null: Null; for Left, ignored (the value stays)
        Kind kind;
        QString words;  // the rule that brings it, or why it is left
        bool sqliteOnly = false;
    };
    const QString nbsp = W(u"\u00a0"), zeroWidth = W(u"\u200b"), ideographic = W(u"\u3000");
    const std::vector<Case> cases = {
        {"WYZJ", "ZJ_SKRQ", "0000-00-00", {}, Money, kRuleNullWord},
        {"WYZJ", "ZJ_SKRQ", "0000-00-00 00:00:00", {}, Money, kRuleNullWord},
        {"WYZJ", "ZJ_SKRQ", "NULL", {}, Money, kRuleNullWord},
        {"WYZJ", "ZJ_SKRQ", "null", {}, Money, kRuleNullWord},
        {"WYZJ", "ZJ_SKRQ", "2024-02-30", {}, Left, kWhyNoDay},
        {"WYZJ", "ZJ_SKRQ", "2024-03-15上午", {}, Left, kWhyNoDay},
        {"WYZJ", "ZJ_SKRQ", "2024年3月15日", {}, Left, kWhyNoDay},
        {"WYZJ", "ZJ_SKRQ", "2024/03/15", "2024-03-15", Notation, kRuleDaySeparators},
        {"WYZJ", "ZJ_SKRQ", "2024-03-15\r\n", "2024-03-15", Notation, kRuleInvisible},
        {"WYZJ", "ZJ_SKRQ", "\t2024-03-15", "2024-03-15", Notation, kRuleInvisible},
        {"WYZJ", "ZJ_SKRQ", "2024-3-5", "2024-03-05", Money, kRuleDayRead},
        {"WYZJ", "ZJ_JZRQ", "20240316", "2024-03-16", Money, kRuleDayRead},
        {"WYZJ", "ZJ_TZRQ", "2024-3-15 9:30", "2024-03-15 09:30:00", Money, kRuleDayRead},
        {"WYZJ", "ZJ_TKRQ", "", {}, Notation, kRuleBlankToNull},
        {"WYZJ", "ZJ_BDRQ", nbsp + "2024-04-01", "2024-04-01", Notation, kRulePadding},
        {"WYZJ", "ZJ_CNY", "2024-03", "202403", Notation, kRuleMonthSeparators},
        {"WYZJ", "ZJ_CNY", " 202404\t", "202404", Notation, kRuleInvisible},
        {"WYZJ", "ZJ_CNY", "2024/5", "202405", Money, kRuleMonthRead},
        {"WYZJ", "ZJ_CNY", "202413", {}, Left, kWhyNoMonth},
        {"WYZJ", "ZJ_LX", "1", "01", Money, kRuleCodeZeros},
        {"WYZJ", "ZJ_LX", "01\t", "01", Notation, kRuleInvisible},
        {"WYZJ", "ZJ_LX", "０２", "02", Notation, kRuleFullWidth},
        {"WYZJ", "ZJ_LX", "ＺＺ", {}, Left, UnregisteredWhy(StoredRegister::Item)},
        {"WYZJ", "GYD", "01" + nbsp, "01", Notation, kRulePadding},
        {"WYZJ", "GYD", ideographic + "01", "01", Notation, kRuleFullWidth},
        {"WYZJ", "发票号码", "00000001" + zeroWidth, "00000001", Notation, kRuleInvisible},
        {"WYZJ", "发票号码", "00000001\r\n", "00000001", Notation, kRuleInvisible},
        {"WYZJ", "发票号码", "NULL", {}, Money, kRuleNullWord},
        {"WYZJ", "发票号码", "0000 0001", {}, Left, kWhyBlankInside},
        {"WYZJ", "票据入库单编号", "fp01", "FP01", Money, kRuleCodeCase},
        {"WYZJ", "票据入库单编号", "ＦＰ０１", "FP01", Notation, kRuleFullWidth},
        {"WYZJ", "凭证号码", "\t", {}, Notation, kRuleBlankToNull},
        {"WYZJ", "ZJ_JE", Amount("20.005").toDouble(), "20.01", Money, kRuleAmountFen},
        {"WYZJ", "ZJ_JE", "５０", "50.00", Money, kRuleAmountText, true},
        {"WYZJ", "ZJ_JE", "1,000.00", "1000.00", Money, kRuleAmountText, true},
        {"WYZJ", "ZJ_JE", "12元", {}, Left, kWhyNoAmount, true},
        {"票据", "收款日期", "2024.03.20", "2024-03-20", Notation, kRuleDaySeparators},
        {"票据", "作废日期", "0000-00-00", {}, Money, kRuleNullWord},
        {"票据", "管理处", "０１", "01", Notation, kRuleFullWidth},
        {"票据", "开票部门编号", "d01 ", "D01", Money, kRuleCodeCase},
        {"票据", "金额", Amount("-50.005").toDouble(), "-50.01", Money, kRuleAmountFen},
        {"票据开票数据", "收费项目代号", "2", "02", Money, kRuleCodeZeros},
        {"装修收款", "退款日期", "NULL", {}, Money, kRuleNullWord},
        {"装修收款", "金额", Amount("30.005").toDouble(), "30.01", Money, kRuleAmountFen},
        {"楼表", "管理处", "01 ", "01", Notation, kRulePadding},
        {"设置管理处", "公寓水泵电费项目", "０１", "01", Notation, kRuleFullWidth},
        {"业主表", "退户日期", "0000-00-00", {}, Money, kRuleNullWord},
        {"业主银行扣缴单", "扣缴年月", "2024-03", "202403", Notation, kRuleMonthSeparators},
    };
    const auto keyOf = [](const QString& table) {
        if (table == "WYZJ") return QStringLiteral("ZJ_ID");
        if (table == "设置管理处") return QStringLiteral("GYD_ID");
        if (table == "楼表") return QStringLiteral("L_ID");
        if (table == "业主表") return QStringLiteral("ZH_ID");
        if (table == "业主银行扣缴单") return QStringLiteral("扣缴ID");
        return QStringLiteral("ID");
    };
    std::vector<qint64> rows;
    int made = 0;
    for (const Case& c : cases) {
        const QString table = c.table;
        qint64 id = 0;
        ++made;
        const QByteArray month = QStringLiteral("2023%1").arg(made % 12 + 1, 2, 10, QChar(u'0')).toLatin1();
        if (table == "WYZJ") id = receivable(made < 13 ? estate.zhang : made < 25 ? estate.li : estate.wang, "01", month.constData(), Money::Yuan(10));
        else if (table == "票据") id = MakeReceipt(db(), {.book = "FP01", .number = QStringLiteral("%1").arg(made, 8, 10, QChar(u'0')), .state = ReceiptSpec::Issued});
        else if (table == "设置管理处") id = MakeOffice(db(), {.code = QStringLiteral("%1").arg(made + 10)});
        else if (table == "业主表") id = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = estate.building, .room = "201"}), .name = "赵六"});
        else id = db().insertReturningId(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL) RETURNING %3").arg(table, QString::fromUtf8(c.column), keyOf(table)));
        rows.push_back(id);
        if (c.sqliteOnly && isPostgres()) continue;
        store(table, keyOf(table), id, c.column, c.written);
    }

    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tv_conform_runs").toInt(), 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (c.sqliteOnly && isPostgres()) continue;
        const QString table = c.table, column = c.column;
        SCOPED_TRACE(QStringLiteral("%1.%2 '%3'").arg(table, column, c.written.toString()).toStdString());
        const QVariant now = stored(table, keyOf(table), rows[i], column);
        const QStringList record = logged(table, rows[i], column);
        const QMap<QString, QList<qint64>> counts = counted(table, column);
        QList<qint64> countedKeys;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it.key().contains(c.words)) countedKeys += it.value();
        switch (c.kind) {
        case Notation:
            EXPECT_EQ(now.isNull(), c.now.isNull()) << now.toString().toStdString();
            if (!c.now.isNull()) EXPECT_EQ(now.toString(), c.now.toString());
            EXPECT_TRUE(record.isEmpty()) << record.join('|').toStdString();
            EXPECT_TRUE(countedKeys.contains(rows[i]));
            break;
        case Money:
            EXPECT_EQ(now.isNull(), c.now.isNull()) << now.toString().toStdString();
            if (column == "ZJ_JE" || column == "金额") EXPECT_EQ(Money::FromVariant(now), Money::Parse(c.now.toString()));
            else if (!c.now.isNull()) EXPECT_EQ(now.toString(), c.now.toString());
            ASSERT_EQ(record.size(), 4);
            EXPECT_EQ(record[2], "已整理");
            EXPECT_TRUE(record[3].contains(c.words)) << record[3].toStdString();
            EXPECT_FALSE(countedKeys.contains(rows[i]));
            break;
        case Left:
            EXPECT_EQ(now.toString(), c.written.toString());
            ASSERT_EQ(record.size(), 4);
            EXPECT_EQ(record[0], c.written.toString());
            EXPECT_EQ(record[1], "<null>");
            EXPECT_EQ(record[2], "未整理：" + c.words);
            break;
        }
    }
    // The next start finds nothing more to bring: it names again what was left, and no more.
    const int counts = db().scalar("SELECT COUNT(*) FROM tv_conform_counts").toInt();
    const int logged = db().scalar("SELECT COUNT(*) FROM tv_conform_log").toInt();
    const int left = db().scalar("SELECT COUNT(*) FROM tv_conform_log WHERE 结果 LIKE '未整理%'").toInt();
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    DropConformTriggers(db());
    EnsureSchema(db());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tv_conform_counts").toInt(), counts);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tv_conform_log").toInt(), logged + left);
}

// A change of notation over many rows is one row of the record per rule, with the keys it
// covers as ranges; a value in form among them is not covered.
TEST_F(ConformTest, TheNotationChangesOfAColumnAreCountedByRuleWithTheKeysTheyCover) {
    std::vector<qint64> keys;
    for (int m = 1; m <= 8; ++m) {
        const QByteArray month = QStringLiteral("2024%1").arg(m, 2, 10, QChar(u'0')).toLatin1();
        keys.push_back(receivable(estate.zhang, "01", month.constData(), Money::Yuan(10)));
    }
    for (int i : {0, 1, 2, 3, 4, 6}) store("WYZJ", "ZJ_ID", keys[size_t(i)], "ZJ_BDRQ", "2024/03/15");
    store("WYZJ", "ZJ_ID", keys[5], "ZJ_BDRQ", "2024-03-15");
    store("WYZJ", "ZJ_ID", keys[7], "ZJ_BDRQ", " ");
    EnsureSchema(db());
    QSqlQuery q = db().exec("SELECT 规则, 个数, 主键 FROM tv_conform_counts WHERE 数据表 = 'WYZJ' AND 列 = 'ZJ_BDRQ' ORDER BY 规则");
    QStringList rows;
    while (q.next()) rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("%1|6|%2-%3,%4").arg(kRuleDaySeparators).arg(keys[0]).arg(keys[4]).arg(keys[6]),
                                 QStringLiteral("%1|1|%2").arg(kRuleBlankToNull).arg(keys[7])}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tv_conform_log WHERE 列 = 'ZJ_BDRQ'").toInt(), 0);
}

// A company copied from a server of fixed-width columns: every code of the registers and every
// column that refers to them padded to the column's width. After the upgrade its closed period
// is closed (the ledger refuses to reprice it), its office has its building, its receipt book is
// its register's, and its voucher subject is matched, as before. So too when only the columns
// that refer to the registers are padded. A padded register code beside the same code unpadded
// is left, so that the item is registered once.
TEST_F(ConformTest, ACompanyPaddedByItsFixedWidthColumnsKeepsItsPeriodsBuildingsBooksAndSubjects) {
    for (const bool registersToo : {true, false}) {
        SCOPED_TRACE(registersToo ? "registers and references padded" : "references padded");
        db().exec("DELETE FROM WYZJ");
        db().exec("DELETE FROM 票据");
        db().exec("DELETE FROM 封帐");
        db().exec("DELETE FROM 收款年月性质对应科目设置");
        db().exec("DELETE FROM 财务科目");
        db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202403')");
        db().exec("UPDATE SETUPSFXM SET 对应科目 = '6001' WHERE DH = '01'");
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('6001', '物业费收入'), ('2203', '预收物业费')");
        db().exec("INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) VALUES ('01', '物业费', '预收当年', '2203')");
        const qint64 march = receivable(estate.zhang, "01", "202403", Money::Yuan(100));
        const qint64 ahead = MakeReceivable(db(), {.household = estate.li, .item = "01", .month = "202405", .amount = Money::Yuan(80),
                                                   .state = ReceivableSpec::Collected, .collectedOn = "2024-04-15", .book = "FP01",
                                                   .receiptNo = "00000001", .office = "01"});
        MakeReceipt(db(), {.book = "FP01", .number = "00000001", .state = ReceiptSpec::Issued, .office = "01", .collectedOn = "2024-04-15",
                           .amount = Money::Yuan(80)});
        // CHAR(4) offices and items, CHAR(10) books, CHAR(6) departments.
        const auto pad = [&](const char* table, const char* column, int width) {
            db().exec(QStringLiteral("UPDATE %1 SET %2 = substr(%2 || '          ', 1, %3) WHERE %2 IS NOT NULL")
                          .arg(QString::fromUtf8(table), QString::fromUtf8(column))
                          .arg(width));
        };
        if (registersToo) {
            pad("设置管理处", "GYD_DH", 4);
            pad("SETUPSFXM", "DH", 4);
            pad("票据入库单", "入库单编号", 10);
            pad("职能部门new", "职能部门编号", 6);
        }
        for (const auto& [table, column, width] : std::initializer_list<std::tuple<const char*, const char*, int>>{
                 {"封帐", "管理处", 4}, {"楼表", "管理处", 4}, {"WYZJ", "GYD", 4}, {"WYZJ", "ZJ_LX", 4}, {"WYZJ", "票据入库单编号", 10},
                 {"票据", "入库单编号", 10}, {"票据", "管理处", 4}, {"票据", "开票部门编号", 6}, {"设置管理处", "对应部门代号", 6},
                 {"收款年月性质对应科目设置", "收费项目代号", 4}, {"业主表", "GYD", 4}})
            pad(table, column, width);

        EnsureSchema(db());
        ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
        // The closed period.
        EXPECT_TRUE(OfficeMonthLock(db(), "01", "202403"));
        {
            Transaction t(db());
            EXPECT_THROW(ledger::Reprice(db(), TestActor(), {march, Money::Yuan(100)}, Money::Yuan(120),
                                         {ledger::PeriodTest::OfficeMonth("01"), ledger::PeriodTest::NotTested("test")}),
                         ledger::LedgerError);
        }
        // The office's building, the book, the department, the voucher subject.
        EXPECT_EQ(count("楼表 WHERE 管理处 = '01'"), 1);
        EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP01' AND 入库单编号 IN (SELECT 入库单编号 FROM 票据入库单)"), 1);
        EXPECT_EQ(count("设置管理处 WHERE GYD_DH = '01' AND 对应部门代号 IN (SELECT 职能部门编号 FROM 职能部门new)"), 1);
        const TransferProposal transfer = GatherTransferVoucher(db(), "D01", QDate(2024, 5, 31));
        EXPECT_EQ(transfer.receivables, std::vector<qint64>{ahead});
        EXPECT_EQ(transfer.total, Money::Yuan(80));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tv_conform_log WHERE 结果 <> '已整理'").toInt(), 0);
        DropConformTriggers(db());
        db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    }
    // '01 ' beside '01': the register keeps both as they stand, and names the padded one.
    const qint64 padded = db().insertReturningId("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01 ', '物业费（旧）') RETURNING ID");
    EnsureSchema(db());
    EXPECT_EQ(count("SETUPSFXM WHERE DH = '01'"), 1);
    EXPECT_EQ(logged("SETUPSFXM", padded, "DH").value(2), "未整理：去掉空格后与另一个登记的代码相同");
}

// A receipt left as it stands, because brought it would be another's book and number, keeps its
// rows: they are not brought onto the other receipt; a row that could be of either is left too.
// Voiding each receipt frees its own rows alone.
TEST_F(ConformTest, AReceiptLeftAsItStandsKeepsItsRows) {
    const qint64 kept = MakeReceipt(db(), {.book = "FP01", .number = "00000002", .state = ReceiptSpec::Issued, .office = "01",
                                           .collectedOn = "2024-03-20", .amount = Money::Yuan(100)});
    const qint64 twin = MakeReceipt(db(), {.book = "FP01", .number = "00000003", .state = ReceiptSpec::Issued, .office = "01",
                                           .collectedOn = "2024-03-21", .amount = Money::Yuan(70)});
    store("票据", "ID", twin, "票据编号", "00000002 ");
    const auto paid = [&](qint64 household, const char* month, int amount, const char* number, const char* day) {
        return MakeReceivable(db(), {.household = household, .item = "01", .month = month, .amount = Money::Yuan(amount),
                                     .state = ReceivableSpec::Collected, .collectedOn = day, .book = "FP01",
                                     .receiptNo = QString::fromUtf8(number), .office = "01"});
    };
    const qint64 ofKept = paid(estate.zhang, "202403", 100, "00000002", "2024-03-20");
    const qint64 ofTwin = paid(estate.li, "202403", 70, "00000002 ", "2024-03-21");
    const qint64 either = paid(estate.wang, "202403", 30, "00000002  ", "2024-03-21");
    EnsureSchema(db());
    EXPECT_EQ(stored("票据", "ID", twin, "票据编号").toString(), "00000002 ");
    EXPECT_EQ(logged("票据", twin, "票据编号").value(2), "未整理：会与另一张票据的本号和票号相同");
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", ofTwin, "发票号码").toString(), "00000002 ");
    EXPECT_EQ(logged("WYZJ", ofTwin, "发票号码").value(2), "未整理：所属的票据未整理，随之保留");
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", either, "发票号码").toString(), "00000002  ");
    EXPECT_EQ(logged("WYZJ", either, "发票号码").value(2), "未整理：可能属于两张票据，不能确定是哪一张");
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", ofKept, "发票号码").toString(), "00000002");

    const auto voidReceipt = [&](qint64 id) {
        Transaction t(db());
        ledger::VoidIssued(db(), TestActor(), *ledger::ReadReceipt(db(), {id, {}, {}}), "2024-03-22", "填错",
                           ledger::NotTested(QStringLiteral("test: no closed period")));
        t.commit();
    };
    const auto open = [&] { return Money::FromVariant(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZJ_SKRQ IS NULL")); };
    voidReceipt(twin);
    EXPECT_EQ(open(), Money::Yuan(70));
    EXPECT_TRUE(db().scalar("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {ofTwin}).isNull());
    voidReceipt(kept);
    EXPECT_EQ(open(), Money::Yuan(170));
    EXPECT_FALSE(db().scalar("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {either}).isNull());
}

// An amount of more than two places in a closed period is brought to the fen like any other, and
// its rule says that the period's total moves with it: the ledger then reads the one amount
// every report reads, and the start asks the administrator to correct nothing the ledger refuses.
TEST_F(ConformTest, AnAmountOfMorePlacesInAClosedPeriodIsBroughtAndItsRuleSaysSo) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202403')");
    const qint64 march1 = receivable(estate.li, "01", "202403", Amount("100.005"));
    const qint64 march2 = receivable(estate.wang, "01", "202403", Amount("100.005"));
    const qint64 may = receivable(estate.li, "01", "202405", Amount("100.005"));
    EnsureSchema(db());
    const auto amount = [&](qint64 id) { return Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {id})); };
    EXPECT_EQ(amount(march1), Amount("100.01"));
    EXPECT_EQ(amount(march2), Amount("100.01"));
    EXPECT_EQ(amount(may), Amount("100.01"));
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZJ_CNY = '202403'")), Amount("200.02"));
    for (const qint64 id : {march1, march2}) {
        const QStringList r = logged("WYZJ", id, "ZJ_JE");
        ASSERT_EQ(r.size(), 4);
        EXPECT_EQ(r[2], "已整理");
        EXPECT_TRUE(r[3].contains(kRuleAmountFen) && r[3].contains("已封帐期间")) << r[3].toStdString();
    }
    EXPECT_FALSE(logged("WYZJ", may, "ZJ_JE").value(3).contains("已封帐期间"));
    EXPECT_TRUE(ConformLeftValues(db()).lines.isEmpty());
}

// What cannot be brought is left as it stands and named in the record and at the start, which
// goes on.
TEST_F(ConformTest, ValuesThatCannotBeBroughtAreLeftAndNamed) {
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('QA1', '车位费'), ('qa1', '车位管理费')");
    const qint64 unknownDate = receivable(estate.zhang, "01", "202405", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", unknownDate, "ZJ_SKRQ", "2024年3月15日");
    const qint64 noDay = receivable(estate.zhang, "01", "202406", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", noDay, "ZJ_SKRQ", "2024-02-30");
    const qint64 twoCodes = receivable(estate.zhang, "02", "202405", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", twoCodes, "ZJ_LX", "ｑＡ１");
    const qint64 unregistered = receivable(estate.li, "02", "202405", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", unregistered, "ZJ_LX", "ＺＺ");
    // Two receipts that would become one book and number.
    MakeReceipt(db(), {.book = "FP01", .number = "00000002"});
    const qint64 twin = MakeReceipt(db(), {.book = "FP01", .number = "00000003"});
    store("票据", "ID", twin, "入库单编号", "fp01 ");
    store("票据", "ID", twin, "票据编号", "00000002");

    // The start that upgrades goes on, and names what it left to the login that administers the
    // system.
    ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    gUserCode = kSuperUserCode;
    ShowConformNotice(db());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains("以下 5 个值不能整理为本系统的格式，已原样保留")) << ui.lastText().toStdString();
    const QStringList named = {
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_SKRQ”为“2024年3月15日”：不是能识别的日期").arg(unknownDate),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_SKRQ”为“2024-02-30”：不是能识别的日期").arg(noDay),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_LX”为“ｑＡ１”：与多个登记的代码相同，不能确定是哪一个").arg(twoCodes),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_LX”为“ＺＺ”：不是登记的收费项目代码").arg(unregistered),
        QStringLiteral("数据表“票据”主键 %1 的“入库单编号”为“fp01 ”：会与另一张票据的本号和票号相同").arg(twin),
    };
    QStringList lines = ui.messages[0].lines;
    lines.sort();
    QStringList expected = named;
    expected.sort();
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", twoCodes, "ZJ_LX").toString(), "ｑＡ１");
    EXPECT_EQ(stored("票据", "ID", twin, "入库单编号").toString(), "fp01 ");
    // The record names what was left.
    const QStringList files = QDir(ProgramFolder()).entryList({"数据整理记录-*.xlsx"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const XlsxSheet sheet = ReadSheet(QDir(ProgramFolder()).filePath(files[0]), "逐条记录");
    QStringList recorded;
    for (int r = 1; r < sheet.rowCount(); ++r)
        recorded << QStringList{sheet.text(r, 1), sheet.text(r, 2), sheet.text(r, 3), sheet.text(r, 5), sheet.text(r, 6), sheet.text(r, 7)}.join(',');
    EXPECT_TRUE(recorded.contains(QStringLiteral("WYZJ,%1,ZJ_SKRQ,2024年3月15日,,未整理：不是能识别的日期").arg(unknownDate))) << recorded.join('\n').toStdString();
}

// The upgrade finds the values to look at with cheaper tests than those that decide: a value at
// the edge of those tests is judged as any other.
TEST_F(ConformTest, AValueAtTheEdgesOfTheFirstPassIsJudgedAsAnyOther) {
    struct Case {
        const char* column;
        QVariant stored;
        QString now;      // what the database holds after the upgrade
        QString outcome;  // the record's outcome, empty: none (in form, or a change of notation)
    };
    // Within a twentieth of a hundredth of a fen an amount is that fen; four hundredths of a fen
    // from one it is not.
    const std::vector<Case> cases = {
        {"ZJ_SKRQ", "2024-03-15 08:00:00", "2024-03-15 08:00:00", {}},
        {"ZJ_SKRQ", "2024-02-30", "2024-02-30", "未整理：不是能识别的日期"},
        {"ZJ_SKRQ", "2024-02-29", "2024-02-29", {}},
        {"ZJ_SKRQ", "2023-02-29", "2023-02-29", "未整理：不是能识别的日期"},
        {"ZJ_SKRQ", "1899-12-31", "1899-12-31", {}},
        {"ZJ_SKRQ", "1899/1/5", "1899-01-05", "已整理"},
        {"ZJ_SKRQ", "2024-0３-15", "2024-03-15", {}},
        {"ZJ_SKRQ", "2024-03-15 ", "2024-03-15", {}},
        {"ZJ_SKRQ", "2024-03-15 24:00:00", "2024-03-15 24:00:00", "未整理：不是能识别的日期"},
        {"ZJ_JE", Amount("10.00004").toDouble(), "10.00", {}},
        {"ZJ_JE", Amount("10.0004").toDouble(), "10.00", "已整理"},
        {"发票号码", "00000001", "00000001", {}},
        {"发票号码", "0000000１", "00000001", {}},
        {"ZJ_CNY", "202400", "202400", "未整理：不是能识别的年月"},
    };
    std::vector<qint64> rows;
    for (const Case& c : cases) {
        const QByteArray month = QStringLiteral("2023%1").arg(rows.size() % 12 + 1, 2, 10, QChar(u'0')).toLatin1();
        rows.push_back(receivable(rows.size() < 12 ? estate.zhang : estate.li, "01", month.constData(), Money::Yuan(10)));
        store("WYZJ", "ZJ_ID", rows.back(), c.column, c.stored);
    }
    EnsureSchema(db());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.column, c.stored.toString()).toStdString());
        const QVariant now = stored("WYZJ", "ZJ_ID", rows[i], c.column);
        if (qstrcmp(c.column, "ZJ_JE") == 0) EXPECT_EQ(Money::FromVariant(now), Money::Parse(c.now));
        else EXPECT_EQ(now.toString(), c.now);
        EXPECT_EQ(logged("WYZJ", rows[i], c.column).value(2), c.outcome);
    }
}

// A later write in another form, by another program: brought to form by the database, or
// refused in words, as the description says of it (the C++ check of the same value agrees).
// SQLite's triggers bring fewer forms than PostgreSQL's (each function in them costs every
// statement that writes the table): they refuse full-width characters, dates of other shapes
// than "YYYY-M-D" and "YYYYMMDD", and text amounts other than plain numbers, which PostgreSQL
// brings or never holds.
TEST_F(ConformTest, ALaterWriteMeetsTheSameCheck) {
    EnsureSchema(db());
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('QA1', '车位费'), ('qa1', '车位管理费')");
    const QString fullWidth = "全角";
    struct Case {
        const char* table;
        const char* column;
        QVariant written;
        QVariant now;           // Null: Null
        QString refusal;        // words of the refusal, or empty
        QString onSqlite = {};  // SQLite's refusal where it differs
        bool sqliteOnly = false;
    };
    const std::vector<Case> cases = {
        {"WYZJ", "ZJ_SKRQ", "0000-00-00", {}, {}},
        {"WYZJ", "ZJ_SKRQ", "NULL", {}, {}},
        {"WYZJ", "ZJ_SKRQ", "2024-02-30", {}, kWhyNoDay},
        {"WYZJ", "ZJ_SKRQ", "2024-03-15上午", {}, kWhyNoDay},
        {"WYZJ", "ZJ_SKRQ", "2024-03-15\r\n", "2024-03-15", {}},
        {"WYZJ", "ZJ_SKRQ", "\t2024-03-15", "2024-03-15", {}},
        {"WYZJ", "ZJ_SKRQ", W(u"\u00a02024-03-15"), "2024-03-15", {}},
        {"WYZJ", "ZJ_SKRQ", W(u"2024-03-15\u200b"), "2024-03-15", {}},
        {"WYZJ", "ZJ_SKRQ", "2024/3/5", "2024-03-05", {}},
        {"WYZJ", "ZJ_SKRQ", "20240305", "2024-03-05", {}},
        {"WYZJ", "ZJ_BDRQ", " 2024.03.05 08:00:00 ", "2024-03-05 08:00:00", {}},
        {"WYZJ", "ZJ_TKRQ", "", {}, {}},
        {"WYZJ", "ZJ_CNY", "2024-04", "202404", {}},
        {"WYZJ", "ZJ_CNY", "202413", {}, kWhyNoMonth},
        {"WYZJ", "ZJ_LX", "1", "01", {}},
        {"WYZJ", "ZJ_LX", "01\t", "01", {}},
        {"WYZJ", "ZJ_LX", "qa1 ", "qa1", {}},
        {"WYZJ", "ZJ_LX", "Qa1", {}, kWhyTwoCodes},
        {"WYZJ", "ZJ_LX", "ZZ ", "ZZ", {}},
        {"WYZJ", "GYD", "０１", "01", {}, fullWidth},
        {"WYZJ", "发票号码", " 00000001\t", "00000001", {}},
        {"WYZJ", "发票号码", "0000 0001", {}, kWhyBlankInside},
        {"WYZJ", "票据入库单编号", "fp01", "FP01", {}},
        {"WYZJ", "ZJ_JE", 20.005, "20.01", {}},
        {"WYZJ", "ZJ_JE", "50", "50.00", {}, {}, true},
        {"WYZJ", "ZJ_JE", "1,000.00", {}, {}, kWhyNoAmount, true},
        {"WYZJ", "凭证号码", "", {}, {}},
        {"票据", "收款日期", "2024/03/15", "2024-03-15", {}},
        {"票据", "管理处", "０１", "01", {}, fullWidth},
        {"票据", "金额", -50.005, "-50.01", {}},
        {"票据开票数据", "收费项目代号", "0１", "01", {}, fullWidth},
        {"装修收款", "退款日期", "2024年3月5日", {}, kWhyNoDay},
        {"封帐", "封帐年月", " 202403", "202403", {}},
        {"封帐", "管理处", "01 ", "01", {}},
    };
    const auto keyOf = [](const QString& table) { return table == "WYZJ" ? QStringLiteral("ZJ_ID") : QStringLiteral("ID"); };
    const RegisterCodes items = RegisterCodes::Read(db(), StoredRegister::Item);
    for (const char* how : {"insert", "update"})
        for (const Case& c : cases) {
            if (c.sqliteOnly && isPostgres()) continue;
            const QString table = c.table, column = c.column;
            SCOPED_TRACE(QStringLiteral("%1 %2.%3 %4").arg(how, table, column, c.written.toString()).toStdString());
            // The keyless table's row is found by a mark of its own.
            const bool keyless = table == "封帐";
            QString refused;
            qint64 id = 0;
            try {
                Transaction t(db());
                if (keyless) {
                    db().exec("DELETE FROM 封帐");
                    if (qstrcmp(how, "insert") == 0) {
                        db().exec(QStringLiteral("INSERT INTO 封帐 (职能部门代号, %1) VALUES ('D01', ?)").arg(column), {c.written});
                    } else {
                        db().exec("INSERT INTO 封帐 (职能部门代号) VALUES ('D01')");
                        db().exec(QStringLiteral("UPDATE 封帐 SET %1 = ?").arg(column), {c.written});
                    }
                } else if (qstrcmp(how, "insert") == 0) {
                    db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {c.written});
                    id = db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyOf(table), table)).toLongLong();
                } else {
                    db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)").arg(table, column));
                    id = db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyOf(table), table)).toLongLong();
                    db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, keyOf(table)), {c.written, id});
                }
                t.commit();
            } catch (const DbError& e) {
                refused = e.text();
            }
            // The description's own check of the value agrees.
            const StoredColumn* described = FindStoredColumn(table, column);
            ASSERT_NE(described, nullptr);
            const FormCheck check = CheckStoredForm(described->form, c.written, &items);
            const QString refusal = isPostgres() || c.onSqlite.isEmpty() ? c.refusal : c.onSqlite;
            if (!refusal.isEmpty()) {
                EXPECT_TRUE(refused.contains(refusal)) << refused.toStdString();
                EXPECT_TRUE(refused.contains(QStringLiteral("“%1”的“%2”").arg(table, column))) << refused.toStdString();
                if (c.onSqlite.isEmpty() || isPostgres()) EXPECT_TRUE(check.left()) << check.rule.toStdString();
                continue;
            }
            ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
            const QVariant now = keyless ? db().scalar(QStringLiteral("SELECT %1 FROM 封帐").arg(column))
                                         : db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, keyOf(table)), {id});
            if (column == "ZJ_JE" || column == "金额") {
                EXPECT_EQ(Money::FromVariant(now), Money::Parse(c.now.toString()));
                EXPECT_EQ(Money::FromVariant(check.value), Money::Parse(c.now.toString()));
            } else if (c.now.isNull()) {
                EXPECT_TRUE(now.isNull()) << now.toString().toStdString();
                EXPECT_TRUE(check.value.isNull()) << check.value.toString().toStdString();
            } else {
                EXPECT_EQ(now.toString(), c.now.toString());
                if (!check.left()) EXPECT_EQ(check.value.toString(), c.now.toString());  // "ZZ": the register lacks it
            }
        }

    // A write looks only at the values it changes: a value left as it stood by the upgrade
    // neither refuses the write of another column nor is brought by it.
    DropConformTriggers(db());
    const qint64 left = receivable(estate.zhang, "01", "202403", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", left, "ZJ_LX", "ｑＡ１");
    store("WYZJ", "ZJ_ID", left, "ZJ_BDRQ", "2024年3月1日");
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    EXPECT_NO_THROW(db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024/03/20', 发票号码 = '00000002' WHERE ZJ_ID = ?", {left}));
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", left, "ZJ_SKRQ").toString(), "2024-03-20");
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", left, "ZJ_LX").toString(), "ｑＡ１");
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", left, "ZJ_BDRQ").toString(), "2024年3月1日");
}

// The readers of the voucher, exchange and renovation columns, after the upgrade: the income
// voucher and the exchange search find a receipt of the department stored as 'd01 ' and booked
// and exchanged by '' only; the transfer voucher takes a row whose voucher number is ' '; a
// renovation fee on 'fp01' / '00000009 ' holds its receipt, and ' ' is no refund voucher.
TEST_F(ConformTest, TheVoucherExchangeAndRenovationReadersFindTheBroughtValues) {
    db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '东城收费组')");
    const qint64 receipt = MakeReceipt(db(), {.book = "FP01", .number = "00000009", .state = ReceiptSpec::Issued, .office = "01",
                                             .issuedOn = "2024-03-10", .collectedOn = "2024-03-10", .amount = Money::Yuan(100)});
    for (const char* column : {"收款凭证编号", "税额凭证编号", "退票凭证编号", "内换凭证编号", "内换日期", "对应调换票据入库单", "对应调换票据编号"})
        store("票据", "ID", receipt, column, "");
    store("票据", "ID", receipt, "开票部门编号", "d01 ");
    // April's 物业费, collected in March: the April voucher carries it over from 预收.
    db().exec("UPDATE SETUPSFXM SET 对应科目 = '6001' WHERE DH = '01'");
    db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('6001', '物业费收入'), ('2203', '预收物业费')");
    db().exec("INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) VALUES ('01', '物业费', '预收当年', '2203')");
    const qint64 ahead = MakeReceivable(db(), {.household = estate.zhang, .item = "01", .month = "202404", .amount = Money::Yuan(80),
                                               .state = ReceivableSpec::Collected, .collectedOn = "2024-03-15", .office = "01"});
    store("WYZJ", "ZJ_ID", ahead, "凭证号码", " ");
    db().exec("INSERT INTO 装修收款 (装修ID, 收费项目, 金额, 票据入库单编号, 票据编号, 退款支付凭证编号, 处理结束) "
              "VALUES (1, '装修押金', 60, 'fp01', '00000009 ', NULL, 0), (1, '垃圾清运费', 40, 'FP01', '00000008', ' ', 0)");

    EnsureSchema(db());
    IncomeGathering g;
    g.deptCode = "D01";
    g.cutoff = QDate(2024, 3, 31);
    g.methods = {"现金"};
    const IncomeProposal income = GatherIncomeVoucher(db(), g);
    std::vector<qint64> booked;
    for (const ledger::ReceiptBooking& b : income.bookings)
        if (b.collection && b.tax && !b.refund && !b.exchange) booked.push_back(b.receiptId);
    EXPECT_EQ(booked, std::vector<qint64>{receipt});
    EXPECT_EQ(income.attachmentAmount(), Money::Yuan(100));

    ExchangeSearch search;
    search.deptCode = "D01";
    search.from = QDate(2024, 3, 1);
    search.to = QDate(2024, 3, 31);
    std::vector<qint64> found;
    for (const FoundReceipt& r : SearchExchangeReceipts(db(), search)) found.push_back(r.id);
    EXPECT_EQ(found, std::vector<qint64>{receipt});

    const TransferProposal transfer = GatherTransferVoucher(db(), "D01", QDate(2024, 4, 30));
    EXPECT_EQ(transfer.receivables, std::vector<qint64>{ahead});
    EXPECT_EQ(transfer.total, Money::Yuan(80));

    EXPECT_THROW(ledger::RequireNoFee(db(), "FP01", "00000009"), ledger::LedgerError);
    EXPECT_NO_THROW(ledger::RequireNoRefundedFee(db(), "FP01", "00000008", "作废"));
}

// March raised for item '01 ' by another program, April for '０１', May for '1' (a code stored as a
// number) and June in the month "2024-06": after the upgrade the monthly generation finds every
// month raised and owes each month's 100.00 once.
TEST_F(ConformTest, TheGenerationFindsAMonthRaisedUnderAnItemCodeOfAnotherForm) {
    const qint64 room = MakeRoom(db(), {.building = estate.building, .room = "104", .nature = "01"});
    const qint64 household = MakeHousehold(db(), {.room = room, .name = "赵六"});
    MakeStandard(db(), {.household = household, .item = "01", .standard = Money::Yuan(100), .actual = Money::Yuan(100)});
    store("WYZJ", "ZJ_ID", receivable(household, "01", "202403", Money::Yuan(100)), "ZJ_LX", "01 ");
    store("WYZJ", "ZJ_ID", receivable(household, "01", "202404", Money::Yuan(100)), "ZJ_LX", "０１");
    store("WYZJ", "ZJ_ID", receivable(household, "01", "202405", Money::Yuan(100)), "ZJ_LX", "1");
    store("WYZJ", "ZJ_ID", receivable(household, "01", "202406", Money::Yuan(100)), "ZJ_CNY", "2024-06");
    EnsureSchema(db());
    GenerationRequest r;
    r.officeCode = "01";
    r.fromMonth = "202403";
    r.toMonth = "202406";
    r.itemCodes = {"01"};
    r.natureCodes = {"01"};
    r.payers = {household};
    r.userCode = "1001";
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 0);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01'", {household})), Money::Yuan(400));
}

// Tables copied from another server without the program's schema version: the start upgrades
// them (the columns, indexes and lists of the program's come by the upgrade's steps, the values
// to form) and never loads the demo estate into them.
TEST_F(ConformTest, ACopiedDatabaseWithoutSchemaVersionIsUpgradedNotFilledWithTheDemo) {
    const qint64 row = receivable(estate.zhang, "01", "202403", Money::Yuan(100));
    store("WYZJ", "ZJ_ID", row, "ZJ_SKRQ", "2024/03/15");
    MakeReceivablesOlderThanTheValidMonth(db());
    db().exec("DROP INDEX ix_receipt_line_receipt");
    db().exec("DROP TABLE schema_version");
    const int offices = db().scalar("SELECT COUNT(*) FROM 设置管理处").toInt();
    if (!isPostgres()) EXPECT_TRUE(ForeignTables(db()).isEmpty());
    bool demo = false;
    SchemaStart start;
    start.afterCreate = [&] {
        demo = true;
        LoadDemoData(db());
    };
    EnsureSchema(db(), start);
    EXPECT_FALSE(demo);
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 设置管理处").toInt(), offices);
    EXPECT_TRUE(db().tableColumns("WYZJ").contains("有效收费年月", Qt::CaseInsensitive));
    EXPECT_EQ(db().scalar("SELECT 有效收费年月 FROM WYZJ WHERE ZJ_ID = ?", {row}).toString(), "202403");
    EXPECT_EQ(db().scalar("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {row}).toString(), "2024-03-15");
    const QString indexes = isPostgres() ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('ix_receipt_line_receipt', 'ux_wyzj_generated_payer')"
                                         : "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('ix_receipt_line_receipt', 'ux_wyzj_generated_payer')";
    EXPECT_EQ(db().scalar(indexes).toInt(), 2);
}

// Another program's receipt whose book and number, brought to form, are another receipt's is
// refused, under its own REPLACE too, and the other receipt stays.
TEST_F(ConformTest, AReceiptBroughtOntoAnothersNumberIsRefusedAndTheOtherKept) {
    EnsureSchema(db());
    const qint64 kept = MakeReceipt(db(), {.book = "FP01", .number = "00000002"});
    const qint64 other = MakeReceipt(db(), {.book = "FP02", .number = "00000002"});
    const QString replace = isPostgres() ? QString() : QStringLiteral(" OR REPLACE");
    const QString writes[] = {
        QStringLiteral("INSERT%1 INTO 票据 (入库单编号, 票据编号) VALUES ('fp01 ', ' 00000002')").arg(replace),
        QStringLiteral("UPDATE%1 票据 SET 入库单编号 = 'fp01 ' WHERE ID = %2").arg(replace).arg(other),
    };
    for (const QString& sql : writes) {
        SCOPED_TRACE(sql.toStdString());
        QString refused;
        try {
            Transaction t(db());
            db().exec(sql);
            t.commit();
        } catch (const DbError& e) {
            refused = e.text();
        }
        EXPECT_FALSE(refused.isEmpty());
        if (!isPostgres()) EXPECT_TRUE(refused.contains("与另一张票据的本号和票号相同")) << refused.toStdString();
        EXPECT_EQ(db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = '00000002'").toLongLong(), kept);
        EXPECT_EQ(db().scalar("SELECT 入库单编号 FROM 票据 WHERE ID = ?", {other}).toString(), "FP02");
    }
    EXPECT_EQ(count("票据"), 2);
}

// The database's lists of the receipts that hold rows and of the collected rows none holds are
// kept from the values as brought, whichever trigger runs first.
TEST_F(ConformTest, TheListsOfCollectedRowsHoldTheBroughtValues) {
    EnsureSchema(db());
    const auto list = [&](const char* sql) {
        QStringList out;
        QSqlQuery q = db().exec(QString::fromUtf8(sql));
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    const auto unheld = [&] { return list("SELECT ZJ_SKRQ || ' ' || 票据入库单编号 || '/' || 发票号码 FROM tv_unheld_collections"); };
    const auto holding = [&] { return list("SELECT 入库单编号 || '/' || 票据编号 FROM tv_holding_receipts"); };
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, GYD, ZJ_SKRQ, 票据入库单编号, 发票号码) "
              "VALUES (?, '01', '202403', 10, '01', '2024/03/15', 'fp01 ', ' 00000005')",
              {estate.zhang});
    EXPECT_EQ(unheld(), QStringList{"2024-03-15 FP01/00000005"});
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号, 收款日期, 管理处) VALUES ('fp01', '00000005 ', '2024/03/15 ', '01')");
    EXPECT_EQ(holding(), QStringList{"FP01/00000005"});
    EXPECT_EQ(unheld(), QStringList{});
    db().exec("UPDATE 票据 SET 作废日期 = '2024/03/16' WHERE 票据编号 = '00000005'");
    EXPECT_EQ(holding(), QStringList{});
    EXPECT_EQ(unheld(), QStringList{"2024-03-15 FP01/00000005"});
    db().exec("UPDATE WYZJ SET 发票号码 = '00000006 ' WHERE 发票号码 = '00000005'");
    EXPECT_EQ(unheld(), QStringList{"2024-03-15 FP01/00000006"});
}

// The readers the forms misled, after the upgrade: the arrears list owes what is owed, and a
// voided receipt releases the row written on its book in another case and padded.
TEST_F(ConformTest, TheReadersShowTheMoneyOfTheBroughtValues) {
    // 张三: 100.00 collected on "2024/03/15" and 20.00 open; 李四: 70.00 open with '' in every
    // date of a later state and in its receipt number; 王五: 20.005 + 50.005.
    const qint64 paid = receivable(estate.zhang, "01", "202403", Money::Yuan(100));
    store("WYZJ", "ZJ_ID", paid, "ZJ_SKRQ", "2024/03/15");
    receivable(estate.zhang, "01", "202404", Money::Yuan(20));
    const qint64 blank = receivable(estate.li, "01", "202404", Money::Yuan(70));
    for (const char* column : {"ZJ_SKRQ", "ZJ_TKRQ", "ZJ_JZRQ", "ZJ_TZRQ", "ZJ_BDRQ", "发票号码"}) store("WYZJ", "ZJ_ID", blank, column, "");
    receivable(estate.wang, "02", "202403", Amount("20.005"));
    receivable(estate.wang, "02", "202404", Amount("50.005"));
    // A receipt FP01/00000001 of 130.00 whose row names it 'fp01 ' / '00000001 '.
    const qint64 receipt = MakeReceipt(db(), {.book = "FP01", .number = "00000001", .state = ReceiptSpec::Issued, .office = "01",
                                             .collectedOn = "2024-03-20", .amount = Money::Yuan(130)});
    const qint64 held = MakeReceivable(db(), {.household = estate.wang, .item = "01", .month = "202403", .amount = Money::Yuan(130),
                                              .state = ReceivableSpec::Collected, .collectedOn = "2024-03-20", .book = "fp01 ",
                                              .receiptNo = "00000001 ", .office = "01"});

    EnsureSchema(db());
    const ArrearsList list = ListArrears(db(), arrears());
    std::vector<QStringList> shown;
    for (const QStringList& r : list.table.rows) shown.push_back({r[2], r[4], r[kArrearsAmount]});
    const std::vector<QStringList> expected = {
        {"张三", "物业费", "20.00"}, {"李四", "物业费", "70.00"}, {"王五", "水费", "70.02"}, {"", "", "160.02"}};
    EXPECT_EQ(shown, expected);

    Transaction t(db());
    ledger::VoidIssued(db(), TestActor(), *ledger::ReadReceipt(db(), {receipt, {}, {}}), "2024-03-21", "填错",
                       ledger::NotTested(QStringLiteral("test: no closed period")));
    t.commit();
    EXPECT_TRUE(db().scalar("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {held}).isNull());
    EXPECT_TRUE(db().scalar("SELECT 发票号码 FROM WYZJ WHERE ZJ_ID = ?", {held}).isNull());
}
