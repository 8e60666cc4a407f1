/*
 * Decides for one ledger row and one report month which columns the row's amounts enter, and with
 * which sign. Small tests on the row's months combine into sign functions, a static table ties
 * each of these to a column and a kind of amount, and the functions at the end walk that table to
 * turn signs into money. Months are plain YYYYMM integers, so they compare correctly across years,
 * but 0 (no month) sorts before every real one and has to be tested apart. No running state is
 * kept: a result depends on the arguments alone.
 */
#include "reports/monthly/monthly_rules.h"
#include "common/values.h"
#include "ledger/states.h"
#include <cstring>

MonthlyMonth ParseMonthlyMonth(QStringView text) {
    return ledger::states::HasChargeMonth(text) ? text.trimmed().toInt() : 0;
}

namespace {
// Reads only the year and month; the day and any time after it are never looked at. "2016-3-5" has
// a digit at 5 but none at 6, so the month is 3 and the result 201603; "20160305" takes positions
// 4 and 5 and gives the same.
MonthlyMonth MonthOfKnownDate(QStringView t) {
    // Six characters is the shortest form that holds a month ("2016-3" or "201603"), and it keeps
    // the direct reads of t[4] in range.
    if (t.size() < 6) return 0;
    const auto digit = [&](int i) { return i < t.size() && t[i] >= u'0' && t[i] <= u'9'; };
    const auto value = [&](int i) { return t[i].unicode() - u'0'; };
    for (int i = 0; i < 4; ++i)
        if (!digit(i)) return 0;
    const int year = value(0) * 1000 + value(1) * 100 + value(2) * 10 + value(3);
    int month = 0;
    if (t[4] == u'-' || t[4] == u'/' || t[4] == u'.') {
        if (!digit(5)) return 0;
        month = digit(6) ? value(5) * 10 + value(6) : value(5);
    } else if (digit(4) && digit(5)) {
        month = value(4) * 10 + value(5);
    }
    // A text of neither shape arrives with month still 0 and is turned away together with months
    // such as 13.
    return month >= 1 && month <= 12 ? year * 100 + month : 0;
}
}  // namespace

MonthlyMonth MonthOfStoredDate(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return 0;
    // 0 from the quick reading means only that the shape was not recognised, so the text still
    // goes on to the general conversion.
    if (const MonthlyMonth known = MonthOfKnownDate(t)) return known;
    const QDate d = StoredDateAsCompared(text.toString());
    // An invalid QDate gives 0 for both year and month, so the sum is then 0, no month.
    return d.year() * 100 + d.month();
}

std::optional<ReportMonth> ReportMonth::Parse(const QString& text) {
    const MonthlyMonth m = ParseMonthlyMonth(text);
    if (!m) return std::nullopt;
    return Of(m);
}

// Works on the year part alone, so no month arithmetic crosses a year's end: 201603 gives y01
// 201601, y101 201501 and y201 201401.
ReportMonth ReportMonth::Of(MonthlyMonth month) {
    ReportMonth r;
    r.m = month;
    const int y = month / 100;
    r.y01 = y * 100 + 1;
    r.y101 = (y - 1) * 100 + 1;
    r.y201 = (y - 2) * 100 + 1;
    return r;
}

QString ReportMonth::text() const { return QStringLiteral("%1").arg(m, 6, 10, QChar(u'0')); }

// Both range tests rely on the order of the enumerators: a column inserted between the two ends
// becomes a rate or an arrears column too.
bool IsMonthlyRateCol(MonthlyCol c) { return c >= MonthlyCol::回收率当月 && c <= MonthlyCol::累计回收率; }
bool IsMonthlyArrearsCol(MonthlyCol c) { return c >= MonthlyCol::欠收当年 && c <= MonthlyCol::欠收合计; }

std::optional<MonthlyCol> MonthlyWholeAmountCol(MonthlyCol c) {
    switch (c) {
    case MonthlyCol::收当月: return MonthlyCol::收当月含税;
    case MonthlyCol::当年累计数: return MonthlyCol::当年累计数含税;
    case MonthlyCol::旧欠累计数: return MonthlyCol::旧欠累计数含税;
    default: return std::nullopt;
    }
}

// In the VAT edition net and tax always add up to ZJ_JE: 106 with an income of 100 gives 100 and
// 6, and with a NULL income 0 and 106. In the other edition Net is the same as Je and the tax is
// zero.
Money RowAmount(const LedgerRow& r, MonthlyAmount a, bool vatEdition) {
    if (!vatEdition) return a == MonthlyAmount::Tax ? Money() : r.je;
    const Money net = r.income.value_or(Money());
    switch (a) {
    case MonthlyAmount::Je: return r.je;
    case MonthlyAmount::Net: return net;
    case MonthlyAmount::Tax: return r.je - net;
    }
    return {};
}

