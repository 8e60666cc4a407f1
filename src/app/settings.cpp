#include "app/settings.h"
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString SettingsFilePath() {
    QString path = qEnvironmentVariable("TENVARA_CONFIG");
    if (!path.isEmpty()) return path;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/TenvaraMIS2011/TenvaraMIS2011.ini");
}

AppSettings ReadSettings() {
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    AppSettings a;
    a.svr = s.value(QStringLiteral("DBConfig/Svr")).toString();
    a.uid = s.value(QStringLiteral("DBConfig/UID")).toString();
    a.pwd = s.value(QStringLiteral("DBConfig/PWD")).toString();
    a.dbName = s.value(QStringLiteral("DBConfig/DBname")).toString();
    a.edition = s.value(QStringLiteral("DBConfig/Edition"), QStringLiteral("2000")).toString();
    a.companyName = s.value(QStringLiteral("CompanyName/Name"), QStringLiteral("物业管理有限公司")).toString();
    a.companyNameEng = s.value(QStringLiteral("CompanyName/Name_ENG"), QStringLiteral("Property Management Co., Ltd.")).toString();
    a.superUser = s.value(QStringLiteral("SuperUser/User")).toString();
    a.superPassword = s.value(QStringLiteral("SuperUser/Password")).toString();
    a.contactUrl = s.value(QStringLiteral("About/ContactUrl"), QStringLiteral("https://www.tenvara.com/contact.html")).toString();
    a.systemInfoProgram = s.value(QStringLiteral("About/SystemInfo")).toString();
    return a;
}
