/*
 * Edits the equipment kits of an office: a tree of kits on the left, the chosen kit's items in a
 * grid on the right. Choosing an office rebuilds the tree, choosing a kit fills the header boxes
 * and the grid, and editors laid over the grid write into its cells. Items are stored one row at a
 * time and the kit header separately. Both selections first pass mayLeaveKit(), so unsaved work is
 * settled before anything is cleared. Some states live in button captions: Command1 tells whether
 * an item is being added, Command6 whether a kit is.
 */
#include "households/rental_kit_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/household_values.h"
#include "households/rental_widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
const QString kKitForm = QStringLiteral("frm公租房套内设备设施及家俱设置");
const QString kNewCaption = QStringLiteral("新增");
const QString kCancelNewCaption = QStringLiteral("取消新增");
// Stands in the read-only Text4 until CreateKit() returns the real number.
const QString kNumberToCome = QStringLiteral("<保存时自动生成>");
// Holds a node's key: "B" for the standard root, "Z" for the lease root, "P" plus the kit number
// for a kit. The handlers tell nodes apart by it, not by their text.
constexpr int kKitKeyRole = Qt::UserRole;
// Columns of the item grid.
enum ItemCol { ItNo, ItCategory, ItName, ItModel, ItUnit, ItQuantity, ItOwner, ItRepairer, ItNote, ItKey };

QLineEdit* KitBox(const QString& name, QWidget* parent, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}
}

