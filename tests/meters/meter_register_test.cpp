/*
 * Tests the register of meters, a tree in which every row stores both its master and its level.
 * The first tests call AddMeter, UpdateMeter and DeleteMeter directly and check the rules that
 * keep the tree whole: unique numbers, levels that move with a subtree, no meter below itself, no
 * master deleted before its sub-meters. The others drive the screen, where a click on a node has a
 * different meaning while a meter is being added or a master chosen.
 */
#include "common/screens.h"
#include "meters/meter_register_form.h"
#include "meters/register.h"
#include "meters_fixture.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using MeterRegister = MeterTest;

namespace {
// One text for each meter, as number:level:master in order of number. A missing master shows as a
// dash, so NULL and an empty text can be told apart.
QStringList Levels(Db& db) {
    QStringList out;
    QSqlQuery q = db.exec("SELECT 电表编号, 类型, COALESCE(对应总表, '-') FROM 电表设置 ORDER BY 电表编号");
    while (q.next()) out << q.value(0).toString() + u':' + q.value(1).toString() + u':' + q.value(2).toString();
    return out;
}
}  // namespace

TEST_F(MeterRegister, TreeComesByLevelThenNumberText) {
    addMeter("M1", {}, "0001", "一号总表");
    addMeter("9", "M1");
    addMeter("10", "M1");
    addMeter("9-1", "9");
    QStringList numbers;
    for (const MeterRecord& m : LoadMeterTree(db(), "01", "电表")) numbers << m.number + u'/' + QString::number(m.level);
    // Numbers are compared as text within a level, so 10 comes before 9. Sorting by level first
    // puts a master ahead of its sub-meters.
    EXPECT_EQ(numbers, QStringList({"M1/1", "10/2", "9/2", "9-1/3"}));

    db().exec("UPDATE 电表设置 SET 状态 = 0 WHERE 电表编号 = '9'");
    frm表具设置 f(db());
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 1);
    EXPECT_FALSE(f.Command1->isEnabled());
    ChooseByPrefix(f.Combo1, "01");
    f.Combo1_Click();
    QTreeWidgetItem* root = f.TreeView1->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* master = root->child(0);
    EXPECT_EQ(master->text(0), "M1 一号总表");
    EXPECT_EQ(master->data(0, kMeterNodePicture).toInt(), 1);
    ASSERT_EQ(master->childCount(), 2);
    EXPECT_EQ(master->child(0)->text(0), "10");
    // Picture 1 marks the master, 2 a household meter in use and 3 a stopped one. A stopped meter
    // stays in the tree and keeps its sub-meters beneath it.
    EXPECT_EQ(master->child(1)->data(0, kMeterNodePicture).toInt(), 3);  // stopped
    EXPECT_EQ(master->child(1)->child(0)->data(0, kMeterNodePicture).toInt(), 2);
    EXPECT_EQ(master->child(1)->child(0)->data(0, kMeterNodeAttribute).toString(), "0002 户表[业户用]");
}

TEST_F(MeterRegister, NumbersAreUniqueOverOfficesAndStoredWithoutTrailingBlanks) {
    MakeOffice(db(), {.code = "02", .name = "西城管理处"});
    MeterSave m;
    m.number = "A1  ";
    m.attribute = "0002 户表[业户用]";
    m.multiplier = "0";
    EXPECT_TRUE(AddMeter(db(), "02", "电表", m).isEmpty());
    // The screen's attribute text is cut to its code 0002, and the blanks after the number are
    // gone. Left in place, they would let A1 be entered a second time.
    EXPECT_EQ(text("SELECT 电表编号 || '|' || 属性 FROM 电表设置"), "A1|0002");
    // A multiplier of 0 would make every use 0, so it is stored as 1.
    EXPECT_EQ(db().scalar("SELECT 倍率 FROM 电表设置").toDouble(), 1.0);
    m.number = "A1";
    // The first A1 belongs to office 02, yet office 01 is refused the number too.
    EXPECT_EQ(AddMeter(db(), "01", "电表", m), "[A1] 编号已经存在，请输入新的编号。");
    EXPECT_EQ(count("电表设置"), 1);
}

