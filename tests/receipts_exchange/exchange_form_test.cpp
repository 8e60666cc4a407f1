#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/screens.h"
#include "exchange_fixture.h"
#include "exchange/exchange_form.h"
#include "invoicing/invoice_dialog.h"
#include "invoicing/invoice_dialog_form.h"
#include "invoicing/invoice_dialog_register.h"
#include "receipt_layouts/layout_print_form.h"
#include "receipt_layouts/layout_register.h"
#include "support/keys.h"
#include "support/tax_control_setup.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

class ExchangeScreen : public ExchangeTest {
protected:
    static QStringList column(const FlexGrid& g, int c) {
        QStringList out;
        for (int r = 1; r < g.rows(); ++r) out << g.textMatrix(r, c);
        return out;
    }
    // In no-print mode, for an invoice of type 02, the three receipts found and listed.
    static void ListThreeWithoutPrinting(frm内部凭证换税控发票处理& f) {
        f.Check1->setChecked(true);
        f.Check1_Click();
        f.Combo2->setCurrentIndex(f.Combo2->findText("02 增值税普通发票"));
        f.Combo2_Click();
        f.Command12_Click();
        f.Command1_Click();
        for (int i = 0; i < 3; ++i) {
            f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0));
            f.Command3_Click();
        }
    }
};
}  // namespace

// Three internal receipts of 张三 are exchanged for one tax invoice through the tax-control
// program; the invoice of November gets a red-letter invoice. Worked by keyboard.
TEST_F(ExchangeScreen, ThreeReceiptsForOneTaxInvoiceByKeyboard) {
    threeReceipts();
    RegisterInvoiceDialogScreens();
    db().exec("UPDATE 设置管理处 SET 编号字 = 7, 起始编号 = 1 WHERE GYD_DH = '01'");
    const auto taxControl = StartTaxControl(tempPath(""), "01", "02 增值税普通发票", 20000002);
    ASSERT_TRUE(taxControl);

    frm内部凭证换税控发票处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.Combo2->currentText(), "02 增值税普通发票");  // ZPDYPJLX.INI
    EXPECT_FALSE(f.Combo6->isEnabled());                     // one office: chosen, not to change
    EXPECT_EQ(f.Combo6->currentText(), "01 东城管理处");

    PressOn(f.Command12, Qt::Key_Return);  // 票据检索
    ASSERT_TRUE(f.Picture2->isVisible());
    EXPECT_EQ(f.DTPicker1->date(), QDate(2026, 11, 17));
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // 检索
    EXPECT_FALSE(f.Picture2->isVisible());
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 3);
    EXPECT_TRUE(FocusComesTo(f.TreeView1));
    for (int i = 0; i < 3; ++i) {
        PressKey(Qt::Key_Return);  // shows the receipt
        ASSERT_TRUE(f.Command3->isEnabled()) << i;
        TabTo(f.Command3);
        PressKey(f.Command3, Qt::Key_Return);  // 添加至换票列表中 (the question answered Yes)
        EXPECT_TRUE(FocusComesTo(f.TreeView1));
        if (f.TreeView1->topLevelItemCount() > 0 && !f.TreeView1->currentItem())
            f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(0));
    }
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(column(*f.MSFlexGrid2, 2), QStringList({"20000001", "00000001", "00000002"}));
    EXPECT_EQ(column(*f.MSFlexGrid2, 7), QStringList({"√", "否", "否"}));
    EXPECT_EQ(f.MSFlexGrid3->rows(), 5);
    EXPECT_EQ(f.Text7[0]->text(), "张三");
    EXPECT_EQ(f.Text7[5]->text(), "662.00");
    EXPECT_EQ(f.Text7[6]->text(), "41.37");
    ASSERT_TRUE(f.Command5->isEnabled());

    InvoiceDialogDriver driver;
    driver.start();
    TabTo(f.Command5);
    PressKey(f.Command5, Qt::Key_Return);  // 换票确定, both questions answered Yes
    taxControl->stop();
    ASSERT_EQ(driver.failure, "");
    EXPECT_EQ(driver.captions, QStringList({"换票负发票打印", "换票新发票打印"}));
    EXPECT_EQ(driver.totals[0], "价税合计：-212.00元     税额：-12.00元");
    EXPECT_EQ(driver.firstLines[0], "物业服务|-212.00");
    EXPECT_EQ(driver.totals[1], "价税合计：662.00元     税额：41.37元");
    EXPECT_EQ(taxControl->errors(), QStringList());
    EXPECT_TRUE(ui.lastText().startsWith("换票处理完成")) << ui.texts().join(" | ").toStdString();

    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000002' AND 退款原因 = '红冲 FP01 20000001' AND 金额 = -212 AND 税额 = -12 "
                    "AND 开票日期 = '2026-12-17'"),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '20000002' AND 税率 = 0.06 AND 税额 = -12"), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000003' AND 金额 = 662 AND 税额 = 41.37 AND 付款人 = '张三' AND 无需打印票据 = 0"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '20000003'"), 4);
    EXPECT_EQ(count("票据 WHERE 对应调换票据编号 = '20000003'"), 3);
    EXPECT_EQ(count("票据 WHERE 内换票据编号 = '20000003' AND 内换日期 = '2026-12-17'"), 2);
    // The screen is empty for the next exchange.
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    EXPECT_EQ(f.MSFlexGrid3->rows(), 1);
    EXPECT_FALSE(f.Command5->isEnabled());
    UnregisterScreen(kInvoiceDialogForm);
}

