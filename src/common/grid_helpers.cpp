/*
 * Fits grid columns to their texts, resets and stripes rows, and handles wheel and key events on a
 * grid. The width functions share ColumnNeed, which works in twips at 15 to a pixel; they differ
 * in margin, in the columns they skip and in whether they may narrow. HookMouseWheel puts a filter
 * on the grid's viewport, and that filter hands the wheel delta to GridWheelStep for the grid in
 * gWheelGrid. The hook functions track their grid in gHooked and leave gWheelGrid as it is.
 */
#include "common/grid_helpers.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

FlexGrid* gWheelGrid = nullptr;

namespace {
// The width a column needs over the rows the grid samples: each text measured in the
// form's font plus the margin (an empty cell needs the margin alone), and never less than
// what a cell needs to show its text whole as Qt draws it (font, padding, grid line). Qt's
// own measure is taken of the header rows, of cells in a font of their own and of the
// widest text in the grid's font, which is the widest as Qt draws the rest.
double ColumnNeed(const FlexGrid& g, const QFontMetrics& fm, const QList<int>& rows, int c, double margin) {
    const QFontMetrics gridMetrics(g.font());
    double need = 0;
    int widestRow = -1, widest = -1;
    for (int r : rows) {
        const QString t = g.textMatrix(r, c);
        // A text 40 pixels wide with margin 90 needs 40 * 15 + 90 = 690 twips. An empty text has
        // width 0, so the margin is already counted before the next line skips it. With no rows at
        // all the result is 0.
        need = std::max(need, fm.horizontalAdvance(t) * 15.0 + margin);
        if (t.isEmpty()) continue;
        if (r < g.fixedRows() || g.cellFontBold(r, c) || g.cellFontItalic(r, c)) {
            need = std::max(need, PixelsToTwips(g.cellWidthNeeded(r, c)));
        } else if (const int w = gridMetrics.horizontalAdvance(t); w > widest) {
            widest = w;
            widestRow = r;
        }
    }
    // widestRow stays -1 when the column has no plain data text; then the header and bold or
    // italic cells have settled the need.
    if (widestRow >= 0) need = std::max(need, PixelsToTwips(g.cellWidthNeeded(widestRow, c)));
    return need;
}
QFontMetrics MetricsOf(const FlexGrid& g, const QWidget* form) { return QFontMetrics(form ? form->font() : g.font()); }

class WheelFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Wheel) return false;
        // Returning true swallows the wheel event, so the viewport does not scroll by itself even
        // when no grid is set.
        if (!gWheelGrid) return true;
        auto* w = static_cast<QWheelEvent*>(e);
        GridWheelStep(*gWheelGrid, w->angleDelta().y());
        return true;
    }
};
// QPointer turns null when its object is destroyed, so a hooked grid that goes away leaves no
// stale pointer for the next hook or unhook.
QPointer<FlexGrid> gHooked;
QPointer<WheelFilter> gFilter;
}

void GridAutoColWidth(FlexGrid& g, const QWidget* form) {
    QFontMetrics fm = MetricsOf(g, form);
    const QList<int> rows = g.widthSampleRows();
    for (int c = 0; c < g.cols(); ++c) {
        double w = 0;
        if (g.fixedAlignment(c) != FlexGrid::General) w = ColumnNeed(g, fm, rows, c, 120);
        // A zero means a General column or no sampled rows; either way the present width stays.
        if (w != 0) g.setColWidth(c, std::nearbyint(w));
    }
}

void GridSetColWidths(FlexGrid& g, const QWidget* form) {
    QFontMetrics fm = MetricsOf(g, form);
    const QList<int> rows = g.widthSampleRows();
    for (int c = 0; c < g.cols(); ++c) {
        double w = 0;
        if (g.fixedAlignment(c) != FlexGrid::General) w = ColumnNeed(g, fm, rows, c, 90);
        // Unlike GridAutoColWidth, the zero is written too, which is what hides the General
        // columns.
        g.setColWidth(c, std::nearbyint(w));
    }
}

void GridWidenShownColumns(FlexGrid& g, const QWidget* form) {
    QFontMetrics fm = MetricsOf(g, form);
    const QList<int> rows = g.widthSampleRows();
    for (int c = 0; c < g.cols(); ++c) {
        // A hidden column has width 0, which its need would exceed, so without this test it would
        // reappear.
        if (g.colWidth(c) <= 0 || rows.isEmpty()) continue;
        const double w = ColumnNeed(g, fm, rows, c, 90);
        if (w > g.colWidth(c)) g.setColWidth(c, std::nearbyint(w));
    }
}

