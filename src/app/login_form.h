#pragma once
#include "app/login.h"
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The word on the login window while another workstation builds the schema of an empty database.
inline const QString kSchemaWaitText = QStringLiteral("另一个工作站正在建立数据库，请稍候……");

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
    QLabel* waitLabel;  // kSchemaWaitText while the start waits
    // Called after the word was shown.
    std::function<void()> onSchemaWait;

    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();
    const QList<PostChoice>& posts() const { return posts_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void loginDone();
    void showSchemaWait();
    QList<PostChoice> posts_;
    bool shownForWait_ = false;
};
