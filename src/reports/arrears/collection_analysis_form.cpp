/*
 * Runs the collection analysis screen: the user picks an office, ticks buildings and items, sets a
 * range of days, and gets a grid of payers with a four-bar chart. Choosing an office fills the
 * tree; starting a run copies the choices into a CollectionAnalysisRun, and the runner calls
 * AnalyseCollections with it and hands the result back to the screen. run_ keeps the settings
 * behind the figures shown, and printing takes its dates from there. A changed choice drops run_,
 * the grid rows and the bars together, so that old figures do not stand beside new choices.
 */
#include "reports/arrears/collection_analysis_form.h"
#include "reports/frame/report_screen.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "ledger/states.h"
#include "property/building_entry.h"
#include "reports/frame/report_lists.h"
#include "reports/frame/statistics_grid.h"
#include "standards/graded_tree_widget.h"
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRectF>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// The chart's drawing, in twips inside the picture.
constexpr int kChartWidth = 5130, kChartHeight = 2775, kBarWidth = 735, kLabelHeight = 180;
// With a width of 735 each bar stands between two of the axis marks at 540, 1530, 2535, 3525 and
// 4530: the first covers 690 to 1425.
constexpr int kBarLeft[4] = {690, 1695, 2685, 3690};
constexpr int kPercentLeft[4] = {960, 1965, 2970, 3960};
const QColor kBarColour[4] = {QColor(0, 192, 192), QColor(255, 255, 128), QColor(255, 0, 0), QColor(0, 255, 0)};
// Same order as the class totals. For a range ending in May 2018, charge month 201712 falls in the
// first bar, 201803 in the second, 201808 in the third and 201901 in the fourth.
const char* const kBarCaption[4] = {"收历年欠", "收当年", "预收当年", "预收明年"};
}  // namespace

CollectionAgeChart::CollectionAgeChart(QWidget* parent) : QWidget(parent) {
    setFixedSize(TwipsToPixels(kChartWidth), TwipsToPixels(kChartHeight));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // Stands until the first setBars; from then on the texts come from the bars and may be empty.
    percent_.fill(QStringLiteral("0%"));
}

// Passing {} gives default bars, 30 high with their top on the baseline and without a percentage;
// the form clears the chart that way.
void CollectionAgeChart::setBars(const std::array<AgeBar, 4>& bars) {
    bars_ = bars;
    // A bar without a share (nothing collected) shows no percentage, not the one of the run before.
    for (size_t k = 0; k < 4; ++k) percent_[k] = bars[k].percent;
    update();
}

void CollectionAgeChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Pixels per twip, measured over a whole inch (1440 twips) to keep the rounding small. After
    // the scaling, all coordinates below are twips, the font's pixel size included.
    const double scale = double(TwipsToPixels(1440)) / 1440.0;
    p.scale(scale, scale);
    QFont f = font();
    f.setPixelSize(kLabelHeight);
    p.setFont(f);
    p.setPen(QPen(palette().color(QPalette::Text), 15));
    p.drawLine(540, 405, 540, 2235);
    p.drawLine(540, 2235, 4560, 2235);
    // Marks for 100% down to 10%: the axis is 1830 long, so a tenth is 183 twips, drawn as steps
    // of 180 or 195.
    for (int y : {405, 585, 765, 960, 1140, 1320, 1500, 1680, 1875, 2055}) p.drawLine(480, y, 600, y);
    for (int x : {1530, 2535, 3525, 4530}) p.drawLine(x, 2175, x, 2325);
    // drawText with a point takes the baseline of the text, not its top, so kLabelHeight is added
    // to each top position.
    p.drawText(QPointF(210, 315 + kLabelHeight), QStringLiteral("100"));
    p.drawText(QPointF(270, 1215 + kLabelHeight), QStringLiteral("50"));
    p.drawText(QPointF(390, 2115 + kLabelHeight), QStringLiteral("0"));
    for (int k = 0; k < 4; ++k) {
        // A class with a quarter of the grand total has height 457.5 and top 1792.5; QRectF below
        // keeps these fractions.
        const double h = bars_[size_t(k)].height, top = bars_[size_t(k)].top;
        p.fillRect(QRectF(kBarLeft[k], top, kBarWidth, h), kBarColour[k]);
        p.drawText(QPointF(kBarLeft[k], 2265 + kLabelHeight), QString::fromUtf8(kBarCaption[k]));
        p.drawText(QPointF(kPercentLeft[k], top - 10), percent_[size_t(k)]);
    }
}

