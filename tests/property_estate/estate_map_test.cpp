#include "common/rights.h"
#include "common/session.h"
#include "estate_fixture.h"
#include "property/estate_map.h"
#include "support/db_fixture.h"

namespace {
// Office 01: building 长江路号 with one room per status, and 黄河路号 without rooms.
class EstateMapTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        AddOffice(db(), "01", "东城管理处", 0, "D01");
        AddOffice(db(), "02", "商场管理处", 1, "D01");
        AddOffice(db(), "03", "西城管理处", 2, "D02");
        a = AddBuilding(db(), "01", "长江路");
        AddBuilding(db(), "01", "黄河路");
        r2 = AddRoom(db(), a, "2");
        h2 = AddHousehold(db(), r2);
        r10 = AddRoom(db(), a, "10");
        r3 = AddRoom(db(), a, "3", NullText());
        r4 = AddRoom(db(), a, "4");
        AddHousehold(db(), r4, {.进户日期 = NullText()});
        r5 = AddRoom(db(), a, "5");
        h5 = AddHousehold(db(), r5, {.装修日期 = "2024-03-01", .出租 = 1});
        r6 = AddRoom(db(), a, "6");
        h6 = AddHousehold(db(), r6, {.装修日期 = "2023-01-01", .装修结束日期 = "2023-02-01", .出租 = 1});
        r7 = AddRoom(db(), a, "7");
        AddHousehold(db(), r7, {.说明 = "迁出"});
    }
    void draw(int cols = 4) { st.draw(db(), "01", cols); }
    QString texts(int row) const {
        QStringList t;
        for (int c = 0; c < st.cols(); ++c) t << (st.cell(row, c) ? st.cell(row, c)->text : "-");
        return t.join('|');
    }
    EstateBrowserState st;
    qint64 a = 0, r2 = 0, r3 = 0, r4 = 0, r5 = 0, r6 = 0, r7 = 0, r10 = 0, h2 = 0, h5 = 0, h6 = 0;
};
}

TEST_F(EstateMapTest, DrawsBuildingsAsHeaderBandsAndRoomsInNaturalOrder) {
    draw(4);
    ASSERT_EQ(st.rowCount(), 5);
    EXPECT_TRUE(st.row(0).header);
    EXPECT_EQ(st.row(0).address, "长江路号");
    EXPECT_EQ(texts(1), "2|3|4|5");
    EXPECT_EQ(texts(2), "6|7|10|");  // room 10 after 7, the rest of the row empty
    EXPECT_TRUE(st.row(3).header);
    EXPECT_EQ(st.row(3).address, "黄河路号");
    EXPECT_EQ(texts(4), "|||");  // a building without rooms: one empty room row
    for (int r = 0; r < st.rowCount(); ++r) EXPECT_EQ(st.row(r).L_ID, r < 3 ? a : a + 1);
    EXPECT_EQ(st.cellColour(0, 2), BuildingHeaderColour);
    EXPECT_FALSE(st.cell(4, 0)->room);
    EXPECT_EQ(st.cellColour(4, 0), QColor(255, 255, 255));
    EXPECT_EQ(st.cellColour(2, 3), QColor(255, 255, 255));

    // A narrower map takes more room rows for the same building.
    draw(3);
    EXPECT_EQ(texts(1), "2|3|4");
    EXPECT_EQ(texts(2), "5|6|7");
    EXPECT_EQ(texts(3), "10||");
    EXPECT_TRUE(st.row(4).header);
}

TEST_F(EstateMapTest, ColoursFollowTheRoomStatus) {
    draw(4);
    struct Case { int row, col; RoomStatus status; QColor colour; };
    const Case cases[] = {
        {1, 0, RoomStatus::MovedIn, QColor(224, 254, 222)},     // moved in
        {1, 1, RoomStatus::Vacant, QColor(255, 255, 255)},      // no house nature
        {1, 2, RoomStatus::NotMovedIn, QColor(249, 252, 124)},  // household without move-in date
        {1, 3, RoomStatus::Renovating, QColor(255, 224, 192)},  // renovating wins over let
        {2, 0, RoomStatus::Let, QColor(209, 207, 254)},         // let, renovation ended
        {2, 1, RoomStatus::NotMovedIn, QColor(249, 252, 124)},  // only a moved-out household
        {2, 2, RoomStatus::NotMovedIn, QColor(249, 252, 124)},  // no household
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(st.cell(c.row, c.col)->text.toStdString());
        EXPECT_EQ(st.cell(c.row, c.col)->status, int(c.status));
        EXPECT_EQ(st.cellColour(c.row, c.col), c.colour);
        EXPECT_EQ(RoomStatusColour(c.status), c.colour);
    }
    EXPECT_EQ(st.cell(1, 0)->roomId, r2);
    EXPECT_EQ(st.cell(1, 0)->householdId, h2);
    EXPECT_EQ(st.cell(1, 0)->address, "长江路号");
    EXPECT_EQ(st.cell(2, 2)->householdId, 0);
    EXPECT_EQ(st.roomCount(), 7);
}

