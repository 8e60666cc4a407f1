/*
 * Checks the functions that gather the data of one room for display (details, repair orders,
 * complaints, household tab), the statistics of an office and the order of a building's rooms.
 * SetUp creates one office, one building and room 101 with 100 m² and the household 王五; the tests
 * add rows to that and compare the formatted texts. Repairs, arrears and the household tab are
 * looked up by household, given as text, while complaints are looked up by room.
 */
#include "common/clock.h"
#include "support/builders.h"
#include "common/money.h"
#include "estate_fixture.h"
#include "property/estate_details.h"
#include "property/estate_statistics.h"
#include "property/room_entry.h"
#include "support/db_fixture.h"

namespace {
class EstateDetailsTest : public DbTest {
protected:
    // The fixed date makes 202406 the current month, which the arrears test depends on. Only the
    // natures A and B are defined, so a code such as Z is unknown to the statistics.
    void SetUp() override {
        DbTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('A', '住宅'), ('B', '商铺')");
        AddOffice(db(), "01", "东城管理处");
        b = AddBuilding(db(), "01", "长江路");
        room = AddRoom(db(), b, "101", "A", 100.0);
        hh = AddHousehold(db(), room, {.姓名 = "王五"});
        db().exec("UPDATE 业主表 SET 移动电话 = '13900000000', 固定电话 = NULL, 身份证 = '110', 户籍所在地 = '上海', "
                  "工作单位 = '公司' WHERE ZH_ID = ?",
                  {hh});
    }
    // 金额 is a price per square metre, valid for one office.
    void addGraded(const QString& code, const char* amount, const QString& office = "01") {
        db().exec("INSERT INTO 分等收费标准 (代号, 金额, 管理处) VALUES (?, ?, ?)",
                  {code, QVariant::fromValue(Money::Parse(QString(amount))), office});
    }
    // JE is the amount for the whole home, not per square metre: 150 on 100 m² matches a graded
    // price of 1.50. A history value other than 0 marks a row that is no longer current.
    void addStandard(qint64 household, const QString& graded, const char* je, int history = 0) {
        db().exec("INSERT INTO WYDJ (ZH_ID, 分等标准, JE, Histroy) VALUES (?, ?, ?, ?)",
                  {household, graded, QVariant::fromValue(Money::Parse(QString(je))), history});
    }
    // A Null collected date ends as an empty paidOn, which leaves the receivable uncollected.
    void addReceivable(const char* month, const char* amount, const QVariant& collected = NullText()) {
        MakeReceivable(db(), {.household = hh, .item = QString(), .month = QString(month), .amount = Money::Parse(QString(amount)),
                              .paidOn = collected.toString(), .method = {}, .payee = {}});
    }
    RoomDetails details(qint64 r, const QString& tag) { return LoadRoomDetails(db(), r, tag, "长江路号", "101"); }
    qint64 b = 0, room = 0, hh = 0;
};
}

// The room does have a household row, but one marked 迁出, and the tag "0" names no household. What
// belongs to the room is still shown; what belongs to a household stays empty.
TEST_F(EstateDetailsTest, RoomWithoutCurrentHouseholdShowsTitleAndNoArrears) {
    qint64 empty = AddRoom(db(), b, "102", "A", 55.5);
    AddHousehold(db(), empty, {.说明 = "迁出"});
    RoomDetails d = details(empty, "0");
    EXPECT_EQ(d.Label4[5], "长江路号101");
    EXPECT_EQ(d.Label4[4], "无");
    // The room's own area and nature; no household data.
    EXPECT_EQ(d.Label4[0], "55.50");
    EXPECT_EQ(d.Label4[1], "住宅");
    for (int i : {2, 3, 6, 7}) EXPECT_TRUE(d.Label4[size_t(i)].isEmpty()) << i;
    EXPECT_FALSE(d.standardsDiffer);
}

