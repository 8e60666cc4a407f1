#include "app/login.h"
#include "common/schema.h"
#include "support/db_fixture.h"

// The demo estate that a first start creates, on an empty database.
class DemoData : public DbTest {};

TEST_F(DemoData, LoadsOnAnEmptyDatabaseWithWhatTheLoginsNeed) {
    LoadDemoData(db());
    EXPECT_EQ(QueryPosts(db(), "1001").size(), 1);
    EXPECT_EQ(QueryPosts(db(), "1002").size(), 2);
    EXPECT_TRUE(QueryPosts(db(), "1003").isEmpty());
    EXPECT_EQ(count("设置管理处"), 2);
    EXPECT_GE(count("室表"), 30);
    EXPECT_GT(count("业主表 WHERE 说明 = '新进户'"), 0);
    EXPECT_GT(count("WYDJ"), 0);
    // Every current charge item has its finance subject.
    EXPECT_EQ(count("SETUPSFXM s WHERE s.终止日期 IS NULL AND NOT EXISTS (SELECT 1 FROM 财务科目 k WHERE k.科目代号 = s.对应科目)"), 0);
}
