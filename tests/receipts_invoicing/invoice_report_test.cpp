/*
 * Checks the invoice detail report at three levels: the queries that list receipts and fill the
 * choices, the builder that orders lines and keeps their texts, and the screen that runs, filters,
 * prints and exports the list. InvoiceReportTest seeds one set of receipts, most of them there to
 * show one rule of what is listed or left out, and InvoiceReportScreen reuses that data under a
 * fixed clock. The expected keys, row numbers and totals of many tests are worked out from this
 * shared data. A receipt added to the seed therefore shifts kInvoiceReportAllRows, the sums 453.34
 * and 493.34 and the grid positions checked on the screen.
 */
#include "support/print_checks.h"
#include "support/pdf_words.h"
#include "common/clock.h"
#include "support/wait.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "common/values.h"
#include "common/xlsx.h"
#include "invoicing/invoice_report.h"
#include "invoicing/invoice_report_form.h"
#include "invoicing/invoice_report_register.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/spreadsheet.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {
// One row for 票据. A date or text left null is stored as NULL, so a bare receipt is uncollected,
// neither voided nor refunded, paid in cash and issued by D01. Many seeds fill the fields by
// position and the others by designator, and both depend on the declaration order.
struct InvoiceReportReceipt {
    QString book, number, payer;
    QString issuedOn;
    QString paidOn{};
    QString method = QStringLiteral("现金");
    QString dept = QStringLiteral("D01");
    QString voidedOn{}, refundedOn{};
    QString exchangedOn{}, exchangedInto{}, exchangedIntoBook{};  // 内换日期, 内换票据编号, 对应调换票据入库单
    QString replaces{}, replacesBook{};                            // 被换票票据编号, 被换票入库单编号
};
// One row for 票据开票数据. Null and empty summaries are different cases: null shows as nothing, an
// empty text shows as a pair of brackets. A missing amount or tax is likewise stored as NULL, not
// as zero.
struct InvoiceReportLine {
    QString itemCode, item;
    QString summary;               // null: no summary
    std::optional<QString> amount, tax;
};

// Tests isNull, not isEmpty, so that an empty summary reaches the database as an empty text and
// not as NULL.
QVariant InvoiceReportTestText(const QString& s) { return s.isNull() ? NullText() : QVariant(s); }
QVariant InvoiceReportTestMoney(const std::optional<QString>& s) {
    return s ? QVariant::fromValue(Money::Parse(*s)) : QVariant();
}

