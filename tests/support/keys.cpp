#include "support/keys.h"
#include "common/screens.h"
#include "support/wait.h"
#include <QApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

void TypeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void PressKey(int key, Qt::KeyboardModifiers mods) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w) << "no widget has the focus";
    QTest::keyClick(w, Qt::Key(key), mods);
}

void TabTo(QWidget* target, int presses) {
    for (int i = 0; i < presses && QApplication::focusWidget() != target; ++i) PressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), target) << target->objectName().toStdString() << " is not reached by Tab";
}

bool ActivateWindow(QWidget* w) {
    // a screen shown a moment ago raises itself once more: after that, not during the keys
    WaitFor([] { return PendingScreenRaises() == 0; });
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kEventWaitMs) {
        w->raise();
        w->activateWindow();
        if (QTest::qWaitFor([w] { return w->isActiveWindow(); }, 100)) {
            QTest::qWait(20);  // still ours once pending activations are delivered
            if (w->isActiveWindow()) return true;
        }
    }
    return w->isActiveWindow();
}

void FocusOn(QWidget* w) {
    ASSERT_TRUE(w);
    WaitFor([] { return PendingScreenRaises() == 0; });
    if (!w->window()->isActiveWindow()) ActivateWindow(w->window());
    w->setFocus();
    ASSERT_TRUE(WaitFor([w] {
        if (!w->hasFocus()) w->setFocus();
        return w->hasFocus();
    })) << w->objectName().toStdString() << " does not take the focus";
}

void PressOn(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    FocusOn(w);
    QTest::keyClick(w, Qt::Key(key), mods);
}

void ClickIntoDateBox(QWidget* box, int at) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!edit) edit = box->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    const QFontMetrics m(edit->font());
    const QString text = edit->text();
    const int x = edit->contentsMargins().left() + m.horizontalAdvance(text.left(at)) + m.horizontalAdvance(text.mid(at, 1)) / 2 + 2;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString() << " does not take the focus";
}
