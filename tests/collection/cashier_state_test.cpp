#include "collection/cashier_state.h"
#include <gtest/gtest.h>

namespace {
FrontDeskReceivable Row(qint64 id, const QString& item, const QString& name, const QString& month, const QString& amount,
                   PayerKeys payer = {1, 0, 0, 0}) {
    FrontDeskReceivable r;
    r.ZJ_ID = id;
    r.itemCode = item;
    r.itemName = name;
    r.month = month;
    r.amount = Money::Parse(amount);
    r.subject = "5101" + item;
    r.payer = payer;
    return r;
}

ChargeItemTax Item(const QString& code, const QString& name, const QString& percent) {
    ChargeItemTax c;
    c.DH = code;
    c.XM = name;
    c.对应科目 = "5101" + code;
    c.收费类别 = "日常收费";
    c.税率 = Decimal::Parse(percent);
    c.SKDH = "SK" + code;
    return c;
}

// A cashier with a receipt type, office items and five rows of one household.
CashierState Cashier(int lines = 0) {
    CashierState s;
    s.setOffice("01", {Item("01", "物业管理费", "6"), Item("02", "水费", "0")});
    s.receiptTypes = {ReceiptTypeEntry{"02 发票", ReceiptKind::ManagedBook, lines},
                      ReceiptTypeEntry{kNoReceiptRecord, ReceiptKind::NoRecord, 0}};
    s.chooseReceiptType(0);
    s.setRows({Row(11, "01", "物业管理费", "202401", "106"), Row(12, "01", "物业管理费", "202402", "106"),
               Row(13, "01", "物业管理费", "202403", "110"), Row(14, "02", "水费", "202401", "35.5"),
               Row(15, "02", "水费", "202402", "35.5")});
    return s;
}

QStringList Ticks(const CashierState& s) {
    QStringList t;
    for (const CashierRow& r : s.rows()) t << (r.ticked ? "x" : "-");
    return t;
}
}

TEST(CashierState, PlainClicksTickAnyRowAndKeepLinesAndTotalsInStep) {
    CashierState s = Cashier();
    EXPECT_TRUE(s.click(1).done);
    EXPECT_TRUE(s.click(0).done);
    EXPECT_TRUE(s.click(3).done);
    EXPECT_TRUE(s.dailyPending);
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "x", "-"}));
    EXPECT_EQ(s.tickedTotal(), Money::Parse(u"247.5"));
    ASSERT_EQ(s.lines().size(), 2);
    const CashierReceiptLine& fee = s.lines()[0];
    EXPECT_EQ(fee.item, "物业管理费");
    EXPECT_EQ(fee.quantity, "2");
    EXPECT_EQ(fee.summary, "202401,202402");  // grid order, not tick order
    EXPECT_EQ(fee.amount, Money::Yuan(212));
    EXPECT_EQ(fee.tax, Money::Yuan(12));      // 212 x 0.06 / 1.06
    EXPECT_EQ(s.cellText(0, 6), "0.06");
    EXPECT_EQ(s.cellText(0, 12), "SK01");
    EXPECT_EQ(s.linesTotal(), Money::Parse(u"247.5"));
    EXPECT_EQ(s.netTotal(), Money::Parse(u"235.5"));
    // Another amount of the same item gets its own line; 确定对应Row compares by value.
    s.click(2);
    ASSERT_EQ(s.lines().size(), 3);
    EXPECT_EQ(s.lineOf("物业管理费", Money::Parse(u"110.00")), 2);
    EXPECT_EQ(s.lineOf("物业管理费", Money::Yuan(106)), 0);
    EXPECT_EQ(s.lineOf("水费", Money::Yuan(106)), -1);

    // Unticking: the quantity falls, the last row removes the line.
    s.click(0);
    EXPECT_EQ(s.lines()[0].quantity, "1");
    EXPECT_EQ(s.lines()[0].summary, "202402");
    EXPECT_EQ(s.lines()[0].tax, Money::Yuan(6));
    s.click(1);
    s.click(2);
    s.click(3);
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_EQ(s.tickedTotal(), Money{});
    EXPECT_TRUE(s.tickedKeys().isEmpty());
}

