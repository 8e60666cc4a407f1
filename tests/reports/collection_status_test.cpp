#include "collection_fixture.h"
#include "reports/collection/collection_status.h"
#include "support/builders.h"

TEST(CollectionStatusRules, ARowIsCollectedByItsDateUpToTheWholeCutOffDay) {
    const std::optional<QDate> cutoff = QDate(2024, 1, 31);
    struct Case {
        QVariant collectedOn;
        std::optional<QDate> cutoff;
        bool collected;
    };
    const Case cases[] = {
        {QVariant(), std::nullopt, false},         {"2024-02-01", std::nullopt, true},
        {"2024-01-31 18:30:00", cutoff, true},     {"2024-02-01 00:00:00", cutoff, false},
        {"", std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusCollected({"202401", Money::Yuan(1), c.collectedOn}, c.cutoff), c.collected)
            << c.collectedOn.toString().toStdString();
    EXPECT_EQ(PeriodMonths(4), (QStringList{"04", "05", "06"}));
    EXPECT_EQ(CollectionStatusFormat(6), "<序  |<地址                 |<住户     |>10月   |>收款 |>11月   |>收款 |>12月   |>收款 "
                                         "|>合计应收|>合计已收");
}

namespace {
class CollectionStatusTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildCollectionEstate(db());
        // Open rows: 张三's April, 20.00 more for 李四's June; 李四 has moved out.
        MakeReceivable(db(), {.household = estate.zhang, .item = "01", .month = "202404", .amount = Money::Yuan(100)});
        MakeReceivable(db(), {.household = estate.li, .item = "01", .month = "202406", .amount = Money::Yuan(20)});
        db().exec("UPDATE 业主表 SET 说明 = '迁出' WHERE ZH_ID = ?", {estate.li});
        building = db().scalar("SELECT L_ID FROM 楼表 WHERE 管理处 = '01'").toLongLong();
    }
    CollectionStatusRun firstHalf() const {
        CollectionStatusRun run;
        run.buildings = {building};
        run.year = "2024";
        run.period = 0;
        run.itemCode = "01";
        return run;
    }
    CollectionEstate estate;
    qint64 building = 0;
};
}  // namespace

// Worked out by hand: 张三 January 200 (two rows), February and March 100 collected, April
// 100 open; 李四 February 80 collected on 2024-02-01, June 100 of which 80 collected.
TEST_F(CollectionStatusTest, HouseholdsMonthByMonthWithTheFourSummaryRows) {
    const CollectionStatusResult r = CollectionStatus(db(), firstHalf());
    ASSERT_EQ(r.table.rows.size(), 2u + 4u);
    EXPECT_EQ(r.table.rows[0], (QStringList{"1", "长江路1号101", "张三", "200.00", "√", "100.00", "√", "100.00", "√", "100.00",
                                            "", "", "", "", "", "500", "400"}));  // household totals as plain numbers
    EXPECT_EQ(r.table.rows[1], (QStringList{"2", "长江路1号102", "李四[迁出]", "", "", "80.00", "√", "", "", "", "", "", "",
                                            "100.00", "√(20.00)", "180", "160"}));
    EXPECT_EQ(r.table.rows[2], (QStringList{"3", "按金额统计：", "", "200.00", "200.00", "180.00", "180.00", "100.00",
                                            "100.00", "100.00", "0.00", "0.00", "0.00", "100.00", "80.00", "680.00", "560.00"}));
    EXPECT_EQ(r.table.rows[3], (QStringList{"4", "按金额统计收缴率：", "", "", "100.00%", "", "100.00%", "", "100.00%", "",
                                            "0.00%", "", "-", "", "80.00%", "", "82.35%"}));
    EXPECT_EQ(r.table.rows[4], (QStringList{"5", "按应缴户数统计：", "", "1", "1", "2", "2", "1", "1", "1", "0", "0", "0",
                                            "1", "1", "6", "5"}));
    EXPECT_EQ(r.table.rows[5], (QStringList{"6", "按应缴户数统计收缴率：", "", "", "100.00%", "", "100.00%", "", "100.00%",
                                            "", "0.00%", "", "-", "", "100.00%", "", "83.33%"}));
    EXPECT_EQ(r.due.toString(2), "680.00");
    EXPECT_EQ(r.collected.toString(2), "560.00");
}

