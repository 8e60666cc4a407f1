/*
 * Links the meters of an office to households and edits, terminates or deletes those links.
 * TreeView1 lists the meters of the type in Combo1 and the office in Combo2; a click on one stores
 * household_ and meter_, on which the later steps work, and enables the buttons that fit its
 * state. A free meter goes through Command1, the picker panel and Command4 to Command8, which
 * saves; a linked one goes straight to Command8 or Command9, or to the termination panel. 清空关联设置
 * switches the four action buttons off, so code that enables one must do so after calling it.
 */
#include "meters/meter_link_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "meters/meter_values.h"
#include "common/values.h"
#include "common/year_month.h"
#include "meters/meter_links.h"
#include "meters/meter_register_form.h"
#include "meters/meter_type_form.h"
#include "meters/meter_types.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kLinkTitle = QStringLiteral("系统提示");

QPushButton* LinkButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

void LinkErrorBox(const DbError& e) {
    MsgBox(ErrorDetailsText(e, QStringLiteral("错误编号: %1 错误描述: %2")), kLinkTitle,
           MsgIcon::Information);
}
}  // namespace

// Builds the widgets, connects them and then calls Form_Load. The picker, the termination panel
// and the calendar are children of the form outside its layouts, so they float over the screen and
// are placed by code.
frm业户对应表具设置::frm业户对应表具设置(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm业户对应表具设置"));
    setWindowTitle(QStringLiteral("业户对应表具设置"));
    resize(980, 640);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(64, 48);
    Image1->setFrameShape(QFrame::Box);
    top->addWidget(Image1);
    Command1 = LinkButton(this, QStringLiteral("Command1"), QStringLiteral("业户设置"));
    Command2 = LinkButton(this, QStringLiteral("Command2"), QStringLiteral("业户终止"));
    Command3 = LinkButton(this, QStringLiteral("Command3"), QStringLiteral("退出"));
    for (QPushButton* b : {Command1, Command2, Command3}) top->addWidget(b);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    top->addWidget(Label2, 1);
    root->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("表具类别"), this), 0, 0);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    choice->addWidget(Combo1, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("管理处(项目)"), this), 1, 0);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setMinimumWidth(200);
    choice->addWidget(Combo2, 1, 1);
    left->addLayout(choice);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(360);
    left->addWidget(TreeView1, 1);
    body->addLayout(left, 1);

    Frame1 = new QGroupBox(QStringLiteral("表具初始数据设置"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    // The index is the field's identity throughout: 0 initial reading, 1 first month, 2 fixed
    // price, 3 subsidy amount, 4 surcharge rate, 5 multiplier, 6 end date, 7 note, 8 valley
    // reading. The event filter gives the boxes their Enter key handling.
    for (int i = 0; i < 9; ++i) {
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->installEventFilter(this);
    }
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Combo3 = new QComboBox(Frame1);
    Combo4 = new QComboBox(Frame1);
    Combo5 = new QComboBox(Frame1);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo5->setObjectName(QStringLiteral("Combo5"));
    Check1 = new QCheckBox(QStringLiteral("按耗量分摊补贴"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("收取附加费"), Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Command6 = LinkButton(Frame1, QStringLiteral("Command6"), QStringLiteral("…"));
    Command6->setFixedWidth(28);
    int r = 0;
    // Captures r by reference, so rows added through it and the rows laid out by hand share one
    // counter; a hand-made row has to advance r itself.
    auto row = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, Frame1), r, 0);
        grid->addWidget(w, r, 1);
        if (extra) grid->addWidget(extra, r, 2);
        ++r;
    };
    row(QStringLiteral("表具属性"), Text3);
    auto* initial = new QHBoxLayout;
    initial->addWidget(Text1[0]);
    initial->addWidget(new QLabel(QStringLiteral("谷时"), Frame1));
    initial->addWidget(Text1[8]);
    grid->addWidget(new QLabel(QStringLiteral("初始抄见数  平时"), Frame1), r, 0);
    grid->addLayout(initial, r++, 1);
    row(QStringLiteral("起始年月"), Text1[1], new QLabel(QStringLiteral("格式:YYYYMM"), Frame1));
    row(QStringLiteral("对应收费项目"), Combo3);
    row(QStringLiteral("计费方式"), Combo4);
    row(QStringLiteral("固定单价"), Text1[2]);
    row(QStringLiteral("分表固定补贴额"), Text1[3], Check1);
    row(QStringLiteral("附加费费率"), Text1[4], Check2);
    row(QStringLiteral("附加费对应项目"), Combo5);
    row(QStringLiteral("倍率"), Text1[5]);
    row(QStringLiteral("终止日期"), Text1[6], Command6);
    row(QStringLiteral("备注"), Text1[7]);
    auto* linkButtons = new QHBoxLayout;
    Command8 = LinkButton(Frame1, QStringLiteral("Command8"), QStringLiteral("保存关联"));
    Command9 = LinkButton(Frame1, QStringLiteral("Command9"), QStringLiteral("删除关联"));
    linkButtons->addWidget(Command8);
    linkButtons->addWidget(Command9);
    grid->addLayout(linkButtons, r++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("提示：对应收费项目只显示按抄见数收费的项目"), Frame1), r++, 0, 1, 3);
    // r now stands below the last row, and this empty row takes the spare height so that the
    // fields stay together at the top.
    grid->setRowStretch(r, 1);
    body->addWidget(Frame1, 1);
    root->addLayout(body, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        StatusPanel[i] = new QLabel(this);
        status->addWidget(StatusPanel[i], i == 0 ? 1 : 0);
    }
    root->addWidget(status);

    // The household picker and the termination panel, shown over the screen.
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setAutoFillBackground(true);
    // No layout manages the panel, so its size is fixed here; placeOver computes its position from
    // that size.
    Picture1->resize(360, 420);
    auto* p1 = new QVBoxLayout(Picture1);
    auto* p1Title = new QHBoxLayout;
    p1Title->addWidget(new QLabel(QStringLiteral("选择业户"), Picture1), 1);
    Image2[0] = new QToolButton(Picture1);
    Image2[0]->setText(QStringLiteral("×"));
    Image2[0]->setObjectName(QStringLiteral("Image2_0"));
    p1Title->addWidget(Image2[0]);
    p1->addLayout(p1Title);
    TreeView2 = new QTreeWidget(Picture1);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    p1->addWidget(TreeView2, 1);
    auto* p1Buttons = new QHBoxLayout;
    Command4 = LinkButton(Picture1, QStringLiteral("Command4"), QStringLiteral("确定"));
    Command5 = LinkButton(Picture1, QStringLiteral("Command5"), QStringLiteral("关闭"));
    p1Buttons->addWidget(Command4);
    p1Buttons->addWidget(Command5);
    p1->addLayout(p1Buttons);
    Picture1->hide();
    // Lets eventFilter see the mouse on the panel's background and drag it.
    Picture1->installEventFilter(this);

    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::Panel);
    Picture2->setAutoFillBackground(true);
    Picture2->resize(380, 150);
    auto* p2 = new QVBoxLayout(Picture2);
    auto* p2Title = new QHBoxLayout;
    p2Title->addWidget(new QLabel(QStringLiteral("业户终止关联操作"), Picture2), 1);
    Image2[1] = new QToolButton(Picture2);
    Image2[1]->setText(QStringLiteral("×"));
    Image2[1]->setObjectName(QStringLiteral("Image2_1"));
    p2Title->addWidget(Image2[1]);
    p2->addLayout(p2Title);
    Text2 = new QLineEdit(Picture2);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    p2->addWidget(Text2);
    auto* p2Date = new QHBoxLayout;
    p2Date->addWidget(new QLabel(QStringLiteral("终止日期"), Picture2));
    DTPicker1 = new DateBox(Picture2);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    p2Date->addWidget(DTPicker1, 1);
    p2->addLayout(p2Date);
    auto* p2Buttons = new QHBoxLayout;
    Command10 = LinkButton(Picture2, QStringLiteral("Command10"), QStringLiteral("确定终止"));
    Command11 = LinkButton(Picture2, QStringLiteral("Command11"), QStringLiteral("取消终止"));
    p2Buttons->addWidget(Command10);
    p2Buttons->addWidget(Command11);
    p2->addLayout(p2Buttons);
    Picture2->hide();
    Picture2->installEventFilter(this);

    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->hide();

    const QList<QWidget*> order{Combo1,   Combo2,   TreeView1, Command1, Command2, Command3,  Text1[0], Text1[8],
                                Text1[1], Combo3,   Combo4,    Text1[2], Text1[3], Check1,    Text1[4], Check2,
                                Combo5,   Text1[5], Text1[6],  Command6, Text1[7], Command8,  Command9};
    // Each widget is chained to its successor, so a new field takes its place in the tab order by
    // its position in this list.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // The link in the panel until 保存关联 stores it.
    work_ = new UnsavedWork(this, QStringLiteral("表具关联"));
    QList<QWidget*> linkBoxes(std::begin(Text1), std::end(Text1));
    // Text3 is left out because the user cannot type in it.
    linkBoxes << Combo3 << Combo4 << Combo5 << Check1 << Check2;
    work_->watch(linkBoxes);
    work_->savesBy([this] { Command8_Click(); }, [this] { return Command8->isEnabled(); });
    // This signal also fires when code changes the index, and Form_Load relies on that to load the
    // first type. The check skips the change to -1.
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i >= 0) Combo1_Click();
    });
    // activated comes from the user's choice alone, so filling Combo2 in Form_Load builds no tree.
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // Activation covers the keyboard, so a meter can be opened without the mouse.
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    // The arrow keys move the current item without a click; this keeps household_ and
    // householdText_ in step with the highlighted room.
    connect(TreeView2, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Image2[0], &QToolButton::clicked, this, [this] { closePicker(); });
    connect(Image2[1], &QToolButton::clicked, this, [this] { closeTermination(); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    // Comes last because Form_Load uses the widgets and work_, and its choice of the first type
    // takes effect through the connection made above.
    Form_Load();
}

bool frm业户对应表具设置::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The box that Enter leads to from each index, with -1 for staying: 0 goes on to 1 and
            // so on up to 6, where the chain ends, and 7 leads to 8.
            static const int next[9] = {1, 2, 3, 4, 5, 6, -1, 8, -1};
            for (int i = 0; i < 9; ++i)
                if (watched == Text1[i]) {
                    if (next[i] >= 0) Text1[next[i]]->setFocus();
                    // The key is consumed even where the focus stays.
                    return true;
                }
        }
    }
    // The panels move with the mouse held on their background.
    if (watched == Picture1 || watched == Picture2) {
        auto* panel = static_cast<QFrame*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            dragFrom_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(event);
            // Positions are relative to the panel, so the difference from the point first pressed
            // is the distance to move. Pressed at (10, 10) and now at (15, 12), the panel moves by
            // (5, 2), which puts the pressed point under the cursor again.
            if (m->buttons() & Qt::LeftButton) panel->move(panel->pos() + m->position().toPoint() - dragFrom_);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// An empty code means that no office is chosen; BuildTree, Command1_Click and Command9_Click test
// for it.
QString frm业户对应表具设置::officeCode() const {
    return Combo2->currentIndex() < 0 ? QString() : Combo2->currentData().toString();
}

void frm业户对应表具设置::Form_Load() {
    CenterForm(this);
    StatusPanel[1]->setText(gUserName);
    StatusPanel[3]->setText(gDeptName);
    DTPicker1->setDate(Today());
    MonthView1->setSelectedDate(Today());
    // The first addItem would select entry 0 and run Combo1_Click before the offices and charge
    // items are loaded.
    Combo1->blockSignals(true);
    try {
        for (const MeterType& t : LoadMeterTypes(db_)) Combo1->addItem(t.name, t.id);
    } catch (const DbError& e) {
        LinkErrorBox(e);
    }
    Combo1->setCurrentIndex(-1);
    Combo1->blockSignals(false);
    try {
        OfficeFilter filter;
        filter.kind = OfficeFilter::Kind::Residential;
        filter.currentOnly = false;
        for (const OfficeEntry& o : LoadOffices(db_, filter)) Combo2->addItem(o.text(), o.code);
    } catch (const DbError& e) {
        LinkErrorBox(e);
    }
    // Undoes the selection that adding the first entry makes, so the user has to pick an office
    // before any meters appear.
    Combo2->setCurrentIndex(-1);
    加载收费项目();
    清空关联设置();
    // Setting index 0 runs Combo1_Click, which builds the tree as well; without any type BuildTree
    // is called directly to show the bare root. This follows 清空关联设置, so the screen starts from an
    // empty panel.
    if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
    else BuildTree();
}

void frm业户对应表具设置::加载收费项目() {
    try {
        QVector<ChargeItem> items = LoadItemsInUse(db_, kDailyCategory);
        items += LoadItemsInUse(db_, QStringLiteral("代收费"));
        // The two categories are loaded separately, so they are merged into one order by code.
        std::sort(items.begin(), items.end(), [](const ChargeItem& a, const ChargeItem& b) { return a.code < b.code; });
        items_ = ItemList(items);
    } catch (const DbError& e) {
        LinkErrorBox(e);
    }
    // Also runs after a failed load, with what items_ held before.
    items_.fill(Combo3);
    items_.fill(Combo5);
    Combo4->clear();
    // The position in this list is the charging mode itself: Command8_Click saves the index and
    // 读取关联设置 selects by it, so the order of the texts must not change.
    Combo4->addItems(kMeterChargeFlowTexts);
}

void frm业户对应表具设置::Combo1_Click() {
    try {
        ShowMeterPicture(Image1, LoadMeterTypePicture(db_, Combo1->currentData().toLongLong()));
    } catch (const DbError& e) {
        // A failed load leaves no picture of the previous type on show; the tree is still built
        // below.
        ShowMeterPicture(Image1, std::nullopt);
        LinkErrorBox(e);
    }
    BuildTree();
}

void frm业户对应表具设置::Combo2_Click() { BuildTree(); }

// Rebuilds TreeView1 from the database. The root is added in any case, and it stays alone when no
// type or office is chosen or when the load fails, because meters is then still empty.
void frm业户对应表具设置::BuildTree() {
    TreeView1->clear();
    auto* rootNode = new QTreeWidgetItem(TreeView1, {Combo1->currentText()});
    rootNode->setData(0, kMeterNodeKey, QStringLiteral("Root"));
    rootNode->setData(0, kMeterNodePicture, 4);
    rootNode->setIcon(0, MeterTreeIcon(4));
    if (Combo1->currentIndex() < 0 || officeCode().isEmpty()) return;
    QList<LinkTreeMeter> meters;
    try {
        meters = LoadLinkTree(db_, officeCode(), Combo1->currentText());
    } catch (const DbError& e) {
        LinkErrorBox(e);
    }
    QHash<QString, QTreeWidgetItem*> nodes;
    for (const LinkTreeMeter& m : meters) {
        // A master is found only if it was listed before its sub-meters; otherwise the meter hangs
        // directly under the root.
        QTreeWidgetItem* parent = m.level <= 1 ? rootNode : nodes.value(m.master, rootNode);
        // Other methods read this text back, so its form is fixed: the number, a space, the name
        // if there is one, and the household in 【】. TreeView1_NodeClick takes the number up to the
        // first space, and Command9_Click cuts the text at the bracket.
        QString text = m.number;
        if (m.hasName && !m.name.isEmpty()) text += u' ' + m.name;
        if (!m.householdText.isEmpty()) text += QStringLiteral(" 【") + m.householdText + QStringLiteral("】");
        auto* node = new QTreeWidgetItem(parent, {text});
        // Picture 3 is a meter out of use at any level; in use, a top-level meter gets 1 and a
        // lower one 2. Picture 4 belongs to the root.
        const int picture = m.level <= 1 ? (m.inUse ? 1 : 3) : (m.inUse ? 2 : 3);
        node->setData(0, kMeterNodeKey, u'D' + m.number);
        node->setData(0, kMeterNodeLevel, m.level);
        node->setData(0, kMeterNodePicture, picture);
        // A household of 0 marks a free meter; the click handler and the save decide by this
        // value.
        node->setData(0, kLinkNodeHousehold, m.householdId);
        node->setIcon(0, MeterTreeIcon(picture));
        nodes.insert(m.number, node);
    }
    TreeView1->expandAll();
}

// Empties the panel and switches the action buttons off. household_, householdText_, meter_ and
// attributeCode_ keep their values, so a caller that wants them reset must do it.
void frm业户对应表具设置::清空关联设置() {
    for (QLineEdit* t : Text1) t->clear();
    Text3->clear();
    // A multiplier of 0 is refused on saving, so the panel starts with the neutral 1.
    Text1[5]->setText(QStringLiteral("1"));
    Check1->setChecked(false);
    Check2->setChecked(false);
    Combo3->setCurrentIndex(-1);
    Combo4->setCurrentIndex(-1);
    Combo5->setCurrentIndex(-1);
    Label2->hide();
    for (QPushButton* b : {Command1, Command2, Command8, Command9}) b->setEnabled(false);
    if (work_) work_->mark();
}

// Loads the clicked meter into the panel and enables what its state permits: a free meter can be
// given a household, a linked one saved or deleted, and one whose household has moved out only
// terminated.
void frm业户对应表具设置::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    // Another meter while the panel holds an unsaved link: asked on the meter shown.
    const auto showNode = [this](QTreeWidgetItem* n) {
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(n);
    };
    // The node to go back to is the one of meter_; the root serves when no meter has been opened
    // or its node is not in the tree.
    QTreeWidgetItem* shown = TreeView1->topLevelItem(0);
    for (QTreeWidgetItemIterator it(TreeView1); *it && !meter_.isEmpty(); ++it)
        if ((*it)->data(0, kMeterNodeKey).toString() == u'D' + meter_) shown = *it;
    if (!work_->mayLeave([&] { showNode(shown); }, [&] { showNode(node); })) return;
    // The reads below change the watched boxes after 清空关联设置 has marked them. The guard marks once
    // more on each way out, so that loaded values do not count as unsaved.
    const auto marked = qScopeGuard([this] { work_->mark(); });
    清空关联设置();
    if (node->data(0, kMeterNodeKey).toString() == QStringLiteral("Root")) return;
    household_ = node->data(0, kLinkNodeHousehold).toLongLong();
    // The text of a node starts with the number: "0105 【3-201】" gives 0105.
    meter_ = node->text(0).section(u' ', 0, 0);
    if (household_ != 0) {
        // The mark for a household that has moved out is recognised in the node's text, not from a
        // data field, so that text has to keep its exact form.
        if (node->text(0).contains(QStringLiteral("(迁出)"))) {
            Command2->setEnabled(true);
        } else {
            Command8->setEnabled(true);
            Command9->setEnabled(true);
        }
        读取关联设置(household_, meter_);
    } else {
        // Enabled before the read, because 读取表具信息 may switch it off again by the meter's
        // attribute.
        Command1->setEnabled(true);
        读取表具信息(meter_);
    }
}

