#include "app/screens.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include <QApplication>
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
                if (QWidget* w = QApplication::activeModalWidget()) {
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
