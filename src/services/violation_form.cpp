/*
 * Runs the dialog for the renovation violations of one registration: a list, the details of one
 * violation, a panel of common kinds, and attachments. reg_ holds the rows, the violation shown
 * and whether a new one is being entered; handlers change reg_ first and then redraw list, details
 * and buttons from it. Two trackers, detailsWork_ and kindWork_, follow typed but unsaved text, so
 * code that fills the fields ends with mark(). Database errors are reported by refused, which also
 * reads the list again after a conflict with another workstation.
 */
#include "services/violation_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/staff.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "services/renovation_form.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const QString kNewViolationCaption = QStringLiteral("新违章记录");
const QString kCancelNewCaption = QStringLiteral("取消新增违章记录");
// Zero-based column of the hidden ID. It has to agree with the format string in the constructor
// and the order of the cells in fillList, where the ID comes seventh.
constexpr int kViolationKeyCol = 6;

QPushButton* ViolationButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Push buttons in a QDialog are auto-default, so Enter in an input field could otherwise press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

QComboBox* StaffCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // Free text is allowed, but pressing Enter does not add it to the choices.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QPlainTextEdit* ViolationText(QWidget* parent) {
    auto* t = new QPlainTextEdit(parent);
    // Tab moves on to the next field instead of typing a tab character.
    t->setTabChangesFocus(true);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for four lines of the current font plus 12 pixels for frame and margins.
    t->setFixedHeight(t->fontMetrics().lineSpacing() * 4 + 12);
    return t;
}

QDateEdit* ViolationDate(QWidget* parent) {
    auto* d = new DateBox(parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}
}

frm装修违章处理::frm装修违章处理(Db& db, const RenovationViolationRequest& request, QWidget* parent)
    : QDialog(parent), db_(db), request_(request), reg_(request.registrationId, request.householdId) {
    setObjectName(kViolationForm);
    setWindowTitle(QStringLiteral("装修违章处理"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("违章记录"), this));
    MSFlexGrid1 = new FlexGrid(this);
    root->addWidget(MSFlexGrid1, 2);
    buildDetails();
    buildKinds();
    auto* middle = new QHBoxLayout;
    // buildDetails keeps no member for its container, so the box is found by its object name.
    // Renaming it there without changing it here would pass a null widget to the layout.
    middle->addWidget(findChild<QWidget*>(QStringLiteral("details")), 1);
    middle->addWidget(Picture3);
    root->addLayout(middle);
    buildAttachments();
    root->addWidget(findChild<QWidget*>(QStringLiteral("attachments")));
    auto* bottom = new QHBoxLayout;
    Command4 = ViolationButton(kNewViolationCaption, this);
    Command5 = ViolationButton(QStringLiteral("保存"), this);
    Command7 = ViolationButton(QStringLiteral("违章处理结束"), this);
    Command14 = ViolationButton(QStringLiteral("打印违章处理单"), this);
    Command8 = ViolationButton(QStringLiteral("关闭"), this);
    bottom->addStretch(1);
    for (QPushButton* b : {Command4, Command5, Command7, Command14, Command8}) bottom->addWidget(b);
    root->addLayout(bottom);
    buildPreview();
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

    // The list: 序, 日期, 违章性质, 违章情况, 现场处理, 处理状态 and the hidden ID.
    auto head = [](const char* text, int blanks) { return u'<' + QString::fromUtf8(text) + QString(blanks, u' '); };
    // Each piece is "<" for left alignment, the heading and trailing blanks that widen the column:
    // head("序", 2) gives "<序" and two blanks. The last piece has no heading and stands for the ID
    // column.
    MSFlexGrid1->setFormatString(head("序", 2) + u'|' + head("日期", 13) + u'|' + head("违章性质", 10) + u'|'
                                 + head("违章情况", 52) + u'|' + head("现场处理", 53) + u'|' + head("处理状态", 7) + QStringLiteral("|<"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFixedAlignment(kViolationKeyCol, FlexGrid::General);
    GridSetColWidths(*MSFlexGrid1, this);
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->setRows(1);
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    // Moving through the list by keyboard shows each violation as a click does.
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int, int) {
        // filling_ keeps the row changes made by fillList from loading a violation. A change made
        // with a mouse button down is left to cellClicked, so one click does not load the row
        // twice.
        if (!filling_ && QApplication::mouseButtons() == Qt::NoButton) MSFlexGrid1_Click();
    });

    Command7->setEnabled(false);
    setAttachmentButtons(false);
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
    try {
        // People who share a name appear once, since the combos hold names and no staff codes.
        QStringList names;
        for (const StaffEntry& s : StaffInPost(db_, gDeptCode))
            if (!names.contains(s.name)) names << s.name;
        Combo1->addItems(names);
        Combo3->addItems(names);
        // Adding items to an empty combo box selects the first one, so both fields are emptied
        // again; otherwise the first person in the list would seem to have been chosen.
        Combo1->setEditText(QString());
        Combo3->setEditText(QString());
        // Runs before detailsWork_ is created below, which is why refillKindChoices tests that
        // pointer.
        显示装修违章性质();
    } catch (const DbError& e) {
        refused(e);
    }
    resize(1000, 780);

    detailsWork_ = new UnsavedWork(this, QStringLiteral("违章记录"));
    // The closing day belongs to 违章处理结束, not to the details 保存 stores.
    detailsWork_->watch({DTPicker1, Combo1, Combo2, Text1, Text4, Text2, Text3, Combo3});
    detailsWork_->savesBy([this] { Command5_Click(); }, [this] { return Command5->isEnabled(); });
    kindWork_ = new UnsavedWork(this, QStringLiteral("违章性质"));
    kindWork_->watch({Text5});
    kindWork_->savesBy([this] { Command11_Click(); });
}

