// The cashier's open receivables of one household on a large ledger (by default
// 5,000,000 WYZJ rows: 20,000 households of 250 rows each, mostly collected) beside a
// full scan of the same ledger, on SQLite and, when TENVARA_TEST_PG names a server
// ("host:port:user"), on PostgreSQL in a scratch database. Ends with one line per
// database: "ratio <sqlite|pg> <household lookup / full scan>".
//
//   bench_open_receivables [--rows N]
#include "collection/front_desk.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/session.h"
#include "estate_generator.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Serves both as the signed-in user and as the collector written into the ledger rows.
const QString kOpenBenchUser = QStringLiteral("1001");
constexpr int kOpenBenchRowsPerHousehold = 250;
constexpr int kOpenBenchMaxHouseholds = 20000;
constexpr int kOpenBenchLookups = 25;
constexpr int kOpenBenchScans = 3;

// Every household gets `perHousehold` rows: item k % 6 of month k / 6 from 2020-01 on.
// The last three months and every 37th row are open; the rest carry a collection date
// and a receipt number.
void OpenBenchFillLedger(Db& db, int perHousehold) {
    // Rounded up, so the last month may be incomplete: 250 rows give 42 months, the last with four
    // rows.
    const int months = (perHousehold + 5) / 6;
    // generate_series includes its upper bound, hence the minus one; the SQLite counter stops
    // below its bound. Both number the rows from 0 to perHousehold - 1.
    const QString source = db.dialect().isPostgres()
                               ? QStringLiteral("FROM 业主表 Y CROSS JOIN generate_series(0, %1) AS n(i)").arg(perHousehold - 1)
                               : QStringLiteral("FROM 业主表 Y CROSS JOIN n");
    const QString counter =
        db.dialect().isPostgres()
            ? QString()
            : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) ").arg(perHousehold);
    // With 250 rows, months 39 to 41 are open, which is i = 234 to 249 or 16 rows, and the
    // multiples of 37 below that add 7, so 23 in all. With 18 rows or fewer every row is open.
    const QString open = QStringLiteral("(n.i / 6 >= %1 OR n.i % 37 = 0)").arg(months - 3);
    // Row i = 100 becomes item '05' of month '202105': 100 % 6 + 1 is 5, 100 / 72 adds one year,
    // and month index 16 % 12 + 1 is 5. The three CASE tests must use the same condition, so that
    // an open row has neither date nor receipt. Receipt numbers differ between households as long
    // as each has at most 1000 rows.
    db.exec(QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH, GYD, ZJ_BDRQ, ZJ_SKRQ, 发票号码, "
                           "票据入库单编号, 收款人ID, updatedate) ") +
            counter +
            QStringLiteral("SELECT Y.ZH_ID, '0' || CAST(n.i % 6 + 1 AS TEXT), "
                           "CAST(2020 + n.i / 72 AS TEXT) || CASE WHEN n.i / 6 % 12 < 9 THEN '0' ELSE '' END "
                           "|| CAST(n.i / 6 % 12 + 1 AS TEXT), "
                           "20 + (Y.ZH_ID * 7 + n.i * 13) % 5000 / 100.0, '01', 'B1', '2020-01-01', "
                           "CASE WHEN %1 THEN NULL ELSE '2024-01-15' END, "
                           "CASE WHEN %1 THEN NULL ELSE CAST(Y.ZH_ID * 1000 + n.i AS TEXT) END, "
                           "CASE WHEN %1 THEN NULL ELSE 'RK01' END, '%2', '2024-01-15 00:00:00' ")
                .arg(open, kOpenBenchUser) +
            source);
}

// Takes a copy because it sorts, and needs at least one value. For an even count it gives the
// upper of the two middle values.
double OpenBenchMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct OpenBenchOutcome {
    double lookupMs = 0, scanMs = 0;
};

