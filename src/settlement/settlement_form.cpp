/*
 * Builds the daily-charge settlement screen and runs a settlement from it for one household.
 * Picking an office lists its buildings, clicking a building loads its households, and clicking a
 * household lists its receivables. Command1_Click then classifies those rows by settlement month
 * and adjustment month into plan_, from which the totals, the receipt lines and the voucher lines
 * are derived. Command2_Click checks the entries, hands one SettlementRun to ExecuteSettlement and
 * lists the receivables again. The order is fixed: a new list discards plan_, and Command2_Click
 * does nothing without a plan, so a listing must be classified before it can be settled.
 */
#include "settlement/settlement_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "collection/front_desk.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/payment_methods.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/staff.h"
#include "common/ui_services.h"
#include "receipts/receipts.h"
#include "settlement/opening_settlement_form.h"
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kSettleReceiptRows = 4;  // the receipt grid shows at least four line rows
constexpr int kSettleVoucherRows = 7;  // voucher lines per page
const QColor kSettleStripe(230, 240, 255);

// Returns the widget it was given, so creating, naming and assigning a widget fit in one
// expression without losing its concrete type.
template <class W>
W* SettleNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QDateEdit* SettleDate(QWidget* parent, const QString& name) {
    auto* d = SettleNamed(new DateBox(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Appears in three places when the refunds cancel out: the note beside the buttons, the status bar
// after classification, and the closing message of the settlement.
const QString kSettleNettedText =
    QStringLiteral("退款的应收相互抵消，合计 0.00：结账时这些应收相互冲销，不建立退款报销单，也不需要报销人的卡号。");

// Creates a marker with an icon and a caption, hidden at first. Its hidden state is more than
// display: Command2_Click reads it to decide whether a receipt or a voucher belongs to the
// settlement.
QFrame* SettleFlag(QWidget* parent, const QString& name, const QString& caption) {
    auto* f = SettleNamed(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    auto* l = new QHBoxLayout(f);
    auto* icon = new QLabel(f);
    icon->setPixmap(f->style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    l->addWidget(icon);
    l->addWidget(new QLabel(caption, f));
    f->hide();
    return f;
}
}  // namespace

// Creates the widgets first, then connects the signals, and loads the data last. Handlers and
// Form_Load use the widgets without testing for null, so nothing may call them before the widgets
// exist.
frm日常收费结账处理::frm日常收费结账处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kSettlementForm);
    setWindowTitle(QStringLiteral("日常收费结账处理"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(SettleNamed(new QLabel(QStringLiteral("管理项目"), this), QStringLiteral("Label1_4")));
    Combo6 = SettleNamed(new QComboBox(this), QStringLiteral("Combo6"));
    Combo6->setMinimumWidth(220);
    top->addWidget(Combo6);
    top->addStretch();
    root->addLayout(top);

    auto* body = new QHBoxLayout;
    TreeView1 = SettleNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(240);
    body->addWidget(TreeView1, 1);
    auto* right = new QVBoxLayout;
    MSFlexGrid1 = SettleNamed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFormatString(
        QStringLiteral("序 |<年月    |<收费项目            |>金额    |<收款日期   |<处理  ||对应科目        ||"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionByRow(true);
    right->addWidget(MSFlexGrid1, 1);
    auto* totals = new QHBoxLayout;
    // The label order fixes the meaning of Text2: index 0 takes the arrears total, 1 the refund
    // total and 2 the net of the plan, as Command1_Click fills them.
    const QString totalLabels[3] = {QStringLiteral("补收"), QStringLiteral("退款"), QStringLiteral("合计退款")};
    for (int i = 0; i < 3; ++i) {
        totals->addWidget(new QLabel(totalLabels[i], this));
        Text2[i] = SettleNamed(new QLineEdit(this), QStringLiteral("Text2_%1").arg(i));
        Text2[i]->setReadOnly(true);
        Text2[i]->setAlignment(Qt::AlignRight);
        totals->addWidget(Text2[i]);
    }
    totals->addStretch();
    right->addLayout(totals);
    body->addLayout(right, 3);
    root->addLayout(body, 3);

    auto* bottom = new QHBoxLayout;
    SSTab1 = SettleNamed(new QTabWidget(this), QStringLiteral("SSTab1"));
    bottom->addWidget(SSTab1, 1);

    // Tab "票据信息".
    auto* receiptTab = new QWidget(SSTab1);
    auto* rg = new QGridLayout(receiptTab);
    Picture3 = SettleNamed(new QFrame(receiptTab), QStringLiteral("Picture3"));
    auto* p3 = new QHBoxLayout(Picture3);
    p3->setContentsMargins(0, 0, 0, 0);
    Option3[0] = SettleNamed(new QRadioButton(QStringLiteral("有票据管理"), Picture3), QStringLiteral("Option3_0"));
    Option3[1] = SettleNamed(new QRadioButton(QStringLiteral("无票据管理"), Picture3), QStringLiteral("Option3_1"));
    Option3[0]->setChecked(true);
    p3->addWidget(Option3[0]);
    p3->addWidget(Option3[1]);
    rg->addWidget(Picture3, 0, 0, 1, 4);
    // The page order has to match the Option3 indexes: page 0 holds the receipt book and number
    // lists, page 1 the typed number. Option3_Click switches pages by that index.
    bookOrTyped = new QStackedWidget(receiptTab);
    auto* books = new QWidget(bookOrTyped);
    auto* bl = new QHBoxLayout(books);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("票据簿"), books));
    Combo4 = SettleNamed(new QComboBox(books), QStringLiteral("Combo4"));
    Combo4->setMinimumWidth(200);
    bl->addWidget(Combo4, 1);
    bl->addWidget(new QLabel(QStringLiteral("票据编号"), books));
    Combo5 = SettleNamed(new QComboBox(books), QStringLiteral("Combo5"));
    Combo5->setMinimumWidth(120);
    bl->addWidget(Combo5);
    bookOrTyped->addWidget(books);
    Picture4 = SettleNamed(new QFrame(bookOrTyped), QStringLiteral("Picture4"));
    auto* p4 = new QHBoxLayout(Picture4);
    p4->setContentsMargins(0, 0, 0, 0);
    p4->addWidget(new QLabel(QStringLiteral("输入票据编号"), Picture4));
    Text7 = SettleNamed(new QLineEdit(Picture4), QStringLiteral("Text7"));
    p4->addWidget(Text7, 1);
    p4->addWidget(new QLabel(QStringLiteral("适应联网打印票据情况"), Picture4));
    Command3 = SettleNamed(new QPushButton(QStringLiteral("生成票据打印文件"), Picture4), QStringLiteral("Command3"));
    p4->addWidget(Command3);
    bookOrTyped->addWidget(Picture4);
    rg->addWidget(bookOrTyped, 1, 0, 1, 4);
    rg->addWidget(new QLabel(QStringLiteral("收款方式"), receiptTab), 2, 0);
    Combo1 = SettleNamed(new QComboBox(receiptTab), QStringLiteral("Combo1"));
    rg->addWidget(Combo1, 2, 1);
    rg->addWidget(new QLabel(QStringLiteral("付款人"), receiptTab), 2, 2);
    Text6 = SettleNamed(new QLineEdit(receiptTab), QStringLiteral("Text6"));
    rg->addWidget(Text6, 2, 3);
    MSFlexGrid2 = SettleNamed(new FlexGrid(receiptTab), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFormatString(
        QStringLiteral("项  目        |摘  要          |单位|数量 |单价   |金额     ||对应科目         |"));
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rg->addWidget(MSFlexGrid2, 3, 0, 1, 4);
    rg->addWidget(new QLabel(QStringLiteral("开票人"), receiptTab), 4, 0);
    Combo7 = SettleNamed(new QComboBox(receiptTab), QStringLiteral("Combo7"));
    Combo7->setEditable(true);
    rg->addWidget(Combo7, 4, 1);
    rg->addWidget(new QLabel(QStringLiteral("收款人"), receiptTab), 4, 2);
    Combo8 = SettleNamed(new QComboBox(receiptTab), QStringLiteral("Combo8"));
    Combo8->setEditable(true);
    rg->addWidget(Combo8, 4, 3);
    rg->addWidget(new QLabel(QStringLiteral("收款日期"), receiptTab), 5, 0);
    DTPicker2 = SettleDate(receiptTab, QStringLiteral("DTPicker2"));
    rg->addWidget(DTPicker2, 5, 1);
    SSTab1->addTab(receiptTab, QStringLiteral("票据信息"));

    // Tab "支出凭证".
    auto* voucherTab = new QWidget(SSTab1);
    auto* vg = new QVBoxLayout(voucherTab);
    vg->addWidget(new QLabel(QStringLiteral("报销凭证采用自动编号"), voucherTab));
    auto* cat = new QHBoxLayout;
    cat->addWidget(new QLabel(QStringLiteral("报销类别"), voucherTab));
    const QStringList& categories = ReimbursementCategories();
    // The group makes the five category buttons exclusive. The Option2 pair sits in its own frame,
    // so choosing a budget kind does not uncheck a category.
    auto* catGroup = new QButtonGroup(voucherTab);
    for (int i = 0; i < 5; ++i)
        Option1[i] = SettleNamed(new QRadioButton(categories[i], voucherTab), QStringLiteral("Option1_%1").arg(i));
    // On screen from left to right: 管理费用, 代收代付, 物资费用, 人事费用, 其他.
    for (int i : {1, 0, 2, 3, 4}) {
        catGroup->addButton(Option1[i]);
        cat->addWidget(Option1[i]);
    }
    Option1[4]->setChecked(true);
    Picture2 = SettleNamed(new QFrame(voucherTab), QStringLiteral("Picture2"));
    auto* p2 = new QHBoxLayout(Picture2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->addWidget(new QLabel(QStringLiteral("报销类型"), Picture2));
    const QStringList& kinds = ReimbursementBudgetKinds();
    for (int i = 0; i < 2; ++i) {
        Option2[i] = SettleNamed(new QRadioButton(kinds[i], Picture2), QStringLiteral("Option2_%1").arg(i));
        p2->addWidget(Option2[i]);
    }
    Option2[1]->setChecked(true);
    cat->addWidget(Picture2);
    cat->addStretch();
    vg->addLayout(cat);
    auto* lines = new QGridLayout;
    const QString heads[4] = {QStringLiteral("摘  要"), QStringLiteral("科目代号"), QStringLiteral("科目名称"),
                              QStringLiteral("借方金额")};
    for (int c = 0; c < 4; ++c) lines->addWidget(new QLabel(heads[c], voucherTab), 0, c);
    for (int k = 0; k < kSettleVoucherRows; ++k) {
        Text1[k] = SettleNamed(new QLineEdit(voucherTab), QStringLiteral("Text1_%1").arg(k));
        Text3[k] = SettleNamed(new QLineEdit(voucherTab), QStringLiteral("Text3_%1").arg(k));
        Text4[k] = SettleNamed(new QLineEdit(voucherTab), QStringLiteral("Text4_%1").arg(k));
        Text5[k] = SettleNamed(new QLineEdit(voucherTab), QStringLiteral("Text5_%1").arg(k));
        // The subject name is display only. It takes no focus and is left out of the textChanged
        // connections below, so voucherEdited never copies it back into voucherLines_.
        Text4[k]->setReadOnly(true);
        Text4[k]->setFocusPolicy(Qt::NoFocus);
        Text5[k]->setAlignment(Qt::AlignRight);
        lines->addWidget(Text1[k], k + 1, 0);
        lines->addWidget(Text3[k], k + 1, 1);
        lines->addWidget(Text4[k], k + 1, 2);
        lines->addWidget(Text5[k], k + 1, 3);
        lines->setColumnStretch(0, 3);
    }
    vg->addLayout(lines);
    auto* pages = new QHBoxLayout;
    VoucherPrev = SettleNamed(new QPushButton(QStringLiteral("上一页"), voucherTab), QStringLiteral("VoucherPrev"));
    VoucherNext = SettleNamed(new QPushButton(QStringLiteral("下一页"), voucherTab), QStringLiteral("VoucherNext"));
    VoucherPageLabel = SettleNamed(new QLabel(voucherTab), QStringLiteral("VoucherPageLabel"));
    pages->addWidget(VoucherPrev);
    pages->addWidget(VoucherPageLabel);
    pages->addWidget(VoucherNext);
    pages->addStretch();
    vg->addLayout(pages);
    auto* people = new QHBoxLayout;
    people->addWidget(new QLabel(QStringLiteral("报销人"), voucherTab));
    Combo10 = SettleNamed(new QComboBox(voucherTab), QStringLiteral("Combo10"));
    people->addWidget(Combo10, 1);
    people->addWidget(new QLabel(QStringLiteral("制单人"), voucherTab));
    Combo9 = SettleNamed(new QComboBox(voucherTab), QStringLiteral("Combo9"));
    people->addWidget(Combo9, 1);
    people->addWidget(new QLabel(QStringLiteral("付款方式：现金"), voucherTab));
    Command4 = SettleNamed(new QPushButton(QStringLiteral("打印报销单"), voucherTab), QStringLiteral("Command4"));
    Command4->setEnabled(false);
    people->addWidget(Command4);
    vg->addLayout(people);
    SSTab1->addTab(voucherTab, QStringLiteral("支出凭证"));

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("结账日期"), this));
    DTPicker1[0] = SettleDate(this, QStringLiteral("DTPicker1_0"));
    side->addWidget(DTPicker1[0]);
    side->addWidget(new QLabel(QStringLiteral("调整日期"), this));
    DTPicker1[1] = SettleDate(this, QStringLiteral("DTPicker1_1"));
    side->addWidget(DTPicker1[1]);
    Command1 = SettleNamed(new QPushButton(QStringLiteral("结账处理"), this), QStringLiteral("Command1"));
    Command2 = SettleNamed(new QPushButton(QStringLiteral("结账确定"), this), QStringLiteral("Command2"));
    side->addWidget(Command1);
    side->addWidget(Command2);
    Picture1[0] = SettleFlag(this, QStringLiteral("Picture1_0"), QStringLiteral("开具票据"));
    Picture1[1] = SettleFlag(this, QStringLiteral("Picture1_1"), QStringLiteral("建立报销单"));
    side->addWidget(Picture1[0]);
    side->addWidget(Picture1[1]);
    NettedNote = SettleNamed(new QLabel(kSettleNettedText, this), QStringLiteral("NettedNote"));
    NettedNote->setWordWrap(true);
    NettedNote->hide();
    side->addWidget(NettedNote);
    side->addStretch();
    bottom->addLayout(side);
    root->addLayout(bottom, 2);
    StatusBar2 = SettleNamed(new QStatusBar(this), QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    root->addWidget(StatusBar2);

    for (QPushButton* b : {Command1, Command2, Command3, Command4, VoucherPrev, VoucherNext}) b->setAutoDefault(true);
    // Arrows move between cells; Tab leaves a grid.
    for (QWidget* w : std::initializer_list<QWidget*>{Text7, Text6, Combo7, Combo8}) EnterMovesFocus(w);
    for (int k = 0; k < kSettleVoucherRows; ++k)
        for (QWidget* w : std::initializer_list<QWidget*>{Text1[k], Text3[k], Text5[k]}) EnterMovesFocus(w);

    // The opening-balance settlement, which no menu entry opens, is offered here.
    auto* opening = new QAction(QStringLiteral("期初(无编号单据)结账…"), this);
    opening->setObjectName(QStringLiteral("OpeningSettlementAction"));
    opening->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // The shortcut works while the focus is in this form or one of its children. Adding the same
    // action to the tree and the grid below also puts it in their context menus.
    opening->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(opening);
    connect(opening, &QAction::triggered, this, [this] { openOpeningSettlement(); });
    for (QWidget* w : std::initializer_list<QWidget*>{TreeView1, MSFlexGrid1}) {
        w->addAction(opening);
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    // The combo boxes use activated, which fires on a choice by the user but not on
    // setCurrentIndex. Filling or resetting a list in code therefore does not start a handler, and
    // code that needs the handler's effect calls it directly.
    connect(Combo6, qOverload<int>(&QComboBox::activated), this, [this] { Combo6_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Combo4, qOverload<int>(&QComboBox::activated), this, [this] { Combo4_Click(); });
    connect(Option3[0], &QRadioButton::clicked, this, [this] { Option3_Click(0); });
    connect(Option3[1], &QRadioButton::clicked, this, [this] { Option3_Click(1); });
    connect(Combo10, qOverload<int>(&QComboBox::activated), this, [this] { Combo10_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(VoucherPrev, &QPushButton::clicked, this, [this] { showVoucherPage(voucherPage_ - 1); });
    connect(VoucherNext, &QPushButton::clicked, this, [this] { showVoucherPage(voucherPage_ + 1); });
    for (int k = 0; k < kSettleVoucherRows; ++k)
        for (QLineEdit* e : {Text1[k], Text3[k], Text5[k]})
            connect(e, &QLineEdit::textChanged, this, [this, k] { voucherEdited(k); });
    // The marks hold for the months they were made with: another month asks for a new 结账处理.
    for (QDateEdit* d : DTPicker1)
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Only the months count. Moving from 5 March to 20 March leaves the pair equal and the
            // plan usable; moving to 1 April disables Command2. Going back to March does not
            // enable it again, since only a new classification does. The plan_ test also lets the
            // setDate calls in Form_Load pass without effect.
            if (!plan_ || !Command2->isEnabled() || classifiedMonths_ == settlementMonths()) return;
            Command2->setEnabled(false);
            StatusBar2->showMessage(QStringLiteral("结账日期或调整日期的月份已改变，请重新结账处理"));
        });

    // Must stay last: it sizes the grids, sets the dates and fills the lists of the widgets
    // created above.
    Form_Load();
}

// Sets the empty starting state and then reads the lists in one try block. A DbError shows a
// message and leaves the lists after the failing one unfilled, while the form itself stays open.
void frm日常收费结账处理::Form_Load() {
    CenterForm(this);
    MSFlexGrid1->setRows(1);
    // Columns 6, 8 and 9 stay out of sight: 6 is left blank, 8 carries the item code and 9 the
    // zjId of the receivable.
    for (int c : {6, 8, 9}) MSFlexGrid1->setColWidth(c, 0);
    for (int c = 0; c <= 7; ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid1->setRowHeight(0, MSFlexGrid1->rowHeight(0) * 1.1);
    MSFlexGrid2->setRows(1);
    for (int c : {6, 8}) MSFlexGrid2->setColWidth(c, 0);
    for (int c = 0; c < MSFlexGrid2->cols(); ++c) MSFlexGrid2->setFixedAlignment(c, FlexGrid::CenterCenter);
    for (QDateEdit* d : {DTPicker1[0], DTPicker1[1], DTPicker2}) d->setDate(Today());
    for (QPushButton* b : {Command1, Command2, Command3}) b->setEnabled(false);
    // No voucher lines exist yet, so this gives one blank page and hides the paging buttons and
    // the page label.
    showVoucherPage(0);
    try {
        TreeView1->clear();
        Combo6->clear();
        for (const OfficeEntry& o : LoadOffices(db_, OfficeFilter{OfficeFilter::Kind::Residential}))
            Combo6->addItem(o.text(), o.code);
        Combo6->setCurrentIndex(-1);
        Combo1->clear();
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo1->addItem(m.name, m.id);
        Combo1->setCurrentIndex(-1);
        Combo4->clear();
        Combo4->addItems(SettlementReceiptBooks(db_, gDeptCode));
        Combo4->setCurrentIndex(-1);
        const QList<StaffEntry> staff = StaffInPost(db_, gDeptCode);
        // mStaffCodes runs parallel to the four staff boxes: item i in each box is the person
        // whose code is mStaffCodes[i]. Combo10_Click relies on this, so the boxes and the list
        // must be cleared, filled and ordered together.
        mStaffCodes.clear();
        for (QComboBox* c : {Combo7, Combo8, Combo9, Combo10}) c->clear();
        for (const StaffEntry& s : staff) {
            for (QComboBox* c : {Combo7, Combo8, Combo9, Combo10}) c->addItem(s.name);
            mStaffCodes << s.code;
        }
        // The logged-in user is preselected in all four roles. If the name is not among the staff,
        // the index is negative, nothing is selected and the two editable boxes are blanked.
        // Otherwise Combo10_Click is called directly, because setting the index does not emit
        // activated and the bank card would not be loaded.
        const int me = StaffIndexOfName(staff, gUserName);
        for (QComboBox* c : {Combo7, Combo8, Combo9, Combo10}) c->setCurrentIndex(me);
        if (me < 0) {
            Combo7->setEditText(QString());
            Combo8->setEditText(QString());
        } else {
            Combo10_Click();
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
}

// Rebuilds the tree for the chosen office. The household cache is emptied with it, as it was
// filled for the office chosen before. The clearing at the end also runs after a DbError, so no
// data of the earlier household stays beside the new tree.
void frm日常收费结账处理::Combo6_Click() {
    if (Combo6->currentIndex() < 0) return;
    BusyCursor busy;
    try {
        TreeView1->clear();
        treeOffice_ = Combo6->currentData().toString();
        households_.clear();
        for (const CashierBuilding& b : OfficeBuildings(db_, treeOffice_)) {
            auto* n = new QTreeWidgetItem(TreeView1, {b.text});
            // The first character of the key tells the node types apart: "$" marks a building and
            // "@" a household. Building 12 gets "$12", which TreeView1_NodeClick turns back into
            // 12 with mid(1).
            n->setData(0, Qt::UserRole, QStringLiteral("$%1").arg(b.L_ID));
            n->setIcon(0, FolderNodeIcon());
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Critical);
    }
    // Nothing of the household settled before stays: its totals, receipt and voucher.
    clearTexts();
    clearGrids();
    mHouseholdId = 0;
    for (QPushButton* b : {Command1, Command2, Command3}) b->setEnabled(false);
}

// Empties the totals, the payer, the typed receipt number and the voucher, and hides both markers.
// The voucher tab is enabled again because a plan with netted refunds may have disabled it. The
// chosen book, payment method, staff and dates are kept.
void frm日常收费结账处理::clearTexts() {
    for (QLineEdit* t : Text2) t->clear();
    Text6->clear();
    Text7->clear();
    for (int k = 0; k < kSettleVoucherRows; ++k)
        for (QLineEdit* e : {Text1[k], Text3[k], Text4[k], Text5[k]}) e->clear();
    // Has to come after the boxes are cleared: clearing a filled box emits textChanged, and
    // voucherEdited then writes to voucherLines_ and may even lengthen it.
    voucherLines_.clear();
    showVoucherPage(0);
    for (QWidget* panel : Picture1) panel->hide();
    netted_ = false;
    NettedNote->hide();
    SSTab1->setTabEnabled(1, true);
}

// Goes down to the header row first to drop the old lines, then adds the new ones with a minimum
// height. With 0 lines the grid has 1 + 4 = 5 rows, with 6 lines it has 7.
void frm日常收费结账处理::resetReceiptGrid(int lines) {
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(1 + std::max(kSettleReceiptRows, lines));
}

// Drops the listed receivables together with the plan and receipt lines derived from them, so that
// a plan never outlives the rows it was made for.
void frm日常收费结账处理::clearGrids() {
    MSFlexGrid1->setRows(1);
    resetReceiptGrid(0);
    receivables_.clear();
    plan_.reset();
    receiptLines_.clear();
    StatusBar2->clearMessage();  // the count of the list shown before
}

// Handles both levels of the tree. A click on either level first clears the previous household's
// data and disables the buttons; only the household branch enables Command1 again. A building is
// filled on its first click, and the childCount test keeps a second click from adding its
// households twice.
void frm日常收费结账处理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node || TreeView1->topLevelItemCount() == 0) return;
    clearTexts();
    clearGrids();
    for (QPushButton* b : {Command3, Command2, Command1}) b->setEnabled(false);
    BusyCursor busy;
    const QString key = node->data(0, Qt::UserRole).toString();
    try {
        if (key.startsWith(u'$') && node->childCount() == 0) {
            // Read with the households of the whole office; made whole before they join the tree.
            QList<QTreeWidgetItem*> nodes;
            // The lambda reads the households of the whole office, and households_ hands out those
            // of the building asked for. It uses treeOffice_, the office the tree was built from,
            // rather than the current choice in Combo6.
            for (const CashierRoomHousehold& h : households_.of(key.mid(1).toLongLong(), [this] {
                     return OfficeHouseholds(db_, treeOffice_, false);
                 })) {
                auto* c = new QTreeWidgetItem(QStringList{h.text});
                c->setData(0, Qt::UserRole, h.key());
                c->setIcon(0, FileNodeIcon());
                nodes << c;
            }
            node->addChildren(nodes);
            node->setExpanded(true);
        } else if (key.startsWith(u'@')) {
            // The household id is what follows the first blank of the key, so a key of the form
            // "@x 345" yields 345.
            mHouseholdId = key.section(u' ', 1).toLongLong();
            结账应收列表(mHouseholdId);
            Command1->setEnabled(true);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
}

// Reads and shows the receivables of one household. It serves a tree click, a refused settlement
// whose rows have changed, and a completed settlement. If the read fails it reports the error and
// returns before touching the grid or the plan.
void frm日常收费结账处理::结账应收列表(qint64 householdId) {
    BusyCursor busy;
    try {
        receivables_ = LoadSettlementReceivables(db_, householdId);
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")), kAppTitle,
               MsgIcon::Information);
        return;
    }
    // The actions in a plan match receivables_ by position. With a new list they could point at
    // other rows, so the plan is dropped here.
    plan_.reset();
    FlexGrid& g = *MSFlexGrid1;
    g.setUpdatesEnabled(false);
    g.setRows(1);
    g.setRows(1 + int(receivables_.size()));
    for (int i = 0; i < int(receivables_.size()); ++i) {
        const SettlementReceivable& r = receivables_[size_t(i)];
        const int row = i + 1;
        // One entry per grid column, 0 to 9. A receivable without an amount shows an empty cell,
        // not zero, and column 5 shows "OK" for a row settled before until Command1_Click
        // overwrites it with the action word.
        const QStringList cells = {QString::number(row), r.month, r.itemName, r.amount ? r.amount->toString() : QString(),
                                   r.collectedOn, r.settledBefore ? QStringLiteral("OK") : QString(), QString(),
                                   r.subject, r.itemCode, QString::number(r.zjId)};
        for (int c = 0; c < cells.size(); ++c) g.setTextMatrix(row, c, cells[c]);
        if (row % 2 == 1)
            for (int c = 2; c <= 7; ++c) g.setCellBackColor(row, c, kSettleStripe);
    }
    g.setColAlignment(7, FlexGrid::LeftCenter);
    GridAutoColWidthAll(g, this);
    // Hidden again after the automatic sizing, which runs over the whole grid and could give these
    // columns a width.
    for (int c : {6, 8, 9}) g.setColWidth(c, 0);
    g.setUpdatesEnabled(true);
    MSFlexGrid2->setRows(1);
    receiptLines_.clear();
    StatusBar2->showMessage(QStringLiteral("记录数：%1").arg(receivables_.size()));
}

// Lists the free numbers of the chosen book and selects the first. Combo5 is emptied before the
// read, so after an error no number of another book can be picked.
void frm日常收费结账处理::Combo4_Click() {
    BusyCursor busy;
    Combo5->clear();
    try {
        // The book code is the part of the entry before the first blank: "A01 main" gives "A01".
        // receiptOnScreen cuts the text the same way, and the two must stay alike.
        const QString book = Combo4->currentText().section(u' ', 0, 0).trimmed();
        for (const FreeNumber& n : FreeNumbers(db_, book)) Combo5->addItem(n.number, n.id);
        Combo5->setCurrentIndex(Combo5->count() > 0 ? 0 : -1);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
}

void frm日常收费结账处理::Option3_Click(int index) {
    bookOrTyped->setCurrentIndex(index == 1 ? 1 : 0);
    if (index == 1) Text7->setFocus();
}

// Loads the bank card of the person being reimbursed. The old card is cleared before anything
// else, so whenever the lookup ends early, fails or finds nothing, the voucher cannot carry
// another person's card. A missing card only brings a message here; Command2_Click asks later
// whether to go on without it.
void frm日常收费结账处理::Combo10_Click() {
    mCardNumber.clear();
    mCardName.clear();
    mCardBank.clear();
    const int i = Combo10->currentIndex();
    if (i < 0 || i >= mStaffCodes.size()) return;
    try {
        if (const auto card = LoadStaffBankCard(db_, mStaffCodes[i])) {
            mCardNumber = card->number;
            mCardName = card->name;
            mCardBank = card->bank;
            return;
        }
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读取银行卡设置出错：") + e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    MsgBox(QStringLiteral("没有设置银行卡，请设置银行卡信息"), kAppTitle);
}

// Returns the settlement month and the adjustment month, in that order, as yyyyMM text: 2024-03-15
// becomes "202403". Command1_Click passes them on in this order, and the date handler compares the
// pair to see whether the plan still fits.
std::pair<QString, QString> frm日常收费结账处理::settlementMonths() const {
    return {DTPicker1[0]->date().toString(QStringLiteral("yyyyMM")), DTPicker1[1]->date().toString(QStringLiteral("yyyyMM"))};
}

// Gives the parent's text of the current node. It is empty when nothing is current or a building
// itself is, since a building has no parent node.
QString frm日常收费结账处理::buildingText() const {
    QTreeWidgetItem* n = TreeView1->currentItem();
    return n && n->parent() ? n->parent()->text(0) : QString();
}

QString frm日常收费结账处理::householdText() const {
    QTreeWidgetItem* n = TreeView1->currentItem();
    return n ? n->text(0) : QString();
}

// Classifies the listed receivables and refreshes everything derived from the plan. It starts by
// clearing the results of an earlier run, so it can be repeated after a change of month. Voucher
// edits made since the last run are lost, as the lines are built anew.
void frm日常收费结账处理::Command1_Click() {
    Command2->setEnabled(false);
    clearTexts();
    // Leaves no receipt number selected, so a number carried over from an earlier receipt is not
    // used unnoticed; the user picks one for this settlement.
    Combo5->setCurrentIndex(-1);
    // Kept so that the date handler can later tell whether the plan was made for the months now on
    // screen.
    classifiedMonths_ = settlementMonths();
    plan_ = ClassifySettlement(receivables_, classifiedMonths_.first, classifiedMonths_.second);
    FlexGrid& g = *MSFlexGrid1;
    // Action i belongs to receivable i, which stands in grid row i + 1 below the header. Column 5
    // now shows the action word.
    for (size_t i = 0; i < plan_->actions.size(); ++i)
        g.setTextMatrix(int(i) + 1, 5, SettlementActionWord(plan_->actions[i]));
    Text2[0]->setText(plan_->arrearsTotal.toString());
    Text2[1]->setText(plan_->refundTotal.toString());
    Text2[2]->setText(plan_->net().toString());

    const QString building = buildingText(), household = householdText();
    receiptLines_ = SettlementReceiptLines(*plan_, building, household);
    resetReceiptGrid(int(receiptLines_.size()));
    for (int r = 0; r < int(receiptLines_.size()); ++r) {
        const SettlementReceiptLine& l = receiptLines_[size_t(r)];
        const QStringList cells = {l.item,     l.summary, QString(), QString(), QString(), l.amount.toString(),
                                   QString(), l.subject, l.itemCode};
        for (int c = 0; c < cells.size(); ++c) MSFlexGrid2->setTextMatrix(r + 1, c, cells[c]);
    }
    GridAutoColWidthAll(*MSFlexGrid2, this);
    for (int c : {6, 8}) MSFlexGrid2->setColWidth(c, 0);
    // No receipt lines means no receipt: the marker stays hidden and Command2_Click skips the
    // receipt checks. Otherwise the payer is proposed from building and household, and the user
    // may still change it.
    if (receiptLines_.empty()) {
        Picture1[0]->hide();
    } else {
        Text6->setText(building + household);
        Picture1[0]->show();
        Command3->setEnabled(true);
    }
    // Refunds that cancel to zero need no voucher: the lines stay empty, the voucher tab is
    // disabled and the note explains why. This differs from a plan without refunds, where the tab
    // stays open and the amount boxes show 0.00.
    netted_ = plan_->refundsNetToZero();
    voucherLines_ = netted_ ? std::vector<SettlementVoucherLine>() : SettlementVoucherLines(*plan_, building, household);
    showVoucherPage(0);
    Picture1[1]->setVisible(!voucherLines_.empty());
    NettedNote->setVisible(netted_);
    SSTab1->setTabEnabled(1, !netted_);
    if (netted_) StatusBar2->showMessage(kSettleNettedText);
    // Enabled as the last step, when plan, months, receipt lines and voucher lines all belong to
    // the same run.
    Command2->setEnabled(true);
}

// Turns to a voucher page and sets the paging controls. Any page number may be passed, as it is
// clamped to the existing pages; the buttons simply pass the current page plus or minus one.
void frm日常收费结账处理::showVoucherPage(int page) {
    // Rounds up to whole pages of seven and never goes below one: 0 lines give 6 / 7 = 0, raised
    // to 1; 7 lines give 13 / 7 = 1; 8 lines give 14 / 7 = 2.
    const int pages = std::max(1, int((voucherLines_.size() + kSettleVoucherRows - 1) / kSettleVoucherRows));
    voucherPage_ = std::clamp(page, 0, pages - 1);
    fillVoucherBoxes();
    const bool paged = pages > 1;
    VoucherPrev->setVisible(paged);
    VoucherNext->setVisible(paged);
    VoucherPageLabel->setVisible(paged);
    VoucherPrev->setEnabled(voucherPage_ > 0);
    VoucherNext->setEnabled(voucherPage_ < pages - 1);
    VoucherPageLabel->setText(QStringLiteral("第 %1 页 共 %2 页").arg(voucherPage_ + 1).arg(pages));
}

// Copies the lines of the current page into the boxes. setText emits textChanged, so
// fillingVoucher_ holds voucherEdited off meanwhile; without it, half-filled rows would be written
// back over the stored lines.
void frm日常收费结账处理::fillVoucherBoxes() {
    fillingVoucher_ = true;
    for (int k = 0; k < kSettleVoucherRows; ++k) {
        const size_t i = size_t(voucherPage_ * kSettleVoucherRows + k);
        SettlementVoucherLine l;
        if (i < voucherLines_.size()) l = voucherLines_[i];
        else if (plan_ && plan_->refunds.empty()) l.amount = QStringLiteral("0.00");
        Text1[k]->setText(l.summary);
        Text3[k]->setText(l.subject);
        Text4[k]->setText(l.subjectName);
        Text5[k]->setText(l.amount);
    }
    fillingVoucher_ = false;
}

// Writes a typed change straight into voucherLines_, so edits survive turning the page and
// Command2_Click can work from the lines alone.
void frm日常收费结账处理::voucherEdited(int row) {
    if (fillingVoucher_) return;
    const size_t i = size_t(voucherPage_ * kSettleVoucherRows + row);
    if (i >= voucherLines_.size()) voucherLines_.resize(i + 1);
    SettlementVoucherLine& l = voucherLines_[i];
    l.summary = Text1[row]->text();
    l.subject = Text3[row]->text();
    l.amount = Text5[row]->text();
}

// Collects the receipt entries without checking them; CheckSettlementReceipt does that. A managed
// receipt takes its number and id from Combo5, and both stay unset if none is picked. An unmanaged
// one has only the typed number.
SettlementReceipt frm日常收费结账处理::receiptOnScreen() const {
    SettlementReceipt r;
    r.managedBook = Option3[0]->isChecked();
    if (r.managedBook) {
        r.book = Combo4->currentText().section(u' ', 0, 0).trimmed();
        if (Combo5->currentIndex() >= 0) {
            r.number = Combo5->currentText();
            r.receiptId = Combo5->currentData().toLongLong();
        }
    } else {
        r.number = Text7->text();
    }
    r.method = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    r.issuer = Combo7->currentText();
    r.payee = Combo8->currentText();
    r.payer = Text6->text();
    r.collectDate = DTPicker2->date();
    // Lines and total come from the classification, not from grid text, so they agree with the
    // plan being settled.
    r.lines = receiptLines_;
    if (plan_) r.total = plan_->arrearsTotal;
    return r;
}

// Builds the voucher from the screen and the session. The lines are passed in because the caller
// has already run them through StoredVoucherLines, while voucherLines_ still holds the raw text.
ReimbursementVoucher frm日常收费结账处理::voucherOnScreen(const std::vector<ReimbursementLine>& lines) const {
    ReimbursementVoucher v;
    for (int i = 0; i < 5; ++i)
        if (Option1[i]->isChecked()) {
            v.category = Option1[i]->text();
            break;
        }
    v.budgetKind = Option2[0]->isChecked() ? Option2[0]->text() : Option2[1]->text();
    v.maker = Combo9->currentText();
    v.payee = Combo10->currentText();
    v.cardBank = mCardBank;
    v.cardKind = mCardName;
    v.cardNumber = mCardNumber;
    v.deptCode = gDeptCode;
    v.deptCategoryCode = gDeptCategoryCode;
    v.userCode = gUserCode;
    v.lines = lines;
    return v;
}

// Settles the household in three stages: gather and check, execute, refresh. Until execution
// starts, each failed check returns with Command2 still enabled and the entries kept, so the user
// can correct them and press again.
void frm日常收费结账处理::Command2_Click() {
    if (!plan_ || !Command2->isEnabled()) return;
    SettlementRun run;
    run.householdId = mHouseholdId;
    run.settleDate = DTPicker1[0]->date();
    run.adjustDate = DTPicker1[1]->date();
    run.actor = ledger::CurrentActor();
    // Pairs each receivable with its action by position and stops at the shorter of the two lists.
    for (size_t i = 0; i < receivables_.size() && i < plan_->actions.size(); ++i) {
        run.rows.push_back(SettlementRowOf(receivables_[i], plan_->actions[i]));
    }
    try {
        // isHidden is true only after an explicit hide, whereas isVisible would also be false
        // whenever a parent is not shown. The marker thus answers whether the plan calls for a
        // receipt.
        if (!Picture1[0]->isHidden()) {
            const SettlementReceipt receipt = receiptOnScreen();
            const ReceiptCheck check = CheckSettlementReceipt(db_, receipt, gDeptCode);
            if (!check.message.isEmpty()) {
                MsgBox(check.message, kAppTitle);
                using F = ReceiptCheck::Field;
                QWidget* focus = check.field == F::Number ? (receipt.managedBook ? static_cast<QWidget*>(Combo5) : Text7)
                                 : check.field == F::Method ? static_cast<QWidget*>(Combo1)
                                 : check.field == F::Issuer ? static_cast<QWidget*>(Combo7)
                                 : check.field == F::Payee  ? static_cast<QWidget*>(Combo8)
                                                            : static_cast<QWidget*>(MSFlexGrid2);
                // The tab is switched before the focus is set, because the field at fault may lie
                // on a page that is not showing.
                SSTab1->setCurrentIndex(0);
                focus->setFocus();
                return;
            }
            run.receipt = receipt;
        }
        if (const QString closed = CheckSettlementRows(db_, run); !closed.isEmpty()) {
            MsgBox(closed, kAppTitle, MsgIcon::Information);
            return;
        }
        // The marker set by Command1_Click decides whether a voucher is made, not the contents of
        // the boxes.
        if (!Picture1[1]->isHidden()) {
            const VoucherLinesResult lines = StoredVoucherLines(voucherLines_);
            if (!lines.message.isEmpty()) {
                MsgBox(lines.message, kAppTitle, MsgIcon::Information);
                SSTab1->setCurrentIndex(1);
                return;
            }
            if (mCardNumber.isEmpty() &&
                MsgBox(QStringLiteral("报销人的卡号未设置, 是否继续结账?"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) !=
                    MsgResult::Yes)
                return;
            run.voucher = voucherOnScreen(lines.lines);
        }
        // Runs with or without a voucher in the run, since it judges the run as a whole. A
        // returned text is the reason for refusal, an empty one means go on.
        if (const QString voucher = CheckSettlementVoucher(run); !voucher.isEmpty()) {
            MsgBox(voucher, kAppTitle, MsgIcon::Information);
            SSTab1->setCurrentIndex(1);
            return;
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }

    // Disabled before execution so the same plan is not started twice. Only the refusals below
    // that leave the plan usable enable it again.
    Command2->setEnabled(false);
    SettlementOutcome out;
    {
        // The enclosing block ends the busy cursor before a message box opens.
        BusyCursor busy;
        out = ExecuteSettlement(db_, run);
    }
    if (!out.ok) {
        MsgBox(out.message, kAppTitle, MsgIcon::Information);
        // The refusal decides how much must be redone. Changed rows mean a new list without a
        // plan, so Command2 stays disabled until Command1 has run. A refused receipt reloads the
        // book's free numbers and keeps the plan, so another number can be tried at once.
        switch (out.refusal) {
        case SettlementOutcome::Refusal::Rows:
            // The rows changed meanwhile: list them as they are now, to be classified again.
            结账应收列表(mHouseholdId);
            break;
        case SettlementOutcome::Refusal::Receipt:
            Combo4_Click();
            Command2->setEnabled(true);
            break;
        default: Command2->setEnabled(true); break;
        }
        return;
    }
    // Only a number from a managed book stands in Combo5; a typed number has no entry to remove.
    if (run.receipt && run.receipt->managedBook) dropUsedNumber(run.receipt->receiptId);
    // A settlement without a voucher leaves lastVoucher_ alone, so Command4 still prints the most
    // recent voucher made on this form, even after another household is chosen.
    if (!out.voucherNumber.isEmpty()) {
        lastVoucher_ = out.voucherNumber;
        Command4->setEnabled(true);
    }
    // Shows the rows as they are after settling and drops the plan, so the next settlement starts
    // with Command1. It leaves netted_ unchanged, which the message below still needs.
    结账应收列表(mHouseholdId);
    MsgBox(netted_ ? out.message + u'\n' + kSettleNettedText : out.message, kAppTitle);
}

// Looks the entry up by receipt id, not by position, and does nothing if the number is no longer
// listed.
void frm日常收费结账处理::dropUsedNumber(qint64 receiptId) {
    const int i = Combo5->findData(receiptId);
    if (i >= 0) Combo5->removeItem(i);
}

// Prints the voucher as read back from the database by its number, so later changes in the boxes
// do not reach the paper. A voucher that cannot be found gives a message instead of a print job.
void frm日常收费结账处理::Command4_Click() {
    if (lastVoucher_.isEmpty()) return;
    std::optional<ReimbursementVoucher> v;
    try {
        v = LoadReimbursementVoucher(db_, lastVoucher_);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    if (!v) {
        MsgBox(QStringLiteral("没有找到报销单%1").arg(lastVoucher_), kAppTitle, MsgIcon::Information);
        return;
    }
    RunPrintJob(QStringLiteral("报销单") + v->number,
                [&](QPrinter& p) { PrintReimbursementVoucher(p, *v, gCompanyName, gDeptName); });
}

void frm日常收费结账处理::openOpeningSettlement() {
    QWidget* w = ShowScreen(kOpeningSettlementForm, ScreenRequest{QString(), this, {}});
    if (w) BringScreenToFront(w);
}
