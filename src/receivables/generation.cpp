#include "receivables/generation.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/money.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/left_values.h"
#include "ledger/receivables.h"
#include "receivables/ledger.h"
#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>

namespace {
QVariantList GenerationValues(const QStringList& list) {
    QVariantList out;
    for (const QString& s : list) out << s;
    return out;
}

// Fills private temp tables from lists, a few hundred rows to a statement.
void GenerationFillKeys(Db& db, const QList<qint64>& keys) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_gen_payer"));
    db.exec(QStringLiteral("CREATE TEMP TABLE recv_gen_payer (seq INTEGER, id INTEGER)"));
    InsertRowsInBatches(db, QStringLiteral("recv_gen_payer (seq, id)"), 2, int(keys.size()),
                        [&keys](int i, QVariantList& v) { v << i << keys[i]; });
}

void GenerationFillMonths(Db& db, const QStringList& months) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_gen_month"));
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE recv_gen_month (ym TEXT)")));
    InsertRowsInBatches(db, QStringLiteral("recv_gen_month (ym)"), 1, int(months.size()),
                        [&months](int i, QVariantList& v) { v << months[i]; });
}

// The current standards of the chosen payers, one per payer (the household, or each of
// its sub-tenants) and item: the first in the list, then the latest start date, then the
// newest row.
void GenerationFillStandards(Db& db, const GenerationRequest& r) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_gen_std"));
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE recv_gen_std (seq INTEGER, ZH_ID INTEGER, ZL_ID INTEGER, DH TEXT, "
                           "JE NUMERIC(19,4), FWXZ_DH TEXT, GYD TEXT, start_date TEXT, start_month TEXT)")));
    QString payerJoin, payerKey, standardOwner;
    if (r.tenants) {
        payerJoin = QStringLiteral(" JOIN 租赁户表 z ON z.租赁ID = p.id JOIN 业主表 y ON y.ZH_ID = z.ZH_ID");
        payerKey = QStringLiteral("z.租赁ID");
        standardOwner = QStringLiteral(" AND d.ZL_ID = z.租赁ID AND (z.退租日期 IS NULL OR z.退租日期 = '')");
    } else {
        payerJoin = QStringLiteral(" JOIN 业主表 y ON y.ZH_ID = p.id");
        payerKey = QStringLiteral("CAST(NULL AS INTEGER)");
        standardOwner = QStringLiteral(" AND d.ZL_ID IS NULL");
    }
    QString sql = QStringLiteral(
        "INSERT INTO recv_gen_std (seq, ZH_ID, ZL_ID, DH, JE, FWXZ_DH, GYD, start_date) "
        "SELECT seq, ZH_ID, ZL_ID, DH, JE, FWXZ_DH, GYD, start_date FROM ("
        " SELECT p.seq, y.ZH_ID, %1 AS ZL_ID, d.DH, d.JE, s.房屋性质 AS FWXZ_DH, l.管理处 AS GYD, y.开始收费日期 AS start_date,"
        "  ROW_NUMBER() OVER (PARTITION BY y.ZH_ID, %1, d.DH ORDER BY p.seq, d.StDate DESC NULLS LAST, d.ID DESC) AS rn"
        " FROM recv_gen_payer p%2"
        " JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID JOIN WYDJ d ON d.ZH_ID = y.ZH_ID"
        " WHERE (d.Histroy = 0 OR d.Histroy IS NULL) AND y.说明 = '新进户' AND d.JE <> 0%3"
        "  AND l.管理处 = ? AND s.房屋性质 IN (%4) AND d.DH IN (%5)"
        ") t WHERE rn = 1")
                      .arg(payerKey, payerJoin, standardOwner, InPlaces(int(r.natureCodes.size())),
                           InPlaces(int(r.itemCodes.size())));
    QVariantList params{r.officeCode};
    params += GenerationValues(r.natureCodes);
    params += GenerationValues(r.itemCodes);
    db.exec(sql, params);
    // The month charging starts, from each start date read by the date parser (another
    // program may have stored "2024-5-1"); one statement per distinct date.
    QStringList starts;
    QSqlQuery d = db.exec(QStringLiteral("SELECT DISTINCT start_date FROM recv_gen_std WHERE start_date IS NOT NULL"));
    while (d.next()) starts << d.value(0).toString();
    d.finish();
    for (const QString& start : starts) {
        const QDate day = ReadStoredDate(start);
        db.exec(QStringLiteral("UPDATE recv_gen_std SET start_month = ? WHERE start_date = ?"),
                {day.isValid() ? QVariant(day.toString(QStringLiteral("yyyyMM"))) : NullText(), start});
    }

    // In the order the rows are raised: a batch's rows come out of it sorted but for the month.
    db.exec(QStringLiteral("CREATE INDEX recv_gen_std_seq ON recv_gen_std (seq, DH)"));
    // Temporary tables are never analysed by themselves; the planner needs their sizes.
    db.exec(QStringLiteral("ANALYZE recv_gen_std"));
}
}

