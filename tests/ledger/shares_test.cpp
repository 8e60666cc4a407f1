// Shares of an amount add up to it: each share its exact part cut down to the unit, the units
// left to the largest remainders.
#include "ledger/shares.h"
#include <gtest/gtest.h>

namespace {
QStringList SharesText(const std::vector<Money>& shares) {
    QStringList out;
    for (Money m : shares) out << m.toString(2);
    return out;
}
std::vector<Decimal> Weights(std::initializer_list<const char*> texts) {
    std::vector<Decimal> out;
    for (const char* t : texts) out.push_back(Decimal::Parse(QString::fromUtf8(t)));
    return out;
}
}  // namespace

TEST(LedgerShares, SharesAddUpToWhatIsShared) {
    struct Case {
        const char* name;
        const char* total;
        std::vector<Decimal> weights;
        int decimals;
        QStringList shares;
    } cases[] = {
        // Each line rounded alone would give 3 x 21.67 = 65.01.
        {"pump, equal", "65.00", Weights({"1", "1", "1"}), 2, {"21.67", "21.67", "21.66"}},
        // By area: 27.1304, 20.5739, 17.2956: cut to 64.99, the fen to the largest remainder.
        {"lighting, by area", "65.00", Weights({"60", "45.5", "38.25"}), 2, {"27.13", "20.57", "17.30"}},
        // Seven equal shops: 85.714285 each, 599.97 when rounded alone.
        {"shop lift, seven equal", "600.00", Weights({"10", "10", "10", "10", "10", "10", "10"}), 2,
         {"85.72", "85.72", "85.72", "85.71", "85.71", "85.71", "85.71"}},
        {"at 元, the total rounded once", "65.40", Weights({"1", "1", "1"}), 0, {"22.00", "22.00", "21.00"}},
        {"a total past the run's precision, halves up", "100.005", Weights({"1", "1"}), 2, {"50.01", "50.00"}},
        {"a credit, as its mirror", "-10.00", Weights({"1", "2"}), 2, {"-3.33", "-6.67"}},
        {"a weight of nothing takes nothing", "10.00", Weights({"0", "1", "1"}), 2, {"0.00", "5.00", "5.00"}},
        {"no weight at all", "10.00", Weights({"0", "0"}), 2, {"0.00", "0.00"}},
    };
    for (const Case& c : cases) {
        const std::vector<Money> shares = ledger::ShareOut(Money::Parse(QString::fromUtf8(c.total)), c.weights, c.decimals);
        EXPECT_EQ(SharesText(shares), c.shares) << c.name;
    }
    // A quantity at three decimals: 100 kWh by 100, 150 and 50.
    const std::vector<Decimal> kwh = ledger::ShareOut(Decimal{100, 0}, Weights({"100", "150", "50"}), 3);
    ASSERT_EQ(kwh.size(), 3u);
    EXPECT_EQ(kwh[0].digits, 33333);
    EXPECT_EQ(kwh[1].digits, 50000);
    EXPECT_EQ(kwh[2].digits, 16667);
    EXPECT_EQ(kwh[2].scale, 3);
    // A quantity past the precision is rounded once, halves up: 10.0005 at three places is 10.001.
    const std::vector<Decimal> past = ledger::ShareOut(Decimal{100005, 4}, Weights({"1"}), 3);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].digits, 10001);
}

TEST(LedgerShares, SharesThatDoNotAddUpAreRefusedInWords) {
    EXPECT_NO_THROW(ledger::RequireSharesAddUp(Money::Yuan(65), {Money::FromCents(2167), Money::FromCents(2167), Money::FromCents(2166)}, 2, "x"));
    try {
        ledger::RequireSharesAddUp(Money::Yuan(65), {Money::FromCents(2167), Money::FromCents(2167), Money::FromCents(2167)}, 2,
                                   QStringLiteral("分摊记录【SB01】"));
        FAIL() << "65.01 passed for 65.00";
    } catch (const ledger::LedgerError& e) {
        EXPECT_EQ(e.reason(), ledger::Refusal::Invariant);
        EXPECT_EQ(e.text(), "分摊记录【SB01】的分摊金额合计 65.01 与分摊总金额 65.00 不符，未保存。");
    }
}
