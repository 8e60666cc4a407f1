// The money invariants: a transaction whose calls would leave one broken is refused when it
// commits, whole, naming the invariant and the document.
#include "common/schema.h"
#include "ledger/invariants.h"
#include "ledger/withholding.h"
#include "ledger_fixture.h"
#include <QSqlQuery>
#include <QSqlRecord>

using namespace ledger;

namespace {

// Every row of the tables the ledger writes and the documents beside them.
QStringList InvSnapshot(Db& db) { return LedgerSnapshot(db, {"WYZJ", "票据", "票据开票数据", "报销单表", "业主银行扣缴单清单"}); }

class LedgerInvariants : public LedgerTest {
protected:
    // A collection of the rows on the free receipt SJ01 00000001: a line of `line` (of
    // receivables), the receipt of `header`.
    CollectionPost post(const std::vector<std::pair<qint64, Money>>& rows, Money line, Money header) {
        CollectionPost p;
        p.receipt = {0, QStringLiteral("SJ01"), QStringLiteral("00000001")};
        p.header.issueDate = p.header.collectDate = QStringLiteral("2024-02-20");
        p.header.amount = header;
        p.header.method = QStringLiteral("现金");
        ReceiptLineRow l;
        l.项目 = QStringLiteral("物业费");
        l.金额 = line;
        l.收费项目代号 = QStringLiteral("01");
        p.lines = {l};
        for (const auto& [id, amount] : rows) p.postings.push_back({id, amount, amount});
        p.payment.date = QStringLiteral("2024-02-20");
        p.payment.method = QStringLiteral("现金");
        return p;
    }
    // Runs `act`, which breaks an invariant: refused at the commit, naming it, nothing written.
    void expectRefused(const std::function<void(Db&)>& act, const char* says) {
        const QStringList before = InvSnapshot(db());
        try {
            Transaction t(db());
            act(db());
            t.commit();
            ADD_FAILURE() << "committed: " << says;
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.reason(), Refusal::Invariant);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(says))) << e.text().toStdString();
        }
        EXPECT_EQ(InvSnapshot(db()), before);
        EXPECT_TRUE(InvariantBreaches(db()).isEmpty()) << InvariantBreaches(db()).join(" | ").toStdString();
    }
    void SetUp() override {
        LedgerTest::SetUp();
        if (HasFatalFailure()) return;
        MakeReceipt(db(), {.number = "00000001"});
    }
};

}  // namespace

