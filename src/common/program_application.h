#pragma once
#include <QApplication>
#include <functional>

// The program's application object. An exception that escapes an event handler (a slot, a
// key or mouse handler, a timer) is reported in words through the message box, and the
// program goes on: the work of every window, saved or not, stays as it was.
class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs the delivery of one event; an exception escaping it becomes a message box (false).
bool DeliverReportingExceptions(const std::function<bool()>& deliver);
