/*
 * Exercises the adjustment of room charge standards against a test database, from the office,
 * building and room trees and the entry checks to saving, correcting and deleting. A saved
 * adjustment becomes a row in WYZJ_TZ and, when propagation is asked for and a household
 * qualifies, a second row in WYDJ that points back through TZ_ID. In both tables Histroy = 0 marks
 * the current row and 1 a superseded one, and most assertions turn on that flag. Later tests cover
 * a correction based on a stale version and eight connections saving at once. The amount-key test
 * needs no database.
 */
#include "common/clock.h"
#include "common/session.h"
#include "standards/room_standards.h"
#include "standards_fixture.h"
#include "standards/standards_race.h"
#include "standards/standard_guards.h"

// The base fixture supplies db(), room_, building_ and household_, which the tests use without
// creating them; rows it seeds, such as room 101, appear in expected results too.
class RoomStandards : public StandardsTest {
protected:
    // Only the values a test varies are parameters. Both adjustment amounts are fixed at "20" and
    // the document number at "2024-调-7", which is where the 20.00 and WENHAO values asserted below
    // come from.
    RoomAdjustmentEntry entry(const QString& date, const QString& standard, const QString& actual,
                              const QString& kind = "增加") {
        return {date, standard, actual, kind, "20", "20", "2024-调-7"};
    }
};

// Of the three offices added here only 10 is in the default list; 02 and 03 are both missing from
// it.
TEST_F(RoomStandards, TreeListsResidentialOfficesBuildingsAndRooms) {
    addOffice("02", "西城管理处", "D02");
    addOffice("03", "商业广场", "D01", 1);
    addOffice("10", "北城管理处", "D01");
    QVector<TreeEntry> offices = LoadAdjustmentOffices(db());
    ASSERT_EQ(offices.size(), 2);
    EXPECT_EQ(offices[0].key, "GYD01");
    EXPECT_EQ(offices[1].key, "GYD10");
    // Set after the first list has been checked, because this global widens what the same call
    // returns, from two entries to three.
    gAllOffices = true;
    EXPECT_EQ(LoadAdjustmentOffices(db()).size(), 3);

    // A 字 whose 地址 is NULL is left out; address parts in natural order.
    addBuilding("01", "长江路", "号", QVariant(), "幢");
    // Added before 9 on purpose: insertion order and plain text order would both put 12 first, so
    // only a numeric comparison gives the expected list.
    addBuilding("01", "长江路", "号", "12", "幢");
    addBuilding("01", "长江路", "号", "9", "幢");
    QVector<TreeEntry> buildings = LoadBuildingTreeEntries(db(), "01");
    QStringList texts;
    for (const TreeEntry& b : buildings) texts << b.text;
    // NULL and empty 地址2 sort first; "9" before "12".
    EXPECT_EQ(texts, (QStringList{"长江路号", "长江路号", "长江路号9幢", "长江路号12幢"}));

    // 1001 goes in before 201 and would sort ahead of 101 as text. Natural order gives 101, 201,
    // 1001, so the last key must be "S" followed by this row's ID.
    const qint64 big = addRoom(building_, "1001");
    addRoom(building_, "201");
    QVector<TreeEntry> rooms = LoadRoomTreeEntries(db(), building_);
    ASSERT_EQ(rooms.size(), 3);
    EXPECT_EQ(rooms[0].text, "101");
    EXPECT_EQ(rooms[1].text, "201");
    EXPECT_EQ(rooms[2].key, "S" + QString::number(big));
}