// No-print mode: the clerk gives the new invoice's book and number and, for the marked invoice,
// its red-letter invoice's book and number through the list's cell editor.
TEST_F(ExchangeScreen, NoPrintModeWithTheCellEditor) {
    threeReceipts();
    frm内部凭证换税控发票处理 f(db());
    f.show();
    ListThreeWithoutPrinting(f);
    f.Combo3->setCurrentIndex(f.Combo3->findText("FP01"));
    f.Combo3_Click();
    EXPECT_EQ(f.Text3->text(), "20000002");
    // Clicking the number before a book asks for the book; the book, then a number.
    f.MSFlexGrid2_Click(1, 9);
    EXPECT_EQ(ui.lastText(), "请选择票据簿");
    ASSERT_TRUE(f.Text8->isVisible());
    ASSERT_EQ(f.List2->count(), 1);  // the department's own books of the invoice's type
    f.List2_Click(f.List2->findItems("FP01", Qt::MatchExactly).value(0));
    ASSERT_GT(f.List3->count(), 0);
    f.List3_Click(f.List3->findItems("20000002", Qt::MatchExactly).value(0));
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 9), "20000002");
    // The same number as the new invoice's is refused at the commit.
    f.Command5_Click();
    EXPECT_EQ(ui.lastText(), "您所选择的负票与新票据的编号一致，请核对！");
    f.List1_Click(f.List1->findItems("20000004", Qt::MatchExactly).value(0));
    f.Command5_Click();
    ASSERT_TRUE(ui.lastText().startsWith("换票处理完成")) << ui.lastText().toStdString();
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000004' AND 无需打印票据 = 1 AND 金额 = 662"), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000002' AND 退款原因 = '红冲 FP01 20000001'"), 1);
    EXPECT_EQ(f.Text3->text(), "");
}

// The red-letter receipt of a listed invoice numbered at once in the book chosen for it, its
// number shown as the row's 负票号码; the new-receipt grid sized by stored design widths.
TEST_F(ExchangeScreen, ANegativeNumberTakenAtOnceAndColumnsSizedByDesignWidths) {
    threeReceipts();
    frm内部凭证换税控发票处理 f(db());
    f.resize(1200, 800);
    f.show();
    ListThreeWithoutPrinting(f);
    int row = 0;
    for (size_t i = 0; i < f.collection().entries.size(); ++i)
        if (f.collection().entries[i].receipt.number == "20000001") row = int(i) + 1;
    ASSERT_GT(row, 0);
    f.MSFlexGrid2_Click(row, 8);
    f.List2_Click(f.List2->findItems("FP01", Qt::MatchExactly).value(0));
    f.获取负票编号(row);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(row, 9), "00000001");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = '00000001' AND 金额 = -212 AND 作废原因 = '内部换票' "
                    "AND 付款人 = '张三' AND 收款方式 = '现金'"),
              1);

    const double width = PixelsToTwips(f.MSFlexGrid3->width());
    const double other = f.MSFlexGrid3->colWidth(3);
    f.自适应宽度(f.MSFlexGrid3, 2);  // no design widths stored: nothing changes
    EXPECT_EQ(f.MSFlexGrid3->colWidth(3), other);
    f.setDesignWidths(f.MSFlexGrid3, {300, 600, 900}, (width - 240) / 2 + 240);
    f.自适应宽度(f.MSFlexGrid3, 2);
    EXPECT_EQ(f.MSFlexGrid3->colWidth(0), 600);
    EXPECT_EQ(f.MSFlexGrid3->colWidth(1), 1200);
    EXPECT_EQ(f.MSFlexGrid3->colWidth(2), 1800);
    EXPECT_EQ(f.MSFlexGrid3->colWidth(3), other);
}