// Holds the seeded data, a writer for further receipts, the widest query of the tests and a short
// key per listed line. Derived tests add their own rows on top of the seed.
class InvoiceReportTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The logged-in department decides which offices are offered: 01 and 02 belong to D01, 03
        // belongs to D02.
        LoginAs("1001", "D01");
        MakeOffice(db(), {QStringLiteral("01"), QStringLiteral("东城管理处"), QStringLiteral("D01"), 0});
        MakeOffice(db(), {QStringLiteral("02"), QStringLiteral("西城管理处"), QStringLiteral("D01"), 2});
        MakeOffice(db(), {QStringLiteral("03"), QStringLiteral("南城管理处"), QStringLiteral("D02"), 0});
        // Also belongs to D01, yet the office lists below are expected without it. It differs from
        // the offices that are offered in its last value, 1.
        MakeOffice(db(), {QStringLiteral("04"), QStringLiteral("商业管理处"), QStringLiteral("D01"), 1});
        for (auto [cat, dh, xm] : {std::tuple{"物业", "01", "物业费"}, {"物业", "02", "电梯费"}, {"水电", "03", "水费"}})
            db().exec("INSERT INTO SETUPSFXM (收费类别, DH, XM) VALUES (?, ?, ?)",
                      {QString::fromUtf8(cat), QString::fromUtf8(dh), QString::fromUtf8(xm)});
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控) VALUES ('T1', '普通收据', 0), ('T2', '增值税发票', 1)");
        // B9 is deliberately absent, so receipt B9 0017 has no book and hence no receipt type to
        // be found under.
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B1', 'T1'), ('B2', 'T2'), ('B3', 'T1')");
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金')");
        // 支票 is not among the methods, which makes receipt 0016 one whose method the list does not
        // know.
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('转账')");

        const InvoiceReportLine fee100{"01", "物业费", "202403", "100.00", "6.00"};
        // Three lines under one receipt: two are listed, while the line of item 99 is not, because
        // that code is not among the items asked for.
        add({"B1", "0001", "张三", "2024-03-05", "2024-03-05"},
            {fee100, {"03", "水费", QString(), "50.00", {}}, {"99", "杂费", "x", "5.00", {}}});
        // Issued but not collected, with half-cent values: 33.335 and 1.885 are expected to show
        // as 33.34 and 1.89.
        add({"B1", "0002", "李四", "2024-03-10", QString(), "转账"}, {{"01", "物业费", "202404", "33.335", "1.885"}});
        // Voided the day after its issue. Its 999.00 would stand out in any total that wrongly
        // counted it.
        add({.book = "B1", .number = "0003", .payer = "张三", .issuedOn = "2024-03-06", .voidedOn = "2024-03-07"},
            {{"01", "物业费", "a", "999.00", {}}});
        // Issued at 18:00 on the last day of the range, so comparing against midnight of 31 March
        // would lose it. Its line has an empty summary and neither amount nor tax.
        add({"B1", "0004", "张三丰", "2024-03-31 18:00:00", "2024-03-31"}, {{"02", "电梯费", "", {}, {}}});
        // An internal receipt exchanged for the invoice B2/0005, and that invoice.
        add({.book = "B1", .number = "0006", .payer = "赵六", .issuedOn = "2024-03-02", .paidOn = "2024-03-02",
             .exchangedOn = "2024-03-21", .exchangedInto = "0005", .exchangedIntoBook = "B2"},
            {{"01", "物业费", QString(), "80.00", "4.80"}});
        // The invoice that 0006 was exchanged into. Both are listed, this one marked (换票) and
        // placed after the ordinary receipts.
        add({"B2", "0005", "赵六", "2024-03-21", "2024-03-21"}, {{"01", "物业费", "换票", "80.00", "4.80"}});
        // Another book's receipt with the same number is no exchange invoice.
        add({"B3", "0005", "孙七", "2024-03-15", "2024-03-15"}, {{"01", "物业费", QString(), "30.00", "1.80"}});
        // Replaces 0002 of the same book. The replacement is left out and the replaced 0002 stays
        // listed, so the amount counts once.
        add({.book = "B1", .number = "0008", .payer = "李四", .issuedOn = "2024-03-12", .paidOn = "2024-03-12",
             .replaces = "0002", .replacesBook = "B1"},
            {{"01", "物业费", QString(), "33.34", {}}});
        add({"B1", "0009", "王五", "2024-03-18", "2024-03-18"}, {{"01", "物业费", "红冲", "-10.00", "-0.60"}});
        // Refunded, and so expected in no list, even when every payment method is asked for.
        add({.book = "B1", .number = "0010", .payer = "张三", .issuedOn = "2024-03-08", .refundedOn = "2024-03-09"},
            {{"01", "物业费", QString(), "70.00", {}}});
        // Issued by D02, so it appears for office 03 and not for the offices of D01.
        add({.book = "B1", .number = "0011", .payer = "张三", .issuedOn = "2024-03-08", .dept = "D02"},
            {{"01", "物业费", QString(), "60.00", {}}});
        // This receipt and the next lie one day after and one day before March, one at each edge
        // of the range.
        add({"B1", "0012", "张三", "2024-04-01", "2024-04-01"}, {{"01", "物业费", QString(), "40.00", {}}});
        add({"B1", "0018", "张三", "2024-02-29", "2024-02-29"}, {{"01", "物业费", QString(), "40.00", {}}});
        // Has no payment method at all, so a filter by named methods misses it and only a query
        // for every method finds it.
        add({.book = "B1", .number = "0013", .payer = "张三", .issuedOn = "2024-03-08", .method = QString()},
            {{"01", "物业费", QString(), "20.00", {}}});
        add({.book = "B1", .number = "0016", .payer = "张三", .issuedOn = "2024-03-08", .method = "支票"},
            {{"01", "物业费", QString(), "20.00", {}}});
        // An exchange invoice that is also a replacement receipt is not listed at all.
        add({.book = "B1", .number = "0015", .payer = "周八", .issuedOn = "2024-03-03", .paidOn = "2024-03-03",
             .exchangedOn = "2024-03-22", .exchangedInto = "0014", .exchangedIntoBook = "B2"},
            {{"01", "物业费", QString(), "90.00", "5.40"}});
        // The counterpart of 0015: that receipt is listed, this invoice is not, since it also
        // names a receipt it replaces.
        add({.book = "B2", .number = "0014", .payer = "周八", .issuedOn = "2024-03-22", .paidOn = "2024-03-22",
             .replaces = "0015", .replacesBook = "B1"},
            {{"01", "物业费", QString(), "90.00", "5.40"}});
        add({"B9", "0017", "张三", "2024-03-08", "2024-03-08"}, {{"01", "物业费", QString(), "11.00", {}}});
    }

    // Writes the receipt first, because its lines refer to it by the returned ID, and then the
    // lines in the order given. The issuer is a constant inside the SQL, so the bound values skip
    // 开票人. One field, exchangedInto, fills both 内换票据编号 and 对应调换票据编号. The lines repeat the book and
    // number of their receipt.
    void add(const InvoiceReportReceipt& r, const QList<InvoiceReportLine>& lines) {
        const qint64 id = db().insertReturningId(
            "INSERT INTO 票据 (入库单编号, 票据编号, 付款人, 开票日期, 开票人, 收款日期, 收款方式, 开票部门编号, 作废日期, "
            "退票日期, 内换日期, 内换票据编号, 对应调换票据入库单, 对应调换票据编号, 被换票票据编号, 被换票入库单编号) "
            "VALUES (?, ?, ?, ?, '王会计', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID",
            {r.book, r.number, r.payer, r.issuedOn, InvoiceReportTestText(r.paidOn), InvoiceReportTestText(r.method), r.dept,
             InvoiceReportTestText(r.voidedOn), InvoiceReportTestText(r.refundedOn), InvoiceReportTestText(r.exchangedOn), InvoiceReportTestText(r.exchangedInto),
             InvoiceReportTestText(r.exchangedIntoBook), InvoiceReportTestText(r.exchangedInto), InvoiceReportTestText(r.replaces),
             InvoiceReportTestText(r.replacesBook)});
        for (const InvoiceReportLine& l : lines)
            db().exec("INSERT INTO 票据开票数据 (票据id, 入库单编号, 票据编号, 收费项目代号, 项目, 摘要, 金额, 税额) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {id, r.book, r.number, l.itemCode, l.item, InvoiceReportTestText(l.summary), InvoiceReportTestMoney(l.amount),
                       InvoiceReportTestMoney(l.tax)});
    }

    // The starting point of the query tests: March 2024 for office 01 with all seeded items, types
    // and listed methods. Because it names methods, receipts 0013 (none) and 0016 (支票) stay out
    // until allMethods is set.
    static InvoiceDetailQuery everything() {
        return {"01", QDate(2024, 3, 1), QDate(2024, 3, 31), {"01", "02", "03"}, {"T1", "T2"}, {"现金", "转账"}, false};
    }
    // Identifies a line by book, number and item. The number comes from the list, so an exchange
    // invoice carries its (换票) mark here as well.
    static QStringList keys(const InvoiceDetailList& records) {
        QStringList out;
        for (const InvoiceDetailLine r : records) out << r.入库单编号() + u' ' + r.票据编号() + u' ' + r.项目();
        return out;
    }
};

// Ordered by book and then number, except that exchange invoices follow all others: B2 0005 stands
// after B3 0005.
const QStringList kInvoiceReportAllRows = {"B1 0001 物业费", "B1 0001 水费",  "B1 0002 物业费", "B1 0004 电梯费",
                              "B1 0006 物业费", "B1 0009 物业费", "B1 0015 物业费", "B3 0005 物业费",
                              "B2 0005(换票) 物业费"};
}  // namespace

