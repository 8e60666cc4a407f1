/*
 * Runs the exchange screen: the clerk searches old receipts, picks one, copies some of its lines
 * onto new pages and commits the swap. A search fills the tree, a click on a receipt loads it into
 * old_, and a click on one of its lines copies that line into screenLines_, where Text5 edits it
 * in place. Pages already kept live in pages_, and pageNo_ tells which one is on screen.
 * Command4_Click gathers all of this into one SwapCommit and either saves it directly or runs it
 * through the printer callback. Choosing another type or receipt, or searching again, discards the
 * pages collected so far.
 */
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "exchange/exchange_print.h"
#include "invoicing/invoice_dialog.h"
#include "exchange/swap_form.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

const QColor kSwapSubjectColour(230, 210, 240);
const QString kSwapAutoText = QStringLiteral("<自动生成>");

void SwapNotice(const QString& text) { MsgBox(text, QStringLiteral("系统提示"), MsgIcon::Information); }

bool SwapEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

void frm票据调换处理::wireExchange() {
    // The commit prints through this callback, so the code that runs the swap needs no knowledge
    // of the form's widgets. It captures this and must not be called after the form is gone.
    printer = [this](const SwapPrintJob& job) { return printOne(job); };
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // The activated signal fires when the user picks an entry, not when code sets the index, so
    // filling the box does not clear the screen. Picking the same entry again does run the
    // handler.
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    // Click and activation share one handler, so a single gesture may run it twice. That is
    // harmless to the result, because the handler starts by clearing what the previous run loaded.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { TreeView1_NodeClick(i); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* i) { TreeView1_NodeClick(i); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this] { MSFlexGrid2_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(List3, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List3_Click(i); });
    connect(List3, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List3_Click(i); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // Enter in the payer box searches; Enter on a line of the old receipt takes it; Enter on a
    // line of the page opens the cell editor; the editor's keys are judged as typed.
    SearchPayer->installEventFilter(this);
    MSFlexGrid1->installEventFilter(this);
    MSFlexGrid2->installEventFilter(this);
    Text5->installEventFilter(this);
    // The editor is laid over a cell by pixel position and does not travel with it. Scrolling
    // would leave it above another row, so it is hidden.
    connect(MSFlexGrid2->verticalScrollBar(), &QScrollBar::valueChanged, Text5, &QWidget::hide);
    MSFlexGrid1->setSelectionByRow(true);
    // The search conditions each after its tick.
    setTabOrder(Combo2, Check1);
    setTabOrder(Check1, SearchPayer);
    setTabOrder(SearchPayer, Check2);
    setTabOrder(Check2, SearchNumber);
    setTabOrder(SearchNumber, Check3);
    setTabOrder(Check3, DTPicker1[0]);
    setTabOrder(DTPicker1[0], DTPicker1[1]);
    setTabOrder(DTPicker1[1], Command1);
    setTabOrder(Command1, TreeView1);
}

// Returning true swallows the key, so the watched widget never sees it. Events other than key
// presses go straight to the base class.
bool frm票据调换处理::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == SearchPayer && SwapEnterKey(k->key())) {
        Command1_Click();
        return true;
    }
    if (watched == MSFlexGrid1 && SwapEnterKey(k->key())) {
        MSFlexGrid1_Click();
        return true;
    }
    if (watched == MSFlexGrid2 && SwapEnterKey(k->key())) {
        MSFlexGrid2_Click();
        return true;
    }
    if (watched == Text5) {
        // Escape drops the typed text: the cell in screenLines_ is written on Enter only, so
        // hiding the editor is enough to cancel.
        if (k->key() == Qt::Key_Escape) {
            Text5->hide();
            MSFlexGrid2->setFocus();
            return true;
        }
        // Text5_KeyPress answers true for a key the editor may have, the filter answers true for a
        // key it takes away, hence the negation.
        return !Text5_KeyPress(k->key(), k->text());
    }
    return QWidget::eventFilter(watched, event);
}

