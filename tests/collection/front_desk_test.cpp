/*
 * Checks the queries and text rules behind the cashier's screen directly, without opening a form:
 * which payers, receivables, receipt types, free numbers and history rows are offered, in what
 * order and with what wording. The database tests add rows beside the fixture's own building, room
 * and households zh1_ and zh2_, often with near misses (another office, settled, returned, void)
 * that have to stay out. Ids tie the parts together: the payer trees give them out, the receivable
 * and history loaders take them, and a listed receivable carries its payer's keys back.
 */
#include "collection/front_desk.h"
#include "collection_fixture.h"
#include "common/db.h"
#include <QFile>

// ---- Charge items and tax settings ------------------------------------------------

TEST_F(CollectionTest, ChargeItemsJoinTheOfficesTaxSettingsGroupedByCategory) {
    // Items 01, 02 and 04 are already there from the fixture. Item 12 has an end date and must
    // vanish even though office 01 has a tax setting for it.
    addItem("03", "电费", "日常收费", "510103");
    addItem("12", "垃圾清运费", "日常收费", {}, "2023-12-31");
    addTax("01", "12", 9);
    addOffice("02", "西城管理处", "D02");
    addTax("02", "02", 3);

    const QList<ChargeItemTax> items = LoadChargeItemTaxes(db(), "01");
    QStringList codes;
    for (const ChargeItemTax& c : items) codes << c.收费类别 + "/" + c.DH;
    // Ended items are left out; categories group whatever the codes.
    EXPECT_EQ(codes, QStringList({"停车收费/04", "日常收费/01", "日常收费/02", "日常收费/03"}));
    const ChargeItemTax* fee = FindChargeItem(items, "01");
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->税率.toDouble(), 6);
    EXPECT_EQ(fee->SKDH, "3040801");
    EXPECT_EQ(fee->应税科目, "22210101");
    // Another office's rate for water is not this office's.
    const ChargeItemTax* water = FindChargeItem(items, "02");
    ASSERT_TRUE(water);
    EXPECT_EQ(water->税率.toDouble(), 0);
    EXPECT_EQ(water->SKXM, "");
    // Read for office 02, the same item has its rate of 3, so settings are matched on office as
    // well as item. An item without a setting in the office is kept with rate 0, not dropped from
    // the list.
    EXPECT_EQ(FindChargeItem(LoadChargeItemTaxes(db(), "02"), "02")->税率.toDouble(), 3);
    // Without an office code the list is empty, rather than holding the items without their tax
    // settings.
    EXPECT_TRUE(LoadChargeItemTaxes(db(), "").isEmpty());
    EXPECT_EQ(FindChargeItem(items, "12"), nullptr);
}

// ---- Payer trees --------------------------------------------------------------------

