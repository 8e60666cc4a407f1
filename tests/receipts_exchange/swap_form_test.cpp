#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/values.h"
#include "exchange_fixture.h"
#include "invoicing/invoice_dialog.h"
#include "invoicing/invoice_dialog_form.h"
#include "invoicing/invoice_dialog_register.h"
#include "invoicing/invoice_folders.h"
#include "invoicing/invoice_numbering.h"
#include "exchange/swap_form.h"
#include "receipt_layouts/layout_print_form.h"
#include "receipt_layouts/layout_register.h"
#include "support/keys.h"
#include "support/main_window_size.h"
#include "support/screen_faults.h"
#include "receipt_layouts/receipt_draft.h"
#include "support/widgets.h"
#include "support/tax_control_setup.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QStyleOption>
#include <QTreeWidget>

namespace {

class SwapClerk : public ExchangeTest {
protected:
    // The internal receipts of December 2026 queried by their dates, and the first one chosen.
    void chooseFirstOfDecember(frm票据调换处理& f) {
        f.Combo2->setCurrentIndex(f.Combo2->findText("04 内部收据"));
        f.Combo2_Click();
        f.Check3->setChecked(true);
        f.DTPicker1[0]->setDate(QDate(2026, 12, 1));
        f.DTPicker1[1]->setDate(QDate(2026, 12, 31));
        f.Command1_Click();
        ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
        f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0)->child(0));
    }
};

}  // namespace

// The tax invoice of November (212.00, tax 12.00) is swapped for two invoices of 112.00 and
// 100.00 with a red-letter invoice, printed through the fake tax-control program; the clerk
// works by keyboard.
TEST_F(SwapClerk, AnInvoiceSwappedForTwoWithARedLetterInvoiceByKeyboard) {
    threeReceipts();
    RegisterInvoiceDialogScreens();
    db().exec("UPDATE 设置管理处 SET 编号字 = 7, 起始编号 = 1 WHERE GYD_DH = '01'");
    const auto taxControl = StartTaxControl(tempPath(""), "01", "02 增值税普通发票", 20000005);
    ASSERT_TRUE(taxControl);

    frm票据调换处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.Combo4->currentText(), "02 增值税普通发票");

    // The search type, the payer's condition, 查询 by Enter in the payer box.
    f.Combo2->setFocus();
    f.Combo2->setCurrentIndex(f.Combo2->findText("02 增值税普通发票"));
    f.Combo2_Click();
    EXPECT_TRUE(f.Check5->isEnabled());
    TabTo(f.Check1);
    PressKey(f.Check1, Qt::Key_Space);
    TabTo(f.SearchPayer);
    TypeText(f.SearchPayer, "张");
    PressKey(f.SearchPayer, Qt::Key_Return);
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->text(0), "FP01");
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->child(0)->text(0), "20000001<张三>");
    EXPECT_TRUE(FocusComesTo(f.TreeView1));
    PressKey(f.TreeView1, Qt::Key_Return);  // shows the old receipt
    ASSERT_TRUE(f.oldReceipt());
    EXPECT_EQ(f.Text3[13]->text(), "212.00");
    EXPECT_EQ(f.Text3[0]->text(), "张三");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 0), "物业管理费");

    // Page 1: the line taken, its quantity set to 1 at 106: 106.00.
    EXPECT_TRUE(FocusComesTo(f.MSFlexGrid1));
    PressKey(f.MSFlexGrid1, Qt::Key_Return);  // takes the line; the editor opens on 摘要
    ASSERT_EQ(f.screenLines().size(), 1u);
    EXPECT_TRUE(FocusComesTo(f.Text5));
    PressKey(f.Text5, Qt::Key_Return);  // 摘要 kept
    PressKey(Qt::Key_Return);  // 单位 kept
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText(f.Text5, "1x");   // the letter is refused
    PressKey(Qt::Key_Return);
    EXPECT_EQ(f.screenLines()[0].cells[kSwapAmount], "106.00");
    EXPECT_EQ(f.screenLines()[0].cells[kSwapTax], "6.00");
    EXPECT_TRUE(ui.lastText().contains("只能输入数字和小数点")) << ui.lastText().toStdString();
    TabTo(f.Command3[0]);
    PressKey(f.Command3[0], Qt::Key_Return);  // 下一张
    EXPECT_EQ(f.pages().count(), 1);
    EXPECT_EQ(f.Label1_13->text(), "第 2 份共 1 份");

    // Page 2: the same line, quantity 1 again: 106.00.
    f.MSFlexGrid1->setFocus();
    PressKey(f.MSFlexGrid1, Qt::Key_Return);
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText(f.Text5, "1");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(f.screenLines()[0].cells[kSwapAmount], "106.00");
    TabTo(f.Command3[0]);
    PressKey(f.Command3[0], Qt::Key_Return);
    EXPECT_EQ(f.pages().count(), 2);
    EXPECT_EQ(f.Text3[9]->text(), "212.00");

    // 开具负票, then 确定/打印: the red-letter invoice first, then each new invoice.
    TabTo(f.Check5);
    PressKey(f.Check5, Qt::Key_Space);
    EXPECT_TRUE(f.Check5->isChecked());
    InvoiceDialogDriver driver;
    driver.start();
    TabTo(f.Command4);
    PressKey(f.Command4, Qt::Key_Return);
    taxControl->stop();
    ASSERT_EQ(driver.failure, "");
    EXPECT_EQ(driver.captions, QStringList({"票据调换负发票打印", "票据调换新发票打印", "票据调换新发票打印"}));
    EXPECT_EQ(driver.totals[0], "价税合计：-212.00元     税额：-12.00元");
    EXPECT_EQ(driver.totals[1], "价税合计：106.00元     税额：6.00元");
    EXPECT_EQ(taxControl->errors(), QStringList());
    EXPECT_EQ(ui.lastText(), "更换票据完成") << ui.texts().join(" | ").toStdString();

    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000005' AND 退款原因 = '红冲 FP01 20000001' AND 金额 = -212 AND 税额 = -12 "
                    "AND 无需打印票据 = 0"),
              1);
    EXPECT_EQ(count("票据 WHERE 票据编号 IN ('20000006', '20000007') AND 金额 = 106 AND 税额 = 6 AND 被换票票据编号 = '20000001' "
                    "AND 开票日期 = '2026-12-17'"),
              2);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 IN ('20000005', '20000006', '20000007') AND 非日常 = 1"), 3);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000001' AND 对应调换票据入库单 = 'FP01' AND 对应调换票据编号 = '20000005'"), 1);
    // The old receipt left the tree; the screen is empty.
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(f.pages().count(), 0);
    EXPECT_EQ(f.Label1_13->text(), "第 0 份共 0 份");
    UnregisterScreen(kInvoiceDialogForm);
}

