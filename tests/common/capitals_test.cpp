/*
 * Checks the capitals text of an amount given as a string, from ordinary and malformed input
 * through negative sums to the largest amount that still yields text.
 */
#include "common/capitals.h"
#include "support/qt_print.h"
#include <gtest/gtest.h>

TEST(AmountInChineseCapitals, WorkedExamplesAndEdgeCases) {
    struct Case { const char* amount; const char* capitals; };
    // Reading stops at the first character that cannot continue the number, so "1,234.00" counts
    // as 1, and a fifth decimal is dropped. An empty place between digits gives 零: 10500 has no
    // thousands, 105000 does.
    const Case cases[] = {
        {"0", ""}, {"0.00", ""}, {"", ""}, {"abc", ""},
        {"0.5", "伍角"}, {"0.05", "伍分"}, {"1", "壹圆整"}, {"10", "壹拾圆整"},
        {"10.05", "壹拾圆零伍分"}, {"100.5", "壹佰圆伍角"}, {"1001", "壹仟零壹圆整"},
        {"10500", "壹万零伍佰圆整"}, {"105000", "壹拾万伍仟圆整"},
        {"100000000", "壹亿圆整"}, {"100010000", "壹亿零壹万圆整"}, {"200000001", "贰亿零壹圆整"},
        {"123456789.1234", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖圆壹角贰分叁厘肆毫"},
        {"1000000000000", "壹万亿圆整"}, {"0.0005", "伍毫"}, {"0.001", "壹厘"}, {"3.04", "叁圆零肆分"},
        {"1,234.00", "壹圆整"}, {"10000000000", "壹佰亿圆整"}, {"100000000.01", "壹亿圆零壹分"},
        {"1.00004", "壹圆整"}, {" 25.5", "贰拾伍圆伍角"}, {"7元", "柒圆整"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInChineseCapitals(QString::fromUtf8(c.amount)), QString::fromUtf8(c.capitals)) << c.amount;
}

TEST(AmountInChineseCapitals, NegativeAmountsKeepTheirSign) {
    EXPECT_EQ(AmountInChineseCapitals("-12.5"), QString::fromUtf8("负壹拾贰圆伍角"));
    EXPECT_EQ(AmountInChineseCapitals("-0.5"), QString::fromUtf8("负伍角"));
    // Zero gives empty text, so no 负 may be left standing alone.
    EXPECT_EQ(AmountInChineseCapitals("-0"), QString());
}

TEST(AmountInChineseCapitals, AmountsBeyondFifteenDigitsGiveEmptyText) {
    EXPECT_EQ(AmountInChineseCapitals("900000000000000"), QString::fromUtf8("玖佰万亿圆整"));
    EXPECT_EQ(AmountInChineseCapitals("1000000000000000"), QString());
    // Beyond what an amount holds: refused, never wrapped to a negative or a crash.
    EXPECT_EQ(AmountInChineseCapitals("922337203685477.5808"), QString());
    // Same whole part as the accepted amount below; only the fraction takes it past the limit.
    EXPECT_EQ(AmountInChineseCapitals("922337203685477.9999"), QString());
    EXPECT_EQ(AmountInChineseCapitals("-922337203685477.9999"), QString());
    // The largest signed 64-bit integer, counted in ten-thousandths.
    EXPECT_FALSE(AmountInChineseCapitals("922337203685477.5807").isEmpty());
}
