/*
 * Runs the screen on which a clerk corrects parking receivables: an office fills the payer trees,
 * a clicked payer plus a charge item fills the grid, and a clicked line fills the editors. The
 * rows as read stay in stored_, keyed by the receivable id that the grid keeps as row data, and go
 * back to the save, delete and batch functions as the expected state. Unsaved input is asked about
 * before another office, payer or line replaces the editors. Database errors come as DbError
 * exceptions, which most handlers turn into message boxes.
 */
#include "receivables/parking_adjustment_form.h"
#include "common/unsaved_work.h"
#include <QSignalBlocker>
#include "common/forms.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/payment_methods.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kParkTickColour(255, 128, 128);
const QString kParkTitle = QStringLiteral("停车应收帐款调整");
// The tick is data as well as display: totals, batch change and toggling find the chosen lines by
// comparing column 1 with this text.
const QString kParkTick = QStringLiteral("√");

QString ParkErrorText(const DbError& e) { return e.text(); }

// Adds a node below parent, or at the top of tree when parent is null. The key tells the click
// handlers what kind of node it is, and the tag carries the id needed to list its receivables.
QTreeWidgetItem* ParkNode(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& key, const QString& text,
                          const QVariant& tag = {}) {
    auto* n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    n->setText(0, text);
    n->setData(0, Qt::UserRole, key);
    n->setData(0, Qt::UserRole + 1, tag);
    return n;
}

// A null node gives an empty key, which fails the prefix and suffix tests, so callers may pass
// currentItem() unchecked.
QString ParkKey(const QTreeWidgetItem* n) { return n ? n->data(0, Qt::UserRole).toString() : QString(); }

}  // namespace

