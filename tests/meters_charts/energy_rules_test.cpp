/*
 * Checks the energy charts from their rules to their output: colours, number texts, share tables,
 * range checks, headers, drawing, screen layout, workbook and print. Most tests call one function
 * with fixed input and compare exact results. The chart tests look both at the shapes a
 * ChartCanvas records and at pixels of its image, where 15 canvas units make one pixel. Chart
 * colours come from a shared random sequence, so tests that depend on it seed it first. The print
 * test goes furthest, reading the words back from a PDF it has written.
 */
#include "common/flex_grid.h"
#include "energy_fixture.h"
#include "common/session.h"
#include "meters/energy_analysis.h"
#include "meters/energy_canvas.h"
#include "meters/energy_chart_screen.h"
#include "meters/energy_charts.h"
#include "meters/energy_output.h"
#include "meters/energy_palette.h"
#include "support/pdf_words.h"
#include "support/qt_print.h"
#include <QPrinter>
#include <QTemporaryDir>
#include <QBuffer>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {
using Shape = ChartCanvas::Shape;

// Keeps the drawing order, which the tests rely on when they pick a shape by its index.
QList<Shape> ShapesOf(const ChartCanvas& c, Shape::Kind kind) {
    QList<Shape> out;
    for (const Shape& s : c.shapes())
        if (s.kind == kind) out << s;
    return out;
}

// Two colours are near only if all three components are close, limits included: 200,205,198 and
// 205,200,190 differ by 5, 5 and 8 and are near, while a red 15 apart is enough to tell two
// colours apart.
bool NearByRule(const SeriesPalette::Entry& a, const SeriesPalette::Entry& b) {
    return std::abs(a.red - b.red) <= 14 && std::abs(a.green - b.green) <= 10 && std::abs(a.blue - b.blue) <= 10;
}
// Greyish means that no two components differ by more than 9: 200,205,198 has differences of 2, 5
// and 7.
bool GreyishEntry(const SeriesPalette::Entry& e) {
    return std::abs(e.red - e.blue) <= 9 && std::abs(e.red - e.green) <= 9 && std::abs(e.green - e.blue) <= 9;
}
// The random number that draws component c.
double Draws(int c) { return (c - 120 + 0.5) / 136; }
}  // namespace

TEST(EnergyPalette, FillsTwoHundredLightColoursNoneNearAnEarlierOneOrGreyish) {
    // The fixed seed makes each run test the same palette.
    SeedChartRandom(11);
    SeriesPalette p;
    p.generate();
    for (int i = 0; i < SeriesPalette::kSize; ++i) {
        const SeriesPalette::Entry& e = p.entry(i);
        for (int c : {e.red, e.green, e.blue}) {
            EXPECT_GE(c, 120) << i;
            EXPECT_LE(c, 255) << i;
        }
        // Entry 0 is left out because the first colour is accepted without the grey test.
        if (i > 0) EXPECT_FALSE(GreyishEntry(e)) << i;
        for (int j = 0; j < i; ++j) EXPECT_FALSE(NearByRule(e, p.entry(j))) << i << " near " << j;
    }
    EXPECT_EQ(p.colour(3), QColor(p.entry(3).red, p.entry(3).green, p.entry(3).blue));
    // The rim is 60 darker in each component; as components start at 120, the result cannot drop
    // below 60 and stays a valid colour.
    EXPECT_EQ(p.rimColour(3), QColor(p.entry(3).red - 60, p.entry(3).green - 60, p.entry(3).blue - 60));
}

TEST(EnergyPalette, TheFirstColourIsTakenAsDrawnLaterOnesAreDrawnAgain) {
    // First a greyish colour; then a greyish one, one near the first, and one that is kept.
    QList<double> script;
    // Twelve numbers make four candidates. 200,205,198 is greyish but comes first and stays;
    // 180,184,178 is greyish; 210,200,190 lies 10, 5 and 8 from the first; 140,240,130 passes and
    // becomes entry 1. Draws(200) is 80.5 / 136, about 0.592, the middle of its step, so rounding
    // cannot tip it into the next value.
    for (int c : {200, 205, 198, 180, 184, 178, 210, 200, 190, 140, 240, 130}) script << Draws(c);
    // generate() goes on to fill the rest of the palette after the script runs out, so a seeded
    // generator takes over; takeFirst() on an empty list is not allowed.
    std::mt19937 rest(5);
    std::uniform_real_distribution<double> uniform(0, 1);
    SeriesPalette p;
    p.generate([&] { return script.isEmpty() ? uniform(rest) : script.takeFirst(); });
    EXPECT_EQ(p.colour(0), QColor(200, 205, 198));
    EXPECT_EQ(p.colour(1), QColor(140, 240, 130));
    // A candidate is tested only against the entries before it.
    SeriesPalette empty;
    EXPECT_FALSE(empty.nearColour(200, 205, 198));
    EXPECT_TRUE(p.nearColour(205, 200, 190));    // reds 5 apart, greens and blues close
    // Measured against the first entry, red is 15 apart, one over the limit, and blue 40.
    EXPECT_FALSE(p.nearColour(215, 205, 198 - 40));
}