// The kinds panel is asked about first. If the user stays there, the question about the details is
// not put.
bool frm装修违章处理::mayDropAll() { return kindWork_->mayDrop() && detailsWork_->mayDrop(); }

// Escape and the window's close button arrive here, so they ask about unsaved work just as
// Command8_Click does.
void frm装修违章处理::reject() {
    if (mayDropAll()) QDialog::reject();
}

void frm装修违章处理::buildDetails() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("details"));
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    DTPicker1 = ViolationDate(box);
    Combo1 = StaffCombo(box);
    Combo2 = StaffCombo(box);
    Command9 = ViolationButton(QStringLiteral("编辑常用违章性质"), box);
    Text1 = ViolationText(box);
    Text4 = ViolationText(box);
    Text2 = ViolationText(box);
    Text3 = ViolationText(box);
    DTPicker2 = ViolationDate(box);
    Combo3 = StaffCombo(box);
    Label3 = new QLabel(QStringLiteral("注："), box);
    auto label = [box](const char* text) { return new QLabel(QString::fromUtf8(text), box); };
    g->addWidget(label("日期"), 0, 0);
    g->addWidget(DTPicker1, 0, 1);
    g->addWidget(label("现场处置人"), 0, 2);
    g->addWidget(Combo1, 0, 3);
    g->addWidget(label("违章性质"), 1, 0);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(Combo2, 1);
    kindRow->addWidget(Command9);
    g->addLayout(kindRow, 1, 1, 1, 3);
    g->addWidget(label("违章情况"), 2, 0, 1, 2);
    g->addWidget(label("对应法律法规及有关规定依据"), 2, 2, 1, 2);
    g->addWidget(Text1, 3, 0, 1, 2);
    g->addWidget(Text4, 3, 2, 1, 2);
    g->addWidget(label("现场处置"), 4, 0, 1, 2);
    g->addWidget(label("处理意见及处理结果"), 4, 2, 1, 2);
    g->addWidget(Text2, 5, 0, 1, 2);
    g->addWidget(Text3, 5, 2, 1, 2);
    g->addWidget(label("处理结束日期"), 6, 0);
    g->addWidget(DTPicker2, 6, 1);
    g->addWidget(label("处理人"), 6, 2);
    g->addWidget(Combo3, 6, 3);
    g->addWidget(Label3, 7, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
}

void frm装修违章处理::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog gets a show event each time it is shown again. The flag is set before loading, so a
    // further event that comes while an error message is open does not start a second load.
    if (loaded_) return;
    loaded_ = true;
    Form_Activate();
    // The clerk starts on the new violation's kind, or on the list.
    (reg_.entering() ? static_cast<QWidget*>(Combo2) : MSFlexGrid1)->setFocus();
}