// Builds the widgets, connects the signals, sets up the tracking of unsaved input and then loads
// the choice lists. No payer is listed until the clerk picks an office.
frm停车应收帐款调整::frm停车应收帐款调整(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kParkingAdjustmentForm);
    setWindowTitle(kParkTitle);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    Combo6 = new QComboBox(this);
    Option1 = new QRadioButton(QStringLiteral("本小区业主"), this);
    Option2 = new QRadioButton(QStringLiteral("非本小区业主"), this);
    Option1->setChecked(true);
    TreeView1 = new QTreeWidget(this);
    TreeView3 = new QTreeWidget(this);
    for (QTreeWidget* t : {TreeView1, TreeView3}) t->setHeaderHidden(true);
    TreeView3->hide();
    Combo3 = new QComboBox(this);
    left->addWidget(new QLabel(QStringLiteral("管理处"), this));
    left->addWidget(Combo6);
    auto* options = new QHBoxLayout;
    options->addWidget(Option1);
    options->addWidget(Option2);
    left->addLayout(options);
    left->addWidget(TreeView1, 1);
    left->addWidget(TreeView3, 1);
    left->addWidget(new QLabel(QStringLiteral("选择收费项目"), this));
    left->addWidget(Combo3);
    root->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    Check1 = new QCheckBox(QStringLiteral("显示时包含已迁出业户"), this);
    SSCommand7 = new QPushButton(QStringLiteral("批量修改收款日期"), this);
    top->addWidget(Check1);
    top->addStretch();
    top->addWidget(SSCommand7);
    right->addLayout(top);

    Picture1 = new QFrame(this);
    Picture1->setFrameShape(QFrame::Box);
    auto* panel = new QGridLayout(Picture1);
    Text4 = new QLineEdit(Picture1);
    Text5 = new QLineEdit(Picture1);
    Text3 = new QLineEdit(Picture1);
    Text4->setReadOnly(true);
    Text5->setReadOnly(true);
    panel->addWidget(new QLabel(QStringLiteral("选择记录"), Picture1), 0, 0);
    panel->addWidget(Text4, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("条"), Picture1), 0, 2);
    panel->addWidget(new QLabel(QStringLiteral("合计金额"), Picture1), 1, 0);
    panel->addWidget(Text5, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("元"), Picture1), 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("收款日期"), Picture1), 2, 0);
    panel->addWidget(Text3, 2, 1);
    Command1 = new QPushButton(QStringLiteral("确认"), Picture1);
    Command2 = new QPushButton(QStringLiteral("取消"), Picture1);
    panel->addWidget(Command1, 3, 0);
    panel->addWidget(Command2, 3, 1);
    Picture1->hide();
    right->addWidget(Picture1, 0, Qt::AlignRight);

    MSFlexGrid1 = new FlexGrid(this);
    // The trailing bar makes a nineteenth column, number 18, without a caption. The column numbers
    // used elsewhere follow this order: 1 tick, 4 amount, 5 collection date, 7 method, 15 receipt
    // book, 17 备注.
    MSFlexGrid1->setFormatString(QStringLiteral(
        "序 |选择|<年月|<应收帐编号|>应收金额|<收款日期|<大写              |<收款方式|<房屋性质|<说明   |<结帐日期|"
        "<调整日期|<退款日期|<补打日期|<开票日期|<凭证编号|<发票号码|<备注       |"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setSelectionByRow(true);
    // The keyboard goes through the same handler as the mouse, so the question about unsaved input
    // is asked for both.
    EnterOrSpaceRuns(MSFlexGrid1, [this] { MSFlexGrid1_Click(); });  // ticks the current line
    right->addWidget(MSFlexGrid1, 1);

    Frame1 = new QFrame(this);
    auto* ed = new QGridLayout(Frame1);
    // The index names the column, not the place on screen: 3 is the collection date, 4 the amount
    // in capitals and 11 the 备注. fillEditors and SSCommand4_Click rely on the same numbers.
    for (int i = 0; i < 12; ++i) Text1[i] = new QLineEdit(Frame1);
    // The amount in capitals is filled from the stored row or the save result, so it is not typed
    // here.
    Text1[4]->setReadOnly(true);
    Text1[9]->setReadOnly(true);
    TxtPZ = new QLineEdit(Frame1);
    Combo1 = new QComboBox(Frame1);
    Combo1->setEditable(true);
    Combo2 = new QComboBox(Frame1);
    Combo5 = new QComboBox(Frame1);
    Combo5->setEditable(true);
    Combo5->addItem(QStringLiteral("差额"));
    // Each logical column takes two grid columns, caption then editor: column 2 puts its caption
    // in 4 and its editor in 5. The 备注 editor with span 7 starts in column 1 and reaches column 7.
    auto put = [&](int row, int col, const QString& caption, QWidget* w, int span = 1) {
        auto* l = new QLabel(caption, Frame1);
        l->setBuddy(w);
        ed->addWidget(l, row, col * 2);
        ed->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, QStringLiteral("应收年月"), Text1[0]);
    put(0, 1, QStringLiteral("编    号"), Text1[1]);
    put(0, 2, QStringLiteral("应    收"), Text1[2]);
    put(0, 3, QStringLiteral("大    写"), Text1[4]);
    put(1, 0, QStringLiteral("收款日期"), Text1[3]);
    put(1, 1, QStringLiteral("收款方式"), Combo1);
    put(1, 2, QStringLiteral("开票日期"), Text1[9]);
    put(1, 3, QStringLiteral("房屋性质"), Combo2);
    put(2, 0, QStringLiteral("结帐日期"), Text1[5]);
    put(2, 1, QStringLiteral("调整日期"), Text1[6]);
    put(2, 2, QStringLiteral("补打日期"), Text1[8]);
    put(2, 3, QStringLiteral("退款日期"), Text1[7]);
    put(3, 0, QStringLiteral("票据簿编号"), TxtPZ);
    put(3, 1, QStringLiteral("票据编号"), Text1[10]);
    put(3, 2, QStringLiteral("说    明"), Combo5);
    put(4, 0, QStringLiteral("备    注"), Text1[11], 7);
    right->addWidget(Frame1);

    auto* buttons = new QHBoxLayout;
    SSCommand3 = new QPushButton(QStringLiteral("新增"), this);
    SSCommand4 = new QPushButton(QStringLiteral("确定"), this);
    SSCommand5 = new QPushButton(QStringLiteral("删除"), this);
    Command3 = new QPushButton(QStringLiteral("退出"), this);
    buttons->addStretch();
    for (QPushButton* b : {SSCommand3, SSCommand4, SSCommand5, Command3}) {
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    root->addLayout(right, 3);

    connect(Combo6, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo6_Click(); });
    // Including moved-out households changes the tree but not the office, so the reload in
    // Combo6_Click keeps the lines and editors.
    connect(Check1, &QCheckBox::clicked, this, [this] { Combo6_Click(); });
    // One connection covers both radio buttons: they exclude each other, so choosing either one
    // toggles Option1.
    connect(Option1, &QRadioButton::toggled, this, [this] { Option_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView3, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView3_NodeClick(n); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });
    connect(SSCommand4, &QPushButton::clicked, this, [this] { SSCommand4_Click(); });
    connect(SSCommand5, &QPushButton::clicked, this, [this] { SSCommand5_Click(); });
    connect(SSCommand7, &QPushButton::clicked, this, [this] { SSCommand7_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Cancelling just hides the panel; the ticks in the grid stay for another try.
    connect(Command2, &QPushButton::clicked, Picture1, &QWidget::hide);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    work_ = new UnsavedWork(this, QStringLiteral("应收款"));
    QList<QWidget*> editors(std::begin(Text1), std::end(Text1));
    editors << TxtPZ << Combo1 << Combo2 << Combo5;
    work_->watch(editors);
    work_->chooses({Combo6});
    // Saving from the question about unsaved input runs the same handler as the button, so the
    // same checks and messages apply.
    work_->savesBy([this] { SSCommand4_Click(); }, [this] { return SSCommand4->isEnabled(); });
    Form_Load();
    // Marked after loading, so that filling the boxes does not count as input by the clerk.
    work_->mark();
}

// Fills the choice lists in one try block: when one query fails, the lists after it stay empty,
// but the form still opens with nothing chosen.
void frm停车应收帐款调整::Form_Load() {
    MSFlexGrid1->setRows(1);
    // Column 18 holds the code of the 房屋性质 for the program; the clerk sees its name in column 8.
    MSFlexGrid1->setColWidth(18, 0);
    try {
        // Offices of homes (商用物业 0 or 2), not the commercial ones; a user of all offices
        // sees the offices still in use, a department's user its own.
        FillOfficeBox(db_, Combo6, {OfficeFilter::Kind::ResidentialOrMixed, gAllOffices});
        QSqlQuery n = db_.exec(QStringLiteral("SELECT FWXZ_ID, FWXZ_DH, FWXZ_XZ FROM FWXZK ORDER BY FWXZ_DH"));
        while (n.next()) Combo2->addItem(n.value(1).toString() + u' ' + n.value(2).toString(), n.value(1).toString());
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo1->addItem(m.name, m.id);
        // An item with any end date drops out, even one in the future. As the grid lists the
        // receivables of the chosen item, those of an ended item cannot be listed here.
        QSqlQuery i = db_.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 收费类别 = '停车收费' "
                                              "AND (终止日期 IS NULL OR 终止日期 = '') ORDER BY DH"));
        while (i.next()) Combo3->addItem(i.value(0).toString() + u' ' + i.value(1).toString(), i.value(0).toString());
    } catch (const DbError& e) {
        MsgBox(ParkErrorText(e) + QStringLiteral(" Form_Load"), kAppTitle, MsgIcon::Critical);
    }
    // QComboBox selects the first entry as soon as one is added, so the choice is taken back here.
    // The office box reacts to activated, which code does not trigger, so no tree is loaded by
    // this.
    for (QComboBox* c : {Combo6, Combo3, Combo1, Combo2}) c->setCurrentIndex(-1);
    Combo5->setCurrentText(QString());
}

QString frm停车应收帐款调整::officeCode() const {
    return Combo6->currentIndex() < 0 ? QString() : Combo6->currentData().toString();
}

// Empty when no item is chosen; the payer handlers warn about that case themselves.
QString frm停车应收帐款调整::itemCode() const {
    return Combo3->currentIndex() < 0 ? QString() : Combo3->currentData().toString();
}

// Runs for a picked office and for the moved-out check box. A different office first drops what
// belonged to the one before; then both trees are rebuilt for either caller.
void frm停车应收帐款调整::Combo6_Click() {
    if (Combo6->currentIndex() < 0) return;
    if (officeCode() != listedOffice_) {
        // Another office: the payer's lines, editors and batch totals of the office before go.
        if (!work_->mayLeave(Combo6)) return;
        // Set once leaving is allowed. When the clerk stays, listedOffice_ still names the office
        // whose lines are on screen.
        listedOffice_ = officeCode();
        MSFlexGrid1->setRows(1);
        stored_.clear();
        household_ = 0;
        clearEditors();
        SSCommand3->setText(QStringLiteral("新增"));
        Picture1->hide();
        showTickedTotals();
    }
    BusyCursor busy;
    try {
        // Both lists are read before a tree is cleared, so a failed query leaves the nodes as they
        // were.
        const QList<ParkingHouseholdNode> rows = LoadParkingHouseholdTree(db_, officeCode(), Check1->isChecked());
        const QList<ParkingGarageNode> garages = LoadParkingGarageTree(db_, officeCode());
        TreeView1->clear();
        shownPayer_ = nullptr;  // its node is gone with the tree
        QTreeWidgetItem *building = nullptr, *room = nullptr;
        qint64 lastBuilding = -1, lastRoom = -1;
        for (const ParkingHouseholdNode& r : rows) {
            // The rows must come grouped by building and then by room, since a new node starts
            // whenever the id differs from the row before. Rows of buildings 5, 5, 7 give two
            // building nodes; 5, 7, 5 would give three.
            if (r.buildingId != lastBuilding) {
                building = ParkNode(nullptr, TreeView1, QStringLiteral("ID%1").arg(r.buildingId), r.buildingText);
                lastBuilding = r.buildingId;
                // Forgets the room, so that the first row of the next building opens a room node
                // under that building.
                lastRoom = -1;
            }
            if (r.roomId != lastRoom) {
                room = ParkNode(building, TreeView1, QStringLiteral("%1S").arg(r.roomId), r.roomText);
                lastRoom = r.roomId;
            }
            // The key ends in Z for a registration: 57 becomes "57Z". The tag is the household,
            // because the list is read by household while a new receivable needs the registration
            // too.
            ParkNode(room, TreeView1, QStringLiteral("%1Z").arg(r.registrationId), r.text, r.householdId);
        }
        TreeView3->clear();
        for (const ParkingGarageNode& g : garages) {
            // Garage and group keys begin with K, C or W, so a click on them matches neither D, a
            // registration, nor Q, an owned space, and lists nothing.
            auto* garage = ParkNode(nullptr, TreeView3, QStringLiteral("K") + g.garageCode, g.garageText);
            auto* rented = ParkNode(garage, TreeView3, QStringLiteral("C") + g.garageCode + QStringLiteral(" DJ"),
                                    QStringLiteral("出租车位"));
            for (const auto& [id, text] : g.registrations) ParkNode(rented, TreeView3, QStringLiteral("D%1").arg(id), text, id);
            auto* owned = ParkNode(garage, TreeView3, QStringLiteral("W") + g.garageCode + QStringLiteral(" CQ"),
                                   QStringLiteral("产权车位"));
            for (const auto& [id, text] : g.spaces) ParkNode(owned, TreeView3, QStringLiteral("Q%1").arg(id), text, id);
        }
        if (TreeView1->topLevelItemCount() > 0) TreeView1->topLevelItem(0)->setExpanded(true);
    } catch (const DbError& e) {
        MsgBox(ParkErrorText(e), kAppTitle, MsgIcon::Critical);
    }
}

// Switches the visible tree and leaves the listed lines as they are; chosenPayer follows the same
// radio button.
void frm停车应收帐款调整::Option_Click() {
    TreeView1->setVisible(Option1->isChecked());
    TreeView3->setVisible(Option2->isChecked());
}

// Empties the editors except the payment method, which SSCommand3_Click resets itself. Resetting
// shown_ tells mayLeaveLine that no stored line is in the editors, and the mark makes the empty
// state the one later input is compared with.
void frm停车应收帐款调整::clearEditors() {
    for (QLineEdit* e : Text1) e->clear();
    TxtPZ->clear();
    Combo2->setCurrentIndex(-1);
    Combo5->setCurrentText(QString());
    shown_ = {};
    work_->mark();
}

// The click has already made the new node current, while the editors still belong to the payer
// before. The two callbacks make either node current, because SSCommand4_Click takes the payer of
// a new receivable from the current node.
bool frm停车应收帐款调整::mayLeavePayer(QTreeWidget* tree, QTreeWidgetItem* node) {
    if (!work_->unsaved()) return true;
    QTreeWidgetItem* shown = shownPayer_;
    const auto showNode = [](QTreeWidget* t, QTreeWidgetItem* n) {
        // Keeps the tree's signals quiet while code, not the clerk, moves the current node.
        const QSignalBlocker quiet(t);
        // The node is null when no payer was picked yet or when the tree was rebuilt since.
        if (n) t->setCurrentItem(n);
    };
    return work_->mayLeave([&] { showNode(shownTree_, shown); }, [&] { showNode(tree, node); });
}

// As with the payers, the grid has already moved to the clicked line. The line shown in the
// editors is found by its receivable id, and the current line stands in when the editors hold no
// stored row. A change is saved to the current line, so it matters which one that is.
bool frm停车应收帐款调整::mayLeaveLine(int wanted) {
    FlexGrid& g = *MSFlexGrid1;
    int shown = g.row();
    for (int r = 1; r < g.rows(); ++r)
        if (shown_.zjId != 0 && g.rowData(r).toLongLong() == shown_.zjId) shown = r;
    const auto showLine = [&g](int line) {
        const QSignalBlocker quiet(&g);
        if (line >= 1 && line < g.rows()) g.setRow(line);
    };
    return work_->mayLeave([&] { showLine(shown); }, [&] { showLine(wanted); });
}

// Counts the ticked lines and adds up their amounts as displayed. Every handler that changes ticks
// or replaces lines calls it, so the batch panel does not show totals of lines that are gone.
void frm停车应收帐款调整::showTickedTotals() {
    FlexGrid& g = *MSFlexGrid1;
    int count = 0;
    QStringList amounts;
    for (int i = 1; i < g.rows(); ++i)
        if (g.textMatrix(i, 1) == kParkTick) {
            ++count;
            amounts << g.textMatrix(i, 4);
        }
    Text4->setText(QString::number(count));
    Text5->setText(count == 0 ? QStringLiteral("0") : AdjustmentTotal(amounts).toString(2));
}

// Asks first, as everything after it discards the lines and editors. A building or room just
// empties the grid; a registration lists its household.
void frm停车应收帐款调整::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!mayLeavePayer(TreeView1, node)) return;
    shownTree_ = TreeView1;
    shownPayer_ = node;
    MSFlexGrid1->setRows(1);
    household_ = 0;
    clearEditors();
    const QString key = ParkKey(node);
    if (key.endsWith(u'Z')) {
        household_ = node->data(0, Qt::UserRole + 1).toLongLong();
        if (Combo3->currentIndex() < 0) MsgBox(QStringLiteral("请选择收费项目!"), kParkTitle, MsgIcon::Critical);
        try {
            显示单据(household_);
        } catch (const DbError& e) {
            MsgBox(ParkErrorText(e) + QStringLiteral(" TreeView1_NodeClick"), kAppTitle, MsgIcon::Critical);
        }
    }
    SSCommand3->setText(QStringLiteral("新增"));
    showTickedTotals();
}

