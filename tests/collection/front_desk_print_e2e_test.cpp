// The cashier's receipt printing and lookup end to end: the real print and lookup screens
// open modally from the cashier and are driven the way a clerk works them.
#include "common/xlsx.h"
#include "front_desk_fixture.h"
#include "invoicing/invoice_dialog_form.h"
#include "invoicing/invoice_dialog_register.h"
#include "print_file/print_file.h"
#include "print_file/print_file_form.h"
#include "print_file/print_file_register.h"
#include "receipts/receipt_lookup_form.h"
#include "receipts/receipt_lookup_register.h"
#include "support/tax_control_setup.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include "support/wait.h"

namespace {

// Processes events until `done` holds, at most `ms` milliseconds.
bool FrontDeskE2ePump(const std::function<bool()>& done, int ms = kEventWaitMs) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

QStringList FrontDeskE2eListTexts(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

}  // namespace

class FrontDeskPrintE2e : public FrontDeskCollect {
protected:
    void SetUp() override {
        FrontDeskCollect::SetUp();
        if (HasFatalFailure()) return;
        addTax("01", "02", 3, "22210102", "1100301", "自来水");  // water gets a goods code for the invoice
    }

    // Once the cashier has opened its modal screen, `drive` works it as the clerk would.
    // A screen still open afterwards (a failed step, or another screen than expected) is
    // closed, so that the test never waits on it. `reached` tells whether `drive` ran.
    template <class Screen>
    void whenModal(QObject* context, bool& reached, std::function<void(Screen&)> drive) {
        QTimer::singleShot(0, context, [&reached, drive] {
            QWidget* shown = QApplication::activeModalWidget();
            if (auto* screen = dynamic_cast<Screen*>(shown)) {
                reached = true;
                drive(*screen);
            }
            if (auto* d = qobject_cast<QDialog*>(shown); d && d->isVisible()) d->done(QDialog::Rejected);
        });
    }
    // The print-file receipt type "05 机打收据" with book P1 (00000031 to 00000033) and the
    // print file's settings: the default template, files into the folder "导出".
    void usePrintFileReceipts() {
        addReceiptType("05", "机打收据", 0, 1);
        addBook("P1", "05", "D01", 31, 3);
        PrintFileSettings s;
        s.templatePath = EnsureDefaultPrintTemplate();
        s.outputFolder = tempPath("导出") + "/";
        s.taxItem = "0706 租赁业";
        s.invoiceKind = PrintFileInvoiceKinds()[0];
        s.payerCertKind = "6 身份证";
        ASSERT_EQ(SavePrintFileSettings(s), "");
    }
    qint64 receiptId(const QString& book, const QString& number) {
        return db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    }
};

// Kind 1: the cashier's receipt goes through the tax-control dialog and the outside
// program; the clerk confirms the located number and the cashier saves the receipt.
TEST_F(FrontDeskPrintE2e, TaxInvoiceIsIssuedThroughTheTaxControlDialog) {
    RegisterInvoiceDialogScreens();
    const ScreenRegistration invoice{kInvoiceDialogForm};
    addReceiptType("03", "增值税普通发票");
    addBook("ZP", "03", "D01", 10000021, 3);
    db().exec("UPDATE 设置管理处 SET 编号字 = 7, 起始编号 = 1 WHERE GYD_DH = '01'");
    const auto taxControl = StartTaxControl(tempPath(""), "01", "03 增值税普通发票", 10000022);  // the outside program printed on the second form
    ASSERT_TRUE(taxControl);

    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);        // 水费 35.50
    f.MSFlexGrid1_Click(2, 2, true);  // 物业管理费 202401
    f.Command17_Click();
    f.Combo2->setCurrentIndex(f.Combo2->findText("03 增值税普通发票"));
    f.Combo2_Click();
    ASSERT_FALSE(f.Check6->isChecked());
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);

    bool reached = false;
    whenModal<frm增值税发票打印>(&f, reached, [&](frm增值税发票打印& d) {
        d.setPollInterval(10);
        EXPECT_EQ(d.Label1[0]->text(), "发票类型：03 增值税普通发票");
        EXPECT_EQ(d.Combo1->currentText(), "03 增值税普通发票");
        ASSERT_EQ(d.MSFlexGrid1->rows(), 3);
        EXPECT_EQ(d.MSFlexGrid1->textMatrix(1, 0), "自来水");
        EXPECT_EQ(d.MSFlexGrid1->textMatrix(2, 0), "物业服务");
        EXPECT_EQ(d.MSFlexGrid1->textMatrix(2, 1), "202401");
        EXPECT_EQ(d.Label1[2]->text(), "价税合计：141.50元     税额：7.03元");
        EXPECT_EQ(d.MSFlexGrid2->textMatrix(1, 1), "张三");
        EXPECT_EQ(d.MSFlexGrid2->textMatrix(3, 1), "长江路号101室");
        d.Command1->click();
        ASSERT_TRUE(FrontDeskE2ePump([&] { return d.Picture1->isVisible(); })) << ui.texts().join(" | ").toStdString();
        EXPECT_EQ(d.Text1->text(), "10000022");
        EXPECT_EQ(d.Combo2->currentText(), "ZP");
        EXPECT_EQ(FrontDeskE2eListTexts(d.List1), QStringList{"10000021"});  // the skipped form, may be voided
        EXPECT_EQ(ui.lastText(), "请核对票据入库单编号");
        d.Command2->click();  // 打印完成
    });
    ui.answers = {MsgResult::Yes};  // 是否要开始打印票据？
    f.Command1_Click();
    taxControl->stop();
    ASSERT_TRUE(reached) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(taxControl->errors(), QStringList());
    EXPECT_EQ(taxControl->processed().size(), 1);
    EXPECT_EQ(ui.texts().value(0), "是否要开始打印票据？");

    // The receipt row, its lines and the postings are saved on the printed number.
    const qint64 id = receiptId("ZP", "10000022");
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 = ? AND 收款日期 = ? AND 金额 = 141.5 AND 税额 = 7.03 AND 付款人 = '张三' "
                    "AND 地址 = '长江路号101室' AND ZH_ID = ? AND 管理处 = '01' AND 收款方式 = '现金' AND COALESCE(无需打印票据, 0) = 0 "
                    "AND 开票部门编号 = 'D01' AND 作废日期 IS NULL",
                    {id, today(), today(), zh1_}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ? AND 入库单编号 = 'ZP' AND 票据编号 = '10000022' AND 非日常 = 0", {id}), 2);
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ? AND 项目 = '物业管理费' AND 金额 = 106 AND 税额 = 6 AND 摘要 = '202401'", {id}),
              1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 发票号码 = '10000022' AND 票据入库单编号 = 'ZP' AND ZJ_SKRQ = ? "
                    "AND 收款方式 = '现金'",
                    {zh1_, today()}),
              2);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01' AND ZJ_CNY = '202401' AND 收入 = 100", {zh1_}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 2);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZP' AND 开票日期 IS NULL AND 作废日期 IS NULL"), 2);  // 10000021, 10000023

    // The cashier lists the payer anew: the two open months, no lines, printing off until the next.
    ASSERT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(Column(*f.MSFlexGrid1, 3), QStringList({"202402", "202403"}));
    EXPECT_EQ(Column(*f.MSFlexGrid1, 1), QStringList({"", ""}));
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    EXPECT_EQ(f.Text2[1]->text(), "张三");
    EXPECT_FALSE(f.Command16->isEnabled());
    EXPECT_TRUE(f.Command4->isEnabled());

    // The lookup lists the printed invoice but offers neither void nor reopen for it.
    RegisterReceiptLookupScreens();
    const ScreenRegistration lookup{QStringLiteral("frm票据查询")};
    bool looked = false;
    whenModal<frm票据查询>(&f, looked, [&](frm票据查询& d) {
        d.Text1->setText("10000022");
        d.Command5_Click();
        ASSERT_GE(d.chosenReceipt(), 0) << ui.lastText().toStdString();
        EXPECT_EQ(d.List1Model->entry(d.chosenReceipt()).text(), "10000022 (已使用)");
        EXPECT_EQ(d.Text3[3]->text(), "141.50");
        EXPECT_TRUE(d.Command1->isHidden());
        EXPECT_TRUE(d.Command3->isHidden());
        d.Command4->click();
    });
    f.Command3_Click();
    EXPECT_TRUE(looked);
}

