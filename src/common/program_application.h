#pragma once
#include <QApplication>
#include <QPointer>
#include <functional>

// The program's application object. An exception that escapes an event handler (a slot, a
// key or mouse handler, a timer) is reported in words through the message box, and the
// program goes on: the work of every window, saved or not, stays as it was.
//
// A transaction belongs to the handler that opened it (EventHandlerScope): while a run holds
// a write transaction open on the program's connection and processes events inside it, user
// input (mouse, keys, wheel, shortcuts, a close) reaches only a modal window opened during the
// run (its progress dialog with its stop, or a question it asks); other windows take none.
// An exception reported meanwhile is shown once the transaction has ended, as a box's own
// event loop would run inside the run.
class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool heldByRun(QObject* receiver, QEvent* event) const;
    // The modal window active when an event was last delivered outside a transaction: one the
    // run did not open.
    QPointer<QWidget> modalBeforeRun_;
};

// Runs the delivery of one event; an exception escaping it becomes a message box (false).
bool DeliverReportingExceptions(const std::function<bool()>& deliver);
