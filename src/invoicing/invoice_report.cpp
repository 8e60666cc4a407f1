#include "invoicing/invoice_report.h"
#include "common/db.h"
#include "common/session.h"
#include "common/values.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// "?, ?, ?" for a list of bound values.
QString InvoiceReportMarks(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// "a IN (?, ?)" with the values appended to `params`; a condition no row meets
// when the list is empty.
QString InvoiceReportInList(const QString& column, const QStringList& values, QVariantList& params) {
    if (values.isEmpty()) return QStringLiteral("1 = 0");
    for (const QString& v : values) params << v;
    return column + QStringLiteral(" IN (") + InvoiceReportMarks(values.size()) + u')';
}

QString InvoiceReportDay(const QVariant& v) { return TextOf(v).trimmed().left(10); }

// Texts that repeat from line to line share one copy: books, items, clerks and days are few.
class InvoiceReportTexts {
public:
    // The text made of a column's value, made again only when the value differs from the
    // line before's.
    template <typename Make>
    QString derived(int column, const QString& raw, Make make) {
        Derived& d = derived_[column];
        if (d.valid && d.raw == raw) return d.made;
        d = {raw, make(raw), true};
        return d.made;
    }
    // The text, or an equal one kept from any line before (up to a few thousand texts).
    QString common(QString text) {
        if (auto it = seen_.constFind(text); it != seen_.cend()) return *it;
        if (seen_.size() < 4096) seen_.insert(text);
        return text;
    }

private:
    struct Derived {
        QString raw, made;
        bool valid = false;
    };
    Derived derived_[4];
    QSet<QString> seen_;
};

// Equal texts, told at once when both are the same shared copy.
int InvoiceReportCompare(const QString& a, const QString& b) {
    if (a.constData() == b.constData() && a.size() == b.size()) return 0;
    return a.compare(b);
}
}  // namespace

QList<OfficeEntry> LoadInvoiceReportOffices(Db& db) {
    OfficeFilter filter;
    filter.kind = OfficeFilter::Kind::ResidentialOrMixed;
    filter.currentOnly = false;
    filter.everyOffice = IsSuperUser();  // the super-user belongs to no department
    return LoadOffices(db, filter);
}

QList<InvoiceReportCategory> LoadInvoiceReportItems(Db& db) {
    QList<InvoiceReportCategory> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT 收费类别, DH, XM FROM SETUPSFXM WHERE 收费类别 IS NOT NULL "
        "ORDER BY 收费类别, DH NULLS FIRST, ID"));
    while (q.next()) {
        const QString category = q.value(0).toString();
        if (out.isEmpty() || out.last().name != category) out << InvoiceReportCategory{category, {}};
        out.last().items << InvoiceReportItem{TextOf(q.value(1)), TextOf(q.value(2))};
    }
    return out;
}

QList<InvoiceReportType> LoadInvoiceReportTypes(Db& db) {
    QList<InvoiceReportType> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT 票据类型代号, 票据类型, 税控 FROM 票据类型 ORDER BY 票据类型代号 NULLS FIRST, ID"));
    while (q.next()) out << InvoiceReportType{TextOf(q.value(0)), TextOf(q.value(1)), q.value(2).toInt() != 0};
    // The user-defined layouts: their receipts carry the layout's 编号字 as book (generated
    // numbers) or as the type of their books (managed books).
    q = db.exec(QStringLiteral("SELECT 编号字, MIN(格式名称) FROM 票据自定义格式 WHERE COALESCE(编号字, '') <> '' "
                               "AND 编号字 NOT IN (SELECT 票据类型代号 FROM 票据类型 WHERE 票据类型代号 IS NOT NULL) "
                               "GROUP BY 编号字 ORDER BY 编号字"));
    while (q.next()) out << InvoiceReportType{TextOf(q.value(0)), TextOf(q.value(1)), false};
    return out;
}

