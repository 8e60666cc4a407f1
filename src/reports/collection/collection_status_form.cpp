/*
 * Builds the screen that counts how one charge item's receivables were collected for the ticked
 * buildings, and prints the result. Form_Load fills the office and building tree and the choice
 * boxes. Command3D3_Click turns the choices into a Run, hands a copy of its status part to
 * CollectionStatus through the runner, and on success stores the Run in run_ and shows the table
 * in Grid1. Printing reads run_ and the grid, not the widgets, so run_ has to describe what the
 * grid shows. A change of choice is meant to drop both together, through the callback given to
 * clearOnChoice.
 */
#include "reports/collection/collection_status_form.h"
#include "reports/frame/report_screen.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/offices.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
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
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Stands first in Combo2 and carries no data. It also serves as the nature text of a run when
// nothing was picked, so both cases print the same words.
const QString kAllNatures = QStringLiteral("全部(不分性质)");
}  // namespace

// The order in here matters: the widgets and the status panels must exist before the signals are
// connected, because Form_Load sets Text1 and that already calls Combo3_Click, which writes to
// StatusPanel[1]. The select-all link and the clearing callback are registered last, once the
// lists are filled.
frm租金收缴情况::frm租金收缴情况(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("应收帐销帐情况"), parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(9000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    Frame6 = ReportNamed(new QGroupBox(QStringLiteral("选择门牌"), this), QStringLiteral("Frame6"));
    Frame6->setMinimumWidth(TwipsToPixels(3800));
    Frame6->setMaximumWidth(TwipsToPixels(4200));
    auto* tree = new QVBoxLayout(Frame6);
    Check3 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame6), QStringLiteral("Check3"));
    TreeView1 = ReportNamed(new QTreeWidget(Frame6), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    tree->addWidget(Check3);
    tree->addWidget(TreeView1, 1);
    body->addWidget(Frame6);

    SSTab1 = ReportNamed(new QTabWidget(this), QStringLiteral("SSTab1"));
    auto* tab = new QWidget;
    auto* tabLayout = new QVBoxLayout(tab);
    Grid1 = ReportGrid(tab, QStringLiteral("Grid1"), QStringLiteral("<序  |<地址                 |<住户            |"), 2, 2);
    tabLayout->addWidget(Grid1, 1);
    auto* frame1 = ReportNamed(new QGroupBox(tab), QStringLiteral("Frame1"));
    auto* choices = new QGridLayout(frame1);
    Combo2 = ReportNamed(new QComboBox(frame1), QStringLiteral("Combo2"));
    Combo4 = ReportNamed(new QComboBox(frame1), QStringLiteral("Combo4"));
    Combo4->setMinimumContentsLength(12);
    Combo4->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Text1 = ReportNamed(new QLineEdit(frame1), QStringLiteral("Text1"));
    Text1->setMaximumWidth(TwipsToPixels(800));
    Combo3 = ReportNamed(new QComboBox(frame1), QStringLiteral("Combo3"));
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("显示收款日期"), frame1), QStringLiteral("Check1"));
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("收款截止日期 "), frame1), QStringLiteral("Check2"));
    DTPicker1 = ReportNamed(new ReportDateEdit(frame1), QStringLiteral("DTPicker1"));
    Command3D3 = ReportNamed(new QPushButton(QStringLiteral("统计开始"), frame1), QStringLiteral("Command3D3"));
    Command3D2 = ReportNamed(new QPushButton(QStringLiteral("打 印"), frame1), QStringLiteral("Command3D2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("打印机设置"), frame1), QStringLiteral("Command3"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("退出"), frame1), QStringLiteral("Command1"));
    CommandRefunds = ReportNamed(new QPushButton(QStringLiteral("退款情况统计"), frame1), QStringLiteral("CommandRefunds"));
    // Counts grid columns across the loop and the period pair below it. Each caption and box take
    // two, so the three pairs fill columns 0 to 5 and the period takes 6 and 7.
    int col = 0;
    for (const auto& [caption, box] : {std::pair<QString, QWidget*>{QStringLiteral("房屋性质"), Combo2},
                                       {QStringLiteral("收费项目"), Combo4},
                                       {QStringLiteral("年份"), Text1}}) {
        auto* label = new QLabel(caption, frame1);
        label->setBuddy(box);
        choices->addWidget(label, 0, col++);
        choices->addWidget(box, 0, col++);
    }
    auto* period = new QLabel(QStringLiteral("期间"), frame1);
    period->setBuddy(Combo3);
    choices->addWidget(period, 0, col++);
    choices->addWidget(Combo3, 0, col++);
    // col is 8 here, an empty column that takes the spare width and keeps the boxes to the left.
    // The two lines below span col + 1 = 9 columns, that is 0 to 8, so that they reach across this
    // column too.
    choices->setColumnStretch(col, 1);
    // The date options on a line of their own, the buttons under them: all within the
    // window at the main window's size.
    auto* dates = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2, DTPicker1}) dates->addWidget(w);
    dates->addStretch(1);
    choices->addLayout(dates, 1, 0, 1, col + 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Command3D3, Command3D2, Command3, Command1, CommandRefunds}) buttons->addWidget(w);
    buttons->addStretch(1);
    choices->addLayout(buttons, 2, 0, 1, col + 1);
    tabLayout->addWidget(frame1);
    // The loop variable is a reference to the pointer, so the assignment fills the member array
    // itself. The two edits stay hidden and hold the amounts due and collected of the last run as
    // text; the tab page owns them.
    for (QLineEdit*& t : Text2) {
        t = new QLineEdit(tab);
        t->hide();
    }
    Text2[0]->setObjectName(QStringLiteral("Text2_0"));
    Text2[1]->setObjectName(QStringLiteral("Text2_1"));
    SSTab1->addTab(tab, QStringLiteral("收缴情况"));
    body->addWidget(SSTab1, 1);

    QStatusBar* bar = makePlainStatusBar(StatusPanel, 7, {0, 0, 0, 0, 1, 0, 0});
    StatusPanel[0]->setText(QStringLiteral("部门"));
    ShowClockIn(StatusPanel[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(StatusPanel[6], QStringLiteral("HH:mm"));
    setRunMessagePanel(StatusPanel[4]);
    root->addWidget(bar);

    QWidget* order[] = {Check3, TreeView1, Combo2, Combo4, Text1, Combo3, Check1, Command3D3, Command3D2, Command3, Command1,
                        CommandRefunds, Check2, DTPicker1, stopButton(), Grid1};
    // setTabOrder links two widgets at a time, so the chain has to be built from neighbouring
    // pairs in the order of the array.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The inputs, the start button and the print button are on the list. Printer setup, exit and
    // the refund screen are not, as they don't touch the run's choices.
    runner()->setLockedWhileRunning({Command3D3, Command3D2, Frame6, Combo2, Combo4, Text1, Combo3, Check1, Check2, DTPicker1});

    // itemChanged is emitted for a change made in code as well as for one made by the user, and
    // for icon, text and data as well as for ticks. Code that fills the tree must therefore block
    // the signal, as Form_Load does.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    // clicked, unlike toggled, is not emitted by setChecked. The box can thus be set from code to
    // follow the tree without ticking the whole tree in return.
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    // activated reports the user's choice and not setCurrentIndex. Setting an index in code
    // therefore leaves the status panel as it is, and the code must write the panel itself where
    // it matters.
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Combo3_Click(); });  // the period names the year
    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });
    connect(Command3D3, &QPushButton::clicked, this, [this] { Command3D3_Click(); });
    connect(Command3D2, &QPushButton::clicked, this, [this] { Command3D2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });
    connect(CommandRefunds, &QPushButton::clicked, this, [this] { openRefunds(); });
    OfferExportOnRightButton(Grid1, [this] { ShowGridExport(Grid1, QStringLiteral("收款情况"), QStringLiteral("收款情况表"), QString(), this); });
    maximizeWhenActive();
    Form_Load();
    selectAllFollows({{Check3, TreeView1}});
    // These are the inputs that Command3D3_Click reads, plus the select-all box. The callback
    // takes back everything a finished run left behind: the stored Run, the grid rows, the hidden
    // totals, the print button and the message. A new output of a run needs its reset here as
    // well.
    clearOnChoice({TreeView1, Check3, Combo2, Combo4, Text1, Combo3, Check1, Check2, DTPicker1}, [this] {
        run_.reset();
        Grid1->clearSpans();
        Grid1->setRows(1);
        for (QLineEdit* t : Text2) t->clear();
        Command3D2->setEnabled(false);
        StatusPanel[4]->clear();
    });
}

