// The ledger's guards that no other table reaches: every write that names the amount a clerk
// saw, with that amount changed meanwhile by another workstation; receipts written off,
// voided, collected twice; a large-owner receipt completed twice; a batch confirmed twice;
// and the amounts that stay while a document holds them.
#include "ledger/exchange.h"
#include "ledger/large_owner.h"
#include "ledger/movein.h"
#include "ledger/settlement.h"
#include "ledger/shares.h"
#include "ledger/withholding.h"
#include "ledger_fixture.h"
#include <QSqlQuery>
#include <QSqlRecord>

using namespace ledger;

namespace {

// Period rules from office 01 and department D01, handed to most ledger calls below. They have to
// leave 2024-02-20 and 2024-02-21 open, because collections on those days are expected to go
// through; otherwise a refusal would say nothing about the guard under test.
ClosedPeriods GuardRules() { return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDate(QStringLiteral("D01"))}; }

// Lets a test compare a stored row before and after a refused write. The snapshots cover all
// columns, so a write that touched some other field before being refused shows up as well as a
// changed amount.
class LedgerGuards : public LedgerTest {
protected:
    // Reads the columns in table order as text. A row that does not exist gives an empty list, and
    // NULL reads the same as an empty text.
    QStringList rowText(qint64 id) {
        QSqlQuery q = db().exec("SELECT * FROM WYZJ WHERE ZJ_ID = ?", {id});
        QStringList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toString();
        return out;
    }
    QStringList receiptText(qint64 id) {
        QSqlQuery q = db().exec("SELECT * FROM 票据 WHERE ID = ?", {id});
        QStringList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toString();
        // The receipt's lines live in another table, so their number is added to the snapshot.
        // Without it, a line written by a refused call would go unnoticed.
        out << QString::number(count("票据开票数据 WHERE 票据id = ?", {id}));
        return out;
    }
    // A withholding line of `amount` of the batch B1.
    qint64 line(Money amount) {
        // The new line's id is returned, and the ledger calls take that id. Batch and sequence
        // number are the same for all lines made here, so a test with several lines tells them
        // apart by id.
        return db().insertReturningId("INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES ('B1', 1, ?) RETURNING 扣缴清单ID",
                                      {QVariant::fromValue(amount)});
    }
};

// The amount the clerk saw. Rows are created with it, so it is true until a test changes the
// stored row.
const Money kGuardSeen = Money::Yuan(100);

}  // namespace