TEST_F(CollectionTest, BuildingTreeListsCurrentOrEarlierHouseholdsInRoomOrder) {
    // b2 gets number 10 and is created before b3 with number 9, so neither the order of creation
    // nor a plain text sort, where "10" comes before "9", would give the expected list.
    const qint64 b2 = addBuilding("01", "长江路", "号");
    db().exec("UPDATE 楼表 SET 地址2 = '10', 字2 = '弄' WHERE L_ID = ?", {b2});
    const qint64 b3 = addBuilding("01", "长江路", "号");
    db().exec("UPDATE 楼表 SET 地址2 = '9', 字2 = '弄' WHERE L_ID = ?", {b3});
    const QList<CashierBuilding> buildings = OfficeBuildings(db(), "01");
    ASSERT_EQ(buildings.size(), 3);
    EXPECT_EQ(buildings[0].text, "长江路号");
    EXPECT_EQ(buildings[1].text, "长江路号9弄");  // natural order: 9 before 10
    EXPECT_EQ(buildings[2].text, "长江路号10弄");

    const qint64 room10 = addRoom(building_, "1001");
    addHousehold(room10, "王五");
    // This household shares room 101 with 张三, who still lives there. The last argument of
    // OfficeHouseholds decides which of the two is listed: false gives the current one, true the
    // one that moved out.
    addHousehold(room1_, "钱六", "迁出");
    addHousehold(addRoom(b2, "201"), "周八");
    addHousehold(addRoom(addBuilding("02", "黄河路", "号"), "301"), "吴九");  // another office
    const QHash<qint64, QList<CashierRoomHousehold>> office = OfficeHouseholds(db(), "01", false);
    // The result is keyed by building and has entries only for buildings with a matching
    // household: building_ and b2 here, but not b3, which has no rooms.
    EXPECT_EQ(office.size(), 2);
    ASSERT_EQ(office.value(b2).size(), 1);
    EXPECT_EQ(office.value(b2)[0].text, "201室 周八");
    const QList<CashierRoomHousehold> now = office.value(building_);
    ASSERT_EQ(now.size(), 3);
    EXPECT_EQ(now[0].text, "101室 张三");
    EXPECT_EQ(now[0].key(), QStringLiteral("@%1 %2").arg(room1_).arg(zh1_));
    EXPECT_EQ(now[2].text, "1001室 王五");
    const QHash<qint64, QList<CashierRoomHousehold>> moved = OfficeHouseholds(db(), "01", true);
    EXPECT_EQ(moved.size(), 1);  // the other buildings had no one move out
    const QList<CashierRoomHousehold> earlier = moved.value(building_);
    ASSERT_EQ(earlier.size(), 1);
    EXPECT_EQ(earlier[0].text, "101室 钱六");

    const auto payer = LoadHouseholdPayer(db(), zh1_);
    ASSERT_TRUE(payer);
    EXPECT_EQ(payer->address, "长江路号101室");
    EXPECT_EQ(payer->name, "张三");
    EXPECT_EQ(payer->nature, "住宅");
    EXPECT_EQ(payer->natureCode, "01");
    EXPECT_EQ(payer->mobile, "13900000000");
    // A room whose house nature is unknown still gives its household, without a nature.
    const qint64 bare = addRoom(building_, "103", "99");
    const auto unknown = LoadHouseholdPayer(db(), addHousehold(bare, "孙七"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->name, "孙七");
    EXPECT_EQ(unknown->nature, "");
}

TEST_F(CollectionTest, ParkingTreeListsOpenSpacesOfNonHouseholdsPerGarage) {
    addGarage("01", "A", "地下车库");
    addGarage("01", "B", "地面车库");
    addSpace("01", "A", "010", "A10");
    addSpace("01", "A", "002", "A2");
    // Space 003 is given no name, which is what later drops its owner 陈五 from the tree built by
    // name.
    const qint64 s3 = addSpace("01", "A", "003");
    const qint64 s4 = addSpace("01", "A", "004", "A4");
    addOffice("02", "西城管理处", "D02");
    // A lookup by garage and space number alone would find two spaces for 周一; the office has to be
    // part of the match.
    addSpace("02", "A", "010", "西A10");  // the same numbers in another office
    const qint64 d10 = addRegistration("01", "A", "010", "周一", "沪A10");
    const qint64 d2 = addRegistration("01", "A", "002", "吴二", "沪A02");
    addRegistration("01", "A", "002", "郑三", "沪A03", zh1_);             // a household's car
    addRegistration("01", "A", "010", "冯四", "沪A04", {}, "2024-01-31");  // settled
    const qint64 q3 = addOwnership(s3, "陈五", "沪B03");
    addOwnership(s4, "褚六", "沪B04", "0");  // no fee

    QList<CashierGarage> garages = OfficeGarages(db(), "01", false);
    ASSERT_EQ(garages.size(), 2);
    EXPECT_EQ(garages[0].name, "地下车库");
    ASSERT_EQ(garages[0].rented.size(), 2);
    // Ordered by space number, 002 before 010, although 010 was registered first. The household's
    // car and the settled registration sit on the same two spaces and would show up here as extra
    // rows.
    EXPECT_EQ(garages[0].rented[0].id, d2);
    EXPECT_EQ(garages[0].rented[0].text, "车位：002 车牌：沪A02 吴二");
    EXPECT_EQ(garages[0].rented[0].key(), QStringLiteral("D%1").arg(d2));
    EXPECT_EQ(garages[0].rented[1].id, d10);
    ASSERT_EQ(garages[0].owned.size(), 1);
    // The number after Q is the id of the ownership row, not of the space; LoadParkingPayer and
    // CW_ID in the receivables expect that same id.
    EXPECT_EQ(garages[0].owned[0].key(), QStringLiteral("Q%1").arg(q3));
    EXPECT_EQ(garages[0].owned[0].text, "车位：003 车牌：沪B03 陈五");
    EXPECT_TRUE(garages[1].rented.isEmpty());
    EXPECT_TRUE(garages[1].owned.isEmpty());

    // By name: only named spaces, A2 before A10.
    garages = OfficeGarages(db(), "01", true);
    ASSERT_EQ(garages[0].rented.size(), 2);
    EXPECT_EQ(garages[0].rented[0].text, "车位名：A2 车牌：沪A02 吴二");
    EXPECT_EQ(garages[0].rented[1].text, "车位名：A10 车牌：沪A10 周一");
    EXPECT_TRUE(garages[0].owned.isEmpty());

    const auto rented = LoadParkingPayer(db(), ParkingKind::Rented, d10);
    ASSERT_TRUE(rented);
    EXPECT_EQ(rented->owner, "周一");
    EXPECT_EQ(rented->link(), QStringLiteral("DJ_ID=%1").arg(d10));
    const auto owned = LoadParkingPayer(db(), ParkingKind::Owned, q3);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->space, "003");
    EXPECT_EQ(owned->plate, "沪B03");
    // An id that does not exist gives an empty result, not a payer with blank fields.
    EXPECT_FALSE(LoadParkingPayer(db(), ParkingKind::Owned, q3 + 100));
}