QList<InvoiceDetailRecord> ListInvoiceDetail(Db& db, const InvoiceDetailQuery& query,
                                             const InvoiceReportProgress& progress) {
    // The receipts of the office are those its department issued; offices that share a
    // department list the same receipts. The department and the items are looked up
    // first, so that the planner sees their values: it then estimates the lines well and
    // reads them in one pass (a department given by a subquery made it guess a few rows
    // and plan the reading of a month as that of a handful).
    const QVariant dept = db.scalar(QStringLiteral("SELECT 对应部门代号 FROM 设置管理处 WHERE GYD_DH = ?"), {query.officeCode});
    QStringList items;
    if (!query.itemCodes.isEmpty()) {
        QVariantList codes;
        QSqlQuery known = db.exec(QStringLiteral("SELECT DISTINCT DH FROM SETUPSFXM WHERE ")
                                      + InvoiceReportInList(QStringLiteral("DH"), query.itemCodes, codes),
                                  codes);
        while (known.next()) items << known.value(0).toString();
    }
    if (dept.isNull() || items.isEmpty() || query.typeCodes.isEmpty()) {
        if (progress) progress(0);
        return {};
    }
    QVariantList params;
    QString sql = QStringLiteral(
        "SELECT t.ID, t.入库单编号, t.票据编号, t.付款人, t.开票日期, t.开票人, t.收款日期, "
        "CASE WHEN e.book IS NULL THEN 0 ELSE 1 END AS exchange_row, l.ID, l.项目, l.摘要, l.金额, l.税额 "
        "FROM 票据 t JOIN 票据开票数据 l ON l.票据id = t.ID "
        // An invoice issued in exchange for an internal receipt: the exchanged receipt
        // names its book and number.
        "LEFT JOIN (SELECT DISTINCT x.对应调换票据入库单 AS book, x.内换票据编号 AS number FROM 票据 x "
        "WHERE x.内换票据编号 IS NOT NULL AND x.内换日期 IS NOT NULL AND x.内换日期 <> '' AND x.开票部门编号 = ?) e "
        "ON e.book = t.入库单编号 AND e.number = t.票据编号 "
        "WHERE t.开票部门编号 = ? AND t.开票日期 >= ? AND t.开票日期 < ? "
        "AND t.退票日期 IS NULL AND t.作废日期 IS NULL "
        // A receipt issued in place of another is not listed.
        "AND (t.被换票票据编号 IS NULL OR t.被换票票据编号 = '') ");
    params << dept << dept << query.from.toString(Qt::ISODate) << query.to.addDays(1).toString(Qt::ISODate);
    sql += QStringLiteral(" AND ") + InvoiceReportInList(QStringLiteral("l.收费项目代号"), items, params);
    // "选择全部" keeps the receipts not collected yet, which have no method, and those of a
    // method the list lacks (bank withholding writes its own).
    if (!query.allMethods)
        sql += QStringLiteral(" AND ") + InvoiceReportInList(QStringLiteral("t.收款方式"), query.methods, params);
    if (query.uncollectedOnly) sql += QStringLiteral(" AND t.收款日期 IS NULL");
    // The books of the types, and the types' codes themselves: a layout's generated numbers
    // have its 编号字 as book and no book row. One list the receipt's book is looked up in, so
    // that the planner joins it (an OR of two tests made it guess the receipts' reading a
    // hundred times dearer than it is, and compile it on PostgreSQL).
    sql += QStringLiteral(" AND t.入库单编号 IN (SELECT b.入库单编号 FROM 票据入库单 b WHERE ")
           + InvoiceReportInList(QStringLiteral("b.票据类型编号"), query.typeCodes, params);
    for (const QString& code : query.typeCodes) {
        sql += QStringLiteral(" UNION ALL SELECT CAST(? AS TEXT)");
        params << code;
    }
    sql += u')';
    // No ORDER BY: sorted by the database, no line would come before all were read and
    // sorted (seconds for a year of an office, with the window frozen); they are ordered below.

    QList<InvoiceDetailRecord> out;
    std::vector<qint64> lineIds;
    // Each receipt's texts are read once and shared by its lines.
    QHash<qint64, QExplicitlySharedDataPointer<const InvoiceDetailReceipt>> receipts;
    QExplicitlySharedDataPointer<const InvoiceDetailReceipt> receipt;
    InvoiceReportTexts texts;
    const auto day = [&texts](const QString& t) { return texts.common(InvoiceReportDay(t)); };
    QSqlQuery q = db.execStreamed(sql, params);
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (!receipt || id != receipt->id) {
            auto& known = receipts[id];
            if (!known) {
                auto* made = new InvoiceDetailReceipt;
                made->id = id;
                made->exchange = q.value(7).toInt() != 0;
                made->入库单编号 = texts.common(TextOf(q.value(1)));
                made->票据编号 = TextOf(q.value(2)) + (made->exchange ? kExchangeMark : QString());
                made->付款人 = TextOf(q.value(3));
                made->开票日期 = texts.derived(1, TextOf(q.value(4)), day);
                made->开票人 = texts.common(TextOf(q.value(5)));
                made->收款日期 = texts.derived(2, TextOf(q.value(6)), day);
                known.reset(made);
            }
            receipt = known;
        }
        lineIds.push_back(q.value(8).toLongLong());
        InvoiceDetailRecord& r = out.emplaceBack();
        r.receipt = receipt;
        r.项目 = texts.common(TextOf(q.value(9)));
        const QVariant summary = q.value(10);
        if (!summary.isNull())
            r.摘要 = texts.derived(0, summary.toString(), [](const QString& t) { return u'[' + t + u']'; });
        r.金额 = Money::FromVariant(q.value(11)).RoundTo(2);
        if (const QVariant tax = q.value(12); !tax.isNull()) r.税额 = Money::FromVariant(tax).RoundTo(2);
        if (progress && out.size() % 200 == 0 && !progress(int(out.size()))) return {};
    }
    if (progress && !progress(int(out.size()))) return {};
    receipts.clear();
    OrderInvoiceDetail(out, lineIds);
    if (progress && !progress(int(out.size()))) return {};
    return out;
}

