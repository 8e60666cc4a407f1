/*
 * Prints a grid as a paged report with ruled cells, measured in twips. WideReport works in two
 * steps: fit takes the column widths and places the table on the paper, then print walks the data
 * rows, opening each page with PrintTitleBlock and closing it with PrintPageFooter. The title
 * block returns where the first data line begins, and cell places everything on the page from
 * there. Page breaks and the page count both rest on LinesPerPage, which estimates the title and
 * footer heights before anything is drawn.
 */
#include "common/wide_grid_print.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "common/twips_printer.h"
#include "common/ui_services.h"
#include <QPrinter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const QString kZhong = QStringLiteral("中");
const QString kDe = QStringLiteral("的");
constexpr double kInset = 45;  // text inside a cell's border

QString GridFontName(const FlexGrid& g) { return g.font().family(); }
double GridFontSize(const FlexGrid& g) {
    const QFont& f = g.font();
    // Qt gives no positive point size for a font set in pixels; the factor converts at 96 dots per
    // inch, so 16 pixels become 12 points.
    return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
}
int PrintedCols(const FlexGrid& g, int omittedColumns) {
    // A negative omission counts as none, and omitting more columns than the grid has gives 0.
    return std::max(0, g.cols() - std::max(0, omittedColumns));
}
double WideGridWidth(const FlexGrid& g, int omittedColumns) {
    double width = 0;
    for (int k = 0; k < PrintedCols(g, omittedColumns); ++k) width += g.colWidth(k);
    return width;
}
// Every line is as high as the header row.
double RowPitch(TwipsPrinter& p, const FlexGrid& g) {
    double pitch = g.rowHeight(0);
    if (pitch > 0) return pitch;
    // This changes the printer's font, so callers set theirs again after the call.
    p.setFont(GridFontName(g), GridFontSize(g));
    return 1.5 * p.textHeight(kDe);
}
int LinesPerPage(TwipsPrinter& p, const FlexGrid& g, bool hasSubtitle, bool withSignatures) {
    QString name = GridFontName(g);
    double size = GridFontSize(g);
    double pitch = RowPitch(p, g);
    // Both height functions set the font they measure in, so the order in which they are evaluated
    // does not matter.
    double room = p.printableHeight() - PrinterTitleHeight(p, hasSubtitle, name, size) -
                  PrinterTextHeight(p, withSignatures, name, size);
    p.setFont(name, size);
    room -= 4 * p.textHeight(kDe);
    // Each line is counted with kInset on top of its pitch, more than it takes when drawn: room
    // 10000 and pitch 300 give 10000 / 345, so 28 lines, the header included.
    double lines = std::floor(std::nearbyint(room) / (pitch + kInset));
    // A page that cannot hold a data line still carries one.
    return lines < 2 ? 2 : int(lines);
}

// A block of equal texts still growing down one column; `start` is the page line it began on and
// counts only while `open` is set.
struct Run {
    bool open = false;
    int start = 0;
};

// Holds the grid by reference, so the grid must outlive it. One object prints one report, since
// print ends the document.
class WideReport {
public:
    WideReport(QPrinter& printer, FlexGrid& grid, const QString& title, const QString& subtitle,
               bool withSignatures, int omittedColumns)
        : p_(printer), g_(grid), title_(title), subtitle_(subtitle), signatures_(withSignatures),
          omitted_(omittedColumns), cols_(PrintedCols(grid, omittedColumns)) {}

    // Landscape or shrunk where the table is wider than the page; the table centred.
    void fit();
    void print();

private:
    // A cell or a merged block of column j (and `span` - 1 columns after it) over data lines
    // a..b of the page.
    void cell(int j, double x, int a, int b, const QString& text, int span = 1);

    TwipsPrinter p_;
    FlexGrid& g_;
    QString title_, subtitle_;
    bool signatures_;
    int omitted_, cols_;
    std::vector<double> width_;
    // firstLineTop_ is set anew on each page; the others hold for the whole report.
    double tableWidth_ = 0, leftMargin_ = 0, pitch_ = 0, lineHeight_ = 0, firstLineTop_ = 0;
};

