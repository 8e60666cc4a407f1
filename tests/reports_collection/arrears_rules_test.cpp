/*
 * Checks the calculations behind the arrears reports on values made in memory, with no database.
 * Months are sorted into year and age columns and joined into runs, class amounts become chart
 * bars, and a finished list is turned into its subtotal view. Expected results are written out as
 * literals, so a shifted limit, a changed rounding or a different caption fails here without the
 * queries being involved.
 */
#include "reports/arrears/arrears_lists.h"
#include "reports/arrears/arrears_rules.h"
#include "reports/arrears/collection_analysis.h"
#include <gtest/gtest.h>

using namespace arrears_rules;

// A column of -1 means the month belongs to none. Arrears end with the cut-off month and
// overpayment begins with the next, so 201806 is in arrears column 3 and 201807 in overpayment
// column 0, and no month tested is in both.
TEST(ArrearsRules, YearColumnsAndTheirHeaders) {
    const QDate cutoff(2018, 6, 15);
    struct Case {
        const char* month;
        int arrears, overpayment, age;
    };
    // Age classes against an end of 15 March 2019; the others against the cut-off.
    const Case cases[] = {
        {"201512", 0, -1, 0},  {"201601", 1, -1, 0},  {"201612", 1, -1, 0}, {"201701", 2, -1, 0},
        {"201806", 3, -1, 0},  {"201807", -1, 0, 0},  {"201812", -1, 0, 0}, {"201901", -1, 1, 1},
        {"201903", -1, 1, 1},  {"201904", -1, 1, 2},  {"202012", -1, 2, 3}, {"202101", -1, 3, 3},
    };
    const MonthColumns arrears = ArrearsYears(cutoff), overpayment = OverpaymentYears(cutoff),
                       age = AgeClasses(QDate(2019, 3, 15));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(arrears.column(c.month), c.arrears);
        EXPECT_EQ(overpayment.column(c.month), c.overpayment);
        EXPECT_EQ(age.column(c.month), c.age);
    }
    // In December the rest of the year is empty.
    EXPECT_EQ(OverpaymentYears(QDate(2019, 12, 31)).column("201912"), -1);
    // The end month itself still belongs to class 1, as 201903 does for an end in March.
    EXPECT_EQ(AgeClasses(QDate(2019, 12, 31)).column("201912"), 1);
    // The headers follow the year of the cut-off alone, not its day: the first names the year two
    // before, 2016 for 2018 and 2017 for 2019.
    EXPECT_EQ(ArrearsYearHeaders(QDate(2018, 1, 1)),
              (std::array<QString, 4>{"2016年前欠费", "2016年欠费", "2017年欠费", "2018年欠费"}));
    EXPECT_EQ(ArrearsYearHeaders(QDate(2019, 12, 31))[0], "2017年前欠费");
    // The last two headers share a year, since the final column takes everything after 2021.
    EXPECT_EQ(OverpaymentYearHeaders(QDate(2019, 12, 31)),
              (std::array<QString, 4>{"2019年溢收", "2020年溢收", "2021年溢收", "2021年后溢收"}));
}

// Consecutive means by calendar: 201112 and 201201 join across the year's end although the numbers
// lie 89 apart. A month added twice neither breaks a run nor starts another. The months are fed in
// ascending order.
TEST(ArrearsRules, MonthRunsJoinConsecutiveMonths) {
    const std::pair<QStringList, QString> cases[] = {
        {{"201201", "201202", "201205"}, "201201-201202,201205-201205"},
        {{"201203"}, "201203-201203"},
        {{"201111", "201112", "201201", "201201"}, "201111-201201"},
        {{"201201", "201203", "201204", "201206", "201207"}, "201201-201201,201203-201204,201206-201207"},
    };
    for (const auto& [months, text] : cases) {
        // A fresh object for each case, as it gathers the months added to it.
        MonthRuns runs;
        for (const QString& m : months) runs.add(m);
        EXPECT_EQ(runs.text(), text) << months.join(' ').toStdString();
    }
}

