/*
 * Checks saving buildings, rooms and detail lines from the hub's entry windows. Building and Room
 * prepare field sets that pass the checks, and each test changes a few fields before saving, so a
 * refusal can be traced to that change. Stored columns are then read back to see what was written,
 * what became Null and what kept its value. The office's lock is set part way through a test,
 * after the saves that must still succeed.
 */
#include "hub_fixture.h"
#include "property/hub.h"
#include "property/hub_entry.h"

namespace {
// The fields hold text as typed. The number goes into the second address part, which makes the
// address 长江路, number, 号.
BuildingFields Building(const QString& number) {
    BuildingFields f;
    f.地址[0] = QStringLiteral("长江路");
    f.地址[1] = number;
    f.字[1] = QStringLiteral("号");
    f.楼宇属性 = QStringLiteral("高层住宅");
    return f;
}

RoomFields Room(const QString& number) {
    RoomFields f;
    f.室 = number;
    f.层次 = QStringLiteral("1");
    f.建筑面积 = QStringLiteral("85.5");
    return f;
}
}  // namespace

// The hub's building entry writes only what it shows: 结构, 终止日期 and 小区代号 keep their values.
TEST_F(HubTest, BuildingSaveKeepsTheColumnsTheWindowDoesNotShow) {
    const qint64 b = addBuilding("01", "长江路", "12");
    db().exec("UPDATE 楼表 SET 结构 = '框架', 终止日期 = '2030-01-01', 小区代号 = 'X1' WHERE L_ID = ?", {b});
    const BuildingFields read = LoadBuilding(db(), b).value();
    // The edit works on a copy, because the save is given both the new fields and the ones first
    // read.
    BuildingFields f = read;
    f.备注 = "已修";
    SaveHubBuilding(db(), "01", b, f, &read);
    EXPECT_EQ(cell("楼表", "结构", "L_ID", b).toString(), "框架");
    EXPECT_EQ(cell("楼表", "终止日期", "L_ID", b).toString(), "2030-01-01");
    EXPECT_EQ(cell("楼表", "小区代号", "L_ID", b).toString(), "X1");
    EXPECT_EQ(cell("楼表", "备注", "L_ID", b).toString(), "已修");
}

TEST_F(HubTest, BuildingSaveAddsATypedAttributeOnceAndChecksAsTheNewerEntry) {
    BuildingFields f = Building("1");
    f.楼宇属性 = "别墅";
    const qint64 b = SaveHubBuilding(db(), "01", std::nullopt, f);
    // The second building needs an address of its own; its attribute 别墅 is already in the list by
    // then and must not be added twice.
    f.地址[1] = "2";
    SaveHubBuilding(db(), "01", std::nullopt, f);
    EXPECT_EQ(rowsOf("楼宇属性", "楼宇属性 = '别墅'"), 1);
    EXPECT_EQ(cell("楼表", "管理处", "L_ID", b).toString(), "01");

    const struct { const char* field; const char* value; const char* refusal; } bad[] = {
        {"层数", "六", "楼层数必须是整数!"},
        {"开始日期", "abc", "非法接管日期"},
        {"L_Symj", "12a", "住房面积必须是不小于0的数字!"},
    };
    for (const auto& c : bad) {
        // Every case starts from valid fields for address 9, so the one field changed next causes
        // the refusal, and the count after the loop finds any building saved by mistake.
        BuildingFields g = Building("9");
        if (QString::fromUtf8(c.field) == "层数") g.层数 = c.value;
        else if (QString::fromUtf8(c.field) == "开始日期") g.开始日期 = c.value;
        else g.L_Symj = c.value;
        try {
            SaveHubBuilding(db(), "01", std::nullopt, g);
            ADD_FAILURE() << c.field;
        } catch (const PropertyInputError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.refusal));
        }
    }
    EXPECT_EQ(rowsOf("楼表", "地址2 = '9'"), 0);
}

TEST_F(HubTest, BuildingEditStaysInItsOfficeAndHonoursTheLock) {
    const qint64 b = addBuilding("01", "长江路", "12");
    BuildingFields f = LoadBuilding(db(), b).value();
    // The hub may show another office by the time the edit is saved.
    SaveHubBuilding(db(), "02", b, f, &f);
    // The office passed in applies to new buildings; an existing one keeps its own, here 01
    // although 02 was given.
    EXPECT_EQ(cell("楼表", "管理处", "L_ID", b).toString(), "01");

    lockOffice("01");
    EXPECT_THROW(SaveHubBuilding(db(), "01", std::nullopt, Building("3")), PropertyLockedError);
    f.备注 = "锁定后也可改";
    // The lock protects the areas but not the remarks: this save passes, while the one with a
    // changed 建筑面积 is refused.
    SaveHubBuilding(db(), "01", b, f);
    f.建筑面积 = "100";
    EXPECT_THROW(SaveHubBuilding(db(), "01", b, f), PropertyLockedError);
    EXPECT_EQ(cell("楼表", "备注", "L_ID", b).toString(), "锁定后也可改");
}

