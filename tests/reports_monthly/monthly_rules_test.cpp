/*
 * Checks the monthly report from the bottom up: reading a month text, the closing rule of a
 * settlement, the sign a rule gives a ledger row in a report month, the amount that sign moves,
 * and the finished report rows. The rule tests are tables of rows with the names of the rules
 * expected to count them, run through one helper that turns signs into names. The later tests feed
 * rows through the statistic, which adds into the report it was built on, then complete the rows
 * and add the total before reading cells as text. Months are integers such as 201603, and 0 stands
 * for a date that is not set.
 */
#include "ledger/states.h"
#include "reports/collection/routine_items.h"
#include "reports/monthly/month_range_rules.h"
#include "reports/monthly/monthly_report.h"
#include "reports/monthly/monthly_rules.h"
#include "monthly_test_rows.h"
#include <gtest/gtest.h>

namespace {
// The rules of `names` that count the row, each written as its name, with "-" before it when
// the row is taken away.
QStringList Counting(const QStringList& names, const LedgerRow& r, MonthlyMonth month) {
    const ReportMonth m = ReportMonth::Of(month);
    QStringList out;
    for (const QString& n : names) {
        // The UTF-8 bytes are a temporary that lives until the end of this statement, so the
        // pointer passed in is good for the lookup alone.
        const MonthlyRule* rule = FindMonthlyRule(n.toUtf8().constData());
        // A misspelt name is reported as a failure of its own and skipped. Without this check the
        // null pointer would be dereferenced on the next use.
        if (!rule) {
            ADD_FAILURE() << "no rule " << n.toStdString();
            continue;
        }
        const int s = rule->sign(r, m);
        // A sign of 0 leaves the rule out, so an empty list means that none of the given rules
        // counts the row. A sign of -1 for 当月调整 gives "-当月调整".
        if (s) out << (s < 0 ? QStringLiteral("-") : QString()) + n;
    }
    return out;
}

// One row seen from one report month. The same row often appears in neighbouring cases with
// another month, and a `what` that starts with "..." continues the case above it.
struct RuleCase {
    const char* what;
    LedgerRow row;
    MonthlyMonth month;
    QStringList expected;
};

void CheckRuleCases(const QStringList& names, const std::vector<RuleCase>& cases) {
    // A mismatch does not stop the loop, so one run shows every failing case, told apart by
    // `what`.
    for (const RuleCase& c : cases) EXPECT_EQ(Counting(names, c.row, c.month), c.expected) << c.what;
}

// A case checks just the rules in the list it is run with. A rule left out here could count a row
// wrongly without failing these tables, so a new receivable rule has to be added to the list as
// well as to the expected results.
const QStringList kReceivableRules = {"当月应收", "当月调整", "当年累计应收", "前年前旧欠应收", "前年旧欠应收", "去年旧欠应收"};
const QStringList kCollectionRules = {"收当月", "当月税额", "收当年", "收前年前旧欠", "收前年旧欠",
                                      "收去年旧欠", "预收", "预收转入", "预收余额"};
// These rules look at the year up to the report month, so their cases turn on whether a date falls
// before the year, within it up to M, or after M.
const QStringList kRunningRules = {"当年累计数", "当年累计税额", "前年前旧欠累计", "前年旧欠累计", "去年旧欠累计",
                                   "旧欠退款累计", "账面累计实收", "账面累计实收税额", "溢收累计"};
}  // namespace

TEST(MonthlyMonths, ReportMonthIsSixDigitsAndARealMonth) {
    // The bad texts cover a length other than six, month 00 and month 13, a dash among six
    // characters, and a letter l in place of the digit 1. The good text below has spaces around
    // it, which the parse drops.
    for (const char* bad : {"", "2016", "20160", "201600", "201613", "2016-3", "2016031", "20l603"})
        EXPECT_FALSE(ReportMonth::Parse(QString::fromUtf8(bad))) << bad;
    const auto m = ReportMonth::Parse(QStringLiteral(" 201603 "));
    // This has to stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m, 201603);
    // The three bounds are the Januaries of the report year, the year before and the year before
    // that. For 201603 they are 201601, 201501 and 201401, and the age bands of old arrears are
    // cut at them.
    EXPECT_EQ(m->y01, 201601);
    EXPECT_EQ(m->y101, 201501);
    EXPECT_EQ(m->y201, 201401);
    EXPECT_EQ(m->text(), QStringLiteral("201603"));
}

