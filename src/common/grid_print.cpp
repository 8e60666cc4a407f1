/*
 * Prints a FlexGrid as a paged, ruled table through a TwipsPrinter. PrintGrid has
 * GridReport::prepare measure columns and page capacity, then print walks the data rows:
 * pageHeader opens a page, printCells writes a row, closePage draws the frame and footer. prepare
 * must run first and once, since it appends to the column lists the others index. The vertical
 * position travels in y_, which these steps move on in turn, so their order sets the layout.
 */
#include "common/grid_print.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/twips_printer.h"
#include <QFontMetricsF>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Measured both on the screen and on the printer; the two widths are comparable because the text
// is the same.
const QString kSample = QStringLiteral("测试123");
const QString kLineText = QStringLiteral("的");

// Compared directly with the grid's alignment numbers, so the values must stay equal to those.
enum { kLeft = 1, kCentre = 4, kRight = 7 };

class GridReport {
public:
    GridReport(QPrinter& printer, FlexGrid& grid, const QString& title, const QString& subtitle,
               const QString& fontName, double fontSize, double rightPad)
        : p_(printer), g_(grid), title_(title), subtitle_(subtitle), fontName_(fontName),
          fontSize_(fontSize), rightPad_(rightPad) {}

    int prepare(double sampleWidth);
    void print(bool rowRules, bool lastRowRule);

private:
    void bodyFont() { p_.setFont(fontName_, fontSize_); }
    // Prints one grid row's cells at y by the columns' alignments; a merged cell prints its
    // text once, centred over the columns it spans.
    void printCells(int row, double y);
    void printCellText(int c, double x, double y, const QString& t);
    void pageHeader();
    void closePage();

    TwipsPrinter p_;
    FlexGrid& g_;
    QString title_, subtitle_, fontName_;
    double fontSize_, rightPad_;
    // S_ is the sample's printed width and also the table's left edge, W_ the table width summed
    // in prepare, h_ the text height that spaces the rows.
    double S_ = 0, W_ = 0, h_ = 0;
    std::vector<double> w_;
    std::vector<int> align_;
    int rowsPerPage_ = 1, page_ = 0;
    // yTop_ keeps the top rule's position until closePage knows the bottom and can draw the column
    // separators between them.
    double y_ = 0, yTop_ = 0;
};

int GridReport::prepare(double sampleWidth) {
    bodyFont();
    S_ = p_.textWidth(kSample);
    // Scales screen widths to the printed font: a sample of 900 twips on paper and 600 on screen
    // gives 1.5, so a column of 1000 prints 1500 wide. Without a sample width the columns keep
    // their own.
    double ratio = sampleWidth > 0 ? S_ / sampleWidth : 1.0;
    h_ = p_.textHeight(title_);
    for (int c = 0; c < g_.cols(); ++c) {
        w_.push_back(g_.colWidth(c) * ratio);
        align_.push_back(g_.fixedAlignment(c));
        if (g_.colAlignment(c) == kRight) W_ += rightPad_;
        W_ += w_.back();
    }
    // The table starts S_ in from the edge: as much room is kept on its right.
    p_.fitWidth(2 * S_ + W_ + 100);

    // Room kept for the title block, in the printer's own face.
    p_.setFontSize(16);
    double a = 4 * p_.textHeight(kLineText);
    p_.setFontSize(10);
    a += 2 * p_.textHeight(kLineText);

    bodyFont();
    double H = p_.textHeight(kLineText);
    // The height is read after fitWidth, which may change the page's layout. Five body lines are
    // held back from the data rows for the header row and the footer.
    double room = std::nearbyint(p_.printableHeight() - a - 5 * H);
    // Matches what print spends on a row, a quarter line above the text and 1.25 from there on.
    // Room of 9000 and H of 200 give a step of 300 and 30 rows.
    double step = std::nearbyint(1.5 * H);
    rowsPerPage_ = step > 0 ? int(std::floor(room / step)) : 0;
    // A body font too large for the paper still prints, one row to a page.
    rowsPerPage_ = std::max(rowsPerPage_, 1);
    return rowsPerPage_;
}

void GridReport::printCells(int row, double y) {
    // closePage starts its separators from the same x; the two must change together.
    double x = S_ + 100;
    for (int c = 0; c < int(w_.size()); ++c) {
        const QRect m = g_.mergedCell(row, c);
        if (m.width() > 1 || m.height() > 1) {
            // A merge may reach past the measured columns, so its right end is cut to the last
            // one.
            const int last = std::min(m.right(), int(w_.size()) - 1);
            double width = 0;
            for (int k = c; k <= last; ++k) width += w_[size_t(k)] + (align_[size_t(k)] == kRight ? rightPad_ : 0);
            // Just the top left cell of a merge prints the text; its other cells only move x
            // along.
            if (m.top() == row && m.left() == c) {
                const QString t = g_.textMatrix(row, c);
                if (m.width() > 1) p_.printText(x + (width - p_.textWidth(t)) / 2, y, t);
                else printCellText(c, x, y, t);
            }
            if (m.width() > 1) {
                x += width;
                // The loop's own increment then goes on behind the merge: for columns 2 to 4, c
                // becomes 4 and the next column is 5.
                c = last;
                continue;
            }
            if (align_[size_t(c)] == kRight) x += rightPad_;
            x += w_[size_t(c)];
            continue;
        }
        const QString t = g_.textMatrix(row, c);
        switch (align_[c]) {
        case kLeft: p_.printText(x, y, t); break;
        case kCentre: p_.printText(x + (w_[c] - p_.textWidth(t)) / 2, y, t); break;
        case kRight:
            p_.printText(x + w_[c] - p_.textWidth(t), y, t);
            x += rightPad_;
            break;
        default: break;
        }
        // Reached for an unprinted alignment too, so the columns after it keep their place.
        x += w_[c];
    }
}

