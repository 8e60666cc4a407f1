/*
 * Pins down how one receivable counts in each month row of the month-range report, then how whole
 * rows, months and run checks come out. The first half is table driven: a case gives a receivable
 * and a row month, Effects turns the changed sums into a line of names, and CheckRangeCases
 * compares that line with the expected one. The tables follow the categories of RangeCategoryOf,
 * which depend on the charge month against the row month. The second half feeds several
 * receivables through RangeStatistic and compares finished texts, so it also covers opening
 * balances, totals and rates.
 */
#include "reports/monthly/month_range.h"
#include "../reports_monthly/monthly_test_rows.h"
#include <gtest/gtest.h>

namespace {
// The names stand in the index order of RangeSums, since Effects looks them up by position. The
// assertion below checks their number only, so a reordering of the sums must be repeated here by
// hand.
const char* const kRangeSumNames[] = {"历年欠", "上年欠", "当年欠", "当月应收", "收历年", "收上年欠", "收当年", "收当月",
                                      "预收",   "预收转入", "预收余额", "溢收",   "退款",   "结账调整", "补打调整"};
static_assert(std::size(kRangeSumNames) == kRangeSums);

// The sums a receivable of 100.00 changes in month row M, by name ("-" where taken away).
QString Effects(const LedgerRow& r, MonthlyMonth m) {
    // Starts from zero for every call, so the result shows what this one receivable adds in this
    // one month row.
    RangeSums s{};
    AddToRangeSums(s, r, m);
    QStringList out;
    for (int i = 0; i < kRangeSums; ++i) {
        if (s[size_t(i)].isZero()) continue;
        // A sum takes the whole amount or nothing. This check lets the case tables list names
        // without figures: a partial or doubled amount fails here even if the names agree.
        EXPECT_EQ(s[size_t(i)].abs(), r.je) << kRangeSumNames[i];
        out << (s[size_t(i)].isNegative() ? QStringLiteral("-") : QString()) + QString::fromUtf8(kRangeSumNames[i]);
    }
    // Names come out in index order, not in the order of events, and a receivable that changes
    // nothing gives an empty text. Expected texts must be written the same way.
    return out.join(u' ');
}

// One line of a table: the label shown on failure, the receivable, the month of the row it is seen
// from, and the expected names, with "" for no effect.
struct RangeCase {
    const char* what;
    LedgerRow row;
    MonthlyMonth month;
    const char* effects;
};

void CheckRangeCases(const std::vector<RangeCase>& cases) {
    for (const RangeCase& c : cases) EXPECT_EQ(Effects(c.row, c.month), QString::fromUtf8(c.effects)) << c.what;
}
}  // namespace

// N = 2024. A receivable charged in March N, seen from January N to March N+1.
TEST(RangeDispatch, ByChargeMonthAgainstTheRowMonth) {
    using K = RangeCategory;
    EXPECT_EQ(RangeCategoryOf(202403, 202401), K::LaterMonths);
    EXPECT_EQ(RangeCategoryOf(202403, 202402), K::LaterMonths);
    EXPECT_EQ(RangeCategoryOf(202403, 202403), K::RowMonth);
    // The category holds up to December of the charge year; the turn of the year alone moves the
    // receivable on to LastYear.
    for (MonthlyMonth m = 202404; m <= 202412; ++m) EXPECT_EQ(RangeCategoryOf(202403, m), K::EarlierThisYear) << m;
    for (MonthlyMonth m = 202501; m <= 202503; ++m) EXPECT_EQ(RangeCategoryOf(202403, m), K::LastYear) << m;
    EXPECT_EQ(RangeCategoryOf(202301, 202412), K::LastYear);
    // Whole calendar years decide, not the months between: 202301 is still LastYear in 202412 and
    // becomes YearsBeforeLast once the row's year is 2025. Likewise 202212 is only thirteen months
    // before 202401 but two years back.
    EXPECT_EQ(RangeCategoryOf(202301, 202503), K::YearsBeforeLast);
    EXPECT_EQ(RangeCategoryOf(202212, 202401), K::YearsBeforeLast);
    EXPECT_EQ(RangeCategoryOf(202312, 202401), K::LastYear);  // a January row has no earlier month of its year
}

