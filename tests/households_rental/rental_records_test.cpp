/*
 * Tests the rental save and load functions directly against the database, without a window. A test
 * usually checks a tenant in, keeps the returned household key, and passes it to the check-out,
 * flat list, exchange or kit calls, then reads the raw columns back. Much of it concerns refusals:
 * ConcurrencyError stands for a state that has changed or no longer fits, HouseholdInputError for
 * values that cannot be accepted, and after many refusals the rows are read again to show that
 * nothing was written. Second connections and threads play the other workstations.
 */
#include "households/household_record.h"
#include "households/rental_equipment.h"
#include "rental_fixture.h"
#include <atomic>
#include <thread>

class RentalRecords : public RentalTest {};

TEST_F(RentalRecords, CheckInStoresTheTenantAndItsAcceptance) {
    TenantEntry e = checkIn(" 张三 ", true);
    // Stored as 2024-05-01: the save brings a date typed with slashes and single digits into the
    // ISO form of the other date columns.
    e.text2[4] = "2024/5/1";
    e.text2[1] = "  ";  // a telephone of blanks stays blanks
    e.text2[10] = "墙面完好";
    e.sms = true;
    // Set before the save, which writes the current user code into CZY_DH along with the time
    // stamp.
    gUserCode = "1002";
    // Key 0 asks for a new row and the call returns its key; passing an existing key, as later
    // tests do, updates that row instead.
    const qint64 zh = SaveCheckIn(db(), 0, r101, e);
    EXPECT_EQ(column("S_ID", zh).toInt(), r101);
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    EXPECT_EQ(column("姓名", zh).toString(), " 张三 ");
    EXPECT_EQ(column("固定电话", zh).toString(), "  ");
    EXPECT_TRUE(column("移动电话", zh).isNull());
    EXPECT_EQ(column("购房日期", zh).toString(), "2024-05-01");
    EXPECT_TRUE(column("交房日期", zh).isNull());
    EXPECT_EQ(column("入住验收日期", zh).toString(), "2024-06-02");
    EXPECT_DOUBLE_EQ(column("入住燃气表", zh).toDouble(), 100.5);
    EXPECT_EQ(column("入住承租人签字", zh).toInt(), 1);
    EXPECT_EQ(column("短信", zh).toInt(), 1);
    EXPECT_EQ(column("CZY_DH", zh).toString(), "1002");
    EXPECT_EQ(column("updatedate", zh).toString(), "2024-06-30 09:00:00");

    // Shown again: the readings as numbers, a tenant without readings "0".
    const std::optional<TenantRecord> r = LoadTenant(db(), zh);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->entry.text2[13], "100.5");
    EXPECT_TRUE(r->movedIn() && r->accepted() && !r->movedOut());
    const qint64 other = SaveCheckIn(db(), 0, r102, checkIn("李四"));
    // Display and storage differ here: readings that were not entered are NULL in the table but
    // load as "0". Saving a loaded entry again therefore turns the NULL into a stored 0, which the
    // update test below relies on.
    EXPECT_EQ(LoadTenant(db(), other)->entry.text2[16], "0");
    EXPECT_TRUE(column("入住平段", other).isNull());

    // The register's rule: a room holds one current household.
    EXPECT_THROW(SaveCheckIn(db(), 0, r101, checkIn("王五")), ConcurrencyError);
    EXPECT_EQ(count("业主表 WHERE S_ID = ?", {r101}), 1);
    // Bad input never reaches the table.
    TenantEntry bad = checkIn("赵六");
    bad.text2[14] = "abc";
    EXPECT_THROW(SaveCheckIn(db(), 0, r103, bad), HouseholdInputError);
    EXPECT_EQ(count("业主表 WHERE S_ID = ?", {r103}), 0);
}

// Two workstations check into one flat at once: one wins, the other is told, and the room
// holds one tenant.
TEST_F(RentalRecords, TwoWorkstationsCheckingIntoOneFlat) {
    std::atomic<int> saved{0}, refused{0}, failed{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w) {
        threads.emplace_back([&, w] {
            // Each thread opens a connection of its own instead of sharing db(), so the two saves
            // really compete in the database and not inside one connection.
            std::unique_ptr<Db> ws = openSecond();
            try {
                SaveCheckIn(*ws, 0, r101, checkIn(QStringLiteral("租户%1").arg(w), true));
                ++saved;
            } catch (const ConcurrencyError&) {
                // The loser has to arrive here. A database error reaching the caller instead would
                // be counted as failed and break the test, even if the room still ended up with
                // one tenant.
                ++refused;
            } catch (const DbError&) {
                ++failed;
            }
        });
    }
    // The counters and the table are final only after both threads have been joined.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(count("业主表 WHERE S_ID = ?", {r101}), 1);
}

