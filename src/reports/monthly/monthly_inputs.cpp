/*
 * Checks the inputs of one run and loads the groups its report lists, with pieces of SQL that
 * other queries share. Checked inputs go into a context, which parses the month and, for buildings
 * and rooms, copies the chosen ids into a work table. The group query then binds its lists as
 * values or selects from that table. The steps decide by effectiveGrouping, so a grouping left
 * over from the other scope has no effect.
 */
#include "reports/monthly/monthly_inputs.h"
#include "common/text_order.h"
#include <QSqlQuery>

namespace monthly_sql {
// Zero gives an empty text and so an empty IN list; callers rely on CheckMonthlyInputs having
// refused empty offices and items and, where they are used, empty natures and garages.
QString Marks(int n) {
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

QVariantList Values(const QStringList& list) {
    QVariantList v;
    v.reserve(list.size());
    for (const QString& s : list) v << s;
    return v;
}

QString MonthOfDate(const QString& c) {
    // A separator in position 5 marks the split forms, and position 7 then tells a two-digit month
    // from a one-digit one: "2024-03-05" has '3' there and gives "202403", while "2024-3-5" has
    // '-' and gets a zero before its 3. Without a separator the first six characters are taken; a
    // shorter text matches no branch and yields NULL.
    return QStringLiteral("(CASE WHEN substr(%1,5,1) IN ('-','/','.') THEN substr(%1,1,4) || "
                          "CASE WHEN substr(%1,7,1) IN ('0','1','2','3','4','5','6','7','8','9') THEN substr(%1,6,2) "
                          "ELSE '0' || substr(%1,6,1) END WHEN length(%1) >= 6 THEN substr(%1,1,6) END)")
        .arg(c);
}

// Joining NULL with || makes the whole text NULL, so each optional part has its own COALESCE, with
// its separator inside so that both vanish together. The query must alias the registration table
// as D. Registration 57 in garage A with nothing else set reads "[A] 非固定57".
const QString kSpaceLabel = QStringLiteral(
    "'[' || COALESCE(D.车库编号,'') || '] ' || COALESCE(D.车位编号, '非固定' || CAST(D.登记ID AS TEXT)) "
    "|| COALESCE(' ' || D.地址,'') || COALESCE(' ' || D.车主姓名,'') || COALESCE(' |' || D.牌照号,'')");
const QString kOwnedSpaceLabel = QStringLiteral(
    "'[' || COALESCE(V.车库编号,'') || '] ' || COALESCE(V.车位编号,'') || COALESCE(' ' || P.产权人,'') "
    "|| COALESCE(' |' || P.车牌号,'') || ' [产权人]'");
}  // namespace monthly_sql

MonthlyGrouping MonthlyInputs::effectiveGrouping() const {
    switch (grouping) {
    case MonthlyGrouping::Office:
    case MonthlyGrouping::Nature:
    case MonthlyGrouping::Item:
    case MonthlyGrouping::Committee:
    case MonthlyGrouping::Building:
    case MonthlyGrouping::Room: return scope == MonthlyScope::Daily ? grouping : MonthlyGrouping::None;
    case MonthlyGrouping::ParkingOffice:
    case MonthlyGrouping::Garage:
    case MonthlyGrouping::Space: return scope == MonthlyScope::Parking ? grouping : MonthlyGrouping::None;
    case MonthlyGrouping::None: break;
    }
    return MonthlyGrouping::None;
}

QString MonthlyGroupingCaption(MonthlyGrouping g) {
    switch (g) {
    case MonthlyGrouping::Committee: return QStringLiteral("街坊（业委会）");
    case MonthlyGrouping::Building: return QStringLiteral("门牌号");
    case MonthlyGrouping::Room: return QStringLiteral("室号");
    case MonthlyGrouping::Garage: return QStringLiteral("车库");
    case MonthlyGrouping::Space: return QStringLiteral("车库/车位/车主（产权人）/牌照号");
    default: return QStringLiteral("小区（项目）");
    }
}

std::optional<MonthlyMessage> CheckMonthlyInputs(const MonthlyInputs& in) {
    const MonthlyEdition& e = Edition(in.edition);
    if (in.offices.isEmpty()) return e.message(MonthlyCheck::Office);
    if (in.items.isEmpty()) return e.message(MonthlyCheck::Item);
    if (in.scope == MonthlyScope::Daily && in.natures.isEmpty()) return e.message(MonthlyCheck::Nature);
    if (!ReportMonth::Parse(in.month)) return e.message(MonthlyCheck::Month);
    // Judged by the effective grouping, so Building left chosen under the parking scope asks for
    // no buildings.
    const MonthlyGrouping g = in.effectiveGrouping();
    if (g == MonthlyGrouping::Building && in.units.isEmpty()) return e.message(MonthlyCheck::Building);
    if (g == MonthlyGrouping::Room && in.units.isEmpty()) return e.message(MonthlyCheck::Room);
    if (g == MonthlyGrouping::Space && in.garages.isEmpty()) return e.message(MonthlyCheck::Garage);
    return std::nullopt;
}

MonthlyUnitTable::MonthlyUnitTable(Db& db, const QList<qint64>& units)
    : table_(db, QStringLiteral("monthly_units"), QStringLiteral("SELECT 0 AS k WHERE 1 = 0")) {
    // Chunks keep the bound values of one statement at 500 or fewer, as databases cap their
    // number: 1200 units go in as 500, 500 and 200. The table starts empty, so an empty list
    // leaves one that matches nothing.
    constexpr int kChunk = 500;
    for (int from = 0; from < units.size(); from += kChunk) {
        const int n = std::min<int>(kChunk, units.size() - from);
        QStringList rows;
        QVariantList values;
        for (int i = 0; i < n; ++i) {
            rows << QStringLiteral("(?)");
            values << units[from + i];
        }
        db.exec(QStringLiteral("INSERT INTO %1 (k) VALUES %2").arg(table_.name(), rows.join(u',')), values);
    }
}

QString MonthlyUnitTable::select() const { return QStringLiteral("SELECT k FROM ") + table_.name(); }

// db and in are kept as references, so both must outlive the context. A month that fails to parse
// leaves the default one, so the inputs are checked beforehand. Outside the building and room
// groupings units stays null.
MonthlySqlContext::MonthlySqlContext(Db& d, const MonthlyInputs& i) : db(d), in(i) {
    if (const auto m = ReportMonth::Parse(in.month)) month = *m;
    const MonthlyGrouping g = in.effectiveGrouping();
    if (g == MonthlyGrouping::Building || g == MonthlyGrouping::Room) units = std::make_unique<MonthlyUnitTable>(db, in.units);
}

namespace {
// Appends to out rather than replacing it, so that two calls can build one list. Keys become text
// whatever their column type.
void MonthlyReadGroups(Db& db, const QString& sql, const QVariantList& params, bool ownerSpace,
                       std::vector<MonthlyGroup>& out) {
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString(), ownerSpace});
}
}  // namespace

