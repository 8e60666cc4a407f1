/*
 * Turns the choices of an arrears or overpayment run into report tables, building SQL with bound
 * values and shaping the rows in memory. The arrears list, its count of receivables without a
 * month and the months behind one row share the same joins and conditions, so they agree on what
 * is owed. The list ranks households first, then streams the receivables, groups them and writes
 * the rows; the subtotal view is made from that finished list without a query and relies on its
 * order. The condition helpers append values to params as they append placeholders, so both must
 * be built in the same order.
 */
#include "reports/arrears/arrears_lists.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include "reports/frame/report_data.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/statistics_grid.h"
#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {
const QColor kArrearsTotalBack(216, 221, 232);
const QColor kArrearsSubtotalBack(243, 243, 243);

// The aliases w, y, s and l are fixed here and used by the conditions below. The joins are inner,
// so a receivable with no matching household, room or building is in none of the lists.
const QString kArrearsFrom = QStringLiteral(
    " FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID");
// The month a row counts in and shows (the lists count only rows of a valid charge month).
const QString kArrearsMonth = ledger::states::ValidChargeMonth(QStringLiteral("w"));

// The names of the charge items of a list, by code (trimmed).
QHash<QString, QString> ArrearsItemNames(const QList<ReportCode>& items) {
    QHash<QString, QString> out;
    // Walks backwards because insert replaces an earlier value: when two items share a trimmed
    // code, the first one in the list gives the name.
    for (auto it = items.crbegin(); it != items.crend(); ++it) out.insert(it->code.trimmed(), it->name);
    return out;
}

// The office and buildings of an arrears run (alias l), values bound.
QString ArrearsPlaces(const ArrearsRun& run, QVariantList& params) {
    // The office's placeholder stands before those of the building keys, so its value has to be
    // bound first.
    params << run.office.code;
    return QStringLiteral(" WHERE l.管理处 = ? AND ") + ReportKeysSql(QStringLiteral("l.L_ID"), run.buildings, params);
}

// The rows an arrears run counts (aliases w, y, s, l), values bound; with `withoutMonth` those it
// would count but for their charge month, which is none.
QString ArrearsWhere(const ArrearsRun& run, QVariantList& params, bool withoutMonth = false) {
    const QString w = QStringLiteral("w");
    QString sql = ArrearsPlaces(run, params);
    sql += QStringLiteral(" AND ") + ReportFilter::Of(run.items).sql(QStringLiteral("w.ZJ_LX"), params);
    // The late-entry rule takes months.month even when the months are a range; from and to bound
    // only the charge month. With 202403, a row entered before 2024-04-01 stays in.
    sql += QStringLiteral(" AND ") +
           (withoutMonth ? arrears_rules::OwedWithoutMonthInList(w, run.cutoff, run.withoutLateEntries, run.months.month, params)
                         : arrears_rules::OwedInList(w, run.cutoff, run.months, run.withoutLateEntries, run.months.month, params));
    return sql + QStringLiteral(" AND ") + run.natures.sql(QStringLiteral("w.FWXZ_DH"), params);
}

// Counts with the list's own conditions, the month test alone replaced by "no valid month", so a
// receivable is never both listed and counted here.
qint64 ArrearsWithoutMonth(Db& db, const ArrearsRun& run) {
    QVariantList params;
    const QString sql = QStringLiteral("SELECT COUNT(*)") + kArrearsFrom + ArrearsWhere(run, params, true);
    return db.scalar(sql, params).toLongLong();
}

// The amount a cell shows, read back as the lists add it.
Money ShownAmount(const QString& text) { return text.isEmpty() ? Money() : Money::Parse(text); }
}  // namespace

bool ArrearsMonthValid(const QString& text) { return YearMonth::IsValid(text); }

