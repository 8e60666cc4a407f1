/*
 * Shows the ledger of the room chosen in a tree and sends it to a workbook, a paged report or
 * ruled pages. Rooms are read from the database when their building is first clicked or expanded;
 * clicking a room fills Grid2, and the outputs then work from that grid and from the tree's
 * current node. Node keys steer this: L marks a building and S a room, followed by its id.
 * Database errors are caught where the user's action enters the form and shown in a message box.
 */
#include "reports/ledgers/room_ledger_form.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/twips_printer.h"
#include "common/ui_services.h"
#include "reports/frame/estate_report_tree.h"
#include "reports/frame/report_frame.h"
#include "reports/frame/report_screen.h"
#include "reports/ledgers/room_ledger.h"
#include "standards/graded_tree_widget.h"
#include <QAction>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The name report titles begin with; nothing in the program sets one.
const QString kReportUnitName;

}  // namespace

// Builds the widgets, then the signal connections, and calls Form_Load last, since that fills the
// tree and needs both it and the grid to exist.
frm楼室台帐::frm楼室台帐(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("楼室台帐"));
    resize(TwipsToPixels(13500), TwipsToPixels(7800));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    Frame2 = ReportNamed(new QGroupBox(QStringLiteral("选择门牌"), this), QStringLiteral("Frame2"));
    auto* treeBox = new QVBoxLayout(Frame2);
    TreeView1 = ReportNamed(new QTreeWidget(Frame2), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(TwipsToPixels(3300));
    treeBox->addWidget(TreeView1);
    body->addWidget(Frame2);

    SSTab1 = ReportNamed(new QTabWidget(this), QStringLiteral("SSTab1"));
    auto* page = new QWidget(SSTab1);
    auto* pageBox = new QVBoxLayout(page);
    Grid2 = ReportNamed(new FlexGrid(page), QStringLiteral("Grid2"));
    QFont songTi(kSongTi);
    songTi.setPointSize(9);
    Grid2->setFont(songTi);
    pageBox->addWidget(Grid2, 1);
    auto* buttons = new QHBoxLayout;
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("启动Excel"), page), QStringLiteral("Check1"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("输出至Excel"), page), QStringLiteral("Command1"));
    Command3D2 = ReportNamed(new QPushButton(QStringLiteral("打印(&P)"), page), QStringLiteral("Command3D2"));
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command3D2);
    pageBox->addLayout(buttons);
    SSTab1->addTab(page, QStringLiteral("台帐输出"));
    body->addWidget(SSTab1, 1);
    StatusBar1 = ReportNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);

    Grid2->setFixedRows(2);
    Grid2->setCols(6);
    Grid2->setFixedCols(1);
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 6; ++c) {
        Grid2->setTextMatrix(0, c, kRoomLedgerHead0[c]);
        Grid2->setTextMatrix(1, c, kRoomLedgerHead1[c]);
        Grid2->setFixedAlignment(c, FlexGrid::CenterCenter);
        Grid2->setColAlignment(c, c == 0 ? FlexGrid::CenterCenter : FlexGrid::LeftCenter);
    }
    const double widths[6] = {500, 1050, 1455, 1020, 1965, 3810};
    for (int c = 0; c < 6; ++c) Grid2->setColWidth(c, widths[c]);
    GridWidenShownColumns(*Grid2, this);  // the two header lines whole
    // Row 0 of the headings repeats its group texts, and merging turns them into one heading per
    // group; the ruled pages read their groups from these merged cells. Column 0 joins 序 over the
    // two heading rows, and column 5 joins equal households that follow each other.
    Grid2->setMergeCol(0, true);
    Grid2->setMergeCol(5, true);
    Grid2->setMergeRow(0, true);
    resetGrid();
    // The ruled pages start out with the grid's font. The size is held as text and turned back
    // into a number when printing.
    LedgerFontName = Grid2->font().family();
    LedgerFontSize = QString::number(Grid2->font().pointSizeF());

    // The ruled ledger pages, from the grid's context menu (the menu key reaches it too).
    Grid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    // These actions belong to the ruled pages; the 打印 button prints the grid report instead.
    const std::pair<QString, std::function<void()>> actions[] = {
        {QStringLiteral("台帐页打印(&L)"),
         [this] {
             // Without a room selected the action does nothing, as the subtitle needs both the
             // room and its building.
             if (QTreeWidgetItem* room = selectedRoom())
                 PrintLedgerPages(QStringLiteral("楼 室 台 帐"), room->parent()->text(0) + u' ' + room->text(0));
         }},
        {QStringLiteral("打印设置(&S)..."), [this] { PrinterSetup(); }},
        {QStringLiteral("打印字体(&F)..."), [this] { FontChoice(); }}};
    for (const auto& [text, call] : actions) {
        auto* a = new QAction(text, Grid2);
        connect(a, &QAction::triggered, this, call);
        Grid2->addAction(a);
    }
    // The font is changed only when the dialog is accepted, so a cancelled choice leaves the
    // caller's font as it was.
    chooseFont = [this](QFont& f) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this);
        if (ok) f = chosen;
        return ok;
    };

    QWidget* order[] = {TreeView1, Grid2, Check1, Command1, Command3D2};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // A node is clicked when it becomes current (mouse or keyboard) and when the mouse
    // presses it again while it is current.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) {
        // The tree reports no current item when it is emptied, and there is nothing to show then.
        if (!n) return;
        // A mouse press on another node makes it current first and reports the press afterwards.
        // The mark lets the press handler skip that node, so its ledger is not read twice. The
        // zero timer clears the mark when control returns to the event loop, and a later press on
        // the same node counts again.
        justChosen_ = n;
        QTimer::singleShot(0, this, [this] { justChosen_ = nullptr; });
        TreeView1_NodeClick(n);
    });
    connect(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* n) {
        if (n != justChosen_) TreeView1_NodeClick(n);
    });
    // The expand arrow of a building opens its rooms, as a click on its name does.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) {
        // Nodes other than buildings, and buildings whose rooms are already there, need no
        // loading. This also stops a second read when TreeView1_NodeClick expands a building it
        // has just filled.
        if (!NodeKey(n).startsWith(u'L') || n->childCount() > 0) return;
        try {
            loadRooms(n);
        } catch (const DbError& e) {
            MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3D2, &QPushButton::clicked, this, [this] { Command3D2_Click(); });
    Form_Load();
}

