#include "common/schema.h"
#include "reports/collection_assessment.h"
#include "reports/property_summary.h"
#include "reports/signoff_reductions.h"
#include "reports/vacant_rooms.h"
#include "support/db_fixture.h"
#include <QSqlQuery>

// The demo estate gives the ledgers and the assessment rows to show.
class DemoLedgers : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
    }
    QList<qint64> buildings(const QString& office) {
        QList<qint64> out;
        QSqlQuery q = db().exec("SELECT L_ID FROM 楼表 WHERE 管理处 = ? ORDER BY L_ID", {office});
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }
};

TEST_F(DemoLedgers, EveryStatisticShowsRowsOfTheDemoEstate) {
    qint64 rooms = 0, occupied = 0;
    for (const NatureGroup& g : SummarizeNatures(db(), buildings("01"), QDate(2025, 12, 31))) {
        rooms += g.rooms;
        occupied += g.occupiedRooms;
    }
    EXPECT_GT(occupied, 0);
    EXPECT_GT(rooms, occupied);
    EXPECT_FALSE(ListVacantRooms(db(), buildings("01")).empty());

    SignoffReductionRun signoff;
    signoff.offices = {"01", "02"};
    signoff.natures = LoadReductionNatures(db());
    signoff.dates = {QDate(2025, 5, 1), QDate(2025, 5, 31)};
    EXPECT_EQ(SignoffReductionTable(ListSignoffReductions(db(), signoff)).rows.size(), 3u + 1u + 2u + 1u + 1u);

    QList<ReportCode> items;
    for (const ReportItem& i : LoadEveryChargeItem(db())) items << ReportCode{i.code, i.name};
    const AssessmentRun run{"D01", "202512", items};
    EXPECT_FALSE(ActualSums(db(), run).empty());
    EXPECT_FALSE(AdvanceSums(db(), run).empty());
}
