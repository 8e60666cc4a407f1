/*
 * Drives the household sheet, the change screen and the room adjustment screen, and checks both
 * what their grids show and what reaches the database. Household standards are rows of WYDJ, where
 * Histroy 1 marks a superseded one; room adjustments are rows of WYZJ_TZ, and TZ_ID links the two.
 * Grid row 0 is the header, so rows() is 1 for an empty list. Some tests call the handlers
 * directly, others send real keys and clicks. The ui object records each message shown and hands
 * out the answers queued in it.
 */
#include "common/flex_grid.h"
#include "common/screens_requests.h"
#include "common/forms.h"
#include "common/screens.h"
#include "standards/household_standards.h"
#include "standards/household_standards_change_form.h"
#include "standards/household_standards_register.h"
#include "standards/household_standards_sheet_form.h"
#include "standards/register.h"
#include "standards/room_standards_form.h"
#include "standards_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
// A missing text gives index -1, which fails the test. The assertion leaves only this helper, so
// the calling test still runs on with nothing selected.
void Choose(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
    ASSERT_GE(c->currentIndex(), 0) << text.toStdString();
}
}

// ---- Household standards sheet --------------------------------------------

TEST_F(StandardsTest, SheetSeedsFromTheRoomAndMarksBankWithholding) {
    // Standard and actual differ here, 120 against 100, so the check on column 4 proves that it
    // shows the standard amount.
    addRoomStandard(room_, "01", "2020-01-01", "120", "100");
    addRoomStandard(room_, "02", "2020-01-01", "30", "30");
    frm业户收费标准设置 sheet(db(), household_, room_, "2024-03-01");
    sheet.show();
    FlexGrid& g = *sheet.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, 1), "01 物业管理费");
    EXPECT_EQ(g.textMatrix(1, 2), "2024-03-01");
    EXPECT_EQ(g.textMatrix(1, 4), "120.00");
    EXPECT_EQ(g.textMatrix(1, 5), "物业管理收入");
    EXPECT_TRUE(sheet.Label1->isHidden());
    EXPECT_TRUE(sheet.Command1->isEnabled());
    // Showing the sheet has already stored the two seeded rows for the household, before any
    // button is pressed.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND Histroy = 0", {household_}), 2);

    // A click in column 7 is written at once, without a save; column 9 holds the ID of the WYDJ
    // row it belongs to.
    sheet.MSFlexGrid1_Click(1, 7);
    EXPECT_EQ(g.textMatrix(1, 7), "√");
    EXPECT_EQ(integer("SELECT 银行划转 FROM WYDJ WHERE ID = ?", {g.textMatrix(1, 9).toLongLong()}), 1);

    // Start dates: the editor walks down column 2; a bad date saves nothing.
    sheet.Check2->setChecked(true);
    // With Check2 ticked, a click in column 3 still opens the editor for the start date in column
    // 2. Enter puts the text in the grid and moves to the next row.
    sheet.MSFlexGrid1_Click(1, 3);
    EXPECT_TRUE(sheet.Command3->isEnabled());
    EXPECT_TRUE(sheet.Text1->isVisible());
    sheet.Text1->setText("2024-04-01");
    sheet.Text1_Enter();
    EXPECT_EQ(g.row(), 2);
    // April has 30 days. Enter accepts the text all the same and closes the editor after the last
    // row; the date is judged when Command3 saves.
    sheet.Text1->setText("2024-04-31");
    sheet.Text1_Enter();
    EXPECT_FALSE(sheet.Text1->isVisible());
    sheet.Command3_Click();
    EXPECT_EQ(ui.lastText(), "第2行的起始日期“2024-04-31”不是合法日期");
    // Row 1 held a valid new date, yet both rows keep 2024-03-01: one bad date holds back the
    // whole save.
    EXPECT_EQ(count("WYDJ WHERE StDate = '2024-03-01'"), 2);
    g.setTextMatrix(2, 2, "2024-04-30");
    sheet.Command3_Click();
    EXPECT_EQ(count("WYDJ WHERE StDate = '2024-04-01'"), 1);
    // The save also reaches the room side: item 02 was set up there with 2020-01-01, and a WYZJ_TZ
    // row now carries the new start date.
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_TZRQ = '2024-04-30' AND TZ_LX = '02'"), 1);

    // History rows are red and keep their bank mark.
    db().exec("UPDATE WYDJ SET Histroy = 1 WHERE DH = '02'");
    sheet.Check1->setChecked(true);
    sheet.Check1_Click();
    ASSERT_EQ(g.rows(), 3);
    // The row data carries the history flag, which goes with the red text.
    EXPECT_EQ(g.rowData(2).toInt(), 1);
    EXPECT_EQ(g.cellForeColor(2, 1), QColor(Qt::red));
    sheet.MSFlexGrid1_Click(2, 7);
    EXPECT_EQ(g.textMatrix(2, 7), "");
    // The one mark left is that of row 1, set earlier; the click on the history row stored
    // nothing.
    EXPECT_EQ(count("WYDJ WHERE 银行划转 = 1"), 1);
}

