/*
 * Builds and drives a window that lists one household's receivables of one charge item and
 * overwrites their amounts. Choosing an office fills the tree; a node key ending in S fills the
 * two history grids, one ending in Z sets household_, and the query button then lists that
 * household in Grid1. Each listed row carries its receivable id as row data, which the two
 * correction buttons hand to CorrectTempRentAmounts. A change of office, node, item or month range
 * empties Grid1, so a correction works on rows that fit the choices on screen.
 */
#include "receivables/temp_rent_form.h"
#include "common/capitals.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "receivables/adjustment.h"
#include "receivables/adjustment_tree.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class W>
W* TempRentNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Row 0 holds the headings and column 0 the running number. Cells can't be edited in place: an
// amount changes only through the correction buttons.
FlexGrid* TempRentGrid(QWidget* parent, const QString& name, const QString& format) {
    auto* g = TempRentNamed(new FlexGrid(parent), name);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setFormatString(format);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionByRow(true);
    ResetGrid(*g);
    return g;
}

// Cuts the grid to its header and writes one row per entry.
void TempRentFill(FlexGrid& g, const QList<QStringList>& rows) {
    // Reset first, so that nothing of a longer earlier list stays. An empty list leaves just the
    // header, which is how a node of another kind blanks the histories.
    ResetGrid(g);
    g.setRows(int(rows.size()) + 1);
    // Entry 0 goes to grid row 1, below the header: three entries make four grid rows.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) g.setTextMatrix(r + 1, c, rows[r][c]);
}

}  // namespace

