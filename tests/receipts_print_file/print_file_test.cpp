#include "common/session.h"
#include "common/xlsx.h"
#include "print_file/print_file.h"
#include "support/db_fixture.h"
#include "support/spreadsheet.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using PrintFileTest = UiTest;

SinglePrintData PrintFileSample() {
    SinglePrintData d;
    d.taxItem = "0706 租赁业";
    d.invoiceKind = "10000004 广东省地方税收通用发票（电子-单联平推式）";
    d.organisation = true;
    d.mobile = "013800138000";
    d.payer = "张 三\n公司";
    d.certKind = "6 身份证";
    d.certNumber = "0440100199001011234";
    d.total = "250";
    d.note = "附注";
    d.lines[0] = "物业费";
    d.lines[5] = "200.00";
    d.lines[10] = "202401,202402";
    d.lines[2] = "停车费";   // line 3 after an empty line 2: not written
    d.lines[7] = "50.00";
    return d;
}

BulkPrintRecord PrintFileRecord(const QString& name, int items) {
    BulkPrintRecord r;
    r.TaxItem = "0706 租赁业";
    r.PayerKind = "0 个人";
    r.PayerMobile = "0138";
    r.PayerName = name;
    r.PayerCertKind = "6 身份证";
    r.PayerCertNumber = "0012";
    r.TotalAmount = QString::number(items * 10) + ".00";
    for (int i = 1; i <= items; ++i) r.Lines += QStringLiteral("项目%1,10.00,202401-202403|").arg(i);
    return r;
}

// A template whose sheet GDDSFP carries a heading, an old filled row with a bold format,
// and a second sheet that must come through untouched.
QString PrintFileTemplate(const QString& path, const QString& sheetName = kPrintFileSheet) {
    XlsxSheet s(sheetName);
    s.setText(0, 0, "序号");
    s.setText(0, 10, "开票项目说明");
    s.setText(1, 0, "旧");
    s.format(1, 0).bold = true;
    s.setText(2, 12, "旧备注");
    s.setText(2, 13, "N列保留");
    XlsxSheet other("说明");
    other.setText(0, 0, "模板说明");
    WriteWorkbook(path, {s, other});
    return path;
}

} // namespace