// The kind of adjustment changes the rules. 新增 may leave both adjustment amounts blank, and even
// the actual amount, while 增加 may not leave out an adjustment amount. 取消 with standard 0 refuses
// an actual amount of 5 or blank but accepts 0 and -5.
TEST_F(RoomStandards, EntryChecksInTheirOrder) {
    const struct {
        // Field order is date, standard, actual, kind, standard adjustment, actual adjustment,
        // document number.
        RoomAdjustmentEntry e;
        // The item code is passed beside the entry, not inside it; an empty one gives the 请选择调整内容！
        // message.
        const char* item;
        // Null means the entry must pass.
        const char* message;
    } cases[] = {
        {{"", "1", "1", "增加", "1", "1", ""}, "01", "非法日期!"},
        {{"2024/02/30", "1", "1", "增加", "1", "1", ""}, "01", "非法日期!"},
        {{"2024/02/01", "1", "1", "", "1", "1", ""}, "01", "请确定调整说明"},
        {{"2024/02/01", "1", "1", "增加", "1", "1", ""}, "", "请选择调整内容！"},
        {{"2024/02/01", "1", "1", "增加", "1", "", ""}, "01", "请输入调整数"},
        {{"2024/02/01", "0", "5", "取消", "1", "1", ""}, "01", "实收数应为零"},
        {{"2024/02/01", "0", "", "取消", "1", "1", ""}, "01", "实收数应为零"},
        {{"2024/02/01", "12.345", "12.35", "增加", "1", "1", ""}, "01",
         "12.345 有两位以上的小数：金额只能精确到分（两位小数），请重新输入。"},
        {{"2024/02/01", "1,000", "1", "增加", "1", "1", ""}, "01", "标准金额“1,000”不是数字，请改正！"},
        {{"2024/02/01", "1", "120元", "增加", "1", "1", ""}, "01", "应收金额“120元”不是数字，请改正！"},
        {{"2024/02/01", "1", "1", "增加", "1e3", "1", ""}, "01", "标准金额调整数“1e3”不是数字，请改正！"},
        {{"2024/02/01", "1", "1", "增加", "1", "2-1", ""}, "01", "应收金额调整数“2-1”不是数字，请改正！"},
        {{"2024/02/01", "1", "1", "新增", "", "", ""}, "01", nullptr},
        {{"2024/02/01", " 1.50 ", "", "新增", "", "", ""}, "01", nullptr},
        {{"2024/02/01", "0", "0", "取消", "1", "1", ""}, "01", nullptr},
        {{"2024/02/01", "0", "-5", "取消", "1", "1", ""}, "01", nullptr},
    };
    for (const auto& c : cases) {
        std::optional<EntryFailure> f = CheckRoomAdjustment(c.e, c.item);
        if (!c.message) {
            // The streamed part is evaluated only when the expectation fails, that is when f holds
            // a value, so the dereference never meets an empty optional.
            EXPECT_FALSE(f) << f->message.toStdString();
            continue;
        }
        // ASSERT leaves the test here, because the next line dereferences f.
        ASSERT_TRUE(f) << c.message;
        EXPECT_EQ(f->message, QString::fromUtf8(c.message));
    }
    // This entry breaks several rules at once; the date is reported first, so the focus goes
    // there.
    EXPECT_EQ(CheckRoomAdjustment({"x", "", "", "", "", "", ""}, "01")->focus, EntryField::Date);
    EXPECT_EQ(CheckRoomAdjustment({"2024/02/01", "1,000", "1", "增加", "1", "1", ""}, "01")->focus, EntryField::Standard);
    // Full-width digits: read as the digits they are or refused, as every amount box does.
    const std::optional<EntryFailure> wide = CheckRoomAdjustment({"2024/02/01", "１００", "", "新增", "", "", ""}, "01");
    // ParseAmount itself decides which outcome is expected, which ties this check to the shared
    // parser instead of fixing one behaviour.
    if (ParseAmount(u"１００").ok()) EXPECT_FALSE(wide);
    else EXPECT_EQ(wide->message, "标准金额“１００”不是数字，请改正！");
}

TEST_F(RoomStandards, NewAdjustmentReplacesTheCurrentHouseholdStandard) {
    // updatedate is taken from the clock, not from the entry, so the clock is fixed to make
    // 2024-02-05 predictable in both tables. The entry's own date, 2024-02-01, goes to TZ_TZRQ and
    // StDate.
    SetFixedClock(QDateTime(QDate(2024, 2, 5), QTime(9, 30)));
    // The last argument is Histroy: 0 makes this the household's current row, which is what leads
    // to case A.
    const qint64 old = addStandard(household_, "01", "2023-01-01", "100", "100", 0);
    RoomSaveResult r = SaveNewRoomAdjustment(db(), room_, "01", entry("2024/02/01", "120", "120"), true);
    EXPECT_EQ(r.propagation, PropagationCase::A);
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_ID = ? AND S_ID = ? AND TZ_LX = '01' AND TZ_TZRQ = '2024-02-01' AND TZ_SM = '增加' "
                    "AND WENHAO = '2024-调-7' AND CZY_ID = '1001' AND updatedate = '2024-02-05'",
                    {r.roomStandardId, room_}),
              1);
    EXPECT_EQ(money("SELECT TZ_BZJETZS FROM WYZJ_TZ WHERE TZ_ID = ?", {r.roomStandardId}).toString(), "20.00");
    EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {old}), 1);
    // TZ_ID is the link from the household row to its room row; a correction later finds the
    // household row through it.
    EXPECT_EQ(count("WYDJ WHERE ID = ? AND Histroy = 0 AND TZ_ID = ? AND StDate = '2024-02-01' AND WenHao = '2024-调-7' "
                    "AND updatedate = '2024-02-05'",
                    {r.householdStandardId, r.roomStandardId}),
              1);
    EXPECT_EQ(money("SELECT JE FROM WYDJ WHERE ID = ?", {r.householdStandardId}).toString(), "120.00");
}