// The position in Combo2 is also the index into types_. It is -1 when nothing is chosen, so
// callers test both bounds before using it.
int frm票据调换处理::searchTypeIndex() const { return Combo2->currentIndex(); }

// Puts the screen back to "no old receipt, no pages". withTree is true only when the type changes,
// since the receipts listed then belong to the former type.
void frm票据调换处理::clearForNewReceipts(bool withTree) {
    for (QWidget* w : std::initializer_list<QWidget*>{List1, List2, List3, Text5}) w->hide();
    // One row is the heading alone, so this removes every data row.
    MSFlexGrid1->setRows(1);
    screenLines_.clear();
    MSFlexGrid2->setRows(1);
    pages_.clear();
    pageNo_ = 1;
    // The page number is held twice, in pageNo_ and in this button's Tag. Both have to be set
    // together.
    Command3[0]->setProperty("Tag", pageNo_);
    // The issuer and the swap date (换票日期) are the clerk's, whatever receipt comes next.
    for (int i = 0; i < 23; ++i)
        if (Text3[i] && i != 4 && i != 5) Text3[i]->clear();
    // Without old_ a click on the upper grid does nothing and the commit is refused, so no line of
    // a previous receipt can slip into the next swap.
    old_.reset();
    if (withTree) TreeView1->clear();
    setCounter(1, 0);
}

// ---- The search ---------------------------------------------------------------------------

void frm票据调换处理::Command1_Click() {
    // The reset comes before the conditions are checked, so even a refused search drops the loaded
    // receipt and its pages. The tree keeps its former contents until a search has run without
    // error.
    clearForNewReceipts(false);
    const int i = searchTypeIndex();
    if (i < 0 || i >= int(types_.size())) {
        SwapNotice(QStringLiteral("请选择票据类型"));
        return;
    }
    SwapSearch s;
    s.deptCode = gDeptCode;
    s.type = types_[size_t(i)];
    // A condition is filled in only when ticked; text left in an unticked box has no effect on the
    // search.
    if (Check1->isChecked()) s.payer = SearchPayer->text();
    if (Check2->isChecked()) s.number = SearchNumber->text();
    if (Check3->isChecked()) s.issued = std::make_pair(DTPicker1[0]->date(), DTPicker1[1]->date());
    if (const QString problem = CheckSwapSearch(s); !problem.isEmpty()) {
        SwapNotice(problem);
        return;
    }
    std::vector<SwapCandidate> found;
    // The text for an empty result is fetched inside the try because it also uses the database. It
    // is shown later, once the hourglass is gone.
    QString none;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        found = SearchSwapReceipts(db_, s);
        if (found.empty()) none = SwapSearchFoundNoneText(db_, s, gDeptName);
    } catch (const DbError& e) {
        // Override cursors are stacked by Qt, so each way out after setting one must take it off
        // again, and before the message box rather than behind it.
        QApplication::restoreOverrideCursor();
        SwapNotice(e.text());
        return;
    }
    TreeView1->clear();
    QTreeWidgetItem* book = nullptr;
    for (const SwapCandidate& c : found) {
        // A new book node starts whenever the book differs from that of the previous receipt. This
        // groups correctly only while the receipts of one book come one after another; a book that
        // came back later would get a second node.
        if (!book || book->data(0, Qt::UserRole).toString() != u'R' + c.book) {
            book = new QTreeWidgetItem(TreeView1, {c.book});
            book->setData(0, Qt::UserRole, QString(u'R' + c.book));
            book->setExpanded(true);
        }
        auto* node = new QTreeWidgetItem(book, {c.nodeText()});
        // Receipts carry "P" and their id, books "R" and their name. For id 4711 the key is
        // "P4711"; the click handler and the clean-up after a commit both rely on this form.
        node->setData(0, Qt::UserRole, QStringLiteral("P%1").arg(c.id));
    }
    QApplication::restoreOverrideCursor();
    if (!none.isEmpty()) SwapNotice(none);
    if (TreeView1->topLevelItemCount() > 0) {
        // A book node is created only together with a receipt, so the first one has a child 0.
        // Making it current does not load it; that takes a click or an activation.
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0)->child(0));
        TreeView1->setFocus();
    }
}

