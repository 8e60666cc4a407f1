/*
 * Exercises the refund of a renovation deposit: the amount and payee checks, the numbering, the
 * rows a saved refund leaves, and its tie to the receipt the deposit was collected on.
 * DepositRefund stores a bare fee row with no receipt, while CollectedDeposit collects the fee
 * through the real grid, plan and record steps, so the receipt rules have something to act on.
 * Both build a valid RefundInput that a test alters, pass it to SaveRefund, and then read the
 * tables back with count(). The expected dates rest on a test clock standing at 2024-05-21 10:00.
 */
#include "common/clock.h"
#include "common/db.h"
#include "fee_entry.h"
#include "ledger/invariants.h"
#include "receipts/receipt_lookup.h"
#include "receivables/reimbursement.h"
#include "renovation_fixture.h"
#include "services/renovation_collection.h"
#include "services/renovation_refund.h"
#include "support/test_actor.h"

namespace {
// Fixture with one registered household and one stored fee of 5000. The fee is not tied to a
// receipt here, so these tests see the refund rules alone.
class DepositRefund : public RenovationTest {
protected:
    void SetUp() override {
        RenovationTest::SetUp();
        renovation_ = registerZhang();
        fee_ = storeFee(renovation_, "装修押金", "5000");
    }
    // Builds a refund that passes the checks as it stands. The date is 20 May, one day before the
    // test's today, so that the refund date and the day of saving can be told apart in the stored
    // rows.
    RefundInput input(const QString& amount = "5000") const {
        RefundInput in;
        in.feeId = fee_;
        in.item = "装修押金";
        in.summary = "退装修押金";
        in.subject = "2241";
        in.amount = amount;
        in.payee = "张三";
        in.date = QDate(2024, 5, 20);
        return in;
    }
    RefundSaved refund(const RefundInput& in) {
        return SaveRefund(db(), in, "经理", "1001", "测试员", "D01", Today(), Now());
    }
    qint64 renovation_ = 0, fee_ = 0;
};
}  // namespace

TEST_F(DepositRefund, TheFirstRefundIsNumberedAndRecordedWhole) {
    const RefundSaved saved = refund(input());
    EXPECT_EQ(saved.reimbursementNumber, "D01-00000001");
    EXPECT_EQ(saved.voucherNumber, "TK-202400000001");
    // The two dates part here: 报销日期 and 报批日期 take the 20 May of the input, while payment
    // confirmation and approval take Today(), 21 May. With no explanation given, 备注 still ends in
    // " /".
    EXPECT_EQ(count("报销单表 WHERE 报销单编号 = 'D01-00000001' AND 流水号 = 1 AND 凭证流水号 = 1 AND 报销费用类别 = '装修收费' "
                    "AND 报销类型 = '预算' AND 付款方式 = '现金' AND 报销日期 = '2024-05-20' AND 报批日期 = '2024-05-20' "
                    "AND 财务支付确认日期 = '2024-05-21' AND 审批日期 = '2024-05-21' AND 审批通过 = 1 AND 审批人 = '经理' "
                    "AND 报销单类型 = '装修退款' AND 制单人 = '测试员' AND 报销人 = '张三' AND 备注 = '退装修押金 /'"),
              1);
    EXPECT_EQ(count("报销单明细 WHERE 摘要 = '退装修押金' AND 科目代号 = '2241' AND 金额 = 5000 AND CzyDH = '1001'"), 1);
    EXPECT_EQ(count("报销附件 WHERE 附件类型 = '装修押金装修退款' AND 项目 = '装修押金' AND 金额 = 5000 AND 附件数量 = 1 "
                    "AND updatedate = '2024/05/21 10:00:00'"),
              1);
    // The fee row itself carries the refund and the voucher number, which is what links it to the
    // voucher. An empty explanation is stored as NULL, not as an empty text.
    EXPECT_EQ(count("装修收款 WHERE ID = ? AND 处理结束 = 1 AND 退款日期 = '2024-05-20' AND 退款金额 = 5000 "
                    "AND 退款支付凭证编号 = 'TK-202400000001' AND 退款说明 IS NULL",
                    {fee_}),
              1);
    // The view is found by voucher number alone. The input gave only the subject code 2241, so the
    // subject name has to come from the view's own lookup.
    const auto view = LoadRefundVoucherView(db(), saved.voucherNumber);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->subjectName, "其他应付款");
    EXPECT_EQ(view->amount, "5000.00");
    EXPECT_EQ(view->maker, "测试员");
    // Refunded once: a second refund is refused before anything is written.
    EXPECT_THROW(refund(input()), ConcurrencyError);
    EXPECT_EQ(count("报销单表"), 1);
}