// No-print mode refuses an incomplete number and a red-letter number among the new ones; the
// messages of the search and the line editing.
TEST_F(SwapClerk, NoPrintRefusalsAndTheSearchMessages) {
    threeReceipts();
    frm票据调换处理 f(db());
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "请选择票据类型");
    f.Combo2->setCurrentIndex(f.Combo2->findText("04 内部收据"));
    f.Combo2_Click();
    EXPECT_FALSE(f.Check5->isEnabled());
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "请选择查询条件");
    f.Check3->setChecked(true);
    f.DTPicker1[0]->setDate(QDate(2026, 12, 1));
    f.DTPicker1[1]->setDate(QDate(2026, 12, 31));
    f.Command1_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    ASSERT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 2);
    f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0)->child(0));  // NB01 00000001: 物业管理费 200, 停车费 100
    f.Combo4->setCurrentIndex(-1);
    f.MSFlexGrid1_Click();
    EXPECT_EQ(ui.lastText(), "请先确定新票据的票据类型");
    f.Combo4->setCurrentIndex(f.Combo4->findText("04 内部收据"));
    f.Combo4_Click();
    f.Check4->setChecked(true);
    f.Check4_Click();
    f.Combo1->setCurrentIndex(f.Combo1->findText("NB01"));
    f.Combo1_Click();
    EXPECT_EQ(f.Text4->text(), "00000003");
    for (int row : {1, 2}) {
        f.MSFlexGrid1->setRow(row);
        f.MSFlexGrid1_Click();
    }
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();  // the same item again: no second line
    EXPECT_EQ(f.screenLines().size(), 2u);
    f.下一张();
    ASSERT_EQ(f.pages().count(), 1);
    // The commit in no-print mode, the total right: saved on NB01 00000003.
    f.Command4_Click();
    EXPECT_EQ(ui.lastText(), "更换票据完成");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000003' AND 金额 = 300 AND 无需打印票据 = 1"), 1);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000001' AND 内换日期 = '2026-12-17'"), 1);
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 1);
}

