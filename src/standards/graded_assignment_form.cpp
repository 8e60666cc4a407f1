/*
 * Lets the user give or take away a household's graded standard for one charge item, singly or in
 * bulk. An item and an office decide which grades Combo3 offers, and one loaded household list
 * fills both trees. Clicking a household in TreeView1 looks up its grade and picks it in Combo3,
 * which fills the grid and totalText_; Command1_Click then stores the grade and rewrites the node
 * text. For many households, Command3_Click unlocks TreeView2 for ticking and Command4_Click
 * stores the grade for the ticked ones and reloads both trees. The item has to be chosen before
 * the office.
 */
#include "standards/graded_assignment_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "standards/graded_assignment.h"
#include "standards/graded_tree_widget.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
template <typename W>
W* AssignmentNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
// Returns false after a DbError has been shown, so callers test the result before they change the
// window. Other exception types are not caught here.
template <typename F>
bool AssignmentGuarded(F&& work) {
    try {
        work();
        return true;
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    return false;
}
}  // namespace

frm业户分等收费标准设置::frm业户分等收费标准设置(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("业户分等收费标准设置"));
    resize(960, 620);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(new QLabel(QStringLiteral("收费项目"), this));
    Combo2 = AssignmentNamed(new QComboBox(this), QStringLiteral("Combo2"));
    itemRow->addWidget(Combo2, 1);
    itemRow->addWidget(new QLabel(QStringLiteral("（只显示日常收费项目）"), this));
    left->addLayout(itemRow);
    auto* officeRow = new QHBoxLayout;
    officeRow->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    Combo1 = AssignmentNamed(new QComboBox(this), QStringLiteral("Combo1"));
    officeRow->addWidget(Combo1, 1);
    left->addLayout(officeRow);
    TreeView1 = AssignmentNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1, 1);
    root->addLayout(left, 1);

    Frame1 = AssignmentNamed(new QGroupBox(QStringLiteral("分等收费设置"), this), QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    g->addWidget(new QLabel(QStringLiteral("分等收费标准"), Frame1), 0, 0);
    Combo3 = AssignmentNamed(new QComboBox(Frame1), QStringLiteral("Combo3"));
    g->addWidget(Combo3, 0, 1);
    Label1[4] = AssignmentNamed(new QLabel(Frame1), QStringLiteral("Label1_4"));
    g->addWidget(Label1[4], 0, 2);
    MSFlexGrid1 = AssignmentNamed(new FlexGrid(Frame1), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFormatString(
        QStringLiteral("<序|<项目               |<对应科目名称|<对应科目代号  |>金额      |>比例%       |"));
    // The trailing bar in the format string adds an uncaptioned column with index 6; zero width
    // keeps it out of sight.
    MSFlexGrid1->setColWidth(6, 0);
    // Just the header row is left. Handlers read rows() <= 1 as "no grade components shown".
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setMinimumHeight(110);
    g->addWidget(MSFlexGrid1, 1, 0, 1, 3);
    g->setRowStretch(1, 1);
    auto* oneRow = new QHBoxLayout;
    Command1 = AssignmentNamed(new QPushButton(QStringLiteral("设置确定"), Frame1), QStringLiteral("Command1"));
    Command5 = AssignmentNamed(new QPushButton(QStringLiteral("撤销设置"), Frame1), QStringLiteral("Command5"));
    oneRow->addWidget(Command1);
    oneRow->addWidget(Command5);
    oneRow->addStretch();
    g->addLayout(oneRow, 2, 0, 1, 3);
    Check1 = AssignmentNamed(new QCheckBox(QStringLiteral("选择全部"), Frame1), QStringLiteral("Check1"));
    g->addWidget(Check1, 3, 0);
    TreeView2 = AssignmentNamed(new QTreeWidget(Frame1), QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    g->addWidget(TreeView2, 4, 0, 1, 3);
    g->setRowStretch(4, 2);
    auto* manyRow = new QHBoxLayout;
    Command3 = AssignmentNamed(new QPushButton(QStringLiteral("应用到"), Frame1), QStringLiteral("Command3"));
    Command4 = AssignmentNamed(new QPushButton(QStringLiteral("应用确定"), Frame1), QStringLiteral("Command4"));
    Command2 = AssignmentNamed(new QPushButton(QStringLiteral("退出"), Frame1), QStringLiteral("Command2"));
    manyRow->addWidget(Command3);
    manyRow->addWidget(Command4);
    manyRow->addStretch();
    manyRow->addWidget(Command2);
    g->addLayout(manyRow, 5, 0, 1, 3);
    root->addWidget(Frame1, 1);

    // Nothing is selected yet, so these start off; the node and grade handlers switch each one on
    // once its preconditions hold.
    for (QPushButton* b : {Command1, Command3, Command4, Command5}) b->setEnabled(false);

    // activated is emitted for a user's choice, not for setCurrentIndex(), so the code can reset
    // these boxes without running their handlers. Where a handler is wanted after such a change,
    // it has to be called directly, as chooseGradeInList() does.
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // itemChanged is also emitted for changes made by code, not just for a user's tick, unless
    // signals are blocked.
    connect(TreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView2_NodeCheck(n); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });

    AssignmentGuarded([this] {
        for (const OfficeEntry& o : LoadGradedOffices(db_)) Combo1->addItem(o.text(), o.code);
        for (const ChargeItemEntry& i : LoadDailyChargeItems(db_)) Combo2->addItem(i.text(), i.code);
    });
    // Adding the first entry to an empty combo box selects it. Index -1 undoes that, so
    // officeCode() and itemCode() stay empty until the user chooses.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
}

QString frm业户分等收费标准设置::officeCode() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(); }
QString frm业户分等收费标准设置::itemCode() const { return Combo2->currentIndex() < 0 ? QString() : Combo2->currentData().toString(); }
QString frm业户分等收费标准设置::gradeCode() const { return Combo3->currentIndex() < 0 ? QString() : Combo3->currentData().toString(); }

