/*
 * Checks the receipt lookup in three layers: plain functions that turn a row into a state text and
 * a state into offered corrections, database functions that find, collect, reopen, void and change
 * receipts, and frm票据查询 on top of them. The ReceiptLookup fixture supplies the books, and its
 * issue() brings a number of B1 into the paid or pre-issued state through Collect. A correction is
 * handed the state its caller last saw, and some tests pass a stale one to provoke a conflict.
 * Afterwards receipt, detail lines and receivables are compared, because they have to change
 * together or not at all.
 */
#include "common/db.h"
#include "support/builders.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "receipts/receipt_lookup.h"
#include "receipts/receipt_lookup_form.h"
#include "receipts/receipt_lookup_register.h"
#include "receipts/receipts.h"
#include "support/db_fixture.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {
// Builds a column value that is present even when its text is empty, while LkNull stands for a
// NULL column. The state rules below tell the two apart.
std::optional<QString> LkSet(const char* s) { return QString::fromUtf8(s); }
constexpr std::nullopt_t LkNull = std::nullopt;
}

// ---- States and the enable table ----------------------------------------------------------

TEST(ReceiptLookupState, StateOfEveryKindOfRow) {
    struct Case { ReceiptStateRow row; const char* state; };
    const auto issued = LkSet("2024-05-02"), paid = LkSet("2024-05-03");
    // Several rows fill more than one column to pin the precedence: a 收款凭证编号 outranks a void date,
    // and 核销日期 outranks 作废日期. Presence counts and not content, so an empty 收款凭证编号 still gives
    // 已生成凭证[] and an empty 开票日期 gives 预开. With a 税额凭证编号 the collection date chooses between 已收款
    // and 预开, and 内换日期 appends 换票.
    const Case cases[] = {
        // 收款凭证编号, 税额凭证编号, 核销日期, 作废日期, 开票日期, 收款日期, 内换日期
        {{LkSet("PZ1"), LkNull, LkNull, LkSet("2024-06-01"), issued, paid, LkNull}, "已生成凭证[PZ1]"},
        {{LkSet(""), LkNull, LkNull, LkNull, issued, paid, LkNull}, "已生成凭证[]"},
        {{LkNull, LkSet("SE1"), LkNull, LkNull, issued, paid, LkNull}, "已收款 凭证[SE1]"},
        {{LkNull, LkSet("SE2"), LkNull, LkNull, issued, LkNull, LkNull}, "预开 凭证[SE2]"},
        {{LkNull, LkNull, LkSet("2024-07-01"), LkSet("2024-06-01"), issued, paid, LkNull}, "已核销"},
        {{LkNull, LkNull, LkNull, LkSet("2024-06-01"), LkNull, LkNull, LkNull}, "已作废"},
        {{LkNull, LkNull, LkNull, LkNull, LkNull, LkNull, LkNull}, "未使用"},
        {{LkNull, LkNull, LkNull, LkNull, LkSet(""), LkNull, LkNull}, "预开"},
        {{LkNull, LkNull, LkNull, LkNull, issued, LkNull, LkNull}, "预开"},
        {{LkNull, LkNull, LkNull, LkNull, issued, paid, LkNull}, "已使用"},
        {{LkNull, LkNull, LkNull, LkNull, issued, paid, LkSet("2024-06-09")}, "已使用 换票"},
        {{LkNull, LkSet("SE3"), LkNull, LkNull, issued, LkNull, LkSet("2024-06-09")}, "预开 凭证[SE3] 换票"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReceiptState(c.row), QString::fromUtf8(c.state)) << c.state;
}

TEST(ReceiptLookupState, CorrectionsOfEveryState) {
    struct Case { const char* state; bool voidReceipt, collect, reopen, changeMethod; };
    // The suffix 换票 takes the reopening away from 已使用 but leaves it to 预开. A tax voucher leaves a
    // pre-issued receipt just its collection and a paid one nothing. 已核销 still permits voiding,
    // which CorrectionsRefuseOtherDepartmentsAndWrongStates carries out on the database.
    const Case cases[] = {
        {"未使用", true, false, false, false},
        {"预开", true, true, true, false},
        {"已使用", true, false, true, true},
        {"已核销", true, false, false, false},
        {"已作废", false, false, false, false},
        {"已生成凭证[PZ1]", false, false, false, false},
        {"已收款 凭证[SE1]", false, false, false, false},
        {"预开 凭证[SE2]", false, true, false, false},
        {"预开 换票", true, true, true, false},
        {"已使用 换票", true, false, false, true},
        {"未使用 换票", true, false, false, false},
        {"已核销 换票", true, false, false, false},
        {"已作废 换票", false, false, false, false},
    };
    for (const Case& c : cases) {
        // The state travels inside a list entry such as 0001 (预开), so CorrectionsFor has to take
        // it out of the parentheses. With false as the second argument, none of the states offers
        // a correction.
        const QString entry = QStringLiteral("0001 (") + QString::fromUtf8(c.state) + u')';
        EXPECT_EQ(CorrectionsFor(entry, true), (ReceiptCorrections{c.voidReceipt, c.collect, c.reopen, c.changeMethod}))
            << c.state;
        EXPECT_EQ(CorrectionsFor(entry, false), ReceiptCorrections{}) << c.state;
    }
}

TEST(ReceiptLookupState, PagesOfFiveHundredBooks) {
    // Page counts round up and pages count from one: 501 books need 2 pages, and position 500, the
    // 501st book, opens page 2. No books give 0 pages, while position 0 is on page 1.
    EXPECT_EQ(LookupPageCount(0), 0);
    EXPECT_EQ(LookupPageCount(1), 1);
    EXPECT_EQ(LookupPageCount(500), 1);
    EXPECT_EQ(LookupPageCount(501), 2);
    EXPECT_EQ(LookupPageCount(1200), 3);
    EXPECT_EQ(LookupPageOfPosition(0), 1);
    EXPECT_EQ(LookupPageOfPosition(499), 1);
    EXPECT_EQ(LookupPageOfPosition(500), 2);
    EXPECT_EQ(LookupPageOfPosition(742), 2);
    // Both helpers undo an entry text: the result is what stands before the bracket, without the
    // blank that precedes it in a receipt entry.
    EXPECT_EQ(LookupEntryBook("B1(普通发票)"), "B1");
    EXPECT_EQ(LookupEntryNumber("0002 (预开)"), "0002");
}

// ---- Database ------------------------------------------------------------------------------

class ReceiptLookup : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoginAs("1001", "D01");
        RegisterCommonScreens();
        RegisterReceiptLookupScreens();
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES ('01', '物业费', '5101'), ('02', '水费', '5102')");
        // Item 01 alone has a tax rate at office G1, so 水费 is issued without tax.
        db().exec("INSERT INTO 税控盘收费项目设置 (DH, 税率, 应税科目, 管理处) VALUES ('01', 6, 'T01', 'G1')");
        // NT has a NULL type name, which lists its book as E1() ahead of the named types.
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 面值, 类别) VALUES ('FP', '普通发票', 0, NULL, '发票'), "
                  "('DE', '定额发票', 1, 50, '发票'), ('SJ', '收据', 0, NULL, '收据'), ('NT', NULL, 0, NULL, '收据')");
        // WY has 票据管理 = 1 and serves as a type for ordinary books such as M1, although the layout
        // is D09's. LS and WB have 0: such a layout is itself listed as a book, but for its own
        // department, so D01 gets LS and not WB.
        db().exec("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 编号字, 票据管理) VALUES ('D09', '物业收据', 'WY', 1), "
                  "('D01', '临时收据', 'LS', 0), ('D02', '外部门收据', 'WB', 0)");
        // X1 points to a type code found neither in 票据类型 nor among the layouts, so it has to stay
        // out of the list.
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B1', 'FP'), ('Q1', 'DE'), ('B2', 'SJ'), "
                  "('M1', 'WY'), ('X1', 'ZZ'), ('E1', 'NT'), ('F1', 'FP')");
        db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01'), ('L2', 'D02'), ('L3', 'D03')");
        // E1 has a return date and is listed all the same. F1 is held by D03, which shares nothing
        // with D01, so it must not appear.
        db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期) VALUES ('L1', 'B1', NULL), ('L1', 'Q1', NULL), "
                  "('L1', 'M1', NULL), ('L1', 'X1', NULL), ('L1', 'E1', '2023-01-01'), ('L2', 'B2', NULL), ('L3', 'F1', NULL)");
        // The department code is stored with blanks around it, and the shared book B2 has to be
        // found in spite of them.
        db().exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', ' D02 ')");
        // F1 repeats the numbers of B1, so a search by number alone would also hit a book outside
        // the department.
        for (const char* book : {"B1", "F1"})
            for (int i = 1; i <= 5; ++i)
                db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES (?, ?)",
                          {QString::fromLatin1(book), QString::number(i).rightJustified(4, u'0')});
        // B2 repeats the number 0002 of B1, so a search has to choose between two books that D01
        // may both use.
        db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B2', '0002'), ('LS', '00000001')");
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('转账')");
        db().exec("INSERT INTO 员工档案 (姓名, 工号) VALUES ('测试员', '1001'), ('王收款', '1002'), ('外人', '2001')");
        // The post codes order the payee box: 王收款 with P01 comes before 测试员 with P02, so the
        // tests' indexes 0 and 1 mean these two.
        db().exec("INSERT INTO 岗位信息new (岗位代号, 工号, 职能部门代号) VALUES ('P02', '1001', 'D01'), ('P01', '1002', 'D01'), "
                  "('P09', '2001', 'D02')");
        // Three months at 100.00 and one 水费 at 30.00 make four receivables worth 330.00; the
        // counts of 4 and the amounts in the tests rest on this.
        for (int m = 1; m <= 3; ++m) addReceivable("01", QStringLiteral("20240%1").arg(m), "100.00");
        addReceivable("02", "202401", "30.00");
        items = LoadItemTaxSettings(db(), "G1");
    }
    void addReceivable(const QString& lx, const QString& month, const char* amount) {
        MakeReceivable(db(), {.household = 7, .item = lx, .month = month, .amount = Money::Parse(QString::fromLatin1(amount))});
    }
    // The cashier's collection of every open receivable of household 7 on a number of B1.
    CollectResult issue(const QString& number, bool preIssue) {
        CollectRequest r;
        r.kind = ReceiptKind::ManagedBook;
        r.book = "B1";
        r.number = number;
        // Takes the receivables that have neither a collection date nor a receipt number. One call
        // uses up all four, so another issue in the same test needs a reopening or a void in
        // between.
        QSqlQuery q = db().exec("SELECT w.ZJ_ID, w.ZJ_LX, s.XM, w.ZJ_CNY, w.ZJ_JE FROM WYZJ w JOIN SETUPSFXM s "
                                "ON s.DH = w.ZJ_LX WHERE w.ZH_ID = 7 AND w.ZJ_SKRQ IS NULL AND w.发票号码 IS NULL "
                                "ORDER BY w.ZJ_ID");
        while (q.next())
            r.ticked.push_back({q.value(0).toLongLong(), q.value(2).toString(), q.value(1).toString(),
                                q.value(3).toString(), Money::FromVariant(q.value(4)), "5101"});
        // Months of the same item are merged, so the four receivables become two lines: 物业费 for
        // 202401 to 202403 with quantity 3, and 水费.
        r.lines = BuildReceiptLines(r.ticked, items, 0, false);
        r.header.payer = "张三";
        r.header.issuer = "李开票";
        // A pre-issue leaves payee and method empty, since nothing has been collected yet.
        r.header.payee = preIssue ? QString() : QStringLiteral("王收款");
        r.header.method = preIssue ? QString() : QStringLiteral("现金");
        r.header.preIssue = preIssue;
        r.header.issueDate = QDate(2024, 5, 2);
        // Set for both kinds of receipt; on a pre-issue the stored 收款日期 stays NULL all the same,
        // which is what makes it show as 预开.
        r.header.collectDate = QDate(2024, 5, 2);
        r.header.officeCode = "G1";
        r.header.link = {PayerLink::Kind::Household, 7, {}};
        r.deptCode = "D01";
        r.userName = "测试员";
        r.today = QDate(2024, 5, 2);
        return Collect(db(), r);
    }
    // The id is read from the database, but the state is whatever the caller claims to have seen;
    // a claim that no longer holds is how the tests provoke a refusal. The department is D01
    // unless a test overwrites it.
    LookupTarget targetOf(const QString& book, const QString& number, const QString& state) {
        const qint64 id =
            db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
        return {id, book, number, state, "D01"};
    }
    static QString entryText(frm票据查询& f, int row) { return f.List1Model->entry(row).text(); }
    // Turns a negative row, meaning that nothing is chosen, into an empty string instead of asking
    // the model for it.
    static QString chosenEntry(frm票据查询& f) {
        return f.chosenReceipt() < 0 ? QString() : entryText(f, f.chosenReceipt());
    }
    int openReceivables() { return count("WYZJ WHERE ZH_ID = 7 AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND 票据入库单编号 IS NULL"); }
    // Filled at the end of SetUp, after the tax setting was inserted, and passed by issue() to
    // BuildReceiptLines.
    std::vector<ItemTaxSetting> items;
};