// Label4[6] shows the graded price and Label4[7] the household's own amount divided by the area.
// standardsDiffer is set when the two texts are not equal.
TEST_F(EstateDetailsTest, BasicDataAndStandardsPerSquareMetre) {
    addGraded("F1", "1.50");
    addStandard(hh, "F1", "150");
    RoomDetails d = details(room, QString::number(hh));
    EXPECT_EQ(d.Label4[0], "100.00");
    EXPECT_EQ(d.Label4[1], "住宅");
    EXPECT_EQ(d.Label4[2], "王五");
    // 固定电话 is Null, so nothing follows the slash.
    EXPECT_EQ(d.Label4[3], "13900000000 / ");
    EXPECT_EQ(d.Label4[6], "1.50元");
    EXPECT_EQ(d.Label4[7], "1.50元");
    EXPECT_FALSE(d.standardsDiffer);

    db().exec("UPDATE 分等收费标准 SET 金额 = 1.6 WHERE 代号 = 'F1'");
    d = details(room, QString::number(hh));
    EXPECT_EQ(d.Label4[6], "1.60元");
    EXPECT_EQ(d.Label4[7], "1.50元");
    EXPECT_TRUE(d.standardsDiffer);

    // Compared after formatting: a difference in the third decimal is no mismatch.
    db().exec("UPDATE 分等收费标准 SET 金额 = 1.501 WHERE 代号 = 'F1'");
    // 1.501 is shown as 1.50元, the same as 150 / 100, so there is no warning.
    EXPECT_FALSE(details(room, QString::number(hh)).standardsDiffer);

    // Divided exactly and rounded once, half away from zero: 701.00 on 200 m² is 3.505, 3.51;
    // 100.00 on 30 m² 3.33; 0.01 on 200 m² 0.00. An area of more than two places is taken
    // whole: 100.00 on 88.888888 m² is 1.125000014, 1.13 (1.12 on the area rounded to four or
    // two places); 101.00 on 66.666667 m² 1.51 (1.52 on 66.6666 or 66.66); 102.71 on
    // 120.125 m² 0.86 (0.85 on 120.13).
    const struct { double area; const char *je, *perMetre; } cases[] = {
        {200, "701.00", "3.51元"},       {30, "100.00", "3.33元"},        {200, "0.01", "0.00元"},
        {0.3, "1.00", "3.33元"},         {88.888888, "100.00", "1.13元"}, {66.666667, "101.00", "1.51元"},
        {120.125, "102.71", "0.86元"}};
    // Area and amount are both replaced for each case, so the cases do not depend on each other's
    // order.
    for (const auto& c : cases) {
        db().exec("UPDATE 室表 SET 建筑面积 = ? WHERE S_ID = ?", {c.area, room});
        db().exec("UPDATE WYDJ SET JE = ? WHERE ZH_ID = ?", {QVariant::fromValue(Money::Parse(QString(c.je))), hh});
        EXPECT_EQ(details(room, QString::number(hh)).Label4[7], QString(c.perMetre)) << c.je << " on " << c.area;
    }

    // No area: no standards and no warning.
    db().exec("UPDATE 室表 SET 建筑面积 = 0 WHERE S_ID = ?", {room});
    d = details(room, QString::number(hh));
    EXPECT_TRUE(d.Label4[6].isEmpty() && d.Label4[7].isEmpty());
    EXPECT_FALSE(d.standardsDiffer);
}

// Arrears are the sum of the uncollected receivables up to the current month, negative ones
// included, and are shown only when something is owed.
TEST_F(EstateDetailsTest, ArrearsCountUncollectedMonthsUpToTheCurrentOne) {
    const QString tag = QString::number(hh);
    EXPECT_EQ(details(room, tag).Label4[4], "无");
    addReceivable("202407", "99");  // a later month does not count
    addReceivable("202405", "20", "2024-05-10");  // collected
    EXPECT_EQ(details(room, tag).Label4[4], "无");
    addReceivable("202406", "120.5");
    addReceivable("202312", "-20.5");
    // 120.50 - 20.50 = 100.00; the 99 of July and the collected 20 of May are left out. The
    // further -100 below brings the sum to 0.
    EXPECT_EQ(details(room, tag).Label4[4], "有 (欠 100.00 元)");
    addReceivable("202401", "-100");
    EXPECT_EQ(details(room, tag).Label4[4], "无");  // a sum of 0 is no arrears
    // An empty tag means no household and is answered like one without debts.
    EXPECT_EQ(details(room, "").Label4[4], "无");
}