void frm装修违章处理::Form_Activate() {
    Picture4->hide();
    try {
        // If reading fails, the list, the buttons and the attachments are left as they were.
        reg_.reload(db_);
    } catch (const DbError& e) {
        refused(e);
        return;
    }
    fillList();
    showShownState();
    if (reg_.shown()) 附件列表(reg_.shown()->id);
    else 清空附件();
}

void frm装修违章处理::fillList() {
    // Raised while rows are rewritten, because moving the current cell would otherwise call
    // MSFlexGrid1_Click halfway through the filling. It must be lowered on the way out, or the
    // keyboard would no longer load violations.
    filling_ = true;
    const QList<ViolationRow>& rows = reg_.rows();
    // Row 0 carries the headings, so violation i sits in grid row i + 1: three violations make
    // four rows, and the last one is in row 3.
    MSFlexGrid1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ViolationRow& v = rows[i];
        const QStringList cells = {QString::number(i + 1), v.foundOn, v.kind, v.what, v.onSite, v.state, QString::number(v.id)};
        for (int c = 0; c < cells.size(); ++c) MSFlexGrid1->setTextMatrix(i + 1, c, cells[c]);
    }
    if (!rows.isEmpty()) {
        // The shown violation is looked up by its ID, as its place may have changed with a reload.
        // rowOf counts from zero: 2 selects grid row 3, and a negative result falls back to row 1.
        const int shown = reg_.shown() ? reg_.rowOf(reg_.shown()->id) : -1;
        MSFlexGrid1->setRow(shown >= 0 ? shown + 1 : 1);
        MSFlexGrid1->setCol(1);
    }
    filling_ = false;
}

// Sets the buttons and the note from reg_ alone, so it has to follow any change of what is shown
// or entered. During an entry the method returns early: there is something to save, but nothing
// yet to close or to attach to.
void frm装修违章处理::showShownState() {
    const bool open = reg_.shownOpen();
    Command4->setText(reg_.entering() ? kCancelNewCaption : kNewViolationCaption);
    if (reg_.entering()) {
        DTPicker2->setEnabled(false);
        Command5->setEnabled(true);
        Command7->setEnabled(false);
        setAttachmentButtons(false);
        return;
    }
    if (const auto& v = reg_.shown()) {
        const ViolationStateLine line = StateLineOf(*v, Today());
        Label3->setText(line.text);
        QPalette p = Label3->palette();
        p.setColor(QPalette::WindowText, line.colour);
        Label3->setPalette(p);
    }
    DTPicker2->setEnabled(open);
    // Saving is possible for an open violation, or with none shown while the registration may
    // record one. A shown violation that is not open keeps the button off.
    Command5->setEnabled(open || (!reg_.shown() && reg_.mayRecord()));
    Command7->setEnabled(open);
    setAttachmentButtons(open);
    Command4->setEnabled(reg_.mayRecord());
    if (!reg_.mayRecord() && !reg_.shown()) Label3->setText(kViolationNeedsRegistrationText);
}

// The details as read: what they hold now is no typed work.
void frm装修违章处理::showDetails(const ViolationRecord& v) {
    // A date edit cannot be empty, so a missing date shows as today.
    DTPicker1->setDate(v.foundOn.isValid() ? v.foundOn : Today());
    Combo1->setEditText(v.reporter);
    Combo2->setEditText(v.kind);
    Text1->setPlainText(v.what);
    Text4->setPlainText(v.legalBasis);
    Text2->setPlainText(v.onSite);
    Text3->setPlainText(v.opinion);
    Combo3->setEditText(v.handler);
    // The stored closing day is used only for a closed violation with a valid date; otherwise
    // today is proposed.
    DTPicker2->setDate(v.closed && v.closedOn.isValid() ? v.closedOn : Today());
    // Remembers which grid row these details belong to, so that MSFlexGrid1_Click can return to it
    // when it asks about unsaved text. This needs the grid already on the right row.
    detailsRow_ = MSFlexGrid1->row();
    detailsWork_->mark();
}

