/*
 * Runs one window shared by four statistics: ticked offices, ticked charge items and a cut-off day
 * go in, a grid of sums per year column comes out. The kind given to the constructor selects the
 * list contents, column layout and query; four thin subclasses supply it with their captions.
 * Form_Load fills the lists and applies the user's office right before the callback that clears
 * outdated results is attached. A run copies the choices, computes through the runner and shows
 * its table in a completion callback; a later change of choice drops that result.
 */
#include "reports/arrears/item_statistics_form.h"
#include "reports/frame/report_screen.h"
#include "common/rights.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/frame/report_lists.h"
#include "reports/frame/statistics_grid.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

// The widgets must exist before Form_Load, which reads Check3 and DTPicker1 and fills both lists
// and the grid.
ItemStatisticsScreen::ItemStatisticsScreen(Db& db, ItemStatistic kind, const QString& caption, const QString& officeFrame,
                                           const QString& itemFrame, QWidget* parent)
    : ReportScreen(db, caption, parent), kind_(kind) {
    resize(TwipsToPixels(15000), TwipsToPixels(9000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    Frame1 = ReportNamed(new QGroupBox(officeFrame, this), QStringLiteral("Frame1"));
    Frame1->setMaximumWidth(TwipsToPixels(3600));
    auto* offices = new QVBoxLayout(Frame1);
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("全部"), Frame1), QStringLiteral("Check1"));
    List1 = ReportNamed(new QListWidget(Frame1), QStringLiteral("List1"));
    offices->addWidget(Check1);
    offices->addWidget(List1, 1);
    left->addWidget(Frame1, 1);
    Frame2 = ReportNamed(new QGroupBox(itemFrame, this), QStringLiteral("Frame2"));
    Frame2->setMaximumWidth(TwipsToPixels(3600));
    auto* items = new QVBoxLayout(Frame2);
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("全部"), Frame2), QStringLiteral("Check2"));
    List2 = ReportNamed(new QListWidget(Frame2), QStringLiteral("List2"));
    items->addWidget(Check2);
    items->addWidget(List2, 1);
    left->addWidget(Frame2, 1);

    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), QString());
    body->addWidget(MSFlexGrid1, 1);

    Picture1 = ReportNamed(new QWidget(this), QStringLiteral("Picture1"));
    auto* bar = new QHBoxLayout(Picture1);
    auto* dateLabel = ReportNamed(new QLabel(QStringLiteral("截止日期"), Picture1), QStringLiteral("Label1_0"));
    DTPicker1 = ReportNamed(new ReportDateEdit(Picture1), QStringLiteral("DTPicker1"));
    dateLabel->setBuddy(DTPicker1);
    Check3 = ReportNamed(new QCheckBox(QStringLiteral("显示终止项目"), Picture1), QStringLiteral("Check3"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计"), Picture1), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("导出EXCEL"), Picture1), QStringLiteral("Command2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("退出"), Picture1), QStringLiteral("Command3"));
    for (QWidget* w : std::initializer_list<QWidget*>{dateLabel, DTPicker1, Check3, Command1, Command2}) bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(Command3);
    bar->addSpacing(TwipsToPixels(150));
    root->addWidget(Picture1);
    root->addWidget(makeStatusBar(StatusPanel));

    QWidget* order[] = {Check1, List1, Check2, List2, DTPicker1, Check3, Command1, Command2, Command3, stopButton(), MSFlexGrid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Disabling a frame disables its children in Qt, so the two frames cover their lists and 全部
    // boxes too.
    runner()->setLockedWhileRunning({Command1, Command2, Frame1, Frame2, DTPicker1, Check3});

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { DTPicker1_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    if (kind_ == ItemStatistic::ArrearsSummary) maximizeWhenActive();
    Form_Load();
    selectAllFollows({{Check1, List1}, {Check2, List2}});
    // Attached after Form_Load, so the initial filling and ticking cannot reach it. Once a choice
    // changes, the rows on screen no longer match it: run_ is emptied and showHeader cuts the grid
    // back to its header.
    clearOnChoice({List1, Check1, List2, Check2, Check3, DTPicker1}, [this] {
        run_.reset();
        showHeader();
        StatusPanel[4]->clear();
    });
}

void ItemStatisticsScreen::Form_Load() {
    // The office choice stays locked until the right is found.
    List1->setEnabled(false);
    Check1->setEnabled(false);
    // An error in either step leaves the office list and its 全部 box disabled, because
    // applyOfficeRight enables them in its last lines; the date and header are still set up.
    try {
        加载列表();
        applyOfficeRight();
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    {
        // Blocked so that setting the date does not fire DTPicker1_Change. The header is built
        // below, once the date its year captions derive from is in place.
        const QSignalBlocker block(DTPicker1);
        DTPicker1->setDate(Today());
    }
    showHeader();
    MSFlexGrid1->setRows(2);
}

// List1 and deptCodes_ are filled from the same query in the same order, so that a row number of
// one serves the other, as applyOfficeRight needs.
void ItemStatisticsScreen::加载列表() {
    List1->clear();
    deptCodes_.clear();
    // The arrears summary also offers offices with an end date; the other three kinds leave them
    // out.
    const bool everyOffice = kind_ == ItemStatistic::ArrearsSummary;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT GYD_DH, Gyd_name, 对应部门代号 FROM 设置管理处") +
                           (everyOffice ? QString() : QStringLiteral(" WHERE 终止日期 IS NULL OR 终止日期 = ''")) +
                           QStringLiteral(" ORDER BY length(GYD_DH) NULLS FIRST, GYD_DH NULLS FIRST"));
    QList<ReportCode> offices;
    while (q.next()) {
        offices << ReportCode{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)).trimmed()};
        deptCodes_ << TextOf(q.value(2));
    }
    FillTickList(List1, offices);
    loadItems(kind_ == ItemStatistic::ArrearsSummary);
}

