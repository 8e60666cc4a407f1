/*
 * Shows one household's move-in charges in a grid, where rows are edited, added and deleted, and
 * saves them through the ledger. Loaded rows and a list's rows enter by appendRow, typed text by
 * Enter in the floating editor Text2; gridRows turns the finished rows back into MoveInChargeRow
 * values for the total, the save and the delete. A saved row's values as read travel in its row
 * data. An empty column 0 marks an unfinished row, and dirty_ keeps a return to the screen from
 * reloading over unsaved work.
 */
#include "receivables/movein_charges_form.h"
#include "common/unsaved_work.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/screens_requests.h"
#include "common/ui_services.h"
#include "receivables/movein_printout.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// These two captions of Command1 are also the record of adding mode: adding() compares the
// button's text with kMoveInCancelAdd, so the caption may be changed only through setAdding.
const QString kMoveInAdd = QStringLiteral("新增");
const QString kMoveInCancelAdd = QStringLiteral("取消新增");
// Holds zjId as text, empty for a row not saved yet. The column has width 0, and Grid3_Click sends
// a current cell beyond column 7 elsewhere, so the key is never edited.
constexpr int kMoveInKeyCol = 9;
const QColor kMoveInLocked(220, 232, 210);
// Each entry of List1 keeps its index in choices_ here; List1_Click finds the subject name and
// code by it.
constexpr int kMoveInChoiceRole = Qt::UserRole;

QPushButton* MoveInButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
}