// Both line grids show large amounts whole: each column of money is as wide as its widest
// amount; the hidden columns stay hidden.
TEST_F(SwapClerk, LineGridsShowLargeAmountsWhole) {
    issued("NB01", "00000001", "2026-12-05",
           {"物业管理费|202612|1|99999999.99|99999999.99|0|0|01", "停车费|202601-202612|3|9999999.99|29999999.97|0.09|2477064.20|04"});
    frm票据调换处理 f(db());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    chooseFirstOfDecember(f);
    if (HasFatalFailure()) return;
    f.Combo4->setCurrentIndex(f.Combo4->findText("04 内部收据"));
    f.Combo4_Click();
    for (int row : {1, 2}) {
        f.MSFlexGrid1->setRow(row);
        f.MSFlexGrid1_Click();
    }
    ASSERT_EQ(f.screenLines().size(), 2u);
    for (const FlexGrid* g : {f.MSFlexGrid1, f.MSFlexGrid2}) {
        SCOPED_TRACE(g->objectName().toStdString());
        ASSERT_EQ(g->rows(), 3);
        EXPECT_EQ(g->textMatrix(1, kSwapAmount), "99999999.99");
        EXPECT_EQ(g->textMatrix(2, kSwapAmount), "29999999.97");
        for (int row = 0; row < 3; ++row)
            for (int col : {kSwapItem, kSwapSummary, kSwapQuantity, kSwapPrice, kSwapAmount, kSwapRate, kSwapTax})
                EXPECT_TRUE(ShowsWhole(*g, row, col));
        for (int col : {kSwapSpare, kSwapItemCode, kSwapGoodsCode, kSwapGoodsName}) EXPECT_EQ(g->colWidth(col), 0);
    }
}

// A receipt issued at the cashier on another department's layout of managed books: both type
// lists offer that layout as "编号字 格式名称" (the department's own layout with generated numbers
// too, another department's not); the receipt is found and swapped for one printed on the same
// layout, numbered from the department's own book of it.
TEST_F(SwapClerk, AReceiptOnAnotherDepartmentsManagedLayoutIsFoundAndSwapped) {
    RegisterReceiptLayoutScreens();
    const auto layout = [&](const char* name, const char* code, int managed) {
        const qint64 id = db().insertReturningId("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                                 "VALUES ('D02', ?, 120, 180, ?, ?, 50) RETURNING ID",
                                                 {QString::fromUtf8(name), code, managed});
        const QString sql = "INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) VALUES (?, ?, ?, ?, ?, ?, '宋体', 10.5, 0)";
        for (int r : {1, 2}) {
            db().exec(sql, {id, "项目", 15, 30 + 8 * r, 50, r});
            db().exec(sql, {id, "金额", 120, 30 + 8 * r, 30, r});
        }
        db().exec(sql, {id, "合计金额", 120, 60, 30, 1});
    };
    layout("西城收据", "XS", 1);
    layout("西城自编", "XZ", 0);
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('XS01', 'XS')");
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY1', 'XS01')");
    for (const char* n : {"00000001", "00000002", "00000003"}) MakeReceipt(db(), {.book = "XS01", .number = n});
    issued("XS01", "00000001", "2026-12-05", {"物业管理费|202612|1|100|100|0|0|01", "停车费|202612|1|50|50|0|0|04"});

    frm票据调换处理 f(db());
    f.show();
    const QStringList offered = {"02 增值税普通发票", "04 内部收据", "ZDSJ01 东城收据", "XS 西城收据"};
    for (QComboBox* list : {f.Combo2, f.Combo4}) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
        EXPECT_EQ(entries, offered);
    }
    f.Combo2->setCurrentIndex(offered.indexOf("XS 西城收据"));
    f.Combo2_Click();
    EXPECT_EQ(f.Combo3->count(), 1);  // the layout's books the department holds
    f.Check2->setChecked(true);
    f.SearchNumber->setText("00000001");
    f.Command1_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1) << ui.texts().join(" | ").toStdString();
    QTreeWidgetItem* book = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(book->text(0), "XS01");
    ASSERT_EQ(book->childCount(), 1);
    EXPECT_EQ(book->child(0)->text(0), "00000001<张三>");
    f.TreeView1_NodeClick(book->child(0));
    ASSERT_TRUE(f.oldReceipt());
    EXPECT_EQ(f.Text3[13]->text(), "150.00");

    f.Combo4->setCurrentIndex(offered.indexOf("XS 西城收据"));
    f.Combo4_Click();
    EXPECT_EQ(f.Text4->text(), "<自动生成>");
    for (int row : {1, 2}) {
        f.MSFlexGrid1->setRow(row);
        f.MSFlexGrid1_Click();
    }
    ASSERT_EQ(f.screenLines().size(), 2u);
    QString chosenBook, chosenNumber;
    const ModalWatch printShown = OnNextModal<frm自定义票据打印>([&](frm自定义票据打印* d) {
        d->printer().setOutputFormat(QPrinter::PdfFormat);
        d->printer().setOutputFileName(tempPath("xs.pdf"));
        d->Command4_Click();  // 票据选择
        chosenBook = d->Combo1->currentText();
        chosenNumber = d->Combo2->currentText();
        d->Command5_Click();
        ui.answers = {MsgResult::Yes};
        d->Command1_Click();  // 打印
    });
    f.Command4_Click();  // 确定/打印
    EXPECT_TRUE(printShown.handled());
    ASSERT_EQ(ui.lastText(), "更换票据完成") << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(chosenBook.startsWith("XS01")) << chosenBook.toStdString();
    EXPECT_EQ(chosenNumber, "00000002");
    EXPECT_TRUE(PdfText(tempPath("xs.pdf")).contains("150.00"));
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'XS01' AND 票据编号 = '00000002' AND 金额 = 150 AND 开票部门编号 = 'D01' "
                    "AND 被换票入库单编号 = 'XS01' AND 被换票票据编号 = '00000001'"),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'XS01' AND 票据编号 = '00000002' AND 非日常 = 1"), 2);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'XS01' AND 票据编号 = '00000001' AND 内换日期 = '2026-12-17'"), 1);
}