namespace monthly {
namespace {
// Charge-month windows; no charge month is in none of them.
bool ThisMonth(MonthlyMonth c, const ReportMonth& m) { return c && c == m.m; }
// Empty when M is January, since y01 then equals M.
bool EarlierThisYear(MonthlyMonth c, const ReportMonth& m) { return c && c >= m.y01 && c < m.m; }
bool YearToMonth(MonthlyMonth c, const ReportMonth& m) { return c && c >= m.y01 && c <= m.m; }
bool Later(MonthlyMonth c, const ReportMonth& m) { return c && c > m.m; }
bool BeforeYear(MonthlyMonth c, const ReportMonth& m) { return c && c < m.y01; }
// The three bands split the time before the report year without overlap. For M = 201603 they are:
// before 201401, 201401 to 201412, and 201501 to 201512. A row therefore falls in one band at
// most, which lets three rules feed one column without counting it twice.
bool Band前年前(MonthlyMonth c, const ReportMonth& m) { return c && c < m.y201; }
bool Band前年(MonthlyMonth c, const ReportMonth& m) { return c && c >= m.y201 && c < m.y101; }
bool Band去年(MonthlyMonth c, const ReportMonth& m) { return c && c >= m.y101 && c < m.y01; }

// A row without an entry month counts as present from the start.
bool EnteredByMonth(const LedgerRow& r, const ReportMonth& m) { return !r.bd || r.bd <= m.m; }
bool NotCollectedBeforeYear(const LedgerRow& r, const ReportMonth& m) { return !r.sk || r.sk >= m.y01; }
// Written off by M from a month not before its settlement: paid ahead and kept.
bool WrittenOffAtMonth(const LedgerRow& r, const ReportMonth& m) {
    // The charge month is tested first because a row with neither charge nor settlement month
    // would pass as 0 >= 0.
    return WrittenOffByMonth(r, m.m) && r.cny && r.cny >= r.jz;
}
bool CollectedInMonth(const LedgerRow& r, const ReportMonth& m) { return r.sk && r.sk == m.m; }
bool RefundedInMonth(const LedgerRow& r, const ReportMonth& m) { return r.tk && r.tk == m.m; }
bool CollectedYearToDate(const LedgerRow& r, const ReportMonth& m) { return YearToMonth(r.sk, m); }
bool RefundedYearToDate(const LedgerRow& r, const ReportMonth& m) { return YearToMonth(r.tk, m); }

int If(bool b) { return b ? 1 : 0; }

// ---- Receivables --------------------------------------------------------------------------

int 当月应收(const LedgerRow& r, const ReportMonth& m) {
    return If(ThisMonth(r.cny, m) && EnteredByMonth(r, m) && StandingAtMonth(r, m));
}
// Late entries of the report month add; write-offs in force from the month take away.
int 当月调整(const LedgerRow& r, const ReportMonth& m) {
    if (!EarlierThisYear(r.cny, m)) return 0;
    int s = If(r.bd && r.bd == m.m);
    // A row entered after M was never added, so its write-off takes nothing away. One entered and
    // written off in M itself gives 1 - 1 = 0.
    if (EnteredByMonth(r, m) && WrittenOffInMonth(r, m.m)) s -= 1;
    return s;
}
int 当年累计应收(const LedgerRow& r, const ReportMonth& m) {
    return If(YearToMonth(r.cny, m) && (!r.bd || YearToMonth(r.bd, m)) && StandingAtMonth(r, m));
}
// Debt still open when the year began; money received during the year does not lower it. For M =
// 201603 a charge of 201511 collected in 201602 still counts, while one collected in 201512 does
// not.
int OldReceivable(bool band, const LedgerRow& r, const ReportMonth& m) {
    return If(band && NotCollectedBeforeYear(r, m) && EnteredByMonth(r, m) && StandingAtMonth(r, m));
}
int 前年前旧欠应收(const LedgerRow& r, const ReportMonth& m) { return OldReceivable(Band前年前(r.cny, m), r, m); }
int 前年旧欠应收(const LedgerRow& r, const ReportMonth& m) { return OldReceivable(Band前年(r.cny, m), r, m); }
int 去年旧欠应收(const LedgerRow& r, const ReportMonth& m) { return OldReceivable(Band去年(r.cny, m), r, m); }

// ---- Collections and advances --------------------------------------------------------------

// No refund branch: a row of M collected and refunded in M still counts.
int 收当月(const LedgerRow& r, const ReportMonth& m) { return If(ThisMonth(r.cny, m) && CollectedInMonth(r, m)); }
// Of any charge month; a row without one adds to no column (ledger::states::HasChargeMonth).
int 当月税额(const LedgerRow& r, const ReportMonth& m) { return If(r.cny && CollectedInMonth(r, m)); }
// Collected in M adds, refunded in M takes away, within one charge-month window.
int CollectedLessRefunded(bool window, const LedgerRow& r, const ReportMonth& m) {
    // Collected and refunded both in M cancel to 0; a refund in M of money collected earlier gives
    // -1.
    return window ? If(CollectedInMonth(r, m)) - If(RefundedInMonth(r, m)) : 0;
}
int 收当年(const LedgerRow& r, const ReportMonth& m) { return CollectedLessRefunded(EarlierThisYear(r.cny, m), r, m); }
int 收前年前旧欠(const LedgerRow& r, const ReportMonth& m) { return CollectedLessRefunded(Band前年前(r.cny, m), r, m); }
int 收前年旧欠(const LedgerRow& r, const ReportMonth& m) { return CollectedLessRefunded(Band前年(r.cny, m), r, m); }
int 收去年旧欠(const LedgerRow& r, const ReportMonth& m) { return CollectedLessRefunded(Band去年(r.cny, m), r, m); }
int 预收(const LedgerRow& r, const ReportMonth& m) { return CollectedLessRefunded(Later(r.cny, m), r, m); }
int 预收转入(const LedgerRow& r, const ReportMonth& m) {
    // The month an advance falls due. A charge of 201604 collected in 201602 is 预收 for 201602,
    // stands in 预收余额 for 201602 and 201603, and comes here for 201604. A refund in M itself does
    // not undo the transfer, an earlier one does.
    return If(ThisMonth(r.cny, m) && r.sk && r.sk < m.m && (!r.tk || r.tk >= m.m) && StandingAtMonth(r, m));
}
int 预收余额(const LedgerRow& r, const ReportMonth& m) {
    return If(Later(r.cny, m) && CollectedByMonth(r, m) && NotRefundedByMonth(r, m) && StandingAtMonth(r, m));
}

// ---- Running totals ------------------------------------------------------------------------

int 当年累计数(const LedgerRow& r, const ReportMonth& m) {
    // The collection has no lower limit, so a charge of this year paid in advance last year is
    // included.
    return If(YearToMonth(r.cny, m) && CollectedByMonth(r, m) && NotRefundedByMonth(r, m));
}
int 当年累计税额(const LedgerRow& r, const ReportMonth& m) {
    return If(r.cny && CollectedYearToDate(r, m) && NotRefundedByMonth(r, m));
}
// Collected this year, and not refunded this year.
int OldCollected(bool band, const LedgerRow& r, const ReportMonth& m) {
    if (!band || !CollectedYearToDate(r, m)) return 0;
    return 1 - If(RefundedYearToDate(r, m));
}
int 前年前旧欠累计(const LedgerRow& r, const ReportMonth& m) { return OldCollected(Band前年前(r.cny, m), r, m); }
int 前年旧欠累计(const LedgerRow& r, const ReportMonth& m) { return OldCollected(Band前年(r.cny, m), r, m); }
int 去年旧欠累计(const LedgerRow& r, const ReportMonth& m) { return OldCollected(Band去年(r.cny, m), r, m); }
int 旧欠退款累计(const LedgerRow& r, const ReportMonth& m) {
    // Takes only money collected before the year, which OldCollected leaves out, so no row enters
    // both. The refund counts as a positive amount here.
    return If(BeforeYear(r.cny, m) && r.sk && r.sk < m.y01 && RefundedYearToDate(r, m));
}
// Collections of the year less its refunds, of any charge month (none: no column).
int 账面累计实收(const LedgerRow& r, const ReportMonth& m) {
    if (!r.cny) return 0;
    // The two halves are judged separately: a collection of an earlier year refunded this year
    // gives -1, and both within the year give 0.
    return If(CollectedYearToDate(r, m)) - If(r.sk && RefundedYearToDate(r, m));
}
int 溢收累计(const LedgerRow& r, const ReportMonth& m) {
    return If(CollectedByMonth(r, m) && WrittenOffAtMonth(r, m) && NotRefundedByMonth(r, m));
}
}  // namespace

// A missing month works in opposite ways in these two tests: no collection month means not
// collected, no refund month means not refunded.
bool CollectedByMonth(const LedgerRow& r, const ReportMonth& m) { return r.sk && r.sk <= m.m; }
bool NotRefundedByMonth(const LedgerRow& r, const ReportMonth& m) { return !r.tk || r.tk > m.m; }
// The ledger's one rule of what a settlement closed (from the adjustment month, or the
// settlement month without one, whatever the charge month), with its exception: a row the
// settlement closed as collected by M, of a month before its settlement, stays collected for
// its month.
bool WrittenOffByMonth(const LedgerRow& r, MonthlyMonth m) { return ledger::states::WrittenOffByMonth({r.cny, r.sk, r.jz, r.tz}, m); }
// The four months go by position and are all plain integers, so swapping two would still compile
// and change the result.
bool WrittenOffInMonth(const LedgerRow& r, MonthlyMonth m) { return ledger::states::WrittenOffInMonth({r.cny, r.sk, r.jz, r.tz}, m); }
bool StandingAtMonth(const LedgerRow& r, const ReportMonth& m) { return !WrittenOffByMonth(r, m.m); }
}  // namespace monthly

