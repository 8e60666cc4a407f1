#include "arrears_fixture.h"
#include "reports/arrears/arrears_lists.h"
#include "reports/arrears/item_statistics.h"
#include "support/builders.h"

namespace {
// Each report of the estate at the cut-off 2018-06-15 (month 201806), its rows as the clerk
// sees them, by name.
struct ArrearsReports {
    std::vector<std::pair<std::string, std::vector<QStringList>>> tables;
    void add(const std::string& name, const ReportTable& t) {
        std::vector<QStringList> rows;
        for (size_t r = 0; r < t.rows.size(); ++r) rows.push_back(t.rows[r]);
        tables.emplace_back(name, std::move(rows));
    }
    bool operator==(const ArrearsReports& o) const { return tables == o.tables; }
};
void PrintTo(const ArrearsReports& r, std::ostream* os) {
    for (const auto& [name, rows] : r.tables) {
        *os << "\n" << name << ":";
        for (const QStringList& row : rows) *os << "\n  " << row.join(" | ").toStdString();
    }
}

class ChargeMonthReportsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildArrearsEstate(db());
    }
    ArrearsReports reports() {
        ArrearsReports out;
        ArrearsRun owed;
        owed.office = {"01", "东城管理处"};
        owed.buildings = {estate.building};
        owed.items = {"01", "02"};
        owed.itemList = {{"01", "物业费"}, {"02", "水费"}};
        owed.months.month = "201806";
        owed.cutoff = QDate(2018, 6, 15);
        out.add("arrears list", ListArrears(db(), owed).table);
        out.add("months of 张三's 物业费", ArrearsMonths(db(), owed, estate.zhang, "01"));
        OverpaymentRun paid;
        paid.office = owed.office;
        paid.buildings = owed.buildings;
        paid.items = owed.items;
        paid.itemList = owed.itemList;
        paid.month = "201806";
        paid.cutoff = owed.cutoff;
        out.add("overpayment list", ListOverpayment(db(), paid));
        const ItemStatistic kinds[] = {ItemStatistic::ArrearsDetail, ItemStatistic::OverpaymentDetail,
                                       ItemStatistic::ArrearsSummary, ItemStatistic::OverpaymentSummary};
        for (size_t k = 0; k < 4; ++k) {
            ItemStatisticsRun r;
            r.kind = kinds[k];
            r.cutoff = owed.cutoff;
            r.offices = {{"01", "东城管理处"}, {"02", "北城管理处"}};
            r.items = {{"01", "物业费"}, {"02", "水费"}};
            out.add("item statistic " + std::to_string(k), RunItemStatistic(db(), r).table);
        }
        return out;
    }
    ArrearsEstate estate;
};
}  // namespace

// A receivable without a valid charge month (empty, seven or eight digits, no such month) is
// neither owed nor overpaid: beside the estate's sound rows, open ones and ones collected before
// the cut-off change no list, drill-down or statistic, whatever the bad month compares as
// against the cut-off's.
TEST_F(ChargeMonthReportsTest, ARowWithoutAValidChargeMonthAddsToNoReport) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    const ArrearsReports sound = reports();
    ASSERT_EQ(sound.tables[0].second.back()[7], "630.00");
    for (const char* month : {"", "2018051", "2018071", "20180501", "20180701", "201813", "2018AB"}) {
        for (const char* paidOn : {"", "2018-06-05"}) {
            for (const qint64 household : {estate.zhang, estate.zhao}) {
                ReceivableSpec s;
                s.household = household;
                s.month = QString::fromUtf8(month);
                s.amount = Money::Yuan(7);
                s.nature = "01";
                s.paidOn = *paidOn ? QString::fromUtf8(paidOn) : QString();
                MakeReceivable(db(), s);
            }
        }
    }
    ASSERT_EQ(count("WYZJ WHERE ZJ_CNY = ''"), 4);
    EXPECT_EQ(reports(), sound);
}

// A valid month with blanks around it counts as that month in every list, drill-down and
// statistic: in its year's column, in its place among the months, shown without the blanks.
TEST_F(ChargeMonthReportsTest, AMonthWithBlanksAroundCountsAsThatMonth) {
    const auto withMonth = [&](const char* month) {
        db().exec("DELETE FROM WYZJ WHERE ZJ_JE = 7");
        for (const char* paidOn : {"", "2018-06-05"}) {
            ReceivableSpec s;
            s.household = estate.zhang;
            s.month = QString::fromUtf8(month);
            s.amount = Money::Yuan(7);
            s.nature = "01";
            s.paidOn = *paidOn ? QString::fromUtf8(paidOn) : QString();
            MakeReceivable(db(), s);
        }
        // Owed from 2016 and paid ahead for 2019.
        ReceivableSpec old;
        old.household = estate.zhang;
        old.month = QString::fromUtf8(month).replace(QStringLiteral("2018"), QStringLiteral("2016"));
        old.amount = Money::Yuan(7);
        old.nature = "01";
        MakeReceivable(db(), old);
        ReceivableSpec ahead = old;
        ahead.month = QString::fromUtf8(month).replace(QStringLiteral("2018"), QStringLiteral("2019"));
        ahead.paidOn = QStringLiteral("2018-06-05");
        MakeReceivable(db(), ahead);
        return reports();
    };
    const ArrearsReports sound = reports();
    const ArrearsReports plain = withMonth("201805");
    ASSERT_NE(plain, sound);
    EXPECT_EQ(withMonth(" 201805 "), plain);
    EXPECT_EQ(withMonth(" 201805"), plain);
    // The cut-off's own month with a blank after it is still up to the cut-off.
    const ArrearsReports cutoffMonth = withMonth("201806");
    EXPECT_EQ(withMonth("201806 "), cutoffMonth);
}