frm收款分析::frm收款分析(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("日常收费收款分析"), parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(9300));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left);
    auto* officeLabel = new QLabel(QStringLiteral("管理项目"), this);
    Combo1 = ReportNamed(new QComboBox(this), QStringLiteral("Combo1"));
    // Editable so that an office can be typed, while NoInsert keeps typed text from becoming a new
    // list entry.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    officeLabel->setBuddy(Combo1);
    Option1[0] = ReportNamed(new QRadioButton(QStringLiteral("业主"), this), QStringLiteral("Option1_0"));
    Option1[1] = ReportNamed(new QRadioButton(QStringLiteral("租赁户"), this), QStringLiteral("Option1_1"));
    TreeView1 = ReportNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMaximumWidth(TwipsToPixels(3400));
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("选择全部"), this), QStringLiteral("Check1"));
    left->addWidget(officeLabel);
    left->addWidget(Combo1);
    auto* options = new QHBoxLayout;
    options->addWidget(Option1[0]);
    options->addWidget(Option1[1]);
    left->addLayout(options);
    left->addWidget(TreeView1, 1);
    left->addWidget(Check1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    Grid2 = ReportGrid(this, QStringLiteral("Grid2"), kCollectionAnalysisFormat, 1, 2);
    right->addWidget(Grid2, 1);
    auto* lower = new QHBoxLayout;
    right->addLayout(lower);
    Picture1 = ReportNamed(new CollectionAgeChart(this), QStringLiteral("Picture1"));
    lower->addWidget(Picture1);
    auto* frames = new QVBoxLayout;
    lower->addLayout(frames, 1);
    auto* range = ReportNamed(new QGroupBox(QStringLiteral("统计时间范围"), this), QStringLiteral("Frame1_0"));
    auto* rangeLayout = new QHBoxLayout(range);
    DTPicker1 = ReportNamed(new ReportDateEdit(range), QStringLiteral("DTPicker1"));
    DTPicker2 = ReportNamed(new ReportDateEdit(range), QStringLiteral("DTPicker2"));
    rangeLayout->addWidget(DTPicker1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("至"), range));
    rangeLayout->addWidget(DTPicker2);
    frames->addWidget(range);
    auto* itemFrame = ReportNamed(new QGroupBox(QStringLiteral("收费项目"), this), QStringLiteral("Frame1_1"));
    auto* itemLayout = new QVBoxLayout(itemFrame);
    Check3 = ReportNamed(new QCheckBox(QStringLiteral("全选"), itemFrame), QStringLiteral("Check3"));
    Combo2 = ReportNamed(new QListWidget(itemFrame), QStringLiteral("Combo2"));
    itemLayout->addWidget(Check3);
    itemLayout->addWidget(Combo2, 1);
    frames->addWidget(itemFrame, 1);
    auto* buttons = new QVBoxLayout;
    lower->addLayout(buttons);
    Command3D2 = ReportNamed(new QPushButton(QStringLiteral("统计"), this), QStringLiteral("Command3D2"));
    Command3D4 = ReportNamed(new QPushButton(QStringLiteral("打 印"), this), QStringLiteral("Command3D4"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("输出Excel"), this), QStringLiteral("Command1"));
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("只统计开具票据的收款"), this), QStringLiteral("Check2"));
    for (QWidget* w : std::initializer_list<QWidget*>{Command3D2, Command3D4, Command1, Check2}) buttons->addWidget(w);
    buttons->addStretch(1);
    root->addWidget(makeStatusBar(StatusPanel));  // messages go to panel 4: the department and post stay

    QWidget* order[] = {Combo1, Option1[0], Option1[1], TreeView1, Check1, DTPicker1, DTPicker2, Check3, Combo2,
                        Command3D2, Command3D4, Command1, Check2, stopButton(), Grid2};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The two group boxes stand for the date pickers and the item list inside them. The stop
    // button and the grid are left out of the lock.
    runner()->setLockedWhileRunning({Command3D2, Command3D4, Command1, Combo1, TreeView1, Check1, range, itemFrame, Check2,
                                     Option1[0], Option1[1]});

    // activated and clicked fire on user action only, so setting these controls from code does not
    // run their handlers.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    // Unlike clicked, itemChanged also fires for changes made by code, which is why filling the
    // tree blocks the signals.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(Command3D2, &QPushButton::clicked, this, [this] { Command3D2_Click(); });
    connect(Command3D4, &QPushButton::clicked, this, [this] { Command3D4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Comes before the two calls below, so the first filling of the lists and dates cannot set off
    // the clearing.
    Form_Load();
    selectAllFollows({{Check1, TreeView1}, {Check3, Combo2}});
    clearOnChoice({Combo1, Option1[0], Option1[1], TreeView1, Check1, DTPicker1, DTPicker2, Combo2, Check3, Check2}, [this] {
        run_.reset();
        Grid2->setRows(1);
        Picture1->setBars({});
        StatusPanel[4]->clear();
    });
}

// 加载管理处 handles its own database errors, so only a failed read of the items ends the load early;
// the default choices at the end are then not set.
void frm收款分析::Form_Load() {
    CenterForm(this);
    try {
        加载管理处();
        Combo2->clear();
        QSqlQuery q = db_.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IS NOT NULL "
                                              "AND (终止日期 IS NULL OR 终止日期 = '') ORDER BY DH, ID"));
        // Items with an end date are already left out by the query, whatever that date is.
        QList<ReportCode> items;
        while (q.next()) items << ReportCode{TextOf(q.value(0)).trimmed(), TextOf(q.value(1))};
        FillTickList(Combo2, items);
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Form_Load"), windowTitle());
        return;
    }
    Option1[0]->setChecked(true);
    Check2->setChecked(true);
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