TEST_F(EstateMapTest, BuildingsWithEqualAddressesKeepTheirRoomsTogether) {
    qint64 twin = AddBuilding(db(), "01", "长江路");
    AddRoom(db(), twin, "1");
    AddRoom(db(), twin, "9");
    draw(10);
    QStringList headers;
    for (int r = 0; r < st.rowCount(); ++r)
        if (st.row(r).header) headers << st.row(r).address + QString::number(st.row(r).L_ID);
    EXPECT_EQ(headers, (QStringList{QString("长江路号%1").arg(a), QString("长江路号%1").arg(twin),
                                    QString("黄河路号%1").arg(a + 1)}));
    EXPECT_EQ(texts(3), "1|9||||||||");
}

TEST_F(EstateMapTest, CommandsAfterDrawingAndClicking) {
    draw(4);
    EXPECT_TRUE(st.EditAllowed());
    EXPECT_TRUE(st.commands().cmd1Enabled);
    EXPECT_TRUE(st.commands().cmd9Enabled);
    EXPECT_FALSE(st.commands().cmd2Enabled || st.commands().cmd3Enabled || st.commands().cmd4Enabled);

    // A header row or an empty cell chooses nothing.
    for (auto [r, c] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{4, 0}}) {
        EXPECT_FALSE(st.clickCell(r, c));
        EXPECT_FALSE(st.highlightVisible());
        EXPECT_EQ(st.commands().cmd1Caption, "新增房产信息");
        EXPECT_FALSE(st.commands().cmd2Enabled);
    }

    // A vacant room: move-in only.
    ASSERT_TRUE(st.clickCell(1, 1));
    EXPECT_EQ(st.Label3Tag(), QString::number(r3));
    EXPECT_EQ(st.Picture4Tag(), "0");
    EXPECT_EQ(st.commands().cmd2Caption, "入住处理");
    EXPECT_TRUE(st.commands().cmd2Enabled);
    EXPECT_FALSE(st.commands().cmd3Enabled || st.commands().cmd4Enabled);
    EXPECT_EQ(st.commands().cmd1Caption, "修改产业信息");

    // A moved-in room: household, renovation and lease.
    ASSERT_TRUE(st.clickCell(2, 0));
    EXPECT_EQ(st.Label3Caption(), "6");
    EXPECT_EQ(st.Picture3Tag(), "长江路号");
    EXPECT_EQ(st.Picture4Tag(), QString::number(h6));
    EXPECT_EQ(st.roomAddress(), "长江路号6");
    EXPECT_EQ(st.commands().cmd2Caption, "修改业户信息");
    EXPECT_TRUE(st.commands().cmd3Enabled && st.commands().cmd4Enabled);

    st.setStatisticsShown(true);
    EXPECT_EQ(st.commands().cmd9Caption, "关闭统计信息");
    draw(4);  // drawing again drops the choice and closes the statistics
    EXPECT_EQ(st.commands().cmd9Caption, "统计信息");
    EXPECT_EQ(st.commands().cmd1Caption, "新增房产信息");
    EXPECT_FALSE(st.commands().cmd2Enabled);
    EXPECT_EQ(st.Picture4Tag(), QString::number(h6));  // the keys stay until the next click
}

TEST_F(EstateMapTest, LockedOfficeAllowsViewingOnly) {
    db().exec("INSERT INTO 房产信息编辑设定 (日期, 管理处, 锁定) VALUES ('2024-01-01', '01', 0), ('2024-06-01', '01', 1)");
    draw(4);
    EXPECT_FALSE(st.EditAllowed());
    EXPECT_FALSE(st.commands().cmd1Enabled);
    EXPECT_EQ(st.rowCount(), 5);  // drawn as usual
    st.clickCell(1, 0);
    EXPECT_TRUE(st.commands().cmd1Enabled);
    EXPECT_EQ(st.commands().cmd1Caption, "查看产业信息");
    st.clickCell(0, 0);
    EXPECT_FALSE(st.commands().cmd1Enabled);
}

TEST_F(EstateMapTest, OneQueryFetchesTheWholeOffice) {
    QList<EstateRoomRecord> rows;
    int small = CountStatements(db(), [&] { rows = LoadEstateRooms(db(), "01"); });
    EXPECT_EQ(rows.size(), 8);  // seven rooms and the building without rooms
    for (int i = 0; i < 40; ++i) AddRoom(db(), a + 1, QString::number(100 + i));
    int drawStatements = CountStatements(db(), [&] { draw(4); });
    int large = CountStatements(db(), [&] { rows = LoadEstateRooms(db(), "01"); });
    EXPECT_EQ(rows.size(), 47);
    EXPECT_EQ(st.roomCount(), 47);
    if (small >= 0) {  // statements are counted on SQLite
        EXPECT_EQ(small, 1);
        EXPECT_EQ(large, 1);
        EXPECT_EQ(drawStatements, 2);  // the edit lock and the map
    }
}

TEST_F(EstateMapTest, OfficeListKeepsResidentialOfficesOfTheDepartment) {
    LoginAs("1001", "D01", "P01");
    QStringList seen;
    for (const EstateOffice& o : LoadEstateOffices(db())) seen << o.text();
    EXPECT_EQ(seen, QStringList{"01 东城管理处"});
    gAllOffices = true;
    seen.clear();
    for (const EstateOffice& o : LoadEstateOffices(db())) seen << o.text();
    EXPECT_EQ(seen, (QStringList{"01 东城管理处", "03 西城管理处"}));
}

