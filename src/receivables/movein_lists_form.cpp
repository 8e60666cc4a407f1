/*
 * Runs the setup screen for an office's move-in charge lists. Choosing an office fills the tree,
 * choosing a list fills the grid, and choosing a grid row copies it into the editors. The caption
 * of Command2 is the state that tells Command3 whether to insert or to update. asRead_ keeps each
 * shown item as last read or written, and updates are checked against it. Changing office, list or
 * row first asks work_ about unsaved input, and markShown then records the new position. Signal
 * blockers keep rebuilt trees and restored selections from running the handlers again.
 */
#include "receivables/movein_lists_form.h"
#include "common/unsaved_work.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Command2 shows one of these two captions, and its text is compared with them to tell adding from
// editing. Setting any other caption on that button would break Command3_Click.
const QString kListAdd = QStringLiteral("添加");
const QString kListCancelAdd = QStringLiteral("取消添加");
constexpr int kListKeyRole = Qt::UserRole;
constexpr int kListCodeRole = Qt::UserRole + 1;
// The last of the grid's ten columns holds the item's ID as text. It has no width, so the clerk
// doesn't see it, but update and delete read it from there.
constexpr int kListItemKeyCol = 9;

QPushButton* ListButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Reports a failed write of the list screen: another workstation first in words, any
// other failure in the brief error box.
void ReportListError(const DbError& e) {
    if (dynamic_cast<const ConcurrencyError*>(&e)) MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
    else ShowErrorBrief(e);
}
}

