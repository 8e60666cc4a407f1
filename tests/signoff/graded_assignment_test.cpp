/*
 * Checks how grades are given to households and taken away, first through the free functions and
 * then through the screen that calls for the same work. Each test starts from the seeded office,
 * changes rows or drives the form's controls, and then reads the tree texts and counts the rows in
 * WYDJ (households) and WYZJ_TZ (rooms). Most counts come in pairs: one shows that the intended
 * row changed, the other that history, tenant or other-item rows did not. The form tests call the
 * click handlers directly after setting a selection, so the order of those calls matters.
 */
#include "fixtures.h"
#include "common/flex_grid.h"
#include "standards/graded_assignment.h"
#include "standards/graded_assignment_form.h"
#include "standards/graded_tree_widget.h"
#include "support/db_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include "support/wait.h"

// Office 01 with two buildings: 长江路1号 (rooms 2, 10 and a vacant 3) and 长江路2号 (room 101).
class GradedAssignment : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        fx::Office(db(), "01", "东城管理处", "D01");
        fx::Item(db(), "01", "物业管理费", "日常收费");
        fx::Item(db(), "02", "水费", "日常收费");
        b1 = fx::Building(db(), "01", "长江路", "1号");
        b2 = fx::Building(db(), "01", "长江路", "2号");
        r10 = fx::Room(db(), b1, "10", 100);
        // 李四 gets an area of 0 and no charge row at all, while 王五 gets a row without a grade. The
        // tree is expected to tell the two apart: only 李四 is marked 未分等.
        r2 = fx::Room(db(), b1, "2", 0);
        fx::Room(db(), b1, "3", 80);  // vacant
        r101 = fx::Room(db(), b2, "101", 100);
        // Shares room 10 with 张三, so the tree has to leave this household out by its note and not
        // by its room.
        fx::Household(db(), r10, "旧户", "迁出");
        h10 = fx::Household(db(), r10, "张三");
        h2 = fx::Household(db(), r2, "李四");
        h101 = fx::Household(db(), r101, "王五");
        fx::Grade(db(), "01", "A1", "01", "3.5", "角");
        // The items add up to the grade's own amount: 2.1 + 1.4 = 3.5.
        fx::GradeItem(db(), "A1", "21", "2.1", 202401);
        fx::GradeItem(db(), "A1", "22", "1.4", 202401);
        fx::Grade(db(), "01", "B1", "01", "4.2", "角");
        fx::GradeItem(db(), "B1", "21", "4.2", 202401);
        // 360 for an area of 100 is 3.60 per unit, against the 3.50 of grade A1. These are the two
        // numbers in 张三's tree note.
        fx::HouseholdStandard(db(), h10, "01", "360", 0, "A1");
        fx::HouseholdStandard(db(), h10, "01", "300", 1);          // history row
        fx::HouseholdStandard(db(), h10, "02", "30", 0);           // another item
        fx::RoomStandard(db(), r10, "01", "360", 0, "A1");
        fx::HouseholdStandard(db(), h101, "01", "350", 0);
        fx::RoomStandard(db(), r101, "01", "350", 0, "B1");        // the room has a grade, the household none
    }
    qint64 b1 = 0, b2 = 0, r10 = 0, r2 = 0, r101 = 0, h10 = 0, h2 = 0, h101 = 0;
};

TEST_F(GradedAssignment, TreeListsCurrentHouseholdsInNaturalOrderWithNotes) {
    QList<HouseholdTreeBuilding> tree = LoadHouseholdTree(db(), "01", "01");
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].address, "长江路1号");
    ASSERT_EQ(tree[0].households.size(), 2);  // the vacant room and the moved-out household are not listed
    // Sorted as plain text, "10" would come before "2".
    EXPECT_EQ(tree[0].households[0].room, "2");
    EXPECT_EQ(tree[0].households[1].room, "10");
    EXPECT_EQ(tree[0].households[1].householdId, h10);
    QTreeWidget w;
    FillHouseholdTree(&w, tree, HouseholdTreeStyle{});
    QTreeWidgetItem* first = w.topLevelItem(0);
    // A building's key is "$" and its ID, a different form from the household keys built by
    // HouseholdNodeKey.
    EXPECT_EQ(NodeKey(first), "$" + QString::number(b1));
    EXPECT_EQ(first->child(0)->text(0), "2 李四[未分等]");
    EXPECT_EQ(first->child(1)->text(0), "10 张三   【3.50 / 3.60】");
    EXPECT_EQ(first->child(1)->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(NodeKey(first->child(1)), HouseholdNodeKey(r10, h10));
    EXPECT_EQ(w.topLevelItem(1)->child(0)->text(0), "101 王五");
}

