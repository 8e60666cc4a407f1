/*
 * Runs the fee grid of the dialog and turns its rows into receipts. fees_ holds the data and
 * MSFlexGrid1 only displays it: a click puts a line edit or drop button over the cell, typing and
 * list picks change fees_, and showFeeRow or showFees copies the result back. Command9_Click
 * stores the rows in stages, first printed receipts on picked numbers, then printed layouts, then
 * the unprinted groups, and marks rows as stored only after their database step succeeded.
 * editing_ is raised while code itself moves or fills the grid, so that the cell-change handler
 * does not open an editor.
 */
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "print_file/print_file.h"
#include "services/renovation_collection.h"
#include "services/renovation_form.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// 数量, 单价 and 金额 hold amounts such as "1234567.89" before the grid widens to its rows.
const QString kFeeFormat = QStringLiteral("<序|<收费项目       |<科目编号       |>数量      |>单价         |>金额         |"
                                          "<票据类型     |^打印|<票据簿编号    |<票据编号   |<|<");
const QString kNumberedPrintForm = QStringLiteral("frm打印文件导出");
const QString kLayoutPrintForm = QStringLiteral("frm自定义票据打印");

// The print marks: a box, ticked when the system prints the receipt; blue while unsaved, grey once stored.
QString FeeMarkText(FeeMark m) { return m == FeeMark::On || m == FeeMark::Printed ? QStringLiteral("☑") : QStringLiteral("☐"); }
QColor FeeMarkColour(FeeMark m) { return m == FeeMark::Off || m == FeeMark::On ? QColor(0, 0, 255) : QColor(128, 128, 128); }

// The parent is the grid's viewport, so placeOnCell can use cell rectangles as they are. The
// button stays hidden until its column is clicked.
QToolButton* FeeDropButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(Qt::DownArrow);
    b->hide();
    return b;
}

// The lists are children of the dialog, not of the grid, so they can hang below the grid's edge
// without being cut off. toggleList has to convert the cell's position for that reason.
QListWidget* FeeList(QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->hide();
    l->resize(TwipsToPixels(2400), TwipsToPixels(2000));
    return l;
}

// Enter in the cell editor goes to the grid's handler; F4 or Alt+Down opens the column's list.
class FeeEditorKeys : public QObject {
public:
    // Passes key presses to the function given; returning true there swallows the key, false lets
    // the widget handle it as usual. The parent owns the filter, so installing it needs no
    // clean-up.
    FeeEditorKeys(QObject* parent, std::function<bool(int, Qt::KeyboardModifiers)> key) : QObject(parent), key_(std::move(key)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        return key_(k->key(), k->modifiers());
    }

private:
    std::function<bool(int, Qt::KeyboardModifiers)> key_;
};
}

