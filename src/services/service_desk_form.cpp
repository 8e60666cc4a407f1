/*
 * Builds the service desk window with a repair half and a complaint half, one shown at a time,
 * each with query options, a list, an entry frame and a status bar. The constructor creates the
 * widgets, Form_Load then fills combos, dates and lists, and each half's UnsavedWork is marked
 * after that. Choosing a household for a repair runs from the office combo through the building
 * nodes to rooms read on the first click, whose node data fills the entry boxes and key tags. Each
 * office combo shares its indexes with a list of entries, so the two are refilled together.
 */
#include "services/service_desk_form.h"
#include "common/date_box.h"
#include "common/unsaved_work.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/staff.h"
#include "common/ui_services.h"
#include "services/date_time_picker.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QLabel* DeskCaption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QPushButton* DeskButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// A small square button at the right end of a box ("…", or the picker's picture).
QPushButton* DeskEndButton(const QString& text, QWidget* parent) {
    auto* b = DeskButton(text, parent);
    b->setFixedWidth(TwipsToPixels(330));
    return b;
}

// Fills the caller's array with seven labels owned by the bar: 0 and 2 are captions, 1 and 3 take
// the department and post in fillStatusBar, 4 takes the spare width, 5 and 6 show the date and the
// time.
QStatusBar* DeskStatusBar(QWidget* parent, QLabel* panels[7]) {
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    const char* captions[7] = {"部门", "", "岗位", "", "", "", ""};
    for (int i = 0; i < 7; ++i) {
        panels[i] = new QLabel(QString::fromUtf8(captions[i]), bar);
        bar->addPermanentWidget(panels[i], i == 4 ? 1 : 0);
    }
    ShowClockIn(panels[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(panels[6], QStringLiteral("HH:mm"));
    return bar;
}

QLabel* DeskTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    return title;
}

QDateEdit* DeskDate(QWidget* parent) {
    auto* d = new DateBox(parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// A row of widgets from the left, the rest of the row empty.
QWidget* DeskRow(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        // The widgets come in with another parent and move into the row here, so a caller can
        // build them with the half as parent.
        w->setParent(row);
        l->addWidget(w);
    }
    l->addStretch(1);
    return row;
}

// A box with its button at the right end.
QWidget* DeskBoxWithButton(QWidget* parent, QWidget* box, QPushButton* button) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(box, 1);
    l->addWidget(button);
    return w;
}

// A list of the desk: a header row, whole rows selected, not edited in place.
FlexGrid* DeskGrid(QWidget* parent, const QString& name, const QString& format) {
    auto* g = new FlexGrid(parent);
    g->setObjectName(name);
    g->setFormatString(format);
    g->setRows(1);
    g->setSelectionByRow(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

QTreeWidget* DeskTree(QWidget* parent) {
    auto* t = new QTreeWidget(parent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    return t;
}

// The header of a list: texts followed by blanks that set the starting widths.
QString DeskFormat(const QList<std::pair<const char*, int>>& columns, int hidden) {
    QStringList parts;
    // {"地址", 2} becomes "<地址" and two blanks, columns are joined by "|", and each of the `hidden`
    // ones ends up as a bare "<". Captions plus `hidden` must equal the cells of a row: 16 + 9 =
    // 25 for RepairOrderRow::cells.
    for (const auto& [text, blanks] : columns) parts << u'<' + QString::fromUtf8(text) + QString(blanks, u' ');
    for (int i = 0; i < hidden; ++i) parts << QStringLiteral("<");
    return parts.join(u'|');
}
}

frm服务受理::frm服务受理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kServiceDeskForm);
    setWindowTitle(QStringLiteral("服务受理"));
    auto* root = new QVBoxLayout(this);
    root->addLayout(buildTop());
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    root->addWidget(Line1);
    // Both halves must exist before the build methods, which use them as parents. buildPanels
    // comes last because a later sibling lies above an earlier one, and its panels have to cover
    // the half's widgets.
    Picture10 = new QWidget(this);
    Picture11 = new QWidget(this);
    buildRepairHalf();
    buildComplaintHalf();
    buildPanels();
    root->addWidget(Picture10, 1);
    root->addWidget(Picture11, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);
    Picture11->hide();
    resize(1100, 760);
    repairWork_ = new UnsavedWork(this, QStringLiteral("报修单"));
    // Text1[4] has no line edit; the multi-line Text1_4 stands in for it, so the loop skips the
    // empty place.
    QList<QWidget*> repairBoxes{Text1_4, Combo2, Option2[0], Option2[1], Option3[0], Option3[1], Check1};
    for (QLineEdit* box : Text1)
        if (box) repairBoxes << box;
    repairWork_->watch(repairBoxes);
    // Saving goes through the same method as the 确定 button and counts as possible while that
    // button is enabled.
    repairWork_->savesBy([this] { Command4_Click(); }, [this] { return Command4->isEnabled(); });
    complaintWork_ = new UnsavedWork(this, QStringLiteral("投诉单"));
    QList<QWidget*> complaintBoxes{Text10_4, Combo20, Combo40, Combo50};
    for (QLineEdit* box : Text10)
        if (box) complaintBoxes << box;
    complaintWork_->watch(complaintBoxes);
    complaintWork_->savesBy([this] { Command40_Click(); }, [this] { return Command40->isEnabled(); });
    Form_Load();
    // Marked after Form_Load, which itself changes watched boxes such as Combo2 and Combo40; an
    // earlier mark would precede those changes.
    repairWork_->mark();
    complaintWork_->mark();
    OnScreenActivate(this, [this] { Form_Activate(); });
}

bool frm服务受理::mayLeaveRow(UnsavedWork* work, FlexGrid* grid, int shownRow) {
    // The grid has already moved to the clicked row when this runs, so that row is kept before
    // anything moves it back.
    const int wanted = grid->row();
    const auto showRow = [grid](int r) {
        // Quiet, as moving the row from code must not be taken for a new choice. Row 0 is the
        // header, so row 3 of the grid is selectRow(2), and a `shownRow` of 0 or less moves
        // nothing.
        const QSignalBlocker quiet(grid);
        if (r >= 1 && r < grid->rows()) {
            grid->setRow(r);
            grid->selectRow(r - 1);
        }
    };
    // The first callback returns to the row whose record is still in the entry frame, the second
    // goes on to the clicked one.
    return work->mayLeave([&] { showRow(shownRow); }, [&] { showRow(wanted); });
}

QHBoxLayout* frm服务受理::buildTop() {
    auto* row = new QHBoxLayout;
    Command14 = DeskButton(QStringLiteral("报修接待"), this);
    Command15 = DeskButton(QStringLiteral("客户投诉"), this);
    Command16 = DeskButton(QStringLiteral("延伸服务"), this);
    Command6 = DeskButton(QStringLiteral("退出"), this);
    row->addWidget(Command14);
    row->addWidget(Command15);
    row->addWidget(Command16);
    row->addStretch(1);
    row->addWidget(Command6);
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    return row;
}

void frm服务受理::buildRepairHalf() {
    auto* half = new QVBoxLayout(Picture10);
    half->setContentsMargins(0, 0, 0, 0);
    half->addWidget(DeskTitle(QStringLiteral("报修信息"), Picture10));
    const char* captions[4] = {"默认（当月报修服务单）", "指定日期范围", "报修来源", "按报修人查询"};
    for (int i = 0; i < 4; ++i) Option1[i] = new QRadioButton(QString::fromUtf8(captions[i]), Picture10);
    Option1[0]->setChecked(true);
    for (QDateEdit*& d : DTPicker1) d = DeskDate(Picture10);
    Combo1 = new QComboBox(Picture10);
    Combo1->addItems({kSourceHousehold, kSourceInternal});
    // Starts with no source, the state CheckRepairListQuery refuses for a query by source.
    Combo1->setCurrentIndex(-1);
    Text2 = new QLineEdit(Picture10);
    Command2 = DeskButton(QStringLiteral("确定"), Picture10);
    half->addWidget(DeskRow(Picture10, {Option1[0], Option1[1], DTPicker1[0], DeskCaption(QStringLiteral("至"), Picture10),
                                        DTPicker1[1], Option1[2], Combo1, Option1[3], Text2, Command2}));
    MSFlexGrid1 = DeskGrid(Picture10, QStringLiteral("MSFlexGrid1"),
                           DeskFormat({{"序", 0}, {"任务单编号", 0}, {"报修来源", 2}, {"报修人", 3}, {"地址", 23},
                                       {"联系电话", 10}, {"报修时间", 12}, {"报修内容", 16}, {"报修部位", 3},
                                       {"预约时间", 14}, {"接待", 4}, {"派工时间", 9}, {"完成", 0}, {"销单时间", 11},
                                       {"回访时间", 10}, {"确认时间", 12}},
                                      9));
    half->addWidget(MSFlexGrid1, 1);

    Frame1 = new QGroupBox(Picture10);
    auto* grid = new QGridLayout(Frame1);
    for (int i = 0; i < 9; ++i) {
        // Index 4 is the repair content, which needs several lines and is held by Text1_4.
        if (i == 4) continue;
        Text1[i] = new QLineEdit(Frame1);
        // The filter sees the focus arrive, which decides whether Command1 shows.
        Text1[i]->installEventFilter(this);
    }
    Text1_4 = new QPlainTextEdit(Frame1);
    Text1_4->setTabChangesFocus(true);
    Text1_4->installEventFilter(this);
    Text1_4->setFixedHeight(TwipsToPixels(900));
    Text1[6]->setReadOnly(true);
    Text1[6]->setText(QStringLiteral("<保存时自动生成>"));
    Text1[7]->setReadOnly(true);
    // Radio buttons exclude one another per parent widget, so source and place each get a parent
    // of their own; in one widget, choosing a place would clear the source.
    auto* sources = new QWidget(Frame1);
    auto* sourceRow = new QHBoxLayout(sources);
    sourceRow->setContentsMargins(0, 0, 0, 0);
    auto* places = new QWidget(Frame1);
    auto* placeRow = new QHBoxLayout(places);
    placeRow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        Option2[i] = new QRadioButton(i == 0 ? kSourceHousehold : kSourceInternal, sources);
        sourceRow->addWidget(Option2[i]);
        Option3[i] = new QRadioButton(i == 0 ? kPlacePrivate : kPlacePublic, places);
        placeRow->addWidget(Option3[i]);
        // `clicked` comes from the user's action, so setChecked from code does not run these
        // methods.
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
        connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    }
    Option2[0]->setChecked(true);
    Option3[0]->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral("保修期内"), Frame1);
    Combo2 = new QComboBox(Frame1);
    Combo2->setEditable(true);
    Command1 = DeskEndButton(QStringLiteral("▲"), Frame1);
    Command1->setToolTip(QStringLiteral("选择报修业户"));
    Command9 = DeskEndButton(QStringLiteral("…"), Frame1);
    Command10 = DeskEndButton(QStringLiteral("…"), Frame1);
    Command17 = DeskEndButton(QStringLiteral("…"), Frame1);
    Command17->setToolTip(QStringLiteral("选择套内设备"));
    auto withButton = [this](QWidget* box, QPushButton* button) { return DeskBoxWithButton(Frame1, box, button); };
    grid->addWidget(DeskCaption(QStringLiteral("任务单编号"), Frame1), 0, 0);
    grid->addWidget(Text1[6], 0, 1);
    grid->addWidget(DeskCaption(QStringLiteral("报修性质"), Frame1), 0, 2);
    grid->addWidget(sources, 0, 3);
    grid->addWidget(DeskCaption(QStringLiteral("报修时间"), Frame1), 0, 4);
    grid->addWidget(withButton(Text1[0], Command9), 0, 5);
    grid->addWidget(Check1, 0, 6);
    grid->addWidget(DeskCaption(QStringLiteral("报修人"), Frame1), 1, 0);
    grid->addWidget(Text1[1], 1, 1);
    grid->addWidget(DeskCaption(QStringLiteral("地址"), Frame1), 1, 2);
    // Room for an address of some thirty characters (digits are narrower), whatever the other columns take.
    Text1[2]->setMinimumWidth(Text1[2]->fontMetrics().horizontalAdvance(QString(28, QChar(0x56FD))));
    grid->addWidget(withButton(Text1[2], Command1), 1, 3);
    grid->addWidget(DeskCaption(QStringLiteral("联系电话"), Frame1), 1, 4);
    grid->addWidget(Text1[3], 1, 5, 1, 2);  // a telephone box wide enough for several numbers
    grid->addWidget(DeskCaption(QStringLiteral("报修部位"), Frame1), 2, 0);
    grid->addWidget(places, 2, 1);
    grid->addWidget(DeskCaption(QStringLiteral("预约时间"), Frame1), 2, 2);
    grid->addWidget(withButton(Text1[5], Command10), 2, 3);
    grid->addWidget(DeskCaption(QStringLiteral("接待/派工人"), Frame1), 2, 4);
    grid->addWidget(Combo2, 2, 5);
    grid->addWidget(DeskCaption(QStringLiteral("套内设备"), Frame1), 3, 0);
    grid->addWidget(withButton(Text1[7], Command17), 3, 1);
    grid->addWidget(DeskCaption(QStringLiteral("维修单位"), Frame1), 3, 2);
    grid->addWidget(Text1[8], 3, 3);
    grid->addWidget(DeskCaption(QStringLiteral("报修内容"), Frame1), 4, 0);
    grid->addWidget(Text1_4, 4, 1, 1, 5);
    auto* buttons = new QGridLayout;
    Command3 = DeskButton(QStringLiteral("新报修"), Frame1);
    Command4 = DeskButton(QStringLiteral("确定"), Frame1);
    Command12 = DeskButton(QStringLiteral("派工"), Frame1);
    Command5 = DeskButton(QStringLiteral("打印"), Frame1);
    Command11 = DeskButton(QStringLiteral("打印任务单"), Frame1);
    Command13 = DeskButton(QStringLiteral("作废派工单"), Frame1);
    buttons->addWidget(Command3, 0, 0);
    buttons->addWidget(Command4, 1, 0);
    buttons->addWidget(Command12, 2, 0);
    buttons->addWidget(Command5, 0, 1);
    buttons->addWidget(Command11, 1, 1);
    buttons->addWidget(Command13, 2, 1);
    grid->addLayout(buttons, 4, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 1);
    half->addWidget(Frame1);
    // These start disabled. Command4 being off also tells repairWork_ that saving isn't possible
    // yet.
    for (QPushButton* b : {Command4, Command5, Command12, Command13}) b->setEnabled(false);
    // The address keeps its width whether the button beside it shows or not.
    QSizePolicy keepRoom = Command1->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    Command1->setSizePolicy(keepRoom);
    // eventFilter shows it once the name, address or telephone box gets the focus.
    Command1->hide();

    StatusBar2 = DeskStatusBar(Picture10, Panels2);
    half->addWidget(StatusBar2);

    // Tab order: the list's options, the list, then the entry row by row and its buttons.
    QWidget* chain[] = {Option1[0], Option1[1], DTPicker1[0], DTPicker1[1], Option1[2], Combo1, Option1[3], Text2,
                        Command2, MSFlexGrid1, Option2[0], Option2[1], Text1[0], Command9, Check1, Text1[1], Text1[2],
                        Command1, Text1[3], Option3[0], Option3[1], Text1[5], Command10, Combo2, Text1[7], Command17,
                        Text1[8], Text1_4, Command3, Command4, Command12, Command5, Command11, Command13};
    // Each call links one widget to the next, so the array order is the tab order; a new entry
    // widget has to be put into it to be reached in its place.
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    // A mouse click and an activation, such as by the keyboard, lead to the same method. A double
    // click can raise both, so the method must bear being called twice for one row.
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &QAbstractItemView::activated, this, [this](const QModelIndex&) { MSFlexGrid1_Click(); });
}

