/*
 * Exercises the link between a household and its meter, first through SaveLink, TerminateLink and
 * DeleteLink and then through the clerk's screen on top of them. A link is one row for a pair of
 * household and meter: ending it sets a date, linking again reopens the row, and deleting removes
 * it. The screen tests follow the clerk's order of choosing an office, a meter, a room and then
 * the terms, and check which buttons each state allows and which message stops a save.
 */
#include "meters/meter_link_form.h"
#include "meters/meter_register_form.h"
#include "meters_fixture.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using MeterLinks = MeterTest;

TEST_F(MeterLinks, APairKeepsOneRowThroughEndAndReopen) {
    addMeter("H1");
    const qint64 id = addLink(house1_, "H1");
    TerminateLink(db(), house1_, "H1", "2024-05-31");
    EXPECT_EQ(text("SELECT 终止日期 FROM 单元表具设置 WHERE 设置ID = ?", {id}), "2024-05-31");
    // Linked again: the same row, open, with the new values.
    EXPECT_EQ(addLink(house1_, "H1", "0.6"), id);
    EXPECT_EQ(count("单元表具设置"), 1);
    EXPECT_TRUE(db().scalar("SELECT 终止日期 FROM 单元表具设置").isNull());
    // Raw money counts ten-thousandths, so 0.6 is 6000.
    EXPECT_EQ(money("SELECT 固定单价 FROM 单元表具设置"), Money::FromRaw(6000));
    DeleteLink(db(), house1_, "H1");
    EXPECT_EQ(count("单元表具设置"), 0);
}

TEST_F(MeterLinks, OnlyAFreeHouseholdMeterInServiceIsLinked) {
    addMeter("H1");
    addMeter("Z1", {}, "0001");
    addMeter("H2");
    // The stop is written straight to the table, since the link code should go by the stored state
    // of the meter.
    db().exec("UPDATE 电表设置 SET 停用日期 = '2024-01-31', 状态 = 0 WHERE 电表编号 = 'H2'");
    addLink(house1_, "H1");
    MeterLinkSave s;
    s.householdId = house2_;
    s.type = "电表";
    s.itemCode = "03";
    s.firstMonth = "202401";
    s.multiplier = "1";
    s.meter = "H1";
    // SaveLink answers with the refusal's words, or with nothing when it has saved. The three
    // refused meters leave only H1's first link in the table.
    EXPECT_EQ(SaveLink(db(), s), "表具【H1】已与其他业户关联，请先终止原关联！");
    s.meter = "Z1";
    EXPECT_EQ(SaveLink(db(), s), "表具【Z1】不是业户表，不能与业户关联！");
    s.meter = "H2";
    EXPECT_EQ(SaveLink(db(), s), "表具【H2】已停用，不能与业户关联！");
    EXPECT_EQ(count("单元表具设置"), 1);
    // Once H1's link has ended, another household may have it.
    TerminateLink(db(), house1_, "H1", "2024-03-31");
    s.meter = "H1";
    // The ended link of household 1 stays as a row; only an open one blocks another household.
    EXPECT_TRUE(SaveLink(db(), s).isEmpty());
    // Subsidy kept only when ticked; no flow stores -1; a surcharge item is kept unticked.
    s.subsidyAmount = "12.5";
    s.surchargeItemCode = "12";
    // This saves the same pair again with the subsidy box unticked, so the 12.5 is dropped and 0
    // stored.
    EXPECT_TRUE(SaveLink(db(), s).isEmpty());
    EXPECT_EQ(text("SELECT CAST(处理流程 AS TEXT) || '|' || 附加费项目ID FROM 单元表具设置 WHERE ZH_ID = ?", {house2_}),
              "-1|12");
    EXPECT_EQ(money("SELECT 固定补贴金额 FROM 单元表具设置 WHERE ZH_ID = ?", {house2_}), Money());
}