TEST(CashierState, CtrlClicksTickRunsInOrderAndRefuseRowsAbove) {
    CashierState s = Cashier();
    // No row ticked: a Ctrl click on row 0 ticks just that row.
    EXPECT_TRUE(s.ctrlClick(0).done);
    s.click(1);
    // Rows 0 and 1 ticked, Ctrl on row 4: rows 2, 3 and 4.
    EXPECT_TRUE(s.ctrlClick(4).done);
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "x", "x", "x"}));
    EXPECT_EQ(s.tickedTotal(), Money::Parse(u"393"));
    EXPECT_EQ(s.tickedKeys(), (QList<qint64>{11, 12, 13, 14, 15}));
    // Untick row 1, then Ctrl on row 1: refused, row 4 is the lowest ticked.
    s.click(1);
    const CashierOutcome refused = s.ctrlClick(1);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, kOrderRuleMessage);
    EXPECT_EQ(Ticks(s), QStringList({"x", "-", "x", "x", "x"}));
    // Ctrl on a ticked row unticks it.
    EXPECT_TRUE(s.ctrlClick(4).done);
    EXPECT_EQ(Ticks(s), QStringList({"x", "-", "x", "x", "-"}));
    // An empty list: nothing happens.
    s.clearRows();
    EXPECT_FALSE(s.ctrlClick(0).done);
    EXPECT_FALSE(s.click(0).done);
}

TEST(CashierState, LineLimitLeavesRowsThatDoNotFitUnticked) {
    CashierState s = Cashier(1);
    EXPECT_TRUE(s.click(0).done);
    EXPECT_TRUE(s.click(1).done);  // same line
    const CashierOutcome refused = s.click(3);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, "您所选发票只能输入1个收费项目");
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "-", "-"}));
    EXPECT_EQ(s.tickedTotal(), Money::Yuan(212));
    // A Ctrl run goes on past a refused row.
    const CashierOutcome run = s.ctrlClick(4);
    EXPECT_EQ(run.message, "您所选发票只能输入1个收费项目");
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "-", "-"}));

    // A type without limit: the ticked rows are built again.
    s.receiptTypes.insert(0, ReceiptTypeEntry{"01 收据", ReceiptKind::PrintFile, 0});
    s.chooseReceiptType(0);
    s.click(3);
    EXPECT_EQ(s.lines().size(), 2);
    EXPECT_EQ(s.maxLines(), 200);
    // Back to the one-line type: the water row no longer fits and is unticked.
    EXPECT_EQ(s.chooseReceiptType(1), QStringList({"您所选发票只能输入1个收费项目"}));
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "-", "-"}));
    EXPECT_EQ(s.lines().size(), 1);
    EXPECT_EQ(s.tickedTotal(), Money::Yuan(212));
    EXPECT_EQ(s.tickedTotal(), s.linesTotal());
    s.setTickAllDue(false, "209912");
    EXPECT_EQ(s.tickedTotal(), Money{});
    // 全部已到期的应收账 reports each row that does not fit.
    EXPECT_EQ(s.setTickAllDue(true, "209912").size(), 3);
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "-", "-"}));
    EXPECT_EQ(s.tickedTotal(), Money::Yuan(212));
}

TEST(CashierState, NoReceiptRecordTicksWithoutLinesAndTickAllDue) {
    CashierState s = Cashier();
    s.chooseReceiptType(1);
    EXPECT_TRUE(s.noReceiptRecord());
    EXPECT_TRUE(s.noPrint);
    s.setTickAllDue(true, "202401");
    EXPECT_EQ(Ticks(s), QStringList({"x", "-", "-", "x", "-"}));
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_EQ(s.tickedTotal(), Money::Parse(u"141.5"));
    // Choosing a type while "all due" is ticked unticks everything.
    s.chooseReceiptType(0);
    EXPECT_EQ(Ticks(s), QStringList({"-", "-", "-", "-", "-"}));
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_EQ(s.tickedTotal(), Money{});
    EXPECT_TRUE(s.setTickAllDue(true, "209912").isEmpty());
    EXPECT_EQ(s.tickedKeys().size(), 5);
    s.setTickAllDue(false, "209912");
    EXPECT_TRUE(s.tickedKeys().isEmpty());
}

