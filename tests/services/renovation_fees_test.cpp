#include "services/renovation_collection.h"
#include "services/renovation_fees.h"
#include "fee_entry.h"
#include <gtest/gtest.h>

namespace {
const RenovationChargeItem kDeposit{"装修押金", "13", "2241", "其他应付款"};
const ReceiptEntryChoice kReceiptType{"01 收据", false, {}};
const ReceiptEntryChoice kLayout{"东城收款收据", true, "ZD01"};

}  // namespace

// Enter in the unit price computes the amount from the two cells as wholes; a cell that is no
// number leaves the amount as it was (the collection then names the cell).
TEST(FeeGrid, EnterInTheUnitPriceComputesTheAmount) {
    struct Case {
        const char *quantity, *price, *before, *after;
    } cases[] = {{"3", "12.5", "", "37.50"},      {"1", "0.125", "", "0.13"}, {"2", "0", "9.00", "9.00"},
                 {"2", "元", "9.00", "9.00"},      {"", "100", "", ""},        {"2.5台", "10", "", ""},
                 {"2", "1,000", "9.00", "9.00"},   {"1e1", "10", "", ""},      {" 2.5 ", " 10 ", "", "25.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        FeeGrid g;
        g.row(1).quantity = c.quantity;
        g.row(1).price = c.price;
        g.row(1).amount = c.before;
        g.computeAmount(1);
        EXPECT_EQ(g.row(1).amount.toStdString(), c.after);
    }
}

TEST(FeeGrid, PicksOnTheEntryRowAppendTheNextOne) {
    FeeGrid g;
    bool noProgram = false;
    EXPECT_EQ(g.pickEntry(1, kLayout, {}, &noProgram), PickNext::NewEntryRow);
    EXPECT_EQ(g.row(1).book, "ZD01");
    EXPECT_EQ(g.row(1).number, "<自动生成>");
    EXPECT_EQ(g.rowCount(), 2);

    // A receipt type without a printing program: not printed, the book list comes next.
    g.togglePrint(2);
    EXPECT_EQ(g.rowCount(), 2);  // no receipt entry yet: nothing appended
    EXPECT_EQ(g.pickEntry(2, kReceiptType, {}, &noProgram), PickNext::BookCell);
    EXPECT_TRUE(noProgram);
    EXPECT_EQ(g.row(2).mark, FeeMark::Off);
    g.pickBook(2, "SJ01");
    EXPECT_TRUE(g.pickNumber(2, "00000002", 7));
    EXPECT_EQ(g.row(2).values.receiptId, 7);
    EXPECT_EQ(g.rowCount(), 3);

    // Ticking 打印 empties a picked number, a layout keeps its own; unticking changes nothing else.
    g.togglePrint(2);
    EXPECT_EQ(g.row(2).number, "");
    EXPECT_EQ(g.row(2).values.receiptId, 0);
    g.togglePrint(1);
    EXPECT_EQ(g.row(1).number, "<自动生成>");
    g.togglePrint(1);
    EXPECT_EQ(g.row(1).mark, FeeMark::Off);
    EXPECT_EQ(g.row(1).book, "ZD01");
}

TEST(FeeGrid, DeletingARowMovesTheRowsBelowWithTheirValues) {
    FeeGrid g;
    EnterFee(g, kDeposit, "1", "100", kReceiptType, false, "00000001");
    EnterFee(g, kDeposit, "1", "200", kReceiptType, false, "00000002");
    EnterFee(g, kDeposit, "1", "300", kLayout, false);
    ASSERT_EQ(g.rowCount(), 4);
    EXPECT_FALSE(g.deleteRow(4));  // the entry row stays
    EXPECT_TRUE(g.deleteRow(2));
    EXPECT_EQ(g.row(2).seq, "2");
    EXPECT_EQ(g.row(2).amount, "300.00");
    EXPECT_EQ(g.row(2).values.printProgram, "东城收款收据");
    EXPECT_EQ(g.row(2).values.itemCode, "13");
    EXPECT_EQ(g.entryRow(), 3);
}

TEST(FeeGrid, AmountsAreNumbersOfWholeFenEqualToQuantityTimesPrice) {
    struct Case {
        const char *quantity, *price, *amount;
        const char* refusal;  // a part of it; nullptr: accepted
    } cases[] = {
        {"2", "1500", "3000.00", nullptr},   {"1", "0.125", "0.13", nullptr},
        {"两", "1500", "3000", "数量“两”不是数字"}, {"1", "abc", "1", "单价“abc”不是数字"},
        {"1", "10", "10.001", "金额"},       {"1", "10", "11", "与数量×单价（10.00）不符"},
        {"0", "10", "0", "必须大于零"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        FeeRow r;
        r.item = "装修押金";
        r.quantity = c.quantity;
        r.price = c.price;
        r.amount = c.amount;
        const QString refusal = CheckFeeRowAmounts(r, 2).refusal;
        if (!c.refusal) EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else EXPECT_TRUE(refusal.startsWith("第2行（装修押金）") && refusal.contains(QString::fromUtf8(c.refusal)))
            << refusal.toStdString();
    }
}

TEST(FeeGrouping, RowsAreGroupedIntoReceipts) {
    FeeGrid g;
    EnterFee(g, kDeposit, "1", "100", kReceiptType, false, "00000001");  // 1
    EnterFee(g, kDeposit, "1", "200", kReceiptType, true);                // 2 printed
    EnterFee(g, kDeposit, "1", "300", kReceiptType, false, "00000001");  // 3 same receipt as 1
    EnterFee(g, kDeposit, "1", "400", kReceiptType, false, "00000002");  // 4 another receipt
    EnterFee(g, kDeposit, "1", "500", kLayout, false);                    // 5
    EnterFee(g, kDeposit, "1", "600", kReceiptType, true);                // 6 printed with 2
    EnterFee(g, kDeposit, "1", "700", kLayout, false);                    // 7 with 5
    const CollectionPlan plan = PlanCollection(g);
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    QStringList groups;
    for (const ReceiptGroup& grp : plan.groups) groups << grp.rowList();
    EXPECT_EQ(groups, QStringList({"1,3", "2,6", "4", "5,7"}));

    // A stored row takes no part; an unsaved row not printed without its number stops the run.
    g.row(4).mark = FeeMark::Recorded;
    g.row(4).id = 9;
    EXPECT_EQ(PlanCollection(g).groups.size(), 3);
    g.row(3).number.clear();
    const CollectionPlan stopped = PlanCollection(g);
    EXPECT_EQ(stopped.refusal, "请输入票据编号");
    EXPECT_TRUE(stopped.groups.isEmpty());

    QList<int> fifteen;
    for (int i = 1; i <= 15; ++i) fifteen << i;
    EXPECT_EQ(CutIntoReceipts(fifteen, 12).size(), 2);
    EXPECT_EQ(CutIntoReceipts(fifteen, 12).last(), QList<int>({13, 14, 15}));
    EXPECT_EQ(CutIntoReceipts(fifteen, 5).size(), 3);
}
