/*
 * Runs the ownership-change functions against the test database, and the entry checks without one.
 * Most database tests seed households or earlier change records, call one function, then read the
 * stored rows back through column() for the household and change() for the change record, so both
 * sides of a save are checked. Functions that rewrite something take the values as first read
 * beside the new ones, and refuse when the row no longer matches. The date stamps expected here
 * are the 2024-06-30 passed in by the tests.
 */
#include "ownership_fixture.h"

// No database is needed. Each case spoils one box of an otherwise valid input, so the message and
// box number returned can only come from that box.
TEST(ChangeChecks, CommonChecksInTheirOrderThenTheModeChecks) {
    struct Case {
        ChangeInput in;
        QString message;
        int box;
    };
    // The kind is held outside text1, so kBox说明 has to be routed to in.kind instead of being used
    // as an index.
    auto with = [](int box, const QString& text) {
        ChangeInput in;
        in.text1[kBox签报文号] = "QB-1";
        in.text1[kBox变更日期] = "2024-06-01";
        in.text1[kBox业主名称] = "李四";
        in.kind = "更名";
        if (box == kBox说明) in.kind = text;
        else in.text1[box] = text;
        return in;
    };
    // 2024-02-30 is well formed but not on the calendar, as February 2024 has 29 days. The date
    // check must therefore do more than match a pattern.
    const Case common[] = {
        {with(kBox签报文号, "   "), "请输入签报文号！", kBox签报文号},
        {with(kBox业主名称, ""), "请输入业主名称", kBox业主名称},
        {with(kBox说明, ""), "请输入说明", kBox说明},
        {with(kBox变更日期, "<请输入变更日期>"), "变更日期非法", kBox变更日期},
        {with(kBox变更日期, "2024-02-30"), "变更日期非法", kBox变更日期},
        {with(kBox购房日期, "去年"), "购房日期非法", kBox购房日期},
    };
    for (const Case& c : common) {
        auto p = CheckChangeCommon(c.in);
        // Has to be an ASSERT: p is dereferenced next, and an empty optional means the input
        // passed.
        ASSERT_TRUE(p.has_value()) << c.message.toStdString();
        EXPECT_EQ(p->message, c.message);
        EXPECT_EQ(p->box, c.box);
    }
    // A name of blanks and the sign-off prompt pass the common checks; the modes refuse the prompt.
    EXPECT_FALSE(CheckChangeCommon(with(kBox业主名称, "  ")));
    EXPECT_FALSE(CheckChangeCommon(with(kBox签报文号, "<请输入签报文号>")));
    EXPECT_EQ(CheckChangeMode(with(kBox签报文号, "<请输入签报文号>"))->message, kApprovalNoPromptText);
    EXPECT_EQ(CheckChangeMode(with(kBox进户日期, "  "))->message, "输入了非法的进户日期");
    EXPECT_EQ(CheckChangeMode(with(kBox起收日期, "2024-13-01"))->box, kBox起收日期);
    EXPECT_FALSE(CheckChangeMode(with(kBox起收日期, "2024-07-01")));
}

TEST_F(OwnershipTest, RenameRecordsTheChangeAndKeepsTheHouseholdWithItsRemark) {
    const qint64 zh = addHousehold(r101, "张三");
    db().exec("UPDATE 业主表 SET 备注 = '老住户', 联系方式 = '8888', 购房日期 = '2019-01-02' WHERE ZH_ID = ?", {zh});
    // The start values fill the form and later serve as the baseline for the concurrency check.
    // The sign-off box holds a prompt, not a number, until the clerk types over it.
    std::optional<ChangeInput> start = RenameStart(db(), zh);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->text1[kBox签报文号], "<请输入签报文号>");
    EXPECT_EQ(start->text1[kBox业主名称], "张三");
    EXPECT_EQ(start->text1[kBox购房日期], "2019-01-02");
    EXPECT_EQ(start->text1[kBox备注], "老住户");

    // Edits go into a copy so that start still holds what was read.
    ChangeInput in = *start;
    in.text1[kBox签报文号] = "QB-7";
    in.text1[kBox变更日期] = "2024/6/1";
    in.text1[kBox业主名称] = "张三丰";
    in.text1[kBox联系方式] = "";        // emptied: Null in both rows
    in.text1[kBox进户日期] = "2021-01-01";  // the record's only
    ChangeRecord r = RenameHousehold(db(), zh, r101, in, &*start, "1001", "2024-06-30");

    EXPECT_EQ(change("S_ID", r.id).toInt(), r101);
    EXPECT_EQ(change("ZH_ID", r.id).toLongLong(), zh);
    EXPECT_EQ(change("说明", r.id).toString(), "更名");
    // Typed as 2024/6/1 and stored in ISO form.
    EXPECT_EQ(change("变更日期", r.id).toString(), "2024-06-01");
    EXPECT_TRUE(change("联系方式", r.id).isNull());
    EXPECT_EQ(change("备注", r.id).toString(), "老住户");
    EXPECT_EQ(column("姓名", zh).toString(), "张三丰");
    EXPECT_TRUE(column("联系方式", zh).isNull());
    // The record's kind is 更名, but the household keeps 新进户 and so stays the room's current one.
    // Its own move-in date also survives the 2021-01-01 typed into the form.
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    EXPECT_EQ(column("进户日期", zh).toString(), "2020-05-01");
    // The household's remark gains a line dated with the last argument, 2024-06-30, not with the
    // change date 2024-06-01. The change record above keeps the remark as entered.
    EXPECT_EQ(column("备注", zh).toString(), "老住户\n更名处理 2024-06-30");
    EXPECT_EQ(column("updatedate", zh).toString(), "2024-06-30");
    EXPECT_EQ(column("CZY_ID", zh).toString(), "1001");
    EXPECT_EQ(LoadRoomChanges(db(), r101).size(), 1);
}

