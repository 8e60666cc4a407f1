/*
 * Lets the user choose an office, a meter type and a month, then takes one master meter of that
 * month through sharing, saving, undoing and billing. 总表列表 fills masters_ and the left grid;
 * choosing a row there runs MSFlexGrid1_Click, which loads rows_ and sets shown_, master_ and
 * masterReading_. The four commands work on these members rather than on the combo boxes, and
 * showShares redraws the right grid from rows_. The enabled state of the buttons carries the order
 * of work: share, then save, then undo or bill. The calculations and the database work are done by
 * the functions of difference_sharing.
 */
#include "meters/difference_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "ledger/ledger.h"
#include "meters/meter_types.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kDifferenceTitle = QStringLiteral("系统提示");
// Columns of MSFlexGrid2. The order must match the format string set in the constructor and the
// cells array in showShares. SubHousehold also serves as a bound: the columns before it are
// visible, it and SubId are hidden.
enum { SubNo, SubMeter, SubUse, SubShare, SubPrice, SubAmount, SubBilled, SubHousehold, SubId };

QPushButton* DifferenceButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
}  // namespace

frm总分表差额分摊处理::frm总分表差额分摊处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm总分表差额分摊处理"));
    setWindowTitle(QStringLiteral("总分表差额分摊处理"));
    resize(980, 600);
    auto* root = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("项目"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(160);
    choice->addWidget(Combo1);
    choice->addWidget(new QLabel(QStringLiteral("表具种类"), this));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    choice->addWidget(Combo2);
    choice->addWidget(new QLabel(QStringLiteral("年月"), this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaximumWidth(80);
    choice->addWidget(Text1);
    for (int i = 0; i < 2; ++i) {
        Command7[i] = DifferenceButton(this, QStringLiteral("Command7_%1").arg(i), QString());
        Command7[i]->setIcon(style()->standardIcon(i == 0 ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
        Command7[i]->setToolTip(i == 0 ? QStringLiteral("上月") : QStringLiteral("下月"));
        choice->addWidget(Command7[i]);
    }
    Check1 = new QCheckBox(QStringLiteral("按分表平均分摊"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    choice->addWidget(Check1);
    choice->addStretch();
    root->addLayout(choice);

    auto* grids = new QHBoxLayout;
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(QStringLiteral("<序|<总 表 编 号|>本月使用数量||"));
    MSFlexGrid2 = new FlexGrid(this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFormatString(
        QStringLiteral(">序|<分表编号    |<本月使用数量|>分摊数   |>单价      |>金额       |^单据生成||"));
    // Both grids are display only. Their content comes from masters_ and rows_, so an edit in a
    // cell would not reach the data that is saved.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setFixedRows(1);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionByRow(true);
    }
    MSFlexGrid1->setMaximumWidth(320);
    grids->addWidget(MSFlexGrid1);
    grids->addWidget(MSFlexGrid2, 1);
    root->addLayout(grids, 1);

    auto* totals = new QHBoxLayout;
    const QString captions[4] = {QStringLiteral("分表使用数"), QStringLiteral("差额"), QStringLiteral("分摊系数"),
                                 QStringLiteral("分摊合计")};
    // The index gives the meaning: 0 is the sub-meters' total, 1 the difference, 2 the coefficient
    // and 3 the total of the shares.
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(new QLabel(captions[i], this));
        Text2[i] = new QLineEdit(this);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        // Read-only matters here, because Command1_Click reads boxes 0 and 1 back as the input of
        // the calculation.
        Text2[i]->setReadOnly(true);
        totals->addWidget(Text2[i]);
    }
    root->addLayout(totals);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("金额精度"), this));
    auto* precision = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        // The button's index is also the number of decimals that decimals() returns: 元 is 0, 角 is
        // 1 and 分 is 2. Reordering the captions would change the rounding.
        Option1[i] = new QRadioButton(QStringList{QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")}[i], this);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        precision->addButton(Option1[i], i);
        bottom->addWidget(Option1[i]);
    }
    Command1 = DifferenceButton(this, QStringLiteral("Command1"), QStringLiteral("分摊"));
    Command2 = DifferenceButton(this, QStringLiteral("Command2"), QStringLiteral("保存"));
    Command3 = DifferenceButton(this, QStringLiteral("Command3"), QStringLiteral("分摊恢复"));
    Command4 = DifferenceButton(this, QStringLiteral("Command4"), QStringLiteral("生成单据"));
    auto* close = DifferenceButton(this, QStringLiteral("cmdExit"), QStringLiteral("退出"));
    for (QPushButton* b : {Command1, Command2, Command3, Command4, close}) bottom->addWidget(b);
    bottom->addStretch();
    root->addLayout(bottom);

    const QList<QWidget*> order{Combo1,      Combo2,  Text1,    Command7[0], Command7[1], Check1,   MSFlexGrid1,
                                MSFlexGrid2, Option1[0], Option1[1], Option1[2], Command1, Command2, Command3,
                                Command4,    close};
    // Links each widget to the next one, so the list above is the whole tab sequence; a widget
    // added to the form needs its place in it.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling and
    // resetting the combo boxes in Form_Load starts no query.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { 总表列表(); });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { 总表列表(); });
    connect(Command7[0], &QPushButton::clicked, this, [this] { Command7_Click(0); });
    connect(Command7[1], &QPushButton::clicked, this, [this] { Command7_Click(1); });
    // Covers moves with the keyboard. A move to another column of the row already loaded is
    // ignored, and so is the header row 0; a mouse click, connected below, reloads even the same
    // row.
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int row) {
        if (row >= 1 && masterRow() != row) MSFlexGrid1_Click();
    });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it uses the combo boxes, grids and buttons created above.
    Form_Load();
}

void frm总分表差额分摊处理::Form_Load() {
    CenterForm(this);
    try {
        OfficeFilter filter;
        filter.kind = OfficeFilter::Kind::Residential;
        filter.currentOnly = false;
        // The entry shows the office's text but carries its code as item data, which scope() uses
        // for the queries. For the meter type, scope() uses the displayed name instead of the id.
        for (const OfficeEntry& o : LoadOffices(db_, filter)) Combo1->addItem(o.text(), o.code);
        for (const MeterType& t : LoadMeterTypes(db_)) Combo2->addItem(t.name, t.id);
    } catch (const DbError& e) {
        MsgBox(e.text());
    }
    // Starts with nothing chosen, since adding items to an empty combo box selects the first one.
    // 总表列表 loads nothing until both boxes have a choice.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    // Columns 3 and 4 hold the billed mark and the reading's ID; they are filled but kept out of
    // sight by a width of 0.
    MSFlexGrid1->setColWidth(3, 0);
    MSFlexGrid1->setColWidth(4, 0);
    MSFlexGrid2->setColWidth(SubHousehold, 0);
    MSFlexGrid2->setColWidth(SubId, 0);
    Text1->setText(YearMonth::Current());
    Option1[1]->setChecked(true);
    StripeGrid(*MSFlexGrid1, 1);
    StripeGrid(*MSFlexGrid2, 1);
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setEnabled(false);
}

int frm总分表差额分摊处理::decimals() const {
    for (int i = 0; i < 3; ++i)
        if (Option1[i]->isChecked()) return i;
    // Falls back to one decimal, the same as the button checked in Form_Load.
    return 1;
}

DifferenceScope frm总分表差额分摊处理::scope() const {
    return {Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(), Combo2->currentText(), Text1->text()};
}

// Finds the loaded master by its reading ID and returns its grid row. Row 0 is the header, so
// masters_[2] is in row 3. The result is -1 when no master is loaded, which masterReading_ 0
// stands for, or when its reading is not in the list.
int frm总分表差额分摊处理::masterRow() const {
    for (int i = 0; i < masters_.size(); ++i)
        if (masters_[i].readingId == masterReading_ && masterReading_ != 0) return i + 1;
    return -1;
}

// Drops the loaded master and its shares before anything else, so that no command can act on a
// selection that belongs to the previous office, type or month. Setting masterReading_ to 0 also
// makes masterRow return -1, so the next row change loads its sub-meters.
void frm总分表差额分摊处理::总表列表() {
    for (QLineEdit* t : Text2) t->clear();
    rows_.clear();
    master_.clear();
    masterReading_ = 0;
    StripeGrid(*MSFlexGrid2, 15);
    for (int r = 1; r < MSFlexGrid2->rows(); ++r)
        for (int c = 0; c < MSFlexGrid2->cols(); ++c) MSFlexGrid2->setTextMatrix(r, c, {});
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setEnabled(false);
    const DifferenceScope s = scope();
    if (s.office.isEmpty() || Combo2->currentIndex() < 0) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        masters_ = LoadMasterReadings(db_, s);
    } catch (const DbError& e) {
        masters_.clear();
        MsgBox(e.text(), kDifferenceTitle, MsgIcon::Information);
    }
    // Changing the row count can move the current cell. With the signals blocked this does not run
    // MSFlexGrid1_Click while the list is only partly filled.
    MSFlexGrid1->blockSignals(true);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(int(masters_.size()) + 1);
    for (int i = 0; i < masters_.size(); ++i) {
        MSFlexGrid1->setTextMatrix(i + 1, 1, masters_[i].number);
        MSFlexGrid1->setTextMatrix(i + 1, 2, masters_[i].use);
        MSFlexGrid1->setTextMatrix(i + 1, 3, masters_[i].billed ? QStringLiteral("√") : QString());
        MSFlexGrid1->setTextMatrix(i + 1, 4, QString::number(masters_[i].readingId));
    }
    MSFlexGrid1->blockSignals(false);
    StripeGrid(*MSFlexGrid1, MSFlexGrid1->rows());
    QGuiApplication::restoreOverrideCursor();
}

void frm总分表差额分摊处理::Command7_Click(int index) {
    // Previous and Next work from the text, so it is checked first; a malformed month is reported
    // and left as typed.
    if (!YearMonth::IsValid(Text1->text())) {
        MsgBox(QStringLiteral("日期输入格式错误,请重新输入! 格式[yyyymm]"));
        return;
    }
    Text1->setText(index == 0 ? YearMonth::Previous(Text1->text()) : YearMonth::Next(Text1->text()));
    总表列表();
}

// Redraws the right grid from rows_, one grid row for each entry below the header. Cutting the
// grid to the header first removes the cells of the former list.
void frm总分表差额分摊处理::showShares() {
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(int(rows_.size()) + 1);
    for (int i = 0; i < rows_.size(); ++i) {
        const SubMeterShare& r = rows_[i];
        const QString cells[] = {QString::number(i + 1), r.meter,   r.use, r.share, r.price, r.amount,
                                 r.billed ? QStringLiteral("√") : QString(), QString::number(r.householdId),
                                 r.shareId ? QString::number(r.shareId) : QString()};
        for (int c = 0; c < 9; ++c) MSFlexGrid2->setTextMatrix(i + 1, c, cells[c]);
    }
    // Widens the visible columns to their longest text, header included, plus a margin of 90
    // twips. Columns are not narrowed again, and the hidden ones stay out of the loop, as it would
    // give them a width.
    for (int c = 0; c < SubHousehold; ++c) {
        int need = 0;
        for (int r = 0; r < MSFlexGrid2->rows(); ++r) need = std::max(need, MSFlexGrid2->cellWidthNeeded(r, c));
        if (PixelsToTwips(need) + 90 > MSFlexGrid2->colWidth(c)) MSFlexGrid2->setColWidth(c, PixelsToTwips(need) + 90);
    }
    StripeGrid(*MSFlexGrid2, MSFlexGrid2->rows());
}

// Loads the sub-meters of the chosen master and sets the buttons to match its state. rows_ is
// replaced, so shares that were calculated but not saved are discarded.
void frm总分表差额分摊处理::MSFlexGrid1_Click() {
    if (!YearMonth::IsValid(Text1->text())) {
        MsgBox(QStringLiteral("日期输入格式错误,请重新输入! 格式[yyyymm]"));
        return;
    }
    for (int i = 0; i < 3; ++i) Text2[i]->clear();
    const int row = MSFlexGrid1->row();
    if (masters_.isEmpty() || row < 1 || row > masters_.size()) return;
    const MasterReading& m = masters_[row - 1];
    master_ = m.number;
    masterReading_ = m.readingId;
    // Keeps the office, type and month of this load. Saving, undoing and billing use this copy, so
    // changing a box afterwards does not redirect them to another month or office.
    shown_ = scope();
    SubMeterList list;
    try {
        list = LoadSubMeters(db_, shown_, master_);
    } catch (const DbError& e) {
        MsgBox(e.text(), kDifferenceTitle, MsgIcon::Information);
        return;
    }
    rows_ = list.rows;
    // Unsaved rows can be shared; saved ones can be undone, and billed unless the master reading
    // already is. Saving has to wait for a calculation.
    Command1->setEnabled(!list.saved);
    Command2->setEnabled(false);
    Command3->setEnabled(list.saved);
    Command4->setEnabled(list.saved && !m.billed);
    showShares();
    const DifferenceTotals t = TotalsOf(m.use, rows_);
    Text2[0]->setText(t.subTotal);
    Text2[1]->setText(t.difference);
    Text2[3]->setText(t.shareTotal);
}

// Calculates the shares in memory; nothing is written to the database. When ShareDifference
// returns a message, the grid and the totals stay as they were.
void frm总分表差额分摊处理::Command1_Click() {
    DifferenceTotals t{Text2[0]->text(), Text2[1]->text(), {}, {}};
    QString problem;
    try {
        problem = ShareDifference(master_, rows_, t, Check1->isChecked(), decimals());
    } catch (const DbError& e) {
        problem = e.text();
    }
    if (!problem.isEmpty()) {
        MsgBox(problem);
        return;
    }
    showShares();
    Text2[2]->setText(t.coefficient);
    Text2[3]->setText(t.shareTotal);
    // Command1 stays enabled too, so the user can calculate again with another precision or the
    // equal split before saving.
    Command2->setEnabled(true);
}

void frm总分表差额分摊处理::Command2_Click() {
    QString problem;
    try {
        problem = SaveShares(db_, shown_, master_, masterReading_, rows_);
    } catch (const DbError& e) {
        problem = e.text();
    }
    if (!problem.isEmpty()) {
        MsgBox(problem, kDifferenceTitle, MsgIcon::Information);
        return;
    }
    // The rows now carry the IDs given by the database, which BillShares needs to find them.
    showShares();
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(true);
    // Needs no check of the billed mark, because SaveShares refuses a master reading that is
    // already billed.
    Command4->setEnabled(true);
}

void frm总分表差额分摊处理::Command3_Click() {
    if (MsgBox(QStringLiteral("是否要恢复分摊？"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) return;
    QString problem;
    try {
        problem = UndoShares(db_, shown_, master_, masterReading_);
    } catch (const DbError& e) {
        problem = e.text();
    }
    if (!problem.isEmpty()) {
        MsgBox(problem, kDifferenceTitle, MsgIcon::Information);
        return;
    }
    // Loads the master again. With the saved shares deleted, the list comes from the readings and
    // sharing is possible once more.
    MSFlexGrid1_Click();
}

void frm总分表差额分摊处理::Command4_Click() {
    // The precision is confirmed because billing rounds the surcharges to it. The share amounts
    // themselves were rounded when they were calculated and are read back from the saved records.
    if (MsgBox(QStringLiteral("请确认金额精度为[") + QStringList{QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")}[decimals()]
                   + QStringLiteral("]\r\n是否要继续？"),
               kAppTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    ShareBilling r;
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        r = BillShares(db_, ledger::CurrentActor(), shown_, masterReading_, rows_, decimals());
        QGuiApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        // Override cursors form a stack, so the one set above must be taken off here as well,
        // before the message box opens.
        QGuiApplication::restoreOverrideCursor();
        MsgBox(e.text() + u'\n' + QStringLiteral("单据没有生成。"), kDifferenceTitle, MsgIcon::Information);
        return;
    }
    if (!r.problem.isEmpty()) {
        MsgBox(r.problem, kDifferenceTitle, MsgIcon::Information);
        return;
    }
    showShares();
    // Some shares were billed and others were not. The master stays unbilled and the buttons stay
    // as they are, so billing can be repeated once the links exist; rows already billed are then
    // skipped.
    if (!r.unbilled.isEmpty()) {
        MsgBox(QStringLiteral("以下分表没有对应的业户关联，其分摊数未生成单据：") + r.unbilled.join(QStringLiteral("、")),
               kDifferenceTitle, MsgIcon::Information);
        return;
    }
    // Repeats in memory what BillShares wrote to the master reading, so that choosing this row
    // again does not offer billing.
    const int row = masterRow();
    if (row > 0) {
        masters_[row - 1].billed = true;
        MSFlexGrid1->setTextMatrix(row, 3, QStringLiteral("√"));
    }
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setEnabled(false);
    MsgBox(QStringLiteral("单据生成完毕!"), kDifferenceTitle, MsgIcon::Information);
}