TEST_F(ReceiptLookup, BooksOfTheDepartmentSharedBooksAndLayouts) {
    // Type names are expected in code point order: 定 (U+5B9A), 收 (U+6536), 普 (U+666E), 物 (U+7269).
    // 临 (U+4E34) would come before them, so LS is last because the generated layouts follow the
    // books instead of being sorted in among them.
    const std::vector<LookupBookRecord> books = LoadDeptBooks(db(), "D01");
    QStringList entries;
    for (const LookupBookRecord& b : books) entries << b.entryText();
    // type name order (an empty one first), the shared book among them, a book of a
    // managed layout as a 收据 type, no book of an unknown type, the generated layout last
    EXPECT_EQ(entries, (QStringList{"E1()", "Q1(定额发票)", "B2(收据)", "B1(普通发票)", "M1(物业收据)", "LS(临时收据)"}));
    EXPECT_TRUE(books[1].fixedValueInvoice());
    EXPECT_EQ(books[1].denomination, Money::Yuan(50));
    EXPECT_FALSE(books[3].fixedValueInvoice());
    EXPECT_EQ(books[4].category, "收据");
    EXPECT_EQ(books[5].category, "自定义");
    EXPECT_TRUE(LoadDeptBooks(db(), "D77").empty());
}

TEST_F(ReceiptLookup, ScreenListsBooksAndReceiptsWithTheirStates) {
    ASSERT_TRUE(issue("0002", true).ok);
    // 0004 is issued too, but by D02, so the ticked Check1 must hide it along with the unused
    // numbers.
    db().exec("UPDATE 票据 SET 开票部门编号 = 'D02', 开票日期 = '2024-05-01' WHERE 入库单编号 = 'B1' AND 票据编号 = '0004'");
    frm票据查询 f(db());
    EXPECT_EQ(f.windowTitle(), "票据查询");
    EXPECT_EQ(f.Combo4->count(), 6);
    EXPECT_EQ(f.Combo4->currentIndex(), -1);
    EXPECT_TRUE(f.pagingPanel->isHidden());
    EXPECT_EQ(f.Combo3->currentText(), "测试员");  // gUserName among the payees, by post
    EXPECT_EQ(f.Combo3->itemText(0), "王收款");
    EXPECT_EQ(f.Combo2->currentText(), "现金");
    EXPECT_EQ(f.List1Model->size(), 0);

    // Qt emits activated only for a user's choice, so the test calls the handler itself after
    // setting the index.
    f.Combo4->setCurrentIndex(1);  // the fixed-value book
    f.Combo4_Click();
    EXPECT_EQ(f.Label2->text(), "定额发票");
    EXPECT_EQ(f.Label3->text(), "50");
    f.Combo4->setCurrentIndex(3);
    f.Combo4_Click();
    EXPECT_EQ(f.Label2->text(), "");
    ASSERT_EQ(f.List1Model->size(), 5);
    EXPECT_EQ(entryText(f, 0), "0001 (未使用)");
    EXPECT_EQ(entryText(f, 1), "0002 (预开)");
    // only the department's issued receipts
    f.Check1->setChecked(true);
    ASSERT_EQ(f.List1Model->size(), 1);
    EXPECT_EQ(entryText(f, 0), "0002 (预开)");
    f.Check1->setChecked(false);
    EXPECT_EQ(f.List1Model->size(), 5);
    // the generated layout's receipts are the rows of its 编号字
    f.Combo4->setCurrentIndex(5);
    f.Combo4_Click();
    ASSERT_EQ(f.List1Model->size(), 1);
    EXPECT_EQ(entryText(f, 0), "00000001 (未使用)");
}

