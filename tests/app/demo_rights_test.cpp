/*
 * Checks the demo data's rights from two sides: which menu entries each demo post can open, and
 * which offices the screens' lists offer. The first test compares the built menu entries with the
 * table in EntryPosts, then logs in each post and triggers what it may reach. The second opens
 * each screen twice, as a one-department user and as a user of all offices, and compares the combo
 * boxes. Both rely on SetUp having loaded the demo data and registered the program's screens,
 * since the logins and the entry list come from these.
 */
#include "app/main_window.h"
#include "demo_posts.h"
#include "app/menu_tree.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QTimer>

// The demo posts reach the screens their clerks use: every menu entry of a built screen is
// given to the posts listed here, and to no other. A screen built later fails the first test
// until its entry is given to a demo post (a GroupPrivilege row in the area's demo file)
// and listed here.
namespace {
const QStringList kCashier = {"P01", "P04", "P05"};      // G01
const QStringList kProperty = {"P02", "P04", "P05"};     // G02
const QStringList kStatistics = {"P03", "P04"};          // G03

// The posts that reach each menu entry of a built screen.
const QMap<QString, QStringList>& EntryPosts() {
    // Keys are the menu entries' names, not the form names they open. A name that is absent yields
    // an empty list on lookup, which reads as an entry no post may reach.
    static const QMap<QString, QStringList> posts = {
        // 收费处理
        {"日常收费处理", kCashier},
        {"大业主收款处理", kCashier},
        {"银行扣缴", kCashier},
        {"内部凭证更换税控发票", kCashier},
        {"票据调换处理", kCashier},
        {"收入凭证获取", kCashier},
        {"应收账款结账", kCashier},
        // 应收帐款处理: generation is both the cashier's and the property clerk's
        {"应收帐款生成", {"P01", "P02", "P04", "P05"}},
        {"付款通知书打印", kProperty},
        {"催缴通知书打印", kProperty},
        {"应收帐款调整", kProperty},
        {"停车应收帐款调整", kProperty},
        {"应收帐完整性核对", kProperty},
        {"应收差额生成", kProperty},
        {"日常收费标准调整签报", kProperty},
        {"付费通知书格式设置", kProperty},
        // 产业信息管理, 业户信息管理
        {"房产信息", kProperty},
        {"房屋性质变更", kProperty},
        {"房产数据管理", {"P02"}},  // G05: the register's keeper
        {"业户入住或信息修正处理", kProperty},
        {"业户变更处理", kProperty},
        {"业户分等收费标准", kProperty},
        {"新进户收费处理", kProperty},
        // 公租房信息管理
        {"公租房租户信息管理", kProperty},
        {"公租房配套设置", kProperty},
        // 抄表数据管理
        {"公寓电费分摊处理", kProperty},
        {"商铺能耗分摊处理", kProperty},
        {"小区公共能耗分摊处理", kProperty},
        {"表具设置", kProperty},
        {"住户对应表具设置", kProperty},
        {"抄表数据输入", kProperty},
        {"分时电表单价测算", kProperty},
        {"总分表差额分摊处理", kProperty},
        // 客户服务: the service desk for the managers' posts
        {"服务受理", {"P02", "P03", "P04"}},
        {"欠费短信提醒", kProperty},
        // 系统设置
        {"项目信息", kProperty},
        {"业主委员会设置", kProperty},
        {"进户一次性收费设置", kProperty},
        {"分等收费标准设置", kProperty},
        {"商铺能耗分摊设置", kProperty},
        {"公寓电梯电费分摊段号设置", kProperty},
        {"自定义票据格式设置", kProperty},
        // 统计汇总
        {"收费汇总", kStatistics},
        {"日常收费项目收款日报表", kStatistics},
        {"收款日报表", kStatistics},
        {"收款汇总表", kStatistics},
        {"月报表", kStatistics},
        {"分等综合月报表", kStatistics},
        {"开票数据统计", kStatistics},
        {"进户收费汇总", kStatistics},
        {"应收帐销账情况", kStatistics},
        {"收款分析", kStatistics},
        {"欠收与溢收汇总", kStatistics},
        {"项目实收年度汇总", kStatistics},
        {"项目欠费统计", kStatistics},
        {"项目欠费汇总统计", kStatistics},
        {"项目溢收统计", kStatistics},
        {"项目溢收汇总统计", kStatistics},
        {"房产汇总", kStatistics},
        {"住户台帐", kStatistics},
        {"楼室台帐", kStatistics},
        {"空房情况统计", kStatistics},
        {"签报情况统计", kStatistics},
        {"减免情况统计", kStatistics},
        {"收缴考核", kStatistics},
        {"综合月报表B", kStatistics},
        {"综合月报表C", kStatistics},
        {"能耗环比分析图表", kStatistics},
        {"能耗同比分析图表", kStatistics},
        {"能耗分析统计图表", kStatistics},
    };
    return posts;
}

}  // namespace

class DemoRights : public DbTest {
protected:
    // The base set-up comes first because LoadDemoData works on its db().
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        RegisterProgramScreensOnly();
    }
};

