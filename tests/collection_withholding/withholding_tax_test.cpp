// The bulk invoices of a withholding batch carry their tax as the desk's receipts do, so the
// collection reports read the same tax of a day before and after the invoices are printed.
#include "collection/bank_file.h"
#include "collection/bank_withholding.h"
#include "collection/withholding_invoicing.h"
#include "ledger/income.h"
#include "receipts/receipts.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/monthly/monthly_run.h"
#include "withholding_fixture.h"
#include <QSqlQuery>
#include <functional>
#include <thread>

namespace {
const QDate kBankDay(2024, 3, 25), kPrintDay(2024, 3, 28);

// A day's figures of 收款汇总表 and 收款日报表 (every receipt of the department), with the
// receipt numbers the daily list shows, and the month's tax of 综合月报表C.
struct DayTax {
    Money summaryAmount, summaryTax, dailyAmount, dailyTax, monthlyTax;
    QStringList numbers;
    bool operator==(const DayTax&) const = default;
};
void PrintTo(const DayTax& f, std::ostream* os) {
    *os << QStringList{f.summaryAmount.toString(2), f.summaryTax.toString(2), f.dailyAmount.toString(2),
                       f.dailyTax.toString(2), f.monthlyTax.toString(2), f.numbers.join(u',')}
               .join(QStringLiteral(" | "))
               .toStdString();
}
}  // namespace

class WithholdingTax : public WithholdingTest {
protected:
    void SetUp() override {
        WithholdingTest::SetUp();
        if (HasFatalFailure()) return;
        addTax("01", "02", 9, "22210103");
        // Another office's higher rates of the same items: no invoice of office 01 takes them.
        addTax("02", "01", 13, "22210109");
        addTax("02", "02", 13, "22210109");
        raiseRows();
        const WithholdingBatchResult r = build(db());
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        number = r.number;
        const BankExportResult e = ExportBankFile(db(), number, "898", "10704", tempPath("bank"), "1001",
                                                  QDateTime(QDate(2024, 3, 21), QTime(9, 30)));
        ASSERT_TRUE(e.ok) << e.message.toStdString();
        QList<LineOutcome> outcomes;
        for (const WithholdingLine& l : BatchLines(db(), number)) outcomes << LineOutcome{l.id, true, {}};
        ASSERT_EQ(ConfirmWithholding(db(), number, outcomes, actorOn(kBankDay)), "");
        lines = BatchLines(db(), number);
        addReceiptType("05", "机打收据", 0, 1);
        addBook("P1", "05", "D01", 31, 5);
    }

    qint64 owes(qint64 zh, const char* item, const char* month, const char* amount) {
        return MakeReceivable(db(), {.household = zh, .item = item, .month = month,
                                     .amount = Money::Parse(QString::fromLatin1(amount)), .nature = "01", .office = "01"});
    }
    // The rows the batch withholds.
    virtual void raiseRows() {
        march = owes(zh1_, "01", "202401", "120");
        april = owes(zh1_, "01", "202402", "120");
        water = owes(zh1_, "02", "202401", "16.5");
        other = owes(zh2_, "01", "202401", "80");
    }

    // The day's collection in 收款汇总表 and 收款日报表 (every office's receipt of the department),
    // and the month's tax in 综合月报表C.
    DayTax dayTax(const QDate& on = kBankDay) {
        CollectionSummaryRun summary;
        summary.offices = {{"01", "东城管理处"}};
        summary.dates = {on, on};
        summary.deptCode = "D01";
        const CollectionSummaryTotals sums = SumCollectionRows(SummarizeCollections(db(), summary));
        DailyCollectionRun daily;
        static_cast<ReportRun&>(daily) = summary;
        const DailyCollectionRows rows = ListDailyCollections(db(), daily);
        const DailyCollectionTotals day = SumDailyCollections(rows);
        QStringList numbers;
        for (const DailyCollectionRow& r : rows)
            if (r.part != DailyCollectionRow::WithoutReceipt) numbers << r.number;
        MonthlyInputs monthly;
        monthly.edition = MonthlyEditionKind::C;
        monthly.month = on.toString("yyyyMM");
        monthly.grouping = MonthlyGrouping::Office;
        monthly.offices = {"01"};
        monthly.items = {"01", "02"};
        monthly.itemNames = {"物业管理费", "水费"};
        monthly.natures = {"01"};
        const MonthlyRun run = RunMonthlyReport(db(), monthly);
        Money monthTax;
        if (run.problem) ADD_FAILURE() << run.problem->text.toStdString();
        else if (!run.report || run.report->rows.empty()) ADD_FAILURE() << "the monthly report has no row";
        else monthTax = Money::Parse(run.report->rows.back()[MonthlyCol::当月税额].text());
        return {sums.amount, sums.tax, day.amount, day.tax, monthTax, numbers};
    }

