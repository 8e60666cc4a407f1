// A database carried over from an earlier version or copied from another server: its values in
// other forms are brought to the program's one form by the upgrade (recorded in tv_conform_log
// and a file), left and named where they cannot be, and kept in form by the database afterwards.
#include "common/conform_record.h"
#include "common/connection.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/xlsx.h"
#include "accounting/income_voucher.h"
#include "accounting/transfer_voucher.h"
#include "exchange/receipt_exchange.h"
#include "ledger/fees.h"
#include "ledger/receipts.h"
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
    // The record of a value: its old value, new value and outcome.
    QStringList logged(const QString& table, qint64 id, const QString& column) {
        QSqlQuery q = db().exec("SELECT 原值, 新值, 结果 FROM tv_conform_log WHERE 数据表 = ? AND 主键 = ? AND 列 = ?",
                                {table, QString::number(id), column});
        if (!q.next()) return {};
        return {q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("<null>") : q.value(1).toString(), q.value(2).toString()};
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

// Each stored form becomes the program's: what the database holds after the upgrade, and the
// record of the change.
TEST_F(ConformTest, EachStoredFormIsBroughtToTheProgramsFormAndRecorded) {
    const qint64 row = receivable(estate.zhang, "01", "202403", Money::Yuan(10));
    const qint64 receipt = MakeReceipt(db(), {.book = "FP01", .number = "00000009", .state = ReceiptSpec::Issued, .office = "01"});
    const qint64 line = MakeReceiptLine(db(), {.receipt = receipt, .itemCode = "01"});
    const qint64 standard = MakeStandard(db(), {.household = estate.zhang});
    // The departments' register keeps its codes as they stand: a receipt's department is
    // brought to the register's code, padded or not.
    db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '东城收费组'), ('D02 ', '西城收费组')");
    const qint64 other = MakeReceipt(db(), {.book = "FP01", .number = "00000010", .state = ReceiptSpec::Issued, .office = "01"});
    const qint64 fee = db().insertReturningId("INSERT INTO 装修收款 (装修ID, 收费项目, 金额, 票据入库单编号, 票据编号, 处理结束) "
                                              "VALUES (1, '装修押金', 30, 'FP01', '00000009', 0) RETURNING ID");
    struct Case {
        const char* table;
        const char* key;
        qint64 id;
        const char* column;
        QVariant old;
        QVariant now;  // Null: Null
    };
    const std::vector<Case> cases = {
        {"WYZJ", "ZJ_ID", row, "ZJ_SKRQ", "2024/03/15", "2024-03-15"},
        {"WYZJ", "ZJ_ID", row, "ZJ_TKRQ", "", {}},
        {"WYZJ", "ZJ_ID", row, "ZJ_JZRQ", "  ", {}},
        {"WYZJ", "ZJ_ID", row, "ZJ_TZRQ", "2024-3-5", "2024-03-05"},
        {"WYZJ", "ZJ_ID", row, "ZJ_BDRQ", "2024.12.1", "2024-12-01"},
        {"票据", "ID", receipt, "开票日期", "2024-3-15 09:30:00", "2024-03-15 09:30:00"},
        {"票据", "ID", receipt, "退票日期", "20240316", "2024-03-16"},
        {"WYZJ", "ZJ_ID", row, "发票号码", "00000001 ", "00000001"},
        {"WYZJ", "ZJ_ID", row, "退款凭证编号", "", {}},
        {"WYZJ", "ZJ_ID", row, "票据入库单编号", "fp01 ", "FP01"},
        {"WYZJ", "ZJ_ID", row, "GYD", "０１", "01"},
        {"WYZJ", "ZJ_ID", row, "ZJ_LX", "01 ", "01"},
        {"票据", "ID", receipt, "收款日期", "2024/3/15", "2024-03-15"},
        {"票据", "ID", receipt, "作废日期", "", {}},
        {"票据", "ID", receipt, "入库单编号", "ＦＰ０１", "FP01"},
        {"票据", "ID", receipt, "票据编号", "０００００００９ ", "00000009"},
        {"票据", "ID", receipt, "管理处", "０１", "01"},
        {"票据开票数据", "ID", line, "入库单编号", "fp01", "FP01"},
        {"票据开票数据", "ID", line, "收费项目代号", " 01", "01"},
        {"WYDJ", "ID", standard, "DH", "０1", "01"},
        {"WYZJ", "ZJ_ID", row, "ZJ_HM", "０００００００１ ", "00000001"},
        {"WYZJ", "ZJ_ID", row, "凭证号码", " ", {}},
        {"票据", "ID", receipt, "开票部门编号", "d01 ", "D01"},
        {"票据", "ID", other, "开票部门编号", "ｄ０２", "D02 "},
        {"票据", "ID", receipt, "内换日期", "2024/3/16", "2024-03-16"},
        {"票据", "ID", other, "内换票据编号", "００００００１１", "00000011"},
        {"票据", "ID", receipt, "对应调换票据入库单", "fp01 ", "FP01"},
        {"票据", "ID", receipt, "对应调换票据编号", " 00000010", "00000010"},
        {"票据", "ID", other, "被换票入库单编号", "Fp01", "FP01"},
        {"票据", "ID", other, "被换票票据编号", "00000009 ", "00000009"},
        {"票据", "ID", receipt, "收款凭证编号", "", {}},
        {"票据", "ID", receipt, "税额凭证编号", " ", {}},
        {"票据", "ID", other, "退票凭证编号", "", {}},
        {"票据", "ID", other, "内换凭证编号", "  ", {}},
        {"装修收款", "ID", fee, "收款日期", "2024/03/15", "2024-03-15"},
        {"装修收款", "ID", fee, "退款日期", "2024-3-20", "2024-03-20"},
        {"装修收款", "ID", fee, "票据入库单编号", "fp01", "FP01"},
        {"装修收款", "ID", fee, "票据编号", "00000009 ", "00000009"},
        {"装修收款", "ID", fee, "退款支付凭证编号", "", {}},
    };
    for (const Case& c : cases) store(c.table, c.key, c.id, c.column, c.old);
    // Amounts of more than two places, to the fen halves away from zero.
    store("WYZJ", "ZJ_ID", row, "ZJ_JE", Amount("20.005").toDouble());
    store("票据", "ID", receipt, "金额", Amount("-50.005").toDouble());
    store("票据开票数据", "ID", line, "金额", Amount("50.0049").toDouble());
    store("装修收款", "ID", fee, "金额", Amount("30.005").toDouble());
    store("装修收款", "ID", fee, "退款金额", Amount("-0.0051").toDouble());
    store("装修收款", "ID", fee, "单价", Amount("0.0125").toDouble());

    EnsureSchema(db());
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2 %3").arg(c.table, c.column, c.old.toString()).toStdString());
        const QVariant now = stored(c.table, c.key, c.id, c.column);
        EXPECT_EQ(now.isNull(), c.now.isNull());
        if (!c.now.isNull()) EXPECT_EQ(now.toString(), c.now.toString());
        EXPECT_EQ(logged(c.table, c.id, c.column),
                  (QStringList{c.old.toString(), c.now.isNull() ? QStringLiteral("<null>") : c.now.toString(), "已整理"}));
    }
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {row})), Amount("20.01"));
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 票据 WHERE ID = ?", {receipt})), Amount("-50.01"));
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 票据开票数据 WHERE ID = ?", {line})), Amount("50.00"));
    EXPECT_EQ(logged("WYZJ", row, "ZJ_JE").value(2), "已整理");
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 装修收款 WHERE ID = ?", {fee})), Amount("30.01"));
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 退款金额 FROM 装修收款 WHERE ID = ?", {fee})), Amount("-0.01"));
    // A unit price keeps its four places; the departments' register its padding.
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 单价 FROM 装修收款 WHERE ID = ?", {fee})), Amount("0.0125"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 职能部门new WHERE 职能部门编号 = 'D02 '").toInt(), 1);

    // The workbook the administrator reads holds the same rows.
    const QStringList files = QDir(ProgramFolder()).entryList({"数据整理记录-*.xlsx"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(',').toStdString();
    const XlsxSheet sheet = ReadSheet(QDir(ProgramFolder()).filePath(files[0]), "逐条记录");
    QStringList lines;
    for (int r = 1; r < sheet.rowCount(); ++r)
        lines << QStringList{sheet.text(r, 1), sheet.text(r, 2), sheet.text(r, 3), sheet.text(r, 5), sheet.text(r, 6), sheet.text(r, 7)}.join(',');
    EXPECT_TRUE(lines.contains(QStringLiteral("WYZJ,%1,ZJ_SKRQ,2024/03/15,2024-03-15,已整理").arg(row))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("WYZJ,%1,发票号码,00000001 ,00000001,已整理").arg(row))) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.size(), db().scalar("SELECT COUNT(*) FROM tv_conform_log").toInt());

    // The next start finds nothing more to bring.
    const int records = db().scalar("SELECT COUNT(*) FROM tv_conform_log").toInt();
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tv_conform_log").toInt(), records);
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

