// Monthly receivable generation for a large estate (by default 20,000 households x 6
// items x 12 months) beside a bare bulk insert of the same rows into WYZJ, on SQLite
// and, when TENVARA_TEST_PG names a server ("host:port:user"), on PostgreSQL in a scratch
// database. Ends with one line per database: "ratio <sqlite|pg> <generation / insert>", and
// on PostgreSQL "ratio_copy pg <generation / COPY>": the same rows written by COPY into the
// same table with the same indexes.
//
//   bench_receivable_generation [--households N]
#include "common/capitals.h"
#include "common/db.h"
#include "common/money.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/year_month.h"
#include "estate_generator.h"
#include "receivables/generation.h"
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>

namespace {
// Times the program's generation against plain writers that fill WYZJ with the rows it is expected
// to produce. RunBench builds the estate, has BenchRows work out those rows in memory, and hands
// the one list to BenchBareInsert and, on PostgreSQL, to BenchCopy, before BenchGenerate runs
// office by office. All of them write to the same table, so BenchEmptyLedger must run between
// them, and each sum of ZJ_JE has to be read before the table is emptied. The seconds travel in
// BenchOutcome to main, which turns them into ratios.
constexpr int kBenchMonths = 12;
const QString kBenchFirstMonth = QStringLiteral("202401");
const QString kBenchUser = QStringLiteral("1001");

// What the generation screen hands to the generation: one office, a month range,
// items, natures and payers (owner mode).
struct BenchGeneration {
    QString officeCode;
    QString firstMonth, lastMonth;
    QStringList itemCodes, natureCodes;
    QList<qint64> payers;
};

// The program's monthly generation, as the generation screen calls it.
int BenchGenerate(Db& db, const BenchGeneration& g) {
    GenerationRequest r;
    r.officeCode = g.officeCode;
    r.fromMonth = g.firstMonth;
    r.toMonth = g.lastMonth;
    r.itemCodes = g.itemCodes;
    r.natureCodes = g.natureCodes;
    r.payers = g.payers;
    r.userCode = kBenchUser;
    // A refusal is printed but does not stop the run: the row count is still returned, so a
    // refused office shows up again in RunBench as a total below the expected one.
    const GenerationResult result = GenerateReceivables(db, r);
    if (result.refusal != GenerationRefusal::None)
        std::printf("  generation refused (%d)\n", int(result.refusal));
    return result.rowsWritten;
}

// One row of the bare insert.
struct BenchRow {
    qint64 household;
    QString item, month, nature, office;
    Money amount;
    QString capitals;
};

// Builds the expected ledger in memory: one row for each household, current item (Histroy = 0) and
// month. With the defaults that is 20,000 x 6 x 12 = 1,440,000 rows, in order of household, then
// item, then month.
QList<BenchRow> BenchRows(Db& db, const QStringList& months) {
    QList<BenchRow> out;
    QHash<qint64, QString> capitals;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Y.ZH_ID, W.DH, W.JE, S.房屋性质, L.管理处 FROM 业主表 Y "
                                         "INNER JOIN 室表 S ON S.S_ID = Y.S_ID INNER JOIN 楼表 L ON L.L_ID = S.L_ID "
                                         "INNER JOIN WYDJ W ON W.ZH_ID = Y.ZH_ID WHERE W.Histroy = 0 ORDER BY Y.ZH_ID, W.DH"));
    while (q.next()) {
        const Money amount = Money::FromVariant(q.value(2));
        // The capitals text is worked out once per distinct amount and looked up after that. The
        // key is the raw amount, so equal amounts share one text however many households pay them.
        auto c = capitals.find(amount.raw());
        if (c == capitals.end()) c = capitals.insert(amount.raw(), AmountInChineseCapitals(amount.toString(4)));
        for (const QString& m : months)
            out << BenchRow{q.value(0).toLongLong(), q.value(1).toString(), m, q.value(3).toString(), q.value(4).toString(),
                            amount, *c};
    }
    return out;
}

