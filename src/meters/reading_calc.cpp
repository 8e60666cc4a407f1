/*
 * Turns the cell texts of meter reading rows into consumptions, amounts and surcharges. Cells are
 * parsed to Decimal or Money, carried through Plus and Times as a 128-bit integer with a decimal
 * scale, and rounded, where rounding is wanted, as the last step. The Recompute functions write
 * results back as texts and read them again for the next step, so consumptions must be current
 * before an amount is computed. Values that do not fit raise MoneyRangeError, which callers must
 * expect.
 */
#include "meters/reading_calc.h"
#include "common/values.h"

namespace {
using Exact = ExactNumber;

// A zero or negative n gives 1, so callers subtract the smaller scale from the larger one.
__int128 TenTo(int n) {
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

Exact ToExact(Decimal d) { return {d.digits, d.scale}; }

// Raises a scale without changing the value: {25, 1} at scale 3 is {2500, 3}. The target must not
// be below e.scale.
Exact AtScale(Exact e, int scale) { return {e.v * TenTo(scale - e.scale), scale}; }

// Checked: a typed reading, multiplier or price too large for the sum or product throws
// MoneyRangeError, never wraps.
Exact Plus(Exact a, Exact b) { return ExactSum(a, b); }

Exact Times(Exact a, Exact b) { return ExactProduct(a, b); }

QString ExactText(Exact e) {
    const bool neg = e.v < 0;
    __int128 a = neg ? -e.v : e.v;
    int scale = e.scale;
    // Trailing zeros go only while they are decimals: {12500, 3} becomes {125, 1}, but {100, 0}
    // keeps its zeros.
    while (scale > 0 && a % 10 == 0) {
        a /= 10;
        --scale;
    }
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(a % 10)));
        a /= 10;
    } while (a > 0);
    // Pads until a digit stands before the point: {5, 2} goes from "5" to "005" and then to
    // "0.05".
    if (scale > 0) {
        while (digits.size() <= scale) digits.prepend(u'0');
        digits.insert(digits.size() - scale, u'.');
    }
    if (neg && digits != QStringLiteral("0")) digits.prepend(u'-');
    return digits;
}

// Rounds half away from zero to `decimals` (at most 4) and gives the amount.
Money RoundedMoney(Exact e, int decimals) {
    decimals = std::clamp(decimals, 0, 4);
    if (e.scale < decimals) e = AtScale(e, decimals);
    // With 12.345 as {12345, 3} and two decimals, unit is 10, q is (12345 + 5) / 10 = 1235, and
    // raw is 123500, which is 12.35 at Money's four decimals. Working on the magnitude makes
    // -12.345 give -12.35.
    const __int128 unit = TenTo(e.scale - decimals);
    const bool neg = e.v < 0;
    const __int128 a = neg ? -e.v : e.v;
    const __int128 q = (a + unit / 2) / unit;
    const __int128 raw = q * TenTo(4 - decimals);
    if (raw > (__int128)Money::kMaxRaw) throw MoneyRangeError();
    return Money::FromRaw(int64_t(neg ? -raw : raw));
}

Exact MoneyExact(Money m) { return {m.raw(), 4}; }
}  // namespace

Decimal CellNumber(const QString& text) {
    if (!IsNumberText(text)) return {};
    bool ok = false;
    const Decimal d = Decimal::Parse(text, &ok);
    return ok ? d : Decimal::FromDouble(text.trimmed().toDouble(), 6);  // more than six decimals
}

Money CellMoney(const QString& text) {
    const AmountResult r = ParseAmount(text, AmountRules{.emptyIsZero = true});
    // Out of range must not pass for 0, as other unreadable text does.
    if (r.status == AmountResult::OutOfRange) throw MoneyRangeError();
    return r.ok() ? r.value : Money();
}