// The last column is worked out from three things in turn: without a dispatch date it is empty,
// without a closing date it is 未完成, and after that the completion flag decides between 完成 and a
// text with the reason.
TEST_F(EstateDetailsTest, RepairOrdersWithTheirState) {
    auto add = [&](const char* at, const QVariant& dispatched, const QVariant& closed, const QVariant& done,
                   const QVariant& reason) {
        // Order numbers are unique: each order numbered by its day.
        db().exec("INSERT INTO PG派工单 (ZH_ID, 编号, 报修时间, 报修内容, 派工日期, 销单日期, 维修完成, 未完成原因) "
                  "VALUES (?, ?, ?, '水管', ?, ?, ?, ?)",
                  {hh, QString(at).left(10), QString(at), dispatched, closed, done, reason});
    };
    const QVariant none = NullText();
    // A Null that keeps the type int, for an order whose completion flag was not filled in.
    const QVariant noFlag = QVariant(QMetaType::fromType<int>());
    add("2024-01-01 09:00:00", none, "2024-01-02", 1, none);                  // not dispatched
    add("2024-02-01 09:00:00", "2024-02-01", none, 1, none);                  // open
    add("2024-03-01 09:00:00", "2024-03-01", "2024-03-02", 1, none);          // completed
    add("2024-04-01 09:00:00", "2024-04-01", "2024-04-03", noFlag, none);     // closed, not completed, no reason
    add("2024-05-01 09:00:00", "2024-05-01", "2024-05-03", 0, "缺少材料");
    // An order of another household, which must not appear in the list.
    db().exec("INSERT INTO PG派工单 (ZH_ID, 报修时间, 报修内容) VALUES (?, '2024-06-01', '别家')", {hh + 1});

    QList<QStringList> rows = LoadRoomRepairs(db(), QString::number(hh));
    ASSERT_EQ(rows.size(), 5);
    // The newest order comes first, and the numbers are given after sorting: the order of May is
    // 1, that of January 5.
    EXPECT_EQ(rows[0], (QStringList{"1", "2024-05-01 09:00:00", "水管", "2024-05-01", "2024-05-03", "由于缺少材料的原因未完成"}));
    // A Null flag counts as not completed, and a Null reason leaves its place in the sentence
    // empty.
    EXPECT_EQ(rows[1][5], "由于的原因未完成");
    EXPECT_EQ(rows[2][5], "完成");
    // The flag is 1, but the order is not closed yet, so it does not count.
    EXPECT_EQ(rows[3][5], "未完成");
    EXPECT_EQ(rows[4][5], "");
    EXPECT_EQ(rows[4][4], "2024-01-02");
    EXPECT_EQ(rows[4][0], "5");
    EXPECT_TRUE(LoadRoomRepairs(db(), "0").isEmpty());
    EXPECT_TRUE(LoadRoomRepairs(db(), "").isEmpty());
}

// The opinion on the result matters only once a complaint has been handled. Until then its column
// is empty and it is left out of the accepted count, whatever the flag says.
TEST_F(EstateDetailsTest, ComplaintsOfTheRoomWithCounts) {
    auto add = [&](const char* at, const QVariant& handled, const QVariant& accepted) {
        db().exec("INSERT INTO 投诉信息 (S_ID, 投诉时间, 投诉内容, 处理时间, 结果满意度) VALUES (?, ?, '噪音', ?, ?)",
                  {room, QString(at), handled, accepted});
    };
    RoomComplaints none = LoadRoomComplaints(db(), room);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.totalCaption(), "投诉总数： 0");
    EXPECT_EQ(none.handledCaption(), "已经处理数： 0");
    EXPECT_EQ(none.acceptedCaption(), "投诉处理结果认可数： 0");

    add("2019-05-01 08:00:00", "2019-05-02", 1);  // made under an earlier household
    add("2024-01-01 08:00:00", "2024-01-05", QVariant(QMetaType::fromType<int>()));
    add("2024-03-01 08:00:00", NullText(), 1);
    RoomComplaints c = LoadRoomComplaints(db(), room);
    ASSERT_EQ(c.rows.size(), 3);
    EXPECT_EQ(c.rows[0], (QStringList{"1", "2024-03-01 08:00:00", "噪音", "", ""}));
    // Handled, but with a Null opinion: shown as not accepted.
    EXPECT_EQ(c.rows[1][4], "不认可");
    EXPECT_EQ(c.rows[2][4], "认可");
    EXPECT_EQ(c.totalCaption(), "投诉总数： 3");
    EXPECT_EQ(c.handledCaption(), "已经处理数： 2");
    // Two rows carry the flag 1, but the one of March 2024 has no handling date, so one is left.
    EXPECT_EQ(c.acceptedCaption(), "投诉处理结果认可数： 1");
}

// Null fields of the household and its members come out as empty texts. The members are numbered
// from 1.
TEST_F(EstateDetailsTest, HouseholdTabShowsFieldsAndMembers) {
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_gx, ZL_xb, ZL_csrq, ZL_csd, ZL_bz) VALUES "
              "(?, '王小', '子', '男', NULL, '北京', '学生'), (?, '王妻', '妻', '女', '1980-01-01', NULL, NULL)",
              {hh, hh});
    HouseholdTab t = LoadHouseholdTab(db(), QString::number(hh));
    EXPECT_EQ(t.Text2[0], "王五");
    EXPECT_EQ(t.Text2[1], "");
    EXPECT_EQ(t.Text2[2], "13900000000");
    EXPECT_EQ(t.Text2[3], "110");
    EXPECT_EQ(t.Text2[4], "上海");
    EXPECT_EQ(t.Text2[5], "2020-01-01");
    EXPECT_EQ(t.Text2[6], "公司");
    ASSERT_EQ(t.members.size(), 2);
    // Checked with ASSERT because columns up to 16 are read below.
    ASSERT_EQ(t.members[0].size(), 17);
    EXPECT_EQ(t.members[0][0], "1");
    EXPECT_EQ(t.members[0][1], "王小");
    EXPECT_EQ(t.members[0][4], "");
    EXPECT_EQ(t.members[0][5], "北京");
    EXPECT_EQ(t.members[0][15], "学生");
    EXPECT_FALSE(t.members[0][16].isEmpty());
    EXPECT_EQ(t.members[1][4], "1980-01-01");

    HouseholdTab none = LoadHouseholdTab(db(), "0");
    EXPECT_TRUE(none.members.isEmpty());
    for (const QString& s : none.Text2) EXPECT_TRUE(s.isEmpty());
}

