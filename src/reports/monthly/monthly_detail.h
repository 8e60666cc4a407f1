#pragma once
#include "reports/monthly/monthly_inputs.h"
#include "reports/monthly/monthly_ledger.h"
#include "reports/monthly/monthly_report.h"
#include "reports/frame/report_frame.h"
#include <array>
#include <optional>
#include <vector>

// The drill-down of the comprehensive monthly report: the receivables behind one cell, chosen
// by the cell's column rules (MonthlyColumnAmount) over the rows the statistic added into the
// cell's group, each with the amount it added; for the opening-arrears columns of daily
// charges the opening receivables behind the cell follow. Their total is the cell.

struct MonthlyDetailLine {
    QString place;                // the room's address, or the parking space and its user
    QString month;                // the charge month, "期初" for an opening receivable
    QString item;                 // the charge item's name
    std::optional<Money> amount;  // empty: a net income that was never recorded (counts 0)
    std::array<QVariant, 5> dates;  // 收款, 结账, 调整, 补打, 退款 as stored; none for an opening receivable
};

struct MonthlyCellDetail {
    std::vector<MonthlyDetailLine> lines;
    Money total;                      // the amounts
    std::array<Money, 5> dateTotals;  // per date column, the amounts of the lines that carry the date
};

// The receivables behind the cell of `group` in report column `col`, for the run `in`.
// `progress.rows` hears the rows read; a false answer stops the listing (nothing returned).
std::optional<MonthlyCellDetail> ListMonthlyCell(Db& db, const MonthlyInputs& in, const MonthlyGroup& group,
                                                 MonthlyCol col, MonthlyDetailOrder order,
                                                 const MonthlyProgress& progress = {});

// The detail grid's table: "序", "地址/车位", "年月", "项目", "金额" and the five dates (edition C
// "yyyy-mm-dd", edition B the date with its time where it has one), closed by "合计".
ReportTable MonthlyDetailTable(const MonthlyEdition& e, const MonthlyCellDetail& detail);
