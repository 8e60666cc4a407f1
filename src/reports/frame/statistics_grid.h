#pragma once
#include <QList>
#include <QString>
#include <functional>

class FlexGrid;
class QPageLayout;
class QPushButton;
class QWidget;

// Pieces the collection-analysis and arrears screens share: the addresses their lists show,
// merged cells, the "…" button laid over a cell and the export on the right mouse button.

// (Controls are named and result grids made by ReportNamed and ReportGrid of report_screen.h.)

// A building's AddressText in SQL (alias of 楼表): each of the four parts that has an address
// (地址n not empty) followed by its word (字n, empty when Null).
QString AddressTextSql(const QString& building);
// The room's address: the building's AddressText, the room number and the room's own word
// (室表.字); empty when the room has no number.
QString RoomAddressSql(const QString& building, const QString& room);
// The building's AddressText, the room number and "室"; empty when the room has no number.
QString RoomAddressShiSql(const QString& building, const QString& room);
// "length(x), x" for each of 地址1 .. 地址4 of the building (Null as ''): natural order.
QString BuildingOrderSql(const QString& building);

// One text whose plain order is the order of its parts one after the other: `natural` parts
// in natural order (shorter first, then by text), the others as plain text. A list sorts by it
// with one comparison a pair.
struct SortKeyPart {
    QString text;
    bool natural = true;
};
QString CompositeSortKey(std::initializer_list<SortKeyPart> parts);

// Equal neighbouring texts of the data rows merge into one cell, down each column of `cols`
// (with `restricted`, a cell merges with the one above only where the cell to its left
// merged too). The merges are shown on the grid and kept for its printout.
void MergeEqualCells(FlexGrid& grid, const QList<int>& cols, bool restricted);
// The cells first..last of a row shown as one (a totals row's "合计" over two columns).
void MergeRowCells(FlexGrid& grid, int row, int firstCol, int lastCol);

// Lays `button` over the cell (row and col of the grid, header rows counted) and shows it: over
// the whole cell, or `width` pixels wide at the cell's left edge. Where such a button would cover
// the cell's text (the right-aligned amount of a drill-down cell), the column is widened first,
// so that the whole text shows beside it.
void ShowButtonOverCell(QPushButton* button, FlexGrid& grid, int row, int col, int width = 0);

// The export of a grid offered on the right mouse button (released over it) and on the menu
// key: "是否要输出到Execl文件?" with Yes and No; Yes runs `exportGrid`. Other buttons and
// clicks do nothing.
void OfferExportOnRightButton(FlexGrid* grid, std::function<void()> exportGrid);
// Enter (or the keypad's Enter) on the grid runs `open`: the keyboard's way to a row's detail.
void OpenOnEnter(FlexGrid* grid, std::function<void()> open);

// Prints the grid as a ruled report (PrintGrid) in the font of `form`, a rule under every row,
// through the print dialog with preview; `paper` (a printer set up on the screen) gives the
// paper and orientation, turned or shrunk where the table is wider (PrintGrid). False when
// nothing was printed.
bool PrintRuledGrid(FlexGrid& grid, const QString& title, const QString& subtitle, const QWidget* form,
                    const QPageLayout* paper = nullptr);