// Unlike the household tree, it lists nothing until a charge item is chosen, though the lines of
// the payer before are already cleared.
void frm停车应收帐款调整::TreeView3_NodeClick(QTreeWidgetItem* node) {
    if (!mayLeavePayer(TreeView3, node)) return;
    shownTree_ = TreeView3;
    shownPayer_ = node;
    MSFlexGrid1->setRows(1);
    household_ = 0;
    clearEditors();
    if (Combo3->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择收费项目"), kAppTitle);
        return;
    }
    const QString key = ParkKey(node);
    const qint64 tag = node ? node->data(0, Qt::UserRole + 1).toLongLong() : 0;
    if (key.startsWith(u'D')) 显示车位单据(tag, QStringLiteral("登记"));
    else if (key.startsWith(u'Q')) 显示车位单据(tag, QStringLiteral("产权"));
    showTickedTotals();
}

// Writes a receivable into a grid line and remembers it in stored_, so the cells, the row data and
// the expected state for a later save stay in step.
void frm停车应收帐款调整::fillLine(int line, const ParkingRow& r, int ordinal) {
    FlexGrid& g = *MSFlexGrid1;
    // An amount the upgrade left as a text shows as it stands.
    bool number = false;
    const Money parsed = Money::Parse(r.amount, &number);
    // An empty amount stays empty instead of turning into zero, and a number is shown with two
    // decimals.
    const QString amount = r.amount.isEmpty() ? QString() : number ? parsed.toString(2) : r.amount;
    const QString cells[] = {QString::number(ordinal), QString(), r.month, r.number, amount, r.collected,
                             r.capitals, r.method, r.natureName, r.mark, r.settled, r.adjusted, r.refunded,
                             r.lateEntry, r.issued, r.book, r.receiptNo, r.remark, r.natureCode};
    for (int c = 0; c < 19; ++c) g.setTextMatrix(line, c, cells[c]);
    // The id ties the line to stored_. Line numbers shift after a deletion, the id does not.
    g.setRowData(line, r.zjId);
    stored_.insert(r.zjId, r);
    GridWidenToRow(g, line, this, 2, 17);
}

