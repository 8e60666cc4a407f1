// The tenant desk's equipment panel: a tenant's list of the flat's equipment, filled from
// the office's kits, edited and saved; returns and exchanges after the acceptance.
#include "common/clock.h"
#include "common/date_box.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/household_values.h"
#include "households/rental_desk_form.h"
#include "households/rental_widgets.h"
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Columns of MSFlexGrid2.
enum EquipmentCol { EqNo, EqCategory, EqNumber, EqName, EqModel, EqUnit, EqQuantity, EqForm, EqStart, EqEnd, EqNote,
                    // The last three columns get zero width in buildEquipmentPanel: they carry the
                    // owner, the repairer and the row id along with the visible cells. EqColumns
                    // is the count, 14, and sizes the array in writeEquipmentRow. A new column
                    // therefore needs a place here, a cell there and a segment in the grid's
                    // format string, all in the same order.
                    EqOwner, EqRepairer, EqKey, EqColumns };
const QColor kHighlight(210, 200, 233);

QTreeWidget* KitTree(const QString& name, QWidget* parent) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setHeaderHidden(true);
    return t;
}

QDateEdit* DatePicker(const QString& name, QWidget* parent) {
    auto* d = new DateBox(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Month and day are zero-padded, the same form the pickers display. Returns and exchanges store
// this text and write it into the end date column as it stands.
QString PickerDateText(const QDateEdit* d) { return d->date().toString(QStringLiteral("yyyy-MM-dd")); }
}

// Runs once, from the constructor, before the unsaved-work watchers are set up, because those need
// the date pickers and text boxes made here. The kit pickers and the return and exchange panels
// are children of Picture4 but not part of its box layout; they float over the grid where
// layoutEquipmentPanel puts them.
void frm公租房租户信息管理::buildEquipmentPanel() {
    Picture4 = new QFrame(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    static_cast<QFrame*>(Picture4)->setFrameShape(QFrame::StyledPanel);
    Picture4->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(Picture4);
    Label1[22] = new QLabel(QStringLiteral("设备设施及家具配置"), Picture4);
    Label1[22]->setObjectName(QStringLiteral("Label1_22"));
    panel->addWidget(Label1[22]);
    MSFlexGrid2 = new FlexGrid(Picture4);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFixedCols(1);
    // Fourteen segments, one for each EquipmentCol value; the three empty ones at the end belong
    // to the hidden columns.
    MSFlexGrid2->setFormatString(QStringLiteral("^序 |<类别    |<编号      |<名称          |<规格型号      |^单位 |>数量(费)|<形式  "
                                                "|<开始日期  |<终止日期  |<备注                    |||"));
    // One row is the header alone. Items start at grid row 1, so item i of sheet_ stands in grid
    // row i + 1 throughout this code.
    MSFlexGrid2->setRows(1);
    for (int c : {EqOwner, EqRepairer, EqKey}) MSFlexGrid2->setColWidth(c, 0);
    MSFlexGrid2->horizontalHeader()->setSectionResizeMode(EqNote, QHeaderView::Stretch);
    panel->addWidget(MSFlexGrid2, 1);
    // The editor is a child of the viewport, so the rectangle that visualRect returns can be used
    // as its geometry without conversion.
    Text3 = new QLineEdit(MSFlexGrid2->viewport());
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->hide();
    // Key presses in the editor go through eventFilter to equipmentKeyFilter, which handles Enter
    // and restricts what a quantity accepts.
    Text3->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    Command1 = RentalButton(QStringLiteral("Command1"), QStringLiteral("引用标准配置"), Picture4);
    Command7 = RentalButton(QStringLiteral("Command7"), QStringLiteral("租赁"), Picture4);
    Command6 = RentalButton(QStringLiteral("Command6"), QStringLiteral("保存"), Picture4);
    Command11 = RentalButton(QStringLiteral("Command11"), QStringLiteral("调换"), Picture4);
    Command13 = RentalButton(QStringLiteral("Command13"), QStringLiteral("还回"), Picture4);
    Command18 = RentalButton(QStringLiteral("Command18"), QStringLiteral("删除"), Picture4);
    Command12 = RentalButton(QStringLiteral("Command12"), QStringLiteral("关闭"), Picture4);
    for (QPushButton* b : {Command1, Command7, Command6, Command11, Command13, Command18}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Command12);
    panel->addLayout(buttons);

    // The kit pickers.
    Picture5 = RentalPanel(QStringLiteral("Picture5"), Picture4);
    auto* p5 = new QGridLayout(Picture5);
    p5->addWidget(new QLabel(QStringLiteral("标准配置"), Picture5), 0, 0, 1, 2);
    TreeView2 = KitTree(QStringLiteral("TreeView2"), Picture5);
    p5->addWidget(TreeView2, 1, 0, 1, 2);
    Command14 = RentalButton(QStringLiteral("Command14"), QStringLiteral("选择"), Picture5);
    Command17 = RentalButton(QStringLiteral("Command17"), QStringLiteral("关闭"), Picture5);
    p5->addWidget(Command14, 2, 0);
    p5->addWidget(Command17, 2, 1);
    Picture6 = RentalPanel(QStringLiteral("Picture6"), Picture4);
    auto* p6 = new QGridLayout(Picture6);
    p6->addWidget(new QLabel(QStringLiteral("物品租赁"), Picture6), 0, 0, 1, 2);
    TreeView3 = KitTree(QStringLiteral("TreeView3"), Picture6);
    p6->addWidget(TreeView3, 1, 0, 1, 2);
    Command20 = RentalButton(QStringLiteral("Command20"), QStringLiteral("选择"), Picture6);
    Command19 = RentalButton(QStringLiteral("Command19"), QStringLiteral("关闭"), Picture6);
    p6->addWidget(Command20, 2, 0);
    p6->addWidget(Command19, 2, 1);

    // Return and exchange.
    Picture7 = RentalPanel(QStringLiteral("Picture7"), Picture4);
    auto* p7 = new QGridLayout(Picture7);
    p7->addWidget(new QLabel(QStringLiteral("租赁物品归还处理"), Picture7), 0, 0, 1, 2);
    DTPicker1 = DatePicker(QStringLiteral("DTPicker1"), Picture7);
    Text5 = new QPlainTextEdit(Picture7);
    Text5->setObjectName(QStringLiteral("Text5"));
    Command22 = RentalButton(QStringLiteral("Command22"), QStringLiteral("确定"), Picture7);
    Command21 = RentalButton(QStringLiteral("Command21"), QStringLiteral("关闭"), Picture7);
    p7->addWidget(new QLabel(QStringLiteral("归还日期"), Picture7), 1, 0);
    p7->addWidget(DTPicker1, 1, 1);
    p7->addWidget(new QLabel(QStringLiteral("归还说明"), Picture7), 2, 0);
    p7->addWidget(Text5, 2, 1);
    p7->addWidget(Command22, 3, 0);
    p7->addWidget(Command21, 3, 1);
    Picture8 = RentalPanel(QStringLiteral("Picture8"), Picture4);
    auto* p8 = new QGridLayout(Picture8);
    p8->addWidget(new QLabel(QStringLiteral("标配物品调换处理"), Picture8), 0, 0, 1, 2);
    DTPicker2 = DatePicker(QStringLiteral("DTPicker2"), Picture8);
    Text6 = new QPlainTextEdit(Picture8);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text7 = new QLineEdit(Picture8);
    Text7->setObjectName(QStringLiteral("Text7"));
    Command23 = RentalButton(QStringLiteral("Command23"), QStringLiteral("确定"), Picture8);
    Command24 = RentalButton(QStringLiteral("Command24"), QStringLiteral("关闭"), Picture8);
    p8->addWidget(new QLabel(QStringLiteral("调换日期"), Picture8), 1, 0);
    p8->addWidget(DTPicker2, 1, 1);
    p8->addWidget(new QLabel(QStringLiteral("调换说明"), Picture8), 2, 0);
    p8->addWidget(Text6, 2, 1);
    p8->addWidget(new QLabel(QStringLiteral("调换物品编号"), Picture8), 3, 0);
    p8->addWidget(Text7, 3, 1);
    p8->addWidget(Command23, 4, 0);
    p8->addWidget(Command24, 4, 1);
    Picture4->hide();

    // Wraps a handler in clickSafely, so that a DbError is reported and does not escape into Qt's
    // event loop. The buttons connected without it have handlers that make no database call
    // themselves; when they ask about unsaved work, a save started from there goes through
    // clickSafely too.
    auto safe = [this](void (frm公租房租户信息管理::*handler)()) {
        return [this, handler] { clickSafely([this, handler] { (this->*handler)(); }); };
    };
    // The cell in the signal is ignored: MSFlexGrid2_Click reads the grid's current row and
    // column, which lets mouse and keyboard share one path.
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid2_Click(); });
    // By keyboard: Enter on a cell acts as a click.
    connect(MSFlexGrid2, &QAbstractItemView::activated, this, [this] { MSFlexGrid2_Click(); });
    // Text3 is placed once over its cell and does not follow the grid, so scrolling hides it. No
    // typing is lost, since Text3_Change has already stored each change.
    for (QScrollBar* bar : {MSFlexGrid2->verticalScrollBar(), MSFlexGrid2->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, Text3, &QWidget::hide);
    // textEdited fires for the user's typing and not for setText, so opening the editor on a cell
    // does not mark its row as edited.
    connect(Text3, &QLineEdit::textEdited, this, [this] { Text3_Change(); });
    connect(Command6, &QPushButton::clicked, this, safe(&frm公租房租户信息管理::Command6_Click));
    connect(Command18, &QPushButton::clicked, this, safe(&frm公租房租户信息管理::Command18_Click));
    connect(Command12, &QPushButton::clicked, this, safe(&frm公租房租户信息管理::Command12_Click));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command14, &QPushButton::clicked, this, safe(&frm公租房租户信息管理::Command14_Click));
    connect(Command17, &QPushButton::clicked, Picture5, &QWidget::hide);
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command19, &QPushButton::clicked, Picture6, &QWidget::hide);
    connect(TreeView3, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        // A kit's tick goes to its items.
        if (ticking_ || !IsKitKey(RentalNodeKey(node))) return;
        // Setting a child's tick emits itemChanged again; the flag ends those nested calls at
        // once. 租赁列表 raises the same flag while it fills the tree.
        ticking_ = true;
        // The tick is copied downwards only. Unticking a single item leaves its kit ticked, which
        // does no harm because Command20_Click reads the items and skips the kits.
        for (int i = 0; i < node->childCount(); ++i) node->child(i)->setCheckState(0, node->checkState(0));
        ticking_ = false;
    });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command22, &QPushButton::clicked, this, safe(&frm公租房租户信息管理::Command22_Click));
    // Closing asks first when a return has been typed but not confirmed; on refusal the panel
    // stays open. The exchange panel's close button works the same way.
    connect(Command21, &QPushButton::clicked, this, [this] {
        if (mayLeaveItemPanels()) Picture7->hide();
    });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command23, &QPushButton::clicked, this, safe(&frm公租房租户信息管理::Command23_Click));
    connect(Command24, &QPushButton::clicked, this, [this] {
        if (mayLeaveItemPanels()) Picture8->hide();
    });
}