void frm装修登记::buildFees() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("fees"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new QLabel(QStringLiteral("相关收费清单"), box));
    MSFlexGrid1 = new FlexGrid(box);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(kFeeFormat);
    // The header counts as a row here: two rows are the header and the empty entry row, just as
    // showFees sets rowCount() + 1.
    MSFlexGrid1->setRows(2);
    // Cells are edited through Text2 laid over them. Qt's own editor would change the grid's text
    // without changing fees_.
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns 10 (settled) and 11 (the stored row's ID) are filled like the others but given no
    // width.
    MSFlexGrid1->setColWidth(10, 0);
    MSFlexGrid1->setColWidth(11, 0);
    MSFlexGrid1->setEnabled(false);
    col->addWidget(MSFlexGrid1, 1);
    auto* buttons = new QHBoxLayout;
    Command8 = new QPushButton(QStringLiteral("删除一行"), box);
    Command9 = new QPushButton(QStringLiteral("票据打印/保存相关收费数据"), box);
    Command10 = new QPushButton(QStringLiteral("退款处理"), box);
    for (QPushButton* b : {Command8, Command9, Command10}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    col->addLayout(buttons);

    Text2 = new QLineEdit(MSFlexGrid1->viewport());
    Text2->setFrame(false);
    Text2->hide();
    Command7 = FeeDropButton(MSFlexGrid1->viewport());
    Command11 = FeeDropButton(MSFlexGrid1->viewport());
    Command12 = FeeDropButton(MSFlexGrid1->viewport());
    Command13 = FeeDropButton(MSFlexGrid1->viewport());
    List1 = FeeList(this);
    List2 = FeeList(this);
    List3 = FeeList(this);
    List4 = FeeList(this);

    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    // Moving by keyboard opens the cell's editor as a click does; the print mark toggles only by a
    // click or Space (a mouse press moves the current cell before its click arrives).
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int, int c) {
        // Skips moves made by code and moves that belong to a mouse press, which cellClicked
        // handles. Requiring focus keeps the editor from opening while the clerk works elsewhere
        // in the dialog.
        if (!editing_ && MSFlexGrid1->hasFocus() && QApplication::mouseButtons() == Qt::NoButton && c != 7)
            MSFlexGrid1_Click();
    });
    MSFlexGrid1->installEventFilter(new FeeEditorKeys(this, [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Space || MSFlexGrid1->col() != 7) return false;
        MSFlexGrid1_Click();
        return true;
    }));
    // An open list stands at a fixed place in the dialog and would stay there while its cell
    // scrolls away, so scrolling either way closes the editors.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditors(); });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditors(); });
    // textEdited fires for typing only, not for setText. Filling the editor from a cell or from
    // List1 therefore does not write back into the row.
    connect(Text2, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
        // Typing goes to the grid's current cell, so the row is checked each time: it must lie
        // within fees_, and a stored row is not changed.
        if (r < 1 || r > fees_.rowCount() || fees_.row(r).stored()) return;
        fees_.row(r).setCell(c, t);
        MSFlexGrid1->setTextMatrix(r, c, t);
        // Column 5 is redrawn only when fillAmount reports a change, and is then widened if the
        // new amount needs it. Other cells of the row need no redraw.
        if ((c == 3 || c == 4) && fees_.fillAmount(r)) {
            MSFlexGrid1->setTextMatrix(r, 5, fees_.row(r).amount);
            GridWidenToRow(*MSFlexGrid1, r, this, 5, 5);
        }
    });
    Text2->installEventFilter(new FeeEditorKeys(this, [this](int key, Qt::KeyboardModifiers mods) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // 13 is the carriage return, the one key Text2_KeyPress acts on; the main Enter key
            // and the keypad's both arrive as it.
            Text2_KeyPress(13);
            return true;
        }
        // Command7 is placed only over column 1, so its visibility tells that the editor stands on
        // the charge item; in columns 2 to 5 these keys go on to the line edit.
        if ((key == Qt::Key_F4 || (key == Qt::Key_Down && (mods & Qt::AltModifier))) && Command7->isVisible()) {
            Command7_Click();
            return true;
        }
        return false;
    }));
    connect(Command7, &QToolButton::clicked, this, [this] { Command7_Click(); });
    connect(Command11, &QToolButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QToolButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QToolButton::clicked, this, [this] { Command13_Click(); });
    for (QListWidget* l : {List1, List2, List3, List4}) {
        connect(l, &QListWidget::itemClicked, this, [this, l](QListWidgetItem*) {
            if (l == List1) List1_Click();
            else if (l == List2) List2_Click();
            else if (l == List3) List3_Click();
            else List4_Click();
        });
        // Lets Enter on a list entry pick it as a click does. Where one click raises both signals,
        // the first hides the list and the handler's visibility check drops the second.
        connect(l, &QListWidget::itemActivated, this, [l](QListWidgetItem* i) { emit l->itemClicked(i); });
    }
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
}

// Column 7 is drawn apart because its content is not text of the row: the mark gives both the tick
// and the colour.
void frm装修登记::showFeeRow(int r) {
    const FeeRow& x = fees_.row(r);
    for (int c : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) MSFlexGrid1->setTextMatrix(r, c, x.cell(c));
    MSFlexGrid1->setTextMatrix(r, 7, FeeMarkText(x.mark));
    MSFlexGrid1->setCellForeColor(r, 7, FeeMarkColour(x.mark));
}