TEST_F(ReceiptLookup, DetailShowsHeaderLinesAndOffersByState) {
    ASSERT_TRUE(issue("0002", false).ok);
    // Empties columns of a stored line to see how the grid prints them: a NULL 数量 as 0 and a NULL
    // 金额 as 0.00. The receipt's own total is untouched, so the field above the grid still reads
    // 330.00.
    db().exec("UPDATE 票据开票数据 SET 数量 = NULL, 税率 = 0.13, 金额 = NULL WHERE 项目 = '水费'");
    db().exec("UPDATE 票据 SET 开票部门编号 = 'D02', 开票日期 = '2024-05-01', 付款人 = '外部' "
              "WHERE 入库单编号 = 'B1' AND 票据编号 = '0004'");
    frm票据查询 f(db());
    f.Combo4->setCurrentIndex(3);
    f.Combo4_Click();
    f.List1->setCurrentIndex(f.List1Model->index(1));
    EXPECT_EQ(chosenEntry(f), "0002 (已使用)");
    EXPECT_EQ(f.Text3[0]->text(), "张三");
    EXPECT_EQ(f.Text3[1]->text(), "2024-05-02");
    EXPECT_EQ(f.Text3[3]->text(), "330.00");
    // The prices include tax: 300.00 − 300.00 / 1.06 = 16.98. 水费 has no tax setting and adds
    // nothing.
    EXPECT_EQ(f.Text3[4]->text(), "16.98");
    EXPECT_EQ(f.Label5->text(), "当前收款方式： 现金");
    EXPECT_EQ(f.Label4->text(), "0002");
    EXPECT_FALSE(f.Combo3->isEnabled());
    EXPECT_EQ(f.Combo3->currentText(), "王收款");
    EXPECT_EQ(f.DTPicker1->date(), QDate(2024, 5, 2));
    ASSERT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 0), "物业费");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 1), "202401,202402,202403");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 3), "3");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 5), "300.00");
    // The setting stores the rate as the percentage 6, the receipt line as the fraction 0.06.
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 6), "0.06");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 9), "T01");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 3), "0");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 5), "0.00");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 6), "0.13");
    // recorded without printing: void and reopen offered
    EXPECT_FALSE(f.Command1->isHidden());
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_TRUE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_TRUE(f.ChangeMethodAction->isEnabled());

    // a receipt of another department: shown, nothing offered; no lines: one empty row
    f.List1->setCurrentIndex(f.List1Model->index(3));
    EXPECT_EQ(f.Text3[0]->text(), "外部");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_TRUE(f.Command1->isHidden());  // printed (无需打印票据 not set)
    EXPECT_TRUE(f.Command3->isHidden());
}