// The clerk's swap date stays when a receipt type is chosen; the issue-date range takes typed
// digits; a search that finds nothing says why, also for another department's receipts.
TEST_F(SwapClerk, TheSwapDateStaysTypedDatesAreTakenAndAnEmptySearchSaysWhy) {
    threeReceipts();
    frm票据调换处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Text3[5]->setFocus();
    f.Text3[5]->selectAll();
    TypeText(f.Text3[5], "2026-12-20");
    f.Combo2->setFocus();
    while (f.Combo2->currentText() != "04 内部收据" && f.Combo2->currentIndex() < f.Combo2->count() - 1) PressKey(f.Combo2, Qt::Key_Down);
    f.Combo2_Click();
    EXPECT_EQ(f.Text3[5]->text(), "2026-12-20");
    TabTo(f.Check3);
    PressKey(f.Check3, Qt::Key_Space);
    TabTo(f.DTPicker1[0]);
    QTest::keyClicks(f.DTPicker1[0], "20261201");
    EXPECT_EQ(f.DTPicker1[0]->date(), QDate(2026, 12, 1));
    TabTo(f.DTPicker1[1]);
    QTest::keyClicks(f.DTPicker1[1], "20261209");
    EXPECT_EQ(f.DTPicker1[1]->date(), QDate(2026, 12, 9));
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 1);  // 00000001 of 2026-12-05
    f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0)->child(0));
    EXPECT_EQ(f.Text3[5]->text(), "2026-12-20");

    // The manager of another department: nothing of his own, and told why.
    gDeptCode = "D00";
    gDeptName = "公司总部";
    ui.clear();
    f.Command1_Click();
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(ui.lastText(), "没有找到可以调换的票据：只查询本部门（公司总部）开出的、尚未作废、退票或调换的“04 内部收据”票据"
                             "（开票日期在2026-12-01至2026-12-09之间）。\n其他部门开出的票据符合这些条件，须由开票的部门调换。");
}

// 确定/打印 says what is missing, and takes the page on screen without 下一张; its print
// window is left by Escape, and a refusal there names that way out. Nothing is saved.
TEST_F(SwapClerk, ConfirmedWithoutNextTheOnScreenPageIsPrintedAndThePrintWindowLeftByEscape) {
    threeReceipts();
    RegisterInvoiceDialogScreens();
    frm票据调换处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Command4_Click();
    EXPECT_EQ(ui.lastText(), "请先查询并选定要调换的原票据。");

    chooseFirstOfDecember(f);  // NB01 00000001: 300.00
    if (HasFatalFailure()) return;
    ASSERT_TRUE(f.oldReceipt());
    f.Command4_Click();
    EXPECT_EQ(ui.lastText(), "还没有新票据：请从原票据的项目中选取新票据的项目，再按“确定/打印”。");

    f.Combo4->setCurrentIndex(f.Combo4->findText("02 增值税普通发票"));
    f.Combo4_Click();
    for (int row : {1, 2}) {
        f.MSFlexGrid1->setRow(row);
        f.MSFlexGrid1_Click();
    }
    ASSERT_EQ(f.screenLines().size(), 2u);
    ASSERT_EQ(f.pages().count(), 0);
    bool shown = false, leftByEscape = false, cancelShown = false;
    QString refusal;
    const ModalWatch printShown = OnNextModal<frm增值税发票打印>([&](frm增值税发票打印* d) {
        shown = true;
        cancelShown = d->Command3->isVisible();
        while (!d->Combo1->currentText().startsWith("02") && d->Combo1->currentIndex() < d->Combo1->count() - 1)
            QTest::keyClick(d->Combo1, Qt::Key_Down);
        QTest::keyClick(d->Command1, Qt::Key_Return);  // 批量导出文件: office 01 has no interface folders
        refusal = ui.lastText();
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
        leftByEscape = !d->isVisible();
    });
    TabTo(f.Command4);
    PressKey(f.Command4, Qt::Key_Return);
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.pages().count(), 1);
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(refusal.contains("按取消打印后，在日常收费处理中按[开票项目设置]按钮")) << refusal.toStdString();
    EXPECT_TRUE(leftByEscape);
    EXPECT_EQ(count("票据 WHERE 被换票票据编号 = '00000001'"), 0);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000001' AND 内换日期 IS NULL"), 1);
    UnregisterScreen(kInvoiceDialogForm);
}

