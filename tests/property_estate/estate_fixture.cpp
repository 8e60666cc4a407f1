/*
 * Passes the short argument lists of the estate tests on to the shared builders as records with
 * named fields and returns the key of the new row. It also counts the SQL statements that a piece
 * of work runs on SQLite.
 */
#include "estate_fixture.h"
#include "support/builders.h"
#include <QSqlDriver>
#include <sqlite3.h>

qint64 AddOffice(Db& db, const QString& code, const QString& name, int commercial, const QString& dept) {
    return MakeOffice(db, {.code = code, .name = name, .dept = dept, .commercial = commercial});
}

qint64 AddBuilding(Db& db, const QString& office, const QString& addr1, const QString& word1, const QString& addr2) {
    return MakeBuilding(db, {.office = office,
                             .street = addr1,
                             .streetWord = word1,
                             .number = addr2.isEmpty() ? QString() : addr2});
}

qint64 AddRoom(Db& db, qint64 building, const QString& room, const QVariant& nature, double area, const QString& word) {
    // A Null nature is handed on as a null string, which is how a test asks for a room without
    // one.
    return MakeRoom(db, {.building = building,
                         .room = room,
                         .word = word.isEmpty() ? QString() : word,
                         .nature = nature.isNull() ? QString() : nature.toString(),
                         .area = area});
}

qint64 AddHousehold(Db& db, qint64 room, const EstateHouseholdSpec& h) {
    return MakeHousehold(db, {.room = room,
                              .name = h.姓名,
                              .note = h.说明,
                              .moveIn = h.进户日期.toString(),
                              .renovationFrom = h.装修日期.toString(),
                              .renovationTo = h.装修结束日期.toString(),
                              .rented = h.出租});
}

// The work runs in either case; -1 means that the driver is not SQLite and nothing was counted, as
// distinct from 0 statements.
int CountStatements(Db& db, const std::function<void()>& work) {
    QVariant h = db.raw().driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0) {
        work();
        return -1;
    }
    // The variant stores the sqlite3 pointer itself, so its data is a pointer to that pointer.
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
    // Tracing ends before n goes out of scope, because the callback writes through its address.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return n;
}