// 全部已到期的应收账 reads each row's charge month as the month it is: stored with spaces
// around it (by an older program) it is due as that month, and a row without a valid month is
// due as one without a month; the receipt's summary names the months without the spaces.
TEST(CashierState, TickAllDueReadsTheValidChargeMonth) {
    CashierState s = Cashier();
    s.setRows({Row(11, "01", "物业管理费", " 202402", "106"), Row(12, "01", "物业管理费", "202403 ", "106"),
               Row(13, "01", "物业管理费", " 202404", "110"), Row(14, "02", "水费", "202413", "35.5"),
               Row(15, "02", "水费", "  202405  ", "35.5"), Row(16, "02", "水费", "", "10")});
    EXPECT_TRUE(s.setTickAllDue(true, "202403").isEmpty());
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "x", "-", "x"}));
    EXPECT_EQ(s.tickedTotal(), Money::Parse(u"257.5"));
    ASSERT_EQ(s.lines().size(), 3);
    EXPECT_EQ(s.lines()[0].summary, "202402,202403");
}

TEST(CashierState, ReceiptKindsSetNoPrint) {
    CashierState s = Cashier();
    s.receiptTypes = {ReceiptTypeEntry{"01 收据", ReceiptKind::ManagedBook, 0}, ReceiptTypeEntry{"02 打印", ReceiptKind::PrintFile, 0},
                      ReceiptTypeEntry{"ZD 格式", ReceiptKind::ManagedLayout, 0},
                      ReceiptTypeEntry{kNoReceiptRecord, ReceiptKind::NoRecord, 0}};
    s.chooseReceiptType(3);
    EXPECT_TRUE(s.noPrint);
    s.chooseReceiptType(0);
    EXPECT_TRUE(s.noPrint);  // kind 1 keeps it
    s.book = "B1";
    s.chooseReceiptType(1);
    EXPECT_FALSE(s.noPrint);
    EXPECT_EQ(s.book, "");
}

TEST(CashierState, MergeListsKeepKeysAndRefuseMixedParkingKinds) {
    CashierState s = Cashier();
    s.openHouseholdMerge(CashierMergeEntry{"长江路号101室 张三", PayerKeys{1, 0, 0, 0}});
    EXPECT_TRUE(s.rows().isEmpty());
    s.addHouseholdToMerge(2, "长江路号102室 李四");
    s.addHouseholdToMerge(1, "长江路号101室 张三");
    EXPECT_EQ(s.householdMergeIds(), (QList<qint64>{1, 2}));
    s.removeMergeEntry(s.householdMerge, 0);
    s.removeMergeEntry(s.householdMerge, 9);
    EXPECT_EQ(s.householdMergeIds(), (QList<qint64>{2, 1}));

    s.openParkingMerge(nullptr);
    EXPECT_TRUE(s.addParkingToMerge(ParkingKind::Rented, 7, "A 001 沪A01 周一").done);
    EXPECT_EQ(s.addParkingToMerge(ParkingKind::Rented, 7, "again").message, kDuplicateParkingMessage);
    EXPECT_EQ(s.addParkingToMerge(ParkingKind::Owned, 8, "A 003 沪B03 陈五").message, kMixedParkingMessage);
    EXPECT_TRUE(s.addParkingToMerge(ParkingKind::Rented, 9, "A 002 吴二").done);
    EXPECT_EQ(s.parkingMergeIds(), (QList<qint64>{7, 9}));
    EXPECT_EQ(s.parkingMergeKind(), ParkingKind::Rented);
    EXPECT_EQ(s.parkingMerge[1].payer, (PayerKeys{0, 0, 9, 0}));

    s.chooseParking(ParkingKind::Owned, 8);
    EXPECT_EQ(s.payer(), (PayerKeys{0, 0, 0, 8}));
    s.chooseHousehold(3);
    EXPECT_EQ(s.payer(), (PayerKeys{3, 0, 0, 0}));
}

