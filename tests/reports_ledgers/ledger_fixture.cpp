/*
 * Fills a test database with one small estate whose figures the ledger tests check by hand.
 * BuildLedgerEstate works from the outside in: nature codes, offices, buildings, rooms, then
 * nature history, households and their changes, because each step uses codes or ids from the steps
 * before it. The ids come back in a LedgerEstate, so tests can address a room or household without
 * looking it up. Changing a row here shifts expected counts, shares and totals in several tests.
 */
#include "ledger_fixture.h"
#include "support/builders.h"

void AddHouseholdChange(Db& db, qint64 room, const QString& kind, const QString& day, const QString& moveIn,
                        const QString& newName, const QString& note) {
    // An empty move-in, name or note is stored as a NULL of string type, not as empty text. The
    // day is bound as given, so it may carry a time, as in "2024-06-30 10:00:00".
    db.exec("INSERT INTO 业主信息变更 (S_ID, 说明, 变更日期, 进户日期, BG_xzh, 备注) VALUES (?, ?, ?, ?, ?, ?)",
            {room, kind, day, moveIn.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(moveIn),
             newName.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(newName),
             note.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(note)});
}

void AddNatureRow(Db& db, qint64 room, const QString& day, const QString& code) {
    db.exec("INSERT INTO WYXZ_GG (S_ID, GG_GGRQ, FWXZ_DH) VALUES (?, ?, ?)", {room, day, code});
}

LedgerEstate BuildLedgerEstate(Db& db) {
    LedgerEstate e;
    // The one element spelled std::pair gives the list its type; the plain braces beside it rely
    // on that.
    for (const auto& [code, name] : {std::pair{"01", "住宅"}, {"02", "商铺"}, {"03", "车库"}})
        db.exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES (?, ?)", {code, name});
    MakeOffice(db, {.code = "01", .name = "东城管理处", .dept = "D01"});
    MakeOffice(db, {.code = "02", .name = "东城管理处", .dept = "D01"});
    MakeOffice(db, {.code = "03", .name = "西城管理处", .dept = "D02"});
    e.b1 = MakeBuilding(db, {.office = "01", .street = "长江路", .number = "1", .numberWord = "号"});
    e.b2 = MakeBuilding(db, {.office = "02", .street = "黄河路", .number = "2", .numberWord = "号"});
    e.b3 = MakeBuilding(db, {.office = "03", .street = "珠江路", .number = "3", .numberWord = "号"});

    e.r101 = MakeRoom(db, {.building = e.b1, .room = "101", .nature = "02", .area = 100.25});
    e.r102 = MakeRoom(db, {.building = e.b1, .room = "102", .area = 50.5});
    e.r103 = MakeRoom(db, {.building = e.b1, .room = "103", .nature = "01", .area = 60});
    e.r104 = MakeRoom(db, {.building = e.b1, .room = "104", .nature = "01", .area = 70});
    // The third decimal exercises rounding: 60 + 70 + 80.125 = 210.125, which the property summary
    // shows as 210.13.
    e.r201 = MakeRoom(db, {.building = e.b2, .room = "201", .nature = "01", .area = 80.125});
    e.r301 = MakeRoom(db, {.building = e.b3, .room = "301", .nature = "01", .area = 90});

    AddNatureRow(db, e.r101, "2023-01-01", "01");
    AddNatureRow(db, e.r101, "2024-03-01", "03");
    // The next two rows share one timestamp, so only their insertion order makes 02 the nature
    // that holds. Keep them in this order.
    AddNatureRow(db, e.r101, "2024-06-30 18:00:00", "03");
    AddNatureRow(db, e.r101, "2024-06-30 18:00:00", "02");
    AddNatureRow(db, e.r103, "2024-07-01", "03");

    e.zhang = MakeHousehold(db, {.room = e.r101, .name = "张三", .moveIn = "2023-02-01", .chargeFrom = "2023-02-01"});
    // 李四 gets a household but no change row, and the property summary expects 103 to be unoccupied
    // on 2024-06-30.
    e.li = MakeHousehold(db, {.room = e.r103, .name = "李四", .chargeFrom = "2024-01-01"});
    e.wang = MakeHousehold(db, {.room = e.r104, .name = "王五", .note = "迁出", .moveIn = "2023-01-01"});
    e.zhao = MakeHousehold(db, {.room = e.r201, .name = "赵六", .moveIn = "2024-06-30", .chargeFrom = "2024-07-01"});
    e.qian = MakeHousehold(db, {.room = e.r301, .name = "钱七", .moveIn = "2020-01-01", .chargeFrom = "2020-01-01"});
    AddHouseholdChange(db, e.r101, "新进户", "2023-02-01", "2023-02-01", "张三");
    AddHouseholdChange(db, e.r104, "新进户", "2023-01-01", "2023-01-01", "王五");
    AddHouseholdChange(db, e.r104, "迁出", "2024-05-01", QString(), QString(), "王五迁出");
    AddHouseholdChange(db, e.r201, "新进户", "2024-06-30 10:00:00", "2024-06-30 10:00:00", "赵六");
    // Repeats the row above exactly; the summary for that day must still count 201 as one occupied
    // room.
    AddHouseholdChange(db, e.r201, "新进户", "2024-06-30 10:00:00", "2024-06-30 10:00:00", "赵六");
    AddHouseholdChange(db, e.r301, "新进户", "2020-01-01", "2020-01-01", "钱七");

    for (const auto& [code, name] : {std::pair{"01", "物业费"}, {"02", "物业费"}, {"03", "水费"}})
        db.exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES (?, ?, '日常收费')", {code, name});
    return e;
}
