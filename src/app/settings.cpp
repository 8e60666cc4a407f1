/*
 * Reads the program's INI file into one plain structure and, separately, explains why that file
 * cannot be used. ReadSettings reports no errors: a missing file just yields defaults and empty
 * strings, so SettingsFileProblem is the way to tell that case apart.
 */
#include "app/settings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

AppSettings ReadSettings() {
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    AppSettings a;
    a.svr = s.value(QStringLiteral("DBConfig/Svr")).toString();
    a.uid = s.value(QStringLiteral("DBConfig/UID")).toString();
    a.pwd = s.value(QStringLiteral("DBConfig/PWD")).toString();
    a.dbName = s.value(QStringLiteral("DBConfig/DBname")).toString();
    // A default applies when the key is absent; a key that is present but empty gives an empty
    // string.
    a.edition = s.value(QStringLiteral("DBConfig/Edition"), QStringLiteral("2000")).toString();
    a.companyName = s.value(QStringLiteral("CompanyName/Name"), QStringLiteral("物业管理有限公司")).toString();
    a.companyNameEng = s.value(QStringLiteral("CompanyName/Name_ENG"), QStringLiteral("Property Management Co., Ltd.")).toString();
    a.superUser = s.value(QStringLiteral("SuperUser/User")).toString();
    a.superPassword = s.value(QStringLiteral("SuperUser/Password")).toString();
    a.contactUrl = s.value(QStringLiteral("About/ContactUrl"), QStringLiteral("https://www.tenvara.com/contact.html")).toString();
    a.systemInfoProgram = s.value(QStringLiteral("About/SystemInfo")).toString();
    a.queryUser = s.value(QStringLiteral("QueryLogin/User")).toString();
    a.queryPassword = s.value(QStringLiteral("QueryLogin/Password")).toString();
    return a;
}

QString SettingsFileProblem() {
    const QString path = SettingsFilePath();
    const QString where = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Existence is tested first because QSettings takes a missing file for an empty one and
    // reports no error.
    if (!QFileInfo::exists(path)) return QStringLiteral("找不到设置文件：%1").arg(where);
    QFile f(path);
    // A folder of that name would pass the existence test, hence isFile; opening the file shows
    // whether it can be read.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取设置文件：%1").arg(where);
    f.close();
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return QStringLiteral("设置文件的格式不正确：%1").arg(where);
    return {};
}