TEST_F(LedgerInvariants, ACallThatWouldBreakOneIsUndoneWholeAndNamesIt) {
    const qint64 a = MakeReceivable(db(), {.household = zh_, .amount = Money::Yuan(100)});
    const qint64 credit = MakeReceivable(db(), {.household = zh_, .month = "202402", .amount = Money::Yuan(-150)});
    const Actor clerk = LedgerClerk();
    const ClosedPeriods rules = NotTested(QStringLiteral("the test"));
    struct Case {
        const char* name;
        std::function<void(Db&)> act;
        const char* says;
    } cases[] = {
        {"a receipt of another amount than its lines",
         [&](Db& d) { IssueAndPost(d, clerk, post({{a, Money::Yuan(100)}}, Money::Yuan(100), Money::Yuan(120)), rules); },
         "票据00000001（票据簿SJ01）的金额 120.00 与其明细合计 100.00 不符"},
        {"a receipt of other lines than its receivables",
         [&](Db& d) { IssueAndPost(d, clerk, post({{a, Money::Yuan(100)}}, Money::Yuan(90), Money::Yuan(90)), rules); },
         "的应收合计 100.00 与其应收明细合计 90.00 不符"},
        {"a collection receipt below zero",
         [&](Db& d) {
             IssueAndPost(d, clerk, post({{a, Money::Yuan(100)}, {credit, Money::Yuan(-150)}}, Money::Yuan(-50), Money::Yuan(-50)),
                          rules);
         },
         "的金额为 -50.00：收款票据必须大于0"},
        {"a bank line of another amount than its receivables",
         [&](Db& d) {
             const qint64 line = d.insertReturningId(
                 "INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES ('B1', 1, 80) RETURNING 扣缴清单ID");
             LinkToWithholding(d, clerk, line, {{a, Money::Yuan(100)}});
         },
         "扣缴单B1的扣缴清单金额 80.00 与其应收合计 100.00 不符"},
        {"a refund the voucher does not pay",
         [&](Db& d) {
             d.exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-10' WHERE ZJ_ID = ?", {a});
             const qint64 v = d.insertReturningId("INSERT INTO 报销单表 (报销单编号) VALUES ('2024-D01-000001') RETURNING 报销单ID");
             d.exec("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额) VALUES (?, '退', 1)", {v});
             Refund(d, clerk, {a, Money::Yuan(100)}, "2024-02-20", PaidBackOn::Voucher("2024-D01-000001"), rules);
         },
         "报销单 2024-D01-000001 的金额合计 1.00 与其退款的应收合计 100.00 不符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.act, c.says);
    }
    // Kept, the same documents commit.
    EXPECT_EQ(run([&](Db& d) { IssueAndPost(d, clerk, post({{a, Money::Yuan(100)}}, Money::Yuan(100), Money::Yuan(100)), rules); }),
              std::nullopt);
    EXPECT_TRUE(InvariantBreaches(db()).isEmpty());
}

// The whole-database check names every broken document, as older data may hold them.
TEST_F(LedgerInvariants, TheDatabaseIsCheckedWhole) {
    const qint64 receipt = MakeReceipt(db(), {.number = "00000002", .state = ReceiptSpec::Issued, .amount = Money::Yuan(100)});
    MakeReceiptLine(db(), {.receipt = receipt, .amount = Money::Yuan(100)});
    MakeReceivable(db(), {.household = zh_, .amount = Money::Yuan(99), .state = ReceivableSpec::Collected, .book = "SJ01",
                          .receiptNo = "00000002"});
    // A refund whose voucher pays back 1.00 of 100.00.
    const qint64 refunded = MakeReceivable(db(), {.household = zh_, .amount = Money::Yuan(100), .state = ReceivableSpec::Refunded});
    db().exec("UPDATE WYZJ SET 退款凭证编号 = '2024-D01-000009' WHERE ZJ_ID = ?", {refunded});
    const qint64 v = db().insertReturningId("INSERT INTO 报销单表 (报销单编号) VALUES ('2024-D01-000009') RETURNING 报销单ID");
    db().exec("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额) VALUES (?, '退', 1)", {v});
    EXPECT_EQ(InvariantBreaches(db()), (QStringList{"票据00000002（票据簿SJ01）的应收合计 99.00 与其应收明细合计 100.00 不符",
                                                    "报销单 2024-D01-000009 的金额合计 1.00 与其退款的应收合计 100.00 不符"}));
}

// The demo estate holds to every invariant.
TEST_F(DbTest, TheDemoEstateKeepsTheMoneyInvariants) {
    LoadDemoData(db());
    EXPECT_TRUE(InvariantBreaches(db()).isEmpty()) << InvariantBreaches(db()).join(" | ").toStdString();
}

// The two cases the invariants used to skip, each named, beside the two named exceptions: a
// receipt whose receivables were all taken off it (not the print screen's receipt waiting for
// its posting, nor one given up in an exchange), and a refunded row without its voucher (not a
// refund of the opening settlement).
TEST_F(LedgerInvariants, ARceiptLeftWithoutItsRowsAndARefundWithoutItsVoucherAreNamed) {
    const Actor clerk = LedgerClerk();
    const ClosedPeriods rules = NotTested(QStringLiteral("the test"));
    // The print screen's receipt: issued with its lines in one transaction, posted in the next.
    EXPECT_EQ(run([&](Db& d) {
                  Issue(d, clerk, {0, "SJ01", "00000001"},
                        {.issueDate = "2024-02-20", .amount = Money::Yuan(50), .collectDate = "2024-02-20", .method = "现金"},
                        rules);
                  ReceiptLineRow l;
                  l.项目 = QStringLiteral("物业费");
                  l.金额 = Money::Yuan(50);
                  WriteLines(d, clerk, {0, "SJ01", "00000001"}, {l}, false);
              }),
              std::nullopt);
    // At rest it has lost its receivables.
    EXPECT_EQ(InvariantBreaches(db()), QStringList{"票据00000001（票据簿SJ01）开具了应收明细 50.00，而其应收已全部移出"});
    // Given up in an exchange, it has passed them on.
    db().exec("UPDATE 票据 SET 内换日期 = '2024-02-21' WHERE 票据编号 = '00000001'");
    EXPECT_TRUE(InvariantBreaches(db()).isEmpty());

    // A refund whose voucher number was removed; a refund of the opening settlement.
    const qint64 refunded = MakeReceivable(db(), {.household = zh_, .amount = Money::Yuan(100), .state = ReceivableSpec::Refunded});
    db().exec("UPDATE WYZJ SET 退款凭证编号 = '2024-D01-000009' WHERE ZJ_ID = ?", {refunded});
    const qint64 v = db().insertReturningId(
        "INSERT INTO 报销单表 (报销单编号, 报销单类型) VALUES ('2024-D01-000009', '结账退款') RETURNING 报销单ID");
    db().exec("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额) VALUES (?, '退', 100)", {v});
    const qint64 opening = MakeReceivable(db(), {.household = zh_, .month = "202402", .amount = Money::Yuan(30),
                                                 .state = ReceivableSpec::Refunded, .refundedOn = "2024-03-05"});
    db().exec("UPDATE WYZJ SET ZJ_JZRQ = '2024-03-01', ZJ_TZRQ = '2024-03-05' WHERE ZJ_ID = ?", {opening});
    EXPECT_TRUE(InvariantBreaches(db()).isEmpty()) << InvariantBreaches(db()).join(" | ").toStdString();
    expectRefused([&](Db& d) { SetLink(d, clerk, Link::RefundVoucher, {refunded}, "2024-D01-000009", QVariant()); },
                  "已退款，却没有退款凭证");
    db().exec("UPDATE WYZJ SET 退款凭证编号 = NULL WHERE ZJ_ID = ?", {refunded});
    const QString breaches = InvariantBreaches(db()).join(" | ");
    EXPECT_TRUE(breaches.contains("已退款，却没有退款凭证")) << breaches.toStdString();
    EXPECT_TRUE(breaches.contains("报销单 2024-D01-000009 的金额合计 100.00 与其退款的应收合计 0.00 不符")) << breaches.toStdString();
    EXPECT_FALSE(breaches.contains("202402")) << breaches.toStdString();
}

// Receipts by the hundred are each read as their own (a batch's bulk invoices touch thousands):
// the one broken among them, past the first few hundred read together, is the one named, and a
// line kept by its book and number alone counts for its receipt.
TEST_F(LedgerInvariants, EachOfManyReceiptsIsCheckedAsItsOwn) {
    for (int i = 2; i <= 521; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 8, 10, QChar(u'0'));
        const qint64 r = MakeReceipt(db(), {.number = number, .state = ReceiptSpec::Issued, .amount = Money::Yuan(10)});
        MakeReceiptLine(db(), {.receipt = r, .amount = Money::Yuan(10)});
        MakeReceivable(db(), {.household = zh_, .amount = Money::Yuan(i == 511 ? 9 : 10), .state = ReceivableSpec::Collected,
                              .book = "SJ01", .receiptNo = number});
    }
    db().exec("UPDATE 票据开票数据 SET 票据id = NULL WHERE 票据编号 IN ('00000003', '00000004')");
    db().exec("UPDATE 票据开票数据 SET 金额 = 8 WHERE 票据编号 = '00000004'");
    EXPECT_EQ(InvariantBreaches(db()), (QStringList{"票据00000004（票据簿SJ01）的金额 10.00 与其明细合计 8.00 不符",
                                                    "票据00000004（票据簿SJ01）的应收合计 10.00 与其应收明细合计 8.00 不符",
                                                    "票据00000511（票据簿SJ01）的应收合计 9.00 与其应收明细合计 10.00 不符"}));
}