// Fills the panel from the stored link. After an error or without a record it returns early, and
// the panel stays as 清空关联设置 left it.
void frm业户对应表具设置::读取关联设置(qint64 householdId, const QString& meter) {
    std::optional<MeterLinkRecord> r;
    try {
        r = LoadLink(db_, householdId, Combo1->currentText(), meter);
    } catch (const DbError& e) {
        LinkErrorBox(e);
        return;
    }
    if (!r) return;
    Text3->setText(r->attributeName + (r->household ? kHouseholdMark : QString()));
    // Has no box of its own; it is kept here for Command8_Click to write back.
    attributeCode_ = r->attributeCode;
    Text1[0]->setText(r->initial);
    Text1[8]->setText(r->valleyInitial);
    Text1[1]->setText(r->firstMonth);
    Text1[2]->setText(r->fixedPrice);
    Text1[3]->setText(r->subsidyAmount);
    Check1->setChecked(r->subsidy);
    Check2->setChecked(r->surcharge);
    Text1[4]->setText(r->surchargeRate);
    Text1[5]->setText(r->multiplier);
    Text1[6]->setText(r->endDate);
    Text1[7]->setText(r->note);
    Combo3->setCurrentIndex(ComboIndexOfCode(Combo3, r->itemCode));
    // A stored mode outside 0 to 2 selects nothing, so an unexpected value cannot pick a wrong
    // entry.
    Combo4->setCurrentIndex(r->flow >= 0 && r->flow <= 2 ? r->flow : -1);
    Combo5->setCurrentIndex(ComboIndexOfCode(Combo5, r->surchargeItemCode));
}