// With naturalOrder, shorter codes come first, so "9" precedes "10"; as plain text "10" would
// precede "9". ID settles equal codes. Check3 is read here, so the list has to be reloaded when it
// changes.
void ItemStatisticsScreen::loadItems(bool naturalOrder) {
    QSqlQuery q = db_.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IS NOT NULL") +
                           (Check3->isChecked() ? QString() : QStringLiteral(" AND (终止日期 IS NULL OR 终止日期 = '')")) +
                           (naturalOrder ? QStringLiteral(" ORDER BY length(DH), DH, ID") : QStringLiteral(" ORDER BY DH, ID")));
    QList<ReportCode> items;
    while (q.next()) items << ReportCode{TextOf(q.value(0)).trimmed(), TextOf(q.value(1))};
    FillTickList(List2, items);
}

// Must follow 加载列表, whose rows and department codes it pairs by index. With gAllOffices set, the
// special right is not looked up.
void ItemStatisticsScreen::applyOfficeRight() {
    // The right belongs to a department and post; a user who may see every office chooses freely.
    officesFree_ = gAllOffices || HasSpecialRight(db_, QStringLiteral("预算执行情况"), gDeptCode, gPostCode);
    if (!officesFree_) {
        // Every office the department runs is ticked; an office without a department is none of them.
        const QSignalBlocker block(List1);
        for (int i = 0; i < List1->count(); ++i)
            if (!gDeptCode.isEmpty() && deptCodes_.value(i) == gDeptCode) List1->item(i)->setCheckState(Qt::Checked);
    }
    List1->setEnabled(officesFree_);
    Check1->setEnabled(officesFree_);
}

void ItemStatisticsScreen::showHeader() {
    FlexGrid& g = *MSFlexGrid1;
    g.clearSpans();
    g.setRows(1);
    g.setFormatString(ItemStatisticsFormat(kind_, DTPicker1->date()));
    g.setFixedCols(1);
    if (IsDetail(kind_)) {
        // Columns 7 to 10 are the four year sums; 13 is the untitled last column, which
        // RunItemStatistic also lists as hidden.
        for (int c = 7; c <= 10; ++c) g.setColWidth(c, 1400);  // "2024年前欠费" whole
        g.setColWidth(13, 0);
    } else {
        const double widths[] = {450, 2500, 2000};
        for (int c = 0; c < g.cols(); ++c) g.setColWidth(c, c < 3 ? widths[c] : 1400);
    }
}

// The captions name years taken from the cut-off, so a new date rewrites them.
void ItemStatisticsScreen::DTPicker1_Change() {
    if (runner()->running()) return;
    showHeader();
}

void ItemStatisticsScreen::Check1_Click() { TickAll(List1, Check1->isChecked()); }
void ItemStatisticsScreen::Check2_Click() { TickAll(List2, Check2->isChecked()); }

