/*
 * Exercises the layout print screen from filling a sheet to an issued or voided receipt, against a
 * test database. A request is built as the cashier or another caller would hand it over, the form
 * lays its lines and header out in text boxes, and the buttons are then driven directly or by
 * keyboard. Outcomes are checked in four places: the boxes, the words of the printed PDF, the rows
 * of 票据 and 票据开票数据, and the request's result, which stays empty unless a print was confirmed.
 * Questions are answered from a queue in the fixture's ui, so answers have to be queued before the
 * click that raises them. Some tests call the issue function without a form, to check closed
 * periods and two connections competing for one number.
 */
#include "common/capitals.h"
#include "support/wait.h"
#include "common/db.h"
#include "common/screens.h"
#include "receipt_layouts/layout_print_form.h"
#include "receipt_layouts/layout_register.h"
#include "receipt_layouts/receipt_draft.h"
#include "support/db_fixture.h"
#include "support/pdf_words.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

namespace {

// Two different days, so a test that compares 开票日期 with 收款日期 notices if the two are swapped.
const QDate kPrintFormIssue(2024, 3, 5), kPrintFormCollect(2024, 3, 7);

// Fixture that adds builders for layouts, requests and a stock of numbers to the database fixture.
// Its readers look up boxes and columns by name, so a test need not know the position of a field
// in the layout.
class LayoutPrintFormTest : public DbTest {
protected:
    // The base set-up runs first because the login and all the builders work on what it prepares.
    // The user code 1001 and department D01 reappear in the expectations: 1001 as 作废人 of a number
    // voided in the panel, D01 as 开票部门编号.
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
    }

    // A layout with a 项目 and a 金额 slot for each line number of `rows` and the receipt fields.
    qint64 makeLayout(const QString& name, const QString& bookWord, bool managed, const QList<int>& rows = {1, 2, 3},
                      const QString& dept = "D01") {
        // bookWord goes into 编号字. An unmanaged layout numbers its receipts under that word as the
        // book (SJ gives book SJ), while a managed one uses it to find stocked books of that type
        // (ZS finds B001).
        const qint64 id = db().insertReturningId(
            "INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) VALUES (?, ?, 120, 180, ?, ?, ?) "
            "RETURNING ID",
            {dept, name, bookWord, managed ? 1 : 0, managed ? 50 : 0});
        const QString sql = "INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) "
                            "VALUES (?, ?, ?, ?, ?, ?, '宋体', 10.5, 0)";
        // Slots lie 8 apart downwards: row 1 at T = 30 + 8 * 1 = 38, row 2 at 46. Leaving a number
        // out of `rows` makes a gap, which is how a line without a slot is provoked.
        for (int r : rows) {
            db().exec(sql, {id, "项目", 15, 30 + 8 * r, 50, r});
            db().exec(sql, {id, "金额", 120, 30 + 8 * r, 30, r});
        }
        // 付款人 is inserted twice in direct succession. The fill test reads the second box at the
        // index after the first, so nothing may be inserted between these two.
        db().exec(sql, {id, "付款人", 30, 20, 60, 1});
        db().exec(sql, {id, "付款人", 30, 100, 60, 1});
        db().exec(sql, {id, "票据编号", 130, 10, 40, 1});
        db().exec(sql, {id, "合计金额", 120, 90, 30, 1});
        // The last name ends in a space and is therefore a different field name from 税额; the fill
        // test expects its box to stay empty. These fields share one position, so the tests check
        // their box texts and not their place on paper.
        for (const char* n : {"大写", "备注", "开票日期", "开票人", "地址", "户名", "税额 "})
            db().exec(sql, {id, QString::fromUtf8(n), 10, 110, 30, 1});
        db().exec("INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES (?, 'RECEIPT', 70, 8, '宋体', 14, 1)",
                  {id});
        return id;
    }

    // Builds a line whose amount and tax follow from quantity and price, so the expected totals
    // can be worked out by hand. The tax is contained in the amount: 100.00 at 6 % gives 100 * 6 /
    // 106 = 5.66. With fromReceivables false the line is saved with 非日常 = 1, otherwise 0.
    static ReceiptLine line(const QString& item, int qty, Money price, bool fromReceivables = true) {
        ReceiptLine l;
        l.项目 = item;
        l.摘要 = "202401";
        l.单位 = "月";
        l.数量 = qty;
        l.单价 = price;
        l.金额 = price * qty;
        l.rateFraction = Money::Parse(u"0.06");
        l.税额 = LineTax(*l.金额, Decimal{6, 2});
        l.科目代号 = "5101";
        l.收费项目代号 = "01";
        l.fromReceivables = fromReceivables;
        return l;
    }

    // Builds the cashier's request. receiptTypeText is the book word, a space and the layout name,
    // as in "SJ 收据", and both parts have to match a layout made by makeLayout.
    static ReceiptPrintRequest cashier(const QString& typeText, ReceiptKind kind, std::vector<ReceiptLine> lines) {
        ReceiptPrintRequest r;
        r.role = kCashierPrintRole;
        r.receiptTypeText = typeText;
        r.receipt.kind = kind;
        r.receipt.noPrint = false;
        r.receipt.lines.lines = std::move(lines);
        // The totals are derived from the lines, so this has to come after the lines are moved in.
        RecomputeTotals(r.receipt.lines);
        r.receipt.header.payer = "Zhang";
        r.receipt.header.address = "1-101";
        r.receipt.header.remark = "note";
        r.receipt.header.method = "现金";
        r.receipt.header.issueDate = kPrintFormIssue;
        r.receipt.header.collectDate = kPrintFormCollect;
        r.payerName = "张三户";
        return r;
    }

