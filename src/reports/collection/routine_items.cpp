/*
 * Sums the receipts of the chosen rooms, spreads each household's money over the charge months it
 * paid and over the chosen items, and lays the result out as a grid with a total row.
 * SpreadCollections has the database group the receipts and folds the ordered rows into
 * households, with SpreadColumn picking the month cell. RoutineItemsTable then turns the
 * households into cells and column sums. Grid column numbers tie the steps together: month cell 0
 * is column kSpreadFirst, and the items start at kSpreadItemsFrom.
 */
#include "reports/collection/routine_items.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/frame/report_runner.h"
#include <QHash>
#include <QSqlQuery>

namespace {
const QColor kRoutineTotalBack(128, 204, 0);

// An empty cell counts as zero and holds a value from then on, so amounts that cancel out, say 50
// and -50, leave a zero rather than an empty cell.
void RoutineAdd(std::optional<Money>& cell, Money amount) { cell = cell.value_or(Money()) + amount; }
}  // namespace

// With reference year 2023, "202212" gives 4, "202301" gives 1 + 4 = 5, "202403" gives 3 + 16 = 19
// and "202501" gives 29.
int SpreadColumn(const QString& chargeMonth, int year) {
    if (!ledger::states::HasChargeMonth(chargeMonth)) return -1;
    const QString t = chargeMonth.trimmed();
    const int y = t.left(4).toInt();
    const int m = t.mid(4).toInt();
    if (y < year) return kSpreadFirst;
    if (y == year) return m + 4;
    if (y == year + 1) return m + 16;
    return kSpreadLast;
}

// The months alone make up the total: the item cells hold the same amounts split a second way, so
// adding them too would count the money twice.
Money RoutineHousehold::total() const {
    Money t;
    for (const std::optional<Money>& m : months) t += m.value_or(Money());
    return t;
}

std::vector<RoutineHousehold> SpreadCollections(Db& db, const RoutineItemsRun& run, ReportProgress* progress,
                                                qint64* withoutMonth) {
    std::vector<RoutineHousehold> out;
    if (withoutMonth) *withoutMonth = 0;
    if (run.buildings.isEmpty() && run.rooms.isEmpty()) return out;
    // Builds the room condition and appends its values to `params` in one go. The placeholders are
    // positional, so each condition below must add its values in the order in which its text
    // stands in the statement.
    const auto scope = [&](QVariantList& params) {
        return u'(' + ReportKeysSql(QStringLiteral("s.L_ID"), run.buildings, params) + QStringLiteral(" OR ") +
               ReportKeysSql(QStringLiteral("y.S_ID"), run.rooms, params) + u')';
    };
    // SQLite groups the rows on their keys alone and reads the households' names and room texts
    // once; PostgreSQL groups the rows with their texts, which it splits over its workers (the
    // grouping of the narrow keys it plans on one process).
    const bool pg = db.dialect().isPostgres();
    struct Payer {
        qint64 room = 0;
        QString name, roomText;
    };
    QHash<qint64, Payer> payers;
    const QString roomText = AddressSql(QStringLiteral("l")) + QStringLiteral(" || COALESCE(s.室, '') || '室'");
    if (!pg) {
        QVariantList params;
        QString sql = QStringLiteral("SELECT y.ZH_ID, y.S_ID, y.姓名, ") + roomText +
                      QStringLiteral(" FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ");
        sql += scope(params);
        QSqlQuery q = db.exec(sql, params);
        while (q.next()) payers.insert(q.value(0).toLongLong(), {q.value(1).toLongLong(), TextOf(q.value(2)), TextOf(q.value(3))});
        if (progress) progress->checkStop();
    }
    QVariantList params;
    QString sql = QStringLiteral("SELECT y.S_ID, w.ZH_ID, w.ZJ_CNY, w.ZJ_LX, SUM(w.ZJ_JE), MAX(w.发票号码), COUNT(*)");
    if (pg) sql += QStringLiteral(", y.姓名, ") + roomText;
    sql += QStringLiteral(" FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID");
    if (pg) sql += QStringLiteral(" JOIN 楼表 l ON l.L_ID = s.L_ID");
    sql += QStringLiteral(" WHERE ") + scope(params);
    sql += QStringLiteral(" AND ") + run.dates.sql(QStringLiteral("w.ZJ_SKRQ"), params);
    sql += QStringLiteral(" AND ") + run.methods.sql(QStringLiteral("w.收款方式"), params);
    if (!run.cashier.isEmpty()) {
        sql += QStringLiteral(" AND w.收款人 = ?");
        params << run.cashier;
    }
    sql += QStringLiteral(" AND ") + run.items.sql(QStringLiteral("w.ZJ_LX"), params);
    sql += QStringLiteral(" AND ") + run.natures.sql(QStringLiteral("w.FWXZ_DH"), params);
    // By room and household (SQLite: ordered as grouped, so that the grouping's order serves).
    sql += pg ? QStringLiteral(" GROUP BY y.S_ID, w.ZH_ID, y.姓名, w.ZJ_CNY, w.ZJ_LX, ") + AddressSql(QStringLiteral("l")) +
                    QStringLiteral(", s.室 ORDER BY y.S_ID, w.ZH_ID")
              : QStringLiteral(" GROUP BY y.S_ID, w.ZH_ID, w.ZJ_CNY, w.ZJ_LX ORDER BY y.S_ID, w.ZH_ID, w.ZJ_CNY, w.ZJ_LX");
    QStringList itemCodes;
    for (const ReportCode& c : run.itemColumns) itemCodes << c.code;
    StreamedQuery q = db.execStreamed(sql, params);
    qint64 rowsRead = 0;
    while (q.next()) {
        if (progress && ++rowsRead % 2000 == 0) progress->checkStop();
        const qint64 household = q.value(1).toLongLong();
        // On PostgreSQL `payer` is not dereferenced, as the texts come with the row. On SQLite the
        // grouping query does not join 楼表, so this lookup drops the households that PostgreSQL's
        // join leaves out.
        const auto payer = pg ? payers.cend() : payers.constFind(household);
        if (!pg && payer == payers.cend()) continue;  // a room outside any building
        const int column = SpreadColumn(TextOf(q.value(2)), run.year());
        if (column < 0) {
            // The row stands for a group, so its COUNT(*) is added rather than 1. It is skipped
            // before a household is opened, so a household with only such receipts gets no line.
            if (withoutMonth) *withoutMonth += q.value(6).toLongLong();
            continue;
        }
        // Comparing with the last household is enough because the rows come ordered by room and
        // household; without that order one household would be split over several lines.
        if (out.empty() || out.back().household != household) {
            RoutineHousehold h;
            h.household = household;
            h.room = q.value(0).toLongLong();
            h.roomText = pg ? TextOf(q.value(8)) : payer->roomText;
            h.name = pg ? TextOf(q.value(7)) : payer->name;
            h.items.resize(size_t(itemCodes.size()));
            out.push_back(std::move(h));
        }
        RoutineHousehold& h = out.back();
        const QString invoice = TextOf(q.value(5));
        // Each group brings its own highest number, and the greatest text of all groups stays:
        // "0099" and "0100" leave "0100". The comparison goes by characters, not by numeric value.
        if (invoice > h.invoice) h.invoice = invoice;
        const Money amount = Money::FromVariant(q.value(4));
        RoutineAdd(h.months[size_t(column - kSpreadFirst)], amount);
        const int item = int(itemCodes.indexOf(TextOf(q.value(3))));
        if (item >= 0) RoutineAdd(h.items[size_t(item)], amount);
    }
    return out;
}

