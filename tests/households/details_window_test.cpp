/*
 * Exercises the household details window together with its embedded member editor, for new,
 * existing and view-only households. The request decides the mode: without a householdId the
 * window starts a new household in the given room, otherwise it loads the stored one. Household
 * boxes and member boxes are saved separately, by Command3 and by the editor's Command5, and
 * closing asks about each of them in that order. Some tests call the handlers directly, while
 * those about typed work show the window and send keys.
 */
#include "common/flex_grid.h"
#include "common/screens_requests.h"
#include "household_fixture.h"
#include "households/household_details_form.h"
#include "households/member_editor.h"
#include "households/register.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

class DetailsWindow : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        addOffice("01", "东城管理处", "D01");
        room = addRoom(addBuilding("01", "长江"), "101");
    }
    int room = 0;
};

TEST_F(DetailsWindow, NewHouseholdIsInsertedAndItsKeyHandedBack) {
    // No householdId is given, so the first save has to insert a row for this room.
    frm业户信息 w(db(), {.request = HouseholdInfoRequest{.roomId = room}});
    w.Form_Activate();
    EXPECT_TRUE(w.Frame1[1]->isEnabled());
    EXPECT_EQ(BoxText(w.Text2[0]), "");
    EXPECT_FALSE(w.Check1->isChecked());
    EXPECT_EQ(w.Members->memberRows(), 0);
    SetBoxText(w.Text2[0], "赵六");
    SetBoxText(w.Text2[6], "2024-01-02");
    w.Command3_Click();
    ASSERT_EQ(count("业主表 WHERE S_ID = ? AND 说明 = '新进户'", {room}), 1);
    // The window must remember the key of the inserted row. The second Command3_Click relies on
    // it: without it a second household would be inserted and the count would be 2.
    const qint64 zh = w.householdKey();
    EXPECT_EQ(column("姓名", zh).toString(), "赵六");
    w.Command3_Click();  // changes that household
    EXPECT_EQ(count("业主表"), 1);
    w.Command2_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The caller learns the new key from the dynamic property "result", a map with the entry
    // ZH_ID, and not from the dialog code alone.
    EXPECT_EQ(w.property("result").toMap().value("ZH_ID").toLongLong(), zh);
}

TEST_F(DetailsWindow, ClosedWithoutASaveHandsNothingBack) {
    frm业户信息 w(db(), {.request = HouseholdInfoRequest{.roomId = room}});
    w.Form_Activate();
    // This is the same close handler that gives Accepted after a save. Here nothing was saved, so
    // the code is Rejected and the result map stays empty.
    w.Command2_Click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(w.property("result").toMap().isEmpty());
    EXPECT_EQ(count("业主表"), 0);
}

TEST_F(DetailsWindow, ChangesTheNameButNotTheBankData) {
    qint64 zh = addHousehold(room, "张三");
    // The bank columns are filled behind the window's back, so that a save which also wrote them
    // would show up as a changed 账号.
    db().exec("UPDATE 业主表 SET 银行 = '中国银行', 账号 = '6013' WHERE ZH_ID = ?", {zh});
    frm业户信息 w(db(), {.request = HouseholdInfoRequest{.householdId = zh, .roomId = room}});
    w.Form_Activate();
    EXPECT_EQ(BoxText(w.Text2[0]), "张三");
    EXPECT_EQ(BoxText(w.Text2[6]), "2020-05-01");
    // Without members the editor is ready for a first one.
    EXPECT_EQ(w.Members->Command6->text(), "取消新增");
    SetBoxText(w.Text2[0], "张三丰");
    w.Command3_Click();
    EXPECT_EQ(column("姓名", zh).toString(), "张三丰");
    EXPECT_EQ(column("账号", zh).toString(), "6013");

    // The first member at once; the details window stores an empty sex as empty text.
    SetBoxText(w.Members->Text3[0], "张小三");
    w.Members->Command5_Click();
    EXPECT_EQ(count("ZHZL WHERE ZH_ID = ? AND ZL_xm = '张小三'", {zh}), 1);
    EXPECT_EQ(db().scalar("SELECT ZL_xb FROM ZHZL WHERE ZH_ID = ?", {zh}).toString(), "");
    // toString() gives empty text for NULL as well, so the line above cannot tell the two apart
    // and this check is needed.
    EXPECT_FALSE(db().scalar("SELECT ZL_xb FROM ZHZL WHERE ZH_ID = ?", {zh}).isNull());
    EXPECT_EQ(w.Members->state(), MemberEditorPanel::State::MemberPicked);

    // Deleting the only member leaves its data ready to be stored again.
    w.Members->Command7_Click();
    EXPECT_EQ(count("ZHZL"), 0);
    EXPECT_EQ(w.Members->Command6->text(), "取消新增");
    EXPECT_EQ(BoxText(w.Members->Text3[0]), "张小三");
    // The deleted row is gone, so this click inserts a new one from the boxes that kept their
    // text.
    w.Members->Command5_Click();
    EXPECT_EQ(count("ZHZL WHERE ZL_xm = '张小三'"), 1);
}

