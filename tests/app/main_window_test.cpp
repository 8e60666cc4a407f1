/*
 * Checks which menu entries the main window enables for a post, and what opening screens, logging
 * off, the about box and the contact page do. The fixture writes rights rows to the test database
 * and builds a window that has loaded no rights yet; a test then sets the session globals and
 * calls load(), which turns the rows into enabled and visible entries. Login, program exit and the
 * browser are replaced by callbacks or recorded by the ui object, so nothing leaves the test.
 * Screens are plain labels counted in gOpened.
 */
#include "app/main_window.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "support/keys.h"
#include "support/wait.h"
#include "support/widgets.h"
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
int gOpened = 0;
// Gives four screen names a factory that only counts its calls and returns a label. An entry whose
// screen has no factory counts as not built and stays disabled even when granted, so this list
// decides part of what the tests expect. SetUp repeats the registration for each test.
void RegisterTestScreens() {
    for (const char* name : {"frm前台收款处理", "frm产业信息", "Frm应收款处理", "Frm产业信息管理"}) {
        RegisterScreen(QString::fromUtf8(name), ScreenKind::MdiChild, [](const ScreenRequest&) {
            ++gOpened;
            return new QLabel(QStringLiteral("screen"));
        });
    }
}

// Asks the window about top menus and their entries alike, skipping separators. The result is
// sorted, so an expected list has to pass through Sorted before it is compared.
QStringList EnabledEntries(const MDIForm1& w) {
    QStringList out;
    for (const TopMenu& t : MainMenuTree()) {
        if (w.isEntryEnabled(t.name)) out << t.name;
        for (const MenuEntry& e : t.entries)
            if (!e.separator && w.isEntryEnabled(e.name)) out << e.name;
    }
    out.sort();
    return out;
}

QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

// Enabled after load() whatever the post holds; expected lists start from these seven names.
const QStringList kAlways = {"其它模块", "退出系统", "退出", "注销", "关于", "关于软件", "联系我们"};
}

class MainWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RegisterTestScreens();
        // The counter is global and would otherwise carry over from the test before.
        gOpened = 0;
        // Post P01 holds groups G1 and G2, while its G3 row has 授权 0. P02 holds only G3, and the
        // last row gives P02 in D01 the right to all offices. P77 appears nowhere, and one G3
        // grant names an entry no menu has, which load() must pass over.
        db().execScript(R"(
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G1', '收费处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G1', '日常收费处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G1', '大业主收款处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G1', '房产信息', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G2', '日常收费处理', 0);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G2', '应收帐款处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G2', '应收帐款生成', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G3', '产业信息管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G3', '房产数据管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G3', '没有这个菜单', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G1', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G2', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G3', 'P01', 0);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G3', 'P02', 1);
INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('项目管理', 'D01', 'P02');
)");
        window = std::make_unique<MDIForm1>();
        window->quitProgram = [this] { ++quits; };
    }
    std::unique_ptr<MDIForm1> window;
    int quits = 0;
};

TEST_F(MainWindow, MenuTreeHasEveryTopMenuAndTheHiddenEntry) {
    EXPECT_EQ(MainMenuTree().size(), 12);
    ASSERT_NE(window->entry("房产数据管理"), nullptr);
    // Nothing is loaded yet, so this is the state the menu design gives.
    EXPECT_FALSE(window->entry("房产数据管理")->isVisible());
    EXPECT_EQ(window->entry("系统设置WY")->text(), QString::fromUtf8("系统设置"));
    EXPECT_EQ(window->entry("统计汇总")->text(), QString::fromUtf8("统计汇总(&T)"));
    EXPECT_EQ(window->windowTitle(), "Tenvara");
}

