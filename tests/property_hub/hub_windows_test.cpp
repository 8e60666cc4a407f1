/*
 * Opens the windows reached from the hub screen, for entering or copying buildings and rooms,
 * changing a room's nature and setting takeover defaults, and checks what they store and what the
 * hub's grids then show. A test calls a hub command and takes the window from the pointer the hub
 * keeps, or looks it up among the open screens. Saving in a window also updates the hub, so both
 * sides are checked. Tests that type with the keyboard first make the window active, because key
 * presses follow the focus.
 */
#include "hub_fixture.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/rights.h"
#include "common/screens.h"
#include "property/hub_building_form.h"
#include "property/hub_copy_forms.h"
#include "property/hub_form.h"
#include "property/hub_room_form.h"
#include "property/nature_change_form.h"
#include "property/takeover_defaults_form.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {
class HubWindows : public HubTest {
protected:
    // Choosing the office last leaves its one building and two rooms listed when a test starts.
    // Room 101 alone is given nature code 01, which the copy tests use to see whether natures are
    // carried over.
    void SetUp() override {
        HubTest::SetUp();
        building = addBuilding("01", "长江路", "1");
        r101 = room(building, "101", 85.5, 80, 0, "01");
        r102 = room(building, "102", 90.25, 80, 0);
        hub = std::make_unique<Frm产业信息管理>(db());
        hub->show();
        hub->Combo1->setCurrentIndex(hub->Combo1->findData("01"));
    }
    // The menu query is set through a free function and would outlive the test, so it is put back
    // to empty. The hub works on db(), so it is destroyed before the base fixture is torn down.
    void TearDown() override {
        SetMenuEntryQuery({});
        hub.reset();
        HubTest::TearDown();
    }
    QStringList column(FlexGrid* g, int col) {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
    // Column 1 is an ordinary cell, so the click chooses the room without opening its details.
    void chooseRoom(int row) {
        hub->selectRoomRow(row);
        hub->Grid2_Click(1);
    }
    // Types into a box as the clerk does, then Enter.
    void typeEnter(QWidget* box, const QString& text) {
        // PressKey names no widget, so the box must hold the focus by the time Enter is sent.
        box->setFocus();
        TypeText(box, text);
        PressKey(Qt::Key_Return);
    }
    qint64 building = 0, r101 = 0, r102 = 0;
    std::unique_ptr<Frm产业信息管理> hub;
};
}  // namespace

TEST_F(HubWindows, NewBuildingIsTypedInAndJoinsTheGrid) {
    hub->Command2_Click();
    frm楼数据输入* w = hub->buildingEntry;
    ASSERT_TRUE(w);
    // A new building blocks the hub while it is typed in, and it has no grid row to step from, so
    // the step button is off. Editing, in the next test, is not modal.
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(w->Command3[0]->isEnabled());
    EXPECT_EQ(w->Check1->text(), "连续新增");
    ASSERT_TRUE(ActivateWindow(w));
    // Ticked, this keeps the window open after a save with its boxes emptied for the next
    // building.
    w->Check1->setChecked(true);
    typeEnter(w->Text1[0], "D9");
    // The kind is typed as free text, and saving also has to add it to 楼宇属性, exactly once.
    w->cobLYSX->setEditText("别墅");
    typeEnter(w->txtDZ[0], "长江路");
    typeEnter(w->txtDZ[1], "9");
    typeEnter(w->txtZ[1], "号");
    // The total is worked out while typing: 100 + 20.5 = 120.5.
    typeEnter(w->Text1[9], "100");
    typeEnter(w->Text1[10], "20.5");
    EXPECT_EQ(w->Text1[8]->text(), "120.5");  // 建筑面积 follows the two parts
    w->Command1_Click();

    EXPECT_EQ(column(hub->Grid1, 2), QStringList({"长江路1号", "长江路9号"}));
    EXPECT_EQ(hub->Grid1->textMatrix(2, 3), "别墅");
    EXPECT_EQ(hub->Grid1->textMatrix(2, 7), "120.5");
    const qint64 added = hub->buildingKeyAt(2);
    EXPECT_EQ(cell("楼表", "楼编号", "L_ID", added).toString(), "D9");
    EXPECT_EQ(rowsOf("楼宇属性", "楼宇属性 = '别墅'"), 1);
    // 连续新增: the boxes are empty again, and empty boxes are refused.
    EXPECT_EQ(w->txtDZ[0]->text(), "");
    // The refused save must leave no trace, so the hub still counts two buildings at the end.
    w->Command1_Click();
    EXPECT_EQ(ui.lastText(), "至少填写一种地址栏和字号栏!");
    w->close();
    EXPECT_EQ(hub->BuildingRowCount, 2);
}