// Start dates typed and not confirmed are not dropped by the history listing, Escape or 关闭
// without a question; saved from it they are stored as 调整确定 stores them.
TEST_F(StandardsTest, SheetAsksBeforeTypedStartDatesAreDropped) {
    const QString question = "起始日期尚未保存，是否保存？";
    addRoomStandard(room_, "01", "2020-01-01", "120", "100");
    frm业户收费标准设置 sheet(db(), household_, room_, "2024-03-01");
    sheet.show();
    // Forgets the messages so far, so that the later comparison with a one-entry list also proves
    // the question was asked just once.
    ui.clear();
    QTest::keyClick(sheet.Check2, Qt::Key_Space);
    sheet.MSFlexGrid1_Click(1, 2);
    ASSERT_TRUE(sheet.Text1->isVisible());
    sheet.Text1->selectAll();
    QTest::keyClicks(sheet.Text1, "2024-04-01");
    QTest::keyClick(sheet.Text1, Qt::Key_Return);
    // Answers are queued before the key that raises the question, since the handler asks and goes
    // on within that same key event.
    ui.answers = {MsgResult::Cancel};
    sheet.Check1->setFocus();
    QTest::keyClick(sheet.Check1, Qt::Key_Space);  // 显示历史记录
    EXPECT_EQ(ui.texts(), QStringList{question});
    // Cancel has to undo the tick as well, or the box would claim a history listing while the grid
    // still shows the typed dates.
    EXPECT_FALSE(sheet.Check1->isChecked());
    EXPECT_EQ(sheet.MSFlexGrid1->textMatrix(1, 2), "2024-04-01");
    ui.answers = {MsgResult::Cancel};
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    ui.clear();
    // Yes saves and then closes. The single recorded question shows that closing after the save
    // doesn't ask again.
    ui.answers = {MsgResult::Yes};
    sheet.Command2->setFocus();
    QTest::keyClick(sheet.Command2, Qt::Key_Space);  // 关闭
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(count("WYDJ WHERE StDate = '2024-04-01'"), 1);
}

// With no room standard to copy from, nothing is seeded: the grid keeps its header alone, WYDJ
// stays empty and Command1 is disabled.
TEST_F(StandardsTest, SheetOfARoomWithoutStandardsSaysSo) {
    frm业户收费标准设置 sheet(db(), household_, room_, "2024-03-01");
    sheet.show();
    EXPECT_EQ(ui.lastText(), "标准的收费未设置，请至产业信息管理模块中设置，然后再设置实际收费标准");
    EXPECT_EQ(sheet.MSFlexGrid1->rows(), 1);
    EXPECT_FALSE(sheet.Command1->isEnabled());
    EXPECT_EQ(count("WYDJ"), 0);
}

// ---- Change screen ----------------------------------------------------------