    // Relies on fieldBoxes running parallel to the layout's fields: box i shows field i. Row 0
    // means whichever row comes first, so for a name placed twice only the first box is read. An
    // unknown name fails the test but returns an empty text, so the remaining checks still run.
    static QString box(frm自定义票据打印& f, const QString& name, int row = 0) {
        const auto& fields = f.intake().sheet.layout.elements.fields;
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].内容 == name && (row == 0 || fields[i].行 == row)) return f.fieldBoxes[size_t(i)]->text();
        ADD_FAILURE() << "no box " << name.toStdString();
        return {};
    }

    // Redirects the form's own printer to a file in the test's temporary folder. It has to be
    // called before the print button is clicked, and per form, since the setting belongs to that
    // form's printer.
    void toPdf(frm自定义票据打印& f, const QString& file) {
        f.printer().setOutputFormat(QPrinter::PdfFormat);
        f.printer().setOutputFileName(tempPath(file));
    }

    // Managed book B001 of type ZS held by D01, numbers 0001 to 0003.
    void stockBook() {
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B001', 'ZS')");
        db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01')");
        db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'B001')");
        for (const char* n : {"0001", "0002", "0003"})
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B001', ?)", {QString::fromUtf8(n)});
    }
    qint64 idOf(const QString& book, const QString& number) {
        return db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    }
    QVariant column(const QString& col, qint64 id) {
        // `col` comes from the test's own list
        return db().scalar("SELECT " + col + " FROM 票据 WHERE ID = ?", {id});
    }
    // Counts rows with an issue date, whether or not they were voided later. Stocked but unused
    // numbers do not count.
    int issuedRows() { return count("票据 WHERE 开票日期 IS NOT NULL"); }
};
}

TEST_F(LayoutPrintFormTest, TheScreenIsAModalScreenOfItsFormName) {
    RegisterReceiptLayoutScreens();
    ASSERT_TRUE(HasScreen("frm自定义票据打印"));
    EXPECT_EQ(KindOfScreen("frm自定义票据打印"), ScreenKind::Modal);
}

TEST_F(LayoutPrintFormTest, TheCashiersReceiptFillsTheLayoutsFieldsAndLineSlots) {
    makeLayout("收据", "SJ", false);
    // The total is 100 + 2 * 12.5 = 125.00. The second line does not come from receivables, which
    // is what sets 非日常 to 1 in the draft further down.
    auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout,
                       {line("物业费", 1, Money::Yuan(100)), line("水费", 2, Money::Parse(u"12.5"), false)});
    frm自定义票据打印 f(db(), req);
    f.show();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(box(f, "项目", 1), "物业费");
    EXPECT_EQ(box(f, "金额", 1), "100.00");  // amounts with two decimals, as the total beside them
    EXPECT_EQ(box(f, "项目", 2), "水费");
    EXPECT_EQ(box(f, "金额", 2), "25.00");
    // Row 3 has a slot but no line, so its box has to be empty and not hold a leftover or a zero.
    EXPECT_EQ(box(f, "项目", 3), "");
    EXPECT_EQ(box(f, "付款人"), "Zhang");
    EXPECT_EQ(f.fieldBoxes[size_t(f.intake().sheet.firstField("付款人")) + 1]->text(), "Zhang");  // every box of the name
    EXPECT_EQ(box(f, "合计金额"), "125.00");
    EXPECT_TRUE(f.fieldBoxes[size_t(f.intake().sheet.firstField("合计金额"))]->alignment() & Qt::AlignRight);
    EXPECT_EQ(box(f, "大写"), AmountInChineseCapitals("125.00"));
    EXPECT_EQ(box(f, "备注"), "note");
    EXPECT_EQ(box(f, "地址"), "1-101");
    EXPECT_EQ(box(f, "户名"), "张三户");
    EXPECT_EQ(box(f, "开票日期"), "2024-03-05");
    EXPECT_EQ(box(f, "开票人"), "测试员");
    EXPECT_EQ(box(f, "票据编号"), "<打印完成后自动生成>");
    EXPECT_EQ(box(f, "税额 "), "");  // no caller fills it
    const ReceiptDraft& d = f.draft();
    EXPECT_EQ(d.Total, Money::Yuan(125));
    EXPECT_EQ(d.BookNo, "SJ");
    EXPECT_FALSE(d.Managed);
    ASSERT_EQ(d.Lines.size(), 2u);
    EXPECT_EQ(d.Lines[0].非日常, 0);
    EXPECT_EQ(d.Lines[1].非日常, 1);
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command4->isVisible());
    EXPECT_EQ(f.focusWidget(), f.Command1);
}