// Appends to width_ and adds to tableWidth_, so it runs once, and before print, which indexes
// width_.
void WideReport::fit() {
    for (int k = 0; k < cols_; ++k) {
        width_.push_back(g_.colWidth(k));
        tableWidth_ += width_.back();
    }
    p_.fitWidth(tableWidth_);
    // Measured after fitWidth, because turning or shrinking the page changes the printable width;
    // a table that leaves no room gets margin 0.
    leftMargin_ = std::max(0.0, (p_.printableWidth() - tableWidth_) / 2);
}

// Draws only the top and left rules, plus the right one at the last column. The bottom rule is the
// top of the cell below or, under the last line, the footer's rule.
void WideReport::cell(int j, double x, int a, int b, const QString& text, int span) {
    double X = leftMargin_ + x, cw = 0;
    for (int k = j; k < j + span; ++k) cw += width_[size_t(k)];
    double T = firstLineTop_ + pitch_ * (a - 1), B = firstLineTop_ + pitch_ * b;
    p_.line(X, T, X + cw, T);
    p_.line(X, T, X, B);
    if (j + span == cols_) p_.line(X + cw, T, X + cw, B);
    // A hidden column (width 0) keeps its rules but prints no text over its neighbours.
    if (cw <= 0) return;
    double y = T + (pitch_ * (b - a + 1) - lineHeight_) / 2;
    double tx = g_.colAlignment(j) == FlexGrid::RightCenter ? X + cw - p_.textWidth(text) - kInset : X + kInset;
    // Text over several columns is centred, whatever the first column's alignment.
    if (span > 1) tx = X + (cw - p_.textWidth(text)) / 2;
    p_.printText(tx, y, text);
}

void WideReport::print() {
    const QString name = GridFontName(g_);
    const double size = GridFontSize(g_);
    const int linesPerPage = LinesPerPage(p_, g_, !subtitle_.isEmpty(), signatures_);
    pitch_ = RowPitch(p_, g_);
    p_.setFont(name, size);
    lineHeight_ = p_.textHeight(kDe);

    const int last = g_.rows() - 1;
    // The header takes one line. LinesPerPage gives at least 2, so the division below never has a
    // zero divisor.
    const int perPage = linesPerPage - 1;
    // Rounds up: 60 data rows at 27 a page give (60 + 26) / 27, so 3 pages.
    const int pageCount = last <= perPage ? 1 : (last + perPage - 1) / perPage;
    std::vector<Run> runs(static_cast<size_t>(cols_));
    int pageNo = 0, lineOnPage = 0;
    for (int i = 1; i <= last; ++i) {
        // lineOnPage is the line the next row takes; when it reaches linesPerPage, the page before
        // is full and already has its footer.
        if (i == 1 || lineOnPage == linesPerPage) {
            firstLineTop_ = PrintTitleBlock(p_, title_, subtitle_, name, size, g_, omitted_, leftMargin_);
            ++pageNo;
            lineOnPage = 1;
            for (Run& r : runs) r.open = false;
        }
        double x = 0;
        // True for the row that fills the page: open blocks must be drawn now, as the next row
        // lands on another page.
        const bool pageEnds = lineOnPage + 1 >= linesPerPage;
        for (int j = 0; j < cols_; ++j) {
            const QString text = g_.textMatrix(i, j);
            Run& run = runs[size_t(j)];
            // Cells merged across columns print as one, centred over their width.
            const QRect m = g_.mergedCell(i, j);
            if (m.width() > 1 && m.height() == 1 && m.left() == j) {
                // Cut at the last printed column: a merge over columns 3 to 6 with cols_ at 5
                // prints as a span of 2.
                const int span = std::min(m.right(), cols_ - 1) - j + 1;
                cell(j, x, lineOnPage, lineOnPage, text, span);
                for (int k = j; k < j + span; ++k) x += width_[size_t(k)];
                // The loop's own ++j takes the last step past the span, and x has already moved
                // over its width.
                j += span - 1;
                continue;
            }
            if (!g_.mergeCol(j)) {
                cell(j, x, lineOnPage, lineOnPage, text);
            } else if (i != last && !text.isEmpty() && g_.textMatrix(i + 1, j) == text) {
                if (!run.open) {
                    run.open = true;
                    run.start = lineOnPage;
                }
                // The block is split at the page's end; its remaining rows start afresh on the
                // next page, with the text printed again.
                if (pageEnds) {
                    cell(j, x, run.start, lineOnPage, text);
                    run.open = false;
                }
            } else if (run.open) {
                cell(j, x, run.start, lineOnPage, text);
                run.open = false;
            } else {
                cell(j, x, lineOnPage, lineOnPage, text);
            }
            x += width_[size_t(j)];
        }
        ++lineOnPage;
        if (lineOnPage == linesPerPage) {
            PrintPageFooter(p_, tableWidth_, leftMargin_, signatures_, pageNo, pageCount,
                            firstLineTop_ + pitch_ * (lineOnPage - 1));
            // No page is begun after the last row, so a table that fills its last page exactly
            // leaves no blank sheet.
            if (i != last) p_.newPage();
        }
    }
    // A last page that is not full gets its footer here; a full one had it inside the loop.
    if (lineOnPage != linesPerPage)
        PrintPageFooter(p_, tableWidth_, leftMargin_, signatures_, pageNo, pageCount,
                        firstLineTop_ + pitch_ * (lineOnPage - 1));
    p_.endDoc();
}
}  // namespace