void frm业户对应表具设置::读取表具信息(const QString& meter) {
    std::optional<FreeMeterInfo> f;
    try {
        f = LoadFreeMeter(db_, Combo1->currentText(), meter);
    } catch (const DbError& e) {
        LinkErrorBox(e);
        return;
    }
    if (!f) return;
    QString attribute = f->attributeName;
    // An attribute without this flag leaves Command1 as the caller set it. With the flag, only an
    // attribute meant for households allows a link, and its name gets the mark.
    if (f->household) {
        if (*f->household) attribute += kHouseholdMark;
        Command1->setEnabled(*f->household);
    }
    Text3->setText(attribute);
    attributeCode_ = f->attributeCode;
    // The meter's own readings are proposed as the starting readings of a new link.
    Text1[0]->setText(f->initial);
    Text1[8]->setText(f->valleyInitial);
}

void frm业户对应表具设置::placeOver(QFrame* panel) {
    // Centred and 6 higher. On a form of 980 by 640 the picker of 360 by 420 goes to x = 310 and y
    // = 110 - 6 = 104. On a smaller form the max keeps its top left corner inside.
    panel->move(std::max(0, (width() - panel->width()) / 2), std::max(0, (height() - panel->height()) / 2 - 6));
    panel->show();
    // Brings the panel above its sibling widgets, which would otherwise be free to cover it.
    panel->raise();
}

