#include "app/login.h"
#include "support/wait.h"
#include "support/keys.h"
#include "app/login_form.h"
#include "app_fixture.h"
#include "common/session.h"
#include "common/user_queries.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>
#include "common/schema.h"

namespace {
QString Launcher(const QString& values, const QString& conn, const QString& company = "启动器公司") {
    return values + QStringLiteral("【】") + conn + QStringLiteral("【】") + company;
}
const char* kGoodValues = "1001{}张明{}D01{}东城物业部{}P01{}收费员{}K1{}管理处{}C1{}管理岗位";
}

TEST(LauncherLine, ThreePartsAndTenValues) {
    auto good = ParseLauncherCommandLine(Launcher(QString::fromUtf8(kGoodValues) + "{}extra", "conn") + "【】more");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->record.userCode, "1001");
    EXPECT_EQ(good->record.postCategoryName, QString::fromUtf8("管理岗位"));
    EXPECT_EQ(good->connection, "conn");
    EXPECT_EQ(good->company, QString::fromUtf8("启动器公司"));
    EXPECT_FALSE(ParseLauncherCommandLine("1001{}张明【】conn").has_value());
    EXPECT_FALSE(ParseLauncherCommandLine(Launcher("1001{}张明{}D01", "conn")).has_value());
    EXPECT_FALSE(ParseLauncherCommandLine("-style fusion").has_value());
}

class Login : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        form = std::make_unique<frmLogin>();
        form->showMainWindow = [this] { ++mainShown; };
        form->quitProgram = [this] { ++quits; };
    }
    void confirm(const QString& user, const QString& password) {
        form->TxtUser->setText(user);
        form->txtPassword->setText(password);
        form->cmdOK_Click();
    }
    std::unique_ptr<frmLogin> form;
    int mainShown = 0, quits = 0;
};

TEST_F(Login, LauncherStartIsTakenOnlyWhenTheDatabaseConfirmsIt) {
    EXPECT_TRUE(form->startUp(Launcher(QString::fromUtf8(kGoodValues), gConnString)));
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(gUserCode, "1001");
    EXPECT_EQ(gPostCode, "P01");
    EXPECT_EQ(gCompanyName, QString::fromUtf8("启动器公司"));
    EXPECT_TRUE(gDBEdition.isEmpty());
    EXPECT_TRUE(gCompanyNameEng.isEmpty());

    // A post the member does not hold, a member who left, the super-user: the dialog shows.
    for (const char* values : {"1001{}张明{}D01{}东城物业部{}P02{}管理员{}K1{}管理处{}C1{}管理岗位",
                               "1003{}王强{}D01{}东城物业部{}P01{}收费员{}K1{}管理处{}C1{}管理岗位",
                               "超级用户{}{}{}{}{}{}{}{}{}"}) {
        EXPECT_FALSE(form->startUp(Launcher(QString::fromUtf8(values), gConnString))) << values;
        EXPECT_TRUE(gUserCode.isEmpty());
    }
    EXPECT_FALSE(form->startUp("1001{}张明"));  // too short: ordinary dialog
    EXPECT_EQ(mainShown, 1);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Login, LauncherWithoutConnectionReadsTheSettings) {
    EXPECT_TRUE(form->startUp(Launcher(QString::fromUtf8(kGoodValues), QString())));
    EXPECT_EQ(gCompanyName, QString::fromUtf8("测试公司"));
    EXPECT_EQ(gCompanyNameEng, "Test Co");
    EXPECT_EQ(gDBEdition, "2000");
}

TEST_F(Login, LauncherWhoseConnectionFailsShowsBothMessagesThenTheDialog) {
    QString bad = "Password=x;User ID=nobody;Initial Catalog=nodb;Data Source=127.0.0.1:1";
    EXPECT_FALSE(form->startUp(Launcher(QString::fromUtf8(kGoodValues), bad)));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QString::fromUtf8("错误信息：")));
    EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("信息文本"));
    EXPECT_EQ(ui.messages[1].text, QString::fromUtf8("数据库连接失败!"));
    EXPECT_EQ(ui.messages[1].title, QString::fromUtf8("连接提示"));
    EXPECT_EQ(mainShown, 0);
}

