#include "reports/monthly/monthly_ledger.h"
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
    bool numericKey = false;   // the key is a row's number (committee, building, room, garage, space)
    QString place;             // a receivable's place: the room's address, or the parking space
    QStringList placeOrder;
};

// Natural order terms (shorter first, then by text) of a column that may be NULL.
QStringList MonthlyNaturalTerms(const QString& column) {
    return {QStringLiteral("length(%1) NULLS FIRST").arg(column), column + QStringLiteral(" NULLS FIRST")};
}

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
    s.place = AddressSql(QStringLiteral("L")) + QStringLiteral(" || COALESCE(S.室 || '室','')");
    s.placeOrder << QStringLiteral("L.管理处 NULLS FIRST");
    for (const char* part : {"L.路", "L.弄", "L.支弄", "L.号", "S.室"}) s.placeOrder += MonthlyNaturalTerms(QString::fromUtf8(part));
    s.placeOrder << QStringLiteral("S.S_ID");
    const QString itemsAndNatures =
        QStringLiteral(" AND W.ZJ_LX IN (%1)").arg(Marks(in.items.size())) +
        (in.allNatures ? QString() : QStringLiteral(" AND W.FWXZ_DH IN (%1)").arg(Marks(in.natures.size())));
    const QVariantList itemAndNatureValues = Values(in.items) + (in.allNatures ? QVariantList() : Values(in.natures));
    const MonthlyGrouping g = in.effectiveGrouping();
    if (g == MonthlyGrouping::Building || g == MonthlyGrouping::Room) {
        const bool room = g == MonthlyGrouping::Room;
        s.key = room ? QStringLiteral("S.S_ID") : QStringLiteral("L.L_ID");
        s.numericKey = true;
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
        s.numericKey = true;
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
    s.place = owners ? monthly_sql::kOwnedSpaceLabel : monthly_sql::kSpaceLabel;
    const QString space = owners ? QStringLiteral("V.") : QStringLiteral("D.");
    for (const char* c : {"管理处", "车库编号", "车位编号"}) s.placeOrder << space + QString::fromUtf8(c) + QStringLiteral(" NULLS FIRST");
    const QString items = QStringLiteral(" AND W.ZJ_LX IN (%1)").arg(Marks(in.items.size()));
    switch (in.effectiveGrouping()) {
    case MonthlyGrouping::Garage:
        if (!owners) s.from += QStringLiteral(" JOIN 车库名 K ON K.管理处 = D.管理处 AND K.车库编号 = D.车库编号");
        s.key = QStringLiteral("K.ID");
        s.numericKey = true;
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
            s.label = monthly_sql::kOwnedSpaceLabel;
            s.where = QStringLiteral("V.管理处 IN (%1)").arg(Marks(in.offices.size())) + items +
                      QStringLiteral(" AND V.车库编号 IN (%1)").arg(Marks(in.garages.size()));
            s.order << QStringLiteral("V.车库编号") << QStringLiteral("V.车位编号");
        } else {
            s.key = QStringLiteral("D.登记ID");
            s.label = monthly_sql::kSpaceLabel;
            s.where = QStringLiteral("D.管理处 IN (%1)").arg(Marks(in.offices.size())) + items +
                      QStringLiteral(" AND D.车库编号 IN (%1)").arg(Marks(in.garages.size()));
            s.order << QStringLiteral("D.车库编号") << QStringLiteral("D.车位编号");
        }
        s.params = Values(in.offices) + Values(in.items) + Values(in.garages);
        s.numericKey = true;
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

}  // namespace

namespace {
// The charge month the window compares: the valid one, so that a month stored with spaces
// around it is in its year; a month that is none compares as stored, as the window admits
// more than the rules count and never less.
QString MonthlyWindowChargeMonth() {
    return ledger::states::ChargeMonthOrStored(QStringLiteral("W"));
}
}  // namespace

// The month window of the report month M, on the ledger's own columns. It admits exactly
// what the nine predicates of the window admit: every row of a charge month from January of
// the report year on; any row not collected, or collected from that January on; given an
// adjustment or a refund date from that January on; entered late between that January and M;
// or closed by a settlement (its settlement date, with an adjustment date or without, as the
// closing rule reads it) and never refunded. A date counts by its year where only the
// year decides, so that most rows are judged without taking their month; a collection counts
// as before the year only when its text begins with an earlier year.
QString MonthlyWindowSql(QVariantList& params, const ReportMonth& m) {
    const QString y = QString::number(m.year()).rightJustified(4, u'0');
    const QString y01 = ReportMonth::Of(m.y01).text();
    params << y01 << y << y << y << y << y01 << m.text();
    return QStringLiteral("(%3 >= ? OR NOT (COALESCE(substr(W.ZJ_SKRQ,1,4),'') >= '0000' AND substr(W.ZJ_SKRQ,1,4) < ?) "
                          "OR substr(W.ZJ_TZRQ,1,4) >= ? OR substr(W.ZJ_TKRQ,1,4) >= ? "
                          "OR (substr(W.ZJ_BDRQ,1,4) = ? AND %1 >= ? AND %1 <= ?) "
                          "OR (W.ZJ_JZRQ IS NOT NULL AND %2 AND W.ZJ_CNY IS NOT NULL))")
        .arg(monthly_sql::MonthOfDate(QStringLiteral("W.ZJ_BDRQ")), ledger::states::Unrefunded(QStringLiteral("W")),
             MonthlyWindowChargeMonth());
}

