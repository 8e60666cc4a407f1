/*
 * Brings the program up and down: registers the screens, lets the login form decide whether the
 * main window appears, and then runs the event loop. The login form gets its two ways out as
 * callbacks, showMain and quitProgram, so both are set before startUp is called. Cancelling the
 * login ends the program with code 0 before the loop starts.
 */
#include "app/login_form.h"
#include "app/main_window.h"
#include "app/screens.h"
#include "common/connection.h"
#include "common/forms.h"
#include "common/program_application.h"
#include "common/session.h"
#include <QApplication>
#include <QPointer>

int main(int argc, char* argv[]) {
    ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tenvara"));
    InstallDesktopConventions();
    QStringList positional;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--demo-data-if-new")) gLoadDemoDataIfNew = true;
        else positional << a;
    }
    RegisterAllScreens();

    // The window deletes itself when closed, and the QPointer then turns null: showMain builds a
    // new one, and the delete in ProgramEnd does nothing.
    QPointer<MDIForm1> mainWindow;
    auto showMain = [&mainWindow] {
        if (!mainWindow) {
            mainWindow = new MDIForm1();
            mainWindow->setAttribute(Qt::WA_DeleteOnClose);
            mainWindow->runLogin = [&mainWindow] {
                frmLogin relogin(mainWindow);
                relogin.Tag = QStringLiteral("切换");
                relogin.quitProgram = [] { QApplication::exit(0); };
                return relogin.exec() == QDialog::Accepted;
            };
        }
        mainWindow->show();
        mainWindow->load();
        mainWindow->raise();
        mainWindow->activateWindow();
    };

    // Screens go before the connection they use, and the connection before the
    // application object and Qt's connection registry.
    struct ProgramEnd {
        QPointer<MDIForm1>& window;
        ~ProgramEnd() {
            delete window.data();
            CloseConnection();
        }
    } programEnd{mainWindow};

    frmLogin login;
    bool quit = false;
    login.showMainWindow = showMain;
    login.quitProgram = [&login, &quit] {
        quit = true;
        login.reject();
    };
    if (!login.startUp(positional.join(u' '))) {
        if (quit) return 0;  // 退出 while the start waited for another workstation's build
        // quit is tested beside the dialog's result, so a request to quit wins over whatever exec
        // returns.
        if (login.exec() != QDialog::Accepted || quit) return 0;
    }
    return app.exec();
}
