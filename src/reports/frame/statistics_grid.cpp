/*
 * Holds helpers for statistics reports: builders of SQL text for addresses and building order, a
 * sort key for rows ordered in memory, and functions that merge, overlay, export, open and print a
 * FlexGrid. The SQL builders put the table alias into the text as given and run nothing. The two
 * event filters are children of their grid and live as long as it does. Row numbers passed in
 * count the fixed rows, which the grid's model leaves out.
 */
#include "reports/frame/statistics_grid.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_print.h"
#include "common/ui_services.h"
#include <QAbstractItemModel>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

// Joins four pairs of part and suffix. An empty part drops its suffix too: '5', '弄', '' and '号'
// give '5弄'. COALESCE matters on the suffix, as one Null would make the whole concatenation Null.
// The alias is filled in first because each arg() replaces the lowest marker left.
QString AddressTextSql(const QString& l) {
    QStringList parts;
    for (int i = 1; i <= 4; ++i)
        parts << QStringLiteral("CASE WHEN COALESCE(%1.地址%2, '') = '' THEN '' ELSE %1.地址%2 || COALESCE(%1.字%2, '') END")
                     .arg(l)
                     .arg(i);
    return parts.join(QStringLiteral(" || "));
}

// A room that is Null or empty leaves the building's address alone; '5弄' with room '301' and no
// suffix gives '5弄301'.
QString RoomAddressSql(const QString& l, const QString& s) {
    return QStringLiteral("CASE WHEN %2.室 IS NULL OR %2.室 = '' THEN %1 ELSE %1 || %2.室 || COALESCE(%2.字, '') END")
        .arg(AddressTextSql(l), s);
}

// Unlike RoomAddressSql, a Null room gives an empty text, not the building's address, and the
// suffix is always '室': '5弄301室'.
QString RoomAddressShiSql(const QString& l, const QString& s) {
    return QStringLiteral("CASE WHEN %2.室 IS NULL THEN '' ELSE %1 || %2.室 || '室' END").arg(AddressTextSql(l), s);
}

QString BuildingOrderSql(const QString& l) {
    QStringList parts;
    // Length before text puts '9' ahead of '10', which plain text order would reverse. The result
    // is eight ORDER BY terms, so a DESC written after it would reach only the last.
    for (int i = 1; i <= 4; ++i) parts << QStringLiteral("length(COALESCE(%1.地址%2, '')), COALESCE(%1.地址%2, '')").arg(l).arg(i);
    return parts.join(QStringLiteral(", "));
}

// Keys compare properly only if built from the same parts in the same order with the same
// `natural` flags, and compared by code unit, not by locale. A natural '9' becomes 000001 then 9,
// and '10' becomes 000002 then 10, so 9 comes first.
QString CompositeSortKey(std::initializer_list<SortKeyPart> parts) {
    qsizetype size = 0;
    // Seven is the most a part adds: six length digits and the end mark.
    for (const SortKeyPart& p : parts) size += p.text.size() + 7;
    QString key;
    key.reserve(size);
    for (const SortKeyPart& p : parts) {
        // A length of fixed width first: texts of one length meet at the same place, and the
        // mark after each part keeps a shorter plain text before a longer one it begins.
        if (p.natural) {
            QChar digits[6];
            qsizetype n = p.text.size();
            for (int i = 5; i >= 0; --i, n /= 10) digits[i] = QChar(u'0' + int(n % 10));
            key.append(digits, 6);
        }
        key += p.text;
        key += QChar(1);
    }
    return key;
}

void MergeEqualCells(FlexGrid& grid, const QList<int>& cols, bool restricted) {
    // Columns not listed are switched off as well, so merging set by an earlier call does not
    // linger.
    for (int c = 0; c < grid.cols(); ++c) grid.setMergeCol(c, cols.contains(c));
    grid.mergeEqualCells(restricted);
}

void MergeRowCells(FlexGrid& grid, int row, int firstCol, int lastCol) {
    // Fixed rows and spans of a single column are left alone; columns 2 to 5 merge as a span of 4.
    if (row < grid.fixedRows() || lastCol <= firstCol) return;
    grid.mergeCells(row, firstCol, 1, lastCol - firstCol + 1);
}

// With a positive `width` the button takes that many pixels at the cell's left, and the column is
// widened, never narrowed, to fit text and button. Otherwise it covers the cell. It is placed
// once, so scrolling or resizing needs another call.
void ShowButtonOverCell(QPushButton* button, FlexGrid& grid, int row, int col, int width) {
    if (width > 0) {
        const int needed = grid.cellWidthNeeded(row, col) + width;
        if (grid.columnWidth(col) < needed) grid.setColWidth(col, PixelsToTwips(needed));
    }
    // Read after the widening, so that the rectangle has the new width. With one fixed row, grid
    // row 3 is model row 2. The rectangle is in viewport coordinates, which the button's parent
    // must share.
    QRect cell = grid.visualRect(grid.model()->index(row - grid.fixedRows(), col));
    if (width > 0) cell.setWidth(width);
    button->setGeometry(cell);
    button->show();
    button->raise();
}

namespace {
class RightButtonExport : public QObject {
public:
    RightButtonExport(FlexGrid* grid, std::function<void()> exportGrid) : QObject(grid), export_(std::move(exportGrid)) {
        // Mouse events arrive at the viewport and keys at the grid itself, so both are watched.
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const bool right = e->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
        const bool menuKey = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Menu;
        if (!right && !menuKey) return false;
        if (MsgBox(QStringLiteral("是否要输出到Execl文件?"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) ==
            MsgResult::Yes)
            export_();
        // The event is consumed even when the answer is no, so the grid never handles it.
        return true;
    }

private:
    std::function<void()> export_;
};

class EnterOpens : public QObject {
public:
    EnterOpens(FlexGrid* grid, std::function<void()> open) : QObject(grid), open_(std::move(open)) { grid->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        open_();
        return true;
    }

private:
    std::function<void()> open_;
};
}  // namespace

// The grid owns the filter. After a second call the newer filter sees Enter first and consumes it,
// so only the later `open` runs.
void OpenOnEnter(FlexGrid* grid, std::function<void()> open) { new EnterOpens(grid, std::move(open)); }

void OfferExportOnRightButton(FlexGrid* grid, std::function<void()> exportGrid) {
    grid->setContextMenuPolicy(Qt::NoContextMenu);
    new RightButtonExport(grid, std::move(exportGrid));
}

bool PrintRuledGrid(FlexGrid& grid, const QString& title, const QString& subtitle, const QWidget* form,
                    const QPageLayout* paper) {
    // A grid with nothing below its header starts no print job.
    if (grid.rows() <= grid.fixedRows()) return false;
    const QFont font = form->font();
    const double sample = GridPrintSampleWidth(font);
    return RunPrintJob(title, [&](QPrinter& printer) {
        // The layout has to be in place before painting starts to hold for the first page; a null
        // `paper` keeps the printer's own.
        if (paper) printer.setPageLayout(*paper);
        int rowsPerPage = 22;
        PrintGrid(printer, grid, title, subtitle, font.family(), font.pointSizeF(), sample, rowsPerPage, true, sample / 9, true);
    });
}
