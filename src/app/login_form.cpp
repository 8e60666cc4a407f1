#include "app/login_form.h"
#include "app/settings.h"
#include "app/version.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("TenvaraMIS系统"));
    setFixedWidth(TwipsToPixels(5115));
    setMinimumHeight(TwipsToPixels(3420));
    resize(TwipsToPixels(5115), TwipsToPixels(3420));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(40, 60, 40, 16);
    auto* title = new QLabel(QStringLiteral("TenvaraMIS系统2011版"), this);
    QFont tf = title->font();
    tf.setPointSize(15);
    tf.setBold(true);
    title->setFont(tf);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("用户名"), this), 1, 0);
    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    grid->addWidget(TxtUser, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("密  码"), this), 2, 0);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(txtPassword, 2, 1, 1, 2);
    cmdOK = new QPushButton(QStringLiteral("登录"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("退出"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    grid->addWidget(cmdOK, 3, 1);
    grid->addWidget(cmdCancel, 3, 2);
    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: rgb(255,128,0);"));
    grid->addWidget(Label2, 4, 0, 1, 3);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    grid->addWidget(List1, 5, 0, 1, 3);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    grid->addWidget(Label1, 6, 0, 1, 3, Qt::AlignRight);
    waitLabel = new QLabel(this);
    waitLabel->setObjectName(QStringLiteral("waitLabel"));
    waitLabel->setWordWrap(true);
    waitLabel->setStyleSheet(QStringLiteral("color: rgb(255,128,0);"));
    grid->addWidget(waitLabel, 7, 0, 1, 3);
    waitLabel->hide();
    grid->setRowStretch(5, 1);
    Label2->hide();
    List1->hide();
    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    TxtUser->installEventFilter(this);
    txtPassword->installEventFilter(this);
    List1->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    quitProgram = [] { QApplication::exit(0); };
    Label1->setText(QStringLiteral("V%1.%2版").arg(kVersionMajor).arg(kVersionMinor));
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

bool frmLogin::startUp(const QString& commandLine) {
    if (!commandLine.isEmpty()) {
        std::optional<LauncherLine> line = ParseLauncherCommandLine(commandLine);
        if (line) {
            SetLoginRecord(line->record);
            const bool opened = openDatabase(line->connection, line->company);
            if (shownForWait_) hide();
            shownForWait_ = false;
            if (opened) {
                if (ConfirmLauncherLogin(Conn(), line->record)) {
                    SetLoginRecord(line->record);
                    if (showMainWindow) showMainWindow();
                    return true;
                }
            }
            ClearLoginRecord();
        }
    }
    TxtUser->setFocus();
    return false;
}

void frmLogin::cmdOK_Click() {
    if (TxtUser->text().isEmpty()) {
        MsgBox(QStringLiteral("用户名不能为空!"), {}, MsgIcon::Information);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("密码不能为空!"), {}, MsgIcon::Information);
        return;
    }
    if (opening_) return;  // a second click while the first one's start still runs
    ClearLoginRecord();
    const bool opened = openDatabase(QString(), QString());
    if (!opened) {
        quitProgram();
        return;
    }
    try {
        const QString user = TxtUser->text(), password = txtPassword->text();
        if (IsSuperUserLogin(ReadSettings(), user, password)) {
            gUserCode = kSuperUserCode;
            loginDone();
            return;
        }
        if (!CheckStaff(Conn(), user, password)) {
            MsgBox(QStringLiteral("用户名或密码不正确,请重新输入!"), {}, MsgIcon::Information);
            return;
        }
        posts_ = QueryPosts(Conn(), user);
        if (posts_.isEmpty()) {
            MsgBox(QStringLiteral("对不起，您没有岗位，请选择系统管理员"));
            return;
        }
        List1->clear();
        for (const PostChoice& p : posts_) List1->addItem(p.entryText);
        if (posts_.size() == 1) {
            List1->setCurrentRow(0);
            List1_DblClick();
            return;
        }
        Label2->show();
        List1->show();
        resize(width(), std::max(height(), TwipsToPixels(3420) + 110));
        List1->setCurrentRow(0);
        List1->setFocus();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

bool frmLogin::openDatabase(const QString& connText, const QString& companyText) {
    stopWaiting_ = false;
    opening_ = true;
    // The input goes off at once, before the start's first words: a second click of 登录 (or
    // Enter) while the start waits or upgrades starts nothing.
    QPointer<QWidget> focused = focusWidget();
    enableLoginInput(false);
    const bool opened = OpenDatabase(connText, companyText, [this](const QString& words) { showSchemaWait(words); },
                                     [this](int ms) { return pauseForSchema(ms); });
    opening_ = false;
    waitingForSchema_ = false;
    enableLoginInput(true);
    cmdCancel->setEnabled(true);
    waitLabel->hide();
    if (stopWaiting_) {  // closed while the start waited: it closes now
        QDialog::reject();
        return false;
    }
    if (focused && focused->isEnabled() && isVisible()) focused->setFocus();
    return opened;
}

void frmLogin::enableLoginInput(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{TxtUser, txtPassword, cmdOK, List1}) w->setEnabled(on);
}

bool frmLogin::pauseForSchema(int ms) {
    // The time passes with the window's events going, also once 退出 was pressed: an upgrade
    // under way then runs to its end with the window painted.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return !stopWaiting_;
}

void frmLogin::reject() {
    if (opening_) {
        // The start ends once the schema lets it (at once, or after an upgrade under way); the
        // window stays until then, saying so.
        stopWaiting_ = true;
        cmdCancel->setEnabled(false);
        return;
    }
    QDialog::reject();
}

void frmLogin::showSchemaWait(const QString& words) {
    waitLabel->setText(words);
    fitWaitWords();
    if (waitingForSchema_) {  // the next step of an upgrade
        if (onSchemaWait) onSchemaWait();
        return;
    }
    waitingForSchema_ = true;
    waitLabel->show();
    fitWaitWords();
    if (!isVisible()) {  // a launcher start shows the window while it waits
        shownForWait_ = true;
        show();
    }
    if (cmdCancel->isEnabled()) cmdCancel->setFocus();  // only 退出 takes input while the start waits
    // The word is drawn before the start waits on the database.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (onSchemaWait) onSchemaWait();
}

void frmLogin::fitWaitWords() {
    // The words wrap at the window's fixed width: the window grows to show every line.
    if (!layout() || waitLabel->isHidden()) return;
    layout()->activate();
    const int needed =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : layout()->totalSizeHint().height();
    if (needed > height()) resize(width(), needed);
}

void frmLogin::List1_DblClick() {
    int i = List1->currentRow();
    if (i < 0 || i >= posts_.size()) return;
    PostRecord r = posts_[i].record;
    for (QString* s : {&r.userCode, &r.userName, &r.deptCode, &r.deptName, &r.postCode, &r.postName,
                       &r.deptCategoryCode, &r.deptCategoryName, &r.postCategoryCode, &r.postCategoryName})
        *s = s->trimmed();
    SetLoginRecord(r);
    loginDone();
}

void frmLogin::loginDone() {
    if (Tag.isEmpty() && showMainWindow) showMainWindow();
    accept();
}

void frmLogin::cmdCancel_Click() {
    reject();
    quitProgram();
}

bool frmLogin::eventFilter(QObject* o, QEvent* e) {
    if (o == List1 && e->type() == QEvent::KeyPress) {
        // Enter chooses the selected post, as a double-click does.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            List1_DblClick();
            return true;
        }
    }
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in the user box moves on to the password; in the password box it logs in.
            if (edit == TxtUser) txtPassword->setFocus();
            else cmdOK->click();
            return true;
        }
    }
    if (edit && e->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        if (edit == TxtUser) {
            Label2->hide();
            List1->hide();
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmLogin::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xdc, 0xe9, 0xf7));
    g.setColorAt(1, QColor(0xf7, 0xfa, 0xfe));
    p.fillRect(rect(), g);
    QDialog::paintEvent(e);
}