// Reached by click and by keyboard. The grid has already moved when this runs, so with unsaved
// text the question has to move it back and, if the user goes on, forward again before showListRow
// reads the current row.
void frm装修违章处理::MSFlexGrid1_Click() {
    const int r = MSFlexGrid1->row();
    if (reg_.rows().isEmpty() || r < 1 || r > reg_.rows().size()) return;
    if (detailsWork_->unsaved()) {
        // Another violation while the details hold typed work: asked on the row they belong to
        // (a save may list a new violation, so the row chosen is found again by its ID).
        const qint64 wanted = reg_.rows()[r - 1].id;
        const auto showRow = [this](int row) {
            // Without the blocker, moving the row here would emit currentCellChanged and could
            // enter this method again. An ID no longer listed gives rowOf -1, hence row 0, which
            // the range check turns away.
            const QSignalBlocker quiet(MSFlexGrid1);
            if (row >= 1 && row < MSFlexGrid1->rows()) MSFlexGrid1->setRow(row);
        };
        if (!detailsWork_->mayLeave([&] { showRow(detailsRow_); }, [&] { showRow(reg_.rowOf(wanted) + 1); })) return;
    }
    showListRow();
}

// Loads the violation of the current row without asking about unsaved text; callers that must ask
// do so before.
void frm装修违章处理::showListRow() {
    const int r = MSFlexGrid1->row();
    if (reg_.rows().isEmpty() || r < 1 || r > reg_.rows().size()) return;
    const qint64 id = reg_.rows()[r - 1].id;
    try {
        // The violation is read again from the database, so a row deleted elsewhere is noticed
        // here. The details then keep their present contents.
        if (!reg_.show(db_, id)) {
            MsgBox(QStringLiteral("该违章记录已被其他用户删除。"), kAppTitle);
            fillList();
            return;
        }
    } catch (const DbError& e) {
        refused(e);
        return;
    }
    // A dereference is possible here because show has just succeeded; details come before the
    // buttons, which depend on the same record.
    showDetails(*reg_.shown());
    showShownState();
    附件列表(id);
}

// One button with two roles, told apart by entering(), as is its caption in showShownState.
void frm装修违章处理::Command4_Click() {
    if (reg_.entering()) {
        // Cancelling shows the violation of the list's current row; with an empty list the entry stays.
        if (reg_.rows().isEmpty()) return;
        if (MSFlexGrid1->row() < 1) MSFlexGrid1->setRow(1);
        // Called directly instead of through MSFlexGrid1_Click, so cancelling drops the typed
        // entry without a question.
        showListRow();
        return;
    }
    if (!detailsWork_->mayDrop()) return;
    reg_.beginNew();
    // The three combos are not cleared: the persons and the kind last shown carry over into the
    // new entry.
    for (QPlainTextEdit* t : {Text1, Text2, Text3, Text4}) t->clear();
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
    detailsRow_ = MSFlexGrid1->row();
    // The emptied fields are the starting point of the entry. Without this mark, clearing them
    // would itself count as unsaved work.
    detailsWork_->mark();
    showShownState();
    清空附件();
    Combo2->setFocus();
}

// Gathers the fields as typed, untrimmed. The closing day is left out; Command7_Click passes it
// separately.
ViolationInput frm装修违章处理::input() const {
    ViolationInput in;
    in.foundOn = DTPicker1->date();
    in.reporter = Combo1->currentText();
    in.kind = Combo2->currentText();
    in.what = Text1->toPlainText();
    in.legalBasis = Text4->toPlainText();
    in.onSite = Text2->toPlainText();
    in.opinion = Text3->toPlainText();
    in.handler = Combo3->currentText();
    return in;
}

// Built anew at each call, so the time is that of the save or closing.
ViolationStamp frm装修违章处理::stamp() const { return {gUserCode, NowText()}; }

// Tells the user about a failed database call. Number 0 shows the text alone, any other number is
// put in front: 50 with text "X" reads "50 X" under the error heading. The result is true on each
// path, so it says nothing about the kind of error.
bool frm装修违章处理::refused(const DbError& e) {
    const bool concurrent = dynamic_cast<const ConcurrencyError*>(&e) != nullptr;
    if (concurrent || e.number() == 0) MsgBox(e.text(), kAppTitle, concurrent ? MsgIcon::Warning : MsgIcon::None);
    else MsgBox(QStringLiteral("出现错误\n%1 %2").arg(e.number()).arg(e.text()), kAppTitle, MsgIcon::Warning);
    if (concurrent) {
        // Another workstation closed or removed the violation: show the list as it is now.
        try {
            // The list and buttons are refreshed but the detail fields are not, so typed text
            // stays on screen. A second failure is swallowed because the user has already been
            // told of the first.
            reg_.reload(db_);
            fillList();
            showShownState();
        } catch (const DbError&) {
        }
    }
    return true;
}