// On the demo estate, as 张明 of 东城物业部, by keyboard: an internal receipt of 150.00 found by
// its issue dates is swapped, line by line, for a receipt of the department's receipt book,
// numbered outside the program (无需打印).
class DemoSwap : public DbTest {};
TEST_F(DemoSwap, AnInternalReceiptSwappedForAReceiptByKeyboard) {
    LoadDemoData(db());
    SetLoginRecord({"1001", "张明", "D01", "东城物业部", "P01", "收费员", "K1", "管理处", "C2", "操作岗位"});
    frm票据调换处理 f(db());
    f.resize(1280, 800);
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Combo2->setFocus();
    while (f.Combo2->currentText() != "04 内部收据" && f.Combo2->currentIndex() < f.Combo2->count() - 1) PressKey(f.Combo2, Qt::Key_Down);
    ASSERT_EQ(f.Combo2->currentText(), "04 内部收据");
    TabTo(f.Check3);
    PressKey(f.Check3, Qt::Key_Space);
    TabTo(f.DTPicker1[0]);
    QTest::keyClicks(f.DTPicker1[0], "20200101");
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // 查询
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    EXPECT_TRUE(FocusComesTo(f.TreeView1));
    PressKey(f.TreeView1, Qt::Key_Down);
    PressKey(f.TreeView1, Qt::Key_Right);
    PressKey(f.TreeView1, Qt::Key_Down);
    PressKey(Qt::Key_Return);  // the first receipt of the book
    ASSERT_TRUE(f.oldReceipt());
    EXPECT_EQ(f.Text3[10]->text(), "NB2026001");
    const QString oldNumber = f.Text3[11]->text();
    EXPECT_EQ(f.Text3[13]->text(), "150.00");
    ASSERT_EQ(f.oldReceipt()->lines.size(), 2u);

    TabTo(f.Combo4);
    while (f.Combo4->currentText() != "01 收款收据" && f.Combo4->currentIndex() < f.Combo4->count() - 1) PressKey(f.Combo4, Qt::Key_Down);
    ASSERT_EQ(f.Combo4->currentText(), "01 收款收据");
    TabTo(f.Check4);
    PressKey(f.Check4, Qt::Key_Space);  // 无需打印
    TabTo(f.Combo1);
    PressKey(f.Combo1, Qt::Key_Down);   // the book, with its next free number
    EXPECT_EQ(f.Combo1->currentText(), "SJ2026001");
    const QString newNumber = f.Text4->text();
    ASSERT_FALSE(newNumber.isEmpty());
    for (int row : {1, 2}) {  // each line taken as it stands
        f.MSFlexGrid1->setFocus();
        f.MSFlexGrid1->setRow(row);
        PressKey(f.MSFlexGrid1, Qt::Key_Return);
        EXPECT_TRUE(FocusComesTo(f.Text5));
        PressKey(f.Text5, Qt::Key_Escape);
    }
    ASSERT_EQ(f.screenLines().size(), 2u);
    TabTo(f.Command3[0]);
    PressKey(f.Command3[0], Qt::Key_Return);  // 下一张 keeps the page
    ASSERT_EQ(f.pages().count(), 1);
    TabTo(f.Command4);
    PressKey(f.Command4, Qt::Key_Return);  // 确定/打印
    ASSERT_EQ(ui.lastText(), "更换票据完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ2026001' AND 票据编号 = ? AND 金额 = 150 AND 无需打印票据 = 1 "
                    "AND 被换票入库单编号 = 'NB2026001' AND 被换票票据编号 = ?",
                    {newNumber, oldNumber}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'SJ2026001' AND 票据编号 = ? AND 非日常 = 1", {newNumber}), 2);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB2026001' AND 票据编号 = ? AND 内换日期 IS NOT NULL", {oldNumber}), 1);
    // A swap with printing numbers its export by the offices' numbering rule, and exchanges files
    // in the folders the demo start writes (scripts/demo-tax-folders; a written file stays).
    QProcess script;
    script.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    script.start("bash", {QStringLiteral(TV_SCRIPTS_DIR "/demo-tax-folders")});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    for (const char* office : {"01", "02"}) {
        const std::optional<TakenInvoiceNumber> n = TakeInvoiceExportNumber(db(), office);
        ASSERT_TRUE(n) << office;
        EXPECT_EQ(n->text(), "88800000001");
        const InvoiceFolders folders = ReadInvoiceFolders(office);
        EXPECT_TRUE(folders.at(InvoiceFolders::Manual).endsWith(QStringLiteral("/税控接口/%1/手动导入").arg(office)));
        for (const QString& folder : folders.paths) {
            EXPECT_EQ(CheckExchangeFolder(folder), "") << folder.toStdString();
            EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        }
    }
    InvoiceFolders mine;
    mine.paths = {tempPath("e"), tempPath("r"), tempPath("b"), tempPath("m")};
    ASSERT_EQ(SaveInvoiceFolders("01", mine), "");
    script.start("bash", {QStringLiteral(TV_SCRIPTS_DIR "/demo-tax-folders")});
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_EQ(ReadInvoiceFolders("01").at(InvoiceFolders::Manual), tempPath("m"));
}