void frm票据调换处理::Combo2_Click() {
    clearForNewReceipts(true);
    const int i = searchTypeIndex();
    if (i < 0 || i >= int(types_.size())) return;
    const ExchangeType& t = types_[size_t(i)];
    Command9->show();
    if (t.cls == ExchangeTypeClass::GeneratedLayout) {
        // A generated layout has no book to choose from: the type's own code becomes the single
        // entry and the button that opens the number list is hidden.
        Combo3->clear();
        Combo3->addItem(t.code);
        Combo3->setCurrentIndex(0);
        Text6->setText(QStringLiteral("自动生成"));
        Command9->hide();
    } else {
        票据簿列表();
    }
    // A red-letter invoice only for an invoice type.
    const bool invoice = t.cls == ExchangeTypeClass::Invoice;
    Check5->setEnabled(invoice);
    // A tick left from an invoice type must not survive on a type that cannot have a red-letter
    // invoice.
    if (!invoice) Check5->setChecked(false);
    // Called directly, since setChecked emits no clicked signal and the state that depends on the
    // tick has to follow the new type in either case.
    Check5_Click();
}

// ---- The old receipt ----------------------------------------------------------------------

void frm票据调换处理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    // The reset runs before the node is examined, so a click on a book, or a second click on the
    // same receipt, also discards the pages collected so far.
    clearForNewReceipts(false);
    // The calendar supplies the swap date only when the box is blank; a date the clerk has entered
    // stays.
    if (Text3[5]->text().isEmpty()) Text3[5]->setText(MonthView1->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (!node) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (!key.startsWith(u'P')) return;
    std::optional<SwapOldReceipt> r;
    try {
        r = LoadSwapOldReceipt(db_, key.mid(1).toLongLong());
    } catch (const DbError& e) {
        SwapNotice(e.text());
        return;
    }
    // The receipt can be missing although the tree still lists it. The screen then simply stays
    // empty, with old_ unset.
    if (!r) return;
    old_ = r;
    Text3[10]->setText(r->book);
    Text3[11]->setText(r->number);
    // Without a header only the book and number are shown; the other boxes stay blank from the
    // reset above.
    if (r->hasHeader) {
        Text3[0]->setText(r->payer);
        Text3[1]->setText(r->issueDate);
        Text3[2]->setText(r->issuer);
        Text3[8]->setText(r->method);
        Text3[13]->setText(r->amount.toString(2));
        Text3[14]->setText(r->tax.toString(2));
        // The new receipt starts out with the old payer, which the clerk can change without
        // touching the old one in Text3[0].
        Text3[6]->setText(r->payer);
        Text3[15]->setText(r->address);
        Text3[16]->setText(r->account);
        Text3[17]->setText(r->taxNo);
        Text3[22]->setText(r->remark);
    }
    FlexGrid& g = *MSFlexGrid1;
    // Cutting the grid to its heading first removes text and colours of earlier rows, which
    // growing or shrinking alone could leave behind.
    g.setRows(1);
    // At least one data row is kept even for a receipt without lines, so that selecting row 1 at
    // the end is valid. A receipt with 3 lines gives 4 rows, the heading included.
    g.setRows(1 + std::max<int>(1, int(r->lines.size())));
    for (int i = 0; i < int(r->lines.size()); ++i) {
        const StoredReceiptLine& l = r->lines[size_t(i)];
        const int row = i + 1;
        g.setTextMatrix(row, 0, l.项目);
        g.setTextMatrix(row, 1, l.摘要);
        g.setTextMatrix(row, 2, l.单位);
        // A missing quantity is shown as 0, like the missing prices, amounts and taxes in the
        // columns after it. Twelve significant digits keep 0.1 from showing its binary rounding.
        g.setTextMatrix(row, 3, l.数量 ? QString::number(*l.数量, 'g', 12) : QStringLiteral("0"));
        g.setTextMatrix(row, 4, l.单价.value_or(Money()).toString(2));
        g.setTextMatrix(row, 5, l.金额.value_or(Money()).toString(2));
        // The rate is dereferenced only when it is present and not zero, because value_or(0)
        // catches the missing one first. A rate of 0.06 shows as "0.06".
        g.setTextMatrix(row, 6, l.税率.value_or(0) == 0 ? QStringLiteral("0") : QString::number(*l.税率, 'g', 6));
        g.setTextMatrix(row, 7, l.税额.value_or(Money()).toString(2));
        g.setTextMatrix(row, 9, l.科目代号);
        g.setTextMatrix(row, 10, l.应税科目);
        g.setTextMatrix(row, 11, l.收费项目代号);
        g.setCellBackColor(row, 9, kSwapSubjectColour);
        g.setCellBackColor(row, 10, kSwapSubjectColour);
    }
    fitLineColumns(g, this);
    const int type = searchTypeIndex();
    const bool generated = type >= 0 && type < int(types_.size()) &&
                           types_[size_t(type)].cls == ExchangeTypeClass::GeneratedLayout;
    if (generated) {
        Combo3->clear();
        // With generated numbers there is no book or number to pick, so the controls for it are
        // disabled.
        for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Label1_19, Label1_20, Command9}) w->setEnabled(false);
    } else {
        票据簿列表();
        Text6->clear();
        Text6->setProperty("Tag", QVariant());
        Check4_Click();  // the switches decide what may be chosen now
    }
    setCounter(1, 0);
    MSFlexGrid1->setRow(1);
    MSFlexGrid1->setFocus();
}

