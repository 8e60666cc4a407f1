/*
 * Builds the window in which fee adjustment documents are listed, drafted, saved, submitted,
 * applied and voided. A register grid fills the window, and three floating panels over it hold the
 * document, the drafting options and the approval steps. The rules and the database work on a
 * document sit in panel_; the handlers here read the controls into panel_.doc, call panel_, then
 * write the result back with syncRegisterRow and showDocument. Because showDocument overwrites the
 * boxes, the controls have to be read before it runs. work_ guards unsaved edits by comparing the
 * boxes and lines with the state markDocument last took, so code that fills the controls ends with
 * a call to markDocument.
 */
#include "standards/signoff_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/values.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "standards/graded_tree_widget.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {
// Text colour of voided documents in the register, set by paintRegisterRow.
const QColor kWorkspaceGrey(171, 171, 171);

QPushButton* SignOffButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Hands back the widget it names with its concrete type kept, so creating, naming and assigning a
// member fit in one expression.
template <typename W>
W* SignOffNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// The format string gives one column per "|"-separated part. Columns from hiddenFrom on get width
// 0 but can still be read through textMatrix, which is how the grids carry database IDs with their
// rows. One row remains after this call, the header, so data starts at row 1.
void PrepareGrid(FlexGrid* g, const QString& format, int hiddenFrom) {
    g->setFixedRows(1);
    g->setFormatString(format);
    for (int c = 0; c < g->cols(); ++c) g->setFixedAlignment(c, FlexGrid::CenterCenter);
    for (int c = hiddenFrom; c < g->cols(); ++c) g->setColWidth(c, 0);
    g->setRows(1);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionByRow(true);
}

// The frame starts hidden and joins no layout of the window: it floats over the register, and
// layoutPanels gives it size and place. It fills its own background so that the register does not
// show through.
QFrame* Panel(const QString& name, QWidget* parent) {
    auto* f = SignOffNamed(new QFrame(parent), name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

}  // namespace

frm日常收费标准调整签报::frm日常收费标准调整签报(Db& db, QWidget* parent) : QWidget(parent), db_(db), panel_(db) {
    setWindowTitle(QStringLiteral("日常收费标准调整签报"));
    // The widget is not visible yet, so Qt holds the resize event back until it is shown.
    // resizeEvent relies on this, since layoutPanels uses grids and panels that the build
    // functions below have still to create.
    resize(1000, 640);
    buildFilterAndRegister();
    buildDocumentPanel();
    buildDraftingPanel();
    buildApprovalPanel();

    // The document's boxes and lines until 保存 (or 提交) stores them.
    work_ = new UnsavedWork(this, QStringLiteral("签报"));
    // (The date of an approved document is only what 处理 takes.)
    work_->chooses({Combo3});
    // Edits count as unsaved only while the document may be saved at all. In other states, changed
    // boxes raise no question when the user moves on.
    work_->alsoUnsaved([this] {
        return panel_.actions().save && (documentBoxes() != markedBoxes_ || lineTexts() != markedLines_);
    });
    work_->savesBy([this] { Command2_Click(); });
    // Has to come after work_ is set up: with a single office in the list, loadLists calls
    // Combo3_Click, which already asks work_.
    loadLists();
    markDocument();
}

// The part of the lines that counts as an edit, keyed by room, so the order of the lines does not
// matter. A typed amount of 120.00 with no price and no grade gives "120.00||". Old amount and
// difference are left out, and for two lines of one room the later one would stand.
QMap<qint64, QString> frm日常收费标准调整签报::lineTexts() const {
    QMap<qint64, QString> texts;
    for (const SignOffLine& l : panel_.lines)
        texts.insert(l.roomId, l.newText + u'|' + l.unitPriceText + u'|' + l.gradeCode);
    return texts;
}

QStringList frm日常收费标准调整签报::documentBoxes() const { return InputValues({Text4, Text1, DTPicker1, Combo1}); }

// Takes the present boxes, lines and register row as the state without unsaved edits. Call it
// after the controls are filled; called earlier, the filling itself would look like an edit.
// shownRow_ is the row the selection goes back to when the user has to be asked about the shown
// document.
void frm日常收费标准调整签报::markDocument() {
    markedBoxes_ = documentBoxes();
    markedLines_ = lineTexts();
    shownRow_ = MSFlexGrid1->row();
    work_->mark();
}

void frm日常收费标准调整签报::buildFilterAndRegister() {
    auto* root = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    Combo3 = SignOffNamed(new QComboBox(this), QStringLiteral("Combo3"));
    Combo3->setMinimumWidth(180);
    filter->addWidget(Combo3);
    filter->addWidget(new QLabel(QStringLiteral("签报列表条件："), this));
    const QStringList options{QStringLiteral("默认"), QStringLiteral("未提交"), QStringLiteral("审批中"),
                              QStringLiteral("未处理"), QStringLiteral("日期范围")};
    // The position of a button is its SignOffFilter value: 0 is Default and 4 is DateRange.
    // Command10_Click casts the index, so captions, enum and loop must keep the same order.
    for (int i = 0; i < 5; ++i) {
        Option2[i] = SignOffNamed(new QRadioButton(options[i], this), QStringLiteral("Option2_%1").arg(i));
        filter->addWidget(Option2[i]);
    }
    Option2[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        Text3[i] = SignOffNamed(new QLineEdit(this), QStringLiteral("Text3_%1").arg(i));
        Text3[i]->setMaximumWidth(100);
        if (i == 1) filter->addWidget(new QLabel(QStringLiteral("至"), this));
        filter->addWidget(Text3[i]);
    }
    Command10 = SignOffButton(QStringLiteral("Command10"), QStringLiteral("刷新"), this);
    filter->addWidget(Command10);
    filter->addStretch();
    root->addLayout(filter);

    MSFlexGrid1 = SignOffNamed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    root->addWidget(MSFlexGrid1, 1);

    Picture1 = SignOffNamed(new QWidget(this), QStringLiteral("Picture1"));
    auto* strip = new QHBoxLayout(Picture1);
    strip->setContentsMargins(0, 0, 0, 0);
    Command15 = SignOffButton(QStringLiteral("Command15"), QStringLiteral("查看"), Picture1);
    Command1 = SignOffButton(QStringLiteral("Command1"), QStringLiteral("新签报"), Picture1);
    Command6 = SignOffButton(QStringLiteral("Command6"), QStringLiteral("退出"), Picture1);
    strip->addWidget(Command15);
    strip->addWidget(Command1);
    strip->addStretch();
    strip->addWidget(Command6);
    root->addWidget(Picture1);

    StatusBar1 = SignOffNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panels 0 and 2 hold captions whose values loadLists puts into 1 and 3. Panel 4 takes the
    // spare width and shows the number of documents; 5 and 6 show date and time.
    for (int i = 0; i < 7; ++i) {
        StatusPanel[i] = new QLabel(this);
        StatusBar1->addWidget(StatusPanel[i], i == 4 ? 1 : 0);
    }
    StatusPanel[0]->setText(QStringLiteral("部门"));
    StatusPanel[2]->setText(QStringLiteral("岗位"));
    root->addWidget(StatusBar1);

    // Both stay off until there is something to act on: 新签报 is enabled by resetDocumentFields once
    // an office's register is loaded, 查看 by a click in the register.
    Command15->setEnabled(false);
    Command1->setEnabled(false);

    // activated comes from a choice by the user and not from setCurrentIndex, so code that sets
    // the index has to call Combo3_Click itself, as loadLists does.
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(); });
    // The question is asked here and not inside Command10_Click, because Combo3_Click asks its own
    // before it calls the same function; asking inside would put it to the user twice.
    connect(Command10, &QPushButton::clicked, this, [this] {
        if (work_->mayDrop()) Command10_Click();
    });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this] { MSFlexGrid1_DblClick(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { close(); });
}

