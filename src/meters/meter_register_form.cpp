/*
 * Runs the window in which a clerk maintains the meters of one office and type. The two combo
 * boxes decide which tree BuildTree loads, a click on a node brings its meter into the panel
 * through showMeter, and 保存 hands the panel to AddMeter or UpdateMeter and rebuilds the tree. The
 * mode is kept in button captions: "取消添加" on Command1 means a new meter is being entered, "取消调整"
 * on Command10 means the shown one is being moved. While choosing_ is set, tree clicks pick a
 * master instead of showing a meter. work_ tracks unsaved changes, and mark() takes the panel as
 * it stands for unchanged, so it has to follow each step that fills or empties the panel by code.
 */
#include "meters/meter_register_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "common/values.h"
#include "meters/meter_attribute_form.h"
#include "meters/meter_register.h"
#include "meters/meter_type_form.h"
#include "meters/meter_values.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
const QString kRegisterTitle = QStringLiteral("系统提示");
// Key of the top node. Meter nodes carry "D" plus their number, so no meter number can be mistaken
// for it.
const QString kRoot = QStringLiteral("Root");

QPushButton* RegisterButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Drops the "D" of a meter's key: "D0012" gives "0012". The top node has no such prefix, so
// callers rule it out first.
QString RegisterNodeNumber(const QTreeWidgetItem* node) {
    return node->data(0, kMeterNodeKey).toString().mid(1);
}
}  // namespace

// BuildTree's picture numbers: 1 a top meter in use, 2 a sub-meter in use, 3 a stopped meter; the
// top node's 4 falls to the folder.
QIcon MeterTreeIcon(int picture) {
    switch (picture) {
    case 1: return SharedStandardIcon(QStyle::SP_ComputerIcon);
    case 2: return SharedStandardIcon(QStyle::SP_DriveHDIcon);
    case 3: return SharedStandardIcon(QStyle::SP_BrowserStop);
    default: return SharedStandardIcon(QStyle::SP_DirIcon);
    }
}

