/*
 * Tests the functions that load, check, save, move out and search households, and those that store
 * their members, without any window. Boxes() supplies a complete set of typed values, and the
 * tests change single entries of it. A key of 0 makes SaveHousehold insert, any other key changes
 * that household; the save kind decides whether the name and the bank data are written. Other
 * workstations are played by connections from openSecond(), and a save or move-out that comes too
 * late has to end in ConcurrencyError.
 */
#include "common/clock.h"
#include "household_fixture.h"
#include "households/household_members.h"
#include "households/household_record.h"
#include "common/household_search_results.h"
#include <atomic>
#include <thread>
#include <vector>

class HouseholdRecord : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        addOffice("01", "东城管理处", "D01");
        lId = addBuilding("01", "长江");
        room = addRoom(lId, "101");
    }
    static HouseholdBoxes Boxes(const QString& name) {
        HouseholdBoxes b;
        // The positions matter, as tests change boxes by index: 0 is the name, 1 the fixed phone,
        // 4 to 7 the dates of purchase, handover, move-in and first charge, 10 the remark. The
        // dates are spelled in three ways on purpose, and the handover date is empty.
        b.text2 = {name, "0571-1", "139", "3301", "2020/3/5", "", "2020-04-01", "20200401", "电信", "杭州", "备注一"};
        // Position 0 is the bank and 1 the account number.
        b.text5 = {"自填银行", "6222", "张三", "浙江省", "杭州市"};
        return b;
    }
    int lId = 0, room = 0;
};

TEST_F(HouseholdRecord, RegisterSaveInsertsThenChangesWithoutTheName) {
    qint64 zh = SaveHousehold(db(), HouseholdSaveKind::Register, 0, room, Boxes(" 张三 "));
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    EXPECT_EQ(column("S_ID", zh).toInt(), room);
    EXPECT_EQ(column("姓名", zh).toString(), " 张三 ");  // blanks kept
    EXPECT_EQ(column("购房日期", zh).toString(), "2020-03-05");
    // An empty date box becomes NULL, not empty text.
    EXPECT_TRUE(column("交房日期", zh).isNull());
    EXPECT_EQ(column("开始收费日期", zh).toString(), "2020-04-01");
    EXPECT_EQ(column("短信", zh).toInt(), 0);
    // toInt() gives 0 for NULL too, so only this line proves that a real 0 was stored.
    EXPECT_FALSE(column("短信", zh).isNull());
    EXPECT_EQ(column("银行", zh).toString(), "自填银行");

    // A different name is handed over to show that a Register save of an existing household
    // ignores it, while emptied boxes do clear their columns.
    HouseholdBoxes changed = Boxes("李四");
    changed.text2[6] = "";  // 进户日期 emptied: not moved in again
    changed.text5[1] = "";  // 账号 emptied
    changed.sms = true;
    EXPECT_EQ(SaveHousehold(db(), HouseholdSaveKind::Register, zh, room, changed), zh);
    EXPECT_EQ(count("业主表"), 1);
    EXPECT_EQ(column("姓名", zh).toString(), " 张三 ");
    EXPECT_TRUE(column("进户日期", zh).isNull());
    EXPECT_TRUE(column("账号", zh).isNull());
    EXPECT_EQ(column("短信", zh).toInt(), 1);
}

TEST_F(HouseholdRecord, DetailsSaveWritesTheNameAndLeavesTheBankData) {
    qint64 zh = SaveHousehold(db(), HouseholdSaveKind::Register, 0, room, Boxes("张三"));
    HouseholdBoxes changed = Boxes("张三丰");
    // Bank boxes left empty must not wipe the stored account when saving with the Details kind.
    changed.text5 = {"", "", "", "", ""};
    SaveHousehold(db(), HouseholdSaveKind::Details, zh, room, changed);
    EXPECT_EQ(column("姓名", zh).toString(), "张三丰");
    EXPECT_EQ(column("银行", zh).toString(), "自填银行");
    EXPECT_EQ(column("账号", zh).toString(), "6222");

    int other = addRoom(lId, "102");
    qint64 fresh = SaveHousehold(db(), HouseholdSaveKind::Details, 0, other, Boxes("王五"));
    // An insert of the Details kind skips the bank data as well, although Boxes() had filled it
    // in.
    EXPECT_TRUE(column("银行", fresh).isNull());
    EXPECT_EQ(column("S_ID", fresh).toInt(), other);
}