TEST_F(LayoutPrintFormTest, ALayoutWithoutASlotForALineOrNotFoundIsRefused) {
    // Rows 1, 2 and 4 exist, so the third of four lines finds no slot. The fourth line would fit
    // in row 4, and the test makes sure that it is not placed there after the refusal.
    makeLayout("收据", "SJ", false, {1, 2, 4});
    auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout,
                       {line("A", 1, Money::Yuan(1)), line("B", 1, Money::Yuan(2)), line("C", 1, Money::Yuan(4)),
                        line("D", 1, Money::Yuan(8))});
    {
        frm自定义票据打印 f(db(), req);
        f.show();
        ASSERT_EQ(ui.texts(), QStringList{kTooFewSlotsText});
        EXPECT_FALSE(f.Command1->isEnabled());
        EXPECT_EQ(box(f, "项目", 2), "B");
        EXPECT_EQ(box(f, "项目", 4), "");  // no line after the refused one
        // 1 + 2 + 4 = 7.00: the refused line is counted in the total although it has no box, and
        // the fourth line's 8 is not.
        EXPECT_EQ(box(f, "合计金额"), "7.00");  // up to and including the refused line
        // Calling the handler directly passes over the disabled button, so this shows that the
        // handler itself refuses to issue.
        f.Command1_Click();
        EXPECT_EQ(issuedRows(), 0);
    }
    ui.clear();
    req.receiptTypeText = "SJ 另一格式";
    frm自定义票据打印 g(db(), req);
    g.show();
    EXPECT_EQ(ui.texts(), QStringList{kLayoutNotFoundText});
    EXPECT_FALSE(g.Command1->isEnabled());
    // Without a layout there are no fields and hence no boxes, so box() must not be used on this
    // form.
    EXPECT_TRUE(g.fieldBoxes.empty());
}

TEST_F(LayoutPrintFormTest, AGeneratedNumberIsSavedPrintedAtTheLayoutsPlaceAndHandedBack) {
    makeLayout("收据", "SJ", false);
    // The row 00000042 has no 流水号. The next number has to be 43, so counting on from the highest
    // 流水号 alone (41 + 1 = 42) would collide with a number already in the book.
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号, 流水号) VALUES ('SJ', '00000041', 41), ('SJ', '00000042', NULL)");
    auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout,
                       {line("物业费", 1, Money::Yuan(100)), line("水费", 2, Money::Parse(u"12.5"), false)});
    frm自定义票据打印 f(db(), req);
    f.show();
    toPdf(f, "generated.pdf");
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    // req.result points to an optional that the form fills. The test reads it through its own
    // request: one dereference reaches the optional, the second the PrintResult inside, so
    // has_value() has to be checked first.
    ASSERT_TRUE(req.result->has_value()) << ui.lastText().toStdString();
    const PrintResult r = **req.result;
    EXPECT_EQ(r.book, "SJ");
    EXPECT_EQ(r.number, "00000043");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(ui.texts(), QStringList{"是否正常打印票据了？"});

    const qint64 id = idOf("SJ", "00000043");
    EXPECT_EQ(r.receiptId, id);
    EXPECT_EQ(column("流水号", id).toInt(), 43);
    EXPECT_EQ(column("开票部门编号", id).toString(), "D01");
    EXPECT_EQ(column("开票日期", id).toString(), "2024-03-05");
    EXPECT_EQ(column("收款日期", id).toString(), "2024-03-07");
    EXPECT_EQ(column("预开", id).toInt(), 0);
    EXPECT_EQ(column("付款人", id).toString(), "Zhang");
    EXPECT_EQ(column("地址", id).toString(), "1-101");
    EXPECT_EQ(column("备注", id).toString(), "note");
    EXPECT_EQ(Money::FromVariant(column("金额", id)), Money::Yuan(125));
    EXPECT_EQ(column("开票人", id).toString(), "测试员");
    EXPECT_EQ(column("收款人", id).toString(), "测试员");
    EXPECT_EQ(column("收款方式", id).toString(), "现金");
    // ORDER BY ID returns the lines in the order they were written, which has to be the order on
    // the receipt: 物业费 first, then 水费.
    QSqlQuery q = db().exec("SELECT 项目, 数量, 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 非日常, 票据编号, 入库单编号 "
                            "FROM 票据开票数据 WHERE 票据id = ? ORDER BY ID", {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "物业费");
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 1);
    EXPECT_EQ(Money::FromVariant(q.value(3)), Money::Yuan(100));
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.06);
    EXPECT_EQ(Money::FromVariant(q.value(5)), Money::Parse(u"5.66"));
    EXPECT_EQ(q.value(6).toString(), "5101");
    EXPECT_EQ(q.value(8).toInt(), 0);
    EXPECT_EQ(q.value(9).toString(), "00000043");
    EXPECT_EQ(q.value(10).toString(), "SJ");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "水费");
    EXPECT_EQ(Money::FromVariant(q.value(2)), Money::Parse(u"12.5"));
    EXPECT_EQ(q.value(8).toInt(), 1);
    EXPECT_FALSE(q.next());

    // The number replaces the placeholder on the sheet and on paper, at the layout's millimetres.
    EXPECT_EQ(box(f, "票据编号"), "00000043");
    const auto words = PdfWordsInMm(tempPath("generated.pdf"));
    // Returns the first word with exactly this text. A missing word is reported here and an empty
    // PdfWord returned, so the position checks that follow can still run without an invalid
    // access.
    auto find = [&](const QString& t) {
        for (const auto& w : words)
            if (w.text == t) return w;
        ADD_FAILURE() << "missing " << t.toStdString();
        return PdfWord{};
    };
    const auto number = find("00000043");
    // Positions are compared within 1 mm, because the edge of a printed glyph need not coincide
    // exactly with the edge of its box. The expected 130 and 10 are the L and T that makeLayout
    // gave 票据编号.
    EXPECT_NEAR(number.xMin, 130, 1);
    EXPECT_NEAR(number.yMin, 10, 1);
    const auto total = find("125.00");
    EXPECT_NEAR(total.xMax, 150, 1);  // right-aligned: ends at L + W
    EXPECT_NEAR(total.yMin, 90, 1);
    const auto title = find("RECEIPT");
    EXPECT_NEAR(title.xMin, 70, 1);
    EXPECT_NEAR(title.yMin, 8, 1);
}

