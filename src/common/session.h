#pragma once
#include <QString>
#include <memory>

class Db;

// The login record: ten texts set when a post is chosen and read everywhere.
extern QString gUserCode, gUserName, gDeptCode, gDeptName, gPostCode, gPostName,
    gDeptCategoryCode, gDeptCategoryName, gPostCategoryCode, gPostCategoryName;

// One post of a staff member; the login record is copied from it.
struct PostRecord {
    QString userCode, userName, deptCode, deptName, postCode, postName,
        deptCategoryCode, deptCategoryName, postCategoryCode, postCategoryName;
};
void SetLoginRecord(const PostRecord& r);
PostRecord LoginRecord();
void ClearLoginRecord();
inline const QString kSuperUserCode = QStringLiteral("超级用户");
inline bool IsSuperUser() { return gUserCode == kSuperUserCode; }

extern QString gConnString;     // the connection string the connection was opened from
extern QString gDBEdition;      // "Edition" setting
extern QString gCompanyName, gCompanyNameEng;
extern bool gAllOffices;        // the user's post holds the right '项目管理'
extern QString gTempSuffix;     // suffix of work tables
extern QString gLockDate;       // never assigned: empty for the whole run
extern QString gLauncherTag;    // multi-module marker; never set
extern QString gReportUnitName; // the organisation name before report titles; never set

// The one connection of the program, opened at login.
extern std::unique_ptr<Db> gConn;
Db& Conn();

// The program's folder for layouts, defaults, exports and Temp\: TENVARA_HOME,
// else the user's data folder.
QString ProgramFolder();
// The settings file: TENVARA_CONFIG, else $XDG_CONFIG_HOME/TenvaraMIS2011/TenvaraMIS2011.ini.
QString SettingsFilePath();
// A file name built from data or user text: its base name with characters that
// could reach another folder removed. Empty when nothing usable is left.
QString SafeFileName(const QString& name);
