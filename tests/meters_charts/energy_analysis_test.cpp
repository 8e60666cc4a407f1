#include "energy_fixture.h"
#include "meters/energy_analysis.h"
#include "support/builders.h"

namespace {
QStringList ShareTexts(const ShareTable& t) {
    QStringList out;
    for (const ShareRow& r : t.rows) out << r.name + u'|' + r.value + u'|' + r.share;
    return out;
}
QStringList ComparisonTexts(const ComparisonTable& t) {
    QStringList out;
    for (const ComparisonRow& r : t.rows) {
        QStringList months;
        for (double v : r.months) months << QString::number(v);
        out << r.name + u'|' + r.year + u'|' + months.join(u',');
    }
    return out;
}
EnergyRun Run2024(int start = 3, int end = 5) {
    EnergyRun run;
    run.office = QStringLiteral("01");
    run.meterType = QStringLiteral("电表");
    run.year = QStringLiteral("2024");
    run.startMonth = start;
    run.endMonth = end;
    return run;
}
}  // namespace

using EnergyAnalysis = EnergyTest;

TEST_F(EnergyAnalysis, TheShareTotalsTheDirectSubMetersOfTheTickedMetersByAttribute) {
    addReadings();
    EnergyRun run = Run2024();
    run.meters = QStringList{"M1"};
    run.loadLoss = true;
    // Own use 100 + 20 + 50; sub-meters: 户表 30 + 10 + 5 + 20, 公共照明 12; X1 lies two levels down.
    EXPECT_EQ(ShareTexts(RunShareAnalysis(db(), run)),
              QStringList({"总表|0|0.00%", "【业户用】户表|65|38.24%", "公共照明|12|7.06%", "负载损耗|93|54.71%", "合计|170|"}));
    run.loadLoss = false;
    run.meters = QStringList{"M1", "M2"};
    EXPECT_EQ(ShareTexts(RunShareAnalysis(db(), run)),
              QStringList({"总表|500|81.04%", "【业户用】户表|105|17.02%", "公共照明|12|1.94%", "合计|617|"}));
    // One month, and a year without readings: every attribute with 0, no shares.
    run = Run2024(4, 4);
    run.meters = QStringList{"M1"};
    EXPECT_EQ(ShareTexts(RunShareAnalysis(db(), run)),
              QStringList({"总表|0|0.00%", "【业户用】户表|20|100.00%", "公共照明|0|0.00%", "合计|20|"}));
    run.year = QStringLiteral("2019");
    EXPECT_EQ(ShareTexts(RunShareAnalysis(db(), run)),
              QStringList({"总表|0|", "【业户用】户表|0|", "公共照明|0|", "合计|0|"}));
}

TEST_F(EnergyAnalysis, TheComparisonsTotalEachTickedAttributePerMonthAtOneLevel) {
    addReadings();
    EnergyRun run = Run2024();
    run.level = 2;
    run.attributes = QStringList{"0002", "0003"};
    run.years = QStringList{"2024", "2023"};
    const ComparisonTable yoy = RunYearOnYear(db(), run);
    // The attribute's rows together, the current year first, each named alike (the household
    // mark in every year).
    EXPECT_EQ(ComparisonTexts(yoy), QStringList({"户表【业户用】|2024|70,20,15", "户表【业户用】|2023|8,0,2.5",
                                                 "公共照明|2024|0,0,12", "公共照明|2023|0,0,0"}));
    // Z (总表, not ticked) has the largest monthly total of the level.
    EXPECT_EQ(yoy.maximum, 500);

    const ComparisonTable mom = RunMonthOnMonth(db(), run);
    EXPECT_EQ(ComparisonTexts(mom), QStringList({"户表【业户用】|2024|70,20,15", "公共照明|2024|0,0,12"}));
    EXPECT_EQ(mom.maximum, 500);
    // Level 1: the masters alone; the off-peak use counts.
    run.level = 1;
    run.attributes = QStringList{"0001"};
    EXPECT_EQ(ComparisonTexts(RunMonthOnMonth(db(), run)), QStringList({"总表|2024|120,50,0"}));
    // A second run over a smaller range: its maximum alone; no readings at all: 0.
    run.level = 2;
    run.startMonth = run.endMonth = 5;
    EXPECT_EQ(RunYearOnYear(db(), run).maximum, 15);
    run.year = QStringLiteral("2019");
    run.years = QStringList{"2019", "2018"};
    const ComparisonTable none = RunYearOnYear(db(), run);
    EXPECT_EQ(none.maximum, 0);
    EXPECT_EQ(ComparisonTexts(none), QStringList({"总表|2019|0", "总表|2018|0"}));
}

