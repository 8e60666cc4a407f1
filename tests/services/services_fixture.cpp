/*
 * Builds the estate from the outside in, since each row needs the id of the one before it:
 * building, then rooms, then household.
 */
#include "services_fixture.h"
#include "common/clock.h"

void ServicesTest::SetUp() {
    DbTest::SetUp();
    LoginAs();
    SetFixedClock(QDateTime(QDate(2024, 5, 21), QTime(10, 0)));
    MakeOffice(db(), {});
    db().exec("UPDATE 设置管理处 SET GYD_dz = '长江路1号', GYD_tel = '021-5555' WHERE GYD_DH = '01'");
    building_ = MakeBuilding(db(), {.numberWord = "号"});
    // With the number word 号 this makes the building's address read 长江路9号.
    db().exec("UPDATE 楼表 SET 地址2 = '9' WHERE L_ID = ?", {building_});
    room101_ = MakeRoom(db(), {.building = building_, .room = "101", .word = "室"});
    room102_ = MakeRoom(db(), {.building = building_, .room = "102"});
    zhang_ = MakeHousehold(db(), {.room = room101_, .name = "张三", .phone = "021-1111", .mobile = "139"});
    db().exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '测试员')");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 职能部门代号, 工号) VALUES ('P01', 'D01', '1001')");
}

void ServicesTest::TearDown() {
    // The fixed time lives outside the fixture, so it is cleared here for the tests that follow.
    SetFixedClock({});
    DbTest::TearDown();
}