TEST_F(DemoRights, EveryBuiltScreenOpensThroughTheMenuForThePostsThatUseIt) {
    const QList<BuiltEntry> built = BuiltEntries();
    // With few or no entries the loops below would pass without checking anything, so a short list
    // stops the test here.
    ASSERT_GT(built.size(), 20);
    for (const BuiltEntry& e : built)
        EXPECT_TRUE(EntryPosts().contains(e.name))
            << e.name.toStdString() << " (" << e.opens.toStdString()
            << ") is built: give it to the demo posts that use it and list it here";

    // Each post gets a new main window, loaded after the login, so that the menu rights come from
    // that post's record.
    for (const DemoPost& p : DemoPosts()) {
        const QString post = QString::fromUtf8(p.post);
        SCOPED_TRACE(post.toStdString());
        LogInAs(p);
        MDIForm1 window;
        // The window's quit hook is replaced by an empty function, so that calling it does not end
        // the test run.
        window.quitProgram = [] {};
        window.load();
        for (const BuiltEntry& e : built) {
            SCOPED_TRACE(e.name.toStdString());
            // Both directions are checked: P01 must find 收费汇总 disabled, as it is listed for P03
            // and P04 only, and P03 must find it enabled. Entries a post may not reach are not
            // triggered.
            const bool should = EntryPosts().value(e.name).contains(post);
            EXPECT_EQ(window.isEntryEnabled(e.name), should);
            if (!should) continue;
            // An enabled entry under a disabled top menu could not be reached by a user, so the
            // parent is checked too.
            EXPECT_TRUE(window.isEntryEnabled(e.top)) << "top menu " << e.top.toStdString();
            EXPECT_TRUE(window.entry(e.name)->isEnabled());
            ui.clear();
            bool opened = false;
            // An opening is noticed in two ways: a sub-window activated in the MDI area, or the
            // screen found by its form name right after the trigger. The lambda holds a reference
            // to the local flag, so it is disconnected below, before the flag goes out of scope.
            QMetaObject::Connection seen = QObject::connect(window.clientArea(), &QMdiArea::subWindowActivated, [&] { opened = true; });
            OpenClosingModals([&] {
                window.trigger(e.name);
                if (FindOpenScreen(e.opens)) opened = true;
            });
            QObject::disconnect(seen);
            // A modal screen has been closed by the timer before trigger returns, so neither sign
            // need be seen for it.
            if (KindOfScreen(e.opens) != ScreenKind::Modal) EXPECT_TRUE(opened) << "the menu entry opened nothing";
            // A screen may open and still report a failed query, so the recorded message texts are
            // searched for database errors as well.
            for (const QString& text : ui.texts())
                EXPECT_FALSE(text.contains(QStringLiteral("SQL")) || text.contains(QStringLiteral("数据库错误")))
                    << text.toStdString();
            // Closed before the next entry, so that a screen left open is not taken for the next
            // one's opening.
            CloseScreens(&window, e.opens);
        }
    }
}

// A user of all offices finds every office in each office list that a department's user
// finds its own office in. The bank withholding screen lists its department's offices
// whatever the right (the offices that department manages).
TEST_F(DemoRights, AUserOfAllOfficesListsEveryOffice) {
    const QSet<QString> departmentOnly = {QStringLiteral("frm银行扣缴处理")};
    const QString east = QStringLiteral("01 东城管理处"), west = QStringLiteral("02 西城管理处");
    // Opens a screen, copies the items of its combo boxes and closes it again. For the
    // department's user only boxes that contain the east office are kept, which is how an office
    // list is recognised; for the manager all boxes are kept, so that a list lacking an office
    // still shows up in the comparison.
    auto officeBoxes = [&](const QString& formName, bool asManager) {
        QMap<QString, QStringList> boxes;
        QPointer<QWidget> w;
        OpenClosingModals([&] { w = ShowScreen(formName); });
        QCoreApplication::processEvents();
        // The QPointer is null if no screen came up or it is already gone; the empty map then
        // makes the caller skip the screen or fail the comparison.
        if (!w) return boxes;
        int n = 0;
        for (QComboBox* c : w->findChildren<QComboBox*>()) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
            // The number counts every combo box, also those not kept, so a box has the same key in
            // both passes as long as the screen builds its boxes in the same order. The second
            // box, if named Combo1, is Combo1#1 for both users.
            const QString key = c->objectName() + u'#' + QString::number(n++);
            if (asManager || items.contains(east)) boxes.insert(key, items);
        }
        w->close();
        QCoreApplication::processEvents();
        return boxes;
    };
    int checked = 0;
    for (const BuiltEntry& e : BuiltEntries()) {
        if (departmentOnly.contains(e.opens) || KindOfScreen(e.opens) == ScreenKind::Modal) continue;
        SCOPED_TRACE(e.opens.toStdString());
        // Entry 0 is the cashier 1001 of D01, entry 3 the manager 1004 of D00. gAllOffices is
        // assigned after each login, so the value set here is the one in force when the screen
        // opens.
        LogInAs(DemoPosts()[0]);
        gAllOffices = false;
        const QMap<QString, QStringList> own = officeBoxes(e.opens, false);
        if (own.isEmpty()) continue;
        LogInAs(DemoPosts()[3]);
        gAllOffices = true;
        const QMap<QString, QStringList> all = officeBoxes(e.opens, true);
        // Only boxes that listed the east office for the cashier are compared. A box missing from
        // the manager's map gives an empty list and fails both checks.
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_TRUE(all.value(it.key()).contains(east)) << all.value(it.key()).join(u',').toStdString();
            EXPECT_TRUE(all.value(it.key()).contains(west)) << all.value(it.key()).join(u',').toStdString();
            ++checked;
        }
    }
    // Counts compared boxes, not screens, and fails the test if the filters above left almost
    // nothing to compare.
    EXPECT_GT(checked, 10);
}