// The cashier's receipt is found by its number, shown, collected, reopened, issued again and voided.
TEST_F(ReceiptLookup, CashiersReceiptFoundCollectedReopenedAndVoided) {
    ASSERT_TRUE(issue("0002", true).ok);
    ASSERT_EQ(openReceivables(), 0);
    // the cashier's hand-off: modal, "只显示已使用票据" ticked unless the request says otherwise
    EXPECT_EQ(KindOfScreen("frm票据查询"), ScreenKind::Modal);
    // RunScreen blocks while the modal screen is open, so the timer is started first. It fires
    // inside the screen's event loop, reads the tick and closes the screen; without the close the
    // call would not return.
    const auto openedTicked = [](const ScreenRequest& request) {
        // Stays empty if no frm票据查询 is the active modal widget, so a missing screen is not
        // mistaken for an unticked box.
        std::optional<bool> ticked;
        QTimer::singleShot(0, [&] {
            if (auto* shown = dynamic_cast<frm票据查询*>(QApplication::activeModalWidget())) {
                ticked = shown->Check1->isChecked();
                shown->close();
            }
        });
        RunScreen("frm票据查询", request);
        return ticked;
    };
    EXPECT_EQ(openedTicked(ScreenRequest{QStringLiteral("前台收款"), nullptr, {}}), std::optional<bool>(true));
    EXPECT_EQ(openedTicked(ScreenRequest{{}, nullptr, ReceiptLookupRequest{false}}), std::optional<bool>(false));

    frm票据查询 f(db());
    f.Check1->setChecked(true);
    f.Text1->setText("0002");
    f.Command5_Click();
    EXPECT_EQ(f.Combo4->currentText(), "B1(普通发票)");
    EXPECT_EQ(chosenEntry(f), "0002 (预开)");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Combo2->isEnabled());
    // The 现金 preselected on an empty screen does not carry over to a pre-issued receipt; the
    // method has to be chosen for the collection.
    EXPECT_EQ(f.Combo2->currentIndex(), -1);

    // collecting asks for method and payee first
    f.Combo3->setCurrentIndex(-1);
    f.Combo2->setCurrentIndex(1);
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "请确定收款人");
    // The missing payee stops the collection before anything is written.
    EXPECT_EQ(count("票据 WHERE 收款日期 IS NOT NULL"), 0);
    f.Combo3->setCurrentIndex(0);
    f.DTPicker1->setDate(QDate(2024, 5, 10));
    // Emptied so that the confirmation becomes message 0; the corrections further down do the
    // same.
    ui.clear();
    f.Command2_Click();
    EXPECT_EQ(ui.messages.value(0).text, "确认预开票据收款？\n收款日期为：2024-05-10");
    // Collecting leaves 预开 at 1. The collection date decides the state, so the entry reads 已使用
    // even though the flag is still set.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002' AND 收款日期 = '2024-05-10' AND 收款人 = '王收款' "
                    "AND 收款方式 = '转账' AND 预开 = 1"), 1);
    EXPECT_EQ(count("WYZJ WHERE 票据入库单编号 = 'B1' AND 发票号码 = '0002' AND ZJ_SKRQ = '2024-05-10' AND 收款方式 = '转账' "
                    "AND 收款人 = '王收款'"), 4);
    EXPECT_EQ(chosenEntry(f), "0002 (已使用)");
    EXPECT_FALSE(f.Command2->isEnabled());

    // reopening: lines gone, receivables open, the number free again of what the receipt carried
    ui.clear();
    f.Command3_Click();
    EXPECT_EQ(ui.messages.value(0).text, "确定要重开票据吗？");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002' AND 开票日期 IS NULL AND 开票部门编号 IS NULL AND "
                    "收款日期 IS NULL AND 收款人 IS NULL AND 收款方式 IS NULL AND 付款人 IS NULL AND 管理处 IS NULL AND "
                    "开票人 IS NULL AND 预开 = 0 AND 金额 IS NULL AND 税额 IS NULL AND ZH_ID IS NULL"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'B1'"), 0);
    EXPECT_EQ(openReceivables(), 4);
    // Reopening clears the receivables' income too, as voiding does.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = 7 AND 收入 IS NULL AND 收款人 IS NULL AND 收款方式 IS NULL"), 4);
    EXPECT_EQ(f.List1Model->size(), 0);  // "只显示已使用票据": the reopened receipt leaves the list
    EXPECT_EQ(f.chosenReceipt(), -1);
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());
    f.Command3_Click();  // no receipt chosen: nothing
    EXPECT_EQ(ui.messages.size(), 1);

    // issued again (paid), then voided on the detail's date with a reason
    ASSERT_TRUE(issue("0002", false).ok);
    f.Command5_Click();
    EXPECT_EQ(chosenEntry(f), "0002 (已使用)");
    EXPECT_EQ(f.DTPicker1->date(), QDate(2024, 5, 2));
    // The reason may be free text. The void date is taken from DTPicker1, which shows the
    // receipt's own 2024-05-02 at this point.
    f.Combo1->setEditText("数据错误");
    ui.clear();
    f.Command1_Click();
    EXPECT_EQ(ui.messages.value(0).text, "确定要作废 0002 (已使用) 这张票票吗？");
    // Voiding marks the receipt and keeps its collection date, its method and its two detail
    // lines, whereas reopening wiped them.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002' AND 作废日期 = '2024-05-02' AND 作废原因 = '数据错误' "
                    "AND 作废人 = '测试员' AND 收款日期 = '2024-05-02' AND 收款方式 = '现金'"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002'"), 2);
    // Voiding opens the receivables as reopening does: the payment method and income go too.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = 7 AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND 票据入库单编号 IS NULL "
                    "AND 收款方式 IS NULL AND 收入 IS NULL"), 4);
    EXPECT_EQ(chosenEntry(f), "0002 (已作废)");
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());
    // the receivables can be collected anew at the front desk
    ASSERT_TRUE(issue("0003", false).ok);
}