// Loads the lists from the database and then sets the defaults. A DbError is shown and ends the
// list loading, but the year, date and period below are still set, because they don't depend on
// the database.
void frm租金收缴情况::Form_Load() {
    CenterForm(this);
    Command3D2->setEnabled(false);
    try {
        // Setting keys, icons and ticks would otherwise call TreeView1_NodeCheck for each node
        // while the tree is half built. The blocker ends with the try block, so later ticks are
        // noticed again.
        const QSignalBlocker block(TreeView1);
        TreeView1->clear();
        const QList<OfficeEntry> offices = LoadOffices(db_, {OfficeFilter::Kind::Residential, true});
        // Finds an office's node by its code, so that the rows of the single building query can be
        // hung under the right parent without a query per office.
        QHash<QString, QTreeWidgetItem*> nodes;
        QStringList codes;
        for (const OfficeEntry& o : offices) {
            auto* node = new QTreeWidgetItem(TreeView1, {o.name});
            // The key's prefix tells the two levels apart: "GYD " for an office, "L" for a
            // building. Command3D3_Click relies on it to pick out buildings, so an office key must
            // not begin with "L".
            node->setData(0, Qt::UserRole, QStringLiteral("GYD ") + o.code);
            node->setIcon(0, FolderNodeIcon());
            node->setCheckState(0, Qt::Unchecked);
            nodes.insert(o.code, node);
            codes << o.code;
        }
        // Every office's buildings in one read, each office's in natural order of its address.
        QVariantList params;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT l.管理处, l.L_ID, ") + AddressSql(QStringLiteral("l")) +
                                   QStringLiteral(" FROM 楼表 l WHERE ") + ReportFilter::Of(codes).sql(QStringLiteral("l.管理处"), params) +
                                   QStringLiteral(" ORDER BY l.管理处, ") + BuildingOrderSql(QStringLiteral("l")) + QStringLiteral(", l.L_ID"),
                               params);
        while (q.next()) {
            // A row whose office code has no node is skipped instead of becoming a top-level
            // entry.
            QTreeWidgetItem* office = nodes.value(TextOf(q.value(0)));
            if (!office) continue;
            auto* node = new QTreeWidgetItem(office, {TextOf(q.value(2))});
            // The building's L_ID follows the letter, so 57 is stored as "L57"; Command3D3_Click
            // cuts off the first character and reads 57 back.
            node->setData(0, Qt::UserRole, u'L' + q.value(1).toString());
            node->setIcon(0, FileNodeIcon());
            node->setCheckState(0, Qt::Unchecked);
        }
        Combo2->clear();
        Combo2->addItem(kAllNatures);
        QSqlQuery n = db_.exec(QStringLiteral("SELECT FWXZ_ID, FWXZ_DH, FWXZ_XZ FROM FWXZK ORDER BY FWXZ_ID"));
        while (n.next()) {
            // The nature's code is the entry's default data, which currentData() returns without a
            // role. The next statement adds the record's ID under the role after it.
            Combo2->addItem(TextOf(n.value(1)) + u' ' + TextOf(n.value(2)), TextOf(n.value(1)));
            Combo2->setItemData(Combo2->count() - 1, n.value(0), Qt::UserRole + 1);
        }
        // No nature is picked at first. A run treats this like the first entry, so the user may
        // start without touching the box.
        Combo2->setCurrentIndex(-1);
        Combo4->clear();
        QSqlQuery i = db_.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IS NOT NULL "
                                              "AND (终止日期 IS NULL OR 终止日期 = '') ORDER BY DH, ID"));
        while (i.next()) {
            // The code is trimmed before it becomes the data that goes into the query. The plain
            // item name is kept under the second role, because the visible text has the code in
            // front of it and would not do for the print title.
            Combo4->addItem(TextOf(i.value(0)).trimmed() + u' ' + TextOf(i.value(1)), TextOf(i.value(0)).trimmed());
            Combo4->setItemData(Combo4->count() - 1, TextOf(i.value(1)), Qt::UserRole + 1);
        }
        // Leaves the charge item open on purpose of the check in Command3D3_Click: an item must be
        // picked by hand before a run starts.
        Combo4->setCurrentIndex(-1);
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Form_Load"), windowTitle());
    }
    Text1->setText(QString::number(Today().year()));
    DTPicker1->setDate(Today());
    Combo3->clear();
    Combo3->addItems(CollectionPeriods());
    Combo3->setCurrentIndex(0);
    // The text change above already wrote this panel, but before Combo3 had its entries, and
    // setCurrentIndex doesn't emit activated. Without this line the panel would show the year
    // without its period.
    StatusPanel[1]->setText(Text1->text() + u'年' + Combo3->currentText());
}

