#include "reports/monthly_ledger.h"
#include "common/text_order.h"
#include <QSqlQuery>

namespace {
// One ledger query: its group key and label, FROM and WHERE with their values, and the order
// that brings a group's rows together.
struct MonthlyLedgerSource {
    QString key, label, from, where;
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
        s.from += QStringLiteral(" JOIN FWXZK F ON F.FWXZ_DH = W.FWXZ_DH");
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
        s.from += QStringLiteral(" JOIN 设置管理处 O ON O.GYD_DH = L.管理处 JOIN YWH_FW YF ON YF.L_ID = L.L_ID "
                                 "JOIN YWH H ON YF.YWH_ID = H.YWH_ID");
        s.order << QStringLiteral("H.YWH_MC");
        s.labelNeeded = true;
        break;
    default:
        s.key = QStringLiteral("L.管理处");
        s.label = kMonthlyOfficeLabel;
        s.from += QStringLiteral(" JOIN 设置管理处 O ON O.GYD_DH = L.管理处");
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

// The month window of the report month, on the columns of the inner query q. It admits
// exactly what the nine predicates of the window admit: every row of a charge month from
// January of the report year on; any row not collected, or collected from that January on;
// given an adjustment or a refund date from that January on; entered late between that
// January and M; or written off (both dates) and never refunded.
QString MonthlyWindow(QVariantList& params, const ReportMonth& m) {
    const QString y01 = ReportMonth::Of(m.y01).text();
    params << y01 << y01 << y01 << y01 << y01 << m.text();
    return QStringLiteral("(q.cny >= ? OR q.sk IS NULL OR q.sk >= ? OR q.tz >= ? OR q.tk >= ? "
                          "OR (q.bd >= ? AND q.bd <= ?) "
                          "OR (q.jz IS NOT NULL AND q.tz IS NOT NULL AND q.tk IS NULL AND q.cny IS NOT NULL))");
}

LedgerRow MonthlyLedgerRowOf(const QSqlQuery& q, bool withLabel, bool vat, bool ownerSpace) {
    LedgerRow r;
    int c = 0;
    const QVariant key = q.value(c++);
    if (!key.isNull()) r.key = key.toString();
    r.ownerSpace = ownerSpace;
    if (withLabel) r.label = q.value(c++).toString();
    r.cny = ParseMonthlyMonth(q.value(c++).toString());
    for (MonthlyMonth* month : {&r.sk, &r.tk, &r.bd, &r.jz, &r.tz}) *month = ParseMonthlyMonth(q.value(c++).toString());
    r.je = Money::FromRaw(q.value(c++).toLongLong());
    if (vat) {
        const QVariant income = q.value(c++);
        if (!income.isNull()) r.income = Money::FromRaw(income.toLongLong());
    }
    r.id = q.value(c++).toLongLong();
    return r;
}
}  // namespace

bool ReadMonthlyLedger(MonthlySqlContext& ctx, MonthlyLedgerPass pass, MonthlyLedgerRead read,
                       const std::function<bool(const LedgerRow&)>& sink) {
    using monthly_sql::MonthOfDate;
    const MonthlyInputs& in = ctx.in;
    if (in.effectiveGrouping() == MonthlyGrouping::None) return true;
    const bool vat = Edition(in.edition).vat;
    const MonthlyLedgerSource s =
        in.scope == MonthlyScope::Daily ? MonthlyDailySource(ctx) : MonthlyParkingSource(ctx, pass);
    const bool each = read == MonthlyLedgerRead::Each;
    const bool withLabel = each || s.labelNeeded;

    // Amounts as whole ten-thousandths, so that sums are exact on both databases.
    QStringList inner = {s.key + QStringLiteral(" AS bz")};
    if (withLabel) inner << s.label + QStringLiteral(" AS lbl");
    inner << QStringLiteral("W.ZJ_CNY AS cny") << MonthOfDate(QStringLiteral("W.ZJ_SKRQ")) + QStringLiteral(" AS sk")
          << MonthOfDate(QStringLiteral("W.ZJ_TKRQ")) + QStringLiteral(" AS tk")
          << MonthOfDate(QStringLiteral("W.ZJ_BDRQ")) + QStringLiteral(" AS bd")
          << MonthOfDate(QStringLiteral("W.ZJ_JZRQ")) + QStringLiteral(" AS jz")
          << MonthOfDate(QStringLiteral("W.ZJ_TZRQ")) + QStringLiteral(" AS tz")
          << QStringLiteral("CAST(round(W.ZJ_JE * 10000) AS BIGINT) AS je");
    if (vat) inner << QStringLiteral("CAST(round(W.收入 * 10000) AS BIGINT) AS sr");
    inner << QStringLiteral("W.ZJ_ID AS id");
    for (int i = 0; i < s.order.size(); ++i) inner << QStringLiteral("%1 AS o%2").arg(s.order[i]).arg(i);

    QVariantList params = s.params;
    const QString sub = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(inner.join(QStringLiteral(", ")), s.from, s.where);
    const QString window = MonthlyWindow(params, ctx.month);
    QStringList cols = {QStringLiteral("q.bz")};
    if (withLabel) cols << QStringLiteral("q.lbl");
    cols << QStringLiteral("q.cny") << QStringLiteral("q.sk") << QStringLiteral("q.tk") << QStringLiteral("q.bd")
         << QStringLiteral("q.jz") << QStringLiteral("q.tz");
    QString sql;
    if (each) {
        cols << QStringLiteral("q.je");
        if (vat) cols << QStringLiteral("q.sr");
        cols << QStringLiteral("q.id");
        QStringList order;
        for (int i = 0; i < s.order.size(); ++i) order << QStringLiteral("q.o%1 NULLS FIRST").arg(i);
        order << QStringLiteral("q.bz NULLS FIRST") << QStringLiteral("q.id");
        sql = QStringLiteral("SELECT %1 FROM (%2) q WHERE %3 ORDER BY %4")
                  .arg(cols.join(QStringLiteral(", ")), sub, window, order.join(QStringLiteral(", ")));
    } else {
        const QString groupBy = cols.join(QStringLiteral(", "));
        const QString fine = vat ? QStringLiteral("q.je % 100 <> 0 OR q.sr % 100 <> 0") : QStringLiteral("q.je % 100 <> 0");
        cols << QStringLiteral("SUM(q.je)");
        if (vat) cols << QStringLiteral("SUM(q.sr)");
        cols << QStringLiteral("CASE WHEN %1 THEN q.id END AS one_row").arg(fine);
        sql = QStringLiteral("SELECT %1 FROM (%2) q WHERE %3 GROUP BY %4, one_row")
                  .arg(cols.join(QStringLiteral(", ")), sub, window, groupBy);
    }
    QSqlQuery q = ctx.db.execStreamed(sql, params);
    while (q.next())
        if (!sink(MonthlyLedgerRowOf(q, withLabel, vat, s.ownerSpace))) return false;
    return true;
}