TEST_F(StandardsTest, ChangeScreenAdjustsCancelsAndAddsItems) {
    // Code 011 begins with 01, so a lookup by prefix instead of by the whole code would mix up the
    // two items.
    addItem("011", "公共照明费");
    const qint64 tz = addRoomStandard(room_, "01", "2023-01-01", "100", "100");
    addStandard(household_, "01", "2023-01-01", "100", "100", 0, tz);
    addStandard(household_, "01", "2022-01-01", "90", "90", 1);
    Frm收费标准更改 f(db(), room_, household_);
    f.show();
    FlexGrid& g = *f.Grid1;
    // Two WYDJ rows exist but one is history, so the list holds the header and the current row.
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 2), "01 物业管理费");
    EXPECT_EQ(g.textMatrix(1, 6), "其他");
    EXPECT_EQ(f.modeText(), "部门");

    f.Grid1_Click(1);
    EXPECT_EQ(f.Text1[1]->text(), "100.00");
    EXPECT_EQ(f.Combo6->currentText(), "01 物业管理费");
    EXPECT_EQ(f.modeText(), "");
    f.Command1_Click();  // no mode: nothing happens
    EXPECT_EQ(count("WYDJ"), 2);

    f.Command4_Click();
    EXPECT_EQ(f.modeText(), "调整标准");
    Choose(f.Combo3, "增加");
    f.Combo3_Click();
    f.Text1[0]->setText("2024-01-01");
    // In this adjustment the standard and actual amounts must agree: 110 against 120 is refused,
    // and 120 against 120 goes through.
    f.Text1[1]->setText("110");
    f.Text1[2]->setText("120");
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "标准金额与实收金额不一致");
    f.Text1[1]->setText("120");
    f.Command1_Click();
    EXPECT_EQ(g.textMatrix(1, 3), "120.00");
    EXPECT_EQ(g.textMatrix(1, 1), "2024-01-01");
    // Column 8 holds the ID of the row just stored. An adjustment adds a new current row and turns
    // the old one into history, which makes two history rows with the one from 2022.
    const qint64 newId = g.textMatrix(1, 8).toLongLong();
    EXPECT_EQ(count("WYDJ WHERE ID = ? AND Histroy = 0 AND DH = '01'", {newId}), 1);
    EXPECT_EQ(count("WYDJ WHERE Histroy = 1"), 2);

    // 取消: both amounts 0 and locked; the row leaves the list.
    Choose(f.Combo3, "取消");
    f.Combo3_Click();
    EXPECT_EQ(f.Text1[1]->text(), "0");
    EXPECT_TRUE(f.Text1[2]->isReadOnly());
    f.Text1[0]->setText("2024-06-01");
    f.Command1_Click();
    EXPECT_EQ(g.rows(), 1);
    // NULL counts as current, just as in the screen's own list, so the check covers both forms.
    // The cancelled item leaves neither behind.
    EXPECT_EQ(count("WYDJ WHERE COALESCE(Histroy, 0) = 0"), 0);

    // A new item takes its code from the item list, not from the shown text.
    f.Command2_Click();
    EXPECT_EQ(f.modeText(), "新增项目");
    // Choosing to add an item has to lift the lock that the cancellation put on the amounts.
    EXPECT_FALSE(f.Text1[1]->isReadOnly());
    Choose(f.Combo6, "011 公共照明费");
    // The second entry of CbType enables CbSuan and makes a calculation method compulsory, so the
    // first save is refused until one is chosen.
    f.CbType->setCurrentIndex(1);
    f.CbType_Click();
    EXPECT_TRUE(f.CbSuan->isEnabled());
    f.Text1[0]->setText("2024-07-01");
    f.Text1[1]->setText("0.8");
    f.Text1[2]->setText("0.8");
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "计算方式未选择！");
    Choose(f.CbSuan, "单价*建筑面积");
    f.Command1_Click();
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 2), "011 公共照明费");
    EXPECT_EQ(g.textMatrix(1, 7), "单价*建筑面积");
    EXPECT_EQ(g.textMatrix(1, 9), "011");
    EXPECT_EQ(count("WYDJ WHERE DH = '011' AND Histroy = 0 AND 计算方式 = '单价*建筑面积'"), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_LX = '011' AND TZ_SM = '新增'"), 1);
    // The form still holds the item just added. Saving again finds 011 in the list and refuses, so
    // the count stays at 1.
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "011 公共照明费已经存在，不能新增！");
    EXPECT_EQ(count("WYDJ WHERE DH = '011'"), 1);
}

