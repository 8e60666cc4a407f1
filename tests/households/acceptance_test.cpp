/*
 * Drives the acceptance window of one household through its text boxes and button handlers, then
 * compares the stored row and the messages with what is expected. SetUp creates the office,
 * building, room and household that both tests share, and open() builds an activated window for
 * them. A window built after a save gets its contents from the database, so reopening shows what
 * was really stored. The closing test queues its answers in ui.answers before close() and reads
 * the questions from ui.texts() afterwards.
 */
#include "common/clock.h"
#include "common/screens_requests.h"
#include "household_fixture.h"
#include "households/acceptance_form.h"
#include "support/keys.h"
#include <QPushButton>

class Acceptance : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        // The date box is expected to start with this day, so the clock must be fixed before
        // open() runs.
        SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
        addOffice("01", "东城管理处", "D01");
        room = addRoom(addBuilding("01", "长江"), "101");
        zh = addHousehold(room, "张三");
    }
    void TearDown() override {
        // The clock is set through a free function and not through the fixture, so without this
        // line the fixed day could carry over into later tests.
        SetFixedClock({});
        HouseholdTest::TearDown();
    }
    // The caller owns the window. In "w = open()" the new window is built and activated before the
    // old one is destroyed, so both exist for a moment.
    std::unique_ptr<Frm新进户验收情况> open() {
        auto w = std::make_unique<Frm新进户验收情况>(
            db(), ScreenRequest{.request = AcceptanceRequest{.householdId = zh, .roomId = room, .caption = "长江路101室/张三"}});
        w->Form_Activate();
        return w;
    }
    // Overwrites all four boxes, so no value of the previous case or of the loaded row slips into
    // the next save.
    void fill(Frm新进户验收情况& w, const QString& date, const QString& a, const QString& b, const QString& text) {
        SetBoxText(w.Text1[0], date);
        SetBoxText(w.Text1[1], a);
        SetBoxText(w.Text1[2], b);
        SetBoxText(w.Text1[3], text);
    }
    int room = 0;
    qint64 zh = 0;
};

TEST_F(Acceptance, ChecksSavesOnceAndDeletes) {
    auto w = open();
    EXPECT_EQ(BoxText(w->Text1[0]), "2024-06-30");
    EXPECT_EQ(BoxText(w->Text1[3]), "");

    // The first row lacks inspector and findings too but gets the date message, so the date is
    // checked first. 2024-02-30 has the right form but is no calendar day.
    struct Case { QString date, a, b, text, message; } bad[] = {
        {"2024-02-30", "", "", "", "请正确输入验收日期[yyyy-mm-dd]"},
        {"2024-06-01", "", "", "墙面开裂", "请正确输入验收人员"},
        {"2024-06-01", "王工", "", "", "请正确输入验收情况"},
    };
    for (const Case& c : bad) {
        fill(*w, c.date, c.a, c.b, c.text);
        w->Command1_Click(0);
        EXPECT_EQ(ui.lastText(), c.message);
        EXPECT_EQ(ui.messages.last().title, "警告");
    }
    EXPECT_EQ(count("新进户验收情况表"), 0);

    fill(*w, "2024-06-01", "", "开发商李工", "墙面开裂");  // one inspector box is enough
    w->Command1_Click(0);
    w = open();
    EXPECT_EQ(BoxText(w->Text1[2]), "开发商李工");
    // Saving for the same household again must change its row, not add a second. The slashed date
    // is stored as 2024-06-02, and the emptied developer box replaces 开发商李工 with NULL.
    fill(*w, "2024/6/2", "物业王工", "", "已修复");
    w->Command1_Click(0);
    ASSERT_EQ(count("新进户验收情况表 WHERE S_ID = ? AND ZH_ID = ?", {room, zh}), 1);
    EXPECT_EQ(db().scalar("SELECT 新进户验收日期 FROM 新进户验收情况表").toString(), "2024-06-02");
    EXPECT_EQ(db().scalar("SELECT 验收情况 FROM 新进户验收情况表").toString(), "已修复");
    EXPECT_TRUE(db().scalar("SELECT 开发商验收人员 FROM 新进户验收情况表").isNull());

    w = open();
    w->Command1_Click(1);
    EXPECT_EQ(count("新进户验收情况表"), 0);
    // Taken after the real deletion, so the comparison below covers only the second click.
    const int messages = int(ui.messages.size());
    open()->Command1_Click(1);  // nothing to delete: no message
    EXPECT_EQ(ui.messages.size(), messages);
}

// Closing with typed findings asks: 取消 stays, 是 saves (a refused save stays too), 否 drops.
TEST_F(Acceptance, ClosingWithTypedFindingsAsks) {
    const QString question = "验收情况尚未保存，是否保存？";
    auto w = open();
    ui.clear();
    EXPECT_TRUE(w->close()) << "nothing typed";
    EXPECT_TRUE(ui.messages.isEmpty());

    w = open();
    w->Text1[3]->setFocus();
    TypeText(w->Text1[3], "墙面开裂");
    ui.answers = {MsgResult::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(BoxText(w->Text1[3]), "墙面开裂");
    // The window and its findings are still the ones from the cancelled close, so the missing
    // inspector is the only reason for the refusal.
    ui.clear();
    ui.answers = {MsgResult::Yes};
    EXPECT_FALSE(w->close()) << "no inspector: the save is refused and the window stays";
    EXPECT_EQ(ui.texts(), (QStringList{question, "请正确输入验收人员"}));
    EXPECT_EQ(count("新进户验收情况表"), 0);

    w->Text1[1]->setFocus();
    TypeText(w->Text1[1], "王工");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(db().scalar("SELECT 验收情况 FROM 新进户验收情况表").toString(), "墙面开裂");

    // The row now holds 墙面开裂. Answering 否 has to leave that text as it is, without the typed
    // addition.
    w = open();
    w->Text1[3]->setFocus();
    TypeText(w->Text1[3], "，已修复");
    ui.clear();
    ui.answers = {MsgResult::No};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(db().scalar("SELECT 验收情况 FROM 新进户验收情况表").toString(), "墙面开裂");
}