// Lets a DbError pass to TreeView1_NodeClick, which reports it.
void frm停车应收帐款调整::显示单据(qint64 householdId) {
    const QList<ParkingRow> rows = ListParkingByHousehold(db_, householdId, itemCode());
    for (QPushButton* b : {SSCommand3, SSCommand4, SSCommand5}) b->setEnabled(true);
    MSFlexGrid1->setRows(1);
    stored_.clear();
    // One line more than there are rows, for the header: three receivables need four lines, and
    // row i goes to line i + 1.
    MSFlexGrid1->setRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) fillLine(i + 1, rows[i], i + 1);
    clearEditors();
}

// Lists the receivables of a registration or, for any other kind, of an owned space. It reports a
// database error itself and then leaves the grid empty.
void frm停车应收帐款调整::显示车位单据(qint64 payerId, const QString& kind) {
    BusyCursor busy;
    MSFlexGrid1->setRows(1);
    stored_.clear();
    try {
        const QList<ParkingRow> rows = ListParkingByPayer(db_, payerId, kind == QStringLiteral("登记"), itemCode());
        for (QPushButton* b : {SSCommand3, SSCommand4, SSCommand5}) b->setEnabled(true);
        MSFlexGrid1->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) fillLine(i + 1, rows[i], i + 1);
    } catch (const DbError& e) {
        MsgBox(ParkErrorText(e), kAppTitle, MsgIcon::Critical);
    }
}

