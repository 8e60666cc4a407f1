/*
 * Checks how ticked receivables are grouped into receipt lines with their tax, and how a
 * collection then stores receipt row, lines and postings together or not at all. The first tests
 * work on values alone; the fixture below them fills a database with books, departments and the
 * debts of one household. A database test usually builds a request from what is open at that
 * moment, spoils or alters it, passes it to a collecting call and then counts rows. Since the
 * request is a snapshot, it must be built after its receivables exist and before a second
 * connection changes them, which is how the tests of competing workstations are staged.
 */
#include "support/test_actor.h"
#include "support/builders.h"
#include "ledger/receipts.h"
#include "receipts/receipts.h"
#include "common/db.h"
#include "../common/lost_commit.h"
#include "support/db_fixture.h"
#include <QSqlQuery>

namespace {
// Amounts are given as decimal text, so that a value such as 0.015 or 33.335 is not first bent by
// a binary double.
Money M(const char* text) { return Money::Parse(QString::fromLatin1(text)); }

// The rate is in percent, as the settings table holds it; rateFraction() gives the fraction used
// for the tax. The tax subject is made from the code, so item 01 gets T01.
ItemTaxSetting Item(const QString& dh, const QString& xm, const char* ratePercent) {
    ItemTaxSetting s;
    s.DH = dh;
    s.XM = xm;
    s.对应科目 = QStringLiteral("5101");
    s.税率 = M(ratePercent);
    s.应税科目 = QStringLiteral("T") + dh;
    return s;
}

// The struct is filled by position and takes the item name before the code, the reverse of this
// helper's parameters. Both are strings, so a swap would compile and go unnoticed until a test
// compared the texts.
TickedReceivable Tick(qint64 id, const QString& code, const QString& item, const QString& month, const char* amount) {
    return {id, item, code, month, M(amount), QStringLiteral("5101")};
}

// Item 03 has a rate of zero, so that an untaxed line can stand beside taxed ones on the same
// receipt.
const std::vector<ItemTaxSetting> kItems = {Item("01", "物业费", "6"), Item("02", "水费", "3"), Item("03", "停车费", "0")};
}

// ---- Lines and tax ---------------------------------------------------------------------

TEST(ReceiptLines, ARateWithAHalfPercentKeepsItsDigits) {
    // 1.5 %: stored 0.015 and shown so (two decimals would make it 0.02 and the tax
    // program would take the amount net of 2 %).
    const LinesResult r = BuildReceiptLines({Tick(1, "04", "租金", "202401", "1015.00")}, {Item("04", "租金", "1.5")}, 0, false);
    // An ASSERT, because the lines below index into the vector and must not run on an empty one.
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].rateFraction, M("0.015"));
    // The amount includes its tax: 1015.00 x 0.015 / 1.015 = 15.00.
    EXPECT_EQ(r.lines[0].税额, M("15.00"));
    // A rate is shown with at least two decimals and with more when it has them, hence 0.015 but
    // 0.06 and 0.00.
    EXPECT_EQ(RateText(r.lines[0].rateFraction), "0.015");
    EXPECT_EQ(RateText(M("0.06")), "0.06");
    EXPECT_EQ(RateText(M("0")), "0.00");
}

// Ticks share a line when both item and amount agree: three months at 100.00 make one line of
// quantity 3, the month at 80.00 makes a second, and the parking fee a third.
TEST(ReceiptLines, GroupByItemAndAmountWithTaxOnTheWholeLine) {
    LinesResult r = BuildReceiptLines({Tick(1, "01", "物业费", "202401", "100.00"),
                                       Tick(2, "01", "物业费", "202402", "100.00"),
                                       Tick(3, "01", "物业费", "202403", "100.00"),
                                       Tick(4, "01", "物业费", "202404", "80.00"),
                                       Tick(5, "03", "停车费", "202401", "50.00")},
                                      kItems, 0, false);
    ASSERT_EQ(r.lines.size(), 3u);
    const ReceiptLine& a = r.lines[0];
    EXPECT_EQ(*a.数量, 3);
    EXPECT_EQ(*a.单价, M("100"));
    EXPECT_EQ(*a.金额, M("300"));
    EXPECT_EQ(a.税额, M("16.98"));  // 300 x 0.06 / 1.06, rounded once
    EXPECT_EQ(a.rateFraction, M("0.06"));
    EXPECT_EQ(a.摘要, "202401,202402,202403");
    EXPECT_EQ(a.单位, "月");
    // The line's net income, 300.00 - 16.98 = 283.02, is divided over its three receivables, 94.34
    // each, so that the postings add up to the receipt.
    EXPECT_EQ(IncomeShares(a), (std::vector<Money>{M("94.34"), M("94.34"), M("94.34")}));
    EXPECT_EQ(*r.lines[1].金额, M("80"));
    EXPECT_EQ(r.lines[2].税额, Money());  // no rate: no tax
    EXPECT_EQ(r.total, M("430"));
    // The total tax is the sum of the rounded line taxes, 16.98 + 4.53 + 0.00 = 21.51, not a tax
    // worked out anew on 430.00.
    EXPECT_EQ(r.tax, a.税额 + r.lines[1].税额);
    EXPECT_EQ(r.income(), r.total - r.tax);
}

