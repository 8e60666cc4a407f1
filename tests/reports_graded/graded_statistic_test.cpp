#include "reports/monthly/graded_monthly.h"
#include "../reports_monthly/monthly_test_rows.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {
GradedEntry Share(double percent, int row, MonthlyMonth from = 200001, MonthlyMonth until = 0) {
    return {QString::number(row), std::llround(percent * 1e6), from, until, row};
}

// One household's entries over `rows` item rows, fed receivables of report month `month`.
struct GradedBench {
    std::vector<GradedEntry> entries;
    MonthlyMonth month = 202403;
    GradedSums total;
    std::vector<GradedSums> sums;
    std::vector<GradedRow> items;
    GradedRow totalRow;

    GradedBench(std::vector<GradedEntry> e, int rows) : entries(std::move(e)), sums(size_t(rows)) {}
    GradedBench& add(const LedgerRow& r) {
        AddGradedReceivable(r, ReportMonth::Of(month), &entries.front(), &entries.back(), total, sums);
        return *this;
    }
    GradedBench& finish(bool balance = true) {
        items.assign(sums.size(), GradedRow{});
        for (size_t i = 0; i < sums.size(); ++i) FinishGradedRow(sums[i], items[i]);
        FinishGradedRow(total, totalRow);
        if (balance) BalanceGradedRows(items, totalRow);
        return *this;
    }
    QString item(int row, MonthlyCol c) const { return items[size_t(row)][c].text(); }
    QString sum(MonthlyCol c) const { return totalRow[c].text(); }
};

LedgerRow Owed(MonthlyMonth cny, int yuan) { return TestRow(cny, {.je = yuan}); }
}  // namespace

using C = MonthlyCol;

TEST(GradedStatistic, SharesSplitEachAmountAndTheTotalTakesItWhole) {
    GradedBench b({Share(60, 0), Share(40, 1)}, 2);
    b.add(Owed(202403, 100)).finish();
    EXPECT_EQ(b.item(0, C::当月应收), "60.00");
    EXPECT_EQ(b.item(1, C::当月应收), "40.00");
    EXPECT_EQ(b.sum(C::当月应收), "100.00");
    EXPECT_EQ(b.item(0, C::当月欠收), "60.00");
}

// 执行年月 is the first month in force, 取消年月 the first month out of force, 0 no end.
TEST(GradedStatistic, AnItemTakesTheMonthsItIsInForce) {
    struct Case {
        MonthlyMonth charge;
        const char* bounded;  // from 202402 until 202404
        const char* open;     // from 202402, no end
    } cases[] = {{202401, "", ""}, {202402, "100.00", "100.00"}, {202403, "100.00", "100.00"}, {202404, "", "100.00"},
                 {202406, "", "100.00"}};
    for (const Case& c : cases) {
        GradedBench b({Share(100, 0, 202402, 202404), Share(100, 1, 202402, 0)}, 2);
        b.month = 202412;
        b.add(Owed(c.charge, 100)).finish(false);
        EXPECT_EQ(b.item(0, C::当年累计应收), QString::fromUtf8(c.bounded)) << c.charge;
        EXPECT_EQ(b.item(1, C::当年累计应收), QString::fromUtf8(c.open)) << c.charge;
    }
}

// The last item row takes what the items lack of the total: the rounding of thirds, a share
// missing (shares of 90 %), months no item is in force; then its rates follow its amounts.
TEST(GradedStatistic, LastItemRowTakesTheRemainderAndItsRatesFollow) {
    GradedBench thirds({Share(33.333333, 0), Share(33.333333, 1), Share(33.333333, 2)}, 3);
    thirds.add(Owed(202403, 100)).finish();
    EXPECT_EQ(thirds.item(0, C::当月应收), "33.33");
    EXPECT_EQ(thirds.item(2, C::当月应收), "33.34");

    GradedBench ninety({Share(45, 0), Share(45, 1)}, 2);
    ninety.add(Owed(202403, 100)).finish();
    EXPECT_EQ(ninety.item(1, C::当月应收), "55.00");

    // A from January, B only from March: February's 100 is A's half, March's collected 100 half each.
    GradedBench b({Share(50, 0, 202401), Share(50, 1, 202403)}, 2);
    b.add(Owed(202402, 100)).add(TestRow(202403, {.sk = 202403, .je = 100}));
    b.finish(false);
    EXPECT_EQ(b.item(1, C::当年累计应收), "50.00");
    EXPECT_EQ(b.item(1, C::回收率当年), "100.00%");
    b.finish();
    EXPECT_EQ(b.item(0, C::当年累计应收), "100.00");
    EXPECT_EQ(b.item(1, C::当年累计应收), "100.00");
    EXPECT_EQ(b.item(1, C::当年累计数), "50.00");
    EXPECT_EQ(b.item(1, C::回收率当年), "50.00%");
    EXPECT_EQ(b.item(1, C::欠收当年), "50.00");
    EXPECT_EQ(b.sum(C::欠收当年), "100.00");
    EXPECT_EQ(b.sum(C::回收率当年), "50.00%");
}

