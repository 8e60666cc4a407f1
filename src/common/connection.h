#pragma once
#include <QString>
#include <functional>

// Opens gConn from gConnString, creating the schema where it is missing (and the
// demo data when gLoadDemoDataIfNew is set and the database is new). Shows
// "错误信息：" with the error's description and returns false when it fails.
// An SQLite file that holds tables of another program is left as it is. While another
// workstation builds the schema of an empty database or upgrades an older one, `waiting` is
// called once with the words to show and the start waits for it, calling `pause` between
// looks; an upgrade this start makes gives the words of each step (SchemaStart). Then it writes
// each record of a bringing to form not yet written whole (ConformWriteOutstandingRecords, saying
// how far it is). A wait that `pause` ends returns false without a box.
bool OpenConnection(const std::function<void(const QString&)>& waiting = {}, const std::function<bool(int)>& pause = {});
// Opens the program's connection again in place after it was lost (forms keep
// their Db&); a failure shows the error's description alone.
void ReopenConnection();
// Closes the program's connection. Runs before the application object goes
// (also on its own when the QApplication is destroyed first).
void CloseConnection();
// Set by the program's start option for the embedded demo database.
extern bool gLoadDemoDataIfNew;
