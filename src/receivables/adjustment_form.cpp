/*
 * Shows the receivables of one household and charge item in a grid and lets a clerk add, change,
 * delete or batch-change them, with a second tab for difference documents. Choosing an office
 * fills the tree, a household node fills the grid and stored_, and a grid line fills the editors
 * and shown_. These copies go along with a change as the values the clerk saw, and the rows a save
 * or batch returns replace them. The caption of SSCommand3 is the mode: 新增 stands for changing, 取消
 * for adding. Moving to another office, item, household or line asks work_ first.
 */
#include "receivables/adjustment_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/payment_methods.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "receivables/adjustment_tree.h"
#include "receivables/difference_form.h"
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
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Besides highlighting a ticked line, this colour is what Check3_Click looks for in column 1 when
// batch mode ends, so both places must use the same value.
const QColor kAdjTickColour(255, 128, 0);

// Returns the widget with its own type, so that creating, naming and storing it in a member fit in
// one expression.
template <class W>
W* AdjNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QString AdjErrorText(const DbError& e) { return e.text(); }

}  // namespace

// Builds the widgets first, then connects them, then sets up the unsaved-work watch and loads the
// lists. The handlers use the pages, panels and work_ freely, so they rely on this order.
frm应收帐调整::frm应收帐调整(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kAdjustmentForm);
    setWindowTitle(QStringLiteral("应收帐调整"));
    auto* root = new QVBoxLayout(this);
    auto* tabRow = new QHBoxLayout;
    TabStrip1 = AdjNamed(new QTabBar(this), QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("修正处理"));
    TabStrip1->addTab(QStringLiteral("差额单据生成"));
    tabRow->addWidget(TabStrip1);
    tabRow->addStretch();
    Command3_1 = AdjNamed(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command3_1"));
    tabRow->addWidget(Command3_1);
    root->addLayout(tabRow);
    pages = new QStackedWidget(this);
    root->addWidget(pages, 1);

    // The page "修正处理".
    Picture10 = AdjNamed(new QWidget(this), QStringLiteral("Picture10"));
    auto* p10 = new QVBoxLayout(Picture10);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理项目"), Picture10));
    Combo6 = AdjNamed(new QComboBox(Picture10), QStringLiteral("Combo6"));
    Combo6->setMinimumWidth(160);
    top->addWidget(Combo6);
    Check1 = AdjNamed(new QCheckBox(QStringLiteral("显示时包含已迁出业户"), Picture10), QStringLiteral("Check1"));
    Check3 = AdjNamed(new QCheckBox(QStringLiteral("批量修改"), Picture10), QStringLiteral("Check3"));
    SSCommand7 = AdjNamed(new QPushButton(QStringLiteral("批量修改收款日期"), Picture10), QStringLiteral("SSCommand7"));
    Command4 = AdjNamed(new QPushButton(QStringLiteral("批量修改应收金额"), Picture10), QStringLiteral("Command4"));
    for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check3, SSCommand7, Command4}) top->addWidget(w);
    top->addStretch();
    p10->addLayout(top);

    // Builds one of the two batch panels and hands its boxes and buttons back through the
    // reference parameters. `names` must hold five object names separated by commas, in the order
    // count, total, value, confirm, close, because they are taken by index.
    auto makePanel = [this](const QString& name, QLineEdit*& count, QLineEdit*& total, const QString& valueLabel,
                            QLineEdit*& value, QPushButton*& ok, QPushButton*& close, const QString& names) {
        auto* panel = AdjNamed(new QFrame(Picture10), name);
        panel->setFrameShape(QFrame::Box);
        auto* g = new QHBoxLayout(panel);
        const QStringList n = names.split(u',');
        g->addWidget(new QLabel(QStringLiteral("选择记录"), panel));
        count = AdjNamed(new QLineEdit(panel), n[0]);
        count->setReadOnly(true);
        g->addWidget(count);
        g->addWidget(new QLabel(QStringLiteral("条"), panel));
        g->addWidget(new QLabel(QStringLiteral("合计金额"), panel));
        total = AdjNamed(new QLineEdit(panel), n[1]);
        total->setReadOnly(true);
        g->addWidget(total);
        g->addWidget(new QLabel(QStringLiteral("元"), panel));
        g->addWidget(new QLabel(valueLabel, panel));
        value = AdjNamed(new QLineEdit(panel), n[2]);
        g->addWidget(value);
        ok = AdjNamed(new QPushButton(QStringLiteral("确认"), panel), n[3]);
        close = AdjNamed(new QPushButton(QStringLiteral("关闭"), panel), n[4]);
        g->addWidget(ok);
        g->addWidget(close);
        // Outside a dialog a push button has no auto-default, and Enter would then do nothing on
        // the focused button. The other buttons of the form get it for the same reason.
        ok->setAutoDefault(true);
        close->setAutoDefault(true);
        // Hidden until SSCommand7_Click or Command4_Click finds ticked lines to work on.
        panel->hide();
        return panel;
    };
    Picture1 = makePanel(QStringLiteral("Picture1"), Text4, Text5, QStringLiteral("收款日期"), Text3, Command1, Command2,
                         QStringLiteral("Text4,Text5,Text3,Command1,Command2"));
    // The count box comes before the total box here too: Text7 is the count and Text6 the total,
    // as showTickedTotals fills them.
    Picture2 = makePanel(QStringLiteral("Picture2"), Text7, Text6, QStringLiteral("修改后应收金额"), Text8, Command6,
                         Command5, QStringLiteral("Text7,Text6,Text8,Command6,Command5"));
    p10->addWidget(Picture1);
    p10->addWidget(Picture2);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    TreeView1 = AdjNamed(new QTreeWidget(Picture10), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(220);
    left->addWidget(TreeView1, 1);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(new QLabel(QStringLiteral("选择项目"), Picture10));
    Combo3 = AdjNamed(new QComboBox(Picture10), QStringLiteral("Combo3"));
    itemRow->addWidget(Combo3, 1);
    left->addLayout(itemRow);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    MSFlexGrid1 = AdjNamed(new FlexGrid(Picture10), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(2);
    // The order of these columns is fixed by fillLine, and other methods read some by number: 1
    // the tick, 2 the parking text, 3 the month, 5 the amount. The trailing bar makes a twentieth
    // column without a heading, number 19, which holds the nature code and is kept at width 0.
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序  |<选择|<车牌|<年月    |<应收帐编号|>应收金额|<收款日期    |<大写         |<收款方式|<凭证号码|<房屋性质|"
        "<说明        |<结帐日期   |<调整日期   |<退款日期   |<补打日期   |<票据簿编号    |<发票号码        |<是否打印过|"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(MSFlexGrid1, 1);

    Frame1 = AdjNamed(new QFrame(Picture10), QStringLiteral("Frame1"));
    auto* fg = new QGridLayout(Frame1);
    const QStringList labels = {QStringLiteral("年月"),     QStringLiteral("应收帐编号"), QStringLiteral("应收金额"),
                                QStringLiteral("收款日期"), QStringLiteral("大写"),       QStringLiteral("结帐日期"),
                                QStringLiteral("调整日期"), QStringLiteral("退款日期"),   QStringLiteral("补打日期"),
                                QStringLiteral("票据簿编号"), QStringLiteral("票据号码")};
    // The index of an editor is its identity throughout the form: fillEditors, the save request
    // and the focus table after a refusal all count on 0 for the month up to 10 for the receipt
    // number, with 4 for the capitals.
    for (int i = 0; i < 11; ++i) {
        Text1[i] = AdjNamed(new QLineEdit(Frame1), QStringLiteral("Text1_%1").arg(i));
        EnterMovesFocus(Text1[i]);
    }
    Text1[2]->setAlignment(Qt::AlignRight);
    // The capitals are not typed: the save computes them from the amount and returns them.
    Text1[4]->setReadOnly(true);
    Combo1 = AdjNamed(new QComboBox(Frame1), QStringLiteral("Combo1"));
    Combo2 = AdjNamed(new QComboBox(Frame1), QStringLiteral("Combo2"));
    Combo5 = AdjNamed(new QComboBox(Frame1), QStringLiteral("Combo5"));
    // Free text is allowed, and the save takes the text of the box and not the chosen entry; 差额 is
    // just a ready-made one.
    Combo5->setEditable(true);
    Combo5->addItem(QStringLiteral("差额"));
    Check4 = AdjNamed(new QCheckBox(QStringLiteral("是否打印过"), Frame1), QStringLiteral("Check4"));
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Combo2, Combo5}) EnterMovesFocus(w);
    // Rows of the panel in their order: editor index, or -1.. for the combos.
    const QList<std::pair<QString, QWidget*>> cells = {
        {labels[0], Text1[0]},  {labels[1], Text1[1]}, {labels[2], Text1[2]},  {labels[3], Text1[3]},
        {labels[4], Text1[4]},  {QStringLiteral("收款方式"), Combo1},           {QStringLiteral("房屋性质"), Combo2},
        {QStringLiteral("备注说明"), Combo5},          {labels[5], Text1[5]},  {labels[6], Text1[6]},
        {labels[7], Text1[7]},  {labels[8], Text1[8]}, {QString(), Check4},    {labels[9], Text1[9]},
        {labels[10], Text1[10]}};
    // Fills column by column, five cells high, with a label and an editor side by side. Cell 7,
    // the remark, gives r = 7 % 5 = 2 and c = (7 / 5) * 2 = 2, so its label is in column 2 and
    // Combo5 in column 3. Fifteen cells take columns 0 to 5, which leaves column 6 for the
    // buttons.
    for (int i = 0; i < cells.size(); ++i) {
        const int r = i % 5, c = (i / 5) * 2;
        // Check4 carries its own caption, so its cell has an empty label text and gets no label.
        if (!cells[i].first.isEmpty()) fg->addWidget(new QLabel(cells[i].first, Frame1), r, c);
        fg->addWidget(cells[i].second, r, c + 1);
    }
    auto* buttons = new QVBoxLayout;
    SSCommand3 = AdjNamed(new QPushButton(QStringLiteral("新增"), Frame1), QStringLiteral("SSCommand3"));
    SSCommand4 = AdjNamed(new QPushButton(QStringLiteral("确定"), Frame1), QStringLiteral("SSCommand4"));
    SSCommand5 = AdjNamed(new QPushButton(QStringLiteral("删除"), Frame1), QStringLiteral("SSCommand5"));
    for (QPushButton* b : {SSCommand3, SSCommand4, SSCommand5}) {
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    fg->addLayout(buttons, 0, 6, 5, 1);
    right->addWidget(Frame1);
    body->addLayout(right, 1);
    p10->addLayout(body, 1);
    pages->addWidget(Picture10);

    // The page "差额单据生成": the difference documents.
    Picture3 = new frm应收差额生成(db_, this, true);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    pages->addWidget(Picture3);

    StatusBar2 = AdjNamed(new QStatusBar(this), QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    root->addWidget(StatusBar2);

    // Tab order: the office, the tree, the item, the grid, then the panel top to bottom.
    QWidget* order[] = {Combo6,   Check1,   Check3,   SSCommand7, Command4, TreeView1, Combo3,
                        MSFlexGrid1, Text1[0], Text1[1], Text1[2], Text1[3], Combo1,   Combo2,
                        Combo5,   Text1[5], Text1[6], Text1[7],   Text1[8], Check4,    Text1[9],
                        Text1[10], SSCommand3, SSCommand4, SSCommand5};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    for (QPushButton* b : {SSCommand7, Command4, Command3_1}) b->setAutoDefault(true);

    // Connected only now because a tab bar already reports a change of the current tab when its
    // first tab is added, at a time when the pages did not exist yet.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // Inside an MDI area the surrounding subwindow has to close, or its empty frame could be left
    // behind.
    connect(Command3_1, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow")) parentWidget()->close();
        else close();
    });
    // `activated` reports choices of the user and not changes made by code, so filling the lists
    // and setting the index to -1 in Form_Load does not run the handler. Combo3 is connected the
    // same way.
    connect(Combo6, qOverload<int>(&QComboBox::activated), this, [this] { Combo6_Click(); });
    // The office stays the same here, so Combo6_Click just rebuilds the tree with or without the
    // households that moved out; before an office is chosen there is nothing to rebuild.
    connect(Check1, &QCheckBox::clicked, this, [this] {
        if (Combo6->currentIndex() >= 0) Combo6_Click();
    });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // By keyboard: Enter on a node chooses it.
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    EnterOrSpaceRuns(MSFlexGrid1, [this] { MSFlexGrid1_Click(); });  // ticks the current line
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });
    connect(SSCommand4, &QPushButton::clicked, this, [this] { SSCommand4_Click(); });
    connect(SSCommand5, &QPushButton::clicked, this, [this] { SSCommand5_Click(); });
    connect(SSCommand7, &QPushButton::clicked, this, [this] { SSCommand7_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // Closing a batch panel changes nothing else: the ticks stay, and the panel can be opened
    // again for the same lines.
    connect(Command2, &QPushButton::clicked, Picture1, &QWidget::hide);
    connect(Command5, &QPushButton::clicked, Picture2, &QWidget::hide);

    work_ = new UnsavedWork(this, QStringLiteral("应收款"));
    QList<QWidget*> editors(std::begin(Text1), std::end(Text1));
    editors << Combo1 << Combo2 << Combo5 << Check4;
    work_->watch(editors);
    work_->chooses({Combo3, Combo6});
    // A save offered by the unsaved-work question runs the same handler as the button, so it gets
    // the same checks and the same update of the grid.
    work_->savesBy([this] { SSCommand4_Click(); });
    Form_Load();
    // Comes after Form_Load, so that the emptied boxes are the state later edits are compared
    // with.
    work_->mark();
}

// Puts the form into its empty starting state and fills the lists that do not depend on an office.
// A database error is shown and ends the loading there: the lists after the failing one stay
// empty, but the form still opens.
void frm应收帐调整::Form_Load() {
    MSFlexGrid1->setRows(1);
    // The tick column appears with batch mode in Check3_Click.
    MSFlexGrid1->setColWidth(1, 0);
    MSFlexGrid1->setColWidth(19, 0);
    TreeView1->clear();
    SSCommand7->setEnabled(false);
    Command4->setEnabled(false);
    try {
        LoadOfficeList(db_, Combo6);
        // The entry's data is the nature code, which fillEditors searches and the save sends; its
        // text is code, blank and name, which SSCommand3_Click matches against the tree node.
        QSqlQuery n = db_.exec(QStringLiteral("SELECT FWXZ_ID, FWXZ_DH, FWXZ_XZ FROM FWXZK ORDER BY FWXZ_DH"));
        while (n.next()) Combo2->addItem(n.value(1).toString() + u' ' + n.value(2).toString(), n.value(1).toString());
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo1->addItem(m.name, m.id);
        items_ = ItemList(LoadItemsInUse(db_));
        items_.fill(Combo3);
    } catch (const DbError& e) {
        MsgBox(AdjErrorText(e), kAppTitle, MsgIcon::Critical);
    }
    // A combo box selects its first entry as soon as one is added. Without these resets the form
    // would open as if the clerk had already chosen an office, an item, a method and a nature.
    Combo6->setCurrentIndex(-1);
    Combo3->setCurrentIndex(-1);
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    Combo5->setCurrentText(QString());
    pages->setCurrentWidget(Picture10);
}

// Empty while no office is chosen.
QString frm应收帐调整::officeCode() const {
    return Combo6->currentIndex() < 0 ? QString() : Combo6->currentData().toString();
}

void frm应收帐调整::TabStrip1_Click() {
    pages->setCurrentWidget(TabStrip1->currentIndex() == 0 ? Picture10 : static_cast<QWidget*>(Picture3));
}

// Also runs when Check1 is clicked. With the office unchanged it skips the reset below and refills
// the tree, leaving grid and editors as they are.
void frm应收帐调整::Combo6_Click() {
    if (Combo6->currentIndex() < 0) return;
    if (officeCode() != listedOffice_) {
        // Another office: the household, receivables and batch totals of the office before go,
        // so that nothing is changed or checked under the wrong office.
        if (!work_->mayLeave(Combo6)) return;
        // Remembered only after mayLeave has agreed; a refused change leaves listedOffice_ at the
        // office whose data is still on the screen.
        listedOffice_ = officeCode();
        MSFlexGrid1->setRows(1);
        stored_.clear();
        household_ = 0;
        clearEditors();
        // Leaves adding mode as well, since SSCommand4_Click reads the mode from this caption.
        SSCommand3->setText(QStringLiteral("新增"));
        Picture1->hide();
        Picture2->hide();
        showTickedTotals();
    }
    BusyCursor busy;
    try {
        FillAdjustmentTree(TreeView1, LoadAdjustmentTree(db_, officeCode(), Check1->isChecked()),
                           {.natureTag = true, .selectFirst = true});
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Critical);
    }
}

