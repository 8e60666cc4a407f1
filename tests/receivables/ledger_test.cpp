/*
 * Checks that a closing entry locks its office or department up to and including the closed month
 * or day, while later periods and other keys stay open, and that receivable numbers are
 * zero-filled.
 */
#include "receivables/ledger.h"
#include "support/db_fixture.h"

class Ledger : public DbTest {};

TEST_F(Ledger, ClosedPeriodsIncludeTheirLastMonthAndDay) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202403')");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-03-31')");
    EXPECT_TRUE(OfficeMonthLock(db(), "01", "202403"));
    EXPECT_TRUE(OfficeMonthLock(db(), "01", "202312"));
    EXPECT_FALSE(OfficeMonthLock(db(), "01", "202404"));
    EXPECT_FALSE(OfficeMonthLock(db(), "02", "202401"));
    EXPECT_TRUE(DeptDateLock(db(), "D01", "2024-03-31"));
    EXPECT_FALSE(DeptDateLock(db(), "D01", "2024-04-01"));
    EXPECT_FALSE(DeptDateLock(db(), "D02", "2024-01-01"));
}

TEST(ReceivableNumberText, IsZeroFilledToEightDigits) {
    EXPECT_EQ(ReceivableNumber(1234), "00001234");
    // Eight digits is a minimum width: nine digits come through uncut.
    EXPECT_EQ(ReceivableNumber(123456789), "123456789");
}
