/*
 * Builds the screen for choosing rooms, house natures, charge items, days, method and cashier, and
 * shows the money collected per household. Command1_Click checks the choices and puts them into
 * `pending_`; prTJL starts the run from there, and when it succeeds `run_` and `rows_` are stored
 * and showRows fills the grid. The rooms of a building are read when it is first clicked, expanded
 * or ticked. Changing a choice drops the stored result, so that the grid does not show figures for
 * other choices. Sorting by invoice works on the stored rows without a new query.
 */
#include "reports/collection/routine_items_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "ledger/states.h"
#include "property/building_entry.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

frm日常收费项目收款日报表::frm日常收费项目收款日报表(Db& db, QWidget* parent)
    : ReportScreen(db, QStringLiteral("日常收费项目收款日报表"), parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(9500));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left);
    Frame5 = ReportNamed(new QGroupBox(QStringLiteral("选择项目"), this), QStringLiteral("Frame5"));
    auto* office = new QVBoxLayout(Frame5);
    Combo1 = ReportNamed(new QComboBox(Frame5), QStringLiteral("Combo1"));
    office->addWidget(Combo1);
    left->addWidget(Frame5);
    Frame1 = ReportNamed(new QGroupBox(QStringLiteral("选择楼、单元、室"), this), QStringLiteral("Frame1"));
    Frame1->setMinimumWidth(TwipsToPixels(3600));
    auto* tree = new QVBoxLayout(Frame1);
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("全部楼"), Frame1), QStringLiteral("Check1"));
    TreeView1 = ReportNamed(new QTreeWidget(Frame1), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    tree->addWidget(Check1);
    tree->addWidget(TreeView1, 1);
    left->addWidget(Frame1, 1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    auto* choices = new QHBoxLayout;
    right->addLayout(choices);
    Frame4 = ReportNamed(new QGroupBox(QStringLiteral("选择房屋性质"), this), QStringLiteral("Frame4"));
    auto* natures = new QVBoxLayout(Frame4);
    Check4 = ReportNamed(new QCheckBox(QStringLiteral("全部"), Frame4), QStringLiteral("Check4"));
    List1 = ReportNamed(new QListWidget(Frame4), QStringLiteral("List1"));
    natures->addWidget(Check4);
    natures->addWidget(List1);
    Frame2 = ReportNamed(new QGroupBox(QStringLiteral("选择收费项目"), this), QStringLiteral("Frame2"));
    auto* items = new QVBoxLayout(Frame2);
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("全部"), Frame2), QStringLiteral("Check2"));
    List2 = ReportNamed(new QListWidget(Frame2), QStringLiteral("List2"));
    items->addWidget(Check2);
    items->addWidget(List2);
    for (QListWidget* l : {List1, List2}) l->setMaximumHeight(TwipsToPixels(1800));
    choices->addWidget(Frame4, 1);
    choices->addWidget(Frame2, 1);
    Frame3 = ReportNamed(new QGroupBox(this), QStringLiteral("Frame3"));
    auto* run = new QGridLayout(Frame3);
    DTPicker1 = ReportNamed(new ReportDateEdit(Frame3), QStringLiteral("DTPicker1"));
    DTPicker2 = ReportNamed(new ReportDateEdit(Frame3), QStringLiteral("DTPicker2"));
    Combo2 = ReportNamed(new QComboBox(Frame3), QStringLiteral("Combo2"));
    Combo3 = ReportNamed(new QComboBox(Frame3), QStringLiteral("Combo3"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计"), Frame3), QStringLiteral("Command1"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("输出到Excel"), Frame3), QStringLiteral("Command3"));
    auto* dates = new QLabel(QStringLiteral("收款日期"), Frame3);
    dates->setBuddy(DTPicker1);
    run->addWidget(dates, 0, 0);
    run->addWidget(DTPicker1, 0, 1);
    run->addWidget(new QLabel(QStringLiteral("到"), Frame3), 0, 2);
    run->addWidget(DTPicker2, 0, 3);
    auto* methods = new QLabel(QStringLiteral("收款方式"), Frame3);
    methods->setBuddy(Combo2);
    run->addWidget(methods, 1, 0);
    run->addWidget(Combo2, 1, 1);
    auto* cashiers = new QLabel(QStringLiteral("收款人"), Frame3);
    cashiers->setBuddy(Combo3);
    run->addWidget(cashiers, 1, 2);
    run->addWidget(Combo3, 1, 3);
    run->addWidget(Command1, 0, 4);
    run->addWidget(Command3, 1, 4);
    choices->addWidget(Frame3, 1);

    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), kRoutineItemsFormat, 3);
    right->addWidget(MSFlexGrid1, 1);
    QLabel* panel[1];
    root->addWidget(makePlainStatusBar(panel, 1, {1}));
    setRunMessagePanel(panel[0]);

    QWidget* order[] = {Combo1, Check1, TreeView1, Check4, List1, Check2, List2, DTPicker1, DTPicker2,
                        Combo2, Combo3, Command1, Command3, stopButton(), MSFlexGrid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    for (QDateEdit* t : {DTPicker1, DTPicker2}) EnterMovesFocus(t);
    // The run works on a copy of the choices, so they are locked together with both buttons until
    // it ends; otherwise the screen could show choices that differ from the result.
    runner()->setLockedWhileRunning({Command1, Command3, Frame5, Frame1, Frame4, Frame2, DTPicker1, DTPicker2, Combo2, Combo3});

    // `activated` is emitted for a user's choice, not when code fills the box, so filling the
    // offices in Form_Load does not reach Combo1_Click through this connection.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // `itemChanged` also fires when code changes a node, which is why LoadTree and loadRooms block
    // the tree's signals while they add nodes with check states.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int, int col) { MSFlexGrid1_DblClick(col); });
    maximizeWhenActive();
    Form_Load();
    selectAllFollows({{Check1, TreeView1}, {Check4, List1}, {Check2, List2}});
    // Dropping `run_` matters as much as emptying the grid: showRows returns without it, so a
    // later double click cannot bring the old figures back. The one row left is the header.
    clearOnChoice({Combo1, TreeView1, Check1, List1, Check4, List2, Check2, DTPicker1, DTPicker2, Combo2, Combo3}, [this] {
        run_.reset();
        rows_.clear();
        MSFlexGrid1->clearSpans();
        MSFlexGrid1->setRows(1);
    });
}