// Called on each resize through layoutScreen and again just before a floating panel opens, because
// its positions come from the buttons, which Picture4's layout moves. While Command1 still reports
// a top of 0, the layout has not placed it, and the button row is taken to begin 600 twips above
// the panel's bottom.
void frm公租房租户信息管理::layoutEquipmentPanel() {
    // The pickers stand just above the button row, the return and exchange panels above their buttons.
    const int buttonsTop = Command1->geometry().top() > 0 ? Command1->geometry().top() : Picture4->height() - TwipsToPixels(600);
    // The bottom edge ends 15 twips above the buttons. On a low window the top is held at 0, so
    // the panel's heading stays visible.
    auto place = [&](QWidget* p, int left, int width, int height) {
        p->setGeometry(left, std::max(0, buttonsTop - height - TwipsToPixels(15)), width, height);
    };
    // The height leaves 400 twips free above the picker, within limits of 1500 and 4500. With the
    // buttons 3000 twips down it is 2600; at 6000 the upper limit gives 4500, and at 1000 the
    // lower one gives 1500.
    const int pickerHeight = std::min(TwipsToPixels(4500), std::max(TwipsToPixels(1500), buttonsTop - TwipsToPixels(400)));
    place(Picture5, Command1->geometry().left(), TwipsToPixels(4800), pickerHeight);
    place(Picture6, Command1->geometry().left(), TwipsToPixels(4800), pickerHeight);
    place(Picture7, Command13->geometry().left(), TwipsToPixels(4500), TwipsToPixels(2600));
    place(Picture8, Command11->geometry().left(), TwipsToPixels(4500), TwipsToPixels(3000));
}