// Each write of a row at the amount the clerk saw: another workstation changed the amount
// meanwhile, and the write is refused with the row left as the other one wrote it.
TEST_F(LedgerGuards, EveryWriteOfAnAmountSeenRefusesItChangedMeanwhile) {
    using S = ReceivableSpec::State;
    const Actor a = LedgerClerk();
    Payment paid;
    paid.date = QStringLiteral("2024-02-20");
    paid.method = QStringLiteral("现金");
    // Built from the ordinary payment, but with a receipt book and number in place of a date: the
    // receipt goes out before the money comes in. Its case accordingly gives no collected amount.
    Payment pre = paid;
    pre.date.clear();
    pre.preIssue = true;
    pre.book = QStringLiteral("SJ02");
    pre.number = QStringLiteral("00000002");
    const Seen seen{0, kGuardSeen};
    // The action gets the row's id and names the seen amount of 100 itself. The reason defaults to
    // Changed, and no case here overrides it.
    struct Case {
        const char* name;
        S state;
        std::function<void(Db&, qint64)> act;
        Refusal reason = Refusal::Changed;
    } cases[] = {
        {"reprice", S::Open, [&](Db& d, qint64 id) { Reprice(d, a, {id, kGuardSeen}, Money::Yuan(90), GuardRules()); }},
        {"add to", S::Open, [&](Db& d, qint64 id) { AddTo(d, a, {id, kGuardSeen}, Money::Yuan(5), GuardRules()); }},
        {"split", S::Open,
         [&](Db& d, qint64 id) { Split(d, a, {id, kGuardSeen}, Money::Yuan(60), {Money::Yuan(40)}, GuardRules()); }},
        {"remove", S::Open, [&](Db& d, qint64 id) { RemoveOpen(d, a, {id, kGuardSeen}, GuardRules()); }},
        {"collect", S::Open, [&](Db& d, qint64 id) { Collect(d, a, {{id, kGuardSeen, kGuardSeen}}, paid, GuardRules()); }},
        {"pre-issue", S::Open, [&](Db& d, qint64 id) { Collect(d, a, {{id, kGuardSeen, {}}}, pre, GuardRules()); }},
        {"add a share", S::Open, [&](Db& d, qint64 id) { AddShare(d, a, {id, kGuardSeen}, Money::Yuan(5), "x", "y", GuardRules()); }},
        {"add to a withholding batch", S::Open,
         [&](Db& d, qint64 id) { LinkToWithholding(d, a, line(kGuardSeen), {{id, kGuardSeen}}); }},
        {"close unpaid", S::Open,
         [&](Db& d, qint64 id) { SettleAsListed(d, a, {id, kGuardSeen}, false, "2024-02-20", "2024-02-20", GuardRules()); }},
        {"close paid", S::Collected,
         [&](Db& d, qint64 id) { SettleAsListed(d, a, {id, kGuardSeen}, true, "2024-02-20", "2024-02-20", GuardRules()); }},
        {"settle", S::Open, [&](Db& d, qint64 id) { Settle(d, a, {id, kGuardSeen}, "2024-02-20", {}, GuardRules()); }},
        {"refund", S::Collected,
         [&](Db& d, qint64 id) { Refund(d, a, {id, kGuardSeen}, "2024-02-20", PaidBackOn::Voucher("V1"), GuardRules()); }},
        {"pay back a credit", S::Open,
         [&](Db& d, qint64 id) {
             PayBackCredit(d, a, {id, kGuardSeen}, "2024-02-20", "2024-02-20", PaidBackOn::Voucher("V1"), GuardRules());
         }},
        {"the free correction", S::Open,
         [&](Db& d, qint64 id) {
             // This call compares a whole expected row. Reading the present one and putting back
             // just the amount makes the amount the single stale field. The new row alters no more
             // than the remark, so even a correction that leaves the amount alone must be refused.
             Receivable expected = *ReadReceivable(d, id);
             expected.amount = kGuardSeen;
             Receivable next = expected;
             next.remark = QStringLiteral("改");
             Correct(d, a, expected, next, GuardRules());
         }},
        {"revise a move-in charge", S::Open,
         [&](Db& d, qint64 id) {
             // The first charge is what the screen still shows, 100 yuan, and the second is what
             // the clerk wants, 1 yuan. The stored 120 matches neither.
             MoveInCharge c{QStringLiteral("01"), {}, {}, kGuardSeen, {}};
             MoveInCharge next = c;
             next.amount = Money::Yuan(1);
             ReviseMoveInCharge(d, a, id, c, next, GuardRules());
         }},
        {"remove a move-in charge", S::Open,
         [&](Db& d, qint64 id) { RemoveMoveInCharge(d, a, id, MoveInCharge{QStringLiteral("01"), {}, {}, kGuardSeen, {}}, GuardRules()); }},
    };
    Q_UNUSED(seen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row for each case, already in the state its action works on: collected for
        // closing as paid and for a refund, open for the others. In the wrong state the refusal
        // might come from the state instead of the amount.
        const qint64 id = MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen, .state = c.state});
        // The change from 100 to 120 goes through a second connection, after the row was made and
        // before the action runs.
        openSecond()->exec("UPDATE WYZJ SET ZJ_JE = 120, ZJ_DX = NULL WHERE ZJ_ID = ?", {id});
        // Taken after the other workstation's update, so it holds 120. A snapshot from before it
        // would differ even when the refused write left the row alone.
        const QStringList before = rowText(id);
        // run gives back the reason of a refusal, or nullopt when the write went through, so a
        // guard that lets the write pass fails this comparison.
        EXPECT_EQ(run([&](Db& d) { c.act(d, id); }), c.reason);
        EXPECT_EQ(rowText(id), before);
    }
}

