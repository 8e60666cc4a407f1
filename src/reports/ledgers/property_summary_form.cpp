/*
 * Runs the property summary screen: ticked buildings and a cut-off date go in, and a grid of
 * figures per nature comes out, with a bar chart beside it for the area and unit statistics.
 * Command2_Click copies the user's choices into a PropertySummaryRun, hands it to the runner for
 * the grouped query, and on completion turns the groups into passes that showPass writes into the
 * grid. The stored run of each grid marks that its figures are complete; printing depends on it,
 * and clearing the figures drops it. Grid rows, chart bars and the nature lists share one order,
 * so Form_Load must load the natures before rows are labelled or a run is started.
 */
#include "reports/ledgers/property_summary_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/grid_print.h"
#include "common/offices.h"
#include "common/twips_printer.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "property/entry_widgets.h"
#include "property/room_entry.h"
#include "reports/frame/estate_report_tree.h"
#include "standards/graded_tree_widget.h"
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QColor kTickedBack(192, 234, 254), kTickedText(110, 110, 110);

// Calls the screen on a mouse button going down (Grid1) or up (Grid2), and on the
// keyboard's context-menu key, as the right button.
class SummaryGridMouse : public QObject {
public:
    // The grid is passed as the QObject parent, so the filter is destroyed with its grid and
    // callers can create it without keeping a pointer.
    SummaryGridMouse(FlexGrid* grid, bool onRelease, std::function<void(Qt::MouseButton)> call)
        : QObject(grid), grid_(grid), onRelease_(onRelease), call_(std::move(call)) {
        // Mouse events of a scrolling view arrive at its viewport, so a filter on the grid itself
        // would not see the clicks on cells.
        grid->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type wanted = onRelease_ ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress;
        if (e->type() == wanted) {
            const auto* m = static_cast<QMouseEvent*>(e);
            const QModelIndex at = grid_->indexAt(m->position().toPoint());
            if (at.isValid()) {
                // The index counts data rows only, while setRow counts the fixed header rows too:
                // with one fixed row, the first data row (index 0) becomes row 1. A click beside
                // the cells leaves the current cell as it was, but the callback still runs.
                grid_->setRow(at.row() + grid_->fixedRows());
                grid_->setCol(at.column());
            }
            call_(m->button());
        } else if (e->type() == QEvent::ContextMenu &&
                   static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
            // Only the keyboard's request is taken here. A right click also raises a context-menu
            // event, and answering that one too would run the callback twice for one click.
            call_(Qt::RightButton);
            return true;
        }
        // Mouse events go on to the grid, which still does its own selecting.
        return false;
    }

private:
    FlexGrid* grid_;
    bool onRelease_;
    std::function<void(Qt::MouseButton)> call_;
};
}  // namespace

PropertyChart::PropertyChart(QWidget* parent) : QWidget(parent) {
    setMinimumWidth(TwipsToPixels(6595));
    setFixedHeight(TwipsToPixels(2900));
}

// Sets how many bars are drawn, all empty and none highlighted. A negative count gives no bars. It
// must precede setHeights, which does not change the number of bars.
void PropertyChart::setBarCount(int count) {
    heights_.assign(size_t(std::max(0, count)), 0.0);
    chosen_ = -1;
    update();
}

// Takes heights as fractions of the full scale, clamped to 0 to 1. Bars without a value become 0
// and surplus values are ignored, so an empty list blanks the chart and keeps its slots.
void PropertyChart::setHeights(const std::vector<double>& heights) {
    for (size_t k = 0; k < heights_.size(); ++k) heights_[k] = k < heights.size() ? std::clamp(heights[k], 0.0, 1.0) : 0.0;
    update();
}

// Marks bar k and unmarks the former one. An index that belongs to no bar, such as -1, leaves none
// marked.
void PropertyChart::highlight(int k) {
    chosen_ = k;
    update();
}

QColor PropertyChart::barColour(int k) const { return k == chosen_ ? kChosenColour : kBarColour; }

