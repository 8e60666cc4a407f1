#include "ledger_fixture.h"
#include "ledger/exchange.h"
#include "ledger/fees.h"
#include "ledger/large_owner.h"
#include "ledger/swap.h"
#include "ledger/vouchers.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <set>

using namespace ledger;

namespace {

ClosedPeriods ReceiptRules() {
    return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDateOrReceiptOffice(QStringLiteral("D01"))};
}

class LedgerRcpt : public LedgerTest {
protected:
    qint64 make(ReceiptSpec::State state) {
        const QString number = QStringLiteral("%1").arg(++serial_, 8, 10, QChar(u'0'));
        const qint64 id = MakeReceipt(db(), {.number = number, .state = state, .office = "01", .amount = Money::Yuan(100)});
        MakeReceiptLine(db(), {.receipt = id});
        if (state == ReceiptSpec::Issued || state == ReceiptSpec::PreIssued)
            MakeReceivable(db(), {.household = zh_,
                                  .state = state == ReceiptSpec::Issued ? ReceivableSpec::Collected : ReceivableSpec::PreIssued,
                                  .book = "SJ01", .receiptNo = number});
        return id;
    }
    QStringList rowText(qint64 id) {
        QStringList out;
        QSqlQuery q = db().exec("SELECT * FROM 票据 WHERE ID = ?", {id});
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toString();
        out << QString::number(count("票据开票数据 WHERE 票据id = ?", {id}));
        q = db().exec("SELECT ZJ_ID, ZJ_SKRQ, 发票号码 FROM WYZJ w JOIN 票据 p ON p.票据编号 = w.发票号码 AND p.入库单编号 = w.票据入库单编号 "
                      "WHERE p.ID = ?",
                      {id});
        while (q.next()) out << q.value(0).toString() << q.value(1).toString() << q.value(2).toString();
        return out;
    }
    QVariant col(qint64 id, const char* column) { return LedgerTest::col("票据", "ID", id, column); }
    int serial_ = 0;
};

using RS = ReceiptSpec::State;

struct ReceiptTransition {
    const char* name;
    std::set<RS> from;
    bool testsDate;
    std::function<void(Db&, qint64)> act;
};

std::vector<ReceiptTransition> ReceiptTransitions() {
    const Actor a = LedgerClerk();
    auto seen = [](Db& d, qint64 id) { return *ReadReceipt(d, {id, {}, {}}); };
    ReceiptIssue issue;
    issue.issueDate = QStringLiteral("2024-02-20");
    issue.issuer = QStringLiteral("张明");
    issue.payer = QStringLiteral("张三");
    issue.amount = Money::Yuan(100);
    issue.collectDate = QStringLiteral("2024-02-20");
    issue.payee = QStringLiteral("张明");
    issue.method = QStringLiteral("现金");
    Payment paid;
    paid.date = QStringLiteral("2024-02-20");
    paid.method = QStringLiteral("现金");
    return {
        {"issue", {RS::Free}, true, [=](Db& d, qint64 id) { Issue(d, a, {id, {}, {}}, issue, ReceiptRules()); }},
        {"mark issued", {RS::Free}, true, [=](Db& d, qint64 id) { MarkIssued(d, a, {id, {}, {}}, "2024-02-20", ReceiptRules()); }},
        {"void free", {RS::Free}, false, [=](Db& d, qint64 id) { VoidFreeNumbers(d, a, {{id, {}, {}}}); }},
        {"record printed number", {RS::Free}, false, [=](Db& d, qint64 id) { RecordPrintedNumber(d, a, {id, {}, {}}, "A1"); }},
        {"void issued", {RS::Free, RS::Issued, RS::PreIssued}, true,
         [=](Db& d, qint64 id) { VoidIssued(d, a, seen(d, id), "2024-02-20", "填错", ReceiptRules()); }},
        {"void unprinted", {RS::Issued, RS::PreIssued}, false, [=](Db& d, qint64 id) { VoidUnprinted(d, a, id); }},
        {"reopen", {RS::Issued, RS::PreIssued}, true, [=](Db& d, qint64 id) { Reopen(d, a, seen(d, id), ReceiptRules()); }},
        {"release unprinted", {RS::Issued, RS::PreIssued}, false, [=](Db& d, qint64 id) { ReleaseUnprinted(d, a, id); }},
        {"change method", {RS::Issued}, true,
         [=](Db& d, qint64 id) { ChangeMethod(d, a, seen(d, id), "转帐", ReceiptRules()); }},
        {"collect pre-issued", {RS::PreIssued}, true,
         [=](Db& d, qint64 id) { CollectReceipt(d, a, seen(d, id), paid, ReceiptRules()); }},
        // A receipt never paid is not given up for another.
        {"mark exchanged", {RS::Issued}, true, [=](Db& d, qint64 id) {
             ExchangeMark m;
             m.内换日期 = m.on = QStringLiteral("2024-02-20");
             MarkExchanged(d, a, {id, {}, {}}, m, ReceiptRules());
         }},
        {"link voucher", {RS::Free, RS::Issued, RS::PreIssued, RS::Voided}, false,
         [=](Db& d, qint64 id) { LinkVoucher(d, a, {id, {}, {}}, ReceiptVoucher::Income, QVariant(), "PZ9"); }},
    };
}

}  // namespace