// Fills the list in the tenant panel from the database and not from sheet_, so edits not yet saved
// in the equipment panel do not appear here. With no household (0) the list shrinks to its header.
// The callers run under clickSafely, which reports a failed read.
void frm公租房租户信息管理::设备资料() {
    const QList<FlatItem> items = shownHousehold_ == 0 ? QList<FlatItem>() : LoadFlatItems(db_, shownHousehold_);
    MSFlexGrid1->setRows(1 + int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        const FlatItem& f = items[i];
        const int r = i + 1;
        // Ten cells for the ten columns set up in buildTenantPanel. Column 8 gets a text worked
        // out from the whole item, and the zero-width column 9 gets the id.
        const QString cells[] = {QString::number(r), f.类别, f.编号, f.名称, f.规格型号, f.单位, f.数量, f.形式,
                                 FlatItemStateText(f), QString::number(f.id)};
        for (int c = 0; c < 10; ++c) MSFlexGrid1->setTextMatrix(r, c, cells[c]);
    }
    GridWidenShownColumns(*MSFlexGrid1, this);
}

// r is a grid row counted from 1, and the grid must already have that row. An item with id 0 is
// not in the database yet and gets an empty key cell instead of "0".
void frm公租房租户信息管理::writeEquipmentRow(int r, const FlatItem& f) {
    // The order must match EquipmentCol, since the cells are written by position.
    const QString cells[EqColumns] = {QString::number(r), f.类别,    f.编号,   f.名称,   f.规格型号,
                                      f.单位,             f.数量,    f.形式,   f.开始日期, f.终止日期,
                                      f.备注,             f.产权人,  f.维修单位, f.id ? QString::number(f.id) : QString()};
    for (int c = 0; c < EqColumns; ++c) MSFlexGrid2->setTextMatrix(r, c, cells[c]);
}