TEST(PrintFileChecks, SingleRulesInOrder) {
    struct Case { std::function<void(SinglePrintData&)> change; const char* message; };
    const std::vector<Case> cases = {
        {[](SinglePrintData&) {}, ""},
        {[](SinglePrintData& d) { d.taxItem.clear(); d.payer.clear(); }, "请选择开票项目及发票种类"},
        {[](SinglePrintData& d) { d.invoiceKind.clear(); }, "请选择开票项目及发票种类"},
        {[](SinglePrintData& d) { d.payer.clear(); d.certKind.clear(); }, "没有输入付款方名称"},
        {[](SinglePrintData& d) { d.payer = " "; }, ""},
        {[](SinglePrintData& d) { d.certKind.clear(); }, "没有选择付款方证件"},
        {[](SinglePrintData& d) { d.lines[11] = "只有备注"; }, "第2行发票明细数据不完整"},
        {[](SinglePrintData& d) { d.lines[7].clear(); }, "第3行发票明细数据不完整"},
        {[](SinglePrintData& d) { d.lines[10].clear(); }, ""},                     // remark may stay empty
        {[](SinglePrintData& d) { d.lines = {}; }, ""},                            // no line at all
        {[](SinglePrintData& d) { d.lines[0].clear(); d.lines[5].clear(); d.lines[10].clear(); }, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SinglePrintData d = PrintFileSample();
        cases[i].change(d);
        EXPECT_EQ(CheckSinglePrintData(d), QString::fromUtf8(cases[i].message)) << "case " << i;
    }
}

TEST(PrintFileChecks, BatchRulesInOrder) {
    auto batch = [] { return std::vector<BulkPrintRecord>{PrintFileRecord("甲", 2), PrintFileRecord("乙", 1),
                                                          PrintFileRecord("丙", 5), PrintFileRecord("丁", 0),
                                                          PrintFileRecord("戊", 1)}; };
    struct Case { std::function<void(QString&, std::vector<BulkPrintRecord>&)> change; const char* message; };
    const std::vector<Case> cases = {
        {[](QString&, std::vector<BulkPrintRecord>&) {}, ""},
        {[](QString& tax, std::vector<BulkPrintRecord>& b) { tax.clear(); b[0].PayerName.clear(); }, "请选择开票项目及发票种类"},
        {[](QString&, std::vector<BulkPrintRecord>& b) { b[1].PayerCertKind.clear(); b[2].PayerName.clear(); },
         "第2份发票没有选择付款方证件"},
        {[](QString&, std::vector<BulkPrintRecord>& b) { b[4].PayerKind.clear(); b[0].Lines = "项目,,x|"; },
         "第5份发票的收款方式没有选择"},
        {[](QString&, std::vector<BulkPrintRecord>& b) { b[1].Lines = "项目,|"; }, "第2份发票明细数据不完整"},
        {[](QString&, std::vector<BulkPrintRecord>& b) { b[3].Lines = ",,202401|"; }, "第4份发票明细数据不完整"},
        // more than five items: refused, never printed as five lines under the total of six
        {[](QString&, std::vector<BulkPrintRecord>& b) { b[2] = PrintFileRecord("丙", 6); },
         "第3份发票有6个收费项目，一张票据最多打印5个项目，不能打印，请分开开票"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        QString tax = "0706 租赁业";
        std::vector<BulkPrintRecord> b = batch();
        cases[i].change(tax, b);
        EXPECT_EQ(CheckBatchPrintData(tax, "10000004 发票", b), QString::fromUtf8(cases[i].message)) << "case " << i;
    }
    EXPECT_EQ(CheckBatchPrintData("t", "k", {}), "");
}

TEST_F(PrintFileTest, SingleFileCellsReadBack) {
    const QString templ = PrintFileTemplate(tempPath("模板.xlsx"));
    const QString out = tempPath("out");
    QDir().mkpath(out);
    const PrintFileResult r = ExportSinglePrintFile(templ, out, PrintFileSample());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.path, QDir(out).filePath("张三公司.xls"));  // the outside program opens it by this name
    EXPECT_EQ(ReadSheetNames(r.path), (QStringList{"GDDSFP", "说明"}));
    EXPECT_EQ(ReadSheet(r.path, "说明").text(0, 0), "模板说明");

    const XlsxSheet s = ReadSheet(r.path, kPrintFileSheet);
    EXPECT_EQ(s.text(0, 0), "序号");                     // row 1 stays
    EXPECT_TRUE(s.isNumber(1, 0));
    EXPECT_EQ(s.number(1, 0), 1);
    EXPECT_TRUE(s.cell(1, 0)->format.bold);               // the old row's format stays
    const QStringList row2 = {"10000004 广东省地方税收通用发票（电子-单联平推式）", "0706 租赁业", "1 单位", "013800138000",
                              "张 三\n公司", "6 身份证", "0440100199001011234", "250", "附注", "物业费", "200.00",
                              "202401,202402"};
    for (int c = 1; c <= 12; ++c) EXPECT_EQ(s.text(1, c), row2[c - 1]) << "column " << c;
    EXPECT_FALSE(s.isNumber(1, 4));                       // mobile and certificate stay text
    EXPECT_EQ(s.cell(1, 4)->format.numberFormat, "@");
    EXPECT_EQ(s.cell(1, 7)->format.numberFormat, "@");
    EXPECT_EQ(s.text(2, 10), "");                         // line 2 empty: line 3 not written
    EXPECT_EQ(s.text(2, 12), "");                         // old data cleared
    EXPECT_EQ(s.text(2, 13), "N列保留");                   // outside A to M untouched

    // Made again for the same payer: the file is replaced.
    SinglePrintData d = PrintFileSample();
    d.total = "99";
    ASSERT_TRUE(ExportSinglePrintFile(templ, out, d).ok);
    EXPECT_EQ(ReadSheet(r.path, kPrintFileSheet).text(1, 8), "99");
}

TEST_F(PrintFileTest, RefusalsMakeNoFile) {
    const QString out = tempPath("out");
    QDir().mkpath(out);
    // A legacy workbook (compound file signature) is refused by its content.
    const QString legacy = tempPath("旧模板.xls");
    QFile f(legacy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(512, '\0'));
    f.close();
    PrintFileResult r = ExportSinglePrintFile(legacy, out, PrintFileSample());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("Excel 97-2003")) << r.message.toStdString();
    // The sheet name is compared exactly.
    r = ExportSinglePrintFile(PrintFileTemplate(tempPath("小写.xlsx"), "gddsfp"), out, PrintFileSample());
    EXPECT_EQ(r.message, "模板文件不是票据打印模板文件，请核对");
    // A failed data check touches nothing.
    SinglePrintData d = PrintFileSample();
    d.certKind.clear();
    r = ExportSinglePrintFile(PrintFileTemplate(tempPath("t.xlsx")), out, d);
    EXPECT_EQ(r.message, "没有选择付款方证件");
    // A payer name that leaves no file name.
    d = PrintFileSample();
    d.payer = "../ /";
    r = ExportSinglePrintFile(tempPath("t.xlsx"), out, d);
    EXPECT_TRUE(r.message.contains("不能用作文件名")) << r.message.toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(SinglePrintFileName("a/b\\c:d*?\"<>|e f\r\ng\n"), "abcdefg.xls");
}

