/*
 * Carries the two comparison screens from the user's choices to a filled grid and a chart. The
 * shared base loads the attribute and level lists, refuses incomplete choices and gathers an
 * EnergyRun; each screen's Command3_Click then queries, passes the table to keep and draws only if
 * keep returns true. keep stores the run and its maximum in run_ and maximum_, which the later
 * drawing relies on. Form_Load is called at the end of each derived constructor, once the widgets
 * made there exist and virtual calls reach the derived class.
 */
#include "meters/energy_comparison_forms.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "meters/energy_canvas.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
QListWidget* ComparisonList(QWidget* parent, const QString& name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    return l;
}
}  // namespace

EnergyComparisonScreen::EnergyComparisonScreen(Db& db, const EnergyScreenSpec& spec, QWidget* parent)
    : EnergyChartScreen(db, spec, parent) {
    Check1 = new QCheckBox(QStringLiteral("全选"), Picture1);
    Check1->setObjectName(QStringLiteral("Check1"));
    List1 = ComparisonList(Picture1, QStringLiteral("List1"));
    // Stays unnamed here because its object name differs per screen; levelFrame sets it.
    levelList = ComparisonList(Picture1, QString());
    levelList->setSelectionMode(QAbstractItemView::SingleSelection);
    // clicked reports the user's action only, so the setChecked call in TickAll does not come back
    // here.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
}

QGroupBox* EnergyComparisonScreen::attributeFrame() {
    auto* frame = new QGroupBox(QStringLiteral("表具属性选择"), Picture1);
    auto* v = new QVBoxLayout(frame);
    v->addWidget(Check1);
    v->addWidget(List1, 1);
    return frame;
}

// Call once from the derived constructor, which passes the name this shared list has on its own
// screen.
QGroupBox* EnergyComparisonScreen::levelFrame(const QString& listName) {
    levelList->setObjectName(listName);
    auto* frame = new QGroupBox(QStringLiteral("表具层级选择"), Picture1);
    (new QVBoxLayout(frame))->addWidget(levelList);
    levelList->setMaximumHeight(TwipsToPixels(1200));
    return frame;
}

void EnergyComparisonScreen::Form_Load() {
    showLogin();
    设置统计表格();
    设置预览表格();
    加载年月选项();
    加载表具类型();
    加载管理处();
    生成系列颜色();
}

// An index of -1 means no meter type is chosen, and the attribute list is then left as it stands.
void EnergyComparisonScreen::Combo1_Click() {
    if (Combo1->currentIndex() >= 0) 加载表具属性();
}

void EnergyComparisonScreen::Combo2_Click() {
    if (officeChosen()) 加载表具层级();
}

