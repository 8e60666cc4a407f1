#pragma once
#include <QList>
#include <QSizeF>
#include <QString>

// A word of a PDF with its box in points (y downwards) and its page (from 1), through
// pdftotext -bbox.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;
};
inline constexpr double kMmPerPoint = 25.4 / 72;

QList<PdfWord> PdfWords(const QString& path);
// The same with the boxes in millimetres.
QList<PdfWord> PdfWordsInMm(const QString& path);
QList<PdfWord> WordsNamed(const QList<PdfWord>& words, const QString& text);
// The size of a PDF's first page in points (pdfinfo): wider than high when landscape.
QSizeF PdfPageSize(const QString& path);
