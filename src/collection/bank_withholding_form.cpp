/*
 * Runs the bank withholding screen: an office's months and batches in a tree, the lines of the
 * chosen batch in a grid, and a floating panel for a new batch. The constructor builds the
 * widgets, connects them, then fills the lists. Choosing an office loads its settings, households
 * and tree; clicking a batch node loads its lines, then reads the batch again to decide which
 * buttons are enabled. The number of the chosen batch is passed between these steps as the text of
 * Label1_11. Saving and deleting go through saved(), which shows a refusal or a database error and
 * tells the caller whether to update the screen.
 */
#include "collection/bank_withholding_form.h"
#include "collection/floating_panels.h"
#include "collection/bank_codes.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The key a batch node stores under Qt::UserRole + 1; month nodes hold "1" there. AwaitingInvoices
// and Done share "3", so the two are told apart by the state in the node's text, not by this key.
QString BankStateIcon(WithholdingBatchState s) {
    switch (s) {
    case WithholdingBatchState::NotExported: return QStringLiteral("2");
    case WithholdingBatchState::AwaitingConfirmation: return QStringLiteral("4");
    default: return QStringLiteral("3");
    }
}
}  // namespace

// The order matters: connectHandlers() dereferences widgets made by the three build steps, and
// Form_Load() fills them last.
frm银行扣缴处理::frm银行扣缴处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("银行扣缴处理"));
    setObjectName(kBankWithholdingForm);
    // close(), as Command7 calls it, destroys the form, so no pointer to it may be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildTop();
    buildNewBatch();
    buildInvoicePanel();
    connectHandlers();
    resize(1200, 720);
    Form_Load();
}

void frm银行扣缴处理::buildTop() {
    Combo1 = new QComboBox(this);
    Combo1->setMinimumWidth(200);
    Text4 = new QLineEdit(this);
    Command14 = new QPushButton(QStringLiteral("设置"), this);
    Combo2 = new QComboBox(this);
    Combo2->addItems(CollectionBusinessTypes());
    // Without this the first type would look chosen before any office is; Command15_Click reads
    // index -1 as an empty code.
    Combo2->setCurrentIndex(-1);
    Command15 = new QPushButton(QStringLiteral("设置"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("项目"), this));
    top->addWidget(Combo1);
    top->addWidget(new QLabel(QStringLiteral("商户编号"), this));
    top->addWidget(Text4);
    top->addWidget(Command14);
    top->addWidget(new QLabel(QStringLiteral("业务类型"), this));
    top->addWidget(Combo2);
    top->addWidget(Command15);
    top->addStretch(1);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(300);
    Label1_11 = new QLabel(QStringLiteral("银行扣缴单"), this);
    Label1_11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MSFlexGrid1 = new FlexGrid(this);
    // Defines 21 columns: 0 to 11 are shown, the nine unnamed ones at the end are 12 to 20.
    // showLines() fills them by position, so a column added here needs its value at the same place
    // there.
    MSFlexGrid1->setFormatString(QStringLiteral(
        "序  |<业主          |<坐落                     |<收费项目           |>金额       |<开户银行                    "
        "|<账号                            |<账户名   |<所在省         |<所在市         |^扣缴成功|<备注                            "
        "|||||||||"));
    MSFlexGrid1->setFixedCols(1);
    // One row is the heading alone, the empty state of the grid; line i of the batch stands in row
    // i + 1.
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    // Zero width hides the columns from the mobile number (12) to the line id (20), while their
    // texts stay in the grid.
    for (int c = 12; c < 21; ++c) MSFlexGrid1->setColWidth(c, 0);
    MSFlexGrid1->setSelectionByRow(true);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("银行扣缴单"), this));
    left->addWidget(TreeView1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Label1_11);
    right->addWidget(MSFlexGrid1, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);

    // Holds a year such as 2024; Combo1_Click() appends the months 01 to 12 to it.
    Text1 = new QLineEdit(this);
    Text1->setMaximumWidth(70);
    Command8 = new QPushButton(QStringLiteral("刷新"), this);
    Command1 = new QPushButton(QStringLiteral("新扣缴单"), this);
    Command2 = new QPushButton(QStringLiteral("导出扣缴文件"), this);
    Command3 = new QPushButton(QStringLiteral("导入扣缴成功文件"), this);
    Command4 = new QPushButton(QStringLiteral("扣缴成功确认"), this);
    Command5 = new QPushButton(QStringLiteral("打印发票"), this);
    Command6 = new QPushButton(QStringLiteral("删除扣缴单"), this);
    Label1_15 = new QLabel(QStringLiteral("0.00"), this);
    Command7 = new QPushButton(QStringLiteral("退出"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("年月"), this));
    bottom->addWidget(Text1);
    for (QPushButton* b : {Command8, Command1, Command2, Command3, Command4, Command5, Command6}) bottom->addWidget(b);
    bottom->addWidget(new QLabel(QStringLiteral("金额："), this));
    bottom->addWidget(Label1_15);
    bottom->addStretch(1);
    bottom->addWidget(Command7);
    // No batch is chosen yet, and these five buttons act on one.
    disableStateButtons();

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(body, 1);
    outer->addLayout(bottom);
}