// The window keeps a reference to db, which must outlive it.
frm临时租金单据修正::frm临时租金单据修正(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm临时租金单据修正"));
    setWindowTitle(QStringLiteral("临时租金单据修正"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* officeRow = new QHBoxLayout;
    officeRow->addWidget(new QLabel(QStringLiteral("管理处"), this));
    Combo6 = TempRentNamed(new QComboBox(this), QStringLiteral("Combo6"));
    officeRow->addWidget(Combo6, 1);
    left->addLayout(officeRow);
    Check1 = TempRentNamed(new QCheckBox(QStringLiteral("显示时包含已迁出业户"), this), QStringLiteral("Check1"));
    left->addWidget(Check1);
    TreeView1 = TempRentNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1, 1);
    auto* lookRow = new QHBoxLayout;
    lookRow->addWidget(new QLabel(QStringLiteral("地址检索"), this));
    Text3 = TempRentNamed(new QLineEdit(this), QStringLiteral("Text3"));
    lookRow->addWidget(Text3, 1);
    left->addLayout(lookRow);
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择项目"), this));
    Combo3 = TempRentNamed(new QComboBox(this), QStringLiteral("Combo3"));
    top->addWidget(Combo3);
    top->addWidget(new QLabel(QStringLiteral("年月范围"), this));
    // Text4[0] is the first month and Text4[1] the last; 显示单据 passes both on as typed.
    for (int i = 0; i < 2; ++i) {
        Text4[i] = TempRentNamed(new QLineEdit(this), QStringLiteral("Text4_%1").arg(i));
        Text4[i]->setMaximumWidth(90);
        top->addWidget(Text4[i]);
        if (i == 0) top->addWidget(new QLabel(QStringLiteral("—"), this));
    }
    Combo1 = TempRentNamed(new QComboBox(this), QStringLiteral("Combo1"));
    top->addWidget(Combo1);
    Label5 = TempRentNamed(new QLabel(QStringLiteral("记录数:0"), this), QStringLiteral("Label5"));
    top->addWidget(Label5);
    top->addStretch();
    right->addLayout(top);
    // The order must match the cells built in 显示单据. SSCommand3_Click addresses two columns by
    // number: 3 is the amount, 5 its capitals. The bar at the end opens a column without a
    // heading, which takes natureCode.
    Grid1 = TempRentGrid(this, QStringLiteral("Grid1"),
                         QStringLiteral("序|<年月|<应收帐编号|>应收金额|<收 款 日 期|<大写     |<收款方式|<凭证号码|<房屋性质|"
                                        "<说明        |<结帐日期|<调整日期|<退款日期|<补打日期|"));
    right->addWidget(Grid1, 2);
    auto* act = new QHBoxLayout;
    act->addWidget(new QLabel(QStringLiteral("修正后金额"), this));
    Text1 = TempRentNamed(new QLineEdit(this), QStringLiteral("Text1"));
    act->addWidget(Text1);
    act->addStretch();
    Command1 = TempRentNamed(new QPushButton(QStringLiteral("查询"), this), QStringLiteral("Command1"));
    SSCommand3 = TempRentNamed(new QPushButton(QStringLiteral("单行修正"), this), QStringLiteral("SSCommand3"));
    SSCommand4 = TempRentNamed(new QPushButton(QStringLiteral("全部修正"), this), QStringLiteral("SSCommand4"));
    SSCommand5 = TempRentNamed(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("SSCommand5"));
    for (QPushButton* b : {Command1, SSCommand3, SSCommand4, SSCommand5}) {
        // Qt turns this on by itself only for buttons inside a dialog. Set here, Enter presses the
        // focused button in this plain widget too.
        b->setAutoDefault(true);
        act->addWidget(b);
    }
    right->addLayout(act);
    auto* hist = new QHBoxLayout;
    // Behind the running number the columns follow the field order of TempRentStandard.
    auto* f0 = new QGroupBox(QStringLiteral("收费标准调整记录"), this);
    (new QVBoxLayout(f0))->addWidget(Grid2 = TempRentGrid(f0, QStringLiteral("Grid2"),
                                                           QStringLiteral("序|<调整日期|<调整说明|>标准金额|>标准调整数|>实收金额|>实收调整数")));
    auto* f1 = new QGroupBox(QStringLiteral("房屋性质变更记录"), this);
    (new QVBoxLayout(f1))->addWidget(Grid3 = TempRentGrid(f1, QStringLiteral("Grid3"),
                                                           QStringLiteral("序|<更改日期|<更改说明|<房屋性质")));
    hist->addWidget(f0);
    hist->addWidget(f1);
    right->addLayout(hist, 1);
    root->addLayout(right, 1);

    // activated answers a user's choice only, not setCurrentIndex, so code that changes the office
    // must call Combo6_Click itself, as Text3_Enter does.
    connect(Combo6, qOverload<int>(&QComboBox::activated), this, [this] { Combo6_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // By keyboard: Enter on a node chooses it.
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Text3, &QLineEdit::returnPressed, this, [this] { Text3_Enter(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });
    connect(SSCommand4, &QPushButton::clicked, this, [this] { SSCommand4_Click(); });
    connect(SSCommand5, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the parent is the frame around this widget, so the frame is what has
        // to close.
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow")) parentWidget()->close();
        else close();
    });
    // Runs before the two connects below, so filling Combo3 and choosing its first entry does not
    // go through clearList.
    Form_Load();
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { clearList(); });
    // textChanged fires at the first keystroke, so the list goes before a half-typed range can
    // stand beside old rows.
    for (QLineEdit* t : Text4) connect(t, &QLineEdit::textChanged, this, [this] { clearList(); });
}

void frm临时租金单据修正::clearList() {
    ResetGrid(*Grid1);
    // The count goes with the rows so that the two agree. With the header alone left, both
    // correction handlers return at their row check.
    Label5->setText(QStringLiteral("记录数:0"));
}

void frm临时租金单据修正::Form_Load() {
    // One try covers the three loads: an error in one skips those after it, but the index settings
    // below the catch still run.
    try {
        OfficeFilter filter;
        filter.kind = OfficeFilter::Kind::Residential;
        // The office code is kept as item data; the tree load and the address search go by it, not
        // by the shown text.
        for (const OfficeEntry& o : LoadOffices(db_, filter)) Combo6->addItem(o.text(), o.code);
        items_ = ItemList(LoadItemsInUse(db_));
        items_.fill(Combo3);
        // Combo1 is also the look-up from a nature code to its text when TreeView1_NodeClick fills
        // Grid3.
        QSqlQuery n = db_.exec(QStringLiteral("SELECT FWXZ_DH, FWXZ_XZ FROM FWXZK ORDER BY FWXZ_DH"));
        while (n.next()) Combo1->addItem(n.value(0).toString() + u' ' + n.value(1).toString(), n.value(0).toString());
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    // No office is chosen at the start, so the user's first choice is what loads a tree.
    Combo6->setCurrentIndex(-1);
    if (Combo3->count() > 0) Combo3->setCurrentIndex(0);
    if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
}

void frm临时租金单据修正::Combo6_Click() {
    if (Combo6->currentIndex() < 0) return;
    // The household is dropped before the load, so that a failed load can't leave the old one
    // ready for a query.
    household_ = 0;
    clearList();
    // Override cursors stack up, so each way out must restore once. The catch does so before its
    // message opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Check1 has no handler of its own here: its state counts the next time a tree is loaded.
        FillAdjustmentTree(TreeView1, LoadAdjustmentTree(db_, Combo6->currentData().toString(), Check1->isChecked()),
                           {.knownNatureOnly = true, .selectFirst = true});
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        MsgBox(e.text(), {}, MsgIcon::Information);
        return;
    }
    QApplication::restoreOverrideCursor();
}

// The last letter of the key tells the kind of node: "123S" is room 123, "45Z" is household 45,
// and other keys blank both histories. A room node leaves no household chosen; a household node
// leaves the histories as they stand.
void frm临时租金单据修正::TreeView1_NodeClick(QTreeWidgetItem* node) {
    household_ = 0;
    clearList();
    if (!node) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    try {
        if (key.endsWith(u'S')) {
            const qint64 room = key.chopped(1).toLongLong();
            QList<QStringList> lines;
            // The standards are those of the item chosen at the time of the click; the nature
            // history below does not depend on the item.
            const QList<TempRentStandard> standards = LoadRoomStandards(db_, room, ItemList::ChosenCode(Combo3));
            for (int i = 0; i < standards.size(); ++i) {
                const TempRentStandard& s = standards[i];
                lines << QStringList{QString::number(i + 1), s.date, s.note, s.standard, s.standardChange, s.actual,
                                     s.actualChange};
            }
            TempRentFill(*Grid2, lines);
            // lines is used again, so without this the standards' rows would head the nature grid.
            lines.clear();
            const QList<TempRentNatureChange> changes = LoadRoomNatureHistory(db_, room);
            for (int i = 0; i < changes.size(); ++i) {
                // An empty code is not looked up. Empty and unknown codes both end at -1 and give
                // a blank cell.
                const int at = changes[i].natureCode.isEmpty() ? -1 : Combo1->findData(changes[i].natureCode);
                lines << QStringList{QString::number(i + 1), changes[i].date, changes[i].note,
                                     at < 0 ? QString() : Combo1->itemText(at)};
            }
            TempRentFill(*Grid3, lines);
            GridAutoColWidth(*Grid2, this);
            GridAutoColWidth(*Grid3, this);
        } else if (key.endsWith(u'Z')) {
            household_ = key.chopped(1).toLongLong();
        } else {
            TempRentFill(*Grid2, {});
            TempRentFill(*Grid3, {});
        }
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("TreeView1_NodeClick"));
    }
}