void frm装修违章处理::Command5_Click() {
    // Taken before the save, since afterwards entering() describes the state the save left behind.
    const bool created = reg_.entering();
    qint64 id = 0;
    try {
        id = reg_.save(db_, input(), stamp());
    } catch (const DbError& e) {
        refused(e);
        return;
    }
    showStored();
    // Command4_Click emptied the attachments when the entry began, so they are listed for the new
    // ID. For an existing violation the list is already there.
    if (created) 附件列表(id);
}

void frm装修违章处理::Command7_Click() {
    const ViolationInput in = input();
    // Closing has its own check of the input; an empty string means no objection. The details go
    // along with the closing day, so no separate save is needed first.
    if (const QString problem = CheckViolationClosing(in); !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    try {
        reg_.close(db_, in, DTPicker2->date(), stamp());
    } catch (const DbError& e) {
        refused(e);
        return;
    }
    showStored();
}

// The order matters: fillList puts the grid on the stored violation, showDetails then takes that
// row as detailsRow_ and marks the fields as saved, and the buttons follow.
void frm装修违章处理::showStored() {
    fillList();
    if (reg_.shown()) showDetails(*reg_.shown());
    showShownState();
}

void frm装修违章处理::Command8_Click() {
    // accept rather than reject, because the override of reject would ask the same questions
    // again.
    if (mayDropAll()) accept();
}

// The kinds panel.

void frm装修违章处理::buildKinds() {
    Picture3 = new QFrame(this);
    Picture3->setFrameShape(QFrame::Box);
    auto* v = new QVBoxLayout(Picture3);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("违章性质"), Picture3));
    Text5 = new QLineEdit(Picture3);
    row->addWidget(Text5, 1);
    v->addLayout(row);
    auto* buttons = new QHBoxLayout;
    Command10 = ViolationButton(QStringLiteral("取消"), Picture3);
    Command11 = ViolationButton(QStringLiteral("保存"), Picture3);
    Command12 = ViolationButton(QStringLiteral("删除"), Picture3);
    Command13 = ViolationButton(QStringLiteral("关闭"), Picture3);
    for (QPushButton* b : {Command10, Command11, Command12, Command13}) buttons->addWidget(b);
    v->addLayout(buttons);
    MSFlexGrid2 = new QListWidget(Picture3);
    v->addWidget(MSFlexGrid2, 1);
    Picture3->hide();
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(MSFlexGrid2, &QListWidget::currentRowChanged, this, [this](int r) {
        // beginNewKind clears the selection with row -1, which is no choice of a kind.
        if (r < 0) return;
        // Another kind while the one shown is typed over: asked on the one shown.
        const auto showRow = [this](int row) {
            const QSignalBlocker quiet(MSFlexGrid2);
            MSFlexGrid2->setCurrentRow(row);
        };
        if (kindWork_->mayLeave([&] { showRow(kindRow_); }, [&] { showRow(r); })) MSFlexGrid2_Click();
    });
}

// Row n of the list shows kinds_[n]. Adding, renaming and deleting have to change both alike, or a
// later rename or delete would hit another kind's ID.
void frm装修违章处理::显示装修违章性质() {
    kinds_ = LoadViolationKinds(db_);
    MSFlexGrid2->clear();
    for (const ViolationKind& k : kinds_) MSFlexGrid2->addItem(k.text);
    refillKindChoices();
}

void frm装修违章处理::refillKindChoices() {
    // The kind typed in the details stays, and so does whether the details hold typed work.
    const bool clean = detailsWork_ && !detailsWork_->unsaved();
    const QString typed = Combo2->currentText();
    Combo2->clear();
    for (const ViolationKind& k : kinds_) Combo2->addItem(k.text);
    // Clearing the combo wipes the typed text, and the first item added would take its place, so
    // the text is put back after the refill.
    Combo2->setEditText(typed);
    if (clean) detailsWork_->mark();
}

// Opens or closes the panel. Closing asks about a half-typed kind first; opening starts with an
// empty field.
void frm装修违章处理::Command9_Click() {
    if (Picture3->isVisible()) {
        if (!kindWork_->mayDrop()) return;
        kindWork_->mark();  // dropped: the panel begins a new kind when it opens
    }
    Picture3->setVisible(!Picture3->isVisible());
    if (!Picture3->isVisible()) return;
    Picture3->raise();
    beginNewKind();
}

