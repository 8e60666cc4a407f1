/*
 * These tests gather one department's prepaid receivables for a charge month into a proposal of
 * paired debit and credit lines, save it as a transfer voucher and void it again. SetUp fills the
 * database with receivables and sorts their ids by expected outcome, and the tests then compare
 * those ids with what the gathering returns and with the voucher number stored on each WYZJ row. A
 * proposal is gathered first and saved later, so a test can change the database in between. The
 * last two tests only gather: one from a month without prepayments, one from months stored with
 * spaces.
 */
#include "accounting/transfer_voucher.h"
#include "accounting/voucher_records.h"
#include "accounting_fixture.h"
#include "common/clock.h"
#include "ledger/ledger.h"
#include "support/builders.h"
#include <QSqlQuery>

namespace {

// June 2024 of D01, gathered on 17 July 2024:
//   H1 物业管理费 202406 paid 2024-05-20 (this year), H2 202406 paid 2023-12-15 (an earlier year),
//   parking registration P1 (no household, no customer) 停车费 202406 paid 2024-05-25;
//   not taken: H3 paid in June, H4 unpaid, H5 on another voucher, H1's July, H1's 公共能耗费 (no
//   prepaid item), D02's household, P2 with a customer number;
//   H1's 装修管理费 202406 is a prepaid item (预收明年 only) without a debit subject: no line, no mark.
class TransferVoucherTest : public AccountingTest {
protected:
    void SetUp() override {
        AccountingTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the inserts below would run on a half-prepared database.
        if (HasFatalFailure()) return;
        SetFixedClock(QDateTime(QDate(2024, 7, 17), QTime(9, 0)));
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES ('01', '物业管理费', '510101'), ('04', '停车费', '510104'), "
                  "('06', '公共能耗费', '510105'), ('07', '装修管理费', '510106')");
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('220303', '预收停车费')");
        // 停车费 gets only a 预收当年 subject, which is enough for P1: it was paid in 2024 for a month of
        // 2024.
        db().exec("INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) VALUES "
                  "('04', '停车费', '预收当年', '220303'), ('07', '装修管理费', '预收明年', '220301')");
        MakeOffice(db(), {.code = "01", .dept = "D01"});
        MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D02"});
        const qint64 b1 = MakeBuilding(db(), {.office = "01"});
        const qint64 b2 = MakeBuilding(db(), {.office = "02"});
        // Index i gives H1 to H5 in rooms 101 to 105; h[0] stays 0 and h[6] is the household of
        // D02.
        for (int i = 1; i <= 5; ++i)
            h[i] = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b1, .room = QString::number(100 + i)})});
        h[6] = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b2})});
        // Both registrations get the same 停车费 of 300 paid on the same day, so the customer number
        // of p2 is what tells them apart.
        p1 = db().insertReturningId("INSERT INTO 车位申请登记表 (管理处, 车主姓名) VALUES ('01', '周杰') RETURNING 登记ID");
        p2 = db().insertReturningId("INSERT INTO 车位申请登记表 (管理处, 客户编号) VALUES ('01', 'K01') RETURNING 登记ID");
        // The order of appending matters, because the test compares this list element by element
        // with the proposal's receivables.
        taken << paid(h[1], "01", "202406", "2024-05-20") << paid(h[2], "01", "202406", "2023-12-15");
        taken << MakeReceivable(db(), {.item = "04", .month = "202406", .amount = Y(300), .state = ReceivableSpec::Collected,
                                       .collectedOn = "2024-05-25", .registration = p1});
        others << paid(h[3], "01", "202406", "2024-06-02");
        others << MakeReceivable(db(), {.household = h[4], .item = "01", .month = "202406", .amount = Y(106)});
        // Kept out of `others`, whose members must show no voucher at all: this one must still
        // carry its own number after saving and after voiding.
        onOther = MakeReceivable(db(), {.household = h[5], .item = "01", .month = "202406", .amount = Y(106),
                                        .state = ReceivableSpec::Collected, .collectedOn = "2024-04-01",
                                        .voucher = "C202405000003"});
        others << paid(h[1], "01", "202407", "2024-05-20") << paid(h[1], "06", "202406", "2024-05-20")
               << paid(h[6], "01", "202406", "2024-05-20");
        others << MakeReceivable(db(), {.item = "04", .month = "202406", .amount = Y(300), .state = ReceivableSpec::Collected,
                                        .collectedOn = "2024-05-25", .registration = p2});
        // Paid in 2024 for a month of 2024, it would need a 预收当年 subject, which item 07 lacks, so
        // its 106 is no part of the total of 512.
        noSubject = paid(h[1], "07", "202406", "2024-05-20");
    }
    void TearDown() override {
        SetFixedClock(QDateTime());
        AccountingTest::TearDown();
    }
    qint64 paid(qint64 household, const QString& item, const QString& month, const QString& on) {
        return MakeReceivable(db(), {.household = household, .item = item, .month = month, .amount = Y(106),
                                     .state = ReceivableSpec::Collected, .collectedOn = on});
    }
    // Only Null reads as "-"; an empty string would come back as "" and fail the comparisons, so
    // voiding has to restore Null.
    QString voucherOf(qint64 zjId) {
        const QVariant v = db().scalar("SELECT 凭证号码 FROM WYZJ WHERE ZJ_ID = ?", {zjId});
        return v.isNull() ? QStringLiteral("-") : v.toString();
    }
    qint64 h[7] = {};
    qint64 p1 = 0, p2 = 0, onOther = 0, noSubject = 0;
    QList<qint64> taken, others;
};

}  // namespace