// Household nodes carry their id followed by Z, so household 17 is found as "17Z". The result is
// null when the tree does not hold the household, for instance when household_ is 0 or moved-out
// households are no longer listed.
QTreeWidgetItem* frm应收帐调整::householdNode(qint64 householdId) const {
    const QString key = QString::number(householdId) + u'Z';
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
}

bool frm应收帐调整::mayLeaveLine(int wanted) {
    const auto showLine = [this](int line) {
        // Moving the current line here is only for show; with signals on, the move could start
        // another click handling in the middle of the question.
        const QSignalBlocker quiet(MSFlexGrid1);
        if (line >= 1 && line < MSFlexGrid1->rows()) MSFlexGrid1->setRow(line);
    };
    int shown = MSFlexGrid1->row();
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (shown_.zjId != 0 && MSFlexGrid1->rowData(r).toLongLong() == shown_.zjId) shown = r;
    // SSCommand4_Click writes a saved row into the grid's current line. The line being edited must
    // therefore be current while the question is answered, or the save would overwrite the line
    // just clicked.
    return work_->mayLeave([&] { showLine(shown); }, [&] { showLine(wanted); });
}

// Runs for a click and for activation by keyboard. It empties grid, stored_ and editors first and
// lists again only for a household node, so a building or room leaves household_ at 0. Because
// clearEditors marks the work as saved, a second run for the same node does not ask again.
void frm应收帐调整::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (work_->unsaved()) {
        // Another household while the editors hold unsaved work: asked on the one shown.
        const auto showNode = [this](QTreeWidgetItem* n) {
            const QSignalBlocker quiet(TreeView1);
            if (n) TreeView1->setCurrentItem(n);
        };
        if (!work_->mayLeave([&] { showNode(householdNode(household_)); }, [&] { showNode(node); })) return;
    }
    MSFlexGrid1->setRows(1);
    stored_.clear();
    household_ = 0;
    clearEditors();
    if (node) {
        const QString key = node->data(0, Qt::UserRole).toString();
        // A key such as "17Z" gives household 17; keys without the Z belong to other kinds of
        // nodes and list nothing.
        if (key.endsWith(u'Z')) {
            household_ = key.chopped(1).toLongLong();
            if (Combo3->currentIndex() < 0) MsgBox(QStringLiteral("请选择收费项目"), kAppTitle);
            显示单据(household_);
        }
    }
    SSCommand3->setText(QStringLiteral("新增"));
}

