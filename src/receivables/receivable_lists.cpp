/*
 * Builds the choice lists of the receivable screen: each list function runs one query whose first
 * three columns are shown text, key and code, and ReceivableEntriesOf turns the rows into entries
 * by position. The address and ordering helpers return SQL fragments that use the aliases l (楼表)
 * and s (室表), so a query that splices them in must declare those aliases. Values given by callers
 * are bound as parameters.
 */
#include "receivables/receivable_lists.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "receivables/generation.h"
#include <QSqlQuery>

namespace {
// A NULL key column becomes 0, because toLongLong gives 0 for a null value.
QList<ReceivableListEntry> ReceivableEntriesOf(QSqlQuery q) {
    QList<ReceivableListEntry> out;
    while (q.next()) out << ReceivableListEntry{TextOf(q.value(0)), q.value(1).toLongLong(), TextOf(q.value(2))};
    return out;
}

// A part that is set, followed by its word where that is set.
QString ReceivableAddressPart(const QString& part, const QString& word) {
    // The CASE drops the word together with an empty part: '3' with '号' gives '3号', NULL with '号'
    // gives ''. Without it one NULL part would make the whole concatenated address NULL.
    return QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN '' ELSE %1 || COALESCE(%2, '') END").arg(part, word);
}

QString ReceivableRoomAddress() {
    QStringList parts;
    for (int i = 1; i <= 4; ++i)
        parts << ReceivableAddressPart(QStringLiteral("l.地址%1").arg(i), QStringLiteral("l.字%1").arg(i));
    parts << ReceivableAddressPart(QStringLiteral("s.室"), QStringLiteral("s.字"));
    return parts.join(QStringLiteral(" || "));
}

// Sorting by length before text puts '2' ahead of '10'; text order alone would put '10' first.
QString ReceivableBuildingOrder() {
    QStringList parts;
    for (int i = 1; i <= 4; ++i)
        parts << QStringLiteral("length(l.地址%1) NULLS FIRST, l.地址%1 NULLS FIRST").arg(i);
    return parts.join(QStringLiteral(", "));
}
}

QList<ReceivableListEntry> DailyChargeItemEntries(Db& db) {
    return ReceivableEntriesOf(db.exec(QStringLiteral(
        "SELECT DH || ' ' || COALESCE(XM, ''), ID, DH FROM SETUPSFXM WHERE 收费类别 = '日常收费' "
        "AND (终止日期 IS NULL OR 终止日期 = '') AND DH IS NOT NULL ORDER BY length(DH), DH")));
}

QList<ReceivableListEntry> HouseNatureEntries(Db& db) {
    return ReceivableEntriesOf(db.exec(QStringLiteral(
        "SELECT FWXZ_DH || ' ' || COALESCE(FWXZ_XZ, ''), FWXZ_ID, FWXZ_DH FROM FWXZK WHERE FWXZ_DH IS NOT NULL "
        "ORDER BY length(FWXZ_DH), FWXZ_DH")));
}

QList<ReceivableListEntry> BuildingEntries(Db& db, const QString& officeCode) {
    return ReceivableEntriesOf(db.exec(
        QStringLiteral("SELECT %1, l.L_ID, '' FROM 楼表 l WHERE l.管理处 = ? ORDER BY %2, l.L_ID")
            .arg(AddressSql(QStringLiteral("l")), ReceivableBuildingOrder()),
        {officeCode}));
}

QList<ReceivableListEntry> PayerEntries(Db& db, const QList<qint64>& buildings, bool tenants) {
    // No buildings means no payers, and an empty IN list is never sent to the database.
    if (buildings.isEmpty()) return {};
    QVariantList params;
    for (qint64 b : buildings) params << b;
    const QString address = ReceivableRoomAddress();
    QString sql;
    if (tenants) {
        sql = QStringLiteral(
            "SELECT %1 || ' 业主：' || COALESCE(y.姓名, '') || ' 租赁户：' || COALESCE(z.户主名称, ''), z.租赁ID, '' "
            "FROM 室表 s JOIN 业主表 y ON y.S_ID = s.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
            "JOIN 租赁户表 z ON z.ZH_ID = y.ZH_ID "
            "WHERE s.L_ID IN (%2) AND y.说明 = '新进户' AND (z.退租日期 IS NULL OR z.退租日期 = '') "
            "AND z.租赁ID IS NOT NULL ORDER BY length(s.室) NULLS FIRST, s.室 NULLS FIRST, z.租赁ID");
    } else {
        // The inner arg puts %1 and %2 back as themselves and fills only %3, so that both branches
        // leave the same two places for the shared arg call below.
        sql = QStringLiteral(
            "SELECT %1 || ' 业主：' || COALESCE(y.姓名, ''), y.ZH_ID, '' "
            "FROM 室表 s JOIN 业主表 y ON y.S_ID = s.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
            "WHERE s.L_ID IN (%2) AND y.说明 = '新进户' "
            "ORDER BY %3, length(s.室) NULLS FIRST, s.室 NULLS FIRST, y.ZH_ID")
                  .arg(QStringLiteral("%1"), QStringLiteral("%2"), ReceivableBuildingOrder());
    }
    // The place count must equal the number of bound building ids.
    sql = sql.arg(address, InPlaces(int(buildings.size())));
    return ReceivableEntriesOf(db.exec(sql, params));
}

QList<ReceivableListEntry> NoticeHouseholdEntries(Db& db, qint64 buildingId, bool movedOut) {
    // In SQL a NULL 说明 compared with <> is not true, so the IS NULL test is what brings unmarked
    // households into the moved-out list.
    const QString who = movedOut ? QStringLiteral("(y.说明 IS NULL OR y.说明 <> '新进户') AND y.ZH_ID IS NOT NULL")
                                 : QStringLiteral("y.说明 = '新进户'");
    return ReceivableEntriesOf(db.exec(
        QStringLiteral("SELECT COALESCE(s.室, '') || '室 ' || COALESCE(y.姓名, ''), y.ZH_ID, '' FROM 室表 s "
                       "JOIN 业主表 y ON s.S_ID = y.S_ID WHERE s.L_ID = ? AND %1 "
                       "ORDER BY length(s.室) NULLS FIRST, s.室 NULLS FIRST, y.ZH_ID")
            .arg(who),
        {buildingId}));
}