void frm服务受理::buildComplaintHalf() {
    auto* half = new QVBoxLayout(Picture11);
    half->setContentsMargins(0, 0, 0, 0);
    half->addWidget(DeskTitle(QStringLiteral("投诉信息"), Picture11));
    Option10[0] = new QRadioButton(QStringLiteral("默认（当月投诉信息）"), Picture11);
    Option10[1] = new QRadioButton(QStringLiteral("指定日期范围"), Picture11);
    // Index 2 gets no button here, so code that walks Option10 must not assume one there.
    Option10[3] = new QRadioButton(QStringLiteral("按投诉人查询"), Picture11);
    Option10[0]->setChecked(true);
    for (QDateEdit*& d : DTPicker10) d = DeskDate(Picture11);
    Text20 = new QLineEdit(Picture11);
    Command20 = DeskButton(QStringLiteral("确定"), Picture11);
    half->addWidget(DeskRow(Picture11, {Option10[0], Option10[1], DTPicker10[0], DeskCaption(QStringLiteral("至"), Picture11),
                                        DTPicker10[1], Option10[3], Text20, Command20}));
    // 13 captions and 3 further columns make 16 in all.
    MSFlexGrid11 = DeskGrid(Picture11, QStringLiteral("MSFlexGrid11"),
                            DeskFormat({{"序", 0}, {"编号", 0}, {"投诉类别", 0}, {"投诉方式", 0}, {"投诉时间", 8},
                                        {"投诉人", 2}, {"地址", 16}, {"联系电话", 4}, {"投诉内容", 16}, {"接待", 2},
                                        {"处理状态", 0}, {"处理结果", 8}, {"处理时间", 8}},
                                       3));
    half->addWidget(MSFlexGrid11, 1);
    half->addWidget(DeskRow(Picture11, {DeskCaption(QStringLiteral("提示"), Picture11),
                                        DeskCaption(QStringLiteral("上表中红色表示尚未处理的投诉"), Picture11)}));

    Frame10 = new QGroupBox(Picture11);
    auto* grid = new QGridLayout(Frame10);
    for (int i = 0; i < 6; ++i) {
        if (i == 4) continue;
        Text10[i] = new QLineEdit(Frame10);
    }
    Text10_4 = new QPlainTextEdit(Frame10);
    Text10_4->setTabChangesFocus(true);
    Text10_4->setFixedHeight(TwipsToPixels(900));
    Text10[5]->setReadOnly(true);
    Text10[5]->setText(QStringLiteral("<保存时自动生成编号"));
    Combo20 = new QComboBox(Frame10);
    Combo20->setEditable(true);
    Combo40 = new QComboBox(Frame10);
    Combo50 = new QComboBox(Frame10);
    Command90 = DeskEndButton(QStringLiteral("…"), Frame10);
    Command100 = DeskEndButton(QStringLiteral("▲"), Frame10);
    Command100->setToolTip(QStringLiteral("选择投诉业户"));
    auto withButton = [this](QWidget* box, QPushButton* button) { return DeskBoxWithButton(Frame10, box, button); };
    grid->addWidget(DeskCaption(QStringLiteral("编号"), Frame10), 0, 0);
    grid->addWidget(Text10[5], 0, 1);
    grid->addWidget(DeskCaption(QStringLiteral("投诉时间"), Frame10), 0, 2);
    grid->addWidget(withButton(Text10[0], Command90), 0, 3);
    grid->addWidget(DeskCaption(QStringLiteral("投诉类别"), Frame10), 0, 4);
    grid->addWidget(Combo40, 0, 5);
    grid->addWidget(DeskCaption(QStringLiteral("投诉人"), Frame10), 1, 0);
    grid->addWidget(Text10[1], 1, 1);
    grid->addWidget(DeskCaption(QStringLiteral("地址"), Frame10), 1, 2);
    grid->addWidget(withButton(Text10[2], Command100), 1, 3);
    grid->addWidget(DeskCaption(QStringLiteral("投诉方式"), Frame10), 1, 4);
    grid->addWidget(Combo50, 1, 5);
    grid->addWidget(DeskCaption(QStringLiteral("联系电话"), Frame10), 2, 0);
    grid->addWidget(Text10[3], 2, 1, 1, 3);  // a telephone box wide enough for several numbers
    grid->addWidget(DeskCaption(QStringLiteral("接待人"), Frame10), 2, 4);
    grid->addWidget(Combo20, 2, 5);
    grid->addWidget(DeskCaption(QStringLiteral("投诉内容"), Frame10), 3, 0);
    grid->addWidget(Text10_4, 3, 1, 1, 5);
    auto* buttons = new QVBoxLayout;
    Command30 = DeskButton(QStringLiteral("新投诉"), Frame10);
    Command40 = DeskButton(QStringLiteral("确定"), Frame10);
    Command130 = DeskButton(QStringLiteral("投诉作废"), Frame10);
    buttons->addWidget(Command30);
    buttons->addWidget(Command40);
    buttons->addWidget(Command130);
    grid->addLayout(buttons, 3, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 1);
    half->addWidget(Frame10);
    // Command40 stays enabled, so unlike the repair half this one can save from the start.
    Command130->setEnabled(false);

    StatusBar20 = DeskStatusBar(Picture11, Panels20);
    half->addWidget(StatusBar20);

    QWidget* chain[] = {Option10[0], Option10[1], DTPicker10[0], DTPicker10[1], Option10[3], Text20, Command20,
                        MSFlexGrid11, Text10[0], Command90, Combo40, Text10[1], Text10[2], Command100, Combo50,
                        Text10[3], Combo20, Text10_4, Command30, Command40, Command130};
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command30, &QPushButton::clicked, this, [this] { Command30_Click(); });
    connect(Command40, &QPushButton::clicked, this, [this] { Command40_Click(); });
    connect(Command90, &QPushButton::clicked, this, [this] { Command90_Click(); });
    connect(Command100, &QPushButton::clicked, this, [this] { Command100_Click(); });
    connect(Command130, &QPushButton::clicked, this, [this] { Command130_Click(); });
    connect(MSFlexGrid11, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid11_Click(); });
    connect(MSFlexGrid11, &QAbstractItemView::activated, this, [this](const QModelIndex&) { MSFlexGrid11_Click(); });
}

