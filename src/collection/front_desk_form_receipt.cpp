// The receipt panel of the cashier screen: receipt type, book and number, the
#include "common/clock.h"
// receipt lines with the cell editor, other items and the quota panel.
#include "collection/front_desk_form.h"
#include "collection/floating_panels.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipts/receipt_lookup.h"
#include "common/ui_services.h"
#include "common/values.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// The button's caption doubles as its state: Command2_Click and MSFlexGrid2_Click compare the text
// of Command2 with these strings, so changing the caption switches hand-line editing on or off.
const QString kCashierAddOtherItems = QStringLiteral("添加其它项目");
const QString kCashierAddOtherItemsEnd = QStringLiteral("添加项目结束");
}

// The mode is read back from the caption of Command4, so the caption has to be set before anything
// that depends on the mode, such as updateCollectButtons, is called.
bool frm前台收款处理::otherItemsMode() const { return Command4->text() == kOtherItemsOff; }

bool frm前台收款处理::noPrint() const { return Check6->isChecked(); }

// Keeps no memory of its own: the buttons are worked out afresh from the right to collect, the
// receipt type, the mode and the lines, so call it after those have changed.
void frm前台收款处理::updateCollectButtons() {
    const bool may = state.canCollect();
    Command1->setEnabled(may && !otherItemsMode());
    Command4->setEnabled(may && !state.noReceiptRecord());
    Command2->setEnabled(may && !state.noReceiptRecord() && !otherItemsMode() && !state.lines().isEmpty());
    // A user of all offices only looks: the screen says so where the clerk would collect.
    browseOnlyLabel->setVisible(!may);
    for (QPushButton* b : {Command1, Command2, Command4}) b->setToolTip(may ? QString() : kBrowseOnlyText);
}

// Hiding stores nothing; text typed in Text4 reaches the state through Text4_Enter.
void frm前台收款处理::hideLineEditors() {
    Text4->hide();
    TreeView3->hide();
    Command8->hide();
}

// Rebuilds the grid from the state, which stays the source of the data. Grid row 0 is the header,
// so line i stands in row i + 1; the handlers below convert between the two all the time.
void frm前台收款处理::showLines() {
    FlexGrid& g = *MSFlexGrid2;
    const QList<CashierReceiptLine>& lines = state.lines();
    g.setRows(1 + int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        // Column 8 gets no text and is painted red as a marker cell. The row data tells daily
        // lines (1) from the others (0).
        for (int c = 0; c < 14; ++c) g.setTextMatrix(i + 1, c, c == 8 ? QString() : state.cellText(i, c));
        g.setCellBackColor(i + 1, 8, QColor(255, 0, 0));
        g.setRowData(i + 1, lines[i].daily ? 1 : 0);
    }
    fitLineColumns();
    showTotals();
}

// Returns a grid row, not a line index, hence the + 1. An empty price counts as zero; a price that
// cannot be parsed gives 0, which is the header row and so no line.
int frm前台收款处理::确定对应Row(const QString& item, const QString& unitPrice) const {
    const AmountResult price = ParseAmount(unitPrice, {.emptyIsZero = true});
    return price.ok() ? state.lineOf(item, price.value) + 1 : 0;
}

// Takes a snapshot of the payer fields when the panel opens. Which Text2 fields are copied, and
// the wording of Check4, depend on the payer mode.
void frm前台收款处理::Command17_Click() {
    if (state.mode == PayerMode::Households) {
        Text5[0]->setText(Text2[1]->text());
        Text5[2]->setText(Text2[0]->text());
        Check4->setText(QStringLiteral("票据记录对应业户信息"));
    } else {
        Text5[0]->setText(Text2[5]->text());
        Text5[2]->setText(Text2[8]->text());
        Check4->setText(QStringLiteral("票据记录对应车主信息"));
    }
    Check4->setChecked(!state.noReceiptRecord());
    showOverArea(Picture4);
    Combo2->setFocus();
}

