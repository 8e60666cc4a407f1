#include "app/main_window.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "demo_posts.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

// A clerk's typed work on the screens saved by a button is not dropped without a question:
// neither by choosing another record nor by closing the window. The question saves (and the
// saved values come back), drops (and they do not), or keeps the screen as it was; with
// nothing typed, nothing is asked.
namespace {

template <class T = QWidget>
T* Child(QWidget* screen, const char* name) {
    T* w = screen->findChild<T*>(QString::fromUtf8(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Moves a drop list to an entry by keyboard, as a clerk does (each step is a choice).
void ChooseByKeys(QComboBox* c, int index) {
    c->setFocus();
    const int steps = index - c->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(c, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCoreApplication::processEvents();
}

QString BoxText(QWidget* box) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->currentText();
    return box->property("plainText").toString();
}

// The clerk's n-th change of a box by keyboard: a text typed over it, or the entry n steps
// further down a drop list (round to its top). Returns what the box then shows.
QString Change(QWidget* box, int n) {
    box->setFocus();
    if (auto* c = qobject_cast<QComboBox*>(box)) {
        const int to = (std::max(c->currentIndex(), 0) + n) % c->count();
        ChooseByKeys(c, to);
        return BoxText(box);
    }
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    TypeText(box, QStringLiteral("改%1").arg(n));
    return BoxText(box);
}

// Opens the first building of a tree by keyboard and presses Enter on its room `room`.
void ChooseRoom(QTreeWidget* t, int room) {
    t->setFocus();
    t->setCurrentItem(t->topLevelItem(0));
    QTest::keyClick(t, Qt::Key_Right);
    for (int i = 0; i <= room; ++i) QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Clicks a data row of a grid, as a clerk picks a line with the mouse.
void ClickRow(FlexGrid* g, int row) {
    const QModelIndex i = g->model()->index(row - 1, 1);  // below the header row
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    QCoreApplication::processEvents();
}

// Goes down a tree by keyboard and presses Enter: `steps` nodes below its first node, or with
// a negative count that many below the current one.
void EnterNode(QTreeWidget* t, int steps) {
    t->setFocus();
    if (steps >= 0) t->setCurrentItem(t->topLevelItem(0));
    for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Return);
    QCoreApplication::processEvents();
}

struct UnsavedCase {
    const char* screen;
    const char* what;                          // the work as the question names it
    std::function<void(QWidget*)> choose;      // shows the first record
    std::function<void(QWidget*)> other;       // chooses another record
    const char* box;                           // the box typed into
};

const QList<UnsavedCase>& Cases() {
    static const QList<UnsavedCase> cases = {
        {"frm项目信息", "管理项目信息", [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 0); },
         [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 1); }, "Text9_0"},
        {"frm业主委员会设置", "业主委员会设置", [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 0); },
         [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 1); }, "Text1_0"},
        {"frm新产业接管默认设置", "新产业接管默认设置", [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 0); },
         [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 1); }, "Text1"},
        {"frm商铺能耗分摊设置", "商铺能耗分摊设置", [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 0); },
         [](QWidget* s) { ChooseByKeys(Child<QComboBox>(s, "Combo1"), 1); }, "Combo4"},
        {"frm业主及使用人信息管理", "业户信息",
         [](QWidget* s) {
             ChooseByKeys(Child<QComboBox>(s, "Combo1"), 0);
             ChooseRoom(Child<QTreeWidget>(s, "TreeView1"), 2);  // three members
         },
         [](QWidget* s) {
             QTreeWidget* t = Child<QTreeWidget>(s, "TreeView1");
             t->setFocus();
             QTest::keyClick(t, Qt::Key_Down);
             QTest::keyClick(t, Qt::Key_Return);
         },
         "Text2_1"},
        // A member of the household, saved by the members' own 确定.
        {"frm业主及使用人信息管理", "业户成员信息",
         [](QWidget* s) {
             ChooseByKeys(Child<QComboBox>(s, "Combo1"), 0);
             ChooseRoom(Child<QTreeWidget>(s, "TreeView1"), 2);  // three members
             ClickRow(Child<FlexGrid>(s, "Grid2"), 1);
         },
         [](QWidget* s) { ClickRow(Child<FlexGrid>(s, "Grid2"), 2); }, "Text3_0"},
        {"frm表具设置", "表具信息",
         [](QWidget* s) {
             ChooseByKeys(Child<QComboBox>(s, "Combo1"), 0);
             EnterNode(Child<QTreeWidget>(s, "TreeView1"), 1);
         },
         [](QWidget* s) { EnterNode(Child<QTreeWidget>(s, "TreeView1"), -1); }, "Text1_1"},
        {"frm业户对应表具设置", "表具关联",
         [](QWidget* s) {
             ChooseByKeys(Child<QComboBox>(s, "Combo2"), 0);
             EnterNode(Child<QTreeWidget>(s, "TreeView1"), 2);  // a household's meter
         },
         [](QWidget* s) { EnterNode(Child<QTreeWidget>(s, "TreeView1"), -1); }, "Text1_7"},
        {"frm欠费短信提醒", "短信模板", [](QWidget*) {}, nullptr, "Text1"},
    };
    return cases;
}

}  // namespace

