/*
 * Checks the hub's grid texts, its deletes, the area totals and the defaults given to newly taken
 * over rooms. Most tests insert rows through the fixture, call one hub function, then count or
 * read rows to see what it changed and what it left alone. Refusals are compared by their type and
 * their exact text through RefusalOf. Three pieces of state outside the rows steer the results:
 * the office's edit lock, gAllOffices and the fixed clock, so the point at which a test sets them
 * matters.
 */
#include "hub_fixture.h"
#include "common/clock.h"
#include "common/session.h"
#include "property/hub.h"
#include "property/takeover_defaults.h"
#include "support/builders.h"

namespace {
// Runs work and returns the text of the expected error type. Another DbError comes back with a
// prefix and a normal return as "no refusal", so a failed comparison prints what really happened.
// The Error handler must stay first, since the first matching handler wins even if the type is
// itself a DbError.
template <class Error, class Work>
QString RefusalOf(Work&& work) {
    try {
        work();
    } catch (const Error& e) {
        return e.text();
    } catch (const DbError& e) {
        return QStringLiteral("other error: ") + e.text();
    }
    return QStringLiteral("no refusal");
}
}  // namespace

TEST_F(HubTest, GridRowsShowAreasAsTheHubDoesAndRoomsInNaturalOrder) {
    const qint64 b = addBuilding("01", "长江路", "12");
    db().exec("UPDATE 楼表 SET 建筑面积 = 85.5, 层数 = 6, 开始日期 = '2020-03-01 00:00:00' WHERE L_ID = ?", {b});
    const qint64 bare = MakeBuilding(db(), {.office = "01", .street = QString()});
    // The numbers are inserted out of order, and sorting them as text would put "10" before "2".
    // The areas cover three displays: a value, Null and zero.
    for (const char* n : {"10", "2", "9"}) room(b, QString::fromUtf8(n), 85.5, std::nullopt, 0);

    const QList<HubRow> buildings = LoadHubBuildingRows(db(), "01");
    ASSERT_EQ(buildings.size(), 2);
    EXPECT_EQ(buildings[0][2], "");  // every address part Null: first in natural order
    EXPECT_EQ(buildings[0][kHubBuildingKeyCol].toLongLong(), bare);
    EXPECT_EQ(buildings[1][2], "长江路12号");
    EXPECT_EQ(buildings[1][4], "2020-03-01");
    EXPECT_EQ(buildings[1][6], "6");
    // A building's area is shown without padding, while a room's area has two decimals: the same
    // 85.5 reads "85.50" further down.
    EXPECT_EQ(buildings[1][7], "85.5");
    EXPECT_EQ(buildings[1][8], "");

    const QList<HubRow> rooms = LoadHubRoomRows(db(), b);
    QStringList numbers;
    for (const HubRow& r : rooms) numbers << r[1];
    EXPECT_EQ(numbers, QStringList({"2室", "9室", "10室"}));
    EXPECT_EQ(rooms[0][5], "85.50");
    EXPECT_EQ(rooms[0][6], "");  // Null
    // Zero is a known area and is shown, unlike the Null one before it, which stays blank.
    EXPECT_EQ(rooms[0][7], "0.00");
    EXPECT_EQ(rooms[0][kHubRoomDetailsCol], QString(QChar(0x2026)));
}

TEST_F(HubTest, DetailsWindowTextListsNameAndSizeOfEachLine) {
    const qint64 r = room(addBuilding("01", "长江路", "12"), "101", 80);
    EXPECT_EQ(DetailLinesText(LoadDetailLines(db(), r)), "\n");
    detailLine(r, "客厅", "20平方");
    detailLine(r, "阳台");
    // The text starts with a newline; then each line gives name, tab, size and two newlines. A
    // missing size still leaves its tab, as after 阳台.
    EXPECT_EQ(DetailLinesText(LoadDetailLines(db(), r)), "\n客厅\t20平方\n\n阳台\t\n\n");
}