void frm日常收费项目收款日报表::Form_Load() {
    sortByInvoice_ = false;
    // One failed read ends the whole block: lists already filled stay, the later ones are not
    // filled, and the dates below are set either way.
    try {
        FillOfficeCombo(Combo1, LoadReportOffices(db_, gDeptCode, gAllOffices));
        FillTickList(List1, LoadReportNatures(db_));
        FillTickList(List2, LoadCurrentItems(db_));
        FillMethodBox(db_, Combo2);
        FillChoiceBox(Combo3, LoadCashiers(db_, gDeptCode, CashierOrder::CurrentPostsByName));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

void frm日常收费项目收款日报表::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    LoadTree();
    // LoadTree has built the new nodes unticked, so a ticked "全部楼" would no longer match them.
    // setChecked emits no `clicked`, hence the direct call.
    if (Check1->isChecked()) {
        Check1->setChecked(false);
        Check1_Click();
    }
}

void frm日常收费项目收款日报表::LoadTree() {
    BusyCursor busy;
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    try {
        for (const BuildingListEntry& b : LoadOfficeBuildings(db_, OfficeChoice(Combo1).code)) {
            auto* node = new QTreeWidgetItem(TreeView1, {b.text});
            // The key is a letter followed by the id: building 12 gets "L12" here, room 31 gets
            // "S31" in loadRooms. Code that needs the id cuts the letter off with mid(1).
            node->setData(0, Qt::UserRole, u'L' + QString::number(b.L_ID));
            node->setCheckState(0, Qt::Unchecked);
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + e.text());
    }
}

void frm日常收费项目收款日报表::loadRooms(QTreeWidgetItem* building) {
    // Does nothing for null, for a room or for a building whose rooms are already there, so
    // callers may pass whatever node they have. A building without rooms stays childless and is
    // queried again each time.
    if (!building || !NodeKey(building).startsWith(u'L') || building->childCount() > 0) return;
    BusyCursor busy;
    const QSignalBlocker block(TreeView1);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT S_ID, 室 FROM 室表 WHERE L_ID = ? ORDER BY ") +
                               NaturalOrderSql(QStringLiteral("COALESCE(室, '')")) + QStringLiteral(", S_ID"),
                           {NodeKey(building).mid(1).toLongLong()});
    while (q.next()) {
        auto* room = new QTreeWidgetItem(building, {TextOf(q.value(1)) + QStringLiteral("室")});
        room->setData(0, Qt::UserRole, u'S' + q.value(0).toString());
        room->setCheckState(0, Qt::Unchecked);
    }
    building->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void frm日常收费项目收款日报表::TreeView1_NodeClick(QTreeWidgetItem* node) { loadRooms(node); }

void frm日常收费项目收款日报表::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    // Rooms arrive unticked, so they must be there before the tick is passed down. Command1_Click
    // looks at the ticks of rooms, and a building whose rooms were not read adds nothing to the
    // run.
    loadRooms(node);
    CascadeTick(node);
}

void frm日常收费项目收款日报表::Check1_Click() {
    if (Combo1->currentIndex() < 0) return;
    // Rooms that are not in the tree cannot be ticked, so ticking "全部楼" first reads them, with one
    // query per building still without children. Unticking needs no reading.
    if (Check1->isChecked())
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) loadRooms(TreeView1->topLevelItem(i));
    TickAllNodes(TreeView1, Check1->isChecked());
}

void frm日常收费项目收款日报表::Check2_Click() { TickAll(List2, Check2->isChecked()); }
void frm日常收费项目收款日报表::Check4_Click() { TickAll(List1, Check4->isChecked()); }