class UnsavedWorkScreens : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        RegisterProgramScreensOnly();
        LogInAs(DemoPosts()[3]);  // 1004 经理 of all offices
        gAllOffices = true;
        // Defaults stored for the first office the screen lists (the demo estate has none).
        db().exec("INSERT INTO 产业接管默认数据 (GYD_DH, 姓名, FWXZDH) VALUES ('01', '开发商', '01')");
    }
    QPointer<QWidget> open(const UnsavedCase& c) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the screen closed before
        QPointer<QWidget> s = ShowScreen(QString::fromUtf8(c.screen));
        QCoreApplication::processEvents();
        EXPECT_TRUE(s);
        if (s) c.choose(s);
        return s;
    }
};

TEST_F(UnsavedWorkScreens, TypedWorkIsSavedDroppedOrKeptAsTheClerkAnswers) {
    for (const UnsavedCase& c : Cases()) {
        SCOPED_TRACE(c.screen);
        const QString question = QString::fromUtf8(c.what) + "尚未保存，是否保存？";
        QPointer<QWidget> s = open(c);
        ASSERT_TRUE(s);
        QWidget* box = Child(s, c.box);
        ASSERT_TRUE(box);
        const QString loaded = BoxText(box);
        ui.clear();
        EXPECT_TRUE(s->close()) << "nothing typed";
        EXPECT_TRUE(ui.messages.isEmpty());

        s = open(c);
        box = Child(s, c.box);
        const QString dropped = Change(box, 1);
        ASSERT_NE(dropped, loaded);
        if (c.other) {
            ui.answers = {MsgResult::Cancel};
            c.other(s);
            EXPECT_EQ(ui.lastText(), question);
            EXPECT_EQ(BoxText(box), dropped) << "another record chosen and the clerk stays";
        }
        ui.clear();
        ui.answers = {MsgResult::Cancel};
        EXPECT_FALSE(s->close());
        EXPECT_EQ(ui.texts(), QStringList{question});
        EXPECT_EQ(BoxText(box), dropped);
        ui.answers = {MsgResult::No};
        EXPECT_TRUE(s->close()) << "dropped";

        s = open(c);
        box = Child(s, c.box);
        EXPECT_EQ(BoxText(box), loaded) << "dropped work is not saved";
        const QString saved = Change(box, 2);
        ui.clear();
        ui.answers = {MsgResult::Yes};
        EXPECT_TRUE(s->close()) << "saved from the question";
        EXPECT_EQ(ui.messages.value(0).text, question);

        s = open(c);
        box = Child(s, c.box);
        EXPECT_EQ(BoxText(box), saved);
        if (c.other) {
            const QString typed = Change(box, 1);
            ui.clear();
            ui.answers = {MsgResult::No};
            c.other(s);
            EXPECT_EQ(ui.texts(), QStringList{question});
            EXPECT_NE(BoxText(box), typed) << "another record shown after the work was dropped";
        }
        ui.clear();
        EXPECT_TRUE(s->close());
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(u'/').toStdString();
    }
}

// Quitting or logging off closes every screen the way its own window does: a clerk who
// stays with unsaved work keeps the program, the login and the screen.
TEST_F(UnsavedWorkScreens, QuittingAndLoggingOffAskForEachScreensWork) {
    MDIForm1 window;
    int quits = 0, logins = 0;
    window.quitProgram = [&] { ++quits; };
    window.runLogin = [&] {
        ++logins;
        return true;
    };
    window.load();
    const UnsavedCase& c = Cases().first();
    QPointer<QWidget> s = open(c);
    ASSERT_TRUE(s);
    Change(Child(s, c.box), 1);
    const QString question = QString::fromUtf8(c.what) + "尚未保存，是否保存？";
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    window.trigger("退出");
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(quits, 0);
    ui.answers = {MsgResult::Cancel};
    window.trigger("注销");
    EXPECT_EQ(logins, 0);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isHidden());
    ui.answers = {MsgResult::Cancel};
    EXPECT_FALSE(window.close());
    EXPECT_EQ(quits, 0);
    ui.answers = {MsgResult::No};
    window.trigger("注销");
    EXPECT_EQ(logins, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(s);
    ui.clear();
    window.trigger("退出");
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(ui.messages.isEmpty());
}
