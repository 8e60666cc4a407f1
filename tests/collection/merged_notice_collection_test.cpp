/*
 * Tests the form that collects the receivables of one notice, opened from a calling screen or with
 * the notice row passed as data. The form reads that row, lists the receivables in Grid4 and takes
 * dates through the editor Text1; Command1_Click saves them to WYZJ and then hands the new
 * collected amount and balance back. In the grid, column 5 is the date being entered, column 6 the
 * date already saved and column 7 the ZJ_ID. A row with a date in 5 and none in 6 is still to be
 * collected.
 */
#include "common/clock.h"
#include "support/builders.h"
#include "common/flex_grid.h"
#include "collection/merged_notice_collection_form.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include "support/withholding_batch.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The calling screen: its current notice row, written back after a collection.
class FakeNoticeScreen : public QWidget, public MergedNoticeCaller {
public:
    NoticeRowView CurrentNoticeRow() override { return row; }
    void SetNoticeRowAmounts(const QString& collected, const QString& balance) override {
        row.collected = collected;
        balanceText = balance;
    }
    // Counted so that a test can tell a completed save, which refreshes the caller once, from a
    // refused one, which leaves it alone.
    void 信息显示() override { ++refreshes; }
    NoticeRowView row;
    QString balanceText;
    int refreshes = 0;
};
}

class MergedNoticeCollection : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001");
        // The editor proposes today's date, so the clock is fixed here; TearDown releases it again
        // for other tests.
        SetFixedClock(QDateTime(QDate(2009, 3, 20), QTime(9, 0)));
        db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', '物业费')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('02', '水费')");
        // A plain join on the item code would now list each water receivable twice; the row count
        // checked in the first test rules that out.
        db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('02', '水费')");  // listed twice
        cash = db().insertReturningId("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金') RETURNING ID");
        transfer = db().insertReturningId("INSERT INTO 收款方式列表 (收款方式) VALUES ('转账') RETURNING ID");
        water = receivable(7, 500, "200903", "02", "35.50", nullptr);
        fee = receivable(7, 500, "200903", "01", "120", nullptr);
        // Item 03 is not in SETUPSFXM, so this row is listed as 项目不明. Its month is 200902 although
        // the notice row says 200903: with a notice number given, the notice decides and not the
        // month.
        done = receivable(7, 500, "200902", "03", "10", "2009-03-01");
        receivable(8, 500, "200903", "01", "99", nullptr);         // another household
        april = receivable(7, 0, "200904", "01", "60", nullptr);   // no notice
        receivable(7, 501, "200904", "02", "5", nullptr);          // April, on a notice
        // Notice, month, amount due, amount collected so far, household. The tests' sums start
        // from 200.00 due and 10 collected.
        screen.row = {"500", "200903", "200.00", "10", 7};
    }
    void TearDown() override {
        SetFixedClock({});
        DbTest::TearDown();
    }
    qint64 receivable(int household, int notice, const char* month, const char* item, const char* amount,
                      const char* collected) {
        // Notice 0 is stored as no notice at all, and a null collection date leaves the receivable
        // open.
        return MakeReceivable(db(), {.household = household, .item = QString::fromUtf8(item), .month = QString::fromUtf8(month),
                                     .amount = Money::Parse(QString::fromUtf8(amount)),
                                     .paidOn = collected ? QString::fromUtf8(collected) : QString(),
                                     .notice = notice ? std::optional<qint64>(notice) : std::nullopt,
                                     .number = QStringLiteral("H%1").arg(household)});
    }
    QString collectedOn(qint64 id) { return db().scalar("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {id}).toString(); }
    static void Enter(frmhebin查询& f, const QString& text) {
        f.Text1->setText(text);
        QTest::keyClick(f.Text1, Qt::Key_Return);
    }
    FakeNoticeScreen screen;
    qint64 cash = 0, transfer = 0, water = 0, fee = 0, done = 0, april = 0;
};

TEST_F(MergedNoticeCollection, ListsTheNoticesReceivablesCollectedOrNot) {
    frmhebin查询 f(db(), {.caller = &screen});
    EXPECT_EQ(f.windowTitle(), "应收帐明细");
    const FlexGrid& g = *f.Grid4;
    // The header and three rows: household 8 has a receivable on the same notice, and it must not
    // appear.
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cols(), 8);
    EXPECT_EQ(g.colWidth(6), 0);
    EXPECT_EQ(g.colWidth(7), 0);
    // by month, then item
    EXPECT_EQ(g.textMatrix(1, 2), "200902");
    EXPECT_EQ(g.textMatrix(1, 3), "项目不明");
    EXPECT_EQ(g.textMatrix(1, 5), "2009-03-01");
    EXPECT_EQ(g.textMatrix(1, 6), "2009-03-01");
    EXPECT_EQ(g.textMatrix(2, 3), "物业费");
    EXPECT_EQ(g.textMatrix(2, 4), "120");
    EXPECT_EQ(g.textMatrix(3, 3), "水费");
    // The grid drops the trailing zero of 35.50, while the amounts written back to the caller keep
    // two decimals.
    EXPECT_EQ(g.textMatrix(3, 4), "35.5");
    EXPECT_EQ(g.textMatrix(3, 7), QString::number(water));
    ASSERT_EQ(f.Combo1->count(), 2);
    EXPECT_EQ(f.Combo1->currentText(), "现金");

    // a month without a notice: that month's receivables of no notice only
    screen.row = {"", "200904", "60", "0", 7};
    frmhebin查询 month(db(), {.caller = &screen});
    ASSERT_EQ(month.Grid4->rows(), 2);
    EXPECT_EQ(month.Grid4->textMatrix(1, 7), QString::number(april));
    screen.row = {"777", "200903", "0", "0", 7};
    frmhebin查询 none(db(), {.caller = &screen});
    EXPECT_EQ(none.Grid4->rows(), 1);
}

