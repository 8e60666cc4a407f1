#include "reports/arrears/collection_analysis.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/arrears/arrears_rules.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/report_states.h"
#include "reports/frame/statistics_grid.h"
#include <QSqlQuery>
#include <algorithm>

CollectionAnalysisResult AnalyseCollections(Db& db, const CollectionAnalysisRun& run, ReportProgress* progress) {
    CollectionAnalysisResult out;
    out.table.format = kCollectionAnalysisFormat;
    QVariantList params;
    // The four class sums per payer, then the payer's room and name.
    QString sql = QStringLiteral("WITH paid AS (SELECT ");
    sql += run.tenants ? QStringLiteral("z.租赁ID AS payer, z.ZH_ID AS household, ")
                       : QStringLiteral("w.ZH_ID AS payer, w.ZH_ID AS household, ");
    // By the valid charge month (a month stored with spaces around it is in its class); a row
    // without one is in no class, and counted (NM) to be named.
    const QString month = ledger::states::ValidChargeMonth(QStringLiteral("w"));
    sql += arrears_rules::AgeClasses(run.dates.to)
               .sumsSql(month, QStringLiteral("w.ZJ_JE"), arrears_rules::kAgeClassNames, params);
    sql += QStringLiteral(", COUNT(*) - COUNT(%1) AS NM").arg(month);
    sql += run.tenants ? QStringLiteral(" FROM WYZJ w JOIN 租赁户表 z ON z.租赁ID = w.ZL_ID JOIN 业主表 y ON y.ZH_ID = z.ZH_ID")
                       : QStringLiteral(" FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID");
    sql += QStringLiteral(" JOIN 室表 s ON s.S_ID = y.S_ID WHERE ") + ReportKeysSql(QStringLiteral("s.L_ID"), run.buildings, params);
    sql += QStringLiteral(" AND ") + run.dates.sql(QStringLiteral("w.ZJ_SKRQ"), params);
    sql += QStringLiteral(" AND ") + ReportFilter::Of(run.items).sql(QStringLiteral("w.ZJ_LX"), params);
    // "只统计开具票据的收款": the rows a receipt holds, as the collection reports' receipt road
    // counts them; a row on a number that no receipt holds is a payment without receipt.
    if (run.receiptsOnly)
        sql += QStringLiteral(" AND ") + report_states::HeldByReceipt(QStringLiteral("w"), [&] {
                   return run.dates.sql(QStringLiteral("held.ZJ_SKRQ"), params);
               });
    sql += run.tenants ? QStringLiteral(" GROUP BY z.租赁ID, z.ZH_ID) ") : QStringLiteral(" GROUP BY w.ZH_ID) ");
    sql += QStringLiteral("SELECT ") + RoomAddressSql(QStringLiteral("l"), QStringLiteral("s")) +
           QStringLiteral(", y.姓名, p.LNQ, p.DNQ, p.DY, p.YJ, p.NM, CASE WHEN p.LNQ <> 0 OR p.DNQ <> 0 OR p.DY <> 0 "
                          "OR p.YJ <> 0 THEN 1 ELSE 0 END FROM paid p JOIN 业主表 y ON y.ZH_ID = p.household "
                          "JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                          "WHERE p.LNQ <> 0 OR p.DNQ <> 0 OR p.DY <> 0 OR p.YJ <> 0 OR p.NM > 0 ORDER BY ") +
           BuildingOrderSql(QStringLiteral("l")) + QStringLiteral(", length(COALESCE(s.室, '')), COALESCE(s.室, ''), p.payer");
    if (progress) progress->setStage(QStringLiteral("服务器正在处理数据"));
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        out.withoutMonth += q.value(6).toLongLong();
        // A payer with money only of rows without a valid month has no row.
        if (q.value(7).toInt() == 0) continue;
        // The cells as values (the grid and the export write their texts): each sum as shown,
        // two decimals, which the row's total and the totals add.
        ReportRows& rows = out.table.rows;
        rows.startRow();
        rows.appendCount(++out.payers);
        rows.appendText(TextOf(q.value(0)) + u'[' + TextOf(q.value(1)) + u']');
        Money sum;
        for (int k = 0; k < 4; ++k) {
            const Money shown = Money::FromVariant(q.value(2 + k)).RoundTo(2);
            AppendReportAmount(rows, shown);
            sum += shown;
            out.totals[size_t(k)] += shown;
        }
        AppendReportAmount(rows, sum);
        if (progress && out.payers % 2000 == 0) progress->checkStop();
    }
    Money shownTotals;
    for (const Money& t : out.totals) {
        out.grand += t;
        shownTotals += Money::Parse(ReportAmount(t));
    }
    QStringList total{QString(), QStringLiteral("合计：总收入：") + ReportAmount(out.grand)};
    for (const Money& t : out.totals) total << ReportAmount(t);
    total << ReportAmount(shownTotals);
    out.table.add(total);
    return out;
}

std::array<AgeBar, 4> AgeBars(const std::array<Money, 4>& totals, Money grand) {
    std::array<AgeBar, 4> out;
    if (grand.raw() <= 0) return out;
    for (size_t k = 0; k < 4; ++k) {
        // A class below zero has no bar; one above the grand total (others below zero) fills the axis.
        const double h = double(totals[k].raw()) * kAgeChartFullHeight / double(grand.raw());
        out[k].height = std::clamp(h, 0.0, double(kAgeChartFullHeight));
        out[k].top = kAgeChartBaseline - out[k].height;
        out[k].percent = ReportPercent(totals[k], grand);
    }
    return out;
}
