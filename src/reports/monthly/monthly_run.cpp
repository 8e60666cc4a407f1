/*
 * Drives a report run from the input check to the finished report. Ledger rows are not collected
 * here: each goes from the read callback straight into a statistic built on the report. A failed
 * check or a missing grouping returns before any ledger row is read and leaves the run without a
 * report.
 */
#include "reports/monthly/monthly_run.h"
#include "reports/monthly/monthly_earlier.h"
#include "reports/monthly/monthly_opening.h"

std::vector<MonthlyLedgerPass> MonthlyPassesOf(const MonthlyInputs& in) {
    // A daily run ignores who pays; otherwise renters are read before owners, and with neither
    // chosen the list is empty.
    if (in.scope == MonthlyScope::Daily) return {MonthlyLedgerPass::Ledger};
    std::vector<MonthlyLedgerPass> passes;
    if (in.renters()) passes.push_back(MonthlyLedgerPass::Ledger);
    if (in.owners()) passes.push_back(MonthlyLedgerPass::Owners);
    return passes;
}

namespace {
void MonthlyStatus(const MonthlyProgress& p, const QString& text) {
    if (p.status) p.status(text);
}
}  // namespace

MonthlyRun RunMonthlyReport(Db& db, const MonthlyInputs& in, const MonthlyProgress& progress) {
    MonthlyRun run;
    run.problem = CheckMonthlyInputs(in);
    if (run.problem) return run;
    MonthlySqlContext ctx(db, in);
    if (in.effectiveGrouping() == MonthlyGrouping::None) return run;
    MonthlyReport report = NewMonthlyReport(in.edition, ctx.month, LoadMonthlyGroups(ctx));

    MonthlyStatistic statistic(report);
    bool go = true;
    for (MonthlyLedgerPass pass : MonthlyPassesOf(in)) {
        MonthlyStatus(progress, QStringLiteral("正在从数据库获得数据,稍等..."));
        bool first = true;
        go = ReadMonthlyLedger(ctx, pass, MonthlyLedgerRead::Statistic, [&](const LedgerRow& row) {
            if (first) MonthlyStatus(progress, QStringLiteral("正在统计,稍等..."));
            first = false;
            const qint64 before = statistic.receivablesAdded();
            if (!row.cny) report.withoutMonth += row.receivables;
            statistic.add(row);
            // Told every thousand receivables.
            const qint64 now = statistic.receivablesAdded();
            // A row may sum many receivables, so the thousands before and after it are compared:
            // going from 990 to 2015 reports once, with 2015. A false answer from the callback
            // ends the read.
            return !progress.rows || now / 1000 == before / 1000 || progress.rows(now);
        });
        // A stop also skips the passes still to come.
        if (!go) break;
    }
    if (go && in.scope == MonthlyScope::Daily) go = AddOpeningArrears(ctx, report, progress);
    if (!go) {
        // A stopped report is still returned, but without completed rows or a total.
        report.stopped = true;
    } else {
        CompleteMonthlyRows(report);
        AddMonthlyTotal(report);
        MonthlyStatus(progress, QStringLiteral("统计完成"));
    }
    run.report = std::move(report);
    return run;
}

MonthlyRun RunEarlierStatistic(Db& db, const MonthlyInputs& in, MonthlyLedgerPass pass) {
    MonthlyRun run;
    run.problem = CheckMonthlyInputs(in);
    if (run.problem) return run;
    MonthlySqlContext ctx(db, in);
    if (in.effectiveGrouping() == MonthlyGrouping::None) return run;
    MonthlyReport report = NewMonthlyReport(in.edition, ctx.month, {});
    EarlierStatistic statistic(report);
    ReadMonthlyLedger(ctx, pass, MonthlyLedgerRead::InOrder, [&](const LedgerRow& row) {
        statistic.add(row);
        return true;
    });
    // Must follow the last row and precede the move of the report.
    statistic.finish();
    run.report = std::move(report);
    return run;
}
