#pragma once
#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>

class FlexGrid;

// A printer set up as the test recorder sets up its print jobs (A4 PDF).
std::unique_ptr<QPrinter> RecorderLikePrinter();

// The text of each page of a PDF.
QStringList PdfPages(const QString& path);

// A word of a PDF with its box in points (y downwards) and its page (from 1).
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;
};
QList<PdfWord> PdfWords(const QString& path);
QList<PdfWord> WordsNamed(const QList<PdfWord>& words, const QString& text);

// How often `needle` occurs in `hay`.
int Occurrences(const QString& hay, const QString& needle);

// A grid with the header of `format` and `rows` data rows whose cells read
// "<column letter><row>" (A1, B1, ...).
void FillGrid(FlexGrid& grid, const QString& format, int rows);
