/*
 * Checks fixed-point money arithmetic by comparing results as exact text, so an error of one
 * ten-thousandth shows. An amount is held as a 64-bit count of ten-thousandths, which is why the
 * range ends at 922337203685477.5807. Typed text goes through the parsers, then through sums, tax
 * shares, splits and divisions. Two rules recur: a result past the range is refused and not
 * wrapped, and a result is rounded once, from its exact value. The cases need no database and
 * share no state, so they can run in any order.
 */
#include "common/money.h"
#include "common/values.h"
#include "support/qt_print.h"
#include <functional>
#include <gtest/gtest.h>

// Parsing keeps four decimals and rounds halves away from zero; formatting rounds again from what
// is held. So "1.00005" is held as 1.0001 and shows as 1.00, while "-0.005" is held exactly and
// shows as -0.01.
TEST(Money, ParsesAndFormatsExactly) {
    struct Case { const char* in; const char* two; const char* four; };
    const Case cases[] = {
        {"0", "0.00", "0.0000"},       {"12.5", "12.50", "12.5000"},     {"-0.005", "-0.01", "-0.0050"},
        {"0.125", "0.13", "0.1250"},   {" 100.00 ", "100.00", "100.0000"}, {"1.00005", "1.00", "1.0001"},
        {"123456789012.3456", "123456789012.35", "123456789012.3456"},
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected answer, here and in the loop over bad
        // texts, so a Parse that leaves it untouched fails.
        bool ok = false;
        Money m = Money::Parse(QString::fromUtf8(c.in), &ok);
        EXPECT_TRUE(ok) << c.in;
        EXPECT_EQ(m.toString(), QString::fromUtf8(c.two)) << c.in;
        EXPECT_EQ(m.toString(4), QString::fromUtf8(c.four)) << c.in;
    }
    for (const char* bad : {"", "abc", "1,000", "1.2.3", "-"}) {
        bool ok = true;
        Money::Parse(QString::fromUtf8(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

// The range is symmetric: the lowest amount is the negated top. A refused text yields the value
// 0.0000, which looks like a real zero, so the status has to be read before the value.
TEST(Money, AmountsOutOfRangeAreRefusedNotWrapped) {
    struct Case { const char* text; AmountResult::Status status; const char* value; };
    const Case cases[] = {
        {"922337203685477.5807", AmountResult::Ok, "922337203685477.5807"},
        {"-922337203685477.5807", AmountResult::Ok, "-922337203685477.5807"},
        {"922337203685477.5808", AmountResult::OutOfRange, "0.0000"},
        {"922337203685477.9999", AmountResult::OutOfRange, "0.0000"},
        {"922337203685477.58075", AmountResult::OutOfRange, "0.0000"},  // rounds past the top
        {"1000000000000000", AmountResult::OutOfRange, "0.0000"},
        {"99999999999999999999999999", AmountResult::OutOfRange, "0.0000"},
        {"", AmountResult::Empty, "0.0000"},
        {"12a", AmountResult::NotANumber, "0.0000"},
    };
    for (const Case& c : cases) {
        const AmountResult r = ParseAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.value.toString(4), QString::fromUtf8(c.value)) << c.text;
        bool ok = true;
        // Parse folds the refusals into ok = false, the empty text included, and does not throw on
        // a text out of range; LeadingAmount below does throw.
        Money::Parse(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.status == AmountResult::Ok) << c.text;
    }
    EXPECT_EQ(ParseAmount(u"1000000000000000").message(), kAmountOutOfRangeText);
    // The leading-number reading of the entry boxes refuses it too instead of storing 0.
    EXPECT_THROW(LeadingAmount("1000000000000000"), MoneyRangeError);
    EXPECT_THROW(LeadingAmount(" 922337203685477.9999元"), MoneyRangeError);
    // The leading reading takes the number at the front and drops what follows; with no number
    // there it gives 0 and not an error.
    EXPECT_EQ(LeadingAmount("12.5元").toString(), "12.50");
    EXPECT_EQ(LeadingAmount("元").toString(), "0.00");
    EXPECT_THROW(Money::FromDouble(1e20), MoneyRangeError);
    EXPECT_EQ(ParseAmount(u" 7.5 x", {.leading = true}).value.toString(), "7.50");
    EXPECT_EQ(ParseAmount(u"", {.emptyIsZero = true}).status, AmountResult::Ok);
}

TEST(Money, SumsAndProductsOutOfRangeAreRefusedNotWrapped) {
    const Money top = Money::FromRaw(Money::kMaxRaw), bottom = -top, cent = Money::Parse(u"0.01");
    // Two of these fit (800000000000000), three do not: 1200000000000000 is past the top of about
    // 922337203685477.
    const Money large = Money::Parse(u"400000000000000");
    // Each refused with the amount-out-of-range message, shown by the screens' error boxes.
    const std::function<Money()> refused[] = {
        [&] { return large + large + large; },  // three receivables of a receipt
        [&] { return top + cent; },
        [&] { return bottom - cent; },
        [&] { Money m = top; m += cent; return m; },
        [&] { Money m = bottom; m -= cent; return m; },
        [&] { return large * 3; },
        [&] { return top * -2; },
        [&] { return -Money::FromRaw(INT64_MIN); },
        [&] { return Money::FromRaw(INT64_MIN).abs(); },
        [&] { return Money::Yuan(1000000000000000); },
        [&] { return Money::FromCents(INT64_MAX / 10); },
        [&] { return large.mulDiv(3, 1); },
        [&] { return top.RoundTo(0); },
        [&] { return SplitEqual(top, 1, 0).back(); },
    };
    // Some cases fail only inside the operation. INT64_MIN has no positive counterpart in 64 bits,
    // so negating it or taking its absolute value cannot be held. Rounding the top to whole yuan
    // would give 922337203685478, above the top itself.
    for (size_t i = 0; i < std::size(refused); ++i) {
        try {
            const Money m = refused[i]();
            ADD_FAILURE() << "case " << i << " gave " << m.toString(4).toStdString();
        } catch (const DbError& e) {
            // The error is caught as DbError, the type whose text is compared, and must also be a
            // MoneyRangeError, so a handler for either type receives it.
            EXPECT_EQ(e.text(), kAmountOutOfRangeText) << "case " << i;
            EXPECT_NE(dynamic_cast<const MoneyRangeError*>(&e), nullptr) << "case " << i;
        }
    }
    // The edges themselves still hold.
    EXPECT_EQ((top - cent + cent).toString(4), "922337203685477.5807");
    // The order matters: the step inward comes first, since bottom - cent would already be
    // refused.
    EXPECT_EQ((bottom + cent - cent).toString(4), "-922337203685477.5807");
    EXPECT_EQ((-bottom).abs(), top);
    EXPECT_EQ((large * 2).toString(), "800000000000000.00");
    EXPECT_EQ(top.toString(0), "922337203685478");  // shown rounded, though it cannot be held so
    // An amount that rounds to zero loses its minus sign: "0.00", not "-0.00".
    EXPECT_EQ(Money::Parse(u"-0.004").toString(2), "0.00");
}

TEST(Money, ReadsDatabaseValuesWithoutDrift) {
    // The double sum is really 0.30000000000000004; rounding to four decimals on reading removes
    // the drift. A null value reads as zero.
    EXPECT_EQ(Money::FromVariant(QVariant(0.1 + 0.2)).toString(4), "0.3000");
    EXPECT_EQ(Money::FromVariant(QVariant(QStringLiteral("19.9900"))).raw(), 199900);
    EXPECT_EQ(Money::FromVariant(QVariant(QStringLiteral("0.30000000000000004"))).toString(4), "0.3000");
    EXPECT_TRUE(Money::FromVariant(QVariant()).isZero());
}

// The amount includes its tax, so the share is amount × rate / (1 + rate): 106 × 0.06 / 1.06 =
// 6.00. A negative amount gives the mirrored share.
TEST(Money, TaxShareOfAnAmount) {
    const Decimal r6 = Decimal::Parse(u"0.06"), r5 = Decimal::Parse(u"0.05");
    EXPECT_EQ(TaxShare(Money::Yuan(106), r6, 2).toString(), "6.00");
    EXPECT_EQ(TaxShare(Money::Parse(u"100"), r5, 4).toString(4), "4.7619");
    EXPECT_EQ(TaxShare(Money::Parse(u"-100"), r5, 4).toString(4), "-4.7619");
    // Inexact quotients at 3/9/13%, rounded once to fen: no detour through four decimals.
    struct Case { const char* amount; const char* rate; const char* fen; const char* cut; };
    const Case cases[] = {
        {"1.20", "0.03", "0.03", "0.03"},      // 0.034951…
        {"10.99", "0.09", "0.91", "0.90"},     // 0.907431…
        {"3.79", "0.13", "0.44", "0.43"},      // 0.436017…
        {"-1.20", "0.03", "-0.03", "-0.03"},
    };
    for (const Case& c : cases) {
        const Money a = Money::Parse(QString::fromUtf8(c.amount));
        const Decimal r = Decimal::Parse(QString::fromUtf8(c.rate));
        EXPECT_EQ(TaxShare(a, r, 2).toString(), QString::fromUtf8(c.fen)) << c.amount << " at " << c.rate;
        // Down cuts toward zero: -0.034951 becomes -0.03, where rounding toward the lower number
        // would give -0.04.
        EXPECT_EQ(TaxShare(a, r, 2, Money::Round::Down).toString(), QString::fromUtf8(c.cut)) << c.amount;
    }
}

// The earlier shares are rounded and the last takes what is left: 100 - 2 × 33.33 = 33.34. The
// last can also be the smaller one: -0.05 / 2 = -0.025 rounds to -0.03, leaving -0.02. Zero shares
// give an empty list, so its last element must not be taken.
TEST(Money, EqualSplitPutsRemainderOnLastShare) {
    std::vector<Money> s = SplitEqual(Money::Parse(u"100"), 3);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].toString(), "33.33");
    EXPECT_EQ(s[1].toString(), "33.33");
    EXPECT_EQ(s[2].toString(), "33.34");
    std::vector<Money> n = SplitEqual(Money::Parse(u"-0.05"), 2);
    EXPECT_EQ(n[0].toString(), "-0.03");
    EXPECT_EQ(n[1].toString(), "-0.02");
    EXPECT_TRUE(SplitEqual(Money::Yuan(1), 0).empty());
}

TEST(Money, ProportionalSplitAddsUpToTotal) {
    std::vector<Money> w = {Money::Parse(u"100"), Money::Parse(u"200"), Money::Parse(u"300")};
    std::vector<Money> s = SplitProportional(Money::Parse(u"-10"), w);
    Money sum;
    for (Money m : s) sum += m;
    EXPECT_EQ(sum.toString(), "-10.00");
    EXPECT_EQ(s[0].toString(), "-1.67");
    EXPECT_EQ(s[1].toString(), "-3.33");
    EXPECT_EQ(s[2].toString(), "-5.00");
    // Weights that add up to zero give no proportion to divide by; the whole total then goes to
    // the last share, and the sum still holds.
    std::vector<Money> zero = SplitProportional(Money::Yuan(5), {Money(), Money()});
    EXPECT_EQ(zero[0].toString(), "0.00");
    EXPECT_EQ(zero[1].toString(), "5.00");
}

TEST(Money, RoundingIsNamed) {
    Money m = Money::Parse(u"2.345");
    EXPECT_EQ(m.RoundTo(2).toString(), "2.35");
    EXPECT_EQ(m.RoundTo(2, Money::Round::Down).toString(), "2.34");
    EXPECT_EQ(Money::Parse(u"10.5").times(Decimal::Parse(u"1.5"), 4).toString(4), "15.7500");
    // 12.345 is 1234.5 fen, and the half rounds up to 1235.
    EXPECT_EQ(Money::Parse(u"12.345").cents(), 1235);
}

// Rounding first to four decimals would turn 15.13497 into 15.1350 and then 15.14, one fen too
// much.
TEST(MoneyExact, ProductsAndTaxRoundOnce) {
    // 12.26 m2 x 1.2345 = 15.13497: one rounding to fen gives 15.13.
    EXPECT_EQ(Money::Parse(u"1.2345").times(Decimal::FromDouble(12.26), 2).toString(), "15.13");
    // Tax of 1.20 at 3% = 0.03495 -> 0.03.
    EXPECT_EQ(TaxShare(Money::Parse(u"1.20"), Decimal::Parse(u"0.03"), 2).toString(), "0.03");
    EXPECT_EQ(TaxShare(Money::Parse(u"113"), Decimal::Parse(u"0.13"), 2).toString(), "13.00");
    EXPECT_EQ(Money::Parse(u"10").times(Decimal::Parse(u"0.333333"), 2, Money::Round::Down).toString(), "3.33");
    EXPECT_THROW(Money::Parse(u"900000000000000").times(Decimal::Parse(u"100"), 2), MoneyRangeError);
    // 350.495 / 100 m2 = 3.50495: rounded once to fen 3.50, not 3.5050 and then 3.51.
    EXPECT_EQ(Money::Parse(u"350.495").dividedBy(Decimal::FromDouble(100), 2).toString(), "3.50");
    // -3.505 is an exact half and rounds away from zero, to -3.51.
    EXPECT_EQ(Money::Parse(u"-350.5").dividedBy(Decimal::Parse(u"100"), 2).toString(), "-3.51");
    EXPECT_EQ(Money::Parse(u"10").dividedBy(Decimal::Parse(u"0.3"), 2, Money::Round::Down).toString(), "33.33");
    // Dividing by zero gives zero and does not throw, so a caller that must tell the two apart has
    // to check the divisor first.
    EXPECT_TRUE(Money::Parse(u"10").dividedBy(Decimal{}, 2).isZero());
    EXPECT_THROW(Money::Parse(u"900000000000000").dividedBy(Decimal::Parse(u"0.01"), 2), MoneyRangeError);
}

// Every parser of a typed number reads the same texts as numbers: the whole text, ASCII
// digits only (full-width digits are refused), blanks around it allowed.
TEST(NumberText, OneRuleInEveryParser) {
    // A decimal point alone makes a text not whole, even with no digits after it ("1."). The
    // ideographic space and the no-break space count as blanks around a number.
    struct Case { const char16_t* text; bool number; bool whole; };
    const Case cases[] = {
        {u"12345", true, true},        {u" -12.5 ", true, false},  {u"+3", true, true},
        {u"1.", true, false},          {u".5", true, false},       {u"12\u3000", true, true},
        {u"\u00a07", true, true},      {u"1,5", false, false},     {u"1,000", false, false},
        {u"1e3", false, false},        {u"1.5.2", false, false},   {u"12a", false, false},
        {u"", false, false},           {u"-", false, false},       {u".", false, false},
        {u"１２３４５", false, false}, {u"０.６", false, false},   {u"1２", false, false},
        {u"１.5", false, false},       {u"－5", false, false},     {u"1．5", false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(IsNumberText(text), c.number);
        EXPECT_EQ(IsWholeNumberText(text), c.whole);
        // The amount and decimal parsers must agree with the plain check, or a text passed by one
        // would be refused by another.
        EXPECT_EQ(ParseAmount(text).ok(), c.number);
        bool ok = false;
        Decimal::Parse(text, &ok);
        EXPECT_EQ(ok, c.number);
    }
}
