/*
 * Runs the rental desk's screen: choosing an office fills a tree with buildings, opening a
 * building adds its rooms, and choosing a room or a tenancy reads the household into the tenant
 * panel. From there the user saves a check-in, opens the equipment panel or checks the tenant out.
 * shownHousehold_ is the household these actions work on, 0 for none, and asRead_ keeps its record
 * as last read. Moving to another office or node passes through mayLeaveShown first. After the
 * boxes are filled, applyState sets the buttons and locks and takes the contents as the
 * unsaved-work baseline.
 */
#include "households/rental_desk_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/household_values.h"
#include "households/register_tree.h"
#include "households/rental_widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
const QString kDeskForm = QStringLiteral("frm公租房租户信息管理");
const QString kSignatureQuestion = QStringLiteral(
    "确定承租人未签字确认验收情况？\n\n[是] 表示的确未签字  [否] 表示签字确认 [取消] 信息不保存");

// An acceptance the tenant has not signed is confirmed as such: Yes keeps it unsigned, No
// ticks the box (signed), Cancel stops the save (false).
bool ConfirmSignature(QCheckBox* box) {
    // A ticked box needs no question. Callers read the box again afterwards, because answering No
    // ticks it after their entry was gathered.
    if (box->isChecked()) return true;
    const MsgResult answer = MsgBox(kSignatureQuestion, kAppTitle, MsgIcon::None, MsgButtons::YesNoCancel);
    if (answer == MsgResult::Cancel) return false;
    if (answer == MsgResult::No) box->setChecked(true);
    return true;
}

QLabel* TenantDeskLabel(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Read-only and not disabled, so the text can still be selected and copied. Widgets of other types
// are left as they are.
void LockTenantBox(QWidget* box, bool locked) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->setReadOnly(locked);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) p->setReadOnly(locked);
}

// The result is a QLineEdit or a QPlainTextEdit, which share no text interface, so the form reads
// and writes its boxes through BoxText and ShowBoxText.
QWidget* TenantDeskBox(const QString& name, bool multiLine, QWidget* parent) {
    QWidget* box = multiLine ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent);
    box->setObjectName(name);
    if (multiLine) box->setMaximumHeight(TwipsToPixels(900));
    return box;
}
}