TEST_F(HubWindows, EditedBuildingStepsThroughTheGridAskingBeforeDroppingAnEdit) {
    // This building and the lock are stored after SetUp has loaded the office, so Combo1_Click is
    // called to load it again.
    const qint64 second = addBuilding("01", "长江路", "2");
    // The English address is set straight in the table, to show that it is loaded and that a later
    // save does not lose it.
    db().exec("UPDATE 楼表 SET 地址1_ENG = 'Changjiang Rd' WHERE L_ID = ?", {second});
    lockOffice("01");
    hub->Combo1_Click();
    hub->Command1_Click();
    frm楼数据输入* w = hub->buildingEntry;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_TRUE(w->Text1[8]->isReadOnly());  // areas of a locked office
    EXPECT_FALSE(w->Text1[0]->isReadOnly());
    EXPECT_EQ(w->txtDZ[1]->text(), "1");
    // Stepping becomes possible once this box is ticked.
    w->Check1->click();
    EXPECT_TRUE(w->Command3[0]->isEnabled());

    // With an unsaved change, a step asks first. No keeps both the row and the typed text; Yes
    // drops the change and goes on to row 2.
    w->Text1[0]->setText("未保存");
    ui.answers = {MsgResult::No};
    w->Command3_Click(0);
    EXPECT_EQ(ui.lastText(), "当前数据尚未保存，是否放弃这些修改？");
    EXPECT_EQ(w->gridRow, 1);
    EXPECT_EQ(w->Text1[0]->text(), "未保存");
    w->Command3_Click(0);  // answered Yes
    EXPECT_EQ(w->gridRow, 2);
    EXPECT_EQ(w->txtDZ_ENG[0]->text(), "Changjiang Rd");
    w->Command3_Click(0);  // the last row: it stays
    EXPECT_EQ(w->gridRow, 2);

    // One changed box is saved: the remark reaches the table and column 10 of the grid, and the
    // English address stays as it was.
    w->Text1_11->setPlainText("二号楼");
    w->Command1_Click();
    EXPECT_EQ(cell("楼表", "备注", "L_ID", second).toString(), "二号楼");
    EXPECT_EQ(cell("楼表", "地址1_ENG", "L_ID", second).toString(), "Changjiang Rd");
    EXPECT_EQ(hub->Grid1->textMatrix(2, 10), "二号楼");
    EXPECT_TRUE(w->isVisible());  // 连续修改 keeps it open
}

