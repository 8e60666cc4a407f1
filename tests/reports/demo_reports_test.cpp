#include "common/schema.h"
#include "common/session.h"
#include "reports/collection/charge_summary.h"
#include "reports/collection/collection_status.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/collection/routine_items.h"
#include "support/db_fixture.h"

// The demo estate gives every report rows: its cashiers collected 2025 at the desk of each
// office, and 东城物业部 issued receipts in November 2026.
class DemoReports : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
    }
    template <class Run>
    Run over(const QString& office, const QDate& from, const QDate& to, const QString& dept) {
        Run run;
        run.offices = {{office, QString()}};
        run.dates = {from, to};
        run.deptCode = dept;
        return run;
    }
};

TEST_F(DemoReports, EveryReportShowsRowsForTheDemoDays) {
    const QDate novFrom(2026, 11, 1), novTo(2026, 11, 30), yearFrom(2025, 1, 1), yearTo(2025, 12, 31);
    for (const auto& [office, dept] : {std::pair{"01", "D01"}, {"02", "D02"}}) {
        SCOPED_TRACE(office);
        EXPECT_FALSE(ListDailyCollections(db(), over<DailyCollectionRun>(office, yearFrom, yearTo, dept)).empty());
        EXPECT_FALSE(SummarizeCollections(db(), over<CollectionSummaryRun>(office, yearFrom, yearTo, dept)).empty());
        ChargeSummaryRun charges = over<ChargeSummaryRun>(office, yearFrom, yearTo, dept);
        charges.comparisonYear = "2025";
        EXPECT_GT(ChargeSummaryTotal(SummarizeCharges(db(), charges)).documents, 0);
        RoutineItemsRun routine = over<RoutineItemsRun>(office, yearFrom, yearTo, dept);
        CollectionStatusRun status;
        status.year = "2025";
        status.period = 2;
        status.itemCode = "01";
        const qint64 building = db().scalar("SELECT MIN(L_ID) FROM 楼表 WHERE 管理处 = ?", {office}).toLongLong();
        routine.buildings = {building};
        status.buildings = {building};
        EXPECT_FALSE(SpreadCollections(db(), routine).empty());
        EXPECT_GT(CollectionStatus(db(), status).households, 0);
    }
    // The receipts of November 2026: lines of receipts, not payments without receipt.
    const DailyCollectionRows november = ListDailyCollections(db(), over<DailyCollectionRun>("01", novFrom, novTo, "D01"));
    EXPECT_TRUE(std::any_of(november.begin(), november.end(), [](const DailyCollectionRow& r) { return !r.book.isEmpty(); }));
}

// The desk's 2025 payments recorded no receipt: their net income is recorded at the item's rate
// (6 %: 6/106 of the amount, about 5.66 %), as the collection summary reads it, never the whole amount.
TEST_F(DemoReports, TheSummaryTaxesTheDesksPaymentsAtTheItemsRate) {
    CollectionSummaryRun run = over<CollectionSummaryRun>("01", QDate(2025, 1, 1), QDate(2025, 12, 31), "D01");
    run.items = ReportFilter::Of({"01"});
    const CollectionSummaryTotals t = SumCollectionRows(SummarizeCollections(db(), run));
    ASSERT_GT(t.amount, Money());
    EXPECT_GT(t.tax, t.amount.times(Decimal{565, 4}, 2));
    EXPECT_LT(t.tax, t.amount.times(Decimal{567, 4}, 2));
    EXPECT_EQ(t.income.toString(2), (t.amount - t.tax).toString(2));
}
