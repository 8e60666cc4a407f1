/*
 * Checks how invoice data leaves for and returns from an outside tax-control program through files
 * in a shared folder. Invoice lines and a buyer become an XML text, the text is written under a
 * name made from the export number, and the answer is read back from a result file of the same
 * number. The tests compare bytes or exact strings, since the other side reads the files too.
 * Failures come back as message texts, an empty string meaning success. The folder tests make
 * their folder first and work below the fixture's temporary path.
 */
#include "invoicing/invoice_exchange.h"
#include "invoicing/invoice_folders.h"
#include "common/gbk_text.h"
#include "support/cpu_clock.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using InvoiceExchangeTest = UiTest;

// A file that cannot be opened and an empty one both give an empty array, so a caller comparing
// two files has to rule out emptiness first.
QByteArray InvoiceExchangeReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The three lines cover a plain charge, one with a specification and fractional amounts, and a
// refund with negative amounts, no unit and the rate spelled "0.060". They feed the expected file,
// so a change here needs the same change there.
QList<InvoiceLine> InvoiceExchangeFixtureLines()
{
    return {
        {"物业管理费", "", "月", "2", "106", "212", "0.06", "12", "3040502020200000000"},
        {"水费", "DN15", "吨", "10", "3.09", "30.9", "0.09", "2.55", "1100301010000000000"},
        {"停车费", "", "", "1", "-106", "-106", "0.060", "-6", "3040502020200000000"},
    };
}

