#include "accounting/income_voucher.h"
#include "accounting/voucher_records.h"
#include "accounting_fixture.h"
#include "common/clock.h"
#include "ledger/ledger.h"
#include <QSqlQuery>

namespace {

struct CreditLine {
    QString code, summary, name;
    double amount;
};

class IncomeVoucherTest : public AccountingTest {
protected:
    void SetUp() override {
        AccountingTest::SetUp();
        if (HasFatalFailure()) return;
        SetFixedClock(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        choices = LoadPaymentChoices(db());
    }
    void TearDown() override {
        SetFixedClock(QDateTime());
        AccountingTest::TearDown();
    }
    int choice(const QString& text) const {
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].text == text) return int(i);
        return -1;
    }
    IncomeProposal gather(const QString& method, const QDate& cutoff, const QString& fee = QStringLiteral("0")) {
        IncomeGathering g;
        g.deptCode = QStringLiteral("D01");
        g.cutoff = cutoff;
        const int i = choice(method);
        g.choice = i < 0 ? nullptr : &choices[size_t(i)];
        g.methods = ChosenPaymentMethods(choices, i);
        g.feeText = fee;
        return GatherIncomeVoucher(db(), g);
    }
    static ledger::Actor actor() {
        ledger::Actor a;
        a.userCode = QStringLiteral("1001");
        a.userName = QStringLiteral(" 张明 ");
        a.deptCode = QStringLiteral("D01");
        a.now = Now();
        a.today = a.now.date();
        return a;
    }
    std::vector<PaymentChoice> choices;
};