TEST_F(OwnershipTest, RenameRefusedWhenAnotherWorkstationGotThereFirst) {
    const qint64 zh = addHousehold(r101, "张三");
    const ChangeInput start = *RenameStart(db(), zh);
    ChangeInput in = start;
    in.text1[kBox签报文号] = "QB-7";
    in.text1[kBox变更日期] = "2024-06-01";
    in.text1[kBox业主名称] = "李四";

    // The second workstation renames first: this one's form is stale.
    auto second = openSecond();
    ChangeInput theirs = in;
    theirs.text1[kBox业主名称] = "王五";
    // Uses the same start values, which still match because the row says 张三. Afterwards it says
    // 王五, so the next call with that baseline is refused.
    RenameHousehold(*second, zh, r101, theirs, &start, "1002", "2024-06-30");
    EXPECT_THROW(RenameHousehold(db(), zh, r101, in, &start, "1001", "2024-06-30"), ConcurrencyError);
    EXPECT_EQ(column("姓名", zh).toString(), "王五");
    // The one record belongs to the second workstation; the refused rename added none.
    EXPECT_EQ(count("业主信息变更"), 1);

    // A household moved out meanwhile is not renamed, and no record is left behind.
    db().exec("UPDATE 业主表 SET 说明 = '迁出' WHERE ZH_ID = ?", {zh});
    // With nullptr there are no start values to compare, so the refusal rests on the household's
    // state alone.
    EXPECT_THROW(RenameHousehold(db(), zh, r101, in, nullptr, "1001", "2024-06-30"), ConcurrencyError);
    EXPECT_EQ(count("业主信息变更"), 1);
}

TEST_F(OwnershipTest, CorrectionRewritesTheRecordOnly) {
    const qint64 zh = addHousehold(r101, "张三");
    ChangeInput in = Input("QB-1", "2010-03-04", "张三", "新进户");
    in.text1[kBox工作单位] = "电厂";
    in.text1[kBox起收日期] = "2010-04-01";
    ChangeRecord r = AddEarlierChange(db(), r101, in);
    // An earlier change belongs to the room only and is linked to no household, even though 张三
    // lives there.
    EXPECT_TRUE(change("ZH_ID", r.id).isNull());
    db().exec("UPDATE 业主信息变更 SET 车牌号 = '沪A123' WHERE ID = ?", {r.id});
    // Read after the plate was set, so these values are the baseline the correction is compared
    // with.
    const ChangeRecord read = *LoadChange(db(), r.id);

    ChangeInput fix = read.values;
    fix.text1[kBox工作单位] = "";
    fix.text1[kBox联系方式] = "   ";  // blanks are text
    fix.text1[kBox业主名称] = "张三丰";
    fix.kind = "更名";
    ChangeRecord saved = CorrectChange(db(), r.id, fix, read.values);
    // An emptied box becomes Null, while one holding blanks is stored as typed.
    EXPECT_TRUE(change("工作单位", r.id).isNull());
    EXPECT_EQ(change("联系方式", r.id).toString(), "   ");
    EXPECT_EQ(change("说明", r.id).toString(), "更名");
    EXPECT_EQ(change("开始收费日期", r.id).toString(), "2010-04-01");
    EXPECT_EQ(saved.plate, "沪A123");
    EXPECT_EQ(column("姓名", zh).toString(), "张三");  // the household is not touched

    // Changed by another workstation since read: refused; deleted: the fatal message.
    EXPECT_THROW(CorrectChange(db(), r.id, fix, read.values), ConcurrencyError);
    DeleteChange(db(), r.id);
    // Passes the up-to-date saved.values, so a stale baseline cannot be the cause: the missing row
    // alone must raise the separate error type.
    EXPECT_THROW(CorrectChange(db(), r.id, fix, saved.values), ChangeGoneError);
    EXPECT_EQ(count("业主信息变更"), 0);
}