namespace {
// The room a box gives its text, and the text's width.
int TextRoom(QLineEdit& box) {
    QStyleOptionFrame opt;
    opt.initFrom(&box);
    opt.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &box) : 0;
    const QRect r = box.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &box);
    return r.width() - box.textMargins().left() - box.textMargins().right() - 2 * 2;  // QLineEdit's inner margin
}
int TextRoom(QComboBox& box) {
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    opt.frame = box.hasFrame();
    opt.currentText = box.currentText();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box).width();
}
template <typename Box>
::testing::AssertionResult ShowsWhole(Box& box, const QString& text) {
    const int need = box.fontMetrics().horizontalAdvance(text), room = TextRoom(box);
    if (room >= need) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << box.objectName().toStdString() << ": \"" << text.toStdString() << "\" needs " << need
                                         << " pixels, the box shows " << room;
}
}  // namespace

// On the demo estate at the main window's size: the red-letter invoice's book and number the
// clerk picks (无需打印) show whole before 确定.
TEST_F(DemoSwap, TheRedLetterInvoicesBookAndNumberShowWhole) {
    LoadDemoData(db());
    SetLoginRecord({"1001", "张明", "D01", "东城物业部", "P01", "收费员", "K1", "管理处", "C2", "操作岗位"});
    auto* f = new frm票据调换处理(db());
    const auto window = ShowAtMainWindowSize(f);
    f->Combo2->setCurrentIndex(f->Combo2->findText("02 增值税普通发票"));
    f->Combo2_Click();
    f->Check4->click();  // 无需打印
    f->Check5->click();  // 开具负票
    ASSERT_TRUE(f->Combo3->isEnabled());
    f->Combo3->setCurrentIndex(f->Combo3->findText("FP2026001"));
    ASSERT_GE(f->Combo3->currentIndex(), 0);
    f->Combo3_Click();
    ASSERT_FALSE(f->Text6->text().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShowsWhole(*f->Combo3, "FP2026001"));
    EXPECT_TRUE(ShowsWhole(*f->Text6, f->Text6->text()));
    EXPECT_EQ(WidgetsOutsideScreen(f), QStringList());
}

