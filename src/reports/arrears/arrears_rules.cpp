#include "reports/arrears/arrears_rules.h"
#include "common/year_month.h"
#include "ledger/states.h"

namespace arrears_rules {

namespace {
// A date column older programs may have left as an empty text: Null or '' is not set.
QString RuleNotSet(const QString& column) { return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column); }
QString RuleSet(const QString& column) { return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column); }

// The day after the cut-off: stored dates and date-times of the cut-off day lie before it.
QString RuleDayAfter(const QDate& cutoff) { return cutoff.addDays(1).toString(Qt::ISODate); }

// Beside an upper bound on the valid month, one on ZJ_CNY as stored, so that the index on
// ZJ_CNY takes only the months up to the bound. None for a bound that is no month.
QString RuleStoredBelow(const QString& w, const QString& month, QVariantList& params) {
    const QString below = ledger::states::StoredChargeMonthBelow(w, month, params);
    return below.isEmpty() ? below : QStringLiteral(" AND ") + below;
}

int RuleMonthIndex(QStringView month) { return month.left(4).toInt() * 12 + month.mid(4, 2).toInt(); }
QString RuleMonth(int year, int month) { return QStringLiteral("%1%2").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')); }
}  // namespace

QString MonthOfSql(const QString& column) { return QStringLiteral("substr(%1, 1, 4) || substr(%1, 6, 2)").arg(column); }

namespace {
// The list's conditions but the month's: not collected by the cut-off day, not closed by a
// settlement by then and, with `withoutLateEntries`, not entered after the month `lateMonth`.
// `month` is the condition on the charge month, its values already in `monthParams`.
QString RuleOwedInList(const QString& w, const QDate& cutoff, const QString& month, const QVariantList& monthParams,
                       bool withoutLateEntries, const QString& lateMonth, QVariantList& params) {
    QString sql = QStringLiteral("(%1 OR %2.ZJ_SKRQ >= ?) AND ").arg(ledger::states::Uncollected(w), w) + month;
    params << RuleDayAfter(cutoff) << monthParams;
    // Not closed by a settlement by the cut-off, whatever its month.
    sql += QStringLiteral(" AND ") + ledger::states::OpenAtCutoff(w);
    params << RuleDayAfter(cutoff);
    if (withoutLateEntries) {
        // Entered before the month after: a stored date of no known form is the day its text
        // sorts under (StoredDateAsCompared), as it compares with the day's text.
        const QString late = w + QStringLiteral(".ZJ_BDRQ");
        if (YearMonth::IsValid(lateMonth)) {
            sql += QStringLiteral(" AND (%1 OR %2 < ?)").arg(RuleNotSet(late), late);
            params << YearMonth::FirstDay(YearMonth::Next(lateMonth)).toString(Qt::ISODate);
        } else {
            sql += QStringLiteral(" AND (%1 OR %2 <= ?)").arg(RuleNotSet(late), MonthOfSql(late));
            params << lateMonth;
        }
    }
    return sql;
}
}  // namespace

QString OwedInList(const QString& w, const QDate& cutoff, const ListMonths& months, bool withoutLateEntries,
                   const QString& lateMonth, QVariantList& params) {
    // Of a valid charge month in the months chosen: a row without one is in no month.
    const QString valid = ledger::states::ValidChargeMonth(w);
    QString month;
    QVariantList monthParams;
    if (months.range) {
        month = QStringLiteral("%1 >= ? AND %1 <= ?").arg(valid);
        monthParams << months.from << months.to;
        month += RuleStoredBelow(w, months.to, monthParams);
    } else {
        month = QStringLiteral("%1 <= ?").arg(valid);
        monthParams << months.month;
        month += RuleStoredBelow(w, months.month, monthParams);
    }
    return RuleOwedInList(w, cutoff, month, monthParams, withoutLateEntries, lateMonth, params);
}

QString OwedWithoutMonthInList(const QString& w, const QDate& cutoff, bool withoutLateEntries, const QString& lateMonth,
                               QVariantList& params) {
    return RuleOwedInList(w, cutoff, ledger::states::ValidChargeMonth(w) + QStringLiteral(" IS NULL"), {}, withoutLateEntries,
                          lateMonth, params);
}

