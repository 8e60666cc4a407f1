#pragma once
#include <QList>
#include <QString>

class NoticePainter;

// One bar of a Codabar symbol, in millimetres at full size from the symbol's left end.
struct CodabarBar {
    double x = 0, width = 0;
};
inline constexpr double kCodabarHeightMm = 7.0;

// The bars of "A" + text + "B"; characters other than 0-9, A and B take no room.
QList<CodabarBar> CodabarBars(const QString& text);
// The width of the symbol (up to the right edge of its last bar), full size.
double CodabarWidth(const QString& text);
// Draws the symbol of the text with its left end at x1 and its top at y1 (layout
// millimetres, divided by the divisor like every measure of the symbol).
void BarPrint(NoticePainter& target, int divisor, const QString& text, double x1, double y1);