TEST_F(LayoutPrintFormTest, AGeneratedReceiptNotPrintedIsPrintedAgainOrVoidedOnExit) {
    makeLayout("收据", "SJ", false);
    auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout, {line("物业费", 1, Money::Yuan(100))});
    {
        frm自定义票据打印 f(db(), req);
        f.show();
        toPdf(f, "a.pdf");
        // Answering No keeps the saved receipt and its number. The second click only prints again,
        // which is why one row in 票据 and one in 票据开票数据 remain after both.
        ui.answers = {MsgResult::No};
        f.Command1_Click();
        EXPECT_EQ(f.Command1->text(), "重新打印");
        EXPECT_EQ(ui.lastText(), "请确认打印机处于正常,然后按[重新打印]按钮");
        ui.answers = {MsgResult::Yes};
        f.Command1_Click();
        ASSERT_TRUE(req.result->has_value());
        EXPECT_EQ((*req.result)->number, "00000001");
        EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ'"), 1);
        EXPECT_EQ(count("票据开票数据"), 1);
    }
    ui.clear();
    // Both forms are built from the same request, so the first form's result is still in the
    // optional. Without the reset, the later check that the voided receipt hands nothing back
    // would see the old value.
    req.result->reset();
    frm自定义票据打印 g(db(), req);
    g.show();
    toPdf(g, "b.pdf");
    // The answers are used in order: No to whether the print went well, Ok to the request to check
    // the printer, No to the question on leaving.
    ui.answers = {MsgResult::No, MsgResult::Ok, MsgResult::No};
    g.Command1_Click();
    g.Command2_Click();  // answered No: stays open, nothing voided
    EXPECT_TRUE(g.isVisible());
    // The first form used up 00000001, so this receipt is 00000002, saved before the print was
    // declined and still valid while the form stays open.
    const qint64 id = idOf("SJ", "00000002");
    EXPECT_TRUE(column("作废日期", id).isNull());
    ui.answers = {MsgResult::Yes};
    g.reject();  // Escape or the close button: the same exit
    EXPECT_FALSE(g.isVisible());
    EXPECT_FALSE(req.result->has_value());
    EXPECT_EQ(column("作废原因", id).toString(), "打印失败");
    EXPECT_EQ(column("作废人", id).toString(), "测试员");
    EXPECT_FALSE(column("作废日期", id).isNull());
}

// The screen keeps its step itself: a caption changed from outside neither skips the numbering
// nor spares the saved receipt from being voided on exit.
TEST_F(LayoutPrintFormTest, TheButtonsCaptionDecidesNothing) {
    makeLayout("收据", "SJ", false);
    auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout, {line("物业费", 1, Money::Yuan(100))});
    frm自定义票据打印 f(db(), req);
    f.show();
    toPdf(f, "a.pdf");
    // Sets the reprint caption before anything has been saved. A form that judged its step by the
    // caption would skip the save, and idOf would then find no row.
    f.Command1->setText("重新打印");
    ui.answers = {MsgResult::No};
    f.Command1_Click();  // numbers and saves all the same
    const qint64 id = idOf("SJ", "00000001");
    ASSERT_GT(id, 0);
    EXPECT_EQ(f.Command1->text(), "重新打印");
    // The opposite case: the receipt is saved, but the caption no longer says so. Leaving still
    // has to void it.
    f.Command1->setText("Reprint");
    ui.answers = {MsgResult::Yes};
    f.Command2_Click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(column("作废原因", id).toString(), "打印失败");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ'"), 1);
}

TEST_F(LayoutPrintFormTest, CancellingLeavesTheResultEmptyAndNoIssuedRow) {
    makeLayout("收据", "SJ", false);
    auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout, {line("物业费", 1, Money::Yuan(100))});
    frm自定义票据打印 f(db(), req);
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(req.result->has_value());
    // No row at all, issued or not: a generated number comes into being only on printing, so
    // opening and leaving the form uses none up.
    EXPECT_EQ(count("票据"), 0);
}

