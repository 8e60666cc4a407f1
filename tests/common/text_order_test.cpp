/*
 * Checks the natural order of room numbers, in C++ and as SQL, and the joining of address parts.
 */
#include "common/text_order.h"
#include "support/qt_print.h"
#include <gtest/gtest.h>

// Length decides first, then the text: B2 stands before 101, and A10 after 201.
TEST(NaturalOrder, DigitStringsSortByValue) {
    QStringList rooms = {"1001", "201", "12", "2", "101", "B2", "A10"};
    std::sort(rooms.begin(), rooms.end(), NaturalLess);
    EXPECT_EQ(rooms, (QStringList{"2", "12", "B2", "101", "201", "A10", "1001"}));
    EXPECT_EQ(NaturalOrderSql("室"), "length(室), 室");
}

TEST(AddressText, JoinsNonEmptyPartsAndRoom) {
    BuildingAddress b;
    b.地址[0] = "长江路";
    b.字[0] = "88号";
    b.地址[1] = "3";
    b.字[1] = "幢";
    EXPECT_EQ(AddressText(b), QString::fromUtf8("长江路88号3幢"));
    EXPECT_EQ(AddressText(b, "1201"), QString::fromUtf8("长江路88号3幢1201室"));
}
