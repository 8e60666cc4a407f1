#include "reports/monthly/monthly_earlier.h"

namespace {
// Kinds of row: plain (none of the adjustment, late-entry and settlement dates), written off
// (adjustment and settlement dates, not entered late), entered late.
bool EarlierPlain(const LedgerRow& r) { return !r.tz && !r.bd && !r.jz; }
bool EarlierWrittenOff(const LedgerRow& r) { return r.tz && r.jz && !r.bd; }
bool EarlierLate(const LedgerRow& r) { return r.bd; }
bool EarlierDated(const LedgerRow& r) { return EarlierWrittenOff(r) || EarlierLate(r); }

// Charge-month classes; a row without a charge month is in none.
bool EarlierCnyM(const LedgerRow& r, const ReportMonth& m) { return r.cny && r.cny == m.m; }
bool EarlierCnyEarlier(const LedgerRow& r, const ReportMonth& m) { return r.cny && r.cny >= m.y01 && r.cny < m.m; }
bool EarlierCnyYear(const LedgerRow& r, const ReportMonth& m) { return r.cny && r.cny >= m.y01 && r.cny <= m.m; }
bool EarlierCnyLater(const LedgerRow& r, const ReportMonth& m) { return r.cny && r.cny > m.m; }
bool EarlierCnyOld(const LedgerRow& r, const ReportMonth& m) { return r.cny && r.cny < m.y01; }

bool EarlierInYearBefore(MonthlyMonth d, const ReportMonth& m) { return d && d >= m.y01 && d < m.m; }
bool EarlierInYearTo(MonthlyMonth d, const ReportMonth& m) { return d && d >= m.y01 && d <= m.m; }
bool EarlierSkM(const LedgerRow& r, const ReportMonth& m) { return r.sk && r.sk == m.m; }
bool EarlierSkBefore(const LedgerRow& r, const ReportMonth& m) { return r.sk && r.sk < m.m; }
// Not collected, or collected from January of the report year on.
bool EarlierOpenAtYear(const LedgerRow& r, const ReportMonth& m) { return !r.sk || r.sk >= m.y01; }
// Settled in a month after the charge month.
bool EarlierSettledAfter(const LedgerRow& r) { return r.jz && r.cny && r.jz > r.cny; }
// The late entries' settlement test: not settled, or settled after the charge month.
bool EarlierSettlementTest(const LedgerRow& r) { return !r.jz || EarlierSettledAfter(r); }
// Collected by M, not refunded by M, settled in the charge month or before.
bool EarlierOvercollected(const LedgerRow& r, const ReportMonth& m) {
    return r.sk && r.sk <= m.m && (!r.tk || r.tk > m.m) && r.jz && r.cny && r.cny >= r.jz;
}
// Written off, not settled after the charge month, adjusted in another month than M.
bool EarlierAdjustedElsewhen(const LedgerRow& r, const ReportMonth& m) {
    return EarlierWrittenOff(r) && !EarlierSettledAfter(r) && r.tz != m.m;
}
// A written-off row's collection within the report year before M; a late row's in any
// earlier month.
bool EarlierDatedCollectedBefore(const LedgerRow& r, const ReportMonth& m) {
    return EarlierLate(r) ? EarlierSkBefore(r, m) : EarlierInYearBefore(r.sk, m);
}
// A late row counts as receivable: entered by M, passing the settlement test, and not both
// entered and collected before the report year.
bool EarlierLateCounted(const LedgerRow& r, const ReportMonth& m) {
    return EarlierLate(r) && r.bd <= m.m && EarlierSettlementTest(r) && !(r.bd < m.y01 && r.sk && r.sk < m.y01);
}
}  // namespace

