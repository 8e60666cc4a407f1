/*
 * Checks the calculations behind sign-off documents and graded assignments by comparing the text
 * or money they return with values worked out beforehand. Prices go in as decimal text through M,
 * areas as double, and expected results are exact strings, so the number of decimals is tested
 * along with the value. The first tests cover new amounts, differences, labels, status and
 * numbers. The GradedValues tests cover monthly amounts, ratios and the notes appended to node
 * texts. No database is used and the tests share no state, so their order does not matter.
 */
#include "standards/graded_assignment.h"
#include "standards/graded_standards.h"
#include "standards/signoff_documents.h"
#include "support/qt_print.h"
#include <gtest/gtest.h>

namespace {
// The price is parsed from its decimal text, so a value such as 1.2345 reaches Money without
// passing through a double.
Money M(const char* t) { return Money::Parse(QString::fromUtf8(t)); }
}

// New amounts of the drafting: area x unit price at 元/角/分, rounded or cut.
TEST(SignOffAmounts, PrecisionAndRoundingOfEveryChoice) {
    // The expected value is text because the precision also fixes the decimals shown: none at 元,
    // one at 角, two at 分.
    struct Case { double area; const char* price; AmountPrecision p; bool round; const char* expected; };
    // 51.65 x 2.4 is 123.96. Cut at 元, it is first rounded at 角 to 124.0 and stays 124; cut at 角,
    // it is first taken at 分 as 123.96 and loses the 6, giving 123.9. 47.33 x 1.2 is 56.796, which
    // cut at 分 gives 56.79 but rounded gives 56.80.
    const Case cases[] = {
        {123.3, "1.8", AmountPrecision::Yuan, true, "222"},   {123.3, "1.8", AmountPrecision::Yuan, false, "221"},
        {123.3, "1.8", AmountPrecision::Jiao, true, "221.9"}, {123.3, "1.8", AmountPrecision::Jiao, false, "221.9"},
        {123.3, "1.8", AmountPrecision::Fen, true, "221.94"}, {123.3, "1.8", AmountPrecision::Fen, false, "221.94"},
        // the cut works on the value rounded at the next digit
        {51.65, "2.4", AmountPrecision::Yuan, true, "124"},   {51.65, "2.4", AmountPrecision::Yuan, false, "124"},
        {51.65, "2.4", AmountPrecision::Jiao, true, "124.0"}, {51.65, "2.4", AmountPrecision::Jiao, false, "123.9"},
        {51.65, "2.4", AmountPrecision::Fen, true, "123.96"}, {51.65, "2.4", AmountPrecision::Fen, false, "123.96"},
        {47.33, "1.2", AmountPrecision::Yuan, true, "57"},    {47.33, "1.2", AmountPrecision::Yuan, false, "56"},
        {47.33, "1.2", AmountPrecision::Jiao, true, "56.8"},  {47.33, "1.2", AmountPrecision::Jiao, false, "56.8"},
        {47.33, "1.2", AmountPrecision::Fen, true, "56.80"},  {47.33, "1.2", AmountPrecision::Fen, false, "56.79"},
        {0, "1.8", AmountPrecision::Yuan, false, "0"},        {0, "1.8", AmountPrecision::Jiao, true, "0.0"},
        {0, "1.8", AmountPrecision::Fen, false, "0.00"},
        // exact products rounded once: 15.13497 and 9.994995
        {12.26, "1.2345", AmountPrecision::Fen, true, "15.13"}, {10.005, "0.999", AmountPrecision::Fen, true, "9.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignOffNewAmount(c.area, M(c.price), c.p, c.round), QString::fromUtf8(c.expected))
            << c.area << " x " << c.price << " at " << int(c.p) << (c.round ? " rounded" : " cut");
    // A missing area gives a bare "0" at all three precisions, unlike an area of 0, which gives
    // "0.0" at 角 and "0.00" at 分.
    for (AmountPrecision p : {AmountPrecision::Yuan, AmountPrecision::Jiao, AmountPrecision::Fen})
        for (bool round : {true, false}) EXPECT_EQ(SignOffNewAmount(std::nullopt, M("1.8"), p, round), "0");
}

TEST(SignOffAmounts, DifferenceAndLeadingNumbers) {
    // The difference is new minus old and has two decimals however the operands were written.
    EXPECT_EQ(SignOffDifference("221", "180.00"), "41.00");
    EXPECT_EQ(SignOffDifference("12.5", "10.00"), "2.50");
    EXPECT_EQ(SignOffDifference("56.8", "0"), "56.80");
    // The typed amount must be a plain number as a whole. A thousands separator, a unit, an
    // exponent or an empty text gives an empty difference, not zero.
    for (const char* typed : {"1,000", "56.8元", "1e3", ""}) EXPECT_EQ(SignOffDifference(typed, "10.00"), "") << typed;
    // LeadingAmount is more lenient: it skips leading blanks and reads the number at the front,
    // ignoring what follows. A text with no number at the front counts as zero.
    EXPECT_EQ(LeadingAmount("  1.8abc").toString(4), "1.8000");
    EXPECT_EQ(LeadingAmount("-3.").toString(2), "-3.00");
    EXPECT_EQ(LeadingAmount(".5").toString(2), "0.50");
    EXPECT_TRUE(LeadingAmount("abc").isZero());
    EXPECT_TRUE(LeadingAmount("").isZero());
}

// When cutting, the label names the unit dropped, one step below the precision: 元 drops 角, 角 drops
// 分, 分 drops 厘.
TEST(SignOffAmounts, PrecisionLabels) {
    EXPECT_EQ(SignOffPrecisionLabel(AmountPrecision::Yuan, true), "金额：元 四舍五入");
    EXPECT_EQ(SignOffPrecisionLabel(AmountPrecision::Yuan, false), "金额：元 去角");
    EXPECT_EQ(SignOffPrecisionLabel(AmountPrecision::Jiao, true), "金额：角 四舍五入");
    EXPECT_EQ(SignOffPrecisionLabel(AmountPrecision::Jiao, false), "金额：角 去分");
    EXPECT_EQ(SignOffPrecisionLabel(AmountPrecision::Fen, true), "金额：分 四舍五入");
    EXPECT_EQ(SignOffPrecisionLabel(AmountPrecision::Fen, false), "金额：分 去厘");
}

TEST(SignOffStatus, FirstMatchingRuleWins) {
    // The dates are given by position, so the order of the fields in SignOffDates matters to this
    // table. The first row has all dates set and the flag true, yet still reads 已作废, because the
    // first date is tested before the others. The flag counts once the third date is set.
    struct Case { SignOffDates d; const char* status; };
    const Case cases[] = {
        {{"2026-01-02", "2026-01-01", "2026-01-01", "2026-01-01", true}, "已作废"},
        {{"", "", "", "", false}, "未提交"},
        {{"", "", "2026-01-01", "", true}, "未提交"},  // approval without submission: rule 2
        {{"", "2026-01-01", "", "", false}, "审批中"},
        {{"", "2026-01-01", "2026-01-03", "", true}, "审批通过，未处理"},
        {{"", "2026-01-01", "2026-01-03", "2026-01-04", true}, "审批通过，已处理"},
        {{"", "2026-01-01", "2026-01-03", "", false}, "审批未通过"},
    };
    for (const Case& c : cases) EXPECT_EQ(SignOffStatusOf(c.d), QString::fromUtf8(c.status));
}

// Six digits is a minimum width: 42 is padded to 000042, while 1234567 keeps its seven digits.
TEST(SignOffNumbers, YearDepartmentAndAtLeastSixDigits) {
    EXPECT_EQ(SignOffNumberText(2026, "D01", 1), "2026-D01-000001");
    EXPECT_EQ(SignOffNumberText(2026, "D01", 42), "2026-D01-000042");
    EXPECT_EQ(SignOffNumberText(2026, "D01", 1234567), "2026-D01-1234567");
}

TEST(GradedValues, MonthlyAmountAtTheStandardsPrecision) {
    // The result is an optional, and dereferencing it here assumes a value. It is printed with two
    // decimals at each precision, so 222 at 元 appears as 222.00.
    EXPECT_EQ(GradedMonthlyAmount(123.3, M("1.8"), "元")->toString(2), "222.00");
    EXPECT_EQ(GradedMonthlyAmount(123.3, M("1.8"), "角")->toString(2), "221.90");
    EXPECT_EQ(GradedMonthlyAmount(123.3, M("1.8"), "分")->toString(2), "221.94");
    EXPECT_EQ(GradedMonthlyAmount(2.5, M("1"), "元")->toString(2), "3.00");      // halves away from zero
    EXPECT_EQ(GradedMonthlyAmount(10.25, M("1"), "角")->toString(2), "10.30");
    EXPECT_EQ(GradedMonthlyAmount(12.26, M("1.2345"), "分")->toString(2), "15.13");  // 15.13497, rounded once
    // A missing area gives an amount of zero, whereas an empty precision in the next check gives
    // no amount at all. Callers have to tell the two apart.
    EXPECT_EQ(GradedMonthlyAmount(std::nullopt, M("1.8"), "角")->toString(2), "0.00");
    EXPECT_FALSE(GradedMonthlyAmount(100, M("1.8"), "").has_value());  // no current amount yet
}

TEST(GradedValues, RatioWithEightDecimalsAndNoDivisionByZero) {
    // The ratio is the first amount as a percentage of the second: 2.5 / 10 is 25 percent. The
    // last decimal is rounded, so 2 / 3 ends in 7.
    EXPECT_EQ(*GradedRatioText(M("2.5"), M("10")), "25.00000000");
    EXPECT_EQ(*GradedRatioText(M("1"), M("3")), "33.33333333");
    EXPECT_EQ(*GradedRatioText(M("2"), M("3")), "66.66666667");
    // A zero divisor gives an empty optional, so callers must check before using the text.
    EXPECT_FALSE(GradedRatioText(M("1"), Money()).has_value());
    // PlainDecimalText adds no trailing zeros and keeps those that carry value, as in 10.
    EXPECT_EQ(PlainDecimalText(M("1.8")), "1.8");
    EXPECT_EQ(PlainDecimalText(M("10")), "10");
    EXPECT_EQ(PlainDecimalText(Money()), "0");
}

TEST(GradedValues, GradeNotesAndRedMarks) {
    // The note shows the grade's amount beside je divided by area, both at two decimals, and red
    // marks a difference between the two as shown. 360 / 100 is 3.60 against 3.50, so it is red; a
    // missing je counts as 0.00.
    struct Case { std::optional<double> area; std::optional<Money> grade; std::optional<Money> je; const char* note; bool red; };
    const Case cases[] = {
        {100, M("3.5"), M("350"), "   【3.50 / 3.50】", false},
        {100, M("3.5"), M("360"), "   【3.50 / 3.60】", true},
        {100, M("3.5"), std::nullopt, "   【3.50 / 0.00】", true},
        // 350.495 / 100 = 3.50495, rounded once: 3.50, the grade's amount.
        {100, M("3.5"), M("350.495"), "   【3.50 / 3.50】", false},
        {100, M("3.5"), M("350.5"), "   【3.50 / 3.51】", true},
        // An area of more than two places is divided at its own precision: 100 / 88.888 =
        // 1.12501…, 1.13 (at 88.89 it would be 1.12498…, 1.12).
        {88.888, M("1.13"), M("100"), "   【1.13 / 1.13】", false},
        {100, std::nullopt, M("360"), "", false},
        {0, std::nullopt, M("360"), "[未分等]", false},
        {std::nullopt, std::nullopt, std::nullopt, "[未分等]", false},
        {0, M("3.5"), M("360"), "", false},
    };
    // Without a usable area there is no division: the note is [未分等] if the grade is missing too,
    // and empty if a grade exists. A good area without a grade also gives an empty note.
    for (const Case& c : cases) {
        GradeNote n = GradeNoteOf(c.area, c.grade, c.je);
        EXPECT_EQ(n.text, QString::fromUtf8(c.note));
        EXPECT_EQ(n.red, c.red);
    }
}

// The same lookup is changed between calls, so each expectation depends on the assignments above
// it.
TEST(GradedValues, NodeTextsAfterSettingAndRevoking) {
    HouseholdGradeLookup l;
    l.hasCurrentStandard = true;
    l.area = 100;
    l.monthlyAmount = M("360");
    bool red = false;
    EXPECT_EQ(NodeTextAfterAssign("101 张三", "3.50", l, &red), "101 张三   【3.50 / 3.60】");
    EXPECT_TRUE(red);
    // an existing note only gets the new graded amount
    EXPECT_EQ(NodeTextAfterAssign("101 张三   【3.50 / 3.60】", "4.20", l, &red), "101 张三   【4.20 / 3.60】");
    // 350.495 / 100 is 3.50495 and shows as 3.50, equal to the grade. As red was true before, this
    // also proves that the call clears the flag.
    l.monthlyAmount = M("350.495");
    EXPECT_EQ(NodeTextAfterAssign("101 张三", "3.50", l, &red), "101 张三   【3.50 / 3.50】");
    EXPECT_FALSE(red);
    // With area 0 no comparison is possible, and the text comes back without a note.
    l.area = 0;
    EXPECT_EQ(NodeTextAfterAssign("101 张三", "3.50", l, &red), "101 张三");
    EXPECT_EQ(NodeTextWithoutNote("101 张三   【4.20 / 3.60】"), "101 张三");
    // Revoking strips the 【…】 note with its leading blanks but leaves the [未分等] mark in place.
    EXPECT_EQ(NodeTextWithoutNote("101 张三[未分等]"), "101 张三[未分等]");
    qint64 room = 0, household = 0;
    // The key must survive a round trip with room and household in that order; a building key is
    // refused by the same parser.
    ASSERT_TRUE(ParseHouseholdNodeKey(HouseholdNodeKey(12, 345), &room, &household));
    EXPECT_EQ(room, 12);
    EXPECT_EQ(household, 345);
    EXPECT_FALSE(ParseHouseholdNodeKey(BuildingNodeKey(3), &room, &household));
}
