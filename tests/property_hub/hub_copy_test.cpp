/*
 * Checks how rooms and whole buildings are copied, from the text of a new room number up to the
 * rows left in the database. The two number tests call functions that take no database. The others
 * insert a building with rooms through the fixture, call CopyRooms or CopyUnit, and read the
 * result back with RoomNumbers, rowsOf or cell. Where a copy is refused or stopped, the row counts
 * afterwards must equal those from before, which shows that a copy is written whole or not at all.
 */
#include "hub_fixture.h"
#include "property/hub.h"
#include "property/hub_copy.h"

namespace {
// Joins the displayed number and the floor of each room, as in "101室/1". The order is the one the
// grid loads, so comparing the list checks the sorting as well as the numbers.
QStringList RoomNumbers(Db& db, qint64 lId) {
    QStringList out;
    for (const HubRow& r : LoadHubRoomRows(db, lId)) out << r[1] + u'/' + r[3];
    return out;
}
}  // namespace

TEST(HubCopyNumbers, AutomaticCopyTakesTheFloorAndTheLastDigits) {
    // The new number is the floor followed by the last keep characters of the template's: floor 2
    // with "101" and keep 2 gives "2" + "01" = "201". A template shorter than keep is taken whole
    // ("5" on floor 3 gives "35"), and keep 0 leaves the floor alone.
    const struct { int floor; const char* room; int keep; const char* number; } cases[] = {
        {2, "101", 2, "201"}, {6, "102", 1, "62"}, {3, "101", 3, "3101"}, {3, "5", 2, "35"},
        {10, "101", 2, "1001"}, {4, "101", 0, "4"}, {4, "", 2, "4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoCopyRoomNumber(c.floor, QString::fromUtf8(c.room), c.keep), QString::fromUtf8(c.number)) << c.number;
}

TEST(HubCopyNumbers, RangeBoxesAreReadOrRefused) {
    // A half is rounded to the even neighbour, so "2.5" reads as 2 and "3.5" as 4. Digits must be
    // plain ASCII: the full-width "２" is refused. In the refused rows the digits value is a filler
    // that is not compared.
    const struct { const char* from; const char* to; const char* keep; int digits; const char* refusal; } cases[] = {
        {"2", "6", "2", 2, ""}, {"2", "6", "", 0, ""}, {"2", "6", "abc", 0, "保留室号位数必须是数字！"},
        {"2", "6", "1,5", 0, "保留室号位数必须是数字！"}, {"2", "6", "２", 0, "保留室号位数必须是数字！"}, {"2", "6", "2.5", 2, ""},
        {"2", "6", "3.5", 4, ""}, {"", "6", "2", 0, "起始楼层必须是整数！"}, {"2", "6层", "2", 0, "终止楼层必须是整数！"},
        {"2", "6", "-1", 0, "保留室号位数不能小于0！"},
    };
    for (const auto& c : cases) {
        AutoCopyRange range;
        const std::optional<QString> refusal =
            ReadAutoCopyRange(QString::fromUtf8(c.from), QString::fromUtf8(c.to), QString::fromUtf8(c.keep), range);
        EXPECT_EQ(refusal.value_or(QString()), QString::fromUtf8(c.refusal)) << c.keep;
        // The range is examined after an acceptance only; what a refused call leaves in it is not
        // part of the contract tested here.
        if (!refusal) EXPECT_EQ(range.keep, c.digits) << c.keep;
    }
}

TEST_F(HubTest, SimpleCopyMakesStarredRoomsWithTheirLinesNatureAndDefaultOwner) {
    const qint64 b = addBuilding("01", "长江路", "12");
    const qint64 t101 = room(b, "101", 85.5, 80, 0, "01"), t102 = room(b, "102", 60);
    detailLine(t101, "客厅", "20平方");
    detailLine(t101, "卧室", "12平方");
    takeoverDefaults("01", "开发商", "03");

    // The new ids come back in the order of the templates, so made[0] is the copy of t101 and
    // made[1] that of t102. The checks on detail lines and natures below depend on this.
    const QList<qint64> made = CopyRooms(db(), {.templates = {t101, t102}, .copyNature = true});
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(RoomNumbers(db(), b), QStringList({"101室/1", "102室/1", "*101室/1", "*102室/1"}));
    EXPECT_EQ(rowsOf("室详细", "S_ID = ?", {made[0]}), 2);
    EXPECT_EQ(rowsOf("室详细", "S_ID = ?", {made[1]}), 0);
    EXPECT_DOUBLE_EQ(cell("室表", "S_symj", "S_ID", made[0]).toDouble(), 80);
    // The template's nature with a "复制" row, then the office's default nature.
    EXPECT_EQ(rowsOf("WYXZ_GG", "S_ID = ? AND FWXZ_DH = '01' AND GG_SM = '复制'", {made[0]}), 1);
    EXPECT_EQ(rowsOf("WYXZ_GG", "S_ID = ? AND GG_SM = '复制'", {made[1]}), 0);  // no nature to copy
    // The default is applied after the copied nature, so the room ends with "03" while its history
    // still has the row for "01".
    EXPECT_EQ(cell("室表", "房屋性质", "S_ID", made[0]).toString(), "03");
    EXPECT_EQ(rowsOf("业主表", "S_ID IN (?, ?) AND 说明 = '新进户'", {made[0], made[1]}), 2);
}

TEST_F(HubTest, CopyRefusesATakenNumberAndWritesNothing) {
    const qint64 b = addBuilding("01", "长江路", "12");
    const qint64 t101 = room(b, "101", 85.5), t102 = room(b, "102", 60);
    CopyRooms(db(), {.templates = {t101}});
    const int before = rowsOf("室表", "L_ID = ?", {b});
    try {
        // The free number comes first on purpose: were the copy not undone as a whole, *102 would
        // remain and the count below would be one higher.
        CopyRooms(db(), {.templates = {t102, t101}});  // *102 is free, *101 is taken
        ADD_FAILURE();
    } catch (const PropertyInputError& e) {
        EXPECT_EQ(e.text(), "本门牌已有室“*101”，不能重复输入！");
    }
    EXPECT_EQ(rowsOf("室表", "L_ID = ?", {b}), before);
    // An automatic range over the templates' own floor repeats their numbers.
    EXPECT_THROW(CopyRooms(db(), {.templates = {t101, t102}, .automatic = true, .range = {1, 3, 2}}), PropertyInputError);
    // Floor 1 with two digits kept turns "101" into "1" + "01", the template's own number, so the
    // range 1 to 3 clashes on its first floor.
    EXPECT_EQ(rowsOf("室表", "L_ID = ?", {b}), before);
}

TEST_F(HubTest, AutomaticCopyRepeatsTheTemplatesFloorByFloor) {
    const qint64 b = addBuilding("01", "长江路", "12");
    const qint64 t101 = room(b, "101", 85.5, std::nullopt, std::nullopt, "01"), t102 = room(b, "102", 60);
    // The range reads from floor, to floor, digits kept. Two floors times two templates make four
    // rooms, numbered 201, 202, 301 and 302.
    const QList<qint64> made = CopyRooms(db(), {.templates = {t101, t102}, .automatic = true, .range = {2, 3, 2}});
    ASSERT_EQ(made.size(), 4);
    EXPECT_EQ(RoomNumbers(db(), b), QStringList({"101室/1", "102室/1", "201室/2", "202室/2", "301室/3", "302室/3"}));
    // Natures are not copied unless asked.
    EXPECT_EQ(rowsOf("室表", "L_ID = ? AND 房屋性质 IS NOT NULL", {b}), 1);
    // A range that ends below its start is no error; it simply makes no rooms.
    EXPECT_TRUE(CopyRooms(db(), {.templates = {t101}, .automatic = true, .range = {5, 4, 2}}).isEmpty());
}

// A long copy reports each room made of the whole; stopped, it writes nothing.
TEST_F(HubTest, ACopyReportsItsProgressAndStopsWritingNothing) {
    const qint64 b = addBuilding("01", "长江路", "12");
    const qint64 t101 = room(b, "101", 85.5), t102 = room(b, "102", 60);
    QList<std::pair<int, int>> told;
    // Floors 2 to 31 are 30 floors, times two templates: the total of 60 that the callback must be
    // told.
    const RoomCopyRequest request{.templates = {t101, t102}, .automatic = true, .range = {2, 31, 2}};
    try {
        // The callback's return value decides whether the copy goes on. It first returns false at
        // done = 7, so exactly seven reports are expected and no eighth.
        CopyRooms(db(), request, [&](int done, int total) {
            told << std::make_pair(done, total);
            return done < 7;
        });
        ADD_FAILURE() << "not stopped";
    } catch (const PropertyInputError& e) {
        EXPECT_EQ(e.text(), kRoomCopyStoppedText);
    }
    EXPECT_EQ(told.size(), 7);
    EXPECT_EQ(told.last(), std::make_pair(7, 60));
    EXPECT_EQ(rowsOf("室表", "L_ID = ?", {b}), 2);
    told.clear();
    // The same request now runs to its end, which also shows that the stopped run left none of its
    // room numbers taken.
    EXPECT_EQ(CopyRooms(db(), request, [&](int done, int total) {
                  told << std::make_pair(done, total);
                  return true;
              }).size(),
              60);
    EXPECT_EQ(told.size(), 60);
    EXPECT_EQ(told.last(), std::make_pair(60, 60));
}

TEST_F(HubTest, CopyInALockedOfficeIsRefused) {
    const qint64 b = addBuilding("01", "长江路", "12");
    const qint64 t = room(b, "101", 85.5);
    lockOffice("01");
    EXPECT_THROW(CopyRooms(db(), {.templates = {t}}), PropertyLockedError);
    // The new address is free, so the lock is the one reason left for a refusal.
    EXPECT_THROW(CopyUnit(db(), {.sourceId = b, .地址 = {"长江路", "14"}}), PropertyLockedError);
    // The condition 1 = 1 counts the whole table, so a stray copy under another building or office
    // would show too.
    EXPECT_EQ(rowsOf("室表", "1 = 1"), 1);
    EXPECT_EQ(rowsOf("楼表", "1 = 1"), 1);
}

TEST_F(HubTest, UnitCopyMakesTheBuildingWithEveryRoomAndLine) {
    const qint64 b = addBuilding("01", "长江路", "12");
    db().exec("UPDATE 楼表 SET 楼编号 = 'D1', 地址1_ENG = 'Changjiang Rd', 层数 = 6, 建筑面积 = 145.5, 结构 = '砖混', "
              "楼宇属性 = '多层住宅' WHERE L_ID = ?",
              {b});
    // The two rooms differ in nature and in their number of detail lines (one and two), so rows
    // attached to the wrong copy would be noticed.
    const qint64 r1 = room(b, "101", 85.5, 80, 0, "01"), r2 = room(b, "201", 60, 60, 0, "02");
    detailLine(r1, "客厅", "20平方");
    detailLine(r2, "卧室");
    detailLine(r2, "阳台");
    // The office does have defaults here, so the missing households checked below are due to
    // CopyUnit itself; CopyRooms would add them.
    takeoverDefaults("01", "开发商", "03");

    const UnitCopyResult copy = CopyUnit(db(), {.sourceId = b, .楼编号 = "D2", .地址 = {"长江路", "14"}, .字 = {"", "号"},
                                                .copyNature = true});
    EXPECT_EQ(LoadHubBuildingRow(db(), copy.lId).value()[2], "长江路14号");
    EXPECT_EQ(cell("楼表", "管理处", "L_ID", copy.lId).toString(), "01");
    EXPECT_EQ(cell("楼表", "地址1_ENG", "L_ID", copy.lId).toString(), "Changjiang Rd");
    EXPECT_EQ(cell("楼表", "楼宇属性", "L_ID", copy.lId).toString(), "多层住宅");
    EXPECT_DOUBLE_EQ(cell("楼表", "建筑面积", "L_ID", copy.lId).toDouble(), 145.5);
    // 结构 is not carried over: the source has "砖混", the copy has Null. The English address,
    // attribute and area are.
    EXPECT_TRUE(cell("楼表", "结构", "L_ID", copy.lId).isNull());
    ASSERT_EQ(copy.rooms.size(), 2);
    EXPECT_EQ(RoomNumbers(db(), copy.lId), QStringList({"101室/1", "201室/2"}));
    EXPECT_EQ(rowsOf("室详细", "S_ID = ?", {copy.rooms[0]}), 1);
    EXPECT_EQ(rowsOf("室详细", "S_ID = ?", {copy.rooms[1]}), 2);
    EXPECT_EQ(cell("室表", "房屋性质", "S_ID", copy.rooms[1]).toString(), "02");
    EXPECT_EQ(rowsOf("WYXZ_GG", "S_ID IN (?, ?) AND GG_SM = '复制'", {copy.rooms[0], copy.rooms[1]}), 2);
    EXPECT_EQ(rowsOf("业主表", "S_ID IN (?, ?)", {copy.rooms[0], copy.rooms[1]}), 0);  // no default owner here
    EXPECT_EQ(rowsOf("室详细", "S_ID IN (?, ?)", {r1, r2}), 3);                    // the source keeps its lines
}

TEST_F(HubTest, UnitCopyRefusesAnAddressOrNumberTheOfficeHas) {
    const qint64 b = addBuilding("01", "长江路", "12");
    db().exec("UPDATE 楼表 SET 楼编号 = 'D1' WHERE L_ID = ?", {b});
    room(b, "101", 85.5);
    // Each request breaks a single rule. The number " D1" shows that surrounding blanks do not
    // make it a different number, and the last case that suffixes without any address part are not
    // enough.
    const struct { UnitCopyRequest request; const char* refusal; } cases[] = {
        {{.sourceId = b, .楼编号 = "D2", .地址 = {"长江路", "12"}, .字 = {"", "号"}}, "本管理处已有门牌“长江路12号”，不能重复！"},
        {{.sourceId = b, .楼编号 = " D1", .地址 = {"长江路", "14"}, .字 = {"", "号"}}, "本管理处已有幢编号“D1”，不能重复！"},
        {{.sourceId = b, .楼编号 = "D3", .字 = {"路", "号"}}, "至少填写一种地址栏和字号栏!"},
    };
    for (const auto& c : cases) {
        try {
            CopyUnit(db(), c.request);
            ADD_FAILURE() << c.refusal;
        } catch (const PropertyInputError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.refusal));
        }
    }
    EXPECT_EQ(rowsOf("楼表", "1 = 1"), 1);
    EXPECT_EQ(rowsOf("室表", "1 = 1"), 1);
}
