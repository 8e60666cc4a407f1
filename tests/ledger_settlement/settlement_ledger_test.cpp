#include "../ledger/ledger_fixture.h"
#include "ledger/exchange.h"
#include "ledger/settlement.h"

using namespace ledger;

namespace {
ClosedPeriods SettleRules() { return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDate(QStringLiteral("D01"))}; }
}  // namespace

// SettleAsListed closes a row only in the state the settlement listed it in (unpaid or paid),
// not settled, of the amount seen, and outside closed periods.
TEST_F(LedgerTest, SettleAsListedFromTheListedStateOnly) {
    using S = ReceivableSpec::State;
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
    const qint64 seenOther = MakeReceivable(db(), {.household = zh_});
    EXPECT_EQ(run([&](Db& d) {
                  SettleAsListed(d, LedgerClerk(), {seenOther, Money::Yuan(90)}, false, "2024-02-20", {}, SettleRules());
              }),
              Refusal::Changed);
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-03-31')");
    EXPECT_EQ(run([&](Db& d) {
                  SettleAsListed(d, LedgerClerk(), {seenOther, Money::Yuan(100)}, false, "2024-04-01", "2024-03-31",
                                 SettleRules());
              }),
              Refusal::ClosedPeriod);
    EXPECT_TRUE(col("WYZJ", "ZJ_ID", seenOther, "ZJ_JZRQ").isNull());
}

// An exchange's receipt: a free number, or one a print screen issued that has no lines yet;
// an unfinished one can be voided while it has no lines.
TEST_F(LedgerTest, ExchangeReceiptsFreeOrPrinted) {
    const qint64 free = MakeReceipt(db(), {.book = "FP01", .number = "00000001"});
    const qint64 printed = MakeReceipt(db(), {.book = "FP01", .number = "00000002", .state = ReceiptSpec::PreIssued});
    const qint64 done =
        MakeReceipt(db(), {.book = "FP01", .number = "00000003", .state = ReceiptSpec::Issued, .amount = Money::Yuan(100)});
    MakeReceiptLine(db(), {.receipt = done});
    ExchangeIssue x;
    x.issue.issueDate = x.issue.collectDate = "2024-02-20";
    x.issue.amount = Money::Yuan(-50);
    x.zhId = zh_;
    x.djId = 7;
    x.refundReason = "红冲 NB01 00000009";
    const ClosedPeriods rules = NotTested("the test");
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {free, {}, {}}, false, x, rules); }), std::nullopt);
    EXPECT_EQ(col("票据", "ID", free, "退款原因").toString(), "红冲 NB01 00000009");
    EXPECT_EQ(col("票据", "ID", free, "DJ_ID").toLongLong(), 7);
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {printed, {}, {}}, false, x, rules); }), Refusal::Changed);
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {printed, {}, {}}, true, x, rules); }), std::nullopt);
    EXPECT_EQ(Money::FromVariant(col("票据", "ID", printed, "金额")), Money::Yuan(-50));
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {done, {}, {}}, true, x, rules); }), Refusal::Changed);
    x.issue.amount = Money::FromRaw(-500001);
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {free, {}, {}}, true, x, rules); }), Refusal::FractionOfFen);
    x.issue.amount = Money::Yuan(-50);
    x.issue.tax = Money::FromRaw(-29126);  // -2.9126: the tax is refused to the fen too
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {free, {}, {}}, true, x, rules); }), Refusal::FractionOfFen);
    x.issue.tax.reset();

    EXPECT_EQ(run([&](Db& d) { VoidUnfinishedExchange(d, LedgerClerk(), {done, {}, {}}); }), Refusal::Changed);
    const qint64 unfinished = MakeReceipt(db(), {.book = "FP01", .number = "00000004", .state = ReceiptSpec::PreIssued});
    EXPECT_EQ(run([&](Db& d) { VoidUnfinishedExchange(d, LedgerClerk(), {unfinished, {}, {}}); }), std::nullopt);
    EXPECT_EQ(col("票据", "ID", unfinished, "作废原因").toString(), "换票未完成");
    EXPECT_EQ(run([&](Db& d) { MarkLinesNonDaily(d, LedgerClerk(), {done, {}, {}}); }), std::nullopt);
    EXPECT_EQ(run([&](Db& d) { MarkLinesNonDaily(d, LedgerClerk(), {unfinished, {}, {}}); }), Refusal::Changed);
}