TEST(RangeYearsBeforeLast, ChargedJuneTwoYearsBefore) {
    // Two years before the rows of 2024. The one row of 202312 sees the same charge as last
    // year's, hence 上年欠 there.
    const MonthlyMonth c = 202206;
    // Arrears are those at the start of the month, so a collection in March shows both 历年欠 and 收历年
    // in March and nothing in April. A late entry is unseen before its month, counts as 补打调整 in
    // that month alone and stays owed afterwards. A settlement month not after the charge month is
    // a write-off: money collected on it turns into 溢收, which stays in later rows until a refund
    // shows once as 退款. A later settlement month, as in "cleared in March", just closes the debt.
    CheckRangeCases({
        {"no dates", TestRow(c), 202401, "历年欠"},
        {"no dates, row of last year", TestRow(c), 202312, "上年欠"},
        {"collected in March, at January", TestRow(c, {.sk = 202403}), 202401, "历年欠"},
        {"... at March", TestRow(c, {.sk = 202403}), 202403, "历年欠 收历年"},
        {"... at April", TestRow(c, {.sk = 202403}), 202404, ""},
        {"cleared in March", TestRow(c, {.sk = 202403, .jz = 202403, .tz = 202403}), 202403, "历年欠 收历年"},
        {"entered late in May, at April", TestRow(c, {.bd = 202405}), 202404, ""},
        {"... at May", TestRow(c, {.bd = 202405}), 202405, "历年欠 补打调整"},
        {"... at June", TestRow(c, {.bd = 202405}), 202406, "历年欠"},
        {"settlement date alone", TestRow(c, {.sk = 202403, .jz = 202301}), 202403, "收历年"},
        {"written off in March and collected then, at February", TestRow(c, {.sk = 202403, .jz = 202205, .tz = 202403}), 202402,
         "历年欠"},
        {"... at March", TestRow(c, {.sk = 202403, .jz = 202205, .tz = 202403}), 202403, "历年欠 收历年 溢收 -结账调整"},
        {"... at April", TestRow(c, {.sk = 202403, .jz = 202205, .tz = 202403}), 202404, "溢收"},
        // Closed by a settlement in March whatever its month: owed no longer.
        {"settled after its month, at May", TestRow(c, {.sk = 202406, .jz = 202305, .tz = 202403}), 202405, ""},
        {"... at June", TestRow(c, {.sk = 202406, .jz = 202305, .tz = 202403}), 202406, "收历年"},
        {"collected Jan, written off Feb, refunded Apr: Jan", TestRow(c, {.sk = 202401, .tk = 202404, .jz = 202201, .tz = 202402}),
         202401, "历年欠 收历年"},
        {"... Feb", TestRow(c, {.sk = 202401, .tk = 202404, .jz = 202201, .tz = 202402}), 202402, "溢收"},
        {"... Apr", TestRow(c, {.sk = 202401, .tk = 202404, .jz = 202201, .tz = 202402}), 202404, "退款"},
        {"... May", TestRow(c, {.sk = 202401, .tk = 202404, .jz = 202201, .tz = 202402}), 202405, ""},
        {"refunded in the row month", TestRow(c, {.sk = 202301, .tk = 202403}), 202403, "退款"},
        {"no amount", TestRow(c, {.je = 0}), 202401, ""},
    });
}

// The two choices of the statistic: old arrears count a write-off's own month (adjustment
// month >= M, last year's > M), and a write-off without collection date is taken away.
TEST(RangeYearsBeforeLast, WriteOffMonthStillOwedWhereLastYearsIsNot) {
    // Each row month here is the write-off's own month, the one month in which the categories
    // differ. The first case owes 100.00 and takes 100.00 away in the same row; the other two only
    // take it away.
    CheckRangeCases({
        {"years before last", TestRow(202206, {.jz = 202205, .tz = 202403}), 202403, "历年欠 -结账调整"},
        {"last year", TestRow(202305, {.jz = 202305, .tz = 202403}), 202403, "-结账调整"},
        {"this year", TestRow(202402, {.jz = 202401, .tz = 202406}), 202406, "-结账调整"},
    });
}

