// The upgrade of a kept company's database to this program's schema, as the program's start
// runs it (EnsureSchema with a window's waiting and pause: off the calling thread, saying each
// step), timed: prints each word the start shows with the seconds since the start, then
// "upgrade <sqlite|pg>: version <from> to <to> in <s> s, peak <MB> MB", "bringing to form
// <sqlite|pg>: <s> s of the upgrade's <s> s (<n> values recorded)", the time of its first step,
// and "record <sqlite|pg>: <rows> rows, <counts> counts, <MB> MB of the company's <MB> MB".
//
//   bench_schema_upgrade --database FILE|pg:NAME
//   bench_schema_upgrade --database FILE|pg:NAME --make-older 18|20
//   bench_schema_upgrade --database FILE|pg:NAME --make-carried-over SEED [--per-mille N]
//   bench_schema_upgrade --database FILE|pg:NAME --bare SEED [--per-mille N]
//   bench_schema_upgrade --database FILE|pg:NAME --desk N
//
// --make-older turns a company of this schema into one of an older version, as the upgrade
// tests make one, and ends: for 18 WYZJ loses the valid charge month (its index, triggers and
// statistics), for both the guard of generated rows reads the month as stored, the index of
// payments without a receipt is the older one and the collection reports' lists of the receipts
// that hold rows and of the rows none holds are gone with their triggers; on PostgreSQL the texts take the server's
// collation again; the statistics are then taken, as those of a database in use. A PostgreSQL
// database is named on the server of TENVARA_TEST_PG ("host:port:user"). --make-carried-over turns
// a company into the copy an older version or another server leaves (bench/carried_over_company.h,
// its rows picked with SEED, N of 1000 runs of a column in another form, by default 300) and ends.
// --bare runs, on such a copy of the same SEED and N, the bare UPDATEs that bring the same values
// ("bare <sqlite|pg>: <s> s"). --desk collects N receipts as the cashier's screen does (one to
// three open receivables of a household each, a generated number), each in its own transaction,
// on a company brought to this schema first, and prints the rate and the size of the trigger SQL that a
// statement writing WYZJ or 票据 compiles ("desk <sqlite|pg>: <n> receipts a second; triggers
// of WYZJ <bytes>, of 票据 <bytes>").
#include "common/db.h"
#include "common/schema.h"
#include "carried_over_company.h"
#include "collection/cashier_state.h"
#include "collection/front_desk.h"
#include <QFileInfo>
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

void UpgradeBenchBare(Db& db, int seed, int perMille, const QString& label) {
    const double seconds = BringCarriedOverCompanyBare(db, {seed, perMille});
    std::printf("bare %s: %.1f s (seed %d, %d of 1000)\n", qPrintable(label), seconds, seed, perMille);
}

// The bytes of the trigger SQL on a table (on PostgreSQL with their functions' bodies).
qint64 UpgradeBenchTriggerBytes(Db& db, const QString& table) {
    if (!db.dialect().isPostgres())
        return db.scalar(QStringLiteral("SELECT COALESCE(SUM(length(CAST(sql AS BLOB))), 0) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                                        "COLLATE NOCASE"),
                         {table})
            .toLongLong();
    return db.scalar(QStringLiteral("SELECT COALESCE(SUM(octet_length(pg_get_triggerdef(t.oid)) + octet_length(p.prosrc)), 0) FROM pg_trigger t "
                                    "JOIN pg_proc p ON p.oid = t.tgfoid WHERE t.tgrelid = to_regclass(?) AND NOT t.tgisinternal"),
                     {table.toLower()})
        .toLongLong();
}

void UpgradeBenchDesk(Db& db, int receipts, const QString& label) {
    const QList<qint64> households = [&] {
        QList<qint64> out;
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT w.ZH_ID FROM WYZJ w WHERE w.ZJ_SKRQ IS NULL AND w.发票号码 IS NULL AND w.ZJ_JZRQ IS NULL "
                                             "AND w.扣缴清单ID IS NULL AND w.GYD = 'B1' ORDER BY w.ZH_ID LIMIT %1").arg(receipts));
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }();
    CashierState s;
    s.setOffice(QStringLiteral("B1"), LoadChargeItemTaxes(db, QStringLiteral("B1")));
    s.receiptTypes = {ReceiptTypeEntry{QStringLiteral("QD 前台收据"), ReceiptKind::GeneratedLayout, 0}};
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    for (const qint64 household : households) {
        s.chooseHousehold(household);
        s.setRows(HouseholdReceivables(db, {household}, ReceivableOrder::ByMonth, false));
        s.chooseReceiptType(0);
        if (s.rows().isEmpty()) continue;
        s.click(0);
        if (s.rows().size() > 2) s.ctrlClick(2);
        CollectRequest req;
        req.kind = ReceiptKind::GeneratedLayout;
        req.book = QStringLiteral("QD");
        for (const CashierRow& r : s.rows())
            if (r.ticked) req.ticked.push_back({r.ZJ_ID, r.itemName, r.itemCode, r.month, r.amount, r.subject});
        req.lines = s.receiptLines();
        req.header.payer = QStringLiteral("业户");
        req.header.issuer = req.header.payee = QStringLiteral("收款员");
        req.header.method = QStringLiteral("现金");
        req.header.issueDate = req.header.collectDate = QDate(2024, 5, 1);
        req.header.link = {PayerLink::Kind::Household, household, {}};
        req.deptCode = QStringLiteral("D01");
        req.userName = QStringLiteral("出纳员");
        req.today = QDate(2024, 5, 1);
        const CollectResult r = Collect(db, req);
        if (!r.ok) {
            std::fprintf(stderr, "desk refused: %s\n", qPrintable(r.message));
            continue;
        }
        ++done;
    }
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("desk %s: %d receipts in %.2f s, %.1f receipts a second; triggers of WYZJ %lld bytes, of 票据 %lld bytes\n", qPrintable(label), done,
                seconds, seconds > 0 ? done / seconds : 0.0, static_cast<long long>(UpgradeBenchTriggerBytes(db, QStringLiteral("WYZJ"))),
                static_cast<long long>(UpgradeBenchTriggerBytes(db, QStringLiteral("票据"))));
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

