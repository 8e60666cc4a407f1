/*
 * Lets a clerk enter a month's meter readings in two stacked grids, household meters and others,
 * and saves, bills, prints, exports, imports and deletes them. Choices in the boxes go through
 * Refresh, which loads rows into one grid; a click lays a line edit over a cell, and Enter
 * recomputes a copy of the row and puts it back. Saving and billing read the grid texts, hidden id
 * columns included. shown_ and loaded_ tie those texts to their selection, while changed_ and
 * meterEdited_ record edits. Grid rows count from 1 below the header, row lists from 0.
 */
#include "meters/reading_form.h"
#include "common/run_progress.h"
#include <QProgressDialog>
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_print.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "common/values.h"
#include "common/year_month.h"
#include "meters/meter_types.h"
#include "meters/reading_billing.h"
#include "meters/reading_import.h"
#include "common/rights.h"
#include "ledger/ledger.h"
#include "property/building_entry.h"
#include "standards/charge_items.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kReadingTitle = QStringLiteral("系统提示");
const QString kMonthFormatText = QStringLiteral("日期输入格式错误,请重新输入! 格式[yyyymm]");
const QColor kReadingStripe(231, 252, 254);

QPushButton* ReadingButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QString ReadingErrorText(const DbError& e) {
    return ErrorDetailsText(e, QStringLiteral("错误号: %1 错误描述: %2"));
}

QString SecondsText(qint64 ms) { return QString::number(double(ms) / 1000.0, 'g', 6); }
}  // namespace

// Builds the widgets, then the tab order, the connections and the unsaved-work guard; Form_Load
// comes last because it fills and reads what was built before it.
frm耗量输入::frm耗量输入(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm耗量输入"));
    setWindowTitle(QStringLiteral("抄见数输入"));
    resize(1100, 660);
    auto* root = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("区域"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(160);
    choice->addWidget(Combo1);
    choice->addWidget(new QLabel(QStringLiteral("楼号"), this));
    CbLou = new QComboBox(this);
    CbLou->setObjectName(QStringLiteral("CbLou"));
    CbLou->setMinimumWidth(160);
    choice->addWidget(CbLou);
    choice->addWidget(new QLabel(QStringLiteral("年月"), this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaximumWidth(80);
    Text1->installEventFilter(this);
    choice->addWidget(Text1);
    Command7[0] = ReadingButton(this, QStringLiteral("Command7_0"), QString());
    Command7[1] = ReadingButton(this, QStringLiteral("Command7_1"), QString());
    Command7[0]->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Command7[1]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Command7[0]->setToolTip(QStringLiteral("上月"));
    Command7[1]->setToolTip(QStringLiteral("下月"));
    choice->addWidget(Command7[0]);
    choice->addWidget(Command7[1]);
    choice->addWidget(new QLabel(QStringLiteral("表具种类"), this));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setMinimumWidth(100);
    choice->addWidget(Combo2);
    Check2 = new QCheckBox(QStringLiteral("非业户表抄见数"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    choice->addWidget(Check2);
    choice->addStretch();
    root->addLayout(choice);

    grids = new QStackedWidget(this);
    MSFlexGrid1 = new FlexGrid(grids);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid2 = new FlexGrid(grids);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    // The grids' own cell editing is switched off: an entry has to go through Text2 or Text3,
    // whose Enter checks it and recomputes the row.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->installEventFilter(this);
        grids->addWidget(g);
    }
    MSFlexGrid1->setFormatString(kHouseholdGridFormat);
    MSFlexGrid2->setFormatString(kMeterGridFormat);
    root->addWidget(grids, 1);
    // Each editor is a child of its grid's viewport, so the rectangle placeEditor gets from
    // visualRect is already in the editor's coordinates.
    Text2 = new QLineEdit(MSFlexGrid1->viewport());
    Text2->setObjectName(QStringLiteral("Text2"));
    Text3 = new QLineEdit(MSFlexGrid2->viewport());
    Text3->setObjectName(QStringLiteral("Text3"));
    for (QLineEdit* e : {Text2, Text3}) {
        e->setStyleSheet(QStringLiteral("background-color: #C0C0FF;"));
        e->hide();
        e->installEventFilter(this);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("金额精度"), this));
    auto* precision = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(kPrecisionCaptions[i], this);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        precision->addButton(Option1[i], i);
        bottom->addWidget(Option1[i]);
    }
    bottom->addSpacing(20);
    Command1 = ReadingButton(this, QStringLiteral("Command1"), QStringLiteral("存盘"));
    Command2 = ReadingButton(this, QStringLiteral("Command2"), QStringLiteral("打印"));
    Command3 = ReadingButton(this, QStringLiteral("Command3"), QStringLiteral("输出至Excel"));
    Command4 = ReadingButton(this, QStringLiteral("Command4"), QStringLiteral("生成应收帐"));
    Command5 = ReadingButton(this, QStringLiteral("Command5"), QStringLiteral("删除"));
    Command6 = ReadingButton(this, QStringLiteral("Command6"), QStringLiteral("抄表数导入"));
    Command8 = ReadingButton(this, QStringLiteral("Command8"), QStringLiteral("退出"));
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6, Command8}) bottom->addWidget(b);
    bottom->addStretch();
    root->addLayout(bottom);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        StatusPanel[i] = new QLabel(i == 0 ? QStringLiteral("状态：") : QString(), this);
        status->addWidget(StatusPanel[i], i);
    }
    root->addWidget(status);

    const QList<QWidget*> order{Combo1,     CbLou,      Text1,      Command7[0], Command7[1], Combo2,  Check2,
                                grids,      Option1[0], Option1[1], Option1[2],  Command1,    Command2, Command3,
                                Command4,   Command5,   Command6,   Command8};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    // The stack itself holds a place in the chain above; these calls put the two grids between
    // Check2 and the first precision option.
    setTabOrder(Check2, MSFlexGrid1);
    setTabOrder(MSFlexGrid1, MSFlexGrid2);
    setTabOrder(MSFlexGrid2, Option1[0]);

    // activated and clicked come from the user, not from setCurrentIndex or setChecked, so
    // showView can set the boxes without starting a load.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(CbLou, qOverload<int>(&QComboBox::activated), this, [this] { CbLou_Click(); });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Command7[0], &QPushButton::clicked, this, [this] { Command7_Click(0); });
    connect(Command7[1], &QPushButton::clicked, this, [this] { Command7_Click(1); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });

    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this] { MSFlexGrid2_Click(); });
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        // An editor is laid out for one scroll position, so scrolling hides it without committing
        // its text.
        connect(g->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, g] { (g == MSFlexGrid1 ? Text2 : Text3)->hide(); });
        connect(g->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, g] { (g == MSFlexGrid1 ? Text2 : Text3)->hide(); });
    }
    connect(precision, &QButtonGroup::idClicked, this, [this](int i) { Option1_Click(i); });
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Remembers the last valid date while the date column is being edited; MSFlexGrid2_Click
        // offers it for the next row whose date is empty.
        if (MSFlexGrid2->property("Tag").toInt() == MeterCol::Date && ParseDate(t.trimmed()).isValid())
            nextMeterDate_ = t.trimmed();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, &QWidget::close);
    work_ = new UnsavedWork(this, QStringLiteral("抄表数据"));
    work_->alsoUnsaved([this] { return hasUnsavedReadings(); });
    work_->savesBy([this] {
        // The boxes go back to what the grid was loaded for, because Command1_Click takes office,
        // building, type and month from them.
        showView(shown_);
        Command1_Click();
    });
    Form_Load();
}

