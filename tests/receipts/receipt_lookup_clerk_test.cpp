/*
 * Drives frm票据查询 and frm开票数据统计 as a clerk would, chiefly through key presses, and checks both what
 * the widgets show and what the database holds afterwards. The two fixtures build on DbTest: SetUp
 * logs in a user, registers the shared screens and fills the tables with recursive inserts, so the
 * expected counts follow from the inserted ranges. Key presses go to the widget that holds the
 * focus, so a test first activates the window and then moves the focus by Tab or setFocus. Answers
 * to confirmation boxes are queued in ui.answers before the key that raises the box.
 */
#include "common/clock.h"
#include "support/wait.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/session.h"
#include "receipts/receipt_lookup.h"
#include "invoicing/invoice_report_form.h"
#include "receipts/receipt_lookup_form.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// A clerk at the receipt lookup of a department with 1,200 books and a book of 300
// receipts, working with the keyboard only.
namespace {
// key and type act on the focused widget, tabTo moves the focus by keyboard, and chosen reads the
// list entry back as text.
class ReceiptLookupClerk : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion inside DbTest::SetUp leaves only that function, so without this check
        // the inserts below would run on a database that was not set up.
        if (HasFatalFailure()) return;
        LoginAs("1001", "D01");
        RegisterCommonScreens();
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 面值, 类别) VALUES ('FP', '普通发票', 0, NULL, '发票'), "
                  "('DE', '定额发票', 1, 10, '发票'), ('SJ', '收据', 0, NULL, '收据')");
        db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01'), ('L2', 'D02')");
        db().exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02')");
        // 200 fixed-value books, 100 shared receipt books, 900 invoice books: by type name
        // 定额发票, 收据, 普通发票.
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 900) "
                  "INSERT INTO 票据入库单 (入库单编号, 票据类型编号) SELECT 'F' || CAST(10000 + i AS TEXT), 'FP' FROM n");
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                  "INSERT INTO 票据入库单 (入库单编号, 票据类型编号) SELECT 'D' || CAST(10000 + i AS TEXT), 'DE' FROM n");
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                  "INSERT INTO 票据入库单 (入库单编号, 票据类型编号) SELECT 'S' || CAST(10000 + i AS TEXT), 'SJ' FROM n");
        // The 100 收据 books go to D02 through L2, and D01 reaches them by the sharing row above;
        // the other 1,100 are D01's own. The list starts with 200 定额发票 and 100 收据 books, so F10443
        // stands at 200 + 100 + 442 = 742, counted from zero.
        db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) SELECT CASE WHEN 票据类型编号 = 'SJ' THEN 'L2' "
                  "ELSE 'L1' END, 入库单编号 FROM 票据入库单");
        // Book F10443 (position 742) holds 300 receipts: 100 paid, 50 pre-issued, 20 voided.
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                  "INSERT INTO 票据 (入库单编号, 票据编号, 开票部门编号, 开票日期, 收款日期, 收款人, 收款方式, 付款人, 金额, 税额, "
                  "作废日期, 无需打印票据, 预开) SELECT 'F10443', substr(CAST(100000000 + i AS TEXT), 2), "
                  "CASE WHEN i <= 170 THEN 'D01' END, CASE WHEN i <= 170 THEN '2024-05-02' END, "
                  "CASE WHEN i <= 100 THEN '2024-05-02' END, CASE WHEN i <= 100 THEN '王收款' END, "
                  "CASE WHEN i <= 100 THEN '现金' END, CASE WHEN i <= 170 THEN '业主' || CAST(i AS TEXT) END, "
                  "CASE WHEN i <= 170 THEN 100 END, CASE WHEN i <= 170 THEN 6 END, "
                  "CASE WHEN i > 150 AND i <= 170 THEN '2024-05-03' END, 1, CASE WHEN i > 100 AND i <= 150 THEN 1 ELSE 0 END "
                  "FROM n");
        // S10001 holds number 00000120 as F10443 does, and it stands earlier in the list, at
        // position 200. The search below must still land on F10443, because the book number
        // decides and not the list position.
        db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('S10001', '00000120')");
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('转账'), ('刷卡')");
        db().exec("INSERT INTO 员工档案 (姓名, 工号) VALUES ('测试员', '1001'), ('王收款', '1002')");
        db().exec("INSERT INTO 岗位信息new (岗位代号, 工号, 职能部门代号) VALUES ('P02', '1001', 'D01'), ('P01', '1002', 'D01')");
        // The receivables of pre-issued receipt 00000120.
        for (int m = 1; m <= 3; ++m)
            MakeReceivable(db(), {.household = 7, .month = QStringLiteral("20240%1").arg(m), .state = ReceivableSpec::PreIssued,
                                  .book = "F10443", .receiptNo = "00000120", .income = Money::Parse(u"94.34")});
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        PressKey(k, m);
    }
    static void type(const QString& text) { TypeText(FocusedWidget(), text); }
    // Tabs on until `w` has the focus; false after a whole round without it.
    static bool tabTo(QWidget* w) {
        for (int i = 0; i < 60; ++i) {
            if (FocusedWidget() == w) return true;
            PressKey(Qt::Key_Tab);
        }
        // The loop looks before it presses, so the place where the sixtieth Tab lands is checked
        // here.
        return QApplication::focusWidget() == w;
    }
    // A negative chosenReceipt() means that no entry is chosen; it becomes an empty string and
    // must not reach entry() as a row.
    static QString chosen(frm票据查询& f) {
        return f.chosenReceipt() < 0 ? QString() : f.List1Model->entry(f.chosenReceipt()).text();
    }
};
}  // namespace