frm楼室台帐::~frm楼室台帐() = default;

void frm楼室台帐::Form_Load() {
    CenterForm(this);
    try {
        FillEstateTree(TreeView1, LoadEstateTree(db_, LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, true})),
                       EstateKeys::Starred, false);
        // The buildings are the second level of the tree and have no children yet. Without a
        // forced indicator they would show no arrow, and their rooms could not be opened by
        // expanding.
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
            for (int j = 0; j < TreeView1->topLevelItem(i)->childCount(); ++j)
                TreeView1->topLevelItem(i)->child(j)->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        natures_ = LoadNatures(db_);
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
}

// Leaves the two heading rows and one body row. That row outlives setRows, so its texts from the
// former ledger have to be cleared one by one.
void frm楼室台帐::resetGrid() {
    Grid2->setRows(3);
    for (int c = 0; c < 6; ++c) Grid2->setTextMatrix(2, c, QString());
}

// Appends without looking for existing rooms, so the caller must first see that the node has no
// children; a second call would list them twice. A DbError passes to the caller.
void frm楼室台帐::loadRooms(QTreeWidgetItem* node) {
    // Keeps the tree's own handlers quiet while the nodes go in.
    const QSignalBlocker block(TreeView1);
    for (const LedgerRoom& r : LoadLedgerRooms(db_, BuildingKeyId(NodeKey(node)))) {
        auto* room = new QTreeWidgetItem(node, {r.room + QStringLiteral("室 ")});
        // The key is S and the id, such as S123 for S_ID 123; TreeView1_NodeClick cuts off the
        // first letter to get the id back.
        room->setData(0, Qt::UserRole, u'S' + QString::number(r.S_ID));
        room->setIcon(0, FileNodeIcon());
    }
    // A building that has rooms no longer needs the forced arrow. One without rooms keeps it, and
    // opening it again asks the database again, so rooms entered in the meantime can appear.
    node->setChildIndicatorPolicy(node->childCount() ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                     : QTreeWidgetItem::ShowIndicator);
}

