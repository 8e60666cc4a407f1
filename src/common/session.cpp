/*
 * Holds the program's run-time state in globals and works out where its files live. The ten login
 * texts are written and read as one PostRecord, and the connection is handed out by reference
 * after a null check. Folder and settings paths come from environment variables first; an unset or
 * empty variable falls back to the user's own folders.
 */
#include "common/session.h"
#include "common/db.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString gUserCode, gUserName, gDeptCode, gDeptName, gPostCode, gPostName,
    gDeptCategoryCode, gDeptCategoryName, gPostCategoryCode, gPostCategoryName;
QString gConnString, gDBEdition, gCompanyName, gCompanyNameEng, gTempSuffix, gLockDate, gLauncherTag, gReportUnitName;
bool gAllOffices = false;
std::unique_ptr<Db> gConn;

void SetLoginRecord(const PostRecord& r) {
    gUserCode = r.userCode; gUserName = r.userName; gDeptCode = r.deptCode; gDeptName = r.deptName;
    gPostCode = r.postCode; gPostName = r.postName; gDeptCategoryCode = r.deptCategoryCode;
    gDeptCategoryName = r.deptCategoryName; gPostCategoryCode = r.postCategoryCode;
    gPostCategoryName = r.postCategoryName;
}

PostRecord LoginRecord() {
    // The braces fill PostRecord by position, so this list must follow the order of the struct's
    // fields. All ten are texts, so a swap would still compile.
    return {gUserCode, gUserName, gDeptCode, gDeptName, gPostCode, gPostName,
            gDeptCategoryCode, gDeptCategoryName, gPostCategoryCode, gPostCategoryName};
}

void ClearLoginRecord() { SetLoginRecord(PostRecord{}); }

Db& Conn() {
    // Until gConn holds a connection, callers get a DbError here instead of dereferencing null.
    if (!gConn) throw DbError(-2147467259, QStringLiteral("数据库没有连接"));
    return *gConn;
}

QString ProgramFolder() {
    QString home = qEnvironmentVariable("TENVARA_HOME");
    if (home.isEmpty()) home = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(home);
    return home;
}

QString SafeFileName(const QString& name) {
    QString base = name;
    // Backslashes become slashes so that one cut finds the last part: "..\Temp\a:b.txt" gives
    // "a:b.txt", and the loop below drops the colon to leave "ab.txt". A name of dots alone ends
    // up empty.
    base.replace(u'\\', u'/');
    base = base.section(u'/', -1);
    QString out;
    for (QChar c : base) {
        if (c.unicode() < 32 || QStringLiteral(":*?\"<>|").contains(c)) continue;
        out += c;
    }
    out = out.trimmed();
    while (out.startsWith(u'.')) out.remove(0, 1);
    return out;
}

QString SettingsFilePath() {
    QString path = qEnvironmentVariable("TENVARA_CONFIG");
    if (!path.isEmpty()) return path;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/TenvaraMIS2011/TenvaraMIS2011.ini");
}
