#pragma once
#include "common/session.h"  // SettingsFilePath
#include <QString>

// The program's settings of application "TenvaraMIS2011", read only.
struct AppSettings {
    QString svr, uid, pwd, dbName, edition;
    QString companyName, companyNameEng;
    QString superUser, superPassword;  // empty: there is no super-user
    QString contactUrl, systemInfoProgram;
    // A database login that may only read, for the query screen where the
    // program's own login may not create one ([QueryLogin] User, Password).
    QString queryUser, queryPassword;
};

AppSettings ReadSettings();
// Why the settings file cannot be used (missing, not a readable file, not an INI
// file), naming where it was looked for; empty when it can.
QString SettingsFileProblem();