void frm服务受理::buildPanels() {
    // The panels are in no layout; they float over their half and stay hidden until needed, and
    // placeOver can set them at a button. Without a filled background the widgets below would show
    // through.
    auto panel = [](QWidget* parent) {
        auto* p = new QFrame(parent);
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        p->resize(TwipsToPixels(4200), TwipsToPixels(4800));
        p->hide();
        return p;
    };
    Picture3 = panel(Picture10);
    auto* l3 = new QVBoxLayout(Picture3);
    Combo3 = new QComboBox(Picture3);
    TreeView1 = DeskTree(Picture3);
    l3->addWidget(Combo3);
    l3->addWidget(TreeView1, 1);
    Picture30 = panel(Picture11);
    auto* l30 = new QVBoxLayout(Picture30);
    Combo30 = new QComboBox(Picture30);
    TreeView10 = DeskTree(Picture30);
    l30->addWidget(Combo30);
    l30->addWidget(TreeView10, 1);
    Picture5 = panel(Picture10);
    auto* l5 = new QVBoxLayout(Picture5);
    l5->addWidget(DeskCaption(QStringLiteral("套内设备选择"), Picture5));
    TreeView2 = DeskTree(Picture5);
    l5->addWidget(TreeView2, 1);
    // One picker serves both time boxes of the repair entry, and its mark tells them apart: "5" is
    // the appointment, Text1[5], and another mark the request time, Text1[0].
    Picture4 = new DateTimePickerPanel(Picture10);
    Picture40 = new DateTimePickerPanel(Picture11);
    Picture4->confirmed = [this](const QString& mark, const QString& text) {
        // Confirming the request time also fills an empty appointment time.
        if (mark == QStringLiteral("5")) {
            Text1[5]->setText(text);
        } else {
            Text1[0]->setText(text);
            if (Text1[5]->text().isEmpty()) Text1[5]->setText(text);
        }
    };
    // With a single time box in this half the mark doesn't matter.
    Picture40->confirmed = [this](const QString&, const QString& text) { Text10[0]->setText(text); };

    // `activated` is raised by the user's choice and not by setCurrentIndex, so 管理处列表, 管理处列表TS and
    // chooseOffice call the Click methods themselves.
    connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
    connect(Combo30, &QComboBox::activated, this, [this](int) { Combo30_Click(); });
    // A double click may raise both signals. The second call finds the building's rooms in place
    // and does not add them again.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { TreeView1_NodeClick(i); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* i) { TreeView1_NodeClick(i); });
    connect(TreeView10, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { TreeView10_NodeClick(i); });
    connect(TreeView10, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* i) { TreeView10_NodeClick(i); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { TreeView2_NodeClick(i); });
    connect(TreeView2, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* i) { TreeView2_NodeClick(i); });
}

