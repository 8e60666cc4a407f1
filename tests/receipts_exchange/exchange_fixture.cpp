/*
 * Seeds a small property-management database and drives receipt exchange against it. SetUp pins
 * the clock and stores the tax settings and receipt types that the collection and commit builders
 * reuse later. Tests fill in blank receipts, search for them, gather the results into a collection
 * and turn that into a commit request; receivables have to follow their receipts because they copy
 * the collection date from them. The report helpers condense several reports into one short
 * string, so a test can compare the state before and after an exchange with a single equality. A
 * timer-based driver operates the modal invoice dialog while the code under test is blocked inside
 * it.
 */
#include "exchange_fixture.h"
#include "support/wait.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "accounting/income_voucher.h"
#include "invoicing/invoice_dialog_form.h"
#include "invoicing/invoice_report.h"
#include "ledger/receipts.h"
#include "receipts/receipt_lookup.h"
#include "reports/arrears/collection_analysis.h"
#include "reports/collection/charge_summary.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_lists.h"
#include "reports/monthly/monthly_run.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

void ExchangeTest::SetUp() {
    DbTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the seeding would go on against a database that may not be ready.
    if (HasFatalFailure()) return;
    LoginAs();
    // This date is also the end of the search window in lastMonth, the commit date and the clerk's
    // date, so moving it means moving those as well.
    SetFixedClock(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    MakeOffice(db(), {.code = "01", .name = "东城管理处", .dept = "D01"});
    const qint64 building = MakeBuilding(db(), {.office = "01", .street = "长江路", .streetWord = "号"});
    zh_ = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building, .room = "101"}), .name = "张三"});
    zh2_ = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building, .room = "102"}), .name = "李四"});
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 对应科目) VALUES ('01', '物业管理费', '日常收费', '510101'), "
              "('04', '停车费', '停车收费', '510104'), ('06', '公共能耗费', '日常收费', '510105')");
    // Items 01 and 04 get a tax setting for office 01, while 06 gets none, which leaves one charge
    // item without tax data. Rates here are whole percentages, such as 6, unlike the fractions in
    // the lines given to issued.
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) VALUES "
              "('01', '01', '3040801', '物业服务', 6, '22210101'), ('01', '04', '3040502', '停车服务', 9, '22210102')");
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别) VALUES ('02', '增值税普通发票', 0, '发票'), "
              "('04', '内部收据', 0, '收据')");
    // The receipt type reaches a department through a chain: the type belongs to a book, the book
    // is listed under issue record LY1, and LY1 names D01. Breaking one of these links cuts D01
    // off from the book.
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('FP01', '02'), ('NB01', '04')");
    db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY1', 'D01')");
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY1', 'FP01'), ('LY1', 'NB01')");
    for (int n = 1; n <= 10; ++n) {
        MakeReceipt(db(), {.book = "FP01", .number = QString::number(20000000 + n)});
        // Padding to eight digits gives 00000001 to 00000010 in NB01, while FP01 runs from
        // 20000001 to 20000010. Tests address receipts by these exact strings, so the leading
        // zeros matter.
        MakeReceipt(db(), {.book = "NB01", .number = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'))});
    }
    db().exec("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理) VALUES ('D01', '东城收据', 105, 210, 'ZDSJ01', 0)");
    // These two loads read the database, so they come after the inserts; rows that a test adds
    // later are not reflected in settings_ or types_.
    settings_ = LoadItemTaxSettings(db(), "01");
    types_ = LoadExchangeTypes(db(), "D01", ExchangeTypeList::Internal);
}

void ExchangeTest::TearDown() {
    // Replaces the pinned time with an empty value, so that the 2026 date does not carry over into
    // later tests.
    SetFixedClock({});
    DbTest::TearDown();
}

// Turns a blank receipt from SetUp into an issued one and returns its ID. Each entry in lines
// holds eight fields split by a bar: item, month, quantity, unit price, amount, tax rate, tax and
// item code. The receipt must already exist, since the header is written by an UPDATE on its ID.
// The household is zh_ even when another payer name is passed.
qint64 ExchangeTest::issued(const QString& book, const QString& number, const QString& date, const QStringList& lines,
                            const QString& method, const QString& payer) {
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    Money total, tax;
    for (const QString& l : lines) {
        const QStringList f = l.split(u'|');
        db().exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 收费项目代号, "
                  "科目代号, 非日常) VALUES (?, ?, ?, ?, ?, '月', ?, ?, ?, ?, ?, ?, ?, 1)",
                  {book, number, id, f[0], f[1], f[2].toDouble(), QVariant::fromValue(Money::Parse(f[3])),
                   QVariant::fromValue(Money::Parse(f[4])), f[5].toDouble(), QVariant::fromValue(Money::Parse(f[6])), f[7],
                   "5101" + f[7]});
        // The header totals are summed from the lines, so the two agree. Amounts include tax: in
        // 2|106|212|0.06|12, the 212 is 200 net plus 12 tax.
        total += Money::Parse(f[4]);
        tax += Money::Parse(f[6]);
    }
    db().exec("UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = ?, 收款日期 = ?, 付款人 = ?, 收款方式 = ?, 管理处 = '01', "
              "ZH_ID = ?, 税号 = '91330100X', 地址 = '长江路号101室', 金额 = ?, 税额 = ?, 开票人 = '张明', 收款人 = '张明' WHERE ID = ?",
              {date, date, payer, method, zh_, QVariant::fromValue(total), QVariant::fromValue(tax), id});
    return id;
}