// ---- Lines of the page --------------------------------------------------------------------

void frm票据调换处理::MSFlexGrid1_Click() {
    // Copies the clicked line of the old receipt onto the page being built. The padding row of a
    // receipt without lines is ignored by this test.
    if (!old_ || old_->lines.empty()) return;
    for (QWidget* w : std::initializer_list<QWidget*>{List1, List2, List3}) w->hide();
    const int row = MSFlexGrid1->row();
    if (row < 1 || row > int(old_->lines.size())) return;
    // The type of the new receipt has to be known first, as the limit on its lines is reported in
    // terms of that type.
    if (Combo4->currentIndex() < 0) {
        SwapNotice(QStringLiteral("请先确定新票据的票据类型"));
        return;
    }
    const StoredReceiptLine& old = old_->lines[size_t(row - 1)];
    for (int i = 0; i < int(screenLines_.size()); ++i)
        if (screenLines_[size_t(i)].cells[kSwapItem] == old.项目) {
            // An item appears once per page and is recognised by its name. Clicking it again leads
            // to the line already there instead of adding a second one.
            openCellEditor(i + 1, kSwapSummary);
            return;
        }
    // The line limit comes from Combo1's Tag; a missing or non-positive Tag means 12. With a Tag
    // of 8, the eighth line is accepted and the ninth refused.
    const int limit = Combo1->property("Tag").toInt() > 0 ? Combo1->property("Tag").toInt() : 12;
    if (int(screenLines_.size()) >= limit) {
        SwapNotice(SwapLineLimitText(Combo4->currentText(), limit));
        return;
    }
    // The line joins screenLines_ first and the grid is redrawn from it. Only then does its row
    // exist to be coloured and edited; its grid row equals the new size, since row 0 is the
    // heading.
    screenLines_.push_back(TakeSwapLine(old, settings_));
    showScreenLines();
    for (int c : {kSwapSubject, kSwapTaxable}) MSFlexGrid2->setCellBackColor(int(screenLines_.size()), c, kSwapSubjectColour);
    openCellEditor(int(screenLines_.size()), kSwapSummary);
}