frm公租房套内设备设施及家俱设置::frm公租房套内设备设施及家俱设置(Db& db, const ScreenRequest&, QWidget* parent)
    : QWidget(parent), db_(db) {
    setObjectName(kKitForm);
    setWindowTitle(QStringLiteral("公租房套内设备设施及家俱设置"));
    // The widget is still hidden, so Qt delivers this resize event just before showing it, when
    // the children that layoutScreen() places exist.
    resize(TwipsToPixels(15000), TwipsToPixels(9500));

    auto* officeLabel = new QLabel(QStringLiteral("项目"), this);
    officeLabel->setObjectName(QStringLiteral("LabelOffice"));
    officeLabel->setGeometry(TwipsToPixels(60), TwipsToPixels(120), TwipsToPixels(500), TwipsToPixels(300));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    officeLabel->setBuddy(Combo1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    Check1 = new QCheckBox(QStringLiteral("显示已终止的配套类别"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setEnabled(false);  // kits are not ended here
    Command5 = RentalButton(QStringLiteral("Command5"), QStringLiteral("配套类别编辑"), this);
    Command3 = RentalButton(QStringLiteral("Command3"), QStringLiteral("关闭"), this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    Picture1 = RentalPanel(QStringLiteral("Picture1"), this);
    auto* kit = new QGridLayout(Picture1);
    kit->addWidget(new QLabel(QStringLiteral("配置类别设置"), Picture1), 0, 0, 1, 4);
    Text4 = KitBox(QStringLiteral("Text4"), Picture1, true);
    Text5 = KitBox(QStringLiteral("Text5"), Picture1);
    Text6 = KitBox(QStringLiteral("Text6"), Picture1);
    Text10 = KitBox(QStringLiteral("Text10"), Picture1, true);
    const std::pair<const char*, QLineEdit*> boxes[] = {{"类别编号", Text4}, {"类别名称", Text5}, {"对应房型", Text6}, {"配套形式", Text10}};
    // The title fills row 0 and the four boxes rows 1 to 4, which leaves row at 5 for the buttons.
    int row = 1;
    for (const auto& [label, box] : boxes) {
        kit->addWidget(new QLabel(QString::fromUtf8(label), Picture1), row, 0);
        kit->addWidget(box, row++, 1, 1, 3);
    }
    Command6 = RentalButton(QStringLiteral("Command6"), kNewCaption, Picture1);
    Command7 = RentalButton(QStringLiteral("Command7"), QStringLiteral("确定"), Picture1);
    Command8 = RentalButton(QStringLiteral("Command8"), QStringLiteral("终止"), Picture1);
    Command8->setEnabled(false);  // kits are not ended here
    Command9 = RentalButton(QStringLiteral("Command9"), QStringLiteral("关闭"), Picture1);
    int col = 0;
    for (QPushButton* b : {Command6, Command7, Command8, Command9}) kit->addWidget(b, row, col++);

    // These must run before the buttons are disabled and layoutScreen() is called below, as both
    // use widgets made here.
    buildItemSide();
    buildListPanels();

    // currentIndexChanged also fires when code changes the index, so Combo1_Click() blocks signals
    // when it puts a selection back.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { clickSafely([this] { Combo1_Click(); }); });
    // Enter on a node raises itemActivated without a click, so both signals lead to the same
    // handler.
    auto nodeClick = [this](QTreeWidgetItem* item, int) { clickSafely([this, item] { TreeView1_NodeClick(item); }); };
    connect(TreeView1, &QTreeWidget::itemClicked, this, nodeClick);
    connect(TreeView1, &QTreeWidget::itemActivated, this, nodeClick);
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { clickSafely([this] { Command7_Click(); }); });
    connect(Command9, &QPushButton::clicked, this, [this] {
        // When the typed header may not be dropped, the panel stays open with its text.
        if (!headerWork_->mayDrop()) return;
        headerWork_->mark();  // the panel shows the kit again when it opens
        Picture1->hide();
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // In an MDI area the surrounding subwindow has to close, or its empty frame would be left
        // behind.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });

    // A database error must not leave the constructor: it is shown and the screen still opens.
    try {
        FillOfficeBox(db_, Combo1, {OfficeFilter::Kind::All, false});
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    Command5->setEnabled(false);
    // Nothing is chosen yet. Combo1_Click() enables the buttons that need an office, loadItems()
    // the one for adding items.
    for (QPushButton* b : {Command1, Command2, Command10, Command12, Command13}) b->setEnabled(false);
    layoutScreen();

    headerWork_ = new UnsavedWork(this, QStringLiteral("配套类别"));
    // Only the two boxes that can be typed into are watched; Text4 and Text10 are read-only.
    headerWork_->watch({Text5, Text6});
    headerWork_->savesBy([this] { clickSafely([this] { Command7_Click(); }); }, [this] { return Command7->isEnabled(); });
    itemsWork_ = new UnsavedWork(this, QStringLiteral("配套设备清单"));
    storedItems_.emplace(MSFlexGrid1, ItCategory, ItNote, ItKey);
    itemsWork_->alsoUnsaved([this] { return storedItems_->anyUnsaved(); });
    itemsWork_->savesBy([this] {
        // The row count is read afresh on each pass, because saveItemRow() appends a row after
        // storing a new one.
        for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
            bool saved = false;
            // saved stays false when clickSafely() catches a database error, so the loop stops
            // there as it does after a failed check. Rows saved before that stay stored.
            clickSafely([&] { saved = !storedItems_->unsaved(r) || saveItemRow(r); });
            if (!saved) return;
        }
    });
}

bool frm公租房套内设备设施及家俱设置::mayLeaveKit(const std::function<void()>& back, const std::function<void()>& forth) {
    // The checks run from left to right and the first refusal ends them. Callers pass back to show
    // the old selection again and forth to show the wanted one.
    return mayLeaveLists() && itemsWork_->mayLeave(back, forth) && headerWork_->mayLeave(back, forth);
}

void frm公租房套内设备设施及家俱设置::buildItemSide() {
    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* side = new QVBoxLayout(Picture2);
    auto* header = new QHBoxLayout;
    Text1 = KitBox(QStringLiteral("Text1"), Picture2, true);
    Text2 = KitBox(QStringLiteral("Text2"), Picture2, true);
    Text3 = KitBox(QStringLiteral("Text3"), Picture2, true);
    const std::pair<const char*, QLineEdit*> boxes[] = {{"编号", Text1}, {"名称", Text2}, {"对应房型", Text3}};
    for (const auto& [label, box] : boxes) {
        header->addWidget(new QLabel(QString::fromUtf8(label), Picture2));
        header->addWidget(box);
    }
    side->addLayout(header);
    side->addWidget(new QLabel(QStringLiteral("配套设备设施清单"), Picture2));
    MSFlexGrid1 = new FlexGrid(Picture2);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedCols(1);
    // The text ends in a bar, which makes a tenth, untitled column. That is ItKey (9), hidden
    // below by its width of 0, and it carries the item's database key.
    MSFlexGrid1->setFormatString(QStringLiteral("^序 |<类别      |<名称            |<规格型号      |^单位  |>数量(费) "
                                                "|<产权单位        |<维修单位        |<备注                |"));
    // One row is the heading alone; items start at row 1.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(ItKey, 0);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(ItNote, QHeaderView::Stretch);
    side->addWidget(MSFlexGrid1, 1);
    auto* buttons = new QHBoxLayout;
    Command1 = RentalButton(QStringLiteral("Command1"), kNewCaption, Picture2);
    Command2 = RentalButton(QStringLiteral("Command2"), QStringLiteral("确定"), Picture2);
    Command10 = RentalButton(QStringLiteral("Command10"), QStringLiteral("类别设置"), Picture2);
    Command12 = RentalButton(QStringLiteral("Command12"), QStringLiteral("产权设置"), Picture2);
    Command13 = RentalButton(QStringLiteral("Command13"), QStringLiteral("维修设置"), Picture2);
    for (QPushButton* b : {Command1, Command2}) buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {Command10, Command12, Command13}) buttons->addWidget(b);
    side->addLayout(buttons);

    // The editors are children of the viewport, so the rectangles from visualRect() can be used as
    // their geometry without conversion.
    QWidget* cells = MSFlexGrid1->viewport();
    Combo2 = new QComboBox(cells);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo4 = new QComboBox(cells);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo5 = new QComboBox(cells);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    Text9 = KitBox(QStringLiteral("Text9"), cells);
    InstallDecimalFilter(Text9);
    // Qt asks the filter installed last first, so Enter reaches this screen's eventFilter() before
    // filters set earlier on Text9.
    Text9->installEventFilter(this);
    hideEditors();

    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    // By keyboard: Enter on a cell acts as a click.
    connect(MSFlexGrid1, &QAbstractItemView::activated, this, [this] { MSFlexGrid1_Click(); });
    for (QScrollBar* bar : {MSFlexGrid1->verticalScrollBar(), MSFlexGrid1->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { hideAllPanels(); });
    // activated fires only on a user's choice, so preselecting a cell's value in
    // MSFlexGrid1_Click() writes nothing back.
    for (QComboBox* list : {Combo2, Combo4, Combo5})
        connect(list, &QComboBox::activated, this, [this, list](int) { pickListChosen(list); });
    // textEdited is silent for setText(), so loading a cell into Text9 does not count as typing.
    // Each keystroke goes to the current cell at once, without waiting for Enter.
    connect(Text9, &QLineEdit::textEdited, this, [this](const QString& t) { MSFlexGrid1->setText(t); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { clickSafely([this] { Command2_Click(); }); });
    connect(Command10, &QPushButton::clicked, this, [this] { clickSafely([this] { openCategories(); }); });
    connect(Command12, &QPushButton::clicked, this, [this] { clickSafely([this] { openUnits(KitList::Owners); }); });
    connect(Command13, &QPushButton::clicked, this, [this] { clickSafely([this] { openUnits(KitList::RepairUnits); }); });
}

void frm公租房套内设备设施及家俱设置::layoutScreen() {
    const int w = width(), h = height();
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, h - statusHeight, w, statusHeight);
    const int buttonHeight = std::max(TwipsToPixels(345), Command5->sizeHint().height());
    const int bottom = h - statusHeight;
    // Must be placed before the rest: the check box, the tree, the panels and Command3 all take
    // their position from this button.
    Command5->setGeometry(TwipsToPixels(60), bottom - TwipsToPixels(405), TwipsToPixels(1500), buttonHeight);
    Check1->setGeometry(Command5->geometry().right() + TwipsToPixels(120), Command5->y() + TwipsToPixels(67),
                        TwipsToPixels(2400), Check1->sizeHint().height());
    const int treeWidth = TwipsToPixels(4400);
    Combo1->setGeometry(TwipsToPixels(600), TwipsToPixels(90), treeWidth - TwipsToPixels(540), TwipsToPixels(330));
    const int treeTop = TwipsToPixels(540);
    // The height is held at 0 or more, as a very low window would make it negative.
    TreeView1->setGeometry(TwipsToPixels(60), treeTop, treeWidth, std::max(0, Command5->y() - TwipsToPixels(60) - treeTop));
    const int panelHeight = std::max(Picture1->sizeHint().height(), TwipsToPixels(2600));
    // Shares its lower edge with Command5 and grows upwards, covering the lower part of the tree.
    Picture1->setGeometry(TwipsToPixels(60), Command5->geometry().bottom() - panelHeight, treeWidth, panelHeight);
    const int sideLeft = TwipsToPixels(60) + treeWidth + TwipsToPixels(60);
    // The item side ends above the bottom strip of Command5, Check1 and Command3.
    Picture2->setGeometry(sideLeft, TwipsToPixels(60), std::max(0, w - TwipsToPixels(45) - sideLeft),
                          std::max(0, Command5->y() - TwipsToPixels(60) - TwipsToPixels(60)));
    Command3->setGeometry(w - TwipsToPixels(1315), Command5->y(), TwipsToPixels(1200), buttonHeight);
    // Picture3 and Picture4 are set in the screen's coordinates, so a point inside Picture2 has to
    // be converted first.
    const QPoint at = Picture2->mapTo(this, QPoint(TwipsToPixels(600), TwipsToPixels(900)));
    Picture3->setGeometry(at.x(), at.y(), TwipsToPixels(4200), TwipsToPixels(4200));
    Picture4->setGeometry(at.x(), at.y(), TwipsToPixels(7600), TwipsToPixels(4200));
}

void frm公租房套内设备设施及家俱设置::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutScreen();
}

// Empty when no office is chosen.
QString frm公租房套内设备设施及家俱设置::officeCode() const {
    return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString();
}

// Runs a handler and reports a DbError, so that it does not escape into Qt's event loop. The
// handler is cut off where it threw: screen changes made before that remain, which is why handlers
// update their records only after the database call.
void frm公租房套内设备设施及家俱设置::clickSafely(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

// Gives null for a key not in the tree, such as the empty shownNode_ after an office change.
QTreeWidgetItem* frm公租房套内设备设施及家俱设置::findNode(const QString& key) const {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, kKitKeyRole).toString() == key) return *it;
    return nullptr;
}

// The caption is the only record of this state, so setting Command1's text switches it. While it
// holds, the last grid row is the one not stored yet.
bool frm公租房套内设备设施及家俱设置::adding() const { return Command1->text() == kCancelNewCaption; }

void frm公租房套内设备设施及家俱设置::hideEditors() {
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Combo4, Combo5, Text9}) w->hide();
}

void frm公租房套内设备设施及家俱设置::hideAllPanels() {
    hideEditors();
    Picture1->hide();
    Picture3->hide();
    Picture4->hide();
}

void frm公租房套内设备设施及家俱设置::fillPickLists() {
    const QString office = officeCode();
    const std::pair<QComboBox*, KitList> lists[] = {
        {Combo2, KitList::Categories}, {Combo4, KitList::Owners}, {Combo5, KitList::RepairUnits}};
    for (const auto& [combo, list] : lists) {
        combo->clear();
        combo->addItems(KitListNames(db_, list, office));
        // QComboBox selects the first entry when an empty box is filled; this clears it so that no
        // value is proposed.
        combo->setCurrentIndex(-1);
    }
}

// Settles unsaved work, empties the item side and rebuilds the tree for the chosen office.
void frm公租房套内设备设施及家俱设置::Combo1_Click() {
    const int wanted = Combo1->currentIndex();
    const auto showOffice = [this](int i) {
        // Without the blocker, putting the index back would call Combo1_Click() again.
        const QSignalBlocker quiet(Combo1);
        Combo1->setCurrentIndex(i);
    };
    if (!mayLeaveKit([&] { showOffice(shownOffice_); }, [&] { showOffice(wanted); })) return;
    // Set only once leaving is allowed, since the way back above needs the old index.
    shownOffice_ = wanted;
    for (QPushButton* b : {Command1, Command2, Command5}) b->setEnabled(false);
    MSFlexGrid1->setRows(1);
    for (QLineEdit* t : {Text1, Text2, Text3}) t->clear();
    hideAllPanels();
    currentKit_.reset();
    headerWork_->mark();
    // Marked after the grid is emptied, so the empty grid counts as unchanged.
    storedItems_->mark();
    if (Combo1->currentIndex() < 0) return;
    Command5->setEnabled(true);
    fillPickLists();
    TreeView1->clear();
    kits_.clear();
    auto* standard = new QTreeWidgetItem(TreeView1, QStringList{QStringLiteral("标准配置")});
    standard->setData(0, kKitKeyRole, QStringLiteral("B"));
    standard->setIcon(0, FolderNodeIcon());
    auto* lease = new QTreeWidgetItem(TreeView1, QStringList{QStringLiteral("租赁设备")});
    lease->setData(0, kKitKeyRole, QStringLiteral("Z"));
    lease->setIcon(0, FolderNodeIcon());
    for (const Kit& k : LoadKits(db_, officeCode())) {
        // Any form other than the standard one goes under the lease root.
        auto* node = new QTreeWidgetItem(k.form == kStandardForm ? standard : lease, QStringList{KitNodeText(k)});
        node->setData(0, kKitKeyRole, QStringLiteral("P") + k.number);
        node->setIcon(0, FileNodeIcon());
        kits_.insert(k.number, k);
    }
    standard->setExpanded(true);
    lease->setExpanded(true);
    for (QPushButton* b : {Command10, Command12, Command13}) b->setEnabled(true);
    shownNode_.clear();
}

// Shows the chosen node: a root prepares a new kit of its form, a kit node loads its header and
// items.
void frm公租房套内设备设施及家俱设置::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const auto showNode = [this](QTreeWidgetItem* n) {
        const QSignalBlocker quiet(TreeView1);
        if (n) TreeView1->setCurrentItem(n);
    };
    // The old node is found by its key rather than kept as a pointer, which would dangle once the
    // tree is cleared.
    if (!mayLeaveKit([&] { showNode(findNode(shownNode_)); }, [&] { showNode(node); })) return;
    MSFlexGrid1->setRows(1);
    storedItems_->mark();
    hideEditors();
    Picture3->hide();
    Picture4->hide();
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // Also ends the adding state, which would otherwise carry over to the next kit.
    Command1->setText(kNewCaption);
    const QString key = node->data(0, kKitKeyRole).toString();
    shownNode_ = key;
    if (key == QStringLiteral("B") || key == QStringLiteral("Z")) {
        // A new kit of that form.
        form_ = key == QStringLiteral("B") ? kStandardForm : kLeaseForm;
        Text4->setText(kNumberToCome);
        Text5->clear();
        Text6->clear();
        for (QLineEdit* t : {Text1, Text2, Text3}) t->clear();
        for (QPushButton* b : {Command10, Command12, Command13}) b->setEnabled(false);
        Text10->setText(form_);
        // With this caption Command7 creates a kit instead of updating one.
        Command6->setText(kCancelNewCaption);
        Command7->setEnabled(true);
        // No kit is current now, so Command6 has nothing to return to and Command7 cannot change
        // the kit shown before.
        currentKit_.reset();
        headerWork_->mark();
        return;
    }
    // Drops the leading letter: key "P12" looks up kit "12".
    const auto kit = kits_.constFind(key.mid(1));
    if (kit == kits_.cend()) return;
    for (QPushButton* b : {Command10, Command12, Command13}) b->setEnabled(true);
    currentKit_ = *kit;
    // The form follows from the root the node hangs under.
    form_ = node->parent() && node->parent()->data(0, kKitKeyRole).toString() == QStringLiteral("B") ? kStandardForm : kLeaseForm;
    showKitInPanel(*kit);
    Text10->setText(form_);
    // Text1 must be filled before loadItems(), which takes the kit number from it.
    Text1->setText(kit->number);
    Text2->setText(kit->name);
    Text3->setText(kit->flatType);
    loadItems();
}

