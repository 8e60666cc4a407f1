/*
 * Drives the print-file dialog through its widgets for single receipts, and checks the exported
 * file, the database rows and the answer handed back. The fixture seeds books of receipts and a
 * settings file. Most tests then follow one path: the dialog takes a request and loads, Command4
 * writes the file, Command1 opens the completion panel, a book and number are picked, and
 * Command10 stores the printed number. The caller reads the answer from the request's result,
 * which stays empty until a completion fills it.
 */
#include "common/screens.h"
#include "support/wait.h"
#include "common/session.h"
#include "common/xlsx.h"
#include "print_file/print_file.h"
#include "print_file/print_file_books.h"
#include "print_file/print_file_form.h"
#include "print_file/print_file_register.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QGroupBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

// Books of the print-file receipt type "DS": B1 (0001-0003) and B2 (0001-0002) issued to
// D01; B3 issued to D02, which shares its books with D01; B9 of another type.
class PrintFileDialog : public DbTest {
protected:
    // The base SetUp comes first because the inserts need its database. The settings are saved
    // last, and an empty string from SavePrintFileSettings means success; without them the dialog
    // would open on its settings panel with the export disabled.
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 无票据编号) VALUES ('DS', '地税通用发票', 1)");
        db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('R1', 'D01'), ('R2', 'D02')");
        for (const char* b : {"B1", "B2", "B9"}) {
            db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, ?)", {b, QString(b) == "B9" ? "XX" : "DS"});
            db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', ?)", {b});
        }
        db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B3', 'DS')");
        db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R2', 'B3')");
        // The blanks around D02 are deliberate: B3 must still be offered to D01, so the lookup has
        // to tolerate a padded department code.
        db().exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', ' D02 ')");
        addNumbers("B1", 3);
        addNumbers("B2", 2);
        addNumbers("B3", 1);
        addNumbers("B9", 1);
        PrintFileSettings s;
        s.templatePath = EnsureDefaultPrintTemplate();
        s.outputFolder = tempPath("导出") + "/";
        s.taxItem = "0706 租赁业";
        s.invoiceKind = PrintFileInvoiceKinds()[0];
        s.payerCertKind = "6 身份证";
        ASSERT_EQ(SavePrintFileSettings(s), "");
    }
    // Numbers are padded to four digits, so n = 3 gives 0001, 0002 and 0003. The tests look rows
    // up by these exact strings.
    void addNumbers(const QString& book, int n) {
        for (int i = 1; i <= n; ++i)
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES (?, ?)", {book, QStringLiteral("%1").arg(i, 4, 10, QChar('0'))});
    }
    qint64 idOf(const QString& book, const QString& number) {
        return db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    }
    // A column name cannot be bound as a parameter, so it is spliced into the SQL; pass literals
    // only. Book and number are bound.
    QVariant column(const QString& col, const QString& book, const QString& number) {
        return db().scalar("SELECT " + col + " FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number});
    }
    // The first line is 200 and each further one 50.5, so two lines total 250.5. Six lines make a
    // request one over the dialog's limit of five. The blank inside the payer's name is there to
    // test the file name.
    ReceiptPrintRequest cashierRequest(int lines) {
        ReceiptPrintRequest r;
        r.role = kCashierPrintRole;
        r.receiptTypeText = "DS 地税通用发票";
        r.receipt.header.payer = "王 五";
        for (int i = 1; i <= lines; ++i) {
            ReceiptLine l;
            l.项目 = QStringLiteral("项目%1").arg(i);
            l.摘要 = "202401";
            l.金额 = Money::Parse(i == 1 ? u"200" : u"50.5");
            r.receipt.lines.lines.push_back(l);
        }
        return r;
    }
    static QStringList comboTexts(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
};

} // namespace

