/*
 * Drives the household register: an office is chosen, its buildings fill the tree, rooms are
 * loaded when a building is opened, and a clicked room shows its household in an editing panel.
 * CurrentRoomId and householdKey_ carry the selection between handlers, and an empty householdKey_
 * stands for a room with no household. The UnsavedWork object is asked before the office or node
 * changes and is marked again whenever the boxes match what is loaded or stored. Saving, moving
 * out and the hand-offs to other screens all start from that selection, so it must be set or
 * cleared together with the boxes.
 */
#include "households/register_form.h"
#include "common/unsaved_work.h"
#include <QScopeGuard>
#include "common/screens_requests.h"
#include "common/clock.h"
#include "common/values.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "households/handoffs.h"
#include "households/member_editor.h"
#include "households/register_tree.h"
#include "households/room_locator.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("frm业主及使用人信息管理");
const QString kMoveInCharges = QStringLiteral("Frm进户收费");
const QString kStandards = QStringLiteral("frm业户收费标准设置");
// This name and kAcceptance must equal the names RegisterHouseholdScreens registers, since the
// hand-offs find their target by this text.
const QString kChangeHistory = QStringLiteral("frm业户变更情况");
const QString kAcceptance = QStringLiteral("Frm新进户验收情况");
// Starts with spaces because it is appended to the reminder text in Label1[22].
const QString kRenameHint = QStringLiteral("  修改业户姓名请在业户变更处理");
// Room and building nodes both keep their key under this role; rooms also keep their floor area
// under the next one.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kAreaRole = Qt::UserRole + 1;

// The register's boxes: the whole text selected on focus, Enter moves on like Tab.
class BoxKeys : public QObject {
public:
    using QObject::QObject;
    // One instance serves many boxes, so it works on the object passed in and keeps no state of
    // its own.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // The selection waits for the next event loop turn, because the mouse press that gave
            // the focus is handled after FocusIn and would clear it. With the box as context
            // object, the call is dropped if the box is deleted first.
            if (auto* le = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, le, &QLineEdit::selectAll);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // The made-up Tab goes to the same box and passes through this filter again, where
                // it is not Enter and so falls through to Qt's normal focus change. Returning true
                // then swallows the Enter itself.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(o, &tab);
                return true;
            }
        }
        return false;
    }
};

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
}