void frm公租房套内设备设施及家俱设置::showKitInPanel(const Kit& kit) {
    Text4->setText(kit.number);
    Text5->setText(kit.name);
    Text6->setText(kit.flatType);
    Command6->setText(kNewCaption);
    Command7->setEnabled(true);
    // Marked after the boxes are filled, so that loading them is not taken for unsaved typing.
    headerWork_->mark();
}

void frm公租房套内设备设施及家俱设置::loadItems() {
    const QList<KitItem> items = LoadKitItems(db_, Text1->text());
    MSFlexGrid1->setRows(1 + int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        const KitItem& k = items[i];
        // The values stand in the order of ItemCol, ItNo to ItKey; the loop below relies on it.
        const QString cells[] = {QString::number(i + 1), k.类别, k.名称, k.规格型号, k.单位, k.数量,
                                 k.产权人, k.维修单位, k.备注, QString::number(k.id)};
        for (int c = 0; c <= ItKey; ++c) MSFlexGrid1->setTextMatrix(i + 1, c, cells[c]);
    }
    GridWidenShownColumns(*MSFlexGrid1, this);
    Command1->setEnabled(true);
    Command1->setText(kNewCaption);
    if (items.isEmpty()) {
        // A kit without items opens ready for its first one.
        Command1->setText(kCancelNewCaption);
        // The caption set above puts the grid in the adding state, so saveItemRow() will store the
        // blank row as a new item.
        Command2->setEnabled(true);
        appendNewItemRow();
    }
    // Comes last, so the loaded rows and a blank first row together form the unchanged state.
    storedItems_->mark();
}

