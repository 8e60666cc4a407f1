/*
 * Seeds the same two offices, two charge items and one building before each test, then lets the
 * derived suites add to them through short helpers. The helpers chain by id: a room hangs on a
 * building, a household on a room, and standards and receivables on a household. Amounts are given
 * as text and parsed into Money before they are written.
 */
#pragma once
#include "common/db.h"
#include "common/money.h"
#include "support/builders.h"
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
        // Same department but 商用物业 = 1, so the completeness screen's test can expect office 01
        // alone in its list.
        db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('02', '商场管理处', 'D01', 1)");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('01', '物业管理费', '日常收费')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('06', '公共能耗费', '日常收费')");
        building_ = addBuilding("建国路", "88", "1", "建国路", "88弄");
    }

    // Null road, lane or number are stored as NULL.
    qint64 addBuilding(const QVariant& road, const QVariant& lane, const QVariant& number, const QString& part1,
                       const QString& part2) {
        // The parameter number fills .houseNo, while .number takes part2: the building of SetUp
        // has .number 88弄 and .houseNo 1.
        return MakeBuilding(db(), {.street = part1, .number = part2, .road = road.toString(), .lane = lane.toString(),
                                   .houseNo = number.toString()});
    }
    // Building 0 means the one made in SetUp; a null QVariant as nature passes on a null string
    // instead of the default 01.
    qint64 addRoom(const QString& room, const QVariant& nature = QStringLiteral("01"), qint64 building = 0) {
        return MakeRoom(db(), {.building = building ? building : building_, .room = room, .word = QStringLiteral("室"),
                               .nature = nature.toString(), .area = std::nullopt});
    }
    qint64 addHousehold(qint64 room, const QString& name, const QString& state = QStringLiteral("新进户")) {
        return MakeHousehold(db(), {.room = room, .name = name, .note = state});
    }
    void addStandard(qint64 household, const QString& item, const QString& start, const QString& je,
                     const QString& bz = {}, int history = 0, qint64 tenant = 0) {
        // An empty bz repeats je, whereas "0" is kept: je "10" with bz "0" stores JE 10 and BZ 0.
        // Tenant 0 is bound as a typed NULL, not as id 0.
        db().exec("INSERT INTO WYDJ (ZH_ID, DH, StDate, JE, BZ, Histroy, ZL_ID) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {household, item, start, QVariant::fromValue(Money::Parse(je)),
                   QVariant::fromValue(Money::Parse(bz.isEmpty() ? je : bz)), history,
                   tenant ? QVariant(tenant) : QVariant(QMetaType::fromType<qint64>())});
    }
    void addReceivable(qint64 household, const QString& item, const QString& month, const QString& amount,
                       const QString& collected = {}, qint64 tenant = 0) {
        // Tenant 0 becomes nullopt, so 0 can't be used as a real tenant id here.
        MakeReceivable(db(), {.household = household, .item = item, .month = month, .amount = Money::Parse(amount),
                              .paidOn = collected, .method = {}, .payee = {},
                              .tenant = tenant ? std::optional<qint64>(tenant) : std::nullopt});
    }
    QString text(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toString(); }
    Money amount(const QString& sql, const QVariantList& params = {}) { return Money::FromVariant(db().scalar(sql, params)); }

    qint64 building_ = 0;
};