void frm租金收缴情况::TreeView1_NodeCheck(QTreeWidgetItem* node) { CascadeTick(node); }

void frm租金收缴情况::Check3_Click() { TickAllNodes(TreeView1, Check3->isChecked()); }

void frm租金收缴情况::Combo2_Click() { StatusPanel[2]->setText(Combo2->currentText()); }
// Also called for every edit of Text1, since the panel joins both: the year 2024 gives "2024年"
// followed by the period's text.
void frm租金收缴情况::Combo3_Click() { StatusPanel[1]->setText(Text1->text() + u'年' + Combo3->currentText()); }
void frm租金收缴情况::Combo4_Click() { StatusPanel[3]->setText(Combo4->currentText()); }

// Collects the choices into a local Run, checks them, and starts the count. Nothing is stored in
// run_ until the count has succeeded, so a refused or failed start doesn't replace the stored Run.
void frm租金收缴情况::Command3D3_Click() {
    if (runner()->running()) return;
    Run run;
    QStringList offices;
    // Walks offices and buildings in tree order. Office nodes themselves add nothing: an office's
    // name enters the list when one of its buildings is ticked, and once however many are, which
    // gives the names for the print subtitle.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (NodeKey(*it).startsWith(u'L') && (*it)->checkState(0) == Qt::Checked) {
            run.status.buildings << NodeKey(*it).mid(1).toLongLong();
            if ((*it)->parent() && !offices.contains((*it)->parent()->text(0))) offices << (*it)->parent()->text(0);
        }
    // With no building ticked the grid is emptied without a message. This comes before the check
    // for the item, so that message appears only when there is something to count.
    if (run.status.buildings.isEmpty()) {
        Grid1->clearSpans();
        Grid1->setRows(1);
        return;
    }
    if (Combo4->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择收费项目"));
        return;
    }
    run.status.year = Text1->text().trimmed();
    // An index of -1, for no selection, becomes 0, the first period.
    run.status.period = std::max(0, Combo3->currentIndex());
    // Index 0 is the entry for all natures and -1 means nothing picked; both leave the code empty.
    // From index 1 on the entry's own code is used.
    run.status.natureCode = Combo2->currentIndex() > 0 ? Combo2->currentData().toString() : QString();
    run.status.itemCode = Combo4->currentData().toString();
    // Without the tick the cutoff keeps its default value, so the date shown in the picker has no
    // effect.
    if (Check2->isChecked()) run.status.cutoff = DTPicker1->date();
    run.status.showDates = Check1->isChecked();
    run.itemName = Combo4->currentData(Qt::UserRole + 1).toString();
    run.natureText = Combo2->currentIndex() < 0 ? kAllNatures : Combo2->currentText();
    run.offices = offices.join(QStringLiteral("、"));
    QElapsedTimer clock;
    clock.start();
    std::optional<CollectionStatusResult> result;

    // The worker gets its own copy of the choices and touches no widget, which Qt allows only in
    // the GUI thread.
    const CollectionStatusRun status = run.status;
    runner()->start<CollectionStatusResult>(
        db_, [status](Db& db, ReportProgress& p) { return CollectionStatus(db, status, &p); },
        [=, this](CollectionStatusResult&& resultDone) mutable {
            result = std::move(resultDone);
            if (!result) return;
            // Stored only now, with the result at hand, so that the print title belongs to the
            // table shown below.
            run_ = run;
            // Only the table is moved out of the result; its two totals are still intact and are
            // read a few lines further down.
            ShowReportTable(*Grid1, std::make_shared<const ReportTable>(std::move(result->table)), this);
            Grid1->setFixedCols(3);
            Text2[0]->setText(ReportAmount(result->due));
            Text2[1]->setText(ReportAmount(result->collected));
            Command3D2->setEnabled(true);
            // clock was copied into this callback after it had been started, and the copy keeps
            // the start time. The figure covers the count and the filling of the grid: 1234 ms is
            // shown as 1.234 seconds.
            StatusPanel[4]->setText(QStringLiteral("统计完成!耗时") + QString::number(clock.elapsed() / 1000.0) +
                                    QStringLiteral("秒"));
        },
        [=](const DbError& e) {
            // A failed count reports its number and text and leaves run_ alone.
            MsgBox(QStringLiteral("发生") + QString::number(e.number()) + QStringLiteral("号错误:\n") + e.text(),
                   QStringLiteral("错误"));
            return;
        });
}