void frm银行扣缴处理::buildNewBatch() {
    Picture2 = FloatingPanel(this);
    auto* v = new QVBoxLayout(Picture2);
    v->addWidget(new QLabel(QStringLiteral("新建银行扣缴单"), Picture2));
    auto* g = new QGridLayout;
    Text3 = new QLineEdit(Picture2);
    Text2[0] = new QLineEdit(Picture2);
    Text2[1] = new QLineEdit(Picture2);
    g->addWidget(new QLabel(QStringLiteral("扣缴单生成年月"), Picture2), 0, 0);
    g->addWidget(Text3, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("年月范围"), Picture2), 1, 0);
    g->addWidget(Text2[0], 1, 1);
    g->addWidget(new QLabel(QStringLiteral("~"), Picture2), 1, 2);
    g->addWidget(Text2[1], 1, 3);
    List1 = new QListWidget(Picture2);
    List1->setMaximumHeight(110);
    g->addWidget(new QLabel(QStringLiteral("收费项目"), Picture2), 2, 0);
    g->addWidget(List1, 2, 1, 1, 3);
    Command9 = new QPushButton(QStringLiteral("业主列表"), Picture2);
    g->addWidget(Command9, 2, 4);
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("扣缴业主列表"), Picture2));
    MSFlexGrid2 = new FlexGrid(Picture2);
    MSFlexGrid2->setFormatString(QStringLiteral("序  |<业主          |<坐落                          |>应收金额   |   |||||||||||||||"));
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setRows(1);
    // Columns 5 to 19 hold no visible text; column 4, with a blank heading, stays in view.
    for (int c = 5; c < 20; ++c) MSFlexGrid2->setColWidth(c, 0);
    MSFlexGrid2->setSelectionByRow(true);
    // Lets eventFilter() turn Enter and Space in the candidate grid into a press of Command12.
    MSFlexGrid2->installEventFilter(this);
    v->addWidget(MSFlexGrid2, 1);
    // A child of the viewport, not of the grid, so its position counts from the cell area and it
    // is clipped there.
    Command12 = new QPushButton(QStringLiteral("…"), MSFlexGrid2->viewport());
    Command12->hide();
    auto* row = new QHBoxLayout;
    Label1_10 = new QLabel(QStringLiteral("0.00"), Picture2);
    Command10 = new QPushButton(QStringLiteral("扣缴单生成"), Picture2);
    Command11 = new QPushButton(QStringLiteral("取消/返回"), Picture2);
    row->addWidget(new QLabel(QStringLiteral("合计金额："), Picture2));
    row->addWidget(Label1_10);
    row->addStretch(1);
    row->addWidget(Command10);
    row->addWidget(Command11);
    v->addLayout(row);
    StatusBar2 = new QStatusBar(Picture2);
    StatusBar2->setSizeGripEnabled(false);
    v->addWidget(StatusBar2);
    Picture3 = FloatingPanel(Picture2);
    auto* d = new QVBoxLayout(Picture3);
    MSFlexGrid3 = new FlexGrid(Picture3);
    MSFlexGrid3->setFormatString(QStringLiteral("序  |<收费项目          |<年月    |>金额      "));
    MSFlexGrid3->setFixedCols(1);
    MSFlexGrid3->setRows(1);
    Command13 = new QPushButton(QStringLiteral("关闭"), Picture3);
    d->addWidget(MSFlexGrid3, 1);
    d->addWidget(Command13);
    Picture3->resize(420, 240);
    Picture2->resize(760, 560);
}

