/*
 * Runs the part of the exchange screen where old receipts are gathered and replaced by one new
 * one. Clicking a found receipt loads its lines into shown_, shownType_ and shownLines_; Command3
 * hands these to collection_, which merges the lines and keeps the header. The grids are redrawn
 * from collection_ after each change, so grid row n stands for element n - 1. Combo and list
 * clicks choose the new type, book and number, or the book and number of a red-letter entry.
 * Command5 takes a snapshot through commitOnScreen, saves or prints it, and empties the screen
 * only when that succeeded.
 */
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "exchange/exchange_form.h"
#include "exchange/exchange_print.h"
#include "invoicing/invoice_dialog.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kExMarked = QStringLiteral("√");
const QString kExUnmarked = QStringLiteral("□");
const QString kExNotInvoice = QStringLiteral("否");
// Doubles as a marker: Combo2_Click compares Text3 with this text to know whether to empty it, and
// commitOnScreen leaves the number out for such types, so it is not stored as a number.
const QString kExAutoNumber = QStringLiteral("<自动生成>");

// Stops at the shorter of the cells and the columns: surplus cells are dropped, and columns
// without a cell keep what they had.
void ExLineRow(FlexGrid& g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size() && c < g.cols(); ++c) g.setTextMatrix(row, c, cells[c]);
}

// A missing amount shows as blank, which keeps it apart from a stored zero.
QString ExOpt(const std::optional<Money>& m) { return m ? m->toString() : QString(); }
}  // namespace

// ---- Showing and collecting ------------------------------------------------------------------

void frm内部凭证换税控发票处理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    // A node without a receipt leaves the receipt shown so far untouched.
    const FoundReceipt* r = foundOf(node);
    if (!r) return;
    const int type = ExchangeTypeOfCode(types_, r->typeCode);
    // A receipt whose type is not in the list counts as no tax invoice.
    Text2[0]->setText(type >= 0 ? types_[size_t(type)].text : QString());
    // Without a type the tag is 0, the same value internalKind gives an ordinary receipt.
    Text2[0]->setProperty("Tag", type >= 0 ? types_[size_t(type)].internalKind() : 0);
    // The order matters: element i goes to Text2[i + 1]. Text2[0] holds the type, 8 and 9 the
    // totals, and 10 the payment method.
    const QString fields[] = {r->book, r->number, r->issueDate, r->payer, r->taxNo, r->address, r->account};
    for (int i = 0; i < 7; ++i) Text2[i + 1]->setText(fields[i]);
    Text2[10]->setText(r->method);
    // Each way out below has to restore the cursor, because Qt stacks override cursors.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<StoredReceiptLine> lines;
    try {
        lines = LoadStoredReceiptLines(db_, r->book, r->number);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")), kAppTitle);
        return;
    }
    FlexGrid& g = *MSFlexGrid1;
    g.setUpdatesEnabled(false);
    // Cutting back to the heading row first drops the rows of the receipt shown before, so none of
    // their text is left over.
    g.setRows(1);
    g.setRows(1 + int(lines.size()));
    Money total, tax;
    for (int i = 0; i < int(lines.size()); ++i) {
        const StoredReceiptLine& l = lines[size_t(i)];
        ExLineRow(g, i + 1,
                  {QString::number(i + 1), l.项目, l.摘要, l.单位, l.数量 ? QString::number(*l.数量, 'g', 15) : QString(),
                   ExOpt(l.单价), ExOpt(l.金额), l.税率 ? RateText(Money::FromDouble(*l.税率)) : QString(), ExOpt(l.税额),
                   l.科目代号, l.应税科目, l.收费项目代号});
        // A line without an amount or tax counts as zero here although its cell stays blank.
        total += l.金额.value_or(Money());
        tax += l.税额.value_or(Money());
    }
    GridAutoColWidthAll(g, this);
    // Has to follow the automatic widths, which would open these columns again. Column 11 keeps
    // its charge item code, only out of sight.
    for (int c = 11; c <= 13; ++c) g.setColWidth(c, 0);
    g.setUpdatesEnabled(true);
    MSFlexGrid1->setProperty("Tag", r->nodeText());
    Text2[8]->setText(total.toString());
    Text2[9]->setText(tax.toString());
    // Receipt, type and lines are set together, since Command3_Click adds all three as one entry.
    shown_ = *r;
    shownType_ = type;
    // The vector is moved, so the test below has to ask shownLines_ and no longer lines.
    shownLines_ = std::move(lines);
    if (!shownLines_.empty()) Command3->setEnabled(true);
    if (Label2->text() == QStringLiteral("恢复")) Label2_Click();
    QApplication::restoreOverrideCursor();
}

