/*
 * Builds the front desk's payment screen in code and routes its input to the form's handlers. The
 * user picks a payer in a tree on the left, ticks that payer's charges in a grid, then moves on to
 * a receipt panel that occupies the same area as the grid. The constructor runs the build methods
 * in a fixed order, since later ones use widgets made by earlier ones, then arranges the layout,
 * connects the signals and loads the data last. Handlers share the widget pointers and the state
 * member, while eventFilter adds the keyboard paths and treeKeyMove_ tells the trees' signal
 * handler that a key caused the move.
 */
#include "collection/front_desk_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "collection/floating_panels.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Makes a line edit owned by the given parent. Right alignment names AlignVCenter as well, because
// setAlignment replaces all the flags and AlignRight alone would drop the vertical centring.
QLineEdit* FrontDeskBox(QWidget* parent, bool readOnly = false, bool right = false) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(readOnly);
    if (right) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}
}

frm前台收款处理::frm前台收款处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("日常收款处理"));
    setObjectName(kFrontDeskForm);
    // Closing the form destroys it together with its child widgets, so it has to be created on the
    // heap, and a plain pointer kept elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: buildReceiptPanel places Text1[1] to Text1[3], which buildReceivables
    // creates, and buildQuotaPanel inserts its panel into the layout of Picture4. The layout code
    // below in turn uses panels and the status bar that come from buildMergeAndHistory, so all
    // five must have run by then.
    buildPayerSide();
    buildReceivables();
    buildReceiptPanel();
    buildQuotaPanel();
    buildMergeAndHistory();

    // Left: office and trees; right: payer frames, the work area, the totals.
    auto* left = new QVBoxLayout;
    auto* officeRow = new QHBoxLayout;
    officeRow->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    officeRow->addWidget(Combo3, 1);
    left->addLayout(officeRow);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(Label5, 1);
    kindRow->addWidget(Check7);
    left->addLayout(kindRow);
    // Both trees get the same stretch, but TreeView2 starts hidden and a hidden widget takes no
    // room, so TreeView1 has the full height at first.
    left->addWidget(TreeView1, 1);
    left->addWidget(TreeView2, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame1, 1);
    top->addWidget(Frame9, 1);
    top->addWidget(tenantFrame, 1);
    top->addWidget(Frame7);
    auto* area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    // The charges list and four panels share cell (0, 0), so switching between them is a matter of
    // show and hide. Two that are visible together would overlap. Picture2 is absent because it
    // sits inside Picture4.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame3, Picture3, Picture5, Picture6, Picture4}) area->addWidget(w, 0, 0);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addLayout(area, 1);
    right->addWidget(Frame4);

    // The screen's content scrolls where the window is smaller than it needs (1024x768):
    // every panel, the quota panel included, shows whole or can be scrolled to.
    content_ = new QWidget;
    auto* body = new QHBoxLayout(content_);
    body->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 to 4 gives the left column about a fifth of the width: of 1250 pixels, roughly 250
    // go to the trees and 1000 to the work area.
    body->addLayout(left, 1);
    body->addLayout(right, 4);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport but does not shrink below its minimum size; from that
    // point the scroll bars appear.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(scroll_, 1);
    // The status bar goes in the outer layout, beside the scroll area and not in it, so it stays
    // in view while the content scrolls.
    outer->addWidget(StatusBar1);
    resize(1264, 730);

    // Connecting comes before load, so signals that also fire on changes made in code, such as
    // toggled, textChanged and currentItemChanged, already reach their handlers during loading.
    connectHandlers();
    // Enter on a focused button clicks it.
    for (QPushButton* b : findChildren<QPushButton*>()) b->installEventFilter(this);
    load();
}