ArrearsList ListArrears(Db& db, const ArrearsRun& run, ReportProgress* progress) {
    ArrearsList out;
    out.table.format = kArrearsListFormat;
    // The household key and the item code travel in each data row as hidden columns, so that the
    // months behind a row can be queried from the row itself.
    out.table.hiddenCols = {kArrearsHousehold, kArrearsItem};
    // The households of the chosen buildings in the list's order: the building's address parts in
    // natural order, the room number as text, the household (put in order here: the database would
    // compare every part in its collation). Each with its room's address and area.
    struct Household {
        // Position in the list's order, known only after all places are sorted; 0 until then.
        int rank = 0;
        QString address, name, area;
    };
    QHash<qint64, Household> households;
    {
        struct Place {
            QString order;  // 地址1 .. 地址4 (natural), room (text, a room without number first)
            qint64 key = 0;
        };
        std::vector<Place> places;
        QVariantList params;
        // A room without number gives an empty address here, since joining a NULL with || would
        // make the whole text NULL.
        QSqlQuery q = db.exec(QStringLiteral("SELECT y.ZH_ID, CASE WHEN s.室 IS NULL THEN '' ELSE ") + AddressSql(QStringLiteral("l")) +
                                  QStringLiteral(" || s.室 || '室' END, y.姓名, s.建筑面积, l.地址1, l.地址2, l.地址3, l.地址4, s.室 "
                                                 "FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID") +
                                  ArrearsPlaces(run, params),
                              params);
        while (q.next()) {
            const qint64 key = q.value(0).toLongLong();
            const QVariant area = q.value(3);
            households.insert(key, {0, TextOf(q.value(1)), TextOf(q.value(2)),
                                    area.isNull() ? QString() : QString::number(area.toDouble(), 'f', 2)});
            const QString room = q.value(8).toString();
            // The prefix keeps a NULL room apart from an empty one: NULL gives "", an empty text
            // gives "1" and room 101 gives "1101", so NULL sorts first.
            places.push_back({CompositeSortKey({{TextOf(q.value(4))}, {TextOf(q.value(5))}, {TextOf(q.value(6))}, {TextOf(q.value(7))},
                                                {room.isNull() ? QString() : u'1' + room, false}}),
                              key});
        }
        std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
            // Households of one room have equal order texts; the key settles them, as std::sort
            // keeps no order among equals.
            const int c = a.order.compare(b.order);
            return c != 0 ? c < 0 : a.key < b.key;
        });
        for (size_t i = 0; i < places.size(); ++i) households[places[i].key].rank = int(i);
    }
    if (progress) progress->checkStop();
    out.withoutMonth = ArrearsWithoutMonth(db, run);

    // The parking spaces receivables may name (a registration with its space number).
    QHash<qint64, QString> spaces;
    {
        // A registration without a garage number reads "-12" for space 12, one in garage A "A-12".
        // Those without a space number are not read, so their lookup gives an empty note.
        QSqlQuery q = db.exec(QStringLiteral("SELECT 登记ID, COALESCE(车库编号, '') || '-' || 车位编号 FROM 车位申请登记表 "
                                             "WHERE COALESCE(车位编号, '') <> ''"));
        while (q.next()) spaces.insert(q.value(0).toLongLong(), TextOf(q.value(1)));
    }

    // The owed receivables, read as they come and gathered per household and item.
    struct Owed {
        QString month;
        Money amount;
        qint64 space = 0;
    };
    struct Group {
        // Points into the households hash (or at nobody), so nothing may be inserted there once
        // groups exist.
        const Household* household = nullptr;
        qint64 key = 0;
        QString item;
        std::vector<Owed> rows;
    };
    std::vector<Group> groups;
    const Household nobody;
    // Holds indexes, not pointers, because groups moves its elements as it grows.
    QHash<qint64, std::vector<std::pair<QString, size_t>>> groupOf;  // a household's items and their groups
    ReportTexts months;  // a few dozen months over millions of receivables: one copy each
    {
        QVariantList params;
        StreamedQuery q = db.execStreamed(QStringLiteral("SELECT y.ZH_ID, w.ZJ_LX, %1, w.ZJ_JE, w.DJ_ID").arg(kArrearsMonth) +
                                          kArrearsFrom + ArrearsWhere(run, params),
                                      params);
        qint64 read = 0, lastHousehold = 0;
        // Points into groupOf, where an insertion can move the values. It is set again at the one
        // place that inserts, so it never outlives a change.
        std::vector<std::pair<QString, size_t>>* lastItems = nullptr;
        while (q.next()) {
            const qint64 zh = q.value(0).toLongLong();
            const QString item = TextOf(q.value(1));
            // A household's receivables mostly come together: its items are looked up once.
            if (!lastItems || zh != lastHousehold) {
                lastItems = &groupOf[zh];
                lastHousehold = zh;
            }
            std::vector<std::pair<QString, size_t>>& items = *lastItems;
            auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.first == item; });
            if (it == items.end()) {
                auto h = households.constFind(zh);
                // The index is taken before the group is appended, so it is the place the new
                // group will get. The iterator must be renewed as well, since emplace_back may
                // invalidate it.
                items.emplace_back(item, groups.size());
                it = items.end() - 1;
                groups.push_back({h == households.cend() ? &nobody : &*h, zh, item, {}});
            }
            groups[it->second].rows.push_back({months.shared(TextOf(q.value(2))), Money::FromVariant(q.value(3)), q.value(4).toLongLong()});
            if (progress && ++read % 2000 == 0) progress->checkStop();
        }
    }
    // Rank puts households in address order, then the key keeps one household's groups together.
    // Each pair of household and item has one group, so no two compare equal.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.household->rank != b.household->rank) return a.household->rank < b.household->rank;
        if (a.key != b.key) return a.key < b.key;
        return a.item < b.item;
    });

    const QHash<QString, QString> itemNames = ArrearsItemNames(run.itemList);
    Money total;
    for (Group& g : groups) {
        const auto byMonth = [](const Owed& a, const Owed& b) { return a.month < b.month; };
        // The runs need ascending months: 202311, 202312, 202401, 202403 become
        // "202311-202401,202403-202403". The stable sort keeps receivables of one month in the
        // order read.
        if (!std::is_sorted(g.rows.begin(), g.rows.end(), byMonth)) std::stable_sort(g.rows.begin(), g.rows.end(), byMonth);
        arrears_rules::MonthRuns runs;
        Money sum;
        for (const Owed& o : g.rows) {
            runs.add(o.month);
            sum += o.amount;
        }
        total += sum;
        const Household& h = *g.household;
        // The cells as values (the grid and the export write their texts).
        ReportRows& rows = out.table.rows;
        rows.startRow();
        rows.appendCount(++out.dataRows);
        for (const QString& text : {h.address, h.name, h.area, itemNames.value(g.item.trimmed()), runs.text()}) rows.appendText(text);
        rows.appendCount(qint64(g.rows.size()));
        AppendReportAmount(rows, sum);
        // The rows are sorted by now, so this is the space of the earliest owed month. A group is
        // created only when a receivable is put in it, so front() exists.
        rows.appendText(spaces.value(g.rows.front().space));
        // Fills the 明细 column; without it the two hidden keys would slip one column to the left.
        rows.appendText({});
        rows.appendCount(g.key);
        rows.appendText(g.item);
    }
    if (out.dataRows > 0) {
        // Seven cells before the amount bring it to kArrearsAmount. This row is not counted in
        // dataRows, which is how the subtotal view leaves it out.
        const int row = out.table.add({QString(), QStringLiteral("合计："), QString(), QString(), QString(), QString(), QString(),
                                       ReportAmount(total)});
        out.table.mark(row, kArrearsTotalBack, 1, kArrearsItem);
        out.table.mark(row, kArrearsTotalBack, 1, 1, true);
    }
    return out;
}