// With no current household row, the history decides. No history at all gives B; a date on or
// after the newest history start gives C; an earlier date gives D. In B and C the new row is
// current unless the actual amount is 0, while in D it goes straight into history even with 50.
TEST_F(RoomStandards, PropagationCasesWithoutACurrentRow) {
    const struct {
        const char* history;  // newest history row's start, or null for none
        const char* date;
        const char* actual;
        PropagationCase expected;
        int newHistory;
    } cases[] = {
        {nullptr, "2024/03/01", "50", PropagationCase::B, 0},
        {nullptr, "2024/03/01", "0", PropagationCase::B, 1},
        {"2024-03-01", "2024/03/01", "50", PropagationCase::C, 0},
        {"2024-03-01", "2024/03/01", "0", PropagationCase::C, 1},
        {"2024-03-01", "2024/02/28", "50", PropagationCase::D, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        db().exec("DELETE FROM WYDJ");
        db().exec("DELETE FROM WYZJ_TZ");  // 新增 starts the room's item afresh
        if (c.history) {
            // An older row beside the newest one shows that the newest start is compared:
            // 2024/02/28 lies after 2023-01-01 but before 2024-03-01, so comparing with the older
            // row would give C instead of D.
            addStandard(household_, "01", "2023-01-01", "40", "40", 1);
            addStandard(household_, "01", c.history, "45", "45", 1);
        }
        RoomSaveResult r = SaveNewRoomAdjustment(db(), room_, "01", entry(c.date, "50", c.actual, "新增"), true);
        EXPECT_EQ(r.propagation, c.expected);
        EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {r.householdStandardId}), c.newHistory);
        // The new row is excluded because it may itself be history; the two seeded rows must
        // remain.
        EXPECT_EQ(count("WYDJ WHERE Histroy = 1 AND ID <> ?", {r.householdStandardId}), c.history ? 2 : 0);
    }
}

TEST_F(RoomStandards, DeclinedOrWithoutHouseholdOnlyTheRoomStandardIsSaved) {
    const qint64 old = addStandard(household_, "01", "2023-01-01", "100", "100", 0);
    // The final false means the user did not agree to carry the change over, so the household's
    // current row must stay as it is.
    RoomSaveResult declined = SaveNewRoomAdjustment(db(), room_, "01", entry("2024/02/01", "120", "120"), false);
    EXPECT_EQ(declined.propagation, PropagationCase::NotAsked);
    EXPECT_EQ(count("WYZJ_TZ"), 1);
    EXPECT_EQ(count("WYDJ"), 1);
    EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {old}), 0);

    const qint64 moved = addRoom(building_, "102");
    addHousehold(moved, "迁出");
    addHousehold(moved, "");  // an empty 说明 does not qualify
    // Propagation is requested this time, but neither household of the room qualifies. The room
    // row is still saved, and the only WYDJ row is the one seeded above.
    RoomSaveResult none = SaveNewRoomAdjustment(db(), moved, "01", entry("2024/02/01", "120", "120"), true);
    EXPECT_EQ(none.propagation, PropagationCase::NoHousehold);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ?", {moved}), 1);
    EXPECT_EQ(count("WYDJ"), 1);
}