// The one rule of a charge month, as every report reads it: the month parse of the monthly
// reports and the routine items' spread column say the same of each text.
TEST(ChargeMonthRule, EveryReportReadsOneRule) {
    // "-20401" has six characters and would convert to a number, so it shows that a length check
    // with an integer conversion is not enough. The valid texts are both of 2024, the year handed
    // to SpreadColumn below.
    const std::pair<const char*, bool> cases[] = {
        {"202401", true}, {" 202412 ", true}, {"", false}, {"   ", false}, {"2024", false}, {"202400", false},
        {"202413", false}, {"2024-1", false}, {"20240101", false}, {"2024AB", false}, {"-20401", false},
    };
    // Three readers with different results are brought down to one yes or no: a bool, a month that
    // is 0 when the text is not one, and a column that is negative when there is none.
    for (const auto& [text, valid] : cases) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(ledger::states::HasChargeMonth(t), valid) << text;
        EXPECT_EQ(ParseMonthlyMonth(t) != 0, valid) << text;
        EXPECT_EQ(SpreadColumn(t, 2024) >= 0, valid) << text;
    }
    // QString::fromUtf8("") gives an empty string that is not null, so the null string needs a
    // check of its own.
    EXPECT_FALSE(ledger::states::HasChargeMonth(QString()));  // Null

    // A row without one, collected and refunded in the month, entered late, closed: no rule of
    // the monthly report and no sum of the month-range report counts it.
    LedgerRow none;
    // The row has an amount and all its dates but no charge month. As a number 0 is lower than any
    // month, so a rule that merely compared it with the start of a year would take the row for
    // very old arrears.
    none.cny = 0;
    none.je = Money::Yuan(44);
    none.sk = none.tk = none.bd = none.jz = none.tz = 202401;
    LedgerRow kept = none;  // collected only
    // With refund, entry and closing dates cleared, nothing but the missing charge month can keep
    // this row out. In the first row a collection and a refund of the same month might have
    // cancelled each other and hidden a wrong count.
    kept.tk = kept.bd = kept.jz = kept.tz = 0;
    for (const LedgerRow& row : {none, kept})
        for (MonthlyMonth month : {202312, 202401, 202402, 202501}) {
            const ReportMonth m = ReportMonth::Of(month);
            for (const MonthlyRule& rule : MonthlyRules()) EXPECT_EQ(rule.sign(row, m), 0) << rule.name << ' ' << month;
            // The sums start from zero for each month, so that a wrong addition in one month
            // cannot be cancelled or repeated in the next.
            RangeSums sums{};
            AddToRangeSums(sums, row, month);
            for (const Money& s : sums) EXPECT_TRUE(s.isZero()) << month;
        }
}

// The one rule of what a settlement closed without its money, in and by a month: closed from
// the adjustment month (the settlement month without one), except a row collected by the
// month, of a charge month before its settlement month, which the settlement closed as
// collected. Settled in 202408 throughout.
TEST(ClosingRule, WrittenOffInAndByAMonth) {
    using ledger::states::ClosingMonths;
    // `by` asks whether the row is closed without its money at the end of `month`, `in` whether
    // that happened in `month` itself. A row closed in 202408 has both true at 202408, but just
    // `by` at 202409.
    struct Case {
        const char* what;
        ClosingMonths row;  // charge, collected, settled, adjusted
        int month;
        bool by, in;
    };
    // Charge 202402 collected in 202401 is before the settlement of 202408, so it counts as paid.
    // Charge 202409 collected in 202405 is not before it and is written off despite the payment. A
    // collection in 202409 does not help at 202408, since it has not happened yet. The row with
    // charge month 0 is written off too: 0 does not pass for a month before the settlement.
    const Case cases[] = {
        {"not settled", {202403, 0, 0, 0}, 202408, false, false},
        {"adjustment date alone", {202403, 0, 0, 202408}, 202408, false, false},
        {"unpaid, closed in the month", {202403, 0, 202408, 202408}, 202408, true, true},
        {"... before it", {202403, 0, 202408, 202408}, 202407, false, false},
        {"... after it", {202403, 0, 202408, 202408}, 202409, true, false},
        {"settlement date alone", {202403, 0, 202408, 0}, 202408, true, true},
        {"closed in the month as collected that day", {202403, 202408, 202408, 202408}, 202408, false, false},
        {"... a month later", {202403, 202408, 202408, 202408}, 202409, false, false},
        {"paid before its month and the settlement", {202402, 202401, 202408, 202408}, 202408, false, false},
        {"collected after the month it was closed in", {202403, 202409, 202408, 202408}, 202408, true, true},
        {"paid ahead of a month not before the settlement", {202409, 202405, 202408, 202408}, 202408, true, true},
        {"of its settlement month", {202408, 202408, 202408, 202408}, 202408, true, true},
        {"no charge month", {0, 202408, 202408, 202408}, 202408, true, true},
        {"settled ahead, adjusted later", {202405, 202406, 202408, 202410}, 202409, false, false},
        {"... unpaid", {202405, 0, 202408, 202410}, 202410, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ledger::states::WrittenOffByMonth(c.row, c.month), c.by) << c.what;
        EXPECT_EQ(ledger::states::WrittenOffInMonth(c.row, c.month), c.in) << c.what;
    }
}

