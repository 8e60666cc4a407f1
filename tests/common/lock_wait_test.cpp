// A save that meets another session's lock waits without holding the window: it says what it
// waits for (and whose session holds it, where the database tells), goes on by itself once the
// holder ends, and ends undone in words when the clerk cancels or at its bound; on both databases
// (SQLite's lock is the whole file's, which another connection's write transaction holds).
#include "common/lock_wait.h"
#include "support/db_fixture.h"
#include "support/lock_wait_clerk.h"
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <optional>

namespace {
const LockWaitWords kProbeWait{QStringLiteral("试验记录"), QStringLiteral("保存试验记录")};
}

class LockWaitTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        db().exec("CREATE TABLE tv_lock_probe (id INTEGER PRIMARY KEY, v TEXT)");
        db().exec("INSERT INTO tv_lock_probe VALUES (1, 'a')");
        holder = openSecond();
        EndsItselfAfterTheBound(*holder);
    }
    void TearDown() override {
        held.reset();
        holder.reset();
        DbTest::TearDown();
    }
    // Another workstation's open transaction that changed row 1 (on SQLite: holds the file).
    void hold() {
        held.emplace(*holder);
        holder->exec("UPDATE tv_lock_probe SET v = 'held' WHERE id = 1");
    }
    // The save: row 2 added, then row 1 changed, in one transaction.
    void save(int boundMs = kEventWaitMs) {
        WaitingForLocks(db(), {.words = kProbeWait, .boundMs = boundMs}, [&] {
            ++attempts;
            Transaction t(db());
            db().exec("INSERT INTO tv_lock_probe VALUES (2, 'added')");
            db().exec("UPDATE tv_lock_probe SET v = 'saved' WHERE id = 1");
            t.commit();
        });
    }
    // The words while waiting, first line: the holder named on PostgreSQL, the file on SQLite.
    QString waitingWords() {
        return LockWaitText(kProbeWait, LocalHolderWords(*holder), file(), 0, kEventWaitMs / 1000).section(u'\n', 0, 0);
    }
    QString file() { return isPostgres() ? QString() : QFileInfo(db().spec().database).fileName(); }
    QString probe(int id) { return db().scalar("SELECT v FROM tv_lock_probe WHERE id = ?", {id}).toString(); }
    std::unique_ptr<Db> holder;
    std::optional<Transaction> held;
    int attempts = 0;
};

// The holder ends while the box shows the words: the save goes through by itself, and the
// connection waits for locks as before once the wait is over.
TEST_F(LockWaitTest, AWaitKeepsTheWindowLiveAndEndsWhenTheHolderDoes) {
    hold();
    const QString expected = waitingWords();
    LockWaitClerk clerk([&](QDialog*, const QString& words) {
        if (words.section(u'\n', 0, 0) != expected) return false;  // the holder is learnt meanwhile
        held->rollback();
        return true;
    });
    save();
    EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
    EXPECT_GT(clerk.ticksWhileShown(), 0);
    ASSERT_FALSE(clerk.words().isEmpty());
    EXPECT_EQ(clerk.words().last(), expected);
    EXPECT_TRUE(clerk.words().last().contains(isPostgres() ? "试验记录" : file()));
    EXPECT_GE(attempts, 2);
    EXPECT_EQ(probe(1), "saved");
    EXPECT_EQ(probe(2), "added");
    // No wait of the connection is without end: another session's lock fails a statement in words.
    if (isPostgres()) EXPECT_EQ(db().scalar("SHOW lock_timeout").toString(), "15s");
    else EXPECT_EQ(db().scalar("PRAGMA busy_timeout").toInt(), 15000);
}

// 取消: the wait ends at once, the save is undone whole (the row it had added too) and the words
// say so, naming what was waited for; the holder's change stands.
TEST_F(LockWaitTest, CancelEndsTheWaitAndTheSaveIsUndoneInWords) {
    hold();
    const QString expected = waitingWords();
    LockWaitClerk clerk([&](QDialog* box, const QString& words) {
        if (words.section(u'\n', 0, 0) != expected) return false;
        LockWaitClerk::cancel(box);
        return true;
    });
    try {
        save();
        ADD_FAILURE() << "the save went through";
    } catch (const LockWaitEnded& e) {
        EXPECT_TRUE(e.cancelled());
        EXPECT_EQ(e.text(), LockWaitEndedText(kProbeWait, LocalHolderWords(*holder), file(), true, kEventWaitMs / 1000));
    }
    EXPECT_TRUE(clerk.acted());
    EXPECT_EQ(probe(1), "a");
    EXPECT_EQ(count("tv_lock_probe WHERE id = 2"), 0);
    EXPECT_EQ(holder->scalar("SELECT v FROM tv_lock_probe WHERE id = 1").toString(), "held");
}

// The bound: a wait that reaches it ends undone in its words; a bound of 0 tries once and shows
// nothing; a save that fails for another reason is not tried again, its error as it came.
TEST_F(LockWaitTest, TheBoundEndsTheWaitAndOtherFailuresAreNotTriedAgain) {
    hold();
    for (const int bound : {0, 300}) {
        SCOPED_TRACE(bound);
        attempts = 0;
        try {
            save(bound);
            ADD_FAILURE() << "the save went through";
        } catch (const LockWaitEnded& e) {
            EXPECT_FALSE(e.cancelled());
            EXPECT_TRUE(e.text().startsWith(bound == 0 ? "其他工作站" : "等待其他工作站")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(isPostgres() ? "试验记录" : file())) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("保存试验记录没有完成，已全部撤销。")) << e.text().toStdString();
        }
        if (bound == 0) EXPECT_EQ(attempts, 1);
        EXPECT_EQ(count("tv_lock_probe WHERE id = 2"), 0);
    }
    held->rollback();
    attempts = 0;
    EXPECT_THROW(WaitingForLocks(db(), {.words = kProbeWait}, [&] {
                     ++attempts;
                     db().exec("INSERT INTO tv_lock_probe VALUES (1, 'twice')");
                 }),
                 DbError);
    EXPECT_EQ(attempts, 1);
    EXPECT_THROW(WaitingForLocks(db(), {.words = kProbeWait}, [&] {
                     ++attempts;
                     throw ConcurrencyError("changed elsewhere");
                 }),
                 ConcurrencyError);
    EXPECT_EQ(attempts, 2);
}

// The window's close button, as the window system sends it, pressed at the first look of the
// window's events during its save's wait (before the box shows, the window is still in front of
// the clerk): the window stays, as under a modal box, and its save goes through once the holder
// ends. (A screen closed there was deleted under its own save.)
TEST_F(LockWaitTest, TheWindowsCloseButtonDuringItsWaitLeavesTheWindowToItsSave) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const QPointer<QWidget> alive(window);
    hold();
    bool pressed = false;
    QTimer::singleShot(0, window, [&] {
        pressed = true;
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(window->windowHandle(), &e);
    });
    LockWaitClerk clerk([&](QDialog*, const QString&) {
        if (!pressed) return false;
        held->rollback();
        return true;
    });
    WaitingForLocks(db(), {.words = kProbeWait, .boundMs = kEventWaitMs, .window = window}, [&] {
        Transaction t(db());
        db().exec("UPDATE tv_lock_probe SET v = 'saved' WHERE id = 1");
        t.commit();
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(probe(1), "saved");
    delete window;
}