void ItemStatisticsScreen::Check3_Click() {
    try {
        loadItems(false);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
}

void ItemStatisticsScreen::Command1_Click() {
    if (runner()->running()) return;
    ItemStatisticsRun run;
    run.kind = kind_;
    run.cutoff = DTPicker1->date();
    run.colours.second = palette().color(QPalette::Base);
    // section(u' ', 1) keeps what follows the first space: "01 东区 A" gives "东区 A", and a text
    // without a space gives an empty name.
    for (const ReportCode& c : TickedEntries(List1)) run.offices << ReportCode{c.code, c.name.section(u' ', 1)};
    for (const ReportCode& c : TickedEntries(List2)) run.items << ReportCode{c.code, c.name.section(u' ', 1)};
    if (run.offices.isEmpty()) {
        MsgBox(QStringLiteral("请选择管理处！"), kAppTitle, MsgIcon::Information);
        return;
    }
    if (run.items.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目！"), kAppTitle, MsgIcon::Information);
        return;
    }
    StatusPanel[4]->setText(QStringLiteral("正在从服务器上获取数据，数据量可能比较大，请耐心等待......"));
    std::optional<ItemStatisticsResult> result;
    // Both callbacks and the work function hold copies of what they use, so they do not depend on
    // this method's locals; the work function reads the copied run and no widget.
    runner()->start<ItemStatisticsResult>(
        db_, [run](Db& db, ReportProgress& p) { return RunItemStatistic(db, run, &p); },
        [=, this](ItemStatisticsResult&& resultDone) mutable {
            result = std::move(resultDone);
            if (!result) return;
            StatusPanel[4]->setText(QStringLiteral("正在统计从服务器上获得的数据，请稍等......"));
            run_ = run;
            FlexGrid& g = *MSFlexGrid1;
            // Just the table is moved out; withoutMonth stays readable in result for the warning
            // below.
            ShowReportTable(g, std::make_shared<const ReportTable>(std::move(result->table)), this);
            g.setFixedCols(1);
            MergeEqualCells(g, IsDetail(kind_) ? QList<int>{1, 2, 3} : QList<int>{1}, false);
            // The last row is the totals row, present even without data rows; its two 合计 cells in
            // columns 1 and 2 become one.
            MergeRowCells(g, g.rows() - 1, 1, 2);
            StatusPanel[4]->setText(QStringLiteral("统计完成！"));
            // Nonzero for the arrears kinds alone: the detail counts these receivables in a
            // separate query, the summary in its main pass. No year column includes them, so the
            // totals shown are short by their amounts.
            if (result->withoutMonth) MsgBox(ledger::states::NoChargeMonthText(result->withoutMonth), kAppTitle, MsgIcon::Warning);
        },
        [=, this](const DbError& e) {
            if (kind_ == ItemStatistic::ArrearsDetail) StatusPanel[4]->setText(QStringLiteral("统计出现错误"));
            MsgBox(e.text(), kAppTitle, MsgIcon::Information);
            return;
        });
}

void ItemStatisticsScreen::Command2_Click() { ShowGridExport(MSFlexGrid1, windowTitle(), windowTitle(), QString(), this); }

frm项目欠费统计::frm项目欠费统计(Db& db, QWidget* parent)
    : ItemStatisticsScreen(db, ItemStatistic::ArrearsDetail, QStringLiteral("项目欠费统计"), QStringLiteral("项目列表"),
                           QStringLiteral("收费项目列表"), parent) {}

frm项目溢收统计::frm项目溢收统计(Db& db, QWidget* parent)
    : ItemStatisticsScreen(db, ItemStatistic::OverpaymentDetail, QStringLiteral("项目溢收统计"), QStringLiteral("请选择项目"),
                           QStringLiteral("请选择收费项目"), parent) {}

// This kind also opens maximized and leaves out an office and item whose four sums add up to zero,
// which the overpayment summary keeps.
frm项目欠费汇总统计::frm项目欠费汇总统计(Db& db, QWidget* parent)
    : ItemStatisticsScreen(db, ItemStatistic::ArrearsSummary, QStringLiteral("项目欠费汇总统计"), QStringLiteral("项目列表"),
                           QStringLiteral("收费项目列表"), parent) {}

frm项目溢收汇总统计::frm项目溢收汇总统计(Db& db, QWidget* parent)
    : ItemStatisticsScreen(db, ItemStatistic::OverpaymentSummary, QStringLiteral("项目溢收汇总统计"), QStringLiteral("请选择项目"),
                           QStringLiteral("请选择收费项目"), parent) {}