// The month of May 2024 in cash, worked out by hand:
//   R1 SJ01/1  collected 05-10: receivables 物业管理费 202312 (收入 100), 202405 (收入 100),
//              202406 (106, 收入 0: the amount counts), 202501 (收入 100); 公共能耗费 202405 (20) and
//              202312 (20); lines 物业管理费 358 tax 18, 公共能耗费 40
//   R2 SJ01/2  collected 05-12: a non-daily line 装修管理费 53 tax 3
//   R3 SJ01/3  pre-issued 05-20 by 银行转账, unpaid: its VAT 6 is booked, nothing else
//   R4 SJ01/4  issued 05-25 by 银行转账, paid 06-03: books nothing, so it is no attachment
//   R5 SJ01/5  booked in April, refunded 05-15: line 物业管理费 212 tax 12 reversed
//   R6 SJ01/6  booked in March, exchanged 05-18: line 公共能耗费 30 reversed
//   R7 SJ01/7  collected 05-05 and refunded 05-28, never booked: 押金 500 in and out, counted once
//   R8 DE01    quota 5001, 5002, 5004 paid 05-06 by 张三 (5003 booked by another voucher), and
//              5010 by 李四: 停车费 10 each
//   R9 ZD01/1  a generated number collected 05-30: 停车费 15
//   R13 XX01/1 a book of unknown kind collected 05-09: a line 其他收入 8 on subject 9999
//   and receipts that never come in: another department's, a voided one, one of 银行卡.
// Every income has its subject (公共能耗费 收历年 on 112202); IncomeWithoutASubject takes
// that and 9999 away.
class MayOfDeptD01 : public IncomeVoucherTest {
protected:
    void SetUp() override {
        IncomeVoucherTest::SetUp();
        if (HasFatalFailure()) return;
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('112202', '应收公共能耗费'), ('9999', '其他收入')");
        db().exec("INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) VALUES "
                  "('06', '公共能耗费', '收历年', '112202')");
        const qint64 r1 = receipt({.number = "00000001", .issued = "2024-05-10", .collected = "2024-05-10",
                                   .amount = Y(398), .tax = Y(18)});
        line(r1, "物业管理费", Y(358), Y(18), "510101", "01", false);
        line(r1, "公共能耗费", Y(40), Y(0), "510105", "06", false);
        receivable("SJ01", "00000001", "01", "202312", Y(106), Y(100), "2024-05-10");
        receivable("SJ01", "00000001", "01", "202405", Y(106), Y(100), "2024-05-10");
        receivable("SJ01", "00000001", "01", "202406", Y(106), Y(0), "2024-05-10");
        receivable("SJ01", "00000001", "01", "202501", Y(106), Y(100), "2024-05-10");
        receivable("SJ01", "00000001", "06", "202405", Y(20), Y(20), "2024-05-10");
        receivable("SJ01", "00000001", "06", "202312", Y(20), Y(20), "2024-05-10");
        const qint64 r2 = receipt({.number = "00000002", .issued = "2024-05-12", .collected = "2024-05-12",
                                   .amount = Y(53), .tax = Y(3)});
        line(r2, "装修管理费", Y(53), Y(3), "510106", QString(), true);
        const qint64 r3 = receipt({.number = "00000003", .issued = "2024-05-20", .method = "银行转账",
                                   .amount = Y(106), .tax = Y(6), .preIssued = true});
        line(r3, "物业管理费", Y(106), Y(6), "510101", "01", false);
        const qint64 r4 = receipt({.number = "00000004", .issued = "2024-05-25", .collected = "2024-06-03",
                                   .method = "银行转账", .amount = Y(106), .tax = Y(6)});
        line(r4, "物业管理费", Y(106), Y(6), "510101", "01", false);
        const qint64 r5 = receipt({.number = "00000005", .issued = "2024-04-02", .collected = "2024-04-02",
                                   .amount = Y(212), .tax = Y(12), .refunded = "2024-05-15",
                                   .collectionVoucher = "I202404000007", .taxVoucher = "I202404000007"});
        line(r5, "物业管理费", Y(212), Y(12), "510101", "01", false);
        const qint64 r6 = receipt({.number = "00000006", .issued = "2024-03-01", .collected = "2024-03-01",
                                   .amount = Y(30), .exchanged = "2024-05-18", .collectionVoucher = "I202403000002",
                                   .taxVoucher = "I202403000002"});
        line(r6, "公共能耗费", Y(30), Y(0), "510105", "06", false);
        const qint64 r7 = receipt({.number = "00000007", .issued = "2024-05-05", .collected = "2024-05-05",
                                   .amount = Y(500), .refunded = "2024-05-28"});
        line(r7, "押金", Y(500), Y(0), "2241", QString(), true, QString());
        for (const char* n : {"00005001", "00005002", "00005003", "00005004", "00005010"}) {
            const bool other = QLatin1String(n) == QLatin1String("00005003");
            const qint64 q = receipt({.book = "DE01", .number = n, .issued = "2024-05-06", .collected = "2024-05-06",
                                      .amount = Y(10), .collectionVoucher = other ? "I202404000009" : "",
                                      .taxVoucher = other ? "I202404000009" : "",
                                      .payer = QLatin1String(n) == QLatin1String("00005010") ? "李四" : "张三"});
            line(q, "停车费", Y(10), Y(0), "510104", QString(), true);
        }
        const qint64 r9 = receipt({.book = "ZD01", .number = "00000001", .issued = "2024-05-30",
                                   .collected = "2024-05-30", .amount = Y(15)});
        line(r9, "停车费", Y(15), Y(0), "510104", QString(), true);
        const qint64 r13 = receipt({.book = "XX01", .number = "00000001", .issued = "2024-05-09",
                                    .collected = "2024-05-09", .amount = Y(8)});
        line(r13, "其他收入", Y(8), Y(0), "9999", QString(), true);
        // Never taken.
        line(receipt({.number = "00000010", .issued = "2024-05-10", .collected = "2024-05-10", .amount = Y(50),
                      .dept = "D02"}),
             "停车费", Y(50), Y(0), "510104", QString(), true);
        line(receipt({.number = "00000011", .issued = "2024-05-10", .collected = "2024-05-10", .amount = Y(50),
                      .voided = "2024-05-11"}),
             "停车费", Y(50), Y(0), "510104", QString(), true);
        line(receipt({.number = "00000012", .issued = "2024-05-10", .collected = "2024-05-10", .method = "银行卡",
                      .amount = Y(50)}),
             "停车费", Y(50), Y(0), "510104", QString(), true);
    }
};

}  // namespace

