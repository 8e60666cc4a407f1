#pragma once
#include "common/money.h"
#include "reports/monthly/monthly_rules.h"
#include <array>
#include <vector>

// The month statistic of the month-range report (月报表). Seen from a month row M, every
// receivable falls by its charge month into one of five categories, and the rules of its
// category add its amount to some of the row's fifteen sums or take it away. A rule is a
// pure function of one ledger row (the engine's LedgerRow: months as YYYYMM, 0 for a NULL
// date) and M. The charge month must be a valid month: a receivable without one is left
// out before it reaches the rules (and reported).
//
// Two choices where the bookkeeping reads two ways:
//  - A receivable of the years before last still counts as owed (历年欠) in the row of the
//    month a settlement closes it (closing month >= M), while last year's and this year's
//    count it only before that month (> M). The same row takes it away again in 结账调整, so
//    the old arrears show the month's closing as a movement of that month.
//  - A receivable closed in the row month without a collection date is taken away in
//    结账调整, as one not collected before the row month (the arrears tests read an empty
//    collection date the same way).
// What a settlement closes is the ledger's one closing rule (ledger/states.h
// WrittenOffByMonth, WrittenOffInMonth): from its adjustment month, or its settlement month
// without one, whatever its charge month; a row the settlement closed as collected (collected
// by M, of a month before its settlement month) is collected, neither owed after nor written off.

// The sums of a month row, each named after the column it feeds.
enum class RangeSum : int {
    历年欠, 上年欠, 当年欠, 当月应收, 收历年, 收上年欠, 收当年, 收当月, 预收, 预收转入, 预收余额, 溢收, 退款, 结账调整,
    补打调整, Count
};
constexpr int kRangeSums = int(RangeSum::Count);
using RangeSums = std::array<Money, kRangeSums>;

enum class RangeCategory {
    YearsBeforeLast,  // charge month before January of last year
    LastYear,         // January to December of last year
    EarlierThisYear,  // January of the row's year to the month before M
    RowMonth,         // M itself
    LaterMonths,      // after M
    None,             // not a month (no valid charge month falls here)
};
// The category of a charge month seen from the row month M.
RangeCategory RangeCategoryOf(MonthlyMonth chargeMonth, MonthlyMonth rowMonth);

struct RangeRule {
    const char* name;
    RangeCategory category;
    RangeSum sum;
    int sign;  // 1 adds the amount, -1 takes it away
    bool (*holds)(const LedgerRow&, MonthlyMonth rowMonth);
};
// The rules in the order each category meets them.
const std::vector<RangeRule>& RangeRules();
// Adds one row (a receivable, or the sum of receivables that agree in charge month and date
// months) to the sums of month row M, by the rules of its category.
void AddToRangeSums(RangeSums& sums, const LedgerRow& r, MonthlyMonth rowMonth);