frm表具设置::frm表具设置(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm表具设置"));
    setWindowTitle(QStringLiteral("计量器具设置"));
    resize(980, 640);
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("器具类型"), this), 0, 0);
    Combo4 = new QComboBox(this);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    choice->addWidget(Combo4, 0, 1);
    Label4 = new QPushButton(QStringLiteral("编 辑"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFlat(true);
    choice->addWidget(Label4, 0, 2);
    choice->addWidget(new QLabel(QStringLiteral("管理处(项目)"), this), 1, 0);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(200);
    choice->addWidget(Combo1, 1, 1, 1, 2);
    left->addLayout(choice);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(300);
    left->addWidget(TreeView1, 1);
    auto* below = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(96, 72);
    Image1->setFrameShape(QFrame::Box);
    below->addWidget(Image1);
    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("查找值"), this), 0, 0);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    search->addWidget(Combo2, 0, 1);
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    search->addWidget(Text3, 1, 0, 1, 2);
    Command11 = RegisterButton(this, QStringLiteral("Command11"), QStringLiteral("查找"));
    search->addWidget(Command11, 2, 1);
    below->addLayout(search, 1);
    left->addLayout(below);
    body->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    // The index is the field's fixed number and is used as such throughout. Slot 11, the stop
    // reason, needs several lines and lives in Text1_11, so its pointer is null and each loop over
    // Text1 has to test for that.
    for (int i = 0; i < 13; ++i) {
        if (i == 11) {
            Text1[i] = nullptr;
            continue;
        }
        Text1[i] = new QLineEdit(frame);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->installEventFilter(this);
    }
    Text1_11 = new QPlainTextEdit(frame);
    Text1_11->setObjectName(QStringLiteral("Text1_11"));
    // Tab moves on to the next field instead of being typed into the reason.
    Text1_11->setTabChangesFocus(true);
    Text1_11->setFixedHeight(60);
    // Filled by code only. The attribute has to be a line whose first word is a code, and the
    // state is compared with an exact text on saving, so free typing would spoil both.
    Text1[3]->setReadOnly(true);
    Text1[9]->setReadOnly(true);
    // Lets through digits with at most one point, and also nothing at all, but no sign. It guards
    // typing only; the multiplier box has no validator, and all four number boxes are checked
    // again by MeterNumberProblem when saving.
    const auto numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), this);
    for (int i : {5, 6, 7}) Text1[i]->setValidator(numbers);
    Option1[0] = new QRadioButton(QStringLiteral("普通计量"), frame);
    Option1[1] = new QRadioButton(QStringLiteral("分时计量"), frame);
    Option1[0]->setObjectName(QStringLiteral("Option1_0"));
    Option1[1]->setObjectName(QStringLiteral("Option1_1"));
    Check1 = new QCheckBox(QStringLiteral("按耗量分摊补贴"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Combo5 = new QComboBox(frame);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    Text2 = new QLineEdit(frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Label5 = new QPushButton(QStringLiteral("编 辑"), frame);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFlat(true);
    Command3 = RegisterButton(frame, QStringLiteral("Command3"), QStringLiteral("…"));
    Command9 = RegisterButton(frame, QStringLiteral("Command9"), QStringLiteral("…"));
    Command6 = RegisterButton(frame, QStringLiteral("Command6"), QStringLiteral("…"));
    Command12 = RegisterButton(frame, QStringLiteral("Command12"), QStringLiteral("…"));
    for (QPushButton* b : {Command3, Command9, Command6, Command12}) b->setFixedWidth(28);
    // The next free grid row, shared with addRow. Rows built by hand below have to advance it
    // themselves, or the next one lands on top of them.
    int r = 0;
    auto addRow = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, frame), r, 0);
        grid->addWidget(w, r, 1);
        if (extra) grid->addWidget(extra, r, 2);
        ++r;
    };
    addRow(QStringLiteral("表具编号"), Text1[0]);
    addRow(QStringLiteral("表具名称"), Text1[1]);
    addRow(QStringLiteral("型号规格"), Text1[2]);
    auto* attributeBox = new QHBoxLayout;
    attributeBox->addWidget(Text1[3], 1);
    attributeBox->addWidget(Command3);
    attributeBox->addWidget(Label5);
    grid->addWidget(new QLabel(QStringLiteral("表具属性"), frame), r, 0);
    grid->addLayout(attributeBox, r, 1, 1, 2);
    ++r;
    addRow(QStringLiteral("安装日期"), Text1[4], Command9);
    auto* initial = new QHBoxLayout;
    initial->addWidget(Text1[5]);
    initial->addWidget(new QLabel(QStringLiteral("谷时"), frame));
    initial->addWidget(Text1[7]);
    grid->addWidget(new QLabel(QStringLiteral("初始抄见数  平时"), frame), r, 0);
    grid->addLayout(initial, r, 1);
    ++r;
    auto* mode = new QHBoxLayout;
    mode->addWidget(Option1[0]);
    mode->addWidget(Option1[1]);
    grid->addWidget(new QLabel(QStringLiteral("计量方式"), frame), r, 0);
    grid->addLayout(mode, r, 1);
    ++r;
    addRow(QStringLiteral("启用日期"), Text1[8], Command6);
    addRow(QStringLiteral("分表固定补贴数"), Text1[6], Check1);
    addRow(QStringLiteral("每月单价测算方式"), Combo5);
    addRow(QStringLiteral("倍率"), Text1[12]);
    addRow(QStringLiteral("器具状态"), Text1[9]);
    addRow(QStringLiteral("停用日期"), Text1[10], Command12);
    addRow(QStringLiteral("停用原因"), Text1_11);
    addRow(QStringLiteral("上级表具号"), Text2);
    auto* frameButtons = new QHBoxLayout;
    Command10 = RegisterButton(frame, QStringLiteral("Command10"), QStringLiteral("调整上级表具"));
    Command7 = RegisterButton(frame, QStringLiteral("Command7"), QStringLiteral("停用处理"));
    Command8 = RegisterButton(frame, QStringLiteral("Command8"), QStringLiteral("重新启用"));
    for (QPushButton* b : {Command10, Command7, Command8}) frameButtons->addWidget(b);
    grid->addLayout(frameButtons, r, 0, 1, 3);
    right->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    Command1 = RegisterButton(this, QStringLiteral("Command1"), QStringLiteral("添加"));
    Command2 = RegisterButton(this, QStringLiteral("Command2"), QStringLiteral("保存"));
    Command4 = RegisterButton(this, QStringLiteral("Command4"), QStringLiteral("删除"));
    Command5 = RegisterButton(this, QStringLiteral("Command5"), QStringLiteral("退出"));
    for (QPushButton* b : {Command1, Command2, Command4, Command5}) buttons->addWidget(b);
    right->addLayout(buttons);
    right->addStretch();
    body->addLayout(right, 3);
    root->addLayout(body, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(StatusPanel1, 1);
    root->addWidget(status);

    // Popups: the attribute list and the calendar, over the panel.
    List1 = new QListWidget(this);
    // The two popups belong to no layout and are created after the panel, so they float above it
    // and take no room while hidden.
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    List1->installEventFilter(this);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->hide();
    MonthView1->installEventFilter(this);

    // The keyboard path through the window. The read-only boxes for attribute, state and master
    // are left out; Enter in a Text1 box follows the same path through focusNextChild.
    const QList<QWidget*> order{Combo4,   Label4,   Combo1,   TreeView1, Combo2,     Text3,      Command11,
                                Text1[0], Text1[1], Text1[2], Command3,  Label5,     Text1[4],   Command9,
                                Text1[5], Text1[7], Option1[0], Option1[1], Text1[8], Command6,  Text1[6],
                                Check1,   Combo5,   Text1[12], Text1[10], Command12, Text1_11,   Command10,
                                Command7, Command8, Command1, Command2,  Command4,  Command5};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // The meter in the panel until 保存 stores it (a new one, or changes to the one shown).
    work_ = new UnsavedWork(this, QStringLiteral("表具信息"));
    // Text1_11 is added by hand because its slot in Text1 is null. Text2 is included so that
    // picking another master counts as a change even when nothing was typed.
    QList<QWidget*> meterBoxes;
    for (QLineEdit* t : Text1)
        if (t) meterBoxes << t;
    meterBoxes << Text1_11 << Option1[0] << Option1[1] << Check1 << Combo5 << Text2;
    work_->watch(meterBoxes);
    work_->chooses({Combo4, Combo1});
    // Takes the same route as the 保存 button and depends on its enabled state, so saving from here
    // passes the same checks.
    work_->savesBy([this] { Command2_Click(); }, [this] { return Command2->isEnabled(); });
    // Reacts to changes made by code as well, which 加载计量器具类型 uses to load the first tree. Index -1
    // comes from emptying the list and is ignored.
    connect(Combo4, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i >= 0) Combo4_Click();
    });
    // Reacts to the clerk's choice only, so clearing the selection in Form_Load builds no tree.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    // Clicked and activated can both arrive for one double click, so the handler has to bear
    // running twice on the same node.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Label4, &QPushButton::clicked, this, [this] { Label4_Click(); });
    connect(Label5, &QPushButton::clicked, this, [this] { Label5_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, &QWidget::close);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(List1, &QListWidget::itemActivated, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    // Comes last: it fills the widgets made above and counts on the Combo4 connection to bring up
    // the first tree.
    Form_Load();
}

// Returning true swallows the key, so an Escape that closes a popup goes no further, and neither
// does an Enter that moves the focus.
bool frm表具设置::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == List1 && key->key() == Qt::Key_Escape) {
            List1->hide();
            // The list had the focus and is hidden now, so the focus goes to the button beside the
            // attribute box.
            Command3->setFocus();
            return true;
        }
        if (watched == MonthView1 && key->key() == Qt::Key_Escape) {
            MonthView1->hide();
            return true;
        }
        for (QLineEdit* t : Text1)
            if (t && watched == t && enter) {
                focusNextChild();
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

// Empty while no office is chosen; BuildTree, showMeter and chooseMaster then stop early.
QString frm表具设置::officeCode() const {
    return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString();
}

void frm表具设置::setStatus(const QString& text) { StatusPanel1->setText(text); }

void frm表具设置::Form_Load() {
    CenterForm(this);
    // An exclusive group won't let its checked button be unchecked, so exclusivity is switched off
    // while both are cleared and then restored. The panel thus starts with neither way of metering
    // chosen.
    Option1[0]->setAutoExclusive(false);
    Option1[1]->setAutoExclusive(false);
    Option1[0]->setChecked(false);
    Option1[1]->setChecked(false);
    Option1[0]->setAutoExclusive(true);
    Option1[1]->setAutoExclusive(true);
    Text2->clear();
    MonthView1->setSelectedDate(Today());
    try {
        OfficeFilter filter;
        filter.kind = OfficeFilter::Kind::Residential;
        filter.currentOnly = false;
        for (const OfficeEntry& o : LoadOffices(db_, filter)) Combo1->addItem(o.text(), o.code);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kRegisterTitle);
    }
    // The first item added to an empty combo box becomes current by itself; this takes it back, so
    // the clerk has to choose the office.
    Combo1->setCurrentIndex(-1);
    for (QPushButton* b : {Command1, Command2, Command4, Command7, Command8, Command10}) b->setEnabled(false);
    // The position in this list is the stored 单价测算 value (0, 1, 2), so entries can't be reordered
    // or inserted in the middle.
    Combo5->addItems({QStringLiteral("不需要进行测算"), QStringLiteral("不计契约电费测算"), QStringLiteral("计契约电费测算")});
    Combo5->setCurrentIndex(-1);
    // Command11_Click compares these texts literally; change them in both places.
    Combo2->addItems({QStringLiteral("表具编号"), QStringLiteral("表具名称"), QStringLiteral("表具属性")});
    Combo2->setCurrentIndex(-1);
    Command6->hide();
    Command12->hide();
    加载计量器具类型();
    // With no meter types no selection change arrives, and the tree would lack even its top node.
    if (Combo4->count() == 0) BuildTree();
    // The starting state counts as unchanged; without this the defaults just set could pass for
    // unsaved work.
    work_->mark();
}