TEST_F(MayOfDeptD01, GathersCreditLinesAndAttachmentsWorkedOutByHand) {
    const IncomeProposal p = gather("现金", QDate(2024, 5, 31));
    const std::vector<CreditLine> want = {
        {"112201", "收历年物业管理费", "应收物业服务费", 100},
        {"112202", "收历年公共能耗费", "应收公共能耗费", 20},
        {"220301", "预收当年物业管理费", "预收物业服务费", 106},
        {"220301", "预收明年物业管理费", "预收物业服务费", 100},
        {"22210101", "增值税额", "销项税额", 18 + 3 + 6 - 12},
        {"510101", "收当年物业管理费", "物业服务收入", 100},
        {"510101", "物业管理费", "物业服务收入", -200},
        {"510104", "停车费", "停车服务收入", 30 + 10 + 15},
        {"510105", "公共能耗费", "公共能耗收入", -30},
        {"510105", "收当年公共能耗费", "公共能耗收入", 20},
        {"510106", "装修管理费", "装修管理收入", 50},
        {"9999", "其他收入", "其他收入", 8},
    };
    ASSERT_EQ(p.lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.lines[i].code, want[i].code);
        EXPECT_EQ(p.lines[i].summary, want[i].summary);
        EXPECT_EQ(p.lines[i].name, want[i].name);
        EXPECT_EQ(*p.lines[i].credit, Y(want[i].amount));
        EXPECT_FALSE(p.lines[i].debit);
    }
    EXPECT_EQ(p.total, Y(344));
    EXPECT_FALSE(p.fee);
    EXPECT_EQ(p.sheets.count(), 2);  // twelve lines: seven and five

    struct Att {
        QString book, number, payer;
        double amount, tax;
    };
    const std::vector<Att> atts = {
        {"SJ01", "00000001", " 张三", 398, 18},        {"SJ01", "00000002", " 张三", 53, 3},
        {"SJ01", "00000003(预开)", " 张三", 6, 6},     {"SJ01", "00000005(退票)", " 张三", -212, -12},
        {"SJ01", "00000006(换票)", " 张三", -30, 0},   {"SJ01", "00000007(退票)", " 张三", 0, 0},
        {"XX01", "00000001", " 张三", 8, 0},           {"ZD01", "00000001", " 张三", 15, 0},
        {"DE01", "00005001-00005004", "张三", 30, 0},  {"DE01", "00005010-00005010", "李四", 10, 0},
    };
    ASSERT_EQ(p.attachments.size(), atts.size());
    for (size_t i = 0; i < atts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.attachments[i].row.book, atts[i].book);
        EXPECT_EQ(p.attachments[i].row.number, atts[i].number);
        EXPECT_EQ(p.attachments[i].row.payer, atts[i].payer);
        EXPECT_EQ(p.attachments[i].row.amount, Y(atts[i].amount));
        EXPECT_EQ(p.attachments[i].row.tax, Y(atts[i].tax));
    }
    // Eight single receipts, three of the range 5001-5004 (5003 is another voucher's) and one.
    EXPECT_EQ(p.attachmentCount, 12);
    EXPECT_EQ(p.bookings.size(), 12u);
}

// A charge month stored with spaces around it is of its period: the same credit lines.
TEST_F(MayOfDeptD01, AMonthStoredWithSpacesAroundIsOfItsPeriod) {
    const auto lines = [&] {
        QStringList out;
        for (const VoucherLine& l : gather("现金", QDate(2024, 5, 31)).lines)
            out << l.code + u' ' + l.summary + u' ' + l.credit.value_or(Money()).toString(2);
        return out;
    };
    const QStringList plain = lines();
    ASSERT_TRUE(plain.contains("220301 预收当年物业管理费 106.00"));
    for (const char* stored : {"' ' || ZJ_CNY", "ZJ_CNY || ' '"}) {
        db().exec(QStringLiteral("UPDATE WYZJ SET ZJ_CNY = %1 WHERE ZJ_CNY <> ''").arg(QString::fromUtf8(stored)));
        EXPECT_EQ(lines(), plain) << stored;
        db().exec("UPDATE WYZJ SET ZJ_CNY = TRIM(ZJ_CNY)");
    }
}

