/*
 * Seeds the tables the rental tests start from and builds the entry structs they save. SetUp runs
 * the household fixture, fixes the clock, then adds offices before the building and its rooms, and
 * each kit before its items, since later rows carry the codes and ids of earlier ones. The add
 * helpers for kits and flat items insert by plain SQL, past the code under test, so a test can set
 * up states such as an ended kit. The check-in and check-out helpers touch no table: nothing is
 * stored until a test hands their result to a save call.
 */
#pragma once
#include "common/clock.h"
#include "households/household_fixture.h"
#include "households/rental_kits.h"
#include "households/rental_tenancy.h"

// An office with one building of public rental flats 101 to 103, a standard kit of three
// items and a lease kit of two, at the fixed date 2024-06-30.
class RentalTest : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        // Dates that the saves take from the clock become predictable: a check-in is stamped
        // 2024-06-30 09:00:00 and a new kit starts on 2024-06-30.
        SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
        addOffice("01", "东城管理处", "D01");
        addOffice("02", "西城管理处", "D02");
        b1 = addBuilding("01", "长江", "1");
        r101 = addRoom(b1, "101", 58.6);
        r102 = addRoom(b1, "102", 76.4);
        r103 = addRoom(b1, "103", QVariant());
        addKit("01-0001", "一室一厅标配", "一室一厅", "标配", 1);
        addKitItem("01-0001", "家具", "床", "1.5米", "张", 1);
        addKitItem("01-0001", "家具", "衣柜", "", "个", 2);
        addKitItem("01-0001", "家电", "热水器", "60升", "台", 1);
        addKit("01-0002", "家电租赁", "通用", "租赁", 2);
        addKitItem("01-0002", "家电", "空调", "1.5匹", "台", 50);
        addKitItem("01-0002", "家电", "冰箱", "", "台", 30);
    }
    void TearDown() override {
        SetFixedClock({});
        HouseholdTest::TearDown();
    }
    void addKit(const QString& number, const QString& name, const QString& type, const QString& form, int serial,
                const QString& office = "01", const QString& ended = {}) {
        db().exec("INSERT INTO 公租房套内配套设备表 (配套编号, 配套名称, 对应房型, 形式, 管理处, 流水号, 开始日期, 终止日期) "
                  "VALUES (?, ?, ?, ?, ?, ?, '2024-01-01', ?)",
                  {number, name, type, form, office, serial, ended.isEmpty() ? QVariant() : QVariant(ended)});
    }
    void addKitItem(const QString& kit, const QString& category, const QString& name, const QString& model,
                    const QString& unit, double quantity) {
        db().exec("INSERT INTO 公租房套内配套设备详细表 (配套编号, 类别, 名称, 规格型号, 单位, 数量, 产权人, 维修单位) "
                  "VALUES (?, ?, ?, ?, ?, ?, '东城管理处', '东城维修部')",
                  {kit, category, name, model.isEmpty() ? QVariant() : QVariant(model), unit, quantity});
    }
    // A row of a household's flat list.
    qint64 addFlatItem(qint64 zh, const QString& form, const QString& name, const QString& ended = {},
                       const QString& number = {}) {
        // An empty number or end date is stored as NULL, and a NULL end date is what marks an item
        // as still in the flat.
        return db().insertReturningId(
            "INSERT INTO 业主套内设备清单 (ZH_ID, 类别, 编号, 名称, 单位, 数量, 形式, 开始日期, 终止日期) "
            "VALUES (?, '家具', ?, ?, '件', 1, ?, '2024-01-01', ?) RETURNING ID",
            {zh, number.isEmpty() ? QVariant() : QVariant(number), name, form, ended.isEmpty() ? QVariant() : QVariant(ended)});
    }
    // A check-in's entries: the name and move-in date, and with `accepted` a whole acceptance.
    static TenantEntry checkIn(const QString& name, bool accepted = false) {
        TenantEntry e;
        e.text2[0] = name;
        e.text2[6] = "2024-06-01";
        if (accepted) {
            e.text2[11] = "2024-06-02";
            e.text2[12] = "刘强";
            e.text2[17] = "YS-1";
            for (int i : kTenantReadingBoxes) e.text2[i] = "100.5";
            e.signedIn = true;
        }
        return e;
    }
    static CheckOutEntry checkOut() {
        CheckOutEntry e;
        e.text1[0] = "2024-06-30";
        e.text1[1] = "2024-06-30";
        // Kept above the 100.5 of an accepted check-in, because SaveCheckOut refuses a reading
        // below the stored one.
        for (int i = 2; i <= 5; ++i) e.text1[i] = "200";
        e.text1[7] = "TZ-1";
        e.text1[8] = "刘强";
        e.signedOut = true;
        return e;
    }
    int b1 = 0, r101 = 0, r102 = 0, r103 = 0;
};