QString OverpaidInList(const QString& w, const QDate& cutoff, const QString& month, QVariantList& params) {
    const QString dayAfter = RuleDayAfter(cutoff);
    const QString settledMonth = MonthOfSql(w + QStringLiteral(".ZJ_JZRQ"));
    const QString charge = ledger::states::ValidChargeMonth(w);
    QString sql = QStringLiteral("%1.ZJ_SKRQ < ?").arg(w);
    params << dayAfter;
    // Paid ahead, unless settled in or before its month and refunded by the cut-off.
    sql += QStringLiteral(" AND ((%5 > ? AND (%2 OR %5 < %3 OR %4 OR %1.ZJ_TKRQ >= ?))")
               .arg(w, ledger::states::Unsettled(w), settledMonth, ledger::states::Unrefunded(w), charge);
    params << month << dayAfter;
    // Written off by adjustment in or before its month and not refunded by the cut-off.
    sql += QStringLiteral(" OR (%6 <= ? AND NOT (%2) AND %6 >= %3 AND %4 AND (%5 OR %1.ZJ_TKRQ >= ?)))")
               .arg(w, ledger::states::Unsettled(w), settledMonth, RuleSet(w + QStringLiteral(".ZJ_TZRQ")),
                    ledger::states::Unrefunded(w), charge);
    params << month << dayAfter;
    return sql;
}

namespace {
// Owed at the cut-off but for the month: not collected and not closed by a settlement by the
// cut-off day, and not entered late on or after it. `month` and its values come first.
QString RuleOwedAtCutoff(const QString& w, const QDate& cutoff, const QString& month, QVariantList& params) {
    const QString dayAfter = RuleDayAfter(cutoff);
    const QString late = w + QStringLiteral(".ZJ_BDRQ");
    params << dayAfter << dayAfter << cutoff.toString(Qt::ISODate);
    return QStringLiteral("%6 AND (%2 OR %1.ZJ_SKRQ >= ?) AND %3 AND (%4 OR %5 < ?)")
        .arg(w, ledger::states::Uncollected(w), ledger::states::OpenAtCutoff(w), RuleNotSet(late), late, month);
}
}  // namespace

QString OwedAtCutoff(const QString& w, const QDate& cutoff, QVariantList& params) {
    const QString month = YearMonth::FromDate(cutoff);
    params << month;
    const QString stored = RuleStoredBelow(w, month, params);
    return RuleOwedAtCutoff(w, cutoff, ledger::states::ValidChargeMonth(w) + QStringLiteral(" <= ?") + stored, params);
}

QString OwedWithoutMonthAtCutoff(const QString& w, const QDate& cutoff, QVariantList& params) {
    return RuleOwedAtCutoff(w, cutoff, ledger::states::ValidChargeMonth(w) + QStringLiteral(" IS NULL"), params);
}

QString OwedAtCutoffOrWithoutMonth(const QString& w, const QDate& cutoff, QVariantList& params) {
    const QString month = YearMonth::FromDate(cutoff), valid = ledger::states::ValidChargeMonth(w);
    params << month;
    const QString stored = RuleStoredBelow(w, month, params);
    return RuleOwedAtCutoff(w, cutoff, QStringLiteral("((%1 <= ?%2) OR %1 IS NULL)").arg(valid, stored), params);
}

QString OverpaidAtCutoff(const QString& w, const QDate& cutoff, QVariantList& params) {
    const QString dayAfter = RuleDayAfter(cutoff);
    params << YearMonth::FromDate(cutoff) << dayAfter << dayAfter;
    return QStringLiteral("%3 > ? AND %1.ZJ_SKRQ < ? AND %2")
        .arg(w, ledger::states::OpenAtCutoff(w), ledger::states::ValidChargeMonth(w));
}

bool MonthRange::contains(const QString& month) const {
    if (!low.isEmpty() && (lowIncluded ? month < low : month <= low)) return false;
    if (!high.isEmpty() && (highIncluded ? month > high : month >= high)) return false;
    return true;
}