void frm内部凭证换税控发票处理::Command3_Click() {
    if (!shown_) return;
    // The refusals come before any question, so the user is not asked to confirm something that
    // cannot be added.
    if (const QString refused = collection_.addRefusal(*shown_, Combo6->currentIndex() >= 0, Combo2->currentIndex() >= 0);
        !refused.isEmpty()) {
        MsgBox(refused, kAppTitle);
        return;
    }
    if (MsgBox(QStringLiteral("确定要添加到所换票据中去？"), kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The question appears only when asksPayer finds a different payer. Answering no still adds
    // the receipt but keeps the payer details already in the header.
    const bool replacePayer =
        collection_.asksPayer(*shown_) &&
        MsgBox(QStringLiteral("现在添加的票据付款人与已经添加的付款人不一致，是否要用现在的付款人替换原来的付款人？"), kAppTitle,
               MsgIcon::None, MsgButtons::YesNo) == MsgResult::Yes;
    // The index test comes first because shownType_ is -1 for an unknown type.
    const bool invoice = shownType_ >= 0 && types_[size_t(shownType_)].cls == ExchangeTypeClass::Invoice;
    // The month is passed as yyyyMM, the form in which add compares it with the receipt's issue
    // month.
    collection_.add(*shown_, shownType_, invoice, shownLines_, settings_, Today().toString(QStringLiteral("yyyyMM")),
                    replacePayer);
    const qint64 id = shown_->id;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == id) {
            // takeTopLevelItem hands the item over to the caller, so it is deleted here. The loop
            // must end at once because the later indexes have moved up.
            delete TreeView1->takeTopLevelItem(i);
            break;
        }
    showExchangeList();
    showNewInvoice();
    // The new entry is appended last, so its row equals the number of entries: the third entry is
    // in row 3, below heading row 0.
    MSFlexGrid2->setRow(int(collection_.entries.size()));
    if (!collection_.settingsProblem.isEmpty()) MsgBox(collection_.settingsProblem, kAppTitle);
    Command2->setEnabled(true);
    Command4->setEnabled(true);
    // An entry with incomplete tax settings stays in the list and only blocks the exchange itself.
    Command5->setEnabled(collection_.settingsProblem.isEmpty());
    Command3->setEnabled(false);
    // Also resets shown_, so the same receipt cannot be added a second time without being clicked
    // again.
    清空原票据信息();
    TreeView1->setFocus();
}

void frm内部凭证换税控发票处理::Command2_Click() {
    if (collection_.entries.empty()) return;
    // Maps a heading or out-of-range row to the nearest entry: row 0 becomes 1, and row 5 of three
    // entries becomes 3. The list must not be empty here, or the upper bound would fall below the
    // lower.
    const int row = std::clamp(MSFlexGrid2->row(), 1, int(collection_.entries.size()));
    // Refers into the entries, so it may only be used until remove erases the element.
    const FoundReceipt& r = collection_.entries[size_t(row - 1)].receipt;
    if (MsgBox(QStringLiteral("确定要移除编号为") + r.number + QStringLiteral("的内部票据数据？"), kAppTitle, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The open editor remembers a row number, which would point to another entry after the
    // removal.
    hideCellEditor();
    // The receipt goes back to the found list, and the remaining lines are gathered anew with the
    // settings currently chosen.
    addFoundNode(collection_.remove(size_t(row - 1), settings_));
    showExchangeList();
    showNewInvoice();
    if (collection_.entries.empty()) {
        for (QPushButton* b : {Command2, Command4, Command5}) b->setEnabled(false);
        return;
    }
    if (!collection_.settingsProblem.isEmpty()) MsgBox(collection_.settingsProblem, kAppTitle);
    Command5->setEnabled(collection_.settingsProblem.isEmpty());
}

void frm内部凭证换税控发票处理::Command4_Click() {
    if (collection_.entries.empty()) return;
    if (MsgBox(QStringLiteral("确定要移除全部所选票据数据？"), kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    hideCellEditor();
    // removeAll empties the collection and returns the receipts by value, so the loop does not
    // depend on the entries any more.
    for (const FoundReceipt& r : collection_.removeAll()) addFoundNode(r);
    showExchangeList();
    清空新票据信息();
    for (QPushButton* b : {Command2, Command4, Command5}) b->setEnabled(false);
}

// Undoes what TreeView1_NodeClick sets up. With shown_ empty, Command3_Click does nothing until
// another receipt is loaded.
void frm内部凭证换税控发票处理::清空原票据信息() {
    for (QLineEdit* t : Text2) {
        t->clear();
        t->setProperty("Tag", QVariant());
    }
    MSFlexGrid1->setRows(1);
    shown_.reset();
    shownType_ = -1;
    shownLines_.clear();
}

// Clears the new receipt's fields together with the header and merged lines behind them. The
// entries are left alone, so callers empty those themselves.
void frm内部凭证换税控发票处理::清空新票据信息() {
    for (QLineEdit* t : Text7) {
        t->clear();
        t->setProperty("Tag", QVariant());
    }
    collection_.header = {};
    collection_.lines.clear();
    collection_.settingsProblem.clear();
    MSFlexGrid3->setRows(1);
}

// Redraws the whole list, with entry i in row i + 1. Handlers that read or set a row rely on this
// mapping, and those that want a certain row selected set it again afterwards.
void frm内部凭证换税控发票处理::showExchangeList() {
    FlexGrid& g = *MSFlexGrid2;
    g.setRows(1);
    g.setRows(1 + int(collection_.entries.size()));
    for (int i = 0; i < int(collection_.entries.size()); ++i) {
        const ExchangeEntry& e = collection_.entries[size_t(i)];
        // Red-letter is tested first. An invoice from an earlier month starts with √, one from
        // this month with □, and a receipt that is no invoice with 否 until it is marked.
        const QString mark = e.redLetter ? kExMarked : (e.invoiceType ? kExUnmarked : kExNotInvoice);
        ExLineRow(g, i + 1,
                  {QString::number(i + 1), e.receipt.book, e.receipt.number, e.receipt.payer, e.receipt.issueDate,
                   e.total.toString(), e.tax.toString(), mark, e.negBook, e.negNumber,
                   e.negId > 0 ? QString::number(e.negId) : QString(),
                   e.typeIndex >= 0 ? types_[size_t(e.typeIndex)].text : QString(), QString::number(e.receipt.id),
                   QString(), e.receipt.nodeText()});
        g.setRowData(i + 1, e.receipt.id);
    }
    g.setColAlignment(7, FlexGrid::CenterCenter);
    GridAutoColWidthAll(g, this);
    // These hold the negative number's id, the type text, the receipt id, an empty cell and the
    // node text, for the program and not for the reader.
    for (int c = 10; c <= 14; ++c) g.setColWidth(c, 0);
}

// Shows the merged lines and header from collection_, so it has to run after each change to them.
void frm内部凭证换税控发票处理::showNewInvoice() {
    FlexGrid& g = *MSFlexGrid3;
    g.setRows(1);
    g.setRows(1 + int(collection_.lines.size()));
    for (int i = 0; i < int(collection_.lines.size()); ++i) {
        const ExchangeInvoiceLine& l = collection_.lines[size_t(i)];
        ExLineRow(g, i + 1,
                  {QString::number(i + 1), l.项目, l.摘要, l.单位, l.quantityText(), l.单价.toString(), l.金额.toString(),
                   RateText(l.rate), l.税额.toString(), l.科目代号, l.应税科目, l.收费项目代号, l.SKDH, l.SKXM});
    }
    GridAutoColWidthAll(g, this);
    // Hides the charge item code, SKDH and SKXM; their text stays in the cells.
    for (int c = 11; c <= 13; ++c) g.setColWidth(c, 0);
    const ExchangeHeader& h = collection_.header;
    const QString texts[5] = {h.payer, h.taxNo, h.address, h.account, h.remark};
    // Setting a line edit to the text it already has would still move its cursor and drop its undo
    // history, so equal texts are skipped.
    for (int i = 0; i < 5; ++i)
        if (Text7[i]->text() != texts[i]) Text7[i]->setText(texts[i]);
    if (!collection_.lines.empty()) {
        // The totals come from the merged lines, whose tax is worked out again. They can therefore
        // differ from the taxes of the old receipts in the list above.
        Text7[5]->setText(collection_.total().toString());
        Text7[6]->setText(collection_.tax().toString());
    }
    Text7[7]->setText(h.method);
}

// ---- The new receipt's type, book and number -------------------------------------------------

void frm内部凭证换税控发票处理::Combo6_Click() { 收费项目设置刷新(); }

void frm内部凭证换税控发票处理::收费项目设置刷新() {
    settings_.clear();
    // Needs no try block, since ExchangeItemTaxSettings reports a read error itself and returns an
    // empty list.
    if (Combo6->currentIndex() >= 0) settings_ = ExchangeItemTaxSettings(db_, Combo6->currentData().toString());
}

// The combo's entries have to stand in the same order as types_, because this index is used
// directly on it; -1 means nothing is chosen.
int frm内部凭证换税控发票处理::chosenTypeIndex() const { return Combo2->currentIndex(); }

void frm内部凭证换税控发票处理::Combo2_Click() {
    const int i = chosenTypeIndex();
    // Book and number are entered by hand only while Check1 is ticked, so otherwise anything left
    // from before is cleared.
    if (!Check1->isChecked() || i < 0) {
        Combo3->clear();
        Text3->clear();
        Text3->setProperty("Tag", QVariant());
        return;
    }
    const ExchangeType& t = types_[size_t(i)];
    Combo3->clear();
    List1->clear();
    // Such a type has no number to choose: its code stands as the book, and the number field shows
    // only the placeholder.
    if (t.cls == ExchangeTypeClass::GeneratedLayout) {
        if (!t.code.isEmpty()) {
            Combo3->addItem(t.code);
            Combo3->setCurrentIndex(0);
        }
        Combo3->setEnabled(false);
        Text3->setText(kExAutoNumber);
        Text3->setProperty("Tag", QVariant());
        Command7->setEnabled(false);
        return;
    }
    try {
        Combo3->addItems(ExchangeTypeBooks(db_, gDeptCode, t.code, false));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
    // Qt selects the first item added to an empty combo box. Taking the selection back makes the
    // user choose the book.
    Combo3->setCurrentIndex(-1);
    Combo3->setEnabled(true);
    Command7->setEnabled(true);
    // The placeholder must go, or it would pass for a typed number with this type.
    if (Text3->text() == kExAutoNumber) Text3->clear();
}

void frm内部凭证换税控发票处理::Combo3_Click() {
    // Emptied before the index test, so a number of the previous book cannot stay behind when no
    // book is selected.
    List1->clear();
    Text3->clear();
    Text3->setProperty("Tag", QVariant());
    if (Combo3->currentIndex() < 0) return;
    try {
        for (const FreeNumber& n : FreeNumbers(db_, Combo3->currentText())) {
            auto* item = new QListWidgetItem(n.number, List1);
            // The id travels with the number and ends up in Text3's tag, from where commitOnScreen
            // reads it.
            item->setData(Qt::UserRole, n.id);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
        return;
    }
    if (List1->count() > 0) {
        // Proposes the first free number; List1_Click replaces text and tag together when another
        // is picked.
        Text3->setText(List1->item(0)->text());
        Text3->setProperty("Tag", List1->item(0)->data(Qt::UserRole));
    }
}

void frm内部凭证换税控发票处理::Command7_Click() {
    const QPoint at = Text3->mapTo(this, QPoint(0, Text3->height()));
    // Opens upwards so that the list ends at the top edge of the field. With the field's top at
    // 400 and a height of 20, at.y() is 420 and the list runs from 240 to 400. The top is never
    // set above the window.
    ToggleDropList(List1, QRect(at.x(), std::max(0, at.y() - 160 - Text3->height()), Text3->width(), 160));
}

void frm内部凭证换税控发票处理::List1_Click(QListWidgetItem* item) {
    if (!item) return;
    Text3->setText(item->text());
    Text3->setProperty("Tag", item->data(Qt::UserRole));
    List1->hide();
    Text3->setFocus();
}

void frm内部凭证换税控发票处理::Check1_Click() {
    const bool noPrint = Check1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Command7, DTPicker3}) w->setEnabled(noPrint);
    if (noPrint) {
        // Must follow the enabling above, because Combo2_Click disables the book and its button
        // again for a type with generated numbers.
        Combo2_Click();
        return;
    }
    DTPicker3->setDate(Today());
    // Negative books and numbers can be picked only while Check1 is ticked, so they are dropped
    // here. The red-letter marks stay.
    for (ExchangeEntry& e : collection_.entries) {
        e.negBook.clear();
        e.negNumber.clear();
        e.negId = 0;
    }
    hideCellEditor();
    showExchangeList();
    // With Check1 unticked this clears the new receipt's book and number.
    Combo2_Click();
}

// ---- The exchange list's red-letter marks and negative numbers --------------------------------

void frm内部凭证换税控发票处理::hideCellEditor() {
    // The five widgets form one editor laid over a cell of the exchange list, so they are hidden
    // together.
    for (QWidget* w : std::initializer_list<QWidget*>{Command8, Command9, Text8, List2, List3}) w->hide();
}

void frm内部凭证换税控发票处理::MSFlexGrid2_Click(int row, int col) {
    hideCellEditor();
    // Rejects the heading row and rows without an entry before the row is used as an index.
    if (row < 1 || size_t(row) > collection_.entries.size()) return;
    ExchangeEntry& e = collection_.entries[size_t(row - 1)];
    if (col == 7) {
        // Unmarking an entry also drops its negative book and number.
        collection_.setRedLetter(size_t(row - 1), !e.redLetter);
        showExchangeList();
        MSFlexGrid2->setRow(row);
        MSFlexGrid2->setCol(7);
        return;
    }
    if (!Check1->isChecked() || (col != 8 && col != 9)) return;
    // Only red-letter entries get a negative receipt, so the click is led to the mark column
    // instead.
    if (!e.redLetter) {
        MSFlexGrid2->setCol(7);
        return;
    }
    // Free numbers are listed per book, so the book has to be chosen first; the click is turned
    // into one on column 8.
    if (col == 9 && e.negBook.isEmpty()) {
        MsgBox(QStringLiteral("请选择票据簿"), kAppTitle);
        col = 8;
    }
    openCellEditor(row, col);
}

void frm内部凭证换税控发票处理::openCellEditor(int row, int col) {
    ExchangeEntry& e = collection_.entries[size_t(row - 1)];
    // List2_Click and List3_Click learn from here which entry the pick belongs to.
    editorRow_ = row;
    editorCol_ = col;
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(col);
    QListWidget* list = col == 8 ? List2 : List3;
    QPushButton* drop = col == 8 ? Command8 : Command9;
    list->clear();
    try {
        if (col == 8) {
            // The negative receipt must come from the department's own books and have the same
            // type as the receipt it reverses.
            for (const QString& b : ExchangeTypeBooks(db_, gDeptCode, e.receipt.typeCode, true)) list->addItem(b);
        } else {
            for (const FreeNumber& n : FreeNumbers(db_, e.negBook)) {
                auto* item = new QListWidgetItem(n.number, list);
                item->setData(Qt::UserRole, n.id);
            }
        }
    } catch (const DbError& x) {
        MsgBox(x.text(), kAppTitle);
        // Returns before the editor is shown, so a failed read leaves no editor with an empty
        // list.
        return;
    }
    // The model has no row for the heading, so grid row 1 is model row 0.
    const QModelIndex index = MSFlexGrid2->model()->index(row - 1, col);
    const QRect cell = MSFlexGrid2->visualRect(index);
    Text8->setGeometry(cell);
    Text8->setText(col == 8 ? e.negBook : e.negNumber);
    Text8->show();
    Text8->raise();
    // A square button flush with the cell's right edge: for a right edge of 200 and a height of 20
    // it covers 181 to 200.
    drop->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
    drop->show();
    drop->raise();
    Text8->setFocus();
}

void frm内部凭证换税控发票处理::Command8_Click() {
    const QPoint at = Text8->mapTo(Picture5, QPoint(Text8->width(), Text8->height()));
    // Lines the list up with the right edge of the editor, but not beyond the left edge of
    // Picture5.
    ToggleDropList(List2, QRect(std::max(0, at.x() - 160), at.y(), 160, 140));
}

void frm内部凭证换税控发票处理::Command9_Click() {
    const QPoint at = Text8->mapTo(Picture5, QPoint(0, Text8->height()));
    // Lines up with the editor's left edge and widens to at least 120 in a narrow column.
    ToggleDropList(List3, QRect(at.x(), at.y(), std::max(Text8->width(), 120), 140));
}

void frm内部凭证换税控发票处理::List2_Click(QListWidgetItem* item) {
    if (!item || editorRow_ < 1 || size_t(editorRow_) > collection_.entries.size()) return;
    ExchangeEntry& e = collection_.entries[size_t(editorRow_ - 1)];
    if (e.negBook != item->text()) {
        // A number belongs to its book.
        e.negNumber.clear();
        e.negId = 0;
    }
    e.negBook = item->text();
    Text8->setText(item->text());
    List2->hide();
    showExchangeList();
    // Leads straight on to the number. Opening column 9 refills List3 and not List2, so the
    // clicked item is still alive.
    openCellEditor(editorRow_, 9);
}

void frm内部凭证换税控发票处理::List3_Click(QListWidgetItem* item) {
    if (!item || editorRow_ < 1 || size_t(editorRow_) > collection_.entries.size()) return;
    // Checked before anything is stored, so a number already used by another entry of the same
    // book leaves this entry as it was.
    if (const QString refused = collection_.negativeNumberRefusal(size_t(editorRow_ - 1), item->text()); !refused.isEmpty()) {
        MsgBox(refused, kAppTitle);
        return;
    }
    ExchangeEntry& e = collection_.entries[size_t(editorRow_ - 1)];
    e.negNumber = item->text();
    e.negId = item->data(Qt::UserRole).toLongLong();
    Text8->setText(item->text());
    List3->hide();
    const int row = editorRow_;
    hideCellEditor();
    showExchangeList();
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setFocus();
}

void frm内部凭证换税控发票处理::获取负票编号(int row) {
    if (row < 1 || size_t(row) > collection_.entries.size()) return;
    ExchangeEntry& e = collection_.entries[size_t(row - 1)];
    // A copy takes the payer and method as they stand on screen, so collection_ itself is not
    // changed by numbering a negative receipt.
    ExchangeHeader header = collection_.header;
    header.payer = Text7[0]->text();
    header.method = Text7[7]->text();
    const NegativeReceiptOutcome out = NumberNegativeReceipt(db_, ledger::CurrentActor(), e, DTPicker3->date(), header);
    // On failure the entry keeps the number it had.
    if (!out.ok) {
        MsgBox(out.message, kAppTitle);
        return;
    }
    e.negNumber = out.number;
    e.negId = out.id;
    showExchangeList();
}

// ---- The commit --------------------------------------------------------------------------------

ExchangeCommit frm内部凭证换税控发票处理::commitOnScreen() const {
    // Gathers everything the save or print needs into one value, so later steps work from c and
    // not from the widgets.
    ExchangeCommit c;
    c.noPrint = Check1->isChecked();
    if (chosenTypeIndex() >= 0) c.newType = types_[size_t(chosenTypeIndex())];
    c.officeText = Combo6->currentText();
    if (c.noPrint) {
        c.newReceipt.book = Combo3->currentIndex() >= 0 ? Combo3->currentText() : QString();
        // For a generated type Text3 holds only the placeholder, so number and id keep their
        // defaults.
        if (c.newType.cls != ExchangeTypeClass::GeneratedLayout) {
            c.newReceipt.number = Text3->text().trimmed();
            c.newReceipt.id = Text3->property("Tag").toLongLong();
        }
        c.date = DTPicker3->date();
    } else {
        // A printed exchange is dated today, whatever the disabled date field shows.
        c.date = Today();
    }
    c.header = collection_.header;
    c.lines = collection_.lines;
    c.entries = collection_.entries;
    c.settings = settings_;
    c.actor = ledger::CurrentActor();
    return c;
}

std::optional<PrintResult> frm内部凭证换税控发票处理::printInvoice(const ExchangePrintJob& job, const ExchangeCommit& c) {
    ExchangePrintCall call;
    // A negative invoice goes through the tax-control dialog whatever the new type is; the new one
    // goes there only if its type prints that way.
    call.taxControl = job.negative || c.newType.printsOnTaxControl();
    call.invoiceRole = kInvoiceRoleInternalExchange;
    call.layoutRole = kInternalExchangePrintRole;
    call.caption = job.caption;
    call.officeText = c.officeText;
    // A negative invoice carries the type of the receipt it reverses, not that of the new one, and
    // blank if that receipt's type is not in the list.
    call.typeText = !job.negative ? c.newType.text
                    : c.entries[job.entry].typeIndex >= 0 ? types_[size_t(c.entries[job.entry].typeIndex)].text
                                                           : QString();
    call.layoutName = c.newType.name;
    call.layoutId = c.newType.layoutId;
    call.issueDate = c.date;
    call.header = c.header;
    call.lines = job.lines;
    call.deptCode = c.actor.deptCode;
    call.userName = c.actor.userName;
    return PrintExchangeInvoice(this, call);
}

void frm内部凭证换税控发票处理::Command5_Click() {
    if (MsgBox(QStringLiteral("确认要对列表中的票据换成一张票据？"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    const bool noPrint = Check1->isChecked();
    const ExchangeType* newType = chosenTypeIndex() >= 0 ? &types_[size_t(chosenTypeIndex())] : nullptr;
    if (const QString refused = NewInvoiceNumberRefusal(noPrint, newType, Text3->text()); !refused.isEmpty()) {
        MsgBox(refused, kAppTitle);
        return;
    }
    if (!noPrint && MsgBox(QStringLiteral("请确认增票打印是否已经准备好，一旦开始打印增票，其进程无法中止的。\n\n是否继续？"),
                           kAppTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (collection_.entries.empty()) return;
    if (chosenTypeIndex() < 0) {
        MsgBox(QStringLiteral("请确定票据类型"), kAppTitle);
        return;
    }
    hideCellEditor();
    // From here on indexes into the entries refer to this snapshot, whose order matches the list
    // on screen.
    ExchangeCommit c = commitOnScreen();
    ExchangeOutcome out;
    if (noPrint) {
        ExchangeCheck check;
        try {
            // Checks before saving, so a refusal can name the entry at fault and nothing has been
            // written yet.
            check = CheckExchangeCommit(db_, c);
        } catch (const DbError& e) {
            check.message = e.text();
        }
        if (!check.message.isEmpty()) {
            MsgBox(check.message, kAppTitle, MsgIcon::Information);
            // When the entry lacks its negative number, its editor is opened at the book column.
            // An entry index of 2 is grid row 3.
            if (check.entry >= 0 && c.entries[size_t(check.entry)].redLetter &&
                c.entries[size_t(check.entry)].negNumber.trimmed().isEmpty())
                MSFlexGrid2_Click(check.entry + 1, 8);
            return;
        }
        std::vector<std::pair<size_t, ExchangeTarget>> negatives;
        // Each target carries its entry's index, because unmarked entries are skipped: with
        // entries 0 and 2 marked, the second target belongs to entry 2.
        for (size_t i = 0; i < c.entries.size(); ++i)
            if (c.entries[i].redLetter)
                negatives.push_back({i, {c.entries[i].negBook, c.entries[i].negNumber.trimmed(), c.entries[i].negId, false}});
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = SaveExchange(db_, c, negatives);
        QApplication::restoreOverrideCursor();
    } else {
        out = RunPrintedExchange(db_, c, printer_);
    }
    // Leaves the collection and the fields as they are, so the user can correct something and try
    // again.
    if (!out.ok) {
        MsgBox(out.message, kAppTitle, MsgIcon::Information);
        return;
    }
    hideCellEditor();
    collection_.entries.clear();
    showExchangeList();
    清空新票据信息();
    清空原票据信息();
    // Reads the free numbers again. It also proposes the first one, which is why Text3 is cleared
    // only afterwards.
    if (Combo3->currentIndex() >= 0 && Combo3->isEnabled()) Combo3_Click();
    for (QPushButton* b : {Command2, Command4, Command5}) b->setEnabled(false);
    Text3->clear();
    Text3->setProperty("Tag", QVariant());
    // The clearing above removed the placeholder too, and the type is still selected, so it is put
    // back.
    if (noPrint && chosenTypeIndex() >= 0 && types_[size_t(chosenTypeIndex())].cls == ExchangeTypeClass::GeneratedLayout)
        Text3->setText(kExAutoNumber);
    MsgBox(out.message, kAppTitle);
}
