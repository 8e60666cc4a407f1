#pragma once
#include "receipt_layouts/layout_model.h"
#include <QFont>
#include <QRectF>
#include <QSet>
#include <QWidget>
#include <functional>

// The designer's sheet: paints a layout at a scale (pixels per millimetre) with
// the origin mark and a guide grid, and lets the user drag texts, fields and
// the two ends of the selected line. Every move goes into the model at once.
class LayoutSheet : public QWidget {
public:
    enum class Kind { None, Line, Text, Field };

    LayoutSheet(LayoutDesignerModel& model, QWidget* parent = nullptr);

    double scale() const { return scale_; }
    void setScale(double pixelsPerMm);
    // Guide grid: a step that is not positive draws no lines in its direction.
    void setGuideGrid(bool on, double rowStepMm, double colStepMm);
    // Sizes the widget to the model's sheet and repaints.
    void resizeToSheet();

    // Selection display.
    void selectLine(int index);
    void markText(int index);
    void markField(int index);
    void clearSelection();
    int selectedLine() const { return selectedLine_; }
    const QSet<int>& markedTexts() const { return markedTexts_; }
    const QSet<int>& markedFields() const { return markedFields_; }

    // A new field's label is as wide as its caption until its W is entered or its
    // font chosen; a loaded field's label is W wide.
    void setFieldCaptionSized(int index, bool on);
    bool fieldCaptionSized(int index) const { return captionSized_.contains(index); }
    // The labels from `index` on take their W again (after a delete shifted them).
    void dropCaptionSizedFrom(int index);
    void clearCaptionSized() { captionSized_.clear(); update(); }

    // Where an element lies on the sheet, in millimetres.
    QRectF textRect(const LayoutText& t) const;
    QRectF fieldRect(int index) const;
    QRectF handleRect(int end) const;
    QPointF toPixels(QPointF mm) const { return mm * scale_; }

    std::function<void(Kind, int)> onPressed;  // an element was taken hold of
    std::function<void(Kind, int)> onMoved;    // an element moved
    std::function<void(int)> onTextDoubleClicked;
    std::function<void()> onEmptyClicked;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QFont fontFor(const QString& family, double points, bool bold) const;

    LayoutDesignerModel& model_;
    double scale_ = 96.0 / 25.4;
    bool grid_ = true;
    double rowStep_ = 5, colStep_ = 10;
    int selectedLine_ = -1;
    QSet<int> markedTexts_, markedFields_, captionSized_;
    // The one drag state of the sheet.
    Kind dragKind_ = Kind::None;
    int dragIndex_ = -1, dragEnd_ = 0;
    QPointF grab_;
};
