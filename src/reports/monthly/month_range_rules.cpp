#include "reports/monthly/month_range_rules.h"
#include "ledger/states.h"

RangeCategory RangeCategoryOf(MonthlyMonth c, MonthlyMonth m) {
    const int lastYear = (m / 100 - 1) * 100;
    if (c < lastYear + 1) return RangeCategory::YearsBeforeLast;
    if (c <= lastYear + 12) return RangeCategory::LastYear;
    if (c >= (m / 100) * 100 + 1 && c <= m - 1) return RangeCategory::EarlierThisYear;
    if (c == m) return RangeCategory::RowMonth;
    if (c > m) return RangeCategory::LaterMonths;
    return RangeCategory::None;
}

namespace {
// The tests the categories share. A month of 0 is a NULL date; the charge month is valid.
bool RangeNotCollectedBefore(const LedgerRow& r, MonthlyMonth m) { return !r.sk || r.sk >= m; }
bool RangeEnteredBy(const LedgerRow& r, MonthlyMonth m) { return !r.bd || r.bd <= m; }
// The month a settlement closes the row (the ledger's one closing rule); 0: not closed.
MonthlyMonth RangeClosing(const LedgerRow& r) { return ledger::states::ClosingMonth(r.jz, r.tz); }
// Written off from a settlement month not after the charge month: paid ahead and kept.
bool RangeWrittenOffKind(const LedgerRow& r) { return RangeClosing(r) && r.cny >= r.jz; }
MonthlyMonth RangeMonthBefore(MonthlyMonth m) { return m % 100 == 1 ? m - 89 : m - 1; }

// Still owed at M: not collected before M, entered by M, and not written off by M (a row
// the settlement closed as collected in M is owed until then), or, for the years before
// last, not written off before M.
bool RangeOwed(const LedgerRow& r, MonthlyMonth m, bool adjustmentMonthCounts) {
    if (!RangeNotCollectedBefore(r, m) || !RangeEnteredBy(r, m)) return false;
    return !monthly::WrittenOffByMonth(r, adjustmentMonthCounts ? RangeMonthBefore(m) : m);
}
bool RangeOwedOld(const LedgerRow& r, MonthlyMonth m) { return RangeOwed(r, m, true); }
bool RangeOwedRecent(const LedgerRow& r, MonthlyMonth m) { return RangeOwed(r, m, false); }

bool RangeCollectedIn(const LedgerRow& r, MonthlyMonth m) { return r.sk && r.sk == m; }
bool RangeRefundedIn(const LedgerRow& r, MonthlyMonth m) { return r.tk && r.tk == m; }
bool RangeEnteredLateIn(const LedgerRow& r, MonthlyMonth m) { return r.bd && r.bd == m; }
bool RangeNotRefundedBy(const LedgerRow& r, MonthlyMonth m) { return !r.tk || r.tk > m; }

// Collected by M, written off by M from a settlement month not after the charge month, and
// not refunded by M.
bool RangeOverCollected(const LedgerRow& r, MonthlyMonth m) {
    return r.sk && r.sk <= m && RangeWrittenOffKind(r) && monthly::WrittenOffByMonth(r, m) && RangeNotRefundedBy(r, m);
}
// Written off in M: not collected before M, of a charge month before M (a row the settlement
// closed as collected in M is collected, not written off).
bool RangeWrittenOffIn(const LedgerRow& r, MonthlyMonth m) {
    return monthly::WrittenOffInMonth(r, m) && RangeNotCollectedBefore(r, m) && r.cny < m;
}

// The row month's own receivable: entered by M, and not written off by M (a row closed as
// collected by M, of a month before its settlement, stays).
bool Range当月应收(const LedgerRow& r, MonthlyMonth m) { return RangeEnteredBy(r, m) && !monthly::WrittenOffByMonth(r, m); }
// Collected before M and not written off by M from a settlement month not after the charge
// month (a refund does not matter).
bool Range预收转入(const LedgerRow& r, MonthlyMonth m) {
    return r.sk && r.sk < m && !(RangeWrittenOffKind(r) && monthly::WrittenOffByMonth(r, m));
}
// Collected in M and held as an advance: written off from a settlement month not after the
// charge month (whatever its refund), or not refunded by M.
bool Range预收(const LedgerRow& r, MonthlyMonth m) {
    return RangeCollectedIn(r, m) && (RangeWrittenOffKind(r) || RangeNotRefundedBy(r, m));
}
// Collected by M and still held: written off from a settlement month not after the charge
// month and closed after M (whatever its refund), or otherwise not refunded by M.
bool Range预收余额(const LedgerRow& r, MonthlyMonth m) {
    if (!r.sk || r.sk > m) return false;
    return RangeWrittenOffKind(r) ? !monthly::WrittenOffByMonth(r, m) : RangeNotRefundedBy(r, m);
}
}  // namespace