void InsertRowsInBatches(Db& db, const QString& tableAndColumns, int columns, int count,
                         const std::function<void(int, QVariantList&)>& fill) {
    constexpr int kPerStatement = 200;
    QStringList marks;
    for (int c = 0; c < columns; ++c) marks << QStringLiteral("?");
    const QString one = u'(' + marks.join(QStringLiteral(", ")) + u')';
    // SQLite: one row prepared once and run per row (a statement of many "?" parses slowly).
    if (!db.dialect().isPostgres()) {
        db.execEachRow(QStringLiteral("INSERT INTO ") + tableAndColumns + QStringLiteral(" VALUES ") + one, count, fill);
        return;
    }
    for (int first = 0; first < count; first += kPerStatement) {
        const int n = std::min(kPerStatement, count - first);
        QStringList rows;
        QVariantList values;
        for (int i = first; i < first + n; ++i) {
            rows << one;
            fill(i, values);
        }
        db.exec(QStringLiteral("INSERT INTO ") + tableAndColumns + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", ")),
                values);
    }
}

QString LeftMonthsText(const QList<ledger::RefusedRow>& leftMonths) {
    if (leftMonths.isEmpty()) return {};
    return ledger::LeftMonthsText(leftMonths, QStringLiteral("生成时没有把它们算作任何月份，请核对本次生成的月份是否重复收费"));
}

QString InPlaces(int n) {
    QStringList p;
    for (int i = 0; i < std::max(n, 1); ++i) p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

QStringList MonthRange(const QString& from, const QString& to) {
    QStringList out;
    if (!YearMonth::IsValid(from) || !YearMonth::IsValid(to) || from > to) return out;
    for (QString m = from; m <= to; m = YearMonth::Next(m)) out << m;
    return out;
}

GenerationRefusal CheckGeneration(Db& db, const GenerationRequest& r) {
    if (!YearMonth::IsValid(r.fromMonth) || !YearMonth::IsValid(r.toMonth) || r.fromMonth > r.toMonth)
        return GenerationRefusal::InvalidMonths;
    // A period closed up to any month of the range is closed up to its first month.
    if (OfficeMonthLock(db, r.officeCode, r.fromMonth)) return GenerationRefusal::ClosedPeriod;
    if (r.itemCodes.isEmpty()) return GenerationRefusal::NoItems;
    if (r.natureCodes.isEmpty()) return GenerationRefusal::NoNatures;
    if (r.payers.isEmpty()) return GenerationRefusal::NoPayers;
    return GenerationRefusal::None;
}

// PostgreSQL's statistics of WYZJ taken while a large generation was still uncommitted (autovacuum
// on a new or just emptied database) count the table's pages with no rows; with them the ledger's
// existence test reads every row of the months for each payer, and the generation takes many
// times as long. So the generation holds the table's statistics while it writes: it takes the
// lock that an analyze takes (SHARE UPDATE EXCLUSIVE, which the clerks' reads and writes do not
// wait for) when it is free at once, so that autovacuum leaves WYZJ alone meanwhile, and before
// each batch it takes the statistics itself, its own rows counted, when they count fewer rows
// than it has written. After the commit, statistics below the rows just written are taken again
// (when no one else analyzes the table then).
namespace {
// Takes WYZJ's analyze lock for the transaction, or nothing when another session holds it.
bool HoldReceivableStatistics(Db& db) {
    try {
        Transaction attempt(db);  // a savepoint: a lock refused leaves the run's transaction as it was
        db.exec(QStringLiteral("LOCK TABLE WYZJ IN SHARE UPDATE EXCLUSIVE MODE NOWAIT"));
        attempt.commit();
        return true;
    } catch (const DbError& e) {
        if (e.number() == kConnectionLostError) throw;
        return false;
    }
}

bool ReceivableStatisticsBelow(Db& db, int rows) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = 'wyzj'::regclass"));
    if (!q.next()) return false;
    const double recorded = q.value(0).toDouble();  // -1: never analyzed, the planner counts the pages
    return recorded >= 0 && recorded < rows;
}

// Inside the run's transaction: the statistics taken again when they count fewer rows than the
// run has written (its own rows are counted by its own analyze).
void KeepReceivableStatistics(Db& db, int rowsWritten, bool& held) {
    if (rowsWritten <= 0 || !ReceivableStatisticsBelow(db, rowsWritten)) return;
    if (!held) held = HoldReceivableStatistics(db);
    if (held) db.exec(QStringLiteral("ANALYZE WYZJ"));
}

void RefreshStaleReceivableStatistics(Db& db, int rowsWritten) {
    if (rowsWritten <= 0 || !ReceivableStatisticsBelow(db, rowsWritten)) return;
    Transaction t(db);
    if (!HoldReceivableStatistics(db)) return;  // another session analyzes or holds the table
    db.exec(QStringLiteral("ANALYZE WYZJ"));
    t.commit();
}
}  // namespace