// The baseline: the same rows written by multi-row INSERTs of one prepared statement (the
// month given to 有效收费年月 too, as the ledger gives it, so that the trigger writes nothing more).
void BenchBareInsert(Db& db, const QList<BenchRow>& rows) {
    // Each row binds 11 values, so a full statement carries 200 x 11 = 2,200 parameters. Databases
    // limit the parameters of one statement, so a larger number here has to stay under the limit
    // of both.
    constexpr int kPerStatement = 200;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // One group of 11 marks, matching the 11 columns named below. A new column needs a mark here,
    // a bindValue in the loop at the same position, and a field in BenchCopy.
    const QString one = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString current = YearMonth::Current(), today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    auto statement = [&](int n) {
        QStringList values;
        for (int i = 0; i < n; ++i) values << one;
        return QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, 有效收费年月, ZJ_JE, ZJ_DX, FWXZ_DH, GYD, ZJ_BDRQ, 收款人ID, "
                              "updatedate) VALUES ")
               + values.join(u',');
    };
    // One transaction spans all the statements, so the time holds a single commit and not one for
    // each 200 rows.
    Transaction t(db);
    QSqlQuery full(db.raw());
    full.prepare(statement(kPerStatement));
    for (qsizetype i = 0; i < rows.size(); i += kPerStatement) {
        // The last batch may be short: 450 rows go out as 200, 200 and 50. Only the short one
        // needs a statement of its own; the full one is prepared once and bound again for each
        // batch.
        const int n = int(std::min<qsizetype>(kPerStatement, rows.size() - i));
        QSqlQuery partial(db.raw());
        QSqlQuery* q = &full;
        if (n < kPerStatement) {
            partial.prepare(statement(n));
            q = &partial;
        }
        int k = 0;
        const bool pg = db.dialect().isPostgres();
        for (qsizetype j = i; j < i + n; ++j) {
            const BenchRow& r = rows[j];
            // Values are bound by position, so these calls must keep the order of the column list.
            q->bindValue(k++, r.household);
            q->bindValue(k++, r.item);
            q->bindValue(k++, r.month);
            q->bindValue(k++, r.month);
            // PostgreSQL gets the amount as text with four decimals, SQLite as a double.
            q->bindValue(k++, pg ? QVariant(r.amount.toString(4)) : QVariant(r.amount.toDouble()));
            q->bindValue(k++, r.capitals);
            q->bindValue(k++, r.nature);
            q->bindValue(k++, r.office);
            // Months are six digits, so comparing them as text follows the calendar. If the
            // current month were 202406, 202405 would get today's date, while 202406 and later
            // would get NULL through the typed empty QVariant.
            q->bindValue(k++, r.month < current ? QVariant(today) : QVariant(QMetaType::fromType<QString>()));
            q->bindValue(k++, kBenchUser);
            q->bindValue(k++, stamp);
        }
        if (!q->exec()) throw DbError(-1, q->lastError().text());
    }
    t.commit();
}

// The second baseline on PostgreSQL: the same rows through COPY ... FROM STDIN on a
// connection of its own (the Qt driver does not speak COPY), 有效收费年月 given as the
// generation gives it, so that the trigger's function is not called for any row.
double BenchCopy(Db& db, const QList<BenchRow>& rows) {
    const ConnectionSpec& spec = db.spec();
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 password=%5")
                                    .arg(spec.host)
                                    .arg(spec.port)
                                    .arg(spec.user, spec.database, spec.password)
                                    .toUtf8();
    PGconn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        throw DbError(-1, QStringLiteral("COPY connection: ") + why);
    }
    // Reads the message before PQfinish, because the text belongs to the connection. It always
    // throws, so the code after a failed check is not reached.
    auto fail = [conn](const QString& what) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        throw DbError(-1, what + QStringLiteral(": ") + why);
    };
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString current = YearMonth::Current(), today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QElapsedTimer clock;
    // Started after the connection is open, so connecting is not counted; turning the rows into
    // text is.
    clock.start();
    PGresult* r = PQexec(conn, "COPY WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, 有效收费年月, ZJ_JE, ZJ_DX, FWXZ_DH, GYD, ZJ_BDRQ, 收款人ID, updatedate) "
                               "FROM STDIN");
    if (PQresultStatus(r) != PGRES_COPY_IN) fail(QStringLiteral("COPY"));
    PQclear(r);
    QByteArray buffer;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const BenchRow& row = rows[i];
        // The household is filled in first, then the ten texts in one call, which replaces %2 to
        // %11 together, so a percent sign inside a value is not taken for a marker. "\N" is how
        // COPY's text format writes NULL.
        buffer += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\t%11\n")
                      .arg(row.household)
                      .arg(row.item, row.month, row.month, row.amount.toString(4), row.capitals, row.nature, row.office,
                           row.month < current ? today : QStringLiteral("\\N"), kBenchUser, stamp)
                      .toUtf8();
        // Sends whenever the buffer passes 1 MiB, and once more at the last row for the remainder.
        // This keeps memory small and the size well within the int that PQputCopyData takes.
        if (buffer.size() > (1 << 20) || i + 1 == rows.size()) {
            if (PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1) fail(QStringLiteral("COPY data"));
            buffer.clear();
        }
    }
    if (PQputCopyEnd(conn, nullptr) != 1) fail(QStringLiteral("COPY end"));
    // The server's verdict on the whole COPY arrives only here; a row it rejects fails this check
    // even if every send succeeded.
    r = PQgetResult(conn);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(QStringLiteral("COPY result"));
    PQclear(r);
    const double seconds = clock.elapsed() / 1000.0;
    PQfinish(conn);
    return seconds;
}

