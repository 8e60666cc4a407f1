#include "ledger_fixture.h"
#include "common/values.h"
#include "ledger/movein.h"
#include "ledger/receipts.h"
#include "ledger/settlement.h"
#include "ledger/shares.h"
#include "ledger/vouchers.h"
#include "ledger/withholding.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

using namespace ledger;

namespace {

// The rules the cashier names: office months, department dates.
ClosedPeriods Rules() { return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDate(QStringLiteral("D01"))}; }

class LedgerRecv : public LedgerTest {
protected:
    qint64 make(ReceivableSpec::State state, Money amount = Money::FromCents(10348)) {
        return MakeReceivable(db(), {.household = zh_, .amount = amount, .state = state, .book = "SJ01",
                                     .receiptNo = state == ReceivableSpec::Collected ? "00000009" : QString()});
    }
    QVariant col(qint64 id, const char* column) { return LedgerTest::col("WYZJ", "ZJ_ID", id, column); }
};

// A snapshot of every column of a row, to show that a refused transition changed nothing.
QStringList RowText(Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM WYZJ WHERE ZJ_ID = ?"), {id});
    QStringList out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toString();
    return out;
}

using S = ReceivableSpec::State;
const Money kSeen = Money::FromCents(10348);

struct Transition {
    const char* name;
    std::set<S> from;  // the states it accepts
    bool testsDate;    // writes a date the department's closed date tests
    std::function<void(Db&, qint64)> act;
};

// Paid in cash on 2024-02-20; pre-issued on SJ02 00000002.
Payment PaidInCash() {
    Payment p;
    p.date = QStringLiteral("2024-02-20");
    p.method = QStringLiteral("现金");
    return p;
}
Payment PreIssuedOnSJ02() {
    Payment p;
    p.preIssue = true;
    p.book = QStringLiteral("SJ02");
    p.number = QStringLiteral("00000002");
    return p;
}

std::vector<Transition> Transitions() {
    const Actor a = LedgerClerk();
    const Payment paid = PaidInCash(), pre = PreIssuedOnSJ02();
    return {
        {"collect", {S::Open}, true, [=](Db& d, qint64 id) { Collect(d, a, {{id, kSeen, Money::FromCents(9762)}}, paid, Rules()); }},
        {"pre-issue", {S::Open}, false, [=](Db& d, qint64 id) { Collect(d, a, {{id, kSeen, {}}}, pre, Rules()); }},
        {"reprice", {S::Open}, false, [=](Db& d, qint64 id) { Reprice(d, a, {id, kSeen}, Money::Yuan(90), Rules()); }},
        {"add to", {S::Open}, false, [=](Db& d, qint64 id) { AddTo(d, a, {id, kSeen}, Money::Yuan(1), Rules()); }},
        {"split", {S::Open}, false,
         [=](Db& d, qint64 id) { Split(d, a, {id, kSeen}, Money::FromCents(3348), {Money::Yuan(35), Money::Yuan(35)}, Rules()); }},
        {"remove open", {S::Open}, false, [=](Db& d, qint64 id) { RemoveOpen(d, a, {id, kSeen}, Rules()); }},
        {"settle", {S::Open, S::PreIssued, S::Collected, S::Refunded}, true,
         [=](Db& d, qint64 id) { Settle(d, a, {id, kSeen}, QStringLiteral("2024-02-20"), {}, Rules()); }},
        // Paid back on a voucher of its own, which pays exactly the refund.
        {"refund", {S::Collected}, true, [=](Db& d, qint64 id) {
             const QString number = QStringLiteral("V%1").arg(id);
             const qint64 v = d.insertReturningId("INSERT INTO 报销单表 (报销单编号) VALUES (?) RETURNING 报销单ID", {number});
             d.exec("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额) VALUES (?, '退款', ?)", {v, QVariant::fromValue(kSeen)});
             Refund(d, a, {id, kSeen}, QStringLiteral("2024-02-20"), PaidBackOn::Voucher(number), Rules());
         }},
    };
}

}  // namespace

// Every transition of a receivable against every state: it runs only from the states it
// names, refuses the others with the row left as it was, and refuses a closed period.
TEST_F(LedgerRecv, EveryTransitionRunsOnlyFromItsStatesAndOutsideClosedPeriods) {
    const S states[] = {S::Open, S::PreIssued, S::Collected, S::Settled, S::Refunded};
    for (const Transition& t : Transitions()) {
        for (S state : states) {
            SCOPED_TRACE(std::string(t.name) + " from state " + std::to_string(int(state)));
            const qint64 id = make(state);
            const QStringList before = RowText(db(), id);
            const std::optional<Refusal> r = run([&](Db& d) { t.act(d, id); });
            if (t.from.count(state)) {
                EXPECT_EQ(r, std::nullopt);
            } else {
                EXPECT_EQ(r, Refusal::Changed);
                EXPECT_EQ(RowText(db(), id), before);
            }
        }
        // Closed: the row's month, and (for the transitions that write one) the date.
        for (const char* closing : {"INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')",
                                    "INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-20')"}) {
            SCOPED_TRACE(std::string(t.name) + " closed by " + closing);
            const bool byDate = QString::fromUtf8(closing).contains("D01");
            if (byDate && !t.testsDate) continue;
            db().exec(closing);
            const qint64 id = make(*t.from.begin());
            const QStringList before = RowText(db(), id);
            EXPECT_EQ(run([&](Db& d) { t.act(d, id); }), Refusal::ClosedPeriod);
            EXPECT_EQ(RowText(db(), id), before);
            db().exec("DELETE FROM 封帐");
        }
    }
}

// A closed office closes every row of its receivables: one without a valid month (Null,
// empty, no such month) is before every month, so closed once the office closed any; one
// stored with spaces around its month is that month. Every road that moves such a row (a new
// amount, a deletion, a collection, a share) refuses it, naming the month as stored.
TEST_F(LedgerRecv, ARowWithoutAValidMonthIsClosedWithItsOffice) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    struct Case { QVariant month; const char* closedOffice; const char* closedMonth; bool closed; const char* named; };
    const Case cases[] = {
        {NullText(), "01", "202402", true, "（空）"},
        {QString(""), "01", "202402", true, "（空）"},
        {QString("2024年3月"), "01", "202402", true, "2024年3月"},
        {QString(" 202403 "), "01", "202403", true, " 202403 "},
        {QString(" 202403 "), "01", "202402", false, nullptr},  // its month is after the closed one
        {NullText(), "02", "202402", false, nullptr},  // another office closed: this one is open
        {QString("2024年3月"), "02", "202402", false, nullptr},
    };
    const Actor a = LedgerClerk();
    // The pre-issued row stands on a receipt of its own, issued before payment.
    int receipts = 0;
    const auto preIssued = [&] {
        const QString number = QStringLiteral("%1").arg(100 + ++receipts, 8, 10, QChar(u'0'));
        MakeReceipt(db(), {.number = number, .state = ReceiptSpec::PreIssued, .amount = kSeen});
        return MakeReceivable(db(), {.household = zh_, .amount = kSeen, .state = S::PreIssued, .book = "SJ01", .receiptNo = number});
    };
    const auto open = [&] { return make(S::Open); };
    const std::tuple<const char*, std::function<qint64()>, std::function<void(Db&, qint64)>> acts[] = {
        {"reprice", open, [&](Db& d, qint64 id) { Reprice(d, a, {id, kSeen}, Money::Yuan(90), Rules()); }},
        {"remove open", open, [&](Db& d, qint64 id) { RemoveOpen(d, a, {id, kSeen}, Rules()); }},
        {"remove", open, [&](Db& d, qint64 id) { Remove(d, a, *ReadReceivable(d, id), Rules()); }},
        {"collect", open, [&](Db& d, qint64 id) { Collect(d, a, {{id, kSeen, {}}}, PaidInCash(), Rules()); }},
        {"collect pre-issued", preIssued, [&](Db& d, qint64 id) {
             const Receivable r = *ReadReceivable(d, id);
             CollectReceipt(d, a, *ReadReceipt(d, {0, r.book, r.receiptNo}), PaidInCash(), Rules());
         }},
        {"add a share", open, [&](Db& d, qint64 id) { AddShare(d, a, {id, kSeen}, Money::Yuan(5), "分摊", {}, Rules()); }},
        {"add shares", open, [&](Db& d, qint64 id) { AddShares(d, a, {{{id, kSeen}, Money::Yuan(5), "分摊", {}}}, Rules()); }},
    };
    for (const Case& c : cases) {
        db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES (?, ?)", {c.closedOffice, c.closedMonth});
        for (const auto& [name, make, act] : acts) {
            SCOPED_TRACE(std::string(name) + " of month '" + c.month.toString().toStdString() + "'" +
                         (c.month.isNull() ? " (Null)" : "") + ", office " + c.closedOffice + " closed " + c.closedMonth);
            const qint64 id = make();
            db().exec("UPDATE WYZJ SET ZJ_CNY = ? WHERE ZJ_ID = ?", {c.month, id});
            const QStringList before = RowText(db(), id);
            QString text;
            std::optional<Refusal> r;
            try {
                Transaction t(db());
                act(db(), id);
                t.commit();
            } catch (const LedgerError& e) {
                r = e.reason();
                text = e.text();
            }
            if (c.closed) {
                EXPECT_EQ(r, Refusal::ClosedPeriod);
                EXPECT_TRUE(text.startsWith(QStringLiteral("月份 %1 已封帐，不能").arg(QString::fromUtf8(c.named))))
                    << text.toStdString();
                EXPECT_EQ(RowText(db(), id), before);
            } else {
                EXPECT_EQ(r, std::nullopt) << text.toStdString();
                EXPECT_NE(RowText(db(), id), before);
            }
        }
        db().exec("DELETE FROM 封帐");
    }
}

