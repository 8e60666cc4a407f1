#include "invoicing/invoice_dialog.h"
#include "support/wait.h"
#include "support/builders.h"
#include "invoicing/invoice_dialog_form.h"
#include "invoicing/invoice_dialog_register.h"
#include "invoicing/invoice_folders.h"
#include "common/gbk_text.h"
#include "invoicing/invoice_settings_files.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include "support/fake_tax_control.h"
#include "support/screen_faults.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <functional>

namespace {

bool InvoiceDialogPump(const std::function<bool()>& done, int ms = kEventWaitMs)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

QString InvoiceDialogFileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return DecodeGbk(f.readAll());
}

class InvoiceDialogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        LoginAs(QStringLiteral("1001"), QStringLiteral("D01"));
        db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 编号字, 起始编号) VALUES ('G1', '一区', 7, 1)");
        folders.paths = {tempPath("exp"), tempPath("res"), tempPath("bak"), tempPath("manual")};
        ASSERT_EQ(SaveInvoiceFolders("G1", folders), "");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES ('01', '物业费', '5101'), ('02', '水费', '5102')");
        db().exec("INSERT INTO 税控盘收费项目设置 (DH, 税率, 应税科目, 管理处, SKDH, SKXM) VALUES "
                  "('01', 6, 'T01', 'G1', '3040502020200000000', '物业服务费'), "
                  "('02', 3, 'T02', 'G1', '1100301010000000000', '自来水')");
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('ZP', '增值税普通发票', 0), "
                  "('DE', '定额十元', 1)");
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B1', 'ZP'), ('B2', 'ZP'), ('B3', 'ZP')");
        for (int i = 1; i <= 6; ++i) {
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B1', ?)", {QString::number(10000000 + i)});
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B2', ?)", {QString::number(20000000 + i)});
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B3', ?)", {QString::number(30000000 + i)});
        }
        db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01'), ('L2', 'D02')");
        db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'B1'), ('L1', 'B2'), ('L2', 'B3')");
        for (int m = 1; m <= 3; ++m) MakeReceivable(db(), {.household = 7, .month = QStringLiteral("20240%1").arg(m)});
        MakeReceivable(db(), {.household = 7, .item = "02", .amount = Money::Yuan(30)});
        ASSERT_EQ(SaveInvoiceDefaultReceiptType("ZP 增值税普通发票"), "");
        request = cashierRequest();
    }

    // What the cashier hands over on the route of kind 1.
    ReceiptPrintRequest cashierRequest()
    {
        CollectRequest c;
        c.kind = ReceiptKind::ManagedBook;
        c.noPrint = false;
        QSqlQuery q = db().exec("SELECT w.ZJ_ID, w.ZJ_LX, s.XM, w.ZJ_CNY, w.ZJ_JE FROM WYZJ w JOIN SETUPSFXM s "
                                "ON s.DH = w.ZJ_LX WHERE w.ZH_ID = 7 ORDER BY w.ZJ_ID");
        while (q.next())
            c.ticked.push_back({q.value(0).toLongLong(), q.value(2).toString(), q.value(1).toString(),
                                q.value(3).toString(), Money::FromVariant(q.value(4)), QStringLiteral("5101")});
        c.lines = BuildReceiptLines(c.ticked, LoadItemTaxSettings(db(), "G1"), 0, false);
        c.header.payer = "A&B <公司>";
        c.header.taxNo = "91440300X";
        c.header.address = "深圳 \"南山\" 1号";
        c.header.account = "工行 123";
        c.header.remark = "x > y & z";
        c.header.issuer = "测试员";
        c.header.payee = "测试员";
        c.header.method = "现金";
        c.header.issueDate = c.header.collectDate = QDate(2024, 5, 2);
        c.header.officeCode = "G1";
        c.deptCode = "D01";
        c.userName = "测试员";
        c.today = QDate(2024, 5, 2);
        ReceiptPrintRequest r;
        r.role = kCashierPrintRole;
        r.receipt = c;
        r.receiptTypeText = "ZP 增值税普通发票";
        r.officeText = "G1 一区";
        return r;
    }

    std::unique_ptr<frm增值税发票打印> open(const ReceiptPrintRequest& r)
    {
        auto d = std::make_unique<frm增值税发票打印>(db(), r);
        d->setPollInterval(10);
        d->show();
        return d;
    }
    qint64 counter() { return db().scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = 'G1'").toLongLong(); }
    qint64 receiptId(const QString& book, const QString& number)
    {
        return db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    }
    static QStringList listTexts(const QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static QStringList comboTexts(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    InvoiceFolders folders;
    ReceiptPrintRequest request;
};

TEST_F(InvoiceDialogTest, CashierReceiptGoesThroughTheFakeProgramEndToEnd)
{
    FakeTaxControl fake(folders.at(InvoiceFolders::Export), folders.at(InvoiceFolders::Result));
    fake.setNextInvoiceNumber(10000004);
    fake.start();
    auto d = open(request);

    // filled as the cashier's route of kind 1 describes
    EXPECT_EQ(d->Label1[0]->text(), "发票类型：ZP 增值税普通发票");
    EXPECT_EQ(d->Combo1->currentText(), "ZP 增值税普通发票");   // the saved default, without a question
    EXPECT_EQ(comboTexts(d->Combo2), (QStringList{"B1", "B2"}));
    ASSERT_EQ(d->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 0), "物业服务费");
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 1), "202401,202402,202403");
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 5), "300.00");
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 6), "0.06");
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 8), "3040502020200000000");
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(2, 0), "自来水");
    EXPECT_EQ(d->Label1[2]->text(), "价税合计：330.00元     税额：17.85元");
    EXPECT_EQ(d->MSFlexGrid2->textMatrix(1, 1), "A&B <公司>");
    EXPECT_EQ(d->MSFlexGrid2->textMatrix(3, 0), "地址、电话");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();

    d->Command1->click();
    EXPECT_FALSE(d->Command1->isEnabled());
    EXPECT_FALSE(d->Command3->isEnabled());
    ASSERT_TRUE(InvoiceDialogPump([&] { return d->Picture1->isVisible(); })) << ui.texts().join("|").toStdString();
    fake.stop();
    EXPECT_EQ(fake.errors(), QStringList());
    EXPECT_EQ(d->exportNumber(), "700000001");
    EXPECT_EQ(counter(), 2);

    // every value escaped, in the agreed order (the fake checked the order)
    const QString xml = InvoiceDialogFileText(QDir(folders.at(InvoiceFolders::Export)).filePath("700000001.XML"));
    EXPECT_NE(xml.indexOf("<Gfmc>A&amp;B &lt;公司&gt;</Gfmc>\r\n<Gfsh>91440300X</Gfsh>\r\n<Gfyhzh>工行 123</Gfyhzh>\r\n"
                          "<Gfdzdh>深圳 \"南山\" 1号</Gfdzdh>\r\n<Bz>x &gt; y &amp; z</Bz>"), -1)
        << xml.toStdString();
    EXPECT_NE(xml.indexOf("<Je>283.018868</Je>"), -1);

    EXPECT_EQ(d->Text1->text(), "10000004");
    EXPECT_EQ(comboTexts(d->Combo2), QStringList{"B1"});
    EXPECT_EQ(listTexts(d->List1), (QStringList{"10000001", "10000002", "10000003"}));
    EXPECT_EQ(ui.lastText(), "请核对票据入库单编号");
    EXPECT_TRUE(d->Command2->isEnabled());

    // void two skipped numbers
    d->List1->item(0)->setSelected(true);
    d->List1->item(1)->setSelected(true);
    d->Command4->click();
    EXPECT_EQ(ui.lastText(), "作废处理完成");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 IN ('10000001', '10000002') AND 作废原因 = '打印错误' "
                    "AND 作废人 = '1001' AND 作废日期 IS NOT NULL"), 2);
    EXPECT_EQ(listTexts(d->List1), QStringList{"10000003"});

    d->Command2->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_TRUE(request.result->has_value());
    const PrintResult printed = **request.result;
    EXPECT_EQ(printed.book, "B1");
    EXPECT_EQ(printed.number, "10000004");
    EXPECT_EQ(printed.receiptId, receiptId("B1", "10000004"));
    EXPECT_EQ(counter(), 2);   // taken at the export, not again at the confirmation
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);   // the cashier issues it

    // the cashier's save after the result
    const CollectResult saved = SaveAfterPrint(db(), request.receipt, printed);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 = '2024-05-02' AND 付款人 = 'A&B <公司>' AND 开票部门编号 = 'D01'",
                    {printed.receiptId}), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 票据编号 = '10000004'", {printed.receiptId}), 2);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '10000004' AND 票据入库单编号 = 'B1'"), 4);
}

