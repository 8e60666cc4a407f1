/*
 * Builds the tables of the arrears list, its subtotal view, the months behind one of its rows, and
 * the overpayment list. The arrears list and its month detail take their conditions from the same
 * WHERE builder, so both count by the same rules. The list folds sorted receivables into one row
 * per household and item while they stream in, and the subtotal view is worked out from that
 * finished list without another query. Placeholders are positional, so each SQL fragment and its
 * bound values have to be added in the same order.
 */
#include "reports/arrears_lists.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include "reports/report_runner.h"
#include "reports/statistics_grid.h"
#include <QSqlQuery>

namespace {
const QColor kArrearsTotalBack(216, 221, 232);
const QColor kArrearsSubtotalBack(243, 243, 243);

const QString kArrearsFrom = QStringLiteral(
    " FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID");

// Compares both codes without surrounding blanks and takes the first match; a code not in the list
// gives an empty name, so its cell stays blank.
QString ArrearsItemName(const QList<ReportCode>& items, const QString& code) {
    const QString key = code.trimmed();
    for (const ReportCode& i : items)
        if (i.code.trimmed() == key) return i.name;
    return {};
}

// The rows an arrears run counts (aliases w, y, s, l), values bound.
QString ArrearsWhere(const ArrearsRun& run, QVariantList& params) {
    // Each step appends its condition and its values together; moving one without the other would
    // bind values to the wrong placeholders.
    QString sql = QStringLiteral(" WHERE l.管理处 = ?");
    params << run.office.code;
    sql += QStringLiteral(" AND ") + ReportKeysSql(QStringLiteral("l.L_ID"), run.buildings, params);
    sql += QStringLiteral(" AND ") + ReportFilter::Of(run.items).sql(QStringLiteral("w.ZJ_LX"), params);
    sql += QStringLiteral(" AND ") + arrears_rules::OwedInList(QStringLiteral("w"), run.cutoff, run.months,
                                                                run.withoutLateEntries, run.months.month, params);
    sql += QStringLiteral(" AND ") + run.natures.sql(QStringLiteral("w.FWXZ_DH"), params);
    return sql;
}

// The amount a cell shows, read back as the lists add it.
Money ShownAmount(const QString& text) { return text.isEmpty() ? Money() : Money::Parse(text); }
}  // namespace

bool ArrearsMonthValid(const QString& text) { return YearMonth::IsValid(text); }

