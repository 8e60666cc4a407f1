/*
 * Reads, saves and reports the one-off move-in payments of new households. Two list queries share
 * one loader that formats each row and also keeps the payment date as stored. The save hands that
 * stored date back to the database as a guard, so rows must come from a fresh load before they are
 * saved. The report builds its filter and parameters together, gathers lines and sums per office,
 * then lays them out in the caller's office order. Printing works from the finished report and
 * needs no database.
 */
#include "receivables/newcomer_charges.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/grid_print.h"
#include "common/money.h"
#include "common/text_order.h"
#include "common/values.h"

namespace {
// The address in the older layout: 路, 弄 + "弄" and 支弄 + "支弄" (none when empty or "0"),
// 号 + "号", 室 + "室"; empty when 路, 号 or 室 is missing.
QString NewcomerAddressSql() {
    // The NULL test comes first because || with a NULL operand gives NULL. With 路 中山路, 弄 12, 支弄 0,
    // 号 5 and 室 301 the result is 中山路12弄5号301室.
    return QStringLiteral(
        "CASE WHEN L.路 IS NULL OR L.号 IS NULL OR S.室 IS NULL THEN '' ELSE L.路 "
        "|| CASE WHEN COALESCE(L.弄, '') IN ('', '0') THEN '' ELSE L.弄 || '弄' END "
        "|| CASE WHEN COALESCE(L.支弄, '') IN ('', '0') THEN '' ELSE L.支弄 || '支弄' END "
        "|| L.号 || '号' || S.室 || '室' END");
}

// 路 sorts as plain text, the other parts in natural order. ZH_ID comes last so that households
// with equal addresses keep a fixed order between loads.
QString NewcomerOrderSql() {
    QString order = QStringLiteral("COALESCE(L.路, ''), ");
    for (const char* part : {"L.弄", "L.支弄", "L.号", "S.室"})
        order += NaturalOrderSql(QStringLiteral("COALESCE(%1, '')").arg(QString::fromUtf8(part))) + QStringLiteral(", ");
    return order + QStringLiteral("H.ZH_ID");
}

// A scalar subquery with MIN gives one name even if FWXZK holds a code twice; a join would repeat
// the household. It gives NULL for an unknown code.
QString NewcomerNatureSql() {
    return QStringLiteral("(SELECT MIN(F.FWXZ_XZ) FROM FWXZK F WHERE F.FWXZ_DH = S.房屋性质)");
}

QString NewcomerNatureText(const QVariant& code, const QVariant& name) {
    return name.isNull() ? QString() : TextOf(code).trimmed() + u' ' + TextOf(name);
}

// A stored value that does not parse is returned unchanged, so the clerk still sees what the
// database holds.
QString NewcomerDateAs(const QVariant& stored, const QString& format) {
    const QString text = TextOf(stored);
    const QDate d = ParseDate(text, kStoredDateRules);
    return d.isValid() ? d.toString(format) : text;
}

// NULL stays blank so that a household without an amount can be told from one with 0.00.
QString NewcomerAmountText(const QVariant& v) { return v.isNull() ? QString() : Money::FromVariant(v).toString(2); }

// `condition` becomes part of the SQL text, so it must be a fixed fragment with its values bound.
// The office marker stands before it, so `params` must begin with the office code.
QList<NewcomerRow> LoadNewcomerRows(Db& db, const QString& condition, const QVariantList& params) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT H.ZH_ID, %1, H.姓名, S.房屋性质, %2, H.进户日期, H.ZH_skrq, H.ZH_yszf "
                                         "FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
                                         "WHERE H.说明 = '新进户' AND L.管理处 = ? AND %3 ORDER BY %4")
                              .arg(NewcomerAddressSql(), NewcomerNatureSql(), condition, NewcomerOrderSql()),
                          params);
    QList<NewcomerRow> out;
    while (q.next()) {
        NewcomerRow r;
        r.zhId = q.value(0).toLongLong();
        r.address = TextOf(q.value(1));
        r.name = TextOf(q.value(2));
        r.nature = NewcomerNatureText(q.value(3), q.value(4));
        r.moveIn = NewcomerDateAs(q.value(5), QStringLiteral("yyyy-MM-dd"));
        // The raw text is kept beside the formatted date because the save compares it with the
        // column; the slashed display form would not match a date stored with dashes.
        r.paidAsRead = TextOf(q.value(6));
        r.paidOn = r.paidAsRead.isEmpty() ? QString() : NewcomerDateAs(q.value(6), QStringLiteral("yyyy/MM/dd"));
        r.amount = NewcomerAmountText(q.value(7));
        out << r;
    }
    return out;
}

