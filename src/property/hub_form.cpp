/*
 * Runs the hub window, which lists an office's buildings on one tab and the rooms of the chosen
 * building on the other. Choosing an office fills Grid1 and picks its first building; Grid1_Click
 * then records that building in Text2Tag and loads its rooms into Grid2. Text2Tag, 0 for none, is
 * the building the room commands work on. Each grid keeps its database key in a hidden column, and
 * rows are found again by that key after a save or delete. The entry and copy windows get a
 * pointer to the hub, and buildingSaved and roomsSaved bring single rows up to date without
 * reloading the office.
 */
#include "property/hub_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/ui_services.h"
#include "property/entry_widgets.h"
#include "property/hub_building_form.h"
#include "property/hub_copy_forms.h"
#include "property/hub_room_form.h"
#include "property/takeover_defaults_form.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QPushButton* HubButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    // Commands start disabled and are enabled as soon as the data they need is listed or chosen.
    b->setEnabled(false);
    return b;
}

// A bar of command buttons, right-aligned below a grid.
struct HubCommand {
    // Address of the form's own button pointer; HubBar stores the new button through it, so the
    // pointer must not be used before its bar is built.
    QPushButton** button;
    const char* name;
    const char* caption;
};
QWidget* HubBar(QWidget* parent, const char* name, std::initializer_list<HubCommand> commands) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QString::fromUtf8(name));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    for (const HubCommand& c : commands) {
        *c.button = HubButton(bar, c.name, c.caption);
        row->addWidget(*c.button);
    }
    return bar;
}

FlexGrid* HubGrid(QWidget* parent, const char* name, const QString& format, int fixedCols) {
    auto* g = new FlexGrid(parent);
    g->setObjectName(QString::fromUtf8(name));
    g->setFormatString(format);
    g->setFixedCols(fixedCols);
    g->setSelectionByRow(true);
    return g;
}

// The grid row whose key column holds `key`; -1 for none.
int HubRowOfKey(const FlexGrid& g, int keyCol, qint64 key) {
    // Keys are compared as text, the way the grid holds them; row 0 is the header and is skipped.
    const QString k = QString::number(key);
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, keyCol) == k) return r;
    return -1;
}

// Seconds as the status panel writes them: four decimals, the whole seconds at least two
// digits with a colon before the last one ("0:0.0123", "1:2.5000").
QString HubElapsedText(double seconds) {
    const QString text = QString::number(seconds, 'f', 4);
    // Padding comes first so that a digit is left before the colon: 3 seconds give "3", then "03",
    // then "0:3".
    QString whole = text.section(u'.', 0, 0).rightJustified(2, u'0');
    whole.insert(whole.size() - 1, u':');
    return whole + u'.' + text.section(u'.', 1);
}
}  // namespace

// With Qt::Window the dialog is a window of its own although it has a parent, and it is destroyed
// with that parent. Closing only hides it, so showDetails can fill and show the same one again.
Frm室详细信息::Frm室详细信息(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Frm室详细信息"));
    setWindowTitle(QStringLiteral("室详细信息"));
    auto* top = new QVBoxLayout(this);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FFFFE0; }"));
    Text1->setMinimumSize(TwipsToPixels(4935), TwipsToPixels(3615));
    top->addWidget(Text1, 1);
    auto* row = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    row->addStretch(1);
    row->addWidget(Command1);
    top->addLayout(row);
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });
}

// Form_Load fills Combo1, so the widgets must be built first.
Frm产业信息管理::Frm产业信息管理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    buildUi();
    Form_Load();
}

// The grids are children and still exist here, as QWidget deletes them only after this body. Both
// are unhooked without asking which one holds the wheel.
Frm产业信息管理::~Frm产业信息管理() {
    UnhookMouseWheel(Grid1);
    UnhookMouseWheel(Grid2);
}