// A building is filled and opened on its first click; a room gets its ledger. Offices and
// buildings both end in an empty grid.
void frm楼室台帐::TreeView1_NodeClick(QTreeWidgetItem* node) {
    const QString key = NodeKey(node);
    try {
        if (key.startsWith(u'L') && node->childCount() == 0) {
            loadRooms(node);
            node->setExpanded(true);
        }
        // Only a room shows a ledger: another node leaves no room's ledger beneath it.
        if (key.startsWith(u'S')) Liebiao(key.mid(1).toLongLong());
        else resetGrid();
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
}

// The grid is emptied before the read, so a failed query leaves no other room's ledger under the
// chosen node. The DbError itself is left to TreeView1_NodeClick.
void frm楼室台帐::Liebiao(qint64 sId) {
    resetGrid();
    BusyCursor busy;
    StatusBar1->showMessage(QStringLiteral("正在计算，请稍侯！"));
    const std::vector<QStringList> rows = LoadRoomLedger(db_, sId, natures_);
    // Two heading rows come on top: four ledger rows make a grid of six. LoadRoomLedger returns at
    // least one row, so the body does not vanish.
    Grid2->setRows(2 + int(rows.size()));
    for (size_t k = 0; k < rows.size(); ++k)
        for (int c = 0; c < 6; ++c) Grid2->setTextMatrix(2 + int(k), c, rows[k][c]);
    // The widths fitted here also decide the column widths of the workbook and of the ruled pages,
    // which read them from the grid.
    GridAutoColWidthAll(*Grid2, this);
    StatusBar1->showMessage(QStringLiteral("计算完成！"));
}

// Callers use the result's parent() without a check to get the building's name, so a node without
// a parent is not accepted as a room.
QTreeWidgetItem* frm楼室台帐::selectedRoom() const {
    QTreeWidgetItem* n = TreeView1->currentItem();
    return n && NodeKey(n).startsWith(u'S') && n->parent() ? n : nullptr;
}

// Also returns false when no room is selected, without a message of its own; Command1_Click checks
// for that beforehand. The workbook is opened only after it has been saved.
bool frm楼室台帐::To_Execl(const QString& path) {
    QTreeWidgetItem* room = selectedRoom();
    if (!room) return false;
    try {
        SaveSheetToWorkbook(path, RoomLedgerSheet(*Grid2, kReportUnitName, room->parent()->text(0), room->text(0)));
    } catch (const XlsxError& e) {
        MsgBox(e.text(), kAppTitle);
        return false;
    }
    if (Check1->isChecked()) OpenWithRegisteredProgram(path);
    return true;
}

void frm楼室台帐::Command1_Click() {
    if (!selectedRoom()) {
        MsgBox(QStringLiteral("请选择门牌！"), kAppTitle);
        return;
    }
    const QString chosen = ChooseSaveFile(QStringLiteral("输出至Excel"), QStringLiteral("Excel 文件 (*.xlsx)"), ProgramFolder());
    // An empty name means the dialog was cancelled, which ends the export without a message.
    if (chosen.isEmpty()) return;
    // After a failed write the user sees the error's own text from To_Execl first and then this
    // general notice.
    if (!To_Execl(XlsxPath(chosen))) MsgBox(QStringLiteral("输出失败"), kAppTitle);
}

void frm楼室台帐::Command3D2_Click() {
    QTreeWidgetItem* room = selectedRoom();
    if (!room) return;
    // Prints the grid as it stands through the common report; the printer and font chosen for the
    // ruled pages are not passed on.
    PrintReportGrid(*Grid2, QStringLiteral("楼 室 台 帐"), room->parent()->text(0) + u' ' + room->text(0), false, 1);
}

void frm楼室台帐::PrintLedgerPages(const QString& title, const QString& subtitle) {
    const double size = LedgerFontSize.toDouble();
    // The leading :: is needed, because the member function of the same name hides the free one
    // that draws the pages.
    const auto job = [&](QPrinter& printer) { ::PrintLedgerPages(printer, *Grid2, title, subtitle, LedgerFontName, size); };
    // Once a printer has been chosen in the set-up, pages go straight to it; until then
    // RunPrintJob provides one.
    if (printer_) {
        job(*printer_);
        return;
    }
    RunPrintJob(title, job);
}

// The dialog works on a new QPrinter, so cancelling keeps the former printer and its settings. Of
// the former one only the page layout is carried over as a starting point.
void frm楼室台帐::PrinterSetup() {
    auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printer_) chosen->setPageLayout(printer_->pageLayout());
    if (ChoosePrinter(*chosen)) printer_ = std::move(chosen);
}

void frm楼室台帐::FontChoice() {
    QFont f(LedgerFontName);
    f.setPointSizeF(LedgerFontSize.toDouble());
    // Calling an empty std::function would throw, so a missing dialog is treated like a cancelled
    // one. In both cases the font stays unchanged.
    if (!chooseFont || !chooseFont(f)) return;
    LedgerFontName = f.family();
    LedgerFontSize = QString::number(f.pointSizeF());
    Grid2->setFont(f);
}
