#include "meters/energy_charts.h"
#include <QRectF>
#include <algorithm>
#include "common/values.h"
#include "meters/energy_canvas.h"
#include "meters/energy_palette.h"
#include <algorithm>
#include <functional>
#include <cmath>

namespace {
const QColor kChartDarkRed(128, 0, 0);
constexpr double kAxisX = 400;

// The single-precision π of the pie; its full turn falls just short of 2π, so a slice
// ending there lies in the lower half.
const double kPiePi = double(3.1415925f);

struct PieGeometry {
    double r = 0, ry = 0, rim = 0, cx = 0, cy = 0;
    double upperY(double x) const { return cy - ry * std::sqrt(std::max(0.0, 1 - std::pow((x - cx) / r, 2))); }
    double lowerY(double x) const { return cy + ry * std::sqrt(std::max(0.0, 1 - std::pow((x - cx) / r, 2))); }
};

// A run of steps from u to v by s (±0.5): where it ends (the first x past v) and the last y.
struct PieRunEnd {
    double x = 0, y = 0;
};
PieRunEnd PieRun(double u, double v, double s, const std::function<double(double)>& yOf, double yBefore) {
    const double steps = std::floor((v - u) / s + 1e-9);
    if (steps < 0) return {u, yBefore};
    return {u + (steps + 1) * s, yOf(u + steps * s)};
}

// The slice's part over the x range [a, b] of one half: rays from the centre to the edge
// (a polygon), and in the lower half the rim below the edge.
void PieFill(ChartCanvas& c, const PieGeometry& g, double a, double b, bool upper, const QColor& colour,
             const QColor& rim) {
    if (a > b) std::swap(a, b);
    const int n = std::max(2, int(std::ceil((b - a) / 20)));
    QPolygonF edge;
    for (int i = 0; i <= n; ++i) {
        const double x = a + (b - a) * i / n;
        edge << QPointF(x, upper ? g.upperY(x) : g.lowerY(x));
    }
    if (!upper) {
        QPolygonF band = edge;
        for (int i = int(edge.size()) - 1; i >= 0; --i) band << QPointF(edge[i].x(), edge[i].y() + g.rim);
        c.polygon(band, rim);
    }
    QPolygonF slice = edge;
    slice.prepend(QPointF(g.cx, g.cy));
    c.polygon(slice, colour);
}

// A slice's label (name over share) kept inside the picture and clear of the labels placed
// before it: moved in from an edge, then down (or up, at the bottom) past any it meets.
QPointF PieLabelPlace(const ChartCanvas& c, const PieSlice& s, double x, double yName, double yShare,
                      QList<QRectF>& placed) {
    const double w = std::max(c.textWidth(s.text), c.textWidth(s.share));
    const double h = std::max(yShare - yName, 0.0) + c.textHeight(s.share);
    const double maxX = std::max(0.0, c.width() - w), maxY = std::max(0.0, c.height() - h);
    QRectF r(std::clamp(x, 0.0, maxX), std::clamp(yName, 0.0, maxY), w, h);
    for (int step = 0; step < 2 * placed.size() + 2; ++step) {
        const auto hit = std::find_if(placed.cbegin(), placed.cend(), [&](const QRectF& o) { return o.intersects(r); });
        if (hit == placed.cend()) break;
        const double below = hit->bottom() + 1;
        r.moveTop(below + h <= c.height() ? below : std::max(0.0, hit->top() - h - 1));
    }
    placed << r;
    return r.topLeft();
}

void PieSliceDraw(ChartCanvas& c, const PieGeometry& g, double a0, double a1, const PieSlice& s,
                  const SeriesPalette& palette, double& lastY, QList<QRectF>& placed) {
    const double x0 = g.cx - g.r * std::cos(a0), y0 = g.cy - g.r * std::sin(a0);
    const double x1 = g.cx - g.r * std::cos(a1), y1 = g.cy - g.r * std::sin(a1);
    const QColor colour = palette.colour(s.entry), rim = palette.rimColour(s.entry);
    const auto upper = [&](double x) { return g.upperY(x); };
    const auto lower = [&](double x) { return g.lowerY(x); };
    const auto texts = [&](double x, double yName, double yShare) {
        const QPointF at = PieLabelPlace(c, s, x, yName, yShare, placed);
        c.printText(at.x(), at.y(), s.text);
        c.printText(at.x(), at.y() + (yShare - yName), s.share);
    };
    if (y0 <= g.cy && y1 > g.cy) {
        PieFill(c, g, x0, g.cx + g.r, true, colour, rim);
        const PieRunEnd up = PieRun(x0, g.cx + g.r, 0.5, upper, lastY);
        texts(up.x + 200, up.y - 200, up.y);
        PieFill(c, g, g.cx + g.r, x1, false, colour, rim);
        lastY = PieRun(g.cx + g.r, x1, -0.5, lower, up.y).y;
    } else if (y0 > g.cy) {
        PieFill(c, g, x1, x0, false, colour, rim);
        const PieRunEnd down = PieRun(x0, x1, -0.5, lower, lastY);
        texts(down.x + 200, down.y + 100, down.y);
        lastY = down.y;
    } else {
        PieFill(c, g, x0, x1, true, colour, rim);
        const PieRunEnd up = PieRun(x0, x1, 0.5, upper, lastY);
        texts(2 * up.x / 3, up.y - 200, up.y);
        lastY = up.y;
    }
}

void MonthChartFrame(ChartCanvas& c, const MonthChartData& d, const MonthChartScale& s, double labelDrop) {
    const double sw = c.width();
    c.clear();
    c.setPenWidth(2);
    c.setDotted(false);
    c.line(kAxisX, 0, kAxisX, s.y0, Qt::black);
    c.line(kAxisX, s.y0, sw, s.y0, Qt::black);
    c.setPenWidth(1);
    c.setTextColour(Qt::black);
    c.printText(0, s.y0 - 90, QStringLiteral(" 0"));
    c.setDotted(true);
    for (int i = 1; i <= s.lines; ++i) {
        const double y = s.y0 - i * s.tick;
        c.line(kAxisX, y, sw, y, Qt::black);
        if (!s.empty()) c.printText(0, y, u' ' + PlainNumber(RoundHalfEven(i * s.step)));
    }
    for (int i = 1; i <= d.monthHeaders.size(); ++i) {
        const double x = kAxisX + i * s.groupWidth;
        c.line(x, 0, x, s.y0, Qt::black);
        c.printText(x - 150, s.y0 + labelDrop, MonthLabel(d.monthHeaders[i - 1]));
    }
}
}  // namespace

