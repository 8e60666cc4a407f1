/*
 * Builds the swap screen in code, fills its lists from the database and moves between the pages of
 * new receipts being composed. The constructor creates the widgets, hooks up their signals and
 * then runs Form_Load, which reads staff, receipt types and offices. A choice of type leads to its
 * books, a choice of book to its free numbers, and the first free number goes into Text4 with its
 * row id in the Tag property. The page on screen lives in the input boxes and screenLines_; 新增票据数据
 * and 修改票据数据 check it and copy it into pages_, and 显示数据 brings a kept page back. pageNo_ says
 * which page is on screen and may be one past the number of kept pages.
 */
#include "exchange/swap_form.h"
#include "common/date_box.h"
#include "invoicing/invoice_settings_files.h"
#include "exchange/exchange_print.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/staff.h"
#include "common/ui_services.h"
#include "common/values.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Hands back the pointer it was given, so a widget can be created, named and assigned in one
// expression. The names also make a widget reachable through findChild.
template <class W>
W* SwapNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Stands both as the single entry of the book list and as the number text for types that need no
// number chosen. Combo1_Click compares with it to skip the search for free numbers.
const QString kSwapAutoNumber = QStringLiteral("<自动生成>");
// Both line grids take this one layout, so a column index means the same in each. Form_Load relies
// on that when it gives the same four columns zero width in both grids.
const QString kSwapLineFormat = QStringLiteral(
    "<项  目          |<摘  要                |^单位|>数量|>单价    |>金额      |>税率|>税额    ||<对应科目  |<应税科目  |||");
// The boxes of Text3 the screen has, with their labels.
const std::pair<int, const char*> kSwapBoxes[] = {
    {0, "付款人"},       {1, "开票日期"},     {2, "开票人"},
    {10, "入库单编号"}, {11, "原票据编号"}, {8, "收款方式"},   {12, "备注"},     {13, "金额合计"},
    {14, "税额合计"},   {6, "付款人"},      {15, "地址、电话"}, {16, "开户账号"}, {17, "纳税税号"},
    {22, "备注"},       {4, "开票人"},      {7, "金额"},       {19, "税额"},     {9, "换票金额合计"},
    {20, "换票税额合计"}, {5, "换票日期"}};

void SwapInfo(const QString& text) { MsgBox(text, QStringLiteral("系统提示"), MsgIcon::Information); }
}  // namespace