TEST_F(GradedAssignment, AssignAndRevokeTouchOnlyCurrentOwnRows) {
    // A tenant's current row beside the household's own: still one node.
    db().exec("INSERT INTO WYDJ (ZH_ID, DH, JE, BZ, Histroy, ZL_ID, 分等标准) VALUES (?, '01', 100, 100, 0, 7, 'T9')", {h10});
    // Marks the history row with a grade of its own, so that a change made to it by mistake would
    // show up in the counts below.
    db().exec("UPDATE WYDJ SET 分等标准 = 'OLD' WHERE ZH_ID = ? AND Histroy = 1", {h10});
    fx::RoomStandard(db(), r10, "01", "300", 1, "OLD");  // the room's history row
    EXPECT_EQ(LoadHouseholdTree(db(), "01", "01")[0].households.size(), 2);
    AssignGrade(db(), {{h10, r10}}, "01", "B1");
    // This counts B1 on any row of the item and the next line only on the household's own current
    // row. Both being 1 means that no other row received the grade.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND 分等标准 = 'B1'", {h10}), 1);
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0 AND ZL_ID IS NULL AND 分等标准 = 'B1'", {h10}), 1);
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND Histroy = 1 AND 分等标准 = 'OLD'", {h10}), 1);  // history kept
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND ZL_ID = 7 AND 分等标准 = 'T9'", {h10}), 1);       // tenant's row kept
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '02' AND 分等标准 IS NULL", {h10}), 1);
    // Assigning also writes the grade to the room's current standard, and again leaves the room's
    // history alone.
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND Histroy = 0 AND 分等标准 = 'B1'", {r10}), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND Histroy = 1 AND 分等标准 = 'OLD'", {r10}), 1);
    RevokeGrade(db(), h10, r10, "01");
    EXPECT_EQ(count("WYDJ WHERE 分等标准 = 'B1' AND ZH_ID = ?", {h10}), 0);
    // The history row and the tenant's row survive the revoke, hence 2.
    EXPECT_EQ(count("WYDJ WHERE 分等标准 IN ('OLD', 'T9') AND ZH_ID = ?", {h10}), 2);
    // The one row left is the room's history row with OLD; its current row was cleared along with
    // the household's.
    EXPECT_EQ(count("WYZJ_TZ WHERE 分等标准 IS NOT NULL AND S_ID = ?", {r10}), 1);
}

TEST_F(GradedAssignment, ScreenGivesGradesOneByOneAndToManyAtOnce) {
    frm业户分等收费标准设置 f(db());
    f.Combo1->setCurrentIndex(0);
    // An office without a charge item gives a message and an empty tree. That is why the item is
    // chosen next and the office handler run again.
    f.Combo1_Click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目");
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 0);
    f.Combo2->setCurrentIndex(0);
    f.Combo2_Click();
    f.Combo1_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(f.Combo3->count(), 2);

    // A household whose own grade is in the list: the grade is chosen, with its items.
    QTreeWidgetItem* zhang = f.TreeView1->topLevelItem(0)->child(1);
    f.TreeView1_NodeClick(zhang);
    EXPECT_EQ(f.Combo3->currentData().toString(), "A1");
    // The header row plus items 21 and 22 of A1.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f.Label1[4]->text(), "3.50元/每平方 ");
    EXPECT_TRUE(f.Command5->isEnabled());

    // Giving grade B1 (total 4.20) replaces the graded amount in the note.
    f.Combo3->setCurrentIndex(f.Combo3->findData("B1"));
    f.Combo3_Click();
    f.Command1_Click();
    EXPECT_EQ(zhang->text(0), "10 张三   【4.20 / 3.60】");
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND 分等标准 = 'B1'", {h10}), 1);  // the current row only

    // Revoking removes the whole note, not just the graded amount, and must leave no grade on any
    // of 張三's rows.
    f.Command5_Click();
    EXPECT_EQ(zhang->text(0), "10 张三");
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND 分等标准 IS NOT NULL", {h10}), 0);

    // A household without a grade in a room with one: a click offers the room's grade and
    // writes nothing; 设置确定 gives it.
    QTreeWidgetItem* wang = f.TreeView1->topLevelItem(1)->child(0);
    f.TreeView1_NodeClick(wang);
    EXPECT_EQ(f.Combo3->currentData().toString(), "B1");
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND 分等标准 IS NOT NULL", {h101}), 0);
    EXPECT_FALSE(f.Command5->isEnabled());
    EXPECT_TRUE(f.Command1->isEnabled());
    f.Command1_Click();
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND 分等标准 = 'B1'", {h101}), 1);
    EXPECT_TRUE(f.Command5->isEnabled());

    // 设置确定 without a grade's items is refused.
    f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0)->child(0));
    // Neither 李四 nor room 2 has a grade, so the click before this leaves no grade items to apply.
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "未设置分等标准项目，请先设置分等标准项目");

    // Many at once: tick building 1, clear 李四, apply A1.
    f.Combo3->setCurrentIndex(f.Combo3->findData("A1"));
    f.Combo3_Click();
    // Opens the second tree for ticking; the grade to apply was chosen beforehand.
    f.Command3_Click();
    EXPECT_TRUE(f.TreeView2->isEnabled());
    QTreeWidgetItem* building = f.TreeView2->topLevelItem(0);
    building->setCheckState(0, Qt::Checked);
    EXPECT_EQ(building->child(0)->checkState(0), Qt::Checked);
    building->child(0)->setCheckState(0, Qt::Unchecked);
    // The building stays ticked although one of its households is not. Applying must therefore go
    // by the household ticks, which the zero count for room 2 below confirms.
    EXPECT_EQ(building->checkState(0), Qt::Checked);
    f.Command4_Click();
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND 分等标准 = 'A1'", {h10}), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND 分等标准 = 'A1'", {r10}), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND 分等标准 IS NOT NULL", {r2}), 0);
    EXPECT_FALSE(f.Command4->isEnabled());
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->child(1)->text(0), "10 张三   【3.50 / 3.60】");  // rebuilt
}

