#include "property_fixture.h"
#include "common/db.h"
#include "property/nature_history.h"
#include <QFile>

// The demo estate loads on both databases and tells a consistent story.
TEST_F(DbTest, DemoPropertyDataLoads) {
    QFile f(QStringLiteral(":/schema/demo_property.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    db().execScript(QString::fromUtf8(f.readAll()));
    EXPECT_EQ(count(QStringLiteral("设置管理处")), 2);
    EXPECT_EQ(count(QStringLiteral("楼表")), 6);
    EXPECT_EQ(count(QStringLiteral("室表")), 36);
    EXPECT_EQ(count(QStringLiteral("室表 WHERE 房屋性质 IS NULL")), 2);
    EXPECT_EQ(count(QStringLiteral("室表 r WHERE NOT EXISTS (SELECT 1 FROM WYXZ_GG h WHERE h.S_ID = r.S_ID) AND r.房屋性质 IS NOT NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ WHERE TZ_LX = '04'")), 6);
    EXPECT_EQ(count(QStringLiteral("房产信息编辑设定 WHERE 锁定 = 0")), 2);
    qint64 shop = db().scalar(QStringLiteral("SELECT r.S_ID FROM 室表 r JOIN 楼表 b ON b.L_ID = r.L_ID "
                                             "WHERE b.楼编号 = 'D01-03' AND r.室 = '103'"))
                      .toLongLong();
    EXPECT_EQ(NatureAtDate(db(), shop, QDate(2019, 1, 1)), QStringLiteral("01"));
    EXPECT_EQ(NatureAtDate(db(), shop, QDate(2020, 7, 1)), QStringLiteral("02"));
}