TEST(CashierState, HandLinesAndTheCellEditor) {
    CashierState s = Cashier(2);
    s.click(0);
    QString refusal;
    const int line = s.addHandLine(&refusal);
    ASSERT_EQ(line, 1);
    EXPECT_EQ(s.addHandLine(&refusal), -1);  // the limit of 2 lines
    EXPECT_EQ(refusal, "税控发票只能输入2行数据");
    EXPECT_EQ(s.removeHandLine(0).message, "日常收费项目，不能删除数据");

    s.setLineItem(line, "01");
    EXPECT_EQ(s.cellText(line, 0), "物业管理费");
    EXPECT_EQ(s.cellText(line, 9), "510101");
    EXPECT_EQ(s.enterCell(line, 1, "押金"), std::make_pair(line, 2));
    EXPECT_EQ(s.enterCell(line, 2, "次"), std::make_pair(line, 3));
    EXPECT_EQ(s.enterCell(line, 3, "2"), std::make_pair(line, 4));
    EXPECT_EQ(s.enterCell(line, 4, "53"), std::make_pair(line, 5));
    EXPECT_EQ(s.cellText(line, 5), "106.00");
    EXPECT_EQ(s.cellText(line, 7), "6.00");
    EXPECT_EQ(s.enterCell(line, 5, "106"), std::make_pair(-1, -1));  // the last line: editing ends
    EXPECT_EQ(s.linesTotal(), Money::Yuan(212));
    EXPECT_EQ(s.taxTotal(), Money::Yuan(12));
    // What the receipt records is what was computed with.
    const LinesResult recorded = s.receiptLines();
    ASSERT_EQ(recorded.lines.size(), 2u);
    EXPECT_TRUE(recorded.lines[0].fromReceivables);
    EXPECT_FALSE(recorded.lines[1].fromReceivables);
    EXPECT_EQ(*recorded.lines[1].数量, 2);
    EXPECT_EQ(*recorded.lines[1].单价, Money::Yuan(53));
    EXPECT_EQ(*recorded.lines[1].金额, Money::Yuan(106));
    EXPECT_EQ(recorded.total, Money::Yuan(212));
    EXPECT_EQ(s.enterCell(0, 5, s.cellText(0, 5)), std::make_pair(1, 1));
    EXPECT_TRUE(s.removeHandLine(line).done);
    EXPECT_EQ(s.lines().size(), 1);
    // A tick after hand lines keeps the daily lines first.
    s.addHandLine();
    s.receiptTypes[0].lines = 0;
    s.chooseReceiptType(0);
    EXPECT_EQ(s.lines().size(), 1);  // a new type rebuilds the receipt from the ticks
}

// Typed cells take numbers only; a refused entry names its cell and leaves the line as it was.
TEST(CashierState, TypedCellsRefuseWhatIsNoNumberOrDoesNotAddUp) {
    struct Case { int col; const char* quantity; const char* price; const char* text; const char* refusal; };
    const Case cases[] = {
        {3, "", "", "abc", "第2行“数量”只能是数字（至多六位小数）：abc"},
        {3, "", "", "2个", "第2行“数量”只能是数字（至多六位小数）：2个"},
        {4, "2", "", "1x2.5.5", "第2行“单价”：金额只能由数字、负号和一个小数点组成"},
        {4, "2", "", "1,234.50", "第2行“单价”：金额只能由数字、负号和一个小数点组成"},
        {4, "2", "", "1e309", "第2行“单价”：金额只能由数字、负号和一个小数点组成"},
        {4, "1000000", "", "999999999999", "第2行“单价”：金额超出范围：金额不能超过 ±922337203685477.5807"},
        {5, "2", "53", "30", "第2行“金额”30.00与数量×单价106.00不符，请核对"},
        {5, "", "", "12.345", "第2行“金额”：12.345 有两位以上的小数：金额只能精确到分（两位小数），请重新输入。"},
    };
    for (const Case& c : cases) {
        CashierState s = Cashier();
        s.click(0);
        const int line = s.appendHandLine();
        s.setLineItem(line, "01");
        if (*c.quantity) s.enterCell(line, 3, c.quantity);
        if (*c.price) s.enterCell(line, 4, c.price);
        const CashierReceiptLine before = s.lines()[line];
        QString refusal;
        EXPECT_EQ(s.enterCell(line, c.col, c.text, &refusal), std::make_pair(line, c.col)) << c.text;
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.text;
        EXPECT_EQ(s.lines()[line].quantity, before.quantity) << c.text;
        EXPECT_EQ(s.lines()[line].amount, before.amount) << c.text;
    }
}