TEST_F(ReceiptLookup, NumberSearchLooksInTheChosenBookFirst) {
    // A0 sorts before B1, so it would win by book number if the search did not keep to the
    // department's books.
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('A0', '0002')");  // a book not of the department
    const std::vector<LookupBookRecord> books = LoadDeptBooks(db(), "D01");
    // B1 and B2 (shared) both hold 0002: the chosen book wins, else the first by book number
    EXPECT_EQ(FindLookupReceipt(db(), "0002", "B2", books)->book, "B2");
    // B2 has index 2 in the list and B1 index 3, so taking the first list entry would give B2. The
    // position returned with B1 is its index in the list, from which the page can be worked out.
    EXPECT_EQ(FindLookupReceipt(db(), "0002", "", books)->book, "B1");
    EXPECT_EQ(FindLookupReceipt(db(), "0002", "", books)->position, 3);
    EXPECT_FALSE(FindLookupReceipt(db(), "0009", "", books));
    EXPECT_FALSE(FindLookupReceipt(db(), "0002 ", "", books));  // as typed, not trimmed

    frm票据查询 f(db());
    f.Text1->setText("0003");
    // F1 is another department's book: not found
    db().exec("DELETE FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0003'");
    // The number is now left in F1 alone. A failed search must leave the book box as it was, with
    // nothing chosen.
    f.Command5_Click();
    EXPECT_EQ(ui.lastText(), "未找到相应票据");
    EXPECT_EQ(f.Combo4->currentIndex(), -1);
    // the department's own unissued receipt while only used ones are listed
    f.Check1->setChecked(true);
    f.Text1->setText("0004");
    f.Command5_Click();
    // The receipt is found and its book opened, but the ticked filter keeps it out of the list, so
    // a message has to explain why nothing is chosen.
    EXPECT_EQ(f.Combo4->currentText(), "B1(普通发票)");
    EXPECT_EQ(f.chosenReceipt(), -1);
    EXPECT_EQ(ui.lastText(), "0004 非您部门开具。");
}

TEST_F(ReceiptLookup, PreIssuedPanelGoesToCollectAndExports) {
    ASSERT_TRUE(issue("0002", true).ok);
    // Makes a pre-issued receipt in the shared book B2, with an amount but without a payer.
    db().exec("UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2024-04-30', 金额 = 12.5 "
              "WHERE 入库单编号 = 'B2' AND 票据编号 = '0002'");
    // This one is issued and uncollected as well, but voided, so the panel must leave it out: two
    // data rows and not three.
    db().exec("UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2024-04-30', 作废日期 = '2024-05-01' "
              "WHERE 入库单编号 = 'B1' AND 票据编号 = '0005'");
    frm票据查询 f(db());
    f.show();
    f.Command9_Click();
    EXPECT_FALSE(f.Picture2->isHidden());
    EXPECT_FALSE(f.Command6->isEnabled());
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 0), "1");
    // B1 precedes B2 although its issue date, 05-02, is later than 04-30, so the rows do not
    // follow the issue date.
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 1), "B1");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 3), "张三");
    // The panel prints amounts without padding, as 330 and 12.5, unlike the detail field with its
    // two decimals.
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 8), "330");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 11), "2024-05-02");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 1), "B2");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 3), "");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 8), "12.5");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 10), "");

    f.Command11_Click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->SourceGrid, f.MSFlexGrid2);
    EXPECT_EQ(dlg->Text1[1]->text(), " 预开票据清单");  // title
    EXPECT_EQ(dlg->Text1[2]->text(), "预开票据清单");   // sheet
    EXPECT_EQ(dlg->Tag, "开票部门：测试部门");
    // The dialog holds a pointer to this form's grid, so it is deleted while the form still
    // exists.
    delete dlg;

    f.MSFlexGrid2->setRow(1);
    f.MSFlexGrid2_Click();
    EXPECT_TRUE(f.Command6->isEnabled());
    f.Command6_Click();
    EXPECT_TRUE(f.Picture2->isHidden());
    // The chosen row is passed on through the number box: Text1 receives 0002, and the receipt
    // ends up chosen and ready to be collected.
    EXPECT_EQ(f.Text1->text(), "0002");
    EXPECT_EQ(chosenEntry(f), "0002 (预开)");
    EXPECT_TRUE(f.Command2->isEnabled());
    f.Command10_Click();
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
}

TEST_F(ReceiptLookup, ClosedPeriodsStopCollectingReopeningAndVoiding) {
    ASSERT_TRUE(issue("0002", true).ok);
    // Both lambdas build the target afresh with the state the receipt really has, one that permits
    // reopening and voiding, so a refusal comes from the closed period.
    const auto reopen = [&] { return ReopenLookupReceipt(db(), targetOf("B1", "0002", "预开")); };
    const auto voidIt = [&] {
        return VoidLookupReceipt(db(), targetOf("B1", "0002", "预开"), QDate(2024, 6, 1), "无", "测试员");
    };
    // the department closed up to the issue date
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-02')");
    // The closing date equals the issue date, so this also shows that the closing day itself
    // counts as closed.
    LookupOutcome o = reopen();
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.closedPeriod);
    EXPECT_EQ(o.message, "开票日期小于封帐日期，不能重开票据！");
    EXPECT_EQ(voidIt().message, "开票日期小于封帐日期，不能作废！");
    o = CollectPreIssuedReceipt(db(), targetOf("B1", "0002", "预开"), QDate(2024, 5, 2), "现金", "王收款");
    EXPECT_EQ(o.message, "该月已封帐,不能收款!");
    EXPECT_TRUE(o.closedPeriod);
    // the office's closed month
    db().exec("DELETE FROM 封帐");
    // The second kind of closing names an office and a month instead of a department and a day:
    // 202405 covers the issue date 2024-05-02 of a receipt issued under G1.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('G1', '202405')");
    EXPECT_EQ(reopen().message, "开票日期小于封帐日期，不能重开票据！");
    // the collection date closed, the issue date open
    db().exec("DELETE FROM 封帐");
    // No closing is stored at this moment, so the collection on 05-20 goes through.
    ASSERT_TRUE(CollectPreIssuedReceipt(db(), targetOf("B1", "0002", "预开"), QDate(2024, 5, 20), "现金", "王收款").done);
    // With the issue date moved to 06-05 and the closing at 05-31, the collection date 05-20 alone
    // is in the closed period, and the message has to name that date.
    db().exec("UPDATE 票据 SET 开票日期 = '2024-06-05' WHERE 票据编号 = '0002' AND 入库单编号 = 'B1'");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-31')");
    EXPECT_EQ(ReopenLookupReceipt(db(), targetOf("B1", "0002", "已使用")).message, "收款日期小于封帐日期，不能重开票据！");
    EXPECT_EQ(VoidLookupReceipt(db(), targetOf("B1", "0002", "已使用"), QDate(2024, 6, 9), "", "测试员").message,
              "收款日期小于封帐日期，不能作废！");
    // nothing was written by any refusal
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0002' AND 入库单编号 = 'B1' AND 作废日期 IS NULL AND 收款日期 = '2024-05-20'"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '0002'"), 2);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0002' AND ZJ_SKRQ = '2024-05-20'"), 4);

    // on the screen the collection's refusal is a Yes/No box that stops either way
    db().exec("UPDATE 票据 SET 收款日期 = NULL, 收款人 = NULL, 收款方式 = NULL WHERE 票据编号 = '0002'");
    frm票据查询 f(db());
    f.Text1->setText("0002");
    f.Command5_Click();
    f.Combo2->setCurrentIndex(0);
    f.Combo3->setCurrentIndex(0);
    f.DTPicker1->setDate(QDate(2024, 5, 31));
    // One Yes is for the confirmation and one for the refusal box; even a Yes to the latter must
    // not collect.
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "该月已封帐,不能收款!");
    EXPECT_EQ(ui.messages.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(count("票据 WHERE 收款日期 IS NOT NULL"), 0);
}