void frm装修登记::showFees() {
    // Removing rows can move the current cell, which would otherwise open an editor in the middle
    // of the redraw.
    editing_ = true;
    MSFlexGrid1->setRows(fees_.rowCount() + 1);
    for (int r = 1; r <= fees_.rowCount(); ++r) showFeeRow(r);
    GridWidenShownColumns(*MSFlexGrid1, this);
    editing_ = false;
}

// Row and column are set one after the other, so the grid passes through a halfway cell; editing_
// keeps an editor from opening there. Callers that want the editor call MSFlexGrid1_Click
// afterwards.
void frm装修登记::setCurrentCell(int row, int col) {
    editing_ = true;
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    editing_ = false;
}

// Nothing typed is lost by hiding Text2, as each edit has already gone into fees_.
void frm装修登记::hideEditors() {
    for (QWidget* w : std::initializer_list<QWidget*>{Text2, Command7, Command11, Command12, Command13, List1, List2, List3, List4})
        w->hide();
}

void frm装修登记::placeOnCell(QWidget* w, int row, int col, bool rightEnd) {
    // Grid rows count the header and model rows do not: grid row 1 is model row 0.
    const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row - 1, col));
    if (rightEnd) {
        // The button is as wide as the cell is high, but at least 16 pixels. QRect::right() is the
        // last pixel inside, hence the + 1: a cell from 100 to 179, 24 high, gets a button from
        // 156 to 179.
        const int side = std::max(16, cell.height());
        w->setGeometry(cell.right() - side + 1, cell.top(), side, cell.height());
    } else {
        w->setGeometry(cell);
    }
    w->show();
    w->raise();
}

// The one entry point for opening a cell: mouse, keyboard and the code that moves on after a pick
// all come here. It works on the current cell, so that must be set first. Buttons follow the kind
// of row: a stored row offers a refund and no editor, an unsaved one above the entry row can be
// deleted.
void frm装修登记::MSFlexGrid1_Click() {
    hideEditors();
    const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
    if (r < 1 || r > fees_.rowCount()) return;
    // The refund panel shows one fee row: another row closes it rather than leave it showing.
    if (Picture2->isVisible() && fees_.row(r).id != panelFee_) Command14_Click();
    if (r < fees_.entryRow()) {
        if (fees_.row(r).stored()) {
            Command8->setEnabled(false);
            Command10->setEnabled(true);
            MSFlexGrid1->selectRow(r - 1);
            // Leaves before any editor is placed; this is what keeps the cells of a stored row
            // closed to typing and picking.
            return;
        }
        Command8->setEnabled(true);
    }
    // Only a stored row can be refunded.
    Command10->setEnabled(false);
    // Refers into the rows fees_ holds. togglePrint below may append a row and move them in
    // memory, so x must not be used after that call.
    FeeRow& x = fees_.row(r);
    if (c >= 1 && c <= 5) {
        Text2->setText(MSFlexGrid1->textMatrix(r, c));
        placeOnCell(Text2, r, c, false);
        Text2->setFocus();
        Text2->selectAll();
    }
    switch (c) {
    // Comes after Text2 was placed on the same cell: placeOnCell raises what it shows, so the
    // button ends up over the editor's right end.
    case 1: placeOnCell(Command7, r, c, true); break;
    case 6:
        placeOnCell(Command11, r, c, true);
        Command11->setFocus();
        break;
    case 7: {
        // The whole grid is redrawn because toggling can append an entry row. In that case the
        // cursor goes to the new row, where there is nothing to delete or refund.
        const bool appended = fees_.togglePrint(r);
        showFees();
        if (appended) {
            setCurrentCell(fees_.entryRow(), 1);
            Command8->setEnabled(false);
            Command10->setEnabled(false);
        }
        break;
    }
    case 8:
        // The book is picked by hand only for a receipt that is not printed. For a printed one,
        // book and number come back from the print screen, and a generated number has none to
        // pick. Column 9 has the same condition.
        if (!x.generated() && !x.values.printMode) {
            placeOnCell(Command12, r, c, true);
            Command12->setFocus();
        }
        break;
    case 9:
        if (!x.generated() && !x.values.printMode) {
            // The numbers in List4 are those of the picked book, so without a book there is
            // nothing to offer.
            if (x.book.isEmpty()) {
                MsgBox(QStringLiteral("请选择票据簿编号"), kAppTitle);
                break;
            }
            placeOnCell(Command13, r, c, true);
            Command13->setFocus();
        }
        break;
    default: break;
    }
}

