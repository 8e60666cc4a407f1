/*
 * Small helpers for entry windows: focus handling, error boxes, the eight room boxes, arrow
 * buttons and a status bar. ShowSaveError tries ShowRefusal first and falls back to the general
 * error box, so a refusal by rule is worded plainly. ReadRoomBoxes and ShowRoomBoxes are mirror
 * images and depend on the same box order.
 */
#include "property/entry_widgets.h"
#include "common/unsaved_work.h"
#include "common/clock.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "property/entry_values.h"
#include "property/room_entry.h"
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>

namespace {
class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        // The selection waits for the event loop, since the mouse press that gave the focus goes
        // on to place the cursor and would clear it. With edit as context the call lapses if the
        // box is destroyed first.
        if (e->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
};
}

void SelectAllOnFocus(QLineEdit* edit) { edit->installEventFilter(new SelectAllFilter(edit)); }

bool ShowRefusal(const DbError& e) {
    if (!dynamic_cast<const PropertyLockedError*>(&e) && !dynamic_cast<const ConcurrencyError*>(&e)
        && !dynamic_cast<const PropertyInputError*>(&e))
        return false;
    MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    return true;
}

void ShowSaveError(const DbError& e) {
    if (!ShowRefusal(e)) ShowErrorBrief(e);
}


void FocusNextControl(QWidget* from) {
    // The focus chain is a ring, so coming back to the start means that no other control can take
    // the focus, and it stays where it is.
    for (QWidget* n = from->nextInFocusChain(); n && n != from; n = n->nextInFocusChain()) {
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

RoomFields ReadRoomBoxes(const QLineEdit* const* text1) {
    RoomFields f;
    // Index i here must name the same field as index i in ShowRoomBoxes; otherwise showing a room
    // and reading it back would move values between fields.
    QString* boxes[8] = {&f.室, &f.S_CYBH, &f.层次, &f.房型, &f.建筑面积, &f.S_symj, &f.车位面积, &f.字};
    for (int i = 0; i < 8; ++i) *boxes[i] = text1[i]->text();
    return f;
}

void ShowRoomBoxes(QLineEdit* const* text1, const RoomFields& f) {
    const QString texts[8] = {f.室, f.S_CYBH, f.层次, f.房型, f.建筑面积, f.S_symj, f.车位面积, f.字};
    for (int i = 0; i < 8; ++i) text1[i]->setText(texts[i]);
}

std::array<QPushButton*, 2> MakeStepButtons(QWidget* parent, const QString& what) {
    std::array<QPushButton*, 2> buttons{};
    const QStyle::StandardPixmap arrows[2] = {QStyle::SP_ArrowDown, QStyle::SP_ArrowUp};
    const QString tips[2] = {QStringLiteral("下一"), QStringLiteral("上一")};
    for (size_t i = 0; i < 2; ++i) {
        buttons[i] = new QPushButton(parent);
        buttons[i]->setObjectName(QStringLiteral("Command3(%1)").arg(i));
        buttons[i]->setIcon(parent->style()->standardIcon(arrows[i]));
        buttons[i]->setToolTip(tips[i] + what);
        // Otherwise Enter in a dialog could press an arrow button and change the row.
        buttons[i]->setAutoDefault(false);
    }
    return buttons;
}

bool ConfirmDropEdit() { return MayDropWork(QStringLiteral("当前数据")); }

QStatusBar* MakeStaffStatusBar(QWidget* parent, std::array<QLabel*, 7>& panels) {
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    const QStringList texts{QStringLiteral("部门"), u' ' + gDeptName, QStringLiteral("岗位"), u' ' + gPostName, QString(),
                            QString(), QString()};
    for (int i = 0; i < 7; ++i) {
        panels[size_t(i)] = new QLabel(texts[i], bar);
        // Panel 4 alone gets stretch and takes the width left over.
        bar->addWidget(panels[size_t(i)], i == 4 ? 1 : 0);
    }
    ShowClockIn(panels[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(panels[6], QStringLiteral("HH:mm"));
    return bar;
}
