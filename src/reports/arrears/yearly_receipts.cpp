/*
 * Sums receivables by office and charge year into a table with one column per year, and lists the
 * households behind one of its cells. Both queries take their joins and conditions from
 * YearlyCounted and their year from YearlyYear; this shared text is what makes a cell and its
 * detail count the same receivables. A change to the conditions therefore belongs there and not in
 * one of the callers.
 */
#include "reports/arrears/yearly_receipts.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/statistics_grid.h"
#include <QMap>
#include <QSqlQuery>

namespace {
const QColor kYearlyTotalBack(234, 234, 234);
const QColor kYearlySubtotalBack(216, 221, 232);

// The counted receivables of the run (aliases l, s, y, w, g), values bound.
QString YearlyCounted(const YearlyReceiptsRun& run, const QStringList& offices, QVariantList& params) {
    // Starts at FROM and ends inside the WHERE, so a caller puts its SELECT list before it and may
    // add further AND conditions after it. The values enter params in the order of the
    // placeholders; a caller that adds a condition must append its value afterwards. The inner
    // join on 设置管理处 drops receivables whose office has no entry there.
    QString sql = QStringLiteral(" FROM 楼表 l JOIN 室表 s ON s.L_ID = l.L_ID JOIN 业主表 y ON y.S_ID = s.S_ID "
                                 "JOIN WYZJ w ON w.ZH_ID = y.ZH_ID JOIN 设置管理处 g ON g.GYD_DH = l.管理处 WHERE ");
    sql += ReportFilter::Of(offices).sql(QStringLiteral("l.管理处"), params);
    sql += QStringLiteral(" AND ") + ReportFilter::Of(run.items).sql(QStringLiteral("w.ZJ_LX"), params);
    sql += QStringLiteral(" AND ") + run.dates.sql(QStringLiteral("w.ZJ_SKRQ"), params);
    return sql;
}

// The charge year of a row: that of its valid charge month; Null for a row without one, which
// is in no year.
QString YearlyYear() { return QStringLiteral("substr(%1, 1, 4)").arg(ledger::states::ValidChargeMonth(QStringLiteral("w"))); }
}  // namespace

std::optional<YearlyReceipts> SummarizeYearlyReceipts(Db& db, const YearlyReceiptsRun& run, ReportProgress* progress,
                                                      qint64* withoutMonth) {
    // Set to zero before the query, so the caller never reads a count left over from an earlier
    // run.
    if (withoutMonth) *withoutMonth = 0;
    QStringList offices;
    for (const ReportCode& o : run.offices) offices << o.code;
    QVariantList params;
    const QString year = YearlyYear();
    // The same year expression stands in the SELECT list and in GROUP BY, put in by a separate
    // arg() on each literal. The filter text between them is not searched for place markers.
    const QString sql = QStringLiteral("SELECT l.管理处, g.Gyd_name, %1, SUM(w.ZJ_JE), COUNT(*)").arg(year) +
                        YearlyCounted(run, offices, params) +
                        QStringLiteral(" GROUP BY l.管理处, g.Gyd_name, %1 "
                                       "ORDER BY length(l.管理处), l.管理处, g.Gyd_name NULLS FIRST").arg(year);
    if (progress) progress->setStage(QStringLiteral("请稍候，正在进行统计！"));
    QSqlQuery q = db.exec(sql, params);
    struct Office {
        QString text;
        QMap<int, Money> years;
    };
    QList<Office> rows;
    QString lastKey;
    int first = 0, last = 0;
    bool any = false;
    while (q.next()) {
        // The group without a valid charge month has no year column; its number of receivables is
        // passed on instead of its sum.
        if (q.value(2).isNull()) {
            if (withoutMonth) *withoutMonth += q.value(4).toLongLong();
            continue;
        }
        const int year = TextOf(q.value(2)).toInt();
        // The separator keeps code and name apart: codes 1 and 12 with names 23 and 3 would
        // otherwise both give 123. The query sorts by code and name, so the groups of one office
        // follow each other and comparing with the previous key is enough.
        const QString key = TextOf(q.value(0)) + u'\x1f' + TextOf(q.value(1));
        if (rows.isEmpty() || key != lastKey) rows << Office{TextOf(q.value(0)) + u' ' + TextOf(q.value(1)), {}};
        lastKey = key;
        rows.last().years[year] += Money::FromVariant(q.value(3));
        // The query does not sort by year, so the range is widened row by row: 2021 and then 2019
        // give 2019 to 2021. The flag is needed because the starting zeros are no real years.
        first = any ? std::min(first, year) : year;
        last = any ? std::max(last, year) : year;
        any = true;
    }
    if (rows.isEmpty()) return std::nullopt;

    YearlyReceipts out;
    out.firstYear = first;
    out.lastYear = last;
    QStringList format{QStringLiteral("<序"), QStringLiteral("<管理处         ")};
    // Years 2019 to 2021 give three columns, six in all with the number, the office and the total.
    // The screen works a cell's year back from its column, so the years must start at column 2 and
    // have no gaps.
    for (int y = first; y <= last; ++y) format << QStringLiteral(">%1年度").arg(y);
    format << QStringLiteral(">实收合计");
    out.table.format = format.join(u'|');
    const int cols = int(format.size());
    std::vector<Money> subtotals(static_cast<size_t>(cols));
    for (const Office& o : rows) {
        QStringList r{QString::number(++out.officeRows), o.text};
        Money total;
        for (int y = first; y <= last; ++y) {
            // An office without receivables in a year gets a default Money here, so its row keeps
            // the full number of cells.
            const Money m = o.years.value(y);
            r << ReportAmount(m);
            total += m;
        }
        r << ReportAmount(total);
        // The subtotals add the amounts as shown, the total column included. Entries 0 and 1
        // belong to the number and the office and stay unused.
        for (int c = 2; c < cols; ++c) subtotals[size_t(c)] += Money::Parse(r[c]);
        const int row = out.table.add(r);
        out.table.mark(row, kYearlyTotalBack, cols - 1, cols - 1);
    }
    QStringList sub{QString(), QStringLiteral("实收小计")};
    for (int c = 2; c < cols; ++c) sub << ReportAmount(subtotals[size_t(c)]);
    const int row = out.table.add(sub);
    out.table.mark(row, kYearlySubtotalBack, 1, cols - 1);
    out.table.mark(row, kYearlySubtotalBack, 1, 1, true);
    return out;
}