TEST(ReceiptLines, TaxAndSplitCases) {
    struct Case { const char* amount; const char* rate; const char* tax; };
    // The tax contained in an amount is amount x rate / (1 + rate): 100.00 at 6 % gives 5.66. A
    // negative amount gives a negative tax of the same size, and one fen at 13 % holds too little
    // to round up to a fen.
    for (const Case& c : {Case{"106.00", "6", "6.00"}, Case{"100.00", "6", "5.66"}, Case{"50.00", "3", "1.46"},
                          Case{"-106.00", "6", "-6.00"}, Case{"0.01", "13", "0.00"},
                          // rounded once: a rounding to four places first would give 8.29, 11.59, 2.92
                          Case{"100.34", "9", "8.28"}, Case{"100.70", "13", "11.58"}, Case{"100.08", "3", "2.91"}})
        EXPECT_EQ(LineTax(M(c.amount), Item("x", "x", c.rate).rateFraction()), M(c.tax)) << c.amount << " " << c.rate;
    // Filled by hand, without BuildReceiptLines. The equal amounts serve as weights for the split
    // and need not add up to the line's own amount.
    ReceiptLine line;
    line.金额 = M("100.00");
    line.税额 = M("5.66");
    line.zjIds = {1, 2, 3};
    line.amounts = {M("1"), M("1"), M("1")};
    // The net 94.34 in three parts is 31.4467 each. The first two are rounded to 31.45 and the
    // last takes what remains, 31.44, so the sum stays exact.
    EXPECT_EQ(IncomeShares(line), (std::vector<Money>{M("31.45"), M("31.45"), M("31.44")}));
    line.税额 = Money();
    // Here the remainder goes the other way: 100.00 - 33.33 - 33.33 leaves 33.34 for the last
    // share.
    EXPECT_EQ(IncomeShares(line), (std::vector<Money>{M("33.33"), M("33.33"), M("33.34")}));
}

TEST(ReceiptLines, LineLimitRefusesOnlyNewLines) {
    std::vector<TickedReceivable> t;
    // Six different amounts, 10 to 60, so that no two ticks can share a line. The temporary byte
    // array lives until the end of the whole statement, long enough for Tick to parse its text.
    for (int i = 1; i <= 6; ++i) t.push_back(Tick(i, "01", "物业费", "2024" + QString::number(i).rightJustified(2, u'0'),
                                                   QByteArray::number(10 * i).constData()));
    t.push_back(Tick(7, "01", "物业费", "202407", "10"));  // joins the first line
    LinesResult r = BuildReceiptLines(t, kItems, 5, false);
    EXPECT_EQ(r.lines.size(), 5u);
    // The sixth tick would open a sixth line and is refused by its ID. The seventh comes after it
    // and is still taken, because its 10 joins an existing line: a full receipt stops new lines,
    // not further ticks.
    EXPECT_EQ(r.refused, std::vector<qint64>{6});
    EXPECT_EQ(r.message, "您所选发票只能输入5个收费项目");
    EXPECT_EQ(*r.lines[0].数量, 2);
    EXPECT_EQ(BuildReceiptLines(t, kItems, 0, false).lines.size(), 6u);  // 0: 200 lines
}

// The last argument turns quota mode on. The two amounts differ and would make two lines in the
// ordinary mode; here they become one line of quantity 1, whose unit price is the whole 106.00.
TEST(ReceiptLines, QuotaModeOneLinePerItemWithTaxOfTheTotal) {
    LinesResult r = BuildReceiptLines({Tick(1, "01", "物业费", "202401", "100.00"),
                                       Tick(2, "01", "物业费", "202402", "6.00")}, kItems, 0, true);
    ASSERT_EQ(r.lines.size(), 1u);
    const ReceiptLine& l = r.lines[0];
    EXPECT_EQ(l.单位, "无");
    EXPECT_EQ(*l.数量, 1);
    EXPECT_EQ(*l.金额, M("106"));
    EXPECT_EQ(*l.单价, M("106"));
    // Worked out on the sum: 106.00 x 0.06 / 1.06 = 6.00.
    EXPECT_EQ(l.税额, M("6.00"));
    EXPECT_EQ(l.摘要, "202401,202402");
    // shares follow the amounts: 100 of 106 and 6 of 106 of the net 100.00
    EXPECT_EQ(IncomeShares(l), (std::vector<Money>{M("94.34"), M("5.66")}));
}

// Generated numbers are padded with zeros to eight digits. layoutSaves tells whether the print
// screen has stored the receipt itself, in which case the save after the print adds the postings
// but no lines; a kind without a receipt has no screen to open.
TEST(ReceiptNumbers, NumberTextAndRoutes) {
    EXPECT_EQ(ledger::GeneratedNumberText(17), "00000017");
    EXPECT_TRUE(RouteForKind(ReceiptKind::GeneratedLayout).layoutSaves);
    EXPECT_FALSE(RouteForKind(ReceiptKind::ManagedBook).layoutSaves);
    EXPECT_TRUE(RouteForKind(ReceiptKind::NoRecord).screen.isEmpty());
}

// ---- Database ---------------------------------------------------------------------------