TEST_F(RentalRecords, AnUpdateOverAnotherWorkstationsChangeOrAfterTheCheckOutIsRefused) {
    const qint64 zh = SaveCheckIn(db(), 0, r101, checkIn("张三"));
    // This read is taken before the other workstation saves, so it becomes the outdated baseline
    // for the refused update below.
    const TenantEntry mine = LoadTenant(db(), zh)->entry;
    auto other = openSecond();
    const TenantEntry theirRead = LoadTenant(*other, zh)->entry;
    TenantEntry theirs = theirRead;
    theirs.text2[2] = "13900001111";
    SaveCheckIn(*other, zh, r101, theirs, &theirRead);
    TenantEntry edited = mine;
    edited.text2[8] = "新单位";
    // The two users edited different fields, yet the save is refused and not merged: the stored
    // mobile number no longer matches the one in the baseline. The employer column staying NULL
    // shows that no part of the edit was written.
    EXPECT_THROW(SaveCheckIn(db(), zh, r101, edited, &mine), ConcurrencyError);
    EXPECT_EQ(column("移动电话", zh).toString(), "13900001111");
    EXPECT_TRUE(column("工作单位", zh).isNull());

    // Read again, the acceptance is added to the same row.
    TenantEntry again = LoadTenant(db(), zh)->entry;
    // The baseline has to be copied before the entry is edited; taken afterwards it would hold the
    // new values and no longer match the stored row.
    const TenantEntry asRead = again;
    again.text2[11] = "2024-06-05";
    again.text2[12] = "刘强";
    again.text2[17] = "YS-9";
    SaveCheckIn(db(), zh, r101, again, &asRead);
    EXPECT_EQ(count("业主表"), 1);
    EXPECT_EQ(column("入住验收日期", zh).toString(), "2024-06-05");
    EXPECT_DOUBLE_EQ(column("入住平段", zh).toDouble(), 0);  // shown "0", stored 0

    SaveCheckOut(db(), zh, checkOut());
    const TenantEntry late = LoadTenant(db(), zh)->entry;
    // The entry and its baseline are both fresh and equal to the stored row, so the refusal comes
    // from the completed check-out and not from a difference in the data.
    EXPECT_THROW(SaveCheckIn(db(), zh, r101, late, &late), ConcurrencyError);
}

TEST_F(RentalRecords, CheckOutGoesThroughTheRegistersMoveOut) {
    const qint64 zh = SaveCheckIn(db(), 0, r101, checkIn("张三", true));
    const qint64 item = addFlatItem(zh, kStandardForm, "床");
    CheckOutEntry e = checkOut();
    // Readings below the stored check-in ones (100.5) are refused, whatever the caller checked.
    e.text1[3] = "88.25";
    EXPECT_THROW(SaveCheckOut(db(), zh, e), HouseholdInputError);
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    e.text1[3] = "188.25";
    e.text1[9] = "合同期满";
    gUserCode = "1004";
    SaveCheckOut(db(), zh, e);
    EXPECT_EQ(column("说明", zh).toString(), "迁出");
    EXPECT_EQ(column("退户日期", zh).toString(), "2024-06-30");
    EXPECT_EQ(column("迁出注记日期", zh).toString(), "2024-06-30");
    EXPECT_EQ(column("备注", zh).toString(), "合同期满");
    EXPECT_EQ(column("退租验收单编号", zh).toString(), "TZ-1");
    EXPECT_DOUBLE_EQ(column("退租谷段", zh).toDouble(), 188.25);
    // No text was entered for this column, and the check-out stores an empty string, not NULL.
    // That differs from the check-in, where an empty mobile number becomes NULL.
    EXPECT_EQ(column("退租验收情况", zh).toString(), "");
    EXPECT_FALSE(column("退租验收情况", zh).isNull());
    EXPECT_EQ(column("退租承租人签字", zh).toInt(), 1);
    EXPECT_EQ(column("CZY_DH", zh).toString(), "1004");
    // The flat's list is left as it was.
    EXPECT_EQ(count("业主套内设备清单 WHERE ID = ? AND 终止日期 IS NULL", {item}), 1);
    // Shown again, read-only.
    const std::optional<TenantRecord> r = LoadTenant(db(), zh);
    EXPECT_TRUE(r->movedOut());
    EXPECT_EQ(r->checkOut.text1[3], "188.25");
    EXPECT_EQ(r->checkOut.text1[9], "合同期满");
    EXPECT_TRUE(r->checkOut.signedOut);

    // A second check-out of the same tenant (another workstation got there first) is refused.
    EXPECT_THROW(SaveCheckOut(db(), zh, checkOut()), ConcurrencyError);
    // The room takes a new tenant.
    EXPECT_NO_THROW(SaveCheckIn(db(), 0, r101, checkIn("李四")));
    // A check-out before the move-in is refused by the register's rule.
    const qint64 early = SaveCheckIn(db(), 0, r102, checkIn("王五"));
    CheckOutEntry before = checkOut();
    // The move-in was 2024-06-01, so this date is a month too early. The tenant was checked in
    // without readings, which leaves the date as the reason for the refusal.
    before.text1[0] = "2024-05-01";
    EXPECT_THROW(SaveCheckOut(db(), early, before), HouseholdInputError);
    EXPECT_EQ(column("说明", early).toString(), "新进户");
}

