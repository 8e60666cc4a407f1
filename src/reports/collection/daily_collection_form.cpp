/*
 * Lets the user choose office, dates, payment method, cashier, counting option and items, runs
 * ListDailyCollections with them through the report runner and shows the rows in a grid. The
 * constructor builds the widgets, connects them and fills the lists through Form_Load before it
 * registers the callback that clears the results. run_ and rows_ hold the last finished run.
 * Export and print take office name and dates from run_ while it is set, and from the current
 * choices otherwise.
 */
#include "reports/collection/daily_collection_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "reports/frame/report_lists.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

frm收款日报表::frm收款日报表(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("收款日报表"), parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(9000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left);
    Picture1[0] = ReportNamed(new QWidget(this), QStringLiteral("Picture1_0"));
    auto* filters = new QGridLayout(Picture1[0]);
    const QString captions[7] = {QStringLiteral("收款日期"), QStringLiteral("至"),     QStringLiteral("收费项目"),
                                 QStringLiteral("收款方式"), QStringLiteral("收款人"), QStringLiteral("统计范围"),
                                 QStringLiteral("管理项目")};
    // The labels start as children of the form; the layouts they are added to later move them to
    // the right panel.
    for (int i = 0; i < 7; ++i) Label1[i] = ReportNamed(new QLabel(captions[i], this), QStringLiteral("Label1_%1").arg(i));
    Combo1 = ReportNamed(new QComboBox(Picture1[0]), QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(TwipsToPixels(2500));
    DTPicker1 = ReportNamed(new ReportDateEdit(Picture1[0]), QStringLiteral("DTPicker1"));
    DTPicker2 = ReportNamed(new ReportDateEdit(Picture1[0]), QStringLiteral("DTPicker2"));
    Combo2 = ReportNamed(new QComboBox(Picture1[0]), QStringLiteral("Combo2"));
    Combo3 = ReportNamed(new QComboBox(Picture1[0]), QStringLiteral("Combo3"));
    Combo4 = ReportNamed(new QComboBox(Picture1[0]), QStringLiteral("Combo4"));
    // Listed in display order, not by label index: Label1[6] (管理项目) stands in row 0 and Label1[5]
    // in row 5. Label1[2] is left out because it heads the item tree below.
    const std::pair<QLabel*, QWidget*> rows[] = {{Label1[6], Combo1}, {Label1[0], DTPicker1}, {Label1[1], DTPicker2},
                                                 {Label1[3], Combo2}, {Label1[4], Combo3},    {Label1[5], Combo4}};
    int r = 0;
    for (const auto& [label, box] : rows) {
        label->setBuddy(box);
        filters->addWidget(label, r, 0);
        // r moves on only here, after the label has used it, so label and box share a row.
        filters->addWidget(box, r++, 1);
    }
    left->addWidget(Picture1[0]);

    Picture1[2] = ReportNamed(new QWidget(this), QStringLiteral("Picture1_2"));
    auto* items = new QVBoxLayout(Picture1[2]);
    auto* itemsHead = new QHBoxLayout;
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Picture1[2]), QStringLiteral("Check2"));
    itemsHead->addWidget(Label1[2]);
    itemsHead->addStretch();
    itemsHead->addWidget(Check2);
    items->addLayout(itemsHead);
    TreeView1 = ReportNamed(new QTreeWidget(Picture1[2]), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    items->addWidget(TreeView1, 1);
    left->addWidget(Picture1[2], 1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), kDailyCollectionFormat);
    MSFlexGrid1->setRows(2);  // the header and one empty row before the first run
    right->addWidget(MSFlexGrid1, 1);
    Picture1[1] = ReportNamed(new QWidget(this), QStringLiteral("Picture1_1"));
    auto* buttons = new QHBoxLayout(Picture1[1]);
    const QString names[4] = {QStringLiteral("统计"), QStringLiteral("输出EXCEL"), QStringLiteral("退出"),
                              QStringLiteral("打印")};
    buttons->addStretch();
    // Placed in the order 统计, 打印, 输出EXCEL, 退出, while each button keeps its array index, which is
    // what Command1_Click switches on.
    for (int i : {0, 3, 1, 2}) {
        Command1[i] = ReportNamed(new QPushButton(names[i], Picture1[1]), QStringLiteral("Command1_%1").arg(i));
        buttons->addWidget(Command1[i]);
    }
    right->addWidget(Picture1[1]);
    root->addWidget(makeStatusBar(StatusPanel));

    // The focus order follows the layout, so the buttons come as 0, 3, 1, 2 here too. Each
    // neighbouring pair is linked in turn; a new input needs a place in this list.
    QWidget* order[] = {Combo1, DTPicker1, DTPicker2, Combo2, Combo3, Combo4, Check2, TreeView1,
                        Command1[0], Command1[3], Command1[1], Command1[2], stopButton(), MSFlexGrid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // 退出 (Command1[2]) is not in the list, so the runner is not asked to lock it.
    runner()->setLockedWhileRunning({Command1[0], Command1[1], Command1[3], Combo1, Picture1[0], Picture1[2]});

    // clicked comes only from the user's action, not from setChecked in code, so a change of the
    // box made by code does not retick the whole tree.
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    for (int i = 0; i < 4; ++i) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    maximizeWhenActive();
    // Must come after the widgets exist and before clearOnChoice, so that filling the lists does
    // not count as a choice by the user.
    Form_Load();
    selectAllFollows({{Check2, TreeView1}});
    clearOnChoice({Combo1, DTPicker1, DTPicker2, Combo2, Combo3, Combo4, TreeView1, Check2}, [this] {
        // Without run_, officeName and the date ranges fall back to the current choices. The grid
        // keeps its header row only.
        run_.reset();
        rows_.clear();
        MSFlexGrid1->clearSpans();
        MSFlexGrid1->setRows(1);
    });
}

