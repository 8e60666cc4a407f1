/*
 * Builds and runs the receipt step of the collection screen. The single receipt line lives in
 * `state`: edits go into it through the cell editor, and the grid and total boxes are refilled
 * from it, never read back as figures. Confirming checks the input, then compares the ticked total
 * with the receipt amount; equal amounts go straight on, different ones first need a choice in the
 * options panel. The chosen mode yields a reconciliation, which is saved either with a number
 * picked by hand or with the book and number that the invoice dialog returns. A successful save
 * clears the list, so the next collection starts again from step 1.
 */
#include "common/values.h"
#include "common/date_box.h"
#include "collection/large_owner_form.h"
#include "collection/floating_panels.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "invoicing/invoice_dialog.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Totals are read-only because they follow from the receipt line; to change one, the user edits
// the price or amount in the grid.
QLineEdit* LargeOwnerTotalBox(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}
}  // namespace

// Creates the widgets that the handlers below dereference without null checks, so it has to run
// before any of them. The Qt parents own the widgets.
void frm大业主收款处理::buildReceipt() {
    Picture4 = FloatingPanel(this);
    Image4 = PanelCloseButton(Picture4);
    auto* v = new QVBoxLayout(Picture4);
    v->addLayout(PanelTitle(Picture4, QStringLiteral("票据详细信息"), Image4));

    auto* g = new QGridLayout;
    Combo2 = new QComboBox(Picture4);
    Combo5 = new QComboBox(Picture4);
    Combo8 = new QComboBox(Picture4);
    Label1_18 = new QLabel(QStringLiteral("票据簿"), Picture4);
    Label1_19 = new QLabel(QStringLiteral("票据"), Picture4);
    Text10 = new QLineEdit(Picture4);
    // The filter routes this box's events through the form's eventFilter; Text4 and the grid are
    // hooked up the same way below.
    Text10->installEventFilter(this);
    Check6 = new QCheckBox(QStringLiteral("无需打印票据"), Picture4);
    Label1_25 = new QLabel(Picture4);
    Label1_25->setStyleSheet(QStringLiteral("color: red"));
    Label1_25->hide();
    g->addWidget(new QLabel(QStringLiteral("票据类型"), Picture4), 0, 0);
    g->addWidget(Combo2, 0, 1);
    g->addWidget(Label1_18, 0, 2);
    g->addWidget(Combo5, 0, 3);
    g->addWidget(Label1_19, 0, 4);
    g->addWidget(Combo8, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("定位票据"), Picture4), 1, 0);
    g->addWidget(Text10, 1, 1);
    g->addWidget(Check6, 1, 2, 1, 2);
    g->addWidget(Label1_25, 1, 4, 1, 2);
    const QStringList payer = {QStringLiteral("付款人"), QStringLiteral("税号"), QStringLiteral("地址"),
                               QStringLiteral("账号"), QStringLiteral("备注")};
    for (int i = 0; i < 5; ++i) {
        Text5[i] = new QLineEdit(Picture4);
        // Two fields per row, each taking three grid columns: i = 3 gives row 3, label in column 3
        // and box in columns 4 and 5. The fifth field lands alone on row 4, which is why the next
        // widgets start at row 5.
        g->addWidget(new QLabel(payer[i], Picture4), 2 + i / 2, (i % 2) * 3);
        g->addWidget(Text5[i], 2 + i / 2, (i % 2) * 3 + 1, 1, 2);
    }
    Combo1 = new QComboBox(Picture4);
    DTPicker1 = new DateBox(Picture4);
    DTPicker2 = new DateBox(Picture4);
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Combo6 = new QComboBox(Picture4);
    Combo7 = new QComboBox(Picture4);
    g->addWidget(new QLabel(QStringLiteral("收款方式"), Picture4), 5, 0);
    g->addWidget(Combo1, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("收款日期"), Picture4), 5, 2);
    g->addWidget(DTPicker1, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("开票日期"), Picture4), 5, 4);
    g->addWidget(DTPicker2, 5, 5);
    g->addWidget(new QLabel(QStringLiteral("开票人"), Picture4), 6, 0);
    g->addWidget(Combo6, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("收款人"), Picture4), 6, 2);
    g->addWidget(Combo7, 6, 3);
    v->addLayout(g);

    MSFlexGrid2 = new FlexGrid(Picture4);
    // Defines 14 columns, 0 to 13. The empty captions are column 8, a narrow red marker, and
    // columns 10 to 13. showLine fills cells by position, so both must change together.
    MSFlexGrid2->setFormatString(QStringLiteral(
        "<项  目                   |<摘  要                                |^单位   |>数量    |>单价      |>金额     |>税率 "
        "|>税额      ||<对应科目         ||||"));
    MSFlexGrid2->setRows(1);
    for (int c = 0; c < MSFlexGrid2->cols(); ++c) MSFlexGrid2->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid2->setColWidth(8, 30);
    MSFlexGrid2->setCellBackColor(0, 8, QColor(255, 0, 0));
    // Zero width hides these columns, which still carry the item code, tax account, goods code and
    // goods name.
    for (int c = 10; c <= 13; ++c) MSFlexGrid2->setColWidth(c, 0);
    MSFlexGrid2->setMinimumHeight(90);
    MSFlexGrid2->installEventFilter(this);
    v->addWidget(MSFlexGrid2);
    // A child of the viewport, so that the cell rectangle from visualRect can be used as its
    // geometry without converting coordinates.
    Text4 = new QLineEdit(MSFlexGrid2->viewport());
    Text4->hide();
    Text4->installEventFilter(this);

    auto* totals = new QHBoxLayout;
    const QStringList names = {QString(), QStringLiteral("合计"), QStringLiteral("合计收入"), QStringLiteral("合计税额")};
    for (int i = 1; i < 4; ++i) {
        Text1[i] = LargeOwnerTotalBox(Picture4);
        totals->addWidget(new QLabel(names[i], Picture4));
        totals->addWidget(Text1[i]);
    }
    // Index 0 has no place in the layout, but creating it keeps every pointer in the array valid.
    Text1[0] = LargeOwnerTotalBox(Picture4);
    Text1[0]->hide();
    v->addLayout(totals);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("收款确定"), Picture4);
    Command3 = new QPushButton(QStringLiteral("退出"), Picture4);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    v->addLayout(buttons);
    Picture4->setMinimumWidth(820);
}

