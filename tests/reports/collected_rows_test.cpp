#include "collection_fixture.h"
#include "common/connection.h"
#include "common/schema.h"
#include "common/values.h"
#include "ledger/receipts.h"
#include "ledger/receivables.h"
#include "ledger/shares.h"
#include "receivables/adjustment.h"
#include "reports/monthly/monthly_run.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_states.h"
#include "support/builders.h"
#include "support/wait.h"
#include <QSqlQuery>
#include <atomic>
#include <functional>
#include <thread>
#include <map>

// Every fen collected reaches 收款汇总表 and 收款日报表 once, with its tax: collected on a
// receipt, on a book and number that no receipt holds, or without either; and a receipt that
// names no office (an older row) is its receivables' office's receipt.
namespace {
class CollectedRowsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        estate = BuildCollectionEstate(db());
    }
    // A receivable of 物业费 collected on `book` / `number` (empty: none), with its income.
    qint64 collected(qint64 household, const QString& month, const char* amount, const char* income, const QString& on,
                     const QString& book, const QString& number, const QString& method = "现金",
                     const QString& payee = "张明") {
        ReceivableSpec r{.household = household, .month = month, .amount = Money::Parse(QString::fromUtf8(amount))};
        r.state = ReceivableSpec::Collected;
        r.collectedOn = on;
        r.book = book;
        r.receiptNo = number;
        r.method = method;
        r.payee = payee;
        r.income = Money::Parse(QString::fromUtf8(income));
        r.nature = "01";
        return MakeReceivable(db(), r);
    }
    // The daily list's rows that are no receipt line, as "book/number amount/tax".
    static QStringList withoutReceipt(const DailyCollectionRows& rows) {
        QStringList out;
        for (const DailyCollectionRow& r : rows)
            if (r.part == DailyCollectionRow::WithoutReceipt)
                out << r.book + u'/' + r.number + u' ' + r.amount.value_or(Money()).toString(2) + u'/' +
                           r.tax.value_or(Money()).toString(2);
        return out;
    }
    // The database's lists against their rule worked out afresh: the receipts that hold (a
    // book, a number, a collection date, neither voided nor refunded) and the collected rows on
    // a book and number that none of them holds.
    void expectListsKeptTrue() {
        const auto texts = [&](const QString& sql) {
            QStringList out;
            QSqlQuery q = db().exec(sql);
            while (q.next()) out << q.value(0).toString();
            out.sort();
            return out;
        };
        const QString holds = "COALESCE(t.入库单编号, '') <> '' AND COALESCE(t.票据编号, '') <> '' AND COALESCE(t.收款日期, '') <> '' "
                              "AND COALESCE(t.作废日期, '') = '' AND COALESCE(t.退票日期, '') = ''";
        EXPECT_EQ(texts("SELECT 入库单编号 || '/' || 票据编号 FROM tv_holding_receipts"),
                  texts("SELECT t.入库单编号 || '/' || t.票据编号 FROM 票据 t WHERE " + holds));
        EXPECT_EQ(texts("SELECT CAST(ZJ_ID AS TEXT) || ' ' || ZJ_SKRQ || ' ' || 票据入库单编号 || '/' || 发票号码 FROM tv_unheld_collections"),
                  texts("SELECT CAST(w.ZJ_ID AS TEXT) || ' ' || w.ZJ_SKRQ || ' ' || w.票据入库单编号 || '/' || w.发票号码 FROM WYZJ w "
                        "WHERE COALESCE(w.ZJ_SKRQ, '') <> '' AND COALESCE(w.票据入库单编号, '') <> '' AND COALESCE(w.发票号码, '') <> '' "
                        "AND NOT EXISTS (SELECT 1 FROM 票据 t WHERE t.入库单编号 = w.票据入库单编号 AND t.票据编号 = w.发票号码 AND " +
                        holds + ")"));
    }
    // The day's payments without receipt of `run` and the money of both reports, as one text;
    // first the database's lists against their rule (a row written beside a receipt issued on
    // another workstation may stay on the list, `listsTrue` false: the reports leave it out).
    QString reports(bool listsTrue = true) {
        if (listsTrue) expectListsKeptTrue();
        const DailyCollectionRows rows = ListDailyCollections(db(), run);
        CollectionSummaryRun summary;
        static_cast<ReportRun&>(summary) = run;
        return withoutReceipt(rows).join(u',') + QStringLiteral(" | ") + SumDailyCollections(rows).amount.toString(2) +
               QStringLiteral(" | ") + SumCollectionRows(SummarizeCollections(db(), summary)).amount.toString(2);
    }
    // 东城's tax of January 16 in 收款汇总表 and 收款日报表, and of January in 综合月报表C.
    QStringList taxes() {
        DailyCollectionRun daily = JanuaryRun<DailyCollectionRun>({east});
        daily.dates = {QDate(2024, 1, 16), QDate(2024, 1, 16)};
        CollectionSummaryRun summary;
        static_cast<ReportRun&>(summary) = daily;
        MonthlyInputs monthly;
        monthly.edition = MonthlyEditionKind::C;
        monthly.month = "202401";
        monthly.grouping = MonthlyGrouping::Office;
        monthly.offices = {"01"};
        monthly.items = {"01", "02"};
        monthly.itemNames = {"物业费", "水费"};
        monthly.natures = {"01", "02"};
        const MonthlyRun m = RunMonthlyReport(db(), monthly);
        QString month;
        if (m.problem) ADD_FAILURE() << m.problem->text.toStdString();
        else if (!m.report || m.report->rows.empty()) ADD_FAILURE() << "the monthly report has no row";
        else month = m.report->rows.back()[MonthlyCol::当月税额].text();
        return {SumCollectionRows(SummarizeCollections(db(), summary)).tax.toString(2),
                SumDailyCollections(ListDailyCollections(db(), daily)).tax.toString(2), month};
    }
    static QStringList plus(const QStringList& taxes, const char* added) {
        QStringList out;
        for (const QString& t : taxes) out << (Money::Parse(t) + Money::Parse(QString::fromLatin1(added))).toString(2);
        return out;
    }
    // The item rates of 东城: 物业费 and 水费 at 6 %.
    void taxItems() { db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率) VALUES ('01', '01', 6), ('01', '02', 6)"); }
    QString stored(qint64 zjId) {
        QSqlQuery q = db().exec("SELECT GYD, 收入 FROM WYZJ WHERE ZJ_ID = ?", {zjId});
        if (!q.next()) return "gone";
        return (q.value(0).isNull() ? QString("Null") : q.value(0).toString()) + u'/' +
               (q.value(1).isNull() ? QString("Null") : Money::FromVariant(q.value(1)).toString(2));
    }
    DailyCollectionRun run;
    const ReportCode east{"01", "东城管理处"}, north{"02", "北城管理处"};
    CollectionEstate estate;
};
}  // namespace