TEST_F(StandardsTest, ChangeScreenCorrectsAndDeletesInTheHistoryView) {
    addStandard(household_, "01", "2023-01-01", "100", "100", 0);  // no room standard yet
    Frm收费标准更改 f(db(), room_, household_);
    f.show();
    f.Check1->setChecked(true);
    f.Check1_Click();
    // The history view is for correcting and deleting, so adjusting, adding and saving are
    // switched off while it is shown.
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command4->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
    f.Grid1_Click(1);
    EXPECT_EQ(f.modeText(), "修改或删除记录");
    EXPECT_EQ(f.Text1[0]->text(), "2023-01-01");
    EXPECT_TRUE(f.Command5->isEnabled());
    // Unlike an adjustment, a correction accepts amounts that differ: 105 as standard and 104 as
    // actual. Column 4 shows the actual one.
    f.Text1[1]->setText("105");
    f.Text1[2]->setText("104");
    f.Command5_Click();
    EXPECT_EQ(f.Grid1->textMatrix(1, 4), "104.00");
    // The household row was stored without a TZ_ID. Correcting it creates the room standard and
    // writes its key back to the row.
    const qint64 tz = integer("SELECT TZ_ID FROM WYDJ");
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_ID = ? AND TZ_SM = '新增' AND TZ_LX = '01'", {tz}), 1);

    // No answer is queued for this question and the deletion goes through. It removes the
    // household row together with the room standard linked to it.
    f.Command3_Click();
    EXPECT_EQ(ui.lastText(), "是否要删除2023-01-01的01 物业管理费设置记录？");
    EXPECT_EQ(count("WYDJ"), 0);
    EXPECT_EQ(count("WYZJ_TZ"), 0);
    // Deleting returns the screen to the normal view with nothing chosen, so no button may act on
    // the row that is gone.
    EXPECT_FALSE(f.Check1->isChecked());
    for (QPushButton* b : {f.Command4, f.Command5, f.Command3, f.Command1}) EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(f.modeText(), "");
}

TEST_F(StandardsTest, ChangeScreenOpensByFormNameForTheHandedHousehold) {
    addStandard(household_, "01", "2023-01-01", "100", "100", QVariant());  // Histroy NULL is listed
    addStandard(household_, "02", "2023-01-01", "30", "30", 0);
    db().exec("UPDATE WYDJ SET ZL_ID = 7 WHERE DH = '02'");  // a sub-tenant's row is not
    RegisterStandardsScreens();
    ASSERT_TRUE(HasScreen(kHouseholdStandardsChangeForm));
    ASSERT_TRUE(HasScreen(kHouseholdStandardsSheetForm));
    ASSERT_TRUE(HasScreen(kRoomStandardsAdjustForm));
    // Shown as a child window of the main window, it lists on its activation.
    QMdiArea area;
    area.show();
    SetMainClientArea(&area);
    // The screen is opened by its registered name alone; room and household travel in the request.
    QWidget* w = ShowScreen(kHouseholdStandardsChangeForm,
                            {.request = StandardChangeRequest{.roomId = room_, .householdId = household_}});
    ASSERT_TRUE(w);
    auto* grid = w->findChild<FlexGrid*>("Grid1");
    ASSERT_TRUE(grid);
    // Header and item 01: the row with a NULL Histroy is in, the one with a ZL_ID is out.
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(w->windowTitle(), "收费标准更改");
    // A second screen and back: the list is read again.
    addStandard(household_, "05", "2023-01-01", "500", "500", 0);
    QWidget* other = ShowScreen(kRoomStandardsAdjustForm);
    ASSERT_TRUE(other);
    // Activating the first window again is what triggers the reading, so the item 05 row inserted
    // behind its back now appears.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    EXPECT_EQ(grid->rows(), 3);
    area.closeAllSubWindows();
    // The area is local to this test, so the global pointer must be cleared before it goes out of
    // scope.
    SetMainClientArea(nullptr);

    // A household key of 0 means none was handed over: the list stays empty and adjusting is
    // disabled.
    Frm收费标准更改 none(db(), room_, 0);
    none.show();
    EXPECT_EQ(none.Grid1->rows(), 1);
    EXPECT_FALSE(none.Command4->isEnabled());
}