// Each type entry carries its kind as item data. The index test comes first because missing data
// would convert to 0 and pass for a real enum value.
ReceiptKind frm大业主收款处理::receiptKind() const {
    return Combo2->currentIndex() < 0 ? ReceiptKind::NoRecord : ReceiptKind(Combo2->currentData().toInt());
}

// The payer fields are emptied before the check, so even a refused click clears them. The line is
// built before the panel is shown.
void frm大业主收款处理::Command17_Click() {
    for (QLineEdit* e : Text5) e->clear();
    if (state.listedItem.isEmpty()) {
        MsgBox(QStringLiteral("请先列出应收清单"), {}, MsgIcon::Information);
        return;
    }
    票据明细生成();
    placePanels();
    Picture4->show();
    Picture4->raise();
    Text5[0]->setFocus();
}

// The state must be rebuilt first, since showLine merely copies what it finds there.
void frm大业主收款处理::票据明细生成() {
    state.buildLine();
    showLine();
}

// One-way copy from `state` to the widgets, run after every change of the line. Without a line the
// grid shrinks to its header row and the total boxes keep their text.
void frm大业主收款处理::showLine() {
    FlexGrid& g = *MSFlexGrid2;
    if (!state.hasLine) {
        g.setRows(1);
        return;
    }
    g.setRows(2);
    const LargeOwnerLine& l = state.line;
    // The order matches the grid columns; the three empty strings stand for columns 1, 2 and 8.
    const QStringList cells = {l.item, QString(), QString(), l.quantity, l.unitPriceText, l.amountText,
                               RateText(StoredRate(l.rate)), l.tax.toString(2), QString(), l.subject, l.itemCode,
                               l.taxAccount, l.goodsCode, l.goodsName};
    for (int c = 0; c < cells.size(); ++c) g.setTextMatrix(1, c, cells[c]);
    g.setCellBackColor(1, 8, QColor(255, 0, 0));
    g.setRowData(1, 1);
    g.setRow(1);
    // Columns only grow, in twips with 180 spare: a text needing 1000 widens a column of 900 to
    // 1180 but leaves one of 1500 alone. Column 8 keeps its marker width, and stopping at 9 keeps
    // the hidden columns hidden.
    for (int c = 0; c <= 9; ++c) {
        if (c == 8) continue;
        const double need = PixelsToTwips(g.cellWidthNeeded(1, c)) + 180;
        if (need > g.colWidth(c)) g.setColWidth(c, need);
    }
    Text1[1]->setText(state.receiptAmount().toString(2));
    Text1[3]->setText(state.receiptTax().toString(2));
    Text1[2]->setText(state.receiptIncome().toString(2));
}

