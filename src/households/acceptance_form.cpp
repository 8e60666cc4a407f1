/*
 * Shows the acceptance record of one room and household in four boxes and saves or deletes it. The
 * request supplies both ids, the record is loaded whenever the window is shown, and the buttons
 * act on what the boxes hold. UnsavedWork watches the boxes; mark() is called after each load,
 * save or deletion so that their contents then count as settled.
 */
#include "households/acceptance_form.h"
#include "common/screens_requests.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/acceptance.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

Frm新进户验收情况::Frm新进户验收情况(Db& db, const ScreenRequest& request, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("Frm新进户验收情况"));
    setWindowTitle(QStringLiteral("新进户验收情况"));
    const AcceptanceRequest none;
    // A request of another kind, or none, gives the defaults of an empty AcceptanceRequest. The
    // reference stays valid because none lives to the end of the constructor.
    const AcceptanceRequest& r = RequestAs<AcceptanceRequest>(request) ? *RequestAs<AcceptanceRequest>(request) : none;
    roomId_ = int(r.roomId);
    zhId_ = r.householdId;
    resize(TwipsToPixels(8400), TwipsToPixels(6000));

    auto* g = new QGridLayout(this);
    Label1 = new QLabel(r.caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, 0, 0, 1, 4);
    const QString labels[4] = {QStringLiteral("验收日期"), QStringLiteral("物业验收人员"), QStringLiteral("开发商验收人员"),
                               QStringLiteral("验收情况")};
    for (int i = 0; i < 4; ++i) {
        Label2[i] = new QLabel(labels[i], this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        // The last box is a multi-line editor, the others are single lines. Hence the array holds
        // plain widgets, read and written through BoxText and SetBoxText.
        Text1[i] = i == 3 ? static_cast<QWidget*>(new QPlainTextEdit(this)) : new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        g->addWidget(Label2[i], i + 1, 0);
        g->addWidget(Text1[i], i + 1, 1, 1, i == 0 ? 1 : 3);
    }
    Text1[0]->setMaximumWidth(TwipsToPixels(1800));
    g->setRowStretch(4, 1);
    const QString captions[3] = {QStringLiteral("存  盘"), QStringLiteral("删  除"), QStringLiteral("退  出")};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(captions[i], this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        g->addWidget(Command1[i], 5, i + 1);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm")}) {
        auto* panel = new QLabel(StatusBar1);
        ShowClockIn(panel, format);
        StatusBar1->addWidget(panel);
    }
    g->addWidget(StatusBar1, 6, 0, 1, 4);
    for (int i = 0; i < 3; ++i) setTabOrder(Text1[i], Text1[i + 1]);
    setTabOrder(Text1[3], Command1[0]);
    setTabOrder(Command1[0], Command1[1]);
    setTabOrder(Command1[1], Command1[2]);
    work_ = new UnsavedWork(this, QStringLiteral("验收情况"));
    // The boxes must exist before they can be watched, so this comes after the layout has been
    // built.
    work_->watch(QList<QWidget*>(Text1.begin(), Text1.end()));
    work_->savesBy([this] { save(); });
}

// Every show event reloads the record, so text typed but not saved is replaced by what the
// database holds.
void Frm新进户验收情况::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Form_Activate();
}

void Frm新进户验收情况::ClearText() {
    for (QWidget* b : Text1) SetBoxText(b, QString());
}

void Frm新进户验收情况::Form_Activate() {
    try {
        if (std::optional<AcceptanceRecord> r = LoadAcceptance(db_, roomId_, zhId_)) {
            for (int i = 0; i < 4; ++i) SetBoxText(Text1[i], r->text[i]);
        } else {
            ClearText();
            // A new record starts with today's date and the other boxes blank.
            SetBoxText(Text1[0], TodayText());
        }
        // Marked after filling, otherwise the loaded text itself would count as a change by the
        // user.
        work_->mark();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm新进户验收情况::closeWindow() {
    // Inside an MDI area the surrounding subwindow has to be closed; closing the widget alone
    // would leave its frame behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

bool Frm新进户验收情况::save() {
    AcceptanceRecord r;
    for (int i = 0; i < 4; ++i) r.text[i] = BoxText(Text1[i]);
    if (auto problem = CheckAcceptance(r)) {
        MsgBox(problem->message, QStringLiteral("警告"));
        // The index is -1 when the problem concerns two boxes together; it must not be used as an
        // array position then.
        if (problem->box >= 0) Text1[problem->box]->setFocus();
        return false;
    }
    try {
        SaveAcceptance(db_, roomId_, zhId_, r);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return false;
    }
    work_->mark();
    return true;
}

void Frm新进户验收情况::Command1_Click(int index) {
    if (index == 0) {
        // A refused or failed save keeps the window open with the text intact.
        if (save()) closeWindow();
        return;
    }
    if (index == 1) {
        try {
            DeleteAcceptance(db_, roomId_, zhId_);
        } catch (const DbError& e) {
            ShowErrorBrief(e);
            // After a failed deletion the window stays open and the contents are not marked as
            // settled.
            return;
        }
        work_->mark();  // the record is gone: what the boxes hold is dropped with it
    }
    closeWindow();
}
