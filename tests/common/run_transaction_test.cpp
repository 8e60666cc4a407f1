#include "common/db.h"
#include "common/run_progress.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "support/wait.h"
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

namespace {
// The window's close button, as the window system sends it.
void CloseButton(QWidget& w) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w.windowHandle(), &e);
}

// A click on a widget as the window system delivers it: to the widget's platform window.
void ClickThroughWindow(QWidget* w) {
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, w->rect().center()));
}

// Processes events until every call queued before has run.
void RunQueued() {
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return ran; }));
}
}  // namespace

class RunTransaction : public DbTest {};

// A run started in a modal dialog holds the program's transaction and processes events: no
// other window takes input (a click, a key, its close button), nor the dialog the run started
// from; the run's progress dialog takes none before it shows, then its 取消. After the run
// every window takes input again.
TEST_F(RunTransaction, OnlyAWindowTheRunOpenedTakesInputWhileItHoldsTheTransaction) {
    QWidget other;
    auto* otherSave = new QPushButton(QStringLiteral("存盘"), &other);
    int otherSaves = 0;
    QObject::connect(otherSave, &QPushButton::clicked, [&] { ++otherSaves; });
    other.show();

    QWidget screen;
    screen.show();
    QDialog start(&screen);
    start.setWindowModality(Qt::WindowModal);
    auto* run = new QPushButton(QStringLiteral("生成"), &start);
    auto* startSave = new QPushButton(QStringLiteral("存盘"), &start);
    startSave->move(0, 40);
    int startSaves = 0;
    QObject::connect(startSave, &QPushButton::clicked, [&] { ++startSaves; });
    start.show();

    bool stopped = false, progressShown = false;
    QObject::connect(run, &QPushButton::clicked, [&] {
        Transaction t(db());
        RunProgress progress(&start, QStringLiteral("正在生成"), 10);
        QTest::mouseClick(otherSave, Qt::LeftButton);
        QTest::keyClick(otherSave, Qt::Key_Space);
        CloseButton(other);
        QTest::mouseClick(startSave, Qt::LeftButton);
        progress.dialog()->show();
        progressShown = progress.dialog()->isVisible();
        QTest::mouseClick(otherSave, Qt::LeftButton);
        auto* cancel = progress.dialog()->findChild<QPushButton*>();
        if (cancel) QTest::mouseClick(cancel, Qt::LeftButton);
        stopped = !progress.step(1);
        t.commit();
    });
    QTest::mouseClick(run, Qt::LeftButton);

    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(otherSaves, 0);
    EXPECT_EQ(startSaves, 0);
    EXPECT_TRUE(other.isVisible());
    QTest::mouseClick(otherSave, Qt::LeftButton);
    QTest::mouseClick(startSave, Qt::LeftButton);
    EXPECT_EQ(otherSaves, 1);
    EXPECT_EQ(startSaves, 1);
    CloseButton(other);
    EXPECT_FALSE(other.isVisible());
}

// Input as the window system delivers it, to the platform windows: during a run the keys
// typed into another window (a text, its save shortcut) and its clicks reach nothing, before
// and after the run's progress dialog shows; the dialog's 取消 stops the run. Afterwards the
// same input reaches the other window.
TEST_F(RunTransaction, ThroughThePlatformWindowsOnlyTheRunsProgressDialogTakesInput) {
    QWidget other;
    auto* name = new QLineEdit(&other);
    auto* otherSave = new QPushButton(QStringLiteral("存盘"), &other);
    otherSave->move(0, 40);
    int clickSaves = 0, keySaves = 0;
    QObject::connect(otherSave, &QPushButton::clicked, [&] { ++clickSaves; });
    auto* saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &other);
    saveKey->setContext(Qt::ApplicationShortcut);
    QObject::connect(saveKey, &QShortcut::activated, [&] { ++keySaves; });
    other.show();
    ASSERT_TRUE(ActivateWindow(&other));  // a shortcut needs an active window
    name->setFocus();
    const auto typeAndClick = [&] {
        QTest::keyClick(other.windowHandle(), 'a');
        QTest::keyClick(other.windowHandle(), Qt::Key_S, Qt::ControlModifier);
        ClickThroughWindow(otherSave);
    };

    QWidget screen;
    auto* run = new QPushButton(QStringLiteral("生成"), &screen);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen, kEventWaitMs));
    bool stopped = false, exposed = false;
    QObject::connect(run, &QPushButton::clicked, [&] {
        Transaction t(db());
        RunProgress progress(&screen, QStringLiteral("正在生成"), 10);
        typeAndClick();
        progress.dialog()->show();
        exposed = QTest::qWaitForWindowExposed(progress.dialog(), kEventWaitMs);
        typeAndClick();
        if (auto* cancel = progress.dialog()->findChild<QPushButton*>()) ClickThroughWindow(cancel);
        stopped = !progress.step(10);
        t.commit();
    });
    ClickThroughWindow(run);

    EXPECT_TRUE(exposed);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(keySaves, 0);
    EXPECT_EQ(clickSaves, 0);
    ASSERT_TRUE(ActivateWindow(&other));
    typeAndClick();
    EXPECT_EQ(name->text(), "a");
    EXPECT_EQ(keySaves, 1);
    EXPECT_EQ(clickSaves, 1);
}

