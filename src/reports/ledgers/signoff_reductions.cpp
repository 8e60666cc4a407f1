/*
 * Lists the fee reductions that belong to sign-off documents and turns them into a report table
 * with subtotals. ListSignoffReductions builds one query from the run's offices, dates and natures
 * and returns plain rows; SignoffReductionTable works on those rows alone and counts on their
 * being ordered by office. LoadReductionNatures reads the list of natures from the settings table.
 */
#include "reports/ledgers/signoff_reductions.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "reports/frame/report_runner.h"
#include <QSqlQuery>

namespace {
// Keeps a missing amount apart from zero: the table shows the former as an empty cell.
std::optional<Money> SignoffAmount(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return Money::FromVariant(v);
}
}  // namespace

// The joins leave out a reduction whose household, room, building, sign-off or office is not
// found. The office subquery yields one row per code, so an office entered several times does not
// multiply its reductions. Values are read by position, and the office name comes last, as column
// 12. progress may be null.
std::vector<SignoffReductionRow> ListSignoffReductions(Db& db, const SignoffReductionRun& run, ReportProgress* progress) {
    if (progress) progress->setStage(QStringLiteral("请稍候，正在进行统计！"));
    // With the office's name (the lowest of its rows); a reduction of an office without a row is
    // not listed.
    QVariantList params;
    QString sql =
        QStringLiteral("SELECT l.管理处, ") + AddressSql(QStringLiteral("l"))
        + QStringLiteral(
              " || COALESCE(s.室 || '室 ', '') || COALESCE(y.姓名, ''), r.文号, q.签报类型, q.类型详细, q.签报性质,"
              " r.项目名称, r.减免开始日期, r.减免结束日期, r.OLD应收金额, r.应收金额, r.减免金额, g.name"
              " FROM 签报减免信息 r JOIN 业主表 y ON y.ZH_ID = r.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID"
              " JOIN 楼表 l ON l.L_ID = s.L_ID JOIN 签报情况表 q ON q.文号字 = r.文号"
              " JOIN (SELECT GYD_DH, MIN(Gyd_name) AS name FROM 设置管理处 GROUP BY GYD_DH) g ON g.GYD_DH = l.管理处"
              " WHERE ")
        + ReportFilter::Of(run.offices).sql(QStringLiteral("l.管理处"), params);
    // One statement per condition: the parameters go in the order of their marks whatever
    // order a compiler evaluates the operands of + in.
    sql += QStringLiteral(" AND q.数据修改日期 IS NOT NULL AND ") + run.dates.sql(QStringLiteral("r.减免日期"), params);
    // The bracket opened here holds the nature filter and the optional test for no nature
    // together. Without it the OR would let rows past the office and date conditions.
    sql += QStringLiteral(" AND (") + ReportFilter::Of(run.natures).sql(QStringLiteral("q.签报性质"), params);
    // Sorting by office code first is what the subtotals rest on, as a subtotal is written when
    // the code changes.
    sql += (run.withoutNature ? QStringLiteral(" OR q.签报性质 IS NULL)") : QStringLiteral(")"))
        + QStringLiteral(" ORDER BY l.管理处, r.文号 NULLS FIRST, r.ZH_ID, r.项目名称 NULLS FIRST, r.减免日期");
    std::vector<SignoffReductionRow> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        SignoffReductionRow r;
        r.officeCode = TextOf(q.value(0));
        r.officeName = TextOf(q.value(12));
        r.household = TextOf(q.value(1));
        r.number = TextOf(q.value(2));
        r.type = TextOf(q.value(3));
        r.typeDetail = TextOf(q.value(4));
        r.nature = TextOf(q.value(5));
        r.item = TextOf(q.value(6));
        r.from = ReportDay(q.value(7));
        r.to = ReportDay(q.value(8));
        r.before = SignoffAmount(q.value(9));
        r.after = SignoffAmount(q.value(10));
        r.reduced = SignoffAmount(q.value(11));
        out.push_back(std::move(r));
    }
    return out;
}

ReportTable SignoffReductionTable(const std::vector<SignoffReductionRow>& rows) {
    ReportTable t;
    t.format = kSignoffReductionFormat;
    t.mergeCols = {1};
    Money office[3], grand[3];
    // Writes one sum row of 13 cells: the caption stands in the office column, 1, and the three
    // sums under the amounts, in columns 10 to 12.
    const auto sumRow = [&t](const QString& caption, Money (&sums)[3]) {
        QStringList cells(13);
        cells[1] = caption;
        for (int k = 0; k < 3; ++k) cells[10 + k] = sums[k].toString(2);
        t.mark(t.add(cells), QColor(), 1, 1, true);
    };
    QString current;
    bool any = false;
    for (const SignoffReductionRow& r : rows) {
        // Compares codes, not names, so two offices of the same name keep separate subtotals. any
        // holds back a subtotal before the first row. Codes 01, 01, 02 give two rows, 小计, one row,
        // 小计 and 合计.
        if (any && r.officeCode != current) {
            sumRow(QStringLiteral("小计"), office);
            for (Money& m : office) m = Money();
        }
        any = true;
        current = r.officeCode;
        const std::optional<Money> amounts[3] = {r.before, r.after, r.reduced};
        for (int k = 0; k < 3; ++k) {
            // A missing amount adds zero to both sums.
            office[k] += amounts[k].value_or(Money());
            grand[k] += amounts[k].value_or(Money());
        }
        // The cells as values (the grid and the export write their texts).
        t.rows.startRow();
        t.rows.appendCount(qint64(t.rows.size()));
        // The order of these nine texts is the order of columns 1 to 9, between the count and the
        // amounts.
        for (const QString* cell : {&r.officeName, &r.household, &r.number, &r.type, &r.typeDetail, &r.nature, &r.item, &r.from, &r.to})
            t.rows.appendText(*cell);
        for (const std::optional<Money>& m : amounts) {
            if (m) AppendReportAmount(t.rows, *m);
            else t.rows.appendText({});
        }
    }
    // No change of code follows the last office, so its subtotal is written here, before the grand
    // total. An empty list gets no sum rows.
    if (any) {
        sumRow(QStringLiteral("小计"), office);
        sumRow(QStringLiteral("合计"), grand);
    }
    return t;
}

// Each settings row of that name gives one nature. The query sets no order, so callers should not
// rely on one.
QStringList LoadReductionNatures(Db& db) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = '减免性质'"));
    while (q.next()) out << TextOf(q.value(0));
    return out;
}