TEST_F(MainWindow, AnyGrantEnablesAnEntryThatIsBuilt) {
    LoginAs("1001", "D01", "P01");
    window->load();
    // 日常收费处理 is granted true by G1 and false by G2: it ends enabled. 大业主收款处理 is granted
    // but not built; 房产信息 is built but its top menu is not granted; 授权 0 of G3 is ignored.
    QStringList expected = kAlways;
    // G1 brings 收费处理, 日常收费处理 and 房产信息, G2 the two 应收帐款 names: with the seven fixed ones, twelve in
    // all.
    expected << "收费处理" << "日常收费处理" << "应收帐款处理" << "应收帐款生成" << "房产信息";
    EXPECT_EQ(EnabledEntries(*window), Sorted(expected));
    EXPECT_FALSE(gAllOffices);
}

TEST_F(MainWindow, PostWithoutGrantsSeesOnlyTheFixedEntries) {
    LoginAs("1009", "D01", "P77");
    window->load();
    EXPECT_EQ(EnabledEntries(*window), Sorted(kAlways));
}

// The entry hidden in the menu design shows to the posts that hold it, and only to them.
TEST_F(MainWindow, HiddenEntryShowsWhenGrantedAndAllOfficesRightIsRead) {
    LoginAs("1002", "D01", "P02");
    window->load();
    EXPECT_TRUE(window->isEntryEnabled("房产数据管理"));
    EXPECT_TRUE(window->entry("房产数据管理")->isVisible());
    EXPECT_TRUE(MenuEntryEnabled("房产数据管理"));
    EXPECT_TRUE(gAllOffices);
    // The same window is loaded a second time, so load() must also take back what P02 had been
    // given, not just add the rights of P01.
    LoginAs("1001", "D01", "P01");
    window->load();
    EXPECT_FALSE(window->entry("房产数据管理")->isVisible());
    EXPECT_FALSE(MenuEntryEnabled("房产数据管理"));
}

TEST_F(MainWindow, EmptyPopedomStopsWithTheDetailsBox) {
    // P01 holds G1, so load() meets a Popedom that is neither 1 nor 0. It reports this instead of
    // reading it as a refusal, and the five grants P01 otherwise has are not applied.
    db().exec("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G1', '收入凭证获取', NULL)");
    LoginAs("1001", "D01", "P01");
    window->load();
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages[0].text.startsWith(QString::fromUtf8("错误号：")));
    EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("提示"));
    // The empty grant sorts first on both databases: no granted entry was enabled before it.
    EXPECT_EQ(EnabledEntries(*window), Sorted(kAlways));
}

TEST_F(MainWindow, SuperUserGetsEveryBuiltEntry) {
    // No post is set: the user code alone opens the entries, and the grant rows play no part.
    gUserCode = kSuperUserCode;
    window->load();
    QStringList on = EnabledEntries(*window);
    for (const char* e : {"日常收费处理", "房产信息", "应收帐款生成", "房产数据管理", "短信平台", "统计汇总"})
        EXPECT_TRUE(on.contains(QString::fromUtf8(e))) << e;
    EXPECT_FALSE(on.contains(QString::fromUtf8("大业主收款处理")));  // not built
    EXPECT_FALSE(on.contains(QString::fromUtf8("税控机对应操作员设置")));
}

TEST_F(MainWindow, OpeningAnOpenScreenOnlyBringsItToTheFront) {
    gUserCode = kSuperUserCode;
    window->load();
    window->trigger("日常收费处理");
    window->trigger("日常收费处理");
    // The factory ran once for two triggers, so the second found the open screen.
    EXPECT_EQ(gOpened, 1);
    EXPECT_EQ(window->clientArea()->subWindowList().size(), 1);
}

TEST_F(MainWindow, LogOffClosesScreensAndAppliesTheNewUsersRights) {
    gUserCode = kSuperUserCode;
    window->load();
    window->trigger("日常收费处理");
    // Stands in for the login dialog: it changes the session and returns true, upon which the
    // log-off must load the new user's rights by itself.
    window->runLogin = [] {
        LoginAs("1009", "D01", "P77");
        return true;
    };
    window->trigger("注销");
    EXPECT_TRUE(window->clientArea()->subWindowList().isEmpty());
    EXPECT_EQ(EnabledEntries(*window), Sorted(kAlways));
    window->runLogin = [] {
        gUserCode = kSuperUserCode;
        return true;
    };
    window->logOff();
    EXPECT_TRUE(window->isEntryEnabled("日常收费处理"));
    window->runLogin = [] { return false; };  // Cancel in the log-off dialog ends the program
    window->logOff();
    EXPECT_EQ(quits, 1);
}