// A line whose id is not in stored_ gives a default row with zjId 0.
ParkingRow frm停车应收帐款调整::rowOfLine(int line) const {
    return stored_.value(MSFlexGrid1->rowData(line).toLongLong());
}

// Shows a receivable and marks the editors as unchanged, so the next question about leaving
// concerns what the clerk types afterwards.
void frm停车应收帐款调整::fillEditors(const ParkingRow& r) {
    shown_ = r;
    const std::pair<int, QString> texts[] = {{0, r.month},    {1, r.number},   {2, r.amount},    {4, r.capitals},
                                             {3, r.collected}, {9, r.issued},  {5, r.settled},   {6, r.adjusted},
                                             {8, r.lateEntry}, {7, r.refunded}, {10, r.receiptNo}, {11, r.remark}};
    for (const auto& [i, t] : texts) Text1[i]->setText(t);
    TxtPZ->setText(r.book);
    Combo1->setCurrentIndex(Combo1->findText(r.method, Qt::MatchExactly));
    Combo2->setCurrentIndex(Combo2->findData(r.natureCode));
    // No code means no choice, even if the list has an entry with an empty code.
    if (r.natureCode.isEmpty()) Combo2->setCurrentIndex(-1);
    Combo5->setCurrentText(r.mark);
    work_->mark();
}