void frm应收帐调整::Combo3_Click() {
    if (!work_->mayLeave(Combo3)) return;
    work_->mark();  // the item's question is answered: the household's is not asked again
    // The list is reloaded by choosing the current node again, so without a current node the new
    // item takes effect at the next choice in the tree.
    if (QTreeWidgetItem* n = TreeView1->currentItem()) TreeView1_NodeClick(n);
}

// Switches batch mode: the batch buttons and the tick column follow the box, and a click on a line
// then ticks it besides showing it.
void frm应收帐调整::Check3_Click() {
    const bool on = Check3->isChecked();
    SSCommand7->setEnabled(on);
    Command4->setEnabled(on);
    MSFlexGrid1->setColWidth(1, on ? 500 : 0);
    if (!on)
        for (int r = 1; r < MSFlexGrid1->rows(); ++r)
            if (MSFlexGrid1->cellBackColor(r, 1) == kAdjTickColour)
                for (int c = 1; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setCellBackColor(r, c, QColor());
    showTickedTotals();
}

// Writes one row into its grid line and keeps the full row in stored_ under its key, which is also
// the line's row data. rowOfLine depends on both being set together.
void frm应收帐调整::fillLine(int line, const AdjustmentRow& r) {
    FlexGrid& g = *MSFlexGrid1;
    // An amount the upgrade left as a text shows as it stands.
    bool number = false;
    const Money parsed = Money::Parse(r.amount, &number);
    // "120.5" is shown as "120.50", "50元" stays as it is, and an empty amount stays empty instead
    // of turning into 0.00.
    const QString amount = r.amount.isEmpty() ? QString() : number ? parsed.toString(2) : r.amount;
    const QStringList cells = {QString::number(line), QString(), r.parking, r.month, r.number, amount, r.collected,
                               r.capitals, r.method, r.voucher, r.natureName, r.mark, r.settled, r.adjusted,
                               r.refunded, r.lateEntry, r.book, r.receiptNo,
                               r.printed ? QStringLiteral("是") : QStringLiteral("否"), r.natureCode};
    // A tick already in column 1 is left standing, so the selection survives the refill after a
    // batch change. A caller that wants the line unticked has to clear it, as SSCommand4_Click
    // does.
    for (int c = 0; c < cells.size(); ++c)
        if (c != 1 || g.textMatrix(line, 1).isEmpty()) g.setTextMatrix(line, c, cells[c]);
    g.setRowData(line, r.zjId);
    stored_.insert(r.zjId, r);
}

// Lists the household's receivables of the chosen item and leaves the editors empty until a line
// is clicked.
void frm应收帐调整::显示单据(qint64 householdId) {
    BusyCursor busy;
    try {
        const QList<AdjustmentRow> rows = ListAdjustmentReceivables(db_, householdId, ItemList::ChosenCode(Combo3));
        // A line in a closed month may have disabled the buttons before; the new list starts with
        // them enabled.
        setRowButtons(true);
        // Going down to the heading first drops the old lines. Otherwise their ticks would carry
        // over to other receivables, since fillLine does not clear a tick.
        MSFlexGrid1->setRows(1);
        stored_.clear();
        MSFlexGrid1->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) fillLine(i + 1, rows[i]);
        GridAutoColWidth(*MSFlexGrid1, this);
        // Set after the automatic widths, which could make the hidden columns visible again.
        MSFlexGrid1->setColWidth(1, Check3->isChecked() ? 500 : 0);
        MSFlexGrid1->setColWidth(19, 0);
        bool parking = false;
        for (const AdjustmentRow& r : rows) parking = parking || !r.parking.isEmpty();
        // The parking column is shown only when at least one listed receivable has a parking text.
        if (!parking) MSFlexGrid1->setColWidth(2, 0);
    } catch (const DbError& e) {
        MsgBox(AdjErrorText(e), kAppTitle, MsgIcon::Critical);
    }
    clearEditors();
    showTickedTotals();
}

