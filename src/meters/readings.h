#pragma once
#include "meters/reading_calc.h"
#include <QList>
#include <QString>

class Db;

// The meter readings of a month (单元抄表信息): household readings name their link,
// other readings (master and public meters) their office, type and meter.

// What a grid is loaded for.
struct ReadingSelection {
    QString office;       // 管理处
    QString type;         // 表具种类
    QString month;        // 年月, YYYYMM
    qint64 building = 0;  // L_ID (household grid only)
};

// The household grid of a building, type and month: every link in force with its
// reading of the month, the previous readings and the price by the link's rule;
// amounts and surcharges at `decimals`.
QList<ReadingRow> LoadHouseholdReadings(Db& db, const ReadingSelection& s, int decimals);
// The non-household grid of an office, type and month.
QList<ReadingRow> LoadMeterReadings(Db& db, const ReadingSelection& s);

// The outcome of a save. `problem` is the message when nothing was written; when a
// row's reading date is missing, `badRow` is its index (from 0) in the rows.
struct ReadingSaveResult {
    QString problem;
    int badRow = -1;
    int badCol = -1;  // the cell at fault; -1: the reading date
    int written = 0;
};
inline const QString kReadingDateProblemText = QStringLiteral("抄表日期格式错误或为空,请重新输入");

// A reading or a consumption below 0 is refused in words, naming the row, meter and cell.
// Saves the household rows in one transaction. A row is written when it holds a
// reading: a present reading or a consumption, also one of 0, or a stored reading.
// Rows that show "是" are not written. A stored reading that another workstation billed
// meanwhile is not changed: the save is refused whole. New rows get their reading's
// ID (and "否") in the rows.
ReadingSaveResult SaveHouseholdReadings(Db& db, const ReadingSelection& s, QList<ReadingRow>& rows,
                                        const QString& reader);
// The new readings one PostgreSQL statement of SaveHouseholdReadings carries (tests lower it).
extern int gReadingRowsAStatement;
// Saves every non-household row in one transaction; each needs a reading date.
ReadingSaveResult SaveMeterReadings(Db& db, const ReadingSelection& s, QList<ReadingRow>& rows, const QString& reader);

// Deletes a stored reading of the month. Refused (with the message) when its receivable
// was made (or still exists), its master meter's difference is shared, or its month is
// closed for its office; the statement itself tests all three. An empty message also
// when the reading was gone already.
QString DeleteReading(Db& db, qint64 readingId);
inline const QString kReadingBilledText = QStringLiteral("单据已经生成,不能删除!");
