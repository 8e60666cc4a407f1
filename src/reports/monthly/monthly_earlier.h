#pragma once
#include "reports/monthly/monthly_report.h"
#include "reports/monthly/monthly_rules.h"
#include <vector>

// 统计, the earlier statistic of the comprehensive monthly report (no screen runs it; the
// report uses 统计New). It sorts each ledger row by its dates (plain, written off, entered
// late, refunded) and moves the row's amount, net income or tax into or out of the columns
// of its group's row. It writes the same report columns as 统计New, so that in the VAT
// edition its book collections and over-collection stand under their own headers.

// What a rule does to one column: the amount it moves, and whether it adds or takes away.
struct EarlierEffect {
    MonthlyCol col;
    MonthlyAmount amount;
    int sign;
};
// A rule of the statistic: when it applies to a row (a pure function of the row and the
// report month), and its effects in the order they are written.
struct EarlierRule {
    const char* name;
    bool (*applies)(const LedgerRow&, const ReportMonth&);
    std::vector<EarlierEffect> effects;
    bool vatOnly = false;
};
// The rules in the order each row meets them: the tax rules (VAT edition), the rules of
// plain, written-off and late-entered rows, the refund rules, the book collections.
const std::vector<EarlierRule>& EarlierRules();

// One change a row makes to its group's row.
struct EarlierUpdate {
    MonthlyCol col;
    Money amount;
    const char* rule;
};
// The changes of one row, in order.
std::vector<EarlierUpdate> EarlierUpdates(const LedgerRow& r, const ReportMonth& m, bool vatEdition);

// The statistic over rows in the order of the ledger query: every run of rows with one key
// opens a group row at the end of the report (a key that comes back opens another), a row
// without a key joins the group before it (or opens one of its own when it comes first),
// and each change is written to the fen. finish() completes the last group's rates.
class EarlierStatistic {
public:
    explicit EarlierStatistic(MonthlyReport& report);
    void add(const LedgerRow& row);
    void finish();

private:
    MonthlyReport& report_;
    bool vat_;
    bool open_ = false;
    QString key_;
};