// Rows collected on a book and number that no receipt holds (a book no receipt has, a number
// above or below its book's receipts, the settlement's typed book), on a book without a number
// and on a number without a book: each is in both reports once, with its tax, under its
// payer's office, beside the fixture's own rows. A row on a receipt counts by the receipt alone.
TEST_F(CollectedRowsTest, EveryCollectedRowCountsOnceWhateverItsBookAndNumber) {
    collected(estate.zhang, "202404", "300.00", "283.02", "2024-01-16", "SG01", "M0001");
    collected(estate.li, "202405", "866.16", "817.13", "2024-01-17", ledger::kTypedReceiptBook, "WL20240002");
    collected(estate.zhang, "202405", "10.00", "10.00", "2024-01-18", "SJ01", "00000099");
    collected(estate.zhang, "202406", "20.00", "18.87", "2024-01-18", "SJ01", "0000000");
    collected(estate.li, "202407", "30.00", "30.00", "2024-01-19", "SG02", "");
    collected(estate.zhang, "202408", "40.00", "40.00", "2024-01-19", "", "X1");
    const qint64 emptyBook = collected(estate.zhang, "202409", "50.00", "50.00", "2024-01-19", "", "X2");
    db().exec("UPDATE WYZJ SET 票据入库单编号 = '' WHERE ZJ_ID = ?", {emptyBook});
    // Another row on SJ01/00000001: its receipt's lines count, the row does not count again.
    collected(estate.zhang, "202410", "5.00", "5.00", "2024-01-10", "SJ01", "00000001");
    const Money added = Money::Parse(u"1316.16"), tax = Money::Parse(u"67.14");

    for (int option : {int(CountingOption::AllOfDepartment), int(CountingOption::ByOffice)}) {
        SCOPED_TRACE(option);
        const CollectionSummaryRun run = JanuaryRun<CollectionSummaryRun>({east, north}, option);
        const std::vector<CollectionSummaryRow> rows = SummarizeCollections(db(), run);
        const CollectionSummaryTotals sums = SumCollectionRows(rows);
        EXPECT_EQ(sums.amount.toString(2), (Money::Parse(option == 0 ? u"1030.00" : u"1000.00") + added).toString(2));
        EXPECT_EQ(sums.tax.toString(2), (Money::Parse(u"29.98") + tax).toString(2));
        // The payments' row of 东城's 物业费 and its detail.
        for (const CollectionSummaryRow& r : rows)
            if (r.office.code == "01" && r.itemCode == "01" && r.source == 1) {
                EXPECT_EQ(r.amount.toString(2), "1696.16");
                Money detail;
                for (const CollectionDetailRow& d : CollectionDetail(db(), run, "01", "01", 1)) detail += *d.amount;
                EXPECT_EQ(detail.toString(2), "1696.16");
            }
    }

    const DailyCollectionRows daily = ListDailyCollections(db(), JanuaryRun<DailyCollectionRun>({east}));
    const DailyCollectionTotals day = SumDailyCollections(daily);
    EXPECT_EQ(day.amount.toString(2), (Money::Parse(u"1041.00") + added).toString(2));
    EXPECT_EQ(day.tax.toString(2), (Money::Parse(u"40.98") + tax).toString(2));
    EXPECT_EQ(withoutReceipt(daily),
              (QStringList{"/X1 40.00/0.00", "/X2 50.00/0.00", "/不记录票据信息 150.00/0.00", "/不记录票据信息 300.00/16.98",
                           "/不记录票据信息 80.00/0.00", "SG01/M0001 300.00/16.98", "SG02/不记录票据信息 30.00/0.00",
                           "SJ01/0000000 20.00/1.13", "SJ01/00000099 10.00/0.00", "无票据管理(联网开票)/WL20240002 866.16/49.03"}));
}