void frm停车应收帐款调整::MSFlexGrid1_Click() {
    FlexGrid& g = *MSFlexGrid1;
    if (g.rows() <= 1 || g.row() < 1 || !mayLeaveLine(g.row())) return;
    // Read again after the question, because saving or staying there can move the current line.
    const int line = g.row();
    const bool tick = g.textMatrix(line, 1) != kParkTick;
    g.setTextMatrix(line, 1, tick ? kParkTick : QString());
    for (int c = 1; c <= 17; ++c) g.setCellBackColor(line, c, tick ? kParkTickColour : QColor());
    ParkingRow r = rowOfLine(line);
    r.remark = g.textMatrix(line, 17);
    fillEditors(r);
    showTickedTotals();
}

// The caption is the mode: "取消" means a new receivable is being entered, and SSCommand4_Click
// reads it to choose between adding and changing. Whoever sets it back to "新增" ends the adding.
void frm停车应收帐款调整::SSCommand3_Click() {
    if (SSCommand3->text() == QStringLiteral("取消")) {
        work_->mark();  // the new receivable is dropped by the clerk's own 取消
        if (MSFlexGrid1->rows() > 1) MSFlexGrid1_Click();
        SSCommand3->setText(QStringLiteral("新增"));
        return;
    }
    SSCommand3->setText(QStringLiteral("取消"));
    // The 说明 is carried over to the new receivable, since clearEditors would empty it.
    const QString mark = Combo5->currentText();
    clearEditors();
    Combo5->setCurrentText(mark);
    Combo1->setCurrentIndex(-1);
    // clearEditors marked the state before the 说明 and the method were set, so it is marked again
    // to keep these from counting as input.
    work_->mark();
    Text1[0]->setFocus();
}