void frm收款分析::加载管理处() {
    QList<ReportCode> offices;
    try {
        for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false}))
            offices << ReportCode{o.code, o.name};
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    // Also reached after a failed read, then with whatever offices were gathered, possibly none.
    FillOfficeCombo(Combo1, offices);
    Combo1->setEditText(QString());
}

// Builds two levels: buildings keyed "L" plus L_ID, and their rooms keyed "S" plus S_ID. The first
// letter is what the tick handler and the run use to tell them apart: building 12 is "L12", and
// mid(1) gives back 12.
void frm收款分析::加载门牌树() {
    // Each setData, setIcon and setCheckState below would otherwise emit itemChanged and enter
    // TreeView1_NodeCheck for a half-built node.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    try {
        const QString office = OfficeChoice(Combo1).code;
        QHash<qint64, QTreeWidgetItem*> buildings;
        for (const BuildingListEntry& b : LoadOfficeBuildings(db_, office)) {
            auto* node = new QTreeWidgetItem(TreeView1, {b.text});
            node->setData(0, Qt::UserRole, u'L' + QString::number(b.L_ID));
            node->setIcon(0, FolderNodeIcon());
            node->setCheckState(0, Qt::Unchecked);
            buildings.insert(b.L_ID, node);
        }
        // The current rooms of every building of the office, in one read.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT s.L_ID, s.S_ID, COALESCE(s.室, '') || COALESCE(s.字, '') FROM 室表 s "
                                              "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = ? "
                                              "AND (s.结束日期 IS NULL OR s.结束日期 = '') "
                                              "ORDER BY s.L_ID, length(COALESCE(s.室, '')), COALESCE(s.室, ''), s.S_ID"),
                               {office});
        // Rows come ordered by the length of the room number before its text, so 901 stands before
        // 1001, and rooms are appended in that order.
        while (q.next()) {
            QTreeWidgetItem* building = buildings.value(q.value(0).toLongLong());
            // The building list and the room query are separate reads; a room whose building is
            // not in the list gets no node.
            if (!building) continue;
            auto* room = new QTreeWidgetItem(building, {TextOf(q.value(2))});
            room->setData(0, Qt::UserRole, u'S' + q.value(1).toString());
            room->setIcon(0, FileNodeIcon());
            room->setCheckState(0, Qt::Unchecked);
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

void frm收款分析::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    加载门牌树();
    // The new nodes start unticked, so the box is brought in line with them.
    Check1->setChecked(false);
}

