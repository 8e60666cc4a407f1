#include "reports/ledgers/property_summary.h"
#include "common/db.h"
#include "common/values.h"
#include "reports/frame/report_frame.h"
#include "reports/frame/report_runner.h"
#include <QSqlQuery>

namespace {
// An area column summed exactly: each room's value taken at four decimals.
QString ExactAreaSql(const QString& column) {
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS BIGINT)").arg(column);
}

Money AreaOf(const QVariant& v) { return Money::FromRaw(v.isNull() ? 0 : v.toLongLong()); }
}  // namespace

std::vector<NatureGroup> SummarizeNatures(Db& db, const QList<qint64>& buildings, const QDate& cutoff,
                                          ReportProgress* progress) {
    if (progress) progress->setStage(QStringLiteral("正在统计，请稍候……"));
    // Stored dates and date-times of day D are before the next day.
    const QString dayAfter = cutoff.addDays(1).toString(Qt::ISODate);
    QVariantList params;
    const QString rooms = ReportKeysSql(QStringLiteral("s.L_ID"), buildings, params);
    params << dayAfter << dayAfter << dayAfter;
    // Grouped joins over the chosen rooms: each room's latest nature change up to the day (g),
    // and whether its latest moves in or out up to the day (m, ranked by date) hold a move-in
    // with its date (o). SQLite takes each room's latest change at once from its index on the
    // room and day (whose entries of a day follow their keys); PostgreSQL numbers them in one
    // pass. All three marks bind the day after.
    const bool pg = db.dialect().isPostgres();
    const QString latestNature =
        pg ? QStringLiteral("g AS (SELECT g.S_ID, g.FWXZ_DH, ROW_NUMBER() OVER (PARTITION BY g.S_ID "
                            "ORDER BY g.GG_GGRQ DESC, g.GG_ID DESC) AS k FROM WYXZ_GG g JOIN r ON r.S_ID = g.S_ID WHERE g.GG_GGRQ < ?), ")
           : QString();
    const QString nature = pg ? QStringLiteral("COALESCE(g.FWXZ_DH, r.房屋性质)")
                              : QStringLiteral("COALESCE((SELECT g.FWXZ_DH FROM WYXZ_GG g WHERE g.S_ID = r.S_ID AND g.GG_GGRQ < ? "
                                               "ORDER BY g.GG_GGRQ DESC, g.GG_ID DESC LIMIT 1), r.房屋性质)");
    const QString sql =
        QStringLiteral("WITH r AS (SELECT s.S_ID, s.房屋性质, s.建筑面积, s.S_symj, s.车位面积 FROM 室表 s "
                       "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ") +
        rooms + QStringLiteral("), ") + latestNature +
        QStringLiteral("m AS (SELECT c.S_ID, CASE WHEN c.说明 = '新进户' AND COALESCE(c.进户日期, '') <> '' AND c.进户日期 < ? "
                       "THEN 1 ELSE 0 END AS occ, RANK() OVER (PARTITION BY c.S_ID ORDER BY c.变更日期 DESC) AS k "
                       "FROM 业主信息变更 c JOIN r ON r.S_ID = c.S_ID WHERE c.说明 IN ('新进户', '迁出') AND c.变更日期 < ?), "
                       "o AS (SELECT m.S_ID, MAX(m.occ) AS occ FROM m WHERE m.k = 1 GROUP BY m.S_ID) "
                       "SELECT n.nature, COUNT(*), SUM(n.area), SUM(n.occupied), SUM(n.occupied * n.area), SUM(n.usable), "
                       "SUM(n.parking) FROM (SELECT ") +
        nature + QStringLiteral(" AS nature, ") + ExactAreaSql(QStringLiteral("r.建筑面积")) + QStringLiteral(" AS area, ") +
        ExactAreaSql(QStringLiteral("r.S_symj")) + QStringLiteral(" AS usable, ") + ExactAreaSql(QStringLiteral("r.车位面积")) +
        QStringLiteral(" AS parking, COALESCE(o.occ, 0) AS occupied FROM r ") +
        (pg ? QStringLiteral("LEFT JOIN g ON g.S_ID = r.S_ID AND g.k = 1 ") : QString()) +
        QStringLiteral("LEFT JOIN o ON o.S_ID = r.S_ID) n GROUP BY n.nature");
    std::vector<NatureGroup> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        NatureGroup g;
        g.hasNature = !q.value(0).isNull();
        g.code = TextOf(q.value(0));
        g.rooms = q.value(1).toLongLong();
        g.area = AreaOf(q.value(2));
        g.occupiedRooms = q.value(3).toLongLong();
        g.occupiedArea = AreaOf(q.value(4));
        g.usableArea = AreaOf(q.value(5));
        g.parkingArea = AreaOf(q.value(6));
        out.push_back(g);
    }
    return out;
}