// A collection date moves neither out of nor into a closed period.
TEST_F(LedgerRecv, ACollectionDateIsNotMovedIntoAClosedPeriod) {
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-05')");
    const qint64 id = make(S::Collected);  // collected 2024-02-10
    const QStringList before = RowText(db(), id);
    EXPECT_EQ(run([&](Db& d) { SetCollectionDate(d, LedgerClerk(), id, "2024-02-10", "2024-02-01", Rules()); }),
              Refusal::ClosedPeriod);
    EXPECT_EQ(RowText(db(), id), before);
    EXPECT_EQ(run([&](Db& d) { SetCollectionDate(d, LedgerClerk(), id, "2024-02-10", "2024-02-12", Rules()); }), std::nullopt);
    EXPECT_EQ(col(id, "ZJ_SKRQ").toString().left(10), "2024-02-12");
    EXPECT_EQ(run([&](Db& d) { SetCollectionDate(d, LedgerClerk(), id, "2024-02-12", "2024-02-05", Rules()); }),
              Refusal::ClosedPeriod);
}

TEST_F(LedgerRecv, TransitionsRefuseToRunOutsideATransaction) {
    const qint64 id = make(S::Collected);
    const QStringList before = RowText(db(), id);
    const std::pair<const char*, std::function<void()>> transitions[] = {
        {"Reprice", [&] { Reprice(db(), LedgerClerk(), {id, kSeen}, Money::Yuan(1), Rules()); }},
        {"SetCollectionDate", [&] { SetCollectionDate(db(), LedgerClerk(), id, "2024-02-10", "2024-02-12", Rules()); }},
        {"RecordPrintedNumber", [&] { RecordPrintedNumber(db(), LedgerClerk(), ReceiptKey{0, "B1", "00000001"}, "00000002"); }},
        {"BookReceipts", [&] { BookReceipts(db(), LedgerClerk(), "V0001", {}); }},
    };
    for (const auto& [name, transition] : transitions) {
        SCOPED_TRACE(name);
        try {
            transition();
            ADD_FAILURE() << "no refusal";
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.reason(), Refusal::NoTransaction);
        }
        EXPECT_EQ(RowText(db(), id), before);
    }
}

// The measured fault: the cashier read 103.48, another workstation raised it to 603.48, the
// collection then marked 603.48 paid by a receipt of 103.48. A second connection changes the
// row between the clerk's read and the write, on both databases.
TEST_F(LedgerRecv, ACollectionOfAnAmountChangedMeanwhileIsRefusedAndNamesTheRow) {
    const qint64 id = make(S::Open);
    const Seen seen{id, Money::FromVariant(col(id, "ZJ_JE"))};
    {
        auto other = openSecond();
        Transaction t(*other);
        Reprice(*other, LedgerClerk(), seen, Money::FromCents(60348), Rules());
        t.commit();
    }
    Payment p;
    p.date = QStringLiteral("2024-02-20");
    p.method = QStringLiteral("现金");
    try {
        Transaction t(db());
        Collect(db(), LedgerClerk(), {{id, seen.amount, seen.amount}}, p, Rules());
        FAIL() << "collected an amount the clerk never saw";
    } catch (const LedgerError& e) {
        EXPECT_EQ(e.reason(), Refusal::Changed);
        EXPECT_EQ(e.ids(), QList<qint64>{id});
        EXPECT_TRUE(e.text().contains("202401 物业费 603.48")) << e.text().toStdString();
    }
    EXPECT_TRUE(col(id, "ZJ_SKRQ").isNull());
    EXPECT_EQ(Money::FromVariant(col(id, "ZJ_JE")), Money::FromCents(60348));
}

// Every row another workstation took is named at once; nothing of the collection is written.
TEST_F(LedgerRecv, ACollectionNamesEveryRowTakenMeanwhileAndWritesNothing) {
    const qint64 a = make(S::Open), b = make(S::Open), c = make(S::Open);
    Payment p;
    p.date = QStringLiteral("2024-02-20");
    p.method = QStringLiteral("现金");
    {
        auto other = openSecond();
        Transaction t(*other);
        Collect(*other, LedgerClerk(), {{a, kSeen, {}}}, p, Rules());
        RemoveOpen(*other, LedgerClerk(), {c, kSeen}, Rules());
        t.commit();
    }
    try {
        Transaction t(db());
        Collect(db(), LedgerClerk(), {{c, kSeen, {}}, {b, kSeen, {}}, {a, kSeen, {}}}, p, Rules());
        t.commit();
        FAIL();
    } catch (const LedgerError& e) {
        EXPECT_EQ(e.ids(), (QList<qint64>{a, c}));
    }
    EXPECT_TRUE(col(b, "ZJ_SKRQ").isNull());
}

// Collecting writes the method's name and ID, the collector's name and code, and the income.
TEST_F(LedgerRecv, ACollectionWritesNameAndCodeColumnsAndTheIncome) {
    const qint64 id = make(S::Open);
    Payment p;
    p.date = QStringLiteral("2024-02-20");
    p.method = QStringLiteral("现金");
    p.book = QStringLiteral("SJ01");
    p.number = QStringLiteral("00000005");
    ASSERT_EQ(run([&](Db& d) { Collect(d, LedgerClerk(), {{id, kSeen, Money::FromCents(9762)}}, p, Rules()); }), std::nullopt);
    EXPECT_EQ(col(id, "ZJ_SKRQ").toString(), "2024-02-20");
    EXPECT_EQ(col(id, "收款方式").toString(), "现金");
    EXPECT_EQ(col(id, "收款方式ID").toLongLong(),
              db().scalar("SELECT ID FROM 收款方式列表 WHERE 收款方式 = '现金'").toLongLong());
    EXPECT_EQ(col(id, "收款人").toString(), "张明");
    EXPECT_EQ(col(id, "收款人ID").toString(), "1001");
    EXPECT_EQ(col(id, "发票号码").toString(), "00000005");
    EXPECT_EQ(Money::FromVariant(col(id, "收入")), Money::FromCents(9762));
}

