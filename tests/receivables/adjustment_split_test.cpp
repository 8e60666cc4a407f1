/*
 * Checks the splitting of one open receivable into a reduced source and new part rows, first
 * through SplitReceivable() and last through the dialog that collects the amounts. The source row
 * keeps its id and takes the first amount, while each part becomes a row of its own. A refused
 * split must leave the table as it was, which the tests check with count() and amountOf().
 */
#include "common/capitals.h"
#include "support/wait.h"
#include "support/builders.h"
#include "support/keys.h"
#include "common/db.h"
#include "common/values.h"
#include "generation_fixture.h"
#include "receivables/ledger.h"
#include "receivables/split.h"
#include "receivables/split_form.h"
#include "common/flex_grid.h"
#include <QLineEdit>
#include <QTest>

// Splitting an open receivable of household 1 at the cashier.
class SplitTest : public GenerationTest {
protected:
    qint64 addOpen(const QString& month, const QString& amount) {
        return MakeReceivable(db(), {.household = house1_, .month = month, .amount = Money::Parse(amount),
                                     .nature = "01", .capitals = "旧"});
    }
    // original is the amount the caller saw, against which the stored amount is tested. source and
    // parts stay plain text, so that entries such as 4O can be passed in.
    SplitRequest request(qint64 id, const QString& original, const QString& source, const QStringList& parts) {
        SplitRequest r;
        r.zjId = id;
        r.originalAmount = Money::Parse(original);
        r.sourceAmountText = source;
        r.partAmountTexts = parts;
        r.householdId = house1_;
        r.officeCode = "01";
        r.userCode = "1001";
        return r;
    }
    Money amountOf(qint64 id) { return Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {id})); }
    int count() { return db().scalar("SELECT COUNT(*) FROM WYZJ").toInt(); }
};

TEST_F(SplitTest, PartsAreStoredBesideTheSource) {
    const qint64 id = addOpen("202401", "100");
    const SplitResult res = SplitReceivable(db(), request(id, "100", "60", {"40"}));
    ASSERT_TRUE(res.done) << res.message.toStdString();
    EXPECT_EQ(amountOf(id), Money::Yuan(60));
    EXPECT_EQ(TextOf(db().scalar("SELECT ZJ_DX FROM WYZJ WHERE ZJ_ID = ?", {id})), AmountInChineseCapitals("60"));
    ASSERT_EQ(res.partIds.size(), 1);
    QSqlQuery q = db().exec("SELECT ZH_ID, ZL_ID, DJ_ID, CW_ID, ZJ_LX, ZJ_CNY, ZJ_BZ, ZJ_HM, ZJ_DX, FWXZ_DH, CZY_ID, ZJ_SKRQ "
                            "FROM WYZJ WHERE ZJ_ID = ?", {res.partIds[0]});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), house1_);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(TextOf(q.value(4)), "01");
    EXPECT_EQ(TextOf(q.value(5)), "202401");
    EXPECT_EQ(TextOf(q.value(6)), "拆分");
    // The part's number is made from its own id, not taken over from the source.
    EXPECT_EQ(TextOf(q.value(7)), ReceivableNumber(res.partIds[0]));
    EXPECT_EQ(TextOf(q.value(8)), AmountInChineseCapitals("40"));
    EXPECT_EQ(TextOf(q.value(9)), "01");
    EXPECT_EQ(TextOf(q.value(10)), "1001");
    EXPECT_TRUE(q.value(11).isNull());
    EXPECT_EQ(amountOf(res.partIds[0]), Money::Yuan(40));
}

// Exact sums: two-decimal texts that round to the original no longer pass.
TEST_F(SplitTest, AmountsMustAddUpExactly) {
    struct Case { QString source; QStringList parts; bool done; QString message; };
    // 33.33 + 33.33 + 33.34 is exactly 100. An empty part counts as zero and still becomes a row,
    // as the count below includes it, and 120 with -20 is accepted because the sum fits. 33.333 +
    // 33.333 + 33.334 would also give 100 but is refused for its fractions of a fen. In 4O the
    // last character is a letter.
    const QList<Case> cases = {
        {"33.33", {"33.33", "33.34"}, true, {}},
        {"100", {}, true, {}},
        {"100", {""}, true, {}},
        {"120", {"-20"}, true, {}},
        // Amounts are whole fen: a split into fractions of a fen is refused in words.
        {"33.333", {"33.333", "33.334"}, false, ledger::FractionOfFenText("33.333")},
        {"33.33", {"33.33", "33.333"}, false, ledger::FractionOfFenText("33.333")},
        {"60", {"30"}, false, "拆分后金额合计为：90.00 与被拆分金额不符，请核对！"},
        {"60", {"4O"}, false, "金额必须是数字，请核对！"},
        {"abc", {"100"}, false, "金额必须是数字，请核对！"},
    };
    for (const Case& c : cases) {
        const qint64 id = addOpen("202401", "100");
        // Counted after the source row is stored, so the difference is the parts alone.
        const int before = count();
        const SplitResult res = SplitReceivable(db(), request(id, "100", c.source, c.parts));
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(res.done, c.done);
        EXPECT_EQ(res.message, c.message);
        if (c.done) {
            EXPECT_EQ(count(), before + c.parts.size());
            Money total = amountOf(id);
            for (qint64 p : res.partIds) total += amountOf(p);
            EXPECT_EQ(total, Money::Yuan(100));
        } else {
            EXPECT_EQ(count(), before);
            EXPECT_EQ(amountOf(id), Money::Yuan(100));
        }
    }
}

