#pragma once
#include <QList>
#include <QPrinter>
#include <QString>
#include "support/pdf_words.h"
#include <QStringList>
#include <memory>

class FlexGrid;

// A printer set up as the test recorder sets up its print jobs (A4 PDF).
std::unique_ptr<QPrinter> RecorderLikePrinter();

// The text of each page of a PDF.
QStringList PdfPages(const QString& path);

// How often `needle` occurs in `hay`.
int Occurrences(const QString& hay, const QString& needle);

// A grid with the header of `format` and `rows` data rows whose cells read
// "<column letter><row>" (A1, B1, ...).
void FillGrid(FlexGrid& grid, const QString& format, int rows);
