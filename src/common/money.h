#pragma once
#include "common/db.h"
#include <QString>
#include <QVariant>
#include <cstdint>
#include <stdexcept>
#include <vector>

// An exact decimal quantity that meets money: an area, a quantity, a reading, a rate
// or a coefficient, as digits x 10^-scale (scale at most 6).
struct Decimal {
    int64_t digits = 0;
    int scale = 0;
    // The stored floating value taken at `places` decimals (12.26 stays 12.26, not 12.2599…).
    static Decimal FromDouble(double v, int places = 6);
    // Exact decimal text ("0.13", "-12.5"); more than 6 decimals or no number makes ok false.
    static Decimal Parse(QStringView text, bool* ok = nullptr);
    double toDouble() const;
};

// The message for an amount outside what Money holds.
inline const QString kAmountOutOfRangeText =
    QStringLiteral("金额超出范围：金额不能超过 ±922337203685477.5807");

// An amount outside what Money holds (about ±922 337 203 685 477): a sum, a product
// or a typed amount. A DbError, so the screens' error boxes show its text (and
// what()) in words.
class MoneyRangeError : public DbError {
public:
    MoneyRangeError() : DbError(-2147217833, kAmountOutOfRangeText) {}
};

// An exact amount of money: ten-thousandths of a yuan in a 64-bit integer.
// Amounts show with two decimals, unit prices with four.
class Money {
public:
    enum class Round { HalfUp, Down };  // HalfUp rounds halves away from zero
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money FromRaw(int64_t tenThousandths) { Money m; m.v_ = tenThousandths; return m; }
    static constexpr Money Yuan(int64_t y) { return Checked(y, kScale); }
    static Money FromCents(int64_t cents) { return Checked(cents, 100); }
    // Exact decimal text ("-12.5", "0.0001"); digits past the fourth decimal round half up.
    // Blanks around the number are allowed; anything else, and an amount out of range,
    // makes ok false (ParseAmount tells which).
    static Money Parse(QStringView text, bool* ok = nullptr);
    static constexpr int64_t kMaxRaw = INT64_MAX;  // 922337203685477.5807
    static Money FromDouble(double v);
    // Database values: null is zero; strings parse exactly, numbers round to four decimals.
    static Money FromVariant(const QVariant& v);

    int64_t raw() const { return v_; }
    bool isZero() const { return v_ == 0; }
    bool isNegative() const { return v_ < 0; }
    double toDouble() const { return double(v_) / kScale; }
    int64_t cents() const { return RoundTo(2).v_ / 100; }  // bank files carry fen

    // "0.00" by default; no thousands separators.
    QString toString(int decimals = 2) const;
    QString priceText() const { return toString(4); }

    Money RoundTo(int decimals, Round mode = Round::HalfUp) const;
    Money abs() const { return v_ < 0 ? -*this : *this; }

    // amount x quantity, computed exactly and rounded once to `decimals` in `mode`.
    // Throws MoneyRangeError when the result does not fit.
    Money times(Decimal quantity, int decimals, Round mode = Round::HalfUp) const;
    // amount x num / den, exact in 128 bits, rounded to four decimals.
    // Throws MoneyRangeError when the result does not fit.
    Money mulDiv(int64_t num, int64_t den) const;
    // amount ÷ divisor, computed exactly and rounded once to `decimals` in `mode`; a zero
    // divisor gives zero. Throws MoneyRangeError when the result does not fit.
    Money dividedBy(Decimal divisor, int decimals, Round mode = Round::HalfUp) const;

    // Sums, differences and products are checked: a result beyond ±kMaxRaw throws
    // MoneyRangeError and is never wrapped.
    Money operator-() const { return Checked(v_, -1); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    friend constexpr Money operator+(Money a, Money b) {
        int64_t r = 0;
        if (__builtin_add_overflow(a.v_, b.v_, &r)) throw MoneyRangeError();
        return InRange(r);
    }
    friend constexpr Money operator-(Money a, Money b) {
        int64_t r = 0;
        if (__builtin_sub_overflow(a.v_, b.v_, &r)) throw MoneyRangeError();
        return InRange(r);
    }
    friend constexpr Money operator*(Money a, int64_t n) { return Checked(a.v_, n); }
    friend auto operator<=>(Money a, Money b) = default;
    friend bool operator==(Money a, Money b) = default;

private:
    // INT64_MIN is out of range too, so that negation and abs() always fit.
    static constexpr Money InRange(int64_t raw) {
        if (raw < -kMaxRaw) throw MoneyRangeError();
        return FromRaw(raw);
    }
    static constexpr Money Checked(int64_t a, int64_t b) {
        int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r)) throw MoneyRangeError();
        return InRange(r);
    }
    int64_t v_ = 0;
};

// The one amount parser. An amount is a sign, digits and one decimal point; digits
// past the fourth decimal round half up, and an amount Money cannot hold is refused,
// never wrapped.
struct AmountRules {
    bool leading = false;     // read the number the text begins with (blanks before it
                              // skipped) and ignore the rest, like the entry boxes' totals
    bool emptyIsZero = false; // an empty text (or one without a leading number) is zero
};
struct AmountResult {
    enum Status { Ok, Empty, NotANumber, OutOfRange };
    Money value;
    Status status = Empty;
    bool ok() const { return status == Ok; }
    // The message for the user ("" when ok).
    QString message() const;
};
AmountResult ParseAmount(QStringView text, AmountRules rules = {});
// Whether a number text typed so far ("92233720368547758", "-1e") is beyond what Money
// holds; texts that are not numbers yet are not.
bool AmountOutOfRange(QStringView text);

// The amount without trailing zeros of its decimals ("12.5", "3", "0.0001").
QString PlainNumber(Money amount);

// The tax included in an amount at rate r: amount x r / (1 + r), computed exactly and
// rounded once to `decimals` in `mode`. Throws MoneyRangeError when it does not fit.
Money TaxShare(Money amount, Decimal rate, int decimals, Money::Round mode = Money::Round::HalfUp);

// Equal shares rounded to `decimals`; the last share takes the remainder.
std::vector<Money> SplitEqual(Money total, int parts, int decimals = 2);

// Shares in proportion to `weights`, each rounded to `decimals`; the last
// share takes the remainder so the shares add up to `total` exactly.
// All weights zero: everything goes to the last share.
std::vector<Money> SplitProportional(Money total, const std::vector<Money>& weights, int decimals = 2);

Q_DECLARE_METATYPE(Money)
