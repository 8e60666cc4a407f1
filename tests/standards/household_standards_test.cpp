/*
 * Runs the household standard operations against a real test database and reads the tables back to
 * check what was written. WYDJ holds the household's rows and WYZJ_TZ the room's standards; a row
 * points to its room standard through TZ_ID, and Histroy separates current rows (0) from history
 * (1). Tests build rows through the fixture, call one operation, then check the returned result
 * and both tables, since a refused save must leave neither changed. Later tests open further
 * connections to check stale edits, races and lock order, and the last reruns the schema script on
 * data that breaks the one-current-row rule.
 */
#include "standards/household_standards.h"
#include "standards/standard_guards.h"
#include "standards_fixture.h"
#include "standards/standards_race.h"
#include <QFile>

// Adds request builders to the database fixture. GoogleTest creates a new object for each test, so
// both ids start at 0 and become usable once makeCurrent has run.
class HouseholdStandards : public StandardsTest {
protected:
    // One current row of item 01 at 100.00 linked to a room standard, as the
    // change screen's list shows it.
    qint64 currentRoomStandard_ = 0, current_ = 0;
    // Item 02 for the household, as the change screen's 新增 asks for it.
    NewItemRequest newWater() const {
        // The entry is left unset, so a test must fill in date, amounts and type before passing
        // the request on.
        NewItemRequest r;
        r.roomId = room_;
        r.householdId = household_;
        r.itemCode = "02";
        r.itemText = "02 水费";
        return r;
    }
    // The room standard is inserted first because the household row stores its id. The start date
    // and the default amounts are repeated in adjust(), so a change here has to be made there as
    // well.
    void makeCurrent(const QString& standard = "100", const QString& actual = "100") {
        currentRoomStandard_ = addRoomStandard(room_, "01", "2012-03-15", standard, actual);
        current_ = addStandard(household_, "01", "2012-03-15", standard, actual, 0, currentRoomStandard_);
    }
    // Builds the request from what the list would show for makeCurrent's default row, so
    // makeCurrent must run first to set current_. No version is set here; the test for stale lists
    // sets it itself.
    AdjustRequest adjust(const QString& kind, const QString& standard, const QString& actual,
                         const QString& date = "2013-01-01") {
        AdjustRequest r;
        r.roomId = room_;
        r.householdId = household_;
        r.rowId = current_;
        r.rowStartDate = "2012-03-15";
        r.rowStandardText = "100.00";
        r.rowActualText = "100.00";
        r.kind = kind;
        r.itemCode = "01";
        r.entry = {date, standard, actual, "2013-物业-001", TypeBlock::FromChoice(0, {})};
        return r;
    }
};