TEST_F(HouseholdRecord, InputChecks) {
    // box is the index into text2. A name of blanks only counts as missing, although blanks around
    // a real name are stored.
    struct Case { int box; QString text; QString message; } cases[] = {
        {0, "   ", "请输入业户姓名"},
        {0, "", "请输入业户姓名"},
        {4, "2024-13-01", "购房日期：输入了非法的日期"},
        {6, "2024-02-30", "进户日期：输入了非法的日期"},
        {7, "明天", "开始收费日期：输入了非法的日期"},
    };
    for (const Case& c : cases) {
        HouseholdBoxes b = Boxes("张三");
        b.text2[c.box] = c.text;
        auto problem = CheckHouseholdBoxes(b);
        // Asserted, because the next line dereferences the result.
        ASSERT_TRUE(problem) << c.text.toStdString();
        EXPECT_EQ(problem->message, c.message);
        // The save runs the check itself, so a caller that did not call CheckHouseholdBoxes first
        // is refused as well.
        EXPECT_THROW(SaveHousehold(db(), HouseholdSaveKind::Register, 0, room, b), DbError);
    }
    EXPECT_EQ(count("业主表"), 0);
}

TEST_F(HouseholdRecord, TwoWorkstationsCannotBothEnterAHouseholdIntoOneRoom) {
    auto other = openSecond();
    SaveHousehold(*other, HouseholdSaveKind::Register, 0, room, Boxes("张三"));
    // This connection also passes key 0, but the room is already taken by the other one's insert.
    EXPECT_THROW(SaveHousehold(db(), HouseholdSaveKind::Register, 0, room, Boxes("李四")), ConcurrencyError);
    EXPECT_EQ(count("业主表 WHERE S_ID = ?", {room}), 1);
    // A change of a household that is gone writes nothing and says so.
    EXPECT_THROW(SaveHousehold(db(), HouseholdSaveKind::Register, 9999, room, Boxes("李四")), ConcurrencyError);
}

TEST_F(HouseholdRecord, MoveOutNeedsTheSettledFlagAndHappensOnce) {
    // The day of the move-out note comes from the clock (2024-06-30), while the move-out date is
    // the typed one (2024-06-15).
    SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(10, 0)));
    qint64 zh = addHousehold(room, "张三");
    db().exec("UPDATE 业主表 SET 备注 = '旧备注' WHERE ZH_ID = ?", {zh});
    EXPECT_FALSE(IsHouseholdSettled(db(), zh));
    db().exec("UPDATE 业主表 SET 结账 = 1 WHERE ZH_ID = ?", {zh});
    EXPECT_TRUE(IsHouseholdSettled(db(), zh));

    EXPECT_EQ(CheckMoveOutDate("")->message, "请输入迁出日期");
    EXPECT_EQ(CheckMoveOutDate("2024-02-30")->message, "输入了非法的日期");
    // This check sees only the text, so a valid day in 2019 passes. The comparison with the
    // move-in date needs the household and is made in MoveOutHousehold.
    EXPECT_FALSE(CheckMoveOutDate("2019-1-2"));
    // A move-out before the move-in (2020-05-01) is refused; nothing is written.
    EXPECT_THROW(MoveOutHousehold(db(), zh, "2019-1-2", "早"), HouseholdInputError);
    EXPECT_EQ(column("说明", zh).toString(), "新进户");

    auto other = openSecond();
    MoveOutHousehold(*other, zh, "2024-06-15", "");
    // The other connection was first. The late call must not replace the date 2024-06-15 or write
    // its reason into the remark.
    EXPECT_THROW(MoveOutHousehold(db(), zh, "2024-06-20", "重复"), ConcurrencyError);
    EXPECT_EQ(column("说明", zh).toString(), "迁出");
    EXPECT_EQ(column("退户日期", zh).toString(), "2024-06-15");
    EXPECT_EQ(column("迁出注记日期", zh).toString(), "2024-06-30");
    EXPECT_EQ(column("备注", zh).toString(), "旧备注");  // no reason: the remark stays as it was
    // A household that has moved out no longer counts as the room's current one.
    EXPECT_FALSE(LoadCurrentHousehold(db(), room));
    SetFixedClock({});
}