void Frm产业信息管理::buildUi() {
    setWindowTitle(QStringLiteral("房产数据管理"));
    auto* top = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    auto* buildings = new QWidget(SSTab1);
    auto* b = new QVBoxLayout(buildings);
    auto* officeRow = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("管理项目"), buildings);
    Combo1 = new QComboBox(buildings);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(TwipsToPixels(3000));
    Label1->setBuddy(Combo1);
    officeRow->addWidget(Label1);
    officeRow->addWidget(Combo1);
    officeRow->addStretch(1);
    b->addLayout(officeRow);
    // Columns count from 0 at 序, so 7 to 9 are the three areas that Command8_Click rewrites. The
    // closing bar adds an untitled last column for the building's key.
    Grid1 = HubGrid(buildings, "Grid1",
                    QStringLiteral("<序|<幢编号|<产业地址|<楼宇属性|<接管日期 |<接管验收|>楼层数|>建筑面积|>住房面积|>车位面积|备注     |"),
                    1);
    for (int c = 0; c < kHubBuildingCols; ++c) Grid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    b->addWidget(Grid1, 1);
    Picture1 = HubBar(buildings, "Picture1",
                      {{&Command2, "Command2", "新增数据(&A)"}, {&Command1, "Command1", "修改数据(&U)"},
                       {&Command9, "Command9", "楼删除(&D)"}, {&Command3, "Command3", "楼复制(&C)"},
                       {&Command4, "Command4", "打印楼表"}, {&Command11, "Command11", "接管默认设置(&S)"}});
    b->addWidget(Picture1);
    SSTab1->addTab(buildings, QStringLiteral("  楼(门牌)信息  "));

    auto* rooms = new QWidget(SSTab1);
    auto* r = new QVBoxLayout(rooms);
    Text2_0 = new QLineEdit(rooms);
    Text2_0->setObjectName(QStringLiteral("Text2(0)"));
    Text2_0->setPlaceholderText(QStringLiteral("楼(门牌)"));
    SelectAllOnFocus(Text2_0);
    EnterMovesFocus(Text2_0);
    r->addWidget(Text2_0);
    Grid2 = HubGrid(rooms, "Grid2",
                    QStringLiteral("序  |<室号      |<产业编号      |<所处楼层|<房型            |>建筑面积 |>住房面积 |>车位面积 |^详细|"),
                    2);
    r->addWidget(Grid2, 1);
    Picture2 = HubBar(rooms, "Picture2",
                      {{&Command6, "Command6", "新增数据(&N)"}, {&Command7, "Command7", "修改数据(&M)"},
                       {&Command10, "Command10", "室删除(&G)"}, {&Command5, "Command5", "室复制(&F)"},
                       {&Command13, "Command13", "室打印(&V)"}, {&Command8, "Command8", "总面积计算(&J)"}});
    r->addWidget(Picture2);
    SSTab1->addTab(rooms, QStringLiteral("   室信息   "));
    top->addWidget(SSTab1, 1);
    StatusBar1 = MakeStaffStatusBar(this, Panels);
    top->addWidget(StatusBar1);
    // The only command usable before an office is chosen; HubButton left the others disabled.
    Command11->setEnabled(true);

    for (FlexGrid* g : {Grid1, Grid2}) {
        g->setRows(1);
        // Hides the key column, which is the last one in both grids.
        g->setColWidth(g->cols() - 1, 0);
        // eventFilter watches both grids for loss of focus, to release the mouse wheel.
        g->installEventFilter(this);
    }
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    // A click, or the arrow keys, choose a building or a room.
    connect(Grid1, &FlexGrid::currentCellChanged, this, [this](int row) {
        // choosing_ is set while the code itself moves the selection, so only the user's own moves
        // load rooms. The key test skips a building that is already shown.
        if (!choosing_ && row >= 1 && buildingKeyAt(row) != Text2Tag) Grid1_Click();
    });
    // One click can raise both this signal and currentCellChanged. If the rooms were already
    // loaded by the other, Text2Tag equals the row's key and only the wheel is taken, so they are
    // not read twice.
    connect(Grid1, &FlexGrid::cellClicked, this, [this](int row) {
        if (row >= 1 && buildingKeyAt(row) != Text2Tag) Grid1_Click();
        else giveWheel(Grid1);
    });
    // Column -1 stands for no column: moving through the list with the arrow keys never opens the
    // detail window, even in the 详细 column.
    connect(Grid2, &FlexGrid::currentCellChanged, this, [this] {
        if (!choosing_) Grid2_Click(-1);
    });
    connect(Grid2, &FlexGrid::cellClicked, this, [this](int, int col) { Grid2_Click(col); });
    // Passing the real column lets activation, such as the Enter key, open the details as a click
    // does.
    connect(Grid2, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { Grid2_Click(i.column()); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
}

void Frm产业信息管理::Form_Load() {
    try {
        // The first item added to an empty combo box becomes current, which would load that office
        // at once. The block also covers the reset to -1, so nothing is listed until the user
        // picks an office.
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        for (const OfficeEntry& o : LoadHubOffices(db_)) Combo1->addItem(o.text(), o.code);
        Combo1->setCurrentIndex(-1);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

QString Frm产业信息管理::officeCode() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(); }

// Gives 0 for the header, for a row outside the grid and for a row whose key cell is still empty;
// callers take 0 as no building.
qint64 Frm产业信息管理::buildingKeyAt(int row) const {
    if (row < 1 || row >= Grid1->rows()) return 0;
    return Grid1->textMatrix(row, kHubBuildingKeyCol).toLongLong();
}

qint64 Frm产业信息管理::roomKeyAt(int row) const {
    if (row < 1 || row >= Grid2->rows()) return 0;
    return Grid2->textMatrix(row, kHubRoomKeyCol).toLongLong();
}

void Frm产业信息管理::setBuildingRow(int row, const HubRow& cells) {
    // Column 0 shows the running number of the row, so cells[0] is ignored.
    Grid1->setTextMatrix(row, 0, QString::number(row));
    for (int c = 1; c < kHubBuildingCols && c < cells.size(); ++c) Grid1->setTextMatrix(row, c, cells[c]);
    // Widening stops before the key column, which has to keep its width of 0.
    GridWidenToRow(*Grid1, row, this, 0, kHubBuildingKeyCol - 1);
}

void Frm产业信息管理::setRoomRow(int row, const HubRow& cells) {
    Grid2->setTextMatrix(row, 0, QString::number(row));
    for (int c = 1; c < kHubRoomCols && c < cells.size(); ++c) Grid2->setTextMatrix(row, c, cells[c]);
    // Ends before the 详细 column, so that one and the key column keep their widths.
    GridWidenToRow(*Grid2, row, this, 0, kHubRoomDetailsCol - 1);
}

void Frm产业信息管理::renumber(FlexGrid* grid, int count) {
    for (int r = 1; r <= count && r < grid->rows(); ++r) grid->setTextMatrix(r, 0, QString::number(r));
}

void Frm产业信息管理::selectBuildingRow(int row) {
    if (row < 1 || row >= Grid1->rows()) return;
    choosing_ = true;
    Grid1->setRow(row);
    // The grid counts its header as row 0 but the view does not, so grid row 3 is view row 2. The
    // flag around both calls keeps currentCellChanged from loading the rooms again.
    Grid1->selectRow(row - 1);
    choosing_ = false;
}

void Frm产业信息管理::selectRoomRow(int row) {
    if (row < 1 || row >= Grid2->rows()) return;
    choosing_ = true;
    Grid2->setRow(row);
    Grid2->selectRow(row - 1);
    choosing_ = false;
}

void Frm产业信息管理::giveWheel(FlexGrid* grid) {
    // One hook at a time: while the flag is set, further calls do nothing. It is cleared in
    // eventFilter when a grid loses the focus.
    if (WheelHooked) return;
    HookMouseWheel(grid);
    gWheelGrid = grid;
    WheelHooked = true;
}

// Command6 is left out because a room can be added to a building that has none yet; callers set it
// separately.
void Frm产业信息管理::setRoomCommands(bool on) {
    for (QPushButton* x : {Command5, Command7, Command8, Command10, Command13}) x->setEnabled(on);
}

void Frm产业信息管理::clearRooms() {
    Text2_0->clear();
    // 0 marks that no building is chosen, which the room commands and roomsSaved test before they
    // act.
    Text2Tag = 0;
    Grid2->setRows(1);
    RoomRowCount = 0;
    setRoomCommands(false);
    Command6->setEnabled(false);
}

void Frm产业信息管理::Combo1_Click() {
    QElapsedTimer timer;
    timer.start();
    if (Combo1->currentIndex() < 0) return;
    const QString office = officeCode();
    try {
        // The old rows go before anything is read, so a failed load leaves an empty list and not
        // the buildings of the previous office.
        Grid1->setRows(1);
        // With Text2Tag at 0, the key an empty row reads as, a cell change raised while the grid
        // grows loads no rooms.
        clearRooms();
        // Read once for each load; it decides which buttons show and is handed, negated, to
        // openEdit.
        OfficeEditable = !IsPropertyEditLocked(db_, office);
        const QList<HubRow> rows = LoadHubBuildingRows(db_, office);
        BuildingRowCount = 0;
        Grid1->setUpdatesEnabled(false);
        Grid1->setRows(int(rows.size()) + 1);
        for (const HubRow& row : rows) {
            ++BuildingRowCount;
            setBuildingRow(BuildingRowCount, row);
            Panels[4]->setText(QStringLiteral("正在刷新 记录数") + QString::number(BuildingRowCount));
        }
        Grid1->setUpdatesEnabled(true);
        // In a locked office the commands that add, copy or delete disappear. Command1 and
        // Command7 stay visible, since their windows are told about the lock through openEdit.
        for (QPushButton* x : {Command2, Command3, Command9, Command6, Command10, Command5}) x->setVisible(OfficeEditable);
        if (rows.isEmpty()) {
            for (QPushButton* x : {Command1, Command3, Command4, Command9}) x->setEnabled(false);
            // With no building listed, adding one is the way on; the commands that need a building
            // are off.
            Command2->setEnabled(true);
        } else {
            selectBuildingRow(1);
            // selectBuildingRow suppresses the signals, so the rooms of the first building have to
            // be loaded by this call.
            Grid1_Click();
        }
        Grid1->setColWidth(kHubBuildingKeyCol, 0);
        Panels[4]->setText(QStringLiteral("统计完成!耗时") + HubElapsedText(timer.elapsed() / 1000.0) + QStringLiteral("秒"));
    } catch (const DbError& e) {
        // The error may have struck while painting was switched off; without this the grid would
        // stay frozen.
        Grid1->setUpdatesEnabled(true);
        ShowError(e, QStringLiteral("Combo1_Click"));
    }
}

void Frm产业信息管理::Grid1_Click() {
    // The rooms of the former building go first, so they are not left under the new address if the
    // load fails.
    Grid2->setRows(1);
    if (Grid1->rows() < 2) return;
    for (QPushButton* x : {Command1, Command9, Command3, Command4, Command2}) x->setEnabled(true);
    // Without a current data row the first building is taken: a row of 0 or -1 becomes 1.
    const int row = std::max(1, Grid1->row());
    selectBuildingRow(row);
    Text2_0->setText(Grid1->textMatrix(row, 2));
    // Set before the rooms are loaded, so that clicks and roomsSaved already refer to the new
    // building.
    Text2Tag = buildingKeyAt(row);
    ShiShuJu(Text2Tag);
    giveWheel(Grid1);
}

// Fills Grid2 with the rooms of building lId. The rows are read before the grid is touched, then
// the grid is sized in one step and filled from row 1 on.
void Frm产业信息管理::ShiShuJu(qint64 lId) {
    BusyCursor busy;
    try {
        const QList<HubRow> rows = LoadHubRoomRows(db_, lId);
        Grid2->setRows(1);
        RoomRowCount = 0;
        Grid2->setRows(int(rows.size()) + 1);
        for (const HubRow& row : rows) setRoomRow(++RoomRowCount, row);
        if (rows.isEmpty()) {
            for (QPushButton* x : {Command5, Command7, Command8, Command10}) x->setEnabled(false);
        } else {
            // The area total works on the whole building and needs no chosen room; Grid2_Click
            // enables the commands that do.
            Command8->setEnabled(true);
        }
        // Allowed with or without rooms, as the first room also has to be added this way.
        Command6->setEnabled(true);
        Grid2->setColWidth(kHubRoomKeyCol, 0);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm产业信息管理::Grid2_Click(int col) {
    const int row = Grid2->row();
    // A grid of one row holds just the header, so there is no room to choose.
    if (Grid2->rows() < 2 || row < 1) return;
    if (col == kHubRoomDetailsCol) showDetails(roomKeyAt(row));
    selectRoomRow(row);
    setRoomCommands(true);
    Command6->setEnabled(true);
    giveWheel(Grid2);
}

void Frm产业信息管理::showDetails(qint64 sId) {
    try {
        // Read before the window is created or changed, so a failed read leaves an open one as it
        // was.
        const QList<DetailLine> lines = LoadDetailLines(db_, sId);
        if (!details) details = new Frm室详细信息(this);
        details->Text1->setPlainText(DetailLinesText(lines));
        details->show();
        details->raise();
        details->activateWindow();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

namespace {
// The entry window of a hub command for its mode: an open one of the other mode closes
// first, unless it holds edits the user keeps (then none is given).
template <class Window>
Window* HubEntryWindow(QPointer<Window>& slot, Db& db, Frm产业信息管理* hub, bool modal) {
    // The mode is fixed when a window is created. For example, a non-modal change window is open
    // and a new building asks for a modal one: false differs from true, so the old window has to
    // go.
    if (slot && (slot->windowModality() != Qt::NonModal) != modal) {
        if (slot->dirty() && !ConfirmDropEdit()) {
            slot->raise();
            slot->activateWindow();
            return nullptr;
        }
        // Deleting at once clears the QPointer, so the next test is skipped and the creation below
        // runs; a deferred delete would leave the slot filled.
        delete slot.data();
    }
    // Same mode, so the window is reused. Edits in a hidden window do not count, and the user is
    // asked only about a visible one.
    if (slot && slot->isVisible() && slot->dirty() && !ConfirmDropEdit()) {
        slot->raise();
        slot->activateWindow();
        return nullptr;
    }
    if (!slot) {
        slot = new Window(db, hub);
        // Set before the window is first shown, because Qt does not apply a change of modality to
        // a visible window.
        slot->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    }
    return slot;
}

void ShowHubWindow(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}
}  // namespace

void Frm产业信息管理::Command2_Click() {
    if (officeCode().isEmpty()) return;
    // Adding is modal and blocks the hub, whereas changing (Command1_Click) is not, so the user
    // can go on using the lists beside that window.
    frm楼数据输入* w = HubEntryWindow(buildingEntry, db_, this, true);
    if (!w) return;
    w->openNew();
    ShowHubWindow(w);
}

void Frm产业信息管理::Command1_Click() {
    const int row = Grid1->row();
    const qint64 key = buildingKeyAt(row);
    if (key == 0) return;
    frm楼数据输入* w = HubEntryWindow(buildingEntry, db_, this, false);
    if (!w) return;
    try {
        if (!w->openEdit(row, key, !OfficeEditable)) {
            MsgBox(QStringLiteral("该楼数据已被其他用户删除！"), kAppTitle, MsgIcon::Information);
            // A window already on screen stays open; only one not shown yet is closed.
            if (!w->isVisible()) w->close();
            return;
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    ShowHubWindow(w);
}

void Frm产业信息管理::Command9_Click() {
    // The header counts as a row, so 2 means one listed room; a building with rooms is refused
    // before any question is asked.
    if (Grid2->rows() >= 2) {
        MsgBox(kRoomsLeftText, kAppTitle);
        return;
    }
    // Taken from Text2Tag and not from the grid row, so the key, the rooms tested above and the
    // address in the question belong to the same building.
    const qint64 key = Text2Tag;
    if (key == 0) return;
    if (MsgBox(QStringLiteral("是否要删除[") + Text2_0->text() + u']', kAppTitle, MsgIcon::None, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    try {
        DeleteHubBuilding(db_, key);
    } catch (const DbError& e) {
        // ShowRefusal reports whether it dealt with the error; anything else is shown as a failure
        // of this step.
        if (!ShowRefusal(e)) ShowError(e, QStringLiteral("楼删除处理"));
        return;
    }
    const int row = HubRowOfKey(*Grid1, kHubBuildingKeyCol, key);
    if (row > 0) {
        Grid1->removeItem(row);
        --BuildingRowCount;
    }
    // The last building is gone: the room tab is cleared too, and Text2Tag returns to 0.
    if (Grid1->rows() < 2) {
        BuildingRowCount = 0;
        Grid1->setRows(1);
        clearRooms();
        for (QPushButton* x : {Command1, Command3, Command4, Command9}) x->setEnabled(false);
        return;
    }
    renumber(Grid1, BuildingRowCount);
    // Picks the row that moved up, or the new last one. Deleting row 5 of 5 leaves rows() at 5
    // with the header, so min(5, 4) gives 4; a row that was not found (-1) gives 1.
    selectBuildingRow(std::min(std::max(row, 1), Grid1->rows() - 1));
    Grid1_Click();
}

void Frm产业信息管理::Command3_Click() {
    const int row = Grid1->row();
    const qint64 key = buildingKeyAt(row);
    if (key == 0) return;
    if (!unitCopy) unitCopy = new frm单元复制(db_, this);
    try {
        unitCopy->setSource(key, Grid1->textMatrix(row, 2));
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    ShowHubWindow(unitCopy);
}

void Frm产业信息管理::Command6_Click() {
    if (Text2Tag == 0) return;
    frm室数据输入* w = HubEntryWindow(roomEntry, db_, this, true);
    if (!w) return;
    w->openNew(Text2_0->text(), Text2Tag);
    ShowHubWindow(w);
}

void Frm产业信息管理::Command7_Click() {
    const int row = Grid2->row();
    const qint64 key = roomKeyAt(row);
    if (key == 0) return;
    frm室数据输入* w = HubEntryWindow(roomEntry, db_, this, false);
    if (!w) return;
    try {
        if (!w->openEdit(Text2_0->text(), row, key, !OfficeEditable)) {
            MsgBox(QStringLiteral("该室数据已被其他用户删除！"), kAppTitle, MsgIcon::Information);
            if (!w->isVisible()) w->close();
            return;
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    ShowHubWindow(w);
}

void Frm产业信息管理::Command10_Click() {
    const int row = Grid2->row();
    const qint64 key = roomKeyAt(row);
    if (key == 0) return;
    // Kept before the row is removed, because the questions and DeleteHubRoom need both texts.
    const QString room = Grid2->textMatrix(row, 1), address = Text2_0->text();
    if (MsgBox(QStringLiteral("确定要删除[") + room + QStringLiteral("]数据"), kAppTitle, MsgIcon::None, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    try {
        // Asked before the question on linked data, so the user does not decide about a room that
        // cannot be deleted anyway.
        if (std::optional<QString> refusal = RoomDeleteRefusal(db_, key, address, room)) {
            MsgBox(*refusal, kAppTitle, MsgIcon::Warning);
            return;
        }
        const MsgResult linked = MsgBox(QStringLiteral("如存在与") + address + room
                                            + QStringLiteral("室还有未删除的相连数据\n是否要删除这些数据?\n\n[是]-删除\n[否]-不删除\n"
                                                             "[取消]-不执行删除室操作\n\n请选择操作"),
                                        kAppTitle, MsgIcon::Warning, MsgButtons::YesNoCancel);
        if (linked == MsgResult::Cancel) return;
        // Yes deletes the linked data too, No deletes the room and leaves them, and Cancel has
        // already returned.
        DeleteHubRoom(db_, key, linked == MsgResult::Yes, address, room);
    } catch (const DbError& e) {
        if (!ShowRefusal(e)) ShowError(e, QStringLiteral("室删除"));
        return;
    }
    const int at = HubRowOfKey(*Grid2, kHubRoomKeyCol, key);
    if (at > 0) {
        Grid2->removeItem(at);
        --RoomRowCount;
    }
    if (Grid2->rows() < 2) {
        RoomRowCount = 0;
        Grid2->setRows(1);
        // Command6 stays enabled, since the building is still chosen and can take a new room.
        setRoomCommands(false);
        return;
    }
    renumber(Grid2, RoomRowCount);
    // The same rule as for buildings: deleting row 3 of 3 leaves rows() at 3, so row 2 is chosen.
    selectRoomRow(std::min(std::max(at, 1), Grid2->rows() - 1));
    Grid2_Click(-1);
}

void Frm产业信息管理::Command5_Click() {
    if (Text2Tag == 0 || Grid2->rows() < 2) return;
    if (!roomCopy) roomCopy = new frm室复制(db_, this);
    QList<std::pair<QString, qint64>> rooms;
    // Every listed room is handed over as number and key, not only the chosen one; the list is a
    // snapshot of the grid at this moment.
    for (int r = 1; r < Grid2->rows(); ++r) rooms << std::pair{Grid2->textMatrix(r, 1), roomKeyAt(r)};
    roomCopy->setSource(Text2Tag, rooms);
    ShowHubWindow(roomCopy);
}

void Frm产业信息管理::Command8_Click() {
    const MsgResult all = MsgBox(QStringLiteral("是否要计算全部单元的面积?"), kAppTitle, MsgIcon::Information, MsgButtons::YesNo);
    try {
        if (all == MsgResult::Yes) {
            TotalOfficeAreas(db_, officeCode());
            // Totals of many buildings may have changed, so the whole list is read again, which
            // also moves the choice back to the first building.
            Combo1_Click();
            return;
        }
        if (Text2Tag == 0) return;
        TotalBuildingAreas(db_, Text2Tag);
        const int row = HubRowOfKey(*Grid1, kHubBuildingKeyCol, Text2Tag);
        // Only the three area columns are rewritten, so the row, the choice and the room list stay
        // as they are. Nothing happens if the building is no longer stored or listed.
        if (std::optional<HubRow> cells = LoadHubBuildingRow(db_, Text2Tag); cells && row > 0)
            for (int c = 7; c <= 9; ++c) Grid1->setTextMatrix(row, c, (*cells)[c]);
    } catch (const DbError& e) {
        if (!ShowRefusal(e)) ShowErrorBrief(e);
    }
}

void Frm产业信息管理::Command11_Click() {
    // This button works from the start, so the office code passed here can be empty.
    ShowScreen(kTakeoverDefaultsForm, ScreenRequest{.caller = this, .request = TakeoverDefaultsRequest{officeCode()}});
}

void Frm产业信息管理::buildingSaved(qint64 lId) {
    try {
        std::optional<HubRow> cells = LoadHubBuildingRow(db_, lId);
        // The user may have switched offices while the entry window was open; a building of
        // another office must not appear in this list.
        if (!cells || OfficeOfBuilding(db_, lId).value_or(QString()) != officeCode()) return;
        int row = HubRowOfKey(*Grid1, kHubBuildingKeyCol, lId);
        if (row < 0) {
            // An unlisted building goes to the end: with three buildings rows() is 4, so it
            // becomes row 4 and the grid grows to 5.
            row = Grid1->rows();
            Grid1->setRows(row + 1);
            ++BuildingRowCount;
        }
        setBuildingRow(row, *cells);
        Grid1->setColWidth(kHubBuildingKeyCol, 0);
        // Happens for the first building of an empty office: choosing it enables the commands and
        // opens its room list. Otherwise the user's choice is left alone.
        if (Text2Tag == 0) {
            selectBuildingRow(row);
            Grid1_Click();
        } else if (lId == Text2Tag) {
            // The address heads the room tab and is used in the delete questions, so it has to
            // follow the change.
            Text2_0->setText((*cells)[2]);
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm产业信息管理::roomsSaved(qint64 lId, const QList<qint64>& sIds) {
    // Rooms of a building that is not shown need no update here; they are read when it is chosen.
    if (lId == 0 || lId != Text2Tag) return;
    try {
        for (qint64 sId : sIds) {
            std::optional<HubRow> cells = LoadHubRoomRow(db_, sId);
            // A room deleted since the save is passed over, and the others are still brought up to
            // date.
            if (!cells) continue;
            int row = HubRowOfKey(*Grid2, kHubRoomKeyCol, sId);
            if (row < 0) {
                row = Grid2->rows();
                Grid2->setRows(row + 1);
                ++RoomRowCount;
            }
            setRoomRow(row, *cells);
        }
        Grid2->setColWidth(kHubRoomKeyCol, 0);
        // The list may have been empty until now, in which case ShiShuJu had switched the total
        // off.
        if (RoomRowCount > 0) Command8->setEnabled(true);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

bool Frm产业信息管理::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && (o == Grid1 || o == Grid2) && WheelHooked) {
        UnhookMouseWheel(static_cast<FlexGrid*>(o));
        WheelHooked = false;
    }
    // The event is passed on, so the grid still handles its own loss of focus.
    return QWidget::eventFilter(o, e);
}

void Frm产业信息管理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Inside an MDI area the parent is the subwindow and is kept maximized; with any other parent
    // the cast gives null and nothing happens.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) sub->showMaximized();
}

// Maximizes again on activation, since the subwindow may have been restored to a smaller size
// after it was shown.
bool Frm产业信息管理::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) sub->showMaximized();
    return QWidget::event(e);
}