void frm装修登记::Text2_KeyPress(int key) {
    if (key != 13) return;
    const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
    if (r < 1 || r > fees_.rowCount()) return;
    // Must come before the move: the click handler fills Text2 from the grid's text, so column 5
    // opens with the new amount only if the row was redrawn first.
    if (c == 4 && fees_.computeAmount(r)) showFeeRow(r);
    // Enter walks the row from left to right: from column 4 to 5 in the editor, and from 5 to 6,
    // where the drop button of the receipt entries takes the focus.
    if (c < 6) {
        setCurrentCell(r, c + 1);
        MSFlexGrid1_Click();
    }
}

// A second press of the same drop button closes the list. The list opens just under the current
// cell, whose position is converted from the viewport to the dialog, the list's parent.
void frm装修登记::toggleList(QListWidget* list, bool alignRight) {
    if (list->isVisible()) {
        list->hide();
        return;
    }
    const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
    const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(r - 1, c));
    const QPoint below = MSFlexGrid1->viewport()->mapTo(this, cell.bottomLeft() + QPoint(0, 1));
    // Lines up the right edges, so the list reaches leftwards from its cell: a cell at 500, 90
    // wide, and a list 160 wide put the list at 430.
    if (alignRight) list->move(below.x() + cell.width() - list->width(), below.y());
    else list->setGeometry(below.x(), below.y(), std::max(cell.width(), TwipsToPixels(1500)), list->height());
    list->show();
    list->raise();
    list->setFocus();
    // Gives the arrow keys and Enter a starting point. Setting the current row raises no click, so
    // nothing is picked by it.
    if (list->count() > 0 && list->currentRow() < 0) list->setCurrentRow(0);
}

void frm装修登记::Command7_Click() { toggleList(List1, false); }
void frm装修登记::Command11_Click() { toggleList(List2, true); }
void frm装修登记::Command12_Click() { toggleList(List3, false); }
void frm装修登记::Command13_Click() { toggleList(List4, false); }

void frm装修登记::List1_Click() {
    if (!List1->isVisible()) return;  // picked already (a click that also activates)
    const int i = List1->currentRow();
    const int r = MSFlexGrid1->row();
    if (i < 0 || i >= items_.size() || r < 1) return;
    fees_.pickItem(r, items_[i]);
    showFeeRow(r);
    // The editor still shows the old text of the cell and has to be brought in line with the row
    // by hand.
    Text2->setText(items_[i].name);
    List1->hide();
    Text2->setFocus();
}

void frm装修登记::List2_Click() {
    if (!List2->isVisible()) return;  // picked already (a click that also activates)
    const int i = List2->currentRow();
    const int r = MSFlexGrid1->row();
    if (i < 0 || i >= entries_.size() || r < 1) return;
    const ReceiptEntryChoice& entry = entries_[i];
    QString program;
    // Only a receipt type has a printing program to look up; a layout goes to pickEntry with an
    // empty name.
    if (!entry.layout) {
        try {
            program = FindPrintProgram(db_, gDeptCode, entry.text);
        } catch (const DbError& e) {
            // After the message the pick goes on with an empty program, so for this row a failed
            // lookup counts as having none.
            MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        }
    }
    bool noProgram = false;
    const PickNext next = fees_.pickEntry(r, entry, program, &noProgram);
    showFees();
    if (noProgram)
        MsgBox(QStringLiteral("您没有设置") + entry.text + QStringLiteral("的打印系统，只能选择不打印票据方式"), kAppTitle);
    List2->hide();
    afterPick(next, r);
}

// Carries out what pickEntry decided. The target cell is made current first and then opened as if
// clicked; `r` is the row the pick was made on, which need not be the entry row.
void frm装修登记::afterPick(PickNext next, int r) {
    switch (next) {
    case PickNext::NewEntryRow:
        setCurrentCell(fees_.entryRow(), 1);
        MSFlexGrid1_Click();
        break;
    case PickNext::EntryRowCell:
        setCurrentCell(fees_.entryRow(), MSFlexGrid1->col());
        MSFlexGrid1_Click();
        break;
    case PickNext::BookCell:
        票据簿列表(r);
        setCurrentCell(r, 8);
        MSFlexGrid1_Click();
        break;
    case PickNext::Stay: break;
    }
}