// Measures sample characters instead of the real titles, and leaves the printer in the font
// measured last.
double PrinterTitleHeight(TwipsPrinter& p, bool hasSubtitle, const QString& fontName, double fontSize) {
    p.setFont(kSongTi, 16, true);
    double h = 1.5 * p.textHeight(kZhong);
    p.setFontBold(false);
    h += p.textHeight(kZhong);
    if (hasSubtitle) {
        p.setFont(fontName, fontSize);
        h += 2 * p.textHeight(kZhong);
    }
    return h;
}

double PrinterTextHeight(TwipsPrinter& p, bool withSignatures, const QString& fontName, double fontSize) {
    p.setFont(fontName, fontSize);
    return (withSignatures ? 3 : 2) * p.textHeight(kZhong);
}

double PrintTitleBlock(TwipsPrinter& p, const QString& title, const QString& subtitle, const QString& fontName,
                       double fontSize, const FlexGrid& grid, int omittedColumns, double leftMargin) {
    const double W = p.printableWidth();
    p.setFont(kSongTi, 16, true);
    p.printText((W - p.textWidth(gCompanyName)) / 2, 0, gCompanyName);
    double y = p.textHeight(gCompanyName);
    p.setFontBold(false);
    y += p.textHeight(kZhong) / 2;
    p.printText((W - p.textWidth(title)) / 2, y, title);
    y += p.textHeight(title);
    y += p.textHeight(QString());  // an empty line after the title

    p.setFont(fontName, fontSize);
    const double lineHeight = p.textHeight(kDe);
    const double pitch = RowPitch(p, grid);
    // Set again because RowPitch may have switched to the grid's own font.
    p.setFont(fontName, fontSize);
    if (!subtitle.isEmpty()) {
        p.printText((W - p.textWidth(subtitle)) / 2, y, subtitle);
        y += p.textHeight(subtitle);
    }
    const double top = y + p.textHeight(kZhong);

    const int cols = PrintedCols(grid, omittedColumns);
    double x = 0;
    for (int k = 0; k < cols;) {
        // A header cell merged across columns prints once over their width.
        const QRect m = grid.mergedCell(0, k);
        // Only a merge one row high spans columns. `last` never falls before k, so the loop moves
        // on even when the rectangle is empty, and it stops at the last printed column.
        const int last = m.height() == 1 ? std::min(std::max(m.right(), k), cols - 1) : k;
        double cw = 0;
        for (int c = k; c <= last; ++c) cw += grid.colWidth(c);
        const double X = leftMargin + x;
        p.line(X, top, X + cw, top);
        if (last + 1 == cols) p.line(X + cw, top, X + cw, top + pitch);
        p.line(X, top, X, top + pitch);
        if (cw > 0) {
            const QString text = grid.textMatrix(0, k);
            p.printText(X + (cw - p.textWidth(text)) / 2, top + (pitch - lineHeight) / 2, text);
        }
        x += cw;
        k = last + 1;
    }
    return top + pitch;
}

