#include "common/money.h"
#include "common/program_application.h"
#include "support/db_fixture.h"
#include <QKeyEvent>
#include <QPushButton>

class ExceptionGuard : public UiTest {
protected:
    // Space pressed and released on the button, each event delivered as the program's
    // application object delivers it.
    static void SpaceOn(QPushButton& b) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            DeliverReportingExceptions([&] { return QApplication::instance()->notify(&b, &key); });
        }
    }
};

// A slot that throws ends nothing: the clerk reads what failed, and the window works on.
TEST_F(ExceptionGuard, AnExceptionThrownInASlotBecomesAMessageAndTheProgramGoesOn) {
    QPushButton b(QStringLiteral("计算"));
    int clicks = 0;
    enum { MoneyFault, LibraryFault, NoFault } fault = MoneyFault;
    QObject::connect(&b, &QPushButton::clicked, [&] {
        ++clicks;
        if (fault == MoneyFault) throw MoneyRangeError();
        if (fault == LibraryFault) throw std::runtime_error("disk full");
    });
    b.show();
    SpaceOn(b);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("程序处理时出错，本次操作没有完成：\n") + kAmountOutOfRangeText
                                       + QStringLiteral("\n其他窗口和未存盘的数据没有丢失。"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);

    // An exception of the standard library is told in its own words; then the button works again.
    fault = LibraryFault;
    SpaceOn(b);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("：\ndisk full\n")));
    fault = NoFault;
    SpaceOn(b);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(ui.messages.size(), 2);
}
