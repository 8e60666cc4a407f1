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

// Building 2's master meters in October and November 2025, their figures summed by hand from
// the demo's dial readings. Water: the master 3000 → 3060 → 3125 (60, 65); its five household
// meters 16 + 8 + 10 + 11 + 12 = 57 and 17 + 9 + 11 + 12 + 13 = 62. Electricity, multiplier 40:
// the master 8000 → 8023 → 8047 (920, 960); its households 135 + 150 + 180 + 195 + 210 = 870
// and 145 + 160 + 190 + 205 + 220 = 920.
TEST_F(EnergyDemo, TheChartsOfBuildingTwosMastersShowTheirReadingsSummedByHand) {
    const auto shareTexts = [this](const QString& type, const QString& meter, bool loadLoss) {
        EnergyRun run = Run(type, QStringLiteral("2025"), 10, 11);
        run.meters = QStringList{meter};
        run.loadLoss = loadLoss;
        QStringList out;
        for (const ShareRow& r : RunShareAnalysis(db(), run).rows) out << r.name + u'|' + r.value + u'|' + r.share;
        return out;
    };
    const auto months = [this](const QString& type, int level, const QString& attribute) {
        EnergyRun run = Run(type, QStringLiteral("2025"), 10, 12);
        run.level = level;
        run.attributes = QStringList{attribute};
        QStringList out;
        for (double v : RunMonthOnMonth(db(), run).rows.value(0).months) out << QString::number(v);
        return out.join(u',');
    };
    // 2号楼总水表 ticked alone: its household meters' 119 under their attribute, its own 125
    // as the whole with the load loss; the comparisons show 60 and 65 on the masters' level.
    EXPECT_EQ(shareTexts(QStringLiteral("水表"), QStringLiteral("D01-SB01"), false),
              QStringList({"总水表|0|0.00%", "【业户用】住户水表|119|100.00%", "合计|119|"}));
    EXPECT_EQ(shareTexts(QStringLiteral("水表"), QStringLiteral("D01-SB01"), true),
              QStringList({"总水表|0|0.00%", "【业户用】住户水表|119|95.20%", "负载损耗|6|4.80%", "合计|125|"}));
    EXPECT_EQ(months(QStringLiteral("水表"), 1, QStringLiteral("0004")), "60,65,0");
    EXPECT_EQ(months(QStringLiteral("水表"), 2, QStringLiteral("0005")), "57,62,0");
    EnergyRun yoy = Run(QStringLiteral("水表"), QStringLiteral("2025"), 10, 11);
    yoy.level = 1;
    yoy.attributes = QStringList{"0004"};
    yoy.years = QStringList{"2025", "2024"};
    const ComparisonTable bars = RunYearOnYear(db(), yoy);
    ASSERT_FALSE(bars.rows.isEmpty());
    EXPECT_EQ(bars.rows[0].months, QList<double>({60, 65}));

    // 2号楼总表: 1880 in all, 90 more than its households' 1790.
    EXPECT_EQ(shareTexts(QStringLiteral("电表"), QStringLiteral("D01-ZB02"), true),
              QStringList({"总表|0|0.00%", "【业户用】住户电表|1790|95.21%", "公共照明|0|0.00%", "负载损耗|90|4.79%", "合计|1880|"}));
}