TEST_F(MergedNoticeCollection, DateEditorMovesDownTheOpenRowsAndRefusesBadDates) {
    frmhebin查询 f(db(), {.caller = &screen});
    f.Grid4_Click(1, 5);  // already collected: no editor
    EXPECT_TRUE(f.Text1->isHidden());
    f.Grid4_Click(2, 4);  // not the date column
    EXPECT_TRUE(f.Text1->isHidden());
    f.Grid4_Click(2, 5);
    EXPECT_FALSE(f.Text1->isHidden());
    EXPECT_EQ(f.Text1->text(), "2009-03-20");  // today at first

    // Month 13 is refused with one message. The cell stays empty and the editor stays on row 2,
    // which is where the next entry goes.
    Enter(f, "2009-13-01");
    EXPECT_EQ(ui.texts(), QStringList{"收费日期非法"});
    EXPECT_EQ(f.Grid4->textMatrix(2, 5), "");
    Enter(f, "　２００９－０３－１５ ");  // kept as the day it denotes
    EXPECT_EQ(f.Grid4->textMatrix(2, 5), "2009-03-15");
    EXPECT_FALSE(f.Text1->isHidden());
    EXPECT_EQ(f.Text1->text(), "2009-03-15");  // proposed again on the next open row
    Enter(f, "2009-03-16");
    EXPECT_EQ(f.Grid4->textMatrix(3, 5), "2009-03-16");
    EXPECT_TRUE(f.Text1->isHidden());  // no open row below
    EXPECT_EQ(collectedOn(fee), "");   // nothing saved before "收款确定"
}