TEST_F(Login, EachRefusalHasItsMessage) {
    struct Case { const char* user; const char* password; const char* message; };
    const Case cases[] = {
        {"", "1234", "用户名不能为空!"},
        {"1001", "", "密码不能为空!"},
        {"1001", "wrong", "用户名或密码不正确,请重新输入!"},
        {"1001", "123", "用户名或密码不正确,请重新输入!"},    // a beginning of the password
        {"1001", "12345", "用户名或密码不正确,请重新输入!"},  // the password and more
        {"9999", "1234", "用户名或密码不正确,请重新输入!"},   // no such code
        {"1003", "1234", "对不起，您没有岗位，请选择系统管理员"},  // left the company
        {"1006", "1234", "对不起，您没有岗位，请选择系统管理员"},  // post without a department row
        {"qj", "qorbanmeltis4718", "用户名或密码不正确,请重新输入!"},  // no super-user in the settings
    };
    for (const Case& c : cases) {
        ui.clear();
        confirm(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.message)}) << c.user;
        EXPECT_EQ(mainShown, 0);
        EXPECT_TRUE(gUserCode.isEmpty());
    }
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Information);
}

TEST_F(Login, OnePostIsTakenAtOnce) {
    confirm("1001", "1234");
    EXPECT_EQ(mainShown, 1);
    EXPECT_TRUE(form->List1->isHidden());
    EXPECT_EQ(gUserName, QString::fromUtf8("张明"));
    EXPECT_EQ(gDeptCode, "D01");
    EXPECT_EQ(gDeptCategoryName, QString::fromUtf8("管理处"));
}

TEST_F(Login, EnterOnTheFocusedLoginButtonLogsIn) {
    form->show();
    ASSERT_TRUE(ActivateWindow(form.get()));
    form->TxtUser->setText("1001");
    form->txtPassword->setText("1234");
    form->cmdOK->setFocus();
    QTest::keyClick(form->cmdOK, Qt::Key_Return);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(gUserName, QString::fromUtf8("张明"));
}

// By keyboard alone: the user code, Enter, the password, Enter logs in.
TEST_F(Login, EnterInThePasswordBoxLogsIn) {
    form->show();
    ASSERT_TRUE(ActivateWindow(form.get()));
    form->TxtUser->setFocus();
    QTest::keyClicks(form->TxtUser, "1001");
    QTest::keyClick(form->TxtUser, Qt::Key_Return);
    ASSERT_TRUE(FocusComesTo(form->txtPassword));
    QTest::keyClicks(form->txtPassword, "1234");
    QTest::keyClick(form->txtPassword, Qt::Key_Return);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(gUserName, QString::fromUtf8("张明"));
}

TEST_F(Login, TwoPostsAreListedAndOneIsChosen) {
    confirm("1002", " pw ");  // the typed password is compared without its blanks
    EXPECT_EQ(mainShown, 0);
    ASSERT_EQ(form->List1->count(), 2);
    QStringList entries = {form->List1->item(0)->text(), form->List1->item(1)->text()};
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("东城物业部 管理员(主要)"), QString::fromUtf8("西城物业部 主管(兼职)")}));
    EXPECT_FALSE(form->List1->isHidden());
    EXPECT_FALSE(form->Label2->isHidden());
    EXPECT_TRUE(gUserCode.isEmpty());
    for (int i = 0; i < 2; ++i)
        if (form->List1->item(i)->text().contains(QString::fromUtf8("主管"))) form->List1->setCurrentRow(i);
    form->List1_DblClick();
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(gPostCode, "P03");
    EXPECT_EQ(gDeptName, QString::fromUtf8("西城物业部"));
}

