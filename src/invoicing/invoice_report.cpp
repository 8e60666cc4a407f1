#include "invoicing/invoice_report.h"
#include "common/db.h"
#include "common/session.h"
#include "common/values.h"
#include <QHash>
#include <QSqlQuery>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <optional>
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

// A receipt and a line as the list keeps them: texts by their number in the list's store.
struct InvoiceReportReceiptValues {
    qint64 id;
    quint32 book, number, payer, issued, collected, clerk;
    bool exchange;
};
struct InvoiceReportLineValues {
    qint64 amount, tax;  // Money::raw
    quint32 receipt, item, summary;
    bool hasTax;
};
}  // namespace
Q_DECLARE_TYPEINFO(InvoiceReportReceiptValues, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(InvoiceReportLineValues, Q_PRIMITIVE_TYPE);

struct InvoiceDetailList::Data {
    QString chars;                 // every text, one after the other
    QList<quint32> starts{0, 0};   // text k is chars[starts[k], starts[k + 1]); text 0 is empty
    QList<InvoiceReportReceiptValues> receipts;
    QList<InvoiceReportLineValues> lines;

    QStringView text(quint32 k) const { return QStringView(chars).mid(starts[k], starts[k + 1] - starts[k]); }
    QString string(quint32 k) const { return text(k).toString(); }
    const InvoiceReportReceiptValues& receiptOf(qsizetype line) const { return receipts[lines[line].receipt]; }
};

qsizetype InvoiceDetailList::size() const { return d_ ? d_->lines.size() : 0; }

QString InvoiceDetailLine::入库单编号() const { return list_->d_->string(list_->d_->receiptOf(i_).book); }
QString InvoiceDetailLine::票据编号() const { return list_->d_->string(list_->d_->receiptOf(i_).number); }
QString InvoiceDetailLine::付款人() const { return list_->d_->string(list_->d_->receiptOf(i_).payer); }
QString InvoiceDetailLine::项目() const { return list_->d_->string(list_->d_->lines[i_].item); }
QString InvoiceDetailLine::摘要() const { return list_->d_->string(list_->d_->lines[i_].summary); }
QString InvoiceDetailLine::开票日期() const { return list_->d_->string(list_->d_->receiptOf(i_).issued); }
QString InvoiceDetailLine::开票人() const { return list_->d_->string(list_->d_->receiptOf(i_).clerk); }
QString InvoiceDetailLine::收款日期() const { return list_->d_->string(list_->d_->receiptOf(i_).collected); }
bool InvoiceDetailLine::exchange() const { return list_->d_->receiptOf(i_).exchange; }
Money InvoiceDetailLine::金额() const { return Money::FromRaw(list_->d_->lines[i_].amount); }
std::optional<Money> InvoiceDetailLine::税额() const {
    const InvoiceReportLineValues& l = list_->d_->lines[i_];
    return l.hasTax ? std::optional<Money>(Money::FromRaw(l.tax)) : std::nullopt;
}
QString InvoiceDetailLine::taxText() const {
    const std::optional<Money> tax = 税额();
    return tax ? tax->toString(2) : QString();
}
qsizetype InvoiceDetailLine::receipt() const { return list_->d_->lines[i_].receipt; }

struct InvoiceDetailBuilder::State {
    std::shared_ptr<InvoiceDetailList::Data> d = std::make_shared<InvoiceDetailList::Data>();
    QList<qint64> lineIds;  // as read, beside the lines
    QHash<qint64, quint32> receiptIndex;
    qint64 currentId = 0, pendingId = 0;
    quint32 current = 0;
    bool hasCurrent = false;
    // Texts that repeat: books, items, clerks and days are few; summaries mostly repeat.
    // Each kind keeps at most a few thousand (beyond, a text is stored again).
    QHash<QString, quint32> few, summaries;
    // The text made of a column's value the line or receipt before, for values that run on.
    struct Last {
        QString raw;
        quint32 text = 0;
        bool valid = false;
    };
    Last summary, issued, collected, payer;

    quint32 add(QStringView t) {
        if (t.isEmpty()) return 0;
        d->chars.append(t);
        d->starts.append(quint32(d->chars.size()));
        return quint32(d->starts.size() - 2);
    }
    quint32 common(QHash<QString, quint32>& known, const QString& t) {
        if (t.isEmpty()) return 0;
        if (auto it = known.constFind(t); it != known.cend()) return *it;
        const quint32 k = add(t);
        if (known.size() < 4096) known.insert(t, k);
        return k;
    }
    template <typename Make>
    quint32 runOn(Last& last, const QString& raw, Make make) {
        if (last.valid && last.raw == raw) return last.text;
        last = {raw, make(raw), true};
        return last.text;
    }
    quint32 day(Last& last, const QString& raw) {
        return runOn(last, raw, [this](const QString& t) { return common(few, t.trimmed().left(10)); });
    }
    void order();
};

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

InvoiceDetailList ListInvoiceDetail(Db& db, const InvoiceDetailQuery& query, const InvoiceReportProgress& progress) {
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
        // A receipt issued in place of another is not listed: the receipt it replaced stands
        // for it. Nor is a red letter that cancels either of them (its 退款原因 names the
        // receipt), which would take the replaced money out of the list. The replacements
        // are few: their names are read once, as an uncorrelated list, by their index.
        "AND (t.被换票票据编号 IS NULL OR t.被换票票据编号 = '') "
        "AND (COALESCE(t.退款原因, '') NOT LIKE '红冲 %' OR t.退款原因 NOT IN ("
        "SELECT '红冲 ' || r.入库单编号 || ' ' || r.票据编号 FROM 票据 r WHERE r.被换票票据编号 IS NOT NULL "
        "AND r.被换票票据编号 <> '' AND r.开票部门编号 = ? AND r.入库单编号 IS NOT NULL AND r.票据编号 IS NOT NULL "
        "UNION ALL SELECT '红冲 ' || r.被换票入库单编号 || ' ' || r.被换票票据编号 FROM 票据 r WHERE r.被换票票据编号 IS NOT NULL "
        "AND r.被换票票据编号 <> '' AND r.开票部门编号 = ? AND r.被换票入库单编号 IS NOT NULL)) ");
    params << dept << dept << query.from.toString(Qt::ISODate) << query.to.addDays(1).toString(Qt::ISODate) << dept
           << dept;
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

    InvoiceDetailBuilder built;
    StreamedQuery q = db.execStreamed(sql, params);
    while (q.next()) {
        if (!built.useReceipt(q.value(0).toLongLong())) {
            InvoiceDetailReceiptTexts r;
            r.exchange = q.value(7).toInt() != 0;
            r.入库单编号 = TextOf(q.value(1));
            r.票据编号 = TextOf(q.value(2));
            r.付款人 = TextOf(q.value(3));
            r.开票日期 = TextOf(q.value(4));
            r.开票人 = TextOf(q.value(5));
            r.收款日期 = TextOf(q.value(6));
            built.addReceipt(r);
        }
        const QVariant summary = q.value(10), tax = q.value(12);
        built.addLine(q.value(8).toLongLong(), TextOf(q.value(9)),
                      summary.isNull() ? std::nullopt : std::optional<QString>(summary.toString()),
                      Money::FromVariant(q.value(11)),
                      tax.isNull() ? std::nullopt : std::optional<Money>(Money::FromVariant(tax)));
        if (progress && built.size() % 200 == 0 && !progress(int(built.size()))) return {};
    }
    if (progress && !progress(int(built.size()))) return {};
    InvoiceDetailList out = built.take();
    if (progress && !progress(int(out.size()))) return {};
    return out;
}