TEST_F(LayoutPrintFormTest, AManagedBookNumberIsChosenIssuedAndAFailedPrintIsVoided) {
    stockBook();
    makeLayout("收据", "ZS", true, {1, 2, 3}, "D02");  // a managed layout of another department
    auto req = cashier("ZS 收据", ReceiptKind::ManagedLayout, {line("物业费", 1, Money::Yuan(100))});
    // A pre-issued receipt is not yet paid. The checks at the end therefore expect 预开 = 1 with
    // 收款日期, 收款人 and 收款方式 all null, although the request carries a collect date and a method.
    req.receipt.header.preIssue = true;
    frm自定义票据打印 f(db(), req);
    f.show();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(f.Panel6->text(), "ZS 收据");
    EXPECT_TRUE(f.Command4->isVisible());
    ASSERT_EQ(f.Combo1->count(), 1);
    EXPECT_EQ(f.Combo1->itemText(0), "B001 收据");
    ASSERT_EQ(f.Combo2->count(), 3);
    EXPECT_EQ(f.Combo2->currentText(), "0001");
    EXPECT_FALSE(f.Command1->isEnabled());  // until a number is confirmed
    EXPECT_EQ(box(f, "票据编号"), "<打印完成后自动生成>");
    for (QLineEdit* b : f.fieldBoxes)  // every box shows its whole value
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();

    f.Command4_Click();
    EXPECT_TRUE(f.Picture4->isVisible());
    // Takes 0002 instead of the preselected 0001, so that a print using the first free number and
    // not the confirmed one would be noticed.
    f.Combo2->setCurrentIndex(1);
    f.Command5_Click();
    EXPECT_FALSE(f.Picture4->isVisible());
    ASSERT_TRUE(f.Command1->isEnabled());

    // Not printed: the spoiled form is voided under its number and never offered again.
    toPdf(f, "m1.pdf");
    // On a managed book the number is already on the form in the printer, so a failed print cannot
    // be repeated under it as a generated one can. The number is voided at once, and another has
    // to be chosen and confirmed before the print button works again.
    ui.answers = {MsgResult::No};
    f.Command1_Click();
    const qint64 spoiled = idOf("B001", "0002");
    EXPECT_EQ(column("作废原因", spoiled).toString(), "打印错误");
    EXPECT_FALSE(column("作废日期", spoiled).isNull());
    EXPECT_TRUE(ui.texts().contains("票据0002（票据簿B001）已作废，作废原因：打印错误。"));
    EXPECT_EQ(ui.lastText(), "请确认打印机处于正常，并处理作废的票据后，根据打印机上的票据编号选择票据，然后进行打印");
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_TRUE(f.Picture4->isVisible());
    EXPECT_TRUE(f.Command6->isVisible());
    EXPECT_EQ(f.Combo2->findText("0002"), -1);
    // Another sheet the printer spoiled is voided in the panel.
    const qint64 jammed = idOf("B001", "0001");
    // Looked up by text because the list was rebuilt after 0002 was voided, so earlier indexes no
    // longer hold.
    f.Combo2->setCurrentIndex(f.Combo2->findText("0001"));
    ui.answers = {MsgResult::No};
    f.Command6_Click();
    EXPECT_TRUE(column("作废日期", jammed).isNull());
    ui.answers = {MsgResult::Yes};
    f.Command6_Click();
    EXPECT_EQ(ui.lastText(), "确认要作废0001 这张单据");
    EXPECT_EQ(column("作废原因", jammed).toString(), "打印错误");
    // The panel stores the user code here, while voiding a generated receipt on exit stores the
    // user's name, 测试员. Whoever reads 作废人 has to expect both.
    EXPECT_EQ(column("作废人", jammed).toString(), "1001");
    EXPECT_EQ(f.Combo2->count(), 1);
    EXPECT_EQ(f.Combo2->currentText(), "0003");

    f.Combo2->setCurrentIndex(0);  // 0003, the next form in the printer
    f.Command5_Click();
    // A second file keeps this print apart from the spoiled one, so the text checked at the end
    // comes from 0003 alone.
    toPdf(f, "m2.pdf");
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    ASSERT_TRUE(req.result->has_value());
    EXPECT_EQ((*req.result)->book, "B001");
    EXPECT_EQ((*req.result)->number, "0003");
    const qint64 id = idOf("B001", "0003");
    EXPECT_EQ((*req.result)->receiptId, id);
    EXPECT_EQ(column("预开", id).toInt(), 1);
    EXPECT_EQ(column("开票日期", id).toString(), "2024-03-05");
    EXPECT_TRUE(column("收款日期", id).isNull());
    EXPECT_TRUE(column("收款人", id).isNull());
    EXPECT_TRUE(column("收款方式", id).isNull());
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 票据编号 = '0003' AND 入库单编号 = 'B001'", {id}), 1);
    // Of the three stocked numbers two were voided, so just the one confirmed print may count as a
    // valid issued receipt.
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL AND 作废日期 IS NULL"), 1);
    // The chosen number is what went on paper, never the placeholder.
    EXPECT_EQ(box(f, "票据编号"), "0003");
    const QString printed = PdfText(tempPath("m2.pdf"));
    EXPECT_TRUE(printed.contains("0003"));
    EXPECT_FALSE(printed.contains("自动生成"));
}

// The layout print screen's issue tests the department's closed date as the cashier does:
// a receipt dated on or before it is not issued, on a managed or a generated number.
TEST_F(LayoutPrintFormTest, NoReceiptIsIssuedIntoAClosedPeriod) {
    stockBook();
    // The closed date equals the issue date, which tests the boundary: a receipt dated on the
    // closed day itself is already refused.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', ?)", {kPrintFormIssue.toString("yyyy-MM-dd")});
    ReceiptDraft managed;
    managed.Managed = true;
    managed.IssueDate = managed.CollectDate = kPrintFormIssue;
    const ReceiptIssueResult m = IssueLayoutReceipt(db(), managed, {}, {idOf("B001", "0001"), "B001", "0001"}, "D01", "甲");
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.message, "该月已封帐,不能收款!");
    ReceiptDraft generated;
    generated.BookNo = "SJ";
    generated.IssueDate = generated.CollectDate = kPrintFormIssue;
    EXPECT_FALSE(IssueLayoutReceipt(db(), generated, {}, {}, "D01", "甲").ok);
    EXPECT_EQ(issuedRows(), 0);
    // The refusal also leaves no row behind in the generated book, so no number is used up by it.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ'"), 0);
}