ArrearsList ListArrears(Db& db, const ArrearsRun& run, ReportProgress* progress) {
    ArrearsList out;
    out.table.format = kArrearsListFormat;
    out.table.hiddenCols = {kArrearsHousehold, kArrearsItem};
    QVariantList params;
    // The LEFT JOIN keeps receivables that have no parking registration, which an inner join would
    // drop from the sums. Sorting by household and then item puts the rows of one group next to
    // each other, and the loop below relies on that to close a group as soon as a key changes.
    const QString sql =
        QStringLiteral("SELECT CASE WHEN s.室 IS NULL THEN '' ELSE ") + AddressSql(QStringLiteral("l")) +
        QStringLiteral(" || s.室 || '室' END, s.建筑面积, y.姓名, y.ZH_ID, w.ZJ_CNY, w.ZJ_LX, w.ZJ_JE, "
                       "CASE WHEN COALESCE(d.车位编号, '') <> '' THEN COALESCE(d.车库编号, '') || '-' || d.车位编号 ELSE '' END") +
        kArrearsFrom + QStringLiteral(" LEFT JOIN 车位申请登记表 d ON d.登记ID = w.DJ_ID") + ArrearsWhere(run, params) +
        QStringLiteral(" ORDER BY ") + BuildingOrderSql(QStringLiteral("l")) +
        QStringLiteral(", s.室 NULLS FIRST, y.ZH_ID, w.ZJ_LX NULLS FIRST, w.ZJ_CNY NULLS FIRST, w.ZJ_ID");
    QSqlQuery q = db.execStreamed(sql, params);

    Money total, sum;
    int count = 0;
    arrears_rules::MonthRuns runs;
    QString household, item;
    // Writes the months, the count and the sum into the last row added, because they are known
    // only after the group's last receivable. It has to run before the next group's row is added,
    // and once more after the loop for the last group.
    auto finish = [&] {
        if (out.dataRows == 0) return;
        QStringList& r = out.table.rows.back();
        r[5] = runs.text();
        r[6] = QString::number(count);
        r[7] = ReportAmount(sum);
    };
    qint64 read = 0;
    while (q.next()) {
        const QString zh = q.value(3).toString(), code = TextOf(q.value(5));
        // The dataRows test opens the first group whatever its keys are, since household and item
        // start out empty and could equal an empty code.
        if (out.dataRows == 0 || zh != household || code != item) {
            finish();
            household = zh;
            item = code;
            const QVariant area = q.value(1);
            // Columns 5 to 7 stay blank until finish fills them. The parking text is that of the
            // first receivable read for the group. The last two, hidden columns carry the
            // household and item that ArrearsMonths takes as its keys.
            out.table.add({QString::number(++out.dataRows), TextOf(q.value(0)), TextOf(q.value(2)),
                           area.isNull() ? QString() : QString::number(area.toDouble(), 'f', 2), ArrearsItemName(run.itemList, code),
                           QString(), QString(), QString(), TextOf(q.value(7)), QString(), zh, code});
            runs = {};
            count = 0;
            sum = Money();
        }
        const Money amount = Money::FromVariant(q.value(6));
        total += amount;
        runs.add(TextOf(q.value(4)));
        sum += amount;
        ++count;
        if (progress && ++read % 2000 == 0) progress->checkStop();
    }
    finish();
    // The total row is added without raising dataRows, so ArrearsSubtotals, which walks only
    // dataRows rows, does not count it as a household. An empty result gets no total row.
    if (out.dataRows > 0) {
        const int row = out.table.add({QString(), QStringLiteral("合计："), QString(), QString(), QString(), QString(), QString(),
                                       ReportAmount(total)});
        out.table.mark(row, kArrearsTotalBack, 1, kArrearsItem);
        out.table.mark(row, kArrearsTotalBack, 1, 1, true);
    }
    return out;
}

// Copies the list and closes each run of neighbouring rows with the same address by a subtotal.
// Amounts 100 and 50 at one address and 30 at the next give the rows 100, 50, 小计 150, 30, 小计 30,
// 合计 180, numbered 1 to 6.
ReportTable ArrearsSubtotals(const ArrearsList& list) {
    ReportTable out;
    out.format = kArrearsListFormat;
    out.hiddenCols = {kArrearsHousehold, kArrearsItem};
    Money subtotal, total;
    QString address;
    bool open = false;
    auto addSum = [&](const QString& label, Money amount, const QColor& back, int lastCol) {
        QStringList r{QString::number(out.rows.size() + 1), label};
        // Blank cells up to the amount column put the sum under the amounts.
        for (int c = 2; c < kArrearsAmount; ++c) r << QString();
        r << ReportAmount(amount);
        const int row = out.add(r);
        out.mark(row, back, 1, lastCol);
        out.mark(row, back, 1, 1, true);
        out.mark(row, back, kArrearsAmount, kArrearsAmount, true);
    };
    for (int d = 0; d < list.dataRows; ++d) {
        const QStringList& row = list.table.rows[size_t(d)];
        // The open flag, not an empty address, tells that no row came before, because an empty
        // address is a group like the others.
        if (open && row[kArrearsAddress] != address) {
            addSum(QStringLiteral("小计"), subtotal, kArrearsSubtotalBack, kArrearsItem);
            subtotal = Money();
        }
        address = row[kArrearsAddress];
        open = true;
        QStringList copy = row;
        // Rows are renumbered because subtotal rows take numbers too: the third data row in the
        // example above becomes number 4.
        copy[0] = QString::number(out.rows.size() + 1);
        out.add(copy);
        const Money amount = ShownAmount(row[kArrearsAmount]);
        subtotal += amount;
        total += amount;
    }
    if (open) {
        addSum(QStringLiteral("小计"), subtotal, kArrearsSubtotalBack, kArrearsItem);
        addSum(QStringLiteral("合计"), total, kArrearsTotalBack, kArrearsAmount);
    }
    return out;
}

