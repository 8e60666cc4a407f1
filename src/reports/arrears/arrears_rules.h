#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

// The rules of the arrears and overpayment statistics: which receivables (WYZJ, alias given)
// are owed or overpaid at a cut-off, and the year columns they fall into. Each rule is written
// once here as an SQL condition with its values bound; the lists, the item statistics and
// their drill-downs all select through them.
//
// These screens' rules differ on purpose from the ledger's "owed up to a month" (uncollected,
// unsettled, unrefunded): they look back from a cut-off day, so a row collected, written off or
// refunded after that day still counts as it stood then. They share the ledger's named states
// for the questions that are the same (uncollected, unsettled, unrefunded).
//
// A cut-off day is a whole day: a row collected at 10:00 on the cut-off day is collected by it.
// A row without a valid charge month (ledger::states::HasChargeMonth) is neither owed nor
// overpaid: each rule below compares the row's valid month (ledger::states::ValidChargeMonth),
// which such a row lacks.
namespace arrears_rules {

// ---- The arrears list of the arrears and overpayment screen -----------------------------

struct ListMonths {
    bool range = false;         // false: up to `month`; true: from `from` to `to`
    QString month, from, to;    // "YYYYMM"
};
// Owed at the cut-off in the arrears list: not collected by the cut-off day, of the months
// chosen, not closed by a settlement by the cut-off day (the ledger's one closing rule,
// whatever the month), and, with `withoutLateEntries`, not entered late after the statistic
// month `lateMonth` (entered before its next month's first day: a stored date of no known form
// is the day StoredDateAsCompared gives it).
QString OwedInList(const QString& w, const QDate& cutoff, const ListMonths& months, bool withoutLateEntries,
                   const QString& lateMonth, QVariantList& params);
// The same rows of no valid charge month, which no month chosen holds: the list leaves them out
// and names how many (ledger::states::NoChargeMonthText).
QString OwedWithoutMonthInList(const QString& w, const QDate& cutoff, bool withoutLateEntries, const QString& lateMonth,
                               QVariantList& params);

// Overpaid at the cut-off in the overpayment list: collected by the cut-off day, and either of
// a month after `month` (unless settled in or before its month and refunded by the cut-off),
// or of a month up to `month` written off by adjustment in or before its month and not
// refunded by the cut-off.
QString OverpaidInList(const QString& w, const QDate& cutoff, const QString& month, QVariantList& params);

// ---- The item statistics -----------------------------------------------------------------

// Owed at the cut-off: of a month up to the cut-off's month, not collected and not closed by a
// settlement by the cut-off day, and not entered late on or after the cut-off day.
QString OwedAtCutoff(const QString& w, const QDate& cutoff, QVariantList& params);
// The same rows of no valid charge month: in no year column, left out and named.
QString OwedWithoutMonthAtCutoff(const QString& w, const QDate& cutoff, QVariantList& params);
// Either of the two: for a statistic that counts both in one reading.
QString OwedAtCutoffOrWithoutMonth(const QString& w, const QDate& cutoff, QVariantList& params);
// Overpaid at the cut-off: of a month after the cut-off's month, collected by the cut-off day
// and not closed by a settlement by then.
QString OverpaidAtCutoff(const QString& w, const QDate& cutoff, QVariantList& params);

// Four columns of charge months, each a range of "YYYYMM" texts compared as text.
struct MonthRange {
    QString low, high;          // empty: no bound on that side
    bool lowIncluded = true, highIncluded = true;
    bool contains(const QString& month) const;
    QString sql(const QString& monthExpr, QVariantList& params) const;
};
struct MonthColumns {
    std::array<MonthRange, 4> ranges;
    // The column (0 to 3) of a charge month; -1 outside every column.
    int column(const QString& month) const;
    // The same in SQL: "CASE WHEN <column 0> THEN 0 … END", Null outside every column.
    QString columnSql(const QString& monthExpr, QVariantList& params) const;
    // "COALESCE(SUM(amount) FILTER (WHERE <column k>), 0) AS name_k, …", the bounds bound: a
    // column without rows sums to 0. A row is added to its own column's sum alone (PostgreSQL
    // adds the numeric zero of a CASE to the other three, and carries their states between its
    // workers).
    QString sumsSql(const QString& monthExpr, const QString& amountExpr, const std::array<QString, 4>& names,
                    QVariantList& params) const;
};

// The year columns of the item statistics (ItemYearBuckets) for a cut-off in year Y, month M.
// Arrears: before year Y-2, year Y-2, year Y-1, year Y up to M.
MonthColumns ArrearsYears(const QDate& cutoff);
// Overpayment: the rest of year Y after M, year Y+1, year Y+2, after year Y+2.
MonthColumns OverpaymentYears(const QDate& cutoff);
// Their headers: "2016年前欠费", "2016年欠费", "2017年欠费", "2018年欠费" for a cut-off in 2018;
// "2018年溢收", "2019年溢收", "2020年溢收", "2020年后溢收".
std::array<QString, 4> ArrearsYearHeaders(const QDate& cutoff);
std::array<QString, 4> OverpaymentYearHeaders(const QDate& cutoff);
inline const std::array<QString, 4> kYearSumNames = {QStringLiteral("JinE1"), QStringLiteral("JinE2"),
                                                     QStringLiteral("JinE3"), QStringLiteral("JinE4")};

// The four classes of the collection analysis against the end of its range (year Y, month M):
// earlier years, year Y up to M, the rest of year Y, later years.
MonthColumns AgeClasses(const QDate& end);
inline const std::array<QString, 4> kAgeClassNames = {QStringLiteral("LNQ"), QStringLiteral("DNQ"), QStringLiteral("DY"),
                                                       QStringLiteral("YJ")};

// ---- Month runs of an arrears row ----------------------------------------------------------

// The runs of consecutive charge months, "201201-201202,201205-201205": a month more than one
// month after the one before starts a new run; the same month again changes nothing.
class MonthRuns {
public:
    void add(const QString& month);
    QString text() const;

private:
    QList<std::pair<QString, QString>> runs_;  // first and last month of each run
};

// "YYYYMM" of a stored date in SQL ("YYYY-MM-DD…").
QString MonthOfSql(const QString& column);

}  // namespace arrears_rules