// With shown_ emptied, SSCommand4_Click has no row to change and refuses to save outside adding
// mode. The mark comes last, so that clearing does not count as unsaved work.
void frm应收帐调整::clearEditors() {
    for (QLineEdit* t : Text1) t->clear();
    Combo2->setCurrentIndex(-1);
    Combo5->setCurrentText(QString());
    shown_ = {};
    work_->mark();
}

// Loads a row as the new starting point: shown_ becomes the row a later save is compared with, and
// the mark makes these values the saved state.
void frm应收帐调整::fillEditors(const AdjustmentRow& r) {
    const QString texts[11] = {r.month,   r.number,  r.amount,   r.collected, r.capitals, r.settled,
                               r.adjusted, r.refunded, r.lateEntry, r.book,     r.receiptNo};
    for (int i = 0; i < 11; ++i) Text1[i]->setText(texts[i]);
    // A method missing from the list gives index -1. The save then sends an empty method, and the
    // stored one is kept.
    Combo1->setCurrentIndex(Combo1->findText(r.method));
    Combo2->setCurrentIndex(r.natureCode.isEmpty() ? -1 : Combo2->findData(r.natureCode));
    Combo5->setCurrentText(r.mark);
    Check4->setChecked(r.printed);
    shown_ = r;
    work_->mark();
}

