/*
 * Base fixture of the household tests: it logs a user in and offers short helpers that insert an
 * estate row by row. The rows build on each other, so a test adds an office, then a building, a
 * room and a household, passing each returned key to the next call.
 */
#pragma once
#include "common/db.h"
#include "common/session.h"
#include "households/household_values.h"
#include "support/builders.h"
#include "support/db_fixture.h"

// A small estate for the household tests: offices, buildings, rooms and households.
class HouseholdTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Login and gAllOffices are set again for each test, so a test that changes them does not
        // affect the next.
        LoginAs(QStringLiteral("1001"), QStringLiteral("D01"), QStringLiteral("P01"));
        gAllOffices = false;
    }

    void addOffice(const QString& code, const QString& name, const QString& dept, int commercial = 0) {
        MakeOffice(db(), {.code = code, .name = name, .dept = dept, .commercial = commercial});
    }
    // "长江" with number "2" becomes 长江路2幢. Without a number its word is left out too, giving just
    // 长江路.
    int addBuilding(const QString& office, const QString& street, const QString& number = {}) {
        return int(MakeBuilding(db(), {.office = office, .street = street, .streetWord = QStringLiteral("路"),
                                       .number = number.isEmpty() ? QString() : number,
                                       .numberWord = number.isEmpty() ? QString() : QStringLiteral("幢")}));
    }
    // Pass a null QVariant for a room without an area; leaving the argument out gives 85.5.
    int addRoom(int lId, const QString& room, QVariant area = 85.5) {
        return int(MakeRoom(db(), {.building = lId, .room = room,
                                   .area = area.isNull() ? std::nullopt : std::optional<double>(area.toDouble())}));
    }
    // The move-in date also serves as the start of charging. An empty text is turned into a null
    // string for both.
    qint64 addHousehold(int sId, const QString& name, const QString& state = QStringLiteral("新进户"),
                        const QString& moveIn = QStringLiteral("2020-05-01")) {
        const QString date = moveIn.isEmpty() ? QString() : moveIn;
        return MakeHousehold(db(), {.room = sId, .name = name, .note = state, .moveIn = date, .chargeFrom = date});
    }
    // The column name is pasted into the statement because names cannot be bound as parameters;
    // pass only literal column names.
    QVariant column(const QString& col, qint64 zhId) {
        return db().scalar(QStringLiteral("SELECT %1 FROM 业主表 WHERE ZH_ID = ?").arg(col), {zhId});
    }
};