QString frm耗量输入::officeCode() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(); }
// 0 stands for no building; the meter grid is loaded and saved with it, since its selection names
// just the office.
qint64 frm耗量输入::buildingId() const { return CbLou->currentIndex() < 0 ? 0 : CbLou->currentData().toLongLong(); }
bool frm耗量输入::householdMode() const { return !Check2->isChecked(); }

int frm耗量输入::decimals() const {
    for (int i = 0; i < 3; ++i)
        if (Option1[i]->isChecked()) return i;
    // Falls back to one decimal, the option Form_Load checks.
    return 1;
}

void frm耗量输入::Form_Load() {
    CenterForm(this);
    try {
        for (const MeterType& t : LoadMeterTypes(db_)) Combo2->addItem(t.name, t.id);
        OfficeFilter filter;
        filter.kind = OfficeFilter::Kind::Residential;
        filter.currentOnly = false;
        for (const OfficeEntry& o : LoadOffices(db_, filter)) Combo1->addItem(o.text(), o.code);
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误码: %1 错误描述: %2")), kReadingTitle,
               MsgIcon::Critical);
    }
    Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
    // No office is chosen at the start, so the first load waits for the clerk.
    Combo1->setCurrentIndex(-1);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) g->setRows(1);
    // The columns from HouseholdId on carry ids and codes. Zero width hides them, yet rowOf still
    // reads them for saving, billing and deleting.
    for (int c = HouseholdCol::HouseholdId; c < HouseholdCol::Count; ++c) MSFlexGrid1->setColWidth(c, 0);
    MSFlexGrid2->setColWidth(MeterCol::Empty, 0);
    MSFlexGrid2->setColWidth(MeterCol::ReadingId, 0);
    for (int c = 0; c < MeterCol::Count; ++c) MSFlexGrid2->setFixedAlignment(c, FlexGrid::CenterCenter);
    Text1->setText(YearMonth::Current());
    nextMeterDate_ = TodayText();
    // Checking a radio button in code does not emit idClicked, so Option1_Click is not run here.
    Option1[1]->setChecked(true);
    grids->setCurrentWidget(MSFlexGrid1);
}