// The order matters: buildPanel creates the boxes and Members that the unsaved-work setup needs,
// and layoutScreen needs the tree, both bars and the panel. A requested room is opened last, when
// the office list is filled and the signals are connected.
frm业主及使用人信息管理::frm业主及使用人信息管理(Db& db, const ScreenRequest& request, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("业户信息管理"));
    // The widget is not shown yet, so Qt holds back the resize event and resizeEvent does not lay
    // out controls that are still to be created.
    resize(TwipsToPixels(16155), TwipsToPixels(10680));

    auto* officeLabel = new QLabel(QStringLiteral("管理项目"), this);
    officeLabel->setObjectName(QStringLiteral("LabelOffice"));
    officeLabel->move(TwipsToPixels(60), TwipsToPixels(120));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(TwipsToPixels(900), TwipsToPixels(90), TwipsToPixels(9075), TwipsToPixels(330));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* bar = new QHBoxLayout(Picture1);
    bar->setContentsMargins(4, 2, 4, 2);
    Command16 = Button(QStringLiteral("Command16"), QStringLiteral("业户查询"), Picture1);
    Label1[0] = new QLabel(QStringLiteral("0"), Picture1);
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    CmdCX[0] = Button(QStringLiteral("CmdCX_0"), QString(), Picture1);
    CmdCX[0]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    CmdCX[0]->setToolTip(QStringLiteral("下一个"));
    CmdCX[1] = Button(QStringLiteral("CmdCX_1"), QString(), Picture1);
    CmdCX[1]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    CmdCX[1]->setToolTip(QStringLiteral("上一个"));
    Command11 = Button(QStringLiteral("Command11"), QStringLiteral("业户信息处理"), Picture1);
    Command9 = Button(QStringLiteral("Command9"), QStringLiteral("退出"), Picture1);
    for (QWidget* w : std::initializer_list<QWidget*>{Command16, Label1[0], CmdCX[0], CmdCX[1], Command11})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(Command9);
    // There is nothing to search or step through until an office is chosen; Combo1_Click turns the
    // search button on.
    Command16->setEnabled(false);
    CmdCX[0]->setEnabled(false);
    CmdCX[1]->setEnabled(false);
    Command11->setEnabled(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (const QString& t : {QStringLiteral("部门"), u' ' + gDeptName, QStringLiteral("岗位"), u' ' + gPostName})
        StatusBar1->addWidget(new QLabel(t, StatusBar1));
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm")}) {
        auto* panel = new QLabel(StatusBar1);
        ShowClockIn(panel, format);
        StatusBar1->addWidget(panel);
    }

    buildPanel();
    Locator = new HouseholdRoomLocator(this);
    // A database error is shown here and answered with true, so no DbError leaves through the
    // locator's callback.
    Locator->onLocate = [this](int sId, int lId) {
        try {
            return locateRoom(sId, lId);
        } catch (const DbError& e) {
            ShowErrorBrief(e);
            return true;
        }
    };
    Locator->onShow = [this](const QString& office, int sId) { return showRoom(office, sId); };

    work_ = new UnsavedWork(this, QStringLiteral("业户信息"));
    // The watched boxes are the ones boxes() reads for saving. The move-out date and reason are
    // left out, and the member editor brings its own work object through alsoAsks.
    QList<QWidget*> householdBoxes(Text2.begin(), Text2.end());
    householdBoxes << QList<QWidget*>(Text5.begin(), Text5.end()) << Check1;
    work_->watch(householdBoxes);
    work_->chooses({Combo1});
    // Saving on leaving takes the same path as the button. Command3_Click reaches mark() after a
    // successful save, so a failed check or a database error leaves the work unsaved.
    work_->savesBy([this] { Command3_Click(); });
    work_->alsoAsks(Members->work());
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { nodeClickSafely(item); });
    // By keyboard: Enter opens a node as a click does; a building opened with the arrow
    // keys (or its expander) gets its rooms then.
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { nodeClickSafely(item); });
    // Runs for buildings that have no child nodes yet. Without the childCount test, each new
    // expansion would add the same rooms again.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, kKeyRole).toString();
        if (!key.startsWith(QStringLiteral("ID")) || item->childCount() > 0) return;
        try {
            添加室节点(key.mid(2));
        } catch (const DbError& e) {
            ShowErrorBrief(e);
        }
    });
    connect(CmdCX[0], &QPushButton::clicked, this, [this] { CmdCX_Click(0); });
    connect(CmdCX[1], &QPushButton::clicked, this, [this] { CmdCX_Click(1); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });

    // Opening: offices (none chosen), the bank list, the hidden member key column.
    try {
        // Adding the first item to an empty combo box makes it current and would fire Combo1_Click
        // while the form is still opening. The blocker holds until the end of this try block, so
        // setting the index back to -1 is silent as well.
        const QSignalBlocker block(Combo1);
        for (const OfficeEntry& o : LoadRegisterOffices(db_)) Combo1->addItem(o.text(), o.code);
        Combo1->setCurrentIndex(-1);
        List赋值();
        Members->Grid2->setColWidth(16, 0);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    layoutScreen();

    // Another screen may open the register on a room.
    const HouseholdRegisterRequest none;
    // Opened without a register request, the form falls back to the empty local one: the office is
    // then empty and the room test below skips showRoom. The local must outlive the reference, so
    // it is declared in the same scope.
    const auto& opened = RequestAs<HouseholdRegisterRequest>(request) ? *RequestAs<HouseholdRegisterRequest>(request) : none;
    const QString office = opened.office;
    const int sId = int(opened.roomId);
    if (!office.isEmpty() && sId > 0) {
        try {
            showRoom(office, sId);
        } catch (const DbError& e) {
            ShowErrorBrief(e);
        }
    }
}

