// The four ways of reconciling a receipt amount with the ticked receivables, against
// cases worked out by hand.
#include "collection/large_owner.h"
#include "collection/large_owner_state.h"
#include <gtest/gtest.h>

namespace {

Money LargeOwnerMoney(const char* text) { return Money::Parse(QString::fromUtf8(text)); }

// A list row: address, month, amount, ticked.
LargeOwnerRow ReconcileRow(qint64 id, const char* address, const char* month, const char* amount, bool ticked = true) {
    LargeOwnerRow r;
    r.ZJ_ID = id;
    r.ZH_ID = 100 + id;
    r.address = QString::fromUtf8(address);
    r.month = QString::fromUtf8(month);
    r.amount = LargeOwnerMoney(amount);
    r.ticked = ticked;
    r.itemCode = QStringLiteral("01");
    return r;
}

QList<LargeOwnerRow> ReconcileRows(int n, const char* amount) {
    QList<LargeOwnerRow> out;
    for (int i = 0; i < n; ++i) out << ReconcileRow(i + 1, "A", "202401", amount);
    return out;
}

QStringList ReconcileCorrections(const Reconciliation& r) {
    QStringList out;
    for (const TakenReceivable& t : r.taken) out << t.correction.toString(2);
    return out;
}

const Decimal kReconcileSixPercent{6, 2};

}  // namespace

TEST(LargeOwnerReconcile, ProportionalPutsTheRemainderAtOneThirdOfTheList) {
    struct Case {
        int n;
        const char* amount;
        const char* receipt;
        QStringList corrections;
    };
    const Case cases[] = {
        // 100 x 200 / 300 = 66.67 each; 200.01 leaves -0.01 for index 0.
        {3, "100", "200", {"-33.34", "-33.33", "-33.33"}},
        // 25 x 99.99 / 100 = 24.9975 rounds to 25.00; the whole -0.01 goes to index (4-1)/3 = 1.
        {4, "25", "99.99", {"0.00", "-0.01", "0.00", "0.00"}},
        // Above the ticked total the corrections are positive.
        {2, "100", "300", {"50.00", "50.00"}},
        // 7 rows: the remainder goes to index 2.  10 x 100 / 70 = 14.29 each, 100.03, -0.03 at index 2.
        {7, "10", "100", {"4.29", "4.29", "4.26", "4.29", "4.29", "4.29", "4.29"}},
    };
    for (const Case& c : cases) {
        const Reconciliation r =
            Reconcile(ReconcileMode::Proportional, ReconcileRows(c.n, c.amount), LargeOwnerMoney(c.receipt), Money(), Decimal{});
        ASSERT_TRUE(r.ok) << c.n;
        EXPECT_EQ(ReconcileCorrections(r), c.corrections) << c.n << " rows of " << c.amount;
        Money corrected;
        for (const TakenReceivable& t : r.taken) {
            corrected += t.amount + t.correction;
            EXPECT_EQ(t.amount, LargeOwnerMoney(c.amount));  // the row keeps its listed amount
            EXPECT_FALSE(t.partial);
        }
        EXPECT_EQ(corrected, LargeOwnerMoney(c.receipt));
    }
}

TEST(LargeOwnerReconcile, SingleRowPutsTheWholeDifferenceOnOneRow) {
    const Reconciliation r = Reconcile(ReconcileMode::SingleRow, ReconcileRows(4, "25"), LargeOwnerMoney("120"), Money(), Decimal{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ReconcileCorrections(r), (QStringList{"0.00", "20.00", "0.00", "0.00"}));
    const Reconciliation one = Reconcile(ReconcileMode::SingleRow, ReconcileRows(1, "80"), LargeOwnerMoney("75.5"), Money(), Decimal{});
    EXPECT_EQ(ReconcileCorrections(one), QStringList{"-4.50"});
}

TEST(LargeOwnerReconcile, AsListedTakesTheTickedRowsWhole) {
    QList<LargeOwnerRow> rows = ReconcileRows(3, "40");
    rows[1].ticked = false;
    const Reconciliation r = Reconcile(ReconcileMode::AsListed, rows, LargeOwnerMoney("80"), Money(), Decimal{});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.taken.size(), 2);
    EXPECT_EQ(r.taken[0].ZJ_ID, 1);
    EXPECT_EQ(r.taken[1].ZJ_ID, 3);
    EXPECT_EQ(ReconcileCorrections(r), (QStringList{"0.00", "0.00"}));
}

