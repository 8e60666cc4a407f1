#include "common/run_progress.h"
#include "support/wait.h"
#include "support/widgets.h"
#include <QDialog>
#include <QProgressDialog>
#include <QTimer>

namespace {
class AskedDialog : public QDialog {
public:
    using QDialog::QDialog;
};
}  // namespace

// A test's dialog handler acts on the dialog it expects only: a run's progress dialog that a
// slow machine shows before it is left to the run, which goes on to its end; the dialog
// asked for afterwards gets the handler.
TEST(ModalWatchCheck, AHandlerLeavesAProgressDialogAloneAndActsOnTheDialogItExpects) {
    QWidget screen;
    screen.show();
    QString handled;
    const ModalWatch byClass = OnNextModal<AskedDialog>([&](AskedDialog* d) {
        handled += d->windowTitle();
        d->accept();
    });
    const ModalWatch byTitle = OnNextModalTitled(QStringLiteral("选择票据"), [&](QWidget*) { handled += u'|'; });
    bool ranToItsEnd = true;
    {
        RunProgress progress(&screen, QStringLiteral("正在生成扣缴单"), 3);
        progress.dialog()->show();  // as after half a second on a slow machine
        ASSERT_TRUE(WaitFor([&] { return progress.dialog()->isVisible(); }));
        for (int done = 1; done <= 3; ++done) {
            QCoreApplication::processEvents();
            ranToItsEnd = progress.step(done) && ranToItsEnd;
        }
    }
    EXPECT_TRUE(ranToItsEnd) << "the handler cancelled the run";
    EXPECT_FALSE(byClass.handled());

    AskedDialog asked(&screen);
    asked.setWindowTitle(QStringLiteral("请选择"));
    QTimer::singleShot(kEventWaitMs, &asked, &QDialog::reject);  // a handler that never comes ends the test
    EXPECT_EQ(asked.exec(), QDialog::Accepted);
    EXPECT_TRUE(byClass.handled());
    EXPECT_FALSE(byTitle.handled());
    EXPECT_EQ(handled, QStringLiteral("请选择"));
}