// The amount of a row stays while a document holds it: a receipt, a bank line (unpaid or
// collected), a refund voucher. The free correction and the move-in screen refuse to change it.
TEST_F(LedgerGuards, AnAmountADocumentHoldsStays) {
    using S = ReceivableSpec::State;
    const Actor a = LedgerClerk();
    // The expected row is read just before the correction and is therefore up to date. The refusal
    // has to come from the document holding the amount, not from a stale value.
    const auto correct = [&](Db& d, qint64 id) {
        const Receivable r = *ReadReceivable(d, id);
        Receivable next = r;
        next.amount = Money::Yuan(1);
        Correct(d, a, r, next, GuardRules());
    };
    // Here make builds the row together with the document that holds it and returns the row's id.
    // The expected reason depends on the hold: Withheld while a bank line has the unpaid row,
    // Invariant once it is collected or paid back, and Changed for a pre-issued row that is closed
    // as unpaid.
    struct Case {
        const char* name;
        std::function<qint64()> make;
        std::function<void(Db&, qint64)> act;
        Refusal reason;
    } cases[] = {
        {"unpaid in a bank line, corrected", [&] {
             const qint64 id = MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen});
             run([&](Db& d) { LinkToWithholding(d, a, line(kGuardSeen), {{id, kGuardSeen}}); });
             return id;
         }, correct, Refusal::Withheld},
        {"collected by the bank, corrected", [&] {
             const qint64 id = MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen});
             // The line's id is kept because linking and collecting must name the same line. The
             // collection is a second run, after the link has gone through.
             const qint64 l = line(kGuardSeen);
             run([&](Db& d) { LinkToWithholding(d, a, l, {{id, kGuardSeen}}); });
             run([&](Db& d) { CollectWithheld(d, a, l, {id}, "2024-02-20", GuardRules()); });
             return id;
         }, correct, Refusal::Invariant},
        {"paid back on a voucher, corrected", [&] {
             const qint64 id = MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen, .state = S::Refunded});
             // The voucher number is set by plain SQL on a row already created as refunded, which
             // gives the finished state without going through a refund.
             db().exec("UPDATE WYZJ SET 退款凭证编号 = 'V9' WHERE ZJ_ID = ?", {id});
             return id;
         }, correct, Refusal::Invariant},
        {"unpaid in a bank line, its move-in charge revised", [&] {
             const qint64 id = MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen});
             run([&](Db& d) { LinkToWithholding(d, a, line(kGuardSeen), {{id, kGuardSeen}}); });
             return id;
         }, [&](Db& d, qint64 id) {
             // The charge names the true amount of 100, so it is not stale. The bank line is what
             // stops the change to 1 yuan, hence Withheld and not Changed.
             MoveInCharge c{QStringLiteral("01"), {}, {}, kGuardSeen, {}};
             MoveInCharge next = c;
             next.amount = Money::Yuan(1);
             ReviseMoveInCharge(d, a, id, c, next, GuardRules());
         }, Refusal::Withheld},
        {"on a receipt issued before payment, closed unpaid",
         [&] { return MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen, .state = S::PreIssued}); },
         [&](Db& d, qint64 id) { SettleAsListed(d, a, {id, kGuardSeen}, false, "2024-02-20", "2024-02-20", GuardRules()); },
         Refusal::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = c.make();
        // Taken after make, so the link or collection made there belongs to the state that must
        // stay.
        const QStringList before = rowText(id);
        EXPECT_EQ(run([&](Db& d) { c.act(d, id); }), c.reason);
        EXPECT_EQ(rowText(id), before);
    }
}

