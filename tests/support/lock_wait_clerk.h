#pragma once
// A clerk in front of a save that waits for another session's lock (common/lock_wait.h): a timer of
// the window's thread looks at the wait's box as the window's events go on, keeps what it says,
// and acts on it.
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class Db;
class QDialog;

class LockWaitClerk {
public:
    // `act` gets the box and its words at each tick while the box shows, until it returns true.
    explicit LockWaitClerk(std::function<bool(QDialog* box, const QString& words)> act);
    ~LockWaitClerk();
    LockWaitClerk(const LockWaitClerk&) = delete;
    LockWaitClerk& operator=(const LockWaitClerk&) = delete;

    // Ticks of the timer delivered while the box showed: the window's events went on.
    int ticksWhileShown() const { return ticks_; }
    // Each text the box showed, in order, the first line of each (the second counts the seconds).
    const QStringList& words() const { return words_; }
    bool acted() const { return acted_; }
    // Clicks the box's 取消.
    static void cancel(QDialog* box);

private:
    QTimer timer_;
    std::function<bool(QDialog*, const QString&)> act_;
    int ticks_ = 0;
    QStringList words_;
    bool acted_ = false;
};

// A session that holds a lock for a test ends itself after the test's bound (PostgreSQL's
// idle_in_transaction_session_timeout, on that session alone): a wait that held the window's
// thread, as a fault would, still comes to an end, and the test fails in words instead of hanging.
void EndsItselfAfterTheBound(Db& holder);

// The holder of a lock as the words of another workstation's wait name it: the address of a test
// connection and the workstation's name; empty on SQLite, which does not tell.
QString LocalHolderWords(Db& db);