class Receipts : public DbTest {
protected:
    // The base fixture's fatal failure ends its own SetUp but not this one, so it is tested before
    // the database is used.
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES ('01', '物业费', '5101'), ('02', '水费', '5102')");
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('5101', '物业收入')");
        // Item 01 has a rate for office G1 and item 02 has none. A collection for G1 therefore
        // taxes the 300.00 of item 01 (16.98) and leaves the 30.00 of item 02 untaxed.
        db().exec("INSERT INTO 税控盘收费项目设置 (DH, 税率, 应税科目, 管理处) VALUES ('01', 6, 'T01', 'G1')");
        // The type FP allows five lines; SJ has NULL there, no limit of its own.
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 行数) VALUES ('FP', '普通发票', 0, 5), "
                  "('SJ', '收据', 0, NULL)");
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 面值) VALUES ('DE50', '定额50元', 1, 50)");
        // A book is a quota book or an ordinary one through its type, so the type rows must agree
        // with these codes.
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B1', 'FP'), ('Q1', 'DE50'), ('B2', 'SJ')");
        // Both books get the same numbers 0001 to 0005. A number alone does not identify a
        // receipt; the book belongs to the key.
        for (int i = 1; i <= 5; ++i) {
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B1', ?)", {QString::number(i).rightJustified(4, u'0')});
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('Q1', ?)", {QString::number(i).rightJustified(4, u'0')});
        }
        db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B2', '0001')");
        // D01 draws B1 and Q1, D02 draws B2. The tests of usable books rest on this division.
        db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01'), ('L2', 'D02')");
        db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'B1'), ('L1', 'Q1'), ('L2', 'B2')");
        // Household 7 owes three months at 100.00 and one water bill of 30.00: four receivables,
        // 330.00 together, the figures many tests below expect.
        for (int m = 1; m <= 3; ++m) addReceivable(7, "01", QStringLiteral("20240%1").arg(m), "100.00");
        addReceivable(7, "02", "202401", "30.00");
        // Loaded after the inserts above, since the settings are read once and kept in the member;
        // a test that changes a rate would have to load them again.
        items = LoadItemTaxSettings(db(), "G1");
    }
    qint64 addReceivable(int zh, const QString& lx, const QString& month, const char* amount) {
        return MakeReceivable(db(), {.household = zh, .item = lx, .month = month, .amount = M(amount)});
    }
    // A receivable is open while it has neither a collection date nor a receipt number, so one
    // carried by a pre-issued receipt no longer counts as open. Ordering by ID keeps ticked[0] and
    // ticked[1] predictable.
    std::vector<TickedReceivable> openOf(int zh) {
        std::vector<TickedReceivable> out;
        QSqlQuery q = db().exec("SELECT w.ZJ_ID, w.ZJ_LX, s.XM, w.ZJ_CNY, w.ZJ_JE FROM WYZJ w JOIN SETUPSFXM s ON s.DH = w.ZJ_LX "
                                "WHERE w.ZH_ID = ? AND w.ZJ_SKRQ IS NULL AND w.发票号码 IS NULL ORDER BY w.ZJ_ID", {zh});
        while (q.next())
            out.push_back({q.value(0).toLongLong(), q.value(2).toString(), q.value(1).toString(), q.value(3).toString(),
                           Money::FromVariant(q.value(4)), QStringLiteral("5101")});
        return out;
    }
    // Gives a request that would be accepted as it stands, so that a test can alter one field and
    // know what caused the answer. Collection, issue and today are three different days, and the
    // user name has spaces around it, so that a value stored in the wrong column or untrimmed
    // shows.
    CollectRequest request(ReceiptKind kind, const QString& book, const QString& number) {
        CollectRequest r;
        r.kind = kind;
        r.book = book;
        r.number = number;
        // Read from the database at each call: after a collection, a new request holds just what
        // is still unpaid.
        r.ticked = openOf(7);
        r.lines = BuildReceiptLines(r.ticked, items, 0, false);
        r.header.payer = "张三";
        r.header.issuer = "李开票";
        r.header.payee = "王收款";
        r.header.method = "现金";
        r.header.issueDate = QDate(2024, 5, 2);
        r.header.collectDate = QDate(2024, 5, 1);
        r.header.officeCode = "G1";
        r.header.link = {PayerLink::Kind::Household, 7, {}};
        r.deptCode = "D01";
        r.userName = " 登录人 ";
        r.today = QDate(2024, 5, 3);
        return r;
    }
    // Counts a receivable with a receipt number but no date as well, so a half-written posting
    // cannot pass for an untouched row.
    int paidCount() { return count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR 发票号码 IS NOT NULL"); }
    std::vector<ItemTaxSetting> items;
};

