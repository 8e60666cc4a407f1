/*
 * Sums collected money per office, charge item and source, and lists the single entries behind
 * such a sum. SummarizeCollections reads payments without receipt for all offices at once and
 * receipt lines office by office, then sorts each office's rows; CollectionSummaryTable turns them
 * into a grid with subtotals. CollectionDetail repeats the same conditions for one office and
 * item, and CollectionDetailTable lays out its rows. Both reads go through SummaryLines,
 * SummaryCountsPayments and PaymentsWithoutReceiptSql, and a change to the conditions must stay in
 * these shared helpers, or a detail would no longer add up to its summary row.
 */
#include "reports/collection/collection_summary.h"
#include "common/db.h"
#include "common/values.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_data.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/report_states.h"
#include <QSqlQuery>
#include <algorithm>
#include <deque>

namespace {
const QColor kSummarySubtotalBack(224, 224, 224);
const QColor kSummaryTotalBack(0xF0, 0xF0, 0xF0);

struct SummaryItem {
    QString category, name;
};

// Category and name of every item code (the current item's where a code has several rows).
QHash<QString, SummaryItem> SummaryItems(Db& db) {
    // insert replaces the value of an existing key, so the row read last wins. The query puts
    // ended rows first and current ones after them, each by ID: if a code has an ended row with ID
    // 9 and a current one with ID 4, the current row is read later and stays.
    QHash<QString, SummaryItem> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, 收费类别, XM FROM SETUPSFXM WHERE DH IS NOT NULL "
                                         "ORDER BY CASE WHEN COALESCE(终止日期, '') = '' THEN 1 ELSE 0 END, ID"));
    while (q.next()) out.insert(TextOf(q.value(0)), {TextOf(q.value(1)), TextOf(q.value(2))});
    return out;
}

// The receipt lines that count for the scope, collected in the run's days by its methods.
void SummaryLines(QString& sql, const ReceiptScope& scope, const CollectionSummaryRun& run, const ReportFilter& items,
                  QVariantList& params) {
    // Continues a statement that so far holds just its SELECT list. The values go into params in
    // the order in which the conditions are written, so a new condition must be added to the text
    // and the values at the same place. The caller may still append a GROUP BY.
    sql += ReceiptLinesFrom(scope, items, params);
    sql += QStringLiteral(" AND ") + run.dates.sql(QStringLiteral("t.收款日期"), params);
    sql += QStringLiteral(" AND ") + run.methods.sql(QStringLiteral("t.收款方式"), params);
}

// Counting by department leaves the payments without receipt out. Summary and detail both ask
// here, so they leave them out together.
bool SummaryCountsPayments(const CollectionSummaryRun& run) {
    return CountingOption(run.option) != CountingOption::ByDepartment;
}
}  // namespace

