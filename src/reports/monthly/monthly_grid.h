#pragma once
#include "reports/monthly/monthly_inputs.h"
#include "reports/monthly/monthly_report.h"
#include "reports/frame/report_frame.h"
#include <QString>
#include <memory>
#include <optional>

class FlexGrid;
class QWidget;

// The report grid of the comprehensive monthly report: three header rows (column groups,
// names, numbers "[0]" ...), then one row per group and the total row "合计". Two fixed
// columns (number, group); the last column, of width 0, holds each row's group key.

// The words of BT, one per grouping of the run ("按小区统计" ... "按车主_车位"), with the
// caption of the group column and the blanks after it in row 0 (they set the column's width).
struct MonthlyGroupingWord {
    QString word, caption;
    int blanks = 0;
};
MonthlyGroupingWord MonthlyGroupingWordOf(MonthlyScope scope, MonthlyGrouping grouping);
// By the word; an unknown word gives the office grouping's.
MonthlyGroupingWord MonthlyGroupingWordOf(const QString& word);

// Row 0 of the header as the grid's format text: one field per grid column, the key
// column's empty.
QString MonthlyGridFormat(const MonthlyEdition& e, const MonthlyGroupingWord& w);

// BT: lays the grid out for the grouping, with no data row: the three header rows, the
// widths (the group column as its caption with blanks, each amount or rate column as
// "累计回收率率" and a margin, the key column 0), centred header cells, and the merge flags of
// the columns whose header is a single column. `form` gives the font the widths are measured in.
void MonthlyGridHeader(FlexGrid& grid, const MonthlyEdition& e, const MonthlyGroupingWord& w, const QWidget* form);

// The report's rows in the grid below its header (one pass; the grid reads the report as it
// draws), columns widened to their texts, the key column kept hidden.
void ShowMonthlyReport(FlexGrid& grid, std::shared_ptr<const MonthlyReport> report, const QWidget* form);

// The report as a table of one header row (MonthlyGridFormat) with the key column hidden.
ReportTable MonthlyReportTable(const MonthlyReport& report, const MonthlyGroupingWord& w);

// The report column at a grid column when a drill-down lists its rows (14 columns in
// edition B, 17 in C), else nothing.
std::optional<MonthlyCol> MonthlyDrillColumn(const MonthlyEdition& e, int gridCol);
// The report column at a grid column (nothing for number, group and key).
std::optional<MonthlyCol> MonthlyColumnAt(const MonthlyEdition& e, int gridCol);
