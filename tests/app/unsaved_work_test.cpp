#include "app/screens.h"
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

// Replaces a box's text by keyboard.
void Retype(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    TypeText(box, text);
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
    };
    return cases;
}

QString BoxText(QWidget* box) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    return box->property("plainText").toString();
}

}  // namespace

class UnsavedWorkScreens : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        for (const QString& name : RegisteredScreens()) UnregisterScreen(name);
        RegisterAllScreens();
        LogInAs(DemoPosts()[3]);  // 1004 经理 of all offices
        gAllOffices = true;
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
        Retype(box, "未存01");
        if (c.other) {
            ui.answers = {MsgResult::Cancel};
            c.other(s);
            EXPECT_EQ(ui.lastText(), question);
            EXPECT_EQ(BoxText(box), "未存01") << "another record chosen and the clerk stays";
        }
        ui.clear();
        ui.answers = {MsgResult::Cancel};
        EXPECT_FALSE(s->close());
        EXPECT_EQ(ui.texts(), QStringList{question});
        EXPECT_EQ(BoxText(box), "未存01");
        ui.answers = {MsgResult::No};
        EXPECT_TRUE(s->close()) << "dropped";

        s = open(c);
        box = Child(s, c.box);
        EXPECT_EQ(BoxText(box), loaded) << "dropped work is not saved";
        Retype(box, "已存02");
        ui.clear();
        ui.answers = {MsgResult::Yes};
        EXPECT_TRUE(s->close()) << "saved from the question";
        EXPECT_EQ(ui.messages.value(0).text, question);

        s = open(c);
        box = Child(s, c.box);
        EXPECT_EQ(BoxText(box), "已存02");
        if (c.other) {
            Retype(box, "换户03");
            ui.clear();
            ui.answers = {MsgResult::No};
            c.other(s);
            EXPECT_EQ(ui.texts(), QStringList{question});
            EXPECT_NE(BoxText(box), "换户03") << "another record shown after the work was dropped";
            ui.clear();
        }
        EXPECT_TRUE(s->close());
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(u'/').toStdString();
    }
}