TEST(EnergyPalette, TheSequenceRepeatsFromTheSameSeedAndRowEntriesStayInRange) {
    SeedChartRandom(3);
    const double a = ChartRandom(), b = ChartRandom();
    SeedChartRandom(3);
    EXPECT_EQ(ChartRandom(), a);
    EXPECT_EQ(ChartRandom(), b);
    // Both start outside the possible range, so the first draw replaces them. With 181 entries
    // drawn evenly, 20000 draws all but surely reach both ends, and the seed above makes the
    // outcome repeatable.
    int highest = 0, lowest = 1000;
    for (int i = 0; i < 20000; ++i) {
        const int k = DrawColourEntry(kMonthOnMonthColourRange);
        highest = std::max(highest, k);
        lowest = std::min(lowest, k);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 180);
}

TEST(EnergyRules, NumbersArePlainDecimals) {
    // 0.1 + 0.2 is not exactly 0.3 in binary, so its last digits must be rounded away; very large
    // and very small values must come without an exponent, and negative zero without its sign.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {60, "60"}, {87.6, "87.6"}, {0.1 + 0.2, "0.3"}, {-20, "-20"}, {1234567.125, "1234567.125"},
        {1e16, "10000000000000000"}, {1e-7, "0.0000001"}, {-0.0, "0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(PlainNumber(value), QString::fromUtf8(text)) << value;
    // The number in front of the percent sign is read, and an empty cell counts as 0.
    EXPECT_EQ(CellValue(QStringLiteral("12.34%")), 12.34);
    EXPECT_EQ(CellValue(QString()), 0);
}

TEST(EnergyRules, SharesOfTheAttributesWithAndWithoutTheLoadLoss) {
    // The three uses add up to 100, which makes the expected shares easy to follow.
    const QList<AttributeUse> uses{{QStringLiteral("照明"), 60}, {QStringLiteral("【业户用】户表"), 30}, {QStringLiteral("水泵"), 10}};
    const auto texts = [](const ShareTable& t) {
        QStringList out;
        for (const ShareRow& r : t.rows) out << r.name + u'|' + r.value + u'|' + r.share;
        return out;
    };
    // With the load loss the masters' own 120 is the whole: the loss is 120 - 100 = 20, and each
    // share is taken of 120, so 10 gives 8.33%.
    EXPECT_EQ(texts(BuildShareTable(uses, true, 120)),
              QStringList({"照明|60|50.00%", "【业户用】户表|30|25.00%", "水泵|10|8.33%", "负载损耗|20|16.67%", "合计|120|"}));
    // Without the load loss the whole is the sum of the uses, and the own use of 0 passed here
    // plays no part.
    EXPECT_EQ(texts(BuildShareTable(uses, false, 0)),
              QStringList({"照明|60|60.00%", "【业户用】户表|30|30.00%", "水泵|10|10.00%", "合计|100|"}));
    // Sub-meters above the masters' own use: the loss and its share are negative.
    EXPECT_EQ(texts(BuildShareTable(uses, true, 80)).mid(3), QStringList({"负载损耗|-20|-25.00%", "合计|80|"}));
    // No own use: the loss is 0, and with a total of 0 nothing is shared or coloured.
    const ShareTable none = BuildShareTable(uses, true, 0);
    EXPECT_FALSE(none.shared);
    EXPECT_EQ(texts(none).mid(3), QStringList({"负载损耗|0|", "合计|0|"}));
    EXPECT_EQ(texts(BuildShareTable({{QStringLiteral("照明"), 0}}, false, 0)), QStringList({"照明|0|", "合计|0|"}));
}

TEST(EnergyRules, TickedMetersMustBeOfOneLevel) {
    struct Case {
        QList<TickedMeter> ticked;
        QString problem;
        int level;
    };
    // Levels have to be compared as whole numbers: 10 and 11 share their first digit and must
    // still be refused as mixed.
    const Case cases[] = {
        {{}, kEnergyNoMeterText, 0},
        {{{1, "M1"}, {2, "S1"}}, kEnergyMixedLevelsText, 0},
        {{{2, "S1"}, {2, "S9"}}, QString(), 2},
        {{{10, "N10"}, {11, "N11"}}, kEnergyMixedLevelsText, 0},  // levels of two digits
        {{{12, "A"}, {12, "B"}}, QString(), 12},
    };
    for (const Case& c : cases) {
        const LevelCheck check = CheckTickedLevels(c.ticked);
        EXPECT_EQ(check.problem, c.problem);
        // Level and meters are compared only for an accepted selection; the 0 in the refused cases
        // just fills the field.
        if (c.problem.isEmpty()) {
            EXPECT_EQ(check.level, c.level);
            EXPECT_EQ(check.meters.size(), c.ticked.size());
        }
    }
}

TEST(EnergyRules, MonthRangesOfTheThreeScreens) {
    struct Case {
        int start, end;
        const char *share, *yearOnYear, *monthOnMonth;
    };
    const QString outside = kEnergyMonthsOutOfYearText;
    // Each row holds one range and the answer of each screen, an empty text meaning accepted.
    // March to April passes the first two but is only two months, one short for month-on-month.
    // For 6 to 3 that screen reports the order of the months, not their number, so the order is
    // checked first.
    const Case cases[] = {
        {3, 5, "", "", ""},
        {3, 4, "", "", "环比月份数必须是连续三个月及以上的能耗数据!"},
        {5, 5, "", "", "环比截至月份必须大于环比开始月份!"},
        {6, 3, "截至月份必须大于或等于开始月份!", "同比截至月份必须大于或等于同比开始月份!", "环比截至月份必须大于环比开始月份!"},
        {0, 5, "*", "*", "*"},
        {10, 13, "*", "*", "*"},
    };
    // An asterisk stands for the message the three checks share when a month lies outside 1 to 12.
    const auto expected = [&](const char* t) { return QString::fromUtf8(t) == u"*" ? outside : QString::fromUtf8(t); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
        EXPECT_EQ(CheckMonthRange(c.start, c.end), expected(c.share));
        EXPECT_EQ(CheckYearOnYearMonths(c.start, c.end), expected(c.yearOnYear));
        EXPECT_EQ(CheckMonthOnMonthMonths(c.start, c.end), expected(c.monthOnMonth));
    }
    // Anything but plain ASCII digits reads as 0, full-width digits included. A month of 0 is then
    // turned down by the range checks above.
    for (const char16_t* typed : {u"3月", u"abc", u"1,2", u"１２", u"1.5"}) EXPECT_EQ(TypedWhole(QString::fromUtf16(typed)), 0);
    // Blanks around the number and a leading zero are accepted.
    EXPECT_EQ(TypedWhole(QStringLiteral(" 07")), 7);
}

TEST(EnergyRules, HeadersAndListTexts) {
    // The padding is part of the header text, so the count of blanks has to match exactly; the
    // share header with months below has 49 instead of 46.
    const QString name46 = QStringLiteral("表具属性") + QString(46, u' ');
    EXPECT_EQ(ShareOpeningHeader(), "^序    |<" + name46 + "|>起始月份耗量    |>能耗占比    ");
    EXPECT_EQ(ShareMonthHeader(3, 5),
              "^序  |<表具属性" + QString(49, u' ') + "|>03月至05月耗量    |>耗量占比%    ");
    EXPECT_EQ(YearOnYearMonthHeader(3, 3), "^序  |<" + name46 + "|^同比年度        |>03月能耗        ");
    // Number, attribute and year come before the months: 3 + 12 = 15 columns. The month-on-month
    // header has no year column, so October to December gives 2 + 3 = 5.
    EXPECT_EQ(YearOnYearMonthHeader(1, 12).split(u'|').size(), 15);
    EXPECT_EQ(MonthOnMonthMonthHeader(10, 12).split(u'|').size(), 5);
    EXPECT_EQ(MonthOnMonthOpeningHeader().split(u'|').size(), 5);
    EXPECT_EQ(YearOnYearOpeningHeader().split(u'|').size(), 6);
    EXPECT_EQ(EarlierYearItems(2025),
              QStringList({"2024 前一年度", "2023 前二年度", "2022 前三年度", "2021 前四年度"}));
    EXPECT_EQ(LevelItemText(2), "2 第2层级表具");
    EXPECT_EQ((EnergyAttribute{"0002", "住户电表", true}).itemText(), "0002 住户电表【业户用】");
    EXPECT_EQ((EnergyAttribute{"0003", "公共照明", false}).itemText(), "0003 公共照明");
    // The axis label is the header cut after the month sign, without the wording and the padding.
    EXPECT_EQ(MonthLabel(QStringLiteral("03月能耗        ")), "03月");
}

TEST(EnergyCharts, BarsStandAsHighAsTheirValuesInTheRowsColours) {
    ChartCanvas c(12300, 4830);
    MonthChartData d;
    d.monthHeaders = QStringList{"03月能耗        ", "04月能耗        "};
    d.rows = {{"2025", QColor(200, 150, 130), {"100", "25"}}, {"2024", QColor(130, 200, 150), {"50", "0"}}};
    d.maximum = 100;
    DrawBarChart(c, d);
    // C = 5 lines: y0 = 4580, top = 120, a group 3967 wide, a bar 1984.
    const MonthChartScale s = MonthScale(c, d, 3);
    EXPECT_EQ(s.y0, 4580);
    EXPECT_EQ(s.top, 120);
    EXPECT_EQ(s.groupWidth, 3967);
    const QList<Shape> boxes = ShapesOf(c, Shape::Box);
    ASSERT_EQ(boxes.size(), 4);
    // Boxes come month by month and, within a month, row by row: 100 and 50 for March, then 25 and
    // 0 for April.
    const double heights[] = {100, 50, 25, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Corner a is the foot of the bar and b its value end, usually the higher of the two, so
        // the rectangle has to be normalized before its left and width are read.
        const QRectF r = QRectF(boxes[i].a, boxes[i].b).normalized();
        EXPECT_EQ(boxes[i].a.y(), 4580 - 40);
        // A value of 100 ends at 4580 - 4580 * 100 / 120 = 763.3, rounded to 763. A value of 0
        // ends at 4580, on the axis and 40 below the foot, so even an empty month leaves a thin
        // box.
        EXPECT_EQ(boxes[i].b.y(), RoundHalfEven(4580 - 4580 * heights[i] / 120));
        EXPECT_EQ(r.width(), 1984);
        EXPECT_EQ(boxes[i].colour, i % 2 == 0 ? d.rows[0].colour : d.rows[1].colour);
        // i / 2 is the month and i % 2 the row; the last box starts at 400 + 3967 + 1984 = 6351.
        EXPECT_EQ(r.left(), 400 + (i / 2) * 3967 + (i % 2) * 1984);
    }
    const QStringList texts = c.texts();
    for (const char* t : {" 0", "03月", "04月", "2025", "2024", "100", "25", " 120"}) EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // On the image: the tallest bar's colour halfway up it, white above it.
    const QImage image = c.toImage();
    // 992 is half a bar's width, so both points lie on the first bar's middle line; its top is at
    // 763, which puts 3000 inside the bar and 500 above it.
    EXPECT_EQ(image.pixelColor(int((400 + 992) / 15), int(3000 / 15)), d.rows[0].colour);
    EXPECT_EQ(image.pixelColor(int((400 + 992) / 15), int(500 / 15)), QColor(Qt::white));
}

TEST(EnergyCharts, AZeroMaximumOrNoRowsDrawsTheAxesAlone) {
    MonthChartData d;
    d.monthHeaders = QStringList{"03月能耗", "04月能耗", "05月能耗"};
    d.rows = {{"2025", Qt::red, {"0", "0", "0"}}};
    // Neither 0 nor a negative maximum gives a usable scale, so both chart kinds must leave out
    // the series and still draw the axes with their labels.
    for (double maximum : {0.0, -5.0}) {
        for (auto draw : {&DrawBarChart, &DrawLineChart}) {
            // A canvas collects what is drawn on it, so each combination gets a new one; otherwise
            // the count of " 0" would add up over the passes.
            ChartCanvas c(9000, 4000);
            d.maximum = maximum;
            draw(c, d);
            EXPECT_TRUE(ShapesOf(c, Shape::Box).isEmpty());
            EXPECT_TRUE(ShapesOf(c, Shape::Circle).isEmpty());
            EXPECT_TRUE(c.texts().contains("05月"));
            EXPECT_EQ(c.texts().count(" 0"), 1);
        }
    }
    ChartCanvas c(9000, 4000);
    // Here the maximum is usable but there are no rows, the other way to end up with axes alone.
    d.rows.clear();
    d.maximum = 10;
    DrawBarChart(c, d);
    EXPECT_TRUE(ShapesOf(c, Shape::Box).isEmpty());
    EXPECT_FALSE(ShapesOf(c, Shape::Line).isEmpty());
}

TEST(EnergyCharts, LinesRunThroughTheMonthsWithDotsFromTheSecondAndLabelsWhereNotZero) {
    ChartCanvas c(12300, 4830);
    MonthChartData d;
    d.monthHeaders = QStringList{"03月能耗", "04月能耗", "05月能耗"};
    d.rows = {{{}, QColor(150, 170, 230), {"10", "0", "20"}}};
    d.maximum = 20;
    DrawLineChart(c, d);
    const MonthChartScale s = MonthScale(c, d, 2);
    EXPECT_EQ(s.lines, 5);
    const QList<Shape> dots = ShapesOf(c, Shape::Circle);
    ASSERT_EQ(dots.size(), 2);
    // The months stand at whole group widths right of the axis, the first at one width, so April
    // is at two and May at three.
    EXPECT_EQ(dots[0].a, QPointF(400 + 2 * s.groupWidth, s.y0));           // 0 on the axis
    EXPECT_EQ(dots[1].a, QPointF(400 + 3 * s.groupWidth, s.yOf(20)));
    EXPECT_EQ(dots[1].b.x(), 30);
    QList<Shape> series;
    // Axis lines are of kind Line as well; the row's own colour picks out the series.
    for (const Shape& l : ShapesOf(c, Shape::Line))
        if (l.colour == d.rows[0].colour) series << l;
    // Three months are joined by two segments, and a month of 0 does not break the line.
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0].a, QPointF(400 + s.groupWidth, s.yOf(10)));
    const QStringList texts = c.texts();
    EXPECT_TRUE(texts.contains(" 10"));
    EXPECT_TRUE(texts.contains(" 20"));
    EXPECT_EQ(texts.count(" 0"), 1);  // the value axis alone
    EXPECT_TRUE(texts.contains("03月"));
}

