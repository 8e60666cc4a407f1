/*
 * Builds the SQL that weighs opening receivables against their collections and runs it in two
 * ways: added into the report's rows, or listed for one group and column. Both statements share
 * the base joins and the collections subquery, and both bind by position, so values must be
 * appended in the order their marks stand in the text. Amounts leave the database as whole
 * ten-thousandths and become Money on reading. For a grouping outside the six daily ones the
 * report stays untouched and the list is empty.
 */
#include "reports/monthly/monthly_opening.h"
#include "common/text_order.h"
#include <QSqlQuery>

namespace {
// These are inner joins, so an opening receivable without its owner, room or building row is
// dropped. The fragments below rely on the aliases Q, S and L.
const QString kOpeningFrom = QStringLiteral(
    "WYZQ Q JOIN 业主表 Y ON Q.ZH_ID = Y.ZH_ID JOIN 室表 S ON Y.S_ID = S.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID");

// An amount as whole ten-thousandths, so that sums are exact on both databases.
QString OpeningRaw(const QString& expr) { return QStringLiteral("CAST(round(%1 * 10000) AS BIGINT)").arg(expr); }

// Per opening receivable, its collections before the report year (qc), in the report month
// (dy) and from January to the report month (lj); NULL where it has none.
QString OpeningSums(QVariantList& params, const ReportMonth& m) {
    const QString y01 = ReportMonth::Of(m.y01).text();
    // One value per mark of the subquery, in order. For report month March, a collection of last
    // December falls in qc, one of January in lj, one of March in both dy and lj, and one of April
    // in none.
    params << y01 << m.text() << y01 << m.text();
    const QString je = OpeningRaw(QStringLiteral("z.SZ_je"));
    // Grouping by QC_ID before the join keeps several collections from repeating their receivable
    // and counting its amount twice. The text ends with its own ON clause, so the caller puts LEFT
    // JOIN in front.
    return QStringLiteral("(SELECT z.QC_ID, SUM(CASE WHEN z.m < ? THEN %1 END) AS qc, SUM(CASE WHEN z.m = ? THEN %1 END) AS dy, "
                          "SUM(CASE WHEN z.m >= ? AND z.m <= ? THEN %1 END) AS lj "
                          "FROM (SELECT QC_ID, SZ_je, %2 AS m FROM WYSZ) z GROUP BY z.QC_ID) C ON C.QC_ID = Q.QC_ID")
        .arg(je, monthly_sql::MonthOfDate(QStringLiteral("SZ_SZRQ")));
}

// The scope of the lists: offices (or the chosen units), items and house natures.
QString OpeningScope(MonthlySqlContext& ctx, QVariantList& params) {
    using monthly_sql::Marks;
    using monthly_sql::Values;
    const MonthlyInputs& in = ctx.in;
    const MonthlyGrouping g = in.effectiveGrouping();
    QString where;
    // The units' select goes in as text with no value appended for it, so it must not contain
    // marks. ctx.units must be set for these two groupings.
    if (g == MonthlyGrouping::Building || g == MonthlyGrouping::Room) {
        where = QStringLiteral("%1 IN (%2)").arg(g == MonthlyGrouping::Room ? QStringLiteral("S.S_ID") : QStringLiteral("L.L_ID"),
                                                 ctx.units->select());
    } else {
        where = QStringLiteral("L.管理处 IN (%1)").arg(Marks(in.offices.size()));
        params += Values(in.offices);
    }
    params += Values(in.items);
    where += QStringLiteral(" AND Q.QC_LX IN (%1)").arg(Marks(in.items.size()));
    if (in.allNatures) return where;  // every nature: no condition
    params += Values(in.natures);
    return where + QStringLiteral(" AND Q.FWXZ_DH IN (%1)").arg(Marks(in.natures.size()));
}

// joins is empty or starts with a blank, because it is appended directly to kOpeningFrom.
struct OpeningGroupSql {
    QString key, label, joins;
};

OpeningGroupSql OpeningGroupOf(MonthlyGrouping g) {
    switch (g) {
    case MonthlyGrouping::Office:
        return {QStringLiteral("L.管理处"), QStringLiteral("'[' || O.GYD_DH || '] ' || COALESCE(O.Gyd_name,'')"),
                QStringLiteral(" JOIN 设置管理处 O ON O.GYD_DH = L.管理处")};
    case MonthlyGrouping::Nature:
        return {QStringLiteral("Q.FWXZ_DH"), QStringLiteral("'[' || F.FWXZ_DH || '] ' || COALESCE(F.FWXZ_XZ,'')"),
                QStringLiteral(" JOIN FWXZK F ON F.FWXZ_DH = Q.FWXZ_DH")};
    // MIN(XM) per DH gives one name per code; a code entered twice would otherwise double its
    // receivables.
    case MonthlyGrouping::Item:
        return {QStringLiteral("X.DH"), QStringLiteral("'[' || X.DH || '] ' || COALESCE(X.XM,'')"),
                QStringLiteral(" JOIN (SELECT DH, MIN(XM) AS XM FROM SETUPSFXM GROUP BY DH) X ON X.DH = Q.QC_LX")};
    // A building linked to two committees brings its receivables into both groups.
    case MonthlyGrouping::Committee:
        return {QStringLiteral("H.YWH_ID"), QStringLiteral("COALESCE(H.YWH_MC,'')"),
                QStringLiteral(" JOIN YWH_FW YF ON YF.L_ID = L.L_ID JOIN YWH H ON YF.YWH_ID = H.YWH_ID")};
    case MonthlyGrouping::Building: return {QStringLiteral("L.L_ID"), AddressSql(QStringLiteral("L")), {}};
    case MonthlyGrouping::Room:
        return {QStringLiteral("S.S_ID"),
                AddressSql(QStringLiteral("L")) + QStringLiteral(" || COALESCE(S.室,'') || COALESCE(S.字,'')"), {}};
    default: return {};
    }
}

// Must accept just the groupings that OpeningGroupOf has SQL for: any other would leave the SELECT
// with empty expressions, and OpeningArrearsDetail would treat it as Room.
bool OpeningDailyGrouping(MonthlyGrouping g) {
    return g == MonthlyGrouping::Office || g == MonthlyGrouping::Nature || g == MonthlyGrouping::Item ||
           g == MonthlyGrouping::Committee || g == MonthlyGrouping::Building || g == MonthlyGrouping::Room;
}

// Undoes the scaling of OpeningRaw: 123400 is 12.34. A NULL sum converts to 0, so a receivable
// without collections needs no special case.
Money OpeningMoney(const QVariant& raw) { return Money::FromRaw(raw.toLongLong()); }
}  // namespace