void frm服务受理::fillStatusBar(QLabel* const panels[7]) {
    panels[4]->clear();
    panels[1]->setText(u' ' + gDeptName);
    panels[3]->setText(u' ' + gPostName);
}

void frm服务受理::Form_Load() {
    try {
        // The two office lists report their own DbError, so a failure there doesn't stop the rest.
        // An error further down ends the filling at that point.
        管理处列表();
        管理处列表TS();
        for (QDateEdit* d : {DTPicker1[0], DTPicker1[1], DTPicker10[0], DTPicker10[1]}) d->setDate(Today());
        const QList<StaffEntry> staff = StaffInPost(db_, gDeptCode);
        Combo2->clear();
        Combo20->clear();
        // Both combos get the staff in the same order, so the one index `me` fits both.
        for (const StaffEntry& s : staff) {
            Combo2->addItem(s.name);
            Combo20->addItem(s.name);
        }
        const int me = StaffIndexOfName(staff, gUserName);
        Combo2->setCurrentIndex(me);
        Combo20->setCurrentIndex(me);
        // The user isn't in the list: the editable boxes start empty, and a name can still be
        // typed.
        if (me < 0) {
            Combo2->setEditText(QString());
            Combo20->setEditText(QString());
        }
        Combo40->clear();
        Combo40->addItems(ComplaintCategoryEntries(db_));
        Combo40->setCurrentIndex(-1);
        Combo50->clear();
        Combo50->addItems(ComplaintChannelEntries(db_));
        Combo50->setCurrentIndex(-1);
        FillGrid1();
        FillGridTS();
        fillStatusBar(Panels2);
        fillStatusBar(Panels20);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    // Set even after a DbError, so it says that loading has run, not that it succeeded.
    loaded_ = true;
}

void frm服务受理::Form_Activate() {
    // The cast gives null when the form is not inside an MDI window, and then nothing is
    // maximised.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->showMaximized();
    // Brings the repair half forward, whichever half was open before.
    Command14_Click();
}

void frm服务受理::Command14_Click() {
    // Hiding first keeps the two halves, which share the layout with equal stretch, from being
    // laid out together.
    Picture11->hide();
    Picture10->show();
}

void frm服务受理::Command15_Click() {
    Picture10->hide();
    Picture11->show();
}

void frm服务受理::Command6_Click() { close(); }

namespace {
void DeskTreeError(const DbError& e) {
    MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")), kAppTitle, MsgIcon::Information);
}

void DeskFillOffices(QComboBox* combo, QList<DeskOfficeEntry>& entries, const QList<DeskOfficeEntry>& offices) {
    // `entries` follows the combo item for item, which lets repairOfficeCode and
    // complaintOfficeCode look the code up by index. The signals stay blocked so that nothing
    // reacts to a half-filled list, and no office is chosen at the end.
    const QSignalBlocker block(combo);
    combo->clear();
    entries.clear();
    for (const DeskOfficeEntry& o : offices) {
        combo->addItem(o.text(), o.code);
        entries << o;
    }
    combo->setCurrentIndex(-1);
}
}

void frm服务受理::管理处列表() {
    try {
        // The right is looked up only without gAllOffices, which is enough by itself.
        const bool widened = gAllOffices || HoldsRepairReception(db_, gDeptCode, gPostCode);
        // The offices are read before the combo is touched, so a DbError leaves the former list as
        // it was.
        DeskFillOffices(Combo3, RepairOfficeEntries, RepairOffices(db_, gDeptCode, widened));
    } catch (const DbError& e) {
        DeskTreeError(e);
        return;
    }
    if (Combo3->count() > 0) {
        // The first office becomes the default and its buildings are loaded at once.
        Combo3->setCurrentIndex(0);
        Combo3_Click();
    }
}

void frm服务受理::管理处列表TS() {
    try {
        // No reception right here: the complaint half widens by gAllOffices alone.
        DeskFillOffices(Combo30, ComplaintOfficeEntries, ComplaintOffices(db_, gDeptCode, gAllOffices));
    } catch (const DbError& e) {
        DeskTreeError(e);
        return;
    }
    if (Combo30->count() > 0) {
        Combo30->setCurrentIndex(0);
        Combo30_Click();
    }
}

void frm服务受理::Combo3_Click() {
    // With no office chosen there is no code to read buildings for.
    if (Combo3->count() == 0 || Combo3->currentIndex() < 0) return;
    BusyCursor busy;
    楼列表();
}

void frm服务受理::Combo30_Click() {
    if (Combo30->count() == 0 || Combo30->currentIndex() < 0) return;
    BusyCursor busy;
    楼列表TS();
}

namespace {
void DeskFillBuildings(Db& db, QTreeWidget* tree, const QString& officeCode) {
    // Cleared before the query, so after an error the tree is empty rather than showing another
    // office's buildings.
    tree->clear();
    try {
        for (const DeskBuilding& b : DeskBuildings(db, officeCode)) {
            auto* node = new QTreeWidgetItem(tree, {b.address});
            // The first character of the key tells TreeView1_NodeClick the kind of node: "$12" is
            // building 12, "@57" room 57. The next role keeps the building's address for its
            // rooms.
            node->setData(0, Qt::UserRole, u'$' + QString::number(b.id));
            node->setData(0, Qt::UserRole + 1, b.address);
            node->setIcon(0, FolderNodeIcon());
        }
    } catch (const DbError& e) {
        DeskTreeError(e);
    }
}
}

void frm服务受理::楼列表() { DeskFillBuildings(db_, TreeView1, OfficeCodeOf(Combo3->currentText())); }

void frm服务受理::楼列表TS() { DeskFillBuildings(db_, TreeView10, OfficeCodeOf(Combo30->currentText())); }

void frm服务受理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    // Rooms are read on the first click of a building. Having children means they are there
    // already; a building without rooms is asked again on each click.
    if (key.startsWith(u'$') && node->childCount() == 0) {
        BusyCursor busy;
        // Painting is held back while the rooms go in and resumes below even after a DbError,
        // which the catch handles.
        TreeView1->setUpdatesEnabled(false);
        try {
            for (const DeskRoomNode& r : BuildingRooms(db_, key.mid(1).toLongLong())) {
                auto* room = new QTreeWidgetItem(node, {r.nodeText()});
                room->setData(0, Qt::UserRole, u'@' + QString::number(r.roomId));
                // In a room node this role holds the household's id, 0 for an empty room, while in
                // a building node it holds the address.
                room->setData(0, Qt::UserRole + 1, QVariant::fromValue(r.householdId));
                room->setData(0, Qt::UserRole + 2, r.roomText);
                room->setData(0, Qt::UserRole + 3, r.name);
                room->setData(0, Qt::UserRole + 4, r.telephone());
                room->setIcon(0, FileNodeIcon());
            }
        } catch (const DbError& e) {
            DeskTreeError(e);
        }
        node->setExpanded(true);
        TreeView1->setUpdatesEnabled(true);
    } else if (key.startsWith(u'@')) {
        Text1[1]->setText(node->data(0, Qt::UserRole + 3).toString());
        // The tags carry the keys behind the texts: Text1Tag[1] the household of the name,
        // Text1Tag[2] the room of the address.
        Text1Tag[1] = node->data(0, Qt::UserRole + 1).toLongLong();
        // The parent is the building node, so this joins its address and the room text without
        // another query.
        Text1[2]->setText(node->parent()->data(0, Qt::UserRole + 1).toString() + node->data(0, Qt::UserRole + 2).toString());
        Text1Tag[2] = key.mid(1).toLongLong();
        Text1[3]->setText(node->data(0, Qt::UserRole + 4).toString());
        // setText leaves the cursor at the end, where a long list of numbers would show its tail.
        Text1[3]->setCursorPosition(0);
        Picture3->hide();
        // The content is what remains to be typed. The focus also passes through eventFilter,
        // which hides Command1.
        Text1_4->setFocus();
    }
    Panels2[4]->clear();
}

