/*
 * Finds the sharing records of one office and month, summed per address, item and date, and turns
 * the lines into display text. SearchSharingRecords builds a single SQL statement whose conditions
 * and bound values grow together; the address and item name helpers work on data already in
 * memory.
 */
#include "common/sharing_record_search.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/year_month.h"
#include <QSqlQuery>

namespace {
QString SharingNatural(const QString& col) { return NaturalOrderSql(QStringLiteral("COALESCE(%1,'')").arg(col)); }
QString SharingText(const QSqlQuery& q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); }
}

QList<SharingLine> SearchSharingRecords(Db& db, const SharingSearch& s) {
    QList<SharingLine> lines;
    // Must come before the month is sliced below, which relies on six digits.
    if (!YearMonth::IsValid(s.month)) return lines;
    QString where = QStringLiteral("l.管理处 = ? AND substr(replace(y.YH_zfrq, '/', '-'), 1, 7) = ?");
    // "202403" is bound as "2024-03" and compared with the first seven characters of the date
    // after slashes become dashes, so 2024/03/05 and 2024-03-05 both match.
    QVariantList params{s.officeCode, s.month.left(4) + u'-' + s.month.mid(4, 2)};
    if (s.state != SharingState::All) {
        where += QStringLiteral(" AND y.YH_CLBZ = ?");
        // The values are bound by position: a condition with a ? needs its value appended in the
        // same order.
        params << (s.state == SharingState::Shared ? 1 : 0);
    }
    if (!s.includeRooms) where += QStringLiteral(" AND y.S_ID IS NULL");
    // The inner join leaves out records without a building, while the left join keeps those
    // without a room.
    const QString sql = QStringLiteral(
        "SELECT l.路, l.弄, l.支弄, l.号, s.室, y.MX_ID, y.YH_zfrq, SUM(y.YH_je) "
        "FROM WYYH y JOIN 楼表 l ON l.L_ID = y.L_ID LEFT JOIN 室表 s ON s.S_ID = y.S_ID "
        "WHERE %1 "
        "GROUP BY l.路, l.弄, l.支弄, l.号, y.MX_ID, y.YH_zfrq, s.室 "
        "ORDER BY COALESCE(l.路,''), %2, %3, %4, %5, y.YH_zfrq NULLS FIRST, y.MX_ID")
        .arg(where, SharingNatural(QStringLiteral("l.弄")), SharingNatural(QStringLiteral("l.支弄")), SharingNatural(QStringLiteral("l.号")),
             SharingNatural(QStringLiteral("s.室")));
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        SharingLine line;
        line.路 = SharingText(q, 0);
        line.弄 = SharingText(q, 1);
        line.支弄 = SharingText(q, 2);
        line.号 = SharingText(q, 3);
        line.室 = SharingText(q, 4);
        line.MX_ID = q.value(5).toLongLong();
        line.date = SharingText(q, 6);
        line.amount = Money::FromVariant(q.value(7));
        lines << line;
    }
    return lines;
}

QString SharingAddress(const SharingLine& l) {
    QString s = l.路;
    if (!l.弄.isEmpty() && l.弄 != QStringLiteral("0")) s += l.弄 + QStringLiteral("弄");
    if (!l.支弄.isEmpty() && l.支弄 != QStringLiteral("0")) s += l.支弄 + QStringLiteral("支弄");
    if (!l.号.isEmpty()) s += l.号 + QStringLiteral("号");
    if (!l.室.isEmpty()) s += l.室 + QStringLiteral("室");
    return s;
}

QString SharingItemName(const QList<SharingSearchItem>& items, qint64 id) {
    for (const SharingSearchItem& i : items)
        if (i.id == id) return i.name;
    return {};
}