QString ReadingCaption(const QString& gridFormat, int col) {
    QString caption = gridFormat.section(u'|', col, col).trimmed();
    // The first character is dropped only if it is an alignment mark: column 13 of the household
    // format is ">倍率" and gives "倍率".
    if (!caption.isEmpty() && QStringView(u"<>^").contains(caption[0])) caption.remove(0, 1);
    return caption.trimmed();
}

QString ReadingNotANumberText(int row, const QString& meter, const QString& caption, const QString& typed) {
    // The three texts go in through one arg call, so a "%3" inside a typed text is shown as it is
    // and not replaced.
    return QStringLiteral("第%1行【%2】的%3“%4”不是数字，请改正！").arg(row).arg(meter.trimmed(), caption.trimmed(), typed.trimmed());
}

QString PlainDecimal(Decimal d) { return ExactText(ToExact(d)); }

QString ConsumptionText(const QString& previous, const QString& present) {
    const Decimal now = CellNumber(present);
    if (now.digits == 0) return {};
    const Decimal before = CellNumber(previous);
    // "100.5" then "120" gives "19.5"; a present reading below the previous one gives a negative
    // text.
    return ExactText(Plus(ToExact(now), Exact{-__int128(before.digits), before.scale}));
}

Money HouseholdAmount(const ReadingRow& row, int decimals) {
    using namespace HouseholdCol;
    // The multiplier applies to the normal part alone: multiplier 2, use 10 at 0.5, subsidy 1 and
    // valley use 5 at 0.3 make 10 + 1 + 1.5 = 12.5, which is 13 at no decimals.
    const Exact normal = Times(Times(MoneyExact(CellMoney(row.value(Price))), ToExact(CellNumber(row.value(Multiplier)))),
                               ToExact(CellNumber(row.value(NormalUse))));
    const Exact valley = Times(MoneyExact(CellMoney(row.value(ValleyPrice))), ToExact(CellNumber(row.value(ValleyUse))));
    return RoundedMoney(Plus(Plus(normal, MoneyExact(CellMoney(row.value(Subsidy)))), valley), decimals);
}

Money SurchargeOf(Money amount, const QString& rateText, int decimals) {
    return RoundedMoney(Times(MoneyExact(amount), ToExact(CellNumber(rateText))), decimals);
}

void RecomputeHouseholdUse(ReadingRow& row) {
    using namespace HouseholdCol;
    row[NormalUse] = ConsumptionText(row[PrevNormal], row[CurNormal]);
    row[ValleyUse] = ConsumptionText(row[PrevValley], row[CurValley]);
    row[TotalUse] = ExactText(Plus(ToExact(CellNumber(row[NormalUse])), ToExact(CellNumber(row[ValleyUse]))));
}

void RecomputeHouseholdAmount(ReadingRow& row, int decimals) {
    using namespace HouseholdCol;
    // The surcharge is taken from this rounded amount, so it agrees with the amount shown in the
    // row.
    const Money amount = HouseholdAmount(row, decimals);
    // Rounded to the chosen precision, shown as an amount.
    row[Amount] = amount.toString(2);
    if (CellNumber(row[Rate]).digits != 0) row[Surcharge] = SurchargeOf(amount, row[Rate], decimals).toString(2);
}

void RecomputeMeterUse(ReadingRow& row, int enteredCol) {
    using namespace MeterCol;
    if (enteredCol != NormalUse) row[NormalUse] = ConsumptionText(row[PrevNormal], row[CurNormal]);
    if (enteredCol != ValleyUse) row[ValleyUse] = ConsumptionText(row[PrevValley], row[CurValley]);
    row[TotalUse] = ExactText(Times(Plus(ToExact(CellNumber(row[NormalUse])), ToExact(CellNumber(row[ValleyUse]))),
                                    ToExact(CellNumber(row[Multiplier]))));
}

QString ReadingOutOfRangeText(int row, const QString& meter, const QString& caption, const QString& typed) {
    return QStringLiteral("第%1行【%2】的%3“%4”超出范围，请重新输入！").arg(row).arg(meter.trimmed(), caption.trimmed(), typed.trimmed());
}