void PrintPageFooter(TwipsPrinter& p, double tableWidth, double leftMargin, bool withSignatures, int pageNo,
                     int pageCount, double y) {
    const double W = p.printableWidth(), H = p.printableHeight();
    p.line(leftMargin, y, leftMargin + tableWidth, y);
    const double lineY = y + p.textHeight(kDe);
    const QString date = QStringLiteral("打印日期 ") + Today().toString(QStringLiteral("yyyy-MM-dd"));
    p.printText(leftMargin + tableWidth - p.textWidth(date), lineY, date);
    if (withSignatures) {
        const QString words = QStringLiteral("审核") + QString(16, u' ') + QStringLiteral("制单") + QString(14, u' ');
        // Dividing by 2.5 puts the words left of the centre: with W 10000 and words 4000 wide they
        // start at 2400 instead of 3000.
        p.printText((W - p.textWidth(words)) / 2.5, lineY, words);
    }
    const QString page = QStringLiteral("第%1页 共%2页").arg(pageNo).arg(pageCount);
    // Placed from the bottom of the page, not from the table, so it keeps its height on a short
    // last page.
    p.printText((W - p.textWidth(page)) / 2, H - p.textHeight(kDe), page);
}

// Counts for the printer as it is set up now; print counts after fit, which may have turned or
// shrunk the page.
int WideGridLinesPerPage(QPrinter& printer, const FlexGrid& grid, bool hasSubtitle, bool withSignatures) {
    TwipsPrinter p(printer);
    return LinesPerPage(p, grid, hasSubtitle, withSignatures);
}

bool RunWideGridPrint(FlexGrid& grid, const QString& title, const QString& subtitle, bool withSignatures,
                      int omittedColumns) {
    if (grid.rows() < 2 || PrintedCols(grid, omittedColumns) == 0) return false;
    // Captures by reference, so it must not be kept beyond this call.
    const auto job = [&](QPrinter& printer) {
        PrintWideGrid(printer, grid, title, subtitle, withSignatures, omittedColumns);
    };
    // This printer serves only to measure the landscape width; the job prints on the one handed to
    // it.
    QPrinter paper(QPrinter::HighResolution);
    paper.setPageOrientation(QPageLayout::Landscape);
    TwipsPrinter landscape(paper);
    if (WideGridWidth(grid, omittedColumns) <= landscape.printableWidth()) return RunPrintJob(title, job);
    // Too wide even across the paper: the pages print shrunk, or on the paper the preview sets up.
    const bool change = MsgBox(QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\r\n是否要修改打印设置？"), {},
                               MsgIcon::None, MsgButtons::YesNo) == MsgResult::Yes;
    return RunPrintJob(title, job, change);
}

void PrintWideGrid(QPrinter& printer, FlexGrid& grid, const QString& title, const QString& subtitle,
                   bool withSignatures, int omittedColumns) {
    // Returns before WideReport is built, so the printer is left untouched.
    if (grid.rows() < 2 || PrintedCols(grid, omittedColumns) == 0) return;
    WideReport report(printer, grid, title, subtitle, withSignatures, omittedColumns);
    report.fit();
    report.print();
}
