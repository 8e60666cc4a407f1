#include "common/flex_grid.h"
#include "exchange_fixture.h"
#include "ledger/receipts.h"
#include "invoicing/invoice_settings_files.h"
#include "exchange/receipt_swap.h"
#include "exchange/swap_form.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
SwapLine SwapLineOf(const QString& item, const QString& amount, const QString& tax = QStringLiteral("0")) {
    SwapLine l;
    l.cells[kSwapItem] = item;
    l.cells[kSwapQuantity] = "1";
    l.cells[kSwapPrice] = amount;
    l.cells[kSwapAmount] = amount;
    l.cells[kSwapRate] = "0.06";
    l.cells[kSwapTax] = tax;
    l.cells[kSwapItemCode] = "01";
    return l;
}

SwapPage SwapPageOf(const QString& book, const QString& number, const QString& amount) {
    SwapPage p;
    p.book = book;
    p.number = number;
    p.lines = {SwapLineOf("物业管理费", amount)};
    return p;
}

class SwapScreen : public ExchangeTest {};
}  // namespace

// Keeping pages in no-print mode: a book and a number are needed, and one book's number only once.
TEST_F(SwapScreen, PagesKeptAndTotalled) {
    SwapPages pages;
    EXPECT_EQ(pages.checkNew(SwapPageOf("", "", "1"), true).message, "请选择票据簿及票据编号");
    EXPECT_EQ(pages.checkNew(SwapPageOf("FP01", "", "1"), true).message, "请选择票据簿编号及票据编号");
    EXPECT_TRUE(pages.checkNew(SwapPageOf("", "", "1"), false).message.isEmpty());  // print mode checks nothing
    pages.keepNew(SwapPageOf("FP01", "20000002", "100"));
    pages.keepNew(SwapPageOf("NB01", "20000002", "50.5"));  // the same number in another book
    EXPECT_EQ(pages.checkNew(SwapPageOf("FP01", "20000002", "1"), true).message, "票据编号【20000002】已经被使用，请选择其他票据编号");
    EXPECT_TRUE(pages.checkChange(1, SwapPageOf("FP01", "20000002", "1"), true).message.isEmpty());
    EXPECT_EQ(pages.checkChange(2, SwapPageOf("FP01", "20000002", "1"), true).field, SwapKeepCheck::Field::Number);
    pages.keepNew(SwapPageOf("FP01", "20000003", "0"));
    EXPECT_EQ(pages.totalAmount().toString(), "150.50");
}

// The frame: the office and its tax settings, the default type, the issuer, the switches.
TEST_F(SwapScreen, TheFrameSetsItselfUp) {
    ASSERT_EQ(SaveInvoiceDefaultReceiptType("02 增值税普通发票"), "");
    db().exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '测试员')");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 职能部门代号) VALUES ('P01', 'D01')");
    db().exec("INSERT INTO 岗位员工new (员工代号, 岗位代号) VALUES ('1001', 'P01')");
    frm票据调换处理 f(db());
    EXPECT_EQ(f.Panel[1]->text(), "D01 测试部门");
    EXPECT_EQ(f.Panel[3]->text(), "收费员");
    EXPECT_FALSE(f.Combo6->isEnabled());
    EXPECT_EQ(f.Combo6->currentText(), "01 东城管理处");
    EXPECT_EQ(f.taxSettings().size(), 3u);
    EXPECT_EQ(f.Combo4->currentText(), "02 增值税普通发票");
    EXPECT_EQ(f.Combo1->count(), 1);  // FP01
    EXPECT_EQ(f.Text3[4]->text(), "测试员");
    EXPECT_EQ(f.Text3[5]->text(), "2026-12-17");
    EXPECT_EQ(f.Label1_13->text(), "第 1 份共 0 份");
    // The search panel shows its captions, dates and types whole, also after the list was widened and restored.
    f.resize(1280, 800);
    f.show();
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::processEvents();
        for (QWidget* w : std::initializer_list<QWidget*>{f.Check3, f.DTPicker1[0], f.DTPicker1[1], f.Combo2})
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        f.Label2_Click();
        f.Label2_Click();
    }

    struct Step {
        QCheckBox* box;
        bool on;
        bool command10, combo3;
    } steps[] = {{f.Check4, true, true, false}, {f.Check5, true, true, true}, {f.Check5, false, true, false},
                 {f.Check4, false, false, false}};
    for (const Step& s : steps) {
        s.box->setChecked(s.on);
        if (s.box == f.Check4) f.Check4_Click();
        else f.Check5_Click();
        EXPECT_EQ(f.Command10->isEnabled(), s.command10);
        EXPECT_EQ(f.Combo3->isEnabled(), s.combo3);
        EXPECT_EQ(f.Command9->isEnabled(), s.combo3);
    }
    f.Text3[5]->setText("不是日期");
    f.Command10_Click();
    EXPECT_EQ(f.MonthView1->selectedDate(), QDate(2026, 12, 17));
    f.Command4->click();  // nothing to commit: the clerk is told what is missing
    EXPECT_EQ(ui.lastText(), "请先查询并选定要调换的原票据。");
}