bool AddOpeningArrears(MonthlySqlContext& ctx, MonthlyReport& report, const MonthlyProgress& progress) {
    const MonthlyGrouping g = ctx.in.effectiveGrouping();
    // Having nothing to add is not a stop, hence true.
    if (!OpeningDailyGrouping(g)) return true;
    const OpeningGroupSql group = OpeningGroupOf(g);
    QVariantList params;
    // The subquery stands in the joins, ahead of WHERE, so its values must be appended before
    // those of the scope.
    const QString sums = OpeningSums(params, ctx.month);
    const QString scope = OpeningScope(ctx, params);
    const QString sql = QStringLiteral("SELECT %1, %2, %3, C.qc, C.dy, C.lj FROM %4%5 LEFT JOIN %6 WHERE %7")
                            .arg(group.key, group.label, OpeningRaw(QStringLiteral("Q.QC_yszj")), kOpeningFrom, group.joins,
                                 sums, scope);
    if (progress.status) progress.status(QStringLiteral("正在从数据库获得数据,稍等..."));
    StreamedQuery q = ctx.db.execStreamed(sql, params);
    QHash<QString, int> index = MonthlyRowIndex(report);
    qint64 n = 0;
    while (q.next()) {
        // The reference is fetched anew for each record, since MonthlyRowFor may append to
        // report.rows and move the rows in memory. Opening receivables belong to the key space
        // that is not the owners'.
        MonthlyRow& row = report.rows[MonthlyRowFor(report, index, q.value(0).toString(), false, q.value(1).toString())];
        if (!row.touched) row.touch();
        const Money lj = OpeningMoney(q.value(5));
        // The difference is taken at four places and rounded when added: 100.00 less 30.00
        // collected earlier adds 70.00.
        row.add(MonthlyCol::旧欠应收, OpeningMoney(q.value(2)) - OpeningMoney(q.value(3)));
        row.add(MonthlyCol::收旧欠, OpeningMoney(q.value(4)));
        row.add(MonthlyCol::旧欠累计数, lj);
        // 率计算 compares this cell, not 旧欠累计数, with 旧欠应收; without it the old arrears would seem
        // uncollected.
        row.add(MonthlyCol::旧欠累计数含税, lj);
        row.add(MonthlyCol::账面累计实收, lj);
        // Progress is asked once per 500 records. A stop leaves the amounts added so far in the
        // report.
        if (progress.rows && ++n % 500 == 0 && !progress.rows(n)) return false;
    }
    return true;
}

bool IsOpeningColumn(MonthlyCol col) {
    return col == MonthlyCol::旧欠应收 || col == MonthlyCol::收旧欠 || col == MonthlyCol::旧欠累计数 ||
           col == MonthlyCol::账面累计实收;
}

