/*
 * Lists one household's charge standards in a grid and turns the clerk's entries into an
 * adjustment, a new item, a correction or a deletion. The text of the first status-bar panel
 * doubles as the screen's mode: the mode buttons and a grid click set it, and Command1_Click reads
 * it to choose what to write. VisibleXM fills the grid, Grid1_Click copies a row into the entry
 * fields, and entry() gathers those fields for the writes. A successful write patches the grid
 * without a reload, so later actions depend on the row ids and versions kept in the grid. Refused
 * input comes back in WriteResult, while database errors arrive as DbError and are caught in the
 * handlers.
 */
#include "standards/household_standards_change_form.h"
#include "standards/standard_guards.h"
#include "common/screens_requests.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "standards/household_standards.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// The order is positional: it has to match both the segments of Grid1's format string and the
// tab-joined cells given to addItem. chcId and chcCode are kept at width 0, and chcCount sizes the
// row's string list.
enum ChangeCol { chcNo, chcDate, chcItem, chcStandard, chcActual, chcWenHao, chcType, chcBasis, chcId, chcCode, chcCount };
// Indexes into Text1. They are separate from EntryField, the numbering a failed write reports;
// focusField maps one to the other.
enum ChangeField { chfDate = 0, chfStandard = 1, chfActual = 2, chfWenHao = 3 };
// These texts are both shown to the clerk and compared in Command1_Click. kModeHistory matches
// neither branch there, so 确定 writes nothing in that mode.
const QString kModeAdjust = QStringLiteral("调整标准");
const QString kModeNewItem = QStringLiteral("新增项目");
const QString kModeHistory = QStringLiteral("修改或删除记录");

void ShowDbError(const DbError& e) { ShowErrorBrief(e); }
}