TEST_F(MeterRegister, MovingAMeterShiftsItsWholeSubtree) {
    addMeter("T1", {}, "0001");
    addMeter("T2", "T1", "0001");
    addMeter("T3", "T2", "0001");
    addMeter("T4", "T3");
    addMeter("T5", "T4");
    addMeter("U1", {}, "0001");
    MeterSave m;
    m.number = "T3";
    m.attribute = "0001";
    m.master = "U1";
    // The last argument asks for a move. T3 goes from level 3 to 2, one below U1, and T4 and T5
    // must follow by the same step, though neither is named in the call.
    EXPECT_TRUE(UpdateMeter(db(), m, true).isEmpty());
    EXPECT_EQ(Levels(db()), QStringList({"T1:1:-", "T2:2:T1", "T3:2:U1", "T4:3:T3", "T5:4:T4", "U1:1:-"}));
    // To the root: level 1 without a master.
    m.master.clear();
    EXPECT_TRUE(UpdateMeter(db(), m, true).isEmpty());
    // The slice from index 2 is T3, T4 and T5, the list being sorted by number.
    EXPECT_EQ(Levels(db()).mid(2, 3), QStringList({"T3:1:-", "T4:2:T3", "T5:3:T4"}));
    // Under itself or one of its sub-meters: refused, nothing changes.
    for (const QString& below : {"T3", "T5"}) {
        m.master = below;
        // T5 hangs below T3 through T4; taking it as master would close a ring cut off from any
        // root.
        EXPECT_EQ(UpdateMeter(db(), m, true), kMeterMoveBelowItselfText);
    }
    EXPECT_EQ(Levels(db()).mid(2, 3), QStringList({"T3:1:-", "T4:2:T3", "T5:3:T4"}));
    // A save without a move keeps master and level.
    m.master = "T1";
    m.name = "改名";
    // Without the move flag the T1 in the record is ignored and only the other fields, here the
    // name, are written.
    EXPECT_TRUE(UpdateMeter(db(), m, false).isEmpty());
    EXPECT_EQ(Levels(db()).at(2), "T3:1:-");
    EXPECT_EQ(text("SELECT 器具名称 FROM 电表设置 WHERE 电表编号 = 'T3'"), "改名");
}

TEST_F(MeterRegister, AMasterIsDeletedOnlyAfterItsSubMeters) {
    addMeter("M1", {}, "0001");
    addMeter("S1", "M1");
    EXPECT_EQ(DeleteMeter(db(), "M1"),
              "编号为【M1】的计量器具有下级计量器具,\n请先删除全部下级器具,然后删除上级计量器具!");
    EXPECT_TRUE(DeleteMeter(db(), "S1").isEmpty());
    EXPECT_TRUE(DeleteMeter(db(), "M1").isEmpty());
    EXPECT_EQ(count("电表设置"), 0);
}