QString PlainNumber(double v) {
    if (!std::isfinite(v)) return QStringLiteral("0");
    if (v == 0) return QStringLiteral("0");
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    const int decimals = std::clamp(14 - magnitude, 0, 340);
    QString t = QString::number(v, 'f', decimals);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}

double CellValue(const QString& text) { return LeadingNumber(text, NumberRules{.exponent = true}); }

QString MonthLabel(const QString& header) { return header.left(2) + u'月'; }

void DrawPieChart(ChartCanvas& c, const QList<PieSlice>& slices, const SeriesPalette& palette, int scale) {
    const double w = c.width();
    PieGeometry g;
    g.r = scale == 1 ? w / 3 : w / 4;
    g.ry = 0.54 * g.r;
    g.rim = g.ry / 2.5;
    g.cx = RoundHalfEven(w / 2);
    g.cy = RoundHalfEven(scale == 1 ? w / 3.25 : w / 6.25);
    c.clear();
    c.setPenWidth(2);
    c.setDotted(false);
    c.setTextColour(Qt::black);
    if (g.r <= 0) return;
    const double fullTurn = 2 * kPiePi;
    double running = 0, a0 = 0, lastY = 0;
    QList<QRectF> placed;
    for (int i = 0; i < slices.size(); ++i) {
        const PieSlice& s = slices[i];
        const double p = std::round(CellValue(s.share) * 100) / 100;
        double a1 = 0;
        if (i == slices.size() - 1) {
            running = 100;
            a1 = fullTurn;
        } else {
            running += p;
            a1 = fullTurn * running / 100;
        }
        if (p > 0) PieSliceDraw(c, g, a0, a1, s, palette, lastY, placed);
        a0 = a1;
    }
}

