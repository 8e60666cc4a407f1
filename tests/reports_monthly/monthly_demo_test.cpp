#include "common/schema.h"
#include "reports/monthly/monthly_run.h"
#include "support/db_fixture.h"
#include <gtest/gtest.h>

// The demo estate's 2025 collections (at the desk, with no receipt record, their 收入 0) read
// the same in both editions of the comprehensive monthly report: the VAT edition's net plus
// its tax is what the no-tax edition collected, and the tax is the item's rate of it, never
// the whole amount.
class MonthlyEditionsDemo : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
    }
    MonthlyReport Run(MonthlyEditionKind edition, const QString& month) {
        MonthlyInputs in;
        in.edition = edition;
        in.month = month;
        in.grouping = MonthlyGrouping::Office;
        in.offices = {"01", "02"};
        in.items = {"01"};
        in.itemNames = {"物业管理费"};
        in.natures = {"01", "02", "03"};
        MonthlyRun run = RunMonthlyReport(db(), in);
        EXPECT_FALSE(run.problem) << (run.problem ? run.problem->text.toStdString() : std::string());
        return run.report ? *run.report : MonthlyReport{};
    }
    static Money Collected(const MonthlyRow& r) {
        Money sum;
        for (MonthlyCol c : {MonthlyCol::收当月, MonthlyCol::收当年, MonthlyCol::收旧欠, MonthlyCol::预收}) sum += r.value(c);
        return sum;
    }
};

TEST_F(MonthlyEditionsDemo, BothEditionsAgreeOnWhatWasCollectedInEveryMonthOf2025) {
    Money year;
    for (int m = 1; m <= 12; ++m) {
        const QString month = QStringLiteral("2025%1").arg(m, 2, 10, QChar(u'0'));
        SCOPED_TRACE(month.toStdString());
        const MonthlyReport plain = Run(MonthlyEditionKind::B, month);
        const MonthlyReport vat = Run(MonthlyEditionKind::C, month);
        ASSERT_EQ(plain.rows.size(), vat.rows.size());
        for (size_t i = 0; i <= plain.rows.size(); ++i) {
            const MonthlyRow& p = i < plain.rows.size() ? plain.rows[i] : plain.total;
            const MonthlyRow& v = i < vat.rows.size() ? vat.rows[i] : vat.total;
            SCOPED_TRACE(p.group.label.toStdString());
            const Money tax = v.value(MonthlyCol::当月税额);
            EXPECT_EQ((Collected(v) + tax).toString(2), Collected(p).toString(2));
            // 6 % of the collected amount with its tax: about 5.66 % of it, never all of it.
            if (Collected(p) > Money()) {
                EXPECT_GT(Collected(v), Money());
                EXPECT_LT(tax, Collected(p).times(Decimal{7, 2}, 2));
            }
            // The rates and arrears compare like with like: the same in both editions.
            for (int c = 0; c < kMonthlyCols; ++c)
                if (IsMonthlyRateCol(MonthlyCol(c)) || IsMonthlyArrearsCol(MonthlyCol(c)) || MonthlyCol(c) == MonthlyCol::当月欠收)
                    EXPECT_EQ(v.cells[c].text(), p.cells[c].text()) << c;
        }
        year += Collected(plain.total);
    }
    EXPECT_GT(year, Money());
}