void frm公租房租户信息管理::fillEquipmentGrid() {
    Text3->hide();
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(1 + sheet_.size());
    for (int i = 0; i < sheet_.size(); ++i) writeEquipmentRow(i + 1, sheet_.item(i));
    GridWidenShownColumns(*MSFlexGrid2, this);
    // The rows were made anew, so none is painted. A number left over from the old list would make
    // paintHighlight clear the wrong row.
    highlighted_ = 0;
}

// Opens the panel for the household on show, with its list read anew each time. The buttons that
// act on a row stay off until a row is clicked.
void frm公租房租户信息管理::Command10_Click() {
    if (shownHousehold_ == 0) return;
    for (QWidget* w : {Picture5, Picture6, Picture7, Picture8, static_cast<QWidget*>(Text3)}) w->hide();
    sheet_.load(LoadFlatItems(db_, shownHousehold_));
    fillEquipmentGrid();
    for (QPushButton* b : {Command6, Command11, Command13, Command18}) b->setEnabled(false);
    Command7->setEnabled(true);
    // Once the acceptance is recorded the standard set can no longer be replaced as a whole;
    // further items can still be leased through Command7.
    Command1->setEnabled(!acceptanceMark_);
    QTreeWidgetItem* node = TreeView1->currentItem();
    Label1[22]->setText(QStringLiteral("设备设施及家具配置(") + (node ? node->text(0) : QString()) + u' ' + BoxText(Text2[0])
                        + u')');
    Picture4->show();
    Picture4->raise();
    // Done after show, because a hidden panel's layout may not have placed the buttons yet.
    layoutEquipmentPanel();
}

// Turns the grid's current row into a usable item row: 0 stands for the header, no selection or a
// row past the end of the sheet. Callers must test for 0 before they take row - 1 as the index
// into sheet_.
int frm公租房租户信息管理::currentItemRow() const {
    const int r = MSFlexGrid2->row();
    return r >= 1 && r <= sheet_.size() ? r : 0;
}

// False means the user wants to stay, and the caller must change nothing. The two callbacks move
// the selection: back to the row the open panel belongs to, and forth to the one just chosen. They
// are needed because Command22_Click and Command23_Click act on the grid's current row, so a save
// from the question must find the panel's own row selected.
bool frm公租房租户信息管理::mayLeaveItemPanels(const std::function<void()>& back, const std::function<void()>& forth) {
    for (UnsavedWork* w : {returnWork_, exchangeWork_})
        if (!w->mayLeave(back, forth)) return false;
    // What is left was dropped: the panels fill their boxes again when they open.
    returnWork_->mark();
    exchangeWork_->mark();
    return true;
}