TEST(EnergyCharts, PieSlicesFillTheirShareAndTheLastEndsAtAFullTurn) {
    SeriesPalette palette;
    SeedChartRandom(2);
    palette.generate();
    // The width sets the radius: 3000 is a third of it at scale 1, and the 2250 further down a
    // quarter of it at scale 2.
    const double w = 9000;
    // scale 1: R = 3000, Ry = 1620, rim 648, centre (4500, 2769)
    const auto at = [](const QImage& image, double x, double y) { return image.pixelColor(int(x / 15), int(y / 15)); };
    {
        ChartCanvas c(w, 5000);
        DrawPieChart(c, {{QStringLiteral("照明"), QStringLiteral("100.00%"), 4}}, palette, 1);
        const QImage image = c.toImage();
        // Points 800 above and below the centre lie well inside the half height of 1620, so both
        // show the face of the pie. 300 below its lower edge is still within the rim of 648, while
        // 200 above its upper edge is already background.
        EXPECT_EQ(at(image, 4500, 2769 - 800), palette.colour(4));
        EXPECT_EQ(at(image, 4500, 2769 + 800), palette.colour(4));
        EXPECT_EQ(at(image, 4500, 2769 + 1620 + 300), palette.rimColour(4));
        EXPECT_EQ(at(image, 4500, 2769 - 1620 - 200), QColor(Qt::white));
        EXPECT_EQ(c.texts(), QStringList({"照明", "100.00%"}));
        // Its texts stand right of the right end.
        EXPECT_GE(ShapesOf(c, Shape::Text)[0].a.x(), 4500 + 3000 + 200);
    }
    {
        ChartCanvas c(w, 5000);
        // The two positive shares add up to 103. The first takes half a turn and the last is
        // stopped at the full turn, so it fills the other half and does not run over the first.
        DrawPieChart(c,
                     {{QStringLiteral("甲"), QStringLiteral("50.00%"), 1},
                      {QStringLiteral("不计"), QStringLiteral("-3.00%"), 9},
                      {QStringLiteral("乙"), QStringLiteral("53.00%"), 2}},
                     palette, 1);
        const QImage image = c.toImage();
        EXPECT_EQ(at(image, 4500, 2769 - 800), palette.colour(1));   // the upper half
        EXPECT_EQ(at(image, 4500, 2769 + 800), palette.colour(2));   // the lower half with the rim
        EXPECT_EQ(at(image, 4500, 2769 + 1620 + 300), palette.rimColour(2));
        EXPECT_FALSE(c.texts().contains("不计"));                     // a share below 0 draws nothing
    }
    {
        // No shares (a total of 0): nothing is drawn. The preview's scale: a smaller, higher pie.
        ChartCanvas c(w, 5000);
        // An empty share text counts as 0. Since this call leaves the canvas empty, the same
        // canvas can be used for the next pie.
        DrawPieChart(c, {{QStringLiteral("甲"), QString(), 1}, {QStringLiteral("乙"), QString(), 2}}, palette, 1);
        EXPECT_TRUE(c.shapes().isEmpty());
        DrawPieChart(c, {{QStringLiteral("甲"), QStringLiteral("100.00%"), 1}}, palette, 2);
        const QImage image = c.toImage();
        EXPECT_EQ(at(image, 4500 + 2100, 1440), palette.colour(1));  // R = 2250, centre y 1440
        EXPECT_EQ(at(image, 4500 + 2500, 1440 + 700), QColor(Qt::white));  // right of R, below the texts
    }
}