TEST(ArrearsRules, TheChartsBarsAreTheClassShares) {
    // 180, 45, 100, 100 of 425.
    std::array<AgeBar, 4> bars = AgeBars({Money::Yuan(180), Money::Yuan(45), Money::Yuan(100), Money::Yuan(100)}, Money::Yuan(425));
    // Heights are the shares of 1830 as they fall, not cut to whole twips.
    EXPECT_NEAR(bars[0].height, 180.0 * 1830 / 425, 1e-9);
    EXPECT_NEAR(bars[1].height, 193.7647, 1e-4);
    // Bars stand on a baseline at 2250, so the top is the baseline less the height.
    EXPECT_NEAR(bars[1].top, 2250 - 193.7647, 1e-4);
    EXPECT_EQ(bars[0].percent, "42.35%");
    EXPECT_EQ(bars[3].percent, "23.53%");
    // A class below zero has no bar; the others may pass the full height and stop there.
    bars = AgeBars({Money::Yuan(-50), Money::Yuan(150), Money(), Money()}, Money::Yuan(100));
    EXPECT_EQ(bars[0].height, 0);
    EXPECT_EQ(bars[0].percent, "-50.00%");
    // 150 of 100 would give 2745, one and a half times the full height.
    EXPECT_EQ(bars[1].height, kAgeChartFullHeight);
    // No positive grand total: flat bars, the percentages left as they were.
    bars = AgeBars({Money::Yuan(50), Money::Yuan(-50), Money(), Money()}, Money());
    for (const AgeBar& b : bars) {
        EXPECT_EQ(b.height, 30);
        // Here the top is not the baseline less the height, which would be 2220.
        EXPECT_EQ(b.top, 2250);  // flat on the baseline
        EXPECT_TRUE(b.percent.isEmpty());
    }
}

namespace {
// Imitates the layout of the arrears list: address in column 1, amount in 7, the household and
// item keys in 10 and 11.
ArrearsList HandList(const QList<std::pair<QString, QString>>& rows) {
    ArrearsList l;
    l.table.format = kArrearsListFormat;
    for (const auto& [address, amount] : rows)
        l.table.add({QString::number(++l.dataRows), address, "户", "", "物业费", "", "1", amount, "", "", "7", "01"});
    // The amount is no number on purpose: the subtotal view has to drop this row and add up its
    // own total. An empty list gets no such row.
    if (l.dataRows > 0) l.table.add({"", "合计：", "", "", "", "", "", "x"});
    return l;
}
QStringList Col(const ReportTable& t, int col) {
    QStringList out;
    for (const QStringList& r : t.rows) out << r[col];
    return out;
}
}  // namespace

TEST(ArrearsRules, TheSubtotalViewClosesEachRoom) {
    // The rows are renumbered with the subtotals included. The total adds the data rows only,
    // 15.00 + 5.00 = 20.00; counting the subtotals as well would give 40.00.
    ReportTable t = ArrearsSubtotals(HandList({{"1号101室", "10.50"}, {"1号101室", "4.50"}, {"1号102室", "7.00"}, {"1号102室", "-2.00"}}));
    EXPECT_EQ(Col(t, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Col(t, 1), (QStringList{"1号101室", "1号101室", "小计", "1号102室", "1号102室", "小计", "合计"}));
    EXPECT_EQ(Col(t, 7), (QStringList{"10.50", "4.50", "15.00", "7.00", "-2.00", "5.00", "20.00"}));
    EXPECT_EQ(t.rows[2][10], "");  // a subtotal row has no keys, so no detail
    EXPECT_EQ(t.rows[1][10], "7");

    // The last room has no following address to end it, so its subtotal must come from the end of
    // the list.
    t = ArrearsSubtotals(HandList({{"1号101室", "3.00"}}));
    EXPECT_EQ(Col(t, 1), (QStringList{"1号101室", "小计", "合计"}));
    EXPECT_EQ(Col(t, 7), (QStringList{"3.00", "3.00", "3.00"}));
    EXPECT_TRUE(ArrearsSubtotals(HandList({})).rows.empty());
}
