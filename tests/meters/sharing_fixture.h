#pragma once
#include "meters/sharing_records.h"
#include "meters_fixture.h"
#include "support/builders.h"

// Shop rooms (nature 02) in two buildings of office 01: 东-1 30 m² (household 甲) and 东-2
// 70 m² (vacant) in building B1, 西-1 100 m² (household 丙) in B2; a dwelling in B2 that is
// no shop. The lift electricity of 2024: 1000 kWh at 0.5 over 200 m².
class SharingRecords : public MeterTest {
protected:
    void SetUp() override {
        MeterTest::SetUp();
        db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('510103', '代收电费收入')");
        db().exec("UPDATE SETUPSFXM SET 对应科目 = '510103' WHERE DH = '03'");
        db().exec("UPDATE 设置管理处 SET 商铺能耗房屋性质 = '02', 商铺电梯电费项目 = '03', 小区能耗项目 = '03' WHERE GYD_DH = '01'");
        b1_ = MakeBuilding(db(), {.street = "东方路", .number = "1", .numberWord = "号"});
        b2_ = MakeBuilding(db(), {.street = "东方路", .number = "2", .numberWord = "号"});
        const qint64 s1 = MakeRoom(db(), {.building = b1_, .room = "东-1", .nature = "02", .area = 30});
        MakeRoom(db(), {.building = b1_, .room = "东-2", .nature = "02", .area = 70});
        const qint64 s3 = MakeRoom(db(), {.building = b2_, .room = "西-1", .nature = "02", .area = 100});
        MakeRoom(db(), {.building = b2_, .room = "西-9", .nature = "01", .area = 90});
        shop1_ = MakeHousehold(db(), {.room = s1, .name = "甲"});
        shop3_ = MakeHousehold(db(), {.room = s3, .name = "丙"});
    }
    SharingRunInput lift() {
        SharingRunInput in;
        in.kind = SharingKind::Lift;
        in.office = "01";
        in.month = "202405";
        in.total = "1000";
        in.price = "0.5";
        in.buildings = {b1_, b2_};
        in.buildingText = "东方路1号,东方路2号";
        in.natureCode = "02";
        in.itemCode = "03";
        in.userCode = "1002";
        in.today = "2024-05-31";
        return in;
    }
    qint64 b1_ = 0, b2_ = 0, shop1_ = 0, shop3_ = 0;
};

