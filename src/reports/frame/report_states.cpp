#include "reports/frame/report_states.h"

namespace report_states {

QString HoldingKey(const QString& column) {
    return QStringLiteral("CASE WHEN TRIM(COALESCE(%1, '')) = '' THEN '' ELSE %1 END").arg(column);
}

QString PaidWithoutReceiptNamed(const QString& w) {
    // The shape of ix_report_wyzj_without_receipt_value's condition, so that the index serves it;
    // a receipt of the row's key (a number without a book, a book without a number) holds it.
    return QStringLiteral("%1.ZJ_SKRQ IS NOT NULL AND (TRIM(COALESCE(%1.票据入库单编号, '')) = '' OR TRIM(COALESCE(%1.发票号码, '')) = '') "
                          "AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts %1_k WHERE %1_k.入库单编号 = %2 AND %1_k.票据编号 = %3)")
        .arg(w, HoldingKey(w + QStringLiteral(".票据入库单编号")), HoldingKey(w + QStringLiteral(".发票号码")));
}

QString UnheldCollections(const QString& u, const QString& w) {
    // The list holds a row by its key, collection date, book and number as written: the row is
    // matched on all four, and one whose number a receipt holds by now (issued on another
    // workstation while the row was written) is left out. The list leads (CROSS JOIN: SQLite
    // would otherwise read the days' receivables by their collection date and look each up in
    // the list).
    return QStringLiteral(
               "tv_unheld_collections %1 CROSS JOIN WYZJ %2 WHERE %2.ZJ_ID = %1.ZJ_ID AND %2.ZJ_SKRQ = %1.ZJ_SKRQ "
               "AND %2.票据入库单编号 = %1.票据入库单编号 AND %2.发票号码 = %1.发票号码 AND NOT EXISTS (SELECT 1 FROM "
               "tv_holding_receipts %1_h WHERE %1_h.入库单编号 = %1.票据入库单编号 AND %1_h.票据编号 = %1.发票号码)")
        .arg(u, w);
}

QString HeldByReceipt(const QString& w, const std::function<QString()>& days) {
    // The days' rows that no receipt holds are rarely any: the list is looked at once for them
    // (an uncorrelated test both databases evaluate once), and each row is looked up in it only
    // when there are. A row without a book or a number is held by a receipt of its key: the
    // receipts of such keys are read once as well (their lists hold an absent part as ''),
    // first needed. The database keeps a book and a number Null or a value in form, so that
    // none is tested for blanks; no test here refers to the row, which would keep PostgreSQL
    // from splitting the scan over its workers.
    QString sql = QStringLiteral("((%1.票据入库单编号 IS NOT NULL AND %1.发票号码 IS NOT NULL AND (NOT EXISTS "
                                 "(SELECT 1 FROM tv_unheld_collections held WHERE ")
                      .arg(w);
    sql += days();
    sql += QStringLiteral(") OR %1.ZJ_ID NOT IN (SELECT held.ZJ_ID FROM ").arg(w) +
           UnheldCollections(QStringLiteral("held"), QStringLiteral("held_w")) + QStringLiteral(" AND ");
    sql += days();
    return sql + QStringLiteral(
                     "))) OR (%1.票据入库单编号 IS NULL AND %1.发票号码 IN (SELECT %1_k.票据编号 FROM tv_holding_receipts %1_k "
                     "WHERE %1_k.入库单编号 = '')) OR (%1.发票号码 IS NULL AND %1.票据入库单编号 IN (SELECT %1_n.入库单编号 "
                     "FROM tv_holding_receipts %1_n WHERE %1_n.票据编号 = '')))")
                     .arg(w);
}

QString ReceiptOffice(const QString& t) {
    // As ledger::OfficesOfReceipt: the offices of the receivables on the receipt, each by its
    // household's building, its parking registration, its owned space or its own GYD, blank
    // ones left out; the lowest of them (by bytes, as both databases compare these texts).
    return QStringLiteral(
               "(CASE WHEN TRIM(%1.管理处) <> '' THEN %1.管理处 WHEN COALESCE(%1.票据编号, '') = '' THEN NULL ELSE "
               "(SELECT MIN(CASE WHEN TRIM(COALESCE(ol.管理处, od.管理处, ocs.管理处, ow.GYD)) <> '' "
               "THEN COALESCE(ol.管理处, od.管理处, ocs.管理处, ow.GYD) END) FROM WYZJ ow "
               "LEFT JOIN 业主表 oy ON oy.ZH_ID = ow.ZH_ID LEFT JOIN 室表 os ON os.S_ID = oy.S_ID "
               "LEFT JOIN 楼表 ol ON ol.L_ID = os.L_ID LEFT JOIN 车位申请登记表 od ON od.登记ID = ow.DJ_ID "
               "LEFT JOIN 车位产权 oc ON oc.ID = ow.CW_ID LEFT JOIN 车位说明表 ocs ON ocs.ID = oc.车位ID "
               "WHERE ow.票据入库单编号 = %1.入库单编号 AND ow.发票号码 = %1.票据编号) END)")
        .arg(t);
}

QString ReceiptStands(const QString& t) {
    return QStringLiteral("COALESCE(%1.退票日期, '') = '' AND COALESCE(%1.作废日期, '') = ''").arg(t);
}

QString NotExchangeIssue(const QString& t) {
    // The red-letter invoices are few: the texts that would name a receipt given up are read
    // once (an uncorrelated list), and only for a receipt whose reason reads as a red letter.
    return QStringLiteral(
               "COALESCE(%1.被换票票据编号, '') = '' AND NOT EXISTS (SELECT 1 FROM 票据 x WHERE x.开票部门编号 = ? "
               "AND x.内换票据编号 = %1.票据编号 AND COALESCE(x.内换日期, '') <> '' "
               "AND (COALESCE(x.对应调换票据入库单, '') = '' OR x.对应调换票据入库单 = %1.入库单编号)) "
               "AND NOT EXISTS (SELECT 1 FROM 票据 x WHERE x.对应调换票据编号 = %1.票据编号 "
               "AND COALESCE(x.对应调换票据入库单, '') = COALESCE(%1.入库单编号, '')) "
               "AND (COALESCE(%1.退款原因, '') NOT LIKE '红冲 %' OR COALESCE(%1.退款原因, '') NOT IN "
               "(SELECT '红冲 ' || x.入库单编号 || ' ' || x.票据编号 FROM 票据 x WHERE x.对应调换票据编号 IS NOT NULL "
               "AND x.入库单编号 IS NOT NULL AND x.票据编号 IS NOT NULL))")
        .arg(t);
}

const PayerRoad (&PayerRoads())[3] {
    static const PayerRoad roads[3] = {
        {PayerRoad::Household,
         QStringLiteral(" JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID"),
         QStringLiteral("l.管理处"), QStringLiteral("1 = 1")},
        {PayerRoad::Registration, QStringLiteral(" JOIN 车位申请登记表 d ON d.登记ID = w.DJ_ID"), QStringLiteral("d.管理处"),
         QStringLiteral("w.ZH_ID IS NULL")},
        {PayerRoad::OwnedSpace,
         QStringLiteral(" JOIN 车位产权 c ON c.ID = w.CW_ID JOIN 车位说明表 cs ON cs.ID = c.车位ID"),
         QStringLiteral("cs.管理处"), QStringLiteral("w.ZH_ID IS NULL AND w.DJ_ID IS NULL")},
    };
    return roads;
}

}  // namespace report_states
