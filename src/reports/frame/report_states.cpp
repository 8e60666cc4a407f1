#include "reports/frame/report_states.h"
#include "ledger/receivables.h"

namespace report_states {

QString PaidWithoutReceipt(const QString& w) {
    return QStringLiteral("%1.ZJ_SKRQ IS NOT NULL AND COALESCE(%1.票据入库单编号, '') = '' AND COALESCE(%1.发票号码, '') = ''")
        .arg(w);
}

QString PaidOnTypedNumber(const QString& w) {
    return QStringLiteral("%1.ZJ_SKRQ IS NOT NULL AND %1.票据入库单编号 = '%2' AND %1.发票号码 IS NOT NULL AND NOT EXISTS "
                          "(SELECT 1 FROM 票据 pr WHERE pr.入库单编号 = %1.票据入库单编号 AND pr.票据编号 = %1.发票号码)")
        .arg(w, ledger::kTypedReceiptBook);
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
