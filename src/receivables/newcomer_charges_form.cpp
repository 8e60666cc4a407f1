/*
 * Builds the form on which a clerk lists an office's new households, types payment dates for them,
 * saves the dates and prints reports. Both listings end in showRows, which keeps the rows as read
 * in rows_ and puts their text into Grid1. A typed date goes from MaskedEdit1 into the grid only;
 * changedPayments then compares grid and rows_, and that difference is what Command2_Click saves
 * and what counts as unsaved. listed_ bounds the usable grid rows and stripRow_ names the one
 * being edited, so both must be reset whenever the list changes.
 */
#include "receivables/newcomer_charges_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "common/values.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The order must match the grid's format string in the constructor and the cells array in
// showRows, whose loop runs up to NcKey. A new column therefore has to be added in all three
// places, before NcKey.
enum NewcomerCol { NcNo, NcAddress, NcName, NcNature, NcMoveIn, NcPaid, NcAmount, NcKey };
const QString kNewcomerNoOffice = QStringLiteral("请选定管理处(小区)");

QPushButton* NewcomerButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}
}  // namespace

frm新进户收费处理::frm新进户收费处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm新进户收费处理"));
    setWindowTitle(QStringLiteral("新进户收费处理"));
    resize(960, 600);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理处(小区)"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(180);
    top->addWidget(Combo1);
    Option4 = new QRadioButton(QStringLiteral("收费处理"), this);
    Option5 = new QRadioButton(QStringLiteral("查询修正"), this);
    Option4->setObjectName(QStringLiteral("Option4"));
    Option5->setObjectName(QStringLiteral("Option5"));
    auto* lists = new QButtonGroup(this);
    lists->addButton(Option4);
    lists->addButton(Option5);
    top->addWidget(Option4);
    top->addWidget(Option5);
    top->addWidget(new QLabel(QStringLiteral("日期"), this));
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new DateBox(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        Text1[i]->setCalendarPopup(true);
        StripText[i] = new QLineEdit(this);
        // The strip's fields continue the numbering of the date boxes: i = 0 and 1 give the object
        // names Text1_2 and Text1_3.
        StripText[i]->setObjectName(QStringLiteral("Text1_%1").arg(i + 2));
    }
    for (int i : {0, 1}) {
        Text1[i]->setMaximumWidth(100);
        if (i == 1) top->addWidget(new QLabel(QStringLiteral("至"), this));
        top->addWidget(Text1[i]);
    }
    top->addStretch();
    root->addLayout(top);

    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFormatString(QStringLiteral("<序  |<地址                  |<住户        |<房屋性质     |<进 户 日 期   |"
                                          "<收 款 日 期   |>收款金额|"));
    Grid1->setFixedAlignment(NcKey, FlexGrid::General);
    // The trailing bar of the format string leaves an untitled eighth column for the household id,
    // and zero width keeps it out of sight.
    Grid1->setColWidth(NcKey, 0);
    // Cells cannot be typed into directly, so a payment date reaches the grid only through
    // MaskedEdit1_Enter, which checks it first.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionByRow(true);
    Grid1->installEventFilter(this);
    ResetGrid(*Grid1);
    root->addWidget(Grid1, 1);

    auto* strip = new QHBoxLayout;
    StripText[0]->setReadOnly(true);
    StripText[1]->setReadOnly(true);
    StripText[0]->setPlaceholderText(QStringLiteral("地址"));
    StripText[1]->setPlaceholderText(QStringLiteral("住户"));
    strip->addWidget(StripText[0], 2);
    strip->addWidget(StripText[1], 1);
    strip->addWidget(new QLabel(QStringLiteral("收款日期"), this));
    MaskedEdit1 = new QLineEdit(this);
    MaskedEdit1->setObjectName(QStringLiteral("MaskedEdit1"));
    MaskedEdit1->setMaximumWidth(110);
    MaskedEdit1->installEventFilter(this);
    strip->addWidget(MaskedEdit1);
    Command1 = NewcomerButton(this, "Command1", QStringLiteral("刷新"));
    Command2 = NewcomerButton(this, "Command2", QStringLiteral("确定"));
    Command3 = NewcomerButton(this, "Command3", QStringLiteral("打印"));
    for (QPushButton* b : {Command1, Command2, Command3}) strip->addWidget(b);
    root->addLayout(strip);

    // The panel is a child of the form but sits in none of its layouts, so it floats above the
    // grid. adjustSize below gives it the size by which Command3_Click centres it.
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(Picture1);
    panel->addWidget(new QLabel(QStringLiteral("打印选项"), Picture1));
    auto* dates = new QGroupBox(Picture1);
    auto* datesLayout = new QGridLayout(dates);
    Check1 = new QCheckBox(QStringLiteral("按日期"), dates);
    Check1->setObjectName(QStringLiteral("Check1"));
    datesLayout->addWidget(Check1, 0, 0, 1, 2);
    datesLayout->addWidget(new QLabel(QStringLiteral("输入日期"), dates), 1, 0);
    for (int i = 0; i < 2; ++i) {
        MaskedEdit2[i] = new DateBox(Today(), dates);
        MaskedEdit2[i]->setObjectName(QStringLiteral("MaskedEdit2_%1").arg(i));
        MaskedEdit2[i]->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        MaskedEdit2[i]->setCalendarPopup(true);
        MaskedEdit2[i]->setMinimumDate(QDate(1753, 1, 1));
        datesLayout->addWidget(MaskedEdit2[i], 1, i + 1);
        EnterMovesFocus(MaskedEdit2[i]);
    }
    panel->addWidget(dates);
    auto* kinds = new QGroupBox(Picture1);
    auto* kindsLayout = new QHBoxLayout(kinds);
    Option1 = new QRadioButton(QStringLiteral("欠帐"), kinds);
    Option2 = new QRadioButton(QStringLiteral("收费"), kinds);
    Option3 = new QRadioButton(QStringLiteral("按项目收费汇总"), kinds);
    auto* reports = new QButtonGroup(kinds);
    for (QRadioButton* o : {Option1, Option2, Option3}) {
        reports->addButton(o);
        kindsLayout->addWidget(o);
    }
    panel->addWidget(kinds);
    auto* panelButtons = new QHBoxLayout;
    Command4 = NewcomerButton(Picture1, "Command4", QStringLiteral("确定"));
    Command5 = NewcomerButton(Picture1, "Command5", QStringLiteral("取消"));
    panelButtons->addWidget(Command4);
    panelButtons->addWidget(Command5);
    panel->addLayout(panelButtons);
    Picture1->adjustSize();
    Picture1->hide();

    const QList<QWidget*> order{Combo1, Option4, Option5, Text1[0], Text1[1], Grid1, MaskedEdit1, Command1, Command2,
                                Command3, Check1, MaskedEdit2[0], MaskedEdit2[1], Option1, Option2, Option3, Command4,
                                Command5};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    for (QWidget* e : {static_cast<QWidget*>(Text1[0]), static_cast<QWidget*>(StripText[0]), static_cast<QWidget*>(StripText[1])})
        EnterMovesFocus(e);
    // The end date gets the form's own filter and not EnterMovesFocus, because Enter there runs
    // the date query in eventFilter.
    Text1[1]->installEventFilter(this);

    // Payment dates taken into the list until 确定 saves them.
    work_ = new UnsavedWork(this, QStringLiteral("收款日期"));
    work_->chooses({Combo1});
    // Unsaved work is worked out afresh from the grid each time, so typing the old date back makes
    // a row count as unchanged again.
    work_->alsoUnsaved([this] { return !changedPayments().isEmpty(); });
    work_->savesBy([this] { Command2_Click(); });
    // activated is emitted only for a user's choice, so filling the box in Form_Load does not
    // start a listing.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] {
        if (work_->mayLeave(Combo1)) Combo1_Click();
    });
    // A switch between the two buttons emits toggled twice, once for the button going off; the
    // test on `on` makes it list once.
    connect(Option4, &QRadioButton::toggled, this, [this](bool on) {
        if (on) listBy(Option4);
    });
    connect(Option5, &QRadioButton::toggled, this, [this](bool on) {
        if (on) listBy(Option5);
    });
    connect(Grid1, &FlexGrid::cellClicked, this, [this](int row, int) { Grid1_Click(row); });
    // A refresh replaces the typed dates with those read, so it asks first; 确定 needs no question
    // because it saves them.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (work_->mayDrop()) Command1_Click();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        MaskedEdit2[0]->setFocus();
        MaskedEdit2[0]->setSelectedSection(QDateTimeEdit::YearSection);
    });
    // Comes last because it fills widgets that have to exist by then.
    Form_Load();
}

