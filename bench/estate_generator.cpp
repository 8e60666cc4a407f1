/*
 * Fills a fresh database with a made-up estate and runs a benchmark callback on SQLite and, if a
 * server is named, on PostgreSQL. The estate is written parents first, since the statements for
 * rooms, households and standards select the keys that the database gave to the rows before them.
 * A bulk load can read a table's index definitions here, drop the indexes and replay the
 * statements later. The runner owns the connections and the scratch database, and holds back the
 * ratio lines until every run has succeeded.
 */
#include "estate_generator.h"
#include "common/db.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

namespace {
// "WITH RECURSIVE n(i)" counting 0 .. count-1, for INSERT ... WITH ... SELECT.
QString EstateCounter(int count) {
    // The seed row 0 comes before the bound is tested, so a count of 3 gives 0, 1, 2, but a count
    // of 0 still gives one row. The text ends in a space because the caller's SELECT is appended
    // directly.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) ").arg(count);
}
}  // namespace

GeneratedEstate GenerateEstate(Db& db, const EstateSize& size) {
    GeneratedEstate e;
    e.households = size.households;
    e.natureCodes = {QStringLiteral("01"), QStringLiteral("02")};
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')"));
    for (int i = 1; i <= size.items; ++i) {
        // The fixed leading zero gives two-character codes only up to item 9. The ledger fill of
        // the receivables benchmark builds the same codes by itself, so the two must stay in step.
        const QString code = QStringLiteral("0%1").arg(i);
        db.exec(QStringLiteral("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES (?, ?, '日常收费')"),
                {code, QStringLiteral("收费项目%1").arg(i)});
        e.itemCodes << code;
    }
    for (int i = 1; i <= size.offices; ++i) {
        const QString code = QStringLiteral("B%1").arg(i);
        db.exec(QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES (?, ?, 'D01', 0)"),
                {code, QStringLiteral("测试管理处%1").arg(i)});
        e.officeCodes << code;
    }
    // Rounded up so that there are never fewer rooms than households: 20000 households need 200
    // buildings, 20001 need 201. With four offices, building i = 5 goes to 5 % 4 + 1, office B2.
    const int buildings = (size.households + 99) / 100;
    // Buildings go to the offices in turn.
    db.exec(QStringLiteral("INSERT INTO 楼表 (管理处, 楼编号, 路, 号, 地址1, 字1, 地址2, 字2) ") + EstateCounter(buildings)
            + QStringLiteral("SELECT 'B' || CAST(i % %1 + 1 AS TEXT), 'BENCH-' || CAST(i AS TEXT), '测试路', CAST(i + 1 AS TEXT), "
                             "'测试路', NULL, CAST(i + 1 AS TEXT), '号' FROM n")
                  .arg(size.offices));
    // 100 rooms a building: 25 floors of four; every tenth room a shop.
    db.exec(QStringLiteral("INSERT INTO 室表 (L_ID, 室, 字, 层次, 建筑面积, 房屋性质) ") + EstateCounter(100)
            + QStringLiteral("SELECT L.L_ID, CAST((n.i / 4 + 1) * 100 + n.i % 4 + 1 AS TEXT), '室', n.i / 4 + 1, 80 + n.i % 40, "
                             "CASE WHEN n.i % 10 = 9 THEN '02' ELSE '01' END "
                             "FROM 楼表 L CROSS JOIN n WHERE L.楼编号 LIKE 'BENCH-%'"));
    // Rooms are filled in key order until the limit, so those left over in the last building stay
    // without a household. EstateHouseholds filters on the same '新进户' text.
    db.exec(QStringLiteral("INSERT INTO 业主表 (S_ID, 姓名, 说明, 开始收费日期) "
                           "SELECT S_ID, '业主' || CAST(S_ID AS TEXT), '新进户', NULL FROM 室表 ORDER BY S_ID LIMIT %1")
                .arg(size.households));
    // One current standard per household and item, amounts from 20.00 to 69.99 (whole fen
    // divided once, so that SQLite holds the double nearest to the amount); the first item
    // also has a history row.
    db.exec(QStringLiteral("INSERT INTO WYDJ (ZH_ID, DH, StDate, JE, BZ, Histroy) "
                           "SELECT Y.ZH_ID, X.DH, '2023-01-01', (2000 + (Y.ZH_ID * 7 + X.ID * 13) % 5000) / 100.0, "
                           "(2000 + (Y.ZH_ID * 7 + X.ID * 13) % 5000) / 100.0, 0 FROM 业主表 Y CROSS JOIN SETUPSFXM X"));
    // Histroy = 1 and the earlier start date set this row apart from the current standard of the
    // same item, which has 0. The item code is a literal, so it matches a charge item only if at
    // least one was asked for.
    db.exec(QStringLiteral("INSERT INTO WYDJ (ZH_ID, DH, StDate, JE, BZ, Histroy) "
                           "SELECT ZH_ID, '01', '2022-01-01', 15, 15, 1 FROM 业主表"));
    t.commit();
    return e;
}

