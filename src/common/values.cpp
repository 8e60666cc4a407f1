/*
 * Turns typed and stored text into numbers, amounts and dates, and prepares text for queries. The
 * leading-number functions cut a number off the front by regular expression and convert only that
 * part, while the whole-text tests walk the characters one by one. Date texts are read by
 * ParseDate, which stored values reach through ReadStoredDate; StoredDateAsCompared searches byte
 * by byte only when that yields no date.
 */
#include "common/values.h"
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

QString LeadingNumberText(const QString& text, NumberRules rules) {
    static const QRegularExpression plain(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    static const QRegularExpression withExponent(
        QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)"));
    QRegularExpressionMatch m = (rules.exponent ? withExponent : plain).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

double LeadingNumber(const QString& text, NumberRules rules) {
    QString t = LeadingNumberText(text, rules);
    // The pattern accepts a number that ends in its point, so "12." is converted as "12".
    if (t.endsWith(u'.')) t.chop(1);
    const double v = t.isEmpty() ? 0.0 : t.toDouble();
    return std::isfinite(v) ? v : 0.0;  // "1e309" is no number a box can hold
}

Money LeadingAmount(const QString& text) {
    // Only the leading number reaches ParseAmount: "12abc" is parsed as 12, and a text without a
    // number arrives empty and counts as zero.
    const AmountResult r = ParseAmount(LeadingNumberText(text), {.leading = true, .emptyIsZero = true});
    if (r.status == AmountResult::OutOfRange) throw MoneyRangeError();
    return r.value;
}

namespace {
// The one shape of a typed number, as ParseAmount and Decimal::Parse read it: blanks
// around it (QChar::isSpace, U+3000 among them), a sign, ASCII digits with at most one
// point. Full-width digits, points and signs are no digits here, in every box.
bool IsNumberShape(QStringView text, bool point) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    bool seenDot = false;
    int digits = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (point && c == u'.' && !seenDot) { seenDot = true; continue; }
        if (c < u'0' || c > u'9') return false;
        ++digits;
    }
    // A sign or a point alone has no digit and is refused, while "5." and ".5" pass.
    return digits > 0;
}
}  // namespace

bool IsNumberText(const QString& text) { return IsNumberShape(text, true); }

bool IsWholeNumberText(const QString& text) { return IsNumberShape(text, false); }

QVariant TextOrNull(const QString& text) {
    if (text.isEmpty()) return NullText();
    return text;
}

QString LikePattern(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'%';
    for (QChar c : text) {
        // The escape mark itself is escaped too, or a typed "!" would swallow the next character's
        // meaning: "5%!" becomes "%5!%!!%".
        if (c == u'!' || c == u'%' || c == u'_') out += u'!';
        out += c;
    }
    out += u'%';
    return out;
}

QString TextOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QDate ReadStoredDate(const QVariant& stored) {
    if (stored.isNull()) return {};
    if (stored.metaType().id() == QMetaType::QDate) return stored.toDate();
    if (stored.metaType().id() == QMetaType::QDateTime) return stored.toDateTime().date();
    return ParseDate(stored.toString(), kStoredDateRules);
}

QString ReadStoredDateText(const QVariant& stored) {
    const QDate d = ReadStoredDate(stored);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate StoredDateAsCompared(const QVariant& stored) {
    const QDate known = ReadStoredDate(stored);
    if (known.isValid() || stored.isNull()) return known;
    const QString text = stored.toString();
    if (text.trimmed().isEmpty()) return {};
    const QByteArray t = text.toUtf8();
    // Zero-padded parts make byte order the same as date order, which the searches below rely on.
    const auto atOrBefore = [&](int y, int m, int d) {
        char day[16];
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", y, m, d);
        return QByteArrayView(day) <= QByteArrayView(t);
    };
    // From here on 0001-01-01 sorts at or before the text, so each search below has a value to
    // stop at.
    if (!atOrBefore(1, 1, 1)) return QDate(1, 1, 1);
    int low = 1, high = 9999;  // the last year whose first day sorts at or before the text
    while (low < high) {
        // Rounded up so that the range shrinks: with low 2023 and high 2024, rounding down would
        // give 2023 again and never end.
        const int mid = (low + high + 1) / 2;
        if (atOrBefore(mid, 1, 1)) low = mid;
        else high = mid - 1;
    }
    int month = 12;
    while (!atOrBefore(low, month, 1)) --month;
    int day = QDate(low, month, 1).daysInMonth();
    while (!atOrBefore(low, month, day)) --day;
    return QDate(low, month, day);
}

QDate ParseDate(QStringView text, DateRules rules) {
    static const QRegularExpression sep(QStringLiteral(R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})((?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?)$)"));
    // The empty fourth group gives both patterns the same group numbers, so the time check reads
    // either match.
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})()$)"));
    const QString t = text.trimmed().toString();
    QRegularExpressionMatch m = sep.match(t);
    if (!m.hasMatch()) m = compact.match(t);
    if (!m.hasMatch()) return {};
    if (!rules.allowTime && !m.capturedView(4).isEmpty()) return {};
    const QDate d(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!d.isValid() || d.year() < rules.minYear) return {};
    return d;
}