void OrderInvoiceDetail(QList<InvoiceDetailRecord>& lines, const std::vector<qint64>& lineIds) {
    // The lines of a receipt mostly come one after another: the runs of them are sorted, not
    // each line.
    struct InvoiceReportRun {
        const InvoiceDetailReceipt* receipt;
        qint64 firstLineId;
        qsizetype first, count;
    };
    std::vector<InvoiceReportRun> runs;
    const QList<InvoiceDetailRecord>& read = lines;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const InvoiceDetailReceipt* receipt = read[i].receipt.data();
        if (!runs.empty() && runs.back().receipt == receipt && lineIds[size_t(i)] > lineIds[size_t(i - 1)])
            ++runs.back().count;
        else
            runs.push_back({receipt, lineIds[size_t(i)], i, 1});
    }
    std::sort(runs.begin(), runs.end(), [](const InvoiceReportRun& a, const InvoiceReportRun& b) {
        const InvoiceDetailReceipt& x = *a.receipt;
        const InvoiceDetailReceipt& y = *b.receipt;
        if (x.exchange != y.exchange) return !x.exchange;
        if (int c = InvoiceReportCompare(x.入库单编号, y.入库单编号)) return c < 0;
        if (int c = InvoiceReportCompare(x.票据编号, y.票据编号)) return c < 0;
        if (int c = InvoiceReportCompare(x.付款人, y.付款人)) return c < 0;
        if (x.id != y.id) return x.id < y.id;
        return a.firstLineId < b.firstLineId;
    });
    std::vector<qsizetype> order;
    order.reserve(size_t(read.size()));
    for (size_t k = 0; k < runs.size();) {
        const size_t start = order.size();
        size_t next = k;
        for (; next < runs.size() && runs[next].receipt == runs[k].receipt; ++next)
            for (qsizetype i = runs[next].first; i < runs[next].first + runs[next].count; ++i) order.push_back(i);
        // A receipt whose lines came in several runs: its lines by the order they were written.
        if (next - k > 1)
            std::sort(order.begin() + qsizetype(start), order.end(),
                      [&lineIds](qsizetype a, qsizetype b) { return lineIds[size_t(a)] < lineIds[size_t(b)]; });
        k = next;
    }
    // The lines are put in that order where they stand, a cycle of the order at a time: line
    // k takes the one read as order[k]. No second list of all the lines is made.
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k] < 0 || order[k] == qsizetype(k)) continue;
        InvoiceDetailRecord first = std::move(lines[qsizetype(k)]);
        size_t to = k;
        for (qsizetype from = order[to]; from != qsizetype(k); from = order[to]) {
            lines[qsizetype(to)] = std::move(lines[from]);
            order[to] = -1;
            to = size_t(from);
        }
        lines[qsizetype(to)] = std::move(first);
        order[to] = -1;
    }
}

InvoiceDetailTotals SumInvoiceDetail(const QList<InvoiceDetailRecord>& records) {
    InvoiceDetailTotals t;
    for (const InvoiceDetailRecord& r : records) {
        t.amount += r.金额;
        if (r.税额) t.tax += *r.税额;
    }
    return t;
}

QString InvoiceReportDateRange(const QDate& from, const QDate& to) {
    const QString format = QStringLiteral("yyyy年MM月dd日");
    return QStringLiteral("日期范围:") + from.toString(format) + QStringLiteral("至") + to.toString(format);
}