// Rows are first gathered per office in a list of lists, because the payments of all offices
// arrive in one query while the receipts come later, office by office. Each office's list is
// sorted once both parts are in it.
std::vector<CollectionSummaryRow> SummarizeCollections(Db& db, const CollectionSummaryRun& run, ReportProgress* progress) {
    std::vector<CollectionSummaryRow> out;
    // Nothing can match without an item, so the function returns before any query.
    if (run.items.isNone()) return out;
    // The office codes, the scopes, the gathered rows and run.offices share one index: position i
    // means the same office in all of them.
    const QStringList offices = run.officeCodes();
    const QList<ReceiptScope> scopes = ReceiptScopesOf(db, CountingOption(run.option), offices, run.deptCode);
    const QHash<QString, SummaryItem> items = SummaryItems(db);
    // One row per item and source: the receipts, and each payer road of the payments without
    // receipt (all kept, so that equal sums of two sources both count).
    std::vector<std::vector<CollectionSummaryRow>> rows(size_t(offices.size()));
    // Reads four neighbouring columns beginning at `from`: item code, source, amount, income. The
    // payments query has the office in front and passes 1; the receipts query has no such column
    // and passes 0.
    const auto add = [&](int at, const QSqlQuery& q, int from) {
        CollectionSummaryRow r;
        r.office = run.offices[at];
        r.itemCode = TextOf(q.value(from));
        // A code that the item table doesn't know still gets its row, with an empty category and
        // the code itself as its name.
        const SummaryItem item = items.value(r.itemCode, {QString(), r.itemCode});
        r.category = item.category;
        r.itemName = item.name;
        r.source = q.value(from + 1).toInt();
        r.amount = Money::FromVariant(q.value(from + 2));
        // SUM gives NULL when no entry of the group has an income. The field then stays unset,
        // which the table shows as an empty cell and not as 0.
        if (!q.value(from + 3).isNull()) r.income = Money::FromVariant(q.value(from + 3));
        rows[size_t(at)].push_back(r);
    };
    if (progress) progress->setTotal(run.offices.size());
    if (SummaryCountsPayments(run) && !offices.isEmpty()) {
        // The payments without receipt of all the offices, read once.
        if (progress) {
            progress->setStage(QStringLiteral("请稍候，正在统计 %1……").arg(run.offices.first().name));
            progress->checkStop();
        }
        QVariantList params;
        // The road is shifted by one so that 0 stays free for the receipts: road 0 becomes source
        // 1, road 2 becomes source 3. CollectionDetail undoes this by subtracting 1.
        const QString sql = QStringLiteral("SELECT p.office, p.code, 1 + p.road, SUM(p.amount), SUM(p.income) FROM (") +
                            PaymentsWithoutReceiptSql(offices, run, params) +
                            QStringLiteral(") p GROUP BY p.office, p.code, p.road");
        QSqlQuery q = db.exec(sql, params);
        while (q.next())
            for (int i = 0; i < offices.size(); ++i)
                if (offices[i] == TextOf(q.value(0))) add(i, q, 1);
    }
    for (int i = 0; i < run.offices.size(); ++i) {
        if (progress) {
            // The stop request is looked at before each office's query, so a stop takes effect
            // between two offices.
            progress->setStage(QStringLiteral("请稍候，正在统计 %1……").arg(run.offices[i].name));
            progress->checkStop();
        }
        QVariantList params;
        // The constant 0 is the source number of receipts. Income is the amount less the tax, and
        // a missing tax counts as 0: 105 with a tax of 5 gives 100, and without a recorded tax
        // 105.
        QString sql = QStringLiteral("SELECT l.收费项目代号, 0, SUM(l.金额), SUM(l.金额 - COALESCE(l.税额, 0))");
        SummaryLines(sql, scopes[i], run, run.items, params);
        sql += QStringLiteral(" GROUP BY l.收费项目代号");
        QSqlQuery q = db.exec(sql, params);
        while (q.next()) add(i, q, 0);
        std::vector<CollectionSummaryRow>& mine = rows[size_t(i)];
        // Source is the last key, so an item with several sources has its rows side by side in a
        // fixed order. The sort stays within one office; the offices themselves keep the run's
        // order because the lists are appended in turn.
        std::sort(mine.begin(), mine.end(), [](const CollectionSummaryRow& a, const CollectionSummaryRow& b) {
            if (int c = a.category.compare(b.category)) return c < 0;
            if (a.itemCode != b.itemCode) return a.itemCode < b.itemCode;
            return a.source < b.source;
        });
        out.insert(out.end(), mine.begin(), mine.end());
        if (progress) progress->advance();
    }
    return out;
}

CollectionSummaryTotals SumCollectionRows(const std::vector<CollectionSummaryRow>& rows) {
    CollectionSummaryTotals t;
    for (const CollectionSummaryRow& r : rows) {
        t.amount += r.amount;
        t.income += r.income.value_or(Money());
        // Adds the taxes as rounded row by row, not the difference of the two sums, so the total
        // matches what a reader gets by adding up the column.
        t.tax += r.tax();
    }
    return t;
}