// The yearly and old-arrears rules give the state at M, while 当月调整 gives what changed in M for
// earlier charge months: plus for a late entry, minus for a write-off. When both fall in M they
// leave nothing. Old arrears collected before the year began drop out, but those collected within
// it stay: charge 201406 paid in 201512 counts at 201512 and is gone at 201601.
TEST(MonthlyReceivableRules, ByChargeMonthEntryAndWriteOff) {
    // Charge 201601 closed from 201603 is still in 当年累计应收 at 201602; at 201603 it leaves that rule
    // and shows as "-当月调整". If it was entered in 201604, no earlier month had counted it, so there
    // is nothing to take back. The same holds for charge 201603 closed in 201603.
    CheckRuleCases(kReceivableRules, {
        {"month M", TestRow(201603), 201603, {"当月应收", "当年累计应收"}},
        {"January", TestRow(201601), 201603, {"当年累计应收"}},
        {"last year", TestRow(201512), 201603, {"去年旧欠应收"}},
        {"last January", TestRow(201501), 201603, {"去年旧欠应收"}},
        {"year before last", TestRow(201412), 201603, {"前年旧欠应收"}},
        {"its January", TestRow(201401), 201603, {"前年旧欠应收"}},
        {"older", TestRow(201312), 201603, {"前年前旧欠应收"}},
        {"after M", TestRow(201604, {.bd = 201603}), 201603, {}},
        {"no charge month", TestRow(0), 201603, {}},
        {"entered in M", TestRow(201603, {.bd = 201603}), 201603, {"当月应收", "当年累计应收"}},
        {"entered after M", TestRow(201603, {.bd = 201604}), 201603, {}},
        {"entered after M, seen a month later", TestRow(201603, {.bd = 201604}), 201604, {"当月调整", "当年累计应收"}},
        {"February entered in March, at March", TestRow(201602, {.bd = 201603}), 201603, {"当月调整", "当年累计应收"}},
        {"... at February", TestRow(201602, {.bd = 201603}), 201602, {}},
        {"... at April", TestRow(201602, {.bd = 201603}), 201604, {"当年累计应收"}},
        {"entered late and written off in M", TestRow(201602, {.bd = 201603, .jz = 201602, .tz = 201603}), 201603, {}},
        {"written off from M, at February", TestRow(201601, {.jz = 201601, .tz = 201603}), 201602, {"当年累计应收"}},
        {"written off from M, at M", TestRow(201601, {.jz = 201601, .tz = 201603}), 201603, {"-当月调整"}},
        {"... entered in February, at February", TestRow(201601, {.bd = 201602, .jz = 201601, .tz = 201603}), 201602,
         {"当月调整", "当年累计应收"}},
        {"... entered in February, at M", TestRow(201601, {.bd = 201602, .jz = 201601, .tz = 201603}), 201603, {"-当月调整"}},
        {"... entered in April, at M", TestRow(201601, {.bd = 201604, .jz = 201601, .tz = 201603}), 201603, {}},
        // What a settlement closes is closed whatever its month (the ledger's one closing rule).
        {"charge month before the settlement, closed in M", TestRow(201601, {.jz = 201602, .tz = 201603}), 201603,
         {"-当月调整"}},
        {"... closed after M", TestRow(201601, {.jz = 201602, .tz = 201604}), 201603, {"当年累计应收"}},
        {"written off from its month", TestRow(201602, {.jz = 201602, .tz = 201603}), 201603, {"-当月调整"}},
        {"M written off", TestRow(201603, {.jz = 201602, .tz = 201603}), 201603, {}},
        {"write-off after M", TestRow(201602, {.jz = 201601, .tz = 201604}), 201603, {"当年累计应收"}},
        {"settlement date alone", TestRow(201603, {.jz = 201601}), 201603, {}},
        {"settlement date alone, of an earlier month", TestRow(201601, {.jz = 201602}), 201603, {}},
        {"adjustment date alone: not closed", TestRow(201512, {.tz = 201601}), 201603, {"去年旧欠应收"}},
        {"entered in M after an earlier write-off", TestRow(201602, {.bd = 201603, .jz = 201601, .tz = 201602}), 201603,
         {"当月调整"}},
        {"old, collected before the year", TestRow(201506, {.sk = 201512}), 201603, {}},
        {"old, collected in January", TestRow(201506, {.sk = 201601}), 201603, {"去年旧欠应收"}},
        {"old, collected after M", TestRow(201506, {.sk = 201605}), 201603, {"去年旧欠应收"}},
        {"old, written off at M", TestRow(201506, {.jz = 201501, .tz = 201602}), 201603, {}},
        // A clearing settlement collects the unpaid months on its adjustment date and closes
        // them: collected, not written off; as is a month paid before its settlement.
        {"cleared in M", TestRow(201601, {.sk = 201603, .jz = 201603, .tz = 201603}), 201603, {"当年累计应收"}},
        {"paid ahead, closed as paid in M", TestRow(201602, {.sk = 201512, .jz = 201603, .tz = 201603}), 201603,
         {"当年累计应收"}},
        {"old, cleared in M", TestRow(201506, {.sk = 201603, .jz = 201603, .tz = 201603}), 201603, {"去年旧欠应收"}},
        {"January: entered in December", TestRow(201601, {.bd = 201512}), 201601, {"当月应收"}},
        {"January: older bands", TestRow(201406, {.sk = 201512}), 201601, {}},
        {"December: the same row", TestRow(201406, {.sk = 201512}), 201512, {"去年旧欠应收"}},
        {"December entered in January, at December", TestRow(201512, {.bd = 201601}), 201512, {}},
        {"... at January", TestRow(201512, {.bd = 201601}), 201601, {"去年旧欠应收"}},
    });
}