const std::vector<MonthlyRule>& MonthlyRules() {
    using C = MonthlyCol;
    using A = MonthlyAmount;
    using namespace monthly;
    // Built on the first call and never changed, so references and pointers into it stay valid.
    // Rules sharing a column must take the same amount, because MonthlyColumnAmountKind answers
    // from the first one it meets. The 含税 rules reuse the sign functions of their net columns, so
    // both count the same rows and differ only in the amount.
    static const std::vector<MonthlyRule> rules = {
        {"当月应收", C::当月应收, A::Je, 当月应收},
        {"当月调整", C::当月调整, A::Je, 当月调整},
        {"当年累计应收", C::当年累计应收, A::Je, 当年累计应收},
        {"前年前旧欠应收", C::旧欠应收, A::Je, 前年前旧欠应收},
        {"前年旧欠应收", C::旧欠应收, A::Je, 前年旧欠应收},
        {"去年旧欠应收", C::旧欠应收, A::Je, 去年旧欠应收},
        {"收当月", C::收当月, A::Net, 收当月},
        {"收当年", C::收当年, A::Net, 收当年},
        {"收前年前旧欠", C::收旧欠, A::Net, 收前年前旧欠},
        {"收前年旧欠", C::收旧欠, A::Net, 收前年旧欠},
        {"收去年旧欠", C::收旧欠, A::Net, 收去年旧欠},
        {"预收", C::预收, A::Je, 预收},
        {"当月税额", C::当月税额, A::Tax, 当月税额, true},
        {"预收转入", C::预收转入, A::Je, 预收转入},
        {"预收余额", C::预收余额, A::Je, 预收余额},
        {"当年累计数", C::当年累计数, A::Net, 当年累计数},
        {"当年累计税额", C::当年累计税额, A::Tax, 当年累计税额, true},
        {"前年前旧欠累计", C::旧欠累计数, A::Net, 前年前旧欠累计},
        {"前年旧欠累计", C::旧欠累计数, A::Net, 前年旧欠累计},
        {"去年旧欠累计", C::旧欠累计数, A::Net, 去年旧欠累计},
        {"旧欠退款累计", C::历年退款累计, A::Net, 旧欠退款累计},
        {"账面累计实收", C::账面累计实收, A::Net, 账面累计实收},
        {"账面累计实收税额", C::账面累计实收税额, A::Tax, 账面累计实收, true},
        {"溢收累计", C::累计溢收, A::Je, 溢收累计},
        {"收当月含税", C::收当月含税, A::Je, 收当月},
        {"当年累计数含税", C::当年累计数含税, A::Je, 当年累计数},
        {"前年前旧欠累计含税", C::旧欠累计数含税, A::Je, 前年前旧欠累计},
        {"前年旧欠累计含税", C::旧欠累计数含税, A::Je, 前年旧欠累计},
        {"去年旧欠累计含税", C::旧欠累计数含税, A::Je, 去年旧欠累计},
    };
    return rules;
}