InvoiceDetailBuilder::InvoiceDetailBuilder() : s_(std::make_unique<State>()) {}
InvoiceDetailBuilder::~InvoiceDetailBuilder() = default;

bool InvoiceDetailBuilder::useReceipt(qint64 id) {
    if (s_->hasCurrent && s_->currentId == id) return true;
    const auto it = s_->receiptIndex.constFind(id);
    if (it == s_->receiptIndex.cend()) {
        s_->hasCurrent = false;
        s_->pendingId = id;
        return false;
    }
    s_->current = *it;
    s_->currentId = id;
    s_->hasCurrent = true;
    return true;
}

void InvoiceDetailBuilder::addReceipt(const InvoiceDetailReceiptTexts& texts) {
    State& s = *s_;
    InvoiceReportReceiptValues r;
    r.id = s.pendingId;
    r.exchange = texts.exchange;
    r.book = s.common(s.few, texts.入库单编号);
    r.number = texts.exchange ? s.add(QString(texts.票据编号 + kExchangeMark)) : s.add(texts.票据编号);
    r.payer = s.runOn(s.payer, texts.付款人, [&s](const QString& t) { return s.add(t); });
    r.issued = s.day(s.issued, texts.开票日期);
    r.collected = s.day(s.collected, texts.收款日期);
    r.clerk = s.common(s.few, texts.开票人);
    s.current = quint32(s.d->receipts.size());
    s.d->receipts.append(r);
    s.receiptIndex.insert(r.id, s.current);
    s.currentId = r.id;
    s.hasCurrent = true;
}