void frm前台收款处理::buildPayerSide() {
    Combo3 = new QComboBox(this);
    Label5 = new QLabel(QStringLiteral("收款对象:本小区业户"), this);
    Check7 = new QCheckBox(QStringLiteral("显示已迁出户"), this);
    Check7->setStyleSheet(QStringLiteral("color: blue"));
    Check7->hide();
    TreeView1 = new QTreeWidget(this);
    TreeView2 = new QTreeWidget(this);
    for (QTreeWidget* t : {TreeView1, TreeView2}) t->setHeaderHidden(true);
    TreeView2->hide();

    Frame7 = new QGroupBox(QStringLiteral("收款对象选择"), this);
    auto* f7 = new QVBoxLayout(Frame7);
    // Option3 holds two separate choices: 0 and 1 here pick the kind of payer, 2 and 3 in the
    // history panel pick its sort order. Radio buttons exclude each other among siblings of one
    // parent, so Frame7 and Picture6 keep the pairs independent.
    Option3[0] = new QRadioButton(QStringLiteral("本小区业户"), Frame7);
    Option3[1] = new QRadioButton(QStringLiteral("非本小区业户停车收费"), Frame7);
    Check9 = new QCheckBox(QStringLiteral("按车位名称显示"), Frame7);
    Check9->setEnabled(false);
    Option3[0]->setChecked(true);
    f7->addWidget(Option3[0]);
    f7->addWidget(Option3[1]);
    f7->addWidget(Check9);

    Frame1 = new QGroupBox(QStringLiteral("业户概要信息"), this);
    auto* f1 = new QGridLayout(Frame1);
    // One array serves two frames: 0 to 4 go into Frame1 and 5 to 9 into Frame9. The form is only
    // a temporary parent until each box is moved to its frame.
    for (int i = 0; i < 10; ++i) Text2[i] = FrontDeskBox(this, true);
    Text9 = FrontDeskBox(Frame1, true);
    const QStringList labels1 = {QStringLiteral("业户地址"), QStringLiteral("业户名称"), QStringLiteral("房屋性质"),
                                 QStringLiteral("联系电话")};
    for (int i = 0; i < 4; ++i) {
        // Two label and box pairs per row: i = 3 gives row 1, with the label in column 2 and the
        // box in column 3.
        f1->addWidget(new QLabel(labels1[i], Frame1), i / 2, (i % 2) * 2);
        Text2[i]->setParent(Frame1);
        f1->addWidget(Text2[i], i / 2, (i % 2) * 2 + 1);
    }
    Text2[4]->setParent(Frame1);
    f1->addWidget(new QLabel(QStringLiteral("固定电话"), Frame1), 2, 2);
    f1->addWidget(Text2[4], 2, 3);
    f1->addWidget(new QLabel(QStringLiteral("建筑面积"), Frame1), 2, 0);
    f1->addWidget(Text9, 2, 1);
    Command11 = new QPushButton(QStringLiteral("合并收费"), Frame1);
    Command11->setEnabled(false);
    f1->addWidget(Command11, 2, 4);

    Frame9 = new QGroupBox(QStringLiteral("车主（车位产权人）信息"), this);
    auto* f9 = new QGridLayout(Frame9);
    const QStringList labels9 = {QStringLiteral("车主（车位产权人）"), QStringLiteral("车库名称"), QStringLiteral("车位编号"),
                                 QStringLiteral("车牌号"), QStringLiteral("联系电话")};
    for (int i = 0; i < 5; ++i) {
        f9->addWidget(new QLabel(labels9[i], Frame9), i / 2, (i % 2) * 2);
        // The offset of 5 skips the boxes used by Frame1: i = 2, the parking space number, is
        // Text2[7], in row 1, columns 0 and 1.
        Text2[5 + i]->setParent(Frame9);
        f9->addWidget(Text2[5 + i], i / 2, (i % 2) * 2 + 1);
    }
    Command21 = new QPushButton(QStringLiteral("合并收费"), Frame9);
    f9->addWidget(Command21, 2, 4);
    // Hidden like tenantFrame below, to match Option3[0] being checked at the start; Frame1 is
    // then the payer frame in view.
    Frame9->hide();

    tenantFrame = new QGroupBox(QStringLiteral("租赁户信息"), this);
    auto* ft = new QGridLayout(tenantFrame);
    const QStringList labelsT = {QStringLiteral("地址"), QStringLiteral("名称"), QStringLiteral("房屋性质"),
                                 QStringLiteral("联系电话")};
    for (int i = 0; i < 4; ++i) {
        Text3[i] = FrontDeskBox(tenantFrame, true);
        ft->addWidget(new QLabel(labelsT[i], tenantFrame), i / 2, (i % 2) * 2);
        ft->addWidget(Text3[i], i / 2, (i % 2) * 2 + 1);
    }
    tenantFrame->hide();
}