// When this runs the grid has already moved to the clicked row, so that row is remembered before
// the question about an open return or exchange can move the selection back.
void frm公租房租户信息管理::MSFlexGrid2_Click() {
    const int wanted = MSFlexGrid2->row();
    // Signals are blocked so that moving the selection does not start another click. The range
    // test covers a remembered row of 0 or one that no longer exists.
    const auto showRow = [this](int r) {
        const QSignalBlocker quiet(MSFlexGrid2);
        if (r >= 1 && r < MSFlexGrid2->rows()) MSFlexGrid2->setRow(r);
    };
    if (!mayLeaveItemPanels([&] { showRow(itemPanelRow_); }, [&] { showRow(wanted); })) return;
    Text3->hide();
    // All four are switched off first and then enabled as the clicked row allows. A click on the
    // header therefore leaves them off.
    for (QPushButton* b : {Command18, Command13, Command11, Command6}) b->setEnabled(false);
    const int row = currentItemRow();
    if (row == 0) return;
    for (QWidget* w : {Picture5, Picture6, Picture7, Picture8}) w->hide();
    const FlatItem& item = sheet_.item(row - 1);
    if (acceptanceMark_) {
        // Accepted: standard items are only exchanged, other items returned.
        if (item.standard()) {
            Command11->setEnabled(true);
        } else {
            for (QPushButton* b : {Command18, Command13, Command6}) b->setEnabled(true);
        }
    } else {
        const int col = MSFlexGrid2->col();
        // Number, quantity and note can be typed over; the other cells keep what the kit or the
        // database gave. Delete is enabled for standard items as well, and Command18_Click then
        // refuses them with a message.
        if (col == EqNumber || col == EqQuantity || col == EqNote) openCellEditor(row, col);
        Command18->setEnabled(true);
        Command6->setEnabled(true);
    }
    paintHighlight(row);
}

// Clears the old row before painting the new one, so clicking the same row twice leaves it
// painted. An invalid QColor takes the cell's own colour away. The fixed number column and the
// hidden columns are left out.
void frm公租房租户信息管理::paintHighlight(int row) {
    if (highlighted_ >= 1 && highlighted_ < MSFlexGrid2->rows())
        for (int c = EqCategory; c <= EqNote; ++c) MSFlexGrid2->setCellBackColor(highlighted_, c, QColor());
    for (int c = EqCategory; c <= EqNote; ++c) MSFlexGrid2->setCellBackColor(row, c, kHighlight);
    highlighted_ = row;
}

void frm公租房租户信息管理::openCellEditor(int row, int col) {
    editRow_ = row;
    editCol_ = col;
    // The model does not count the header row, so grid row 1 is model row 0, while the columns
    // agree.
    const QModelIndex index = MSFlexGrid2->model()->index(row - 1, col);
    // Scrolling has to come before measuring and showing: the rectangle depends on the scroll
    // position, and a scroll after show would hide the editor again.
    MSFlexGrid2->scrollTo(index);
    Text3->setGeometry(MSFlexGrid2->visualRect(index));
    Text3->setText(MSFlexGrid2->textMatrix(row, col));
    Text3->show();
    Text3->raise();
    Text3->setFocus();
    Text3->selectAll();
}

// Each change goes straight to the grid and the sheet. There is no separate commit, so other code
// may hide Text3 at any moment without losing input.
void frm公租房租户信息管理::Text3_Change() {
    if (editRow_ < 1 || editRow_ > sheet_.size()) return;
    const QString text = Text3->text();
    MSFlexGrid2->setTextMatrix(editRow_, editCol_, text);
    // openCellEditor is called for three columns only, so what is neither number nor quantity is
    // the note. Another editable column needs its own case here, or its text would land in the
    // note.
    const FlatSheet::Field field = editCol_ == EqNumber     ? FlatSheet::Field::编号
                                   : editCol_ == EqQuantity ? FlatSheet::Field::数量
                                                            : FlatSheet::Field::备注;
    sheet_.edit(editRow_ - 1, field, text);
}