void frm前台收款处理::Image4_Click() { Picture4->hide(); }

void frm前台收款处理::Combo2_Click() {
    noteLabel->hide();
    // Read before the type changes, so that it reflects the ticks as they were under the former
    // type.
    const bool wasAllDue = state.tickAllDue();
    const QStringList refusals = state.chooseReceiptType(Combo2->currentIndex());
    // Refusals are only reported; the rest of the method follows whatever type the state holds
    // afterwards.
    for (const QString& r : refusals) MsgBox(r, kAppTitle);
    const ReceiptTypeEntry* t = state.receiptType();
    if (!t) return;
    // 预开票据 needs a receipt to pre-issue.
    const bool noRecord = t->kind == ReceiptKind::NoRecord;
    if (noRecord) Check2->setChecked(false);
    Check2->setEnabled(!noRecord);
    // Without a receipt record there is nothing to print or number: no-print is ticked and locked,
    // and the book and number lists are emptied. This path returns early because the code below
    // would unlock Check6 again.
    if (noRecord) {
        Command16->setEnabled(false);
        Check6->setChecked(true);
        Check6->setEnabled(false);
        for (QComboBox* c : {Combo5, Combo8}) {
            c->clear();
            c->setEnabled(false);
        }
        Label1_18->setEnabled(false);
        Label1_19->setEnabled(false);
        showLines();
        updateCollectButtons();
        return;
    }
    if (wasAllDue) Check1->setChecked(false);
    Check6->setEnabled(true);
    noteLabel->setText(ReceiptKindNote(t->kind));
    noteLabel->setVisible(PrintsOwnForm(t->kind));
    // setChecked does not emit Qt's clicked signal, so the handler is called directly to refill
    // the book list and set the dependent controls, even when the tick itself did not change.
    Check6->setChecked(state.noPrint);
    Check6_Click();
    showLines();
    updateCollectButtons();
}

// Ticked means that nothing is printed, so the clerk picks book, number and dates by hand.
// Unticked closes those inputs and drops what was picked.
void frm前台收款处理::Check6_Click() {
    const bool on = Check6->isChecked();
    state.noPrint = on;
    Label1_18->setEnabled(on);
    Label1_19->setEnabled(on);
    Combo5->setEnabled(on);
    Combo8->setEnabled(on);
    Command7->setEnabled(on);
    DTPicker1->setEnabled(on);
    DTPicker2->setEnabled(on);
    if (on) {
        Command16->setEnabled(false);
        Check3->setEnabled(true);
        const ReceiptTypeEntry* t = state.receiptType();
        // There are no books to list without a type or a receipt record, so the lists are left as
        // they are.
        if (!t || t->kind == ReceiptKind::NoRecord) return;
        if (UsesManagedBooks(t->kind)) {
            票据簿刷新();
        } else {
            Combo5->clear();
            Combo8->clear();
        }
        return;
    }
    Command16->setEnabled(otherItemsMode());
    // Quota mode goes with no-print, so it is ended through its own handler, which also hides the
    // quota panel and resets the state, before the box is locked.
    if (Check3->isChecked()) {
        Check3->setChecked(false);
        Check3_Click();
    }
    Check3->setEnabled(false);
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
    Combo5->clear();
    Combo8->clear();
    // Book, number and id belong together; clearing all three keeps a hand-picked receipt from
    // lingering once printing is on.
    state.book.clear();
    state.number.clear();
    state.numberId = 0;
}