// A receipt holds the rows collected on its book and number as the receipt road counts it: it
// has a collection date and is neither voided nor refunded. Each case on a day of its own, for
// 东城: a number in a gap of SJ01 (receipts 1 to 6 and 8), a free stock number, the voided
// SJ01/00000005 and the refunded SJ01/00000006, a row collected on the pre-issued
// SJ01/00000003 that is not paid yet (its pre-issued row is in no report), and a row collected
// a day before its receipt: the receipt's day counts the receipt once, the row's day nothing.
// Both reports show each row once, with its tax, as a payment without receipt where no receipt
// holds it, beside the fixture's own money of those days (none).
TEST_F(CollectedRowsTest, ARowCountsThroughTheReceiptThatHoldsItOrAsAPaymentWithoutReceipt) {
    collected(estate.zhang, "202404", "40.00", "37.74", "2024-01-16", "SJ01", "00000007");
    MakeReceipt(db(), {.book = "SJ01", .number = "00000020", .state = ReceiptSpec::Free});
    collected(estate.zhang, "202405", "50.00", "47.17", "2024-01-17", "SJ01", "00000020");
    collected(estate.zhang, "202406", "60.00", "60.00", "2024-01-13", "SJ01", "00000005");
    collected(estate.li, "202407", "70.00", "66.04", "2024-01-14", "SJ01", "00000006");
    MakeReceivable(db(), {.household = estate.zhang, .month = "202408", .amount = Money::Parse(u"300.00"),
                          .state = ReceivableSpec::PreIssued, .book = "SJ01", .receiptNo = "00000003", .nature = "01"});
    collected(estate.zhang, "202409", "90.00", "84.91", "2024-01-21", "SJ01", "00000003");
    const qint64 later = MakeReceipt(db(), {.book = "SJ02", .number = "00000001", .state = ReceiptSpec::Issued, .office = "01",
                                            .issuedOn = "2024-01-23", .collectedOn = "2024-01-23"});
    MakeReceiptLine(db(), {.receipt = later, .amount = Money::Parse(u"80.00"), .tax = Money::Parse(u"4.53"), .itemCode = "01"});
    collected(estate.zhang, "202410", "80.00", "75.47", "2024-01-22", "SJ02", "00000001");
    struct Case {
        const char* name;
        QDate day;
        QStringList payments;  // the daily list's payments without receipt
        const char* amount;    // both reports' totals of the day
        const char* tax;
    };
    const Case cases[] = {
        {"a gap in the book", {2024, 1, 16}, {"SJ01/00000007 40.00/2.26"}, "40.00", "2.26"},
        {"a free stock number", {2024, 1, 17}, {"SJ01/00000020 50.00/2.83"}, "50.00", "2.83"},
        {"a voided receipt's number", {2024, 1, 13}, {"SJ01/00000005 60.00/0.00"}, "60.00", "0.00"},
        {"a refunded receipt's number", {2024, 1, 14}, {"SJ01/00000006 70.00/3.96"}, "70.00", "3.96"},
        {"a pre-issued receipt not paid yet", {2024, 1, 21}, {"SJ01/00000003 90.00/5.09"}, "90.00", "5.09"},
        {"the day before its receipt's", {2024, 1, 22}, {}, "0.00", "0.00"},
        {"its receipt's day", {2024, 1, 23}, {}, "80.00", "4.53"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailyCollectionRun daily = JanuaryRun<DailyCollectionRun>({east});
        daily.dates = {c.day, c.day};
        const DailyCollectionRows rows = ListDailyCollections(db(), daily);
        EXPECT_EQ(withoutReceipt(rows), c.payments);
        const DailyCollectionTotals day = SumDailyCollections(rows);
        EXPECT_EQ(day.amount.toString(2), c.amount);
        EXPECT_EQ(day.tax.toString(2), c.tax);
        for (int option : {int(CountingOption::AllOfDepartment), int(CountingOption::ByOffice)}) {
            SCOPED_TRACE(option);
            CollectionSummaryRun summary;
            static_cast<ReportRun&>(summary) = daily;
            summary.option = option;
            const CollectionSummaryTotals sums = SumCollectionRows(SummarizeCollections(db(), summary));
            EXPECT_EQ(sums.amount.toString(2), c.amount);
            EXPECT_EQ(sums.tax.toString(2), c.tax);
        }
    }
    // The month: the pre-issued receipt's tax on its issue day (the fixture's), its pre-issued
    // row nowhere, and the row of SJ02/00000001 through its receipt alone.
    expectListsKeptTrue();
    const DailyCollectionRows month = ListDailyCollections(db(), JanuaryRun<DailyCollectionRun>({east}));
    EXPECT_EQ(SumDailyCollections(month).amount.toString(2), "1431.00");
    QStringList sj02;
    for (const DailyCollectionRow& r : month)
        if (r.book == "SJ02") sj02 << r.number + u' ' + r.amount->toString(2);
    EXPECT_EQ(sj02, QStringList{"00000001 80.00"});
}

// The database keeps the rows no receipt holds on every road that writes a receipt or a row:
// a number typed on a row is unheld; a free number of it holds nothing; issued and paid, the
// receipt holds the row (the receipt counts, the row not again); voided, it holds it no longer;
// the row moved to another number, or the receipt renumbered or deleted, each reads anew. The
// ledger's own roads as well: a receipt issued and posted at the desk holds its rows, and
// voided there, its rows are opened again and count nowhere.
TEST_F(CollectedRowsTest, TheRowsNoReceiptHoldsFollowEveryChangeOfReceiptsAndRows) {
    const QDate day(2024, 1, 24);
    run = JanuaryRun<DailyCollectionRun>({east});
    run.dates = {day, day};
    const qint64 row = collected(estate.zhang, "202404", "100.00", "100.00", "2024-01-24", "SJ03", "00000001");
    EXPECT_EQ(reports(), "SJ03/00000001 100.00/0.00 | 100.00 | 100.00");
    const qint64 receipt = MakeReceipt(db(), {.book = "SJ03", .number = "00000001", .state = ReceiptSpec::Free});
    EXPECT_EQ(reports(), "SJ03/00000001 100.00/0.00 | 100.00 | 100.00");
    db().exec("UPDATE 票据 SET 开票日期 = '2024-01-24', 收款日期 = '2024-01-24', 开票部门编号 = 'D01', 管理处 = '01', "
              "收款方式 = '现金', 收款人 = '张明' WHERE ID = ?",
              {receipt});
    MakeReceiptLine(db(), {.receipt = receipt, .amount = Money::Parse(u"100.00"), .itemCode = "01"});
    EXPECT_EQ(reports(), " | 100.00 | 100.00");
    db().exec("UPDATE 票据 SET 作废日期 = '2024-01-25' WHERE ID = ?", {receipt});
    EXPECT_EQ(reports(), "SJ03/00000001 100.00/0.00 | 100.00 | 100.00");
    db().exec("UPDATE 票据 SET 作废日期 = NULL WHERE ID = ?", {receipt});
    EXPECT_EQ(reports(), " | 100.00 | 100.00");
    db().exec("UPDATE WYZJ SET 发票号码 = '00000002' WHERE ZJ_ID = ?", {row});
    EXPECT_EQ(reports(), "SJ03/00000002 100.00/0.00 | 200.00 | 200.00");
    db().exec("UPDATE 票据 SET 票据编号 = '00000002' WHERE ID = ?", {receipt});
    EXPECT_EQ(reports(), " | 100.00 | 100.00");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-01-23' WHERE ZJ_ID = ?", {row});
    EXPECT_EQ(reports(), " | 100.00 | 100.00");  // held by its receipt of the 24th, whatever its own day
    db().exec("DELETE FROM 票据开票数据 WHERE 票据id = ?", {receipt});
    db().exec("DELETE FROM 票据 WHERE ID = ?", {receipt});
    EXPECT_EQ(reports(), " | 0.00 | 0.00");
    run.dates = {QDate(2024, 1, 23), QDate(2024, 1, 23)};
    EXPECT_EQ(reports(), "SJ03/00000002 100.00/0.00 | 100.00 | 100.00");
    db().exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {row});
    EXPECT_EQ(reports(), " | 0.00 | 0.00");

    // The desk's road: a free number of SJ04 issued and posted with a row, then voided.
    run.dates = {day, day};
    const qint64 free = MakeReceipt(db(), {.book = "SJ04", .number = "00000001", .state = ReceiptSpec::Free});
    const qint64 due = MakeReceivable(db(), {.household = estate.zhang, .month = "202405", .amount = Money::Parse(u"100.00"),
                                             .nature = "01"});
    const ledger::Actor actor{"1001", "张明", "D01", day, QDateTime(day, QTime(10, 0))};
    {
        Transaction t(db());
        ledger::CollectionPost post;
        post.receipt = {free, "SJ04", "00000001"};
        post.header.issueDate = "2024-01-24";
        post.header.issuer = "张明";
        post.header.office = "01";
        post.header.amount = Money::Parse(u"100.00");
        post.header.collectDate = "2024-01-24";
        post.header.payee = "张明";
        post.header.method = "现金";
        ledger::ReceiptLineRow line;
        line.项目 = "物业费";
        line.金额 = Money::Parse(u"100.00");
        line.收费项目代号 = "01";
        post.lines = {line};
        post.postings = {{due, Money::Parse(u"100.00"), Money::Parse(u"100.00")}};
        post.payment.date = "2024-01-24";
        post.payment.method = "现金";
        ledger::IssueAndPost(db(), actor, post, ledger::NotTested("the test"));
        t.commit();
    }
    EXPECT_EQ(reports(), " | 100.00 | 100.00");
    {
        Transaction t(db());
        ledger::VoidIssued(db(), actor, *ledger::ReadReceipt(db(), {free, {}, {}}), "2024-01-24", "测试", ledger::NotTested("the test"));
        t.commit();
    }
    EXPECT_EQ(reports(), " | 0.00 | 0.00");
}