// Sets the no-print tick and the book and number lists to suit the chosen type. The last entry is
// a special case that forces the tick on and locks it, with no book or number selectable.
void frm大业主收款处理::Combo2_Click() {
    const bool wasTicked = Check6->isChecked();
    // In an empty list the index and count - 1 are both -1, so the second test is needed to keep
    // that case out.
    if (Combo2->currentIndex() == Combo2->count() - 1 && Combo2->currentIndex() >= 0) {
        Check6->setChecked(true);
        Check6->setEnabled(false);
        Combo5->setCurrentIndex(-1);
        Combo8->setCurrentIndex(-1);
        for (QWidget* w : std::initializer_list<QWidget*>{Combo5, Combo8, Label1_18, Label1_19}) w->setEnabled(false);
        if (!wasTicked) Check6_Click();
        // Check6_Click enables both lists when the tick is on, so they have to be disabled again
        // after it.
        Combo5->setEnabled(false);
        Combo8->setEnabled(false);
        return;
    }
    Check6->setEnabled(true);
    const ReceiptKind kind = receiptKind();
    // These kinds show their note and start unticked, which leads to the disabled lists just
    // below. Check6_Click is called only if the tick really changed, to reset and lock the dates.
    if (PrintsOwnForm(kind)) {
        Label1_25->setText(ReceiptKindNote(kind));
        Label1_25->show();
        Check6->setChecked(false);
        if (wasTicked) Check6_Click();
    }
    if (!Check6->isChecked()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Combo5, Combo8, Label1_18, Label1_19}) w->setEnabled(false);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Combo5, Combo8, Label1_18, Label1_19}) w->setEnabled(true);
    if (UsesManagedBooks(kind)) {
        票据簿刷新();
    } else {
        Combo5->clear();
        Combo8->clear();
    }
}

// Ticked means the user picks book, number and dates by hand. Unticked means the number comes from
// the invoice dialog, so the lists are disabled and both dates are set to today and locked.
void frm大业主收款处理::Check6_Click() {
    if (Check6->isChecked()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Label1_18, Label1_19, Combo5, Combo8, DTPicker1, DTPicker2})
            w->setEnabled(true);
        // With no type chosen, or with the last entry, there are no books to load.
        if (Combo2->currentIndex() < 0 || Combo2->currentIndex() == Combo2->count() - 1) return;
        if (UsesManagedBooks(receiptKind())) {
            票据簿刷新();
        } else {
            Combo5->clear();
            Combo8->clear();
        }
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{Label1_18, Label1_19, Combo5, Combo8}) w->setEnabled(false);
        DTPicker1->setDate(Today());
        DTPicker2->setDate(Today());
        DTPicker1->setEnabled(false);
        DTPicker2->setEnabled(false);
    }
}

// The type text is split at spaces: "03 AB" gives code "03" for the query and word "AB" for
// display, so book "K7" is listed as "K7 AB". Readers of Combo5 take the part before the first
// space to get the book back.
void frm大业主收款处理::票据簿刷新() {
    const QString type = Combo2->currentText();
    const QString code = type.section(u' ', 0, 0), word = type.section(u' ', 1, 1);
    Combo5->clear();
    Combo8->clear();
    try {
        for (const QString& book : UsableBooks(db_, gDeptCode, code)) Combo5->addItem(book + u' ' + word);
    } catch (const DbError& e) {
        MsgBox(e.text(), windowTitle(), MsgIcon::Information);
    }
    // Qt selects the first item added to an empty combo box; resetting the index makes the user
    // choose a book deliberately.
    Combo5->setCurrentIndex(-1);
}

