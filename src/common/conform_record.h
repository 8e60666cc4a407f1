#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class Db;

// The record of each bringing to form of the stored values (schema_conform.h), as the
// administrator and an auditor read it: the tables tv_conform_log, tv_conform_counts and
// tv_conform_runs (schema/conform.sql), and for each run a workbook in the program's folder,
// "数据整理记录-<YYYYMMDD-HHMMSS>.xlsx", of text cells alone (nothing in it reads as a number, a
// date or a formula): a summary sheet first (per table, column and rule: how many values,
// changed and left), then the values recorded row by row (sheets split before Excel's limit),
// the keys of the changes of notation counted by rule, and the collected rows its upgrade found
// no net-income rate for (tv_income_unrated).

// Excel's rows of a sheet.
constexpr int kConformSheetRows = 1048576;

// The run's row, in the upgrade's transaction: its record is still to write; so are those of the
// runs an earlier version recorded in tv_conform_log alone (with a CSV file).
void ConformRecordRun(Db& db, const QString& time);
// "数据整理记录-<YYYYMMDD-HHMMSS>.xlsx" of the run of that time ("YYYY-MM-DD HH:MM:SS").
QString ConformRecordFileName(const QString& time);

struct ConformRecordOptions {
    // Rows of a sheet at most, its heading row included.
    int sheetRows = kConformSheetRows;
    // Empty: the program's folder.
    QString folder;
    // Called at each row written with the rows written and the rows to write, then now and then
    // while the workbook is compressed (the two equal). It may throw to end the write: nothing
    // then stands under the record's name and the run stays to write.
    std::function<void(qint64 written, qint64 total)> progress;
};

// Writes the run's record whole: streamed from the tables (in constant memory) to a temporary
// name beside it, renamed once whole and on the disk, and only then marked written in
// tv_conform_runs. Returns its path; empty when the run recorded nothing (it is marked done all
// the same). Throws XlsxError or DbError when it cannot be written: the run stays to write.
QString ConformWriteRecord(Db& db, const QString& time, const ConformRecordOptions& options = {});
// The runs whose record is not written whole (a start that ended while writing it, a file that
// could not be written), oldest first.
QStringList ConformRecordsToWrite(Db& db);

// The upgrade's record, after its commit, in the caller's thread: `waiting` is told how far it
// is. A failure is kept in words for ConformStartNotice, and the next start writes it again.
void ConformWriteRecordAfterUpgrade(Db& db, const QString& time, const std::function<void(const QString&)>& waiting);
// What every start does once the schema stands: writes each record still to write (after the
// start's own upgrade, one that this program failed to write is left to the next start). With
// `pause` (a window's start on a database of its own file or server) the writing runs on a
// connection and thread of its own while the window's events go on, telling `waiting` how far it
// is; a `pause` that says false ends it (SchemaWaitStopped: the record stays to write).
void ConformWriteOutstandingRecords(Db& db, const std::function<void(const QString&)>& waiting,
                                    const std::function<bool(int ms)>& pause, bool afterUpgrade);

// The values the bringings to form left as they stood that still stand as they were recorded
// (a value corrected since is in form now), the newest record of each, a line each with the
// words above them; at most 1000 lines, and one more that counts the rest. Empty lines: none.
struct ConformLeft {
    QString text;
    QStringList lines;
};
ConformLeft ConformLeftValues(Db& db);

// What a start says to a post that administers the system: the records not written whole, and
// the values left that still stand. Empty text: nothing to say.
ConformLeft ConformStartNotice(Db& db);
// The login administers the system: the super-user, or a post granted the menu 系统设置.
bool LoginAdministersSystem(Db& db);
// Shows ConformStartNotice to a login that administers the system, and nothing to another.
void ShowConformNotice(Db& db);