TEST_F(LedgerRcpt, EveryTransitionRunsOnlyFromItsStatesAndOutsideClosedPeriods) {
    const RS states[] = {RS::Free, RS::Issued, RS::PreIssued, RS::Voided};
    for (const ReceiptTransition& t : ReceiptTransitions()) {
        for (RS state : states) {
            SCOPED_TRACE(std::string(t.name) + " from state " + std::to_string(int(state)));
            const qint64 id = make(state);
            const QStringList before = rowText(id);
            const std::optional<Refusal> r = run([&](Db& d) { t.act(d, id); });
            if (t.from.count(state)) {
                EXPECT_EQ(r, std::nullopt);
                EXPECT_NE(rowText(id), before);
            } else {
                EXPECT_EQ(r, Refusal::Changed);
                EXPECT_EQ(rowText(id), before);
            }
        }
        if (!t.testsDate) continue;
        // The department's closed date, and the receipt office's closed month.
        for (const char* closing : {"INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-20')",
                                    "INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')"}) {
            SCOPED_TRACE(std::string(t.name) + " closed by " + closing);
            db().exec(closing);
            // An issued receipt where the transition takes one: its dates are those tested.
            const qint64 id = make(t.from.count(RS::Issued) ? RS::Issued : *t.from.begin());
            const QStringList before = rowText(id);
            EXPECT_EQ(run([&](Db& d) { t.act(d, id); }), Refusal::ClosedPeriod);
            EXPECT_EQ(rowText(id), before);
            db().exec("DELETE FROM 封帐");
        }
    }
}

// What a receipt carries from its issue, an exchange and the vouchers, "column=value" for each
// column that holds one.
QString Carried(Db& db, qint64 id) {
    static const char* const columns[] = {"付款人", "税号", "地址", "账号", "备注", "管理处", "金额", "税额", "ZH_ID",
                                          "DJ_ID", "CW_ID", "无需打印票据", "合同编号", "学号", "退款原因",
                                          "被换票入库单编号", "被换票票据编号", "收款凭证编号", "税额凭证编号",
                                          "退票凭证编号", "内换凭证编号"};
    QStringList parts;
    for (const char* c : columns) {
        const QString column = QString::fromUtf8(c);
        const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM 票据 WHERE ID = ?").arg(column), {id});
        if (v.isNull()) continue;
        parts << column + u'=' + (column.startsWith(QStringLiteral("金额")) || column.startsWith(QStringLiteral("税额"))
                                      ? Money::FromVariant(v).toString(2)
                                      : v.toString());
    }
    return parts.join(u',');
}