// Reopening and voiding a receipt open its rows the same way, 收入 included.
TEST_F(LedgerRecv, ReopenAndVoidOfAReceiptClearTheSameColumns) {
    for (bool voiding : {false, true}) {
        SCOPED_TRACE(voiding ? "void" : "reopen");
        const qint64 id = make(S::Open);
        const QString number = voiding ? QStringLiteral("00000007") : QStringLiteral("00000006");
        const qint64 receipt = MakeReceipt(db(), {.number = number, .state = ReceiptSpec::Issued, .amount = kSeen});
        MakeReceiptLine(db(), {.receipt = receipt, .amount = kSeen});
        Payment p;
        p.date = QStringLiteral("2024-02-20");
        p.method = QStringLiteral("现金");
        p.book = QStringLiteral("SJ01");
        p.number = number;
        ASSERT_EQ(run([&](Db& d) { Collect(d, LedgerClerk(), {{id, kSeen, Money::FromCents(9762)}}, p, Rules()); }), std::nullopt);
        ASSERT_EQ(run([&](Db& d) {
                      const Receipt seen = *ReadReceipt(d, {receipt, {}, {}});
                      if (voiding) VoidIssued(d, LedgerClerk(), seen, QStringLiteral("2024-02-21"), QStringLiteral("填错"), Rules());
                      else Reopen(d, LedgerClerk(), seen, Rules());
                  }),
                  std::nullopt);
        for (const char* c : {"ZJ_SKRQ", "发票号码", "票据入库单编号", "收款方式", "收款方式ID", "收款人", "收入"})
            EXPECT_TRUE(col(id, c).isNull()) << c;
        ASSERT_TRUE(ReadReceivable(db(), id)->isOpen());
    }
}

// A pre-issued receipt whose receivable was meanwhile collected elsewhere is not collected
// again: the count of its rows is checked.
TEST_F(LedgerRecv, CollectingAPreIssuedReceiptRefusesWhenOneOfItsRowsWasPaidElsewhere) {
    const qint64 receipt = MakeReceipt(db(), {.number = "00000003", .state = ReceiptSpec::PreIssued, .amount = Money::Yuan(200)});
    MakeReceiptLine(db(), {.receipt = receipt, .amount = Money::Yuan(200)});
    const qint64 a = MakeReceivable(db(), {.household = zh_, .state = S::PreIssued, .book = "SJ01", .receiptNo = "00000003"});
    const qint64 b = MakeReceivable(db(), {.household = zh_, .month = "202402", .state = S::PreIssued, .book = "SJ01",
                                           .receiptNo = "00000003"});
    openSecond()->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-15' WHERE ZJ_ID = ?", {b});
    Payment p;
    p.date = QStringLiteral("2024-02-20");
    p.method = QStringLiteral("现金");
    EXPECT_EQ(run([&](Db& d) { CollectReceipt(d, LedgerClerk(), *ReadReceipt(d, {receipt, {}, {}}), p, Rules()); }),
              Refusal::Changed);
    EXPECT_TRUE(col(a, "ZJ_SKRQ").isNull());
    EXPECT_EQ(col(b, "ZJ_SKRQ").toString(), "2024-02-15");
    EXPECT_TRUE(LedgerTest::col("票据", "ID", receipt, "收款日期").isNull());
}

// Amounts: whole fen written, typed fractions refused, older amounts rounded once when moved,
// and the capitals follow the stored amount.
TEST_F(LedgerRecv, AmountsAreWholeFenAndTheCapitalsFollowThem) {
    DropConformTriggers(db());  // amounts of three places, as an older database holds them
    const qint64 id = make(S::Open, Money::FromRaw(123450));  // 12.345 of older data
    EXPECT_EQ(run([&](Db& d) { Reprice(d, LedgerClerk(), {id, Money::FromRaw(123450)}, Money::FromRaw(123457), Rules()); }),
              Refusal::FractionOfFen);
    EXPECT_EQ(run([&](Db& d) {
                  Split(d, LedgerClerk(), {id, Money::FromRaw(123450)}, Money::FromCents(435), {Money::FromCents(400), Money::FromCents(400)},
                        Rules());
              }),
              std::nullopt);
    EXPECT_EQ(Money::FromVariant(col(id, "ZJ_JE")), Money::FromCents(435));
    EXPECT_EQ(col(id, "ZJ_DX").toString(), AmountCapitals(Money::FromCents(435)));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ WHERE ZJ_BZ = '拆分' AND ZJ_HM IS NOT NULL AND ZJ_CNY = '202401'").toInt(), 2);

    // A standard of 12.345 raises 12.35 with "…叁角伍分" on every road.
    Raised r;
    ASSERT_EQ(run([&](Db& d) {
                  r = Raise(d, LedgerClerk(), {.householdId = zh_, .itemCode = "02", .month = "202403", .amount = Money::FromRaw(123450)},
                            Rules());
              }),
              std::nullopt);
    EXPECT_EQ(Money::FromVariant(col(r.zjId, "ZJ_JE")), Money::FromCents(1235));
    EXPECT_EQ(col(r.zjId, "ZJ_DX").toString(), "壹拾贰圆叁角伍分");
    EXPECT_EQ(col(r.zjId, "ZJ_HM").toString(), ReceivableNumberText(r.zjId));
    EXPECT_EQ(AmountCapitals(Money::FromRaw(-123450)), AmountCapitals(-Money::FromCents(1235)));
}

TEST(LedgerAmounts, TypedAmountsWithMoreThanTwoPlacesAreRefused) {
    struct Case { const char* text; bool ok; qint64 cents; };
    const Case cases[] = {{"12.34", true, 1234}, {"12.340", true, 1234}, {"-3.5", true, -350}, {" 7 ", true, 700},
                          {"12.345", false, 0},  {"12.34567", false, 0}, {"0.001", false, 0}, {"abc", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedAmount t = ParseTypedAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(t.ok, c.ok);
        if (c.ok) EXPECT_EQ(t.value, Money::FromCents(c.cents));
        else EXPECT_FALSE(t.message.isEmpty());
    }
    EXPECT_TRUE(ParseTypedAmount("").empty);
    EXPECT_EQ(ToFen(Money::FromRaw(333335)), Money::FromCents(3333));
    EXPECT_EQ(ToFen(Money::FromRaw(-123450)), -Money::FromCents(1235));
}

// The closed-period rules and their boundaries; NotTested never closes anything.
TEST_F(LedgerRecv, PeriodTestsCloseTheirLastMonthAndDay) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202403')");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期, 封帐年月) VALUES ('D01', '2024-03-31 18:00:00', '202403')");
    struct Case { PeriodTest test; const char* value; bool closed; };
    const Case cases[] = {
        {PeriodTest::OfficeMonth("01"), "202403", true},       {PeriodTest::OfficeMonth("01"), "202404", false},
        {PeriodTest::OfficeMonth("01"), "2024-03-31", true},   {PeriodTest::OfficeMonth("02"), "202401", false},
        {PeriodTest::DeptDate("D01"), "2024-03-31", true},     {PeriodTest::DeptDate("D01"), "2024-04-01", false},
        {PeriodTest::DeptDate("D01"), "2024-03-31 09:00:00", true},
        {PeriodTest::DeptMonthAfter("D01"), "202403", false},  {PeriodTest::DeptMonthAfter("D01"), "202402", true},
        {PeriodTest::DeptMonthAtOrAfter("D01"), "202403", true}, {PeriodTest::DeptMonthAtOrAfter("D01"), "202404", false},
        {PeriodTest::NotTested("test"), "202001", false},      {PeriodTest::OfficeMonth("01"), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " kind " + std::to_string(int(c.test.kind())));
        EXPECT_EQ(c.test.closed(db(), QString::fromUtf8(c.value)), c.closed);
    }
    EXPECT_TRUE(PeriodTest::DeptDateOrReceiptOffice("D09").closed(db(), "2024-03-15", "01"));
    EXPECT_FALSE(PeriodTest::DeptDateOrReceiptOffice("D09").closed(db(), "2024-04-15", "01"));
}

