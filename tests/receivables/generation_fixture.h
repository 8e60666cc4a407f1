#pragma once
#include "common/money.h"
#include "support/db_fixture.h"

// A small estate for the generation and notice tests: office 01 (department D01)
// with one building of rooms of nature 01 (住宅) and one of nature 02 (商铺),
// the daily items 01 and 02 and the move-in item 05.
class GenerationTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    qint64 addBuilding(const QString& office, const QString& street);
    qint64 addRoom(qint64 building, const QString& room, const QString& nature = QStringLiteral("01"));
    qint64 addHousehold(qint64 room, const QString& name, const QVariant& start = {},
                        const QString& note = QStringLiteral("新进户"));
    qint64 addTenant(qint64 household, qint64 tenantId, const QString& name, const QVariant& ended = {});
    qint64 addStandard(qint64 household, const QString& item, const QString& amount, const QVariant& history = 0,
                       const QVariant& tenant = {}, const QString& start = QStringLiteral("2020-01-01"));
    qint64 addReceivable(qint64 household, const QString& item, const QString& month, const QString& amount,
                         const QVariant& tenant = {});

    // "item month amount" of a household's rows, in order.
    QStringList rowsOf(qint64 household, const QVariant& tenant = {});
    Money money(const QString& sql, const QVariantList& params = {});
    QString text(const QString& sql, const QVariantList& params = {});

    qint64 building_ = 0, shopBuilding_ = 0;
    qint64 room1_ = 0, room2_ = 0, shop_ = 0;
    qint64 house1_ = 0, house2_ = 0, shopHouse_ = 0;
};

QVariant Amount(const QString& text);