// A refund in M of an earlier collection takes the row away from its age band, but does not touch
// 当月税额. A row collected and refunded in M cancels out in 收当年, yet stays in 当月税额, and in 收当月 when
// it is a charge of M. The refund alone is enough for the minus: a row without a collection date
// still gives "-收当年".
TEST(MonthlyCollectionRules, ByAgeRefundAndAdvance) {
    // 预收余额 holds a later month's charge while it is collected, not refunded and not written off by
    // M. Charge 201604 closed by a settlement of 201604 leaves the balance, but with a settlement
    // of 201605 it stays, because its month lies before the settlement and it was closed as paid.
    // When its own month comes, the advance shows as 预收转入, even if it is refunded in that month.
    CheckRuleCases(kCollectionRules, {
        {"open", TestRow(201603), 201603, {}},
        {"M collected in M", TestRow(201603, {.sk = 201603}), 201603, {"收当月", "当月税额"}},
        {"January collected in M", TestRow(201601, {.sk = 201603}), 201603, {"当月税额", "收当年"}},
        {"last year collected in M", TestRow(201512, {.sk = 201603}), 201603, {"当月税额", "收去年旧欠"}},
        {"year before last", TestRow(201412, {.sk = 201603}), 201603, {"当月税额", "收前年旧欠"}},
        {"older", TestRow(201312, {.sk = 201603}), 201603, {"当月税额", "收前年前旧欠"}},
        {"advance", TestRow(201604, {.sk = 201603}), 201603, {"当月税额", "预收", "预收余额"}},
        {"collected in February, refunded in M, at February", TestRow(201601, {.sk = 201602, .tk = 201603}), 201602,
         {"当月税额", "收当年"}},
        {"... at M", TestRow(201601, {.sk = 201602, .tk = 201603}), 201603, {"-收当年"}},
        {"collected and refunded in M", TestRow(201601, {.sk = 201603, .tk = 201603}), 201603, {"当月税额"}},
        {"M collected and refunded in M stays in 收当月", TestRow(201603, {.sk = 201603, .tk = 201603}), 201603,
         {"收当月", "当月税额"}},
        {"M paid in February, refunded in M", TestRow(201603, {.sk = 201602, .tk = 201603}), 201603, {"预收转入"}},
        {"January: December collected", TestRow(201512, {.sk = 201601}), 201601, {"当月税额", "收去年旧欠"}},
        {"January: 2014 collected", TestRow(201412, {.sk = 201601}), 201601, {"当月税额", "收前年旧欠"}},
        {"December: advance for January", TestRow(201601, {.sk = 201512}), 201512, {"当月税额", "预收", "预收余额"}},
        {"... carried in at January", TestRow(201601, {.sk = 201512}), 201601, {"预收转入"}},
        {"advance, adjustment date alone: not closed", TestRow(201604, {.sk = 201601, .tz = 201602}), 201603, {"预收余额"}},
        {"advance, written off later", TestRow(201604, {.sk = 201601, .jz = 201601, .tz = 201604}), 201603, {"预收余额"}},
        {"advance, written off from its month", TestRow(201604, {.sk = 201601, .jz = 201604, .tz = 201602}), 201603, {}},
        {"advance, written off from a later month", TestRow(201604, {.sk = 201601, .jz = 201605, .tz = 201602}), 201603,
         {"预收余额"}},
        {"advance refunded in April, at M", TestRow(201604, {.sk = 201601, .tk = 201604}), 201603, {"预收余额"}},
        {"... at April", TestRow(201604, {.sk = 201601, .tk = 201604}), 201604, {"预收转入"}},
        {"advance refunded in M", TestRow(201604, {.sk = 201601, .tk = 201603}), 201603, {"-预收"}},
        {"refund without collection", TestRow(201601, {.tk = 201603}), 201603, {"-收当年"}},
    });
}