// ---- Open receivables --------------------------------------------------------------

TEST_F(CollectionTest, HouseholdReceivablesAreTheOpenOwnRowsBandedByItem) {
    addGarage("01", "A", "地下车库");
    const qint64 dj = addRegistration("01", "A", "007", "张三", "沪C07", zh1_);
    addReceivable(zh1_, "02", "202402", "35.5");
    addReceivable(zh1_, "01", "202402", "120");
    addReceivable(zh1_, "01", "202401", "120");
    // The fee for the household's own car carries both ZH_ID and DJ_ID, and still belongs in the
    // household's list.
    Receivable park;
    park.ZH_ID = zh1_;
    park.DJ_ID = dj;
    park.item = "04";
    park.month = "202401";
    park.amount = "300";
    addReceivable(park);
    // Not listed: a sub-tenant's, a pre-issued, a collected, a settled, an unknown item.
    Receivable r;
    r.ZH_ID = zh1_;
    r.ZL_ID = 5;
    addReceivable(r);
    // Each mark is cleared before the next one is set, so every row added from r has a single mark
    // that keeps it out. ZL_ID 0 stands for no sub-tenant.
    r.ZL_ID = 0;
    r.invoice = "00000001";
    addReceivable(r);
    r.invoice.clear();
    r.paidOn = "2024-01-05";
    addReceivable(r);
    r.paidOn.clear();
    r.settledOn = "2024-01-06";
    addReceivable(r);
    addReceivable(zh1_, "99", "202401", "1");
    addReceivable(zh2_, "01", "202401", "90");

    // The item groups come out as codes 04, 02, 01, so ByItem does not sort by item code; within
    // an item the months rise.
    QList<FrontDeskReceivable> rows = HouseholdReceivables(db(), {zh1_}, ReceivableOrder::ByItem, false);
    ASSERT_EQ(rows.size(), 4);
    QStringList seen;
    for (const FrontDeskReceivable& o : rows) seen << o.itemName + o.month + "=" + AmountText(o.amount) + (o.coloured ? "*" : "");
    // Banded per item group, the first group banded; amounts formatted by the program.
    EXPECT_EQ(seen, QStringList({"停车费202401=300.00*", "水费202402=35.50", "物业管理费202401=120.00*",
                                 "物业管理费202402=120.00*"}));
    // For a single household the remark ends with the registration id. The merged list below puts
    // the garage, space and plate in brackets behind address and name and leaves the id out.
    EXPECT_EQ(rows[0].remark, QStringLiteral("地下车库 第007(沪C07) %1").arg(dj));
    EXPECT_EQ(rows[0].payer, (PayerKeys{zh1_, 0, dj, 0}));
    EXPECT_EQ(rows[2].subject, "510101");

    rows = HouseholdReceivables(db(), {zh1_}, ReceivableOrder::ByMonth, false);
    EXPECT_EQ(rows[0].month, "202401");
    // By month the first row is plain, and rows 0 and 1 differ in colour although both are 202401,
    // so the band does not follow the month.
    EXPECT_FALSE(rows[0].coloured);
    EXPECT_TRUE(rows[1].coloured);
    EXPECT_FALSE(rows[2].coloured);

    // Merged: both households, ordered by item, month, address; remark = address + name.
    rows = HouseholdReceivables(db(), {zh1_, zh2_}, ReceivableOrder::ByItem, true);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].remark, "长江路号101室张三[地下车库 第007(沪C07)]");
    EXPECT_EQ(rows[2].remark, "长江路号101室张三");
    EXPECT_EQ(rows[3].remark, "长江路号102室李四");
    EXPECT_EQ(rows[3].payer.ZH_ID, zh2_);
    // No households means no rows; an empty list must not be read as no restriction.
    EXPECT_TRUE(HouseholdReceivables(db(), {}, ReceivableOrder::ByItem, true).isEmpty());

    // A large owner's tens of thousands of households: the list is one value, however long.
    QList<qint64> many;
    // These ids start above zh2_ + 1000 and match nothing. Only zh2_, added last, has a
    // receivable, so the single row also shows that the end of the list is not cut off.
    for (qint64 k = 1; k <= 70000; ++k) many << zh2_ + 1000 + k;
    many << zh2_;
    rows = HouseholdReceivables(db(), many, ReceivableOrder::ByItem, true);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].payer.ZH_ID, zh2_);
}

