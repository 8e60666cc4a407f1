/*
 * Drives the desk for changes of household: an office fills the tree with buildings, a building
 * loads its rooms, and a room lists its change records in the grid. The buttons open an entry form
 * for the chosen room or record, at most one at a time, tracked in entry_. The entry form is
 * handed this desk; changeAdded, changeCorrected and roomChanged bring grid and tree up to date
 * without a reload. listedRoom_ names the room whose records the grid shows, 0 when there is none.
 */
#include "households/change_desk_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/grid_helpers.h"
#include "common/screens_requests.h"
#include "common/ui_services.h"
#include "households/change_entry_form.h"
#include "households/register_tree.h"
#include "households/rename_history_form.h"
#include "property/building_entry.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Buildings are keyed "ID" plus their id, rooms by their id plus "S": "ID12" is a building, "345S"
// a room. The prefix or suffix is what tells the two levels apart.
constexpr int kDeskKeyRole = Qt::UserRole;
// Set on room nodes only, and left empty for a room without a household, which then reads as 0.
constexpr int kDeskHouseholdRole = Qt::UserRole + 1;
// The hidden last column holds the id of the change record; correcting and deleting find their
// record through it.
constexpr int kDeskKeyCol = 13;
const QString kNoHouseholdText = QStringLiteral("无业户，不能作更名处理！");

QPushButton* DeskButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFixedSize(TwipsToPixels(1395), TwipsToPixels(345) + 4);
    return b;
}

// The hourglass while a handler runs, back to normal on every way out.
}