void frm应收帐调整::setRowButtons(bool on) {
    for (QPushButton* b : {SSCommand3, SSCommand4, SSCommand5}) b->setEnabled(on);
}

// An unknown key gives a default row, whose zjId is 0.
AdjustmentRow frm应收帐调整::rowOfLine(int line) const {
    return stored_.value(MSFlexGrid1->rowData(line).toLongLong());
}

// In batch mode the click toggles the tick before the line is shown; in both modes the row is
// loaded into the editors and the buttons are set for its month.
void frm应收帐调整::MSFlexGrid1_Click() {
    FlexGrid& g = *MSFlexGrid1;
    const int line = g.row();
    if (g.rows() <= 1 || line < 1 || !mayLeaveLine(line)) return;
    try {
        if (Check3->isChecked()) {
            const bool tick = g.textMatrix(line, 1).isEmpty();
            g.setTextMatrix(line, 1, tick ? QStringLiteral("√") : QString());
            for (int c = 1; c < g.cols(); ++c) g.setCellBackColor(line, c, tick ? kAdjTickColour : QColor());
            showTickedTotals();
        }
        fillEditors(rowOfLine(line));
        const QString month = g.textMatrix(line, 3);
        // This test uses the office's closed month and governs the buttons. Save and delete make
        // their own tests with the department's periods, so an enabled button does not mean that
        // the change will be accepted.
        const bool closed = ledger::PeriodTest::OfficeMonth(officeCode()).monthClosed(db_, month);
        setRowButtons(!closed);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("MSFlexGrid1_Click"));
    }
}