// By keyboard alone: the arrows reach a post and Enter chooses it, as a double-click does.
TEST_F(Login, ThePostIsChosenByTheArrowsAndEnter) {
    confirm("1002", " pw ");
    ASSERT_FALSE(form->List1->isHidden());
    ASSERT_EQ(form->List1->currentRow(), 0);
    const int target = form->List1->item(0)->text().contains(QString::fromUtf8("主管")) ? 0 : 1;
    if (target == 1) QTest::keyClick(form->List1, Qt::Key_Down);
    ASSERT_EQ(form->List1->currentRow(), target);
    EXPECT_EQ(mainShown, 0);
    QTest::keyClick(form->List1, Qt::Key_Return);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(gPostCode, "P03");
    EXPECT_EQ(gDeptName, QString::fromUtf8("西城物业部"));
}

TEST_F(Login, SuperUserComesFromTheSettingsAndIsExact) {
    writeSettings(true);
    confirm("qj ", "qorbanmeltis4718");
    EXPECT_EQ(ui.lastText(), QString::fromUtf8("用户名或密码不正确,请重新输入!"));
    confirm("qj", "qorbanmeltis4718");
    EXPECT_EQ(gUserCode, QString::fromUtf8("超级用户"));
    EXPECT_TRUE(gPostCode.isEmpty());
    EXPECT_EQ(mainShown, 1);
}

TEST_F(Login, LogOffDialogClosesWithoutShowingTheMainWindow) {
    form->Tag = QStringLiteral("切换");
    confirm("1001", "1234");
    EXPECT_EQ(mainShown, 0);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(gUserCode, "1001");
}

TEST_F(Login, FailedConnectionAtConfirmationEndsTheProgram) {
    QFile::remove(tempPath("settings.ini"));
    QFile f(tempPath("settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[DBConfig]\nSvr=127.0.0.1:1\nUID=x\nPWD=y\nDBname=z\n");
    f.close();
    confirm("1001", "1234");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ui.texts().last(), QString::fromUtf8("数据库连接失败!"));
}

TEST_F(Login, MissingOrUnreadableSettingsAreNamedAndNoDatabaseIsMade) {
    const QString missing = tempPath("nowhere/TenvaraMIS2011.ini");
    const QString folder = tempPath("a-folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        QString text;
    } cases[] = {
        {missing, "找不到设置文件：" + QDir::toNativeSeparators(missing) + "\n没有数据库设置，无法连接数据库。"},
        {folder, "无法读取设置文件：" + QDir::toNativeSeparators(folder) + "\n没有数据库设置，无法连接数据库。"},
    };
    for (const auto& c : cases) {
        ui.clear();
        qputenv("TENVARA_CONFIG", c.path.toUtf8());
        confirm("1001", "1234");
        EXPECT_EQ(ui.texts(), QStringList{c.text});
        EXPECT_TRUE(gUserCode.isEmpty());
    }
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(mainShown, 0);
    // no embedded database was made in the program's folder
    EXPECT_FALSE(QFile::exists(QDir(ProgramFolder()).filePath("tenvara.db")));
}

