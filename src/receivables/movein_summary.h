#pragma once
#include <optional>
#include "common/offices.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Db;
class FlexGrid;
class QFont;
class QPrinter;

// The move-in charges collected (WYZF amounts of households whose ZH_SKRQ lies in a date
// range): per household of one office (the summary) and per office (the comprehensive
// sheet, which the clerk then corrects by hand and prints).

// Every distinct charge item name of WYZF, in name order.
QStringList LoadMoveInSummaryItems(Db& db);

// The last filled row and the last column a statistic leaves in its grid.
struct SummaryExtent {
    int lastRow = 0, lastCol = 0;
};

// The width of an item column: its name's width in `font` times 1.3, at least 1200 twips.
double SummaryItemWidth(const QString& name, const QFont& font);

// TongJiChuLi: one row per household of the office whose charges were collected from `from`
// to `to` (both days included): the current households first, then the others, each group
// in address order; the building's address with the name in brackets, the household's sum
// of each item, the subtotal, and a last row "合计:" with the column totals. Subtotals and
// totals add the amounts as shown (two decimals). Without items nothing is read and
// lastCol stays 1.
SummaryExtent FillMoveInSummary(Db& db, FlexGrid& grid, const QString& office, const QDate& from, const QDate& to,
                                const QStringList& items, const QFont& font);

// TongJiChuLi_ZHB: two header rows (column numbers, titles), then one row per office in the
// given order with its sum of each item (any household of the office, current or not);
// an empty cell where the office has none.
SummaryExtent FillMoveInSheet(Db& db, FlexGrid& grid, const QList<OfficeEntry>& offices, const QDate& from,
                              const QDate& to, const QStringList& items, const QFont& font);

// Remove_COL: the texts of the columns right of `col` move one place left and the grid
// loses its last column (a grid of one column keeps it). Widths stay with the positions.
void RemoveGridColumn(FlexGrid& grid, int col);

// Hand corrections of the comprehensive sheet. Row 0 holds the column numbers, row 1 the
// titles; data rows start at row 2.
// 生成合计行: a row "合计：" below `lastRow` with the sum of each column from 2 of the rows
// above it; `lastRow` becomes it.
void AddSheetTotalRow(FlexGrid& grid, int& lastRow);
// 新增一列: a column after `lastCol` titled `title`; `lastCol` becomes it.
void AddSheetColumn(FlexGrid& grid, int& lastCol, const QString& title, const QFont& font);
// 合并列: adds column `source` into column `target` row by row ("0.00"), retitles it when
// `title` is given, removes `source` and numbers row 0 afresh. The refusal, or "".
QString MergeSheetColumns(FlexGrid& grid, int source, int target, const QString& title, int& lastCol);
// 删除一列: removes column `col` and numbers row 0 afresh.
void DeleteSheetColumn(FlexGrid& grid, int col, int& lastCol);
// Row 0 numbered 1, 2, … from column 1.
void NumberSheetColumns(FlexGrid& grid);
// A column number typed in a box: the whole text a whole number, else none.
std::optional<int> SheetColumnNumber(const QString& text);
// "<box>“<text>”不是数字（整数），请改正！" when the text is no column number; empty when it is.
QString SheetColumnRefusal(const QString& box, const QString& text);

// ZongHeBiaoDaYin: the sheet as the grid shows it, title "进 户 收 费 综 合", the date range,
// the column titles and the rows (the last one set off by a rule), and the footer; column
// widths follow the grid's, scaled by the body font's size. A sheet longer than a page
// goes on over more pages, each with the title block and the footer.
void PrintMoveInSheet(QPrinter& printer, const FlexGrid& grid, const QFont& body, const QString& from,
                      const QString& to);

// HuiZongBiaoDaYin: the summary's own page print of rows 1 to `lastRow` and columns 0 to
// `lastCol`, 40 rows a page: each page headed by the title "进 户 收 费 汇 总", the subtitle and
// the column titles between rules, the total row (the last) set off by a rule, and each page
// closed by the footer (打印日期, 审核, 制单); a page whose paper cannot take 40 rows in the body
// font ends early. Column widths follow the grid's, scaled by the body font's size against
// 10.5 points.
void PrintMoveInSummary(QPrinter& printer, const FlexGrid& grid, int lastRow, int lastCol, const QFont& body,
                        const QString& subtitle);