TEST_F(RoomStandards, CorrectionChangesTheLinkedHouseholdStandardInPlace) {
    RoomSaveResult r = SaveNewRoomAdjustment(db(), room_, "01", entry("2024/02/01", "120", "120"), true);
    // Retiring the household row first shows that a correction finds it by TZ_ID whatever its
    // Histroy, and leaves that flag at 1.
    db().exec("UPDATE WYDJ SET Histroy = 1 WHERE ID = ?", {r.householdStandardId});
    // Standard and actual differ here so that the checks below can tell the columns apart: in
    // WYDJ, BZ takes the standard 125 and JE the actual 118.
    RoomCorrectionResult c = CorrectRoomAdjustment(db(), r.roomStandardId, entry("2024/02/10", "125", "118", "减免(增加)"));
    EXPECT_TRUE(c.roomStandardFound);
    EXPECT_TRUE(c.householdStandardUpdated);
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_ID = ? AND TZ_TZRQ = '2024-02-10' AND TZ_SM = '减免(增加)' AND S_ID = ? AND TZ_LX = '01'",
                    {r.roomStandardId, room_}),
              1);
    EXPECT_EQ(count("WYDJ WHERE ID = ? AND StDate = '2024-02-10' AND Histroy = 1 AND DH = '01'", {r.householdStandardId}), 1);
    EXPECT_EQ(money("SELECT JE FROM WYDJ WHERE ID = ?", {r.householdStandardId}).toString(), "118.00");
    EXPECT_EQ(money("SELECT BZ FROM WYDJ WHERE ID = ?", {r.householdStandardId}).toString(), "125.00");

    // The adjustment deleted meanwhile: only its household standard is corrected.
    DeleteRoomAdjustment(db(), r.roomStandardId);
    EXPECT_EQ(count("WYDJ WHERE TZ_ID = ?", {r.roomStandardId}), 1);  // deleting leaves the household row
    RoomCorrectionResult gone = CorrectRoomAdjustment(db(), r.roomStandardId, entry("2024/02/11", "126", "126"));
    EXPECT_FALSE(gone.roomStandardFound);
    // The correction must not bring the deleted room row back.
    EXPECT_EQ(count("WYZJ_TZ"), 0);
    EXPECT_EQ(text("SELECT StDate FROM WYDJ WHERE ID = ?", {r.householdStandardId}), "2024-02-11");
}

TEST_F(RoomStandards, HouseholdPopupListsCurrentRows) {
    addStandard(household_, "02", "2023-01-01", "30", "30", 0);
    addStandard(household_, "01", "2023-01-01", "90", "90", 1);
    // Inserted directly so that the amounts are left out; they must then read as 0.00. The row is
    // also added after item 02, yet is expected first because the list runs by item code.
    db().exec("INSERT INTO WYDJ (ZH_ID, DH, StDate, Histroy) VALUES (?, '01', '2024-01-01', 0)", {household_});
    ASSERT_EQ(RoomHousehold(db(), room_), household_);
    QVector<CurrentStandardLine> lines = CurrentHouseholdStandards(db(), household_);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].itemCode, "01");
    EXPECT_EQ(lines[0].standard.toString(), "0.00");
    EXPECT_EQ(lines[1].actual.toString(), "30.00");
}

// A sign key is never typed into the text: the key is refused and the text rewritten, so "-" turns
// 12.5 into -12.5 and "+" turns -12.5 into +12.5. A second dot is refused with the text unchanged.
TEST(RoomAmountKeys, SignsDotsAndLetters) {
    const struct {
        const char* text;
        char key;
        bool accept;
        const char* newText;  // null: unchanged
    } cases[] = {
        {"12.5", '-', false, "-12.5"}, {"-12.5", '+', false, "+12.5"}, {"12.5", '.', false, nullptr},
        {"12", '.', true, nullptr},    {"12", 'a', false, nullptr},     {"12", '7', true, nullptr},
    };
    for (const auto& c : cases) {
        AmountKeyOutcome o = RoomAmountKey(QString::fromUtf8(c.text), QChar(c.key));
        EXPECT_EQ(o.accept, c.accept) << c.text << c.key;
        EXPECT_EQ(o.textChanged, c.newText != nullptr);
        if (c.newText) {
            EXPECT_EQ(o.text, QString::fromUtf8(c.newText));
        }
    }
    EXPECT_TRUE(RoomAmountKey("12", QChar(), true).accept);
    // Reads the number at the start and ignores what follows; a sign with no digits counts as
    // zero.
    EXPECT_EQ(LeadingAmount("12.5abc").toString(), "12.50");
    EXPECT_EQ(LeadingAmount("-").toString(), "0.00");
    EXPECT_EQ(LeadingAmount("+7").toString(), "7.00");
    EXPECT_EQ(PlainNumber(Money::Yuan(20)), "20");
    // Raw money counts ten-thousandths of a yuan, so 125000 is 12.5. PlainNumber drops trailing
    // zeros, where toString prints two decimals.
    EXPECT_EQ(PlainNumber(Money::FromRaw(125000)), "12.5");
}

