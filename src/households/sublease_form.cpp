/*
 * Runs the sub-lease window: the household's let flag at the top, a grid of sub-tenants, and boxes
 * for the chosen one. The first show loads everything; a grid click copies a row into the boxes,
 * and the buttons write to the database first and then bring the grid up to date. The grid's
 * hidden column 6 holds ZL_ID, by which saves and deletions find their record. Three UnsavedWork
 * trackers follow the flag, the entry and the end date separately, because each has its own save
 * button; their mark must follow any change made by code.
 */
#include "households/sublease_form.h"
#include "common/date_box.h"
#include "common/screens_requests.h"
#include "common/clock.h"
#include "common/values.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/sublease.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The caption of Command3 doubles as its state: Command3_Click starts an entry while it reads this
// and cancels one otherwise.
const QString kNewEntry = QStringLiteral("新增租赁人信息");
const QString kSubleaseCancelNew = QStringLiteral("取消新增");
}

frm租赁信息::frm租赁信息(Db& db, const ScreenRequest& request, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("frm租赁信息"));
    setWindowTitle(QStringLiteral("租赁信息"));
    // A request of another kind leaves the household key at 0 and the address empty.
    if (const auto* r = RequestAs<LeaseRequest>(request)) {
        zhId_ = r->householdId;
        address_ = r->address;
    }
    resize(TwipsToPixels(9600), TwipsToPixels(7200));

    auto* outer = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    Text1 = new QLineEdit(address_, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setStyleSheet(QStringLiteral("background: palette(button);"));
    top->addWidget(new QLabel(QStringLiteral("业主信息"), this), 0, 0);
    top->addWidget(Text1, 0, 1, 1, 5);
    Check1 = new QCheckBox(QStringLiteral("已出租"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    DTPicker1 = new DateBox(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Kept out of the layout and hidden; Text2_GotFocus lays it over Text2 when a date is to be
    // picked.
    DTPicker1->hide();
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Check2 = new QCheckBox(QStringLiteral("显示租赁历史数据"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    top->addWidget(Check1, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("出租日期"), this), 1, 1);
    top->addWidget(Text2, 1, 2);
    top->addWidget(Command1, 1, 3);
    top->addWidget(Check2, 1, 5);
    outer->addLayout(top);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "序|<租赁日期   |<租赁人（单位）            |<身份证 （企业代码）    |<合同编号       |<退租日期|"));
    // Row 0 is the header, so data rows run from 1 and one row means an empty list.
    MSFlexGrid1->setRows(1);
    outer->addWidget(MSFlexGrid1, 1);

    outer->addWidget(new QLabel(QStringLiteral("以下输入租赁人（单位）信息"), this));
    auto* entry = new QGridLayout;
    Text4 = new QLineEdit(this);
    Text5 = new QLineEdit(this);
    Text6 = new QLineEdit(this);
    Text7 = new QLineEdit(this);
    Text8 = new QLineEdit(this);
    Label1_8 = new QLabel(QStringLiteral("退租日期"), this);
    Label1_8->setObjectName(QStringLiteral("Label1_8"));
    const std::pair<QString, QLineEdit*> boxes[] = {{QStringLiteral("租赁日期"), Text4},
                                                    {QStringLiteral("租赁人（单位）"), Text5},
                                                    {QStringLiteral("身份证（企业代码）"), Text6},
                                                    {QStringLiteral("合同编号"), Text7}};
    int k = 0;
    for (const auto& [label, box] : boxes) {
        // k runs from 0 to 3 in two columns of label and box. For k = 3 this names Text7 and puts
        // its label at row 1, column 2, and its box at row 1, column 3.
        box->setObjectName(QStringLiteral("Text%1").arg(4 + k));
        entry->addWidget(new QLabel(label, this), k / 2, (k % 2) * 2);
        entry->addWidget(box, k / 2, (k % 2) * 2 + 1);
        ++k;
    }
    Text8->setObjectName(QStringLiteral("Text8"));
    entry->addWidget(Label1_8, 2, 0);
    entry->addWidget(Text8, 2, 1);
    outer->addLayout(entry);

    auto* buttons = new QHBoxLayout;
    Command3 = new QPushButton(kNewEntry, this);
    Command4 = new QPushButton(QStringLiteral("保存租赁人数据"), this);
    Command5 = new QPushButton(QStringLiteral("退租"), this);
    Command6 = new QPushButton(QStringLiteral("删除数据"), this);
    Command2 = new QPushButton(QStringLiteral("关闭"), this);
    int n = 3;
    for (QPushButton* b : {Command3, Command4, Command5, Command6}) {
        b->setObjectName(QStringLiteral("Command%1").arg(n++));
        buttons->addWidget(b);
    }
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    outer->addLayout(buttons);

    // Form_Load: the key column hidden, every header centred.
    MSFlexGrid1->setColWidth(6, 0);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    for (int c = 1; c <= 5; ++c) MSFlexGrid1->setColAlignment(c, FlexGrid::LeftCenter);
    // No sub-tenant is chosen yet, so there is nothing to end or delete.
    setRowEnabled(false);
    CenterForm(this);

    letWork_ = new UnsavedWork(this, QStringLiteral("出租信息"));
    letWork_->watch({Check1, DTPicker1});
    letWork_->savesBy([this] { Command1_Click(); });
    entryWork_ = new UnsavedWork(this, QStringLiteral("租赁人信息"));
    entryWork_->watch({Text4, Text5, Text6, Text7});
    // The second function tells whether there is a target for the save: a new entry or a row shown
    // in the boxes.
    entryWork_->savesBy([this] { Command4_Click(); }, [this] { return adding_ || shownRow_ >= 1; });
    endWork_ = new UnsavedWork(this, QStringLiteral("退租日期"));
    endWork_->watch({Text8});
    endWork_->savesBy([this] { Command5_Click(); }, [this] { return Command5->isEnabled(); });

    Text2->installEventFilter(this);
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

void frm租赁信息::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can be shown more than once; loading only the first time keeps typed work from
    // being overwritten.
    if (!loaded_) {
        loaded_ = true;
        Form_Activate();
    }
}

bool frm租赁信息::eventFilter(QObject* o, QEvent* e) {
    // The event is only observed and still goes on to the base class, so Text2 gets its focus as
    // usual.
    if (o == Text2 && e->type() == QEvent::FocusIn) Text2_GotFocus();
    return QDialog::eventFilter(o, e);
}

int frm租赁信息::dataRows() const { return MSFlexGrid1->rows() - 1; }

void frm租赁信息::setRowEnabled(bool on) {
    Text8->setEnabled(on);
    Label1_8->setEnabled(on);
    Command5->setEnabled(on);
    Command6->setEnabled(on);
}

void frm租赁信息::Form_Activate() {
    try {
        LetState s = LoadLetState(db_, zhId_);
        if (s.found) {
            Text1->setText(address_ + u' ' + s.name);
            Check1->setChecked(s.let);
            Text2->setText(s.letDate);
        }
        QDate d = ParseDate(Text2->text(), kDatabaseDateRules);
        // Command1_Click saves the picker's date rather than the text of Text2, so the picker
        // needs a sensible value even if it is never opened. Today stands in for a missing or
        // unreadable date.
        DTPicker1->setDate(d.isValid() ? d : Today());
        QList<SubTenant> rows = LoadSubTenants(db_, zhId_, Check2->isChecked());
        // Hidden only after both queries have succeeded, so a DbError from them cannot leave the
        // grid invisible. Filling it hidden also avoids repainting cell by cell.
        MSFlexGrid1->setVisible(false);
        MSFlexGrid1->setRows(1 + int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const SubTenant& t = rows[r];
            const QString cells[] = {QString::number(r + 1), t.startDate, t.tenant, t.idCode, t.contractNo, t.endDate,
                                     QString::number(t.zlId)};
            // Columns 1 to 5 follow the order of the boxes, which showSubTenant relies on. Column
            // 5 also serves as the end date the user has seen when SetLeaseEnd looks for changes.
            for (int c = 0; c < 7; ++c) MSFlexGrid1->setTextMatrix(r + 1, c, cells[c]);
        }
        MSFlexGrid1->setVisible(true);
    } catch (const DbError& e) {
        ReportDbError(e);
    }
    // Loading has just changed the watched controls; without this the window would ask about work
    // nobody typed. It runs after a failed load too.
    letWork_->mark();
}

void frm租赁信息::reject() {
    // The questions come one after another, and the first refusal stops the rest and keeps the
    // window open.
    if (letWork_->mayDrop() && entryWork_->mayDrop() && endWork_->mayDrop()) QDialog::reject();
}

void frm租赁信息::Text2_GotFocus() {
    QDate d = ParseDate(Text2->text(), kDatabaseDateRules);
    DTPicker1->setDate(d.isValid() ? d : Today());
    // Taken afresh at each focus, because the layout moves Text2 when the window is resized.
    DTPicker1->setGeometry(Text2->geometry());
    DTPicker1->show();
    DTPicker1->raise();
}

void frm租赁信息::Command1_Click() {
    try {
        // A refusal leaves the tracker unmarked, so the changed flag still counts as unsaved.
        if (auto problem = SetLetFlag(db_, zhId_, Check1->isChecked(), DTPicker1->date()))
            MsgBox(problem->message, kAppTitle);
        else
            letWork_->mark();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void frm租赁信息::Command3_Click() {
    // Any other caption means a new entry is open, and this click cancels it.
    if (Command3->text() != kNewEntry) {
        // The new entry is given up: the row shown before comes back.
        if (dataRows() > 0) showSubTenant();
        return;
    }
    // Asked before the boxes are cleared, while the typed text can still be saved.
    if (!entryWork_->mayDrop() || !endWork_->mayDrop()) return;
    Command3->setText(kSubleaseCancelNew);
    for (QLineEdit* b : {Text4, Text5, Text6, Text7}) b->clear();
    // A new lease has no end date: SubTenantInput carries none, and one can be set only once the
    // row exists.
    Text8->setEnabled(false);
    Label1_8->setEnabled(false);
    Text4->setFocus();
    adding_ = true;
    // Makes the blank boxes the starting point, so an entry left untouched closes without a
    // question.
    entryWork_->mark();
    endWork_->mark();
}

void frm租赁信息::MSFlexGrid1_Click() {
    if (dataRows() <= 0) return;
    // The grid has already moved to the clicked row, while shownRow_ still names the row the boxes
    // came from.
    const int wanted = MSFlexGrid1->row();
    const auto showRow = [this](int r) {
        // Moving the row from code must not set off the grid's own signals.
        const QSignalBlocker quiet(MSFlexGrid1);
        if (r >= 1 && r < MSFlexGrid1->rows()) MSFlexGrid1->setRow(r);
    };
    // The saves write to the grid's current row, so the trackers get one function that returns to
    // the row in the boxes and one that goes on to the clicked row. With row 2 in the boxes and a
    // click on row 5, saving without going back would write row 2's text over the tenant in row 5.
    for (UnsavedWork* w : {entryWork_, endWork_})
        if (!w->mayLeave([&] { showRow(shownRow_); }, [&] { showRow(wanted); })) return;
    showSubTenant();
}

void frm租赁信息::showSubTenant() {
    int r = MSFlexGrid1->row();
    // A current row outside the data falls back to the first one. That needs at least one data
    // row, which both callers check.
    if (r < 1 || r >= MSFlexGrid1->rows()) MSFlexGrid1->setRow(r = 1);
    Command3->setText(kNewEntry);
    adding_ = false;
    QLineEdit* boxes[] = {Text4, Text5, Text6, Text7, Text8};
    // Column 0 holds the row number, hence the shift: Text4 takes column 1 and Text8 column 5.
    for (int c = 0; c < 5; ++c) boxes[c]->setText(MSFlexGrid1->textMatrix(r, c + 1));
    setRowEnabled(true);
    shownRow_ = r;
    // Marked after the boxes are filled, so the shown values become the state to compare with.
    entryWork_->mark();
    endWork_->mark();
}

void frm租赁信息::Command4_Click() {
    SubTenantInput in{Text4->text(), Text5->text(), Text6->text(), Text7->text()};
    // Checked here first so that a bad date gives a plain message; InsertSubTenant and
    // UpdateSubTenant would throw for it.
    if (auto problem = CheckSubTenant(in)) {
        MsgBox(problem->message, kAppTitle);
        return;
    }
    const int current = MSFlexGrid1->row();
    if (!adding_ && (dataRows() <= 0 || current < 1)) return;  // no sub-tenant to rewrite
    try {
        SubTenant t;
        int row = current;
        if (adding_) {
            t = InsertSubTenant(db_, zhId_, in);
            // The row count before growing is the index of the new row: a header and 3 tenants
            // give 4, and the new tenant goes to row 4. The insert comes first, so a failed one
            // adds no row to the grid.
            row = MSFlexGrid1->rows();
            MSFlexGrid1->setRows(row + 1);
            MSFlexGrid1->setRow(row);
        } else {
            t = UpdateSubTenant(db_, MSFlexGrid1->textMatrix(row, 6).toLongLong(), in);
        }
        // Filled from the record read back, so the start date appears in its stored form whatever
        // way it was typed.
        const QString cells[] = {QString::number(row), t.startDate, t.tenant, t.idCode, t.contractNo, t.endDate,
                                 QString::number(t.zlId)};
        for (int c = 0; c < 7; ++c) MSFlexGrid1->setTextMatrix(row, c, cells[c]);
        Command3->setText(kNewEntry);
        adding_ = false;
        setRowEnabled(true);
        shownRow_ = row;
        entryWork_->mark();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void frm租赁信息::Command5_Click() {
    const int row = MSFlexGrid1->row();
    if (dataRows() <= 0 || row < 1) return;
    const QString end = Text8->text();
    // An empty box means reopening the lease, which is easily done by accident, so it is confirmed
    // first.
    if (end.isEmpty() && MsgBox(QStringLiteral("确认要清除退租日期，恢复该租赁户的租赁吗?"), kAppTitle, MsgIcon::Question,
                                MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        // Column 5 holds the end date last seen here, against which SetLeaseEnd detects a change
        // from another workstation.
        if (auto problem = SetLeaseEnd(db_, MSFlexGrid1->textMatrix(row, 6).toLongLong(), end,
                                       MSFlexGrid1->textMatrix(row, 5))) {
            MsgBox(problem->message, kAppTitle);
            return;
        }
        // Has to match the stored form, because the next click passes this cell as the shown end
        // date. Text typed in another accepted form would not match the record and would look like
        // a change made elsewhere.
        MSFlexGrid1->setTextMatrix(row, 5, end.isEmpty() ? QString() : ParseDate(end, kDatabaseDateRules).toString(QStringLiteral("yyyy-MM-dd")));
        endWork_->mark();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void frm租赁信息::Command6_Click() {
    const int row = MSFlexGrid1->row();
    if (dataRows() <= 0 || row < 1) return;
    if (MsgBox(QStringLiteral("确认要删除") + MSFlexGrid1->textMatrix(row, 2) + QStringLiteral("的租赁信息?"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteSubTenant(db_, MSFlexGrid1->textMatrix(row, 6).toLongLong());
    } catch (const DbError& e) {
        ReportDbError(e);
        // The row stays in the grid when the deletion failed.
        return;
    }
    if (dataRows() <= 1) {
        MSFlexGrid1->setRows(1);
    } else {
        MSFlexGrid1->removeItem(row);
        // The rows below have moved up and need new numbers. Deleting row 2 of 4 brings the old
        // rows 3 and 4 to 2 and 3, and they are numbered so.
        for (int r = row; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    }
    // No sub-tenant is chosen any more.
    setRowEnabled(false);
    // 0 is the header's index and stands for no row shown, so the entry tracker has no target to
    // save to until a row is clicked or an entry begun.
    shownRow_ = 0;
    entryWork_->mark();
    endWork_->mark();
}

// Goes through reject so that the button asks the same questions as Escape.
void frm租赁信息::Command2_Click() { reject(); }