// A row no receivable reaches: empty amounts, "—" rates, zero arrears; as the last row it
// takes the whole remainder (so one graded item equals the total).
TEST(GradedStatistic, RowNoReceivableReaches) {
    GradedBench b({Share(100, 0, 202401, 202402), Share(100, 1, 202401, 202402)}, 2);
    b.add(TestRow(202403, {.sk = 202403, .je = 100})).finish(false);
    EXPECT_EQ(b.item(0, C::当月应收), "");
    EXPECT_EQ(b.item(0, C::回收率当月), "—");
    EXPECT_EQ(b.item(0, C::欠收合计), "0.00");
    b.finish();
    EXPECT_EQ(b.item(0, C::当月应收), "");
    EXPECT_EQ(b.item(1, C::当月应收), "100.00");
    EXPECT_EQ(b.item(1, C::收当月), "100.00");
    EXPECT_EQ(b.item(1, C::回收率当月), "100.00%");
}

// Rates and arrears are worked out from the exact sums; the arrears total adds the rounded
// arrears (0.004 + 0.004 gives 0.00).
TEST(GradedStatistic, RatesFromExactSumsArrearsFromRoundedOnes) {
    GradedBench b({Share(40, 0)}, 1);
    LedgerRow fen = Owed(202403, 0), oldFen = Owed(202301, 0);
    fen.je = oldFen.je = Money::FromCents(1);
    b.add(fen).add(oldFen).finish(false);
    EXPECT_EQ(b.item(0, C::欠收当年), "0.00");
    EXPECT_EQ(b.item(0, C::欠收合计), "0.00");

    GradedBench r({Share(100, 0)}, 1);
    r.add(TestRow(202403, {.sk = 202403, .je = 2})).add(Owed(202403, 1)).finish();
    EXPECT_EQ(r.sum(C::回收率当月), "66.67%");
    EXPECT_EQ(r.sum(C::回收率旧欠), "—");
}

TEST(GradedRunChecks, EstateItemMonthThenNatures) {
    const ReportCode office{"01", "东城"}, item{"01", "物业管理费"};
    struct Case {
        GradedRun run;
        const char* message;
    } cases[] = {
        {{{}, {}, "202403", {}}, "请确定小区（项目）"},
        {{office, {}, "202403", {}}, "请确定收费项目"},
        {{office, item, "", {}}, "统计年月非法"},
        {{office, item, "202413", {}}, "统计年月非法"},
        {{office, item, "2024a3", {}}, "统计年月非法"},
        {{office, item, "202412", {}}, "请确定房屋性质!"},  // asked before anything runs
        {{office, item, "202412", {"01"}}, ""},
    };
    for (const Case& c : cases) {
        const std::optional<GradedMessage> m = CheckGradedRun(c.run);
        EXPECT_EQ(m ? m->text : QString(), QString::fromUtf8(c.message)) << c.run.month.toStdString();
    }
}

// The header: groups over names over "[n]", from the comprehensive monthly report's edition B.
TEST(GradedGrid, HeaderRows) {
    QStringList groups, names;
    for (int c = 0; c < kGradedCols; ++c) {
        groups << GradedHeader(0, c);
        names << GradedHeader(1, c);
    }
    EXPECT_EQ(groups.join(u'|'), "序号|分等项目|本期|本期|本期|本期|本期|本期实收数|本期实收数|本期实收数|本期实收数|本期实收数|"
                                 "预收转入|预收余额|累计实收数|累计实收数|累计实收数|本期回收率|本期回收率|本期回收率|累计回收率|"
                                 "本期欠收数|本期欠收数|本期欠收数|账面累计实收|累计溢收|收欠费|当月欠收|");
    EXPECT_EQ(names.join(u'|'), "序号|分等项目|当月应收|当月调整|当年累计应收|旧欠应收|合计应收|收当月|收当年|收旧欠|预收|实收合计|"
                                "预收转入|预收余额|当年累计数|旧欠累计数|历年退款累计|当月|当年|旧欠|累计回收率|当年|旧欠|欠收合计|"
                                "账面累计实收|累计溢收|收欠费|当月欠收|");
    EXPECT_EQ(GradedHeader(2, 27), "[27]");
    EXPECT_EQ(GradedHeader(2, kGradedKeyCol), "");
}