// 当年累计数 goes by charge month, so March paid last December counts, while the tax and book rules go
// by the collection date and leave it out. A refund by M cancels a collection of this year, but a
// collection of an earlier year turns the book rules negative. 溢收累计 needs a payment that the
// settlement did not close as paid: charge 201608 settled in 201607 counts, charge 201606 does
// not.
TEST(MonthlyRunningRules, YearToDateRefundsBookAndOvercollection) {
    // M is June 2016.
    CheckRuleCases(kRunningRules, {
        {"open", TestRow(201603), 201606, {}},
        {"March paid in February", TestRow(201603, {.sk = 201602}), 201606,
         {"当年累计数", "当年累计税额", "账面累计实收", "账面累计实收税额"}},
        {"March paid last December", TestRow(201603, {.sk = 201512}), 201606, {"当年累计数"}},
        {"July paid in May", TestRow(201607, {.sk = 201605}), 201606, {"当年累计税额", "账面累计实收", "账面累计实收税额"}},
        {"last December paid in January", TestRow(201512, {.sk = 201601}), 201606,
         {"当年累计税额", "去年旧欠累计", "账面累计实收", "账面累计实收税额"}},
        {"last December paid in December", TestRow(201512, {.sk = 201512}), 201606, {}},
        {"2014 paid in March", TestRow(201412, {.sk = 201603}), 201606,
         {"当年累计税额", "前年旧欠累计", "账面累计实收", "账面累计实收税额"}},
        {"2013 paid in March", TestRow(201312, {.sk = 201603}), 201606,
         {"当年累计税额", "前年前旧欠累计", "账面累计实收", "账面累计实收税额"}},
        {"old paid last year, refunded in February", TestRow(201510, {.sk = 201510, .tk = 201602}), 201606,
         {"旧欠退款累计", "-账面累计实收", "-账面累计实收税额"}},
        {"old paid in January, refunded in April", TestRow(201510, {.sk = 201601, .tk = 201604}), 201606, {}},
        {"... refunded in August", TestRow(201510, {.sk = 201601, .tk = 201608}), 201606,
         {"当年累计税额", "去年旧欠累计", "账面累计实收", "账面累计实收税额"}},
        {"May paid in May, refunded in July", TestRow(201605, {.sk = 201605, .tk = 201607}), 201606,
         {"当年累计数", "当年累计税额", "账面累计实收", "账面累计实收税额"}},
        {"... refunded in June", TestRow(201605, {.sk = 201605, .tk = 201606}), 201606, {}},
        {"refund without collection", TestRow(201510, {.tk = 201602}), 201606, {}},
        // Old arrears are of a charge month before this year: January, paid ahead last year
        // and refunded this year, is not; last December is, refunded from January to M.
        {"January paid last December, refunded in March", TestRow(201601, {.sk = 201512, .tk = 201603}), 201606,
         {"-账面累计实收", "-账面累计实收税额"}},
        {"last December paid last December, refunded in January", TestRow(201512, {.sk = 201512, .tk = 201601}), 201606,
         {"旧欠退款累计", "-账面累计实收", "-账面累计实收税额"}},
        {"... refunded in M", TestRow(201512, {.sk = 201512, .tk = 201606}), 201606,
         {"旧欠退款累计", "-账面累计实收", "-账面累计实收税额"}},
        {"... refunded last December", TestRow(201512, {.sk = 201512, .tk = 201512}), 201606, {}},
        {"... refunded after M", TestRow(201512, {.sk = 201512, .tk = 201607}), 201606, {}},
        {"written off at M after payment", TestRow(201608, {.sk = 201603, .jz = 201607, .tz = 201607}), 201607,
         {"当年累计税额", "账面累计实收", "账面累计实收税额", "溢收累计"}},
        {"... before the write-off", TestRow(201608, {.sk = 201603, .jz = 201607, .tz = 201607}), 201606,
         {"当年累计税额", "账面累计实收", "账面累计实收税额"}},
        {"charge month before the written-off months", TestRow(201606, {.sk = 201603, .jz = 201607, .tz = 201607}), 201607,
         {"当年累计数", "当年累计税额", "账面累计实收", "账面累计实收税额"}},
        {"settlement date alone: written off", TestRow(201608, {.sk = 201603, .jz = 201607}), 201607,
         {"当年累计税额", "账面累计实收", "账面累计实收税额", "溢收累计"}},
        {"refunded by M", TestRow(201608, {.sk = 201603, .tk = 201607, .jz = 201607, .tz = 201607}), 201607, {}},
        {"May paid in April, written off in May", TestRow(201605, {.sk = 201604, .jz = 201605, .tz = 201605}), 201606,
         {"当年累计数", "当年累计税额", "账面累计实收", "账面累计实收税额", "溢收累计"}},
        {"January: January paid in January", TestRow(201601, {.sk = 201601}), 201601,
         {"当年累计数", "当年累计税额", "账面累计实收", "账面累计实收税额"}},
        {"January: February paid in February", TestRow(201602, {.sk = 201602}), 201601, {}},
    });
}