// Receipts that may not move again: a free number written off, a voided receipt taking lines,
// a pre-issued receipt collected twice, a receipt given up in an exchange reopened, a
// large-owner receipt completed twice.
TEST_F(LedgerGuards, ReceiptsWrittenOffVoidedCollectedOrCompletedAlready) {
    const Actor a = LedgerClerk();
    const ClosedPeriods rules = GuardRules();
    ReceiptIssue issue;
    issue.issueDate = issue.collectDate = QStringLiteral("2024-02-20");
    issue.method = QStringLiteral("现金");
    Payment paid;
    paid.date = QStringLiteral("2024-02-20");
    paid.method = QStringLiteral("现金");
    ReceiptLineRow line;
    line.项目 = QStringLiteral("物业费");
    line.金额 = kGuardSeen;
    // Makes the receipt, its one line and the receivable that names it by book and number, all at
    // 100 yuan, so that the first collection finds the parts it needs.
    const auto preIssued = [&](const char* number) {
        const qint64 id = MakeReceipt(db(), {.number = number, .state = ReceiptSpec::PreIssued, .amount = kGuardSeen});
        MakeReceiptLine(db(), {.receipt = id, .amount = kGuardSeen});
        MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen, .state = ReceivableSpec::PreIssued, .book = "SJ01",
                              .receiptNo = number});
        return id;
    };
    // The refusal defaults to Changed. The exchanged receipt is the exception with Invalid: it is
    // read fresh, and it is its exchange date that forbids the reopening.
    struct Case {
        const char* name;
        std::function<qint64()> make;
        std::function<void(Db&, qint64)> act;
        Refusal refused = Refusal::Changed;
    } cases[] = {
        {"a written-off number issued", [&] {
             const qint64 id = MakeReceipt(db(), {.number = "00000011"});
             // The write-off is a date on a number otherwise still free, so that date alone has to
             // stop the issue.
             db().exec("UPDATE 票据 SET 核销日期 = '2024-01-31' WHERE ID = ?", {id});
             return id;
         }, [&](Db& d, qint64 id) { Issue(d, a, {id, {}, {}}, issue, rules); }},
        {"a written-off number voided", [&] {
             const qint64 id = MakeReceipt(db(), {.number = "00000012"});
             db().exec("UPDATE 票据 SET 核销日期 = '2024-01-31' WHERE ID = ?", {id});
             return id;
         }, [&](Db& d, qint64 id) { VoidFreeNumbers(d, a, {{id, {}, {}}}); }},
        {"lines onto a voided receipt", [&] { return MakeReceipt(db(), {.number = "00000013", .state = ReceiptSpec::Voided}); },
         [&](Db& d, qint64 id) { WriteLines(d, a, {id, {}, {}}, {line}, true); }},
        {"a pre-issued receipt collected twice", [&] {
             const qint64 id = preIssued("00000014");
             // The first collection uses the receipt as it stands and leaves it collected; the
             // case itself is the second one.
             run([&](Db& d) { CollectReceipt(d, a, *ReadReceipt(d, {id, {}, {}}), paid, rules); });
             return id;
         }, [&](Db& d, qint64 id) {
             // Starting from the present receipt and clearing the collection date makes that date
             // the one difference from what is stored, as on a screen that was not refreshed.
             Receipt stale = *ReadReceipt(d, {id, {}, {}});
             stale.收款日期.reset();  // the screen still showed it pre-issued
             CollectReceipt(d, a, stale, paid, rules);
         }},
        {"an exchanged receipt reopened", [&] {
             const qint64 id = MakeReceipt(db(), {.number = "00000015", .state = ReceiptSpec::Issued, .amount = kGuardSeen});
             db().exec("UPDATE 票据 SET 内换日期 = '2024-02-19' WHERE ID = ?", {id});
             return id;
         }, [&](Db& d, qint64 id) { Reopen(d, a, *ReadReceipt(d, {id, {}, {}}), rules); }, Refusal::Invalid},
        {"a large-owner receipt completed twice", [&] {
             const qint64 id = MakeReceipt(db(), {.number = "00000016"});
             // A large-owner receipt goes in two steps, marked as issued first and completed
             // afterwards. Both are done here, so the action meets a completed receipt.
             run([&](Db& d) { MarkIssued(d, a, {id, {}, {}}, "2024-02-20", rules); });
             ReceiptIssue done = issue;
             done.payer = QStringLiteral("大业主");
             run([&](Db& d) { CompleteMarkedIssue(d, a, {id, {}, {}}, done, rules); });
             return id;
         }, [&](Db& d, qint64 id) {
             // The same content as the first completion. The refusal therefore comes from the
             // receipt being complete already, not from a different payer.
             ReceiptIssue again = issue;
             again.payer = QStringLiteral("大业主");
             CompleteMarkedIssue(d, a, {id, {}, {}}, again, rules);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = c.make();
        // Includes what make wrote, such as the first collection or completion, which the refused
        // second one must not disturb.
        const QStringList before = receiptText(id);
        EXPECT_EQ(run([&](Db& d) { c.act(d, id); }), c.refused);
        EXPECT_EQ(receiptText(id), before);
    }
}

// A batch the bank answered is confirmed once: its rows are not collected again, and freeing
// the line afterwards leaves the collected rows to it.
TEST_F(LedgerGuards, ABatchConfirmedTwice) {
    const Actor a = LedgerClerk();
    const qint64 id = MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen});
    const qint64 l = line(kGuardSeen);
    // The setup steps are asserted: if the link or the first collection failed, the refusal below
    // would prove nothing.
    ASSERT_EQ(run([&](Db& d) { LinkToWithholding(d, a, l, {{id, kGuardSeen}}); }), std::nullopt);
    ASSERT_EQ(run([&](Db& d) { CollectWithheld(d, a, l, {id}, "2024-02-20", GuardRules()); }), std::nullopt);
    const QStringList before = rowText(id);
    // The second confirmation carries a later day, so if it were written the collection date in
    // the snapshot would differ.
    EXPECT_EQ(run([&](Db& d) { CollectWithheld(d, a, l, {id}, "2024-02-21", GuardRules()); }), Refusal::Changed);
    // Releasing is not refused. It returns 0 because the line's one row is already collected and
    // stays with it.
    EXPECT_EQ(run([&](Db& d) { EXPECT_EQ(ReleaseWithholdingLine(d, a, l), 0); }), std::nullopt);
    EXPECT_EQ(rowText(id), before);
    // Invoicing no rows, or no items, of the line writes nothing.
    EXPECT_EQ(run([&](Db& d) {
                  // The first call names an item but no rows, the second a row but no items;
                  // either empty list is enough for a result of 0.
                  EXPECT_EQ(InvoiceWithheld(d, a, l, {}, {QStringLiteral("01")}, "FP1", "00000001"), 0);
                  EXPECT_EQ(InvoiceWithheld(d, a, l, {{id, kGuardSeen, kGuardSeen}}, {}, "FP1", "00000001"), 0);
              }),
              std::nullopt);
    EXPECT_EQ(rowText(id), before);
}