TEST_F(InvoiceDialogTest, CancelledWaitKeepsOtherFilesAndNeverReusesTheNumber)
{
    // files of other exchanges, and a stale result that must not end the wait
    const QDir res(folders.at(InvoiceFolders::Result)), exp(folders.at(InvoiceFolders::Export));
    for (const QString& p : {res.filePath("799999999_开票结果.txt"), res.filePath("OTHER.TXT"), exp.filePath("799999999.XML")}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto d = open(request);
    d->Command1->click();
    ASSERT_TRUE(d->waiting());
    EXPECT_TRUE(d->Command9->isVisible());
    EXPECT_FALSE(d->Combo1->isEnabled() || d->Command8->isEnabled() || d->Command5->isEnabled());
    QTest::qWait(150);
    EXPECT_TRUE(d->waiting());
    d->Command9->click();
    EXPECT_FALSE(d->waiting());
    EXPECT_TRUE(d->Command1->isEnabled() && d->Command3->isEnabled() && d->Command5->isEnabled());
    EXPECT_TRUE(d->Combo1->isEnabled());
    d->Command3->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(request.result->has_value());
    EXPECT_TRUE(res.exists("799999999_开票结果.txt") && res.exists("OTHER.TXT") && exp.exists("799999999.XML"));
    EXPECT_TRUE(exp.exists("700000001.XML"));

    // the outside program may still import 700000001: the next exchange takes a new number
    ReceiptPrintRequest again = cashierRequest();
    auto second = open(again);
    second->Command1->click();
    EXPECT_EQ(second->exportNumber(), "700000002");
    EXPECT_TRUE(exp.exists("700000001.XML"));
    second->reject();   // Escape while waiting only ends the wait
    EXPECT_FALSE(second->waiting());
    EXPECT_TRUE(second->isVisible());
}

// A retry within one dialog takes back the file the outside program has not answered, so
// that one receipt never has two documents pending; one already read is retried only when
// the clerk says so.
TEST_F(InvoiceDialogTest, ARetryTakesBackTheUnansweredImportFile)
{
    const QDir exp(folders.at(InvoiceFolders::Export));
    auto d = open(request);
    d->Command1->click();
    ASSERT_TRUE(d->waiting());
    d->Command9->click();  // 取消等待
    EXPECT_TRUE(exp.exists("700000001.XML"));
    d->Command1->click();
    EXPECT_EQ(d->exportNumber(), "700000002");
    EXPECT_FALSE(exp.exists("700000001.XML"));
    EXPECT_TRUE(exp.exists("700000002.XML"));
    d->Command9->click();

    // The program read 700000002 and answered nothing: the clerk is asked; No writes nothing.
    ASSERT_TRUE(QFile::remove(exp.filePath("700000002.XML")));
    ui.clear();
    ui.answers = {MsgResult::No};
    d->Command1->click();
    EXPECT_EQ(ui.texts(), QStringList{"上次导出的开票数据（700000002）已被开票软件读取但未回写结果，再次导出可能重复开票。\n"
                                      "请先在开票软件中核对，是否仍要再次导出？"});
    EXPECT_FALSE(d->waiting());
    EXPECT_EQ(d->exportNumber(), "700000002");
    EXPECT_EQ(exp.entryList({"*.XML"}, QDir::Files), QStringList{});
    d->reject();
}

TEST_F(InvoiceDialogTest, TimeOutAnswers)
{
    // No: closed without result.
    {
        auto d = open(request);
        d->setWaitLimit(100);
        ui.answers = {MsgResult::No};
        d->Command1->click();
        ASSERT_TRUE(InvoiceDialogPump([&] { return !d->waiting(); }));
        EXPECT_EQ(ui.texts().value(0), "税控盘软件无反应，请确定开票软件是否正常\n\n是否要继续打印？");
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_FALSE(request.result->has_value());
    }
    // Yes, No: ready for another try.
    {
        ui.clear();
        auto d = open(request);
        d->setWaitLimit(100);
        ui.answers = {MsgResult::Yes, MsgResult::No};
        d->Command1->click();
        ASSERT_TRUE(InvoiceDialogPump([&] { return !d->waiting(); }));
        EXPECT_EQ(ui.texts().value(1), "是否要转成手动导出模式？");
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->Command1->isEnabled() && d->Command3->isEnabled() && d->Command5->isEnabled());
        EXPECT_FALSE(d->Picture1->isVisible());
    }
    // Yes, Yes: manual export, the number typed by the user; the large-owner role marks it issued.
    ui.clear();
    ReceiptPrintRequest owner = cashierRequest();
    owner.role = kInvoiceRoleLargeOwner;
    auto d = open(owner);
    d->setWaitLimit(100);
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    d->Command1->click();
    ASSERT_TRUE(InvoiceDialogPump([&] { return !d->waiting(); }));
    EXPECT_EQ(d->exportNumber(), "700000004");
    EXPECT_TRUE(QFile::exists(QDir(folders.at(InvoiceFolders::Manual)).filePath("700000004.XML")));
    EXPECT_TRUE(d->Command6->isVisible() && d->Command7->isVisible());
    EXPECT_FALSE(d->Command2->isEnabled());
    EXPECT_EQ(d->Label1[5]->text(), "请定位票据");
    d->Command6->click();
    EXPECT_EQ(ui.lastText(), "请输入票据编号");
    d->Text1->setText("20000002");
    QTest::keyClick(d->Text1, Qt::Key_Return);
    EXPECT_EQ(comboTexts(d->Combo2), QStringList{"B2"});
    EXPECT_EQ(listTexts(d->List1), QStringList{"20000001"});
    d->Command2->click();
    ASSERT_TRUE(owner.result->has_value());
    EXPECT_EQ((*owner.result)->number, "20000002");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B2' AND 票据编号 = '20000002' AND 开票日期 = ?", {TodayText()}), 1);
}

