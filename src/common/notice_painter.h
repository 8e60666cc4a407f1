#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <functional>

// Draws on a printer page, an image or a widget in the units of a notice (millimetres,
// or twips for the dunning sheet), from the top-left corner, y downwards, with a current
// position and font as the classic printer object had. A text is placed by the top-left
// corner of its line. Text widths are measured the same way on every device, so a
// right edge that the designer stored lands where the designer showed it.
class NoticePainter {
public:
    NoticePainter(QPainter& painter, double unitsPerInch);

    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    const QFont& font() const { return font_; }

    void moveTo(double x, double y) { x_ = x; y_ = y; }
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    // Writes the text with its top-left corner at the current position.
    void print(const QString& text);
    void printAt(double x, double y, const QString& text) { moveTo(x, y); print(text); }
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("8")) const;
    void line(double x1, double y1, double x2, double y2);
    void fillRect(double x, double y, double w, double h, const QColor& color);
    void point(double x, double y, const QColor& color);
    void setColor(const QColor& c) { color_ = c; }

    QPainter& painter() { return painter_; }

private:
    double toDevice(double units) const { return units * scale_; }

    QPainter& painter_;
    double unitsPerInch_;
    double scale_;  // device pixels per unit
    QFont font_;
    QColor color_ = Qt::black;
    double x_ = 0, y_ = 0;
};

// The width of a text in millimetres in a font of that name and size, the same on
// every device (the designer's labels and the printed right edges use it).
double NoticeTextWidthMm(const QString& fontName, double points, const QString& text, bool bold = false);
double NoticeTextHeightMm(const QString& fontName, double points, const QString& text = QStringLiteral("8"));
// A font of a notice: the name and size as given, no hinting (so widths scale).
QFont NoticeFont(const QString& name, double points, bool bold = false);

// A picture of a paper in millimetres on screen: white, sized to the paper, drawn by
// `draw` with a NoticePainter in millimetres; a click, Space or Enter runs `clicked`.
class NoticePaperWidget : public QWidget {
public:
    explicit NoticePaperWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(NoticePainter&)> draw;
    std::function<void()> clicked;
    // Sizes the picture to a paper of that many millimetres.
    void setPaperMm(double w, double h);
protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
};