TEST_F(EnergyAnalysis, TheTreeShowsEachMeterWithTheHouseholdOfItsLink) {
    addLink(house1_, "S1");
    // S2: a moved-out household's ended link and the current household's link.
    const qint64 gone = MakeHousehold(db(), {.room = room2_, .name = QStringLiteral("老住户"), .note = QStringLiteral("迁出")});
    addLink(gone, "S2");
    db().exec("UPDATE 单元表具设置 SET 终止日期 = '2024-01-31' WHERE 表具编号 = 'S2'");
    addLink(house2_, "S2");
    // S3: only the moved-out household.
    const qint64 left = MakeHousehold(db(), {.room = room3_, .name = QStringLiteral("赵四"), .note = QStringLiteral("迁出")});
    addLink(left, "S3");
    db().exec("UPDATE 电表设置 SET 状态 = 0 WHERE 电表编号 = 'P1'");
    // Another office's and another type's meters stay out.
    MakeOffice(db(), {.code = QStringLiteral("02"), .name = QStringLiteral("西城管理处")});
    db().exec("INSERT INTO 电表设置 (电表编号, 管理处, 种类, 类型, 状态) VALUES ('W1', '02', '电表', 1, 1), ('W2', '01', '水表', 1, 1)");

    QStringList texts;
    for (const EnergyTreeMeter& m : LoadEnergyMeterTree(db(), "01", "电表"))
        texts << QString::number(m.level) + u'|' + m.master + u'|' + (m.inUse ? u'1' : u'0') + u'|' + m.nodeText();
    EXPECT_EQ(texts, QStringList({"1||1|M1 1号总表", "1||1|M2 2号总表", "2|M1|0|P1 照明",
                                  "2|M1|1|S1 101户表 【建国路88弄101室张一】", "2|M1|1|S2 【建国路88弄102室李二】",
                                  "2|M2|1|S3 【建国路88弄201室赵四(迁出)】", "2|M2|1|Z", "3|S1|1|X1"}));
}

// The charts agree on a master meter's use, worked out by hand from its readings (100 + 20 +
// 50 = 170 in March to May): the share with the load loss totals it, and the comparison of the
// masters' level counts the same 170 over the months; the sub-meters' 65 + 12 are part of it.
TEST_F(EnergyAnalysis, TheShareAndTheComparisonsAgreeOnAMastersUse) {
    addReadings();
    EnergyRun run = Run2024();
    run.meters = QStringList{"M1"};
    run.loadLoss = true;
    const ShareTable share = RunShareAnalysis(db(), run);
    EXPECT_EQ(share.rows.last().value, "170");
    run.level = 1;
    run.attributes = QStringList{"0001"};
    run.years = QStringList{"2024", "2023"};
    for (const ComparisonTable& t : {RunMonthOnMonth(db(), run), RunYearOnYear(db(), run)}) {
        double sum = 0;
        for (double v : t.rows.first().months) sum += v;
        EXPECT_EQ(sum, 170);
    }
}

namespace {
// A reading as the reading screen saves it: the dial readings (normal, then off-peak where
// given), the consumption of each (their difference, or what the clerk typed when the dial
// ran over), and the multiplier.
struct DialReading {
    const char* meter;
    const char* month;
    double from, to, use;
    std::optional<double> valleyFrom = {}, valleyTo = {};
    double multiplier = 1;
};
void AddDialReading(Db& db, const DialReading& r) {
    const QVariant none(QMetaType::fromType<double>());
    const bool valley = r.valleyFrom.has_value();
    db.exec("INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 上月谷时抄见数, 本月谷时抄见数, "
            "耗量, 谷时耗量, 倍率, 单据生成, 分摊) VALUES ('01', ?, '电表', ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
            {r.month, r.meter, r.from, r.to, valley ? QVariant(*r.valleyFrom) : none, valley ? QVariant(*r.valleyTo) : none,
             r.use, valley ? QVariant(*r.valleyTo - *r.valleyFrom) : none, r.multiplier});
}
double MonthSum(const ComparisonRow& row) {
    double sum = 0;
    for (double v : row.months) sum += v;
    return sum;
}
}  // namespace