// Takes the first room found, switches to its office with a fresh tree, and then seeks the room in
// that tree; the order matters because the room's node exists only once its office is loaded.
void frm临时租金单据修正::Text3_Enter() {
    if (Text3->text().isEmpty()) return;
    try {
        found_ = FindRoomsByLookupKey(db_, Text3->text());
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("[") + QString::number(e.number()) + QStringLiteral("] ") + e.text());
        return;
    }
    if (found_.isEmpty()) {
        MsgBox(QStringLiteral("未查到匹配数据"));
        return;
    }
    // An office that is not in the list gives -1; the search then runs over the tree as it stands.
    const int at = Combo6->findData(found_.first().officeCode);
    if (at >= 0) {
        Combo6->setCurrentIndex(at);
        Combo6_Click();
    }
    查询住户();
}

// Finds the node by its key, so room 812 is sought as "812S". The click handler is called by hand
// because setCurrentItem emits neither itemClicked nor itemActivated. Without a match the
// selection stays.
void frm临时租金单据修正::查询住户() {
    if (found_.isEmpty()) return;
    const QString key = QStringLiteral("%1S").arg(found_.first().roomId);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            TreeView1->setCurrentItem(*it);
            TreeView1_NodeClick(*it);
            return;
        }
}

void frm临时租金单据修正::Command1_Click() {
    if (Combo3->currentIndex() < 0) MsgBox(QStringLiteral("请选择收费项目"), kAppTitle);
    // 0 means that no household node is chosen.
    if (household_ != 0) 显示单据(household_);
    else MsgBox(QStringLiteral("请选择住户"), kAppTitle);
}