// Refills List3 for the receipt entry of the given row. An empty result is explained at once,
// since the drop button would otherwise open an empty list without a reason.
void frm装修登记::票据簿列表(int row) {
    List3->clear();
    try {
        List3->addItems(RenovationBooks(db_, gDeptCode, fees_.row(row).entry));
        if (List3->count() == 0) MsgBox(WhyNoRenovationBooks(db_, gDeptCode, gDeptName, fees_.row(row).entry), kAppTitle);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
    }
}

// Picking a book also loads its free numbers, so List4 is ready when column 9 is clicked.
void frm装修登记::List3_Click() {
    if (!List3->isVisible()) return;  // picked already (a click that also activates)
    QListWidgetItem* item = List3->currentItem();
    const int r = MSFlexGrid1->row();
    if (!item || r < 1) return;
    fees_.pickBook(r, item->text());
    showFeeRow(r);
    List3->hide();
    List4->clear();
    // List4 and numberIds_ are cleared and filled together: row i of the list belongs to
    // numberIds_[i], and List4_Click relies on it.
    numberIds_.clear();
    try {
        for (const FreeNumber& n : FreeNumbers(db_, item->text())) {
            List4->addItem(n.number);
            numberIds_ << n.id;
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
    }
    MSFlexGrid1->setFocus();
}

void frm装修登记::List4_Click() {
    if (!List4->isVisible()) return;  // picked already (a click that also activates)
    const int i = List4->currentRow();
    const int r = MSFlexGrid1->row();
    if (i < 0 || i >= numberIds_.size() || r < 1) return;
    const bool appended = fees_.pickNumber(r, List4->item(i)->text(), numberIds_[i]);
    showFees();
    List4->hide();
    // A pick on an earlier row sends the clerk on to the entry row with its editor open. A pick on
    // the entry row has just completed that line and appended a new one, so the cursor stays on
    // the finished row, which can now be deleted.
    if (!appended) {
        setCurrentCell(fees_.entryRow(), 1);
        MSFlexGrid1_Click();
        return;
    }
    setCurrentCell(r, 1);
    Command8->setEnabled(true);
    MSFlexGrid1->setFocus();
}

void frm装修登记::Command8_Click() {
    const int r = MSFlexGrid1->row();
    if (!fees_.deleteRow(r)) return;
    // Text2 writes to whatever row is current, so it is closed before the rows below move up.
    hideEditors();
    showFees();
    // The cursor keeps its row number and so lands on the row that moved up. With the entry row at
    // 4, deleting row 3 makes row 3 the entry row, and the cursor stands there.
    setCurrentCell(std::min(r, fees_.entryRow()), 1);
    Command8->setEnabled(false);
}

// Brings rows in line with what the database already holds; it writes nothing itself and does not
// redraw. ids[i] belongs to rows[i], and a missing one leaves the ID 0. An empty book keeps the
// row's own, while the number is always replaced.
void frm装修登记::applyStored(const QList<int>& rows, const QString& book, const QString& number,
                             const std::vector<qint64>& ids, FeeMark mark) {
    for (int i = 0; i < rows.size(); ++i) {
        FeeRow& x = fees_.row(rows[i]);
        if (!book.isEmpty()) x.book = book;
        x.number = number;
        x.mark = mark;
        x.id = i < int(ids.size()) ? ids[size_t(i)] : 0;
        x.showAsStored();
    }
}

// Takes the groups that are printed and whose number is not generated; printLayoutGroups takes the
// printed ones that are. A group that cannot be printed is reported and skipped, and the next ones
// still run.
void frm装修登记::printNumberedGroups(const QList<ReceiptGroup>& groups) {
    const ledger::Actor actor = ledger::CurrentActor();
    const QString payer = Text1[5]->text();
    for (const ReceiptGroup& g : groups) {
        if (!g.print || g.generated) continue;
        // The type code is what stands before the first blank: "01 收据" gives "01". An entry
        // without a blank has no code and ends in the same message as a missing printing program.
        const int blank = g.entry.indexOf(u' ');
        int limit = -1;
        try {
            limit = blank < 0 ? -1 : PrintedReceiptLineLimit(db_, gDeptCode, g.entry.left(blank));
        } catch (const DbError& e) {
            MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
            continue;
        }
        if (limit < 0) {
            MsgBox(QStringLiteral("未设置打印系统，无法打印票据"), kAppTitle);
            continue;
        }
        // The print file carries at most five lines a receipt.
        for (const QList<int>& rows : CutIntoReceipts(g.rows, std::min(limit, kPrintFileMaxLines))) {
            // Each piece is a receipt of its own, with its own request, number and storing. Pieces
            // already printed stay stored if a later one is given up. The piece size is the
            // smaller limit: a machine limit of 12 gives way to the file's five, a limit of 3
            // stands.
            ReceiptPrintRequest req;
            req.role = kRenovationPrintRole;
            req.receiptTypeText = g.entry;
            req.receipt.lines.lines = FeeReceiptLines(fees_, rows);
            // Needs the lines in place, as the totals are computed from them.
            RecomputeTotals(req.receipt.lines);
            req.receipt.header.payer = payer;
            req.receipt.deptCode = gDeptCode;
            req.receipt.userName = gUserName;
            req.receipt.today = Today();
            // The storing function is copied along with the request and runs from the print
            // screen. The shared vector is how the new IDs get back to this method.
            auto ids = std::make_shared<std::vector<qint64>>();
            // Local copies, so that the [=] function below holds the values themselves. Naming the
            // members in it would capture `this` and read the grid as it is at the time of the
            // call.
            const FeeGrid snapshot = fees_;
            const qint64 renovation = renovationId_;
            req.storeWithReceipt = [=](Db& db, const PrintResult& printed) {
                *ids = StoreNumberedPrint(db, actor, snapshot, rows, printed, payer, renovation);
            };
            RunScreen(kNumberedPrintForm, ScreenRequest{.role = kRenovationPrintRole, .caller = this, .request = req});
            BringScreenToFront(this);
            if (*req.result) applyStored(rows, req.result->value().book, req.result->value().number, *ids, FeeMark::Printed);
        }
    }
}

// One receipt for each group, without cutting it into pieces and without asking for a printing
// program. The layout's name comes from the group's receipt entry.
void frm装修登记::printLayoutGroups(const QList<ReceiptGroup>& groups) {
    const QString payer = Text1[5]->text();
    for (const ReceiptGroup& g : groups) {
        if (!g.print || !g.generated) continue;
        ReceiptPrintRequest req;
        req.role = kRenovationPrintRole;
        CallerReceiptData data;
        data.layoutName = g.entry;
        data.payer = payer;
        data.lines = FeeCallerLines(fees_, g.rows);
        data.issueDate = Today();
        req.callerReceipt = data;
        auto ids = std::make_shared<std::vector<qint64>>();
        const FeeGrid snapshot = fees_;
        const qint64 renovation = renovationId_;
        // Copied because the storing function needs its own list; the same rows are marked
        // afterwards.
        const QList<int> rows = g.rows;
        // Inserts through the Db it is handed, not db_, together with the book and number the
        // print screen reports.
        req.storeWithReceipt = [=](Db& db, const PrintResult& printed) {
            *ids = InsertFeeRows(db, ledger::CurrentActor(), renovation, snapshot, rows, printed.book, printed.number, true);
        };
        RunScreen(kLayoutPrintForm, ScreenRequest{.role = kRenovationPrintRole, .caller = this, .request = req});
        BringScreenToFront(this);
        if (*req.result && !req.result->value().book.isEmpty())
            applyStored(rows, {}, req.result->value().number, *ids, FeeMark::Printed);
    }
}

// Checks come first and writes after: an unfinished entry row, a refused plan or a number already
// taken stops everything before the first receipt. After that the stages are independent, and what
// one has stored stays when a later one fails.
void frm装修登记::Command9_Click() {
    if (renovationId_ == 0) return;
    hideEditors();
    // A line typed on the entry row is finished before anything is stored.
    if (const QString unfinished = fees_.unfinishedEntryRow(); !unfinished.isEmpty()) {
        MsgBox(unfinished, kAppTitle);
        return;
    }
    // The groups refer to grid rows by number. They stay valid through the printing below because
    // nothing there adds or removes rows.
    const CollectionPlan plan = PlanCollection(fees_);
    if (!plan.refusal.isEmpty()) {
        MsgBox(plan.refusal, kAppTitle);
        return;
    }
    if (plan.groups.isEmpty()) return;
    try {
        // The free numbers were read when the book was picked, and another workstation may have
        // used one since.
        if (const QString taken = CheckPickedReceiptsFree(db_, plan.groups); !taken.isEmpty()) {
            MsgBox(taken, kAppTitle, MsgIcon::Warning);
            return;
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    printNumberedGroups(plan.groups);
    printLayoutGroups(plan.groups);
    const bool unprinted = std::any_of(plan.groups.begin(), plan.groups.end(), [](const ReceiptGroup& g) { return !g.print; });
    if (unprinted) {
        BusyCursor busy;
        try {
            // The unprinted groups go to the database in one call, and the rows are marked only
            // after it returned. On an error they keep their blue marks and can be saved again.
            const RecordedFees recorded =
                RecordUnprintedGroups(db_, ledger::CurrentActor(), fees_, plan.groups, Text1[5]->text(), renovationId_);
            for (auto it = recorded.ids.cbegin(); it != recorded.ids.cend(); ++it) {
                // Both maps are keyed by grid row, so the ID and the number of a row are found
                // under the same key.
                FeeRow& x = fees_.row(it.key());
                x.number = recorded.numbers.value(it.key());
                x.mark = FeeMark::Recorded;
                x.id = it.value();
                x.showAsStored();
            }
        } catch (const DbError& e) {
            MsgBox(SaveFailedText(QStringLiteral("不打印票据的收费没有保存（已全部撤销）："), e), kAppTitle, MsgIcon::Warning);
        }
    }
    // Runs after success and failure alike: receipts printed before an error are stored and must
    // show so.
    showFees();
}

void frm装修登记::添加票据信息(int row) {
    // entries_ is passed so that the copy can tell whether the row's receipt entry is a receipt
    // type or a layout.
    if (const QString refused = CopyFeeRowToRecords(fees_, row, entries_, receiptLines_); !refused.isEmpty())
        MsgBox(refused, kAppTitle, MsgIcon::Warning);
}

void frm装修登记::票据消耗(const QString& rowList) {
    ReceiptGroup g;
    for (const QString& r : rowList.split(u',', Qt::SkipEmptyParts)) {
        // Text that is no number becomes 0 and is dropped, like the entry row, stored rows and
        // rows beyond the grid. With the entry row at 5, "2,x,,9" leaves only row 2.
        const int row = r.trimmed().toInt();
        if (row >= 1 && row < fees_.entryRow() && !fees_.row(row).stored()) g.rows << row;
    }
    if (renovationId_ == 0 || g.rows.isEmpty()) return;
    // Entry, book and number are taken from the first row kept and stand for the whole group, so
    // the list is meant to hold rows of one receipt.
    const FeeRow& first = fees_.row(g.rows.first());
    g.entry = first.entry;
    g.book = first.book;
    g.number = first.number;
    const QDate date = ParseDate(Text1[0]->text());
    if (g.number.isEmpty() || !date.isValid()) {
        MsgBox(g.number.isEmpty() ? QStringLiteral("请输入票据编号") : QStringLiteral("登记日期不是日期，不能记入票据。"), kAppTitle);
        return;
    }
    BusyCursor busy;
    try {
        const RecordedFees recorded = ConsumeReceipt(db_, ledger::CurrentActor(), fees_, g, Text1[2]->text(), date, renovationId_);
        // The IDs are keyed by grid row while applyStored matches by position, so it is called for
        // one row at a time. The empty book leaves each row's own in place.
        for (int row : g.rows) applyStored({row}, {}, g.number, {recorded.ids.value(row)}, FeeMark::Recorded);
        showFees();
    } catch (const DbError& e) {
        MsgBox(SaveFailedText(QStringLiteral("收费没有保存（已全部撤销）："), e), kAppTitle, MsgIcon::Warning);
    }
}