// One master meter read through a current transformer and two sub-meters of different
// attributes, March to May 2024, each chart's figures summed by hand from the dial readings:
// a meter uses (present − previous) × its multiplier, normal and off-peak alike.
TEST_F(EnergyAnalysis, EveryChartCountsAMetersUseFromItsReadingsTimesItsMultiplier) {
    const DialReading readings[] = {
        // M1 (总表), multiplier 20, with an off-peak dial in March.
        {"M1", "202403", 500, 506, 6, 200, 202, 20},
        {"M1", "202404", 506, 511, 5, {}, {}, 20},
        {"M1", "202405", 511, 518, 7, {}, {}, 20},
        {"M1", "202303", 490, 495, 5, {}, {}, 20},
        // S1 (户表) under M1; in May its dial ran over 9999 to 0030: the clerk typed 115.
        {"S1", "202403", 9800, 9860, 60},
        {"S1", "202404", 9860, 9915, 55},
        {"S1", "202405", 9915, 30, 115},
        // P1 (公共照明) under M1, multiplier 2.
        {"P1", "202403", 300, 310, 10, {}, {}, 2},
        {"P1", "202404", 310, 318, 8, {}, {}, 2},
        {"P1", "202405", 318, 330, 12, {}, {}, 2},
        // X1 lies under S1, two levels below M1.
        {"X1", "202404", 40, 47, 7},
    };
    for (const DialReading& r : readings) AddDialReading(db(), r);
    const double m1[] = {((506 - 500) + (202 - 200)) * 20, (511 - 506) * 20, (518 - 511) * 20};  // 160, 100, 140
    const double s1[] = {9860 - 9800, 9915 - 9860, (10000 - 9915) + 30};                         // 60, 55, 115
    const double p1[] = {(310 - 300) * 2, (318 - 310) * 2, (330 - 318) * 2};                     // 20, 16, 24
    const double m1Own = m1[0] + m1[1] + m1[2], s1Use = s1[0] + s1[1] + s1[2], p1Use = p1[0] + p1[1] + p1[2];
    ASSERT_EQ(m1Own, 400);
    ASSERT_EQ(s1Use, 230);
    ASSERT_EQ(p1Use, 60);

    // The share of M1 ticked alone: its direct sub-meters by their attribute; with the load
    // loss, M1's own use is the whole and what its sub-meters do not account for the loss.
    EnergyRun run = Run2024();
    run.meters = QStringList{"M1"};
    EXPECT_EQ(ShareTexts(RunShareAnalysis(db(), run)),
              QStringList({"总表|0|0.00%", "【业户用】户表|230|79.31%", "公共照明|60|20.69%", "合计|290|"}));
    run.loadLoss = true;
    EXPECT_EQ(ShareTexts(RunShareAnalysis(db(), run)),
              QStringList({"总表|0|0.00%", "【业户用】户表|230|57.50%", "公共照明|60|15.00%", "负载损耗|110|27.50%", "合计|400|"}));

    // The comparisons: M1 on the masters' level, its sub-meters on the level below.
    run.level = 1;
    run.attributes = QStringList{"0001"};
    run.years = QStringList{"2024", "2023"};
    const ComparisonTable masters = RunYearOnYear(db(), run);
    EXPECT_EQ(ComparisonTexts(masters), QStringList({"总表|2024|160,100,140", "总表|2023|100,0,0"}));
    EXPECT_EQ(masters.maximum, m1[0]);
    EXPECT_EQ(ComparisonTexts(RunMonthOnMonth(db(), run)), QStringList({"总表|2024|160,100,140"}));
    run.level = 2;
    run.attributes = QStringList{"0002", "0003"};
    const ComparisonTable subs = RunMonthOnMonth(db(), run);
    EXPECT_EQ(ComparisonTexts(subs), QStringList({"户表【业户用】|2024|60,55,115", "公共照明|2024|20,16,24"}));
    EXPECT_EQ(subs.maximum, s1[2]);
    EXPECT_EQ(ComparisonTexts(RunYearOnYear(db(), run)),
              QStringList({"户表【业户用】|2024|60,55,115", "户表【业户用】|2023|0,0,0", "公共照明|2024|20,16,24",
                           "公共照明|2023|0,0,0"}));

    // The charts agree: the share's whole is the master's months, its rows the sub-meters'.
    EXPECT_EQ(MonthSum(masters.rows[0]), m1Own);
    EXPECT_EQ(MonthSum(subs.rows[0]), s1Use);
    EXPECT_EQ(MonthSum(subs.rows[1]), p1Use);
}