// A failure to read the offices is shown but does not stop the form: the dates are still set to
// today. Neither listing button is checked yet, so nothing is listed until an office or a button
// is chosen.
void frm新进户收费处理::Form_Load() {
    CenterForm(this);
    try {
        FillOfficeBox(db_, Combo1, {OfficeFilter::Kind::Residential, true});
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    Text1[0]->setDate(Today());
    Text1[1]->setDate(Today());
    listed_ = 0;
}

QString frm新进户收费处理::officeCode() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(); }

void frm新进户收费处理::Combo1_Click() {
    if (Combo1->currentIndex() < 0) {
        ResetGrid(*Grid1);
        // rows_ still holds the old households here, but with listed_ at 0 changedPayments reads
        // none of them.
        listed_ = 0;
        stripRow_ = 0;
        return;
    }
    if (!Option4->isChecked()) {
        // Checking one button unchecks the other, so both are silenced. Otherwise toggled would
        // run listBy and the office would be listed there and again by the direct call below.
        const QSignalBlocker quiet4(Option4), quiet5(Option5);
        Option4->setChecked(true);
    }
    Option4_Click();
}

// Household i of the list stands in grid row i + 1, since row 0 is the header. rows_ and the grid
// have to be filled together from the same list, because changedPayments pairs them by position.
void frm新进户收费处理::showRows(const QList<NewcomerRow>& rows, bool withDates) {
    rows_ = rows;
    ResetGrid(*Grid1);
    // An empty list still leaves one blank row under the header: 0 households give 2 grid rows, 5
    // give 6. Use listed_, not the grid's row count, to tell whether a row holds a household.
    Grid1->setRows(std::max(2, int(rows.size()) + 1));
    listed_ = int(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const NewcomerRow& r = rows[i];
        // In the dated list a missing date shows a placeholder instead of nothing. That makes the
        // cell non-empty, so Grid1_Click asks before taking the row; changedPayments turns the
        // placeholder back into an empty date.
        const QString cells[] = {QString::number(i + 1), r.address, r.name, r.nature, r.moveIn,
                                 withDates ? (r.paidOn.isEmpty() ? QStringLiteral("____/__/__") : r.paidOn) : QString(),
                                 r.amount, QString::number(r.zhId)};
        for (int c = 0; c <= NcKey; ++c) Grid1->setTextMatrix(i + 1, c, cells[c]);
    }
    // With no strip row, Enter in MaskedEdit1 writes nothing until a household is picked. The text
    // in MaskedEdit1 itself is left as it was.
    stripRow_ = 0;
    GridSetColWidths(*Grid1, this);
    StripText[0]->clear();
    StripText[1]->clear();
    work_->mark();  // the office listed
}