// Gives two internal receipts of 300 and 150 and one invoice of 212 with 12 tax, 662 in total. All
// three dates fall inside the lastMonth window.
void ExchangeTest::threeReceipts() {
    issued("NB01", "00000001", "2026-12-05",
           {"物业管理费|202612|2|100|200|0|0|01", "停车费|202612|1|100|100|0|0|04"});
    issued("NB01", "00000002", "2026-12-10", {"物业管理费|202701|1|100|100|0|0|01", "停车费|202701|1|50|50|0|0|04"});
    issued("FP01", "20000001", "2026-11-20", {"物业管理费|202611|2|106|212|0.06|12|01"});
}

ExchangeSearch ExchangeTest::lastMonth() {
    ExchangeSearch s;
    s.deptCode = "D01";
    s.from = QDate(2026, 11, 17);
    s.to = QDate(2026, 12, 17);
    return s;
}

std::vector<FoundReceipt> ExchangeTest::found(const ExchangeSearch& s) { return SearchExchangeReceipts(db(), s); }

ExchangeCollection ExchangeTest::collected(const std::vector<FoundReceipt>& receipts) {
    ExchangeCollection c;
    for (const FoundReceipt& r : receipts) {
        // The type is an index into types_, negative when the code is not there. The test for type
        // >= 0 has to come first, because it keeps the negative value from being used as an index;
        // such a receipt is still added, as a non-invoice.
        const int type = ExchangeTypeOfCode(types_, r.typeCode);
        c.add(r, type, type >= 0 && types_[size_t(type)].cls == ExchangeTypeClass::Invoice,
              LoadStoredReceiptLines(db(), r.book, r.number), settings_, "202612", false);
    }
    return c;
}

// Builds the request without writing to the database; the new receipt type is fixed to 02. That
// code must be present in types_, because its index is used directly. SetUp ensures a type 02 book
// is issued to D01.
ExchangeCommit ExchangeTest::commit(const ExchangeCollection& col, bool noPrint) {
    ExchangeCommit c;
    c.noPrint = noPrint;
    c.newType = types_[size_t(ExchangeTypeOfCode(types_, "02"))];
    c.officeText = "01 东城管理处";
    c.date = QDate(2026, 12, 17);
    c.header = col.header;
    c.lines = col.lines;
    c.entries = col.entries;
    c.settings = settings_;
    c.actor = clerk();
    return c;
}

void ExchangeTest::forgetOffice(const QString& book, const QString& number) {
    db().exec("UPDATE 票据 SET 管理处 = NULL WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number});
}

// Adds a collected receivable tied to a receipt. The receipt must have been issued first, since
// its collection date is read back below; on a blank receipt there would be no date to copy.
void ExchangeTest::receivableOn(const QString& book, const QString& number, const QString& office, const QString& item,
                                const QString& month, const QString& amount) {
    // The second office, its building and its household are created on first use, and westZh_ then
    // marks them as present, so further calls reuse them rather than inserting office 02 twice.
    if (office == "02" && !westZh_) {
        MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D02"});
        const qint64 building = MakeBuilding(db(), {.office = "02", .street = "黄河路", .streetWord = "号"});
        westZh_ = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building, .room = "201"}), .name = "王五"});
    }
    const QString collected =
        db().scalar("SELECT 收款日期 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toString();
    MakeReceivable(db(), {.household = office == "02" ? westZh_ : zh_, .item = item, .month = month,
                          .amount = Money::Parse(amount), .state = ReceivableSpec::Collected, .collectedOn = collected,
                          .book = book, .receiptNo = number, .office = office});
}

// Mirrors the five lines of threeReceipts, amount for amount, so receipts and receivables both
// total 662. Call it after threeReceipts. The 202701 rows were collected in December 2026, ahead
// of their month.
void ExchangeTest::receivablesOfThreeReceipts() {
    receivableOn("FP01", "20000001", "01", "01", "202611", "212");
    receivableOn("NB01", "00000001", "01", "01", "202612", "200");
    receivableOn("NB01", "00000001", "01", "04", "202612", "100");
    receivableOn("NB01", "00000002", "01", "01", "202701", "100");
    receivableOn("NB01", "00000002", "01", "04", "202701", "50");
}

