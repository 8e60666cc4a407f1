/*
 * Runs the ledger's settlement and exchange calls against rows built by the fixture's Make
 * helpers, then reads the tables back. Most calls go through run, which yields the reason of a
 * refusal or nullopt when the write was accepted, so one comparison covers both outcomes. The
 * expected writes are checked in the WYZJ and 票据 columns, since a missing refusal alone would not
 * show that anything was stored. Within a test the rows persist from call to call, so the order of
 * the calls matters.
 */
#include "../ledger/ledger_fixture.h"
#include "ledger/exchange.h"
#include "ledger/settlement.h"
#include "ledger/states.h"

using namespace ledger;

namespace {
// A 封帐 row counts here through the month of office 01 or the date of department D01; the first
// test closes the latter.
ClosedPeriods SettleRules() { return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDate(QStringLiteral("D01"))}; }
}  // namespace

// SettleAsListed closes a row only in the state the settlement listed it in (unpaid or paid),
// not settled, of the amount seen, and outside closed periods.
TEST_F(LedgerTest, SettleAsListedFromTheListedStateOnly) {
    using S = ReceivableSpec::State;
    // state is what the database holds when the call runs, listedPaid what the settlement believed
    // when it listed the row. A disagreement is expected as Changed, and a refunded row goes with
    // the paid ones.
    struct Case {
        const char* name;
        S state;
        bool listedPaid;
        std::optional<Refusal> refusal;
    } cases[] = {
        {"unpaid as listed", S::Open, false, std::nullopt},
        {"paid as listed", S::Collected, true, std::nullopt},
        {"refunded, listed paid", S::Refunded, true, std::nullopt},
        {"collected meanwhile", S::Collected, false, Refusal::Changed},
        {"reopened meanwhile", S::Open, true, Refusal::Changed},
        {"settled meanwhile", S::Settled, false, Refusal::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = MakeReceivable(db(), {.household = zh_, .state = c.state});
        EXPECT_EQ(run([&](Db& d) {
                      SettleAsListed(d, LedgerClerk(), {id, Money::Yuan(100)}, c.listedPaid, "2024-02-20", "2024-03-31",
                                     SettleRules());
                  }),
                  c.refusal);
        if (!c.refusal) EXPECT_EQ(col("WYZJ", "ZJ_ID", id, "ZJ_TZRQ").toString(), "2024-03-31");
    }
    // The state is as listed, but the row holds the fixture's default of 100 and was seen at 90,
    // so the amount alone causes the refusal.
    const qint64 seenOther = MakeReceivable(db(), {.household = zh_});
    EXPECT_EQ(run([&](Db& d) {
                  SettleAsListed(d, LedgerClerk(), {seenOther, Money::Yuan(90)}, false, "2024-02-20", {}, SettleRules());
              }),
              Refusal::Changed);
    // Amount and state now match, leaving the period as the cause. The first date, 2024-04-01,
    // lies after the closed day; the second, 2024-03-31, falls on it and is enough to refuse.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-03-31')");
    EXPECT_EQ(run([&](Db& d) {
                  SettleAsListed(d, LedgerClerk(), {seenOther, Money::Yuan(100)}, false, "2024-04-01", "2024-03-31",
                                 SettleRules());
              }),
              Refusal::ClosedPeriod);
    // Neither refused call may leave a settlement date on the row.
    EXPECT_TRUE(col("WYZJ", "ZJ_ID", seenOther, "ZJ_JZRQ").isNull());
}

// SettleNetZero closes paid rows to refund and unpaid rows against each other only when what is
// refunded less what is owed nets to 0.00 at fen; any other set is refused on its own, naming
// what is left, and writes nothing.
TEST_F(LedgerTest, SettleNetZeroTakesOnlyRowsThatNetToZero) {
    DropConformTriggers(db());  // amounts of three places, as an older database holds them
    using S = ReceivableSpec::State;
    // refunds become collected rows and credits open ones. The second case differs by 10.005 -
    // 5.00 - 5.01 = -0.005 in stored places and is still accepted, because the net is judged at
    // fen.
    struct Case {
        const char* name;
        std::vector<const char*> refunds, credits;
        std::optional<Refusal> refusal;
        QString text;
    } cases[] = {
        {"netting to zero", {"60.00", "40.00"}, {"100.00"}, std::nullopt, {}},
        {"netting to zero at fen", {"10.005", "-5.00"}, {"5.01"}, std::nullopt, {}},
        {"more refunded", {"100.00"}, {"90.00"}, Refusal::Invariant, "退还的款项合计为 10.00，不为零，须用报销单退款，本次结帐未保存。"},
        {"more owed", {"90.00"}, {"100.00"}, Refusal::Invariant, "退还的款项合计为 -10.00，不为零，须用报销单退款，本次结帐未保存。"},
        {"refunds alone", {"100.00"}, {}, Refusal::Invariant, "退还的款项合计为 100.00，不为零，须用报销单退款，本次结帐未保存。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> refunds, credits;
        // Seen carries the same unrounded amount the row holds, so the net decides each case and
        // not an amount that differs from the row.
        const auto add = [&](const char* amount, S state) {
            const Money m = Money::Parse(QString::fromLatin1(amount));
            const qint64 id = MakeReceivable(db(), {.household = zh_, .amount = m, .state = state});
            db().exec("UPDATE WYZJ SET ZJ_JE = ? WHERE ZJ_ID = ?", {QVariant::fromValue(m), id});  // an older amount's places kept
            return Seen{id, m};
        };
        for (const char* a : c.refunds) refunds.push_back(add(a, S::Collected));
        for (const char* a : c.credits) credits.push_back(add(a, S::Open));
        // Caught by hand instead of through run, because the wording with the remaining sum is
        // compared as well as the reason. A throw leaves the block before the commit.
        std::optional<LedgerError> refused;
        try {
            Transaction t(db());
            SettleNetZero(db(), LedgerClerk(), refunds, credits, "2024-02-20", "2024-03-31", SettleRules());
            t.commit();
        } catch (const LedgerError& e) {
            refused = e;
        }
        EXPECT_EQ(refused ? std::optional<Refusal>(refused->reason()) : std::nullopt, c.refusal);
        if (refused) EXPECT_EQ(refused->text(), c.text);
        const int rows = int(refunds.size() + credits.size());
        EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ IS NOT NULL"), c.refusal ? 0 : rows);
        // Only the refund side is marked as netted: in the first case three rows are settled and
        // two of them match.
        EXPECT_EQ(count(QStringLiteral("WYZJ WHERE ") + states::NettedRefund()), c.refusal ? 0 : int(refunds.size()));
        // The counts above span the whole table, so each case must start with it empty.
        db().exec("DELETE FROM WYZJ");
    }
}

// An exchange's receipt: a free number, or one a print screen issued that has no lines yet;
// an unfinished one can be voided while it has no lines.
TEST_F(LedgerTest, ExchangeReceiptsFreeOrPrinted) {
    // Three stages of a number: free, issued by printing but without lines, and issued with a
    // line.
    const qint64 free = MakeReceipt(db(), {.book = "FP01", .number = "00000001"});
    const qint64 printed = MakeReceipt(db(), {.book = "FP01", .number = "00000002", .state = ReceiptSpec::PreIssued});
    const qint64 done =
        MakeReceipt(db(), {.book = "FP01", .number = "00000003", .state = ReceiptSpec::Issued, .amount = Money::Yuan(100)});
    MakeReceiptLine(db(), {.receipt = done});
    // One request is reused and altered below, so each change holds for the calls after it.
    ExchangeIssue x;
    x.issue.issueDate = x.issue.collectDate = "2024-02-20";
    x.issue.amount = Money::Yuan(-50);
    x.zhId = zh_;
    x.djId = 7;
    x.refundReason = "红冲 NB01 00000009";
    // Periods are left out here, so the refusals below come from the receipt's state or its
    // amounts.
    const ClosedPeriods rules = NotTested("the test");
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {free, {}, {}}, false, x, rules); }), std::nullopt);
    EXPECT_EQ(col("票据", "ID", free, "退款原因").toString(), "红冲 NB01 00000009");
    EXPECT_EQ(col("票据", "ID", free, "DJ_ID").toLongLong(), 7);
    // The flag says whether the caller expects a printed number: the same receipt is refused with
    // false and taken with true.
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {printed, {}, {}}, false, x, rules); }), Refusal::Changed);
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {printed, {}, {}}, true, x, rules); }), std::nullopt);
    EXPECT_EQ(Money::FromVariant(col("票据", "ID", printed, "金额")), Money::Yuan(-50));
    // The flag does not open a finished receipt, which already has its line.
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {done, {}, {}}, true, x, rules); }), Refusal::Changed);
    // Raw units are ten-thousandths of a yuan: -500001 is -50.0001, not a whole number of fen.
    x.issue.amount = Money::FromRaw(-500001);
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {free, {}, {}}, true, x, rules); }), Refusal::FractionOfFen);
    // The amount is made whole again so that only the tax can cause the next refusal.
    x.issue.amount = Money::Yuan(-50);
    x.issue.tax = Money::FromRaw(-29126);  // -2.9126: the tax is refused to the fen too
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {free, {}, {}}, true, x, rules); }), Refusal::FractionOfFen);
    x.issue.tax.reset();

    EXPECT_EQ(run([&](Db& d) { VoidUnfinishedExchange(d, LedgerClerk(), {done, {}, {}}); }), Refusal::Changed);
    const qint64 unfinished = MakeReceipt(db(), {.book = "FP01", .number = "00000004", .state = ReceiptSpec::PreIssued});
    EXPECT_EQ(run([&](Db& d) { VoidUnfinishedExchange(d, LedgerClerk(), {unfinished, {}, {}}); }), std::nullopt);
    EXPECT_EQ(col("票据", "ID", unfinished, "作废原因").toString(), "换票未完成");
    EXPECT_EQ(run([&](Db& d) { MarkLinesNonDaily(d, LedgerClerk(), {done, {}, {}}); }), std::nullopt);
    // This receipt is voided by now and never had a line to mark.
    EXPECT_EQ(run([&](Db& d) { MarkLinesNonDaily(d, LedgerClerk(), {unfinished, {}, {}}); }), Refusal::Changed);
}