// The order matters: Form_Load writes into the boxes, lists and status panels, so they must exist
// first, and fitSearchPanel comes last because the loaded type names can make Frame1 wider.
frm票据调换处理::frm票据调换处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kReceiptSwapForm);
    setWindowTitle(QStringLiteral("票据调换处理"));
    // kSwapBoxes fills 20 of the 23 slots. Slots 3, 18 and 21 stay null, so a loop over the whole
    // array has to test each pointer.
    for (QLineEdit*& t : Text3) t = nullptr;
    QHash<int, QLabel*> labels;
    for (const auto& [i, label] : kSwapBoxes) {
        // The boxes and labels start as children of the form; the layout that later takes them
        // gives them the panel as parent.
        Text3[i] = SwapNamed(new QLineEdit(this), QStringLiteral("Text3_%1").arg(i));
        labels.insert(i, new QLabel(QString::fromUtf8(label), this));
    }
    // The old receipt's remark box takes the remark of its red-letter invoice.
    for (int i : {0, 1, 2, 10, 11, 8, 13, 14, 7, 19, 9, 20}) Text3[i]->setReadOnly(true);
    // The amount boxes hold a large receipt's amount whole.
    for (int i : {13, 14, 7, 19, 9, 20}) WidenBoxFor(Text3[i], QStringLiteral("-99999999.99"));
    // Puts a label and its box side by side, so each pair takes two columns: a call with column 2
    // fills columns 2 and 3, and the next pair in that row starts at 4.
    auto box = [&](QGridLayout* g, int i, int row, int col) {
        g->addWidget(labels.value(i), row, col);
        g->addWidget(Text3[i], row, col + 1);
    };

    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    Frame1 = SwapNamed(new QGroupBox(QStringLiteral("原票据查询"), this), QStringLiteral("Frame1"));
    auto* f1 = new QGridLayout(Frame1);
    Combo2 = SwapNamed(new QComboBox(Frame1), QStringLiteral("Combo2"));
    SearchPayer = SwapNamed(new QLineEdit(Frame1), QStringLiteral("SearchPayer"));
    SearchNumber = SwapNamed(new QLineEdit(Frame1), QStringLiteral("SearchNumber"));
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = SwapNamed(new DateBox(Frame1), QStringLiteral("DTPicker1_%1").arg(i));
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Command1 = SwapNamed(new QPushButton(QStringLiteral("查询"), Frame1), QStringLiteral("Command1"));
    Check1 = SwapNamed(new QCheckBox(QStringLiteral("根据付款人"), Frame1), QStringLiteral("Check1"));
    Check2 = SwapNamed(new QCheckBox(QStringLiteral("根据票据编号"), Frame1), QStringLiteral("Check2"));
    Check3 = SwapNamed(new QCheckBox(QStringLiteral("根据开票日期范围"), Frame1), QStringLiteral("Check3"));
    f1->addWidget(new QLabel(QStringLiteral("票据类型"), Frame1), 0, 0);
    f1->addWidget(Combo2, 0, 1);
    f1->addWidget(Check1, 1, 0);
    f1->addWidget(SearchPayer, 1, 1);
    f1->addWidget(Check2, 2, 0);
    f1->addWidget(SearchNumber, 2, 1);
    f1->addWidget(Check3, 3, 0);
    f1->addWidget(DTPicker1[0], 3, 1);
    f1->addWidget(new QLabel(QStringLiteral("至"), Frame1), 4, 0);
    f1->addWidget(DTPicker1[1], 4, 1);
    f1->addWidget(Command1, 5, 1);
    left->addWidget(Frame1);
    auto* treeHead = new QHBoxLayout;
    treeHead->addWidget(SwapNamed(new QLabel(QStringLiteral("票据列表"), this), QStringLiteral("Label1_33")));
    // The caption of this button is also the state of the search panel: 展开 means normal width, 恢复
    // means widened. Label2_Click and fitSearchPanel both test the text, so a changed caption must
    // be changed there too.
    Label2 = SwapNamed(new QPushButton(QStringLiteral("展开"), this), QStringLiteral("Label2"));
    Label2->setFlat(true);
    treeHead->addWidget(Label2);
    treeHead->addStretch();
    left->addLayout(treeHead);
    TreeView1 = SwapNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1, 1);
    auto* leftBox = new QWidget(this);
    leftBox->setObjectName(QStringLiteral("LeftBox"));
    leftBox->setLayout(left);
    // The search panel's normal width, wide enough for its captions and dates.
    leftBox->setFixedWidth(std::max(TwipsToPixels(3405), Frame1->sizeHint().width()));
    // A first value, taken before the type list is filled; fitSearchPanel works it out again after
    // Form_Load and on every show.
    leftWidth_ = leftBox->width();
    body->addWidget(leftBox);

    auto* right = new QVBoxLayout;
    Picture1 = SwapNamed(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto* p1 = new QVBoxLayout(Picture1);
    auto* p1g = new QGridLayout;
    box(p1g, 10, 0, 0);
    box(p1g, 11, 0, 2);
    box(p1g, 8, 0, 4);
    box(p1g, 0, 1, 0);
    box(p1g, 1, 1, 2);
    box(p1g, 2, 1, 4);
    p1->addLayout(p1g);
    MSFlexGrid1 = SwapNamed(new FlexGrid(Picture1), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFormatString(kSwapLineFormat);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p1->addWidget(MSFlexGrid1, 1);
    auto* p3 = new QGridLayout;  // Picture3: 备注, 金额合计, 税额合计
    box(p3, 12, 0, 0);
    box(p3, 13, 0, 2);
    box(p3, 14, 0, 4);
    p1->addLayout(p3);
    right->addWidget(Picture1, 1);

    Picture2 = SwapNamed(new QFrame(this), QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::StyledPanel);
    auto* p2 = new QVBoxLayout(Picture2);
    auto* p2g = new QGridLayout;
    Combo4 = SwapNamed(new QComboBox(Picture2), QStringLiteral("Combo4"));
    Combo1 = SwapNamed(new QComboBox(Picture2), QStringLiteral("Combo1"));
    Text4 = SwapNamed(new QLineEdit(Picture2), QStringLiteral("Text4"));
    Command2 = SwapNamed(new QPushButton(QStringLiteral("▼"), Picture2), QStringLiteral("Command2"));
    p2g->addWidget(new QLabel(QStringLiteral("新票据类型"), Picture2), 0, 0);
    p2g->addWidget(Combo4, 0, 1);
    p2g->addWidget(new QLabel(QStringLiteral("票据簿编号"), Picture2), 0, 2);
    p2g->addWidget(Combo1, 0, 3);
    p2g->addWidget(new QLabel(QStringLiteral("票据编号"), Picture2), 0, 4);
    auto* number = new QHBoxLayout;
    number->addWidget(Text4, 1);
    number->addWidget(Command2);
    p2g->addLayout(number, 0, 5);
    box(p2g, 6, 1, 0);
    box(p2g, 15, 1, 2);
    box(p2g, 16, 1, 4);
    box(p2g, 17, 2, 0);
    box(p2g, 22, 2, 2);
    box(p2g, 4, 2, 4);
    p2->addLayout(p2g);
    MSFlexGrid2 = SwapNamed(new FlexGrid(Picture2), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFormatString(kSwapLineFormat);
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p2->addWidget(MSFlexGrid2, 1);
    // The cell editor is a child of the grid's viewport, so its position is measured in the same
    // coordinates as the cells and it is clipped to the cell area.
    Text5 = SwapNamed(new QLineEdit(MSFlexGrid2->viewport()), QStringLiteral("Text5"));
    Text5->hide();
    Picture4 = SwapNamed(new QFrame(Picture2), QStringLiteral("Picture4"));
    auto* p4 = new QGridLayout(Picture4);
    box(p4, 7, 0, 0);
    box(p4, 19, 0, 2);
    Label1_13 = SwapNamed(new QLabel(Picture4), QStringLiteral("Label1_13"));
    p4->addWidget(Label1_13, 0, 4);
    // Index 0 is the next page and index 1 the previous one, although the previous button stands
    // to the left on screen. The Tag of index 0 also carries the page number.
    Command3[0] = SwapNamed(new QPushButton(QStringLiteral("下一张"), Picture4), QStringLiteral("Command3_0"));
    Command3[1] = SwapNamed(new QPushButton(QStringLiteral("上一张"), Picture4), QStringLiteral("Command3_1"));
    Command7 = SwapNamed(new QPushButton(QStringLiteral("删除一行"), Picture4), QStringLiteral("Command7"));
    Command8 = SwapNamed(new QPushButton(QStringLiteral("删除一张"), Picture4), QStringLiteral("Command8"));
    p4->addWidget(Command3[1], 0, 5);
    p4->addWidget(Command3[0], 0, 6);
    p4->addWidget(Command7, 1, 5);
    p4->addWidget(Command8, 1, 6);
    box(p4, 9, 1, 0);
    box(p4, 20, 1, 2);
    p2->addWidget(Picture4);
    // The drop lists belong to the form and to no layout, so they can lie across panel borders
    // when opened. Their positions therefore have to be given in form coordinates.
    List1 = SwapNamed(new QListWidget(this), QStringLiteral("List1"));
    List2 = SwapNamed(new QListWidget(this), QStringLiteral("List2"));
    List1->hide();
    List2->hide();
    right->addWidget(Picture2, 1);
    body->addLayout(right, 1);
    root->addLayout(body, 1);

    Picture5 = SwapNamed(new QFrame(this), QStringLiteral("Picture5"));
    auto* p5 = new QHBoxLayout(Picture5);
    p5->addWidget(labels.value(5));
    WidenBoxFor(Text3[5], QStringLiteral("0000-00-00"));
    p5->addWidget(Text3[5]);
    Command10 = SwapNamed(new QPushButton(QStringLiteral("▼"), Picture5), QStringLiteral("Command10"));
    p5->addWidget(Command10);
    Check4 = SwapNamed(new QCheckBox(QStringLiteral("无需打印"), Picture5), QStringLiteral("Check4"));
    Check5 = SwapNamed(new QCheckBox(QStringLiteral("开具负票"), Picture5), QStringLiteral("Check5"));
    p5->addWidget(Check4);
    p5->addWidget(Check5);
    Label1_20 = SwapNamed(new QLabel(QStringLiteral("负票票据簿"), Picture5), QStringLiteral("Label1_20"));
    Combo3 = SwapNamed(new QComboBox(Picture5), QStringLiteral("Combo3"));
    Label1_19 = SwapNamed(new QLabel(QStringLiteral("负票编号"), Picture5), QStringLiteral("Label1_19"));
    Text6 = SwapNamed(new QLineEdit(Picture5), QStringLiteral("Text6"));
    Command9 = SwapNamed(new QPushButton(QStringLiteral("▼"), Picture5), QStringLiteral("Command9"));
    List3 = SwapNamed(new QListWidget(this), QStringLiteral("List3"));
    List3->hide();
    // The red letter's book and number show whole: the books are listed after the box is first
    // shown, and a number may be longer than the sample; the drop buttons take the room of
    // their arrow alone.
    Combo3->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo3->setMinimumContentsLength(10);
    WidenBoxFor(Text6, QStringLiteral("00000000"));
    for (QPushButton* arrow : {Command10, Command9}) arrow->setMaximumWidth(28);
    connect(Text6, &QLineEdit::textChanged, this, [this](const QString& text) { WidenBoxFor(Text6, text); });
    for (QWidget* w : std::initializer_list<QWidget*>{Label1_20, Combo3, Label1_19, Text6, Command9}) p5->addWidget(w);
    p5->addWidget(new QLabel(QStringLiteral("税率标准"), Picture5));
    Combo6 = SwapNamed(new QComboBox(Picture5), QStringLiteral("Combo6"));
    p5->addWidget(Combo6);
    p5->addStretch();
    Command4 = SwapNamed(new QPushButton(QStringLiteral("确定/打印"), Picture5), QStringLiteral("Command4"));
    Command6 = SwapNamed(new QPushButton(QStringLiteral("退出"), Picture5), QStringLiteral("Command6"));
    p5->addWidget(Command4);
    p5->addWidget(Command6);
    root->addWidget(Picture5);
    MonthView1 = SwapNamed(new QCalendarWidget(this), QStringLiteral("MonthView1"));
    MonthView1->hide();
    StatusBar1 = SwapNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        Panel[i] = new QLabel(StatusBar1);
        // Panel 2 alone has a stretch factor, so it takes the spare width and the others keep the
        // size of their text.
        StatusBar1->addPermanentWidget(Panel[i], i == 2 ? 1 : 0);
    }
    root->addWidget(StatusBar1);

    // Outside a dialog a push button does not react to Enter unless autoDefault is on; with it,
    // Enter presses the focused button. The loop has to follow the creation of the buttons, since
    // it finds those that exist now.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(true);
    // Arrows move between cells; Tab leaves a grid.
    for (int i : {6, 15, 16, 17, 22, 4, 5}) EnterMovesFocus(Text3[i]);

    // The activated signal comes from a choice by the user, not from setCurrentIndex. Code that
    // selects an entry itself, such as Form_Load and 显示数据, must therefore call the matching
    // handler by hand.
    connect(Combo6, qOverload<int>(&QComboBox::activated), this, [this] { Combo6_Click(); });
    connect(Combo4, qOverload<int>(&QComboBox::activated), this, [this] { Combo4_Click(); });
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List1_Click(i); });
    // Depending on the platform a single click can send both signals. The second run does no harm,
    // because List1_Click sets the same number and row id again.
    connect(List1, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List1_Click(i); });
    connect(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        Text3[4]->setText(i->text());
        List2->hide();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
    connect(Label2, &QPushButton::clicked, this, [this] { Label2_Click(); });
    connect(Command3[0], &QPushButton::clicked, this, [this] { 下一张(); });
    connect(Command3[1], &QPushButton::clicked, this, [this] { 上一张(); });
    // Inside an MDI area the parent is the sub-window that frames the form, so that is what has to
    // close; elsewhere the form closes itself.
    connect(Command6, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow")) parentWidget()->close();
        else close();
    });

    wireExchange();
    Form_Load();
    fitSearchPanel();
}