// Returning true swallows the key, and false lets the editor handle it as usual.
bool frm公租房租户信息管理::equipmentKeyFilter(QObject* watched, QEvent* event) {
    if (watched != Text3 || event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Text3->hide();
        MSFlexGrid2->setFocus();
        return true;
    }
    // Shortcuts pass unfiltered, so a paste can bring in other text; Command6_Click runs
    // CheckQuantity on new and edited rows before it writes.
    if (editCol_ != EqQuantity || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    // The quantity takes digits and one point; keys that type nothing or only a control
    // character (Backspace, Delete, the arrows) edit as usual.
    const QString t = k->text();
    if (t.isEmpty() || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7F) return false;
    const QChar c = t.at(0);
    // isDigit also accepts the digits of other scripts, such as full-width ones; the limit of 0x80
    // keeps 0 to 9.
    if (c.isDigit() && c.unicode() < 0x80) return false;
    QString kept = Text3->text();
    // The key will replace the selection, so a point inside it does not count. With "1.5" fully
    // selected a point is accepted; with nothing selected it is refused.
    if (Text3->hasSelectedText()) kept.remove(Text3->selectionStart(), Text3->selectedText().size());
    if (c == u'.' && !kept.contains(u'.')) return false;
    return true;
}

// Checks, writes, and then updates the sheet and the grid, in that order. If the write throws, the
// sheet keeps its pending changes and the user can save again.
void frm公租房租户信息管理::Command6_Click() {
    if (shownHousehold_ == 0) return;
    for (int i = 0; i < sheet_.size(); ++i) {
        const FlatSheet::Row& r = sheet_.rows()[i];
        // Stored rows that were not touched are skipped, so an old quantity that would fail the
        // check does not block the other changes.
        if (r.item.id != 0 && !r.edited) continue;
        // The row number in the message is the one in the grid's first column. The first problem
        // ends the save before anything is written.
        if (auto problem = CheckQuantity(r.item.数量, i + 1)) {
            MsgBox(*problem, kAppTitle);
            return;
        }
    }
    if (!sheet_.hasChanges()) return;
    const QList<qint64> keys = SaveFlatList(db_, shownHousehold_, sheet_.pendingSave());
    sheet_.saved(keys, TodayText());
    for (int i = 0; i < sheet_.size(); ++i) {
        // A save can change the start date and the id, so just these two cells are copied back
        // from the sheet.
        MSFlexGrid2->setTextMatrix(i + 1, EqStart, sheet_.item(i).开始日期);
        MSFlexGrid2->setTextMatrix(i + 1, EqKey, QString::number(sheet_.item(i).id));
    }
    GridWidenShownColumns(*MSFlexGrid2, this);
}

void frm公租房租户信息管理::Command18_Click() {
    const int row = currentItemRow();
    if (row == 0) return;
    // A copy, because the row is taken out of the sheet below.
    const FlatItem item = sheet_.item(row - 1);
    if (item.standard()) {
        MsgBox(QStringLiteral("标配物品不能删除"), kAppTitle);
        return;
    }
    if (MsgBox(QStringLiteral("确认要删除") + item.编号 + QStringLiteral("？"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // A row with id 0 lives in the sheet alone and needs no database call. For a stored one the
    // delete comes first, so when it fails the list still shows the item.
    if (item.id != 0) DeleteFlatItem(db_, shownHousehold_, item.id);
    Text3->hide();
    sheet_.remove(row - 1);
    MSFlexGrid2->removeItem(row);
    // The rows after the removed one have moved up, so their numbers are written again.
    for (int r = row; r < MSFlexGrid2->rows(); ++r) MSFlexGrid2->setTextMatrix(r, EqNo, QString::number(r));
    // The highlight follows its row: with row 5 painted and row 3 removed, it is now row 4.
    if (highlighted_ == row) highlighted_ = 0;
    else if (highlighted_ > row) --highlighted_;
    // Off until a row is clicked again, so a second press cannot delete the item that moved into
    // this place.
    Command18->setEnabled(false);
}

// Asks about an open return or exchange first and then about the list; either refusal keeps the
// panel open. Changes still in the sheet after that were given up and are dropped. The last step
// reads the tenant panel's list again to show what was saved.
void frm公租房租户信息管理::Command12_Click() {
    if (!mayLeaveItemPanels() || !equipmentWork_->mayDrop()) return;
    for (QWidget* w : {Picture7, Picture8}) w->hide();
    if (sheet_.hasChanges()) dropEquipment();
    Text3->hide();
    Picture4->hide();
    设备资料();
}

// Consent comes first, because the return and exchange panels are hidden next. One floating panel
// is shown at a time; Command7_Click does the same for the lease picker.
void frm公租房租户信息管理::Command1_Click() {
    if (!mayLeaveItemPanels()) return;
    for (QWidget* w : {Picture6, Picture7, Picture8}) w->hide();
    layoutEquipmentPanel();
    Picture5->show();
    Picture5->raise();
}

void frm公租房租户信息管理::Command7_Click() {
    if (!mayLeaveItemPanels()) return;
    for (QWidget* w : {Picture5, Picture7, Picture8}) w->hide();
    layoutEquipmentPanel();
    Picture6->show();
    Picture6->raise();
}

// Kits of the standard form go to TreeView2 and those of other forms to TreeView3. It must run
// before 租赁列表, which hangs the lease items under the kit nodes made here.
void frm公租房租户信息管理::标配列表() {
    TreeView2->clear();
    TreeView3->clear();
    for (const Kit& k : LoadKits(db_, officeCode())) {
        QTreeWidget* tree = k.form == kStandardForm ? TreeView2 : TreeView3;
        auto* node = new QTreeWidgetItem(tree, QStringList{KitNodeText(k)});
        node->setData(0, kNodeKeyRole, QStringLiteral("P") + k.number);
        node->setData(0, kNodeTagRole, k.number);
        SetRentalNodePicture(node, 5);
        // Lease items are picked by ticks, several at once, so these nodes get a box. A standard
        // kit is picked by selection.
        if (tree == TreeView3) node->setCheckState(0, Qt::Unchecked);
    }
}

// The item nodes store an index into leaseItems_, so the list and the nodes must be renewed
// together. The read comes before ticking_ is set, so a failed read does not leave the flag on.
void frm公租房租户信息管理::租赁列表() {
    leaseItems_ = LoadLeaseItems(db_, officeCode());
    ticking_ = true;
    for (int i = 0; i < leaseItems_.size(); ++i) {
        const KitItem& item = leaseItems_[i];
        QTreeWidgetItem* kit = nullptr;
        for (int k = 0; k < TreeView3->topLevelItemCount() && !kit; ++k)
            if (RentalNodeKey(TreeView3->topLevelItem(k)) == QStringLiteral("P") + item.kit) kit = TreeView3->topLevelItem(k);
        // An item whose kit has no node in the lease tree is left out.
        if (!kit) continue;
        auto* node = new QTreeWidgetItem(kit, QStringList{item.名称 + QStringLiteral(" [") + item.规格型号 + u']'});
        node->setData(0, kNodeKeyRole, QStringLiteral("S%1").arg(item.id));
        node->setData(0, kNodeTagRole, i);
        SetRentalNodePicture(node, 6);
        node->setCheckState(0, Qt::Unchecked);
    }
    TreeView3->expandAll();
    ticking_ = false;
}

void frm公租房租户信息管理::Command14_Click() {
    const QList<QTreeWidgetItem*> chosen = TreeView2->selectedItems();
    if (chosen.isEmpty()) {
        MsgBox(TreeView2->topLevelItemCount() == 0 ? QStringLiteral("您还没有设置标准配套内容") : QStringLiteral("请选择标准配套"),
               kAppTitle);
        return;
    }
    if (检查标配()
        && MsgBox(QStringLiteral("您已经引用了标准配置，是否要采用您现在选择的标准配置"), kAppTitle, MsgIcon::Question,
                  MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The kit is read completely before the sheet is touched, so a failed read leaves the list as
    // it was. Nothing reaches the database until Command6_Click.
    QList<FlatItem> kit;
    for (const KitItem& item : LoadKitItems(db_, chosen.first()->data(0, kNodeTagRole).toString()))
        kit << FlatItemOfKit(item, kStandardForm);
    sheet_.replaceStandardKit(kit);
    fillEquipmentGrid();
    Command6->setEnabled(sheet_.hasChanges());
}

void frm公租房租户信息管理::Command20_Click() {
    int added = 0;
    for (QTreeWidgetItemIterator it(TreeView3); *it; ++it) {
        // Kits are headings here: their ticks were already copied to their items, and the items
        // are what gets added.
        if (IsKitKey(RentalNodeKey(*it)) || (*it)->checkState(0) != Qt::Checked) continue;
        const int i = (*it)->data(0, kNodeTagRole).toInt();
        if (i < 0 || i >= leaseItems_.size()) continue;
        sheet_.append(FlatItemOfKit(leaseItems_[i], kLeaseForm));
        // After the append the size is also the new item's grid row. With four items before, the
        // fifth goes to row 5 and the grid needs six rows, header included.
        const int r = sheet_.size();
        MSFlexGrid2->setRows(r + 1);
        writeEquipmentRow(r, sheet_.item(r - 1));
        ++added;
    }
    // With nothing ticked the picker stays open and the list is unchanged.
    if (added == 0) return;
    Picture6->hide();
    Command6->setEnabled(true);
}

void frm公租房租户信息管理::Command13_Click() {
    const int row = currentItemRow();
    if (row == 0 || !mayLeaveItemPanels()) return;
    // Fetched after mayLeaveItemPanels, because a save made there can append to the sheet and a
    // reference taken earlier could be left dangling.
    const FlatItem& item = sheet_.item(row - 1);
    // An item that has already ended is opened for viewing: its stored date and note are shown and
    // the confirm button stays off.
    if (!item.present()) {
        DTPicker1->setDate(ParseDate(item.终止日期));
        Text5->setPlainText(item.备注);
        Command22->setEnabled(false);
    } else {
        DTPicker1->setDate(Today());
        Text5->clear();
        Command22->setEnabled(true);
    }
    itemPanelRow_ = row;
    // Comes after the boxes are filled, so that their starting contents do not count as unsaved
    // input.
    returnWork_->mark();
    for (QWidget* w : {Picture5, Picture6, Picture8}) w->hide();
    layoutEquipmentPanel();
    Picture7->show();
    Picture7->raise();
}

void frm公租房租户信息管理::Command22_Click() {
    const int row = currentItemRow();
    if (row == 0) return;
    const FlatItem item = sheet_.item(row - 1);
    const QString reason = Text5->toPlainText();
    if (reason.isEmpty()) {
        MsgBox(QStringLiteral("请输入归还说明"), kAppTitle);
        return;
    }
    // The return is recorded against the stored row, which a new item does not have yet.
    if (item.id == 0) {
        MsgBox(QStringLiteral("该物品尚未保存，请先保存清单，再作还回处理"), kAppTitle);
        return;
    }
    const QString date = PickerDateText(DTPicker1);
    // The database goes first. When this throws, the panel stays open with the typed reason and
    // the sheet is unchanged.
    ReturnFlatItem(db_, shownHousehold_, item.id, date, reason);
    returnWork_->mark();
    // The row is updated in place instead of reading the list again, which would drop unsaved
    // edits in other rows.
    sheet_.ended(row - 1, date, reason);
    MSFlexGrid2->setTextMatrix(row, EqEnd, date);
    MSFlexGrid2->setTextMatrix(row, EqNote, reason);
    Picture7->hide();
}

void frm公租房租户信息管理::Command11_Click() {
    const int row = currentItemRow();
    if (row == 0 || !mayLeaveItemPanels()) return;
    const FlatItem& item = sheet_.item(row - 1);
    if (!item.present()) {
        // An ended item's note holds the reason and the new number together, as Command23_Click
        // joined them with ExchangeNote; here they are taken apart for the two boxes.
        const auto [reason, number] = SplitExchangeNote(item.备注);
        DTPicker2->setDate(ParseDate(item.终止日期));
        Text6->setPlainText(reason);
        Text7->setText(number);
        Command23->setEnabled(false);
    } else {
        DTPicker2->setDate(Today());
        Text6->clear();
        Text7->clear();
        Command23->setEnabled(true);
    }
    itemPanelRow_ = row;
    exchangeWork_->mark();
    for (QWidget* w : {Picture5, Picture6, Picture7}) w->hide();
    layoutEquipmentPanel();
    Picture8->show();
    Picture8->raise();
}

void frm公租房租户信息管理::Command23_Click() {
    const int row = currentItemRow();
    if (row == 0) return;
    const FlatItem item = sheet_.item(row - 1);
    const QString reason = Text6->toPlainText();
    if (reason.isEmpty()) {
        MsgBox(QStringLiteral("请输入调换说明"), kAppTitle);
        return;
    }
    // A new number is demanded only when the old item has one.
    if (!item.编号.isEmpty() && Text7->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入调换物品编号"), kAppTitle);
        return;
    }
    if (item.id == 0) {
        MsgBox(QStringLiteral("该物品尚未保存，请先保存清单，再作调换处理"), kAppTitle);
        return;
    }
    // The replacement takes over the category, name, model, form and the other descriptive fields.
    // Id, end date, note and repair count are cleared because they belong to the old item.
    FlatItem replacement = item;
    replacement.id = 0;
    replacement.编号 = Text7->text();
    replacement.开始日期 = TodayText();
    replacement.终止日期.clear();
    replacement.备注.clear();
    replacement.维修次数.clear();
    const QString date = PickerDateText(DTPicker2);
    // One call ends the old item and stores the new one, and the id it returns is needed before
    // the replacement goes into the sheet as a saved row.
    replacement.id = ExchangeFlatItem(db_, shownHousehold_, item.id, date, reason, replacement);
    exchangeWork_->mark();
    const QString note = ExchangeNote(reason, replacement.编号);
    sheet_.ended(row - 1, date, note);
    MSFlexGrid2->setTextMatrix(row, EqEnd, date);
    MSFlexGrid2->setTextMatrix(row, EqNote, note);
    // The old row stays where it is, marked as ended, and the replacement goes to the end of the
    // list, so the existing row numbers do not shift.
    sheet_.append(replacement);
    const int r = sheet_.size();
    MSFlexGrid2->setRows(r + 1);
    writeEquipmentRow(r, replacement);
    Picture8->hide();
}
