#include "accounting/income_voucher.h"
#include "accounting/transfer_voucher.h"
#include "accounting/voucher_records.h"
#include "common/clock.h"
#include "ledger/receipts.h"
#include "receipts/receipt_lookup.h"
#include "support/builders.h"
#include "support/db_fixture.h"

// A receipt number issued again is booked by the next voucher as the receipt it now is: the
// vouchers that booked the receipt it was (and their links) are not carried over.
namespace {

// Office 01 of department D01 with 张三's room; 物业管理费 (01), booked as 收当年 510101, 收历年
// 112201 and prepaid 220301 (its VAT 22210101); the receipt book SJ01 (00000001 to 00000003) of
// D01; cash. The clerk's day: 30 November 2026; 张三 owes December's 212.00.
class ReceiptReissue : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoginAs("1001", "D01");
        SetFixedClock(QDateTime(QDate(2026, 11, 30), QTime(9, 0)));
        MakeOffice(db(), {.code = "01", .name = "东城管理处", .dept = "D01"});
        zh_ = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = MakeBuilding(db(), {.office = "01"})}), .name = "张三"});
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES ('01', '物业管理费', '510101')");
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('510101', '物业服务收入'), ('112201', '应收物业服务费'), "
                  "('220301', '预收物业服务费'), ('22210101', '销项税额')");
        db().exec("INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) VALUES "
                  "('01', '物业管理费', '收当年', '510101'), ('01', '物业管理费', '收历年', '112201'), "
                  "('01', '物业管理费', '预收当年', '220301'), ('01', '物业管理费', '预收明年', '220301')");
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别) VALUES ('SJ', '收据', 0, '收据')");
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('SJ01', 'SJ')");
        for (const char* n : {"00000001", "00000002", "00000003"}) MakeReceipt(db(), {.book = "SJ01", .number = n});
        db().exec("INSERT INTO 收款方式列表 (收款方式, 对应科目, 手续费, 费率) VALUES ('现金', '1001', 0, 0)");
        zj_ = MakeReceivable(db(), {.household = zh_, .item = "01", .month = "202612", .amount = Money::Yuan(212)});
    }
    void TearDown() override {
        SetFixedClock({});
        DbTest::TearDown();
    }
    ledger::Actor clerk() const {
        return {"1001", "测试员", "D01", QDate(2026, 11, 30), QDateTime(QDate(2026, 11, 30), QTime(9, 0))};
    }
    // The desk collects 张三's 212.00 (VAT 12.00) on SJ01 `number` on `day`.
    void desk(const QString& number, const QString& day) {
        ledger::CollectionPost post;
        post.receipt = {0, QStringLiteral("SJ01"), number};
        ledger::ReceiptIssue& h = post.header;
        h.issueDate = h.collectDate = day;
        h.issuer = h.payee = QStringLiteral("测试员");
        h.payer = QStringLiteral("张三");
        h.office = QStringLiteral("01");
        h.amount = Money::Yuan(212);
        h.tax = Money::Yuan(12);
        h.method = QStringLiteral("现金");
        h.link = {ledger::ReceiptPayer::Kind::Household, zh_};
        ledger::ReceiptLineRow line;
        line.项目 = QStringLiteral("物业管理费");
        line.金额 = Money::Yuan(212);
        line.税率 = 0.06;
        line.税额 = Money::Yuan(12);
        line.收费项目代号 = QStringLiteral("01");
        line.科目代号 = QStringLiteral("510101");
        line.应税科目 = QStringLiteral("22210101");
        post.lines = {line};
        post.postings = {{zj_, Money::Yuan(212), Money::Yuan(200)}};
        post.payment.date = day;
        post.payment.method = h.method;
        Transaction t(db());
        ledger::IssueAndPost(db(), clerk(), post, ledger::NotTested(QStringLiteral("the test's desk")));
        t.commit();
    }
    // The cash income voucher D01 gathers by the end of November.
    IncomeProposal gather() {
        choices_ = LoadPaymentChoices(db());
        IncomeGathering g;
        g.deptCode = "D01";
        g.cutoff = QDate(2026, 11, 30);
        g.choice = &choices_.front();
        g.methods = ChosenPaymentMethods(choices_, 0);
        g.feeText = "0";
        return GatherIncomeVoucher(db(), g);
    }
    // What it books: "amount | tax" of its attachments; what December's transfer voucher moves.
    QString booked() {
        const IncomeProposal p = gather();
        const TransferProposal t = GatherTransferVoucher(db(), "D01", QDate(2026, 12, 1));
        return p.attachmentAmount().toString(2) + QStringLiteral(" | ") + p.attachmentTax().toString(2) + QStringLiteral(" | ") +
               t.total.toString(2);
    }
    QString reopen(const QString& number) {
        const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = ?", {number}).toLongLong();
        const LookupOutcome out = ReopenLookupReceipt(db(), {id, "SJ01", number, {}, "D01"});
        return out.done ? QStringLiteral("done") : out.message;
    }
    std::vector<PaymentChoice> choices_;
    qint64 zh_ = 0, zj_ = 0;
};

}  // namespace

