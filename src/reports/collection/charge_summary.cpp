/*
 * Reads collections, refunds and collections of opening balances in one grouped query and arranges
 * them into a block per office and a grid. ChargeFoundOf runs the SQL and turns its groups into
 * figures through ChargeRule, ChargeBlockOf moves them into ordered entries, and
 * ChargeSummaryTable adds the subtotal and total rows. SummarizeCharges and ChargeSummaryOf differ
 * only in how many offices one read covers. The kind numbers 0, 1 and 2 written into the SQL are
 * read back in ChargeFoundOf, so both places have to change together.
 */
#include "reports/collection/charge_summary.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/frame/report_data.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/report_states.h"
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace {
const QColor kChargeSubtotalBack(162, 251, 192);
const QColor kChargeOfficeBack(162, 251, 0);
const QColor kChargeGrandBack(252, 204, 255);
const QString kChargeOtherNature = QStringLiteral("其他");

// The receivables of the offices moved in the range (collected: kind 0, refunded: kind 1), by
// every payer road, and the collections of their opening balances (kind 2), by office: the
// range is read once for all the offices. Each road sums its own rows, where its columns'
// statistics tell the database how few the groups are (a sum over the union's columns was
// planned for tens of thousands of groups, sorted on disk).
QString ChargeSql(Db& db, const ChargeSummaryRun& run, const QStringList& offices, QVariantList& params) {
    // The same office list is bound again for every branch of the union, each of which has its own
    // office test.
    const QVariant officeList = TextListValue(db.dialect(), offices);
    QString sql = QStringLiteral("SELECT office, code, nature, kind, month, SUM(amount), SUM(n) FROM (");
    bool first = true;
    for (const report_states::PayerRoad& road : report_states::PayerRoads()) {
        // Each road is read once by collection date and once by refund date. A receivable with
        // both dates in the range therefore counts in both kinds: 100 collected and 100 refunded
        // leave one document and an amount of zero.
        for (int kind : {0, 1}) {
            if (!first) sql += QStringLiteral(" UNION ALL ");
            first = false;
            sql += QStringLiteral("SELECT %1 AS office, TRIM(w.ZJ_LX) AS code, w.FWXZ_DH AS nature, %2 AS kind, "
                                  "w.ZJ_CNY AS month, SUM(w.ZJ_JE) AS amount, COUNT(*) AS n FROM WYZJ w")
                       .arg(road.office)
                       .arg(kind) +
                   road.joins + QStringLiteral(" WHERE ") + TextListIn(db.dialect(), road.office) + QStringLiteral(" AND ") +
                   road.only;
            // The office list is bound before the date, nature, item, method and cashier values,
            // in the order their conditions stand in the text.
            params << officeList;
            sql += QStringLiteral(" AND ") + run.dates.sql(kind == 0 ? QStringLiteral("w.ZJ_SKRQ") : QStringLiteral("w.ZJ_TKRQ"), params);
            sql += QStringLiteral(" AND ") + run.natures.sql(QStringLiteral("w.FWXZ_DH"), params);
            sql += QStringLiteral(" AND ") + run.items.sql(QStringLiteral("TRIM(w.ZJ_LX)"), params);
            sql += QStringLiteral(" AND ") + run.methods.sql(QStringLiteral("w.收款方式"), params);
            if (!run.cashier.isEmpty()) {
                sql += QStringLiteral(" AND w.收款人 = ?");
                params << run.cashier;
            }
            // The month stays in the grouping because ChargeRule needs it to tell old arrears from
            // new charges; summing over months here would lose that split.
            sql += QStringLiteral(" GROUP BY %1, TRIM(w.ZJ_LX), w.FWXZ_DH, w.ZJ_CNY").arg(road.office);
        }
    }
    // Opening balances: neither the payment method nor the cashier restricts them.
    sql += QStringLiteral(" UNION ALL SELECT l.管理处, TRIM(q.QC_LX), q.FWXZ_DH, 2, NULL, SUM(z.SZ_je), COUNT(*) FROM WYZQ q "
                          "JOIN WYSZ z ON z.QC_ID = q.QC_ID JOIN 业主表 y ON y.ZH_ID = q.ZH_ID "
                          "JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ") +
           TextListIn(db.dialect(), QStringLiteral("l.管理处"));
    params << officeList;
    sql += QStringLiteral(" AND ") + run.dates.sql(QStringLiteral("z.SZ_SZRQ"), params);
    sql += QStringLiteral(" AND ") + run.natures.sql(QStringLiteral("q.FWXZ_DH"), params);
    sql += QStringLiteral(" AND ") + run.items.sql(QStringLiteral("TRIM(q.QC_LX)"), params);
    // The outer grouping joins what different roads found for the same office, item, nature, kind
    // and month.
    sql += QStringLiteral(" GROUP BY l.管理处, TRIM(q.QC_LX), q.FWXZ_DH) m GROUP BY office, code, nature, kind, month");
    return sql;
}

// (item, nature) → figures of one office; an empty nature and a Null one are one "其他".
using ChargeFound = std::map<std::pair<QString, QString>, ChargeFigures>;

// The figures of the offices, by office code, in one read.
std::map<QString, ChargeFound> ChargeFoundOf(Db& db, const ChargeSummaryRun& run, const QStringList& offices) {
    std::map<QString, ChargeFound> out;
    if (offices.isEmpty()) return out;
    QVariantList params;
    QSqlQuery q = db.exec(ChargeSql(db, run, offices, params), params);
    while (q.next()) {
        const std::pair<QString, QString> key{TextOf(q.value(1)), TextOf(q.value(2))};
        const ChargeMovement movement = q.value(3).toInt() == 0   ? ChargeMovement::Collection
                                        : q.value(3).toInt() == 1 ? ChargeMovement::Refund
                                                                  : ChargeMovement::OpeningCollection;
        // The rule is written for one receivable but gets the sum of a whole group, which works
        // because all rows of a group share kind and month. It answers with counts of 0 or 1,
        // which the row count then multiplies: three collections of 450 together in a new year
        // give 3 documents and 450 in newCharges.
        ChargeFigures f = ChargeRule(movement, TextOf(q.value(4)), run.comparisonYear, Money::FromVariant(q.value(5)));
        f.documents *= q.value(6).toLongLong();
        f.withoutMonth *= q.value(6).toLongLong();
        // Several months and kinds fall on the same item and nature, so the figures are added and
        // not assigned.
        out[TextOf(q.value(0))][key] += f;
    }
    return out;
}

// The block of one office from its figures, the listed items and natures in the screen's
// order, then what the lists lack.
ChargeSummaryBlock ChargeBlockOf(const ChargeSummaryRun& run, const ReportCode& office, int number, ChargeFound found,
                                 QHash<QString, QString> names) {
    // Works on its own copy of the figures and empties it on the way: whatever is still in found
    // after the listed natures were taken is what the lists lack.
    ChargeSummaryBlock block;
    block.office = office;
    block.number = number;
    // This has to be summed before take erases anything, and over all groups, since a group
    // holding nothing but receivables without a month gets no entry.
    for (const auto& [key, figures] : found) block.withoutMonth += figures.withoutMonth;
    // Moves one pair from found into the entries. A pair without documents and amounts is erased
    // too, so that the later pass over the leftovers does not meet it again; an item listed twice
    // likewise finds nothing the second time.
    auto take = [&](const QString& item, const QString& itemName, const QString& nature, const QString& natureText) {
        auto it = found.find({item, nature});
        if (it == found.end()) return;
        if (!it->second.isEmpty()) block.entries.push_back({item, itemName, nature, natureText, it->second});
        found.erase(it);
    };
    QStringList items;
    // The names of the run's own item list replace those passed in; an item known to neither shows
    // its code.
    for (const ReportItem& i : run.itemList) {
        items << i.code;
        names.insert(i.code, i.name);
    }
    // Items that have figures but are not listed follow after the listed ones, each once and in
    // code order.
    QStringList others;
    for (const auto& [key, figures] : found)
        if (!items.contains(key.first) && !others.contains(key.first)) others << key.first;
    items += others;
    for (const QString& item : items) {
        const QString name = names.value(item, item);
        for (const ReportCode& n : run.natureList) take(item, name, n.code, n.text());
        // The leftover natures are copied first because take erases from found, which must not
        // happen while the loop runs over it.
        QStringList rest;
        for (const auto& [key, figures] : found)
            if (key.first == item) rest << key.second;
        for (const QString& nature : rest) take(item, name, nature, nature.isEmpty() ? kChargeOtherNature : nature);
    }
    return block;
}

QString ChargeCount(qint64 n) { return QString::number(n); }
}  // namespace

