/*
 * Drives a table widget and its helper functions through column fitting, resetting, striping,
 * wheel scrolling, rows supplied by a callback, batched change signals and keyboard focus. Two row
 * numberings run through the checks: the grid's own calls count the header rows, while the Qt
 * model starts at the first data row, so with one header row grid row 5 is model row 4. Widths and
 * heights set through the grid are in units of 15 to the pixel, whereas Qt's columnWidth gives
 * pixels. Checks that depend on layout or delayed signals first let the event loop run.
 */
#include "common/flex_grid.h"
#include "support/wait.h"
#include "common/grid_helpers.h"
#include "support/qt_print.h"
#include "support/keys.h"
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Column 0: a key column (fixedAlignment 9) with a long text; column 1: a long header
// over short data; column 2: already wider than any of its texts; column 3: empty.
class GridWidthTest : public ::testing::Test {
protected:
    // Also called in the middle of a test to start over, so it must undo what a width helper did.
    // setRows(1) drops the old data rows before the two are added again, and all four widths are
    // set anew.
    void SetUp() override {
        form.setFont(QFont(QStringLiteral("宋体"), 9));
        grid.setFormatString(QStringLiteral("键|<很长很长的列标题|>金额|<空"));
        grid.setRows(1);
        grid.setTextMatrix(0, 3, QString());
        grid.addItem(QStringLiteral("KEY-0000000001\t甲\t1.00\t"));
        grid.addItem(QStringLiteral("KEY-2\t乙\t12345.67\t"));
        grid.setFixedAlignment(0, FlexGrid::General);
        // 300 units are 20 pixels, too narrow for the long key, so a helper that fits this column
        // has to change the width.
        grid.setColWidth(0, 300);
        grid.setColWidth(1, 100);
        grid.setColWidth(2, 9000);
        grid.setColWidth(3, 500);
    }
    double fit(const QString& text, double margin) const {
        return std::nearbyint(QFontMetrics(form.font()).horizontalAdvance(text) * 15.0 + margin);
    }
    QWidget form;
    FlexGrid grid;
};

