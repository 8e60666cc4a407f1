#include "arrears_fixture.h"
#include "reports/arrears/arrears_lists.h"
#include "support/builders.h"

namespace {
class ArrearsListsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildArrearsEstate(db());
    }
    ArrearsRun arrears() const {
        ArrearsRun run;
        run.office = {"01", "东城管理处"};
        run.buildings = {estate.building};
        run.items = {"01", "02"};
        run.itemList = {{"01", "物业费"}, {"02", "水费"}};
        run.months.month = "201806";
        run.cutoff = QDate(2018, 6, 15);
        return run;
    }
    OverpaymentRun overpayment() const {
        OverpaymentRun run;
        run.office = {"01", "东城管理处"};
        run.buildings = {estate.building};
        run.items = {"01", "02"};
        run.itemList = {{"01", "物业费"}, {"02", "水费"}};
        run.month = "201806";
        run.cutoff = QDate(2018, 6, 15);
        return run;
    }
    // The columns 1 to 8 of each row of the list (number, keys and detail column left out).
    static std::vector<QStringList> Shown(const ReportTable& t) {
        std::vector<QStringList> out;
        for (const QStringList& r : t.rows) out.push_back(r.mid(1, 8));
        return out;
    }
    ArrearsEstate estate;
};
}  // namespace

// Worked out by hand from the fixture (cut-off 2018-06-15, up to 201806): 张三 owes r1 r2 r4 r6 r7
// r8 (r3 was collected on the cut-off day; r5 was closed by a settlement on the cut-off day, r4
// only the day after), 李四 r20, 王五 r32 and r30 (a correction and a charge).
TEST_F(ArrearsListsTest, OneRowPerHouseholdAndItemWithItsMonthRuns) {
    const ArrearsList list = ListArrears(db(), arrears());
    ASSERT_EQ(list.dataRows, 3);
    const std::vector<QStringList> expected = {
        {"长江路1号101室", "张三", "80.00", "物业费", "201512-201512,201603-201603,201801-201801,201803-201804,201806-201806", "6", "550.00", "A-12"},
        {"长江路1号101室", "李四", "80.00", "物业费", "201705-201705", "1", "80.00", ""},
        {"长江路1号102室", "王五", "60.00", "水费", "201801-201801,201806-201806", "2", "0.00", ""},
        {"合计：", "", "", "", "", "", "630.00", ""},
    };
    EXPECT_EQ(Shown(list.table), expected);
    EXPECT_EQ(list.table.rows[0][0], "1");
    EXPECT_EQ(list.table.rows[2][0], "3");
    EXPECT_EQ(list.table.rows[3][0], "");
    EXPECT_EQ(list.table.rows[1][kArrearsHousehold], QString::number(estate.li));
    EXPECT_EQ(list.table.rows[2][kArrearsItem], "02");

    // The drill-down of a row lists its months and adds up to it.
    const ReportTable months = ArrearsMonths(db(), arrears(), estate.zhang, "01");
    ASSERT_EQ(months.rows.size(), 7u);
    EXPECT_EQ(months.rows[0], (QStringList{"1", "物业费", "201512", "100.00", ""}));
    EXPECT_EQ(months.rows[5], (QStringList{"6", "物业费", "201806", "50.00", ""}));
    EXPECT_EQ(months.rows[6], (QStringList{"", "合计：", "", "550.00", ""}));
}

TEST_F(ArrearsListsTest, LateEntriesNaturesAndMonthRanges) {
    // 不含补生成应收款 with the statistic month 201805: r6 and r7, entered late in June, drop out.
    ArrearsRun run = arrears();
    run.months.month = "201805";
    run.withoutLateEntries = true;
    ArrearsList list = ListArrears(db(), run);
    ASSERT_EQ(list.dataRows, 3);
    EXPECT_EQ(list.table.rows[0].mid(5, 3), (QStringList{"201512-201512,201603-201603,201801-201801", "3", "300.00"}));
    EXPECT_EQ(list.table.rows[2].mid(5, 3), (QStringList{"201801-201801", "1", "-40.00"}));
    EXPECT_EQ(list.table.rows[3][7], "340.00");

    // A range of months: the late entries stay (entered in the statistic month 201806).
    run = arrears();
    run.months = {true, "201806", "201801", "201806"};
    run.withoutLateEntries = true;
    list = ListArrears(db(), run);
    ASSERT_EQ(list.dataRows, 2);
    EXPECT_EQ(list.table.rows[0].mid(5, 3), (QStringList{"201801-201801,201803-201804,201806-201806", "4", "350.00"}));

    // One nature: 王五's water alone; the drill-down of 张三's row under it finds nothing.
    run = arrears();
    run.natures = ReportFilter::Of({"02"});
    list = ListArrears(db(), run);
    ASSERT_EQ(list.dataRows, 1);
    EXPECT_EQ(list.table.rows[0][2], "王五");
    EXPECT_TRUE(ArrearsMonths(db(), run, estate.zhang, "01").rows.empty());

    // Nothing owed: no rows and no totals row.
    run.items = {"09"};
    EXPECT_TRUE(ListArrears(db(), run).table.rows.empty());
}