TEST_F(LayoutPrintFormTest, TwoWorkstationsNeverIssueTheSameNumber) {
    stockBook();
    std::unique_ptr<Db> second = openSecond();
    ReceiptDraft generated;
    generated.BookNo = "SJ";
    generated.IssueDate = generated.CollectDate = kPrintFormIssue;
    // Copied before the first issue, so both workstations start from the same draft and neither
    // knows of the other's number.
    ReceiptDraft other = generated;
    const ReceiptIssueResult a = IssueLayoutReceipt(db(), generated, {}, {}, "D01", "甲");
    const ReceiptIssueResult b = IssueLayoutReceipt(*second, other, {}, {}, "D01", "乙");
    ASSERT_TRUE(a.ok && b.ok) << a.message.toStdString() << b.message.toStdString();
    EXPECT_EQ(a.number, "00000001");
    EXPECT_EQ(b.number, "00000002");

    ReceiptDraft managed;
    managed.Managed = true;
    managed.IssueDate = managed.CollectDate = kPrintFormIssue;
    ReceiptDraft managed2 = managed;
    const ChosenReceiptNumber chosen{idOf("B001", "0001"), "B001", "0001"};
    EXPECT_TRUE(IssueLayoutReceipt(db(), managed, {}, chosen, "D01", "甲").ok);
    ReceiptBoxTexts boxes;
    boxes.payer = "乙方";
    // The second workstation still holds 0001 as its choice, although the first has just issued
    // it. The issue has to notice this at the moment of saving, since the choice was made earlier.
    const ReceiptIssueResult late = IssueLayoutReceipt(*second, managed2, boxes, chosen, "D01", "乙");
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.message.contains("已被其他工作站使用")) << late.message.toStdString();
    EXPECT_EQ(column("开票人", chosen.id).toString(), "甲");
    // The first issue passed empty box texts, so 付款人 is null. Had the refused issue written
    // anything, its payer would show up here.
    EXPECT_TRUE(column("付款人", chosen.id).isNull());
    // An issued number is no longer voided as free.
    EXPECT_FALSE(VoidFreeReceiptNumber(*second, chosen.id, "1002"));
    EXPECT_TRUE(column("作废日期", chosen.id).isNull());

    // On the screen: the chosen number taken meanwhile is refused and the list refreshed.
    makeLayout("收据", "ZS", true);
    auto req = cashier("ZS 收据", ReceiptKind::ManagedLayout, {line("物业费", 1, Money::Yuan(100))});
    frm自定义票据打印 f(db(), req);
    f.show();
    // 0001 was issued above, so the list starts at 0002. Confirming it reserves nothing in the
    // database: the other connection can still issue it in the next step.
    ASSERT_EQ(f.Combo2->currentText(), "0002");
    f.Command5_Click();
    ReceiptDraft meanwhile = managed;
    ASSERT_TRUE(IssueLayoutReceipt(*second, meanwhile, {}, {idOf("B001", "0002"), "B001", "0002"}, "D01", "乙").ok);
    toPdf(f, "taken.pdf");
    f.Command1_Click();
    EXPECT_TRUE(ui.lastText().contains("已被其他工作站使用")) << ui.lastText().toStdString();
    EXPECT_FALSE(req.result->has_value());
    EXPECT_EQ(f.Combo2->count(), 1);
    EXPECT_EQ(f.Combo2->currentText(), "0003");
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_EQ(column("开票人", idOf("B001", "0002")).toString(), "乙");
}