ReportTable ArrearsSubtotals(const ArrearsList& list) {
    ReportTable out;
    out.format = kArrearsListFormat;
    out.hiddenCols = {kArrearsHousehold, kArrearsItem};
    Money subtotal, total;
    QString address;
    // False until a row has been copied; otherwise the first address would differ from the empty
    // start value and produce a subtotal with no rows above it.
    bool open = false;
    auto addSum = [&](const QString& label, Money amount, const QColor& back, int lastCol) {
        // Sum rows take part in the numbering: after two data rows the subtotal is number 3 and
        // the next room starts at 4.
        QStringList r{QString::number(out.rows.size() + 1), label};
        for (int c = 2; c < kArrearsAmount; ++c) r << QString();
        r << ReportAmount(amount);
        const int row = out.add(r);
        out.mark(row, back, 1, lastCol);
        out.mark(row, back, 1, 1, true);
        out.mark(row, back, kArrearsAmount, kArrearsAmount, true);
    };
    // Stops at dataRows, so the list's own total row is not copied or added again.
    for (int d = 0; d < list.dataRows; ++d) {
        const QStringList& row = list.table.rows[size_t(d)];
        // Only neighbouring rows are compared, so a room gets a single subtotal because the list
        // keeps equal addresses together.
        if (open && row[kArrearsAddress] != address) {
            addSum(QStringLiteral("小计"), subtotal, kArrearsSubtotalBack, kArrearsItem);
            subtotal = Money();
        }
        address = row[kArrearsAddress];
        open = true;
        QStringList copy = row;
        copy[0] = QString::number(out.rows.size() + 1);
        out.add(copy);
        // Adds the amounts as displayed, so each sum matches the figures above it.
        const Money amount = ShownAmount(row[kArrearsAmount]);
        subtotal += amount;
        total += amount;
    }
    // The last room has no following row to close it. An empty list leaves the table without any
    // rows.
    if (open) {
        addSum(QStringLiteral("小计"), subtotal, kArrearsSubtotalBack, kArrearsItem);
        addSum(QStringLiteral("合计"), total, kArrearsTotalBack, kArrearsAmount);
    }
    return out;
}

