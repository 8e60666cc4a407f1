#include "receipt_layouts/layout_sheet.h"
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr double kSheetHandleMm = 1.5;  // 85 twips
const QColor kSheetHandleColour(0, 0, 128);
const QColor kSheetFieldBackground(210, 234, 236);
constexpr double kSheetMaxMm = 5000.0;
}

LayoutSheet::LayoutSheet(LayoutDesignerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // White paper, whatever the desk around it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMouseTracking(false);
    resizeToSheet();
}

void LayoutSheet::setScale(double pixelsPerMm) {
    if (pixelsPerMm > 0) scale_ = pixelsPerMm;
    resizeToSheet();
}

void LayoutSheet::setGuideGrid(bool on, double rowStepMm, double colStepMm) {
    grid_ = on;
    rowStep_ = rowStepMm;
    colStep_ = colStepMm;
    update();
}

void LayoutSheet::resizeToSheet() {
    const double h = std::clamp(model_.sheetHeight(), 0.0, kSheetMaxMm);
    const double w = std::clamp(model_.sheetWidth(), 0.0, kSheetMaxMm);
    setFixedSize(int(std::ceil(w * scale_)), int(std::ceil(h * scale_)));
    update();
}

void LayoutSheet::selectLine(int index) {
    selectedLine_ = index;
    update();
}

void LayoutSheet::markText(int index) {
    markedTexts_.insert(index);
    update();
}

void LayoutSheet::markField(int index) {
    markedFields_.insert(index);
    update();
}

void LayoutSheet::clearSelection() {
    selectedLine_ = -1;
    markedTexts_.clear();
    markedFields_.clear();
    update();
}

QFont LayoutSheet::fontFor(const QString& family, double points, bool bold) const {
    QFont f(family);
    // Points on paper are points/72 inch: at scale_ pixels per millimetre.
    const double pixels = points * 25.4 / 72.0 * scale_;
    f.setPointSizeF(std::max(1.0, pixels * 72.0 / std::max(1, logicalDpiY())));
    f.setBold(bold);
    return f;
}

QRectF LayoutSheet::textRect(const LayoutText& t) const {
    QFontMetricsF fm(fontFor(t.字体, t.字号, t.粗体), this);
    return {t.l, t.t, fm.horizontalAdvance(t.内容) / scale_, fm.height() / scale_};
}

void LayoutSheet::setFieldCaptionSized(int index, bool on) {
    if (on)
        captionSized_.insert(index);
    else
        captionSized_.remove(index);
    update();
}

void LayoutSheet::dropCaptionSizedFrom(int index) {
    for (auto it = captionSized_.begin(); it != captionSized_.end();)
        it = *it >= index ? captionSized_.erase(it) : std::next(it);
    update();
}

QRectF LayoutSheet::fieldRect(int index) const {
    if (index < 0 || index >= model_.elements.fields.size()) return {};
    const LayoutField& f = model_.elements.fields[index];
    QFontMetricsF fm(fontFor(f.字体, f.字号, f.粗体), this);
    const double w = captionSized_.contains(index) ? fm.horizontalAdvance(f.内容) / scale_ : f.w;
    return {f.l, f.t, w, fm.height() / scale_};
}

QRectF LayoutSheet::handleRect(int end) const {
    if (selectedLine_ < 0 || selectedLine_ >= model_.elements.lines.size()) return {};
    const LayoutLine& l = model_.elements.lines[selectedLine_];
    const QPointF c = end == 0 ? QPointF(l.x1, l.y1) : QPointF(l.x2, l.y2);
    return {c.x() - kSheetHandleMm / 2, c.y() - kSheetHandleMm / 2, kSheetHandleMm, kSheetHandleMm};
}

void LayoutSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const double h = height() / scale_, w = width() / scale_;
    if (grid_) {
        p.setPen(QPen(palette().color(QPalette::Button), 0));
        // Steps closer than a pixel would only paint the sheet grey, line by line, for ever.
        if (rowStep_ * scale_ >= 1)
            for (double y = rowStep_; y <= h; y += rowStep_) p.drawLine(QPointF(0, y * scale_), QPointF(width(), y * scale_));
        if (colStep_ * scale_ >= 1)
            for (double x = colStep_; x <= w; x += colStep_) p.drawLine(QPointF(x * scale_, 0), QPointF(x * scale_, height()));
    }
    p.setPen(Qt::black);
    p.drawText(QPointF(0, QFontMetricsF(font()).ascent()), QStringLiteral(" 0,0"));

    for (const LayoutLine& l : model_.elements.lines) {
        p.setPen(QPen(Qt::black, std::max(1, l.w)));
        p.drawLine(toPixels({l.x1, l.y1}), toPixels({l.x2, l.y2}));
    }
    auto drawLabel = [&](const QString& text, const QFont& f, QRectF mm, const QColor& colour, bool marked,
                         const QColor& background) {
        p.setFont(f);
        const QRectF px(toPixels(mm.topLeft()), mm.size() * scale_);
        if (background.isValid()) p.fillRect(px, background);
        p.setPen(colour);
        p.drawText(px, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        if (marked) {
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(px);
        }
    };
    for (int i = 0; i < model_.elements.texts.size(); ++i) {
        const LayoutText& t = model_.elements.texts[i];
        drawLabel(t.内容, fontFor(t.字体, t.字号, t.粗体), textRect(t), palette().color(QPalette::WindowText),
                  markedTexts_.contains(i), QColor());
    }
    for (int i = 0; i < model_.elements.fields.size(); ++i) {
        const LayoutField& f = model_.elements.fields[i];
        drawLabel(f.内容, fontFor(f.字体, f.字号, f.粗体), fieldRect(i), Qt::blue, markedFields_.contains(i),
                  kSheetFieldBackground);
    }
    for (int end = 0; end < 2; ++end) {
        const QRectF r = handleRect(end);
        if (r.isEmpty()) continue;
        p.fillRect(QRectF(toPixels(r.topLeft()), r.size() * scale_), kSheetHandleColour);
    }
}

void LayoutSheet::mousePressEvent(QMouseEvent* e) {
    const QPointF mm = e->position() / scale_;
    dragKind_ = Kind::None;
    for (int end = 0; end < 2; ++end) {
        if (handleRect(end).contains(mm)) {
            dragKind_ = Kind::Line;
            dragIndex_ = selectedLine_;
            dragEnd_ = end;
            grab_ = mm;
            return;
        }
    }
    // The element in front (the last drawn) is taken first.
    for (int i = int(model_.elements.fields.size()) - 1; i >= 0; --i) {
        if (fieldRect(i).contains(mm)) {
            dragKind_ = Kind::Field;
            dragIndex_ = i;
            grab_ = mm;
            if (onPressed) onPressed(Kind::Field, i);
            return;
        }
    }
    for (int i = int(model_.elements.texts.size()) - 1; i >= 0; --i) {
        if (textRect(model_.elements.texts[i]).contains(mm)) {
            dragKind_ = Kind::Text;
            dragIndex_ = i;
            grab_ = mm;
            if (onPressed) onPressed(Kind::Text, i);
            return;
        }
    }
    if (onEmptyClicked) onEmptyClicked();
}

void LayoutSheet::mouseMoveEvent(QMouseEvent* e) {
    if (dragKind_ == Kind::None) return;
    const QPointF mm = e->position() / scale_;
    const QPointF d = mm - grab_;
    grab_ = mm;
    ReceiptLayoutElements& el = model_.elements;
    switch (dragKind_) {
    case Kind::Text:
        if (dragIndex_ >= el.texts.size()) return;
        el.texts[dragIndex_].l += d.x();
        el.texts[dragIndex_].t += d.y();
        break;
    case Kind::Field:
        if (dragIndex_ >= el.fields.size()) return;
        el.fields[dragIndex_].l += d.x();
        el.fields[dragIndex_].t += d.y();
        break;
    case Kind::Line: {
        if (dragIndex_ < 0 || dragIndex_ >= el.lines.size()) return;
        LayoutLine& l = el.lines[dragIndex_];
        if (dragEnd_ == 0) {
            l.x1 += d.x();
            l.y1 += d.y();
        } else {
            l.x2 += d.x();
            l.y2 += d.y();
        }
        break;
    }
    case Kind::None: break;
    }
    update();
    if (onMoved) onMoved(dragKind_, dragIndex_);
}

void LayoutSheet::mouseReleaseEvent(QMouseEvent*) {
    dragKind_ = Kind::None;
}

void LayoutSheet::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPointF mm = e->position() / scale_;
    // A field lies in front of the texts and has no in-place editor.
    for (int i = 0; i < model_.elements.fields.size(); ++i)
        if (fieldRect(i).contains(mm)) return;
    for (int i = int(model_.elements.texts.size()) - 1; i >= 0; --i)
        if (textRect(model_.elements.texts[i]).contains(mm)) {
            if (onTextDoubleClicked) onTextDoubleClicked(i);
            return;
        }
}