TEST_F(Login, ReadOnlyQueryLoginComesFromTheSettings) {
    QFile f(tempPath("settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\n[QueryLogin]\nUser=reader\nPassword=secret\n");
    f.close();
    confirm("1001", "1234");
    EXPECT_EQ(gQueryLogin.user, "reader");
    EXPECT_EQ(gQueryLogin.password, "secret");
}

// Another workstation builds the database (here: brings it to this version) while this one
// starts: the login window stays live, only 退出 takes input, and 退出 ends the wait at once,
// building nothing and saying nothing.
TEST_F(Login, WhileAnotherWorkstationBuildsTheDatabaseTheWindowStaysLiveAndQuitEndsTheWait) {
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    const ConnectionSpec spec = ParseConnectionString(gConnString);
    std::atomic<bool> held{false}, release{false};
    // The other workstation's build: PostgreSQL's build lock, SQLite's write transaction.
    std::thread builder([&] {
        std::unique_ptr<Db> other = Db::Open(spec, QStringLiteral("tv_other_workstation"));
        std::optional<Transaction> write;
        if (other->dialect().isPostgres()) other->exec("SELECT pg_advisory_lock(?)", {kSchemaBuildLockKey});
        else write.emplace(*other);
        held = true;
        const QDeadlineTimer bound(kEventWaitMs);
        while (!release && !bound.hasExpired()) QThread::msleep(5);
    });  // the lock goes with the connection
    struct Join {
        std::atomic<bool>& release;
        std::thread& t;
        ~Join() {
            release = true;
            if (t.joinable()) t.join();
        }
    } join{release, builder};
    ASSERT_TRUE(WaitFor([&] { return held.load(); }));

    int ticks = 0;
    bool inputsOff = false, quitFocused = false;
    QTimer clock;
    clock.setInterval(10);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (!form->waitLabel->isVisible() || ++ticks < 5) return;
        clock.stop();
        inputsOff = !form->TxtUser->isEnabled() && !form->txtPassword->isEnabled() && !form->cmdOK->isEnabled();
        // the clerk presses Enter on 退出, the window's focus (the keys' once the window is active)
        quitFocused = form->focusWidget() == form->cmdCancel;
        QTest::keyClick(form->cmdCancel, Qt::Key_Return);
    });
    clock.start();
    EXPECT_FALSE(form->startUp(Launcher(QString::fromUtf8(kGoodValues), gConnString)));
    EXPECT_GE(ticks, 5) << "the window took no events while it waited";
    EXPECT_TRUE(inputsOff);
    EXPECT_TRUE(quitFocused);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(mainShown, 0);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(held) << "the other workstation still builds";
    release = true;
    builder.join();
    EXPECT_EQ(SchemaVersion(*openSecond()), kSchemaVersion - 1);
}

// Another workstation upgrades the database as this one starts (on PostgreSQL holding every
// table, schema_version with them, until it commits; on SQLite writing the file): the login
// window keeps taking events and says what it waits for, and the clerk is logged in once the
// upgrade ends.
TEST_F(Login, WhileAnotherWorkstationUpgradesTheWindowStaysLiveInWordsAndLogsInAfter) {
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    const ConnectionSpec spec = ParseConnectionString(gConnString);
    std::atomic<bool> held{false}, release{false};
    std::thread upgrader([&] {
        std::unique_ptr<Db> other = Db::Open(spec, QStringLiteral("tv_upgrading_workstation"));
        const bool pg = other->dialect().isPostgres();
        if (pg) other->exec("SELECT pg_advisory_lock(?)", {kSchemaBuildLockKey});
        Transaction upgrade(*other);
        if (pg) {
            QStringList tables;
            QSqlQuery q = other->exec("SELECT quote_ident(relname) FROM pg_class WHERE relnamespace = to_regnamespace(current_schema()) "
                                      "AND relkind = 'r'");
            while (q.next()) tables << q.value(0).toString();
            for (const QString& t : tables) other->exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(t));
        }
        other->exec("UPDATE schema_version SET version = ?", {kSchemaVersion});
        held = true;
        const QDeadlineTimer bound(kEventWaitMs);
        while (!release && !bound.hasExpired()) QThread::msleep(5);
        upgrade.commit();
    });  // the build lock goes with the connection
    struct Join {
        std::atomic<bool>& release;
        std::thread& t;
        ~Join() {
            release = true;
            if (t.joinable()) t.join();
        }
    } join{release, upgrader};
    ASSERT_TRUE(WaitFor([&] { return held.load(); }));

    int ticks = 0;
    QTimer clock;
    clock.setInterval(10);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (!form->waitLabel->isVisible() || form->waitLabel->text() != kSchemaUpgradeWaitText) return;
        if (++ticks == 5) release = true;  // the upgrade ends
    });
    clock.start();
    EXPECT_TRUE(form->startUp(Launcher(QString::fromUtf8(kGoodValues), gConnString)));
    clock.stop();
    EXPECT_GE(ticks, 5) << "the window took no events, saying so, while the other workstation upgraded";
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(gUserCode, "1001");
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    upgrader.join();
    EXPECT_EQ(SchemaVersion(*openSecond()), kSchemaVersion);
}

namespace {
bool IsUpgradeStepWords(const QString& words) { return words.startsWith(QStringLiteral("正在升级数据库（第 ")); }

// The whole of the login window's words shows: no line of them lies past its bottom edge.
bool WaitWordsShowWhole(const frmLogin& form) {
    const QLabel* l = form.waitLabel;
    return l->isVisible() && l->height() >= l->heightForWidth(l->width()) && l->geometry().bottom() < form.height();
}
}