TEST_F(DetailsWindow, IsReachedByItsFormName) {
    // The screens have to be registered before they can be looked up. The names are plain strings,
    // so the compiler would not notice when a form and its registered name drift apart.
    RegisterHouseholdScreens();
    EXPECT_TRUE(HasScreen("frm业户信息"));
    EXPECT_EQ(KindOfScreen("frm业户信息"), ScreenKind::Modal);
    EXPECT_EQ(KindOfScreen("frm业主及使用人信息管理"), ScreenKind::MdiChild);
    EXPECT_TRUE(HasScreen("frm租赁信息"));
    EXPECT_TRUE(HasScreen("frm业户缴费信息"));
    EXPECT_TRUE(HasScreen("Frm新进户验收情况"));
}

TEST_F(DetailsWindow, StoredSexAndMaritalStatusOutsideTheListsAreKept) {
    qint64 zh = addHousehold(room, "张三");
    // Neither 不详 nor 离异 is among the fixed choices of the combo boxes. The second member has
    // ordinary values, to show that the first one's extras do not reach it.
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_xb, ZL_hy) VALUES (?, '张三', '不详', '离异')", {zh});
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_xb, ZL_hy) VALUES (?, '李四', '女', '已婚')", {zh});
    frm业户信息 w(db(), {.request = HouseholdInfoRequest{.householdId = zh, .roomId = room}});
    w.Form_Activate();
    MemberEditorPanel& m = *w.Members;
    ASSERT_EQ(m.memberRows(), 2);
    // Members start at grid row 1. Setting the row alone does not stand for a user's click, so the
    // handler is called as well.
    m.Grid2->setRow(1);
    m.Grid2_Click();
    EXPECT_EQ(m.Combo4->currentText(), "不详");
    EXPECT_EQ(m.Combo5->currentText(), "离异");
    // Saved without touching anything: a combo box unable to show 不详 would replace the stored
    // value here.
    m.Command5_Click();
    EXPECT_EQ(db().scalar("SELECT ZL_xb FROM ZHZL WHERE ZL_xm = '张三'").toString(), "不详");
    EXPECT_EQ(db().scalar("SELECT ZL_hy FROM ZHZL WHERE ZL_xm = '张三'").toString(), "离异");
    // The next member shows its own values; the extra entries do not pile up.
    m.Grid2->setRow(2);
    m.Grid2_Click();
    EXPECT_EQ(m.Combo4->currentText(), "女");
    // Two entries means the sex list is back to its fixed choices; with 不详 left behind it would be
    // 3.
    EXPECT_EQ(m.Combo4->count(), 2);
    m.Command5_Click();
    EXPECT_EQ(db().scalar("SELECT ZL_xb FROM ZHZL WHERE ZL_xm = '李四'").toString(), "女");
    EXPECT_EQ(db().scalar("SELECT ZL_hy FROM ZHZL WHERE ZL_xm = '李四'").toString(), "已婚");
}