TEST_F(HubWindows, NewRoomThenItsDetailLinesByKeyboard) {
    // The defaults must exist before the room is saved, because saving a new room also creates a
    // household with the default name.
    takeoverDefaults("01", "开发商", "03");
    hub->Command6_Click();
    frm室数据输入* w = hub->roomEntry;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "室信息输入->长江路1号  (新增)");
    // Detail lines are stored under the room's key, so their frame stays off until the room has
    // one.
    EXPECT_FALSE(w->Frame3->isEnabled());
    ASSERT_TRUE(ActivateWindow(w));
    typeEnter(w->Text1[0], "201");
    // Enter moves on from the number to Text1[7] and not to the next index, so the boxes are
    // filled in the order the focus takes.
    EXPECT_TRUE(FocusComesTo(w->Text1[7]));
    typeEnter(w->Text1[7], "室");
    typeEnter(w->Text1[1], "CY-201");
    typeEnter(w->Text1[2], "2");
    typeEnter(w->Text1[3], "两室");
    typeEnter(w->Text1[6], "0");
    // Text1[4] is the sum of the two parts: 0 + 70.5.
    typeEnter(w->Text1[5], "70.5");
    EXPECT_EQ(w->Text1[4]->text(), "70.5");
    w->Command1_Click();
    EXPECT_EQ(ui.lastText(), "你可以输入室详细信息了");
    EXPECT_EQ(column(hub->Grid2, 1), QStringList({"101室", "102室", "201室"}));
    EXPECT_EQ(hub->Grid2->textMatrix(3, kHubRoomDetailsCol), QString(QChar(0x2026)));
    const qint64 added = hub->roomKeyAt(3);
    // After the save the window holds the new room's key, which the detail lines below are stored
    // under.
    EXPECT_EQ(w->roomKey, added);
    EXPECT_EQ(rowsOf("业主表", "S_ID = ? AND 姓名 = '开发商'", {added}), 1);
    EXPECT_TRUE(w->Frame3->isEnabled());

    // The same button starts a line and, while one is pending, cancels it, as its caption shows.
    w->Command4_Click();
    EXPECT_EQ(w->Command4->text(), "取消新增");
    ASSERT_TRUE(FocusComesTo(w->Text2));
    TypeText(w->Text2, "客厅");
    PressKey(Qt::Key_Return);
    TypeText(w->Text2, "20平方");
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);  // 备注 left empty: the line is stored, a new one follows
    ASSERT_EQ(rowsOf("室详细", "S_ID = ?", {added}), 1);
    // An empty remark is stored as NULL, not as an empty text.
    EXPECT_TRUE(cell("室详细", "备注", "S_ID", added).isNull());
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 4).toLongLong(), cell("室详细", "ID", "S_ID", added).toLongLong());
    // Three rows are the header, the stored line and the blank line now waiting. Cancelling takes
    // away just the blank one.
    EXPECT_EQ(w->MSFlexGrid1->rows(), 3);
    EXPECT_TRUE(w->linePending());
    w->Command4_Click();
    EXPECT_EQ(w->MSFlexGrid1->rows(), 2);
    EXPECT_EQ(w->Command4->text(), "新增");

    // A second room with the same number is refused.
    w->Command1_Click();
    EXPECT_EQ(ui.lastText(), "本门牌已有室“201”，不能重复输入！");
}

TEST_F(HubWindows, RoomEditStepsAndDeletesALine) {
    detailLine(r101, "客厅");
    chooseRoom(1);
    hub->Command7_Click();
    frm室数据输入* w = hub->roomEntry;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "室信息输入->长江路1号  (修改)");
    EXPECT_EQ(w->Text1[4]->text(), "85.5");
    EXPECT_EQ(w->MSFlexGrid1->rows(), 2);
    w->Text1[3]->setText("三室");
    w->Command1_Click();
    EXPECT_EQ(cell("室表", "房型", "S_ID", r101).toString(), "三室");
    // Index 0 steps to the next room and takes the hub's grid selection along. Room 102 has no
    // detail lines, so only the header is left.
    w->Command3_Click(0);
    EXPECT_EQ(w->roomKey, r102);
    EXPECT_EQ(w->MSFlexGrid1->rows(), 1);
    EXPECT_EQ(hub->Grid2->row(), 2);
    // Index 1 steps back to room 101, whose line must be clicked before it can be deleted.
    w->Command3_Click(1);
    w->MSFlexGrid1_Click(1, 1);
    w->Command6_Click();  // answered Yes
    EXPECT_EQ(ui.messages.last().text, "是否要删除客厅?");
    EXPECT_EQ(rowsOf("室详细", "S_ID = ?", {r101}), 0);
    EXPECT_EQ(w->MSFlexGrid1->rows(), 1);
}