OpenBenchOutcome RunOpenBench(Db& db, int rows) {
    EnsureSchema(db);
    // Small ledgers shrink the number of households, large ones lengthen each: 100 rows make one
    // household of 100, and 10,000,000 make 20,000 of 500. Integer division can leave the total
    // slightly below the number asked for.
    const int households = std::clamp(rows / kOpenBenchRowsPerHousehold, 1, kOpenBenchMaxHouseholds);
    const int perHousehold = std::max(1, rows / households);
    QElapsedTimer clock;
    clock.start();
    // Six items, to match the codes '01' to '06' that the ledger fill writes.
    GenerateEstate(db, {4, households, 6});
    std::printf("  estate of %d households written in %.2f s\n", households, clock.elapsed() / 1000.0);

    clock.restart();
    QStringList names;
    // The definitions must be read before the drop, since they vanish with the indexes. Loading
    // without them and building each once is cheaper than updating them for every row.
    const QStringList indexes = BenchTableIndexes(db, QStringLiteral("WYZJ"), &names);
    {
        Transaction t(db);
        for (const QString& name : names) db.exec(QStringLiteral("DROP INDEX %1").arg(name));
        OpenBenchFillLedger(db, perHousehold);
        t.commit();
    }
    const double loadSeconds = clock.elapsed() / 1000.0;
    clock.restart();
    {
        Transaction t(db);
        for (const QString& sql : indexes) db.exec(sql);
        t.commit();
    }
    // Gives the planner statistics on the loaded rows before anything is timed. It stands outside
    // the transactions because PostgreSQL refuses VACUUM inside one.
    db.exec(db.dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE WYZJ") : QStringLiteral("ANALYZE"));
    const qint64 total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ")).toLongLong();
    std::printf("  ledger of %lld rows (%d a household) loaded in %.2f s, %d indexes made in %.2f s\n",
                static_cast<long long>(total), perHousehold, loadSeconds, int(indexes.size()),
                clock.elapsed() / 1000.0);

    // A household in the middle of the ledger.
    const qint64 household =
        db.scalar(QStringLiteral("SELECT ZH_ID FROM 业主表 ORDER BY ZH_ID LIMIT 1 OFFSET %1").arg(households / 2)).toLongLong();
    // Counted directly in the ledger, as a check on what the cashier's lookup returns.
    const qsizetype expected =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL"), {household}).toLongLong();

    OpenBenchOutcome o;
    std::vector<double> lookups, scans;
    qsizetype found = HouseholdReceivables(db, {household}, ReceivableOrder::ByItem, false).size();  // warm
    for (int i = 0; i < kOpenBenchLookups; ++i) {
        QElapsedTimer t;
        t.start();
        found = HouseholdReceivables(db, {household}, ReceivableOrder::ByItem, false).size();
        lookups.push_back(t.nsecsElapsed() / 1e6);
    }
    qint64 scanned = 0;
    for (int i = 0; i <= kOpenBenchScans; ++i) {
        QElapsedTimer t;
        t.start();
        // The sum makes the scan read the amounts, so an index without that column cannot answer
        // the query alone.
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(ZJ_JE) FROM WYZJ"));
        q.next();
        scanned = q.value(0).toLongLong();
        if (i > 0) scans.push_back(t.nsecsElapsed() / 1e6);  // the first one warms the cache
    }
    o.lookupMs = OpenBenchMedian(lookups);
    o.scanMs = OpenBenchMedian(scans);
    std::printf("  open receivables of household %lld: %lld rows in %.3f ms (median of %d)\n",
                static_cast<long long>(household), static_cast<long long>(found), o.lookupMs, kOpenBenchLookups);
    std::printf("  full scan: %lld rows in %.1f ms (median of %d)\n", static_cast<long long>(scanned), o.scanMs,
                kOpenBenchScans);
    // A mismatch is only reported; the ratio is still given and the exit code does not change.
    if (found != expected)
        std::printf("  WARNING: the cashier listed %lld open receivables, the ledger holds %lld\n",
                    static_cast<long long>(found), static_cast<long long>(expected));
    return o;
}

QString OpenBenchRatio(const OpenBenchOutcome& o) {
    // Below 1 the lookup is faster than the scan: 0.5 ms against 200 ms gives 0.0025.
    return QString::number(o.lookupMs / o.scanMs, 'g', 3);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Line buffering lets progress appear as it happens even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int rows = 5000000;
    const QStringList args = app.arguments();
    // Text that is not a number, or is too large for an int, turns into 0 and so ends in the usage
    // message. A final --rows without a value is ignored.
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size()) rows = args[++i].toInt();
    if (rows <= 0) {
        std::fprintf(stderr, "usage: %s [--rows N]\n", argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    // Set before the first database is opened, so that the run's files stay in the temporary
    // folder.
    qputenv("TENVARA_HOME", folder.path().toUtf8());
    gUserCode = kOpenBenchUser;
    return RunOnBenchDatabases(folder.path(), [rows](Db& db) { return OpenBenchRatio(RunOpenBench(db, rows)); });
}