// Leaves x alone; printCells moves on by the column's width and pad itself.
void GridReport::printCellText(int c, double x, double y, const QString& t) {
    switch (align_[size_t(c)]) {
    case kLeft: p_.printText(x, y, t); break;
    case kCentre: p_.printText(x + (w_[size_t(c)] - p_.textWidth(t)) / 2, y, t); break;
    case kRight: p_.printText(x + w_[size_t(c)] - p_.textWidth(t), y, t); break;
    default: break;
    }
}

void GridReport::pageHeader() {
    p_.setFont(kSongTi, 16);
    double th = p_.textHeight(title_);
    p_.printText((S_ + W_ - p_.textWidth(title_)) / 2, th, title_);
    y_ = 3 * th;
    p_.setFontSize(10);
    p_.printText((S_ + W_ - p_.textWidth(subtitle_)) / 2, y_, subtitle_);
    y_ += 2 * p_.textHeight(title_);
    p_.line(S_, y_, S_ + W_ + 100, y_);
    yTop_ = y_;
    // printCells writes in whatever font is set, so the body font must be back before the header
    // row.
    bodyFont();
    y_ += h_ / 4;
    printCells(0, y_);
    y_ += 1.25 * h_;
    p_.line(S_, y_, S_ + W_ + 100, y_);
}

void GridReport::closePage() {
    // y_ still stands at the last row's text, since print does not move on after the last row of a
    // page.
    y_ += 1.25 * h_;
    p_.line(S_, y_, S_ + W_ + 100, y_);

    double x = S_ + 100;
    for (int c = 0; c + 1 < int(w_.size()); ++c) {
        int a = align_[c], next = align_[c + 1];
        double xn = x + w_[c] + (a == kRight ? rightPad_ : 0);
        double sep = -1;
        bool any = false;
        // Before a left-aligned column the line is drawn rightPad_ further left, which keeps it
        // off the text that starts at xn. Pairs that match no branch get no line.
        if ((a == kLeft || a == kCentre) && next == kLeft) { sep = xn - rightPad_; any = true; }
        else if (a == kLeft && next == kRight) { sep = xn; any = true; }
        else if (a == kCentre || a == kRight) { sep = xn; any = true; }
        if (any) p_.line(sep, yTop_, sep, y_);
        x = xn;
    }

    y_ += 1.25 * h_;
    p_.printText(S_ + 100, y_, QStringLiteral("打印日期") + Today().toString(QStringLiteral("yyyy-MM-dd")));
    p_.printText(W_ / 2, y_, QStringLiteral("审核"));
    p_.printText(W_ / 1.5, y_, QStringLiteral("制单"));
    QString pageText = QStringLiteral("第%1页 ").arg(page_);
    p_.printText(S_ + W_ + 100 - p_.textWidth(pageText), y_, pageText);
}

void GridReport::print(bool rowRules, bool lastRowRule) {
    const int last = g_.rows() - 1;
    int k = 0;
    for (int r = 1; r <= last; ++r) {
        if (r == 1 || k == rowsPerPage_) {
            pageHeader();
            // Counted before closePage prints it, so the first footer shows page 1.
            ++page_;
            k = 0;
        }
        ++k;
        y_ += h_ / 4;
        printCells(r, y_);
        // The last row of a page or of the grid gets no advance and no rule here; closePage adds
        // both.
        if (r != last && k < rowsPerPage_) {
            y_ += 1.25 * h_;
            if (rowRules || (lastRowRule && r + 1 == last)) p_.line(S_, y_, S_ + W_ + 100, y_);
        }
        if (k == rowsPerPage_) {
            closePage();
            p_.newPage();
        }
    }
    // Closes a page left part full: 25 rows at 10 to a page end with k = 5. A full page was closed
    // in the loop and must not be closed twice.
    if (k > 0 && k < rowsPerPage_) closePage();
    p_.endDoc();
}
}  // namespace

void PrintGrid(QPrinter& printer, FlexGrid& grid, const QString& title, const QString& subtitle,
               const QString& fontName, double fontSize, double sampleWidth, int& rowsPerPage,
               bool lastRowRule, double rightPad, bool rowRules) {
    GridReport report(printer, grid, title, subtitle, fontName, fontSize, rightPad);
    rowsPerPage = report.prepare(sampleWidth);
    // Tested after prepare, so rowsPerPage is set even when nothing is printed.
    if (grid.rows() < 2) return;
    report.print(rowRules, lastRowRule);
}

double GridPrintSampleWidth(const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(kSample) * 15.0;
}