// The set-based raise: rows present are skipped and counted, amounts rounded once, one row
// per payer, item and month also on a second run.
TEST_F(LedgerRecv, RaiseManySkipsAndCountsRowsPresent) {
    make(S::Collected);  // 202401 present
    const QString source = QStringLiteral(
        "SELECT CAST(? AS INTEGER), NULL, '01', m.ym, CAST(? AS NUMERIC(19,4)), NULL, '01', NULL FROM "
        "(SELECT '202401' AS ym UNION ALL SELECT '202402' UNION ALL SELECT '202403') m");
    RaisedMany r;
    ASSERT_EQ(run([&](Db& d) { r = RaiseMany(d, LedgerClerk(), source, {zh_, QVariant::fromValue(Money::FromRaw(123450))}, "1001", Rules()); }),
              std::nullopt);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '01' AND ZJ_DX = '壹拾贰圆叁角伍分' AND 收款人ID = '1001'"), 2);
    ASSERT_EQ(run([&](Db& d) { r = RaiseMany(d, LedgerClerk(), source, {zh_, QVariant::fromValue(Money::Yuan(12))}, "1001", Rules()); }),
              std::nullopt);
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.skipped, 3);
    // A closed month refuses the whole run.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')");
    db().exec("DELETE FROM WYZJ WHERE ZJ_CNY = '202403'");
    EXPECT_EQ(run([&](Db& d) { RaiseMany(d, LedgerClerk(), source, {zh_, QVariant::fromValue(Money::Yuan(12))}, "1001", Rules()); }),
              Refusal::ClosedPeriod);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY = '202403'"), 0);
}

// The set-based raise of additions: rows of 0 fen are left out, the others rounded once,
// marked, numbered and stamped; the tags of the rows written come back.
TEST_F(LedgerRecv, RaiseAdditionsWritesTheRowsThatAreNotZero) {
    const QString source = QStringLiteral(
        "SELECT t.tag, CAST(? AS INTEGER), '01', t.ym, t.je, NULL, NULL FROM "
        "(SELECT 1 AS tag, '202401' AS ym, 12.345 AS je UNION ALL SELECT 2, '202402', 0.004 "
        "UNION ALL SELECT 3, '202403', -7) t");
    QList<qint64> tags;
    ASSERT_EQ(run([&](Db& d) { tags = RaiseAdditions(d, LedgerClerk(), source, {zh_}, QStringLiteral("差额"), Rules()); }),
              std::nullopt);
    EXPECT_EQ(tags, (QList<qint64>{1, 3}));
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额' AND CZY_ID = '1001' AND ZJ_HM IS NOT NULL"), 2);
    EXPECT_EQ(db().scalar("SELECT ZJ_DX FROM WYZJ WHERE ZJ_CNY = '202401'").toString(), "壹拾贰圆叁角伍分");
    const qint64 id = db().scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202403'").toLongLong();
    EXPECT_EQ(db().scalar("SELECT ZJ_HM FROM WYZJ WHERE ZJ_ID = ?", {id}).toString(), ReceivableNumberText(id));
    // A closed month refuses the whole run; a table name of its own is all LinkToNotices takes.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    EXPECT_EQ(run([&](Db& d) { RaiseAdditions(d, LedgerClerk(), source, {zh_}, QStringLiteral("差额"), Rules()); }),
              Refusal::ClosedPeriod);
    EXPECT_EQ(count("WYZJ"), 2);
    NoticeSelection sel;
    sel.itemCodes = {"01"};
    EXPECT_EQ(run([&](Db& d) { LinkToNotices(d, LedgerClerk(), QStringLiteral("x; DROP TABLE WYZJ"), sel); }),
              Refusal::Invalid);
}

// A run of many rows is numbered whole, each row with its own key; a row already there
// keeps its (missing) number.
TEST_F(LedgerRecv, RaiseAdditionsNumbersEveryRowOfALongRun) {
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE) VALUES (?, '02', '202301', 5)", {zh_});
    const QString source = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
        "SELECT i, CAST(? AS INTEGER), '01', '202401', 1.5 + i, NULL, NULL FROM n");
    QList<qint64> tags;
    ASSERT_EQ(run([&](Db& d) { tags = RaiseAdditions(d, LedgerClerk(), source, {zh_}, QStringLiteral("差额"), Rules()); }),
              std::nullopt);
    EXPECT_EQ(tags.size(), 40);
    QSqlQuery q = db().exec("SELECT ZJ_ID, ZJ_HM FROM WYZJ WHERE ZJ_BZ = '差额'");
    int numbered = 0;
    while (q.next()) {
        EXPECT_EQ(q.value(1).toString(), ReceivableNumberText(q.value(0).toLongLong()));
        ++numbered;
    }
    EXPECT_EQ(numbered, 40);
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '02' AND ZJ_HM IS NULL"), 1);
}

// Links expect their old value.
TEST_F(LedgerRecv, LinksChangeOnlyRowsHoldingTheExpectedValue) {
    const qint64 a = make(S::Open), b = make(S::Open);
    EXPECT_EQ(run([&](Db& d) { SetLink(d, LedgerClerk(), Link::Voucher, {a, b}, QVariant(), QStringLiteral("PZ1")); }), std::nullopt);
    EXPECT_EQ(run([&](Db& d) { SetLink(d, LedgerClerk(), Link::Voucher, {a}, QVariant(), QStringLiteral("PZ2")); }), Refusal::Changed);
    EXPECT_EQ(run([&](Db& d) { SetLink(d, LedgerClerk(), Link::Voucher, {a}, QStringLiteral("PZ1"), QVariant()); }), std::nullopt);
    EXPECT_TRUE(col(a, "凭证号码").isNull());
    EXPECT_EQ(col(b, "凭证号码").toString(), "PZ1");
}