TEST_F(InvoiceDialogTest, NumberOutsideTheUsableBooksIsNotTaken)
{
    FakeTaxControl fake(folders.at(InvoiceFolders::Export), folders.at(InvoiceFolders::Result));
    fake.setNextInvoiceNumber(30000002);   // a book of another department
    fake.start();
    auto d = open(request);
    d->Command1->click();
    ASSERT_TRUE(InvoiceDialogPump([&] { return d->Picture1->isVisible(); })) << ui.texts().join("|").toStdString();
    fake.stop();
    EXPECT_EQ(ui.lastText(), "票据定位失败，请核对票据的编号是否正确");
    EXPECT_EQ(comboTexts(d->Combo2), (QStringList{"B1", "B2"}));
    EXPECT_EQ(d->Combo2->currentIndex(), -1);
    EXPECT_EQ(d->List1->count(), 0);

    // a book picked by hand does not tie the number to another row of it
    d->Combo2->setCurrentIndex(0);
    d->Combo2_Click();
    EXPECT_FALSE(d->Command2->isEnabled());
    d->Command2_Click();   // enabled this way after a manual import
    EXPECT_EQ(ui.lastText(), "请定位票据");
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(request.result->has_value());

    // the right number typed in is located
    d->Text1->setText("10000003");
    QTest::keyClick(d->Text1, Qt::Key_Return);
    d->Command2->click();
    ASSERT_TRUE(request.result->has_value());
    EXPECT_EQ((*request.result)->receiptId, receiptId("B1", "10000003"));
}