// Empties WYZJ for the next writer, with its indexes as clean as before the first.
void BenchEmptyLedger(Db& db) {
    // On PostgreSQL a DELETE would leave dead rows and index entries for the next writer to work
    // around; SQLite has no TRUNCATE.
    db.exec(db.dialect().isPostgres() ? QStringLiteral("TRUNCATE WYZJ") : QStringLiteral("DELETE FROM WYZJ"));
}

struct BenchOutcome {
    // copySeconds stays 0 where COPY is not run, and main relies on that to leave out the
    // ratio_copy line.
    double insertSeconds = 0, copySeconds = 0, generationSeconds = 0;
    int rows = 0, generated = 0;
};

BenchOutcome RunBench(Db& db, int households) {
    EnsureSchema(db);
    QElapsedTimer clock;
    clock.start();
    const GeneratedEstate estate = GenerateEstate(db, {4, households, 6});
    std::printf("  estate of %d households written in %.2f s\n", households, clock.elapsed() / 1000.0);
    QStringList months;
    QString m = kBenchFirstMonth;
    for (int i = 0; i < kBenchMonths; ++i, m = YearMonth::Next(m)) months << m;
    // Read before the clock restarts, so neither plain writer is charged for the query or the
    // capitals.
    const QList<BenchRow> rows = BenchRows(db, months);
    BenchOutcome o;
    o.rows = int(rows.size());

    clock.restart();
    BenchBareInsert(db, rows);
    o.insertSeconds = clock.elapsed() / 1000.0;
    const QString insertedSum = db.scalar(QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ")).toString();
    BenchEmptyLedger(db);
    if (db.dialect().isPostgres()) {
        o.copySeconds = BenchCopy(db, rows);
        std::printf("  COPY: %d rows in %.2f s\n", o.rows, o.copySeconds);
        if (db.scalar(QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ")).toString() != insertedSum)
            std::printf("  WARNING: COPY wrote other rows than the bare insert\n");
        BenchEmptyLedger(db);
    }

    clock.restart();
    // The clock also covers EstateHouseholds, which looks up the payers of each office.
    for (const QString& office : estate.officeCodes) {
        BenchGeneration g{office, months.first(), months.last(), estate.itemCodes, estate.natureCodes,
                          EstateHouseholds(db, office)};
        o.generated += BenchGenerate(db, g);
    }
    o.generationSeconds = clock.elapsed() / 1000.0;
    const QString generatedSum = db.scalar(QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ")).toString();
    std::printf("  bare insert: %d rows in %.2f s; generation: %d rows in %.2f s\n", o.rows, o.insertSeconds,
                o.generated, o.generationSeconds);
    // Compares the count and the total, not row by row. The sums go through Money so that a
    // different spelling of the same number does not raise the warning.
    if (o.generated != o.rows || Money::Parse(insertedSum) != Money::Parse(generatedSum))
        std::printf("  WARNING: the generation wrote other rows than the bare insert (sums %s and %s)\n",
                    qPrintable(insertedSum), qPrintable(generatedSum));
    return o;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int households = 20000;
    const QStringList args = app.arguments();
    // A value that is not a number becomes 0 and ends in the usage message; "--households" as the
    // last word, with no value after it, leaves the default.
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--households") && i + 1 < args.size()) households = args[++i].toInt();
    if (households <= 0) {
        std::fprintf(stderr, "usage: %s [--households N]\n", argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    qputenv("TENVARA_HOME", folder.path().toUtf8());
    gUserCode = kBenchUser;
    QString copyLine;
    // The returned text is this database's ratio: 30 s of generation against 20 s of inserting
    // gives "1.50". The COPY ratio leaves through copyLine instead, to be printed after all
    // databases are done.
    const int code = RunOnBenchDatabases(folder.path(), [households, &copyLine](Db& db) {
        const BenchOutcome o = RunBench(db, households);
        if (o.copySeconds > 0)
            copyLine = QStringLiteral("ratio_copy pg ") + QString::number(o.generationSeconds / o.copySeconds, 'f', 2);
        return QString::number(o.generationSeconds / o.insertSeconds, 'f', 2);
    });
    if (!copyLine.isEmpty()) std::printf("%s\n", qPrintable(copyLine));
    return code;
}