TEST_F(CollectionTest, ParkingReceivablesOfSeveralPayersMarkDueRows) {
    addGarage("01", "A", "地下车库");
    const qint64 d1 = addRegistration("01", "A", "001", "周一", "沪A01");
    const qint64 d2 = addRegistration("01", "A", "002", "吴二", QString());
    // The plate is set to NULL rather than left empty. The remark then has to lose just its plate
    // piece; a plain SQL concatenation with NULL would blank the whole text.
    db().exec("UPDATE 车位申请登记表 SET 牌照号 = NULL WHERE 登记ID = ?", {d2});
    const qint64 s3 = addSpace("01", "A", "003");
    const qint64 q3 = addOwnership(s3, "陈五", "沪B03");
    Receivable r;
    r.item = "04";
    r.DJ_ID = d1;
    r.month = "202401";
    addReceivable(r);
    r.DJ_ID = d2;
    r.note = "季度";
    addReceivable(r);
    r.month = "209912";
    r.note.clear();
    addReceivable(r);
    r.adjustedOn = "2024-02-01";  // adjusted: not listed
    addReceivable(r);
    r.adjustedOn.clear();
    r.DJ_ID = 0;
    // CW_ID takes the ownership id q3, not the space id s3. DJ_ID was set back to 0 first, so the
    // row has one payer.
    r.CW_ID = q3;
    r.month = "202402";
    addReceivable(r);

    // In parking lists the colour marks rows that are due, not bands: with 202406 as the current
    // month, 202401 is coloured and 209912 is not.
    QList<FrontDeskReceivable> rows = ParkingReceivables(db(), {d1, d2}, ParkingKind::Rented, ReceivableOrder::ByMonth, "202406");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].coloured);
    EXPECT_FALSE(rows[2].coloured);
    EXPECT_EQ(rows[2].month, "209912");
    QStringList remarks;
    for (const FrontDeskReceivable& o : rows) remarks << o.remark;
    EXPECT_TRUE(remarks.contains("车库:A 车位:001 车牌:沪A01"));
    EXPECT_TRUE(remarks.contains("车库:A 车位:002 季度"));
    rows = ParkingReceivables(db(), {q3}, ParkingKind::Owned, ReceivableOrder::ByItem, "202406");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].remark, "车库:A 车位:003 车牌:沪B03");
    EXPECT_EQ(rows[0].payer.CW_ID, q3);
    QList<qint64> many;
    // Each of these ids is larger than both d2 and q3, so none is a registration of this test; the
    // one row found is d1's open 202401.
    for (qint64 k = 1; k <= 70000; ++k) many << q3 + d2 + k;
    many << d1;
    EXPECT_EQ(ParkingReceivables(db(), many, ParkingKind::Rented, ReceivableOrder::ByMonth, "202406").size(), 1);
}