void frm业户对应表具设置::Command1_Click() {
    if (Combo1->currentIndex() < 0 || officeCode().isEmpty()) return;
    // Text3 holds the attribute read for the clicked meter; without one the picker does not open.
    if (Text3->text().trimmed().isEmpty()) {
        const QTreeWidgetItem* node = TreeView1->currentItem();
        MsgBox(QStringLiteral("表具【") + (node ? node->text(0) : meter_) + QStringLiteral("】的属性未设置，不能与业户关联！")
                   + QStringLiteral("\r\n") + QStringLiteral("请去进行表具设置!"),
               kLinkTitle, MsgIcon::Information);
        return;
    }
    placeOver(Picture1);
    楼栋树列表(officeCode());
    TreeView2->setFocus();
}

void frm业户对应表具设置::楼栋树列表(const QString& office) {
    if (Combo1->currentIndex() < 0) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TreeView2->hide();
    // Clearing and filling may change the current item, which would run TreeView2_NodeClick on
    // nodes that are being replaced. Signals come back once the tree is complete.
    TreeView2->blockSignals(true);
    TreeView2->clear();
    try {
        for (const PickerBuilding& b : LoadLinkPicker(db_, office)) {
            auto* node = new QTreeWidgetItem(TreeView2, {b.text});
            // Buildings get keys such as ID12 and rooms keys such as 12S; the trailing S is how
            // TreeView2_NodeClick tells a room from a building.
            node->setData(0, kMeterNodeKey, QStringLiteral("ID%1").arg(b.buildingId));
            for (const PickerRoom& r : b.rooms) {
                auto* room = new QTreeWidgetItem(node, {r.text});
                room->setData(0, kMeterNodeKey, QStringLiteral("%1S").arg(r.roomId));
                room->setData(0, kLinkNodeHousehold, r.householdId);
            }
        }
    } catch (const DbError& e) {
        LinkErrorBox(e);
    }
    TreeView2->blockSignals(false);
    TreeView2->show();
    // Override cursors are stacked, so this must match the call above on each path; a DbError is
    // caught before this point.
    QGuiApplication::restoreOverrideCursor();
}

