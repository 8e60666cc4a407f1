/*
 * Runs the window for one room: text boxes for its fields, a table of detail lines with a single
 * editor laid over the cells, and buttons that carry the room to other screens. openNew or
 * openEdit must come first, because they set adding and roomKey, which the button handlers branch
 * on. Command1_Click checks and stores the boxes, then tells the hub; loadRoom and loadLines bring
 * data the other way. asRead_ keeps the stored values, shown_ the boxes' last loaded or saved
 * content, and pending_ marks a last table row that is not stored yet.
 */
#include "property/hub_room_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/ui_services.h"
#include "property/entry_values.h"
#include "property/entry_widgets.h"
#include "property/hub.h"
#include "property/hub_entry.h"
#include "property/hub_form.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kAddLine = QStringLiteral("新增");
const QString kCancelLine = QStringLiteral("取消新增");
// The hidden column with the stored line's id; an empty cell there means the line is not in the
// database.
constexpr int kLineKeyCol = 4;

// The screens the room leads to, with the menu entries that must be enabled for them.
struct RoomJump {
    const char* entry;
    const char* form;
};
// The order is the index that jump takes: Command7 passes 0, Command8 passes 1 and Command10
// passes 2.
const RoomJump kRoomJumps[] = {
    {"房屋性质变更", "frm房屋性质变更"},
    {"业户入住或信息修正处理", "frm业主及使用人信息管理"},
    {"业户变更处理", "frm产权人变更处理"},
};

// Opens a node of another screen's tree (keys in Qt::UserRole) as a click does.
bool ClickTreeNode(QTreeWidget* tree, const QString& key) {
    // Searches two levels only, buildings and their rooms; the first match ends both loops.
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !found; ++i) {
        QTreeWidgetItem* b = tree->topLevelItem(i);
        if (b->data(0, Qt::UserRole).toString() == key) found = b;
        for (int j = 0; j < b->childCount() && !found; ++j)
            if (b->child(j)->data(0, Qt::UserRole).toString() == key) found = b->child(j);
    }
    if (!found) return false;
    tree->setCurrentItem(found);
    // setCurrentItem does not emit itemClicked, so the signal is sent by hand to run the other
    // screen's click handler.
    emit tree->itemClicked(found, 0);
    return true;
}

// Shows the room in a screen with an office list Combo1 and a tree TreeView1 of
// buildings ("ID" + L_ID) and rooms (S_ID + "S"), as a user choosing them there does.
bool ShowRoomIn(QWidget* screen, const QString& office, qint64 lId, qint64 sId) {
    // Both widgets are looked up by object name, so a screen that names them differently makes the
    // jump fail with false.
    auto* combo = screen->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* tree = screen->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    if (!combo || !tree) return false;
    // The office is sought by item data first; a combo without a match there is searched by the
    // code taken from each item's text.
    int index = combo->findData(office);
    for (int i = 0; i < combo->count() && index < 0; ++i)
        if (OfficeCodeOf(combo->itemText(i)).trimmed() == office) index = i;
    if (index < 0) return false;
    if (combo->currentIndex() != index) combo->setCurrentIndex(index);
    // For building 12 and room 345 the keys are "ID12" and "345S". The building is clicked first,
    // and the room is not tried when the building is missing.
    return ClickTreeNode(tree, QStringLiteral("ID") + QString::number(lId))
           && ClickTreeNode(tree, QString::number(sId) + u'S');
}
}  // namespace

// Qt::Window gives the form its own frame although the hub is its parent; the hub destroys it at
// the latest with itself, so hub_ stays valid for the form's life.
frm室数据输入::frm室数据输入(Db& db, Frm产业信息管理* hub) : QWidget(hub, Qt::Window), db_(db), hub_(hub) {
    // Closing destroys the object, so a pointer to it must be a guarded one such as the hub's
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    CenterForm(this);
}