// Moves the grid to a cell and, for the columns from summary to quantity, lays Text5 over it. A
// click on another column moves the selection and opens nothing.
void frm票据调换处理::openCellEditor(int row, int col) {
    Text5->hide();
    if (row < 1 || row > int(screenLines_.size())) return;
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(col);
    if (col < kSwapSummary || col > kSwapQuantity) return;
    // Enter is applied to these remembered coordinates, not to the grid's current cell, which may
    // have moved in the meantime.
    editRow_ = row;
    editCol_ = col;
    // The model does not count the heading, so grid row 3 is model row 2.
    const QRect cell = MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(row - 1, col));
    Text5->setGeometry(cell);
    Text5->setText(screenLines_[size_t(row - 1)].cells[size_t(col)]);
    Text5->show();
    Text5->raise();
    Text5->selectAll();
    Text5->setFocus();
}

void frm票据调换处理::MSFlexGrid2_Click() {
    Text5->hide();
    if (screenLines_.empty()) return;
    openCellEditor(MSFlexGrid2->row(), MSFlexGrid2->col());
}

// Tells whether the editor itself may process the key. Enter is handled here in full and so gives
// false, whether or not the value was accepted.
bool frm票据调换处理::Text5_KeyPress(int key, const QString& text) {
    if (SwapEnterKey(key)) {
        if (editRow_ < 1 || editRow_ > int(screenLines_.size())) return false;
        SwapLine& line = screenLines_[size_t(editRow_ - 1)];
        if (editCol_ == kSwapQuantity) {
            // The whole text is the quantity, or it is refused and stays in the editor.
            SwapLine typed = line;
            typed.cells[kSwapQuantity] = Text5->text();
            if (const QString refusal = SwapQuantityRefusal(typed, editRow_); !refusal.isEmpty()) {
                SwapNotice(refusal);
                Text5->setFocus();
                return false;
            }
        }
        line.cells[size_t(editCol_)] = Text5->text();
        if (editCol_ == kSwapQuantity) {
            // The amounts depend on the quantity and are worked out anew before the grid is
            // redrawn; summary and unit influence no figure.
            RecomputeSwapLine(line, settings_);
            showScreenLines();
            Text5->hide();
            MSFlexGrid2->setFocus();
        } else {
            showScreenLines();
            // The redraw has to come first, because the editor is placed over a cell of the
            // refreshed grid.
            openCellEditor(editRow_, editCol_ + 1);  // 摘要 -> 单位 -> 数量
        }
        storeKeptPage();
        return false;
    }
    // The quantity takes digits, "-" and one "."; the summary and unit any key.
    if (editCol_ == kSwapQuantity && !text.isEmpty() && text[0].unicode() >= 32 &&
        DecimalKeyFilter(text[0].unicode(), Text5->text()) == 0)
        return false;
    return true;
}

// A page number beyond the count means a new page that is not in pages_ yet. Its edits stay in
// screenLines_ until it is kept.
void frm票据调换处理::storeKeptPage() {
    if (pageNo_ <= pages_.count()) 修改票据数据(pageNo_);
}