bool frm耗量输入::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == Text1 && enter) {
        Text1_Enter();
        return true;
    }
    if (watched == Text2 || watched == Text3) return editorKey(static_cast<QLineEdit*>(watched), key);
    // Enter or F2 on a grid cell opens the cell's editor, as a click does.
    if ((watched == MSFlexGrid1 || watched == MSFlexGrid2) && (enter || key->key() == Qt::Key_F2)) {
        if (watched == MSFlexGrid1) MSFlexGrid1_Click();
        else MSFlexGrid2_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Handles a key pressed in an open cell editor and returns true to swallow it; false lets the line
// edit act on it as usual. Enter commits the cell, Escape hides the editor and leaves the cell as
// it was, and printable characters go through DecimalKeyFilter.
bool frm耗量输入::editorKey(QLineEdit* editor, QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter) {
        if (editor == Text2) Text2_Enter();
        else Text3_Enter();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        FlexGrid* grid = editor == Text2 ? MSFlexGrid1 : MSFlexGrid2;
        editor->hide();
        grid->setFocus();
        return true;
    }
    const QString t = key->text();
    if (t.isEmpty() || !t.at(0).isPrint()) return false;  // Delete, arrows, Ctrl+A/C/V/X/Z edit
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // The column comes from the grid's Tag, set when the cell was opened, the same value the Enter
    // handlers use.
    const int col = (editor == Text2 ? MSFlexGrid1 : MSFlexGrid2)->property("Tag").toInt();
    const bool dateColumn = editor == Text2 ? col == HouseholdCol::Date : col == MeterCol::Date;
    for (const QChar c : t) {
        // Date separators go past the number filter; whether the whole text is a date is checked
        // on Enter.
        if (dateColumn && (c == u'/' || (editor == Text2 && c == u'-'))) continue;
        QString before = editor->text();
        // The key will replace the selection, so the filter must judge the text without it. An
        // editor opens with its text selected: typing "." over a selected "12.5" is judged against
        // an empty text.
        if (editor->hasSelectedText()) before.remove(editor->selectionStart(), editor->selectedText().size());
        if (DecimalKeyFilter(c.unicode(), before) == 0) {
            editor->setFocus();  // back from the refusal's box, so that Enter commits
            return true;
        }
    }
    return false;
}

void frm耗量输入::hideEditors() {
    Text2->hide();
    Text3->hide();
}

void frm耗量输入::appendTiming(qint64 ms) {
    // Added to the panel's text, so the record count written by the load stays in front.
    StatusPanel[1]->setText(StatusPanel[1]->text() + QStringLiteral(" 耗时") + SecondsText(ms) + QStringLiteral("秒"));
}

// Refills the buildings of the chosen office and leaves none selected, so a position from another
// office's list cannot linger.
void frm耗量输入::fillBuildings() {
    CbLou->clear();
    try {
        for (const BuildingListEntry& b : LoadOfficeBuildings(db_, officeCode())) CbLou->addItem(b.text, b.L_ID);
    } catch (const DbError& e) {
        MsgBox(ReadingErrorText(e), kReadingTitle, MsgIcon::Information);
    }
    CbLou->setCurrentIndex(-1);
}

void frm耗量输入::Combo1_Click() {
    fillBuildings();
    // The meter grid needs no building and reloads at once; the household grid waits until a
    // building is picked.
    if (!householdMode()) Refresh();
}

frm耗量输入::View frm耗量输入::currentView() const {
    return {Combo1->currentIndex(), CbLou->currentIndex(), Combo2->currentIndex(), Text1->text(), Check2->isChecked()};
}

void frm耗量输入::showView(const View& v) {
    // The building list depends on the office, so it is refilled before v.building is applied; the
    // refill itself leaves no building selected.
    if (Combo1->currentIndex() != v.office) {
        Combo1->setCurrentIndex(v.office);
        fillBuildings();
    }
    CbLou->setCurrentIndex(v.building);
    Combo2->setCurrentIndex(v.type);
    Text1->setText(v.month);
    Check2->setChecked(v.meters);
}

void frm耗量输入::CbLou_Click() {
    if (officeCode().isEmpty()) return;
    // Meter mode has no building, so a choice made there is taken back before the reload.
    if (!householdMode()) CbLou->setCurrentIndex(-1);
    Refresh();
}

void frm耗量输入::Check2_Click() {
    if (!householdMode()) CbLou->setCurrentIndex(-1);
    Refresh();
}

void frm耗量输入::Combo2_Click() {
    if (officeCode().isEmpty()) return;
    if (householdMode()) {
        grids->setCurrentWidget(MSFlexGrid1);
        Command4->setEnabled(true);
        if (buildingId() == 0) {
            MsgBox(QStringLiteral("请选择小区或者楼号！"));
            return;
        }
    }
    Refresh();
}

void frm耗量输入::Command7_Click(int index) {
    const QString month = Text1->text();
    if (!YearMonth::IsValid(month)) {
        MsgBox(kMonthFormatText);
        return;
    }
    Text1->setText(index == 0 ? YearMonth::Previous(month) : YearMonth::Next(month));
    hideEditors();
    Refresh();
}

void frm耗量输入::Text1_Enter() {
    // A month that is no YYYYMM loads nothing: the grid would show another month's rows.
    if (!YearMonth::IsValid(Text1->text())) {
        MsgBox(kMonthFormatText);
        return;
    }
    Refresh();
}