// The amount a rule moves: 收入 for the collections of the VAT edition (NULL as 0), ZJ_JE
// otherwise, and ZJ_JE less 收入 for the tax; the other edition has no tax rules.
TEST(MonthlyRuleAmounts, NetIncomeAndTaxByEdition) {
    const ReportMonth m = ReportMonth::Of(201603);
    // 106 with a net income of 100 leaves a tax of 6, so the whole, net and tax amounts differ and
    // a mix-up between them shows.
    LedgerRow r = TestRow(201603, {.sk = 201603, .je = 106});
    r.income = Money::Yuan(100);
    // The row is captured by reference, so the changes to `income` below reach later calls. The
    // lookup is dereferenced unchecked, so the names used here must exist.
    auto apply = [&](const char* rule, bool vat) { return ApplyMonthlyRule(*FindMonthlyRule(rule), r, m, vat); };
    EXPECT_EQ(apply("收当月", true), Money::Yuan(100));
    EXPECT_EQ(apply("当月税额", true), Money::Yuan(6));
    EXPECT_EQ(apply("收当月", false), Money::Yuan(106));
    EXPECT_EQ(apply("当月税额", false), Money());
    // Without a net income the collection moves 0 and the tax rule takes the whole 106, so net and
    // tax still add up to the amount of the row.
    r.income.reset();
    EXPECT_EQ(apply("收当月", true), Money());
    EXPECT_EQ(apply("当月税额", true), Money::Yuan(106));
    r.income = Money::Yuan(106);
    EXPECT_EQ(apply("当月税额", true), Money());

    // Advances move the whole amount even in the VAT edition: 100 is expected here, not the net
    // 90.
    LedgerRow advance = TestRow(201604, {.sk = 201603, .je = 100});
    advance.income = Money::Yuan(90);
    EXPECT_EQ(ApplyMonthlyRule(*FindMonthlyRule("预收"), advance, m, true), Money::Yuan(100));
    EXPECT_EQ(ApplyMonthlyRule(*FindMonthlyRule("预收余额"), advance, m, true), Money::Yuan(100));
    // Collected in 201510 and refunded in 201602, the row has sign -1 at 201603. The sign applies
    // to net and tax alike: -90 and -(100 - 90) = -10.
    LedgerRow refunded = TestRow(201510, {.sk = 201510, .tk = 201602, .je = 100});
    refunded.income = Money::Yuan(90);
    EXPECT_EQ(ApplyMonthlyRule(*FindMonthlyRule("账面累计实收"), refunded, m, true), Money::Yuan(-90));
    EXPECT_EQ(ApplyMonthlyRule(*FindMonthlyRule("账面累计实收税额"), refunded, m, true), Money::Yuan(-10));
}