void InvoiceDetailBuilder::addLine(qint64 lineId, const QString& item, const std::optional<QString>& summary,
                                   Money amount, std::optional<Money> tax) {
    State& s = *s_;
    s.lineIds.append(lineId);
    InvoiceReportLineValues l;
    l.receipt = s.current;
    l.item = s.common(s.few, item);
    l.summary = summary ? s.runOn(s.summary, *summary,
                                  [&s](const QString& t) { return s.common(s.summaries, u'[' + t + u']'); })
                        : 0;
    l.amount = amount.RoundTo(2).raw();
    l.hasTax = tax.has_value();
    l.tax = tax ? tax->RoundTo(2).raw() : 0;
    s.d->lines.append(l);
}

qsizetype InvoiceDetailBuilder::size() const { return s_->d->lines.size(); }

InvoiceDetailList InvoiceDetailBuilder::take() {
    s_->receiptIndex = {};
    s_->few = {};
    s_->summaries = {};
    s_->order();
    InvoiceDetailList out;
    if (!s_->d->lines.isEmpty()) out.d_ = std::move(s_->d);
    s_ = std::make_unique<State>();
    return out;
}

void InvoiceDetailBuilder::State::order() {
    QList<InvoiceReportLineValues>& lines = d->lines;
    const QList<InvoiceReportReceiptValues>& receipts = d->receipts;
    // The lines of a receipt mostly come one after another: the runs of them are sorted, not
    // each line.
    struct InvoiceReportRun {
        quint32 receipt;
        qint64 firstLineId;
        qsizetype first, count;
    };
    std::vector<InvoiceReportRun> runs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const quint32 receipt = lines.at(i).receipt;
        if (!runs.empty() && runs.back().receipt == receipt && lineIds.at(i) > lineIds.at(i - 1))
            ++runs.back().count;
        else
            runs.push_back({receipt, lineIds.at(i), i, 1});
    }
    // Equal texts are told at once when they are the same stored text.
    const auto compare = [this](quint32 a, quint32 b) { return a == b ? 0 : d->text(a).compare(d->text(b)); };
    std::sort(runs.begin(), runs.end(), [&](const InvoiceReportRun& a, const InvoiceReportRun& b) {
        const InvoiceReportReceiptValues& x = receipts.at(a.receipt);
        const InvoiceReportReceiptValues& y = receipts.at(b.receipt);
        if (x.exchange != y.exchange) return !x.exchange;
        if (int c = compare(x.book, y.book)) return c < 0;
        if (int c = compare(x.number, y.number)) return c < 0;
        if (int c = compare(x.payer, y.payer)) return c < 0;
        if (x.id != y.id) return x.id < y.id;
        return a.firstLineId < b.firstLineId;
    });
    std::vector<qint32> order;  // a grid's rows are counted in int
    order.reserve(size_t(lines.size()));
    for (size_t k = 0; k < runs.size();) {
        const size_t start = order.size();
        size_t next = k;
        for (; next < runs.size() && runs[next].receipt == runs[k].receipt; ++next)
            for (qsizetype i = runs[next].first; i < runs[next].first + runs[next].count; ++i) order.push_back(qint32(i));
        // A receipt whose lines came in several runs: its lines by the order they were written.
        if (next - k > 1)
            std::sort(order.begin() + qsizetype(start), order.end(),
                      [this](qint32 a, qint32 b) { return lineIds.at(a) < lineIds.at(b); });
        k = next;
    }
    runs = {};
    lineIds = {};
    // The lines are put in that order where they stand, a cycle of the order at a time: line
    // k takes the one read as order[k]. No second list of all the lines is made.
    InvoiceReportLineValues* at = lines.data();
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k] < 0 || size_t(order[k]) == k) continue;
        const InvoiceReportLineValues first = at[k];
        size_t to = k;
        for (size_t from = size_t(order[to]); from != k; from = size_t(order[to])) {
            at[to] = at[from];
            order[to] = -1;
            to = from;
        }
        at[to] = first;
        order[to] = -1;
    }
}

InvoiceDetailTotals SumInvoiceDetail(const InvoiceDetailList& records) {
    InvoiceDetailTotals t;
    for (const InvoiceDetailLine r : records) {
        t.amount += r.金额();
        if (const std::optional<Money> tax = r.税额()) t.tax += *tax;
    }
    return t;
}

QString InvoiceReportDateRange(const QDate& from, const QDate& to) {
    const QString format = QStringLiteral("yyyy年MM月dd日");
    return QStringLiteral("日期范围:") + from.toString(format) + QStringLiteral("至") + to.toString(format);
}
