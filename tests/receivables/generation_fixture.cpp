/*
 * Builds the small set of offices, items, rooms and households that the generation tests start
 * from, and offers helpers to add to it and read it back. SetUp logs in, fixes the clock and
 * inserts the settings before it creates buildings, rooms and households, each step using the id
 * returned by the one before. The helpers write straight to the database, so a test can prepare
 * standards and existing receivables without running the generation it checks.
 */
#include "generation_fixture.h"
#include "common/clock.h"
#include "common/session.h"
#include "common/values.h"
#include "support/builders.h"
#include <QSqlQuery>

QVariant Amount(const QString& text) { return QVariant::fromValue(Money::Parse(text)); }

void GenerationTest::SetUp() {
    DbTest::SetUp();
    LoginAs();
    // Makes 202401 the current month, so receivables for 202312 and earlier count as entered late.
    SetFixedClock(QDateTime(QDate(2024, 1, 15), QTime(9, 30)));
    db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业, 办公地址, 联系电话1) "
              "VALUES ('01', '东城管理处', 'D01', 0, '长江路1号', '5551234')");
    db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('02', '西城管理处', 'D02', 0)");
    db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('01', '物业管理费', '日常收费'), ('02', '水费', '日常收费'), "
              "('05', '公共维修基金', '进户收费')");
    // This item ended before the fixed date, so it is already out of use when a test starts.
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('12', '垃圾清运费', '日常收费', '2023-12-31')");
    building_ = addBuilding("01", "长江路");
    shopBuilding_ = addBuilding("01", "黄河路");
    room1_ = addRoom(building_, "101");
    room2_ = addRoom(building_, "102");
    shop_ = addRoom(shopBuilding_, "1", "02");
    house1_ = addHousehold(room1_, "张三");
    house2_ = addHousehold(room2_, "李四");
    shopHouse_ = addHousehold(shop_, "王五商行");
}

void GenerationTest::TearDown() {
    // The fixed clock is not tied to this object and would otherwise carry over into later tests.
    SetFixedClock({});
    DbTest::TearDown();
}

qint64 GenerationTest::addBuilding(const QString& office, const QString& street) {
    return MakeBuilding(db(), {.office = office, .street = street, .streetWord = QStringLiteral("号")});
}

qint64 GenerationTest::addRoom(qint64 building, const QString& room, const QString& nature) {
    // The member number comes from the room alone, so equal room numbers in two buildings share
    // it.
    return MakeRoom(db(), {.building = building, .room = room, .nature = nature, .area = std::nullopt, .memberNo = "CY" + room});
}

qint64 GenerationTest::addHousehold(qint64 room, const QString& name, const QVariant& start, const QString& note) {
    // The start is passed on as text, which lets a test store a form such as 2024-5-1 unchanged.
    return MakeHousehold(db(), {.room = room, .name = name, .note = note, .chargeFrom = start.toString()});
}

// Returns the generated ZL_ID, but standards, receivables and payer lists in the tests refer to a
// sub-tenant by the tenantId passed in. An invalid end date is stored as null, meaning still
// renting.
qint64 GenerationTest::addTenant(qint64 household, qint64 tenantId, const QString& name, const QVariant& ended) {
    return db().insertReturningId(
        "INSERT INTO 租赁户表 (ZH_ID, 租赁ID, 户主名称, 退租日期) VALUES (?, ?, ?, ?) RETURNING ZL_ID",
        {household, tenantId, name, ended.isValid() ? ended : NullText()});
}

// The one amount fills both BZ and JE. An invalid history or tenant becomes a typed null: history
// 0 and null both mark a current standard, and a null tenant makes it the owner's.
qint64 GenerationTest::addStandard(qint64 household, const QString& item, const QString& amount, const QVariant& history,
                                   const QVariant& tenant, const QString& start) {
    return db().insertReturningId(
        "INSERT INTO WYDJ (ZH_ID, ZL_ID, DH, StDate, BZ, JE, Histroy) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID",
        {household, tenant.isValid() ? tenant : QVariant(QMetaType::fromType<int>()), item, start, Amount(amount),
         Amount(amount), history.isValid() ? history : QVariant(QMetaType::fromType<int>())});
}

qint64 GenerationTest::addReceivable(qint64 household, const QString& item, const QString& month, const QString& amount,
                                     const QVariant& tenant) {
    return MakeReceivable(db(), {.household = household, .item = item, .month = month, .amount = Money::Parse(amount),
                                 .tenant = tenant.isValid() ? std::optional<qint64>(tenant.toLongLong()) : std::nullopt});
}

QStringList GenerationTest::rowsOf(qint64 household, const QVariant& tenant) {
    QStringList out;
    // The owner's rows need a query of their own, because ZL_ID = NULL would match nothing in SQL.
    // A row reads like "01 202401 100.00".
    QSqlQuery q = tenant.isValid()
                      ? db().exec("SELECT ZJ_LX, ZJ_CNY, ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZL_ID = ? ORDER BY ZJ_LX, ZJ_CNY",
                                  {household, tenant})
                      : db().exec("SELECT ZJ_LX, ZJ_CNY, ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZL_ID IS NULL ORDER BY ZJ_LX, ZJ_CNY",
                                  {household});
    while (q.next())
        out << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + Money::FromVariant(q.value(2)).toString(2);
    return out;
}

Money GenerationTest::money(const QString& sql, const QVariantList& params) {
    return Money::FromVariant(db().scalar(sql, params));
}
QString GenerationTest::text(const QString& sql, const QVariantList& params) { return TextOf(db().scalar(sql, params)); }