Frm进户收费::Frm进户收费(Db& db, const ScreenRequest& request, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("Frm进户收费"));
    setWindowTitle(QStringLiteral("进户收费"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    resize(TwipsToPixels(11500), TwipsToPixels(6200));

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("进户收费清单"), this);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(TwipsToPixels(3600));
    listLabel->setBuddy(Combo1);
    top->addWidget(listLabel);
    top->addWidget(Combo1);
    top->addStretch(1);
    auto* totalLabel = new QLabel(QStringLiteral("合计金额"), this);
    Text1 = new QLineEdit(QStringLiteral("0.00"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setAlignment(Qt::AlignRight);
    top->addWidget(totalLabel);
    top->addWidget(Text1);
    outer->addLayout(top);

    Grid3 = new FlexGrid(this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    Grid3->setFormatString(QStringLiteral("<序|<项目                |>数量   |>单价   |>金额     |<科目名称      |"
                                          "<科目编号            |^票据类型|<票据编号|"));
    Grid3->setFixedCols(1);
    Grid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid; it never moves the current cell (hiding the focused cell editor
    // would otherwise step the cell on).
    Grid3->setRows(1);
    Grid3->setColWidth(kMoveInKeyCol, 0);
    outer->addWidget(Grid3, 1);

    // A child of the viewport, because visualRect gives cell positions in viewport coordinates and
    // placeEditor uses them unchanged. List1 and List2 are children of the form instead, and
    // showDropList has to map their position.
    Text2 = new QLineEdit(Grid3->viewport());
    Text2->setObjectName(QStringLiteral("Text2"));
    InstallDecimalFilter(Text2);
    SetDecimalFilterActive(Text2, false);
    Text2->installEventFilter(this);
    Text2->hide();
    Command7 = MoveInButton(QStringLiteral("Command7"), QStringLiteral("…"), Grid3->viewport());
    Command8 = MoveInButton(QStringLiteral("Command8"), QStringLiteral("…"), Grid3->viewport());
    for (QPushButton* b : {Command7, Command8}) b->hide();
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->addItems({QStringLiteral("发票"), QStringLiteral("收据")});
    for (QListWidget* l : {List1, List2}) {
        l->hide();
        l->installEventFilter(this);
    }

    auto* buttons = new QHBoxLayout;
    Command1 = MoveInButton(QStringLiteral("Command1"), kMoveInAdd, this);
    Command2 = MoveInButton(QStringLiteral("Command2"), QStringLiteral("确定"), this);
    Command3 = MoveInButton(QStringLiteral("Command3"), QStringLiteral("删除"), this);
    Command4 = MoveInButton(QStringLiteral("Command4"), QStringLiteral("清单打印"), this);
    Command5 = MoveInButton(QStringLiteral("Command5"), QStringLiteral("票据打印"), this);
    Command6 = MoveInButton(QStringLiteral("Command6"), QStringLiteral("关闭"), this);
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6}) buttons->addWidget(b);
    // Nothing can be saved, deleted or printed until rows are loaded or added; Form_Activate and
    // the click handlers enable these buttons.
    for (QPushButton* b : {Command2, Command3, Command4, Command5}) b->setEnabled(false);
    outer->addLayout(buttons);

    setTabOrder(Combo1, Grid3);
    setTabOrder(Grid3, Command1);

    // activated also comes when the user picks the list already selected; 调用 then leaves out the
    // items the grid holds.
    connect(Combo1, &QComboBox::activated, this, [this](int) { 调用(); });
    connect(Grid3, &FlexGrid::cellClicked, this, [this](int, int) { Grid3_Click(); });
    // While the editor or a button has the focus, a setRow or setCol from code opens nothing here,
    // so the handlers call Grid3_Click themselves after moving the cell.
    connect(Grid3, &FlexGrid::currentCellChanged, this, [this](int, int) {
        if (Grid3->hasFocus()) Grid3_Click();  // the arrow keys choose a cell as a click does
    });
    // The editor has a fixed place in the viewport; after scrolling it would lie over another cell
    // than the one it writes to.
    for (QScrollBar* bar : {Grid3->verticalScrollBar(), Grid3->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, Text2, &QWidget::hide);
    connect(List1, &QListWidget::itemActivated, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List2, &QListWidget::itemActivated, this, [this] { List2_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

    work_ = new UnsavedWork(this, QStringLiteral("当前业户的进户收费"));
    work_->alsoUnsaved([this] { return dirty_; });
    work_->savesBy([this] { Command2_Click(); });
    applyRequest(request);
    // Every return to the screen reloads it, unless it holds unsaved rows.
    OnScreenActivate(this, [this] {
        if (!dirty_) Form_Activate();
    });
}

// A request of another type leaves office, household and area as they are. A household id of 0
// means none: loading, list expansion, saving and list printing then do nothing.
void Frm进户收费::applyRequest(const ScreenRequest& request) {
    if (const auto* r = RequestAs<MoveInChargesRequest>(request)) {
        office_ = r->office.trimmed();
        zhId_ = r->householdId;
        area_ = r->area;
    }
}

void Frm进户收费::takeRequest(const ScreenRequest& request) {
    const auto* r = RequestAs<MoveInChargesRequest>(request);
    if (!r || (r->householdId == zhId_ && r->office.trimmed() == office_)) return;
    // Asked before the fields change: if the user keeps the unsaved rows, zhId_ and office_ must
    // still be those of the rows in the grid, or a later save would book them to the other
    // household.
    if (!work_->mayDrop()) return;
    applyRequest(request);
    Form_Activate();
}

bool Frm进户收费::adding() const { return Command1->text() == kMoveInCancelAdd; }

void Frm进户收费::setAdding(bool on) { Command1->setText(on ? kMoveInCancelAdd : kMoveInAdd); }

// Element 5 of the row data is the open flag written by appendRow and Command2_Click. A row not
// saved yet has no row data, so the list is empty and the row counts as editable.
bool Frm进户收费::lockedAt(int row) const {
    const QVariantList read = Grid3->rowData(row).toList();
    return read.size() == 6 && !read[5].toBool();
}

void Frm进户收费::hideEditor() {
    for (QWidget* w : {static_cast<QWidget*>(Text2), static_cast<QWidget*>(List1), static_cast<QWidget*>(List2),
                       static_cast<QWidget*>(Command7), static_cast<QWidget*>(Command8)})
        w->hide();
}

// Appends a finished row. The header is row 0, so with three data rows rows() is 4, and 4 is both
// the new row's index and its number in column 0. An unfinished row must be removed first, or it
// would stay in the middle of the grid.
void Frm进户收费::appendRow(const MoveInChargeRow& r) {
    const int row = Grid3->rows();
    Grid3->setRows(row + 1);
    const QString cells[] = {QString::number(row), r.item,        r.quantity,    r.unitPrice, r.amount,
                             r.subjectName,        r.subjectCode, r.receiptType, r.receiptNo,
                             r.zjId ? QString::number(r.zjId) : QString()};
    for (int c = 0; c < 10; ++c) Grid3->setTextMatrix(row, c, cells[c]);
    // The order is item code, quantity, unit price, amount, receipt type, open. gridRows and
    // lockedAt read by these positions and expect exactly six elements, and Command2_Click writes
    // the same layout; change them together. A missing quantity or price is stored as a null
    // QVariant to keep it apart from zero.
    Grid3->setRowData(row, r.asRead ? QVariant::fromValue(QVariantList{r.asRead->itemCode,
                                                                        r.asRead->quantity ? QVariant(*r.asRead->quantity) : QVariant(),
                                                                        r.asRead->unitPrice ? QVariant::fromValue(*r.asRead->unitPrice) : QVariant(),
                                                                        QVariant::fromValue(r.asRead->amount),
                                                                        r.asRead->receiptType, r.open})
                                    : QVariant());
    if (!r.open)
        for (int c = 1; c <= 8; ++c) Grid3->setCellBackColor(row, c, kMoveInLocked);
}

// Rebuilds the rows from the cells and the row data. As unfinished rows are left out, a position
// in the result need not be a grid row; gridIndex receives the grid row of each result row for
// callers that write back.
QList<MoveInChargeRow> Frm进户收费::gridRows(QList<int>* gridIndex) const {
    QList<MoveInChargeRow> out;
    for (int row = 1; row < Grid3->rows(); ++row) {
        if (Grid3->textMatrix(row, 0).isEmpty()) continue;  // an unfinished row
        MoveInChargeRow r;
        // The empty text of an unsaved row converts to 0, which is the mark for "not saved yet".
        r.zjId = Grid3->textMatrix(row, kMoveInKeyCol).toLongLong();
        r.item = Grid3->textMatrix(row, 1);
        r.quantity = Grid3->textMatrix(row, 2);
        r.unitPrice = Grid3->textMatrix(row, 3);
        r.amount = Grid3->textMatrix(row, 4);
        r.subjectName = Grid3->textMatrix(row, 5);
        r.subjectCode = Grid3->textMatrix(row, 6);
        r.receiptType = Grid3->textMatrix(row, 7);
        r.receiptNo = Grid3->textMatrix(row, 8);
        r.open = !lockedAt(row);
        const QVariantList read = Grid3->rowData(row).toList();
        if (read.size() == 6) {
            ledger::MoveInCharge c;
            c.itemCode = read[0].toString();
            if (!read[1].isNull()) c.quantity = read[1].toDouble();
            if (!read[2].isNull()) c.unitPrice = read[2].value<Money>();
            c.amount = read[3].value<Money>();
            c.receiptType = read[4].toString();
            r.asRead = c;
        }
        out << r;
        if (gridIndex) *gridIndex << row;
    }
    return out;
}

void Frm进户收费::Form_Activate() {
    if (zhId_ == 0) return;
    hideEditor();
    try {
        {
            const QSignalBlocker block(Combo1);
            Combo1->clear();
            for (const MoveInList& l : LoadMoveInLists(db_, office_)) Combo1->addItem(l.text(), l.code);
            // No list is preselected, since choosing one adds its rows to the grid.
            Combo1->setCurrentIndex(-1);
        }
        choices_ = LoadMoveInItemChoices(db_);
        List1->clear();
        for (int i = 0; i < choices_.size(); ++i) {
            auto* item = new QListWidgetItem(choices_[i].text(), List1);
            item->setData(kMoveInChoiceRole, i);
        }
        // Read before the grid is emptied, so that a DbError here leaves the shown rows and dirty_
        // untouched.
        const QList<MoveInChargeRow> rows = LoadMoveInCharges(db_, zhId_);
        Grid3->setVisible(false);
        // Drops all data rows and keeps the header; appendRow then numbers from 1 again.
        Grid3->setRows(1);
        for (const MoveInChargeRow& r : rows) {
            appendRow(r);
            if (r.receiptNo.isEmpty()) {
                Command4->setEnabled(true);
                Command5->setEnabled(true);
            }
        }
        Grid3->setVisible(true);
        setAdding(false);
        dirty_ = false;
        if (!rows.isEmpty()) {
            Grid3->setRow(Grid3->rows() - 1);
            Command2->setEnabled(true);
            if (rows.last().open) Command3->setEnabled(true);
        }
    } catch (const DbError& e) {
        // The error may have come while the grid was hidden for filling.
        Grid3->setVisible(true);
        ShowErrorBrief(e);
    }
}

// Lays the editor over the current cell with the cell's text. Columns 1 and 7 take their value
// from a list, so Text2 is read-only there and the drop-down button gets the focus; columns 2 to 4
// are typed.
void Frm进户收费::placeEditor() {
    const int row = Grid3->row(), col = Grid3->col();
    // The model does not count the header: with one fixed row, grid row 1 is model row 0. Columns
    // are not shifted.
    const QModelIndex index = Grid3->model()->index(row - Grid3->fixedRows(), col);
    // Scrolling comes first: it moves the cell, so the rectangle must be taken afterwards, and it
    // hides Text2 through the scroll bar connection, so show() has to follow.
    Grid3->scrollTo(index);
    const QRect cell = Grid3->visualRect(index);
    Text2->setGeometry(cell);
    Text2->setText(Grid3->textMatrix(row, col));
    // Only the quantity is filtered while typing. A unit price or amount that is no number is
    // caught by CheckMoveInRows at the save.
    SetDecimalFilterActive(Text2, col == 2);
    const bool dropDown = col == 1 || col == 7;
    Text2->setReadOnly(dropDown);
    Text2->show();
    Text2->raise();
    if (dropDown) {
        QPushButton* b = col == 1 ? Command7 : Command8;
        const int side = cell.height();
        b->setGeometry(cell.right() - side + 1, cell.top(), side, side);
        b->show();
        b->raise();
        b->setFocus();
    } else {
        Text2->setFocus();
        Text2->selectAll();
    }
}

// Opens the editor on the current cell, for clicks, arrow keys and moves made by code. A locked
// row gets no editor and leaves Command3 disabled.
void Frm进户收费::Grid3_Click() {
    if (dataRows() <= 0) return;
    hideEditor();
    Command3->setEnabled(false);
    int row = Grid3->row();
    if (row < 1) Grid3->setRow(row = 1);
    if (lockedAt(row)) return;
    int col = Grid3->col();
    // The subject columns and the receipt number are not typed, so they lead to the amount in
    // column 4. The line below sends column 0 and the key column to column 1.
    if (col == 5 || col == 6 || col == 8) Grid3->setCol(col = 4);
    if (col < 1 || col > 7) Grid3->setCol(col = 1);
    if (!adding()) {
        Command3->setEnabled(true);
        // In adding mode the last row is the unfinished one. Going to an editable row above it
        // gives the new row up and ends adding mode.
        Command2->setEnabled(true);
    } else if (row < Grid3->rows() - 1) {
        Grid3->removeItem(Grid3->rows() - 1);
        setAdding(false);
        Command2->setEnabled(false);
        Command3->setEnabled(false);
        Grid3->setRow(row);
        Grid3->setCol(col);
    }
    placeEditor();
}

// Only widens: a text 100 pixels wide needs 100 * 15 + 90 = 1590 in the unit of colWidth, and a
// column already wider stays as it is.
void Frm进户收费::widenColumn(int col) {
    const double need = QFontMetrics(font()).horizontalAdvance(Grid3->textMatrix(Grid3->row(), col)) * 15.0 + 90;
    if (need > Grid3->colWidth(col)) Grid3->setColWidth(col, need);
}

bool Frm进户收费::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == Text2 && enter) {
            Text2_KeyPress(13);
            return true;
        }
        // Escape in a list closes only the list and returns to the button that opened it; Command7
        // is visible just for column 1. Escape in Text2 drops the typed text, because only
        // Text2_KeyPress writes it to the grid.
        if (k->key() == Qt::Key_Escape && (o == Text2 || o == List1 || o == List2)) {
            if (o != Text2) {
                static_cast<QWidget*>(o)->hide();
                (Command7->isVisible() ? static_cast<QWidget*>(Command7) : Command8)->setFocus();
            } else {
                hideEditor();
                Grid3->setFocus();
            }
            return true;
        }
    }
    if (o == Text2 && e->type() == QEvent::FocusIn && !Text2->isReadOnly()) Text2->selectAll();
    return QWidget::eventFilter(o, e);
}

// Takes the editor's text into the cell and moves on: columns 1, 2, 3, 4, then 7, then column 1 of
// a new row while adding. Keys other than Enter (13) are ignored.
void Frm进户收费::Text2_KeyPress(int keyAscii) {
    if (keyAscii != 13 || !Text2->isVisible()) return;
    const int row = Grid3->row(), col = Grid3->col();
    // Compared before the cell is overwritten; afterwards the two texts would be equal and the
    // change would go unnoticed.
    if (Grid3->textMatrix(row, col) != Text2->text()) dirty_ = true;
    Grid3->setTextMatrix(row, col, Text2->text());
    if (col >= 1 && col <= 3) {
        // Quantity 2.5 and price 3.20 give "8.00". Enter in column 2 or 3 replaces an amount typed
        // by hand, so a differing amount has to be entered after them.
        if (col >= 2) Grid3->setTextMatrix(row, 4, MoveInProductText(Grid3->textMatrix(row, 2), Grid3->textMatrix(row, 3)));
        widenColumn(col);
        Grid3->setCol(col + 1);
        Grid3_Click();
    } else if (col == 4) {
        Grid3->setCol(7);
        Grid3_Click();
    } else if (col == 7) {
        // The number finishes the row: from here on gridRows includes it in the total, the check
        // and the save. That is why dirty_ is set even if the receipt type did not change.
        Grid3->setTextMatrix(row, 0, QString::number(row));
        dirty_ = true;
        if (adding()) {
            Grid3->setRows(Grid3->rows() + 1);
            Grid3->setRow(Grid3->rows() - 1);
            Grid3->setCol(1);
            Grid3_Click();
        } else {
            hideEditor();
            Grid3->setFocus();
        }
    }
}

// Opens the list at the current cell, or closes it if it is open, so a second press of the button
// shuts it.
void Frm进户收费::showDropList(QListWidget* list) {
    if (list->isVisible()) {
        list->hide();
        return;
    }
    const QModelIndex index = Grid3->model()->index(Grid3->row() - Grid3->fixedRows(), Grid3->col());
    const QRect cell = Grid3->visualRect(index);
    const QPoint topLeft = Grid3->viewport()->mapTo(this, cell.topLeft());
    const int height = std::min(TwipsToPixels(1800), list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth() + 4);
    const int gridBottom = Grid3->mapTo(this, QPoint(0, Grid3->height())).y();
    int y = topLeft.y() + cell.height();
    // The list goes above the cell when it would pass the grid's bottom: cell top 300, cell height
    // 20, list height 120 and grid bottom 400 give 320 + 120 = 440, so y becomes 300 - 120 = 180.
    if (y + height > gridBottom) y = topLeft.y() - height;
    list->setGeometry(topLeft.x(), y, cell.width(), height);
    const QList<QListWidgetItem*> same = list->findItems(Text2->text(), Qt::MatchExactly);
    // The list starts at the editor's present value, else at its first entry. An empty list gets
    // no current item, and the click handlers return without one.
    list->setCurrentItem(same.isEmpty() ? list->item(0) : same.first());
    list->show();
    list->raise();
    list->setFocus();
}

void Frm进户收费::Command7_Click() { showDropList(List1); }
void Frm进户收费::Command8_Click() { showDropList(List2); }

void Frm进户收费::List1_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (!item) return;
    const int i = item->data(kMoveInChoiceRole).toInt();
    // The item text goes to the editor and reaches column 1 with Enter; the subject columns have
    // no editor and are filled directly below.
    Text2->setText(item->text());
    List1->hide();
    if (i >= 0 && i < choices_.size()) {
        Grid3->setTextMatrix(Grid3->row(), 5, choices_[i].subjectName);
        Grid3->setTextMatrix(Grid3->row(), 6, choices_[i].subjectCode);
    }
    Text2->setFocus();
}

void Frm进户收费::List2_Click() {
    QListWidgetItem* item = List2->currentItem();
    if (!item) return;
    Text2->setText(item->text());
    List2->hide();
    Text2->setFocus();
}

// Counts finished rows, saved or not. Text1 does not follow by itself; the callers set it after
// list expansion, save and delete.
QString Frm进户收费::金额合计() const { return MoveInTotalText(gridRows()); }

void Frm进户收费::调用() {
    if (Combo1->currentIndex() < 0 || zhId_ == 0) return;
    hideEditor();
    // The unfinished row goes first, so that the list's rows follow the finished ones and
    // appendRow's numbers stay without a gap.
    if (adding() && Grid3->rows() > 1 && Grid3->textMatrix(Grid3->rows() - 1, 0).isEmpty()) {
        Grid3->removeItem(Grid3->rows() - 1);
        setAdding(false);
    }
    try {
        QStringList present;
        // Locked rows count as present too, so an item already collected is not added again.
        for (int row = 1; row < Grid3->rows(); ++row) present << MoveInItemCode(Grid3->textMatrix(row, 1));
        const ExpandedMoveInList expanded =
            ExpandMoveInList(LoadMoveInListItems(db_, Combo1->currentData().toString()), area_, present);
        for (const MoveInChargeRow& r : expanded.rows) appendRow(r);
        if (!expanded.rows.isEmpty()) {
            dirty_ = true;
            Command2->setEnabled(true);
        }
        Text1->setText(金额合计());
        if (!expanded.skipped.isEmpty())
            MsgBox(QStringLiteral("以下收费项目已在清单中，未重复调入：\n") + expanded.skipped.join(u'\n'), kAppTitle,
                   MsgIcon::Information);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm进户收费::Command1_Click() {
    if (!adding()) {
        const int row = Grid3->rows();
        Grid3->setRows(row + 1);
        Grid3->setRow(row);
        Grid3->setCol(1);
        // Must come before Grid3_Click, which outside adding mode would enable Command3 for the
        // empty row.
        setAdding(true);
        Command2->setEnabled(true);
        Command3->setEnabled(false);
        Grid3_Click();
        return;
    }
    // Cancelling removes just the unfinished last row. Rows already finished in this adding run
    // have a number and stay, still to be saved.
    if (Grid3->rows() > 1 && Grid3->textMatrix(Grid3->rows() - 1, 0).isEmpty()) Grid3->removeItem(Grid3->rows() - 1);
    hideEditor();
    Command2->setEnabled(true);
    Command3->setEnabled(dataRows() > 0);
    setAdding(false);
}

void Frm进户收费::Command2_Click() {
    if (zhId_ == 0) return;
    hideEditor();
    QList<int> index;
    QList<MoveInChargeRow> rows = gridRows(&index);
    if (auto problem = CheckMoveInRows(rows, choices_)) {
        MsgBox(problem->message, kAppTitle, MsgIcon::Information);
        // problem->row counts from 1 within `rows`, while index counts from 0: problem row 2 is
        // index[1], which holds its grid row.
        Grid3->setRow(index[problem->row - 1]);
        Grid3->setCol(problem->col);
        Grid3_Click();
        return;
    }
    try {
        SaveMoveInCharges(db_, ledger::CurrentActor(), office_, zhId_, rows);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        // Returns before the grid is touched, so dirty_ stays set and new rows stay without key
        // for another try.
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        // The save passes over rows no longer open; their cells and row data stay. The open ones
        // now have a key and asRead, which the lines below rely on.
        if (!rows[i].open) continue;
        const int row = index[i];
        Grid3->setTextMatrix(row, kMoveInKeyCol, QString::number(rows[i].zjId));
        // The cell shows the stored amount: a typed "12.5" becomes "12.50".
        Grid3->setTextMatrix(row, 4, rows[i].asRead->amount.toString(2));
        const ledger::MoveInCharge& c = *rows[i].asRead;
        // The next save or delete compares against these values. With the old ones kept, the
        // user's own save would look like a change from another workstation.
        Grid3->setRowData(row, QVariantList{c.itemCode, c.quantity ? QVariant(*c.quantity) : QVariant(),
                                            c.unitPrice ? QVariant::fromValue(*c.unitPrice) : QVariant(),
                                            QVariant::fromValue(c.amount), c.receiptType, true});
    }
    dirty_ = false;
    for (int row = 1; row < Grid3->rows(); ++row)
        if (Grid3->textMatrix(row, 0).isEmpty()) dirty_ = true;  // an unfinished row stays unsaved
    Text1->setText(金额合计());
    Command3->setEnabled(false);
    Command4->setEnabled(true);
    Command5->setEnabled(true);
}

void Frm进户收费::Command3_Click() {
    const int row = Grid3->row();
    if (dataRows() <= 0 || row < 1 || lockedAt(row)) return;
    if (MsgBox(QStringLiteral("是否要删除") + Grid3->textMatrix(row, 1) + QStringLiteral("?"), kAppTitle, MsgIcon::Warning,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    QList<int> index;
    const QList<MoveInChargeRow> rows = gridRows(&index);
    // -1 for an unfinished row, which gridRows leaves out. Such a row, like a finished one with
    // key 0, exists only in the grid and is removed without a database call.
    const int at = int(index.indexOf(row));
    try {
        // The database comes first, so that a refused delete leaves the row on the screen.
        if (at >= 0 && rows[at].zjId != 0) DeleteMoveInCharge(db_, ledger::CurrentActor(), office_, rows[at]);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    hideEditor();
    if (dataRows() == 1) {
        // Going down to the header and up again yields a blank row without old texts, key or row
        // data. Adding mode makes it the unfinished row, ready for input.
        Grid3->setRows(1);
        Grid3->setRows(2);
        Grid3->setRow(1);
        setAdding(true);
        Command3->setEnabled(false);
    } else {
        Grid3->removeItem(row);
        int n = 0;
        // Closes the gap: after deleting 2 of 1, 2, 3, the last row becomes 2. An unfinished row
        // keeps its empty column 0, or it would count as finished.
        for (int r = 1; r < Grid3->rows(); ++r)
            if (!Grid3->textMatrix(r, 0).isEmpty()) Grid3->setTextMatrix(r, 0, QString::number(++n));
    }
    Text1->setText(金额合计());
}

void Frm进户收费::Command4_Click() {
    if (zhId_ == 0) return;
    if (dirty_ && MsgBox(QStringLiteral("尚有未保存的进户收费，清单只打印已保存的数据。是否继续打印？"), kAppTitle,
                         MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        // Reads the household from the database and takes nothing from the grid, hence the
        // question above while dirty_ is set.
        const MoveInPrintout p = LoadMoveInPrintout(db_, zhId_);
        RunPrintJob(QStringLiteral("进户收费"), [&](QPrinter& printer) { PrintMoveInList(printer, p, font()); });
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm进户收费::Command5_Click() {
    MsgBox(QStringLiteral("进户收费的票据在收款时打印：请在“日常收费处理”中为该业户收款并打印票据。"), kAppTitle,
           MsgIcon::Information);
}

void Frm进户收费::Command6_Click() { close(); }