// ---- Room standard adjustment screen ----------------------------------------

TEST_F(StandardsTest, RoomScreenListsTheChosenItemByItsOwnCode) {
    addItem("011", "公共照明费");
    addRoomStandard(room_, "01", "2023-01-01", "100", "100", 0, "新增");
    addRoomStandard(room_, "011", "2023-01-01", "7", "7", 0, "新增");
    addStandard(household_, "01", "2023-01-01", "100", "100", 0);
    Frm收费标准调整 f(db());
    f.show();
    QTreeWidget* tree = f.TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(f.Combo2->currentText(), "01 物业管理费");
    QTreeWidgetItem* office = tree->topLevelItem(0);
    // Child nodes are created when their parent is clicked, so the test has to go down level by
    // level: office, building, room.
    f.TreeView1_NodeClick(office);
    f.TreeView1_NodeClick(office);  // a second click adds nothing
    ASSERT_EQ(office->childCount(), 1);
    QTreeWidgetItem* building = office->child(0);
    EXPECT_EQ(building->text(0), "长江路号");
    f.TreeView1_NodeClick(building);
    ASSERT_EQ(building->childCount(), 1);
    QTreeWidgetItem* room = building->child(0);
    tree->setCurrentItem(room);
    f.TreeView1_NodeClick(room);
    FlexGrid& g = *f.Grid3;
    ASSERT_EQ(g.rows(), 3);  // one adjustment and the new line
    EXPECT_EQ(g.textMatrix(1, 2), "100.00");
    EXPECT_EQ(g.textMatrix(2, 0), ">");
    EXPECT_FALSE(f.Command3D4->isEnabled());

    // "011 ..." begins with "01" too; only its own rows are listed.
    Choose(f.Combo2, "011 公共照明费");
    f.Grid2_Click();
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, 2), "7.00");
    Choose(f.Combo2, "01 物业管理费");
    f.Grid2_Click();

    // A new adjustment: Enter fills the change sizes; saving carries it on.
    f.Text1[0]->setText("2024/02/01");
    // The change is measured from the last adjustment of 100: 120 gives 20, and 80 below also
    // gives 20, because the size carries no sign. A returned 0 means the key is used up.
    f.Text1[1]->setText("120");
    EXPECT_EQ(f.Text1_KeyPress(1, 13), 0);
    EXPECT_EQ(f.Text1[3]->text(), "20");
    f.Text1[2]->setText("80");
    f.Text1_KeyPress(2, 13);
    EXPECT_EQ(f.Text1[4]->text(), "20");
    // Puts the actual amount back to 120, so that it matches the standard and the change of 20
    // already filled in.
    f.Text1[2]->setText("120");
    Choose(f.Combo3, "增加");
    f.Text1[5]->setText("2024-调-1");
    f.SSCommand2_Click();
    EXPECT_EQ(ui.lastText(), "是否要修改当前业户的收费标准？");
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(2, 1), "2024/02/01");
    EXPECT_EQ(g.textMatrix(3, 0), ">");
    // Column 8 holds the TZ_ID. The household row created by the save carries the same key and
    // document number, and the former row becomes history.
    const qint64 tz = g.textMatrix(2, 8).toLongLong();
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_ID = ? AND TZ_LX = '01' AND TZ_SM = '增加'", {tz}), 1);
    EXPECT_EQ(count("WYDJ WHERE TZ_ID = ? AND Histroy = 0 AND WenHao = '2024-调-1'", {tz}), 1);
    EXPECT_EQ(count("WYDJ WHERE Histroy = 1"), 1);

    // The popup shows the household's current standards.
    f.SSCommand1_Click();
    EXPECT_TRUE(f.Frame1->isVisible());
    EXPECT_EQ(f.Label1_8->text(), "长江路号101 目前日常收费标准");
    ASSERT_EQ(f.Grid1->rows(), 2);
    EXPECT_EQ(f.Grid1->textMatrix(1, 1), "01 物业管理费");
    EXPECT_EQ(f.Grid1->textMatrix(1, 3), "120.00");

    // Delete the first line: the household standard stays.
    g.setRow(1);
    f.Grid3_Click();
    EXPECT_TRUE(f.Command3D4->isEnabled());
    f.Command3D4_Click();
    EXPECT_EQ(ui.lastText(), "确定要删除第 1 行数据");
    EXPECT_EQ(g.rows(), 3);
    // After the deletion the cursor is on row 2, the line for a new entry, and not on the
    // adjustment that moved up to row 1.
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_LX = '01'"), 1);
    // One history and one current row remain, as before the deletion.
    EXPECT_EQ(count("WYDJ"), 2);
}