void frm前台收款处理::票据簿刷新() {
    Combo5->clear();
    Combo8->clear();
    const ReceiptTypeEntry* t = state.receiptType();
    if (!t) return;
    try {
        // Each entry is the book, a space and the type name. Combo5_Click cuts at the first space
        // to get the book back: "A01 NAME" yields "A01".
        for (const QString& b : UsableBooks(db_, gDeptCode, t->code())) Combo5->addItem(b + u' ' + t->name());
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    // Qt selects the first item added to an empty combo box; this undoes it, so that no book looks
    // chosen while state.book has not been set from it.
    Combo5->setCurrentIndex(-1);
}

void frm前台收款处理::Combo5_Click() {
    state.book = Combo5->currentText().section(u' ', 0, 0);
    Combo8->clear();
    // Cleared before the query, so that a failed query or a book with no free numbers leaves no
    // number from the former book behind.
    state.number.clear();
    state.numberId = 0;
    try {
        for (const FreeReceiptNumber& n : FreeNumbers(db_, state.book)) Combo8->addItem(n.number, n.id);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
    // Proposes the first free number. The id travels as item data and is stored along with the
    // text, so the two always describe the same receipt.
    if (Combo8->count() > 0) {
        Combo8->setCurrentIndex(0);
        state.number = Combo8->itemText(0);
        state.numberId = Combo8->itemData(0).toLongLong();
    }
}

void frm前台收款处理::Text10_Enter() {
    std::optional<LocatedReceipt> found;
    QString refusal;
    try {
        found = LocateReceiptNumber(db_, Text10->text(), &refusal);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
        return;
    }
    // A refusal carries its own message, while a number that is simply not found falls through to
    // the general message at the end.
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QStringLiteral("提醒"), MsgIcon::Information);
        return;
    }
    // Combo5_Click is passed in so that Combo8 can be filled for the located book. The result is
    // an index into Combo8; a negative one means no match in the lists, even if the database knew
    // the number.
    const int n = found ? ChooseLocatedReceipt(Combo5, Combo8, *found, [this] { Combo5_Click(); }) : -1;
    if (n >= 0) {
        state.number = found->number;
        state.numberId = Combo8->itemData(n).toLongLong();
    }
    if (n < 0) MsgBox(QStringLiteral("未找到匹配的票据本和票据，请核对！"), QStringLiteral("提醒"), MsgIcon::Information);
}

void frm前台收款处理::placeEditor(int row, int col) {
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(col);
    const QRect r = MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(row - MSFlexGrid2->fixedRows(), col));
    Text4->setGeometry(r);
    // Only columns 3 to 5 take decimal input; the filter is switched off again for the others
    // because they share the same editor.
    SetDecimalFilterActive(Text4, col >= 3 && col <= 5);
    Text4->setText(state.cellText(row - 1, col));
    Text4->show();
    Text4->raise();
    Text4->setFocus();
    Text4->selectAll();
}

void frm前台收款处理::MSFlexGrid2_Click(int row, int col) {
    // Open editors are closed first, so even a click on the header or on a line that cannot be
    // edited leaves none floating over the wrong cell.
    hideLineEditors();
    const int line = row - 1;
    if (line < 0 || line >= state.lines().size()) return;
    // Lines can be edited throughout while Picture1 is shown. Otherwise Command2 must be in its
    // adding state, and daily lines stay closed even then.
    const bool editable = Picture1->isVisible() || (Command2->text() == kCashierAddOtherItemsEnd && !state.lines()[line].daily);
    if (!editable) return;
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(col);
    if (col == 0) {
        const QRect r = MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(line, 0));
        // QRect::right() is the last pixel inside the cell, hence the + 1. For a cell from 0 to 99
        // and a button 20 wide, x is 80 and the button ends flush at 99.
        Command8->setGeometry(r.right() - Command8->width() + 1, r.top(), Command8->width(), r.height());
        Command8->show();
        Command8->raise();
        Command8->setFocus();
        return;
    }
    // Columns 6 and 7 have no editor.
    if (col == 6 || col == 7) return;
    placeEditor(row, col);
}

