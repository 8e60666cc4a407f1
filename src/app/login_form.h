#pragma once
#include "app/login.h"
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The login dialog: user code and password, then the choice of a post.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Load step: a launcher command line logs in without the dialog. True when it
    // did (showMainWindow has been called).
    bool startUp(const QString& commandLine);

    QString Tag;  // "" at start-up; "切换" for a log-off
    // Shows the main window after a login at start-up.
    std::function<void()> showMainWindow;
    // Ends the program.
    std::function<void()> quitProgram;

    QLineEdit* TxtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* Label1;
    QLabel* Label2;
    QListWidget* List1;
    QLabel* waitLabel;  // the words of the schema's build or upgrade while the start waits
    // Called after each word was shown.
    std::function<void()> onSchemaWait;

    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();
    const QList<PostChoice>& posts() const { return posts_; }
    // Closing the window (退出, Escape) while the start waits for another workstation's build
    // ends the wait; during this start's own upgrade the window stays, saying that the program
    // ends once the upgrade is done. The window closes when the start has ended.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void loginDone();
    // OpenDatabase, with the window live while the start waits: only 退出 takes input then.
    bool openDatabase(const QString& connText, const QString& companyText);
    void showSchemaWait(const QString& words);
    bool pauseForSchema(int ms);
    void enableLoginInput(bool on);
    void fitWaitWords();
    QList<PostChoice> posts_;
    bool shownForWait_ = false;
    bool waitingForSchema_ = false;
    bool stopWaiting_ = false;
    bool opening_ = false;  // OpenDatabase runs (its waits take the window's events)
};
