/*
 * Builds one query over the receivables of one office whose refund day lies in the run's range,
 * then turns each result row into nine texts and closes with a total row. The SQL text and its
 * bound values grow side by side, so a piece that adds a placeholder must add its value at the
 * same moment. The query settles the order; the loop numbers, names the item and sums.
 */
#include "reports/arrears/refund_statistics.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/frame/report_runner.h"
#include <QSqlQuery>

namespace {
// The older address of a room: 路, 弄 弄, 支弄 支弄, 号 号, 室 室; none without 路, 号 or 室.
QString RefundAddressSql() {
    // COALESCE keeps a null 弄 or 支弄 from turning the whole joined text null. With 弄 12, 支弄 0, 号 3
    // and 室 101 the text after the road is 12弄3号101室.
    return QStringLiteral(
        "CASE WHEN l.路 IS NULL OR l.号 IS NULL OR s.室 IS NULL THEN NULL ELSE l.路 "
        "|| CASE WHEN COALESCE(l.弄, '') IN ('', '0') THEN '' ELSE l.弄 || '弄' END "
        "|| CASE WHEN COALESCE(l.支弄, '') IN ('', '0') THEN '' ELSE l.支弄 || '支弄' END "
        "|| l.号 || '号' || s.室 || '室' END");
}

// Gives two sort keys, length before text, so that 9 comes before 10.
QString RefundNatural(const QString& column) { return QStringLiteral("length(COALESCE(%1, '')), COALESCE(%1, '')").arg(column); }
}  // namespace

ReportTable ListRefunds(Db& db, const RefundRun& run, ReportProgress* progress) {
    ReportTable out;
    out.format = kRefundStatisticsFormat;
    QVariantList params;
    // Branch 0: the rooms' current households (新进户); branch 1: every other household.
    QString sql = QStringLiteral("SELECT CASE WHEN y.说明 = '新进户' THEN 0 ELSE 1 END AS part, ") + RefundAddressSql() +
                  QStringLiteral(", y.姓名, w.ZJ_LX, w.ZJ_CNY, w.ZJ_SKRQ, w.ZJ_TKRQ, w.ZJ_JE FROM WYZJ w "
                                 "JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                                 "WHERE l.管理处 = ? AND ");
    params << run.office.code;
    sql += run.dates.sql(QStringLiteral("w.ZJ_TKRQ"), params);
    if (!run.item.isEmpty()) {
        sql += QStringLiteral(" AND w.ZJ_LX = ?");
        params << run.item;
    }
    sql += QStringLiteral(" ORDER BY part, l.路 NULLS FIRST, ") + RefundNatural(QStringLiteral("l.弄")) + QStringLiteral(", ") +
           RefundNatural(QStringLiteral("l.支弄")) + QStringLiteral(", ") + RefundNatural(QStringLiteral("l.号")) +
           QStringLiteral(", ") + RefundNatural(QStringLiteral("s.室")) + QStringLiteral(", ") +
           ledger::states::ChargeMonthOrder(QStringLiteral("w")) + QStringLiteral(", w.ZJ_ID");
    QSqlQuery q = db.exec(sql, params);
    Money total;
    while (q.next()) {
        QString item;
        const QString code = TextOf(q.value(3)).trimmed();
        for (const ReportCode& i : run.itemList)
            if (i.code == code) {
                // A code that is not in the list leaves the item cell empty; the row still counts
                // in the total.
                item = i.text();
                break;
            }
        const QString amount = ReportAmount(Money::FromVariant(q.value(7)));
        out.add({QString::number(out.rows.size() + 1), TextOf(q.value(1)), TextOf(q.value(2)),
                 q.value(0).toInt() == 0 ? QStringLiteral("否") : QStringLiteral("是"), item, TextOf(q.value(4)),
                 ReportDay(q.value(5)), ReportDay(q.value(6)), amount});
        // Adds the amount as its cell shows it, so the total agrees with the column above it.
        total += Money::Parse(amount);
        if (progress && out.rows.size() % 2000 == 0) progress->checkStop();
    }
    out.add({QString(), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("合计："),
             ReportAmount(total)});
    return out;
}