TEST_F(InvoiceDialogTest, RefusedInvoiceAndFailedManualImport)
{
    FakeTaxControl fake(folders.at(InvoiceFolders::Export), folders.at(InvoiceFolders::Result));
    fake.setRefuse(true);
    fake.start();
    auto d = open(request);
    d->Command1->click();
    ASSERT_TRUE(InvoiceDialogPump([&] { return !d->waiting(); }));
    fake.stop();
    EXPECT_EQ(ui.lastText(), "批量导出失败");
    EXPECT_TRUE(d->Command1->isEnabled() && d->Command5->isEnabled());
    EXPECT_FALSE(d->Command3->isEnabled());
    EXPECT_FALSE(d->Picture1->isVisible());

    // manual export, then the import failed: Yes goes back, No closes without result
    d->Command5->click();
    EXPECT_EQ(d->exportNumber(), "700000002");
    ui.answers = {MsgResult::Yes};
    d->Command7->click();
    EXPECT_EQ(ui.lastText(), "是否继续尝试打印？");
    EXPECT_FALSE(d->Picture1->isVisible());
    EXPECT_TRUE(d->Command1->isEnabled() && d->Command3->isEnabled() && d->Command5->isEnabled());
    d->Command5->click();
    ui.answers = {MsgResult::No};
    d->Command7->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(request.result->has_value());
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL OR 作废日期 IS NOT NULL"), 0);

    // the goods-code version is saved as typed; blanks are refused
    d->Text2->setText("   ");
    d->Command8->click();
    EXPECT_EQ(ui.lastText(), "请输入商品编码版本号");
    d->Text2->setText("33.0");
    d->Command8->click();
    EXPECT_EQ(ReadInvoiceGoodsCodeVersion(), "33.0");
}

