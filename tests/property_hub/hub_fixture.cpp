/*
 * Implements the helpers with direct SQL, so test rows can be set up and read back without the
 * checks and locks of the hub's own functions.
 */
#include "hub_fixture.h"
#include "common/db.h"

// The floor is the first character of the number, so "201" lands on floor 2 but "10" on floor 1; a
// first character that is no digit gives 0.
qint64 HubTest::room(qint64 lId, const QString& number, std::optional<double> area, std::optional<double> residential,
                     std::optional<double> parking, const QString& nature) {
    // A missing area is bound as a typed Null, which keeps it distinct from 0.
    auto v = [](std::optional<double> d) { return d ? QVariant(*d) : QVariant(QMetaType::fromType<double>()); };
    return db().insertReturningId(
        QStringLiteral("INSERT INTO 室表 (L_ID, 室, 字, 层次, 建筑面积, S_symj, 车位面积, 房屋性质) VALUES (?, ?, '室', ?, ?, ?, ?, ?) "
                       "RETURNING S_ID"),
        {lId, number, number.left(1).toInt(), v(area), v(residential), v(parking),
         nature.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(nature)});
}

qint64 HubTest::detailLine(qint64 sId, const QString& name, const QString& size) {
    return db().insertReturningId(QStringLiteral("INSERT INTO 室详细 (S_ID, 名称, 大小) VALUES (?, ?, ?) RETURNING ID"),
                                  {sId, name, size.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(size)});
}

void HubTest::takeoverDefaults(const QString& office, const QString& name, const QString& nature) {
    db().exec(QStringLiteral("INSERT INTO 产业接管默认数据 (GYD_DH, 姓名, FWXZDH) VALUES (?, ?, ?)"), {office, name, nature});
}

// Table and condition are pasted into the SQL as they stand, so callers may pass an alias or a
// join; only params are bound.
int HubTest::rowsOf(const QString& table, const QString& where, const QVariantList& params) {
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where, params).toInt();
}

QVariant HubTest::cell(const QString& table, const QString& column, const QString& keyColumn, qint64 key) {
    return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, keyColumn), {key});
}