    // Every grouping's receipts printed on `day` on the free numbers of P1, as the print screen
    // hands them back, collected on the bank's day.
    void invoice(const QString& grouping, const QDate& day = kBankDay) {
        std::vector<BulkPrintRecord> records =
            GroupingRecords(lines, InvoiceGroupingText::Parse(grouping), "202401-202403", PrintFileCertKinds());
        for (BulkPrintRecord& r : records) {
            QSqlQuery q = db().exec("SELECT ID, 票据编号 FROM 票据 WHERE 入库单编号 = 'P1' AND 开票日期 IS NULL ORDER BY 票据编号 LIMIT 1");
            ASSERT_TRUE(q.next());
            r.BookNumber = "P1";
            r.ReceiptId = q.value(0).toString();
            r.ReceiptNumber = q.value(1).toString();
            ASSERT_EQ(SaveGroupingReceipts(db(), lines, {r}, kBankDay.toString(Qt::ISODate), "01", actorOn(day)), "");
        }
    }

    // A receipt's lines as "item|amount|rate|tax|taxable subject", in their order.
    QStringList receiptLines(const QString& receiptNumber) {
        QStringList out;
        QSqlQuery q = db().exec("SELECT 收费项目代号, 金额, 税率, 税额, 应税科目 FROM 票据开票数据 WHERE 入库单编号 = 'P1' AND 票据编号 = ? "
                                "ORDER BY ID",
                                {receiptNumber});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.value(0).toString(), Money::FromVariant(q.value(1)).toString(2),
                            RateText(StoredRate(Decimal::FromDouble(q.value(2).toDouble()))),
                            Money::FromVariant(q.value(3)).toString(2), q.value(4).toString());
        return out;
    }

    qint64 march = 0, april = 0, water = 0, other = 0;
    QString number;
    QList<WithholdingLine> lines;
};

