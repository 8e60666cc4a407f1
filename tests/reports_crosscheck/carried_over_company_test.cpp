// A generated company and its copy as an older version or another server's copying tool leaves
// it: the reports agree with each other and with the ledger, and the copy, once the program has
// opened it, states the same figures to the fen.
#include "carried_over_company.h"
#include "common/db.h"
#include "common/schema.h"
#include "company_crosscheck.h"
#include "company_generator.h"
#include "support/db_fixture.h"

namespace {
constexpr int kHouseholds = 120;  // two buildings of B1 and 20 households of B2

class CarriedOverCompanyTest : public DbTest {
protected:
    Money figure(const CrossCheckResult& r, const QString& group, const QString& source) {
        for (const CrossCheckFigure& f : r.figures)
            if (f.group == group && f.source == source) return f.amount;
        ADD_FAILURE() << "no figure " << group.toStdString() << " / " << source.toStdString();
        return {};
    }
};

TEST_F(CarriedOverCompanyTest, everyReportOfTheCompanyAgreesWithTheLedgerAndTheOthers) {
    GenerateCompany(db(), kHouseholds);
    const CrossCheckResult own = CrossCheckCompany(db(), GeneratedCompanyScope());
    EXPECT_TRUE(own.differences.isEmpty()) << own.differences.join(u'\n').toStdString();
    EXPECT_EQ(own.agreeing, 2 * (2 * 2 + 2 * 2));  // per office: collected and tax of two months, owed and ahead at two cut-offs
    // The figures hold money: B1's 100 households paid two months of six items in March; B2's 20
    // owed May and June at the end of June; B1 owed the last four months at the year's end, less
    // December's of the two households whose December was entered in January.
    EXPECT_EQ(figure(own, "collected B1 202403", "总账").toString(2), "28788.00");
    EXPECT_EQ(figure(own, "owed B2 at 2024-06-30", "总账").toString(2), "6765.60");
    EXPECT_EQ(figure(own, "owed B1 at 2024-12-31", "总账").toString(2), "57280.98");
}

// A collection date of no known form, on a household's March rows and on their receipts, is left
// by the upgrade; every report and the ledger read it as the database compares it, as collected
// on the last day its text sorts under (2024-12-31 for "2024年3月15日"), so the figures agree.
TEST_F(CarriedOverCompanyTest, aCollectionDateLeftAsItStandsIsReadAlikeByEveryReport) {
    GenerateCompany(db(), kHouseholds);
    CrossCheckScope scope = GeneratedCompanyScope();
    scope.months << QStringLiteral("202412");
    const CrossCheckResult own = CrossCheckCompany(db(), scope);
    ASSERT_TRUE(own.differences.isEmpty()) << own.differences.join(u'\n').toStdString();
    const qint64 household = db().scalar("SELECT MIN(ZH_ID) FROM WYZJ WHERE ZJ_SKRQ LIKE '2024-03%' AND GYD = 'B1'").toLongLong();
    const Money moved = Money::FromVariant(
        db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ LIKE '2024-03%'", {household}));
    ASSERT_GT(moved, Money());

    DropConformTriggers(db());
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    db().exec("UPDATE 票据 SET 收款日期 = '2024年3月15日' WHERE EXISTS (SELECT 1 FROM WYZJ w WHERE w.ZH_ID = ? "
              "AND w.ZJ_SKRQ LIKE '2024-03%' AND w.票据入库单编号 = 票据.入库单编号 AND w.发票号码 = 票据.票据编号)",
              {household});
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024年3月15日' WHERE ZH_ID = ? AND ZJ_SKRQ LIKE '2024-03%'", {household});
    EnsureSchema(db(), {});
    ASSERT_GT(count("WYZJ WHERE ZJ_SKRQ = '2024年3月15日'"), 0);

    const CrossCheckResult left = CrossCheckCompany(db(), scope);
    EXPECT_TRUE(left.differences.isEmpty()) << left.differences.join(u'\n').toStdString();
    EXPECT_EQ(figure(left, "collected B1 202403", "总账"), figure(own, "collected B1 202403", "总账") - moved);
    EXPECT_EQ(figure(left, "collected B1 202412", "总账"), figure(own, "collected B1 202412", "总账") + moved);
}

TEST_F(CarriedOverCompanyTest, theCarriedOverCopyOpensToTheSameFigures) {
    GenerateCompany(db(), kHouseholds);
    const CrossCheckResult own = CrossCheckCompany(db(), GeneratedCompanyScope());
    ASSERT_TRUE(own.differences.isEmpty()) << own.differences.join(u'\n').toStdString();

    WriteCarriedOverCompany(db(), {7, 300});
    EXPECT_FALSE(db().tableExists("schema_version"));
    EXPECT_FALSE(db().tableExists("tv_holding_receipts"));
    EXPECT_FALSE(db().tableColumns("WYZJ").contains("有效收费年月", Qt::CaseInsensitive));
    // Every form is in the copy.
    for (const char* where : {
             "WYZJ WHERE ZJ_SKRQ LIKE '____/__/__'", "WYZJ WHERE ZJ_SKRQ LIKE '____-_-%' OR ZJ_SKRQ LIKE '____-__-_'",
             "WYZJ WHERE ZJ_SKRQ = ''", "WYZJ WHERE ZJ_SKRQ = ' '", "WYZJ WHERE ZJ_BDRQ LIKE '____/__/__'",
             "WYZJ WHERE ZJ_TKRQ = ''", "WYZJ WHERE ZJ_JZRQ = ' '", "WYZJ WHERE ZJ_TZRQ = ''", "WYZJ WHERE 发票号码 = ''",
             "WYZJ WHERE 发票号码 LIKE '% '", "WYZJ WHERE 票据入库单编号 = ''", "WYZJ WHERE 票据入库单编号 LIKE 'rb%'",
             "WYZJ WHERE 票据入库单编号 LIKE 'RB% '", "WYZJ WHERE GYD = 'b1'", "WYZJ WHERE GYD = 'Ｂ２'", "WYZJ WHERE GYD = 'B1 '",
             "WYZJ WHERE ZJ_LX = '01 '", "WYZJ WHERE ZJ_LX = '０１'", "WYZJ WHERE ZJ_CNY LIKE ' %'", "WYZJ WHERE ZJ_CNY LIKE '% '",
             "WYZJ WHERE abs(ZJ_JE * 100 - round(ZJ_JE * 100)) > 0.1", "WYZJ WHERE abs(收入 * 100 - round(收入 * 100)) > 0.1",
             "票据 WHERE 收款日期 LIKE '____/__/__'", "票据 WHERE 开票日期 LIKE '____-_-%' OR 开票日期 LIKE '____-__-_'",
             "票据 WHERE 作废日期 = ''", "票据 WHERE 退票日期 = ' '", "票据 WHERE 入库单编号 LIKE 'rb%'", "票据 WHERE 票据编号 LIKE '% '",
             "票据 WHERE 管理处 = 'Ｂ１'", "票据开票数据 WHERE 收费项目代号 = '０２'", "票据开票数据 WHERE 入库单编号 LIKE 'RB% '",
             "票据开票数据 WHERE abs(金额 * 100 - round(金额 * 100)) > 0.1", "WYDJ WHERE DH = '03 '", "WYZJ WHERE ZJ_HM = ' '",
             "WYZJ WHERE 凭证号码 = ''", "票据 WHERE 开票部门编号 = 'd01'", "票据 WHERE 开票部门编号 = 'D０２'", "票据 WHERE 内换日期 = ' '",
             "票据 WHERE 对应调换票据入库单 = ''", "票据 WHERE 被换票票据编号 = ' '", "票据 WHERE 收款凭证编号 = ''", "票据 WHERE 内换凭证编号 = ' '"})
        EXPECT_GT(count(QString::fromUtf8(where)), 0) << where;

    EnsureSchema(db(), {});
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    const CrossCheckResult carried = CrossCheckCompany(db(), GeneratedCompanyScope());
    EXPECT_TRUE(carried.differences.isEmpty()) << carried.differences.join(u'\n').toStdString();
    const QStringList apart = CompareCompanyFigures(own, carried);
    EXPECT_TRUE(apart.isEmpty()) << apart.join(u'\n').toStdString();
}
}  // namespace