TEST_F(MeterRegister, ClerkAddsStopsAndMovesMetersByKeyboard) {
    // The screens have to be registered before KindOfScreen can look one up by name.
    RegisterMetersScreens();
    EXPECT_EQ(KindOfScreen("frm表具设置"), ScreenKind::MdiChild);
    addMeter("M1", {}, "0001");
    addMeter("M2", {}, "0001");
    frm表具设置 f(db());
    f.show();
    ChooseByPrefix(f.Combo1, "01");
    f.Combo1_Click();
    // A sub-meter of M1: select M1's child level by clicking M1 while adding.
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(0));
    f.Command1->click();
    EXPECT_EQ(f.Command1->text(), "取消添加");
    EXPECT_TRUE(f.Text2->text().isEmpty());
    // While adding, a click on a node chooses the master for the new meter and leaves the entry
    // under way open.
    f.TreeView1_NodeClick(FindNodeByKey(f.TreeView1, "DM1"));
    EXPECT_EQ(f.Text2->text(), "M1");
    TypeText(f.Text1[0], "H-101");
    TypeText(f.Text1[1], "一零一");
    f.Command3->click();
    ASSERT_TRUE(f.List1->isVisible());
    f.List1->setCurrentRow(1);
    f.List1_Click();
    EXPECT_EQ(f.Text1[3]->text(), "0002 户表[业户用]");
    f.Text1[12]->setText("0");
    f.Command2->click();
    // Level 2 is not typed anywhere; it follows from the chosen master at level 1.
    EXPECT_EQ(Levels(db()).at(0), "H-101:2:M1");
    EXPECT_EQ(f.TreeView1->currentItem()->text(0), "H-101 一零一");
    EXPECT_EQ(f.Text1[12]->text(), "1");
    EXPECT_EQ(f.Text1[9]->text(), "正在使用");

    // Stop it through the calendar: the start date goes, the state follows.
    f.Command7->click();
    ASSERT_TRUE(f.Command12->isVisible());
    f.Command12->click();
    f.MonthView1_DateClick(QDate(2024, 6, 30));
    EXPECT_EQ(f.Text1[10]->text(), "2024-06-30");
    EXPECT_TRUE(f.Text1[8]->text().isEmpty());
    EXPECT_EQ(f.Text1[9]->text(), "停止使用");
    // This message is a reminder and no barrier: no reason is entered, and the save below still
    // stores the stop.
    EXPECT_EQ(ui.lastText(), "请输入停用原因");
    f.Command2->click();
    EXPECT_EQ(text("SELECT 停用日期 || '|' || 状态 FROM 电表设置 WHERE 电表编号 = 'H-101'"), "2024-06-30|0");

    // Move it under M2.
    f.Command10->click();
    EXPECT_TRUE(f.choosingMaster());
    // The refusal leaves the choosing mode on, so the next click can name M2 without pressing the
    // button again. The move itself reaches the database only with the save.
    f.TreeView1_NodeClick(FindNodeByKey(f.TreeView1, "DH-101"));  // itself: refused at once
    EXPECT_EQ(ui.lastText(), kMeterMoveBelowItselfText);
    f.TreeView1_NodeClick(FindNodeByKey(f.TreeView1, "DM2"));
    f.Command2->click();
    EXPECT_EQ(Levels(db()).at(0), "H-101:2:M2");
    EXPECT_EQ(f.Command10->text(), "调整上级表具");

    // Search by name finds it; a second search reaches the end.
    f.Combo2->setCurrentIndex(1);
    f.Text3->setText("一零");
    f.Command11->click();
    EXPECT_EQ(f.TreeView1->currentItem()->text(0), "H-101 一零一");
    EXPECT_EQ(f.Command11->text(), "下一个");
    // The second press goes on from the meter found before. As no other name contains 一零, it
    // reports the end and the button returns to its first caption.
    f.Command11->click();
    EXPECT_EQ(ui.lastText(), "未找到符合条件的表具");
    EXPECT_EQ(f.Command11->text(), "查找");
}

// Return on 保存 saves and leaves the focus on 保存, for a changed meter and for a new one:
// the next Return saves again instead of closing the screen.
TEST_F(MeterRegister, FocusStaysOnSaveAfterASave) {
    addMeter("M1", {}, "0002", "一号表");
    frm表具设置 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ChooseByPrefix(f.Combo1, "01");
    f.Combo1_Click();
    f.TreeView1_NodeClick(FindNodeByKey(f.TreeView1, "DM1"));
    f.Text1[1]->setText("一号总表");
    f.Text1[12]->setText("1");
    PressOn(f.Command2);
    EXPECT_EQ(text("SELECT 器具名称 FROM 电表设置 WHERE 电表编号 = 'M1'"), "一号总表");
    EXPECT_TRUE(FocusComesTo(f.Command2));

    f.Command1->click();
    TypeText(f.Text1[0], "M2");
    f.Text1[3]->setText("0002 户表[业户用]");
    f.Text1[12]->setText("1");
    PressOn(f.Command2);
    EXPECT_EQ(text("SELECT COUNT(*) FROM 电表设置 WHERE 电表编号 = 'M2'"), "1");
    EXPECT_TRUE(FocusComesTo(f.Command2));
    // M2 is now an existing meter, so this Return has to save it as a change. Adding it once more
    // would bring the message about a number in use, and the last check allows no message at all.
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
}