TEST_F(SplitTest, OnlyAnOpenUnchangedReceivableOfAnOpenMonthSplits) {
    // Each row has one reason to be refused: a collection date, a stored amount of 90 where the
    // request says 100, or the closed month 202401. The first two lie in 202402, after the closed
    // month, so the closing cannot be what stops them.
    const qint64 collected = addOpen("202402", "100");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-03' WHERE ZJ_ID = ?", {collected});
    const qint64 changed = addOpen("202402", "90");
    const qint64 closed = addOpen("202401", "100");
    db().exec("INSERT INTO 封帐 (职能部门代号, 管理处, 封帐年月, 封帐日期) VALUES ('D01', '01', '202401', '2024-01-31')");
    const int before = count();
    EXPECT_EQ(SplitReceivable(db(), request(collected, "100", "50", {"50"})).message,
              "该应收款已收款或已不存在，不能拆分，请重新显示！");
    EXPECT_EQ(SplitReceivable(db(), request(changed, "100", "50", {"50"})).message,
              "该应收款已被其他工作站修改，请重新显示后再处理！");
    EXPECT_EQ(SplitReceivable(db(), request(closed, "100", "50", {"50"})).message, "202401已封帐，不能拆分！");
    EXPECT_EQ(count(), before);
    EXPECT_EQ(amountOf(closed), Money::Yuan(100));
}

// A month stored with spaces around it is that month to the closed periods: one after the
// closed month splits, one of the closed month is refused.
TEST_F(SplitTest, AMonthStoredWithSpacesAroundIsClosedAsThatMonth) {
    db().exec("INSERT INTO 封帐 (职能部门代号, 管理处, 封帐年月, 封帐日期) VALUES ('D01', '01', '202401', '2024-01-31')");
    // Compared as plain text both would be judged wrongly: " 202402" sorts before 202401 because
    // of its leading space, and "202401 " sorts after it. The message names the month without its
    // space.
    const qint64 open = addOpen(" 202402", "100");
    const qint64 closed = addOpen("202401 ", "100");
    EXPECT_TRUE(SplitReceivable(db(), request(open, "100", "50", {"50"})).done);
    EXPECT_EQ(SplitReceivable(db(), request(closed, "100", "50", {"50"})).message, "202401已封帐，不能拆分！");
    EXPECT_EQ(amountOf(closed), Money::Yuan(100));
}

// The dialog alone: rows, totals, removal and the refusals before anything is written.
TEST_F(SplitTest, DialogKeepsTheSourceRowAndRefusesWrongSums) {
    const qint64 id = addOpen("202401", "100");
    // The dialog gets a pointer to outcome, so it is declared first and thus destroyed after the
    // dialog.
    SplitOutcome outcome;
    SplitScreenRequest q;
    q.zjId = id;
    q.itemName = "物业管理费";
    q.month = "202401";
    q.amountText = "100";
    q.itemCode = "01";
    q.householdId = house1_;
    q.officeCode = "01";
    q.outcome = &outcome;
    frm应收金额调整 d(db(), q);
    EXPECT_EQ(d.Text1->text(), "100.00");
    EXPECT_EQ(d.Text3->text(), "0.00");
    d.show();
    ASSERT_TRUE(ActivateWindow(&d));
    d.Command1_Click();
    QTest::keyClicks(d.Text2, "30");
    QTest::keyClick(d.Text2, Qt::Key_Return);  // ends the edit; adds no row
    EXPECT_FALSE(d.Text2->isVisible());
    ASSERT_EQ(d.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(d.MSFlexGrid1->textMatrix(2, 1), "物业管理费");
    EXPECT_EQ(d.MSFlexGrid1->textMatrix(2, 2), "202401");
    // The rows add up to 100 + 30 = 130.00, and Text4 shows what is left of the original, 100 -
    // 130 = -30.00.
    EXPECT_EQ(d.Text3->text(), "130.00");
    EXPECT_EQ(d.Text4->text(), "-30.00");
    const int before = count();
    d.Command3_Click();
    EXPECT_EQ(ui.lastText(), "拆分后金额合计为：130.00 与被拆分金额不符，请核对！");
    d.MSFlexGrid1->setRow(1);
    d.Command2_Click();  // the source row stays
    EXPECT_EQ(d.MSFlexGrid1->rows(), 3);
    d.MSFlexGrid1->setRow(1);
    d.MSFlexGrid1_Click();
    d.Text2->setText("7O");
    d.Text2_Change();
    d.MSFlexGrid1->setRow(2);
    d.MSFlexGrid1_Click();
    d.Text2->setText("100");
    d.Text2_Change();
    ui.answers = {MsgResult::Yes};
    // 7O is not a number and adds nothing to the total, so together with 100 the sum would fit the
    // original. The split must still be refused, even with Yes queued for a question.
    d.Command3_Click();
    EXPECT_EQ(ui.lastText(), "金额必须是数字，请核对！");
    d.Command2_Click();
    EXPECT_EQ(d.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(d.Text3->text(), "0.00");
    EXPECT_EQ(count(), before);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(amountOf(id), Money::Yuan(100));
}