QList<qint64> EstateHouseholds(Db& db, const QString& officeCode) {
    QList<qint64> out;
    // A household row knows only its room, so the office is reached through the room and its
    // building.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Y.ZH_ID FROM 业主表 Y INNER JOIN 室表 S ON S.S_ID = Y.S_ID "
                                         "INNER JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = ? AND Y.说明 = '新进户' "
                                         "ORDER BY Y.ZH_ID"),
                          {officeCode});
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

QStringList BenchTableIndexes(Db& db, const QString& table, QStringList* names) {
    QStringList statements;
    // Both queries leave out indexes that belong to a constraint, as DROP INDEX refuses those:
    // PostgreSQL gives them the constraint's name, and SQLite stores no SQL for the ones it makes
    // itself.
    QSqlQuery q = db.dialect().isPostgres()
                      ? db.exec(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE lower(tablename) = lower(?) "
                                               "AND indexname NOT IN (SELECT conname FROM pg_constraint)"),
                                {table})
                      : db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                               "AND lower(tbl_name) = lower(?) AND sql IS NOT NULL"),
                                {table});
    while (q.next()) {
        *names << q.value(0).toString();
        statements << q.value(1).toString();
    }
    return statements;
}

bool BenchPgSpec(const QString& database, ConnectionSpec* spec) {
    // An unset variable splits into one empty part and so counts as no server. On false the spec
    // is left untouched.
    const QStringList pg = qEnvironmentVariable("TENVARA_TEST_PG").split(u':');
    if (pg.size() < 2) return false;
    spec->backend = ConnectionSpec::Backend::Postgres;
    spec->host = pg[0];
    spec->port = pg[1].toInt();
    spec->user = pg.size() > 2 ? pg[2] : QStringLiteral("postgres");
    spec->database = database;
    return true;
}

int RunOnBenchDatabases(const QString& folder, const std::function<QString(Db&)>& run) {
    QStringList lines;
    try {
        std::printf("sqlite:\n");
        ConnectionSpec spec;
        spec.database = folder + QStringLiteral("/bench.db");
        {
            std::unique_ptr<Db> db = Db::Open(spec);
            lines << QStringLiteral("ratio sqlite ") + run(*db);
        }
        ConnectionSpec admin;
        if (BenchPgSpec(QStringLiteral("postgres"), &admin)) {
            std::printf("pg:\n");
            // The process id keeps benchmarks running at the same time on one server out of each
            // other's database.
            const QString scratch = QStringLiteral("tv_bench_%1").arg(QCoreApplication::applicationPid());
            // This connection stays on the "postgres" database, because a session cannot drop the
            // database it is connected to.
            std::unique_ptr<Db> server = Db::Open(admin, QStringLiteral("bench_admin"));
            server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(scratch));
            server->exec(QStringLiteral("CREATE DATABASE %1").arg(scratch));
            QString ratio;
            try {
                ConnectionSpec onScratch = admin;
                onScratch.database = scratch;
                // Declared inside the try block so that it is destroyed before either DROP below
                // runs, also when the callback throws.
                std::unique_ptr<Db> db = Db::Open(onScratch);
                ratio = run(*db);
            } catch (...) {
                // FORCE ends sessions still open on the scratch database, which would otherwise
                // make the drop fail. The rethrow lets a DbError become exit code 1; other
                // exceptions leave the function.
                server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(scratch));
                throw;
            }
            server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(scratch));
            lines << QStringLiteral("ratio pg ") + ratio;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    for (const QString& l : lines) std::printf("%s\n", qPrintable(l));
    return 0;
}
