#include "common/schema.h"
#include "meters/energy_analysis.h"
#include "support/db_fixture.h"

// The demo estate's readings give every energy chart something to show.
class EnergyDemo : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
    }
    static EnergyRun Run(const QString& type, const QString& year, int start, int end) {
        EnergyRun run;
        run.office = QStringLiteral("01");
        run.meterType = type;
        run.year = year;
        run.startMonth = start;
        run.endMonth = end;
        return run;
    }
};

TEST_F(EnergyDemo, AYearAndAHalfOfReadingsRunOnToTheReadingsOfOctober) {
    EXPECT_EQ(count("单元抄表信息 WHERE 年月 < '202510'"), 16 * 23);
    EXPECT_EQ(count("单元抄表信息 WHERE 年月 < '202510' AND (COALESCE(本月抄见数, 0) < 0 OR COALESCE(上月抄见数, 0) < 0 "
                    "OR 耗量 <= 0 OR 单据生成 <> 1)"),
              0);
    // Each read meter's last reading of September is where October's begins.
    EXPECT_EQ(count("单元抄表信息 s JOIN 单元抄表信息 o ON o.表具编号 = s.表具编号 AND o.年月 = '202510' AND o.设置ID IS NULL "
                    "WHERE s.年月 = '202509' AND s.本月抄见数 IS NOT NULL AND s.本月抄见数 = o.上月抄见数 "
                    "AND COALESCE(s.本月谷时抄见数, 0) = COALESCE(o.上月谷时抄见数, 0)"),
              4);
}

TEST_F(EnergyDemo, EveryAnalysisOfTheDemoMetersShowsSomething) {
    EnergyRun share = Run(QStringLiteral("水表"), QStringLiteral("2025"), 1, 9);
    share.meters = QStringList{"D01-SB01"};
    share.loadLoss = true;
    const ShareTable water = RunShareAnalysis(db(), share);
    ASSERT_EQ(water.rows.size(), 4);
    EXPECT_EQ(water.rows[1].name, "【业户用】住户水表");
    EXPECT_GT(water.rows[1].value.toDouble(), 0);
    EXPECT_GT(water.rows[2].value.toDouble(), 0);  // the load loss
    EXPECT_TRUE(water.shared);

    EnergyRun yoy = Run(QStringLiteral("电表"), QStringLiteral("2025"), 6, 9);
    yoy.level = 2;
    yoy.attributes = QStringList{"0002", "0003"};
    yoy.years = QStringList{"2025", "2024"};
    const ComparisonTable bars = RunYearOnYear(db(), yoy);
    ASSERT_EQ(bars.rows.size(), 4);
    for (const ComparisonRow& r : bars.rows)
        for (double v : r.months) EXPECT_GT(v, 0) << r.name.toStdString() << r.year.toStdString();
    EXPECT_GT(bars.maximum, 0);

    EnergyRun mom = Run(QStringLiteral("电表"), QStringLiteral("2025"), 1, 11);
    mom.level = 1;
    mom.attributes = QStringList{"0001"};
    const ComparisonTable lines = RunMonthOnMonth(db(), mom);
    ASSERT_EQ(lines.rows.size(), 1);
    for (double v : lines.rows[0].months) EXPECT_GT(v, 0);
}
