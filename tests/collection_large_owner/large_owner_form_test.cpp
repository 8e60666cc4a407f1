// The large-owner screen as its cashier works it from the keyboard: office, conditions,
// ticks, receipt and collection, once on a chosen number and once through the
// tax-control invoice dialog with a differing amount reconciled by whole months.
#include "support/spreadsheet.h"
#include "support/wait.h"
#include "collection/collection_fixture.h"
#include "collection/large_owner_form.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/xlsx.h"
#include "invoicing/invoice_dialog_form.h"
#include "invoicing/invoice_dialog_register.h"
#include "support/keys.h"
#include "support/widgets.h"
#include "support/tax_control_setup.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {
// Enter clicks a button that has the focus: the focus is given and waited for.
void LargeOwnerPress(QWidget* w, Qt::Key key = Qt::Key_Return, Qt::KeyboardModifiers m = Qt::NoModifier) {
    PressOn(w, key, m);
}
}  // namespace

// 张三 and 李四 owe 物业管理费 (6 %) for January and February, 100.00 a month; an
// ordinary invoice type "02" with book FP (10001001 to 10001003) issued to D01.
class LargeOwnerScreen : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (HasFatalFailure()) return;
        for (qint64 zh : {zh1_, zh2_})
            for (const char* m : {"202401", "202402"}) addReceivable(zh, "01", m, "100");
        addReceiptType("02", "增值税普通发票");
        addBook("FP", "02", "D01", 10001001, 3);
        addMethod("银行转账");
    }
    // Office by the arrow key, conditions panel, the item from its tree, listing.
    void listByKeyboard(frm大业主收款处理& f) {
        f.show();
        ASSERT_TRUE(ActivateWindow(&f));
        LargeOwnerPress(f.Combo3, Qt::Key_Down);
        ASSERT_TRUE(f.Command2->isEnabled());
        LargeOwnerPress(f.Command2);
        ASSERT_TRUE(f.Picture3->isVisible());
        LargeOwnerPress(f.Command6);
        ASSERT_TRUE(f.TreeView3->isVisible());
        // The panel grows for the tree: its rows and the tree keep their height.
        QApplication::processEvents();
        EXPECT_GE(f.Check1[0]->height(), f.Check1[0]->sizeHint().height());
        EXPECT_GE(f.TreeView3->height(), f.TreeView3->sizeHint().height());
        // 停车收费 (04 停车费) comes first, then 日常收费 with 01 物业管理费.
        QTest::keyClick(f.TreeView3, Qt::Key_Home);
        for (int i = 0; i < 3; ++i) QTest::keyClick(f.TreeView3, Qt::Key_Down);
        QTest::keyClick(f.TreeView3, Qt::Key_Return);
        ASSERT_EQ(f.Text2[3]->text(), "01 物业管理费");
        QApplication::processEvents();
        EXPECT_LT(f.Picture3->height(), f.TreeView3->sizeHint().height() + f.Command12->height() * 5);
        LargeOwnerPress(f.Command12);
        ASSERT_FALSE(f.Picture3->isVisible());
    }
};