// A building goes only when nothing hangs on it; the check and the delete are one transaction.
TEST_F(HubTest, BuildingIsDeletedOnlyWhenNothingHangsOnIt) {
    const struct {
        const char* what;
        const char* sql;  // adds the row that hangs on building ? (as a number or as text)
        const char* refusal;
    } cases[] = {
        {"a room", "INSERT INTO 室表 (L_ID, 室) VALUES (?, '101')", "室数据未删除,不能删除楼数据"},
        {"a committee", "INSERT INTO YWH_FW (L_ID, YWH_ID) VALUES (?, 1)", "该楼还有业主委员会管辖记录,不能删除楼数据"},
        {"a shared charge", "INSERT INTO 公寓电梯电费分摊记录 (L_ID) VALUES (CAST(? AS TEXT))",
         "该楼还有公寓电梯电费分摊记录,不能删除楼数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's name serves as the house number, which gives each building an address of its
        // own.
        const qint64 b = addBuilding("01", "长江路", c.what);
        db().exec(QString::fromUtf8(c.sql), {b});
        EXPECT_EQ(RefusalOf<PropertyInputError>([&] { DeleteHubBuilding(db(), b); }), QString::fromUtf8(c.refusal));
        EXPECT_EQ(rowsOf("楼表", "L_ID = ?", {b}), 1);
    }
    const qint64 free = addBuilding("01", "长江路", "8");
    DeleteHubBuilding(db(), free);
    EXPECT_EQ(rowsOf("楼表", "L_ID = ?", {free}), 0);
    // Deleting the same building again is reported as a concurrent deletion, not passed over as
    // already done.
    EXPECT_EQ(RefusalOf<ConcurrencyError>([&] { DeleteHubBuilding(db(), free); }), kBuildingDeletedText);
}

TEST_F(HubTest, WritesCheckTheEditLockAndTheUsersOffices) {
    const qint64 own = addBuilding("01", "长江路", "1"), other = addBuilding("02", "黄河路", "2");
    // Nothing is locked yet, so this refusal comes from the user's rights: the building belongs to
    // office 02, outside the user's department.
    EXPECT_EQ(RefusalOf<PropertyRightsError>([&] { DeleteHubBuilding(db(), other); }), kHubNoRightText);
    EXPECT_EQ(RefusalOf<PropertyRightsError>([&] { TotalOfficeAreas(db(), "02"); }), kHubNoRightText);
    lockOffice("01");
    EXPECT_EQ(RefusalOf<PropertyLockedError>([&] { DeleteHubBuilding(db(), own); }), kPropertyLockedText);
    // The fixture inserts with plain SQL, so the lock does not stop this row.
    const qint64 r = room(own, "101", 50);
    EXPECT_EQ(RefusalOf<PropertyLockedError>([&] { DeleteHubRoom(db(), r, true, "长江路1号", "101室"); }), kPropertyLockedText);
    // Totals rewrite the building areas that the lock keeps: refused, and nothing is written.
    db().exec("UPDATE 楼表 SET 建筑面积 = 7 WHERE L_ID = ?", {own});
    EXPECT_EQ(RefusalOf<PropertyLockedError>([&] { TotalBuildingAreas(db(), own); }), kPropertyLockedText);
    EXPECT_EQ(RefusalOf<PropertyLockedError>([&] { TotalOfficeAreas(db(), "01"); }), kPropertyLockedText);
    // The room measures 50, so a total written despite the lock would have replaced the 7.
    EXPECT_DOUBLE_EQ(cell("楼表", "建筑面积", "L_ID", own).toDouble(), 7);
    EXPECT_EQ(rowsOf("楼表", "L_ID IN (?, ?)", {own, other}), 2);
    // The right to all offices, and the super-user, keep every office.
    gAllOffices = true;
    // The same call was refused above; the right to all offices is the one thing that changed for
    // it.
    DeleteHubBuilding(db(), other);
    EXPECT_EQ(rowsOf("楼表", "L_ID = ?", {other}), 0);
}

TEST_F(HubTest, RoomThatEverHadAHouseholdIsKept) {
    const qint64 r = room(addBuilding("01", "长江路", "12"), "101", 80);
    // The note says the household has moved out: a past household blocks the delete just as a
    // current one would.
    MakeHousehold(db(), {.room = r, .note = "迁出"});
    // RoomDeleteRefusal answers with the text without deleting anything; DeleteHubRoom must throw
    // the same text, even when told to remove linked rows.
    EXPECT_EQ(RoomDeleteRefusal(db(), r, "长江路12号", "101室").value_or(QString()), "长江路12号101室已进户,不能删除该记录");
    EXPECT_EQ(RefusalOf<PropertyInputError>([&] { DeleteHubRoom(db(), r, true, "长江路12号", "101室"); }),
              "长江路12号101室已进户,不能删除该记录");
    EXPECT_EQ(rowsOf("室表", "S_ID = ?", {r}), 1);
}

// The bool passed to DeleteHubRoom is the user's answer about linked rows. False refuses a room
// that has such rows; true deletes them together with the room. Detail lines need no answer and go
// in both cases.
TEST_F(HubTest, RoomDeleteTakesItsLinkedRowsOnlyWhenAskedAndItsDetailLinesAlways) {
    const qint64 b = addBuilding("01", "长江路", "12");
    const qint64 linked = room(b, "101", 80), plain = room(b, "102", 80);
    db().exec("INSERT INTO WYXZ_GG (S_ID, FWXZ_DH, GG_GGRQ) VALUES (?, '01', '2024-01-01')", {linked});
    MakeRoomStandard(db(), {.room = linked});
    db().exec("INSERT INTO 业主信息变更 (S_ID, 说明) VALUES (?, '更名')", {linked});
    for (qint64 r : {linked, plain}) detailLine(r, "客厅");

    // [否]: the history stays, so the room stays with it.
    EXPECT_EQ(RefusalOf<PropertyInputError>([&] { DeleteHubRoom(db(), linked, false, "长江路12号", "101室"); }),
              "长江路12号101室还有房屋性质变更记录,未删除该室");
    EXPECT_EQ(rowsOf("室表", "S_ID = ?", {linked}), 1);
    // The refusal must also leave the linked rows in place, not just the room.
    EXPECT_EQ(rowsOf("WYXZ_GG", "S_ID = ?", {linked}), 1);
    // [否] for a room without such rows, [是] for the other: nothing of either is left.
    DeleteHubRoom(db(), plain, false, "长江路12号", "102室");
    DeleteHubRoom(db(), linked, true, "长江路12号", "101室");
    for (const char* t : {"室表", "室详细", "WYXZ_GG", "WYZJ_TZ", "业主信息变更"})
        EXPECT_EQ(rowsOf(QString::fromUtf8(t), "S_ID IN (?, ?)", {linked, plain}), 0) << t;
}

TEST_F(HubTest, RoomWithRowsThatNoAnswerRemovesIsKept) {
    const qint64 r = room(addBuilding("01", "长江路", "12"), "101", 80);
    // A complaint is not among the rows the answer covers, so even true leads to a refusal.
    db().exec("INSERT INTO 投诉信息 (S_ID) VALUES (?)", {r});
    EXPECT_EQ(RefusalOf<PropertyInputError>([&] { DeleteHubRoom(db(), r, true, "长江路12号", "101室"); }),
              "长江路12号101室还有投诉记录,不能删除该记录");
    EXPECT_EQ(rowsOf("室表", "S_ID = ?", {r}), 1);
}

TEST_F(HubTest, AreaTotalsSumTheRoomsOfOneBuildingOrOfTheOffice) {
    const qint64 a = addBuilding("01", "长江路", "1"), empty = addBuilding("01", "长江路", "2");
    const qint64 elsewhere = addBuilding("02", "黄河路", "3");
    // Null areas are left out of the sums: 85.50 + 90.25 = 175.75 for the building area, 80 + 0.1
    // = 80.1 residential and 12.5 + 0.2 = 12.7 parking.
    room(a, "101", 85.50, 80, std::nullopt);
    room(a, "102", 90.25, std::nullopt, 12.5);
    room(a, "103", std::nullopt, 0.1, 0.2);
    room(elsewhere, "101", 60, 60, 0);
    // The value 999 marks the columns as untouched, so the checks below can tell a building that
    // was totalled from one that was not.
    db().exec("UPDATE 楼表 SET 建筑面积 = 999, L_Symj = 999, L_车位面积 = 999");

    TotalBuildingAreas(db(), a);
    EXPECT_EQ(LoadHubBuildingRow(db(), a).value()[7], "175.75");
    EXPECT_DOUBLE_EQ(cell("楼表", "L_Symj", "L_ID", a).toDouble(), 80.1);
    EXPECT_DOUBLE_EQ(cell("楼表", "L_车位面积", "L_ID", a).toDouble(), 12.7);
    // This building is in the same office but was not the one asked for, so it keeps its mark.
    EXPECT_DOUBLE_EQ(cell("楼表", "建筑面积", "L_ID", empty).toDouble(), 999);

    TotalOfficeAreas(db(), "01");
    EXPECT_DOUBLE_EQ(cell("楼表", "建筑面积", "L_ID", empty).toDouble(), 0);  // no rooms: 0
    EXPECT_DOUBLE_EQ(cell("楼表", "建筑面积", "L_ID", elsewhere).toDouble(), 999);
    // Every building of the office equals the sum over its rooms.
    EXPECT_EQ(rowsOf("楼表 b", "b.管理处 = '01' AND abs(b.建筑面积 - (SELECT COALESCE(SUM(r.建筑面积), 0) FROM 室表 r "
                             "WHERE r.L_ID = b.L_ID)) > 0.000001"),
              0);
}

TEST_F(HubTest, DefaultOwnerIsACurrentHouseholdOfTheRoomsOwnOffice) {
    // The rows written below carry the current date, so the clock is pinned to make 2024-05-06 a
    // fixed expectation.
    SetFixedClock(QDateTime(QDate(2024, 5, 6), QTime(14, 30)));
    const qint64 b = addBuilding("01", "长江路", "12"), west = addBuilding("02", "黄河路", "3");
    const qint64 r = room(b, "101", 80), westRoom = room(west, "101", 80);
    EXPECT_FALSE(AddDefaultOwner(db(), r));  // the office has no defaults
    takeoverDefaults("01", "开发商", "02");

    // Office 01 has defaults by now, but this room is in 02, which has none.
    EXPECT_FALSE(AddDefaultOwner(db(), westRoom));  // another office's defaults are not its own
    EXPECT_EQ(rowsOf("业主表", "S_ID = ?", {westRoom}), 0);

    EXPECT_TRUE(AddDefaultOwner(db(), r));
    EXPECT_EQ(rowsOf("业主表", "S_ID = ? AND 姓名 = '开发商' AND 说明 = '新进户'", {r}), 1);
    // The join on ZH_ID proves that the change record points to a household that exists, not
    // merely that both rows were written.
    EXPECT_EQ(rowsOf("业主信息变更 c JOIN 业主表 h ON h.ZH_ID = c.ZH_ID",
                     "c.S_ID = ? AND c.姓名 = '开发商' AND c.说明 = '产业接管默认' AND c.变更日期 = '2024-05-06'", {r}),
              1);
    EXPECT_EQ(cell("室表", "房屋性质", "S_ID", r).toString(), "02");
    // The nature is written twice, as the room's current value and as a dated history row.
    EXPECT_EQ(rowsOf("WYXZ_GG", "S_ID = ? AND FWXZ_DH = '02' AND GG_SM = '产业接管默认' AND GG_GGRQ = '2024-05-06'", {r}), 1);

    // A room that has its current household keeps it alone.
    AddDefaultOwner(db(), r);
    EXPECT_EQ(rowsOf("业主表", "S_ID = ?", {r}), 1);
    SetFixedClock({});
}

TEST_F(HubTest, DefaultsWithoutANameGiveTheNatureAlone) {
    const qint64 r = room(addBuilding("01", "长江路", "12"), "101", 80);
    takeoverDefaults("01", "  ", "03");
    // The result is true although no owner was made: setting the nature counts as having applied
    // the defaults.
    EXPECT_TRUE(AddDefaultOwner(db(), r));
    EXPECT_EQ(rowsOf("业主表", "S_ID = ?", {r}), 0);
    EXPECT_EQ(cell("室表", "房屋性质", "S_ID", r).toString(), "03");
}

TEST_F(HubTest, TakeoverDefaultsKeepOneRowAnOffice) {
    MakeOffice(db(), {.code = "0103", .name = "东城三期", .dept = "D01"});
    // An id of 0 says that the caller knows of no row for the office yet.
    const qint64 id = SaveTakeoverDefaults(db(), 0, "0103", " 开发商 ", "01");
    // A second workstation that saw no row finds the one made meanwhile.
    EXPECT_EQ(SaveTakeoverDefaults(db(), 0, "0103", "物业公司", "02"), id);
    ASSERT_EQ(rowsOf("产业接管默认数据", "GYD_DH = '0103'"), 1);
    // The second save overwrote the row it found, so the later name wins.
    EXPECT_EQ(LoadTakeoverDefaults(db(), "0103")->name, "物业公司");
    EXPECT_EQ(SaveTakeoverDefaults(db(), id, "0103", " 开发商 ", "01"), id);
    EXPECT_EQ(LoadTakeoverDefaults(db(), "0103")->name, " 开发商 ");  // blanks kept
    EXPECT_FALSE(LoadTakeoverDefaults(db(), "01").has_value());

    DeleteTakeoverDefaults(db(), id);
    // A known id whose row is gone is refused instead of being inserted again; with id 0, as in
    // the next call, a new row is made.
    EXPECT_EQ(RefusalOf<ConcurrencyError>([&] { SaveTakeoverDefaults(db(), id, "0103", "x", "01"); }), kDefaultsDeletedText);
    EXPECT_NE(SaveTakeoverDefaults(db(), 0, "0103", "x", "01"), id);
    EXPECT_EQ(RefusalOf<PropertyRightsError>([&] { SaveTakeoverDefaults(db(), 0, "02", "x", "01"); }), kHubNoRightText);
}