// Under "不记录票据信息" every ticked row counts, also after a type of one line refused some.
TEST(CashierState, WithoutReceiptEveryTickedRowCounts) {
    CashierState s = Cashier(1);
    s.receiptTypes.insert(0, ReceiptTypeEntry{"01 收据", ReceiptKind::ManagedBook, 0});
    s.chooseReceiptType(0);
    for (int i : {0, 1, 3}) s.click(i);
    EXPECT_EQ(s.tickedTotal(), Money::Parse(u"247.5"));
    s.chooseReceiptType(1);  // one line: the water row is unticked
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "-", "-"}));
    s.chooseReceiptType(2);  // 不记录票据信息
    s.click(3);
    EXPECT_EQ(Ticks(s), QStringList({"x", "x", "-", "x", "-"}));
    Money ticked;
    for (const CashierRow& r : s.rows())
        if (r.ticked) ticked += r.amount;
    EXPECT_EQ(s.tickedTotal(), ticked);
}

// The cashier's lines are BuildReceiptLines': an older amount with fractions of a fen goes on
// the receipt rounded once to fen.
TEST(CashierState, LinesAreTheReceiptFunctionsLines) {
    CashierState s;
    s.setOffice("01", {Item("01", "物业管理费", "6")});
    s.receiptTypes = {ReceiptTypeEntry{"02 发票", ReceiptKind::ManagedBook, 0}};
    s.chooseReceiptType(0);
    s.setRows({Row(11, "01", "物业管理费", "202401", "100.005"), Row(12, "01", "物业管理费", "202402", "100.005")});
    s.click(1);
    s.click(0);
    const LinesResult r = s.receiptLines();
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(*r.lines[0].金额, Money::Parse(u"200.02"));
    EXPECT_EQ(r.lines[0].摘要, "202401,202402");
    EXPECT_EQ(r.lines[0].zjIds, (std::vector<qint64>{12, 11}));
    EXPECT_EQ(s.cellText(0, 5), "200.02");
}

// The quota sale's count: whole, above zero, within the book's free numbers.
TEST(QuotaSaleInput, CountIsWholeAboveZeroAndWithinTheBook) {
    struct Case {
        const char* typed;
        int count;
        const char* message;
        bool notWhole;
    } cases[] = {
        {"3", 3, "", false},
        {" 5 ", 5, "", false},
        {"5", 5, "", false},
        {"6", 0, "票据剩余不够，不能核销", false},
        {"0", 0, "请输入核销的票据数量", false},
        {"", 0, "请输入核销的票据数量", false},
        {"2.5", 0, "“张数”只能是整数：2.5", true},
        {"-1", 0, "请输入核销的票据数量", false},
        {"两", 0, "“张数”只能是整数：两", true},
    };
    for (const Case& c : cases) {
        const QuotaCount q = CheckQuotaCount(QString::fromUtf8(c.typed), 5);
        EXPECT_EQ(q.count, c.count) << c.typed;
        EXPECT_EQ(q.message, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(q.notWhole, c.notWhole) << c.typed;
    }
}

// The payer: the linked household or car space, else what was typed; a link without payer is
// refused, nothing typed is asked about.
TEST(QuotaSaleInput, PayerFollowsTheLink) {
    QuotaPayerInput in;
    in.householdCode = "A-101";
    in.householdName = "张三";
    in.carOwner = "李四";
    in.carSpace = "B2-07";
    in.typed = "王五";
    EXPECT_EQ(QuotaSalePayer(in).payer, "王五");
    in.linked = true;
    EXPECT_EQ(QuotaSalePayer(in).payer, "A-101 张三");
    in.households = false;
    EXPECT_EQ(QuotaSalePayer(in).payer, "李四 B2-07");
    in.carOwner.clear();
    const QuotaPayer noCar = QuotaSalePayer(in);
    EXPECT_EQ(noCar.refusal, "请确定缴费的车主或车位产权人");
    EXPECT_TRUE(noCar.payer.isEmpty());
    in.households = true;
    in.householdCode.clear();
    EXPECT_EQ(QuotaSalePayer(in).refusal, "请确定业主\n\n你在业户选择框单击选择");
    in.linked = false;
    in.typed.clear();
    const QuotaPayer none = QuotaSalePayer(in);
    EXPECT_TRUE(none.askEmpty);
    EXPECT_TRUE(none.refusal.isEmpty());
}