// A collection date an older version left in no known form is closed where the reports count
// it: "2024年3月15日" stands for 2024-12-31, closed by a department's closing date of that day and
// by an office closed to 202412, on every road that changes the row's collection or the row.
TEST_F(LedgerRecv, ACollectionDateOfNoKnownFormIsClosedOnTheDayTheReportsReadIt) {
    DropConformTriggers(db());
    const Actor a = LedgerClerk();
    struct Closing { const char* sql; ClosedPeriods rules; bool closed; };
    const Closing closings[] = {
        {"INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-12-31')", {PeriodTest::DeptMonthAfter("D01"), PeriodTest::DeptDate("D01")}, true},
        {"INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-12-30')", {PeriodTest::DeptMonthAfter("D01"), PeriodTest::DeptDate("D01")}, false},
        {"INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202412')", {PeriodTest::OfficeMonth("01"), PeriodTest::OfficeMonth("01")}, true},
        {"INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202411')", {PeriodTest::OfficeMonth("01"), PeriodTest::OfficeMonth("01")}, false},
    };
    const std::pair<const char*, std::function<void(Db&, qint64, const ClosedPeriods&)>> roads[] = {
        {"the free correction", [&](Db& d, qint64 id, const ClosedPeriods& rules) {
             const Receivable expected = *ReadReceivable(d, id);
             Receivable next = expected;
             next.remark = QStringLiteral("改");
             Correct(d, a, expected, next, rules);
         }},
        {"its collection date cleared", [&](Db& d, qint64 id, const ClosedPeriods& rules) {
             SetCollectionDate(d, a, id, QStringLiteral("2024年3月15日"), {}, rules);
         }},
        {"its collection date moved", [&](Db& d, qint64 id, const ClosedPeriods& rules) {
             SetCollectionDate(d, a, id, QStringLiteral("2024年3月15日"), QStringLiteral("2025-01-05"), rules);
         }},
        {"deleted", [&](Db& d, qint64 id, const ClosedPeriods& rules) { Remove(d, a, *ReadReceivable(d, id), rules); }},
        {"its receipt voided", [&](Db& d, qint64 id, const ClosedPeriods& rules) {
             const Receivable r = *ReadReceivable(d, id);
             Receipt number;  // a number without a receipt row: its receivables alone are freed
             number.book = r.book;
             number.number = r.receiptNo;
             VoidIssued(d, a, number, QStringLiteral("2025-01-05"), QStringLiteral("填错"), rules);
         }},
    };
    int serial = 0;
    for (const Closing& c : closings) {
        db().exec(QString::fromUtf8(c.sql));
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(road.first) + " after " + c.sql);
            const qint64 id = MakeReceivable(db(), {.household = zh_, .month = "202501", .amount = kSeen, .state = S::Collected,
                                                    .book = "SJ01", .receiptNo = QStringLiteral("%1").arg(++serial, 8, 10, QChar(u'0'))});
            db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024年3月15日' WHERE ZJ_ID = ?", {id});
            const QStringList before = RowText(db(), id);
            EXPECT_EQ(run([&](Db& d) { road.second(d, id, c.rules); }), c.closed ? std::optional(Refusal::ClosedPeriod) : std::nullopt);
            if (c.closed) EXPECT_EQ(RowText(db(), id), before);
            else EXPECT_NE(RowText(db(), id), before);
        }
        db().exec("DELETE FROM 封帐");
    }
}

// The free correction tests every date it writes or clears: a refund dated in a closed
// period is refused (it was saved before).
TEST_F(LedgerRecv, TheFreeCorrectionTestsEveryDateItChanges) {
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-01-31')");
    const qint64 id = make(S::Collected);
    const Receivable stored = *ReadReceivable(db(), id);
    const ClosedPeriods rules{PeriodTest::DeptMonthAfter("D01"), PeriodTest::DeptDate("D01")};
    struct Case { QString Receivable::*date; const char* value; bool closed; };
    const Case cases[] = {{&Receivable::refunded, "2024-01-15", true}, {&Receivable::settled, "2024-01-31", true},
                          {&Receivable::adjusted, "2024-01-02", true}, {&Receivable::lateEntry, "2023-12-01", true},
                          {&Receivable::refunded, "2024-02-15", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Receivable next = *ReadReceivable(db(), id);
        const Receivable expected = next;
        next.*c.date = QString::fromUtf8(c.value);
        EXPECT_EQ(run([&](Db& d) { Correct(d, LedgerClerk(), expected, next, rules); }),
                  c.closed ? std::optional(Refusal::ClosedPeriod) : std::nullopt);
    }
    EXPECT_EQ(col(id, "ZJ_TKRQ").toString(), "2024-02-15");
    // A row changed since it was read is refused.
    Receivable next = stored;
    next.remark = QStringLiteral("改");
    EXPECT_EQ(run([&](Db& d) { Correct(d, LedgerClerk(), stored, next, rules); }), Refusal::Changed);
    // A row on a receipt keeps its amount and its receipt until the receipt is voided.
    const Receivable now = *ReadReceivable(db(), id);
    for (auto change : {+[](Receivable& r) { r.amount = Money::Yuan(1); }, +[](Receivable& r) { r.receiptNo = "00000010"; }}) {
        next = now;
        change(next);
        EXPECT_EQ(run([&](Db& d) { Correct(d, LedgerClerk(), now, next, rules); }), Refusal::Invariant);
    }
    EXPECT_EQ(Money::FromVariant(col(id, "ZJ_JE")), kSeen);
}

// The free correction of a row read afresh, `change` made to it.
void CorrectRow(Db& d, qint64 id, const std::function<void(Receivable&)>& change) {
    const Receivable expected = *ReadReceivable(d, id);
    Receivable next = expected;
    change(next);
    Correct(d, LedgerClerk(), expected, next, Rules());
}

// A row unpaid in a bank withholding line is the bank's: collecting, pre-issuing, closing it
// unpaid or deleting it is refused in words that name it and its batch, the row left as it
// was, on every road (the desk's, the settlement's, the adjustment screens' collection date
// and free correction); the withholding's own collection then takes it.
TEST_F(LedgerRecv, ARowInAWithholdingLineIsLeftToTheBank) {
    // A line of the batch for each row, of its amount.
    qint64 line = 0;
    const auto newLine = [&] {
        line = db().insertReturningId(
            "INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES (' 东城管理处202403-01', 1, ?) RETURNING 扣缴清单ID",
            {QVariant::fromValue(kSeen)});
    };
    const Actor a = LedgerClerk();
    const Payment paid = PaidInCash(), pre = PreIssuedOnSJ02();
    const std::pair<const char*, std::function<void(Db&, qint64)>> roads[] = {
        {"collect", [&](Db& d, qint64 id) { Collect(d, a, {{id, kSeen, {}}}, paid, Rules()); }},
        {"pre-issue", [&](Db& d, qint64 id) { Collect(d, a, {{id, kSeen, {}}}, pre, Rules()); }},
        {"close unpaid",
         [&](Db& d, qint64 id) { SettleAsListed(d, a, {id, kSeen}, false, "2024-02-20", "2024-02-20", Rules()); }},
        {"remove open", [&](Db& d, qint64 id) { RemoveOpen(d, a, {id, kSeen}, Rules()); }},
        // The bank withholds the amount it was listed with: the amount stays too.
        {"add to", [&](Db& d, qint64 id) { AddTo(d, a, {id, kSeen}, Money::Yuan(5), Rules()); }},
        {"reprice", [&](Db& d, qint64 id) { Reprice(d, a, {id, kSeen}, Money::Yuan(90), Rules()); }},
        {"split", [&](Db& d, qint64 id) { Split(d, a, {id, kSeen}, kSeen - Money::Yuan(3), {Money::Yuan(3)}, Rules()); }},
        {"add a share", [&](Db& d, qint64 id) { AddShare(d, a, {id, kSeen}, Money::Yuan(5), "x", "y", Rules()); }},
        {"settle", [&](Db& d, qint64 id) { Settle(d, a, {id, kSeen}, "2024-02-20", {}, Rules()); }},
        {"set its collection date", [&](Db& d, qint64 id) { SetCollectionDate(d, a, id, {}, "2024-02-20", Rules()); }},
        {"collect by the free correction", [&](Db& d, qint64 id) { CorrectRow(d, id, [](Receivable& r) { r.collected = "2024-02-20"; }); }},
        {"settle by the free correction", [&](Db& d, qint64 id) { CorrectRow(d, id, [](Receivable& r) { r.settled = "2024-02-20"; }); }},
        {"put on a receipt by the free correction", [&](Db& d, qint64 id) {
             CorrectRow(d, id, [](Receivable& r) {
                 r.book = "SJ05";
                 r.receiptNo = "00000005";
             });
         }},
        {"give to another item by the free correction", [&](Db& d, qint64 id) { CorrectRow(d, id, [](Receivable& r) { r.itemCode = "02"; }); }},
    };
    qint64 id = 0;
    for (const auto& [name, act] : roads) {
        SCOPED_TRACE(name);
        id = make(S::Open);
        newLine();
        {
            auto other = openSecond();  // the batch is built on another workstation
            Transaction t(*other);
            LinkToWithholding(*other, a, line, {{id, kSeen}});
            t.commit();
        }
        const QStringList before = RowText(db(), id);
        try {
            Transaction t(db());
            act(db(), id);
            FAIL() << "the bank's row was taken";
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.reason(), Refusal::Withheld);
            EXPECT_EQ(e.ids(), QList<qint64>{id});
            EXPECT_NE(e.text().indexOf("202401 物业费 103.48（扣缴单 东城管理处202403-01）"), -1) << e.text().toStdString();
        }
        EXPECT_EQ(RowText(db(), id), before);
    }
    // A share or surcharge looking for the month's open row passes by the bank's row.
    const Receivable withheld = *ReadReceivable(db(), id);
    EXPECT_FALSE(OpenReceivableOf(db(), withheld.householdId, withheld.itemCode, withheld.month).has_value());
    EXPECT_EQ(run([&](Db& d) { CollectWithheld(d, a, line, {id}, "2024-02-21", Rules()); }), std::nullopt);
    EXPECT_EQ(col(id, "ZJ_SKRQ").toString(), "2024-02-21");
    EXPECT_EQ(col(id, "收款方式").toString(), "银行扣缴");
}