TEST_F(MergedNoticeCollection, ConfirmMarksTheRowsCollectedAndUpdatesTheNotice) {
    frmhebin查询 f(db(), {.caller = &screen});
    f.Combo1->setCurrentIndex(1);
    f.Text2->setText("PZ-01");
    f.Grid4->setTextMatrix(2, 5, "2009-03-15");
    // Written straight into the grid, past the editor's check, so it is the save that has to turn
    // 2009/3/16 into 2009-03-16.
    f.Grid4->setTextMatrix(3, 5, "2009/3/16");
    f.Command1_Click();
    EXPECT_EQ(ui.texts(), QStringList{"收款确定"});
    EXPECT_EQ(collectedOn(fee), "2009-03-15");
    EXPECT_EQ(collectedOn(water), "2009-03-16");
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND 收款方式ID = ? AND 收款人ID = '1001' AND 凭证号码 = 'PZ-01'",
                    {fee, transfer}), 1);
    // The row collected earlier must keep its empty payment method; the save touches only rows
    // without a saved date.
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND 收款方式ID IS NULL", {done}), 1);
    EXPECT_EQ(f.Grid4->textMatrix(2, 6), "2009-03-15");  // now counts as collected
    // 10 before + 120 + 35.50
    EXPECT_EQ(screen.row.collected, "165.50");
    // 200.00 due less 165.50 collected.
    EXPECT_EQ(screen.balanceText, "34.50");
    EXPECT_EQ(screen.refreshes, 1);

    // a second confirmation collects nothing again
    ui.clear();
    // Column 6 now holds the saved dates, so no row is left to collect. Counted again, the two
    // rows would add another 155.50.
    f.Command1_Click();
    EXPECT_EQ(screen.row.collected, "165.50");
    EXPECT_EQ(screen.balanceText, "34.50");
    EXPECT_EQ(ui.texts(), QStringList{"收款确定"});
}

TEST_F(MergedNoticeCollection, InvalidDatesAreSkippedAndReported) {
    screen.row.collected = "abc";
    frmhebin查询 f(db(), {.caller = &screen});
    f.Grid4->setTextMatrix(2, 5, "2009-03-15");
    f.Grid4->setTextMatrix(3, 5, "2009-02-30");
    // 30 February does not exist. Its row is skipped and the valid one is still saved, unlike a
    // conflict with another workstation, which undoes everything.
    f.Command1_Click();
    EXPECT_EQ(collectedOn(fee), "2009-03-15");
    EXPECT_EQ(collectedOn(water), "");
    EXPECT_EQ(f.StatusPanel1->text(), "存在非法收款日期，这些记录未能存盘请核对");
    // The caller's "abc" counts as 0, so 0 + 120 = 120.00 is collected and 200 - 120 = 80.00
    // remains.
    EXPECT_EQ(screen.row.collected, "120.00");
    EXPECT_EQ(screen.balanceText, "80.00");
}

TEST_F(MergedNoticeCollection, ReceivableCollectedElsewhereUndoesTheWholeSave) {
    frmhebin查询 f(db(), {.caller = &screen});
    f.Grid4->setTextMatrix(2, 5, "2009-03-15");
    f.Grid4->setTextMatrix(3, 5, "2009-03-15");
    auto other = openSecond();
    // Changed over a second connection after the form was filled, so the grid still shows the row
    // as open and only the save can notice.
    other->exec("UPDATE WYZJ SET ZJ_SKRQ = '2009-03-14' WHERE ZJ_ID = ?", {water});
    f.Command1_Click();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.lastText().contains("其他工作站")) << ui.lastText().toStdString();
    // The fee row is valid and stands above the water row, so it stays open only if both are saved
    // in one transaction.
    EXPECT_EQ(collectedOn(fee), "");
    EXPECT_EQ(collectedOn(water), "2009-03-14");
    EXPECT_EQ(f.Grid4->textMatrix(2, 6), "");
    EXPECT_EQ(screen.row.collected, "10");
    EXPECT_EQ(screen.refreshes, 0);
}