void frm耗量输入::Refresh() {
    // Another office, building, type or month: the readings not saved are dropped only when
    // the clerk says so; otherwise the boxes show again what the grid holds.
    if (work_->unsaved()) {
        // The boxes already hold the new choice when this runs, so it is kept in wanted and
        // applied again once the old readings may go.
        const View wanted = currentView();
        showView(shown_);  // a save from the question saves what the grid was loaded for
        if (!work_->mayDrop()) return;
        showView(wanted);
    }
    // Recorded before the load, since a later question or save returns the boxes to it.
    shown_ = currentView();
    meterEdited_ = false;
    hideEditors();
    BusyCursor busy;
    QElapsedTimer timer;
    timer.start();
    if (!householdMode()) {
        grids->setCurrentWidget(MSFlexGrid2);
        // Billing works on the household grid, so its button is off while the other grid shows.
        Command4->setEnabled(false);
        总表显示();
    } else {
        grids->setCurrentWidget(MSFlexGrid1);
        Command4->setEnabled(true);
        业户表具显示();
    }
    appendTiming(timer.elapsed());
}

// Shows a freshly loaded list. widenUpTo is the last column that may be widened; it ends before
// the hidden columns, whose zero width would otherwise grow to fit their texts.
void frm耗量输入::fillGrid(FlexGrid* grid, const QList<ReadingRow>& rows, int widenUpTo) {
    grid->hide();
    // Going down to the header first drops the old rows, so no text or colour of the previous list
    // is carried over.
    grid->setRows(1);
    grid->setRows(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) putRow(grid, r + 1, rows[r]);
    for (int r = 2; r <= rows.size(); r += 2)
        for (int c = 1; c < grid->cols(); ++c) grid->setCellBackColor(r, c, kReadingStripe);
    // Widths only grow, to the widest text.
    for (int c = 0; c <= widenUpTo; ++c) {
        int need = 0;
        for (int r = 0; r < grid->rows(); ++r) need = std::max(need, grid->cellWidthNeeded(r, c));
        const double twips = PixelsToTwips(need) + 90;
        if (twips > grid->colWidth(c)) grid->setColWidth(c, twips);
    }
    grid->show();
}

void frm耗量输入::业户表具显示() {
    hideEditors();
    if (officeCode().isEmpty() || Combo2->currentIndex() < 0 || buildingId() == 0) return;
    StatusPanel[1]->setText(QStringLiteral("记录数0"));
    const ReadingSelection s{officeCode(), Combo2->currentText(), Text1->text(), buildingId()};
    QList<ReadingRow> rows;
    try {
        rows = LoadHouseholdReadings(db_, s, decimals());
    } catch (const DbError& e) {
        MsgBox(ReadingErrorText(e), kReadingTitle, MsgIcon::Information);
        return;
    }
    // Set only after the query succeeded: a failed load keeps the previous rows together with the
    // selection and the change marks that belong to them.
    loaded_ = s;
    changed_.clear();
    fillGrid(MSFlexGrid1, rows, HouseholdCol::SurchargeItemName);
    StatusPanel[1]->setText(QStringLiteral("记录数") + QString::number(rows.size()));
}

void frm耗量输入::总表显示() {
    hideEditors();
    if (officeCode().isEmpty() || Combo2->currentIndex() < 0) return;
    StatusPanel[1]->setText(QStringLiteral("记录数0"));
    const ReadingSelection s{officeCode(), Combo2->currentText(), Text1->text(), 0};
    QList<ReadingRow> rows;
    try {
        rows = LoadMeterReadings(db_, s);
    } catch (const DbError& e) {
        MsgBox(ReadingErrorText(e), kReadingTitle, MsgIcon::Information);
        return;
    }
    fillGrid(MSFlexGrid2, rows, MeterCol::Attribute);
    StatusPanel[1]->setText(QStringLiteral("记录数") + QString::number(rows.size()));
}

// Reads every column, hidden ones too, so that the column enums index the result.
ReadingRow frm耗量输入::rowOf(const FlexGrid* grid, int row) const {
    ReadingRow cells;
    for (int c = 0; c < grid->cols(); ++c) cells << grid->textMatrix(row, c);
    return cells;
}

// Writes only cells whose text differs, and stops at the shorter of the grid and the list; row
// counts from 1 here.
void frm耗量输入::putRow(FlexGrid* grid, int row, const ReadingRow& cells) {
    for (int c = 0; c < grid->cols() && c < cells.size(); ++c)
        if (grid->textMatrix(row, c) != cells[c]) grid->setTextMatrix(row, c, cells[c]);
}

void frm耗量输入::placeEditor(FlexGrid* grid, QLineEdit* editor, int row, int col) {
    // Scrolling comes first: it changes where the cell lies and, through the scroll bar
    // connections, hides the editor. Model rows do not count the header, so grid row 3 is model
    // row 2.
    grid->scrollTo(grid->model()->index(row - 1, col));
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    editor->setGeometry(cell);
    editor->show();
    editor->raise();
    editor->setFocus();
    editor->selectAll();
}

void frm耗量输入::MSFlexGrid1_Click() {
    using namespace HouseholdCol;

    Text2->hide();
    FlexGrid* g = MSFlexGrid1;
    if (g->rows() <= 1) return;
    const int row = g->row(), col = g->col();
    // A billed row does not open, so its readings and prices cannot be typed over here.
    if (row < 1 || g->textMatrix(row, Billed) == kBilledYes) return;
    // TotalUse lies between the two ranges and stays closed, being computed from the consumptions.
    const bool editable = (col >= PrevNormal && col <= ValleyUse) || (col >= Multiplier && col <= Subsidy);
    if (editable) {
        QString text = g->textMatrix(row, col);
        if (col == Date && text.isEmpty()) text = TodayText();
        Text2->setText(text);
        placeEditor(g, Text2, row, col);
    }
    g->setProperty("Tag", col);

}