// A receipt that names no office (an older row) is its receivables' offices': with rows of G1
// and of G2, either office's closed month stops its reopening and its void, nothing written.
TEST_F(ReceiptLookup, AReceiptThatNamesNoOfficeIsClosedWithEachOfItsReceivablesOffices) {
    ASSERT_TRUE(issue("0002", false).ok);
    db().exec("UPDATE 票据 SET 管理处 = NULL WHERE 入库单编号 = 'B1' AND 票据编号 = '0002'");
    // 水费 goes to G2 and 物业费 to G1, so a single receipt spans two offices.
    db().exec("UPDATE WYZJ SET GYD = CASE WHEN ZJ_LX = '02' THEN 'G2' ELSE 'G1' END WHERE 发票号码 = '0002'");
    for (const char* office : {"G1", "G2"}) {
        SCOPED_TRACE(office);
        db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES (?, '202405')", {QString::fromLatin1(office)});
        EXPECT_EQ(ReopenLookupReceipt(db(), targetOf("B1", "0002", "已使用")).message, "开票日期小于封帐日期，不能重开票据！");
        EXPECT_EQ(VoidLookupReceipt(db(), targetOf("B1", "0002", "已使用"), QDate(2024, 6, 1), "无", "测试员").message,
                  "开票日期小于封帐日期，不能作废！");
        // Removed so that the second round tests the closing of G2 alone.
        db().exec("DELETE FROM 封帐");
    }
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0002' AND 入库单编号 = 'B1' AND 作废日期 IS NULL AND 收款日期 = '2024-05-02'"), 1);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0002' AND ZJ_SKRQ = '2024-05-02'"), 4);
}

TEST_F(ReceiptLookup, AnotherWorkstationFirstGetsAClearMessageAndNothingHalfWritten) {
    ASSERT_TRUE(issue("0002", true).ok);
    frm票据查询 f(db());
    f.Text1->setText("0002");
    f.Command5_Click();
    ASSERT_EQ(chosenEntry(f), "0002 (预开)");

    // the second workstation collects the receipt first
    std::unique_ptr<Db> second = openSecond();
    ASSERT_TRUE(CollectPreIssuedReceipt(*second, targetOf("B1", "0002", "预开"), QDate(2024, 5, 3), "现金", "王收款").done);
    f.Combo2->setCurrentIndex(1);
    f.Combo3->setCurrentIndex(1);
    f.DTPicker1->setDate(QDate(2024, 5, 9));
    f.Command2_Click();
    EXPECT_NE(ui.lastText().indexOf("已变为“已使用”"), -1) << ui.lastText().toStdString();
    // The first collection stands with 05-03 and 现金; the 05-09 and 转账 entered on this screen must
    // not overwrite it.
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0002' AND ZJ_SKRQ = '2024-05-03' AND 收款方式 = '现金'"), 4);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0002' AND 收款日期 = '2024-05-03'"), 1);
    EXPECT_EQ(chosenEntry(f), "");  // the book was listed again: the user chooses anew

    // it voids the receipt while this screen still shows it paid
    f.Command5_Click();
    ASSERT_EQ(chosenEntry(f), "0002 (已使用)");
    ASSERT_TRUE(VoidLookupReceipt(*second, targetOf("B1", "0002", "已使用"), QDate(2024, 5, 4), "无", "别人").done);
    ui.clear();
    f.Command3_Click();
    EXPECT_NE(ui.lastText().indexOf("已变为“已作废”"), -1) << ui.lastText().toStdString();
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '0002'"), 2);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0002' AND 入库单编号 = 'B1' AND 开票日期 IS NOT NULL AND 作废人 = '别人'"), 1);
    // a stale state is refused in the logic too, before anything is written
    EXPECT_TRUE(VoidLookupReceipt(db(), targetOf("B1", "0002", "已使用"), QDate(2024, 5, 4), "无", "测试员").conflict);
    EXPECT_EQ(count("票据 WHERE 作废人 = '测试员'"), 0);
}