void frm公租房套内设备设施及家俱设置::Command5_Click() {
    // With a current kit the panel is filled from it again; without one it opens with what the
    // boxes hold, as after choosing a root.
    if (currentKit_) {
        if (!headerWork_->mayDrop()) return;
        showKitInPanel(*currentKit_);
    }
    Picture1->show();
    Picture1->raise();
}

// Switches the header panel between a new kit and the current one. Only the caption and the boxes
// change; nothing is stored until Command7.
void frm公租房套内设备设施及家俱设置::Command6_Click() {
    if (Command6->text() == kNewCaption) {
        if (!headerWork_->mayDrop()) return;
        Command6->setText(kCancelNewCaption);
        Text4->setText(kNumberToCome);
        Text5->clear();
        Text6->clear();
        headerWork_->mark();
        return;
    }
    // Without a current kit there is nothing to go back to, so the panel stays ready for a new
    // one.
    if (!currentKit_) return;
    showKitInPanel(*currentKit_);
    Text5->setFocus();
}

void frm公租房套内设备设施及家俱设置::Command7_Click() {
    if (auto problem = CheckKitHeader(Text5->text(), Text6->text())) {
        MsgBox(*problem);
        return;
    }
    if (Command6->text() == kCancelNewCaption) {
        配套类别新增();
        return;
    }
    if (!currentKit_) {
        MsgBox(QStringLiteral("请先在左边选择要修改的配套类别"));
        return;
    }
    // Works on a copy: if UpdateKit() throws, currentKit_ and kits_ keep the stored values and the
    // header still counts as unsaved.
    Kit k = *currentKit_;
    k.name = Text5->text();
    k.flatType = Text6->text();
    k.form = Text10->text();
    UpdateKit(db_, k);
    headerWork_->mark();
    currentKit_ = k;
    kits_.insert(k.number, k);
    if (QTreeWidgetItem* node = findNode(QStringLiteral("P") + k.number)) node->setText(0, KitNodeText(k));
}

