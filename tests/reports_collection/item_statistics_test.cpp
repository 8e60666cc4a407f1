#include "arrears_fixture.h"
#include "reports/arrears/item_statistics.h"
#include "support/builders.h"

namespace {
class ItemStatisticsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildArrearsEstate(db());
    }
    ItemStatisticsResult run(ItemStatistic kind, QList<ReportCode> offices = {{"01", "东城管理处"}}) {
        ItemStatisticsRun r;
        r.kind = kind;
        r.cutoff = QDate(2018, 6, 15);
        r.offices = std::move(offices);
        r.items = {{"01", "物业费"}, {"02", "水费"}};
        return RunItemStatistic(db(), r);
    }
    ArrearsEstate estate;
};
const QList<ReportCode> kBothOffices = {{"01", "东城管理处"}, {"02", "北城管理处"}};
}  // namespace

// Owed at 2018-06-15 (by hand): 张三 r1 (before 2016) 100, r2 (2016) 100, r4 r7 r8 (2018) 250 —
// not r3 (collected on the day), r5 (written off on the day), r6 (entered late on the day), r9
// (after the month); 李四 r20 (2017) 80; 王五's water cancels out within 2018 and has no row.
// 张三's standard is his own 100, not his sub-tenant's 30, and counts his rows once.
TEST_F(ItemStatisticsTest, TheArrearsDetailSplitsEachHouseholdsArrearsIntoYears) {
    const ItemStatisticsResult r = run(ItemStatistic::ArrearsDetail);
    ASSERT_EQ(r.dataRows, 2);
    EXPECT_EQ(r.table.rows[0], (QStringList{"1", "01 东城管理处", "长江路1号101", "张三", "01 物业费", "100.00", "2015-10-01",
                                            "100.00", "100.00", "0.00", "250.00", "450", "", ""}));
    EXPECT_EQ(r.table.rows[1], (QStringList{"2", "01 东城管理处", "长江路1号101", "李四", "01 物业费", "0.00", "", "0.00", "0.00",
                                            "80.00", "0.00", "80", "", ""}));
    EXPECT_EQ(r.table.rows[2], (QStringList{"", "合计", "合计", "", "", "", "", "100.00", "100.00", "80.00", "250.00", "530.00", "",
                                            ""}));
    EXPECT_EQ(r.table.format.split('|').mid(7, 4), (QStringList{">2016年前欠费", ">2016年欠费", ">2017年欠费", ">2018年欠费"}));
    EXPECT_EQ(r.table.hiddenCols, QList<int>{13});
    // Stripes over the item columns, the office band in column 1.
    ASSERT_GE(r.table.marks.size(), 4);
    EXPECT_EQ(r.table.marks[0].back, QColor(Qt::white));
    EXPECT_EQ(r.table.marks[2].back, QColor(254, 247, 231));
    EXPECT_EQ(r.table.marks[3].back, QColor(Qt::white));
}

// Overpaid at 2018-06-15: r10 (rest of 2018) 100 and r11 (2019) 100; not r12 (collected the day
// after), r13 (written off on the day) nor r14 (closed by its settlement in May, refunded in
// June). 赵六's +60 and -60 of 2019 cancel.
TEST_F(ItemStatisticsTest, TheOverpaymentDetailSplitsWhatWasPaidAhead) {
    const ItemStatisticsResult r = run(ItemStatistic::OverpaymentDetail, kBothOffices);
    ASSERT_EQ(r.dataRows, 1);
    EXPECT_EQ(r.table.rows[0].mid(3), (QStringList{"张三", "01 物业费", "100.00", "2015-10-01", "100.00", "100.00", "0.00", "0.00",
                                                   "200", "", ""}));
    EXPECT_EQ(r.table.rows[1].mid(7, 5), (QStringList{"100.00", "100.00", "0.00", "0.00", "200.00"}));
    EXPECT_EQ(r.table.format.split('|').mid(7, 5),
              (QStringList{">2018年溢收", ">2019年溢收", ">2020年溢收", ">2020年后溢收", ">溢费合计金额"}));
}

