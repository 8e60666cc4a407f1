// The upgrade of a kept company's database to this program's schema, as the program's start
// runs it (EnsureSchema with a window's waiting and pause: off the calling thread, saying each
// step), timed: prints each word the start shows with the seconds since the start, then
// "upgrade <sqlite|pg>: version <from> to <to> in <s> s, peak <MB> MB" (the client's memory).
//
//   bench_schema_upgrade --database FILE|pg:NAME
//   bench_schema_upgrade --database FILE|pg:NAME --make-older 18|20
//
// --make-older turns a company of this schema into one of an older version, as the upgrade
// tests make one, and ends: for 18 WYZJ loses the valid charge month (its index, triggers and
// statistics), for both the guard of generated rows reads the month as stored, the index of
// payments without a receipt is the older one and the collection reports' lists of the receipts
// that hold rows and of the rows none holds are gone with their triggers; on PostgreSQL the texts take the server's
// collation again; the statistics are then taken, as those of a database in use. A PostgreSQL
// database is named on the server of TENVARA_TEST_PG ("host:port:user").
#include "common/db.h"
#include "common/schema.h"
#include "estate_generator.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>

namespace {
const QString kGeneratedRule = QStringLiteral("GYD IS NOT NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL");

// PostgreSQL: every text column of the schema's tables back in the server's collation, a table
// at a time in one ALTER TABLE, its triggers standing aside meanwhile.
void UpgradeBenchPgDefaultCollation(Db& db) {
    QList<QStringList> tables;  // name, clauses
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT c.oid, quote_ident(c.relname), string_agg(format('ALTER COLUMN %I TYPE %s COLLATE \"default\"', a.attname, "
            "format_type(a.atttypid, a.atttypmod)), ', ' ORDER BY a.attnum) "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
            "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
            "AND NOT a.attisdropped AND a.attcollation = 'pg_catalog.\"C\"'::regcollation GROUP BY c.oid, c.relname ORDER BY c.relname"));
        while (q.next()) tables << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    for (const QStringList& t : tables) {
        QStringList drops, triggers;
        QSqlQuery tq = db.exec(QStringLiteral("SELECT quote_ident(tgname), pg_get_triggerdef(oid) FROM pg_trigger "
                                              "WHERE tgrelid = ?::oid AND NOT tgisinternal ORDER BY tgname"),
                               {t[0]});
        while (tq.next()) {
            drops << tq.value(0).toString();
            triggers << tq.value(1).toString();
        }
        tq.finish();
        for (const QString& d : drops) db.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(d, t[1]));
        db.exec(QStringLiteral("ALTER TABLE %1 %2").arg(t[1], t[2]));
        for (const QString& d : triggers) db.exec(d);
    }
    std::printf("  %lld tables' texts in the server's collation\n", static_cast<long long>(tables.size()));
}

void UpgradeBenchMakeOlder(Db& db, int version) {
    const bool pg = db.dialect().isPostgres();
    QElapsedTimer clock;
    clock.start();
    {
        Transaction t(db);
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ux_wyzj_generated_payer"));
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_report_wyzj_without_receipt_named"));
        for (const char* trigger : {"receipt_holds_insert", "receipt_holds_update_new", "receipt_holds_update_old",
                                    "receipt_holds_delete", "collection_unheld_insert", "collection_unheld_update",
                                    "collection_unheld_delete"}) {
            const QString on = QString::fromLatin1(trigger).startsWith(QLatin1String("receipt")) ? QStringLiteral("票据")
                                                                                                 : QStringLiteral("WYZJ");
            db.exec(pg ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(QString::fromLatin1(trigger), on)
                       : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QString::fromLatin1(trigger)));
        }
        db.exec(QStringLiteral("DROP TABLE IF EXISTS tv_unheld_collections"));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS tv_holding_receipts"));
        if (version < 20) {
            if (pg) {
                db.exec(QStringLiteral("DROP TRIGGER IF EXISTS wyzj_charge_month ON WYZJ"));
                db.exec(QStringLiteral("DROP STATISTICS IF EXISTS st_wyzj_charge_month"));
            } else {
                db.exec(QStringLiteral("DROP TRIGGER IF EXISTS wyzj_charge_month_insert"));
                db.exec(QStringLiteral("DROP TRIGGER IF EXISTS wyzj_charge_month_update"));
            }
            db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_wyzj_payer_item_valid_month"));
            db.exec(QStringLiteral("ALTER TABLE WYZJ DROP COLUMN 有效收费年月"));
        }
        if (pg) UpgradeBenchPgDefaultCollation(db);
        db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_wyzj_generated_payer ON WYZJ (ZH_ID, (COALESCE(ZL_ID, 0)), ZJ_LX, ZJ_CNY) WHERE ") +
                kGeneratedRule);
        db.exec(QStringLiteral("CREATE INDEX ix_report_wyzj_without_receipt ON WYZJ (ZJ_SKRQ) "
                               "WHERE ZJ_SKRQ IS NOT NULL AND COALESCE(票据入库单编号, '') = '' AND COALESCE(发票号码, '') = ''"));
        db.exec(QStringLiteral("UPDATE schema_version SET version = ?"), {version});
        t.commit();
    }
    db.exec(QStringLiteral("ANALYZE"));
    std::printf("made version %d in %.1f s\n", SchemaVersion(db), clock.elapsed() / 1000.0);
}

int UpgradeBenchRun(Db& db, const QString& label) {
    const int from = SchemaVersion(db);
    QElapsedTimer clock;
    clock.start();
    SchemaStart start;
    start.waiting = [&clock](const QString& words) { std::printf("  %7.1f s  %s\n", clock.elapsed() / 1000.0, qPrintable(words)); };
    start.pause = [](int ms) {
        QThread::msleep(ulong(ms));
        return true;
    };
    EnsureSchema(db, start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("upgrade %s: version %d to %d in %.1f s, peak %ld MB\n", qPrintable(label), from, SchemaVersion(db),
                clock.elapsed() / 1000.0, usage.ru_maxrss / 1024);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString database;
    int older = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--database")) database = args[++i];
        else if (args[i] == QLatin1String("--make-older")) older = args[++i].toInt();
    }
    if (database.isEmpty() || (older != 0 && older != 18 && older != 20)) {
        std::fprintf(stderr, "usage: %s --database FILE|pg:NAME [--make-older 18|20]\n", argv[0]);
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
        return UpgradeBenchRun(*db, db->dialect().isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"));
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