// One try covers all the lists: a DbError shows its message and leaves the lists after the failing
// one unfilled. If the offices fail, for example, Combo1 stays empty and 日报统计 refuses to start.
void frm收款日报表::Form_Load() {
    CenterForm(this);
    try {
        FillOfficeCombo(Combo1, LoadReportOffices(db_, gDeptCode, gAllOffices));
        FillItemTree(TreeView1, LoadCurrentItems(db_));
        FillMethodBox(db_, Combo2);
        FillChoiceBox(Combo3, LoadCashiers(db_, gDeptCode, CashierOrder::EveryPostByPost));
        Combo4->clear();
        Combo4->addItems(CountingOptionTexts());
        Combo4->setCurrentIndex(0);
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
    // Outside the try, so both dates are set to today even when a list could not be loaded.
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

void frm收款日报表::Check2_Click() { TickAllNodes(TreeView1, Check2->isChecked()); }

void frm收款日报表::TreeView1_NodeCheck(QTreeWidgetItem* node) { CascadeTick(node); }

// Without a run, takes everything after the first space of the combo text: "01 东区 A" gives "东区 A",
// and a text without a space gives an empty name.
QString frm收款日报表::officeName() const {
    return run_ ? run_->offices.value(0).name : Combo1->currentText().section(u' ', 1);
}

void frm收款日报表::Command1_Click(int index) {
    switch (index) {
    case 0: 日报统计(); break;
    case 1: {
        if (Combo1->currentText().isEmpty()) return;
        // The dates of the finished run come first, so the heading matches the rows in the grid.
        const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
        ShowGridExport(MSFlexGrid1, QStringLiteral("收款日报表"), u'(' + officeName() + QStringLiteral(") 收款日报表"),
                       range.text(), this);
        break;
    }
    case 2: close(); break;
    case 3: {
        const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
        PrintReportGrid(*MSFlexGrid1, u'(' + officeName() + QStringLiteral(")收款日报表"),
                        range.text(QStringLiteral("日期范围:"), QStringLiteral("-")));
        break;
    }
    default: break;
    }
}

// Checks the choices, copies them into a run and hands it to the runner. A call during a run
// returns silently; each failed check shows a message and starts nothing.
void frm收款日报表::日报统计() {
    if (runner()->running()) return;
    // Nothing chosen is said in words.
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择管理处！"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择收款方式！"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    // Equal dates pass, which gives a report of a single day.
    if (DTPicker1->date() > DTPicker2->date()) {
        MsgBox(QStringLiteral("收款日期起始日期不能大于终止日期，请重新选择！"), kAppTitle, MsgIcon::Critical);
        return;
    }
    DailyCollectionRun run;
    run.items = ReportFilter::Of(TickedItemCodes(TreeView1));
    if (run.items.codes.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目！"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    // Exactly one office, as ListDailyCollections reads only the first.
    run.offices = {OfficeChoice(Combo1)};
    run.methods = MethodChoice(Combo2);
    // An empty name sets no cashier condition on receipts. Otherwise it is compared with the
    // collector of collected receipts, but with the issuer of those listed as issued and not yet
    // collected.
    run.cashier = NameChoice(Combo3);
    // The index is cast to CountingOption, so the texts must keep the order of the enum. With
    // nothing selected, -1 becomes 0, AllOfDepartment.
    run.option = std::max(0, Combo4->currentIndex());
    run.dates = {DTPicker1->date(), DTPicker2->date()};
    run.deptCode = gDeptCode;
    // The work gets its own copy of run and uses the Db passed to it, so it depends neither on
    // this function's locals nor on the widgets.
    runner()->start<DailyCollectionRows>(
        db_, [run](Db& db, ReportProgress& p) { return ListDailyCollections(db, run, &p); },
        [=, this](DailyCollectionRows&& rowsDone) mutable {
            std::optional<DailyCollectionRows> rows(std::move(rowsDone));
            try {
                if (!rows) return;
                // Set only when a run has succeeded; the error callback below leaves run_, rows_
                // and the grid as they were.
                run_ = run;
                rows_ = *rows;
                ShowReportTable(*MSFlexGrid1, std::make_shared<const ReportTable>(DailyCollectionTable(rows_)), this);
                StatusPanel[4]->clear();
            } catch (const DbError& e) {
                MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) {
            MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
        });
}