const std::vector<RangeRule>& RangeRules() {
    using C = RangeCategory;
    using S = RangeSum;
    static const std::vector<RangeRule> rules = {
        {"历年欠", C::YearsBeforeLast, S::历年欠, 1, RangeOwedOld},
        {"收历年", C::YearsBeforeLast, S::收历年, 1, RangeCollectedIn},
        {"历年溢收", C::YearsBeforeLast, S::溢收, 1, RangeOverCollected},
        {"历年退款", C::YearsBeforeLast, S::退款, 1, RangeRefundedIn},
        {"历年结账调整", C::YearsBeforeLast, S::结账调整, -1, RangeWrittenOffIn},
        {"历年补打调整", C::YearsBeforeLast, S::补打调整, 1, RangeEnteredLateIn},

        {"上年欠", C::LastYear, S::上年欠, 1, RangeOwedRecent},
        {"收上年欠", C::LastYear, S::收上年欠, 1, RangeCollectedIn},
        {"上年溢收", C::LastYear, S::溢收, 1, RangeOverCollected},
        {"上年退款", C::LastYear, S::退款, 1, RangeRefundedIn},
        {"上年结账调整", C::LastYear, S::结账调整, -1, RangeWrittenOffIn},
        {"上年补打调整", C::LastYear, S::补打调整, 1, RangeEnteredLateIn},

        {"当年欠", C::EarlierThisYear, S::当年欠, 1, RangeOwedRecent},
        {"收当年", C::EarlierThisYear, S::收当年, 1, RangeCollectedIn},
        {"当年溢收", C::EarlierThisYear, S::溢收, 1, RangeOverCollected},
        {"当年退款", C::EarlierThisYear, S::退款, 1, RangeRefundedIn},
        {"当年结账调整", C::EarlierThisYear, S::结账调整, -1, RangeWrittenOffIn},
        {"当年补打调整", C::EarlierThisYear, S::补打调整, 1, RangeEnteredLateIn},

        {"当月应收", C::RowMonth, S::当月应收, 1, Range当月应收},
        {"收当月", C::RowMonth, S::收当月, 1, RangeCollectedIn},
        {"预收转入", C::RowMonth, S::预收转入, 1, Range预收转入},
        {"当月溢收", C::RowMonth, S::溢收, 1, RangeOverCollected},
        {"当月退款", C::RowMonth, S::退款, 1, RangeRefundedIn},

        {"预收", C::LaterMonths, S::预收, 1, Range预收},
        {"预收余额", C::LaterMonths, S::预收余额, 1, Range预收余额},
        {"预收溢收", C::LaterMonths, S::溢收, 1, RangeOverCollected},
        {"预收退款", C::LaterMonths, S::退款, 1, RangeRefundedIn},
        {"预收补打调整", C::LaterMonths, S::补打调整, 1, RangeEnteredLateIn},
    };
    return rules;
}

namespace {
// The rules of each category, in table order.
const std::array<std::vector<const RangeRule*>, 5>& RangeRulesByCategory() {
    static const std::array<std::vector<const RangeRule*>, 5> by = [] {
        std::array<std::vector<const RangeRule*>, 5> out;
        for (const RangeRule& r : RangeRules()) out[size_t(r.category)].push_back(&r);
        return out;
    }();
    return by;
}
}  // namespace

void AddToRangeSums(RangeSums& sums, const LedgerRow& r, MonthlyMonth m) {
    if (!r.cny) return;  // no charge month: no sum
    const RangeCategory c = RangeCategoryOf(r.cny, m);
    if (c == RangeCategory::None) return;
    for (const RangeRule* rule : RangeRulesByCategory()[size_t(c)])
        if (rule->holds(r, m)) sums[size_t(rule->sum)] += rule->sign > 0 ? r.je : -r.je;
}
