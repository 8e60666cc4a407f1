/*
 * Runs the Poppler command line tools on a PDF and turns their text output into word boxes and a
 * page size. When a tool gives no output, the results are an empty list and an invalid size, so a
 * caller that expects words has to check for them.
 */
#include "support/pdf_words.h"
#include "support/wait.h"
#include <QProcess>
#include <QRegularExpression>

QList<PdfWord> PdfWords(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(kEventWaitMs);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern finds page starts and words in document order, so the pages counted so far are
    // the page of the next word.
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

QList<PdfWord> PdfWordsInMm(const QString& path) {
    QList<PdfWord> words = PdfWords(path);
    for (PdfWord& w : words) {
        // 72 points make 25.4 mm, so an xMin of 144 becomes 50.8.
        w.xMin *= kMmPerPoint;
        w.yMin *= kMmPerPoint;
        w.xMax *= kMmPerPoint;
        w.yMax *= kMmPerPoint;
    }
    return words;
}

QSizeF PdfPageSize(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(kEventWaitMs);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (!line.startsWith(QLatin1String("Page size:"))) continue;
        // "Page size: 612 x 792 pts" splits into 612, x, 792 and pts, so width and height are
        // parts 0 and 2.
        const QStringList parts = line.mid(10).simplified().split(u' ');
        if (parts.size() >= 3) return {parts[0].toDouble(), parts[2].toDouble()};
    }
    return {};
}