void frm表具设置::加载计量器具类型() {
    // Emptying the list and adding its first item both change the current index, and each change
    // would otherwise run Combo4_Click on a half-filled list.
    Combo4->blockSignals(true);
    Combo4->clear();
    try {
        for (const MeterType& t : LoadMeterTypes(db_)) Combo4->addItem(t.name, t.id);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kRegisterTitle);
    }
    // Back to -1 while still blocked, so that the step to 0 below is a real change and runs
    // Combo4_Click exactly once.
    Combo4->setCurrentIndex(-1);
    Combo4->blockSignals(false);
    if (Combo4->count() > 0) Combo4->setCurrentIndex(0);
}

// Refills both the popup and attributes_, from which attributeLineOf answers. It has to run before
// BuildTree, which looks up each meter's attribute line there.
void frm表具设置::刷新表具属性设置() {
    List1->clear();
    try {
        attributes_ = LoadMeterAttributes(db_, Combo4->currentText());
    } catch (const DbError& e) {
        // A failed load leaves the previous type's attributes in place; they must not be offered
        // for this type.
        attributes_.clear();
        ShowErrorDetails(e, kRegisterTitle);
    }
    for (const MeterAttribute& a : attributes_) {
        auto* item = new QListWidgetItem(a.line(), List1);
        item->setData(Qt::UserRole, a.id);
    }
}

