/*
 * Runs the yearly receipts for the ticked offices, items and days and shows them in a summary
 * grid, from which a cell opens the households behind it. Two pages share one area: the summary,
 * and Picture2 with the detail. run_ and firstYear_ describe the summary on show; they decide
 * which cells can be opened and for which year. A changed choice drops run_, empties both grids
 * and brings the summary back, so no detail outlives its summary.
 */
#include "reports/arrears/yearly_receipts_form.h"
#include "reports/frame/report_screen.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "ledger/states.h"
#include "reports/frame/report_lists.h"
#include "reports/frame/statistics_grid.h"
#include "standards/graded_tree_widget.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QLabel* YearlyTitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("黑体"));
    f.setPointSizeF(10.5);
    l->setFont(f);
    return l;
}
}  // namespace

frm项目实收年度汇总统计::frm项目实收年度汇总统计(Db& db, QWidget* parent)
    : ReportScreen(db, QStringLiteral("项目实收年度汇总统计"), parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(9000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    Frame1 = ReportNamed(new QGroupBox(QStringLiteral("选择管理项目"), this), QStringLiteral("Frame1"));
    Frame1->setMaximumWidth(TwipsToPixels(4000));
    auto* choices = new QVBoxLayout(Frame1);
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check1"));
    List1 = ReportNamed(new QListWidget(Frame1), QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    choices->addWidget(Check1);
    choices->addWidget(List1, 1);
    auto* itemsHead = new QHBoxLayout;
    itemsHead->addWidget(new QLabel(QStringLiteral("收费项目"), Frame1));
    itemsHead->addStretch(1);
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check2"));
    itemsHead->addWidget(Check2);
    choices->addLayout(itemsHead);
    TreeView1 = ReportNamed(new QTreeWidget(Frame1), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    choices->addWidget(TreeView1, 2);
    auto* picture1 = ReportNamed(new QWidget(Frame1), QStringLiteral("Picture1"));
    auto* run = new QVBoxLayout(picture1);
    auto* dates = new QHBoxLayout;
    DTPicker1 = ReportNamed(new ReportDateEdit(picture1), QStringLiteral("DTPicker1"));
    DTPicker2 = ReportNamed(new ReportDateEdit(picture1), QStringLiteral("DTPicker2"));
    auto* datesLabel = new QLabel(QStringLiteral("收款日期范围"), picture1);
    datesLabel->setBuddy(DTPicker1);
    run->addWidget(datesLabel);
    dates->addWidget(DTPicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), picture1));
    dates->addWidget(DTPicker2);
    run->addLayout(dates);
    auto* buttons = new QHBoxLayout;
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计"), picture1), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("导出EXCEL"), picture1), QStringLiteral("Command2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("退出"), picture1), QStringLiteral("Command3"));
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    run->addLayout(buttons);
    choices->addWidget(picture1);
    body->addWidget(Frame1);

    auto* holder = new QWidget(this);
    // One page shows at a time. The summary page has no member of its own; later code reaches it
    // as the parent of MSFlexGrid1, so the grid must stay a direct child of that page.
    area_ = new QStackedLayout(holder);
    auto* summary = new QWidget(holder);
    auto* summaryLayout = new QVBoxLayout(summary);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    summaryLayout->addWidget(YearlyTitle(QStringLiteral("项目实收年度汇总表"), summary));
    MSFlexGrid1 = ReportGrid(summary, QStringLiteral("MSFlexGrid1"), kYearlyReceiptsFormat);
    MSFlexGrid1->setSelectionByRow(false);
    // Enter takes the same path as the small button. Command4_Click checks the current cell
    // itself, so Enter on the header or the subtotal row does nothing.
    OpenOnEnter(MSFlexGrid1, [this] { Command4_Click(); });
    summaryLayout->addWidget(MSFlexGrid1, 1);
    // A child of the grid's viewport and in no layout, so that it can be placed over a cell. It
    // stays hidden until a cell with a detail is clicked.
    Command4 = ReportNamed(new QPushButton(QStringLiteral("…"), MSFlexGrid1->viewport()), QStringLiteral("Command4"));
    Command4->setFixedWidth(TwipsToPixels(255));
    Command4->hide();
    Picture2 = ReportNamed(new QWidget(holder), QStringLiteral("Picture2"));
    auto* detail = new QVBoxLayout(Picture2);
    detail->addWidget(YearlyTitle(QStringLiteral("项目实收年度汇总明细表"), Picture2));
    MSFlexGrid2 = ReportGrid(Picture2, QStringLiteral("MSFlexGrid2"), kYearlyReceiptsDetailFormat);
    detail->addWidget(MSFlexGrid2, 1);
    auto* detailButtons = new QHBoxLayout;
    detailButtons->addStretch(1);
    Command6 = ReportNamed(new QPushButton(QStringLiteral("导出明细"), Picture2), QStringLiteral("Command6"));
    Command5 = ReportNamed(new QPushButton(QStringLiteral("关闭"), Picture2), QStringLiteral("Command5"));
    detailButtons->addWidget(Command6);
    detailButtons->addWidget(Command5);
    detail->addLayout(detailButtons);
    area_->addWidget(summary);
    area_->addWidget(Picture2);
    area_->setCurrentWidget(summary);
    body->addWidget(holder, 1);
    root->addWidget(makeStatusBar(StatusPanel));

    QWidget* order[] = {Check1, List1, Check2, TreeView1, DTPicker1, DTPicker2, Command1, Command2, Command3,
                        stopButton(), MSFlexGrid1, MSFlexGrid2, Command6, Command5};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Frame1 holds the office list, the item tree and the days, so naming it covers the choices
    // without listing each one.
    runner()->setLockedWhileRunning({Command1, Command2, Command4, Command5, Command6, Frame1});

    // Qt sends clicked for the user's own clicks and not for setChecked, so a tick set by code
    // does not reselect the list.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int col) { MSFlexGrid1_Click(row, col); });
    maximizeWhenActive();
    加载管理处与收费项目();
    selectAllFollows({{Check2, TreeView1}});
    // Comes after the lists and days have been loaded, so the callback is not yet in place while
    // they are being filled.
    clearOnChoice({List1, TreeView1, Check2, DTPicker1, DTPicker2}, [this] {
        // With run_ gone cellHasDetail refuses every cell, so neither a click nor Enter can open a
        // detail for the emptied grid.
        run_.reset();
        MSFlexGrid1->clearSpans();
        MSFlexGrid1->setRows(1);
        MSFlexGrid2->setRows(1);
        Command4->hide();
        // the summary shows again; the focus stays in the box being changed
        area_->setCurrentWidget(MSFlexGrid1->parentWidget());
        StatusPanel[4]->clear();
    });
}

