/*
 * Prints the grid as a ruled table over as many pages as its rows need, and counts the data rows
 * that go on one page. The constructor of ChargePrintout measures widths, left edge and heights,
 * so fits and pageLines can answer before anything is drawn. print then walks the data rows,
 * drawing head before a page's first row and foot after its last. Cells go to plainCell, or to
 * block for runs of equal text in the first three columns. Both place rows by the heights held in
 * the object and rely on the font that head leaves selected.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/twips_printer.h"
#include "common/ui_services.h"
#include "reports/collection/charge_summary.h"
#include <QPrinter>
#include <cmath>
#include <vector>

namespace {
const QString kChargeTitle = QStringLiteral("收费汇总");
const QString kChargeTitleFont = QStringLiteral("楷体_GB2312");
const QString kChargeDe = QStringLiteral("的");
constexpr double kChargeInset = 45;

QString ChargeGridFont(const FlexGrid& g) { return g.font().family(); }
// A font sized in pixels has no positive point size; the factor 0.75 converts at 96 dpi, so 16
// pixels give 12 points.
double ChargeGridSize(const FlexGrid& g) {
    const QFont& f = g.font();
    return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
}

// The layout of one printout: column widths, table width and left edge, text and row heights.
class ChargePrintout {
public:
    ChargePrintout(QPrinter& printer, const FlexGrid& grid, const QString& dateLine)
        : p_(printer), g_(grid), dateLine_(dateLine) {
        for (int k = 0; k < g_.cols(); ++k) {
            w_.push_back(g_.colWidth(k));
            tableWidth_ += w_.back();
        }
        // Centres the table. A table wider than the paper gives a negative edge, which fits tests:
        // 11000 less 12000, halved, is -500.
        left_ = (p_.printableWidth() - tableWidth_) / 2;
        p_.setFont(ChargeGridFont(g_), ChargeGridSize(g_));
        textHeight_ = p_.textHeight(kChargeDe);
        // The header row's height serves for every printed row, so a row's position is a plain
        // multiple of it.
        rowHeight_ = g_.rowHeight(0) > 0 ? g_.rowHeight(0) : 1.5 * textHeight_;
    }

    bool fits() const { return left_ >= 0; }
    // The page length in lines (a page holds one line less of data), at least two.
    int pageLines() const {
        // With a printable height of 15000, text of 240 and rows of 360, this is 12680 / 405, cut
        // to 31 lines, hence 30 data rows.
        const double lines = std::nearbyint(p_.printableHeight() - 1360 - 4 * textHeight_) / std::nearbyint(rowHeight_ + 45);
        // The minimum of two also keeps print's divisor, lines - 1, from reaching zero.
        return std::max(2, int(lines));
    }
    void print();

private:
    double head();
    void foot(int page, int pages, double y);
    void plainCell(double x, double y, int k, const QString& text);
    void block(double x, int k, int first, int last, const QString& text);

    TwipsPrinter p_;
    const FlexGrid& g_;
    QString dateLine_;
    std::vector<double> w_;
    double tableWidth_ = 0, left_ = 0, textHeight_ = 0, rowHeight_ = 0, top_ = 0;
};

double ChargePrintout::head() {
    const double W = p_.printableWidth();
    p_.setFont(kChargeTitleFont, 16);
    const double titleHeight = p_.textHeight(kChargeTitle);
    p_.printText((W - p_.textWidth(kChargeTitle)) / 2, titleHeight, kChargeTitle);
    const double y1 = 2 * titleHeight;
    // The cells set no font themselves, so the grid's must be back before the header row and the
    // data are drawn.
    p_.setFont(ChargeGridFont(g_), ChargeGridSize(g_));
    textHeight_ = p_.textHeight(kChargeDe);
    const double lineHeight = p_.textHeight(dateLine_);
    p_.printText((W - p_.textWidth(dateLine_)) / 2, y1 + lineHeight, dateLine_);
    const double y2 = y1 + 2 * lineHeight + 100;
    double x = left_;
    for (int k = 0; k < g_.cols(); ++k) {
        const double w = w_[size_t(k)];
        p_.line(x, y2, x + w, y2);
        p_.line(x, y2, x, y2 + rowHeight_);
        if (k + 1 == g_.cols()) p_.line(x + w, y2, x + w, y2 + rowHeight_);
        const QString h = g_.textMatrix(0, k);
        if (w > 0) p_.printText(x + (w - p_.textWidth(h)) / 2, y2 + (rowHeight_ - textHeight_) / 2, h);
        x += w;
    }
    return y2 + rowHeight_;
}

void ChargePrintout::foot(int page, int pages, double y) {
    const double W = p_.printableWidth(), H = p_.printableHeight();
    p_.line(left_ + kChargeInset, y + 20, left_ + tableWidth_, y + 20);
    textHeight_ = p_.textHeight(kChargeDe);
    p_.printText(left_ + kChargeInset, y + textHeight_,
                 QStringLiteral("打印日期 ") + Today().toString(QStringLiteral("yyyy-MM-dd")));
    p_.printText(W / 2.5, y + textHeight_, QStringLiteral("交款人签章") + QString(17, u' ') + QStringLiteral("收款人签章"));
    const QString number = QStringLiteral("第%1页 共%2页").arg(page).arg(pages);
    p_.printText((W - p_.textWidth(number)) / 2, H - 1.5 * rowHeight_, number);
}

// Draws only the top and left edges, as the next row and column supply the others; the last column
// adds its right edge. Columns from the fifth on are right-aligned. A column of no width keeps its
// lines but prints no text.
void ChargePrintout::plainCell(double x, double y, int k, const QString& text) {
    const double w = w_[size_t(k)];
    p_.line(x, y, x + w, y);
    p_.line(x, y, x, y + rowHeight_);
    if (k + 1 == g_.cols()) p_.line(x + w, y, x + w, y + rowHeight_);
    if (w <= 0) return;
    const double ty = y + (rowHeight_ - textHeight_) / 2;
    p_.printText(k >= 4 ? x + w - p_.textWidth(text) - kChargeInset : x + kChargeInset, ty, text);
}

// A merged block of a merge column over the page's lines first..last (from 1).
void ChargePrintout::block(double x, int k, int first, int last, const QString& text) {
    const double w = w_[size_t(k)];
    const double ys = top_ + rowHeight_ * (first - 1);
    p_.line(x, ys, x + w, ys);
    p_.line(x, ys, x, top_ + rowHeight_ * last);
    if (w > 0) p_.printText(x + kChargeInset, ys + (rowHeight_ * (last - first + 1) - textHeight_) / 2, text);
}

void ChargePrintout::print() {
    const int lines = pageLines();
    const int n = g_.rows() - 1;
    // Rounds up: at 30 rows a page, 60 rows make 2 pages and 61 make 3.
    const int pages = (n + lines - 2) / (lines - 1);
    int page = 0, line = 1;
    struct Open {
        bool open = false;
        int first = 0;
    } open[3];
    double lastY = 0;
    for (int i = 1; i <= n; ++i) {
        if (line == 1) {
            top_ = head();
            ++page;
            for (Open& o : open) o.open = false;
        }
        const double y = top_ + rowHeight_ * (line - 1);
        double x = left_;
        for (int k = 0; k < g_.cols(); ++k) {
            const QString t = g_.textMatrix(i, k);
            if (k <= 2) {
                Open& o = open[k];
                // Empty cells never merge. The last row counts as having no equal below, so a run
                // still open is closed there.
                const bool equalBelow = i != n && !t.isEmpty() && g_.textMatrix(i + 1, k) == t;
                if (equalBelow) {
                    if (!o.open) o = {true, line};
                    // A run can't cross a page: on the page's last data row it is drawn as far as
                    // it got, and the rest starts a new block, with its text again, on the next
                    // page.
                    if (line + 1 >= lines) {
                        block(x, k, o.first, line, t);
                        o.open = false;
                    }
                } else if (o.open) {
                    block(x, k, o.first, line, t);
                    o.open = false;
                } else {
                    plainCell(x, y, k, t);
                }
            } else {
                plainCell(x, y, k, t);
            }
            x += w_[size_t(k)];
        }
        // The bottom of the row's text, not of the row; foot places its rule and signature line
        // from here.
        lastY = y + (rowHeight_ - textHeight_) / 2 + textHeight_;
        ++line;
        if (line == lines) {
            foot(page, pages, lastY);
            line = 1;
            // Without this test, a last page that is exactly full would be followed by an empty
            // one.
            if (i != n) p_.newPage();
        }
    }
    // A full last page already has its foot and has set line back to 1; only a partly filled one
    // is closed here.
    if (line != 1) foot(page, pages, lastY);
    p_.endDoc();
}
}  // namespace

int ChargeSummaryRowsPerPage(QPrinter& printer, const FlexGrid& grid) {
    return ChargePrintout(printer, grid, QString()).pageLines() - 1;
}

bool PrintChargeSummary(QPrinter& printer, const FlexGrid& grid, const QString& dateLine) {
    // Row 0 is the header, so fewer than two rows means there is no data to print.
    if (grid.rows() < 2) return false;
    ChargePrintout out(printer, grid, dateLine);
    if (!out.fits()) {
        const MsgResult answer =
            MsgBox(QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\r\n是否要修改打印设置？"), kAppTitle,
                   MsgIcon::None, MsgButtons::YesNo);
        // The layout was measured under the old settings, so after a change the user has to start
        // the printing again. Any other answer prints the table although it is too wide.
        if (answer == MsgResult::Yes) {
            ChoosePrinter(printer);
            MsgBox(QStringLiteral("重新按[打印]"), kAppTitle);
            return false;
        }
    }
    out.print();
    return true;
}