void frm前台收款处理::buildReceivables() {
    Frame3 = new QGroupBox(QStringLiteral("应收列表"), this);
    auto* f3 = new QVBoxLayout(Frame3);
    auto* row = new QHBoxLayout;
    Check1 = new QCheckBox(QStringLiteral("全部已到期的应收账"), Frame3);
    Option1[0] = new QRadioButton(QStringLiteral("按项目排序"), Frame3);
    Option1[1] = new QRadioButton(QStringLiteral("按应收年月排序"), Frame3);
    Option1[0]->setChecked(true);
    Command20 = new QPushButton(QStringLiteral("收款情况"), Frame3);
    row->addWidget(Check1);
    row->addStretch(1);
    row->addWidget(Option1[0]);
    row->addWidget(Option1[1]);
    row->addWidget(Command20);
    f3->addLayout(row);
    MSFlexGrid1 = new FlexGrid(Frame3);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序|<收|<项目               |<应收年月|>应收金额|<对应科目       |^拆分|<备注                                        ||"));
    // The serial number and the tick column are fixed, so the tick column is index 1. The keyboard
    // path in eventFilter passes that 1 when it acts as a click.
    MSFlexGrid1->setFixedCols(2);
    // One row means the header alone, so the grid starts with no charges.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->installEventFilter(this);
    f3->addWidget(MSFlexGrid1, 1);

    Frame4 = new QGroupBox(QStringLiteral("收费处理"), this);
    auto* f4 = new QHBoxLayout(Frame4);
    // Creates all four total boxes but places just Text1[0] here. The other three wait on the form
    // until buildReceiptPanel puts them in its totals row.
    for (int i = 0; i < 4; ++i) {
        Text1[i] = FrontDeskBox(this, true, true);
        Text1[i]->setText(QStringLiteral("0.00"));
    }
    Text1[0]->setParent(Frame4);
    f4->addWidget(new QLabel(QStringLiteral("合计金额"), Frame4));
    f4->addWidget(Text1[0]);
    f4->addStretch(1);
    Command17 = new QPushButton(QStringLiteral("下一步    票据信息"), Frame4);
    Command18 = new QPushButton(QStringLiteral("退出日常收费"), Frame4);
    f4->addWidget(Command17);
    f4->addWidget(Command18);
}

// Dereferences MSFlexGrid2, so it may run only after buildReceiptPanel. The columns are listed by
// index: inserting or moving a column in that grid's format string means changing this list too.
void frm前台收款处理::fitLineColumns() {
    // The red marker column 8 keeps its width; 10 to 13 stay hidden.
    GridWidenColumns(*MSFlexGrid2, this, {0, 1, 2, 3, 4, 5, 6, 7, 9});
}