// On the demo estate, as 张明: the desk receipt of 12 November 2026 (物业管理费 and 公共能耗费 of
// July to September 2025) swapped for a tax invoice printed through the tax-control exchange in
// the folders the demo start writes; the print window starts on the invoice type it shows.
TEST_F(DemoSwap, ADeskReceiptSwappedForAPrintedInvoice) {
    LoadDemoData(db());
    SetLoginRecord({"1001", "张明", "D01", "东城物业部", "P01", "收费员", "K1", "管理处", "C2", "操作岗位"});
    RegisterInvoiceDialogScreens();
    QProcess script;
    script.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    script.start("bash", {QStringLiteral(TV_SCRIPTS_DIR "/demo-tax-folders")});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const InvoiceFolders folders = ReadInvoiceFolders("01");
    FakeTaxControl taxControl(folders.at(InvoiceFolders::Export), folders.at(InvoiceFolders::Result));
    taxControl.setNextInvoiceNumber(1002);
    taxControl.setNumberDigits(8);
    taxControl.start();
    const Money total = Money::FromVariant(
        db().scalar("SELECT 金额 FROM 票据 WHERE 入库单编号 = 'SJ2026901' AND 票据编号 = '00000901'"));

    frm票据调换处理 f(db());
    f.resize(1280, 800);
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Combo2->setCurrentIndex(f.Combo2->findText("01 收款收据"));
    f.Combo2_Click();
    f.Check3->setChecked(true);
    f.DTPicker1[0]->setDate(QDate(2026, 11, 1));
    f.DTPicker1[1]->setDate(QDate(2026, 11, 30));
    f.Command1_Click();
    QTreeWidgetItem* node = nullptr;
    for (int b = 0; b < f.TreeView1->topLevelItemCount(); ++b)
        for (int i = 0; i < f.TreeView1->topLevelItem(b)->childCount(); ++i)
            if (f.TreeView1->topLevelItem(b)->text(0) == "SJ2026901" &&
                f.TreeView1->topLevelItem(b)->child(i)->text(0).startsWith("00000901"))
                node = f.TreeView1->topLevelItem(b)->child(i);
    ASSERT_TRUE(node);
    f.TreeView1_NodeClick(node);
    ASSERT_TRUE(f.oldReceipt());
    ASSERT_EQ(f.oldReceipt()->lines.size(), 2u);
    f.Combo4->setCurrentIndex(f.Combo4->findText("02 增值税普通发票"));
    f.Combo4_Click();
    for (int row : {1, 2}) {
        f.MSFlexGrid1->setRow(row);
        f.MSFlexGrid1_Click();
    }
    ASSERT_EQ(f.screenLines().size(), 2u);

    InvoiceDialogDriver driver;
    driver.start();
    f.Command4_Click();  // 确定/打印
    taxControl.stop();
    ASSERT_EQ(driver.failure, "");
    EXPECT_EQ(driver.captions, QStringList({"票据调换新发票打印"}));
    EXPECT_FALSE(ui.texts().contains("请选择票据类型"));
    EXPECT_EQ(taxControl.errors(), QStringList());
    ASSERT_EQ(ui.lastText(), "更换票据完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP2026001' AND 票据编号 = '00001002' AND 金额 = ? AND 开票日期 IS NOT NULL "
                    "AND 被换票入库单编号 = 'SJ2026901' AND 被换票票据编号 = '00000901'",
                    {QVariant::fromValue(total)}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'FP2026001' AND 票据编号 = '00001002' AND 非日常 = 1"), 2);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ2026901' AND 票据编号 = '00000901' AND 内换日期 IS NOT NULL"), 1);
    UnregisterScreen(kInvoiceDialogForm);
}

