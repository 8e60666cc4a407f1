// One workstation's start for the two-start test: the program's launcher start (login window,
// connection, schema, demo data, main window), with every box recorded instead of shown.
// Prints "waiting: <word>" when the login window shows its word, each message box as
// "message: <text>", and "main window" when the main window was reached; exits 0 then.
#include "app/login_form.h"
#include "app/main_window.h"
#include "app/screens.h"
#include "common/connection.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QPointer>
#include <cstdio>

namespace {
void ProbeSay(const QString& line) {
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Says each box instead of showing it, and answers no question.
class ProbeBoxes : public UiServices {
public:
    ProbeBoxes() { SetUiServices(this); }
    ~ProbeBoxes() override { SetUiServices(nullptr); }
    MsgResult msgBox(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        ProbeSay(QStringLiteral("message: ") + text);
        return MsgResult::Cancel;
    }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    bool runPrintJob(const QString&, const std::function<void(QPrinter&)>&, bool) override { return false; }
    bool openWithRegisteredProgram(const QString&) override { return true; }
    bool choosePrinter(QPrinter&) override { return false; }
};
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    ProbeBoxes boxes;
    InstallDesktopConventions();
    RegisterAllScreens();
    gLoadDemoDataIfNew = true;
    QPointer<MDIForm1> mainWindow;
    bool reached = false;
    int code = 1;
    {
        frmLogin login;
        login.onSchemaWait = [&login] { ProbeSay(QStringLiteral("waiting: ") + login.waitLabel->text()); };
        login.showMainWindow = [&mainWindow, &reached] {
            mainWindow = new MDIForm1();
            mainWindow->show();
            mainWindow->load();
            reached = mainWindow->isVisible();
        };
        const bool started = login.startUp(QString::fromUtf8(argv[1]));
        if (started && reached) {
            ProbeSay(QStringLiteral("main window"));
            code = 0;
        }
    }
    delete mainWindow.data();
    CloseConnection();
    return code;
}