void frm银行扣缴处理::connectHandlers() {
    // activated comes from the user's choice, not from setCurrentIndex(), so Form_Load() can reset
    // the box without loading an office. Choosing the same office again does reload it.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    // Refreshing is the same as choosing the office again: the tree is rebuilt and the chosen
    // batch is dropped.
    connect(Command8, &QPushButton::clicked, this, [this] { Combo1_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { close(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n, int) { TreeView1_NodeClick(n); });
    // Activation adds the keyboard to the mouse. A double click can run the handler more than
    // once, which just loads the same batch again.
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n, int) { TreeView1_NodeClick(n); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(List1, &QListWidget::itemChanged, this, [this] { candidateConditionsChanged(); });
    // textEdited reports typing alone, so months set by code do not count as a change of the
    // conditions.
    for (QLineEdit* e : Text2) connect(e, &QLineEdit::textEdited, this, [this] { candidateConditionsChanged(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    // Hides the panel without destroying it, so its widgets and their contents are kept.
    connect(Command11, &QPushButton::clicked, Picture2, &QWidget::hide);
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, Picture3, &QWidget::hide);
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int, int) { Command12_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command17, &QPushButton::clicked, Picture4, &QWidget::hide);
    connect(List5, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List5_Click(List5->row(i)); });
    connect(List5, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List5_Click(List5->row(i)); });
    connect(List4, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List4_DoubleClick(List4->row(i)); });
    connect(List6, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List6_Click(List6->row(i)); });
    connect(List6, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List6_Click(List6->row(i)); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
}

// The wait cursor is taken off first, so the message does not appear under it. With no override
// cursor set the call does nothing, so handlers that never set one can end here too.
void frm银行扣缴处理::dbError(const DbError& e) {
    QApplication::restoreOverrideCursor();
    MsgBox(e.text(), windowTitle(), MsgIcon::Information);
}

// Runs a save under the lock wait and returns true when it went through. An empty string from
// `save` means success and any other text is the refusal to show; a DbError is shown by dbError().
// Callers update their own copies and widgets after true, so a failed save leaves the screen as it
// was.
bool frm银行扣缴处理::saved(const LockWaitWords& wait, const std::function<QString()>& save) {
    QString refusal;
    try {
        refusal = WaitingForLocks(db_, {.words = wait, .window = this}, save);
    } catch (const DbError& e) {
        dbError(e);
        return false;
    }
    if (refusal.isEmpty()) return true;
    MsgBox(refusal, {}, MsgIcon::Information);
    return false;
}

// The lists are read in one try block: an error at one query leaves the lists after it unfilled,
// and the form still opens after the message.
void frm银行扣缴处理::Form_Load() {
    // Must be set before the form is first shown, because showEvent() tidies this folder.
    bankFolder = BankFileFolder();
    Text1->setText(QString::number(Today().year()));
    Combo3->clear();
    try {
        offices = WithholdingOffices(db_, gDeptCode);
        // Entries go in the order of `offices`, so an index of Combo1 is also the index into that
        // list. Sorting or filtering one of them alone would load and save the settings of the
        // wrong office.
        for (const WithholdingOffice& o : offices) Combo1->addItem(o.text());
        // Adding the first entry to an empty box selects it; this takes the selection back so that
        // the user has to choose.
        Combo1->setCurrentIndex(-1);
        QSqlQuery q = db_.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 终止日期 IS NULL ORDER BY DH"));
        while (q.next()) {
            auto* item = new QListWidgetItem(q.value(0).toString() + u' ' + q.value(1).toString(), List1);
            // The item is already in List1, so setting its flags and check state emits
            // itemChanged, and candidateConditionsChanged() runs during loading as well.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        for (const InvoiceReceiptType& t : InvoiceReceiptTypes(db_, gDeptCode)) Combo3->addItem(t.text, t.kind);
    } catch (const DbError& e) {
        dbError(e);
    }
    Combo3->setCurrentIndex(-1);
    Combo1->setFocus();
}

// Splits the entry made by WithholdingOffice::text() at its first space: "01 East Court" gives the
// code "01" and the name "East Court". A code must therefore hold no space. Both are empty while
// no office is chosen.
QString frm银行扣缴处理::officeCode() const { return Combo1->currentText().section(u' ', 0, 0); }
QString frm银行扣缴处理::officeName() const { return Combo1->currentText().section(u' ', 1); }

void frm银行扣缴处理::disableStateButtons() {
    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command6}) b->setEnabled(false);
}