// Draws the percent scale first and the bars over it. Heights are fractions of the distance from
// base to top: with 160 pixels between them, a bar of 0.25 is 40 pixels high.
void PropertyChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The left margin fits the widest scale label plus a small gap, so it follows the widget's
    // font.
    const int left = fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 6, right = width() - TwipsToPixels(145);
    const int top = TwipsToPixels(300), base = height() - TwipsToPixels(200);
    const double scale = base - top;
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i <= 10; ++i) {
        const int y = int(base - scale * i / 10);
        p.drawLine(left, y, right, y);
        const QString label = QString::number(i * 10) + (i == 10 ? QStringLiteral("%") : QString());
        p.drawText(QRect(0, y - 8, left - 3, 16), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    p.drawLine(left, top, left, base);
    p.drawLine(right, top, right, base);
    const int m = barCount();
    if (m == 0) return;
    // Each bar owns a slot of w + 2 pixels, and the slots fill the width exactly: 400 pixels and 8
    // bars give w = (400 - 16) / 8 = 48, so slots of 50. The early return above keeps m from being
    // zero here.
    const double w = (right - left - 2.0 * m) / m;
    for (int k = 0; k < m; ++k) {
        const double x = left + k * (w + 2);
        const double h = scale * heights_[size_t(k)];
        p.setPen(Qt::white);
        p.setBrush(barColour(k));
        // An empty bar is skipped because its outline alone would paint a white line over the base
        // line.
        if (h > 0) p.drawRect(QRectF(x, base - h, w, h));
        p.setPen(palette().color(QPalette::Mid));
        // The separator stands in the middle of the two-pixel gap before the bar; the first bar
        // has the axis there instead.
        if (k > 0) p.drawLine(QPointF(x - 1, top), QPointF(x - 1, base));
    }
}

// Builds the widgets, connects them, and only then calls Form_Load, which needs the grids, chart,
// tree and buttons to exist.
Frm房产汇总::Frm房产汇总(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("房产汇总"), parent) {
    resize(TwipsToPixels(10740), TwipsToPixels(6375));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("管理处及门牌"), this));
    head->addStretch();
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("选择全部管理处"), this), QStringLiteral("Check1"));
    head->addWidget(Check1);
    left->addLayout(head);
    TreeView1 = ReportNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(TwipsToPixels(3825));
    left->addWidget(TreeView1, 1);
    auto* under = new QHBoxLayout;
    Frame2 = ReportNamed(new QGroupBox(this), QStringLiteral("Frame2"));
    auto* options = new QVBoxLayout(Frame2);
    const QString captions[3] = {QStringLiteral("按建筑面积"), QStringLiteral("按单元"), QStringLiteral("全部")};
    for (int i = 0; i < 3; ++i) Option2[i] = ReportNamed(new QRadioButton(captions[i], Frame2), QStringLiteral("Option2_%1").arg(i));
    // The display order differs from the index order. The indexes match the values of
    // PropertySummaryKind, so reordering the buttons belongs here and not in the array.
    for (int i : {2, 0, 1}) options->addWidget(Option2[i]);
    // Checked before the toggled signals are connected, as Option2_Click uses Stack, which does
    // not exist yet. Grid1 is the first page added to the stack and so is already the one shown
    // for this choice.
    Option2[2]->setChecked(true);
    under->addWidget(Frame2);
    auto* dateColumn = new QVBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("统计截止日期"), this);
    dateColumn->addWidget(dateLabel);
    for (int i = 0; i < 2; ++i) Text1[i] = ReportNamed(new ReportDateEdit(this), QStringLiteral("Text1_%1").arg(i));
    Text1[1]->hide();
    dateLabel->setBuddy(Text1[0]);
    dateColumn->addWidget(Text1[0]);
    Command2 = ReportNamed(new QPushButton(QStringLiteral("统计确定"), this), QStringLiteral("Command2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("打印数据"), this), QStringLiteral("Command3"));
    dateColumn->addWidget(Command2);
    dateColumn->addWidget(Command3);
    under->addLayout(dateColumn);
    left->addLayout(under);

    Picture1 = ReportNamed(new QWidget(this), QStringLiteral("Picture1"));
    QFont songTi(kSongTi);
    songTi.setPointSizeF(10.5);
    Picture1->setFont(songTi);
    auto* right = new QVBoxLayout(Picture1);
    auto* strip = new QLabel(QStringLiteral("房产汇总"), Picture1);
    strip->setAlignment(Qt::AlignCenter);
    strip->setFrameShape(QFrame::Panel);
    right->addWidget(strip);
    Stack = new QStackedWidget(Picture1);
    Grid1 = ReportGrid(Stack, QStringLiteral("Grid1"), kPropertyGrid1Format);
    Frame1 = ReportNamed(new QWidget(Stack), QStringLiteral("Frame1"));
    auto* chartColumn = new QVBoxLayout(Frame1);
    Label3 = ReportNamed(new QLabel(Frame1), QStringLiteral("Label3"));
    QFont bold = Label3->font();
    bold.setBold(true);
    bold.setPointSize(12);
    Label3->setFont(bold);
    Label3->setAlignment(Qt::AlignCenter);
    Chart = new PropertyChart(Frame1);
    // Until the first run Grid2 shows the area header with four blanks at its end.
    Grid2 = ReportGrid(Frame1, QStringLiteral("Grid2"), kPropertyAreaFormat + QStringLiteral("   "));
    chartColumn->addWidget(Label3);
    chartColumn->addWidget(Chart);
    chartColumn->addWidget(Grid2, 1);
    Stack->addWidget(Grid1);
    Stack->addWidget(Frame1);
    right->addWidget(Stack, 1);
    auto* progress = new QHBoxLayout;
    progress->addWidget(progressBar(), 1);
    // Lifts any limit on the bar's width so that it can stretch across the column.
    progressBar()->setMaximumWidth(QWIDGETSIZE_MAX);
    progress->addWidget(stopButton());
    right->addLayout(progress);
    body->addWidget(Picture1, 1);

    auto* status = ReportNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    StatusPanel[0] = new QLabel(status);
    status->addWidget(StatusPanel[0], 1);
    root->addWidget(status);

    QWidget* order[] = {Check1, TreeView1, Option2[2], Option2[0], Option2[1], Text1[0], Command2, Command3,
                        stopButton(), Grid1, Grid2};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The inputs are locked during a run, so the ticks, date and statistic on screen stay those
    // the run was started with.
    runner()->setLockedWhileRunning({Command2, Command3, Check1, TreeView1, Frame2, Text1[0]});

    EnterMovesFocus(Text1[0]);
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    for (int i = 0; i < 3; ++i)
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Changing the choice toggles two buttons, one off and one on; only the one going on
            // selects the page.
            if (on) Option2_Click(i);
        });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    new SummaryGridMouse(Grid1, false, [this](Qt::MouseButton b) { GridMouse(Grid1, b); });
    new SummaryGridMouse(Grid2, true, [this](Qt::MouseButton b) { GridMouse(Grid2, b); });
    Form_Load();
    selectAllFollows({{Check1, TreeView1}});
    // Figures no longer match once the ticks or the date change, so both runs, the chart and the
    // texts go. The statistic's buttons are not in the list: switching them keeps the figures, and
    // a grid may then show a run of another kind than the chosen one.
    clearOnChoice({TreeView1, Check1, Text1[0]}, [this] {
        grid1Run_.reset();
        grid2Run_.reset();
        clearFigures();
        Chart->setHeights({});
        Label3->clear();
        StatusPanel[0]->clear();
        updatePrintButton();
    });
}