// Months stored with spaces around them (by an older program) take the place of those months:
// in the order the cashier ticks from the top down, in the due marks of parking rows and in the
// history; a row without a valid month comes first, as one without a month.
TEST_F(CollectionTest, MonthsStoredWithSpacesAroundTakeThePlaceOfThoseMonths) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    addReceivable(zh1_, "01", " 202403", "103");
    addReceivable(zh1_, "01", "202401 ", "101");
    addReceivable(zh1_, "01", "202402", "102");
    addReceivable(zh1_, "01", "202413", "113");
    addReceivable(zh1_, "02", "  202402  ", "35.5");
    // A generic lambda, because receivables and history rows are different types that both have
    // month and amount.
    const auto listed = [](const auto& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.month + u'=' + AmountText(r.amount);
        return out;
    };
    // Traced for item 01: 202413 has no valid month and leads, then 202401, 202402 and 202403
    // follow. Sorted as stored, " 202403" would lead because of its leading space. The text itself
    // is listed unchanged, spaces included.
    EXPECT_EQ(listed(HouseholdReceivables(db(), {zh1_}, ReceivableOrder::ByItem, false)),
              QStringList({"  202402  =35.50", "202413=113.00", "202401 =101.00", "202402=102.00", " 202403=103.00"}));
    // The two 202402 rows share a place only once the spaces are ignored; 水费 then precedes 物业管理费,
    // as it does in the list by item.
    EXPECT_EQ(listed(HouseholdReceivables(db(), {zh1_}, ReceivableOrder::ByMonth, false)),
              QStringList({"202413=113.00", "202401 =101.00", "  202402  =35.50", "202402=102.00", " 202403=103.00"}));
    EXPECT_EQ(listed(HouseholdHistory(db(), zh1_, true)),
              QStringList({"202413=113.00", "202401 =101.00", "  202402  =35.50", "202402=102.00", " 202403=103.00"}));

    addGarage("01", "A", "地下车库");
    Receivable r;
    r.item = "04";
    r.DJ_ID = addRegistration("01", "A", "001", "周一", "沪A01");
    for (const char* month : {"202406 ", " 202407", "", "202405"}) {
        r.month = QString::fromUtf8(month);
        addReceivable(r);
    }
    QStringList due;
    for (const FrontDeskReceivable& o : ParkingReceivables(db(), {r.DJ_ID}, ParkingKind::Rented, ReceivableOrder::ByMonth, "202406"))
        due << o.month + (o.coloured ? "*" : "");
    // The row without a month leads and counts as due. "202406 " equals the current month and is
    // due, while " 202407" is later and is not; compared as raw text, its leading space would make
    // it look earlier than 202406.
    EXPECT_EQ(due, QStringList({"*", "202405*", "202406 *", " 202407"}));
}

// ---- Receipt types, books, numbers --------------------------------------------------

