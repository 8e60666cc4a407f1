#include "support/keys.h"
#include "support/wait.h"
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

// A window that took the activation and has gone (a progress dialog a slow machine showed, a
// dialog the test closed) leaves no window active on the offscreen platform, and a focus given
// then is only recorded: the keys still reach their widget, and the focus awaited comes.
TEST(KeysCheck, KeysReachTheirWidgetAfterAWindowThatTookTheActivationHasGone) {
    QWidget screen;
    auto* box = new QLineEdit(&screen);
    auto* next = new QLineEdit(&screen);
    auto* layout = new QVBoxLayout(&screen);
    layout->addWidget(box);
    layout->addWidget(next);
    screen.show();
    ASSERT_TRUE(ActivateWindow(&screen));
    auto takeTheActivationAndGo = [] {
        QWidget other;
        other.show();
        ASSERT_TRUE(ActivateWindow(&other));
    };
    takeTheActivationAndGo();
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);

    PressKey(box, Qt::Key_A);
    EXPECT_EQ(box->text(), "a");
    PressKey(Qt::Key_B);  // the window that held the focus comes back, its box with it
    EXPECT_EQ(box->text(), "ab");
    PressKey(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(next));

    takeTheActivationAndGo();
    EXPECT_TRUE(FocusComesTo(next));
    takeTheActivationAndGo();
    TabTo(box);
    EXPECT_TRUE(box->hasFocus());
}