// On the demo estate, as 张明 of 东城物业部: the household's three receipts are found with the
// default dates and exchanged for one invoice of FP2026001 issued outside the program.
class DemoExchange : public DbTest {};
TEST_F(DemoExchange, TheDemoReceiptsAreExchanged) {
    LoadDemoData(db());
    SetLoginRecord({"1001", "张明", "D01", "东城物业部", "P01", "收费员", "K1", "管理处", "C2", "操作岗位"});
    SetFixedClock(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    frm内部凭证换税控发票处理 f(db());
    f.show();
    f.Command12_Click();
    f.Command1_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 3);
    f.Check1->setChecked(true);
    f.Check1_Click();
    f.Combo2->setCurrentIndex(f.Combo2->findText("02 增值税普通发票"));
    f.Combo2_Click();
    while (f.TreeView1->topLevelItemCount() > 0) {
        f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0));
        f.Command3_Click();
    }
    EXPECT_EQ(ui.texts().filter("未设置").size(), 0);
    f.Combo3->setCurrentIndex(f.Combo3->findText("FP2026001"));
    f.Combo3_Click();
    EXPECT_EQ(f.Text3->text(), "00001002");
    const int marked = f.MSFlexGrid2->textMatrix(1, 2) == "00001001" ? 1 : 3;
    ASSERT_EQ(f.MSFlexGrid2->textMatrix(marked, 7), "√");
    f.MSFlexGrid2_Click(marked, 8);
    f.List2_Click(f.List2->findItems("FP2026001", Qt::MatchExactly).value(0));
    f.List3_Click(f.List3->findItems("00001003", Qt::MatchExactly).value(0));
    f.Command5_Click();
    ASSERT_TRUE(ui.lastText().startsWith("换票处理完成")) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP2026001' AND 票据编号 = '00001002' AND 金额 = 662"), 1);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP2026001' AND 票据编号 = '00001003' AND 退款原因 = '红冲 FP2026001 00001001'"), 1);
    EXPECT_EQ(count("票据 WHERE 对应调换票据编号 = '00001002'"), 3);
    SetFixedClock({});
}

// Print mode on the department's layout with generated numbers: the layout print screen numbers
// and prints the new receipt, the exchange stores its lines and marks the old receipts.
TEST_F(DemoExchange, TwoReceiptsPrintedOnTheDepartmentsLayout) {
    LoadDemoData(db());
    SetLoginRecord({"1001", "张明", "D01", "东城物业部", "P01", "收费员", "K1", "管理处", "C2", "操作岗位"});
    SetFixedClock(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    RegisterReceiptLayoutScreens();
    frm内部凭证换税控发票处理 f(db());
    f.show();
    f.Combo2->setCurrentIndex(f.Combo2->findText("东城物业部收款收据"));
    f.Combo2_Click();
    f.Command12_Click();
    f.Command1_Click();
    for (int i = f.TreeView1->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* n = f.TreeView1->topLevelItem(i);
        if (!n->text(0).startsWith("0000000")) continue;  // the two internal receipts
        f.TreeView1_NodeClick(n);
        f.Command3_Click();
    }
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);
    QString pdf;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<frm自定义票据打印*>(QApplication::activeModalWidget());
        if (!d || d->property("driven").toBool()) return;
        d->setProperty("driven", true);
        pdf = tempPath("layout.pdf");
        d->printer().setOutputFormat(QPrinter::PdfFormat);
        d->printer().setOutputFileName(pdf);
        d->Command1->click();  // 打印; "是否正常打印票据了？" answered Yes
    });
    driver.start();
    f.Command5_Click();
    driver.stop();
    ASSERT_TRUE(ui.lastText().startsWith("换票处理完成")) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(PdfText(pdf).contains("450.00")) << PdfText(pdf).toStdString();
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'ZDSJ01' AND 票据编号 = '00000001'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 金额 = 450 AND 税额 = 29.37 AND 收款方式 = '现金' AND 无需打印票据 = 0 AND ZH_ID IS NOT NULL", {id}), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 非日常 = 1", {id}), 3);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB2026001' AND 内换票据编号 = '00000001' AND 对应调换票据入库单 = 'ZDSJ01'"), 2);
    SetFixedClock({});
}
