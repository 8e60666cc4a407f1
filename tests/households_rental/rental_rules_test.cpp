/*
 * Calls the rental rules directly, with no window or database opened here. Tables pair an input
 * with the expected panel state or with the first message a check should give; the checks return
 * an empty result for input they accept, so EXPECT_FALSE on a check means the entry passes. Entry
 * helpers start from valid data and overwrite a few numbered boxes, which lets a case break just
 * what it names. The flat sheet test differs: it carries one sheet through load, replacement,
 * edits and save, and its later steps depend on the rows the earlier ones left.
 */
#include "households/rental_desk_state.h"
#include "households/rental_flat_sheet.h"
#include "households/rental_kits.h"
#include "households/rental_tenancy.h"
#include <gtest/gtest.h>

// What the tenant panel shows and allows for each kind of node and household.
TEST(RentalDeskState, EachNodeKindAndHousehold) {
    // The flags stand for moved in, accepted and ended, in that order. A tenancy that ended
    // without acceptance has its own value because the panel must come out the same as for an
    // accepted one that ended.
    const DeskHousehold none, waiting{false, false, false}, movedIn{true, false, false}, accepted{true, true, false},
        ended{true, true, true}, endedUnaccepted{true, false, true};
    struct Case {
        const char* what;
        DeskNode node;
        DeskHousehold household;
        bool shown;
        const char* status;
        bool confirm, equipment, checkOut;
        const char* caption;
        // The name is locked on a room whose household has moved in, but not on the tenancy node
        // of the same household. The signature goes off once a tenancy is accepted or ended, and
        // an ended tenancy carries the mark without the acceptance lock.
        bool tenancies, signature, nameLocked, acceptanceLocked, mark;
    };
    const Case cases[] = {
        {"opened", DeskNode::None, none, false, "", false, false, false, "退租处理", false, false, false, false, false},
        {"building", DeskNode::Building, none, false, "", false, false, false, "退租处理", false, false, false, false, false},
        {"vacant room", DeskNode::VacantRoom, none, true, "", true, false, false, "退租处理", true, true, false, false, false},
        {"room, not moved in", DeskNode::Room, waiting, true, "", true, true, false, "退租处理", true, true, false, false, false},
        {"room, moved in", DeskNode::Room, movedIn, true, "已入住", true, true, true, "退租处理", true, true, true, false, false},
        {"room, accepted", DeskNode::Room, accepted, true, "已入住", true, true, true, "退租处理", true, false, true, true, true},
        {"tenancy, not moved in", DeskNode::Tenancy, waiting, true, "", true, true, false, "退租处理", false, true, false, false, false},
        {"tenancy, moved in", DeskNode::Tenancy, movedIn, true, "已入住", true, true, true, "退租处理", false, true, false, false, false},
        {"tenancy, accepted", DeskNode::Tenancy, accepted, true, "已入住", true, true, true, "退租处理", false, false, false, true, true},
        {"ended tenancy", DeskNode::Tenancy, ended, true, "已退租", false, false, true, "退租信息", false, false, false, false, true},
        {"ended, never accepted", DeskNode::Tenancy, endedUnaccepted, true, "已退租", false, false, true, "退租信息", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeskPanelState s = DeskStateFor(c.node, c.household);
        EXPECT_EQ(s.panelShown, c.shown);
        EXPECT_EQ(s.status, QString::fromUtf8(c.status));
        EXPECT_EQ(s.confirm, c.confirm);
        EXPECT_EQ(s.equipment, c.equipment);
        EXPECT_EQ(s.checkOut, c.checkOut);
        EXPECT_EQ(s.checkOutCaption, QString::fromUtf8(c.caption));
        EXPECT_EQ(s.tenancies, c.tenancies);
        EXPECT_EQ(s.signature, c.signature);
        EXPECT_EQ(s.nameLocked, c.nameLocked);
        EXPECT_EQ(s.acceptanceLocked, c.acceptanceLocked);
        EXPECT_EQ(s.acceptanceMark, c.mark);
        // A kit is taken over only before the acceptance, and never for a vacant room.
        EXPECT_EQ(s.standardKit, c.node != DeskNode::VacantRoom && c.shown && c.confirm && !c.mark);
    }
    // A new tenant starts with both boxes clear.
    EXPECT_TRUE(DeskStateFor(DeskNode::VacantRoom).clearTicks);
    EXPECT_FALSE(DeskStateFor(DeskNode::Room, movedIn).clearTicks);
}

// The first problem of a check-in, in the order of the checks.
TEST(RentalCheckIn, ChecksInOrder) {
    // Name and move-in date are filled in, and every other box stays empty unless a case sets it.
    // The given boxes are written last, so a case can also blank or spoil one of the two defaults.
    auto entry = [](std::initializer_list<std::pair<int, const char*>> boxes) {
        TenantEntry e;
        e.text2[0] = "张三";
        e.text2[6] = "2024-06-01";
        for (const auto& [i, t] : boxes) e.text2[i] = QString::fromUtf8(t);
        return e;
    };
    // The first case spoils both name and move-in date, and the name must win. An acceptance date
    // in box 11 makes further boxes required: 17, then 12, then the readings from 13 on. Box 5 is
    // refused for a single space although an empty one passes.
    const std::pair<TenantEntry, const char*> cases[] = {
        {entry({{0, "   "}, {6, "x"}}), "请输入业户姓名"},
        {entry({{4, "2024-02-30"}}), "申请日期非法"},
        {entry({{5, " "}}), "批准日期非法"},
        {entry({{6, ""}}), "入住日期非法"},
        {entry({{7, "明天"}}), "开始收费日期非法"},
        {entry({{11, "2024-13-01"}}), "入住验收日期非法"},
        {entry({{11, "2024-06-02"}}), "请输入验收单编号"},
        {entry({{11, "2024-06-02"}, {17, "YS"}}), "请输入物业管家姓名"},
        {entry({{11, "2024-06-02"}, {17, "YS"}, {12, "刘"}}), "请输入平段抄见数"},
        {entry({{11, "2024-06-02"}, {17, "YS"}, {12, "刘"}, {13, "1"}, {14, "1"}, {15, "1"}}), "请输入燃气表抄见数"},
        {entry({{11, "2024-06-02"}, {17, "YS"}, {12, "刘"}, {13, "1"}, {14, "一百"}, {15, "1"}, {16, "1"}}), "谷段抄见数非法"},
        // Readings typed without an acceptance are numbers too.
        {entry({{16, "12.5度"}}), "燃气表抄见数非法"},
        {entry({{13, "-5"}}), "平段抄见数“-5”不能为负数，请改正！"},
    };
    for (const auto& [e, message] : cases) {
        auto problem = CheckCheckIn(e);
        // ASSERT stops the test here, since the next line dereferences the optional problem.
        ASSERT_TRUE(problem) << message;
        EXPECT_EQ(problem->message, QString::fromUtf8(message));
    }
    // Dates may use slashes and leave out leading zeros, and a reading of 0 does not count as
    // negative.
    EXPECT_FALSE(CheckCheckIn(entry({{4, "2024/5/1"}, {13, "0"}})));
    EXPECT_FALSE(CheckCheckIn(entry({{11, "2024-06-02"}, {17, "YS"}, {12, "刘"}, {13, "1"}, {14, "2"}, {15, "3"}, {16, "4.5"}})));
}

TEST(RentalCheckOut, ChecksInOrder) {
    auto entry = [](std::initializer_list<std::pair<int, const char*>> boxes) {
        CheckOutEntry e;
        // A complete check-out. Boxes 6 and 9 are blank on purpose: the entry passes without them.
        const char* full[kCheckOutBoxes] = {"2024-06-30", "2024-06-29", "1", "2", "3", "4", "", "TZ-1", "刘强", ""};
        for (int i = 0; i < kCheckOutBoxes; ++i) e.text1[i] = QString::fromUtf8(full[i]);
        for (const auto& [i, t] : boxes) e.text1[i] = QString::fromUtf8(t);
        return e;
    };
    // Where two boxes are wrong the earlier check answers: the check-out date before the receipt
    // number in box 7, and box 7 before the housekeeper in box 8. June has 30 days, so 2024-6-31
    // is no date.
    const std::pair<CheckOutEntry, const char*> cases[] = {
        {entry({{0, ""}, {7, ""}}), "退租日期非法"},
        {entry({{1, "2024-6-31"}}), "退租验收日期非法"},
        {entry({{7, ""}, {8, ""}}), "请输入验收单编号"},
        {entry({{8, ""}}), "请输入物业管家姓名"},
        {entry({{2, ""}}), "请输入平段抄见数"},
        {entry({{5, ""}}), "请输入燃气表抄见数"},
        {entry({{3, "1234.5度"}}), "谷段抄见数非法"},
        {entry({{4, "a1"}}), "水表抄见数非法"},
        {entry({{2, "-5"}}), "退租时的平段抄见数“-5”不能为负数，请改正！"},
    };
    for (const auto& [e, message] : cases) {
        auto problem = CheckCheckOut(e);
        ASSERT_TRUE(problem) << message;
        EXPECT_EQ(problem->message, QString::fromUtf8(message));
    }
    EXPECT_FALSE(CheckCheckOut(entry({})));
    // A meter does not run backwards between check-in and check-out.
    TenantEntry in;
    // Box 14 of the check-in is compared with box 3 of the check-out. The default there is 2 as
    // well, and an equal reading passes; 1.5 is below 2 and is refused. The readings left blank in
    // the check-in bring no complaint.
    in.text2[14] = "2";
    EXPECT_FALSE(CheckCheckOut(entry({}), &in));
    const auto below = CheckCheckOut(entry({{3, "1.5"}}), &in);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->message, "退租时的谷段抄见数1.5小于入住时的抄见数2，请核对！");
    // The problem points at the check-out box, not at box 14 of the check-in.
    EXPECT_EQ(below->box, 3);
}