// Toggles between the modes. Starting to add empties the text boxes and shown_ and presets the
// first payment method; cancelling goes through MSFlexGrid1_Click to bring back the current line.
void frm应收帐调整::SSCommand3_Click() {
    if (SSCommand3->text() == QStringLiteral("新增")) {
        SSCommand3->setText(QStringLiteral("取消"));
        for (QLineEdit* t : Text1) t->clear();
        shown_ = {};
        if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
        if (QTreeWidgetItem* n = TreeView1->currentItem()) {
            // The node's nature text must equal an entry of Combo2 exactly. An empty or unmatched
            // text leaves the choice as it was.
            const int i = Combo2->findText(n->data(0, Qt::UserRole + 1).toString());
            if (i >= 0 && !n->data(0, Qt::UserRole + 1).toString().isEmpty()) Combo2->setCurrentIndex(i);
        }
        // The presets are not work of the clerk, so leaving right after pressing the button asks
        // nothing.
        work_->mark();
        Text1[0]->setFocus();
        return;
    }
    SSCommand3->setText(QStringLiteral("新增"));
    if (MSFlexGrid1->rows() > 1 && MSFlexGrid1->row() >= 1) MSFlexGrid1_Click();
}

// Collects the editors into one request, lets SaveAdjustmentReceivable check and write it, and
// then shows either the refusal or the row as stored. It serves the button as well as the
// unsaved-work question.
void frm应收帐调整::SSCommand4_Click() {
    const bool adding = SSCommand3->text() == QStringLiteral("取消");
    // Changing needs a row in the editors. The hint appears only when there are lines to choose
    // from; with no household or an empty list the button does nothing.
    if (!adding && shown_.zjId == 0) {
        if (household_ != 0 && MSFlexGrid1->rows() > 1)
            MsgBox(QStringLiteral("请先选择要修改的应收款"), kAppTitle);
        return;
    }
    SaveReceivableRequest req;
    req.adding = adding;
    req.householdId = household_;
    req.itemCode = ItemList::ChosenCode(Combo3);
    req.zjId = adding ? 0 : shown_.zjId;
    // The row as it was read goes along, so that a change made by another workstation since then
    // is noticed and refused.
    req.expected = shown_;
    ReceivableEdits& e = req.edits;
    e.month = Text1[0]->text();
    e.number = Text1[1]->text();
    e.amount = Text1[2]->text();
    e.collected = Text1[3]->text();
    e.settled = Text1[5]->text();
    e.adjusted = Text1[6]->text();
    e.refunded = Text1[7]->text();
    e.lateEntry = Text1[8]->text();
    e.book = Text1[9]->text();
    e.receiptNo = Text1[10]->text();
    e.mark = Combo5->currentText();
    e.natureCode = Combo2->currentIndex() < 0 ? QString() : Combo2->currentData().toString();
    e.method = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
    e.printed = Check4->isChecked();
    req.userCode = gUserCode;
    req.userName = gUserName;
    req.deptCode = gDeptCode;
    SaveReceivableResult res;
    try {
        res = SaveAdjustmentReceivable(db_, req);
    } catch (const DbError& err) {
        ShowError(err, QStringLiteral("SSCommand4_click"));
        return;
    }
    // Done before the result is examined, because the capitals can come back with a refusal too
    // and should match the amount typed.
    if (!res.capitals.isEmpty()) Text1[4]->setText(res.capitals);
    if (res.silent) return;
    if (!res.saved) {
        MsgBox(res.message, res.title.isEmpty() ? kAppTitle : res.title,
               res.closedPeriod ? MsgIcon::Warning : MsgIcon::None);
        // Translates the refused field into the index of its editor. Index 4 is missing because
        // the capitals cannot be typed; a field without an entry here, such as the item, leaves
        // the focus where it is.
        const std::pair<AdjustField, int> focus[] = {{AdjustField::Month, 0},    {AdjustField::Number, 1},
                                                     {AdjustField::Amount, 2},   {AdjustField::Collected, 3},
                                                     {AdjustField::Settled, 5},  {AdjustField::Adjusted, 6},
                                                     {AdjustField::Refunded, 7}, {AdjustField::LateEntry, 8},
                                                     {AdjustField::Book, 9},     {AdjustField::ReceiptNo, 10}};
        for (const auto& [field, index] : focus)
            if (field == res.focus) Text1[index]->setFocus();
        // A closed month rules out deleting as well, whereas a refusal for a closed collection
        // date leaves the button as it is.
        if (res.monthClosed) SSCommand5->setEnabled(false);
        if (res.closedPeriod && adding) {
            // Back to changing mode: the editors show the current line again.
            SSCommand3->setText(QStringLiteral("新增"));
            if (MSFlexGrid1->rows() > 1 && MSFlexGrid1->row() >= 1) fillEditors(rowOfLine(MSFlexGrid1->row()));
            else clearEditors();
        } else if (res.closedPeriod) {
            SSCommand3->setText(QStringLiteral("新增"));
        }
        return;
    }
    FlexGrid& g = *MSFlexGrid1;
    int line = g.row();
    if (adding) {
        // A new receivable goes to the end, whatever its month, until the list is read again. With
        // a heading and three lines rows() is 4, so the new line is 4 and the grid grows to 5
        // rows.
        line = g.rows();
        g.setRows(line + 1);
    }
    fillLine(line, res.row);
    // fillLine keeps a tick, so it is removed here together with its colour: a saved line leaves
    // the batch selection.
    g.setTextMatrix(line, 1, QString());
    for (int c = 1; c < g.cols(); ++c) g.setCellBackColor(line, c, QColor());
    if (adding) g.setRow(line);  // the new receivable is the current line, as the editors show it
    GridAutoColWidth(g, this);
    g.setColWidth(1, Check3->isChecked() ? 500 : 0);
    g.setColWidth(19, 0);
    // The saved row has no parking text, so the column may have lost its last one, or the
    // automatic width may have reopened it. It is hidden again unless another line still has a
    // text.
    if (res.row.parking.isEmpty() && g.colWidth(2) > 0) {
        bool parking = false;
        for (int r = 1; r < g.rows(); ++r) parking = parking || !g.textMatrix(r, 2).isEmpty();
        if (!parking) g.setColWidth(2, 0);
    }
    // The stored row replaces shown_; a second save would otherwise be compared with the values
    // before this one and refused as changed.
    fillEditors(res.row);
    SSCommand3->setText(QStringLiteral("新增"));
    showTickedTotals();  // the line's amount may be among the ticked
}