void frm前台收款处理::buildReceiptPanel() {
    Picture4 = FloatingPanel(this);
    auto* v = new QVBoxLayout(Picture4);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("票据详细信息"), Picture4));
    title->addStretch(1);
    Image4 = PanelCloseButton(Picture4);
    title->addWidget(Image4);
    v->addLayout(title);

    auto* g = new QGridLayout;
    Combo2 = new QComboBox(Picture4);
    Combo5 = new QComboBox(Picture4);
    Combo8 = new QComboBox(Picture4);
    Combo5->setEnabled(false);
    Combo8->setEnabled(false);
    // A book code and an eight-digit number always show whole.
    for (QComboBox* c : {Combo5, Combo8}) {
        // With this policy the width follows the minimum length set below and not the items, so
        // filling a box with long entries does not shift the row.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(c == Combo5 ? 14 : 10);
    }
    Label1_18 = new QLabel(QStringLiteral("票据簿"), Picture4);
    Label1_19 = new QLabel(QStringLiteral("票据"), Picture4);
    Text10 = FrontDeskBox(Picture4);
    auto* locate = new QLabel(QStringLiteral("定位票据"), Picture4);
    locate->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(new QLabel(QStringLiteral("票据类型"), Picture4), 0, 0);
    g->addWidget(Combo2, 0, 1);
    g->addWidget(Label1_18, 0, 2);
    g->addWidget(Combo5, 0, 3);
    g->addWidget(Label1_19, 0, 4);
    g->addWidget(Combo8, 0, 5);
    g->addWidget(locate, 0, 6);
    g->addWidget(Text10, 0, 7);
    const QStringList payerLabels = {QStringLiteral("付款人"), QStringLiteral("税   号"), QStringLiteral("地   址"),
                                     QStringLiteral("账   号"), QStringLiteral("备注")};
    // Creates five boxes, but the loop below places four. Text5[4], the remark, goes into the
    // totals row further down.
    for (int i = 0; i < 5; ++i) Text5[i] = FrontDeskBox(Picture4);
    for (int i = 0; i < 4; ++i) {
        // Rows 1 and 2 line up with the eight columns of row 0: i = 3 gives row 2, the label in
        // column 4 and a box spanning columns 5 to 7.
        g->addWidget(new QLabel(payerLabels[i], Picture4), 1 + i / 2, (i % 2) * 4);
        g->addWidget(Text5[i], 1 + i / 2, (i % 2) * 4 + 1, 1, 3);
    }
    Check4 = new QCheckBox(QStringLiteral("采用定额发票"), Picture4);
    Check4->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(Check4, 3, 0, 1, 3);
    noteLabel = new QLabel(Picture4);
    noteLabel->hide();
    g->addWidget(noteLabel, 3, 3, 1, 5);
    v->addLayout(g);

    auto* bar = new QHBoxLayout;
    Command2 = new QPushButton(QStringLiteral("添加其它项目"), Picture4);
    Command15[0] = new QPushButton(QStringLiteral("增行"), Picture4);
    Command15[1] = new QPushButton(QStringLiteral("删行"), Picture4);
    Command15[0]->setEnabled(false);
    Command15[1]->setEnabled(false);
    // These controls get a container of their own, so showing or hiding Picture1 switches the
    // whole group at once.
    Picture1 = new QWidget(Picture4);
    auto* p1 = new QHBoxLayout(Picture1);
    p1->setContentsMargins(0, 0, 0, 0);
    Command5 = new QPushButton(QStringLiteral("新增收费项目"), Picture1);
    Command6 = new QPushButton(QStringLiteral("删除收费项目"), Picture1);
    Command7 = new QPushButton(QStringLiteral("票据数据保存"), Picture1);
    Command7->setEnabled(false);
    Check3 = new QCheckBox(QStringLiteral("采用定额发票"), Picture1);
    // The element type is spelled out because a list of push buttons and a check box has no single
    // pointer type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{Command5, Command6, Command7, Check3}) p1->addWidget(w);
    Picture1->hide();
    bar->addWidget(Command2);
    bar->addWidget(Command15[0]);
    bar->addWidget(Command15[1]);
    bar->addWidget(Picture1);
    bar->addStretch(1);
    v->addLayout(bar);

    MSFlexGrid2 = new FlexGrid(Picture4);
    MSFlexGrid2->setFormatString(QStringLiteral(
        "<项  目                   |<摘  要                                |^单位   |>数量    |>单价      |>金额     |>税率 |>税额      ||<对应科目         ||||"));
    MSFlexGrid2->setRows(1);
    // Column 8 has an empty heading and is known by its red header cell alone; the fixed width
    // keeps that marker narrow.
    MSFlexGrid2->setColWidth(8, 45);
    // Zero width hides the last four columns of the fourteen in the format string, yet they can
    // still be addressed by index.
    for (int c = 10; c <= 13; ++c) MSFlexGrid2->setColWidth(c, 0);
    MSFlexGrid2->setCellBackColor(0, 8, QColor(255, 0, 0));
    v->addWidget(MSFlexGrid2, 1);
    // The cell editor is a child of the viewport, so it shares the cells' coordinates and is
    // clipped to the grid. It is in no layout: code has to place and show it, as with Command8.
    Text4 = new QLineEdit(MSFlexGrid2->viewport());
    Text4->setStyleSheet(QStringLiteral("background: rgb(222,250,254)"));
    Text4->hide();
    Text4->installEventFilter(this);
    // 数量, 单价 and 金额 take numbers only (placeEditor switches the filter by column).
    InstallDecimalFilter(Text4);
    SetDecimalFilterActive(Text4, false);
    Command8 = new QPushButton(QStringLiteral("…"), MSFlexGrid2->viewport());
    Command8->setFixedWidth(24);
    Command8->hide();
    // Also outside any layout, but a child of the panel and not of the viewport, so it can reach
    // past the grid's edge. It needs an explicit position before it is shown.
    TreeView3 = new QTreeWidget(Picture4);
    TreeView3->setHeaderHidden(true);
    TreeView3->hide();

    auto* totals = new QHBoxLayout;
    Text5[4]->setParent(Picture4);
    totals->addWidget(new QLabel(QStringLiteral("备注"), Picture4));
    totals->addWidget(Text5[4], 2);
    // The empty first entry keeps the labels in step with Text1, whose index 0 belongs to Frame4.
    // The loop starts at 1, so Text1[2] gets the third label, 合计收入.
    const QStringList totalLabels = {QString(), QStringLiteral("合计"), QStringLiteral("合计收入"), QStringLiteral("合计税额")};
    for (int i = 1; i < 4; ++i) {
        Text1[i]->setParent(Picture4);
        totals->addWidget(new QLabel(totalLabels[i], Picture4));
        totals->addWidget(Text1[i], 1);
    }
    v->addLayout(totals);

    auto* opts = new QGridLayout;
    DTPicker1 = new DateBox(Today(), Picture4);
    DTPicker2 = new DateBox(Today(), Picture4);
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Combo1 = new QComboBox(Picture4);
    Combo6 = new QComboBox(Picture4);
    Combo7 = new QComboBox(Picture4);
    Check2 = new QCheckBox(QStringLiteral(" 预开票据"), Picture4);
    Check6 = new QCheckBox(QStringLiteral("无需打印票据"), Picture4);
    opts->addWidget(new QLabel(QStringLiteral("收款日期"), Picture4), 0, 0);
    opts->addWidget(DTPicker1, 0, 1);
    opts->addWidget(new QLabel(QStringLiteral("收款方式"), Picture4), 0, 2);
    opts->addWidget(Combo1, 0, 3);
    opts->addWidget(new QLabel(QStringLiteral("开票日期"), Picture4), 0, 4);
    opts->addWidget(DTPicker2, 0, 5);
    opts->addWidget(Check2, 0, 6);
    opts->addWidget(Check6, 0, 7);
    opts->addWidget(new QLabel(QStringLiteral("开票人"), Picture4), 1, 0);
    opts->addWidget(Combo6, 1, 1);
    opts->addWidget(new QLabel(QStringLiteral("收款人"), Picture4), 1, 2);
    opts->addWidget(Combo7, 1, 3);
    v->addLayout(opts);

    auto* buttons = new QHBoxLayout;
    Command16 = new QPushButton(QStringLiteral("票据打印"), Picture4);
    Command16->setEnabled(false);
    Command1 = new QPushButton(QStringLiteral("收款确定"), Picture4);
    Command4 = new QPushButton(kOtherItemsOn, Picture4);
    Command3 = new QPushButton(QStringLiteral("已开票据查询"), Picture4);
    Command22 = new QPushButton(QStringLiteral("开票项目设置"), Picture4);
    for (QPushButton* b : {Command16, Command1, Command4, Command3, Command22}) buttons->addWidget(b);
    v->addLayout(buttons);
    browseOnlyLabel = new QLabel(kBrowseOnlyText, Picture4);
    browseOnlyLabel->setObjectName(QStringLiteral("browseOnlyLabel"));
    browseOnlyLabel->setStyleSheet(QStringLiteral("color: red;"));
    browseOnlyLabel->hide();
    v->addWidget(browseOnlyLabel);
}

