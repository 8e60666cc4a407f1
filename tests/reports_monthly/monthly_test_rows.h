#pragma once
#include "reports/monthly/monthly_rules.h"
#include <optional>

// A ledger row of group "a" for the rule tables: its charge month, the months of its dates
// (0: none), its amount and net income in yuan.
struct TestDates {
    MonthlyMonth sk = 0, tk = 0, bd = 0, jz = 0, tz = 0;
    int je = 100;
    std::optional<int> income = 90;
};

inline LedgerRow TestRow(MonthlyMonth cny, const TestDates& d = {}) {
    LedgerRow r;
    r.key = QStringLiteral("a");
    r.cny = cny;
    r.je = Money::Yuan(d.je);
    if (d.income) r.income = Money::Yuan(*d.income);
    r.sk = d.sk;
    r.tk = d.tk;
    r.bd = d.bd;
    r.jz = d.jz;
    r.tz = d.tz;
    return r;
}