// A new adjustment replaces the room's current row of the item; 新增 is refused while one is current.
TEST_F(RoomStandards, NewAdjustmentRetiresTheRoomsCurrentRowAndNewIsRefusedOverOne) {
    const qint64 old = addRoomStandard(room_, "01", "2023-01-01", "100", "100");
    RoomSaveResult r = SaveNewRoomAdjustment(db(), room_, "01", entry("2024/02/01", "120", "120"), false);
    EXPECT_FALSE(r.failure.has_value());
    EXPECT_EQ(integer("SELECT Histroy FROM WYZJ_TZ WHERE TZ_ID = ?", {old}), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01' AND Histroy = 0", {room_}), 1);
    EXPECT_EQ(integer("SELECT Histroy FROM WYZJ_TZ WHERE TZ_ID = ?", {r.roomStandardId}), 0);

    // The refusal comes back in failure, not as an exception, and nothing is written: the room
    // keeps its two rows and WYDJ stays empty although propagation was requested.
    RoomSaveResult refused = SaveNewRoomAdjustment(db(), room_, "01", entry("2024/03/01", "130", "130", "新增"), true);
    ASSERT_TRUE(refused.failure.has_value());
    EXPECT_EQ(refused.failure->message, "该房间已有此项目的当前收费标准，不能新增，请选择其他调整说明");
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ?", {room_}), 2);
    EXPECT_EQ(count("WYDJ"), 0);
}

// Two workstations correct the same adjustment, each from what it read: the later save is refused.
TEST_F(RoomStandards, CorrectionOfAnAdjustmentChangedElsewhereIsRefused) {
    RoomSaveResult r = SaveNewRoomAdjustment(db(), room_, "01", entry("2024/02/01", "120", "120"), false);
    // Both versions must be read before either side saves; the first correction then makes the
    // other one stale.
    const QString ours = ListRoomAdjustments(db(), room_, "01")[0].version;
    auto other = openSecond();
    const QString theirs = ListRoomAdjustments(*other, room_, "01")[0].version;
    EXPECT_EQ(ours, theirs);
    CorrectRoomAdjustment(*other, r.roomStandardId, entry("2024/02/01", "125", "120"), theirs);
    // A stale version throws, unlike the refused 新增 above, which returns a failure.
    EXPECT_THROW(CorrectRoomAdjustment(db(), r.roomStandardId, entry("2024/02/09", "120", "120"), ours), ConcurrencyError);
    EXPECT_EQ(text("SELECT TZ_TZRQ FROM WYZJ_TZ WHERE TZ_ID = ?", {r.roomStandardId}), "2024-02-01");
    // TZ_JE in the room table holds the standard amount, 125 here and not the actual 120, whereas
    // JE in WYDJ holds the actual one.
    EXPECT_EQ(money("SELECT TZ_JE FROM WYZJ_TZ WHERE TZ_ID = ?", {r.roomStandardId}).toString(), "125.00");
    // Read again, the correction goes through.
    CorrectRoomAdjustment(db(), r.roomStandardId, entry("2024/02/09", "125", "120"),
                          ListRoomAdjustments(db(), room_, "01")[0].version);
    EXPECT_EQ(text("SELECT TZ_TZRQ FROM WYZJ_TZ WHERE TZ_ID = ?", {r.roomStandardId}), "2024-02-09");
}

// Eight workstations adjust one room at once: one current room row and one current household row.
TEST_F(RoomStandards, AdjustmentsAtOnceLeaveOneCurrentRow) {
    addRoomStandard(room_, "01", "2023-01-01", "100", "100");
    addStandard(household_, "01", "2023-01-01", "100", "100", 0);
    // Each worker saves through its own connection, and 110 + i gives each a different amount.
    QStringList errors = RaceOnConnections(db().spec(), 8, [&](Db& own, int i) {
        RoomSaveResult r = SaveNewRoomAdjustment(own, room_, "01", entry("2024/02/01", QString::number(110 + i),
                                                                           QString::number(110 + i)), true);
        // A failure is only a returned value, so it is rethrown to reach the error list; otherwise
        // a refused save would show up only in the row counts.
        if (r.failure) throw std::runtime_error(r.failure->message.toStdString());
    });
    for (const QString& e : errors) EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01' AND Histroy = 0", {room_}), 1);
    // Nine is the seeded row plus one for each of the eight saves, so no save was lost or
    // overwritten; the household table must match.
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01'", {room_}), 9);
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0", {household_}), 1);
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01'", {household_}), 9);
}