// A receivable without a valid charge month (Null, empty, or a text that is no month) is of no
// later month, so no prepayment: each kind books its money as income of earlier years, and the
// voucher's total stays that of its receipts.
TEST_F(MayOfDeptD01, AReceivableWithoutAValidMonthIsIncomeOfEarlierYears) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    const auto lines = [&](Money* total) {
        QStringList out;
        const IncomeProposal p = gather("现金", QDate(2024, 5, 31));
        for (const VoucherLine& l : p.lines)
            if (l.summary.endsWith("物业管理费")) out << l.code + u' ' + l.summary + u' ' + l.credit.value_or(Money()).toString(2);
        *total = p.total;
        return out;
    };
    qint64 june = 0;
    {
        QSqlQuery q = db().exec("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202406'");
        ASSERT_TRUE(q.next());
        june = q.value(0).toLongLong();
    }
    for (const char* stored : {"NULL", "''", "'202413'", "'2024'", "'20240６'"}) {
        db().exec(QStringLiteral("UPDATE WYZJ SET ZJ_CNY = %1 WHERE ZJ_ID = ?").arg(QString::fromUtf8(stored)), {june});
        ASSERT_EQ(count("WYZJ WHERE ZJ_ID = ? AND 有效收费年月 IS NULL", {june}), 1) << stored;
        Money total;
        EXPECT_EQ(lines(&total), (QStringList{"112201 收历年物业管理费 206.00", "220301 预收明年物业管理费 100.00",
                                              "510101 收当年物业管理费 100.00", "510101 物业管理费 -200.00"}))
            << stored;
        EXPECT_EQ(total, Y(344)) << stored;
    }
}

TEST_F(MayOfDeptD01, ConfirmingMarksExactlyWhatWasBookedAndVoidingClearsExactlyThat) {
    const IncomeProposal p = gather("现金", QDate(2024, 5, 31));
    const SavedVoucher v = SaveIncomeVoucher(db(), actor(), p);
    EXPECT_EQ(v.number, "I202406000001");
    const QString V = v.number;
    struct Expect {
        QString book, number, marks;
    };
    const std::vector<Expect> booked = {
        {"SJ01", "00000001", V + "|" + V + "|-|-"},
        {"SJ01", "00000002", V + "|" + V + "|-|-"},
        {"SJ01", "00000003", "-|" + V + "|-|-"},
        {"SJ01", "00000004", "-|-|-|-"},
        {"SJ01", "00000005", "I202404000007|I202404000007|" + V + "|-"},
        {"SJ01", "00000006", "I202403000002|I202403000002|-|" + V},
        {"SJ01", "00000007", V + "|" + V + "|" + V + "|-"},
        {"DE01", "00005001", V + "|" + V + "|-|-"},
        {"DE01", "00005002", V + "|" + V + "|-|-"},
        {"DE01", "00005003", "I202404000009|I202404000009|-|-"},
        {"DE01", "00005004", V + "|" + V + "|-|-"},
        {"DE01", "00005010", V + "|" + V + "|-|-"},
        {"ZD01", "00000001", V + "|" + V + "|-|-"},
        {"XX01", "00000001", V + "|" + V + "|-|-"},
        {"SJ01", "00000010", "-|-|-|-"},
        {"SJ01", "00000011", "-|-|-|-"},
        {"SJ01", "00000012", "-|-|-|-"},
    };
    for (const Expect& e : booked) EXPECT_EQ(marks(e.book, e.number), e.marks) << e.book.toStdString() << e.number.toStdString();

    // The stored voucher: header, lines in their order, the attachment list as listed.
    {
    QSqlQuery q = db().exec("SELECT 凭证编号, 流水号, 收款部门编号, 凭证日期, 收款方式, 摘要, 金额, 制单人, 借方金额, 转帐 FROM 收入凭证");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), "D01");
    EXPECT_EQ(q.value(3).toString(), "2024-06-03");
    EXPECT_EQ(q.value(4).toString(), "现金");
    EXPECT_EQ(q.value(5).toString(), "收历年物业管理费");
    EXPECT_EQ(Money::FromVariant(q.value(6)), Y(344));
    EXPECT_EQ(q.value(7).toString(), "张明");
    EXPECT_TRUE(q.value(8).isNull());
    EXPECT_TRUE(q.value(9).isNull());
    }
    const std::vector<VoucherLine> lines = ReadVoucherLines(db(), v.id);
    ASSERT_EQ(lines.size(), p.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].summary, p.lines[i].summary);
    const std::vector<VoucherAttachment> rows = ReadVoucherAttachments(db(), v.id);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[8].number, "00005001-00005004");
    EXPECT_EQ(rows[8].receiptCount(), 4);
    // Receipts booked by collection, refund or exchange (R3 only by its VAT).
    EXPECT_EQ(CountVoucherReceipts(db(), V), 11);

    // A second gathering of the month finds nothing left.
    const IncomeProposal again = gather("现金", QDate(2024, 5, 31));
    EXPECT_TRUE(again.lines.empty());
    EXPECT_TRUE(again.attachments.empty());

    VoidVoucher(db(), actor(), v.id);
    for (const Expect& e : booked) {
        QString before = e.marks;
        before.replace(V, QStringLiteral("-"));
        EXPECT_EQ(marks(e.book, e.number), before) << e.book.toStdString() << e.number.toStdString();
    }
    EXPECT_EQ(db().scalar("SELECT 作废日期 FROM 收入凭证 WHERE ID = ?", {v.id}).toString(), "2024-06-03");
    // Freed, the receipts are gathered again, and the next number follows the voided one.
    const IncomeProposal third = gather("现金", QDate(2024, 5, 31));
    EXPECT_EQ(third.total, Y(344));
    EXPECT_EQ(SaveIncomeVoucher(db(), actor(), third).number, "I202406000002");
}