TEST_F(InvoiceDialogTest, AnotherWorkstationFirstVoidsAndTiesNothing)
{
    const qint64 id1 = receiptId("B1", "10000001"), id2 = receiptId("B1", "10000002"), id4 = receiptId("B1", "10000004");
    auto other = openSecond();
    other->exec("UPDATE 票据 SET 开票日期 = '2024-05-01' WHERE 入库单编号 = 'B1' AND 票据编号 = '10000002'");
    EXPECT_EQ(VoidSkippedInvoiceNumbers(db(), "B1", {{id1, "10000001"}, {id2, "10000002"}}, "1001", NowText()),
              "票据10000002（票据簿B1）已被其他工作站使用或已作废，本次作废未保存");
    EXPECT_EQ(count("票据 WHERE 作废日期 IS NOT NULL"), 0);
    // a void of a row of another book is refused as well
    EXPECT_NE(VoidSkippedInvoiceNumbers(db(), "B2", {{id1, "10000001"}}, "1001", NowText()), "");

    other->exec("UPDATE 票据 SET 作废日期 = '2024-05-01' WHERE ID = ?", {id4});
    for (const QString& role : {kCashierPrintRole, kInvoiceRoleLargeOwner})
        EXPECT_EQ(ConfirmInvoiceReceipt(db(), role, "B1", "10000004", id4, "2024-05-03"),
                  "票据10000004（票据簿B1）已被其他工作站使用或已作废，请重新定位票据");
    EXPECT_EQ(count("票据 WHERE 开票日期 = '2024-05-03'"), 0);
    // the ID must be the row of that book and number
    EXPECT_NE(ConfirmInvoiceReceipt(db(), kInvoiceRoleReceiptSwap, "B1", "10000005", id1, "2024-05-03"), "");
    EXPECT_EQ(ConfirmInvoiceReceipt(db(), kInvoiceRoleReceiptSwap, "B1", "10000001", id1, "2024-05-03"), "");
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 = '2024-05-03'", {id1}), 1);
}