// Two households' withheld rows, one of them two months of 物业管理费 on one line, invoiced on
// the bank's day: the day's tax (6 % of 物业管理费, 9 % of 水费) reads 19.47 in both collection
// reports before and after, as in the monthly report; each receipt's lines, its tax and its
// rows' net incomes are those the desk's road gives the same rows.
TEST_F(WithholdingTax, BulkInvoicesCarryTheTaxTheReportsReadBeforeThem) {
    const DayTax before = dayTax();
    EXPECT_EQ(before.summaryAmount.toString(2), "336.50");
    EXPECT_EQ(before.summaryTax.toString(2), "19.47");
    EXPECT_EQ(before.dailyTax.toString(2), "19.47");
    EXPECT_EQ(before.monthlyTax.toString(2), "19.47");

    invoice("0706 租赁业  {01 物业管理费,02 水费}");
    ASSERT_EQ(count("WYZJ WHERE 票据入库单编号 = 'P1'"), 4);
    const DayTax after = dayTax();
    EXPECT_EQ(after.summaryAmount.toString(2), "336.50");
    EXPECT_EQ(after.summaryTax.toString(2), before.summaryTax.toString(2));
    EXPECT_EQ(after.dailyAmount.toString(2), before.dailyAmount.toString(2));
    EXPECT_EQ(after.dailyTax.toString(2), before.dailyTax.toString(2));
    EXPECT_EQ(after.monthlyTax.toString(2), before.monthlyTax.toString(2));

    // The desk's road on the same rows: its lines, its receipt's tax and each row's share.
    const std::vector<ItemTaxSetting> items = LoadItemTaxSettings(db(), "01");
    const struct {
        qint64 zh;
        std::vector<TickedReceivable> ticked;
    } payers[] = {{zh1_,
                   {{march, "物业管理费", "01", "202401", Money::Yuan(120), "510101"},
                    {april, "物业管理费", "01", "202402", Money::Yuan(120), "510101"},
                    {water, "水费", "02", "202401", Money::Parse(u"16.5"), "510102"}}},
                  {zh2_, {{other, "物业管理费", "01", "202401", Money::Yuan(80), "510101"}}}};
    for (const auto& p : payers) {
        SCOPED_TRACE(p.zh);
        const LinesResult desk = BuildReceiptLines(p.ticked, items, 0, false);
        const QString receipt = text("SELECT 发票号码 FROM WYZJ WHERE ZJ_ID = ?", {p.ticked.front().zjId});
        QStringList expected;
        for (const ReceiptLine& l : desk.lines)
            expected << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(l.收费项目代号, l.金额->toString(2), RateText(l.rateFraction), l.税额.toString(2), l.应税科目);
        EXPECT_EQ(receiptLines(receipt), expected);
        EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 税额 FROM 票据 WHERE 入库单编号 = 'P1' AND 票据编号 = ?", {receipt}))
                      .toString(2),
                  desk.tax.toString(2));
        for (const ReceiptLine& l : desk.lines) {
            const std::vector<Money> shares = IncomeShares(l);
            for (size_t i = 0; i < l.zjIds.size(); ++i)
                EXPECT_EQ(Money::FromVariant(column(l.zjIds[i], "收入")).toString(2), shares[i].toString(2)) << l.zjIds[i];
        }
    }
    EXPECT_EQ(Money::FromVariant(column(march, "收入")).toString(2), "113.21");
    EXPECT_EQ(Money::FromVariant(column(water, "收入")).toString(2), "15.14");
}

// An item ended since the batch was built keeps its rate on the invoice: its rows were
// withheld at it.
TEST_F(WithholdingTax, AnItemEndedSinceKeepsItsRateOnTheInvoice) {
    db().exec("UPDATE SETUPSFXM SET 终止日期 = '2024-03-22' WHERE DH = '02'");
    invoice("0706 租赁业  {02 水费}");
    const QString receipt = text("SELECT 发票号码 FROM WYZJ WHERE ZJ_ID = ?", {water});
    EXPECT_EQ(receiptLines(receipt), QStringList{"02|16.50|0.09|1.36|22210103"});
    EXPECT_EQ(Money::FromVariant(column(water, "收入")).toString(2), "15.14");
}

// Printed three days after the bank's day: the bank's day reads 336.50 with 19.47 of tax in
// both reports before and after (the invoices whole, as receipts collected that day, not as
// receipts issued before), and the monthly report's tax stays; the printing day shows nothing
// collected, before and after (no "(预开)" row of the invoices' tax).
TEST_F(WithholdingTax, BulkInvoicesPrintedOnALaterDayLeaveEachDaysFiguresAsTheyWere) {
    const DayTax bankDay = dayTax(kBankDay), printDay = dayTax(kPrintDay);
    EXPECT_EQ(bankDay.summaryAmount.toString(2) + u'/' + bankDay.summaryTax.toString(2), "336.50/19.47");
    EXPECT_EQ(bankDay.dailyAmount.toString(2) + u'/' + bankDay.dailyTax.toString(2), "336.50/19.47");
    EXPECT_EQ(bankDay.monthlyTax.toString(2), "19.47");
    EXPECT_EQ(printDay.summaryAmount.toString(2) + u'/' + printDay.summaryTax.toString(2), "0.00/0.00");
    EXPECT_EQ(printDay.dailyAmount.toString(2) + u'/' + printDay.dailyTax.toString(2), "0.00/0.00");

    invoice("0706 租赁业  {01 物业管理费,02 水费}", kPrintDay);
    ASSERT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 开票日期 = ? AND 收款日期 = ?",
                    {kPrintDay.toString(Qt::ISODate), kBankDay.toString(Qt::ISODate)}),
              2);
    DayTax expected = bankDay;
    expected.numbers = QStringList{"00000031", "00000031", "00000032"};
    EXPECT_EQ(dayTax(kBankDay), expected);
    EXPECT_EQ(dayTax(kPrintDay), printDay);
}

