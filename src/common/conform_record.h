#pragma once
#include <QString>
#include <QStringList>

class Db;
struct ConformRun;

// The administrator's record of a run that changed or left anything: a CSV file in the program's
// folder ("数据整理记录-<time>.csv"). Returns its path, empty when there was nothing to record or
// the file could not be written (the table keeps the record all the same).
QString ConformWriteRecord(Db& db, const ConformRun& run);

// The values the last bringing to form left as they stood that the program's readers cannot read
// alike (a date of no known form: one report counts the row collected, another owed; a code
// that two registered codes match; a receipt's book and number, or a register's code, that would
// have become another's), a line each, with the words above them. The start that upgraded shows
// them, so that none is left unsaid. Empty lines: none was left so.
struct ConformLeft {
    QString text;
    QStringList lines;
};
ConformLeft ConformLeftValues(Db& db);
