#pragma once
#include "reports/monthly_inputs.h"
#include "reports/monthly_rules.h"
#include <functional>

// 查询语句: the receivables (WYZJ) of a run's scope, each tagged with its group's key and
// limited to the month window of the report month: every row of a charge month from January
// of the report year on, and of earlier months every row not collected before that January,
// or given an adjustment or refund date from that January on, entered late between that
// January and the report month, or written off and not refunded. Rows left out add to no
// column.

// A parking run reads the renters' charges (the ledger query) and the owners' (its second
// query), by who pays; a daily run reads the ledger query only.
enum class MonthlyLedgerPass { Ledger, Owners };

// Statistic: the rows for the statistic, in no order: each receivable, or (where the
// database sums faster than it hands over rows) the sums of the receivables that agree in
// their group, charge month and dates; a receivable with an amount of more than two decimals
// always comes alone, so that it is rounded as a row of its own. InOrder: each receivable, in
// the order of the grouping (label, address or codes), with its group's label.
enum class MonthlyLedgerRead { Statistic, InOrder };

// Streams the rows of one pass to `sink` until it answers false; false when stopped.
bool ReadMonthlyLedger(MonthlySqlContext& ctx, MonthlyLedgerPass pass, MonthlyLedgerRead read,
                       const std::function<bool(const LedgerRow&)>& sink);
