/*
 * Converts between stored values and the text in boxes, grid cells and combo boxes;
 * NumberBoxProblem gives the message for text that BoxNumber would silently read as 0.
 */
#include "meters/meter_values.h"
#include "common/values.h"
#include <QComboBox>

QString MeterNumberText(const QVariant& v) {
    if (v.isNull()) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return v.toString().trimmed();
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as "0.3".
    QString t = QString::number(d, 'g', 15);
    if (!t.contains(u'e')) return t;
    // Plain digits, as a box reads a number back ("0.00005", not "5e-05").
    t = QString::number(d, 'f', 6);
    while (t.endsWith(u'0')) t.chop(1);
    // Zeros are chopped only as far as the point, so 1e15 keeps its own zeros and then loses the
    // bare point.
    if (t.endsWith(u'.')) t.chop(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is chopped to "-0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

double BoxNumber(const QString& text) {
    return IsNumberText(text) ? text.trimmed().toDouble() : 0.0;
}

Money BoxAmount(const QString& text) {
    const AmountResult r = ParseAmount(text, {.emptyIsZero = true});
    if (r.status == AmountResult::OutOfRange) throw MoneyRangeError();
    return r.value;
}

QString NumberBoxProblem(const QString& box, const QString& text, bool amount) {
    if (text.trimmed().isEmpty()) return {};
    if (!IsNumberText(text)) return box + QStringLiteral("“%1”不是数字，请改正！").arg(text.trimmed());
    if (amount && ParseAmount(text).status == AmountResult::OutOfRange) return kAmountOutOfRangeText;
    return {};
}

QString TrimmedEnd(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

QString MeterNumberOfCell(const QString& text) { return text.section(u' ', 0, 0); }

int ComboIndexOfCode(const QComboBox* combo, const QString& code) {
    // Without this, an empty code would match the first entry that has no item data.
    if (code.isEmpty()) return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == code) return i;
    return -1;
}