// Empty for a code that the current type doesn't have. The attribute box is then blank, and
// saveChecks asks for a choice before the meter can be saved.
QString frm表具设置::attributeLineOf(const QString& code) const {
    for (const MeterAttribute& a : attributes_)
        if (a.code == code) return a.line();
    return {};
}

void frm表具设置::Combo4_Click() {
    // Runs before anything is reset, so that a clerk who stays finds the panel and tree untouched.
    if (!work_->mayLeave(Combo4)) return;
    Command12->hide();
    Command6->hide();
    Command11->setText(QStringLiteral("查找"));
    try {
        ShowMeterPicture(Image1, LoadMeterTypePicture(db_, Combo4->currentData().toLongLong()));
    } catch (const DbError& e) {
        // Takes away the picture of the type shown before. The attributes and the tree are still
        // loaded, as they don't depend on it.
        ShowMeterPicture(Image1, std::nullopt);
        ShowErrorDetails(e, kRegisterTitle);
    }
    刷新表具属性设置();
    BuildTree();
}

void frm表具设置::Combo1_Click() {
    if (work_->mayLeave(Combo1)) BuildTree();
}

// Rebuilds the tree from the database and ends whatever mode was on: adding, moving or stepping
// through search hits. With no office chosen just the top node appears, and 添加 stays disabled as
// Form_Load left it.
void frm表具设置::BuildTree() {
    Command12->hide();
    Command6->hide();
    Command11->setText(QStringLiteral("查找"));
    // The position counts through the old tree's nodes and means nothing in the new one.
    searchNext_ = 0;
    choosing_ = false;
    Command1->setText(QStringLiteral("添加"));
    Command10->setText(QStringLiteral("调整上级表具"));
    // Destroys the nodes. A node pointer taken before this call is no longer valid afterwards, so
    // Command2_Click finds its meter again by number.
    TreeView1->clear();
    auto* rootNode = new QTreeWidgetItem(TreeView1, {Combo4->currentText()});
    rootNode->setData(0, kMeterNodeKey, kRoot);
    rootNode->setData(0, kMeterNodePicture, 4);
    rootNode->setIcon(0, MeterTreeIcon(4));
    if (officeCode().isEmpty()) return;
    QList<MeterRecord> meters;
    try {
        meters = LoadMeterTree(db_, officeCode(), Combo4->currentText());
    } catch (const DbError& e) {
        // The meter list stays empty, so the tree shows its top node alone.
        ShowErrorDetails(e, kRegisterTitle);
    }
    // Finds a master's node by number in one pass. This works because LoadMeterTree returns lower
    // levels first: with 001 at level 1 and 001-1 below it, 001 is already in the table when 001-1
    // asks for its parent.
    QHash<QString, QTreeWidgetItem*> nodes;
    for (const MeterRecord& m : meters) {
        // A meter whose master is not in this tree hangs under the root.
        QTreeWidgetItem* parent = m.level <= 1 ? rootNode : nodes.value(m.master, rootNode);
        QString text = m.number;
        if (m.hasName) text += u' ' + m.name;
        auto* node = new QTreeWidgetItem(parent, {text});
        // Being stopped outweighs the level: a stopped top meter gets 3, not 1.
        const int picture = !m.inUse ? 3 : (m.level <= 1 ? 1 : 2);
        node->setData(0, kMeterNodeKey, u'D' + m.number);
        // Kept on the node for the search order and for working out a new sub-meter's level
        // without asking the database.
        node->setData(0, kMeterNodeLevel, m.level);
        node->setData(0, kMeterNodePicture, picture);
        // Stored for the search by attribute, as the node's own text holds only number and name.
        node->setData(0, kMeterNodeAttribute, attributeLineOf(m.attribute));
        node->setIcon(0, MeterTreeIcon(picture));
        nodes.insert(m.number, node);
    }
    TreeView1->expandAll();
    Command1->setEnabled(true);
    // No node is selected after a rebuild, so there is nothing to save or delete until a meter is
    // clicked or 添加 is pressed.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    work_->mark();  // the panel's meter can no longer be saved
}