// 注销 and a new login by keyboard: the main window is the active window again and takes the
// clerk's keys (a menu's shortcut), without a click.
TEST_F(MainWindow, AfterLogOffAndANewLoginByKeyboardTheWindowTakesKeys) {
    gUserCode = kSuperUserCode;
    window->show();
    ASSERT_TRUE(ActivateWindow(window.get()));
    window->load();
    window->trigger("日常收费处理");
    window->runLogin = [this] {
        QDialog login(window.get());
        login.setWindowTitle("TenvaraMIS系统");
        auto* ok = new QPushButton("确定", &login);
        QObject::connect(ok, &QPushButton::clicked, &login, &QDialog::accept);
        // exec() blocks until the dialog closes, so the key press is arranged first and runs
        // inside the dialog's own event loop. Return clicks the button, which accepts the dialog.
        const ModalWatch typed = OnNextModalTitled("TenvaraMIS系统", [ok](QWidget*) {
            ok->setFocus();
            PressKey(ok, Qt::Key_Return);
        });
        return login.exec() == QDialog::Accepted;
    };
    window->trigger("注销");
    // Activation arrives as an event after the dialog has closed, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window.get(); }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "no active window");
    PressKey(window.get(), Qt::Key_T, Qt::AltModifier);  // 统计汇总(&T)
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    EXPECT_EQ(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(), QString::fromUtf8("统计汇总(&T)"));
    // An open popup would keep taking the keyboard and mouse input.
    QApplication::activePopupWidget()->close();
}

TEST_F(MainWindow, OtherModulesAndAbout) {
    window->trigger("其它模块");
    EXPECT_EQ(ui.lastText(), QString::fromUtf8("对不起，您不属于多模块系统。"));
    window->trigger("关于软件");
    ASSERT_EQ(window->clientArea()->subWindowList().size(), 1);
    EXPECT_EQ(window->clientArea()->subWindowList()[0]->widget()->windowTitle(), QString::fromUtf8("关于TenvaraMIS系统2011版"));
    window->trigger("退出");
    EXPECT_EQ(quits, 1);
}

// 联系我们 opens the contact page in the browser; where no browser opens it, the clerk is told
// so with the page's address.
TEST_F(MainWindow, ContactUsOpensThePageOrSaysWhereNoBrowserOpens) {
    // The address comes from the settings, so the test holds for whichever page is configured.
    const QString page = ReadSettings().contactUrl;
    ASSERT_FALSE(page.isEmpty());
    window->trigger("联系我们");
    EXPECT_EQ(ui.webPages, QStringList{page});
    EXPECT_TRUE(ui.messages.isEmpty());
    ui.browserOpens = false;
    window->trigger("联系我们");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), NoBrowserOpensText(page));
    EXPECT_TRUE(ui.lastText().contains(page));
    EXPECT_TRUE(ui.lastText().contains(QString::fromUtf8("浏览器")));
}

TEST_F(MainWindow, AboutsOkClosesItsWholeWindow) {
    window->trigger("关于软件");
    ASSERT_EQ(window->clientArea()->subWindowList().size(), 1);
    auto* about = window->clientArea()->subWindowList()[0]->widget()->findChild<QPushButton*>("cmdOK");
    ASSERT_NE(about, nullptr);
    about->click();
    // Objects given to deleteLater() go only when their DeferredDelete event is delivered, which
    // processEvents() called outside an event loop does not do. The first call delivers those
    // waiting, processEvents() lets their consequences run, and the second call delivers deletions
    // posted meanwhile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No empty frame is left to show up maximised and blank later.
    EXPECT_TRUE(window->clientArea()->subWindowList().isEmpty());
}