// Reads the payer back from the node keys: "57Z" gives registration 57 with its household from the
// tag, "D12" registration 12 and "Q8" space 8. Other nodes give a payer that is not valid.
ParkingPayer frm停车应收帐款调整::chosenPayer() const {
    ParkingPayer p;
    if (Option1->isChecked()) {
        const QString key = ParkKey(TreeView1->currentItem());
        if (key.endsWith(u'Z')) {
            p.registrationId = key.chopped(1).toLongLong();
            // currentItem() cannot be null here, as a null node has an empty key and fails the
            // test above.
            p.householdId = TreeView1->currentItem()->data(0, Qt::UserRole + 1).toLongLong();
        }
    } else {
        const QString key = ParkKey(TreeView3->currentItem());
        if (key.startsWith(u'D')) p.registrationId = key.mid(1).toLongLong();
        else if (key.startsWith(u'Q')) p.spaceId = key.mid(1).toLongLong();
    }
    return p;
}

void frm停车应收帐款调整::SSCommand4_Click() {
    FlexGrid& g = *MSFlexGrid1;
    ParkingSaveRequest req;
    req.adding = SSCommand3->text() == QStringLiteral("取消");
    req.payer = chosenPayer();
    req.itemCode = itemCode();
    // A change sends the row as it was read along with the new values. Without a current line zjId
    // stays 0.
    if (!req.adding && g.rows() > 1 && g.row() >= 1) {
        req.zjId = g.rowData(g.row()).toLongLong();
        req.expected = rowOfLine(g.row());
    }
    // The editors as typed: the save brings each to the form of its column.
    auto text = [&](int i) { return Text1[i]->text(); };
    // Filled by position in the order of the fields of ParkingEdits. Editor 4 is left out because
    // the save works out the capitals from the amount.
    req.edits = {text(0), text(1), text(2), text(3), text(5), text(6), text(7), text(8), text(9),
                 TxtPZ->text(), text(10), Combo5->currentText().trimmed(),
                 Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(), text(11).trimmed()};
    req.userCode = gUserCode;
    req.userName = gUserName;
    req.deptCode = gDeptCode;
    ParkingSaveResult res;
    try {
        res = SaveParkingReceivable(db_, req);
    } catch (const DbError& e) {
        MsgBox(ParkErrorText(e) + QStringLiteral(" SSCommand4_click"), kAppTitle, MsgIcon::Critical);
        return;
    }
    // Shown even when the save is refused later on, so the capitals match an amount that passed
    // the checks.
    if (!res.capitals.isEmpty()) Text1[4]->setText(res.capitals);
    if (!res.saved) {
        if (!res.silent && !res.message.isEmpty())
            MsgBox(res.message, res.title.isEmpty() ? kAppTitle : res.title,
                   res.closedPeriod ? MsgIcon::Warning : MsgIcon::None);
        // The focus moves to the field at fault even for a silent refusal, and what was typed
        // stays in the editors.
        const AdjustField f = res.focus;
        if (f == AdjustField::Month) Text1[0]->setFocus();
        else if (f == AdjustField::Number) Text1[1]->setFocus();
        else if (f == AdjustField::Amount) Text1[2]->setFocus();
        else if (f == AdjustField::Collected) Text1[3]->setFocus();
        else if (f == AdjustField::Settled) Text1[5]->setFocus();
        else if (f == AdjustField::Adjusted) Text1[6]->setFocus();
        else if (f == AdjustField::Refunded) Text1[7]->setFocus();
        else if (f == AdjustField::LateEntry) Text1[8]->setFocus();
        else if (f == AdjustField::Book) TxtPZ->setFocus();
        else if (f == AdjustField::ReceiptNo) Text1[10]->setFocus();
        return;
    }
    int line = g.row();
    if (req.adding) {
        line = g.rows();
        g.setRows(line + 1);
    }
    fillLine(line, res.row, line);
    g.setTextMatrix(line, 1, QString());
    for (int c = 1; c <= 17; ++c) g.setCellBackColor(line, c, QColor());
    g.setRow(line);  // the editors and the current line show the saved receivable
    fillEditors(res.row);
    MsgBox(req.adding ? QStringLiteral("新增成功，请核对新增的数据！") : QStringLiteral("修改成功，请核对修改的数据！"),
           kAppTitle, MsgIcon::Information);
    SSCommand3->setText(QStringLiteral("新增"));
    showTickedTotals();  // the saved line is no longer ticked
}