TEST_F(HubTest, RoomSaveWritesItsEightBoxesAndRefusesATakenNumber) {
    const qint64 b = addBuilding("01", "长江路", "12");
    RoomFields f = Room("101");
    f.车位面积 = "";
    const HubRoomAdded added = InsertHubRoom(db(), b, f);
    EXPECT_FALSE(added.defaultOwner);
    EXPECT_TRUE(cell("室表", "字", "S_ID", added.sId).isNull());   // empty text: Null
    // A blank number box is stored as 0, unlike the blank text above.
    EXPECT_DOUBLE_EQ(cell("室表", "车位面积", "S_ID", added.sId).toDouble(), 0);
    EXPECT_DOUBLE_EQ(cell("室表", "建筑面积", "S_ID", added.sId).toDouble(), 85.5);
    // The leading blank does not make this a new number: it still clashes with 101.
    EXPECT_THROW(InsertHubRoom(db(), b, Room(" 101")), PropertyInputError);

    // Columns the window does not show keep their values, the building among them.
    db().exec("UPDATE 室表 SET 室_ENG = 'Rm 101', 分等收费标准 = 'A1' WHERE S_ID = ?", {added.sId});
    f = Room("101");
    f.房型 = "两室一厅";
    f.层次 = "一";
    EXPECT_THROW(UpdateHubRoom(db(), added.sId, f), PropertyInputError);  // 层次 must be a number
    f.层次 = "1";
    UpdateHubRoom(db(), added.sId, f);
    EXPECT_EQ(cell("室表", "房型", "S_ID", added.sId).toString(), "两室一厅");
    EXPECT_EQ(cell("室表", "室_ENG", "S_ID", added.sId).toString(), "Rm 101");
    EXPECT_EQ(cell("室表", "分等收费标准", "S_ID", added.sId).toString(), "A1");
    // UpdateHubRoom is given no building, so the room must stay where it was inserted.
    EXPECT_EQ(cell("室表", "L_ID", "S_ID", added.sId).toLongLong(), b);
}

TEST_F(HubTest, NewRoomGetsItsDefaultOwnerInTheSameSave) {
    const qint64 b = addBuilding("01", "长江路", "12");
    takeoverDefaults("01", "开发商", "01");
    const HubRoomAdded added = InsertHubRoom(db(), b, Room("101"));
    EXPECT_TRUE(added.defaultOwner);
    EXPECT_EQ(rowsOf("业主表", "S_ID = ? AND 说明 = '新进户'", {added.sId}), 1);
    // The lock comes after the first insert, so the count of one below is that room alone.
    lockOffice("01");
    EXPECT_THROW(InsertHubRoom(db(), b, Room("102")), PropertyLockedError);
    EXPECT_EQ(rowsOf("室表", "L_ID = ?", {b}), 1);
}

TEST_F(HubTest, DetailLinesAreSavedChangedAndDeleted) {
    const qint64 r = room(addBuilding("01", "长江路", "12"), "101", 80);
    // An id of 0 inserts a line and returns its new id; a real id updates that line and returns
    // the same one.
    const qint64 id = SaveDetailLine(db(), r, 0, "客厅", "", "朝南");
    EXPECT_TRUE(cell("室详细", "大小", "ID", id).isNull());
    EXPECT_EQ(SaveDetailLine(db(), r, id, "客厅", "20平方", ""), id);
    EXPECT_EQ(cell("室详细", "大小", "ID", id).toString(), "20平方");
    // Saving an empty text clears the earlier remark to Null.
    EXPECT_TRUE(cell("室详细", "备注", "ID", id).isNull());
    DeleteDetailLine(db(), id);
    EXPECT_EQ(rowsOf("室详细", "S_ID = ?", {r}), 0);
    // The line is gone, so saving under its old id is refused and does not create it anew.
    EXPECT_THROW(SaveDetailLine(db(), r, id, "客厅", "", ""), ConcurrencyError);
}