// Each state allows just its next steps: a batch not yet exported can be exported or deleted, an
// exported one can take the bank's reply and be confirmed, a confirmed one can be invoiced, and a
// finished one allows none of the five.
void frm银行扣缴处理::setStateButtons(WithholdingBatchState s) {
    disableStateButtons();
    switch (s) {
    case WithholdingBatchState::NotExported:
        Command2->setEnabled(true);
        Command6->setEnabled(true);
        break;
    case WithholdingBatchState::AwaitingConfirmation:
        Command3->setEnabled(true);
        Command4->setEnabled(true);
        break;
    case WithholdingBatchState::AwaitingInvoices: Command5->setEnabled(true); break;
    case WithholdingBatchState::Done: break;
    }
}

// No batch chosen: no lines, total or batch number left from the one before.
void frm银行扣缴处理::clearLines() {
    MSFlexGrid1->setRows(1);
    lines.clear();
    // Reply results are matched to lines by position, so a reply must never outlive the lines it
    // was read for.
    reply.reset();
    Label1_11->setText(QStringLiteral("银行扣缴单"));
    Label1_15->setText(QStringLiteral("0.00"));
}

void frm银行扣缴处理::Combo1_Click() {
    disableStateButtons();
    Text4->clear();
    clearLines();
    const int i = Combo1->currentIndex();
    // Refreshing before an office is chosen ends here, with the tree untouched.
    if (i < 0 || i >= offices.size()) return;
    Text4->setText(offices[i].merchantNumber);
    // Stays at no choice when the office has no type, or one that the list does not hold.
    Combo2->setCurrentIndex(-1);
    if (!offices[i].businessType.isEmpty())
        for (int k = 0; k < Combo2->count(); ++k)
            if (Combo2->itemText(k).section(u' ', 0, 0) == offices[i].businessType) {
                Combo2->setCurrentIndex(k);
                break;
            }
    // From here each way out must restore the cursor: dbError() does it in the catch, the last
    // line does it otherwise.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Belongs to the chosen office, so it is read again with each choice or refresh.
        householdAddresses = HouseholdAddresses(db_, officeCode());
        TreeView1->clear();
        const QString year = Text1->text().trimmed();
        for (int m = 1; m <= 12; ++m) {
            // Pads the month to two digits: year 2024 and m = 3 give "202403", the form in which a
            // batch's month is compared below.
            const QString ym = year + QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
            auto* node = new QTreeWidgetItem(TreeView1, {ym});
            // The first letter of the key tells the node kinds apart: "Y" and the month here, "D"
            // and the batch number below. TreeView1_NodeClick() and batchNode() depend on it.
            node->setData(0, Qt::UserRole, QStringLiteral("Y") + ym);
            node->setData(0, Qt::UserRole + 1, QStringLiteral("1"));
            // Marks the current month without loading anything, since the click handler listens to
            // clicks and activation, not to a change of the current item.
            if (ym == YearMonth::Current()) TreeView1->setCurrentItem(node);
        }
        for (const WithholdingBatch& b : BatchesOfYear(db_, officeCode(), year)) {
            QTreeWidgetItem* month = nullptr;
            for (int k = 0; k < TreeView1->topLevelItemCount(); ++k)
                if (TreeView1->topLevelItem(k)->data(0, Qt::UserRole).toString() == QStringLiteral("Y") + b.month)
                    month = TreeView1->topLevelItem(k);
            // A batch whose month equals none of the twelve nodes is left out of the tree.
            if (!month) continue;
            auto* node = new QTreeWidgetItem(month, {b.nodeText()});
            node->setData(0, Qt::UserRole, QStringLiteral("D") + b.number);
            node->setData(0, Qt::UserRole + 1, BankStateIcon(b.state()));
            month->setExpanded(true);
        }
    } catch (const DbError& e) {
        dbError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Searches month and batch nodes alike; null when the tree does not hold the batch, for example
// because another year is shown.
QTreeWidgetItem* frm银行扣缴处理::batchNode(const QString& number) const {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("D") + number) return *it;
    return nullptr;
}