// Start dates count by month: the row of 2012-03-15 already gives 40.00 for 201203, while 201202
// still falls to the 2011 row with 30.00. That row is history, so history rows take part in the
// search. A month before the first start gives 0.00.
TEST_F(HouseholdStandards, AmountInForceTakesTheLatestStartByMonth) {
    addStandard(household_, "01", "2011-07-20", "30", "30", 1);
    addStandard(household_, "01", "2012-03-15", "40", "40", 0);
    addStandard(household_, "02", "2010-01-01", "99", "99", 0);       // another item
    addStandard(household_ + 1, "01", "2010-01-01", "77", "77", 0);   // another household
    const struct { const char* month; const char* amount; } cases[] = {
        {"201203", "40.00"}, {"201202", "30.00"}, {"201106", "0.00"}, {"201107", "30.00"}, {"201512", "40.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(AmountInForce(db(), household_, "01", c.month).toString(), c.amount) << c.month;
}

// Both rows tie on the start date, so the date alone cannot decide. The row inserted second, which
// is also the current one, gives 45.00.
TEST_F(HouseholdStandards, AmountInForceOfEqualStartsTakesTheRowWrittenLast) {
    addStandard(household_, "01", "2012-03-01", "40", "40", 1);
    addStandard(household_, "01", "2012-03-01", "45", "45", 0);
    EXPECT_EQ(AmountInForce(db(), household_, "01", "201203").toString(), "45.00");
}

TEST_F(HouseholdStandards, SeedingCopiesTheRoomsCurrentStandardAmounts) {
    const qint64 fee = addRoomStandard(room_, "01", "2020-01-01", "120", "100");  // actual differs: the standard is copied
    const qint64 water = addRoomStandard(room_, "02", "2020-01-01", "30", "30");
    addRoomStandard(room_, "05", "2020-01-01", "500", "500");
    addRoomStandard(room_, "01", "2019-01-01", "90", "90", 1);  // history: not seeded

    // The date is passed with slashes and is checked below in its stored form, 2024-03-01.
    SeedResult s = SeedFromRoom(db(), household_, room_, "2024/03/01");
    // The assertions stop the test here if rows are missing, because the lines below index into
    // them.
    ASSERT_TRUE(s.roomHasStandards);
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.rows[0].itemText, "01 物业管理费");
    EXPECT_EQ(s.rows[0].subjectName, "物业管理收入");
    // BZ = JE shows that the standard went into both amounts: the fee row gets 120 twice although
    // the room's actual amount is 100.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND Histroy = 0 AND StDate = '2024-03-01' AND BZ = JE AND ZL_ID IS NULL", {household_}), 3);
    // The lookup by TZ_ID also proves that the seeded row is linked to the room standard it was
    // copied from.
    EXPECT_EQ(money("SELECT JE FROM WYDJ WHERE TZ_ID = ?", {fee}).toString(), "120.00");
    EXPECT_EQ(money("SELECT BZ FROM WYDJ WHERE TZ_ID = ?", {water}).toString(), "30.00");

    // Listed again without seeding twice.
    EXPECT_EQ(ListSheetRows(db(), household_, false).size(), 3);
    // A household that already has its rows gets an empty result, and the table still holds three.
    SeedResult again = SeedFromRoom(db(), household_, room_, "2024-03-01");
    EXPECT_TRUE(again.rows.isEmpty());
    EXPECT_EQ(count("WYDJ"), 3);
}

TEST_F(HouseholdStandards, SeedingARoomWithoutStandardsWritesNothing) {
    // The room's one row is history, so it counts as having no standards. The result says so in a
    // flag, which lets a caller tell this case from a household that was seeded earlier.
    addRoomStandard(room_, "01", "2019-01-01", "90", "90", 1);
    SeedResult s = SeedFromRoom(db(), household_, room_, "2024-03-01");
    EXPECT_FALSE(s.roomHasStandards);
    EXPECT_EQ(count("WYDJ"), 0);
}

// The four rows separate the two listings. Without history just the row with Histroy 0 and a known
// item is listed. With history the closed row and the NULL row join it, while item 99 stays out of
// both.
TEST_F(HouseholdStandards, SheetListsCurrentRowsWithAnItemAndHistoryOnRequest) {
    addStandard(household_, "01", "2012-01-01", "80", "80", 1);
    addStandard(household_, "01", "2013-01-01", "100", "100", 0);
    addStandard(household_, "02", "2013-01-01", "30", "30", QVariant());  // Histroy NULL: not on the sheet
    addStandard(household_, "99", "2013-01-01", "10", "10", 0);           // no such item: left out
    QVector<SheetRow> current = ListSheetRows(db(), household_, false);
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current[0].standard, "100.00");
    EXPECT_EQ(current[0].startDate, "2013-01-01");
    EXPECT_EQ(current[0].subjectCode, "510101");

    QVector<SheetRow> all = ListSheetRows(db(), household_, true);
    ASSERT_EQ(all.size(), 3);
    // The order matters to these checks: the history row, which has the earlier start, comes
    // first.
    EXPECT_TRUE(all[0].history);
    EXPECT_EQ(all[0].startDate, "2012-01-01");
    EXPECT_FALSE(all[1].history);
    EXPECT_FALSE(all[2].history);  // NULL reads as current
}

TEST_F(HouseholdStandards, BankMarkChangesOnlyCurrentRows) {
    const qint64 current = addStandard(household_, "01", "2013-01-01", "100", "100", 0);
    const qint64 old = addStandard(household_, "01", "2012-01-01", "80", "80", 1);
    SetBankWithholding(db(), current, true);
    EXPECT_EQ(integer("SELECT 银行划转 FROM WYDJ WHERE ID = ?", {current}), 1);
    SetBankWithholding(db(), current, false);
    EXPECT_EQ(integer("SELECT 银行划转 FROM WYDJ WHERE ID = ?", {current}), 0);
    // A row that is no longer current is refused with an exception, not skipped silently, and its
    // mark stays unset. COALESCE is needed below because the column may never have been written.
    EXPECT_THROW(SetBankWithholding(db(), old, true), ConcurrencyError);
    EXPECT_EQ(integer("SELECT COALESCE(银行划转, 0) FROM WYDJ WHERE ID = ?", {old}), 0);
}