TEST_F(LargeOwnerScreen, CollectsTheTickedRowsOnAChosenNumber) {
    frm大业主收款处理 f(db());
    listByKeyboard(f);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 5);
    EXPECT_EQ(f.Label1_9->text(), "400.00");
    EXPECT_EQ(f.Label1_2->text(), "400.00");
    // Space unticks 张三's February; Ctrl+Space on a row above the last ticked one is refused.
    f.MSFlexGrid1->setRow(2);
    LargeOwnerPress(f.MSFlexGrid1, Qt::Key_Space);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 1), "");
    EXPECT_EQ(f.Label1_2->text(), "300.00");
    LargeOwnerPress(f.MSFlexGrid1, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(ui.lastText(), "请按照顺序从上向下选择应收帐款！");
    EXPECT_EQ(f.Label1_2->text(), "300.00");
    // The ticked rows for the payer: written and opened.
    ui.saveFiles << tempPath("应收清单");
    LargeOwnerPress(f.Label2_0);
    ASSERT_EQ(ui.opened, QStringList{tempPath("应收清单.xlsx")});
    EXPECT_EQ(ReadSheet(ui.opened[0], kLargeOwnerExportSheet).rowCount(), 4);
    const QString csv = SpreadsheetCsv(ui.opened[0]);  // as a spreadsheet program reads it
    EXPECT_EQ(csv.count(u'\n'), 4) << csv.toStdString();
    EXPECT_TRUE(csv.contains("100")) << csv.toStdString();

    LargeOwnerPress(f.Command17);
    ASSERT_TRUE(f.Picture4->isVisible());
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 0), "物业管理费");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 5), "300.00");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 6), "0.06");
    EXPECT_EQ(f.Text1[3]->text(), "16.98");
    LargeOwnerPress(f.Command1);
    EXPECT_EQ(ui.lastText(), "请输入付款人");
    f.Text5[0]->setFocus();
    TypeText(f.Text5[0], "大业主公司");
    // The clerk is drawer and cashier; a receipt without either name is refused.
    EXPECT_EQ(f.Combo6->currentText(), "测试员");
    EXPECT_EQ(f.Combo7->currentText(), "测试员");
    f.Combo7->setCurrentIndex(-1);
    LargeOwnerPress(f.Command1);
    EXPECT_EQ(ui.lastText(), "请选择收款人!");
    LargeOwnerPress(f.Combo7, Qt::Key_Down);
    EXPECT_EQ(f.Combo7->currentText(), "测试员");
    // No print: the box by Space, the book by the arrow key (its first free number follows).
    LargeOwnerPress(f.Check6, Qt::Key_Space);
    ASSERT_TRUE(f.Check6->isChecked());
    LargeOwnerPress(f.Combo5, Qt::Key_Down);
    ASSERT_EQ(f.Combo8->currentText(), "10001001");
    ui.answers = {MsgResult::Yes, MsgResult::Yes};  // the export reminder, 确定无需打印发票？
    LargeOwnerPress(f.Command1);
    EXPECT_EQ(ui.lastText(), "收款记录处理完成！");
    EXPECT_FALSE(f.Picture4->isVisible());
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.Label1_2->text(), "0.00");
    EXPECT_EQ(f.Combo8->currentText(), "10001002");
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '10001001' AND 票据入库单编号 = 'FP' AND ZJ_SKRQ IS NOT NULL"), 3);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202402' AND ZJ_SKRQ IS NULL", {zh1_}), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '10001001' AND 付款人 = '大业主公司' AND 金额 = 300 AND 税额 = 16.98"), 1);
}

TEST_F(LargeOwnerScreen, AnotherOfficeClearsTheListAndItsTotals) {
    addOffice("02", "测试管理处2", "D01");
    frm大业主收款处理 f(db());
    listByKeyboard(f);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 5);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 6), "100.00");
    EXPECT_EQ(f.Label1_9->text(), "400.00");
    // The other office by the arrow key: nothing of the first office's list is left to collect.
    LargeOwnerPress(f.Combo3, Qt::Key_Down);
    ASSERT_TRUE(f.Combo3->currentText().contains("测试管理处2")) << f.Combo3->currentText().toStdString();
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.Label1_9->text(), "0.00");
    EXPECT_EQ(f.Label1_2->text(), "0.00");
}

