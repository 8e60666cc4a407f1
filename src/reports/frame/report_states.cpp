#include "reports/frame/report_states.h"

namespace report_states {

QString PaidWithoutReceiptNamed(const QString& w) {
    // The shape of ix_report_wyzj_without_receipt_named's condition, so that the index serves it.
    return QStringLiteral("%1.ZJ_SKRQ IS NOT NULL AND (COALESCE(%1.票据入库单编号, '') = '' OR COALESCE(%1.发票号码, '') = '')")
        .arg(w);
}

QString CollectedOnUnheldNumbers(const QString& name, const QString& columns, const QString& bytes) {
    // Every book written on a receivable beside a number (a loose walk of the index of receipt
    // numbers, one step a book), the span of its receipts' numbers, and then the receivables'
    // numbers of the book outside that span (all of them for a book no receipt has), one step
    // a number; each walk starts from the empty text. A number inside the span is a receipt's.
    const QString next = QStringLiteral(
        "COALESCE((SELECT MIN(x.发票号码) FROM WYZJ x WHERE x.票据入库单编号 = s.book AND x.发票号码 > s.number "
        "AND x.发票号码 < s.lo), (SELECT MIN(x.发票号码) FROM WYZJ x WHERE x.票据入库单编号 = s.book "
        "AND x.发票号码 > CASE WHEN s.hi IS NULL OR s.number > s.hi THEN s.number ELSE s.hi END))");
    return QStringLiteral(
               "%1_books(book) AS (SELECT CAST('' AS TEXT) %4 UNION ALL SELECT (SELECT MIN(b.票据入库单编号) FROM WYZJ b "
               "WHERE b.发票号码 IS NOT NULL AND b.票据入库单编号 > k.book) FROM %1_books k WHERE k.book IS NOT NULL), "
               "%1_spans AS MATERIALIZED (SELECT k.book, (SELECT MIN(r.票据编号) FROM 票据 r WHERE r.入库单编号 = k.book) AS lo, "
               "(SELECT MAX(r.票据编号) FROM 票据 r WHERE r.入库单编号 = k.book) AS hi FROM %1_books k WHERE k.book > ''), "
               "%1_numbers(book, lo, hi, number) AS (SELECT s.book, s.lo, s.hi, substr(s.book, 1, 0) FROM %1_spans s "
               "UNION ALL SELECT s.book, s.lo, s.hi, %3 FROM %1_numbers s WHERE s.number IS NOT NULL), "
               "%1 AS MATERIALIZED (SELECT %2 FROM %1_numbers s CROSS JOIN WYZJ w WHERE s.number > '' "
               "AND w.票据入库单编号 = s.book AND w.发票号码 = s.number AND w.ZJ_SKRQ IS NOT NULL)")
        .arg(name, columns, next, bytes);
}

QString ReceiptOffice(const QString& t) {
    // As ledger::OfficeOfReceipt: the least office of the receivables on the receipt, each by
    // its household's building, its parking registration, its owned space or its own GYD.
    return QStringLiteral(
               "(CASE WHEN TRIM(%1.管理处) <> '' THEN %1.管理处 WHEN COALESCE(%1.票据编号, '') = '' THEN NULL ELSE "
               "(SELECT MIN(COALESCE(ol.管理处, od.管理处, ocs.管理处, ow.GYD)) FROM WYZJ ow "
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
    return QStringLiteral(
               "COALESCE(%1.被换票票据编号, '') = '' AND NOT EXISTS (SELECT 1 FROM 票据 x WHERE x.开票部门编号 = ? "
               "AND x.内换票据编号 = %1.票据编号 AND COALESCE(x.内换日期, '') <> '' "
               "AND (COALESCE(x.对应调换票据入库单, '') = '' OR x.对应调换票据入库单 = %1.入库单编号))")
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