// Two workstations at once: a row collected on a receipt's number while another workstation
// voids that receipt waits for the void and is unheld after it; a row collected on a number
// while another workstation issues and collects its receipt counts through the receipt alone
// (on PostgreSQL the row does not wait for it: the reports see the receipt beside the row).
TEST_F(CollectedRowsTest, ARowWrittenWhileItsNumbersReceiptChangesCountsOnce) {
    run = JanuaryRun<DailyCollectionRun>({east});
    run.dates = {QDate(2024, 1, 26), QDate(2024, 1, 26)};
    const qint64 paid = MakeReceipt(db(), {.book = "SJ07", .number = "00000001", .state = ReceiptSpec::Issued, .office = "01",
                                           .issuedOn = "2024-01-26", .collectedOn = "2024-01-26"});
    MakeReceiptLine(db(), {.receipt = paid, .amount = Money::Parse(u"100.00"), .itemCode = "01"});
    const auto rowOn = [&](Db& on, const QString& book) {
        ReceivableSpec r{.household = estate.zhang, .month = "202404", .amount = Money::Parse(u"100.00")};
        r.state = ReceivableSpec::Collected;
        r.collectedOn = "2024-01-26";
        r.book = book;
        r.receiptNo = "00000001";
        r.income = r.amount;
        r.nature = "01";
        MakeReceivable(on, r);
    };
    {
        Transaction voiding(db());
        db().exec("UPDATE 票据 SET 作废日期 = '2024-01-26' WHERE ID = ?", {paid});
        std::thread workstation([&] { rowOn(*openSecond("tv_row_beside_void"), "SJ07"); });
        awaitAnotherWaiting();
        voiding.commit();
        workstation.join();
    }
    EXPECT_EQ(reports(), "SJ07/00000001 100.00/0.00 | 100.00 | 100.00");

    const qint64 free = MakeReceipt(db(), {.book = "SJ08", .number = "00000001", .state = ReceiptSpec::Free});
    {
        Transaction issuing(db());
        db().exec("UPDATE 票据 SET 开票日期 = '2024-01-26', 收款日期 = '2024-01-26', 开票部门编号 = 'D01', 管理处 = '01', "
                  "收款方式 = '现金', 收款人 = '张明' WHERE ID = ?",
                  {free});
        MakeReceiptLine(db(), {.receipt = free, .amount = Money::Parse(u"100.00"), .itemCode = "01"});
        std::atomic<bool> written{false};
        std::thread workstation([&] {
            rowOn(*openSecond("tv_row_beside_issue"), "SJ08");
            written = true;
        });
        if (isPostgres()) EXPECT_TRUE(WaitFor([&] { return written.load(); })) << "the row waited for the receipt";
        else awaitAnotherWaiting();  // the file's lock
        issuing.commit();
        workstation.join();
    }
    EXPECT_EQ(reports(false), "SJ07/00000001 100.00/0.00 | 200.00 | 200.00");
}