// The labels of the slices stand whole inside the picture, never over one another nor over the
// pie: a whole pie, small slices side by side, a long name, and many slices crowding one side,
// on the screen's pie and on the preview's smaller one.
TEST(EnergyCharts, PieLabelsStayWholeApartAndOffThePie) {
    SeriesPalette palette;
    SeedChartRandom(2);
    palette.generate();
    QList<PieSlice> crowded;
    // Nine slices of 1.0% to 1.8% follow one another, so their labels compete for the same stretch
    // beside the pie.
    for (int i = 0; i < 9; ++i) crowded << PieSlice{QStringLiteral("表具%1").arg(i), QStringLiteral("1.%1%").arg(i), i};
    crowded << PieSlice{QStringLiteral("负载损耗"), QStringLiteral("4.80%"), 10} << PieSlice{QStringLiteral("户表"), QStringLiteral("81.84%"), 11};
    const QList<QList<PieSlice>> pies = {
        {{QStringLiteral("户表"), QStringLiteral("100.00%"), 1}},
        {{QStringLiteral("照明"), QStringLiteral("1.00%"), 1},
         {QStringLiteral("电梯"), QStringLiteral("1.50%"), 2},
         {QStringLiteral("二号楼地下车库排风机"), QStringLiteral("47.50%"), 3},
         {QStringLiteral("水泵"), QStringLiteral("50.00%"), 4}},
        {{QStringLiteral("户表"), QStringLiteral("95.20%"), 1}, {QStringLiteral("负载损耗"), QStringLiteral("4.80%"), 2}},
        crowded};
    for (const int scale : {1, 2})
        for (const QList<PieSlice>& slices : pies) {
            SCOPED_TRACE(scale);
            ChartCanvas c(9000, 5000);
            DrawPieChart(c, slices, palette, scale);
            // Two texts per slice: a label may be moved to make room but not left out.
            EXPECT_EQ(ShapesOf(c, Shape::Text).size(), 2 * slices.size());
            ExpectPieLabelsReadable(c);
        }
}