bool frm服务受理::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Name, address and telephone (1 to 3) show the household button, the other boxes hide it.
        // The buttons have no filter, so moving the focus to Command1 leaves it visible and it can
        // be pressed.
        for (int i = 0; i < 9; ++i)
            if (watched == Text1[i] || (i == 4 && watched == Text1_4)) Command1->setVisible(i >= 1 && i <= 3);
    }
    // Passed on, so that the box still takes the focus.
    return QWidget::eventFilter(watched, e);
}

void frm服务受理::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // placeOver sets a position once and no layout moves it later, so after a resize an open panel
    // would stand away from its button.
    for (QWidget* p : {static_cast<QWidget*>(Picture3), static_cast<QWidget*>(Picture5), static_cast<QWidget*>(Picture30)})
        if (p->isVisible()) p->hide();
}

void frm服务受理::placeOver(QWidget* panel, QWidget* button) {
    // The panel's bottom edge on the button's top edge, their right edges together, inside the half.
    QWidget* half = panel->parentWidget();
    const QPoint topRight = button->mapTo(half, QPoint(button->width(), 0));
    // A button whose top right corner is at 300, 500 puts a 280 by 320 panel at 20, 180.
    int x = topRight.x() - panel->width();
    int y = topRight.y() - panel->height();
    // The inner max is needed because std::clamp requires its upper bound not to lie below the
    // lower; a panel larger than the half then sits at 0.
    x = std::clamp(x, 0, std::max(0, half->width() - panel->width()));
    y = std::clamp(y, 0, std::max(0, half->height() - panel->height()));
    panel->move(x, y);
}