// Reopening frees the number of what the receipt carried (its payer and household, texts,
// amount, tax, office; its book, number and serial stay) and opens its receivables: the number
// reused for an 800.00 renovation fee carries that fee alone, not the 6.00 tax and the
// household of the receipt it was.
TEST_F(LedgerRcpt, AReopenedNumberReusedCarriesOnlyTheNewReceipt) {
    const qint64 id = make(RS::Free);
    db().exec("UPDATE 票据 SET 流水号 = 7 WHERE ID = ?", {id});
    const qint64 zj = MakeReceivable(db(), {.household = zh_, .amount = Money::Yuan(106)});
    CollectionPost post;
    post.receipt = {id, QStringLiteral("SJ01"), QStringLiteral("00000001")};
    post.header.issueDate = post.header.collectDate = QStringLiteral("2024-02-20");
    post.header.payer = QStringLiteral("张三");
    post.header.taxNo = QStringLiteral("91310000X");
    post.header.address = QStringLiteral("长江路1号");
    post.header.account = QStringLiteral("6222");
    post.header.remark = QStringLiteral("一月");
    post.header.office = QStringLiteral("01");
    post.header.amount = Money::Yuan(106);
    post.header.tax = Money::Yuan(6);
    post.header.method = QStringLiteral("现金");
    post.header.link = {ReceiptPayer::Kind::Household, zh_};
    post.header.noPrint = true;
    ReceiptLineRow line;
    line.项目 = QStringLiteral("物业费");
    line.金额 = Money::Yuan(106);
    line.税率 = 0.06;
    line.税额 = Money::Yuan(6);
    post.lines = {line};
    post.postings = {{zj, Money::Yuan(106), Money::Yuan(100)}};
    post.payment.date = QStringLiteral("2024-02-20");
    post.payment.method = QStringLiteral("现金");
    ASSERT_EQ(run([&](Db& d) { IssueAndPost(d, LedgerClerk(), post, ReceiptRules()); }), std::nullopt);
    ASSERT_EQ(Carried(db(), id), QStringLiteral("付款人=张三,税号=91310000X,地址=长江路1号,账号=6222,备注=一月,管理处=01,金额=106.00,"
                                                "税额=6.00,ZH_ID=%1,无需打印票据=1").arg(zh_));

    ASSERT_EQ(run([&](Db& d) { Reopen(d, LedgerClerk(), *ReadReceipt(d, {id, {}, {}}), ReceiptRules()); }), std::nullopt);
    for (const char* c : {"开票日期", "收款日期", "开票部门编号", "收款人", "收款方式", "开票人"}) EXPECT_TRUE(col(id, c).isNull()) << c;
    EXPECT_EQ(Carried(db(), id), "");
    EXPECT_EQ(col(id, "入库单编号").toString() + u'/' + col(id, "票据编号").toString() + u'/' + col(id, "流水号").toString(),
              "SJ01/00000001/7");
    EXPECT_TRUE(ReadReceipt(db(), {id, {}, {}})->isFree());
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {id}), 0);
    EXPECT_TRUE(ReadReceivable(db(), zj)->isOpen());

    // The renovation fee's receipt: its amount, payer and mark of a receipt recorded without printing.
    ReceiptIssue fee;
    fee.issueDate = fee.collectDate = QStringLiteral("2024-02-21");
    fee.payer = QStringLiteral("李四");
    fee.amount = Money::Yuan(800);
    fee.method = QStringLiteral("现金");
    fee.noPrint = true;
    ASSERT_EQ(run([&](Db& d) { Issue(d, LedgerClerk(), {id, {}, {}}, fee, ReceiptRules()); }), std::nullopt);
    EXPECT_EQ(Carried(db(), id), "付款人=李四,金额=800.00,无需打印票据=1");
}