namespace {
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

MonthlyLedgerSource MonthlySourceOf(MonthlySqlContext& ctx, MonthlyLedgerPass pass) {
    return ctx.in.scope == MonthlyScope::Daily ? MonthlyDailySource(ctx) : MonthlyParkingSource(ctx, pass);
}

// The columns MonthlyLedgerRowOf reads: key, label (the group's or another), charge month,
// the five dates, the amounts (each whole, or their sums) and the receivable.
QStringList MonthlyLedgerColumns(const MonthlyLedgerSource& s, const QString& label, bool vat, bool sums) {
    // Amounts as whole ten-thousandths, so that sums are exact on both databases.
    const QString je = QStringLiteral("CAST(round(W.ZJ_JE * 10000) AS BIGINT)");
    // The net income as the row's collection recorded it.
    const QString sr = QStringLiteral("CAST(round(%1 * 10000) AS BIGINT)").arg(ledger::states::NetIncome(QStringLiteral("W")));
    QStringList cols = {s.key};
    if (!label.isEmpty()) cols << label;
    cols << QStringLiteral("W.ZJ_CNY") << QStringLiteral("W.ZJ_SKRQ") << QStringLiteral("W.ZJ_TKRQ")
         << QStringLiteral("W.ZJ_BDRQ") << QStringLiteral("W.ZJ_JZRQ") << QStringLiteral("W.ZJ_TZRQ");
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
    return cols;
}
}  // namespace

bool ReadMonthlyLedger(MonthlySqlContext& ctx, MonthlyLedgerPass pass, MonthlyLedgerRead read,
                       const std::function<bool(const LedgerRow&)>& sink) {
    const MonthlyInputs& in = ctx.in;
    if (in.effectiveGrouping() == MonthlyGrouping::None) return true;
    const bool vat = Edition(in.edition).vat;
    const MonthlyLedgerSource s = MonthlySourceOf(ctx, pass);
    const bool inOrder = read == MonthlyLedgerRead::InOrder;
    const bool sums = read == MonthlyLedgerRead::StatisticSums || read == MonthlyLedgerRead::Statistic;
    const bool withLabel = inOrder || s.labelNeeded;

    const QStringList cols = MonthlyLedgerColumns(s, withLabel ? s.label : QString(), vat, sums);
    const int signature = withLabel ? 8 : 7;
    QVariantList params = s.params;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                      .arg(cols.join(QStringLiteral(", ")), s.from + (withLabel ? s.labelFrom : QString()), s.where,
                           MonthlyWindowSql(params, ctx.month));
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
    StreamedQuery q = ctx.db.execStreamed(sql, params);
    while (q.next())
        if (!sink(MonthlyLedgerRowOf(q.row(), withLabel, vat, s.ownerSpace, sums))) return false;
    return true;
}

bool ReadMonthlyGroupLedger(MonthlySqlContext& ctx, MonthlyLedgerPass pass, const MonthlyGroup& group,
                            MonthlyDetailOrder order, const std::function<bool(const MonthlyLedgerDetail&)>& sink) {
    const MonthlyInputs& in = ctx.in;
    if (in.effectiveGrouping() == MonthlyGrouping::None) return true;
    const bool vat = Edition(in.edition).vat;
    const MonthlyLedgerSource s = MonthlySourceOf(ctx, pass);
    // Owned spaces are groups of their own only where the grouping is by space.
    if (in.effectiveGrouping() == MonthlyGrouping::Space && group.ownerSpace != s.ownerSpace) return true;

    QVariantList params = s.params;
    QString where = s.where;
    if (group.key.isEmpty()) {
        where += QStringLiteral(" AND %1 IS NULL").arg(s.key);
    } else if (s.numericKey) {
        bool number = false;
        const qint64 id = group.key.toLongLong(&number);
        if (!number) return true;
        where += QStringLiteral(" AND %1 = ?").arg(s.key);
        params << id;
    } else {
        where += QStringLiteral(" AND %1 = ?").arg(s.key);
        params << group.key;
    }
    QStringList cols = MonthlyLedgerColumns(s, s.place, vat, false);
    cols << QStringLiteral("W.ZJ_LX");
    QStringList sortBy = s.placeOrder;
    const QStringList monthAndItem = {ledger::states::ChargeMonthOrder(QStringLiteral("W")), QStringLiteral("W.ZJ_LX NULLS FIRST")};
    sortBy << (order == MonthlyDetailOrder::ByMonth ? monthAndItem : QStringList{monthAndItem[1], monthAndItem[0]});
    sortBy << QStringLiteral("W.ZJ_ID");
    const QString window = MonthlyWindowSql(params, ctx.month);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5")
                            .arg(cols.join(QStringLiteral(", ")), s.from, where, window,
                                 sortBy.join(QStringLiteral(", ")));
    StreamedQuery q = ctx.db.execStreamed(sql, params);
    const int itemCol = int(cols.size()) - 1;
    while (q.next()) {
        MonthlyLedgerDetail d;
        d.row = MonthlyLedgerRowOf(q.row(), true, vat, s.ownerSpace, false);
        d.month = q.value(2).toString();
        d.item = q.value(itemCol).toString().trimmed();
        // SKRQ, JZRQ, TZRQ, BDRQ, TKRQ from the columns SKRQ, TKRQ, BDRQ, JZRQ, TZRQ.
        const int from[5] = {3, 6, 7, 5, 4};
        for (int i = 0; i < 5; ++i) d.dates[i] = q.value(from[i]);
        if (!sink(d)) return false;
    }
    return true;
}