TEST_F(LayoutPrintFormTest, ExchangeAndRenovationReceiptsComeFromTheCallersTypedLines) {
    const qint64 layout = makeLayout("换票", "HP", false);
    // Adds quantity and price slots to row 1, at T = 38 like the row's other slots. Row 2 has
    // none, so only the first line's quantity and price can be checked.
    db().exec("INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) "
              "VALUES (?, '数量', 80, 38, 20, 1, '宋体', 10.5, 0), (?, '单价', 100, 38, 20, 1, '宋体', 10.5, 0)",
              {layout, layout});
    struct Case {
        QString role;
        std::vector<CallerReceiptLine> lines;
        QString total;        // empty: refused
        int placed;           // lines on the sheet
        int savedLines;       // 票据开票数据 rows written
        QString amount;       // the first line's amount as it prints (as at the desk)
        QString quantity, price;  // the first line's quantity and price as they print
    };
    // A quantity or price that is no number prints as the caller has it.
    const std::vector<Case> cases = {
        {kInternalExchangePrintRole, {{"物业费", "", "", "1", "1,200.00", "1,200.00"}, {"水费", "", "", "", "", " 300"}}, "1500.00", 2, 0, "1200.00", "1", "1200.00"},
        {kExchangePrintRole, {{"物业费", "", "", "", "", "50"}, {"", "", "", "", "", "9"}, {"电费", "", "", "", "", "7"}}, "50.00", 1, 0, "50.00", "", ""},
        {kRenovationPrintRole, {{"装修押金", "", "", "2", "1，000", "2,000.5"}}, "2000.50", 1, 1, "2000.50", "2", "1000.00"},
        {kInternalExchangePrintRole, {{"维修费", "", "套", "一套", "面议", "80"}}, "80.00", 1, 0, "80.00", "一套", "面议"},
        {kInternalExchangePrintRole, {{"物业费", "", "", "", "", "12x"}}, "", 0, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role.toStdString() + " " + c.lines.front().金额.toStdString());
        ui.clear();
        ReceiptPrintRequest req;
        req.role = c.role;
        CallerReceiptData data;
        data.layoutName = "换票";
        data.payer = "Li";
        data.lines = c.lines;
        data.issueDate = QDate(2023, 12, 30);
        req.callerReceipt = data;
        frm自定义票据打印 f(db(), req);
        f.show();
        if (c.total.isEmpty()) {
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_TRUE(ui.lastText().contains("12x"));
            EXPECT_FALSE(f.Command1->isEnabled());
            continue;
        }
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
        EXPECT_EQ(box(f, "合计金额"), c.total);
        EXPECT_EQ(box(f, "付款人"), "Li");
        EXPECT_EQ(box(f, "开票日期"), "2023-12-30");
        // These callers get a placeholder worded differently from the cashier's.
        EXPECT_EQ(box(f, "票据编号"), "<打印时自动生成>");
        EXPECT_EQ(box(f, "项目", 1), c.lines[0].项目);
        EXPECT_EQ(box(f, "金额", 1), c.amount);
        EXPECT_EQ(box(f, "数量", 1), c.quantity);
        EXPECT_EQ(box(f, "单价", 1), c.price);
        EXPECT_EQ(box(f, "项目", 2), c.placed >= 2 ? c.lines[1].项目 : QString());
        toPdf(f, "x.pdf");
        ui.answers = {MsgResult::Yes};
        f.Command1_Click();
        ASSERT_TRUE(req.result->has_value());
        const QString printed = PdfText(tempPath("x.pdf"));
        // An empty text is contained in every string, so this check has weight only for the cases
        // with a quantity and a price.
        for (const QString& shown : {c.quantity, c.price}) EXPECT_TRUE(printed.contains(shown)) << shown.toStdString();
        const qint64 id = (*req.result)->receiptId;
        EXPECT_EQ((*req.result)->book, "HP");
        EXPECT_EQ(column("开票日期", id).toString(), "2023-12-30");
        // The caller hands over a single date, which serves as both issue and collect date.
        EXPECT_EQ(column("收款日期", id).toString(), "2023-12-30");
        EXPECT_EQ(column("收款方式", id).toString(), "现金");
        EXPECT_EQ(Money::FromVariant(column("金额", id)), Money::Parse(c.total));
        EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {id}), c.savedLines);
        // Only the renovation role writes line rows. The typed "1，000" has to arrive there as the
        // number 1000, not as text.
        if (c.savedLines) {
            EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 项目 = '装修押金' AND 数量 = 2 AND 单价 = 1000 "
                            "AND 非日常 = 1", {id}),
                      1);
        }
    }
}

TEST_F(LayoutPrintFormTest, TheClerkPrintsWithTheKeyboard) {
    makeLayout("收据", "SJ", false);
    auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout, {line("物业费", 1, Money::Yuan(100))});
    frm自定义票据打印 f(db(), req);
    f.show();
    // Key events and focus need an active window, so the test stops here if it cannot get one.
    ASSERT_TRUE(ActivateWindow(&f));
    toPdf(f, "k.pdf");
    // The payer box is edited by keyboard and stored as typed.
    QLineEdit* payer = f.fieldBoxes[size_t(f.intake().sheet.firstField("付款人"))];
    payer->setFocus();
    payer->selectAll();
    QTest::keyClicks(payer, "Wang");
    QTest::keyClick(payer, Qt::Key_Return);  // Enter in a box prints nothing
    // No answer has been queued at this point and no number taken: Return in a box must not
    // trigger the print button as a dialog's default button would.
    EXPECT_EQ(count("票据"), 0);
    f.Command1->setFocus();
    ui.answers = {MsgResult::Yes};
    QTest::keyClick(f.Command1, Qt::Key_Return);
    ASSERT_TRUE(req.result->has_value());
    EXPECT_EQ(column("付款人", (*req.result)->receiptId).toString(), "Wang");
    EXPECT_TRUE(PdfText(tempPath("k.pdf")).contains("Wang"));
}

TEST_F(LayoutPrintFormTest, ALostConnectionIsReopenedAndTheSaveAndTheVoidAreTriedAgain) {
    stockBook();
    makeLayout("收据", "ZS", true);
    // Opened before the first loss, because on PostgreSQL the server process of the first
    // connection is ended from this one.
    std::unique_ptr<Db> second = openSecond();
    // On PostgreSQL the first connection reports its own process id and the second ends that
    // process, so the form finds out only at its next statement. On the other database the handle
    // is simply closed.
    auto loseConnection = [&] {
        if (isPostgres())
            second->exec("SELECT pg_terminate_backend(?)", {db().scalar("SELECT pg_backend_pid()")});
        else
            db().raw().close();
    };
    auto req = cashier("ZS 收据", ReceiptKind::ManagedLayout, {line("物业费", 1, Money::Yuan(100))});
    frm自定义票据打印 f(db(), req);
    f.show();
    ASSERT_EQ(f.Combo2->currentText(), "0001");
    loseConnection();
    ui.answers = {MsgResult::Yes};
    f.Command6_Click();  // voids 0001 on the second attempt, without a message
    EXPECT_EQ(ui.texts(), QStringList{"确认要作废0001 这张单据"});
    EXPECT_EQ(column("作废原因", idOf("B001", "0001")).toString(), "打印错误");
    EXPECT_EQ(f.Combo2->currentText(), "0002");

    f.Command5_Click();
    toPdf(f, "lost.pdf");
    loseConnection();
    ui.clear();
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();  // the save is undone by the loss and made again
    ASSERT_TRUE(req.result->has_value()) << ui.lastText().toStdString();
    EXPECT_EQ((*req.result)->number, "0002");
    EXPECT_EQ(ui.texts(), QStringList{"是否正常打印票据了？"});
    // Exactly one line row shows that the repeated save did not add to anything left from the
    // first attempt.
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '0002'"), 1);
}

