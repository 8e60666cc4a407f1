#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QWidget>

class QPainter;

// The drawing surface of an energy chart, in twips (y downwards): what a chart draws is
// kept as a list of shapes, its persistent image, which the screen shows and printing and
// export take at any scale. Texts are measured in the picture's font at its size in twips,
// so a drawing is laid out alike on every device.
class ChartCanvas {
public:
    struct Shape {
        enum Kind { Line, Box, Circle, Polygon, Text };
        Kind kind = Line;
        QPointF a, b;          // line ends; box corners; circle centre (a) with radius in b.x(); text top-left (a)
        QPolygonF points;      // polygon
        QColor colour;         // line, box and polygon colour, circle outline, text colour
        QColor fill;           // circle fill
        double penWidth = 15;  // twips
        bool dotted = false;
        QString text;
    };

    ChartCanvas() = default;
    ChartCanvas(double width, double height, const QFont& font = DefaultFont());

    double width() const { return width_; }
    double height() const { return height_; }
    const QFont& font() const { return font_; }

    void clear() { shapes_.clear(); }
    // Pen width in screen pixels (15 twips each); a width above 1 always draws solid.
    void setPenWidth(int pixels) { penWidth_ = pixels; }
    void setDotted(bool dotted) { dotted_ = dotted; }
    void setTextColour(const QColor& c) { textColour_ = c; }
    void setFillColour(const QColor& c) { fillColour_ = c; }

    void line(double x1, double y1, double x2, double y2, const QColor& colour);
    // A box between two corners, filled and outlined in the colour.
    void box(double x1, double y1, double x2, double y2, const QColor& colour);
    // A circle outlined in `outline`, filled with the fill colour.
    void circle(double x, double y, double radius, const QColor& outline);
    void polygon(const QPolygonF& points, const QColor& colour);
    // A text with its top-left corner at (x, y), in the text colour.
    void printText(double x, double y, const QString& text);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    const QList<Shape>& shapes() const { return shapes_; }
    // The texts printed, in order.
    QStringList texts() const;

    // Draws the shapes on a painter whose units are twips.
    void render(QPainter& painter) const;
    // The drawing as an image on a white ground, at the screen's 15 twips to the pixel.
    QImage toImage() const;
    QByteArray toPng() const;

    // The charts' font: 9-point 微软雅黑, sized in twips.
    static QFont DefaultFont();

private:
    Shape pen(Shape::Kind kind) const;
    void add(Shape::Kind kind, const QPointF& a, const QPointF& b, const QColor& colour);
    double width_ = 0, height_ = 0;
    QFont font_;
    int penWidth_ = 1;
    bool dotted_ = false;
    QColor textColour_ = Qt::black, fillColour_ = Qt::black;
    QList<Shape> shapes_;
};

// A picture box of the chart screens: shows its canvas at 15 twips to the pixel, from
// the top-left corner, as the canvas was drawn (a later resize does not redraw it).
class ChartPicture : public QWidget {
public:
    explicit ChartPicture(QWidget* parent = nullptr);
    // The inner size in twips.
    double innerWidth() const;
    double innerHeight() const;
    // A new empty canvas of the picture's inner size.
    ChartCanvas newCanvas() const;
    void setCanvas(const ChartCanvas& canvas);
    const ChartCanvas& canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartCanvas canvas_;
};

// Rounds to the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double v);