ReportTable CollectionSummaryTable(const std::vector<CollectionSummaryRow>& rows) {
    ReportTable t;
    t.format = kCollectionSummaryFormat;
    // Counts the rows already in the table, so subtotal and total rows take numbers too: an office
    // with two items uses 1 and 2, its subtotal is 3, and the next office begins at 4.
    auto number = [&t] { return QString::number(t.rows.size() + 1); };
    auto sums = [](const CollectionSummaryTotals& s) {
        return QStringList{ReportAmount(s.amount), ReportAmount(s.tax), ReportAmount(s.income)};
    };
    // Takes one run of neighbouring rows with the same office code per pass and then jumps behind
    // it. Rows of an office must therefore stand together, or it would get several subtotals. With
    // three rows of one office and two of another, i goes 0, 3, 5.
    for (size_t i = 0; i < rows.size();) {
        size_t end = i;
        while (end < rows.size() && rows[end].office.code == rows[i].office.code) ++end;
        const std::vector<CollectionSummaryRow> office(rows.begin() + qsizetype(i), rows.begin() + qsizetype(end));
        for (const CollectionSummaryRow& r : office)
            t.add(QStringList{number(), r.office.name, r.category, r.itemName, ReportAmount(r.amount), ReportAmount(r.tax()),
                              r.income ? ReportAmount(*r.income) : QString(), QString(),
                              r.office.code + u' ' + r.itemCode});
        // The row gets seven cells, columns 0 to 6, so the hidden key in column 8 stays empty. The
        // form recognises by this that the row has no detail.
        t.mark(t.add(QStringList{number(), QStringLiteral("小计"), QString(), QString()} + sums(SumCollectionRows(office))),
               kSummarySubtotalBack, 1, 8);
        i = end;
    }
    if (!rows.empty())
        t.mark(t.add(QStringList{number(), QStringLiteral("合计"), QString(), QString()} + sums(SumCollectionRows(rows))),
               kSummaryTotalBack, 1, 8);
    t.mergeCols = {1, 2};
    t.hiddenCols = {8};
    return t;
}

// Receipt lines and payments are read separately and put in order together at the end. A source of
// -1 takes both parts, 0 the receipts alone, and a higher number the payments of one road.
std::vector<CollectionDetailRow> CollectionDetail(Db& db, const CollectionSummaryRun& run, const QString& office,
                                                  const QString& itemCode, int source) {
    // An office outside the run gives -1, which must be caught before it is used as an index into
    // the scopes.
    const int at = int(run.officeCodes().indexOf(office));
    if (at < 0 || itemCode.isEmpty()) return {};
    std::deque<CollectionDetailRow> out;  // read as it comes; ordered into a vector at the end
    // The scopes are worked out for all offices of the run and not for this one alone, because
    // which office takes a department's shared receipts depends on who else was chosen.
    const ReceiptScope scope = ReceiptScopesOf(db, CountingOption(run.option), run.officeCodes(), run.deptCode)[at];
    const ReportFilter item = ReportFilter::Of({itemCode});
    ReportTexts texts;
    if (source <= 0) {
        QVariantList params;
        QString sql = QStringLiteral("SELECT t.入库单编号, t.票据编号, t.付款人, l.项目, l.摘要, l.金额, "
                                     "l.金额 - COALESCE(l.税额, 0), t.收款日期, t.收款人, t.开票人, t.开票日期, l.ID");
        SummaryLines(sql, scope, run, item, params);
        StreamedQuery q = db.execStreamed(sql, params);
        while (q.next()) {
            CollectionDetailRow r;
            // The number passed with each text is different for each column, from 1 to 8. A
            // further column that goes through texts needs a number of its own.
            r.book = texts.shared(TextOf(q.value(0)), 1);
            r.number = texts.shared(TextOf(q.value(1)), 2);
            r.payer = texts.shared(TextOf(q.value(2)), 3);
            r.item = texts.shared(TextOf(q.value(3)), 4);
            r.summary = TextOf(q.value(4));
            // A NULL stays unset instead of becoming 0, so the detail can show an empty cell.
            if (!q.value(5).isNull()) r.amount = Money::FromVariant(q.value(5));
            if (!q.value(6).isNull()) r.income = Money::FromVariant(q.value(6));
            r.collectedOn = texts.shared(ReportDay(q.value(7)), 5);
            r.cashier = texts.shared(TextOf(q.value(8)), 6);
            r.issuer = texts.shared(TextOf(q.value(9)), 7);
            r.issuedOn = texts.shared(ReportDay(q.value(10)), 8);
            // Keeps the ID of the receipt line. Rows from payments keep the default 0.
            r.order = q.value(11).toLongLong();
            out.push_back(std::move(r));
        }
    }
    if (SummaryCountsPayments(run) && source != 0) {
        CollectionSummaryRun one = run;
        // PaymentsWithoutReceiptSql takes its items from a run, so a copy narrowed to the one item
        // is passed; days, methods and the rest stay those of the summary.
        one.items = item;
        const QString name = ItemNames(db).value(itemCode, itemCode);
        QVariantList params;
        QSqlQuery q = db.exec(PaymentsWithoutReceiptSql({office}, one, params), params);
        while (q.next()) {
            // With source 3 only rows of road 2 pass. With -1 the first test fails and every road
            // is kept.
            if (source > 0 && q.value(10).toInt() != source - 1) continue;  // another road's row
            CollectionDetailRow r;
            const bool household = q.value(10).toInt() == report_states::PayerRoad::Household;
            // For a household the second column goes in front of the first, with a blank between
            // them; the other roads use the first column alone.
            r.payer = household ? TextOf(q.value(1)) + u' ' + TextOf(q.value(0)) : TextOf(q.value(0));
            r.item = name;
            r.book = TextOf(q.value(11));
            r.number = TextOf(q.value(12));
            r.collectedOn = ReportDay(q.value(3));
            r.cashier = TextOf(q.value(4));
            r.summary = TextOf(q.value(5)) + u'-' + TextOf(q.value(6));
            if (!q.value(7).isNull()) r.amount = Money::FromVariant(q.value(7));
            if (!q.value(8).isNull()) r.income = Money::FromVariant(q.value(8));
            out.push_back(std::move(r));
        }
    }
    return SortedByReceipt(out);
}