// A database made before the list of rows no receipt holds (without its tables and triggers)
// gets it with the upgrade, filled from the rows and receipts it holds: its row on a number no
// receipt holds counts as a payment without receipt, its row on a paid receipt by the receipt
// alone, and the lists follow the changes after.
TEST_F(CollectedRowsTest, AnOlderDatabaseGetsTheRowsNoReceiptHoldsWithItsUpgrade) {
    for (const char* trigger : {"receipt_holds_insert", "receipt_holds_update", "receipt_holds_delete"})
        db().exec(isPostgres() ? QStringLiteral("DROP TRIGGER %1 ON 票据").arg(trigger) : QStringLiteral("DROP TRIGGER %1").arg(trigger));
    if (!isPostgres()) db().exec("DROP TRIGGER receipt_comes_to_hold");
    for (const char* trigger : {"collection_unheld_insert", "collection_unheld_update", "collection_unheld_delete"})
        db().exec(isPostgres() ? QStringLiteral("DROP TRIGGER %1 ON WYZJ").arg(trigger) : QStringLiteral("DROP TRIGGER %1").arg(trigger));
    db().exec("DROP TABLE tv_unheld_collections");
    db().exec("DROP TABLE tv_holding_receipts");
    collected(estate.zhang, "202404", "40.00", "40.00", "2024-01-16", "SJ01", "00000007");
    collected(estate.zhang, "202405", "10.00", "10.00", "2024-01-16", "SJ01", "00000001");
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    expectListsKeptTrue();
    DailyCollectionRun run = JanuaryRun<DailyCollectionRun>({east});
    run.dates = {QDate(2024, 1, 16), QDate(2024, 1, 16)};
    EXPECT_EQ(withoutReceipt(ListDailyCollections(db(), run)), QStringList{"SJ01/00000007 40.00/0.00"});
    MakeReceipt(db(), {.book = "SJ01", .number = "00000007", .state = ReceiptSpec::Issued, .issuedOn = "2024-01-16",
                       .collectedOn = "2024-01-16"});
    EXPECT_TRUE(withoutReceipt(ListDailyCollections(db(), run)).isEmpty());
    expectListsKeptTrue();
}

