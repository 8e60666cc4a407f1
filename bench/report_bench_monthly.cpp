/*
 * Times the monthly report against one aggregate query over the same joins and filters, for
 * editions B and C, each by office and by room. For each case BenchMonthlyReport fills one
 * MonthlyInputs, which both sides share, runs the query once untimed, then alternates query and
 * report and keeps the shortest time of each. Memory comes from Linux's /proc/self, so the peak
 * has to be reset after the warm-up and read right after the timed loop.
 */
#include "report_bench_monthly.h"
#include "common/db.h"
#include "reports/monthly_run.h"
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kMonthlyBenchRuns = 5;
const QString kMonthlyBenchMonth = QStringLiteral("202412");

// The process's resident memory and its peak (kB); writing 5 to clear_refs starts a new peak.
long MonthlyBenchStatusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmRSS:   123456 kB" loses the field name, is trimmed to "123456 kB" and
    // yields 123456. An unreadable file or absent field gives 0.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}
void MonthlyBenchResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // If the file can't be opened, the old peak stays and later readings include earlier cases.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// One aggregate query over the rows of the report: the same joins, lists and month window
// (each date's month taken plainly), summed per group.
qint64 MonthlyBenchBare(Db& db, const MonthlyInputs& in, bool byRoom) {
    // Turns a stored date such as 2024-12-05 into 202412; a NULL date stays NULL and so meets no
    // comparison.
    const QString month = QStringLiteral("(substr(%1,1,4) || substr(%1,6,2))");
    const auto m = [&](const char* c) { return month.arg(QString::fromUtf8(c)); };
    // Values are bound by position, so each must be appended in the order its mark appears in the
    // SQL.
    QVariantList p;
    QString where;
    if (byRoom) {
        where = QStringLiteral("L.管理处 = ?");
        // By room the list of offices must not be empty; only its first entry is used.
        p << in.offices.first();
    } else {
        where = QStringLiteral("L.管理处 IN (%1)").arg(monthly_sql::Marks(in.offices.size()));
        p += monthly_sql::Values(in.offices);
    }
    where += QStringLiteral(" AND W.ZJ_LX IN (%1) AND W.FWXZ_DH IN (%2)")
                 .arg(monthly_sql::Marks(in.items.size()), monthly_sql::Marks(in.natures.size()));
    p += monthly_sql::Values(in.items) + monthly_sql::Values(in.natures);
    const QString y01 = kMonthlyBenchMonth.left(4) + QStringLiteral("01");
    where += QStringLiteral(" AND (W.ZJ_CNY >= ? OR W.ZJ_SKRQ IS NULL OR %1 >= ? OR %2 >= ? OR %3 >= ? OR %4 BETWEEN ? AND ? "
                            "OR (W.ZJ_JZRQ IS NOT NULL AND W.ZJ_TZRQ IS NOT NULL AND W.ZJ_TKRQ IS NULL))")
                 .arg(m("W.ZJ_SKRQ"), m("W.ZJ_TZRQ"), m("W.ZJ_TKRQ"), m("W.ZJ_BDRQ"));
    // Six marks: four lower bounds of 202401, then the BETWEEN pair 202401 and 202412.
    p << y01 << y01 << y01 << y01 << y01 << kMonthlyBenchMonth;
    const QString key = byRoom ? QStringLiteral("S.S_ID") : QStringLiteral("L.管理处");
    QSqlQuery q = db.execStreamed(
        QStringLiteral("SELECT %1, SUM(W.ZJ_JE), SUM(W.收入) FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID "
                       "JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID WHERE %2 GROUP BY %1")
            .arg(key, where),
        p);
    qint64 rows = 0;
    while (q.next()) {
        // Each column is read so that the time includes fetching the results, not just stepping
        // over them.
        for (int c = 0; c < 3; ++c) (void)q.value(c);
        ++rows;
    }
    return rows;
}

double MonthlyBenchMs(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}
}  // namespace

int BenchMonthlyReport(Db& db, const GeneratedCompany& company, double* worst) {
    // Loaded once, before any timing, and used only by the cases by room.
    QList<qint64> rooms;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT S.S_ID FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = ?"),
                              {company.reportOffice});
        while (q.next()) rooms << q.value(0).toLongLong();
    }
    std::printf("  %lld receivables, report month %s\n",
                static_cast<long long>(db.scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ")).toLongLong()),
                qPrintable(kMonthlyBenchMonth));
    int failed = 0;
    *worst = 0;
    for (const MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        for (const bool byRoom : {false, true}) {
            MonthlyInputs in;
            in.edition = edition;
            in.month = kMonthlyBenchMonth;
            in.grouping = byRoom ? MonthlyGrouping::Room : MonthlyGrouping::Office;
            in.offices = byRoom ? QStringList{company.reportOffice} : company.estate.officeCodes;
            in.items = company.estate.itemCodes;
            in.natures = company.estate.natureCodes;
            if (byRoom) in.units = rooms;
            // The report and its aggregate query take turns, so that the machine's other work
            // weighs on both alike; the shortest run of each counts.
            qint64 bareRows = MonthlyBenchBare(db, in, byRoom);  // warms the cache
            std::size_t groups = 0;
            bool ok = true;
            double bare = 0, engine = 0;
            // Taken after the warm-up, so memory that the first query left in use counts as held
            // before.
            const long before = MonthlyBenchStatusKb("VmRSS:");
            MonthlyBenchResetPeak();
            for (int i = 0; i < kMonthlyBenchRuns; ++i) {
                const double b = MonthlyBenchMs([&] { bareRows = MonthlyBenchBare(db, in, byRoom); });
                const double e = MonthlyBenchMs([&] {
                    const MonthlyRun run = RunMonthlyReport(db, in);
                    // One failed run marks the whole case as failed, even if later runs succeed.
                    ok = ok && run.report && !run.problem;
                    groups = run.report ? run.report->rows.size() : 0;
                });
                // The first run sets the minimum; compared with the initial 0, no time would ever
                // be smaller.
                bare = i ? std::min(bare, b) : b;
                engine = i ? std::min(engine, e) : e;
            }
            const long peak = MonthlyBenchStatusKb("VmHWM:");
            const double ratio = bare > 0 ? engine / bare : 0;
            // A failed case enters the worst ratio as 1e9, so it can't pass for a fast one.
            // Otherwise 120 ms against 80 ms gives 1.5.
            if (!ok) ++failed;
            *worst = std::max(*worst, ok ? ratio : 1e9);
            std::printf("  monthly report %s by %s: %.1f ms, one aggregate query %.1f ms, ratio %.2f "
                        "(%zu groups, %lld bare; peak %ld MB above the %ld MB held before)\n",
                        edition == MonthlyEditionKind::C ? "C" : "B", byRoom ? "room" : "office", engine, bare, ratio,
                        groups, static_cast<long long>(bareRows), std::max(0L, peak - before) / 1024, before / 1024);
        }
    }
    return failed ? 1 : 0;
}
