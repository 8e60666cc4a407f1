/*
 * Answers questions about rights and closed periods with a fresh query per call; only the
 * all-offices answer is kept, in gAllOffices, while menu entries are answered by a function set at
 * run time.
 */
#include "common/rights.h"
#include "common/values.h"
#include "common/db.h"
#include "common/session.h"

bool HasSpecialRight(Db& db, const QString& kind, const QString& deptCode, const QString& postCode) {
    return db.exists(QStringLiteral("SELECT 1 FROM 专项审核权限表 WHERE 部门代号 = ? AND 岗位代号 = ? AND 类型 = ?"),
                     {deptCode, postCode, kind});
}

void LoadAllOfficesRight(Db& db) {
    // Reads gDeptCode and gPostCode, so both must be set before this runs.
    gAllOffices = HasSpecialRight(db, QStringLiteral("项目管理"), gDeptCode, gPostCode);
}

bool IsPropertyEditLocked(Db& db, const QString& officeCode) {
    // Undated settings sort last and count only when no dated one exists; an office without
    // settings is unlocked.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 锁定 FROM 房产信息编辑设定 WHERE 管理处 = ? ORDER BY 日期 DESC NULLS LAST LIMIT 1"),
                          {officeCode});
    if (!q.next()) return false;
    return q.value(0).toInt() != 0;
}

bool OfficeMonthLock(Db& db, const QString& officeCode, const QString& yearMonth) {
    // With 202405 closed, 202404 and 202405 are locked and 202406 is open.
    return db.exists(QStringLiteral("SELECT 1 FROM 封帐 WHERE 管理处 = ? AND 封帐年月 >= ?"), {officeCode, yearMonth});
}

bool DeptDateLock(Db& db, const QString& deptCode, const QString& date) {
    // 封帐日期 is written outside the program ("2024-5-31", with or without a time): the
    // dates are compared, not their texts. A department has few closing rows.
    const QDate day = ReadStoredDate(date);
    if (!day.isValid()) return false;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 封帐日期 FROM 封帐 WHERE 职能部门代号 = ? AND 封帐日期 IS NOT NULL"), {deptCode});
    while (q.next()) {
        const QDate closed = ReadStoredDate(q.value(0));
        if (closed.isValid() && closed >= day) return true;
    }
    return false;
}

namespace {
std::function<bool(const QString&)>& MenuEntryQuery() {
    static std::function<bool(const QString&)> query;
    return query;
}
}  // namespace

// Calling an empty std::function throws, so it is tested first.
bool MenuEntryEnabled(const QString& name) { return MenuEntryQuery() && MenuEntryQuery()(name); }

void SetMenuEntryQuery(std::function<bool(const QString&)> query) { MenuEntryQuery() = std::move(query); }
