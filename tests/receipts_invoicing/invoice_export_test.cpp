#include "invoicing/invoice_export.h"
#include "invoicing/invoice_folders.h"
#include "support/db_fixture.h"
#include "support/fake_tax_control.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>
#include "support/wait.h"

namespace {

class InvoiceExportTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the statements below already use its database.
        DbTest::SetUp();
        // Prefix 7 followed by 12345678 gives the export number 712345678, and the next one is
        // 712345679.
        db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 编号字, 起始编号) VALUES ('01', '一区', 7, 12345678)");
        // The order is export, result, backup, manual; the tests below change entries 0 and 3 by
        // position.
        folders.paths = {tempPath("exp"), tempPath("res"), tempPath("bak"), tempPath("manual")};
        ASSERT_EQ(SaveInvoiceFolders("01", folders), "");
        request.officeCode = "01";
        request.buyer.name = "买方";
        request.lines = {{"物业管理费", "", "月", "1", "106", "106", "0.06", "6", "3040502020200000000"}};
        request.userName = "王收款";
        request.goodsCodeVersion = "33.0";
    }
    // Reads the stored number afresh each time, so a check sees what the export really left in the
    // database.
    qint64 counter() { return db().scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toLongLong(); }
    InvoiceFolders folders;
    InvoiceExportRequest request;
};

TEST_F(InvoiceExportTest, AutomaticExportGoesThroughTheFakeProgram)
{
    // A stale result of another exchange stays where it is.
    QFile other(QDir(folders.at(InvoiceFolders::Result)).filePath("799999999_开票结果.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // The fake takes files from the export folder and answers into the result folder, the same two
    // the export reads from the saved settings.
    FakeTaxControl fake(folders.at(InvoiceFolders::Export), folders.at(InvoiceFolders::Result));
    fake.setNextInvoiceNumber(555);
    fake.start();
    const InvoiceExportOutcome out = RunInvoiceExport(db(), request);
    ASSERT_TRUE(out.ok()) << out.message.toStdString();
    EXPECT_EQ(out.exportNumber, "712345678");
    EXPECT_EQ(counter(), 12345679);
    // Running out of time is not reported here; the checks after the loop then fail on the unread
    // result.
    QDeadlineTimer deadline(kEventWaitMs);
    // The result file may be there before its line is written: wait until it reads.
    while (!ReadInvoiceResultFile(out.resultFolder, out.exportNumber).readable && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Stopped before the result and the error list are examined, so neither can change during the
    // checks.
    fake.stop();
    const InvoiceResult r = ReadInvoiceResultFile(out.resultFolder, out.exportNumber);
    EXPECT_TRUE(r.issued);
    EXPECT_EQ(r.invoiceNumber, "555");
    EXPECT_EQ(fake.errors(), QStringList());
    EXPECT_TRUE(other.exists());
}

TEST_F(InvoiceExportTest, RefusalsTakeNoNumber)
{
    InvoiceExportRequest r = request;
    // The last field, the goods code, is empty. One such line refuses the whole request although
    // the first line is complete.
    r.lines.append({"水费", "", "吨", "1", "1", "1", "0.09", "0", ""});
    EXPECT_EQ(RunInvoiceExport(db(), r).message,
              "未设置水费项目的商品编号，暂时无法打印\n按取消打印后，按[开票项目设置]按钮在开票项目设置中进行设置");

    InvoiceFolders noManual = folders;
    // Entry 3 is the manual folder, which matters here because the request below asks for a manual
    // export.
    noManual.paths[3].clear();
    ASSERT_EQ(SaveInvoiceFolders("01", noManual), "");
    r = request;
    r.manual = true;
    EXPECT_EQ(RunInvoiceExport(db(), r).message, "您未设置手动导入目录，暂时无法进行手动导入票据信息");

    // There is no row for office "02", so the export stops before it has a number to take. The
    // counter check below covers the three refusals so far.
    r.officeCode = "02";
    EXPECT_TRUE(RunInvoiceExport(db(), r).message.startsWith("未找到“"));
    EXPECT_EQ(counter(), 12345678);

    // Without a prefix no file name can be formed, even though the running number is still set.
    db().exec("UPDATE 设置管理处 SET 编号字 = NULL WHERE GYD_DH = '01'");
    EXPECT_EQ(RunInvoiceExport(db(), request).message, "未设置导出文件编号规则，请先设置规则。暂时无法导出文件");
}

TEST_F(InvoiceExportTest, AFolderThatLinksToAForbiddenFolderIsRefusedAndNothingThereChanges)
{
    // The export folder is a link to the program's folder, which holds a file of the
    // exchange's own name.
    const QString own = QDir(ProgramFolder()).filePath(InvoiceImportFileName("712345678"));
    QFile present(own);
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    const QString link = tempPath("exp_link");
    ASSERT_TRUE(QFile::link(ProgramFolder(), link));
    folders.paths[0] = link;
    ASSERT_EQ(SaveInvoiceFolders("01", folders), "");
    // The message names the link as it was set, not the folder it leads to, so that the user
    // recognises the setting.
    EXPECT_EQ(RunInvoiceExport(db(), request).message,
              "目录[" + link + "]不能用作接口文件目录，请重新设置");
    EXPECT_TRUE(present.exists());
    EXPECT_EQ(QFileInfo(own).size(), 0);
    EXPECT_EQ(counter(), 12345678);
}

TEST_F(InvoiceExportTest, ManualExportCreatesItsFolderAndKeepsOtherFiles)
{
    request.manual = true;
    const InvoiceExportOutcome first = RunInvoiceExport(db(), request);
    ASSERT_TRUE(first.ok()) << first.message.toStdString();
    // The second export takes the next number and so a new name; both files must be there at the
    // end, which means the first is not cleared away.
    const InvoiceExportOutcome second = RunInvoiceExport(db(), request);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.exportNumber, "712345679");
    EXPECT_EQ(QDir(folders.at(InvoiceFolders::Manual)).entryList(QDir::Files, QDir::Name),
              (QStringList{"712345678.XML", "712345679.XML"}));
}

} // namespace