ReportTable ArrearsMonths(Db& db, const ArrearsRun& run, qint64 household, const QString& item) {
    ReportTable out;
    out.format = kArrearsMonthsFormat;
    QVariantList params;
    QString sql = QStringLiteral("SELECT w.ZJ_LX, %1, w.ZJ_JE").arg(kArrearsMonth) + kArrearsFrom + ArrearsWhere(run, params) +
                  QStringLiteral(" AND y.ZH_ID = ? AND w.ZJ_LX = ? ORDER BY %1, w.ZJ_ID").arg(kArrearsMonth);
    // These two placeholders come last in the text, so they are bound after ArrearsWhere has added
    // its values. The item is compared as stored, not trimmed, and so must be the code from the
    // row's hidden column.
    params << household << item;
    QSqlQuery q = db.exec(sql, params);
    const QHash<QString, QString> itemNames = ArrearsItemNames(run.itemList);
    Money total;
    while (q.next()) {
        const QString amount = ReportAmount(Money::FromVariant(q.value(2)));
        out.add({QString::number(out.rows.size() + 1), itemNames.value(TextOf(q.value(0)).trimmed()), TextOf(q.value(1)), amount});
        total += ShownAmount(amount);
    }
    if (!out.rows.empty()) out.add({QString(), QStringLiteral("合计："), QString(), ReportAmount(total)});
    return out;
}

ReportTable ListOverpayment(Db& db, const OverpaymentRun& run, ReportProgress* progress) {
    ReportTable out;
    out.format = kOverpaymentListFormat;
    QVariantList params;
    QString sql = QStringLiteral("SELECT ") + RoomAddressSql(QStringLiteral("l"), QStringLiteral("s")) +
                  QStringLiteral(", s.建筑面积, y.姓名, %1, w.ZJ_LX, w.ZJ_JE").arg(kArrearsMonth) + kArrearsFrom + QStringLiteral(" WHERE ") +
                  ReportKeysSql(QStringLiteral("l.L_ID"), run.buildings, params);
    sql += QStringLiteral(" AND ") + ReportFilter::Of(run.items).sql(QStringLiteral("w.ZJ_LX"), params);
    sql += QStringLiteral(" AND ") + arrears_rules::OverpaidInList(QStringLiteral("w"), run.cutoff, run.month, params);
    sql += QStringLiteral(" AND ") + run.natures.sql(QStringLiteral("w.FWXZ_DH"), params);
    // The database sorts here, so rows can be written as they arrive. Comparing the length first
    // puts room 99 before 101, and a room without number before both; ZJ_ID makes the order
    // repeatable.
    sql += QStringLiteral(" ORDER BY ") + BuildingOrderSql(QStringLiteral("l")) +
           QStringLiteral(", length(COALESCE(s.室, '')), COALESCE(s.室, ''), %1, w.ZJ_LX NULLS FIRST, w.ZJ_ID").arg(kArrearsMonth);
    StreamedQuery q = db.execStreamed(sql, params);
    const QHash<QString, QString> itemNames = ArrearsItemNames(run.itemList);
    Money total;
    qint64 read = 0;
    while (q.next()) {
        // A NULL amount shows as a blank cell and adds nothing to the total.
        const QString amount = q.value(5).isNull() ? QString() : ReportAmount(Money::FromVariant(q.value(5)));
        const QVariant area = q.value(1);
        // The area is written without fixed decimals: 85.5 stays "85.5", where the arrears list
        // shows "85.50".
        out.add({QString::number(out.rows.size() + 1), TextOf(q.value(0)), area.isNull() ? QString() : QString::number(area.toDouble()),
                 TextOf(q.value(2)), TextOf(q.value(3)), itemNames.value(TextOf(q.value(4)).trimmed()), amount});
        total += ShownAmount(amount);
        if (progress && ++read % 2000 == 0) progress->checkStop();
    }
    // Added even when no receivable was found, so the table always has at least this row, unlike
    // the arrears list.
    out.add({QString(), QString(), QString(), QString(), QString(), QStringLiteral("合计"), ReportAmount(total)});
    return out;
}