void frm前台收款处理::Command8_Click() {
    if (TreeView3->isVisible()) {
        TreeView3->hide();
        return;
    }
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setCellBackColor(MSFlexGrid2->row(), 0, QColor(222, 250, 254));
    // The tree is placed in Picture4's coordinates, 200 to the left of the button but never past
    // the left edge: a button at 350 puts it at 150, one at 120 puts it at 0.
    const QPoint below = Command8->mapTo(Picture4, QPoint(0, Command8->height()));
    TreeView3->setGeometry(std::max(0, below.x() - 200), below.y(), 260, 220);
    TreeView3->show();
    TreeView3->raise();
    // Something is always highlighted: the line's item, else the first item, so that
    // Enter chooses what the clerk sees.
    QTreeWidgetItem* current = nullptr;
    const int line = MSFlexGrid2->row() - 1;
    const QString code = line >= 0 && line < state.lines().size() ? state.lines()[line].itemCode : QString();
    // Item nodes carry "X" plus the item code as their key. A line without a matching item falls
    // through to the second loop.
    for (QTreeWidgetItemIterator it(TreeView3); *it && !current; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == u'X' + code) current = *it;
    for (QTreeWidgetItemIterator it(TreeView3); *it && !current; ++it)
        if ((*it)->data(0, Qt::UserRole).toString().startsWith(u'X')) current = *it;
    if (current) TreeView3->setCurrentItem(current);
    TreeView3->setFocus();
}

void frm前台收款处理::TreeView3_NodeClick(QTreeWidgetItem* node) {
    if (!node) {
        MsgBox(QStringLiteral("请选择收费项目"), kAppTitle, MsgIcon::Information);
        return;
    }
    const QString key = node->data(0, Qt::UserRole).toString();
    // Nodes without the "X" prefix are not items, so clicking one leaves the tree open and the
    // line unchanged.
    if (!key.startsWith(u'X')) return;
    const int row = MSFlexGrid2->row();
    state.setLineItem(row - 1, key.mid(1));
    showLines();
    // Takes back the highlight set by Command8_Click; the click on column 1 then closes the tree
    // and carries on with the next cell.
    MSFlexGrid2->setCellBackColor(row, 0, QColor(255, 255, 255));
    MSFlexGrid2_Click(row, 1);
}

void frm前台收款处理::Text4_Enter() {
    const int row = MSFlexGrid2->row();
    QString refusal;
    // The state checks and stores the value and names the next cell as line and column. On a
    // refusal the editor stays open with the text selected for retyping.
    const auto next = state.enterCell(row - 1, MSFlexGrid2->col(), Text4->text(), &refusal);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kAppTitle, MsgIcon::Information);
        Text4->setFocus();
        Text4->selectAll();
        return;
    }
    // Must come before placeEditor, which measures the cell and would otherwise use the column
    // widths from before the refit.
    showLines();
    if (next.first < 0) {
        Text4->hide();
        if (Picture1->isVisible()) Command5->setFocus();
        return;
    }
    placeEditor(next.first + 1, next.second);
}

// ---- Other items ------------------------------------------------------------------

