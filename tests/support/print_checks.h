#pragma once
#include <QString>
#include <QStringList>

class FlexGrid;

// What a print of a grid leaves out: each header text of the columns shown (width above 0, the
// last `omitted` left out; every fixed row) that the PDF's text does not hold, "打印日期" when the
// footer lacks it, and each word standing outside its page. Empty when the print shows the grid
// whole. Texts are compared without their blanks.
QStringList PrintedGridGaps(const FlexGrid& grid, const QString& pdf, int omitted = 0);