TEST_F(HouseholdRecord, CurrentHouseholdCountsItsCurrentStandards) {
    qint64 zh = addHousehold(room, "张三");
    EXPECT_FALSE(LoadCurrentHousehold(db(), room)->hasStandards);
    // Rows with Histroy = 1 are past standards and do not count; the two rows with 0 added later
    // give currentStandards = 2.
    db().exec("INSERT INTO WYDJ (ZH_ID, Histroy) VALUES (?, 1)", {zh});
    EXPECT_FALSE(LoadCurrentHousehold(db(), room)->hasStandards);
    db().exec("INSERT INTO WYDJ (ZH_ID, Histroy) VALUES (?, 0)", {zh});
    db().exec("INSERT INTO WYDJ (ZH_ID, Histroy) VALUES (?, 0)", {zh});
    auto h = LoadCurrentHousehold(db(), room);
    EXPECT_TRUE(h->hasStandards);
    EXPECT_EQ(h->currentStandards, 2);
    EXPECT_TRUE(h->movedIn);
}

TEST_F(HouseholdRecord, BankListHoldsTheFixedNames) {
    const QStringList& names = BankNames();
    ASSERT_EQ(names.size(), 85);
    EXPECT_EQ(names.first(), "中国工商银行");
    EXPECT_EQ(names.last(), "(香港地区)银行");
    // The same name stands at positions 35 and 53. Removing the repetition would shift the later
    // entries and change the size of 85.
    EXPECT_EQ(names[35], "星展银行（中国）有限公司");
    EXPECT_EQ(names[53], "星展银行（中国）有限公司");
    EXPECT_EQ(names[18], "农村商业银行 (江苏)");
}

TEST_F(HouseholdRecord, MembersAreStoredAsTypedAndTheBirthDateIsChecked) {
    qint64 zh = addHousehold(room, "张三");
    // Entries left untouched are null variants and are stored as NULL. Index 0 is the member's
    // name and 3 the birth date.
    std::array<QVariant, kMemberColumns> v;
    v[0] = "张小三";
    v[3] = "2010-2-30";
    EXPECT_EQ(CheckMemberValues(v)->message, "输入了非法日期");
    // InsertMember checks the date itself and refuses 2010-2-30, which is no calendar day.
    EXPECT_THROW(InsertMember(db(), zh, v), DbError);
    v[3] = "2010/2/3";
    Member m = InsertMember(db(), zh, v);
    EXPECT_GT(m.zlId, 0);
    // The returned member carries the date as stored, 2010/2/3 turned into 2010-02-03, so the
    // caller need not read the row again.
    EXPECT_EQ(m.cell(3), "2010-02-03");
    EXPECT_TRUE(m.values[2].isNull());
    // Unlike a household, a member may be stored without a name.
    v[0] = QVariant();
    Member changed = UpdateMember(db(), m.zlId, v);
    EXPECT_TRUE(changed.values[0].isNull());
    EXPECT_EQ(count("ZHZL WHERE ZH_ID = ? AND ZL_xm IS NULL", {zh}), 1);
    DeleteMember(db(), m.zlId);
    // The row is gone, so the update reports the conflict instead of silently changing nothing.
    EXPECT_THROW(UpdateMember(db(), m.zlId, v), ConcurrencyError);
    EXPECT_EQ(count("ZHZL"), 0);
}