// A line takes the rows it names and no other row of the same amount.
TEST_F(LedgerGuards, ALineTakesOnlyTheRowsItNames) {
    const Actor a = LedgerClerk();
    const qint64 named = MakeReceivable(db(), {.household = zh_, .amount = kGuardSeen});
    // Same household and amount, another month. A link that looked rows up by amount would take
    // this one too.
    const qint64 other = MakeReceivable(db(), {.household = zh_, .month = "202402", .amount = kGuardSeen});
    const qint64 l = line(kGuardSeen);
    ASSERT_EQ(run([&](Db& d) { LinkToWithholding(d, a, l, {{named, kGuardSeen}}); }), std::nullopt);
    EXPECT_EQ(db().scalar("SELECT 扣缴清单ID FROM WYZJ WHERE ZJ_ID = ?", {named}).toLongLong(), l);
    EXPECT_TRUE(db().scalar("SELECT 扣缴清单ID FROM WYZJ WHERE ZJ_ID = ?", {other}).isNull());
    // A row another workstation removed meanwhile is named by its number.
    const qint64 gone = MakeReceivable(db(), {.household = zh_, .month = "202403", .amount = kGuardSeen});
    db().exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {gone});
    try {
        // Called without run, which hands back just the reason, because the text of the error is
        // checked here.
        Transaction t(db());
        LinkToWithholding(db(), a, l, {{gone, kGuardSeen}});
        // Reached when the link was not refused; FAIL then ends the test.
        FAIL() << "a removed row was withheld";
    } catch (const LedgerError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("应收账（应收 %1）").arg(ReceivableNumberText(gone)))) << e.text().toStdString();
    }
}