void frm公租房套内设备设施及家俱设置::配套类别新增() {
    if (officeCode().isEmpty()) return;
    // The number comes from the returned kit, and the node, its key and the kits_ entry are all
    // built from that result.
    const Kit k = CreateKit(db_, officeCode(), Text5->text(), Text6->text(), Text10->text());
    Text4->setText(k.number);
    Command6->setText(kNewCaption);
    headerWork_->mark();
    QTreeWidgetItem* root = findNode(k.form == kStandardForm ? QStringLiteral("B") : QStringLiteral("Z"));
    if (!root) return;
    auto* node = new QTreeWidgetItem(root, QStringList{KitNodeText(k)});
    node->setData(0, kKitKeyRole, QStringLiteral("P") + k.number);
    node->setIcon(0, FileNodeIcon());
    kits_.insert(k.number, k);
    // setCurrentItem() raises neither itemClicked nor itemActivated, so TreeView1_NodeClick() does
    // not run and the two fields below are set by hand.
    TreeView1->setCurrentItem(node);
    shownNode_ = QStringLiteral("P") + k.number;
    currentKit_ = k;
}

void frm公租房套内设备设施及家俱设置::appendNewItemRow() {
    // The old count is the index of the new row: a heading and two items make 3 rows, so the new
    // one is row 3.
    const int r = MSFlexGrid1->rows();
    MSFlexGrid1->setRows(r + 1);
    MSFlexGrid1->setRow(r);
    MSFlexGrid1->setCol(ItCategory);
    MSFlexGrid1_Click();
}

