#include "common/grid_helpers.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include <QFontMetrics>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

FlexGrid* gWheelGrid = nullptr;

namespace {
// The text measured in the form's font plus the margin, and never less than what the
// cell needs to show the text whole as Qt draws it (font, padding, grid line).
double CellWidth(const FlexGrid& g, const QFontMetrics& fm, int r, int c, double margin) {
    return std::max(fm.horizontalAdvance(g.textMatrix(r, c)) * 15.0 + margin, PixelsToTwips(g.cellWidthNeeded(r, c)));
}
QFontMetrics MetricsOf(const FlexGrid& g, const QWidget* form) { return QFontMetrics(form ? form->font() : g.font()); }

class WheelFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Wheel) return false;
        if (!gWheelGrid) return true;
        auto* w = static_cast<QWheelEvent*>(e);
        GridWheelStep(*gWheelGrid, w->angleDelta().y());
        return true;
    }
};
QPointer<FlexGrid> gHooked;
QPointer<WheelFilter> gFilter;
}

void GridAutoColWidth(FlexGrid& g, const QWidget* form) {
    QFontMetrics fm = MetricsOf(g, form);
    for (int c = 0; c < g.cols(); ++c) {
        double w = 0;
        if (g.fixedAlignment(c) != FlexGrid::General)
            for (int r = 0; r < g.rows(); ++r) w = std::max(w, CellWidth(g, fm, r, c, 120));
        if (w != 0) g.setColWidth(c, std::nearbyint(w));
    }
}

void GridSetColWidths(FlexGrid& g, const QWidget* form) {
    QFontMetrics fm = MetricsOf(g, form);
    for (int c = 0; c < g.cols(); ++c) {
        double w = 0;
        if (g.fixedAlignment(c) != FlexGrid::General)
            for (int r = 0; r < g.rows(); ++r) w = std::max(w, CellWidth(g, fm, r, c, 90));
        g.setColWidth(c, std::nearbyint(w));
    }
}

void GridAutoColWidthAll(FlexGrid& g, const QWidget* form) {
    QFontMetrics fm = MetricsOf(g, form);
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) {
            double w = CellWidth(g, fm, r, c, 90);
            if (w > g.colWidth(c)) g.setColWidth(c, std::nearbyint(w));
        }
}

void GridWidenToRow(FlexGrid& g, int row, const QWidget* form, int firstCol, int lastCol) {
    QFontMetrics fm = MetricsOf(g, form);
    for (int c = std::max(0, firstCol); c <= lastCol && c < g.cols(); ++c) {
        if (g.textMatrix(row, c).isEmpty()) continue;
        double w = CellWidth(g, fm, row, c, 90);
        if (w > g.colWidth(c)) g.setColWidth(c, std::nearbyint(w));
    }
}

void ResetGrid(FlexGrid& g) {
    g.setRows(1);
    g.setRows(2);
}

void StripeGrid(FlexGrid& g, int rows) {
    g.setRows(rows);
    g.setUpdatesEnabled(false);
    for (int i = g.fixedRows(); i < g.rows(); ++i) {
        const QColor& c = ((i - g.fixedRows()) % 2 == 0) ? kStripeCream : kStripeGrey;
        for (int j = g.fixedCols(); j < g.cols(); ++j) g.setCellBackColor(i, j, c);
    }
    g.setUpdatesEnabled(true);
    if (g.rows() > g.fixedRows()) {
        g.setRow(g.rows() - 1);
        g.setCol(std::max(0, g.cols() - 1));
    }
}

void GridWheelStep(FlexGrid& g, int delta) {
    int top = g.topRow();
    if (delta < 0) {
        int step = 1;
        for (int i = top; i < g.rows(); ++i) {
            if (!g.rowIsVisible(i)) {
                if (i == g.rows() - 1) step = 2;
                break;
            }
        }
        g.setTopRow(std::min(top + step, g.rows() - 1));
    } else if (top > g.fixedRows()) {
        g.setTopRow(top - 1);
    }
}

void HookMouseWheel(FlexGrid* grid) {
    if (!grid || gHooked == grid) return;
    if (gHooked) UnhookMouseWheel(gHooked);
    gFilter = new WheelFilter(grid);
    grid->viewport()->installEventFilter(gFilter);
    gHooked = grid;
}

void UnhookMouseWheel(FlexGrid* grid) {
    if (!grid || gHooked != grid) return;
    if (gFilter) {
        grid->viewport()->removeEventFilter(gFilter);
        delete gFilter;
    }
    gHooked = nullptr;
}