TEST_F(InvoiceReportTest, ListsTheOfficesLinesWithExchangeRowsLastAndHandWorkedTotals) {
    // Starts at a value the listing cannot report, so a callback that is never called fails the
    // check for 9.
    int lastProgress = -1;
    const InvoiceDetailList rows = ListInvoiceDetail(db(), everything(), [&](int n) { lastProgress = n; return true; });
    // Stops the test on a different set of rows, as the texts and sums below would then only
    // repeat the same failure.
    ASSERT_EQ(keys(rows), kInvoiceReportAllRows);
    EXPECT_EQ(lastProgress, 9);
    QStringList shown;
    for (const InvoiceDetailLine r : rows)
        shown << QStringList{r.付款人(), r.摘要(), r.amountText(), r.taxText(), r.开票日期(), r.开票人(), r.收款日期()}.join(u'|');
    // A missing amount shows as 0.00 but a missing tax as nothing. Stored summaries stand in
    // brackets, and the time 18:00:00 of receipt 0004 is dropped from its date.
    EXPECT_EQ(shown, (QStringList{
                         "张三|[202403]|100.00|6.00|2024-03-05|王会计|2024-03-05",
                         "张三||50.00||2024-03-05|王会计|2024-03-05",
                         "李四|[202404]|33.34|1.89|2024-03-10|王会计|",
                         "张三丰|[]|0.00||2024-03-31|王会计|2024-03-31",
                         "赵六||80.00|4.80|2024-03-02|王会计|2024-03-02",
                         "王五|[红冲]|-10.00|-0.60|2024-03-18|王会计|2024-03-18",
                         "周八||90.00|5.40|2024-03-03|王会计|2024-03-03",
                         "孙七||30.00|1.80|2024-03-15|王会计|2024-03-15",
                         "赵六|[换票]|80.00|4.80|2024-03-21|王会计|2024-03-21",
                     }));
    // 100 + 50 + 33.34 + 0 + 80 - 10 + 90 + 30 + 80 and 6 + 1.89 + 4.80 - 0.60 + 5.40 + 1.80 + 4.80.
    const InvoiceDetailTotals totals = SumInvoiceDetail(rows);
    EXPECT_EQ(totals.amount.toString(2), "453.34");
    EXPECT_EQ(totals.tax.toString(2), "24.09");
}