// Sized once: a list grown a cell at a time keeps room for more cells on every row.
ReadingRow EmptyHouseholdRow() { return ReadingRow(HouseholdCol::Count); }

ReadingRow EmptyMeterRow() { return ReadingRow(MeterCol::Count); }

namespace {
Decimal FromExact(Exact e, int places) {
    places = std::clamp(places, 0, 6);
    if (e.scale < places) e = AtScale(e, places);
    const __int128 unit = TenTo(e.scale - places);
    const bool neg = e.v < 0;
    const __int128 a = neg ? -e.v : e.v;
    const __int128 q = (a + unit / 2) / unit;
    if (q > (__int128)INT64_MAX) throw MoneyRangeError();
    return Decimal{int64_t(neg ? -q : q), places};
}
}  // namespace

Decimal DecimalSum(Decimal a, Decimal b) { return FromExact(Plus(ToExact(a), ToExact(b)), std::max(a.scale, b.scale)); }

Decimal DecimalDifference(Decimal a, Decimal b) {
    return FromExact(Plus(ToExact(a), Exact{-__int128(b.digits), b.scale}), std::max(a.scale, b.scale));
}

Decimal DecimalQuotient(Decimal numerator, Decimal denominator, int places) {
    return ExactQuotient(ExactNumber::Of(numerator), ExactNumber::Of(denominator), places);
}

Decimal DecimalProduct(Decimal a, Decimal b, int places) { return FromExact(Times(ToExact(a), ToExact(b)), places); }

ExactNumber ExactSum(ExactNumber a, ExactNumber b) {
    // The common scale is the larger one: 1.5 + 0.25 is {15, 1} + {25, 2}, so 150 + 25 = {175, 2}.
    // Both the scaling and the addition can overflow, and each is checked.
    const int s = std::max(a.scale, b.scale);
    __int128 x = 0, y = 0, r = 0;
    if (__builtin_mul_overflow(a.v, TenTo(s - a.scale), &x) || __builtin_mul_overflow(b.v, TenTo(s - b.scale), &y)
        || __builtin_add_overflow(x, y, &r))
        throw MoneyRangeError();
    return {r, s};
}

ExactNumber ExactProduct(ExactNumber a, ExactNumber b) {
    __int128 r = 0;
    if (__builtin_mul_overflow(a.v, b.v, &r)) throw MoneyRangeError();
    return {r, a.scale + b.scale};
}

Decimal ExactQuotient(ExactNumber a, ExactNumber b, int places) {
    places = std::clamp(places, 0, 6);
    // a / b x 10^places = a.v x 10^(places + b.scale - a.scale) / b.v
    __int128 num = a.v, den = b.v;
    const int e = places + b.scale - a.scale;
    // A negative e would mean dividing the numerator, which loses digits, so the denominator is
    // multiplied instead.
    if (e >= 0 ? __builtin_mul_overflow(num, TenTo(e), &num) : __builtin_mul_overflow(den, TenTo(-e), &den))
        throw MoneyRangeError();
    const bool neg = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    // 1 / 8 at two places: num is 100, den is 8, and (100 + 4) / 8 = 13 gives 0.13.
    const __int128 q = (num + den / 2) / den;
    if (q > (__int128)INT64_MAX) throw MoneyRangeError();
    return Decimal{int64_t(neg ? -q : q), places};
}

double ExactRatio(ExactNumber a, ExactNumber b) {
    long double r = (long double)a.v / (long double)b.v;
    // At most one of the loops runs, to make up for the scales: 5 / 2.5 is 5 / 25 = 0.2, times 10
    // = 2.
    for (int i = a.scale; i < b.scale; ++i) r *= 10;
    for (int i = b.scale; i < a.scale; ++i) r /= 10;
    return double(r);
}

QString ExactNumberText(ExactNumber e) { return ExactText(e); }
