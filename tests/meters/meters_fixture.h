#pragma once
#include "common/money.h"
#include "meters/meter_links.h"
#include "meters/meter_register.h"
#include "support/db_fixture.h"

// A small estate for the meter tests: office 01 with one building of three rooms
// (101: 80 m², 102: 100 m², 201: 120 m²) and their current households, the items
// 03 电费 and 12 电费附加费, the meter type 电表 with the attributes 0001 总表 and
// 0002 户表 (household meters).
class MeterTest : public DbTest {
protected:
    void SetUp() override;

    // A meter of office 01 and type 电表 under `master` (none: level 1).
    void addMeter(const QString& number, const QString& master = {}, const QString& attribute = QStringLiteral("0002"),
                  const QString& name = {});
    // A link of a household to a meter: item 03, flow 0 at `price`, from 202401 (linkSave
    // gives it, addLink saves it).
    MeterLinkSave linkSave(qint64 household, const QString& meter, const QString& price = QStringLiteral("0.5"));
    qint64 addLink(qint64 household, const QString& meter, const QString& price = QStringLiteral("0.5"),
                   const std::function<void(MeterLinkSave&)>& adjust = {});
    Money money(const QString& sql, const QVariantList& params = {});
    QString text(const QString& sql, const QVariantList& params = {});

    qint64 building_ = 0;
    qint64 room1_ = 0, room2_ = 0, room3_ = 0;
    qint64 house1_ = 0, house2_ = 0, house3_ = 0;
};
