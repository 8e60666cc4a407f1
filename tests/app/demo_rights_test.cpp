#include "app/main_window.h"
#include "demo_posts.h"
#include "app/menu_tree.h"
#include "app/screens.h"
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
// given to the posts EntryPosts lists, and to no other. A screen built later fails the first
// test until its entry is given to a demo post (a GroupPrivilege row in the area's demo file)
// and listed there.
class DemoRights : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        // The program's own screens only: other tests register stand-ins.
        for (const QString& name : RegisteredScreens()) UnregisterScreen(name);
        RegisterAllScreens();
    }
};

TEST_F(DemoRights, EveryBuiltScreenOpensThroughTheMenuForThePostsThatUseIt) {
    const QList<BuiltEntry> built = BuiltEntries();
    ASSERT_GT(built.size(), 20);
    for (const BuiltEntry& e : built)
        EXPECT_TRUE(EntryPosts().contains(e.name))
            << e.name.toStdString() << " (" << e.opens.toStdString()
            << ") is built: give it to the demo posts that use it and list it here";

    for (const DemoPost& p : DemoPosts()) {
        const QString post = QString::fromUtf8(p.post);
        SCOPED_TRACE(post.toStdString());
        LogInAs(p);
        MDIForm1 window;
        window.quitProgram = [] {};
        window.load();
        for (const BuiltEntry& e : built) {
            SCOPED_TRACE(e.name.toStdString());
            const bool should = EntryPosts().value(e.name).contains(post);
            EXPECT_EQ(window.isEntryEnabled(e.name), should);
            if (!should) continue;
            EXPECT_TRUE(window.isEntryEnabled(e.top)) << "top menu " << e.top.toStdString();
            EXPECT_TRUE(window.entry(e.name)->isEnabled());
            ui.clear();
            bool opened = false;
            QMetaObject::Connection seen = QObject::connect(window.clientArea(), &QMdiArea::subWindowActivated, [&] { opened = true; });
            OpenClosingModals([&] {
                window.trigger(e.name);
                if (FindOpenScreen(e.opens)) opened = true;
            });
            QObject::disconnect(seen);
            if (KindOfScreen(e.opens) != ScreenKind::Modal) EXPECT_TRUE(opened) << "the menu entry opened nothing";
            for (const QString& text : ui.texts())
                EXPECT_FALSE(text.contains(QStringLiteral("SQL")) || text.contains(QStringLiteral("数据库错误")))
                    << text.toStdString();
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
    auto officeBoxes = [&](const QString& formName, bool asManager) {
        QMap<QString, QStringList> boxes;
        QPointer<QWidget> w;
        OpenClosingModals([&] { w = ShowScreen(formName); });
        QCoreApplication::processEvents();
        if (!w) return boxes;
        int n = 0;
        for (QComboBox* c : w->findChildren<QComboBox*>()) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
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
        LogInAs(DemoPosts()[0]);
        gAllOffices = false;
        const QMap<QString, QStringList> own = officeBoxes(e.opens, false);
        if (own.isEmpty()) continue;
        LogInAs(DemoPosts()[3]);
        gAllOffices = true;
        const QMap<QString, QStringList> all = officeBoxes(e.opens, true);
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_TRUE(all.value(it.key()).contains(east)) << all.value(it.key()).join(u',').toStdString();
            EXPECT_TRUE(all.value(it.key()).contains(west)) << all.value(it.key()).join(u',').toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}