// Called once at the end of construction and again on every show. While the panel is widened it
// just records the new width, and Label2_Click applies it when the panel goes back to normal.
void frm票据调换处理::fitSearchPanel() {
    // The search panel's normal width, wide enough for its captions, dates and receipt types.
    QWidget* leftBox = findChild<QWidget*>(QStringLiteral("LeftBox"));
    // Frame1 sits inside the layout of LeftBox, so the margins of that layout must be added to the
    // frame's own width or its right edge would be squeezed.
    const QMargins m = leftBox->layout()->contentsMargins();
    leftWidth_ = std::max(TwipsToPixels(3405), Frame1->sizeHint().width() + m.left() + m.right());
    if (Label2->text() == QStringLiteral("展开")) leftBox->setFixedWidth(leftWidth_);
}

// A database error is shown and loading goes on, so the form still opens with whatever lists could
// be read. The types must be loaded before the combo boxes are filled and before Combo4_Click,
// which looks up types_.
void frm票据调换处理::Form_Load() {
    Panel[1]->setText(gDeptCode + u' ' + gDeptName);
    Panel[3]->setText(gPostName);
    DTPicker1[0]->setDate(Today());
    DTPicker1[1]->setDate(Today());
    Text3[5]->setText(TodayText());
    MonthView1->setSelectedDate(Today());
    MSFlexGrid1->setRows(1);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        for (int c = 0; c < g->cols(); ++c) g->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid2->setRows(1);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        for (int c : {kSwapSpare, kSwapItemCode, kSwapGoodsCode, kSwapGoodsName}) g->setColWidth(c, 0);
    // Staff of the department, the user preselected as issuer.
    List2->clear();
    // Staff and types share one try block: if reading the staff throws, the types are not read
    // either and both type boxes stay empty.
    try {
        const QList<StaffEntry> staff = StaffInPost(db_, gDeptCode);
        for (const StaffEntry& s : staff) List2->addItem(s.name);
        const int me = StaffIndexOfName(staff, gUserName);
        if (me >= 0) {
            List2->setCurrentRow(me);
            Text3[4]->setText(staff[me].name);
        }
        types_ = LoadExchangeTypes(db_, gDeptCode, ExchangeTypeList::Swap);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    Combo2->clear();
    Combo4->clear();
    // Both boxes are filled in the order of types_, so an index in either is also an index into
    // types_. Sorting or filtering one of them would break Combo4_Click, which uses the index
    // directly.
    for (const ExchangeType& t : types_) {
        Combo2->addItem(t.text, t.swapKind());
        Combo4->addItem(t.text, t.swapKind());
    }
    // The search type starts without a choice, while the type of the new receipt gets a default
    // below.
    Combo2->setCurrentIndex(-1);
    QStringList entries;
    for (int k = 0; k < Combo4->count(); ++k) entries << Combo4->itemText(k);
    const int i = DefaultReceiptTypeIndex(entries, -1);
    Combo4->setCurrentIndex(i);
    if (i >= 0) Combo4_Click();
    // The offices, the tax settings of the first.
    Combo6->clear();
    try {
        for (const OfficeEntry& o : LoadExchangeOffices(db_)) Combo6->addItem(o.text(), o.code);
        // With a single office there is nothing to choose, so the box is enabled from two entries
        // up.
        Combo6->setEnabled(Combo6->count() >= 2);
        if (Combo6->count() > 0) {
            Combo6->setCurrentIndex(0);
            Combo6_Click();
        } else {
            Combo6->setCurrentIndex(-1);
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    // Matches the two check boxes being off at the start. Check4_Click enables the calendar
    // button, and the red-letter book and number button need Check5 as well.
    for (QWidget* w : std::initializer_list<QWidget*>{Command10, Combo3, Command9, Label1_19, Label1_20}) w->setEnabled(false);
    pageNo_ = 1;
    Command3[0]->setProperty("Tag", pageNo_);
    // A page counts once it has been kept, so the empty form reads page 1 of 0.
    setCounter(1, 0);
}

void frm票据调换处理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    fitSearchPanel();  // the fonts and style are known once shown
    Form_Activate();
}

// Runs on every show but acts on the first, so a window the user has made smaller is not maximised
// again when it reappears.
void frm票据调换处理::Form_Activate() {
    if (maximised_) return;
    maximised_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}


// The settings are cleared before the read, so if it throws they are left empty and the former
// office's tax settings do not stay in force.
void frm票据调换处理::Combo6_Click() {
    settings_.clear();
    if (Combo6->currentIndex() >= 0) settings_ = ExchangeItemTaxSettings(db_, Combo6->currentData().toString());
}

// Lists the books for the red-letter invoice. It goes by searchTypeIndex(), not by the new
// receipt's type in Combo4; an index outside types_ leaves the list empty.
void frm票据调换处理::票据簿列表() {
    Combo3->clear();
    const int i = searchTypeIndex();
    if (i < 0 || i >= int(types_.size())) return;
    try {
        Combo3->addItems(ExchangeTypeBooks(db_, gDeptCode, types_[size_t(i)].code, false));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    // Adding entries to an empty combo box selects the first one by itself. The reset leaves the
    // box without a choice, so the user has to pick a book.
    Combo3->setCurrentIndex(-1);
}

// Returns -1 when no type is chosen. The kind comes from the item data that Form_Load stored with
// each entry.
int frm票据调换处理::chosenSwapKind() const {
    return Combo4->currentIndex() < 0 ? -1 : Combo4->currentData().toInt();
}

// Starts the number choice over for the new type: books, free numbers and the row id of the former
// number are dropped before anything is read, so a number of the old type cannot remain attached.
void frm票据调换处理::Combo4_Click() {
    const int i = Combo4->currentIndex();
    if (i < 0) return;
    const ExchangeType& t = types_[size_t(i)];
    Combo1->clear();
    List1->clear();
    Text4->setProperty("Tag", QVariant());
    // Kinds above 1 get the automatic marker as book and number and need no database read. The Tag
    // of Combo1 holds the line limit in both branches: the fixed 12 here, the result of
    // SwapLineLimit below.
    if (t.swapKind() > 1) {
        Combo1->addItem(kSwapAutoNumber);
        Combo1->setCurrentIndex(0);
        Text4->setText(kSwapAutoNumber);
        Combo1->setProperty("Tag", 12);
        return;
    }
    Text4->clear();
    try {
        Combo1->addItems(ExchangeTypeBooks(db_, gDeptCode, t.code, false));
        Combo1->setProperty("Tag", SwapLineLimit(db_, gDeptCode, t));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    Combo1->setCurrentIndex(-1);
}

// Lists the free numbers of the chosen book and takes the first one at once. The automatic marker
// is not a book, so it ends here with an empty list and Text4 untouched.
void frm票据调换处理::Combo1_Click() {
    List1->clear();
    if (Combo1->currentIndex() < 0 || Combo1->currentText() == kSwapAutoNumber) return;
    try {
        for (const FreeNumber& n : FreeNumbers(db_, Combo1->currentText())) {
            // Passing List1 to the constructor adds the item and makes the list its owner, so
            // List1->clear() also deletes it.
            auto* item = new QListWidgetItem(n.number, List1);
            item->setData(Qt::UserRole, n.id);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1_Click(List1->item(0));
    } else {
        // A book without free numbers must not leave the number of the former book on screen, so
        // the text and its row id go together.
        Text4->clear();
        Text4->setProperty("Tag", QVariant());
    }
}

// Number text and row id are always set as a pair here, because pageOnScreen reads both.
// Combo1_Click also calls this with the first item.
void frm票据调换处理::List1_Click(QListWidgetItem* item) {
    if (!item) return;
    Text4->setText(item->text());
    Text4->setProperty("Tag", item->data(Qt::UserRole));
    List1->hide();
}

void frm票据调换处理::Command2_Click() {
    // List1 is a child of the form while Text4 lies deeper in a panel, so the corner below the box
    // is translated into form coordinates first.
    const QPoint at = Text4->mapTo(this, QPoint(0, Text4->height()));
    ToggleDropList(List1, QRect(at.x(), at.y(), std::max(Text4->width(), 120), 160));
}

// Opens the calendar above the date box with their right edges in line, as the box is in the
// bottom row of the form. A date that cannot be parsed selects today.
void frm票据调换处理::Command10_Click() {
    const QDate typed = ParseDate(Text3[5]->text());
    MonthView1->setSelectedDate(typed.isValid() ? typed : Today());
    MonthView1->adjustSize();
    const QPoint boxRight = Text3[5]->mapTo(this, QPoint(Text3[5]->width(), 0));
    // The lower bound of 0 keeps the calendar inside the form: with the box ending at x 200 and a
    // calendar 250 wide, the result would be -50 and becomes 0.
    MonthView1->move(std::max(0, boxRight.x() - MonthView1->width()), std::max(0, boxRight.y() - MonthView1->height()));
    MonthView1->setVisible(!MonthView1->isVisible());
    MonthView1->raise();
}

void frm票据调换处理::Check4_Click() {
    if (Check4->isChecked()) {
        // Both branches close the open drop lists and the calendar, since the switch changes which
        // of their buttons may be used.
        for (QWidget* w : std::initializer_list<QWidget*>{List3, MonthView1, List1}) w->hide();
        Command10->setEnabled(true);
        Combo1->setEnabled(true);
        Command2->setEnabled(true);
        Combo3->setEnabled(Check5->isChecked());
        Command9->setEnabled(Check5->isChecked());
        Label1_19->setEnabled(true);
        Label1_20->setEnabled(true);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{List3, MonthView1, List1}) w->hide();
        Command10->setEnabled(false);
        Combo3->setEnabled(false);
        Command9->setEnabled(false);
    }
}

void frm票据调换处理::Check5_Click() {
    // The red-letter controls need both switches. Check4_Click applies the same condition to
    // Combo3 and Command9, so the order in which the two boxes are ticked does not matter for
    // them.
    const bool on = Check5->isChecked() && Check4->isChecked();
    Combo3->setEnabled(on);
    Command9->setEnabled(on);
    Label1_19->setEnabled(on);
    Label1_20->setEnabled(on);
}

// Switches between the normal width and a search panel that takes the whole body, with both
// receipt panels hidden.
void frm票据调换处理::Label2_Click() {
    QWidget* leftBox = findChild<QWidget*>(QStringLiteral("LeftBox"));
    if (Label2->text() != QStringLiteral("展开")) {
        Label2->setText(QStringLiteral("展开"));
        leftBox->setFixedWidth(leftWidth_);
        for (QFrame* p : {Picture1, Picture2}) p->show();
    } else {
        Label2->setText(QStringLiteral("恢复"));
        for (QFrame* p : {Picture1, Picture2}) p->hide();
        // setFixedWidth had set the minimum and the maximum alike, so both limits must be released
        // before the panel can grow.
        leftBox->setMinimumWidth(0);
        leftBox->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// ---- Pages ---------------------------------------------------------------------------------------

void frm票据调换处理::setCounter(int page, int of) {
    Label1_13->setText(QStringLiteral("第 %1 份共 %2 份").arg(page).arg(of));
}

// screenLines_ is the source and the grid a copy of it, so code that changes the lines calls this
// afterwards to bring the grid and the two page totals up to date.
void frm票据调换处理::showScreenLines() {
    FlexGrid& g = *MSFlexGrid2;
    g.setUpdatesEnabled(false);
    // Cutting down to the header row first drops the old texts. Line r then goes into grid row r +
    // 1: three lines make four rows, the first line in row 1.
    g.setRows(1);
    g.setRows(1 + int(screenLines_.size()));
    for (int r = 0; r < int(screenLines_.size()); ++r)
        for (int c = 0; c < kSwapLineColumns; ++c) g.setTextMatrix(r + 1, c, screenLines_[size_t(r)].cells[size_t(c)]);
    fitLineColumns(g, this);
    g.setUpdatesEnabled(true);
    Money amount, tax;
    for (const SwapLine& l : screenLines_) {
        amount += l.amount();
        tax += l.tax();
    }
    Text3[7]->setText(amount.toString());
    Text3[19]->setText(tax.toString());
}

void frm票据调换处理::fitLineColumns(FlexGrid& grid, const QWidget* form) {
    // The hidden columns (the spare one and the codes) stay hidden.
    GridWidenShownColumns(grid, form);
}

// These totals come from the kept pages alone. Changes to the page on screen show up here after
// keepNew or keepChange, unlike the page totals set by showScreenLines.
void frm票据调换处理::showTotals() {
    Text3[9]->setText(pages_.totalAmount().toString());
    Text3[20]->setText(pages_.totalTax().toString());
}

// Takes a copy, lines included, so later edits on screen do not touch a page already kept.
SwapPage frm票据调换处理::pageOnScreen() const {
    SwapPage p;
    p.typeIndex = Combo4->currentIndex();
    p.typeText = Combo4->currentIndex() >= 0 ? Combo4->currentText() : QString();
    p.book = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    p.number = Text4->text();
    // An empty Tag converts to 0, which stands for a number without a row of its own, as with
    // automatic numbers.
    p.receiptId = Text4->property("Tag").toLongLong();
    p.payer = Text3[6]->text();
    p.issuer = Text3[4]->text();
    // The payment method comes from the read-only box in the old receipt's panel, so new receipts
    // carry over what is shown there.
    p.method = Text3[8]->text();
    p.issueDate = Text3[5]->text();
    p.collectDate = Text3[5]->text();
    p.address = Text3[15]->text();
    p.account = Text3[16]->text();
    p.taxNo = Text3[17]->text();
    p.remark = Text3[22]->text();
    p.lines = screenLines_;
    return p;
}

// Puts kept page n on screen; numbers outside 1 to count are ignored and leave the screen as it
// is.
void frm票据调换处理::显示数据(int n) {
    if (n < 1 || n > pages_.count()) return;
    const SwapPage& p = pages_.page(n);
    const int type = p.typeIndex;
    if (type >= 0 && type < Combo4->count()) {
        Combo4->setCurrentIndex(type);
        // This empties the book list and the number, and Combo1_Click then puts the first free
        // number into Text4. The page's own number must therefore be restored after both calls, or
        // the page would show a number it was not given.
        Combo4_Click();
        if (!p.book.isEmpty()) {
            const int book = Combo1->findText(p.book, Qt::MatchExactly | Qt::MatchCaseSensitive);
            // A book that is no longer listed leaves the box without a choice; the number and row
            // id of the page are still restored below.
            if (book >= 0) {
                Combo1->setCurrentIndex(book);
                Combo1_Click();
            }
        }
    }
    setCounter(n, pages_.count());
    // The page's own number with its own row.
    Text4->setText(p.number);
    Text4->setProperty("Tag", p.receiptId > 0 ? QVariant(p.receiptId) : QVariant());
    Text3[6]->setText(p.payer);
    Text3[5]->setText(p.issueDate);
    Text3[15]->setText(p.address);
    Text3[16]->setText(p.account);
    Text3[17]->setText(p.taxNo);
    Text3[22]->setText(p.remark);
    screenLines_ = p.lines;
    showScreenLines();
}

// Checks the page on screen and adds it to the kept pages. An empty message means it was accepted;
// otherwise nothing is stored and false tells the caller to stay on this page.
bool frm票据调换处理::新增票据数据() {
    const SwapPage p = pageOnScreen();
    const SwapKeepCheck check = pages_.checkNew(p, Check4->isChecked());
    if (!check.message.isEmpty()) {
        SwapInfo(check.message);
        // When the number is what the check objects to, the list of free numbers is toggled so
        // that another can be picked right away.
        if (check.field == SwapKeepCheck::Field::Number) Command2_Click();
        return false;
    }
    pages_.keepNew(p);
    showTotals();
    return true;
}

// The same steps as 新增票据数据 for a page that is already kept: page n is replaced, so the count stays
// the same.
bool frm票据调换处理::修改票据数据(int n) {
    const SwapPage p = pageOnScreen();
    const SwapKeepCheck check = pages_.checkChange(n, p, Check4->isChecked());
    if (!check.message.isEmpty()) {
        SwapInfo(check.message);
        if (check.field == SwapKeepCheck::Field::Number) Command2_Click();
        return false;
    }
    pages_.keepChange(n, p);
    showTotals();
    return true;
}

// Clears the lines, page totals and number. Type, book, payer, address, account, tax number and
// remark stay, so the next receipt starts with the same details.
void frm票据调换处理::blankPage() {
    screenLines_.clear();
    MSFlexGrid2->setRows(1);
    Text3[7]->setText(QStringLiteral("0"));
    Text3[19]->setText(QStringLiteral("0"));
    // Kind 1 needs a number to be picked for each receipt, so the box is left empty; otherwise the
    // automatic marker returns.
    Text4->setText(chosenSwapKind() == 1 ? QString() : kSwapAutoNumber);
    Text4->setProperty("Tag", QVariant());
}

// Stores the page being left, then shows the next kept page or a blank one. With nothing kept,
// page 1 is added and the counter reads 2 of 1. With two kept and page 2 on screen, page 2 is
// updated and the blank page 3 reads 3 of 2.
void frm票据调换处理::下一张() {
    // A page without lines cannot be left forwards, so empty receipts are not added.
    if (screenLines_.empty()) return;
    Text5->hide();
    int p = pageNo_;
    const int K = pages_.count();
    // Page p is already kept, so it is updated. On a refusal pageNo_ has not moved yet and nothing
    // needs undoing.
    if (p <= K && !修改票据数据(p)) return;
    ++p;
    pageNo_ = p;
    Command3[0]->setProperty("Tag", pageNo_);
    if (p <= K) {
        显示数据(p);
        return;
    }
    // p has been raised by now. K + 2 means the page left was the new one after the last kept page
    // and still has to be added; K + 1 means it was the last kept page, updated above.
    if (p != K + 1) {
        if (!新增票据数据()) {
            // The page was refused, so the number goes back to the page still on screen, and the
            // Tag with it.
            pageNo_ = p - 1;
            Command3[0]->setProperty("Tag", pageNo_);
            return;
        }
        blankPage();
        // K was read before the page was added, so the count is now K + 1.
        setCounter(p, K + 1);
        return;
    }
    blankPage();
    setCounter(p, K);
}

// Stops at page 1. As 下一张 goes at most one past the kept pages, one step back from there lands on
// a page that 显示数据 can show.
void frm票据调换处理::上一张() {
    Text5->hide();
    if (pageNo_ <= 1) return;
    --pageNo_;
    Command3[0]->setProperty("Tag", pageNo_);
    显示数据(pageNo_);
}
