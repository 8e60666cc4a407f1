/*
 * Lays out the household's own boxes above a member editor panel, then loads, checks and saves the
 * household. The constructor reads no household data itself: it takes the two keys from the
 * request, and the load waits until the window is first shown. householdKey_ decides whether a
 * save inserts or updates, and asRead_ carries the values last read into that save, where they are
 * compared with the stored row. Load and save both end in work_->mark(), once the boxes and the
 * database agree.
 */
#include "households/household_details_form.h"
#include "common/screens_requests.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "households/household_record.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/member_editor.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frm业户信息::frm业户信息(Db& db, const ScreenRequest& request, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("frm业户信息"));
    setWindowTitle(QStringLiteral("业户信息"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size of the form at least; the members grid grows with the window.
    setMinimumSize(TwipsToPixels(9630), TwipsToPixels(8130));
    resize(TwipsToPixels(9630), TwipsToPixels(8130));

    const HouseholdInfoRequest none;
    const HouseholdInfoRequest& r = RequestAs<HouseholdInfoRequest>(request) ? *RequestAs<HouseholdInfoRequest>(request) : none;
    // Keys are held as text, with empty meaning none. A request key of 0 or less becomes empty,
    // householdKey() then gives 0, and SaveHousehold takes 0 as an insert.
    householdKey_ = r.householdId > 0 ? QString::number(r.householdId) : QString();
    roomKey_ = r.roomId > 0 ? QString::number(r.roomId) : QString();

    auto* outer = new QVBoxLayout(this);
    Frame1[0] = new QGroupBox(QStringLiteral("业户信息"), this);
    Frame1[0]->setObjectName(QStringLiteral("Frame1_0"));
    auto* g = new QGridLayout(Frame1[0]);
    for (int i = 0; i < kHouseholdBoxes; ++i) {
        // Box 10, the remark, takes several lines and so is another widget class. That is why
        // Text2 holds plain QWidget pointers and its text goes through BoxText and SetBoxText.
        QWidget* box = i == 10 ? static_cast<QWidget*>(new QPlainTextEdit(Frame1[0])) : new QLineEdit(Frame1[0]);
        box->setObjectName(QStringLiteral("Text2_%1").arg(i));
        Text2[i] = box;
    }
    Text2[10]->setFixedHeight(TwipsToPixels(840));
    for (int i = 0; i < kHouseholdBoxes; ++i)
        if (auto* e = qobject_cast<QLineEdit*>(Text2[i]); e && !HouseholdBoxSample(i).isEmpty()) WidenBoxFor(e, HouseholdBoxSample(i));
    Check1 = new QCheckBox(QStringLiteral("允许短信通知"), Frame1[0]);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command3 = new QPushButton(QStringLiteral("确定(&T)"), Frame1[0]);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new QPushButton(QStringLiteral("关闭"), Frame1[0]);
    Command2->setObjectName(QStringLiteral("Command2"));
    const auto& labels = HouseholdBoxLabels();
    // Each box uses two grid columns, the label in col * 2 and the field right of it. The remark,
    // put(3, 0, 10, 3), fills columns 1 to 3, so Check1 can start at column 4 of the same row.
    auto put = [&](int row, int col, int i, int span = 1) {
        g->addWidget(new QLabel(labels[i], Frame1[0]), row, col * 2);
        g->addWidget(Text2[i], row, col * 2 + 1, 1, span);
    };
    for (int i = 0; i < 3; ++i) put(0, i, i);
    for (int i = 3; i < 7; ++i) put(1, i - 3, i);
    for (int i = 7; i < 10; ++i) put(2, i - 7, i);
    put(3, 0, 10, 3);
    g->addWidget(Check1, 3, 4, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    g->addLayout(buttons, 3, 6, 1, 2);
    outer->addWidget(Frame1[0]);

    Frame1[1] = new QGroupBox(QStringLiteral("业户(成员)信息"), this);
    Frame1[1]->setObjectName(QStringLiteral("Frame1_1"));
    auto* m = new QVBoxLayout(Frame1[1]);
    Members = new MemberEditorPanel(db_, MemberEditorPanel::Host::Details, Frame1[1]);
    // Asked at the time of use, not copied: the key is still 0 for a new household and changes
    // when Command3_Click first saves it.
    Members->householdKey = [this] { return householdKey(); };
    m->addWidget(Members);
    // Stays disabled until Form_Activate or a save has succeeded, so a failed load leaves the
    // members locked.
    Frame1[1]->setEnabled(false);
    outer->addWidget(Frame1[1], 1);
    // Wider than its usual size where the phone, ID card and date boxes need it.
    resize(size().expandedTo(minimumSizeHint()));

    work_ = new UnsavedWork(this, QStringLiteral("业户信息"));
    QList<QWidget*> householdBoxes(Text2.begin(), Text2.end());
    householdBoxes << Check1;
    work_->watch(householdBoxes);
    // Tests isHidden() and not isVisible(), because a button that was not hidden explicitly still
    // counts as invisible before the window is shown.
    work_->savesBy([this] { Command3_Click(); }, [this] { return !Command3->isHidden(); });
    work_->alsoAsks(Members->work());
    // Opened for viewing: nothing here saves.
    if (r.viewOnly)
        for (QPushButton* b : {Command3, Members->Command5, Members->Command6, Members->Command7}) b->hide();
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frm业户信息::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // A show event comes again whenever the window is shown anew. The flag is set before the load,
    // so a later show does not overwrite typed text, and a failed load is not repeated.
    if (!loaded_) {
        loaded_ = true;
        Form_Activate();
    }
}

void frm业户信息::Form_Activate() {
    try {
        if (householdKey_.isEmpty()) {
            Frame1[1]->setEnabled(true);
            for (QWidget* b : Text2) SetBoxText(b, QString());
            for (QWidget* b : Members->Text3) SetBoxText(b, QString());
            Members->Grid2->setRows(1);
            Members->resetEditor();
            work_->mark();
            return;
        }
        // When no row is found, asRead_ stays empty and the next save goes out without a
        // comparison.
        if (std::optional<HouseholdRow> h = LoadHousehold(db_, householdKey())) {
            asRead_ = h->boxes;
            for (int i = 0; i < kHouseholdBoxes; ++i) SetBoxText(Text2[i], h->boxes.text2[i]);
            Check1->setChecked(h->boxes.sms);
        }
        Members->loadMembers(householdKey());
        Members->startForDetails();
        Frame1[1]->setEnabled(true);
        work_->mark();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void frm业户信息::Command3_Click() {
    HouseholdBoxes b;
    for (int i = 0; i < kHouseholdBoxes; ++i) b.text2[i] = BoxText(Text2[i]);
    b.sms = Check1->isChecked();
    if (auto problem = CheckHouseholdBoxes(b)) {
        MsgBox(problem->message, kAppTitle);
        // A missing name is reported with box -1, which moves no focus.
        if (problem->box >= 0) Text2[problem->box]->setFocus();
        return;
    }
    try {
        qint64 key = SaveHousehold(db_, HouseholdSaveKind::Details, householdKey(), roomId(), b,
                                   householdKey_.isEmpty() || !asRead_ ? nullptr : &*asRead_);
        // From here on the window edits this row: a second press after a first insert updates it
        // instead of inserting another household.
        householdKey_ = QString::number(key);
        // Read back because the save may store other text than was typed, such as normalised
        // dates. With the old values kept, the next save would take this window's own change for
        // another workstation's.
        if (std::optional<HouseholdRow> saved = LoadHousehold(db_, key)) asRead_ = saved->boxes;
        Frame1[1]->setEnabled(true);
        work_->mark();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void frm业户信息::Command2_Click() { reject(); }

// 关闭, Escape and the title bar's close ask before typed work is dropped.
void frm业户信息::reject() {
    if (work_->mayDrop()) QDialog::reject();
}

// However the window closes, a household key it holds goes back to the opener.
void frm业户信息::done(int r) {
    if (!householdKey_.isEmpty()) {
        // Set before QDialog::done(), which ends the modal loop. Since QDialog::reject() also
        // comes through here, cancelling a window that holds a key still returns Accepted.
        setProperty("result", QVariantMap{{QStringLiteral("ZH_ID"), householdKey()}});
        r = QDialog::Accepted;
    }
    QDialog::done(r);
}