// Workstations reopen, void and collect the same receipts at once: one wins each time, the
// others are told, and no receipt is left half reopened or half voided.
TEST_F(ReceiptLookup, RacingCorrectionsLeaveOneWinnerAndWholeReceipts) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite serialises writers; the race needs PostgreSQL";
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号) SELECT 'R1', 'N' || CAST(n AS TEXT) FROM generate_series(1, 12) n");
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别) VALUES ('RR', '竞争', 0, '收据')");
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('R1', 'RR')");
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'R1')");
    // Odd numbers become paid receipts and even ones pre-issued, six of each kind.
    for (int n = 1; n <= 12; ++n) {
        const QString number = QStringLiteral("N%1").arg(n);
        const bool pre = n % 2 == 0;
        db().exec("UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2024-05-02', 预开 = ?, 收款日期 = ?, 收款方式 = ?, "
                  "收款人 = ?, 无需打印票据 = 1, 金额 = 15 WHERE 入库单编号 = 'R1' AND 票据编号 = ?",
                  {pre ? 1 : 0, pre ? QVariant() : QVariant("2024-05-02"), pre ? QVariant() : QVariant("现金"),
                   pre ? QVariant() : QVariant("王收款"), number});
        db().exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 金额) VALUES ('R1', ?, '物业费', 10), ('R1', ?, '水费', 5)",
                  {number, number});
        // The receivables of 10 and 5 match the two detail lines and the 金额 of 15. They have to,
        // because a collection is refused when a receivable differs from the amount issued.
        for (const auto& [item, amount] : {std::pair{"01", 10}, std::pair{"02", 5}})
            MakeReceivable(db(), {.household = 9, .item = item, .amount = Money::Yuan(amount),
                                  .paidOn = pre ? QString() : QStringLiteral("2024-05-02"),
                                  .state = pre ? ReceivableSpec::PreIssued : ReceivableSpec::Open, .book = "R1",
                                  .receiptNo = number, .method = {}, .payee = {}});
    }
    // Copied before the threads start. A Qt SQL connection may be used only from the thread that
    // created it, so each worker opens its own from this specification.
    const ConnectionSpec spec = db().spec();
    std::atomic<int> wins{0}, conflicts{0}, other{0};
    auto work = [&](int worker) {
        std::unique_ptr<Db> conn = Db::Open(spec);
        for (int n = 1; n <= 12; ++n) {
            const QString number = QStringLiteral("N%1").arg(n);
            // This is the state from before the race and it is not read again. A worker that comes
            // after a change of state therefore holds a stale claim and has to be told of a
            // conflict.
            const QString shown = n % 2 == 0 ? QStringLiteral("预开") : QStringLiteral("已使用");
            const qint64 id = conn->scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'R1' AND 票据编号 = ?", {number}).toLongLong();
            const LookupTarget t{id, "R1", number, shown, "D01"};
            LookupOutcome o;
            // For one receipt the six workers give six consecutive values of worker + n, so each
            // of the three remainders, and with it each kind of correction, is tried twice on it.
            switch ((worker + n) % 3) {
            case 0: o = ReopenLookupReceipt(*conn, t); break;
            case 1: o = VoidLookupReceipt(*conn, t, QDate(2024, 6, 1), "无", QStringLiteral("W%1").arg(worker)); break;
            default:
                o = n % 2 == 0 ? CollectPreIssuedReceipt(*conn, t, QDate(2024, 6, 1), "转账", "王收款")
                               : ChangeLookupReceiptMethod(*conn, t, "转账");
            }
            if (o.done) ++wins;
            else if (o.conflict) ++conflicts;
            else ++other;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) threads.emplace_back(work, i);
    for (std::thread& t : threads) t.join();
    // Six workers times 12 receipts make 72 calls. Refusals of another kind are not acceptable
    // here, so other has to stay 0.
    EXPECT_EQ(wins + conflicts, 72) << "other refusals: " << other;
    // This is a lower bound of one win to a receipt. A method change leaves the state at 已使用, so a
    // later correction can still succeed: two method changes and then a void on N1 make three
    // wins.
    EXPECT_GE(wins, 12);
    // reopened: free, no lines, receivables open; voided: lines kept, receivables open;
    // collected or method changed: issued, lines kept, receivables tied and paid
    EXPECT_EQ(count("票据 p WHERE p.入库单编号 = 'R1' AND p.开票日期 IS NULL AND (p.作废日期 IS NOT NULL OR "
                    "EXISTS (SELECT 1 FROM 票据开票数据 l WHERE l.入库单编号 = 'R1' AND l.票据编号 = p.票据编号))"), 0);
    EXPECT_EQ(count("票据 p WHERE p.入库单编号 = 'R1' AND p.开票日期 IS NOT NULL AND (SELECT COUNT(*) FROM 票据开票数据 l "
                    "WHERE l.入库单编号 = 'R1' AND l.票据编号 = p.票据编号) <> 2"), 0);
    // A receivable still tied to a number of R1 needs a receipt that is issued, not voided, and
    // paid exactly when the receivable is.
    EXPECT_EQ(count("WYZJ w JOIN 票据 p ON p.入库单编号 = 'R1' AND p.票据编号 = w.发票号码 WHERE w.票据入库单编号 = 'R1' "
                    "AND (p.开票日期 IS NULL OR p.作废日期 IS NOT NULL OR (w.ZJ_SKRQ IS NULL) <> (p.收款日期 IS NULL))"), 0);
    // A receivable that was released from its receipt must have lost its collection date too.
    EXPECT_EQ(count("WYZJ w WHERE w.ZH_ID = 9 AND w.发票号码 IS NULL AND w.ZJ_SKRQ IS NOT NULL"), 0);
}

TEST_F(ReceiptLookup, CorrectionsRefuseOtherDepartmentsAndWrongStates) {
    ASSERT_TRUE(issue("0002", false).ok);
    // The state is correct and would permit a reopening, so the department alone causes the first
    // refusal.
    LookupTarget t = targetOf("B1", "0002", "已使用");
    t.deptCode = "D02";
    EXPECT_EQ(ReopenLookupReceipt(db(), t).message, "票据0002非您部门开具，不能重开。");
    EXPECT_EQ(CollectPreIssuedReceipt(db(), targetOf("B1", "0002", "已使用"), QDate(2024, 5, 9), "现金", "王收款").message,
              "票据0002当前状态为“已使用”，不能收款。");
    db().exec("UPDATE 票据 SET 核销日期 = '2024-06-01' WHERE 票据编号 = '0002'");
    EXPECT_EQ(ReopenLookupReceipt(db(), targetOf("B1", "0002", "已核销")).message, "票据已核销，不能重开！");
    // voiding a written-off receipt stores an emptied reason as NULL; receivables and actual
    // collections of the same number in another book are never touched
    MakeReceivable(db(), {.household = 8, .amount = Money::Yuan(10), .paidOn = "2024-05-01", .book = "B2", .receiptNo = "0002"});
    // The number 0002 is recorded for both books, so a deletion by number alone would take B2's
    // row as well.
    db().exec("INSERT INTO 实际收款表 (入库单编号, 票据编号) VALUES ('B2', '0002'), ('B1', '0002')");
    ASSERT_TRUE(VoidLookupReceipt(db(), targetOf("B1", "0002", "已核销"), QDate(2024, 6, 2), "", "测试员").done);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0002' AND 作废原因 IS NULL AND 作废日期 = '2024-06-02'"), 1);
    EXPECT_EQ(count("WYZJ WHERE 票据入库单编号 = 'B2' AND 发票号码 = '0002' AND ZJ_SKRQ = '2024-05-01'"), 1);
    // The void clears the book on B1's receivables and removes B1's row from 实际收款表, which leaves
    // B2's as the one row there.
    EXPECT_EQ(count("WYZJ WHERE 票据入库单编号 = 'B1'"), 0);
    EXPECT_EQ(count("实际收款表 WHERE 入库单编号 = 'B2'"), 1);
    EXPECT_EQ(count("实际收款表"), 1);
    // voided, it still shows "已核销": a second void is refused and the first one stays
    EXPECT_EQ(VoidLookupReceipt(db(), targetOf("B1", "0002", "已核销"), QDate(2024, 7, 1), "数据错误", "王收款").message,
              "票据已作废，不能再次作废！");
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0002' AND 作废原因 IS NULL AND 作废日期 = '2024-06-02' AND 作废人 = '测试员'"), 1);
    // an unissued stock number is no department's: not voided here
    EXPECT_EQ(VoidLookupReceipt(db(), targetOf("B1", "0001", "未使用"), QDate(2024, 6, 2), "无", "测试员").message,
              "票据0001非您部门开具，不能作废。");
}