void frm前台收款处理::buildQuotaPanel() {
    // As a child of Picture4 the quota panel is visible only while the receipt panel is, and
    // Picture4 must already exist here.
    Picture2 = FloatingPanel(Picture4);
    auto* v = new QVBoxLayout(Picture2);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("定额票据销账处理"), Picture2));
    title->addStretch(1);
    auto* close = PanelCloseButton(Picture2);
    // No member keeps this button, so the object name is the way to find it later.
    close->setObjectName(QStringLiteral("Image3"));
    title->addWidget(close);
    v->addLayout(title);
    auto* g = new QGridLayout;
    Combo4 = new QComboBox(Picture2);
    List3 = new QListWidget(Picture2);
    TreeView4 = new QTreeWidget(Picture2);
    TreeView4->setHeaderHidden(true);
    g->addWidget(new QLabel(QStringLiteral("票据簿"), Picture2), 0, 0);
    g->addWidget(Combo4, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("票据号"), Picture2), 1, 0);
    g->addWidget(List3, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("收费项目"), Picture2), 0, 2);
    g->addWidget(TreeView4, 1, 2);
    auto* frame6 = new QGroupBox(QStringLiteral("定额票据开票"), Picture2);
    auto* f6 = new QFormLayout(frame6);
    Text6 = FrontDeskBox(frame6, true);
    Text7 = FrontDeskBox(frame6);
    // The number of tickets is a count, so it gets the integer filter, unlike the cell editor,
    // which takes decimals.
    InstallIntegerFilter(Text7);
    Text11 = FrontDeskBox(frame6, true, true);
    Text8 = FrontDeskBox(frame6);
    f6->addRow(QStringLiteral("起始编号"), Text6);
    f6->addRow(QStringLiteral("张数"), Text7);
    f6->addRow(QStringLiteral("合计金额"), Text11);
    f6->addRow(QStringLiteral("摘要"), Text8);
    f6->addRow(new QLabel(QStringLiteral("提示："), frame6),
               new QLabel(QStringLiteral("定额发票的收款方式系统自动设定为“现金”方式"), frame6));
    Command9 = new QPushButton(QStringLiteral("定额发票销账"), frame6);
    Command9->setEnabled(false);
    Command10 = new QPushButton(QStringLiteral("关闭"), frame6);
    f6->addRow(Command9, Command10);
    g->addWidget(frame6, 0, 3, 2, 1);
    v->addLayout(g);
    // Connected here and not in connectHandlers because the pointer is local. It runs the same
    // handler as the 关闭 button, so both ways of closing behave alike.
    connect(close, &QPushButton::clicked, this, [this] { Command10_Click(); });
    // Index 4 counts the items of Picture4's layout: title 0, header fields 1, button bar 2, grid
    // 3, totals 4. The panel therefore lands between the grid and the totals. Adding or removing
    // an item above the totals in buildReceiptPanel means adjusting this number.
    static_cast<QVBoxLayout*>(Picture4->layout())->insertWidget(4, Picture2);
}

