#include "reports/monthly_ledger.h"
#include "common/text_order.h"
#include "ledger/states.h"
#include <QSqlQuery>

namespace {
// One ledger query: its group key and label, FROM and WHERE with their values, and the order
// that brings a group's rows together.
struct MonthlyLedgerSource {
    QString key, label, from, where;
    QString labelFrom;  // joins that only the label needs
    QVariantList params;
    QStringList order;
    bool ownerSpace = false;
    bool labelNeeded = false;  // keys the group list may lack (ended items, other committees)
};

const QString kMonthlyDailyFrom = QStringLiteral(
    "WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID");
const QString kMonthlyRentersFrom = QStringLiteral("WYZJ W JOIN 车位申请登记表 D ON D.登记ID = W.DJ_ID");
const QString kMonthlyOwnersFrom = QStringLiteral(
    "车库名 K JOIN 车位说明表 V ON V.管理处 = K.管理处 AND V.车库编号 = K.车库编号 "
    "JOIN 车位产权 P ON V.ID = P.车位ID JOIN WYZJ W ON P.ID = W.CW_ID");
const QString kMonthlyOfficeLabel = QStringLiteral("'[' || O.GYD_DH || '] ' || COALESCE(O.Gyd_name,'')");

QStringList MonthlyAddressOrder() {
    QStringList order;
    for (int i = 1; i <= 4; ++i) {
        const QString part = QStringLiteral("COALESCE(L.地址%1,'')").arg(i);
        order << QStringLiteral("length(%1)").arg(part) << part;
    }
    return order;
}

MonthlyLedgerSource MonthlyDailySource(MonthlySqlContext& ctx) {
    using monthly_sql::Marks;
    using monthly_sql::Values;
    const MonthlyInputs& in = ctx.in;
    MonthlyLedgerSource s;
    s.from = kMonthlyDailyFrom;
    const QString itemsAndNatures = QStringLiteral(" AND W.ZJ_LX IN (%1) AND W.FWXZ_DH IN (%2)")
                                        .arg(Marks(in.items.size()), Marks(in.natures.size()));
    const QVariantList itemAndNatureValues = Values(in.items) + Values(in.natures);
    const MonthlyGrouping g = in.effectiveGrouping();
    if (g == MonthlyGrouping::Building || g == MonthlyGrouping::Room) {
        const bool room = g == MonthlyGrouping::Room;
        s.key = room ? QStringLiteral("S.S_ID") : QStringLiteral("L.L_ID");
        s.label = AddressSql(QStringLiteral("L"));
        if (room) s.label += QStringLiteral(" || COALESCE(S.室,'') || COALESCE(S.字,'')");
        s.where = QStringLiteral("%1 IN (%2)").arg(s.key, ctx.units->select()) + itemsAndNatures;
        s.params = itemAndNatureValues;
        s.order = MonthlyAddressOrder();
        if (room) s.order << QStringLiteral("length(COALESCE(S.室,''))") << QStringLiteral("COALESCE(S.室,'')");
        return s;
    }
    s.where = QStringLiteral("L.管理处 IN (%1)").arg(Marks(in.offices.size())) + itemsAndNatures;
    s.params = Values(in.offices) + itemAndNatureValues;
    switch (g) {
    case MonthlyGrouping::Nature:
        s.key = QStringLiteral("W.FWXZ_DH");
        s.label = QStringLiteral("'[' || F.FWXZ_DH || '] ' || COALESCE(F.FWXZ_XZ,'')");
        s.labelFrom = QStringLiteral(" JOIN FWXZK F ON F.FWXZ_DH = W.FWXZ_DH");
        break;
    case MonthlyGrouping::Item:
        // An item code listed twice in SETUPSFXM counts its receivables once.
        s.key = QStringLiteral("W.ZJ_LX");
        s.label = QStringLiteral("'[' || X.DH || '] ' || COALESCE(X.XM,'')");
        s.from += QStringLiteral(" JOIN (SELECT DH, MIN(XM) AS XM FROM SETUPSFXM GROUP BY DH) X ON X.DH = W.ZJ_LX");
        s.labelNeeded = true;
        break;
    case MonthlyGrouping::Committee:
        s.key = QStringLiteral("H.YWH_ID");
        s.label = QStringLiteral("COALESCE(H.YWH_MC,'')");
        s.from += QStringLiteral(" JOIN YWH_FW YF ON YF.L_ID = L.L_ID JOIN YWH H ON YF.YWH_ID = H.YWH_ID");
        s.order << QStringLiteral("H.YWH_MC");
        s.labelNeeded = true;
        break;
    default:
        s.key = QStringLiteral("L.管理处");
        s.label = kMonthlyOfficeLabel;
        s.labelFrom = QStringLiteral(" JOIN 设置管理处 O ON O.GYD_DH = L.管理处");
        break;
    }
    return s;
}

MonthlyLedgerSource MonthlyParkingSource(MonthlySqlContext& ctx, MonthlyLedgerPass pass) {
    using monthly_sql::Marks;
    using monthly_sql::Values;
    const MonthlyInputs& in = ctx.in;
    const bool owners = pass == MonthlyLedgerPass::Owners;
    MonthlyLedgerSource s;
    s.from = owners ? kMonthlyOwnersFrom : kMonthlyRentersFrom;
    const QString items = QStringLiteral(" AND W.ZJ_LX IN (%1)").arg(Marks(in.items.size()));
    switch (in.effectiveGrouping()) {
    case MonthlyGrouping::Garage:
        if (!owners) s.from += QStringLiteral(" JOIN 车库名 K ON K.管理处 = D.管理处 AND K.车库编号 = D.车库编号");
        s.key = QStringLiteral("K.ID");
        s.label = QStringLiteral("'[' || COALESCE(K.管理处,'') || '管理处] ' || COALESCE(K.车库编号,'') || ' ' || COALESCE(K.车库名,'')");
        s.where = QStringLiteral("K.管理处 IN (%1)").arg(Marks(in.offices.size())) + items;
        s.params = Values(in.offices) + Values(in.items);
        s.order << QStringLiteral("K.管理处") << QStringLiteral("K.车库编号");
        break;
    case MonthlyGrouping::Space:
        if (owners) {
            // The owners' rows have groups of their own, keyed by the owned space.
            s.key = QStringLiteral("P.ID");
            s.ownerSpace = true;
            s.label = QStringLiteral("'[' || COALESCE(V.车库编号,'') || '] ' || COALESCE(V.车位编号,'') || "
                                     "COALESCE(' ' || P.产权人,'') || COALESCE(' |' || P.车牌号,'') || ' [产权人]'");
            s.where = QStringLiteral("V.管理处 IN (%1)").arg(Marks(in.offices.size())) + items +
                      QStringLiteral(" AND V.车库编号 IN (%1)").arg(Marks(in.garages.size()));
            s.order << QStringLiteral("V.车库编号") << QStringLiteral("V.车位编号");
        } else {
            s.key = QStringLiteral("D.登记ID");
            s.label = QStringLiteral("'[' || COALESCE(D.车库编号,'') || '] ' || COALESCE(D.车位编号, '非固定' || CAST(D.登记ID AS TEXT)) "
                                     "|| COALESCE(' ' || D.地址,'') || COALESCE(' ' || D.车主姓名,'') || COALESCE(' |' || D.牌照号,'')");
            s.where = QStringLiteral("D.管理处 IN (%1)").arg(Marks(in.offices.size())) + items +
                      QStringLiteral(" AND D.车库编号 IN (%1)").arg(Marks(in.garages.size()));
            s.order << QStringLiteral("D.车库编号") << QStringLiteral("D.车位编号");
        }
        s.params = Values(in.offices) + Values(in.items) + Values(in.garages);
        break;
    default:
        if (!owners) s.from += QStringLiteral(" JOIN 车库名 K ON D.车库编号 = K.车库编号 AND D.管理处 = K.管理处");
        s.from += QStringLiteral(" JOIN 设置管理处 O ON K.管理处 = O.GYD_DH");
        s.key = QStringLiteral("O.GYD_DH");
        s.label = kMonthlyOfficeLabel;
        s.where = QStringLiteral("O.GYD_DH IN (%1)").arg(Marks(in.offices.size())) + items;
        s.params = Values(in.offices) + Values(in.items);
        break;
    }
    return s;
}

// The month window of the report month M, on the ledger's own columns. It admits exactly
// what the nine predicates of the window admit: every row of a charge month from January of
// the report year on; any row not collected, or collected from that January on; given an
// adjustment or a refund date from that January on; entered late between that January and M;
// or written off (both dates) and never refunded. A date counts by its year where only the
// year decides, so that most rows are judged without taking their month; a collection counts
// as before the year only when its text begins with an earlier year.
QString MonthlyWindow(QVariantList& params, const ReportMonth& m) {
    const QString y = QString::number(m.year()).rightJustified(4, u'0');
    const QString y01 = ReportMonth::Of(m.y01).text();
    params << y01 << y << y << y << y << y01 << m.text();
    return QStringLiteral("(W.ZJ_CNY >= ? OR NOT (COALESCE(substr(W.ZJ_SKRQ,1,4),'') >= '0000' AND substr(W.ZJ_SKRQ,1,4) < ?) "
                          "OR substr(W.ZJ_TZRQ,1,4) >= ? OR substr(W.ZJ_TKRQ,1,4) >= ? "
                          "OR (substr(W.ZJ_BDRQ,1,4) = ? AND %1 >= ? AND %1 <= ?) "
                          "OR (W.ZJ_JZRQ IS NOT NULL AND W.ZJ_TZRQ IS NOT NULL AND %2 AND W.ZJ_CNY IS NOT NULL))")
        .arg(monthly_sql::MonthOfDate(QStringLiteral("W.ZJ_BDRQ")), ledger::states::Unrefunded(QStringLiteral("W")));
}

LedgerRow MonthlyLedgerRowOf(const QSqlQuery& q, bool withLabel, bool vat, bool ownerSpace, bool sums) {
    LedgerRow r;
    int c = 0;
    const QVariant key = q.value(c++);
    if (!key.isNull()) r.key = key.toString();
    r.ownerSpace = ownerSpace;
    if (withLabel) r.label = q.value(c++).toString();
    r.cny = ParseMonthlyMonth(q.value(c++).toString());
    for (MonthlyMonth* month : {&r.sk, &r.tk, &r.bd, &r.jz, &r.tz}) *month = MonthOfStoredDate(q.value(c++).toString());
    r.je = Money::FromRaw(q.value(c++).toLongLong());
    if (vat) {
        const QVariant income = q.value(c++);
        if (!income.isNull()) r.income = Money::FromRaw(income.toLongLong());
    }
    r.id = q.value(c++).toLongLong();
    if (sums) r.receivables = q.value(c++).toLongLong();
    return r;
}
}  // namespace