void frm室数据输入::buildUi() {
    setObjectName(QStringLiteral("frm室数据输入"));
    setWindowTitle(QStringLiteral("室数据输入"));
    auto* top = new QVBoxLayout(this);

    Frame1 = new QGroupBox(QStringLiteral("基本信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    for (size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        SelectAllOnFocus(Text1[i]);
        EnterMovesFocus(Text1[i]);
    }
    Text1[7]->setMaximumWidth(TwipsToPixels(720));
    auto label = [&](const char* text, int r, int c) { g->addWidget(new QLabel(QString::fromUtf8(text), Frame1), r, c); };
    label("室    号", 0, 0);
    auto* roomBoxes = new QHBoxLayout;
    roomBoxes->addWidget(Text1[0], 1);
    roomBoxes->addWidget(Text1[7]);
    g->addLayout(roomBoxes, 0, 1);
    label("产业编号", 0, 2);
    g->addWidget(Text1[1], 0, 3);
    label("所处层次", 0, 4);
    g->addWidget(Text1[2], 0, 5);
    label("房    型", 1, 0);
    g->addWidget(Text1[3], 1, 1);
    label("车位面积", 1, 2);
    g->addWidget(Text1[6], 1, 3);
    label("住房面积", 2, 0);
    g->addWidget(Text1[5], 2, 1);
    label("建筑面积", 2, 2);
    g->addWidget(Text1[4], 2, 3);
    auto* buttons = new QHBoxLayout;
    Command9 = new QPushButton(QStringLiteral("输入新的数据"), Frame1);
    Command9->setObjectName(QStringLiteral("Command9"));
    Command3 = MakeStepButtons(Frame1, QStringLiteral("室"));
    Command1 = new QPushButton(QStringLiteral("确定(&R)"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消(&C)"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command9);
    buttons->addStretch(1);
    for (QPushButton* b : {Command3[0], Command3[1], Command1, Command2}) buttons->addWidget(b);
    g->addLayout(buttons, 3, 0, 1, 6);
    top->addWidget(Frame1);

    auto* lower = new QHBoxLayout;
    Frame3 = new QGroupBox(QStringLiteral("房间及设施信息"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QVBoxLayout(Frame3);
    MSFlexGrid1 = new FlexGrid(Frame3);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(QStringLiteral("<序|<名称    |>大小规格|<备注              |"));
    // Width 0 keeps the id column out of sight while its text stays readable for saving and
    // deleting.
    MSFlexGrid1->setColWidth(kLineKeyCol, 0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setMinimumSize(TwipsToPixels(4365), TwipsToPixels(2685));
    f3->addWidget(MSFlexGrid1, 1);
    // The editor is a child of the viewport, so the rectangle from visualRect can be used as its
    // geometry without conversion.
    Text2 = new QLineEdit(MSFlexGrid1->viewport());
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFrame(false);
    Text2->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFE0; }"));
    Text2->hide();
    SelectAllOnFocus(Text2);
    Text2->installEventFilter(this);
    auto* lineButtons = new QHBoxLayout;
    Command4 = new QPushButton(kAddLine, Frame3);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command5 = new QPushButton(QStringLiteral("保存"), Frame3);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command6 = new QPushButton(QStringLiteral("删除"), Frame3);
    Command6->setObjectName(QStringLiteral("Command6"));
    for (QPushButton* b : {Command4, Command5, Command6}) lineButtons->addWidget(b);
    f3->addLayout(lineButtons);
    lower->addWidget(Frame3, 1);

    Frame2 = new QGroupBox(QStringLiteral("关联处理"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QVBoxLayout(Frame2);
    Command7 = new QPushButton(QStringLiteral("转到房屋性质设置"), Frame2);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command8 = new QPushButton(QStringLiteral("转到进户处理"), Frame2);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command10 = new QPushButton(QStringLiteral("转到业户变更处理"), Frame2);
    Command10->setObjectName(QStringLiteral("Command10"));
    for (QPushButton* b : {Command7, Command8, Command10}) f2->addWidget(b);
    f2->addStretch(1);
    lower->addWidget(Frame2);
    top->addLayout(lower, 1);

    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    QList<QWidget*> order{Text1[0], Text1[7], Text1[1], Text1[2], Text1[3], Text1[6], Text1[5], Text1[4], Command1,
                          Command2, Command9, Command3[0], Command3[1], MSFlexGrid1, Command4, Command5, Command6,
                          Command7, Command8, Command10};
    // Each call links one pair, so the whole list becomes a chain; a new control has to be put
    // into the list at its place.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    for (int i : {2, 4, 5}) InstallDecimalFilter(Text1[size_t(i)]);
    // textEdited fires for typing but not for setText, so loading a room keeps its stored building
    // area, and the sum in box 4 is renewed only when the user edits box 5 or 6.
    for (int i : {5, 6})
        connect(Text1[size_t(i)], &QLineEdit::textEdited, this,
                [this] { Text1[4]->setText(AreaSumText(Text1[5]->text(), Text1[6]->text())); });

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command3[0], &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(Command3[1], &QPushButton::clicked, this, [this] { Command3_Click(1); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r, c); });
    // The model has no header row: model row 0 is grid row 1, hence the + 1 here and the - 1 in
    // placeEditor.
    connect(MSFlexGrid1, &QAbstractItemView::activated, this,
            [this](const QModelIndex& i) { MSFlexGrid1_Click(i.row() + 1, i.column()); });
    connect(Command7, &QPushButton::clicked, this, [this] { jump(0); });
    connect(Command8, &QPushButton::clicked, this, [this] { jump(1); });
    connect(Command10, &QPushButton::clicked, this, [this] { jump(2); });
    setStored(false);
}

// Detail lines and jumps need a room key, so they are enabled only once the room exists in the
// database.
void frm室数据输入::setStored(bool stored) {
    Frame3->setEnabled(stored);
    for (QPushButton* b : {Command7, Command8, Command10}) b->setEnabled(stored);
}

void frm室数据输入::openNew(const QString& address, qint64 lId) {
    setWindowTitle(QStringLiteral("室信息输入->") + address + QStringLiteral("  (新增)"));
    adding = true;
    gridRow = 0;
    buildingKey = lId;
    roomKey = 0;
    // Must be cleared before fields() is called below, or the new room would take over the
    // previous room's values that have no box.
    asRead_.reset();
    for (int i : {4, 5, 6}) Text1[size_t(i)]->setReadOnly(false);
    showFields(RoomFields{});
    // Taken back from the boxes, not from the record, so that dirty() compares two values that
    // went through the same reading.
    shown_ = fields();
    Command9->setEnabled(true);
    Command3[0]->setEnabled(false);
    Command3[1]->setEnabled(false);
    setStored(false);
    loadLines();
}

bool frm室数据输入::openEdit(const QString& address, int row, qint64 sId, bool areasLocked) {
    setWindowTitle(QStringLiteral("室信息输入->") + address + QStringLiteral("  (修改)"));
    adding = false;
    gridRow = row;
    // The three areas are locked together: box 4 is the sum of 5 and 6, and a read-only box sends
    // no textEdited that would change it.
    for (int i : {4, 5, 6}) Text1[size_t(i)]->setReadOnly(areasLocked);
    Command9->setEnabled(false);
    Command3[0]->setEnabled(true);
    Command3[1]->setEnabled(true);
    // On false the title and mode are already set but no room is loaded, so the caller must not go
    // on with the window. A DbError from the load is not caught here and reaches the caller.
    if (!loadRoom(sId)) return false;
    setStored(true);
    return true;
}

bool frm室数据输入::loadRoom(qint64 sId) {
    std::optional<RoomRecord> r = LoadRoom(db_, sId);
    // Leaves before any member changes, so the room loaded earlier stays current when the new one
    // is gone.
    if (!r) return false;
    roomKey = sId;
    buildingKey = BuildingOfRoom(db_, sId).value_or(0);
    // Set before fields() runs, because fields() copies two values from it; shown_ then holds the
    // same ones and the room starts out unchanged.
    asRead_ = r->fields;
    showFields(r->fields);
    shown_ = fields();
    loadLines();
    return true;
}

RoomFields frm室数据输入::fields() const {
    RoomFields f = ReadRoomBoxes(Text1.data());
    // 室_ENG and 字_ENG are taken from the stored record when there is one, so saving the boxes
    // carries their stored values along.
    if (asRead_) {
        f.室_ENG = asRead_->室_ENG;
        f.字_ENG = asRead_->字_ENG;
    }
    return f;
}

void frm室数据输入::showFields(const RoomFields& f) { ShowRoomBoxes(Text1.data(), f); }

bool frm室数据输入::dirty() const { return !(fields() == shown_); }

void frm室数据输入::loadLines() {
    // The editor and the pending state belong to the old rows, so they are reset before the table
    // is refilled, even when the new room has no lines.
    Text2->hide();
    pending_ = false;
    Command4->setText(kAddLine);
    MSFlexGrid1->setRows(1);
    if (roomKey == 0) return;
    try {
        const QList<DetailLine> lines = LoadDetailLines(db_, roomKey);
        // One more than the lines, for the header: 3 lines give 4 rows, numbered 1 to 3 in column
        // 0.
        MSFlexGrid1->setRows(int(lines.size()) + 1);
        for (int i = 0; i < lines.size(); ++i) {
            const int r = i + 1;
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
            MSFlexGrid1->setTextMatrix(r, 1, lines[i].名称);
            MSFlexGrid1->setTextMatrix(r, 2, lines[i].大小);
            MSFlexGrid1->setTextMatrix(r, 3, lines[i].备注);
            MSFlexGrid1->setTextMatrix(r, kLineKeyCol, QString::number(lines[i].id));
            GridWidenToRow(*MSFlexGrid1, r, this, 0, 3);
        }
    } catch (const DbError& e) {
        // Only the detail table suffers from a failed read: the room's fields stay shown and the
        // window remains usable.
        ShowErrorBrief(e);
    }
}

void frm室数据输入::Command1_Click() {
    const RoomFields f = fields();
    if (std::optional<RoomInputProblem> p = CheckRoomInput(f)) {
        MsgBox(p->message, kAppTitle, MsgIcon::Information);
        // A negative box means the problem belongs to no single field, so the focus stays where it
        // is.
        if (p->box >= 0) Text1[size_t(p->box)]->setFocus();
        return;
    }
    try {
        BusyCursor busy;
        // adding stays true after an insert, so a further press stores another room and roomKey
        // moves on to that one.
        if (adding) {
            const HubRoomAdded added = InsertHubRoom(db_, buildingKey, f);
            roomKey = added.sId;
            asRead_ = f;
        } else {
            UpdateHubRoom(db_, roomKey, f, asRead_ ? &*asRead_ : nullptr);
        }
        // Reads the room back so that the next update is given the values as stored. It has to
        // precede shown_ = fields(), which takes two values from asRead_.
        if (std::optional<RoomRecord> stored = LoadRoom(db_, roomKey)) asRead_ = stored->fields;
        shown_ = fields();
        setStored(true);
        // The hub gets the building key too, because it writes the row only while that building is
        // shown.
        hub_->roomsSaved(buildingKey, {roomKey});
        if (adding) {
            // The new room has its own key now, so the table is emptied of lines shown for the
            // room before it.
            loadLines();
            MsgBox(QStringLiteral("你可以输入室详细信息了"));
        }
    } catch (const DbError& e) {
        ShowSaveError(e);
    }
}

void frm室数据输入::Command9_Click() {
    if (!adding) return;
    showFields(RoomFields{});
    MSFlexGrid1->setRows(1);
    Text2->hide();
    pending_ = false;
    Command4->setText(kAddLine);
    Text1[0]->setFocus();
}

void frm室数据输入::Command3_Click(int index) {
    if (adding) return;
    // Both an edited field and an unstored detail line would be lost by loading another room, so
    // either one asks first.
    if ((dirty() || pending_) && !ConfirmDropEdit()) return;
    const int rows = hub_->Grid2->rows();
    // Index 0 goes down and 1 goes up, staying within the data rows: with 5 grid rows, next on row
    // 4 stays on 4 and previous on row 1 stays on 1.
    if (index == 0 && gridRow < rows - 1) ++gridRow;
    if (index == 1 && gridRow > 1) --gridRow;
    const qint64 key = hub_->roomKeyAt(gridRow);
    if (key == 0) return;
    try {
        if (!loadRoom(key)) MsgBox(QStringLiteral("该室数据已被其他用户删除！"), kAppTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // Runs after a failed load as well, so the hub's selection follows gridRow.
    hub_->selectRoomRow(gridRow);
}

void frm室数据输入::Command2_Click() { close(); }

void frm室数据输入::placeEditor(int row, int col) {
    editRow_ = row;
    editCol_ = col;
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    // Scrolling comes before visualRect, which gives the cell's position as currently scrolled;
    // the other way round the editor could lie beside its cell.
    MSFlexGrid1->scrollTo(MSFlexGrid1->model()->index(row - 1, col));
    Text2->setGeometry(MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row - 1, col)));
    Text2->setText(MSFlexGrid1->textMatrix(row, col));
    Text2->show();
    Text2->raise();
    Text2->setFocus();
}

void frm室数据输入::startLine() {
    // The old row count is the new row's index: a header and 2 lines make 3 rows, so the new line
    // is row 3 and gets number 3.
    const int r = MSFlexGrid1->rows();
    MSFlexGrid1->setRows(r + 1);
    MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    pending_ = true;
    Command4->setText(kCancelLine);
    placeEditor(r, 1);
}

void frm室数据输入::dropPendingLine() {
    if (!pending_) return;
    // The pending line is always the last row, so shrinking by one removes exactly it. The editor
    // may lie on that row, so callers hide it first.
    MSFlexGrid1->setRows(MSFlexGrid1->rows() - 1);
    pending_ = false;
    Command4->setText(kAddLine);
}

void frm室数据输入::Command4_Click() {
    if (roomKey == 0) return;
    if (!pending_) {
        startLine();
        return;
    }
    Text2->hide();
    dropPendingLine();
}

void frm室数据输入::MSFlexGrid1_Click(int row, int col) {
    if (MSFlexGrid1->rows() <= 1 || row < 1) return;
    // Clicking another row gives up the pending line; clicking within it only moves the editor to
    // another of its cells.
    if (pending_ && row != MSFlexGrid1->rows() - 1) {
        Text2->hide();
        dropPendingLine();
    }
    if (row >= MSFlexGrid1->rows()) return;
    // The number and id columns are not editable: a click on column 0 opens the name, one past
    // column 3 opens the remark.
    placeEditor(row, std::clamp(col, 1, 3));
}

void frm室数据输入::editorEnter() {
    // Enter walks from name to size to remark, writing each cell as it leaves, and saves the line
    // after column 3.
    MSFlexGrid1->setTextMatrix(editRow_, editCol_, Text2->text());
    GridWidenToRow(*MSFlexGrid1, editRow_, this, editCol_, editCol_);
    if (editCol_ < 3) {
        placeEditor(editRow_, editCol_ + 1);
        return;
    }
    Text2->hide();
    Command5_Click();
}

void frm室数据输入::Command5_Click() {
    // What the editor holds is the cell's text.
    if (Text2->isVisible()) MSFlexGrid1->setTextMatrix(editRow_, editCol_, Text2->text());
    // A pending line is saved wherever the grid's current row is; otherwise the current row is the
    // one stored.
    const int row = pending_ ? MSFlexGrid1->rows() - 1 : MSFlexGrid1->row();
    if (row < 1 || row >= MSFlexGrid1->rows() || roomKey == 0) return;
    const QString key = MSFlexGrid1->textMatrix(row, kLineKeyCol);
    if (!pending_ && key.isEmpty()) return;
    try {
        // A pending line goes in with id 0, a stored one with its own id. The returned id is kept
        // in the hidden column, so the next save concerns the same line.
        const qint64 id = SaveDetailLine(db_, roomKey, pending_ ? 0 : key.toLongLong(), MSFlexGrid1->textMatrix(row, 1),
                                         MSFlexGrid1->textMatrix(row, 2), MSFlexGrid1->textMatrix(row, 3));
        MSFlexGrid1->setTextMatrix(row, kLineKeyCol, QString::number(id));
        Text2->hide();
        if (pending_) {
            pending_ = false;
            startLine();  // lines follow one another by Enter
        }
    } catch (const DbError& e) {
        ShowSaveError(e);
    }
}

void frm室数据输入::Command6_Click() {
    const int row = MSFlexGrid1->row();
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    if (MsgBox(QStringLiteral("是否要删除") + MSFlexGrid1->textMatrix(row, 1) + QStringLiteral("?"), kAppTitle, MsgIcon::Warning,
               MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    Text2->hide();
    const QString key = MSFlexGrid1->textMatrix(row, kLineKeyCol);
    // Without an id there is nothing to delete in the database; the row just goes from the table
    // if it is the pending one.
    if (key.isEmpty()) {  // a line not stored yet
        if (pending_ && row == MSFlexGrid1->rows() - 1) dropPendingLine();
        return;
    }
    try {
        DeleteDetailLine(db_, key.toLongLong());
    } catch (const DbError& e) {
        ShowSaveError(e);
        return;
    }
    // The row goes only after the database delete succeeded, so a failure leaves the table as it
    // was.
    MSFlexGrid1->removeItem(row);
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
}

void frm室数据输入::jump(int which) {
    // which indexes the table unchecked and must be 0 to 2.
    const RoomJump& j = kRoomJumps[which];
    if (roomKey == 0 || !MenuEntryEnabled(QString::fromUtf8(j.entry))) {
        MsgBox(QStringLiteral("你没有此项操作的权限!"), kAppTitle, MsgIcon::Information);
        return;
    }
    if ((dirty() || pending_) && !ConfirmDropEdit()) return;
    try {
        const QString office = OfficeOfRoom(db_, roomKey).value_or(QString());
        QWidget* screen = ShowScreen(QString::fromUtf8(j.form));
        // Uses the stored keys, not the boxes, so the other screen opens the room as the database
        // has it.
        if (!screen || !ShowRoomIn(screen, office, buildingKey, roomKey)) {
            MsgBox(QStringLiteral("在该画面中找不到此房间"), kAppTitle, MsgIcon::Information);
            return;
        }
        BringScreenToFront(screen);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    // Reached only when the room was found over there; on every earlier return the entry window
    // stays open.
    close();
}

bool frm室数据输入::eventFilter(QObject* o, QEvent* e) {
    if (o == Text2 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            editorEnter();
            // Returning true stops the key here, so the line edit does not handle it as well.
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Escape leaves the cell's text as it was, and a pending line stays in the table until
            // it is saved or cancelled.
            Text2->hide();
            MSFlexGrid1->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
