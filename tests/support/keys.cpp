/*
 * Delivers keys and clicks to widgets and settles which widget has the focus before a test goes
 * on. A startup hook records the windows that gain the focus, and the waiting functions turn to
 * that list when no visible window is active. The functions that follow the focus first let the
 * pending screen raises run out, since a late raise would move the activation in the middle of the
 * keys.
 */
#include "support/keys.h"
#include "common/screens.h"
#include "support/wait.h"
#include "support/widgets.h"
#include <QApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTest>

namespace {
// The windows that held the focus, the latest first: where the window system hands the
// activation back to when the active window goes. The offscreen platform hands it to none.
QList<QPointer<QWidget>>& FocusWindows() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void TrackFocusWindows() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) {
        if (!now) return;
        QWidget* window = now->window();
        QList<QPointer<QWidget>>& windows = FocusWindows();
        // Deleted windows and the window's own earlier entry go first, so a window stands in the
        // list once: focus moving A, B, A leaves A, B.
        windows.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
        windows.prepend(window);
    });
}
Q_COREAPP_STARTUP_FUNCTION(TrackFocusWindows)

// When no window holds the activation, brings back the one that held the focus last.
void BringBackFocusWindow() {
    // A visible active window keeps the activation, even when none of its widgets has the focus.
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return;
    for (const QPointer<QWidget>& w : FocusWindows())
        if (w && w->isVisible() && !IsProgressDialog(w)) {
            ActivateWindow(w);
            return;
        }
}

std::string WidgetName(const QWidget* w) {
    if (!w) return "no widget";
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()).toStdString();
}
}  // namespace

void TypeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The digit '7' gives Qt::Key_0 + 7, which is Qt::Key_7; other characters travel in the
        // event's text alone.
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    ASSERT_TRUE(w);
    QTest::keyClick(w, Qt::Key(key), mods);
}

QWidget* FocusedWidget() {
    WaitFor([] { return PendingScreenRaises() == 0; });
    WaitFor([] {
        if (QApplication::focusWidget()) return true;
        BringBackFocusWindow();
        return QApplication::focusWidget() != nullptr;
    });
    // The wait's result is not looked at: after a timeout this returns nullptr, which the callers
    // assert on.
    return QApplication::focusWidget();
}

void PressKey(int key, Qt::KeyboardModifiers mods) {
    QWidget* w = FocusedWidget();
    ASSERT_TRUE(w) << "no widget has the focus";
    QTest::keyClick(w, Qt::Key(key), mods);
}

::testing::AssertionResult FocusComesTo(QWidget* w) {
    if (!w) return ::testing::AssertionFailure() << "no widget to take the focus";
    WaitFor([] { return PendingScreenRaises() == 0; });
    const bool came = WaitFor([w] {
        if (QApplication::focusWidget() == w) return true;
        BringBackFocusWindow();
        return QApplication::focusWidget() == w;
    });
    if (came) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << WidgetName(w) << " does not have the focus; "
                                         << WidgetName(QApplication::focusWidget()) << " has it";
}

void TabTo(QWidget* target, int presses) {
    ASSERT_TRUE(target);
    // The focus is read before each Tab, so a target that already has it costs no key. The
    // assertion after the loop looks at where the last Tab led.
    for (int i = 0; i < presses; ++i) {
        QWidget* w = FocusedWidget();
        ASSERT_TRUE(w) << "no widget has the focus";
        if (w == target) return;
        QTest::keyClick(w, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), target) << target->objectName().toStdString() << " is not reached by Tab";
}

bool ActivateWindow(QWidget* w) {
    // a screen shown a moment ago raises itself once more: after that, not during the keys
    WaitFor([] { return PendingScreenRaises() == 0; });
    QElapsedTimer t;
    t.start();
    // Each round asks again and allows 100 ms. A window that loses the activation in the 20 ms
    // that follow starts another round.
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
    // In a window that is not active, setFocus only marks the widget to get the focus later, so
    // each poll brings the window forward before it asks again.
    ASSERT_TRUE(WaitFor([w] {
        if (w->hasFocus()) return true;
        if (!w->window()->isActiveWindow()) ActivateWindow(w->window());
        w->setFocus();
        return w->hasFocus();
    })) << w->objectName().toStdString() << " does not take the focus";
}

void PressOn(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    FocusOn(w);
    QTest::keyClick(w, Qt::Key(key), mods);
}

void ClickIntoDateBox(QWidget* box, int at) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    // A composite date box keeps its text in a child line edit; a plain box is the edit itself.
    if (!edit) edit = box->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    const QFontMetrics m(edit->font());
    const QString text = edit->text();
    // For at = 5 in "2026-12-17", x is the left margin, the width of "2026-", half the width of
    // "1" and 2 pixels.
    const int x = edit->contentsMargins().left() + m.horizontalAdvance(text.left(at)) + m.horizontalAdvance(text.mid(at, 1)) / 2 + 2;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
    ASSERT_TRUE(FocusComesTo(box));
}