TEST(EnergyLayout, AVerySmallWindowKeepsTheSizesItCannotWorkOut) {
    EnergyLayout before;
    before.picture5 = QRectF(0, 30, 3600, 420);
    const EnergyLayout big = LayOutEnergyScreen(before, EnergyScreenKind::Share, 18000, 12000, 300, 3675);
    // The width is 18000 - 3960 = 14040 and the height 11160 / 3 * 2 - 8 = 7432. The top of
    // picture6 below, 450, is the lower edge of the picture5 passed in, 30 + 420.
    EXPECT_EQ(big.picture2, QRectF(3960, 0, 14040, ((12000 - 540 - 300) / 3.0) * 2 - 8));
    EXPECT_EQ(big.picture6.width(), 7020);
    EXPECT_EQ(big.picture6.top(), 450);
    EXPECT_EQ(big.exitLeft, 14040 - 1170 - 3675);
    // The large layout goes in as the previous one, so its sizes are what must survive: a window
    // of 3000 by 600 would give a width of -960 and a height of -168.
    const EnergyLayout tiny = LayOutEnergyScreen(big, EnergyScreenKind::YearOnYear, 3000, 600, 300, 3930);
    EXPECT_EQ(tiny.picture2.height(), big.picture2.height());  // would be negative: kept
    EXPECT_EQ(tiny.picture2.width(), big.picture2.width());
    EXPECT_EQ(tiny.picture6.left(), 30);                         // the later steps still run
}