ReportTable RoutineItemsTable(const std::vector<RoutineHousehold>& rows, const RoutineItemsRun& run,
                              const std::vector<size_t>& order) {
    ReportTable t;
    t.format = kRoutineItemsFormat;
    for (const ReportCode& c : run.itemColumns) t.format += QStringLiteral("|>") + c.name;
    const int cols = kSpreadItemsFrom + int(run.itemColumns.size());
    std::vector<Money> sums(static_cast<size_t>(cols));
    // The cells as values (the grid and the export write their texts); a cell no amount went
    // into stays empty.
    const auto cell = [&t](const std::optional<Money>& m) {
        if (m) AppendReportAmount(t.rows, *m);
        else t.rows.appendText({});
    };
    auto add = [&](size_t i) {
        const RoutineHousehold& h = rows[i];
        t.rows.startRow();
        // The number is the household's place in `rows`, not in `order`, so it keeps its number
        // when the lines are sorted differently.
        t.rows.appendCount(qint64(i) + 1);
        for (const QString* text : {&h.roomText, &h.name, &h.invoice}) t.rows.appendText(*text);
        for (size_t m = 0; m < h.months.size(); ++m) {
            cell(h.months[m]);
            sums[m + kSpreadFirst] += h.months[m].value_or(Money());
        }
        const Money total = h.total();
        AppendReportAmount(t.rows, total);
        sums[kSpreadTotal] += total;
        for (size_t k = 0; k < h.items.size(); ++k) {
            cell(h.items[k]);
            sums[kSpreadItemsFrom + k] += h.items[k].value_or(Money());
        }
        // As many cells as the header has columns.
        for (int c = kSpreadItemsFrom + int(h.items.size()); c < cols; ++c) t.rows.appendText({});
    };
    if (order.empty())
        for (size_t i = 0; i < rows.size(); ++i) add(i);
    else
        for (size_t i : order) add(i);
    // These four texts fill columns 0 to 3, so the first sum, that of column kSpreadFirst = 4,
    // falls under its heading.
    QStringList total{QString(), QStringLiteral("总计："), QString(), QString()};
    for (int c = kSpreadFirst; c < cols; ++c) total << ReportAmount(sums[size_t(c)]);
    t.mark(t.add(total), kRoutineTotalBack, kSpreadFirst, -1);
    return t;
}