const std::vector<EarlierRule>& EarlierRules() {
    using C = MonthlyCol;
    using A = MonthlyAmount;
    const A je = A::Je, net = A::Net;
    using R = const LedgerRow&;
    using M = const ReportMonth&;
    static const std::vector<EarlierRule> rules = {
        // Tax of the collections of the month and of the year.
        {"T1", [](R r, M m) { return EarlierSkM(r, m); }, {{C::当月税额, A::Tax, 1}}, true},
        {"T2", [](R r, M m) { return EarlierInYearTo(r.sk, m); }, {{C::当年累计税额, A::Tax, 1}}, true},
        // Plain receivables of the report month.
        {"P1", [](R r, M m) { return EarlierPlain(r) && EarlierCnyM(r, m); },
         {{C::当月应收, je, 1}, {C::当年累计应收, je, 1}, {C::应收合计, je, 1}}},
        {"P2", [](R r, M m) { return EarlierPlain(r) && EarlierCnyM(r, m) && EarlierSkM(r, m); },
         {{C::收当月, net, 1}, {C::实收合计, net, 1}, {C::当年累计数, net, 1}}},
        {"P3", [](R r, M m) { return EarlierPlain(r) && EarlierCnyM(r, m) && EarlierSkBefore(r, m); },
         {{C::预收转入, je, 1}, {C::当年累计数, net, 1}}},
        // Plain receivables of other charge months: earlier this year, later, older.
        {"A1", [](R r, M m) { return EarlierPlain(r) && EarlierCnyEarlier(r, m); },
         {{C::当年累计应收, je, 1}, {C::应收合计, je, 1}}},
        {"A2", [](R r, M m) { return EarlierPlain(r) && EarlierCnyEarlier(r, m) && EarlierSkM(r, m); },
         {{C::收当年, net, 1}, {C::实收合计, net, 1}, {C::当年累计数, net, 1}}},
        {"A3", [](R r, M m) { return EarlierPlain(r) && EarlierCnyEarlier(r, m) && EarlierSkBefore(r, m); },
         {{C::当年累计数, net, 1}}},
        {"B1", [](R r, M m) { return EarlierPlain(r) && EarlierCnyLater(r, m) && EarlierSkM(r, m); },
         {{C::预收, net, 1}, {C::实收合计, net, 1}, {C::预收余额, je, 1}}},
        {"B2", [](R r, M m) { return EarlierPlain(r) && EarlierCnyLater(r, m) && EarlierSkBefore(r, m); }, {{C::预收余额, je, 1}}},
        {"C1", [](R r, M m) { return EarlierPlain(r) && EarlierCnyOld(r, m) && EarlierOpenAtYear(r, m); },
         {{C::旧欠应收, je, 1}, {C::应收合计, je, 1}}},
        {"C2", [](R r, M m) { return EarlierPlain(r) && EarlierCnyOld(r, m) && EarlierSkM(r, m); },
         {{C::收旧欠, net, 1}, {C::实收合计, net, 1}, {C::旧欠累计数, net, 1}}},
        {"C3", [](R r, M m) { return EarlierPlain(r) && EarlierCnyOld(r, m) && EarlierInYearBefore(r.sk, m); },
         {{C::旧欠累计数, net, 1}}},
        // Written off: settled after the charge month counts as receivable; adjusted in M is
        // taken off.
        {"R1", [](R r, M m) { return EarlierWrittenOff(r) && EarlierSettledAfter(r) && EarlierCnyM(r, m); },
         {{C::当月应收, je, 1}, {C::当年累计应收, je, 1}, {C::应收合计, je, 1}}},
        {"R2", [](R r, M m) { return EarlierWrittenOff(r) && EarlierSettledAfter(r) && EarlierCnyEarlier(r, m); },
         {{C::当年累计应收, je, 1}, {C::应收合计, je, 1}}},
        {"R3", [](R r, M m) { return EarlierWrittenOff(r) && EarlierSettledAfter(r) && EarlierCnyOld(r, m) && EarlierOpenAtYear(r, m); },
         {{C::旧欠应收, je, 1}, {C::应收合计, je, 1}}},
        {"R5", [](R r, M m) { return EarlierWrittenOff(r) && !EarlierSettledAfter(r) && r.tz == m.m && EarlierCnyEarlier(r, m); },
         {{C::当月调整, je, -1}, {C::当年累计应收, je, -1}, {C::应收合计, je, -1}}},
        {"R6",
         [](R r, M m) { return EarlierWrittenOff(r) && !EarlierSettledAfter(r) && r.tz == m.m && EarlierCnyOld(r, m) && EarlierOpenAtYear(r, m); },
         {{C::旧欠应收, je, -1}, {C::应收合计, je, -1}}},
        // Written off, adjusted earlier in the year (taken off) or after M (added).
        {"W1", [](R r, M m) { return EarlierAdjustedElsewhen(r, m) && EarlierInYearBefore(r.tz, m) && EarlierCnyEarlier(r, m); },
         {{C::当年累计应收, je, -1}, {C::应收合计, je, -1}}},
        {"W2", [](R r, M m) { return EarlierAdjustedElsewhen(r, m) && EarlierInYearBefore(r.tz, m) && EarlierCnyOld(r, m) && EarlierOpenAtYear(r, m); },
         {{C::旧欠应收, je, -1}, {C::应收合计, je, -1}}},
        {"W3", [](R r, M m) { return EarlierAdjustedElsewhen(r, m) && r.tz > m.m && EarlierCnyM(r, m); },
         {{C::当月应收, je, 1}, {C::当年累计应收, je, 1}, {C::应收合计, je, 1}}},
        {"W4", [](R r, M m) { return EarlierAdjustedElsewhen(r, m) && r.tz > m.m && EarlierCnyEarlier(r, m); },
         {{C::当年累计应收, je, 1}, {C::应收合计, je, 1}}},
        {"W5", [](R r, M m) { return EarlierAdjustedElsewhen(r, m) && r.tz > m.m && EarlierCnyOld(r, m) && EarlierOpenAtYear(r, m); },
         {{C::旧欠应收, je, 1}, {C::应收合计, je, 1}}},
        // Entered late: counted by the month of the entry, then into 合计应收.
        {"L1", [](R r, M m) { return EarlierLate(r) && r.bd < m.y01 && EarlierOpenAtYear(r, m) && EarlierSettlementTest(r); },
         {{C::旧欠应收, je, 1}}},
        {"L2", [](R r, M m) { return EarlierLate(r) && r.bd == m.m && EarlierSettlementTest(r) && EarlierCnyYear(r, m); },
         {{C::当月调整, je, 1}, {C::当年累计应收, je, 1}}},
        {"L3", [](R r, M m) { return EarlierLate(r) && r.bd == m.m && EarlierSettlementTest(r) && EarlierCnyOld(r, m); },
         {{C::旧欠应收, je, 1}}},
        {"L4", [](R r, M m) { return EarlierLate(r) && EarlierInYearBefore(r.bd, m) && EarlierSettlementTest(r) && EarlierCnyYear(r, m); },
         {{C::当年累计应收, je, 1}}},
        {"L5", [](R r, M m) { return EarlierLate(r) && EarlierInYearBefore(r.bd, m) && EarlierSettlementTest(r) && EarlierCnyOld(r, m); },
         {{C::旧欠应收, je, 1}}},
        {"L6", [](R r, M m) { return EarlierLateCounted(r, m); }, {{C::应收合计, je, 1}}},
        // Collections of written-off and late rows, and their over-collection.
        {"S1", [](R r, M m) { return EarlierDated(r) && EarlierSkM(r, m) && EarlierCnyM(r, m); },
         {{C::收当月, net, 1}, {C::实收合计, net, 1}, {C::当年累计数, net, 1}}},
        {"S2", [](R r, M m) { return EarlierDated(r) && EarlierSkM(r, m) && EarlierCnyEarlier(r, m); },
         {{C::收当年, net, 1}, {C::实收合计, net, 1}, {C::当年累计数, net, 1}}},
        {"S3", [](R r, M m) { return EarlierDated(r) && EarlierSkM(r, m) && EarlierCnyOld(r, m); },
         {{C::收旧欠, net, 1}, {C::实收合计, net, 1}, {C::旧欠累计数, net, 1}}},
        {"S4", [](R r, M m) { return EarlierDated(r) && EarlierSkM(r, m) && EarlierCnyLater(r, m); },
         {{C::预收, net, 1}, {C::实收合计, net, 1}, {C::预收余额, je, 1}}},
        {"S5", [](R r, M m) { return EarlierDated(r) && EarlierDatedCollectedBefore(r, m) && EarlierCnyM(r, m); },
         {{C::预收转入, je, 1}, {C::当年累计数, net, 1}}},
        {"S6", [](R r, M m) { return EarlierDated(r) && EarlierDatedCollectedBefore(r, m) && EarlierCnyEarlier(r, m); },
         {{C::当年累计数, net, 1}}},
        {"S7", [](R r, M m) { return EarlierDated(r) && EarlierInYearBefore(r.sk, m) && EarlierCnyOld(r, m); },
         {{C::旧欠累计数, net, 1}}},
        {"S8", [](R r, M m) { return EarlierDated(r) && EarlierDatedCollectedBefore(r, m) && EarlierCnyLater(r, m); },
         {{C::预收余额, je, 1}, {C::当年累计数, net, 1}}},
        {"S9", [](R r, M m) { return EarlierDated(r) && EarlierOvercollected(r, m); }, {{C::累计溢收, je, 1}}},
        // Refunds in M, and earlier in the report year.
        {"F1", [](R r, M m) { return r.tk == m.m && EarlierCnyM(r, m) && EarlierSkBefore(r, m); },
         {{C::预收转入, je, -1}, {C::当年累计数, net, -1}}},
        {"F2", [](R r, M m) { return r.tk == m.m && EarlierCnyM(r, m) && EarlierSkM(r, m); },
         {{C::收当月, net, -1}, {C::实收合计, net, -1}, {C::当年累计数, net, -1}}},
        {"F3", [](R r, M m) { return r.tk == m.m && EarlierCnyEarlier(r, m); },
         {{C::收当年, net, -1}, {C::实收合计, net, -1}, {C::当年累计数, net, -1}}},
        {"F4", [](R r, M m) { return r.tk == m.m && EarlierCnyLater(r, m); },
         {{C::预收, net, -1}, {C::实收合计, net, -1}, {C::预收余额, je, -1}}},
        {"F5", [](R r, M m) { return r.tk == m.m && EarlierCnyOld(r, m); },
         {{C::历年退款累计, net, 1}, {C::收旧欠, net, -1}, {C::实收合计, net, -1}}},
        {"F6", [](R r, M m) { return EarlierInYearBefore(r.tk, m) && EarlierCnyEarlier(r, m); }, {{C::当年累计数, net, -1}}},
        {"F7", [](R r, M m) { return EarlierInYearBefore(r.tk, m) && EarlierCnyLater(r, m); }, {{C::预收余额, je, -1}}},
        {"F8", [](R r, M m) { return EarlierInYearBefore(r.tk, m) && EarlierCnyOld(r, m); }, {{C::历年退款累计, net, 1}}},
        {"F9", [](R r, M m) { return EarlierInYearBefore(r.tk, m) && EarlierCnyM(r, m) && EarlierSkBefore(r, m); },
         {{C::预收转入, je, -1}, {C::当年累计数, net, -1}}},
        // Book collections of the year: collected adds, refunded takes away.
        {"K1", [](R r, M m) { return EarlierInYearTo(r.sk, m); }, {{C::账面累计实收, je, 1}}},
        {"K2", [](R r, M m) { return EarlierInYearTo(r.tk, m); }, {{C::账面累计实收, je, -1}}},
    };
    return rules;
}

