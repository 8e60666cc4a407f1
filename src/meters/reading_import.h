#pragma once
#include "meters/reading_calc.h"
#include <QList>
#include <QSet>
#include <QString>

// Importing a month's readings from a workbook laid out as the reading screen's own
// export writes it: a sheet whose name holds "抄见数" (else the first sheet), title
// rows with the month in column A, the grid's header row (column A "序"), then one row
// per meter with the grid's "表具" text in column B and grid column n in column n + 1.
// Only the grid rows change; the save stores them.

struct ReadingImport {
    QString problem;          // the whole workbook was refused (nothing changed)
    int matched = 0;
    QStringList unmatched;    // meter keys of the workbook that no grid row has
    QStringList billed;       // meters whose receivable is made: left as they were
    QStringList badDates;     // meters whose date cell is no date: left as they were
    QSet<int> changedRows;    // rows (from 0) whose cells changed
};
inline const QString kLegacyWorkbookText =
    QStringLiteral("不能读取.xls格式的文件，请在Excel中将其另存为.xlsx格式的工作簿后再导入！");
inline const QString kImportMonthProblemText =
    QStringLiteral("选择的抄表数据文件不是导入年月的抄表数据，\n请重新选择导入数据文件或导入年月！");

// Reads the workbook into the household rows (present readings, reading date, then the
// consumptions, amounts and surcharges at `decimals`) or the non-household rows.
ReadingImport ImportReadings(const QString& path, const QString& month, bool household, int decimals,
                             QList<ReadingRow>& rows);
// The closing message of an import, with the rows it could not take.
QString ImportSummaryText(const ReadingImport& r, const QString& month, const QString& type, bool household);