TEST(RentalTexts, TenanciesExchangeNotesAndKits) {
    EXPECT_EQ(TenancyText({1, "张三", "2024-06-01", {}, true}), "张三 入住日期：2024-06-01");
    EXPECT_EQ(TenancyText({1, "张三", "2024-06-01", "2024-06-30", false}), "张三 入住日期：2024-06-01 退租日期：2024-06-30");
    // The check-out label is printed even with an empty date, so an empty date alone does not drop
    // it.
    EXPECT_EQ(TenancyText({1, "李四", {}, {}, false}), "李四 入住日期： 退租日期：");

    EXPECT_EQ(ExchangeNote("门坏了", "A-2"), "门坏了 [A-2]");
    EXPECT_EQ(ExchangeNote("门坏了", ""), "门坏了 []");
    // The split is made at the first bracket, and the space before it stays with the note. Joining
    // and splitting therefore does not give back the exact note: "门坏了" returns with a trailing
    // space.
    EXPECT_EQ(SplitExchangeNote("门坏了 [A-2]"), std::make_pair(QString("门坏了 "), QString("A-2")));
    // A bracket inside the note itself moves the split forward, and the rest up to the final
    // bracket lands in the second part.
    EXPECT_EQ(SplitExchangeNote("见[附件] [A-2]"), std::make_pair(QString("见"), QString("附件] [A-2")));
    EXPECT_EQ(SplitExchangeNote("别的程序写的"), std::make_pair(QString("别的程序写的"), QString()));

    // The counter is padded to four digits but not cut, so 10000 takes five.
    EXPECT_EQ(KitNumber("01", 1), "01-0001");
    EXPECT_EQ(KitNumber("01", 10000), "01-10000");
    EXPECT_EQ(KitNodeText({"01-0001", "标配 [新]", "一室", "标配"}), "01-0001 标配 [新] [一室]");
    EXPECT_EQ(CheckKitHeader("  ", ""), "请输入类别名称");
    EXPECT_EQ(CheckKitHeader("标配", " "), "请输入对于房型");

    KitItem item{0, "01-0001", "家具", "床", "", "张", "1.5", "", "", ""};
    EXPECT_FALSE(CheckKitItem(item));
    // Copying the valid item for each field leaves one gap at a time, which shows that none of the
    // four may be empty.
    for (QString KitItem::*field : {&KitItem::类别, &KitItem::名称, &KitItem::单位, &KitItem::数量}) {
        KitItem missing = item;
        missing.*field = "";
        EXPECT_EQ(CheckKitItem(missing), "数据不完整，请核对！");
    }
    // "1e5" has to be refused explicitly, because QString's own number conversion would accept the
    // exponent.
    for (const char* bad : {"-", "1-2", ".", "1e5"}) {
        item.数量 = bad;
        EXPECT_TRUE(CheckKitItem(item)) << bad;
    }
    EXPECT_EQ(CheckKitListEntry(KitList::Categories, {}), "请输入类别名称");
    EXPECT_EQ(CheckKitListEntry(KitList::RepairUnits, {0, " ", {}, {}}), "请输入单位名称");
    // A row number puts "第3行的" in front of the message; the check of a single kit item gives the
    // same text without it.
    EXPECT_EQ(CheckQuantity(".", 3), "第3行的数量(费)“.”不是数字，请核对！");
    EXPECT_EQ(CheckQuantity("-1", 3), "第3行的数量(费)“-1”不能为负数，请核对！");
    item.数量 = "-1";
    EXPECT_EQ(CheckKitItem(item), "数量(费)“-1”不能为负数，请核对！");
    // An empty quantity passes this check by itself. It is the completeness check of the kit item
    // that refuses it.
    EXPECT_FALSE(CheckQuantity(""));
}

