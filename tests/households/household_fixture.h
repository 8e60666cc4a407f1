#pragma once
#include "common/db.h"
#include "common/session.h"
#include "households/household_values.h"
#include "support/db_fixture.h"

// A small estate for the household tests: offices, buildings, rooms and households.
class HouseholdTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs(QStringLiteral("1001"), QStringLiteral("D01"), QStringLiteral("P01"));
        gAllOffices = false;
    }

    void addOffice(const QString& code, const QString& name, const QString& dept, int commercial = 0) {
        db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES (?, ?, ?, ?)",
                  {code, name, dept, commercial});
    }
    int addBuilding(const QString& office, const QString& street, const QString& number = {}) {
        return int(db().insertReturningId(
            "INSERT INTO 楼表 (管理处, 地址1, 字1, 地址2, 字2) VALUES (?, ?, ?, ?, ?) RETURNING L_ID",
            {office, street, QStringLiteral("路"), number.isEmpty() ? QVariant() : QVariant(number),
             number.isEmpty() ? QVariant() : QVariant(QStringLiteral("幢"))}));
    }
    int addRoom(int lId, const QString& room, QVariant area = 85.5) {
        return int(db().insertReturningId("INSERT INTO 室表 (L_ID, 室, 建筑面积) VALUES (?, ?, ?) RETURNING S_ID",
                                          {lId, room, area}));
    }
    qint64 addHousehold(int sId, const QString& name, const QString& state = QStringLiteral("新进户"),
                        const QString& moveIn = QStringLiteral("2020-05-01")) {
        return db().insertReturningId(
            "INSERT INTO 业主表 (S_ID, 姓名, 说明, 进户日期, 开始收费日期) VALUES (?, ?, ?, ?, ?) RETURNING ZH_ID",
            {sId, name, state, moveIn.isEmpty() ? QVariant() : QVariant(moveIn), moveIn.isEmpty() ? QVariant() : QVariant(moveIn)});
    }
    QVariant column(const QString& col, qint64 zhId) {
        return db().scalar(QStringLiteral("SELECT %1 FROM 业主表 WHERE ZH_ID = ?").arg(col), {zhId});
    }
};