// Clears the grid, the label and totalText_ together, so that a total never outlives the
// components it came from. The choice in Combo3 is left alone; callers reset it themselves where
// needed.
void frm业户分等收费标准设置::emptyGrid() {
    MSFlexGrid1->setRows(1);
    Label1[4]->clear();
    totalText_.clear();
}

// Reloads the grades, which depend on both office and item. It also serves Combo1_Click and
// Command4_Click as the reset of the grade side before the trees are rebuilt. While either choice
// is missing, it changes nothing.
void frm业户分等收费标准设置::Combo2_Click() {
    if (officeCode().isEmpty() || itemCode().isEmpty()) return;
    Combo3->clear();
    AssignmentGuarded([this] {
        for (const GradedStandard& s : LoadGradedStandards(db_, officeCode(), itemCode())) Combo3->addItem(s.text(), s.code);
    });
    Combo3->setCurrentIndex(-1);
    // A grade has to be chosen again before Command3 can unlock the ticks.
    TreeView2->setEnabled(false);
    for (QPushButton* b : {Command1, Command3, Command4}) b->setEnabled(false);
    emptyGrid();
}

// Clearing destroys the old nodes, so no QTreeWidgetItem pointer may be kept across this call.
// Both trees are filled from the same loaded list and therefore agree; if the load fails, both
// stay empty.
void frm业户分等收费标准设置::buildTrees() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TreeView1->clear();
    TreeView2->clear();
    Command5->setEnabled(false);
    AssignmentGuarded([this] {
        QList<HouseholdTreeBuilding> buildings = LoadHouseholdTree(db_, officeCode(), itemCode());
        FillHouseholdTree(TreeView1, buildings, HouseholdTreeStyle{true, true, false});
        FillHouseholdTree(TreeView2, buildings, HouseholdTreeStyle{false, false, true});
    });
    TreeView1->expandAll();
    TreeView2->expandAll();
    // Override cursors form a stack, so each set needs one restore. The guard swallows a DbError,
    // which lets control reach this line after a failed load too.
    QApplication::restoreOverrideCursor();
}

void frm业户分等收费标准设置::Combo1_Click() {
    // The tree's grade notes are loaded for one item, so an office alone is not enough to build
    // it.
    if (itemCode().isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目"));
        return;
    }
    Combo2_Click();
    buildTrees();
}

void frm业户分等收费标准设置::Combo3_Click() {
    if (gradeCode().isEmpty()) return;
    QList<GradedComponent> items;
    if (!AssignmentGuarded([&] { items = LoadComponentsInForce(db_, gradeCode()); })) return;
    // Row 0 is the header, so component i goes to row i + 1: three components need four rows.
    MSFlexGrid1->setRows(int(items.size()) + 1);
    for (int i = 0; i < items.size(); ++i) {
        const GradedComponent& c = items[i];
        QStringList cells{QString::number(i + 1), c.itemText(), c.subjectName, c.subjectCode, c.amount.toString(4),
                          c.ratioText(6)};
        for (int col = 0; col < cells.size(); ++col) MSFlexGrid1->setTextMatrix(i + 1, col, cells[col]);
    }
    GridAutoColWidthAll(*MSFlexGrid1, this);
    // Set again after the column sizing so that column 6 stays hidden.
    MSFlexGrid1->setColWidth(6, 0);
    // Kept with two decimals, unlike the four in the grid's amounts, because Command1_Click puts
    // this same text into the node: a total of 1.5 gives "1.50".
    totalText_ = ComponentsTotal(items).toString(2);
    Label1[4]->setText(totalText_ + QStringLiteral("元/每平方 "));
    TreeView2->setEnabled(false);
    // Bulk use needs just a current node of either kind, while Command1 needs a household, because
    // a building key holds no room and household ids.
    if (QTreeWidgetItem* node = TreeView1->currentItem()) {
        Command3->setEnabled(true);
        if (!IsBuildingNode(node)) Command1->setEnabled(true);
    }
}