TEST_F(PrintFileTest, BatchFileRowsFollowTheReceipts) {
    const QString out = tempPath("out");
    QDir().mkpath(out);
    std::vector<BulkPrintRecord> b = {PrintFileRecord("甲", 2), PrintFileRecord("乙", 0), PrintFileRecord("丙", 1),
                                      PrintFileRecord("丁", 5)};
    const PrintFileResult r = ExportBatchPrintFile(PrintFileTemplate(tempPath("t.xlsx")), out, "0706 租赁业", "发票种类",
                                                   b, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(QFileInfo(r.path).fileName(), "批处理票据打印文件20240506070809.xls");
    const XlsxSheet s = ReadSheet(r.path, kPrintFileSheet);
    // 甲 on rows 2-3, 乙 without lines leaves no row (丙 lands on row 4), 丁 on rows 5-9.
    EXPECT_EQ(s.number(1, 0), 1);
    EXPECT_EQ(s.number(3, 0), 3);
    EXPECT_EQ(s.text(3, 5), "丙");
    EXPECT_EQ(s.number(4, 0), 4);
    EXPECT_EQ(s.text(2, 0), "");
    EXPECT_EQ(s.text(1, 1), "发票种类");
    EXPECT_EQ(s.text(1, 3), "0 个人");
    EXPECT_EQ(s.text(1, 8), "20.00");
    EXPECT_EQ(s.text(2, 10), "项目2");
    EXPECT_EQ(s.text(2, 12), "202401-202403");
    EXPECT_EQ(s.text(8, 10), "项目5");
    EXPECT_EQ(s.rowCount(), 9);
    EXPECT_EQ(s.text(4, 9), "");
}

TEST_F(PrintFileTest, SettingsReadLineByLineAndTheShippedTemplateWorks) {
    PrintFileSettings s;
    s.templatePath = "/模板,一/a.xlsx";
    s.outputFolder = " /out/";
    s.taxItem = "0706 租赁业";
    s.payerCertKind = "6 身份证";
    ASSERT_EQ(SavePrintFileSettings(s), "");
    QFile f(PrintFileSettingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_EQ(bytes.count("\r\n"), 8);
    const PrintFileSettings back = ReadPrintFileSettings();
    EXPECT_EQ(back.templatePath, s.templatePath);   // the comma stays, nothing shifts
    EXPECT_EQ(back.outputFolder, s.outputFolder);
    EXPECT_EQ(back.payerCertKind, "6 身份证");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("/t.xlsx\r\n");
    f.close();
    EXPECT_EQ(ReadPrintFileSettings().templatePath, "/t.xlsx");
    EXPECT_EQ(ReadPrintFileSettings().outputFolder, "");
    PrintFileSettings bad;
    bad.templatePath = "a\nb";
    EXPECT_NE(SavePrintFileSettings(bad), "");
    EXPECT_EQ(ReadPrintFileSettings().templatePath, "/t.xlsx");   // a refused save leaves the old file

    const QString shipped = EnsureDefaultPrintTemplate();
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(CheckPrintTemplate(shipped), "");
    EXPECT_EQ(ReadSheet(shipped, kPrintFileSheet).text(0, 10), "开票项目说明");
    EXPECT_EQ(PrintFileTaxItems().size(), 47);
    EXPECT_EQ(PrintFileTaxItems()[28], "0706 租赁业");
}

// The print file as another spreadsheet program reads it.
TEST_F(PrintFileTest, LibreOfficeReadsThePrintFile) {
    const QString out = tempPath("out");
    QDir().mkpath(out);
    const PrintFileResult r = ExportSinglePrintFile(EnsureDefaultPrintTemplate(), out, PrintFileSample());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString text = SpreadsheetCsv(r.path);
    // Text cells come quoted, numbers bare: A is a number, every other cell text.
    EXPECT_TRUE(text.startsWith("\"序号\",\"发票种类\",\"开票项目\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n1,\"10000004 广东省地方税收通用发票（电子-单联平推式）\",\"0706 租赁业\",\"1 单位\","
                              "\"013800138000\",\"张 三\n公司\",\"6 身份证\",\"0440100199001011234\",\"250\",\"附注\","
                              "\"物业费\",\"200.00\",\"202401,202402\""))
        << text.toStdString();
    EXPECT_FALSE(text.contains("停车费"));
}