TEST(RangeLastYear, ChargedMayOfLastYear) {
    const MonthlyMonth c = 202305;
    // The settlement month against the charge month 202305 tells the two June closings apart.
    // Settled in 202305 it is a write-off, so June shows 收上年欠, 溢收 and -结账调整 without 上年欠, and July
    // keeps 溢收. Settled in 202307 it is a clearing, so June shows 上年欠 and 收上年欠, and July shows
    // nothing. Collection last November leaves nothing to carry into January.
    CheckRangeCases({
        {"no dates", TestRow(c), 202407, "上年欠"},
        {"collected in March, at March", TestRow(c, {.sk = 202403}), 202403, "上年欠 收上年欠"},
        {"... at April", TestRow(c, {.sk = 202403}), 202404, ""},
        {"collected in September", TestRow(c, {.sk = 202409}), 202409, "上年欠 收上年欠"},
        {"collected last November", TestRow(c, {.sk = 202311}), 202401, ""},
        {"entered late in February, at January", TestRow(c, {.bd = 202402}), 202401, ""},
        {"... at February", TestRow(c, {.bd = 202402}), 202402, "上年欠 补打调整"},
        {"settlement date alone", TestRow(c, {.jz = 202305}), 202403, ""},
        {"written off in June, collected then, at May", TestRow(c, {.sk = 202406, .jz = 202305, .tz = 202406}), 202405, "上年欠"},
        {"... at June", TestRow(c, {.sk = 202406, .jz = 202305, .tz = 202406}), 202406, "收上年欠 溢收 -结账调整"},
        {"... at July", TestRow(c, {.sk = 202406, .jz = 202305, .tz = 202406}), 202407, "溢收"},
        {"... refunded in August, at August", TestRow(c, {.sk = 202406, .tk = 202408, .jz = 202305, .tz = 202406}), 202408,
         "退款"},
        // A clearing settlement collects the month on its adjustment date: owed until then,
        // collected, not written off.
        {"settled after its month, cleared in June", TestRow(c, {.sk = 202406, .jz = 202307, .tz = 202406}), 202406,
         "上年欠 收上年欠"},
        {"... at July", TestRow(c, {.sk = 202406, .jz = 202307, .tz = 202406}), 202407, ""},
        {"refunded, not collected", TestRow(c, {.tk = 202408}), 202408, "上年欠 退款"},
    });
}

TEST(RangeLaterMonths, ChargedJulySeenFromMay) {
    const MonthlyMonth c = 202407, m = 202405;
    // Before its charge month a receivable is not owed, so only money already received shows.
    // Collected in May for July, it is 预收 in May's row and stays in 预收余额 in June's. A refund in
    // the row month leaves 退款 in place of the balance, and a write-off turns the balance into 溢收.
    // Settled in 202408, after the charge month, it is no write-off and the balance stays.
    CheckRangeCases({
        {"collected in May", TestRow(c, {.sk = 202405}), m, "预收 预收余额"},
        {"... seen from June", TestRow(c, {.sk = 202405}), 202406, "预收余额"},
        {"collected in June", TestRow(c, {.sk = 202406}), m, ""},
        {"never collected", TestRow(c), m, ""},
        {"collected and refunded in May", TestRow(c, {.sk = 202405, .tk = 202405}), m, "退款"},
        {"refunded in June, at May", TestRow(c, {.sk = 202405, .tk = 202406}), m, "预收 预收余额"},
        {"... at June", TestRow(c, {.sk = 202405, .tk = 202406}), 202406, "退款"},
        {"written off in May", TestRow(c, {.sk = 202405, .jz = 202404, .tz = 202405}), m, "预收 溢收"},
        {"... and refunded in May", TestRow(c, {.sk = 202405, .tk = 202405, .jz = 202404, .tz = 202405}), m, "预收 退款"},
        {"written off after M, refunded before", TestRow(c, {.sk = 202403, .tk = 202404, .jz = 202404, .tz = 202406}), m,
         "预收余额"},
        {"settled after its month", TestRow(c, {.sk = 202403, .jz = 202408, .tz = 202404}), m, "预收余额"},
        {"entered late in May", TestRow(c, {.bd = 202405}), m, "补打调整"},
    });
}