TEST_F(OwnershipTest, RoomHistoryListsInDateOrderWhateverTheOrderOfEntry) {
    // The later date is entered first, so a list in order of entry would fail. The row for r102
    // shows that the list is limited to one room.
    AddEarlierChange(db(), r101, Input("QB-2", "2015-01-01", "李四", "新进户"));
    AddEarlierChange(db(), r101, Input("QB-1", "2010-01-01", "张三", "新进户"));
    AddEarlierChange(db(), r102, Input("QB-3", "2012-01-01", "王五", "新进户"));
    const QList<ChangeRecord> list = LoadRoomChanges(db(), r101);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].values.text1[kBox业主名称], "张三");
    const QStringList cells = ChangeGridCells(list[1]);
    EXPECT_EQ(cells.mid(0, 4), (QStringList{"QB-2", "2015-01-01", "新进户", "李四"}));
    EXPECT_EQ(cells.last(), QString::number(list[1].id));
}

TEST_F(OwnershipTest, NewHouseholdMovesOutTheSettledPredecessorInTheSameSave) {
    const qint64 old = addHousehold(r101, "张三");
    ChangeInput in = Input("QB-9", "2024-06-15", "李四", "新进户");
    in.text1[kBox起收日期] = "2024-07-01";  // not stored in this mode

    // Not settled: refused, nothing written.
    try {
        // Caught by hand rather than with EXPECT_THROW because the message text is checked too.
        AddHouseholdThroughChange(db(), r101, in);
        ADD_FAILURE() << "an unsettled household was moved out";
    } catch (const HouseholdInputError& e) {
        EXPECT_TRUE(e.text().contains(kNotSettledText));
    }
    // Only the predecessor is there: the refusal left neither a household nor a change record.
    EXPECT_EQ(count("业主表"), 1);
    EXPECT_EQ(count("业主信息变更"), 0);

    db().exec("UPDATE 业主表 SET 结账 = 1 WHERE ZH_ID = ?", {old});
    NewHouseholdResult r = AddHouseholdThroughChange(db(), r101, in);
    EXPECT_EQ(r.movedOut, QList<qint64>{old});
    EXPECT_EQ(column("说明", old).toString(), "迁出");
    // The new household's change date, 2024-06-15, becomes the predecessor's move-out date.
    EXPECT_EQ(column("退户日期", old).toString(), "2024-06-15");
    EXPECT_EQ(column("说明", r.zhId).toString(), "新进户");
    EXPECT_EQ(column("签报文号", r.zhId).toString(), "QB-9");
    EXPECT_TRUE(column("开始收费日期", r.zhId).isNull());
    EXPECT_EQ(change("ZH_ID", r.record.id).toLongLong(), r.zhId);
    EXPECT_TRUE(change("开始收费日期", r.record.id).isNull());
    EXPECT_EQ(count("业主表 WHERE S_ID = ? AND 说明 = '新进户'", {r101}), 1);

    // Another kind makes a household that is not current; the current one stays.
    NewHouseholdResult other = AddHouseholdThroughChange(db(), r101, Input("QB-10", "2024-06-20", "赵六", "更名"));
    // Only the kind 新进户 displaces the current household.
    EXPECT_TRUE(other.movedOut.isEmpty());
    EXPECT_EQ(column("说明", r.zhId).toString(), "新进户");
    EXPECT_EQ(column("说明", other.zhId).toString(), "更名");
}

TEST_F(OwnershipTest, DeskRoomNodesShowTheCurrentHouseholdAndToleratesTwo) {
    db().exec("UPDATE 室表 SET 字 = '室' WHERE S_ID = ?", {r102});
    // Room 101 gets a current and a moved-out household; only the current one may appear in the
    // node text.
    addHousehold(r101, "张三", "新进户", "2020-05-01");
    addHousehold(r101, "旧户", "迁出", "2001-01-01");
    const qint64 a = addHousehold(r102, "甲", "新进户", "");
    addHousehold(r102, "乙", "新进户", "");
    const qint64 noName = MakeHousehold(db(), {.room = r201, .name = QString(), .moveIn = "2022-02-02"});
    const QList<DeskRoom> rooms = LoadDeskRooms(db(), b1);
    ASSERT_EQ(rooms.size(), 3);
    // The text is room number, 字, move-in date and bracketed names, with no space before the date:
    // 101 and 2020-05-01 run together.
    EXPECT_EQ(rooms[0].text, "1012020-05-01 (张三)");
    EXPECT_EQ(rooms[1].text, "102室 (甲) (乙)");
    // With two current households both are named, but the node carries the ID of the first.
    EXPECT_EQ(rooms[1].zhId, a);
    EXPECT_EQ(rooms[2].text, "2012022-02-02");
    EXPECT_EQ(rooms[2].zhId, noName);
    // A room without a household shows its bare number and the ID 0.
    EXPECT_EQ(LoadDeskRooms(db(), b2).first().text, "301");
    EXPECT_EQ(LoadDeskRooms(db(), b2).first().zhId, 0);
}