ChargeFigures& ChargeFigures::operator+=(const ChargeFigures& o) {
    documents += o.documents;
    withoutMonth += o.withoutMonth;
    oldArrears += o.oldArrears;
    newCharges += o.newCharges;
    return *this;
}

ChargeFigures ChargeRule(ChargeMovement movement, const QString& chargeMonth, const QString& comparisonYear, Money amount) {
    ChargeFigures f;
    // Opening balances come with a Null month from the query, so they are exempt from this test
    // and go to the old arrears below.
    if (movement != ChargeMovement::OpeningCollection && !ledger::states::HasChargeMonth(chargeMonth)) {
        f.withoutMonth = 1;
        return f;
    }
    // With comparison year 2024, a month starting with 2024 or 2025 counts as new and one starting
    // with 2023 as old.
    const bool fresh = movement != ChargeMovement::OpeningCollection && chargeMonth.trimmed().left(4) >= comparisonYear;
    // A refund of 80 for an old year gives oldArrears -80 and no document.
    const Money signedAmount = movement == ChargeMovement::Refund ? -amount : amount;
    (fresh ? f.newCharges : f.oldArrears) = signedAmount;
    f.documents = movement == ChargeMovement::Refund ? 0 : 1;
    return f;
}

ChargeFigures ChargeSummaryBlock::total() const {
    ChargeFigures t;
    for (const ChargeSummaryEntry& e : entries) t += e.figures;
    return t;
}

