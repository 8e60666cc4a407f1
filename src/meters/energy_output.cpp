/*
 * Turns a finished analysis into an Excel sheet or a printout, working from the grid's texts and
 * colours and not from the database. EnergyExportOf picks the wording and column rules for a
 * screen kind, and BuildEnergySheet applies such a spec to the grid and appends the chart picture.
 * EnergyWorkbookPath settles the file name. PrintEnergyAnalysis is independent of these and places
 * title, chart and a ruled grid that may run over several pages.
 */
#include "meters/energy_output.h"
#include "common/flex_grid.h"
#include "common/twips_printer.h"
#include "common/values.h"
#include "meters/energy_canvas.h"
#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace {
const QString kEnergySheetFont = QStringLiteral("微软雅黑");

// Page margins of the printout, in twips.
constexpr double kEnergyPrintSide = 200;
// Applies to continuation pages only; on the first page the caller's titleTop and chartTop decide.
constexpr double kEnergyPrintTop = 720;
constexpr double kEnergyPrintBottom = 300;
}  // namespace

EnergyExport EnergyExportOf(EnergyScreenKind kind, const EnergyRun& run) {
    // The range is built twice: texts 1 and 6 give "1至6月" for the file name and "1 至 6 月" for the
    // condition line.
    const QString months = run.startText() + QStringLiteral("至") + run.endText() + QStringLiteral("月");
    const QString range = run.startText() + QStringLiteral(" 至 ") + run.endText() + QStringLiteral(" 月");
    switch (kind) {
    case EnergyScreenKind::Share:
        return {QStringLiteral("能耗分析饼图数据") + run.year + QStringLiteral("年") + months,
                {QStringLiteral("能耗统计分析饼图数据"), QStringLiteral(" 分析年度: ") + run.year + QStringLiteral("年    月份: ") + range,
                 2, true},
                QStringLiteral("能耗统计分析饼图数据导出成功！")};
    case EnergyScreenKind::YearOnYear:
        // The year is left out here because such a run covers several years.
        return {QStringLiteral("能耗年度同比数据") + months,
                {QStringLiteral("能耗年度同比分析数据"), QStringLiteral(" 同比月份: ") + range, 3, false},
                QStringLiteral("能耗年度同比数据导出成功！")};
    // Leaves the switch for the return below, so every path yields a value.
    case EnergyScreenKind::MonthOnMonth: break;
    }
    return {QStringLiteral("能耗环比数据") + run.year + QStringLiteral("年") + months,
            {QStringLiteral("能耗环比分析趋势数据"), QStringLiteral(" 环比年度: ") + run.year + QStringLiteral("年   月份: ") + range,
             2, false},
            QStringLiteral("能耗环比数据导出成功！")};
}

// Rows and columns count from 0. Grid row r lands in sheet row 3 + r, so the grid's heading row 0
// falls on kHeaderRow, under title, company and condition lines.
XlsxSheet BuildEnergySheet(const FlexGrid& grid, const EnergyExportSpec& spec, const QByteArray& chartPng) {
    XlsxSheet s(QStringLiteral("Sheet1"));
    const int k = grid.cols(), rows = grid.rows();
    constexpr int kHeaderRow = 3;  // sheet row 4
    // The max keeps the merged range valid for a grid without columns.
    s.mergeCells({0, 0, 0, std::max(0, k - 1)});
    s.setText(0, 0, spec.title);
    s.format(0, 0).hAlign = XlsxHAlign::Center;
    s.mergeCells({1, 0, 1, 3});
    s.setText(1, 0, QStringLiteral(" 物业公司: "));  // the label alone
    s.format(1, 0).hAlign = XlsxHAlign::Left;
    s.mergeCells({2, 0, 2, 3});
    s.setText(2, 0, spec.conditionLine);
    for (int c = 0; c < k; ++c) {
        const QString header = grid.textMatrix(0, c);
        s.setColumnWidth(c, 3.0 * double(header.size()));
        s.setText(kHeaderRow, c, header);
        XlsxFormat& f = s.format(kHeaderRow, c);
        f.hAlign = XlsxHAlign::Center;
        f.background = QColor(192, 192, 255);
    }
    for (int r = 1; r < rows; ++r) {
        const int row = kHeaderRow + r;
        // Under the share rule the last grid row gets no fill: with 6 rows that is r = 5.
        const bool filled = !(spec.shareRule && r == rows - 1);
        // Column 1 speaks for the whole row, since column 0 is not coloured in the grid and stays
        // unfilled in the sheet too.
        const QColor colour = grid.cellBackColor(r, 1);
        for (int c = 0; c < k; ++c) {
            const QString text = grid.textMatrix(r, c);
            XlsxFormat& f = s.format(row, c);
            if (c < spec.textColumns) {
                f.hAlign = XlsxHAlign::Left;
                if (!text.isEmpty()) s.setText(row, c, text);
            } else if (spec.shareRule) {
                s.setValue(row, c, text);
                f.hAlign = XlsxHAlign::Right;
            } else {
                f.numberFormat = QStringLiteral("#0");
                // The stored number itself is rounded, not just its display: "12.6" becomes 13,
                // and halves go away from zero. Text that is no number is kept as text.
                if (IsNumberText(text)) s.setNumber(row, c, std::round(text.trimmed().toDouble()));
                else if (!text.isEmpty()) s.setText(row, c, text);
            }
            if (c >= 1 && filled && colour.isValid()) f.background = colour;
        }
    }
    // Fonts: the title bold, the rest at 10 points; the table ruled.
    for (int r = 0; r <= rows + 3; ++r)
        for (int c = 0; c < k; ++c) {
            XlsxFormat& f = s.format(r, c);
            f.fontName = kEnergySheetFont;
            if (r == 0) f.bold = true;
            else f.fontSize = 10;
            // The table ends at sheet row rows + 2: 5 grid rows occupy rows 3 to 7. Row 8 gets the
            // font but no border.
            if (r >= kHeaderRow && r <= rows + 2) f.border = true;
        }
    if (!chartPng.isEmpty()) s.insertPicture(rows + 5, 0, chartPng);
    return s;
}