// Deletes the receivable of the grid's current line after a confirmation that names the line by
// its number in column 0.
void frm应收帐调整::SSCommand5_Click() {
    FlexGrid& g = *MSFlexGrid1;
    if (g.rows() <= 1 || g.row() < 1) return;
    const int line = g.row();
    const AdjustmentRow row = rowOfLine(line);
    if (MsgBox(QStringLiteral("确信要删除[") + g.textMatrix(line, 0) + QStringLiteral("]单据"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    DeleteReceivableResult res;
    try {
        res = DeleteAdjustmentReceivable(db_, {row.zjId, row, ItemList::ChosenCode(Combo3), gDeptCode});
    } catch (const DbError& e) {
        MsgBox(AdjErrorText(e), kAppTitle, MsgIcon::Critical);
        return;
    }
    if (!res.deleted) {
        MsgBox(res.message, res.title.isEmpty() ? kAppTitle : res.title,
               res.closedPeriod ? MsgIcon::Warning : MsgIcon::None);
        if (res.closedPeriod) SSCommand3->setText(QStringLiteral("新增"));
        return;
    }
    stored_.remove(row.zjId);
    SSCommand3->setText(QStringLiteral("新增"));
    // More than two rows means that another receivable remains beside the heading and the deleted
    // line. Otherwise the grid goes back to its heading and the editors are emptied.
    if (g.rows() > 2) {
        g.removeItem(line);
        // The numbers in column 0 were written when the lines were filled, so those after the gap
        // must be counted again.
        for (int r = 1; r < g.rows(); ++r) g.setTextMatrix(r, 0, QString::number(r));
        g.setRow(std::min(line, g.rows() - 1));
        // The editors follow the line that is now current.
        fillEditors(rowOfLine(g.row()));
    } else {
        g.setRows(1);
        clearEditors();
    }
    showTickedTotals();
}

// Both batch panels get the same count and total, even while hidden, so either can open with
// current figures.
void frm应收帐调整::showTickedTotals() {
    QStringList amounts;
    const QList<int> lines = tickedLines();
    for (int l : lines) amounts << MSFlexGrid1->textMatrix(l, 5);
    const QString count = QString::number(lines.size()), total = AdjustmentTotal(amounts).toString(2);
    Text4->setText(count);
    Text5->setText(total);
    Text7->setText(count);
    Text6->setText(total);
}

// The tick text in column 1 decides, not the colour. The lines come in ascending order, which the
// batch handlers need to match results to lines.
QList<int> frm应收帐调整::tickedLines() const {
    QList<int> lines;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->textMatrix(r, 1) == QStringLiteral("√")) lines << r;
    return lines;
}

// Same lines and same order as tickedLines, each with the row as last read, so that the batch
// change can compare it with the database.
QList<BatchRow> frm应收帐调整::tickedRows() const {
    QList<BatchRow> rows;
    for (int line : tickedLines()) {
        const AdjustmentRow r = rowOfLine(line);
        rows << BatchRow{r.zjId, r};
    }
    return rows;
}

// Opens the date panel and closes the amount panel, so that one batch change is open at a time.
void frm应收帐调整::SSCommand7_Click() {
    Picture2->hide();
    const QList<int> lines = tickedLines();
    if (lines.isEmpty()) {
        MsgBox(QStringLiteral("请选择需要批量修改收款日期的记录"));
        return;
    }
    showTickedTotals();
    // Today is proposed and selected, so typing replaces it. Confirming an emptied box removes the
    // collection dates instead of setting one.
    Text3->setText(Today().toString(QStringLiteral("yyyy/MM/dd")));
    Picture1->show();
    Text3->selectAll();
    Text3->setFocus();
}

void frm应收帐调整::Command4_Click() {
    Picture1->hide();
    const QList<int> lines = tickedLines();
    if (lines.isEmpty()) {
        MsgBox(QStringLiteral("请选择需要批量修改应收金额的记录！"));
        return;
    }
    showTickedTotals();
    // The amount starts empty, so that one typed for an earlier selection is not applied by
    // mistake.
    Text8->clear();
    Picture2->show();
}

void frm应收帐调整::Command1_Click() {
    // The line numbers are taken before the change, because row i of the result belongs to
    // lines[i] when it is written back.
    const QList<int> lines = tickedLines();
    BatchResult res;
    try {
        res = BatchSetCollectionDate(db_, ledger::CurrentActor(), officeCode(), tickedRows(), Text3->text());
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")),
               kAppTitle, MsgIcon::Information);
        return;
    }
    if (!res.done) {
        MsgBox(res.message, res.title.isEmpty() ? kAppTitle : res.title,
               res.title.isEmpty() ? MsgIcon::None : MsgIcon::Warning);
        // No row stopped the change, so the refusal is not about a particular receivable and the
        // clerk goes back to the date box.
        if (res.stoppedAt < 0) {
            Text3->selectAll();
            Text3->setFocus();
        }
        return;
    }
    for (int i = 0; i < lines.size(); ++i) fillLine(lines[i], res.rows[i]);
    // The receivable in the editors may be among those changed. Without the reload shown_ would
    // keep its old values, and the next save would be refused as a change by another workstation.
    if (shown_.zjId != 0 && stored_.contains(shown_.zjId)) fillEditors(stored_.value(shown_.zjId));
    Picture1->hide();
    // The change is done, but some rows were left as they were; the message says how many.
    if (res.skipped > 0) MsgBox(res.message, kAppTitle, MsgIcon::Information);
}

// The counterpart of Command1_Click for amounts: nothing is written back to the grid unless the
// whole change was done.
void frm应收帐调整::Command6_Click() {
    const QList<int> lines = tickedLines();
    BatchResult res;
    try {
        res = BatchSetAmount(db_, ledger::CurrentActor(), officeCode(), tickedRows(), Text8->text());
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")),
               kAppTitle, MsgIcon::Information);
        return;
    }
    if (!res.done) {
        // The title of the refusal selects the icon: 提醒 is a plain reminder, no title shows no
        // icon, and another title is a warning.
        MsgIcon icon = res.title == QStringLiteral("提醒") ? MsgIcon::Information
                       : res.title.isEmpty()                ? MsgIcon::None
                                                            : MsgIcon::Warning;
        MsgBox(res.message, res.title.isEmpty() ? kAppTitle : res.title, icon);
        if (res.stoppedAt < 0) {
            Text8->selectAll();
            Text8->setFocus();
        }
        return;
    }
    for (int i = 0; i < lines.size(); ++i) fillLine(lines[i], res.rows[i]);
    // The editors take the new amount and its capitals if their receivable was among the lines, so
    // that a later save starts from the stored values.
    if (shown_.zjId != 0 && stored_.contains(shown_.zjId)) fillEditors(stored_.value(shown_.zjId));
    Picture2->hide();
}