TEST_F(InvoiceReportTest, FiltersNarrowTheList) {
    struct Case {
        const char* name;
        std::function<void(InvoiceDetailQuery&)> change;
        QStringList expected;
    };
    // The filters combine by AND: item 02 with type T1 leaves 0004 alone. Offices select by their
    // department, so 02 lists the same rows as 01 because both belong to D01. An empty method list
    // finds nothing, which differs from allMethods, where the list of methods no longer matters.
    const Case cases[] = {
        {"everything", [](InvoiceDetailQuery&) {}, kInvoiceReportAllRows},
        {"one item", [](InvoiceDetailQuery& q) { q.itemCodes = {"03"}; }, {"B1 0001 水费"}},
        {"one receipt type", [](InvoiceDetailQuery& q) { q.typeCodes = {"T2"}; }, {"B2 0005(换票) 物业费"}},
        {"item and type", [](InvoiceDetailQuery& q) { q.itemCodes = {"02"}; q.typeCodes = {"T1"}; }, {"B1 0004 电梯费"}},
        {"one payment method", [](InvoiceDetailQuery& q) { q.methods = {"转账"}; }, {"B1 0002 物业费"}},
        {"no payment method at all", [](InvoiceDetailQuery& q) { q.methods = {}; }, {}},
        {"uncollected only", [](InvoiceDetailQuery& q) { q.uncollectedOnly = true; }, {"B1 0002 物业费"}},
        // "选择全部" also lists the receipts not collected yet (no method) and those of a method
        // the list lacks.
        {"every method", [](InvoiceDetailQuery& q) { q.allMethods = true; q.methods = {}; },
         {"B1 0001 物业费", "B1 0001 水费", "B1 0002 物业费", "B1 0004 电梯费", "B1 0006 物业费", "B1 0009 物业费",
          "B1 0013 物业费", "B1 0015 物业费", "B1 0016 物业费", "B3 0005 物业费", "B2 0005(换票) 物业费"}},
        {"every method, uncollected only", [](InvoiceDetailQuery& q) { q.allMethods = q.uncollectedOnly = true; },
         {"B1 0002 物业费", "B1 0013 物业费", "B1 0016 物业费"}},
        {"start equal to end", [](InvoiceDetailQuery& q) { q.from = q.to = QDate(2024, 3, 10); }, {"B1 0002 物业费"}},
        {"the last day is whole", [](InvoiceDetailQuery& q) { q.from = QDate(2024, 3, 31); }, {"B1 0004 电梯费"}},
        {"an office sharing the department", [](InvoiceDetailQuery& q) { q.officeCode = "02"; }, kInvoiceReportAllRows},
        {"an office of another department", [](InvoiceDetailQuery& q) { q.officeCode = "03"; }, {"B1 0011 物业费"}},
        {"an unknown office", [](InvoiceDetailQuery& q) { q.officeCode = "99"; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh query for each case, so one case's change does not carry over into the next.
        InvoiceDetailQuery q = everything();
        c.change(q);
        EXPECT_EQ(keys(ListInvoiceDetail(db(), q)), c.expected);
    }
}

// Receipts issued in another order than their numbers, whose lines were written in rounds
// (each receipt's second line long after its first): each receipt's lines stand together in
// the order they were written, the receipts by book and number.
TEST_F(InvoiceReportTest, LinesWrittenInRoundsStandTogetherUnderTheirReceipt) {
    // An item of its own keeps the seeded receipts out of this test, as the query below asks for
    // code 05 alone.
    db().exec("INSERT INTO SETUPSFXM (收费类别, DH, XM) VALUES ('物业', '05', '车位费')");
    std::vector<std::pair<qint64, QString>> receipts;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        const QString book = i % 2 ? "B1" : "B3";
        // The product is reduced modulo 1000 before 9000 is added: i = 0 gives 9919, i = 1 gives
        // 9838, i = 2 gives 9757. 919 shares no factor with 1000, so the 40 numbers differ, and
        // all have four digits.
        const QString number = QString::number(9000 + 919 * (i + 1) % 1000);  // distinct, not in issue order
        // Runs back from 30 March to 2 March and then starts again at 30, so each date stays
        // inside the range of the query.
        const QString day = QDate(2024, 3, 30 - i % 29).toString(Qt::ISODate);
        const qint64 id = db().insertReturningId(
            "INSERT INTO 票据 (入库单编号, 票据编号, 付款人, 开票日期, 开票人, 收款日期, 收款方式, 开票部门编号) "
            "VALUES (?, ?, '钱九', ?, '王会计', ?, '现金', 'D01') RETURNING ID",
            {book, number, day, day});
        receipts.emplace_back(id, book + u' ' + number);
        for (int round = 1; round <= 3; ++round) expected << book + u' ' + number + QStringLiteral(" [第%1行]").arg(round);
    }
    // The round is the outer loop, so 39 lines of other receipts are written between two lines of
    // the same one. A listing in plain insertion order would mix them.
    for (int round = 1; round <= 3; ++round)
        for (const auto& [id, key] : receipts)
            db().exec("INSERT INTO 票据开票数据 (票据id, 入库单编号, 票据编号, 收费项目代号, 项目, 摘要, 金额) VALUES (?, ?, ?, '05', '车位费', ?, 1)",
                      {id, key.section(u' ', 0, 0), key.section(u' ', 1), QStringLiteral("第%1行").arg(round)});
    expected.sort();  // books and numbers of one width: the text order is the listed order
    InvoiceDetailQuery q = everything();
    q.itemCodes = {"05"};
    QStringList listed;
    const InvoiceDetailList rows = ListInvoiceDetail(db(), q);
    for (const InvoiceDetailLine r : rows) listed << r.入库单编号() + u' ' + r.票据编号() + u' ' + r.摘要();
    EXPECT_EQ(listed, expected);
    // Stopped while reading, it lists nothing.
    int calls = 0;
    // The first call returns false, as ++calls is 1 and not below 1. The count checked next shows
    // that the callback is not asked again after it said stop.
    EXPECT_TRUE(ListInvoiceDetail(db(), q, [&](int) { return ++calls < 1; }).isEmpty());
    EXPECT_EQ(calls, 1);
}

// The order does not depend on the order the database hands the lines over in: a
// receipt's lines split by another receipt's, or come in another order than written,
// stand together in the order written; exchange invoices come last.
TEST(InvoiceReportOrder, LinesInAnyReadOrderStandTogetherUnderTheirReceipt) {
    // Pairs the texts with an id, because the builder tells receipts apart by id and not by what
    // they show.
    struct Receipt {
        qint64 id;
        InvoiceDetailReceiptTexts texts;
    };
    auto receipt = [](qint64 id, const QString& book, const QString& number, bool exchange = false) {
        Receipt r{id, {}};
        r.texts.入库单编号 = book;
        r.texts.票据编号 = number;
        r.texts.exchange = exchange;
        return r;
    };
    // The exchange receipt c has the lowest book, B0, so it would come first if the exchange flag
    // did not rank above the book.
    const Receipt a = receipt(1, "B1", "0002"), b = receipt(2, "B1", "0001"), c = receipt(3, "B0", "0009", true),
                  d = receipt(4, "B3", "0001"), e = receipt(5, "B3", "0001");  // e: d's texts, another receipt
    const std::pair<const Receipt*, qint64> read[] = {{&a, 5}, {&a, 9}, {&b, 3}, {&c, 1}, {&e, 2},
                                                      {&d, 11}, {&d, 6}, {&b, 4}, {&e, 8}, {&a, 7}};
    InvoiceDetailBuilder built;
    for (const auto& [r, id] : read) {
        // useReceipt must come first: it takes the id and tells whether that receipt is already
        // known. addReceipt gets only the texts, and is called just when the answer was no.
        if (!built.useReceipt(r->id)) built.addReceipt(r->texts);
        // The line id doubles as the summary, so the listed texts show the order by themselves.
        built.addLine(id, {}, QString::number(id), {}, {});
    }
    const InvoiceDetailList lines = built.take();
    QStringList listed;
    for (const InvoiceDetailLine l : lines) listed << l.入库单编号() + u' ' + l.票据编号() + u' ' + l.摘要();
    EXPECT_EQ(listed, (QStringList{"B1 0001 [3]", "B1 0001 [4]", "B1 0002 [5]", "B1 0002 [7]", "B1 0002 [9]",
                                   "B3 0001 [6]", "B3 0001 [11]", "B3 0001 [2]", "B3 0001 [8]", "B0 0009(换票) [1]"}));
}

// Each line reads back the texts it was given, whether they repeat from line to line (stored
// once), recur far apart, or are too many to share (beyond the few thousand kept to share).
TEST(InvoiceReportOrder, EveryLineReadsBackItsOwnTexts) {
    InvoiceDetailBuilder built;
    QStringList expected;
    for (int i = 0; i < 6000; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        // Three neighbouring receipts share a payer, and each seventh has none, so repeated and
        // null texts are both covered.
        const QString payer = i % 7 ? QStringLiteral("户%1").arg(i / 3) : QString();
        const QString day = QDate(2024, 1, 1).addDays(i % 400).toString(Qt::ISODate);
        // Ids start at 1 and are new on each pass, so the builder must not claim to know the
        // receipt.
        ASSERT_FALSE(built.useReceipt(i + 1));
        built.addReceipt({QStringLiteral("B%1").arg(i % 3), number, payer, day + QStringLiteral(" 08:00:00"), QString(),
                          QStringLiteral("出纳%1").arg(i % 2)});
        for (int k = 0; k < 2; ++k) {
            // For k = 0 the item is one of five that keep coming back; for k = 1 it is different
            // on each receipt.
            const QString item = QStringLiteral("项目%1").arg(k ? i : i % 5);  // common ones, then thousands
            // The summaries go the other way: new for each receipt when k = 0, shared by two
            // neighbouring receipts when k = 1.
            const QString summary = QStringLiteral("摘要%1").arg(i / (k + 1));
            // Line ids rise in step with the writing order. Amounts differ from line to line: i =
            // 3 gives 3.00 for the first line and 3.01 with tax 0.03 for the second, so a mixed-up
            // line cannot go unnoticed. Second lines of odd receipts have no summary.
            built.addLine(2 * i + k, item, k && i % 2 ? std::nullopt : std::optional<QString>(summary),
                          Money::FromCents(i * 100 + k), k ? std::optional<Money>(Money::FromCents(i)) : std::nullopt);
            expected << QStringList{QStringLiteral("B%1").arg(i % 3), number, payer, item,
                                    k && i % 2 ? QString() : u'[' + summary + u']', Money::FromCents(i * 100 + k).toString(2),
                                    k ? Money::FromCents(i).toString(2) : QString(), day, QString(),
                                    QStringLiteral("出纳%1").arg(i % 2)}
                            .join(u'|');
        }
    }
    const InvoiceDetailList lines = built.take();
    QStringList read;
    for (const InvoiceDetailLine l : lines)
        read << QStringList{l.入库单编号(), l.票据编号(), l.付款人(), l.项目(), l.摘要(), l.amountText(), l.taxText(),
                            l.开票日期(), l.收款日期(), l.开票人()}
                    .join(u'|');
    // Listed by book, then number.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        // Compares book and number only. Since the sort is stable, the two lines of a receipt keep
        // the order in which they were written.
        return a.section(u'|', 0, 1) < b.section(u'|', 0, 1);
    });
    EXPECT_EQ(read, expected);
}