void frm日常收费项目收款日报表::Command1_Click() {
    if (runner()->running()) return;
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择管理处(小区)"));
        Combo1->setFocus();
        return;
    }
    for (QDateEdit* box : {DTPicker1, DTPicker2})
        if (!ParseDate(box->text()).isValid()) {
            MsgBox(QStringLiteral("输入正确的日期！"));
            box->setFocus();
            return;
        }
    const QDate from = ParseDate(DTPicker1->text()), to = ParseDate(DTPicker2->text());
    auto refuse = [this](const QString& text) {
        MsgBox(text, QStringLiteral("系统提示"), MsgIcon::Information);
        DTPicker2->setFocus();
        DTPicker2->selectAll();
    };
    if (from > to) return refuse(QStringLiteral("截止日期不能小于起始日期"));
    // The month columns are laid out around one reference year, that of the first day, so
    // 2023-12-31 to 2024-01-01 is refused although it spans just two days.
    if (from.year() != to.year()) return refuse(QStringLiteral("不能进行跨年度统计"));
    RoutineItemsRun run;
    for (const ReportCode& c : TickedEntries(List2)) run.itemColumns << c;
    if (run.itemColumns.isEmpty()) {
        MsgBox(QStringLiteral("要选择收款项目"));
        return;
    }
    QStringList codes;
    for (const ReportCode& c : run.itemColumns) codes << c.code;
    run.items = ReportFilter::Of(codes);
    const QStringList natures = TickedCodes(List1);
    // No tick at all counts as all natures, unlike the charge items above, where at least one is
    // required.
    run.natures = Check4->isChecked() || natures.isEmpty() ? ReportFilter::All() : ReportFilter::Of(natures);
    run.offices = {OfficeChoice(Combo1)};
    run.dates = {from, to};
    run.methods = MethodChoice(Combo2);
    run.cashier = NameChoice(Combo3);
    run.deptCode = gDeptCode;
    // A building whose rooms are all ticked is taken whole; otherwise its ticked rooms.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = TreeView1->topLevelItem(i);
        QList<qint64> rooms;
        for (int j = 0; j < b->childCount(); ++j)
            if (b->child(j)->checkState(0) == Qt::Checked) rooms << NodeKey(b->child(j)).mid(1).toLongLong();
        // For building 12 with rooms 31 and 32, both ticked puts 12 into `buildings`, while 31
        // alone puts 31 into `rooms`. The test for children keeps a building without rooms in the
        // tree, where 0 would equal 0, from being taken whole.
        if (b->childCount() > 0 && rooms.size() == b->childCount()) run.buildings << NodeKey(b).mid(1).toLongLong();
        else run.rooms += rooms;
    }
    pending_ = run;
    prTJL();
}

void frm日常收费项目收款日报表::prTJL() {
    // The callbacks below can outlive this call, so they hold their own copy of the run, and a
    // later change of `pending_` does not reach them.
    const RoutineItemsRun run = pending_;
    if (run.buildings.isEmpty() && run.rooms.isEmpty()) {
        MsgBox(QStringLiteral("要选择需统计的楼室"));
        MSFlexGrid1->setRows(1);
        return;
    }
    // Written by the run, read when it has ended.
    const auto withoutMonth = std::make_shared<qint64>(0);
    runner()->start<std::vector<RoutineHousehold>>(
        db_, [run, withoutMonth](Db& db, ReportProgress& p) { return SpreadCollections(db, run, &p, withoutMonth.get()); },
        [=, this](std::vector<RoutineHousehold>&& rows) {
            // The run and its rows are replaced together, since showRows takes the item headings
            // from `run_` and the cells from `rows_`. A failed run goes to the error callback and
            // leaves both as they were.
            run_ = run;
            rows_ = std::move(rows);
            showRows();
            if (*withoutMonth) MsgBox(ledger::states::NoChargeMonthText(*withoutMonth), kAppTitle, MsgIcon::Warning);
        },
        [](const DbError& e) { MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information); });
}

void frm日常收费项目收款日报表::showRows() {
    if (!run_) return;
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions and leaves `rows_` alone, so switching the sort off restores the order by
    // room and household. The stable sort also keeps that order among equal invoices; case is
    // ignored, and households without an invoice come first.
    if (sortByInvoice_)
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return rows_[a].invoice.compare(rows_[b].invoice, Qt::CaseInsensitive) < 0;
        });
    ShowReportTable(*MSFlexGrid1, std::make_shared<const ReportTable>(RoutineItemsTable(rows_, *run_, order)), this);
    MSFlexGrid1->setFixedCols(3);
}

void frm日常收费项目收款日报表::MSFlexGrid1_DblClick(int col) {
    // Column 3 holds the invoice number. The order flips even when there is no result to show:
    // showRows then does nothing, and the next run comes up in the new order.
    if (col != 3) return;
    sortByInvoice_ = !sortByInvoice_;
    MSFlexGrid1->setCol(sortByInvoice_ ? 3 : 0);
    showRows();
}

void frm日常收费项目收款日报表::Command3_Click() {
    // Hands over the grid rather than `rows_`, so the export starts from what is on the screen, in
    // the order last chosen.
    ShowGridExport(MSFlexGrid1, QStringLiteral("收款日报表"), QStringLiteral("收款日报表"), QString(), this);
}