// Loads the natures and the estate tree and sets the date to today. A database error is reported
// and the form stays open; whether Command2 is enabled then depends on whether natures had been
// loaded.
void Frm房产汇总::Form_Load() {
    CenterForm(this);
    try {
        natureCodes_.clear();
        natureNames_.clear();
        // Codes and names are filled side by side: entry i of both belongs to grid row i + 1 and
        // chart bar i.
        for (const NatureEntry& n : LoadNatures(db_)) {
            natureCodes_ << n.code;
            natureNames_ << n.name;
        }
        if (natureCodes_.isEmpty()) {
            MsgBox(QStringLiteral("房屋性质未设置，不能汇总"), QStringLiteral("Tenvara"), MsgIcon::Critical);
        } else {
            labelRows(*Grid1);
            labelRows(*Grid2);
        }
        // One bar more than there are natures, for the rooms without one, to match the rows of a
        // PropertyPass.
        Chart->setBarCount(natureCodes_.isEmpty() ? 0 : int(natureCodes_.size()) + 1);
        FillEstateTree(TreeView1,
                       LoadEstateTree(db_, LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false})),
                       EstateKeys::Starred, true);
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Critical);
    }
    Text1[0]->setDate(Today());
    // Without natures there is nothing to count under.
    Command2->setEnabled(!natureCodes_.isEmpty());
    updatePrintButton();
}

