#include "reports/collection/daily_collection.h"
#include "common/db.h"
#include "common/values.h"
#include "reports/frame/report_data.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/report_states.h"
#include <QSqlQuery>
#include <algorithm>

QStringList CountingOptionTexts() {
    return {QStringLiteral("不分部门统计"), QStringLiteral("按部门统计"), QStringLiteral("按管理项目统计")};
}

Money DailyCollectionRow::income() const { return amount.value_or(Money()) - tax.value_or(Money()); }

namespace {
const QString kWithoutReceiptNumber = QStringLiteral("不记录票据信息");

std::optional<Money> DailyShown(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return Money::FromVariant(v).RoundTo(2);
}

// The receipt lines of parts A to C, one statement, in the order the report lists them: by
// book, number as shown (with its mark of part B or C) and payer as text (byte order, which is
// the order of their characters), and a receipt's lines in the order they were written.
QString DailyReceiptSql(const Db& db, const DailyCollectionRun& run, const ReceiptScope& scope, QVariantList& params) {
    const QString columns = QStringLiteral(
        "COALESCE(t.入库单编号, '') AS book, %1 AS number, COALESCE(t.付款人, '') AS payer, t.地址, l.项目, l.摘要, l.金额, "
        "l.税额, t.开票日期, t.开票人, t.收款日期, t.收款人, l.ID AS line, t.ID AS receipt");
    // Each piece binds its values as it is written, so the text is built one piece a statement.
    QString sql;
    auto cashier = [&](const QString& column) {
        if (run.cashier.isEmpty()) return;
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
        params << run.cashier;
    };
    const QString first = run.dates.from.toString(Qt::ISODate), after = run.dates.to.addDays(1).toString(Qt::ISODate);
    // A receipt issued before it is paid shows its tax on its issue day and the rest on its
    // collection day. One issued on or after its collection day (a bulk invoice printed for
    // rows collected earlier) is no such receipt: its collection day shows it whole, as it
    // showed its rows before the receipt existed, and its issue day shows nothing.
    // A and C, read in one pass over the range's collections: collected in the range, and not
    // issued before it or never dated as issued (A), or issued before it (C, its number marked).
    const QString issuedBefore = QStringLiteral("COALESCE(t.开票日期, '') <> '' AND t.开票日期 < ?");
    sql += QStringLiteral("SELECT CASE WHEN %1 THEN 2 ELSE 0 END AS part, ").arg(issuedBefore) +
           columns.arg(QStringLiteral("COALESCE(t.票据编号, '') || CASE WHEN %1 THEN '(预开收款)' ELSE '' END").arg(issuedBefore));
    params << first << first;
    sql += ReceiptLinesFrom(scope, run.items, params);
    sql += QStringLiteral(" AND ") + run.dates.sql(QStringLiteral("t.收款日期"), params);
    sql += QStringLiteral(" AND ") + run.methods.sql(QStringLiteral("t.收款方式"), params);
    cashier(QStringLiteral("t.收款人"));
    // B: issued in the range, not collected yet or collected after it; whatever the method, by
    // its issuer.
    sql += QStringLiteral(" UNION ALL SELECT 1 AS part, ") + columns.arg(QStringLiteral("COALESCE(t.票据编号, '') || '(预开)'"));
    sql += ReceiptLinesFrom(scope, run.items, params);
    sql += QStringLiteral(" AND ") + run.dates.sql(QStringLiteral("t.开票日期"), params);
    sql += QStringLiteral(" AND (COALESCE(t.收款日期, '') = '' OR t.收款日期 >= ?)");
    params << after;
    cashier(QStringLiteral("t.开票人"));
    const QString bytes = db.dialect().isPostgres() ? QStringLiteral(" COLLATE \"C\"") : QString();
    // SQLite merges the parts, each in its order (a list of the columns would have it sort them
    // all once more). The line's key orders the lines and is not read: their order is the rows'.
    return QStringLiteral("SELECT * FROM (%1) x ORDER BY x.book%2, x.number%2, x.payer%2, x.line").arg(sql, bytes);
}

}  // namespace

