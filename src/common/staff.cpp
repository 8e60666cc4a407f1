/*
 * Lists the staff in post of a department and finds an entry by name. Staff named on the post
 * itself and staff assigned to it are merged by UNION, which lists a person found both ways for
 * one post once.
 */
#include "common/staff.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>

QList<StaffEntry> StaffInPost(Db& db, const QString& deptCode) {
    QList<StaffEntry> out;
    // Used in both halves of the UNION, each with its own ?, hence deptCode is bound twice. An end
    // date counts as missing when Null or empty; any other text excludes the row.
    const QString current = QStringLiteral("p.职能部门代号 = ? AND (p.终止日期 IS NULL OR p.终止日期 = '') "
                                           "AND (e.离职日期 IS NULL OR e.离职日期 = '')");
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT e.工号, e.姓名, p.岗位代号 FROM 岗位信息new p JOIN 员工档案 e ON e.工号 = p.工号 WHERE ") + current +
        QStringLiteral(" UNION SELECT e.工号, e.姓名, p.岗位代号 FROM 岗位员工new a "
                       "JOIN 岗位信息new p ON p.岗位代号 = a.岗位代号 JOIN 员工档案 e ON e.工号 = a.员工代号 "
                       "WHERE (a.离岗日期 IS NULL OR a.离岗日期 = '') AND ") + current +
        QStringLiteral(" ORDER BY 3, 1"),
        {deptCode, deptCode});
    while (q.next()) out << StaffEntry{TextOf(q.value(0)), TextOf(q.value(1))};
    return out;
}

int StaffIndexOfName(const QList<StaffEntry>& staff, const QString& name) {
    const QString wanted = name.trimmed();
    for (int i = 0; i < staff.size(); ++i)
        if (staff[i].name.trimmed() == wanted) return i;
    return -1;
}