TEST_F(GridWidthTest, ThreeVariantsFitColumnsByTheirOwnRules) {
    const QString key = QStringLiteral("KEY-0000000001"), header = QStringLiteral("很长很长的列标题"),
                  amount = QStringLiteral("12345.67");
    // Widths follow each variant's margin, and never fall short of what the cells need as
    // Qt draws them (the grid here keeps its own font, not the form's).
    const auto fits = [this](int col, double margin, const QString& widest) {
        double need = std::nearbyint(QFontMetrics(form.font()).horizontalAdvance(widest) * 15.0 + margin);
        // Row 0 is included, so the header counts as well as the data; cellWidthNeeded answers in
        // pixels, hence the factor 15.
        for (int r = 0; r < grid.rows(); ++r) need = std::max(need, grid.cellWidthNeeded(r, col) * 15.0);
        return need;
    };
    // What one variant is expected to do. key is the width of column 0 when keyFitted is false,
    // empty is the width of the textless column 3, and amountFitted tells whether the too wide
    // column 2 shrinks to its text or stays at 9000.
    struct Case {
        const char* name;
        void (*run)(FlexGrid&, const QWidget*);
        double margin, key, empty;
        bool keyFitted, amountFitted;
    };
    // The first two variants shrink: column 3 goes from 500 down to the bare margin, 120 or 90.
    // They differ on the key column, which the first leaves at 300 and the second sets to 0. The
    // third fits the key too, but leaves columns 2 and 3 at their larger widths.
    const Case cases[] = {
        {"GridAutoColWidth", GridAutoColWidth, 120, 300, 120, false, true},
        {"GridSetColWidths", GridSetColWidths, 90, 0, 90, false, true},
        {"GridAutoColWidthAll", GridAutoColWidthAll, 90, 0, 500, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each variant must start from the same widths, or it would measure against the result of
        // the one before; column 0, hidden by the second variant, also has to come back for the
        // third.
        SetUp();
        c.run(grid, &form);
        EXPECT_EQ(grid.colWidth(0), c.keyFitted ? fits(0, c.margin, key) : c.key);
        EXPECT_EQ(grid.colWidth(1), fits(1, c.margin, header));
        EXPECT_EQ(grid.colWidth(2), c.amountFitted ? fits(2, c.margin, amount) : 9000);
        EXPECT_EQ(grid.colWidth(3), c.empty);
        // A width of 0 and the hidden state go together: column 0 is hidden after GridSetColWidths
        // and shown after the other two.
        EXPECT_EQ(grid.isColumnHidden(0), grid.colWidth(0) == 0);
    }
}

// Amounts, dates and names in bold and plain cells, under a two-line header: after
// GridAutoColWidth every text shows whole as Qt draws it; a column made narrower
// shows its texts as tooltips.
TEST(GridFit, MeasuredColumnsShowEveryTextWholeAndNarrowOnesGiveTooltips) {
    QWidget form;
    form.setFont(QFont(QStringLiteral("宋体"), 9));
    // The form is the parent and deletes the grid, so there is no delete here.
    auto* grid = new FlexGrid(&form);
    grid->setFixedRows(2);
    grid->setFormatString(QStringLiteral("<日期|>金额|<户名|>面积"));
    // Leaves just the two header rows; the items added below become grid rows 2 and 3, which are
    // model rows 0 and 1.
    grid->setRows(2);
    for (int c = 0; c < 4; ++c) grid->setTextMatrix(1, c, QStringLiteral("合计"));
    grid->addItem(QStringLiteral("2018-05-21\t134.56\t赵\t12.26"));
    grid->addItem(QStringLiteral("2018-12-31\t1234567.89\t欧阳娜娜\t1234.5678"));
    // Bold text is wider, and this row also holds the longest texts, so measuring with the plain
    // font would come out too narrow here.
    for (int c = 0; c < 4; ++c) grid->setCellFontBold(3, c, true);
    form.resize(800, 300);
    form.show();
    QApplication::processEvents();
    GridAutoColWidth(*grid, &form);
    // The delegate is asked for its size with the viewport's style and the grid's font, as the
    // view itself would ask, so the check does not rest on the helper's own measuring.
    QStyleOptionViewItem opt;
    opt.initFrom(grid->viewport());
    opt.font = grid->font();
    for (int c = 0; c < grid->cols(); ++c) {
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << "header of " << c;
        for (int r = 0; r < grid->rows() - grid->fixedRows(); ++r) {
            const QModelIndex i = grid->model()->index(r, c);
            // The extra pixel is for the grid line, which takes its place inside the column.
            const int need = grid->itemDelegate()->sizeHint(opt, i).width() + 1;
            EXPECT_GE(grid->columnWidth(c), need) << grid->model()->data(i).toString().toStdString();
            EXPECT_FALSE(grid->model()->data(i, Qt::ToolTipRole).isValid()) << r << "," << c;
        }
    }
    grid->setColWidth(2, 300);  // 20 pixels
    // At 20 pixels the four characters in model row 1 no longer fit, while the single one in model
    // row 0 does. The tooltip therefore depends on each cell's text and not on the column as a
    // whole.
    const QModelIndex longName = grid->model()->index(1, 2), shortName = grid->model()->index(0, 2);
    EXPECT_EQ(grid->model()->data(longName, Qt::ToolTipRole).toString(), QStringLiteral("欧阳娜娜"));
    EXPECT_FALSE(grid->model()->data(shortName, Qt::ToolTipRole).isValid());
}

TEST_F(GridWidthTest, SetColWidthsOnAGridWithoutRowsHidesEveryColumn) {
    // This removes the header row as well, so there is no text left to measure. Even column 3,
    // which gets the margin of 90 when rows exist, must then end at 0.
    grid.setRows(0);
    GridSetColWidths(grid, &form);
    for (int c = 0; c < grid.cols(); ++c) EXPECT_EQ(grid.colWidth(c), 0) << c;
}

TEST(GridHelpersTest, ResetGridKeepsTheHeaderAndOneEmptyRow) {
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("<项目|>金额"));
    grid.setRows(1);
    for (int i = 0; i < 4; ++i) grid.addItem(QStringLiteral("物业费\t12.00"));
    // Row 1 is the row that remains after the reset, so its attached value shows whether the row
    // is really emptied or merely kept.
    grid.setRowData(1, 7);
    ResetGrid(grid);
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.textMatrix(0, 0), QStringLiteral("项目"));
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("金额"));
    EXPECT_EQ(grid.textMatrix(1, 0), QString());
    EXPECT_EQ(grid.textMatrix(1, 1), QString());
    EXPECT_FALSE(grid.rowData(1).isValid());
}

