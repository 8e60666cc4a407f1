#include "demo_posts.h"
#include "app/login.h"
#include "app/main_window.h"
#include "app/menu_tree.h"
#include "common/screens.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QTimer>

const QList<DemoPost>& DemoPosts() {
    static const QList<DemoPost> posts = {
        {"1001", "D01", "P01"}, {"1002", "D01", "P02"}, {"1002", "D02", "P03"}, {"1004", "D00", "P04"}, {"1005", "D02", "P05"}};
    return posts;
}

// The login record as the login dialog makes it from the demo staff and posts.
void LogInAs(const DemoPost& p) {
    for (const PostChoice& c : QueryPosts(Conn(), QString::fromUtf8(p.user)))
        if (c.record.postCode == QString::fromUtf8(p.post)) {
            SetLoginRecord(c.record);
            return;
        }
    ADD_FAILURE() << "no current post " << p.post << " of " << p.user;
}

namespace {
const QStringList kCashier = {"P01", "P04", "P05"};      // G01
const QStringList kProperty = {"P02", "P04", "P05"};     // G02
const QStringList kStatistics = {"P03", "P04"};          // G03

}  // namespace

const QMap<QString, QStringList>& EntryPosts() {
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
        {"开票数据统计", kStatistics},
        {"进户收费汇总", kStatistics},
        {"能耗环比分析图表", kStatistics},
        {"能耗同比分析图表", kStatistics},
        {"能耗分析统计图表", kStatistics},
    };
    return posts;
}

QList<BuiltEntry> BuiltEntries() {
    QList<BuiltEntry> out;
    for (const TopMenu& t : MainMenuTree())
        for (const MenuEntry& e : t.entries)
            if (!e.separator && !e.opens.isEmpty() && HasScreen(e.opens)) out << BuiltEntry{e.name, e.opens, t.name};
    return out;
}

void OpenClosingModals(const std::function<void()>& open, const std::function<void(QWidget*)>& inside) {
    QTimer closer;
    closer.setInterval(20);
    QList<QPointer<QWidget>> seen;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (inside && !seen.contains(w)) {
            seen << w;
            QPointer<QWidget> guard(w);
            inside(w);
            if (!guard) return;
        }
        w->close();
    });
    closer.start();
    open();
    closer.stop();
    QCoreApplication::processEvents();
}

void CloseScreens(MDIForm1* window, const QString& formName) {
    if (window) window->clientArea()->closeAllSubWindows();
    if (QWidget* w = FindOpenScreen(formName)) w->close();
    QCoreApplication::processEvents();
}