TEST_F(ReceiptLookupClerk, FindsPagesCollectsAndVoidsByKeyboard) {
    frm票据查询 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_FALSE(f.pagingPanel->isHidden());
    // 1,200 books at 500 to a page make 3 pages, the first of them full.
    EXPECT_EQ(f.Label1_25->text(), "3");
    EXPECT_EQ(f.Combo4->count(), 500);
    EXPECT_EQ(f.Combo4->itemText(0), "D10001(定额发票)");

    // The first book by the keyboard: its denomination shows, its receipt is listed.
    f.Combo4->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(f.Combo4->currentText(), "D10001(定额发票)");
    EXPECT_EQ(f.Label2->text(), "定额发票");
    EXPECT_EQ(f.Label3->text(), "10");
    EXPECT_EQ(f.List1Model->size(), 0);

    // The number search by Enter pages to the book at position 742.
    ASSERT_TRUE(tabTo(f.Text1));
    type("00000120");
    key(Qt::Key_Return);
    // Position 742 divided by 500 gives 1, and pages count from one, so the book is on page 2. The
    // search has to replace the page loaded so far before it can choose the book.
    EXPECT_EQ(f.Label1_27->text(), "2");
    EXPECT_EQ(f.Combo4->currentText(), "F10443(普通发票)");
    EXPECT_EQ(f.List1Model->size(), 300);
    // Number 120 lies in the pre-issued range 101 to 150: it has an issue date but no collection
    // date.
    EXPECT_EQ(chosen(f), "00000120 (预开)");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Combo2->isEnabled());

    // Collect it: method and payee by the keyboard, then the button by Enter.
    ASSERT_TRUE(tabTo(f.Combo2));
    // The method box is empty for a pre-issued receipt, so the first Down gives 现金 and the second
    // 转账.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(f.Combo2->currentText(), "转账");
    ASSERT_TRUE(tabTo(f.Combo3));
    key(Qt::Key_Down);
    EXPECT_FALSE(f.Combo3->currentText().isEmpty());
    ASSERT_TRUE(tabTo(f.Command2));
    ui.answers << MsgResult::Yes;
    key(Qt::Key_Return);
    // SetUp tied three monthly receivables to this number; collecting the receipt has to pay them
    // along with it.
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '00000120' AND ZJ_SKRQ IS NOT NULL AND 收款方式 = '转账'"), 3);
    EXPECT_EQ(chosen(f), "00000120 (已使用)");

    // Down the list to the next receipt, then void it.
    f.List1->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(chosen(f), "00000121 (预开)");
    EXPECT_EQ(f.Text3[0]->text(), "业主121");
    ASSERT_TRUE(tabTo(f.Command1));
    ui.answers << MsgResult::Yes;
    key(Qt::Key_Return);
    EXPECT_EQ(chosen(f), "00000121 (已作废)");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'F10443' AND 票据编号 = '00000121' AND 作废日期 IS NOT NULL"), 1);

    // Pages by the keyboard: next, and "GO" to the last one.
    ASSERT_TRUE(tabTo(f.Command12[1]));
    key(Qt::Key_Return);
    EXPECT_EQ(f.Label1_27->text(), "3");
    EXPECT_EQ(f.Combo4->count(), 200);
    ASSERT_TRUE(tabTo(f.Label1_27));
    key(Qt::Key_Return);
    EXPECT_TRUE(FocusComesTo(f.Text2));
    // Selects what Text2 already holds, so that the typed 1 replaces it instead of being added to
    // it.
    key(Qt::Key_A, Qt::ControlModifier);
    type("1");
    key(Qt::Key_Return);
    EXPECT_EQ(f.Label1_27->text(), "1");
    EXPECT_TRUE(f.Text2->isHidden());

    // The pre-issued panel: the first row to collect.
    ASSERT_TRUE(tabTo(f.Command9));
    key(Qt::Key_Return);
    EXPECT_FALSE(f.Picture2->isHidden());
    // One header row, then the 50 pre-issued receipts less 00000120, now collected, and 00000121,
    // now voided.
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1 + 48);
    EXPECT_TRUE(FocusComesTo(f.MSFlexGrid2));
    key(Qt::Key_Down);
    ASSERT_TRUE(tabTo(f.Command6));
    EXPECT_TRUE(f.Command6->isEnabled());
    key(Qt::Key_Return);
    EXPECT_TRUE(f.Picture2->isHidden());
    // The pre-issued numbers begin at 00000101, so the receipt reached after the Down key is the
    // second of them.
    EXPECT_EQ(chosen(f), "00000102 (预开)");
}