TEST_F(RentalRecords, RoomsAndTenancies) {
    const qint64 old = SaveCheckIn(db(), 0, r101, checkIn("张三"));
    SaveCheckOut(db(), old, checkOut());
    const qint64 now = SaveCheckIn(db(), 0, r101, checkIn("李四"));
    const int r9 = addRoom(b1, "9", 40.0);
    const QList<RentalRoom> rooms = LoadRentalRooms(db(), b1);
    ASSERT_EQ(rooms.size(), 4);
    EXPECT_EQ(rooms[0].sId, r9);  // 9 before 101
    // Room 101 has two household rows by now. The one that moved out is passed over and the open
    // one is reported; room 102, which never had a tenant, reports 0.
    EXPECT_EQ(rooms[1].currentZhId, now);
    EXPECT_EQ(rooms[2].currentZhId, 0);
    // Room 103 was added without an area, which loads as 0.
    EXPECT_DOUBLE_EQ(rooms[3].area, 0);
    // The office-wide load returns the rooms grouped under their building's id, so one lookup
    // gives the same four rooms.
    EXPECT_EQ(LoadOfficeRentalRooms(db(), "01").value(b1).size(), 4);
    const QList<Tenancy> t = LoadTenancies(db(), r101);
    ASSERT_EQ(t.size(), 2);
    // Tenancies come oldest first, and the text leaves out the move-out part while the tenant
    // still lives there.
    EXPECT_EQ(TenancyText(t[0]), "张三 入住日期：2024-06-01 退租日期：2024-06-30");
    EXPECT_EQ(TenancyText(t[1]), "李四 入住日期：2024-06-01");
}