namespace {
// A row as the edition without tax fills it: a collection's whole amount beside it.
MonthlyRow AmountsRow(std::initializer_list<std::pair<MonthlyCol, int>> cells) {
    MonthlyRow r;
    for (const auto& [c, yuan] : cells) {
        r.set(c, Money::Yuan(yuan));
        // Rates and arrears are worked out from whole amounts, so a collection cell set without
        // its whole-amount partner would not reach them.
        if (const auto whole = MonthlyWholeAmountCol(c)) r.set(*whole, Money::Yuan(yuan));
    }
    return r;
}
}  // namespace

TEST(MonthlyRates, RatesAndArrearsOfARow) {
    using C = MonthlyCol;
    // With nothing due there is nothing to divide by, and the rates show a dash. The arrears are a
    // difference, so they come out as 0.00.
    MonthlyRow empty;
    率计算(empty);
    for (C c : {C::回收率当月, C::回收率当年, C::回收率旧欠, C::累计回收率当年, C::累计回收率旧欠, C::累计回收率})
        EXPECT_EQ(empty[c].text(), QStringLiteral("—"));
    EXPECT_EQ(empty[C::欠收合计].text(), QStringLiteral("0.00"));

    // Both cumulative parts are divided by 应收合计: 100 / 8 is 1250.00% and 2 / 8 is 25.00%, together
    // 1275.00%. The arrears are due less collected, -200 - 100 = -300 and 3 - 2 = 1. Negative dues
    // and rates above 100% are shown as they come, without a limit.
    MonthlyRow r = AmountsRow({{C::当月应收, 300}, {C::收当月, 100}, {C::预收转入, 0}, {C::当年累计应收, -200},
                               {C::当年累计数, 100}, {C::旧欠应收, 3}, {C::旧欠累计数, 2}, {C::应收合计, 8}});
    率计算(r);
    EXPECT_EQ(r[C::回收率当月].text(), QStringLiteral("33.33%"));
    EXPECT_EQ(r[C::回收率当年].text(), QStringLiteral("-50.00%"));
    EXPECT_EQ(r[C::回收率旧欠].text(), QStringLiteral("66.67%"));
    EXPECT_EQ(r[C::累计回收率当年].text(), QStringLiteral("1250.00%"));
    EXPECT_EQ(r[C::累计回收率旧欠].text(), QStringLiteral("25.00%"));
    EXPECT_EQ(r[C::累计回收率].text(), QStringLiteral("1275.00%"));
    EXPECT_EQ(r[C::欠收当年].text(), QStringLiteral("-300.00"));
    EXPECT_EQ(r[C::欠收旧欠].text(), QStringLiteral("1.00"));
    EXPECT_EQ(r[C::欠收合计].text(), QStringLiteral("-299.00"));

    // Nothing due this month but a collection: no rate. A quotient of -1/8 shows -12.50%.
    MonthlyRow n = AmountsRow({{C::收当月, 10}, {C::当年累计应收, -8}, {C::当年累计数, 1}});
    率计算(n);
    EXPECT_EQ(n[C::回收率当月].text(), QStringLiteral("—"));
    EXPECT_EQ(n[C::回收率当年].text(), QStringLiteral("-12.50%"));
}