TEST_F(InvoiceReportTest, ListsLoadAsTheScreenShowsThem) {
    QStringList offices;
    for (const OfficeEntry& o : LoadInvoiceReportOffices(db())) offices << o.text();
    // Only offices of the login's department D01 are offered. 03 belongs to D02, and 04 is not
    // offered although it belongs to D01.
    EXPECT_EQ(offices, (QStringList{"01 东城管理处", "02 西城管理处"}));
    gAllOffices = true;
    // With gAllOffices set, 03 joins the list and 04 still does not.
    EXPECT_EQ(LoadInvoiceReportOffices(db()).size(), 3);
    const QList<InvoiceReportCategory> items = LoadInvoiceReportItems(db());
    ASSERT_EQ(items.size(), 2);
    // The categories do not follow the order of insertion: 物业 was written first but comes second.
    // The screen tests rely on this when they take top-level item 1 as 物业.
    EXPECT_EQ(items[0].name, "水电");
    EXPECT_EQ(items[1].name, "物业");
    ASSERT_EQ(items[1].items.size(), 2);
    EXPECT_EQ(items[1].items[1].code, "02");
    const QList<InvoiceReportType> types = LoadInvoiceReportTypes(db());
    ASSERT_EQ(types.size(), 2);
    EXPECT_TRUE(types[1].taxControl);
}

// The super-user belongs to no department and sees every office the report lists.
TEST_F(InvoiceReportTest, TheSuperUserSeesEveryOffice) {
    gUserCode = kSuperUserCode;
    gDeptCode.clear();
    QStringList offices;
    for (const OfficeEntry& o : LoadInvoiceReportOffices(db())) offices << o.code;
    // gAllOffices is not set here: the user code alone widens the list, and 04 stays out for this
    // user too.
    EXPECT_EQ(offices, (QStringList{"01", "02", "03"}));
}

// Receipts of the user-defined layouts are listed under their layout: generated numbers
// (the layout's 编号字 as book) and managed books (the 编号字 as their type).
TEST_F(InvoiceReportTest, LayoutReceiptsAreListedUnderTheirLayout) {
    // The two layouts differ in 票据管理: QD has 0 and ZS has 1. That decides whether 编号字 stands in
    // the receipt as its book or in the book as its type.
    db().exec("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 编号字, 票据管理) VALUES ('D01', '前台收据', 'QD', 0), "
              "('D01', '管理收据', 'ZS', 1)");
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('ZB', 'ZS')");
    // No 票据入库单 row exists for QD. Unlike the seeded B9 receipt, this one is still listed, because
    // its book matches a layout's 编号字.
    add({"QD", "00000001", "张三", "2024-03-20", "2024-03-20"}, {{"01", "物业费", "202403", "232.00", "13.13"}});
    add({"ZB", "0501", "李四", "2024-03-21", "2024-03-21"}, {{"03", "水费", QString(), "35.50", {}}});
    QStringList types;
    for (const InvoiceReportType& t : LoadInvoiceReportTypes(db())) types << t.code + u' ' + t.name;
    EXPECT_EQ(types, (QStringList{"T1 普通收据", "T2 增值税发票", "QD 前台收据", "ZS 管理收据"}));
    InvoiceDetailQuery q = everything();
    q.typeCodes = {"QD", "ZS"};
    const InvoiceDetailList rows = ListInvoiceDetail(db(), q);
    ASSERT_EQ(keys(rows), (QStringList{"QD 00000001 物业费", "ZB 0501 水费"}));
    EXPECT_EQ(rows[0].开票人(), "王会计");
    EXPECT_EQ(rows[0].taxText(), "13.13");
    // The reverse check: the ordinary types do not pick up the layout receipts, so the earlier
    // list is unchanged.
    q.typeCodes = {"T1", "T2"};
    EXPECT_EQ(keys(ListInvoiceDetail(db(), q)), kInvoiceReportAllRows);
}

namespace {
// Adds the fixed clock and helpers that drive the form the way a clerk does. Tests use key presses
// where focus and tab order matter, and call the handlers directly elsewhere.
class InvoiceReportScreen : public InvoiceReportTest {
protected:
    void SetUp() override {
        InvoiceReportTest::SetUp();
        // The date fields open on the current day, so a clock standing on 31 March makes the end
        // date right without setting it.
        SetFixedClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    }
    void TearDown() override {
        // The fixed clock is not tied to the fixture object, so it must be taken back here or it
        // would reach the tests that run later.
        SetFixedClock({});
        InvoiceReportTest::TearDown();
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        PressKey(k, m);
    }
    static void type(QWidget* w, const QString& text) { TypeText(w, text); }
    // Calls the click handlers itself, because setChecked changes the box without emitting
    // clicked.
    static void tickAll(frm开票数据统计& f) {
        f.Check1->setChecked(true);
        f.Check1_Click();
        f.Check2->setChecked(true);
        f.Check2_Click();
    }
    // Shown and active, set for office 01's March with every item and type ticked.
    static bool shownForMarch(frm开票数据统计& f) {
        f.show();
        // Without an active window no widget gets the keyboard focus, so callers assert the result
        // before they rely on focus.
        if (!ActivateWindow(&f)) return false;
        f.Combo1->setCurrentIndex(0);
        // Only the start is set; the end keeps the fixed clock's 31 March.
        f.DTPicker1->setDate(QDate(2024, 3, 1));
        tickAll(f);
        return true;
    }
    static QStringList row(const FlexGrid& g, int r) {
        QStringList out;
        for (int c = 0; c < g.cols(); ++c) out << g.textMatrix(r, c);
        return out;
    }
};
}  // namespace