PropertyPass ComputePropertyPass(const std::vector<NatureGroup>& groups, const QStringList& natureCodes,
                                 PropertyMeasure measure) {
    const bool units = measure == PropertyMeasure::Units;
    const qsizetype n = natureCodes.size();
    std::vector<Money> value(size_t(n + 1)), occupied(size_t(n + 1)), usable(size_t(n + 1)), parking(size_t(n + 1));
    Money grand;
    for (const NatureGroup& g : groups) {
        const Money v = units ? Money::Yuan(g.rooms) : g.area;
        grand += v;
        const qsizetype k = g.hasNature ? natureCodes.indexOf(g.code) : n;
        if (k < 0) continue;
        value[size_t(k)] += v;
        occupied[size_t(k)] += units ? Money::Yuan(g.occupiedRooms) : g.occupiedArea;
        usable[size_t(k)] += g.usableArea;
        parking[size_t(k)] += g.parkingArea;
    }
    // Rooms as plain counts, areas with two decimals; the totals add what the cells show.
    const auto shown = [units](Money m) { return units ? m : m.RoundTo(2); };
    const auto text = [units](Money m) { return units ? PlainNumber(m) : m.toString(2); };
    PropertyPass out;
    out.grandIsZero = grand.isZero();
    Money totalValue, totalOccupied, totalUsable, totalParking;
    for (size_t k = 0; k <= size_t(n); ++k) {
        PropertyPass::Row r;
        if (!grand.isZero()) {
            r.share = ReportPercent(value[k], grand);
            if (!value[k].isZero()) r.rate = ReportPercent(occupied[k], value[k]);
            r.bar = value[k].toDouble() / grand.toDouble();
        }
        r.measure = text(value[k]);
        r.occupied = text(occupied[k]);
        r.usable = usable[k].toString(2);
        r.parking = parking[k].toString(2);
        totalValue += shown(value[k]);
        totalOccupied += shown(occupied[k]);
        totalUsable += usable[k].RoundTo(2);
        totalParking += parking[k].RoundTo(2);
        out.rows.push_back(r);
    }
    // The totals read as their rows do: counts plain, areas with two decimals, the rate with "%".
    out.totalMeasure = text(totalValue);
    out.totalOccupied = text(totalOccupied);
    out.totalUsable = totalUsable.toString(2);
    out.totalParking = totalParking.toString(2);
    if (!totalValue.isZero()) out.totalRate = ReportPercent(totalOccupied, totalValue);
    return out;
}

QString PropertySummaryPrintSubtitle(PropertySummaryKind kind, const QDate& cutoff, const QDate& printDay) {
    const QString form = QStringLiteral("yyyy/MM/dd");
    if (kind == PropertySummaryKind::All) return QStringLiteral("统计范围:") + QStringLiteral("至") + cutoff.toString(form);
    return QStringLiteral("统计日期:") + printDay.toString(form);
}

QString PropertySummaryTitle(const QStringList& offices, bool bare) {
    if (offices.isEmpty() && bare) return QStringLiteral("房产汇总表");
    QString list;
    for (const QString& o : offices) list += o + u' ';
    return QStringLiteral("房产汇总表[") + list + u']';
}