TEST(LargeOwnerReconcile, NothingTickedOrNothingToShareIsRefused) {
    QList<LargeOwnerRow> rows = ReconcileRows(2, "40");
    for (LargeOwnerRow& r : rows) r.ticked = false;
    for (ReconcileMode m : {ReconcileMode::AsListed, ReconcileMode::Proportional, ReconcileMode::SingleRow}) {
        const Reconciliation r = Reconcile(m, rows, LargeOwnerMoney("80"), Money(), Decimal{});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, kNothingTickedMessage);
        EXPECT_TRUE(r.taken.isEmpty());
    }
    const Reconciliation zero = Reconcile(ReconcileMode::Proportional, ReconcileRows(2, "0"), LargeOwnerMoney("80"), Money(), Decimal{});
    EXPECT_FALSE(zero.ok);
    EXPECT_EQ(zero.message, kZeroTickedTotalMessage);
    // Rows that net to nothing have no proportion: nothing is corrected.
    QList<TakenReceivable> net{TakenReceivable{.amount = LargeOwnerMoney("40")}, TakenReceivable{.amount = LargeOwnerMoney("-40")}};
    ProportionalCorrection(net, LargeOwnerMoney("80"));
    EXPECT_TRUE(net[0].correction.isZero());
    EXPECT_TRUE(net[1].correction.isZero());
}

// Two households, two months of 50.00 each. The list runs by address, so the months are
// split over the list: A 202401, A 202402, B 202401, B 202402.
class LargeOwnerMonthMatch : public ::testing::Test {
protected:
    QList<LargeOwnerRow> rows = {ReconcileRow(1, "A", "202401", "50"), ReconcileRow(2, "A", "202402", "50"),
                                 ReconcileRow(3, "B", "202401", "50"), ReconcileRow(4, "B", "202402", "50")};
};

TEST_F(LargeOwnerMonthMatch, TheEarlierMonthWholeAndTheCutRowSplit) {
    const Reconciliation r = Reconcile(ReconcileMode::MonthMatch, rows, LargeOwnerMoney("130"), Money(), Decimal{});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.taken.size(), 3);
    // Grouped by month: both rows of 202401 in list order, then the first of 202402.
    EXPECT_EQ(r.taken[0].ZJ_ID, 1);
    EXPECT_EQ(r.taken[1].ZJ_ID, 3);
    EXPECT_EQ(r.taken[2].ZJ_ID, 2);
    EXPECT_FALSE(r.taken[0].partial);
    EXPECT_TRUE(r.taken[2].partial);
    EXPECT_EQ(r.taken[2].amount, LargeOwnerMoney("30"));
    EXPECT_EQ(r.taken[2].correction, LargeOwnerMoney("20"));
    EXPECT_EQ(r.taken[2].listed, LargeOwnerMoney("50"));
}

TEST_F(LargeOwnerMonthMatch, AnAmountThatEndsAMonthCutsNothing) {
    const Reconciliation r = Reconcile(ReconcileMode::MonthMatch, rows, LargeOwnerMoney("100"), Money(), Decimal{});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.taken.size(), 2);
    for (const TakenReceivable& t : r.taken) {
        EXPECT_EQ(t.month, "202401");
        EXPECT_FALSE(t.partial);
        EXPECT_TRUE(t.correction.isZero());
    }
    const Reconciliation all = Reconcile(ReconcileMode::MonthMatch, rows, LargeOwnerMoney("200"), Money(), Decimal{});
    ASSERT_EQ(all.taken.size(), 4);
    for (const TakenReceivable& t : all.taken) EXPECT_FALSE(t.partial);
}

TEST_F(LargeOwnerMonthMatch, TheWalkStopsWhenTheSumReachesTheAmount) {
    // One month of three rows of 50 and a receipt of 100: the third row is not taken at
    // all (no collected row of 0.00 with an open remainder of 50).
    const QList<LargeOwnerRow> one = {ReconcileRow(1, "A", "202401", "50"), ReconcileRow(2, "B", "202401", "50"),
                                      ReconcileRow(3, "C", "202401", "50")};
    const Reconciliation r = Reconcile(ReconcileMode::MonthMatch, one, LargeOwnerMoney("100"), Money(), Decimal{});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.taken.size(), 2);
    EXPECT_FALSE(r.taken[1].partial);
}