TEST_F(Receipts, RoadARecordsReceiptLinesAndPostingsTogether) {
    // A printed number left on the free row by a print whose save failed is not kept.
    db().exec("UPDATE 票据 SET 实际票据编号 = 'JD-7' WHERE 入库单编号 = 'B1' AND 票据编号 IN ('0002', '0003')");
    CollectResult r = Collect(db(), request(ReceiptKind::ManagedBook, "B1", "0002"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "收款记录处理完成！");
    QSqlQuery q = db().exec("SELECT 开票日期, 收款日期, 付款人, 开票人, 收款人, 收款方式, 税号, 金额, 税额, 预开, 无需打印票据, "
                            "ZH_ID, 管理处, 开票部门编号, ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2024-05-02");
    EXPECT_EQ(q.value(1).toString(), "2024-05-01");
    EXPECT_EQ(q.value(2).toString(), "张三");
    EXPECT_EQ(q.value(4).toString(), "王收款");
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_EQ(Money::FromVariant(q.value(7)), M("330"));
    EXPECT_EQ(Money::FromVariant(q.value(8)), M("16.98"));
    EXPECT_EQ(q.value(9).toInt(), 0);
    // The request was not told to print, and the receipt is marked as needing none.
    EXPECT_EQ(q.value(10).toInt(), 1);
    EXPECT_EQ(q.value(11).toInt(), 7);
    EXPECT_EQ(q.value(12).toString(), "G1");
    const qint64 id = q.value(14).toLongLong();
    // Two lines for four receivables: the three equal months share one. The lines are tied to the
    // receipt by its ID as well as by book and number.
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002' AND 票据id = ? AND 非日常 = 0", {id}), 2);
    // The receivable names the logged-in user, trimmed, as collector, while the receipt row above
    // keeps the payee typed in the header. The update date is the request's today, not the
    // collection day.
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-05-01' AND 发票号码 = '0002' AND 票据入库单编号 = 'B1' AND 收款人 = '登录人' "
                    "AND updatedate = '2024-05-03'"), 4);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(收入) FROM WYZJ WHERE ZJ_LX = '01'")), M("283.02"));
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '01' AND 收入 = 94.34"), 3);
    // the number is gone from the free list
    EXPECT_EQ(FreeNumbers(db(), "B1").size(), 4u);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002' AND 实际票据编号 IS NULL"), 1);
    // after a print the printed number stays
    CollectRequest printed = request(ReceiptKind::PrintFile, "B1", "0003");
    // Nothing of household 7 is open by now, so this save carries no receivables and is marked as
    // one for other items.
    printed.ticked.clear();
    printed.otherItems = true;
    ASSERT_TRUE(SaveAfterPrint(db(), printed, {"B1", "0003", 0}).ok);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0003' AND 实际票据编号 = 'JD-7'"), 1);
}

TEST_F(Receipts, RefusalsWriteNothing) {
    // The closing date is the request's own collection day: the closed period includes its last
    // day. The later requests move to 2 May so that they pass this test and reach the next one.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-01')");
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "0001");
    req.header.preIssue = true;  // the closed period holds for a pre-issue too
    EXPECT_EQ(Collect(db(), req).message, "该月已封帐,不能收款!");
    req = request(ReceiptKind::ManagedBook, "B1", "0001");
    req.header.collectDate = QDate(2024, 5, 2);
    req.header.method.clear();
    EXPECT_EQ(Collect(db(), req).message, "请选择收款方式!");
    req = request(ReceiptKind::ManagedBook, "B1", "");
    req.header.collectDate = QDate(2024, 5, 2);
    EXPECT_EQ(Collect(db(), req).message, "请选择票据");
    req = request(ReceiptKind::ManagedBook, "B1", "0001");
    req.header.collectDate = QDate(2024, 5, 2);
    req.ticked.clear();
    req.lines = {};
    EXPECT_EQ(Collect(db(), req).message, "没有选择任何收费项目，请至少选择一个收费项目!");
    req = request(ReceiptKind::ManagedBook, "B1", "0001");
    req.header.collectDate = QDate(2024, 5, 2);
    req.header.link = {PayerLink::Kind::Parking, 0, "DJ_ID=1; DROP TABLE 票据"};
    EXPECT_EQ(Collect(db(), req).message, "请确定缴费的车主或车位产权人");
    // printing on a kind whose print screen is not in this program: refused before writing
    req = request(ReceiptKind::ManagedBook, "B1", "0001");
    req.header.collectDate = QDate(2024, 5, 2);
    req.noPrint = false;
    // indexOf gives -1 when the text is absent, so this asks only that the message name the print
    // screen, whatever its other wording.
    EXPECT_NE(CheckCollection(db(), req).indexOf("frm增值税发票打印"), -1);
    // Counted once at the end, so a row written by any of the refused requests above would show
    // here.
    EXPECT_EQ(paidCount(), 0);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("票据开票数据"), 0);
}

TEST_F(Receipts, PreIssueCarriesNumberAndIncomeButNoPayment) {
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "0001");
    req.header.preIssue = true;
    // A missing payment method is refused for an ordinary collection; a pre-issue takes no money
    // yet and goes through without one.
    req.header.method.clear();
    // Texts left empty in the header are to arrive as NULL, not as empty strings.
    req.header.taxNo = req.header.address = req.header.account = req.header.remark = "";
    ASSERT_TRUE(Collect(db(), req).ok);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0001' AND 入库单编号 = 'B1' AND 预开 = 1 AND 开票日期 IS NOT NULL AND 收款日期 IS NULL "
                    "AND 收款人 IS NULL AND 收款方式 IS NULL AND 税号 IS NULL AND 地址 IS NULL AND 账号 IS NULL AND 备注 IS NULL"), 1);
    // The receivables are tied to the receipt and their net income is fixed, yet they stay unpaid:
    // the collection date and the collector remain NULL.
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0001' AND ZJ_SKRQ IS NULL AND 收款人 IS NULL AND 收入 IS NOT NULL"), 4);
}