namespace {
// The first string is the header format and the others are data rows with cells split at the bar.
// The format is set before any cell is written because it defines the columns. colours[0] belongs
// to grid row 1; column 0 stays uncoloured, as does a row with an invalid or missing colour.
std::unique_ptr<FlexGrid> EnergyGrid(const QStringList& rows, const QList<QColor>& colours) {
    auto g = std::make_unique<FlexGrid>();
    g->setFixedRows(1);
    g->setFormatString(rows[0]);
    g->setRows(int(rows.size()));
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'|');
        for (int c = 0; c < cells.size(); ++c) {
            g->setTextMatrix(r, c, cells[c]);
            if (c >= 1 && r - 1 < colours.size() && colours[r - 1].isValid()) g->setCellBackColor(r, c, colours[r - 1]);
        }
    }
    return g;
}
// A small but real picture; the export test only compares its bytes.
QByteArray SmallPng() {
    ChartCanvas c(300, 150);
    c.box(0, 0, 150, 150, Qt::red);
    return c.toPng();
}
}  // namespace

TEST(EnergyExport, TheShareSheetKeepsTheGridTextsAndLeavesTheTotalUncoloured) {
    const QColor a(200, 150, 130), b(140, 220, 160);
    // The empty third colour is invalid, so the total row has no colour in the grid either.
    auto g = EnergyGrid({ShareMonthHeader(3, 5), "1|照明|60|50.00%", "2|负载损耗|60|50.00%", "3|合计|120|"}, {a, b, {}});
    EnergyExportSpec spec{QStringLiteral("能耗统计分析饼图数据"), QStringLiteral(" 分析年度: 2024年    月份: 03 至 05 月"), 2, true};
    const QByteArray png = SmallPng();
    // The company name is a global shared by the whole test program. It is cleared straight after
    // the sheet is built, before any assertion can leave the test early.
    gCompanyName = QStringLiteral("东方物业公司");
    const XlsxSheet s = BuildEnergySheet(*g, spec, png);
    gCompanyName.clear();
    EXPECT_EQ(s.text(0, 0), "能耗统计分析饼图数据");
    EXPECT_EQ(s.text(1, 0), " 物业公司: ");  // the label alone, whatever the company
    EXPECT_EQ(s.text(2, 0), " 分析年度: 2024年    月份: 03 至 05 月");
    ASSERT_EQ(s.merges().size(), 3);
    EXPECT_EQ(s.merges()[0].ref(), "A1:D1");
    EXPECT_EQ(s.merges()[1].ref(), "A2:D2");
    EXPECT_EQ(s.merges()[2].ref(), "A3:D3");
    // Three title lines take sheet rows 0 to 2, so grid row r lands on sheet row r + 3: the header
    // on 3, the data from 4 and the total on 6.
    EXPECT_EQ(s.text(3, 1), g->textMatrix(0, 1));
    EXPECT_EQ(s.columnWidth(1).value_or(0), 3.0 * g->textMatrix(0, 1).size());
    EXPECT_EQ(s.cell(3, 0)->format.background, QColor(192, 192, 255));
    EXPECT_EQ(s.text(4, 3), "50.00%");
    EXPECT_EQ(s.cell(4, 3)->format.hAlign, XlsxHAlign::Right);
    EXPECT_EQ(s.cell(4, 1)->format.hAlign, XlsxHAlign::Left);
    EXPECT_EQ(s.cell(4, 1)->format.background, a);
    EXPECT_EQ(s.cell(5, 3)->format.background, b);
    EXPECT_FALSE(s.cell(4, 0)->format.background.isValid());
    EXPECT_FALSE(s.cell(6, 2)->format.background.isValid());   // the total
    EXPECT_TRUE(s.cell(6, 3)->format.border);
    // The row below the grid may have no cell at all, so its pointer is tested before its format
    // is read.
    EXPECT_FALSE(s.cell(7, 0) && s.cell(7, 0)->format.border);
    EXPECT_TRUE(s.cell(0, 0)->format.bold);
    EXPECT_EQ(s.cell(0, 0)->format.fontName, "微软雅黑");
    EXPECT_EQ(s.cell(5, 2)->format.fontSize, 10);
    ASSERT_EQ(s.pictures().size(), 1);
    // With R = 4 that is cell A10, which is row 9 counted from 0.
    EXPECT_EQ(s.pictures()[0].row, 4 + 5);  // A(R + 6) for R = 4 grid rows
    EXPECT_EQ(s.pictures()[0].png, png);
}

