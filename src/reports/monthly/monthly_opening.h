#pragma once
#include "reports/monthly/monthly_inputs.h"
#include "reports/monthly/monthly_report.h"
#include <vector>

// Opening arrears: what households owed before their charges were kept in the ledger
// (WYZQ), with what was collected against them (WYSZ). Daily charges only.
//
// Of each opening receivable in scope: 期初旧欠, its amount less what was collected before
// the report year; DYSrje, what was collected in the report month; LJSrje, what was
// collected from January to the report month. A collection without a date falls in none.

// 期初统计: adds each opening receivable of the run's scope to its group's row: 期初旧欠 to
// 旧欠应收, DYSrje to 收旧欠, LJSrje to 旧欠累计数 and 账面累计实收, each cell rounded to the fen
// as it is written. A group the report lacks gets a row at the end. The rows are completed
// afterwards (CompleteMonthlyRows). False when the progress asked to stop.
bool AddOpeningArrears(MonthlySqlContext& ctx, MonthlyReport& report, const MonthlyProgress& progress = {});

// One opening receivable behind a cell.
struct OpeningDetailRow {
    QString address;  // road, lane, sub-lane, number and room
    QString item;     // the charge item's name
    Money amount;     // the cell's amount of this receivable
};
// The columns that carry opening amounts.
bool IsOpeningColumn(MonthlyCol col);
// 期初详细: the opening receivables of one group whose amount for the column is not 0, in
// the order of office, address and item; none for any column but the four opening columns.
std::vector<OpeningDetailRow> OpeningArrearsDetail(MonthlySqlContext& ctx, const MonthlyGroup& group, MonthlyCol col);