ReportTable YearlyReceiptsDetail(Db& db, const YearlyReceiptsRun& run, const QString& office, std::optional<int> year) {
    ReportTable out;
    out.format = kYearlyReceiptsDetailFormat;
    QVariantList params;
    // Each household's sum first, on few columns; then the rows of one room, name and area
    // together (the grouping of many texts is done on the households, not on their receivables).
    QString sql = QStringLiteral("WITH paid AS (SELECT w.ZH_ID, SUM(w.ZJ_JE) AS je") + YearlyCounted(run, {office}, params);
    // Of the cell's charge year, or of any (a row without a valid month is in no cell).
    if (year) {
        sql += QStringLiteral(" AND %1 = ?").arg(YearlyYear());
        // The year expression yields four characters of text, so the number is bound as text of
        // the same width: 2021 as "2021", 987 as "0987".
        params << QStringLiteral("%1").arg(*year, 4, 10, QChar(u'0'));
    } else {
        // The total column of the summary leaves out receivables without a valid charge month, so
        // the detail for every year must leave them out too.
        sql += QStringLiteral(" AND ") + ledger::states::HasChargeMonthSql(QStringLiteral("w"));
    }
    sql += QStringLiteral(" GROUP BY w.ZH_ID) SELECT ") + RoomAddressShiSql(QStringLiteral("l"), QStringLiteral("s")) +
           QStringLiteral(", y.姓名, s.建筑面积, SUM(p.je) FROM paid p JOIN 业主表 y ON y.ZH_ID = p.ZH_ID "
                          "JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID");
    // Households that share address, room, name and area fall into one row, and their sums are
    // added.
    sql += QStringLiteral(" GROUP BY l.地址1, l.字1, l.地址2, l.字2, l.地址3, l.字3, l.地址4, l.字4, s.室, y.姓名, s.建筑面积 ORDER BY ") +
           BuildingOrderSql(QStringLiteral("l")) +
           QStringLiteral(", length(COALESCE(s.室, '')), COALESCE(s.室, ''), y.姓名 NULLS FIRST, s.建筑面积 NULLS FIRST");
    QSqlQuery q = db.exec(sql, params);
    Money total;
    while (q.next()) {
        const QVariant area = q.value(2), amount = q.value(3);
        // The cells as values (the grid and the export write their texts); the amount as shown,
        // two decimals, which the total adds.
        out.rows.startRow();
        out.rows.appendCount(qint64(out.rows.size()));
        out.rows.appendText(TextOf(q.value(0)));
        out.rows.appendText(TextOf(q.value(1)));
        // An unknown area stays an empty cell instead of reading 0; 85.50 is written as 85.5.
        out.rows.appendText(area.isNull() ? QString() : QString::number(area.toDouble()));
        if (amount.isNull()) {
            out.rows.appendText({});
        } else {
            const Money shown = Money::FromVariant(amount).RoundTo(2);
            AppendReportAmount(out.rows, shown);
            total += shown;
        }
    }
    // Without households there is no total row either, and the screen recognises an empty detail
    // by that.
    if (!out.rows.empty()) {
        const int row = out.add({QString(), QStringLiteral("合计"), QString(), QString(), ReportAmount(total)});
        out.mark(row, kYearlySubtotalBack, 1, 4);
        out.mark(row, kYearlySubtotalBack, 1, 1, true);
    }
    return out;
}