TEST(EnergyExport, ComparisonSheetsWriteWholeNumbersAndColourEveryRow) {
    const QColor a(200, 150, 130);
    // The cells cover each kind of value: a fraction, a text that is no number, an empty cell and
    // a 0.
    auto g = EnergyGrid({YearOnYearMonthHeader(3, 4), "1|照明|2025|87.6|x", "2|照明|2024||0"}, {a, a});
    const XlsxSheet s = BuildEnergySheet(*g, {QStringLiteral("能耗年度同比分析数据"), QStringLiteral(" 同比月份: 03 至 04 月"), 3, false}, {});
    EXPECT_EQ(s.merges()[0].ref(), "A1:E1");
    EXPECT_TRUE(s.isNumber(4, 3));
    // The value itself is rounded from 87.6 to 88, not just shown that way by the format.
    EXPECT_EQ(s.number(4, 3), 88);
    EXPECT_EQ(s.cell(4, 3)->format.numberFormat, "#0");
    EXPECT_EQ(s.text(4, 4), "x");
    // The year looks like a number but stands before the month columns, so it stays text.
    EXPECT_EQ(s.text(4, 2), "2025");
    EXPECT_FALSE(s.isNumber(4, 2));
    EXPECT_EQ(s.cell(4, 2)->format.hAlign, XlsxHAlign::Left);
    EXPECT_EQ(s.cell(5, 3)->kind, XlsxCell::Kind::Empty);
    EXPECT_EQ(s.cell(5, 4)->format.background, a);              // the last row too
    EXPECT_TRUE(s.pictures().isEmpty());
}