// A free number an older version reopened (or another program left) still carries the receipt
// it was, the receipt that one replaced and the vouchers that booked it: every road that issues
// a free number writes its own values, and nothing of the old receipt stays (the next income
// voucher books the new one).
TEST_F(LedgerRcpt, AFreeNumberIsIssuedWithItsOwnValuesOnEveryRoad) {
    const Actor a = LedgerClerk();
    const QString day = QStringLiteral("2024-02-20");
    struct Road {
        const char* name;
        std::function<void(Db&, const ReceiptKey&)> issue;
        QString carried;
    };
    const auto header = [&] {
        ReceiptIssue h;
        h.issueDate = h.collectDate = day;
        h.method = QStringLiteral("现金");
        return h;
    };
    const Road roads[] = {
        {"a renovation fee", [&](Db& d, const ReceiptKey& k) {
             ReceiptIssue h = header();
             h.payer = QStringLiteral("李四");
             h.amount = Money::Yuan(800);
             Issue(d, a, k, h, ReceiptRules());
         }, "付款人=李四,金额=800.00"},
        {"a bulk invoice of the bank's rows", [&](Db& d, const ReceiptKey& k) {
             ReceiptIssue h = header();
             h.method = QStringLiteral("银行扣缴");
             h.office = QStringLiteral("01");
             h.printed = true;
             IssueMany(d, a, h, {{k, QStringLiteral("王五"), Money::Yuan(300), Money::FromCents(1698), {}}}, ReceiptRules());
         }, "付款人=王五,管理处=01,金额=300.00,税额=16.98"},
        {"the invoicing program's, completed for a large owner", [&](Db& d, const ReceiptKey& k) {
             MarkIssued(d, a, k, day, ReceiptRules());
             ReceiptIssue h = header();
             h.payer = QStringLiteral("大业主");
             h.amount = Money::Yuan(500);
             CompleteMarkedIssue(d, a, k, h, ReceiptRules());
         }, "付款人=大业主,金额=500.00,税额=0.00"},
        {"an exchange", [&](Db& d, const ReceiptKey& k) {
             ExchangeIssue x;
             x.issue = header();
             x.issue.amount = Money::Yuan(200);
             x.cwId = 9;
             IssueExchangeReceipt(d, a, k, false, x, ReceiptRules());
         }, "金额=200.00,CW_ID=9"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const qint64 id = MakeReceipt(db(), {.number = QStringLiteral("%1").arg(++serial_, 8, 10, QChar(u'0'))});
        db().exec("UPDATE 票据 SET 付款人 = '张三', 税号 = 'T1', 地址 = '长江路1号', 账号 = '6222', 备注 = '旧', 管理处 = '02', 金额 = 240, "
                  "税额 = 6, ZH_ID = ?, DJ_ID = 5, 无需打印票据 = 1, 合同编号 = 'HT1', 学号 = 'S1', 退款原因 = '退', "
                  "被换票入库单编号 = 'FP01', 被换票票据编号 = '20000001', 收款凭证编号 = 'I202401001', 税额凭证编号 = 'I202401001', "
                  "退票凭证编号 = 'I202401002', 内换凭证编号 = 'I202401003' WHERE ID = ?",
                  {zh_, id});
        const Receipt r = *ReadReceipt(db(), {id, {}, {}});
        ASSERT_EQ(run([&](Db& d) { road.issue(d, {id, r.book, r.number}); }), std::nullopt);
        EXPECT_EQ(Carried(db(), id), road.carried);
    }
}

// Voiding a free number, and one already voided or issued meanwhile by another workstation.
TEST_F(LedgerRcpt, VoidingFreeNumbersIsAllOrNothing) {
    const qint64 a = make(RS::Free), b = make(RS::Free);
    openSecond()->exec("UPDATE 票据 SET 开票日期 = '2024-02-20' WHERE ID = ?", {b});
    EXPECT_EQ(run([&](Db& d) { VoidFreeNumbers(d, LedgerClerk(), {{a, {}, {}}, {b, {}, {}}}); }), Refusal::Changed);
    EXPECT_TRUE(col(a, "作废日期").isNull());
    ASSERT_EQ(run([&](Db& d) { VoidFreeNumbers(d, LedgerClerk(), {{a, {}, {}}}); }), std::nullopt);
    EXPECT_EQ(col(a, "作废日期").toString(), "2024-02-20 09:30:00");
    EXPECT_EQ(col(a, "作废人").toString(), "1001");
    EXPECT_EQ(col(a, "作废原因").toString(), "打印错误");
}

// The issue-and-post of a collection: receivables of the amounts seen, the lines in one
// column list, the free receipt issued; one refused receivable leaves all unwritten.
TEST_F(LedgerRcpt, IssueAndPostWritesTheReceiptItsLinesAndPostings) {
    const qint64 receipt = make(RS::Free);
    const qint64 r1 = MakeReceivable(db(), {.household = zh_, .amount = Money::FromCents(5000)});
    const qint64 r2 = MakeReceivable(db(), {.household = zh_, .month = "202402", .amount = Money::FromCents(5000)});
    CollectionPost post;
    post.receipt = {0, QStringLiteral("SJ01"), QStringLiteral("00000001")};
    post.header.issueDate = QStringLiteral("2024-02-20");
    post.header.issuer = QStringLiteral("张明");
    post.header.payer = QStringLiteral("张三");
    post.header.amount = Money::Yuan(100);
    post.header.tax = Money::FromCents(566);
    post.header.collectDate = QStringLiteral("2024-02-20");
    post.header.payee = QStringLiteral("张明");
    post.header.method = QStringLiteral("现金");
    post.header.link = {ReceiptPayer::Kind::Household, zh_};
    post.header.noPrint = true;
    ReceiptLineRow line;
    line.项目 = QStringLiteral("物业费");
    line.金额 = Money::Yuan(100);
    line.税率 = 0.06;
    line.税额 = Money::FromCents(566);
    line.收费项目代号 = QStringLiteral("01");
    post.lines = {line};
    post.postings = {{r1, Money::FromCents(5000), Money::FromCents(4717)}, {r2, Money::FromCents(5000), Money::FromCents(4717)}};
    post.payment.date = QStringLiteral("2024-02-20");
    post.payment.method = QStringLiteral("现金");

    // Another workstation raised r2 meanwhile: nothing is written.
    openSecond()->exec("UPDATE WYZJ SET ZJ_JE = 60 WHERE ZJ_ID = ?", {r2});
    EXPECT_EQ(run([&](Db& d) { IssueAndPost(d, LedgerClerk(), post, ReceiptRules()); }), Refusal::Changed);
    EXPECT_TRUE(col(receipt, "开票日期").isNull());
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {receipt}), 1);  // the builder's line only
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 0);

    openSecond()->exec("UPDATE WYZJ SET ZJ_JE = 50 WHERE ZJ_ID = ?", {r2});
    qint64 issued = 0;
    ASSERT_EQ(run([&](Db& d) { issued = IssueAndPost(d, LedgerClerk(), post, ReceiptRules()); }), std::nullopt);
    EXPECT_EQ(issued, receipt);
    EXPECT_EQ(col(receipt, "开票部门编号").toString(), "D01");
    EXPECT_EQ(col(receipt, "收款日期").toString(), "2024-02-20");
    EXPECT_EQ(col(receipt, "ZH_ID").toLongLong(), zh_);
    EXPECT_EQ(col(receipt, "无需打印票据").toInt(), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 金额 = 100 AND 非日常 = 0", {receipt}), 1);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '00000001' AND 票据入库单编号 = 'SJ01' AND ZJ_SKRQ = '2024-02-20' AND 收入 = 47.17"), 2);

    // The same number again: it is no longer free.
    EXPECT_EQ(run([&](Db& d) { IssueAndPost(d, LedgerClerk(), post, ReceiptRules()); }), Refusal::Changed);
}