TEST_F(InvoiceReportScreen, KeyboardRunFilterExportAndPrint) {
    RegisterCommonScreens();
    frm开票数据统计 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_EQ(f.Combo1->count(), 2);
    // No office is chosen at the start, and a run without one does nothing, so the keyboard path
    // has to begin here.
    EXPECT_EQ(f.Combo1->currentIndex(), -1);
    EXPECT_EQ(f.Combo2->currentText(), "选择全部");
    ASSERT_EQ(f.Combo2->count(), 3);  // then the methods in the table's order
    EXPECT_EQ(f.Combo2->itemText(1), "现金");
    EXPECT_EQ(f.Combo2->itemText(2), "转账");
    EXPECT_EQ(f.DTPicker1->date(), QDate(2024, 3, 31));

    f.Combo1->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(f.Combo1->currentText(), "01 东城管理处");
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Check2));
    key(Qt::Key_Space);  // every charge item
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.TreeView1));
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Check1));
    key(Qt::Key_Space);  // every receipt type
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.DTPicker1));
    // The date is typed as digits alone; the field moves on from year to month to day by itself.
    QTest::keyClicks(f.DTPicker1, "20240301");
    EXPECT_EQ(f.DTPicker1->date(), QDate(2024, 3, 1));
    // Tabs on to the run button without fixing which controls lie between. The loop ends only when
    // the focus gets there, so that button must stay within the tab order.
    for (QWidget* w = FocusedWidget(); w != f.Command1[0]; w = FocusedWidget()) key(Qt::Key_Tab);
    key(Qt::Key_Return);  // 统计
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();

    FlexGrid& g = *f.MSFlexGrid1;
    // Header, eleven lines and totals. The eleven are the nine of kInvoiceReportAllRows plus 0013
    // and 0016, which the preset 选择全部 adds.
    ASSERT_EQ(g.rows(), 1 + 11 + 1);
    EXPECT_EQ(row(g, 1), (QStringList{"1", "B1", "0001", "张三", "物业费", "[202403]", "100.00", "6.00", "2024-03-05",
                                      "王会计", "2024-03-05", ""}));
    // "选择全部" lists the pre-issued receipt, which has no method yet, and one of a method
    // the list lacks.
    EXPECT_EQ(row(g, 7), (QStringList{"7", "B1", "0013", "张三", "物业费", "", "20.00", "", "2024-03-08", "王会计", "", ""}));
    EXPECT_EQ(g.textMatrix(9, 2), "0016");
    EXPECT_EQ(g.textMatrix(11, 2), "0005(换票)");
    // 493.34 is the 453.34 of the query test plus 20.00 each for 0013 and 0016. These two have no
    // tax, so the tax total stays 24.09.
    EXPECT_EQ(row(g, 12), (QStringList{"", "合计：", "", "", "", "", "493.34", "24.09", "", "", "", ""}));
    EXPECT_TRUE(g.cellFontBold(12, 6));
    EXPECT_EQ(g.cellBackColor(12, 1), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(g.row(), 12);
    // The last column has no header and is hidden; the export further down leaves it out as well.
    EXPECT_EQ(g.colWidth(11), 0);
    EXPECT_GT(g.colWidth(3), 0);

    // The payer filter: blanks around the text do not count; 张三 also finds 张三丰.
    key(Qt::Key_Tab);  // 筛选
    EXPECT_TRUE(FocusComesTo(f.Command1[3]));
    key(Qt::Key_Return);
    EXPECT_TRUE(FocusComesTo(f.Text1));
    type(f.Text1, " 张三 ");
    key(Qt::Key_Return);
    FlexGrid& g2 = *f.MSFlexGrid2;
    EXPECT_TRUE(g2.isVisible());
    EXPECT_FALSE(g.isVisible());
    // Two lines of 0001 and one each of 0004, 0013 and 0016 match. Their sum is 100 + 50 + 0 + 20
    // + 20 = 190.00. The totals row of the filtered list fills in the amount and leaves the tax
    // cell blank.
    ASSERT_EQ(g2.rows(), 1 + 5 + 1);
    EXPECT_EQ(g2.textMatrix(3, 2), "0004");
    EXPECT_EQ(g2.textMatrix(4, 2), "0013");
    EXPECT_EQ(row(g2, 6), (QStringList{"", "合计", "", "", "", "", "190.00", "", "", "", "", ""}));

    // Printing prints the list that is shown.
    f.Command4_Click();
    // Leaving the filter brings the full list back and cuts the filtered one down to its header.
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g2.rows(), 1);
    EXPECT_TRUE(FocusComesTo(f.Command1[3]));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Command1[4]));
    key(Qt::Key_Return);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("开票明细表")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("493.34")) << printed.toStdString();
    // Wider than a portrait page: printed across the paper, 开票人 and 收款日期 included.
    EXPECT_EQ(PrintedGridGaps(g, ui.printedPdfs[0]), QStringList{});
    EXPECT_GT(PdfPageSize(ui.printedPdfs[0]).width(), PdfPageSize(ui.printedPdfs[0]).height());

    // The export of the detail list, read back from the workbook.
    key(Qt::Key_Backtab);
    EXPECT_TRUE(FocusComesTo(f.Command1[1]));
    key(Qt::Key_Return);
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Tag, "日期范围:2024年03月01日至2024年03月31日");
    const QString path = tempPath("开票.xlsx");
    dlg->Text1[0]->setText(path);
    dlg->Toolbar1_ButtonClick("输出");
    EXPECT_TRUE(ui.lastText().startsWith("已输出到Excel文件：")) << ui.lastText().toStdString();
    const XlsxSheet sheet = ReadSheet(path, "开票明细表");
    EXPECT_EQ(sheet.text(0, 0), "(东城管理处) 开票明细表");
    EXPECT_EQ(sheet.text(1, 0), "日期范围:2024年03月01日至2024年03月31日");
    // In the sheet the header is row 3 and the lines start at row 4, so grid row n is sheet row n
    // + 3: the exchange invoice in grid row 11 is found in row 14, the totals of row 12 in row 15.
    EXPECT_EQ(sheet.text(3, 1), "票据簿编号");
    EXPECT_EQ(sheet.text(3, 5), "摘    要");  // the header's own text, without the padding that widens its column
    EXPECT_EQ(sheet.text(3, 10), "收款日期");
    EXPECT_EQ(sheet.columnCount(), 11);  // the column without a header stays out
    EXPECT_EQ(sheet.text(4, 3), "张三");
    const QString csv = SpreadsheetCsv(path);  // as a spreadsheet program reads it
    EXPECT_TRUE(csv.contains("\"票据簿编号\",\"票据号码\"")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\"0005(换票)\"")) << csv.toStdString();
    EXPECT_EQ(sheet.text(14, 2), "0005(换票)");
    EXPECT_EQ(sheet.text(15, 1), "合计：");
    // Read as a number: the cell must hold a value a spreadsheet can calculate with, not formatted
    // text.
    EXPECT_DOUBLE_EQ(sheet.number(15, 6), 493.34);
    EXPECT_DOUBLE_EQ(sheet.number(15, 7), 24.09);
    delete FindOpenScreen("frmToExcel");
}