// A double click of 登录 on a database of an older version: the second click comes while the
// first one's start has begun and starts nothing; one upgrade runs, saying its steps in words
// that show whole, and the clerk is logged in once.
TEST_F(Login, ADoubleClickOfLoginStartsOneUpgrade) {
    // The orphan post's department is no registered one: the upgrade would name it.
    db().exec("DELETE FROM 岗位信息new WHERE 职能部门代号 = 'D99'");
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    form->show();
    ASSERT_TRUE(ActivateWindow(form.get()));
    form->TxtUser->setText("1001");
    form->txtPassword->setText("1234");
    int firstSteps = 0, steps = 0;
    bool wordsWhole = true;
    form->onSchemaWait = [&] {
        const QString words = form->waitLabel->text();
        if (!IsUpgradeStepWords(words)) return;
        ++steps;
        if (words.startsWith(QStringLiteral("正在升级数据库（第 1 步"))) ++firstSteps;
        wordsWhole = wordsWhole && WaitWordsShowWhole(*form);
    };
    // The second click of the double click, taken at the first events the first one lets through.
    QTimer::singleShot(0, form.get(), [&] { QTest::mouseClick(form->cmdOK, Qt::LeftButton); });
    QTest::mouseClick(form->cmdOK, Qt::LeftButton);
    EXPECT_EQ(firstSteps, 1);
    EXPECT_EQ(steps, int(SchemaAreas().size()) + 1);  // the areas and the bringing to form
    EXPECT_TRUE(wordsWhole) << "the upgrade's words are cut at the window's edge";
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(gUserCode, "1001");
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(SchemaVersion(*openSecond()), kSchemaVersion);
}

// 退出 pressed while this start upgrades the database: the upgrade runs to its end with the
// window still shown, its events going and those words drawn, saying that the program ends once
// it is done; then the start ends without a login and without a box.
TEST_F(Login, QuitDuringTheUpgradeKeepsTheWindowSayingSoUntilTheUpgradeEnds) {
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    form->show();
    ASSERT_TRUE(ActivateWindow(form.get()));
    form->TxtUser->setText("1001");
    form->txtPassword->setText("1234");
    bool pressed = false, shownWhileFinishing = false, wordsWhole = false;
    // What the window does while it says the upgrade is being finished: its words drawn, a
    // timer's events run.
    int paintsFinishing = 0, ticksFinishing = 0;
    const auto finishing = [&] { return form->waitLabel->text() == kSchemaUpgradeFinishText; };
    struct Paints : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted();
            return QObject::eventFilter(o, e);
        }
    } paints;
    paints.painted = [&] { paintsFinishing += finishing() ? 1 : 0; };
    form->waitLabel->installEventFilter(&paints);
    QTimer clock;
    clock.setInterval(0);
    QObject::connect(&clock, &QTimer::timeout, [&] { ticksFinishing += finishing() ? 1 : 0; });
    clock.start();
    form->onSchemaWait = [&] {
        const QString words = form->waitLabel->text();
        if (!pressed && IsUpgradeStepWords(words)) {
            pressed = true;
            QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
        }
        if (words == kSchemaUpgradeFinishText) {
            shownWhileFinishing = form->isVisible() && form->waitLabel->isVisible();
            wordsWhole = WaitWordsShowWhole(*form);
        }
    };
    form->cmdOK_Click();
    clock.stop();
    form->waitLabel->removeEventFilter(&paints);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(shownWhileFinishing) << "the window did not stay, saying the upgrade is being finished";
    EXPECT_TRUE(wordsWhole);
    EXPECT_GE(paintsFinishing, 1) << "the words of the upgrade's end were never drawn";
    EXPECT_GE(ticksFinishing, 1) << "the window took no events while the upgrade was finished";
    EXPECT_GE(quits, 1);
    EXPECT_EQ(mainShown, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(SchemaVersion(*openSecond()), kSchemaVersion);  // the upgrade was not cut short
}