TEST_F(TransferVoucherTest, GathersPairsOfLinesAndMarksExactlyTheReceivablesItSummed) {
    // H3 paid on 2 June, before the 15th, and is still not taken: a prepayment has to be paid
    // before the charge month begins, not merely before the day passed here.
    const TransferProposal p = GatherTransferVoucher(db(), "D01", QDate(2024, 6, 15));
    struct L {
        QString summary, code, name;
        double debit, credit;
    };
    // Each group is a debit line followed by its credit line, and the earlier year's prepayment
    // precedes this year's although H1 was inserted before H2. A 0 stands for a side that must be
    // absent.
    const std::vector<L> want = {
        {"历年预收物业管理费款", "220301", "预收物业服务费", 106, 0}, {"物业管理费收入", "510101", "物业服务收入", 0, 106},
        {"今年预收物业管理费款", "220301", "预收物业服务费", 106, 0}, {"物业管理费收入", "510101", "物业服务收入", 0, 106},
        {"今年预收停车费款", "220303", "预收停车费", 300, 0},         {"停车费收入", "510104", "停车服务收入", 0, 300},
    };
    const std::vector<VoucherLine> lines = p.sheets.lines();
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].summary, want[i].summary);
        EXPECT_EQ(lines[i].code, want[i].code);
        EXPECT_EQ(lines[i].name, want[i].name);
        EXPECT_EQ(lines[i].debit.has_value(), want[i].debit != 0);
        EXPECT_EQ(lines[i].credit.has_value(), want[i].credit != 0);
        // One side is empty and counts as zero, so the sum is the amount of the side that is set,
        // such as 106 + 0.
        EXPECT_EQ(lines[i].debit.value_or(Money()) + lines[i].credit.value_or(Money()), Y(want[i].debit + want[i].credit));
    }
    // 106 of H1, 106 of H2 and 300 of P1, counted on one side only.
    EXPECT_EQ(p.total, Y(512));
    EXPECT_EQ(p.sheets.count(), 1);
    EXPECT_EQ(QList<qint64>(p.receivables.begin(), p.receivables.end()), taken);

    // The month picker may move on after the gathering: the voucher keeps the gathered month.
    const SavedVoucher v = SaveTransferVoucher(db(), ledger::CurrentActor(), p);
    // The number takes 202406 from the gathered date, although the fixed clock stands in July.
    EXPECT_EQ(v.number, "C202406000001");
    QSqlQuery q = db().exec("SELECT 凭证日期, 收款方式, 金额, 借方金额, 转帐, 摘要 FROM 收入凭证 WHERE ID = ?", {v.id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2024-06-15");
    // The column must hold an empty string, not Null; toString() gives "" for both, so the next
    // check alone could not tell them apart.
    EXPECT_FALSE(q.value(1).isNull());
    EXPECT_EQ(q.value(1).toString(), "");
    EXPECT_EQ(Money::FromVariant(q.value(2)), Y(512));
    EXPECT_EQ(Money::FromVariant(q.value(3)), Y(512));
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toString(), "历年预收物业管理费款");
    const std::vector<VoucherLine> stored = ReadVoucherLines(db(), v.id);
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_FALSE(stored[0].credit);
    EXPECT_FALSE(stored[1].debit);
    for (qint64 id : taken) EXPECT_EQ(voucherOf(id), v.number);
    for (qint64 id : others) EXPECT_EQ(voucherOf(id), "-");
    EXPECT_EQ(voucherOf(noSubject), "-");
    EXPECT_EQ(voucherOf(onOther), "C202405000003");
    // Gathered again, the month has nothing left.
    EXPECT_FALSE(GatherTransferVoucher(db(), "D01", QDate(2024, 6, 15)).confirmable());

    VoidVoucher(db(), ledger::CurrentActor(), v.id);
    for (qint64 id : taken) EXPECT_EQ(voucherOf(id), "-");
    EXPECT_EQ(voucherOf(onOther), "C202405000003");
    EXPECT_EQ(count("票据 WHERE 收款凭证编号 IS NOT NULL"), 0);
}

