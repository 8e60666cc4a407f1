/*
 * Turns a FlexGrid into a worksheet in two layouts and opens the dialogs that ask for them. The
 * builders set titles, formats and merges at once, but hand the sheet a callback that fetches data
 * rows from the grid later, when the workbook is written. That callback holds the grid by
 * reference, so the grid must outlive the writing and stay unchanged until then. Progress
 * functions are called from inside the same callback.
 */
#include "common/grid_export.h"
#include "common/excel_output_form.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QRect>

namespace {
XlsxFormat TitleFormat(double size, XlsxHAlign h) {
    XlsxFormat f;
    f.fontSize = size;
    f.hAlign = h;
    f.vAlign = XlsxVAlign::Center;
    return f;
}

// Merges runs of equal upper headers in a two-row header (rows h and h + 1 of
// the sheet, columns 0 .. j-1), then an upper header with an equal lower one.
void MergeTwoRowHeader(XlsxSheet& sheet, int h, int j) {
    auto value = [&](int row, int col) { return sheet.text(row, col); };
    auto mergeRun = [&](int a, int e) {
        // Only the leftmost cell keeps its text. The cleared cells also read as empty in later
        // comparisons, which is why the run must be complete before it is merged.
        for (int k = e; k > a; --k) sheet.clearValue(h, k);
        sheet.mergeCells({h, a, h, e});
    };
    for (int a = 0; a < j; ++a) {
        int e = a;
        for (int b = a + 1; b < j; ++b) {
            if (value(h, a) == value(h, b)) {
                e = b;
                // A run that reaches the last column meets no differing neighbour to close it, so
                // it is merged here. Upper texts A, B, B give a = 1 and e = 2, and columns 1 to 2
                // are merged.
                if (b == j - 1) {
                    mergeRun(a, e);
                    a = e;
                    break;
                }
            } else {
                if (e > a) {
                    mergeRun(a, e);
                    // Moves on to the end of the run, so that the outer loop's step lands on the
                    // first column after it. With upper texts X, X, Y the run is 0 to 1 and the
                    // next start is 2.
                    a = e;
                }
                break;
            }
        }
        // After a run, a is its last column, whose upper text has just been cleared; an empty
        // lower cell then counts as equal, and the mergeAt test below keeps it from being merged a
        // second time.
        if (value(h, a) == value(h + 1, a)) {
            sheet.clearValue(h + 1, a);
            // The last column of a merged run stays in its run.
            if (!sheet.mergeAt(h, a)) sheet.mergeCells({h, a, h + 1, a});
        }
    }
}

// The grid's merged cells as merged ranges of the sheet: grid row r at sheet row r + top,
// grid column columns[k] at sheet column k (a cell merges only over neighbouring sheet
// columns). Ranges that meet one made already are left out.
void MergeGridCells(XlsxSheet& sheet, const FlexGrid& grid, int top, const QList<int>& columns) {
    for (const QRect& m : grid.mergedCells()) {
        // A merge whose leftmost grid column is not exported is dropped altogether, even if its
        // other columns are.
        const int first = int(columns.indexOf(m.left()));
        if (first < 0) continue;
        // Extends over columns that are neighbours both in the grid and in the list. With columns
        // 0, 1, 3 and a merge over grid columns 0 to 3, it stops at sheet column 1.
        int last = first;
        while (last + 1 < columns.size() && columns[last + 1] == columns[last] + 1 && columns[last + 1] <= m.right()) ++last;
        if (last == first && m.height() == 1) continue;
        // Merged ranges of a sheet may not overlap, so one occupied cell rules out the whole
        // range. Whoever merges first wins.
        bool free = true;
        for (int r = m.top(); r <= m.bottom() && free; ++r)
            for (int k = first; k <= last && free; ++k) free = !sheet.mergeAt(r + top, k);
        if (free) sheet.mergeCells({m.top() + top, first, m.bottom() + top, last});
    }
}

QList<int> AllGridColumns(const FlexGrid& grid) {
    QList<int> out;
    for (int c = 0; c < grid.cols(); ++c) out << c;
    return out;
}

}  // namespace

