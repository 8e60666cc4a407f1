// What the ledger's other tests left open between the roads: an exchange into a closed
// period, the deletion of payment notices whose receivables lie in a closed month, a
// written-off receipt number marked issued or reopened, a refunded fee's receipt reopened, and
// the lines a red-letter receipt written at once copies.
#include "ledger/exchange.h"
#include "ledger/fees.h"
#include "ledger/refund_vouchers.h"
#include "ledger_fixture.h"
#include <QSqlQuery>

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

// A red-letter receipt written at once copies every line of the old receipt in its order:
// its texts, codes and quantity as they stand, its price and amount negated (a line without
// price keeps none), typed by hand; its rate, tax and taxable subject are not written.
TEST_F(LedgerTest, ADirectNegativeReceiptCopiesTheOldLinesNegated) {
    const qint64 old = MakeReceipt(db(), {.book = "FP01", .number = "00001001", .state = ReceiptSpec::Issued,
                                          .amount = Money::Yuan(312)});
    db().exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 品名, 规格, 项目, 数量, 单价, 单位, 摘要, 科目代号, "
              "收费项目代号, 金额, 税率, 税额, 应税科目, 非日常) VALUES "
              "('FP01', '00001001', ?, '物业服务', '住宅', '物业管理费', 2, 106, '月', '202611,202612', '510101', '01', 212, "
              "0.06, 12, '22210101', 0), "
              "('FP01', '00001001', ?, NULL, NULL, '停车费', NULL, NULL, NULL, '结账补收', '510104', '04', 100, 0, 0, NULL, 0)",
              {old, old});
    NewNumber n;
    ASSERT_EQ(run([&](Db& d) {
                  n = WriteDirectNegativeReceipt(d, LedgerClerk(),
                                                 {"HC01", "FP01", "00001001", Money::Yuan(312), "2024-02-20", "张三", "现金"},
                                                 RoadRules());
              }),
              std::nullopt);
    const auto text = [](const QVariant& v, bool amount = false) {
        if (v.isNull()) return QStringLiteral("NULL");
        return amount ? Money::FromVariant(v).toString(2) : v.toString();
    };
    QStringList lines;
    QSqlQuery q = db().exec("SELECT 入库单编号, 票据编号, 品名, 规格, 项目, 数量, 单价, 单位, 摘要, 科目代号, 收费项目代号, 金额, "
                            "非日常, 税率, 税额, 应税科目 FROM 票据开票数据 WHERE 票据id = ? ORDER BY ID",
                            {n.id});
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 16; ++i) cells << text(q.value(i), i == 6 || i == 11 || i == 14);
        lines << cells.join(u'|');
    }
    EXPECT_EQ(lines, QStringList({"HC01|00000001|物业服务|住宅|物业管理费|2|-106.00|月|202611,202612|510101|01|-212.00|1|NULL|NULL|NULL",
                                  "HC01|00000001|NULL|NULL|停车费|NULL|NULL|NULL|结账补收|510104|04|-100.00|1|NULL|NULL|NULL"}));
    EXPECT_EQ(Money::FromVariant(col("票据", "ID", n.id, "金额")), Money::Yuan(-312));
}
