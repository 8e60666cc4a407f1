/*
 * Drives the hub screen by picking an office, selecting grid rows and calling its click handlers
 * directly, then checks grids, button states, prompts and stored rows. The tests share one
 * starting set of an office with two buildings, the first with two rooms, and a second office that
 * is empty. Replies to prompts are queued in ui.answers before the click that asks for them, and
 * the texts shown are read back from ui afterwards.
 */
#include "hub_fixture.h"
#include "common/flex_grid.h"
#include "property/hub_form.h"
#include "support/builders.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
class HubScreen : public HubTest {
protected:
    // The rows are stored before the hub is built, so they are there when it first reads the
    // offices. Office 03 gets no buildings and the second building gets no rooms, which gives the
    // tests their empty cases.
    void SetUp() override {
        HubTest::SetUp();
        MakeOffice(db(), {.code = "03", .name = "东城二期", .dept = "D01"});
        east1 = addBuilding("01", "长江路", "1");
        east2 = addBuilding("01", "长江路", "2");
        r101 = room(east1, "101", 85.5, 80, 0);
        r102 = room(east1, "102", 90.25, 80, 0);
        hub = std::make_unique<Frm产业信息管理>(db());
        hub->show();
    }
    // An unknown code makes findData return -1, which clears the choice instead of failing here.
    void chooseOffice(const QString& code) { hub->Combo1->setCurrentIndex(hub->Combo1->findData(code)); }
    // Row 0 is the header, so reading starts at 1 and a grid holding only its header gives an
    // empty list.
    QStringList column(FlexGrid* g, int col) {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
    // Grid2_Click is given a column only, so the row has to be selected before it is called.
    void clickRoom(int row, int col = 1) {
        hub->selectRoomRow(row);
        hub->Grid2_Click(col);
    }
    qint64 east1 = 0, east2 = 0, r101 = 0, r102 = 0;
    std::unique_ptr<Frm产业信息管理> hub;
};
}  // namespace

TEST_F(HubScreen, ChoosingAnOfficeListsItsBuildingsAndTheFirstOnesRooms) {
    QStringList offices;
    for (int i = 0; i < hub->Combo1->count(); ++i) offices << hub->Combo1->itemText(i);
    EXPECT_EQ(offices, QStringList({"01 东城管理处", "03 东城二期"}));  // D01's residential offices
    // Until an office is chosen there is nothing for these commands to act on.
    for (QPushButton* b : {hub->Command1, hub->Command2, hub->Command6, hub->Command8}) EXPECT_FALSE(b->isEnabled());

    chooseOffice("01");
    // Choosing the office also chooses its first building: the rooms listed are that building's,
    // and Text2Tag holds its key.
    EXPECT_EQ(column(hub->Grid1, 2), QStringList({"长江路1号", "长江路2号"}));
    EXPECT_EQ(column(hub->Grid2, 1), QStringList({"101室", "102室"}));
    // The grid pads areas to two decimals, so the stored 85.5 reads 85.50.
    EXPECT_EQ(column(hub->Grid2, 5), QStringList({"85.50", "90.25"}));
    EXPECT_EQ(hub->Text2_0->text(), "长江路1号");
    EXPECT_EQ(hub->Text2Tag, east1);
    EXPECT_EQ(hub->BuildingRowCount, 2);
    EXPECT_EQ(hub->RoomRowCount, 2);
    EXPECT_TRUE(hub->Command1->isEnabled());
    EXPECT_TRUE(hub->Command8->isEnabled());
    EXPECT_FALSE(hub->Command7->isEnabled());  // no room chosen yet
    EXPECT_TRUE(hub->Panels[4]->text().startsWith("统计完成!耗时")) << hub->Panels[4]->text().toStdString();
    // Each panel keeps its own text: the department stays, the refresh's word is replaced when done.
    EXPECT_EQ(hub->Panels[0]->text(), "部门");
    EXPECT_EQ(hub->Panels[1]->text(), " " + gDeptName);

    // The second building has no rooms, so just the header row is left. A room can still be added,
    // but the commands that need an existing one are off.
    hub->selectBuildingRow(2);
    hub->Grid1_Click();
    EXPECT_EQ(hub->Grid2->rows(), 1);
    EXPECT_TRUE(hub->Command6->isEnabled());
    for (QPushButton* b : {hub->Command5, hub->Command7, hub->Command8, hub->Command10}) EXPECT_FALSE(b->isEnabled());

    // In an office without buildings Text2Tag falls back to 0. A building can be added, but adding
    // a room has to wait for one.
    chooseOffice("03");
    EXPECT_EQ(hub->Grid1->rows(), 1);
    EXPECT_TRUE(hub->Command2->isEnabled());
    EXPECT_FALSE(hub->Command1->isEnabled());
    EXPECT_EQ(hub->Text2Tag, 0);
    EXPECT_FALSE(hub->Command6->isEnabled());
}