void frm日常收费标准调整签报::buildDocumentPanel() {
    Picture3 = Panel(QStringLiteral("Picture3"), this);
    Picture3->resize(760, 520);
    auto* g = new QGridLayout(Picture3);
    // Stores the label in Label1 under a number that has nothing to do with its place in the grid
    // layout. Number 11 belongs to the approval panel and is set there.
    auto label = [this](int i, const QString& text) {
        Label1[i] = SignOffNamed(new QLabel(text, Picture3), QStringLiteral("Label1_%1").arg(i));
        return Label1[i];
    };
    auto* title = label(10, QStringLiteral("收费标准调整单"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    Label4 = SignOffNamed(new QLabel(QStringLiteral("新签报"), Picture3), QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: red;"));
    Image1 = SignOffNamed(new QToolButton(Picture3), QStringLiteral("Image1"));
    Image1->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    g->addWidget(title, 0, 0, 1, 3);
    g->addWidget(Label4, 0, 3);
    g->addWidget(Image1, 0, 5, Qt::AlignRight);

    g->addWidget(label(6, QStringLiteral("签报文号")), 1, 0);
    label(7, SignOffPanel::kNewNumberText);
    g->addWidget(Label1[7], 1, 1);
    g->addWidget(label(2, QStringLiteral("主题")), 1, 2);
    Text4 = SignOffNamed(new QLineEdit(Picture3), QStringLiteral("Text4"));
    g->addWidget(Text4, 1, 3, 1, 3);
    g->addWidget(label(1, QStringLiteral("调整项目")), 2, 0);
    Combo1 = SignOffNamed(new QComboBox(Picture3), QStringLiteral("Combo1"));
    g->addWidget(Combo1, 2, 1);
    g->addWidget(label(4, QStringLiteral("新标准执行日期")), 2, 2);
    DTPicker1 = SignOffNamed(new DateBox(Picture3), QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    g->addWidget(DTPicker1, 2, 3);
    Label2 = SignOffNamed(new QLabel(Picture3), QStringLiteral("Label2"));
    g->addWidget(Label2, 2, 4, 1, 2);
    g->addWidget(label(9, QStringLiteral("签报事由")), 3, 0);
    Text1 = SignOffNamed(new QPlainTextEdit(Picture3), QStringLiteral("Text1"));
    Text1->setMaximumHeight(60);
    g->addWidget(Text1, 3, 1, 1, 5);
    g->addWidget(label(3, QStringLiteral("调整业户列表")), 4, 0);
    Command7 = SignOffButton(QStringLiteral("Command7"), QStringLiteral("调整业户"), Picture3);
    Command11 = SignOffButton(QStringLiteral("Command11"), QStringLiteral("清空列表"), Picture3);
    Command12 = SignOffButton(QStringLiteral("Command12"), QStringLiteral("删除一行"), Picture3);
    g->addWidget(Command7, 4, 3);
    g->addWidget(Command11, 4, 4);
    g->addWidget(Command12, 4, 5);
    MSFlexGrid3 = SignOffNamed(new FlexGrid(Picture3), QStringLiteral("MSFlexGrid3"));
    g->addWidget(MSFlexGrid3, 5, 0, 1, 6);
    g->setRowStretch(5, 1);
    // A child of the grid's viewport rather than of the panel, so its position is counted from the
    // cell area and it is clipped there.
    Text5 = SignOffNamed(new QLineEdit(MSFlexGrid3->viewport()), QStringLiteral("Text5"));
    Text5->hide();
    InstallDecimalFilter(Text5);

    auto* buttons = new QHBoxLayout;
    Command2 = SignOffButton(QStringLiteral("Command2"), QStringLiteral("保存"), Picture3);
    Command3 = SignOffButton(QStringLiteral("Command3"), QStringLiteral("提交"), Picture3);
    Command4 = SignOffButton(QStringLiteral("Command4"), QStringLiteral("处理"), Picture3);
    Command5 = SignOffButton(QStringLiteral("Command5"), QStringLiteral("作废"), Picture3);
    Command14 = SignOffButton(QStringLiteral("Command14"), QStringLiteral("审批情况"), Picture3);
    Command13 = SignOffButton(QStringLiteral("Command13"), QStringLiteral("关闭"), Picture3);
    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command14}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Command13);
    g->addLayout(buttons, 6, 0, 1, 6);

    // The void stamp over the panel.
    Shape1 = SignOffNamed(new QFrame(Picture3), QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("border: 3px solid red;"));
    // Placed by fixed coordinates and not by the grid layout, so it lies over the other controls
    // without taking up room.
    Shape1->setGeometry(560, 40, 120, 60);
    Label3 = SignOffNamed(new QLabel(QStringLiteral("作废"), Shape1), QStringLiteral("Label3"));
    // The style sheet of Shape1 has no selector and therefore reaches its children too; "border:
    // none" keeps the text from getting a second red frame.
    Label3->setStyleSheet(QStringLiteral("color: red; border: none; font-size: 28px; font-weight: bold;"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(0, 0, 120, 60);
    Shape1->hide();

    // Columns 7 and 8 are hidden and hold the room ID and the saved line's ID, which fillLineRow
    // writes.
    PrepareGrid(MSFlexGrid3, QStringLiteral("<序|<地址|>原标准|>新标准|>差额|>单价|<分等标准||"), 7);
    MSFlexGrid3->setColWidth(1, 3600);
    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command7, Command11, Command12, Command14})
        b->setEnabled(false);

    // Closing the document panel drops what it holds unsaved.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{Image1, Command13})
        connect(b, &QAbstractButton::clicked, this, [this] {
            // A refusal leaves the panel open with its edits. Otherwise the controls keep their
            // contents behind the hidden panel, and the new mark stops the dropped edits from
            // raising the question again.
            if (!work_->mayDrop()) return;
            Picture3->hide();
            markDocument();
        });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(MSFlexGrid3, &FlexGrid::cellClicked, this, [this] { MSFlexGrid3_Click(); });
    // The editor is hidden on scrolling so that it cannot end up over a row other than the one it
    // was opened for.
    connect(MSFlexGrid3->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Text5->hide(); });
    connect(Text5, &QLineEdit::returnPressed, this, [this] { Text5_Enter(); });
}

void frm日常收费标准调整签报::buildDraftingPanel() {
    Picture2 = Panel(QStringLiteral("Picture2"), this);
    Picture2->resize(640, 500);
    auto* g = new QGridLayout(Picture2);
    const QStringList bases{QStringLiteral("建筑面积×单价"), QStringLiteral("建筑面积×分等标准"), QStringLiteral("输入新标准")};
    auto* basisBox = new QHBoxLayout;
    // The index of a button is the SignOffBasis value: 0 UnitPrice, 1 Graded, 2 Typed.
    // Command15_Click picks the button by casting the stored basis, so the order here must follow
    // the enum.
    for (int i = 0; i < 3; ++i) {
        Option1[i] = SignOffNamed(new QRadioButton(bases[i], Picture2), QStringLiteral("Option1_%1").arg(i));
        basisBox->addWidget(Option1[i]);
        // clicked does not fire on setChecked, so code that selects a basis calls Option1_Click
        // right after it.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[0]->setChecked(true);
    g->addLayout(basisBox, 0, 0, 1, 2);
    auto* priceBox = new QHBoxLayout;
    priceBox->addWidget(new QLabel(QStringLiteral("单价"), Picture2));
    Text2 = SignOffNamed(new QLineEdit(QStringLiteral("0"), Picture2), QStringLiteral("Text2"));
    InstallDecimalFilter(Text2);
    priceBox->addWidget(Text2);
    Combo2 = SignOffNamed(new QComboBox(Picture2), QStringLiteral("Combo2"));
    Combo2->setEnabled(false);
    priceBox->addWidget(Combo2, 1);
    g->addLayout(priceBox, 1, 0, 1, 2);
    MSFlexGrid4 = SignOffNamed(new FlexGrid(Picture2), QStringLiteral("MSFlexGrid4"));
    PrepareGrid(MSFlexGrid4, QStringLiteral("<序|<项目|>金额|>比例%|"), 4);
    MSFlexGrid4->setMinimumHeight(90);
    g->addWidget(MSFlexGrid4, 2, 0, 1, 2);
    g->setRowStretch(2, 1);

    Frame3 = SignOffNamed(new QGroupBox(QStringLiteral("金额精度"), Picture2), QStringLiteral("Frame3"));
    auto* pb = new QHBoxLayout(Frame3);
    const QStringList units{QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};
    // Qt makes radio buttons exclusive among those with the same parent. With Frame3 as parent,
    // choosing a precision does not clear the basis chosen in Option1, whose parent is Picture2.
    for (int i = 0; i < 3; ++i) {
        Option3[i] = SignOffNamed(new QRadioButton(units[i], Frame3), QStringLiteral("Option3_%1").arg(i));
        pb->addWidget(Option3[i]);
    }
    // 角 is preselected, the same precision readDraftingControls falls back to.
    Option3[1]->setChecked(true);
    Check2 = SignOffNamed(new QCheckBox(QStringLiteral("四舍五入"), Frame3), QStringLiteral("Check2"));
    pb->addWidget(Check2);
    // The precision box keeps the height its captions need.
    Frame3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    g->addWidget(Frame3, 3, 0, 1, 2);

    Check1 = SignOffNamed(new QCheckBox(QStringLiteral("选择全部"), Picture2), QStringLiteral("Check1"));
    g->addWidget(Check1, 4, 0);
    TreeView1 = SignOffNamed(new QTreeWidget(Picture2), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    g->addWidget(TreeView1, 5, 0, 1, 2);
    g->setRowStretch(5, 3);
    auto* buttons = new QHBoxLayout;
    Command8 = SignOffButton(QStringLiteral("Command8"), QStringLiteral("确定"), Picture2);
    Command9 = SignOffButton(QStringLiteral("Command9"), QStringLiteral("关闭"), Picture2);
    buttons->addStretch();
    buttons->addWidget(Command8);
    buttons->addWidget(Command9);
    g->addLayout(buttons, 6, 0, 1, 2);

    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // Unlike clicked on Check1, itemChanged also fires when code changes a node.
    // TreeView1_NodeCheck is therefore entered for check marks set by the program as well.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Picture2->hide(); });
}

void frm日常收费标准调整签报::buildApprovalPanel() {
    Picture4 = Panel(QStringLiteral("Picture4"), this);
    // Takes its first size from Picture3, so the document panel has to be built before this one.
    Picture4->resize(Picture3->size());
    auto* v = new QVBoxLayout(Picture4);
    auto* top = new QHBoxLayout;
    Label1[11] = SignOffNamed(new QLabel(QStringLiteral("签报审批情况"), Picture4), QStringLiteral("Label1_11"));
    Image2 = SignOffNamed(new QToolButton(Picture4), QStringLiteral("Image2"));
    Image2->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    top->addWidget(Label1[11]);
    top->addStretch();
    top->addWidget(Image2);
    v->addLayout(top);
    MSFlexGrid2 = SignOffNamed(new FlexGrid(Picture4), QStringLiteral("MSFlexGrid2"));
    PrepareGrid(MSFlexGrid2, QStringLiteral("<序|<审批人|<审批日期|<审批意见|^结论|"), 5);
    MSFlexGrid2->setColWidth(1, 3600);
    MSFlexGrid2->setColWidth(3, 3000);
    v->addWidget(MSFlexGrid2);
    connect(Image2, &QToolButton::clicked, this, [this] { Picture4->hide(); });
}

// Fills what does not depend on a document: status texts, register columns, the date range (today
// to today) and the two lists. When a list cannot be read, the error is shown and the window opens
// with the entries loaded so far.
void frm日常收费标准调整签报::loadLists() {
    StatusPanel[1]->setText(u' ' + gDeptName);
    StatusPanel[3]->setText(u' ' + gPostName);
    ShowClockIn(StatusPanel[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(StatusPanel[6], QStringLiteral("HH:mm:ss"));
    // Column 8 is hidden and holds the document's ID, the key by which Command15_Click opens a
    // document and syncRegisterRow finds its row.
    PrepareGrid(MSFlexGrid1, QStringLiteral("<序|<编号|<日期|<主题|<说明|<调整项目|<方式|^状态|"), 8);
    MSFlexGrid1->setColWidth(1, 1900);
    MSFlexGrid1->setColWidth(5, 1600);
    MSFlexGrid1->setColWidth(7, 1800);
    Text3[0]->setText(TodayText());
    Text3[1]->setText(TodayText());
    try {
        for (const OfficeEntry& o : LoadGradedOffices(db_)) Combo3->addItem(o.text(), o.code);
        for (const ChargeItemEntry& i : LoadDailyChargeItems(db_)) Combo1->addItem(i.text(), i.code);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    // A combo box selects its first entry as soon as one is added. Setting -1 takes that back, so
    // office and item count as not chosen until the user picks one.
    Combo3->setCurrentIndex(-1);
    Combo1->setCurrentIndex(-1);
    // With one office there is nothing to choose: it is selected and its register loaded at once.
    if (Combo3->count() == 1) {
        Combo3->setCurrentIndex(0);
        Combo3_Click();
    }
}

// An empty code means that nothing is chosen; Command10_Click refuses to load on it.
QString frm日常收费标准调整签报::officeCode() const { return Combo3->currentIndex() < 0 ? QString() : Combo3->currentData().toString(); }
QString frm日常收费标准调整签报::itemCode() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(); }

void frm日常收费标准调整签报::hidePanels() {
    Picture2->hide();
    Picture3->hide();
    Picture4->hide();
}

void frm日常收费标准调整签报::Combo3_Click() {
    if (work_->mayLeave(Combo3)) Command10_Click();
}

// Loads the register for the office and the chosen filter, then clears the document controls.
// Office and dates are checked before anything is hidden, and the rows are fetched before the grid
// is emptied, so bad input or a database error leaves the listed rows as they were. It does not
// ask about unsaved edits; callers do that first.
void frm日常收费标准调整签报::Command10_Click() {
    if (officeCode().isEmpty()) {
        MsgBox(QStringLiteral("请选择管理项目"));
        return;
    }
    SignOffFilter filter = SignOffFilter::Default;
    // Button 0 needs no test, being the default set above. With 未处理 checked, i is 3 and the filter
    // becomes Unapplied.
    for (int i = 1; i < 5; ++i)
        if (Option2[i]->isChecked()) filter = SignOffFilter(i);
    QDate from, to;
    if (filter == SignOffFilter::DateRange) {
        from = ParseDate(Text3[0]->text());
        to = ParseDate(Text3[1]->text());
        // Both dates must parse. The focus goes to the first box that does not, so with two bad
        // dates it lands in the first.
        if (!from.isValid() || !to.isValid()) {
            MsgBox(QStringLiteral("请输入正确的日期范围（如 2026-01-31）"));
            (from.isValid() ? Text3[1] : Text3[0])->setFocus();
            return;
        }
    }
    hidePanels();
    QList<SignOffRegisterRow> rows;
    try {
        rows = ListSignOffs(db_, officeCode(), filter, from, to);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
        return;
    }
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    for (const SignOffRegisterRow& r : rows) {
        // rows() counts the header, so the old count is both the index of the new row and its
        // running number: the first document gets row 1 and number 1.
        int row = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(row + 1);
        QStringList cells{QString::number(row), r.number, r.draftDate, r.subject, r.reason, r.itemText, r.basisText,
                          r.status, QString::number(r.id)};
        for (int c = 0; c < cells.size(); ++c) MSFlexGrid1->setTextMatrix(row, c, cells[c]);
        paintRegisterRow(row, r.status == kStatusVoided);
    }
    GridWidenShownColumns(*MSFlexGrid1, this);
    // Runs after the columns are widened, because the width of column 4 is what the other columns
    // leave over.
    layoutPanels();
    // Selects the last document listed. This has to happen before resetDocumentFields, whose
    // markDocument remembers the current row in shownRow_.
    if (MSFlexGrid1->rows() > 1) MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
    MSFlexGrid1->setUpdatesEnabled(true);
    StatusPanel[4]->setText(QStringLiteral("共 %1 份签报").arg(rows.size()));
    resetDocumentFields();
}

// Covers the visible columns after the running number and leaves out the hidden ID in column 8. It
// is called for rows of any status, so a row whose document has changed gets the matching colour
// again.
void frm日常收费标准调整签报::paintRegisterRow(int row, bool voided) {
    for (int c = 1; c <= 7; ++c) MSFlexGrid1->setCellForeColor(row, c, voided ? kWorkspaceGrey : QColor());
}

// Leaves no document chosen: the panel's state, boxes and line lists are emptied. The mark at the
// end makes the emptied controls the new baseline, otherwise clearing them would itself count as
// an edit.
void frm日常收费标准调整签报::resetDocumentFields() {
    panel_.reset();
    Combo1->setEnabled(false);
    Combo1->setCurrentIndex(-1);
    Text1->clear();
    Text4->clear();
    MSFlexGrid3->setRows(1);
    MSFlexGrid2->setRows(1);
    Text5->hide();
    Command1->setEnabled(true);
    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command7}) b->setEnabled(false);
    markDocument();
}

void frm日常收费标准调整签报::MSFlexGrid1_Click() {
    // Another document chosen while the one shown holds unsaved work: asked on its row.
    const int wanted = MSFlexGrid1->row();
    if (!work_->mayLeave([&] { MSFlexGrid1->setRow(shownRow_); }, [&] { MSFlexGrid1->setRow(wanted); })) return;
    // A click selects a document but does not open it: panels showing the previous one are closed,
    // and the mark records the new row. 查看 or a double click opens it.
    hidePanels();
    markDocument();
    Command15->setEnabled(MSFlexGrid1->rows() > 1);
}

void frm日常收费标准调整签报::MSFlexGrid1_DblClick() {
    if (MSFlexGrid1->rows() > 1) Command15_Click();
}

// Opens the document of the selected row and fills the panel in a fixed order: item, basis, then
// showDocument, which enables or disables the buttons by the panel's actions, and last the mark,
// so that none of this filling counts as an edit.
void frm日常收费标准调整签报::Command15_Click() {
    Shape1->hide();
    Command14->setEnabled(false);
    const int wanted = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() <= 1 || wanted < 1) return;
    if (!work_->mayLeave([&] { MSFlexGrid1->setRow(shownRow_); }, [&] { MSFlexGrid1->setRow(wanted); })) return;
    // Read again after the question, since saving there runs Command2_Click, whose syncRegisterRow
    // moves the selection to the saved document.
    const int row = MSFlexGrid1->row();
    Command15->setEnabled(true);
    // The ID comes from the hidden column 8. If the document cannot be opened, the row and the
    // controls are left alone.
    if (!panel_.open(MSFlexGrid1->textMatrix(row, 8).toLongLong())) return;
    // The register row follows the document's status as read now.
    MSFlexGrid1->setTextMatrix(row, 7, panel_.doc.status);
    paintRegisterRow(row, panel_.doc.status == kStatusVoided);
    // Stays -1 when the document's item is not in the list. Combo1 then shows nothing and its
    // handler is skipped, while panel_.doc.itemCode keeps the code.
    int item = -1;
    for (int i = 0; i < Combo1->count(); ++i)
        if (Combo1->itemData(i).toString() == panel_.doc.itemCode) {
            item = i;
            break;
        }
    Combo1->setCurrentIndex(item);
    if (item >= 0) Combo1_Click();
    // The enum value serves as the button index; a Graded document, for example, selects
    // Option1[1].
    int basis = int(panel_.doc.basis);
    Option1[basis]->setChecked(true);
    Option1_Click(basis);
    showDocument();
    显示审批情况();
    Picture3->show();
    Picture3->raise();
    markDocument();
}

void frm日常收费标准调整签报::Command1_Click() {
    if (!work_->mayDrop()) return;
    Picture2->hide();
    Picture4->hide();
    // Needs the office code, which is there because 新签报 is enabled only after an office's register
    // has loaded. The drafting lists are emptied below, as a new document has no item yet.
    panel_.newDocument(officeCode());
    Combo1->setCurrentIndex(-1);
    TreeView1->clear();
    Combo2->clear();
    Option1[0]->setChecked(true);
    Option1_Click(0);
    showDocument();
    Text4->setFocus();
    Picture3->show();
    Picture3->raise();
    markDocument();
}

// Brings the boxes into panel_.doc before it is saved, submitted or applied.
void frm日常收费标准调整签报::readDocumentControls() {
    panel_.doc.subject = Text4->text();
    panel_.doc.reason = Text1->toPlainText();
    panel_.doc.effectiveDate = DTPicker1->date();
    // The item is taken from the box for a new document only. A saved one keeps its stored item
    // even when Combo1 is at -1 because the list lacks it; reading the box then would blank the
    // code.
    if (panel_.isNew) panel_.doc.itemCode = itemCode();
}

// Copies the drafting choices into panel_. If neither of the tested buttons is checked, the last
// branch applies: UnitPrice for the basis, Jiao for the precision. The unit price goes over as
// text, without conversion here.
void frm日常收费标准调整签报::readDraftingControls() {
    SignOffBasis basis = Option1[1]->isChecked() ? SignOffBasis::Graded
                         : Option1[2]->isChecked() ? SignOffBasis::Typed
                                                   : SignOffBasis::UnitPrice;
    panel_.doc.basis = basis;
    panel_.unitPriceText = Text2->text();
    panel_.precision = Option3[0]->isChecked()   ? AmountPrecision::Yuan
                       : Option3[2]->isChecked() ? AmountPrecision::Fen
                                                 : AmountPrecision::Jiao;
    panel_.round = Check2->isChecked();
}

// Writes panel_ back to the controls and sets what may be done from one actions() result, so
// buttons and void stamp agree with one another. Text typed in the boxes and not yet read into
// panel_.doc is overwritten.
void frm日常收费标准调整签报::showDocument() {
    const SignOffPanel::Actions a = panel_.actions();
    Label1[7]->setText(panel_.numberText());
    Text4->setText(panel_.doc.subject);
    Text1->setPlainText(panel_.doc.reason);
    // A document without an effective date shows today. The date enters panel_.doc with the next
    // readDocumentControls.
    DTPicker1->setDate(panel_.doc.effectiveDate.isValid() ? panel_.doc.effectiveDate : Today());
    Label2->setText(panel_.doc.precisionLabel);
    Label4->setVisible(panel_.isNew);
    Shape1->setVisible(a.voidStamp);
    Command2->setEnabled(a.save);
    Command3->setEnabled(a.submit);
    Command4->setEnabled(a.apply);
    Command5->setEnabled(a.voidIt);
    Command14->setEnabled(a.approvalView);
    Combo1->setEnabled(a.chooseItem);
    Command7->setEnabled(a.draft);
    Command11->setVisible(a.lineButtonsShown);
    Command12->setVisible(a.lineButtonsShown);
    showLines();
}

// Writes one line in the column order of the grid's format string. A line not saved yet has lineId
// 0 and gets an empty cell in column 8, not "0".
void frm日常收费标准调整签报::fillLineRow(int row, const SignOffLine& l) {
    QStringList cells{QString::number(row), l.address, l.oldText, l.newText, l.diffText, l.unitPriceText, l.gradeCode,
                      QString::number(l.roomId), l.lineId ? QString::number(l.lineId) : QString()};
    for (int c = 0; c < cells.size(); ++c) MSFlexGrid3->setTextMatrix(row, c, cells[c]);
    // The line's kind, 1 computed or 0 typed, travels as row data, since no column shows it.
    MSFlexGrid3->setRowData(row, l.kind);
    // Measured in the grid's font and compared in twips, the unit of colWidth. An address of 4000
    // twips exceeds the 3600 of column 1; with a panel text height of 200 twips its row becomes
    // 460 high.
    double textTwips = PixelsToTwips(MSFlexGrid3->fontMetrics().horizontalAdvance(l.address));
    // An address wider than its column gets a line 2.3 times the document panel's text height.
    if (textTwips > MSFlexGrid3->colWidth(1))
        MSFlexGrid3->setRowHeight(row, std::round(PixelsToTwips(Picture3->fontMetrics().height()) * 2.3));
}

// Rebuilds the grid from panel_.lines, with lines[i] in row i + 1. The list in panel_ is the
// source; the grid is a view of it.
void frm日常收费标准调整签报::showLines() {
    int current = MSFlexGrid3->row();
    MSFlexGrid3->setUpdatesEnabled(false);
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setRows(int(panel_.lines.size()) + 1);
    for (int i = 0; i < panel_.lines.size(); ++i) fillLineRow(i + 1, panel_.lines[i]);
    // Keeps the selection near where it was: with row 5 current and three lines left, row 3 is
    // selected. The test for rows matters, because std::clamp with an upper bound below the lower
    // one is undefined.
    if (MSFlexGrid3->rows() > 1) MSFlexGrid3->setRow(std::clamp(current, 1, MSFlexGrid3->rows() - 1));
    MSFlexGrid3->setUpdatesEnabled(true);
    Command11->setEnabled(panel_.actions().lineButtonsEnabled);
    Command12->setEnabled(panel_.actions().lineButtonsEnabled);
}

// Brings the register row of the current document up to date without reloading the list, adding a
// row if the document is not listed. The filter is not applied again, so a document stays visible
// after its status has changed until the next refresh. An ID of 0 means never saved, hence no row.
void frm日常收费标准调整签报::syncRegisterRow() {
    if (panel_.doc.id == 0) return;
    int row = -1;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->textMatrix(r, 8).toLongLong() == panel_.doc.id) row = r;
    if (row < 0) {
        // With 12 documents listed, rows() is 13: the new one gets row 13 and number 13, and the
        // count below reads 13 as the header is subtracted.
        row = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    }
    MSFlexGrid1->setRow(row);
    const SignOffDocument& d = panel_.doc;
    // Falls back to the bare item code when Combo1 has no entry for the item.
    QString item = Combo1->currentIndex() >= 0 ? Combo1->currentText() : d.itemCode;
    // The list starts at column 1, as column 0 keeps the running number; hence c + 1 below.
    // left(10) keeps the date part of a text such as "2026-01-31 08:00:00".
    QStringList cells{d.number, d.draftDate.left(10), d.subject, d.reason, item, SignOffBasisText(d.basis), d.status,
                      QString::number(d.id)};
    for (int c = 0; c < cells.size(); ++c) MSFlexGrid1->setTextMatrix(row, c + 1, cells[c]);
    paintRegisterRow(row, d.status == kStatusVoided);
    StatusPanel[4]->setText(QStringLiteral("共 %1 份签报").arg(MSFlexGrid1->rows() - 1));
}

// Also what work_ runs to save. The mark is set on success only, so after a failed save the edits
// still count as unsaved and leaving asks again.
void frm日常收费标准调整签报::Command2_Click() {
    readDocumentControls();
    // Override cursors form a stack, so this call needs the matching restoreOverrideCursor below,
    // or the wait cursor would remain for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = panel_.save();
    QApplication::restoreOverrideCursor();
    syncRegisterRow();
    showDocument();
    if (saved) markDocument();
}

// Reads the boxes first, so the submission works with what is on screen. The row and panel are
// refreshed whatever the result; the steps are read again when the document has gone into
// approval.
void frm日常收费标准调整签报::Command3_Click() {
    readDocumentControls();
    const bool submitted = panel_.submit();
    syncRegisterRow();
    showDocument();
    if (submitted) markDocument();
    if (panel_.doc.status == kStatusInApproval) 显示审批情况();
}

// Reads the controls because the effective date to apply is the one in DTPicker1. The button is
// switched off before the work starts, and showDocument enables it again only if the document may
// still be applied.
void frm日常收费标准调整签报::Command4_Click() {
    readDocumentControls();
    Command4->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panel_.apply();
    QApplication::restoreOverrideCursor();
    syncRegisterRow();
    showDocument();
}

void frm日常收费标准调整签报::Command5_Click() {
    if (panel_.voidDocument()) {
        syncRegisterRow();
        showDocument();
        markDocument();  // nothing of a voided document is saved any more
        return;
    }
    syncRegisterRow();
    showDocument();
}

// Lays the step list exactly over the document panel. It reads nothing itself: the rows were
// filled when the document was opened or submitted.
void frm日常收费标准调整签报::Command14_Click() {
    Picture4->move(Picture3->pos());
    Picture4->show();
    Picture4->raise();
}

// The old steps go first. If the query fails, the error is shown and the grid keeps just its
// header, so steps of another document are not left standing.
void frm日常收费标准调整签报::显示审批情况() {
    MSFlexGrid2->setRows(1);
    try {
        for (const ApprovalStepRow& s : panel_.approvalSteps()) {
            int row = MSFlexGrid2->rows();
            MSFlexGrid2->setRows(row + 1);
            QStringList cells{s.order, s.approver, s.date, s.opinion, s.verdict};
            for (int c = 0; c < cells.size(); ++c) MSFlexGrid2->setTextMatrix(row, c, cells[c]);
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

void frm日常收费标准调整签报::显示清单() { showLines(); }

// The base class goes first; by then width() and height() already give the new size that
// layoutPanels works with.
void frm日常收费标准调整签报::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutPanels();
}

void frm日常收费标准调整签报::layoutPanels() {
    // Column 说明 takes the room the other columns leave.
    double gridTwips = PixelsToTwips(MSFlexGrid1->viewport()->width());
    // Summed over the other columns; the hidden ID column adds nothing, its width being 0.
    double others = 0;
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        if (c != 4) others += MSFlexGrid1->colWidth(c);
    // With a grid 12000 twips wide and 9000 taken by the others, 2730 is left and column 4 gets
    // it. With 9500 taken, 2230 is left, which is not above 2400, so the column shrinks to 270.
    double left = gridTwips - others - 270;
    MSFlexGrid1->setColWidth(4, left > 2400 ? std::round(left) : 270);
    // The panels grow with the window (nine tenths of it), never below their designed
    // size while the window has room for it, and never beyond the window.
    const std::pair<QFrame*, QSize> panels[] = {
        {Picture3, QSize(760, 520)}, {Picture4, QSize(760, 520)}, {Picture2, QSize(640, 500)}};
    // In a window of 1000 x 640, Picture3 becomes 900 x 576. In one 700 wide, nine tenths would be
    // 630, the designed 760 wins over that, and the window's own 700 caps it.
    for (const auto& [p, design] : panels) {
        int w = std::min(width(), std::max(design.width(), width() * 9 / 10));
        int h = std::min(height(), std::max(design.height(), height() * 9 / 10));
        p->resize(w, h);
        // Centred across, with a third of the spare height above: for 900 x 576 in 1000 x 640 the
        // panel stands at (50, 21).
        p->move((width() - w) / 2, (height() - h) / 3);
    }
}