std::vector<EarlierUpdate> EarlierUpdates(const LedgerRow& r, const ReportMonth& m, bool vatEdition) {
    std::vector<EarlierUpdate> out;
    for (const EarlierRule& rule : EarlierRules()) {
        if ((rule.vatOnly && !vatEdition) || !rule.applies(r, m)) continue;
        for (const EarlierEffect& e : rule.effects) {
            const Money a = RowAmount(r, e.amount, vatEdition);
            out.push_back({e.col, e.sign > 0 ? a : -a, rule.name});
            // The collections' whole amounts, which the rates read.
            if (const auto whole = MonthlyWholeAmountCol(e.col)) out.push_back({*whole, e.sign > 0 ? r.je : -r.je, rule.name});
        }
    }
    return out;
}

EarlierStatistic::EarlierStatistic(MonthlyReport& report) : report_(report), vat_(report.editionInfo().vat) {}

void EarlierStatistic::add(const LedgerRow& r) {
    // A row without a key joins the open group; the first row opens one in any case.
    if (!open_ || (!r.key.isNull() && r.key != key_)) {
        if (open_) 率计算(report_.rows.back());
        MonthlyRow row;
        row.group = {r.key.isNull() ? QStringLiteral("") : r.key, r.label, r.ownerSpace};
        row.touched = true;
        report_.rows.push_back(std::move(row));
        key_ = report_.rows.back().group.key;
        open_ = true;
    }
    MonthlyRow& row = report_.rows.back();
    for (const EarlierUpdate& u : EarlierUpdates(r, report_.month, vat_)) row.add(u.col, u.amount);
}

void EarlierStatistic::finish() {
    if (open_) 率计算(report_.rows.back());
}