// Lines and receipt amounts are whole fen.
TEST_F(LedgerRcpt, LinesWithFractionsOfAFenAreRefused) {
    const qint64 id = make(RS::Free);
    ReceiptLineRow line;
    line.项目 = QStringLiteral("其它");
    line.金额 = Money::FromRaw(333330);
    line.单价 = Money::FromRaw(12345);  // unit prices keep four places
    EXPECT_EQ(run([&](Db& d) { WriteLines(d, LedgerClerk(), {id, {}, {}}, {line}, true); }), Refusal::FractionOfFen);
    line.金额 = Money::FromCents(3333);
    EXPECT_EQ(run([&](Db& d) { WriteLines(d, LedgerClerk(), {id, {}, {}}, {line}, true); }), std::nullopt);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {id}), 1);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 单价 FROM 票据开票数据 WHERE 票据id = ?", {id})), Money::FromRaw(12345));
}

// Generated numbers are made inside the caller's transaction and never twice.
TEST_F(LedgerRcpt, GeneratedNumbersFollowTheHighestSerial) {
    MakeReceipt(db(), {.book = "ZDY", .number = "00000007", .serial = 7});
    NewNumber n;
    ASSERT_EQ(run([&](Db& d) { n = CreateGeneratedNumber(d, LedgerClerk(), "ZDY"); }), std::nullopt);
    EXPECT_EQ(n.number, "00000008");
    EXPECT_EQ(col(n.id, "开票部门编号").toString(), "D01");
    EXPECT_TRUE(ReadReceipt(db(), {n.id, {}, {}})->isFree());
}

// A receipt issued before payment and given up in an exchange by an older program: its number
// is collected no more (the receipt it was exchanged for carries the money).
TEST_F(LedgerRcpt, AnExchangedReceiptIsNotCollected) {
    for (const char* mark : {"内换日期 = '2024-02-19'", "对应调换票据入库单 = 'FP01', 对应调换票据编号 = '20000001'"}) {
        SCOPED_TRACE(mark);
        const qint64 id = make(RS::PreIssued);
        db().exec(QStringLiteral("UPDATE 票据 SET %1 WHERE ID = ?").arg(QString::fromUtf8(mark)), {id});
        Payment paid;
        paid.date = QStringLiteral("2024-02-20");
        paid.method = QStringLiteral("现金");
        const QStringList before = rowText(id);
        EXPECT_EQ(run([&](Db& d) { CollectReceipt(d, LedgerClerk(), *ReadReceipt(d, {id, {}, {}}), paid, ReceiptRules()); }),
                  Refusal::Changed);
        EXPECT_EQ(rowText(id), before);
    }
}