void frm前台收款处理::buildMergeAndHistory() {
    // Builds one merge panel and returns its widgets through references to the member pointers, so
    // both panels get the same structure. The argument order is list, confirm, delete, quit.
    auto mergePanel = [this](QWidget*& panel, const QString& caption, QListWidget*& list, QPushButton*& ok,
                             QPushButton*& del, QPushButton*& quit) {
        panel = FloatingPanel(this);
        auto* v = new QVBoxLayout(panel);
        v->addWidget(new QLabel(caption, panel));
        auto* h = new QHBoxLayout;
        list = new QListWidget(panel);
        h->addWidget(list, 1);
        auto* b = new QVBoxLayout;
        ok = new QPushButton(QStringLiteral("确定"), panel);
        del = new QPushButton(QStringLiteral("删除"), panel);
        quit = new QPushButton(QStringLiteral("退出"), panel);
        b->addWidget(ok);
        b->addWidget(del);
        b->addWidget(quit);
        b->addStretch(1);
        h->addLayout(b);
        v->addLayout(h, 1);
    };
    mergePanel(Picture3, QStringLiteral("合并收款业户列表"), List5, Command12, Command13, Command14);
    // The button numbers run downwards here, unlike the call above: Command25 confirms, Command24
    // deletes and Command23 quits. Swapping them would still compile, since all three have the
    // same type.
    mergePanel(Picture5, QStringLiteral("车位合并收款列表"), List1, Command25, Command24, Command23);

    Picture6 = FloatingPanel(this);
    auto* v = new QVBoxLayout(Picture6);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("收款情况列表"), Picture6));
    title->addStretch(1);
    Image5 = PanelCloseButton(Picture6);
    title->addWidget(Image5);
    v->addLayout(title);
    auto* legend = new QHBoxLayout;
    const QList<std::pair<QString, QColor>> colours = {{QStringLiteral("到期已收"), QColor(255, 224, 192)},
                                                       {QStringLiteral("到期未收"), QColor(255, 192, 192)},
                                                       {QStringLiteral("未到期已收"), QColor(192, 255, 255)},
                                                       {QStringLiteral("未到期未收"), QColor(255, 255, 255)}};
    for (const auto& [text, colour] : colours) {
        auto* l = new QLabel(text, Picture6);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        // QColor::name gives the #rrggbb form that style sheets accept: (255, 224, 192) becomes
        // #ffe0c0.
        l->setStyleSheet(QStringLiteral("background: %1").arg(colour.name()));
        legend->addWidget(l);
    }
    Option3[3] = new QRadioButton(QStringLiteral("按年月排序"), Picture6);
    Option3[2] = new QRadioButton(QStringLiteral("按项目排序"), Picture6);
    Option3[3]->setChecked(true);
    Check8 = new QCheckBox(QStringLiteral("显示本业户其他收费"), Picture6);
    legend->addWidget(Option3[3]);
    legend->addWidget(Option3[2]);
    legend->addWidget(Check8);
    v->addLayout(legend);
    MSFlexGrid3 = new FlexGrid(Picture6);
    MSFlexGrid3->setFormatString(QStringLiteral(
        "<序  |^收  |<项目                   |<应收年月|>应收金额|<收款日期  |<收款方式|收款人  |<票据号码  |<票据簿编号 |<备注                                 "));
    MSFlexGrid3->setRows(1);
    // Shares the history area with MSFlexGrid3 and starts hidden. The columns differ, so indexes
    // cannot be carried from one grid to the other: the amount is column 4 there and column 6
    // here.
    MSFlexGrid4 = new FlexGrid(Picture6);
    MSFlexGrid4->setFormatString(QStringLiteral(
        "<序  |^收  |<项目       |<摘要            |<单价 |<数量|<金额      |<收款日期  |<收款方式|收款人  |<票据号码  |<票据簿 |<换票信息|"));
    MSFlexGrid4->setRows(1);
    MSFlexGrid4->hide();
    v->addWidget(MSFlexGrid3, 1);
    v->addWidget(MSFlexGrid4, 1);

    // The form is the parent for now; the constructor places the bar below the scroll area.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
}

