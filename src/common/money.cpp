/*
 * Turns text, floating and database values into integer counts of ten-thousandths and does rounded
 * arithmetic on them. Products and quotients are formed as one 128-bit fraction whose denominator
 * includes the rounding unit; DivRound or DivRoundMode rounds it to whole units and ScaleBack
 * returns it to ten-thousandths, so each result is rounded once. Parsing reports bad input through
 * a status or ok flag, while arithmetic that leaves the range throws MoneyRangeError. The split
 * functions round every share but the last, which is found by subtraction.
 */
#include "common/money.h"
#include <algorithm>
#include <cmath>

namespace {
// An n of zero or less gives 1; int64_t holds the result up to n = 18.
int64_t Pow10(int n) { int64_t p = 1; while (n-- > 0) p *= 10; return p; }

// Rounds num/den to an integer, halves away from zero; MoneyRangeError beyond ±kMaxRaw.
int64_t DivRound(__int128 num, __int128 den) {
    // The sign moves to the numerator, so the rounding below works on magnitudes: 5/2 gives (5 +
    // 1) / 2 = 3 and -5/2 gives -3.
    if (den < 0) { num = -num; den = -den; }
    bool neg = num < 0;
    __int128 a = neg ? -num : num;
    __int128 q = (a + den / 2) / den;
    if (q > (__int128)Money::kMaxRaw) throw MoneyRangeError();
    return int64_t(neg ? -q : q);
}

// units x unit back in ten-thousandths; MoneyRangeError beyond ±kMaxRaw.
int64_t ScaleBack(int64_t units, __int128 unit) {
    // A count of units can fit 64 bits while its value in ten-thousandths does not, hence this
    // second range check after the division's own.
    const __int128 r = (__int128)units * unit;
    if (r > (__int128)Money::kMaxRaw || r < -(__int128)Money::kMaxRaw) throw MoneyRangeError();
    return int64_t(r);
}
}

namespace {
// A leading number: optional sign, digits with at most one point. `end` is where it stops.
AmountResult ParseAmountText(QStringView t, bool leading) {
    // With `leading` the scan stops at the first foreign character and keeps what it has
    // ("12.5abc" gives 12.5); without it any leftover makes the text NotANumber.
    AmountResult r;
    qsizetype i = 0;
    while (leading && i < t.size() && t[i].isSpace()) ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) { neg = t[i] == u'-'; ++i; }
    __int128 intPart = 0, frac = 0;
    int fracDigits = 0, digits = 0;
    bool roundUp = false, seenDot = false, tooBig = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && !seenDot) { seenDot = true; continue; }
        if (c < u'0' || c > u'9') break;
        const int d = c - u'0';
        ++digits;
        if (!seenDot) {
            // Once past the limit the integer part stops growing, so a very long run of digits
            // cannot overflow 128 bits. The scan still goes on, to find out whether the text is a
            // number at all.
            if (!tooBig) intPart = intPart * 10 + d;
            if (intPart > (__int128)(Money::kMaxRaw / Money::kScale)) tooBig = true;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d; ++fracDigits;
        } else if (fracDigits == 4) {
            // The fifth decimal alone decides the rounding and later ones are ignored: "1.00005"
            // gives raw 10001, "1.000049" gives 10000.
            roundUp = d >= 5; ++fracDigits;
        }
    }
    if (!leading && i < t.size()) { r.status = AmountResult::NotANumber; return r; }
    if (digits == 0) {
        // A lone sign or point lands here: Empty when `leading`, otherwise NotANumber.
        r.status = (t.trimmed().isEmpty() || leading) ? AmountResult::Empty : AmountResult::NotANumber;
        return r;
    }
    // Pads the decimals to four places: "12.5" has frac 5, which becomes 5000, and the raw value
    // is 125000. A round-up may carry into the yuan, as "0.99995" gives 9999 + 1 = 10000.
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    const __int128 v = intPart * Money::kScale + frac + (roundUp ? 1 : 0);
    if (tooBig || v > (__int128)Money::kMaxRaw) { r.status = AmountResult::OutOfRange; return r; }
    r.value = Money::FromRaw(int64_t(neg ? -v : v));
    r.status = AmountResult::Ok;
    return r;
}
}

AmountResult ParseAmount(QStringView text, AmountRules rules) {
    AmountResult r = ParseAmountText(rules.leading ? text : text.trimmed(), rules.leading);
    // The value is still the default zero here, so changing the status is enough.
    if (r.status == AmountResult::Empty && rules.emptyIsZero) r.status = AmountResult::Ok;
    return r;
}

QString AmountResult::message() const {
    switch (status) {
    case Ok: return {};
    case Empty: return QStringLiteral("请输入金额");
    case NotANumber: return QStringLiteral("金额只能由数字、负号和一个小数点组成");
    case OutOfRange: return kAmountOutOfRangeText;
    }
    return {};
}