// Opens the editor that fits the current cell. Besides the mouse, appendNewItemRow(),
// pickListChosen() and the Enter key call it after moving the current cell.
void frm公租房套内设备设施及家俱设置::MSFlexGrid1_Click() {
    if (!mayLeaveLists()) return;
    hideEditors();
    Picture1->hide();
    Picture3->hide();
    Picture4->hide();
    const int rows = MSFlexGrid1->rows();
    if (rows <= 1) return;
    const int last = rows - 1;
    int r = MSFlexGrid1->row();
    if (r != last) {
        // While adding, the selection is put back on the last row, because saveItemRow() treats
        // that row alone as new.
        if (adding()) {
            MsgBox(QStringLiteral("新增状态下不能选择其他行"));
            MSFlexGrid1->setRow(last);
            return;
        }
        Command2->setEnabled(true);
    } else if (!adding()) {
        Command2->setEnabled(true);
    }
    const int c = MSFlexGrid1->col();
    // The heading is not part of the model, so grid row 1 is model row 0.
    const QModelIndex index = MSFlexGrid1->model()->index(r - 1, c);
    // Has to come before visualRect() and show(): scrolling moves the cell and, through the scroll
    // bars, calls hideAllPanels(), which would close an editor already open.
    MSFlexGrid1->scrollTo(index);
    const QRect cell = MSFlexGrid1->visualRect(index);
    const QString text = MSFlexGrid1->textMatrix(r, c);
    QComboBox* list = c == ItCategory ? Combo2 : c == ItOwner ? Combo4 : c == ItRepairer ? Combo5 : nullptr;
    if (list) {
        list->move(cell.topLeft());
        // The category list may be wider than its narrow column; the others keep the cell's width.
        list->resize(list == Combo2 ? std::max(list->sizeHint().width(), cell.width()) : cell.width(),
                     list->sizeHint().height());
        if (text.isEmpty()) list->setCurrentIndex(-1);
        else if (const int i = list->findText(text); i >= 0) list->setCurrentIndex(i);
        list->show();
        list->raise();
        list->setFocus();
        return;
    }
    // The row number and the hidden key are not for typing.
    if (c == ItNo || c == ItKey) return;
    // One box serves all the text columns, so the number filter is switched for each cell.
    SetDecimalFilterActive(Text9, c == ItQuantity);
    Text9->setGeometry(cell);
    Text9->setText(text);
    Text9->show();
    Text9->raise();
    Text9->setFocus();
    Text9->selectAll();
}