// Walks the whole tree and compares keys. Null when the number isn't in the tree now shown, for
// instance after a failed load.
QTreeWidgetItem* frm表具设置::nodeOfNumber(const QString& number) const {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, kMeterNodeKey).toString() == u'D' + number) return *it;
    return nullptr;
}

// Empties the texts only; the check box, the price method and the way of metering keep their state
// until showMeter sets them.
void frm表具设置::clearPanel() {
    for (QLineEdit* t : Text1)
        if (t) t->clear();
    Text1_11->clear();
    Text2->clear();
}

void frm表具设置::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    // Comes before the question about unsaved work: picking a master is part of editing the panel,
    // and the panel has to stay as it is.
    if (choosing_) {
        chooseMaster(node);
        return;
    }
    // Another meter while the panel holds unsaved work: asked on the meter shown.
    const auto showNode = [this](QTreeWidgetItem* n) {
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(n);
    };
    // An empty shownNumber_ means that the panel shows no meter, and the top node stands for that.
    QTreeWidgetItem* shown = shownNumber_.isEmpty() ? TreeView1->topLevelItem(0) : nodeOfNumber(shownNumber_);
    if (!work_->mayLeave([&] { showNode(shown); }, [&] { showNode(node); })) return;
    showMeter(node);
}

// Brings a node's meter into the panel. The row is read afresh, not taken from the tree, so
// changes made at other workstations since the tree was built are seen.
void frm表具设置::showMeter(QTreeWidgetItem* node) {
    if (officeCode().isEmpty()) return;
    // Runs on each way out below, whether the top node, a failed read, a deleted meter or a full
    // panel, so that texts put in by code don't count as the clerk's changes.
    const auto marked = qScopeGuard([this] { work_->mark(); });
    Command12->hide();
    Command6->hide();
    setStatus(QStringLiteral("就绪"));
    // The top node is no meter: the panel is emptied and the buttons that act on a meter are
    // switched off.
    if (node->data(0, kMeterNodeKey).toString() == kRoot) {
        clearPanel();
        shownNumber_.clear();
        for (QPushButton* b : {Command7, Command8, Command10, Command2, Command4}) b->setEnabled(false);
        return;
    }
    std::optional<MeterRecord> m;
    try {
        m = LoadMeter(db_, RegisterNodeNumber(node));
    } catch (const DbError& e) {
        ShowErrorDetails(e, kRegisterTitle);
        return;
    }
    clearPanel();
    // Another workstation has deleted the meter since the tree was built.
    if (!m) {
        setStatus(QStringLiteral("该表具已被删除"));
        for (QPushButton* b : {Command7, Command8, Command10, Command2, Command4}) b->setEnabled(false);
        return;
    }
    // These three remember the stored state: the number for the loop check during a move, master
    // and level for putting Text2 back when the move is cancelled.
    shownNumber_ = m->number;
    shownMaster_ = m->master;
    shownLevel_ = m->level;
    Text1[0]->setText(m->number);
    Text1[1]->setText(m->name);
    Text1[2]->setText(m->model);
    Text1[3]->setText(attributeLineOf(m->attribute));
    Text1[4]->setText(m->installed);
    Text1[5]->setText(m->initial);
    Text1[6]->setText(m->subsidy);
    Text1[7]->setText(m->valleyInitial);
    Text1[8]->setText(m->started);
    Text1[9]->setText(m->inUse ? QStringLiteral("正在使用") : QStringLiteral("停止使用"));
    Text1[10]->setText(m->stopped);
    Text1_11->setPlainText(m->stopReason);
    Text1[12]->setText(m->multiplier);
    Text2->setText(m->master);
    Text2->setProperty("level", m->level);
    Check1->setChecked(m->byConsumption);
    // A value outside the three choices, -1 included, leaves the box blank.
    Combo5->setCurrentIndex(m->priceMethod >= 0 && m->priceMethod <= 2 ? m->priceMethod : -1);
    Option1[1]->setChecked(m->timeOfUse);
    Option1[0]->setChecked(!m->timeOfUse);
    for (QPushButton* b : {Command2, Command4, Command7, Command8, Command10}) b->setEnabled(true);
    Command1->setText(QStringLiteral("添加"));
    // The number is the key by which UpdateMeter finds the row, so it can't be edited once stored;
    // Command1_Click unlocks it for a new meter.
    Text1[0]->setReadOnly(true);
    Text1[10]->setReadOnly(true);
}

