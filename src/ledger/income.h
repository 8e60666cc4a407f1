#pragma once
#include "common/money.h"
#include <vector>

// The net income (收入) of a collected receivable: its amount less its tax. Every road that
// collects records it through the ledger, at the item's rate of the row's office on the day
// it collects (税控盘收费项目设置, 税率 percent; none: no tax); a line of a receipt (the
// desk's, a bulk invoice's) taxes its whole amount and shares its net income over its rows.
namespace ledger {

// The tax of an amount at a rate given as a fraction (6 % is 0.06): amount x r / (1 + r),
// rounded once to fen.
Money TaxAt(Money amount, Decimal rateFraction);
// A rate as 税控盘收费项目设置 stores it (percent) as a fraction.
Decimal RateFraction(Money percent);
// The rate (percent) that gives `tax` on `amount`, where the rate of the day the tax was taken
// is no longer held: `current` when it gives it, else the one of `known` that gives it nearest
// tax / net, else the whole or half percent that does, else tax / net to the hundredth.
Money PercentOfTax(Money amount, Money tax, Money current, const std::vector<Money>& known);
// The shares of a line's net income over its `rows` receivables, in their order: equal with
// the remainder on the last, or in proportion to `amounts` where those are the rows' amounts
// and not all equal.
std::vector<Money> NetIncomeShares(Money net, int rows, const std::vector<Money>& amounts);

}  // namespace ledger