// Each table has its own base for the percentages: all rooms of the office, the rooms moved into,
// or the households and areas with a current standard.
TEST_F(EstateDetailsTest, StatisticsOfTheOffice) {
    // Rooms: 101 住宅 moved in (fixture), 102 住宅 renovating and let, 103 商铺 without household,
    // 104 without nature, 105 with an unknown nature code.
    qint64 r102 = AddRoom(db(), b, "102", "A", 50.0);
    qint64 h102 = AddHousehold(db(), r102, {.装修日期 = "2024-01-01", .出租 = 1});
    AddRoom(db(), b, "103", "B", 30.0);
    AddRoom(db(), b, "104", NullText());
    AddRoom(db(), b, "105", "Z");
    // A second office whose room, household and graded price must not reach the figures of office
    // 01.
    AddOffice(db(), "02", "西城管理处");
    qint64 away = AddRoom(db(), AddBuilding(db(), "02", "外地"), "1");
    qint64 movedOut = AddHousehold(db(), away, {.说明 = "迁出"});

    addGraded("F1", "1.50");
    addGraded("F2", "1.50");
    addGraded("F3", "2.00");
    addGraded("X", "9.00", "02");
    addStandard(hh, "F1", "150");
    addStandard(hh, "F2", "150", 1);     // a history row does not count
    addStandard(movedOut, "F1", "150");  // nor does a moved-out household
    addStandard(h102, "F3", "100");

    EstateStatistics st = ComputeEstateStatistics(db(), "01");
    // Of five rooms two are 住宅 and one is 商铺. The Null nature and the unknown code Z are counted
    // together as 空置房, 2 / 5 = 40%.
    EXPECT_EQ(st.natures, (QList<QStringList>{{"住宅", "2", "40.00%"}, {"商铺", "1", "20.00%"}, {"空置房", "2", "40.00%"}}));
    // The first three lines share out the five rooms, 1 + 2 + 2. Renovating and let are measured
    // against the two rooms moved into, so 1 / 2 gives 50% and not 20%.
    EXPECT_EQ(st.status, (QList<QStringList>{{"空置房：", "1", "20.00%"},
                                             {"未入住户数：", "2", "40.00%"},
                                             {"已入住户数：", "2", "40.00%"},
                                             {"正在装修户数：", "1", "50.00%"},
                                             {"出租户数：", "1", "50.00%"}}));
    // The columns are price, households, area and the share of each. One household on 100 m² and
    // one on 50 m² give 50% each by number, but 100 / 150 = 66.67% and 33.33% by area.
    EXPECT_EQ(st.graded, (QList<QStringList>{{"1.50", "1", "100.00", "50.00%", "66.67%"},
                                             {"2.00", "1", "50.00", "50.00%", "33.33%"}}));

    // An office without rooms keeps its five status lines, with an empty percentage because there
    // is no total to divide by; the other two tables are empty.
    EstateStatistics empty = ComputeEstateStatistics(db(), "99");
    EXPECT_TRUE(empty.natures.isEmpty());
    EXPECT_EQ(empty.status.size(), 5);
    for (const QStringList& row : empty.status) {
        EXPECT_EQ(row[1], "0");
        EXPECT_EQ(row[2], "");
    }
    EXPECT_TRUE(empty.graded.isEmpty());
}

// Numbers are compared by value, so 9 comes before 10A and 101. As plain text the order would be
// 101, 10A, 9.
TEST_F(EstateDetailsTest, RoomsOfABuildingInNaturalOrder) {
    AddRoom(db(), b, "10", "A", 1, "A");
    AddRoom(db(), b, "9");
    QStringList texts;
    for (const RoomListEntry& r : LoadBuildingRooms(db(), b)) texts << r.text;
    EXPECT_EQ(texts, (QStringList{"9", "10A", "101"}));
}
