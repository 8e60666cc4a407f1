#pragma once
#include "reports/monthly/monthly_inputs.h"
#include "reports/monthly/monthly_rules.h"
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

// Statistic: the rows for the statistic, in no order, summed in the database as by
// StatisticSums (both databases sum faster than they stream): StatisticRows, each
// receivable; StatisticSums, the sums
// of the receivables that agree in their group, charge month and dates, where a receivable
// with an amount of more than two decimals always comes alone, so that it is rounded as a
// row of its own. InOrder: each receivable, in the order of the grouping (label, address or
// codes), with its group's label.
enum class MonthlyLedgerRead { Statistic, StatisticRows, StatisticSums, InOrder };

// The month window on the ledger's columns (alias W), its values appended to `params`.
QString MonthlyWindowSql(QVariantList& params, const ReportMonth& m);

// Streams the rows of one pass to `sink` until it answers false; false when stopped.
bool ReadMonthlyLedger(MonthlySqlContext& ctx, MonthlyLedgerPass pass, MonthlyLedgerRead read,
                       const std::function<bool(const LedgerRow&)>& sink);

// One receivable of a group, as the drill-down lists it: the row the statistic reads (its
// label is the receivable's place: the room's address, or the parking space with its user),
// and the values shown as they are stored.
struct MonthlyLedgerDetail {
    LedgerRow row;
    QString month;      // ZJ_CNY
    QString item;       // ZJ_LX, blanks trimmed
    QVariant dates[5];  // ZJ_SKRQ, ZJ_JZRQ, ZJ_TZRQ, ZJ_BDRQ, ZJ_TKRQ
};
enum class MonthlyDetailOrder { ByMonth, ByItem };  // 按年月排序, 按项目排序

// The receivables of one pass that the statistic adds into the group's row: the scope and
// month window of the ledger query, the group's key (a group without key: the rows without
// one). In the order of place (office, address and room, or garage and space), then month
// and item or item and month. Streams to `sink` until it answers false; false when stopped.
bool ReadMonthlyGroupLedger(MonthlySqlContext& ctx, MonthlyLedgerPass pass, const MonthlyGroup& group,
                            MonthlyDetailOrder order, const std::function<bool(const MonthlyLedgerDetail&)>& sink);
