/*
 * Gives each standards test a logged-in database with the estate already stored, and calls to add
 * rows or read one value back. The keys returned by the add functions feed the next call: building
 * to room, room to household or room standard, household to standard. Office and item are referred
 * to by their codes instead.
 */
#pragma once
#include "common/money.h"
#include "support/db_fixture.h"

// A small estate for the standards tests: office 01 (department D01) with one
// building and its rooms, charge items, and builders for room and household
// standards.
class StandardsTest : public DbTest {
protected:
    void SetUp() override;

    qint64 addOffice(const QString& code, const QString& name, const QString& dept, int commercial = 0);
    qint64 addBuilding(const QString& office, const QVariant& addr1, const QVariant& zi1, const QVariant& addr2 = {},
                       const QVariant& zi2 = {});
    qint64 addRoom(qint64 building, const QString& room, double area = 80);
    qint64 addHousehold(qint64 room, const QString& note = QStringLiteral("新进户"), const QString& start = QStringLiteral("2024-01-01"));
    void addItem(const QString& code, const QString& name, const QString& category = QStringLiteral("日常收费"),
                 const QVariant& withdrawn = {}, const QString& subject = {});
    qint64 addRoomStandard(qint64 room, const QString& item, const QString& date, const QString& standard,
                           const QString& actual, int history = 0, const QString& kind = {});
    // The default history of 0 makes a current row and 1 a history row; pass QVariant() for NULL.
    // Without tzId the row has no link to a room standard.
    qint64 addStandard(qint64 household, const QString& item, const QString& date, const QString& standard,
                       const QString& actual, const QVariant& history = 0, const QVariant& tzId = {});

    Money money(const QString& sql, const QVariantList& params = {});
    QString text(const QString& sql, const QVariantList& params = {});
    // A NULL result reads as 0, so it can't be told from a stored 0.
    int integer(const QString& sql, const QVariantList& params = {});

    qint64 building_ = 0, room_ = 0, household_ = 0;
};

QVariant Amount(const QString& text);