// A receipt booked by the income voucher and its row by December's transfer voucher is reopened
// only once both are voided, the lookup naming each in turn; each void frees what it booked.
// The number issued again for the same money is booked again, once, by both.
TEST_F(ReceiptReissue, AReceiptIsReopenedOnceItsVouchersAreVoidedAndBookedAgainWhenIssuedAnew) {
    desk("00000001", "2026-11-20");
    ASSERT_EQ(booked(), "212.00 | 12.00 | 212.00");
    const SavedVoucher income = SaveIncomeVoucher(db(), clerk(), gather());
    const SavedVoucher transfer = SaveTransferVoucher(db(), clerk(), GatherTransferVoucher(db(), "D01", QDate(2026, 12, 1)));
    ASSERT_EQ(booked(), "0.00 | 0.00 | 0.00");

    EXPECT_EQ(reopen("00000001"), QStringLiteral("票据00000001当前状态为“已生成凭证[%1]”，不能重开。").arg(income.number));
    VoidVoucher(db(), clerk(), income.id);
    EXPECT_EQ(reopen("00000001"),
              QStringLiteral("票据00000001（票据簿SJ01）已由凭证%1记账，不能重开！请先作废凭证。").arg(transfer.number));
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND ZJ_SKRQ = '2026-11-20'", {zj_}), 1);
    VoidVoucher(db(), clerk(), transfer.id);
    EXPECT_EQ(reopen("00000001"), "done");

    desk("00000001", "2026-11-25");
    EXPECT_EQ(booked(), "212.00 | 12.00 | 212.00");
}

// A free number an older version or another program left carrying the links of the receipt it
// was (its collection, tax, refund and exchange booked), and an open row still carrying the
// transfer voucher of a collection undone: collected anew on the desk, the money is the new
// receipt's and books as such, on the income voucher and on December's transfer voucher.
TEST_F(ReceiptReissue, AFreeNumberAndAnOpenRowCarryingOldVoucherLinksAreBookedWhenCollected) {
    db().exec("UPDATE 票据 SET 收款凭证编号 = 'I202610000001', 税额凭证编号 = 'I202610000001', 退票凭证编号 = 'I202610000002', "
              "内换凭证编号 = 'I202610000003' WHERE 票据编号 = '00000002'");
    db().exec("UPDATE WYZJ SET 凭证号码 = 'C202612000001' WHERE ZJ_ID = ?", {zj_});
    desk("00000002", "2026-11-20");
    EXPECT_EQ(booked(), "212.00 | 12.00 | 212.00");
    EXPECT_EQ(count("票据 WHERE 票据编号 = '00000002' AND COALESCE(收款凭证编号, 税额凭证编号, 退票凭证编号, 内换凭证编号) IS NULL"), 1);
}