TEST_F(EstateMapTest, BuildingListSelectsTheCurrentRowsBuilding) {
    int index = -1;
    EXPECT_TRUE(st.buildingList(&index).isEmpty());
    EXPECT_EQ(index, 0);
    draw(4);
    st.clickCell(4, 0);  // the row of 黄河路号
    auto list = st.buildingList(&index);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].address, "黄河路号");
    EXPECT_EQ(list[1].L_ID, a + 1);
    EXPECT_EQ(index, 1);
}

TEST_F(EstateMapTest, HandOffsRecolourTheChosenCell) {
    draw(4);
    // The household window saved a new household without move-in date for room 10.
    st.clickCell(2, 2);
    qint64 fresh = AddHousehold(db(), r10, {.姓名 = "李四", .进户日期 = NullText()});
    st.afterHouseholdForm(db(), fresh);
    EXPECT_EQ(st.cell(2, 2)->householdId, fresh);
    EXPECT_EQ(st.cell(2, 2)->status, int(RoomStatus::NotMovedIn));
    db().exec("UPDATE 业主表 SET 进户日期 = '2024-05-01' WHERE ZH_ID = ?", {fresh});
    st.afterHouseholdForm(db(), QVariant());
    EXPECT_EQ(st.cell(2, 2)->status, int(RoomStatus::MovedIn));

    // Renovation and lease of room 2; each refresh colours as a full draw does.
    auto drawnStatus = [this](int r, int c) {
        EstateBrowserState full;
        full.draw(db(), "01", 4);
        return full.cell(r, c)->status;
    };
    st.clickCell(1, 0);
    db().exec("UPDATE 业主表 SET 装修日期 = '2024-05-02' WHERE ZH_ID = ?", {h2});
    st.afterRenovation(db());
    EXPECT_EQ(st.cell(1, 0)->status, int(RoomStatus::Renovating));
    db().exec("UPDATE 业主表 SET 出租 = 1 WHERE ZH_ID = ?", {h2});
    st.afterLease(db());
    EXPECT_EQ(st.cell(1, 0)->status, int(RoomStatus::Renovating));  // renovating wins, as on the map
    EXPECT_EQ(st.cell(1, 0)->status, drawnStatus(1, 0));
    db().exec("UPDATE 业主表 SET 装修结束日期 = '2024-05-20' WHERE ZH_ID = ?", {h2});
    st.afterRenovation(db());
    EXPECT_EQ(st.cell(1, 0)->status, int(RoomStatus::Let));
    EXPECT_EQ(st.cell(1, 0)->status, drawnStatus(1, 0));
    db().exec("UPDATE 业主表 SET 出租 = NULL WHERE ZH_ID = ?", {h2});
    st.afterLease(db());
    EXPECT_EQ(st.cell(1, 0)->status, int(RoomStatus::MovedIn));

    // The household window on a let room under renovation: the map's colour too.
    st.clickCell(1, 3);
    st.afterHouseholdForm(db(), h5);
    EXPECT_EQ(st.cell(1, 3)->status, int(RoomStatus::Renovating));
    // After the room form: the same colour, a changed number shows at once.
    db().exec("UPDATE 室表 SET 室 = '5', 字 = 'A' WHERE S_ID = ?", {r5});
    st.afterRoomForm(db());
    EXPECT_EQ(st.cell(1, 3)->text, "5A");
    EXPECT_EQ(st.Label3Caption(), "5A");
    EXPECT_EQ(st.cell(1, 3)->status, int(RoomStatus::Renovating));
    EXPECT_EQ(st.cell(1, 3)->status, drawnStatus(1, 3));

    // A cleared house nature makes the room vacant, as on the map; a deleted room
    // leaves an empty cell.
    st.clickCell(1, 0);
    db().exec("UPDATE 室表 SET 房屋性质 = NULL WHERE S_ID = ?", {r2});
    st.afterRoomForm(db());
    EXPECT_EQ(st.cell(1, 0)->status, int(RoomStatus::Vacant));
    EXPECT_EQ(st.cell(1, 0)->status, drawnStatus(1, 0));
    db().exec("DELETE FROM 室表 WHERE S_ID = ?", {r2});
    st.afterRoomForm(db());
    EXPECT_FALSE(st.cell(1, 0)->room);
    EXPECT_TRUE(st.cell(1, 0)->text.isEmpty());
    EXPECT_FALSE(st.highlightVisible());
}

TEST_F(EstateMapTest, DetailTabsAreFilledOncePerOpening) {
    EstateBrowserState s;
    s.openDetails();
    EXPECT_FALSE(s.tabNeedsLoad(1));
    EXPECT_TRUE(s.tabNeedsLoad(3));
    s.markTabLoaded(3);
    EXPECT_FALSE(s.tabNeedsLoad(3));
    s.openDetails();
    EXPECT_TRUE(s.tabNeedsLoad(3));
}