// The order matters: widgets first, then the unsaved-work watchers that refer to them, then the
// signals, and last the offices and the first layout, which needs all panels to exist.
frm公租房租户信息管理::frm公租房租户信息管理(Db& db, const ScreenRequest&, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kDeskForm);
    setWindowTitle(QStringLiteral("公租房租户信息管理"));
    resize(TwipsToPixels(15000), TwipsToPixels(10500));

    Label1[4] = TenantDeskLabel(QStringLiteral("公租房租户信息     请选择项目"), this);
    Label1[4]->setObjectName(QStringLiteral("Label1_4"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Label1[4]->setBuddy(Combo1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* bar = new QHBoxLayout(Picture2);
    bar->setContentsMargins(4, 2, 4, 2);
    Command16 = RentalButton(QStringLiteral("Command16"), QStringLiteral("批量引用标准配置"), Picture2);
    Command15 = RentalButton(QStringLiteral("Command15"), QStringLiteral("租赁变动情况"), Picture2);
    Command9 = RentalButton(QStringLiteral("Command9"), QStringLiteral("关闭"), Picture2);
    bar->addWidget(Command16);
    bar->addWidget(Command15);
    bar->addStretch(1);
    bar->addWidget(Command9);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (const QString& t : {QStringLiteral("部门"), u' ' + gDeptName, QStringLiteral("岗位"), u' ' + gPostName, QString()})
        StatusBar1->addWidget(new QLabel(t, StatusBar1));
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm")}) {
        auto* panel = new QLabel(StatusBar1);
        ShowClockIn(panel, format);
        StatusBar1->addWidget(panel);
    }

    // The tenant panel comes first because the check-out panel is created as a child of Picture3.
    buildTenantPanel();
    buildCheckOutPanel();
    buildEquipmentPanel();
    buildBatchPanels();

    tenantWork_ = new UnsavedWork(this, QStringLiteral("租户资料"));
    QList<QWidget*> tenantBoxes(Text2.begin(), Text2.end());
    tenantWork_->watch(tenantBoxes << Check1 << Check2);
    // The second function tells whether a save can be made at all. isHidden is true only when the
    // panel itself was hidden, so a minimized or covered window does not change the answer.
    tenantWork_->savesBy([this] { Command3_Click(); }, [this] { return Command3->isEnabled() && !Picture3->isHidden(); });
    checkOutWork_ = new UnsavedWork(this, QStringLiteral("退租信息"));
    QList<QWidget*> checkOutBoxes(Text1.begin(), Text1.end());
    checkOutWork_->watch(checkOutBoxes << Check3);
    checkOutWork_->savesBy([this] { Command4_Click(); }, [this] { return Command4->isEnabled(); });
    equipmentWork_ = new UnsavedWork(this, QStringLiteral("设备设施清单"));
    // The list's changes are kept in sheet_ and not in widgets, so the watcher asks the sheet.
    equipmentWork_->alsoUnsaved([this] { return sheet_.hasChanges(); });
    // Command6_Click can throw DbError, so this save runs under clickSafely, as do the return and
    // exchange saves below. Command3_Click and Command4_Click catch their own database errors and
    // are called directly.
    equipmentWork_->savesBy([this] { clickSafely([this] { Command6_Click(); }); }, [this] { return shownHousehold_ != 0; });
    returnWork_ = new UnsavedWork(this, QStringLiteral("归还信息"));
    returnWork_->watch({DTPicker1, Text5});
    returnWork_->savesBy([this] { clickSafely([this] { Command22_Click(); }); }, [this] { return Command22->isEnabled(); });
    exchangeWork_ = new UnsavedWork(this, QStringLiteral("调换信息"));
    exchangeWork_->watch({DTPicker2, Text6, Text7});
    exchangeWork_->savesBy([this] { clickSafely([this] { Command23_Click(); }); }, [this] { return Command23->isEnabled(); });

    // This signal also fires when code changes the index, so Combo1_Click blocks it while it puts
    // the selection back.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    auto nodeClick = [this](QTreeWidgetItem* item, int) { clickSafely([this, item] { TreeView1_NodeClick(item); }); };
    connect(TreeView1, &QTreeWidget::itemClicked, this, nodeClick);
    connect(TreeView1, &QTreeWidget::itemActivated, this, nodeClick);
    // A building opened by the arrow keys or its expander gets its rooms then.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // TreeView1_NodeClick expands the building after adding its rooms, which leads back here;
        // with the rooms in place the child count ends that second round.
        if (IsBuildingKey(RentalNodeKey(item)) && item->childCount() == 0)
            clickSafely([this, item] { TreeView1_NodeClick(item); });
    });
    connect(Command9, &QPushButton::clicked, this, [this] {
        // In an MDI area the form sits inside a subwindow, and that frame has to be closed with
        // it. Standing alone, the form closes itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    connect(Command15, &QPushButton::clicked, this, [this] { clickSafely([this] { Command15_Click(); }); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });

    // Opening: every office the user may see, none chosen.
    try {
        // Caught here so that a failed read still lets the screen open, with whatever the box then
        // holds.
        FillOfficeBox(db_, Combo1, {OfficeFilter::Kind::All, false});
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    applyState(DeskStateFor(DeskNode::None));
    layoutScreen();
}

void frm公租房租户信息管理::buildTenantPanel() {
    Picture3 = new QFrame(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    static_cast<QFrame*>(Picture3)->setFrameShape(QFrame::StyledPanel);
    Picture3->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(Picture3);

    auto* top = new QHBoxLayout;
    Label1[28] = TenantDeskLabel(QStringLiteral("设备设施及家具配置"), Picture3);
    Label1[28]->setObjectName(QStringLiteral("Label1_28"));
    Label1[1] = TenantDeskLabel(QStringLiteral("建筑面积："), Picture3);
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    Shape1 = new QFrame(Picture3);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    auto* shape = new QHBoxLayout(Shape1);
    Label1[5] = TenantDeskLabel(QStringLiteral("已入住"), Shape1);
    Label1[5]->setObjectName(QStringLiteral("Label1_5"));
    QFont big = Label1[5]->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    Label1[5]->setFont(big);
    shape->addWidget(Label1[5]);
    top->addWidget(Label1[28]);
    top->addStretch(1);
    top->addWidget(Label1[1]);
    top->addWidget(Shape1);
    panel->addLayout(top);

    // Box 10, the findings at check-in, is the one multi-line box.
    const bool multiLine[kTenantBoxes] = {false, false, false, false, false, false, false, false, false,
                                          false, true,  false, false, false, false, false, false, false};
    for (int i = 0; i < kTenantBoxes; ++i) {
        Text2[i] = TenantDeskBox(QStringLiteral("Text2_%1").arg(i), multiLine[i], Picture3);
        // In a single-line box Enter moves to the next field, and the event filter selects the
        // text when the box gets focus. The multi-line box is left out, so Enter starts a new line
        // there.
        if (!multiLine[i]) {
            EnterMovesFocus(Text2[i]);
            Text2[i]->installEventFilter(this);
        }
    }
    Check1 = new QCheckBox(QStringLiteral("允许短信通知"), Picture3);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("承租人签字确认"), Picture3);
    Check2->setObjectName(QStringLiteral("Check2"));

    auto* g = new QGridLayout;
    int cell = 0;
    // Lays label and box pairs on a grid of six columns. cell counts grid cells from 0, so cell /
    // 6 is the row and cell % 6 the column; span counts pairs, and the label takes one column of
    // them.
    auto put = [&](const QString& label, QWidget* box, int span = 1) {
        // A pair that does not fit in the rest of the row starts the next one. The occupation box,
        // span 2, comes at cell 14: column 2 plus 4 is exactly 6, so it stays in row 2 with its
        // label in column 2 and its box over columns 3 to 5.
        if (cell % 6 + span * 2 > 6) cell += 6 - cell % 6;
        g->addWidget(TenantDeskLabel(label, Picture3), cell / 6, cell % 6);
        g->addWidget(box, cell / 6, cell % 6 + 1, 1, span * 2 - 1);
        cell += span * 2;
    };
    // In the panel's tab order.
    put(QStringLiteral("承租人"), Text2[0]);
    put(QStringLiteral("身份证"), Text2[3]);
    put(QStringLiteral("户籍"), Text2[9]);
    put(QStringLiteral("申请日期"), Text2[4]);
    put(QStringLiteral("批准日期"), Text2[5]);
    put(QStringLiteral("入住日期"), Text2[6]);
    put(QStringLiteral("开始收费日期"), Text2[7]);
    put(QStringLiteral("职业信息"), Text2[8], 2);
    put(QStringLiteral("固定电话"), Text2[1]);
    put(QStringLiteral("移动电话"), Text2[2]);
    g->addWidget(Check1, cell / 6, cell % 6, 1, 2);
    // Skips the rest of the row: cell is 22 here and becomes 24, the start of row 4. At a row's
    // start this step would leave a whole row empty, so it belongs after a partly filled one.
    cell += 6 - cell % 6;
    put(QStringLiteral("入住验收日期"), Text2[11]);
    put(QStringLiteral("入住抄见数：电表 平段"), Text2[13]);
    put(QStringLiteral("谷段"), Text2[14]);
    put(QStringLiteral("水表"), Text2[15]);
    put(QStringLiteral("燃气表"), Text2[16]);
    cell += 6 - cell % 6;
    put(QStringLiteral("入住验收情况"), Text2[10], 3);
    put(QStringLiteral("入住验收单编号"), Text2[17]);
    g->addWidget(Check2, cell / 6, cell % 6, 1, 2);
    cell += 2;
    put(QStringLiteral("楼宇管家"), Text2[12]);
    panel->addLayout(g);
    // The panel's tab order.
    QList<QWidget*> order;
    // The box numbers do not follow their place on the panel, so the tab order is listed by hand.
    // It repeats the sequence of the put calls above, and a box moved there must be moved here
    // too.
    for (int i : {0, 3, 9, 4, 5, 6, 7, 8, 1, 2}) order << Text2[i];
    order << Check1;
    for (int i : {11, 13, 14, 15, 16, 10, 17}) order << Text2[i];
    order << Check2 << Text2[12];

    panel->addWidget(TenantDeskLabel(QStringLiteral("套内设施设备及家俱清单"), Picture3));
    MSFlexGrid1 = new FlexGrid(Picture3);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral("^序 |<类别    |<编号      |<名称          |<规格型号      |^单位 |>数量  |<形式  |<备注                          |"));
    MSFlexGrid1->setRows(1);
    // The last column holds the item's id, which 设备资料 writes; it has no width.
    MSFlexGrid1->setColWidth(9, 0);
    // Merging is switched on for the category and form columns, where neighbouring rows often
    // carry the same text.
    MSFlexGrid1->setMergeCol(1, true);
    MSFlexGrid1->setMergeCol(7, true);
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(8, QHeaderView::Stretch);
    panel->addWidget(MSFlexGrid1, 1);

    auto* buttons = new QHBoxLayout;
    Command3 = RentalButton(QStringLiteral("Command3"), QStringLiteral("确定(&T)"), Picture3);
    Command10 = RentalButton(QStringLiteral("Command10"), QStringLiteral("套内设施设备家俱管理"), Picture3);
    Command2 = RentalButton(QStringLiteral("Command2"), kCheckOutCaption, Picture3);
    Command5 = RentalButton(QStringLiteral("Command5"), QStringLiteral("关闭(&E)"), Picture3);
    for (QPushButton* b : {Command3, Command10, Command2, Command5}) buttons->addWidget(b);
    buttons->addStretch(1);
    panel->addLayout(buttons);
    order << MSFlexGrid1 << Command3 << Command10 << Command2 << Command5;
    // Each call links one widget to the one before it, so the loop starts at 1 and the pairs form
    // a single chain.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    Picture3->hide();

    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // These two handlers read the database without catching errors themselves, so they are
    // wrapped; Command3_Click reports its own.
    connect(Command2, &QPushButton::clicked, this, [this] { clickSafely([this] { Command2_Click(); }); });
    connect(Command10, &QPushButton::clicked, this, [this] { clickSafely([this] { Command10_Click(); }); });
}

// The panel lies over the lower part of the tenant panel as its child, so hiding Picture3 hides it
// too. Its position comes from layoutScreen.
void frm公租房租户信息管理::buildCheckOutPanel() {
    Picture9 = RentalPanel(QStringLiteral("Picture9"), Picture3);
    auto* g = new QGridLayout(Picture9);
    g->addWidget(TenantDeskLabel(QStringLiteral("退租处理"), Picture9), 0, 0, 1, 6);
    // The index is the box number in Text1 and in CheckOutEntry, so a change in the order here
    // would put labels on the wrong values. The literals are plain char strings, hence fromUtf8
    // below.
    const char* const labels[kCheckOutBoxes] = {"退租日期", "退租验收日期", "退租抄见数：电表 平段", "谷段", "水表",
                                                "燃气表", "退租验收情况", "退租验收单编号", "楼宇管家", "退租说明"};
    for (int i = 0; i < kCheckOutBoxes; ++i) {
        // Boxes 6 and 9, the findings and the remarks, take several lines and keep Enter for line
        // breaks.
        Text1[i] = TenantDeskBox(QStringLiteral("Text1_%1").arg(i), i == 6 || i == 9, Picture9);
        if (i != 6 && i != 9) EnterMovesFocus(Text1[i]);
    }
    // Row, label column and box width in columns. {4, 0, 5} puts the label in row 4, column 0, and
    // the box over columns 1 to 5.
    const int place[kCheckOutBoxes][3] = {{1, 0, 1}, {1, 2, 1}, {2, 0, 1}, {2, 2, 1}, {2, 4, 1},
                                          {3, 0, 1}, {4, 0, 5}, {3, 2, 1}, {3, 4, 1}, {5, 0, 5}};
    for (int i = 0; i < kCheckOutBoxes; ++i) {
        g->addWidget(TenantDeskLabel(QString::fromUtf8(labels[i]), Picture9), place[i][0], place[i][1]);
        g->addWidget(Text1[i], place[i][0], place[i][1] + 1, 1, place[i][2]);
    }
    Check3 = new QCheckBox(QStringLiteral("承租人签字确认"), Picture9);
    Check3->setObjectName(QStringLiteral("Check3"));
    Command4 = RentalButton(QStringLiteral("Command4"), QStringLiteral("确定"), Picture9);
    Command8 = RentalButton(QStringLiteral("Command8"), QStringLiteral("关闭"), Picture9);
    // The table leaves columns 4 and 5 of row 1 free for this tick.
    g->addWidget(Check3, 1, 4, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command4);
    buttons->addWidget(Command8);
    g->addLayout(buttons, 6, 0, 1, 6);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

// Works from the bottom up: the status bar, the toolbar above it, and then the tree in what
// remains. The std::max calls keep sizes from going negative in a small window. It runs at the end
// of the constructor and on each resize, so all panels must have been built.
void frm公租房租户信息管理::layoutScreen() {
    const int w = width(), h = height();
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, h - statusHeight, w, statusHeight);
    const int barHeight = std::max(TwipsToPixels(465), Picture2->sizeHint().height());
    Picture2->setGeometry(0, h - statusHeight - barHeight, w, barHeight);
    const int top = TwipsToPixels(90);
    Label1[4]->setGeometry(TwipsToPixels(60), top, Label1[4]->sizeHint().width(), TwipsToPixels(330));
    Combo1->setGeometry(Label1[4]->geometry().right() + TwipsToPixels(120), top, TwipsToPixels(4500), TwipsToPixels(330));
    const int treeLeft = TwipsToPixels(60), treeTop = TwipsToPixels(540);
    TreeView1->setGeometry(treeLeft, treeTop, std::max(0, w - treeLeft - TwipsToPixels(60)),
                           std::max(0, Picture2->y() - treeTop));
    // The panels take the tree's place down to the toolbar's bottom edge.
    const QRect panel(treeLeft, treeTop, TreeView1->width(), std::max(0, Picture2->geometry().bottom() + 1 - treeTop));
    Picture3->setGeometry(panel);
    Picture4->setGeometry(panel);
    Picture10->setGeometry(panel);
    const int checkOutHeight = Picture9->sizeHint().height();
    // Coordinates are relative to Picture3, whose new size was set just above. The panel takes the
    // full width and rests 2 pixels above the bottom edge.
    Picture9->setGeometry(0, std::max(0, Picture3->height() - checkOutHeight - 2), Picture3->width(), checkOutHeight);
    // Has to follow the new geometry of Picture4, from which the floating panels get their place.
    layoutEquipmentPanel();
}

void frm公租房租户信息管理::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutScreen();
}

