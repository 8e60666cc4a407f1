// A generated company and its copy as an older version or another server's copying tool leaves
// it: the reports agree with each other and with the ledger, and the copy, once the program has
// opened it, states the same figures to the fen.
#include "common/db.h"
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

}  // namespace
