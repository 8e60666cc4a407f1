/*
 * Supplies the print tests with input and readable output: FillGrid makes cells whose texts name
 * their own place, and PdfPages runs the pdftotext program to get a PDF's text back page by page.
 */
#include "print_test_support.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include <QProcess>

std::unique_ptr<QPrinter> RecorderLikePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

QStringList PdfPages(const QString& path) {
    QProcess p;
    // The final "-" sends the text to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(kEventWaitMs);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext ends a page with a form feed, so the split leaves an empty last piece that would
    // count as a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

int Occurrences(const QString& hay, const QString& needle) { return int(hay.count(needle)); }

void FillGrid(FlexGrid& grid, const QString& format, int rows) {
    grid.setFormatString(format);
    // Cuts the grid back to its header, so repeated fills do not pile up.
    grid.setRows(1);
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c) cells << QChar(u'A' + c) + QString::number(r);
        grid.addItem(cells.join(u'\t'));
    }
}