TEST(MonthlyStatisticRun, AddsRowsIntoTheirGroupsAndCompletesThem) {
    using C = MonthlyCol;
    MonthlyReport report = NewMonthlyReport(MonthlyEditionKind::C, ReportMonth::Of(201603),
                                            {{"01", "[01] 东城", false}, {"02", "[02] 西城", false}, {"03", "[03] 南城", false}});
    MonthlyStatistic s(report);
    LedgerRow a = TestRow(201603, {.sk = 201603, .je = 100});
    a.key = QStringLiteral("01");
    // Rounding before adding gives 3 x 33.33 = 99.99, where the raw sum would round to 100.00. The
    // tax is 66.6667, rounded to 66.67, and comes to 200.01, so the two still make 300.00.
    a.income = Money::FromRaw(333333);  // 33.3333: each row's cells are rounded to the fen
    s.add(a);
    s.add(a);
    s.add(a);
    LedgerRow b = TestRow(201602, {.je = 40});
    b.key = QStringLiteral("02");
    s.add(b);
    // A group the list lacks gets a row of its own, as does a row without a key.
    LedgerRow stray = TestRow(201603, {.je = 7});
    stray.key = QStringLiteral("09");
    stray.label = QStringLiteral("[09] 外区");
    s.add(stray);
    LedgerRow none = TestRow(201603, {.je = 5});
    // The key is a null string here. Qt compares null and empty strings as equal, so the check of
    // this group's key below accepts either.
    none.key = QString();
    s.add(none);
    // Both steps come after the last add, as rates and sums taken earlier would miss the rows that
    // follow.
    CompleteMonthlyRows(report);
    AddMonthlyTotal(report);

    // The three listed groups are followed by one for the unknown key and one for the missing key,
    // in the order in which they turned up. The test must stop on another size, since the rows are
    // indexed below.
    ASSERT_EQ(report.rows.size(), 5u);
    const MonthlyRow& r1 = report.rows[0];
    EXPECT_EQ(r1[C::收当月].text(), QStringLiteral("99.99"));
    EXPECT_EQ(r1[C::当月税额].text(), QStringLiteral("200.01"));
    EXPECT_EQ(r1[C::实收合计].text(), QStringLiteral("300.00"));
    EXPECT_EQ(r1[C::当月应收].text(), QStringLiteral("300.00"));
    // The month collected in full: the rate and the arrears compare whole amounts.
    EXPECT_EQ(r1[C::当月欠收].text(), QStringLiteral("0.00"));
    EXPECT_EQ(r1[C::预收].text(), QStringLiteral("0.00"));
    EXPECT_EQ(r1[C::回收率当月].text(), QStringLiteral("100.00%"));
    EXPECT_EQ(r1[C::回收率当年].text(), QStringLiteral("100.00%"));
    EXPECT_EQ(r1[C::欠收合计].text(), QStringLiteral("0.00"));
    EXPECT_EQ(report.rows[1][C::应收合计].text(), QStringLiteral("40.00"));
    // A group without ledger rows keeps empty cells.
    EXPECT_EQ(report.rows[2][C::当月应收].text(), QString());
    // An empty text, not the dash of a row without dues: completing the rows passes over a group
    // that no ledger row reached.
    EXPECT_EQ(report.rows[2][C::回收率当月].text(), QString());
    // `listed` tells a group from the given list from one made for a ledger row. The label of such
    // a group comes from that row.
    EXPECT_FALSE(report.rows[3].listed);
    EXPECT_EQ(report.rows[3].group.label, QStringLiteral("[09] 外区"));
    EXPECT_EQ(report.rows[3][C::当月应收].text(), QStringLiteral("7.00"));
    EXPECT_EQ(report.rows[4].group.key, QStringLiteral(""));
    EXPECT_EQ(report.rows[4][C::当月应收].text(), QStringLiteral("5.00"));

    // The total sums the amounts; its rates are those of its own sums.
    EXPECT_EQ(report.total[C::当月应收].text(), QStringLiteral("312.00"));
    EXPECT_EQ(report.total[C::当年累计应收].text(), QStringLiteral("352.00"));
    EXPECT_EQ(report.total[C::回收率当月].text(), QStringLiteral("96.15%"));
    // The total follows the five groups as grid row 5. Column 0 is a row number that starts at 1,
    // column 34 the group key and column 11 当月税额.
    EXPECT_EQ(report.gridText(5, 1), QStringLiteral("合计"));
    EXPECT_EQ(report.gridText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(report.gridText(0, 34), QStringLiteral("01"));
    EXPECT_EQ(report.gridText(0, 11), QStringLiteral("200.01"));
}

// The owners of parking spaces are grouped apart from the renters of the same number.
TEST(MonthlyStatisticRun, OwnersOfSpacesHaveTheirOwnKeys) {
    // Both groups have key "5" and differ just in the last flag, which is matched with
    // `ownerSpace` of the ledger row.
    MonthlyReport report = NewMonthlyReport(MonthlyEditionKind::B, ReportMonth::Of(201603),
                                            {{"5", "renter", false}, {"5", "owner", true}});
    MonthlyStatistic s(report);
    LedgerRow renter = TestRow(201603, {.je = 40});
    renter.key = QStringLiteral("5");
    LedgerRow owner = TestRow(201603, {.je = 30});
    owner.key = QStringLiteral("5");
    owner.ownerSpace = true;
    s.add(renter);
    s.add(owner);
    // Still two rows: both ledger rows found their listed group, and no extra one was made. The
    // amounts can be read straight after the adds, without completing the rows.
    EXPECT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0][MonthlyCol::当月应收].text(), QStringLiteral("40.00"));
    EXPECT_EQ(report.rows[1][MonthlyCol::当月应收].text(), QStringLiteral("30.00"));
}