TEST_F(MeterLinks, ClerkLinksAFreeMeterToAHouseholdByKeyboard) {
    addMeter("M1", {}, "0001", "总表");
    addMeter("H1", "M1", "0002", "甲");
    addMeter("H2", "M1");
    addLink(house2_, "H2");
    db().exec("UPDATE 业主表 SET 说明 = '迁出' WHERE ZH_ID = ?", {house2_});
    frm业户对应表具设置 f(db());
    f.show();
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 1);
    ChooseByPrefix(f.Combo2, "01");
    f.Combo2_Click();
    // Node keys are D and the meter's number in this tree, and the room's ID followed by S in the
    // tree of rooms.
    QTreeWidgetItem* linked = FindNodeByKey(f.TreeView1, "DH2");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->text(0), "H2 【建国路88弄102室李二(迁出)】");
    // The moved-out household's link can only be ended.
    f.TreeView1->setCurrentItem(linked);
    f.TreeView1_NodeClick(linked);
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_FALSE(f.Command8->isEnabled());
    // Ending takes two steps: Command2 starts it, and Command10 writes the date chosen in between.
    f.Command2->click();
    f.DTPicker1->setDate(QDate(2024, 6, 30));
    f.Command10->click();
    EXPECT_EQ(text("SELECT 终止日期 FROM 单元表具设置 WHERE ZH_ID = ?", {house2_}), "2024-06-30");

    // The master meter is no household meter: 业户设置 stays off.
    f.TreeView1_NodeClick(FindNodeByKey(f.TreeView1, "DM1"));
    EXPECT_FALSE(f.Command1->isEnabled());
    // This node pointer is used again after the save and after the deletion, so the screen must
    // change the node's text in place; rebuilding the tree would leave the pointer dangling.
    QTreeWidgetItem* free = FindNodeByKey(f.TreeView1, "DH1");
    f.TreeView1->setCurrentItem(free);
    f.TreeView1_NodeClick(free);
    EXPECT_EQ(f.Text3->text(), "户表[业户用]");
    ASSERT_TRUE(f.Command1->isEnabled());
    f.Command1->click();
    QTreeWidgetItem* room = FindNodeByKey(f.TreeView2, QStringLiteral("%1S").arg(room1_));
    ASSERT_NE(room, nullptr);
    f.TreeView2->setCurrentItem(room);
    f.Command4->click();
    EXPECT_EQ(f.Label2->text(), "【建国路88弄101张一】");
    EXPECT_EQ(f.Text1[1]->text().size(), 6);
    EXPECT_TRUE(f.Command8->isEnabled());

    // The checks in their order; a multiplier of 0.00 becomes 1.
    f.Text1[1]->setText("202413");
    f.Command8->click();
    EXPECT_EQ(ui.lastText(), "起始年月输入格式错误,请重新输入! 格式为YYYYMM");
    f.Text1[1]->setText("202402");
    f.Text1[5]->setText("0.00");
    f.Command8->click();
    EXPECT_EQ(f.Text1[5]->text(), "1");
    f.Combo4->setCurrentIndex(0);
    f.Command8->click();
    EXPECT_EQ(ui.lastText(), "请输入固定单价!");
    TypeText(f.Text1[2], "0.52");
    f.Command8->click();
    EXPECT_EQ(ui.lastText(), "请设置对应收费项目");
    ChooseByPrefix(f.Combo3, "03");
    f.Check2->setChecked(true);
    f.Command8->click();
    EXPECT_EQ(ui.lastText(), "请输入附加费费率");
    f.Text1[4]->setText("0.1");
    f.Command8->click();
    EXPECT_EQ(ui.lastText(), "请设置附加费对应收费项目");
    ChooseByPrefix(f.Combo5, "12");
    // A successful save says nothing, so the number of messages is remembered and compared.
    const int boxes = ui.messages.size();
    f.Command8->click();
    EXPECT_EQ(ui.messages.size(), boxes);  // saved without a message
    EXPECT_EQ(text("SELECT 起始年月 || '|' || 项目ID || '|' || 附加费项目ID FROM 单元表具设置 WHERE ZH_ID = ?", {house1_}),
              "202402|03|12");
    EXPECT_EQ(money("SELECT 固定单价 FROM 单元表具设置 WHERE ZH_ID = ?", {house1_}), Money::FromRaw(5200));
    EXPECT_EQ(free->text(0), "H1 甲 【建国路88弄101张一】");
    EXPECT_FALSE(f.Command8->isEnabled());

    // Clicking it again shows the link; 删除关联 takes it away.
    f.TreeView1_NodeClick(free);
    EXPECT_EQ(f.Text1[2]->text(), "0.5200");
    EXPECT_EQ(f.Combo4->currentIndex(), 0);
    // The answer has to be set before the click, as the deletion is carried out only on a Yes.
    ui.defaultAnswer = MsgResult::Yes;
    f.Command9->click();
    EXPECT_EQ(free->text(0), "H1 甲");
    EXPECT_EQ(count("单元表具设置 WHERE ZH_ID = ?", {house1_}), 0);
    // Without its link the meter is free and can be given to a household again.
    EXPECT_TRUE(f.Command1->isEnabled());
}