// A row the bank collected keeps its collection as its line has it: neither the adjustment
// screens' collection date nor the free correction clears or moves its date, changes its
// payment method or puts it on a receipt, the desk does not collect it again and no screen
// deletes it; each refusal
// names it and its batch, the row left as it was. A change that leaves its collection alone
// (a remark, its settlement) is saved.
TEST_F(LedgerRecv, ARowTheBankCollectedKeepsItsCollection) {
    const Actor a = LedgerClerk();
    const auto banked = [&] {
        const qint64 id = make(S::Open);
        const qint64 line = db().insertReturningId(
            "INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES ('东城管理处202403-01', 1, ?) RETURNING 扣缴清单ID",
            {QVariant::fromValue(kSeen)});
        EXPECT_EQ(run([&](Db& d) {
                      LinkToWithholding(d, a, line, {{id, kSeen}});
                      CollectWithheld(d, a, line, {id}, "2024-03-25", Rules());
                  }),
                  std::nullopt);
        return id;
    };
    const std::pair<const char*, std::function<void(Db&, qint64)>> roads[] = {
        {"its collection date cleared", [&](Db& d, qint64 id) { SetCollectionDate(d, a, id, "2024-03-25", {}, Rules()); }},
        {"its collection date moved", [&](Db& d, qint64 id) { SetCollectionDate(d, a, id, "2024-03-25", "2024-03-28", Rules()); }},
        {"freed by the free correction", [&](Db& d, qint64 id) { CorrectRow(d, id, [](Receivable& r) { r.collected.clear(); }); }},
        {"moved by the free correction", [&](Db& d, qint64 id) { CorrectRow(d, id, [](Receivable& r) { r.collected = "2024-03-28"; }); }},
        {"paid in cash by the free correction", [&](Db& d, qint64 id) { CorrectRow(d, id, [](Receivable& r) { r.method = "现金"; }); }},
        {"put on a receipt by the free correction", [&](Db& d, qint64 id) {
             CorrectRow(d, id, [](Receivable& r) {
                 r.book = "SJ05";
                 r.receiptNo = "00000005";
             });
         }},
        {"collected at the desk", [&](Db& d, qint64 id) { Collect(d, a, {{id, kSeen, {}}}, PaidInCash(), Rules()); }},
        {"deleted as read", [&](Db& d, qint64 id) { Remove(d, a, *ReadReceivable(d, id), Rules()); }},
    };
    for (const auto& [name, act] : roads) {
        SCOPED_TRACE(name);
        const qint64 id = banked();
        const QStringList before = RowText(db(), id);
        try {
            Transaction t(db());
            act(db(), id);
            t.commit();
            ADD_FAILURE() << "the bank's collection was changed";
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.reason(), Refusal::Withheld);
            EXPECT_EQ(e.ids(), QList<qint64>{id});
            EXPECT_TRUE(e.text().startsWith("以下应收已由银行扣缴收款")) << e.text().toStdString();
            EXPECT_NE(e.text().indexOf("202401 物业费 103.48（扣缴单 东城管理处202403-01）"), -1) << e.text().toStdString();
        }
        EXPECT_EQ(RowText(db(), id), before);
    }
    const qint64 id = banked();
    EXPECT_EQ(run([&](Db& d) {
                  CorrectRow(d, id, [](Receivable& r) {
                      r.remark = "银行已扣";
                      r.settled = "2024-03-31";
                  });
              }),
              std::nullopt);
    EXPECT_EQ(col(id, "ZJ_SKRQ").toString(), "2024-03-25");
    EXPECT_EQ(col(id, "收款方式").toString(), "银行扣缴");
    EXPECT_EQ(col(id, "ZJ_JZRQ").toString(), "2024-03-31");
}

// The net income a collection records is taxed at the item's rate of the row's own office (its
// GYD), not its payer's, on every road that works it out; the bank's confirmation taxes it at
// the rate of its batch's office, as the batch's bulk invoice taxes the line. Here the payer is
// of office 01 (6 %), the row of office 02 (3 %), the batch of office 03 (13 %).
TEST_F(LedgerRecv, ACollectionTaxesARowAtItsOwnOfficesRateAndTheBankAtItsBatchs) {
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率) VALUES ('01', '01', 6), ('02', '01', 3), ('03', '01', 13)");
    db().exec("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处) VALUES ('西湖管理处202403-01', '03')");
    const Actor a = LedgerClerk();
    const Money amount = Money::Yuan(106);
    const auto withheld = [&](Db& d, qint64 id, bool many) {
        const qint64 line = d.insertReturningId(
            "INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES ('西湖管理处202403-01', 1, ?) RETURNING 扣缴清单ID",
            {QVariant::fromValue(amount)});
        LinkToWithholding(d, a, line, {{id, amount}});
        if (many) CollectWithheldLines(d, a, {{line, {id}}}, "2024-03-25", Rules());
        else CollectWithheld(d, a, line, {id}, "2024-03-25", Rules());
    };
    struct Road { const char* name; std::function<void(Db&, qint64)> act; Money income; };
    const Road roads[] = {
        {"the desk, on no receipt", [&](Db& d, qint64 id) { Collect(d, a, {{id, amount, {}}}, PaidInCash(), Rules()); },
         Money::FromCents(10291)},
        {"the collection date set", [&](Db& d, qint64 id) { SetCollectionDate(d, a, id, {}, "2024-02-20", Rules()); },
         Money::FromCents(10291)},
        {"the free correction", [&](Db& d, qint64 id) { CorrectRow(d, id, [](Receivable& r) { r.collected = "2024-02-20"; }); },
         Money::FromCents(10291)},
        {"the bank's confirmation", [&](Db& d, qint64 id) { withheld(d, id, false); }, Money::FromCents(9381)},
        {"the bank's confirmation of many lines", [&](Db& d, qint64 id) { withheld(d, id, true); }, Money::FromCents(9381)},
    };
    int month = 0;
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        const qint64 id = MakeReceivable(db(), {.household = zh_, .month = QStringLiteral("20240%1").arg(++month), .amount = amount,
                                                .office = "02"});
        ASSERT_EQ(run([&](Db& d) { r.act(d, id); }), std::nullopt);
        EXPECT_EQ(Money::FromVariant(col(id, "收入")), r.income);
        EXPECT_EQ(col(id, "GYD").toString(), "02");
    }
}

