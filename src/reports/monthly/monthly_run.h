#pragma once
#include "reports/monthly/monthly_inputs.h"
#include "reports/monthly/monthly_ledger.h"
#include "reports/monthly/monthly_report.h"
#include <optional>

// A run of the comprehensive monthly report, as its run button drives it: the checks, the
// group list, the statistic over the ledger (for parking charges over the renters' and the
// owners' charges, by who pays), the opening arrears of daily charges, each row completed
// with its rates and arrears, and the total row.
struct MonthlyRun {
    std::optional<MonthlyMessage> problem;  // the check that failed; nothing ran
    std::optional<MonthlyReport> report;    // none after a failed check, or with no grouping chosen
};
// The ledger passes of a run: a daily run reads the ledger query; a parking run the renters'
// query, the owners' or both, by who pays.
std::vector<MonthlyLedgerPass> MonthlyPassesOf(const MonthlyInputs& in);
MonthlyRun RunMonthlyReport(Db& db, const MonthlyInputs& in, const MonthlyProgress& progress = {});

// The earlier statistic 统计 over the rows of one pass of the ledger query, in the query's
// order. Its report has no total row.
MonthlyRun RunEarlierStatistic(Db& db, const MonthlyInputs& in, MonthlyLedgerPass pass = MonthlyLedgerPass::Ledger);