// Each receivable alone in 赵六's building against the rule of the arrears list (up to 201806,
// cut-off 2018-06-15) and of the overpayment list.
TEST_F(ArrearsListsTest, WhatEachListCountsAtTheCutOff) {
    struct Case {
        const char* name;
        ReceivableSpec spec;
        bool owed, overpaid;
    };
    using S = ReceivableSpec;
    const Case cases[] = {
        {"open of the month", {.month = "201806"}, true, false},
        {"open after the month", {.month = "201807"}, false, false},
        {"collected after the cut-off", {.month = "201806", .paidOn = "2018-06-16"}, true, false},
        {"collected during the cut-off day", {.month = "201806", .paidOn = "2018-06-15 10:00:00"}, false, false},
        {"closed by a settlement in a later month", {.month = "201203", .state = S::Settled, .settledOn = "2012-04-02"}, false, false},
        {"closed by a settlement after the cut-off",
         {.month = "201203", .state = S::Settled, .settledOn = "2012-04-02", .adjustedOn = "2018-06-16"}, true, false},
        {"written off in its month", {.month = "201203", .state = S::Settled, .settledOn = "2012-03-31"}, false, false},
        {"paid ahead", {.month = "201807", .paidOn = "2018-06-01"}, false, true},
        {"paid ahead on the cut-off day", {.month = "201807", .paidOn = "2018-06-15"}, false, true},
        {"paid after the cut-off", {.month = "201807", .paidOn = "2018-06-16"}, false, false},
        {"paid ahead, settled later, refunded",
         {.month = "201809", .paidOn = "2018-06-01", .state = S::Settled, .settledOn = "2018-10-01"}, false, true},
        {"paid ahead, settled before its month, refunded",
         {.month = "201809", .paidOn = "2018-06-01", .state = S::Settled, .settledOn = "2018-06-05"}, false, false},
        {"written off by adjustment in its month",
         {.month = "201805", .paidOn = "2018-05-01", .state = S::Settled, .settledOn = "2018-05-03", .adjustedOn = "2018-05-03"},
         false, true},
        {"settled in its month without adjustment",
         {.month = "201805", .paidOn = "2018-05-01", .state = S::Settled, .settledOn = "2018-05-03"}, false, false},
        {"written off by adjustment in a later month",
         {.month = "201805", .paidOn = "2018-05-01", .state = S::Settled, .settledOn = "2018-06-01", .adjustedOn = "2018-06-01"},
         false, false},
    };
    ArrearsRun owedRun = arrears();
    owedRun.office = {"02", "北城管理处"};
    owedRun.buildings = {estate.northBuilding};
    OverpaymentRun paidRun = overpayment();
    paidRun.buildings = {estate.northBuilding};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM WYZJ WHERE ZH_ID = ?", {estate.zhao});
        ReceivableSpec spec = c.spec;
        spec.household = estate.zhao;
        const qint64 id = MakeReceivable(db(), spec);
        // Both refunded cases were refunded on 2018-06-10.
        if (QString(c.name).endsWith("refunded")) db().exec("UPDATE WYZJ SET ZJ_TKRQ = '2018-06-10' WHERE ZJ_ID = ?", {id});
        EXPECT_EQ(ListArrears(db(), owedRun).dataRows, c.owed ? 1 : 0);
        EXPECT_EQ(ListOverpayment(db(), paidRun).rows.size(), c.overpaid ? 2u : 1u);
    }
    // Refunded only after the cut-off, a receivable settled before its month is still overpaid.
    db().exec("UPDATE WYZJ SET ZJ_TKRQ = '2018-06-20' WHERE ZH_ID = ?", {estate.zhao});
    db().exec("UPDATE WYZJ SET ZJ_CNY = '201809', ZJ_TZRQ = NULL WHERE ZH_ID = ?", {estate.zhao});
    EXPECT_EQ(ListOverpayment(db(), paidRun).rows.size(), 2u);
}

// The fixture's overpayment at 2018-06-15: r15 written off by adjustment in its month, r10 and
// r11 paid ahead, r13 paid ahead and written off later; r14 was settled before its month and
// refunded before the cut-off.
TEST_F(ArrearsListsTest, TheOverpaymentListHasARowPerReceivable) {
    const ReportTable t = ListOverpayment(db(), overpayment());
    const std::vector<QStringList> expected = {
        {"1", "长江路1号101", "80", "张三", "201805", "物业费", "100.00"},
        {"2", "长江路1号101", "80", "张三", "201808", "物业费", "100.00"},
        {"3", "长江路1号101", "80", "张三", "201901", "物业费", "100.00"},
        {"4", "长江路1号101", "80", "张三", "202103", "物业费", "100.00"},
        {"", "", "", "", "", "合计", "400.00"},
    };
    EXPECT_EQ(t.rows, expected);
    OverpaymentRun none = overpayment();
    none.items = {"09"};
    EXPECT_EQ(ListOverpayment(db(), none).rows, (std::vector<QStringList>{{"", "", "", "", "", "合计", "0.00"}}));
}
