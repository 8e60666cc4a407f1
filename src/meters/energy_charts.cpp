#include "meters/energy_charts.h"
#include <QLineF>
#include <QRectF>
#include <algorithm>
#include "common/values.h"
#include "meters/energy_canvas.h"
#include "meters/energy_palette.h"
#include <algorithm>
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

// Whether a box comes within `margin` of the pie: its top, the rim's band below the edge and
// the rim's lower edge (each ellipse tested in coordinates where it is the unit circle).
bool PieCovers(const PieGeometry& g, const QRectF& box, double margin) {
    const QRectF r = box.adjusted(-margin, -margin, margin, margin);
    const auto ellipseMeets = [&](double cy) {
        const double u = std::clamp(0.0, (r.left() - g.cx) / g.r, (r.right() - g.cx) / g.r);
        const double v = std::clamp(0.0, (r.top() - cy) / g.ry, (r.bottom() - cy) / g.ry);
        return u * u + v * v <= 1;
    };
    return ellipseMeets(g.cy) || ellipseMeets(g.cy + g.rim)
           || r.intersects(QRectF(g.cx - g.r, g.cy, 2 * g.r, g.rim));
}

// A slice's label, name over share, placed outside the pie beside the middle of its slice. Where
// that spot would run over the pie, another label or the picture's edge, the label takes the free
// spot nearest to it, joined to its slice by a thin line; each label stays whole and readable.
struct PieLabel {
    const PieSlice* slice = nullptr;
    double angle = 0;  // the middle of the slice
};

// Whether the segment from a to b passes through the box (Liang-Barsky clipping).
bool SegmentMeets(const QPointF& a, const QPointF& b, const QRectF& box) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

void PieLabelsDraw(ChartCanvas& c, const PieGeometry& g, const QList<PieLabel>& labels) {
    constexpr double kGap = 240, kMargin = 45, kStep = 45;
    const double lineHeight = c.textHeight(QStringLiteral("0"));
    QList<QRectF> placed;
    QList<QLineF> leaders;
    for (const PieLabel& l : labels) {
        const PieSlice& s = *l.slice;
        const double w = std::max(c.textWidth(s.text), c.textWidth(s.share)), h = 2 * lineHeight;
        const double cosA = std::cos(l.angle), sinA = std::sin(l.angle);
        // The slice's edge at its middle (below the rim in the lower half), and the spot beyond it.
        const QPointF edge(g.cx - g.r * cosA, g.cy - g.ry * sinA + (sinA < 0 ? g.rim : 0));
        const QPointF at = edge + QPointF(-cosA, -sinA) * kGap;
        const QRectF wanted(at.x() - w * (0.5 + 0.5 * cosA), at.y() - h * (0.5 + 0.5 * sinA), w, h);
        const auto leaderEnd = [&](const QRectF& r) {
            return QPointF(std::clamp(edge.x(), r.left(), r.right()), std::clamp(edge.y(), r.top(), r.bottom()));
        };
        // A line to the box that runs outside the pie and crosses no other line.
        const auto lineClear = [&](const QRectF& r) {
            const QLineF line(edge + QPointF(-cosA, -sinA) * kMargin, leaderEnd(r));
            for (int i = 0; i <= 24; ++i) {
                const QPointF p = line.pointAt(i / 24.0);
                if (PieCovers(g, QRectF(p, p), 0)) return false;
            }
            return std::none_of(leaders.cbegin(), leaders.cend(),
                                [&](const QLineF& k) { return line.intersects(k) == QLineF::BoundedIntersection; });
        };
        // Inside the picture, off the pie, apart from the labels and off their lines; its own
        // line, where it needs one, crossing no label.
        const auto free = [&](const QRectF& r, bool withLine, bool clearLine) {
            if (r.left() < 0 || r.top() < 0 || r.right() > c.width() || r.bottom() > c.height()) return false;
            if (PieCovers(g, r, kMargin)) return false;
            const QRectF apart = r.adjusted(-kMargin, -kMargin, kMargin, kMargin);
            for (const QRectF& o : placed)
                if (o.intersects(apart) || (withLine && SegmentMeets(edge, leaderEnd(r), o))) return false;
            if (std::any_of(leaders.cbegin(), leaders.cend(), [&](const QLineF& k) { return SegmentMeets(k.p1(), k.p2(), apart); }))
                return false;
            return !withLine || !clearLine || lineClear(r);
        };
        QRectF chosen = wanted;
        if (!free(wanted, false, true)) {
            // The nearest free spot whose line runs clear of the pie and the other lines; where
            // the picture has none, the nearest free spot.
            double best = -1;
            for (const bool clearLine : {true, false}) {
                if (best >= 0) break;
                for (double y = 0; y + h <= c.height(); y += kStep)
                    for (double x = 0; x + w <= c.width(); x += kStep) {
                        const QRectF r(x, y, w, h);
                        const QPointF d = r.center() - wanted.center();
                        const double distance = d.x() * d.x() + d.y() * d.y();
                        if ((best < 0 || distance < best) && free(r, distance > h * h, clearLine)) {
                            best = distance;
                            chosen = r;
                        }
                    }
            }
            // No free spot in the picture: the wanted one, kept inside it.
            if (best < 0)
                chosen.moveTo(std::clamp(wanted.left(), 0.0, std::max(0.0, c.width() - w)),
                              std::clamp(wanted.top(), 0.0, std::max(0.0, c.height() - h)));
            else if (best > h * h) {
                const QPointF end = leaderEnd(chosen);
                c.setPenWidth(1);
                c.line(edge.x(), edge.y(), end.x(), end.y(), Qt::darkGray);
                c.setPenWidth(2);
                leaders << QLineF(edge, end);
            }
        }
        placed << chosen;
        c.printText(chosen.left(), chosen.top(), s.text);
        c.printText(chosen.left(), chosen.top() + lineHeight, s.share);
    }
}

void PieSliceDraw(ChartCanvas& c, const PieGeometry& g, double a0, double a1, const PieSlice& s,
                  const SeriesPalette& palette) {
    const double x0 = g.cx - g.r * std::cos(a0), y0 = g.cy - g.r * std::sin(a0);
    const double x1 = g.cx - g.r * std::cos(a1), y1 = g.cy - g.r * std::sin(a1);
    const QColor colour = palette.colour(s.entry), rim = palette.rimColour(s.entry);
    if (y0 <= g.cy && y1 > g.cy) {
        PieFill(c, g, x0, g.cx + g.r, true, colour, rim);
        PieFill(c, g, g.cx + g.r, x1, false, colour, rim);
    } else if (y0 > g.cy) {
        PieFill(c, g, x1, x0, false, colour, rim);
    } else {
        PieFill(c, g, x0, x1, true, colour, rim);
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
    double running = 0, a0 = 0;
    QList<PieLabel> labels;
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
        if (p > 0) {
            PieSliceDraw(c, g, a0, a1, s, palette);
            labels << PieLabel{&s, (a0 + a1) / 2};
        }
        a0 = a1;
    }
    // The labels after every slice, so that none is painted over.
    PieLabelsDraw(c, g, labels);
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
