#pragma once
#include "common/clock.h"
#include "households/household_fixture.h"
#include "households/ownership_changes.h"

// Office 01 of D01 with the building 长江路1幢 (rooms 101, 102, 201), a second building
// 长江路2幢 (room 301) and office 03 of another department; today is 2024-06-30.
class OwnershipTest : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
        addOffice("01", "东城管理处", "D01");
        addOffice("03", "西城管理处", "D02");
        b1 = addBuilding("01", "长江", "1");
        b2 = addBuilding("01", "长江", "2");
        r101 = addRoom(b1, "101");
        r102 = addRoom(b1, "102");
        r201 = addRoom(b1, "201");
        r301 = addRoom(b2, "301");
    }
    void TearDown() override {
        SetFixedClock({});
        HouseholdTest::TearDown();
    }
    // The entry form's boxes: sign-off number, change date, name and kind; the rest empty.
    static ChangeInput Input(const QString& no, const QString& date, const QString& name,
                             const QString& kind = kChangeRename) {
        ChangeInput in;
        in.text1[kBox签报文号] = no;
        in.text1[kBox变更日期] = date;
        in.text1[kBox业主名称] = name;
        in.kind = kind;
        return in;
    }
    QVariant change(const QString& col, qint64 id) {
        return db().scalar(QStringLiteral("SELECT %1 FROM 业主信息变更 WHERE ID = ?").arg(col), {id});
    }
    int b1 = 0, b2 = 0, r101 = 0, r102 = 0, r201 = 0, r301 = 0;
};
