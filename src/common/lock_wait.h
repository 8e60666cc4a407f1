#pragma once
#include "common/db.h"
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// A save of a window that meets another session's lock (a row another workstation is changing or
// holds FOR UPDATE, a document number it has taken and not yet committed, SQLite's file while
// another connection writes it) waits for it without holding the window: each attempt of the save
// waits a moment at most (kLockWaitSliceMs) and is undone whole when the lock does not come; the
// window's events then go on for a moment (kLockWaitPauseMs), saying what is waited for and, on
// PostgreSQL, whose session holds it, and the save is tried again. The wait ends when the save
// goes through, when the clerk cancels it, or at its bound: then nothing of the save is kept and
// the words say so (LockWaitEnded).

// What the save waits for, in its words: the data another session holds ("凭证编号和所附的票据")
// and what the save then does ("保存凭证").
struct LockWaitWords {
    QString what;
    QString doing;
};

// The longest wait: longer than the keepalives take to end the session of a workstation the
// network lost (db.h), so that waiting for such a session ends by itself.
constexpr int kLockWaitBoundMs = 120000;
// How long one attempt waits for a lock, and how long the window's events go on between attempts.
constexpr int kLockWaitSliceMs = 100;
constexpr int kLockWaitPauseMs = 150;
// A wait shows its words once it has lasted this long (a lock held for a moment passes unseen).
constexpr int kLockWaitWordsAfterMs = 400;
// The title of the window that shows the words, with its button 取消.
inline const QString kLockWaitTitle = QStringLiteral("正在等待其他工作站");

struct LockWaitOptions {
    LockWaitWords words;
    // 0: a single attempt, without words (a save that need not happen now).
    int boundMs = kLockWaitBoundMs;
    // The window whose save waits: the words show in a box modal to it (none: the active window).
    QWidget* window = nullptr;
};

// The number of a save that stopped waiting for another session's lock.
constexpr int kLockWaitEndedError = -2147217871;

// The wait ended before the lock came: the clerk cancelled it, or it reached its bound. Nothing of
// the save was kept; the text says so and names what was waited for.
class LockWaitEnded : public DbError {
public:
    LockWaitEnded(const QString& text, bool cancelled) : DbError(kLockWaitEndedError, text), cancelled_(cancelled) {}
    bool cancelled() const { return cancelled_; }
private:
    bool cancelled_;
};

// A statement that gave up waiting for another session's lock: PostgreSQL's lock timeout or NOWAIT
// (55P03) or a deadlock it broke (40P01), SQLite's busy file (SQLITE_BUSY and its extended codes).
bool IsLockWait(const DbError& e);

// The words of a wait: while it waits, and when it ended (cancelled or at its bound). `holders`
// names the sessions that hold the lock ("192.168.1.20 PC-CASHIER2", "、" between them), empty
// where the database does not tell; `database` is SQLite's file (empty on PostgreSQL), whose
// whole file is what the wait is for.
QString LockWaitText(const LockWaitWords& words, const QString& holders, const QString& database, int seconds, int boundSeconds);
QString LockWaitEndedText(const LockWaitWords& words, const QString& holders, const QString& database, bool cancelled,
                          int boundSeconds);

namespace lock_wait_detail {
// One bounded wait of a save on `db`; see WaitingForLocks.
class Wait {
public:
    Wait(Db& db, const LockWaitOptions& options);
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    // False where the wait does not apply: inside an open transaction (its undoing is the
    // caller's) or inside another bounded wait of the same connection, which tries again itself.
    bool applies() const { return applies_; }
    // After an attempt that gave up waiting: lets the window's events go on for a moment with the
    // words; throws LockWaitEnded when the clerk cancelled or the bound is reached.
    void pause();

private:
    class State;
    std::unique_ptr<State> state_;
    bool applies_ = false;
};
}  // namespace lock_wait_detail

// Runs `save` (which opens and commits its own transaction) so that a wait for another session's
// lock is bounded and never holds the window: see the top of this file. `save` may run several
// times; each attempt that met a lock was undone whole, so it must do nothing outside the
// database before its transaction ends (or undo it when it throws). Inside an open transaction,
// or inside another such wait on `db`, it runs once as it is.
template <class Save>
auto WaitingForLocks(Db& db, const LockWaitOptions& options, Save&& save) -> decltype(save()) {
    lock_wait_detail::Wait wait(db, options);
    if (!wait.applies()) return save();
    for (;;) {
        try {
            return save();
        } catch (const DbError& e) {
            // Tried again only when the attempt left nothing open behind it.
            if (!IsLockWait(e) || db.transactionLevel() > 0) throw;
        }
        wait.pause();
    }
}
