/*
 * A dialog finds the receipts of a department's receipt books, shows one in detail and offers
 * corrections on it: collecting payment, reopening, voiding or changing the payment method.
 * Control runs downwards: a page of books fills the book list, choosing a book loads its receipts,
 * and making a receipt current loads its detail and decides which correction buttons are enabled.
 * The number search and the pre-issued panel enter the same path by setting the page and book in
 * code and then calling the click handler themselves. Corrections go to database functions that
 * return an outcome, and the handlers then update or reload the list. While `listing_` is true,
 * selection signals caused by the code's own list and grid changes are ignored.
 */
#include "receipts/receipt_lookup_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/payment_methods.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Gives twelve columns, 0 to 11. Column 8 and the last one have no caption and are set to zero
// width in build(); the last holds the line id. The column numbers in showReceipt() depend on this
// order.
const QString kLookupLinesFormat = QStringLiteral(
    "项  目        |摘  要                      |单位|数量 |单价   |金额     |>税率 |>税额       ||<应税科目          "
    "|<对应科目         |");
// Also twelve columns, matched by the twelve-element cells array in Command9_Click(). Column 2 is
// the receipt number that Command6_Click() reads back.
const QString kLookupPreIssuedFormat = QStringLiteral(
    "序 |票据本编号   |票据编号    |付款人信息                       |项目           |摘要               |单价     "
    "|数量     |金额           |>税率 |>税额          |开票日期    ");
const QColor kLookupSubjectColour(230, 210, 240);

QString LookupMoneyText(Money m) { return m.toString(2); }

// The first entry of a list whose text, trimmed, equals the value trimmed; -1 when none.
int LookupComboIndexOf(const QComboBox* combo, const QString& value) {
    const QString want = value.trimmed();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == want) return i;
    return -1;
}

QLabel* LookupCaption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}

// ---- Receipt list model -------------------------------------------------------------------

int LookupReceiptListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

// The display text is built from the entry at each request, so changing a field such as the state
// needs only a dataChanged signal, not a stored string to update.
QVariant LookupReceiptListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(entries_.size())) return {};
    const LookupReceiptEntry& e = entries_[size_t(index.row())];
    if (role == Qt::DisplayRole) return e.text();
    if (role == Qt::UserRole) return e.id;
    return {};
}