// A quantity that is no number (NaN, infinity) or absurd (1e300), and an item no charge
// item has, never reach a receivable: neither raised nor written over a move-in charge.
TEST_F(LedgerRecv, MoveInChargesTakeOnlyRealQuantitiesAndKnownItems) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const auto raise = [&](const QString& item, std::optional<double> used) {
        return run([&](Db& d) {
            Raise(d, LedgerClerk(), {.householdId = zh_, .itemCode = item, .month = "202402", .amount = Money::Yuan(10),
                                     .used = used, .numbered = false}, Rules());
        });
    };
    for (double bad : {nan, inf, -inf, 1e300, -1e13}) EXPECT_EQ(raise("01", bad), Refusal::Invalid) << bad;
    EXPECT_EQ(raise("99", 2.0), Refusal::Invalid);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ").toInt(), 0);
    ASSERT_EQ(raise("01", 2.5), std::nullopt);
    const qint64 id = db().scalar("SELECT ZJ_ID FROM WYZJ").toLongLong();
    const MoveInCharge seen = *ReadMoveInCharge(db(), id);
    EXPECT_EQ(seen.quantity, 2.5);
    const auto revise = [&](const MoveInCharge& from, const MoveInCharge& to) {
        return run([&](Db& d) { ReviseMoveInCharge(d, LedgerClerk(), id, from, to, Rules()); });
    };
    for (double bad : {nan, inf, 1e300}) {
        MoveInCharge next = seen;
        next.quantity = bad;
        EXPECT_EQ(revise(seen, next), Refusal::Invalid) << bad;
    }
    MoveInCharge unknown = seen;
    unknown.itemCode = "99";
    EXPECT_EQ(revise(seen, unknown), Refusal::Invalid);
    EXPECT_EQ(*ReadMoveInCharge(db(), id), seen);
    if (!isPostgres()) return;
    // A NaN an older release stored (PostgreSQL keeps it) can be put right.
    db().exec("UPDATE WYZJ SET 实耗数 = CAST('NaN' AS DOUBLE PRECISION) WHERE ZJ_ID = ?", {id});
    const MoveInCharge stored = *ReadMoveInCharge(db(), id);
    ASSERT_TRUE(stored.quantity && std::isnan(*stored.quantity));
    MoveInCharge fixed = stored;
    fixed.quantity = 3;
    EXPECT_EQ(revise(stored, fixed), std::nullopt);
    EXPECT_EQ(ReadMoveInCharge(db(), id)->quantity, 3.0);
}

// Shares onto many rows are tested row by row, in the order given, before any is written: the
// first refused row refuses them all and is named.
TEST_F(LedgerRecv, SharesOntoManyRowsAreAllWrittenOrNone) {
    const Actor a = LedgerClerk();
    const auto rowsOf = [&] {
        db().exec("DELETE FROM WYZJ");
        db().exec("DELETE FROM 封帐");
        std::vector<ShareOnto> rows;
        for (const char* month : {"202401", "202402", "202403"}) {
            const qint64 id = MakeReceivable(db(), {.household = zh_, .month = month, .amount = Money::FromCents(10348)});
            rows.push_back({{id, Money::FromCents(10348)}, Money::FromCents(250), " 分摊", QStringLiteral("[分摊：金额2.50]")});
        }
        return rows;
    };
    using Spoil = std::function<void(std::vector<ShareOnto>&)>;
    const std::tuple<const char*, Refusal, Spoil> cases[] = {
        {"gone", Refusal::Gone, [&](auto& rows) { db().exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {rows[1].seen.zjId}); }},
        {"amount changed", Refusal::Changed, [](auto& rows) { rows[1].seen.amount += Money::Yuan(1); }},
        {"collected", Refusal::Changed,
         [&](auto& rows) { db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-01' WHERE ZJ_ID = ?", {rows[1].seen.zjId}); }},
        {"closed month", Refusal::ClosedPeriod,
         [&](auto& rows) {
             db().exec("UPDATE WYZJ SET ZJ_CNY = '202312' WHERE ZJ_ID = ?", {rows[1].seen.zjId});
             db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202312')");
         }},
        {"listed twice", Refusal::Changed, [](auto& rows) { rows[2].seen = rows[1].seen; }},
        {"fraction of a fen", Refusal::FractionOfFen, [](auto& rows) { rows[1].add = Money::FromRaw(1); }},
    };
    for (const auto& [name, reason, spoil] : cases) {
        SCOPED_TRACE(name);
        std::vector<ShareOnto> rows = rowsOf();
        const qint64 named = rows[1].seen.zjId;
        spoil(rows);
        const QStringList first = RowText(db(), rows[0].seen.zjId), last = RowText(db(), rows[2].seen.zjId);
        try {
            Transaction t(db());
            AddShares(db(), a, rows, Rules());
            t.commit();
            FAIL() << "written";
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.reason(), reason);
            if (reason != Refusal::FractionOfFen) EXPECT_EQ(e.ids(), QList<qint64>{named});
        }
        EXPECT_EQ(RowText(db(), rows[0].seen.zjId), first);
        EXPECT_EQ(RowText(db(), rows[2].seen.zjId), last);
    }
    // All sound: each row its own amount, capitals and notes.
    std::vector<ShareOnto> rows = rowsOf();
    rows[2].add = Money::FromCents(-348);
    EXPECT_EQ(run([&](Db& d) { AddShares(d, a, rows, Rules()); }), std::nullopt);
    for (const auto& [row, amount] : {std::pair{0, Money::FromCents(10598)}, {2, Money::Yuan(100)}}) {
        const qint64 id = rows[size_t(row)].seen.zjId;
        EXPECT_EQ(Money::FromVariant(col(id, "ZJ_JE")), amount);
        EXPECT_EQ(col(id, "ZJ_DX").toString(), AmountCapitals(amount));
        EXPECT_EQ(col(id, "费用说明").toString(), "[分摊：金额2.50]");
        EXPECT_EQ(col(id, "备注").toString(), " 分摊");
        EXPECT_EQ(col(id, "CZY_ID").toString(), a.userCode);
    }
    // The work table serves a second call in one transaction, and the next transaction.
    const Seen seen{rows[1].seen.zjId, Money::FromCents(10598)};
    EXPECT_EQ(run([&](Db& d) {
                  AddShares(d, a, {{seen, Money::Yuan(1), {}, " a"}}, Rules());
                  AddShares(d, a, {{{seen.zjId, Money::FromCents(10698)}, Money::Yuan(2), {}, " b"}}, Rules());
              }),
              std::nullopt);
    EXPECT_EQ(run([&](Db& d) { AddShares(d, a, {{{seen.zjId, Money::FromCents(10898)}, Money::Yuan(3), {}, " c"}}, Rules()); }),
              std::nullopt);
    EXPECT_EQ(Money::FromVariant(col(seen.zjId, "ZJ_JE")), Money::FromCents(11198));
    EXPECT_EQ(col(seen.zjId, "费用说明").toString(), "[分摊：金额2.50] a b c");
}

