#pragma once
#include "common/money.h"
#include <QString>
#include <vector>
#include <optional>

// The comprehensive monthly report's values and the column rules of its statistic.
//
// Months are numbers YYYYMM (201603); 0 stands for no month: a NULL date, or a charge
// month that is NULL or not a six-digit month. Every test below says what it does with no
// month, and no comparison is ever made with one.

using MonthlyMonth = int;

// A six-digit month with a month 01 to 12 (blanks around it allowed), else 0.
MonthlyMonth ParseMonthlyMonth(QStringView text);
// The month of a stored date: "YYYY-MM-DD", "YYYY-M-D", "YYYY/MM/DD", "YYYYMMDD", a time
// after it allowed (as monthly_sql::MonthOfDate takes it in SQL); 0 for NULL or a blank. Any
// other text is read as the queries compare it (StoredDateAsCompared).
MonthlyMonth MonthOfStoredDate(QStringView text);

// The report month M with the first months of its year and of the two years before.
struct ReportMonth {
    MonthlyMonth m = 0;     // M
    MonthlyMonth y01 = 0;   // January of the report year
    MonthlyMonth y101 = 0;  // January of last year
    MonthlyMonth y201 = 0;  // January of the year before last
    // The month box's text: six digits and a real month, blanks around it allowed.
    static std::optional<ReportMonth> Parse(const QString& text);
    static ReportMonth Of(MonthlyMonth month);
    QString text() const;   // "YYYYMM"
    int year() const { return m / 100; }
};

// One row of the ledger query: a receivable, or the sum of receivables that agree in their
// group, charge month and date months (the rules read nothing else, and each is linear in
// the amounts). A NULL amount counts as 0; a NULL 收入 stays NULL (it counts as 0 where a
// rule takes the net income).
struct LedgerRow {
    QString key;               // BZ, the group key; null when the query gave none
    bool ownerSpace = false;   // a space owner's row keyed by 车位产权.ID (grouping by space)
    QString label;             // DZ, when the query selects it
    MonthlyMonth cny = 0;      // ZJ_CNY
    Money je;                  // ZJ_JE
    std::optional<Money> income;  // 收入
    MonthlyMonth bd = 0, jz = 0, tz = 0, sk = 0, tk = 0;  // months of ZJ_BDRQ .. ZJ_TKRQ
    qint64 id = 0;             // ZJ_ID of a single receivable; 0 for a sum
    qint64 receivables = 1;    // how many receivables the row sums
};

// The report's columns, by their headers; where each stands in a grid is the edition's
// column map (monthly_edition.h).
enum class MonthlyCol : int {
    当月应收, 当月调整, 当年累计应收, 旧欠应收, 应收合计,
    收当月, 收当年, 收旧欠, 预收, 当月税额, 实收合计,
    预收转入, 预收余额,
    当年累计数, 当年累计税额, 旧欠累计数, 历年退款累计,
    回收率当月, 回收率当年, 回收率旧欠, 累计回收率当年, 累计回收率旧欠, 累计回收率,
    欠收当年, 欠收旧欠, 欠收合计,
    账面累计实收, 账面累计实收税额, 账面累计合计,
    累计溢收, 收欠费, 当月欠收,
    // Shown in no edition: the collections of 收当月, 当年累计数 and 旧欠累计数 at their whole
    // amounts (ZJ_JE), which the rates and arrears compare with the receivables (in the VAT
    // edition those columns count the net income).
    收当月含税, 当年累计数含税, 旧欠累计数含税,
    Count
};
constexpr int kMonthlyCols = int(MonthlyCol::Count);
bool IsMonthlyRateCol(MonthlyCol c);     // the six rate columns
bool IsMonthlyArrearsCol(MonthlyCol c);  // 欠收当年, 欠收旧欠, 欠收合计 (written with the rates)
// The column of a collection's whole amount beside 收当月, 当年累计数 or 旧欠累计数; none for
// another column.
std::optional<MonthlyCol> MonthlyWholeAmountCol(MonthlyCol c);

// Which amount of a row a rule moves.
enum class MonthlyAmount {
    Je,   // ZJ_JE
    Net,  // the collected value: 收入 in the VAT edition (NULL as 0), ZJ_JE in the other
    Tax,  // ZJ_JE less 收入 (VAT edition only)
};
Money RowAmount(const LedgerRow& r, MonthlyAmount a, bool vatEdition);

// A column rule: a pure function of one row and the report month, returning the sign with
// which the row's amount enters the column (1, -1, or 0 when the row does not count).
using MonthlyRuleFn = int (*)(const LedgerRow&, const ReportMonth&);
struct MonthlyRule {
    const char* name;
    MonthlyCol col;
    MonthlyAmount amount;
    MonthlyRuleFn sign;
    bool vatOnly = false;  // the tax rules
};
// The rules of the statistic, in column order (several rules may feed one column).
const std::vector<MonthlyRule>& MonthlyRules();
// The rule of that name (nullptr when there is none).
const MonthlyRule* FindMonthlyRule(const char* name);
// What one row adds to a rule's column.
Money ApplyMonthlyRule(const MonthlyRule& rule, const LedgerRow& r, const ReportMonth& m, bool vatEdition);
// What one row adds to a column: the sum of what the column's rules add (a column's cell is
// the sum of this over its group's rows); nothing when none of them counts the row. The
// statistic and the drill-down both go by it, so a cell and its rows agree.
std::optional<Money> MonthlyColumnAmount(MonthlyCol col, const LedgerRow& r, const ReportMonth& m, bool vatEdition);
// The amount that the rules of a column take of a row (all of a column's rules take the same
// one); nothing for a column without rules.
std::optional<MonthlyAmount> MonthlyColumnAmountKind(MonthlyCol col);

// The shared sub-conditions, for the rules and their tests.
namespace monthly {
bool CollectedByMonth(const LedgerRow& r, const ReportMonth& m);
bool NotRefundedByMonth(const LedgerRow& r, const ReportMonth& m);
// Not written off by M (WrittenOffByMonth).
bool StandingAtMonth(const LedgerRow& r, const ReportMonth& m);
// What a settlement closed without its money by, or in, a month: ledger::states'
// WrittenOffByMonth and WrittenOffInMonth of the row's months.
bool WrittenOffByMonth(const LedgerRow& r, MonthlyMonth month);
bool WrittenOffInMonth(const LedgerRow& r, MonthlyMonth month);
}  // namespace monthly
