#pragma once
#include "reports/frame/report_frame.h"
#include <optional>

class Db;
class ReportProgress;

// The yearly receipts (项目实收年度汇总统计): the receivables of chosen charge items collected in
// a range of days, per office and charge year (the year of the charge month, not of the
// collection), with the households behind one office and year.

inline const QString kYearlyReceiptsFormat = QStringLiteral("<序|<管理处         |");
inline const QString kYearlyReceiptsDetailFormat =
    QStringLiteral("<序|<地址                                    |<业主姓名             |>建筑面积|>实收金额      ");

struct YearlyReceiptsRun {
    QList<ReportCode> offices;  // the chosen offices, in list order
    QStringList items;
    ReportRange dates;
};

// A row per office with counted receivables, one column per charge year from the first to the
// last (years between without receivables included), its total, then "实收小计".
struct YearlyReceipts {
    ReportTable table;
    int firstYear = 0, lastYear = 0;
    int officeRows = 0;
};
// Nothing when no receivable is counted. A receivable without a valid charge month is in no
// year: it is left out, and counted in `withoutMonth`.
std::optional<YearlyReceipts> SummarizeYearlyReceipts(Db& db, const YearlyReceiptsRun& run, ReportProgress* progress = nullptr,
                                                      qint64* withoutMonth = nullptr);

// The households of one office behind a cell: one charge year, or every year (no year). A row
// per room address, name and area, then "合计" when there is a row; the sum equals the cell
// (receivables without a valid charge month are in none).
ReportTable YearlyReceiptsDetail(Db& db, const YearlyReceiptsRun& run, const QString& office, std::optional<int> year);