// Nothing is offered before a receipt is chosen; a printed receipt offers neither void nor
// reopen, and the status text says why.
TEST_F(ReceiptLookupClerk, APrintedReceiptSaysWhyItOffersNoCorrection) {
    // Receipt 5 is paid and loses its 无需打印票据 flag, so it counts as printed; receipt 6 keeps the
    // flag and serves as the counterpart.
    db().exec("UPDATE 票据 SET 无需打印票据 = 0 WHERE 入库单编号 = 'F10443' AND 票据编号 = '00000005'");
    frm票据查询 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Command1->isEnabled());
    f.Text1->setText("00000005");
    f.Text1->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(chosen(f), "00000005 (已使用)");
    EXPECT_FALSE(f.Command1->isVisible());
    EXPECT_FALSE(f.Command3->isVisible());
    EXPECT_EQ(f.StatusText->text(), "该票据已打印：已打印的票据不能在此作废或重开");
    // This search starts from a screen with hidden buttons and a filled status text, so it also
    // shows that both are set anew for the receipt now chosen.
    f.Text1->setText("00000006");
    f.Text1->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(chosen(f), "00000006 (已使用)");
    EXPECT_TRUE(f.Command3->isVisible());
    EXPECT_TRUE(f.StatusText->text().isEmpty());
}