// Connects widgets from all the build methods, so it must run after them. The combo boxes use
// activated and nearly all the buttons clicked, which answer the user and not setCurrentIndex or
// setChecked. Code that changes such a widget has to call the handler itself if it wants the
// effect.
void frm前台收款处理::connectHandlers() {
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    connect(Check7, &QCheckBox::clicked, this, [this] { Check7_Click(); });
    connect(Check9, &QCheckBox::clicked, this, [this] { Check9_Click(); });
    for (QTreeWidget* t : {TreeView1, TreeView2}) {
        auto handler = [this, t](QTreeWidgetItem* n) {
            t == TreeView1 ? TreeView1_NodeClick(n) : TreeView2_NodeClick(n);
        };
        // A click and an activation, such as Enter, lead to the same handler. A double click can
        // raise both signals, so the node handlers must cope with being run again for the same
        // node.
        connect(t, &QTreeWidget::itemClicked, this, handler);
        connect(t, &QTreeWidget::itemActivated, this, handler);
        // The arrow keys load the payer they reach, as a click does (not while a merge list
        // is being built, where a click adds to it); a building or garage keeps the payer.
        connect(t, &QTreeWidget::currentItemChanged, this, [this, t](QTreeWidgetItem* n) {
            // The current item also changes when a tree is filled, cleared or clicked, and n is
            // null when none is left. The flag set in eventFilter lets just the key moves through.
            // A node without a key yields an empty string and matches neither test below.
            if (!treeKeyMove_ || !n) return;
            const QString key = n->data(0, Qt::UserRole).toString();
            if (t == TreeView1 && key.startsWith(u'@') && !Picture3->isVisible()) TreeView1_NodeClick(n);
            if (t == TreeView2 && (key.startsWith(u'D') || key.startsWith(u'Q')) && !Picture5->isVisible()) TreeView2_NodeClick(n);
        });
        t->installEventFilter(this);
    }
    // Expanding a node is what triggers loadBuilding for it. The database error is caught inside
    // the slot because Qt does not support exceptions passing through its signal delivery.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) {
        try {
            loadBuilding(n);
        } catch (const DbError& e) {
            ShowErrorDetails(e, kAppTitle);
        }
    });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int c) {
        // The comparison is exact, so Ctrl alone counts as the run selection and Ctrl with Shift
        // is an ordinary click.
        MSFlexGrid1_Click(r, c, QGuiApplication::keyboardModifiers() == Qt::ControlModifier);
    });
    for (QRadioButton* o : Option1) connect(o, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command23, &QPushButton::clicked, this, [this] { Command23_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the surrounding subwindow has to be closed, or its empty frame could
        // remain; standing alone, the form closes itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    connect(Image4, &QPushButton::clicked, this, [this] { Image4_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo5, &QComboBox::activated, this, [this] { Combo5_Click(); });
    // Id and text are stored together so that the two in state describe the same ticket. This
    // happens on a user's choice; selecting an entry in code does not update them.
    connect(Combo8, &QComboBox::activated, this, [this](int i) {
        state.numberId = Combo8->itemData(i).toLongLong();
        state.number = Combo8->itemText(i);
    });
    // The row index itself is stored, so state.methodIndex has meaning only with the order of the
    // entries in Combo1.
    connect(Combo1, &QComboBox::activated, this, [this](int i) { state.methodIndex = i; });
    connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
    // Uses toggled and not clicked, so state.preIssue also follows when code sets or clears the
    // box.
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { state.preIssue = on; });
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int r, int c) { MSFlexGrid2_Click(r, c); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(TreeView3, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView3_NodeClick(n); });
    connect(TreeView3, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView3_NodeClick(n); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command15[0], &QPushButton::clicked, this, [this] { Command15_Click(0); });
    connect(Command15[1], &QPushButton::clicked, this, [this] { Command15_Click(1); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });
    // textChanged fires for setText too, so clearing or presetting the count in code also runs
    // Text7_Change.
    connect(Text7, &QLineEdit::textChanged, this, [this] { Text7_Change(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Check8, &QCheckBox::clicked, this, [this] { Check8_Click(); });
    connect(Image5, &QPushButton::clicked, this, [this] { Image5_Click(); });
    connect(Text10, &QLineEdit::returnPressed, this, [this] { Text10_Enter(); });

    setTabOrder(Combo3, TreeView1);
    setTabOrder(TreeView1, TreeView2);
    setTabOrder(TreeView2, MSFlexGrid1);
    setTabOrder(MSFlexGrid1, Command17);
    setTabOrder(Command17, Combo2);
}

// Sees events before the watched widget does. Returning true consumes the key, and falling through
// to the base class lets the widget handle it as usual.
bool frm前台收款处理::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // The button test comes first and applies to any button with the filter installed; Space
        // is left to the button's own handling.
        if (auto* b = qobject_cast<QPushButton*>(o); b && enter) {
            b->click();
            return true;
        }
        if (o == MSFlexGrid1 && (k->key() == Qt::Key_Space || enter)) {
            // Space or Enter ticks the current row as a click does; with Ctrl, the run.
            MSFlexGrid1_Click(MSFlexGrid1->row(), 1, k->modifiers() & Qt::ControlModifier);
            return true;
        }
        if (o == Text4 && enter) {
            Text4_Enter();
            return true;
        }
        // Marks a move made by key and deliberately does not return, so the tree still gets the
        // key. For Down, the flag goes up, the tree moves and raises currentItemChanged while it
        // is set, and the zero timer clears it once control is back in the event loop. The timer
        // also clears it when the key moves nothing, as Up does on the first node.
        if ((o == TreeView1 || o == TreeView2) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            static const int moves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
            if (std::find(std::begin(moves), std::end(moves), k->key()) != std::end(moves)) {
                treeKeyMove_ = true;
                QTimer::singleShot(0, this, [this] { treeKeyMove_ = false; });
            }
        }
        // A room number typed in the payer tree: found in any building.
        if (o == TreeView1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !k->text().isEmpty() &&
            k->text().at(0).isLetterOrNumber()) {
            findRoom(k->text());
            return true;
        }
    }
    // Selecting the whole text on entry lets the first typed character replace the cell's old
    // value. The event is not consumed, so focus handling goes on normally.
    if (o == Text4 && e->type() == QEvent::FocusIn) Text4->selectAll();
    return QWidget::eventFilter(o, e);
}

void frm前台收款处理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (centred_) return;
    // Set before showMaximized, so that a show event raised by that call ends at the check above.
    // Later shows leave the window as the user has sized it.
    centred_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}