TEST(GridHelpersTest, StripeGridPadsAndPaintsDataRowsCreamThenGrey) {
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("<序号|<户名|>金额"));
    grid.setRows(1);
    grid.setFixedCols(1);
    for (int i = 0; i < 3; ++i) grid.addItem(QStringLiteral("%1\t张三\t1.00").arg(i + 1));
    // The 15 includes the header: one header row and three data rows are padded with eleven empty
    // ones, and the padding is striped like the rest.
    StripeGrid(grid, 15);
    ASSERT_EQ(grid.rows(), 15);
    // Repainting must be on again when the helper returns, or the grid would stay frozen on
    // screen.
    EXPECT_TRUE(grid.updatesEnabled());
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(grid.cellBackColor(0, c).isValid()) << c;
    for (int r = 1; r < 15; ++r) {
        EXPECT_FALSE(grid.cellBackColor(r, 0).isValid()) << r;  // the fixed column stays
        // Odd rows are cream and even rows grey, counted in grid rows, so the first row under the
        // header is cream.
        const QColor want = (r % 2 == 1) ? QColor(255, 254, 249) : QColor(224, 224, 224);
        for (int c = 1; c < 3; ++c) EXPECT_EQ(grid.cellBackColor(r, c), want) << r << "," << c;
    }
    EXPECT_EQ(grid.row(), 14);
}

// Thirty rows of 20 pixels in a grid 230 pixels high: at most eleven can show at once, so there is
// always something to scroll.
class GridWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setFormatString(QStringLiteral("<户名|>金额"));
        grid.setRows(1);
        for (int i = 1; i <= 30; ++i) grid.addItem(QStringLiteral("户%1\t1.00").arg(i));
        for (int r = 1; r <= 30; ++r) grid.setRowHeight(r, 300);  // 20 pixels
        grid.resize(300, 230);
        grid.show();
        // The viewport gets its real size while these events are handled; topRow and rowIsVisible
        // depend on it.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The global pointer outlives the fixture's grid, so the hook and the pointer are both
        // cleared before the grid is destroyed.
        UnhookMouseWheel(&grid);
        gWheelGrid = nullptr;
    }
    // Walks down from the top row as long as the next row counts as visible, and stops at the last
    // row of the grid at the latest.
    int lastVisibleFullRow() const {
        int r = grid.topRow();
        while (r + 1 < grid.rows() && grid.rowIsVisible(r + 1)) ++r;
        return r;
    }
    FlexGrid grid;
};

TEST_F(GridWheelTest, StepsMoveOneRowWhateverTheDelta) {
    ASSERT_EQ(grid.topRow(), 1);
    GridWheelStep(grid, -120);
    EXPECT_EQ(grid.topRow(), 2);
    // The sign gives the direction and the size is ignored: -240, two notches, goes from row 2 to
    // row 3 and not to row 4.
    GridWheelStep(grid, -240);
    EXPECT_EQ(grid.topRow(), 3);
    GridWheelStep(grid, 240);
    EXPECT_EQ(grid.topRow(), 2);
    GridWheelStep(grid, 120);
    GridWheelStep(grid, 120);  // already at the top
    EXPECT_EQ(grid.topRow(), 1);
}

TEST_F(GridWheelTest, ScrollingDownReachesTheLastRow) {
    // The limit of 40 steps is more than the 30 rows need, so a grid that stops scrolling too
    // early fails the checks below instead of looping forever.
    for (int i = 0; i < 40 && !grid.rowIsVisible(grid.rows() - 1); ++i) GridWheelStep(grid, -120);
    EXPECT_TRUE(grid.rowIsVisible(grid.rows() - 1));
    EXPECT_EQ(lastVisibleFullRow(), grid.rows() - 1);
}