TEST_F(OwnershipTest, SuccessionListsEveryHouseholdInMoveInOrder) {
    // Added before the older household, so the order of the rows must come from the move-in date.
    // The row without a date comes first.
    const qint64 now = MakeHousehold(db(), {.room = r101, .name = "李四", .moveIn = "2020-01-01", .mobile = "139"});
    const qint64 before = MakeHousehold(db(), {.room = r101, .name = "张三", .note = "迁出", .moveIn = "2010-01-01",
                                               .phone = "6612"});
    db().exec("UPDATE 业主表 SET 迁出注记日期 = '2019-12-31', 退户日期 = '2019-12-30' WHERE ZH_ID = ?", {before});
    MakeHousehold(db(), {.room = r101, .name = "无日期"});
    const QList<SuccessionRow> rows = LoadSuccession(db(), r101);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells[1], "无日期");
    EXPECT_EQ(rows[0].cells[3], " / ");
    // The first cell holds the move-out note date, or 当前业户 for the current household. Cell 3 joins
    // mobile and phone around a slash, which stays when either is empty.
    EXPECT_EQ(rows[1].cells[0], "2019-12-31");
    EXPECT_EQ(rows[1].cells[3], " / 6612");
    EXPECT_EQ(rows[1].cells[8], "2019-12-30");
    EXPECT_FALSE(rows[1].current);
    EXPECT_EQ(rows[2].cells[0], "当前业户");
    EXPECT_EQ(rows[2].cells[3], "139 / ");
    EXPECT_TRUE(rows[2].current);
    Q_UNUSED(now);
}

TEST_F(OwnershipTest, RenameHistoryAddsTheRenameAndWritesTheHouseholdTogether) {
    const qint64 zh = addHousehold(r101, "张三");
    db().exec("UPDATE 业主表 SET 备注 = '老住户' WHERE ZH_ID = ?", {zh});
    AddEarlierChange(db(), r101, Input("QB-1", "2010-01-01", "不属于该户"));  // no household: not listed
    EXPECT_TRUE(LoadHouseholdChanges(db(), zh).isEmpty());

    EXPECT_EQ(CheckRenameRow({"2024-13-01", "李四"})->message, "变更日期非法");
    // The box is the index into the row's cells, counted from 0: date, name, contact, workplace,
    // identity number, remark.
    EXPECT_EQ(CheckRenameRow({"2024-06-01", ""})->box, 1);
    const RenameAdded added = AddRename(db(), r101, zh, {"2024-06-01", "李四", "8888", "电厂", "3101", "更名登记"});
    EXPECT_EQ(change("说明", added.id).toString(), "更名");
    EXPECT_EQ(change("S_ID", added.id).toInt(), r101);
    EXPECT_EQ(column("姓名", zh).toString(), "李四");
    EXPECT_EQ(column("联系方式", zh).toString(), "8888");
    EXPECT_EQ(column("身份证", zh).toString(), "3101");
    // The typed remark is appended to the household's own on a new line, and the joined text is
    // returned to the caller.
    EXPECT_EQ(added.remark, "老住户\n更名登记");
    EXPECT_EQ(column("备注", zh).toString(), added.remark);

    // A listed row: rewritten alone, refused when another workstation changed it since.
    const RenameHistoryRow listed = LoadHouseholdChanges(db(), zh).first();
    RenameCells cells = listed.cells;
    cells[1] = "李四四";
    SaveRenameRow(db(), listed.id, zh, cells, listed.cells);
    EXPECT_EQ(change("姓名", listed.id).toString(), "李四四");
    EXPECT_EQ(column("姓名", zh).toString(), "李四");
    // The same call again: the stored name is now 李四四 while listed.cells still says 李四, just as if
    // another workstation had saved.
    EXPECT_THROW(SaveRenameRow(db(), listed.id, zh, cells, listed.cells), ConcurrencyError);
}
