/*
 * Reads the menu entries a post holds by joining its granted groups to their privilege rows.
 */
#include "app/menu_rights.h"
#include "common/db.h"

QList<MenuGrant> ReadMenuGrants(Db& db, const QString& postCode) {
    // SELECT DISTINCT can sort only by selected columns, so 岗位权限设置.ID is fetched although just
    // columns 4 and 5 are read.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT DISTINCT 岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权, "
        "GroupPrivilege.FormName, GroupPrivilege.Popedom "
        "FROM 岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID "
        "WHERE 岗位权限设置.授权 = 1 AND 岗位权限设置.岗位代号 = ? "
        "ORDER BY GroupPrivilege.Popedom ASC NULLS FIRST, 岗位权限设置.ID"), {postCode});
    QList<MenuGrant> out;
    while (q.next()) out << MenuGrant{q.value(4).toString(), q.value(5)};
    return out;
}