// 新增, Escape and 关闭 ask before typed work is dropped: the household's boxes first, then
// the member; each answer saves, drops or keeps the window as it was.
TEST_F(DetailsWindow, TypedWorkIsAskedForBeforeItIsDropped) {
    const qint64 zh = addHousehold(room, "张三");
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm) VALUES (?, '张三')", {zh});
    frm业户信息 w(db(), {.request = HouseholdInfoRequest{.householdId = zh, .roomId = room}});
    // Shown instead of activated by hand, because the test sends keys and checks isVisible().
    w.show();
    MemberEditorPanel& m = *w.Members;
    m.Grid2->setRow(1);
    m.Grid2_Click();
    const QString household = QStringLiteral("业户信息尚未保存，是否保存？");
    const QString member = QStringLiteral("业户成员信息尚未保存，是否保存？");
    // End puts the cursor behind the loaded name, so the typed character gives 张三丰.
    QTest::keyClick(m.Text3[0], Qt::Key_End);
    TypeText(m.Text3[0], "丰");
    // Only the member was edited so far, so only the member question may appear. 取消 keeps both the
    // typed name and the picked member.
    ui.answers = {MsgResult::Cancel};
    m.Command6_Click();
    EXPECT_EQ(ui.texts(), QStringList{member});
    EXPECT_EQ(BoxText(m.Text3[0]), "张三丰");
    EXPECT_EQ(m.state(), MemberEditorPanel::State::MemberPicked);

    QTest::keyClick(w.Text2[0], Qt::Key_End);
    TypeText(w.Text2[0], "李");
    ui.clear();
    // 否 for the household is followed by 取消 for the member, so the window stays. The household's
    // edit must survive too: the next close asks both questions again.
    ui.answers = {MsgResult::No, MsgResult::Cancel};
    QTest::keyClick(m.Text3[0], Qt::Key_Escape);
    EXPECT_EQ(ui.texts(), (QStringList{household, member}));
    EXPECT_TRUE(w.isVisible());
    ui.clear();
    // Each answer acts on its own part: the household name stays 张三 in the table, while the member
    // is stored as 张三丰.
    ui.answers = {MsgResult::No, MsgResult::Yes};
    w.Command2->click();
    EXPECT_EQ(ui.texts(), (QStringList{household, member}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(column("姓名", zh).toString(), "张三");
    EXPECT_EQ(db().scalar("SELECT ZL_xm FROM ZHZL WHERE ZH_ID = ?", {zh}).toString(), "张三丰");
}

// Opened for viewing: 确定 and the members' buttons are hidden, and closing offers no save.
TEST_F(DetailsWindow, OpenedForViewingItSavesNothing) {
    const qint64 zh = addHousehold(room, "张三");
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm) VALUES (?, '张三')", {zh});
    frm业户信息 w(db(), {.request = HouseholdInfoRequest{.householdId = zh, .roomId = room, .viewOnly = true}});
    w.show();
    MemberEditorPanel& m = *w.Members;
    EXPECT_EQ(BoxText(w.Text2[0]), "张三");
    // The object name is added to the failure text to tell which of the four buttons was visible.
    for (QPushButton* b : {w.Command3, m.Command5, m.Command6, m.Command7}) EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(w.Command2->isVisible());
    m.Grid2->setRow(1);
    m.Grid2_Click();
    EXPECT_EQ(BoxText(m.Text3[0]), "张三");
    // The boxes still accept typing when opened for viewing, so both parts have something to lose
    // on closing.
    QTest::keyClick(m.Text3[0], Qt::Key_End);
    TypeText(m.Text3[0], "丰");
    QTest::keyClick(w.Text2[0], Qt::Key_End);
    TypeText(w.Text2[0], "李");
    // Here 是 means giving the changes up, the reverse of the question asked when editing. Both
    // answers are needed before the window closes, and neither may write to the table.
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    w.Command2->click();
    EXPECT_EQ(ui.texts(), (QStringList{"业户信息尚未保存，是否放弃这些修改？", "业户成员信息尚未保存，是否放弃这些修改？"}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(column("姓名", zh).toString(), "张三");
    EXPECT_EQ(db().scalar("SELECT ZL_xm FROM ZHZL WHERE ZH_ID = ?", {zh}).toString(), "张三");
}