DailyCollectionRows ListDailyCollections(Db& db, const DailyCollectionRun& run, ReportProgress* progress) {
    if (run.offices.isEmpty() || run.items.isNone()) return {};
    DailyCollectionRows out;  // read as it comes, in the report's order (payments without receipt after)
    const QString office = run.offices.first().code;
    const ReceiptScope scope = ReceiptScopeOf(db, CountingOption(run.option), office, run.deptCode);
    ReportTexts texts;
    if (scope.any) {
        QVariantList params;
        const QString sql = DailyReceiptSql(db, run, scope, params);
        StreamedQuery q = db.execStreamed(sql, params);
        qint64 lastReceipt = -1;
        int lastPart = -1;
        while (q.next()) {
            const int part = q.value(0).toInt();
            const qint64 receipt = q.value(14).toLongLong();
            // A receipt's lines come together: the receipt's own cells are read on its first.
            const bool sameReceipt = receipt == lastReceipt && part == lastPart && !out.empty();
            lastReceipt = receipt;
            lastPart = part;
            DailyCollectionRow& r = out.emplace_back();  // the rows before stay where they are
            r.part = part == 0 ? DailyCollectionRow::Collected
                               : part == 1 ? DailyCollectionRow::PreIssued : DailyCollectionRow::PreIssuedCollected;
            if (sameReceipt) {
                const DailyCollectionRow& before = out[out.size() - 2];
                r.book = before.book;
                r.number = before.number;
                r.payer = before.payer;
                r.address = before.address;
                r.issuedOn = before.issuedOn;
                r.issuer = before.issuer;
                r.collectedOn = before.collectedOn;
                r.cashier = before.cashier;
            } else {
                r.book = texts.shared(TextOf(q.value(1)), 1);
                r.number = texts.sharedWithLast(TextOf(q.value(2)), 2);
                r.payer = texts.shared(TextOf(q.value(3)), 3);
                r.address = texts.shared(TextOf(q.value(4)), 4);
                r.issuedOn = texts.shared(ReportDay(q.value(9)), 7);
                r.issuer = texts.shared(TextOf(q.value(10)), 8);
                r.collectedOn = texts.shared(ReportDay(q.value(11)), 9);
                r.cashier = texts.shared(TextOf(q.value(12)), 10);
            }
            r.item = texts.shared(TextOf(q.value(5)), 5);
            r.summary = texts.shared(TextOf(q.value(6)), 6);
            const std::optional<Money> amount = DailyShown(q.value(7)), tax = DailyShown(q.value(8));
            switch (r.part) {
            case DailyCollectionRow::Collected:
                r.amount = amount;
                r.tax = tax;
                break;
            case DailyCollectionRow::PreIssued:
                r.amount = tax;
                r.tax = tax;
                break;
            default:
                if (amount || tax) r.amount = amount.value_or(Money()) - tax.value_or(Money());
                r.tax = Money();
                break;
            }
            r.order = qint64(out.size());
            if (progress && out.size() % 1000 == 0) {
                progress->setDone(qint64(out.size()));
                progress->checkStop();
            }
        }
    }
    if (CountingOption(run.option) != CountingOption::ByDepartment) {
        const QHash<QString, QString> names = ItemNames(db);
        QVariantList params;
        QSqlQuery q = db.exec(PaymentsWithoutReceiptSql({office}, run, params), params);
        while (q.next()) {
            DailyCollectionRow r;
            r.part = DailyCollectionRow::WithoutReceipt;
            r.payer = TextOf(q.value(0));
            r.address = TextOf(q.value(1));
            r.book = TextOf(q.value(11));
            r.number = q.value(12).toString().isEmpty() ? kWithoutReceiptNumber : TextOf(q.value(12));
            r.item = texts.shared(names.value(TextOf(q.value(2)).trimmed(), TextOf(q.value(2))), 5);
            r.collectedOn = texts.shared(ReportDay(q.value(3)), 9);
            r.cashier = texts.shared(TextOf(q.value(4)), 10);
            r.summary = TextOf(q.value(5)) + u'-' + TextOf(q.value(6));
            r.amount = DailyShown(q.value(7));
            r.tax = DailyShown(q.value(9));
            out.push_back(std::move(r));
        }
    }
    if (progress) progress->checkStop();
    return SortedByReceipt<DailyCollectionRows, DailyCollectionRows>(out);
}

DailyCollectionTotals SumDailyCollections(const DailyCollectionRows& rows) {
    DailyCollectionTotals t;
    for (const DailyCollectionRow& r : rows) {
        t.amount += r.amount.value_or(Money());
        t.tax += r.tax.value_or(Money());
        t.income += r.income();
    }
    return t;
}

ReportTable DailyCollectionTable(const DailyCollectionRows& rows) {
    ReportTable t;
    t.format = kDailyCollectionFormat;
    // Cells go in as values; a summary shared by the rows before keeps its bracketed text.
    QString summary, bracketed;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DailyCollectionRow& r = rows[i];
        if (r.summary.constData() != summary.constData() || r.summary.size() != summary.size()) {
            summary = r.summary;
            bracketed = summary.isEmpty() ? QString() : u'[' + summary + u']';
        }
        ReportRows& cells = t.rows;
        cells.startRow();
        cells.appendCount(qint64(i) + 1);
        for (const QString* text : {&r.book, &r.number, &r.payer, &r.address, &r.item, &std::as_const(bracketed)})
            cells.appendText(*text);
        if (r.amount) AppendReportAmount(cells, *r.amount);
        else cells.appendText({});
        if (r.tax) AppendReportAmount(cells, *r.tax);
        else cells.appendText({});
        AppendReportAmount(cells, r.income());
        for (const QString* text : {&r.issuedOn, &r.issuer, &r.collectedOn, &r.cashier}) cells.appendText(*text);
    }
    if (!rows.empty()) {
        const DailyCollectionTotals sums = SumDailyCollections(rows);
        QStringList total(14);
        total[1] = QStringLiteral("合计");
        total[7] = ReportAmount(sums.amount);
        total[8] = ReportAmount(sums.tax);
        total[9] = ReportAmount(sums.income);
        t.add(total);
    }
    t.mergeCols = {0, 1, 2};
    t.hiddenCols = {13};
    return t;
}