TEST_F(MergedNoticeCollection, NeedsAPaymentMethod) {
    frmhebin查询 f(db(), {.caller = &screen});
    // Row 2 gets a valid date, which leaves the missing payment method as the only reason for the
    // refusal.
    f.Combo1->setCurrentIndex(-1);
    f.Grid4->setTextMatrix(2, 5, "2009-03-15");
    f.Command1_Click();
    EXPECT_EQ(ui.texts(), QStringList{"请确定收款方式"});
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(collectedOn(fee), "");
}

TEST_F(MergedNoticeCollection, OpenedFromCodeWithTheRowAsData) {
    frmhebin查询 f(db(), {.request = MergedNoticeRequest{{"500", "200903", "200", "50", 7}}});
    ASSERT_EQ(f.Grid4->rows(), 4);
    f.Command1_Click();
    // No date was entered, so nothing is added; the 50 collected before is merely written with two
    // decimals. Without a caller the result is read from the form itself.
    EXPECT_EQ(f.noticeRow().collected, "50.00");
    EXPECT_EQ(ui.texts(), QStringList{"收款确定"});
}

// Only open receivables are collected: one pre-issued (a receipt covers it, unpaid) or
// settled meanwhile is refused as at the cashier, and so is a date the department has
// closed; nothing of the save is written.
TEST_F(MergedNoticeCollection, PreIssuedSettledOrClosedDatesAreNotCollected) {
    const struct { const char* change; const char* date; } cases[] = {
        {"UPDATE WYZJ SET 发票号码 = '0001', 票据入库单编号 = 'B1' WHERE ZJ_ID = ?", "2009-03-15"},
        {"UPDATE WYZJ SET ZJ_JZRQ = '2009-03-10' WHERE ZJ_ID = ?", "2009-03-15"},
        {nullptr, "2009-02-28"},
    };
    // The closing date itself counts as closed, so 2009-02-28 is refused. 2009-03-15 lies after
    // it, which means the first two cases fail for their own reason only.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2009-02-28')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change ? c.change : "closed date");
        ui.clear();
        frmhebin查询 f(db(), {.caller = &screen});
        f.Grid4->setTextMatrix(2, 5, QString::fromUtf8(c.date));
        f.Grid4->setTextMatrix(3, 5, QString::fromUtf8(c.date));
        // Made after the listing, so the form still shows the row as open. Only the water row is
        // changed, yet the fee row must stay unsaved as well.
        if (c.change) openSecond()->exec(QString::fromUtf8(c.change), {water});
        f.Command1_Click();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_NE(ui.lastText(), "收款确定");
        EXPECT_EQ(collectedOn(fee), "");
        EXPECT_EQ(collectedOn(water), "");
        // Makes the water row open again, so that the next case does not fail because of this one.
        db().exec("UPDATE WYZJ SET 发票号码 = NULL, 票据入库单编号 = NULL, ZJ_JZRQ = NULL WHERE ZJ_ID = ?", {water});
    }
}

