/*
 * Turns a text into Codabar bars measured in millimetres and paints them on a notice. CodabarBars
 * does the geometry; CodabarWidth and BarPrint both work from its list, so the width measured for
 * a text is the width drawn.
 */
#include "notices/notice_barcode.h"
#include "common/notice_painter.h"

namespace {
constexpr double kMagnification = 1.7;
constexpr double kNarrowBar = 0.165 * kMagnification;
constexpr double kWideBar = 0.455 * kMagnification;
constexpr double kNarrowSpace = 0.264 * kMagnification;
constexpr double kWideSpace = 0.617 * kMagnification;
constexpr double kCharGap = 2 * 0.165 * kMagnification;

// Bar, space, bar, space, bar, space, bar: '1' wide, '0' narrow.
const char* CodabarPattern(QChar c) {
    switch (c.unicode()) {
    case '0': return "0000011";
    case '1': return "0000110";
    case '2': return "0001001";
    case '3': return "1100000";
    case '4': return "0010010";
    case '5': return "1000010";
    case '6': return "0100001";
    case '7': return "0100100";
    case '8': return "0110000";
    case '9': return "1001000";
    case 'A': return "0011010";
    case 'B': return "0101001";
    default: return nullptr;
    }
}
}  // namespace

QList<CodabarBar> CodabarBars(const QString& text) {
    QList<CodabarBar> bars;
    double x = 0;
    for (QChar c : QStringLiteral("A") + text + QStringLiteral("B")) {
        const char* p = CodabarPattern(c);
        // Skipped before the gap is added, so a character without a pattern leaves no hole in the
        // symbol.
        if (!p) continue;
        // The gap goes before the character, the first one too: the first bar starts at 2 * 0.165
        // * 1.7 = 0.561, not at 0.
        x += kCharGap;
        for (int e = 0; e < 7; ++e) {
            const bool wide = p[e] == '1';
            // Even elements are bars and are stored; odd ones are spaces and only move x on.
            if (e % 2 == 0) {
                const double w = wide ? kWideBar : kNarrowBar;
                bars << CodabarBar{x, w};
                x += w;
            } else x += wide ? kWideSpace : kNarrowSpace;
        }
    }
    return bars;
}

double CodabarWidth(const QString& text) {
    const QList<CodabarBar> bars = CodabarBars(text);
    return bars.isEmpty() ? 0 : bars.last().x + bars.last().width;
}

void BarPrint(NoticePainter& target, int divisor, const QString& text, double x1, double y1) {
    // A divisor of 0 or less counts as 1, which keeps the divisions below defined.
    const double d = divisor > 0 ? divisor : 1;
    const double left = x1 / d, top = y1 / d, height = kCodabarHeightMm / d;
    target.point(left, top + height, Qt::white);
    for (const CodabarBar& b : CodabarBars(text)) target.fillRect(left + b.x / d, top, b.width / d, height, Qt::black);
    if (const QList<CodabarBar> bars = CodabarBars(text); !bars.isEmpty())
        target.moveTo(left + (bars.last().x + bars.last().width) / d, top + height);
}
