#pragma once
#include <QString>

// Opens gConn from gConnString, creating the schema where it is missing (and the
// demo data when gLoadDemoDataIfNew is set and the database is new). Shows
// "错误信息：" with the error's description and returns false when it fails.
bool OpenConnection();
// The same, without a result; a failure shows the error's description alone.
void ReopenConnection();
// Set by the program's start option for the embedded demo database.
extern bool gLoadDemoDataIfNew;