TEST_F(Receipts, NoRecordRoadPaysWithoutReceipt) {
    CollectRequest req = request(ReceiptKind::NoRecord, "", "");
    // No receipt means no lines, so the net income cannot come from line shares and must be found
    // for each receivable by the collection itself.
    req.lines = {};
    CollectResult r = Collect(db(), req);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "不记录票据信息收款处理完成！");
    // Each with its net income recorded: the fixture's payer is of no building, whose office
    // would name a rate, so none is taxed.
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-05-01' AND 收入 = ZJ_JE AND 发票号码 IS NULL"), 4);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("票据开票数据"), 0);
}

TEST_F(Receipts, GeneratedNumbersAreMadeFirstAndCarriedByThePostings) {
    {
        Transaction t(db());
        // A book without any rows starts at 1.
        EXPECT_EQ(ledger::CreateGeneratedNumber(db(), TestActor(), "QD").number, "00000001");
        t.commit();
    }
    // The second row has a number but no serial. Taking the highest serial plus one would give 17
    // again, which exists already; the next number must be 18, so the number texts count too.
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号, 流水号) VALUES ('QD', '00000016', 16), ('QD', '00000017', NULL)");
    CollectResult r = Collect(db(), request(ReceiptKind::GeneratedLayout, "QD", ""));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.number, "00000018");
    // Finding the row by the returned ID as well proves that the result names the receipt just
    // made.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'QD' AND 票据编号 = '00000018' AND 流水号 = 18 AND 开票部门编号 = 'D01' "
                    "AND 开票日期 IS NOT NULL AND ID = ?", {r.receiptId}), 1);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '00000018' AND 票据入库单编号 = 'QD'"), 4);
    // the unique index refuses a second row of the same book and number
    EXPECT_THROW(db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('QD', '00000018')"), DbError);
}

TEST_F(Receipts, AnotherWorkstationFirstLeavesNothingWritten) {
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "0001");
    // The check passes here, and the change below comes after it. Collect must therefore test
    // again by itself; an earlier clean check guarantees nothing.
    ASSERT_TRUE(CheckCollection(db(), req).isEmpty());
    // meanwhile another workstation collects one receivable ...
    auto other = openSecond();
    // ticked[1] is the month 202402, which the refusal has to name.
    other->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-01' WHERE ZJ_ID = ?", {req.ticked[1].zjId});
    CollectResult r = Collect(db(), req);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.indexOf("202402"), -1) << r.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL"), 0);
    // ... or issues the chosen number
    other->exec("UPDATE WYZJ SET ZJ_SKRQ = NULL");
    other->exec("UPDATE 票据 SET 开票日期 = '2024-05-01' WHERE 入库单编号 = 'B1' AND 票据编号 = '0001'");
    // The old request can be used again because the first attempt wrote nothing. With the
    // receivable open once more, the taken number is the one obstacle left.
    r = Collect(db(), req);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.indexOf("0001"), -1);
    EXPECT_EQ(paidCount(), 0);
    EXPECT_EQ(count("票据开票数据"), 0);
}

TEST_F(Receipts, SaveAfterPrintByRoute) {
    // tax invoice route: lines, receipt row and postings; 无需打印票据 untouched
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "0005");
    // The request names 0005 but the printer used 0003. The number that came back from the print
    // is the one stored, since it is on the paper.
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0003'").toLongLong();
    CollectResult r = SaveAfterPrint(db(), req, PrintResult{"B1", "0003", id});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0003' AND 开票日期 IS NOT NULL AND 无需打印票据 IS NULL"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {id}), 2);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0003'"), 4);
    // layout route: the print screen saved the receipt; only the postings follow
    qint64 extra = addReceivable(7, "01", "202405", "100.00");
    req = request(ReceiptKind::ManagedLayout, "", "");
    // The first save closed the four older receivables, so the request holds just the one added
    // above.
    ASSERT_EQ(req.ticked.size(), 1u);
    ASSERT_TRUE(SaveAfterPrint(db(), req, {"LB", "0009", 0}).ok);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND 发票号码 = '0009' AND 票据入库单编号 = 'LB'", {extra}), 1);
    // Lines written here would double those of a layout that saves its own receipt.
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'LB'"), 0);
}