XlsxSheet BuildGridExportSheet(const FlexGrid& grid, const QList<int>& columns, const QString& sheetName,
                               const QString& title, const QString& subtitle, const QDate& printDate,
                               const GridExportProgress& progress) {
    // The merges below end at column j - 1, which needs at least one column.
    if (columns.isEmpty()) throw XlsxError(QStringLiteral("没有选择要输出的列"));
    XlsxSheet sheet(sheetName);
    const int j = int(columns.size());
    const int rows = grid.rows();
    sheet.setText(0, 0, title);
    sheet.setText(1, 0, subtitle);
    sheet.setText(2, 0, QStringLiteral("打印日期：") + printDate.toString(QStringLiteral("yyyy年MM月dd日")));
    for (int k = 0; k < j; ++k) {
        sheet.setFormat(0, k, TitleFormat(14, XlsxHAlign::Center));
        sheet.setFormat(1, k, TitleFormat(10, XlsxHAlign::Center));
        sheet.setFormat(2, k, TitleFormat(10, XlsxHAlign::Right));
    }
    for (int row = 0; row < 3; ++row) sheet.mergeCells({row, 0, row, j - 1});
    for (int k = 0; k < j; ++k) sheet.setColumnWidth(k, grid.colWidth(columns[k]) / 100.0);
    XlsxFormat body;
    body.fontSize = 10.5;
    body.border = true;
    XlsxFormat header = body;
    header.hAlign = XlsxHAlign::Center;
    header.vAlign = XlsxVAlign::Center;
    // The header rows are the sheet's own (their merges read them); the rest are made
    // from the grid while the workbook is written.
    const int kept = std::min(rows, std::max(1, grid.fixedRows()));
    // Grid row r lands on sheet row r + 3, below the three title rows. With 50 rows and 2 fixed
    // ones, 2 are kept here and 48 are streamed from sheet row 5; with no fixed row, one body row
    // is still kept; an empty grid keeps none.
    for (int r = 0; r < kept; ++r)
        for (int k = 0; k < j; ++k) {
            const QString text = grid.textMatrix(r, columns[k]);
            if (r < grid.fixedRows()) {
                // a header's padding only widens its column on screen
                sheet.setValue(r + 3, k, text.trimmed());
                // Only the first header row is centred; further fixed rows look like the body.
                sheet.setFormat(r + 3, k, r == 0 ? header : body);
            } else {
                // A body row kept here goes through the same put as the streamed rows, so its
                // cells come out with the same kind and format; the one cell made is then copied
                // into the sheet.
                XlsxRow one;
                const XlsxShownFormats f{sheet, body};
                f.put(one, k, text);
                const XlsxRow::Cell& c = one.cells().front();
                if (c.kind == XlsxCell::Kind::Number) sheet.setNumber(r + 3, k, c.number);
                else sheet.setText(r + 3, k, c.text);
                sheet.setFormat(r + 3, k, f.formatOf(c.format));
            }
        }
    const XlsxShownFormats bodyFormats{sheet, body};
    // The row passed in is a sheet row, counted from 0. Apart from the grid everything is captured
    // by copy, since the call comes after this function has returned. Progress comes only at full
    // thousands: 2500 rows report 1000 and 2000, not the end.
    sheet.setStreamedRows(kept + 3, rows - kept, j, [&grid, columns, bodyFormats, progress, rows](int row, XlsxRow& cells) {
        const int r = row - 3;
        for (int k = 0; k < columns.size(); ++k) bodyFormats.put(cells, k, grid.textMatrix(r, columns[k]));
        if (progress && (r + 1) % 1000 == 0) progress(r + 1, rows);
    });
    // Runs before the grid's own merges, so that the header ranges take precedence over them.
    if (grid.fixedRows() == 2 && rows >= 2) MergeTwoRowHeader(sheet, 3, j);
    MergeGridCells(sheet, grid, 3, columns);
    return sheet;
}

XlsxSheet BuildGridOutputSheet(const FlexGrid& grid, const QString& sheetName, const QString& title,
                               const QString& subtitle, const GridExportProgress& progress) {
    const int j = grid.cols();
    const int rows = grid.rows();
    // Without columns the title ranges would end at column -1.
    if (j == 0) throw XlsxError(QStringLiteral("表格没有可输出的列"));
    XlsxSheet sheet(sheetName);
    sheet.setText(0, 0, title);
    sheet.setText(1, 0, subtitle);
    for (int k = 0; k < j; ++k) {
        sheet.setFormat(0, k, TitleFormat(18, XlsxHAlign::Center));
        sheet.setFormat(1, k, TitleFormat(12, XlsxHAlign::Center));
    }
    sheet.mergeCells({0, 0, 0, j - 1});
    sheet.mergeCells({1, 0, 1, j - 1});
    // Every grid row is made while the workbook is written; the formats, a few, are
    // listed first (italics and background colours are all that tell them apart).
    auto formatKey = [&grid](int r, int c) {
        // Packs a cell's look into one number: the colour in the low 24 bits, italics in bit 32,
        // "has a fill" in bit 33. Black counts as no fill, as its colour bits are 0. An italic
        // cell on 0xFFFF00 gives 0x300FFFF00.
        const QColor back = grid.cellBackColor(r, c);
        const bool filled = back.isValid() && (back.rgb() & 0xFFFFFF) != 0;
        return (quint64(grid.cellFontItalic(r, c)) << 32) | (filled ? quint64(back.rgb() & 0xFFFFFF) | (1ull << 33) : 0);
    };
    QHash<quint64, XlsxShownFormats> formats;
    // Visits every cell, because the streaming callback looks its key up without checking that it
    // is there. A colour or italic changed between building and writing could lead to a key that
    // is not listed.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < j; ++c) {
            const quint64 key = formatKey(r, c);
            if (formats.contains(key)) continue;
            XlsxFormat f;
            f.fontSize = 10.5;
            f.border = true;
            f.italic = grid.cellFontItalic(r, c);
            if (key & (1ull << 33)) f.background = grid.cellBackColor(r, c);
            formats.insert(key, XlsxShownFormats{sheet, f});
        }
    const int fixed = grid.fixedRows();
    sheet.setStreamedRows(2, rows, j, [&grid, formats, formatKey, progress, rows, fixed](int row, XlsxRow& cells) {
        const int r = row - 2;
        for (int c = 0; c < grid.cols(); ++c) {
            const XlsxShownFormats& f = *formats.constFind(formatKey(r, c));
            // a header's padding only widens its column on screen
            if (r < fixed) cells.setValue(c, grid.textMatrix(r, c).trimmed(), f.plain);
            else f.put(cells, c, grid.textMatrix(r, c));
        }
        if (progress && (r + 1) % 1000 == 0) progress(r + 1, rows);
    });
    // Starts at row 2, so that long titles do not widen a column. Ten grid rows give sheet rows 2
    // to 11; with none the range would end before it begins.
    if (rows > 0) sheet.autoFitColumns({2, 0, rows + 1, j - 1});
    MergeGridCells(sheet, grid, 2, AllGridColumns(grid));
    return sheet;
}

