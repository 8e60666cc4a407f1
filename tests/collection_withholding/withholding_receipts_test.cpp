// The receipts of the bank's rows in 票据查询: a desk number reopened is clean for the bulk
// invoice that takes it next, and no void or reopen frees the rows the bank collected.
#include "collection/bank_file.h"
#include "collection/withholding_invoicing.h"
#include "receipts/receipt_lookup.h"
#include "receipts/receipt_lookup_form.h"
#include "receipts/receipts.h"
#include "withholding_fixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
const QDate kBankReplyDay(2024, 3, 25);

// 张三's 物业管理费 of January and February (120.00 each) and 李四's (80.00) withheld by the
// bank on 25 March; the bulk invoices' book P1 (00000031 to 00000035) of D01; 李四's 物业管理费
// of April (50.00) open at the desk.
class BankReceipts : public WithholdingTest {
protected:
    void SetUp() override {
        WithholdingTest::SetUp();
        if (HasFatalFailure()) return;
        const auto owes = [&](qint64 zh, const char* month, const char* amount) {
            return MakeReceivable(db(), {.household = zh, .item = "01", .month = month,
                                         .amount = Money::Parse(QString::fromLatin1(amount)), .nature = "01", .office = "01"});
        };
        january = owes(zh1_, "202401", "120");
        february = owes(zh1_, "202402", "120");
        owes(zh2_, "202401", "80");
        const WithholdingBatchResult r = build(db());
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const BankExportResult e = ExportBankFile(db(), r.number, "898", "10704", tempPath("bank"), "1001",
                                                  QDateTime(QDate(2024, 3, 21), QTime(9, 30)));
        ASSERT_TRUE(e.ok) << e.message.toStdString();
        QList<LineOutcome> outcomes;
        for (const WithholdingLine& l : BatchLines(db(), r.number)) outcomes << LineOutcome{l.id, true, {}};
        ASSERT_EQ(ConfirmWithholding(db(), r.number, outcomes, actorOn(kBankReplyDay)), "");
        lines = BatchLines(db(), r.number);
        desk = owes(zh2_, "202404", "50");
        addReceiptType("05", "机打收据", 0, 1);
        addBook("P1", "05", "D01", 31, 5);
    }
    // 李四's April collected at the desk on P1 `number`, recorded without printing.
    CollectResult collectAtDesk(const QString& number) {
        CollectRequest r;
        r.kind = ReceiptKind::ManagedBook;
        r.noPrint = true;
        r.book = "P1";
        r.number = number;
        r.ticked.push_back({desk, "物业管理费", "01", "202404", Money::Parse(u"50"), "510101"});
        r.lines = BuildReceiptLines(r.ticked, LoadItemTaxSettings(db(), "01"), 0, false);
        r.header.payer = "李四";
        r.header.issuer = r.header.payee = "张明";
        r.header.method = "现金";
        r.header.issueDate = r.header.collectDate = QDate(2024, 4, 2);
        r.header.officeCode = "01";
        r.header.link = {PayerLink::Kind::Household, zh2_, {}};
        r.deptCode = "D01";
        r.userName = "张明";
        r.userCode = "1001";
        r.today = QDate(2024, 4, 2);
        return Collect(db(), r);
    }
    // The bulk invoice of 张三's line, printed on P1's lowest free number as the print screen
    // hands it back; the number it took.
    QString invoice() {
        std::vector<BulkPrintRecord> records =
            GroupingRecords(lines, InvoiceGroupingText::Parse("0706 租赁业 {01 物业管理费}"), "202401-202403", PrintFileCertKinds());
        QSqlQuery q = db().exec("SELECT ID, 票据编号 FROM 票据 WHERE 入库单编号 = 'P1' AND 开票日期 IS NULL ORDER BY 票据编号 LIMIT 1");
        if (records.empty() || !q.next()) return {};
        BulkPrintRecord& r = records.front();
        r.BookNumber = "P1";
        r.ReceiptId = q.value(0).toString();
        r.ReceiptNumber = q.value(1).toString();
        const QString refused = SaveGroupingReceipts(db(), lines, {r}, kBankReplyDay.toString(Qt::ISODate), "01", actorOn(QDate(2024, 4, 3)));
        EXPECT_EQ(refused, "");
        return r.ReceiptNumber;
    }
    LookupTarget target(const QString& number, const QString& state) {
        const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'P1' AND 票据编号 = ?", {number}).toLongLong();
        return {id, "P1", number, state, "D01"};
    }
    // 张三's two rows as the ledger holds them: "collected on / book / number" each.
    QStringList banksRows() {
        QStringList out;
        for (qint64 id : {january, february})
            out << column(id, "ZJ_SKRQ").toString() + u'/' + column(id, "票据入库单编号").toString() + u'/' +
                       column(id, "发票号码").toString();
        return out;
    }