TEST_F(Receipts, OtherItemsSaveStoresTypedLines) {
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "0004");
    req.ticked.clear();
    ReceiptLine typed;
    typed.项目 = "复印费";
    typed.金额 = M("10.60");
    typed.税额 = M("0.60");
    typed.rateFraction = M("0.06");
    ReceiptLine empty;  // a row without item text is not stored, nor counted in the receipt's amount
    empty.金额 = M("5");
    req.lines = {};
    // The lines are set by hand, so the totals must be computed again before the save. The row
    // without item text is left out: 10.60, not 15.60.
    req.lines.lines = {typed, empty};
    RecomputeTotals(req.lines);
    req.header.link = {};
    req.header.payer.clear();
    CollectResult r = SaveOtherItemsReceipt(db(), req);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '0004' AND 非日常 = 1 AND 数量 IS NULL AND 单价 IS NULL"), 1);
    // A cleared payer is stored as an empty text here, and an empty link leaves the household
    // NULL.
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0004' AND 付款人 = '' AND 金额 = 10.6 AND 税额 = 0.6 AND 无需打印票据 IS NULL "
                    "AND ZH_ID IS NULL"),
              1);
    EXPECT_EQ(paidCount(), 0);
    // the same number a second time: taken
    r = SaveOtherItemsReceipt(db(), req);
    EXPECT_FALSE(r.ok);
    // Still the one line of the first save: the second attempt added nothing.
    EXPECT_EQ(count("票据开票数据"), 1);
}

TEST_F(Receipts, QuotaSaleSkipsVoidedNumbersAndTakesFaceValueFromType) {
    // With 0001 voided the sale has to begin at 0002.
    db().exec("UPDATE 票据 SET 作废日期 = '2024-04-01' WHERE 入库单编号 = 'Q1' AND 票据编号 = '0001'");
    QuotaSale sale;
    sale.book = "Q1";
    sale.count = 2;
    sale.item = Item("02", "水费", "3");
    // Just the header is taken from the request; the book and the count come from the sale.
    sale.header = request(ReceiptKind::ManagedBook, "", "").header;
    sale.deptCode = "D01";
    CollectResult r = SellQuotaReceipts(db(), sale);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The amount is the type's face value, 50, and its tax 50 x 0.03 / 1.03 = 1.46. The header's
    // payer is not written on quota receipts.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'Q1' AND 票据编号 IN ('0002', '0003') AND 金额 = 50 AND 税额 = 1.46 "
                    "AND 收款方式 = '现金' AND 付款人 IS NULL AND 开票日期 IS NOT NULL"), 2);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'Q1' AND 票据编号 = '0001' AND 开票日期 IS NULL"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'Q1' AND 税率 = 0.03 AND 非日常 = 1 AND 金额 = 50"), 2);
    sale.count = 3;  // two numbers left
    // Three wanted, 0004 and 0005 left: the sale is refused as a whole, and no part of it is
    // carried out.
    EXPECT_EQ(SellQuotaReceipts(db(), sale).message, "票据剩余不够，不能核销");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-31')");
    sale.count = 1;
    EXPECT_EQ(SellQuotaReceipts(db(), sale).message, "该月已封帐,不能收款!");
    sale.book = "B1";  // not a quota book
    // Without this the closed period would still refuse the sale, and the test would not reach the
    // kind of book.
    db().exec("DELETE FROM 封帐");
    EXPECT_FALSE(SellQuotaReceipts(db(), sale).ok);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 2);
}

TEST_F(Receipts, UsableBooksOwnThenShared) {
    // D03 has no book of its own and sees those drawn by D02. The department code is stored with
    // trailing blanks and must still match.
    db().exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D03', 'D02  ')");
    auto texts = [&](const QString& dept, BookFilter f) {
        QStringList out;
        for (const UsableBook& b : UsableBooks(db(), dept, f)) out << b.text();
        return out;
    };
    EXPECT_EQ(texts("D01", {BookFilter::Kind::Quota, {}}), QStringList{"Q1 定额50元"});
    EXPECT_EQ(UsableBooks(db(), "D01", {BookFilter::Kind::Quota, {}})[0].faceValue, M("50"));
    EXPECT_EQ(texts("D01", {BookFilter::Kind::OneType, "FP"}), QStringList{"B1 普通发票"});
    EXPECT_EQ(texts("D03", {BookFilter::Kind::OrdinaryOfType, "SJ"}), QStringList{"B2 收据"});
    // A returned book leaves the list of the department sharing it too.
    db().exec("UPDATE 票据领用清单 SET 归还日期 = '2024-01-01' WHERE 入库单编号 = 'B2'");
    EXPECT_TRUE(texts("D03", {BookFilter::Kind::OrdinaryOfType, "SJ"}).isEmpty());
    // a voided number is never free
    db().exec("UPDATE 票据 SET 作废日期 = '2024-04-01' WHERE 入库单编号 = 'B1' AND 票据编号 = '0001'");
    EXPECT_EQ(FreeNumbers(db(), "B1").front().number, "0002");
    // D01 holds books of two types; the third choice, placed last, is collecting without a
    // receipt.
    std::vector<ReceiptTypeChoice> types = ReceiptTypeChoices(db(), "D01");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].text, "FP 普通发票");
    EXPECT_EQ(types[0].lineLimit, 5);
    EXPECT_EQ(types.back().kind, ReceiptKind::NoRecord);
}

