/*
 * Reads what the service desk chooses from: offices, an office's buildings, a building's rooms or
 * households, one complainant, and the complaint pick lists. The functions only query and keep no
 * state, and the key from one step is the input of the next, from office code to building to
 * household. Shared SQL pieces give a room's text and the current households, so the repair and
 * complaint trees show rooms alike. Column texts go through TextOf, and a Null key reads as 0.
 */
#include "services/service_desk.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/text_order.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {
// `where` is put into the statement unchanged, so it holds fixed SQL and leaves the values to
// `params`. Code and name are trimmed because they form the combo entry: code, blank, name.
QList<DeskOfficeEntry> DeskOffices(Db& db, const QString& where, const QVariantList& params) {
    QList<DeskOfficeEntry> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Gyd_name, GYD_dz, GYD_tel, GYD_DH FROM 设置管理处 WHERE ") + where +
                              QStringLiteral(" ORDER BY GYD_DH NULLS FIRST"),
                          params);
    while (q.next())
        out << DeskOfficeEntry{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3)).trimmed()};
    return out;
}

// 室 followed by 字, in SQL.
const QString kDeskRoomText = QStringLiteral("COALESCE(S.室, '') || CASE WHEN S.室 IS NULL THEN '' ELSE COALESCE(S.字, '') END");
// Set in parentheses so that it can be joined like a table. The filter has to sit in here: in the
// WHERE of BuildingRooms it would drop the rooms without a current household.
const QString kDeskCurrentHouseholds =
    QStringLiteral("(SELECT ZH_ID, S_ID, 姓名, 固定电话, 移动电话, 联系方式 FROM 业主表 WHERE 说明 = '新进户')");
}

QList<DeskOfficeEntry> RepairOffices(Db& db, const QString& deptCode, bool widened) {
    // A Null 商用物业 counts as 0.
    if (widened) return DeskOffices(db, QStringLiteral("COALESCE(商用物业, 0) IN (0, 2)"), {});
    return DeskOffices(db, QStringLiteral("COALESCE(商用物业, 0) IN (0, 2) AND 对应部门代号 = ?"), {deptCode});
}

QList<DeskOfficeEntry> ComplaintOffices(Db& db, const QString& deptCode, bool allOffices) {
    if (allOffices) return DeskOffices(db, QStringLiteral("1 = 1"), {});
    return DeskOffices(db, QStringLiteral("对应部门代号 = ?"), {deptCode});
}

bool HoldsRepairReception(Db& db, const QString& deptCode, const QString& postCode) {
    return HasSpecialRight(db, kRepairReceptionRight, deptCode, postCode);
}

QList<DeskBuilding> DeskBuildings(Db& db, const QString& officeCode) {
    QList<DeskBuilding> out;
    QString order;
    // Sorts by 地址1, then 地址2, up to 地址4, each in natural order.
    for (int i = 1; i <= 4; ++i) order += (i > 1 ? QStringLiteral(", ") : QString()) + NaturalOrderSql(QStringLiteral("B.地址%1").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT B.L_ID, %1 FROM 楼表 B WHERE B.管理处 = ? ORDER BY %2")
                              .arg(AddressSql(QStringLiteral("B")), order),
                          {officeCode});
    while (q.next()) out << DeskBuilding{q.value(0).toLongLong(), TextOf(q.value(1))};
    return out;
}

QList<DeskRoomNode> BuildingRooms(Db& db, qint64 buildingId) {
    QList<DeskRoomNode> out;
    // The LEFT JOIN keeps empty rooms, whose Null ZH_ID reads as 0. A room with two current
    // households gives two rows, ordered by ZH_ID.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.S_ID, %1, H.ZH_ID, H.姓名, H.固定电话, H.移动电话 FROM 室表 S "
                                         "LEFT JOIN %2 H ON H.S_ID = S.S_ID WHERE S.L_ID = ? ORDER BY %3, H.ZH_ID")
                              .arg(kDeskRoomText, kDeskCurrentHouseholds, NaturalOrderSql(QStringLiteral("S.室"))),
                          {buildingId});
    while (q.next())
        out << DeskRoomNode{q.value(0).toLongLong(), TextOf(q.value(1)), q.value(2).toLongLong(), TextOf(q.value(3)),
                        TextOf(q.value(4)), TextOf(q.value(5))};
    return out;
}

QList<ComplaintHouseholdNode> BuildingHouseholds(Db& db, qint64 buildingId) {
    QList<ComplaintHouseholdNode> out;
    // The plain JOIN leaves out rooms without a current household, so a node here has both keys.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.S_ID, H.ZH_ID, %1, H.姓名 FROM 室表 S JOIN %2 H ON H.S_ID = S.S_ID "
                                         "WHERE S.L_ID = ? ORDER BY %3, H.ZH_ID")
                              .arg(kDeskRoomText, kDeskCurrentHouseholds, NaturalOrderSql(QStringLiteral("S.室"))),
                          {buildingId});
    while (q.next()) out << ComplaintHouseholdNode{q.value(0).toLongLong(), q.value(1).toLongLong(), TextOf(q.value(2)), TextOf(q.value(3))};
    return out;
}

std::optional<Complainant> LoadComplainant(Db& db, qint64 householdId) {
    // Looks the household up in 业主表 itself, not in kDeskCurrentHouseholds, so one that is no
    // longer 新进户 is found as well. The inner joins give nothing when its room or building is gone.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.S_ID, H.姓名, %1 || %2, H.联系方式 FROM 业主表 H "
                                         "JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 B ON B.L_ID = S.L_ID WHERE H.ZH_ID = ?")
                              .arg(AddressSql(QStringLiteral("B")), kDeskRoomText),
                          {householdId});
    if (!q.next()) return std::nullopt;
    Complainant c;
    c.roomId = q.value(0).toLongLong();
    c.householdId = householdId;
    c.name = TextOf(q.value(1));
    c.address = TextOf(q.value(2));
    c.telephone = TextOf(q.value(3));
    return c;
}

namespace {
QStringList DeskPickList(Db& db, const QString& table, const QString& nameColumn) {
    QStringList out;
    // Table and column from the two fixed calls below.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 编号, %1 FROM %2 ORDER BY 编号 NULLS FIRST").arg(nameColumn, table));
    while (q.next()) out << TextOf(q.value(0)) + u' ' + TextOf(q.value(1));
    return out;
}
}

QStringList ComplaintCategoryEntries(Db& db) { return DeskPickList(db, QStringLiteral("投诉类别"), QStringLiteral("类别")); }
QStringList ComplaintChannelEntries(Db& db) { return DeskPickList(db, QStringLiteral("投诉方式"), QStringLiteral("方式")); }

QString PickListName(const QString& entry) {
    const int blank = entry.indexOf(u' ');
    // Undoes DeskPickList's entry as long as the 编号 has no blank itself: "03 a b" gives "a b".
    return blank < 0 ? entry : entry.mid(blank + 1);
}