TEST_F(HubScreen, ArrowKeysInTheBuildingGridChooseTheBuilding) {
    chooseOffice("01");
    hub->Grid1->setFocus();
    // The key moves the grid from row 1 to row 2 and must have the same effect as a click there,
    // down to the room list.
    QTest::keyClick(hub->Grid1, Qt::Key_Down);
    EXPECT_EQ(hub->Text2Tag, east2);
    EXPECT_EQ(hub->Grid2->rows(), 1);
}

TEST_F(HubScreen, LockedOfficeHidesTheCommandsThatAddCopyOrDelete) {
    // The lock is stored before the office is chosen, so the hub meets it while loading the
    // office.
    lockOffice("01");
    chooseOffice("01");
    // isHidden looks at the button's own state, whereas isVisible would also depend on its parents
    // being shown.
    for (QPushButton* b : {hub->Command2, hub->Command3, hub->Command9, hub->Command6, hub->Command10, hub->Command5})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    for (QPushButton* b : {hub->Command1, hub->Command7, hub->Command8}) EXPECT_FALSE(b->isHidden());
    // 总面积计算 stays, and is refused in words when it would rewrite the areas.
    db().exec("UPDATE 楼表 SET 建筑面积 = 1");
    // Yes asks for the whole office. With the stored areas set to 1, a total that got through
    // would show as a changed row.
    ui.answers = {MsgResult::Yes};
    hub->Command8_Click();
    EXPECT_EQ(ui.lastText(), kPropertyLockedText);
    EXPECT_EQ(count("楼表 WHERE 建筑面积 <> 1"), 0);
    // Buttons hidden for one office must come back when an unlocked one is chosen.
    lockOffice("01", false);
    chooseOffice("03");
    EXPECT_FALSE(hub->Command2->isHidden());
}

TEST_F(HubScreen, TheDetailsCellShowsTheRoomsLines) {
    detailLine(r101, "客厅", "20平方");
    chooseOffice("01");
    clickRoom(1, 2);
    EXPECT_TRUE(hub->details.isNull());  // another cell only selects the row
    EXPECT_TRUE(hub->Command7->isEnabled());
    clickRoom(1, kHubRoomDetailsCol);
    ASSERT_FALSE(hub->details.isNull());
    // The text opens with a line break, then has item and description parted by a tab. Room 102
    // has no detail lines, so the opening break is all that is left below.
    EXPECT_EQ(hub->details->Text1->toPlainText(), "\n客厅\t20平方\n\n");
    clickRoom(2, kHubRoomDetailsCol);
    EXPECT_EQ(hub->details->Text1->toPlainText(), "\n");  // the one window, text replaced
}

TEST_F(HubScreen, BuildingDeleteAsksAndRenumbersTheRest) {
    const qint64 east3 = addBuilding("01", "长江路", "3");
    chooseOffice("01");
    // The first building still has rooms and is refused.
    hub->Command9_Click();
    EXPECT_EQ(ui.lastText(), "室数据未删除,不能删除楼数据");
    EXPECT_EQ(rowsOf("楼表", "L_ID = ?", {east1}), 1);

    hub->selectBuildingRow(2);
    hub->Grid1_Click();
    // One No is queued for the next click. The click after it finds the queue empty and gets Yes.
    ui.answers = {MsgResult::No};
    hub->Command9_Click();
    EXPECT_EQ(ui.messages.last().text, "是否要删除[长江路2号]");
    EXPECT_EQ(rowsOf("楼表", "L_ID = ?", {east2}), 1);
    hub->Command9_Click();  // answered Yes
    EXPECT_EQ(rowsOf("楼表", "L_ID = ?", {east2}), 0);
    // The third building moves up into row 2, so its number in column 0 changes from 3 to 2.
    EXPECT_EQ(column(hub->Grid1, 0), QStringList({"1", "2"}));
    EXPECT_EQ(column(hub->Grid1, 2), QStringList({"长江路1号", "长江路3号"}));
    EXPECT_EQ(hub->Text2Tag, east3);  // the building now in the row is chosen
    EXPECT_EQ(hub->BuildingRowCount, 2);
}