// The rows on numbers no receipt holds keep the run's days (the whole last day, not the day
// after), its cashier and its payment methods, in both reports.
TEST_F(CollectedRowsTest, RowsOnNumbersNoReceiptHoldsKeepTheRunsDaysCashierAndMethods) {
    collected(estate.zhang, "202404", "100.00", "100.00", "2024-01-31 23:00:00", "SG01", "M0011");
    collected(estate.zhang, "202405", "200.00", "200.00", "2024-02-01 00:00:00", ledger::kTypedReceiptBook, "M0012");
    collected(estate.zhang, "202406", "400.00", "400.00", "2023-12-31", "SG01", "M0013");
    collected(estate.li, "202404", "800.00", "800.00", "2024-01-20", ledger::kTypedReceiptBook, "M0014", "现金", "李丽");
    collected(estate.li, "202405", "1600.00", "1600.00", "2024-01-21", "SJ01", "M0015", "银行卡");
    struct Case {
        const char* name;
        ReportRange dates;
        QString cashier;
        ReportFilter methods;
        QStringList numbers;
        const char* amount;
        const char* summary;  // with the fixture's own payments of 物业费 without receipt
    };
    const ReportRange january{QDate(2024, 1, 1), QDate(2024, 1, 31)};
    const Case cases[] = {
        // the fixture's 300.00 and 80.00 by 张明 in cash on 2024-01-12
        {"the run's days", january, {}, ReportFilter::All(), {"M0011", "M0014", "M0015"}, "2500.00", "2880.00"},
        {"a cashier", january, "张明", ReportFilter::All(), {"M0011", "M0015"}, "1700.00", "2080.00"},
        {"another cashier", january, "李丽", ReportFilter::All(), {"M0014"}, "800.00", "800.00"},
        {"cash", january, {}, ReportFilter::Of({"现金"}), {"M0011", "M0014"}, "900.00", "1280.00"},
        {"by card", january, {}, ReportFilter::Of({"银行卡"}), {"M0015"}, "1600.00", "1600.00"},
        // and the fixture's 80.00 collected at the first moment of 2024-02-01
        {"the next day", {QDate(2024, 2, 1), QDate(2024, 2, 1)}, {}, ReportFilter::All(), {"M0012"}, "200.00", "280.00"},
        {"the month before", {QDate(2023, 12, 1), QDate(2023, 12, 31)}, {}, ReportFilter::All(), {"M0013"}, "400.00", "400.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailyCollectionRun daily = JanuaryRun<DailyCollectionRun>({east});
        daily.dates = c.dates;
        daily.cashier = c.cashier;
        daily.methods = c.methods;
        QStringList numbers;
        Money amount;
        for (const DailyCollectionRow& r : ListDailyCollections(db(), daily))
            if (r.number.startsWith(u'M')) {
                numbers << r.number;
                amount += *r.amount;
            }
        numbers.sort();
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(amount.toString(2), c.amount);

        CollectionSummaryRun summary;
        static_cast<ReportRun&>(summary) = daily;
        Money payments;
        for (const CollectionSummaryRow& r : SummarizeCollections(db(), summary))
            if (r.itemCode == "01" && r.source > 0) payments += r.amount;
        EXPECT_EQ(payments.toString(2), c.summary);
    }
}

// A receipt that names no office (Null, empty or blank, as older versions and other programs
// leave it) is the office's of its receivables: 按管理项目统计 of both reports counts its
// 986.16 and 49.03 under that office (北城 here, though 东城 is the first office of the
// department), 不分部门统计 with both offices chosen under it too, and 按部门统计, which
// takes the department's receipts of no office, leaves it to its office (so that the
// department's receipts are the sum of its offices' and its own, each once).
TEST_F(CollectedRowsTest, AReceiptNamingNoOfficeIsItsReceivablesOfficesReceipt) {
    for (const QString& office : {QString(), QString(""), QString("  ")}) {
        SCOPED_TRACE(office.isNull() ? "Null" : ('\'' + office + '\'').toStdString());
        Transaction t(db());
        ReceiptSpec s;
        s.book = "SJ05";
        s.number = "00000050";
        s.state = ReceiptSpec::Issued;
        s.office = office;
        s.issuedOn = s.collectedOn = "2024-01-25";
        s.payer = "王五";
        const qint64 id = MakeReceipt(db(), s);
        MakeReceiptLine(db(), {.receipt = id, .amount = Money::Parse(u"986.16"), .tax = Money::Parse(u"49.03"), .itemCode = "01"});
        collected(estate.wang, "202401", "986.16", "937.13", "2024-01-25", "SJ05", "00000050");

        const auto officeRows = [&](int option) {
            std::map<QString, QString> out;  // office → its receipts' 物业费 as "amount/tax"
            for (const CollectionSummaryRow& r : SummarizeCollections(db(), JanuaryRun<CollectionSummaryRun>({east, north}, option)))
                if (r.itemCode == "01" && r.source == 0) out[r.office.code] = r.amount.toString(2) + u'/' + r.tax().toString(2);
            return out;
        };
        for (int option : {int(CountingOption::ByOffice), int(CountingOption::AllOfDepartment)}) {
            SCOPED_TRACE(option);
            const std::map<QString, QString> rows = officeRows(option);
            EXPECT_EQ(rows.at("01"), "220.00/13.00");
            EXPECT_EQ(rows.at("02"), "1186.16/49.03");
        }
        const CollectionSummaryRun byOffice = JanuaryRun<CollectionSummaryRun>({east, north}, int(CountingOption::ByOffice));
        EXPECT_EQ(CollectionDetail(db(), byOffice, "02", "01", 0).size(), 2u);
        const CollectionSummaryRun byDepartment =
            JanuaryRun<CollectionSummaryRun>({east, north}, int(CountingOption::ByDepartment));
        EXPECT_EQ(SumCollectionRows(SummarizeCollections(db(), byDepartment)).amount.toString(2), "30.00");

        const auto listed = [&](const ReportCode& o) {
            QStringList out;
            for (const DailyCollectionRow& r :
                 ListDailyCollections(db(), JanuaryRun<DailyCollectionRun>({o}, int(CountingOption::ByOffice))))
                if (r.book == "SJ05") out << r.number + u' ' + r.amount->toString(2) + u'/' + r.tax->toString(2);
            return out;
        };
        EXPECT_EQ(listed(north), QStringList{"00000050 986.16/49.03"});
        EXPECT_TRUE(listed(east).isEmpty());
    }
}

// A receipt that names no office and holds rows of two offices (王五's of 北城, 张三's of 东城)
// counts once, under the lower office of its rows (东城, OfficesOfReceipt's first): 按管理项目统计
// and 不分部门统计 of the summary, and 按管理项目统计 of the daily list, list it there alone; 按部门统计
// does not take it (its office is known).
TEST_F(CollectedRowsTest, AReceiptOfTwoOfficesCountsOnceUnderTheLowerOfThem) {
    ReceiptSpec s;
    s.book = "SJ05";
    s.number = "00000052";
    s.state = ReceiptSpec::Issued;
    s.issuedOn = s.collectedOn = "2024-01-25";
    const qint64 id = MakeReceipt(db(), s);
    MakeReceiptLine(db(), {.receipt = id, .amount = Money::Parse(u"500.00"), .tax = Money::Parse(u"30.00"), .itemCode = "01"});
    collected(estate.wang, "202401", "300.00", "282.00", "2024-01-25", "SJ05", "00000052");
    collected(estate.zhang, "202401", "200.00", "188.00", "2024-01-25", "SJ05", "00000052");
    ASSERT_EQ(ledger::OfficesOfReceipt(db(), *ledger::ReadReceipt(db(), {id, {}, {}})), (QStringList{"01", "02"}));

    for (int option : {int(CountingOption::ByOffice), int(CountingOption::AllOfDepartment)}) {
        SCOPED_TRACE(option);
        std::map<QString, QString> receipts;  // office → its receipts' 物业费 as "amount/tax"
        for (const CollectionSummaryRow& r : SummarizeCollections(db(), JanuaryRun<CollectionSummaryRun>({east, north}, option)))
            if (r.itemCode == "01" && r.source == 0) receipts[r.office.code] = r.amount.toString(2) + u'/' + r.tax().toString(2);
        EXPECT_EQ(receipts, (std::map<QString, QString>{{"01", "720.00/43.00"}, {"02", "200.00/0.00"}}));
    }
    EXPECT_EQ(SumCollectionRows(SummarizeCollections(db(), JanuaryRun<CollectionSummaryRun>({east, north}, int(CountingOption::ByDepartment))))
                  .amount.toString(2),
              "30.00");
    const auto listed = [&](const ReportCode& o) {
        QStringList out;
        for (const DailyCollectionRow& r : ListDailyCollections(db(), JanuaryRun<DailyCollectionRun>({o}, int(CountingOption::ByOffice))))
            if (r.book == "SJ05") out << r.number + u' ' + r.amount->toString(2) + u'/' + r.tax->toString(2);
        return out;
    };
    EXPECT_EQ(listed(east), QStringList{"00000052 500.00/30.00"});
    EXPECT_TRUE(listed(north).isEmpty());
}

// The reports read a receipt's office by the ledger's rule, in SQL: the office it names, or
// the lowest office of its receivables by household, registration, owned space or GYD, blank
// ones left out (ledger::OfficesOfReceipt's first, so that a receipt of two offices is the
// lower's); none for a receipt without receivables.
TEST_F(CollectedRowsTest, TheReportsReadAReceiptsOfficeAsTheLedgerDoes) {
    const qint64 registration = db().insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车主姓名) VALUES ('02', '吴一') RETURNING 登记ID");
    const qint64 space = db().insertReturningId("INSERT INTO 车位说明表 (产权人, 管理处) VALUES ('钱二', '03') RETURNING ID");
    const qint64 owned = db().insertReturningId("INSERT INTO 车位产权 (产权人, 车位ID) VALUES ('钱二', ?) RETURNING ID", {space});
    struct Case {
        const char* number;
        QString office;  // 管理处: Null, empty, blank or an office
        std::function<void(const QString&)> rows;
        const char* expected;
    };
    const QString none;
    const auto row = [&](const QString& number, ReceivableSpec r) {
        r.month = "202501";
        r.state = ReceivableSpec::Collected;
        r.collectedOn = "2024-01-25";
        r.book = "SJ06";
        r.receiptNo = number;
        MakeReceivable(db(), r);
    };
    const Case cases[] = {
        {"00000061", QString("03"), [&](const QString& n) { row(n, {.household = estate.zhang}); }, "03"},
        {"00000062", none, [&](const QString& n) { row(n, {.household = estate.wang}); }, "02"},
        {"00000063", QString(""), [&](const QString& n) { row(n, {.household = 0, .registration = registration}); }, "02"},
        {"00000064", QString(" "), [&](const QString& n) { row(n, {.household = 0, .ownedSpace = owned}); }, "03"},
        {"00000065", none, [&](const QString& n) { row(n, {.household = 0, .office = "02"}); }, "02"},
        {"00000066", none,
         [&](const QString& n) {
             row(n, {.household = estate.wang, .item = "02"});
             row(n, {.household = estate.zhao, .item = "02"});
             row(n, {.household = estate.li, .item = "02"});
         },
         "01"},
        {"00000067", none, [](const QString&) {}, ""},
        {"00000068", none,
         [&](const QString& n) {
             row(n, {.household = 0, .office = " "});
             row(n, {.household = 0, .office = "02"});
         },
         "02"},
    };
    std::map<qint64, QString> expected, ledger;
    for (const Case& c : cases) {
        ReceiptSpec s;
        s.book = "SJ06";
        s.number = c.number;
        s.state = ReceiptSpec::Issued;
        s.office = c.office;
        const qint64 id = MakeReceipt(db(), s);
        c.rows(c.number);
        expected[id] = c.expected;
        ledger[id] = ledger::OfficesOfReceipt(db(), *ledger::ReadReceipt(db(), {id, {}, {}})).value(0);
    }
    EXPECT_EQ(ledger, expected);
    std::map<qint64, QString> reports;
    QSqlQuery q = db().exec("SELECT t.ID, " + report_states::ReceiptOffice("t") + " FROM 票据 t WHERE t.入库单编号 = 'SJ06'");
    while (q.next()) reports[q.value(0).toLongLong()] = TextOf(q.value(1));
    EXPECT_EQ(reports, expected);
}