// Builds widgets, layout and connections without reading the database; the first load waits for
// showEvent, when the surrounding MDI window can be found.
Frm收费标准更改::Frm收费标准更改(Db& db, qint64 roomId, qint64 householdId, QWidget* parent)
    : QWidget(parent), db_(db), roomId_(roomId), householdId_(householdId) {
    setWindowTitle(QStringLiteral("收费标准更改"));
    resize(900, 520);

    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromUtf8(name)); };
    Combo6 = new QComboBox(this);
    named(Combo6, "Combo6");
    const char* textNames[] = {"Text1_0", "Text1_1", "Text1_2", "Text1_3"};
    for (int i = 0; i < 4; ++i) {
        Text1[i] = new QLineEdit(this);
        named(Text1[i], textNames[i]);
        EnterMovesFocus(Text1[i]);
    }
    InstallDecimalFilter(Text1[chfStandard]);
    InstallDecimalFilter(Text1[chfActual]);
    // Both amounts start locked. Combo3_Click unlocks them once a kind of adjustment is chosen,
    // Command2_Click for a new item, and only choosing the cancel kind locks them again.
    Text1[chfStandard]->setReadOnly(true);
    Text1[chfActual]->setReadOnly(true);
    Combo3 = new QComboBox(this);
    named(Combo3, "Combo3");
    Combo3->addItems(kHouseholdAdjustmentKinds);
    CbType = new QComboBox(this);
    named(CbType, "CbType");
    CbType->addItems(kChargeTypeTexts);
    CbSuan = new QComboBox(this);
    named(CbSuan, "CbSuan");
    CbSuan->addItems(kUnitPriceBases);
    // Has to come after addItems, since Qt selects the first entry when an empty combo box is
    // filled. Index -1 stands for "nothing chosen" throughout this screen.
    for (QComboBox* c : {Combo6, Combo3, CbType, CbSuan}) {
        c->setCurrentIndex(-1);
        c->setEnabled(false);
    }
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    named(Command1, "Command1");
    Command4 = new QPushButton(QStringLiteral("收费调整"), this);
    named(Command4, "Command4");
    Command2 = new QPushButton(QStringLiteral("新增项目"), this);
    named(Command2, "Command2");
    Command5 = new QPushButton(QStringLiteral("修改记录"), this);
    named(Command5, "Command5");
    Command3 = new QPushButton(QStringLiteral("删除记录"), this);
    named(Command3, "Command3");
    Command5->setEnabled(false);
    Command3->setEnabled(false);
    Check1 = new QCheckBox(QStringLiteral("显示历史调整记录"), this);
    named(Check1, "Check1");
    Grid1 = new FlexGrid(this);
    named(Grid1, "Grid1");
    Grid1->setFixedCols(1);
    // Ten segments for the ten ChangeCol columns; the two empty ones at the end are chcId and
    // chcCode.
    Grid1->setFormatString(QStringLiteral("序 |<调整日期  |<收费项目  |<标准金额|<实收金额|<签报文号|<类型|<计算方式||"));
    Grid1->setFixedAlignment(chcId, FlexGrid::General);
    Grid1->setFixedAlignment(chcCode, FlexGrid::General);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row is the header alone. That is why the handlers treat rows() <= 1 as an empty list and
    // row < 1 as no data row.
    Grid1->setRows(1);
    hideKeyColumns();

    StatusBar1 = new QStatusBar(this);
    named(StatusBar1, "StatusBar1");
    for (int i = 0; i < 7; ++i) {
        Panels[i] = new QLabel(this);
        // The panel at index 4 takes the spare width, which pushes the date and time to the right
        // edge.
        StatusBar1->addWidget(Panels[i], i == 4 ? 1 : 0);
    }
    // This panel later carries the mode. Its starting caption equals none of the mode texts, so 确定
    // writes nothing until a mode is set.
    Panels[0]->setText(QStringLiteral("部门"));
    Panels[2]->setText(QStringLiteral("岗位"));
    ShowClockIn(Panels[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(Panels[6], QStringLiteral("HH:mm"));

    // The entry panel, from the top: item, date, amounts, sign-off number, kind, type, basis.
    auto* panel = new QGridLayout;
    auto row = [&](int r, const QString& label, QWidget* w) {
        panel->addWidget(new QLabel(label, this), r, 0);
        panel->addWidget(w, r, 1);
    };
    row(0, QStringLiteral("收费项目"), Combo6);
    row(1, QStringLiteral("调整日期"), Text1[chfDate]);
    row(2, QStringLiteral("标准金额"), Text1[chfStandard]);
    row(3, QStringLiteral("实收金额"), Text1[chfActual]);
    row(4, QStringLiteral("签报文号"), Text1[chfWenHao]);
    row(5, QStringLiteral("调整说明"), Combo3);
    row(6, QStringLiteral("类    型"), CbType);
    row(7, QStringLiteral("计算方式"), CbSuan);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command4);
    buttons->addWidget(Command2);
    buttons->addWidget(Command5);
    buttons->addWidget(Command3);
    panel->addLayout(buttons, 8, 0, 1, 2);
    panel->setRowStretch(9, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(Check1);
    left->addWidget(Grid1, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(panel, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    setTabOrder(Combo6, Text1[chfDate]);
    setTabOrder(Text1[chfDate], Text1[chfStandard]);
    setTabOrder(Text1[chfStandard], Text1[chfActual]);
    setTabOrder(Text1[chfActual], Text1[chfWenHao]);
    setTabOrder(Text1[chfWenHao], Combo3);
    setTabOrder(Combo3, CbType);
    setTabOrder(CbType, CbSuan);
    setTabOrder(CbSuan, Command1);

    connect(Grid1, &FlexGrid::cellClicked, this, [this](int r, int) { Grid1_Click(r); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // activated fires only for a choice made by the user, so the setCurrentIndex calls in
    // Grid1_Click and Command2_Click do not run these two handlers and upset the fields being
    // filled.
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(CbType, &QComboBox::activated, this, [this] { CbType_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

QString Frm收费标准更改::modeText() const { return Panels[0]->text(); }
void Frm收费标准更改::setModeText(const QString& t) { Panels[0]->setText(t); }

// Finds the MDI window around the form and arranges the reloads. With no MDI area, or when this
// window is already the active one, no activation signal may follow, so the data is loaded at
// once.
void Frm收费标准更改::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events can come again, for example after the window was hidden; a second connect would
    // make each activation reload twice.
    if (hooked_) return;
    hooked_ = true;
    frame_ = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame_ ? frame_->mdiArea() : nullptr;
    if (!area || area->activeSubWindow() == frame_) {
        firstActivation_ = false;
        Form_Activate();
    }
    if (area) {
        // Every return to this screen from another screen reloads it; a message
        // box in between does not.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            // Qt passes null when no subwindow is active. That is not a visit to another screen,
            // so the flags stay as they are.
            if (!w) return;
            if (w != frame_) {
                otherWasActive_ = true;
                return;
            }
            // For example, going from this screen to another sets otherWasActive_, and coming back
            // reloads and clears it; a further activation without a visit elsewhere then loads
            // nothing.
            if (firstActivation_ || otherWasActive_) {
                firstActivation_ = otherWasActive_ = false;
                Form_Activate();
            }
        });
    }
}

// Width 0 hides the columns but leaves their text readable through textMatrix, which is how the
// write methods get the record id and item code of a row.
void Frm收费标准更改::hideKeyColumns() {
    Grid1->setColWidth(chcId, 0);
    Grid1->setColWidth(chcCode, 0);
}

// The order matters: sizing to the contents may widen the key columns, so they are set back to 0
// last.
void Frm收费标准更改::fitColumns() {
    GridAutoColWidth(*Grid1, this);
    hideKeyColumns();
}

// A request of another type leaves both ids unchanged, but the screen is reloaded all the same.
void Frm收费标准更改::takeRequest(const ScreenRequest& request) {
    if (const auto* r = RequestAs<StandardChangeRequest>(request)) {
        roomId_ = r->roomId;
        householdId_ = r->householdId;
    }
    Form_Activate();
}

void Frm收费标准更改::Form_Activate() {
    try {
        CenterForm(this);
        Panels[1]->setText(u' ' + gDeptName);
        Panels[3]->setText(u' ' + gPostName);
        // The items must be loaded before VisibleXM runs, because it turns each row's item code
        // into text through items_. Refilling here also picks up changes to the items in use. The
        // mode and the typed texts are not reset by a reload.
        items_ = ItemList(LoadItemsInUse(db_));
        items_.fill(Combo6);
        VisibleXM();
        hideKeyColumns();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Reads the rows before it clears the grid, so a DbError from the query leaves the old list on
// screen; the callers catch it. A household id of 0 gives an empty list without a query.
void Frm收费标准更改::VisibleXM() {
    const QVector<ChangeRow> rows = householdId_ ? ListChangeRows(db_, householdId_, Check1->isChecked()) : QVector<ChangeRow>();
    // Correcting and deleting need a chosen record, and the reload drops the choice. Grid1_Click
    // enables them again, in the history listing only.
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    Grid1->setRows(1);
    for (const ChangeRow& r : rows) {
        // Taken before the row is added, so it is both the index of the new row and its running
        // number: with the header alone rows() is 1, and the first standard becomes row 1, number
        // 1.
        const int n = Grid1->rows();
        QStringList cells(chcCount);
        cells[chcNo] = QString::number(n);
        cells[chcDate] = r.startDate;
        cells[chcItem] = items_.textOf(r.itemCode);
        cells[chcStandard] = r.standard.toString(2);
        cells[chcActual] = r.actual.toString(2);
        cells[chcWenHao] = r.wenHao;
        cells[chcType] = r.typeText;
        cells[chcBasis] = r.basis;
        cells[chcId] = QString::number(r.id);
        cells[chcCode] = r.itemCode;
        Grid1->addItem(cells.join(u'\t'));
        // The version is attached to the id cell as data, outside the joined text. 标准调整 and
        // Command5_Click send it along with the id when they write the row.
        Grid1->setCellData(n, chcId, r.version);
        GridAutoColWidthAll(*Grid1, this);
    }
    hideKeyColumns();
    if (rows.isEmpty()) {
        Command4->setEnabled(false);
        Command5->setEnabled(false);
    }
}

// Loads the clicked row into the entry fields and then opens the actions that fit the listing:
// adjustment for the current standards, correction and deletion for the history.
void Frm收费标准更改::Grid1_Click(int row) {
    try {
        if (Grid1->rows() <= 1 || row < 1) return;
        // The write methods take their record from Grid1->row(), so it must follow the click.
        // selectRow counts without the fixed rows: with one of them, grid row 3 is view row 2.
        Grid1->setRow(row);
        Grid1->selectRow(row - Grid1->fixedRows());
        Combo6->setCurrentIndex(-1);
        // findText returns -1 for an item that is not among the entries, and the combo box then
        // shows no choice.
        if (!Grid1->textMatrix(row, chcItem).isEmpty())
            Combo6->setCurrentIndex(Combo6->findText(Grid1->textMatrix(row, chcItem), Qt::MatchExactly));
        Text1[chfStandard]->setText(Grid1->textMatrix(row, chcStandard));
        Text1[chfActual]->setText(Grid1->textMatrix(row, chcActual));
        const QString type = Grid1->textMatrix(row, chcType);
        CbType->setCurrentIndex(CbType->findText(type, Qt::MatchExactly));
        // Only the type at index 1, the unit price, has a calculation basis; for the other types
        // the box is emptied so that no basis is left over from the row clicked before.
        CbSuan->setCurrentIndex(type == kChargeTypeTexts[1] ? CbSuan->findText(Grid1->textMatrix(row, chcBasis), Qt::MatchExactly)
                                                            : -1);
        CbType->setEnabled(false);
        CbSuan->setEnabled(false);
        Combo6->setEnabled(false);
        // An adjustment takes its own date and sign-off number, so those of the listed row are not
        // carried over. Clearing the mode makes 确定 idle until 收费调整 or 新增项目 is pressed.
        if (!Check1->isChecked()) {
            Text1[chfDate]->clear();
            Text1[chfWenHao]->clear();
            setModeText(QString());
            Command4->setEnabled(true);
        } else {
            // A correction overwrites the record itself, so here its stored date and sign-off
            // number are loaded as the starting values.
            Text1[chfDate]->setText(Grid1->textMatrix(row, chcDate));
            Text1[chfWenHao]->setText(Grid1->textMatrix(row, chcWenHao));
            Command3->setEnabled(true);
            Command5->setEnabled(true);
            Combo3->setCurrentIndex(-1);
            Combo3->setEnabled(false);
            setModeText(kModeHistory);
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Only prepares the entry: the kind chosen in Combo3 decides whether the amounts can be edited,
// and nothing is written before 确定.
void Frm收费标准更改::Command4_Click() {
    setModeText(kModeAdjust);
    Command1->setEnabled(true);
    Combo3->setEnabled(true);
    Combo3->setFocus();
}

// Prepares an empty entry for an item the household does not have yet. The basis list stays closed
// until CbType_Click sees the unit price type, and no kind of adjustment applies.
void Frm收费标准更改::Command2_Click() {
    setModeText(kModeNewItem);
    Combo6->setEnabled(true);
    CbType->setEnabled(true);
    Combo3->setEnabled(false);
    CbSuan->setEnabled(false);
    for (QLineEdit* t : Text1) t->clear();
    Text1[chfStandard]->setReadOnly(false);
    Text1[chfActual]->setReadOnly(false);
    Combo3->setCurrentIndex(-1);
    Combo6->setFocus();
    Command1->setEnabled(true);
}

// Cancelling fixes both amounts at 0 and locks them. Changing from cancel to another kind unlocks
// them, but the zeros stay in the fields until the clerk types over them.
void Frm收费标准更改::Combo3_Click() {
    const QString kind = Combo3->currentText();
    if (kind == kKindCancel) {
        Text1[chfStandard]->setText(QStringLiteral("0"));
        Text1[chfActual]->setText(QStringLiteral("0"));
        Text1[chfStandard]->setReadOnly(true);
        Text1[chfActual]->setReadOnly(true);
    } else if (kHouseholdAdjustmentKinds.contains(kind)) {
        Text1[chfStandard]->setReadOnly(false);
        Text1[chfActual]->setReadOnly(false);
    }
}

// Index 1 is the unit price type, the one that needs a basis. Another type clears the choice, so
// entry() passes an empty basis.
void Frm收费标准更改::CbType_Click() {
    if (CbType->currentIndex() == 1) CbSuan->setEnabled(true);
    else CbSuan->setCurrentIndex(-1);
}

void Frm收费标准更改::Check1_Click() {
    try {
        // Reload first, then set the buttons: VisibleXM changes some of them itself, and if it
        // throws, the settings below are skipped.
        VisibleXM();
        if (Check1->isChecked()) {
            // The history listing is for correcting and deleting stored records, so the ways to
            // add or adjust are closed; 修改记录 and 删除记录 wait for a click on a row.
            CbType->setEnabled(true);
            Command4->setEnabled(false);
            Command2->setEnabled(false);
            Command1->setEnabled(false);
        } else {
            Command2->setEnabled(true);
            Command1->setEnabled(true);
            Command4->setEnabled(true);
            Combo3->setEnabled(true);
            Combo6->setEnabled(true);
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Passes the texts as typed. The write functions hand the amounts back as numbers in WriteResult,
// and the grid is filled from those. With no type chosen FromChoice gets -1, and with no basis an
// empty string.
StandardEntry Frm收费标准更改::entry() const {
    StandardEntry e;
    e.date = Text1[chfDate]->text();
    e.standard = Text1[chfStandard]->text();
    e.actual = Text1[chfActual]->text();
    e.wenHao = Text1[chfWenHao]->text();
    e.type = TypeBlock::FromChoice(CbType->currentIndex(), CbSuan->currentIndex() >= 0 ? CbSuan->currentText() : QString());
    return e;
}

// Takes the focus value of a failed write as an int and puts the cursor in the matching control;
// for a value without a case the focus stays where it is.
void Frm收费标准更改::focusField(int field) {
    switch (EntryField(field)) {
    case EntryField::Date: Text1[chfDate]->setFocus(); break;
    case EntryField::Standard: Text1[chfStandard]->setFocus(); break;
    case EntryField::Actual: Text1[chfActual]->setFocus(); break;
    case EntryField::Item: Combo6->setFocus(); break;
    default: break;
    }
}

// Runs the action of the current mode. A refused new item returns before the columns are fitted,
// while 标准调整 reports its own refusal and the fitting follows in either case.
void Frm收费标准更改::Command1_Click() {
    try {
        if (modeText() == kModeAdjust) 标准调整();
        else if (modeText() == kModeNewItem && !addNewItem()) return;
        fitColumns();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Adjusts the standard in the current grid row. The row fields of the request hold the standard as
// listed, r.entry what the clerk typed. DbError passes through to Command1_Click.
void Frm收费标准更改::标准调整() {
    const int row = Grid1->row();
    if (Grid1->rows() <= 1 || row < 1) return;
    AdjustRequest r;
    r.roomId = roomId_;
    r.householdId = householdId_;
    r.rowId = Grid1->textMatrix(row, chcId).toLongLong();
    r.version = Grid1->cellData(row, chcId).toString();
    r.rowStartDate = Grid1->textMatrix(row, chcDate);
    r.rowStandardText = Grid1->textMatrix(row, chcStandard);
    r.rowActualText = Grid1->textMatrix(row, chcActual);
    r.kind = Combo3->currentIndex() >= 0 ? Combo3->currentText() : QString();
    r.itemCode = ItemList::ChosenCode(Combo6);
    r.entry = entry();
    WriteResult w = AdjustStandard(db_, r);
    // A failure is refused input: it carries the message and the field to go to. The grid row
    // stays as it was, so the clerk can correct the entry and press 确定 again.
    if (w.failure) {
        MsgBox(w.failure->message);
        focusField(int(w.failure->focus));
        return;
    }
    // A cancelled standard leaves the list, so there is no row to patch. With three rows, the
    // header and two standards, the row is removed; with two, the list is cut back to the header.
    if (r.kind == kKindCancel) {
        if (Grid1->rows() > 2) Grid1->removeItem(row);
        else Grid1->setRows(1);
        return;
    }
    Grid1->setTextMatrix(row, chcDate, r.entry.date);
    Grid1->setTextMatrix(row, chcStandard, w.standard.toString(2));
    Grid1->setTextMatrix(row, chcActual, w.actual.toString(2));
    Grid1->setTextMatrix(row, chcWenHao, r.entry.wenHao);
    Grid1->setTextMatrix(row, chcType, CbType->currentText());
    if (CbType->currentIndex() == 1) Grid1->setTextMatrix(row, chcBasis, CbSuan->currentText());
    // The result names the record that now holds the standard, so its id replaces the old one in
    // the row. The version is then read for that same id; otherwise the next write from this row
    // would pair the id with an outdated version.
    Grid1->setTextMatrix(row, chcId, QString::number(w.standardId));
    Grid1->setCellData(row, chcId, CurrentRowVersion(db_, StandardTable::HouseholdStandard, w.standardId));
}

// Adds a standard for the chosen item and appends it to the grid. Returns false when the entry is
// refused, with the message shown and the grid unchanged.
bool Frm收费标准更改::addNewItem() {
    NewItemRequest r;
    r.roomId = roomId_;
    r.householdId = householdId_;
    r.itemCode = ItemList::ChosenCode(Combo6);
    r.itemText = Combo6->currentText();
    // Starts at 1 to skip the header: with rows() at 4, the codes of rows 1 to 3 are passed as
    // already listed.
    for (int i = 1; i < Grid1->rows(); ++i) r.listedCodes << Grid1->textMatrix(i, chcCode);
    r.typeIsUnitPrice = CbType->currentIndex() == 1;
    r.entry = entry();
    WriteResult w = AddItemStandard(db_, r);
    if (w.failure) {
        MsgBox(w.failure->message);
        focusField(int(w.failure->focus));
        return false;
    }
    QStringList cells(chcCount);
    cells[chcDate] = r.entry.date;
    cells[chcItem] = Combo6->currentText();
    // The amounts come from the result and not from the typed text, in the same format as the rows
    // VisibleXM adds.
    cells[chcStandard] = w.standard.toString(2);
    cells[chcActual] = w.actual.toString(2);
    cells[chcWenHao] = r.entry.wenHao;
    cells[chcType] = CbType->currentText();
    if (r.typeIsUnitPrice) cells[chcBasis] = CbSuan->currentText();
    cells[chcId] = QString::number(w.standardId);
    cells[chcCode] = r.itemCode;
    Grid1->addItem(cells.join(u'\t'));
    // Makes the new row current, so that the handlers working on Grid1->row() refer to it. With
    // rows() at 5 and one fixed row, that is grid row 4 and view row 3.
    Grid1->setRow(Grid1->rows() - 1);
    Grid1->selectRow(Grid1->rows() - 1 - Grid1->fixedRows());
    return true;
}

// Corrects the selected record itself. Unlike 标准调整, the row keeps its id after the write, and only
// its version and shown values change.
void Frm收费标准更改::Command5_Click() {
    CbType->setEnabled(true);
    const int row = Grid1->row();
    if (Grid1->rows() <= 1 || row < 1) return;
    try {
        CorrectRequest r;
        r.roomId = roomId_;
        r.rowId = Grid1->textMatrix(row, chcId).toLongLong();
        r.version = Grid1->cellData(row, chcId).toString();
        r.itemCode = ItemList::ChosenCode(Combo6);
        r.entry = entry();
        WriteResult w = CorrectStandard(db_, r);
        if (w.failure) {
            MsgBox(w.failure->message);
            focusField(int(w.failure->focus));
            return;
        }
        // The write gives the record a new version; without reading it here, a second correction
        // of the same row would send the old one.
        Grid1->setCellData(row, chcId, CurrentRowVersion(db_, StandardTable::HouseholdStandard, r.rowId));
        Grid1->setTextMatrix(row, chcDate, r.entry.date);
        Grid1->setTextMatrix(row, chcStandard, w.standard.toString(2));
        Grid1->setTextMatrix(row, chcActual, w.actual.toString(2));
        Grid1->setTextMatrix(row, chcWenHao, r.entry.wenHao);
        Grid1->setTextMatrix(row, chcType, CbType->currentText());
        // Keeps the basis in step with the type: when a record changes from unit price to another
        // type, both the combo box and the grid cell lose their basis.
        if (CbType->currentIndex() == 1) {
            Grid1->setTextMatrix(row, chcBasis, CbSuan->currentText());
        } else {
            CbSuan->setCurrentIndex(-1);
            Grid1->setTextMatrix(row, chcBasis, QString());
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Deletes the selected record by its id after a question that names its date and item. What
// follows depends on whether other rows remain.
void Frm收费标准更改::Command3_Click() {
    const int row = Grid1->row();
    if (Grid1->rows() <= 1 || row < 1) return;
    try {
        const QString question = QStringLiteral("是否要删除") + Grid1->textMatrix(row, chcDate) + QStringLiteral("的")
                                 + Grid1->textMatrix(row, chcItem) + QStringLiteral("设置记录？");
        if (MsgBox(question, {}, MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes) return;
        DeleteStandard(db_, Grid1->textMatrix(row, chcId).toLongLong());
        // Closes the gap in the running numbers: when row 2 of 4 is deleted, the former rows 3 and
        // 4 become 2 and 3. The listing and the buttons stay as they are.
        if (Grid1->rows() > 2) {
            Grid1->removeItem(row);
            for (int i = 1; i < Grid1->rows(); ++i) Grid1->setTextMatrix(i, chcNo, QString::number(i));
            return;
        }
        Grid1->setRows(1);
        // With the last listed record gone, the screen returns to the current standards.
        // setChecked does not emit clicked, so the handler has to be called directly.
        if (Check1->isChecked()) {
            Check1->setChecked(false);
            Check1_Click();
        }
        // Must follow Check1_Click, which enables 收费调整 and 确定 again. With the mode cleared as
        // well, the clerk starts anew from a row or from 新增项目.
        Command4->setEnabled(false);
        Command5->setEnabled(false);
        Command3->setEnabled(false);
        Command1->setEnabled(false);
        setModeText(QString());
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}