QString NewcomerIso(const QDate& d) { return d.toString(Qt::ISODate); }
}  // namespace

QList<NewcomerRow> LoadUnpaidNewcomers(Db& db, const QString& office) {
    return LoadNewcomerRows(db, QStringLiteral("H.ZH_yszf IS NOT NULL AND H.ZH_skrq IS NULL"), {office});
}

// The upper bound is the day after `to`, exclusive. For 2024-03-01 to 2024-03-31 the test is >=
// 2024-03-01 and < 2024-04-01, so a value with a time on the 31st still counts. Unlike the unpaid
// list, this one does not require an amount.
QList<NewcomerRow> LoadPaidNewcomers(Db& db, const QString& office, const QDate& from, const QDate& to) {
    return LoadNewcomerRows(db, QStringLiteral("H.ZH_skrq >= ? AND H.ZH_skrq < ?"), {office, NewcomerIso(from), NewcomerIso(to.addDays(1))});
}

// Blank input gives an engaged optional holding an empty string, which callers must keep apart
// from nullopt. A valid date is normalised to ISO form, the form the range queries bind.
std::optional<QString> NewcomerDateText(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QString();
    const QDate d = ParseDate(typed, kDatabaseDateRules);
    if (!d.isValid()) return std::nullopt;
    return NewcomerIso(d);
}

int SaveNewcomerPayments(Db& db, const QList<NewcomerPayment>& payments, const QString& userCode, const QString& today) {
    Transaction t(db);
    QStringList refused;
    int written = 0;
    for (const NewcomerPayment& p : payments) {
        // A bad date stops the save at once. Updates already run for earlier rows are not
        // committed, since the exception leaves before the commit.
        const std::optional<QString> date = NewcomerDateText(p.paidOn);
        if (!date) throw DbError(-2147217913, QStringLiteral("%1的收款日期“%2”不是日期，未保存。").arg(p.name, p.paidOn));
        // The WHERE clause is the concurrency guard, with NULL and empty counted as equal. If two
        // stations read a blank date and the first stores 2024-05-02, the second one's update
        // matches no row. A household listed twice with a new date is refused the same way on its
        // second entry.
        db.exec(QStringLiteral("UPDATE 业主表 SET ZH_skrq = ?, CZY_ID = ?, interacted = 0, updatedate = ? "
                               "WHERE ZH_ID = ? AND COALESCE(ZH_skrq, '') = COALESCE(?, '')"),
                {TextOrNull(*date), userCode, today, p.zhId, p.paidAsRead});
        // The count belongs to the statement just run, so it must be read before another one.
        // Refusals are collected rather than thrown here, so that the message can name every
        // household concerned.
        if (db.lastAffected() != 1) refused << p.name;
        else ++written;
    }
    if (!refused.isEmpty())
        throw ConcurrencyError(QStringLiteral("以下业户的收款日期已被其他工作站修改或业户已被删除，本次保存没有写入，"
                                              "请刷新后再输入：\n")
                               + refused.join(QStringLiteral("、")));
    t.commit();
    return written;
}

// ---- Reports ----------------------------------------------------------------------------------