// A row 应收帐调整 adds collected (300.00 of 物业费 on SG01/M0001) and an energy share onto a
// household collected without a receipt (100.00 of 水费) record their office and net income
// as they are collected: the day's tax in 收款汇总表 and 收款日报表 and the month's in
// 综合月报表C grow by their 16.98 and 5.66.
TEST_F(CollectedRowsTest, RowsCollectedByTheAdjustmentAndOntoAnEnergyShareCarryTheirTax) {
    taxItems();
    const QStringList before = taxes();

    SaveReceivableRequest add;
    add.adding = true;
    add.householdId = estate.zhang;
    add.itemCode = "01";
    add.edits.month = "202404";
    add.edits.amount = "300.00";
    add.edits.collected = "2024-01-16";
    add.edits.book = "SG01";
    add.edits.receiptNo = "M0001";
    add.edits.natureCode = "01";
    add.userCode = "1001";
    add.userName = "张明";
    add.deptCode = "D01";
    const SaveReceivableResult saved = SaveAdjustmentReceivable(db(), add);
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    const qint64 adjusted = db().scalar("SELECT ZJ_ID FROM WYZJ WHERE 发票号码 = 'M0001'").toLongLong();
    EXPECT_EQ(stored(adjusted), "01/283.02");
    EXPECT_EQ(taxes(), plus(before, "16.98"));

    const ledger::Actor clerk = ledger::Actor::At("1001", "张明", "D01", QDateTime(QDate(2024, 1, 16), QTime(10, 0)));
    qint64 shared = 0;
    {
        Transaction t(db());
        shared = ledger::ShareOntoHouseholds(db(), clerk, "202402", {{estate.zhang, "02", Money::Yuan(100), "01", "分摊"}},
                                             ledger::NotTested("the test's share"))
                     .front();
        ASSERT_EQ(stored(shared), "Null/Null");
        ledger::Payment paid;
        paid.date = "2024-01-16";
        paid.method = "现金";
        ledger::Collect(db(), clerk, {{shared, Money::Yuan(100), Money()}}, paid, ledger::NotTested("the test's payment"));
        t.commit();
    }
    EXPECT_EQ(stored(shared), "01/94.34");
    EXPECT_EQ(taxes(), plus(before, "22.64"));
}