void frm公租房套内设备设施及家俱设置::pickListChosen(QComboBox* list) {
    MSFlexGrid1->setText(list->currentText());
    if (!list->isVisible()) return;
    // Moves on to the right: from the category (1) to the name (2), from the owner (6) to the
    // repairer (7), from there to the note (8).
    MSFlexGrid1->setCol(MSFlexGrid1->col() + 1);
    MSFlexGrid1_Click();
}

// Handles Enter in the two typing boxes. Returning true uses the key up; other keys get false and
// reach the box as usual.
bool frm公租房套内设备设施及家俱设置::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text8 && event->type() == QEvent::KeyPress) {
        // Enter in the unit name and the phone moves right; in the contact it saves.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (unitEditCol_ < 3) placeUnitEditor(unitEditRow_, unitEditCol_ + 1);
        else clickSafely([this] { Command20_Click(); });
        return true;
    }
    if (watched == Text9 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        const int c = MSFlexGrid1->col();
        // Covers name to quantity, columns 2 to 5. From the quantity the next cell is the owner,
        // where the click opens a list instead of Text9.
        if (c >= ItName && c <= ItQuantity) {
            MSFlexGrid1->setCol(c + 1);
            MSFlexGrid1_Click();
        } else if (c == ItNote) {
            // Enter in the note, the last column shown, saves the row.
            clickSafely([this] { Command2_Click(); });
            Text9->hide();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm公租房套内设备设施及家俱设置::Command1_Click() {
    if (!adding()) {
        Command1->setText(kCancelNewCaption);
        Command2->setEnabled(true);
        appendNewItemRow();
        return;
    }
    // Two rows are the heading and the blank new one. A kit without stored items keeps that row
    // and stays in the adding state.
    if (MSFlexGrid1->rows() <= 2) return;
    Command1->setText(kNewCaption);
    hideEditors();
    Command2->setEnabled(false);
    // The row not stored yet is the last one, so dropping it cancels the addition without touching
    // the database.
    MSFlexGrid1->removeItem(MSFlexGrid1->rows() - 1);
}

void frm公租房套内设备设施及家俱设置::Command2_Click() {
    const int r = MSFlexGrid1->row();
    if (r >= 1 && r < MSFlexGrid1->rows()) saveItemRow(r);
}

// Stores one grid row and returns whether that succeeded. A refused row returns false with the
// grid unchanged; a database error passes to the caller, so it has to be called inside
// clickSafely().
bool frm公租房套内设备设施及家俱设置::saveItemRow(int r) {
    KitItem item;
    // Id 0 asks for a new item. While adding, only the last row gets it; the others use their
    // hidden key.
    item.id = adding() && r == MSFlexGrid1->rows() - 1 ? 0 : MSFlexGrid1->textMatrix(r, ItKey).toLongLong();
    item.kit = Text1->text();
    item.类别 = MSFlexGrid1->textMatrix(r, ItCategory);
    item.名称 = MSFlexGrid1->textMatrix(r, ItName);
    item.规格型号 = MSFlexGrid1->textMatrix(r, ItModel);
    item.单位 = MSFlexGrid1->textMatrix(r, ItUnit);
    item.数量 = MSFlexGrid1->textMatrix(r, ItQuantity);
    item.产权人 = MSFlexGrid1->textMatrix(r, ItOwner);
    item.维修单位 = MSFlexGrid1->textMatrix(r, ItRepairer);
    item.备注 = MSFlexGrid1->textMatrix(r, ItNote);
    if (!adding() && item.id == 0) return false;  // only the adding state stores a new row
    if (auto problem = CheckKitItem(item)) {
        MsgBox(*problem);
        return false;
    }
    const bool added = item.id == 0;
    const qint64 key = SaveKitItem(db_, item);
    // From here on the row carries its key, so saving it again updates the item instead of adding
    // a second one.
    MSFlexGrid1->setTextMatrix(r, ItKey, QString::number(key));
    // Marks this row alone; unsaved edits in other rows stay pending.
    storedItems_->mark(r);
    // The adding state goes on, so the next item can be typed straight away.
    if (added) appendNewItemRow();
    return true;
}