std::optional<WithholdingBatch> frm银行扣缴处理::chosenBatch() {
    // Taken untrimmed: a batch number begins with a space, which belongs to the key.
    const QString number = Label1_11->text();
    try {
        return LoadBatch(db_, number);
    } catch (const DbError& e) {
        dbError(e);
        // Empty after an error as well as for an unknown number; the error has been shown by then,
        // so callers simply skip their work.
        return std::nullopt;
    }
}

void frm银行扣缴处理::refreshNode(const WithholdingBatch& b) {
    if (QTreeWidgetItem* n = batchNode(b.number)) {
        n->setText(0, b.nodeText());
        n->setData(0, Qt::UserRole + 1, BankStateIcon(b.state()));
    }
    // Set even when the tree has no node for the batch, since the buttons follow the batch whose
    // lines are shown.
    setStateButtons(b.state());
}

void frm银行扣缴处理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    // Buttons and lines are cleared before the node is looked at, so a month node or a failed load
    // leaves nothing of the previous batch to act on.
    disableStateButtons();
    clearLines();
    if (!node) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (!key.startsWith(u'D')) return;
    // Has to come before chosenBatch(), which reads the number from the label set in here.
    清单列表(key.mid(1));
    // The state as the database holds it now: another workstation may have moved it on.
    if (const auto b = chosenBatch()) refreshNode(*b);
}

void frm银行扣缴处理::清单列表(const QString& batchNumber) {
    Label1_11->setText(batchNumber);
    try {
        lines = BatchLines(db_, batchNumber);
    } catch (const DbError& e) {
        dbError(e);
        return;
    }
    reply.reset();
    const auto batch = chosenBatch();
    // Before confirmation an unset 扣缴成功 means "not known yet"; after it, "failed". showLines()
    // needs this flag to colour the second case and not the first.
    linesConfirmed = batch && !batch->confirmedAt.isEmpty();
    showLines();
}