TEST_F(HubWindows, RoomLeadsOnToTheNatureScreenWhenThePostMayUseIt) {
    // The factory makes a new window when the screen is asked for by name, and FindOpenScreen
    // later finds it under that name.
    RegisterScreen(QStringLiteral("frm房屋性质变更"), ScreenKind::TopLevel,
                   [this](const ScreenRequest&) -> QWidget* { return new frm房屋性质变更(db()); });
    chooseRoom(1);
    hub->Command7_Click();
    frm室数据输入* w = hub->roomEntry;
    ASSERT_TRUE(w);
    // No menu entry has been granted yet, so the command is refused and the room entry stays open.
    w->Command7->click();
    EXPECT_EQ(ui.lastText(), "你没有此项操作的权限!");
    EXPECT_TRUE(w->isVisible());

    // The query grants one name only. Command8 leads elsewhere and is still refused, while
    // Command7 now goes through.
    SetMenuEntryQuery([](const QString& name) { return name == QStringLiteral("房屋性质变更"); });
    w->Command8->click();
    EXPECT_EQ(ui.lastText(), "你没有此项操作的权限!");
    w->Command7->click();
    auto* nature = dynamic_cast<frm房屋性质变更*>(FindOpenScreen(QStringLiteral("frm房屋性质变更")));
    ASSERT_TRUE(nature);
    // The nature screen must open on the room that was being edited.
    EXPECT_EQ(nature->Grid3Tag, r101);
    // The hub's pointer may be cleared or the window merely hidden; either counts as closed.
    EXPECT_TRUE(!hub->roomEntry || !hub->roomEntry->isVisible());  // the room entry closes
    nature->close();
}

TEST_F(HubWindows, RoomCopyWindowCopiesTemplatesAndStaysOpenWhenRefused) {
    chooseRoom(1);
    hub->Command5_Click();
    frm室复制* w = hub->roomCopy;
    ASSERT_TRUE(w);
    hub->Command5_Click();  // again: the source list is not doubled
    ASSERT_EQ(w->lstSCopy[0]->count(), 2);
    w->lstSCopy[0]->setCurrentRow(0);
    // The second click finds the template already taken, so the target list keeps one entry.
    w->cmdSCopy[0]->click();
    w->cmdSCopy[0]->click();  // a template only once
    ASSERT_EQ(w->lstSCopy[1]->count(), 1);

    w->Option2->setChecked(true);
    // A floor written as a Chinese numeral is not accepted as a whole number, and the window stays
    // open to correct it.
    w->txtSCopy[0]->setText("三");
    w->txtSCopy[1]->setText("3");
    w->cmdSCopy3d[0]->click();
    EXPECT_EQ(ui.lastText(), "起始楼层必须是整数！");
    EXPECT_TRUE(w->isVisible());

    // Floors 1 to 3 of template 101 would give 101, 201 and 301. The first exists already, so the
    // whole copy is refused and the building still has two rooms.
    w->txtSCopy[0]->setText("1");  // floor 1 repeats the template's own number
    w->cmdSCopy3d[0]->click();
    EXPECT_EQ(ui.lastText(), "本门牌已有室“101”，不能重复输入！");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rowsOf("室表", "L_ID = ?", {building}), 2);

    // Floors 2 to 3 give 201 and 301, both with the template's area of 85.5.
    w->txtSCopy[0]->setText("2");
    w->Check1->setChecked(true);
    w->cmdSCopy3d[0]->click();
    EXPECT_TRUE(!hub->roomCopy || !hub->roomCopy->isVisible());
    EXPECT_EQ(column(hub->Grid2, 1), QStringList({"101室", "102室", "201室", "301室"}));
    EXPECT_EQ(column(hub->Grid2, 5), QStringList({"85.50", "90.25", "85.50", "85.50"}));
    // With Check1 ticked the nature goes along: the template and its two copies make three.
    EXPECT_EQ(rowsOf("室表", "L_ID = ? AND 房屋性质 = '01'", {building}), 3);
}