// An office without any movement gets an empty map entry here, and so a block without rows instead
// of a failure.
ChargeSummaryBlock ChargeSummaryOf(Db& db, const ChargeSummaryRun& run, const ReportCode& office, int number) {
    std::map<QString, ChargeFound> found = ChargeFoundOf(db, run, {office.code});
    return ChargeBlockOf(run, office, number, std::move(found[office.code]), ItemNames(db));
}

std::vector<ChargeSummaryBlock> SummarizeCharges(Db& db, const ChargeSummaryRun& run, ReportProgress* progress) {
    std::vector<ChargeSummaryBlock> out;
    // The shared read counts as one step and each office as another, so three offices make four
    // steps.
    if (progress) progress->setTotal(run.offices.size() + 1);
    QStringList codes;
    for (const ReportCode& o : run.offices) codes << o.code;
    std::map<QString, ChargeFound> found = ChargeFoundOf(db, run, codes);
    if (progress) progress->advance();
    const QHash<QString, QString> names = ItemNames(db);
    for (int i = 0; i < run.offices.size(); ++i) {
        if (progress) progress->checkStop();
        const QString& code = run.offices[i].code;
        // The figures and names are handed over as copies, since ChargeBlockOf changes both.
        out.push_back(ChargeBlockOf(run, run.offices[i], i + 1, found[code], names));
        if (progress) progress->advance();
    }
    return out;
}

qint64 ChargeSummaryWithoutMonth(const std::vector<ChargeSummaryBlock>& blocks) {
    qint64 n = 0;
    for (const ChargeSummaryBlock& b : blocks) n += b.withoutMonth;
    return n;
}

// Adds up the blocks rather than grid rows, which also contain subtotals and would count money
// more than once.
ChargeFigures ChargeSummaryTotal(const std::vector<ChargeSummaryBlock>& blocks) {
    ChargeFigures t;
    for (const ChargeSummaryBlock& b : blocks) t += b.total();
    return t;
}

// Number and office name are repeated on each row of a block, since merging joins only equal
// neighbouring cells. Two entries of one item and one of another give the rows entry, entry, 小计,
// entry, 小计, 合计.
ReportTable ChargeSummaryTable(const std::vector<ChargeSummaryBlock>& blocks) {
    ReportTable t;
    t.format = kChargeSummaryFormat;
    auto figures = [](const ChargeFigures& f) {
        return QStringList{ChargeCount(f.documents), ReportAmount(f.oldArrears), ReportAmount(f.newCharges),
                           ReportAmount(f.total())};
    };
    for (const ChargeSummaryBlock& b : blocks) {
        const QString number = QString::number(b.number);
        const std::vector<ChargeSummaryEntry>& e = b.entries;
        // Covers the entries from the first index up to but not including the second; an empty
        // span gives a row of zero figures.
        auto subtotal = [&](size_t from, size_t to) {
            ChargeFigures s;
            for (size_t i = from; i < to; ++i) s += e[i].figures;
            t.mark(t.add(QStringList{number, b.office.name, QStringLiteral("小计"), QString()} + figures(s)),
                   kChargeSubtotalBack, 2, 7);
        };
        size_t group = 0;
        for (size_t i = 0; i < e.size(); ++i) {
            // Comparing with the group's first entry is enough because ChargeBlockOf puts out all
            // entries of an item together.
            if (i > group && e[i].itemCode != e[group].itemCode) {
                subtotal(group, i);
                group = i;
            }
            t.add(QStringList{number, b.office.name, e[i].itemName, e[i].natureText} + figures(e[i].figures));
        }
        // The last group's subtotal, also when the office has no row at all.
        subtotal(group, e.size());
        t.mark(t.add(QStringList{number, b.office.name, QStringLiteral("合计："), QString()} + figures(b.total())),
               kChargeOfficeBack, 1, 7);
    }
    t.mark(t.add(QStringList{QString(), QString(), QStringLiteral("总计："), QString()} + figures(ChargeSummaryTotal(blocks))),
           kChargeGrandBack, 1, 7);
    t.mergeCols = {0, 1, 2};
    return t;
}