// Puts the clicked meter into the panel as master while adding or moving. Nothing is stored before
// 保存, where AddMeter or UpdateMeter looks the master up again.
void frm表具设置::chooseMaster(QTreeWidgetItem* node) {
    if (officeCode().isEmpty()) return;
    Command12->hide();
    Command6->hide();
    // Clicking the top node means no master; the empty box is saved as Null, and the meter gets
    // level 1.
    if (node->data(0, kMeterNodeKey).toString() == kRoot) {
        Text2->clear();
        Text2->setProperty("level", 1);
        setStatus(QStringLiteral("无上级表具"));
        return;
    }
    const QString number = RegisterNodeNumber(node);
    // Only a stored meter can have sub-meters, so the loop check matters for a move and not for a
    // new meter.
    const bool moving = Command10->text() == QStringLiteral("取消调整");
    if (moving) {
        bool refused = false;
        try {
            // Tells the clerk at the click. UpdateMeter repeats the check inside its transaction,
            // as the tree may have changed by the time of saving.
            refused = IsSelfOrBelow(db_, shownNumber_, number);
        } catch (const DbError& e) {
            ShowErrorDetails(e, kRegisterTitle);
            return;
        }
        if (refused) {
            MsgBox(kMeterMoveBelowItselfText, kRegisterTitle, MsgIcon::Information);
            return;
        }
    }
    Text2->setText(number);
    // One below the clicked meter: a master at level 2 gives 3.
    Text2->setProperty("level", node->data(0, kMeterNodeLevel).toInt() + 1);
    setStatus(QStringLiteral("上级表：") + node->text(0));
}

// Starts a new meter or, when one is already being entered, drops it; the caption tells which.
void frm表具设置::Command1_Click() {
    if (Command1->text() == QStringLiteral("添加")) {
        if (!work_->mayDrop()) return;
        Command6->show();
        Command12->show();
        Command1->setText(QStringLiteral("取消添加"));
        setStatus(QStringLiteral("默认添加同级表具，如要修改上级表，请在表具列表中点击对应表具"));
        QTreeWidgetItem* selected = TreeView1->currentItem();
        // With nothing selected the top node stands in, which makes the new meter one without a
        // master.
        if (!selected) {
            selected = TreeView1->topLevelItem(0);
            TreeView1->setCurrentItem(selected);
        }
        // The new meter becomes a sibling of the selected one: with 001-1 selected below 001,
        // Text2 gets 001. A first-level meter has no master to pass on, and neither has one that
        // hangs under the top node because its master wasn't found.
        const bool top = selected->data(0, kMeterNodeKey).toString() == kRoot
                         || selected->data(0, kMeterNodeLevel).toInt() <= 1 || !selected->parent()
                         || selected->parent()->data(0, kMeterNodeKey).toString() == kRoot;
        if (top) {
            Text2->clear();
            Text2->setProperty("level", 1);
        } else {
            Text2->setText(RegisterNodeNumber(selected->parent()));
            Text2->setProperty("level", selected->parent()->data(0, kMeterNodeLevel).toInt() + 1);
        }
        // clearPanel isn't used here because it would also empty Text2, which has just received
        // the master.
        for (QLineEdit* t : Text1)
            if (t) t->clear();
        Text1_11->clear();
        Text1[0]->setReadOnly(false);
        // A new meter's stop date can be typed; for a stored meter showMeter locks the box.
        Text1[10]->setReadOnly(false);
        Text1[4]->setText(TodayText());
        Text1[8]->setText(TodayText());
        Text1[9]->setText(QStringLiteral("正在使用"));
        Text1[0]->setFocus();
        Command2->setEnabled(true);
        // The new meter has no row yet that could be deleted.
        Command4->setEnabled(false);
        // From here on tree clicks go to chooseMaster and leave the half-entered meter in the
        // panel.
        choosing_ = true;
        work_->mark();  // a new meter's defaults: nothing typed yet
        return;
    }
    // 取消添加 drops the new meter: the clerk asked for it.
    Command1->setText(QStringLiteral("添加"));
    choosing_ = false;
    QTreeWidgetItem* selected = TreeView1->currentItem();
    if (!selected) selected = TreeView1->topLevelItem(0);
    if (selected) {
        TreeView1->scrollToItem(selected);
        // Reading the selected meter again replaces the dropped entries and locks the number box.
        showMeter(selected);
    }
}