// Each row writes 13 cells, columns 0 to 12, strictly from left to right. A value that is missing
// must still be written as an empty text, or everything after it would move one column to the
// left.
ReportTable CollectionDetailTable(const std::vector<CollectionDetailRow>& rows) {
    ReportTable t;
    t.format = kCollectionDetailFormat;
    t.rows.reserve(rows.size() + 1);
    Money amount, tax, income;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CollectionDetailRow& r = rows[i];
        // The cells as values (the grid and the export write their texts).
        t.rows.startRow();
        t.rows.appendCount(qint64(i) + 1);
        for (const QString* cell : {&r.book, &r.number, &r.payer, &r.item}) t.rows.appendText(*cell);
        // A summary is put in square brackets, "abc" becoming "[abc]"; an empty one stays empty
        // rather than showing a bare pair.
        t.rows.appendText(r.summary.isEmpty() ? QString() : u'[' + r.summary + u']');
        if (r.amount) AppendReportAmount(t.rows, *r.amount);
        else t.rows.appendText({});
        AppendReportAmount(t.rows, r.tax());
        if (r.income) AppendReportAmount(t.rows, *r.income);
        else t.rows.appendText({});
        for (const QString* cell : {&r.collectedOn, &r.cashier, &r.issuer, &r.issuedOn}) t.rows.appendText(*cell);
        // Missing values count as 0 in the totals although their cells are empty. The tax total
        // adds the rounded taxes of the rows, as the summary does.
        amount += r.amount.value_or(Money());
        income += r.income.value_or(Money());
        tax += r.tax();
    }
    if (!rows.empty()) {
        // Has an entry for each of the 14 columns; 6, 7 and 8 are amount, tax and income, the same
        // places as in the rows above. No rows means no total row.
        QStringList total(14);
        total[1] = QStringLiteral("合计");
        total[6] = ReportAmount(amount);
        total[7] = ReportAmount(tax);
        total[8] = ReportAmount(income);
        t.mark(t.add(total), kSummaryTotalBack, 1, 13);
    }
    t.mergeCols = {0, 1, 2};
    t.hiddenCols = {13};
    return t;
}
