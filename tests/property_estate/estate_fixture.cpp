#include "estate_fixture.h"
#include <QSqlDriver>
#include <sqlite3.h>

qint64 AddOffice(Db& db, const QString& code, const QString& name, int commercial, const QString& dept) {
    return db.insertReturningId("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 商用物业, 对应部门代号) VALUES (?, ?, ?, ?) "
                                "RETURNING GYD_ID",
                                {code, name, commercial, dept});
}

qint64 AddBuilding(Db& db, const QString& office, const QString& addr1, const QString& word1, const QString& addr2) {
    return db.insertReturningId("INSERT INTO 楼表 (管理处, 地址1, 字1, 地址2) VALUES (?, ?, ?, ?) RETURNING L_ID",
                                {office, addr1, word1, addr2.isEmpty() ? NullText() : QVariant(addr2)});
}

qint64 AddRoom(Db& db, qint64 building, const QString& room, const QVariant& nature, double area, const QString& word) {
    return db.insertReturningId("INSERT INTO 室表 (L_ID, 室, 字, 房屋性质, 建筑面积) VALUES (?, ?, ?, ?, ?) RETURNING S_ID",
                                {building, room, word.isEmpty() ? NullText() : QVariant(word),
                                 nature.isNull() ? NullText() : nature, area});
}

qint64 AddHousehold(Db& db, qint64 room, const EstateHouseholdSpec& h) {
    return db.insertReturningId("INSERT INTO 业主表 (S_ID, 姓名, 说明, 进户日期, 装修日期, 装修结束日期, 出租) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ZH_ID",
                                {room, h.姓名, h.说明, h.进户日期, h.装修日期, h.装修结束日期, h.出租});
}

int CountStatements(Db& db, const std::function<void()>& work) {
    QVariant h = db.raw().driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0) {
        work();
        return -1;
    }
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    int n = 0;
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void*, void*) -> int {
            ++*static_cast<int*>(ctx);
            return 0;
        },
        &n);
    work();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return n;
}