QString ExchangeTest::collectionReports(const QDate& from, const QDate& to) {
    CollectionSummaryRun summary;
    summary.offices = {{"01", "东城管理处"}};
    summary.dates = {from, to};
    summary.deptCode = "D01";
    const std::vector<CollectionSummaryRow> rows = SummarizeCollections(db(), summary);
    const CollectionSummaryTotals sums = SumCollectionRows(rows);
    DailyCollectionRun daily;
    // Assigning through the base reference copies just the ReportRun part, so both reports work
    // from the same shared settings.
    static_cast<ReportRun&>(daily) = summary;
    const DailyCollectionRows lines = ListDailyCollections(db(), daily);
    const DailyCollectionTotals day = SumDailyCollections(lines);
    QStringList numbers;
    for (const DailyCollectionRow& r : lines) numbers << r.number;
    // A receipt with several lines can appear in several rows, so its number is kept once, at its
    // first position.
    numbers.removeDuplicates();
    return QStringList{QString::number(rows.size()), sums.amount.toString(2), sums.tax.toString(2), day.amount.toString(2),
                       day.tax.toString(2), numbers.join(u',')}
        .join(QStringLiteral(" | "));
}

// Returns three totals for the same period: monthly report, charge summary and collection
// analysis. The monthly figure covers whole calendar months, whereas the other two are given the
// exact dates.
QString ExchangeTest::receivableReports(const QDate& from, const QDate& to) {
    Money monthly;
    // Starts on the first of the month so that stepping never skips one: 2026-11-17 to 2026-12-17
    // runs 202611 and 202612.
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
        MonthlyInputs in;
        in.month = m.toString(QStringLiteral("yyyyMM"));
        in.grouping = MonthlyGrouping::Office;
        in.offices = {"01"};
        in.items = {"01", "04"};
        in.itemNames = {"物业管理费", "停车费"};
        in.natures = {"01"};
        in.allNatures = true;
        const MonthlyRun run = RunMonthlyReport(db(), in);
        // A run that fails returns this text in place of the figures, so a comparison shows the
        // cause instead of a misleading total.
        if (run.problem || !run.report) return QStringLiteral("综合月报表 did not run");
        for (MonthlyCol col : {MonthlyCol::收当月, MonthlyCol::收当年, MonthlyCol::收旧欠, MonthlyCol::预收})
            monthly += run.report->total.value(col);
    }
    ChargeSummaryRun charges;
    charges.offices = {{"01", "东城管理处"}};
    charges.fromText = from.toString(QStringLiteral("yyyy/MM/dd"));
    charges.toText = to.toString(QStringLiteral("yyyy/MM/dd"));
    charges.dates = {from, to};
    charges.comparisonYear = charges.fromText.left(4);
    charges.itemList = LoadCurrentItems(db());
    charges.natureList = LoadReportNatures(db());
    charges.deptCode = "D01";
    CollectionAnalysisRun analysis;
    analysis.buildings = {db().scalar("SELECT MIN(L_ID) FROM 楼表").toLongLong()};
    analysis.items = {"01", "04"};
    analysis.dates = {from, to};
    return QStringList{monthly.toString(2), ChargeSummaryTotal(SummarizeCharges(db(), charges)).total().toString(2),
                       AnalyseCollections(db(), analysis).grand.toString(2)}
        .join(QStringLiteral(" | "));
}

QString ExchangeTest::incomeVoucherAmount(const QDate& cutoff) {
    // The payment method is inserted only when absent, so the helper can be called before and
    // after an exchange in one test. It must precede the load, whose first entry is used below.
    if (!db().exists("SELECT 1 FROM 收款方式列表 WHERE 收款方式 = '现金'"))
        db().exec("INSERT INTO 收款方式列表 (收款方式, 对应科目, 手续费, 费率) VALUES ('现金', '1001', 0, 0)");
    const std::vector<PaymentChoice> choices = LoadPaymentChoices(db());
    IncomeGathering g;
    g.deptCode = "D01";
    g.cutoff = cutoff;
    // This points into choices, so that vector has to stay alive and unchanged until the voucher
    // has been gathered. Index 0 on the next line refers to the same entry.
    g.choice = &choices.front();
    g.methods = ChosenPaymentMethods(choices, 0);
    g.feeText = "0";
    return GatherIncomeVoucher(db(), g).attachmentAmount().toString(2);
}

