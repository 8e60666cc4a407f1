// Loading the estate map of one office with 2,000 rooms on the embedded database.
#include "common/db.h"
#include "common/schema.h"
#include "common/session.h"
#include "property/estate_browser_form.h"
#include "property/estate_map.h"
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kBuildings = 40, kRoomsPerBuilding = 50;  // 2,000 rooms

// Created on the first call, which main makes for TENVARA_HOME, and removed with its files when
// the statics are destroyed.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// One office "01" with 2,000 rooms in every state.
Db& EstateDb() {
    // The benchmarks share one filled database. The flag is set only after the commit, so the rows
    // are written once and later calls just return the connection.
    static bool ready = false;
    if (!ready) {
        ConnectionSpec spec;
        spec.backend = ConnectionSpec::Backend::Sqlite;
        spec.database = Folder().filePath(QStringLiteral("bench.db"));
        gConn = Db::Open(spec);
        Db& db = *gConn;
        EnsureSchema(db);
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 商用物业, 对应部门代号) VALUES ('01', '东城管理处', 0, 'D01')"));
        db.exec(QStringLiteral("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('A', '住宅')"));
        for (int b = 1; b <= kBuildings; ++b) {
            qint64 lid = db.insertReturningId(
                QStringLiteral("INSERT INTO 楼表 (管理处, 地址1, 字1, 地址2, 字2) VALUES ('01', '长江路', '号', ?, '幢') RETURNING L_ID"),
                {QString::number(b)});
            for (int r = 1; r <= kRoomsPerBuilding; ++r) {
                // Four rooms a floor: r = 6 gives floor 2, room 2, so "202"; the last one, r = 50,
                // gives "1302".
                const int floor = (r - 1) / 4 + 1, n = (r - 1) % 4 + 1;
                qint64 sid = db.insertReturningId(
                    QStringLiteral("INSERT INTO 室表 (L_ID, 室, 房屋性质, 建筑面积) VALUES (?, ?, ?, 88.5) RETURNING S_ID"),
                    {lid, QString::number(floor * 100 + n),
                     r % 10 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("A"))});
                // Leaves 40 of the 50 rooms occupied. The rooms without a nature, every tenth, are
                // all among those skipped here.
                if (r % 5 == 0) continue;  // not moved in
                db.exec(QStringLiteral("INSERT INTO 业主表 (S_ID, 姓名, 说明, 进户日期, 装修日期, 出租) VALUES (?, '业主', '新进户', "
                                       "'2020-01-01', ?, ?)"),
                        {sid, r % 7 == 0 ? QVariant(QStringLiteral("2024-01-01")) : QVariant(QMetaType::fromType<QString>()),
                         r % 3 == 0 ? 1 : 0});
                // Each occupied room also has a household that moved out, so a query for the map
                // has to pick the current one of two.
                db.exec(QStringLiteral("INSERT INTO 业主表 (S_ID, 姓名, 说明) VALUES (?, '前业主', '迁出')"), {sid});
            }
        }
        t.commit();
        ready = true;
    }
    return *gConn;
}

// The query and the map state with 20 columns.
void BM_LoadEstateMap(benchmark::State& state) {
    // Fetched before the loop, so that filling the database is not timed.
    Db& db = EstateDb();
    EstateBrowserState map;
    for (auto _ : state) {
        map.draw(db, QStringLiteral("01"), 20);
        benchmark::DoNotOptimize(map.rowCount());
    }
    state.counters["rooms"] = map.roomCount();
}
BENCHMARK(BM_LoadEstateMap)->Unit(benchmark::kMillisecond);

// Laying out already fetched rows (a new column count).
void BM_BuildEstateMap(benchmark::State& state) {
    // The query runs once, outside the timed loop, which leaves only the layout to be measured.
    const QList<EstateRoomRecord> rows = LoadEstateRooms(EstateDb(), QStringLiteral("01"));
    EstateBrowserState map;
    for (auto _ : state) {
        map.build(rows, 20);
        benchmark::DoNotOptimize(map.rowCount());
    }
}
BENCHMARK(BM_BuildEstateMap)->Unit(benchmark::kMillisecond);

// Choosing the office on the screen: query, state and grid filled.
void BM_DrawEstateMapOnScreen(benchmark::State& state) {
    Db& db = EstateDb();
    // Set before the form is constructed, so that the form sees it from the start.
    gAllOffices = true;
    frm产业信息 form(db);
    form.resize(1400, 900);
    form.show();
    form.Combo1->setCurrentIndex(0);
    for (auto _ : state) {
        form.DrawMap();
        // Handles the events that drawing has queued, such as repaints, within the timed iteration
        // instead of letting them pile up.
        QApplication::processEvents();
    }
    state.counters["cols"] = form.mapCols();
}
BENCHMARK(BM_DrawEstateMapOnScreen)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv) {
    // The platform plugin is chosen while QApplication is constructed, so this has to come first.
    // A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TENVARA_HOME", Folder().path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the database while the application object still exists and before the temporary
    // folder holding its file is removed.
    gConn.reset();
    return 0;
}
