/*
 * Lets the user walk from an office to a building to a room and then edit that room's dated nature
 * history in a grid. Choosing an office rebuilds the tree, clicking a building loads its rooms,
 * and clicking a room fills Grid3 and adds one blank row at its end. Save and delete act on the
 * grid's current row and finish in Grid3_Click, which copies that row into the fields, moves the
 * ">" marker and sets the mode. Grid3Tag carries the room's id from the click to the save.
 * natureCodes_ must stay in step with Combo2, because a list index is turned into a code through
 * it.
 */
#include "property/nature_change_form.h"
#include "common/screens_requests.h"
#include "common/db.h"
#include "common/values.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/clock.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "property/entry_screens.h"
#include "property/entry_values.h"
#include "property/entry_widgets.h"
#include "property/nature_history.h"
#include "property/room_entry.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The mode has no member of its own: setMode writes one of these two texts into the status bar and
// mode() reads it back from there.
const QString kModeAdd = QStringLiteral("新增");
const QString kModeEdit = QStringLiteral("修改/删除");
}

// Form_Load fills the widgets that buildUi creates, so the order of the two calls is fixed.
frm房屋性质变更::frm房屋性质变更(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    buildUi();
    Form_Load();
}

void frm房屋性质变更::buildUi() {
    setWindowTitle(QStringLiteral("房屋性质变更"));
    resize(900, 560);
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* officeRow = new QHBoxLayout;
    officeRow->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    officeRow->addWidget(Combo1, 1);
    left->addLayout(officeRow);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1, 1);
    body->addLayout(left, 2);

    Frame1 = new QGroupBox(QStringLiteral("变更处理"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f = new QVBoxLayout(Frame1);
    Grid3 = new FlexGrid(Frame1);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    Grid3->setSelectionByRow(true);
    f->addWidget(Grid3, 1);
    auto* g = new QGridLayout;
    const char* labels[3] = {"变更日期", "变更文件号", "说    明"};
    for (int i = 0; i < 3; ++i) {
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        SelectAllOnFocus(Text1[i]);
        // The filter is what brings Enter to Text1_KeyPress through eventFilter; without it the
        // key would stay in the line edit.
        Text1[i]->installEventFilter(this);
    }
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->installEventFilter(this);
    g->addWidget(new QLabel(QString::fromUtf8(labels[0]), Frame1), 0, 0);
    g->addWidget(Text1[0], 0, 1);
    g->addWidget(new QLabel(QString::fromUtf8(labels[1]), Frame1), 0, 2);
    g->addWidget(Text1[1], 0, 3);
    g->addWidget(new QLabel(QStringLiteral("房屋性质"), Frame1), 1, 0);
    g->addWidget(Combo2, 1, 1);
    g->addWidget(new QLabel(QString::fromUtf8(labels[2]), Frame1), 2, 0);
    g->addWidget(Text1[2], 2, 1, 1, 3);
    f->addLayout(g);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("存盘(确定)"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("删除"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    f->addLayout(buttons);
    body->addWidget(Frame1, 3);
    top->addLayout(body, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setMinimumWidth(i == 0 ? 0 : 90);
        Panels[i]->setAlignment(Qt::AlignCenter);
        StatusBar1->addPermanentWidget(Panels[i], i == 0 ? 1 : 0);
    }
    top->addWidget(StatusBar1);

    // Qt's default tab order is the order of creation, which would put Combo2 after all three text
    // boxes. These calls place it between the file number and the note, as the layout shows them.
    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Combo2);
    setTabOrder(Combo2, Text1[2]);
    setTabOrder(Text1[2], Command1);
    setTabOrder(Command1, Command2);

    // currentIndexChanged also fires when the index drops to -1, which Combo1_Click ignores.
    // Picking the office that is already current fires nothing, so the tree is not reloaded then.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeView1_NodeClick(item); });
    connect(Grid3, &FlexGrid::cellClicked, this, [this] { Grid3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// A show event comes again whenever a hidden window is shown, so the flag limits centring to the
// first time and a position chosen later by the user is kept.
void frm房屋性质变更::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!centred_) {
        centred_ = true;
        CenterForm(this);
    }
}

void frm房屋性质变更::Form_Load() {
    Frame1->setEnabled(false);
    Grid3->setFixedRows(1);
    // The seven columns are row number or ">" marker, date, file number, nature name, note, nature
    // code and GG_ID. Every method here addresses them by these numbers, so a new column has to be
    // carried through all of them.
    Grid3->setFormatString(
        QStringLiteral("序|<更改日期     |<变更文件号  |<性质                 |<说明                  ||"));
    Grid3->setFixedCols(1);
    // Columns 5 and 6 get no width: they keep the code and the GG_ID of each row for Grid3_Click,
    // the save and the delete without showing them.
    Grid3->setColWidth(5, 0);
    Grid3->setColWidth(6, 0);
    for (int c = 0; c < Grid3->cols(); ++c) Grid3->setFixedAlignment(c, FlexGrid::CenterCenter);
    Grid3->setRows(1);
    ShowClockIn(Panels[2], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(Panels[3], QStringLiteral("HH:mm"));
    try {
        // The first item added to an empty combo box becomes current and emits a change. The
        // blocker keeps that from running Combo1_Click and loading an office nobody chose; index
        // -1 then leaves the choice open.
        QSignalBlocker block(Combo1);
        Combo1->clear();
        for (const OfficeEntry& o : LoadNatureOffices(db_)) Combo1->addItem(o.text(), o.code);
        Combo1->setCurrentIndex(-1);
        Combo2->clear();
        // Cleared and filled together with Combo2, so that index i means the same nature in both.
        natureCodes_.clear();
        for (const NatureEntry& n : LoadNatures(db_)) {
            Combo2->addItem(n.text());
            natureCodes_ << n.code;
        }
        Combo2->setCurrentIndex(-1);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
}

// One row means the header alone; the history rows and the blank row for adding are dropped.
void frm房屋性质变更::resetGrid() { Grid3->setRows(1); }

void frm房屋性质变更::clearFields() {
    for (QLineEdit* e : Text1) e->clear();
}

// The blank row for adding has nothing stored behind it, so delete is available only while an
// existing row is being edited.
void frm房屋性质变更::setMode(bool adding) {
    Panels[1]->setText(adding ? kModeAdd : kModeEdit);
    Command2->setEnabled(!adding);
}

QString frm房屋性质变更::mode() const { return Panels[1]->text(); }

// Everything that belongs to the previous room is emptied before the queries run, so a failed load
// does not leave its history on display. Frame1 stays disabled until a room is clicked.
void frm房屋性质变更::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    resetGrid();
    clearFields();
    Combo2->setCurrentIndex(-1);
    Frame1->setEnabled(false);
    BusyCursor busy;
    try {
        QString office = Combo1->currentData().toString();
        // Read once for each office chosen. It does not gate the save of a nature change;
        // To_Data_Grid3 consults it afterwards, before offering to adjust the charging standards.
        editPermission = !IsPropertyEditLocked(db_, office);
        TreeView1->clear();
        const QIcon& icon = FolderNodeIcon();
        for (const NatureTreeNode& b : LoadNatureBuildings(db_, office)) {
            auto* node = new QTreeWidgetItem(TreeView1, {b.text});
            // Building and room ids come from different tables and can be equal. The prefix here
            // and the suffix on rooms keep the keys apart: building 12 is "ID12", room 12 is
            // "12S".
            node->setData(0, Qt::UserRole, QStringLiteral("ID") + QString::number(b.id));
            node->setIcon(0, icon);
        }
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Combo1_Click"));
    }
}

// Searches the two levels that are in the tree now. A room is found only if its building has been
// clicked since the tree was last built; otherwise the result is null.
QTreeWidgetItem* frm房屋性质变更::findNode(const QString& key) const {
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = TreeView1->topLevelItem(i);
        if (b->data(0, Qt::UserRole).toString() == key) return b;
        for (int j = 0; j < b->childCount(); ++j)
            if (b->child(j)->data(0, Qt::UserRole).toString() == key) return b->child(j);
    }
    return nullptr;
}

// Columns only grow, so one long text does not get narrowed again by a shorter row. The loop stops
// at column 4 because measuring 5 and 6 would bring the hidden columns into view.
void frm房屋性质变更::widenRow(int row) {
    QFontMetrics fm(Grid3->font());
    for (int c = 0; c <= 4; ++c) {
        double w = PixelsToTwips(fm.horizontalAdvance(Grid3->textMatrix(row, c)) + 8) + 90;
        if (w > Grid3->colWidth(c)) Grid3->setColWidth(c, w);
    }
}

void frm房屋性质变更::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    resetGrid();
    clearFields();
    Frame1->setEnabled(false);
    try {
        QString key = node->data(0, Qt::UserRole).toString();
        // Rooms are loaded at the first click on their building. Later clicks find children and
        // skip the query, while a building without rooms is queried at each click.
        if (key.startsWith(QStringLiteral("ID")) && node->childCount() == 0) {
            const QIcon& icon = FileNodeIcon();
            for (const NatureTreeNode& r : LoadNatureRooms(db_, key.mid(2).toLongLong())) {
                auto* child = new QTreeWidgetItem(node, {r.text});
                child->setData(0, Qt::UserRole, QString::number(r.id) + u'S');
                child->setIcon(0, icon);
            }
            node->setExpanded(true);
        }
        // A building is finished here, with the grid empty and Frame1 disabled. Only a room key
        // such as "57S" goes on, and dropping its last character gives S_ID 57.
        if (!key.endsWith(u'S')) return;
        Frame1->setEnabled(true);
        Grid3Tag = key.chopped(1).toLongLong();
        for (const NatureHistoryRow& h : LoadNatureHistory(db_, Grid3Tag)) {
            // The old row count is the index of the new row: with the header alone it is 1, so the
            // first entry becomes row 1 and is numbered 1.
            int r = Grid3->rows();
            Grid3->setRows(r + 1);
            int i = natureCodes_.indexOf(h.code.trimmed());
            // An empty code gets no name, even if the list of natures has an entry with an empty
            // code. A code that is not in the list also shows a blank name, but column 5 still
            // keeps it.
            if (h.code.trimmed().isEmpty()) i = -1;
            const QString cells[7] = {QString::number(r), h.date, h.wenhao, i >= 0 ? Combo2->itemText(i) : QString(),
                                      h.note, h.code, QString::number(h.GG_ID)};
            for (int c = 0; c < 7; ++c) Grid3->setTextMatrix(r, c, cells[c]);
            widenRow(r);
        }
        // The extra row at the end stands for a new entry. With three history rows the grid has
        // five rows, and row 4 is the blank one that becomes current.
        Grid3->setRows(Grid3->rows() + 1);
        Grid3->setRow(Grid3->rows() - 1);
        Grid3_Click();
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Treeview1"));
    }
}

// Runs on a click and is also called after a load, a save and a delete, so it works from the
// grid's current row and not from the clicked cell.
void frm房屋性质变更::Grid3_Click() {
    Frame1->setEnabled(true);
    if (Grid3->rows() <= 1) return;
    int r = Grid3->row();
    // Without a current data row the last one, the blank row for adding, is taken.
    if (r < 1) {
        r = Grid3->rows() - 1;
        Grid3->setRow(r);
    }
    Text1[0]->setText(Grid3->textMatrix(r, 1));
    Text1[1]->setText(Grid3->textMatrix(r, 2));
    Text1[2]->setText(Grid3->textMatrix(r, 4));
    Combo2->setCurrentIndex(-1);
    // The nature is chosen by the hidden code, not by the name shown. An empty or unlisted code
    // leaves Combo2 without a choice, and a save then asks for one.
    QString code = Grid3->textMatrix(r, 5).trimmed();
    if (!code.isEmpty())
        for (int i = 0; i < natureCodes_.size(); ++i)
            if (natureCodes_[i].trimmed() == code) {
                Combo2->setCurrentIndex(i);
                break;
            }
    // Renumbering all rows removes the ">" from the row that had it before; the marker is set
    // after that, or it would be overwritten.
    for (int i = 1; i < Grid3->rows(); ++i) Grid3->setTextMatrix(i, 0, QString::number(i));
    Grid3->setTextMatrix(r, 0, QStringLiteral(">"));
    if (Text1[0]->isVisible() && Text1[0]->isEnabled()) Text1[0]->setFocus();
    // selectRow counts without the header, so grid row 1 is passed as 0.
    Grid3->selectRow(r - Grid3->fixedRows());
    // Position alone decides the mode: of five rows, row 4 means adding and rows 1 to 3 mean
    // editing.
    setMode(r == Grid3->rows() - 1);
}

// Both checks come before any question or write, and each returns with the focus on the field that
// needs input. The note and the file number may be empty.
void frm房屋性质变更::To_Data_Grid3() {
    QDate date = ParseDate(Text1[0]->text());
    if (Text1[0]->text().isEmpty() || !date.isValid()) {
        MsgBox(QStringLiteral("调整日期非法或未输入！"), kAppTitle);
        Text1[0]->setFocus();
        return;
    }
    int natureIndex = Combo2->currentIndex();
    if (natureIndex < 0) {
        MsgBox(QStringLiteral("请确定房屋性质"), kAppTitle);
        Combo2->setFocus();
        return;
    }
    MsgBox(QStringLiteral("性质改变将会引起收费项目改变,请勿忘作相应修改!"), kAppTitle);
    // Asked before the save, so that the history row and the room's nature are
    // stored together or not at all.
    bool setRoom = MsgBox(QStringLiteral("是否要修改相应数据库数据"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo)
                   == MsgResult::Yes;
    int r = Grid3->row();
    if (r < 1) r = Grid3->rows() - 1;
    // The last row is the blank one, so it is sent with GG_ID 0, which makes SaveNatureChange
    // insert. Any other row sends the id from its hidden column 6.
    bool lastRow = r == Grid3->rows() - 1;
    NatureChange c;
    c.GG_ID = lastRow ? 0 : Grid3->textMatrix(r, 6).toLongLong();
    c.S_ID = Grid3Tag;
    c.date = date;
    c.wenhao = Text1[1]->text();
    c.code = natureCodes_.value(natureIndex);
    c.note = Text1[2]->text();
    c.setRoomNature = setRoom;
    {
        // The block ends the busy cursor's lifetime before the question about charging standards
        // is asked further down.
        BusyCursor busy;
        try {
            qint64 id = SaveNatureChange(db_, c);
            // The returned id is written back because it can differ from the one sent: a row
            // deleted elsewhere in the meantime is inserted again under a new id.
            const QString cells[7] = {QString::number(r), Text1[0]->text(), Text1[1]->text(), Combo2->currentText(),
                                      Text1[2]->text(), c.code, QString::number(id)};
            for (int col = 0; col < 7; ++col) Grid3->setTextMatrix(r, col, cells[col]);
            // The blank row has just become a real entry, so another one is added behind it. A
            // corrected row leaves the count as it is.
            if (lastRow) Grid3->setRows(Grid3->rows() + 1);
            widenRow(r);
            if (setRoom)
                if (QTreeWidgetItem* node = findNode(QString::number(Grid3Tag) + u'S')) {
                    // The part before "[" is kept and the bracket rebuilt, so "101 [A]" becomes
                    // "101 [B]". The name is read back from the room, since the save applies the
                    // row in force today: a change dated next month may leave the room with
                    // another nature than the one just picked.
                    QString text = node->text(0);
                    int at = text.indexOf(u'[');
                    QVariant name = db_.scalar(QStringLiteral("SELECT n.FWXZ_XZ FROM 室表 r JOIN FWXZK n ON n.FWXZ_DH = "
                                                                 "r.房屋性质 WHERE r.S_ID = ? LIMIT 1"),
                                                  {Grid3Tag});
                    node->setText(0, (at >= 0 ? text.left(at) : text + u' ') + u'['
                                         + (name.isNull() ? QStringLiteral("未确定房屋性质") : name.toString()) + u']');
                }
            // After a correction as well as an addition the blank row becomes current, which
            // empties the fields for the next entry.
            Grid3->setRow(Grid3->rows() - 1);
            Grid3_Click();
        } catch (const DbError& e) {
            if (!ShowRefusal(e)) ShowError(e, QStringLiteral("确定"));
            return;
        }
    }
    // The history is already stored at this point. What follows only offers a further step, and
    // leaving early undoes nothing.
    if (!editPermission) return;
    std::optional<qint64> household;
    try {
        household = HouseholdOfRoom(db_, c.S_ID);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("确定"));
        return;
    }
    // Charging standards are handed over per household, so a room without a current one raises no
    // question.
    if (!household || !HasScreen(kStandardChangeForm)) return;
    if (MsgBox(QStringLiteral("是否要调整收费标准？\n\n(性质变更可能引起收费标准调整)"), kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo)
        == MsgResult::Yes)
        handOffStandards(*household);
}

// Closes the whole MDI frame around an open screen, or the screen itself if it has no such frame.
// close() returns false when the window refuses, and the hand-over is then dropped and that screen
// left as it is. Deleting at once, not just closing, makes sure the old screen is gone before
// ShowScreen is called.
void frm房屋性质变更::handOffStandards(qint64 zhId) {
    // An open change screen shows another room: open it anew on this one.
    if (QWidget* open = FindOpenScreen(kStandardChangeForm)) {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (!frame) frame = open;
        if (!frame->close()) return;
        delete frame;
    }
    ShowScreen(kStandardChangeForm,
               ScreenRequest{.caller = this, .request = StandardChangeRequest{.roomId = Grid3Tag, .householdId = zhId}});
}

void frm房屋性质变更::Command2_Click() {
    int r = Grid3->row();
    // Neither the header nor the blank last row has a stored entry. With five rows only 1 to 3
    // pass.
    if (r < 1 || r >= Grid3->rows() - 1) return;
    if (MsgBox(QStringLiteral("确定要删除第 ") + QString::number(r) + QStringLiteral(" 行数据"), kAppTitle,
               MsgIcon::Information, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // The grid is changed only after the database has accepted the delete, so a refused row stays
    // visible.
    try {
        DeleteNatureRow(db_, Grid3->textMatrix(r, 6).toLongLong());
    } catch (const DbError& e) {
        if (!ShowRefusal(e)) ShowError(e, QStringLiteral("删除"));
        return;
    }
    if (Grid3->rows() < 3) {
        Grid3->setRows(1);
        Grid3->setRows(2);
        Grid3->setRow(1);
    } else {
        Grid3->removeItem(r);
        for (int i = 1; i < Grid3->rows(); ++i) Grid3->setTextMatrix(i, 0, QString::number(i));
        // The entry that followed moves up into row r and becomes current. Deleting row 2 of
        // entries 1 to 3 selects the former third; deleting the last entry selects the blank row.
        Grid3->setRow(std::min(r, Grid3->rows() - 1));
    }
    Grid3_Click();
    Text1[0]->setFocus();
}

// 13 is the carriage return. Enter moves on from the date and the file number, and in the note,
// the last field, it saves like Command1.
void frm房屋性质变更::Text1_KeyPress(int index, int keyAscii) {
    if (keyAscii != 13) return;
    if (index == 2) To_Data_Grid3();
    else FocusNextControl(Text1[index]);
}

bool frm房屋性质变更::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == Combo2) {
            if (enter) {
                FocusNextControl(Combo2);
                return true;
            }
            // Printable keys are swallowed, so typing does not jump to a nature by its first
            // letter. Arrow keys carry no text and Tab is not printable, so both still work.
            return !k->text().isEmpty() && k->text().at(0).isPrint();
        }
        for (int i = 0; i < 3; ++i)
            if (o == Text1[i] && enter) {
                Text1_KeyPress(i, 13);
                return true;
            }
    }
    return QWidget::eventFilter(o, e);
}