GenerationResult GenerateReceivables(Db& db, const GenerationRequest& r) {
    GenerationResult result;
    result.refusal = CheckGeneration(db, r);
    if (result.refusal != GenerationRefusal::None) return result;

    const QDate today = r.today.isValid() ? r.today : Today();
    const QString currentMonth = YearMonth::FromDate(today);
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList months = MonthRange(r.fromMonth, r.toMonth);
    // A statement raises up to about 12,000 rows (WYZJ takes them in a few hundred
    // milliseconds), so the window repaints as often whatever the range and the items.
    constexpr int kRowsPerStatement = 12000;
    const int rowsPerPayer = int(std::max<qsizetype>(r.itemCodes.size() * months.size(), 1));
    const int chunk = std::max(std::min(r.chunkPayers, kRowsPerStatement / rowsPerPayer), 1);

    Transaction t(db);
    // Taken again inside the transaction: a period closed meanwhile refuses the run.
    if (OfficeMonthLock(db, r.officeCode, r.fromMonth)) {
        result.refusal = GenerationRefusal::ClosedPeriod;
        return result;
    }
    const bool pg = db.dialect().isPostgres();
    bool statisticsHeld = pg && HoldReceivableStatistics(db);
    GenerationFillKeys(db, r.payers);
    GenerationFillMonths(db, months);
    db.exec(QStringLiteral("ANALYZE recv_gen_month"));
    GenerationFillStandards(db, r);

    // The rows of a chunk of payers; the ledger skips (and counts) those present already.
    const QString source = QStringLiteral(
        "SELECT st.ZH_ID, st.ZL_ID, st.DH, m.ym, st.JE, st.FWXZ_DH, st.GYD, "
        " CASE WHEN m.ym < CAST(? AS TEXT) THEN CAST(? AS TEXT) ELSE NULL END "
        "FROM recv_gen_std st CROSS JOIN recv_gen_month m "
        "WHERE st.seq >= ? AND st.seq < ? AND (st.start_month IS NULL OR st.start_month <= m.ym) "
        "ORDER BY st.seq, st.DH, m.ym");
    const ledger::Actor actor = ledger::Actor::At(r.userCode, {}, {}, QDateTime(today, Now().time()));
    // The office's closed month is tested on every month raised; the late-entry dates are
    // today's, which this generation's rules do not test.
    const ledger::ClosedPeriods periods{
        ledger::PeriodTest::OfficeMonth(r.officeCode),
        ledger::PeriodTest::NotTested(QStringLiteral("monthly generation: the late-entry date is today's"))};
    GenerationProgress progress;
    progress.payersTotal = int(r.payers.size());
    for (int first = 0; first < r.payers.size(); first += chunk) {
        if (pg) KeepReceivableStatistics(db, result.rowsWritten, statisticsHeld);
        const ledger::RaisedMany raised =
            ledger::RaiseMany(db, actor, source, {currentMonth, todayText, first, first + chunk}, r.userCode, periods);
        result.rowsWritten += raised.written;
        result.rowsSkipped += raised.skipped;
        progress.payersDone = std::min(first + chunk, int(r.payers.size()));
        progress.rowsWritten = result.rowsWritten;
        if (r.progress) r.progress(progress);
    }
    {
        // The payers' rows of the items that the guard of one row a month took for no month.
        QSqlQuery left = db.exec(QStringLiteral("SELECT w.ZJ_ID FROM recv_gen_std st JOIN WYZJ w ON w.ZH_ID = st.ZH_ID "
                                                "AND w.ZJ_LX = st.DH AND COALESCE(w.ZL_ID, 0) = COALESCE(st.ZL_ID, 0) WHERE ") +
                                 ledger::MonthLeftSql(QStringLiteral("w")));
        std::vector<qint64> ids;
        while (left.next()) ids.push_back(left.value(0).toLongLong());
        left.finish();
        result.leftMonths = ledger::LeftMonthsOf(db, ids);
    }
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_gen_std"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_gen_month"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_gen_payer"));
    t.commit();
    if (pg) RefreshStaleReceivableStatistics(db, result.rowsWritten);
    return result;
}