// 下一张 keeps the page on screen and starts a blank one with the page's header; 上一张 shows a
// kept page again with its own number and row.
TEST_F(SwapScreen, NextAndPreviousPage) {
    frm票据调换处理 f(db());
    f.Check4->setChecked(true);
    f.Check4_Click();
    f.Combo4->setCurrentIndex(f.Combo4->findText("02 增值税普通发票"));
    f.Combo4_Click();
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    EXPECT_EQ(f.Text4->text(), "20000001");
    f.下一张();
    EXPECT_EQ(f.pages().count(), 0);  // a page without lines is not kept
    f.Text3[6]->setText("张三");
    f.screenLines() = {SwapLineOf("物业管理费", "100", "5.66")};
    f.showScreenLines();
    f.List1_Click(f.List1->item(1));  // 20000002
    const qint64 second = f.Text4->property("Tag").toLongLong();
    f.下一张();
    ASSERT_EQ(f.pages().count(), 1);
    EXPECT_EQ(f.Label1_13->text(), "第 2 份共 1 份");
    EXPECT_EQ(f.Text3[7]->text(), "0");
    EXPECT_EQ(f.Text3[6]->text(), "张三");  // the header of the page before
    EXPECT_EQ(f.Text3[9]->text(), "100.00");
    // The same number on the next page is refused; another one is kept.
    f.screenLines() = {SwapLineOf("停车费", "50.5")};
    f.showScreenLines();
    f.Text4->setText("20000002");
    f.下一张();
    EXPECT_EQ(ui.lastText(), "票据编号【20000002】已经被使用，请选择其他票据编号");
    EXPECT_EQ(f.pages().count(), 1);
    EXPECT_EQ(f.pageNumber(), 2);
    f.List1_Click(f.List1->item(2));  // 20000003
    f.下一张();
    EXPECT_EQ(f.Label1_13->text(), "第 3 份共 2 份");
    EXPECT_EQ(f.Text3[9]->text(), "150.50");
    f.上一张();
    f.上一张();
    EXPECT_EQ(f.Label1_13->text(), "第 1 份共 2 份");
    EXPECT_EQ(f.Text4->text(), "20000002");
    EXPECT_EQ(f.Text4->property("Tag").toLongLong(), second);  // its own row, not the book's first free one
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, kSwapItem), "物业管理费");
    EXPECT_EQ(f.Text3[7]->text(), "100.00");
}

// The finishing operations: the next free number of a book; a page stored on the receipt a print
// screen issued; a layout receipt's lines made non-daily; both linked to the old receipt.
TEST_F(SwapScreen, FinalProcessing) {
    db().exec("UPDATE 票据 SET 流水号 = 12 WHERE 票据编号 = '00000003' AND 入库单编号 = 'NB01'");
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('NB01', '00000013')");
    EXPECT_EQ(NextFreeBookNumber(db(), "NB01"), "00000014");
    EXPECT_EQ(NextFreeBookNumber(db(), "ZDSJ09"), "00000001");

    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 票据编号 = '20000002'").toLongLong();
    {
        Transaction t(db());
        ledger::MarkIssued(db(), clerk(), {id, "FP01", "20000002"}, "2026-12-17", ledger::NotTested("the dialog"));
        t.commit();
    }
    SwapPage page = SwapPageOf("FP01", "20000002", "106");
    page.lines[0].cells[kSwapTax] = "6";
    page.lines.push_back(SwapLineOf("", ""));  // an empty 项目 ends the lines
    page.payer = "张三";
    page.method = "转账";
    page.issueDate = page.collectDate = "2026-12-17";
    FinishSwapReceipt(db(), clerk(), {"FP01", "20000002", id}, page, "NB01", "00000001");
    EXPECT_EQ(count("票据 WHERE ID = ? AND 收款方式 = '转账' AND 金额 = 106 AND 税额 = 6 AND 被换票入库单编号 = 'NB01' "
                    "AND 被换票票据编号 = '00000001' AND 开票人 = '测试员'",
                    {id}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 税额 = 6 AND 税率 = 0.06 AND 非日常 = 1", {id}), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {id}), 1);
    // Done twice, it is refused: the receipt has its lines.
    EXPECT_THROW(FinishSwapReceipt(db(), clerk(), {"FP01", "20000002", id}, page, "NB01", "00000001"), DbError);

    const qint64 layout = issued("NB01", "00000009", "2026-12-17", {"停车费|202612|1|50|50|0|0|04"});
    db().exec("UPDATE 票据开票数据 SET 非日常 = 0 WHERE 票据id = ?", {layout});
    FinishSwapLayoutReceipt(db(), clerk(), {"NB01", "00000009", layout}, "NB01", "00000002");
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 非日常 = 1", {layout}), 1);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 被换票票据编号 = '00000002'", {layout}), 1);
}

// A book whose numbers are not managed gives its next free number as the red-letter number:
// past numbers stored without serial, its row inserted and tagged, the next call one further.
TEST_F(SwapScreen, TheNextFreeNumberOfAnUnmanagedBookIsTakenAsTheRedLetterNumber) {
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('WG01', '00000001'), ('WG01', '00000002')");
    frm票据调换处理 f(db());
    f.无管理收据编号获取("WG01");
    EXPECT_EQ(f.Text6->text(), "00000003");
    const qint64 id = f.Text6->property("Tag").toLongLong();
    EXPECT_EQ(count("票据 WHERE ID = ? AND 入库单编号 = 'WG01' AND 票据编号 = '00000003' AND 开票日期 IS NULL AND 作废日期 IS NULL", {id}),
              1);
    f.无管理收据编号获取("WG01");
    EXPECT_EQ(f.Text6->text(), "00000004");
    EXPECT_NE(f.Text6->property("Tag").toLongLong(), id);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'WG01'"), 4);
}
