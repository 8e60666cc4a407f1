#pragma once
#include <QString>

class FlexGrid;
class QFont;
class QPrinter;

// Prints the grid as a paged table report on the printer's paper (landscape, or shrunk to
// the page, where the table is wider than the paper: every column shows): title and
// sub-title, the header row (row 0) on every page, one ruled line per data row, and on
// every page a bottom rule, column separators and the footer "打印日期"+date, "审核",
// "制单", "第" n "页 ". Column widths are the grid's, scaled by the printed width of
// "测试123" in the body font over `sampleWidth` (its width on the calling screen, in
// twips). A column prints by its fixedAlignment (1 left, 4 centred, 7 right, followed by
// `rightPad`); any other alignment prints nothing. `rowsPerPage` receives the computed
// number of data rows per page (at least 1); the value passed in is not used.
// Without `rowRules` the rows follow each other at the same spacing without rules,
// and `lastRowRule` draws a rule above the last row. A grid without data rows prints
// nothing.
void PrintGrid(QPrinter& printer, FlexGrid& grid, const QString& title, const QString& subtitle,
               const QString& fontName, double fontSize, double sampleWidth, int& rowsPerPage,
               bool lastRowRule, double rightPad, bool rowRules);

// The on-screen width of "测试123" in `font`, in twips: what a screen passes as
// `sampleWidth` (and divided by 9 as `rightPad`).
double GridPrintSampleWidth(const QFont& font);