// A receipt issued on an open day and collected on a closed one (the desk's two date boxes; a
// swap keeps the old collection date): its void, its reopening and its add-on are refused,
// by the department's closing date and by its office's closed month. A receipt that names no
// office (an older row) is of its receivables' office.
TEST_F(LedgerRcpt, AReceiptCollectedInAClosedPeriodIsNotVoidedNorAddedTo) {
    const Actor a = LedgerClerk();
    const auto seen = [](Db& d, qint64 id) { return *ReadReceipt(d, {id, {}, {}}); };
    ReceiptLineRow line;
    line.项目 = QStringLiteral("装修押金");
    line.金额 = Money::Yuan(20);
    const struct {
        const char* name;
        std::function<void(Db&, qint64)> act;
    } acts[] = {
        {"void", [&](Db& d, qint64 id) { VoidIssued(d, a, seen(d, id), "2024-03-05", "填错", ReceiptRules()); }},
        {"reopen", [&](Db& d, qint64 id) { Reopen(d, a, seen(d, id), ReceiptRules()); }},
        {"add-on", [&](Db& d, qint64 id) {
             const Receipt r = seen(d, id);
             AddLinesToIssuedReceipt(d, a, {id, r.book, r.number}, {line}, "2024-03-05", ReceiptRules());
         }},
    };
    // The last: a receipt of no office and no receivables (a fee's) is closed by the department's date alone.
    const struct {
        const char* closing;
        const char* office;
        bool receivables = true;
    } closings[] = {{"INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-29')", "01"},
                    {"INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')", "01"},
                    {"INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')", ""},
                    {"INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-29')", "", false}};
    for (const auto& c : closings) {
        db().exec(QString::fromUtf8(c.closing));
        for (const auto& act : acts) {
            SCOPED_TRACE(std::string(act.name) + " closed by " + c.closing + " office '" + c.office + "'");
            const QString number = QStringLiteral("%1").arg(++serial_, 8, 10, QChar(u'0'));
            const qint64 id = MakeReceipt(db(), {.number = number, .state = RS::Issued, .office = QString::fromUtf8(c.office),
                                                 .issuedOn = "2024-03-05", .collectedOn = "2024-02-18",
                                                 .amount = Money::Yuan(100)});
            MakeReceiptLine(db(), {.receipt = id});
            if (c.receivables)
                MakeReceivable(db(), {.household = zh_, .state = ReceivableSpec::Collected, .collectedOn = "2024-02-18",
                                      .book = "SJ01", .receiptNo = number});
            const QStringList before = rowText(id);
            EXPECT_EQ(run([&](Db& d) { act.act(d, id); }), Refusal::ClosedPeriod);
            EXPECT_EQ(rowText(id), before);
        }
        db().exec("DELETE FROM 封帐");
    }
}

// A receipt that names no office (an older row, or one another program wrote) is its
// receivables' office's on every road that tests its dates: void, reopen, a new payment method,
// fees added to it, its red letter, its exchange and its swap are refused in that office's
// closed month, and, when its receivables are of two offices, in either office's; another
// office's closed month leaves each road open. Its red letter names its one office.
TEST_F(LedgerRcpt, AReceiptThatNamesNoOfficeIsClosedWithEachOfItsReceivablesOffices) {
    const Actor a = LedgerClerk();
    const ClosedPeriods rules{PeriodTest::NotTested(QStringLiteral("the receipt's dates are tested")),
                              PeriodTest::DeptDateOrReceiptOffice(QStringLiteral("D01"))};
    MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D02"});
    const qint64 west = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = MakeBuilding(db(), {.office = "02"})})});
    const auto seen = [](Db& d, qint64 id) { return *ReadReceipt(d, {id, {}, {}}); };
    ReceiptLineRow fee;
    fee.项目 = QStringLiteral("装修押金");
    fee.金额 = Money::Yuan(20);
    const QString day = QStringLiteral("2024-02-20");
    // An add-on outside a closed month is refused all the same: the fee row it needs is
    // written by the renovation screen, so a collection receipt's lines would pass its rows.
    const struct {
        const char* name;
        std::optional<Refusal> open;
        std::function<void(Db&, qint64)> act;
    } roads[] = {
        {"void", std::nullopt, [&](Db& d, qint64 id) { VoidIssued(d, a, seen(d, id), day, "填错", rules); }},
        {"reopen", std::nullopt, [&](Db& d, qint64 id) { Reopen(d, a, seen(d, id), rules); }},
        {"change method", std::nullopt, [&](Db& d, qint64 id) { ChangeMethod(d, a, seen(d, id), "转帐", rules); }},
        {"add-on", Refusal::Invariant, [&](Db& d, qint64 id) {
             const Receipt r = seen(d, id);
             AddLinesToIssuedReceipt(d, a, {id, r.book, r.number}, {fee}, day, rules);
         }},
        {"red letter", std::nullopt, [&](Db& d, qint64 id) {
             const Receipt r = seen(d, id);
             const NewNumber n = WriteDirectNegativeReceipt(d, a, {"HC01", r.book, r.number, Money::Yuan(200), day, "张三", "现金"},
                                                            rules);
             const QStringList offices = OfficesOfReceipt(d, r);
             EXPECT_EQ(d.scalar("SELECT 管理处 FROM 票据 WHERE ID = ?", {n.id}).toString(),
                       offices.size() == 1 ? offices[0] : QString());
         }},
        {"exchange", std::nullopt, [&](Db& d, qint64 id) {
             ExchangeMark m;
             m.内换日期 = m.on = day;
             m.内换票据编号 = QStringLiteral("20000001");
             MarkExchanged(d, a, {id, {}, {}}, m, rules);
         }},
        {"swap", std::nullopt, [&](Db& d, qint64 id) {
             SwapMark m;
             m.date = m.on = day;
             MarkSwapped(d, a, {id, {}, {}}, m, rules);
         }},
    };
    const QStringList shapes[] = {{"01", "01"}, {"01", "02"}};
    int month = 0;
    for (const QStringList& offices : shapes) {
        for (const auto& road : roads) {
            for (const char* closed : {"01", "02", "03"}) {
                SCOPED_TRACE(std::string(road.name) + ", receivables of " + offices.join(u',').toStdString() + ", " + closed +
                             " closed");
                const QString number = QStringLiteral("%1").arg(++serial_, 8, 10, QChar(u'0'));
                const qint64 id = MakeReceipt(db(), {.number = number, .state = RS::Issued, .issuedOn = "2024-02-18",
                                                     .collectedOn = "2024-02-18", .amount = Money::Yuan(200)});
                MakeReceiptLine(db(), {.receipt = id, .amount = Money::Yuan(200)});
                for (const QString& office : offices)
                    MakeReceivable(db(), {.household = office == QLatin1String("02") ? west : zh_,
                                          .month = QString::number(200001 + 100 * ++month), .state = ReceivableSpec::Collected,
                                          .collectedOn = "2024-02-18", .book = "SJ01", .receiptNo = number});
                db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES (?, '202402')", {QString::fromLatin1(closed)});
                const QStringList before = rowText(id);
                if (offices.contains(QString::fromLatin1(closed))) {
                    EXPECT_EQ(run([&](Db& d) { road.act(d, id); }), Refusal::ClosedPeriod);
                    EXPECT_EQ(rowText(id), before);
                } else {
                    EXPECT_EQ(run([&](Db& d) { road.act(d, id); }), road.open);
                }
                db().exec("DELETE FROM 封帐");
            }
        }
    }
}