// A grade with an earlier batch of 2.55 and a current batch of 3.00 is priced 3.00.
TEST_F(GradedAssignment, GradePriceIsThatOfTheBatchInForce) {
    fx::Grade(db(), "01", "DF03", "01", "3.00", "分", 202707);
    // Grade wrote only the current batch of 202707, so the earlier one is added by hand.
    db().exec("INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES ('DF03', 202701, 2.55, '分')");
    fx::GradeItem(db(), "DF03", "21", "2.55", 202701);
    fx::GradeItem(db(), "DF03", "21", "3.00", 202707);
    frm业户分等收费标准设置 f(db());
    f.Combo2->setCurrentIndex(0);
    f.Combo2_Click();
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    f.Combo3->setCurrentIndex(f.Combo3->findData("DF03"));
    f.Combo3_Click();
    EXPECT_EQ(f.Label1[4]->text(), "3.00元/每平方 ");
    // Item 21 exists in both batches, but only the one from 202707 is listed: one header row and
    // one item.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);
}

// The grade breakdown and the trees grow with the window.
TEST_F(GradedAssignment, GridAndTreesGrowWithTheWindow) {
    frm业户分等收费标准设置 f(db());
    f.resize(1400, 900);
    f.show();
    // The layout may settle only after the window is shown, so the sizes are polled. The separate
    // checks below then report which control stayed too small, and its height.
    EXPECT_TRUE(WaitFor([&] { return f.MSFlexGrid1->height() > 200 && f.TreeView1->height() > 600 && f.TreeView2->height() > 300; }));
    EXPECT_GT(f.MSFlexGrid1->height(), 200) << f.MSFlexGrid1->height();
    EXPECT_GT(f.TreeView1->height(), 600) << f.TreeView1->height();
    EXPECT_GT(f.TreeView2->height(), 300) << f.TreeView2->height();
}

// A tenant's current row written before the household's own: the own row carries the grade.
TEST_F(GradedAssignment, TheHouseholdsOwnRowCarriesItsGrade) {
    // The amounts differ on purpose, 50 for the tenant and 70 for the household, so the 70.00
    // below shows which row was read.
    db().exec("INSERT INTO WYDJ (ZH_ID, DH, JE, BZ, Histroy, ZL_ID) VALUES (?, '01', 50, 50, 0, 3)", {h2});
    fx::HouseholdStandard(db(), h2, "01", "70");
    AssignGrade(db(), {{h2, r2}}, "01", "A1");
    HouseholdGradeLookup l = LookUpHouseholdGrade(db(), h2, r2, "01");
    EXPECT_EQ(l.householdGrade, "A1");
    EXPECT_EQ(l.monthlyAmount.toString(2), "70.00");
    // Room 2 sorts first in building 1, so index 0 is 李四.
    HouseholdTreeEntry li = LoadHouseholdTree(db(), "01", "01")[0].households[0];
    EXPECT_EQ(li.householdId, h2);
    ASSERT_TRUE(li.gradeAmount.has_value());
    EXPECT_EQ(li.gradeAmount->toString(2), "3.50");
}
