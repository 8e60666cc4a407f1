/*
 * Compares a printed PDF with the grid it came from: header texts and the footer's date label are
 * searched in the page text, and word boxes are held against the page size.
 */
#include "support/print_checks.h"
#include "common/flex_grid.h"
#include "support/pdf_words.h"
#include "support/ui_recorder.h"
#include <QRegularExpression>

namespace {
QString WithoutBlanks(QString s) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return s.remove(blanks);
}
}  // namespace

QStringList PrintedGridGaps(const FlexGrid& grid, const QString& pdf, int omitted) {
    QStringList gaps;
    const QString text = WithoutBlanks(PdfText(pdf));
    // A grid without fixed rows still has its row 0 checked as the header. A header text missing
    // twice is listed once.
    for (int r = 0; r < std::max(1, grid.fixedRows()); ++r)
        for (int c = 0; c < grid.cols() - omitted; ++c) {
            const QString header = WithoutBlanks(grid.textMatrix(r, c));
            if (grid.colWidth(c) > 0 && !header.isEmpty() && !text.contains(header) && !gaps.contains(header)) gaps << header;
        }
    if (!text.contains(QStringLiteral("打印日期"))) gaps << QStringLiteral("打印日期");
    const QSizeF page = PdfPageSize(pdf);
    for (const PdfWord& w : PdfWords(pdf))
        if (w.xMin < 0 || w.xMax > page.width() || w.yMin < 0 || w.yMax > page.height())
            gaps << QStringLiteral("%1 outside page %2").arg(w.text).arg(w.page);
    return gaps;
}