// A receipt an exchange or a swap issued in place of another (a new receipt, a red letter) and
// one a voucher booked stay issued: reopening or releasing it is refused in words that name the
// receipt it replaced or the vouchers to void first, and nothing changes. The collection
// reports count an exchange's money through the receipt given up, and leave out every receipt
// that names it or that it names: a number freed of such a receipt would take the money of its
// next issue out of them. A voucher's void frees what it booked (its links emptied), and the
// receipt is reopened then. Another book's number is no receipt of the exchange.
TEST_F(LedgerRcpt, AReceiptOfAnExchangeOrOneAVoucherBookedIsNotFreed) {
    const Actor a = LedgerClerk();
    // The receipt given up: FP01 20000001 of the department, collected.
    const qint64 old = MakeReceipt(db(), {.book = "FP01", .number = "20000001", .state = RS::Issued, .office = "01"});
    const auto given = [&](const QString& set, const QVariantList& ps = {}) {
        db().exec("UPDATE 票据 SET " + set + " WHERE ID = ?", QVariantList(ps) << old);
    };
    const QString replacing = QStringLiteral("是替换票据20000001（票据簿FP01）开出的换票票据，不能%1！");
    const QString red = QStringLiteral("是票据20000001（票据簿FP01）换票时开出的负票，不能%1！");
    const QString booked = QStringLiteral("已由凭证%2记账，不能%1！请先作废凭证。");
    struct Case {
        const char* name;
        std::function<void(qint64 id, const QString& number)> mark;
        QString refusal;               // after the receipt's label, with %1 the action; empty: freed
        std::function<void()> unbook;  // the voucher's void, after which it is freed
        bool bookless = false;         // the receipt (and its rows) of a number and no book
    };
    const Case cases[] = {
        {"a swap's new receipt", [&](qint64 id, const QString&) {
             db().exec("UPDATE 票据 SET 被换票入库单编号 = 'FP01', 被换票票据编号 = '20000001' WHERE ID = ?", {id});
         }, replacing, {}},
        {"a swap's red letter", [&](qint64 id, const QString& n) {
             given("对应调换票据入库单 = 'SJ01', 对应调换票据编号 = ?", {n});
             db().exec("UPDATE 票据 SET 退款原因 = '红冲 FP01 20000001' WHERE ID = ?", {id});
         }, red, {}},
        {"an exchange's new receipt of no book, named by its number", [&](qint64 id, const QString& n) {
             db().exec("UPDATE 票据 SET 入库单编号 = NULL WHERE ID = ?", {id});
             db().exec("UPDATE WYZJ SET 票据入库单编号 = NULL WHERE 发票号码 = ?", {n});
             given("对应调换票据入库单 = NULL, 对应调换票据编号 = ?", {n});
         }, replacing, {}, true},
        {"an internal exchange's new invoice", [&](qint64, const QString& n) {
             given("内换日期 = '2024-02-19', 内换票据编号 = ?, 对应调换票据入库单 = 'SJ01', 对应调换票据编号 = ?", {n, n});
         }, replacing, {}},
        {"an internal exchange's new invoice named by its number alone", [&](qint64, const QString& n) {
             given("内换日期 = '2024-02-19', 内换票据编号 = ?", {n});
         }, replacing, {}},
        {"an internal exchange's red letter", [&](qint64 id, const QString&) {
             given("对应调换票据入库单 = 'FP01', 对应调换票据编号 = '20000009'");
             db().exec("UPDATE 票据 SET 退款原因 = '红冲 FP01 20000001' WHERE ID = ?", {id});
         }, red, {}},
        {"the same number of another book exchanged, and a red letter's reason naming no exchange",
         [&](qint64 id, const QString& n) {
             given("内换日期 = '2024-02-19', 内换票据编号 = ?, 对应调换票据入库单 = 'NB01', 对应调换票据编号 = ?", {n, n});
             db().exec("UPDATE 票据 SET 退款原因 = '红冲 FP01 20000002' WHERE ID = ?", {id});
         }, {}, {}},
        {"booked by an income voucher, its collection and tax", [&](qint64 id, const QString&) {
             db().exec("UPDATE 票据 SET 收款凭证编号 = 'I202402001', 税额凭证编号 = 'I202402001' WHERE ID = ?", {id});
         }, booked.arg(QStringLiteral("%1"), QStringLiteral("I202402001")),
         [&] { run([&](Db& d) { UnbookReceipts(d, a, "I202402001"); }); }},
        {"its tax booked alone by another", [&](qint64 id, const QString&) {
             db().exec("UPDATE 票据 SET 税额凭证编号 = 'I202401007' WHERE ID = ?", {id});
         }, booked.arg(QStringLiteral("%1"), QStringLiteral("I202401007")),
         [&] { run([&](Db& d) { UnbookReceipts(d, a, "I202401007"); }); }},
        {"a receivable moved to income by a transfer voucher", [&](qint64 id, const QString&) {
             db().exec("UPDATE WYZJ SET 凭证号码 = 'C202403001' WHERE 发票号码 = (SELECT 票据编号 FROM 票据 WHERE ID = ?)", {id});
         }, booked.arg(QStringLiteral("%1"), QStringLiteral("C202403001")),
         [&] { run([&](Db& d) { UnbookReceivables(d, a, "C202403001"); }); }},
    };
    for (const Case& c : cases) {
        for (const bool reopen : {true, false}) {
            const QString action = reopen ? QStringLiteral("重开") : QStringLiteral("释放");
            SCOPED_TRACE(std::string(c.name) + (reopen ? ", reopened" : ", released"));
            given("内换日期 = NULL, 内换票据编号 = NULL, 对应调换票据入库单 = NULL, 对应调换票据编号 = NULL");
            const qint64 id = make(RS::Issued);
            const QString number = col(id, "票据编号").toString();
            c.mark(id, number);
            const QStringList before = rowText(id);
            const auto act = [&](Db& d) {
                if (reopen) Reopen(d, a, *ReadReceipt(d, {id, {}, {}}), ReceiptRules());
                else ReleaseUnprinted(d, a, id);
            };
            QString refused;
            try {
                Transaction t(db());
                act(db());
                t.commit();
            } catch (const LedgerError& e) {
                EXPECT_EQ(e.reason(), Refusal::Invalid);
                refused = e.text();
            }
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(refused, "");
                EXPECT_TRUE(ReadReceipt(db(), {id, {}, {}})->isFree());
                continue;
            }
            EXPECT_EQ(refused, QStringLiteral("票据%1（票据簿%2）").arg(number, c.bookless ? "" : "SJ01") + c.refusal.arg(action));
            EXPECT_EQ(rowText(id), before);
            if (!c.unbook) continue;
            c.unbook();
            EXPECT_EQ(run(act), std::nullopt);
            EXPECT_TRUE(ReadReceipt(db(), {id, {}, {}})->isFree());
        }
    }
}
