/*
 * Converts notice units to device pixels and draws text, lines and fills there, keeping a current
 * position between calls. Text is measured on a fixed high-resolution image instead of the target
 * device, so positions agree between screen and printer. The paper widget paints a white sheet and
 * hands a millimetre painter to its draw callback.
 */
#include "common/notice_painter.h"
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QPaintDevice>

namespace {
// The reference device of text measures: 1200 dots per inch.
constexpr double kMeasureDpi = 1200.0;

// Built once, on first use. Nothing is drawn on it; only its resolution counts: 1200 / 0.0254 +
// 0.5 is cut to 47244 dots per metre.
const QImage& MeasureDevice() {
    static const QImage img = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return i;
    }();
    return img;
}
}  // namespace

QFont NoticeFont(const QString& name, double points, bool bold) {
    QFont f(name);
    // Qt rejects a point size of zero or less, so 9 stands in for it; setFontSize falls back to 1
    // instead.
    f.setPointSizeF(points > 0 ? points : 9);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double NoticeTextWidthMm(const QString& fontName, double points, const QString& text, bool bold) {
    QFontMetricsF fm(NoticeFont(fontName, points, bold), &MeasureDevice());
    return fm.horizontalAdvance(text) / kMeasureDpi * 25.4;
}

double NoticeTextHeightMm(const QString& fontName, double points, const QString& text) {
    QFontMetricsF fm(NoticeFont(fontName, points), &MeasureDevice());
    Q_UNUSED(text);
    return fm.height() / kMeasureDpi * 25.4;
}

NoticePainter::NoticePainter(QPainter& painter, double unitsPerInch)
    : painter_(painter), unitsPerInch_(unitsPerInch), font_(NoticeFont(QStringLiteral("宋体"), 9)) {
    const QPaintDevice* d = painter.device();
    // With 25.4 units per inch, a 96 dpi screen gives about 3.78 pixels per unit.
    scale_ = (d ? d->logicalDpiX() : 96) / unitsPerInch;
}

void NoticePainter::setFontName(const QString& name) {
    font_ = NoticeFont(name, font_.pointSizeF(), font_.bold());
}
void NoticePainter::setFontSize(double points) { font_.setPointSizeF(points > 0 ? points : 1); }
void NoticePainter::setFontBold(bool bold) { font_.setBold(bold); }

void NoticePainter::print(const QString& text) {
    if (text.isEmpty()) return;
    painter_.setFont(font_);
    painter_.setPen(color_);
    const QFontMetricsF fm(font_, painter_.device());
    // drawText expects the baseline, so the ascent, already in device pixels, is added below the
    // top edge.
    painter_.drawText(QPointF(toDevice(x_), toDevice(y_) + fm.ascent()), text);
    // Advances by the measured width, not the device's own, so text printed next starts at the
    // same unit position on every device.
    x_ += textWidth(text);
}

double NoticePainter::textWidth(const QString& text) const {
    return NoticeTextWidthMm(font_.family(), font_.pointSizeF(), text, font_.bold()) / 25.4 * unitsPerInch_;
}

double NoticePainter::textHeight(const QString& text) const {
    return NoticeTextHeightMm(font_.family(), font_.pointSizeF(), text) / 25.4 * unitsPerInch_;
}

void NoticePainter::line(double x1, double y1, double x2, double y2) {
    // A pen of width 0 is cosmetic: one pixel wide at any scale.
    painter_.setPen(QPen(color_, 0));
    painter_.drawLine(QPointF(toDevice(x1), toDevice(y1)), QPointF(toDevice(x2), toDevice(y2)));
    x_ = x2;
    y_ = y2;
}

void NoticePainter::fillRect(double x, double y, double w, double h, const QColor& color) {
    // Unlike line() and point(), this leaves the current position alone.
    painter_.fillRect(QRectF(toDevice(x), toDevice(y), toDevice(w), toDevice(h)), color);
}

void NoticePainter::point(double x, double y, const QColor& color) {
    painter_.setPen(QPen(color, 0));
    painter_.drawPoint(QPointF(toDevice(x), toDevice(y)));
    x_ = x;
    y_ = y;
}

void NoticePaperWidget::setPaperMm(double w, double h) {
    const double s = logicalDpiX() / 25.4;
    // At 96 dpi, a 210 x 297 mm paper becomes 794 x 1123 pixels.
    setFixedSize(std::max(1, int(w * s + 0.5)), std::max(1, int(h * s + 0.5)));
    update();
}

void NoticePaperWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!draw) return;
    NoticePainter t(p, 25.4);
    draw(t);
}

void NoticePaperWidget::mouseReleaseEvent(QMouseEvent*) {
    if (clicked) clicked();
}

void NoticePaperWidget::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && clicked) {
        clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}
