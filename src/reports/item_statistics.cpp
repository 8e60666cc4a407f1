/*
 * Sums receivables over four year columns, either per household and item or per office and item,
 * and lays the result out as a coloured report table ending in a totals row. RunItemStatistic sets
 * the column format and passes on to one of two row builders. Both start from the same inner
 * query, made of ItemYearSums followed by ItemCounted, which add their bound values to one shared
 * list. Amounts are turned into their shown text first and added up from that text, so a printed
 * total agrees with the figures above it.
 */
#include "reports/item_statistics.h"
#include "common/db.h"
#include "common/values.h"
#include "reports/arrears_rules.h"
#include "reports/report_runner.h"
#include "reports/statistics_grid.h"
#include <QSqlQuery>

namespace {
// Chooses by the same IsArrears test as ItemYearSums. The two must stay in step, or the headings
// would name other years than the sums below them.
std::array<QString, 4> ItemYearHeaders(ItemStatistic s, const QDate& cutoff) {
    return IsArrears(s) ? arrears_rules::ArrearsYearHeaders(cutoff) : arrears_rules::OverpaymentYearHeaders(cutoff);
}

// The first entry with the code wins; a code that was not chosen gives an empty text.
QString ItemEntryText(const QList<ReportCode>& entries, const QString& code) {
    for (const ReportCode& e : entries)
        if (e.code == code) return e.text();
    return {};
}

// What a statistic counts, on WYZJ w joined to its household y, room s and building l.
QString ItemCounted(const ItemStatisticsRun& run, QVariantList& params) {
    QStringList offices, items;
    for (const ReportCode& o : run.offices) offices << o.code;
    for (const ReportCode& i : run.items) items << i.code;
    QString sql = QStringLiteral(" FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                                 "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ") +
                  ReportFilter::Of(offices).sql(QStringLiteral("l.管理处"), params) + QStringLiteral(" AND ") +
                  ReportFilter::Of(items).sql(QStringLiteral("w.ZJ_LX"), params) + QStringLiteral(" AND ");
    sql += IsArrears(run.kind) ? arrears_rules::OwedAtCutoff(QStringLiteral("w"), run.cutoff, params)
                               : arrears_rules::OverpaidAtCutoff(QStringLiteral("w"), run.cutoff, params);
    return sql;
}

// The four sums take their names from kYearSumNames, and the outer queries read them as JinE1 to
// JinE4.
QString ItemYearSums(const ItemStatisticsRun& run, QVariantList& params) {
    const arrears_rules::MonthColumns years =
        IsArrears(run.kind) ? arrears_rules::ArrearsYears(run.cutoff) : arrears_rules::OverpaymentYears(run.cutoff);
    return years.sumsSql(QStringLiteral("w.ZJ_CNY"), QStringLiteral("w.ZJ_JE"), arrears_rules::kYearSumNames, params);
}

// "0.00": amounts and areas as the statistics show them.
QString ItemFixed(const QVariant& v) { return ReportAmount(Money::FromVariant(v)); }
// A Null area counts as zero and shows as "0.00".
QString ItemArea(const QVariant& v) { return QString::number(v.isNull() ? 0.0 : v.toDouble(), 'f', 2); }
// Reads a shown figure back for adding up. Two areas of 10.004 show as 10.00 each and total 20.00,
// where the unrounded sum would show 20.01.
Money ItemShown(const QString& text) { return Money::Parse(text); }

// The detail: a row per household and item with its current standard (the household's own,
// else its sub-tenants' first), start date, address and the four year sums.
void ItemDetailRows(Db& db, const ItemStatisticsRun& run, ItemStatisticsResult& out, ReportProgress* progress) {
    QVariantList params;
    QString sql = QStringLiteral("WITH owed AS (SELECT w.ZH_ID, w.ZJ_LX, ") + ItemYearSums(run, params);
    // Kept as a statement after the one above: the values bound by ItemYearSums must come first in
    // params, as its text comes first in the query.
    sql += ItemCounted(run, params) + QStringLiteral(" GROUP BY w.ZH_ID, w.ZJ_LX) ");
    // The standard is a subquery limited to one row, because a join would repeat the household for
    // each of its current WYDJ rows and add its sums to the totals again. Ordering by length
    // before text puts office "9" ahead of "10".
    sql += QStringLiteral(
               "SELECT l.管理处, o.ZJ_LX, o.ZH_ID, y.姓名, "
               "(SELECT d.JE FROM WYDJ d WHERE d.ZH_ID = o.ZH_ID AND d.DH = o.ZJ_LX AND d.Histroy = 0 "
               "ORDER BY CASE WHEN d.ZL_ID IS NULL THEN 0 ELSE 1 END, d.ID LIMIT 1) AS JE, y.开始收费日期, ") +
           AddressSql(QStringLiteral("l")) +
           QStringLiteral(" || COALESCE(s.室, '') || COALESCE(s.字, '') AS 地址, o.JinE1, o.JinE2, o.JinE3, o.JinE4 "
                          "FROM owed o JOIN 业主表 y ON y.ZH_ID = o.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                          "JOIN 楼表 l ON l.L_ID = s.L_ID ORDER BY length(l.管理处), l.管理处, ") +
           BuildingOrderSql(QStringLiteral("l")) +
           QStringLiteral(", length(COALESCE(s.室, '')), COALESCE(s.室, ''), o.ZH_ID, o.ZJ_LX NULLS FIRST");
    QSqlQuery q = db.exec(sql, params);
    QString office;
    int bands = 0;
    std::array<Money, 5> totals;
    while (q.next()) {
        std::array<QString, 4> years;
        Money sum;
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            const Money m = Money::FromVariant(q.value(7 + k));
            any = any || !m.isZero();
            years[size_t(k)] = ReportAmount(m);
            sum += ItemShown(years[size_t(k)]);
        }
        // Tests the four years and not their sum: amounts of 5 and -5 keep the row although it
        // adds up to zero. Leaving here, before the counters move, keeps the row numbers and
        // office bands without gaps.
        if (!any) continue;
        const QString code = TextOf(q.value(0));
        // The dataRows test opens the first band even when the first office code is empty and so
        // equals the initial value of office.
        if (out.dataRows == 0 || code != office) ++bands;
        office = code;
        QStringList r{QString::number(out.dataRows + 1), ItemEntryText(run.offices, code), TextOf(q.value(6)), TextOf(q.value(3)),
                      ItemEntryText(run.items, TextOf(q.value(1))), ItemFixed(q.value(4)), ReportDay(q.value(5))};
        for (const QString& y : years) r << y;
        // The two empty cells fill the remark column and the unnamed column 13.
        r << PlainNumber(sum) << QString() << QString();
        const int row = out.table.add(r);
        // The item to remark columns change colour with each row, while the office column changes
        // with each office, so that its merged cell has one colour.
        out.table.mark(row, out.dataRows % 2 == 0 ? run.colours.second : run.colours.third, 4, 12);
        out.table.mark(row, bands % 2 == 1 ? run.colours.second : run.colours.first, 1, 1);
        for (int k = 0; k < 4; ++k) totals[size_t(k)] += ItemShown(years[size_t(k)]);
        totals[4] += sum;
        ++out.dataRows;
        if (progress && out.dataRows % 2000 == 0) progress->checkStop();
    }
    // The label stands in columns 1 and 2, and padding to seven cells brings the year totals under
    // columns 7 to 10 and the grand total under 11.
    QStringList total{QString(), QStringLiteral("合计"), QStringLiteral("合计")};
    while (total.size() < 7) total << QString();
    // Without data rows the totals row is still added, with blank amounts instead of zeros.
    for (const Money& t : totals) total << (out.dataRows > 0 ? ReportAmount(t) : QString());
    out.table.add(total);
    out.table.mergeCols = {1, 2, 3};
}

// The summary: a row per office and item with the households counted and their rooms' area.
void ItemSummaryRows(Db& db, const ItemStatisticsRun& run, ItemStatisticsResult& out, ReportProgress* progress) {
    QVariantList params;
    // Grouping by household and item first makes the outer COUNT and SUM(area) take each such pair
    // once. A household owing three months of one item in a room of 80 adds 1 and 80, not 3 and
    // 240.
    QString sql = QStringLiteral("WITH owed AS (SELECT w.ZH_ID, w.ZJ_LX, l.管理处 AS office, s.建筑面积 AS area, ") +
                  ItemYearSums(run, params);
    sql += ItemCounted(run, params) + QStringLiteral(" GROUP BY w.ZH_ID, w.ZJ_LX, l.管理处, s.建筑面积) ");
    sql += QStringLiteral("SELECT office, ZJ_LX, COUNT(*), SUM(area), SUM(JinE1), SUM(JinE2), SUM(JinE3), SUM(JinE4) FROM owed "
                          "GROUP BY office, ZJ_LX ORDER BY length(office), office, ZJ_LX NULLS FIRST");
    QSqlQuery q = db.exec(sql, params);
    QString office;
    int bands = 0;
    std::array<Money, 5> totals;
    Money areas;
    qint64 households = 0;
    // The overpayment summary keeps its zero rows. The sum tested is that of the shown amounts, so
    // here 5 and -5 do drop the row, unlike in the detail.
    const bool skipZero = run.kind == ItemStatistic::ArrearsSummary;
    while (q.next()) {
        std::array<QString, 4> years;
        Money sum;
        for (int k = 0; k < 4; ++k) {
            years[size_t(k)] = ReportAmount(Money::FromVariant(q.value(4 + k)));
            sum += ItemShown(years[size_t(k)]);
        }
        // The arrears summary leaves out an office and item whose owed amounts add up to zero.
        if (skipZero && sum.isZero()) continue;
        const QString code = TextOf(q.value(0));
        if (out.dataRows == 0 || code != office) ++bands;
        office = code;
        const qint64 count = q.value(2).toLongLong();
        const QString area = ItemArea(q.value(3));
        QStringList r{QString::number(out.dataRows + 1), ItemEntryText(run.offices, code), ItemEntryText(run.items, TextOf(q.value(1)))};
        for (const QString& y : years) r << y;
        r << ReportAmount(sum) << ReportCount(count) << area;
        const int row = out.table.add(r);
        out.table.mark(row, bands % 2 == 1 ? run.colours.second : run.colours.first, 1, 9);
        for (int k = 0; k < 4; ++k) totals[size_t(k)] += ItemShown(years[size_t(k)]);
        totals[4] += sum;
        // Adds up the rows, so a household counted under two items enters the total twice, and so
        // does its area.
        households += count;
        areas += ItemShown(area);
        ++out.dataRows;
        if (progress && out.dataRows % 2000 == 0) progress->checkStop();
    }
    QStringList total{QString(), QStringLiteral("合计"), QStringLiteral("合计")};
    const bool any = out.dataRows > 0;
    for (const Money& t : totals) total << (any ? ReportAmount(t) : QString());
    total << (any ? ReportCount(households) : QString()) << (any ? ReportAmount(areas) : QString());
    out.table.add(total);
    out.table.mergeCols = {1};
}
}  // namespace

// Gives 14 columns for a detail and 10 for a summary, joined by "|", with "<" for left and ">" for
// right alignment. The row builders fill cells by position, so a column added or moved here must
// change there too, along with their mark and mergeCols numbers.
QString ItemStatisticsFormat(ItemStatistic s, const QDate& cutoff) {
    const std::array<QString, 4> years = ItemYearHeaders(s, cutoff);
    const bool arrears = IsArrears(s);
    QStringList cols{QStringLiteral("<序"), QStringLiteral("<管理处")};
    if (IsDetail(s)) {
        cols << QStringLiteral("<地址") << QStringLiteral("<业户")
             << (arrears ? QStringLiteral("<欠费项目") : QStringLiteral("<收费项目")) << QStringLiteral(">收费标准")
             << QStringLiteral("<起始时间");
        for (const QString& y : years) cols << u'>' + y;
        cols << (arrears ? QStringLiteral(">欠费合计金额") : QStringLiteral(">溢费合计金额")) << QStringLiteral("<说明")
             << QString();
    } else {
        cols << (arrears ? QStringLiteral("<欠费项目") : QStringLiteral("<收费项目"));
        for (const QString& y : years) cols << u'>' + y;
        cols << (arrears ? QStringLiteral(">欠费合计金额") : QStringLiteral(">溢收合计金额"))
             << (arrears ? QStringLiteral(">欠费户数") : QStringLiteral(">溢收户数"))
             << (arrears ? QStringLiteral(">欠费面积") : QStringLiteral(">溢收面积"));
    }
    return cols.join(u'|');
}

ItemStatisticsResult RunItemStatistic(Db& db, const ItemStatisticsRun& run, ReportProgress* progress) {
    ItemStatisticsResult out;
    out.table.format = ItemStatisticsFormat(run.kind, run.cutoff);
    if (IsDetail(run.kind)) {
        // Column 13 is the detail's last one, which has an empty heading and empty cells; the
        // summary has no such column.
        out.table.hiddenCols = {13};
        ItemDetailRows(db, run, out, progress);
    } else {
        ItemSummaryRows(db, run, out, progress);
    }
    return out;
}