// A bill's shares onto households: onto the open row of the item and month (one household's
// shares onto one row, notes in order), or onto a row raised where the household has none
// open (its row collected, or another item's); the receivable of each share is returned.
TEST_F(LedgerRecv, HouseholdSharesGoOntoTheOpenRowOrANewOne) {
    const Actor a = LedgerClerk();
    const qint64 b = MakeBuilding(db(), {.street = "南京路"});
    const qint64 other = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b})});
    const qint64 open = MakeReceivable(db(), {.household = zh_, .item = "02", .month = "202402", .amount = Money::FromCents(1050)});
    MakeReceivable(db(), {.household = other, .item = "02", .month = "202402", .state = ReceivableSpec::Collected});
    MakeReceivable(db(), {.household = other, .item = "01", .month = "202402"});
    const std::vector<HouseholdShare> shares = {{zh_, "02", Money::FromCents(125), "01", "[甲]"},
                                                {other, "02", Money::FromCents(300), "02", "[乙]"},
                                                {zh_, "02", Money::FromCents(75), "01", "[丙]"},
                                                {other, "02", Money::FromCents(1), "09", "[丁]"}};
    std::vector<qint64> onto;
    EXPECT_EQ(run([&](Db& d) { onto = ShareOntoHouseholds(d, a, "202402", shares, Rules()); }), std::nullopt);
    ASSERT_EQ(onto.size(), 4u);
    EXPECT_EQ(onto[0], open);
    EXPECT_EQ(onto[2], open);
    EXPECT_NE(onto[1], open);
    EXPECT_EQ(onto[3], onto[1]);
    EXPECT_EQ(Money::FromVariant(col(open, "ZJ_JE")), Money::FromCents(1250));
    EXPECT_EQ(col(open, "ZJ_DX").toString(), AmountCapitals(Money::FromCents(1250)));
    EXPECT_EQ(col(open, "费用说明").toString(), " [甲] [丙]");
    const qint64 raised = onto[1];
    EXPECT_EQ(db().scalar("SELECT ZH_ID || '|' || ZJ_LX || '|' || ZJ_CNY || '|' || FWXZ_DH || '|' || 费用说明 || '|' || ZJ_HM "
                          "|| '|' || CZY_ID FROM WYZJ WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL AND ZL_ID IS NULL",
                          {raised})
                  .toString(),
              QString("%1|02|202402|02|[乙] [丁]|%2|%3").arg(other).arg(ReceivableNumberText(raised), a.userCode));
    EXPECT_EQ(Money::FromVariant(col(raised, "ZJ_JE")), Money::FromCents(301));
    EXPECT_EQ(col(raised, "ZJ_DX").toString(), AmountCapitals(Money::FromCents(301)));

    // A closed month, a fraction of a fen or an unknown item writes nothing.
    const QStringList before = LedgerSnapshot(db(), {"WYZJ"});
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')");
    EXPECT_EQ(run([&](Db& d) { ShareOntoHouseholds(d, a, "202402", shares, Rules()); }), Refusal::ClosedPeriod);
    EXPECT_EQ(run([&](Db& d) { ShareOntoHouseholds(d, a, "202403", {{zh_, "02", Money::FromRaw(1), "01", "x"}}, Rules()); }),
              Refusal::FractionOfFen);
    EXPECT_EQ(run([&](Db& d) { ShareOntoHouseholds(d, a, "202403", {{zh_, "77", Money::Yuan(1), "01", "x"}}, Rules()); }),
              Refusal::Invalid);
    EXPECT_EQ(LedgerSnapshot(db(), {"WYZJ"}), before);
}

// A late entry (a past month entered late) is tested on the later of its two dates: with the
// late-entry and collection dates on either side of the closing date it is saved, whichever
// lies after it, also in a closed month; with both on or before the closing date it is refused.
TEST_F(LedgerRecv, ALateEntryIsTestedOnTheLaterOfItsTwoDates) {
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-20')");
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    const struct {
        const char *lateEntry, *collected;
        bool saved;
    } cases[] = {{"2024-02-25", "2024-02-10", true}, {"2024-02-10", "2024-02-25", true}, {"2024-02-20", "2024-02-21", true},
                 {"2024-02-10", "2024-02-20", false}, {"2024-02-19", "2024-02-15", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lateEntry) + " / " + c.collected);
        Receivable row;
        row.householdId = zh_;
        row.itemCode = QStringLiteral("01");
        row.month = QStringLiteral("202401");
        row.amount = Money::Yuan(50);
        row.collected = QString::fromLatin1(c.collected);
        row.lateEntry = QString::fromLatin1(c.lateEntry);
        row.method = QStringLiteral("现金");
        const int before = count("WYZJ");
        const std::optional<Refusal> r = run([&](Db& d) { InsertCorrected(d, LedgerClerk(), row, Rules()); });
        EXPECT_EQ(r, c.saved ? std::nullopt : std::optional<Refusal>(Refusal::ClosedPeriod));
        EXPECT_EQ(count("WYZJ"), before + (c.saved ? 1 : 0));
    }
}

// A number typed by hand (no receipt book) is one collection's: the collection that took it
// may collect on it again in its transaction, a row it holds may be corrected otherwise, and a
// row of its household may join it; every other road that would put a row on it is refused in
// words naming it, nothing written.
TEST_F(LedgerRecv, ANumberTypedByHandIsOneCollections) {
    const qint64 first = make(ReceivableSpec::Open), second = make(ReceivableSpec::Open), missed = make(ReceivableSpec::Open);
    // Another household of the room: its rows join no collection of 张三's number.
    const qint64 neighbour = MakeHousehold(db(), {.room = LedgerTest::col("业主表", "ZH_ID", zh_, "S_ID").toLongLong(), .name = "李四"});
    const qint64 other = MakeReceivable(db(), {.household = neighbour, .amount = Money::FromCents(10348), .state = ReceivableSpec::Open});
    Payment typed;
    typed.date = QStringLiteral("2024-02-20");
    typed.method = QStringLiteral("现金");
    typed.book = kTypedReceiptBook;
    typed.number = QStringLiteral("WL0007");
    ASSERT_EQ(run([&](Db& d) {
                  Collect(d, LedgerClerk(), {{first, Money::FromCents(10348), Money()}}, typed, Rules());
                  Collect(d, LedgerClerk(), {{second, Money::FromCents(10348), Money()}}, typed, Rules());
              }),
              std::nullopt);
    EXPECT_TRUE(TypedNumberUsed(db(), QStringLiteral("WL0007")));
    EXPECT_FALSE(TypedNumberUsed(db(), QStringLiteral("WL0008")));
    ASSERT_EQ(run([&](Db& d) {
                  const Receivable r = *ReadReceivable(d, first);
                  Receivable next = r;
                  next.remark = QStringLiteral("改");
                  Correct(d, LedgerClerk(), r, next, Rules());
              }),
              std::nullopt);
    // A row the household's collection missed is put on its number at the adjustment screen.
    ASSERT_EQ(run([&](Db& d) {
                  const Receivable r = *ReadReceivable(d, missed);
                  Receivable next = r;
                  next.collected = QStringLiteral("2024-02-20");
                  next.book = kTypedReceiptBook;
                  next.receiptNo = QStringLiteral("WL0007");
                  Correct(d, LedgerClerk(), r, next, Rules());
              }),
              std::nullopt);
    EXPECT_EQ(col(missed, "发票号码").toString(), "WL0007");

    const std::pair<const char*, std::function<void(Db&)>> roads[] = {
        {"collected", [&](Db& d) { Collect(d, LedgerClerk(), {{other, Money::FromCents(10348), Money()}}, typed, Rules()); }},
        {"corrected onto it", [&](Db& d) {
             const Receivable r = *ReadReceivable(d, other);
             Receivable next = r;
             next.collected = QStringLiteral("2024-02-20");
             next.book = kTypedReceiptBook;
             next.receiptNo = QStringLiteral("WL0007");
             Correct(d, LedgerClerk(), r, next, Rules());
         }},
        {"added on it", [&](Db& d) {
             Receivable row = *ReadReceivable(d, other);
             row.zjId = 0;
             row.collected = QStringLiteral("2024-02-20");
             row.book = kTypedReceiptBook;
             row.receiptNo = QStringLiteral("WL0007");
             InsertCorrected(d, LedgerClerk(), row, Rules());
         }},
    };
    const QStringList before = LedgerSnapshot(db(), {"WYZJ"});
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        QString text;
        try {
            Transaction t(db());
            road(db());
            t.commit();
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.reason(), Refusal::Invalid);
            text = e.text();
        }
        EXPECT_TRUE(text.startsWith(QStringLiteral("票据编号WL0007已经用于其他应收款的收款"))) << text.toStdString();
        EXPECT_EQ(LedgerSnapshot(db(), {"WYZJ"}), before);
    }
    typed.number = QStringLiteral("WL0008");
    EXPECT_EQ(run([&](Db& d) { Collect(d, LedgerClerk(), {{other, Money::FromCents(10348), Money()}}, typed, Rules()); }),
              std::nullopt);
    EXPECT_EQ(col(other, "发票号码").toString(), "WL0008");
}
