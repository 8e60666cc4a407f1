/*
 * Builds the settlement screen and leads the user from an office to a household in the tree, then
 * through classification to confirmation. The chosen household's key is kept in the "Tag" property
 * of Text3[0], and view_ holds the last classification, which the grids show and the confirmation
 * executes. Choosing a tree node discards view_, so a new classification is needed before Command2
 * can act. After a successful settlement the household is classified again from the database.
 */
#include "settlement/opening_settlement_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/grid_print.h"
#include "common/twips_printer.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "receivables/adjustment.h"
#include "receivables/adjustment_tree.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Returns the pointer it was given with its concrete type, so a widget can be created, named and
// assigned in one expression.
template <class W>
W* OpeningNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
}  // namespace

// Creates the widgets, connects them and calls Form_Load last, since that fills the boxes and
// grids made here. The handlers hang on activated and clicked, which Qt emits for user actions and
// not for setCurrentIndex or setChecked, so filling the form starts none of them.
frm单据结帐处理::frm单据结帐处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kOpeningSettlementForm);
    setWindowTitle(QStringLiteral("应收账结帐处理"));
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;

    Frame6 = OpeningNamed(new QGroupBox(QStringLiteral("选择业户"), this), QStringLiteral("Frame6"));
    auto* f6 = new QVBoxLayout(Frame6);
    Combo1 = OpeningNamed(new QComboBox(Frame6), QStringLiteral("Combo1"));
    TreeView1 = OpeningNamed(new QTreeWidget(Frame6), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(230);
    Check4 = OpeningNamed(new QCheckBox(QStringLiteral("包含已经迁出业户"), Frame6), QStringLiteral("Check4"));
    Check4->setChecked(true);
    f6->addWidget(Combo1);
    f6->addWidget(TreeView1, 1);
    f6->addWidget(Check4);
    body->addWidget(Frame6, 1);

    auto* middle = new QVBoxLayout;
    // Text3[0] shows the household; the other four become the totals and move into Frame3 below.
    for (int i = 0; i < 5; ++i) {
        Text3[i] = OpeningNamed(new QLineEdit(this), QStringLiteral("Text3_%1").arg(i));
        Text3[i]->setReadOnly(true);
    }
    Text3[0]->setPlaceholderText(QStringLiteral("业户"));
    middle->addWidget(Text3[0]);
    Grid2 = OpeningNamed(new FlexGrid(this), QStringLiteral("Grid2"));
    Grid2->setFixedRows(1);
    // The columns must stay in the order of the cells that showView writes. The last one carries
    // the row's ID and is hidden by a width of zero.
    Grid2->setFormatString(QStringLiteral("<序  |<单据年月|<号码         |<单据类型     |>金额    |<收款日期 |<处理|ID"));
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(Grid2, 3);
    Frame1 = OpeningNamed(new QGroupBox(QStringLiteral("期初(无编号单据)结账"), this), QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(Frame1);
    Grid3 = OpeningNamed(new FlexGrid(Frame1), QStringLiteral("Grid3"));
    Grid3->setFixedRows(1);
    // Same arrangement as Grid2: seven columns matched by showView, with the hidden ID last.
    Grid3->setFormatString(QStringLiteral("<序  |<项目               |>期初      |>收入      |>余额      |<处理  |QID"));
    Grid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f1->addWidget(Grid3);
    middle->addWidget(Frame1, 1);
    Frame3 = OpeningNamed(new QGroupBox(QStringLiteral("合计"), this), QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(Frame3);
    const QString totals[4] = {QStringLiteral("应收"), QStringLiteral("已收"), QStringLiteral("补收"), QStringLiteral("应退")};
    for (int i = 0; i < 4; ++i) {
        f3->addWidget(new QLabel(totals[i], Frame3));
        // The index is shifted by one because Text3[0] is not a total: 应收 goes to Text3[1] and 应退
        // to Text3[4].
        Text3[i + 1]->setParent(Frame3);
        Text3[i + 1]->setAlignment(Qt::AlignRight);
        f3->addWidget(Text3[i + 1]);
    }
    middle->addWidget(Frame3);
    Frame2 = OpeningNamed(new QGroupBox(this), QStringLiteral("Frame2"));
    auto* f2 = new QVBoxLayout(Frame2);
    Text4 = OpeningNamed(new QPlainTextEdit(Frame2), QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text4->setMaximumHeight(60);
    f2->addWidget(Text4);
    f2->addWidget(new QLabel(QStringLiteral("【说明】"), Frame2));
    f2->addWidget(new QLabel(QStringLiteral("【注】1、结帐日期是指单据应结帐的日期，如退户日期。"), Frame2));
    f2->addWidget(new QLabel(QStringLiteral("2、调整日期是指进行结帐的实际日期。"), Frame2));
    middle->addWidget(Frame2);
    body->addLayout(middle, 3);

    // Parent of the dates, the item choice, the options and the three buttons, so enabling or
    // disabling this one widget reaches them together.
    Frame4_0 = OpeningNamed(new QWidget(this), QStringLiteral("Frame4_0"));
    auto* f4 = new QVBoxLayout(Frame4_0);
    f4->addWidget(new QLabel(QStringLiteral("请输入结帐日期"), Frame4_0));
    Text1 = OpeningNamed(new QLineEdit(Frame4_0), QStringLiteral("Text1"));
    f4->addWidget(Text1);
    f4->addWidget(new QLabel(QStringLiteral("调整日期"), Frame4_0));
    Text2 = OpeningNamed(new QLineEdit(Frame4_0), QStringLiteral("Text2"));
    f4->addWidget(Text2);
    f4->addWidget(new QLabel(QStringLiteral("请选择收费项目"), Frame4_0));
    Combo2 = OpeningNamed(new QComboBox(Frame4_0), QStringLiteral("Combo2"));
    f4->addWidget(Combo2);
    Check1 = OpeningNamed(new QCheckBox(QStringLiteral("按项目结帐"), Frame4_0), QStringLiteral("Check1"));
    Check1->setChecked(true);
    f4->addWidget(Check1);
    Frame4_1 = OpeningNamed(new QGroupBox(QStringLiteral("清账选项"), Frame4_0), QStringLiteral("Frame4_1"));
    auto* f41 = new QVBoxLayout(Frame4_1);
    Check2 = OpeningNamed(new QCheckBox(QStringLiteral("补收清账"), Frame4_1), QStringLiteral("Check2"));
    Check3 = OpeningNamed(new QCheckBox(QStringLiteral("退款清账"), Frame4_1), QStringLiteral("Check3"));
    Check2->setChecked(true);
    Check3->setChecked(true);
    f41->addWidget(Check2);
    f41->addWidget(Check3);
    f4->addWidget(Frame4_1);
    Command1 = OpeningNamed(new QPushButton(QStringLiteral("结帐(&C)"), Frame4_0), QStringLiteral("Command1"));
    Command2 = OpeningNamed(new QPushButton(QStringLiteral("确认(&R)"), Frame4_0), QStringLiteral("Command2"));
    Command3 = OpeningNamed(new QPushButton(QStringLiteral("打印(&P)"), Frame4_0), QStringLiteral("Command3"));
    for (QPushButton* b : {Command1, Command2, Command3}) {
        // Lets Enter press the button that has the focus; otherwise a push button answers to Space
        // alone.
        b->setAutoDefault(true);
        f4->addWidget(b);
    }
    f4->addStretch();
    body->addWidget(Frame4_0);
    root->addLayout(body, 1);
    StatusBar1 = OpeningNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Combo2}) EnterMovesFocus(w);
    // Arrows move between cells; Tab leaves a grid.

    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    // Reloads the tree of the chosen office; without an office Combo1_Click returns at once.
    connect(Check4, &QCheckBox::clicked, this, [this] { Combo1_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // Adds activation, for instance by keyboard, to the mouse click. One action may raise both
    // signals; the handler then simply starts over with the same node.
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    Form_Load();
}

// The grid setup stands after the try block, so the grids are ready even when the offices or items
// could not be read.
void frm单据结帐处理::Form_Load() {
    CenterForm(this);
    Command2->setEnabled(false);
    try {
        Combo1->clear();
        for (const OfficeEntry& o : LoadOffices(db_, OfficeFilter{OfficeFilter::Kind::Residential}))
            Combo1->addItem(o.text(), o.code);
        // A combo box selects its first entry when filled, so the selection is cleared to make the
        // user choose. The same holds for Combo2.
        Combo1->setCurrentIndex(-1);
        // Kept for the life of the form: later classifications take their item texts from this
        // list without reading it again.
        items_ = LoadOpeningItems(db_);
        Combo2->clear();
        for (const OpeningItem& i : items_) Combo2->addItem(i.text, i.code);
        Combo2->setCurrentIndex(-1);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    Grid2->setRows(1);
    Grid3->setRows(1);
    Grid2->setColWidth(Grid2->cols() - 1, 0);
    Grid3->setColWidth(Grid3->cols() - 1, 0);
}

// Refills only the tree. The household shown and its classification stay until a node is chosen.
void frm单据结帐处理::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    BusyCursor busy;
    try {
        const int n = FillAdjustmentTree(
            TreeView1, LoadAdjustmentTree(db_, Combo1->currentData().toString(), Check4->isChecked()));
        if (n > 0) StatusBar1->showMessage(QStringLiteral("正在刷新业户列表 记录数%1").arg(n));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
}

// Clears the former household before looking at the node, so a null node or one that is no
// household leaves the settlement panel disabled and nothing to confirm.
void frm单据结帐处理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    Grid2->setRows(1);
    Grid3->setRows(1);
    // Without this, the marks of the former household would still be there to execute under the
    // new name.
    view_.reset();
    Frame4_0->setEnabled(false);
    Command2->setEnabled(false);
    Text3[0]->clear();
    Text3[0]->setProperty("Tag", QString());
    if (!node) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    // Only household nodes have a key ending in Z; other nodes stop here.
    if (!key.endsWith(u'Z')) return;
    // Comes before setFocus below, because a disabled widget cannot take the focus. Command2 was
    // disabled on its own and stays so when its parent is enabled.
    Frame4_0->setEnabled(true);
    QTreeWidgetItem* room = node->parent();
    QTreeWidgetItem* building = room ? room->parent() : nullptr;
    // Joins the texts of the node's grandparent and parent, then a slash and its own text. A
    // missing ancestor adds nothing.
    Text3[0]->setText((building ? building->text(0) : QString()) + (room ? room->text(0) : QString()) + u'/' +
                      node->text(0));
    // Drops the trailing Z: "1234Z" is kept as "1234", which Command1_Click turns into the
    // household's ID.
    Text3[0]->setProperty("Tag", key.chopped(1));
    Text1->setText(Today().toString(QStringLiteral("yyyy/MM/dd")));
    Text2->setText(Today().toString(QStringLiteral("yyyy/MM/dd")));
    Text1->setFocus();
}

void frm单据结帐处理::Check1_Click() { Combo2->setEnabled(Check1->isChecked()); }

// Returns an empty code for every item. Unticking Check1 leaves the selection in Combo2 as it was,
// so the tick has to be tested too.
QString frm单据结帐处理::chosenItemCode() const {
    return Check1->isChecked() && Combo2->currentIndex() >= 0 ? Combo2->currentData().toString() : QString();
}

// Also called by Command2_Click after a settlement. A failed input check returns early and leaves
// the former view and grids in place.
void frm单据结帐处理::Command1_Click() {
    OpeningInput in;
    in.household = Text3[0]->property("Tag").toString();
    in.settleText = Text1->text();
    in.adjustText = Text2->text();
    in.oneItem = Check1->isChecked();
    // Matters only while Check1 is ticked; then a missing choice is refused, so an empty code
    // cannot silently widen the run to every item.
    in.itemChosen = Combo2->currentIndex() >= 0;
    const OpeningInputCheck checked = CheckOpeningInput(in);
    if (!checked.message.isEmpty()) {
        MsgBox(checked.message, kAppTitle);
        return;
    }
    const QString household = in.household;
    const QDate settle = checked.settle, adjust = checked.adjust;
    BusyCursor busy;
    try {
        view_ = ClassifyOpeningSettlement(db_, household.toLongLong(), chosenItemCode(), items_, settle, adjust);
    } catch (const DbError& e) {
        // When classification throws, the assignment does not happen and view_ would still hold
        // the earlier result, so it is dropped and confirming is blocked.
        view_.reset();
        Command2->setEnabled(false);
        ShowError(e, QStringLiteral("Command1_Click"));
        return;
    }
    showView();
}

// Needs view_ to be set, since it is dereferenced without a test; Command1_Click calls it right
// after a successful classification.
void frm单据结帐处理::showView() {
    const OpeningSettlementView& v = *view_;
    FlexGrid& g2 = *Grid2;
    // Shrinking to the header first discards the old rows. The next line keeps at least one row
    // below the header, blank when there are no receivables.
    g2.setRows(1);
    g2.setRows(std::max<int>(2, 1 + int(v.receivables.size())));
    for (int i = 0; i < int(v.receivables.size()); ++i) {
        const OpeningReceivableRow& r = v.receivables[size_t(i)];
        // A Null amount is shown as 0.00, and the collection date is cut to ten characters:
        // "2024-05-31 00:00:00" becomes "2024-05-31".
        const QStringList cells = {QString::number(i + 1),
                                   r.month,
                                   r.number,
                                   r.itemText,
                                   r.amount ? r.amount->toString() : QStringLiteral("0.00"),
                                   r.collectedOn.left(10),
                                   OpeningMarkWord(r.mark),
                                   QString::number(r.zjId)};
        for (int c = 0; c < cells.size(); ++c) g2.setTextMatrix(i + 1, c, cells[c]);
    }
    FlexGrid& g3 = *Grid3;
    // Unlike Grid2, this grid keeps just its header when there are no opening balances, which
    // Command3_Click relies on to skip it.
    g3.setRows(1 + int(v.balances.size()));
    for (int i = 0; i < int(v.balances.size()); ++i) {
        const OpeningBalanceRow& b = v.balances[size_t(i)];
        const QStringList cells = {QString::number(i + 1), b.itemText,         b.amount.toString(), b.collected.toString(),
                                   b.remainder.toString(), OpeningMarkWord(b.mark), QString::number(b.qcId)};
        for (int c = 0; c < cells.size(); ++c) g3.setTextMatrix(i + 1, c, cells[c]);
    }
    Text3[1]->setText(v.due.toString());
    Text3[2]->setText(v.received.toString());
    Text3[3]->setText(v.collectTotal().toString());
    Text3[4]->setText(v.refundTotal().toString());
    Text4->setPlainText(v.summary());
    // Any listed row is enough, even when its mark calls for no action.
    Command2->setEnabled(v.any());
    for (FlexGrid* g : {Grid2, Grid3}) {
        GridAutoColWidthAll(*g, this);
        // Has to follow the automatic sizing, which would otherwise give the ID column a visible
        // width again.
        g->setColWidth(g->cols() - 1, 0);
    }
}

// Asks for confirmation of each clearing option that is switched off; anything but OK leaves
// without writing.
void frm单据结帐处理::Command2_Click() {
    if (!view_ || !Command2->isEnabled()) return;
    if (!Check2->isChecked() &&
        MsgBox(QStringLiteral("补收不清帐?"), kAppTitle, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!Check3->isChecked() &&
        MsgBox(QStringLiteral("退款不清帐?"), kAppTitle, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // The marks were made with the dates of the last classification.
    if (!OpeningDatesUnchanged(*view_, Text1->text(), Text2->text())) {
        MsgBox(QStringLiteral("结帐日期或调整日期已改变，请重新点击“结帐”后再确认。"), kAppTitle, MsgIcon::Information);
        return;
    }
    OpeningExecution e;
    // The options are read at this moment, as the marks do not depend on them. The item, by
    // contrast, is fixed by the view.
    e.collectClears = Check2->isChecked();
    e.refundClears = Check3->isChecked();
    e.actor = ledger::CurrentActor();
    OpeningOutcome out;
    {
        // The inner block ends the busy cursor before a message box can open.
        BusyCursor busy;
        StatusBar1->showMessage(QStringLiteral("正在对应收账进行处理 记录数%1").arg(view_->receivables.size()));
        out = ExecuteOpeningSettlement(db_, *view_, e);
    }
    // The view is kept after a failure, so the same marks can be confirmed again.
    if (!out.ok) {
        MsgBox(out.message, kAppTitle, MsgIcon::Information);
        return;
    }
    StatusBar1->showMessage(QStringLiteral("正在对应收账期初进行处理 记录数%1").arg(view_->balances.size()));
    // Reads the rows again so that the grids show the new state and view_ no longer holds the
    // marks just carried out.
    Command1_Click();
    // Set last, so that this text is the one left standing in the status bar.
    StatusBar1->showMessage(QStringLiteral("处理完成"));
}

void frm单据结帐处理::Command3_Click() {
    const QString title = (Combo2->currentIndex() >= 0 ? Combo2->currentText() : QString()) + QStringLiteral("结帐清单");
    const QString subtitle = QStringLiteral("【") + Text3[0]->text() + QStringLiteral("】") + QStringLiteral("结帐日期:") +
                             Text1->text();
    // Measured once from the form's font, so both grids are printed with the same scale.
    const double sample = GridPrintSampleWidth(font());
    for (FlexGrid* g : {Grid2, Grid3}) {
        // A grid with only its header is skipped, so nothing is printed before a classification.
        // Grids with rows become separate print jobs.
        if (g->rows() < 2) continue;
        RunPrintJob(title, [&](QPrinter& p) {
            // Declared inside the job, so each grid starts again from 35.
            int rowsPerPage = 35;
            PrintGrid(p, *g, title, subtitle, kSongTi, 10.5, sample, rowsPerPage, false, sample / 9, true);
        });
    }
}