void GridAutoColWidthAll(FlexGrid& g, const QWidget* form) {
    QList<int> all;
    for (int c = 0; c < g.cols(); ++c) all << c;
    // Columns of width 0 are widened as well; a caller that wants one hidden must set its width to
    // 0 after this call.
    GridWidenColumns(g, form, all);
}

void GridWidenColumns(FlexGrid& g, const QWidget* form, const QList<int>& cols) {
    QFontMetrics fm = MetricsOf(g, form);
    const QList<int> rows = g.widthSampleRows();
    if (rows.isEmpty()) return;
    for (int c : cols) {
        if (c < 0 || c >= g.cols()) continue;
        const double w = ColumnNeed(g, fm, rows, c, 90);
        if (w > g.colWidth(c)) g.setColWidth(c, std::nearbyint(w));
    }
}

void GridWidenToRow(FlexGrid& g, int row, const QWidget* form, int firstCol, int lastCol) {
    QFontMetrics fm = MetricsOf(g, form);
    for (int c = std::max(0, firstCol); c <= lastCol && c < g.cols(); ++c) {
        // An empty cell would still ask for the margin of 90 and so open a column of width 0.
        if (g.textMatrix(row, c).isEmpty()) continue;
        const double w = ColumnNeed(g, fm, {row}, c, 90);
        if (w > g.colWidth(c)) g.setColWidth(c, std::nearbyint(w));
    }
}

void ResetGrid(FlexGrid& g) {
    // Going down to one row first discards row 1, so the second call adds it anew and empty.
    g.setRows(1);
    g.setRows(2);
}

void StripeGrid(FlexGrid& g, int rows) {
    g.setRows(rows);
    g.setUpdatesEnabled(false);
    for (int i = g.fixedRows(); i < g.rows(); ++i) {
        // Counted from the first data row, so that row is cream whatever the number of header
        // rows: with one header row, row 1 is cream and row 2 grey.
        const QColor& c = ((i - g.fixedRows()) % 2 == 0) ? kStripeCream : kStripeGrey;
        for (int j = g.fixedCols(); j < g.cols(); ++j) g.setCellBackColor(i, j, c);
    }
    g.setUpdatesEnabled(true);
    // Makes the last cell current; a grid with header rows alone keeps its current cell.
    if (g.rows() > g.fixedRows()) {
        g.setRow(g.rows() - 1);
        g.setCol(std::max(0, g.cols() - 1));
    }
}

void GridWheelStep(FlexGrid& g, int delta) {
    int top = g.topRow();
    if (delta < 0) {
        int step = 1;
        // Finds the first row below the top that is out of view. If it is the last row, the step
        // is 2: with 20 rows, top 5 and rows 5 to 18 in view, row 19 is the first hidden one and
        // the top becomes 7. The size of a negative delta does not matter.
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
    // Hooking the same grid again does nothing, so repeated clicks do not stack filters.
    if (!grid || gHooked == grid) return;
    if (gHooked) UnhookMouseWheel(gHooked);
    gFilter = new WheelFilter(grid);
    grid->viewport()->installEventFilter(gFilter);
    gHooked = grid;
}

void UnhookMouseWheel(FlexGrid* grid) {
    // A grid that is not the hooked one is ignored, so a late focus-out of an earlier grid leaves
    // the present hook in place.
    if (!grid || gHooked != grid) return;
    if (gFilter) {
        grid->viewport()->removeEventFilter(gFilter);
        delete gFilter;
    }
    gHooked = nullptr;
}

namespace {
class EnterOrSpaceFilter : public QObject {
public:
    EnterOrSpaceFilter(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        // Runs inside the event, before the key is swallowed. `act` must not delete the grid,
        // because this filter and the function being run belong to it.
        act_();
        return true;
    }

private:
    std::function<void()> act_;
};
}  // namespace

void EnterOrSpaceRuns(FlexGrid* grid, std::function<void()> act) {
    // Qt asks the newest filter first, so after a second call on the same grid the newer `act`
    // takes these keys and the older one no longer sees them.
    grid->installEventFilter(new EnterOrSpaceFilter(grid, std::move(act)));
}