// The date range is greyed because this listing does not use it. The rows are loaded before
// showRows starts, so a database error leaves the previous list standing. When there are rows, the
// first goes straight into the strip.
void frm新进户收费处理::Option4_Click() {
    for (int i : {0, 1}) {
        Text1[i]->setEnabled(false);
        Text1[i]->setStyleSheet(QStringLiteral("background: palette(window);"));
    }
    if (officeCode().isEmpty()) return void(MsgBox(kNewcomerNoOffice, kAppTitle));
    try {
        showRows(LoadUnpaidNewcomers(db_, officeCode()), false);
    } catch (const DbError& e) {
        return ShowErrorBrief(e);
    }
    if (listed_ > 0) Grid1_Click(1);
}

// Unlike Option4_Click it takes no row into the strip: every date cell of this list is filled, so
// taking one would raise the question in Grid1_Click. A missing office or an invalid date leaves
// the previous list in place.
void frm新进户收费处理::Option5_Click() {
    for (int i : {0, 1}) {
        Text1[i]->setEnabled(true);
        Text1[i]->setStyleSheet(QString());
    }
    Text1[0]->setFocus();
    if (officeCode().isEmpty()) return void(MsgBox(kNewcomerNoOffice, kAppTitle));
    const QDate from = ParseDate(Text1[0]->text(), kDatabaseDateRules), to = ParseDate(Text1[1]->text(), kDatabaseDateRules);
    if (!from.isValid() || !to.isValid()) return void(MsgBox(QStringLiteral("查询日期非法"), kAppTitle));
    try {
        showRows(LoadPaidNewcomers(db_, officeCode(), from, to), true);
    } catch (const DbError& e) {
        return ShowError(e, QStringLiteral("Option5_Click"));
    }
}