// Kind 4: the print file is written from the template; the clerk ties the printed receipt
// to a free number with the number the printing program printed; the cashier saves it.
TEST_F(FrontDeskPrintE2e, PrintFileReceiptIsCompletedWithThePrintedNumber) {
    RegisterReceiptPrintFileScreens();
    const ScreenRegistration printFile{QStringLiteral("frm打印文件导出")};
    usePrintFileReceipts();
    const QString file = tempPath("导出/张三.xls");

    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    f.Combo2->setCurrentIndex(f.Combo2->findText("05 机打收据"));
    f.Combo2_Click();
    ASSERT_FALSE(f.Check6->isChecked());

    bool reached = false;
    whenModal<frm打印文件导出>(&f, reached, [&](frm打印文件导出& d) {
        EXPECT_EQ(d.Text6->text(), "张三");
        EXPECT_EQ(d.Text12[0]->text(), "水费");
        EXPECT_EQ(d.Text12[5]->text(), "35.50");
        EXPECT_EQ(d.Text12[1]->text(), "物业管理费");
        EXPECT_EQ(d.Text12[6]->text(), "318.00");
        EXPECT_EQ(d.Text12[11]->text(), "202401,202402,202403");
        EXPECT_EQ(d.Text14->text(), "353.5");
        d.Command4->click();  // 生成导出文件
        ASSERT_TRUE(QFile::exists(file)) << ui.lastText().toStdString();
        const XlsxSheet sheet = ReadSheet(file, kPrintFileSheet);
        EXPECT_EQ(sheet.text(1, 5), "张三");
        d.Command1->click();  // 处理结束: the completion panel
        ASSERT_GE(d.Combo1->count(), 1);
        EXPECT_EQ(d.Combo1->itemText(0), "P1 机打收据");
        d.Combo1->setCurrentIndex(0);
        d.Combo1_Click();
        EXPECT_EQ(d.Text16->text(), "00000031");
        d.Text2->setText("JD-0042");
        d.Command10->click();  // 确定
    });
    ui.answers = {MsgResult::Yes};  // 是否要开始打印票据？
    f.Command1_Click();
    ASSERT_TRUE(reached) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(ui.texts().contains("打印处理完成！")) << ui.texts().join(" | ").toStdString();
    EXPECT_FALSE(QFile::exists(file));

    const qint64 id = receiptId("P1", "00000031");
    EXPECT_EQ(count("票据 WHERE ID = ? AND 实际票据编号 = 'JD-0042' AND 开票日期 = ? AND 金额 = 353.5 AND 税额 = 19.03 "
                    "AND 付款人 = '张三' AND ZH_ID = ? AND 收款方式 = '现金' AND COALESCE(无需打印票据, 0) = 0 AND 开票部门编号 = 'D01'",
                    {id, today(), zh1_}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ? AND 票据编号 = '00000031' AND 入库单编号 = 'P1'", {id}), 2);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 发票号码 = '00000031' AND 票据入库单编号 = 'P1' AND ZJ_SKRQ = ?", {zh1_, today()}), 4);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 开票日期 IS NULL AND 实际票据编号 IS NULL"), 2);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
}

