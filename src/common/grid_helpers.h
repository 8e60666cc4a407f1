#pragma once
#include <QColor>
#include <QList>
#include <functional>

class FlexGrid;
class QWidget;

// Column widths fitted to the widest cell text (header rows included) plus a margin,
// measured in the font of `form`, over the rows of FlexGrid::widthSampleRows (every row
// of a grid of up to two thousand rows).
// GridAutoColWidth: margin 120; columns with fixedAlignment 9 keep their width; an
// all-empty column gets the margin alone.
void GridAutoColWidth(FlexGrid& grid, const QWidget* form);
// GridSetColWidths: margin 90; columns with fixedAlignment 9 get width 0 (hidden).
void GridSetColWidths(FlexGrid& grid, const QWidget* form);
// GridAutoColWidthAll: margin 90; widens any column to its widest cell, never narrows.
void GridAutoColWidthAll(FlexGrid& grid, const QWidget* form);
// Widens every shown column to its widest cell (margin 90), never narrows; a hidden column
// (width 0) stays hidden.
void GridWidenShownColumns(FlexGrid& grid, const QWidget* form);
// Widens the columns `cols` to their widest cell (margin 90) over the rows the grid samples,
// never narrows: a column of amounts shows each of its amounts whole, whichever row holds the
// widest, as the receivables list of the desk does.
void GridWidenColumns(FlexGrid& grid, const QWidget* form, const QList<int>& cols);
// Widens the columns firstCol .. lastCol to the cells of one row (margin 90), as rows
// are added one by one; never narrows.
void GridWidenToRow(FlexGrid& grid, int row, const QWidget* form, int firstCol, int lastCol);

// Enter or Space on the grid runs `act` on its current line, as a click does (ticking it…).
void EnterOrSpaceRuns(FlexGrid* grid, std::function<void()> act);

// Empties the grid down to its first row and one empty row below it.
void ResetGrid(FlexGrid& grid);
// Sets the row count, then colours the data rows alternately cream and grey.
void StripeGrid(FlexGrid& grid, int rows);
inline const QColor kStripeCream = QColor(255, 254, 249);
inline const QColor kStripeGrey = QColor(0xE0, 0xE0, 0xE0);

// Mouse wheel on a grid: one row per wheel step (two at the bottom edge).
// One grid is hooked at a time; the screens hook on click and unhook on focus out.
void HookMouseWheel(FlexGrid* grid);
void UnhookMouseWheel(FlexGrid* grid);
extern FlexGrid* gWheelGrid;
// One wheel step of `delta` on the grid: negative scrolls down.
void GridWheelStep(FlexGrid& grid, int delta);