// Before any export Escape cancels as 取消打印 does. The exchange screens offer no 取消打印:
// Escape leaves their window as the close box does, without a result, and a refusal tells
// the clerk that way out and where the settings are.
TEST_F(InvoiceDialogTest, EscapeIsTheCancelButton)
{
    auto d = open(request);
    ASSERT_TRUE(ActivateWindow(d.get()));
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(request.result->has_value());

    for (const QString& role : {kInvoiceRoleReceiptSwap, kInvoiceRoleInternalExchange}) {
        SCOPED_TRACE(role.toStdString());
        ReceiptPrintRequest exchange = cashierRequest();
        exchange.role = role;
        exchange.receipt.lines.lines[1].SKDH.clear();
        auto x = open(exchange);
        ASSERT_TRUE(ActivateWindow(x.get()));
        EXPECT_TRUE(x->Command3->isVisible());  // the exchange screens' print window has its cancel too
        QTest::keyClick(x->Command1, Qt::Key_Return);
        EXPECT_EQ(ui.lastText(), "未设置自来水项目的商品编号，暂时无法打印\n"
                                 "按取消打印后，在日常收费处理中按[开票项目设置]按钮在开票项目设置中进行设置");
        PressKey(Qt::Key_Escape);
        EXPECT_EQ(x->result(), QDialog::Rejected);
        EXPECT_FALSE(x->isVisible());
        EXPECT_FALSE(exchange.result->has_value());
    }
}

// A large owner's lines (many households' months, five- and six-figure amounts) show whole
// in the window as it opens: every amount, price, tax and summary.
TEST_F(InvoiceDialogTest, TheLinesShowWholeAtTheWindowsSize)
{
    ReceiptPrintRequest r = cashierRequest();
    r.role = kInvoiceRoleLargeOwner;
    ReceiptLine& big = r.receipt.lines.lines[0];
    big.数量 = 1236;
    big.单价 = Money::Parse(u"112.3456");
    big.金额 = Money::Parse(u"138859.16");
    big.税额 = Money::Parse(u"7860.14");
    big.摘要 = "202401-12,202501-12 东城花园1-20幢全部住户";
    auto d = open(r);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 5), "138859.16");
    EXPECT_EQ(ItemViewFaults(d->MSFlexGrid1), QStringList());
    EXPECT_EQ(ItemViewFaults(d->MSFlexGrid2), QStringList());
}

TEST_F(InvoiceDialogTest, RefusalsBeforeAnythingIsWritten)
{
    // a line without goods code names its goods name; nothing is written, no number taken
    ReceiptPrintRequest r = cashierRequest();
    r.receipt.lines.lines[1].SKDH.clear();
    auto d = open(r);
    d->Command1->click();
    EXPECT_EQ(ui.lastText(),
              "未设置自来水项目的商品编号，暂时无法打印\n按取消打印后，按[开票项目设置]按钮在开票项目设置中进行设置");
    EXPECT_TRUE(d->Command1->isEnabled() && d->Command3->isEnabled());
    EXPECT_FALSE(d->waiting());
    EXPECT_EQ(counter(), 1);
    EXPECT_TRUE(QDir(folders.at(InvoiceFolders::Export)).isEmpty());
    // an item without any tax goods setting is named by its own name
    ReceiptPrintRequest unset = cashierRequest();
    unset.receipt.lines.lines[0].SKDH.clear();
    unset.receipt.lines.lines[0].SKXM.clear();
    auto u = open(unset);
    EXPECT_EQ(u->MSFlexGrid1->textMatrix(1, 0), unset.receipt.lines.lines[0].项目);
    u->Command1->click();
    EXPECT_EQ(ui.lastText(), "未设置" + unset.receipt.lines.lines[0].项目 +
                                 "项目的商品编号，暂时无法打印\n按取消打印后，按[开票项目设置]按钮在开票项目设置中进行设置");
    EXPECT_FALSE(unset.receipt.lines.lines[0].项目.isEmpty());
    EXPECT_EQ(counter(), 1);
    // a character no XML document can hold is refused rather than written
    ReceiptPrintRequest control = cashierRequest();
    control.receipt.header.remark = QStringLiteral("备注") + QChar(1);
    auto c = open(control);
    c->Command1->click();
    EXPECT_EQ(ui.lastText(), "开票信息中含有税控开票软件无法识别的字符，请修改后再导出");
    EXPECT_FALSE(c->waiting());
    EXPECT_TRUE(QDir(folders.at(InvoiceFolders::Export)).isEmpty());

    // without a saved type the window starts on the type its caller shows, asking nothing
    ASSERT_TRUE(QFile::remove(QDir(ProgramFolder()).filePath("ZPDYPJLX.INI")));
    const auto asked = ui.messages.size();
    auto shown = open(request);
    EXPECT_EQ(shown->Combo1->currentText(), "ZP 增值税普通发票");
    EXPECT_EQ(comboTexts(shown->Combo2), (QStringList{"B1", "B2"}));
    EXPECT_EQ(ui.messages.size(), asked);
    // without a type chosen
    ReceiptPrintRequest untyped = request;
    untyped.receiptTypeText.clear();
    auto noType = open(untyped);
    EXPECT_EQ(noType->Combo1->currentIndex(), -1);
    noType->Command5->click();
    EXPECT_EQ(ui.lastText(), "请选择票据类型");
    // choosing a type asks to save it; No keeps the file away
    ui.answers = {MsgResult::No};
    noType->Combo1->setCurrentIndex(0);
    noType->Combo1_Click();
    EXPECT_TRUE(ui.lastText().startsWith("您选择了ZP 增值税普通发票这个票据类型"));
    EXPECT_FALSE(QFile::exists(QDir(ProgramFolder()).filePath("ZPDYPJLX.INI")));
    EXPECT_EQ(comboTexts(noType->Combo2), (QStringList{"B1", "B2"}));

    // the exchange screens' window has its cancel; other requests get no dialog
    ReceiptPrintRequest swap = cashierRequest();
    swap.role = kInvoiceRoleReceiptSwap;
    auto s = open(swap);
    EXPECT_TRUE(s->Command3->isVisible());
    EXPECT_EQ(MakeInvoiceDialog(ScreenRequest{kCashierPrintRole, nullptr, QString("x")}), nullptr);
    ReceiptPrintRequest roleless = cashierRequest();
    roleless.role.clear();
    std::unique_ptr<QWidget> made(MakeInvoiceDialog(ScreenRequest{kInvoiceRoleInternalExchange, nullptr, roleless}));
    auto* dialog = dynamic_cast<frm增值税发票打印*>(made.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->Command3->isHidden());
}