TEST_F(MayOfDeptD01, AReceiptBookedMeanwhileRefusesTheWholeConfirmation) {
    const IncomeProposal p = gather("现金", QDate(2024, 5, 31));
    // Another workstation confirms the same gathering first.
    std::unique_ptr<Db> other = openSecond();
    const SavedVoucher first = SaveIncomeVoucher(*other, actor(), gather("现金", QDate(2024, 5, 31)));
    try {
        SaveIncomeVoucher(db(), actor(), p);
        FAIL() << "the second confirmation was saved";
    } catch (const ledger::LedgerError& e) {
        EXPECT_EQ(e.reason(), ledger::Refusal::Changed);
        EXPECT_TRUE(e.text().contains("已被其他凭证记账")) << e.text().toStdString();
    }
    EXPECT_EQ(count("收入凭证"), 1);
    EXPECT_EQ(count("收入凭证明细 WHERE 凭证ID <> ?", {first.id}), 0);
    EXPECT_EQ(count("收入凭证附件清单 WHERE 凭证ID <> ?", {first.id}), 0);
    EXPECT_EQ(marks("SJ01", "00000001"), first.number + "|" + first.number + "|-|-");
}

// A receipt reopened on another workstation after the gathering (its issue and collection
// dates cleared) is not booked: the confirmation is refused whole.
TEST_F(MayOfDeptD01, AReceiptReopenedMeanwhileRefusesTheConfirmation) {
    const IncomeProposal p = gather("现金", QDate(2024, 5, 31));
    openSecond()->exec("UPDATE 票据 SET 开票日期 = NULL, 收款日期 = NULL, 开票部门编号 = NULL "
                       "WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000001'");
    try {
        SaveIncomeVoucher(db(), actor(), p);
        FAIL() << "a reopened receipt was booked";
    } catch (const ledger::LedgerError& e) {
        EXPECT_EQ(e.reason(), ledger::Refusal::Changed);
        EXPECT_EQ(e.text(), "票据00000001（票据簿SJ01）已被其他凭证记账、已作废或已重开，本凭证未保存，请重新获取数据。");
    }
    EXPECT_EQ(count("收入凭证"), 0);
    EXPECT_EQ(marks("SJ01", "00000001"), "-|-|-|-");
}

TEST_F(MayOfDeptD01, AllMethodsWithoutFeeAndAMethodWithAFee) {
    // 全部无手续费方式 takes 现金 and 银行转账: R4, issued by the cut-off in 银行转账, adds its VAT.
    const IncomeProposal all = gather("全部无手续费方式", QDate(2024, 5, 31));
    EXPECT_EQ(all.total, Y(350));
    EXPECT_EQ(all.method, "全部无手续费方式");

    // 银行卡 at 0.006 on its receipt of 50 and R3's VAT of 6 (pre-issued: booked by whichever voucher
    // comes first): a fee line of -0.34 on the method's subject.
    const IncomeProposal card = gather("银行卡", QDate(2024, 5, 31), "0.006");
    ASSERT_EQ(card.lines.size(), 2u);
    EXPECT_EQ(card.lines[0].summary, "增值税额");
    EXPECT_EQ(*card.lines[1].credit, Y(50));
    ASSERT_TRUE(card.fee);
    EXPECT_EQ(card.fee->summary, "银行卡手续费");
    EXPECT_EQ(card.fee->code, "1002");
    EXPECT_EQ(card.fee->name, "银行存款");
    EXPECT_EQ(*card.fee->credit, Y(-0.34));
    EXPECT_EQ(card.total, Y(55.66));
    EXPECT_EQ(card.sheets.sheet(1)[2]->summary, "银行卡手续费");
    // A fee typed for methods that carry none is not taken.
    EXPECT_FALSE(gather("全部无手续费方式", QDate(2024, 5, 31), "5").fee);
    EXPECT_FALSE(gather("现金", QDate(2024, 5, 31), "5").fee);
    // A fee by amount is taken to the fen.
    db().exec("UPDATE 收款方式列表 SET 费率 = NULL WHERE 收款方式 = '银行卡'");
    choices = LoadPaymentChoices(db());
    const IncomeProposal byAmount = gather("银行卡", QDate(2024, 5, 31), "1.234");
    ASSERT_TRUE(byAmount.fee);
    EXPECT_EQ(*byAmount.fee->credit, Y(-1.23));
    EXPECT_EQ(byAmount.total, Y(54.77));

    // Every method carrying a fee: the closing entry covers none, and gathers nothing.
    db().exec("UPDATE 收款方式列表 SET 手续费 = 1");
    choices = LoadPaymentChoices(db());
    const IncomeProposal none = gather("全部无手续费方式", QDate(2024, 5, 31));
    EXPECT_TRUE(none.lines.empty());
    EXPECT_TRUE(none.attachments.empty());
    EXPECT_FALSE(none.confirmable());
}