// Another workstation collects a month while the receipt is being printed: the cashier's
// save after the print writes nothing, says which receivable was taken and that the
// printed receipt is to be voided, and lists what is still open.
TEST_F(FrontDeskPrintE2e, ReceivableTakenDuringThePrintSavesNothing) {
    RegisterReceiptPrintFileScreens();
    const ScreenRegistration printFile{QStringLiteral("frm打印文件导出")};
    usePrintFileReceipts();
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    f.Combo2->setCurrentIndex(f.Combo2->findText("05 机打收据"));
    f.Combo2_Click();

    bool reached = false;
    whenModal<frm打印文件导出>(&f, reached, [&](frm打印文件导出& d) {
        d.Command4->click();
        d.Command1->click();
        d.Combo1->setCurrentIndex(0);
        d.Combo1_Click();
        d.Text2->setText("JD-0043");
        openSecond()->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-01' WHERE ZH_ID = ? AND ZJ_CNY = '202402'", {zh1_});
        d.Command10->click();
    });
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    ASSERT_TRUE(reached) << ui.texts().join(" | ").toStdString();
    EXPECT_NE(ui.lastText().indexOf("202402"), -1) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().endsWith("如已经打印好发票，请把该票据做作废处理")) << ui.lastText().toStdString();
    EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL OR 收入 IS NOT NULL"), 0);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'P1' AND 开票日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("票据开票数据"), 0);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 4);  // the three months still open
    EXPECT_EQ(Column(*f.MSFlexGrid1, 1), QStringList({"", "", ""}));
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
}