frm进户收费清单设置::frm进户收费清单设置(Db& db, const ScreenRequest&, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm进户收费清单设置"));
    setWindowTitle(QStringLiteral("进户收费清单设置"));
    resize(TwipsToPixels(13500), TwipsToPixels(8000));

    auto* outer = new QVBoxLayout(this);
    Combo1 = AddOfficeRow(outer, this, QStringLiteral("管理项目"));

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* treeLabel = new QLabel(QStringLiteral("进户收费代号及名称"), this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setFixedWidth(TwipsToPixels(3600));
    treeLabel->setBuddy(TreeView1);
    left->addWidget(treeLabel);
    left->addWidget(TreeView1, 1);
    Picture2 = new QWidget(this);
    auto* listButtons = new QHBoxLayout(Picture2);
    listButtons->setContentsMargins(0, 0, 0, 0);
    Command1 = ListButton(QStringLiteral("Command1"), QStringLiteral("添加代号及名称"), Picture2);
    Command6 = ListButton(QStringLiteral("Command6"), QStringLiteral("删除代号及名称"), Picture2);
    listButtons->addWidget(Command1);
    listButtons->addWidget(Command6);
    left->addWidget(Picture2);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frame = new QGridLayout(Frame1);
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text4 = new QLineEdit(Frame1);
    Text4->setObjectName(QStringLiteral("Text4"));
    EnterMovesFocus(Text3);
    EnterMovesFocus(Text4);
    Command7 = ListButton(QStringLiteral("Command7"), QStringLiteral("确定"), Frame1);
    Command8 = ListButton(QStringLiteral("Command8"), QStringLiteral("取消"), Frame1);
    frame->addWidget(new QLabel(QStringLiteral("代号"), Frame1), 0, 0);
    frame->addWidget(Text3, 0, 1, 1, 2);
    frame->addWidget(new QLabel(QStringLiteral("名称"), Frame1), 1, 0);
    frame->addWidget(Text4, 1, 1, 1, 2);
    frame->addWidget(Command7, 2, 1);
    frame->addWidget(Command8, 2, 2);
    left->addWidget(Frame1);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Ten fields, the last without a caption, in the order in which writeRow fills the cells.
    // MSFlexGrid1_Click reads the cells back by the same numbers.
    MSFlexGrid1->setFormatString(QStringLiteral("<序|<项目名称              |<对应科目        |<对应科目编号|^按面积|^按数量|"
                                                ">单价或金额|>默认数量|<票据类型|"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setSelectionByRow(true);
    // Row 0 is the header, so one row means an empty list, and item rows start at 1.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(kListItemKeyCol, 0);
    right->addWidget(MSFlexGrid1, 1);
    Picture1 = new QWidget(this);
    auto* editor = new QGridLayout(Picture1);
    editor->setContentsMargins(0, 0, 0, 0);
    Combo2 = new QComboBox(Picture1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Text1 = new QLineEdit(Picture1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label2 = new QLabel(QStringLiteral("默认数量"), Picture1);
    Text2 = new QLineEdit(Picture1);
    Text2->setObjectName(QStringLiteral("Text2"));
    InstallDecimalFilter(Text1);
    InstallDecimalFilter(Text2);
    auto* itemLabel = new QLabel(QStringLiteral("收费项目"), Picture1);
    itemLabel->setBuddy(Combo2);
    auto* amountLabel = new QLabel(QStringLiteral("单价或金额"), Picture1);
    amountLabel->setBuddy(Text1);
    Label2->setBuddy(Text2);
    editor->addWidget(itemLabel, 0, 0);
    editor->addWidget(Combo2, 0, 1, 1, 2);
    editor->addWidget(amountLabel, 1, 0);
    editor->addWidget(Text1, 1, 1);
    const char* rules[] = {"固定金额", "按建筑面积×单价", "按数量×单价"};
    auto* ruleBox = new QHBoxLayout;
    auto* ruleGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        // The index carries the meaning: 0 is a fixed amount, 1 by area, 2 by quantity. pricing()
        // and Option1_Click depend on this order.
        Option1[i] = new QRadioButton(QString::fromUtf8(rules[i]), Picture1);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        ruleGroup->addButton(Option1[i], i);
        ruleBox->addWidget(Option1[i]);
    }
    // The pricing rules and the boxes take the left columns; 票据类型 stands beside them.
    editor->addLayout(ruleBox, 2, 0, 1, 2);
    editor->addWidget(Label2, 3, 0);
    editor->addWidget(Text2, 3, 1);
    editor->setColumnStretch(1, 1);
    Frame2 = new QGroupBox(QStringLiteral("票据类型"), Picture1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* kinds = new QHBoxLayout(Frame2);
    // These two have Frame2 as their parent, so they exclude each other without a button group and
    // don't affect the pricing choice.
    Option2[0] = new QRadioButton(QStringLiteral("发票"), Frame2);
    Option2[1] = new QRadioButton(QStringLiteral("收据"), Frame2);
    for (int i = 0; i < 2; ++i) {
        Option2[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        kinds->addWidget(Option2[i]);
    }
    editor->addWidget(Frame2, 1, 2, 3, 1);
    auto* itemButtons = new QHBoxLayout;
    Command2 = ListButton(QStringLiteral("Command2"), kListAdd, Picture1);
    Command3 = ListButton(QStringLiteral("Command3"), QStringLiteral("确定"), Picture1);
    Command4 = ListButton(QStringLiteral("Command4"), QStringLiteral("删除"), Picture1);
    Command5 = ListButton(QStringLiteral("Command5"), QStringLiteral("关闭"), Picture1);
    for (QPushButton* b : {Command2, Command3, Command4}) itemButtons->addWidget(b);
    itemButtons->addStretch(1);
    itemButtons->addWidget(Command5);
    editor->addLayout(itemButtons, 4, 0, 1, 3);
    right->addWidget(Picture1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem*) { TreeView1_NodeClick(node); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int, int) {
        // Lets arrow keys in the grid load a row as a click does. Without the focus test, row
        // changes made by code while the clerk works elsewhere would overwrite the editors too.
        if (MSFlexGrid1->hasFocus()) MSFlexGrid1_Click();
    });
    // clicked comes only from the user, not from setChecked, so code that selects a rule calls
    // Option1_Click itself.
    for (int i = 0; i < 3; ++i) connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // Form_Load.
    Option1[0]->setChecked(true);
    Text1->setText(QStringLiteral("0"));
    Text2->setText(QStringLiteral("0"));
    // Goes with the fixed amount chosen above: the quantity box is open only for pricing by
    // quantity.
    Text2->setEnabled(false);
    Label2->setEnabled(false);
    // These stay off until there is something to act on: Command1 needs an office, the others a
    // list or an item.
    for (QPushButton* b : {Command1, Command6, Command2, Command3, Command4}) b->setEnabled(false);
    Frame1->hide();
    try {
        FillOfficeBox(db_, Combo1, {OfficeFilter::Kind::Residential, true});
        choices_ = LoadMoveInItemChoices(db_);
        // Combo2 and choices_ must keep the same order and length, because Command3_Click uses the
        // box's index to look up the choice.
        for (const MoveInItemChoice& c : choices_) Combo2->addItem(c.text());
        // Qt makes the first added entry current; -1 undoes that, so an item has to be chosen on
        // purpose.
        Combo2->setCurrentIndex(-1);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("%1\n出现%2错误").arg(e.number()).arg(e.text()), kAppTitle, MsgIcon::Critical);
    }
    work_ = new UnsavedWork(this, QStringLiteral("进户收费项目"));
    // Only the item editors are watched. A code and name typed for a new list in Text3 and Text4
    // don't count as unsaved work here.
    work_->watch({Combo2, Text1, Text2, Option1[0], Option1[1], Option1[2], Option2[0], Option2[1]});
    work_->chooses({Combo1});
    // Saving from the question runs the same handler as 确定, so the same input checks and the same
    // add or update choice apply.
    work_->savesBy([this] { Command3_Click(); }, [this] { return Command3->isEnabled(); });
    CenterForm(this);
}

// Records what is on the screen as the state to return to and to compare with. Call it after the
// tree, grid and editors have been set; values filled in later would look like the clerk's own
// changes.
void frm进户收费清单设置::markShown() {
    shownRow_ = MSFlexGrid1->row();
    shownList_ = chosenListCode();
    work_->mark();
}

int frm进户收费清单设置::dataRows() const { return MSFlexGrid1->rows() - 1; }

// Gives an empty string when no list is chosen. The code comes from the node's data, since the
// visible text joins code and name and can't be split reliably when a code contains a space.
QString frm进户收费清单设置::chosenListCode() const {
    QTreeWidgetItem* node = TreeView1->currentItem();
    return node ? node->data(0, kListCodeRole).toString() : QString();
}

// Showing the frame puts the cursor in 代号. Hiding it leaves both texts as they are, so they are
// there again when it is next opened.
void frm进户收费清单设置::showFrame(bool on) {
    Frame1->setVisible(on);
    if (on) {
        Frame1->raise();
        Text3->setFocus();
    }
}

// Empties the grid and asRead_ together, because asRead_ is keyed by the IDs of the grid's rows.
// Text2 and the pricing rule are left to the caller.
void frm进户收费清单设置::resetEditors() {
    Text1->setText(QStringLiteral("0"));
    Combo2->setCurrentIndex(-1);
    MSFlexGrid1->setRows(1);
    asRead_.clear();
}

void frm进户收费清单设置::Combo1_Click() {
    // When the clerk stays, this returns before office_ or the tree changes, so the shown lists
    // still belong to the office in use.
    if (Combo1->currentIndex() < 0 || !work_->mayLeave(Combo1)) return;
    office_ = Combo1->currentData().toString();
    {
        // Clearing the tree can change its current item, which would run TreeView1_NodeClick in
        // the middle of the rebuild.
        const QSignalBlocker block(TreeView1);
        TreeView1->clear();
    }
    // Switched off before the query, so that a failed load leaves no item button active without a
    // list.
    for (QPushButton* b : {Command2, Command3, Command4}) b->setEnabled(false);
    resetEditors();
    try {
        const QList<MoveInList> lists = LoadMoveInLists(db_, office_);
        const QSignalBlocker block(TreeView1);
        for (const MoveInList& l : lists) {
            auto* node = new QTreeWidgetItem(TreeView1, {l.text()});
            // The list's ID is stored as text behind a D: ID 12 becomes D12, and Command6_Click
            // cuts off the first character to get 12 back.
            node->setData(0, kListKeyRole, QStringLiteral("D%1").arg(l.id));
            node->setData(0, kListCodeRole, l.code);
            node->setIcon(0, SharedStandardIcon(QStyle::SP_FileDialogDetailedView));
        }
        // No list is chosen after a load, which fits the empty grid and the disabled delete
        // button.
        TreeView1->setCurrentItem(nullptr);
        Command1->setEnabled(true);
        Command6->setEnabled(false);
        // An office without lists gets the frame for a new list at once.
        showFrame(lists.isEmpty());
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    markShown();
}

void frm进户收费清单设置::Command1_Click() { showFrame(true); }

void frm进户收费清单设置::Command8_Click() { Frame1->hide(); }

void frm进户收费清单设置::Command7_Click() {
    if (office_.isEmpty()) return;
    const QString code = Text3->text(), name = Text4->text();
    try {
        if (auto problem = CheckNewMoveInList(db_, code, name)) {
            MsgBox(problem->message);
            return;
        }
        const qint64 id = AddMoveInList(db_, office_, code, name);
        const QSignalBlocker block(TreeView1);
        // The new node goes to the end whatever its code; the order by code returns when the
        // office is loaded again.
        auto* node = new QTreeWidgetItem(TreeView1, {code + u' ' + name});
        node->setData(0, kListKeyRole, QStringLiteral("D%1").arg(id));
        node->setData(0, kListCodeRole, code);
        node->setIcon(0, SharedStandardIcon(QStyle::SP_FileDialogDetailedView));
        Frame1->hide();
        TreeView1->setFocus();
    } catch (const DbError& e) {
        ReportListError(e);
    }
}

void frm进户收费清单设置::Command6_Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return;
    if (MsgBox(QStringLiteral("确认要删除") + node->text(0) + QStringLiteral("进户收费清单?"), {}, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        // The database comes first: if the delete throws, the node, the grid and the editors stay
        // as they were.
        DeleteMoveInList(db_, node->data(0, kListKeyRole).toString().mid(1).toLongLong());
        {
            // Removing the current node can make Qt choose a neighbour, and that would load the
            // neighbour's items. The block stops this, and clearing the current item then leaves
            // no list chosen.
            const QSignalBlocker block(TreeView1);
            delete node;
            TreeView1->setCurrentItem(nullptr);
        }
        Text2->setText(QStringLiteral("0"));
        resetEditors();
        for (QPushButton* b : {Command2, Command3, Command4, Command6}) b->setEnabled(false);
        // Without this, input left over from the deleted list could still be asked about as
        // unsaved.
        markShown();
        if (TreeView1->topLevelItemCount() == 0) showFrame(true);
    } catch (const DbError& e) {
        ReportListError(e);
    }
}

// Fills one grid row. For a pricing flag that isn't set, a loaded row stays blank and a row saved
// here shows 否; readers test only for 是, so both mean the same.
void frm进户收费清单设置::writeRow(int row, const MoveInListItem& item, bool savedHere) {
    const QString no = savedHere ? QStringLiteral("否") : QString();
    const QString cells[] = {QString::number(row),
                             item.itemCode + u' ' + item.itemName,
                             item.subjectName,
                             item.subjectCode,
                             item.pricing == MoveInPricing::ByArea ? QStringLiteral("是") : no,
                             item.pricing == MoveInPricing::ByQuantity ? QStringLiteral("是") : no,
                             item.amount.toString(2),
                             item.defaultQuantity ? TwoDecimals(*item.defaultQuantity) : QString(),
                             item.receiptType,
                             QString::number(item.id)};
    for (int c = 0; c < 10; ++c) MSFlexGrid1->setTextMatrix(row, c, cells[c]);
}

void frm进户收费清单设置::TreeView1_NodeClick(QTreeWidgetItem* node) {
    // The current item can also become null, and then there is nothing to load.
    if (!node) return;
    // Another list while the editors hold an unsaved item: asked on the list shown.
    const auto showNode = [this](QTreeWidgetItem* n) {
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(n);
    };
    // Finds the node of the list whose items are in the grid. Null means none was shown, and
    // showNode then clears the selection.
    const auto shownNode = [this]() -> QTreeWidgetItem* {
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
            if (TreeView1->topLevelItem(i)->data(0, kListCodeRole).toString() == shownList_) return TreeView1->topLevelItem(i);
        return nullptr;
    };
    // The tree has already moved to the new node here. The old one must be current again while a
    // save can run, because Command3_Click takes the list from the current node and would
    // otherwise put the item into the wrong list.
    if (!work_->mayLeave([&] { showNode(shownNode()); }, [&] { showNode(node); })) return;
    Command2->setEnabled(true);
    Command6->setEnabled(true);
    // Saving and deleting wait until a row is chosen or adding starts.
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    Combo2->setCurrentIndex(-1);
    try {
        const QList<MoveInListItem> items = LoadMoveInListItems(db_, node->data(0, kListCodeRole).toString());
        // Hidden while it is filled; both the normal path and the catch block show it again.
        MSFlexGrid1->setVisible(false);
        MSFlexGrid1->setRows(1);
        asRead_.clear();
        MSFlexGrid1->setRows(int(items.size()) + 1);
        int r = 1;
        for (const MoveInListItem& i : items) {
            writeRow(r++, i, false);
            // Keeps the item exactly as read, including a Null quantity that the grid shows as
            // blank, for the comparison in UpdateMoveInItem.
            asRead_.insert(i.id, i);
        }
        MSFlexGrid1->setVisible(true);
        // An empty list has no row to edit, so the screen goes straight into adding and 确定 inserts
        // the first item.
        if (items.isEmpty()) {
            Command2->setText(kListCancelAdd);
            Command3->setEnabled(true);
        } else {
            Command2->setText(kListAdd);
        }
    } catch (const DbError& e) {
        MSFlexGrid1->setVisible(true);
        ShowErrorBrief(e);
    }
    markShown();
}

MoveInPricing frm进户收费清单设置::pricing() const {
    if (Option1[1]->isChecked()) return MoveInPricing::ByArea;
    if (Option1[2]->isChecked()) return MoveInPricing::ByQuantity;
    return MoveInPricing::Fixed;
}

void frm进户收费清单设置::Option1_Click(int index) {
    // Needed for calls from code, where no click has moved the button.
    Option1[index]->setChecked(true);
    const bool quantity = index == 2;
    Text2->setEnabled(quantity);
    Label2->setEnabled(quantity);
    // With the box empty, MoveInItemFrom leaves the default quantity unset and the column is
    // stored as Null.
    if (!quantity) Text2->clear();
}

void frm进户收费清单设置::MSFlexGrid1_Click() {
    if (dataRows() > 0) {
        // Another item while the editors hold an unsaved one: asked on the item shown.
        const int wanted = MSFlexGrid1->row();
        const auto showRow = [this](int r) {
            const QSignalBlocker quiet(MSFlexGrid1);
            // The remembered row may be the header or lie past the end of a shorter grid; such a
            // row is ignored.
            if (r >= 1 && r < MSFlexGrid1->rows()) MSFlexGrid1->setRow(r);
        };
        if (!work_->mayLeave([&] { showRow(shownRow_); }, [&] { showRow(wanted); })) return;
    }
    // Starts from a fixed amount, and the flags below change it if needed. It also clears Text2,
    // so it has to come before the quantity is copied in.
    Option1_Click(0);
    // With no items the caption of Command2 stays as it is, so cancelling in an empty list leaves
    // the screen in adding.
    if (dataRows() <= 0) return;
    int row = MSFlexGrid1->row();
    // Row 0 is the header; the first item is taken instead.
    if (row < 1) MSFlexGrid1->setRow(row = 1);
    Command2->setText(kListAdd);
    Command4->setEnabled(true);
    Command3->setEnabled(true);
    const int at = Combo2->findText(MSFlexGrid1->textMatrix(row, 1));
    if (at >= 0) Combo2->setCurrentIndex(at);
    if (MSFlexGrid1->textMatrix(row, 4) == QStringLiteral("是")) Option1_Click(1);
    if (MSFlexGrid1->textMatrix(row, 5) == QStringLiteral("是")) Option1_Click(2);
    Text1->setText(MSFlexGrid1->textMatrix(row, 6));
    Text2->setText(MSFlexGrid1->textMatrix(row, 7));
    // Any other text, an empty one included, selects 收据.
    const bool invoice = MSFlexGrid1->textMatrix(row, 8) == QStringLiteral("发票");
    Option2[invoice ? 0 : 1]->setChecked(true);
    markShown();
}

void frm进户收费清单设置::Command2_Click() {
    if (Command2->text() == kListAdd) {
        Command2->setText(kListCancelAdd);
        // While adding, the editors don't belong to the grid's current row, so deleting that row
        // is switched off.
        Command4->setEnabled(false);
        Command3->setEnabled(true);
        Combo2->setCurrentIndex(-1);
        Text1->setText(QStringLiteral("0"));
        // Marked after the editors are emptied, so a new item that has not been touched yet
        // doesn't count as unsaved.
        markShown();
        Combo2->setFocus();
        return;
    }
    markShown();  // the new item is dropped by the clerk's own 取消新增
    // Loads the grid's current row again, which also sets the caption back to 添加 and allows
    // deleting.
    MSFlexGrid1_Click();
}

void frm进户收费清单设置::Command3_Click() {
    const QString listCode = chosenListCode();
    if (TreeView1->currentItem() == nullptr) return;
    const int choice = Combo2->currentIndex();
    // The index is tested against choices_ here, so choices_[choice] below is reached only with a
    // valid index.
    if (auto problem = CheckMoveInItem(choice >= 0 && choice < choices_.size(), Text1->text(), Text2->text())) {
        MsgBox(problem->message);
        return;
    }
    MoveInListItem item = MoveInItemFrom(choices_[choice], Text1->text(), pricing(), Text2->text(),
                                         Option2[0]->isChecked() ? QStringLiteral("发票") : QStringLiteral("收据"));
    item.listCode = listCode;
    try {
        int row = 0;
        if (Command2->text() == kListCancelAdd) {
            // The insert comes before the grid grows. If it throws, there is no stray row, the
            // caption still says adding, and the clerk's input is kept for another try.
            item.id = AddMoveInItem(db_, item);
            row = MSFlexGrid1->rows();
            MSFlexGrid1->setRows(row + 1);
            MSFlexGrid1->setRow(row);
            Command2->setText(kListAdd);
        } else {
            row = MSFlexGrid1->row();
            if (row < 1 || row >= MSFlexGrid1->rows()) return;
            item.id = MSFlexGrid1->textMatrix(row, kListItemKeyCol).toLongLong();
            // Passes the item as it was last read or saved here, so a change made elsewhere since
            // then is refused instead of overwritten.
            UpdateMoveInItem(db_, item, asRead_.value(item.id));
        }
        writeRow(row, item, true);
        // Shows the quantity as typed, 3 instead of the 3.00 from writeRow, until the list is
        // loaded again.
        MSFlexGrid1->setTextMatrix(row, 7, Text2->text());
        // The saved values become the new basis for comparison; with the old ones, the next update
        // of this item would be refused as changed by another workstation.
        asRead_.insert(item.id, item);
        MSFlexGrid1->selectRow(row - 1);
        Command4->setEnabled(true);
        markShown();
    } catch (const DbError& e) {
        ReportListError(e);
    }
}

void frm进户收费清单设置::Command4_Click() {
    const int row = MSFlexGrid1->row();
    if (dataRows() <= 0 || row < 1) return;
    if (MsgBox(QStringLiteral("确认要删除") + MSFlexGrid1->textMatrix(row, 1) + QStringLiteral("项目?"), {}, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        // The ID must be read before the row is removed, because the hidden cell goes with it.
        const qint64 id = MSFlexGrid1->textMatrix(row, kListItemKeyCol).toLongLong();
        DeleteMoveInItem(db_, id);
        asRead_.remove(id);
        if (dataRows() == 1) MSFlexGrid1->setRows(1);
        else {
            MSFlexGrid1->removeItem(row);
            // Column 0 repeats the grid row number, so the rows that moved up are numbered again.
            // Deleting row 2 of 4 turns the old 3 and 4 into 2 and 3.
            for (int r = row; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        }
        // The editors still show the deleted item: nothing acts on them until a row is chosen.
        Command3->setEnabled(false);
        Command4->setEnabled(false);
        // The deleted item's values are still in the editors; marking them keeps them from being
        // treated as unsaved input.
        markShown();
    } catch (const DbError& e) {
        ReportListError(e);
    }
}

void frm进户收费清单设置::Command5_Click() { close(); }