// A receipt of 1,232,377.20 swapped for one on the department's layout: the page's 金额 and the
// swap's 换票金额合计 show the amount whole (not "…377.20"), and the layout prints the lines, the total and the
// address as the desk's print of the same layout does.
TEST_F(SwapClerk, AmountsShowWholeAndTheLayoutPrintsAsAtTheDesk) {
    const qint64 layout = db().scalar("SELECT ID FROM 票据自定义格式 WHERE 格式名称 = '东城收据'").toLongLong();
    const QString sql = "INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) VALUES (?, ?, ?, ?, 30, ?, '宋体', 10.5, 0)";
    for (int r : {1, 2})
        for (const char* slot : {"项目", "数量", "单价", "金额"}) db().exec(sql, {layout, slot, 10, 20 + 8 * r, r});
    for (const char* field : {"付款人", "地址", "合计金额", "备注"}) db().exec(sql, {layout, field, 10, 60, 1});
    issued("NB01", "00000003", "2026-12-12", {"物业管理费|202612|1|1232257.2|1232257.2|0|0|01", "停车费|202612|1|120|120|0|0|04"},
           "转账");

    auto* f = new frm票据调换处理(db());
    const auto window = ShowAtMainWindowSize(f);
    f->Combo2->setCurrentIndex(f->Combo2->findText("04 内部收据"));
    f->Combo2_Click();
    f->Check2->setChecked(true);
    f->SearchNumber->setText("00000003");
    f->Command1_Click();
    ASSERT_EQ(f->TreeView1->topLevelItemCount(), 1);
    f->TreeView1_NodeClick(f->TreeView1->topLevelItem(0)->child(0));
    f->Combo4->setCurrentIndex(f->Combo4->findText("ZDSJ01 东城收据"));
    f->Combo4_Click();
    for (int row : {1, 2}) {
        f->MSFlexGrid1->setRow(row);
        f->MSFlexGrid1_Click();
    }
    f->Text3[22]->setText("换开");
    f->下一张();
    ASSERT_EQ(f->pages().count(), 1);
    f->上一张();
    EXPECT_EQ(f->Text3[7]->text(), "1232377.20");
    EXPECT_EQ(f->Text3[9]->text(), "1232377.20");
    QStringList cut;
    for (const QString& fault : ScreenFaults(f))
        if (fault.contains("1232377.20")) cut << fault;
    EXPECT_EQ(cut, QStringList()) << cut.join(" | ").toStdString();
    EXPECT_TRUE(WidgetsOutsideScreen(f).isEmpty()) << WidgetsOutsideScreen(f).join(" | ").toStdString();

    // The desk's print of the same layout, for the same receipt.
    ReceiptPrintRequest desk;
    desk.role = kCashierPrintRole;
    desk.receiptTypeText = "ZDSJ01 东城收据";
    desk.receipt.kind = ReceiptKind::GeneratedLayout;
    desk.receipt.header.payer = "张三";
    desk.receipt.header.address = "长江路号101室";
    desk.receipt.header.remark = "换开";
    desk.receipt.header.issueDate = QDate(2026, 12, 17);
    for (const auto& [item, amount] : {std::pair{"物业管理费", "1232257.20"}, std::pair{"停车费", "120.00"}}) {
        ReceiptLine l;
        l.项目 = item;
        l.数量 = 1;
        l.单价 = l.金额 = Money::Parse(QString(amount));
        desk.receipt.lines.lines.push_back(l);
    }
    const ReceiptIntake atDesk = TakeCallerReceipt(db(), desk, "D01", gUserName, QDate(2026, 12, 17));
    ASSERT_TRUE(atDesk.printable()) << atDesk.messages.join(" | ").toStdString();
    EXPECT_TRUE(atDesk.sheet.values.contains("1232257.20"));
    EXPECT_TRUE(atDesk.sheet.values.contains("长江路号101室"));

    RegisterReceiptLayoutScreens();
    QVector<QString> swapped;
    const ModalWatch printShown = OnNextModal<frm自定义票据打印>([&](frm自定义票据打印* d) {
        swapped = d->intake().sheet.values;
        d->printer().setOutputFormat(QPrinter::PdfFormat);
        d->printer().setOutputFileName(tempPath("swap.pdf"));
        ui.answers = {MsgResult::Yes};
        d->Command1_Click();  // 打印
    });
    f->Command4_Click();
    EXPECT_TRUE(printShown.handled());
    EXPECT_EQ(swapped, atDesk.sheet.values);
    // The new receipt records what it printed, and the old receipt's payment method.
    ASSERT_EQ(ui.lastText(), "更换票据完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZDSJ01' AND 金额 = 1232377.2 AND 地址 = '长江路号101室' AND 备注 = '换开' "
                    "AND 收款方式 = '转账' AND 被换票票据编号 = '00000003'"),
              1);
}

// The quantity cell takes its whole text as the number (a pasted text too) or refuses it in
// words naming the line and keeps the editor; it is never read by its leading digits.
TEST_F(SwapClerk, AQuantityIsTakenWholeOrRefused) {
    threeReceipts();
    frm票据调换处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Combo2->setCurrentIndex(f.Combo2->findText("04 内部收据"));
    f.Combo2_Click();
    f.Check2->setChecked(true);
    f.SearchNumber->setText("00000001");
    f.Command1_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0)->child(0));  // 物业管理费 2 x 100
    f.Combo4->setCurrentIndex(f.Combo4->findText("04 内部收据"));
    f.Combo4_Click();
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    ASSERT_EQ(f.screenLines().size(), 1u);
    PressKey(f.Text5, Qt::Key_Return);  // 摘要
    PressKey(f.Text5, Qt::Key_Return);  // 单位
    // A full-width digit is read as the digit it is or refused, as every box does.
    const bool fullWidthDigits = IsNumberText(u"１"_qs);
    struct Case {
        QString typed, amount;  // the amount after Enter; empty: refused
    } cases[] = {{"1,5", ""}, {"2x", ""}, {"1e1", ""}, {"", ""}, {"-", ""}, {"１", fullWidthDigits ? "100.00" : ""},
                 {" 1.5 ", "150.00"}, {"2", "200.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.clear();
        f.screenLines()[0].cells[kSwapAmount] = "200.00";
        f.showScreenLines();
        f.Text5->show();
        f.Text5->setText(c.typed);  // pasted: the key filter never saw it
        PressKey(f.Text5, Qt::Key_Return);
        if (c.amount.isEmpty()) {
            EXPECT_EQ(ui.lastText(), QString("第1行（物业管理费）的数量“%1”不是数字，请改正！").arg(c.typed));
            EXPECT_EQ(f.screenLines()[0].cells[kSwapAmount], "200.00");
            EXPECT_TRUE(f.Text5->isVisible());
        } else {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
            EXPECT_EQ(f.screenLines()[0].cells[kSwapAmount], c.amount);
            f.MSFlexGrid2->setRow(1);
            f.MSFlexGrid2->setCol(kSwapQuantity);
            f.MSFlexGrid2_Click();
        }
    }
}