// Inside an MDI area the surrounding subwindow is maximized whenever the form is shown; otherwise
// the size is left alone.
void frm公租房租户信息管理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}

bool frm公租房租户信息管理::eventFilter(QObject* watched, QEvent* event) {
    // Selection is put off until the current event is over, because the mouse press that gives the
    // focus then sets the cursor and would undo it. Text3 is left out: openCellEditor selects its
    // text itself.
    if (event->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && e != Text3) QTimer::singleShot(0, e, &QLineEdit::selectAll);
    return equipmentKeyFilter(watched, event);
}

// Empty when no office is chosen; otherwise the code stored with the entry, not its visible text.
QString frm公租房租户信息管理::officeCode() const {
    return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString();
}

// Qt does not support exceptions leaving a slot, so handlers that may throw DbError are run
// through here. What a handler did before the throw stays done, which is why the handlers write to
// the database before they change their own state.
void frm公租房租户信息管理::clickSafely(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

// Searches the whole tree, collapsed parts included. Rooms and tenancies are added on demand, so
// null can mean that the node has not been loaded yet.
QTreeWidgetItem* frm公租房租户信息管理::findNode(const QString& key) const {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (RentalNodeKey(*it) == key) return *it;
    return nullptr;
}

// Asks panel by panel, from the top one down to the tenant boxes, and the first refusal stops the
// move with nothing dropped here. The callbacks put the selection back on the shown item for a
// save, or forward to the wanted one.
bool frm公租房租户信息管理::mayLeaveShown(const std::function<void()>& back, const std::function<void()>& forth) {
    // The panel on top is asked first.
    if (!mayLeaveItemPanels(back, forth)) return false;
    for (UnsavedWork* w : {equipmentWork_, checkOutWork_, tenantWork_})
        if (!w->mayLeave(back, forth)) return false;
    // Work still unsaved after the user agreed to leave has been given up. The panels are closed
    // and emptied so that it cannot be saved onto the next household.
    if (equipmentWork_->unsaved()) dropEquipment();
    if (checkOutWork_->unsaved()) dropCheckOut();
    // The tenant boxes are not cleared here, because the caller fills them again; marking is
    // enough to stop further questions.
    tenantWork_->mark();
    return true;
}

// The boxes keep their text while hidden, so they are marked to keep it from counting as unsaved;
// Command2_Click fills them anew.
void frm公租房租户信息管理::dropCheckOut() {
    Picture9->hide();
    checkOutWork_->mark();
}

void frm公租房租户信息管理::dropEquipment() {
    Text3->hide();
    Picture4->hide();
    sheet_.load({});  // the panel reads the list again when it opens
}

// Every panel filled from a node ends here: what the tenant boxes hold now is what was read.
void frm公租房租户信息管理::applyState(const DeskPanelState& s) {
    // DeskStateFor decides what a kind of node allows, and this method alone turns that into
    // buttons, locks and ticks. Some values are kept beyond the call: the equipment panel later
    // reads acceptanceMark_ to choose between editing freely and returning or exchanging.
    state_ = s;
    Label1[5]->setText(s.status);
    Shape1->setVisible(!s.status.isEmpty());
    Command3->setEnabled(s.confirm);
    Command10->setEnabled(s.equipment);
    Command2->setEnabled(s.checkOut);
    Command2->setText(s.checkOutCaption);
    Command15->setEnabled(s.tenancies);
    Command1->setEnabled(s.standardKit);
    Check2->setEnabled(s.signature);
    LockTenantBox(Text2[0], s.nameLocked);
    // The boxes in this index range record the acceptance; they are locked together.
    for (int i = kAcceptanceFirstBox; i <= kAcceptanceLastBox; ++i) LockTenantBox(Text2[i], s.acceptanceLocked);
    acceptanceMark_ = s.acceptanceMark;
    if (s.clearTicks) {
        Check1->setChecked(false);
        Check2->setChecked(false);
    }
    if (s.panelShown) {
        Picture3->show();
        Picture3->raise();
    } else {
        Picture3->hide();
    }
    // Must stay last, and callers must fill the boxes before they call: whatever is there at this
    // point counts as unchanged.
    tenantWork_->mark();
}

// Clears the text boxes alone; the two ticks are cleared by applyState when the state asks for it.
void frm公租房租户信息管理::ClearCol() {
    for (QWidget* b : Text2) ShowBoxText(b, QString());
}

// The box has already moved to the new office when this runs, so both indexes are needed:
// shownOffice_ to go back if the user stays, and the wanted one to go on.
void frm公租房租户信息管理::Combo1_Click() {
    const int wanted = Combo1->currentIndex();
    const auto showOffice = [this](int i) {
        // Without the blocker, setting the index would call Combo1_Click again in the middle of
        // the question.
        const QSignalBlocker quiet(Combo1);
        Combo1->setCurrentIndex(i);
    };
    if (!mayLeaveShown([&] { showOffice(shownOffice_); }, [&] { showOffice(wanted); })) return;
    shownOffice_ = wanted;
    dropCheckOut();
    Picture3->hide();
    Picture4->hide();
    Picture10->hide();
    Picture1->hide();
    if (Combo1->currentIndex() < 0) return;
    BusyCursor busy;
    // The old office's room, household and record are forgotten before anything is read, so a
    // failed read cannot leave them open for saving.
    chosenRoom_ = 0;
    shownHousehold_ = 0;
    asRead_.reset();
    // The batch panel's rooms follow the office.
    TreeView5->clear();
    batchOffice_.clear();
    try {
        // Read before the tree is cleared, so on an error the old nodes stay in place.
        const QList<BuildingNode> buildings = LoadBuildingNodes(db_, officeCode());
        TreeView1->clear();
        QList<QTreeWidgetItem*> nodes;
        for (const BuildingNode& b : buildings) {
            auto* node = new QTreeWidgetItem(QStringList{b.address});
            // The key has two letters before the number: building 17 gets "ID17", and
            // TreeView1_NodeClick takes the number back with mid(2).
            node->setData(0, kNodeKeyRole, QStringLiteral("ID%1").arg(b.lId));
            SetRentalNodePicture(node, 1);
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);  // rooms come on opening
            nodes << node;
        }
        TreeView1->addTopLevelItems(nodes);
        ClearCol();
        applyState(DeskStateFor(DeskNode::None));
        // The kits have to be listed before the lease items, which are attached to the kits'
        // nodes.
        标配列表();
        租赁列表();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// The kind of key decides what happens. A building gets its rooms on first opening, a tenancy is
// shown by 显示租户资料, and a room is shown with its present household or as vacant. Errors are thrown
// on to clickSafely.
void frm公租房租户信息管理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const auto showNode = [this](QTreeWidgetItem* n) {
        const QSignalBlocker quiet(TreeView1);
        if (n) TreeView1->setCurrentItem(n);
    };
    // The shown node is found again by its key, since a stored pointer would not survive a rebuilt
    // tree.
    if (!mayLeaveShown([&] { showNode(findNode(shownNodeKey_)); }, [&] { showNode(node); })) return;
    dropCheckOut();
    const QString key = RentalNodeKey(node);
    if (IsBuildingKey(key)) {
        ClearCol();
        applyState(DeskStateFor(DeskNode::Building));
        // Rooms are read once per building; later clicks keep the nodes, including any tenancies
        // listed under them.
        if (node->childCount() > 0) return;
        QList<QTreeWidgetItem*> rooms;
        for (const RentalRoom& r : LoadRentalRooms(db_, key.mid(2).toInt())) {
            auto* room = new QTreeWidgetItem(QStringList{r.text});
            // A room key ends in S: room 12 is "12S". The tag holds its current household, 0 when
            // vacant, and also picks the picture.
            room->setData(0, kNodeKeyRole, QStringLiteral("%1S").arg(r.sId));
            room->setData(0, kNodeTagRole, r.currentZhId);
            room->setData(0, kNodeAreaRole, r.area);
            SetRentalNodePicture(room, r.currentZhId != 0 ? 3 : 4);
            rooms << room;
        }
        node->addChildren(rooms);
        // A building that turns out to have no rooms loses its expander, which it showed until now
        // because the rooms were not known.
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        node->setExpanded(true);
        return;
    }
    if (IsTenancyKey(key)) {
        显示租户资料(key);
        return;
    }
    if (!IsRoomKey(key)) return;
    const qint64 zhId = node->data(0, kNodeTagRole).toLongLong();
    // The household is read before the panel changes: nothing of the room shown before
    // may be saved onto this one when the read fails.
    std::optional<TenantRecord> r;
    if (zhId != 0) {
        try {
            r = LoadTenant(db_, zhId);
        } catch (const DbError&) {
            // The panel is put into its empty state and the household set to 0 before the error
            // goes on, so the saves find nothing to act on.
            applyState(DeskStateFor(DeskNode::None));
            shownHousehold_ = 0;
            throw;
        }
        // The tree says the room is occupied, but its record is gone. Treating it as vacant would
        // offer a check-in on outdated data, so the user is told to choose again.
        if (!r) {
            applyState(DeskStateFor(DeskNode::None));
            shownHousehold_ = 0;
            throw ConcurrencyError(QStringLiteral("该房间的租户记录已不存在（可能已被其他工作站删除），请重新选择项目。"));
        }
    }
    // Set only after the read succeeded, so a failed click does not change the room for a later
    // check-in. "12S" without its last character gives 12.
    chosenRoom_ = key.chopped(1).toInt();
    shownNodeKey_ = key;
    Label1[1]->setText(QStringLiteral("建筑面积：") + AreaText(node->data(0, kNodeAreaRole).toDouble()));
    Label1[28]->setText((node->parent() ? node->parent()->text(0) : QString()) + node->text(0));
    ClearCol();
    if (!r) {
        shownKind_ = DeskNode::VacantRoom;
        // Household 0 together with chosenRoom_ is what makes the next save a new check-in into
        // this room.
        shownHousehold_ = 0;
        asRead_.reset();
        sheet_.load({});
        // Today is proposed as the move-in date. applyState follows and marks the boxes, so the
        // proposal alone does not count as unsaved input.
        ShowBoxText(Text2[6], TodayText());
        MSFlexGrid1->setRows(1);
        applyState(DeskStateFor(DeskNode::VacantRoom));
        return;
    }
    shownKind_ = DeskNode::Room;
    showTenant(*r);
    applyState(DeskStateFor(DeskNode::Room, {r->movedIn(), r->accepted(), r->movedOut()}));
    // Reads by shownHousehold_, so it has to come after showTenant has set it.
    设备资料();
}

// Sets the boxes, the id and the record as read in one place, so that the three describe the same
// household. Callers must follow with applyState, which takes the new contents as unchanged.
void frm公租房租户信息管理::showTenant(const TenantRecord& r) {
    for (int i = 0; i < kTenantBoxes; ++i) ShowBoxText(Text2[i], r.entry.text2[i]);
    Check1->setChecked(r.entry.sms);
    Check2->setChecked(r.entry.signedIn);
    shownHousehold_ = r.zhId;
    asRead_ = r;
}

// The number follows one letter: "Z7" gives 7. The record is read before anything is cleared, so
// an error leaves the panel as it was.
void frm公租房租户信息管理::显示租户资料(const QString& key) {
    const qint64 zhId = key.mid(1).toLongLong();
    std::optional<TenantRecord> r = LoadTenant(db_, zhId);
    if (!r) throw ConcurrencyError(QStringLiteral("该租户记录已不存在（可能已被其他工作站删除）。"));
    ClearCol();
    shownKind_ = DeskNode::Tenancy;
    shownNodeKey_ = key;
    showTenant(*r);
    applyState(DeskStateFor(DeskNode::Tenancy, {r->movedIn(), r->accepted(), r->movedOut()}));
    设备资料();
}

// Adds a node for each tenancy without looking for existing ones; Command15_Click calls it only
// for a room with no children, which prevents duplicates.
void frm公租房租户信息管理::显示历史数据(const QString& key) {
    QTreeWidgetItem* room = findNode(key);
    if (!room) return;
    QList<QTreeWidgetItem*> nodes;
    for (const Tenancy& t : LoadTenancies(db_, key.chopped(1).toInt())) {
        auto* node = new QTreeWidgetItem(QStringList{TenancyText(t)});
        node->setData(0, kNodeKeyRole, QStringLiteral("Z%1").arg(t.zhId));
        SetRentalNodePicture(node, 7);
        nodes << node;
    }
    room->addChildren(nodes);
}

void frm公租房租户信息管理::Command15_Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || !IsRoomKey(RentalNodeKey(node)) || node->childCount() > 0) return;
    显示历史数据(RentalNodeKey(node));
    node->setExpanded(true);
}

