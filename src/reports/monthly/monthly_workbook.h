#pragma once
#include "common/xlsx.h"
#include "reports/monthly/monthly_edition.h"
#include <QString>

class FlexGrid;

// The comprehensive monthly report's workbook: one sheet per month, "YYYYMM实收". Rows 1 to 5
// the title block, 6 and 7 the column captions, 8 the column numbers, from 9 the report
// grid's rows (the hidden key column left out), then the note of the column relations and
// the signatures. Edition B fills columns A to AB, edition C A to AH.

struct MonthlyWorkbookTexts {
    MonthlyEditionKind edition = MonthlyEditionKind::B;
    QString title;         // A1, the title box
    QString month;         // the report month "YYYYMM": the sheet's name and C4
    QString itemNames;     // the run's charge items, joined by "、" (A3)
    QString reportNumber;  // the collection report's number (Z4)
    QString groupCaption;  // B6, the group column's caption; empty when no grouping was chosen
};

QString MonthlyWorkbookSheetName(const QString& month);
// The month's sheet. The grid's data rows are read while the workbook is written: write it
// while the grid lives, unchanged.
XlsxSheet MonthlyWorkbookSheet(const MonthlyWorkbookTexts& t, const FlexGrid& grid);