TEST_F(GridWheelTest, HookedGridScrollsOnWheelEvents) {
    HookMouseWheel(&grid);
    gWheelGrid = &grid;
    auto wheel = [&](int delta) {
        QPointF at(10, 10);
        // The pixel delta is empty and the angle delta carries the movement, as with an ordinary
        // wheel where one notch is 120. The event goes to the viewport, where Qt delivers wheel
        // events of a scroll area, although the hook was given the grid.
        QWheelEvent e(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(grid.topRow(), 2);
    wheel(120);
    EXPECT_EQ(grid.topRow(), 1);
    // gWheelGrid still points to the grid from here on, so removing the hook must by itself be
    // enough to end the one-row steps.
    UnhookMouseWheel(&grid);
    grid.setTopRow(1);
    wheel(-120);
    // Unhooked, the view scrolls by its own step (three rows), not by one.
    EXPECT_NE(grid.topRow(), 2);
}
}  // namespace

// A report's rows handed over whole: the grid reads them when asked (nothing copied), the
// screen's totals row and edits stay the grid's own, and removing a row among them copies
// them first.
TEST(FlexGridRows, ShowsTheCallersRowsWithoutCopyingThem) {
    FlexGrid grid;
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral("<序|<付款人|>金额"));
    int asked = 0;
    // i counts the caller's rows from 0, so grid row 20000 reads i = 19999. The counter shows when
    // texts are fetched.
    auto text = [&asked](int i, int col) {
        ++asked;
        return col == 0 ? QString::number(i + 1) : col == 1 ? QStringLiteral("户%1").arg(i) : QStringLiteral("%1.00").arg(i);
    };
    grid.setDataRows({20000, text});
    // Handing over the rows must not fetch a single text, however many there are.
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(grid.rows(), 20001);
    EXPECT_EQ(grid.model()->rowCount(), 20000);
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("付款人"));
    EXPECT_EQ(grid.textMatrix(20000, 1), QStringLiteral("户19999"));
    EXPECT_EQ(grid.model()->data(grid.model()->index(4, 2)).toString(), QStringLiteral("4.00"));

    grid.setRows(grid.rows() + 1);  // the totals row after them
    grid.setTextMatrix(20001, 1, QStringLiteral("合计"));
    // An edit covers one cell: its neighbour in the same row still comes from the callback with i
    // = 2, and the row below with i = 3.
    grid.setTextMatrix(3, 2, QStringLiteral("改"));
    EXPECT_EQ(grid.textMatrix(20001, 1), QStringLiteral("合计"));
    EXPECT_EQ(grid.textMatrix(3, 2), QStringLiteral("改"));
    EXPECT_EQ(grid.textMatrix(3, 1), QStringLiteral("户2"));
    EXPECT_EQ(grid.textMatrix(4, 2), QStringLiteral("3.00"));

    EXPECT_FALSE(grid.rowData(20000).isValid());
    // Row 9 keeps the default height, which serves below to show that the height set for row 6
    // leaves that position.
    const double standard = grid.rowHeight(9);
    grid.setRowData(5, 42);
    grid.setRowHeight(6, 600);
    // Takes out the row of 户1, and everything below moves up by one: the value from row 5 to 4,
    // the height from 6 to 5, the edit from 3 to 2 and the totals from 20001 to 20000.
    grid.removeItem(2);
    ASSERT_EQ(grid.rows(), 20001);
    EXPECT_EQ(grid.rowData(4).toInt(), 42);  // the row data and heights move with their rows
    EXPECT_FALSE(grid.rowData(5).isValid());
    EXPECT_EQ(grid.rowHeight(5), 600);
    EXPECT_EQ(grid.rowHeight(6), standard);
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("户0"));
    EXPECT_EQ(grid.textMatrix(2, 2), QStringLiteral("改"));
    EXPECT_EQ(grid.textMatrix(20000, 1), QStringLiteral("合计"));

    grid.setDataRows({2, text});  // a new run replaces the data rows, totals and edits included
    ASSERT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.textMatrix(2, 2), QStringLiteral("1.00"));
    EXPECT_EQ(grid.textMatrix(0, 2), QStringLiteral("金额"));
}