// Two workstations print the same grouping of one batch, each from what it read before either
// saved, one after the other or at once (the second's save waits for the first's commit): the
// second is refused in words and stores nothing (its receipt numbers stay free), each row is
// invoiced once, and the day's figures are those of the one invoice.
class WithholdingTaxTwice : public WithholdingTax, public ::testing::WithParamInterface<bool> {};

TEST_P(WithholdingTaxTwice, TwoWorkstationsPrintingOneBatchInvoiceEachRowOnce) {
    const bool atOnce = GetParam();
    const DayTax before = dayTax();
    auto second = openSecond();
    const InvoiceGroupingText grouping = InvoiceGroupingText::Parse("0706 租赁业  {01 物业管理费,02 水费}");
    const QList<WithholdingLine> theirLines = BatchLines(*second, number);
    std::vector<BulkPrintRecord> mine = GroupingRecords(lines, grouping, "202401-202403", PrintFileCertKinds(),
                                                        InvoicedLineItems(db(), number));
    std::vector<BulkPrintRecord> theirs = GroupingRecords(theirLines, grouping, "202401-202403", PrintFileCertKinds(),
                                                          InvoicedLineItems(*second, number));
    ASSERT_EQ(mine.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    QSqlQuery q = db().exec("SELECT ID, 票据编号 FROM 票据 WHERE 入库单编号 = 'P1' AND 开票日期 IS NULL ORDER BY 票据编号 LIMIT 4");
    QList<std::pair<QString, QString>> free;
    while (q.next()) free << std::pair{q.value(0).toString(), q.value(1).toString()};
    ASSERT_EQ(free.size(), 4);
    for (size_t i = 0; i < 2; ++i)
        for (auto [records, first] : {std::pair{&mine, 0}, std::pair{&theirs, 2}}) {
            (*records)[i].BookNumber = "P1";
            (*records)[i].ReceiptId = free[first + int(i)].first;
            (*records)[i].ReceiptNumber = free[first + int(i)].second;
        }
    const QString day = kBankDay.toString(Qt::ISODate);
    QString refusal;
    if (atOnce) {
        Transaction open(db());
        ASSERT_EQ(SaveGroupingReceipts(db(), lines, mine, day, "01", actorOn(kBankDay)), "");
        std::thread other([&] { refusal = SaveGroupingReceipts(*second, theirLines, theirs, day, "01", actorOn(kBankDay)); });
        awaitAnotherWaiting();
        open.commit();
        other.join();
    } else {
        ASSERT_EQ(SaveGroupingReceipts(db(), lines, mine, day, "01", actorOn(kBankDay)), "");
        refusal = SaveGroupingReceipts(*second, theirLines, theirs, day, "01", actorOn(kBankDay));
    }
    EXPECT_TRUE(refusal.endsWith("本组票据未保存")) << refusal.toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 开票日期 IS NOT NULL"), 2);
    EXPECT_EQ(count("票据 WHERE ID IN (?, ?) AND 开票日期 IS NULL AND 收款日期 IS NULL", {free[2].first, free[3].first}), 2);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'P1' AND 票据编号 IN (?, ?)", {free[2].second, free[3].second}), 0);
    EXPECT_EQ(count("WYZJ WHERE 票据入库单编号 = 'P1' AND 发票号码 IN (?, ?)", {free[0].second, free[1].second}), 4);
    const DayTax after = dayTax();
    EXPECT_EQ(after.summaryAmount, before.summaryAmount);
    EXPECT_EQ(after.summaryTax, before.summaryTax);
    EXPECT_EQ(after.dailyTax, before.dailyTax);
    EXPECT_EQ(after.monthlyTax, before.monthlyTax);
}

INSTANTIATE_TEST_SUITE_P(OneAfterTheOtherAndAtOnce, WithholdingTaxTwice, ::testing::Bool());

// The batch's receipts saved together, as the print screen hands them back: both written whole,
// each holding its rows (none of them in the list of rows no receipt holds); a number another
// workstation used meanwhile, or a row invoiced meanwhile, refuses the whole group in words and
// writes nothing. Saved a receipt a step, the refusal of the second step undoes the first.
TEST_F(WithholdingTax, TheReceiptsOfAGroupAreSavedWholeOrNotAtAll) {
    const auto numbered = [&] {
        std::vector<BulkPrintRecord> records =
            GroupingRecords(lines, InvoiceGroupingText::Parse("0706 租赁业  {01 物业管理费,02 水费}"), "202401-202403",
                            PrintFileCertKinds());
        QSqlQuery q = db().exec("SELECT ID, 票据编号 FROM 票据 WHERE 入库单编号 = 'P1' AND 开票日期 IS NULL ORDER BY 票据编号");
        for (BulkPrintRecord& r : records) {
            EXPECT_TRUE(q.next());
            r.BookNumber = "P1";
            r.ReceiptId = q.value(0).toString();
            r.ReceiptNumber = q.value(1).toString();
        }
        return records;
    };
    struct Case {
        const char* name;
        std::function<void(const std::vector<BulkPrintRecord>&)> meanwhile;
        const char* refusal;  // a part of the words; none: saved
    };
    const Case cases[] = {
        {"saved", [](const std::vector<BulkPrintRecord>&) {}, nullptr},
        {"a number used meanwhile",
         [&](const std::vector<BulkPrintRecord>& r) {
             db().exec("UPDATE 票据 SET 开票日期 = '2024-03-25' WHERE ID = ?", {r.back().ReceiptId.toLongLong()});
         },
         "已被其他工作站使用或已作废"},
        {"a row invoiced meanwhile",
         [&](const std::vector<BulkPrintRecord>&) {
             db().exec("UPDATE WYZJ SET 票据入库单编号 = 'X1', 发票号码 = '00000001' WHERE ZJ_ID = ?", {other});
         },
         "已被其他工作站收款、修改或加入其它扣缴单"},
    };
    for (const size_t step : {kGroupingReceiptsAStep, size_t(1)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2 a step").arg(QString::fromUtf8(c.name)).arg(step).toStdString());
            Transaction undone(db());
            const std::vector<BulkPrintRecord> records = numbered();
            ASSERT_EQ(records.size(), 2u);
            c.meanwhile(records);
            const QString refusal =
                SaveGroupingReceipts(db(), lines, records, kBankDay.toString(Qt::ISODate), "01", actorOn(kBankDay), step);
            if (!c.refusal) {
                EXPECT_EQ(refusal, "");
                EXPECT_EQ(count("WYZJ WHERE 票据入库单编号 = 'P1'"), 4);
                EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 收款日期 = ? AND 开票日期 = ?",
                                {kBankDay.toString(Qt::ISODate), kBankDay.toString(Qt::ISODate)}),
                          2);
                EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'P1'"), 3);
                EXPECT_EQ(count("tv_holding_receipts WHERE 入库单编号 = 'P1'"), 2);
                EXPECT_EQ(count("tv_unheld_collections"), 0);
                EXPECT_EQ(dayTax().summaryAmount.toString(2), "336.50");
                continue;
            }
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal)) && refusal.endsWith("本组票据未保存")) << refusal.toStdString();
            EXPECT_EQ(count("WYZJ WHERE 票据入库单编号 = 'P1'"), 0);
            EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 收款日期 IS NOT NULL"), 0);
            EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'P1'"), 0);
            EXPECT_EQ(count("tv_holding_receipts WHERE 入库单编号 = 'P1'"), 0);
        }
    }
}

