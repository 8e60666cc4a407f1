#pragma once
#include <QString>

class FlexGrid;
class QPrinter;
class TwipsPrinter;

// Prints the grid, all rows and all columns but the last `omittedColumns`, as a paged
// report centred on the printer's paper: on every page the company name, the title, the
// sub-title (when not empty) and the header row (row 0); ruled cells, with equal texts of
// consecutive rows merged into one cell in columns whose mergeCol is set; under the table
// "打印日期 "+date (and "审核 … 制单" when `withSignatures`), at the foot "第" n "页 共" m "页".
// A table wider than a portrait page prints landscape, and one wider than that page too
// prints shrunk to its width: every column shows. Everything is in twips.
// A grid without data rows prints nothing (no document is begun).
void PrintWideGrid(QPrinter& printer, FlexGrid& grid, const QString& title, const QString& subtitle,
                   bool withSignatures, int omittedColumns);

// Prints the grid (PrintWideGrid) through the preview. A table wider than even a landscape
// page first asks "纸张宽度不够…是否要修改打印设置？": Yes opens the preview, which shows the
// pages shrunk to the paper and where the paper can be changed; No prints them so through the
// print dialog. False when nothing was printed (no data rows, or cancelled).
bool RunWideGridPrint(FlexGrid& grid, const QString& title, const QString& subtitle, bool withSignatures,
                      int omittedColumns);

// Grid lines a page holds, the header row included (at least 2: one data line).
int WideGridLinesPerPage(QPrinter& printer, const FlexGrid& grid, bool hasSubtitle, bool withSignatures);

// Estimated heights of the title block and of the footer.
double PrinterTitleHeight(TwipsPrinter& p, bool hasSubtitle, const QString& fontName, double fontSize);
double PrinterTextHeight(TwipsPrinter& p, bool withSignatures, const QString& fontName, double fontSize);
// Prints the title block and the header row of a page; returns the y of the first data line.
double PrintTitleBlock(TwipsPrinter& p, const QString& title, const QString& subtitle, const QString& fontName,
                       double fontSize, const FlexGrid& grid, int omittedColumns, double leftMargin);
// Prints the table's bottom rule at y and the footer texts of a page, in the current font.
void PrintPageFooter(TwipsPrinter& p, double tableWidth, double leftMargin, bool withSignatures, int pageNo,
                     int pageCount, double y);