// Fills the grid from `lines`, with the imported reply laid over them when there is one. The
// overlay changes the cells alone, not `lines`, so dropping the reply and calling this again
// brings back the stored state. A reply must hold an entry for each line, in the same order.
void frm银行扣缴处理::showLines() {
    FlexGrid& g = *MSFlexGrid1;
    // Painting stays off until the matching call below; a return in between would leave the grid
    // frozen.
    g.setUpdatesEnabled(false);
    g.setRows(1 + int(lines.size()));
    Money total;
    for (int i = 0; i < lines.size(); ++i) {
        const WithholdingLine& l = lines[i];
        const int row = i + 1;
        bool withheld = l.withheld;
        QString remark = l.remark;
        bool failed = linesConfirmed && !l.withheld;
        if (reply) {
            const ReplyLineResult& r = reply->lines[i];
            withheld = r.withheld;
            // A line the reply does not hold (matched false) is not marked red: nothing is known
            // of it. A matched line that was not withheld is red, and its reason, if given,
            // replaces the stored remark on screen.
            failed = !r.withheld && r.matched;
            if (!r.withheld && !r.reason.isEmpty()) remark = r.reason;
        }
        // Values in the column order of the grid's format string in buildTop(): index 10 is the
        // tick, 11 the remark, 12 to 20 the hidden ones.
        const QStringList cells = {QString::number(row), l.ownerName(), l.address, l.itemNames, l.amount.toString(2),
                                   l.bankName, l.account, l.holder, l.province, l.city,
                                   withheld ? QStringLiteral("√") : QString(), remark, l.mobile, l.certKind,
                                   l.certNumber, l.itemCodes, l.itemAmounts, l.subjects, l.bankCode, l.receivableKeys,
                                   QString::number(l.id)};
        for (int c = 0; c < cells.size(); ++c) {
            g.setTextMatrix(row, c, cells[c]);
            if (c >= 1) g.setCellForeColor(row, c, failed ? QColor(255, 0, 0) : QColor());
        }
        // Counts failed lines too, so the label shows the amount of the whole batch, not what the
        // bank collected.
        total += l.amount;
    }
    // The shown columns widen to their texts (a sample of rows), never narrow.
    for (int c = 1; c <= 11; ++c) {
        int need = 0;
        // Starts at row 0, so headings count as well. With 500 lines it measures the heading and
        // the first 199; a longer text further down does not widen its column.
        for (int row = 0; row < std::min(g.rows(), 200); ++row) need = std::max(need, g.cellWidthNeeded(row, c));
        // The needed width is in pixels and the column width in twips, so it is converted before
        // comparing.
        if (PixelsToTwips(need) > g.colWidth(c)) g.setColWidth(c, PixelsToTwips(need));
    }
    g.setUpdatesEnabled(true);
    Label1_15->setText(total.toString(2));
}

void frm银行扣缴处理::Command14_Click() {
    // The copy in `offices` follows the database after a successful save. Combo1_Click() fills
    // Text4 from that copy without reading the offices again, so it would otherwise bring the old
    // number back.
    if (saved(kBankMerchantWait, [&] { return SaveMerchantNumber(db_, officeCode(), Text4->text()); }) && Combo1->currentIndex() >= 0)
        offices[Combo1->currentIndex()].merchantNumber = Text4->text();
}

void frm银行扣缴处理::Command15_Click() {
    // The code is the part of the entry before its first space; with no entry chosen it is empty.
    const QString code = Combo2->currentIndex() < 0 ? QString() : Combo2->currentText().section(u' ', 0, 0);
    if (saved(kBankBusinessTypeWait, [&] { return SaveBusinessType(db_, officeCode(), code); }) && Combo1->currentIndex() >= 0)
        offices[Combo1->currentIndex()].businessType = code;
}

void frm银行扣缴处理::Command6_Click() {
    const QString number = Label1_11->text();
    if (MsgBox(QStringLiteral("确认要删除 ") + number.trimmed() + QStringLiteral(" 银行扣缴单?"), {}, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // A refusal, such as for a batch exported in the meantime, leaves lines, buttons and node in
    // place.
    if (!saved(kBankBatchDeleteWait, [&] { return DeleteWithholdingBatch(db_, number, ledger::CurrentActor()); })) return;
    MSFlexGrid1->setRows(1);
    lines.clear();
    disableStateButtons();
    // Deleting the item also removes it from the tree; when batchNode() finds none, deleting null
    // does nothing.
    delete batchNode(number);
}

bool frm银行扣缴处理::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o == MSFlexGrid2) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space) {
            Command12_Click();
            // The key is used up here; otherwise the grid would handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frm银行扣缴处理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events come again, for instance after the window was hidden; tidying and maximizing
    // belong to the first one.
    if (shown_) return;
    // Set before the work below, so a show event raised while maximizing returns at once.
    shown_ = true;
    // What exports cut short left in the folder is settled as the screen starts, unless another
    // workstation holds the bank files' turn: the screen opens at once, and the next export, which
    // waits for the turn, settles it (a failure here is left to that too).
    try {
        WaitingForLocks(db_, {.words = kBankFolderTidyWait, .boundMs = 0, .window = this}, [&] { TidyBankFolder(db_, bankFolder); });
    } catch (const DbError&) {
    }
    // The cast gives null when the form is not inside an MDI window, and it then keeps its own
    // size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}