// Only the part after the last dot counts as suffix, so "report.v2" becomes "report.v2.xlsx".
QString EnergyWorkbookPath(const QString& chosen) {
    const QString suffix = QFileInfo(chosen).suffix();
    if (suffix.compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) return chosen;
    if (suffix.compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0) return XlsxPath(chosen);
    return chosen + QStringLiteral(".xlsx");
}

void PrintEnergyAnalysis(QPrinter& printer, const EnergyPrintout& page) {
    TwipsPrinter out(printer);
    const double width = out.printableWidth(), height = out.printableHeight();
    out.setFont(kEnergySheetFont, 12, true);
    out.printText((width - out.textWidth(page.title)) / 2, page.titleTop, page.title);

    double bandTop = page.chartTop;
    if (page.chart && page.chart->width() > 0) {
        const ChartCanvas& chart = *page.chart;
        // Shrinks but never enlarges: a width of 10000 leaves 9600 between the margins, so a chart
        // 12000 wide is scaled by 0.8 and a narrower one stays at 1.
        const double scale = std::min(1.0, (width - 2 * kEnergyPrintSide) / chart.width());
        out.drawTwips((width - chart.width() * scale) / 2, page.chartTop, scale,
                      [&](QPainter& p) { chart.render(p); });
        bandTop = page.chartTop + chart.height() * scale;
    }
    if (!page.grid || page.grid->rows() == 0) {
        out.endDoc();
        return;
    }
    const FlexGrid& grid = *page.grid;
    double gridWidth = 0;
    for (int c = 0; c < grid.cols(); ++c) gridWidth += grid.colWidth(c);
    const double scale = gridWidth > 0 ? std::min(1.0, (width - 2 * kEnergyPrintSide) / gridWidth) : 1.0;
    const double left = (width - gridWidth * scale) / 2;
    // pointSizeF is -1 for a font sized in pixels; 9 points then stand in.
    const double fontSize = grid.font().pointSizeF() > 0 ? grid.font().pointSizeF() : 9;

    // Rows of one page: printed from `top`, ruled when the page is done.
    double top = bandTop + 90, y = top;
    // Draws the bottom line and the column lines from the current `top`, so it must run before
    // `top` is moved for the next page.
    const auto rules = [&](double bottom) {
        out.line(left, bottom, left + gridWidth * scale, bottom);
        double x = left;
        for (int c = 0; c < grid.cols(); ++c) {
            out.line(x, top, x, bottom);
            x += grid.colWidth(c) * scale;
        }
        out.line(x, top, x, bottom);
    };
    const auto printRow = [&](int r) {
        const double h = grid.rowHeight(r) * scale;
        out.line(left, y, left + gridWidth * scale, y);
        double x = left;
        for (int c = 0; c < grid.cols(); ++c) {
            out.setFont(grid.font().family(), fontSize * scale, grid.cellFontBold(r, c));
            out.printText(x + 50 * scale, y + 50 * scale, grid.textMatrix(r, c));
            x += grid.colWidth(c) * scale;
        }
        y += h;
    };
    printRow(0);
    for (int r = 1; r < grid.rows(); ++r) {
        // A row that would cross the bottom margin moves to a new page as a whole. The finished
        // page is ruled before newPage, as later lines would fall on the next sheet, and the
        // heading row is repeated.
        if (y + grid.rowHeight(r) * scale > height - kEnergyPrintBottom) {
            rules(y);
            out.newPage();
            top = y = kEnergyPrintTop;
            printRow(0);
        }
        printRow(r);
    }
    // The loop rules a page only when it breaks, so the last page is still open here.
    rules(y);
    out.endDoc();
}