// A result file the outside program names with ".TXT" ends the wait and is read; by
// keyboard the clerk then confirms the located number with Enter.
TEST_F(InvoiceDialogTest, ResultFileInUpperCaseIsReadAndEnterConfirms)
{
    auto d = open(request);
    ASSERT_TRUE(ActivateWindow(d.get()));
    QTest::keyClick(d->Command1, Qt::Key_Space);
    ASSERT_TRUE(d->waiting());
    QFile result(QDir(folders.at(InvoiceFolders::Result)).filePath(d->exportNumber() + "_开票结果.TXT"));
    QByteArray line;
    ASSERT_TRUE(EncodeGbk(QStringLiteral("开票结果：单据号%1：1，开票成功，10000004\r\n").arg(d->exportNumber()),
                                 &line));
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.write(line);
    result.close();
    ASSERT_TRUE(InvoiceDialogPump([&] { return d->Picture1->isVisible(); })) << ui.texts().join("|").toStdString();
    EXPECT_EQ(d->Text1->text(), "10000004");
    EXPECT_EQ(ui.lastText(), "请核对票据入库单编号");
    EXPECT_TRUE(FocusComesTo(d->Command2));
    // A number typed over the located one is not confirmed under the old row.
    d->Text1->setText("10000005");
    QTest::keyClick(d->Command2, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "请定位票据");
    EXPECT_EQ(d->result(), 0);
    d->Text1->setText("10000004");
    QTest::keyClick(d->Command2, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_TRUE(request.result->has_value());
    EXPECT_EQ((*request.result)->receiptId, receiptId("B1", "10000004"));
}

// The manual import by keyboard: 手动导出文件, 导出成功, the printed number and Enter,
// then Enter confirms; a wrong number keeps the focus in the number box.
TEST_F(InvoiceDialogTest, ManualImportByKeyboard)
{
    auto d = open(request);
    ASSERT_TRUE(ActivateWindow(d.get()));
    auto key = [](int k) { PressKey(Qt::Key(k)); };
    EXPECT_TRUE(FocusComesTo(d->Command1));   // the saved type is chosen: export next
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(d->Command5));
    key(Qt::Key_Return);
    ASSERT_TRUE(d->Picture1->isVisible()) << ui.lastText().toStdString();
    EXPECT_TRUE(FocusComesTo(d->Command6));
    key(Qt::Key_Escape);                               // the file went out: no cancel by Escape, and why
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ui.lastText(), "开票数据已经导出，发票可能已经开出，不能直接关闭本窗口：请按“打印完成”确认。");
    EXPECT_EQ(d->result(), 0);
    key(Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "请输入票据编号");
    EXPECT_TRUE(FocusComesTo(d->Text1));
    QTest::keyClicks(d->Text1, "99999999");
    key(Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "票据定位失败，请核对票据的编号是否正确");
    EXPECT_TRUE(FocusComesTo(d->Text1));
    QTest::keyClicks(d->Text1, "20000003");           // typed over the selected wrong number
    key(Qt::Key_Return);
    EXPECT_EQ(comboTexts(d->Combo2), QStringList{"B2"});
    EXPECT_TRUE(FocusComesTo(d->Command2));
    key(Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_TRUE(request.result->has_value());
    EXPECT_EQ((*request.result)->receiptId, receiptId("B2", "20000003"));
}

