/*
 * Runs the arrears, collection analysis, item and yearly statistics over the demo data for 2025
 * and checks that none comes out empty. The statistics are called directly, without their screens,
 * for offices 01 and 02 and items 01 and 06. Amounts are not compared, so the demo data may change
 * as long as each statistic still finds rows.
 */
#include "common/schema.h"
#include "reports/arrears/arrears_lists.h"
#include "reports/arrears/collection_analysis.h"
#include "reports/arrears/item_statistics.h"
#include "reports/arrears/yearly_receipts.h"
#include "support/db_fixture.h"

// The demo estate's 2025 receivables show in the arrears and collection statistics: the
// second half of the year is largely owed at the year's end, and its first half was collected.
class DemoStatistics : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
    }
    // Returns the ids of the office's buildings, or an empty list if it has none.
    QList<qint64> buildings(const QString& office) {
        QList<qint64> out;
        QSqlQuery q = db().exec("SELECT L_ID FROM 楼表 WHERE 管理处 = ?", {office});
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }
};

TEST_F(DemoStatistics, TheYearsArrearsAndCollectionsShowForEveryOffice) {
    const QDate yearEnd(2025, 12, 31);
    for (const char* office : {"01", "02"}) {
        // Names the office in a failure message, since both pass through the same checks.
        SCOPED_TRACE(office);
        ArrearsRun arrears;
        arrears.office = {office, QString()};
        arrears.buildings = buildings(office);
        arrears.items = {"01", "06"};
        arrears.months.month = "202512";
        arrears.cutoff = yearEnd;
        EXPECT_GT(ListArrears(db(), arrears).dataRows, 0);
        CollectionAnalysisRun analysis;
        // Same buildings and items as the arrears run, so both statistics cover the same ground.
        analysis.buildings = arrears.buildings;
        analysis.items = arrears.items;
        analysis.receiptsOnly = false;
        analysis.dates = {QDate(2025, 1, 1), yearEnd};
        EXPECT_GT(AnalyseCollections(db(), analysis).payers, 0);
    }
    for (ItemStatistic kind : {ItemStatistic::ArrearsDetail, ItemStatistic::ArrearsSummary}) {
        ItemStatisticsRun run;
        run.kind = kind;
        run.cutoff = yearEnd;
        run.offices = {{"01", QString()}, {"02", QString()}};
        run.items = {{"01", QString()}, {"06", QString()}};
        EXPECT_GT(RunItemStatistic(db(), run).dataRows, 0);
    }
    const std::optional<YearlyReceipts> yearly =
        SummarizeYearlyReceipts(db(), {{{"01", QString()}, {"02", QString()}}, {"01", "06"}, {QDate(2025, 1, 1), yearEnd}});
    // The result is optional and must hold a value before it is read.
    ASSERT_TRUE(yearly);
    EXPECT_EQ(yearly->officeRows, 2);
}