void frm前台收款处理::Command4_Click() {
    if (!otherItemsMode()) {
        if (!state.canCollect()) return;
        if (!state.lines().isEmpty() && state.dailyPending) {
            if (MsgBox(QStringLiteral("您正在处理日常收费，是否要终止日常收费处理？"), kAppTitle, MsgIcon::Warning,
                       MsgButtons::YesNo) == MsgResult::No)
                return;
            state.untickAll();
            state.clearLines();
            hideLineEditors();
        }
        // Shown before Command5_Click runs, because MSFlexGrid2_Click opens an editor on the new
        // line only while this panel is visible.
        Picture1->show();
        Picture1->raise();
        MSFlexGrid1->setEnabled(false);
        Command4->setText(kOtherItemsOff);
        Command5_Click();
        Command15[0]->setEnabled(false);
        Command15[1]->setEnabled(false);
        Check4->setEnabled(true);
        Check3->setEnabled(true);
        Command16->setEnabled(!noPrint());
        updateCollectButtons();
        return;
    }
    Check4->setEnabled(false);
    if (Picture2->isVisible()) {
        Picture2->hide();
        Command4->setText(kOtherItemsOn);
        return;
    }
    // The first line's column 5 decides whether there is anything to ask about. Answering No
    // discards the lines; a failed save keeps both the lines and the mode, so nothing entered is
    // lost.
    if (!state.lines().isEmpty() && !state.cellText(0, 5).isEmpty()) {
        if (MsgBox(QStringLiteral("您是否要保存已处理其他收费项目票据数据？"), kAppTitle, MsgIcon::Information,
                   MsgButtons::YesNo) == MsgResult::Yes) {
            if (!票据保存()) {
                MsgBox(QStringLiteral("其他收费项目票据数据未能保存，请处理后再保存其他收费项目票据数据"), kAppTitle);
                return;
            }
        }
    }
    state.clearLines();
    showLines();
    hideLineEditors();
    Picture1->hide();
    Command4->setText(kOtherItemsOn);
    MSFlexGrid1->setEnabled(true);
    updateCollectButtons();
}

void frm前台收款处理::Command5_Click() {
    // The returned line index becomes a grid row, and the click on column 0 brings up the item
    // button for it.
    const int line = state.appendHandLine();
    showLines();
    MSFlexGrid2_Click(line + 1, 0);
}

void frm前台收款处理::Command6_Click() {
    const int row = MSFlexGrid2->row();
    if (row < 1 || row > state.lines().size()) return;
    if (MsgBox(QStringLiteral("是否要删除第 ") + QString::number(row) + QStringLiteral(" 行票据数据？"), kAppTitle,
               MsgIcon::Information, MsgButtons::YesNo) == MsgResult::No)
        return;
    // The panel keeps at least one line to type in, so deleting the last one replaces it with a
    // fresh line.
    if (state.lines().size() == 1) {
        state.clearLines();
        Command5_Click();
        return;
    }
    state.removeHandLine(row - 1);
    showLines();
    // The line count is also the grid row of the last line, so that line becomes current.
    MSFlexGrid2_Click(int(state.lines().size()), 0);
}


void frm前台收款处理::Command2_Click() {
    if (Command2->text() == kCashierAddOtherItems) {
        // The caption changes before Command15_Click adds a line, since MSFlexGrid2_Click checks
        // it before opening the editor.
        Command2->setText(kCashierAddOtherItemsEnd);
        if (state.lines().isEmpty()) return;
        Command15_Click(0);
    } else {
        Command2->setText(kCashierAddOtherItems);
        hideLineEditors();
    }
    Command15[0]->setEnabled(true);
    Command15[1]->setEnabled(true);
}

// Index 0 adds a hand line; any other index deletes the current one.
void frm前台收款处理::Command15_Click(int index) {
    if (index == 0) {
        QString refusal;
        const int line = state.addHandLine(&refusal);
        // Only a negative line stops the adding; a message by itself does not.
        if (!refusal.isEmpty()) MsgBox(refusal, kAppTitle);
        if (line < 0) return;
        showLines();
        MSFlexGrid2_Click(line + 1, 0);
        return;
    }
    const int row = MSFlexGrid2->row();
    if (row < 1 || row > state.lines().size()) return;
    if (MsgBox(QStringLiteral("您是否要删除第 ") + QString::number(row) + QStringLiteral(" 数据？"), kAppTitle,
               MsgIcon::Information, MsgButtons::YesNo) == MsgResult::No)
        return;
    // The state may refuse the removal; the line then stays and its message is shown.
    const CashierOutcome removed = state.removeHandLine(row - 1);
    if (!removed.done) {
        MsgBox(removed.message, kAppTitle);
        return;
    }
    showLines();
    hideLineEditors();
}