void frm票据调换处理::Command7_Click() {
    if (screenLines_.empty()) {
        SwapNotice(QStringLiteral("无票据项目行可删除!"));
        return;
    }
    if (screenLines_.size() == 1) {
        SwapNotice(QStringLiteral("每张票据至少有一个项目，不能删除这一行"));
        return;
    }
    // The selected row may be the heading or lie past the last line. Clamping turns row 0 into the
    // first line, and the question names the very line that will go.
    const int row = std::clamp(MSFlexGrid2->row(), 1, int(screenLines_.size()));
    if (MsgBox(QStringLiteral("确认要删除【") + screenLines_[size_t(row - 1)].cells[kSwapItem] + QStringLiteral("】这一行吗?"),
               QStringLiteral("系统提示"), MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    screenLines_.erase(screenLines_.begin() + (row - 1));
    showScreenLines();
    storeKeptPage();
    Text5->hide();
}

void frm票据调换处理::Command8_Click() {
    if (screenLines_.empty()) {
        SwapNotice(QStringLiteral("没有票据可删除!"));
        return;
    }
    if (MsgBox(QStringLiteral("确认要删除第 %1 张票据吗?").arg(pageNo_), kAppTitle, MsgIcon::Warning, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    // A new page not yet kept has no entry to erase; dropping it only means showing something
    // else.
    if (pageNo_ <= pages_.count()) pages_.pages.erase(pages_.pages.begin() + (pageNo_ - 1));
    showTotals();
    // Of three pages, deleting page 2 shows the former page 3 as page 2, deleting page 3 falls
    // back to page 2, and deleting the last one left gives a blank page 1.
    if (pageNo_ <= pages_.count()) {
        显示数据(pageNo_);
    } else if (pages_.count() > 0) {
        pageNo_ = pages_.count();
        显示数据(pageNo_);
    } else {
        pageNo_ = 1;
        blankPage();
        setCounter(1, 0);
        Text3[9]->clear();
        Text3[20]->clear();
    }
    Command3[0]->setProperty("Tag", pageNo_);
    Text5->hide();
}

// ---- The red-letter invoice's book and number ---------------------------------------------

void frm票据调换处理::Combo3_Click() {
    // Number and id belong to the book chosen before and are dropped first, so a failed or empty
    // lookup leaves no stale number for the commit.
    Text6->clear();
    Text6->setProperty("Tag", QVariant());
    List3->clear();
    if (Combo3->currentIndex() < 0) return;
    try {
        for (const FreeNumber& n : FreeNumbers(db_, Combo3->currentText())) {
            auto* item = new QListWidgetItem(n.number, List3);
            item->setData(Qt::UserRole, n.id);
        }
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号: %1 , 错误描述: %2")), QStringLiteral("系统提示"),
               MsgIcon::Information);
        return;
    }
    if (List3->count() > 0) {
        List3->setCurrentRow(0);
        // The first free number is taken over at once; the clerk opens the list only to choose
        // another.
        List3_Click(List3->item(0));
    }
}

void frm票据调换处理::Command9_Click() {
    const QPoint at = Text6->mapTo(this, QPoint(0, 0));
    // The list opens upwards, 160 pixels high, and never above the form's edge: a box at y 400
    // gives a top of 240, one at y 100 a top of 0.
    ToggleDropList(List3, QRect(at.x(), std::max(0, at.y() - 160), std::max(Text6->width(), 120), 160));
}

void frm票据调换处理::List3_Click(QListWidgetItem* item) {
    if (!item) return;
    Text6->setText(item->text());
    // The id travels in the Tag beside the visible number; the commit reads both for the
    // red-letter invoice.
    Text6->setProperty("Tag", item->data(Qt::UserRole));
    List3->hide();
}

void frm票据调换处理::无管理收据编号获取(const QString& book) {
    try {
        // Text and Tag are set after the number has been obtained, so an error leaves both
        // unchanged.
        const ledger::NewNumber n = TakeFreeBookNumber(db_, ledger::CurrentActor(), book);
        Text6->setText(n.number);
        Text6->setProperty("Tag", n.id);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("票据簿%1取号失败：").arg(book) + e.text(), kAppTitle, MsgIcon::Information);
    }
}

// ---- The commit ---------------------------------------------------------------------------

std::optional<PrintResult> frm票据调换处理::printOne(const SwapPrintJob& job) {
    ExchangePrintCall call;
    // Tax control is used for each negative job, even one whose type is a layout, and for every
    // type that is not a layout.
    call.taxControl = job.negative || !job.type.isLayout();
    call.invoiceRole = kInvoiceRoleReceiptSwap;
    call.layoutRole = kExchangePrintRole;
    call.caption = job.caption;
    call.officeText = Combo6->currentText();
    call.typeText = job.type.text;
    call.layoutName = job.type.name;
    call.layoutId = job.type.layoutId;
    // Date and office are read from the screen, not from the job, so these boxes must keep their
    // values until the last page has been printed.
    call.issueDate = ParseDate(Text3[5]->text());
    call.header = job.header;
    call.lines = job.lines;
    call.deptCode = gDeptCode;
    call.userName = gUserName;
    return PrintExchangeInvoice(this, call);
}

void frm票据调换处理::Command4_Click() {
    Text5->hide();
    if (!old_) {
        SwapNotice(QStringLiteral("请先查询并选定要调换的原票据。"));
        return;
    }
    // The page on screen goes with the kept ones: a new page is kept as 下一张 keeps it, a
    // kept page takes the changes made to it.
    if (!screenLines_.empty()) {
        const bool kept = pageNo_ <= pages_.count() ? 修改票据数据(pageNo_) : 新增票据数据();
        // When the page cannot be kept the commit stops here, before anything is checked or
        // stored.
        if (!kept) return;
        setCounter(pageNo_, pages_.count());
    }
    if (pages_.count() == 0) {
        SwapNotice(QStringLiteral("还没有新票据：请从原票据的项目中选取新票据的项目，再按“确定/打印”。"));
        return;
    }
    SwapCommit c;
    // The commit works on copies. old_ itself is needed afterwards to find the receipt in the
    // tree.
    c.old = *old_;
    c.old.remark = Text3[12]->text();
    const int type = searchTypeIndex();
    if (type >= 0 && type < int(types_.size())) c.oldType = types_[size_t(type)];
    c.pages = pages_;
    // One type per page in the same order; a page whose index is outside types_ gets an empty
    // type, so the two lists stay equally long.
    for (const SwapPage& p : pages_.pages)
        c.pageTypes.push_back(p.typeIndex >= 0 && p.typeIndex < int(types_.size()) ? types_[size_t(p.typeIndex)] : ExchangeType{});
    c.noPrint = Check4->isChecked();
    // The tick alone is not enough: the box must be enabled and the old receipt must be an
    // invoice.
    c.redLetter = Check5->isChecked() && Check5->isEnabled() && c.oldType.cls == ExchangeTypeClass::Invoice;
    c.red = {Combo3->currentText(), Text6->text(), Text6->property("Tag").toLongLong(), false};
    c.officeText = Combo6->currentText();
    c.settings = settings_;
    const QDate date = ParseDate(Text3[5]->text());
    // A blank or unreadable swap date falls back to today.
    c.date = date.isValid() ? date : Today();
    c.actor = ledger::CurrentActor();
    ExchangeOutcome out;
    // Without printing, the check is made here and the numbers typed on the pages are saved as
    // they stand. With printing, RunPrintedSwap receives the commit together with the print
    // callback.
    if (c.noPrint) {
        QString problem;
        try {
            problem = CheckSwapCommit(db_, c);
        } catch (const DbError& e) {
            problem = e.text();
        }
        if (!problem.isEmpty()) {
            if (problem.startsWith(u'第')) MsgBox(problem, kAppTitle);
            else SwapNotice(problem);
            return;
        }
        std::vector<ExchangeTarget> targets;
        // Targets follow the order of the pages, with the number trimmed of blanks.
        for (const SwapPage& p : c.pages.pages) targets.push_back({p.book, p.number.trimmed(), 0, false});
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = SaveSwap(db_, c, targets, c.redLetter ? std::optional<ExchangeTarget>(c.red) : std::nullopt);
        QApplication::restoreOverrideCursor();
    } else {
        out = RunPrintedSwap(db_, c, printer);
    }
    // On failure the receipt and its pages stay on screen, so the clerk can correct them and
    // commit again.
    if (!out.ok) {
        SwapNotice(out.message);
        return;
    }
    // The old receipt leaves the tree; the screen is empty for the next swap.
    const QString key = QStringLiteral("P%1").arg(old_->id);
    // Both loops run backwards, since deleting a node moves up the ones after it. A book that
    // loses its last receipt goes too.
    for (int b = TreeView1->topLevelItemCount() - 1; b >= 0; --b) {
        QTreeWidgetItem* book = TreeView1->topLevelItem(b);
        for (int i = book->childCount() - 1; i >= 0; --i)
            if (book->child(i)->data(0, Qt::UserRole).toString() == key) delete book->child(i);
        if (book->childCount() == 0) delete book;
    }
    clearForNewReceipts(false);
    setCounter(0, 0);
    // The reset keeps the swap date, so it is set to today explicitly for the next swap.
    Text3[5]->setText(TodayText());
    SwapNotice(QStringLiteral("更换票据完成"));
}