// Builds the editing panel, the bank list and the move-out box, and connects their buttons. They
// start hidden and are placed later by layoutScreen, Command13_Click and Command2_Click.
void frm业主及使用人信息管理::buildPanel() {
    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    static_cast<QFrame*>(Picture2)->setFrameShape(QFrame::StyledPanel);
    Picture2->setAutoFillBackground(true);
    Picture2->resize(TwipsToPixels(9855), TwipsToPixels(9495));
    auto* panel = new QVBoxLayout(Picture2);

    auto* caption = new QHBoxLayout;
    Label1[16] = new QLabel(QStringLiteral("业主信息"), Picture2);
    Label1[22] = new QLabel(QStringLiteral("提醒："), Picture2);
    Label1[1] = new QLabel(QStringLiteral("建筑面积："), Picture2);
    Label1[16]->setObjectName(QStringLiteral("Label1_16"));
    Label1[22]->setObjectName(QStringLiteral("Label1_22"));
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    Label1[22]->setStyleSheet(QStringLiteral("color: #C00000;"));
    caption->addWidget(Label1[16]);
    caption->addWidget(Label1[22], 1);
    caption->addWidget(Label1[1]);
    panel->addLayout(caption);

    Frame1[0] = new QGroupBox(QStringLiteral("业户信息"), Picture2);
    Frame1[0]->setObjectName(QStringLiteral("Frame1_0"));
    auto* g = new QGridLayout(Frame1[0]);
    auto* keys = new BoxKeys(this);
    for (int i = 0; i < kHouseholdBoxes; ++i) {
        // Box 10 is the multi-line one, so the array holds plain QWidget pointers and the text
        // goes through helpers such as ShowBoxText and BoxText that take either kind.
        QWidget* box = i == 10 ? static_cast<QWidget*>(new QPlainTextEdit(Frame1[0])) : new QLineEdit(Frame1[0]);
        box->setObjectName(QStringLiteral("Text2_%1").arg(i));
        // Box 10 is left out so that Enter starts a new line in it instead of moving on.
        if (i != 10) box->installEventFilter(keys);
        Text2[i] = box;
    }
    Text2[10]->setMaximumHeight(TwipsToPixels(840));
    // The phone, ID card and date boxes show their whole text.
    for (int i = 0; i < kHouseholdBoxes; ++i)
        if (auto* e = qobject_cast<QLineEdit*>(Text2[i]); e && !HouseholdBoxSample(i).isEmpty()) WidenBoxFor(e, HouseholdBoxSample(i));
    for (int i = 0; i < kBankBoxes; ++i) {
        Text5[i] = new QLineEdit(Frame1[0]);
        Text5[i]->setObjectName(QStringLiteral("Text5_%1").arg(i));
    }
    Check1 = new QCheckBox(QStringLiteral("允许短信通知"), Frame1[0]);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command13 = Button(QStringLiteral("Command13"), QString(), Frame1[0]);
    Command13->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Command13->setFixedWidth(TwipsToPixels(300));

    // Each pair takes two grid columns, the label at col * 2 and the box beside it. Box 5 comes
    // from the second loop with col 5 - 3 = 2, so its label is in column 4 and its box in column
    // 5.
    auto put = [&](int row, int col, const QString& label, QWidget* box, int span = 1) {
        g->addWidget(new QLabel(label, Frame1[0]), row, col * 2);
        g->addWidget(box, row, col * 2 + 1, 1, span);
    };
    const auto& labels = HouseholdBoxLabels();
    for (int i = 0; i < 3; ++i) put(0, i, labels[i], Text2[i]);
    for (int i = 3; i < 7; ++i) put(1, i - 3, labels[i], Text2[i]);
    for (int i = 7; i < 10; ++i) put(2, i - 7, labels[i], Text2[i]);
    // A span of 7 from column 1 runs to column 7, the full width of the eight-column grid.
    put(3, 0, labels[10], Text2[10], 7);
    // The bank name box and its drop-down button share one grid cell, with no spacing, so that
    // they look like a combo box.
    auto* bankBox = new QWidget(Frame1[0]);
    auto* bankRow = new QHBoxLayout(bankBox);
    bankRow->setContentsMargins(0, 0, 0, 0);
    bankRow->setSpacing(0);
    bankRow->addWidget(Text5[0]);
    bankRow->addWidget(Command13);
    put(4, 0, BankBoxLabels()[0], bankBox);
    for (int i = 1; i < 4; ++i) put(4, i, BankBoxLabels()[i], Text5[i]);
    put(5, 0, BankBoxLabels()[4], Text5[4]);
    g->addWidget(Check1, 5, 3);

    auto* buttons = new QHBoxLayout;
    Command3 = Button(QStringLiteral("Command3"), QStringLiteral("确定(&T)"), Frame1[0]);
    Command10 = Button(QStringLiteral("Command10"), QStringLiteral("收费标准设置"), Frame1[0]);
    Command1 = Button(QStringLiteral("Command1"), QStringLiteral("进户收费"), Frame1[0]);
    Command2 = Button(QStringLiteral("Command2"), QStringLiteral("迁出处理"), Frame1[0]);
    Command15 = Button(QStringLiteral("Command15"), QStringLiteral("了解变更"), Frame1[0]);
    Command12 = Button(QStringLiteral("Command12"), QStringLiteral("关闭"), Frame1[0]);
    for (QPushButton* b : {Command3, Command10, Command1, Command2, Command15, Command12}) {
        b->setFixedSize(TwipsToPixels(1350), TwipsToPixels(345));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    g->addLayout(buttons, 6, 0, 1, 8);
    panel->addWidget(Frame1[0]);

    Frame1[1] = new QGroupBox(QStringLiteral("业户(成员)信息"), Picture2);
    Frame1[1]->setObjectName(QStringLiteral("Frame1_1"));
    auto* membersLayout = new QVBoxLayout(Frame1[1]);
    Members = new MemberEditorPanel(db_, MemberEditorPanel::Host::Register, Frame1[1]);
    // Members gets a function, not a value, so it can ask for the household at the time it needs
    // it; the key changes with every room chosen.
    Members->householdKey = [this] { return householdKey(); };
    membersLayout->addWidget(Members);
    Frame1[1]->setEnabled(false);
    panel->addWidget(Frame1[1], 1);
    Picture2->hide();

    // Added to no layout, so that it can float over the boxes. Its parent is Picture2, and
    // Command13_Click works out its position in that widget's coordinates.
    List1 = new QListWidget(Picture2);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();

    // A child of the form and not of Picture2, so hiding the panel does not hide it; the office
    // and node handlers hide it themselves.
    Frame2 = new QGroupBox(QStringLiteral("迁出信息输入"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setAutoFillBackground(true);
    Frame2->resize(TwipsToPixels(3645), TwipsToPixels(2115));
    auto* f2 = new QGridLayout(Frame2);
    Text1 = new QLineEdit(Frame2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text4 = new QPlainTextEdit(Frame2);
    Text4->setObjectName(QStringLiteral("Text4"));
    Command4 = Button(QStringLiteral("Command4"), QStringLiteral("确定"), Frame2);
    Command8 = Button(QStringLiteral("Command8"), QStringLiteral("关闭"), Frame2);
    f2->addWidget(new QLabel(QStringLiteral("迁出日期"), Frame2), 0, 0);
    f2->addWidget(Text1, 0, 1);
    f2->addWidget(new QLabel(QStringLiteral("迁出原因"), Frame2), 1, 0);
    f2->addWidget(Text4, 1, 1);
    auto* f2buttons = new QHBoxLayout;
    f2buttons->addWidget(Command4);
    f2buttons->addWidget(Command8);
    f2->addLayout(f2buttons, 2, 0, 1, 2);
    Frame2->hide();

    // These depend on a chosen room or household, and TreeView1_NodeClick turns them on as far as
    // the room allows.
    for (QPushButton* b : {Command1, Command2, Command3, Command10, Command15}) b->setEnabled(false);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

// Everything is placed by hand from the bottom up: status bar, button bar, then the tree in what
// is left. The panel lies over the tree, centred.
void frm业主及使用人信息管理::layoutScreen() {
    const int w = width();
    const int barHeight = TwipsToPixels(465);
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusHeight, w, statusHeight);
    Picture1->setGeometry(0, height() - statusHeight - barHeight, w, barHeight);
    const int barTop = Picture1->y();
    const int panelHeight = TwipsToPixels(9495);
    const int treeLeft = TwipsToPixels(60), treeTop = TwipsToPixels(540);
    // Clamped at zero because a very small window would give a negative width or height.
    TreeView1->setGeometry(treeLeft, treeTop, std::max(0, w - treeLeft - TwipsToPixels(90)),
                           std::max(0, barTop - treeTop));
    // The panel keeps its width beside the tree and takes the window's height above
    // the bar, so that the members grid grows with the window.
    const int margin = TwipsToPixels(60);
    // At least the design width or what the contents need, but not wider than the window.
    const int panelWidth = std::min(std::max(TwipsToPixels(9855), Picture2->minimumSizeHint().width()), w);
    // The height is the largest of three wishes, capped at barTop. With panelHeight 600, margin 4
    // and a small minimum hint, a barTop of 900 gives max(600, 892) = 892 and a top of 4; a barTop
    // of 500 gives max(500, 492) = 500 and a top of 0. From here on the local name hides the
    // height() method, so the calls to it stand above.
    const int height = std::min(std::max({std::min(panelHeight, barTop), barTop - 2 * margin, Picture2->minimumSizeHint().height()}), barTop);
    Picture2->setGeometry((w - panelWidth) / 2, std::max(0, (barTop - height) / 2), panelWidth, height);
}

void frm业主及使用人信息管理::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutScreen();
}

void frm业主及使用人信息管理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The parent is a sub-window when the form is hosted in an MDI area; with any other parent the
    // form keeps its size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}

// Gives an empty string while no office is chosen; otherwise the code is taken from the text shown
// in the combo box.
QString frm业主及使用人信息管理::officeCode() const {
    return Combo1->currentIndex() < 0 ? QString() : OfficeCodeOf(Combo1->currentText()).trimmed();
}

void frm业主及使用人信息管理::List赋值() {
    List1->addItems(BankNames());
}

// Finds nodes already in the tree. A room of a building that has not been opened yet gives
// nullptr, because its nodes do not exist.
QTreeWidgetItem* frm业主及使用人信息管理::findNode(const QString& key) const {
    // Buildings first: a building is found without walking the rooms of those before it.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->data(0, kKeyRole).toString() == key) return TreeView1->topLevelItem(i);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = TreeView1->topLevelItem(i);
        for (int j = 0; j < b->childCount(); ++j)
            if (b->child(j)->data(0, kKeyRole).toString() == key) return b->child(j);
    }
    return nullptr;
}

// Starts afresh for the chosen office. If the user declines to leave unsaved work, nothing below
// runs and the tree and room stay as they were.
void frm业主及使用人信息管理::Combo1_Click() {
    if (Combo1->currentIndex() < 0 || !work_->mayLeave(Combo1)) return;
    try {
        CurrentRoomId = 0;
        householdKey_.clear();
        Frame2->hide();  // a move-out begun in another office is not carried over
        Text4->clear();
        // The search position belongs to the former office, so it is dropped with the selection.
        SearchResults = SearchCursor();
        // Read before the tree is cleared, so that a failing query does not empty it.
        QList<BuildingNode> buildings = LoadBuildingNodes(db_, officeCode());
        TreeView1->clear();
        // The held rooms were loaded for the former office and must go with its tree nodes.
        rooms_.clear();
        for (const BuildingNode& b : buildings) {
            auto* node = new QTreeWidgetItem(TreeView1, {b.address});
            // Building keys are "ID" plus the number and room keys are the number plus "S":
            // building 12 is "ID12", room 345 is "345S". The two forms keep a building and a room
            // with the same number apart.
            node->setData(0, kKeyRole, QStringLiteral("ID%1").arg(b.lId));
            node->setIcon(0, FolderNodeIcon());
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);  // rooms come on opening
        }
        CmdCX[0]->setEnabled(false);
        CmdCX[1]->setEnabled(false);
        ClearCol();
        for (QPushButton* b : {Command1, Command2, Command3, Command10, Command15}) b->setEnabled(false);
        Frame1[1]->setEnabled(false);
        EnableHandOff(Command16, true, kHouseholdResultsForm);
        Command11->setEnabled(false);
        Picture2->hide();
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Combo1_Click"));
    }
}

// Adds the rooms of one building. It does not look for rooms already there, so callers must check
// that the building has no children, or the rooms would appear twice.
void frm业主及使用人信息管理::添加室节点(const QString& lId) {
    QTreeWidgetItem* building = findNode(QStringLiteral("ID") + lId);
    if (!building) return;
    // The nodes are made whole before they join the tree: one change for the tree, not one a value.
    QList<QTreeWidgetItem*> nodes;
    // The loader passed in reads the rooms of the whole office, and rooms_ picks out those of this
    // building.
    for (const RoomNode& r : rooms_.of(lId.toLongLong(), [this] { return LoadOfficeRoomNodes(db_, officeCode()); })) {
        auto* node = new QTreeWidgetItem(QStringList{r.text});
        node->setData(0, kKeyRole, QStringLiteral("%1S").arg(r.sId));
        node->setData(0, kAreaRole, r.area);
        node->setIcon(0, FileNodeIcon());
        nodes << node;
    }
    // The nodes are created without a parent; from here the building owns them.
    building->addChildren(nodes);
    // Once the rooms are known, a building without any loses the expander it was given in
    // Combo1_Click.
    building->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void frm业主及使用人信息管理::nodeClickSafely(QTreeWidgetItem* node) {
    try {
        TreeView1_NodeClick(node);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// Shows what a node stands for. Returns false for a null node or when the user stays with unsaved
// work, and true once the node is shown; a failed household read is passed on as DbError.
bool frm业主及使用人信息管理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return false;
    // Another node while the household's boxes hold unsaved work: asked on the room shown.
    const auto showNode = [this](QTreeWidgetItem* n) {
        const QSignalBlocker quiet(TreeView1);
        if (n) TreeView1->setCurrentItem(n);
    };
    // The first function puts the tree back on the room the unsaved work belongs to, the second
    // returns to the node clicked. With CurrentRoomId 0 there is no such room, and showNode leaves
    // the selection alone.
    if (!work_->mayLeave([&] { showNode(CurrentRoomId ? findNode(QStringLiteral("%1S").arg(CurrentRoomId)) : nullptr); },
                         [&] { showNode(node); }))
        return false;
    // Marks the boxes as unchanged on each way out from here, exceptions included, because filling
    // them is not the user's typing. It stands after the mayLeave test so that a refusal keeps the
    // work unsaved.
    const auto marked = qScopeGuard([this] { work_->mark(); });
    Frame2->hide();
    List1->hide();
    Members->resetEditor();
    const QString key = node->data(0, kKeyRole).toString();
    // Everything that is not a room key lands here: the panel is hidden, and a building without
    // child nodes gets its rooms. For "ID12", mid(2) gives "12".
    if (key.startsWith(QStringLiteral("ID")) || !key.endsWith(u'S')) {
        hidePanel();
        if (key.startsWith(QStringLiteral("ID")) && node->childCount() == 0) 添加室节点(key.mid(2));
        return true;
    }

    // The room's household is read before the panel changes; the panel is then set once,
    // each control straight to what this room shows (a panel already shown stays shown).
    const int sId = key.chopped(1).toInt();
    std::optional<HouseholdRow> h;
    try {
        h = LoadCurrentHousehold(db_, sId);
    } catch (const DbError&) {
        // Nothing of the room shown before may be saved onto this one.
        hidePanel();
        householdKey_.clear();
        throw;
    }
    CurrentRoomId = sId;
    Label1[16]->setText((node->parent() ? node->parent()->text(0) : QString()) + node->text(0));
    // Kept as a member because Command1_Click sends the same area text to the move-in charges
    // screen.
    areaTag_ = AreaText(node->data(0, kAreaRole).toDouble());
    Label1[1]->setText(QStringLiteral("建筑面积：") + areaTag_);
    Command3->setEnabled(true);
    EnableHandOff(Command15, true, kChangeHistory);
    Command11->setEnabled(true);

    // No household in this room: the boxes are emptied, the date boxes get today's date, and
    // Command3 stays on so that a new household can be entered. Members and the charge buttons
    // stay off, as they need a household key.
    if (!h) {
        householdKey_.clear();
        for (int i = 0; i < kHouseholdBoxes; ++i)
            ShowBoxText(Text2[i], std::find(kDateBoxes.begin(), kDateBoxes.end(), i) != kDateBoxes.end() ? TodayText()
                                                                                                     : QString());
        // A room without a household shows no bank data, so that a new household never
        // takes over the bank account of the one shown before.
        for (QLineEdit* b : Text5) ShowBoxText(b, QString());
        Check1->setChecked(false);
        Members->clearAll();
        Label1[22]->setText(QStringLiteral("提醒：请输入业户信息"));
        for (QPushButton* b : {Command1, Command2, Command10}) b->setEnabled(false);
        Frame1[1]->setEnabled(false);
        Text2[0]->setEnabled(true);
        showPanel();
        return true;
    }
    // Keeps the values as they were read; Command3_Click passes them to SaveHousehold beside the
    // edited ones.
    asRead_ = h->boxes;
    for (int i = 0; i < kHouseholdBoxes; ++i) ShowBoxText(Text2[i], h->boxes.text2[i]);
    for (int i = 0; i < kBankBoxes; ++i) ShowBoxText(Text5[i], h->boxes.text5[i]);
    Check1->setChecked(h->boxes.sms);
    householdKey_ = QString::number(h->zhId);
    Frame1[1]->setEnabled(true);
    // One reminder is shown, the earliest open step first: a household that has neither moved in
    // nor has standards is told about the move-in.
    if (!h->movedIn) Label1[22]->setText(QStringLiteral("提醒：尚未办理进户") + kRenameHint);
    else if (!h->hasStandards) Label1[22]->setText(QStringLiteral("提醒：尚未设置收费标准") + kRenameHint);
    else Label1[22]->setText(QStringLiteral("提醒：") + kRenameHint);
    // The caption offers viewing when the household has moved in and has standards; in the other
    // cases it offers setting them.
    Command10->setText(h->movedIn && h->hasStandards ? QStringLiteral("查看收费标准") : QStringLiteral("收费标准设置"));
    EnableHandOff(Command10, true, kStandards);
    Command2->setEnabled(h->movedIn);
    showPanel();
    // Emptied before loading, because 住户资料 handles a database error itself and the former
    // household's members would otherwise stay in the grid.
    Members->clearAll();
    住户资料();
    EnableHandOff(Command1, true, kMoveInCharges);
    return true;
}

// Empties the boxes as well as hiding the panel, and turns off Command3 so that the emptied boxes
// cannot be saved with the button. The selection fields are left to the caller.
void frm业主及使用人信息管理::hidePanel() {
    ClearCol();
    for (QPushButton* b : {Command1, Command2, Command3, Command10, Command11, Command15}) b->setEnabled(false);
    Frame1[1]->setEnabled(false);
    Label1[22]->setText(QStringLiteral("提醒：") + kRenameHint);
    Picture2->hide();
}

// Raised because it overlaps the tree, which is its sibling.
void frm业主及使用人信息管理::showPanel() {
    Picture2->show();
    Picture2->raise();
}

void frm业主及使用人信息管理::住户资料() {
    try {
        Members->loadMembers(householdKey());
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// The closing mark() makes the empty boxes the new unchanged state; without it the clearing itself
// would count as unsaved work.
void frm业主及使用人信息管理::ClearCol() {
    for (QWidget* b : Text2) ShowBoxText(b, QString());
    // A room without a household shows no bank data, so that a new household never
    // takes over the bank account of the one shown before.
    for (QLineEdit* b : Text5) ShowBoxText(b, QString());
    Check1->setChecked(false);
    Members->clearAll();
    work_->mark();
}

// Collects the boxes in the same shape in which a household is read, so that both can be handed to
// SaveHousehold.
HouseholdBoxes frm业主及使用人信息管理::boxes() const {
    HouseholdBoxes b;
    for (int i = 0; i < kHouseholdBoxes; ++i) b.text2[i] = BoxText(Text2[i]);
    for (int i = 0; i < kBankBoxes; ++i) b.text5[i] = Text5[i]->text();
    b.sms = Check1->isChecked();
    return b;
}

// Takes over a rename made elsewhere, if it concerns the household shown. The four boxes are
// overwritten, and asRead_ follows them so that it still matches what is stored.
void frm业主及使用人信息管理::householdRenamed(qint64 zhId, const QString& name, const QString& idCard,
                                              const QString& work, const QString& remark) {
    if (householdKey_.isEmpty() || zhId != householdKey()) return;
    // Asked before the boxes change, since setting them would itself look like typing. If there
    // was typed work, the state is not marked and the user is still asked about it.
    const bool typed = work_->unsaved();
    const std::pair<int, QString> boxes[] = {{0, name}, {3, idCard}, {8, work}, {10, remark}};
    for (const auto& [i, text] : boxes) {
        SetBoxText(Text2[i], text);
        if (asRead_) asRead_->text2[i] = text;
    }
    if (!typed) work_->mark();  // the renamed household as stored
}

// Checks, saves and then brings the form in line with the database. A failed check or save leaves
// the typed text in place for another try.
void frm业主及使用人信息管理::Command3_Click() {
    HouseholdBoxes b = boxes();
    if (auto problem = CheckHouseholdBoxes(b)) {
        MsgBox(problem->message, kAppTitle);
        // A negative box number means the problem belongs to no single box, so the focus stays
        // where it is.
        if (problem->box >= 0) Text2[problem->box]->setFocus();
        return;
    }
    try {
        // The earlier values are passed for a household that was read before. A new one has an
        // empty key and gets nullptr, because asRead_ may still hold the values of a room shown
        // earlier.
        qint64 key = SaveHousehold(db_, HouseholdSaveKind::Register, householdKey(), CurrentRoomId, b,
                                   householdKey_.isEmpty() || !asRead_ ? nullptr : &*asRead_);
        // For a new household this is the moment it gets its key, so the next save goes to the
        // same record and Members can work with it.
        householdKey_ = QString::number(key);
        // Read again so that asRead_ holds what was stored, not what was typed.
        if (std::optional<HouseholdRow> saved = LoadHousehold(db_, key)) asRead_ = saved->boxes;
        EnableHandOff(Command1, true, kMoveInCharges);
        Command2->setEnabled(true);
        Frame1[1]->setEnabled(true);
        work_->mark();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

// Opens the move-out box once the household's accounts are found settled; nothing is written until
// Command4_Click.
void frm业主及使用人信息管理::Command2_Click() {
    if (householdKey_.isEmpty()) return;
    try {
        if (!IsHouseholdSettled(db_, householdKey())) {
            MsgBox(QStringLiteral("尚未结账过，暂时不能作迁出处理"), kAppTitle);
            return;
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    Text1->setText(TodayText());
    Text4->clear();  // a reason belongs to one household
    const QRect p = Picture2->geometry();
    // Frame2 and Picture2 have the same parent, so the panel's geometry can be used directly to
    // centre the box over it.
    Frame2->move(p.left() + (p.width() - Frame2->width()) / 2, p.top() + (p.height() - Frame2->height()) / 2);
    Frame2->show();
    Frame2->raise();
    Text1->setFocus();
}

// Confirms, checks the date, then writes. Each early return after the first leaves the box open
// with its text, so the user can correct the date or try again.
void frm业主及使用人信息管理::Command4_Click() {
    if (householdKey_.isEmpty()) {
        Frame2->hide();
        return;
    }
    if (MsgBox(QStringLiteral("确认对") + BoxText(Text2[0]) + QStringLiteral("作迁出处理?"), kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (auto problem = CheckMoveOutDate(Text1->text())) {
        MsgBox(problem->message, kAppTitle);
        Text1->setFocus();
        return;
    }
    try {
        MoveOutHousehold(db_, householdKey(), Text1->text(), Text4->toPlainText());
    } catch (const DbError& e) {
        ReportDbError(e);
        return;
    }
    ClearCol();
    Frame1[1]->setEnabled(false);
    // With the key empty, Command1_Click, Command2_Click and this method treat the form as having
    // no household, so the same move-out cannot be sent twice.
    householdKey_.clear();
    Frame2->hide();
    Label1[22]->setText(QStringLiteral("提醒："));
    Label1[1]->clear();
    // Nothing is left to charge or move out until the room is chosen again.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command10->setEnabled(false);
}

void frm业主及使用人信息管理::Command8_Click() { Frame2->hide(); }

// Inside an MDI area the surrounding sub-window is closed, not just the form within it.
void frm业主及使用人信息管理::Command9_Click() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void frm业主及使用人信息管理::Command11_Click() { Picture2->show(); }
// Hides the panel without emptying it, so Command11_Click can bring the same room back with its
// text.
void frm业主及使用人信息管理::Command12_Click() { Picture2->hide(); }

// Works as a toggle: a second click closes the list without a choice.
void frm业主及使用人信息管理::Command13_Click() {
    if (List1->isVisible()) {
        List1->hide();
        return;
    }
    // The bank box sits several widgets deep inside the panel, so the point under its lower left
    // corner has to be converted to the panel's coordinates.
    const QPoint below = Text5[0]->mapTo(Picture2, QPoint(0, Text5[0]->height()));
    List1->setGeometry(below.x(), below.y(), TwipsToPixels(4200), TwipsToPixels(2400));
    List1->show();
    List1->raise();
}

void frm业主及使用人信息管理::List1_Click() {
    if (QListWidgetItem* item = List1->currentItem()) Text5[0]->setText(item->text());
    List1->hide();
}

// Needs a stored household, as the charges screen is opened on its key. The office and area go
// along in the request.
void frm业主及使用人信息管理::Command1_Click() {
    if (householdKey_.isEmpty() || !HasScreen(kMoveInCharges)) return;
    ReopenScreen(kMoveInCharges,
                 {.role = QStringLiteral("进户收费"), .caller = this,
                  .request = MoveInChargesRequest{.office = officeCode(), .householdId = householdKey(), .area = areaTag_}});
}

// The start date is tested first, so an empty or unreadable date gives the message whether or not
// there is a household.
void frm业主及使用人信息管理::Command10_Click() {
    if (!ParseDate(BoxText(Text2[7]), kDatabaseDateRules).isValid()) {
        MsgBox(QStringLiteral("请输入开始收费日期"), kAppTitle);
        return;
    }
    if (householdKey_.isEmpty() || !HasScreen(kStandards)) return;
    try {
        // chargeFrom is the text in the box at this moment, which may differ from the stored date
        // if the household has not been saved since.
        RunScreen(kStandards, {.role = QStringLiteral("业户收费标准设置"), .caller = this,
                               .request = HouseholdStandardsSheetRequest{.householdId = householdKey(),
                                                                         .roomId = CurrentRoomId,
                                                                         .chargeFrom = BoxText(Text2[7])}});
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// Asks for a room but no household, so the changes of an empty room can be looked up too. The
// caption joins the texts of the building and room nodes.
void frm业主及使用人信息管理::Command15_Click() {
    if (!HasScreen(kChangeHistory)) return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    QString caption = node ? (node->parent() ? node->parent()->text(0) : QString()) + node->text(0) : QString();
    try {
        ReopenScreen(kChangeHistory, {.role = QStringLiteral("了解变更"), .caller = this,
                                      .request = ChangeHistoryRequest{.roomId = CurrentRoomId, .caption = caption}});
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// Both a household and a room are required, because the request carries both keys.
void frm业主及使用人信息管理::打开验收情况() {
    if (householdKey_.isEmpty() || CurrentRoomId == 0) return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    QString caption = node ? (node->parent() ? node->parent()->text(0) : QString()) + node->text(0) : QString();
    // A building "3栋" with the room "501" gives "3栋501室/" followed by the text of the name box.
    caption += QStringLiteral("室/") + BoxText(Text2[0]);
    try {
        ReopenScreen(kAcceptance, {.role = QStringLiteral("新进户验收"), .caller = this,
                                   .request = AcceptanceRequest{.householdId = householdKey(), .roomId = CurrentRoomId,
                                                                .caption = caption}});
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}
