#pragma once
#include "common/xlsx.h"
#include "reports/monthly/graded_monthly.h"

// The graded monthly report as a sheet of a workbook: one sheet per report month, named by
// the month and "实收"; the header block in rows 1 to 8, the report rows from row 9, then a
// note with the formulas of the columns and a line for the signatures. Report column [n] is
// sheet column n + 1 (C for [2] … AB for [27]). The month, the charge item and the rows come
// from the run, whatever the boxes show later.

struct GradedExportChoice {
    QString title = QStringLiteral("分等综合月报表");  // A1
    QList<int> merged;                                 // item rows (0-based) merged into one row
    QString mergedName = QStringLiteral("其他收费");   // the merged row's name
};

// The sheet. With items to merge: the other items first (numbered 1, 2, … in grid order), the
// merged row after them with its sums ("0.0000") and its own rates and arrears, the total
// row below it without a number. Rates are stored as percentages, number texts as numbers.
XlsxSheet GradedMonthlySheet(const GradedReport& report, const GradedExportChoice& choice);

// Puts the month's sheet into the workbook at `path` (.xlsx content): a new workbook when
// there is none, otherwise the month's sheet is written again and the other sheets stay.
void ExportGradedReport(const QString& path, const GradedReport& report, const GradedExportChoice& choice);