TEST_F(HouseholdRecord, SearchFindsCurrentHouseholdsOfTheOfficeWithLiteralPatterns) {
    addOffice("02", "西城管理处", "D02");
    int far = addBuilding("02", "黄河");
    // Building 10 is created before building 2, and below room 10 before room 2. Neither insertion
    // order nor plain text order, where "10" comes before "2", can therefore give the expected
    // result by accident.
    int b10 = addBuilding("01", "长江", "10");
    int b2 = addBuilding("01", "长江", "2");
    addHousehold(addRoom(b10, "1"), "张一");
    qint64 z2 = addHousehold(addRoom(b2, "10"), "张二");
    qint64 z3 = addHousehold(addRoom(b2, "2"), "李%三");
    addHousehold(addRoom(far, "1"), "张远");         // another office
    addHousehold(addRoom(b2, "3"), "张旧", "迁出");   // moved out
    // As an SQL wildcard pattern "3_0" would also match the "300" inside 33001. The two card
    // numbers differ just enough to show that.
    db().exec("UPDATE 业主表 SET 移动电话 = '13912345678', 身份证 = '33_01' WHERE ZH_ID = ?", {z2});
    db().exec("UPDATE 业主表 SET 身份证 = '33001' WHERE ZH_ID = ?", {z3});

    auto names = [&](const QString& name, const QString& mobile, const QString& idCard) {
        QStringList out;
        for (const HouseholdHit& h : SearchHouseholds(db(), {"01", name, "", mobile, idCard})) out << h.姓名;
        return out;
    };
    // Natural order: building 长江路 (no number) < 2幢 < 10幢; rooms 2 before 10.
    EXPECT_EQ(names("张", "", ""), (QStringList{"张二", "张一"}));
    EXPECT_EQ(names("%", "", ""), QStringList{"李%三"});
    EXPECT_EQ(names("", "", "3_0"), QStringList{"张二"});  // "_" is no wildcard: 33001 is not found
    // Filled fields are joined by "or": 李%三 is found by name and 张二 by mobile number.
    EXPECT_EQ(names("李", "139", ""), (QStringList{"李%三", "张二"}));
    // With no field filled the search returns nothing rather than the whole office.
    EXPECT_TRUE(names("", "", "").isEmpty());

    const QList<HouseholdHit> hits = SearchHouseholds(db(), {"01", "李", "", "", ""});
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].S_ID, db().scalar("SELECT S_ID FROM 业主表 WHERE ZH_ID = ?", {z3}).toLongLong());
    // The address is put together from street, building number and room, each with its word.
    EXPECT_EQ(hits[0].地址, "长江路2幢2室");
    EXPECT_EQ(hits[0].进户日期, "2020-05-01");
    EXPECT_EQ(hits[0].L_ID, b2);
}

TEST_F(HouseholdRecord, SearchIgnoresCaseOnBothDatabases) {
    qint64 zh = addHousehold(room, "Zhang San");
    db().exec("UPDATE 业主表 SET 身份证 = '33010119800101001X' WHERE ZH_ID = ?", {zh});
    // The stored card number ends in a capital X; both spellings have to find it.
    EXPECT_EQ(SearchHouseholds(db(), {"01", {}, {}, {}, "001x"}).size(), 1);
    EXPECT_EQ(SearchHouseholds(db(), {"01", {}, {}, {}, "001X"}).size(), 1);
    EXPECT_EQ(SearchHouseholds(db(), {"01", "zhang", {}, {}, {}}).size(), 1);
    EXPECT_EQ(SearchHouseholds(db(), {"01", "ZHANG S", {}, {}, {}}).size(), 1);
    EXPECT_TRUE(SearchHouseholds(db(), {"01", "zhao", {}, {}, {}}).isEmpty());
}