void frm项目实收年度汇总统计::加载管理处与收费项目() {
    try {
        List1->clear();
        for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false})) {
            auto* e = new QListWidgetItem(o.text(), List1);
            // The entry shows code and name together; the code is also kept alone, so that the run
            // need not cut it out of the text.
            e->setData(Qt::UserRole, o.code);
        }
        FillItemTree(TreeView1, LoadCurrentItems(db_));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        // After a failed load the method ends here and does not set the two days.
        return;
    }
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

bool frm项目实收年度汇总统计::detailShown() const { return area_->currentWidget() == Picture2; }

void frm项目实收年度汇总统计::Check1_Click() {
    // Clearing the box also clears offices that were picked one by one, since each entry takes the
    // state of the box.
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(Check1->isChecked());
}

void frm项目实收年度汇总统计::Check2_Click() { TickAllNodes(TreeView1, Check2->isChecked()); }
void frm项目实收年度汇总统计::TreeView1_NodeCheck(QTreeWidgetItem* node) { CascadeTick(node); }

void frm项目实收年度汇总统计::Command1_Click() {
    if (runner()->running()) return;
    // The message goes up before the choices are checked, so each early return below has to clear
    // it again.
    StatusPanel[4]->setText(QStringLiteral("请稍候，正在进行统计！"));
    YearlyReceiptsRun run;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            run.offices << ReportCode{List1->item(i)->data(Qt::UserRole).toString(), List1->item(i)->text().section(u' ', 1)};
    if (run.offices.isEmpty()) {
        StatusPanel[4]->clear();
        MsgBox(QStringLiteral("您没有选择管理项目，无法进行统计！"));
        return;
    }
    // Read from the tree when the run starts; ticks made later do not reach the run, which holds
    // its own copy.
    run.items = TickedItemCodes(TreeView1);
    if (run.items.isEmpty()) {
        StatusPanel[4]->clear();
        MsgBox(QStringLiteral("您没有选择收费项目，无法进行统计！"));
        return;
    }
    run.dates = {DTPicker1->date(), DTPicker2->date()};
    // The outer level tells whether the run has delivered a result, the inner one whether any
    // receivable was counted. Both must be tested before the table is touched.
    std::optional<std::optional<YearlyReceipts>> result;
    // Written by the run, read when it has ended.
    const auto withoutMonth = std::make_shared<qint64>(0);
    const auto nameWithoutMonth = [withoutMonth] {
        if (*withoutMonth) MsgBox(ledger::states::NoChargeMonthText(*withoutMonth), kAppTitle, MsgIcon::Warning);
    };
    runner()->start<std::optional<YearlyReceipts>>(
        db_, [run, withoutMonth](Db& db, ReportProgress& p) { return SummarizeYearlyReceipts(db, run, &p, withoutMonth.get()); },
        [=, this](std::optional<YearlyReceipts>&& resultDone) mutable {
            result = std::move(resultDone);
            if (!result) return;
            // An empty result is no error: the user is told so, and then how many receivables
            // lacked a charge month, which may be the reason that nothing was found. run_ is left
            // as it was.
            if (!*result) {
                StatusPanel[4]->clear();
                MsgBox(QStringLiteral("未找到相应记录，无法统计！"));
                nameWithoutMonth();
                return;
            }
            run_ = run;
            // Command4_Click works out a column's year from this value, so it must change together
            // with the table. It is read before the table is moved out of the result.
            firstYear_ = (*result)->firstYear;
            Command4->hide();
            FlexGrid& g = *MSFlexGrid1;
            ShowReportTable(g, std::make_shared<const ReportTable>(std::move((*result)->table)), this);
            // The last heading is that of the total column.
            g.setCellFontBold(0, g.cols() - 1, true);
            StatusPanel[4]->setText(QStringLiteral("统计完成！"));
            nameWithoutMonth();
        },
        [this](const DbError& e) {
            StatusPanel[4]->clear();
            MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        });
}