std::vector<MonthlyGroup> LoadMonthlyGroups(MonthlySqlContext& ctx) {
    using monthly_sql::Marks;
    using monthly_sql::Values;
    const MonthlyInputs& in = ctx.in;
    std::vector<MonthlyGroup> out;
    QString sql;
    QVariantList p;
    switch (in.effectiveGrouping()) {
    case MonthlyGrouping::None: return out;
    case MonthlyGrouping::Office:
    case MonthlyGrouping::ParkingOffice:
        sql = QStringLiteral("SELECT GYD_DH, '[' || GYD_DH || '] ' || COALESCE(Gyd_name,'') FROM 设置管理处 "
                             "WHERE GYD_DH IN (%1) ORDER BY GYD_DH").arg(Marks(in.offices.size()));
        p = Values(in.offices);
        break;
    case MonthlyGrouping::Nature:
        sql = QStringLiteral("SELECT FWXZ_DH, '[' || FWXZ_DH || '] ' || COALESCE(FWXZ_XZ,'') FROM FWXZK "
                             "WHERE FWXZ_DH IN (%1) ORDER BY FWXZ_DH").arg(Marks(in.natures.size()));
        p = Values(in.natures);
        break;
    case MonthlyGrouping::Item:
        // Ended items get no group here, though the ledger can still read their receivables and
        // brings its own label for them.
        sql = QStringLiteral("SELECT DH, '[' || DH || '] ' || COALESCE(XM,'') FROM SETUPSFXM "
                             "WHERE DH IN (%1) AND 终止日期 IS NULL ORDER BY DH").arg(Marks(in.items.size()));
        p = Values(in.items);
        break;
    case MonthlyGrouping::Committee:
        sql = QStringLiteral("SELECT YWH_ID, COALESCE(YWH_MC,'') FROM YWH WHERE GYD_DH IN (%1) "
                             "ORDER BY YWH_MC NULLS FIRST, YWH_ID").arg(Marks(in.offices.size()));
        p = Values(in.offices);
        break;
    case MonthlyGrouping::Building:
    case MonthlyGrouping::Room: {
        const bool room = in.effectiveGrouping() == MonthlyGrouping::Room;
        QStringList order;
        for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
        // No value is bound in either query: p stays empty, as the ids come from the context's
        // work table.
        if (room)
            sql = QStringLiteral("SELECT S.S_ID, %1 || COALESCE(S.室,'') || COALESCE(S.字,'') FROM 室表 S "
                                 "JOIN 楼表 L ON S.L_ID = L.L_ID WHERE S.S_ID IN (%2) ORDER BY %3, %4, S.S_ID")
                      .arg(AddressSql(QStringLiteral("L")), ctx.units->select(), order.join(u','),
                           NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')")));
        else
            sql = QStringLiteral("SELECT L.L_ID, %1 FROM 楼表 L WHERE L.L_ID IN (%2) ORDER BY %3, L.L_ID")
                      .arg(AddressSql(QStringLiteral("L")), ctx.units->select(), order.join(u','));
        break;
    }
    case MonthlyGrouping::Garage:
        sql = QStringLiteral("SELECT ID, '[' || COALESCE(管理处,'') || '管理处] ' || COALESCE(车库编号,'') || ' ' "
                             "|| COALESCE(车库名,'') FROM 车库名 WHERE 管理处 IN (%1) "
                             "ORDER BY 管理处, 车库编号 NULLS FIRST, ID").arg(Marks(in.offices.size()));
        p = Values(in.offices);
        break;
    case MonthlyGrouping::Space: {
        const QString inOffices = Marks(in.offices.size()), inGarages = Marks(in.garages.size());
        // The values follow the order of the marks, offices before garages: with 2 offices and 3
        // garages, the first two values fill %2 and the other three %3.
        const QVariantList lists = Values(in.offices) + Values(in.garages);
        MonthlyReadGroups(ctx.db,
                          QStringLiteral("SELECT D.登记ID, %1 FROM 车位申请登记表 D WHERE D.管理处 IN (%2) "
                                         "AND D.车库编号 IN (%3) ORDER BY D.车库编号, D.车位编号 NULLS FIRST, D.登记ID")
                              .arg(monthly_sql::kSpaceLabel, inOffices, inGarages),
                          lists, false, out);
        // Registrations and owned spaces take their keys from different tables, so one number can
        // occur in both; the ownerSpace flag keeps such groups apart.
        if (in.owners())
            MonthlyReadGroups(ctx.db,
                              QStringLiteral("SELECT P.ID, %1 FROM 车位产权 P JOIN 车位说明表 V ON V.ID = P.车位ID "
                                             "WHERE V.管理处 IN (%2) AND V.车库编号 IN (%3) "
                                             "ORDER BY V.车库编号, V.车位编号 NULLS FIRST, P.ID")
                                  .arg(monthly_sql::kOwnedSpaceLabel, inOffices, inGarages),
                              lists, true, out);
        // Both lists are read by now; leaving the switch instead would run the empty sql below.
        return out;
    }
    }
    MonthlyReadGroups(ctx.db, sql, p, false, out);
    return out;
}
