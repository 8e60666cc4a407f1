/*
 * Pins down the monthly report's earlier statistic and the checks made on its inputs. The
 * EarlierRules tests hand single ledger rows to EarlierUpdates and compare the resulting column
 * changes for one family of rules at a time, so a row that several families touch appears in
 * several tests with a different part of its effect. EarlierStatisticRun then feeds rows through
 * EarlierStatistic into a report, where groups, rounding and rates come in. MonthlyChecks stands
 * apart: it runs CheckMonthlyInputs on variations of a valid input in both editions.
 */
#include "reports/monthly/monthly_earlier.h"
#include "reports/monthly/monthly_inputs.h"
#include "monthly_test_rows.h"
#include <gtest/gtest.h>

namespace {
// Indexed by the integer value of MonthlyCol, so the names must stand in the order of that
// enumeration. A new column needs its name at the same position here.
const char* const kEarlierColNames[] = {
    "当月应收", "当月调整", "当年累计应收", "旧欠应收", "应收合计", "收当月", "收当年", "收旧欠", "预收", "当月税额", "实收合计",
    "预收转入", "预收余额", "当年累计数", "当年累计税额", "旧欠累计数", "历年退款累计", "回收率当月", "回收率当年",
    "回收率旧欠", "累计回收率当年", "累计回收率旧欠", "累计回收率", "欠收当年", "欠收旧欠", "欠收合计", "账面累计实收",
    "账面累计实收税额", "账面累计合计", "累计溢收", "收欠费", "当月欠收", "收当月含税", "当年累计数含税", "旧欠累计数含税"};
// Compares the number of names with the number of columns; the order of the names is not covered
// by it.
static_assert(std::size(kEarlierColNames) == kMonthlyCols);

// What the rules whose names begin with one of `families` change, summed per column: "列 金额"
// in column order, of the columns an edition shows.
QStringList Changes(const LedgerRow& r, MonthlyMonth month, bool vat, const QString& families) {
    // The braces start each sum at zero, so a column that no rule touches is dropped from the
    // result below.
    std::array<Money, kMonthlyCols> sum{};
    // The first character of a rule's name is its family: with families "TK", rules beginning with
    // T or K are summed and the others passed over. A new rule under an existing letter thus joins
    // that letter's cases.
    for (const EarlierUpdate& u : EarlierUpdates(r, ReportMonth::Of(month), vat))
        if (families.contains(QChar(u.rule[0]))) sum[int(u.col)] += u.amount;
    QStringList out;
    // Sums of zero are left out, so an empty result can mean that no rule applied or that two
    // changes cancelled out. The column filter is edition C's whatever `vat` says, so a change to
    // a column which that edition lacks goes unseen here.
    for (int i = 0; i < kMonthlyCols; ++i)
        if (!sum[i].isZero() && Edition(MonthlyEditionKind::C).has(MonthlyCol(i)))
            out << QStringLiteral("%1 %2").arg(QString::fromUtf8(kEarlierColNames[i]), sum[i].toString(2));
    return out;
}

// One table line: a label for the failure message, the row, and the expected changes. The last two
// members have defaults, so a case states them only when it needs the VAT edition or another
// month; to give a month it must also spell out `vat`, as the January cases do with false.
struct EarlierCase {
    const char* what;
    LedgerRow row;
    QStringList expected;
    bool vat = false;
    MonthlyMonth month = 201605;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the failing cases of a
// table, each by its label.
void CheckEarlier(const QString& families, const std::vector<EarlierCase>& cases) {
    for (const EarlierCase& c : cases) EXPECT_EQ(Changes(c.row, c.month, c.vat, families), c.expected) << c.what;
}

// What an unpaid charge of May 2016 adds in May 2016. Expected lists are compared in order, so
// whatever is appended to this one must belong to columns after 应收合计; 收当月 does, 当月调整 would not.
const QStringList kSeat = {"当月应收 100.00", "当年累计应收 100.00", "应收合计 100.00"};
}  // namespace

// M is May 2016 throughout, the amount 100.00 and the VAT edition's net income 90.00, unless
// a case says otherwise.
TEST(EarlierRules, TaxAndBookCollections) {
    // The tax is the amount less the net income: 106 - 100 = 6.00, or the whole 106.00 when there
    // is no net income. A collection in January adds its 100 - 90 = 10.00 to the year's tax and
    // not to the month's. The book column takes the whole amount, and only for collections from
    // January up to M. A refund within those months takes it back: collected and refunded this
    // year leaves nothing, collected last year and refunded in M leaves -100.00.
    CheckEarlier("TK", {
        {"VAT, collected in M", TestRow(201605, {.sk = 201605, .je = 106, .income = 100}),
         {"当月税额 6.00", "当年累计税额 6.00", "账面累计实收 106.00"}, true},
        {"VAT, no net income", TestRow(201605, {.sk = 201605, .je = 106, .income = std::nullopt}),
         {"当月税额 106.00", "当年累计税额 106.00", "账面累计实收 106.00"}, true},
        {"collected in January", TestRow(201605, {.sk = 201601}), {"当年累计税额 10.00", "账面累计实收 100.00"}, true},
        {"no tax without VAT", TestRow(201605, {.sk = 201601}), {"账面累计实收 100.00"}},
        {"collected last December", TestRow(201605, {.sk = 201512}), {}, true},
        {"collected after M", TestRow(201605, {.sk = 201606}), {}, true},
        {"collected and refunded this year", TestRow(201605, {.sk = 201602, .tk = 201604}), {}},
        {"collected last year, refunded in M", TestRow(201505, {.sk = 201512, .tk = 201605}), {"账面累计实收 -100.00"}},
        {"refunded after M", TestRow(201505, {.sk = 201512, .tk = 201606}), {}},
    });
}

// Charges of M itself, with no write-off, late entry or refund. The receivable columns are filled
// whether or not the charge is paid; the payment month decides what is added to them.
TEST(EarlierRules, PlainReceivablesOfTheMonth) {
    // Paid in M counts as 收当月, paid before M as 预收转入, even when that was last year; paid after M
    // reads like unpaid. In the VAT edition receivables keep the whole amount and collections take
    // the net: 106.00 due against 100.00 collected. 预收转入 stays whole at 100.00 while 当年累计数 gets
    // 90.00. Without a net income the collection columns receive nothing.
    CheckEarlier("P", {
        {"unpaid", TestRow(201605), kSeat},
        {"collected in M", TestRow(201605, {.sk = 201605}),
         kSeat + QStringList{"收当月 100.00", "实收合计 100.00", "当年累计数 100.00"}},
        {"VAT, collected in M", TestRow(201605, {.sk = 201605, .je = 106, .income = 100}),
         {"当月应收 106.00", "当年累计应收 106.00", "应收合计 106.00", "收当月 100.00", "实收合计 100.00", "当年累计数 100.00"},
         true},
        {"paid earlier", TestRow(201605, {.sk = 201603}), kSeat + QStringList{"预收转入 100.00", "当年累计数 100.00"}},
        {"VAT, paid earlier", TestRow(201605, {.sk = 201603}), kSeat + QStringList{"预收转入 100.00", "当年累计数 90.00"}, true},
        {"paid last year", TestRow(201605, {.sk = 201512}), kSeat + QStringList{"预收转入 100.00", "当年累计数 100.00"}},
        {"paid after M", TestRow(201605, {.sk = 201606}), kSeat},
        {"VAT, no net income", TestRow(201605, {.sk = 201605, .income = std::nullopt}), kSeat, true},
    });
}

// The same plain rows when the charge month is not M: earlier this year, later than M, or in a
// former year.
TEST(EarlierRules, PlainReceivablesOfOtherMonths) {
    const QStringList year = {"当年累计应收 100.00", "应收合计 100.00"};
    const QStringList old = {"旧欠应收 100.00", "应收合计 100.00"};
    // A charge of March stays in the year's receivables even when paid last December, but one of
    // last November paid last December is gone, since it was settled before the year began. A
    // charge of July shows nothing until it is paid by M: paid in M it is 预收, paid in March it
    // stands in 预收余额 alone. With VAT 预收 is the net 90.00 and 预收余额 the whole 100.00. The January
    // case moves the year's edge: a December charge is then already old arrears.
    CheckEarlier("ABC", {
        {"March unpaid", TestRow(201603), year},
        {"March paid in M", TestRow(201603, {.sk = 201605}), year + QStringList{"收当年 100.00", "实收合计 100.00", "当年累计数 100.00"}},
        {"March paid in April", TestRow(201603, {.sk = 201604}), year + QStringList{"当年累计数 100.00"}},
        {"March paid last December", TestRow(201603, {.sk = 201512}), year + QStringList{"当年累计数 100.00"}},
        {"March paid in June", TestRow(201603, {.sk = 201606}), year},
        {"July unpaid", TestRow(201607), {}},
        {"July paid in June", TestRow(201607, {.sk = 201606}), {}},
        {"July paid in M", TestRow(201607, {.sk = 201605}), {"预收 100.00", "实收合计 100.00", "预收余额 100.00"}},
        {"VAT, July paid in M", TestRow(201607, {.sk = 201605}), {"预收 90.00", "实收合计 90.00", "预收余额 100.00"}, true},
        {"July paid in March", TestRow(201607, {.sk = 201603}), {"预收余额 100.00"}},
        {"last November unpaid", TestRow(201511), old},
        {"last November paid last December", TestRow(201511, {.sk = 201512}), {}},
        {"last November paid in February", TestRow(201511, {.sk = 201602}), old + QStringList{"旧欠累计数 100.00"}},
        {"last November paid in M", TestRow(201511, {.sk = 201605}),
         {"旧欠应收 100.00", "应收合计 100.00", "收旧欠 100.00", "实收合计 100.00", "旧欠累计数 100.00"}},
        {"last November paid in June", TestRow(201511, {.sk = 201606}), old},
        {"five years back", TestRow(201011), old},
        {"January: December paid in January", TestRow(201512, {.sk = 201601}),
         {"旧欠应收 100.00", "应收合计 100.00", "收旧欠 100.00", "实收合计 100.00", "旧欠累计数 100.00"}, false, 201601},
        {"no charge month", TestRow(0, {.sk = 201605}), {}},
    });
}

// Rows with both a settlement and an adjustment date, for the rules that look at an adjustment in
// M or a settlement after the charge month. An adjustment date alone triggers none of them.
TEST(EarlierRules, WrittenOffFirstRules) {
    // An adjustment in M takes 100.00 back from an earlier charge; for one of this year it also
    // shows in 当月调整, for old arrears it does not. A charge of M adjusted in M changes nothing.
    // Settled after its month, a charge still counts in full, so March settled in April adds
    // 100.00. Old arrears paid before the year are left out both ways. The row that was entered
    // late as well yields nothing here, because the late entry rules take it: see "all three
    // dates" under LateEntries.
    CheckEarlier("R", {
        {"settled in its month, adjusted in M", TestRow(201603, {.jz = 201603, .tz = 201605}),
         {"当月调整 -100.00", "当年累计应收 -100.00", "应收合计 -100.00"}},
        {"M settled in its month, adjusted in M", TestRow(201605, {.jz = 201605, .tz = 201605}), {}},
        {"M settled after its month", TestRow(201605, {.jz = 201606, .tz = 201606}), kSeat},
        {"March settled after its month", TestRow(201603, {.jz = 201604, .tz = 201701}),
         {"当年累计应收 100.00", "应收合计 100.00"}},
        {"July settled after its month", TestRow(201607, {.jz = 201608, .tz = 201608}), {}},
        {"old settled after, unpaid", TestRow(201511, {.jz = 201512, .tz = 201512}), {"旧欠应收 100.00", "应收合计 100.00"}},
        {"old settled after, paid in January", TestRow(201511, {.sk = 201601, .jz = 201512, .tz = 201512}),
         {"旧欠应收 100.00", "应收合计 100.00"}},
        {"old settled after, paid before the year", TestRow(201511, {.sk = 201510, .jz = 201512, .tz = 201512}), {}},
        {"old adjusted in M, unpaid", TestRow(201511, {.jz = 201511, .tz = 201605}), {"旧欠应收 -100.00", "应收合计 -100.00"}},
        {"old adjusted in M, paid in M", TestRow(201511, {.sk = 201605, .jz = 201510, .tz = 201605}),
         {"旧欠应收 -100.00", "应收合计 -100.00"}},
        {"old adjusted in M, paid before the year", TestRow(201511, {.sk = 201510, .jz = 201510, .tz = 201605}), {}},
        {"entered late as well", TestRow(201605, {.bd = 201605, .jz = 201606, .tz = 201605}), {}},
        {"adjustment date alone", TestRow(201603, {.tz = 201605}), {}},
        {"no charge month", TestRow(0, {.jz = 201603, .tz = 201605}), {}},
    });
}

// The counterpart for adjustments in a month other than M; an adjustment in M itself belongs to
// the R rules, so a row must not be counted by both families.
TEST(EarlierRules, WrittenOffAdjustedBeforeOrAfterTheMonth) {
    // Adjusted earlier in the year, a charge is taken back by 100.00; adjusted after M, it still
    // stands and adds 100.00, because the report of M does not know the later adjustment. Payment
    // makes no difference except for old arrears paid before the year, which are gone either way.
    // Charges later than M and adjustments of last year give nothing. In January a March
    // adjustment is still to come, so the January charge keeps its full 100.00.
    CheckEarlier("W", {
        {"adjusted in March, February", TestRow(201602, {.jz = 201602, .tz = 201603}),
         {"当年累计应收 -100.00", "应收合计 -100.00"}},
        {"... paid", TestRow(201602, {.sk = 201604, .jz = 201602, .tz = 201603}), {"当年累计应收 -100.00", "应收合计 -100.00"}},
        {"adjusted in March, last November", TestRow(201511, {.jz = 201511, .tz = 201603}), {"旧欠应收 -100.00", "应收合计 -100.00"}},
        {"... paid in June", TestRow(201511, {.sk = 201606, .jz = 201511, .tz = 201603}), {"旧欠应收 -100.00", "应收合计 -100.00"}},
        {"... paid last December", TestRow(201511, {.sk = 201512, .jz = 201511, .tz = 201603}), {}},
        {"adjusted in March, June", TestRow(201606, {.jz = 201606, .tz = 201603}), {}},
        {"adjusted in July, May", TestRow(201605, {.jz = 201605, .tz = 201607}), kSeat},
        {"adjusted in July, February", TestRow(201602, {.jz = 201602, .tz = 201607}), {"当年累计应收 100.00", "应收合计 100.00"}},
        {"adjusted in July, last November", TestRow(201511, {.sk = 201603, .jz = 201511, .tz = 201607}),
         {"旧欠应收 100.00", "应收合计 100.00"}},
        {"... paid last December", TestRow(201511, {.sk = 201512, .jz = 201511, .tz = 201607}), {}},
        {"adjusted in July, June", TestRow(201606, {.jz = 201606, .tz = 201607}), {}},
        {"adjusted last December", TestRow(201602, {.jz = 201602, .tz = 201512}), {}},
        {"adjusted in M is not theirs", TestRow(201602, {.jz = 201602, .tz = 201605}), {}},
        {"January: adjusted in March, January", TestRow(201601, {.jz = 201601, .tz = 201603}), kSeat, false, 201601},
        {"January: adjusted last December", TestRow(201601, {.jz = 201601, .tz = 201512}), {}, false, 201601},
    });
}

// Collections of rows that were written off or entered late. The receivable side of those rows is
// left to the R, W and L families, which is why no receivable column appears in these lists.
TEST(EarlierRules, CollectionsOfWrittenOffAndLateRows) {
    const QStringList month = {"收当月 100.00", "实收合计 100.00", "当年累计数 100.00"};
    // The charge month picks the column as for plain rows, with one difference: July paid in March
    // also adds to 当年累计数 here, while the plain row adds to 预收余额 alone. 累计溢收 gets 100.00 when a
    // charge was collected although it was settled in or before its own month. A refund by M
    // removes that again, one in June does not yet. For late rows the month of entry does not
    // matter: entered in June, the May collection still counts, though LateEntries expects no
    // receivable for an entry in June.
    CheckEarlier("S", {
        {"M paid in M", TestRow(201605, {.sk = 201605, .jz = 201606, .tz = 201606}), month},
        {"VAT, M paid in M", TestRow(201605, {.sk = 201605, .jz = 201606, .tz = 201606}),
         {"收当月 90.00", "实收合计 90.00", "当年累计数 90.00"}, true},
        {"March paid in M", TestRow(201603, {.sk = 201605, .jz = 201604, .tz = 201604}),
         {"收当年 100.00", "实收合计 100.00", "当年累计数 100.00"}},
        {"last November paid in M", TestRow(201511, {.sk = 201605, .jz = 201512, .tz = 201512}),
         {"收旧欠 100.00", "实收合计 100.00", "旧欠累计数 100.00"}},
        {"July paid in M", TestRow(201607, {.sk = 201605, .jz = 201608, .tz = 201608}),
         {"预收 100.00", "实收合计 100.00", "预收余额 100.00"}},
        {"VAT, July paid in M", TestRow(201607, {.sk = 201605, .jz = 201608, .tz = 201608}),
         {"预收 90.00", "实收合计 90.00", "预收余额 100.00"}, true},
        {"M paid in March", TestRow(201605, {.sk = 201603, .jz = 201606, .tz = 201606}), {"预收转入 100.00", "当年累计数 100.00"}},
        {"February paid in March", TestRow(201602, {.sk = 201603, .jz = 201603, .tz = 201603}), {"当年累计数 100.00"}},
        {"last November paid in March", TestRow(201511, {.sk = 201603, .jz = 201512, .tz = 201512}), {"旧欠累计数 100.00"}},
        {"July paid in March", TestRow(201607, {.sk = 201603, .jz = 201608, .tz = 201608}), {"预收余额 100.00", "当年累计数 100.00"}},
        {"paid in June", TestRow(201605, {.sk = 201606, .jz = 201604, .tz = 201604}), {}},
        {"paid last December, settled before the charge month", TestRow(201605, {.sk = 201512, .jz = 201604, .tz = 201605}),
         {"累计溢收 100.00"}},
        {"M paid in M, settled in April", TestRow(201605, {.sk = 201605, .jz = 201604, .tz = 201604}),
         month + QStringList{"累计溢收 100.00"}},
        {"... settled in its month", TestRow(201605, {.sk = 201605, .jz = 201605, .tz = 201604}), month + QStringList{"累计溢收 100.00"}},
        {"... refunded in M", TestRow(201605, {.sk = 201605, .tk = 201605, .jz = 201604, .tz = 201604}), month},
        {"... refunded in June", TestRow(201605, {.sk = 201605, .tk = 201606, .jz = 201604, .tz = 201604}),
         month + QStringList{"累计溢收 100.00"}},
        {"unpaid, refund date set", TestRow(201605, {.tk = 201605, .jz = 201604, .tz = 201604}), {}},
        {"January: March paid in January", TestRow(201603, {.sk = 201601, .jz = 201604, .tz = 201604}),
         {"预收 100.00", "实收合计 100.00", "预收余额 100.00"}, false, 201601},
        // Late rows: collections of earlier years count as well, except for old arrears.
        {"late, M paid in M", TestRow(201605, {.sk = 201605, .bd = 201605}), month},
        {"late, entered in June", TestRow(201605, {.sk = 201605, .bd = 201606}), month},
        {"late, M paid last December", TestRow(201605, {.sk = 201512, .bd = 201605}), {"预收转入 100.00", "当年累计数 100.00"}},
        {"late, March paid last December", TestRow(201603, {.sk = 201512, .bd = 201605}), {"当年累计数 100.00"}},
        {"late, July paid last December", TestRow(201607, {.sk = 201512, .bd = 201605}), {"预收余额 100.00", "当年累计数 100.00"}},
        {"late, old paid last December", TestRow(201511, {.sk = 201512, .bd = 201605}), {}},
        {"late, settled in April", TestRow(201605, {.sk = 201605, .bd = 201605, .jz = 201604}), month + QStringList{"累计溢收 100.00"}},
        {"late, settled in June", TestRow(201605, {.sk = 201605, .bd = 201605, .jz = 201606}), month},
        {"late, paid last December, settled in April", TestRow(201605, {.sk = 201512, .bd = 201605, .jz = 201604}),
         {"预收转入 100.00", "当年累计数 100.00", "累计溢收 100.00"}},
        {"late, no charge month", TestRow(0, {.sk = 201605, .bd = 201605}), {}},
        {"January: late, last December paid", TestRow(201512, {.sk = 201511, .bd = 201512}), {}, false, 201601},
    });
}

// The receivable side of rows entered late. Here the month of entry decides whether a row counts,
// and together with the charge month it picks the columns.
TEST(EarlierRules, LateEntries) {
    // Entered in M, a charge of this year up to M counts as an adjustment of the month as well;
    // entered earlier this year, it gives the `year` columns without 当月调整.
    const QStringList adjusted = {"当月调整 100.00", "当年累计应收 100.00", "应收合计 100.00"};
    const QStringList year = {"当年累计应收 100.00", "应收合计 100.00"};
    const QStringList old = {"旧欠应收 100.00", "应收合计 100.00"};
    // Entered in M, a July charge or one with no month reaches 应收合计 alone. An entry of last
    // December is old arrears even for a May charge, unless it was paid before the year; an entry
    // after M does not count yet. Settled in or before its charge month, a row gives nothing;
    // settled after it, the row stands as if unsettled, except that without a charge month it
    // gives nothing.
    CheckEarlier("L", {
        {"entered in M, May", TestRow(201605, {.bd = 201605}), adjusted},
        {"entered in M, March", TestRow(201603, {.bd = 201605}), adjusted},
        {"entered in M, last November", TestRow(201511, {.bd = 201605}), old},
        {"entered in M, July", TestRow(201607, {.bd = 201605}), {"应收合计 100.00"}},
        {"entered in March, March", TestRow(201603, {.bd = 201603}), year},
        {"entered in March, May", TestRow(201605, {.bd = 201603}), year},
        {"entered in March, last November", TestRow(201511, {.bd = 201603}), old},
        {"entered in June", TestRow(201603, {.bd = 201606}), {}},
        {"entered last December, unpaid", TestRow(201605, {.bd = 201512}), old},
        {"entered and paid last December", TestRow(201511, {.sk = 201512, .bd = 201512}), {}},
        {"entered last December, paid in February", TestRow(201511, {.sk = 201602, .bd = 201512}), old},
        {"entered last December, paid in June", TestRow(201511, {.sk = 201606, .bd = 201512}), old},
        {"settled in its month", TestRow(201605, {.bd = 201605, .jz = 201605}), {}},
        {"settled before its month", TestRow(201603, {.bd = 201603, .jz = 201602}), {}},
        {"settled after its month", TestRow(201605, {.bd = 201605, .jz = 201606}), adjusted},
        {"settled, no charge month", TestRow(0, {.bd = 201605, .jz = 201606}), {}},
        {"no charge month", TestRow(0, {.bd = 201605}), {"应收合计 100.00"}},
        {"all three dates", TestRow(201605, {.bd = 201605, .jz = 201606, .tz = 201605}), adjusted},
        {"January: entered in January", TestRow(201601, {.bd = 201601}), adjusted, false, 201601},
        {"January: last December entered", TestRow(201512, {.bd = 201601}), old, false, 201601},
        {"January: March entered", TestRow(201603, {.bd = 201601}), {"应收合计 100.00"}, false, 201601},
        {"January: entered in February", TestRow(201601, {.bd = 201602}), {}, false, 201601},
    });
}

// Refunds undo what the collection rules added, by the month of the refund. A refund after M,
// before the year, or of a row not yet paid by M changes nothing.
TEST(EarlierRules, Refunds) {
    // A refund in M is taken from the column of the charge month: 收当月 or 预收转入 for M, 收当年 for
    // March, 预收 for July, 收旧欠 for last November. A refund in March leaves the current collections
    // alone and corrects the running columns, with 预收转入 as well when the charge is M's. 历年退款累计
    // grows instead of falling: +100.00 for a former year's charge. VAT follows the collections:
    // 当年累计数 and 预收 lose the net 90.00, 预收转入 and 预收余额 the whole 100.00.
    CheckEarlier("F", {
        {"M paid in April", TestRow(201605, {.sk = 201604, .tk = 201605}), {"预收转入 -100.00", "当年累计数 -100.00"}},
        {"VAT, M paid in April", TestRow(201605, {.sk = 201604, .tk = 201605}), {"预收转入 -100.00", "当年累计数 -90.00"}, true},
        {"M paid in M", TestRow(201605, {.sk = 201605, .tk = 201605}), {"收当月 -100.00", "实收合计 -100.00", "当年累计数 -100.00"}},
        {"M paid last December", TestRow(201605, {.sk = 201512, .tk = 201605}), {"预收转入 -100.00", "当年累计数 -100.00"}},
        {"M paid in June", TestRow(201605, {.sk = 201606, .tk = 201605}), {}},
        {"March", TestRow(201603, {.sk = 201512, .tk = 201605}), {"收当年 -100.00", "实收合计 -100.00", "当年累计数 -100.00"}},
        {"July", TestRow(201607, {.sk = 201604, .tk = 201605}), {"预收 -100.00", "实收合计 -100.00", "预收余额 -100.00"}},
        {"VAT, July", TestRow(201607, {.sk = 201604, .tk = 201605}), {"预收 -90.00", "实收合计 -90.00", "预收余额 -100.00"}, true},
        {"last November", TestRow(201511, {.sk = 201511, .tk = 201605}), {"收旧欠 -100.00", "实收合计 -100.00", "历年退款累计 100.00"}},
        {"refunded in March, February", TestRow(201602, {.sk = 201602, .tk = 201603}), {"当年累计数 -100.00"}},
        {"refunded in March, July", TestRow(201607, {.sk = 201602, .tk = 201603}), {"预收余额 -100.00"}},
        {"refunded in March, last year", TestRow(201510, {.sk = 201510, .tk = 201603}), {"历年退款累计 100.00"}},
        {"refunded in March, M paid in February", TestRow(201605, {.sk = 201602, .tk = 201603}),
         {"预收转入 -100.00", "当年累计数 -100.00"}},
        {"refunded in March, M unpaid", TestRow(201605, {.tk = 201603}), {}},
        {"refunded in June", TestRow(201603, {.sk = 201602, .tk = 201606}), {}},
        {"refunded last December", TestRow(201511, {.sk = 201511, .tk = 201512}), {}},
        {"no charge month", TestRow(0, {.sk = 201604, .tk = 201605}), {}},
    });
}

// A whole row meets the rules of its dates, then the refunds, then the book collections; each
// change is written to the fen.
TEST(EarlierStatisticRun, OpensAGroupRowPerRunOfKeys) {
    MonthlyReport report = NewMonthlyReport(MonthlyEditionKind::C, ReportMonth::Of(201605), {});
    // The statistic fills the report passed to it as rows are added; finish() must follow the last
    // row before the report is read, so that the open group is completed too.
    EarlierStatistic s(report);
    // With no group open yet, a row without a key starts one of its own, with an empty key and its
    // label.
    LedgerRow leading = TestRow(201605);
    leading.key = QString();
    leading.label = QStringLiteral("无组");
    s.add(leading);
    // A key is compared with the group just before it, not with all groups: the last "a" comes
    // after "b" and opens a second "a" row.
    for (const char* key : {"a", "a", "b", "a"}) {
        LedgerRow r = TestRow(201605, {.sk = 201605, .je = 100, .income = std::nullopt});
        // The net stands for 33.3333, finer than the fen. Each row is rounded before it is summed:
        // 33.33 twice gives 66.66, and the tax 66.67 twice gives 133.34. Summing first would give
        // 66.67 and 133.33, so the two expected values below fix the order of the steps.
        r.income = Money::FromRaw(333333);
        r.key = QString::fromUtf8(key);
        r.label = QStringLiteral("组") + r.key;
        s.add(r);
    }
    // The same kind of row as the leading one, but now a group is open: it must be added to that
    // group and not start a fifth row.
    LedgerRow keyless = TestRow(201605);
    keyless.key = QString();
    s.add(keyless);
    s.finish();

    ASSERT_EQ(report.rows.size(), 4u);
    EXPECT_EQ(report.rows[0].group.key, QStringLiteral(""));
    EXPECT_EQ(report.rows[0].group.label, QStringLiteral("无组"));
    EXPECT_EQ(report.rows[1].group.key, QStringLiteral("a"));
    EXPECT_EQ(report.rows[2].group.key, QStringLiteral("b"));
    EXPECT_EQ(report.rows[3].group.key, QStringLiteral("a"));
    const MonthlyRow& a = report.rows[1];
    EXPECT_EQ(a[MonthlyCol::收当月].text(), QStringLiteral("66.66"));
    EXPECT_EQ(a[MonthlyCol::当月税额].text(), QStringLiteral("133.34"));
    EXPECT_EQ(a[MonthlyCol::账面累计实收].text(), QStringLiteral("200.00"));
    // The rate compares the whole amounts collected with the receivables: collected in full.
    EXPECT_EQ(a[MonthlyCol::回收率当月].text(), QStringLiteral("100.00%"));
    // The row without a key joins the group before it; every group's rates were completed.
    EXPECT_EQ(report.rows[3][MonthlyCol::当月应收].text(), QStringLiteral("200.00"));
    // The last group holds a collected charge and the unpaid keyless one: 100.00 of 200.00 is
    // 50.00%.
    EXPECT_EQ(report.rows[3][MonthlyCol::回收率当月].text(), QStringLiteral("50.00%"));
    EXPECT_EQ(report.rows[0][MonthlyCol::回收率当月].text(), QStringLiteral("0.00%"));
    // Columns the rules never wrote stay empty.
    EXPECT_EQ(a[MonthlyCol::预收].text(), QString());
    // In the VAT edition the book collections stand under their own header.
    EXPECT_EQ(report.gridText(1, 28), QStringLiteral("200.00"));
    EXPECT_EQ(report.gridText(1, 26), QStringLiteral("0.00"));
}

TEST(MonthlyChecks, FirstFailingCheckWithTheEditionsMessage) {
    // A valid selection that passes the checks; the cases below copy it and spoil it, so a message
    // can be traced to the change just made.
    MonthlyInputs ok;
    ok.month = QStringLiteral("202403");
    ok.offices = {QStringLiteral("01")};
    ok.items = {QStringLiteral("01")};
    ok.natures = {QStringLiteral("01")};
    ok.grouping = MonthlyGrouping::Office;
    EXPECT_FALSE(CheckMonthlyInputs(ok));

    // `change` spoils a copy of the valid inputs, and the two texts are what editions C and B must
    // answer. They differ for the month alone, where C's message ends in an exclamation mark. The
    // first case breaks two things at once, office and month, and so fixes that the office is
    // checked first.
    struct Case {
        const char* what;
        std::function<void(MonthlyInputs&)> change;
        const char* textC;
        const char* textB;
    } cases[] = {
        {"no office, bad month", [](MonthlyInputs& i) { i.offices.clear(); i.month = QStringLiteral("202413"); },
         "请确定小区（项目）", "请确定小区（项目）"},
        {"no item", [](MonthlyInputs& i) { i.items.clear(); }, "请确定收费项目", "请确定收费项目"},
        {"no nature", [](MonthlyInputs& i) { i.natures.clear(); }, "请确定房屋性质目", "请确定房屋性质目"},
        {"parking needs no nature", [](MonthlyInputs& i) {
             // Both natures and month are emptied. The answer being about the month shows that the
             // check of natures is passed over for parking.
             i.natures.clear();
             i.scope = MonthlyScope::Parking;
             i.grouping = MonthlyGrouping::ParkingOffice;
             i.month = QString();
         }, "统计年月非法！", "统计年月非法"},
        {"month 00", [](MonthlyInputs& i) { i.month = QStringLiteral("202400"); }, "统计年月非法！", "统计年月非法"},
        {"month with a dash", [](MonthlyInputs& i) { i.month = QStringLiteral("2024-3"); }, "统计年月非法！", "统计年月非法"},
        {"no building", [](MonthlyInputs& i) { i.grouping = MonthlyGrouping::Building; }, "请选择要统计的门牌号",
         "请选择要统计的门牌号"},
        {"no room", [](MonthlyInputs& i) { i.grouping = MonthlyGrouping::Room; }, "请选择要统计的室号", "请选择要统计的室号"},
        {"no garage", [](MonthlyInputs& i) {
             i.scope = MonthlyScope::Parking;
             i.grouping = MonthlyGrouping::Space;
         }, "请选择车库", "请选择车库"},
    };
    for (const Case& c : cases) {
        // A fresh copy for every case keeps one case's damage out of the next.
        MonthlyInputs in = ok;
        c.change(in);
        in.edition = MonthlyEditionKind::C;
        const auto m = CheckMonthlyInputs(in);
        // ASSERT stops here when no message came back, since the next lines dereference the
        // result.
        ASSERT_TRUE(m) << c.what;
        EXPECT_EQ(m->text, QString::fromUtf8(c.textC)) << c.what;
        EXPECT_EQ(m->title, QStringLiteral("系统提示")) << c.what;
        in.edition = MonthlyEditionKind::B;
        EXPECT_EQ(CheckMonthlyInputs(in)->text, QString::fromUtf8(c.textB)) << c.what;
    }
    MonthlyInputs month = ok;
    month.month = QStringLiteral("2024");
    month.edition = MonthlyEditionKind::C;
    // The icon depends on the edition too: for the same bad month C warns and B shows no icon.
    EXPECT_EQ(CheckMonthlyInputs(month)->icon, MsgIcon::Warning);
    month.edition = MonthlyEditionKind::B;
    EXPECT_EQ(CheckMonthlyInputs(month)->icon, MsgIcon::None);
    // A grouping of the other scope is no grouping: nothing to check, nothing to run.
    MonthlyInputs none = ok;
    // Garage belongs to the parking scope, while these inputs keep their default scope.
    // effectiveGrouping() then gives None, and the checks return no message.
    none.grouping = MonthlyGrouping::Garage;
    EXPECT_FALSE(CheckMonthlyInputs(none));
    EXPECT_EQ(none.effectiveGrouping(), MonthlyGrouping::None);
}