TEST_F(PrintFileDialog, CashierReceiptEndToEnd) {
    ReceiptPrintRequest req = cashierRequest(2);
    frm打印文件导出 f(db(), req.role);
    // The receipt is handed over before Form_Load, the order the other tests with a receipt follow
    // too. A false return would mean the dialog refused it.
    ASSERT_TRUE(f.takeReceipt(req));
    f.Form_Load();
    EXPECT_TRUE(f.Command13->isHidden());            // the batch "done" is not offered to a single receipt
    EXPECT_TRUE(f.Command4->isEnabled());
    EXPECT_EQ(f.Text6->text(), "王 五");
    // Text12 holds the lines column by column, five boxes each: names from 0, amounts from 5, 摘要
    // from 10. The second line's amount is thus at 5 + 1 = 6, and box 2 is empty because there is
    // no third line.
    EXPECT_EQ(f.Text12[1]->text(), "项目2");
    EXPECT_EQ(f.Text12[6]->text(), "50.50");
    EXPECT_EQ(f.Text12[10]->text(), "202401");
    EXPECT_EQ(f.Text12[2]->text(), "");
    // The total 200 + 50.5 is shown without padding, unlike the line amounts, which get two
    // decimals.
    EXPECT_EQ(f.Text14->text(), "250.5");
    EXPECT_EQ(f.Text3->text(), "0706 租赁业");           // from the settings file
    EXPECT_EQ(f.ReceiptTypeName, "地税通用发票");

    f.Text5->setText("0138");
    f.Command4->click();
    // The file is named after the payer with the blank dropped, while the cell in the sheet keeps
    // the name as typed.
    const QString file = tempPath("导出/王五.xls");
    ASSERT_TRUE(QFile::exists(file)) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().startsWith("打印文件已保存为："));
    const XlsxSheet s = ReadSheet(file, kPrintFileSheet);
    EXPECT_EQ(s.text(1, 5), "王 五");
    EXPECT_EQ(s.text(1, 4), "0138");
    // Each receipt line has its own sheet row. Row 1 also carries the payer and the code from
    // Text5; the second line's amount is in row 2.
    EXPECT_EQ(s.text(2, 11), "50.50");
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Text2->isHidden());
    f.Command5->click();
    EXPECT_EQ(ui.opened, QStringList{file});

    // Completion: own books by number, then the shared department's; B9 is another type.
    f.Command1->click();
    EXPECT_EQ(comboTexts(f.Combo1), (QStringList{"B1 地税通用发票", "B2 地税通用发票", "B3 地税通用发票"}));
    f.Command10->click();
    EXPECT_EQ(ui.lastText(), "请选择票据簿");
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    EXPECT_EQ(f.Label1_7->text(), "票据剩余张数：3");
    EXPECT_EQ(f.Text16->text(), "0001");

    // Void the first number after a misprint; the count follows the list.
    ui.answers = {MsgResult::Yes};
    f.Command12->click();
    EXPECT_EQ(column("作废原因", "B1", "0001").toString(), "打印错误");
    EXPECT_EQ(column("作废人", "B1", "0001").toString(), gUserCode);
    EXPECT_EQ(f.Label1_7->text(), "票据剩余张数：2");
    // The combo entry's data carries the number of receipts left in the book, so it has to drop
    // from 3 to 2 together with the label.
    EXPECT_EQ(f.Combo1->currentData().toInt(), 2);
    EXPECT_FALSE(f.Command12->isEnabled());

    // With 0001 voided the list holds 0002 and 0003, so index 1 is 0003.
    f.List4_Click(1);
    EXPECT_EQ(f.Text16->text(), "0003");
    f.Text2->setText("A-778");
    f.Command10->click();
    EXPECT_EQ(ui.lastText(), "打印处理完成！");
    EXPECT_EQ(column("实际票据编号", "B1", "0003").toString(), "A-778");
    EXPECT_TRUE(column("开票日期", "B1", "0003").isNull());   // issuing is the cashier's save
    EXPECT_FALSE(QFile::exists(file));
    // The answer names the book, number and row ID, so the caller can issue exactly this receipt;
    // the dialog itself leaves 开票日期 null.
    ASSERT_TRUE(req.result->has_value());
    EXPECT_EQ((*req.result)->book, "B1");
    EXPECT_EQ((*req.result)->number, "0003");
    EXPECT_EQ((*req.result)->receiptId, idOf("B1", "0003"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(PrintFileDialog, TakenRowKeepsTheFileAndAnswersNothing) {
    ReceiptPrintRequest req = cashierRequest(1);
    frm打印文件导出 f(db(), req.role);
    ASSERT_TRUE(f.takeReceipt(req));
    f.Form_Load();
    f.Command4->click();
    const QString file = tempPath("导出/王五.xls");
    ASSERT_TRUE(QFile::exists(file));
    f.Command1->click();
    f.Combo1->setCurrentIndex(1);
    f.Combo1_Click();
    // Another workstation issues B2 0001 meanwhile.
    std::unique_ptr<Db> other = openSecond();
    // The change goes through a second connection after the dialog has loaded its list, so the
    // dialog still offers 0001. Only a check made at the time of the update can notice that it is
    // gone.
    other->exec("UPDATE 票据 SET 开票日期 = '2024-05-01' WHERE 入库单编号 = 'B2' AND 票据编号 = '0001'");
    f.Command10->click();
    EXPECT_EQ(ui.lastText(), kPrintFileReceiptTaken);
    EXPECT_TRUE(QFile::exists(file));                       // deleted only after the update
    EXPECT_FALSE(req.result->has_value());
    EXPECT_TRUE(column("实际票据编号", "B2", "0001").isNull());
    // Voiding names the unused state too: the issued row is not voided.
    EXPECT_EQ(VoidPrintFileReceipt(db(), idOf("B2", "0001"), gUserCode), kPrintFileReceiptTaken);
    EXPECT_TRUE(column("作废日期", "B2", "0001").isNull());

    // The next free one completes; an empty printed number stores null. A role that is
    // neither the cashier nor renovation gets no answer.
    f.Tag = "其他";
    // Reloading drops the issued 0001, so the first free number becomes 0002. The file from the
    // failed attempt is still there and is removed by this completion.
    f.加载未用票据();
    EXPECT_EQ(f.Text16->text(), "0002");
    f.Command10->click();
    EXPECT_EQ(ui.lastText(), "打印处理完成！");
    EXPECT_TRUE(column("实际票据编号", "B2", "0002").isNull());
    EXPECT_FALSE(req.result->has_value());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PrintFileDialog, RegisteredScreenRefusesMoreThanFiveLinesAndMissingSettingsShowThePanel) {
    RegisterReceiptPrintFileScreens();
    ASSERT_TRUE(HasScreen("frm打印文件导出"));
    EXPECT_EQ(KindOfScreen("frm打印文件导出"), ScreenKind::Modal);
    ReceiptPrintRequest req = cashierRequest(6);
    // Run through the registry, the screen refuses the six lines with a message and returns an
    // empty answer, leaving the request's result unset.
    EXPECT_TRUE(RunScreen("frm打印文件导出", ScreenRequest{.role = kCashierPrintRole, .caller = nullptr, .request = req}).isEmpty());
    EXPECT_EQ(ui.lastText(), "票据项目超过5行，不能打印该票据");
    EXPECT_FALSE(req.result->has_value());

    // With no settings file the dialog opens on the settings panel, and the export stays disabled
    // until settings are saved.
    QFile::remove(PrintFileSettingsPath());
    frm打印文件导出 f(db(), kCashierPrintRole);
    f.Form_Load();
    EXPECT_FALSE(f.Picture2->isHidden());
    EXPECT_FALSE(f.Command4->isEnabled());
    EXPECT_EQ(f.Text3->text(), "");
    // A template chosen through 浏览 whose folder holds a comma survives the settings file.
    ui.openFiles = {tempPath("模板,甲/t.xlsx"), tempPath("出,口/x.xlsx")};
    // Command6 takes the first queued path as the template. Command3 takes the second and keeps
    // only its folder, so 出,口/x.xlsx becomes 出,口/. Command7 saves both.
    f.Command6->click();
    f.Command3->click();
    f.Command7->click();
    EXPECT_TRUE(f.Command4->isEnabled());
    EXPECT_EQ(ReadPrintFileSettings().templatePath, tempPath("模板,甲/t.xlsx"));
    EXPECT_EQ(ReadPrintFileSettings().outputFolder, tempPath("出,口") + "/");
    // A legacy template is refused when the file is made.
    QDir().mkpath(tempPath("模板,甲"));
    QFile legacy(tempPath("模板,甲/t.xlsx"));
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    // The name ends in .xlsx, so the refusal has to come from the content. The fields below are
    // filled by hand because no defaults were saved for them.
    legacy.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(64, '\0'));
    legacy.close();
    f.Text3->setText("0706 租赁业");
    f.Text4->setText("k");
    f.Text6->setText("甲");
    f.Text7->setText("6 身份证");
    f.Command4->click();
    EXPECT_TRUE(ui.lastText().contains(".xlsx")) << ui.lastText().toStdString();
    EXPECT_TRUE(QDir(tempPath("出,口")).entryList(QDir::Files).isEmpty());
}

// No receipt is handed over here; the pick lists work on an empty form. The row chosen in List3
// lands in Text7.
TEST_F(PrintFileDialog, PickListsWorkFromTheKeyboard) {
    frm打印文件导出 f(db(), kCashierPrintRole);
    f.Form_Load();
    f.show();
    f.Picture4->click();
    ASSERT_TRUE(f.List2->isVisible());
    QTest::keyClick(f.List2, Qt::Key_Escape);      // closes the list, not the dialog
    EXPECT_FALSE(f.List2->isVisible());
    EXPECT_TRUE(f.isVisible());
    f.Picture5->click();
    ASSERT_TRUE(f.List3->isVisible());
    QTest::keyClick(f.List3, Qt::Key_Down);
    QTest::keyClick(f.List3, Qt::Key_Return);
    EXPECT_EQ(f.Text7->text(), "2 通行证");
    EXPECT_FALSE(f.List3->isVisible());
    f.close();
}

// The clerk completes a single receipt without the mouse: the book by arrow keys, the
// receipt from the dropped list, the printed number, then 确定 by Enter.
TEST_F(PrintFileDialog, CompletionByKeyboard) {
    ReceiptPrintRequest req = cashierRequest(1);
    frm打印文件导出 f(db(), req.role);
    ASSERT_TRUE(f.takeReceipt(req));
    f.Form_Load();
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    auto key = [](int k) { PressKey(Qt::Key(k)); };
    // 设置 leads the focus into the settings panel; 取消 back to 设置.
    f.Command8->setFocus();
    key(Qt::Key_Return);
    ASSERT_TRUE(f.Picture2->isVisible());
    EXPECT_TRUE(FocusComesTo(f.Text1[0]));
    for (int i = 0; i < 5; ++i) key(Qt::Key_Tab);       // 浏览, folder, 浏览, 保存, 取消
    EXPECT_TRUE(FocusComesTo(f.Command2));
    key(Qt::Key_Return);
    EXPECT_FALSE(f.Picture2->isVisible());
    EXPECT_TRUE(FocusComesTo(f.Command8));
    f.Command4->setFocus();
    key(Qt::Key_Return);                               // 生成导出文件
    // The completion button is enabled only once the file exists, so a failed export stops the
    // test here and shows the dialog's last message.
    ASSERT_TRUE(f.Command1->isEnabled()) << ui.lastText().toStdString();
    f.Command1->setFocus();
    key(Qt::Key_Return);                               // 处理结束
    ASSERT_TRUE(f.Picture6->isVisible());
    EXPECT_TRUE(FocusComesTo(f.Combo1));
    // No entry is selected when the panel opens, so one Down selects index 0. The selection by key
    // alone must load the count and the first number; the test does not call Combo1_Click here.
    key(Qt::Key_Down);
    EXPECT_EQ(f.Combo1->currentIndex(), 0);
    EXPECT_EQ(f.Label1_7->text(), "票据剩余张数：3");
    EXPECT_EQ(f.Text16->text(), "0001");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Command11));
    key(Qt::Key_Return);
    ASSERT_TRUE(f.List4->isVisible());
    // The list opens on 0001, so one Down and Enter pick 0002. Focus then moves to the printed
    // number, ready for typing.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(f.List4->isVisible());
    EXPECT_EQ(f.Text16->text(), "0002");
    EXPECT_TRUE(FocusComesTo(f.Text2));
    QTest::keyClicks(f.Text2, "A-9");
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Command10));
    key(Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "打印处理完成！");
    EXPECT_EQ(column("实际票据编号", "B1", "0002").toString(), "A-9");
    ASSERT_TRUE(req.result->has_value());
    // The answer must carry the number picked from the list, not the 0001 proposed when the book
    // was chosen.
    EXPECT_EQ((*req.result)->number, "0002");
}