// A handler that interrupts an open transaction (another window's timer, a queued call) reads
// what the connection sees, but every way of writing is refused in words, and nothing of it is
// kept.
TEST_F(RunTransaction, AHandlerThatInterruptsATransactionReadsButDoesNotWrite) {
    db().exec("CREATE TABLE run_probe (n INTEGER)");
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"a save of its own", [&] {
             Transaction t(db());
             db().exec("INSERT INTO run_probe (n) VALUES (1)");
             t.commit();
         }},
        {"a statement", [&] { db().exec("UPDATE run_probe SET n = n + 10"); }},
        {"a plain DELETE", [&] { db().exec("delete from run_probe"); }},
        {"a REPLACE", [&] { db().exec("REPLACE INTO run_probe (n) VALUES (7)"); }},
        {"a statement in a WITH", [&] { db().exec("WITH d AS (SELECT 1 AS x) DELETE FROM run_probe WHERE n IN (SELECT x FROM d)"); }},
        {"rows one by one", [&] { db().execEachRow("INSERT INTO run_probe (n) VALUES (?)", 2, [](int i, QVariantList& v) { v << i; }); }},
    };
    QWidget other;
    const std::pair<const char*, std::function<void(std::function<void()>)>> deliveries[] = {
        {"another window's timer", [&](std::function<void()> f) { QTimer::singleShot(0, &other, f); }},
        {"a queued call", [](std::function<void()> f) { QMetaObject::invokeMethod(QCoreApplication::instance(), f, Qt::QueuedConnection); }},
    };
    for (const auto& [how, deliver] : deliveries) {
        SCOPED_TRACE(how);
        QStringList refused;
        int seen = -1;
        bool ran = false;
        {
            Transaction run(db());
            db().exec("INSERT INTO run_probe (n) VALUES (5)");
            deliver([&] {
                seen = db().scalar("SELECT COUNT(*) FROM run_probe").toInt();
                for (const auto& [what, write] : writes) {
                    try {
                        write();
                    } catch (const DbError& e) {
                        if (e.number() == kBusyElsewhereError && e.text() == kBusyElsewhereText) refused << what;
                    }
                }
                ran = true;
            });
            EXPECT_TRUE(WaitFor([&] { return ran; }));
            run.commit();
        }
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(refused, QStringList({"a save of its own", "a statement", "a plain DELETE", "a REPLACE", "a statement in a WITH",
                                        "rows one by one"}));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM run_probe").toInt(), 1);
        EXPECT_EQ(db().scalar("SELECT SUM(n) FROM run_probe").toInt(), 5);
        db().exec("DELETE FROM run_probe");
    }
}

// An exception that escapes another window's handler during a run opens no box inside the
// run: its words are shown once the run has committed, and not inside a second run that
// begins at once.
TEST_F(RunTransaction, AnotherWindowsExceptionDuringARunIsShownAfterItsCommitOutsideTheNextRun) {
    QWidget other;
    bool thrown = false;
    QStringList boxesInRuns;
    {
        Transaction first(db());
        QTimer::singleShot(0, &other, [&] {
            thrown = true;
            throw std::runtime_error("测试：其他窗口出错");
        });
        EXPECT_TRUE(WaitFor([&] { return thrown; }));
        RunQueued();
        boxesInRuns << ui.texts();
        first.commit();
    }
    {
        Transaction second(db());
        RunQueued();
        boxesInRuns << ui.texts();
        second.commit();
    }
    EXPECT_EQ(boxesInRuns, QStringList());
    EXPECT_TRUE(WaitFor([&] { return !ui.messages.isEmpty(); }));
    RunQueued();
    EXPECT_EQ(ui.texts(), QStringList({QStringLiteral("程序处理时出错，本次操作没有完成：\n测试：其他窗口出错\n其他窗口和未存盘的数据没有丢失。")}));
}