void frm耗量输入::MSFlexGrid2_Click() {
    using namespace MeterCol;
    FlexGrid* g = MSFlexGrid2;
    if (g->rows() <= 1) return;
    const int row = g->row(), col = g->col();
    Text3->hide();
    // Set before Text3 gets its text: the textChanged handler checks this column, and with the
    // previous one still set it would miss a date opened in the Date column.
    g->setProperty("Tag", col);
    if (row < 1 || col < PrevNormal || col > Multiplier) return;
    QString text = g->textMatrix(row, col);
    if (col == Date && text.isEmpty()) text = nextMeterDate_;
    Text3->setText(text);
    placeEditor(g, Text3, row, col);
}

// Commits the household cell under the editor. The row is changed and recomputed as a copy and put
// back once nothing was refused or thrown, so a rejected entry leaves the grid as it was. After a
// reading, the consumptions are worked out before the amount, which depends on them.
void frm耗量输入::Text2_Enter() {
    using namespace HouseholdCol;
    FlexGrid* g = MSFlexGrid1;
    const int row = g->row(), col = g->property("Tag").toInt();

    if (col == Date && !ParseDate(Text2->text().trimmed()).isValid()) {
        MsgBox(QStringLiteral("输入的日期格式不正确,请重新输入!"), kReadingTitle, MsgIcon::Information);
        Text2->setFocus();
        return;
    }
    // An empty text passes and counts 0; other text must be a number as a whole.
    if (col != Date && !Text2->text().trimmed().isEmpty() && !IsNumberText(Text2->text()))
        return refuseCell(g, Text2, row, col, false);
    ReadingRow cells = rowOf(g, row);
    cells[col] = col == Date ? ParseDate(Text2->text().trimmed()).toString(QStringLiteral("yyyy-MM-dd")) : Text2->text();
    try {
        // The result is dropped, since the call only has to reach the catch below if the number
        // does not fit.
        if (col != Date) CellNumber(cells[col]);  // the number typed itself
        if (col >= PrevNormal && col <= CurValley) RecomputeHouseholdUse(cells);
        if (col != Date) RecomputeHouseholdAmount(cells, decimals());
    } catch (const MoneyRangeError&) {
        refuseCell(g, Text2, row, col, true);
        return;
    }
    putRow(g, row, cells);
    changed_.insert(row);
    // After the date the editor jumps over the consumptions to Multiplier, and after Subsidy it
    // goes on at CurNormal of the next row.
    moveEditor(g, Text2, row, col == Date ? int(Multiplier) : col + 1, col == Subsidy, CurNormal);
}

// Works like Text2_Enter on the other grid, but the entered column goes to RecomputeMeterUse,
// which keeps the consumption just typed and derives the other one from its readings.
void frm耗量输入::Text3_Enter() {
    using namespace MeterCol;
    FlexGrid* g = MSFlexGrid2;
    const int row = g->row(), col = g->property("Tag").toInt();
    if (col == Date && !ParseDate(Text3->text().trimmed()).isValid()) {
        MsgBox(QStringLiteral("抄表日期输入值非法!"), kReadingTitle, MsgIcon::Information);
        Text3->setFocus();
        return;
    }
    if (col != Date && !Text3->text().trimmed().isEmpty() && !IsNumberText(Text3->text()))
        return refuseCell(g, Text3, row, col, false);
    ReadingRow cells = rowOf(g, row);
    cells[col] = col == Date ? ParseDate(Text3->text().trimmed()).toString(QStringLiteral("yyyy-MM-dd")) : Text3->text();
    try {
        if (col != Date) CellNumber(cells[col]);  // the number typed itself
        RecomputeMeterUse(cells, col);
    } catch (const MoneyRangeError&) {
        refuseCell(g, Text3, row, col, true);
        return;
    }
    // Compared before putRow, after which the two would be equal. Pressing Enter through cells
    // without changing the row leaves the flag as it was.
    if (cells != rowOf(g, row)) meterEdited_ = true;
    putRow(g, row, cells);
    moveEditor(g, Text3, row, col + 1, col == Multiplier, CurNormal);
}

// Reports the entry and leaves the editor open with its text selected, so the next key replaces
// it; the grid has not been touched. Row 0 supplies the caption.
void frm耗量输入::refuseCell(FlexGrid* g, QLineEdit* editor, int row, int col, bool outOfRange) {
    const int meterCol = g == MSFlexGrid1 ? int(HouseholdCol::Meter) : int(MeterCol::Meter);
    const auto text = outOfRange ? ReadingOutOfRangeText : ReadingNotANumberText;
    MsgBox(text(row, g->textMatrix(row, meterCol), g->textMatrix(0, col), editor->text()), kReadingTitle,
           MsgIcon::Information);
    editor->setFocus();
    editor->selectAll();
}