// The list is cleared before the query, so a database error leaves it empty instead of showing
// attributes of the earlier meter type.
void EnergyComparisonScreen::加载表具属性() {
    List1->clear();
    try {
        for (const EnergyAttribute& a : LoadEnergyAttributes(db_, Combo1->currentText())) {
            auto* item = new QListWidgetItem(a.itemText(), List1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A list item shows a tick box only once it has a check state, so the unticked state
            // is set explicitly.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const DbError& e) {
        errorBox(e);
    }
}

void EnergyComparisonScreen::加载表具层级() {
    levelList->clear();
    try {
        for (int level : LoadMeterLevels(db_, officeCode(), Combo1->currentText())) {
            auto* item = new QListWidgetItem(LevelItemText(level), levelList);
            // The level travels as item data, so selectedLevel reads the number without parsing
            // the displayed text.
            item->setData(Qt::UserRole, level);
        }
    } catch (const DbError& e) {
        errorBox(e);
    }
    // Preselecting the first level lets a start go through without the user having to touch this
    // list.
    if (levelList->count() > 0) levelList->setCurrentRow(0);
}

// Copies the box's state, as it is after the click, to each item. With an empty list there is
// nothing to tick, so the box falls back to unticked.
void EnergyComparisonScreen::TickAll(QCheckBox* box, QListWidget* list) {
    if (list->count() == 0) {
        box->setChecked(false);
        return;
    }
    const Qt::CheckState state = box->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(state);
}

void EnergyComparisonScreen::Check1_Click() { TickAll(Check1, List1); }

// An item reading "12 abc" yields "12"; a text without a blank is taken whole. The loaders must
// therefore keep the code at the front of the item text.
QStringList EnergyComparisonScreen::TickedCodes(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text().section(u' ', 0, 0);
    return out;
}

// Returns 0 when no level is current; startChecks rules that case out before a run is taken.
int EnergyComparisonScreen::selectedLevel() const {
    const QListWidgetItem* item = levelList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// The order decides which message the user sees first: office, then attributes, then levels. The
// preview is hidden only once an office is known to be chosen.
bool EnergyComparisonScreen::startChecks() {
    if (!officeChosen()) return false;
    hidePreview();
    if (TickedCodes(List1).isEmpty()) {
        refuse(QStringLiteral("请勾选表具属性!"));
        return false;
    }
    // An office without meter levels has nothing to compare: said before anything runs.
    if (levelList->count() == 0) {
        refuse(QStringLiteral("没有找到符合条件的能耗数据!"));
        return false;
    }
    return levelList->currentItem() != nullptr;
}

// checkMonths is the month rule of the calling screen, handed on to the panel. Level and
// attributes are added only after the panel has delivered a run, so an empty result means nothing
// was collected.
std::optional<EnergyRun> EnergyComparisonScreen::takeComparisonRun(QString (*checkMonths)(int, int)) {
    showBusy(true);
    std::optional<EnergyRun> run = takePanelRun(checkMonths);
    if (!run) return std::nullopt;
    run->level = selectedLevel();
    run->attributes = TickedCodes(List1);
    return run;
}

// The run, maximum and grid are replaced even when the result is false. In that case the busy
// state has already been ended and the message shown, so the caller just returns.
bool EnergyComparisonScreen::keep(const EnergyRun& run, const ComparisonTable& table, int leading, int range) {
    run_ = run;
    maximum_ = table.maximum;
    设置月份表头(run.startMonth, run.endMonth);
    fillGrid(table, leading, range);
    bool found = false;
    for (const ComparisonRow& row : table.rows)
        for (double v : row.months) found = found || v != 0;
    if (found) return true;
    // A fresh canvas replaces the previous run's chart, which would otherwise stand beside the new
    // rows.
    Picture6->setCanvas(Picture6->newCanvas());
    showBusy(false);
    refuse(QStringLiteral("没有找到符合条件的能耗数据!"));
    return false;
}

void EnergyComparisonScreen::runFailed(const DbError& e) {
    showBusy(false);
    errorBox(e);
}

// Column 0 holds the running number and column 1 the name; months start at `leading`. With 3,
// column 2 takes the year and three months fill columns 3 to 5; with 2 there is no year column and
// months start at column 2.
void EnergyComparisonScreen::fillGrid(const ComparisonTable& table, int leading, int range) {
    FlexGrid& g = *MSFlexGrid1;
    g.setUpdatesEnabled(false);
    // Cutting back to the heading row first makes the data rows start anew, without cells from the
    // previous run.
    g.setRows(1);
    g.setRows(int(table.rows.size()) + 1);
    for (int i = 0; i < table.rows.size(); ++i) {
        const ComparisonRow& row = table.rows[i];
        const int r = i + 1;
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, row.name);
        if (leading > 2) g.setTextMatrix(r, 2, row.year);
        for (int m = 0; m < row.months.size() && leading + m < g.cols(); ++m)
            g.setTextMatrix(r, leading + m, PlainNumber(row.months[m]));
    }
    for (int r = 1; r < g.rows(); ++r) {
        // Drawn once per row, outside the column loop, so the whole row has one colour; the month
        // charts use it for the row's series. Column 0 stays uncoloured.
        const QColor colour = palette_.colour(DrawColourEntry(range));
        for (int c = 1; c < g.cols(); ++c) g.setCellBackColor(r, c, colour);
    }
    g.setUpdatesEnabled(true);
}

// ---- 能耗同比分析图表

frm能耗同比分析图表::frm能耗同比分析图表(Db& db, QWidget* parent)
    : EnergyComparisonScreen(db, EnergyScreenSpecOf(EnergyScreenKind::YearOnYear), parent) {
    Check2 = new QCheckBox(QStringLiteral("全选"), Picture1);
    Check2->setObjectName(QStringLiteral("Check2"));
    List2 = ComparisonList(Picture1, QStringLiteral("List2"));
    auto* middle = new QWidget(Picture1);
    auto* v = new QVBoxLayout(middle);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(attributeFrame(), 1);
    v->addWidget(levelFrame(QStringLiteral("List3")));
    auto* years = new QGroupBox(QStringLiteral("同比年度"), Picture1);
    auto* y = new QVBoxLayout(years);
    auto* current = new QHBoxLayout;
    auto* label = new QLabel(spec_.yearLabel, years);
    label->setBuddy(Combo3);
    current->addWidget(label);
    current->addWidget(Combo3, 1);
    current->addWidget(Check2);
    y->addLayout(current);
    List2->setMaximumHeight(TwipsToPixels(1400));
    y->addWidget(List2);
    v->addWidget(years);
    assemble(middle, true);
    // Each call places the second widget directly after the first, so the calls have to follow the
    // chain from front to back.
    setTabOrder(Combo2, Check1);
    setTabOrder(Check1, List1);
    setTabOrder(List1, List3);
    setTabOrder(List3, Combo3);
    setTabOrder(Combo3, Check2);
    setTabOrder(Check2, List2);
    setTabOrder(List2, Combo4);
    // activated is not emitted when code changes the selection; yearsLoaded covers the filling at
    // load time.
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    Form_Load();
}

QString frm能耗同比分析图表::openingHeader() const { return YearOnYearOpeningHeader(); }
QString frm能耗同比分析图表::monthHeader(int start, int end) const { return YearOnYearMonthHeader(start, end); }

void frm能耗同比分析图表::yearsLoaded() { Combo3_Click(); }

void frm能耗同比分析图表::Combo3_Click() {
    List2->clear();
    for (const QString& text : EarlierYearItems(TypedWhole(Combo3->currentText()))) {
        auto* item = new QListWidgetItem(text, List2);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The item was added to the list by its constructor, so a count of 1 identifies the first
        // one, which alone starts ticked.
        item->setCheckState(List2->count() == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void frm能耗同比分析图表::Check2_Click() { TickAll(Check2, List2); }

void frm能耗同比分析图表::Command3_Click() {
    if (!startChecks()) return;
    const QStringList earlier = TickedCodes(List2);
    if (earlier.isEmpty()) {
        refuse(QStringLiteral("请勾选以前年度!"));
        return;
    }
    std::optional<EnergyRun> run = takeComparisonRun(&CheckYearOnYearMonths);
    if (!run) return;
    // The chosen year goes first, followed by the ticked earlier years in list order.
    run->years = QStringList{run->year} + earlier;
    BusyCursor busy;
    ComparisonTable table;
    try {
        table = RunYearOnYear(db_, *run);
    } catch (const DbError& e) {
        runFailed(e);
        return;
    }
    // The 3 stands for number, name and year, and must match the 3 given to monthChartData in
    // drawChart.
    if (!keep(*run, table, 3, kYearOnYearColourRange)) return;
    drawChart(Picture6, false);
    showBusy(false);
}

// The preview flag is ignored: screen and preview get the same drawing. maximum_ comes from the
// last keep, so a run must have been kept before.
void frm能耗同比分析图表::drawChart(ChartPicture* picture, bool) {
    ChartCanvas canvas = picture->newCanvas();
    DrawBarChart(canvas, monthChartData(3, maximum_));
    picture->setCanvas(canvas);
}

// ---- 能耗环比分析图表

frm能耗环比分析图表::frm能耗环比分析图表(Db& db, QWidget* parent)
    : EnergyComparisonScreen(db, EnergyScreenSpecOf(EnergyScreenKind::MonthOnMonth), parent) {
    auto* middle = new QWidget(Picture1);
    auto* v = new QVBoxLayout(middle);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(attributeFrame(), 1);
    v->addWidget(levelFrame(QStringLiteral("List2")));
    assemble(middle, false);
    setTabOrder(Combo2, Check1);
    setTabOrder(Check1, List1);
    setTabOrder(List1, List2);
    setTabOrder(List2, Combo3);
    Form_Load();
}

QString frm能耗环比分析图表::openingHeader() const { return MonthOnMonthOpeningHeader(); }
QString frm能耗环比分析图表::monthHeader(int start, int end) const { return MonthOnMonthMonthHeader(start, end); }

void frm能耗环比分析图表::Command3_Click() {
    if (!startChecks()) return;
    const std::optional<EnergyRun> run = takeComparisonRun(&CheckMonthOnMonthMonths);
    if (!run) return;
    ComparisonTable table;
    {
        // The braces destroy the BusyCursor before the chart is drawn; the early returns destroy
        // it as well.
        BusyCursor busy;
        try {
            table = RunMonthOnMonth(db_, *run);
        } catch (const DbError& e) {
            runFailed(e);
            return;
        }
        if (!keep(*run, table, 2, kMonthOnMonthColourRange)) return;
        showBusy(false);
    }
    drawChart(Picture6, false);
}

// Only number and name precede the months here, hence 2, the same value Command3_Click gives to
// keep.
void frm能耗环比分析图表::drawChart(ChartPicture* picture, bool) {
    ChartCanvas canvas = picture->newCanvas();
    DrawLineChart(canvas, monthChartData(2, maximum_));
    picture->setCanvas(canvas);
}