// Deletes the current line, not the ticked ones, and passes the row as last read. The grid changes
// only after the database has confirmed the deletion.
void frm停车应收帐款调整::SSCommand5_Click() {
    FlexGrid& g = *MSFlexGrid1;
    if (g.rows() <= 1 || g.row() < 1) return;
    const int line = g.row();
    const ParkingRow row = rowOfLine(line);
    if (MsgBox(QStringLiteral("确定要删除[") + g.textMatrix(line, 0) + QStringLiteral("]单据"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    ParkingDeleteResult res;
    try {
        res = DeleteParkingReceivable(db_, ledger::CurrentActor(), row);
    } catch (const DbError& e) {
        MsgBox(ParkErrorText(e), kAppTitle, MsgIcon::Critical);
        return;
    }
    if (!res.deleted) {
        MsgBox(res.message, res.title.isEmpty() ? kAppTitle : res.title,
               res.closedPeriod ? MsgIcon::Warning : MsgIcon::Critical);
        return;
    }
    stored_.remove(row.zjId);
    g.removeItem(line);
    // Closes the gap in the running numbers, which the question before a deletion uses to name the
    // line.
    for (int i = 1; i < g.rows(); ++i) g.setTextMatrix(i, 0, QString::number(i));
    // The editors follow the line that is now current.
    if (g.rows() > 1) {
        const int current = qMin(line, g.rows() - 1);
        g.setRow(current);
        ParkingRow r = rowOfLine(current);
        r.remark = g.textMatrix(current, 17);
        fillEditors(r);
    } else {
        clearEditors();
    }
    showTickedTotals();
}

// Offers today's date, and opens the panel only when at least one line is ticked.
void frm停车应收帐款调整::SSCommand7_Click() {
    const QString today = Today().toString(QStringLiteral("yyyy/MM/dd"));
    Text3->setText(today);
    showTickedTotals();
    if (Text4->text() == QStringLiteral("0")) {
        MsgBox(QStringLiteral("请选择需要批量修改收款日期的记录"), kAppTitle);
        return;
    }
    Picture1->show();
    Text3->selectAll();
    Text3->setFocus();
}

// Sets the collection date of the ticked lines without a receipt book number. Lines with one are
// passed over, so fewer rows may change than the panel counts.
void frm停车应收帐款调整::Command1_Click() {
    FlexGrid& g = *MSFlexGrid1;
    QList<ParkingBatchRow> rows;
    QList<int> lines;
    for (int i = 1; i < g.rows(); ++i)
        if (g.textMatrix(i, 1) == kParkTick && g.textMatrix(i, 15).isEmpty()) {
            rows << ParkingBatchRow{g.rowData(i).toLongLong(), rowOfLine(i)};
            // lines and rows grow together, so index k later finds the grid line of the row that
            // was sent.
            lines << i;
        }
    BatchResult res;
    QList<qint64> changed;
    try {
        res = BatchSetParkingCollectionDate(db_, ledger::CurrentActor(), officeCode(), rows, Text3->text(), &changed);
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")),
               kAppTitle, MsgIcon::Information);
        return;
    }
    if (!res.done) {
        MsgBox(res.message, res.title.isEmpty() ? kAppTitle : res.title,
               res.stoppedAt >= 0 ? MsgIcon::Warning : MsgIcon::None);
        // With no stopping row the clerk goes back to the date. In both cases the panel stays open
        // and the grid is untouched.
        if (res.stoppedAt < 0) {
            Text3->selectAll();
            Text3->setFocus();
        }
        return;
    }
    for (int k = 0; k < lines.size(); ++k) {
        bool found = false;
        // Read again so that stored_ holds the row as it now is; otherwise a later save or
        // deletion would pass an outdated expected row.
        ParkingRow r = ReadParkingReceivable(db_, rows[k].zjId, &found);
        if (!found) continue;
        // The row read back carries the stored 备注, while the list may show the parking
        // description. The text on screen is kept.
        r.remark = g.textMatrix(lines[k], 17);
        stored_.insert(r.zjId, r);
        g.setTextMatrix(lines[k], 5, r.collected);
        g.setTextMatrix(lines[k], 7, r.method);
    }
    Picture1->hide();
}