// Many lines are linked and collected by a few statements: amounts to the ten-thousandth
// match exactly, and every row another workstation changed or took is named with nothing
// written.
TEST_F(LedgerGuards, ManyLinesAreLinkedAndCollectedWholeOrNotAtAll) {
    DropConformTriggers(db());  // amounts of four places, as an older database holds them
    const Actor a = LedgerClerk();
    // A raw unit is a ten-thousandth of a yuan: 333333 is 33.3333, 1 is 0.0001 and 12345678901 is
    // 1234567.8901. The third amount, 107.40, is an ordinary one in cents.
    const Money amounts[] = {Money::FromRaw(333333), Money::FromRaw(1), Money::FromCents(10740), Money::FromRaw(12345678901)};
    std::vector<qint64> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(MakeReceivable(db(), {.household = zh_, .month = QStringLiteral("20240%1").arg(i + 1), .amount = amounts[i]}));
    // A fifth row that already belongs to a line of its own, used below as the row another batch
    // took.
    const qint64 taken = MakeReceivable(db(), {.household = zh_, .month = "202405", .amount = kGuardSeen});
    ASSERT_EQ(run([&](Db& d) { LinkToWithholding(d, a, line(kGuardSeen), {{taken, kGuardSeen}}); }), std::nullopt);
    // The first line covers two rows, 33.3333 and 0.0001, so its amount is 33.3334. The other two
    // cover one row each.
    const qint64 l1 = line(amounts[0] + amounts[1]), l2 = line(amounts[2]), l3 = line(amounts[3]);
    // Counts the rows attached to any of the three lines, which shows whether a refused call left
    // part of its work behind.
    auto linked = [&] { return count("WYZJ WHERE 扣缴清单ID IN (?, ?, ?)", {l1, l2, l3}); };

    // The third row seen a fen below what it holds, and a row already in another batch.
    try {
        Transaction t(db());
        // Two rows are wrong in different ways: ids[2] is named at 107.39 but holds 107.40, and
        // the taken row has the right amount but sits in another line. The other three rows are in
        // order.
        LinkToWithholdingLines(db(), a,
                               {{l1, {{ids[0], amounts[0]}, {ids[1], amounts[1]}}},
                                {l2, {{ids[2], amounts[2] - Money::FromCents(1)}, {taken, kGuardSeen}}},
                                {l3, {{ids[3], amounts[3]}}}});
        FAIL() << "changed rows were withheld";
    } catch (const LedgerError& e) {
        EXPECT_EQ(e.reason(), Refusal::Changed);
        // Both rows are named, in the order they were passed, so the check must not stop at the
        // first one it finds.
        EXPECT_EQ(e.ids(), (QList<qint64>{ids[2], taken}));
    }
    // The rows that were in order are not linked either.
    EXPECT_EQ(linked(), 0);
    // The same lines with the true amounts and without the taken row go through, so the refusal
    // above left nothing in the way.
    ASSERT_EQ(run([&](Db& d) {
                  LinkToWithholdingLines(d, a, {{l1, {{ids[0], amounts[0]}, {ids[1], amounts[1]}}}, {l2, {{ids[2], amounts[2]}}},
                                                {l3, {{ids[3], amounts[3]}}}});
              }),
              std::nullopt);
    const qint64 lineOf[] = {l1, l1, l2, l3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(col("WYZJ", "ZJ_ID", ids[i], "扣缴清单ID").toLongLong(), lineOf[i]) << i;

    // The second row collected meanwhile: the confirmation names it and collects nothing.
    ASSERT_EQ(run([&](Db& d) { CollectWithheld(d, a, l1, {ids[1]}, "2024-02-20", GuardRules()); }), std::nullopt);
    const std::vector<LineKeys> all = {{l1, {ids[0], ids[1]}}, {l2, {ids[2]}}, {l3, {ids[3]}}};
    try {
        Transaction t(db());
        // Uses 2024-02-21, while ids[1] was collected on 2024-02-20, so the count below can tell
        // rows of this refused call from the earlier one.
        CollectWithheldLines(db(), a, all, "2024-02-21", GuardRules());
        FAIL() << "a collected row was collected again";
    } catch (const LedgerError& e) {
        EXPECT_EQ(e.ids(), QList<qint64>{ids[1]});
    }
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-02-21'"), 0);
    // Leaving out the row that was named in the error is all it takes for the rest to be
    // collected.
    ASSERT_EQ(run([&](Db& d) { CollectWithheldLines(d, a, {{l1, {ids[0]}}, {l2, {ids[2]}}, {l3, {ids[3]}}}, "2024-02-21", GuardRules()); }),
              std::nullopt);
    for (qint64 id : {ids[0], ids[2], ids[3]}) EXPECT_EQ(col("WYZJ", "ZJ_ID", id, "ZJ_SKRQ").toString(), "2024-02-21");
}

// The ledger itself refuses a large-owner correction that takes a row below zero, and a cut
// row whose parts are not both above zero or do not add up to it, whatever the screen checked.
TEST_F(LedgerGuards, ALargeOwnerPostTakesNoRowBelowZero) {
    const Actor a = LedgerClerk();
    const qint64 small = MakeReceivable(db(), {.household = zh_, .amount = Money::Yuan(50)});
    const qint64 large = MakeReceivable(db(), {.household = zh_, .month = "202402", .amount = Money::Yuan(100)});
    // The collected amount fills two neighbouring fields of the post. The last argument marks a
    // row that is cut, with part of it left open.
    const auto rowOf = [&](qint64 id, Money seen, Money collected, Money correction, bool partial) {
        return LargeOwnerRowPost{id, zh_, "202401", "01", {}, seen, collected, collected, correction, partial};
    };
    // The first case comes to 50 - 65 = -15, the second cuts a row of 50 at 50 and leaves nothing
    // over, and the third gives 40 and 20 for a row of 50.
    struct Case {
        const char* name;
        LargeOwnerRowPost first;
    } cases[] = {
        {"50.00 corrected by -65.00", rowOf(small, Money::Yuan(50), Money::Yuan(50), Money::Yuan(-65), false)},
        {"a cut leaving nothing open", rowOf(small, Money::Yuan(50), Money::Yuan(50), Money(), true)},
        {"a cut whose parts exceed the row", rowOf(small, Money::Yuan(50), Money::Yuan(40), Money::Yuan(20), true)},
    };
    // One snapshot serves all the cases, since a refused post must leave both rows as they were
    // for the next one.
    const QStringList before = rowText(small) + rowText(large);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LargeOwnerPost post;
        // In the first case this total agrees with the rows, 50 - 65 + 100 = 85. A sound total
        // must not hide a single row that falls below zero.
        post.header.amount = Money::Yuan(85);
        // The second row is in order by itself. Comparing both rows afterwards shows that it is
        // not posted without the first.
        post.rows = {c.first, rowOf(large, Money::Yuan(100), Money::Yuan(100), Money(), false)};
        EXPECT_EQ(run([&](Db& d) { PostLargeOwner(d, a, post, GuardRules()); }), Refusal::Invariant);
        EXPECT_EQ(rowText(small) + rowText(large), before);
    }
}
