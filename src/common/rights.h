#pragma once
#include <QString>
#include <functional>

class Db;

// Sets gAllOffices: the user's department and post hold the right '项目管理'.
void LoadAllOfficesRight(Db& db);
// Whether a right of `kind` is held by the department and post.
bool HasSpecialRight(Db& db, const QString& kind, const QString& deptCode, const QString& postCode);
// Whether the office's property data is locked for editing (its latest setting counts).
bool IsPropertyEditLocked(Db& db, const QString& officeCode);
// Closed periods: an office's month ("YYYYMM") at or before its last closed month,
// or a department's date ("YYYY-MM-DD") on or before its last closed date.
bool OfficeMonthLock(Db& db, const QString& officeCode, const QString& yearMonth);
bool DeptDateLock(Db& db, const QString& deptCode, const QString& date);
// Whether the main window's menu entry (by its control name) is enabled for the logged-in
// post. The main window answers; without one, no entry is.
bool MenuEntryEnabled(const QString& name);
void SetMenuEntryQuery(std::function<bool(const QString&)> query);