TEST_F(InvoiceReportScreen, RunChecksAndTicks) {
    frm开票数据统计 f(db());
    // Without an office nothing happens.
    tickAll(f);
    f.开票明细统计();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    f.Combo1->setCurrentIndex(0);
    f.DTPicker1->setDate(QDate(2024, 3, 1));

    struct Case {
        const char* name;
        std::function<void(frm开票数据统计&)> change;
        QString message, title;
    };
    const Case cases[] = {
        {"start after end", [](frm开票数据统计& f) { f.DTPicker1->setDate(QDate(2024, 4, 1)); },
         "收款日期起始日期不能大于终止日期，请重新选择！", "Tenvara"},
        {"no item", [](frm开票数据统计& f) { f.Check2->setChecked(false); f.Check2_Click(); }, "请选择收费项目!", "提示"},
        {"no receipt type", [](frm开票数据统计& f) { f.Check1->setChecked(false); f.Check1_Click(); }, "请选择票据类型!",
         "提示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own form, set up so that it would run, and then spoils one input. The
        // message can therefore come from that input alone.
        frm开票数据统计 g(db());
        g.Combo1->setCurrentIndex(0);
        g.DTPicker1->setDate(QDate(2024, 3, 1));
        tickAll(g);
        c.change(g);
        // Drops earlier messages, so the count of one belongs to this run.
        ui.clear();
        g.开票明细统计();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].title, c.title);
        EXPECT_EQ(g.MSFlexGrid1->rows(), 1);
    }
    ui.clear();

    // Unticking an item leaves its category ticked and drops only that item.
    QTreeWidgetItem* property = f.TreeView1->topLevelItem(1);
    ASSERT_EQ(property->text(0), "物业");
    f.Check2->setChecked(false);
    f.Check2_Click();
    // Ticking a category ticks its items, but the link does not work upwards: the unticked child
    // below leaves the category ticked. The run must therefore go by the items' own ticks.
    property->setCheckState(0, Qt::Checked);
    EXPECT_EQ(property->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(property->child(1)->checkState(0), Qt::Checked);
    property->child(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(property->checkState(0), Qt::Checked);
    f.开票明细统计();
    // Without 水费 (50.00) and 电梯费 (the 0.00 line of 0004), nine of the eleven lines remain, and
    // 493.34 - 50.00 = 443.34.
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + 9 + 1);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(10, 6), "443.34");
    // Kept to show that an empty result clears the lines without resetting the column widths.
    const double payerWidth = f.MSFlexGrid1->colWidth(3);
    // A run that finds nothing empties the list.
    property->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(property->child(0)->checkState(0), Qt::Unchecked);
    f.TreeView1->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    // The one 水费 line belongs to receipt 0001, which is collected, so asking for uncollected
    // receipts leaves nothing to list.
    f.Check3->setChecked(true);
    f.开票明细统计();
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.MSFlexGrid1->colWidth(3), payerWidth);
    EXPECT_TRUE(ui.messages.isEmpty());

    // The left panel hides and shows.
    f.show();
    // The form is shown first because isVisible is false for any child of a hidden window.
    f.Label6_Click();
    EXPECT_FALSE(f.Picture2->isVisible());
    EXPECT_EQ(f.Label6->text(), "显示");
    f.Label6_Click();
    EXPECT_TRUE(f.Picture2->isVisible());
}

TEST_F(InvoiceReportScreen, TheMenuEntryOpensTheReport) {
    RegisterInvoiceReportScreens();
    // Asserted before the screen is opened by name, so a missing registration is told apart from a
    // form that fails to open.
    ASSERT_TRUE(HasScreen("frm开票数据统计"));
    QWidget* w = ShowScreen("frm开票数据统计");
    ASSERT_NE(dynamic_cast<frm开票数据统计*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "开票数据统计");
    delete w;
}