// Income without a finance subject is named and nothing is saved: no receipt is marked booked
// for income the voucher would not carry.
TEST_F(MayOfDeptD01, IncomeWithoutASubjectIsNamedAndNothingIsBooked) {
    db().exec("DELETE FROM 收款年月性质对应科目设置 WHERE 收费项目代号 = '06' AND 性质 = '收历年'");
    db().exec("DELETE FROM 财务科目 WHERE 科目代号 = '9999'");
    const IncomeProposal p = gather("现金", QDate(2024, 5, 31));
    ASSERT_EQ(p.unresolved.size(), 2u);
    EXPECT_FALSE(p.confirmable());
    EXPECT_EQ(p.unresolvedText(), "以下收入没有对应的会计科目，本凭证不能生成，请先设置收款年月性质对应科目或财务科目：\n"
                                  "收历年公共能耗费：20.00\n其他收入（科目 9999）：8.00");
    try {
        SaveIncomeVoucher(db(), actor(), p);
        FAIL() << "saved with income left out";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), p.unresolvedText());
    }
    EXPECT_EQ(count("收入凭证"), 0);
    EXPECT_EQ(marks("SJ01", "00000001"), "-|-|-|-");
    EXPECT_EQ(marks("XX01", "00000001"), "-|-|-|-");
}

// A stored voucher shows the receipts it books, not the numbers its quota ranges span.
TEST_F(MayOfDeptD01, AStoredVoucherCountsTheReceiptsItBooks) {
    const SavedVoucher v = SaveIncomeVoucher(db(), actor(), gather("现金", QDate(2024, 5, 31)));
    EXPECT_EQ(CountBookedReceipts(db(), v.number), 12);
}

TEST_F(IncomeVoucherTest, ChecksBeforeGathering) {
    IncomeGathering g;
    EXPECT_EQ(CheckIncomeGathering(g), "请选择收款方式");
    g.choice = &choices[size_t(choice("银行卡"))];
    g.feeText = "  ";
    EXPECT_EQ(CheckIncomeGathering(g), "您没有输入银行卡的手续费费率\n【提醒】本次不计算手续费，请输入0");
    g.feeText = "0";
    EXPECT_EQ(CheckIncomeGathering(g), "");
    db().exec("UPDATE 收款方式列表 SET 费率 = NULL WHERE 收款方式 = '银行卡'");
    choices = LoadPaymentChoices(db());
    g.choice = &choices[size_t(choice("银行卡"))];
    EXPECT_EQ(g.choice->fee, FeeKind::Amount);
    g.feeText = "";
    EXPECT_EQ(CheckIncomeGathering(g), "您没有输入银行卡的手续费费用\n【提醒】本次不计算手续费，请输入0");
    // The fee is the box's whole text (a pasted one too) or refused naming the box.
    for (const char* typed : {".", "1,5", "5元", "1e1"}) {
        g.feeText = typed;
        EXPECT_EQ(CheckIncomeGathering(g), QString("银行卡的手续费费用“%1”不是数字，请改正！").arg(typed));
    }
    g.feeText = " 2.5 ";
    EXPECT_EQ(CheckIncomeGathering(g), "");
}