bool ReadMonthlyLedger(MonthlySqlContext& ctx, MonthlyLedgerPass pass, MonthlyLedgerRead read,
                       const std::function<bool(const LedgerRow&)>& sink) {
    const MonthlyInputs& in = ctx.in;
    if (in.effectiveGrouping() == MonthlyGrouping::None) return true;
    const bool vat = Edition(in.edition).vat;
    const MonthlyLedgerSource s =
        in.scope == MonthlyScope::Daily ? MonthlyDailySource(ctx) : MonthlyParkingSource(ctx, pass);
    const bool inOrder = read == MonthlyLedgerRead::InOrder;
    // PostgreSQL sums the rows of a signature faster than it hands them over one by one;
    // SQLite would have to sort them first, and hands them over faster than it sorts.
    const bool sums = !inOrder && ctx.db.dialect().isPostgres();
    const bool withLabel = inOrder || s.labelNeeded;

    // Amounts as whole ten-thousandths, so that sums are exact on both databases.
    const QString je = QStringLiteral("CAST(round(W.ZJ_JE * 10000) AS BIGINT)");
    const QString sr = QStringLiteral("CAST(round(W.收入 * 10000) AS BIGINT)");
    QStringList cols = {s.key};
    if (withLabel) cols << s.label;
    cols << QStringLiteral("W.ZJ_CNY") << QStringLiteral("W.ZJ_SKRQ") << QStringLiteral("W.ZJ_TKRQ")
         << QStringLiteral("W.ZJ_BDRQ") << QStringLiteral("W.ZJ_JZRQ") << QStringLiteral("W.ZJ_TZRQ");
    const int signature = int(cols.size());
    if (sums) {
        cols << QStringLiteral("SUM(%1)").arg(je);
        if (vat) cols << QStringLiteral("SUM(%1)").arg(sr);
        const QString fine = vat ? QStringLiteral("%1 % 100 <> 0 OR %2 % 100 <> 0").arg(je, sr) : je + QStringLiteral(" % 100 <> 0");
        cols << QStringLiteral("CASE WHEN %1 THEN W.ZJ_ID END").arg(fine) << QStringLiteral("COUNT(*)");
    } else {
        cols << je;
        if (vat) cols << sr;
        cols << QStringLiteral("W.ZJ_ID");
    }
    QVariantList params = s.params;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                      .arg(cols.join(QStringLiteral(", ")), s.from + (withLabel ? s.labelFrom : QString()), s.where,
                           MonthlyWindow(params, ctx.month));
    if (sums) {
        QStringList groupBy;
        for (int i = 1; i <= signature; ++i) groupBy << QString::number(i);
        groupBy << QString::number(cols.size() - 1);
        sql += QStringLiteral(" GROUP BY ") + groupBy.join(QStringLiteral(", "));
    } else if (inOrder) {
        QStringList order;
        for (const QString& o : s.order) order << o + QStringLiteral(" NULLS FIRST");
        order << s.key + QStringLiteral(" NULLS FIRST") << QStringLiteral("W.ZJ_ID");
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    QSqlQuery q = ctx.db.execStreamed(sql, params);
    while (q.next())
        if (!sink(MonthlyLedgerRowOf(q, withLabel, vat, s.ownerSpace, sums))) return false;
    return true;
}