// Reloads the numbers of the selected book and preselects the first. The id travels as item data
// and becomes receiptId on saving. If the query fails, the list stays empty with index -1, which
// the confirmation refuses.
void frm大业主收款处理::Combo5_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Combo8->clear();
    try {
        for (const FreeNumber& n : FreeNumbers(db_, Combo5->currentText().section(u' ', 0, 0))) Combo8->addItem(n.number, n.id);
    } catch (const DbError& e) {
        MsgBox(e.text(), windowTitle(), MsgIcon::Information);
    }
    Combo8->setCurrentIndex(Combo8->count() > 0 ? 0 : -1);
    QApplication::restoreOverrideCursor();
}

void frm大业主收款处理::Text10_Enter() {
    QString refusal;
    const auto located = LocateReceiptNumber(db_, Text10->text(), &refusal);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QStringLiteral("提醒"), MsgIcon::Information);
        return;
    }
    // The callback lets the numbers be loaded for the located book before one is picked from
    // Combo8. A negative result counts as not found, like an empty lookup.
    if (!located || ChooseLocatedReceipt(Combo5, Combo8, *located, [this] { Combo5_Click(); }) < 0) MsgBox(QStringLiteral("未找到匹配的票据本和票据，请核对！"), QStringLiteral("提醒"), MsgIcon::Information);
}

// Opens the editor over the unit price (4) or the amount (5); a click elsewhere just hides it and
// drops what was typed. The current column set here later tells Text4_Enter which value was
// edited.
void frm大业主收款处理::MSFlexGrid2_Click(int col) {
    Text4->hide();
    if (MSFlexGrid2->rows() < 2 || (col != 4 && col != 5)) return;
    MSFlexGrid2->setRow(1);
    MSFlexGrid2->setCol(col);
    // Grid row 1 is model row 0, as the header row is not part of the model.
    const QRect cell = MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(0, col));
    Text4->setGeometry(cell);
    Text4->setText(MSFlexGrid2->textMatrix(1, col));
    Text4->show();
    Text4->raise();
    Text4->setFocus();
    Text4->selectAll();
}

// The state validates the entry and adjusts the line. On refusal the editor stays open with its
// text selected; on success the whole line is redrawn, because other cells and the totals may have
// changed too.
void frm大业主收款处理::Text4_Enter() {
    const QString refusal = MSFlexGrid2->col() == 4 ? state.enterPrice(Text4->text()) : state.enterAmount(Text4->text());
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kAppTitle, MsgIcon::Information);
        Text4->setFocus();
        Text4->selectAll();
        return;
    }
    showLine();
    Text4->hide();
    MSFlexGrid2->setFocus();
}

// Collects what the user typed. Book, number, receiptId and the printed flag are not set here; the
// two save paths add them once the number is known.
LargeOwnerReceipt frm大业主收款处理::receiptInput() const {
    LargeOwnerReceipt r;
    r.officeCode = OfficeCodeOf(Combo3->currentText());
    r.actor = ledger::CurrentActor();
    r.payer = Text5[0]->text();
    r.taxNo = Text5[1]->text();
    r.address = Text5[2]->text();
    r.account = Text5[3]->text();
    r.remark = Text5[4]->text();
    r.method = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    r.issuer = Combo6->currentText();
    r.payee = Combo7->currentText();
    r.collectDate = DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.issueDate = DTPicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    return r;
}

// Picture5 is not in this list, so the options panel stays usable while the rest is blocked.
void frm大业主收款处理::setMainEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{Picture4, Picture2, Command2, Command17}) w->setEnabled(on);
}

void frm大业主收款处理::closeOptions() {
    Picture5->hide();
    setMainEnabled(true);
}