void frm收款分析::Check1_Click() { TickAllNodes(TreeView1, Check1->isChecked()); }
void frm收款分析::Check3_Click() { TickAll(Combo2, Check3->isChecked()); }

// Room nodes arrive here too, but their "S" keys stop them: only a building's tick is passed on.
void frm收款分析::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (NodeKey(node).startsWith(u'L')) CascadeTick(node);
}

void frm收款分析::Command3D2_Click() {
    if (runner()->running()) return;
    StatusPanel[4]->setText(QStringLiteral("正在统计,稍等......"));
    // False means that a choice was missing and no run was started, so the waiting message is
    // taken back. After true the run is still going, and its handlers replace or clear the
    // message.
    if (!收款分析统计()) StatusPanel[4]->clear();
}

// Checks the choices, then starts the run and returns without waiting for its result. Only ticked
// building nodes are gathered, so the analysis covers whole buildings and a room ticked alone adds
// nothing.
bool frm收款分析::收款分析统计() {
    CollectionAnalysisRun run;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (NodeKey(*it).startsWith(u'L') && (*it)->checkState(0) == Qt::Checked) run.buildings << NodeKey(*it).mid(1).toLongLong();
    if (run.buildings.isEmpty()) {
        MsgBox(QStringLiteral("请选择统计的门牌"));
        return false;
    }
    run.items = TickedCodes(Combo2);
    if (run.items.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目"));
        return false;
    }
    run.tenants = Option1[1]->isChecked();
    run.receiptsOnly = Check2->isChecked();
    // The end date does double duty: it closes the range of collection days, and its year and
    // month set the class limits.
    run.dates = {DTPicker1->date(), DTPicker2->date()};
    QElapsedTimer clock;
    // Must be started before the handler below copies it: the copy carries the start time, and
    // 1234 ms is shown as 1.234.
    clock.start();
    std::optional<CollectionAnalysisResult> result;
    // The work holds its own copy of run, uses the Db it is handed rather than db_, and touches no
    // widget; everything on screen is changed in the two handlers after it.
    runner()->start<CollectionAnalysisResult>(
        db_, [run](Db& db, ReportProgress& p) { return AnalyseCollections(db, run, &p); },
        [=, this](CollectionAnalysisResult&& resultDone) mutable {
            result = std::move(resultDone);
            StatusPanel[4]->setText(QStringLiteral("统计完成，服务器处理数据完毕,耗时") +
                                    QString::number(clock.elapsed() / 1000.0) + QStringLiteral("秒"));
            // Set on success only, so the printed dates belong to the figures in the grid.
            run_ = run;
            // Only the table is moved out of the result; the totals, the grand total and
            // withoutMonth are still read below.
            ShowReportTable(*Grid2, std::make_shared<const ReportTable>(std::move(result->table)), this);
            Picture1->setBars(AgeBars(result->totals, result->grand));
            if (result->withoutMonth)
                MsgBox(ledger::states::NoChargeMonthText(result->withoutMonth), kAppTitle, MsgIcon::Warning);
        },
        [this](const DbError& e) {
            // A failed run leaves run_ as it was and reports the database's text.
            StatusPanel[4]->clear();
            MsgBox(e.text());
        });
    return true;
}

void frm收款分析::Command3D4_Click() {
    // Without a finished run for the present choices, the dates in the pickers are printed.
    const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
    const QString subtitle = QStringLiteral("统计日期范围：") + range.from.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral("至") + range.to.toString(QStringLiteral("yyyy-MM-dd"));
    try {
        PrintRuledGrid(*Grid2, windowTitle(), subtitle, this);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), kAppTitle, MsgIcon::Information);
    }
}

// The result is not kept apart from the grid, so after a changed choice only the grid's first row
// is left to export.
void frm收款分析::Command1_Click() {
    ShowGridExport(Grid2, QStringLiteral("收款分析"), QStringLiteral("收款分析"), QString(), this);
}