// Another book chosen after a receipt: nothing of that receipt stays shown or offered.
TEST_F(ReceiptLookupClerk, AnotherBookLeavesNothingOfTheReceiptBefore) {
    // The fixture writes no detail lines, so one is added here; otherwise the grid would have
    // nothing to lose.
    db().exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 金额, 税额) SELECT 入库单编号, 票据编号, ID, "
              "'物业管理费', 100, 6 FROM 票据 WHERE 入库单编号 = 'F10443' AND 票据编号 = '00000121'");
    frm票据查询 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Text1->setText("00000121");
    f.Text1->setFocus();
    key(Qt::Key_Return);
    // These assertions establish that the fields are filled before the book changes; the emptiness
    // checked further down would prove nothing without them.
    ASSERT_EQ(chosen(f), "00000121 (预开)");
    ASSERT_EQ(f.Text3[0]->text(), "业主121");
    ASSERT_TRUE(f.Command1->isEnabled());
    ASSERT_EQ(f.Label4->text(), "00000121");
    ASSERT_EQ(f.MSFlexGrid1->textMatrix(1, 0), "物业管理费");
    f.Combo4->setFocus();
    // Down moves on from F10443 to F10444, which has no receipts that could fill the fields again.
    key(Qt::Key_Down);
    ASSERT_NE(f.Combo4->currentText(), "F10443(普通发票)");
    EXPECT_EQ(chosen(f), "");
    for (QLineEdit* t : f.Text3) EXPECT_TRUE(t->text().isEmpty()) << t->text().toStdString();
    EXPECT_TRUE(f.Label5->text().isEmpty());
    EXPECT_TRUE(f.Label4->text().isEmpty());
    for (int r = 1; r < f.MSFlexGrid1->rows(); ++r) EXPECT_TRUE(f.MSFlexGrid1->textMatrix(r, 0).isEmpty()) << r;
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_FALSE(f.ChangeMethodAction->isEnabled());
}

// A clerk at the invoicing detail report of an office with 600 receipts of two lines each.
namespace {
class InvoiceReportClerk : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoginAs("1001", "D01");
        // The test types a date into DTPicker1 alone. With the clock at the end of March 2024, a
        // date taken from the clock falls in the month of the receipts, whenever the test runs.
        SetFixedClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        RegisterCommonScreens();
        MakeOffice(db(), {QStringLiteral("01"), QStringLiteral("东城管理处"), QStringLiteral("D01"), 0});
        MakeOffice(db(), {QStringLiteral("02"), QStringLiteral("西城管理处"), QStringLiteral("D01"), 2});
        db().exec("INSERT INTO SETUPSFXM (收费类别, DH, XM) VALUES ('物业', '01', '物业费'), ('物业', '02', '电梯费'), "
                  "('水电', '03', '水费')");
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控) VALUES ('T1', '普通收据', 0), ('T2', '增值税发票', 1)");
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B1', 'T1'), ('B2', 'T2')");
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('转账')");
        // 600 receipts in March: odd ones paid in cash on book B1, even ones by transfer on B2;
        // every tenth one pre-issued (not collected, no method yet).
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                  "INSERT INTO 票据 (入库单编号, 票据编号, 付款人, 开票日期, 开票人, 收款日期, 收款方式, 开票部门编号) "
                  "SELECT CASE WHEN i % 2 = 1 THEN 'B1' ELSE 'B2' END, substr(CAST(100000000 + i AS TEXT), 2), "
                  "'业主' || CAST(i AS TEXT), '2024-03-' || substr(CAST(100 + 1 + i % 28 AS TEXT), 2), '王会计', "
                  "CASE WHEN i % 10 <> 0 THEN '2024-03-29' END, "
                  "CASE WHEN i % 10 = 0 THEN NULL WHEN i % 2 = 1 THEN '现金' ELSE '转账' END, 'D01' FROM n");
        // A receipt gets two lines: 100 with 6 tax here, 12.5 without tax below. 水费 belongs to the
        // category 水电 and would raise the report's total from 60000 to 67500 if the category
        // filter let it through.
        db().exec("INSERT INTO 票据开票数据 (票据id, 入库单编号, 票据编号, 收费项目代号, 项目, 摘要, 金额, 税额) "
                  "SELECT ID, 入库单编号, 票据编号, '01', '物业费', '202403', 100, 6 FROM 票据");
        db().exec("INSERT INTO 票据开票数据 (票据id, 入库单编号, 票据编号, 收费项目代号, 项目, 摘要, 金额, 税额) "
                  "SELECT ID, 入库单编号, 票据编号, '03', '水费', NULL, 12.5, NULL FROM 票据");
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp failed, so the fixed time does not carry over
        // into later tests.
        SetFixedClock({});
        DbTest::TearDown();
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        PressKey(k, m);
    }
};
}  // namespace