// When toggled arrives the new button is already checked, so mayLeave is handed one action that
// goes back to the other button and one that checks the chosen one. Both work with signals
// blocked, or they would enter this method again.
void frm新进户收费处理::listBy(QRadioButton* chosen) {
    QRadioButton* other = chosen == Option4 ? Option5 : Option4;
    const auto check = [this](QRadioButton* b) {
        const QSignalBlocker quiet4(Option4), quiet5(Option5);
        b->setChecked(true);
    };
    if (!work_->mayLeave([&] { check(other); }, [&] { check(chosen); })) return;
    if (chosen == Option4) Option4_Click();
    else Option5_Click();
}

void frm新进户收费处理::runList() {
    if (Option4->isChecked()) Option4_Click();
    else if (Option5->isChecked()) Option5_Click();
}

void frm新进户收费处理::Grid1_Click(int row) {
    // Keeps out the header and the blank row of an empty list.
    if (row < 1 || row > listed_) return;
    // A filled cell needs a confirmation, whether its date was read, typed just now or is the
    // placeholder.
    if (!Grid1->textMatrix(row, NcPaid).isEmpty()
        && MsgBox(QStringLiteral("确定要修改所选定的收款日期?"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
        // The strip keeps its row, and so does the grid.
        if (stripRow_ > 0) {
            // selectRow counts data rows from 0 while setRow counts the header too, so grid row 3
            // is selectRow(2) and setRow(3).
            Grid1->selectRow(stripRow_ - 1);
            Grid1->setRow(stripRow_);
        }
        return;
    }
    stripRow_ = row;
    Grid1->setRow(row);
    Grid1->selectRow(row - 1);
    StripText[0]->setText(Grid1->textMatrix(row, NcAddress));
    StripText[1]->setText(Grid1->textMatrix(row, NcName));
    const QString paid = Grid1->textMatrix(row, NcPaid);
    // An empty cell leaves the last date in MaskedEdit1. In the unpaid list Enter, Down, Enter
    // therefore gives two households in a row the same date without retyping.
    if (!paid.isEmpty()) {
        const QDate d = ParseDate(paid, kDatabaseDateRules);
        MaskedEdit1->setText(d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString());
    }
    MaskedEdit1->setFocus();
    MaskedEdit1->selectAll();
}

// Changes the grid only; the database waits for Command2_Click. A rejected date leaves the cell
// alone, an empty one clears it, and a valid one arrives in ISO form and is rewritten, 2024-03-05
// becoming 2024/03/05.
void frm新进户收费处理::MaskedEdit1_Enter() {
    if (listed_ <= 0 || stripRow_ < 1) return;
    const std::optional<QString> date = NewcomerDateText(MaskedEdit1->text());
    if (!date) return void(MsgBox(QStringLiteral("非法日期"), kAppTitle));
    Grid1->setTextMatrix(stripRow_, NcPaid,
                         date->isEmpty() ? QString() : QDate::fromString(*date, Qt::ISODate).toString(QStringLiteral("yyyy/MM/dd")));
}

bool frm新进户收费处理::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == MaskedEdit1) {
        MaskedEdit1->selectAll();
        // The click's own press would place the cursor: its release chooses the whole date, so
        // that a date typed next replaces it.
        chooseDateOnRelease_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
    }
    // The flag is used up by the first release, so a later click can place the cursor. A part of
    // the date marked by dragging stays marked, since only an empty selection is widened.
    if (event->type() == QEvent::MouseButtonRelease && watched == MaskedEdit1 && chooseDateOnRelease_) {
        chooseDateOnRelease_ = false;
        if (!MaskedEdit1->hasSelectedText()) MaskedEdit1->selectAll();
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == MaskedEdit1) {
        if (enter) {
            MaskedEdit1_Enter();
            return true;
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // Arrows go through Grid1_Click and so meet the same question as a click. At either
            // end of the list, or with no strip row, the key is swallowed and nothing moves.
            const int next = stripRow_ + (key->key() == Qt::Key_Up ? -1 : 1);
            if (stripRow_ > 0 && next >= 1 && next <= listed_) Grid1_Click(next);
            return true;
        }
    }
    if (watched == Text1[1] && enter) {
        // The query replaces the list, so typed dates must be given up first. With 收费处理 checked,
        // Enter does nothing here.
        if (Option5->isChecked() && work_->mayDrop()) Option5_Click();
        return true;
    }
    if (watched == Grid1 && enter) {
        Grid1_Click(Grid1->row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm新进户收费处理::Command1_Click() { runList(); }

QList<NewcomerPayment> frm新进户收费处理::changedPayments() const {
    QList<NewcomerPayment> changed;
    for (int r = 1; r <= listed_ && r <= rows_.size(); ++r) {
        const NewcomerRow& read = rows_[r - 1];
        const QString shown = Grid1->textMatrix(r, NcPaid);
        const QString typed = shown == QStringLiteral("____/__/__") ? QString() : shown;
        // Both sides pass through NewcomerDateText, so normalised dates are compared and not their
        // spelling in the grid or the database.
        if (NewcomerDateText(typed) == NewcomerDateText(read.paidOn)) continue;
        changed << NewcomerPayment{read.zhId, read.name, read.paidAsRead, typed};
    }
    return changed;
}

// Both failures return before runList, so the typed dates stay in the grid and can be saved again.
// After a successful save the list is read anew, which brings rows_ and the grid back into step.
void frm新进户收费处理::Command2_Click() {
    if (listed_ <= 0) return;
    const QList<NewcomerPayment> changed = changedPayments();
    if (changed.isEmpty()) return;
    try {
        SaveNewcomerPayments(db_, changed, gUserCode, TodayText());
    } catch (const ConcurrencyError& e) {
        return void(MsgBox(e.text(), kAppTitle, MsgIcon::Information));
    } catch (const DbError& e) {
        return ShowErrorBrief(e);
    }
    runList();
}

void frm新进户收费处理::Command3_Click() {
    // The lower bound of 0 keeps the panel's top left corner visible when the form is smaller than
    // the panel. In a form 960 wide, a panel 300 wide starts at 330.
    Picture1->move(std::max(0, (width() - Picture1->width()) / 2), std::max(0, (height() - Picture1->height()) / 2));
    Picture1->show();
    Picture1->raise();
    Check1->setFocus();
}

// Does nothing until one of the three kinds is chosen. The office name is the box text after its
// first space, so an entry "01 东区 A" gives 东区 A. With no office chosen, each one in the box goes
// into the report.
void frm新进户收费处理::Command4_Click() {
    NewcomerReportInput in;
    if (Option1->isChecked()) in.kind = NewcomerReportKind::Owing;
    else if (Option2->isChecked()) in.kind = NewcomerReportKind::Charged;
    else if (Option3->isChecked()) in.kind = NewcomerReportKind::ByItem;
    else return;
    in.byDate = Check1->isChecked();
    // Without 按日期 the two dates on the panel are not passed on.
    if (in.byDate) {
        in.from = MaskedEdit2[0]->date();
        in.to = MaskedEdit2[1]->date();
    }
    // The chosen office, or every office of the list (those the user may see).
    for (int i = 0; i < Combo1->count(); ++i)
        if (Combo1->currentIndex() < 0 || i == Combo1->currentIndex())
            in.offices << OfficeEntry{Combo1->itemData(i).toString(), Combo1->itemText(i).section(u' ', 1)};
    in.officeText = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
    NewcomerReport report;
    try {
        report = LoadNewcomerReport(db_, in);
    } catch (const DbError& e) {
        return ShowError(e, QStringLiteral("Command4_Click"));
    }
    // The report is complete before printing starts, so a failed read starts no print job. The
    // panel stays open afterwards.
    RunPrintJob(report.title, [&](QPrinter& printer) { PrintNewcomerReport(printer, report); });
}

// The panel is only hidden, so its choices are still there the next time it is shown.
void frm新进户收费处理::Command5_Click() { Picture1->hide(); }