// A refusal in the program's own words reaches the clerk as those words, without the error
// number and description of a database's failure.
TEST_F(MeterLinks, ARefusalInWordsIsShownAsItsWordsAlone) {
    addMeter("H1");
    frm业户对应表具设置 f(db());
    f.show();
    ChooseByPrefix(f.Combo2, "01");
    f.Combo2_Click();
    QTreeWidgetItem* free = FindNodeByKey(f.TreeView1, "DH1");
    ASSERT_NE(free, nullptr);
    f.TreeView1->setCurrentItem(free);
    f.TreeView1_NodeClick(free);
    f.Command1->click();
    f.TreeView2->setCurrentItem(FindNodeByKey(f.TreeView2, QStringLiteral("%1S").arg(room1_)));
    f.Command4->click();
    ASSERT_TRUE(f.Command8->isEnabled());
    f.Combo4->setCurrentIndex(0);
    f.Text1[2]->setText("99999999999999999999");  // past what the box's filter lets a clerk type
    ChooseByPrefix(f.Combo3, "03");
    f.Command8->click();
    // The text must equal the constant exactly, so an error number or a database's description
    // added to it would fail here.
    EXPECT_EQ(ui.lastText(), kAmountOutOfRangeText);
    EXPECT_EQ(count("单元表具设置"), 0);
    // A box that holds no number whole is named, before its value is judged 0 or not.
    f.Text1[2]->setText("1000");
    // Box 5 is the multiplier, 0 the first reading and 2 the fixed price. The multiplier shows why
    // the order of checks matters: abc read as 0 would quietly become 1, as 0.00 does. Likewise
    // 1e3 is a number to a common text conversion, but not to this screen.
    const struct { int box; const char16_t *typed, *refusal; } cases[] = {
        {5, u"abc", u"倍率“abc”不是数字，请改正！"},  {5, u"1,5", u"倍率“1,5”不是数字，请改正！"},
        {0, u"１２３４５", u"初始抄见数“１２３４５”不是数字，请改正！"}, {2, u"1e3", u"固定单价“1e3”不是数字，请改正！"}};
    for (const auto& c : cases) {
        const QString before = f.Text1[c.box]->text();
        f.Text1[c.box]->setText(QString::fromUtf16(c.typed));
        f.Command8->click();
        EXPECT_EQ(ui.lastText(), QString::fromUtf16(c.refusal));
        // The refused text stays in the box for the clerk to correct. The old value is put back
        // afterwards so that the next case has just one fault.
        EXPECT_EQ(f.Text1[c.box]->text(), QString::fromUtf16(c.typed));
        f.Text1[c.box]->setText(before);
    }
    EXPECT_EQ(count("单元表具设置"), 0);
}