TEST_F(CollectionTest, ReceiptTypesAndTheWorkstationsDefault) {
    EXPECT_EQ(LoadReceiptTypes(db(), "D01").size(), 1);  // only "不记录票据信息"
    // Before this test writes the settings file the default is entry 0, here the only one.
    EXPECT_EQ(DefaultReceiptType(LoadReceiptTypes(db(), "D01")), 0);
    addReceiptType("02", "增值税普通发票", 0, 0, 5);
    addReceiptType("01", "收据", 0, 1);
    addReceiptType("09", "定额发票", 1, 0, {}, "10");
    db().exec("INSERT INTO 票据自定义格式 (编号字, 格式名称, 票据管理, 部门编号) VALUES ('ZD', '自定义收据', 1, 'D02')");
    db().exec("INSERT INTO 票据自定义格式 (编号字, 格式名称, 票据管理, 部门编号) VALUES ('BM', '部门收据', 0, 'D01')");
    db().exec("INSERT INTO 票据自定义格式 (编号字, 格式名称, 票据管理, 部门编号) VALUES ('XB', '西城收据', 0, 'D02')");
    // Type 09, the quota invoice, is not offered here. Of the two formats that belong to D02, ZD
    // is listed for D01 because its 票据管理 is 1, and XB is left out because its is 0; BM needs no
    // such mark, being D01's own. The entry for recording no receipt stays last.
    const QList<ReceiptTypeEntry> types = LoadReceiptTypes(db(), "D01");
    QStringList seen;
    for (const ReceiptTypeEntry& t : types) seen << t.text + "/" + QString::number(int(t.kind)) + "/" + QString::number(t.lines);
    EXPECT_EQ(seen, QStringList({"01 收据/4/0", "02 增值税普通发票/1/5", "ZD 自定义收据/3/0", "BM 部门收据/2/0",
                                 "不记录票据信息/0/0"}));
    EXPECT_EQ(types[1].code(), "02");
    EXPECT_EQ(types[1].name(), "增值税普通发票");

    // The file as the tax-control dialog (or a peer) writes it: GBK, CR LF.
    QFile f(QDir(ProgramFolder()).filePath("ZPDYPJLX.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("  02 \xd4\xf6\xd6\xb5\xcb\xb0\xc6\xd5\xcd\xa8\xb7\xa2\xc6\xb1,1\r\n");
    f.close();
    // The line names type 02, which is entry 1. A line with the bare code and an empty file both
    // give -1, so a file that cannot be matched does not fall back to the first entry as a missing
    // choice did above.
    EXPECT_EQ(DefaultReceiptType(types), 1);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("02\n");
    f.close();
    EXPECT_EQ(DefaultReceiptType(types), -1);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    EXPECT_EQ(DefaultReceiptType(types), -1);
}

TEST_F(CollectionTest, UsableBooksAreOwnThenSharedAndFreeNumbersSkipUsedOnes) {
    addReceiptType("01", "收据");
    addReceiptType("02", "发票");
    // The two numbers are the first receipt number and the count: B002 holds 00000001 to 00000003,
    // B001 holds 00000011 and 00000012.
    addBook("B002", "01", "D01", 1, 3);
    addBook("B001", "01", "D01", 11, 2);
    addBook("B003", "01", "D01", 21, 1, "2024-02-01");  // returned
    addBook("B004", "02", "D01", 31, 1);                // another type
    addBook("B009", "01", "D02", 41, 2);                // shared by D02
    addBook("B008", "01", "D03", 51, 2);                // not shared
    // The lending department is stored with a trailing blank and must still match D02. Sharing
    // runs one way: D01 may use D02's book B009, but D02 is offered none of D01's.
    db().exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02 ')");
    EXPECT_EQ(UsableBooks(db(), "D01", "01"), QStringList({"B001", "B002", "B009"}));
    EXPECT_EQ(UsableBooks(db(), "D02", "01"), QStringList({"B009"}));

    db().exec("UPDATE 票据 SET 开票日期 = '2024-01-02' WHERE 票据编号 = '00000001'");
    db().exec("UPDATE 票据 SET 作废日期 = '2024-01-02' WHERE 票据编号 = '00000002'");
    const auto free = FreeNumbers(db(), "B002");
    // Of the three numbers in B002, the first is issued and the second is void, which leaves
    // 00000003.
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].number, "00000003");

    // Blanks around a typed number are ignored, and the number alone is enough to find its book.
    const auto found = LocateReceiptNumber(db(), " 00000012 ");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->book, "B001");
    EXPECT_FALSE(LocateReceiptNumber(db(), "99999999"));
}