TEST_F(HubScreen, RoomIsDeletedOnlyOnceNothingHangsOnIt) {
    // A household noted as moved out still counts and blocks the delete.
    const qint64 household = MakeHousehold(db(), {.room = r102, .note = "迁出"});
    chooseOffice("01");
    clickRoom(2);
    ui.answers = {MsgResult::Yes};
    hub->Command10_Click();
    EXPECT_EQ(ui.lastText(), "长江路1号102室已进户,不能删除该记录");
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Warning);

    db().exec("DELETE FROM 业主表 WHERE ZH_ID = ?", {household});
    db().exec("INSERT INTO 业主信息变更 (S_ID, 说明) VALUES (?, '迁出')", {r102});
    // Clearing the messages makes the indexes below start at this click: 0 is the delete question,
    // 1 the question about linked data.
    ui.clear();
    ui.answers = {MsgResult::Yes, MsgResult::No};  // [否]: the change history stays, so does the room
    hub->Command10_Click();
    EXPECT_EQ(ui.messages[1].buttons, MsgButtons::YesNoCancel);
    EXPECT_TRUE(ui.messages[1].text.startsWith("如存在与长江路1号102室室还有未删除的相连数据\n是否要删除这些数据?"));
    EXPECT_EQ(ui.lastText(), "长江路1号102室还有业户变更记录,未删除该室");
    EXPECT_EQ(hub->Grid2->rows(), 3);

    // Cancel at the second question leaves the room, while Yes removes the history together with
    // it.
    ui.answers = {MsgResult::Yes, MsgResult::Cancel};
    hub->Command10_Click();
    EXPECT_EQ(rowsOf("室表", "S_ID = ?", {r102}), 1);
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    hub->Command10_Click();
    EXPECT_EQ(rowsOf("室表", "S_ID = ?", {r102}), 0);
    EXPECT_EQ(rowsOf("业主信息变更", "S_ID = ?", {r102}), 0);
    EXPECT_EQ(column(hub->Grid2, 1), QStringList({"101室"}));
    EXPECT_EQ(hub->RoomRowCount, 1);

    clickRoom(1);
    // Room 101 has neither household nor history, so the No queued for linked data does not keep
    // it.
    ui.answers = {MsgResult::Yes, MsgResult::No};
    hub->Command10_Click();
    EXPECT_EQ(hub->Grid2->rows(), 1);  // the last room: the header alone
    EXPECT_EQ(hub->RoomRowCount, 0);
    EXPECT_FALSE(hub->Command7->isEnabled());
}

TEST_F(HubScreen, AreaTotalsOfTheBuildingOrOfTheOffice) {
    db().exec("UPDATE 楼表 SET 建筑面积 = 1");
    chooseOffice("01");
    // No limits the sum to the chosen building: 85.5 + 90.25 = 175.75 and 80 + 80 = 160. The other
    // building keeps its 1.
    ui.answers = {MsgResult::No};
    hub->Command8_Click();
    EXPECT_EQ(ui.messages.last().text, "是否要计算全部单元的面积?");
    EXPECT_EQ(column(hub->Grid1, 7), QStringList({"175.75", "1"}));
    EXPECT_EQ(column(hub->Grid1, 8), QStringList({"160", ""}));

    ui.answers = {MsgResult::Yes};
    hub->Command8_Click();
    EXPECT_EQ(column(hub->Grid1, 7), QStringList({"175.75", "0"}));  // reloaded: the second has no rooms
    // The table is read as well, since the grid text alone would not prove that the 0 was stored.
    EXPECT_DOUBLE_EQ(cell("楼表", "建筑面积", "L_ID", east2).toDouble(), 0);
}