// Opens the next cell after a commit, going through the grid's click handler so that the rules
// about editable and billed cells hold for the keyboard too.
void frm耗量输入::moveEditor(FlexGrid* g, QLineEdit* editor, int row, int col, bool wrap, int firstCol) {
    if (wrap) {
        // rows() counts the header: with three readings it is 4, and on row 3 the check 4 >= 4
        // ends the entry there.
        if (row + 1 >= g->rows()) {
            editor->hide();
            g->setFocus();
            return;
        }
        ++row;
        col = firstCol;
    }
    g->setRow(row);
    g->setCol(col);
    g->setCurrentIndex(g->model()->index(row - 1, col));
    if (g == MSFlexGrid1) MSFlexGrid1_Click();
    else MSFlexGrid2_Click();
    // The handler leaves the editor hidden if the new cell is closed, such as a household TotalUse
    // after ValleyUse; focus then goes to the grid so that keys still arrive there.
    if (!editor->isVisible()) g->setFocus();
}

// Recomputes at the new precision those household rows that already have an amount. It starts
// again from the uses and prices, so going from 0 to 2 decimals does not build on the earlier
// rounding.
void frm耗量输入::Option1_Click(int index) {
    Q_UNUSED(index);
    using namespace HouseholdCol;
    if (MSFlexGrid1->rows() <= 1 || !householdMode()) return;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
        ReadingRow cells = rowOf(MSFlexGrid1, r);
        if (CellMoney(cells[Amount]).isZero()) continue;
        const Money amount = HouseholdAmount(cells, decimals());
        cells[Amount] = amount.toString(2);
        if (!CellMoney(cells[Surcharge]).isZero())
            cells[Surcharge] = SurchargeOf(amount, cells[Rate], decimals()).toString(2);
        putRow(MSFlexGrid1, r, cells);
        // Billed rows are left out of the marks that billing is given.
        if (cells[Billed] != kBilledYes) changed_.insert(r);
    }
}

void frm耗量输入::Command1_Click() {
    QElapsedTimer timer;
    timer.start();
    const auto refuse = [](const QString& text) { MsgBox(text, kReadingTitle, MsgIcon::Information); };
    if (officeCode().isEmpty()) return refuse(QStringLiteral("请选择小区!"));
    if (householdMode() && buildingId() == 0) return refuse(QStringLiteral("请选择楼号!"));
    if (Combo2->currentIndex() < 0) return refuse(QStringLiteral("请选择表具类型!"));
    if (!YearMonth::IsValid(Text1->text())) return refuse(QStringLiteral("年月输入格式错误,请重新输入! 格式[yyyymm]"));
    // Text still in an open editor is not part of the save: the rows below are read from the grid.
    hideEditors();
    FlexGrid* g = householdMode() ? MSFlexGrid1 : MSFlexGrid2;
    QList<ReadingRow> rows;
    // Grid row r becomes rows[r - 1]; the + 1 steps further down turn indexes back into grid rows.
    for (int r = 1; r < g->rows(); ++r) rows << rowOf(g, r);
    const ReadingSelection s{officeCode(), Combo2->currentText(), Text1->text(), householdMode() ? buildingId() : 0};
    ReadingSaveResult result;
    try {
        BusyCursor busy;
        result = householdMode() ? SaveHouseholdReadings(db_, s, rows, gUserName) : SaveMeterReadings(db_, s, rows, gUserName);
    } catch (const DbError& e) {
        MsgBox(ReadingErrorText(e), kReadingTitle, MsgIcon::Information);
        return;
    }
    // A refusal leaves the change marks standing and, if it names a row, goes to that cell for
    // correction. Rows are counted from 0 here; without a column the date cell is taken.
    if (!result.problem.isEmpty()) {
        refuse(result.problem);
        if (result.badRow >= 0) {
            g->setRow(result.badRow + 1);
            g->setCol(result.badCol >= 0 ? result.badCol : householdMode() ? int(HouseholdCol::Date) : int(MeterCol::Date));
            g->setCurrentIndex(g->model()->index(result.badRow, g->col()));
            if (householdMode()) MSFlexGrid1_Click();
            else MSFlexGrid2_Click();
        }
        return;
    }
    // The rows given to the save go back into the grid, so that changes made to them there are
    // shown and found by later steps.
    for (int r = 0; r < rows.size(); ++r) putRow(g, r + 1, rows[r]);
    if (householdMode()) {
        changed_.clear();
        loaded_ = s;
    } else {
        meterEdited_ = false;
    }
    StatusPanel[1]->setText(QStringLiteral("数据保存完成! 耗时") + SecondsText(timer.elapsed()) + QStringLiteral("秒"));
    MsgBox(QStringLiteral("抄表数据存盘完毕!"), QStringLiteral("系统提示!"), MsgIcon::Information);
}

