#pragma once
#include "common/xlsx.h"
#include "meters/energy_analysis.h"
#include <QByteArray>
#include <QString>

class ChartCanvas;
class FlexGrid;
class QPrinter;

// The printout and the workbook of an energy analysis.

// How a screen writes its result grid into the workbook.
struct EnergyExportSpec {
    QString title;          // A1, merged over the grid's columns
    QString conditionLine;  // A3
    int textColumns = 2;    // leading grid columns written as left-aligned text
    // The share screen: the other columns are the grid's texts, right-aligned, and the
    // last row (the total) keeps no colour. Otherwise they are whole numbers ("#0").
    bool shareRule = false;
};

enum class EnergyScreenKind { Share, YearOnYear, MonthOnMonth };

// What a screen's export names and writes for a run: the proposed file name, the sheet's
// texts and rule, and the message of success.
struct EnergyExport {
    QString fileName;
    EnergyExportSpec spec;
    QString doneText;
};
EnergyExport EnergyExportOf(EnergyScreenKind kind, const EnergyRun& run);

// The sheet: the title block (rows 1 to 3), the grid from row 4 with its header filled
// and its rows in their colours, ruled, and the chart picture in A(R + 6) for R grid rows.
XlsxSheet BuildEnergySheet(const FlexGrid& grid, const EnergyExportSpec& spec, const QByteArray& chartPng);
// The workbook's path for the chosen name: ".xls" becomes ".xlsx", any other name gets
// ".xlsx" added; dots elsewhere in the path are kept.
QString EnergyWorkbookPath(const QString& chosen);

// One page of the preview: the title centred at `titleTop`, the chart from `chartTop`
// scaled down to the paper's width where wider, then the ruled grid; rows that do not fit
// go on to further pages under the repeated header row.
struct EnergyPrintout {
    QString title;
    double titleTop = 495;
    const ChartCanvas* chart = nullptr;
    double chartTop = 930;
    const FlexGrid* grid = nullptr;
};
// Throws std::runtime_error when the printer cannot print.
void PrintEnergyAnalysis(QPrinter& printer, const EnergyPrintout& page);