    qint64 january = 0, february = 0, desk = 0;
    QList<WithholdingLine> lines;
};
}  // namespace

// A desk receipt recorded without printing and reopened leaves its number as clean as it was:
// the bulk invoice printed on it next reads as printed in 票据查询, which offers neither
// 票据作废 nor 票据重开 for it.
TEST_F(BankReceipts, AReopenedDeskNumberIsCleanForTheBulkInvoiceThatTakesItNext) {
    ASSERT_TRUE(collectAtDesk("00000031").ok);
    ASSERT_TRUE(LoadLookupReceipt(db(), "P1", "00000031")->无需打印票据);
    const LookupOutcome reopened = ReopenLookupReceipt(db(), target("00000031", "已使用"));
    ASSERT_TRUE(reopened.done) << reopened.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 票据编号 = '00000031' AND 无需打印票据 IS NULL AND 开票日期 IS NULL"), 1);

    ASSERT_EQ(invoice(), "00000031");
    EXPECT_FALSE(LoadLookupReceipt(db(), "P1", "00000031")->无需打印票据);
    frm票据查询 f(db());
    f.Text1->setText("00000031");
    f.Command5_Click();
    EXPECT_TRUE(f.Command1->isHidden());
    EXPECT_TRUE(f.Command3->isHidden());
    EXPECT_EQ(f.StatusText->text(), "该票据已打印：已打印的票据不能在此作废或重开");
}

// Voiding or reopening a bulk invoice would make the rows the bank collected owed again while
// their line stays withheld, and a new payment method would show the bank's money as the desk's
// (cash the cashier never took): the ledger refuses all three in words naming the rows, and
// nothing changes. The desk's own receipt is voided as before.
TEST_F(BankReceipts, NoVoidOrReopenFreesTheRowsTheBankCollected) {
    ASSERT_EQ(invoice(), "00000031");
    const QString rows = "\n长江路号101室 张三 202401 物业管理费 120.00（扣缴单 东城管理处202403-01）"
                         "\n长江路号101室 张三 202402 物业管理费 120.00（扣缴单 东城管理处202403-01）";
    struct Case {
        const char* name;
        std::function<LookupOutcome()> run;
        QString message;
    };
    const Case cases[] = {
        {"void", [&] { return VoidLookupReceipt(db(), target("00000031", "已使用"), QDate(2024, 4, 5), "开错", "张明"); },
         "票据00000031（票据簿P1）的以下应收已由银行扣缴收款，不能作废票据：" + rows},
        {"reopen", [&] { return ReopenLookupReceipt(db(), target("00000031", "已使用")); },
         "票据00000031（票据簿P1）的以下应收已由银行扣缴收款，不能重开票据：" + rows},
        {"method", [&] { return ChangeLookupReceiptMethod(db(), target("00000031", "已使用"), "现金"); },
         "票据00000031（票据簿P1）的以下应收已由银行扣缴收款，不能更改票据的收款方式：" + rows},
    };
    const QString method = db().scalar("SELECT 收款方式 FROM 票据 WHERE 入库单编号 = 'P1' AND 票据编号 = '00000031'").toString();
    ASSERT_NE(method, "现金");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LookupOutcome o = c.run();
        EXPECT_FALSE(o.done);
        EXPECT_FALSE(o.conflict);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(banksRows(), (QStringList{"2024-03-25/P1/00000031", "2024-03-25/P1/00000031"}));
        EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 票据编号 = '00000031' AND 开票日期 IS NOT NULL AND 收款日期 IS NOT NULL "
                        "AND 作废日期 IS NULL AND 金额 = 240"),
                  1);
        EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'P1' AND 票据编号 = '00000031'"), 1);
        EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 票据编号 = '00000031' AND 收款方式 = ?", {method}), 1);
        for (qint64 id : {january, february}) EXPECT_EQ(column(id, "收款方式").toString(), method) << id;
    }
    ASSERT_TRUE(collectAtDesk("00000032").ok);
    const LookupOutcome voided = VoidLookupReceipt(db(), target("00000032", "已使用"), QDate(2024, 4, 5), "开错", "张明");
    EXPECT_TRUE(voided.done) << voided.message.toStdString();
    EXPECT_TRUE(column(desk, "ZJ_SKRQ").isNull());
}
