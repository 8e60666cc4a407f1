// What the ledger's other tests left open between the roads: an exchange into a closed
// period, the deletion of payment notices whose receivables lie in a closed month, a
// written-off receipt number marked issued or reopened, and a refunded fee's receipt reopened.
#include "ledger/exchange.h"
#include "ledger/fees.h"
#include "ledger/refund_vouchers.h"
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

// A receipt whose renovation fee was refunded is not reopened: the refusal names the refund
// voucher that paid the fee back, and nothing is written.
TEST_F(LedgerTest, ReopeningAReceiptWhoseFeeWasRefundedNamesTheVoucher) {
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('05', '装修押金')");
    const qint64 receipt = MakeReceipt(db(), {.book = "ZX01", .number = "00000001"});
    const Money fee = Money::Yuan(500);
    QString voucher;
    ASSERT_EQ(run([&](Db& d) {
                  ReceiptIssue h;
                  h.issueDate = h.collectDate = QStringLiteral("2024-02-20");
                  h.amount = fee;
                  h.method = QStringLiteral("现金");
                  h.noPrint = true;
                  Issue(d, LedgerClerk(), {receipt, "ZX01", "00000001"}, h, RoadRules());
                  ReceiptLineRow l;
                  l.项目 = QStringLiteral("装修押金");
                  l.金额 = fee;
                  l.收费项目代号 = QStringLiteral("05");
                  l.非日常 = true;
                  WriteLines(d, LedgerClerk(), {receipt, "ZX01", "00000001"}, {l}, false);
                  const std::vector<qint64> ids =
                      RecordFees(d, LedgerClerk(), 1, "ZX01", "00000001",
                                 {{QStringLiteral("装修押金"), QStringLiteral("05"), QStringLiteral("2241"), 1, fee, fee,
                                   QStringLiteral("01 收据")}},
                                 false, RoadRules());
                  ReimbursementVoucher v;
                  v.deptCode = QStringLiteral("D01");
                  v.category = QStringLiteral("装修收费");
                  v.budgetKind = QStringLiteral("预算");
                  v.date = QStringLiteral("2024-02-20");
                  v.maker = v.payee = QStringLiteral("测试员");
                  v.lines.push_back({QStringLiteral("退装修押金"), QStringLiteral("2241"), fee});
                  v = StoreRenovationRefundVoucher(d, v, QDate(2024, 2, 20), QStringLiteral("2024-02-20 10:00:00"), RoadRules());
                  AttachToVoucherLine(d, LedgerClerk(),
                                      {v.lines.front().id, QStringLiteral("装修押金装修退款"), QStringLiteral("装修押金"), fee,
                                       QStringLiteral("1001"), QStringLiteral("2024/02/20 10:00:00")});
                  RefundFee(d, LedgerClerk(), {ids.at(0), fee, "2024-02-20", fee, v.voucherNumber, {}}, RoadRules());
                  voucher = v.voucherNumber;
              }),
              std::nullopt);
    ASSERT_FALSE(voucher.isEmpty());
    const QStringList before = RoadsSnapshot(db());
    try {
        Transaction t(db());
        Reopen(db(), LedgerClerk(), *ReadReceipt(db(), {receipt, {}, {}}), RoadRules());
        ADD_FAILURE() << "a receipt whose fee was refunded was reopened";
    } catch (const LedgerError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("退款凭证") + voucher)) << e.text().toStdString();
    }
    EXPECT_EQ(RoadsSnapshot(db()), before);
}