// The bytes of the company's data, and of the record's tables.
qint64 UpgradeBenchBytes(Db& db, const QStringList& tables) {
    if (db.dialect().isPostgres()) {
        if (tables.isEmpty()) return db.scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong();
        qint64 bytes = 0;
        for (const QString& t : tables)
            if (db.tableExists(t)) bytes += db.scalar(QStringLiteral("SELECT pg_total_relation_size(to_regclass(?))"), {t.toLower()}).toLongLong();
        return bytes;
    }
    if (tables.isEmpty()) return QFileInfo(db.spec().database).size();
    qint64 bytes = 0;
    for (const QString& t : tables)
        bytes += db.scalar(QStringLiteral("SELECT COALESCE(SUM(pgsize), 0) FROM dbstat WHERE name = ? OR name IN (SELECT name FROM sqlite_master "
                                          "WHERE type = 'index' AND tbl_name = ?)"),
                           {t, t})
                     .toLongLong();
    return bytes;
}

int UpgradeBenchRun(Db& db, const QString& label) {
    const int from = SchemaVersion(db);
    const qint64 company = UpgradeBenchBytes(db, {});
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
    if (db.tableExists(QStringLiteral("tv_conform_counts"))) {
        const qint64 counts = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_counts")).toLongLong();
        const qint64 covered = db.scalar(QStringLiteral("SELECT COALESCE(SUM(个数), 0) FROM tv_conform_counts")).toLongLong();
        const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_log")).toLongLong();
        const qint64 record = UpgradeBenchBytes(db, {QStringLiteral("tv_conform_log"), QStringLiteral("tv_conform_counts"), QStringLiteral("tv_conform_runs")});
        std::printf("record %s: %lld rows, %lld counts of %lld values, %.1f MB of the company's %.1f MB (%.3f)\n", qPrintable(label),
                    static_cast<long long>(rows), static_cast<long long>(counts), static_cast<long long>(covered), record / 1048576.0,
                    company / 1048576.0, company > 0 ? double(record) / double(company) : 0.0);
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString database;
    int older = 0, carriedSeed = 0, bareSeed = 0, desk = 0, perMille = CarriedOverForms().perMille;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--database")) database = args[++i];
        else if (args[i] == QLatin1String("--make-older")) older = args[++i].toInt();
        else if (args[i] == QLatin1String("--make-carried-over")) carriedSeed = args[++i].toInt();
        else if (args[i] == QLatin1String("--per-mille")) perMille = args[++i].toInt();
        else if (args[i] == QLatin1String("--bare")) bareSeed = args[++i].toInt();
        else if (args[i] == QLatin1String("--desk")) desk = args[++i].toInt();
    }
    if (database.isEmpty() || (older != 0 && older != 18 && older != 20)) {
        std::fprintf(stderr, "usage: %s --database FILE|pg:NAME [--make-older 18|20 | --make-carried-over SEED [--per-mille N] | --bare SEED "
                             "[--per-mille N] | --desk N]\n",
                     argv[0]);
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
        const QString label = db->dialect().isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite");
        if (bareSeed != 0) {
            UpgradeBenchBare(*db, bareSeed, perMille, label);
            return 0;
        }
        if (desk > 0) {
            EnsureSchema(*db);
            UpgradeBenchDesk(*db, desk, label);
            return 0;
        }
        return UpgradeBenchRun(*db, label);
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