TEST_F(Receipts, VoucherReadsLinesByBookAndNumber) {
    ASSERT_TRUE(Collect(db(), request(ReceiptKind::ManagedBook, "B1", "0001")).ok);
    ASSERT_TRUE(Collect(db(), [&] {
        // Belongs to household 8, because household 7 has nothing open after the first collection.
        // The ticks and lines of the request are replaced to match.
        qint64 z = addReceivable(8, "02", "202401", "30.00");
        CollectRequest r = request(ReceiptKind::ManagedBook, "B2", "0001");
        r.ticked = {Tick(z, "02", "水费", "202401", "30.00")};
        r.lines = BuildReceiptLines(r.ticked, items, 0, false);
        return r;
    }()).ok);
    std::vector<ReceiptVoucherLine> lines = ReceiptVoucherLines(db(), "B1", "0001");
    // Both books now have a receipt 0001. Reading by number alone would give three lines instead
    // of two.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].科目代号, "5101");
    EXPECT_EQ(lines[0].subjectName, "物业收入");
    EXPECT_EQ(ReceiptVoucherLines(db(), "B2", "0001").size(), 1u);
    // A receipt without lines gives an empty text rather than a voucher with headings and no
    // content.
    EXPECT_TRUE(ReceiptVoucherText(db(), "B9", "0001", "", "", "", "", Money(), "", {}, "", QDate(2024, 5, 3)).isEmpty());
    QStringList text = ReceiptVoucherText(db(), "B1", "0001", "1-101", "FP 普通发票", "", "现金", M("330"), "张三",
                                          QDate(2024, 5, 1), "王收款", QDate(2024, 5, 3));
    EXPECT_EQ(text.front(), "票 据 凭 证");
    // The date printed is the last argument, written without leading zeros.
    EXPECT_TRUE(text.last().startsWith("开票日期： 2024-5-3"));
    EXPECT_EQ(ChargeItemSubject(db(), "01"), "5101");
    // An unknown item code gives an empty subject, not an error.
    EXPECT_EQ(ChargeItemSubject(db(), "99"), "");
    std::vector<qint64> ids;
    QSqlQuery q = db().exec("SELECT ZJ_ID FROM WYZJ WHERE ZJ_LX = '01' ORDER BY ZJ_ID");
    while (q.next()) ids.push_back(q.value(0).toLongLong());
    // A month stored with spaces around it by another program is that month to the range.
    db().exec("UPDATE WYZJ SET ZJ_CNY = ' 202402' WHERE ZJ_LX = '01' AND ZJ_CNY = '202402'");
    std::vector<ReceivableSummaryRow> sum = ReceivableSummary(db(), ids);
    ASSERT_EQ(sum.size(), 1u);
    // The three months make one row whose two month fields are the ends of the range. Compared as
    // stored, the month with a leading space could sort before 202401 and be taken for the first.
    EXPECT_EQ(sum[0].数量, 3);
    EXPECT_EQ(sum[0].金额, M("300"));
    EXPECT_EQ(sum[0].ZJ_CNY, "202401");
    EXPECT_EQ(sum[0].ZJ_CNY1, "202403");
}

// A collection whose COMMIT answer was lost with the connection, where the server cannot be
// asked what became of it: the cashier is told that the save may or may not be kept, never that
// it was undone (collected again, it would be collected twice). A local SQLite file cannot lose
// the answer.
TEST_F(Receipts, ACollectionWhoseOutcomeCannotBeKnownSaysSoNotUndone) {
    // Returns early on another database, where the test then passes without having checked
    // anything.
    if (!db().dialect().isPostgres()) return;
    auto second = openSecond();
    // The same message is due in both cases, since the cashier's program cannot tell them apart.
    for (const auto outcome : {LostCommitAnswer::Outcome::Stored, LostCommitAnswer::Outcome::Undone}) {
        SCOPED_TRACE(outcome == LostCommitAnswer::Outcome::Stored ? "stored" : "undone");
        // The stored round leaves a paid row behind; deleting it lets the second round start from
        // one open receivable and keeps the final count at 1 or 0.
        db().exec("DELETE FROM WYZJ WHERE ZH_ID = 9");
        addReceivable(9, "01", "202401", "100.00");
        CollectRequest req = request(ReceiptKind::NoRecord, "", "");
        req.ticked = openOf(9);
        req.lines = BuildReceiptLines(req.ticked, items, 0, false);
        LostCommitAnswer lost(db(), *second, outcome, "WYZJ", true);
        const CollectResult r = Collect(db(), req);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, kCommitUnknownText);
        lost.end();
        // Shows that the two rounds really ended differently although the message was the same.
        EXPECT_EQ(count("WYZJ WHERE ZH_ID = 9 AND ZJ_SKRQ IS NOT NULL"), outcome == LostCommitAnswer::Outcome::Stored ? 1 : 0);
    }
}

TEST_F(Receipts, SaveAfterPrintConflictWritesNothingAndAsksToVoid) {
    // The number stays empty because it is the print that settles it.
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "");
    req.noPrint = false;
    EXPECT_FALSE(Collect(db(), req).ok);  // a print road is never recorded before printing
    // Happens between the request and the save, as if another desk had collected while the paper
    // was printing.
    openSecond()->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-01' WHERE ZJ_ID = ?", {req.ticked[0].zjId});
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0001'").toLongLong();
    CollectResult r = SaveAfterPrint(db(), req, {"B1", "0001", id});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.takenReceivables, std::vector<qint64>{req.ticked[0].zjId});
    // The paper exists already, so refusing the save is not enough: the message has to speak of
    // voiding it.
    EXPECT_NE(r.message.indexOf("作废"), -1);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("票据开票数据"), 0);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL"), 0);
}

