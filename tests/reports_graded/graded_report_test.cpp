#include "common/schema.h"
#include "graded_fixture.h"
#include "reports/monthly/month_range.h"
#include <gtest/gtest.h>

// The report of item 01 in March 2024, every cell worked out by hand (graded_fixture.cpp).
TEST_F(GradedReportTest, ReportEqualsTheHandSums) {
    const GradedReport r = RunGradedReport(db(), run());
    ASSERT_EQ(r.outcome, GradedReport::Outcome::Done);
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_EQ(r.gridText(0, 0), "1");
    EXPECT_EQ(r.gridText(0, 1), "21 服务费");
    EXPECT_EQ(r.gridText(2, kGradedKeyCol), "23");
    EXPECT_EQ(r.gridText(3, 0), "");
    EXPECT_EQ(r.gridText(3, 1), "01 物业管理费");
    EXPECT_EQ(GradedCells(r, 0), TextList(kGraded21));
    EXPECT_EQ(GradedCells(r, 1), TextList(kGraded22));
    EXPECT_EQ(GradedCells(r, 2), TextList(kGraded23));
    EXPECT_EQ(GradedCells(r, 3), TextList(kGradedTotal));
    // h, i, j, the other nature, item and office count nowhere; the receivable without a charge
    // month is left out and told.
    EXPECT_EQ(r.receivables, 7);
    EXPECT_EQ(r.skipped, 1);
    const std::optional<GradedMessage> m = GradedOutcomeMessage(r);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
}

// The run stops early without a graded item, a ticked nature or a ledger row.
TEST_F(GradedReportTest, RunsThatStopEarly) {
    GradedRun water = run();
    water.item = {"02", "水费"};
    const GradedReport none = RunGradedReport(db(), water);
    EXPECT_EQ(none.outcome, GradedReport::Outcome::NoItems);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(GradedOutcomeMessage(none)->text, "02 水费不是分等收费项目或没有设置分等收费标准");

    const GradedReport noNature = RunGradedReport(db(), run({}));
    EXPECT_EQ(noNature.outcome, GradedReport::Outcome::NoNature);
    EXPECT_EQ(GradedOutcomeMessage(noNature)->text, "请确定房屋性质!");
    ASSERT_EQ(noNature.rowCount(), 4);
    EXPECT_EQ(noNature.gridText(1, 1), "22 能耗费");
    EXPECT_EQ(noNature.gridText(1, 2), "");

    // A nature without receivables: the item rows and the total row stay without amounts.
    db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('03', '车库')");
    const GradedReport empty = RunGradedReport(db(), run({"03"}));
    EXPECT_EQ(empty.outcome, GradedReport::Outcome::NoLedger);
    EXPECT_EQ(GradedCells(empty, 3), QStringList(26, QString()));
    EXPECT_FALSE(GradedOutcomeMessage(empty));
}

// Natures filter the receivables, not the graded items: with both natures h1's d (50.00 of
// March) joins 当月应收 of 21 (60 %), 23 (40 %) and the total.
TEST_F(GradedReportTest, NaturesFilterTheReceivables) {
    const GradedReport r = RunGradedReport(db(), run({"01", "02"}));
    EXPECT_EQ(r.gridText(0, 2), "350.00");
    EXPECT_EQ(r.gridText(2, 2), "60.00");
    EXPECT_EQ(r.gridText(3, 2), "410.00");
}

TEST_F(GradedReportTest, ItemWithoutShareIsRefusedInWords) {
    db().exec("UPDATE 分等收费标准明细 SET 比例 = NULL WHERE 项目编号 = '23'");
    try {
        RunGradedReport(db(), run());
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), "分等收费项目“23 绿化费”没有设置比例或执行年月，不能统计");
    }
}

// A household's graded items count once however many of its standards hold them (rows equal
// in every column), and a standard without items adds none: the report stays the hand sums'.
TEST_F(GradedReportTest, ItemsHeldByTwoStandardsCountOnce) {
    const GradedReport before = RunGradedReport(db(), run());
    db().exec("INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 金额, 比例, 执行年月, 取消年月) VALUES "
              "('G3', '21', '服务费', 2, 100, 202401, 0)");
    MakeStandard(db(), {.household = h2, .date = "2023-06-01", .history = 1, .grade = "G3"});  // G2's items
    MakeStandard(db(), {.household = h1, .date = "2023-06-01", .history = 1, .grade = "G9"});  // no items
    const GradedReport after = RunGradedReport(db(), run());
    ASSERT_EQ(after.rowCount(), before.rowCount());
    for (int row = 0; row < after.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(after.gridText(row, 1), before.gridText(row, 1));
        EXPECT_EQ(GradedCells(after, row), GradedCells(before, row));
    }
    EXPECT_EQ(after.receivables, before.receivables);
    EXPECT_EQ(GradedCells(after, 3), TextList(kGradedTotal));
}

// The demo estate gives both reports rows: 东城's graded households in 2025, and its months.
class DemoGradedReports : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
    }
};

TEST_F(DemoGradedReports, ShowTheDemoYear) {
    const QStringList natures = {"01", "02", "03", "04"};
    const GradedReport graded = RunGradedReport(db(), {{"01", "东城管理处"}, {"01", "物业管理费"}, "202506", natures});
    ASSERT_EQ(graded.outcome, GradedReport::Outcome::Done);
    ASSERT_EQ(graded.items.size(), 2u);
    EXPECT_EQ(graded.gridText(0, 1), "21 分等物业服务费");
    EXPECT_NE(graded.total[MonthlyCol::当年累计应收].value(), Money());
    EXPECT_EQ(graded.items[0][MonthlyCol::当年累计应收].value() + graded.items[1][MonthlyCol::当年累计应收].value(),
              graded.total[MonthlyCol::当年累计应收].value());

    RangeRun range;
    range.offices = {{"01", "东城管理处"}};
    range.natures = natures;
    range.items = {"01"};
    range.first = "202501";
    range.last = "202512";
    const RangeReport months = RunEstateRange(db(), range);
    ASSERT_EQ(months.rows.size(), 13u);
    EXPECT_NE(months.rows[5][5], "0.00");  // June's own receivables
}