QString MonthRange::sql(const QString& m, QVariantList& params) const {
    QStringList parts;
    if (!low.isEmpty()) {
        parts << m + (lowIncluded ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"));
        params << low;
    }
    if (!high.isEmpty()) {
        parts << m + (highIncluded ? QStringLiteral(" <= ?") : QStringLiteral(" < ?"));
        params << high;
    }
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND "));
}

int MonthColumns::column(const QString& month) const {
    for (int k = 0; k < 4; ++k)
        if (ranges[size_t(k)].contains(month)) return k;
    return -1;
}

QString MonthColumns::columnSql(const QString& m, QVariantList& params) const {
    QString sql = QStringLiteral("CASE");
    for (int k = 0; k < 4; ++k) sql += QStringLiteral(" WHEN %1 THEN %2").arg(ranges[size_t(k)].sql(m, params)).arg(k);
    return sql + QStringLiteral(" END");
}

QString MonthColumns::sumsSql(const QString& m, const QString& amount, const std::array<QString, 4>& names,
                              QVariantList& params) const {
    QStringList sums;
    for (int k = 0; k < 4; ++k)
        sums << QStringLiteral("COALESCE(SUM(%2) FILTER (WHERE %1), 0) AS %3")
                    .arg(ranges[size_t(k)].sql(m, params), amount, names[size_t(k)]);
    return sums.join(QStringLiteral(", "));
}

MonthColumns ArrearsYears(const QDate& cutoff) {
    const int y = cutoff.year();
    MonthColumns c;
    c.ranges[0] = {QString(), RuleMonth(y - 2, 1), true, false};
    c.ranges[1] = {RuleMonth(y - 2, 1), RuleMonth(y - 2, 12)};
    c.ranges[2] = {RuleMonth(y - 1, 1), RuleMonth(y - 1, 12)};
    c.ranges[3] = {RuleMonth(y, 1), YearMonth::FromDate(cutoff)};
    return c;
}

MonthColumns OverpaymentYears(const QDate& cutoff) {
    const int y = cutoff.year();
    MonthColumns c;
    c.ranges[0] = {YearMonth::FromDate(cutoff), RuleMonth(y, 12), false, true};
    c.ranges[1] = {RuleMonth(y + 1, 1), RuleMonth(y + 1, 12)};
    c.ranges[2] = {RuleMonth(y + 2, 1), RuleMonth(y + 2, 12)};
    c.ranges[3] = {RuleMonth(y + 2, 12), QString(), false, true};
    return c;
}

std::array<QString, 4> ArrearsYearHeaders(const QDate& cutoff) {
    const int y = cutoff.year();
    return {QStringLiteral("%1年前欠费").arg(y - 2), QStringLiteral("%1年欠费").arg(y - 2),
            QStringLiteral("%1年欠费").arg(y - 1), QStringLiteral("%1年欠费").arg(y)};
}

std::array<QString, 4> OverpaymentYearHeaders(const QDate& cutoff) {
    const int y = cutoff.year();
    return {QStringLiteral("%1年溢收").arg(y), QStringLiteral("%1年溢收").arg(y + 1), QStringLiteral("%1年溢收").arg(y + 2),
            QStringLiteral("%1年后溢收").arg(y + 2)};
}

MonthColumns AgeClasses(const QDate& end) {
    const int y = end.year();
    MonthColumns c;
    c.ranges[0] = {QString(), RuleMonth(y, 1), true, false};
    c.ranges[1] = {RuleMonth(y, 1), YearMonth::FromDate(end)};
    c.ranges[2] = {YearMonth::FromDate(end), RuleMonth(y, 12), false, true};
    c.ranges[3] = {RuleMonth(y, 12), QString(), false, true};
    return c;
}

void MonthRuns::add(const QString& month) {
    if (runs_.isEmpty() || RuleMonthIndex(month) - RuleMonthIndex(runs_.last().second) > 1) runs_.append({month, month});
    else runs_.last().second = month;
}

QString MonthRuns::text() const {
    QString out;
    for (const auto& [first, last] : runs_) {
        if (!out.isEmpty()) out += u',';
        out += first + u'-' + last;
    }
    return out;
}

}  // namespace arrears_rules