TEST_F(TransferVoucherTest, AReceivableTakenMeanwhileRefusesTheWholeConfirmation) {
    const TransferProposal p = GatherTransferVoucher(db(), "D01", QDate(2024, 6, 15));
    std::unique_ptr<Db> other = openSecond();
    // This save comes after `p` was gathered, so `p` still lists receivables that now carry the
    // first voucher's number.
    SaveTransferVoucher(*other, ledger::CurrentActor(), GatherTransferVoucher(*other, "D01", QDate(2024, 6, 15)));
    EXPECT_THROW(SaveTransferVoucher(db(), ledger::CurrentActor(), p), ledger::LedgerError);
    EXPECT_EQ(count("收入凭证"), 1);
    // Six lines are those of the first voucher alone, so the refused save left neither a header
    // nor lines behind.
    EXPECT_EQ(count("收入凭证明细"), 6);
}

TEST_F(TransferVoucherTest, AMonthWithoutPrepaymentsIsEmpty) {
    const TransferProposal p = GatherTransferVoucher(db(), "D01", QDate(2024, 1, 15));
    EXPECT_FALSE(p.confirmable());
    // Even without lines the proposal has one sheet, so the sheet count cannot show that it is
    // empty; hasLines() does.
    EXPECT_EQ(p.sheets.count(), 1);
    EXPECT_FALSE(p.sheets.hasLines());
}

// A charge month stored with spaces around it is that month: the voucher takes the same
// receivables with the same lines.
TEST_F(TransferVoucherTest, AMonthStoredWithSpacesAroundIsThatMonth) {
    const std::vector<VoucherLine> plain = GatherTransferVoucher(db(), "D01", QDate(2024, 6, 15)).sheets.lines();
    ASSERT_EQ(plain.size(), 6u);
    for (const char* stored : {"' ' || ZJ_CNY", "ZJ_CNY || '  '"}) {
        SCOPED_TRACE(stored);
        // Every row is changed, including those that must stay out, so H1's 202407 must also still
        // be recognised as another month.
        db().exec(QStringLiteral("UPDATE WYZJ SET ZJ_CNY = %1").arg(QString::fromUtf8(stored)));
        const TransferProposal p = GatherTransferVoucher(db(), "D01", QDate(2024, 6, 15));
        EXPECT_EQ(p.total, Y(512));
        EXPECT_EQ(QList<qint64>(p.receivables.begin(), p.receivables.end()), taken);
        const std::vector<VoucherLine> lines = p.sheets.lines();
        ASSERT_EQ(lines.size(), plain.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].summary, plain[i].summary);
        // Takes the spaces off again so that the second form is tried on plain months, not on top
        // of the first.
        db().exec("UPDATE WYZJ SET ZJ_CNY = TRIM(ZJ_CNY)");
    }
}