// A reset invalidates the view's indexes, so no receipt is current afterwards and row numbers
// taken before it must not be reused.
void LookupReceiptListModel::reset(std::vector<LookupReceiptEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

// Changes one row in place. The selection and the detail on screen stay as they are, unlike with a
// reset. A row out of range is ignored.
void LookupReceiptListModel::setState(int row, const QString& state) {
    if (row < 0 || row >= size()) return;
    entries_[size_t(row)].state = state;
    emit dataChanged(index(row), index(row));
}

void LookupReceiptListModel::remove(int row) {
    if (row < 0 || row >= size()) return;
    // Must come before the erase: views and the selection model move off the row while it still
    // exists. That move can make a neighbouring row current, so the caller sets `listing_` around
    // this call.
    beginRemoveRows({}, row, row);
    entries_.erase(entries_.begin() + row);
    endRemoveRows();
}

// ---- Screen -------------------------------------------------------------------------------

frm票据查询::frm票据查询(Db& db, QWidget* parent) : QDialog(parent), db_(db) {
    // Creates the widgets that all the lines below use, so it has to come first.
    build();
    // Opening, in the order the screen has always done it.
    CenterForm(this);
    Command1->setEnabled(false);
    Command1->setVisible(false);
    Command3->setEnabled(false);  // nothing to reopen until a receipt is chosen
    Command3->setVisible(false);
    Command2->setEnabled(false);
    ChangeMethodAction->setEnabled(false);
    DTPicker1->setDate(Today());
    // The three loads share one try block: if the payment methods fail to load, the payees and the
    // books are not loaded either, and the dialog still opens after the message.
    try {
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo2->addItem(m.name, m.id);
        Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
        Combo3->addItems(LookupPayees(db_, gDeptCode));
        // Preselects the signed-in user as payee. If the name is not in the list the index is -1,
        // which leaves the box empty, and Command2_Click() will then ask for a payee.
        Combo3->setCurrentIndex(LookupComboIndexOf(Combo3, gUserName));
        // Runs last because it fills the book list through 入库单列表(), which leaves no book chosen.
        // The user's choice starts the rest.
        LoadDeptBooks();
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
}

void frm票据查询::build() {
    setWindowTitle(QStringLiteral("票据查询"));
    auto* root = new QVBoxLayout(this);

    // Top row.
    auto* top = new QHBoxLayout;
    top->addWidget(LookupCaption(QStringLiteral("票据簿"), this));
    Combo4 = new QComboBox(this);
    Combo4->setMinimumWidth(240);
    Combo4->setMaxVisibleItems(20);
    top->addWidget(Combo4);
    pagingPanel = new QWidget(this);
    auto* paging = new QHBoxLayout(pagingPanel);
    paging->setContentsMargins(0, 0, 0, 0);
    paging->addWidget(LookupCaption(QStringLiteral("每次列表最多500份票据簿共有"), pagingPanel));
    Label1_25 = new QLabel(pagingPanel);
    paging->addWidget(Label1_25);
    paging->addWidget(LookupCaption(QStringLiteral("份"), pagingPanel));
    Command12[0] = new QPushButton(QStringLiteral("<"), pagingPanel);
    Command12[0]->setToolTip(QStringLiteral("上一页"));
    paging->addWidget(Command12[0]);
    // The caption of this button is also the record of the current page: currentPage() parses it,
    // so each page change has to write it.
    Label1_27 = new QPushButton(QStringLiteral("1"), pagingPanel);
    Label1_27->setFlat(true);
    Label1_27->setToolTip(QStringLiteral("转到页"));
    paging->addWidget(Label1_27);
    Command12[1] = new QPushButton(QStringLiteral(">"), pagingPanel);
    Command12[1]->setToolTip(QStringLiteral("下一页"));
    paging->addWidget(Command12[1]);
    Text2 = new QLineEdit(pagingPanel);
    Text2->setMaximumWidth(60);
    InstallIntegerFilter(Text2);
    paging->addWidget(Text2);
    Label7 = new QPushButton(QStringLiteral("GO"), pagingPanel);
    Label7->setFlat(true);
    paging->addWidget(Label7);
    // Stays hidden until LoadDeptBooks() finds more books than fit on one page. The page number
    // box and its GO button are hidden separately, until the page number is clicked.
    pagingPanel->hide();
    Text2->hide();
    Label7->hide();
    top->addWidget(pagingPanel);
    Label2 = new QLabel(this);
    top->addWidget(Label2);
    top->addWidget(LookupCaption(QStringLiteral("面值："), this));
    Label3 = new QLabel(this);
    top->addWidget(Label3);
    top->addWidget(LookupCaption(QStringLiteral("元"), this));
    top->addStretch(1);
    Label5 = new QLabel(this);
    top->addWidget(Label5);
    root->addLayout(top);

    // Middle: receipts and detail.
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(LookupCaption(QStringLiteral("票据编号"), this));
    List1 = new QListView(this);
    List1Model = new LookupReceiptListModel(List1);
    List1->setModel(List1Model);
    List1->setUniformItemSizes(true);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setMinimumWidth(220);
    // Being an action of the list with ActionsContextMenu, it appears on right-click. Its enabled
    // state follows the shown receipt through setCorrections().
    ChangeMethodAction = new QAction(QStringLiteral("更改收款方式..."), List1);
    List1->addAction(ChangeMethodAction);
    List1->setContextMenuPolicy(Qt::ActionsContextMenu);
    left->addWidget(List1, 1);
    middle->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(LookupCaption(QStringLiteral("票据明细"), this));
    Picture1 = new QWidget(this);
    auto* detail = new QVBoxLayout(Picture1);
    detail->setContentsMargins(0, 0, 0, 0);
    auto* header = new QGridLayout;
    const QStringList captions = {QStringLiteral("付款人（单位）"), QStringLiteral("开票日期"), QStringLiteral("开票人"),
                                  QStringLiteral("金额"),           QStringLiteral("税额"),     QStringLiteral("税号"),
                                  QStringLiteral("地址、电话"),     QStringLiteral("银行账号"), QStringLiteral("备注")};
    for (int i = 0; i < 9; ++i) {
        Text3[i] = new QLineEdit(Picture1);
        Text3[i]->setReadOnly(true);
        Text3[i]->setFocusPolicy(Qt::ClickFocus);  // shown only: Tab goes on to the payment data
        // 付款人 and the last four take a whole row; the dates, people and amounts share rows.
        static const int kRow[9] = {0, 1, 1, 2, 2, 3, 4, 5, 6};
        static const int kCol[9] = {0, 0, 2, 0, 2, 0, 0, 0, 0};
        // Wide fields span the three columns right of their caption. For example, i = 2 puts its
        // caption at row 1, column 2 and a one-column field at column 3, while i = 5 puts its
        // caption at row 3, column 0 and its field over columns 1 to 3.
        const bool wide = i == 0 || i >= 5;
        header->addWidget(LookupCaption(captions[i], Picture1), kRow[i], kCol[i]);
        header->addWidget(Text3[i], kRow[i], kCol[i] + 1, 1, wide ? 3 : 1);
    }
    detail->addLayout(header);
    auto* payment = new QGroupBox(QStringLiteral("预开票据收款"), Picture1);
    auto* pay = new QGridLayout(payment);
    Combo3 = new QComboBox(payment);
    Combo2 = new QComboBox(payment);
    DTPicker1 = new DateBox(payment);
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Combo1 = new QComboBox(payment);
    // Editable, so a reason outside the three offered can be typed. Command1_Click() passes on the
    // current text, whichever way it was entered.
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("无"), QStringLiteral("数据错误"), QStringLiteral("预开票据无法收款")});
    Combo1->setCurrentIndex(0);
    pay->addWidget(LookupCaption(QStringLiteral("收款人"), payment), 0, 0);
    pay->addWidget(Combo3, 0, 1);
    pay->addWidget(LookupCaption(QStringLiteral("收款方式"), payment), 0, 2);
    pay->addWidget(Combo2, 0, 3);
    pay->addWidget(LookupCaption(QStringLiteral("收款日期"), payment), 1, 0);
    pay->addWidget(DTPicker1, 1, 1);
    pay->addWidget(LookupCaption(QStringLiteral("作废原因"), payment), 1, 2);
    pay->addWidget(Combo1, 1, 3);
    detail->addWidget(payment);

    Frame1 = new QGroupBox(QStringLiteral("更改收款方式"), Picture1);
    auto* frame = new QHBoxLayout(Frame1);
    frame->addWidget(LookupCaption(QStringLiteral("当前票据编号"), Frame1));
    Label4 = new QLabel(Frame1);
    frame->addWidget(Label4);
    frame->addWidget(LookupCaption(QStringLiteral("新收款方式"), Frame1));
    Combo5 = new QComboBox(Frame1);
    frame->addWidget(Combo5, 1);
    Command7 = new QPushButton(QStringLiteral("确定"), Frame1);
    Command8 = new QPushButton(QStringLiteral("关闭"), Frame1);
    frame->addWidget(Command7);
    frame->addWidget(Command8);
    Frame1->hide();
    detail->addWidget(Frame1);

    MSFlexGrid1 = new FlexGrid(Picture1);
    MSFlexGrid1->setFormatString(kLookupLinesFormat);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setColAlignment(c, FlexGrid::CenterCenter);
    // Hides the uncaptioned column 8 and the id column. The width fitting in showReceipt() leaves
    // these two out, or they would become visible.
    MSFlexGrid1->setColWidth(8, 0);
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    // One row means the heading alone; data rows start at 1. The same call is used elsewhere to
    // empty the grid.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setWordWrap(true);
    detail->addWidget(MSFlexGrid1, 1);
    right->addWidget(Picture1, 1);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    // Bottom row.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LookupCaption(QStringLiteral("票据查询"), this));
    Text1 = new QLineEdit(this);
    bottom->addWidget(Text1);
    Command5 = new QPushButton(QStringLiteral("查询"), this);
    bottom->addWidget(Command5);
    Check1 = new QCheckBox(QStringLiteral("只显示已使用票据"), this);
    bottom->addWidget(Check1);
    bottom->addStretch(1);
    Command9 = new QPushButton(QStringLiteral("预开票据查询"), this);
    Command2 = new QPushButton(QStringLiteral("预开发票收款确认"), this);
    Command3 = new QPushButton(QStringLiteral("票据重开"), this);
    Command1 = new QPushButton(QStringLiteral("票据作废"), this);
    Command4 = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {Command9, Command2, Command3, Command1, Command4}) bottom->addWidget(b);
    root->addLayout(bottom);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("部门"), StatusBar1));
    StatusBar1->addWidget(new QLabel(u' ' + gDeptName, StatusBar1));
    StatusBar1->addWidget(new QLabel(QStringLiteral("岗位"), StatusBar1));
    StatusBar1->addWidget(new QLabel(u' ' + gPostName, StatusBar1));
    StatusText = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusText, 1);
    auto* date = new QLabel(StatusBar1);
    auto* time = new QLabel(StatusBar1);
    ShowClockIn(date, QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(time, QStringLiteral("HH:mm"));
    StatusBar1->addPermanentWidget(date);
    StatusBar1->addPermanentWidget(time);
    root->addWidget(StatusBar1);

    // The pre-issued panel lies over the screen when shown.
    Picture2 = new QWidget(this);
    Picture2->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(Picture2);
    Label6 = new QLabel(QStringLiteral("预开票据清单"), Picture2);
    panel->addWidget(Label6);
    MSFlexGrid2 = new FlexGrid(Picture2);
    MSFlexGrid2->setFormatString(kLookupPreIssuedFormat);
    for (int c = 0; c < MSFlexGrid2->cols(); ++c) MSFlexGrid2->setColAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setSelectionByRow(true);
    panel->addWidget(MSFlexGrid2, 1);
    auto* panelButtons = new QHBoxLayout;
    Command6 = new QPushButton(QStringLiteral("去收款"), Picture2);
    Command11 = new QPushButton(QStringLiteral("输出EXCEL"), Picture2);
    Command10 = new QPushButton(QStringLiteral("关闭"), Picture2);
    panelButtons->addWidget(Command6);
    panelButtons->addWidget(Command11);
    panelButtons->addStretch(1);
    panelButtons->addWidget(Command10);
    panel->addLayout(panelButtons);
    Picture2->hide();

    // Enter clicks the focused button only; it never closes the screen through a default.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    resize(980, 620);

    // The activated signal comes from a choice by the user, not from setCurrentIndex(). Code that
    // picks a book itself therefore has to call Combo4_Click() afterwards, as Command5_Click()
    // does.
    connect(Combo4, &QComboBox::activated, this, [this](int) { Combo4_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this](bool) { Check1_Click(); });
    // Reacts to the current row and not to clicks, so the arrow keys and chooseReceipt() load the
    // detail too. An invalid index, when nothing is current, loads nothing.
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (!listing_ && i.isValid()) List1_Click();
    });
    connect(Command12[0], &QPushButton::clicked, this, [this] { Command12_Click(0); });
    connect(Command12[1], &QPushButton::clicked, this, [this] { Command12_Click(1); });
    connect(Label1_27, &QPushButton::clicked, this, [this] { Label1_27_Click(); });
    connect(Label7, &QPushButton::clicked, this, [this] { Label7_Click(); });
    connect(Text2, &QLineEdit::returnPressed, this, [this] { Label7_Click(); });
    connect(Text1, &QLineEdit::returnPressed, this, [this] {
        if (!Text1->text().isEmpty()) Command5_Click();
    });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    // Both signals are needed: moving by keyboard gives no click, and clicking the cell that is
    // already current changes no cell.
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid2_Click(); });
    connect(MSFlexGrid2, &FlexGrid::currentCellChanged, this, [this](int, int) { MSFlexGrid2_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { close(); });
    connect(ChangeMethodAction, &QAction::triggered, this, [this] { ShowChangeMethod(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

// ---- Books and pages ----------------------------------------------------------------------

void frm票据查询::LoadDeptBooks() {
    // The leading :: calls the free function. Without it the name would resolve to this member,
    // which takes no arguments.
    books = ::LoadDeptBooks(db_, gDeptCode);
    pageCount = LookupPageCount(int(books.size()));
    // One page or less needs no paging controls. The page number is put back to 1 to agree with
    // the listing of page 1 below.
    if (int(books.size()) > kLookupBooksPerPage) {
        pagingPanel->show();
        Label1_25->setText(QString::number(pageCount));
        Label1_27->setText(QStringLiteral("1"));
    } else {
        pagingPanel->hide();
    }
    if (!books.empty()) 入库单列表(1);
}

// Shows one page, counted from 1, of the books already in memory without going to the database. It
// also empties the receipt list and closes the page number box. Callers set the page number
// caption themselves, since this does not.
void frm票据查询::入库单列表(int page) {
    Text2->hide();
    Label7->hide();
    Combo4->clear();
    listing_ = true;
    // The receipts belong to a book that is about to leave the list. The flag around the reset
    // keeps selection signals from loading a detail meanwhile.
    List1Model->reset({});
    listing_ = false;
    const int first = (page - 1) * kLookupBooksPerPage;
    // Clips the last page to the books there are. With 500 books a page and 730 books, page 2 runs
    // from index 500 up to, but not including, 730. A page past the end gives an empty list.
    const int last = std::min(int(books.size()), page * kLookupBooksPerPage);
    for (int i = std::max(first, 0); i < last; ++i)
        Combo4->addItem(books[size_t(i)].entryText(), books[size_t(i)].fixedValueInvoice());
    // A combo box makes its first item current when items are added to an empty one. Clearing that
    // keeps chosenBook() empty until a book is really picked.
    Combo4->setCurrentIndex(-1);
}

// Reads the page back from the button caption and falls back to 1 if the text is not a positive
// number.
int frm票据查询::currentPage() const {
    bool ok = false;
    const int p = Label1_27->text().toInt(&ok);
    return ok && p >= 1 ? p : 1;
}

// Takes the book out of the text of the chosen entry, so the wording of entryText() and the
// parsing in LookupEntryBook() must stay in step. Empty when no book is chosen.
QString frm票据查询::chosenBook() const {
    if (Combo4->currentIndex() < 0) return {};
    return LookupEntryBook(Combo4->currentText()).trimmed();
}

// The row in the receipt list, or -1 when none is current. The correction handlers test for -1
// before they use the row.
int frm票据查询::chosenReceipt() const {
    const QModelIndex i = List1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Index 0 goes back and 1 goes forward. At the first or last page the click does nothing, so the
// caption never leaves the range 1 to pageCount by this route.
void frm票据查询::Command12_Click(int index) {
    const int page = currentPage();
    if (index == 0 && page > 1) {
        Label1_27->setText(QString::number(page - 1));
        入库单列表(page - 1);
    } else if (index == 1 && pageCount > page) {
        Label1_27->setText(QString::number(page + 1));
        入库单列表(page + 1);
    }
}

void frm票据查询::Label1_27_Click() {
    Text2->setText(Label1_27->text());
    Text2->show();
    Label7->show();
    Text2->setFocus();
    Text2->selectAll();
}

void frm票据查询::Label7_Click() {
    const QString text = Text2->text().trimmed();
    // toInt() returns 0 for empty text and for a number too large for an int, so both end in this
    // range message. After a refusal the box stays open for another try; a valid page closes it
    // through 入库单列表().
    if (!IsWholeNumberText(text) || text.toInt() < 1) {
        MsgBox(QStringLiteral("请输入1到%1之间的页数").arg(pageCount), kAppTitle);
        return;
    }
    const int page = text.toInt();
    if (page > pageCount) {
        MsgBox(QStringLiteral("最大值") + QString::number(pageCount), kAppTitle);
        return;
    }
    Label1_27->setText(QString::number(page));
    入库单列表(page);
}

// ---- Receipts of a book -------------------------------------------------------------------

void frm票据查询::Combo4_Click() {
    listing_ = true;
    List1Model->reset({});
    listing_ = false;
    // Nothing of the receipt shown before stays: its number and detail, and the corrections
    // it offered.
    for (QLineEdit* t : Text3) t->clear();
    Label4->clear();
    Label5->clear();
    StatusText->clear();
    Frame1->hide();
    setCorrections({});
    const int index = Combo4->currentIndex();
    if (index < 0) return;
    if (Combo4->itemData(index).toBool()) {
        Label2->setText(QStringLiteral("定额发票"));
        // The combo holds one page, while `books` holds them all, so the index has to be shifted.
        // With 500 books a page, entry 30 on page 2 is books[530].
        const int page = pagingPanel->isHidden() ? 1 : currentPage();
        const size_t position = size_t((page - 1) * kLookupBooksPerPage + index);
        Label3->setText(position < books.size() ? PlainNumber(books[position].denomination) : QString());
    } else {
        Label2->clear();
        Label3->clear();
    }
    // Visible but still disabled by the empty corrections above. showReceipt() may hide them again
    // and decides whether they can be used.
    Command1->setVisible(true);
    Command3->setVisible(true);
    try {
        // The query finishes before the flag is set, so a DbError cannot leave `listing_` stuck at
        // true. The list was emptied earlier and stays empty in that case.
        std::vector<LookupReceiptEntry> entries = BookReceipts(db_, chosenBook(), Check1->isChecked(), gDeptCode);
        listing_ = true;
        List1Model->reset(std::move(entries));
        listing_ = false;
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    MSFlexGrid1->setRows(1);
}

void frm票据查询::Check1_Click() {
    // The filter is applied in the query, so a change means loading the book again. With no book
    // chosen there is nothing to load.
    if (Combo4->currentIndex() >= 0) Combo4_Click();
}

// Makes a row current, which loads its detail through the currentChanged signal. A row outside the
// list, such as the -1 of a failed search, clears the selection instead.
void frm票据查询::chooseReceipt(int row) {
    if (row < 0 || row >= List1Model->size()) {
        listing_ = true;
        List1->setCurrentIndex({});
        List1->clearSelection();
        listing_ = false;
        return;
    }
    List1->setCurrentIndex(List1Model->index(row));  // shows it
}

// ---- Detail -------------------------------------------------------------------------------

void frm票据查询::List1_Click() {
    const int row = chosenReceipt();
    if (row >= 0) showReceipt(row);
}

// An empty ReceiptCorrections switches all four off. This governs enabling alone; showReceipt()
// sets visibility separately, and a button must be both visible and enabled to be used.
void frm票据查询::setCorrections(const ReceiptCorrections& c) {
    Command1->setEnabled(c.voidReceipt);
    Command2->setEnabled(c.collect);
    Command3->setEnabled(c.reopen);
    ChangeMethodAction->setEnabled(c.changeMethod);
}

void frm票据查询::showReceipt(int row) {
    const LookupReceiptEntry& entry = List1Model->entry(row);
    MSFlexGrid1->setRows(1);
    for (QLineEdit* t : Text3) t->clear();
    Frame1->hide();
    // Becomes true when the issuing department is known and is the user's own. It stays false for
    // a receipt without detail, which then gets no corrections.
    bool departments = false;
    try {
        const std::optional<LookupReceiptDetail> d = LoadLookupReceipt(db_, chosenBook(), entry.number);
        // No detail stored for this number: the fields stay cleared and the payment boxes keep
        // what they had.
        if (!d) {
            StatusText->clear();
            Command1->setVisible(true);
            Command3->setVisible(false);
        } else {
            Text3[0]->setText(d->付款人);
            Text3[1]->setText(d->开票日期);
            Text3[2]->setText(d->开票人);
            Label5->setText(QStringLiteral("当前收款方式： ") + d->收款方式.value_or(QString()));
            Text3[3]->setText(LookupMoneyText(d->金额));
            Text3[4]->setText(LookupMoneyText(d->税额));
            Text3[5]->setText(d->税号);
            Text3[6]->setText(d->地址);
            Text3[7]->setText(d->账号);
            Text3[8]->setText(d->备注);
            // Void and reopen are shown just for receipts marked as needing no printing. For the
            // others both disappear and the status bar tells the user why.
            Command1->setVisible(d->无需打印票据);
            Command3->setVisible(d->无需打印票据);
            StatusText->setText(d->无需打印票据 ? QString()
                                                : QStringLiteral("该票据已打印：已打印的票据不能在此作废或重开"));
            Command2->setVisible(true);
            // A recorded payee or method is shown locked. A missing one leaves the box empty and
            // open, so that the user can fill it in before confirming a collection.
            const auto choose = [](QComboBox* combo, const std::optional<QString>& value) {
                if (!value) {
                    combo->setCurrentIndex(-1);
                    combo->setEnabled(true);
                    return;
                }
                combo->setEnabled(false);
                const int i = LookupComboIndexOf(combo, *value);
                if (i >= 0) combo->setCurrentIndex(i);
            };
            choose(Combo3, d->收款人);
            choose(Combo2, d->收款方式);
            if (d->收款日期.isValid()) DTPicker1->setDate(d->收款日期);
            departments = d->开票部门编号 && *d->开票部门编号 == gDeptCode;

            // Put back for each receipt because the text column keeps a fixed width and wraps,
            // while the other columns grow to fit.
            MSFlexGrid1->setColWidth(1, 2100);
            const int margin = TwipsToPixels(90);
            const int lineHeight = MSFlexGrid1->verticalHeader()->defaultSectionSize();
            const std::vector<LookupReceiptLine> lines = LookupReceiptLines(db_, chosenBook(), entry.number);
            // The extra row is the heading, so line i goes to row i + 1.
            MSFlexGrid1->setRows(int(lines.size()) + 1);
            for (size_t i = 0; i < lines.size(); ++i) {
                const LookupReceiptLine& l = lines[i];
                const int r = int(i) + 1;
                MSFlexGrid1->setRow(r);
                MSFlexGrid1->setTextMatrix(r, 0, l.项目);
                MSFlexGrid1->setTextMatrix(r, 1, l.摘要);
                MSFlexGrid1->setTextMatrix(r, 2, l.单位);
                MSFlexGrid1->setTextMatrix(r, 3, QString::number(l.数量.value_or(0)));
                MSFlexGrid1->setTextMatrix(r, 4, LookupMoneyText(l.单价));
                MSFlexGrid1->setTextMatrix(r, 5, LookupMoneyText(l.金额));
                MSFlexGrid1->setTextMatrix(r, 6, QString::number(l.税率.value_or(0), 'f', 2));
                MSFlexGrid1->setTextMatrix(r, 7, LookupMoneyText(l.税额));
                MSFlexGrid1->setTextMatrix(r, 9, l.应税科目);
                MSFlexGrid1->setTextMatrix(r, 10, l.科目代号);
                MSFlexGrid1->setTextMatrix(r, 11, QString::number(l.id));
                MSFlexGrid1->setCellBackColor(r, 9, kLookupSubjectColour);
                MSFlexGrid1->setCellBackColor(r, 10, kLookupSubjectColour);
                // Stops before the last column, and skips column 8, because both must keep zero
                // width. Measured sizes are in pixels but the grid's setters take twips, hence the
                // conversions.
                for (int c = 0; c < MSFlexGrid1->cols() - 1; ++c) {
                    if (c == 8) continue;
                    const int need = MSFlexGrid1->cellWidthNeeded(r, c) + margin;
                    const int width = MSFlexGrid1->columnWidth(c);
                    if (c == 1) {
                        // Wrapped text gets a taller row instead of a wider column. A text needing
                        // 250 pixels in a column of 140 gives 1.79, rounded up to 2, so the row
                        // becomes two lines high. The test for width above zero protects the
                        // division.
                        if (need > width && width > 0)
                            MSFlexGrid1->setRowHeight(r, PixelsToTwips(lineHeight * int(std::ceil(double(need) / width))));
                    } else if (need > width) {
                        MSFlexGrid1->setColWidth(c, PixelsToTwips(need));
                    }
                }
            }
            for (int c : {0, 1, 9, 10}) MSFlexGrid1->setColAlignment(c, FlexGrid::LeftCenter);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    // With no lines to show, one blank row is kept under the heading.
    if (MSFlexGrid1->rows() == 1) MSFlexGrid1->setRows(2);
    Label4->setText(entry.number);
    // All corrections go off first, then those that the receipt's state allows come back if the
    // user's department issued it. Hence each newly shown receipt starts from none.
    setCorrections({});
    if (departments) setCorrections(CorrectionsFor(entry.state, true));
}

// ---- Number search and pre-issued receipts --------------------------------------------------

void frm票据查询::Command5_Click() {
    const QString wanted = Text1->text();
    std::optional<LookupSearchHit> hit;
    try {
        // The chosen book and the loaded books go along with the number; the position in the
        // result is an index into `books`, from which the page is worked out.
        hit = FindLookupReceipt(db_, wanted, chosenBook(), books);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    if (!hit) {
        MsgBox(QStringLiteral("未找到相应票据"), kAppTitle);
        return;
    }
    const int page = LookupPageOfPosition(hit->position);
    // Lists the right page first, since the combo can select only books on the page it holds. The
    // caption is written next because Combo4_Click() reads the page from it.
    入库单列表(page);
    Label1_27->setText(QString::number(page));
    // Turns the position in all books into a row on the page: with 500 a page, position 730 on
    // page 2 is row 230.
    const int index = hit->position - (page - 1) * kLookupBooksPerPage;
    Combo4->setCurrentIndex(index);
    Combo4_Click();
    QApplication::processEvents();
    int found = -1;
    for (int i = 0; i < List1Model->size() && found < 0; ++i)
        if (List1Model->entry(i).number.trimmed() == hit->number) found = i;
    if (found >= 0) chooseReceipt(found);
    // A receipt of another department is still selected and shown before the message. A hit with
    // no issuing department recorded gives no message if the receipt is in the list.
    if (found < 0 || (hit->issueDept && *hit->issueDept != gDeptCode))
        MsgBox(wanted + QStringLiteral(" 非您部门开具。"), kAppTitle);
}

// Covers the dialog down to the status bar, which stays in view. The height is held at zero or
// more in case the status bar lies above the margin.
void frm票据查询::placePreIssuedPanel() {
    const int margin = TwipsToPixels(30);
    const int bottom = StatusBar1->geometry().top();
    Picture2->setGeometry(margin, margin, width() - 2 * margin, std::max(bottom - margin, 0));
}

void frm票据查询::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The panel is outside the layouts, so it has to be resized by hand while it is shown.
    if (!Picture2->isHidden()) placePreIssuedPanel();
}

void frm票据查询::Command9_Click() {
    // Off until a row is picked in the new list; MSFlexGrid2_Click() turns it on.
    Command6->setEnabled(false);
    std::vector<PreIssuedReceipt> rows;
    try {
        // Read before the grid is touched, so on a database error the panel keeps its former
        // state.
        rows = PreIssuedReceipts(db_, gDeptCode);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    MSFlexGrid2->setVisible(false);
    // Changing the rows can move the current cell, and its signal would enable the collect button
    // with no choice by the user.
    listing_ = true;
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const PreIssuedReceipt& p = rows[i];
        const int r = int(i) + 1;
        // Columns 4 to 7 and 9 have no value here and stay blank. An amount or tax that is absent
        // is also left blank, which keeps it distinct from zero.
        const QString cells[12] = {QString::number(r), p.book, p.number, p.payer, {}, {}, {}, {},
                                   p.amount ? PlainNumber(*p.amount) : QString(), {},
                                   p.tax ? PlainNumber(*p.tax) : QString(), p.issueDate};
        for (int c = 0; c < 12; ++c) MSFlexGrid2->setTextMatrix(r, c, cells[c]);
    }
    listing_ = false;
    GridAutoColWidthAll(*MSFlexGrid2, this);
    MSFlexGrid2->setVisible(true);
    placePreIssuedPanel();
    Picture2->show();
    Picture2->raise();
    MSFlexGrid2->setFocus();
}

void frm票据查询::MSFlexGrid2_Click() {
    if (listing_ || MSFlexGrid2->rows() <= 1 || MSFlexGrid2->row() < 1) return;
    Command6->setEnabled(true);
}

void frm票据查询::Command6_Click() {
    const int r = MSFlexGrid2->row();
    if (r < 1 || r >= MSFlexGrid2->rows()) return;
    // Goes through the ordinary number search, so the receipt ends up selected in the main list
    // with its payment boxes ready. The number also stays in the search box, where
    // Command2_Click() looks for it later.
    Text1->setText(MSFlexGrid2->textMatrix(r, 2));
    Command5_Click();
    Picture2->hide();
}

void frm票据查询::Command11_Click() {
    ShowGridExport(MSFlexGrid2, QStringLiteral("预开票据清单"), QStringLiteral(" 预开票据清单"),
                   QStringLiteral("开票部门：") + gDeptName, this);
}

void frm票据查询::Command10_Click() {
    MSFlexGrid2->setRows(1);
    Picture2->hide();
}

// ---- Corrections --------------------------------------------------------------------------

LookupTarget frm票据查询::target(int row) const {
    const LookupReceiptEntry& e = List1Model->entry(row);
    return LookupTarget{e.id, chosenBook(), e.number, e.state, gDeptCode};
}

void frm票据查询::reportOutcome(const LookupOutcome& o, bool askOnClosed) {
    if (o.message.isEmpty()) return;
    // A closed period can bring a Yes/No question, but the answer is not used: the caller has
    // already stopped.
    MsgBox(o.message, kAppTitle, MsgIcon::Information,
           askOnClosed && o.closedPeriod ? MsgButtons::YesNo : MsgButtons::Ok);
    // What another workstation changed is shown again.
    if (o.conflict) Combo4_Click();
}

void frm票据查询::Command2_Click() {
    const int row = chosenReceipt();
    if (row < 0) return;
    const QDate date = DTPicker1->date();
    // The date is confirmed first; the payment method and payee are checked afterwards, and a
    // missing one ends the action before the database is called.
    if (MsgBox(QStringLiteral("确认预开票据收款？\n收款日期为：") + date.toString(QStringLiteral("yyyy-MM-dd")), kAppTitle,
               MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请确定收款方式"), kAppTitle);
        return;
    }
    if (Combo3->currentIndex() < 0) {
        MsgBox(QStringLiteral("请确定收款人"), kAppTitle);
        return;
    }
    const LookupOutcome o = CollectPreIssuedReceipt(db_, target(row), date, Combo2->currentText(), Combo3->currentText());
    if (!o.done) {
        reportOutcome(o, true);  // either answer stops
        return;
    }
    // The reload empties the list, so `row` is no longer valid and the receipt has to be found
    // again by number. If the search box holds no listed number, nothing is selected.
    Combo4_Click();
    const QString wanted = Text1->text().trimmed();
    int found = -1;
    for (int i = 0; i < List1Model->size() && found < 0; ++i)
        if (List1Model->entry(i).number.trimmed() == wanted) found = i;
    chooseReceipt(found);
    // Has to follow chooseReceipt(), which shows the receipt and may enable this button again.
    Command2->setEnabled(false);
}

void frm票据查询::Command3_Click() {
    const int row = chosenReceipt();
    if (row < 0) return;
    if (List1Model->entry(row).text().contains(QStringLiteral("已核销"))) {
        MsgBox(QStringLiteral("票据已核销，不能重开！"), kAppTitle, MsgIcon::Information);
        return;
    }
    if (MsgBox(QStringLiteral("确定要重开票据吗？"), kAppTitle, MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const LookupOutcome o = ReopenLookupReceipt(db_, target(row));
    if (!o.done) {
        reportOutcome(o);
        return;
    }
    MSFlexGrid1->setRows(1);
    for (QLineEdit* t : Text3) t->clear();
    Combo2->setCurrentIndex(-1);
    Combo3->setCurrentIndex(-1);
    // Removing the current row can make its neighbour current. The flag stops that receipt's
    // detail from being loaded, and chooseReceipt(-1) then clears the selection.
    listing_ = true;
    List1Model->remove(row);
    listing_ = false;
    chooseReceipt(-1);
    setCorrections({});
}

void frm票据查询::Command1_Click() {
    const int row = chosenReceipt();
    if (row < 0) return;
    if (MsgBox(QStringLiteral("确定要作废 ") + List1Model->entry(row).text() + QStringLiteral(" 这张票票吗？"), kAppTitle,
               MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const LookupOutcome o =
        VoidLookupReceipt(db_, target(row), DTPicker1->date(), Combo1->currentText(), gUserName);
    if (!o.done) {
        reportOutcome(o);
        return;
    }
    // The list row is updated without a reload, so the receipt stays selected. When it is next
    // chosen, its corrections are worked out from this new state.
    List1Model->setState(row, QStringLiteral("已作废"));
    setCorrections({});
}

void frm票据查询::ShowChangeMethod() {
    const int row = chosenReceipt();
    if (row < 0 || !ChangeMethodAction->isEnabled()) return;
    Combo5->clear();
    try {
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo5->addItem(m.name, m.id);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    // Undoes the automatic choice of the first item, so the panel opens with no method picked.
    Combo5->setCurrentIndex(-1);
    Label4->setText(List1Model->entry(row).number);
    Frame1->show();
    Combo5->setFocus();
}

void frm票据查询::Command8_Click() { Frame1->hide(); }

void frm票据查询::Command7_Click() {
    Frame1->hide();
    const int row = chosenReceipt();
    // The label holds the number the panel was opened for. If another receipt has become current
    // since, nothing is changed.
    if (row < 0 || List1Model->entry(row).number != Label4->text()) return;
    const LookupOutcome o = ChangeLookupReceiptMethod(db_, target(row), Combo5->currentText());
    reportOutcome(o);
    // Reads the receipt again, so the current method shown above and the available corrections
    // follow the change.
    if (o.done) showReceipt(row);
}
