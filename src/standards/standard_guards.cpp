/*
 * Keeps two workstations from overwriting each other's changes to charge standards. The lock
 * functions make savers of one room or household queue on its parent row, and ExpectRowVersion
 * compares a row's present content with the text read earlier. Reading and checking must use the
 * same version expression, which is why the three VersionSql functions supply it to both. Locks
 * and checks belong inside the save's transaction, as a PostgreSQL row lock ends with it.
 */
#include "standards/standard_guards.h"
#include "common/db.h"
#include <QSqlQuery>
#include <QStringList>

namespace {
void GuardLockRow(Db& db, const QString& sql, qint64 key) {
    if (!db.dialect().isPostgres()) return;  // BEGIN IMMEDIATE holds the database
    // A key that matches no row locks nothing, so the parent row must exist for savers to wait on
    // each other.
    db.exec(sql + QStringLiteral(" FOR UPDATE"), {key});
}
}  // namespace

void LockRoomForStandards(Db& db, qint64 roomId) {
    GuardLockRow(db, QStringLiteral("SELECT S_ID FROM 室表 WHERE S_ID = ?"), roomId);
}

void LockHouseholdForStandards(Db& db, qint64 householdId) {
    GuardLockRow(db, QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE ZH_ID = ?"), householdId);
}

namespace {
// For columns a and b this gives (COALESCE(CAST(a AS TEXT), '~') || '|' || COALESCE(CAST(b AS
// TEXT), '~')). Without COALESCE a single NULL column would turn the whole text NULL, and
// CurrentRowVersion would report an existing row as gone.
QString GuardVersionOf(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns) parts << QStringLiteral("COALESCE(CAST(%1 AS TEXT), '~')").arg(c);
    return u'(' + parts.join(QStringLiteral(" || '|' || ")) + u')';
}

struct GuardTableSpec {
    const char* table;
    const char* key;
};

GuardTableSpec GuardSpecOf(StandardTable t) {
    switch (t) {
    case StandardTable::HouseholdStandard: return {"WYDJ", "ID"};
    case StandardTable::RoomStandard: return {"WYZJ_TZ", "TZ_ID"};
    // Leaves the switch for the return below it. An enum value added without its own case would
    // end there too and be treated as a graded component, here and in GuardVersionSqlOf.
    case StandardTable::GradedComponent: break;
    }
    return {"分等收费标准明细", "ID"};
}

QString GuardVersionSqlOf(StandardTable t) {
    switch (t) {
    case StandardTable::HouseholdStandard: return HouseholdStandardVersionSql();
    case StandardTable::RoomStandard: return RoomStandardVersionSql();
    case StandardTable::GradedComponent: break;
    }
    return GradedComponentVersionSql();
}
}  // namespace

// Only the columns listed are watched: a change to one left out passes ExpectRowVersion unnoticed.
QString HouseholdStandardVersionSql() {
    return GuardVersionOf({QStringLiteral("StDate"), QStringLiteral("BZ"), QStringLiteral("JE"), QStringLiteral("WenHao"),
                           QStringLiteral("Histroy"), QStringLiteral("DH"), QStringLiteral("TZ_ID"), QStringLiteral("类型"),
                           QStringLiteral("计算方式"), QStringLiteral("分等标准"), QStringLiteral("银行划转"),
                           QStringLiteral("updatedate")});
}

QString RoomStandardVersionSql() {
    return GuardVersionOf({QStringLiteral("TZ_TZRQ"), QStringLiteral("TZ_JE"), QStringLiteral("TZ_sszj"),
                           QStringLiteral("TZ_SM"), QStringLiteral("TZ_BZJETZS"), QStringLiteral("TZ_ssjetzs"),
                           QStringLiteral("WENHAO"), QStringLiteral("Histroy"), QStringLiteral("分等标准"),
                           QStringLiteral("updatedate")});
}

QString GradedComponentVersionSql() {
    return GuardVersionOf({QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("对应科目"),
                           QStringLiteral("对应科目编号"), QStringLiteral("金额"), QStringLiteral("比例"),
                           QStringLiteral("执行年月"), QStringLiteral("取消年月")});
}

QString CurrentRowVersion(Db& db, StandardTable table, qint64 id) {
    GuardTableSpec spec = GuardSpecOf(table);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(GuardVersionSqlOf(table), QString::fromUtf8(spec.table), QString::fromUtf8(spec.key));
    // Holding the row until the transaction ends keeps the version just checked true while the
    // save writes.
    if (db.dialect().isPostgres()) sql += QStringLiteral(" FOR UPDATE");
    QSqlQuery q = db.exec(sql, {id});
    if (!q.next()) return {};
    return q.value(0).toString();
}

void ExpectRowVersion(Db& db, StandardTable table, qint64 id, const QString& version) {
    if (version.isEmpty()) return;
    QString now = CurrentRowVersion(db, table, id);
    // Must come before the comparison, since a null text also differs from any version and a
    // deleted row would be reported as modified. Both cases only throw; rolling back is up to the
    // caller.
    if (now.isNull())
        throw ConcurrencyError(QStringLiteral("该收费标准已被其他工作站删除，本次保存已全部撤销，请刷新后重新输入。"));
    if (now != version)
        throw ConcurrencyError(QStringLiteral("该收费标准在您读取后已被其他工作站修改，本次保存已全部撤销，"
                                              "请刷新后重新输入。"));
}