namespace {
// A database of a version before records no net income on the rows it collected without one
// (Null, or 0 on a row of an amount), and nor does one copied from elsewhere: the start that
// upgrades it gives each its amount less its tax at the rate of its office (its own, else its
// payer's), once; a row whose office has no rate for its item is taxed nothing and named to the
// one who started it; a row that records one, and a row not collected, stay as they were.
class OlderCollectedRowsTest : public CollectedRowsTest {
protected:
    void upgradeGivesTheirNetIncomeOnce(const std::function<void()>& makeOlder) {
        taxItems();
        const auto row = [&](qint64 household, const char* month, const char* amount, std::optional<const char*> income,
                             const QString& office, bool collected = true) {
            ReceivableSpec r{.household = household, .month = month, .amount = Money::Parse(QString::fromLatin1(amount))};
            r.state = collected ? ReceivableSpec::Collected : ReceivableSpec::Open;
            r.collectedOn = "2024-01-16";
            r.office = office;
            if (income) r.income = Money::Parse(QString::fromLatin1(*income));
            return MakeReceivable(db(), r);
        };
        const struct {
            const char* name;
            qint64 id;
            const char* after;
        } cases[] = {
            {"its own office", row(estate.zhang, "202405", "300.00", std::nullopt, "01"), "01/283.02"},
            {"its payer's office", row(estate.li, "202407", "100.00", std::nullopt, ""), "Null/94.34"},
            {"0 recorded on an amount", row(estate.zhang, "202406", "200.00", "0", "01"), "01/188.68"},
            {"a credit", row(estate.zhang, "202408", "-10.60", std::nullopt, "01"), "01/-10.00"},
            {"an office without a rate", row(estate.zhao, "202405", "50.00", std::nullopt, ""), "Null/50.00"},
            {"recorded", row(estate.zhang, "202409", "100.00", "90.00", "01"), "01/90.00"},
            {"not collected", row(estate.zhang, "202410", "100.00", std::nullopt, "01", false), "01/Null"},
        };
        // The bank's rows waiting for their invoice: their shares of their line's net income, the
        // line of three months of 203.40 taxed 34.54 on its 610.20, that of 100.00 and 50.00 8.49 on
        // its 150.00 (shared in proportion).
        const auto banked = [&](qint64 line, const char* month, const char* amount) {
            const qint64 id = row(estate.li, month, amount, std::nullopt, "01");
            db().exec("UPDATE WYZJ SET 收款方式 = '银行扣缴', 扣缴清单ID = ? WHERE ZJ_ID = ?", {line, id});
            return id;
        };
        const qint64 lines[] = {banked(1, "202301", "203.40"), banked(1, "202302", "203.40"), banked(1, "202303", "203.40"),
                                banked(2, "202304", "100.00"), banked(2, "202305", "50.00")};
        makeOlder();
        ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
        ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
        for (const auto& c : cases) EXPECT_EQ(stored(c.id), c.after) << c.name;
        QStringList shares;
        for (qint64 id : lines) shares << stored(id);
        EXPECT_EQ(shares, (QStringList{"01/191.89", "01/191.89", "01/191.88", "01/94.34", "01/47.17"}));
        // 东城's January 16 in 收款汇总表 and 收款日报表: the tax of 300.00, 100.00, 200.00 and the
        // credit of 10.60 (16.98 + 5.66 + 11.32 - 0.60), the recorded row's 10.00 and the bank's
        // lines' 43.03; 综合月报表C's January holds the fixture's rows alone (these name no nature).
        EXPECT_EQ(taxes(), (QStringList{"86.39", "86.39", "34.51"}));
        QSqlQuery q = db().exec("SELECT ZJ_ID, 管理处, ZJ_LX FROM tv_income_unrated");
        QStringList unrated;
        while (q.next()) unrated << QStringLiteral("%1 %2 %3").arg(q.value(0).toLongLong()).arg(q.value(1).toString(), q.value(2).toString());
        EXPECT_EQ(unrated, QStringList{QStringLiteral("%1 03 01").arg(cases[4].id)});
        ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join(u'\n').toStdString();
        EXPECT_TRUE(ui.messages[0].text.contains("以下 1 笔收款的管理处没有设置该收费项目的税率")) << ui.lastText().toStdString();
        EXPECT_EQ(ui.messages[0].lines,
                  QStringList{QStringLiteral("应收帐款 %1：管理处“03”，收费项目“01”，收款日期 2024-01-16，金额 50.00").arg(cases[4].id)});

        // Once: a later start, with another rate, changes nothing and names nothing.
        db().exec("UPDATE 税控盘收费项目设置 SET 税率 = 13");
        db().exec("UPDATE WYZJ SET 收入 = NULL WHERE ZJ_ID = ?", {cases[0].id});
        ui.clear();
        ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
        EXPECT_EQ(stored(cases[0].id), "01/Null");
        EXPECT_EQ(stored(cases[1].id), "Null/94.34");
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(u'\n').toStdString();
    }
};
}  // namespace

TEST_F(OlderCollectedRowsTest, TheUpgradeOfAnOlderVersionGivesItsCollectedRowsTheirNetIncomeOnce) {
    upgradeGivesTheirNetIncomeOnce([&] { db().exec("UPDATE schema_version SET version = 21"); });
}

TEST_F(OlderCollectedRowsTest, TheFirstStartOfACarriedOverDatabaseGivesItsCollectedRowsTheirNetIncomeOnce) {
    upgradeGivesTheirNetIncomeOnce([&] { db().exec("DROP TABLE schema_version"); });
}