const MonthlyRule* FindMonthlyRule(const char* name) {
    for (const MonthlyRule& r : MonthlyRules())
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

Money ApplyMonthlyRule(const MonthlyRule& rule, const LedgerRow& r, const ReportMonth& m, bool vatEdition) {
    if (rule.vatOnly && !vatEdition) return {};
    // A zero result may mean an uncounted row or a zero amount; callers that must tell them apart
    // use MonthlyColumnAmount.
    const int sign = rule.sign(r, m);
    if (!sign) return {};
    const Money a = RowAmount(r, rule.amount, vatEdition);
    return sign > 0 ? a : -a;
}

std::optional<Money> MonthlyColumnAmount(MonthlyCol col, const LedgerRow& r, const ReportMonth& m, bool vatEdition) {
    std::optional<Money> sum;
    for (const MonthlyRule& rule : MonthlyRules()) {
        // Repeats the tests of ApplyMonthlyRule so that sum stays empty unless some rule really
        // counts the row. A counted row whose amount is 0 thus returns zero money, not nothing.
        if (rule.col != col || (rule.vatOnly && !vatEdition) || !rule.sign(r, m)) continue;
        sum = sum.value_or(Money()) + ApplyMonthlyRule(rule, r, m, vatEdition);
    }
    return sum;
}

std::optional<MonthlyAmount> MonthlyColumnAmountKind(MonthlyCol col) {
    for (const MonthlyRule& rule : MonthlyRules())
        if (rule.col == col) return rule.amount;
    return std::nullopt;
}