TEST_F(RentalRecords, KitsAreNumberedPerOfficeAndNeverTwice) {
    // The office's highest serial is 2; the number for 3 is taken by a kit of another office.
    addKit("01-0003", "别处的", "x", "标配", 1, "02");
    const Kit k = CreateKit(db(), "01", "两室一厅标配", "两室一厅", "标配");
    // Highest serial 2 gives 3, but 01-0003 exists already, so the search moves on to 4. The
    // serial is stored as 4 too, which keeps it in step with the number.
    EXPECT_EQ(k.number, "01-0004");
    EXPECT_EQ(db().scalar("SELECT 流水号 FROM 公租房套内配套设备表 WHERE 配套编号 = '01-0004'").toInt(), 4);
    // The borrowed row gave office 02 a highest serial of 1, so its next kit gets serial 2 under
    // its own prefix. The prefix 01 in that row's number plays no part.
    EXPECT_EQ(CreateKit(db(), "02", "一室", "一室", "租赁").number, "02-0002");
    EXPECT_THROW(CreateKit(db(), "01", "无形式", "一室", ""), HouseholdInputError);
    // The database keeps numbers unique.
    EXPECT_THROW(addKit("01-0004", "重复", "x", "标配", 9), DbError);

    // Eight workstations creating kits at once: every one gets a number of its own.
    std::atomic<int> made{0}, failed{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 8; ++w) {
        threads.emplace_back([&] {
            std::unique_ptr<Db> ws = openSecond();
            try {
                CreateKit(*ws, "01", "并发", "一室", "标配");
                ++made;
            } catch (const DbError&) {
                ++failed;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(made.load(), 8);
    // Two kits from the fixture, 01-0004 and the eight made by the threads. The row numbered
    // 01-0003 belongs to office 02, and the refused inserts added nothing.
    EXPECT_EQ(count("公租房套内配套设备表 WHERE 管理处 = '01'"), 11);
    EXPECT_EQ(count("(SELECT 配套编号 FROM 公租房套内配套设备表 GROUP BY 配套编号 HAVING COUNT(*) > 1) d"), 0);

    // Ended kits are listed nowhere, neither are their items.
    addKit("01-0099", "旧租赁", "x", "租赁", 99, "01", "2023-12-31");
    addKitItem("01-0099", "家电", "电视", "", "台", 1);
    QStringList numbers;
    for (const Kit& kit : LoadKits(db(), "01")) numbers << kit.number;
    EXPECT_FALSE(numbers.contains("01-0099"));
    // These are the two items of the fixture's lease kit; the television is left out because its
    // kit has ended, although the item row carries no end of its own.
    EXPECT_EQ(LoadLeaseItems(db(), "01").size(), 2);
}

TEST_F(RentalRecords, KitItemsAndLookupLists) {
    // Id 0 makes this an insert, and the empty model is stored as NULL.
    KitItem item{0, "01-0002", "家电", "洗衣机", "", "台", "30", "", "", ""};
    const qint64 id = SaveKitItem(db(), item);
    EXPECT_TRUE(db().scalar("SELECT 规格型号 FROM 公租房套内配套设备详细表 WHERE ID = ?", {id}).isNull());
    item.id = id;
    item.kit = "01-0001";  // an item keeps its kit
    item.数量 = "2.5";
    SaveKitItem(db(), item);
    // The other kit number passed with the update is ignored without an error, while the new
    // quantity is written.
    EXPECT_EQ(db().scalar("SELECT 配套编号 FROM 公租房套内配套设备详细表 WHERE ID = ?", {id}).toString(), "01-0002");
    item.数量 = "-";
    EXPECT_THROW(SaveKitItem(db(), item), HouseholdInputError);
    const QList<KitItem> items = LoadKitItems(db(), "01-0002");
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].名称, "洗衣机");  // by category, then name: 冰箱, 洗衣机, 空调
    EXPECT_EQ(items[1].数量, "2.5");
    // The item itself is valid, but no kit has this number. That is reported as a concurrency
    // error, the same as for a kit that disappeared after it was read.
    EXPECT_THROW(SaveKitItem(db(), KitItem{0, "01-9999", "家电", "x", "", "台", "1", "", "", ""}), ConcurrencyError);

    const qint64 owner = SaveKitListEntry(db(), KitList::Owners, "01", {0, "房管局", "", "张"});
    SaveKitListEntry(db(), KitList::RepairUnits, "01", {0, "维修站", "110", ""});
    SaveKitListEntry(db(), KitList::Categories, "01", {0, "家具", {}, {}});
    EXPECT_EQ(db().scalar("SELECT 联系电话 FROM 公租房配套设备产权及维修单位设置 WHERE ID = ?", {owner}).isNull(), true);
    // Owners and repair units share one table and are told apart by kind, so each list has to
    // return its own name only. Categories are kept in a different table.
    EXPECT_EQ(KitListNames(db(), KitList::Owners, "01"), QStringList{"房管局"});
    EXPECT_EQ(KitListNames(db(), KitList::RepairUnits, "01"), QStringList{"维修站"});
    EXPECT_TRUE(KitListNames(db(), KitList::Owners, "02").isEmpty());
    EXPECT_THROW(SaveKitListEntry(db(), KitList::Categories, "01", {0, " ", {}, {}}), HouseholdInputError);
    EndKitListEntry(db(), KitList::Owners, owner);
    EXPECT_TRUE(KitListNames(db(), KitList::Owners, "01").isEmpty());
    // The ended owner and the repair unit.
    EXPECT_EQ(count("公租房配套设备产权及维修单位设置"), 2);  // ended, not deleted
    // An ended entry cannot be renamed either; its key still exists, but the save treats it as
    // changed by someone else.
    EXPECT_THROW(SaveKitListEntry(db(), KitList::Owners, "01", {owner, "改名", {}, {}}), ConcurrencyError);
}

// A save is all or nothing: the replaced kit's stored rows go, new rows come, edited rows
// are written only over what was read.
TEST_F(RentalRecords, SavingAFlatList) {
    const qint64 zh = SaveCheckIn(db(), 0, r101, checkIn("张三"));
    const qint64 oldBed = addFlatItem(zh, kStandardForm, "旧床");
    const qint64 aircon = addFlatItem(zh, kLeaseForm, "空调");
    FlatListSave save;
    // Rows to be removed are named by key, so the leased air conditioner is not affected by the
    // kit change.
    save.replacedStandard = {oldBed};
    FlatItem bed = FlatItemOfKit(LoadKitItems(db(), "01-0001").first(), kStandardForm);
    save.inserts = {bed};
    FlatItem edited = LoadFlatItems(db(), zh).last();
    ASSERT_EQ(edited.id, aircon);
    // The row is stored here before it is edited. The save compares this copy with the table and
    // writes the edited one only if they still agree.
    save.updatesAsRead = {edited};
    edited.数量 = "";
    edited.编号 = "KT-1";
    save.updates = {edited};
    const QList<qint64> keys = SaveFlatList(db(), zh, save);
    // The returned keys belong to the inserted rows: one insert gives one key, although the same
    // save also deleted and updated a row.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(count("业主套内设备清单 WHERE ID = ?", {oldBed}), 0);
    EXPECT_EQ(db().scalar("SELECT 开始日期 FROM 业主套内设备清单 WHERE ID = ?", {keys[0]}).toString(), "2024-06-30");
    EXPECT_TRUE(db().scalar("SELECT 数量 FROM 业主套内设备清单 WHERE ID = ?", {aircon}).isNull());

    // Another workstation changed the row meanwhile: nothing of the save is written.
    const FlatItem stale = LoadFlatItems(db(), zh).last();
    db().exec("UPDATE 业主套内设备清单 SET 备注 = '别处改的' WHERE ID = ?", {aircon});
    FlatListSave second;
    second.inserts = {bed};
    FlatItem mine = stale;
    mine.备注 = "我的";
    second.updates = {mine};
    second.updatesAsRead = {stale};
    EXPECT_THROW(SaveFlatList(db(), zh, second), ConcurrencyError);
    // Still the new bed and the air conditioner. The insert in the same save was valid by itself,
    // and a third row here would mean that it had survived the refused update.
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ?", {zh}), 2);
    // A quantity that is no number is refused before anything is written.
    second.updates.clear();
    // With the outdated update gone, the bad quantity is the one thing left that can cause a
    // refusal.
    second.updatesAsRead.clear();
    second.inserts[0].数量 = ".";
    EXPECT_THROW(SaveFlatList(db(), zh, second), HouseholdInputError);
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ?", {zh}), 2);
    // Standard items are never deleted.
    EXPECT_THROW(DeleteFlatItem(db(), zh, keys[0]), HouseholdInputError);
    DeleteFlatItem(db(), zh, aircon);
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ?", {zh}), 1);
    // The list of a tenant who has moved out is not written.
    SaveCheckOut(db(), zh, checkOut());
    // The same bed was saved without trouble earlier, so it is the move-out that blocks it now.
    EXPECT_THROW(SaveFlatList(db(), zh, {{bed}, {}, {}, {}}), ConcurrencyError);
}

TEST_F(RentalRecords, ReturnsAndExchangesEndTheRowOnce) {
    const qint64 zh = SaveCheckIn(db(), 0, r101, checkIn("张三", true));
    const qint64 aircon = addFlatItem(zh, kLeaseForm, "空调");
    const qint64 bed = addFlatItem(zh, kStandardForm, "床", {}, "C-1");
    ReturnFlatItem(db(), zh, aircon, "2024-06-20", "不再租用");
    EXPECT_EQ(db().scalar("SELECT 终止日期 FROM 业主套内设备清单 WHERE ID = ?", {aircon}).toString(), "2024-06-20");
    EXPECT_THROW(ReturnFlatItem(db(), zh, aircon, "2024-06-21", "再还一次"), ConcurrencyError);
    // The refused second return must leave the first one's remark in place, as it does the end
    // date.
    EXPECT_EQ(db().scalar("SELECT 备注 FROM 业主套内设备清单 WHERE ID = ?", {aircon}).toString(), "不再租用");

    // The replacement starts as a copy of the stored bed, old key included. The exchange must
    // still create a separate row, which the checks on the returned key confirm.
    FlatItem replacement = LoadFlatItems(db(), zh).first();
    ASSERT_EQ(replacement.id, bed);
    replacement.编号 = "C-2";
    const qint64 fresh = ExchangeFlatItem(db(), zh, bed, "2024-06-01", "床板断裂", replacement);
    // The old row's remark is the reason followed by the replacement's number in brackets, which
    // links the two rows.
    EXPECT_EQ(db().scalar("SELECT 备注 FROM 业主套内设备清单 WHERE ID = ?", {bed}).toString(), "床板断裂 [C-2]");
    EXPECT_EQ(db().scalar("SELECT 终止日期 FROM 业主套内设备清单 WHERE ID = ?", {bed}).toString(), "2024-06-01");
    // The old item ends on the exchange date given, 2024-06-01, while the new one starts on the
    // clock's current date.
    EXPECT_EQ(db().scalar("SELECT 开始日期 FROM 业主套内设备清单 WHERE ID = ?", {fresh}).toString(), "2024-06-30");
    EXPECT_EQ(db().scalar("SELECT 编号 FROM 业主套内设备清单 WHERE ID = ?", {fresh}).toString(), "C-2");
    EXPECT_TRUE(db().scalar("SELECT 备注 FROM 业主套内设备清单 WHERE ID = ?", {fresh}).isNull());
    // Exchanged twice (another workstation first): neither the end nor a second replacement.
    EXPECT_THROW(ExchangeFlatItem(db(), zh, bed, "2024-06-02", "又坏了", replacement), ConcurrencyError);
    // The returned air conditioner, the ended bed and its one replacement. A fourth row would mean
    // that the refused exchange had still inserted something.
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ?", {zh}), 3);
    // The service desk sees what is in the flat now.
    const QList<FlatItem> present = LoadPresentFlatItems(db(), zh);
    ASSERT_EQ(present.size(), 1);
    EXPECT_EQ(present[0].id, fresh);
}

TEST_F(RentalRecords, ApplyingAStandardKitKeepsLeasedItemsAndHistory) {
    const qint64 zh = SaveCheckIn(db(), 0, r101, checkIn("张三"));
    addFlatItem(zh, kStandardForm, "旧床");
    addFlatItem(zh, kStandardForm, "旧柜", "2024-03-01");
    addFlatItem(zh, kLeaseForm, "空调");
    QList<FlatItem> kit;
    for (const KitItem& i : LoadKitItems(db(), "01-0001")) kit << FlatItemOfKit(i, kStandardForm);
    // The result is the number of standard rows replaced, not the number added. The first call
    // removes just the old bed, since the cabinet had already ended and the air conditioner is
    // leased; the second removes the three rows the first one wrote.
    EXPECT_EQ(ApplyStandardKit(db(), zh, kit), 1);
    EXPECT_EQ(ApplyStandardKit(db(), zh, kit), 3);  // twice: one set of the kit
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ? AND 形式 = '标配' AND 终止日期 IS NULL", {zh}), 3);
    // The ended cabinet and the leased air conditioner have outlasted both calls.
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ? AND 名称 IN ('旧柜', '空调')", {zh}), 2);
    // Quantity and owner are taken over from the kit item, the start is the current date, and the
    // item number stays NULL because a kit item has none to give.
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ? AND 名称 = '衣柜' AND 数量 = 2 AND 开始日期 = '2024-06-30' "
                    "AND 产权人 = '东城管理处' AND 编号 IS NULL",
                    {zh}),
              1);
    // A household that moved out meanwhile is left alone.
    SaveCheckOut(db(), zh, checkOut());
    EXPECT_THROW(ApplyStandardKit(db(), zh, kit), ConcurrencyError);
}