TEST(FrontDeskText, SpecificationTextFitsFortyDisplayPlaces) {
    auto months = [](std::initializer_list<const char*> l) {
        QStringList s;
        for (const char* m : l) s << QString::fromLatin1(m);
        return s.join(u',');
    };
    struct Case {
        QString in, out;
    };
    // Text that fits is left alone: four months take 4 x 6 + 3 = 27 places, so even the run 202401
    // to 202403 stays written out. Twelve months take 83 and shrink to 202401-12. A run over the
    // turn of the year is broken there, because the short end after the dash gives only the month.
    const QList<Case> cases = {
        {months({"202401", "202402", "202403", "202405"}), months({"202401", "202402", "202403", "202405"})},
        {months({"202401", "202402", "202403", "202404", "202405", "202406", "202407", "202408", "202409", "202410",
                 "202411", "202412"}),
         "202401-12"},
        {months({"202311", "202312", "202401", "202402", "202403", "202404", "202405"}), "202311-12,202401-05"},
        {months({"202401", "202402", "202403", "202405", "202406", "202407", "202409"}), "202401-03,202405-07,202409"},
        {months({"202401", "202403", "202405", "202407", "202409", "202411", "202501"}),
         "202401,202403,202405,202407,202409,20241"},  // 48 places cut to 40
        {QString(45, u'a'), QString(40, u'a')},
        // Only parts that read as numbers and step by 0 or 1 join a run.
        {QStringLiteral("物业管理费,水费,电费,燃气费,停车管理费,垃圾清运费"), QStringLiteral("物业管理费,水费,电费,燃气费,停车管理费,")},
        {months({"202405", "202401", "202402", "202403", "202404", "202406", "202407"}), "202405,202401-04,202406-07"},
        // A double-byte character takes two places and is never split.
        {QString(39, u'a') + QStringLiteral("物业"), QString(39, u'a')},
        {QStringLiteral("物业管理费") + QString(25, u'b') + QStringLiteral("，二〇二四年全年"),
         QStringLiteral("物业管理费") + QString(25, u'b') + QStringLiteral("，二")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(规格型号处理(c.in), c.out) << c.in.toStdString();
        // The limit counts display places, not characters, and a result may stop short of it. In
        // the last case 10 + 25 + 2 + 2 = 39 places are filled; one more double-byte character
        // would need 41, so the text ends there.
        EXPECT_LE(DisplayWidth(规格型号处理(c.in)), 40);
    }
}

// ---- Methods, staff, look-ups --------------------------------------------------------

TEST_F(CollectionTest, PaymentMethodsChooseTheLastCashAndLookUpsGiveNames) {
    // With no payment methods there is nothing to choose, and the index is -1.
    EXPECT_EQ(DefaultPaymentMethod(LoadPaymentMethods(db())), -1);
    addMethod("人民币现金");
    addMethod("银行卡");
    addMethod("现金支票");
    addMethod("转账");
    const QList<PaymentMethod> m = LoadPaymentMethods(db());
    ASSERT_EQ(m.size(), 4);
    // 人民币现金 at 0 and 现金支票 at 2 both contain 现金; the later one wins, although it is a cheque.
    EXPECT_EQ(DefaultPaymentMethod(m), 2);

    db().exec("DELETE FROM 岗位信息new");  // the fixture's own clerk
    db().exec("DELETE FROM 员工档案");
    db().exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '张明'), ('1002', '李华')");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 工号, 职能部门代号) VALUES ('P02', '1001', 'D01'), ('P01', '1002', 'D01'), "
              "('P03', '1001', 'D01'), ('P09', '1001', 'D09')");
    // One entry per post, in the order of the post codes: P01 gives 李华, P02 and P03 both give 张明,
    // who is therefore listed twice. The post in D09 belongs to another department.
    EXPECT_EQ(DepartmentStaff(db(), "D01"), QStringList({"李华", "张明", "张明"}));

    db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('510101', '物业管理收入')");
    EXPECT_EQ(ChargeItemName(db(), "02"), "水费");
    EXPECT_EQ(ChargeItemName(db(), "77"), "");
    EXPECT_EQ(SubjectName(db(), "510101"), "物业管理收入");
    EXPECT_EQ(SubjectName(db(), "1"), "");
}

TEST_F(CollectionTest, QuotaBooksTakeTheFaceValueOfTheirTypeAndSkipVoidNumbers) {
    addReceiptType("09", "定额发票", 1, 0, {}, "10");
    addReceiptType("01", "收据");
    addBook("Q1", "09", "D01", 1, 3);
    addBook("B1", "01", "D01", 11, 1);
    // The receipts now say 20 while their type says 10, so the check on faceValue shows which of
    // the two counts.
    db().exec("UPDATE 票据 SET 金额 = 20 WHERE 入库单编号 = 'Q1'");
    db().exec("UPDATE 票据 SET 作废日期 = '2024-01-02' WHERE 票据编号 = '00000001'");
    db().exec("UPDATE 票据 SET 开票日期 = '2024-01-02' WHERE 票据编号 = '00000003'");
    const QList<QuotaBook> books = QuotaBooks(db(), "D01");
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0].text(), "Q1 定额发票");
    EXPECT_EQ(books[0].faceValue, Money::Yuan(10));
    // Number 1 is void and number 3 is issued, so only number 2 can still be handed out.
    const QList<FreeReceiptNumber> numbers = QuotaNumbers(db(), "Q1");
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_EQ(numbers[0].number, "00000002");
}

// ---- Payment history -----------------------------------------------------------------