// The outside program checks quantity x price against the amount: the grid and the file
// carry every digit of the quantity and of the unit price the cashier holds.
TEST_F(InvoiceDialogTest, QuantityAndUnitPriceKeepTheirDigits)
{
    ReceiptLine& l = request.receipt.lines.lines.front();
    l.数量 = 12345.67;
    l.单价 = Money::Parse(QStringLiteral("2.3456"));
    l.金额 = Money::Parse(QStringLiteral("28958.20"));
    request.receipt.lines.lines.back().单价 = Money::Parse(QStringLiteral("5"));
    const QList<InvoiceLine> lines = InvoiceLinesOf(request.receipt.lines);
    EXPECT_EQ(lines.front().quantity, "12345.67");
    EXPECT_EQ(lines.front().unitPrice, "2.3456");
    EXPECT_EQ(lines.back().unitPrice, "5.00");

    auto d = open(request);
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 3), "12345.67");
    EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 4), "2.3456");
    d->Command5->click();
    const QString xml = InvoiceDialogFileText(
        QDir(folders.at(InvoiceFolders::Manual)).filePath(d->exportNumber() + ".XML"));
    EXPECT_NE(xml.indexOf("<Dj>2.212830</Dj>\r\n<Sl>12345.67</Sl>\r\n<Je>27319.056604</Je>"), -1) << xml.toStdString();
}

TEST(InvoiceDialogText, SpecShortenedFromTheSummary)
{
    struct Case { QString summary, spec; };
    const Case cases[] = {
        {"202401,202402", "202401,202402"},
        {"202401,202402,202403,202404,202405,202407", "202401-05,202407"},
        {"202401,202403,202404,202405,202406,202408", "202401,202403-06,202408"},
        {QString(30, QChar(u'费')), QString(20, QChar(u'费'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvoiceSpecText(c.summary), c.spec) << c.summary.toStdString();
    LinesResult lines;
    ReceiptLine blank;   // a line without item still makes a row
    lines.lines.push_back(blank);
    const QList<InvoiceLine> l = InvoiceLinesOf(lines);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].amount, "");
    EXPECT_EQ(InvoiceTotalsText({}), "价税合计：0.00元     税额：0.00元");
    // A 1.5 % rate reaches the invoice whole, and the amount net of it.
    ReceiptLine rent;
    rent.项目 = "租金";
    rent.金额 = Money::Parse(u"1015");
    rent.rateFraction = Money::Parse(u"0.015");
    lines.lines = {rent};
    ASSERT_EQ(InvoiceLinesOf(lines).size(), 1);
    EXPECT_EQ(InvoiceLinesOf(lines)[0].rate, "0.015");
    EXPECT_EQ(InvoiceNetOfTax("1015.00", "0.015"), "1000.000000");
}

} // namespace