double MonthChartScale::yOf(double value) const {
    if (empty()) return y0;
    return RoundHalfEven(y0 - y0 * value / top);
}

MonthChartScale MonthScale(const ChartCanvas& c, const MonthChartData& d, int leading) {
    MonthChartScale s;
    const int months = int(d.monthHeaders.size());
    s.lines = months + leading;
    s.y0 = RoundHalfEven(c.height() - 250);
    s.top = d.maximum > 0 ? d.maximum + d.maximum / s.lines : 0;
    s.step = s.top / s.lines;
    s.tick = RoundHalfEven(s.y0 / s.lines);
    s.groupWidth = RoundHalfEven((c.width() - kAxisX) / (months + 1));
    return s;
}

void DrawBarChart(ChartCanvas& c, const MonthChartData& d) {
    const MonthChartScale s = MonthScale(c, d, 3);
    MonthChartFrame(c, d, s, 0);
    c.setDotted(false);
    if (!s.empty() && !d.rows.isEmpty()) {
        const double barW = RoundHalfEven(s.groupWidth / double(d.rows.size()));
        const double h = c.textHeight(QStringLiteral("年度"));
        c.setTextColour(kChartDarkRed);
        for (int m = 0; m < d.monthHeaders.size(); ++m) {
            const double x0 = kAxisX + m * s.groupWidth;
            const QString label = MonthLabel(d.monthHeaders[m]);
            for (int j = 1; j <= d.rows.size(); ++j) {
                const MonthSeries& row = d.rows[j - 1];
                const QString text = m < row.values.size() ? row.values[m] : QString();
                const double y = s.yOf(CellValue(text));
                const double left = x0 + (j - 1) * barW;
                c.box(left, s.y0 - 40, x0 + j * barW, y, row.colour);
                // The three lines stand inside the picture: a bar reaching its top has them lower.
                const double top = std::max(0.0, y - 3 * h);
                const auto centred = [&](const QString& t, double lineTop) {
                    const double x = left + (barW - c.textWidth(t)) / 2;
                    c.printText(std::clamp(x, 0.0, std::max(0.0, c.width() - c.textWidth(t))), lineTop, t);
                };
                centred(row.year, top);
                centred(label, top + h);
                centred(text, top + 2 * h);
            }
        }
    }
    c.setPenWidth(1);
    c.setDotted(false);
    c.setTextColour(kChartDarkRed);
}

void DrawLineChart(ChartCanvas& c, const MonthChartData& d) {
    const MonthChartScale s = MonthScale(c, d, 2);
    MonthChartFrame(c, d, s, 30);
    c.setPenWidth(2);
    c.setDotted(false);
    if (s.empty()) return;
    const int months = int(d.monthHeaders.size());
    for (const MonthSeries& row : d.rows) {
        const auto value = [&](int m) { return m < row.values.size() ? CellValue(row.values[m]) : 0.0; };
        const auto point = [&](int m) { return QPointF(kAxisX + (m + 1) * s.groupWidth, s.yOf(value(m))); };
        const auto label = [&](int m) {
            if (value(m) == 0) return;
            c.setTextColour(kChartDarkRed);
            c.printText(point(m).x() + 100, point(m).y() - 150, u' ' + PlainNumber(value(m)));
        };
        for (int m = 1; m < months; ++m) {
            const QPointF p = point(m), before = point(m - 1);
            c.setFillColour(Qt::black);
            c.circle(p.x(), p.y(), 30, Qt::black);
            c.line(before.x(), before.y(), p.x(), p.y(), row.colour);
            label(m - 1);
            label(m);
        }
    }
}