// Returns false for an empty code or one not in the list. Combo3_Click() is called by hand because
// setCurrentIndex() does not emit activated. True means that the code was found, even if loading
// its components then failed.
bool frm业户分等收费标准设置::chooseGradeInList(const QString& code) {
    int i = code.isEmpty() ? -1 : Combo3->findData(code);
    if (i < 0) return false;
    Combo3->setCurrentIndex(i);
    Combo3_Click();
    return true;
}

void frm业户分等收费标准设置::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (itemCode().isEmpty() || !node) return;
    TreeView1->setCurrentItem(node);
    // The previous node's grade and total are dropped before anything is looked up, so an early
    // return below cannot leave them applicable to this node.
    Combo3->setCurrentIndex(-1);
    emptyGrid();
    for (QPushButton* b : {Command1, Command3, Command4, Command5}) b->setEnabled(false);
    qint64 room = 0, household = 0;
    // A building key does not parse, so a building stops here with the four buttons off; choosing
    // a grade afterwards enables Command3 for it.
    if (!ParseHouseholdNodeKey(NodeKey(node), &room, &household)) return;
    Command1->setEnabled(true);
    HouseholdGradeLookup l;
    if (!AssignmentGuarded([&] { l = LookUpHouseholdGrade(db_, household, room, itemCode()); })) return;
    if (!l.hasCurrentStandard) return;
    // The household's own grade takes precedence. If it is not among the listed grades, Command5
    // stays off and the room's grade is not tried instead.
    if (!l.householdGrade.isEmpty()) {
        if (chooseGradeInList(l.householdGrade)) Command5->setEnabled(true);
        return;
    }
    // The room's grade is offered; it is written only by "设置确定".
    chooseGradeInList(l.roomGrade);
}

void frm业户分等收费标准设置::Command1_Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    qint64 room = 0, household = 0;
    if (!node || !ParseHouseholdNodeKey(NodeKey(node), &room, &household)) return;
    // Both tests are needed: a grade can be chosen and yet have no components, which leaves just
    // the header row.
    if (MSFlexGrid1->rows() <= 1 || gradeCode().isEmpty()) {
        MsgBox(QStringLiteral("未设置分等标准项目，请先设置分等标准项目"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HouseholdGradeLookup l;
    bool ok = AssignmentGuarded([&] {
        // The pair is household first, then room, the reverse of the order in the node key. Both
        // are qint64, so the compiler would not notice a swap.
        AssignGrade(db_, {{household, room}}, itemCode(), gradeCode());
        l = LookUpHouseholdGrade(db_, household, room, itemCode());
    });
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    bool red = false;
    // Has to be read before setText() replaces the text. The colour is changed just for a newly
    // made note, the one case in which `red` is set.
    bool hadNote = node->text(0).contains(QStringLiteral("【"));
    node->setText(0, NodeTextAfterAssign(node->text(0), totalText_, l, &red));
    if (!hadNote && red) node->setForeground(0, Qt::red);
    Command5->setEnabled(true);
    Command3->setEnabled(true);
}

void frm业户分等收费标准设置::Command5_Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    qint64 room = 0, household = 0;
    if (!node || !ParseHouseholdNodeKey(NodeKey(node), &room, &household)) return;
    // The database goes first, so after an error the node keeps its note and the grade can still
    // be revoked.
    if (!AssignmentGuarded([&] { RevokeGrade(db_, household, room, itemCode()); })) return;
    node->setText(0, NodeTextWithoutNote(node->text(0)));
    emptyGrid();
    Combo3->setCurrentIndex(-1);
    for (QPushButton* b : {Command5, Command3, Command4}) b->setEnabled(false);
}

void frm业户分等收费标准设置::Command3_Click() {
    TreeView2->setEnabled(true);
    Command4->setEnabled(true);
}

void frm业户分等收费标准设置::Check1_Click() { TickAllNodes(TreeView2, Check1->isChecked()); }

void frm业户分等收费标准设置::TreeView2_NodeCheck(QTreeWidgetItem* node) { PassTickToChildren(node); }

void frm业户分等收费标准设置::Command4_Click() {
    if (gradeCode().isEmpty()) {
        MsgBox(QStringLiteral("未设置分等标准项目，请先设置分等标准项目"));
        return;
    }
    QList<std::pair<qint64, qint64>> targets;
    // TickedHouseholds() yields room then household, AssignGrade() takes household then room, so
    // the ids change places: {12, 345} becomes {345, 12}.
    for (const auto& [room, household] : TickedHouseholds(TreeView2)) targets << std::pair{household, room};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = AssignmentGuarded([&] { AssignGrade(db_, targets, itemCode(), gradeCode()); });
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    // The notes of many nodes may have changed, so both trees are loaded afresh instead of patched
    // one by one as in Command1_Click(). The ticks are lost with the old nodes.
    Combo2_Click();
    buildTrees();
}
