#include "app/login.h"
#include "common/schema.h"
#include "common/money.h"
#include "support/db_fixture.h"
#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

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

// The demo estate is one estate: both databases give every room, household, standard and
// receivable the same key. Its text is checked against a fixed digest; a mismatch prints it.
TEST_F(DemoData, IsTheSameEstateOnBothDatabases) {
    LoadDemoData(db());
    QStringList lines;
    const auto add = [&](const char* title, const char* sql, int moneyColumn) {
        lines << QString::fromUtf8(title);
        QSqlQuery q = db().exec(QString::fromUtf8(sql));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (i == moneyColumn ? Money::FromVariant(q.value(i)).toString() : q.value(i).toString());
            lines << cells.join(u'|');
        }
    };
    add("rooms", "SELECT r.S_ID, b.楼编号, r.室 FROM 室表 r JOIN 楼表 b ON b.L_ID = r.L_ID ORDER BY r.S_ID", -1);
    add("households", "SELECT ZH_ID, S_ID, 姓名 FROM 业主表 ORDER BY ZH_ID", -1);
    add("room standards", "SELECT TZ_ID, S_ID, TZ_LX, TZ_JE FROM WYZJ_TZ ORDER BY TZ_ID", 3);
    add("household standards", "SELECT ID, ZH_ID, DH, Histroy, JE FROM WYDJ ORDER BY ID", 4);
    add("receivables", "SELECT ZH_ID, ZJ_LX, COUNT(*), MIN(ZJ_ID), MAX(ZJ_ID), SUM(ZJ_JE) FROM WYZJ "
                       "WHERE ZH_ID IS NOT NULL GROUP BY ZH_ID, ZJ_LX ORDER BY ZH_ID, ZJ_LX", 5);
    const QString text = lines.join(u'\n');
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16)),
              "4f9d6c50b94a5621")
        << text.toStdString();
    // The household of the first room pays 150.00 a month now, 107.40 before 2024.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = 2 AND DH = '01' AND Histroy = 0 AND JE = 150"), 1);
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = 2 AND DH = '01' AND Histroy = 1 AND JE = 107.4"), 1);
}
