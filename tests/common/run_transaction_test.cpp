#include "common/db.h"
#include "common/run_progress.h"
#include "support/db_fixture.h"
#include <QCloseEvent>
#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

namespace {
// The window's close button, as the window system sends it.
void CloseButton(QWidget& w) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w.windowHandle(), &e);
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

// A handler that interrupts an open transaction (a timer, a queued call) reads what the
// connection sees, but every way of writing is refused in words, and nothing of it is kept.
TEST_F(RunTransaction, AHandlerThatInterruptsATransactionReadsButDoesNotWrite) {
    db().exec("CREATE TABLE run_probe (n INTEGER)");
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"a save of its own", [&] {
             Transaction t(db());
             db().exec("INSERT INTO run_probe (n) VALUES (1)");
             t.commit();
         }},
        {"a statement", [&] { db().exec("UPDATE run_probe SET n = n + 10"); }},
        {"a statement in a WITH", [&] { db().exec("WITH d AS (SELECT 1 AS x) DELETE FROM run_probe WHERE n IN (SELECT x FROM d)"); }},
        {"rows one by one", [&] { db().execEachRow("INSERT INTO run_probe (n) VALUES (?)", 2, [](int i, QVariantList& v) { v << i; }); }},
    };
    QStringList refused;
    int seen = -1;
    {
        Transaction run(db());
        db().exec("INSERT INTO run_probe (n) VALUES (5)");
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                seen = db().scalar("SELECT COUNT(*) FROM run_probe").toInt();
                for (const auto& [what, write] : writes) {
                    try {
                        write();
                    } catch (const DbError& e) {
                        if (e.number() == kBusyElsewhereError && e.text() == kBusyElsewhereText) refused << what;
                    }
                }
            },
            Qt::QueuedConnection);
        QCoreApplication::processEvents();
        run.commit();
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(refused, QStringList({"a save of its own", "a statement", "a statement in a WITH", "rows one by one"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM run_probe").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT SUM(n) FROM run_probe").toInt(), 5);
}