TEST_F(LargeOwnerScreen, ADifferentAmountIsMatchedByMonthsAndPrintedAsATaxInvoice) {
    RegisterInvoiceDialogScreens();
    struct Unregister {
        ~Unregister() { UnregisterScreen(kInvoiceDialogForm); }
    } unregister;
    db().exec("UPDATE 设置管理处 SET 编号字 = 7, 起始编号 = 1 WHERE GYD_DH = '01'");
    const auto taxControl = StartTaxControl(tempPath(""), "01", "02 增值税普通发票", 10001001);
    ASSERT_TRUE(taxControl);

    frm大业主收款处理 f(db());
    listByKeyboard(f);
    LargeOwnerPress(f.Command17);
    f.Text5[0]->setFocus();
    TypeText(f.Text5[0], "大业主公司");
    // The amount typed into the line: 250.00 against 400.00 ticked.
    f.MSFlexGrid2->setCol(5);
    LargeOwnerPress(f.MSFlexGrid2);
    ASSERT_TRUE(f.Text4->isVisible());
    TypeText(f.Text4, "250");
    QTest::keyClick(f.Text4, Qt::Key_Return);
    EXPECT_EQ(f.Text1[1]->text(), "250.00");
    EXPECT_EQ(f.Text1[3]->text(), "14.15");
    LargeOwnerPress(f.Command1);
    ASSERT_TRUE(f.Picture5->isVisible());
    EXPECT_FALSE(f.Picture2->isEnabled());
    EXPECT_FALSE(f.Option2[0]->isEnabled());
    LargeOwnerPress(f.Option1[2], Qt::Key_Space);
    ASSERT_TRUE(f.Option1[2]->isChecked());

    bool reached = false;
    const ModalWatch printing = OnNextModal<frm增值税发票打印>([&](frm增值税发票打印* d) {
        reached = true;
        d->setPollInterval(10);
        EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 0), "物业服务");
        EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 5), "250.00");
        EXPECT_EQ(d->MSFlexGrid2->textMatrix(1, 1), "大业主公司");
        d->Command1->click();
        WaitFor([d] { return d->Picture1->isVisible(); });  // the tax-control program's answer
        d->Command2->click();
    });
    ui.answers = {MsgResult::Yes, MsgResult::Yes};  // the export reminder, 是否要开始打印票据？
    LargeOwnerPress(f.Command7);
    taxControl->stop();
    ASSERT_TRUE(reached) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(ui.lastText(), "处理完成");
    EXPECT_FALSE(f.Picture5->isVisible());
    EXPECT_TRUE(f.Picture2->isEnabled());

    // January of both (200) whole, 张三's February collected for 50 with 50 left open.
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '10001001' AND ZJ_SKRQ IS NOT NULL AND 备注 IS NULL"), 3);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202402' AND ZJ_JE = 50 AND 发票号码 = '10001001'", {zh1_}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202402' AND ZJ_JE = 50 AND ZJ_SKRQ IS NULL "
                    "AND 备注 = '大业主收款处理调整应收账'",
                    {zh1_}),
              1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202402' AND ZJ_JE = 100 AND ZJ_SKRQ IS NULL", {zh2_}), 1);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP' AND 票据编号 = '10001001' AND 付款人 = '大业主公司' AND 金额 = 250 "
                    "AND 税额 = 14.15 AND 开票日期 IS NOT NULL"),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '10001001' AND 金额 = 250 AND 非日常 = 0"), 1);
}

// On the demo estate each cashier finds herself chosen as drawer and cashier.
class LargeOwnerDemo : public DbTest {};
TEST_F(LargeOwnerDemo, EachCashierIsDrawerAndCashierOfHerReceipts) {
    LoadDemoData(db());
    const struct {
        PostRecord login;
        const char* name;
    } cashiers[] = {{{"1001", "张明", "D01", "东城物业部", "P01", "收费员", "K1", "管理处", "C2", "操作岗位"}, "张明"},
                    {{"1005", "陈静", "D02", "西城物业部", "P05", "收费员", "K1", "管理处", "C2", "操作岗位"}, "陈静"},
                    {{"1004", "赵敏", "D00", "公司总部", "P04", "经理", "K2", "职能部门", "C1", "管理岗位"}, "赵敏"}};
    for (const auto& c : cashiers) {
        SCOPED_TRACE(c.name);
        SetLoginRecord(c.login);
        frm大业主收款处理 f(db());
        EXPECT_EQ(f.Combo6->currentText(), c.name);
        EXPECT_EQ(f.Combo7->currentText(), c.name);
    }
}
