#include "households/register_tree.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "households/household_values.h"

QList<OfficeEntry> LoadRegisterOffices(Db& db) {
    QString sql = QStringLiteral("SELECT GYD_DH, Gyd_name FROM 设置管理处 WHERE COALESCE(商用物业, 0) = 0 AND 终止日期 IS NULL");
    QVariantList params;
    if (!gAllOffices) {
        sql += QStringLiteral(" AND 对应部门代号 = ?");
        params << gDeptCode;
    }
    sql += QStringLiteral(" ORDER BY ") + NaturalOrderSql(QStringLiteral("COALESCE(GYD_DH, '')"));
    QList<OfficeEntry> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) out << OfficeEntry{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)).trimmed()};
    return out;
}

QList<BuildingNode> LoadOfficeBuildings(Db& db, const QString& officeCode) {
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(l.地址%1, '')").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, l.L_ID FROM 楼表 l WHERE l.管理处 = ? ORDER BY %2, l.L_ID")
                              .arg(AddressSql(QStringLiteral("l")), order.join(QStringLiteral(", "))),
                          {officeCode});
    QList<BuildingNode> out;
    while (q.next()) out << BuildingNode{q.value(1).toInt(), TextOf(q.value(0))};
    return out;
}

QList<RoomNode> LoadBuildingRooms(Db& db, int lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 室, 字, S_ID, 建筑面积 FROM 室表 WHERE L_ID = ? ORDER BY %1, S_ID")
                              .arg(NaturalOrderSql(QStringLiteral("COALESCE(室, '')"))),
                          {lId});
    QList<RoomNode> out;
    while (q.next())
        out << RoomNode{q.value(2).toInt(), TextOf(q.value(0)) + TextOf(q.value(1)),
                        q.value(3).isNull() ? 0.0 : q.value(3).toDouble()};
    return out;
}

int BuildingOfRoom(Db& db, int sId) {
    return db.scalar(QStringLiteral("SELECT L_ID FROM 室表 WHERE S_ID = ?"), {sId}).toInt();
}

QString AreaText(double area) {
    QString t = QString::number(area, 'f', 6);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t;
}