// The measured fault: the cashier listed an open receivable of 100.00, another workstation
// raised it to 600.00, and the collection marked 600.00 paid by a receipt of 100.00. The
// collection names the amount the cashier saw; nothing is written.
TEST_F(Receipts, ACollectionOfAReceivableRaisedMeanwhileIsRefused) {
    // The amount must be compared on both roads, with a receipt and without, since the second has
    // no lines to check it against.
    for (ReceiptKind kind : {ReceiptKind::ManagedBook, ReceiptKind::NoRecord}) {
        SCOPED_TRACE(int(kind));
        CollectRequest req = request(kind, kind == ReceiptKind::NoRecord ? "" : "B1", kind == ReceiptKind::NoRecord ? "" : "0001");
        if (kind == ReceiptKind::NoRecord) req.lines = {};
        ASSERT_TRUE(CheckCollection(db(), req).isEmpty());
        const qint64 raised = req.ticked[0].zjId;
        openSecond()->exec("UPDATE WYZJ SET ZJ_JE = ZJ_JE + 500 WHERE ZJ_ID = ?", {raised});
        const CollectResult r = Collect(db(), req);
        EXPECT_FALSE(r.ok);
        // The IDs returned let the caller point out which receivables changed.
        EXPECT_EQ(r.takenReceivables, std::vector<qint64>{raised});
        // It is open with a new amount: the message says so, with both amounts.
        const QString item = db().scalar("SELECT s.XM || ' ' || w.ZJ_CNY FROM WYZJ w JOIN SETUPSFXM s ON s.DH = w.ZJ_LX "
                                         "WHERE w.ZJ_ID = ?", {raised}).toString();
        EXPECT_EQ(r.message, "以下应收的金额已被其他工作站修改，本次收款未保存，请重新选择业户后再收款：\n" + item +
                                 " 原金额 100.00，现金额 600.00");
        EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR 发票号码 IS NOT NULL"), 0);
        EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);
        // Puts the 100.00 back, so that the next round ticks the same four receivables at their
        // first amounts.
        openSecond()->exec("UPDATE WYZJ SET ZJ_JE = ZJ_JE - 500 WHERE ZJ_ID = ?", {raised});
    }
}

// The save after a print tests the closed period again, inside its transaction: a period
// closed while the receipt printed refuses the save.
TEST_F(Receipts, TheSaveAfterPrintTestsTheClosedPeriodAgain) {
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "0003");
    req.noPrint = false;
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0003'").toLongLong();
    // Closed up to the collection day itself, after the request was made. The second connection
    // stands for another workstation.
    openSecond()->exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', ?)",
                       {req.header.collectDate.toString("yyyy-MM-dd")});
    const CollectResult r = SaveAfterPrint(db(), req, PrintResult{"B1", "0003", id});
    EXPECT_FALSE(r.ok);
    // Only the beginning is compared, which leaves room for further advice after it.
    EXPECT_TRUE(r.message.startsWith("该月已封帐,不能收款!")) << r.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL"), 0);
}

// A receivable of older data with fractions of a fen goes on the receipt rounded once to
// fen and is stored so when it is collected; its capitals follow.
TEST_F(Receipts, AnOlderAmountWithMorePlacesIsCollectedRoundedToFen) {
    // Half a fen: 33.335 is to become 33.34. Its amount differs from the other water bill, so it
    // gets a line of its own.
    const qint64 old = addReceivable(7, "02", "202402", "33.335");
    CollectRequest req = request(ReceiptKind::ManagedBook, "B1", "0001");
    ASSERT_EQ(req.ticked.size(), 5u);
    // 300.00 + 30.00 + 33.34: the rounding comes before the sum.
    EXPECT_EQ(req.lines.total, M("363.34"));
    const CollectResult r = Collect(db(), req);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The receivable itself is rewritten with the rounded amount; otherwise receipt and receivable
    // would differ by half a fen.
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {old})), M("33.34"));
    EXPECT_EQ(db().scalar("SELECT ZJ_DX FROM WYZJ WHERE ZJ_ID = ?", {old}).toString(), "叁拾叁圆叁角肆分");
    EXPECT_EQ(count("票据开票数据 WHERE 金额 = 33.34"), 1);
}

// A receipt the layout print screen issued names the office of the collection posted on it, as
// the desk's own receipt does (the reports by office and the office's closed months read it).
TEST_F(Receipts, ALayoutReceiptNamesTheCollectionsOffice) {
    // Stands for what the print screen leaves behind: an issued and collected receipt, made here
    // without an office.
    const qint64 id = MakeReceipt(db(), {.book = "LB", .number = "0010", .state = ReceiptSpec::Issued, .issuedOn = "2024-05-02",
                                         .collectedOn = "2024-05-01", .amount = M("330.00")});
    const CollectResult r = SaveAfterPrint(db(), request(ReceiptKind::ManagedLayout, "", ""), {"LB", "0010", id});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0010' AND 票据入库单编号 = 'LB'"), 4);
    // The office comes from the request's header, the one thing this test expects the save to add
    // to the receipt row.
    EXPECT_EQ(db().scalar("SELECT 管理处 FROM 票据 WHERE ID = ?", {id}).toString(), "G1");
}