// Remembers the household of the chosen room. A building resets both fields, so an empty
// householdText_ means that no room is chosen, while a text with household 0 means a room without
// a household; Command4_Click answers the two differently.
void frm业户对应表具设置::TreeView2_NodeClick(QTreeWidgetItem* node) {
    // currentItemChanged passes null when the tree is left without a current item.
    if (!node) return;
    if (node->data(0, kMeterNodeKey).toString().endsWith(u'S')) {
        household_ = node->data(0, kLinkNodeHousehold).toLongLong();
        // Building and room together: "3栋" and "201" give "3栋201".
        householdText_ = (node->parent() ? node->parent()->text(0) : QString()) + node->text(0);
    } else {
        household_ = 0;
        householdText_.clear();
    }
}

// Looks through the nodes on show, so it knows the links of the chosen type and office. Household
// 0 is excluded, as it would match each free meter.
bool frm业户对应表具设置::业户已有关联表具() const {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (household_ != 0 && (*it)->data(0, kLinkNodeHousehold).toLongLong() == household_) return true;
    return false;
}

// Takes the picked household over into the panel. Nothing is stored yet: the link is written when
// Command8_Click runs.
void frm业户对应表具设置::Command4_Click() {
    if (householdText_.isEmpty()) {
        MsgBox(QStringLiteral("请选择业户室号!"), kLinkTitle, MsgIcon::Information);
        return;
    }
    // A room without a current household gives no household to link.
    if (household_ == 0) {
        MsgBox(QStringLiteral("该室没有当前业户，不能关联表具！"), kLinkTitle, MsgIcon::Information);
        return;
    }
    if (业户已有关联表具()
        && MsgBox(QStringLiteral("选择的业户已有关联表具,") + QStringLiteral("\r\n") + QStringLiteral("是否增加新的关联表具?"),
                  kLinkTitle, MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Label2->setText(QStringLiteral("【") + householdText_ + QStringLiteral("】"));
    Label2->show();
    Picture1->hide();
    // Proposes the current month as the first one; the user may change it before saving.
    Text1[1]->setText(YearMonth::Current());
    Command8->setEnabled(true);
    // The link does not exist in the database yet, so there is nothing to delete.
    Command9->setEnabled(false);
    Text1[0]->setFocus();
}

void frm业户对应表具设置::closePicker() { Picture1->hide(); }

void frm业户对应表具设置::Command5_Click() {
    // With household_ at 0 Command8_Click returns at once, so a cancelled choice cannot be saved.
    // The × button differs: it hides the panel and keeps the choice.
    household_ = 0;
    householdText_.clear();
    清空关联设置();
    closePicker();
}

// Checks the panel from simple to dependent rules, saves the link and then updates the tree node
// in place instead of loading the tree again. Each refusal leaves the typed values there to be
// corrected and, where one box is to blame, usually moves the focus to it.
void frm业户对应表具设置::Command8_Click() {
    if (household_ == 0) return;
    const auto refuse = [](const QString& text, QWidget* focus) {
        MsgBox(text, kLinkTitle, MsgIcon::Information);
        if (focus) focus->setFocus();
    };
    if (Text1[0]->text().isEmpty()) return refuse(QStringLiteral("初始抄见数不能为空,请输入数据!"), Text1[0]);
    if (Text1[1]->text().isEmpty()) return refuse(QStringLiteral("起始年月不能为空,请输入!"), Text1[1]);
    if (!YearMonth::IsValid(Text1[1]->text().trimmed()))
        return refuse(QStringLiteral("起始年月输入格式错误,请重新输入! 格式为YYYYMM"), Text1[1]);
    MeterLinkSave s;
    s.householdId = household_;
    s.meter = meter_;
    s.type = Combo1->currentText();
    // A meter without an attribute code is saved with the fixed code 0000.
    s.attributeCode = attributeCode_.isEmpty() ? QStringLiteral("0000") : attributeCode_;
    s.itemCode = ItemList::ChosenCode(Combo3);
    s.surchargeItemCode = ItemList::ChosenCode(Combo5);
    s.firstMonth = Text1[1]->text().trimmed();
    s.initial = Text1[0]->text();
    s.valleyInitial = Text1[8]->text();
    s.multiplier = Text1[5]->text();
    s.fixedPrice = Text1[2]->text();
    s.subsidyAmount = Text1[3]->text();
    s.surchargeRate = Text1[4]->text();
    s.subsidy = Check1->isChecked();
    s.surcharge = Check2->isChecked();
    // The index is -1 when no mode is chosen, and it is passed on as such.
    s.flow = Combo4->currentIndex();
    s.endDate = Text1[6]->text();
    s.note = Text1[7]->text();
    // Comes before the comparisons through BoxNumber, so a text reported here ends the save before
    // those are reached.
    if (const QString problem = LinkNumberProblem(s); !problem.isEmpty()) return refuse(problem, nullptr);
    if (BoxNumber(s.multiplier) == 0) {
        refuse(QStringLiteral("倍率不能为 0 , 如果无倍率,即默认为 1 "), nullptr);
        // Puts the default back after the message, so that the next attempt passes this check.
        Text1[5]->setText(QStringLiteral("1"));
        return;
    }
    // Mode 0 charges by the fixed price and so needs one; the other modes may leave the box empty.
    if (Combo4->currentIndex() == 0 && BoxNumber(s.fixedPrice) == 0)
        return refuse(QStringLiteral("请输入固定单价!"), Text1[2]);
    if (Combo3->currentIndex() < 0) return refuse(QStringLiteral("请设置对应收费项目"), nullptr);
    // The rate and its charge item are required while the surcharge is ticked and are not asked
    // for otherwise.
    if (Check2->isChecked() && BoxNumber(s.surchargeRate) == 0)
        return refuse(QStringLiteral("请输入附加费费率"), Text1[4]);
    if (Check2->isChecked() && Combo5->currentIndex() < 0) return refuse(QStringLiteral("请设置附加费对应收费项目"), nullptr);
    // The end date is optional: a blank box passes, and anything else must parse as a date.
    if (!Text1[6]->text().trimmed().isEmpty() && !ParseDate(Text1[6]->text().trimmed()).isValid())
        return refuse(QStringLiteral("终止日期输入格式错误,请重新输入!"), Text1[6]);
    try {
        const QString problem = SaveLink(db_, s);
        // SaveLink can refuse by returning a text, apart from throwing; both ways leave the panel
        // and the tree unchanged.
        if (!problem.isEmpty()) return refuse(problem, nullptr);
    } catch (const DbError& e) {
        LinkErrorBox(e);
        return;
    }
    QTreeWidgetItem* node = TreeView1->currentItem();
    // Only a node that was free gets the household added. Saving an existing link again would
    // otherwise append a second 【】 to its text.
    if (node && node->data(0, kLinkNodeHousehold).toLongLong() == 0 && !householdText_.isEmpty()) {
        node->setText(0, node->text(0) + QStringLiteral(" 【") + householdText_ + QStringLiteral("】"));
        node->setData(0, kLinkNodeHousehold, household_);
    }
    清空关联设置();
}

// Opens the termination panel for the meter last clicked. Frame1 is disabled meanwhile so that the
// link cannot be edited underneath, and closeTermination enables it again, so the panel has to be
// closed through that method.
void frm业户对应表具设置::Command2_Click() {
    placeOver(Picture2);
    Frame1->setEnabled(false);
    const QTreeWidgetItem* node = TreeView1->currentItem();
    Text2->setText(node ? node->text(0) : meter_);
    DTPicker1->setFocus();
}

void frm业户对应表具设置::closeTermination() {
    Picture2->hide();
    Frame1->setEnabled(true);
}

// Ends the link of household_ and meter_ on the chosen date. After a DbError the panel stays open
// with its date, so the user can try again or cancel.
void frm业户对应表具设置::Command10_Click() {
    try {
        TerminateLink(db_, household_, meter_, DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
    } catch (const DbError& e) {
        LinkErrorBox(e);
        return;
    }
    closeTermination();
    清空关联设置();
}

void frm业户对应表具设置::Command11_Click() { closeTermination(); }

// Deletes the link after a confirmation that points to termination as the choice for correct data,
// then turns the node back into a free one without reloading the tree.
void frm业户对应表具设置::Command9_Click() {
    if (officeCode().isEmpty()) return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    const QString text = node ? node->text(0) : meter_;
    if (MsgBox(QStringLiteral("您确定删除 ") + text + QStringLiteral("关联设置?") + u'\n'
                   + QStringLiteral("（如数据没有问题，请使用终止功能）"),
               kLinkTitle, MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteLink(db_, household_, meter_);
    } catch (const DbError& e) {
        LinkErrorBox(e);
        return;
    }
    if (node) {
        // Cuts the household off, bracket and leading space included: "0105 【3-201】" becomes
        // "0105". A text without the bracket stays whole.
        const qsizetype cut = node->text(0).indexOf(QStringLiteral(" 【"));
        if (cut >= 0) node->setText(0, node->text(0).left(cut));
        // The node now counts as free, so the next click on it offers Command1 instead of saving
        // and deleting.
        node->setData(0, kLinkNodeHousehold, 0);
    }
    清空关联设置();
    // Has to follow 清空关联设置, which switches this button off.
    Command1->setEnabled(true);
    Command2->setEnabled(false);
}

// Opens the calendar for the end date, or closes it when it is already open, so the same button
// serves both.
void frm业户对应表具设置::Command6_Click() {
    if (MonthView1->isVisible()) {
        MonthView1->hide();
        return;
    }
    const QDate d = ParseDate(Text1[6]->text());
    // Starts from the date in the box when it parses and from today otherwise, as with an empty
    // box.
    MonthView1->setSelectedDate(d.isValid() ? d : Today());
    MonthView1->adjustSize();
    // The box lies inside Frame1 while the calendar belongs to the form, so the position is
    // translated into the form's coordinates.
    const QPoint at = Text1[6]->mapTo(this, QPoint(0, 0));
    // Placed with its lower edge at the top of the box: a box at y = 420 and a calendar 200 high
    // give y = 220. The max keeps it from leaving the form at the top.
    MonthView1->move(at.x(), std::max(0, at.y() - MonthView1->height()));
    MonthView1->show();
    MonthView1->raise();
    MonthView1->setFocus();
}

// Reached from clicked as well as activated, so the mouse and the keyboard both choose a day. The
// date is written as yyyy-MM-dd, the same form that Command10_Click passes for a termination.
void frm业户对应表具设置::MonthView1_DateClick(const QDate& day) {
    Text1[6]->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
    MonthView1->hide();
    Text1[6]->setFocus();
}
