/*
 * Runs the demo household script from the Qt resources on a building with 30 rooms and checks the
 * rows it leaves by counting them.
 */
#include "household_fixture.h"
#include "support/builders.h"
#include <QFile>

// The demo households are written over whatever rooms the demo estate holds.
TEST_F(HouseholdTest, DemoHouseholdsFillTheRoomsThatExist) {
    const qint64 building = MakeBuilding(db(), {});
    // Rooms 101 to 130 must exist before the script runs. Among 30 consecutive room keys 6 are
    // multiples of 5; those stay empty, which leaves the 24 households expected below.
    for (int i = 1; i <= 30; ++i) MakeRoom(db(), {.building = building, .room = QString::number(100 + i), .area = 80});
    QFile f(":/schema/demo_households.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    db().execScript(QString::fromUtf8(f.readAll()));

    EXPECT_EQ(count("业主表 WHERE 说明 = '新进户'"), 24);
    EXPECT_EQ(count("业主表 WHERE 说明 = '新进户' AND S_ID % 5 = 0"), 0);
    EXPECT_EQ(count("业主表 WHERE 说明 = '迁出'"), 1);
    EXPECT_EQ(count("业主表 WHERE 结账 <> 0"), 0);  // nothing settled before settlement exists
    // No room may have two current households.
    EXPECT_EQ(count("(SELECT S_ID FROM 业主表 WHERE 说明 = '新进户' GROUP BY S_ID HAVING COUNT(*) > 1) t"), 0);
    EXPECT_EQ(count("业主表 WHERE 姓名 IS NULL OR length(姓名) < 2"), 0);
    EXPECT_GT(count("业主表 WHERE 进户日期 IS NULL"), 0);
    EXPECT_GT(count("业主表 WHERE 账号 IS NOT NULL AND 账户名 = 姓名"), 0);
    EXPECT_GE(count("ZHZL"), 25);
    EXPECT_GT(count("租赁户表 WHERE 退租日期 IS NULL"), 0);
    EXPECT_EQ(count("租赁户表 WHERE 退租日期 IS NOT NULL"), 1);
    EXPECT_EQ(count("租赁户表 WHERE 租赁ID IS NULL OR 租赁ID <> ZL_ID OR 户主名称 IS NULL"), 0);
    // A household flagged as let needs at least one tenant row, whether or not that tenancy has
    // ended.
    EXPECT_EQ(count("业主表 h WHERE 出租 = 1 AND NOT EXISTS (SELECT 1 FROM 租赁户表 t WHERE t.ZH_ID = h.ZH_ID)"), 0);
}