TEST_F(ItemStatisticsTest, TheSummariesCountHouseholdsAndAreas) {
    // Arrears: office 01's 物业费 of 张三 and 李四 (one room, its area twice); its water adds up to
    // zero and is left out; office 02 owes nothing.
    ItemStatisticsResult r = run(ItemStatistic::ArrearsSummary, kBothOffices);
    ASSERT_EQ(r.dataRows, 1);
    EXPECT_EQ(r.table.rows[0], (QStringList{"1", "01 东城管理处", "01 物业费", "100.00", "100.00", "80.00", "250.00", "530.00", "2",
                                            "160.00"}));
    EXPECT_EQ(r.table.rows[1], (QStringList{"", "合计", "合计", "100.00", "100.00", "80.00", "250.00", "530.00", "2", "160.00"}));

    // Overpayment: an office whose overpaid rows add up to zero keeps its row.
    r = run(ItemStatistic::OverpaymentSummary, kBothOffices);
    ASSERT_EQ(r.dataRows, 2);
    EXPECT_EQ(r.table.rows[0], (QStringList{"1", "01 东城管理处", "01 物业费", "100.00", "100.00", "0.00", "0.00", "200.00", "1",
                                            "80.00"}));
    EXPECT_EQ(r.table.rows[1], (QStringList{"2", "02 北城管理处", "01 物业费", "0.00", "0.00", "0.00", "0.00", "0.00", "1", "90.00"}));
    EXPECT_EQ(r.table.rows[2].mid(7), (QStringList{"200.00", "2", "170.00"}));
    // The office bands: the first office on the window colour, the second on Label1(1)'s.
    EXPECT_EQ(r.table.marks[0].back, QColor(Qt::white));
    EXPECT_EQ(r.table.marks[1].back, QColor(231, 249, 254));
}

TEST_F(ItemStatisticsTest, AnEmptyResultLeavesTheTotalsRowWithoutAmounts) {
    for (ItemStatistic kind : {ItemStatistic::ArrearsDetail, ItemStatistic::ArrearsSummary}) {
        const ItemStatisticsResult r = run(kind, {{"02", "北城管理处"}});
        ASSERT_EQ(r.table.rows.size(), 1u);
        EXPECT_EQ(r.table.rows[0].mid(1, 2), (QStringList{"合计", "合计"}));
        EXPECT_TRUE(r.table.rows[0].last().isEmpty());
    }
}

// Offices follow the natural order of their codes (2 before 10), items the text order (10 before 2).
TEST_F(ItemStatisticsTest, OfficesInNaturalOrderItemsAsText) {
    MakeOffice(db(), {"10", "南城管理处", "D01", 0});
    MakeOffice(db(), {"2", "西城管理处", "D01", 0});
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('10', '电费'), ('2', '煤气费')");
    for (const char* office : {"10", "2"}) {
        const qint64 b = MakeBuilding(db(), {.office = office});
        const qint64 h = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b})});
        for (const char* item : {"2", "10"}) MakeReceivable(db(), {.household = h, .item = item, .month = "201805"});
    }
    ItemStatisticsRun r;
    r.kind = ItemStatistic::ArrearsSummary;
    r.cutoff = QDate(2018, 6, 15);
    r.offices = {{"10", "南城管理处"}, {"2", "西城管理处"}};
    r.items = {{"2", "煤气费"}, {"10", "电费"}};
    const ItemStatisticsResult out = RunItemStatistic(db(), r);
    ASSERT_EQ(out.dataRows, 4);
    QStringList order;
    for (int i = 0; i < 4; ++i) order << out.table.rows[size_t(i)][1].left(2).trimmed() + '/' + out.table.rows[size_t(i)][2].left(2).trimmed();
    EXPECT_EQ(order, (QStringList{"2/10", "2/2", "10/10", "10/2"}));
}