void frm耗量输入::Command2_Click() {
    if (MSFlexGrid1->rows() <= 1) {
        MsgBox(QStringLiteral("没有打印信息,不能设置打印!"));
        return;
    }
    const QString subtitle = QStringLiteral("区域：") + Combo1->currentText() + QStringLiteral("表具种类：") + Combo2->currentText()
                             + QStringLiteral("月份：") + Text1->text();
    const double sample = GridPrintSampleWidth(font());
    const QString fontName = font().family();
    // The list is wide: it goes on landscape paper, its font made smaller until it fits.
    double tableTwips = 0;
    // Adds the widths of the visible columns plus the gap PrintGrid is also given, in twips;
    // zero-width id columns do not count.
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        if (MSFlexGrid1->colWidth(c) > 0) tableTwips += MSFlexGrid1->colWidth(c) + sample / 9;
    try {
        RunPrintJob(QStringLiteral("抄见数一览表"), [&](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            const double pageTwips = printer.pageLayout().paintRect(QPageLayout::Point).width() * 20;
            double size = font().pointSizeF();
            // Shrinks in proportion, down to 5 points: a table of 20000 twips on 15000 twips of
            // paper turns 9 points into 6.75.
            if (tableTwips > pageTwips) size = std::max(5.0, size * pageTwips / tableTwips);
            int rowsPerPage = 22;
            PrintGrid(printer, *MSFlexGrid1, QStringLiteral("抄见数一览表"), subtitle, fontName, size, sample, rowsPerPage,
                      true, sample / 9, true);
        });
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), kReadingTitle, MsgIcon::Information);
    }
}

void frm耗量输入::Command3_Click() {
    FlexGrid* g = householdMode() ? MSFlexGrid1 : MSFlexGrid2;
    const QString tag = QStringLiteral("区域：") + Combo1->currentText() + QStringLiteral("表具：") + Combo2->currentText()
                        + QStringLiteral("月份：") + Text1->text();
    const QString title = QStringLiteral("管理处(小区):") + Combo1->currentText() + QStringLiteral(" 统计年月:") + Text1->text();
    ShowGridExport(g, windowTitle(), title, tag, this);
}

