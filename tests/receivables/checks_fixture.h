#pragma once
#include "common/db.h"
#include "common/money.h"
#include "support/db_fixture.h"
#include <QVariant>

// A small estate for the completeness check and the difference screen: office "01" of
// department D01 with one building (建国路88弄1号) and the items 01 and 06.
class ChecksTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('01', '东城管理处', 'D01', 0)");
        db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('02', '商场管理处', 'D01', 1)");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('01', '物业管理费', '日常收费')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('06', '公共能耗费', '日常收费')");
        building_ = addBuilding("建国路", "88", "1", "建国路", "88弄");
    }

    qint64 addBuilding(const QVariant& road, const QVariant& lane, const QVariant& number, const QString& part1,
                       const QString& part2) {
        return db().insertReturningId(
            "INSERT INTO 楼表 (管理处, 路, 弄, 号, 地址1, 地址2) VALUES ('01', ?, ?, ?, ?, ?) RETURNING L_ID",
            {road.isNull() ? QVariant(QMetaType::fromType<QString>()) : road,
             lane.isNull() ? QVariant(QMetaType::fromType<QString>()) : lane,
             number.isNull() ? QVariant(QMetaType::fromType<QString>()) : number, part1, part2});
    }
    qint64 addRoom(const QString& room, const QVariant& nature = QStringLiteral("01"), qint64 building = 0) {
        return db().insertReturningId("INSERT INTO 室表 (L_ID, 室, 字, 房屋性质) VALUES (?, ?, '室', ?) RETURNING S_ID",
                                      {building ? building : building_, room,
                                       nature.isNull() ? QVariant(QMetaType::fromType<QString>()) : nature});
    }
    qint64 addHousehold(qint64 room, const QString& name, const QString& state = QStringLiteral("新进户")) {
        return db().insertReturningId("INSERT INTO 业主表 (S_ID, 姓名, 说明) VALUES (?, ?, ?) RETURNING ZH_ID",
                                      {room, name, state});
    }
    void addStandard(qint64 household, const QString& item, const QString& start, const QString& je,
                     const QString& bz = {}, int history = 0, qint64 tenant = 0) {
        db().exec("INSERT INTO WYDJ (ZH_ID, DH, StDate, JE, BZ, Histroy, ZL_ID) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {household, item, start, QVariant::fromValue(Money::Parse(je)),
                   QVariant::fromValue(Money::Parse(bz.isEmpty() ? je : bz)), history,
                   tenant ? QVariant(tenant) : QVariant(QMetaType::fromType<qint64>())});
    }
    void addReceivable(qint64 household, const QString& item, const QString& month, const QString& amount,
                       const QString& collected = {}, qint64 tenant = 0) {
        db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_SKRQ, ZL_ID) VALUES (?, ?, ?, ?, ?, ?)",
                  {household, item, month, QVariant::fromValue(Money::Parse(amount)),
                   collected.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(collected),
                   tenant ? QVariant(tenant) : QVariant(QMetaType::fromType<qint64>())});
    }
    QString text(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toString(); }
    Money amount(const QString& sql, const QVariantList& params = {}) { return Money::FromVariant(db().scalar(sql, params)); }

    qint64 building_ = 0;
};