TEST_F(LargeOwnerMonthMatch, TicksDoNotCountAndAShortListIsRefused) {
    rows[0].ticked = false;  // unticked early month: still taken
    rows[1].ticked = true;
    rows[3].ticked = true;   // ticked later month: not taken
    const Reconciliation r = Reconcile(ReconcileMode::MonthMatch, rows, LargeOwnerMoney("100"), Money(), Decimal{});
    ASSERT_EQ(r.taken.size(), 2);
    EXPECT_EQ(r.taken[0].ZJ_ID, 1);
    EXPECT_EQ(r.taken[1].ZJ_ID, 3);

    const QList<LargeOwnerRow> short150 = {ReconcileRow(1, "A", "202401", "100"), ReconcileRow(2, "A", "202402", "50")};
    const Reconciliation refused = Reconcile(ReconcileMode::MonthMatch, short150, LargeOwnerMoney("150.01"), Money(), Decimal{});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, kMonthMatchShortMessage);
    EXPECT_TRUE(refused.taken.isEmpty());
}

// Months stored with spaces around them (by an older program) are those months to the
// matching: A's " 202402" is February beside B's "202402 ", after B's January " 202401"; a row
// without a valid month is one month before every other.
TEST_F(LargeOwnerMonthMatch, MonthsStoredWithSpacesAroundAreThoseMonths) {
    const QList<LargeOwnerRow> spaced = {ReconcileRow(1, "A", "202401", "50"), ReconcileRow(2, "A", " 202402", "50"),
                                         ReconcileRow(3, "B", " 202401", "50"), ReconcileRow(4, "B", "202402 ", "50"),
                                         ReconcileRow(5, "C", "202413", "20")};
    const Reconciliation r = Reconcile(ReconcileMode::MonthMatch, spaced, LargeOwnerMoney("140"), Money(), Decimal{});
    ASSERT_TRUE(r.ok);
    QStringList taken;
    for (const TakenReceivable& t : r.taken) taken << QStringLiteral("%1:%2").arg(t.ZJ_ID).arg(t.amount.toString(2));
    EXPECT_EQ(taken, QStringList({"1:50.00", "3:50.00", "5:20.00", "2:20.00"}));
}

TEST(LargeOwnerReconcile, TaxDifferenceGoesIntoTheIncomeOfTheMiddleRow) {
    // 33.33 x 0.06 / 1.06 = 1.8866 -> 1.89 each, 5.67 in all against the receipt's 5.66.
    const Reconciliation r = Reconcile(ReconcileMode::AsListed, ReconcileRows(3, "33.33"), LargeOwnerMoney("99.99"), LargeOwnerMoney("5.66"), kReconcileSixPercent);
    ASSERT_TRUE(r.ok);
    for (const TakenReceivable& t : r.taken) EXPECT_EQ(t.tax, LargeOwnerMoney("1.89"));
    EXPECT_EQ(r.taken[0].income, LargeOwnerMoney("31.44"));
    EXPECT_EQ(r.taken[1].income, LargeOwnerMoney("31.45"));
    EXPECT_EQ(r.taken[2].income, LargeOwnerMoney("31.44"));
}

