/*
 * Delivers the application's events, turning exceptions that escape a handler into messages and
 * holding back user input while another handler's transaction is open. On the windows' thread,
 * notify() records the modal window while no transaction is open, and otherwise asks heldByRun
 * whether to withhold the event. Messages raised during a transaction collect in
 * gEscapedWhileRunHeld and are shown from the event loop after it ends.
 */
#include "common/program_application.h"
#include "common/db.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QThread>
#include <exception>

namespace {
// The program's connection, when the calling thread is the windows' and a handler of it holds
// its transaction open.
Db* TransactionOfWindows() {
    QCoreApplication* app = QCoreApplication::instance();
    // The thread is compared before transactionLevel(), so another thread never queries the
    // connection here.
    if (!gConn || !app || QThread::currentThread() != app->thread() || gConn->transactionLevel() == 0) return nullptr;
    return gConn.get();
}

QStringList gEscapedWhileRunHeld;

// Called from catch blocks and from the event loop, so a failing message box must not throw
// further; the text then goes to the log.
void ShowEscapedException(const QString& text) {
    try {
        MsgBox(text, kAppTitle, MsgIcon::Critical);
    } catch (...) {
        qWarning("%s", qPrintable(text));
    }
}

// Declared ahead because it and WhenRunHeldEnds refer to each other.
void ShowEscapedLater();

// Shows the words kept back, from the event loop once the transaction has ended.
void WhenRunHeldEnds(Db& db) {
    // The call is queued so that no message opens inside the connection's own callback.
    db.whenTransactionEnds([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { ShowEscapedLater(); }, Qt::QueuedConnection);
    });
}

void ShowEscapedLater() {
    if (gEscapedWhileRunHeld.isEmpty()) return;
    // Another transaction may have begun before the queued call ran; the texts then wait for that
    // one to end.
    if (Db* held = TransactionOfWindows()) {
        WhenRunHeldEnds(*held);
        return;
    }
    // Emptied before showing, so a text added while a message is open does not alter the list
    // being walked.
    const QStringList texts = std::exchange(gEscapedWhileRunHeld, {});
    for (const QString& text : texts) ShowEscapedException(text);
}

void ReportEscapedException(const QString& description) {
    const QString text = QStringLiteral("程序处理时出错，本次操作没有完成：\n")
                         + (description.trimmed().isEmpty() ? QStringLiteral("未知错误") : description)
                         + QStringLiteral("\n其他窗口和未存盘的数据没有丢失。");
    if (Db* held = TransactionOfWindows()) {
        // Tested before appending: only the first text registers the callback, and later ones are
        // shown along with it.
        if (gEscapedWhileRunHeld.isEmpty()) WhenRunHeldEnds(*held);
        gEscapedWhileRunHeld << text;
        return;
    }
    ShowEscapedException(text);
}

bool IsUserInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event->spontaneous();  // the window's close button, not a window closed by code
    // Paints, timers and other events not listed are still delivered during a transaction.
    default:
        return false;
    }
}
}  // namespace

// After an exception the event counts as unhandled. DbError is caught first so that its own text()
// is used.
bool DeliverReportingExceptions(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const DbError& e) {
        ReportEscapedException(e.text());
    } catch (const std::exception& e) {
        ReportEscapedException(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportEscapedException({});
    }
    return false;
}

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::heldByRun(QObject* receiver, QEvent* event) const {
    if (!IsUserInput(event)) return false;
    Db* held = TransactionOfWindows();
    if (!held || !held->insideAnotherHandlersTransaction()) return false;
    // A window of the platform hands its input on to the widget it is for.
    if (receiver->isWindowType()) return false;
    // The receiver may be a plain object inside a window, so the nearest widget above it decides.
    QObject* o = receiver;
    while (o && !o->isWidgetType()) o = o->parent();
    QWidget* modal = activeModalWidget();
    // A modal window that differs from the recorded one opened during the transaction; its input
    // must pass, or it could not be answered.
    if (!o || !modal || modal == modalBeforeRun_) return true;
    // The modal window's widgets, and the windows it opened (a list's popup).
    for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
        if (w == modal) return false;
    return true;
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    EventHandlerScope handler;
    if (QThread::currentThread() == thread()) {
        if (!TransactionOfWindows()) {
            // Not updated during a transaction, so it keeps the modal window from before it began.
            if (QWidget* modal = activeModalWidget(); modalBeforeRun_ != modal) modalBeforeRun_ = modal;
        } else if (heldByRun(receiver, event)) {
            // Not delivered: a close stays refused, other input is dropped.
            if (event->type() == QEvent::Close) event->ignore();
            else event->accept();
            return true;
        }
    }
    // Wrapped here because exceptions must not travel through Qt's event loop.
    return DeliverReportingExceptions([&] { return QApplication::notify(receiver, event); });
}