void frm前台收款处理::Command3_Click() {
    const QString form = QStringLiteral("frm票据查询");
    if (!HasScreen(form)) {
        MsgBox(QStringLiteral("已开票据查询尚未提供"), kAppTitle, MsgIcon::Information);
        return;
    }
    RunScreen(form, ScreenRequest{kCashierPrintRole, this, ReceiptLookupRequest{true}});
    Command3->setFocus();
}

void frm前台收款处理::Command22_Click() {
    const QString form = QStringLiteral("frm开票项目设置");
    if (HasScreen(form)) {
        ScreenRequest r;
        r.caller = this;
        RunScreen(form, r);
    }
    // Runs whether or not the settings screen exists. The item settings are reloaded first, so
    // that the lines are taxed again with the current ones.
    收费项目设置刷新();
    state.retaxLines();
    showLines();
}

// ---- Quota receipts -----------------------------------------------------------------

void frm前台收款处理::定额票据() {
    Combo4->clear();
    try {
        // The face value is kept as Money's raw integer, so Combo4_Click restores it exactly
        // instead of parsing the displayed text.
        for (const QuotaBook& b : QuotaBooks(db_, gDeptCode))
            Combo4->addItem(b.text(), QVariant::fromValue(b.faceValue.raw()));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
}

void frm前台收款处理::Check3_Click() {
    const bool on = Check3->isChecked();
    state.setQuotaMode(on);
    // Hand-line editing and the book refresh controls are shut while quota mode is on. On leaving,
    // Command7 is set once more below because it also depends on no-print.
    for (QPushButton* b : {Command5, Command6, Command7}) b->setEnabled(!on);
    if (!on) {
        Picture2->hide();
        Command7->setEnabled(noPrint());
        return;
    }
    Text6->clear();
    Text7->setText(QStringLiteral("0"));
    Text7_Change();
    Command9->setEnabled(false);
    Picture2->show();
    Picture2->raise();
    if (Combo4->count() > 0) {
        Combo4->setCurrentIndex(0);
        Combo4_Click();
    }
    Combo4->setFocus();
}

void frm前台收款处理::Combo4_Click() {
    const int i = Combo4->currentIndex();
    List3->clear();
    Text6->clear();
    // The former book's numbers and face value go before the query, so a failure leaves an empty
    // list, and the total below uses the new face value.
    quotaNumbers_.clear();
    quotaFace_ = i >= 0 ? Money::FromRaw(Combo4->itemData(i).toLongLong()) : Money{};
    if (i < 0) return;
    try {
        quotaNumbers_ = QuotaNumbers(db_, Combo4->currentText().section(u' ', 0, 0));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    for (const FreeReceiptNumber& n : quotaNumbers_) List3->addItem(n.number);
    if (!quotaNumbers_.isEmpty()) {
        List3->setCurrentRow(0);
        Text6->setText(quotaNumbers_.first().number);
        Command9->setEnabled(state.canCollect());
    }
    Text7_Change();
}

void frm前台收款处理::Text7_Change() {
    // Only a whole count has a total; the sale refuses anything else.
    bool ok = false;
    // A face value of 5.00 and a count of 12 show 60.00. Text such as "1.5", or a whole number too
    // large for int, counts as 0, and a product beyond Money's range shows a text instead.
    const int count = IsWholeNumberText(Text7->text()) ? Text7->text().trimmed().toInt(&ok) : 0;
    try {
        Text11->setText((quotaFace_ * (ok ? count : 0)).toString(2));
    } catch (const MoneyRangeError&) {
        Text11->setText(kAmountOutOfRangeText);
    }
}

void frm前台收款处理::Command10_Click() {
    Picture2->hide();
    // Goes through the Check3 handler so that the state leaves quota mode and the line buttons
    // come back, rather than just hiding the panel.
    if (Check3->isChecked()) {
        Check3->setChecked(false);
        Check3_Click();
    }
}