bool AmountOutOfRange(QStringView text) {
    return ParseAmount(text, {.leading = true}).status == AmountResult::OutOfRange;
}

Money Money::Parse(QStringView text, bool* ok) {
    const AmountResult r = ParseAmount(text);
    if (ok) *ok = r.ok();
    return r.value;
}

Money Money::FromDouble(double v) {
    const long double scaled = std::roundl((long double)v * kScale);
    // Written as a negated "less than" so that NaN, which fails every comparison, is refused as
    // well. The limit lies just below 2^63, which keeps the cast in range.
    if (!(std::fabs(scaled) < 9.2233720368547758e18L)) throw MoneyRangeError();
    return FromRaw(static_cast<int64_t>(scaled));
}

Money Money::FromVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Money();
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: return FromDouble(v.toDouble());
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        // Integers count as whole yuan, not as raw units: 3 becomes raw 30000.
        return Yuan(v.toLongLong());
    default:
        if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
        bool ok = false;
        // Text that fails here for being out of range still reads as a double below, and
        // FromDouble then throws. Text that is no number in either form becomes zero.
        Money m = Parse(v.toString(), &ok);
        if (ok) return m;
        // Text in exponent form from a floating sum ("1e-05").
        double d = v.toString().toDouble(&ok);
        return ok ? FromDouble(d) : Money();
    }
}

namespace {
// |raw| rounded to `decimals` (at most 4) in `mode`, in ten-thousandths; 128 bits, as
// rounding the largest amounts up leaves 64.
__int128 RoundedMagnitude(int64_t raw, int decimals, Money::Round mode) {
    const __int128 a = raw < 0 ? -(__int128)raw : (__int128)raw;
    if (decimals >= 4) return a;
    const __int128 unit = Pow10(4 - std::max(decimals, 0));
    // For two decimals the unit is 100: raw 12350 becomes 12400 with HalfUp and 12300 with Down.
    const __int128 q = mode == Money::Round::HalfUp ? (a + unit / 2) / unit : a / unit;
    return q * unit;
}
}

QString Money::toString(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    // Rounding comes before the split into yuan and decimals so that a carry reaches the yuan: raw
    // 19999 shows as "2.00".
    const __int128 a = RoundedMagnitude(v_, decimals, Round::HalfUp);
    const int64_t whole = int64_t(a / kScale);
    int64_t frac = int64_t(a % kScale);
    QString s = QString::number(whole);
    if (decimals > 0) {
        frac /= Pow10(4 - decimals);
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    // The sign depends on the rounded magnitude, so raw -40 at two decimals shows as "0.00"
    // without a minus.
    return v_ < 0 && a != 0 ? u'-' + s : s;
}

Money Money::RoundTo(int decimals, Round mode) const {
    if (decimals >= 4) return *this;
    const __int128 r = RoundedMagnitude(v_, decimals, mode);
    // Rounding up can push an amount near the maximum past it, so the check precedes the narrowing
    // to 64 bits.
    if (r > (__int128)kMaxRaw) throw MoneyRangeError();
    return FromRaw(v_ < 0 ? -int64_t(r) : int64_t(r));
}

namespace {
// Rounds num/den to an integer in `mode`; MoneyRangeError when it leaves int64.
int64_t DivRoundMode(__int128 num, __int128 den, Money::Round mode) {
    if (den < 0) { num = -num; den = -den; }
    const bool neg = num < 0;
    const __int128 a = neg ? -num : num;
    const __int128 q = mode == Money::Round::HalfUp ? (a + den / 2) / den : a / den;
    if (q > (__int128)Money::kMaxRaw) throw MoneyRangeError();
    return int64_t(neg ? -q : q);
}

}

Decimal Decimal::FromDouble(double v, int places) {
    places = std::clamp(places, 0, 6);
    const long double scaled = std::roundl((long double)v * (long double)Pow10(places));
    if (!(std::fabs(scaled) < 9.2e18L)) throw MoneyRangeError();
    Decimal d{int64_t(scaled), places};
    // Drops trailing zeros: 12.26 read at six places is 12260000 with scale 6 and ends as 1226
    // with scale 2.
    while (d.scale > 0 && d.digits % 10 == 0) { d.digits /= 10; --d.scale; }
    return d;
}

Decimal Decimal::Parse(QStringView text, bool* ok) {
    QStringView t = text.trimmed();
    bool neg = false, seenDot = false, good = !t.isEmpty();
    qsizetype i = 0;
    if (good && (t[0] == u'-' || t[0] == u'+')) { neg = t[0] == u'-'; ++i; }
    __int128 v = 0;
    int scale = 0, digits = 0;
    for (; good && i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !seenDot) { seenDot = true; continue; }
        if (c.unicode() < '0' || c.unicode() > '9') { good = false; break; }
        v = v * 10 + (c.unicode() - '0');
        ++digits;
        if (seenDot) ++scale;
        // Checked after each digit, so v cannot outgrow 128 bits. Trailing zeros count towards the
        // scale too, so "1.0000000" is refused.
        if (scale > 6 || v > (__int128)INT64_MAX) good = false;
    }
    if (digits == 0) good = false;
    if (ok) *ok = good;
    if (!good) return {};
    return Decimal{int64_t(neg ? -v : v), scale};
}