// Checks that end in a message and, where it helps, put the focus on the box. It may query the
// database and throw, so Command2_Click calls it inside its try.
bool frm表具设置::saveChecks(bool adding) {
    if (Text1[0]->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("计量器具编号不能为空，请输入！"), kRegisterTitle, MsgIcon::Warning);
        Text1[0]->setFocus();
        return false;
    }
    // Trimmed the same way as in AddMeter, so both look for the same number: "A01 " is checked as
    // "A01", while leading blanks count. A stored meter would always find itself, hence only when
    // adding.
    if (adding && MeterNumberTaken(db_, TrimmedEnd(Text1[0]->text()))) {
        MsgBox(MeterNumberTakenText(TrimmedEnd(Text1[0]->text())), kRegisterTitle, MsgIcon::Information);
        return false;
    }
    if (Text1[3]->text().isEmpty()) {
        MsgBox(QStringLiteral("请选择表具属性!"), kRegisterTitle, MsgIcon::Information);
        return false;
    }
    // An empty date is allowed and is stored as Null. An unreadable one has to stop here, because
    // DateOrNull would turn it into Null without a word.
    const auto badDate = [](QLineEdit* box) {
        return !box->text().trimmed().isEmpty() && !ParseDate(box->text().trimmed()).isValid();
    };
    if (badDate(Text1[4])) {
        MsgBox(QStringLiteral("安装日期设置非法，请重新设定！"), kRegisterTitle, MsgIcon::Information);
        Text1[4]->setFocus();
        return false;
    }
    if (badDate(Text1[8])) {
        MsgBox(QStringLiteral("启用日期设置非法，请重新设定！"), kRegisterTitle, MsgIcon::Information);
        return false;
    }
    if (badDate(Text1[10])) {
        MsgBox(QStringLiteral("停用日期设置非法，请重新设定！"), kRegisterTitle, MsgIcon::Information);
        return false;
    }
    return true;
}

void frm表具设置::Command2_Click() {
    // Both modes are read before BuildTree puts the captions back.
    const bool adding = Command1->text() == QStringLiteral("取消添加");
    const bool moving = Command10->text() == QStringLiteral("取消调整");
    MeterSave m;
    m.number = Text1[0]->text();
    m.name = Text1[1]->text();
    m.model = Text1[2]->text();
    // The whole attribute line goes along; MeterValues cuts the code out of it.
    m.attribute = Text1[3]->text();
    m.installed = Text1[4]->text();
    m.initial = Text1[5]->text();
    m.subsidy = Text1[6]->text();
    m.valleyInitial = Text1[7]->text();
    m.timeOfUse = Option1[1]->isChecked();
    // -1 when nothing is chosen, which is stored as it is.
    m.priceMethod = Combo5->currentIndex();
    m.started = Text1[8]->text();
    // The box's text is the state itself, so any other wording, an empty box included, counts as
    // stopped.
    m.inUse = Text1[9]->text() == QStringLiteral("正在使用");
    m.stopped = Text1[10]->text();
    m.stopReason = Text1_11->toPlainText();
    m.byConsumption = Check1->isChecked();
    m.multiplier = Text1[12]->text();
    m.master = Text2->text();
    QString problem;
    try {
        if (!saveChecks(adding)) return;
        // Adding takes precedence over moving. Outside a move UpdateMeter leaves master and level
        // alone, whatever Text2 holds.
        problem = adding ? AddMeter(db_, officeCode(), Combo4->currentText(), m) : UpdateMeter(db_, m, moving);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kRegisterTitle);
        return;
    }
    // The panel and its mode stay as they are, so the clerk can correct the entry and save again.
    if (!problem.isEmpty()) {
        MsgBox(problem, kRegisterTitle, MsgIcon::Information);
        return;
    }
    // The number as stored, without trailing blanks; the node couldn't be found under the typed
    // text otherwise.
    const QString number = TrimmedEnd(m.number);
    // Rebuilding the tree disables 保存 for a moment, which hands the focus on to 退出: it
    // comes back where it was, or to the tree when that is gone.
    QWidget* focused = focusWidget();
    BuildTree();
    if (QTreeWidgetItem* node = nodeOfNumber(number)) {
        TreeView1->setCurrentItem(node);
        TreeView1->scrollToItem(node);
        // Shows what was really stored: a multiplier left empty, for example, comes back as 1.
        showMeter(node);
    }
    Command1->setText(QStringLiteral("添加"));
    if (focused && focused->isEnabled() && focused->isVisible()) focused->setFocus();
    else if (focused) TreeView1->setFocus();
}

void frm表具设置::Command4_Click() {
    // Taken from the panel and not from the tree's selection, so the question names the meter
    // whose data the clerk sees.
    const QString number = Text1[0]->text().trimmed();
    if (number.isEmpty()) return;
    if (MsgBox(QStringLiteral("是否删除编号为【 ") + number + QStringLiteral("】的计量器具?"), kRegisterTitle,
               MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        const QString problem = DeleteMeter(db_, number);
        if (!problem.isEmpty()) {
            MsgBox(problem, kRegisterTitle, MsgIcon::Information);
            return;
        }
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误编号: %1 错误描述: %2")),
               kRegisterTitle, MsgIcon::Information);
        setStatus(QStringLiteral("存在错误！"));
        return;
    }
    // Deleting the item also removes it from the tree, so no reload is needed. DeleteMeter has
    // refused a meter with sub-meters, whose nodes would go along with it.
    if (QTreeWidgetItem* node = nodeOfNumber(number)) delete node;
    clearPanel();
    // The panel shows no meter now, and the next tree click starts from the top node.
    shownNumber_.clear();
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    work_->mark();
}