void frm临时租金单据修正::显示单据(qint64 householdId) {
    try {
        // The query runs before the grid is reset, so an error here leaves the earlier rows and
        // count in place.
        const QList<TempRentRow> rows = ListTempRentReceivables(db_, householdId, ItemList::ChosenCode(Combo3),
                                                                Text4[0]->text(), Text4[1]->text());
        ResetGrid(*Grid1);
        Grid1->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            const TempRentRow& r = rows[i];
            const QStringList cells = {QString::number(i + 1), r.month, r.number, r.amount, r.collected, r.capitals,
                                       r.method, r.voucher, r.natureName, r.mark, r.settled, r.adjusted, r.refunded,
                                       r.lateEntry, r.natureCode};
            for (int c = 0; c < cells.size(); ++c) Grid1->setTextMatrix(i + 1, c, cells[c]);
            // The id ties the row to its receivable; both correction handlers read it from here.
            Grid1->setRowData(i + 1, r.zjId);
        }
        GridAutoColWidth(*Grid1, this);
        Label5->setText(QStringLiteral("记录数:") + QString::number(rows.size()));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
}

// Corrects the current row only and then updates its two cells in place, so the list is not read
// again.
void frm临时租金单据修正::SSCommand3_Click() {
    if (Text1->text().isEmpty() || Grid1->rows() <= 1 || Grid1->row() < 1) return;
    const qint64 id = Grid1->rowData(Grid1->row()).toLongLong();
    if (id == 0) return;
    const int line = Grid1->row();
    TempRentResult res;
    try {
        res = CorrectTempRentAmounts(db_, ledger::CurrentActor(), {id}, Text1->text());
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    if (!res.done) {
        MsgBox(res.message, kAppTitle, MsgIcon::Information);
        return;
    }
    // Reached only after the correction accepted the text. Amount and capitals come from the same
    // parsed value, so the two cells agree.
    Grid1->setTextMatrix(line, 3, Money::Parse(Text1->text()).toString(2));
    Grid1->setTextMatrix(line, 5, AmountInChineseCapitals(Money::Parse(Text1->text()).toString(2)));
}

void frm临时租金单据修正::SSCommand4_Click() {
    if (Text1->text().isEmpty() || Grid1->rows() <= 1) return;
    QList<qint64> ids;
    // Starts below the header and leaves out rows that carry no id.
    for (int r = 1; r < Grid1->rows(); ++r)
        if (qint64 id = Grid1->rowData(r).toLongLong()) ids << id;
    if (ids.isEmpty()) return;
    TempRentResult res;
    try {
        // All ids go in one call and so in one transaction: a single refused row leaves the others
        // unchanged too.
        res = CorrectTempRentAmounts(db_, ledger::CurrentActor(), ids, Text1->text());
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("SSCommand4_click"));
        return;
    }
    if (!res.done) {
        MsgBox(res.message, kAppTitle, MsgIcon::Information);
        return;
    }
    // Lists the household again from the database. household_ still fits, since whatever changes
    // it also empties the grid.
    Command1_Click();
}