TEST_F(InvoiceReportClerk, RunsAMonthByKeyboard) {
    frm开票数据统计 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Combo1->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(f.Combo1->currentText(), "01 东城管理处");
    // The category 物业 by the keyboard: its items follow it.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_TRUE(FocusComesTo(f.TreeView1));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(f.TreeView1->currentItem()->text(0), "物业");
    // Space on the category ticks both of its items. No receipt has an 电梯费 line, so that item adds
    // no rows.
    key(Qt::Key_Space);
    EXPECT_EQ(f.TreeView1->currentItem()->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(f.TreeView1->currentItem()->child(1)->checkState(0), Qt::Checked);
    key(Qt::Key_Tab);
    ASSERT_TRUE(FocusComesTo(f.Check1));
    key(Qt::Key_Space);  // every receipt type
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_TRUE(FocusComesTo(f.DTPicker1));
    QTest::keyClicks(f.DTPicker1, "20240301");
    ASSERT_EQ(f.DTPicker1->date(), QDate(2024, 3, 1));
    // The limit of ten steps makes a changed tab order fail the checks below instead of looping
    // forever.
    for (int i = 0; i < 10 && FocusedWidget() != f.Command1[0]; ++i) key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    // Every receipt's 物业费 line, the pre-issued ones among them: 600 × 100.00 and 600 × 6.00.
    const FlexGrid& g = *f.MSFlexGrid1;
    // A header row, one row to a receipt and a totals row at index 601.
    ASSERT_EQ(g.rows(), 1 + 600 + 1);
    EXPECT_EQ(g.textMatrix(1, 1), "B1");
    // Rows are grouped by book: the 300 odd numbers of B1 fill rows 1 to 300, and the even ones of
    // B2 follow.
    EXPECT_EQ(g.textMatrix(300, 1), "B1");
    EXPECT_EQ(g.textMatrix(301, 1), "B2");
    EXPECT_EQ(g.textMatrix(601, 6), "60000.00");
    EXPECT_EQ(g.textMatrix(601, 7), "3600.00");

    // Transfers only, not collected: none (a pre-issued receipt has no method yet).
    f.Check3->setFocus();
    key(Qt::Key_Space);
    f.Combo2->setFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(f.Combo2->currentText(), "转账");
    f.Command1[0]->setFocus();
    key(Qt::Key_Return);
    // Without a match there is no totals row either, just the header.
    EXPECT_EQ(g.rows(), 1);
    // Every method, not collected: the 60 pre-issued receipts.
    f.Combo2->setFocus();
    key(Qt::Key_Home);
    EXPECT_EQ(f.Combo2->currentText(), "选择全部");
    f.Command1[0]->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(g.rows(), 1 + 60 + 1);
    // The pre-issued numbers are the multiples of ten, so 00000010 comes first. The totals stand
    // in row 61: 60 × 100.00.
    EXPECT_EQ(g.textMatrix(1, 2), "00000010");
    EXPECT_EQ(g.textMatrix(1, 10), "");
    EXPECT_EQ(g.textMatrix(61, 6), "6000.00");
}