// Sizes the grid and writes its number and name columns. With 4 natures there are 7 rows: the
// header, natures in rows 1 to 4, the undetermined in row 5 and the totals in row 6. showPass
// relies on this layout.
void Frm房产汇总::labelRows(FlexGrid& grid) {
    if (natureCodes_.isEmpty()) return;
    const int n = int(natureCodes_.size());
    grid.setRows(n + 3);
    for (int i = 1; i <= n + 2; ++i) {
        grid.setTextMatrix(i, 0, QString::number(i));
        grid.setTextMatrix(i, 1, i <= n ? natureNames_[i - 1] : i == n + 1 ? kUndeterminedNature : QStringLiteral("合计:"));
    }
    GridWidenToRow(grid, 0, this, 0, grid.cols() - 1);
    for (int i = 1; i <= n + 1; ++i) GridWidenToRow(grid, i, this, 1, 1);
}

// Blanks the figures from column 2 on; the header, row numbers and nature names stay, so the grid
// need not be labelled again.
void Frm房产汇总::clearFigures() {
    for (FlexGrid* g : {Grid1, Grid2})
        for (int r = 1; r < g->rows(); ++r)
            for (int c = 2; c < g->cols(); ++c) g->setTextMatrix(r, c, QString());
    // Emptied grids print nothing (a stopped run leaves them so).
    grid1Run_.reset();
    grid2Run_.reset();
    updatePrintButton();
}

PropertySummaryKind Frm房产汇总::chosenKind() const {
    if (Option2[0]->isChecked()) return PropertySummaryKind::Area;
    if (Option2[1]->isChecked()) return PropertySummaryKind::Units;
    return PropertySummaryKind::All;
}

// The area and unit statistics share Frame1 and its Grid2, so moving between those two does not
// change the page.
void Frm房产汇总::Option2_Click(int index) {
    Stack->setCurrentWidget(index == 2 ? static_cast<QWidget*>(Grid1) : Frame1);
    updatePrintButton();
}

// Printing is allowed only when the grid on the visible page holds a finished run.
void Frm房产汇总::updatePrintButton() {
    const bool all = chosenKind() == PropertySummaryKind::All;
    Command3->setEnabled(all ? grid1Run_.has_value() : grid2Run_.has_value());
}

void Frm房产汇总::Check1_Click() { TickAllNodes(TreeView1, Check1->isChecked()); }

// Passes the tick of a starred node down to its direct children and colours them to match. Other
// nodes and childless ones are left alone.
void Frm房产汇总::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (!node || !NodeKey(node).startsWith(u'*') || node->childCount() == 0) return;
    // Setting a child's state or colour would itself raise itemChanged and call this handler again
    // for each change.
    const QSignalBlocker block(TreeView1);
    const bool on = node->checkState(0) == Qt::Checked;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* b = node->child(i);
        b->setCheckState(0, node->checkState(0));
        b->setBackground(0, on ? kTickedBack : QColor(Qt::white));
        b->setForeground(0, on ? kTickedText : QColor(Qt::black));
    }
}

// Writes a pass into the grid: entry k goes to row k + 1, and cols gives the grid column for
// measure, share, occupied, rate, usable and parking in that order. Without areaColumns the last
// two entries are not read, so callers may put -1 there.
void Frm房产汇总::showPass(FlexGrid& grid, const PropertyPass& pass, const int cols[6], bool areaColumns) {
    const int n = int(pass.rows.size());
    for (int k = 0; k < n; ++k) {
        const PropertyPass::Row& r = pass.rows[size_t(k)];
        const QString texts[6] = {r.measure, r.share, r.occupied, r.rate, r.usable, r.parking};
        for (int i = 0; i < (areaColumns ? 6 : 4); ++i) grid.setTextMatrix(k + 1, cols[i], texts[i]);
    }
    // The pass has a row for each nature plus the undetermined one, so this is the last row made
    // by labelRows. Its share cell is not written and stays blank.
    const int totals = n + 1;
    grid.setTextMatrix(totals, cols[0], pass.totalMeasure);
    grid.setTextMatrix(totals, cols[2], pass.totalOccupied);
    grid.setTextMatrix(totals, cols[3], pass.totalRate);
    if (areaColumns) {
        grid.setTextMatrix(totals, cols[4], pass.totalUsable);
        grid.setTextMatrix(totals, cols[5], pass.totalParking);
    }
    for (int r = 1; r <= totals; ++r) GridWidenToRow(grid, r, this, 2, grid.cols() - 1);
}