TEST_F(HouseholdStandards, StartDateChangeMovesRowsAndRoomStandardsTogether) {
    const qint64 tz = addRoomStandard(room_, "01", "2020-01-01", "100", "100");
    const qint64 a = addStandard(household_, "01", "2020-01-01", "100", "100", 0, tz);
    const qint64 b = addStandard(household_, "02", "2020-01-01", "30", "30", 0);
    // Each entry holds the row id, the linked room standard and the new date. A 0 means there is
    // no room standard to move, and an empty date clears the start to NULL. An empty optional as
    // the result means success.
    EXPECT_FALSE(ChangeStartDates(db(), {{a, tz, "2024/5/6"}, {b, 0, ""}}));
    EXPECT_EQ(text("SELECT StDate FROM WYDJ WHERE ID = ?", {a}), "2024-05-06");
    EXPECT_EQ(text("SELECT TZ_TZRQ FROM WYZJ_TZ WHERE TZ_ID = ?", {tz}), "2024-05-06");
    EXPECT_TRUE(db().scalar("SELECT StDate FROM WYDJ WHERE ID = ?", {b}).isNull());

    // One date that is no date: nothing of the batch is written.
    std::optional<EntryFailure> f = ChangeStartDates(db(), {{a, tz, "2025-01-01"}, {b, 0, "2025-02-30"}});
    // The first entry is valid and would be written alone, but the second names 30 February. The
    // checks below show that 2024-05-06 is kept in both tables, so the batch is saved whole or not
    // at all.
    ASSERT_TRUE(f);
    // Rows are counted from 1 in the message, so the second entry is 第2行.
    EXPECT_EQ(f->message, "第2行的起始日期“2025-02-30”不是合法日期");
    EXPECT_EQ(text("SELECT StDate FROM WYDJ WHERE ID = ?", {a}), "2024-05-06");
    EXPECT_EQ(text("SELECT TZ_TZRQ FROM WYZJ_TZ WHERE TZ_ID = ?", {tz}), "2024-05-06");
}