TEST_F(CollectionTest, HistoryListsPaidAndOpenRowsAndOtherChargesByKey) {
    addGarage("01", "A", "地下车库");
    const qint64 dj = addRegistration("01", "A", "007", "张三", "沪C07", zh1_);
    Receivable r;
    r.ZH_ID = zh1_;
    r.month = "202401";
    r.paidOn = "2024-01-05";
    r.method = "现金";
    r.invoice = "00000001";
    r.book = "B1";
    addReceivable(r);
    // A fresh Receivable drops the payment fields in one go; left in place, they would make the
    // following rows count as paid.
    r = Receivable{};
    r.ZH_ID = zh1_;
    r.ZL_ID = 3;  // a sub-tenant's
    r.month = "202402";
    addReceivable(r);
    r.ZL_ID = 0;
    r.DJ_ID = dj;
    r.item = "04";
    addReceivable(r);
    r.settledOn = "2024-03-01";
    addReceivable(r);

    QList<FrontDeskHistoryRow> h = HouseholdHistory(db(), zh1_, true);
    // Four rows were added and three are listed. Unlike the list of open receivables, the history
    // keeps the paid row and the sub-tenant's row; only the settled one is missing.
    ASSERT_EQ(h.size(), 3);
    EXPECT_TRUE(h[0].paid);
    EXPECT_EQ(h[0].method, "现金");
    EXPECT_EQ(h[0].receiptNumber, "00000001");
    EXPECT_EQ(h[1].item, "停车费");
    EXPECT_EQ(h[1].remark, "车库：A车位：007车牌：沪C07");
    EXPECT_FALSE(h[2].paid);
    h = ParkingHistory(db(), ParkingKind::Rented, dj, false);
    // Two rows carry this registration and differ only in the settlement date; the settled one is
    // left out.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].remark, "");

    // Other charges: the receipt must carry the household's key; a name alone never matches.
    auto receipt = [&](const QString& number, const QVariant& zh, const QString& payer) {
        db().exec("INSERT INTO 票据 (入库单编号, 票据编号, 开票部门编号, 收款日期, 收款方式, 付款人, ZH_ID, 内换日期, 内换票据编号) "
                  "VALUES ('B1', ?, 'D01', '2024-02-01', '现金', ?, ?, '2024-02-03', 'X9')",
                  {number, payer, zh});
        db().exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单价, 数量, 金额, 收费项目代号, 非日常) "
                  "VALUES ('B1', ?, '装修管理费', '押金', 200, 1, 200, '07', 1)",
                  {number});
    };
    receipt("00000010", zh1_, "张三");
    // A typed NULL for ZH_ID: the payer has the same name but the receipt has no household key.
    receipt("00000011", QVariant(QMetaType::fromType<int>()), "张三");
    const QList<FrontDeskOtherCharge> other = OtherCharges(db(), "D01", PayerKeys{zh1_, 0, 0, 0}, true);
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].number, "00000010");
    EXPECT_EQ(AmountText(other[0].unitPrice), "200.00");
    EXPECT_EQ(other[0].exchange, "换票日期：2024/02/03 发票号码：X9");
    // The same household asked for by another department finds nothing, since the receipt was
    // issued by D01.
    EXPECT_TRUE(OtherCharges(db(), "D02", PayerKeys{zh1_, 0, 0, 0}, true).isEmpty());
    // With every key 0 nothing may match; otherwise the receipt without a household key could turn
    // up for any payer.
    EXPECT_TRUE(OtherCharges(db(), "D01", PayerKeys{}, true).isEmpty());
}

TEST_F(CollectionTest, ParkingRemarkOfARegistrationWithoutGarageKeepsOnlyTheFixedPieces) {
    const qint64 dj = addRegistration("01", "Z", "009", "张三", "沪Z09", zh1_);  // garage Z does not exist
    Receivable r;
    r.ZH_ID = zh1_;
    r.DJ_ID = dj;
    r.item = "04";
    addReceivable(r);
    const QList<FrontDeskReceivable> rows = HouseholdReceivables(db(), {zh1_}, ReceivableOrder::ByItem, false);
    ASSERT_EQ(rows.size(), 1);
    // The registration does have space 009 and plate 沪Z09, but without a garage row neither they
    // nor a garage name appear. What remains is the fixed text and the registration id, including
    // the leading blank.
    EXPECT_EQ(rows[0].remark, QStringLiteral(" 第() %1").arg(dj));
}