// Starts or cancels a move. Starting only changes the caption and what tree clicks do; the move is
// written when 保存 finds the caption at "取消调整".
void frm表具设置::Command10_Click() {
    if (Command10->text() == QStringLiteral("调整上级表具")) {
        Command10->setText(QStringLiteral("取消调整"));
        choosing_ = true;
        setStatus(QStringLiteral("请在表具列表中单击其调整的上级表具"));
        return;
    }
    Command10->setText(QStringLiteral("调整上级表具"));
    choosing_ = false;
    setStatus({});
    // Brings back the stored master, undoing whatever chooseMaster has put there.
    Text2->setText(shownMaster_);
    Text2->setProperty("level", shownLevel_);
}

// Connected to clicked, which setChecked doesn't raise, so showing a stored meter keeps its
// subsidy; only the clerk's own tick sets it to 0.
void frm表具设置::Check1_Click() {
    if (Check1->isChecked()) Text1[6]->setText(QStringLiteral("0"));
}

// Searches the loaded tree, not the database, from the top or from just behind the last hit. The
// caption "下一个" marks a search under way.
void frm表具设置::Command11_Click() {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, kMeterNodeKey).toString() != kRoot) nodes << *it;
    // Tree order is the order the nodes were added: by level, then by number.
    std::stable_sort(nodes.begin(), nodes.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int la = a->data(0, kMeterNodeLevel).toInt(), lb = b->data(0, kMeterNodeLevel).toInt();
        if (la != lb) return la < lb;
        return RegisterNodeNumber(a) < RegisterNodeNumber(b);
    });
    // The node list is made anew on each press, so the position holds only while the tree is the
    // same, and BuildTree resets it.
    int from = Command11->text() == QStringLiteral("查找") ? 0 : searchNext_;
    const QString wanted = Text3->text();
    const QString field = Combo2->currentText();
    for (int i = from; i < nodes.size(); ++i) {
        QTreeWidgetItem* n = nodes[i];
        // The node text is the number, a blank and the name: "001 总表" gives "001" and "总表". A
        // meter without a name has one word and is passed over in a search by name, which also
        // applies while no field is chosen.
        const QStringList words = n->text(0).split(u' ');
        QString hay;
        if (field == QStringLiteral("表具属性")) hay = n->data(0, kMeterNodeAttribute).toString();
        else if (field == QStringLiteral("表具编号")) hay = words.value(0);
        else if (words.size() < 2) continue;
        else hay = words.value(1);
        // An empty search text is contained in every text, so repeated presses then step through
        // the meters one by one.
        if (!hay.contains(wanted, Qt::CaseSensitive)) continue;
        TreeView1->setCurrentItem(n);
        TreeView1->scrollToItem(n);
        // Acts like a click on the hit: it asks about unsaved work first, or takes the hit as
        // master while one is being chosen.
        TreeView1_NodeClick(n);
        // A hit at position 3 makes the next press begin at 4.
        searchNext_ = i + 1;
        Command11->setText(QStringLiteral("下一个"));
        return;
    }
    // Past the last hit the search falls back to its start, so the next press begins at the top
    // again.
    Command11->setText(QStringLiteral("查找"));
    searchNext_ = 0;
    MsgBox(QStringLiteral("未找到符合条件的表具"));
}

void frm表具设置::Label4_Click() {
    // The types are read again afterwards, which shows another tree.
    if (!work_->mayDrop()) return;
    // The clerk has agreed to drop the changes; marking keeps the reload below from asking about
    // them again through Combo4_Click.
    work_->mark();
    // Remembered as text, because the list is emptied and filled again and positions may shift.
    const QString chosen = Combo4->currentText();
    {
        frm表具类型设置 dialog(db_, this);
        dialog.exec();
    }
    // Selects the first type and loads its tree. The earlier type is then selected again if it
    // still exists under that name; one renamed or deleted in the dialog leaves the first type
    // showing.
    加载计量器具类型();
    if (!chosen.isEmpty()) {
        const int i = Combo4->findText(chosen);
        if (i >= 0) Combo4->setCurrentIndex(i);
    }
}

void frm表具设置::Label5_Click() {
    {
        frm表具属性设置 dialog(db_, this);
        dialog.exec();
    }
    // Only the attribute list is read again. The tree and the panel stay, which is why unsaved
    // work needs no question here, unlike in Label4_Click.
    刷新表具属性设置();
}