// Three months of 203.40 of 张三's and three of 120.00 of 李四's withheld, each household's
// months one line of its invoice: taxed row by row they would read 11.51 x 3 + 6.79 x 3 = 54.90,
// by their lines 34.54 + 20.38 = 54.92. The bank's confirmation records each row's share of its
// line's net income, so the bank's day reads the lines' tax before the invoices and after them.
class WithholdingLineTax : public WithholdingTax {
protected:
    void raiseRows() override {
        for (const char* m : {"202401", "202402", "202403"}) {
            first.push_back(owes(zh1_, "01", m, "203.40"));
            second.push_back(owes(zh2_, "01", m, "120.00"));
        }
    }
    // The rows' net incomes as recorded, in key order.
    QStringList incomes() {
        QStringList out;
        for (const std::vector<qint64>* rows : {&first, &second})
            for (qint64 id : *rows) out << Money::FromVariant(column(id, "收入")).toString(2);
        return out;
    }
    std::vector<qint64> first, second;
};

TEST_F(WithholdingLineTax, TheBanksDayReadsItsInvoicesLinesTaxBeforeAndAfterThem) {
    const QStringList shares{"191.89", "191.89", "191.88", "113.21", "113.21", "113.20"};
    EXPECT_EQ(incomes(), shares);
    const DayTax before = dayTax();
    EXPECT_EQ(before.summaryAmount.toString(2) + u'/' + before.summaryTax.toString(2), "970.20/54.92");
    EXPECT_EQ(before.dailyAmount.toString(2) + u'/' + before.dailyTax.toString(2), "970.20/54.92");
    EXPECT_EQ(before.monthlyTax.toString(2), "54.92");

    invoice("0706 租赁业  {01 物业管理费}");
    const DayTax after = dayTax();
    EXPECT_EQ(after.summaryTax.toString(2), "54.92");
    EXPECT_EQ(after.dailyTax.toString(2), "54.92");
    EXPECT_EQ(after.monthlyTax.toString(2), "54.92");
    EXPECT_EQ(receiptLines(text("SELECT 发票号码 FROM WYZJ WHERE ZJ_ID = ?", {first.front()})),
              QStringList{"01|610.20|0.06|34.54|22210101"});
    EXPECT_EQ(incomes(), shares);
}