TEST_F(DepositRefund, NumbersFollowTheSharedSerialAndRunOnOverTheYears) {
    // A settlement refund holds serial 7; last year's renovation refund holds voucher serial 4.
    db().exec("INSERT INTO 报销单表 (报销单编号, 流水号, 报销单类型) VALUES ('2024-D02-000007', 7, '结账退款')");
    // Two serials run side by side. The reimbursement serial follows the highest 流水号 of 7 and 3,
    // giving 8, whatever the department or kind of the row. The voucher serial follows 4, giving
    // 5, under the prefix of the new year instead of starting again at 1.
    db().exec("INSERT INTO 报销单表 (报销单编号, 流水号, 凭证编号, 凭证流水号) VALUES ('D02-00000003', 3, 'TK-202300000004', 4)");
    RefundInput in = input("1200.50");
    in.budget = false;
    in.explanation = "扣除损坏赔偿";
    const RefundSaved saved = refund(in);
    EXPECT_EQ(saved.reimbursementNumber, "D01-00000008");
    EXPECT_EQ(saved.voucherNumber, "TK-202400000005");
    // The explanation goes behind the slash in 备注 and also stands alone on the fee row. Clearing
    // budget turns 报销类型 into 非预算.
    EXPECT_EQ(count("报销单表 WHERE 报销类型 = '非预算' AND 备注 = '退装修押金 /扣除损坏赔偿'"), 1);
    EXPECT_EQ(count("装修收款 WHERE 退款金额 = 1200.5 AND 退款说明 = '扣除损坏赔偿'"), 1);
    EXPECT_EQ(LoadRefundVoucherView(db(), saved.voucherNumber)->budgetKind, "非预算");
}

TEST_F(DepositRefund, TheAmountIsCheckedBeforeAnythingIsWritten) {
    // CheckRefund compares the input with a fee state loaded beforehand and returns the refusal as
    // text, empty when the refund is accepted.
    const FeeRefundState fee = *LoadFeeRefund(db(), fee_);
    struct Case {
        const char* amount;
        const char* refusal;  // a part of it; "" accepted
    } cases[] = {{"5000", ""}, {"0.01", ""}, {"5000.01", "超过了该笔收费的金额5000.00"}, {"五千", "借方金额"},
                 {"0", "必须大于零"}, {"100.005", "借方金额"}};
    // The limits are inclusive: 5000 of 5000 passes and 5000.01 does not. A third decimal, as in
    // 100.005, is refused with the same 借方金额 wording as text that is no number, so it is not
    // rounded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const QString refusal = CheckRefund(input(c.amount), fee);
        if (!*c.refusal) EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
    }
    // A payee made of a blank counts as missing.
    RefundInput noPayee = input();
    noPayee.payee = " ";
    EXPECT_EQ(CheckRefund(noPayee, fee), "请输入收款人");
    // SaveRefund is called here without CheckRefund before it, and still refuses 6000 against a
    // fee of 5000. The empty tables below show that the refusal leaves no partial rows.
    EXPECT_THROW(refund(input("6000")), ConcurrencyError);
    EXPECT_EQ(count("报销单表"), 0);
    EXPECT_EQ(count("报销附件"), 0);
}

namespace {
// Carries the same subject, 2241, as the refund input below, so that collection and refund meet on
// one subject.
const RenovationChargeItem kRefundedDeposit{"装修押金", "13", "2241", "其他应付款"};

// A deposit of 5,000.00 collected on receipt SJ01 00000001, saved without printing, as the
// renovation screen saves it.
class CollectedDeposit : public RenovationTest {
protected:
    void SetUp() override {
        RenovationTest::SetUp();
        renovation_ = registerZhang();
        FeeGrid g;
        // The receipt has to be on file before the fee is entered, because the grid entry is given
        // its ID. A missing row would turn into ID 0 here without an error.
        const qint64 receipt = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000001'").toLongLong();
        EnterFee(g, kRefundedDeposit, "1", "5000", {"01 收据", false, {}}, false, "00000001", receipt);
        const RecordedFees recorded = RecordUnprintedGroups(db(), TestActor(), g, PlanCollection(g).groups, "张三", renovation_);
        fee_ = recorded.ids.value(1);
        // Names the receipt for the void and reopen calls, together with the state the lookup
        // expects to find it in.
        target_ = {receipt, "SJ01", "00000001", "已使用", "D01"};
    }
    RefundInput input() const {
        RefundInput in;
        in.feeId = fee_;
        in.item = "装修押金";
        in.summary = "退装修押金";
        in.subject = "2241";
        in.amount = "5000";
        in.payee = "张三";
        // Dated today, unlike the input of DepositRefund, so that the closed-period test can move
        // it back one day across the boundary.
        in.date = QDate(2024, 5, 21);
        return in;
    }
    RefundSaved refund(const RefundInput& in) { return SaveRefund(db(), in, "经理", "1001", "测试员", "D01", Today(), Now()); }
    LookupOutcome voidReceipt() { return VoidLookupReceipt(db(), target_, QDate(2024, 5, 21), "收错", "测试员"); }
    qint64 renovation_ = 0, fee_ = 0;
    LookupTarget target_;
};
}  // namespace