TEST(LargeOwnerReconcile, TaxOfACorrectedRowIsOnItsCorrectedAmountAndACutRowOnItsPart) {
    // 200 over three rows of 100: 66.66 (-33.34), 66.67, 66.67 at 6 %.
    QList<TakenReceivable> taken;
    for (int i = 0; i < 3; ++i) taken << TakenReceivable{.amount = LargeOwnerMoney("100")};
    ProportionalCorrection(taken, LargeOwnerMoney("200"));
    DistributeTax(taken, TaxShare(LargeOwnerMoney("200"), kReconcileSixPercent, 2), kReconcileSixPercent);
    EXPECT_EQ(taken[0].tax, LargeOwnerMoney("3.77"));  // 66.66 x 0.06 / 1.06 = 3.7732
    EXPECT_EQ(taken[1].tax, LargeOwnerMoney("3.77"));  // 66.67 -> 3.7738
    // the row's own amount carries the whole tax: 100 - 3.77
    EXPECT_EQ(taken[0].income, LargeOwnerMoney("96.23"));
    // 3 x 3.77 = 11.31 against 200 x 0.06 / 1.06 = 11.32: -0.01 on index 1's income
    EXPECT_EQ(taken[1].income, LargeOwnerMoney("96.22"));

    QList<TakenReceivable> cut{TakenReceivable{.amount = LargeOwnerMoney("30"), .correction = LargeOwnerMoney("20"), .partial = true}};
    DistributeTax(cut, LargeOwnerMoney("1.70"), kReconcileSixPercent);
    EXPECT_EQ(cut[0].tax, LargeOwnerMoney("1.70"));  // 30 x 0.06 / 1.06 = 1.698
    EXPECT_EQ(cut[0].income, LargeOwnerMoney("28.30"));
}

TEST(LargeOwnerReconcile, RatesKeepTheirStoredPrecision) {
    // 5.5 %: 1000 x 0.055 / 1.055 = 52.13, not the 56.60 of a rate read back as "0.06".
    const Decimal rate{55, 3};
    const Reconciliation r = Reconcile(ReconcileMode::AsListed, ReconcileRows(1, "1000"), LargeOwnerMoney("1000"), LargeOwnerMoney("52.13"), rate);
    EXPECT_EQ(r.taken[0].tax, LargeOwnerMoney("52.13"));
    EXPECT_EQ(r.taken[0].income, LargeOwnerMoney("947.87"));
}

TEST(LargeOwnerReconcile, IndexesOfRemainderAndTaxDifference) {
    const int remainder[][2] = {{1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {10, 3}};
    for (const auto& c : remainder) EXPECT_EQ(RemainderIndex(c[0]), c[1]) << c[0];
    // (n - 1) / 2 with halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4.
    const int tax[][2] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 4}};
    for (const auto& c : tax) EXPECT_EQ(TaxDifferenceIndex(c[0]), c[1]) << c[0];
}

// The options panel's choice is the reconciliation run; no choice runs none.
TEST(LargeOwnerReconcile, TheOptionsPanelNamesTheMode) {
    struct Case {
        int option;
        bool proportional;
        std::optional<ReconcileMode> mode;
    } cases[] = {
        {0, false, ReconcileMode::AsListed},     {0, true, ReconcileMode::AsListed},
        {1, true, ReconcileMode::Proportional},  {1, false, ReconcileMode::SingleRow},
        {2, true, ReconcileMode::MonthMatch},    {-1, true, std::nullopt},
        {3, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChosenReconcileMode(c.option, c.proportional), c.mode) << c.option << ' ' << c.proportional;
}

// Shares on exactly half a fen: 100.01 over two rows of 50.00 is 50.005 each, rounded half up
// once (50.01) with what rounding leaves (-0.01) on the remainder's row, so the rows add up to
// the receipt; a tax of exactly half a fen (1.43 at 4 %: 0.055) rounds half up too.
TEST(LargeOwnerReconcile, SharesOnExactlyHalfAFenRoundHalfUpAndAddUp) {
    QList<TakenReceivable> taken;
    for (int i = 0; i < 2; ++i) taken << TakenReceivable{.amount = LargeOwnerMoney("50")};
    ProportionalCorrection(taken, LargeOwnerMoney("100.01"));
    Money sum;
    QStringList shares;
    for (const TakenReceivable& t : taken) {
        sum += t.amount + t.correction;
        shares << (t.amount + t.correction).toString(2);
    }
    EXPECT_EQ(sum, LargeOwnerMoney("100.01"));
    const int remainder = RemainderIndex(2);
    EXPECT_EQ(shares[remainder], "50.00");
    EXPECT_EQ(shares[1 - remainder], "50.01");

    const Decimal fourPercent{4, 2};
    QList<TakenReceivable> half{TakenReceivable{.amount = LargeOwnerMoney("1.43")}};
    DistributeTax(half, LargeOwnerMoney("0.06"), fourPercent);
    EXPECT_EQ(half[0].tax, LargeOwnerMoney("0.06"));
    EXPECT_EQ(half[0].income, LargeOwnerMoney("1.37"));
}