// Lists the single receivables behind one row of the arrears list, by applying the list's own
// conditions and then narrowing them to the household and item.
ReportTable ArrearsMonths(Db& db, const ArrearsRun& run, qint64 household, const QString& item) {
    ReportTable out;
    out.format = kArrearsMonthsFormat;
    QVariantList params;
    QString sql = QStringLiteral("SELECT w.ZJ_LX, w.ZJ_CNY, w.ZJ_JE") + kArrearsFrom + ArrearsWhere(run, params) +
                  QStringLiteral(" AND y.ZH_ID = ? AND w.ZJ_LX = ? ORDER BY w.ZJ_CNY NULLS FIRST, w.ZJ_ID");
    // These two values go in after those of ArrearsWhere, as their placeholders stand behind its
    // conditions.
    params << household << item;
    QSqlQuery q = db.exec(sql, params);
    Money total;
    while (q.next()) {
        const QString amount = ReportAmount(Money::FromVariant(q.value(2)));
        out.add({QString::number(out.rows.size() + 1), ArrearsItemName(run.itemList, TextOf(q.value(0))), TextOf(q.value(1)),
                 amount});
        total += ShownAmount(amount);
    }
    if (!out.rows.empty()) out.add({QString(), QStringLiteral("合计："), QString(), ReportAmount(total)});
    return out;
}

// Gives one row per receivable without grouping, and restricts by buildings rather than by office.
// Unlike ListArrears it ends with a total row even when nothing was found.
ReportTable ListOverpayment(Db& db, const OverpaymentRun& run, ReportProgress* progress) {
    ReportTable out;
    out.format = kOverpaymentListFormat;
    QVariantList params;
    QString sql = QStringLiteral("SELECT ") + RoomAddressSql(QStringLiteral("l"), QStringLiteral("s")) +
                  QStringLiteral(", s.建筑面积, y.姓名, w.ZJ_CNY, w.ZJ_LX, w.ZJ_JE") + kArrearsFrom + QStringLiteral(" WHERE ") +
                  ReportKeysSql(QStringLiteral("l.L_ID"), run.buildings, params);
    sql += QStringLiteral(" AND ") + ReportFilter::Of(run.items).sql(QStringLiteral("w.ZJ_LX"), params);
    sql += QStringLiteral(" AND ") + arrears_rules::OverpaidInList(QStringLiteral("w"), run.cutoff, run.month, params);
    sql += QStringLiteral(" AND ") + run.natures.sql(QStringLiteral("w.FWXZ_DH"), params);
    // Room numbers sort by length before text, so 901 comes before 1001; by text alone 1001 would
    // come first.
    sql += QStringLiteral(" ORDER BY ") + BuildingOrderSql(QStringLiteral("l")) +
           QStringLiteral(", length(COALESCE(s.室, '')), COALESCE(s.室, ''), w.ZJ_CNY NULLS FIRST, w.ZJ_LX NULLS FIRST, w.ZJ_ID");
    QSqlQuery q = db.execStreamed(sql, params);
    Money total;
    qint64 read = 0;
    while (q.next()) {
        // A Null amount leaves its cell blank, and ShownAmount then adds it as zero.
        const QString amount = q.value(5).isNull() ? QString() : ReportAmount(Money::FromVariant(q.value(5)));
        const QVariant area = q.value(1);
        out.add({QString::number(out.rows.size() + 1), TextOf(q.value(0)), area.isNull() ? QString() : QString::number(area.toDouble()),
                 TextOf(q.value(2)), TextOf(q.value(3)), ArrearsItemName(run.itemList, TextOf(q.value(4))), amount});
        total += ShownAmount(amount);
        if (progress && ++read % 2000 == 0) progress->checkStop();
    }
    out.add({QString(), QString(), QString(), QString(), QString(), QStringLiteral("合计"), ReportAmount(total)});
    return out;
}