// Creates the receivables for the loaded household rows. The checks and both questions come before
// the run; the result is written into the grid after it succeeded, and a refused run leaves the
// grid as it was.
void frm耗量输入::Command4_Click() {
    QElapsedTimer timer;
    timer.start();
    const auto refuse = [](const QString& text) { MsgBox(text, kReadingTitle, MsgIcon::Information); };
    if (officeCode().isEmpty()) return refuse(QStringLiteral("请选择小区!"));
    if (buildingId() == 0) return refuse(QStringLiteral("请选择楼号!"));
    if (Combo2->currentIndex() < 0) return refuse(QStringLiteral("请选择表具类型!"));
    if (!YearMonth::IsValid(Text1->text())) {
        refuse(QStringLiteral("年月输入格式错误,请重新输入! 格式[yyyymm]"));
        Text1->setFocus();
        return;
    }
    // The run bills the month the grid was loaded for, whatever the month box reads now.
    if (loaded_.building == 0) return refuse(QStringLiteral("请选择楼号!"));
    try {
        // Asked before the clerk confirms anything; a closed month ends the run here.
        if (OfficeMonthLock(db_, loaded_.office, loaded_.month)) return refuse(ReadingMonthClosedText(loaded_.month));
    } catch (const DbError& e) {
        return refuse(ReadingErrorText(e));
    }
    if (MsgBox(QStringLiteral("请确认金额精度为【") + kPrecisionCaptions[decimals()] + QStringLiteral("】") + u'\n'
                   + QStringLiteral("是否要继续？"),
               kReadingTitle, MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    hideEditors();
    // From here each way out has to enable the button again.
    Command4->setEnabled(false);
    QList<ReadingRow> rows;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) rows << rowOf(MSFlexGrid1, r);
    QSet<int> changed;
    // From grid rows, counted from 1, to the indexes of rows: grid row 5 is index 4.
    for (int r : changed_) changed.insert(r - 1);
    // A reading below the last one (a meter that rolled over, or a slip) is billed only as confirmed.
    QSet<int> confirmedBelow;
    if (const QList<ReadingBelowLast> below = ReadingsBelowLast(rows); !below.isEmpty()) {
        if (MsgBox(ReadingsBelowLastQuestion(below), kReadingTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
            Command4->setEnabled(true);
            return;
        }
        // BillReadings gets these rows separately, so that the confirmation covers the rows found
        // just now and no others.
        for (const ReadingBelowLast& b : below) confirmedBelow.insert(b.row);
    }
    const int all = MSFlexGrid1->rows();
    // A refused run leaves no progress behind: the status line reads as before it.
    const QString statusBefore = StatusPanel[1]->text();
    ReadingBilling result;
    try {
        BusyCursor busy;
        result = BillReadings(db_, ledger::CurrentActor(), loaded_, rows, changed, [this, all](int row) {
            StatusPanel[1]->setText(QStringLiteral("正在生成单据...完成") + QString::number(100.0 * (row + 1) / all, 'f', 2)
                                    + u'%');
            // Lets the status text repaint during the run while clicks and keys wait, so the clerk
            // cannot edit the grid or start another action in between.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }, confirmedBelow);
    } catch (const DbError& e) {
        Command4->setEnabled(true);
        StatusPanel[1]->setText(statusBefore);
        return refuse(ReadingErrorText(e) + u'\n' + QStringLiteral("应收帐没有生成，请重新显示后再生成。"));
    }
    Command4->setEnabled(true);
    if (!result.problem.isEmpty()) {
        StatusPanel[1]->setText(statusBefore);
        return refuse(result.problem);
    }
    for (int r = 0; r < rows.size(); ++r) putRow(MSFlexGrid1, r + 1, rows[r]);
    StatusPanel[1]->setText(QStringLiteral("生成单据完成!耗时") + SecondsText(timer.elapsed()) + QStringLiteral("秒"));
    QString text = QStringLiteral("应收帐生成完毕!");
    // Rows billed by another workstation meanwhile are not a failure; their number is added to the
    // closing message.
    if (!result.billedElsewhere.isEmpty())
        text += u'\n' + QStringLiteral("其中%1行已由其他工作站生成，未再生成。").arg(result.billedElsewhere.size());
    MsgBox(text, kReadingTitle, MsgIcon::Information);
}

void frm耗量输入::Command5_Click() {
    FlexGrid* g = householdMode() ? MSFlexGrid1 : MSFlexGrid2;
    const int row = g->row();
    if (row < 1 || row >= g->rows()) return;
    const bool household = householdMode();
    const QString where = household ? g->textMatrix(row, HouseholdCol::Address) : g->textMatrix(row, MeterCol::Meter);
    if (MsgBox(QStringLiteral("是否要删除") + where + QStringLiteral("的数据？"), {}, MsgIcon::Warning, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    if (household && g->textMatrix(row, HouseholdCol::Billed) == kBilledYes) {
        MsgBox(kReadingBilledText, QStringLiteral("信息栏"), MsgIcon::Information);
        return;
    }
    const int idCol = household ? int(HouseholdCol::ReadingId) : int(MeterCol::ReadingId);
    // The id comes from a hidden column; an empty cell converts to 0, which means nothing was
    // saved for this row.
    const qint64 id = g->textMatrix(row, idCol).toLongLong();
    if (id == 0) {
        MsgBox(QStringLiteral("本月没有已保存的抄见数，无需删除!"), QStringLiteral("信息栏"), MsgIcon::Information);
        return;
    }
    try {
        const QString problem = DeleteReading(db_, id);
        if (!problem.isEmpty()) {
            MsgBox(problem, QStringLiteral("信息栏"), MsgIcon::Information);
            return;
        }
    } catch (const DbError& e) {
        MsgBox(ReadingErrorText(e), kReadingTitle, MsgIcon::Information);
        return;
    }
    hideEditors();
    // The meter stays in the list, so only cells of this month's reading are emptied; previous
    // readings and the multiplier remain for a new entry.
    ReadingRow cells = rowOf(g, row);
    if (household) {
        using namespace HouseholdCol;
        for (int c : {CurNormal, CurValley, Date, NormalUse, ValleyUse, TotalUse, Amount, Surcharge, Billed, ReceivableId,
                      ReadingId})
            cells[c].clear();
        // The mark goes with the reading; meterEdited_ stays in the other branch, as it speaks for
        // the whole meter grid and not for one row.
        changed_.remove(row);
    } else {
        using namespace MeterCol;
        for (int c : {CurNormal, CurValley, Date, NormalUse, ValleyUse, TotalUse, Shared, ReadingId}) cells[c].clear();
    }
    putRow(g, row, cells);
}

void frm耗量输入::Command6_Click() {
    FlexGrid* g = householdMode() ? MSFlexGrid1 : MSFlexGrid2;
    if (g->rows() <= 1) return;
    const QString path = ChooseOpenFile(QStringLiteral("抄表数导入"), QStringLiteral("电子表 (*.xlsx *.xls)"));
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("您没有选择要导入的抄表数据Excel文件！"), kReadingTitle, MsgIcon::Information);
        return;
    }
    hideEditors();
    QList<ReadingRow> rows;
    // The import changes this copy, so a range error or a refusal leaves the grid as it was.
    for (int r = 1; r < g->rows(); ++r) rows << rowOf(g, r);
    ReadingImport result;
    try {
        RunProgress progress(this, QStringLiteral("正在导入抄表数据"), 0);
        result = ImportReadings(path, Text1->text(), householdMode(), decimals(), rows, [&](int done, int total) {
            // The total is known only once the import runs, so the bar is created with 0 and gets
            // its maximum here. The answer of step goes back to the import.
            if (progress.dialog()) progress.dialog()->setMaximum(total);
            return progress.step(done);
        });
    } catch (const MoneyRangeError&) {
        MsgBox(kAmountOutOfRangeText, kReadingTitle, MsgIcon::Information);
        return;
    }
    if (!result.problem.isEmpty()) {
        MsgBox(result.problem, kReadingTitle, MsgIcon::Information);
        return;
    }
    // The values are now in the grid but not yet in the database: they are marked as edits and
    // wait for Command1_Click.
    for (int r : result.changedRows) {
        putRow(g, r + 1, rows[r]);
        if (householdMode()) changed_.insert(r + 1);
        else meterEdited_ = true;
    }
    const QString summary = ImportSummaryText(result, Text1->text(), Combo2->currentText(), householdMode());
    // result.problem ended the import above, whereas result.problems lists lines to be shown after
    // the changed rows were taken over.
    if (result.problems.isEmpty()) MsgBox(summary, kReadingTitle, MsgIcon::Information);
    else ShowLines(summary, kReadingTitle, ImportProblemLines(result));
}