// A receipt saved without printing is stored as not printed: the lookup offers to void it.
TEST_F(CollectedDeposit, AReceiptSavedWithoutPrintingIsNotPrinted) {
    const auto detail = LoadLookupReceipt(db(), "SJ01", "00000001");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->无需打印票据);
    // InvariantBreaches returns one text per broken rule. An empty list means the books agree, and
    // joining the texts shows which rule failed.
    EXPECT_TRUE(ledger::InvariantBreaches(db()).isEmpty()) << ledger::InvariantBreaches(db()).join("\n").toStdString();
}

// The deposit leaves once: refunded, its receipt is not voided; voided, it is not refunded.
// Each refusal names the other document, and nothing of the refused side is written.
TEST_F(CollectedDeposit, ADepositLeavesOnce) {
    // The refund comes first here; AVoidedReceiptsDepositIsNotRefunded takes the opposite order.
    const RefundSaved saved = refund(input());
    const LookupOutcome o = voidReceipt();
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.message.contains(saved.voucherNumber)) << o.message.toStdString();
    // The refused void must leave the receipt issued and without a void date.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000001' AND 作废日期 IS NULL AND 开票日期 IS NOT NULL"), 1);
    EXPECT_FALSE(ReopenLookupReceipt(db(), target_).done);
    EXPECT_TRUE(ledger::InvariantBreaches(db()).isEmpty()) << ledger::InvariantBreaches(db()).join("\n").toStdString();
}

// Reopened, a fee receipt would leave its fees on a free number: refused in words.
TEST_F(CollectedDeposit, AFeeReceiptIsNotReopened) {
    const LookupOutcome o = ReopenLookupReceipt(db(), target_);
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.message.contains("装修收费，不能重开")) << o.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 票据编号 = '00000001' AND 入库单编号 = 'SJ01' AND 开票日期 IS NOT NULL"), 1);
    // The issue data has to survive along with the receipt row, since a reopening that failed
    // halfway could have removed one of them.
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '00000001' AND 入库单编号 = 'SJ01'"), 1);
}

TEST_F(CollectedDeposit, AVoidedReceiptsDepositIsNotRefunded) {
    ASSERT_TRUE(voidReceipt().done);
    // Caught by hand because EXPECT_THROW would not let the text be examined, and the text must
    // name the receipt and its book.
    try {
        refund(input());
        ADD_FAILURE() << "a deposit of a voided receipt was refunded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("票据00000001（票据簿SJ01）已作废")) << e.text().toStdString();
    }
    EXPECT_EQ(count("报销单表"), 0);
    EXPECT_EQ(count("报销单明细"), 0);
    EXPECT_EQ(count("报销附件"), 0);
    EXPECT_EQ(count("装修收款 WHERE 退款支付凭证编号 IS NOT NULL"), 0);
}

// The refund date is tested against the department's closed date, as every road that moves
// money tests its dates.
TEST_F(CollectedDeposit, ARefundDatedInAClosedPeriodIsRefused) {
    // The closed date is itself closed: 20 May is refused and 21 May, tried at the end, is
    // accepted. It is stored without a leading zero in the month, yet the message shows
    // 2024-05-20, so it has to be read as a date and not compared as text.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-5-20')");
    RefundInput in = input();
    in.date = QDate(2024, 5, 20);
    try {
        refund(in);
        ADD_FAILURE() << "a refund in a closed period was saved";
    } catch (const ledger::LedgerError& e) {
        EXPECT_EQ(e.reason(), ledger::Refusal::ClosedPeriod);
        EXPECT_TRUE(e.text().contains("2024-05-20")) << e.text().toStdString();
    }
    EXPECT_EQ(count("报销单表"), 0);
    EXPECT_EQ(count("装修收款 WHERE 退款支付凭证编号 IS NOT NULL"), 0);
    in.date = QDate(2024, 5, 21);
    EXPECT_NO_THROW(refund(in));
}

// The invariants name a refunded fee whose voucher lines are not its refund, and a voided
// receipt whose fee was refunded.
TEST_F(CollectedDeposit, TheInvariantsNameARefundThatLeftTwice) {
    const RefundSaved saved = refund(input());
    // The service would refuse both states, so they are written straight into the tables: a
    // voucher line of 500 against a refund of 5000, then a void date on the refunded receipt.
    db().exec("UPDATE 报销单明细 SET 金额 = 500");
    db().exec("UPDATE 票据 SET 作废日期 = '2024-05-21' WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000001'");
    const QString breaches = ledger::InvariantBreaches(db()).join("\n");
    EXPECT_TRUE(breaches.contains("退款凭证" + saved.voucherNumber + "有1行明细、合计 500.00")) << breaches.toStdString();
    EXPECT_TRUE(breaches.contains("票据00000001（票据簿SJ01）已作废")) << breaches.toStdString();
    db().exec("UPDATE 装修收款 SET 金额 = 4000");
    db().exec("UPDATE 票据 SET 作废日期 = NULL");
    // The voucher line is still 500 at this point, so other breaches remain in the list. The test
    // therefore looks for its own sentence and does not compare the whole text.
    EXPECT_TRUE(ledger::InvariantBreaches(db()).join("\n").contains("装修收费合计 4000.00 与其明细合计 5000.00 不符"));
}
