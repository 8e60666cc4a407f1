// The bulk invoices of a withholding batch printed days after the bank collected their rows:
// the collection day's reports read them as they read the rows before, the printing day's
// nothing new collected.
#include "collection/bank_file.h"
#include "collection/bank_withholding.h"
#include "collection/withholding_invoicing.h"
#include "collection_withholding/withholding_fixture.h"
#include "receipts/receipts.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/monthly/monthly_run.h"
#include <QSqlQuery>

namespace {
const QDate kBankDay(2024, 3, 25), kPrintDay(2024, 3, 28);

// A day's figures of 收款汇总表 and 收款日报表 (every receipt of the department), with the
// receipt numbers the daily list shows, and the month's of 综合月报表C.
struct DayFigures {
    QString summary, daily, monthly;
    QStringList numbers;
    bool operator==(const DayFigures&) const = default;
};
void PrintTo(const DayFigures& f, std::ostream* os) {
    *os << QStringList{f.summary, f.daily, f.monthly, f.numbers.join(u',')}.join(QStringLiteral(" | ")).toStdString();
}
}  // namespace

class WithholdingDaysTest : public WithholdingTest {
protected:
    void SetUp() override {
        WithholdingTest::SetUp();
        if (HasFatalFailure()) return;
        addTax("01", "02", 9, "22210103");
        const auto owes = [&](qint64 zh, const char* item, const char* month, const char* amount) {
            MakeReceivable(db(), {.household = zh, .item = item, .month = month, .amount = Money::Parse(QString::fromLatin1(amount)),
                                  .nature = "01", .office = "01"});
        };
        owes(zh1_, "01", "202401", "120");
        owes(zh1_, "01", "202402", "120");
        owes(zh1_, "02", "202401", "16.5");
        owes(zh2_, "01", "202401", "80");
        const CandidateList c = ListCandidates(db(), "01", {"01", "02"}, "202401", "202403", HouseholdAddresses(db(), "01"));
        NewWithholdingBatch b;
        b.officeCode = "01";
        b.officeName = "东城管理处";
        b.month = "202403";
        b.fromMonth = "202401";
        b.toMonth = "202403";
        b.itemCodes = {"01", "02"};
        b.candidates = c.rows;
        const WithholdingBatchResult r = BuildWithholdingBatch(db(), b, actorOn(QDate(2024, 3, 20)));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const BankExportResult e = ExportBankFile(db(), r.number, "898", "10704", tempPath("bank"), "1001",
                                                  QDateTime(QDate(2024, 3, 21), QTime(9, 30)));
        ASSERT_TRUE(e.ok) << e.message.toStdString();
        QList<LineOutcome> outcomes;
        for (const WithholdingLine& l : BatchLines(db(), r.number)) outcomes << LineOutcome{l.id, true, {}};
        ASSERT_EQ(ConfirmWithholding(db(), r.number, outcomes, actorOn(kBankDay)), "");
        lines = BatchLines(db(), r.number);
        addReceiptType("05", "机打收据", 0, 1);
        addBook("P1", "05", "D01", 31, 5);
    }

    DayFigures figures(const QDate& day) {
        DayFigures out;
        CollectionSummaryRun summary;
        summary.offices = {{"01", "东城管理处"}};
        summary.dates = {day, day};
        summary.deptCode = "D01";
        const CollectionSummaryTotals sums = SumCollectionRows(SummarizeCollections(db(), summary));
        out.summary = sums.amount.toString(2) + u'/' + sums.tax.toString(2);
        DailyCollectionRun daily;
        static_cast<ReportRun&>(daily) = summary;
        const DailyCollectionRows rows = ListDailyCollections(db(), daily);
        const DailyCollectionTotals totals = SumDailyCollections(rows);
        out.daily = totals.amount.toString(2) + u'/' + totals.tax.toString(2);
        for (const DailyCollectionRow& r : rows)
            if (r.part != DailyCollectionRow::WithoutReceipt) out.numbers << r.number;
        MonthlyInputs monthly;
        monthly.edition = MonthlyEditionKind::C;
        monthly.month = day.toString("yyyyMM");
        monthly.grouping = MonthlyGrouping::Office;
        monthly.offices = {"01"};
        monthly.items = {"01", "02"};
        monthly.itemNames = {"物业管理费", "水费"};
        monthly.natures = {"01"};
        const MonthlyRun run = RunMonthlyReport(db(), monthly);
        if (run.problem) ADD_FAILURE() << run.problem->text.toStdString();
        else if (!run.report || run.report->rows.empty()) ADD_FAILURE() << "the monthly report has no row";
        else out.monthly = run.report->rows.back()[MonthlyCol::当月税额].text();
        return out;
    }

    // The batch's receipts printed on `day` on the free numbers of P1, as the print screen
    // hands them back, collected on the bank's day.
    void invoice(const QString& grouping, const QDate& day) {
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

    QList<WithholdingLine> lines;
};

// Printed three days after the bank's day: the bank's day reads 336.50 with 19.47 of tax in
// both reports before and after (the invoices whole, as receipts collected that day, not as
// receipts issued before), and the monthly report's tax stays; the printing day shows nothing
// collected, before and after (no "(预开)" row of the invoices' tax).
TEST_F(WithholdingDaysTest, BulkInvoicesPrintedOnALaterDayLeaveEachDaysFiguresAsTheyWere) {
    const DayFigures bankDay = figures(kBankDay), printDay = figures(kPrintDay);
    EXPECT_EQ(bankDay.summary, "336.50/19.47");
    EXPECT_EQ(bankDay.daily, "336.50/19.47");
    EXPECT_EQ(bankDay.monthly, "19.47");
    EXPECT_EQ(printDay.summary, "0.00/0.00");
    EXPECT_EQ(printDay.daily, "0.00/0.00");

    invoice("0706 租赁业  {01 物业管理费,02 水费}", kPrintDay);
    ASSERT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 开票日期 = ? AND 收款日期 = ?",
                    {kPrintDay.toString(Qt::ISODate), kBankDay.toString(Qt::ISODate)}),
              2);
    DayFigures expected = bankDay;
    expected.numbers = QStringList{"00000031", "00000031", "00000032"};
    EXPECT_EQ(figures(kBankDay), expected);
    EXPECT_EQ(figures(kPrintDay), printDay);
}