NewcomerReport LoadNewcomerReport(Db& db, const NewcomerReportInput& in) {
    NewcomerReport out;
    const bool byItem = in.kind == NewcomerReportKind::ByItem;
    out.title = in.kind == NewcomerReportKind::Owing  ? QStringLiteral("新进户欠帐汇总")
                : in.kind == NewcomerReportKind::Charged ? QStringLiteral("新进户收费汇总")
                                                         : QStringLiteral("进户收费项目汇总");
    const QString range = in.byDate ? in.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" - ")
                                          + in.to.toString(QStringLiteral("yyyy-MM-dd"))
                                    : QStringLiteral("〖全部〗");
    out.subtitle = QStringLiteral("管理处：") + (in.officeText.isEmpty() ? QStringLiteral("全部") : in.officeText)
                   + QStringLiteral("    ")
                   + (in.kind == NewcomerReportKind::Owing ? QStringLiteral("进户日期：") : QStringLiteral("开始收费日期："))
                   + range;
    if (byItem) {
        out.header = {QStringLiteral("序"), QStringLiteral("收费项目"), QStringLiteral("户数"), QStringLiteral("金额")};
        out.alignment = {1, 1, 7, 7};
    } else {
        out.header = {QStringLiteral("序"),        QStringLiteral("地址"),     QStringLiteral("住户"),
                      QStringLiteral("房屋性质"),  QStringLiteral("进户日期"), QStringLiteral("开始收费日期"),
                      QStringLiteral("进户收费金额"), QStringLiteral("收款日期")};
        out.alignment = {1, 1, 1, 1, 1, 1, 7, 1};
    }
    // Without offices the IN list would have no markers. The report then carries title, header and
    // a zero total but no rows, not even a 合计 line.
    if (in.offices.isEmpty()) {
        out.total = Money().toString(2);
        return out;
    }
    QStringList marks;
    QVariantList params;
    for (const OfficeEntry& o : in.offices) {
        marks << QStringLiteral("?");
        params << o.code;
    }
    // Owing households have no charging date yet, so their range can only go by the move-in date.
    const QString dateColumn = in.kind == NewcomerReportKind::Owing ? QStringLiteral("H.进户日期") : QStringLiteral("H.开始收费日期");
    // NULLIF makes an empty charging date count as not begun. The office markers come first in the
    // text, so their codes must be bound before the two dates.
    QString where = QStringLiteral("L.管理处 IN (%1) AND NULLIF(H.开始收费日期, '') IS %2NULL")
                        .arg(marks.join(QStringLiteral(", ")),
                             in.kind == NewcomerReportKind::Owing ? QString() : QStringLiteral("NOT "));
    // The item report takes its money from WYZF, so a missing ZH_yszf does not exclude a household
    // there.
    if (!byItem) where += QStringLiteral(" AND H.ZH_yszf IS NOT NULL");
    if (in.byDate) {
        where += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(dateColumn);
        params << NewcomerIso(in.from) << NewcomerIso(in.to.addDays(1));
    }
    // A household can have several WYZF lines for one item; DISTINCT counts it once while SUM
    // still adds each line.
    QSqlQuery q =
        byItem ? db.exec(QStringLiteral("SELECT L.管理处, W.ZF_xm, COUNT(DISTINCT H.ZH_ID), SUM(W.ZF_je) FROM WYZF W "
                                        "JOIN 业主表 H ON H.ZH_ID = W.ZH_ID JOIN 室表 S ON S.S_ID = H.S_ID "
                                        "JOIN 楼表 L ON L.L_ID = S.L_ID WHERE W.ZF_xm IS NOT NULL AND %1 "
                                        "GROUP BY L.管理处, W.ZF_xm ORDER BY L.管理处, W.ZF_xm")
                             .arg(where),
                         params)
               : db.exec(QStringLiteral("SELECT L.管理处, %1, H.姓名, S.房屋性质, %2, H.进户日期, H.开始收费日期, H.ZH_yszf, "
                                        "H.ZH_skrq, H.ZH_ID FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID "
                                        "JOIN 楼表 L ON L.L_ID = S.L_ID WHERE %3 ORDER BY %4")
                             .arg(NewcomerAddressSql(), NewcomerNatureSql(), where, NewcomerOrderSql()),
                         params);
    // These are keyed by trimmed office code and looked up by `o.code` below. Appending keeps the
    // query's order within an office.
    QHash<QString, QList<QStringList>> lines;
    QHash<QString, Money> sums;
    QHash<QString, int> counts;
    while (q.next()) {
        const QString office = TextOf(q.value(0)).trimmed();
        QStringList cells;
        Money amount;
        if (byItem) {
            amount = Money::FromVariant(q.value(3));
            cells << QString() << TextOf(q.value(1)) << QString::number(q.value(2).toLongLong()) << amount.toString(2);
        } else {
            amount = Money::FromVariant(q.value(7));
            cells << QString() << TextOf(q.value(1)) << TextOf(q.value(2)) << NewcomerNatureText(q.value(3), q.value(4))
                  << NewcomerDateAs(q.value(5), QStringLiteral("yyyy-MM-dd")) << NewcomerDateAs(q.value(6), QStringLiteral("yyyy-MM-dd"))
                  << amount.toString(2) << NewcomerDateAs(q.value(8), QStringLiteral("yyyy-MM-dd"));
            // Counted only for household rows. In the item report one household may appear under
            // several items, so `households` stays 0 there.
            ++counts[office];
        }
        lines[office] << cells;
        sums[office] += amount;
    }
    // Position of the amount in the headers set above; it must move with them if a column is
    // added.
    const int amountCol = byItem ? 3 : 6;
    const auto totalLine = [&](const QString& caption, Money amount) {
        QStringList cells(out.header.size());
        cells[1] = caption;
        cells[amountCol] = amount.toString(2);
        return cells;
    };
    Money total;
    // Offices without lines are skipped. An office listed twice would be printed and totalled
    // twice, so the list must be distinct.
    for (const OfficeEntry& o : in.offices) {
        if (!lines.contains(o.code)) continue;
        QStringList head(out.header.size());
        head[1] = QStringLiteral("管理处：") + o.text();
        out.rows << head;
        int n = 0;
        // The loop copies each line to fill in its number, which restarts at 1 for each office.
        for (QStringList cells : lines[o.code]) {
            cells[0] = QString::number(++n);
            out.rows << cells;
        }
        out.rows << totalLine(byItem ? QStringLiteral("小计") : QStringLiteral("小计（%1户）").arg(counts[o.code]), sums[o.code]);
        total += sums[o.code];
        out.households += counts[o.code];
    }
    out.total = total.toString(2);
    // Added even when no office had lines, giving 合计（0户） in the household reports.
    out.rows << totalLine(byItem ? QStringLiteral("合计") : QStringLiteral("合计（%1户）").arg(out.households), total);
    return out;
}

// Row 0 of the grid holds the column titles, so report row r goes to grid row r + 1. `alignment`
// and each row need at least as many entries as `header`, because they are indexed by its columns.
void PrintNewcomerReport(QPrinter& printer, const NewcomerReport& report) {
    FlexGrid grid;
    grid.setCols(int(report.header.size()));
    grid.setRows(int(report.rows.size()) + 1);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setTextMatrix(0, c, report.header[c]);
        grid.setFixedAlignment(c, report.alignment[c]);
        grid.setColAlignment(c, report.alignment[c]);
    }
    for (int r = 0; r < report.rows.size(); ++r)
        for (int c = 0; c < grid.cols(); ++c) grid.setTextMatrix(r + 1, c, report.rows[r][c]);
    GridSetColWidths(grid, nullptr);
    int rowsPerPage = 0;
    const double sample = GridPrintSampleWidth(grid.font());
    PrintGrid(printer, grid, report.title, report.subtitle, QStringLiteral("宋体"), 10.5, sample, rowsPerPage, true,
              sample / 9, true);
}