TenantEntry frm公租房租户信息管理::tenantEntry() const {
    TenantEntry e;
    for (int i = 0; i < kTenantBoxes; ++i) e.text2[i] = BoxText(Text2[i]);
    e.sms = Check1->isChecked();
    e.signedIn = Check2->isChecked();
    return e;
}

CheckOutEntry frm公租房租户信息管理::checkOutEntry() const {
    CheckOutEntry e;
    for (int i = 0; i < kCheckOutBoxes; ++i) e.text1[i] = BoxText(Text1[i]);
    e.signedOut = Check3->isChecked();
    return e;
}

// Saves a new check-in or changes to an existing household. Checks and questions come first, and
// any of them can stop it before the database is touched. Then the tree is brought up to date and
// the record read again.
void frm公租房租户信息管理::Command3_Click() {
    TenantEntry e = tenantEntry();
    if (auto problem = CheckCheckIn(e)) {
        MsgBox(problem->message, kAppTitle);
        return;
    }
    if (RecordsAcceptance(e)) {
        if (!ConfirmSignature(Check2)) return;
        // The entry was gathered before the question, so an answer that ticked the box has to be
        // copied into it.
        e.signedIn = Check2->isChecked();
        // One row is the header alone: an acceptance without equipment is possible but has to be
        // confirmed.
        if (MSFlexGrid1->rows() <= 1
            && MsgBox(QStringLiteral("确定房内部配置任何设备设施和家俱？"), kAppTitle, MsgIcon::None, MsgButtons::YesNo)
                   != MsgResult::Yes)
            return;
    }
    const bool isNew = shownHousehold_ == 0;
    qint64 key = 0;
    {
        BusyCursor busy;
        try {
            // The entry as it was read goes along with the edited one; for a new check-in there is
            // none and null is passed. The result is the household's id, newly assigned for a
            // first save.
            key = SaveCheckIn(db_, shownHousehold_, chosenRoom_, e, asRead_ ? &asRead_->entry : nullptr);
        } catch (const DbError& err) {
            ReportDbError(err);
            return;
        }
    }
    // Marked as soon as the write succeeded: even if reading again fails, the boxes hold saved
    // data.
    tenantWork_->mark();
    if (isNew) {
        // The room is occupied at once: a second check-in is not offered.
        if (QTreeWidgetItem* room = findNode(QStringLiteral("%1S").arg(chosenRoom_))) {
            room->setData(0, kNodeTagRole, key);
            SetRentalNodePicture(room, 3);
        }
        shownKind_ = DeskNode::Room;
    }
    shownHousehold_ = key;
    // Reading again is guarded separately, so an error here is reported on its own and does not
    // look like a failed save.
    clickSafely([this] { showRoomAgain(); });
}