QString frm服务受理::repairOfficeCode() const {
    const int i = Combo3->currentIndex();
    // Nothing chosen, index -1, gives an empty code. The index holds for RepairOfficeEntries
    // because DeskFillOffices fills both together.
    return i >= 0 && i < RepairOfficeEntries.size() ? RepairOfficeEntries[i].code : QString();
}

QString frm服务受理::complaintOfficeCode() const {
    const int i = Combo30->currentIndex();
    return i >= 0 && i < ComplaintOfficeEntries.size() ? ComplaintOfficeEntries[i].code : QString();
}

void frm服务受理::chooseOffice(QComboBox* combo, const QString& code) {
    // Stays -1 for a code that isn't in the list, and then the choice is left alone. An empty code
    // asks for the first office.
    int index = -1;
    if (code.isEmpty()) {
        if (combo->count() > 0) index = 0;
    } else {
        for (int i = 0; i < combo->count(); ++i)
            if (OfficeCodeOf(combo->itemText(i)) == code) {
                index = i;
                break;
            }
    }
    // The office already shown is not chosen again, which spares its tree a reload and keeps the
    // open nodes.
    if (index < 0 || index == combo->currentIndex()) return;
    combo->setCurrentIndex(index);
    if (combo == Combo3) Combo3_Click();
    else Combo30_Click();
}

void frm服务受理::fitRowHeight(FlexGrid* grid, int row, int column) {
    // A long text makes its row a whole number of header rows tall; a row never shrinks.
    const double textWidth = PixelsToTwips(fontMetrics().horizontalAdvance(grid->textMatrix(row, column)));
    const double colWidth = grid->colWidth(column);
    // A column of width 0 shows no text, and the division below must not meet it.
    if (colWidth <= 0 || textWidth <= colWidth) return;
    // A text of 2500 in a column of 1000 gives int(2.5) + 1 = 3 header rows. An exact 2000 also
    // gives 3, which leaves a spare line.
    const double height = (int(textWidth / colWidth) + 1) * grid->rowHeight(0);
    // Calls for several columns of one row can follow in any order; the tallest text decides.
    if (height > grid->rowHeight(row)) grid->setRowHeight(row, height);
}