TEST_F(StandardsTest, RoomScreenChecksBeforeSaving) {
    Frm收费标准调整 f(db());
    f.show();
    f.SSCommand2_Click();  // no room listed: nothing
    EXPECT_TRUE(ui.messages.isEmpty());
    QTreeWidgetItem* office = f.TreeView1->topLevelItem(0);
    f.TreeView1_NodeClick(office);
    f.TreeView1_NodeClick(office->child(0));
    QTreeWidgetItem* room = office->child(0)->child(0);
    f.TreeView1->setCurrentItem(room);
    f.TreeView1_NodeClick(room);
    EXPECT_EQ(f.Text1[0]->text(), "");
    f.SSCommand2_Click();
    EXPECT_EQ(ui.lastText(), "非法日期!");
    f.Text1[0]->setText("2024/02/01");
    // Enter in box 5 runs on into the checks made for a save. The date passes now, so the missing
    // kind of adjustment is reported next.
    f.Text1_KeyPress(5, 13);
    EXPECT_EQ(ui.lastText(), "请确定调整说明");
    Choose(f.Combo3, "取消");
    // A cancellation must bring the actual amount to zero, so 5 is refused even though the change
    // sizes are filled in.
    f.Text1[2]->setText("5");
    f.Text1[3]->setText("1");
    f.Text1[4]->setText("1");
    f.SSCommand2_Click();
    EXPECT_EQ(ui.lastText(), "实收数应为零");
    EXPECT_EQ(count("WYZJ_TZ"), 0);
    // Sign keys and the amount filter.
    f.Text1[1]->setText("12.5");
    // The minus key changes the sign of the whole amount wherever it is typed, and letters are
    // swallowed. Box 5 holds free text, so its keys pass through unchanged.
    EXPECT_EQ(f.Text1_KeyPress(1, '-'), 0);
    EXPECT_EQ(f.Text1[1]->text(), "-12.5");
    EXPECT_EQ(f.Text1_KeyPress(1, 'a'), 0);
    EXPECT_EQ(f.Text1_KeyPress(5, 'a'), 'a');
}

// ---- Demo data ---------------------------------------------------------------