TEST(EnergyExport, TheWorkbookKeepsTheDotsOfItsName) {
    // Only an .xls or .xlsx ending counts as an extension, in capitals too. Whatever else follows
    // a dot belongs to the name, so .数据 is kept and .xlsx is added after it.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/能耗数据.xls", "/tmp/能耗数据.xlsx"},
        {"/tmp/a.b/能耗数据", "/tmp/a.b/能耗数据.xlsx"},
        {"/tmp/能耗.2025.数据", "/tmp/能耗.2025.数据.xlsx"},
        {"/tmp/数据.XLSX", "/tmp/数据.XLSX"},
    };
    for (const auto& [chosen, path] : cases) EXPECT_EQ(EnergyWorkbookPath(QString::fromUtf8(chosen)), QString::fromUtf8(path));
}

TEST(EnergyPrint, TheChartFitsThePaperAndALongGridGoesOnToFurtherPages) {
    ChartCanvas chart(12300, 4830);
    // The text starts 300 units short of the chart's right edge, so finding it on the paper shows
    // that the chart was scaled to fit.
    chart.printText(12000, 100, QStringLiteral("右端"));
    FlexGrid grid;
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral("^序|<表具属性|>能耗数量"));
    // The count includes the header, which leaves 119 data rows.
    grid.setRows(120);
    for (int r = 1; r < 120; ++r) {
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setTextMatrix(r, 1, QStringLiteral("属性%1").arg(r));
    }
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(dir.filePath("energy.pdf"));
    EnergyPrintout page;
    page.title = QStringLiteral("能耗同比分析直方图");
    // The printout holds pointers to chart and grid, so both must live until printing is done.
    page.chart = &chart;
    page.grid = &grid;
    PrintEnergyAnalysis(printer, page);

    const QList<PdfWord> words = PdfWordsInMm(dir.filePath("energy.pdf"));
    ASSERT_EQ(WordsNamed(words, "能耗同比分析直方图").size(), 1);
    // The chart's right end lies on the A4 paper, 210 mm wide.
    const QList<PdfWord> right = WordsNamed(words, "右端");
    ASSERT_EQ(right.size(), 1);
    EXPECT_LT(right[0].xMax, 210);
    // Every row is printed once; the rows that do not fit go on, under the header again.
    EXPECT_EQ(WordsNamed(words, "属性1").size(), 1);
    EXPECT_EQ(WordsNamed(words, "属性119").size(), 1);
    EXPECT_GE(WordsNamed(words, "属性119")[0].page, 2);
    // The header appears once per page, so its count equals the number of the page with the last
    // row.
    EXPECT_EQ(WordsNamed(words, "表具属性").size(), size_t(WordsNamed(words, "属性119")[0].page));
}