GridExportProgress ExportProgressOn(QProgressBar* bar) {
    // The returned function may outlive the dialog; the pointer turns null when the bar is
    // destroyed, and reports then do nothing.
    QPointer<QProgressBar> shown(bar);
    return [shown](int done, int total) {
        if (!shown) return;
        // A range of 0 to 0 would make Qt show a busy bar, so an empty total counts as 1.
        shown->setRange(0, std::max(1, total));
        shown->setValue(std::min(done, total));
        shown->show();
        // Lets the bar repaint in the middle of the export, while holding back clicks and keys
        // that could change the grid being read.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

XlsxBusy ExportBusyOn(QProgressBar* bar) {
    QPointer<QProgressBar> shown(bar);
    return [shown] {
        if (!shown) return;
        // Equal limits of 0 are Qt's sign for a bar that runs without a known end.
        shown->setRange(0, 0);
        shown->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

// The streamed rows are fetched during this call, so the grid behind the sheet must still exist
// here.
void SaveSheetToWorkbook(const QString& path, const XlsxSheet& sheet, const XlsxBusy& busy) {
    if (QFileInfo::exists(path)) ReplaceSheet(path, sheet, busy);
    else WriteWorkbook(path, {sheet}, busy);
}

QString ExportWorkbookPath(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // Text such as "out/list" is relative too and is joined to the program's folder; blank text
    // has already returned as an empty path.
    if (QFileInfo(t).isRelative()) t = QDir(ProgramFolder()).filePath(t);
    return XlsxPath(QDir::cleanPath(t));
}

frmToExcel* ShowGridExport(FlexGrid* grid, const QString& sheetName, const QString& title, const QString& tagText,
                           QWidget* caller) {
    // An open dialog takes the new grid and texts directly; the request is still passed to
    // ShowScreen afterwards, whose screen is the one returned.
    if (auto* open = dynamic_cast<frmToExcel*>(FindOpenScreen(QStringLiteral("frmToExcel")))) {
        open->Config(grid, sheetName, title);
        open->Tag = tagText;
    }
    ScreenRequest request;
    request.caller = caller;
    request.request = ToExcelRequest{grid, sheetName, title, tagText};
    return dynamic_cast<frmToExcel*>(ShowScreen(QStringLiteral("frmToExcel"), request));
}

frm输出到Excel文件* ShowGridOutput(FlexGrid* grid, const QString& title, const QString& subtitle,
                                  const QString& sheetName, const QString& path, QWidget* caller) {
    if (auto* open = dynamic_cast<frm输出到Excel文件*>(FindOpenScreen(QStringLiteral("frm输出到Excel文件")))) {
        open->SourceGrid = grid;
        open->Text1[1]->setText(title);
        open->Text1[3]->setText(subtitle);
        open->Text1[2]->setText(sheetName);
        // An empty path leaves the one already in the open dialog.
        if (!path.isEmpty()) open->Text1[0]->setText(path);
    }
    ScreenRequest request;
    request.caller = caller;
    request.request = GridOutputRequest{grid, title, subtitle, sheetName, path};
    return dynamic_cast<frm输出到Excel文件*>(ShowScreen(QStringLiteral("frm输出到Excel文件"), request));
}

void InstallGridExportMenu(FlexGrid* grid, std::function<GridExportRequest()> request) {
    auto* action = new QAction(QStringLiteral("输出到Excel表..."), grid);
    action->setObjectName(QStringLiteral("GridExportAction"));
    // The texts are asked for at each click, not at installation, and stay blank without a request
    // function. With the grid as context, the connection ends when the grid is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(action, &QAction::triggered, grid, [grid, request] {
        GridExportRequest r = request ? request() : GridExportRequest();
        ShowGridExport(grid, r.sheetName, r.title, r.tagText, grid->window());
    });
    // Decided once, so the dialog must be registered before this is called.
    action->setEnabled(HasScreen(QStringLiteral("frmToExcel")));
    grid->addAction(action);
    // With this policy the menu consists of the grid's actions, including others added to it.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}