// 统计 and 筛选 show their bar and 停止 while they run, with the inputs locked; 停止 (by
// keyboard: it holds the focus meanwhile) leaves the lists whole: 统计 lists nothing,
// 筛选 leaves both lists as they were. Closing the screen during a run stops it first.
TEST_F(InvoiceReportScreen, StopLeavesTheListsWholeAndClosingWaitsForTheRun) {
    frm开票数据统计 f(db());
    ASSERT_TRUE(shownForMarch(f));
    struct Seen {
        bool bar = false, stop = false, locked = false;
        int maximum = -1;
    } seen;
    // Runs `run` with the clerk pressing Space on the stop button, where the focus waits, as
    // soon as the run lets the window work.
    auto stopDuring = [&](const std::function<void()>& run) {
        // Reset before each run. If the timer never fires, bar, stop and locked stay false and
        // maximum stays -1, and the checks fail.
        seen = {};
        // A zero timer waits in the event queue, so it fires once the run lets events through and
        // not before. That places the key press inside the run without any guess at timing.
        QTimer::singleShot(0, &f, [&] {
            // The state is read before Space is pressed, since the stop takes the bar and the lock
            // away again.
            seen = {f.ProgressBar1->isVisible(), f.focusWidget() == f.cmdStop, !f.Command1[0]->isEnabled(),
                    f.ProgressBar1->maximum()};
            PressKey(f.cmdStop, Qt::Key_Space);
        });
        run();
    };

    f.Command1[0]->setFocus();
    f.开票明细统计();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + 11 + 1);
    stopDuring([&] { f.开票明细统计(); });
    EXPECT_TRUE(seen.bar && seen.stop && seen.locked);
    EXPECT_EQ(seen.maximum, 0);  // a bar without an end while reading
    // The eleven lines of the previous run are gone too: a stopped 统计 shows an empty list, not the
    // old one or a part of the new one.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_TRUE(f.records().isEmpty());
    EXPECT_EQ(f.StatusBar1->currentMessage(), "统计已停止");
    EXPECT_FALSE(f.ProgressBar1->isVisible());
    EXPECT_FALSE(f.cmdStop->isVisible());
    EXPECT_TRUE(f.Command1[0]->isEnabled());
    EXPECT_TRUE(FocusComesTo(f.Command1[0]));

    f.开票明细统计();
    ASSERT_EQ(f.records().size(), 11);
    EXPECT_TRUE(f.StatusBar1->currentMessage().isEmpty());
    f.Command1_Click(3);
    type(f.Text1, "李四");
    f.Command2_Click();
    ASSERT_EQ(f.MSFlexGrid2->rows(), 1 + 1 + 1);
    f.Text1->setText("张三");
    stopDuring([&] { f.Command2_Click(); });
    EXPECT_TRUE(seen.bar && seen.stop && seen.locked);
    // The filter knows its work beforehand, so its bar has an end, unlike the one of 统计.
    EXPECT_EQ(seen.maximum, 11);  // the lines filtered
    // Text1 already says 张三 by now, so the old line of 李四 shows that the stopped filter wrote
    // nothing to the grid.
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1 + 1 + 1);  // still 李四's line
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 3), "李四");
    EXPECT_EQ(f.records().size(), 11);
    EXPECT_EQ(f.StatusBar1->currentMessage(), "筛选已停止");
    EXPECT_TRUE(FocusComesTo(f.Text1));

    // Closed while 统计 runs: the run stops, then the screen closes.
    QTimer::singleShot(0, &f, [&] { f.close(); });
    f.开票明细统计();
    // The close request came during the run, yet the form is still there when the run returns. It
    // closes on a later turn of the events, which the wait below provides.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, kEventWaitMs));
    EXPECT_TRUE(f.records().isEmpty());
}

// A long list of large amounts shows whole: 序 of the last lines, each amount and the bold
// totals, in the list and in the payer's filtered list.
TEST_F(InvoiceReportScreen, NumbersAmountsAndTotalsOfALongListShowWhole) {
    constexpr int kMore = 12000;
    // One recursive statement writes all the lines, each under receipt B1 0001. They belong to
    // payer 张三, so the filter on that name finds them as well.
    db().exec(QStringLiteral("INSERT INTO 票据开票数据 (票据id, 入库单编号, 票据编号, 收费项目代号, 项目, 摘要, 金额, 税额) "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT t.ID, t.入库单编号, t.票据编号, '01', '物业费', NULL, 99999999.99, 5660377.36 FROM n, 票据 t "
                             "WHERE t.入库单编号 = 'B1' AND t.票据编号 = '0001'")
                  .arg(kMore));
    frm开票数据统计 f(db());
    ASSERT_TRUE(shownForMarch(f));
    f.开票明细统计();
    const FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 1 + 11 + kMore + 1);
    const int totals = g.rows() - 1;
    EXPECT_EQ(g.textMatrix(totals - 1, 0), QString::number(11 + kMore));
    EXPECT_TRUE(g.cellFontBold(totals, 6));
    // 12000 times 99999999.99 is 1199999999880.00; with the 493.34 of the seeded lines that makes
    // 1200000000373.34.
    EXPECT_EQ(g.textMatrix(totals, 6), "1200000000373.34");
    // The last line has the longest 序, 12011, and the totals row the longest amount in bold, so
    // these two rows need the widest columns.
    for (int row : {totals - 1, totals})
        for (int col : {0, 1, 6, 7}) EXPECT_TRUE(ShowsWhole(g, row, col));
    EXPECT_TRUE(ShowsWhole(g, 1, 6));

    f.Command1_Click(3);
    f.Text1->setText("张三");
    f.Command2_Click();
    const FlexGrid& h = *f.MSFlexGrid2;
    ASSERT_GT(h.rows(), kMore);
    // The last line and the totals row again, now in the filtered grid, which sizes its columns
    // for itself.
    for (int row : {h.rows() - 2, h.rows() - 1})
        for (int col : {0, 1, 6, 7}) EXPECT_TRUE(ShowsWhole(h, row, col));
}

// Another window reads on the program's connection while 统计 streams its lines (a tree node's
// read, at every turn of the events): the list is whole.
TEST_F(InvoiceReportScreen, AReadOfAnotherWindowDuringTheRunLeavesTheListWhole) {
    // Enough lines that the run gives the event loop turns while it is still reading; the check on
    // reads below confirms it.
    constexpr int kMore = 20000;
    db().exec(QStringLiteral("INSERT INTO 票据开票数据 (票据id, 入库单编号, 票据编号, 收费项目代号, 项目, 摘要, 金额, 税额) "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT t.ID, t.入库单编号, t.票据编号, '01', '物业费', NULL, 1, NULL FROM n, 票据 t "
                             "WHERE t.入库单编号 = 'B1' AND t.票据编号 = '0001'")
                  .arg(kMore));
    frm开票数据统计 f(db());
    ASSERT_TRUE(shownForMarch(f));
    int reads = 0;
    QTimer other;
    // With interval 0 the timer fires on each turn of the event loop.
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&] {
        // The stop button is visible only during a run, so reads before or after it are not
        // counted.
        if (!f.cmdStop->isVisible()) return;
        // Uses the same connection as the run, so this query starts while the run's own result is
        // still being read.
        db().scalar("SELECT COUNT(*) FROM 设置管理处");
        ++reads;
    });
    other.start();
    f.开票明细统计();
    other.stop();
    // Without at least one read in between, the sizes checked below would prove nothing about
    // reading at the same time.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(f.records().size(), 11 + kMore);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1 + 11 + kMore + 1);
}
