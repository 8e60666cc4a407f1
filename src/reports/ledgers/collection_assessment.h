#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include "reports/frame/report_lists.h"
#include <optional>
#include <vector>

class Db;
class ReportProgress;

// The collection assessment (考核统计) of one department for a statistic month M of year Y
// and chosen charge items. A receivable belongs to the department of the office of its
// household's building; one whose chain is broken is not counted. Collection windows are
// half-open: a day's collections, whatever their time, belong to that day's month.
struct AssessmentRun {
    QString deptCode;
    QString month;               // "YYYYMM", accepted by the screen
    QList<ReportCode> items;     // the chosen items in list order
};

// Every charge item, ended ones included, in the table's order.
QList<ReportItem> LoadEveryChargeItem(Db& db);
// The current departments ("职能部门编号 职能部门名称") the user may assess, by code: every one
// with the all-offices right, else the user's own department.
QList<ReportCode> LoadCurrentDepartments(Db& db, const QString& deptCode, bool allOffices);

// Money as the assessment grids write it ("#.00"): two decimals, no digit before the point
// of a part below one (".00", ".50", "-.50").
QString AssessmentAmount(Money m);

// ---- Advance collection (预收): receipt periods by charge months ------------------------------

// A sum of one receipt period and one charge month: period 0 is before the year, 1 to 12 the
// months of Y; `month` is the valid charge month, or empty for the months after December of Y.
struct AdvanceSum {
    int period = 0;
    QString month;
    std::optional<Money> amount;
};
// The grid's cells, [row][col] as the 16 x 16 grid: rows 2 (before the year), 3..14 (the
// receipt months) and 15 (total); columns 1..12 (charge months), 13 (later years), 14 (row
// total). A period runs when it is before the year, January, or a month up to M; it asks for
// charge months after its own month. Cells of periods that do not run stay empty.
struct AdvanceMatrix {
    QString cells[16][16];
    QStringList skipped;  // charge months that have no column of the grid, named once
};
AdvanceMatrix BuildAdvanceMatrix(const QString& month, const std::vector<AdvanceSum>& sums);
// One grouped query for every period, by the valid charge month. A receivable without one is in
// no cell: it is left out, and counted in `withoutMonth`.
std::vector<AdvanceSum> AdvanceSums(Db& db, const AssessmentRun& run, ReportProgress* progress = nullptr,
                                    qint64* withoutMonth = nullptr);
// The labels of the grid for the year: charge months in row 1, receipt periods in column 0.
void AdvanceLabels(const QString& year, QString (&labels)[16][16]);

// ---- Actual collection (实收): per item, by period of the charge month ------------------------

// Collected from 1 January of Y up to the end of M, by item code and charge-month period:
// 2 before Y, 3 January to M, 4 after M to December, 5 after December. A receivable without a
// valid charge month is in no period: it is left out, and counted in `withoutMonth`.
struct ItemPeriodSum {
    QString item;
    int column = 2;
    std::optional<Money> amount;
};
std::vector<ItemPeriodSum> ActualSums(Db& db, const AssessmentRun& run, ReportProgress* progress = nullptr,
                                      qint64* withoutMonth = nullptr);
// One row per chosen item (placed by code: two items of one name stay apart), a "合计" row.
ReportTable BuildActualTable(const AssessmentRun& run, const std::vector<ItemPeriodSum>& sums);

// The header of the actual-collection grid.
QString ActualFormat();
inline const QString kLaterYears = QStringLiteral("以后年度");