// A receivable in a bank withholding batch is the bank's: listed in a batch it shows so and
// takes no date; taken into a batch after the listing, the save is refused naming it.
TEST_F(MergedNoticeCollection, AReceivableInABankWithholdingBatchTakesNoDate) {
    const WithholdingBatchResult batch = WithholdOn(db(), "01", "东城管理处", 7, {fee});
    ASSERT_TRUE(batch.ok) << batch.message.toStdString();
    frmhebin查询 f(db(), {.caller = &screen});
    EXPECT_EQ(f.Grid4->textMatrix(2, 5), "银行扣缴中");
    f.Grid4_Click(2, 5);
    EXPECT_TRUE(f.Text1->isHidden());
    f.Grid4_Click(3, 5);
    Enter(f, "2009-03-15");
    EXPECT_TRUE(f.Text1->isHidden());  // no open row below
    // The text 银行扣缴中 in the date column is not taken for a bad date: the save passes over that row
    // and collects the water row alone, 10 + 35.50 = 45.50.
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "收款确定");
    EXPECT_EQ(collectedOn(water), "2009-03-15");
    EXPECT_EQ(collectedOn(fee), "");
    EXPECT_EQ(screen.row.collected, "45.50");

    // Listed open, then withheld by another workstation.
    ASSERT_EQ(DeleteWithholdingBatch(db(), batch.number, WithholdingClerk(QDate(2009, 3, 20))), "");
    ui.clear();
    frmhebin查询 listed(db(), {.caller = &screen});
    listed.Grid4->setTextMatrix(2, 5, "2009-03-16");
    ASSERT_TRUE(WithholdOn(*openSecond(), "01", "东城管理处", 7, {april, fee}).ok);
    listed.Command1_Click();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_NE(ui.lastText().indexOf("以下应收已在银行扣缴单中，由银行代收，不能收款"), -1) << ui.lastText().toStdString();
    // The batch also holds the April receivable, but the message is checked for the one the clerk
    // tried to collect.
    EXPECT_NE(ui.lastText().indexOf("200903 物业费 120.00（扣缴单 东城管理处202403-01）"), -1);
    EXPECT_EQ(collectedOn(fee), "");
    // After the refusal the typed date is gone and the cell shows the bank's hold, so a second
    // confirmation would not try this row again.
    EXPECT_EQ(listed.Grid4->textMatrix(2, 5), "银行扣缴中");
    EXPECT_EQ(screen.row.collected, "45.50");
}

// Dates typed and not confirmed are not dropped without a question: another notice chosen
// on the caller asks once (drop or stay), closing asks and can confirm them.
TEST_F(MergedNoticeCollection, TypedDatesAreNotDroppedWithoutAQuestion) {
    frmhebin查询 f(db(), {.caller = &screen});
    f.Grid4_Click(2, 5);
    Enter(f, "2009-03-15");
    screen.row = {"501", "200904", "5.00", "0", 7};
    ui.answers = {MsgResult::No};
    // Form_Activate reads the caller's current row again. Answering No keeps both the typed date
    // and the old notice, even though the caller has moved on.
    f.Form_Activate();
    EXPECT_EQ(ui.texts(), QStringList{"收款日期尚未保存，是否放弃这些修改？"});
    EXPECT_EQ(f.Grid4->textMatrix(2, 5), "2009-03-15");
    EXPECT_EQ(f.noticeRow().notice, "500");
    f.Form_Activate();  // the same notice: not asked again
    EXPECT_EQ(ui.texts().size(), 1);

    screen.row = {"500", "200903", "200.00", "10", 7};
    // Returning the caller to notice 500 leaves only the typed date pending, so the questions that
    // follow come from closing.
    f.Form_Activate();  // back to the notice shown
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    EXPECT_FALSE(f.close());
    EXPECT_EQ(ui.texts(), QStringList{"收款日期尚未保存，是否保存？"});
    ui.clear();
    // Yes at closing saves through the same path as the confirm button, hence the second message.
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(f.close());
    EXPECT_EQ(ui.texts(), QStringList({"收款日期尚未保存，是否保存？", "收款确定"}));
    EXPECT_EQ(collectedOn(fee), "2009-03-15");

    frmhebin查询 other(db(), {.caller = &screen});
    other.Grid4_Click(3, 5);
    Enter(other, "2009-03-16");
    screen.row = {"501", "200904", "5.00", "0", 7};
    ui.clear();
    // Here Yes means drop the dates, the opposite of Yes at closing, because the question is
    // worded the other way round.
    ui.answers = {MsgResult::Yes};
    other.Form_Activate();  // dropped
    EXPECT_EQ(other.noticeRow().notice, "501");
    EXPECT_EQ(collectedOn(water), "");
    ui.clear();
    // The dropped date no longer counts as unsaved, so the form closes without asking.
    EXPECT_TRUE(other.close());
    EXPECT_TRUE(ui.messages.isEmpty());
}