// March raised for item '01 ' by another program, April for '０１': after the upgrade the monthly
// generation finds both months raised and owes each month's 100.00 once.
TEST_F(ConformTest, TheGenerationFindsAMonthRaisedUnderAnItemCodeOfAnotherForm) {
    const qint64 room = MakeRoom(db(), {.building = estate.building, .room = "104", .nature = "01"});
    const qint64 household = MakeHousehold(db(), {.room = room, .name = "赵六"});
    MakeStandard(db(), {.household = household, .item = "01", .standard = Money::Yuan(100), .actual = Money::Yuan(100)});
    store("WYZJ", "ZJ_ID", receivable(household, "01", "202403", Money::Yuan(100)), "ZJ_LX", "01 ");
    store("WYZJ", "ZJ_ID", receivable(household, "01", "202404", Money::Yuan(100)), "ZJ_LX", "０１");
    EnsureSchema(db());
    GenerationRequest r;
    r.officeCode = "01";
    r.fromMonth = "202403";
    r.toMonth = "202404";
    r.itemCodes = {"01"};
    r.natureCodes = {"01"};
    r.payers = {household};
    r.userCode = "1001";
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 0);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01'", {household})), Money::Yuan(200));
}

// What cannot be brought is left as it stands and named in the record; the start goes on.
TEST_F(ConformTest, ValuesThatCannotBeBroughtAreLeftAndNamed) {
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('A1', '车位费'), ('a1', '车位管理费')");
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202403')");
    const qint64 unknownDate = receivable(estate.zhang, "01", "202405", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", unknownDate, "ZJ_SKRQ", "2024年3月15日");
    const qint64 twoCodes = receivable(estate.zhang, "02", "202405", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", twoCodes, "ZJ_LX", "ａ１");
    // Closed March: two rows of 100.005 total 200.01 and would total 200.02; in closed February
    // 100.005 and -0.005 total 100.00 either way and are brought; open May's are brought.
    const qint64 march1 = receivable(estate.li, "01", "202403", Amount("100.005"));
    const qint64 march2 = receivable(estate.wang, "01", "202403", Amount("100.005"));
    const qint64 february1 = receivable(estate.li, "01", "202402", Amount("100.005"));
    const qint64 february2 = receivable(estate.wang, "01", "202402", Amount("-0.005"));
    const qint64 may = receivable(estate.li, "01", "202405", Amount("100.005"));
    // Two receipts that would become one book and number.
    MakeReceipt(db(), {.book = "FP01", .number = "00000002"});
    const qint64 twin = MakeReceipt(db(), {.book = "FP01", .number = "00000003"});
    store("票据", "ID", twin, "入库单编号", "fp01 ");
    store("票据", "ID", twin, "票据编号", "00000002");

    const QString storedMarch = stored("WYZJ", "ZJ_ID", march1, "ZJ_JE").toString();
    // The start that upgrades goes on, and names what it left to the login that administers the
    // system.
    ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    gUserCode = kSuperUserCode;
    ShowConformNotice(db());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains("以下 5 个值不能整理为本系统的格式，已原样保留")) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.messages[0].text.contains("数据整理记录-")) << ui.lastText().toStdString();
    const QStringList named = {
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_SKRQ”为“2024年3月15日”：不是能识别的日期").arg(unknownDate),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_LX”为“ａ１”：与多个登记的代码相同，不能确定是哪一个").arg(twoCodes),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_JE”为“%2”：改到分会改变已封帐期间的合计").arg(march1).arg(storedMarch),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_JE”为“%2”：改到分会改变已封帐期间的合计").arg(march2).arg(storedMarch),
        QStringLiteral("数据表“票据”主键 %1 的“入库单编号”为“fp01 ”：会与另一张票据的本号和票号相同").arg(twin),
    };
    EXPECT_EQ(ui.messages[0].lines, named);
    struct Case {
        const char* table;
        const char* key;
        qint64 id;
        const char* column;
        QString kept;
        QString outcome;
    };
    const std::vector<Case> cases = {
        {"WYZJ", "ZJ_ID", unknownDate, "ZJ_SKRQ", "2024年3月15日", "未整理：不是能识别的日期"},
        {"WYZJ", "ZJ_ID", twoCodes, "ZJ_LX", "ａ１", "未整理：与多个登记的代码相同，不能确定是哪一个"},
        {"票据", "ID", twin, "入库单编号", "fp01 ", "未整理：会与另一张票据的本号和票号相同"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(stored(c.table, c.key, c.id, c.column).toString(), c.kept);
        EXPECT_EQ(logged(c.table, c.id, c.column), (QStringList{c.kept, "<null>", c.outcome}));
    }
    const auto amount = [&](qint64 id) { return Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {id})); };
    EXPECT_EQ(amount(march1), Amount("100.005"));
    EXPECT_EQ(amount(march2), Amount("100.005"));
    EXPECT_EQ(logged("WYZJ", march1, "ZJ_JE").value(2), "未整理：改到分会改变已封帐期间的合计");
    EXPECT_EQ(amount(february1), Amount("100.01"));
    EXPECT_EQ(amount(february2), Amount("-0.01"));
    EXPECT_EQ(amount(may), Amount("100.01"));
    // The record names what was left.
    const QStringList files = QDir(ProgramFolder()).entryList({"数据整理记录-*.xlsx"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const XlsxSheet sheet = ReadSheet(QDir(ProgramFolder()).filePath(files[0]), "逐条记录");
    QStringList lines;
    for (int r = 1; r < sheet.rowCount(); ++r)
        lines << QStringList{sheet.text(r, 1), sheet.text(r, 2), sheet.text(r, 3), sheet.text(r, 5), sheet.text(r, 6), sheet.text(r, 7)}.join(',');
    EXPECT_TRUE(lines.contains(QStringLiteral("WYZJ,%1,ZJ_SKRQ,2024年3月15日,,未整理：不是能识别的日期").arg(unknownDate))) << lines.join('\n').toStdString();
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

// A later write in another form, by another program: brought to form by the database, or
// refused in words. SQLite's triggers bring fewer forms than PostgreSQL's (each function in them
// costs every statement that writes the table): they refuse full-width characters and dates of
// other shapes, which PostgreSQL brings.
TEST_F(ConformTest, ALaterWriteInAnotherFormIsBroughtOrRefused) {
    EnsureSchema(db());
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('A1', '车位费'), ('a1', '车位管理费')");
    db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '东城收费组')");
    const QString unknownDate = "不是能识别的日期", twoCodes = "与多个登记的代码相同", fullWidth = "全角";
    struct Case {
        const char* table;
        const char* column;
        QVariant written;
        QVariant now;           // Null: Null
        QString refusal;        // words of the refusal, or empty
        QString onSqlite = {};  // SQLite's refusal where it differs
    };
    const std::vector<Case> cases = {
        {"WYZJ", "ZJ_SKRQ", "2024/03/05", "2024-03-05", {}},
        {"WYZJ", "ZJ_SKRQ", "2024/3/5", "2024-03-05", {}, unknownDate},
        {"WYZJ", "ZJ_BDRQ", " 2024.03.05 08:00:00 ", "2024-03-05 08:00:00", {}},
        {"WYZJ", "ZJ_TKRQ", "", {}, {}},
        {"WYZJ", "ZJ_JZRQ", "2024-03-05 08:00:00", "2024-03-05 08:00:00", {}},
        {"WYZJ", "发票号码", " 00000001 ", "00000001", {}},
        {"WYZJ", "发票号码", " 00000001　", "00000001", {}, fullWidth},
        {"WYZJ", "退款凭证编号", "  ", {}, {}},
        {"WYZJ", "票据入库单编号", "fp01", "FP01", {}},
        {"WYZJ", "GYD", "０１", "01", {}, fullWidth},
        {"WYZJ", "ZJ_LX", "01 ", "01", {}},
        {"WYZJ", "ZJ_LX", "ZZ ", "ZZ", {}},
        {"WYZJ", "ZJ_LX", "a1", "a1", {}},
        {"WYZJ", "ZJ_JE", 20.005, "20.01", {}},
        {"WYZJ", "ZJ_SKRQ", "2024年3月5日", {}, unknownDate},
        {"WYZJ", "ZJ_TZRQ", "2024/02/30", {}, unknownDate},
        {"WYZJ", "ZJ_LX", "a1 ", {}, twoCodes},
        {"WYZJ", "ZJ_LX", "ａ１", {}, twoCodes, fullWidth},
        {"票据", "作废日期", "  ", {}, {}},
        {"票据", "收款日期", "2024/03/15", "2024-03-15", {}},
        {"票据", "开票日期", "2024-3-15", "2024-03-15", {}, unknownDate},
        {"票据", "管理处", "０１", "01", {}, fullWidth},
        {"票据", "金额", -50.005, "-50.01", {}},
        {"票据开票数据", "收费项目代号", "0１", "01", {}, fullWidth},
        {"票据开票数据", "金额", 50.005, "50.01", {}},
        {"WYDJ", "GYD", " 01", "01", {}},
        {"WYZJ", "ZJ_HM", " 00000012", "00000012", {}},
        {"WYZJ", "凭证号码", "", {}, {}},
        {"票据", "开票部门编号", "d01", "D01", {}},
        {"票据", "内换日期", "2024/3/5", "2024-03-05", {}, unknownDate},
        {"票据", "内换日期", "2024/03/05", "2024-03-05", {}},
        {"票据", "对应调换票据入库单", "fp01 ", "FP01", {}},
        {"票据", "被换票票据编号", "０００００００２", "00000002", {}, fullWidth},
        {"票据", "税额凭证编号", " ", {}, {}},
        {"装修收款", "票据入库单编号", "ｆｐ０１", "FP01", {}, fullWidth},
        {"装修收款", "票据入库单编号", "fp01 ", "FP01", {}},
        {"装修收款", "退款支付凭证编号", "", {}, {}},
        {"装修收款", "金额", 30.005, "30.01", {}},
        {"装修收款", "退款日期", "2024年3月5日", {}, unknownDate},
    };
    const auto keyOf = [](const QString& table) { return table == "WYZJ" ? QStringLiteral("ZJ_ID") : QStringLiteral("ID"); };
    for (const char* how : {"insert", "update"})
        for (const Case& c : cases) {
            const QString table = c.table, column = c.column, key = keyOf(table);
            SCOPED_TRACE(QStringLiteral("%1 %2.%3 %4").arg(how, table, column, c.written.toString()).toStdString());
            qint64 id = 0;
            QString refused;
            try {
                Transaction t(db());
                if (qstrcmp(how, "insert") == 0) {
                    db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {c.written});
                    id = db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toLongLong();
                } else {
                    db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)").arg(table, column));
                    id = db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toLongLong();
                    db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, key), {c.written, id});
                }
                t.commit();
            } catch (const DbError& e) {
                refused = e.text();
            }
            const QString refusal = isPostgres() || c.onSqlite.isEmpty() ? c.refusal : c.onSqlite;
            if (!refusal.isEmpty()) {
                EXPECT_TRUE(refused.contains(refusal)) << refused.toStdString();
                EXPECT_TRUE(refused.contains(QStringLiteral("“%1”的“%2”").arg(table, column))) << refused.toStdString();
                continue;
            }
            ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
            const QVariant now = db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {id});
            if (column == "ZJ_JE" || column == "金额") EXPECT_EQ(Money::FromVariant(now), Money::Parse(c.now.toString()));
            else if (c.now.isNull()) EXPECT_TRUE(now.isNull()) << now.toString().toStdString();
            else EXPECT_EQ(now.toString(), c.now.toString());
        }

    // A write looks only at the values it changes: a value left as it stood by the upgrade
    // neither refuses the write of another column nor is brought by it.
    DropConformTriggers(db());
    const qint64 left = receivable(estate.zhang, "01", "202403", Money::Yuan(10));
    store("WYZJ", "ZJ_ID", left, "ZJ_LX", "ａ１");
    store("WYZJ", "ZJ_ID", left, "ZJ_BDRQ", "2024年3月1日");
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    EXPECT_NO_THROW(db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024/03/20', 发票号码 = '00000002' WHERE ZJ_ID = ?", {left}));
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", left, "ZJ_SKRQ").toString(), "2024-03-20");
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", left, "ZJ_LX").toString(), "ａ１");
    EXPECT_EQ(stored("WYZJ", "ZJ_ID", left, "ZJ_BDRQ").toString(), "2024年3月1日");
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

// The upgrade finds the rows to look at with cheaper tests than those that decide: a row whose
// one value lies at the edge of those tests is found when the value needs bringing or is left,
// and stands unrecorded when it is in form.
TEST_F(ConformTest, AValueAtTheEdgesOfTheFirstPassIsJudgedAsAnyOther) {
    struct Case {
        const char* column;
        QVariant stored;
        QString now;      // what the database holds after the upgrade
        QString outcome;  // the record's outcome, empty: none
    };
    // Within a twentieth of a hundredth of a fen an amount is that fen; four hundredths of a fen
    // from one it is not.
    const std::vector<Case> cases = {
        {"ZJ_SKRQ", "2024-03-15 08:00:00", "2024-03-15 08:00:00", {}},
        {"ZJ_SKRQ", "2024-02-30", "2024-02-30", {}},
        {"ZJ_SKRQ", "1899-12-31", "1899-12-31", {}},
        {"ZJ_SKRQ", "1899/1/5", "1899-01-05", "已整理"},
        {"ZJ_SKRQ", "2024-0３-15", "2024-0３-15", "未整理：不是能识别的日期"},
        {"ZJ_SKRQ", "2024-03-15 ", "2024-03-15 ", {}},
        {"ZJ_JE", Amount("10.00004").toDouble(), "10.00", {}},
        {"ZJ_JE", Amount("10.0004").toDouble(), "10.00", "已整理"},
        {"发票号码", "00000001", "00000001", {}},
        {"发票号码", "0000000１", "00000001", "已整理"},
    };
    std::vector<qint64> rows;
    for (const Case& c : cases) {
        const QByteArray month = QStringLiteral("2023%1").arg(rows.size() + 1, 2, 10, QChar(u'0')).toLatin1();
        rows.push_back(receivable(estate.zhang, "01", month.constData(), Money::Yuan(10)));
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