TEST(RangeRowMonth, ChargedMaySeenFromMay) {
    // Charge month and row month are equal, so the collection month alone decides where money
    // goes: May is 收当月, April is 预收转入, and June does not show yet.
    const MonthlyMonth c = 202405, m = 202405;
    // Entry in May of a May charge is ordinary and gives no 补打调整, while entry in June keeps it out
    // of 当月应收 though May's collection still counts. A write-off removes 当月应收 from its adjustment
    // month on: adjusted in 202404 the March payment is 溢收, adjusted in 202406 it is still 预收转入
    // against a charge that is owed.
    CheckRangeCases({
        {"no dates", TestRow(c), m, "当月应收"},
        {"collected in May", TestRow(c, {.sk = 202405}), m, "当月应收 收当月"},
        {"collected in April", TestRow(c, {.sk = 202404}), m, "当月应收 预收转入"},
        {"collected in June", TestRow(c, {.sk = 202406}), m, "当月应收"},
        {"entered in June, collected in May", TestRow(c, {.sk = 202405, .bd = 202406}), m, "收当月"},
        {"entered in May", TestRow(c, {.bd = 202405}), m, "当月应收"},
        {"settlement date alone", TestRow(c, {.jz = 202405}), m, ""},
        {"adjusted in June", TestRow(c, {.jz = 202405, .tz = 202406}), m, "当月应收"},
        {"adjusted in May", TestRow(c, {.jz = 202405, .tz = 202405}), m, ""},
        {"settled after its month, closed in January", TestRow(c, {.jz = 202407, .tz = 202401}), m, ""},
        {"... collected in May", TestRow(c, {.sk = 202405, .jz = 202407, .tz = 202401}), m, "当月应收 收当月"},
        {"collected and written off in May", TestRow(c, {.sk = 202405, .jz = 202405, .tz = 202405}), m, "收当月 溢收"},
        {"collected in March, written off in April", TestRow(c, {.sk = 202403, .jz = 202404, .tz = 202404}), m, "溢收"},
        {"... refunded in May", TestRow(c, {.sk = 202403, .tk = 202405, .jz = 202404, .tz = 202404}), m, "退款"},
        {"... adjusted in June", TestRow(c, {.sk = 202403, .jz = 202404, .tz = 202406}), m, "当月应收 预收转入"},
        {"collected in March, refunded in April", TestRow(c, {.sk = 202403, .tk = 202404}), m, "当月应收 预收转入"},
    });
}

TEST(RangeEarlierThisYear, ChargedFebruary) {
    const MonthlyMonth c = 202402;
    // A write-off in June leaves 当年欠 in May's row and takes it out of June's, where -结账调整 appears
    // instead. With a settlement date but no adjustment month the collection still becomes 溢收, yet
    // no month carries a -结账调整. Closing in August depends on payment: paid in August it shows 当年欠
    // and 收当年, paid in January it shows nothing, and unpaid it shows -结账调整.
    CheckRangeCases({
        {"never collected, at March", TestRow(c), 202403, "当年欠"},
        {"... at December", TestRow(c), 202412, "当年欠"},
        {"collected in May, at May", TestRow(c, {.sk = 202405}), 202405, "当年欠 收当年"},
        {"... at June", TestRow(c, {.sk = 202405}), 202406, ""},
        {"entered late in April, at March", TestRow(c, {.bd = 202404}), 202403, ""},
        {"... at April", TestRow(c, {.bd = 202404}), 202404, "当年欠 补打调整"},
        {"... at May", TestRow(c, {.bd = 202404}), 202405, "当年欠"},
        {"written off in June, at May", TestRow(c, {.jz = 202401, .tz = 202406}), 202405, "当年欠"},
        {"written off and collected in June", TestRow(c, {.sk = 202406, .jz = 202401, .tz = 202406}), 202406,
         "收当年 溢收 -结账调整"},
        {"... at July", TestRow(c, {.sk = 202406, .jz = 202401, .tz = 202406}), 202407, "溢收"},
        {"... refunded in August, at August", TestRow(c, {.sk = 202406, .tk = 202408, .jz = 202401, .tz = 202406}), 202408, "退款"},
        {"settlement date alone, collected in May: written off", TestRow(c, {.sk = 202405, .jz = 202401}), 202405, "收当年 溢收"},
        {"cleared in August", TestRow(c, {.sk = 202408, .jz = 202408, .tz = 202408}), 202408, "当年欠 收当年"},
        {"... at September", TestRow(c, {.sk = 202408, .jz = 202408, .tz = 202408}), 202409, ""},
        {"paid in January, closed as paid in August", TestRow(c, {.sk = 202401, .jz = 202408, .tz = 202408}), 202408, ""},
        {"unpaid, closed in August", TestRow(c, {.jz = 202408, .tz = 202408}), 202408, "-结账调整"},
    });
}

