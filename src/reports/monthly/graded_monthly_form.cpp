/*
 * Builds the screen that picks an estate, a charge item, a month and house natures, runs the
 * graded report and shows it in the grid or sends it to Excel. runFromBoxes gathers the choices,
 * Command1_Click checks them and hands them to the runner, and the result lands in report_, which
 * showReport displays and Command8_Click exports. A change of a choice empties report_, so an old
 * result is not shown or exported under new choices. Frame6 (natures) and Frame3 (export) float
 * over the grid outside the layout, and placePanels positions them.
 */
#include "reports/monthly/graded_monthly_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "reports/frame/report_lists.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString kGradedTitle = QStringLiteral("分等综合月报表");
// Command2_Click compares the button's caption with this text to tell whether the panel is open,
// so the caption must be set from these two constants.
const QString kGradedShowNatures = QStringLiteral("选择房屋性质");
const QString kGradedHideNatures = QStringLiteral("隐藏房屋性质");
}  // namespace

// The order matters towards the end: the widgets come first, then the click handlers, then
// Form_Load, which fills the boxes, and only then the watch that drops a report when a choice
// changes.
frm分等综合月报表::frm分等综合月报表(Db& db, QWidget* parent) : ReportScreen(db, kGradedTitle, parent) {
    resize(TwipsToPixels(15240), TwipsToPixels(9495));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    const QString captions[7] = {kGradedTitle,
                                 QStringLiteral("管理项目"),
                                 QStringLiteral("统计年月"),
                                 QStringLiteral("输出Excel路径及文件名"),
                                 QStringLiteral("用户名（标题）"),
                                 QStringLiteral("收费项目"),
                                 QStringLiteral("请设置合并输出对应分等项目  名称为：")};
    // The labels start as children of the form. Adding one to the layout of the bar or of Frame3
    // makes that panel its parent, so the export labels show and hide with Frame3.
    for (int i = 0; i < 7; ++i) Label1[i] = ReportNamed(new QLabel(captions[i], this), QStringLiteral("Label1_%1").arg(i));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    Label1[0]->setFont(titleFont);
    Label1[0]->setAlignment(Qt::AlignCenter);
    root->addWidget(Label1[0]);

    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), QString());
    root->addWidget(MSFlexGrid1, 1);

    Picture4 = ReportNamed(new QWidget(this), QStringLiteral("Picture4"));
    auto* bar = new QHBoxLayout(Picture4);
    Combo1 = ReportNamed(new QComboBox(Picture4), QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(TwipsToPixels(2400));
    Combo2 = ReportNamed(new QComboBox(Picture4), QStringLiteral("Combo2"));
    Combo2->setMinimumWidth(TwipsToPixels(2000));
    Text1 = ReportNamed(new QLineEdit(Picture4), QStringLiteral("Text1"));
    Text1->setMaxLength(6);
    Text1->setMaximumWidth(TwipsToPixels(1000));
    Command2 = ReportNamed(new QPushButton(kGradedShowNatures, Picture4), QStringLiteral("Command2"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计确定"), Picture4), QStringLiteral("Command1"));
    Command13 = ReportNamed(new QPushButton(QStringLiteral("输出Excel"), Picture4), QStringLiteral("Command13"));
    Command4 = ReportNamed(new QPushButton(QStringLiteral("退出"), Picture4), QStringLiteral("Command4"));
    for (const auto& [label, box] : {std::pair<QLabel*, QWidget*>{Label1[1], Combo1}, {Label1[5], Combo2}, {Label1[2], Text1}}) {
        label->setBuddy(box);
        bar->addWidget(label);
        bar->addWidget(box);
    }
    bar->addWidget(Command2);
    bar->addWidget(Command1);
    bar->addWidget(Command13);
    bar->addStretch();
    bar->addWidget(Command4);
    root->addWidget(Picture4);
    root->addWidget(makePlainStatusBar(StatusPanel, 5, {0, 1, 1, 0, 0}));
    showLoginNames(StatusPanel[0], StatusPanel[1]);
    ShowClockIn(StatusPanel[3], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(StatusPanel[4], QStringLiteral("HH:mm"));
    setRunMessagePanel(StatusPanel[1]);

    // The house-nature panel, over the grid just above the bar.
    Frame6 = ReportNamed(new QGroupBox(QStringLiteral("选择"), this), QStringLiteral("Frame6"));
    auto* natures = new QVBoxLayout(Frame6);
    Check7 = ReportNamed(new QCheckBox(QStringLiteral("全部"), Frame6), QStringLiteral("Check7"));
    List2 = ReportNamed(new QListWidget(Frame6), QStringLiteral("List2"));
    natures->addWidget(Check7);
    natures->addWidget(List2);
    // No layout holds this panel, so it needs a size of its own. The filled background keeps the
    // grid beneath from showing through.
    Frame6->resize(TwipsToPixels(3000), TwipsToPixels(3600));
    Frame6->setAutoFillBackground(true);
    Frame6->hide();

    // The export panel, centred over the grid.
    Frame3 = ReportNamed(new QGroupBox(QStringLiteral("输出至Excel"), this), QStringLiteral("Frame3"));
    auto* out = new QGridLayout(Frame3);
    Text2 = ReportNamed(new QLineEdit(Frame3), QStringLiteral("Text2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("浏览"), Frame3), QStringLiteral("Command3"));
    Text3[0] = ReportNamed(new QLineEdit(Frame3), QStringLiteral("Text3_0"));
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("启动Excel"), Frame3), QStringLiteral("Check1"));
    Check1->setChecked(true);
    Text4 = ReportNamed(new QLineEdit(QStringLiteral("其他收费"), Frame3), QStringLiteral("Text4"));
    List1 = ReportNamed(new QListWidget(Frame3), QStringLiteral("List1"));
    Command8 = ReportNamed(new QPushButton(QStringLiteral("确定"), Frame3), QStringLiteral("Command8"));
    Command7 = ReportNamed(new QPushButton(QStringLiteral("取消"), Frame3), QStringLiteral("Command7"));
    Label1[3]->setBuddy(Text2);
    Label1[4]->setBuddy(Text3[0]);
    Label1[6]->setBuddy(Text4);
    out->addWidget(Label1[3], 0, 0, 1, 2);
    out->addWidget(Text2, 1, 0);
    out->addWidget(Command3, 1, 1);
    out->addWidget(Label1[4], 2, 0, 1, 2);
    out->addWidget(Text3[0], 3, 0);
    out->addWidget(Check1, 3, 1);
    out->addWidget(Label1[6], 4, 0, 1, 2);
    out->addWidget(Text4, 5, 0, 1, 2);
    out->addWidget(List1, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command8);
    buttons->addWidget(Command7);
    out->addLayout(buttons, 7, 0, 1, 2);
    Frame3->resize(TwipsToPixels(6000), TwipsToPixels(6000));
    Frame3->setAutoFillBackground(true);
    Frame3->hide();

    // The full tab sequence. setTabOrder links two widgets at a time, so the loop chains each
    // entry to the one before it.
    QWidget* order[] = {Combo1, Combo2, Text1, Command2, Command1, Command13, Command4, Check7, List2,
                        Text2,  Command3, Text3[0], Check1, Text4, List1, Command8, Command7, stopButton(), MSFlexGrid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Covers the boxes and panels whose contents feed a run or an export. Command4 is not among
    // them.
    runner()->setLockedWhileRunning({Command1, Command13, Command2, Combo1, Combo2, Text1, Frame6, Frame3});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { close(); });
    // clicked comes from the user and not from setChecked, so code that sets the box does not tick
    // or clear the whole list.
    connect(Check7, &QCheckBox::clicked, this, [this] { Check7_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    Form_Load();
    selectAllFollows({{Check7, List2}});
    // Registered after Form_Load, so the first filling of the boxes does not count as a choice.
    // report_ must be emptied before showReport, which then leaves only the headers; the export
    // panel closes because its list names rows of the dropped report.
    clearOnChoice({Combo1, Combo2, Text1, List2, Check7}, [this] {
        report_.reset();
        showReport();
        Frame3->hide();
        StatusPanel[1]->clear();
    });
}

// A database error ends the filling at the list that failed. The lines after the try block still
// run, so the screen opens with headers, month and titles and with the lists read until then.
void frm分等综合月报表::Form_Load() {
    try {
        QList<ReportCode> offices = LoadReportOffices(db_, gDeptCode, gAllOffices, {.mixed = false});
        // Estates are ordered by NaturalLess on the code, items by plain comparison of the code,
        // natures by name. The stable sort keeps the loaded order where keys are equal.
        std::stable_sort(offices.begin(), offices.end(),
                         [](const ReportCode& a, const ReportCode& b) { return NaturalLess(a.code, b.code); });
        FillOfficeCombo(Combo1, offices);
        QList<ReportCode> items;
        for (const ReportItem& i : LoadCurrentItems(db_))
            if (i.category == QStringLiteral("日常收费")) items << ReportCode{i.code, i.name};
        std::stable_sort(items.begin(), items.end(), [](const ReportCode& a, const ReportCode& b) { return a.code < b.code; });
        FillOfficeCombo(Combo2, items);
        QList<ReportCode> natures = LoadReportNatures(db_);
        std::stable_sort(natures.begin(), natures.end(), [](const ReportCode& a, const ReportCode& b) { return a.name < b.name; });
        FillTickList(List2, natures);
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Form_Load"));
    }
    BT(QStringLiteral("按小区统计"));
    // BT leaves one blank row below the three header rows; cutting to 3 removes it.
    MSFlexGrid1->setRows(3);
    Text1->setText(YearMonth::Current());
    Text3[0]->setText(kGradedTitle);
    Label1[0]->setText(kGradedTitle);
}

// Puts the grid back to bare headers. showReport calls it before filling, so no rows or widths of
// an earlier report remain. Updates are off meanwhile, so the half-built grid is not painted.
void frm分等综合月报表::BT(const QString& grouping) {
    Q_UNUSED(grouping);  // the screen has the one grouping by estate
    FlexGrid& g = *MSFlexGrid1;
    g.setUpdatesEnabled(false);
    g.setDataRows({});
    g.setRows(4);
    g.setFixedRows(3);
    g.setCols(kGradedCols);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < kGradedCols; ++c) g.setTextMatrix(r, c, GradedHeader(r, c));
    g.setFixedCols(2);
    // Font metrics give pixels and the column widths are in twips, hence the conversion. The
    // sample texts size an empty grid; showReport fits the columns again when there are rows.
    const double width = PixelsToTwips(QFontMetrics(font()).horizontalAdvance(QStringLiteral("累计回收率率"))) + 90;
    g.setColWidth(0, std::max(600.0, PixelsToTwips(QFontMetrics(font()).horizontalAdvance(QStringLiteral("序号"))) + 240));
    g.setColWidth(1, PixelsToTwips(QFontMetrics(font()).horizontalAdvance(QStringLiteral("分等项目           "))) + 240);
    for (int c = 2; c < kGradedKeyCol; ++c) g.setColWidth(c, std::round(width));
    g.setColWidth(kGradedKeyCol, 0);
    for (int c = 0; c < kGradedCols; ++c) {
        g.setFixedAlignment(c, FlexGrid::CenterCenter);
        g.setColAlignment(c, c < 2 ? FlexGrid::LeftCenter : FlexGrid::RightCenter);
    }
    // Columns whose heading has no group above it may merge down through the header rows, while
    // row 0 merges across for the groups. Columns 12 and 13, for instance, stand alone between
    // 本期实收数 (7 to 11) and 累计实收数 (14 to 16).
    for (int c : {0, 1, 12, 13, 20, 24, 25, 26, 27}) g.setMergeCol(c, true);
    g.setMergeRow(0, true);
    g.setUpdatesEnabled(true);
}

// Copies the choices into a value, so a run keeps them whatever happens to the boxes later.
GradedRun frm分等综合月报表::runFromBoxes() const {
    GradedRun run;
    run.office = OfficeChoice(Combo1);
    run.item = OfficeChoice(Combo2);
    run.month = Text1->text();
    run.natures = TickedCodes(List2);
    // Kept apart from the codes because it lifts the condition altogether: rows without a nature
    // then count, which a list of all codes would not match.
    run.allNatures = EveryEntryTicked(List2);
    return run;
}

void frm分等综合月报表::showReport() {
    BT(QStringLiteral("按小区统计"));
    MSFlexGrid1->setRows(3);
    // Without a report, or with one that has no rows, the grid stays at its headers.
    if (!report_ || report_->rowCount() == 0) return;
    // The grid fetches its texts through the callback, which therefore owns a shared copy. report_
    // can be reset or replaced without leaving the callback on a dead object.
    auto shown = std::make_shared<const GradedReport>(*report_);
    MSFlexGrid1->setDataRows({shown->rowCount(), [shown](int i, int col) { return shown->gridText(i, col); }});
    // Columns fit the run's widest name and amount.
    GridAutoColWidthAll(*MSFlexGrid1, this);
    // Has to follow the fitting, which could otherwise give the hidden column a width.
    MSFlexGrid1->setColWidth(kGradedKeyCol, 0);
}

void frm分等综合月报表::Command1_Click() {
    if (runner()->running()) return;
    // The grid changes under the export panel: the panel closes.
    Frame3->hide();
    const GradedRun run = runFromBoxes();
    if (const std::optional<GradedMessage> m = CheckGradedRun(run)) {
        MsgBox(m->text, m->title, m->icon);
        return;
    }
    // run is captured by value, so the work uses exactly the choices checked above. The second
    // callback receives the finished report, the third an error; the error callback does not touch
    // report_, so an earlier result stays.
    runner()->start<GradedReport>(
        db_, [run](Db& db, ReportProgress& p) { return RunGradedReport(db, run, &p); },
        [=, this](GradedReport&& doneDone) mutable {
            std::optional<GradedReport> done(std::move(doneDone));
            try {
                if (!done) return;
                report_ = *done;
                // Taken before the branch below, which empties report_.
                const std::optional<GradedMessage> m = GradedOutcomeMessage(*report_);
                // A run that found nothing to count says so, and shows no rows and no "统计完成".
                if (report_->outcome == GradedReport::Outcome::NoItems ||
                    report_->outcome == GradedReport::Outcome::NoNature) {
                    // Emptied first, so that showReport leaves only the headers. A NoLedger result
                    // does not come this way: its rows are shown without amounts.
                    report_.reset();
                    showReport();
                    if (m) MsgBox(m->text, m->title, m->icon);
                    return;
                }
                showReport();
                StatusPanel[1]->setText(QStringLiteral("统计完成"));
                if (m) MsgBox(m->text, m->title, m->icon);
            } catch (const DbError& e) {
                MsgBox(e.text());
            }
        },
        [=](const DbError& e) { MsgBox(e.text()); });
}

void frm分等综合月报表::Command2_Click() {
    if (Command2->text() == kGradedShowNatures) {
        Command2->setText(kGradedHideNatures);
        // Placed before it is shown, so the panel does not appear in an old position; raise then
        // puts it above the grid, its sibling.
        placePanels();
        Frame6->show();
        Frame6->raise();
    } else {
        Frame6->hide();
        Command2->setText(kGradedShowNatures);
    }
}

void frm分等综合月报表::Check7_Click() { TickAll(List2, Check7->isChecked()); }

// The list is built anew at each opening, so earlier ticks are gone. Entry i is item i of the
// report, the index that Command8_Click passes on for merging; the total row is not offered.
// Without a report the panel opens with an empty list.
void frm分等综合月报表::Command13_Click() {
    List1->clear();
    if (report_)
        for (int i = 0; i < int(report_->items.size()); ++i) {
            auto* e = new QListWidgetItem(report_->gridText(i, 0) + u'\t' + report_->gridText(i, 1), List1);
            e->setFlags(e->flags() | Qt::ItemIsUserCheckable);
            e->setCheckState(Qt::Unchecked);
        }
    placePanels();
    Frame3->show();
    Frame3->raise();
}

void frm分等综合月报表::Command3_Click() {
    const QString file = ChooseOpenFile(QStringLiteral("输出Excel"), QStringLiteral("Excel文件 (*.xlsx *.xls)"), ProgramFolder());
    // An empty answer leaves the path in the box as it was.
    if (!file.isEmpty()) Text2->setText(file);
}

void frm分等综合月报表::Command7_Click() { Frame3->hide(); }

void frm分等综合月报表::Command8_Click() {
    if (Text2->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请输入输出文件名"), GradedProgramTitle());
        return;
    }
    // Before a run the sheet takes the month and item of the boxes and holds no rows.
    GradedReport report;
    if (report_) {
        report = *report_;
    } else {
        // The fresh report has outcome NoItems and no items, so rowCount() is 0 and the sheet gets
        // only its header block, note and signature line.
        report.run = runFromBoxes();
    }
    GradedExportChoice choice;
    choice.title = Text3[0]->text();
    choice.mergedName = Text4->text();
    // List order is item order: ticking the second and third entries gives merged = {1, 2}.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked) choice.merged << i;
    const QString path = ExportWorkbookPath(Text2->text());
    try {
        // Ends with the try block. On a throw it is destroyed before the handler runs, so the
        // message box does not come up under the busy cursor.
        BusyCursor busy;
        ExportGradedReport(path, report, choice);
    } catch (const std::exception& e) {
        // XlsxError brings its own text; what() of any other exception is read as UTF-8. The
        // return leaves the panel open with its path and ticks, ready for another try.
        const auto* xlsx = dynamic_cast<const XlsxError*>(&e);
        MsgBox(xlsx ? xlsx->text() : QString::fromUtf8(e.what()), GradedProgramTitle(), MsgIcon::Critical);
        return;
    }
    Frame3->hide();
    if (Check1->isChecked()) OpenWithRegisteredProgram(path);
}

// Works in the form's coordinates, hence mapTo for the widgets inside Picture4. Frame6 starts at
// the left edge of Command2 and ends just above the bar: with the bar at 600, a height of 200 and
// a gap of 1, its top is 399. The lower limit of 0 keeps the upper edge on the form when the
// window is low.
void frm分等综合月报表::placePanels() {
    const QPoint button = Command2->mapTo(this, QPoint(0, 0));
    const int top = Picture4->mapTo(this, QPoint(0, 0)).y() - TwipsToPixels(10) - Frame6->height();
    Frame6->move(button.x(), std::max(0, top));
    const QRect grid = MSFlexGrid1->geometry();
    // Half the spare room goes on each side: a grid 1000 wide and a panel 400 wide leave 300 to
    // the left of the panel.
    Frame3->move(grid.left() + (grid.width() - Frame3->width()) / 2, std::max(0, grid.top() + (grid.height() - Frame3->height()) / 2));
}

// Both panels are moved even while hidden. Qt holds back the resize event of a window not yet
// shown, so the resize() at the start of the constructor does not reach placePanels before its
// widgets exist.
void frm分等综合月报表::resizeEvent(QResizeEvent* e) {
    ReportScreen::resizeEvent(e);
    placePanels();
}