bool frm项目实收年度汇总统计::cellHasDetail(int row, int col) const {
    const FlexGrid& g = *MSFlexGrid1;
    // An amount can be opened, but not the header, the number and office columns or the subtotal
    // row at the end. With two offices and one header row the grid has rows 0 to 3, and rows 1 and
    // 2 qualify from column 2 on. More than two rows means at least one office between header and
    // subtotal.
    return run_ && g.rows() > 2 && col > 1 && row >= g.fixedRows() && row < g.rows() - 1;
}

void frm项目实收年度汇总统计::MSFlexGrid1_Click(int row, int col) {
    // Hidden first, so that a click on a cell without a detail does not leave the button over the
    // earlier one.
    Command4->hide();
    if (!cellHasDetail(row, col)) return;
    ShowButtonOverCell(Command4, *MSFlexGrid1, row, col, TwipsToPixels(255));
}

void frm项目实收年度汇总统计::Command4_Click() {
    FlexGrid& g = *MSFlexGrid1;
    // Takes the grid's current cell and not the button's place, because Enter gets here without
    // the button.
    const int row = g.row(), col = g.col();
    if (!cellHasDetail(row, col)) return;
    StatusPanel[4]->setText(QStringLiteral("请稍候，正在进行统计！"));
    // The cell holds code, space, name; the part before the first space is the code, so "12 A"
    // gives "12".
    const QString office = g.textMatrix(row, 1).section(u' ', 0, 0);
    // Year columns start at column 2: with a first year of 2019, column 4 is 2021. The last column
    // is the total and passes no year, which asks for every year.
    const std::optional<int> year = col == g.cols() - 1 ? std::nullopt : std::optional<int>(firstYear_ + col - 2);
    // The detail runs as the statistic does: off the window's thread, with progress and stop.
    const YearlyReceiptsRun run = *run_;
    runner()->start<ReportTable>(
        db_, [run, office, year](Db& db, ReportProgress&) { return YearlyReceiptsDetail(db, run, office, year); },
        [this](ReportTable&& detail) {
            // Asked before the table is moved away in the next step.
            const bool empty = detail.rows.empty();
            ShowReportTable(*MSFlexGrid2, std::make_shared<const ReportTable>(std::move(detail)), this);
            // Leaves the header row alone when there are no households.
            if (empty) MSFlexGrid2->setRows(1);
            Command4->hide();
            area_->setCurrentWidget(Picture2);
            Command5->setFocus();
            StatusPanel[4]->setText(QStringLiteral("统计完成！"));
        },
        [this](const DbError& e) {
            StatusPanel[4]->clear();
            MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        });
}

void frm项目实收年度汇总统计::Command5_Click() {
    // The summary was not changed while the detail was open, so going back needs no new query.
    area_->setCurrentWidget(MSFlexGrid1->parentWidget());
    MSFlexGrid1->setFocus();
}

QString frm项目实收年度汇总统计::exportSubtitle() const {
    // A result on show gives its own days to the export; before a first run, or after a choice was
    // changed, the days in the pickers are used.
    const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
    return range.text(QStringLiteral("收款日期范围："));
}

void frm项目实收年度汇总统计::Command2_Click() {
    ShowGridExport(MSFlexGrid1, QStringLiteral("项目实收年度汇总表"), QStringLiteral("项目实收年度汇总表"), exportSubtitle(), this);
}

void frm项目实收年度汇总统计::Command6_Click() {
    // The detail is exported under the same range of days as the summary, since both come from one
    // run.
    ShowGridExport(MSFlexGrid2, QStringLiteral("项目实收年度汇总明细表"), QStringLiteral("项目实收年度汇总明细表"),
                   exportSubtitle(), this);
}
