// The upgrade of a kept company's database to this program's schema, as the program's start
// runs it (EnsureSchema with a window's waiting and pause: off the calling thread, saying each
// step), timed: prints each word the start shows with the seconds since the start, then
// "upgrade <sqlite|pg>: version <from> to <to> in <s> s, peak <MB> MB" and "bringing to form
// <sqlite|pg>: <s> s of the upgrade's <s> s (<n> values recorded)", the time of its first step.
//
//   bench_schema_upgrade --database FILE|pg:NAME
//   bench_schema_upgrade --database FILE|pg:NAME --make-older 18|20
//   bench_schema_upgrade --database FILE|pg:NAME --make-carried-over SEED [--per-mille N]
//
// --make-older turns a company of this schema into one of an older version, as the upgrade
// tests make one, and ends: for 18 WYZJ loses the valid charge month (its index, triggers and
// statistics), for both the guard of generated rows reads the month as stored, the index of
// payments without a receipt is the older one and the collection reports' lists of the receipts
// that hold rows and of the rows none holds are gone with their triggers; on PostgreSQL the texts take the server's
// collation again; the statistics are then taken, as those of a database in use. A PostgreSQL
// database is named on the server of TENVARA_TEST_PG ("host:port:user"). --make-carried-over turns
// a company into the copy an older version or another server leaves (bench/carried_over_company.h,
// its rows picked with SEED, N of 1000 rows of a column in another form, by default 300) and ends.
#include "common/db.h"
#include "common/schema.h"
#include "carried_over_company.h"
#include "estate_generator.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>

namespace {
void UpgradeBenchMakeOlder(Db& db, int version) {
    QElapsedTimer clock;
    clock.start();
    MakeCompanyOlder(db, version);
    std::printf("made version %d in %.1f s\n", SchemaVersion(db), clock.elapsed() / 1000.0);
}

void UpgradeBenchMakeCarriedOver(Db& db, int seed, int perMille) {
    QElapsedTimer clock;
    clock.start();
    WriteCarriedOverCompany(db, {seed, perMille});
    std::printf("made a carried-over copy (seed %d, %d of 1000 rows of a column in another form, no schema version) in %.1f s\n",
                seed, perMille, clock.elapsed() / 1000.0);
}

long UpgradeBenchPeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

int UpgradeBenchRun(Db& db, const QString& label) {
    const int from = SchemaVersion(db);
    QElapsedTimer clock;
    clock.start();
    QList<double> steps;  // the seconds at which each step of the upgrade began
    SchemaStart start;
    start.waiting = [&clock, &steps](const QString& words) {
        const double at = clock.elapsed() / 1000.0;
        if (words.startsWith(QStringLiteral("正在升级数据库"))) steps << at;
        std::printf("  %7.1f s  %s\n", at, qPrintable(words));
    };
    start.pause = [](int ms) {
        QThread::msleep(ulong(ms));
        return true;
    };
    EnsureSchema(db, start);
    const double total = clock.elapsed() / 1000.0;
    std::printf("upgrade %s: version %d to %d in %.1f s, peak %ld MB\n", qPrintable(label), from, SchemaVersion(db), total,
                UpgradeBenchPeakMb());
    // The first step of an upgrade brings the stored values to form: in a carried-over copy
    // every form of the copy, in an older company of the program's own those it may hold.
    if (steps.size() >= 2) {
        const int changed = db.tableExists(QStringLiteral("tv_conform_log"))
                                ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_log")).toInt()
                                : 0;
        std::printf("bringing to form %s: %.1f s of the upgrade's %.1f s (%d values recorded)\n", qPrintable(label),
                    steps[1] - steps[0], total, changed);
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString database;
    int older = 0, carriedSeed = 0, perMille = CarriedOverForms().perMille;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--database")) database = args[++i];
        else if (args[i] == QLatin1String("--make-older")) older = args[++i].toInt();
        else if (args[i] == QLatin1String("--make-carried-over")) carriedSeed = args[++i].toInt();
        else if (args[i] == QLatin1String("--per-mille")) perMille = args[++i].toInt();
    }
    if (database.isEmpty() || (older != 0 && older != 18 && older != 20)) {
        std::fprintf(stderr, "usage: %s --database FILE|pg:NAME [--make-older 18|20 | --make-carried-over SEED [--per-mille N]]\n", argv[0]);
        return 2;
    }
    ConnectionSpec spec;
    if (database.startsWith(QLatin1String("pg:"))) {
        if (!BenchPgSpec(database.mid(3), &spec)) {
            std::fprintf(stderr, "TENVARA_TEST_PG names no server\n");
            return 2;
        }
    } else {
        spec.database = database;
    }
    try {
        std::unique_ptr<Db> db = Db::Open(spec);
        if (older != 0) {
            UpgradeBenchMakeOlder(*db, older);
            return 0;
        }
        if (carriedSeed != 0) {
            UpgradeBenchMakeCarriedOver(*db, carriedSeed, perMille);
            return 0;
        }
        return UpgradeBenchRun(*db, db->dialect().isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"));
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
