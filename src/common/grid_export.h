#pragma once
#include "common/xlsx.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class FlexGrid;
class QProgressBar;
class QWidget;
class frmToExcel;
class frm输出到Excel文件;

// Exporting a grid to a sheet of an .xlsx workbook: the layouts of the two
// export dialogs, and how other screens open the dialogs.

// Both sheets read the grid's data rows while the workbook is written (constant memory
// whatever the number of rows): write them while the grid lives, unchanged.
//
// frmToExcel's sheet: title (A1), sub-title (A2) and "打印日期：" with the date
// (A3), merged over the exported columns, then the grid's rows from row 4 with
// only the columns listed (in that order), widths from the grid (twips / 100).
// A two-row grid header has equal neighbouring upper headers merged, and upper
// and lower headers that are equal merged into one cell.
// Told every thousand rows written, with the rows written and the rows in all.
using GridExportProgress = std::function<void(int rowsDone, int rowsTotal)>;

XlsxSheet BuildGridExportSheet(const FlexGrid& grid, const QList<int>& columns, const QString& sheetName,
                               const QString& title, const QString& subtitle, const QDate& printDate,
                               const GridExportProgress& progress = {});

// frm输出到Excel文件's sheet: main title (A1) and second title (A2) merged over
// every column, then every row and column of the grid from row 3 with its
// italics and background colours; widths fitted to the texts.
XlsxSheet BuildGridOutputSheet(const FlexGrid& grid, const QString& sheetName, const QString& title,
                               const QString& subtitle, const GridExportProgress& progress = {});

// The progress of an export shown on a dialog's bar (shown by the first report, kept
// responsive to painting but not to input); hide the bar when done. ExportBusyOn: the
// same bar running while the workbook is compressed.
GridExportProgress ExportProgressOn(QProgressBar* bar);
XlsxBusy ExportBusyOn(QProgressBar* bar);

// Puts the sheet into the workbook at `path`: a new workbook when the file does
// not exist, otherwise the sheet of that name is replaced or added after the last.
void SaveSheetToWorkbook(const QString& path, const XlsxSheet& sheet, const XlsxBusy& busy = {});

// The workbook path of an export dialog's text: trimmed, made .xlsx, and taken
// relative to the program's folder when no folder is given.
QString ExportWorkbookPath(const QString& text);

// The requests of the two export dialogs (ScreenRequest::request).
struct ToExcelRequest {
    FlexGrid* grid = nullptr;
    QString sheetName, title, tag;
};
struct GridOutputRequest {
    FlexGrid* grid = nullptr;
    QString title, subtitle, sheetName, path;
};

// Opens frmToExcel for the grid with a proposed sheet name and title and the
// text of cell A2 (the dialog's Tag); shown without waiting. An open dialog is
// given the new grid. The dialog's window belongs to `caller`'s window.
frmToExcel* ShowGridExport(FlexGrid* grid, const QString& sheetName, const QString& title,
                           const QString& tagText = {}, QWidget* caller = nullptr);

// Opens frm输出到Excel文件 for the grid with its texts; `path` may be empty.
frm输出到Excel文件* ShowGridOutput(FlexGrid* grid, const QString& title, const QString& subtitle,
                                  const QString& sheetName, const QString& path = {}, QWidget* caller = nullptr);

// A right-click menu on the grid with the entry "输出到Excel表..." that opens
// frmToExcel; `request` gives the sheet name, title and A2 text at that moment.
struct GridExportRequest {
    QString sheetName, title, tagText;
};
void InstallGridExportMenu(FlexGrid* grid, std::function<GridExportRequest()> request);
