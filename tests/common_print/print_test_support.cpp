#include "print_test_support.h"
#include "common/flex_grid.h"
#include <QProcess>
#include <QRegularExpression>

std::unique_ptr<QPrinter> RecorderLikePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

QStringList PdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QList<PdfWord> PdfWords(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words << PdfWord{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble(), page};
    }
    return words;
}

QList<PdfWord> WordsNamed(const QList<PdfWord>& words, const QString& text) {
    QList<PdfWord> out;
    for (const PdfWord& w : words)
        if (w.text == text) out << w;
    return out;
}

int Occurrences(const QString& hay, const QString& needle) { return int(hay.count(needle)); }

void FillGrid(FlexGrid& grid, const QString& format, int rows) {
    grid.setFormatString(format);
    grid.setRows(1);
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c) cells << QChar(u'A' + c) + QString::number(r);
        grid.addItem(cells.join(u'\t'));
    }
}
