#pragma once
#include <QList>
#include <QString>

class Db;

// A staff member as the staff lists of the screens offer them.
struct StaffEntry {
    QString code;  // 员工档案.工号
    QString name;  // 员工档案.姓名
};

// The staff in post in a department: whoever holds a post of the department that has not
// ended (岗位信息new.工号, or a current assignment in 岗位员工new without 离岗日期) and has not
// left; ordered by post code, one entry per post held.
QList<StaffEntry> StaffInPost(Db& db, const QString& deptCode);
// The index of the first entry whose trimmed name equals the trimmed `name`; -1 when none.
int StaffIndexOfName(const QList<StaffEntry>& staff, const QString& name);
