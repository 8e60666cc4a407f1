/*
 * Spells a money amount in Chinese capital numerals, building the text from the last decimal
 * leftwards. Unreadable text gives an empty result, as zero does.
 */
#include "common/capitals.h"
#include "common/money.h"

using namespace Qt::StringLiterals;

QString AmountInChineseCapitals(const QString& amountText) {
    // Blanks anywhere are ignored; reading stops where the number does ("1,234.00" reads 1).
    QString compact = amountText;
    compact.remove(u' ').remove(u'\t');
    const AmountResult parsed = ParseAmount(compact, {.leading = true});
    if (!parsed.ok() || parsed.value.isZero()) return {};
    const Money m = parsed.value;
    bool negative = m.isNegative();
    int64_t raw = m.abs().raw();
    if (raw / Money::kScale >= 1000000000000000LL) return {};
    static const QString digitCaps[] = {u"零"_s, u"壹"_s, u"贰"_s, u"叁"_s, u"肆"_s,
                                        u"伍"_s, u"陆"_s, u"柒"_s, u"捌"_s, u"玖"_s};
    // Nineteen places, the fourth decimal first, so the index is the digit's place minus one.
    static const QString units[] = {u"毫"_s, u"厘"_s, u"分"_s, u"角"_s, u"圆"_s, u"拾"_s, u"佰"_s,
                                    u"仟"_s, u"万"_s, u"拾"_s, u"佰"_s, u"仟"_s, u"亿"_s, u"拾"_s,
                                    u"佰"_s, u"仟"_s, u"万"_s, u"拾"_s, u"佰"_s};
    QString digits = QString::number(raw).rightJustified(4, u'0');  // four decimals, no point
    QString r, last;
    const int n = int(digits.size());
    for (int p = 1; p <= n; ++p) {
        int d = digits[n - p].unicode() - '0';
        bool group = p == 5 || p == 9 || p == 13 || p == 17;
        if (d != 0 || group) {
            last = units[p - 1];
            r.prepend(last);
        }
        // A zero is written once per run and not right after 圆, 万 or 亿: 10050 gives 壹万零伍拾圆整, and
        // 0.05 gives 零伍分, whose leading 零 is cut below.
        if (d != 0 || !(last == u"零"_s || last.isEmpty() || last == u"圆"_s || last == u"万"_s || last == u"亿"_s)) {
            last = digitCaps[d];
            r.prepend(last);
        }
    }
    // 万 is put in even when its four digits are all zero, so 100000000 first reads 壹亿万圆.
    r.replace(u"亿万"_s, u"亿"_s);
    if (r.startsWith(u"零"_s)) r.remove(0, 1);
    if (r.endsWith(u"圆"_s)) r += u"整"_s;
    return negative ? u"负"_s + r : r;
}
