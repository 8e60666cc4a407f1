/*
 * Lets the user pick an office, tick households, and search a range of months for receivables that
 * differ from the standard, then generates the missing differences. The search fills list_, which
 * showList mirrors in the grid: grid row i + 1 is list_.rows[i]. DCE and the generation both rely
 * on that match, so list_ and the grid must change together. The page_ flag selects the variant
 * that shows rooms with their own word, lets lines be taken off the list and words the
 * closed-month warning differently. passingTicks_ keeps tick changes made by code from running the
 * tree's handler.
 */
#include "receivables/difference_form.h"
#include "ledger/ledger.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "receivables/ledger.h"
#include "receivables/typed_values.h"
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Returns the pointer it was given, with its own type, so a widget can be created, named and
// stored in one expression.
template <typename W>
W* DifferenceNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// The busy pointer while a handler runs.
QString DifferenceErrorText(const DbError& e) { return e.text(); }
}  // namespace

frm应收差额生成::frm应收差额生成(Db& db, QWidget* parent, bool page) : QWidget(parent), db_(db), page_(page) {
    setWindowTitle(QStringLiteral("应收差额生成"));
    resize(980, 620);
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* officeRow = new QHBoxLayout;
    officeRow->addWidget(new QLabel(page ? QStringLiteral("管理项目") : QStringLiteral("项目"), this));
    Combo7 = DifferenceNamed(new QComboBox(this), QStringLiteral("Combo7"));
    Combo7->setMinimumWidth(180);
    officeRow->addWidget(Combo7, 1);
    left->addLayout(officeRow);
    Check2 = DifferenceNamed(new QCheckBox(QStringLiteral("选择全部"), this), QStringLiteral("Check2"));
    left->addWidget(Check2);
    TreeView2 = DifferenceNamed(new QTreeWidget(this), QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setMinimumWidth(240);
    left->addWidget(TreeView2, 1);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("年月范围"), this));
    for (int i = 0; i < 2; ++i) {
        Text2[i] = DifferenceNamed(new QLineEdit(this), QStringLiteral("Text2_%1").arg(i));
        Text2[i]->setMaximumWidth(90);
        EnterMovesFocus(Text2[i]);
        choice->addWidget(Text2[i]);
        if (i == 0) choice->addWidget(new QLabel(QStringLiteral("—"), this));
    }
    choice->addWidget(new QLabel(QStringLiteral("选择项目"), this));
    Combo4 = DifferenceNamed(new QComboBox(this), QStringLiteral("Combo4"));
    Combo4->setMinimumWidth(160);
    choice->addWidget(Combo4);
    SSCommand6 = DifferenceNamed(new QPushButton(QStringLiteral("搜索"), this), QStringLiteral("SSCommand6"));
    SSCommand1 = DifferenceNamed(new QPushButton(QStringLiteral("生成差额单据"), this), QStringLiteral("SSCommand1"));
    choice->addWidget(SSCommand6);
    choice->addWidget(SSCommand1);
    choice->addStretch();
    right->addLayout(choice);
    Grid3 = DifferenceNamed(new FlexGrid(this), QStringLiteral("Grid3"));
    Grid3->setFixedRows(1);
    // Eight columns, in the order showList writes its cells. The last two carry the household id
    // and the nature code and are given zero width in Form_Load.
    Grid3->setFormatString(QStringLiteral("<序 |<%1%2|<年月    |>调整应收额|>原应收额|>差额    |ID|CEID")
                               .arg(page ? QStringLiteral("地址/业户") : QStringLiteral("地址/住户"), QString(37, u' ')));
    Grid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid3->setSelectionByRow(true);
    right->addWidget(Grid3, 1);
    body->addLayout(right, 1);
    root->addLayout(body, 1);

    StatusBar1 = DifferenceNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        StatusPanel[i] = new QLabel(this);
        StatusBar1->addWidget(StatusPanel[i], i == 0 ? 1 : 0);
    }
    root->addWidget(StatusBar1);

    setTabOrder(Combo7, Check2);
    setTabOrder(Check2, TreeView2);
    setTabOrder(TreeView2, Text2[0]);
    setTabOrder(Text2[0], Text2[1]);
    setTabOrder(Text2[1], Combo4);
    setTabOrder(Combo4, SSCommand6);
    setTabOrder(SSCommand6, SSCommand1);
    setTabOrder(SSCommand1, Grid3);
    for (QPushButton* b : {SSCommand6, SSCommand1}) b->setAutoDefault(true);

    // activated and clicked fire for the user's actions only, so resetting the combo in Form_Load
    // loads no tree. itemChanged also fires when code sets a tick, which is why the handlers guard
    // themselves with passingTicks_.
    connect(Combo7, qOverload<int>(&QComboBox::activated), this, [this] { Combo7_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(TreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView2_NodeCheck(n); });
    connect(SSCommand6, &QPushButton::clicked, this, [this] { SSCommand6_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    // Taking lines off the list, by Delete or double-click, exists only in the page variant;
    // otherwise neither is connected.
    if (page_) {
        Grid3->installEventFilter(this);
        connect(Grid3, &FlexGrid::cellDoubleClicked, this, [this] {
            if (!list_.rows.isEmpty()) DCE();
        });
    }

    // Comes last because it fills and resets widgets created above.
    Form_Load();
}

// Delete on the grid is consumed even when the list is empty, so the grid itself never sees that
// key; everything else goes on to QWidget.
bool frm应收差额生成::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid3 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (!list_.rows.isEmpty()) DCE();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A database error is shown and the form still opens, with whatever entries were loaded before it.
void frm应收差额生成::Form_Load() {
    StatusPanel[1]->setText(gUserName);
    try {
        // The user's offices: every office for a user of all offices.
        for (const OfficeEntry& o : LoadOffices(db_)) Combo7->addItem(o.text(), o.code);
        items_ = ItemList(LoadItemsInUse(db_));
        items_.fill(Combo4);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    // Nothing is preselected: the tree stays empty until an office is picked, and a search is
    // refused until an item is chosen.
    Combo7->setCurrentIndex(-1);
    Combo4->setCurrentIndex(-1);
    ResetGrid(*Grid3);
    Grid3->setColWidth(6, 0);
    Grid3->setColWidth(7, 0);
    // Stays disabled until a search has found at least one row.
    SSCommand1->setEnabled(false);
}

// Rebuilds the tree for the chosen office with everything unticked. The list already found is left
// alone, and keeps the office code it was searched with.
void frm应收差额生成::Combo7_Click() {
    if (Combo7->currentIndex() < 0) return;
    BusyCursor busy;
    // Building the tree sets check states, and each would otherwise call TreeView2_NodeCheck on a
    // half-built tree.
    passingTicks_ = true;
    TreeView2->clear();
    try {
        for (const DifferenceTreeBuilding& b : LoadDifferenceTree(db_, Combo7->currentData().toString(), page_)) {
            auto* node = new QTreeWidgetItem(TreeView2, {b.text});
            // Buildings are keyed "ID12" and households "345Z". The search tells the two apart by
            // the trailing Z, so both formats must stay in step with SSCommand6_Click.
            node->setData(0, Qt::UserRole, QStringLiteral("ID%1").arg(b.buildingId));
            node->setCheckState(0, Qt::Unchecked);
            for (const DifferenceTreeHousehold& h : b.households) {
                auto* child = new QTreeWidgetItem(node, {h.text});
                child->setData(0, Qt::UserRole, QStringLiteral("%1Z").arg(h.householdId));
                child->setCheckState(0, Qt::Unchecked);
            }
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), {}, MsgIcon::Critical);
    }
    passingTicks_ = false;
}

// Visits buildings and households alike and sets each one directly, so the passing down from
// building to household is switched off meanwhile.
void frm应收差额生成::Check2_Click() {
    const Qt::CheckState state = Check2->isChecked() ? Qt::Checked : Qt::Unchecked;
    passingTicks_ = true;
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it) (*it)->setCheckState(0, state);
    passingTicks_ = false;
}

// Works downwards only: a change on a household returns at once and leaves its building's tick as
// it was. A building may therefore stay ticked with some households unticked, which does no harm
// because the search reads household ticks alone.
void frm应收差额生成::TreeView2_NodeCheck(QTreeWidgetItem* node) {
    if (passingTicks_ || !node || node->parent()) return;
    // A building's tick goes to its own households.
    passingTicks_ = true;
    for (int i = 0; i < node->childCount(); ++i) node->child(i)->setCheckState(0, node->checkState(0));
    passingTicks_ = false;
}

// Checks the item and both months before touching the old list, so a refused search leaves the
// previous result on screen.
void frm应收差额生成::SSCommand6_Click() {
    const QString item = ItemList::ChosenCode(Combo4);
    if (item.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目"), kAppTitle);
        return;
    }
    if (!YearMonth::IsValid(TypedMonth(Text2[0]->text())) || !YearMonth::IsValid(TypedMonth(Text2[1]->text()))) {
        MsgBox(QStringLiteral("非法年月"), kAppTitle);
        return;
    }
    BusyCursor busy;
    StatusPanel[0]->setText(QStringLiteral("正在搜索数据，请稍侯......"));
    // The old result goes before the query runs, so after a database error neither list_ nor the
    // grid shows rows from an earlier search.
    list_ = {};
    ResetGrid(*Grid3);
    Grid3->setRows(1);
    DifferenceSearch search{item, TypedMonth(Text2[0]->text()), TypedMonth(Text2[1]->text()), {}, page_};
    // The iterator walks the tree from top to bottom, so households are searched and listed in the
    // order shown. "345Z" loses its last letter and becomes 345; a building key does not end in Z
    // and is passed over.
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it) {
        const QString key = (*it)->data(0, Qt::UserRole).toString();
        if (key.endsWith(u'Z') && (*it)->checkState(0) == Qt::Checked) search.householdIds << key.chopped(1).toLongLong();
    }
    SSCommand6->setEnabled(false);
    try {
        // Every twentieth household lets the window repaint. User input is held back during that,
        // so no click can start another handler while the search is still filling its result.
        list_ = FindDifferences(db_, search, [](int done, int) {
            if (done % 20 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // FindDifferences leaves officeCode empty. GenerateDifferences builds its closed-month
        // test from it, so it must be set here, while the combo still shows the office searched.
        list_.officeCode = Combo7->currentData().toString();
    } catch (const DbError& e) {
        SSCommand6->setEnabled(true);
        MsgBox(DifferenceErrorText(e));
        return;
    }
    SSCommand6->setEnabled(true);
    showList();
    if (!list_.rows.isEmpty()) SSCommand1->setEnabled(true);
    StatusPanel[0]->setText(QStringLiteral("搜索数据完成！共%1条").arg(list_.rows.size()));
}

void frm应收差额生成::showList() {
    ResetGrid(*Grid3);
    // Row 0 is the heading, and at least one row is kept below it, so an empty list shows one
    // blank line.
    Grid3->setRows(std::max(2, int(list_.rows.size()) + 1));
    for (int i = 0; i < list_.rows.size(); ++i) {
        const DifferenceRow& r = list_.rows[i];
        const QString cells[8] = {QString::number(i + 1),     r.addressAndName,         r.month,
                                  r.standard.toString(2),     r.raised.toString(2),     r.difference.toString(2),
                                  QString::number(r.householdId), r.natureCode};
        for (int c = 0; c < 8; ++c) Grid3->setTextMatrix(i + 1, c, cells[c]);
    }
}

// Takes the selected line off list_ after a confirmation. With an empty list the blank line is row
// 1, which is beyond the size of 0, so nothing is asked.
void frm应收差额生成::DCE() {
    const int row = Grid3->row();
    if (row < 1 || row > list_.rows.size()) return;
    const QString question = QStringLiteral("是否要取消 ") + Grid3->textMatrix(row, 1) + QStringLiteral(" 的 ")
                             + Grid3->textMatrix(row, 2) + QStringLiteral(" 差额单据打印？");
    if (MsgBox(question, kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) return;
    // The list is what the run writes: a line taken off it is not generated.
    list_.rows.removeAt(row - 1);
    // Redrawing renumbers the lines and restores the match between grid rows and list_.
    showList();
    // Keeps the selection in place, or moves it up when the last line went: removing row 5 of 5
    // leaves rows 0 to 4, so row 4 is selected.
    Grid3->setRow(std::min(row, Grid3->rows() - 1));
}

// Writes the rows still listed, after warning that months before the current one are counted as
// adjustments of the current month.
void frm应收差额生成::SSCommand1_Click() {
    const QString current = YearMonth::Current();
    const QString question = QStringLiteral("新生成的差额单据年月如小于[") + current + QStringLiteral("]将作为[") + current
                             + QStringLiteral("]的调整数据进行统计") + u'\n' + QStringLiteral("是否要继续？");
    if (MsgBox(question, kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) return;
    try {
        // Declared outside the inner block so that the busy pointer is gone before a message box
        // opens, while the result is still at hand.
        QList<int> written;
        {
            BusyCursor busy;
            written = GenerateDifferences(db_, ledger::CurrentActor(), list_);
        }
        // Marks the lines actually written; an unmarked line had no gap left when the ledger was
        // read again.
        for (int i : written) Grid3->setTextMatrix(i + 1, 0, QStringLiteral("√") + Grid3->textMatrix(i + 1, 0));
        // Reached only on success, so the same list is not generated twice from here; after an
        // error the button stays enabled and the run can be repeated.
        SSCommand1->setEnabled(false);
        if (!written.isEmpty()) MsgBox(QStringLiteral("差额应收生成成功，请核对！"));
        else MsgBox(QStringLiteral("所列差额已由其他操作补足，没有生成差额单据。"), kAppTitle, MsgIcon::Information);
    } catch (const ledger::LedgerError& e) {
        // Late rows are dated today and counted in today's period; no row goes into a month
        // the office has closed. The adjustment screen's page words it as its own warning.
        if (e.reason() == ledger::Refusal::ClosedPeriod && page_)
            MsgBox(QStringLiteral("该月已封帐,不能生成差额单据!"), QStringLiteral("警告"));
        else if (e.reason() == ledger::Refusal::ClosedPeriod)
            MsgBox(QStringLiteral("该月已封帐,不能收款!"), kAppTitle, MsgIcon::Information, MsgButtons::YesNo);
        else
            MsgBox(e.text());
    } catch (const DbError& e) {
        MsgBox(DifferenceErrorText(e));
    }
}