double Decimal::toDouble() const { return double(digits) / double(Pow10(scale)); }

Money Money::times(Decimal quantity, int decimals, Round mode) const {
    decimals = std::clamp(decimals, 0, 4);
    // 2.50 x 1.5 at two decimals: 25000 x 15 = 375000, divided by 10 x 100 gives 375 units, which
    // ScaleBack turns into raw 37500, or 3.75.
    const __int128 num = (__int128)v_ * quantity.digits;
    const __int128 unit = Pow10(4 - decimals);
    const __int128 den = (__int128)Pow10(quantity.scale) * unit;
    return FromRaw(ScaleBack(DivRoundMode(num, den, mode), unit));
}

Money TaxShare(Money amount, Decimal rate, int decimals, Money::Round mode) {
    decimals = std::clamp(decimals, 0, 4);
    const __int128 unit = Pow10(4 - decimals);
    const __int128 num = (__int128)amount.raw() * rate.digits;
    // With the rate as digits / 10^scale, r / (1 + r) becomes digits / (10^scale + digits), which
    // needs no inexact division. For 113.00 at 0.13: 1130000 x 13 / (113 x 100) = 1300 units, or
    // 13.00.
    const __int128 den = ((__int128)Pow10(rate.scale) + rate.digits) * unit;
    // A rate of exactly -1 makes the denominator zero and gives a zero share.
    if (den == 0) return Money();
    return Money::FromRaw(ScaleBack(DivRoundMode(num, den, mode), unit));
}

Money Money::dividedBy(Decimal divisor, int decimals, Round mode) const {
    if (divisor.digits == 0) return Money();
    decimals = std::clamp(decimals, 0, 4);
    const __int128 unit = Pow10(4 - decimals);
    // The divisor's scale moves to the numerator: 10.00 / 0.3 at two decimals is 100000 x 10 / (3
    // x 100), rounded to 3333 units, or 33.33. A negative divisor is handled in DivRoundMode.
    const __int128 num = (__int128)v_ * Pow10(divisor.scale);
    return FromRaw(ScaleBack(DivRoundMode(num, (__int128)divisor.digits * unit, mode), unit));
}

Money Money::mulDiv(int64_t num, int64_t den) const {
    if (den == 0) return Money();
    return FromRaw(DivRound((__int128)v_ * num, den));
}

std::vector<Money> SplitEqual(Money total, int parts, int decimals) {
    std::vector<Money> out;
    if (parts <= 0) return out;
    int64_t unit = Pow10(4 - std::min(decimals, 4));
    Money share = Money::FromRaw(ScaleBack(DivRound(total.raw(), (__int128)parts * unit), unit));
    Money used;
    for (int i = 0; i < parts - 1; ++i) { out.push_back(share); used += share; }
    // The last share absorbs the rounding in either direction: 10.00 in three gives 3.33, 3.33,
    // 3.34, and 20.00 gives 6.67, 6.67, 6.66.
    out.push_back(total - used);
    return out;
}

std::vector<Money> SplitProportional(Money total, const std::vector<Money>& weights, int decimals) {
    std::vector<Money> out;
    if (weights.empty()) return out;
    // Added up as raw 128-bit values, since a Money sum would throw if the weights together
    // exceeded its range.
    __int128 sum = 0;
    for (Money w : weights) sum += w.raw();
    int64_t unit = Pow10(4 - std::min(decimals, 4));
    Money used;
    for (size_t i = 0; i + 1 < weights.size(); ++i) {
        // Weights that cancel out, such as 1.00 and -1.00, also have a zero sum and leave
        // everything to the last share. Otherwise 1.00 by weights 1.00 and 2.00 gives 33 units,
        // 0.33, and the last share is 0.67.
        Money s = sum == 0 ? Money()
                           : Money::FromRaw(ScaleBack(DivRound((__int128)total.raw() * weights[i].raw(), sum * unit), unit));
        out.push_back(s);
        used += s;
    }
    out.push_back(total - used);
    return out;
}

QString PlainNumber(Money amount) {
    // Four decimals guarantee a point in the text, so the trimming of zeros stops there and
    // "100.0000" ends as "100", not "1".
    QString s = amount.toString(4);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}
