/*
 * Checks arithmetic, validity and date conversion for months written as six-digit text.
 */
#include "common/year_month.h"
#include "support/qt_print.h"
#include <gtest/gtest.h>

TEST(YearMonth, NextAndPreviousCrossTheYear) {
    EXPECT_EQ(YearMonth::Next("202611"), "202612");
    EXPECT_EQ(YearMonth::Next("202612"), "202701");
    EXPECT_EQ(YearMonth::Previous("202701"), "202612");
    EXPECT_EQ(YearMonth::Previous("202603"), "202602");
    // The start month is not counted: December, January and February make 3.
    EXPECT_EQ(YearMonth::MonthsBetween("202611", "202702"), 3);
}

// The month part must be 01 to 12, without separators.
TEST(YearMonth, Validity) {
    for (const char* good : {"202601", "202612", "199909"}) EXPECT_TRUE(YearMonth::IsValid(good)) << good;
    for (const char* bad : {"202600", "202613", "20261", "2026-1", "abcdef", ""}) EXPECT_FALSE(YearMonth::IsValid(bad)) << bad;
    EXPECT_EQ(YearMonth::FromDate(QDate(2026, 3, 9)), "202603");
}
