// What the ledger's other tests left open between the roads: an exchange into a closed
// period, the deletion of payment notices whose receivables lie in a closed month, and a
// written-off receipt number marked issued or reopened.
#include "ledger/exchange.h"
#include "ledger_fixture.h"

using namespace ledger;

namespace {
QStringList RoadsSnapshot(Db& db) { return LedgerSnapshot(db, {"WYZJ", "票据", "票据开票数据"}); }
ClosedPeriods RoadRules() { return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDate(QStringLiteral("D01"))}; }
}  // namespace

// The receipt an exchange or a swap issues is dated: a day the department closed refuses it,
// whole, and the next day takes it.
TEST_F(LedgerTest, AnExchangeIntoAClosedPeriodIsRefused) {
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-15')");
    const qint64 id = MakeReceipt(db(), {.number = "00000021"});
    ExchangeIssue x;
    x.issue.issueDate = x.issue.collectDate = QStringLiteral("2024-02-15");
    x.issue.amount = Money::Yuan(100);
    x.issue.method = QStringLiteral("现金");
    x.zhId = zh_;
    const QStringList before = RoadsSnapshot(db());
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {id, {}, {}}, false, x, RoadRules()); }),
              Refusal::ClosedPeriod);
    EXPECT_EQ(RoadsSnapshot(db()), before);
    x.issue.issueDate = x.issue.collectDate = QStringLiteral("2024-02-16");
    EXPECT_EQ(run([&](Db& d) { IssueExchangeReceipt(d, LedgerClerk(), {id, {}, {}}, false, x, RoadRules()); }), std::nullopt);
    EXPECT_EQ(col("票据", "ID", id, "开票日期").toString(), "2024-02-16");
}

// Deleting payment notices with their receivables: a receivable of a closed month refuses the
// whole deletion; the notices' rows of open months go, the paid ones are only unlinked.
TEST_F(LedgerTest, DeletingNoticesWithReceivablesInAClosedMonthIsRefused) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    const qint64 closed = MakeReceivable(db(), {.household = zh_, .month = "202401", .notice = 7});
    const qint64 open = MakeReceivable(db(), {.household = zh_, .month = "202402", .notice = 8});
    const qint64 paid = MakeReceivable(db(), {.household = zh_, .month = "202402", .state = ReceivableSpec::Collected, .notice = 8});
    const QStringList before = RoadsSnapshot(db());
    EXPECT_EQ(run([&](Db& d) { RemoveOpenOfNotices(d, LedgerClerk(), {7, 8}, RoadRules()); }), Refusal::ClosedPeriod);
    EXPECT_EQ(RoadsSnapshot(db()), before);
    EXPECT_EQ(run([&](Db& d) {
                  EXPECT_EQ(RemoveOpenOfNotices(d, LedgerClerk(), {8}, RoadRules()), 1);
                  UnlinkNotices(d, LedgerClerk(), {8});
              }),
              std::nullopt);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {open}), 0);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND HBDJHM IS NULL AND ZJ_SKRQ IS NOT NULL", {paid}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND HBDJHM = 7", {closed}), 1);
}

// A written-off number (核销日期) is neither marked issued nor, issued before it was written
// off, reopened.
TEST_F(LedgerTest, AWrittenOffNumberIsNeitherMarkedIssuedNorReopened) {
    const qint64 free = MakeReceipt(db(), {.number = "00000031"});
    const qint64 issued = MakeReceipt(db(), {.number = "00000032", .state = ReceiptSpec::Issued, .amount = Money::Yuan(100)});
    db().exec("UPDATE 票据 SET 核销日期 = '2024-01-31' WHERE ID IN (?, ?)", {free, issued});
    const QStringList before = RoadsSnapshot(db());
    EXPECT_EQ(run([&](Db& d) { MarkIssued(d, LedgerClerk(), {free, {}, {}}, "2024-02-20", RoadRules()); }), Refusal::Changed);
    EXPECT_EQ(run([&](Db& d) { Reopen(d, LedgerClerk(), *ReadReceipt(d, {issued, {}, {}}), RoadRules()); }), Refusal::Changed);
    EXPECT_EQ(RoadsSnapshot(db()), before);
}