// A caller other than the cashier on a layout of managed books: the number is chosen from
// the layout's own books before printing, never refused for want of a number panel.
TEST_F(LayoutPrintFormTest, AnotherCallerOnAManagedLayoutChoosesANumberOfItsBooks) {
    makeLayout("换票", "ZS", true);
    stockBook();
    ReceiptPrintRequest req;
    req.role = kInternalExchangePrintRole;
    CallerReceiptData data;
    data.layoutName = "换票";
    data.payer = "Li";
    data.lines = {{"物业费", "", "", "", "", "80"}};
    req.callerReceipt = data;
    frm自定义票据打印 f(db(), req);
    f.show();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_FALSE(f.Command1->isEnabled());
    ASSERT_FALSE(f.Command4->isHidden());
    ASSERT_EQ(f.Combo1->count(), 1);
    EXPECT_EQ(f.Combo1->currentText(), "B001 换票");
    EXPECT_EQ(f.Combo2->currentText(), "0001");
    f.Command4_Click();
    // As with the cashier, the second number is taken so that the result shows the choice and not
    // the preselection.
    f.Combo2->setCurrentIndex(1);
    f.Command5_Click();
    ASSERT_TRUE(f.Command1->isEnabled());
    toPdf(f, "m.pdf");
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    ASSERT_TRUE(req.result->has_value()) << ui.texts().join('|').toStdString();
    EXPECT_EQ((*req.result)->book, "B001");
    EXPECT_EQ((*req.result)->number, "0002");
    EXPECT_EQ(column("付款人", idOf("B001", "0002")).toString(), "Li");
    EXPECT_EQ(Money::FromVariant(column("金额", idOf("B001", "0002"))), Money::Yuan(80));
    EXPECT_EQ(issuedRows(), 1);
}

// Without a printer the print fails; the clerk then chooses another printer (a PDF file here)
// and prints the same number again. Leaving instead voids it and says which and why.
TEST_F(LayoutPrintFormTest, AfterAFailedPrintAnotherPrinterPrintsTheSameNumber) {
    makeLayout("收据", "SJ", false);
    // Both passes start alike and part after the failed print: one changes the printer and prints,
    // the other leaves the form.
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "leave" : "reprint");
        // The lines refer to their receipt through 票据id, so they are deleted first. With the book
        // empty again, both passes expect the number 00000001.
        db().exec("DELETE FROM 票据开票数据");
        db().exec("DELETE FROM 票据");
        ui.clear();
        auto req = cashier("SJ 收据", ReceiptKind::GeneratedLayout, {line("物业费", 1, Money::Yuan(100))});
        frm自定义票据打印 f(db(), req);
        f.show();  // no printer: the clerk is asked, and cancels
        EXPECT_EQ(f.Label2->text(), "选择打印机：未安装打印机");
        f.Command1_Click();
        // The failure text is the last but one message, since another follows it. The size is
        // checked first so that the index cannot go below zero.
        ASSERT_GE(ui.texts().size(), 2);
        EXPECT_EQ(ui.texts()[ui.texts().size() - 2],
                  "打印出错：打印机不能打印（未安装打印机）。\n票据00000001（票据簿SJ）已保存，可按[选择打印机]换一台打印机或PDF文件后重新打印。");
        EXPECT_EQ(f.Command1->text(), "重新打印");
        if (leave) {
            ui.answers = {MsgResult::Yes};
            f.Command2_Click();
            EXPECT_EQ(ui.lastText(), "票据00000001（票据簿SJ）已作废，作废原因：打印失败。");
            EXPECT_EQ(column("作废原因", idOf("SJ", "00000001")).toString(), "打印失败");
            EXPECT_FALSE(req.result->has_value());
            continue;
        }
        // Queues the answer to the printer choice. The file is created in ui.printFolder, not in
        // the folder that toPdf uses.
        ui.printerChoices = {"again.pdf"};
        f.Command3_Click();
        EXPECT_TRUE(f.Label2->text().endsWith("again.pdf"));
        ui.answers = {MsgResult::Yes};
        f.Command1_Click();
        ASSERT_TRUE(req.result->has_value());
        EXPECT_EQ((*req.result)->number, "00000001");
        EXPECT_EQ(count("票据"), 1);
        // The receipt records its tax, the sum of its lines' (100.00 at 6 %).
        EXPECT_EQ(Money::FromVariant(column("税额", idOf("SJ", "00000001"))), Money::Parse(u"5.66"));
        EXPECT_TRUE(PdfText(QDir(ui.printFolder).filePath("again.pdf")).contains("00000001"));
    }
}