// Shows what the database now holds and works out the buttons from it, for example after the save
// has recorded an acceptance. shownKind_ keeps the rules of the node in use, room or tenancy. If
// the record is missing, the panel stays as it is.
void frm公租房租户信息管理::showRoomAgain() {
    std::optional<TenantRecord> r = LoadTenant(db_, shownHousehold_);
    if (!r) return;
    showTenant(*r);
    applyState(DeskStateFor(shownKind_, {r->movedIn(), r->accepted(), r->movedOut()}));
    设备资料();
}

void frm公租房租户信息管理::Command5_Click() {
    // The check-out panel lies on top, so it is asked about first.
    if (!checkOutWork_->mayDrop() || !tenantWork_->mayDrop()) return;
    dropCheckOut();
    Picture3->hide();
    tenantWork_->mark();
}

void frm公租房租户信息管理::Command2_Click() {
    if (shownHousehold_ == 0) return;
    // One button serves two purposes, and the caption set by applyState tells which: viewing a
    // finished check-out or entering a new one.
    const bool viewing = Command2->text() == kCheckOutViewCaption;
    for (int i = 0; i < kCheckOutBoxes; ++i) {
        ShowBoxText(Text1[i], QString());
        LockTenantBox(Text1[i], viewing);
    }
    if (!viewing) {
        ShowBoxText(Text1[0], TodayText());
        // The form number from check-in is offered for the check-out and can be changed.
        ShowBoxText(Text1[7], BoxText(Text2[17]));
        Check3->setChecked(false);
        Command4->setEnabled(true);
    } else {
        // Disabled before the read, so the confirm button is off even if the read throws.
        Command4->setEnabled(false);
        std::optional<TenantRecord> r = LoadTenant(db_, shownHousehold_);
        if (!r) throw ConcurrencyError(QStringLiteral("该租户记录已不存在（可能已被其他工作站删除）。"));
        for (int i = 0; i < kCheckOutBoxes; ++i) ShowBoxText(Text1[i], r->checkOut.text1[i]);
        Check3->setChecked(r->checkOut.signedOut);
    }
    // Taken after the defaults or stored values are in, so closing without typing asks nothing.
    checkOutWork_->mark();
    Picture9->show();
    Picture9->raise();
    Text1[0]->setFocus();
}

