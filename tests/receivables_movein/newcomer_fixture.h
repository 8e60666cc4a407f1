#pragma once
#include "movein_fixture.h"

// The move-in amounts of new households. Beside the move-in fixture's office 01 (D01, with
// 长江路8号 room 101 and 张三) and office 03 (D02): office 011 (D01). Buildings of the older
// layout: 长江路100弄5号 (支弄 "0") of office 01 with rooms 9, 10 and 201; 黄河路1号 of 011;
// 淮海路2号 of 03. Households (ZH_yszf, ZH_skrq, 开始收费日期):
//   张三 101     3000.00 unpaid, charged from 2024-02-01; WYZF 维修基金 2000, 清洁费 600 + 400
//   王五 9        800.00 unpaid, charging not begun, moved in 2024-03-01; WYZF 清洁费 800
//   赵六 10      no move-in amount
//   李四 201     1500.00 paid 2024-03-10 14:00, charged from 2024-02-01; WYZF 维修基金 1500
//   钱九 9 (迁出) 500.00 unpaid, charged from 2023-06-01
//   孙七 (011)   900.00 unpaid, charged from 2024-02-10; WYZF 维修基金 900
//   周八 (03)    700.00 paid 2024-03-12, charged from 2024-02-01; WYZF 维修基金 700
class NewcomerTest : public MoveInTest {
protected:
    void SetUp() override {
        MoveInTest::SetUp();
        db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅')");
        db().exec("UPDATE 室表 SET 房屋性质 = '01'");
        MakeOffice(db(), {.code = "011", .name = "东城二期", .dept = "D01"});
        const qint64 b2 = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "100", .numberWord = "弄",
                                              .road = "长江路", .lane = "100", .subLane = "0", .houseNo = "5"});
        const qint64 b3 = MakeBuilding(db(), {.office = "011", .street = "黄河路", .road = "黄河路", .houseNo = "1"});
        const qint64 b4 = MakeBuilding(db(), {.office = "03", .street = "淮海路", .road = "淮海路", .houseNo = "2"});
        const qint64 r9 = MakeRoom(db(), {.building = b2, .room = "9", .nature = "01"});
        const qint64 r10 = MakeRoom(db(), {.building = b2, .room = "10", .nature = "01"});
        const qint64 r201 = MakeRoom(db(), {.building = b2, .room = "201", .nature = "01"});
        wang = MakeHousehold(db(), {.room = r9, .name = "王五", .moveIn = "2024-03-01"});
        zhao = MakeHousehold(db(), {.room = r10, .name = "赵六"});
        li = MakeHousehold(db(), {.room = r201, .name = "李四", .chargeFrom = "2024-02-01"});
        qian = MakeHousehold(db(), {.room = r9, .name = "钱九", .note = "迁出", .chargeFrom = "2023-06-01"});
        sun = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b3, .room = "1", .nature = "01"}), .name = "孙七",
                                   .chargeFrom = "2024-02-10"});
        zhou = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b4, .room = "1", .nature = "01"}), .name = "周八",
                                    .chargeFrom = "2024-02-01"});
        db().exec("UPDATE 业主表 SET 进户日期 = '2024-01-05', 开始收费日期 = '2024-02-01' WHERE ZH_ID = ?", {zh});
        const struct {
            qint64 household;
            const char* amount;
            const char* paid;
        } amounts[] = {{zh, "3000", nullptr}, {wang, "800", nullptr}, {li, "1500", "2024-03-10 14:00:00"},
                       {qian, "500", nullptr}, {sun, "900", nullptr}, {zhou, "700", "2024-03-12"}};
        for (const auto& a : amounts)
            db().exec("UPDATE 业主表 SET ZH_yszf = ?, ZH_skrq = ? WHERE ZH_ID = ?",
                      {QString::fromUtf8(a.amount),
                       a.paid ? QVariant(QString::fromUtf8(a.paid)) : QVariant(QMetaType::fromType<QString>()), a.household});
        db().exec("INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je) VALUES (?, '维修基金', 2000), (?, '清洁费', 600), (?, '清洁费', 400), "
                  "(?, '清洁费', 800), (?, '维修基金', 1500), (?, '维修基金', 900), (?, '维修基金', 700), (?, NULL, 55)",
                  {zh, zh, zh, wang, li, sun, zhou, li});
    }
    qint64 wang = 0, zhao = 0, li = 0, qian = 0, sun = 0, zhou = 0;
};