namespace {
// The amount is in yuan, and the default 0 stands for a receivable not collected, as with b and d
// below.
LedgerRow RangeRow(MonthlyMonth cny, int yuan, MonthlyMonth sk = 0) {
    LedgerRow r = TestRow(cny, {.sk = sk, .je = yuan});
    return r;
}
QStringList RangeTexts(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}
}  // namespace

// November 2024 to January 2025 with opening balances (1,000.00, of which 100.00 collected in
// December) and four receivables: a (202411, 100, paid in December), b (202412, 200, open),
// c (202501, 50, paid in advance in December), d (202301, 30, open).
TEST(RangeStatisticFrame, MonthRowsAndClosingRowByHand) {
    // Each entry holds a month, its opening balance and what was collected of that balance in the
    // month. December's 100.00 therefore appears under 收历年 though none of the four receivables was
    // charged before last year.
    const std::vector<RangeMonthRow> months = {{202411, Money::Yuan(1000), {}},
                                               {202412, Money::Yuan(900), Money::Yuan(100)},
                                               {202501, Money::Yuan(900), {}}};
    const std::vector<LedgerRow> receivables = {RangeRow(202411, 100, 202412), RangeRow(202412, 200),
                                                RangeRow(202501, 50, 202412), RangeRow(202301, 30)};
    const std::vector<QStringList> rows = RangeStatistic(months, receivables);
    ASSERT_EQ(rows.size(), 4u);
    // b and c are charged later and nothing has been paid on them by November, so this row holds
    // the opening 1000.00, d's 30.00 as last year's arrears and a's 100.00: 1130.00 in all.
    EXPECT_EQ(rows[0], RangeTexts({"1", "202411", "1000.00", "30.00", "0.00", "100.00", "1130.00", "0.00", "0.00", "0.00", "0.00",
                              "0.00", "0.00", "0.00", "1130.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    // The 250.00 received is 100.00 of the opening balance, a's 100.00 and c's 50.00 in advance.
    // The advance pays nothing due yet, so 1230.00 - 200.00 leaves 1030.00 and the rate is 200 /
    // 1230 = 16.26.
    EXPECT_EQ(rows[1], RangeTexts({"2", "202412", "900.00", "30.00", "100.00", "200.00", "1230.00", "100.00", "0.00", "100.00",
                              "0.00", "50.00", "250.00", "0.00", "1030.00", "50.00", "16.26", "0.00", "0.00", "0.00", "0.00"}));
    // The new year moves arrears one column back: d joins the opening balance (900.00 + 30.00) and
    // b becomes last year's 200.00. c's advance now pays its own month through 预收转入, so 1180.00 -
    // 50.00 leaves 1130.00 and the rate is 50 / 1180 = 4.24.
    EXPECT_EQ(rows[2], RangeTexts({"3", "202501", "930.00", "200.00", "0.00", "50.00", "1180.00", "0.00", "0.00", "0.00", "0.00",
                              "0.00", "0.00", "50.00", "1130.00", "0.00", "4.24", "0.00", "0.00", "0.00", "0.00"}));
    // Amounts of the months are added up, as 350.00 = 100 + 200 + 50, but arrears and 预收余额 are
    // states and match January's instead of a sum.
    EXPECT_EQ(rows[3], RangeTexts({"4", "结余/合计", "930.00", "200.00", "0.00", "350.00", "1130.00", "100.00", "0.00", "100.00",
                              "0.00", "50.00", "250.00", "50.00", "1130.00", "0.00", "", "0.00", "0.00", "0.00", "0.00"}));
}

// Each month's 结账调整 is its own and the closing row's their total, signs kept; a row without
// 应收合计 has no 收缴率, nor has the closing row.
TEST(RangeStatisticFrame, SumsStartAgainInEveryRow) {
    const std::vector<RangeMonthRow> months = {{202402, {}, {}}, {202403, {}, {}}};
    // Both are charged in January and written off without collection, one in each row month, so a
    // sum carried over from February would show up in March's figures.
    const LedgerRow feb = TestRow(202401, {.jz = 202401, .tz = 202402, .je = 10});
    const LedgerRow mar = TestRow(202401, {.jz = 202401, .tz = 202403, .je = 20});  // owed in February
    const std::vector<QStringList> rows = RangeStatistic(months, {feb, mar});
    // The February write-off is no longer owed in its own month, which leaves the 20.00 of the one
    // written off in March.
    EXPECT_EQ(rows[0][4], "20.00");
    EXPECT_EQ(rows[0][19], "-10.00");
    EXPECT_EQ(rows[1][19], "-20.00");
    EXPECT_EQ(rows[2][19], "-30.00");
    // February has 20.00 due and nothing collected, a real rate of zero. March has nothing due, so
    // its rate is an empty text and there is no division by zero.
    EXPECT_EQ(rows[0][16], "0.00");
    EXPECT_EQ(rows[1][6], "0.00");
    EXPECT_EQ(rows[1][16], "");
    EXPECT_EQ(rows[2][16], "");
}

TEST(RangeMonthsCheck, MonthsAreCheckedAndPutInOrder) {
    QString a = "202403", b = "202311";
    // No value means no fault. Both arguments are taken by reference and exchanged when the later
    // month comes first, so callers read the ordered months back from their own variables.
    EXPECT_FALSE(CheckRangeMonths(a, b));
    EXPECT_EQ(a, "202311");
    EXPECT_EQ(b, "202403");
    for (const auto& [first, last, fault] : {std::tuple{"202413", "202401", 0}, {"202401", "2024", 1}, {"", "202401", 0}}) {
        QString f = QString::fromUtf8(first), l = QString::fromUtf8(last);
        // The result is the position of the faulty month, and position 0 is a fault too, so
        // callers must test whether there is a value and not whether it is nonzero.
        EXPECT_EQ(CheckRangeMonths(f, l), std::optional<int>(fault)) << first << " " << last;
    }
    // Both ends belong to the range, and the step after 202412 is 202501; adding 1 would give
    // 202413.
    EXPECT_EQ(RangeMonths(202411, 202502), (std::vector<MonthlyMonth>{202411, 202412, 202501, 202502}));
    EXPECT_EQ(NextRangeMonth(202412), 202501);
}

TEST(RangeEstateChecks, NaturesThenItemsThenEstates) {
    RangeRun run;
    // The run starts empty and each step below fills just one more field, so every message proves
    // that the check before it has passed and fixes their order.
    EXPECT_EQ(CheckEstateRange(run)->text, "请选定房屋性质");
    EXPECT_EQ(CheckEstateRange(run)->icon, MsgIcon::Information);
    run.natures = {"01"};
    EXPECT_EQ(CheckEstateRange(run)->text, "请选择收费项目");
    EXPECT_EQ(CheckEstateRange(run)->icon, MsgIcon::None);
    run.items = {"01"};
    EXPECT_EQ(CheckEstateRange(run)->text, "请选定管理处");
    run.offices = {{"01", "东城"}};
    // Passes while this test has not yet filled first and last, so a successful check says nothing
    // about the months; CheckRangeMonths covers those.
    EXPECT_FALSE(CheckEstateRange(run));
    run.first = "202411";
    run.last = "202501";
    run.titleItems = {"物业管理费"};
    run.natureText = "01 住宅";
    // The printed texts come from titleItems and natureText, not from the codes in items and
    // natures, so whoever fills a run must set both.
    EXPECT_EQ(RangePrintTitle(run), "物业管理费月表报");
    EXPECT_EQ(RangePrintSubtitle(run, "东城"), "统计范围：东城 统计性质：01 住宅 统计日期：202411 - 202501");
}