namespace {
// An id of 0 marks a row not stored yet. The quantity of 1 matters later, where the test compares
// it with the value as read.
FlatItem RentalRow(qint64 id, const char* form, const char* name, const char* ended = "") {
    FlatItem f;
    f.id = id;
    f.形式 = QString::fromUtf8(form);
    f.名称 = QString::fromUtf8(name);
    f.终止日期 = QString::fromUtf8(ended);
    f.数量 = "1";
    return f;
}
QStringList RentalNames(const FlatSheet& s) {
    QStringList out;
    for (const FlatSheet::Row& r : s.rows()) out << r.item.名称;
    return out;
}
}

// A new standard kit takes the present standard rows out, keeps the leased rows in their
// order and the ended history, and its stored rows go with the next save.
TEST(RentalFlatSheet, ReplacingAStandardKit) {
    FlatSheet s;
    // Rows 1 and 4 are standard and still present. Row 3 is standard too but has an end date, so
    // the replacement must leave it.
    s.load({RentalRow(1, "标配", "床"), RentalRow(2, "租赁", "空调"), RentalRow(3, "标配", "柜", "2024-01-05"),
            RentalRow(4, "标配", "桌"), RentalRow(5, "租赁", "冰箱")});
    EXPECT_TRUE(s.hasStandard());
    EXPECT_FALSE(s.hasChanges());
    s.replaceStandardKit({RentalRow(0, "标配", "新床"), RentalRow(0, "标配", "新桌")});
    EXPECT_EQ(RentalNames(s), (QStringList{"空调", "柜", "冰箱", "新床", "新桌"}));
    FlatListSave save = s.pendingSave();
    // The stored ids come out from the bottom row up, 4 before 1.
    EXPECT_EQ(save.replacedStandard, (QList<qint64>{4, 1}));
    EXPECT_EQ(save.inserts.size(), 2);

    // An unsaved kit replaced again leaves nothing of it behind.
    s.replaceStandardKit({RentalRow(0, "标配", "第三套")});
    // The second replacement finds no more stored standard rows, so the list stays at 4 and 1
    // while the two unsaved rows vanish from the inserts.
    save = s.pendingSave();
    EXPECT_EQ(save.inserts.size(), 1);
    EXPECT_EQ(save.replacedStandard.size(), 2);

    // Edits: a stored row becomes an update (with what was read), a new row stays an insert.
    s.edit(0, FlatSheet::Field::数量, "2");
    s.edit(0, FlatSheet::Field::数量, "1");  // typed back: still written
    s.edit(3, FlatSheet::Field::编号, "X-1");
    save = s.pendingSave();
    ASSERT_EQ(save.updates.size(), 1);
    EXPECT_EQ(save.updates[0].名称, "空调");
    // The copy as read keeps the quantity from loading, whatever was typed in between.
    EXPECT_EQ(save.updatesAsRead[0].数量, "1");
    ASSERT_EQ(save.inserts.size(), 1);
    EXPECT_EQ(save.inserts[0].编号, "X-1");

    // The ids go to the inserted rows, here the single one at index 3, which also takes the date
    // as its start. After this nothing is pending.
    s.saved({99}, "2024-06-30");
    EXPECT_FALSE(s.hasChanges());
    EXPECT_EQ(s.item(3).id, 99);
    EXPECT_EQ(s.item(3).开始日期, "2024-06-30");
}