// Takes title and subtitle from run_, so they name what was counted even if a widget reads
// differently. For offices 甲 and 乙, all natures and 2024 the subtitle is "【甲、乙】按(全部(不分性质))统计 统计年份:
// 2024".
void frm租金收缴情况::Command3D2_Click() {
    if (!run_) return;
    const QString title = run_->itemName.trimmed() + QStringLiteral("收缴情况统计");
    const QString subtitle = QStringLiteral("【") + run_->offices + QStringLiteral("】按(") + run_->natureText +
                             QStringLiteral(")统计 统计年份: ") + run_->status.year;
    try {
        // A page layout is passed only after Command3_Click has stored one; until then the null
        // pointer says that there is no choice.
        PrintRuledGrid(*Grid1, title, subtitle, this, paperChosen_ ? &paper_ : nullptr);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), kAppTitle, MsgIcon::Information);
    }
}

// Offers the layout chosen earlier as the starting point. If the choice is cancelled, the function
// returns before the assignments, so the earlier layout stays in force. The QPrinter is local;
// what outlives the call is its page layout, kept for Command3D2_Click.
void frm租金收缴情况::Command3_Click() {
    QPrinter printer;
    if (paperChosen_) printer.setPageLayout(paper_);
    if (!ChoosePrinter(printer)) return;
    paper_ = printer.pageLayout();
    paperChosen_ = true;
}

void frm租金收缴情况::openRefunds() {
    // ShowScreen can return null, in which case there is nothing to bring to the front.
    if (QWidget* refunds = ShowScreen(QStringLiteral("frm退款情况统计"))) BringScreenToFront(refunds);
}