// 已开票据查询: the lookup opens modally from the cashier; the receipt just recorded is found
// and voided, which opens its receivables again for the next collection.
TEST_F(FrontDeskPrintE2e, LookupFromTheCashierVoidsTheReceiptJustIssued) {
    RegisterReceiptLookupScreens();
    const ScreenRegistration lookup{QStringLiteral("frm票据查询")};
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    recordWithoutPrinting(f, 0);
    f.Command1_Click();
    ASSERT_EQ(ui.lastText(), "收款记录处理完成！");
    const qint64 id = receiptId("B1", "00000001");
    ASSERT_EQ(count("WYZJ WHERE ZH_ID = ? AND 发票号码 = '00000001' AND ZJ_SKRQ IS NOT NULL", {zh1_}), 4);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1);

    bool reached = false;
    whenModal<frm票据查询>(&f, reached, [&](frm票据查询& d) {
        EXPECT_TRUE(d.Check1->isChecked());  // 只显示已使用票据
        d.Text1->setText("00000001");
        d.Command5_Click();  // 查询
        EXPECT_EQ(d.Combo4->currentText(), "B1(收据)");
        ASSERT_GE(d.chosenReceipt(), 0) << ui.lastText().toStdString();
        EXPECT_EQ(d.List1Model->entry(d.chosenReceipt()).text(), "00000001 (已使用)");
        EXPECT_EQ(d.Text3[0]->text(), "张三");
        EXPECT_EQ(d.MSFlexGrid1->rows(), 3);
        EXPECT_FALSE(d.Command1->isHidden());  // recorded without printing: 票据作废 offered
        ASSERT_TRUE(d.Command1->isEnabled());
        d.Combo1->setEditText("数据错误");
        ui.answers = {MsgResult::Yes};  // 确定要作废 …？
        d.Command1->click();
        EXPECT_EQ(d.List1Model->entry(d.chosenReceipt()).text(), "00000001 (已作废)");
        EXPECT_FALSE(d.Command1->isEnabled());
        d.Command4->click();  // 退出
    });
    f.Command3_Click();
    ASSERT_TRUE(reached) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(ui.texts().contains("确定要作废 00000001 (已使用) 这张票票吗？"));

    // Voided with date, reason and user; lines and issue data stay; receivables open again.
    EXPECT_EQ(count("票据 WHERE ID = ? AND 作废日期 = ? AND 作废原因 = '数据错误' AND 作废人 = ? AND 开票日期 IS NOT NULL "
                    "AND 付款人 = '张三' AND 金额 = 353.5",
                    {id, today(), gUserName}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ?", {id}), 2);
    // Voiding opens the receivables as reopening does: the payment method and income go too.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND 票据入库单编号 IS NULL "
                    "AND 收款方式 IS NULL AND 收入 IS NULL",
                    {zh1_}),
              4);

    // Nothing on the cashier changes when the lookup closes; choosing the payer again lists
    // the freed receivables, and they are collected on the next free number.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    tickAllOfZhang(f);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 5);
    recordWithoutPrinting(f, 0);
    EXPECT_EQ(f.Combo8->currentText(), "00000002");
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "收款记录处理完成！");
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 发票号码 = '00000002' AND 票据入库单编号 = 'B1' AND ZJ_SKRQ IS NOT NULL", {zh1_}), 4);
}