TEST_F(HouseholdStandards, EachAdjustmentKindLeavesTheReplacedRowAsHistory) {
    // Change sizes are stored without a sign: going from 100 to 80 gives 20.00, just as going to
    // 120 does. Standard and actual are measured separately, so 130 / 110 gives 30.00 and 10.00.
    // 取消 is the one kind whose new row is itself history, which leaves the household no current
    // row for the item.
    const struct {
        const char* kind;
        const char* standard;
        const char* actual;
        const char* standardChange;
        const char* actualChange;
        int newHistory;
    } cases[] = {
        {"增加", "120", "120", "20.00", "20.00", 0},       {"减少", "80", "80", "20.00", "20.00", 0},
        {"取消", "0", "0", "100.00", "100.00", 1},         {"减免(增加)", "100", "70", "0.00", "30.00", 0},
        {"减免(减少)", "130", "110", "30.00", "10.00", 0}, {"超标(增加)", "100", "150", "0.00", "50.00", 0},
        {"超标(减少)", "100", "90", "0.00", "10.00", 0},   {"", "100", "60", "0.00", "40.00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind starts from empty tables and one current row. Leftovers of the previous round
        // would break the count of two at the end and could collide with the index that allows one
        // current row per item.
        db().exec("DELETE FROM WYDJ");
        db().exec("DELETE FROM WYZJ_TZ");
        makeCurrent();
        WriteResult w = AdjustStandard(db(), adjust(c.kind, c.standard, c.actual));
        // The streamed message is evaluated just when the assertion fails, so w.failure is not
        // dereferenced on success.
        ASSERT_FALSE(w.failure) << w.failure->message.toStdString();
        EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {current_}), 1);
        EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {w.standardId}), c.newHistory);
        // The new row must point to the room standard created with it, not to that of the row it
        // replaced.
        EXPECT_EQ(integer("SELECT TZ_ID FROM WYDJ WHERE ID = ?", {w.standardId}), w.roomStandardId);
        EXPECT_EQ(text("SELECT StDate FROM WYDJ WHERE ID = ?", {w.standardId}), "2013-01-01");
        EXPECT_EQ(text("SELECT WenHao FROM WYDJ WHERE ID = ?", {w.standardId}), "2013-物业-001");
        EXPECT_EQ(text("SELECT 类型 FROM WYDJ WHERE ID = ?", {w.standardId}), "0");
        EXPECT_EQ(money("SELECT JE FROM WYDJ WHERE ID = ?", {w.standardId}), Money::Parse(QString::fromUtf8(c.actual)));
        // COALESCE lets the case without a kind match whether the column holds NULL or an empty
        // text.
        EXPECT_EQ(text("SELECT COALESCE(TZ_SM, '') FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}), QString::fromUtf8(c.kind));
        EXPECT_EQ(money("SELECT TZ_BZJETZS FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}).toString(), c.standardChange);
        EXPECT_EQ(money("SELECT TZ_ssjetzs FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}).toString(), c.actualChange);
        EXPECT_EQ(integer("SELECT S_ID FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}), room_);
        // The room standard the replaced row points to stays as it was.
        EXPECT_EQ(money("SELECT TZ_JE FROM WYZJ_TZ WHERE TZ_ID = ?", {currentRoomStandard_}).toString(), "100.00");
        // One replaced row and one new row: the adjustment adds a row and never overwrites the old
        // one.
        EXPECT_EQ(count("WYDJ"), 2);
    }
}

TEST_F(HouseholdStandards, AdjustmentRulesRefuseAndWriteNothing) {
    // One current row serves all the cases, because a refused adjustment must leave it as it was
    // for the next.
    makeCurrent();
    // The limits come from the row's present amount of 100.00. The plain kinds need equal amounts,
    // and 120 / 110 is refused for that with no field to focus, since either could be wrong. The
    // 减免 and 超标 kinds test the actual amount: 减免(增加) refuses 110 because the household would pay
    // more than before.
    const struct {
        const char* kind;
        const char* standard;
        const char* actual;
        const char* message;
        EntryField focus;
    } cases[] = {
        {"增加", "120", "110", "标准金额与实收金额不一致", EntryField::None},
        {"增加", "90", "90", "你选择增加调整，标准金额不能小于100.00", EntryField::Standard},
        {"减少", "110", "110", "你选择减少调整，标准金额不能大于100.00", EntryField::Standard},
        {"取消", "5", "5", "你选择取消调整，标准金额应该为0", EntryField::Standard},
        {"减免(增加)", "80", "110", "你选择减免 (增加)调整，实收金额不能大于100.00", EntryField::Actual},
        {"减免(减少)", "100", "90", "你选择减免 (减少)调整，实收金额不能小于100.00", EntryField::Actual},
        {"超标(增加)", "100", "90", "你选择超标 (增加)调整，实收金额不能小于100.00", EntryField::Actual},
        {"超标(减少)", "100", "110", "你选择超标 (减少)调整，实收金额不能大于100.00", EntryField::Actual},
        {"增加", "abc", "120", "标准金额必须是数字", EntryField::Standard},
    };
    for (const auto& c : cases) {
        WriteResult w = AdjustStandard(db(), adjust(c.kind, c.standard, c.actual));
        ASSERT_TRUE(w.failure) << c.kind;
        EXPECT_EQ(w.failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(w.failure->focus, c.focus) << c.message;
    }
    // Checked once after the loop: a write by any of the cases would show in these counts or in
    // the Histroy flag.
    EXPECT_EQ(count("WYDJ"), 1);
    EXPECT_EQ(count("WYZJ_TZ"), 1);
    EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {current_}), 0);
}

TEST_F(HouseholdStandards, AdjustmentDateMustBeValidAndNotBeforeTheRowsStart) {
    makeCurrent();
    // 2013-02-30 has the right form but is no calendar day, so checking the pattern alone would
    // not be enough.
    WriteResult bad = AdjustStandard(db(), adjust("增加", "120", "120", "2013-02-30"));
    ASSERT_TRUE(bad.failure);
    EXPECT_EQ(bad.failure->message, "请输入合法调整日期");
    // One day before the row's start is refused, and the start day itself is accepted below, so
    // the limit is inclusive. The accepted request also shows that 增加 allows a change of zero and
    // that the date may use slashes.
    WriteResult early = AdjustStandard(db(), adjust("增加", "120", "120", "2012-03-14"));
    ASSERT_TRUE(early.failure);
    EXPECT_EQ(early.failure->message, "调整日期不应该小于2012-03-15!");
    EXPECT_EQ(early.failure->focus, EntryField::Date);
    EXPECT_EQ(count("WYDJ"), 1);
    // The same day, with the amount unchanged, is accepted.
    EXPECT_FALSE(AdjustStandard(db(), adjust("增加", "100", "100", "2012/3/15")).failure);
    // The replaced row has become history, so one current row remains.
    EXPECT_EQ(count("WYDJ WHERE Histroy = 0"), 1);
}

TEST_F(HouseholdStandards, AdjustmentOfARowAnotherWorkstationReplacedIsUndone) {
    makeCurrent();
    auto other = openSecond();
    // The other connection closes the row after this side has built its picture of it. The
    // adjustment must notice that the row is no longer current.
    other->exec("UPDATE WYDJ SET Histroy = 1 WHERE ID = ?", {current_});
    EXPECT_THROW(AdjustStandard(db(), adjust("增加", "120", "120")), ConcurrencyError);
    // The counts show that nothing of the adjustment stays behind, neither a household row nor a
    // room standard.
    EXPECT_EQ(count("WYDJ"), 1);
    EXPECT_EQ(count("WYZJ_TZ"), 1);
}

TEST_F(HouseholdStandards, NewItemWritesARoomStandardOfKindNewAndACurrentRow) {
    NewItemRequest r = newWater();
    r.typeIsUnitPrice = true;
    // Unlike the plain adjustment kinds, a new item may have an actual amount that differs from
    // the standard.
    r.entry = {"2024-02-01", "3.5", "3.2", "W-1", TypeBlock::FromChoice(1, "单价*抄见数")};
    WriteResult w = AddItemStandard(db(), r);
    ASSERT_FALSE(w.failure);
    EXPECT_EQ(text("SELECT TZ_SM FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}), "新增");
    EXPECT_EQ(text("SELECT TZ_LX FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}), "02");
    // There is no earlier amount to compare with, so the change sizes equal the full amounts,
    // 3.5000 and 3.2000.
    EXPECT_EQ(money("SELECT TZ_BZJETZS FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}).toString(4), "3.5000");
    EXPECT_EQ(money("SELECT TZ_ssjetzs FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}).toString(4), "3.2000");
    EXPECT_EQ(count("WYDJ WHERE ID = ? AND Histroy = 0 AND DH = '02' AND 类型 = '1' AND 计算方式 = '单价*抄见数' AND TZ_ID = ?",
                    {w.standardId, w.roomStandardId}),
              1);

    // Refusals, in their order; nothing more is written.
    r.listedCodes = {"02"};
    EXPECT_EQ(AddItemStandard(db(), r).failure->message, "02 水费已经存在，不能新增！");
    // With the list emptied, the refusal has to come from the rows in the database, where the
    // first save already put item 02.
    r.listedCodes.clear();  // not listed here, but added meanwhile
    EXPECT_EQ(AddItemStandard(db(), r).failure->message, "02 水费已经存在，不能新增！");
    // From here each fault is added while the earlier ones stay, so the message reveals which
    // check runs first: date, then calculation basis, then item, then duplicate.
    r.itemCode.clear();
    EXPECT_EQ(AddItemStandard(db(), r).failure->message, "请选择收费项目");
    r.entry.type.basis.clear();
    EXPECT_EQ(AddItemStandard(db(), r).failure->message, "计算方式未选择！");
    r.entry.date = "2024-13-01";
    EXPECT_EQ(AddItemStandard(db(), r).failure->message, "请输入合法调整日期");
    EXPECT_EQ(count("WYDJ"), 1);
    EXPECT_EQ(count("WYZJ_TZ"), 1);
}

TEST_F(HouseholdStandards, CorrectionFollowsTheChangeSizeOfTheRoomStandard) {
    makeCurrent();
    // The adjustment gives the room standard a change size of 20.00 over the old 100, which is the
    // base for the correction below.
    WriteResult adjusted = AdjustStandard(db(), adjust("增加", "120", "120"));
    ASSERT_FALSE(adjusted.failure);
    CorrectRequest c;
    c.roomId = room_;
    c.rowId = adjusted.standardId;
    c.itemCode = "01";
    c.entry = {"2013-02-01", "130", "130", "更正", TypeBlock::FromChoice(2, {})};
    WriteResult w = CorrectStandard(db(), c);
    ASSERT_FALSE(w.failure);
    // A correction edits the linked room standard in place, so its id stays the same.
    EXPECT_EQ(w.roomStandardId, adjusted.roomStandardId);
    // 130 is measured against the amount before the adjustment, 120 - 20 = 100, which gives 30.00.
    // Measured against the corrected 120 it would be 10.00.
    EXPECT_EQ(money("SELECT TZ_BZJETZS FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}).toString(), "30.00");
    EXPECT_EQ(money("SELECT TZ_JE FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}).toString(), "130.00");
    // The kind is kept from the adjustment; correcting the amounts does not turn it into another
    // kind.
    EXPECT_EQ(text("SELECT TZ_SM FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}), "增加");
    EXPECT_EQ(count("WYDJ WHERE ID = ? AND StDate = '2013-02-01' AND WenHao = '更正' AND 类型 = '2' AND Histroy = 0",
                    {adjusted.standardId}),
              1);
    EXPECT_EQ(count("WYDJ"), 2);  // no history row
}

TEST_F(HouseholdStandards, CorrectionOfARowWithoutRoomStandardCreatesOne) {
    // The row is added without a room standard, so the correction has nothing to update and must
    // create one and link it.
    const qint64 row = addStandard(household_, "01", "2012-01-01", "80", "80", 1);  // a history row
    CorrectRequest c;
    c.roomId = room_;
    c.rowId = row;
    c.itemCode = "01";
    c.entry = {"2012-01-01", "85", "85", "", TypeBlock::FromChoice(0, {})};
    WriteResult w = CorrectStandard(db(), c);
    ASSERT_FALSE(w.failure);
    EXPECT_EQ(integer("SELECT TZ_ID FROM WYDJ WHERE ID = ?", {row}), w.roomStandardId);
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_ID = ? AND TZ_SM = '新增' AND S_ID = ? AND TZ_LX = '01'", {w.roomStandardId, room_}), 1);
    // With no room standard there is no earlier change size, so the whole 85.00 counts as the
    // change.
    EXPECT_EQ(money("SELECT TZ_BZJETZS FROM WYZJ_TZ WHERE TZ_ID = ?", {w.roomStandardId}).toString(), "85.00");
    // Correcting a history row must not make it current again.
    EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {row}), 1);
}

TEST_F(HouseholdStandards, DeleteRemovesTheRowAndItsRoomStandardOnly) {
    makeCurrent();
    const qint64 old = addStandard(household_, "01", "2011-01-01", "80", "80", 1);
    DeleteStandard(db(), current_);
    EXPECT_EQ(count("WYDJ WHERE ID = ?", {current_}), 0);
    EXPECT_EQ(count("WYZJ_TZ WHERE TZ_ID = ?", {currentRoomStandard_}), 0);
    // Deleting the current row does not bring the older one back: it stays history, and the item
    // has no current row.
    EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {old}), 1);
    // A second delete finds no row and throws, so a row already removed elsewhere is reported to
    // the caller.
    EXPECT_THROW(DeleteStandard(db(), current_), ConcurrencyError);
}

// A room left with two current rows of an item (written before the database kept one):
// the household gets one row per item, from the newest.
TEST_F(HouseholdStandards, SeedingTakesOneRowPerItemTheNewest) {
    // The index refuses a second current row for the same room and item, so it has to go before
    // the test can create that state.
    db().exec("DROP INDEX ux_wyzj_tz_current");
    addRoomStandard(room_, "01", "2020-01-01", "100", "100");
    const qint64 newer = addRoomStandard(room_, "01", "2021-01-01", "120", "120");
    addRoomStandard(room_, "02", "2020-01-01", "30", "30");
    SeedResult s = SeedFromRoom(db(), household_, room_, "2024-03-01");
    // Three room rows but two items, so two rows are expected.
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0", {household_}), 1);
    EXPECT_EQ(money("SELECT JE FROM WYDJ WHERE ZH_ID = ? AND DH = '01'", {household_}).toString(), "120.00");
    // The link must lead to the newer room standard as well; an amount of 120 tied to the older
    // one would be inconsistent.
    EXPECT_EQ(integer("SELECT TZ_ID FROM WYDJ WHERE ZH_ID = ? AND DH = '01'", {household_}), newer);
}

// Eight workstations open the sheet of one new household at once: it is seeded once.
TEST_F(HouseholdStandards, SeedingAtOnceWritesOneRowPerItem) {
    addRoomStandard(room_, "01", "2020-01-01", "100", "100");
    addRoomStandard(room_, "02", "2020-01-01", "30", "30");
    // Each of the eight runs works on its own connection, so they compete in the database and not
    // inside one session. Errors other than the row-changed text are thrown on, and the list
    // returned must hold nothing but empty entries.
    QStringList errors = RaceOnConnections(db().spec(), 8, [&](Db& own, int) {
        try {
            SeedFromRoom(own, household_, room_, "2024-03-01");
        } catch (const DbError& e) {
            // The database's guard may turn a late seeding away, in words; it must not leave rows.
            if (e.text() != RowChangedText()) throw;
        }
    });
    for (const QString& e : errors) EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0", {household_}), 1);
    // This count ignores Histroy, so it also catches surplus rows that were written and then
    // closed.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ?", {household_}), 2);
}

// Another workstation writes the household's current row of the item and commits once
// this one's new item waits for it: refused in the same words on both databases.
TEST_F(HouseholdStandards, ANewItemAddedMeanwhileByAnotherWorkstationIsRefusedInWords) {
    NewItemRequest r = newWater();
    r.entry = {"2024-02-01", "30", "30", "", TypeBlock::FromChoice(0, "")};
    // Written by the thread and read after join, so it needs no lock.
    QString outcome;
    {
        // The competing row stays uncommitted while this transaction is open, which makes the
        // other connection wait for it.
        Transaction other(db());
        addStandard(household_, "02", "2024-01-01", "28", "28");
        std::thread workstation([&] {
            // The thread uses a connection of its own; on the shared one it would be part of the
            // open transaction and would not have to wait.
            auto own = openSecond("tv_new_item_race");
            try {
                WriteResult w = AddItemStandard(*own, r);
                outcome = w.failure ? w.failure->message : "added";
            } catch (const DbError& e) {
                // Errors are turned into text here because an exception that leaves a std::thread
                // function ends the whole process.
                outcome = e.text();
            }
        });
        // Commit must come after the other side is waiting; otherwise it might simply find the
        // finished row, and the wait would go untested. Joining before the commit would block,
        // since the thread waits for this transaction.
        awaitAnotherWaiting();
        other.commit();
        workstation.join();
    }
    EXPECT_EQ(outcome, "02 水费已经存在，不能新增！");
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '02' AND Histroy = 0", {household_}), 1);
    // The refused save leaves no room standard behind either.
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '02'", {room_}), 0);
}

// A household's adjustment waits for a room save that holds the room, before it takes the
// household: a room save that goes on to the household (room before household) then never
// meets a held household, so the two cannot deadlock.
TEST_F(HouseholdStandards, AnAdjustmentTakesTheRoomBeforeTheHousehold) {
    makeCurrent();
    QString outcome;
    {
        Transaction roomSave(db());
        // Holds the room until the commit below, which is where the adjustment has to stop and
        // wait.
        LockRoomForStandards(db(), room_);
        std::thread workstation([&] {
            auto own = openSecond("tv_lock_order");
            try {
                WriteResult w = AdjustStandard(*own, adjust("增加", "120", "120"));
                outcome = w.failure ? w.failure->message : "adjusted";
            } catch (const DbError& e) {
                outcome = e.text();
            }
        });
        awaitAnotherWaiting();
        QString mine;
        try {
            // If the waiting adjustment already held the household, each side would now wait for
            // the other. The error is caught and kept so that join still runs, because destroying
            // a joinable std::thread ends the process.
            LockHouseholdForStandards(db(), household_);
            roomSave.commit();
        } catch (const DbError& e) {
            mine = e.text();
        }
        workstation.join();
        // An empty text means that the household was free to take while the adjustment was waiting
        // for the room.
        EXPECT_EQ(mine, "");
    }
    EXPECT_EQ(outcome, "adjusted");
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0", {household_}), 1);
}

// An adjustment or a new item leaves the room one current row of the item.
TEST_F(HouseholdStandards, AdjustmentAndNewItemLeaveTheRoomOneCurrentRow) {
    makeCurrent();
    WriteResult w = AdjustStandard(db(), adjust("增加", "120", "120"));
    ASSERT_FALSE(w.failure.has_value());
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01' AND Histroy = 0", {room_}), 1);
    // The replaced room standard is closed together with the household row that pointed to it, so
    // the two tables agree on what is current.
    EXPECT_EQ(integer("SELECT Histroy FROM WYZJ_TZ WHERE TZ_ID = ?", {currentRoomStandard_}), 1);
    EXPECT_EQ(integer("SELECT TZ_ID FROM WYDJ WHERE ID = ?", {w.standardId}), w.roomStandardId);

    // The room still has a current row of item 02 from an earlier household.
    const qint64 leftover = addRoomStandard(room_, "02", "2015-01-01", "30", "30");
    NewItemRequest n;
    n.roomId = room_;
    n.householdId = household_;
    n.itemCode = "02";
    n.itemText = "02 水费";
    n.entry = {"2024-01-01", "35", "35", "", TypeBlock::FromChoice(0, {})};
    WriteResult added = AddItemStandard(db(), n);
    // The household has no row of item 02, so the new item is accepted although the room has one.
    // The room's leftover is closed in favour of the new standard.
    ASSERT_FALSE(added.failure.has_value());
    EXPECT_EQ(integer("SELECT Histroy FROM WYZJ_TZ WHERE TZ_ID = ?", {leftover}), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '02' AND Histroy = 0", {room_}), 1);
}

// Amounts are well-formed numbers not below zero, in every save of the change screen.
TEST_F(HouseholdStandards, AmountsBelowZeroOrMalformedAreRefused) {
    // The adjustment in the loop needs this row; the new item of code 02 does not collide with it.
    makeCurrent();
    NewItemRequest n;
    n.roomId = room_;
    n.householdId = household_;
    n.itemCode = "02";
    n.itemText = "02 水费";
    const struct { const char* standard; const char* actual; const char* message; } cases[] = {
        {".", "10", "标准金额必须是数字"}, {"-50", "-50", "标准金额不能小于零"},
        {"10", ".", "实收金额必须是数字"}, {"10", "-1", "实收金额不能小于零"}, {"1,000", "10", "标准金额必须是数字"},
        // Amounts are whole fen.
        {"12.345", "12.345", "12.345 有两位以上的小数：金额只能精确到分（两位小数），请重新输入。"},
        {"10", "12.34567", "12.34567 有两位以上的小数：金额只能精确到分（两位小数），请重新输入。"}};
    for (const auto& c : cases) {
        n.entry = {"2024-01-01", c.standard, c.actual, "", TypeBlock::FromChoice(0, {})};
        WriteResult w = AddItemStandard(db(), n);
        ASSERT_TRUE(w.failure.has_value()) << c.standard << " " << c.actual;
        EXPECT_EQ(w.failure->message, QString::fromUtf8(c.message));
        // The same amounts go through both saves and must give the same words. The pair 10 / -1
        // also breaks the equal-amounts rule of 减少, but the message names the sign, so the amounts
        // are checked before the rules of the kind.
        AdjustRequest a = adjust("减少", c.standard, c.actual);
        WriteResult aw = AdjustStandard(db(), a);
        ASSERT_TRUE(aw.failure.has_value()) << c.standard << " " << c.actual;
        EXPECT_EQ(aw.failure->message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count("WYDJ"), 1);
    EXPECT_EQ(count("WYZJ_TZ"), 1);
}

// Two workstations correct the same row, each changing a different box: the later save is
// refused with a message, and the first edit stays.
TEST_F(HouseholdStandards, CorrectionOfARowChangedElsewhereIsRefused) {
    makeCurrent();
    // Read before the other side saves, so it describes the row as it was then.
    const QString ours = ListChangeRows(db(), household_, false)[0].version;
    auto other = openSecond();
    CorrectRequest theirs{room_, current_, "01", {"2012-03-15", "100", "90", "", TypeBlock::FromChoice(0, {})},
                          ListChangeRows(*other, household_, false)[0].version};
    ASSERT_FALSE(CorrectStandard(*other, theirs).failure.has_value());
    // This changes the standard while the other save changed the actual amount. It carries the old
    // actual 100, so saving it would silently undo the 90.
    CorrectRequest mine{room_, current_, "01", {"2012-03-15", "110", "100", "", TypeBlock::FromChoice(0, {})}, ours};
    // Written out in place of EXPECT_THROW because the text of the exception is checked too.
    try {
        CorrectStandard(db(), mine);
        FAIL() << "a stale correction was saved";
    } catch (const ConcurrencyError& e) {
        EXPECT_TRUE(e.text().contains("已被其他工作站修改")) << e.text().toStdString();
    }
    // 100.00 and 90.00 are the amounts of the first save; the stale one would have left 110.00 and
    // 100.00.
    EXPECT_EQ(money("SELECT BZ FROM WYDJ WHERE ID = ?", {current_}).toString(), "100.00");
    EXPECT_EQ(money("SELECT JE FROM WYDJ WHERE ID = ?", {current_}).toString(), "90.00");
    // An adjustment made from the stale list is refused the same way.
    AdjustRequest a = adjust("增加", "120", "120");
    // The row is still current, so its Histroy flag alone would not stop this adjustment; the old
    // version must.
    a.version = ours;
    EXPECT_THROW(AdjustStandard(db(), a), ConcurrencyError);
    EXPECT_EQ(count("WYDJ"), 1);
}

// A database written before the one-current-row rule: the schema step keeps the newest
// current row of each room and item and household and item, and then guards the rule.
TEST_F(HouseholdStandards, SchemaUpgradeKeepsTheNewestCurrentRow) {
    // Both indexes are dropped so that the duplicate current rows below can be inserted as in an
    // old database.
    db().exec("DROP INDEX ux_wyzj_tz_current");
    db().exec("DROP INDEX ux_wydj_current");
    const qint64 olderRoom = addRoomStandard(room_, "01", "2020-01-01", "100", "100");
    const qint64 newerRoom = addRoomStandard(room_, "01", "2021-01-01", "120", "120");
    const qint64 older = addStandard(household_, "01", "2020-01-01", "100", "100", 0);
    const qint64 newer = addStandard(household_, "01", "2021-01-01", "120", "120", 0);
    // Two such rows for one household are needed: with a single one, the test could not show that
    // rows without an item are not treated as duplicates of each other.
    auto unnamed = [&] {  // no item: left alone
        return db().insertReturningId("INSERT INTO WYDJ (ZH_ID, Histroy) VALUES (?, 0) RETURNING ID", {household_});
    };
    const qint64 unnamed1 = unnamed(), unnamed2 = unnamed();
    QFile f(":/schema/standards_household.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The script runs on tables that already exist and hold data, so it must stay repeatable.
    db().execScript(QString::fromUtf8(f.readAll()));
    EXPECT_EQ(integer("SELECT Histroy FROM WYZJ_TZ WHERE TZ_ID = ?", {olderRoom}), 1);
    EXPECT_EQ(integer("SELECT Histroy FROM WYZJ_TZ WHERE TZ_ID = ?", {newerRoom}), 0);
    EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {older}), 1);
    EXPECT_EQ(integer("SELECT Histroy FROM WYDJ WHERE ID = ?", {newer}), 0);
    EXPECT_EQ(count("WYDJ WHERE ID IN (?, ?) AND Histroy = 0", {unnamed1, unnamed2}), 2);
    // A third current row is now refused by the database, which shows that the script has put the
    // index on household rows back.
    EXPECT_THROW(addStandard(household_, "01", "2022-01-01", "130", "130", 0), DbError);
}
