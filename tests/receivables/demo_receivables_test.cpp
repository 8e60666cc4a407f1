/*
 * Loads the demo data into the test database and checks that the receivables it leaves agree with
 * the application's own rules. The single test first removes the parking rows, then reads WYZJ
 * directly for months, collection and capitals, tests the period locks, and last runs the
 * completeness and difference searches over office 01. The removal has to come first because the
 * later counts look at the whole table.
 */
#include "common/schema.h"
#include "receivables/completeness.h"
#include "receivables/difference.h"
#include "receivables/ledger.h"
#include "receivables/missing_receivables.h"
#include "support/db_fixture.h"
#include <QSqlQuery>

// The demo year of receivables, on both databases.
class DemoReceivables : public DbTest {};

TEST_F(DemoReceivables, AYearOfReceivablesSomeCollectedWithOneClosedMonth) {
    LoadDemoData(db());
    // The households' own receivables; the parking receivables belong to the cashier's demo.
    db().exec("DELETE FROM WYZJ WHERE DJ_ID IS NOT NULL OR CW_ID IS NOT NULL");
    EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT ZJ_CNY) FROM WYZJ").toInt(), 12);
    EXPECT_EQ(db().scalar("SELECT MIN(ZJ_CNY) FROM WYZJ").toString(), "202501");
    EXPECT_EQ(db().scalar("SELECT MAX(ZJ_CNY) FROM WYZJ").toString(), "202512");
    // Collection stops after September: up to 202509 both paid and unpaid rows occur, while the
    // later months hold unpaid rows only.
    EXPECT_GT(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 0);
    EXPECT_GT(count("WYZJ WHERE ZJ_SKRQ IS NULL AND ZJ_CNY <= '202509'"), 0);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL AND ZJ_CNY > '202509'"), 0);
    EXPECT_EQ(count("WYZJ W WHERE NOT EXISTS (SELECT 1 FROM 业主表 Y WHERE Y.ZH_ID = W.ZH_ID AND Y.说明 = '新进户')"), 0);
    EXPECT_TRUE(OfficeMonthLock(db(), "01", "202501"));
    EXPECT_FALSE(OfficeMonthLock(db(), "01", "202502"));
    // The department's lock goes by day and includes the closing day itself: 31 January is locked,
    // 1 February is open.
    EXPECT_TRUE(DeptDateLock(db(), "D01", "2025-01-31"));
    EXPECT_FALSE(DeptDateLock(db(), "D01", "2025-02-01"));

    // Every amount carries its capitals.
    QSqlQuery q = db().exec("SELECT ZJ_JE, ZJ_DX FROM WYZJ");
    int rows = 0;
    while (q.next()) {
        ++rows;
        EXPECT_EQ(q.value(1).toString(), ledger::AmountCapitals(Money::FromVariant(q.value(0))));
    }
    // An empty result would skip the loop and pass, so the number of rows compared is checked too.
    EXPECT_GT(rows, 500);

    // The checks find the two gaps the demo leaves.
    QList<qint64> rooms;
    QSqlQuery r = db().exec("SELECT S.S_ID FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01'");
    while (r.next()) rooms << r.value(0).toLongLong();
    const CompletenessResult missing = FindMissingReceivables(db(), {"01", "202501", "202512", rooms});
    ASSERT_EQ(missing.rows.size(), 2);
    EXPECT_EQ(missing.rows[0].month, "202511");
    EXPECT_EQ(missing.rows[1].month, "202512");

    QList<qint64> households;
    QSqlQuery h = db().exec("SELECT Z.ZH_ID FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
                            "WHERE L.管理处 = '01' AND Z.说明 = '新进户'");
    while (h.next()) households << h.value(0).toLongLong();
    const DifferenceResult differences = FindDifferences(db(), {"06", "202501", "202512", households});
    ASSERT_EQ(differences.rows.size(), 1);
    EXPECT_EQ(differences.rows[0].month, "202510");
    EXPECT_EQ(differences.rows[0].difference, Money::Yuan(5));
    // The same households and months give nothing for item 01, so the one difference belongs to
    // item 06.
    EXPECT_TRUE(FindDifferences(db(), {"01", "202501", "202512", households}).rows.isEmpty());
}