// Each question and check can end this without any change; the signature is asked last, just
// before the write. After it, the form and the tree are updated by hand instead of being read
// again.
void frm公租房租户信息管理::Command4_Click() {
    if (shownHousehold_ == 0) return;
    const QString name = BoxText(Text2[0]);
    if (MsgBox(QStringLiteral("确认 ") + name + QStringLiteral(" 要进行退组处理?"), kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    CheckOutEntry e = checkOutEntry();
    // The check-in entry as read is passed for comparison, not the boxes, which may hold unsaved
    // edits.
    if (auto problem = CheckCheckOut(e, asRead_ ? &asRead_->entry : nullptr)) {
        MsgBox(problem->message, kAppTitle);
        return;
    }
    // Leased items still in the flat are asked back before the tenant leaves.
    try {
        const QList<FlatItem> leased = LeasedItemsOut(db_, shownHousehold_);
        // Leased items do not block the check-out; the user is told about them and may go on.
        if (!leased.isEmpty()
            && MsgBox(LeasedItemsOutQuestion(leased), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return;
    } catch (const DbError& err) {
        ReportDbError(err);
        return;
    }
    if (!ConfirmSignature(Check3)) return;
    e.signedOut = Check3->isChecked();
    // Kept apart because shownHousehold_ is set to 0 below, while the tenancy's node is still to
    // be found by this id.
    const qint64 zhId = shownHousehold_;
    {
        BusyCursor busy;
        try {
            SaveCheckOut(db_, zhId, e);
        } catch (const DbError& err) {
            ReportDbError(err);
            return;
        }
    }
    // With 0 here, a further check-out or an equipment call returns at once.
    shownHousehold_ = 0;
    asRead_.reset();
    checkOutWork_->mark();
    // The tree follows: the room is vacant, its tenancy (when listed) ended.
    if (QTreeWidgetItem* node = findNode(shownNodeKey_)) {
        // The shown node is either the room itself or a tenancy, whose parent is the room.
        QTreeWidgetItem* room = IsRoomKey(shownNodeKey_) ? node : node->parent();
        if (room) {
            room->setData(0, kNodeTagRole, qint64(0));
            SetRentalNodePicture(room, 4);
        }
        // This node exists only if the room's tenancies were listed. Its text is rebuilt with the
        // check-out date, so the room need not be read again.
        if (QTreeWidgetItem* tenancy = findNode(QStringLiteral("Z%1").arg(zhId)))
            tenancy->setText(0, CheckedOutTenancyText(name, BoxText(Text2[6]), e.text1[0]));
    }
    Picture9->hide();
    Picture3->hide();
    MsgBox(QStringLiteral("退租处理完成"), kAppTitle);
}

void frm公租房租户信息管理::Command8_Click() {
    if (checkOutWork_->mayDrop()) dropCheckOut();
}