TEST_F(InvoiceExchangeTest, ImportFileMatchesTheExpectedBytes)
{
    // The name carries the characters XML reserves, and the account text a comma, so the byte
    // comparison also covers escaping.
    InvoiceBuyer buyer{"张三&李四 <物业>", "91440300MA5ABCDE1X", "深圳市福田区1号 0755-1234", "工商银行 6222,0001", ""};
    const QString xml = BuildInvoiceImportXml("712345678", buyer, InvoiceExchangeFixtureLines(), "王收款", "33.0");
    const QString folder = tempPath("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A file of the target name is already present, so the write has to replace it rather than
    // refuse or append.
    QFile old(QDir(folder).filePath("712345678.XML"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file of that name, longer than nothing");
    old.close();

    QString path;
    EXPECT_EQ(WriteInvoiceImportFile(folder, "712345678", xml, &path), "");
    EXPECT_EQ(path, QDir(folder).filePath("712345678.XML"));
    // The expected file is looked up beside this source file through the path the compiler
    // recorded, so the two must stay in one folder.
    const QString expectedPath = QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath("invoice_import_expected.xml");
    const QByteArray expected = InvoiceExchangeReadAll(expectedPath);
    // Without this check a missing expected file would read as empty and could match an empty
    // export.
    ASSERT_FALSE(expected.isEmpty()) << expectedPath.toStdString();
    EXPECT_EQ(InvoiceExchangeReadAll(path), expected);
}

TEST_F(InvoiceExchangeTest, ValuesAreEscapedAndStayOnTheirLine)
{
    // The name tries to close its own element and open another, and the remark holds a raw line
    // break.
    InvoiceBuyer buyer{"A</Gfmc><Gfsh>x", "", "", "", "第一行\r\n第二行"};
    const QString xml = BuildInvoiceImportXml("1", buyer, {}, "u", "10.0");
    EXPECT_TRUE(xml.contains("<Gfmc>A&lt;/Gfmc&gt;&lt;Gfsh&gt;x</Gfmc>\r\n"));
    // The line break inside the remark becomes two character references, so the element stays on
    // one line of the file.
    EXPECT_TRUE(xml.contains("<Bz>第一行&#13;&#10;第二行</Bz>\r\n"));
    EXPECT_TRUE(xml.contains("<Spxx>\r\n</Spxx>\r\n"));
    // Counts the raw line ends of an invoice without goods lines; an unescaped break in the remark
    // would make it 25.
    EXPECT_EQ(xml.count("\r\n"), 24);
}

TEST_F(InvoiceExchangeTest, TextGbkCannotHoldIsRefusedAndNoFileIsLeft)
{
    InvoiceBuyer buyer{"emoji 😀", "", "", "", ""};
    const QString folder = tempPath("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The path argument is optional: null is passed here and it is left out further down.
    EXPECT_EQ(WriteInvoiceImportFile(folder, "9", BuildInvoiceImportXml("9", buyer, {}, "u", "1"), nullptr),
              "开票信息中含有税控开票软件无法识别的字符，请修改后再导出");
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("9.XML")));
    EXPECT_NE(WriteInvoiceImportFile("", "9", "x"), "");
}

// The number names the exchange's files: one holding a separator or ".." reaches no file
// outside the folder, neither written nor read.
TEST_F(InvoiceExchangeTest, ANumberThatWouldLeaveTheFolderIsRefused)
{
    const QString folder = tempPath("export/inner");
    ASSERT_TRUE(QDir().mkpath(folder));
    QByteArray gbk;
    ASSERT_TRUE(EncodeGbk("开票结果：单据号：1，成功，00012345\r\n", &gbk));
    // The planted answer lies one level above the folder and is well formed, so reading "../9"
    // would succeed if the number were joined to the folder unchecked.
    QFile planted(tempPath("export/9_开票结果.txt"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write(gbk);
    planted.close();
    for (const char* number : {"../9", "..\\9", "a/b", "/tmp/9", "..", ".", "", "9.XML/.."}) {
        const QString n = QString::fromUtf8(number);
        EXPECT_EQ(WriteInvoiceImportFile(folder, n, "<Kp/>"), QStringLiteral("导出编号[") + n + "]不能用作文件名，开票信息未导出")
            << number;
        // Starts as true so that the check below proves the reader sets it to false itself.
        bool found = true;
        EXPECT_FALSE(ReadInvoiceResultFile(folder, n, &found).readable) << number;
        EXPECT_FALSE(found) << number;
        EXPECT_EQ(InvoiceImportFileName(n), "") << number;
    }
    EXPECT_FALSE(QFile::exists(tempPath("export/9.XML")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    // An ordinary number is accepted in the same folder, which shows that the refusals above came
    // from the number.
    EXPECT_EQ(WriteInvoiceImportFile(folder, "88800000012", "<Kp/>"), "");
}

TEST(InvoiceNetOfTaxTest, SixDecimalsHalfAwayFromZero)
{
    // The net amount is the gross divided by one plus the rate: 30.9 / 1.09 = 28.3486238..., given
    // as 28.348624. Exact halves move away from zero on both sides, so 0.0000005 gives 0.000001
    // and its negative gives -0.000001. Text without a number counts as 0, while "12元" still
    // yields its leading 12 and the rate "x" counts as 0.
    const struct { const char* cell; const char* rate; const char* net; } cases[] = {
        {"106", "0.06", "100.000000"},
        {"212", "0.060", "200.000000"},
        {"-106", "0.06", "-100.000000"},
        {"30.9", "0.09", "28.348624"},
        {"3.09", "0.09", "2.834862"},
        {"0.5", "0", "0.500000"},
        {"", "0.06", "0.000000"},
        {"abc", "0.06", "0.000000"},
        {"12元", "x", "12.000000"},
        {"0.0000005", "0", "0.000001"},
        {"-0.0000005", "0", "-0.000001"},
        {"1", "0.13", "0.884956"},
        {"999999999.99", "0.13", "884955752.203540"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvoiceNetOfTax(c.cell, c.rate), c.net) << c.cell << " / " << c.rate;
}

TEST_F(InvoiceExchangeTest, ResultLineIsReadByItsColonsAndCommas)
{
    // The part after the second full-width colon is split at full-width commas into code, word and
    // invoice number. "1，a" lacks the third field and is unreadable, whereas a trailing comma
    // gives an empty number. Code 0 means not issued; another whole number, even -2, means issued.
    const struct { const char* line; bool readable; bool issued; const char* number; } cases[] = {
        {"开票结果：单据号712345678：1，成功，12345678，其他", true, true, "12345678"},
        {"开票结果：单据号712345678：0，失败，，", true, false, ""},
        {"开票结果：x：1，a", false, false, ""},
        {"开票结果：only two", false, false, ""},
        {"a：b：是，c，d", false, false, ""},
        // only a whole number is a result code
        {"开票结果：x：nan，成功，1", false, false, ""},
        {"开票结果：x：inf，成功，1", false, false, ""},
        {"开票结果：x：1.5，成功，1", false, false, ""},
        {"开票结果：x： 00 ，失败，", true, false, ""},
        {"开票结果：x：-2，成功，7", true, true, "7"},
    };
    for (const auto& c : cases) {
        const InvoiceResult r = ParseInvoiceResultLine(QString::fromUtf8(c.line));
        EXPECT_EQ(r.readable, c.readable) << c.line;
        EXPECT_EQ(r.issued, c.issued) << c.line;
        EXPECT_EQ(r.invoiceNumber, QString::fromUtf8(c.number)) << c.line;
    }

    const QString folder = tempPath("result");
    ASSERT_TRUE(QDir().mkpath(folder));
    bool found = true;
    EXPECT_FALSE(ReadInvoiceResultFile(folder, "712345678", &found).readable);
    EXPECT_FALSE(found);
    QByteArray gbk;
    // The second line says not issued, so the checks below also prove that the first line decides.
    // The number keeps its leading zeros because it is handled as text.
    ASSERT_TRUE(EncodeGbk("开票结果：单据号：1，成功，00012345\r\n第二行：：0，，\r\n", &gbk));
    QFile f(QDir(folder).filePath(InvoiceResultFileName("712345678")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gbk);
    f.close();
    const InvoiceResult r = ReadInvoiceResultFile(folder, "712345678", &found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(r.issued);
    EXPECT_EQ(r.invoiceNumber, "00012345");

    // 300 MB without a line break: refused at once, not read whole.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing has emptied the earlier answer, so the enlarged file holds zero bytes
    // and no line end.
    ASSERT_TRUE(f.resize(qint64(300) * 1024 * 1024));
    f.close();
    const ThreadCpuClock clock;  // the work of the refusal, however busy the machine
    EXPECT_FALSE(ReadInvoiceResultFile(folder, "712345678", &found).readable);
    // The flag tells whether a file is there, separately from whether its content can be read.
    EXPECT_TRUE(found);
    EXPECT_LT(clock.elapsedMs(), 1000);
    ASSERT_TRUE(f.remove());
}

TEST_F(InvoiceExchangeTest, AnImportFileReplacesALinkOfItsNameNotWhatItPointsTo)
{
    const QString folder = tempPath("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = tempPath("outside.txt");
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();
    const QString name = QDir(folder).filePath(InvoiceImportFileName("712345678"));
    // Opening the import name for writing would follow this link and overwrite the outside file;
    // the checks below expect a regular file in the link's place.
    ASSERT_TRUE(QFile::link(outside, name));
    EXPECT_EQ(WriteInvoiceImportFile(folder, "712345678", "<Kp/>"), "");
    EXPECT_EQ(InvoiceExchangeReadAll(outside), "keep");
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_EQ(InvoiceExchangeReadAll(name), "<Kp/>");
}

} // namespace
