#pragma once
#include "common/db.h"
#include "common/values.h"
#include <QString>
#include <QVariant>
#include <functional>

// Builders of a small estate for the tests.
qint64 AddOffice(Db& db, const QString& code, const QString& name, int commercial = 0, const QString& dept = "D01");
qint64 AddBuilding(Db& db, const QString& office, const QString& addr1, const QString& word1 = "号",
                   const QString& addr2 = {});
qint64 AddRoom(Db& db, qint64 building, const QString& room, const QVariant& nature = "A", double area = 80.0,
               const QString& word = {});

struct EstateHouseholdSpec {
    QString 姓名 = "张三";
    QString 说明 = "新进户";
    QVariant 进户日期 = "2020-01-01";
    QVariant 装修日期 = NullText();
    QVariant 装修结束日期 = NullText();
    int 出租 = 0;
};
qint64 AddHousehold(Db& db, qint64 room, const EstateHouseholdSpec& h = {});

// Statements the SQLite connection runs while `work` runs; -1 on PostgreSQL.
int CountStatements(Db& db, const std::function<void()>& work);