TEST_F(ReceiptLookup, PaymentMethodChangeOnAPaidReceipt) {
    ASSERT_TRUE(issue("0002", false).ok);
    frm票据查询 f(db());
    f.Text1->setText("0002");
    f.Command5_Click();
    ASSERT_TRUE(f.ChangeMethodAction->isEnabled());
    f.ChangeMethodAction->trigger();
    EXPECT_FALSE(f.Frame1->isHidden());
    EXPECT_EQ(f.Label4->text(), "0002");
    ASSERT_EQ(f.Combo5->count(), 2);
    // The new method has to be picked from the two stored in 收款方式列表 and cannot be typed in.
    EXPECT_FALSE(f.Combo5->isEditable());
    f.Combo5->setCurrentIndex(1);
    f.Command7_Click();
    EXPECT_TRUE(f.Frame1->isHidden());
    EXPECT_EQ(ui.lastText(), "收款方式修改成功！");
    // The method is kept on the receipt and again on its four receivables, so a change has to
    // reach both tables; the label must then show the new one.
    EXPECT_EQ(count("票据 WHERE 票据编号 = '0002' AND 入库单编号 = 'B1' AND 收款方式 = '转账'"), 1);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0002' AND 收款方式 = '转账'"), 4);
    EXPECT_EQ(f.Label5->text(), "当前收款方式： 转账");
}

// Uses DbTest directly, without the books of the ReceiptLookup fixture, so the 501 inserted below
// make up the department's whole list.
class ReceiptLookupPaging : public DbTest {};

TEST_F(ReceiptLookupPaging, FiveHundredOneBooksMakeTwoPages) {
    LoginAs("1001", "D01");
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别) VALUES ('FP', '普通发票', 0, '发票')");
    db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01')");
    db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
              "INSERT INTO 票据入库单 (入库单编号, 票据类型编号) SELECT 'P' || CAST(1000 + i AS TEXT), 'FP' FROM n");
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) SELECT 'L1', 入库单编号 FROM 票据入库单");
    // The books run from P1001 to P1501, so this one is the 501st, at position 500, and the only
    // one on page 2.
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('P1501', '7777')");
    frm票据查询 f(db());
    EXPECT_FALSE(f.pagingPanel->isHidden());
    EXPECT_EQ(f.Label1_25->text(), "2");
    EXPECT_EQ(f.Label1_27->text(), "1");
    EXPECT_EQ(f.Combo4->count(), 500);
    f.Command12_Click(0);  // no page before the first
    EXPECT_EQ(f.Label1_27->text(), "1");
    f.Command12_Click(1);
    EXPECT_EQ(f.Label1_27->text(), "2");
    ASSERT_EQ(f.Combo4->count(), 1);
    EXPECT_EQ(f.Combo4->itemText(0), "P1501(普通发票)");
    // Page 2 is the last one, so pressing next again must change nothing.
    f.Command12_Click(1);
    EXPECT_EQ(f.Label1_27->text(), "2");
    f.Label1_27_Click();
    EXPECT_FALSE(f.Text2->isHidden());
    // 3 exceeds the 2 pages: the entry is refused with the highest permitted value, and the box
    // stays open for another try.
    f.Text2->setText("3");
    f.Label7_Click();
    EXPECT_EQ(ui.lastText(), "最大值2");
    EXPECT_FALSE(f.Text2->isHidden());
    f.Text2->setText("1");
    f.Label7_Click();
    EXPECT_TRUE(f.Text2->isHidden());
    EXPECT_EQ(f.Combo4->count(), 500);
    // the search pages to the receipt's book
    f.Text1->setText("7777");
    f.Command5_Click();
    EXPECT_EQ(f.Label1_27->text(), "2");
    EXPECT_EQ(f.Combo4->currentText(), "P1501(普通发票)");
    EXPECT_EQ(f.List1Model->entry(f.chosenReceipt()).text(), "7777 (未使用)");
}

// A pre-issued receipt is collected at the amounts it was issued with: a receivable of it whose
// amount an older program changed since makes the collection refuse in words, writing nothing.
TEST_F(ReceiptLookup, APreIssuedReceiptIsCollectedOnlyAtTheAmountsIssued) {
    ASSERT_TRUE(issue("0002", true).ok);
    // Picks one of the four receivables of the receipt; changing that one is enough to stop the
    // whole collection.
    const qint64 row = db().scalar("SELECT MIN(ZJ_ID) FROM WYZJ WHERE 发票号码 = '0002'").toLongLong();
    const Money printed = Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {row}));
    db().exec("UPDATE WYZJ SET ZJ_JE = ZJ_JE + 500 WHERE ZJ_ID = ?", {row});
    const LookupOutcome o = CollectPreIssuedReceipt(db(), targetOf("B1", "0002", "预开"), QDate(2024, 5, 20), "现金", "王收款");
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.message.contains("与票据开具的金额")) << o.message.toStdString();
    // None of the four may be paid, the three with unchanged amounts included.
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '0002' AND ZJ_SKRQ IS NOT NULL"), 0);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '0002' AND 收款日期 IS NULL"), 1);
    // With the old amount restored the identical call succeeds, so the difference in amount was
    // the sole obstacle.
    db().exec("UPDATE WYZJ SET ZJ_JE = ? WHERE ZJ_ID = ?", {QVariant::fromValue(printed), row});
    EXPECT_TRUE(CollectPreIssuedReceipt(db(), targetOf("B1", "0002", "预开"), QDate(2024, 5, 20), "现金", "王收款").done);
}