frm产权人变更处理::frm产权人变更处理(Db& db, const ScreenRequest&, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm产权人变更处理"));
    setWindowTitle(QStringLiteral("业户变更处理"));
    resize(TwipsToPixels(14000), TwipsToPixels(8400));

    auto* outer = new QVBoxLayout(this);
    Combo1 = AddOfficeRow(outer, this, QStringLiteral("管理项目"), &Label1);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* middle = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(TwipsToPixels(3765));
    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFormatString(QStringLiteral("^序|<签报文号      |<变更日期  |<变更说明  |<姓名      |<购房日期  |<进户日期  |"
                                          "<开始收费日期|<联系电话    |<工作单位        |<身份证            |<车牌号    |"
                                          "<备注                |"));
    Grid1->setFixedCols(1);
    Grid1->setSelectionByRow(true);
    ResetGrid(*Grid1);
    middle->addWidget(TreeView1);
    middle->addWidget(Grid1, 1);
    outer->addLayout(middle, 1);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* bar = new QHBoxLayout(Picture1);
    bar->setContentsMargins(0, 0, 0, 0);
    Command6 = DeskButton(QStringLiteral("Command6"), QStringLiteral("更名处理"), Picture1);
    Command4 = DeskButton(QStringLiteral("Command4"), QStringLiteral("输入历史数据"), Picture1);
    Command1 = DeskButton(QStringLiteral("Command1"), QStringLiteral("修改变更信息"), Picture1);
    Command3 = DeskButton(QStringLiteral("Command3"), QStringLiteral("删除变更记录"), Picture1);
    Command7 = DeskButton(QStringLiteral("Command7"), QStringLiteral("新进户处理"), Picture1);
    Command8 = DeskButton(QStringLiteral("Command8"), QStringLiteral("更名记录"), Picture1);
    Command5 = DeskButton(QStringLiteral("Command5"), QStringLiteral("退出"), Picture1);
    // These buttons need a room or a record and start disabled. Command5 is left out of the list,
    // so leaving is possible at all times.
    for (QPushButton* b : {Command6, Command4, Command1, Command3, Command7, Command8}) {
        bar->addWidget(b);
        b->setEnabled(false);
    }
    bar->addStretch(1);
    bar->addWidget(Command5);
    outer->addWidget(Picture1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    setTabOrder(Combo1, TreeView1);
    setTabOrder(TreeView1, Grid1);
    setTabOrder(Grid1, Command6);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    // Moving through the tree by keyboard or mouse changes the current item and so loads it.
    // Activation is connected as well, so that Enter on the current node loads it again.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem*) { nodeClickSafely(node); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* node, int) { nodeClickSafely(node); });
    connect(Grid1, &FlexGrid::currentCellChanged, this, [this](int, int) {
        // The grid's current cell also changes while code fills it. The focus test keeps such
        // changes from enabling the buttons as if the user had chosen a record.
        if (Grid1->hasFocus()) Grid1_Click();  // the arrow keys choose a row as a click does
    });
    connect(Grid1, &FlexGrid::cellClicked, this, [this](int, int) { Grid1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // Form_Load: the offices, none chosen; the key column hidden.
    try {
        FillOfficeBox(db_, Combo1, {OfficeFilter::Kind::Residential, true});
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    Grid1->setColWidth(kDeskKeyCol, 0);
    CenterForm(this);
}

frm产权人变更处理::~frm产权人变更处理() {
    // An entry form still open is given up with the desk, to which it would otherwise report back.
    if (entry_) entry_->deleteLater();
}

void frm产权人变更处理::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Picture1_Resize();
}

void frm产权人变更处理::Picture1_Resize() {
    // The layout keeps the tree and the grid between the office list and the button bar.
}

// Searches buildings and the rooms already loaded under them. A room whose building has not been
// opened yet is not found.
QTreeWidgetItem* frm产权人变更处理::findNode(const QString& key) const {
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = TreeView1->topLevelItem(i);
        if (b->data(0, kDeskKeyRole).toString() == key) return b;
        for (int j = 0; j < b->childCount(); ++j)
            if (b->child(j)->data(0, kDeskKeyRole).toString() == key) return b->child(j);
    }
    return nullptr;
}

void frm产权人变更处理::Combo1_Click() {
    // An office box with nothing chosen reports -1, and then there is nothing to load.
    if (Combo1->currentIndex() < 0) return;
    BusyCursor wait;
    try {
        const QString office = OfficeCodeOf(Combo1->currentText());
        // The buildings are read before the tree is touched, so a database error leaves the former
        // office's list in place.
        const QList<BuildingListEntry> buildings = LoadOfficeBuildings(db_, office);
        {
            // Clearing the tree changes its current item, which would run the node handler in the
            // middle of the refill. The inner block ends the silence as soon as the tree is
            // complete.
            const QSignalBlocker block(TreeView1);
            TreeView1->clear();
            for (const BuildingListEntry& b : buildings) {
                auto* node = new QTreeWidgetItem(TreeView1, {b.text});
                node->setData(0, kDeskKeyRole, QStringLiteral("ID%1").arg(b.L_ID));
                node->setIcon(0, SharedStandardIcon(QStyle::SP_DirIcon));
            }
        }
        Grid1->setRows(1);
        // The grid no longer belongs to a room, so a change reported now must not be appended to
        // it.
        listedRoom_ = 0;
        Command3->setEnabled(false);
        Command4->setEnabled(false);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Combo1_Click"));
    }
}

// Slots go through this wrapper so that no DbError escapes into Qt's event loop.
void frm产权人变更处理::nodeClickSafely(QTreeWidgetItem* node) {
    try {
        TreeView1_NodeClick(node);
    } catch (const DbError& e) {
        // The grid is hidden while it is filled; an error in that stretch would otherwise leave it
        // invisible.
        Grid1->setVisible(true);
        ShowErrorBrief(e);
    }
}

void frm产权人变更处理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    Grid1->setRows(1);
    listedRoom_ = 0;
    for (QPushButton* b : {Command1, Command3, Command4}) b->setEnabled(false);
    const QString key = node->data(0, kDeskKeyRole).toString();
    // Rooms are loaded when a building is first chosen and kept from then on. A building without
    // rooms is asked for again each time.
    if (key.startsWith(QStringLiteral("ID")) && node->childCount() == 0) {
        const QList<DeskRoom> rooms = LoadDeskRooms(db_, key.mid(2).toLongLong());
        const QSignalBlocker block(TreeView1);
        for (const DeskRoom& r : rooms) {
            auto* child = new QTreeWidgetItem(node, {r.text});
            child->setData(0, kDeskKeyRole, QStringLiteral("%1S").arg(r.sId));
            // An empty value rather than 0 marks a room without a household; both read back as 0
            // through toLongLong.
            child->setData(0, kDeskHouseholdRole, r.zhId ? QVariant(r.zhId) : QVariant());
            child->setIcon(0, SharedStandardIcon(QStyle::SP_FileIcon));
        }
        node->setExpanded(true);
    }
    // A building stops here, with the grid empty and the record buttons disabled.
    if (!key.endsWith(u'S')) return;
    const qint64 sId = key.chopped(1).toLongLong();
    const QList<ChangeRecord> records = LoadRoomChanges(db_, sId);
    // Hidden during the fill, so that the many row and width changes are not painted one by one.
    Grid1->setVisible(false);
    for (const ChangeRecord& r : records) {
        // The row count includes the heading, so the present count is the index of the row about
        // to be added: the first record goes to row 1 and is numbered 1.
        const int row = Grid1->rows();
        Grid1->setRows(row + 1);
        fillRow(row, r);
        Grid1->setTextMatrix(row, 0, QString::number(row));
        widenColumns(row);
    }
    Grid1->setVisible(true);
    // Set only after all records are in, so after an error halfway the grid does not pass for this
    // room's list.
    listedRoom_ = sId;
    // These four need just a room. Correcting and deleting stay disabled until a record is chosen
    // in Grid1_Click.
    for (QPushButton* b : {Command4, Command6, Command7, Command8}) b->setEnabled(true);
}

void frm产权人变更处理::fillRow(int row, const ChangeRecord& r) {
    const QStringList cells = ChangeGridCells(r);
    // Column 0 is kept for the running number, so cell 0 goes to column 1 and cell 12 to the
    // hidden key column 13.
    for (int c = 0; c < cells.size(); ++c) Grid1->setTextMatrix(row, c + 1, cells[c]);
}

void frm产权人变更处理::widenColumns(int row) {
    // Widening stops one column short of the key column, whose width is then set back to 0 so that
    // the id stays out of sight.
    GridWidenToRow(*Grid1, row, this, 0, kDeskKeyCol - 1);
    Grid1->setColWidth(kDeskKeyCol, 0);
}

void frm产权人变更处理::Grid1_Click() {
    if (Grid1->rows() <= 1) return;
    // A click that leaves the heading current is taken as a choice of the first record.
    if (Grid1->row() < 1) Grid1->setRow(1);
    // selectRow counts data rows only: with one heading row, grid row 3 is data row 2.
    Grid1->selectRow(Grid1->row() - Grid1->fixedRows());
    Command1->setEnabled(true);
    Command3->setEnabled(true);
}

// Gives 0 when nothing or a building is selected; callers take 0 as "no room".
qint64 frm产权人变更处理::selectedRoom() const {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return 0;
    const QString key = node->data(0, kDeskKeyRole).toString();
    return key.endsWith(u'S') ? key.chopped(1).toLongLong() : 0;
}

// Tells the user itself when an entry is in progress and brings that form to the front, so callers
// just return on true.
bool frm产权人变更处理::entryOpen() {
    if (!entry_ || !entry_->isVisible()) return false;
    MsgBox(QStringLiteral("请先完成或取消正在进行的变更数据输入"), kAppTitle);
    entry_->raise();
    entry_->activateWindow();
    return true;
}

frm产权人变更数据输入* frm产权人变更处理::newEntry(const ChangeEntrySetup& setup) {
    // Reached only with the former form closed or hidden, as the callers ask entryOpen first. It
    // is deleted later, not at once, because it may still be handling its own events.
    if (entry_) entry_->deleteLater();
    auto* form = new frm产权人变更数据输入(db_, this, this);
    form->setUp(setup);
    entry_ = form;
    return form;
}

void frm产权人变更处理::Command6_Click() {
    if (entryOpen()) return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) {
        MsgBox(QStringLiteral("请选择业户"), kAppTitle);
        return;
    }
    const qint64 zhId = node->data(0, kDeskHouseholdRole).toLongLong();
    // Both must hold: the node text contains an opening bracket and a household id is stored. A
    // building fails through its missing id.
    if (!node->text(0).contains(u'(') || zhId == 0) {
        MsgBox(kNoHouseholdText, kAppTitle);
        return;
    }
    try {
        std::optional<ChangeInput> start = RenameStart(db_, zhId);
        // The household may be gone although the tree still shows it; this gets the same message
        // as a room without one.
        if (!start) {
            MsgBox(kNoHouseholdText, kAppTitle);
            return;
        }
        frm产权人变更数据输入* form = newEntry({.mode = QStringLiteral("G"), .captionSuffix = QStringLiteral("-> 更名处理"),
                                               .householdId = zhId, .roomId = selectedRoom(), .comboKey = zhId,
                                               .fill = start, .emptyComboList = true, .asRead = start});
        form->exec();
        // exec() returns once the form is finished. The pointer is cleared before the deletion so
        // that entryOpen does not look at a destroyed form, and the comparison spares a form set
        // in the meantime.
        if (entry_ == form) entry_ = nullptr;
        delete form;
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void frm产权人变更处理::Command1_Click() {
    if (entryOpen()) return;
    const int row = Grid1->row();
    if (Grid1->rows() <= 1 || row < 1) return;
    const QString id = Grid1->textMatrix(row, kDeskKeyCol);
    if (id.isEmpty()) return;
    try {
        // The record is read afresh rather than taken from the grid, so the correction starts from
        // the stored values. If it has been deleted, nothing opens.
        std::optional<ChangeRecord> r = LoadChange(db_, id.toLongLong());
        if (!r) return;
        frm产权人变更数据输入* form = newEntry({.mode = QStringLiteral("E"), .captionSuffix = QStringLiteral("-> 修改信息"),
                                               .roomId = r->sId, .comboKey = r->id, .fill = r->values,
                                               .asRead = r->values});
        // Shown without blocking the desk, so there is no point after exec() to delete it; the
        // form goes when it is finished. While it is visible, entryOpen keeps a second one from
        // being opened.
        connect(form, &QDialog::finished, form, &QObject::deleteLater);
        form->show();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void frm产权人变更处理::Command4_Click() {
    if (entryOpen()) return;
    const qint64 sId = selectedRoom();
    if (sId == 0) return;
    frm产权人变更数据输入* form =
        newEntry({.mode = QStringLiteral("L"), .captionSuffix = QStringLiteral("-> 输入历史数据"), .roomId = sId});
    connect(form, &QDialog::finished, form, &QObject::deleteLater);
    form->show();
}

void frm产权人变更处理::Command7_Click() {
    if (entryOpen()) return;
    const qint64 sId = selectedRoom();
    if (sId == 0) return;
    ChangeInput start;
    // A prompt, not a date, stands in the date box, so the user has to put in the real one.
    start.text1[kBox变更日期] = QStringLiteral("<请输入变更日期>");
    start.kind = kChangeNewHousehold;
    // No householdId is given, unlike for a rename: the new household does not exist yet.
    frm产权人变更数据输入* form = newEntry({.mode = kChangeNewHousehold, .captionSuffix = QStringLiteral("-> 新进户处理"),
                                           .roomId = sId, .fill = start});
    form->exec();
    if (entry_ == form) entry_ = nullptr;
    delete form;
}

void frm产权人变更处理::Command8_Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) {
        MsgBox(QStringLiteral("请选择业户"), kAppTitle);
        return;
    }
    const qint64 zhId = node->data(0, kDeskHouseholdRole).toLongLong();
    const qint64 sId = selectedRoom();
    if (zhId == 0 || sId == 0) {
        MsgBox(kNoHouseholdText, kAppTitle);
        return;
    }
    // The building's text goes in front of the room's, so the history screen shows the full place.
    // A node without a parent contributes its own text only.
    const QString caption = (node->parent() ? node->parent()->text(0) : QString()) + node->text(0);
    ShowScreen(QStringLiteral("Frm更名处理"), {.role = QStringLiteral("更名记录"), .caller = this,
                                             .request = RenameHistoryRequest{.roomId = sId, .householdId = zhId,
                                                                             .caption = caption}});
}

void frm产权人变更处理::Command3_Click() {
    const int row = Grid1->row();
    if (Grid1->rows() <= 1 || row < 1) return;
    if (MsgBox(QStringLiteral("确定要删除您所选记录"), kAppTitle, MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        const QString id = Grid1->textMatrix(row, kDeskKeyCol);
        // The database comes first: if the deletion throws, the row stays in the grid. A row
        // without an id is removed from the grid alone.
        if (!id.isEmpty()) DeleteChange(db_, id.toLongLong());
        // Two rows are the heading and a single record. The grid is cut back to its heading and
        // deleting is disabled, as nothing is left to delete.
        if (Grid1->rows() == 2) {
            Grid1->setRows(1);
            Command3->setEnabled(false);
            return;
        }
        Grid1->removeItem(row);
        // The numbers in column 0 must stay without gaps: after row 2 of 4 is removed, the former
        // 3 and 4 become 2 and 3.
        for (int r = 1; r < Grid1->rows(); ++r) Grid1->setTextMatrix(r, 0, QString::number(r));
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("command3_Click"));
    }
}

void frm产权人变更处理::Command5_Click() { close(); }

void frm产权人变更处理::changeAdded(const ChangeRecord& r) {
    // A change for another room does not belong in this grid; it will be read when that room is
    // chosen. The test for 0 keeps an unset room from matching an empty grid.
    if (r.sId == 0 || r.sId != listedRoom_) return;
    const int row = Grid1->rows();
    Grid1->setRows(row + 1);
    fillRow(row, r);
    Grid1->setTextMatrix(row, 0, QString::number(row));
    widenColumns(row);
}

void frm产权人变更处理::changeCorrected(const ChangeRecord& r) {
    const QString id = QString::number(r.id);
    for (int row = 1; row < Grid1->rows(); ++row) {
        // The row is found by record id, not by position, since the user may have moved on while
        // the entry form was open. If the record is not listed, nothing happens.
        if (Grid1->textMatrix(row, kDeskKeyCol) != id) continue;
        fillRow(row, r);
        widenColumns(row);
        return;
    }
}

void frm产权人变更处理::roomChanged(qint64 sId) {
    QTreeWidgetItem* node = findNode(QStringLiteral("%1S").arg(sId));
    // The room's building may never have been opened; its rooms are then read in their present
    // state when it is.
    if (!node) return;
    try {
        if (std::optional<DeskRoom> room = LoadDeskRoom(db_, sId)) {
            node->setText(0, room->text);
            // Text and household id change together, because the rename button checks both before
            // it opens.
            node->setData(0, kDeskHouseholdRole, room->zhId ? QVariant(room->zhId) : QVariant());
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}