TEST_F(HubWindows, BuildingWithRoomsAndLinesIsCopiedAsANewUnit) {
    // One line on each room makes the expected count of two show that both rooms' lines were
    // copied.
    detailLine(r101, "客厅", "20平方");
    detailLine(r102, "卧室");
    hub->Command3_Click();
    frm单元复制* w = hub->unitCopy;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text2->toPlainText(), "复制对象：\n长江路1号");
    EXPECT_EQ(w->Text1[2]->text(), "1");
    w->Command1_Click();  // the address is the source's own
    EXPECT_EQ(ui.lastText(), "本管理处已有门牌“长江路1号”，不能重复！");

    // Changing the number from 1 to 5 is enough to make the address new.
    w->Text1[2]->setText("5");
    w->Command1_Click();
    EXPECT_EQ(ui.lastText(), "复制完毕！请核对相应数据。");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(column(hub->Grid1, 2), QStringList({"长江路1号", "长江路5号"}));
    // The copy's key comes from the hub's grid, so the counts below concern the new building and
    // not its source.
    const qint64 copy = hub->buildingKeyAt(2);
    hub->selectBuildingRow(2);
    hub->Grid1_Click();
    EXPECT_EQ(column(hub->Grid2, 1), QStringList({"101室", "102室"}));
    EXPECT_EQ(rowsOf("室详细 d JOIN 室表 r ON r.S_ID = d.S_ID", "r.L_ID = ?", {copy}), 2);
    EXPECT_EQ(rowsOf("室表", "L_ID = ? AND 房屋性质 IS NOT NULL", {copy}), 0);  // natures only when ticked
}

TEST_F(HubWindows, TakeoverDefaultsScreenFollowsItsStates) {
    hub->Command11_Click();
    auto* w = dynamic_cast<frm新产业接管默认设置*>(FindOpenScreen(kTakeoverDefaultsForm));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Combo1->currentData().toString(), "01");  // the hub's office
    // Nothing is stored for this office yet, so saving is on and deleting is off.
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    // The name is checked before the nature, so each refusal names the first thing still lacking,
    // and neither stores a row.
    w->Command1_Click();
    EXPECT_EQ(ui.lastText(), "请输入默认业主姓名");
    w->Text1->setText("开发商");
    w->Command1_Click();
    EXPECT_EQ(ui.lastText(), "请确认默认的房屋性质");
    EXPECT_EQ(rowsOf("产业接管默认数据", "1 = 1"), 0);
    w->Combo2->setCurrentIndex(w->Combo2->findData("02"));
    w->Command1_Click();
    EXPECT_EQ(rowsOf("产业接管默认数据", "GYD_DH = '01' AND 姓名 = '开发商' AND FWXZDH = '02'"), 1);
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());  // available once the office is chosen again

    // Selecting the index a combo box already has sends no change signal, so the choice is cleared
    // first to have the office loaded again.
    w->Combo1->setCurrentIndex(-1);
    w->Combo1->setCurrentIndex(w->Combo1->findData("01"));
    EXPECT_EQ(w->Text1->text(), "开发商");
    // Once defaults are stored the two buttons change places: they must be deleted before new ones
    // can be saved.
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command3->isEnabled());
    // Deleting empties the name and brings the screen back to its first state.
    w->Command3_Click();
    EXPECT_EQ(rowsOf("产业接管默认数据", "1 = 1"), 0);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_TRUE(w->Command1->isEnabled());
    w->close();
}
