#pragma once
#include <QString>

class FlexGrid;
class QPrinter;
class TwipsPrinter;

// Prints the grid, all rows and all columns but the last `omittedColumns`, as a paged
// report centred on the printer's current paper: on every page the company name, the
// title, the sub-title (when not empty) and the header row (row 0); ruled cells, with
// equal texts of consecutive rows merged into one cell in columns whose mergeCol is
// set; under the table "打印日期 "+date (and "审核 … 制单" when `withSignatures`), at
// the foot "第" n "页 共" m "页". When the table is wider than the paper it first asks
// whether to change the print settings; Yes prints nothing. Everything is in twips.
// A grid without data rows prints nothing (no document is begun).
void PrintWideGrid(QPrinter& printer, FlexGrid& grid, const QString& title, const QString& subtitle,
                   bool withSignatures, int omittedColumns);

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