std::vector<OpeningDetailRow> OpeningArrearsDetail(MonthlySqlContext& ctx, const MonthlyGroup& group, MonthlyCol col) {
    using monthly_sql::Marks;
    using monthly_sql::Values;
    std::vector<OpeningDetailRow> out;
    const MonthlyInputs& in = ctx.in;
    const MonthlyGrouping g = in.effectiveGrouping();
    if (!IsOpeningColumn(col) || !OpeningDailyGrouping(g)) return out;

    QString amount;
    // The COALESCE is needed here: a receivable never collected on has NULL in qc, the difference
    // would be NULL too, and the test for <> 0 would drop it.
    if (col == MonthlyCol::旧欠应收) amount = OpeningRaw(QStringLiteral("Q.QC_yszj")) + QStringLiteral(" - COALESCE(C.qc, 0)");
    else if (col == MonthlyCol::收旧欠) amount = QStringLiteral("COALESCE(C.dy, 0)");
    else amount = QStringLiteral("COALESCE(C.lj, 0)");

    QVariantList params;
    const QString sums = OpeningSums(params, ctx.month);
    QString joins = g == MonthlyGrouping::Committee
                        ? QStringLiteral(" JOIN YWH_FW YF ON YF.L_ID = L.L_ID JOIN YWH H ON YF.YWH_ID = H.YWH_ID")
                        : QStringLiteral(" JOIN 设置管理处 O ON O.GYD_DH = L.管理处");
    QString where = QStringLiteral("L.管理处 IN (%1) AND Q.QC_LX IN (%2) AND %3 <> 0")
                        .arg(Marks(in.offices.size()), Marks(in.items.size()), amount);
    params += Values(in.offices) + Values(in.items);
    if (!in.allNatures) {
        where += QStringLiteral(" AND Q.FWXZ_DH IN (%1)").arg(Marks(in.natures.size()));
        params += Values(in.natures);
    }

    // The group's own rows: by its code, or by its number.
    bool numeric = true;
    // An empty key also fails to convert, which leaves numeric false.
    const qint64 id = group.key.toLongLong(&numeric);
    switch (g) {
    case MonthlyGrouping::Office: where += QStringLiteral(" AND L.管理处 = ?"); break;
    case MonthlyGrouping::Nature: where += QStringLiteral(" AND Q.FWXZ_DH = ?"); break;
    case MonthlyGrouping::Item: where += QStringLiteral(" AND Q.QC_LX = ?"); break;
    case MonthlyGrouping::Committee: where += QStringLiteral(" AND YF.YWH_ID = ?"); break;
    case MonthlyGrouping::Building: where += QStringLiteral(" AND L.L_ID = ?"); break;
    default: where += QStringLiteral(" AND S.S_ID = ?"); break;
    }
    const bool byCode = g == MonthlyGrouping::Office || g == MonthlyGrouping::Nature || g == MonthlyGrouping::Item;
    // A key that is no number cannot match an ID column, so the list is empty without a query.
    if (!byCode && !numeric) return out;
    // The group's mark is the last in the text. Codes are bound as text, so that one like 01 keeps
    // its zero; IDs are bound as integers.
    params << (byCode ? QVariant(group.key) : QVariant(id));

    // A NULL part makes its suffix NULL as well, so COALESCE removes both: without a lane the
    // address shows no 弄.
    const QString address = QStringLiteral(
        "COALESCE(L.路,'') || COALESCE(L.弄 || '弄','') || COALESCE(L.支弄 || '支弄','') || COALESCE(L.号 || '号','') "
        "|| COALESCE(S.室 || '室','')");
    QStringList order = {QStringLiteral("L.管理处"), QStringLiteral("L.路")};
    // Sorting by length before text puts numbers stored as text in numeric order: 9 comes before
    // 10, which plain text order would reverse.
    for (const char* part : {"L.弄", "L.支弄", "L.号", "S.室"})
        order << QStringLiteral("length(%1)").arg(QString::fromUtf8(part)) << QString::fromUtf8(part);
    // Databases differ in where NULL sorts by default, so its place is stated. S_ID, added
    // afterwards, keeps rooms with the same address apart.
    for (QString& o : order) o += QStringLiteral(" NULLS FIRST");
    order << QStringLiteral("S.S_ID") << QStringLiteral("Q.QC_LX NULLS FIRST");
    // The left join on the item names keeps a receivable whose code has no name; it is listed with
    // an empty one.
    const QString sql =
        QStringLiteral("SELECT %1, COALESCE(X.XM,''), %2 FROM %3%4 LEFT JOIN %5 "
                       "LEFT JOIN (SELECT DH, MIN(XM) AS XM FROM SETUPSFXM GROUP BY DH) X ON X.DH = trim(Q.QC_LX) "
                       "WHERE %6 ORDER BY %7")
            .arg(address, amount, kOpeningFrom, joins, sums, where, order.join(QStringLiteral(", ")));
    StreamedQuery q = ctx.db.execStreamed(sql, params);
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString(), OpeningMoney(q.value(2))});
    return out;
}