void frm大业主收款处理::Command1_Click() {
    QString refusal;
    try {
        // The check runs before any choice is offered; a database error is treated as a refusal
        // and stops the collection in the same way.
        refusal = CheckLargeOwnerCollection(db_, state, receiptInput());
    } catch (const DbError& e) {
        refusal = e.text();
    }
    if (!refusal.isEmpty()) {
        const bool plain = refusal == QStringLiteral("请输入付款人");
        MsgBox(refusal, {}, plain ? MsgIcon::None : MsgIcon::Information);
        return;
    }
    // Ticked 1200.00 against a receipt of 1200.00 needs no decision: the first option is set and
    // Command7_Click runs without showing the panel. With 1200.00 against 1000.00 the user has to
    // choose.
    if (state.tickedTotal() == state.receiptAmount()) {
        for (QRadioButton* o : Option1) o->setChecked(false);
        Option1[0]->setChecked(true);
        Command7_Click();
        return;
    }
    for (QRadioButton* o : Option1) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for a moment. The panel then opens with nothing preselected.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    for (QRadioButton* o : Option2) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
        o->setEnabled(false);
    }
    placePanels();
    Picture5->show();
    Picture5->raise();
    setMainEnabled(false);
    Option1[0]->setFocus();
}

// The two sub-options apply to the second option alone; choosing it enables them with neither
// checked, and any other choice disables them.
void frm大业主收款处理::Option1_Click(int index) {
    for (QRadioButton* o : Option2) o->setEnabled(false);
    if (index != 1) return;
    for (QRadioButton* o : Option2) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
        o->setEnabled(true);
    }
}

void frm大业主收款处理::Command8_Click() { closeOptions(); }

