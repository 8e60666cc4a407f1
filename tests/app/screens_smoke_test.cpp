#include "app/screens.h"
#include "common/run_progress.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include "demo_posts.h"
#include "support/wait.h"
#include "support/widgets.h"
#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Every screen of the program opens on the demo estate, as a clerk of the demo's
// cashier post, and closes again without a database error.
class ScreensSmoke : public DbTest {};

TEST_F(ScreensSmoke, EveryScreenOpensAndClosesOnTheDemoEstate) {
    LoadDemoData(db());
    LoginAs(QStringLiteral("1001"), QStringLiteral("D01"), QStringLiteral("P01"));
    RegisterAllScreens();
    const QStringList screens = RegisteredScreens();
    ASSERT_GT(screens.size(), 20);
    for (const QString& name : screens) {
        SCOPED_TRACE(name.toStdString());
        ui.clear();
        if (KindOfScreen(name) == ScreenKind::Modal) {
            // Closes the screen once its own event loop runs (a screen that refuses to open
            // returns before that).
            bool closed = false;
            std::function<void()> closer = [&] {
                if (QWidget* w = QApplication::activeModalWidget(); w && !IsProgressDialog(w)) {
                    w->close();
                    closed = true;
                } else if (!closed) {
                    QTimer::singleShot(20, closer);
                }
            };
            QTimer::singleShot(20, closer);
            RunScreen(name, ScreenRequest{});
            closed = true;
        } else {
            QPointer<QWidget> w = ShowScreen(name, ScreenRequest{});
            QCoreApplication::processEvents();
            if (w) w->close();
            QCoreApplication::processEvents();
        }
        for (const QString& text : ui.texts())
            EXPECT_FALSE(text.contains(QStringLiteral("SQL")) || text.contains(QStringLiteral("数据库错误")) ||
                         text.contains(QStringLiteral("no such")) || text.contains(QStringLiteral("syntax")))
                << text.toStdString();
    }
}

// The walks close every modal screen they open, but not a run's progress dialog: closing it
// cancels the run, which a slow machine shows after half a second.
TEST(OpenClosingModalsCheck, ARunsProgressDialogIsLeftToTheRun) {
    QWidget screen;
    screen.show();
    bool ranToItsEnd = true;
    int asked = -1;
    OpenClosingModals([&] {
        {
            RunProgress progress(&screen, QStringLiteral("正在生成扣缴单"), 3);
            progress.dialog()->show();
            ASSERT_TRUE(WaitFor([&] { return progress.dialog()->isVisible(); }));
            for (int done = 1; done <= 3; ++done) {
                QTest::qWait(50);  // the closer's turns while the run works
                ranToItsEnd = progress.step(done) && ranToItsEnd;
            }
        }
        QDialog dialog(&screen);
        asked = dialog.exec();
    });
    EXPECT_TRUE(ranToItsEnd) << "the walk cancelled the run";
    EXPECT_EQ(asked, QDialog::Rejected);  // the screen's own dialog is closed
}