TEST_F(StandardsTest, DemoStandardsFollowTheDemoHouseholds) {
    // Empties the item table first, so the five codes counted below can come only from the script.
    db().exec("DELETE FROM SETUPSFXM");
    const qint64 second = addHousehold(addRoom(building_, "102", 100));
    addHousehold(addRoom(building_, "103"), "迁出");
    // A room standard written without an actual amount (as the property demo writes them).
    db().exec("INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, Histroy) VALUES (?, '06', '2024-01-01', 25, 0)", {room_});
    QFile f(":/schema/demo_standards.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    db().execScript(QString::fromUtf8(f.readAll()));
    EXPECT_EQ(count("SETUPSFXM WHERE DH IN ('01', '02', '03', '04', '05')"), 5);
    EXPECT_EQ(count("WYDJ WHERE Histroy = 0"), 4);
    EXPECT_EQ(count("WYDJ"), 6);
    // The month picks the amount: 120.00 still holds for December 2023 and 150.00 from January
    // 2024, so the history row has to stay usable.
    EXPECT_EQ(AmountInForce(db(), second, "01", "202401").toString(), "150.00");
    EXPECT_EQ(AmountInForce(db(), second, "01", "202312").toString(), "120.00");
    EXPECT_EQ(ListSheetRows(db(), household_, false).size(), 2);
    EXPECT_EQ(count("WYDJ WHERE JE IS NULL"), 0);
    // The room standard for 06 has no actual amount; the household row takes the standard of 25
    // for it instead of leaving JE empty.
    EXPECT_EQ(money("SELECT JE FROM WYDJ WHERE ZH_ID = ? AND DH = '06'", {household_}).toString(), "25.00");
}

// A line typed and not saved is asked about before another line, item, room or the closing
// window drops it: the clerk stays on the line typed, saves it, or drops it.
TEST_F(StandardsTest, RoomScreenAsksBeforeDroppingATypedLine) {
    addRoomStandard(room_, "01", "2023-01-01", "100", "100", 0, "新增");
    addStandard(household_, "01", "2023-01-01", "100", "100", 0);
    const QString question = "收费标准调整尚未保存，是否保存？";
    auto click = [](QTreeWidget* t, QTreeWidgetItem* n) {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(n).center());
    };
    // Opens a fresh form and walks to the room with real clicks. Each level exists only after the
    // click before it, so the order can't change.
    auto open = [&] {
        auto f = std::make_unique<Frm收费标准调整>(db());
        f->show();
        QTreeWidget* t = f->TreeView1;
        click(t, t->topLevelItem(0));
        click(t, t->topLevelItem(0)->child(0));
        click(t, t->topLevelItem(0)->child(0)->child(0));
        EXPECT_EQ(f->Grid3->rows(), 3);  // the adjustment and the new line
        return f;
    };
    // Grid rows count the header and model rows don't, hence row - 1.
    auto clickLine = [](Frm收费标准调整& f, int row) {
        FlexGrid* g = f.Grid3;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, 1)).center());
    };
    // Clears and types by key events, so the form sees an edit as it would from the keyboard.
    auto type = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    };

    auto f = open();
    clickLine(*f, 1);
    clickLine(*f, 2);
    EXPECT_TRUE(ui.messages.isEmpty()) << "nothing typed";
    type(f->Text1[0], "2024/02/01");
    ui.answers = {MsgResult::Cancel};
    clickLine(*f, 1);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f->Text1[0]->text(), "2024/02/01");
    EXPECT_EQ(f->Grid3->row(), 2) << "the line typed stays chosen, so a save saves it";
    ui.clear();
    ui.answers = {MsgResult::No};
    clickLine(*f, 1);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f->Text1[1]->text(), "100.00");

    type(f->Text1[5], "X9");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    // Only the first message is compared, because the save that Yes starts may ask questions of
    // its own.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(ui.messages.value(0).text, question);
    f = open();
    EXPECT_EQ(f->Grid3->textMatrix(1, 7), "X9");
    EXPECT_EQ(f->Grid3->rows(), 3) << "the dropped line was not saved";

    clickLine(*f, 1);
    type(f->Text1[5], "Y1");
    ui.clear();
    ui.answers = {MsgResult::No};
    QTreeWidget* t = f->TreeView1;
    click(t, t->topLevelItem(0)->child(0));  // another node of the tree
    EXPECT_EQ(ui.texts(), QStringList{question});
    // The building node lists no standards, so only the header is left and the typed Y1 is gone.
    EXPECT_EQ(f->Grid3->rows(), 1);
    ui.clear();
    // Having answered No, the clerk has nothing pending, and the window closes without a question.
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_LX = '01'"), 1);
}