TEST_F(HouseholdRecord, EightWorkstationsRacingLeaveOneCurrentHouseholdPerRoom) {
    QList<int> rooms;
    // Twelve rooms and eight threads make 96 attempts: 12 may succeed, one for each room, and the
    // other 84 must be refused.
    for (int i = 0; i < 12; ++i) rooms << addRoom(lId, QStringLiteral("R%1").arg(i));
    // All threads count into these, so they have to be atomic.
    std::atomic<int> saved{0}, refused{0}, failed{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 8; ++w) {
        threads.emplace_back([&, w] {
            // Each thread opens its own connection and so acts as a separate workstation.
            std::unique_ptr<Db> ws = openSecond();
            for (int r : rooms) {
                try {
                    SaveHousehold(*ws, HouseholdSaveKind::Register, 0, r, Boxes(QStringLiteral("户%1").arg(w)));
                    ++saved;
                } catch (const ConcurrencyError&) {
                    // Losing a room to another workstation is expected and counted apart. Other
                    // database errors go to failed, which has to stay 0, so a lock error cannot
                    // pass as a proper refusal.
                    ++refused;
                } catch (const DbError&) {
                    ++failed;
                }
            }
        });
    }
    // The threads use the counters and the room list by reference, so they must finish before the
    // results are read and before those locals go away.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(saved.load(), int(rooms.size()));
    EXPECT_EQ(refused.load(), 7 * int(rooms.size()));
    EXPECT_EQ(count("(SELECT S_ID FROM 业主表 WHERE 说明 = '新进户' GROUP BY S_ID HAVING COUNT(*) > 1) d"), 0);
    EXPECT_EQ(count("业主表 WHERE 说明 = '新进户'"), int(rooms.size()));
}

TEST_F(HouseholdRecord, ASaveOverAnotherWorkstationsChangeIsRefused) {
    qint64 zh = SaveHousehold(db(), HouseholdSaveKind::Register, 0, room, Boxes("张三"));
    // Read before the other workstation saves, so it still holds the phone number 0571-1.
    std::optional<HouseholdRow> mine = LoadHousehold(db(), zh);
    ASSERT_TRUE(mine);
    // The other workstation changes the phone number.
    auto other = openSecond();
    std::optional<HouseholdRow> theirs = LoadHousehold(*other, zh);
    HouseholdBoxes theirEdit = theirs->boxes;
    theirEdit.text2[1] = "0571-99";
    // The last argument is the state this workstation had read. It lets the save notice when the
    // stored row has changed since.
    SaveHousehold(*other, HouseholdSaveKind::Register, zh, room, theirEdit, &theirs->boxes);
    // Ours changes the remark from what it read: refused, their phone number stays.
    HouseholdBoxes edited = mine->boxes;
    edited.text2[10] = "新的备注";
    // The two edits touch different fields, yet ours is refused: its boxes still carry the old
    // phone number and would write it back over 0571-99.
    EXPECT_THROW(SaveHousehold(db(), HouseholdSaveKind::Register, zh, room, edited, &mine->boxes), ConcurrencyError);
    EXPECT_EQ(column("固定电话", zh).toString(), "0571-99");
    EXPECT_EQ(column("备注", zh).toString(), "备注一");
    // Read again, the same edit goes through and keeps theirs.
    mine = LoadHousehold(db(), zh);
    edited = mine->boxes;
    edited.text2[10] = "新的备注";
    SaveHousehold(db(), HouseholdSaveKind::Register, zh, room, edited, &mine->boxes);
    EXPECT_EQ(column("固定电话", zh).toString(), "0571-99");
    EXPECT_EQ(column("备注", zh).toString(), "新的备注");
}

// Dates another program stored without leading zeros are read as dates, not compared as
// texts: "2024-5-1" is before October.
TEST_F(HouseholdRecord, StoredDatesAreComparedAsDates) {
    qint64 zh = addHousehold(room, "张三");
    // Written directly, because SaveHousehold would store the date with leading zeros.
    db().exec("UPDATE 业主表 SET 进户日期 = '2024-5-1' WHERE ZH_ID = ?", {zh});
    EXPECT_THROW(MoveOutHousehold(db(), zh, "2024-04-30", ""), HouseholdInputError);
    // Called again only to read the message. The refused call above wrote nothing, so this one
    // fails in the same way; the message shows the stored 2024-5-1 with leading zeros.
    try {
        MoveOutHousehold(db(), zh, "2024-04-30", "");
    } catch (const HouseholdInputError& e) {
        EXPECT_EQ(e.text(), "迁出日期不能早于进户日期（2024-05-01）");
    }
    // Compared as texts, "2024-10-08" would come before "2024-5-1" because "1" sorts before "5",
    // and this valid move-out would be refused.
    MoveOutHousehold(db(), zh, "2024-10-08", "");
    EXPECT_EQ(column("退户日期", zh).toString(), "2024-10-08");
}