// Checks the date, clears the old figures, then starts the query. A wrong date returns before the
// clearing and leaves the former result in place; a missing building choice returns after it, with
// empty grids.
void Frm房产汇总::Command2_Click() {
    if (runner()->running() || natureCodes_.isEmpty()) return;
    PropertySummaryRun run;
    run.cutoff = ParseDate(Text1[0]->text());
    if (!run.cutoff.isValid()) {
        MsgBox(QStringLiteral("请正确输入日期[YYYY-MM-DD]"), QStringLiteral("警告"));
        Text1[0]->setFocus();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    clearFigures();
    run.kind = chosenKind();
    run.buildings = TickedBuildings(TreeView1);
    run.offices = TickedOfficeTexts(TreeView1);
    if (run.kind != PropertySummaryKind::All) {
        // The area header has 8 columns and the unit header 6, so the header must be set before
        // the rows are labelled and widened, and before showPass writes to columns 6 and 7.
        Grid2->setFormatString(run.kind == PropertySummaryKind::Area ? kPropertyAreaFormat : kPropertyUnitsFormat);
        labelRows(*Grid2);
    }
    if (run.buildings.isEmpty()) {
        MsgBox(QStringLiteral("请选择楼！"), QStringLiteral("警告"));
        return;
    }
    // The query gets its own copy of the run and the Db it is handed, and touches no widget. The
    // figures are written in the completion callback, which holds copies of the run and of the
    // clock as well.
    runner()->start<std::vector<NatureGroup>>(
        db_, [run](Db& db, ReportProgress& p) { return SummarizeNatures(db, run.buildings, run.cutoff, &p); },
        [=, this](std::vector<NatureGroup>&& groupsDone) mutable {
            std::optional<std::vector<NatureGroup>> groups(std::move(groupsDone));
            try {
                if (!groups) return;
                if (run.kind == PropertySummaryKind::All) {
                    // Grid1 holds both measures side by side: units in columns 2 to 5 and areas in
                    // 6 to 9. Both passes come from the same groups, so one query serves them.
                    const int areaCols[6] = {6, 7, 8, 9, -1, -1}, unitCols[6] = {2, 3, 4, 5, -1, -1};
                    showPass(*Grid1, ComputePropertyPass(*groups, natureCodes_, PropertyMeasure::Area), areaCols,
                             false);
                    showPass(*Grid1, ComputePropertyPass(*groups, natureCodes_, PropertyMeasure::Units), unitCols,
                             false);
                    // The run is stored only after the figures are written, so an error on the way
                    // leaves nothing to print.
                    grid1Run_ = run;
                    grid2Run_.reset();
                } else {
                    const bool area = run.kind == PropertySummaryKind::Area;
                    const PropertyPass pass = ComputePropertyPass(
                        *groups, natureCodes_, area ? PropertyMeasure::Area : PropertyMeasure::Units);
                    const int cols[6] = {2, 3, 4, 5, 6, 7};
                    showPass(*Grid2, pass, cols, area);
                    std::vector<double> bars;
                    // Bars are shares of the grand total, which includes groups whose code has no
                    // row, so together they may stay below 100%.
                    for (const PropertyPass::Row& r : pass.rows) bars.push_back(r.bar);
                    Chart->setHeights(bars);
                    Label3->setText((area ? QStringLiteral("总面积：") : QStringLiteral("总单元数：")) +
                                    pass.totalMeasure);
                    grid2Run_ = run;
                    grid1Run_.reset();
                }
                // The time counts from the click on, so it includes the query and the filling of
                // the grid: 1530 ms reads as 1.53.
                StatusPanel[0]->setText(QStringLiteral("统计完成!耗时") + QString::number(clock.elapsed() / 1000.0) +
                                        QStringLiteral("秒"));
            } catch (const DbError& e) {
                MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Critical);
            }
            updatePrintButton();
        },
        [=](const DbError& e) {
            // The figures were cleared and the runs dropped before the start, so after a failure
            // the grids stay empty.
            MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Critical);
        });
    updatePrintButton();
}

