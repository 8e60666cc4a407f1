#pragma once
#include "meters/reading_calc.h"
#include <QList>
#include <QSet>
#include <functional>
#include <optional>
#include <QString>

// Importing a month's readings from a workbook laid out as the reading screen's own
// export writes it: a sheet whose name holds "抄见数" (else the first sheet), title
// rows with the month in column A, the grid's header row (column A "序"), then one row
// per meter with the grid's "表具" text in column B and grid column n in column n + 1.
// Only the grid rows change; the save stores them.

// A workbook row that was not imported, and why.
struct ReadingImportProblem {
    enum class Kind { Unmatched, Billed, BadDate, BadNumber, Negative, BelowLast, Formula, Duplicate, AfterBlank };
    Kind kind = Kind::Unmatched;
    int row = 0;     // the sheet's row, counted from 1
    QString key;     // the meter key of column B
    QString detail;  // the cell at fault, in words
    // "第5行 M1 【总表】：…"
    QString text() const;
};

struct ReadingImport {
    QString problem;          // the whole workbook was refused (nothing changed)
    int matched = 0;          // workbook rows imported
    QList<ReadingImportProblem> problems;  // rows not imported, in sheet order
    QSet<int> changedRows;    // grid rows (from 0) whose cells changed
};
inline const QString kLegacyWorkbookText =
    QStringLiteral("不能读取.xls格式的文件，请在Excel中将其另存为.xlsx格式的工作簿后再导入！");
inline const QString kImportMonthProblemText =
    QStringLiteral("选择的抄表数据文件不是导入年月的抄表数据，\n请重新选择导入数据文件或导入年月！");

// Reads the workbook into the household rows (present readings, reading date, then the
// consumptions, amounts and surcharges at `decimals`) or the non-household rows. A number
// cell is read as the number it holds, a text cell only when it is a plain decimal number
// as a whole; 0 or an empty cell leaves the grid's reading. A row with a cell that is no
// reading (text, a formula never calculated, below 0, 10^12 or more), a date that is no
// date, a reading below the grid's previous one (left for the reading screen, where the clerk
// confirms it), a meter key found twice in the workbook or in no grid row, a household meter
// already billed, or a row below the first blank row is named among the problems and
// changes nothing. The month must stand in column A above the "序" header row, or, in a
// sheet without one, in a title row above the data, which starts below it.
// `progress` is told the rows done of the total as the sheet's rows are taken and the grid's
// rows worked out again; a false answer stops the import with kImportStoppedText and the
// rows as they were.
inline const QString kImportStoppedText = QStringLiteral("已取消，本次导入没有改变抄表数据。");
ReadingImport ImportReadings(const QString& path, const QString& month, bool household, int decimals,
                             QList<ReadingRow>& rows, const std::function<bool(int done, int total)>& progress = {});
// The closing message of an import: the month, the meter type and " 抄表数据导入成功!"
// (" 非业户抄表数据导入成功!") when every row was taken, else how many were and were not.
QString ImportSummaryText(const ReadingImport& r, const QString& month, const QString& type, bool household);
// The rows not imported, one line each, for the list the clerk can scroll and save.
QStringList ImportProblemLines(const ReadingImport& r);
