#include "arrears_fixture.h"
#include "ledger/receivables.h"
#include "support/builders.h"
#include "reports/arrears/collection_analysis.h"
#include "reports/arrears/refund_statistics.h"
#include "reports/arrears/yearly_receipts.h"
#include <algorithm>

namespace {
class CollectionAnalysisTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildArrearsEstate(db());
    }
    CollectionAnalysisRun analysis() const {
        CollectionAnalysisRun run;
        run.buildings = {estate.building};
        run.items = {"01", "02"};
        run.receiptsOnly = false;
        run.dates = {QDate(2018, 6, 1), QDate(2018, 6, 15)};
        return run;
    }
    YearlyReceiptsRun yearly() const {
        return {{{"01", "东城管理处"}, {"02", "北城管理处"}}, {"01", "02"}, {QDate(2018, 6, 1), QDate(2018, 6, 15)}};
    }
    static std::vector<QStringList> Sorted(std::vector<QStringList> rows) {
        for (QStringList& r : rows) r[0].clear();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    ArrearsEstate estate;
};
}  // namespace

// Collected from 2018-06-01 to the whole of 2018-06-15, against June 2018: 张三 r3 (201707, at
// 10:00 on the last day) earlier years, r16 and his sub-tenant's r17 this year, r10 the rest of
// the year, r11 later years; 李四 r21 earlier years.
TEST_F(CollectionAnalysisTest, CollectionsSplitByTheAgeOfTheirChargeMonth) {
    CollectionAnalysisResult r = AnalyseCollections(db(), analysis());
    ASSERT_EQ(r.payers, 2);
    EXPECT_EQ(r.table.rows[0], (QStringList{"1", "长江路1号101[张三]", "100.00", "45.00", "100.00", "100.00", "345.00"}));
    EXPECT_EQ(r.table.rows[1], (QStringList{"2", "长江路1号101[李四]", "80.00", "0.00", "0.00", "0.00", "80.00"}));
    EXPECT_EQ(r.table.rows[2], (QStringList{"", "合计：总收入：425.00", "180.00", "45.00", "100.00", "100.00", "425.00"}));
    EXPECT_EQ(r.grand, Money::Yuan(425));

    // Per sub-tenant: the sub-tenant's own row, named with its household.
    CollectionAnalysisRun run = analysis();
    run.tenants = true;
    r = AnalyseCollections(db(), run);
    ASSERT_EQ(r.payers, 1);
    EXPECT_EQ(r.table.rows[0], (QStringList{"1", "长江路1号101[张三]", "0.00", "20.00", "0.00", "0.00", "20.00"}));

    // Only receivables with a receipt: r10.
    run = analysis();
    run.receiptsOnly = true;
    r = AnalyseCollections(db(), run);
    ASSERT_EQ(r.payers, 1);
    EXPECT_EQ(r.table.rows[0].mid(2), (QStringList{"0.00", "0.00", "100.00", "0.00", "100.00"}));

    // A range that ends before it begins: the totals row alone.
    run = analysis();
    run.dates = {QDate(2018, 6, 15), QDate(2018, 6, 1)};
    r = AnalyseCollections(db(), run);
    ASSERT_EQ(r.table.rows.size(), 1u);
    EXPECT_EQ(r.table.rows[0], (QStringList{"", "合计：总收入：0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
}

// "只统计开具票据的收款" counts the rows a receipt holds, as the collection reports' receipt road
// does: 张三's rows of 201809 (the rest of the year, 10.00 each) collected 2018-06-05 on a number
// no receipt of SJ01 has, a free stock number, a voided receipt's number and a number typed by
// hand are payments without receipt and left out; one collected the day before its receipt
// (SJ02/00000001, paid 2018-06-06) counts, with r10. Without the box every row counts.
TEST_F(CollectionAnalysisTest, OnlyTheRowsAReceiptHoldsCountAsReceipted) {
    MakeReceipt(db(), {.book = "SJ01", .number = "00000021", .state = ReceiptSpec::Free});
    MakeReceipt(db(), {.book = "SJ01", .number = "00000022", .state = ReceiptSpec::Voided, .voidedOn = "2018-06-05"});
    MakeReceipt(db(), {.book = "SJ02", .number = "00000001", .state = ReceiptSpec::Issued, .office = "01",
                       .issuedOn = "2018-06-06", .collectedOn = "2018-06-06"});
    const std::pair<QString, QString> numbers[] = {{"SJ01", "00000009"}, {"SJ01", "00000021"}, {"SJ01", "00000022"},
                                                   {ledger::kTypedReceiptBook, "WL20180001"}, {"SJ02", "00000001"}};
    for (const auto& [book, number] : numbers)
        MakeReceivable(db(), {.household = estate.zhang, .month = "201809", .amount = Money::Yuan(10), .paidOn = "2018-06-05",
                              .book = book, .receiptNo = number, .nature = "01"});
    CollectionAnalysisRun run = analysis();
    run.receiptsOnly = true;
    CollectionAnalysisResult r = AnalyseCollections(db(), run);
    ASSERT_EQ(r.payers, 1);
    EXPECT_EQ(r.table.rows[0].mid(2), (QStringList{"0.00", "0.00", "110.00", "0.00", "110.00"}));
    r = AnalyseCollections(db(), analysis());
    EXPECT_EQ(r.grand, Money::Yuan(475));
}

// A receipt with a number and no book (and one with a book and no number, as older programs
// left them) holds the rows collected on that number without a book (on that book without a
// number): with "只统计开具票据的收款" they count, 10.00 each beside r10. A row on a number no
// such receipt holds, one on the number under another book, one of neither book nor number and
// one on a receipt's number that a receipt voided left are payments without receipt.
TEST_F(CollectionAnalysisTest, AReceiptOfANumberAndNoBookHoldsItsRows) {
    MakeReceipt(db(), {.book = "", .number = "X1", .state = ReceiptSpec::Issued, .office = "01", .issuedOn = "2018-06-05",
                       .collectedOn = "2018-06-05"});
    MakeReceipt(db(), {.book = "SJ03", .number = "", .state = ReceiptSpec::Issued, .office = "01", .issuedOn = "2018-06-05",
                       .collectedOn = "2018-06-05"});
    MakeReceipt(db(), {.book = "", .number = "X3", .state = ReceiptSpec::Voided, .voidedOn = "2018-06-06"});
    ASSERT_EQ(count("票据 WHERE 入库单编号 IS NULL OR 票据编号 IS NULL"), 3);
    struct Row {
        const char* book;
        const char* number;
    };
    const Row rows[] = {{"", "X1"}, {"SJ03", ""}, {"", "X2"}, {"SJ04", "X1"}, {"", ""}, {"", "X3"}, {"SJ05", ""}};
    for (const Row& row : rows)
        MakeReceivable(db(), {.household = estate.zhang, .month = "201809", .amount = Money::Yuan(10), .paidOn = "2018-06-05",
                              .book = row.book, .receiptNo = row.number, .nature = "01"});
    CollectionAnalysisRun run = analysis();
    run.receiptsOnly = true;
    CollectionAnalysisResult r = AnalyseCollections(db(), run);
    ASSERT_EQ(r.payers, 1);
    EXPECT_EQ(r.table.rows[0].mid(2), (QStringList{"0.00", "0.00", "120.00", "0.00", "120.00"}));
    EXPECT_EQ(AnalyseCollections(db(), analysis()).grand, Money::Yuan(495));
}

// A month stored with spaces around it is in the class of that month: every class and total
// as with the months stored plain.
TEST_F(CollectionAnalysisTest, AMonthWithSpacesAroundIsInItsAgeClass) {
    const CollectionAnalysisResult plain = AnalyseCollections(db(), analysis());
    db().exec("UPDATE WYZJ SET ZJ_CNY = ' ' || ZJ_CNY || ' ' WHERE ZJ_CNY <> ''");
    ASSERT_EQ(count("WYZJ WHERE ZJ_CNY LIKE ' %' AND 有效收费年月 IS NULL"), 0);
    EXPECT_EQ(AnalyseCollections(db(), analysis()).table.rows, plain.table.rows);
}

// A receivable without a valid charge month (Null, empty, or a text that is no month) is in no
// age class and no charge year: every kind leaves the classes, years and households as they
// were, and is counted to be named. 张三 and 王五 (who has nothing else in the range) each
// collect such a row on 2018-06-07, a day of nothing else.
TEST_F(CollectionAnalysisTest, ARowWithoutAValidMonthIsInNoClassNorYearAndIsCounted) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    const CollectionAnalysisResult plain = AnalyseCollections(db(), analysis());
    EXPECT_EQ(plain.withoutMonth, 0);
    const std::optional<YearlyReceipts> plainYears = SummarizeYearlyReceipts(db(), yearly());
    ASSERT_TRUE(plainYears);
    const ReportTable plainAll = YearlyReceiptsDetail(db(), yearly(), "01", std::nullopt);
    const qint64 zhang = MakeReceivable(db(), {.household = estate.zhang, .month = "201806", .amount = Money::Yuan(70),
                                               .paidOn = "2018-06-07"});
    const qint64 wang = MakeReceivable(db(), {.household = estate.wang, .item = "02", .month = "201806",
                                              .amount = Money::Yuan(30), .paidOn = "2018-06-07"});
    YearlyReceiptsRun thatDay = yearly();
    thatDay.dates = {QDate(2018, 6, 7), QDate(2018, 6, 7)};
    for (const char* stored : {"NULL", "''", "'201813'", "'2018'", "'abcdef'", "'2018 6'"}) {
        SCOPED_TRACE(stored);
        db().exec(QStringLiteral("UPDATE WYZJ SET ZJ_CNY = %1 WHERE ZJ_ID IN (?, ?)").arg(QString::fromUtf8(stored)), {zhang, wang});
        ASSERT_EQ(count("WYZJ WHERE 有效收费年月 IS NULL AND ZJ_ID IN (?, ?)", {zhang, wang}), 2);

        const CollectionAnalysisResult r = AnalyseCollections(db(), analysis());
        EXPECT_EQ(r.table.rows, plain.table.rows);
        EXPECT_EQ(r.withoutMonth, 2);
        CollectionAnalysisResult tenants = AnalyseCollections(db(), [&] {
            CollectionAnalysisRun run = analysis();
            run.tenants = true;
            return run;
        }());
        EXPECT_EQ(tenants.withoutMonth, 0);  // neither row is a sub-tenant's

        qint64 withoutMonth = -1;
        const std::optional<YearlyReceipts> y = SummarizeYearlyReceipts(db(), yearly(), nullptr, &withoutMonth);
        ASSERT_TRUE(y);
        EXPECT_EQ(y->table.rows, plainYears->table.rows);
        EXPECT_EQ(withoutMonth, 2);
        // The households behind office 01's total add up to it, as before.
        EXPECT_EQ(YearlyReceiptsDetail(db(), yearly(), "01", std::nullopt).rows, plainAll.rows);
        // A day of such rows alone finds nothing, and counts them.
        EXPECT_FALSE(SummarizeYearlyReceipts(db(), thatDay, nullptr, &withoutMonth));
        EXPECT_EQ(withoutMonth, 2);
        EXPECT_TRUE(YearlyReceiptsDetail(db(), thatDay, "01", std::nullopt).rows.empty());
    }
}

// The same collections by charge year: office 01 2017 r3 r21, 2018 r10 r16 r17, 2019 r11; office
// 02 赵六's +60 and -60 of 2019.
TEST_F(CollectionAnalysisTest, YearlyReceiptsPerOfficeAndChargeYearWithTheirHouseholds) {
    const std::optional<YearlyReceipts> y = SummarizeYearlyReceipts(db(), yearly());
    ASSERT_TRUE(y);
    EXPECT_EQ(y->table.format, "<序|<管理处         |>2017年度|>2018年度|>2019年度|>实收合计");
    const std::vector<QStringList> expected = {
        {"1", "01 东城管理处", "180.00", "145.00", "100.00", "425.00"},
        {"2", "02 北城管理处", "0.00", "0.00", "0.00", "0.00"},
        {"", "实收小计", "180.00", "145.00", "100.00", "425.00"},
    };
    EXPECT_EQ(y->table.rows, expected);

    // The households behind office 01's 2017 and behind its total add up to the cells.
    ReportTable d = YearlyReceiptsDetail(db(), yearly(), "01", 2017);
    EXPECT_EQ(Sorted(d.rows), Sorted({{"", "长江路1号101室", "张三", "80", "100.00"},
                                      {"", "长江路1号101室", "李四", "80", "80.00"},
                                      {"", "合计", "", "", "180.00"}}));
    d = YearlyReceiptsDetail(db(), yearly(), "01", std::nullopt);
    EXPECT_EQ(d.rows.back()[4], "425.00");

    YearlyReceiptsRun none = yearly();
    none.dates = {QDate(2018, 6, 15), QDate(2018, 6, 1)};
    EXPECT_FALSE(SummarizeYearlyReceipts(db(), none));
}

// Refunded in June 2018 (the whole of the 30th): 张三 r14 (新进户) first, then 李四 (迁出) r21 and
// 王五 (说明 empty, counted as moved out) r31.
TEST_F(CollectionAnalysisTest, RefundsOfCurrentHouseholdsThenOfTheOthers) {
    RefundRun run{{"01", "东城管理处"}, QString(), {{"01", "物业费"}, {"02", "水费"}}, {QDate(2018, 6, 1), QDate(2018, 6, 30)}};
    ReportTable t = ListRefunds(db(), run);
    const std::vector<QStringList> expected = {
        {"1", "长江路1号101室", "张三", "否", "01 物业费", "202104", "2018-05-01", "2018-06-10", "100.00"},
        {"2", "长江路1号101室", "李四", "是", "01 物业费", "201706", "2018-06-01", "2018-06-30", "80.00"},
        {"3", "长江路1号102室", "王五", "是", "02 水费", "201805", "2018-05-10", "2018-06-05", "30.00"},
        {"", "", "", "", "", "", "", "合计：", "210.00"},
    };
    EXPECT_EQ(t.rows, expected);

    run.item = "02";
    t = ListRefunds(db(), run);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1][8], "30.00");

    run.item.clear();
    run.dates = {QDate(2018, 7, 1), QDate(2018, 7, 31)};
    EXPECT_EQ(ListRefunds(db(), run).rows, (std::vector<QStringList>{{"", "", "", "", "", "", "", "合计：", "0.00"}}));
}

// A household's refunds list in the order of their months: one stored with spaces around it (by
// an older program) where that month stands.
TEST_F(CollectionAnalysisTest, RefundsOfMonthsStoredWithSpacesAroundListInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    for (const char* month : {" 201807", "201805  ", "201806"})
        MakeReceivable(db(), {.household = estate.zhang, .month = QString::fromUtf8(month), .amount = Money::Yuan(10),
                              .state = ReceivableSpec::Refunded, .collectedOn = "2018-06-20", .refundedOn = "2018-07-05"});
    const RefundRun run{{"01", "东城管理处"}, QString(), {{"01", "物业费"}}, {QDate(2018, 7, 1), QDate(2018, 7, 31)}};
    QStringList months;
    for (const QStringList& r : ListRefunds(db(), run).rows) months << r[5];
    EXPECT_EQ(months, QStringList({"201805  ", "201806", " 201807", ""}));
}