// Puts the panel into its state for a new kind: no row selected, nothing to delete. The mark
// follows the clearing, so the empty field counts as unchanged.
void frm装修违章处理::beginNewKind() {
    newKind_ = true;
    Command10->setText(QStringLiteral("取消"));
    MSFlexGrid2->setCurrentRow(-1);
    kindRow_ = -1;
    Text5->clear();
    kindWork_->mark();
    Command12->setEnabled(false);
    Text5->setFocus();
}

// The row must be a valid index into kinds_; callers check it. Command10 now offers a new kind
// instead of cancelling one, in step with newKind_.
void frm装修违章处理::selectKind(int row) {
    newKind_ = false;
    Command10->setText(QStringLiteral("新增"));
    Text5->setText(kinds_[row].text);
    kindRow_ = row;
    kindWork_->mark();
    Command12->setEnabled(true);
}

void frm装修违章处理::MSFlexGrid2_Click() {
    const int r = MSFlexGrid2->currentRow();
    if (r >= 0 && r < kinds_.size()) selectKind(r);
}

void frm装修违章处理::Command10_Click() {
    if (newKind_) {
        // With no kinds there is nothing to go back to, so the panel stays on the new one.
        if (kinds_.isEmpty()) return;
        kindWork_->mark();  // the new kind is given up
        // With no row selected, -1 becomes 0 and the first kind is shown. Changing the row loads
        // the kind through currentRowChanged; if the row is already current, no signal comes and
        // selectKind is called directly.
        const int r = std::max(0, MSFlexGrid2->currentRow());
        if (MSFlexGrid2->currentRow() != r) MSFlexGrid2->setCurrentRow(r);
        else selectKind(r);
        return;
    }
    if (!kindWork_->mayDrop()) return;
    beginNewKind();
}

void frm装修违章处理::Command11_Click() {
    const QString text = Text5->text();
    // Blank text is turned away, but other text is stored with its outer spaces, since only the
    // test trims it.
    if (text.trimmed().isEmpty()) {
        MsgBox(kEmptyKindText, kAppTitle);
        Text5->setFocus();
        return;
    }
    try {
        if (newKind_) {
            const qint64 id = AddViolationKind(db_, text);
            // Marked before the selection moves, or the row change below would ask about the text
            // just stored. That row change also ends the new-kind state through selectKind: as a
            // fifth kind, it selects row 4.
            kindWork_->mark();
            kinds_ << ViolationKind{id, text};
            MSFlexGrid2->addItem(text);
            MSFlexGrid2->setCurrentRow(int(kinds_.size()) - 1);
        } else {
            const int r = MSFlexGrid2->currentRow();
            if (r < 0 || r >= kinds_.size()) return;
            // The database comes first, so a failed rename leaves kinds_ and the list unchanged.
            RenameViolationKind(db_, kinds_[r].id, text);
            kindWork_->mark();
            kinds_[r].text = text;
            MSFlexGrid2->item(r)->setText(text);
        }
    } catch (const DbError& e) {
        refused(e);
        // refused reloads the violations but not the kinds, so after a conflict those are read
        // again here.
        if (dynamic_cast<const ConcurrencyError*>(&e)) 显示装修违章性质();
        return;
    }
    refillKindChoices();
}

void frm装修违章处理::Command12_Click() {
    const int r = MSFlexGrid2->currentRow();
    if (newKind_ || r < 0 || r >= kinds_.size()) return;
    if (MsgBox(QStringLiteral("确认要删除违章性质“%1”？已记录的违章不受影响。").arg(kinds_[r].text), kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteViolationKind(db_, kinds_[r].id);
        // The deleted kind's text is no longer work to keep, so the row change caused by the
        // removal raises no question.
        kindWork_->mark();
    } catch (const DbError& e) {
        refused(e);
        return;
    }
    kinds_.removeAt(r);
    // takeItem hands ownership of the item to the caller, which therefore deletes it.
    delete MSFlexGrid2->takeItem(r);
    refillKindChoices();
    // Removing the item may select a neighbour; this clears that selection and the field.
    beginNewKind();
}

void frm装修违章处理::Command13_Click() {
    if (!kindWork_->mayDrop()) return;
    // The field keeps its text while hidden. Without the mark, closing the dialog would ask again
    // about text already given up.
    kindWork_->mark();
    Picture3->hide();
}