// Prints the grid of the visible page. The kind and cut-off come from the stored run, since the
// option may have been switched after it; the office names are read from the tree.
void Frm房产汇总::Command3_Click() {
    const bool all = chosenKind() == PropertySummaryKind::All;
    const std::optional<PropertySummaryRun>& run = all ? grid1Run_ : grid2Run_;
    if (!run) return;
    FlexGrid& grid = all ? *Grid1 : *Grid2;
    // With no office ticked, the area and unit prints are titled without brackets, while the full
    // summary keeps an empty pair.
    const QString title = PropertySummaryTitle(TickedOfficeTexts(TreeView1), !all);
    const QString subtitle = PropertySummaryPrintSubtitle(run->kind, run->cutoff, Today());
    const double sample = GridPrintSampleWidth(font());
    try {
        // Every column on the page: landscape when the table is wider than the portrait page,
        // and a smaller font when it is wider still.
        QFont printFont(kSongTi);
        printFont.setPointSizeF(10.5);
        // Column widths were fitted to the screen font, so they are scaled to the print font. With
        // samples of 120 on screen and 105 in print the ratio is 0.875, and a column of 1000
        // counts as (1000 + 120 / 9) * 0.875, about 887.
        const double ratio = GridPrintSampleWidth(printFont) / sample;  // printed over screen widths
        double tableTwips = sample * ratio + 200;
        for (int c = 0; c < grid.cols(); ++c)
            if (grid.colWidth(c) > 0) tableTwips += (grid.colWidth(c) + sample / 9) * ratio;
        RunPrintJob(title, [&](QPrinter& printer) {
            // Points times 20 are twips. It is a function because the width must be read again
            // after the page is turned.
            const auto pageTwips = [&] { return printer.pageLayout().paintRect(QPageLayout::Point).width() * 20; };
            if (tableTwips > pageTwips()) printer.setPageOrientation(QPageLayout::Landscape);
            double size = 10.5;
            // A table of 20000 twips on a page of 15000 gives 10.5 * 0.75 = 7.875 points. The size
            // does not go below 5, so an extremely wide table can still exceed the page.
            if (tableTwips > pageTwips()) size = std::max(5.0, size * pageTwips() / tableTwips);
            int rowsPerPage = 30;
            PrintGrid(printer, grid, title, subtitle, kSongTi, size, sample, rowsPerPage, true, sample / 9, true);
        });
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Print"));
    }
}

// Handles a click in either grid: the right button first offers the export, and then any button
// moves the chart's highlight to the current row.
void Frm房产汇总::GridMouse(FlexGrid* grid, Qt::MouseButton button) {
    if (button == Qt::RightButton &&
        MsgBox(QStringLiteral("是否要输出到Execl文件?"), kAppTitle, MsgIcon::None, MsgButtons::YesNo) == MsgResult::Yes) {
        const QStringList offices = TickedOfficeTexts(TreeView1);
        // Without a finished run the export gets an empty cut-off line.
        const std::optional<PropertySummaryRun>& run = grid == Grid1 ? grid1Run_ : grid2Run_;
        // The sheet is named for the user (an empty name would stop the export with a message
        // about the title).
        ShowGridExport(grid, QStringLiteral("房产汇总"), offices.isEmpty() ? QString() : PropertySummaryTitle(offices, false),
                       run ? QStringLiteral("统计截止日期:") + run->cutoff.toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                       this);
    }
    const int last = grid->rows() - 2;  // the totals row is not a bar's
    const int row = grid->row();
    // Row r belongs to bar r - 1. With 4 natures the grid has 7 rows, so rows 1 to 5 mark bars 0
    // to 4, while the header and the totals row 6 clear the mark.
    Chart->highlight(row >= 1 && row <= last ? row - 1 : -1);
}