QString ExchangeTest::invoiceRegister(const QDate& from, const QDate& to) {
    InvoiceDetailQuery q;
    q.officeCode = "01";
    q.from = from;
    q.to = to;
    q.itemCodes = {"01", "04", "06"};
    q.typeCodes = {"02", "04"};
    q.allMethods = true;
    const InvoiceDetailList list = ListInvoiceDetail(db(), q);
    QStringList receipts;
    Money amount;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Lines are merged while neighbours share a receipt, so lines of 200 and 100 on NB01
        // 00000001 become one entry of 300. This depends on a receipt's lines being adjacent in
        // the list. A total is appended when the next receipt begins, and the last one after the
        // loop.
        if (i == 0 || list[i].receipt() != list[i - 1].receipt()) {
            if (i > 0) receipts.last() += u' ' + amount.toString(2);
            receipts << list[i].入库单编号() + u' ' + list[i].票据编号();
            amount = {};
        }
        amount += list[i].金额();
    }
    if (!receipts.isEmpty()) receipts.last() += u' ' + amount.toString(2);
    const InvoiceDetailTotals sums = SumInvoiceDetail(list);
    return receipts.join(QStringLiteral(", ")) + QStringLiteral(" | ") + sums.amount.toString(2) + QStringLiteral(" | ") +
           sums.tax.toString(2);
}

QString ExchangeTest::reopenInLookup(const QString& book, const QString& number) {
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    const LookupOutcome out = ReopenLookupReceipt(db(), {id, book, number, {}, "D01"});
    return out.done ? QStringLiteral("done") : out.message;
}

// Collects 100 from the second household at the desk and returns the number actually used. The
// requested number is taken if it is free, otherwise the first free one, so a result equal to
// number shows that it was available again.
QString ExchangeTest::deskCollects(const QString& book, const QString& number) {
    const std::vector<ledger::FreeNumber> free = ledger::FreeNumbers(db(), book);
    QString used = free.empty() ? QString() : free.front().number;
    for (const ledger::FreeNumber& f : free)
        if (f.number == number) used = number;
    const qint64 zj = MakeReceivable(db(), {.household = zh2_, .item = "01", .month = "202612", .amount = Money::Yuan(100)});
    ledger::CollectionPost post;
    post.receipt = {0, book, used};
    ledger::ReceiptIssue& h = post.header;
    h.issueDate = h.collectDate = QStringLiteral("2026-12-17");
    h.issuer = h.payee = QStringLiteral("测试员");
    h.payer = QStringLiteral("李四");
    h.office = QStringLiteral("01");
    h.amount = Money::Yuan(100);
    h.tax = Money();
    h.method = QStringLiteral("现金");
    h.link = {ledger::ReceiptPayer::Kind::Household, zh2_};
    ledger::ReceiptLineRow line;
    line.项目 = QStringLiteral("物业管理费");
    line.金额 = Money::Yuan(100);
    line.收费项目代号 = QStringLiteral("01");
    post.lines = {line};
    // The posting, the receipt line, the header and the new receivable all carry 100; change them
    // together.
    post.postings = {{zj, Money::Yuan(100), Money::Yuan(100)}};
    post.payment.date = h.collectDate;
    post.payment.method = h.method;
    Transaction t(db());
    ledger::IssueAndPost(db(), clerk(), post, ledger::NotTested(QStringLiteral("the test's desk")));
    // The commit is explicit, so if posting throws, this line is not reached.
    t.commit();
    return used;
}

ledger::Actor ExchangeTest::clerk() const {
    return {"1001", "测试员", "D01", QDate(2026, 12, 17), QDateTime(QDate(2026, 12, 17), QTime(9, 0))};
}

// Start it before the code that opens the dialog: a modal dialog blocks its caller but runs an
// event loop, in which this timer keeps firing.
void InvoiceDialogDriver::start() {
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        auto* d = dynamic_cast<frm增值税发票打印*>(QApplication::activeModalWidget());
        // The mark on the dialog makes it handled once. The wait below processes events, so the
        // timer fires again while the same dialog is still active; a later dialog has no mark and
        // gets its own turn.
        if (!d || d->property("driven").toBool()) return;
        d->setProperty("driven", true);
        d->setPollInterval(10);
        // The caption, total and first grid row are recorded before the click, while the dialog
        // still shows what it was opened with.
        captions << d->Label1[9]->text();
        totals << d->Label1[2]->text();
        firstLines << d->MSFlexGrid1->textMatrix(1, 0) + u'|' + d->MSFlexGrid1->textMatrix(1, 5);
        d->Command1->click();
        if (!QTest::qWaitFor([&] { return d->Picture1->isVisible(); }, kEventWaitMs)) {
            failure = QStringLiteral("no result for ") + d->Label1[9]->text();
            // Closing the dialog on a timeout lets the blocked caller return, so the test can
            // report failure instead of hanging.
            d->reject();
            return;
        }
        d->Command2->click();
    });
    timer.start();
}
