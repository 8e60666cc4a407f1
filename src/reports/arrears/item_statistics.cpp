#include "reports/arrears/item_statistics.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/arrears/arrears_rules.h"
#include "reports/frame/report_data.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/statistics_grid.h"
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <deque>

namespace {
std::array<QString, 4> ItemYearHeaders(ItemStatistic s, const QDate& cutoff) {
    return IsArrears(s) ? arrears_rules::ArrearsYearHeaders(cutoff) : arrears_rules::OverpaymentYearHeaders(cutoff);
}

QString ItemEntryText(const QList<ReportCode>& entries, const QString& code) {
    for (const ReportCode& e : entries)
        if (e.code == code) return e.text();
    return {};
}

// The rows of WYZJ w a statistic counts, by their item and the cut-off (one append per filter:
// the marks must follow the order the values are bound in).
// With `withoutMonth` (arrears) also the rows owed but of no valid charge month, which no year
// column sums.
QString ItemRowsCounted(const ItemStatisticsRun& run, QVariantList& params, bool withoutMonth = false) {
    QStringList items;
    for (const ReportCode& i : run.items) items << i.code;
    QString sql = ReportFilter::Of(items).sql(QStringLiteral("w.ZJ_LX"), params) + QStringLiteral(" AND ");
    const QString w = QStringLiteral("w");
    sql += !IsArrears(run.kind) ? arrears_rules::OverpaidAtCutoff(w, run.cutoff, params)
           : withoutMonth       ? arrears_rules::OwedAtCutoffOrWithoutMonth(w, run.cutoff, params)
                                : arrears_rules::OwedAtCutoff(w, run.cutoff, params);
    return sql;
}

QString ItemOfficesIn(const ItemStatisticsRun& run, QVariantList& params) {
    QStringList offices;
    for (const ReportCode& o : run.offices) offices << o.code;
    return ReportFilter::Of(offices).sql(QStringLiteral("l.管理处"), params);
}

// What a statistic counts, on WYZJ w joined to its household y, room s and building l.
QString ItemCounted(const ItemStatisticsRun& run, QVariantList& params) {
    QString sql = QStringLiteral(" FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                                 "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ");
    sql += ItemOfficesIn(run, params) + QStringLiteral(" AND ");
    return sql + ItemRowsCounted(run, params);
}

QString ItemYearSums(const ItemStatisticsRun& run, QVariantList& params) {
    const arrears_rules::MonthColumns years =
        IsArrears(run.kind) ? arrears_rules::ArrearsYears(run.cutoff) : arrears_rules::OverpaymentYears(run.cutoff);
    return years.sumsSql(ledger::states::ValidChargeMonth(QStringLiteral("w")), QStringLiteral("w.ZJ_JE"), arrears_rules::kYearSumNames, params);
}

// An amount of whole fen as PlainNumber writes it ("1234.5", "12", "0"), put into a cell.
void ItemPlainCell(ReportRows& rows, Money amount) {
    const qint64 fen = amount.raw() / 100;
    if (fen % 100 == 0) {
        rows.appendCount(fen / 100);
        return;
    }
    const qint64 a = fen < 0 ? -fen : fen;
    QString t = fen < 0 ? QStringLiteral("-") : QString();
    t += QString::number(a / 100);
    t += u'.';
    t += QChar(u'0' + int(a % 100 / 10));
    if (a % 10 != 0) t += QChar(u'0' + int(a % 10));
    rows.appendText(t);
}

// "0.00": areas as the statistics show them.
QString ItemArea(const QVariant& v) { return QString::number(v.isNull() ? 0.0 : v.toDouble(), 'f', 2); }
Money ItemShown(const QString& text) { return Money::Parse(text); }

// The detail: a row per household and item with the household's own current standard (one at
// most: its sub-tenants' standards are theirs), start date, address and the four year sums.
void ItemDetailRows(Db& db, const ItemStatisticsRun& run, ItemStatisticsResult& out, ReportProgress* progress) {
    // The households of the chosen offices in the list's order: office, the building's address
    // parts and the room in natural order, then the household (put in order here: the database
    // would compare every part in its collation).
    struct Household {
        QString order;  // office, 地址1 .. 地址4, room
        qint64 key = 0;
        QString office, name, start, address;
    };
    std::vector<Household> households;
    QHash<qint64, int> rankOf;
    {
        QStringList offices;
        for (const ReportCode& o : run.offices) offices << o.code;
        QVariantList params;
        QSqlQuery q = db.exec(QStringLiteral("SELECT y.ZH_ID, l.管理处, y.姓名, y.开始收费日期, ") + AddressSql(QStringLiteral("l")) +
                                  QStringLiteral(" || COALESCE(s.室, '') || COALESCE(s.字, ''), l.地址1, l.地址2, l.地址3, l.地址4, s.室 "
                                                 "FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ") +
                                  ReportFilter::Of(offices).sql(QStringLiteral("l.管理处"), params),
                              params);
        while (q.next()) {
            Household h;
            h.key = q.value(0).toLongLong();
            h.office = TextOf(q.value(1));
            h.name = TextOf(q.value(2));
            h.start = ReportDay(q.value(3));
            h.address = TextOf(q.value(4));
            h.order = CompositeSortKey({{h.office}, {TextOf(q.value(5))}, {TextOf(q.value(6))}, {TextOf(q.value(7))},
                                        {TextOf(q.value(8))}, {TextOf(q.value(9))}});
            households.push_back(std::move(h));
        }
        std::sort(households.begin(), households.end(), [](const Household& a, const Household& b) {
            const int c = a.order.compare(b.order);
            return c != 0 ? c < 0 : a.key < b.key;
        });
        for (size_t i = 0; i < households.size(); ++i) rankOf.insert(households[i].key, int(i));
    }
    if (progress) progress->checkStop();

    // What each household owes of each item, a sum per year column, with the household's own
    // current standard of the item.
    const arrears_rules::MonthColumns years =
        IsArrears(run.kind) ? arrears_rules::ArrearsYears(run.cutoff) : arrears_rules::OverpaymentYears(run.cutoff);
    QVariantList params;
    QString sql = QStringLiteral("WITH owed AS (SELECT w.ZH_ID, w.ZJ_LX, ") + years.columnSql(ledger::states::ValidChargeMonth(QStringLiteral("w")), params);
    sql += QStringLiteral(" AS k, SUM(w.ZJ_JE) AS je") + ItemCounted(run, params);
    sql += QStringLiteral(" GROUP BY w.ZH_ID, w.ZJ_LX, k) SELECT o.ZH_ID, o.ZJ_LX, o.k, o.je, d.JE FROM owed o "
                          "LEFT JOIN WYDJ d ON d.ZH_ID = o.ZH_ID AND d.DH = o.ZJ_LX AND d.Histroy = 0 "
                          "AND COALESCE(d.ZL_ID, 0) = 0");
    struct Record {
        int rank = 0;
        QString item, standard;
        std::array<Money, 4> years;
    };
    std::deque<Record> records;  // grows without copying what it holds
    std::vector<std::vector<size_t>> recordsOf(households.size());  // each household's records
    ReportTexts shared;  // items repeat from household to household
    QHash<qint64, QString> standardText;
    {
        QSqlQuery q = db.exec(sql, params);
        while (q.next()) {
            const int k = q.value(2).isNull() ? -1 : q.value(2).toInt();
            const auto rank = rankOf.constFind(q.value(0).toLongLong());
            if (k < 0 || k > 3 || rank == rankOf.cend()) continue;
            const QString item = TextOf(q.value(1));
            std::vector<size_t>& mine = recordsOf[size_t(*rank)];
            auto it = std::find_if(mine.begin(), mine.end(), [&](size_t i) { return records[i].item == item; });
            if (it == mine.end()) {
                mine.push_back(records.size());
                it = mine.end() - 1;
                // Standards repeat: each amount's text is made once.
                const Money standard = Money::FromVariant(q.value(4));
                auto text = standardText.constFind(standard.raw());
                if (text == standardText.cend()) text = standardText.insert(standard.raw(), ReportAmount(standard));
                records.push_back({*rank, shared.shared(item), *text, {}});
            }
            records[*it].years[size_t(k)] += Money::FromVariant(q.value(3));
        }
    }
    // In the households' order, a household's items by code.
    std::vector<size_t> order;
    order.reserve(records.size());
    for (std::vector<size_t>& items : recordsOf) {
        std::sort(items.begin(), items.end(), [&](size_t a, size_t b) { return records[a].item < records[b].item; });
        order.insert(order.end(), items.begin(), items.end());
    }
    QHash<QString, QString> officeText, itemText;
    for (const ReportCode& o : run.offices) officeText.insert(o.code, o.text());
    for (const ReportCode& i : run.items) itemText.insert(i.code, i.text());
    QString office;
    int bands = 0;
    std::array<Money, 5> totals;
    ReportRows& rows = out.table.rows;
    for (size_t index : order) {
        const Record& rec = records[index];
        // A household and item whose year sums are all zero has no row.
        if (std::all_of(rec.years.begin(), rec.years.end(), [](const Money& m) { return m.isZero(); })) continue;
        const Household& h = households[size_t(rec.rank)];
        if (out.dataRows == 0 || h.office != office) ++bands;
        office = h.office;
        // The cells as values (the grid and the export write their texts).
        rows.startRow();
        rows.appendCount(out.dataRows + 1);
        for (const QString& text : {officeText.value(h.office), h.address, h.name, itemText.value(rec.item), rec.standard, h.start})
            rows.appendText(text);
        Money sum;
        for (int k = 0; k < 4; ++k) {
            // The amount as shown, two decimals: what the row's total and the totals add.
            const Money shown = rec.years[size_t(k)].RoundTo(2);
            rows.appendAmount(shown.raw() / 100);
            sum += shown;
            totals[size_t(k)] += shown;
        }
        totals[4] += sum;
        ItemPlainCell(rows, sum);
        rows.appendText({});
        rows.appendText({});
        const int row = int(rows.size()) - 1;
        out.table.mark(row, out.dataRows % 2 == 0 ? run.colours.second : run.colours.third, 4, 12);
        out.table.mark(row, bands % 2 == 1 ? run.colours.second : run.colours.first, 1, 1);
        ++out.dataRows;
    }
    QStringList total{QString(), QStringLiteral("合计"), QStringLiteral("合计")};
    while (total.size() < 7) total << QString();
    for (const Money& t : totals) total << (out.dataRows > 0 ? ReportAmount(t) : QString());
    out.table.add(total);
    out.table.mergeCols = {1, 2, 3};
}

// The summary: a row per office and item with the households counted and their rooms' area.
// Each household's item is summed on WYZJ alone and then joined to its room and office (a
// household has one room): a sum of few columns that PostgreSQL splits over its workers, where
// grouping the joined rows by household, item, office and area is planned on one.
void ItemSummaryRows(Db& db, const ItemStatisticsRun& run, ItemStatisticsResult& out, ReportProgress* progress) {
    // The arrears summary reads the rows of no valid charge month in the same pass: counted apart,
    // in no year column, and a household of such rows alone is no household owing.
    const bool withoutMonth = run.kind == ItemStatistic::ArrearsSummary;
    const QString valid = ledger::states::ValidChargeMonth(QStringLiteral("w"));
    QVariantList params;
    QString sql = QStringLiteral("WITH owed AS (SELECT w.ZH_ID, w.ZJ_LX, ") + ItemYearSums(run, params);
    sql += withoutMonth ? QStringLiteral(", COUNT(*) FILTER (WHERE %1 IS NOT NULL) AS dated, COUNT(*) FILTER (WHERE %1 IS NULL) AS undated")
                              .arg(valid)
                        : QStringLiteral(", 1 AS dated, 0 AS undated");
    sql += QStringLiteral(" FROM WYZJ w WHERE ") + ItemRowsCounted(run, params, withoutMonth) +
           QStringLiteral(" GROUP BY w.ZH_ID, w.ZJ_LX) ");
    sql += QStringLiteral("SELECT l.管理处, o.ZJ_LX, COUNT(*) FILTER (WHERE o.dated > 0), SUM(s.建筑面积) FILTER (WHERE o.dated > 0), "
                          "SUM(o.JinE1), SUM(o.JinE2), SUM(o.JinE3), SUM(o.JinE4), SUM(o.undated) "
                          "FROM owed o JOIN 业主表 y ON y.ZH_ID = o.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                          "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ") +
           ItemOfficesIn(run, params);
    sql += QStringLiteral(" GROUP BY l.管理处, o.ZJ_LX ORDER BY length(l.管理处), l.管理处, o.ZJ_LX NULLS FIRST");
    QSqlQuery q = db.exec(sql, params);
    QString office;
    int bands = 0;
    std::array<Money, 5> totals;
    Money areas;
    qint64 households = 0;
    const bool skipZero = run.kind == ItemStatistic::ArrearsSummary;
    while (q.next()) {
        out.withoutMonth += q.value(8).toLongLong();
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

namespace {
// The receivables an arrears statistic would count but for their charge month, which is none.
qint64 ItemsWithoutMonth(Db& db, const ItemStatisticsRun& run) {
    QStringList items;
    for (const ReportCode& i : run.items) items << i.code;
    QVariantList params;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                                 "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ");
    sql += ItemOfficesIn(run, params) + QStringLiteral(" AND ") + ReportFilter::Of(items).sql(QStringLiteral("w.ZJ_LX"), params);
    sql += QStringLiteral(" AND ") + arrears_rules::OwedWithoutMonthAtCutoff(QStringLiteral("w"), run.cutoff, params);
    return db.scalar(sql, params).toLongLong();
}
}  // namespace

ItemStatisticsResult RunItemStatistic(Db& db, const ItemStatisticsRun& run, ReportProgress* progress) {
    ItemStatisticsResult out;
    out.table.format = ItemStatisticsFormat(run.kind, run.cutoff);
    if (run.kind == ItemStatistic::ArrearsDetail) out.withoutMonth = ItemsWithoutMonth(db, run);
    if (IsDetail(run.kind)) {
        out.table.hiddenCols = {13};
        ItemDetailRows(db, run, out, progress);
    } else {
        ItemSummaryRows(db, run, out, progress);
    }
    return out;
}