void frm大业主收款处理::Command7_Click() {
    // Reset first, so that leaving at a prompt keeps no mode from an earlier confirmation.
    处理方式.reset();
    if (MsgBox(QStringLiteral("【提醒】\n是否已经导出清单，如果没有导出，建议导出清单 \n\n是否继续？"), {}, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    int option = -1;
    for (int i = 0; i < int(Option1.size()); ++i)
        if (Option1[i]->isChecked()) option = i;
    // Stays empty when the choice is incomplete; option is -1 if no button is checked.
    处理方式 = ChosenReconcileMode(option, Option2[0]->isChecked());
    if (!处理方式) {
        MsgBox(QStringLiteral("请选择处理方式"));
        return;
    }
    // This mode takes the line afresh from the list before reconciling; the other modes work with
    // the line as it stands, including edits.
    if (*处理方式 == ReconcileMode::AsListed) 票据明细生成();
    const Reconciliation rec = state.reconcile(*处理方式);
    if (!rec.ok) {
        MsgBox(rec.message, {}, MsgIcon::Information);
        return;
    }
    if (Check6->isChecked()) {
        if (MsgBox(QStringLiteral("确定无需打印发票？"), {}, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        if (Combo8->currentIndex() < 0) {
            MsgBox(QStringLiteral("请选择票据"), {}, MsgIcon::Information);
            // The number list sits on the receipt panel, which is disabled while the options are
            // open, so they are closed to let the user pick one.
            closeOptions();
            return;
        }
        LargeOwnerReceipt r = receiptInput();
        r.book = Combo5->currentText().section(u' ', 0, 0);
        r.number = Combo8->currentText();
        r.receiptId = Combo8->currentData().toLongLong();
        // saveCollection has already shown the reason; the panels stay as they are for another
        // try.
        if (!saveCollection(rec, r)) return;
        // The number is now used, so it leaves the list and the next one moves up for the
        // following receipt.
        Combo8->removeItem(Combo8->currentIndex());
        Combo8->setCurrentIndex(Combo8->count() > 0 ? 0 : -1);
        MsgBox(QStringLiteral("收款记录处理完成！"), {}, MsgIcon::Information);
        afterSave(true);
        return;
    }
    if (MsgBox(QStringLiteral("是否要开始打印票据？"), {}, MsgIcon::Information, MsgButtons::YesNo) == MsgResult::Yes)
        票据打印处理();
}

// Turns both a refusal and a database error into one message and a false result. For a printed
// receipt the text also asks the user to void it, since the paper exists but the collection was
// not recorded.
bool frm大业主收款处理::saveCollection(const Reconciliation& rec, const LargeOwnerReceipt& r) {
    QString refusal;
    try {
        refusal = SaveLargeOwnerCollection(db_, state, rec, r);
    } catch (const DbError& e) {
        refusal = e.text();
    }
    if (refusal.isEmpty()) return true;
    if (r.printed) refusal += QStringLiteral("\n如已经打印好发票，请把该票据做作废处理");
    MsgBox(refusal, windowTitle(), MsgIcon::Information);
    return false;
}

// Run only after a successful save. Clearing the state together with the grid and both totals
// keeps the screen from offering the collected rows again. With noPrint the caller has already
// reported success.
void frm大业主收款处理::afterSave(bool noPrint) {
    Picture5->hide();
    Picture4->hide();
    setMainEnabled(true);
    state.clearList();
    MSFlexGrid1->setRows(1);
    Label1_2->setText(QStringLiteral("0.00"));
    Label1_9->setText(QStringLiteral("0.00"));
    if (!noPrint) MsgBox(QStringLiteral("处理完成"));
    Command2->setFocus();
}

// Packs the one receipt line and the header for the invoice dialog. Figures come from `state`
// rather than from grid text, apart from the quantity, which is held as text and becomes 0 if it
// does not parse.
ReceiptPrintRequest frm大业主收款处理::printRequest() const {
    ReceiptPrintRequest req;
    req.role = kInvoiceRoleLargeOwner;
    req.receiptTypeText = Combo2->currentText();
    req.officeText = Combo3->currentText();
    req.payerName = Text5[0]->text();
    CollectRequest& c = req.receipt;
    // Fixed values: 票据打印处理 lets no other kind through, and the no-print path never gets here.
    c.kind = ReceiptKind::ManagedBook;
    c.noPrint = false;
    ReceiptLine l;
    const LargeOwnerLine& s = state.line;
    l.项目 = s.item;
    l.数量 = s.quantity.toDouble();
    l.单价 = s.unitPrice();
    l.金额 = s.amount();
    l.rateFraction = StoredRate(s.rate);
    l.税额 = s.tax;
    l.科目代号 = s.subject;
    l.收费项目代号 = s.itemCode;
    l.应税科目 = s.taxAccount;
    l.SKDH = s.goodsCode;
    l.SKXM = s.goodsName;
    l.fromReceivables = true;
    c.lines.lines.push_back(l);
    c.lines.total = state.receiptAmount();
    c.lines.tax = state.receiptTax();
    const LargeOwnerReceipt r = receiptInput();
    c.header.payer = r.payer;
    c.header.taxNo = r.taxNo;
    c.header.address = r.address;
    c.header.account = r.account;
    c.header.remark = r.remark;
    c.header.issuer = r.issuer;
    c.header.payee = r.payee;
    c.header.method = r.method;
    c.header.issueDate = DTPicker2->date();
    c.header.collectDate = DTPicker1->date();
    c.header.officeCode = r.officeCode;
    c.deptCode = gDeptCode;
    c.userName = gUserName;
    c.today = Today();
    return req;
}

// Print first, save after: the book and number are not known until the dialog has finished.
// Leaving the dialog without a result, or with an empty book, saves nothing and keeps the panels
// open.
void frm大业主收款处理::票据打印处理() {
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择票据类型"));
        return;
    }
    if (receiptKind() != ReceiptKind::ManagedBook) {
        MsgBox(QStringLiteral("票据类型选择有误"));
        return;
    }
    // The reconciliation of this confirmation, worked out again for the save after the print.
    if (!处理方式) return;
    const Reconciliation rec = state.reconcile(*处理方式);
    const ReceiptPrintRequest req = printRequest();
    // The result is read from req right after this call, so the dialog must be finished by then
    // and must write to the result that req shares with it.
    RunScreen(kInvoiceDialogForm, ScreenRequest{kInvoiceRoleLargeOwner, this, req});
    if (!req.result || !req.result->has_value()) return;
    const PrintResult printed = **req.result;
    if (printed.book.isEmpty()) return;
    LargeOwnerReceipt r = receiptInput();
    r.book = printed.book;
    r.number = printed.number;
    r.receiptId = printed.receiptId;
    // Makes saveCollection add the request to void the printed receipt if the save fails.
    r.printed = true;
    if (!saveCollection(rec, r)) return;
    afterSave(false);
}
