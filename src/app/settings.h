#pragma once
#include <QString>

// The program's settings of application "TenvaraMIS2011", read only.
struct AppSettings {
    QString svr, uid, pwd, dbName, edition;
    QString companyName, companyNameEng;
    QString superUser, superPassword;  // empty: there is no super-user
    QString contactUrl, systemInfoProgram;
};

// TENVARA_CONFIG, else $XDG_CONFIG_HOME/TenvaraMIS2011/TenvaraMIS2011.ini.
QString SettingsFilePath();
AppSettings ReadSettings();