// A large grid is measured on a sample that keeps its first and last rows (the totals).
TEST(FlexGridRows, WidthsOfALargeGridComeFromASampleWithItsLastRows) {
    QWidget form;
    form.setFont(QFont(QStringLiteral("宋体"), 9));
    FlexGrid grid;
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral("<付款人|>金额"));
    grid.setDataRows({50000, [](int i, int col) { return col == 0 ? QStringLiteral("甲") : QString::number(i); }});
    grid.setRows(grid.rows() + 1);
    // The other texts in this column are short, so the width comes out right only if this last row
    // is among those measured.
    grid.setTextMatrix(50001, 0, QStringLiteral("合计：全部业户的金额"));
    const QList<int> sample = grid.widthSampleRows();
    // The header row is counted on top of kWidthSample, which limits the data rows.
    EXPECT_EQ(sample.size(), 1 + FlexGrid::kWidthSample);
    EXPECT_EQ(sample.first(), 0);
    EXPECT_TRUE(sample.contains(1));
    EXPECT_EQ(sample.last(), 50001);
    GridAutoColWidth(grid, &form);
    EXPECT_GE(grid.columnWidth(0), grid.cellWidthNeeded(50001, 0));
}

// Cells set one by one reach the view as one change, once control returns to the event loop.
TEST(FlexGridRows, CellsSetOneByOneAreSignalledOnce) {
    FlexGrid grid;
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral("<a|<b|<c"));
    grid.setRows(101);
    QList<QPair<QModelIndex, QModelIndex>> changes;
    // The pairs are the corners of each announced range, collected so that both the number of
    // signals and their extent can be checked.
    QObject::connect(grid.model(), &QAbstractItemModel::dataChanged, &grid,
                     [&changes](const QModelIndex& a, const QModelIndex& b) { changes.append({a, b}); });
    for (int r = 1; r <= 100; ++r) grid.setTextMatrix(r, 1, QString::number(r));
    grid.setCellBackColor(7, 2, Qt::red);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(grid.textMatrix(50, 1), QStringLiteral("50"));  // the texts are there at once
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1);
    // The one signal covers the rectangle around all changed cells: column 1 in model rows 0 to
    // 99, widened to column 2 by the coloured cell in grid row 7.
    EXPECT_EQ(changes[0].first, grid.model()->index(0, 1));
    EXPECT_EQ(changes[0].second, grid.model()->index(99, 2));
    grid.setTextMatrix(2, 0, QStringLiteral("x"));
    grid.setTextMatrix(60, 0, QStringLiteral("y"));
    // The waiting change spans model rows 1 to 59, but three grid rows leave model rows 0 and 1.
    // The range is cut to row 1, since an index past the end would be invalid for the view.
    grid.setRows(3);  // rows gone before the change is told: it is told of what is left
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[1].first, grid.model()->index(1, 0));
    EXPECT_EQ(changes[1].second, grid.model()->index(1, 0));
}

// Tab and Shift+Tab leave a grid for the controls beside it; the arrows move within it.
TEST(GridHelpersTest, TabLeavesTheGridAndTheArrowsMoveInIt) {
    QWidget form;
    // Qt's tab order follows the order in which the children are created, so the edit field comes
    // before the grid and the button after it.
    auto* before = new QLineEdit(&form);
    auto* grid = new FlexGrid(&form);
    auto* after = new QPushButton(QStringLiteral("生成"), &form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    grid->setFormatString(QStringLiteral("<室号|>金额"));
    grid->setRows(1);
    grid->addItem(QStringLiteral("101\t10.00"));
    grid->addItem(QStringLiteral("102\t20.00"));
    form.show();
    // Keyboard focus takes effect in an active window, so without this the focus checks would say
    // nothing about the grid.
    ASSERT_TRUE(ActivateWindow(&form));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(after));
    // Tab has moved the focus to the button, so the grid needs it back before the opposite
    // direction is tried.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_TRUE(FocusComesTo(before));
}
