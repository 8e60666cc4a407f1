/*
 * Records the drawing calls of a chart as a list of shapes in twips and replays them on a painter.
 * The drawing methods copy the pen, colour and text settings in force into each shape, and
 * render() later needs nothing but that list, the size and the font. The widget and the PNG output
 * both replay through render() after scaling their painter by 1/15, so they show the same layout.
 */
#include "meters/energy_canvas.h"
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <cfenv>
#include <cmath>

namespace {
constexpr double kTwipsPerPixel = 15;
constexpr double kTwipsPerPoint = 20;
}  // namespace

double RoundHalfEven(double v) {
    const int mode = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back for the rest of the program. 2.5 gives 2 and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}

QFont ChartCanvas::DefaultFont() {
    QFont f(QStringLiteral("微软雅黑"));
    // Sized in pixels because one painter unit is a twip: 9 points times 20 is 180 units. A point
    // size would depend on the resolution of the device.
    f.setPixelSize(int(9 * kTwipsPerPoint));
    return f;
}

ChartCanvas::ChartCanvas(double width, double height, const QFont& font) : width_(width), height_(height), font_(font) {}

// Freezes the pen settings at the time of the call, so later setter calls leave shapes already
// recorded as they are. Width 2 becomes 30 twips and is drawn solid even when dotted is set.
ChartCanvas::Shape ChartCanvas::pen(Shape::Kind kind) const {
    Shape s;
    s.kind = kind;
    s.penWidth = penWidth_ * kTwipsPerPixel;
    s.dotted = dotted_ && penWidth_ <= 1;
    return s;
}

void ChartCanvas::add(Shape::Kind kind, const QPointF& a, const QPointF& b, const QColor& colour) {
    Shape s = pen(kind);
    s.a = a;
    s.b = b;
    s.colour = colour;
    shapes_ << s;
}

void ChartCanvas::line(double x1, double y1, double x2, double y2, const QColor& colour) {
    add(Shape::Line, {x1, y1}, {x2, y2}, colour);
}

void ChartCanvas::box(double x1, double y1, double x2, double y2, const QColor& colour) {
    add(Shape::Box, {x1, y1}, {x2, y2}, colour);
}

void ChartCanvas::circle(double x, double y, double radius, const QColor& outline) {
    Shape s = pen(Shape::Circle);
    s.a = {x, y};
    s.b = {radius, 0};
    s.colour = outline;
    s.fill = fillColour_;
    shapes_ << s;
}

void ChartCanvas::polygon(const QPolygonF& points, const QColor& colour) {
    Shape s = pen(Shape::Polygon);
    s.points = points;
    s.colour = colour;
    shapes_ << s;
}

void ChartCanvas::printText(double x, double y, const QString& text) {
    Shape s = pen(Shape::Text);
    s.a = {x, y};
    s.colour = textColour_;
    s.text = text;
    shapes_ << s;
}

double ChartCanvas::textWidth(const QString& text) const { return QFontMetricsF(font_).horizontalAdvance(text); }
double ChartCanvas::textHeight(const QString&) const { return QFontMetricsF(font_).height(); }

QStringList ChartCanvas::texts() const {
    QStringList out;
    for (const Shape& s : shapes_)
        if (s.kind == Shape::Text) out << s.text;
    return out;
}

void ChartCanvas::render(QPainter& p) const {
    p.save();
    p.setClipRect(QRectF(0, 0, width_, height_));
    p.setFont(font_);
    const QFontMetricsF fm(font_);
    for (const Shape& s : shapes_) {
        QPen pen(s.colour, s.penWidth, s.dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
        switch (s.kind) {
        case Shape::Line:
            p.setPen(pen);
            p.drawLine(s.a, s.b);
            break;
        case Shape::Box:
            p.setPen(pen);
            p.setBrush(s.colour);
            // normalized() lets the two corners come in any order, for example a bar drawn upwards
            // from its base line.
            p.drawRect(QRectF(s.a, s.b).normalized());
            break;
        case Shape::Circle:
            p.setPen(pen);
            p.setBrush(s.fill);
            p.drawEllipse(s.a, s.b.x(), s.b.x());
            break;
        case Shape::Polygon:
            // A polygon's outline is solid whatever the dotted setting was.
            p.setPen(QPen(s.colour, s.penWidth));
            p.setBrush(s.colour);
            p.drawPolygon(s.points);
            break;
        case Shape::Text:
            p.setPen(s.colour);
            // drawText places the baseline, while the shape keeps the top edge, hence the added
            // ascent.
            p.drawText(QPointF(s.a.x(), s.a.y() + fm.ascent()), s.text);
            break;
        }
        p.setBrush(Qt::NoBrush);
    }
    p.restore();
}

QImage ChartCanvas::toImage() const {
    // Rounds up so that a partly covered pixel is kept: 100 twips make 7 pixels. The minimum of 1
    // is needed because an image without width or height is null and cannot be painted on.
    QImage image(std::max(1, int(std::ceil(width_ / kTwipsPerPixel))), std::max(1, int(std::ceil(height_ / kTwipsPerPixel))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    render(p);
    return image;
}

QByteArray ChartCanvas::toPng() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    toImage().save(&buffer, "PNG");
    return bytes;
}

ChartPicture::ChartPicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

double ChartPicture::innerWidth() const { return width() * kTwipsPerPixel; }
double ChartPicture::innerHeight() const { return height() * kTwipsPerPixel; }

ChartCanvas ChartPicture::newCanvas() const { return ChartCanvas(innerWidth(), innerHeight()); }

void ChartPicture::setCanvas(const ChartCanvas& canvas) {
    // Replaces the whole drawing; changes to the caller's canvas after this need another
    // setCanvas() to appear.
    canvas_ = canvas;
    update();
}

void ChartPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    canvas_.render(p);
}