// The rate of 物业管理费 raised to 13 % after the bank's day: the day's figures stay, while the
// rows wait for their invoices and after these are printed, which keep the tax of the day.
TEST_F(WithholdingLineTax, ARateChangedAfterTheBanksDayLeavesThatDaysTax) {
    const DayTax before = dayTax();
    const QStringList recorded = incomes();
    db().exec("UPDATE 税控盘收费项目设置 SET 税率 = 13 WHERE 管理处 = '01' AND DH = '01'");
    EXPECT_EQ(dayTax(), before);
    invoice("0706 租赁业  {01 物业管理费}", kPrintDay);
    DayTax after = dayTax();
    after.numbers.clear();
    DayTax expected = before;
    expected.numbers.clear();
    EXPECT_EQ(after, expected);
    EXPECT_EQ(incomes(), recorded);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(税额) FROM 票据 WHERE 入库单编号 = 'P1'")).toString(2), "54.92");
    // Each line shows the rate of the bank's day beside that day's tax, not today's 13 %.
    EXPECT_EQ(receiptLines(text("SELECT 发票号码 FROM WYZJ WHERE ZJ_ID = ?", {first.front()})),
              QStringList{"01|610.20|0.06|34.54|22210101"});
    EXPECT_EQ(receiptLines(text("SELECT 发票号码 FROM WYZJ WHERE ZJ_ID = ?", {second.front()})),
              QStringList{"01|360.00|0.06|20.38|22210101"});
}

// The rate a line's tax was taken at, where the rates held have changed since.
TEST(PercentOfTax, FindsTheRateThatGivesTheTax) {
    const auto yuan = [](const char* t) { return Money::Parse(QString::fromUtf8(t)); };
    struct Case {
        const char *amount, *tax, *current;
        std::vector<const char*> known;
        const char* percent;
    };
    const std::vector<Case> cases = {
        {"610.20", "34.54", "6", {"6", "9"}, "6.00"},           // today's rate gives it
        {"610.20", "34.54", "13", {"6", "9", "13"}, "6.00"},    // a rate held elsewhere
        {"1000.00", "14.78", "13", {"6", "13"}, "1.50"},        // a half percent held nowhere
        {"1000.00", "0.00", "13", {"13"}, "0.00"},              // no tax
        {"100.00", "4.18", "13", {"13"}, "4.36"},               // no round rate: tax / net
        {"-610.20", "-34.54", "13", {"6", "13"}, "6.00"},       // a red-letter line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.tax);
        std::vector<Money> known;
        for (const char* k : c.known) known.push_back(yuan(k));
        EXPECT_EQ(ledger::PercentOfTax(yuan(c.amount), yuan(c.tax), yuan(c.current), known).toString(2), c.percent);
    }
}