TEST_F(CollectionStatusTest, CutOffDatesQuartersNaturesAndNoHouseholds) {
    CollectionStatusRun run = firstHalf();
    run.cutoff = QDate(2024, 1, 31);
    run.showDates = true;
    CollectionStatusResult r = CollectionStatus(db(), run);
    EXPECT_EQ(r.table.rows[0][4], "2024-01-12");       // the month's latest collection day
    EXPECT_EQ(r.table.rows[1].mid(5, 2), (QStringList{"80.00", ""}));  // collected the day after the cut-off
    EXPECT_EQ(r.collected.toString(2), "480.00");

    // The second quarter: 张三 is charged elsewhere in the year only in the quarter's April.
    run = firstHalf();
    run.period = 4;
    r = CollectionStatus(db(), run);
    ASSERT_EQ(r.households, 2);
    EXPECT_EQ(r.table.rows[0].mid(3), (QStringList{"100.00", "", "", "", "", "", "100", "0"}));
    EXPECT_EQ(r.table.rows[1].mid(3), (QStringList{"", "", "", "", "100.00", "√(20.00)", "100", "80"}));

    run = firstHalf();
    run.natureCode = "02";
    EXPECT_EQ(CollectionStatus(db(), run).households, 1);

    // A year that is no year finds nothing: the summary rows alone, rates "-"; the first takes
    // the empty row of the reset, unnumbered, the others are numbered 2 to 4.
    run = firstHalf();
    run.year = "24";
    r = CollectionStatus(db(), run);
    ASSERT_EQ(r.table.rows.size(), 4u);
    EXPECT_EQ(r.table.rows[0][0], "");
    EXPECT_EQ(r.table.rows[1][0], "2");
    EXPECT_EQ(r.table.rows[3][0], "4");
    EXPECT_EQ(r.table.rows[1].last(), "-");
    EXPECT_EQ(r.table.rows[2].last(), "0");
}

// A collection date the upgrade left in no known form ("2024年3月15日") counts at a cut-off on
// the day the database's comparisons read it as, 2024-12-31 (the arrears statistics read it so):
// collected by that day, not by the day before; with the dates shown, the month shows it as it
// stands (a fully collected month is never left without its mark).
TEST_F(CollectionStatusTest, ACollectionDateOfNoKnownFormCountsOnTheDayItIsReadAs) {
    DropConformTriggers(db());
    const qint64 id = MakeReceivable(db(), {.household = estate.zhang, .item = "01", .month = "202405", .amount = Money::Yuan(30),
                                            .paidOn = "2024-03-15"});
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024年3月15日' WHERE ZJ_ID = ?", {id});
    struct Case {
        std::optional<QDate> cutoff;
        bool showDates;
        QStringList may;  // 张三's May: due, mark; then his totals
        const char* collected;
    };
    const Case cases[] = {
        {QDate(2024, 12, 30), true, {"30.00", "", "530", "400"}, "560.00"},
        {QDate(2024, 12, 31), true, {"30.00", "2024年3月15日", "530", "430"}, "590.00"},
        {QDate(2024, 12, 31), false, {"30.00", "√", "530", "430"}, "590.00"},
        {std::nullopt, true, {"30.00", "2024年3月15日", "530", "430"}, "590.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutoff ? c.cutoff->toString(Qt::ISODate).toStdString() : std::string("no cut-off"));
        CollectionStatusRun run = firstHalf();
        run.cutoff = c.cutoff;
        run.showDates = c.showDates;
        const CollectionStatusResult r = CollectionStatus(db(), run);
        EXPECT_EQ((r.table.rows[0].mid(11, 2) + r.table.rows[0].mid(15, 2)), c.may);
        EXPECT_EQ(r.collected.toString(2), c.collected);
    }
}
