/*
 * Tests the .xlsx reader and writer, by writing sheets and reading them back and by feeding in
 * packages assembled by hand from XML text. Sheets go through WriteWorkbook or ReplaceSheet to a
 * file in the fixture's temporary folder, then return through the read functions or as raw zip
 * parts, so both the values and the stored bytes can be compared. SampleSheet and ExpectSample are
 * two halves of one fixture and have to change together. Rows and columns count from 0 in calls
 * and from 1 in cell names and messages. A refusal is an XlsxError, whose text many tests compare
 * word for word.
 */
#include "common/xlsx.h"
#include "support/cpu_clock.h"
#include "support/db_fixture.h"
#include "support/zip_parts.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Uses EXPECT because an ASSERT macro returns without a value and cannot stand in a function that
// returns one. On failure the caller gets the empty map and carries on.
QMap<QString, QByteArray> Parts(const QString& path) {
    QMap<QString, QByteArray> parts = ZipParts(path);
    EXPECT_FALSE(parts.isEmpty()) << path.toStdString();
    return parts;
}

// A failed ASSERT leaves this helper but not the test that called it; the test is marked failed
// and runs on.
void WritePackage(const QString& path, const QMap<QString, QByteArray>& parts) { ASSERT_TRUE(WriteZipParts(path, parts)); }

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets one example of each feature that ExpectSample checks: text, numbers, font, alignment, fill,
// border, number format, merge, widths and a height. A value changed here has to be changed there
// too.
XlsxSheet SampleSheet(const QString& name) {
    XlsxSheet s(name);
    s.setText(0, 0, QStringLiteral("收费汇总"));
    s.format(0, 0).bold = true;
    s.format(0, 0).fontSize = 14;
    s.format(0, 0).fontName = QStringLiteral("微软雅黑");
    s.format(0, 0).hAlign = XlsxHAlign::Center;
    s.format(0, 0).vAlign = XlsxVAlign::Center;
    // The order is first row, first column, last row, last column, so this is A1:C1.
    s.mergeCells({0, 0, 0, 2});
    s.setText(1, 0, QStringLiteral("项目"));
    s.setNumber(1, 1, 1234.5);
    s.setNumber(1, 2, -0.25);
    s.format(1, 1).italic = true;
    s.format(1, 1).background = QColor(0xE0, 0xE0, 0xE0);
    s.format(1, 2).border = true;
    s.format(1, 2).numberFormat = QStringLiteral("0.00");
    // The literal is split after \x01 because b is a hex digit and would be taken into the escape.
    // The text holds a control character XML cannot carry as it is, a run that looks like the
    // format's own _xHHHH_ escape (0041 would decode to A), and the characters XML reserves. It
    // has to come back unchanged.
    s.setText(2, 0, QStringLiteral("a\x01" "b _x0041_ <&>\""));
    s.format(2, 1).border = true;   // a blank cell that only has a format
    s.setColumnWidth(0, 12);
    // Zero is a width that was set, unlike column 2, which gets none; ExpectSample tells the two
    // apart.
    s.setColumnWidth(1, 0);
    s.setRowHeight(0, 24);
    return s;
}

// Checks a sheet that has been through a file. It takes no name, so it serves for any sheet made
// by SampleSheet, and it needs the cells it dereferences to exist.
void ExpectSample(const XlsxSheet& s) {
    EXPECT_EQ(s.text(0, 0), QStringLiteral("收费汇总"));
    EXPECT_TRUE(s.cell(0, 0)->format.bold);
    EXPECT_EQ(s.cell(0, 0)->format.fontSize, 14);
    EXPECT_EQ(s.cell(0, 0)->format.fontName, QStringLiteral("微软雅黑"));
    // The neighbour has no font of its own, so the title's font must not have spread to it through
    // a shared style.
    EXPECT_NE(s.cell(1, 0)->format.fontName, QStringLiteral("微软雅黑"));
    EXPECT_EQ(s.cell(0, 0)->format.hAlign, XlsxHAlign::Center);
    EXPECT_EQ(s.cell(0, 0)->format.vAlign, XlsxVAlign::Center);
    // Fatal, because the next line indexes the first merge.
    ASSERT_EQ(s.merges().size(), 1);
    EXPECT_EQ(s.merges()[0].ref(), QStringLiteral("A1:C1"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("项目"));
    EXPECT_TRUE(s.isNumber(1, 1));
    EXPECT_EQ(s.number(1, 1), 1234.5);
    // text() on a number cell gives the number in decimal form.
    EXPECT_EQ(s.text(1, 2), QStringLiteral("-0.25"));
    EXPECT_TRUE(s.cell(1, 1)->format.italic);
    EXPECT_FALSE(s.cell(1, 1)->format.bold);
    EXPECT_EQ(s.cell(1, 1)->format.background, QColor(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(s.cell(1, 2)->format.border);
    EXPECT_EQ(s.cell(1, 2)->format.numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.text(2, 0), QStringLiteral("a\x01" "b _x0041_ <&>\""));
    // cell() returns null where nothing is stored, so this shows that a cell with a format and no
    // content is written and read at all.
    ASSERT_NE(s.cell(2, 1), nullptr);
    EXPECT_TRUE(s.cell(2, 1)->format.border);
    EXPECT_EQ(s.cell(2, 1)->kind, XlsxCell::Kind::Empty);
    // The fallback of -1 is not a width used here, so a missing width cannot pass for the 0 of
    // column 1.
    EXPECT_EQ(s.columnWidth(0).value_or(-1), 12);
    EXPECT_EQ(s.columnWidth(1).value_or(-1), 0);
    EXPECT_FALSE(s.columnWidth(2).has_value());
    EXPECT_EQ(s.rowHeight(0).value_or(-1), 24);
}
}

using Xlsx = UiTest;

TEST_F(Xlsx, WritesAndReadsBackCellsFormatsMergesAndWidths) {
    QString path = tempPath(QStringLiteral("new.xlsx"));
    XlsxSheet second(QStringLiteral("第二页"));
    // Column 27 is the 28th: A to Z take 0 to 25, AA is 26 and AB is 27. Row 4 is the fifth, hence
    // AB5.
    second.setText(4, 27, QStringLiteral("AB5"));
    WriteWorkbook(path, {SampleSheet(QStringLiteral("汇总")), second});

    EXPECT_EQ(ReadSheetNames(path), QStringList({QStringLiteral("汇总"), QStringLiteral("第二页")}));
    QList<XlsxSheet> sheets = ReadWorkbook(path);
    ASSERT_EQ(sheets.size(), 2);
    ExpectSample(sheets[0]);
    EXPECT_EQ(sheets[1].text(4, 27), QStringLiteral("AB5"));
    EXPECT_EQ(XlsxCellName(4, 27), QStringLiteral("AB5"));
    // One cell in row 5 gives one stored cell; the blanks before it are not filled in.
    EXPECT_EQ(ReadSheet(path, QStringLiteral("第二页")).cells().size(), 1u);
    EXPECT_THROW(ReadSheet(path, QStringLiteral("第三页")), XlsxError);
}

TEST_F(Xlsx, PicturesAreWrittenIntoNewWorkbooksAndReadBackAtTheirCell) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 140));
    // The picture is encoded in memory, so the test holds the exact bytes to compare after
    // reading.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    XlsxSheet s = SampleSheet(QStringLiteral("图表"));
    // Row 7 lies below the sample's rows 0 to 2, so ExpectSample still holds for the same sheet.
    s.insertPicture(7, 0, png);
    const QString path = tempPath(QStringLiteral("picture.xlsx"));
    WriteWorkbook(path, {s});

    const XlsxSheet back = ReadSheet(path, QStringLiteral("图表"));
    ExpectSample(back);
    ASSERT_EQ(back.pictures().size(), 1);
    EXPECT_EQ(back.pictures()[0].row, 7);
    EXPECT_EQ(back.pictures()[0].col, 0);
    // Byte equality shows that the PNG is stored as given and not encoded again.
    EXPECT_EQ(back.pictures()[0].png, png);
    // A sheet put into an existing workbook would lose them: refused, the file untouched.
    const QByteArray before = FileBytes(path);
    EXPECT_THROW(ReplaceSheet(path, s), XlsxError);
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(Xlsx, AddingASheetKeepsEveryOtherPartByteForByte) {
    QString path = tempPath(QStringLiteral("book.xlsx"));
    XlsxSheet other(QStringLiteral("其他"));
    other.setText(0, 0, QStringLiteral("原有内容"));
    other.setNumber(1, 0, 42);
    WriteWorkbook(path, {SampleSheet(QStringLiteral("汇总")), other});
    // Taken before the change, as the reference for each part of the original package.
    QMap<QString, QByteArray> before = Parts(path);

    ReplaceSheet(path, SampleSheet(QStringLiteral("新表")));

    QMap<QString, QByteArray> after = Parts(path);
    // These parts list the sheets or hold the cell formats, so adding a sheet has to rewrite them.
    // The loop below holds each other part to its old bytes.
    const QStringList rewritten = {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml"),
                                   QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/styles.xml")};
    for (auto it = before.begin(); it != before.end(); ++it) {
        // Checked before the lookup, because operator[] on a non-const QMap would insert an empty
        // entry for a missing name and so also upset the size compared below.
        ASSERT_TRUE(after.contains(it.key())) << it.key().toStdString();
        if (!rewritten.contains(it.key())) {
            EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
        }
    }
    // The one extra part is the new sheet.
    EXPECT_EQ(after.size(), before.size() + 1);

    QList<XlsxSheet> sheets = ReadWorkbook(path);
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[2].name(), QStringLiteral("新表"));
    // The old sheet's cells refer to formats by number and its part was not rewritten, so the
    // changed styles part must keep the old numbers valid.
    ExpectSample(sheets[0]);
    ExpectSample(sheets[2]);
    EXPECT_EQ(sheets[1].text(0, 0), QStringLiteral("原有内容"));
    EXPECT_EQ(sheets[1].number(1, 0), 42);
}

TEST_F(Xlsx, ReplacingASheetOfTheSameNameReplacesItsContentInPlace) {
    QString path = tempPath(QStringLiteral("book.xlsx"));
    XlsxSheet first(QStringLiteral("首页"));
    first.setText(0, 0, QStringLiteral("首页内容"));
    XlsxSheet old(QStringLiteral("报表"));
    // The old sheet has ten cells in column D, a merge and a width, while its replacement has one
    // cell in A1. Anything carried over would show in the counts below.
    for (int r = 0; r < 10; ++r) old.setText(r, 3, QStringLiteral("旧%1").arg(r));
    old.mergeCells({0, 3, 1, 3});
    old.setColumnWidth(3, 30);
    XlsxSheet last(QStringLiteral("末页"));
    last.setNumber(0, 0, 7);
    WriteWorkbook(path, {first, old, last});
    QMap<QString, QByteArray> before = Parts(path);

    XlsxSheet replacement(QStringLiteral("报表"));
    replacement.setText(0, 0, QStringLiteral("新内容"));
    replacement.format(0, 0).italic = true;
    ReplaceSheet(path, replacement);
    // The second call finds the sheet written by the first, and must neither add a sheet nor a
    // part.
    ReplaceSheet(path, replacement);   // twice gives the same workbook

    // The replaced sheet keeps its place between the other two.
    EXPECT_EQ(ReadSheetNames(path), QStringList({QStringLiteral("首页"), QStringLiteral("报表"), QStringLiteral("末页")}));
    XlsxSheet got = ReadSheet(path, QStringLiteral("报表"));
    EXPECT_EQ(got.cells().size(), 1u);
    EXPECT_EQ(got.text(0, 0), QStringLiteral("新内容"));
    EXPECT_TRUE(got.cell(0, 0)->format.italic);
    EXPECT_TRUE(got.merges().isEmpty());
    EXPECT_TRUE(got.columnWidths().empty());
    QMap<QString, QByteArray> after = Parts(path);
    // The sheet reuses its part name. The keys are compared before the lookups below, since
    // operator[] would add a missing name to either map.
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_EQ(after[QStringLiteral("xl/worksheets/sheet1.xml")], before[QStringLiteral("xl/worksheets/sheet1.xml")]);
    EXPECT_EQ(after[QStringLiteral("xl/worksheets/sheet3.xml")], before[QStringLiteral("xl/worksheets/sheet3.xml")]);
    // Also holds when neither package has this part, as both lookups then give an empty array.
    EXPECT_EQ(after[QStringLiteral("xl/sharedStrings.xml")], before[QStringLiteral("xl/sharedStrings.xml")]);
    EXPECT_EQ(ReadSheet(path, QStringLiteral("首页")).text(0, 0), QStringLiteral("首页内容"));
}

TEST_F(Xlsx, RefusedChangesLeaveTheFileUntouched) {
    QString path = tempPath(QStringLiteral("book.xlsx"));
    XlsxSheet s(QStringLiteral("Report"));
    s.setText(0, 0, QStringLiteral("x"));
    WriteWorkbook(path, {s});
    QByteArray original = FileBytes(path);

    // A sheet name to try and the full text of the refusal expected for it.
    struct Case { QString name; QString error; };
    // REPORT differs from the existing Report in case alone: it counts as the same name, yet it is
    // refused and does not replace that sheet. The last name has 32 characters, one more than the
    // 31 allowed.
    const Case cases[] = {
        {QStringLiteral("REPORT"), QStringLiteral("已有同名的工作表：Report")},
        {QString(), QStringLiteral("工作表名称不能为空")},
        {QStringLiteral("a/b"), QStringLiteral("工作表名称不能含有字符 : \\ / ? * [ ]：a/b")},
        {QStringLiteral("'quoted'"), QStringLiteral("工作表名称不能以单引号开始或结束：'quoted'")},
        {QString(32, u'x'), QStringLiteral("工作表名称不能超过31个字符：") + QString(32, u'x')},
    };
    for (const Case& c : cases) {
        try {
            ReplaceSheet(path, XlsxSheet(c.name));
            // Reached only if nothing was thrown. ADD_FAILURE does not throw, so the loop goes on
            // to the remaining cases.
            ADD_FAILURE() << "accepted " << c.name.toStdString();
        } catch (const XlsxError& e) {
            EXPECT_EQ(e.text(), c.error);
        }
        // Compared after each case, so a change is blamed on the name that caused it.
        EXPECT_EQ(FileBytes(path), original) << c.name.toStdString();
    }
    // The names clash within one new workbook, again by case alone. The path already holds a
    // workbook, which a refused write must not replace.
    EXPECT_THROW(WriteWorkbook(path, {XlsxSheet(QStringLiteral("a")), XlsxSheet(QStringLiteral("A"))}), XlsxError);
    EXPECT_EQ(FileBytes(path), original);

    // This file and book.xlsx are the two that the count at the end of the test expects. The
    // failed read and the failed write below must add none.
    QString text = tempPath(QStringLiteral("notes.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    EXPECT_THROW(ReplaceSheet(text, s), XlsxError);
    EXPECT_EQ(FileBytes(text), QByteArray("not a workbook"));
    EXPECT_THROW(ReadWorkbook(tempPath(QStringLiteral("missing.xlsx"))), XlsxError);
    EXPECT_THROW(WriteWorkbook(tempPath(QStringLiteral("no/such/folder/x.xlsx")), {s}), XlsxError);
    // No temporary files are left beside the workbook.
    EXPECT_EQ(QDir(tempPath(QString())).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(Xlsx, ReplacesInAForeignPackageWithPrefixesSharedFormulasAndNoStyles) {
    // A workbook whose parts use a namespace prefix, with a calculation chain
    // naming a formula of the sheet that is replaced, and no styles part.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
        "</Types>";
    // Leads from the package to its main part; the reader starts here.
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    // The sheet has id 5 and relationship rId7 though it is the first, and the prefixes are x and
    // rel, so neither numbering from 1 nor fixed prefixes would find it. The defined name must
    // outlive the later edits.
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<x:sheets><x:sheet name=\"数据\" sheetId=\"5\" rel:id=\"rId7\"/></x:sheets>"
        "<x:definedNames><x:definedName name=\"区域\">数据!$A$1</x:definedName></x:definedNames></x:workbook>";
    // One target is absolute, from the root of the package, and the other is relative to the
    // folder xl. Both forms have to resolve.
    const QByteArray workbookRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/>"
        "</Relationships>";
    // A1 is rich text in two runs, 富 and 文本, with a phonetic run fu beside them that is not part
    // of the text. B1 is a formula with its stored result. The last cell has no reference, so it
    // follows B1 and becomes C1.
    const QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:r><x:t>富</x:t></x:r><x:r><x:t>文本</x:t></x:r>"
        "<x:rPh><x:t>fu</x:t></x:rPh></x:is></x:c><x:c r=\"B1\"><x:f>1+1</x:f><x:v>2</x:v></x:c>"
        "<x:c t=\"str\"><x:v>无地址</x:v></x:c></x:row></x:sheetData></x:worksheet>";
    // Names B1 of the sheet with id 5, the cell that holds the formula.
    const QByteArray calc = "<?xml version=\"1.0\"?><calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"B1\" i=\"5\"/></calcChain>";
    QString path = tempPath(QStringLiteral("foreign.xlsx"));
    WritePackage(path, {{QStringLiteral("[Content_Types].xml"), types},
                        {QStringLiteral("_rels/.rels"), rootRels},
                        {QStringLiteral("xl/workbook.xml"), workbook},
                        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
                        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
                        {QStringLiteral("xl/calcChain.xml"), calc}});

    XlsxSheet sh = ReadSheet(path, QStringLiteral("数据"));
    // The two runs are joined and the phonetic text is left out.
    EXPECT_EQ(sh.text(0, 0), QStringLiteral("富文本"));
    EXPECT_EQ(sh.number(0, 1), 2);
    EXPECT_EQ(sh.text(0, 2), QStringLiteral("无地址"));

    XlsxSheet added(QStringLiteral("新增"));
    added.setText(0, 0, QStringLiteral("加粗"));
    // A format is needed here so that the writer has to create the styles part the package lacks.
    added.format(0, 0).bold = true;
    ReplaceSheet(path, added);
    QMap<QString, QByteArray> parts = Parts(path);
    // Adding another sheet leaves this one's bytes alone.
    EXPECT_EQ(parts[QStringLiteral("xl/worksheets/sheet1.xml")], sheet);
    // The new id is one past the largest, 5 + 1 = 6. The relationship id is one not taken by rId7
    // or rId8, and the element uses the workbook's own prefixes, without which it would fall
    // outside the namespaces declared there.
    EXPECT_TRUE(parts[QStringLiteral("xl/workbook.xml")].contains("<x:sheet name=\"新增\" sheetId=\"6\" rel:id=\"rId3\"/>"));
    EXPECT_TRUE(parts[QStringLiteral("xl/workbook.xml")].contains("<x:definedName name=\"区域\">数据!$A$1</x:definedName>"));
    // The sheet with the formula is still there, so the calculation chain still points at a real
    // cell and stays.
    EXPECT_TRUE(parts.contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_TRUE(parts.contains(QStringLiteral("xl/styles.xml")));
    EXPECT_EQ(ReadSheetNames(path), QStringList({QStringLiteral("数据"), QStringLiteral("新增")}));
    EXPECT_TRUE(ReadSheet(path, QStringLiteral("新增")).cell(0, 0)->format.bold);

    XlsxSheet data(QStringLiteral("数据"));
    data.setNumber(0, 0, 3);
    // The new content has no formula in B1, so the chain would now name a formula that does not
    // exist. The part, its content type and its relationship have to go together, as one left
    // behind would refer to nothing.
    ReplaceSheet(path, data);
    parts = Parts(path);
    EXPECT_FALSE(parts.contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(parts[QStringLiteral("[Content_Types].xml")].contains("calcChain"));
    EXPECT_FALSE(parts[QStringLiteral("xl/_rels/workbook.xml.rels")].contains("calcChain"));
    EXPECT_EQ(ReadSheet(path, QStringLiteral("数据")).number(0, 0), 3);
    // Replacing the first sheet must not disturb the format the other one took from the new styles
    // part.
    EXPECT_TRUE(ReadSheet(path, QStringLiteral("新增")).cell(0, 0)->format.bold);
}

TEST(XlsxValues, TextBecomesANumberOnlyWhenNothingIsLost) {
    // The input, whether it is stored as a number, and the text the cell then gives back.
    struct Case { const char* in; bool number; const char* readBack; };
    // A number is taken where its value survives, though not always its spelling: 1234.50 reads
    // back as 1234.5 and .50 as 0.5. 0012 stays text because its zeros would be lost. Fifteen
    // digits are kept exactly by a double, so 123456789012345 is a number and the same with a
    // sixteenth digit is text. Exponents, thousands separators and a trailing point are text as
    // well.
    const Case cases[] = {
        {"123", true, "123"},          {"1234.50", true, "1234.5"}, {"-3", true, "-3"},
        {" 12 ", true, "12"},          {"0.05", true, "0.05"},      {"0012", false, "0012"},
        {"123456789012345", true, "123456789012345"},               {"1234567890123456", false, "1234567890123456"},
        {"1e5", false, "1e5"},         {"1,000", false, "1,000"},   {"12.", false, "12."},
        {"abc", false, "abc"},         {"", false, ""},             {"2024-03-05", false, "2024-03-05"},
        {".50", true, "0.5"},          {"-.05", true, "-0.05"},     {".", false, "."},
        {"-", false, "-"},             {"-.", false, "-."},
    };
    for (const Case& c : cases) {
        XlsxSheet s;
        s.setValue(0, 0, QString::fromUtf8(c.in));
        // Both are checked, since the text alone can look the same for a number and for a string.
        EXPECT_EQ(s.isNumber(0, 0), c.number) << c.in;
        EXPECT_EQ(s.text(0, 0), QString::fromUtf8(c.readBack)) << c.in;
    }
}

TEST(XlsxValues, PathsAndMerges) {
    // The old extension is exchanged whatever its case, a path without one gains it, and another
    // extension such as .csv is left as the user gave it.
    EXPECT_EQ(XlsxPath(QStringLiteral("/a/详细信息.XLS")), QStringLiteral("/a/详细信息.xlsx"));
    EXPECT_EQ(XlsxPath(QStringLiteral("/a/b")), QStringLiteral("/a/b.xlsx"));
    EXPECT_EQ(XlsxPath(QStringLiteral("/a/b.xlsx")), QStringLiteral("/a/b.xlsx"));
    EXPECT_EQ(XlsxPath(QStringLiteral("/a/b.csv")), QStringLiteral("/a/b.csv"));
    XlsxSheet s;
    s.mergeCells({0, 0, 0, 2});
    s.mergeCells({1, 1, 1, 1});   // a single cell stays unmerged
    EXPECT_EQ(s.merges().size(), 1);
    // Shares C1 with the first merge, at that merge's last column.
    EXPECT_THROW(s.mergeCells({0, 2, 1, 2}), XlsxError);
    EXPECT_EQ(s.mergeAt(0, 1)->ref(), QStringLiteral("A1:C1"));
    // B2 was given as a one-cell merge above, but this cell is A2, which no range covers.
    EXPECT_FALSE(s.mergeAt(1, 0).has_value());
    // A tall merge is met wherever a new one reaches into it.
    s.mergeCells({5, 0, 20, 0});
    // Starts in row 21, directly below the tall merge that ends in row 20. Touching is not
    // overlapping.
    s.mergeCells({21, 0, 22, 1});
    // Lies wholly inside the tall merge, whose first and last rows are both outside the new range,
    // so comparing the corners of the old one alone would miss it.
    EXPECT_THROW(s.mergeCells({10, 0, 11, 0}), XlsxError);
    // Meets the tall merge at its first row, 5.
    EXPECT_THROW(s.mergeCells({3, 0, 5, 0}), XlsxError);
    // Row 20 of column 1 is free, but row 21 of column 1 belongs to the merge over rows 21 and 22.
    EXPECT_THROW(s.mergeCells({20, 1, 21, 2}), XlsxError);
    // Meets the same merge at its last row, 22.
    EXPECT_THROW(s.mergeCells({22, 1, 30, 1}), XlsxError);
    // Fills rows 2 to 4, up to the row before the tall merge.
    s.mergeCells({2, 0, 4, 0});
    // Starts at the cell given earlier as a single-cell merge and runs beside the tall one, so it
    // also shows that the single cell left nothing behind.
    s.mergeCells({1, 1, 20, 1});
    // Five accepted ranges; the refused calls added none.
    EXPECT_EQ(s.merges().size(), 5);
    EXPECT_EQ(s.mergeAt(12, 0)->ref(), QStringLiteral("A6:A21"));
    EXPECT_EQ(s.mergeAt(22, 1)->ref(), QStringLiteral("A22:B23"));
    EXPECT_EQ(s.mergeAt(3, 0)->ref(), QStringLiteral("A3:A5"));
    EXPECT_EQ(s.mergeAt(20, 1)->ref(), QStringLiteral("B2:B21"));
    // One column to the right of A22:B23, to check the right edge.
    EXPECT_FALSE(s.mergeAt(21, 2).has_value());
}

namespace {
// A minimal workbook: sheets named 表1.. whose relationships point at the given
// parts (several sheets may name one part), plus the parts themselves.
void WriteCraftedBook(const QString& path, const QStringList& sheetParts, const QMap<QString, QByteArray>& parts,
                      const QStringList& sheetIds = {}) {
    // The frame is put in over the caller's parts, so a part given under one of the four frame
    // names is replaced.
    QMap<QString, QByteArray> all = parts;
    // Sheets get no entry of their own here and fall under the default for xml. The reader finds
    // them through the relationships.
    all["[Content_Types].xml"] =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
    all["_rels/.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    QByteArray book = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 0; i < sheetParts.size(); ++i) {
        // Sheets beyond the end of sheetIds are numbered from 1 by position. The ids are inserted
        // as text, so a test can give one at the edge of the integer range.
        const QByteArray id = i < sheetIds.size() ? sheetIds[i].toUtf8() : QByteArray::number(i + 1);
        book += "<sheet name=\"表" + QByteArray::number(i + 1) + "\" sheetId=\"" + id + "\" r:id=\"rId" +
                QByteArray::number(i + 1) + "\"/>";
        // The target is relative to xl, so worksheets/sheet1.xml names the part
        // xl/worksheets/sheet1.xml.
        rels += "<Relationship Id=\"rId" + QByteArray::number(i + 1) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"" +
                sheetParts[i].toUtf8() + "\"/>";
    }
    all["xl/workbook.xml"] = book + "</sheets></workbook>";
    all["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    WritePackage(path, all);
}

// Inserts the fragments as they are, without escaping or checking, so that a test can write what
// the normal writer would not. Text in `after` follows sheetData, which is where the format puts
// mergeCells.
QByteArray SheetXml(const QByteArray& cols, const QByteArray& rows, const QByteArray& after = {}) {
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           (cols.isEmpty() ? QByteArray() : "<cols>" + cols + "</cols>") + "<sheetData>" + rows + "</sheetData>" +
           after + "</worksheet>";
}

// Gives the refusal's text, or an empty string if the workbook was read. An exception of another
// type passes through and fails the test.
QString ReadFailure(const QString& path) {
    try {
        ReadWorkbook(path);
    } catch (const XlsxError& e) {
        return e.text();
    }
    return {};
}
}

// Crafted workbooks that made the reader loop or fill the memory: each is read
// within bounds or refused in words, quickly.
TEST_F(Xlsx, CraftedWorkbooksAreBoundedOrRefusedInWords) {
    // The work bounded is the reading's, in CPU time: writing the books is not counted, nor
    // the time a loaded machine gives to other processes.
    qint64 readingMs = 0;
    // Adds the time after a successful read; an exception would skip the addition, which is why
    // refused books go through the other lambda.
    auto read = [&](const QString& path) {
        const ThreadCpuClock clock;
        QList<XlsxSheet> sheets = ReadWorkbook(path);
        readingMs += clock.elapsedMs();
        return sheets;
    };
    // ReadFailure catches the refusal, so the time spent before it is counted too.
    auto refusal = [&](const QString& path) {
        const ThreadCpuClock clock;
        const QString text = ReadFailure(path);
        readingMs += clock.elapsedMs();
        return text;
    };
    const QString tooLarge = QStringLiteral("工作簿过大或结构异常（数据、列或合并区域过多），无法读取：");

    // a column at the largest int: left out, the rest is read
    QString path = tempPath("col-max.xlsx");
    // An int cannot step past 2147483647, so a loop that runs up to and including it would
    // overflow and not end. The second range starts at a valid column and has to be cut at the
    // last one.
    WriteCraftedBook(path, {"worksheets/sheet1.xml"},
                     {{"xl/worksheets/sheet1.xml",
                       SheetXml("<col min=\"2147483647\" max=\"2147483647\" width=\"9\"/><col min=\"2\" max=\"2147483647\" width=\"9\"/>",
                                "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>留下</t></is></c></row>")}});
    QList<XlsxSheet> sheets = read(path);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].text(0, 0), "留下");
    ASSERT_FALSE(sheets[0].columnWidths().empty());
    // The second range is cut from 2147483647 to column 16384, which is index 16383. The widths
    // are ordered by column, so the last entry is the highest.
    EXPECT_EQ(sheets[0].columnWidths().rbegin()->first, 16383);  // XFD, Excel's last column

    // 2,000 column ranges in a few kilobytes: refused
    QByteArray cols;
    // Each range covers the full width of a sheet, so these ask for 2000 × 16384 = 32,768,000
    // widths.
    for (int i = 0; i < 2000; ++i) cols += "<col min=\"1\" max=\"16384\" width=\"5\"/>";
    path = tempPath("cols.xlsx");
    WriteCraftedBook(path, {"worksheets/sheet1.xml"}, {{"xl/worksheets/sheet1.xml", SheetXml(cols, {})}});
    EXPECT_EQ(refusal(path), tooLarge + path);

    // twenty sheets that share one large part: parsed once, and refused once the copies add up
    QByteArray rows;
    // 600 rows of 100 cells make 60,000 cells in one copy and 1,200,000 in the twenty sheets. The
    // cells carry no reference and take their columns by position.
    for (int r = 1; r <= 600; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 100; ++c) rows += "<c><v>1</v></c>";
        rows += "</row>";
    }
    path = tempPath("shared.xlsx");
    QStringList twenty;
    for (int i = 0; i < 20; ++i) twenty << "worksheets/sheet1.xml";
    WriteCraftedBook(path, twenty, {{"xl/worksheets/sheet1.xml", SheetXml({}, rows)}});
    EXPECT_EQ(refusal(path), tooLarge + path);
    // a small shared part is read for each sheet under its own name
    path = tempPath("shared-small.xlsx");
    WriteCraftedBook(path, {"worksheets/sheet1.xml", "worksheets/sheet1.xml"},
                     {{"xl/worksheets/sheet1.xml", SheetXml({}, "<row r=\"1\"><c r=\"B1\"><v>7</v></c></row>")}});
    sheets = read(path);
    ASSERT_EQ(sheets.size(), 2);
    // The second sheet has the content of the shared part but its own name from the workbook.
    EXPECT_EQ(sheets[1].name(), "表2");
    EXPECT_EQ(sheets[1].number(0, 1), 7);

    // too many merged ranges
    QByteArray merges = "<mergeCells>";
    // Each range has a row to itself, so none overlap and the refusal can come only from their
    // number.
    for (int i = 1; i <= 10001; ++i) merges += "<mergeCell ref=\"A" + QByteArray::number(i) + ":B" + QByteArray::number(i) + "\"/>";
    path = tempPath("merges.xlsx");
    WriteCraftedBook(path, {"worksheets/sheet1.xml"}, {{"xl/worksheets/sheet1.xml", SheetXml({}, {}, merges + "</mergeCells>")}});
    EXPECT_EQ(refusal(path), tooLarge + path);

    // a part that inflates beyond the limit is not read into memory
    path = tempPath("inflated.xlsx");
    // Blanks after the root element are valid XML, so nothing but the size can be refused. They
    // compress to very little, which keeps the file itself small.
    WriteCraftedBook(path, {"worksheets/sheet1.xml"},
                     {{"xl/worksheets/sheet1.xml", SheetXml({}, {}) + QByteArray(65 * 1024 * 1024, ' ')}});
    EXPECT_EQ(refusal(path), tooLarge + path);

    // In milliseconds, for the reads and refusals above taken together.
    EXPECT_LT(readingMs, 20000);
}

// A package that names a part twice (or twice but for case, as parts are looked up) is
// refused in words, naming the part, by the reader and by the sheet's replacement.
TEST_F(Xlsx, APackageNamingAPartTwiceIsRefusedInWords) {
    const QString sound = tempPath("sound.xlsx");
    WriteCraftedBook(sound, {"worksheets/sheet1.xml"},
                     {{"xl/worksheets/sheet1.xml", SheetXml({}, "<row r=\"1\"><c r=\"A1\"><v>149848.5</v></c></row>")}});
    // Fatal, so that the refusals below can be put down to the added entry and not to a base
    // package that does not read.
    ASSERT_EQ(ReadFirstSheet(sound).number(0, 0), 149848.5);
    const QMap<QString, QByteArray> parts = Parts(sound);
    // A different value for A1, so that taking either copy without a word would give a number that
    // may be the wrong one.
    const QByteArray other = SheetXml({}, "<row r=\"1\"><c r=\"A1\"><v>100</v></c></row>");
    const QString bad = QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：");
    struct Case {
        const char* name;       // the entry added after the sound ones
        QByteArray bytes;
        const char* refusal;    // after the path
    };
    // The first two differ from the original part in content. The last two repeat it exactly and
    // are refused all the same. Where names differ in case, the message quotes both spellings.
    const Case cases[] = {
        {"xl/worksheets/sheet1.xml", other, "（部件 xl/worksheets/sheet1.xml 出现两次）"},
        {"XL/Worksheets/Sheet1.XML", other, "（部件 xl/worksheets/sheet1.xml 与 XL/Worksheets/Sheet1.XML 同名）"},
        {"xl/workbook.xml", parts.value("xl/workbook.xml"), "（部件 xl/workbook.xml 出现两次）"},
        {"[Content_Types].xml", parts.value("[Content_Types].xml"), "（部件 [Content_Types].xml 出现两次）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list, because a map cannot hold one name twice. The sound parts come first and the
        // duplicate last.
        QList<std::pair<QString, QByteArray>> entries;
        for (auto it = parts.begin(); it != parts.end(); ++it) entries << std::pair{it.key(), it.value()};
        entries << std::pair{QString::fromUtf8(c.name), c.bytes};
        const QString path = tempPath("twice.xlsx");
        ASSERT_TRUE(WriteZipEntries(path, entries));
        EXPECT_EQ(ReadFailure(path), bad + path + QString::fromUtf8(c.refusal));
        // The sheet to add is itself valid, so the replacement can fail only because of the
        // package.
        XlsxSheet added(QStringLiteral("新表"));
        added.setText(0, 0, QStringLiteral("x"));
        const QByteArray before = FileBytes(path);
        EXPECT_THROW(ReplaceSheet(path, added), XlsxError);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes
        // of two zip files.
        EXPECT_TRUE(FileBytes(path) == before) << "the package was changed";
    }
}

TEST_F(Xlsx, AddingASheetAfterTheLargestSheetIdTakesAFreeOne) {
    const QString path = tempPath("ids.xlsx");
    const QByteArray one = SheetXml({}, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // The largest id is the largest int, so adding one to it would overflow. Id 1 is taken as
    // well, which leaves 2 as the lowest free one.
    WriteCraftedBook(path, {"worksheets/sheet1.xml", "worksheets/sheet2.xml"},
                     {{"xl/worksheets/sheet1.xml", one}, {"xl/worksheets/sheet2.xml", one}}, {"2147483647", "1"});
    XlsxSheet added(QStringLiteral("新表"));
    added.setText(0, 0, QStringLiteral("新"));
    ReplaceSheet(path, added);
    const QByteArray book = Parts(path).value("xl/workbook.xml");
    EXPECT_TRUE(book.contains("sheetId=\"2147483647\""));
    EXPECT_TRUE(book.contains("sheetId=\"2\"")) << book.toStdString();
    // A wrapped sum would show as a negative id.
    EXPECT_FALSE(book.contains("sheetId=\"-")) << book.toStdString();
    EXPECT_EQ(ReadSheetNames(path), QStringList({"表1", "表2", "新表"}));
    EXPECT_EQ(ReadSheet(path, "新表").text(0, 0), "新");
}

// Rows made while the workbook is written (constant memory): in a new workbook and in place
// of a sheet of an existing one they read back as the sheet's own cells would, over the own
// cells of their rows (whose formats they may keep), with merges over several rows intact.
TEST_F(Xlsx, StreamedRowsReadBackInNewAndExistingWorkbooks) {
    // The layout is two header rows (0 and 1), streamed rows 2 to 3001 and a total in row 3002,
    // which makes 3003 rows.
    constexpr int kRows = 3000;
    auto sheetOf = [](const QString& name) {
        XlsxSheet s(name);
        s.setText(0, 0, QStringLiteral("户名"));
        s.format(0, 0).bold = true;
        s.setText(0, 2, QStringLiteral("金额"));
        s.mergeCells({0, 2, 1, 2});  // over the header's two rows
        s.format(3, 1).border = true;  // kept by the streamed cell written over it
        s.setText(5, 0, QStringLiteral("own"));  // written over
        s.setText(2 + kRows, 0, QStringLiteral("合计"));  // after the streamed rows
        XlsxFormat italic;
        italic.italic = true;
        const int italicFormat = s.addFormat(italic);
        // Adding an equal format again gives the same number, so repeated formats do not pile up.
        EXPECT_EQ(s.addFormat(italic), italicFormat);
        // The arguments are the first row, the number of rows and the number of columns. The
        // format number is captured by value because the callback runs after this lambda has
        // returned. The row it receives counts from the top of the sheet, so the first call gets
        // 2.
        s.setStreamedRows(2, kRows, 3, [italicFormat](int row, XlsxRow& cells) {
            cells.setText(0, row == 1500 ? QStringLiteral("很长很长很长很长的户名") : QStringLiteral("户%1").arg(row));
            // No format is given, so in row 3 the border set on the sheet's own cell stays.
            cells.setText(1, QStringLiteral("x"));
            // Row 2 gives the text 2.50, which setValue stores as the number 2.5.
            cells.setValue(2, QStringLiteral("%1.50").arg(row), italicFormat);
        });
        // Covers column 0 from the header to the total. The longest name exists only in a streamed
        // row, so fitting has to look at those rows too.
        s.autoFitColumns({0, 0, 2 + kRows, 0});
        return s;
    };
    // Written twice below, so the callback has to give the same cells each time it is run.
    const XlsxSheet made = sheetOf(QStringLiteral("明细"));
    EXPECT_EQ(made.rowCount(), 3 + kRows);
    EXPECT_EQ(made.columnCount(), 3);
    EXPECT_GE(made.columnWidth(0).value_or(0), 20);  // fitted to the long name of row 1500

    const QString fresh = tempPath(QStringLiteral("stream.xlsx")), existing = tempPath(QStringLiteral("book.xlsx"));
    WriteWorkbook(fresh, {made});
    // The empty sheet of the same name is the one replaced, and the first sheet must come through
    // unharmed.
    WriteWorkbook(existing, {SampleSheet(QStringLiteral("汇总")), XlsxSheet(QStringLiteral("明细"))});
    ReplaceSheet(existing, made);
    ExpectSample(ReadSheet(existing, QStringLiteral("汇总")));
    for (const QString& path : {fresh, existing}) {
        SCOPED_TRACE(path.toStdString());
        const XlsxSheet s = ReadSheet(path, QStringLiteral("明细"));
        EXPECT_EQ(s.rowCount(), 3 + kRows);
        EXPECT_TRUE(s.cell(0, 0)->format.bold);
        QStringList merges;
        for (const XlsxRange& m : s.merges()) merges << m.ref();
        // Exactly the one merge comes back, although its second row lies just above the streamed
        // rows.
        EXPECT_EQ(merges, QStringList{QStringLiteral("C1:C2")});
        EXPECT_EQ(s.text(0, 2), QStringLiteral("金额"));
        EXPECT_EQ(s.text(2, 0), QStringLiteral("户2"));
        // The streamed text wins over the sheet's own text in that cell.
        EXPECT_EQ(s.text(5, 0), QStringLiteral("户5"));
        EXPECT_TRUE(s.cell(3, 1)->format.border);
        EXPECT_EQ(s.text(3, 1), QStringLiteral("x"));
        EXPECT_TRUE(s.isNumber(1 + kRows, 2));
        // The last streamed row is 3001, so its amount is 3001.5.
        EXPECT_EQ(s.number(1 + kRows, 2), 1 + kRows + 0.5);
        EXPECT_TRUE(s.cell(1 + kRows, 2)->format.italic);
        EXPECT_EQ(s.text(2 + kRows, 0), QStringLiteral("合计"));
        EXPECT_EQ(s.columnWidth(0), made.columnWidth(0));
    }
}

// A formula is noted on its cell (one never calculated has no value); a workbook past the
// caller's limits is refused from its size; a damaged part is named in words.
TEST_F(Xlsx, FormulasLimitsAndDamageInWords) {
    QString path = tempPath("formulas.xlsx");
    // A1 has a formula without a stored result, B1 one with the result 2, and C1 a plain number.
    WriteCraftedBook(path, {"worksheets/sheet1.xml"},
                     {{"xl/worksheets/sheet1.xml",
                       SheetXml({}, "<row r=\"1\"><c r=\"A1\"><f>B1+1</f></c><c r=\"B1\"><f>1+1</f><v>2</v></c>"
                                    "<c r=\"C1\"><v>3</v></c></row>")}});
    const XlsxSheet s = ReadFirstSheet(path);
    ASSERT_NE(s.cell(0, 0), nullptr);
    EXPECT_TRUE(s.cell(0, 0)->formula);
    // The cell exists and is marked as a formula, but it has no value; reading it as 0 would
    // invent one.
    EXPECT_EQ(s.cell(0, 0)->kind, XlsxCell::Kind::Empty);
    EXPECT_TRUE(s.cell(0, 1)->formula);
    EXPECT_EQ(s.number(0, 1), 2);
    EXPECT_FALSE(s.cell(0, 2)->formula);

    XlsxReadLimits small;
    // The parts are longer than 100 bytes, so the size is what stops the read.
    small.maxPartBytes = 100;
    try {
        ReadFirstSheet(path, small);
        ADD_FAILURE() << "a part past the limit was read";
    } catch (const XlsxError& e) {
        EXPECT_TRUE(e.tooLarge());
    }
    // Clears the byte limit, so the next read is refused for its three cells against a limit of
    // two.
    small = {};
    small.maxItems = 2;
    EXPECT_THROW(ReadFirstSheet(path, small), XlsxError);

    path = tempPath("damaged.xlsx");
    // The XML breaks off inside the value of A1.
    WriteCraftedBook(path, {"worksheets/sheet1.xml"},
                     {{"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1"}});
    try {
        ReadFirstSheet(path);
        ADD_FAILURE() << "a damaged sheet was read";
    } catch (const XlsxError& e) {
        // Damage and excess size are kept apart, as a caller may answer them differently.
        EXPECT_FALSE(e.tooLarge());
        EXPECT_TRUE(e.text().startsWith("工作表“")) << e.text().toStdString();
        // The message gives the place in the XML, whose text here is a single line.
        EXPECT_TRUE(e.text().contains("内容不完整，文件可能已损坏（第1行第")) << e.text().toStdString();
    }
}

// Only the columns asked for are kept and counted against the limits; the others are told
// to `skipped` with their text, or passed over.
TEST_F(Xlsx, OnlyTheColumnsAskedForAreKeptAndCounted) {
    XlsxSheet made("Sheet1");
    // 40 rows of 25 columns make 1,000 cells, with numbers in column 3 and text elsewhere.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 25; ++c) {
            if (c == 3) made.setNumber(r, c, r + 0.5);
            else made.setText(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
        }
    // A row in which none of the wanted columns occur, to show that its cell is still told. It is
    // the 1,001st cell.
    made.setText(40, 7, QStringLiteral("只在别的列"));
    const QString path = tempPath("columns.xlsx");
    WriteWorkbook(path, {made});
    XlsxReadLimits limits;
    limits.maxItems = 200;  // the whole sheet holds 1,001 cells
    EXPECT_THROW(ReadFirstSheet(path, limits), XlsxError);
    // Three columns over 40 rows keep 120 cells, within the limit of 200 that the whole sheet
    // exceeds.
    limits.columns = {0, 3, 19};
    QStringList told;
    limits.skipped = [&](int row, int col, const XlsxCell& cell) {
        // Row 39 has 25 - 3 = 22 cells that are passed over, and row 40 has one more, which gives
        // the 23 expected below.
        if (row >= 39) told << QStringLiteral("%1,%2=%3").arg(row).arg(col).arg(cell.text());
    };
    const XlsxSheet s = ReadFirstSheet(path, limits);
    EXPECT_EQ(s.cells().size(), 120u);
    EXPECT_EQ(s.text(39, 19), "39-19");
    EXPECT_EQ(s.number(39, 3), 39.5);
    EXPECT_EQ(s.cell(39, 1), nullptr);
    EXPECT_EQ(told.size(), 23);
    EXPECT_EQ(told.first(), "39,1=39-1");
    EXPECT_EQ(told.last(), "40,7=只在别的列");
    // With no callback the other columns are dropped, and the kept cells are the same.
    limits.skipped = {};
    EXPECT_EQ(ReadFirstSheet(path, limits).cells().size(), 120u);
    // None kept: every cell told, a number as a number.
    limits.columns = {-1};
    int numbers = 0, cells = 0;
    limits.skipped = [&](int, int, const XlsxCell& cell) {
        ++cells;
        numbers += cell.kind == XlsxCell::Kind::Number ? 1 : 0;
    };
    EXPECT_TRUE(ReadFirstSheet(path, limits).cells().empty());
    // 1,001 cells are told although the limit is still 200, so told cells do not count against it.
    EXPECT_EQ(cells, 1001);
    EXPECT_EQ(numbers, 40);
}

// A sheet past what a worksheet holds is refused in words that name the rows and the limits.
TEST(XlsxValues, RowsPastASheetAreRefusedInWords) {
    XlsxSheet s(QStringLiteral("明细"));
    // Returns an empty string when nothing is refused, which the last check relies on.
    const auto refusal = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const XlsxError& e) {
            return e.text();
        }
        return QString();
    };
    // The sheet would reach 2 + 1,048,575 = 1,048,577 rows, one too many. The refusal comes from
    // this call itself, before anything is written.
    EXPECT_EQ(refusal([&] { s.setStreamedRows(2, 1048575, 11, [](int, XlsxRow&) {}); }),
              QStringLiteral("共 1048577 行、11 列超出工作表的范围（最多 1048576 行、16384 列），未导出。"));
    // Index 1048576 is row 1,048,577 when counted from 1, as the message counts.
    EXPECT_EQ(refusal([&] { s.setText(1048576, 0, QStringLiteral("x")); }),
              QStringLiteral("第 1048577 行第 1 列超出工作表的范围（最多 1048576 行、16384 列），未导出。"));
    // One streamed row fewer ends exactly at row 1,048,576 and is accepted.
    EXPECT_EQ(refusal([&] { s.setStreamedRows(2, 1048574, 11, [](int, XlsxRow&) {}); }), QString());
}

// A row or a cell given twice or out of order would leave one value silently in place of
// another: the sheet is refused in words that name it, whether the cell is kept or told to a
// reader that keeps its own. Gaps and missing references are read as every writer writes them.
TEST_F(Xlsx, ARowOrCellGivenTwiceOrOutOfOrderIsRefusedNamingIt) {
    const QString path = tempPath("order.xlsx");
    // The cells of the sheet as "B2=1", kept and told.
    const auto read = [&](bool told) {
        QStringList cells;
        XlsxReadLimits limits;
        if (told) {
            // Nothing is kept, so the cells reach the list through the callback alone. Otherwise
            // they come from the loop below.
            limits.columns = {-1};
            limits.skipped = [&](int row, int col, const XlsxCell& c) { cells << XlsxCellName(row, col) + "=" + c.text(); };
        }
        const XlsxSheet s = ReadFirstSheet(path, limits);
        // The stored cells are walked by row and then column, the same order in which they are
        // told, so one expected string serves both ways of reading.
        for (const auto& [at, c] : s.cells()) cells << XlsxCellName(at.first, at.second) + "=" + c.text();
        return cells.join(u',');
    };
    // The rows to place in the sheet and the part of the refusal that follows the sheet's name. A
    // row without a number takes it from its first cell's reference if there is one, and otherwise
    // follows the last row. So a row after row 4 that begins with B4 repeats row 4. A cell without
    // a reference follows the last cell, so after C1 it is D1 and a written D1 repeats it.
    const struct {
        const char* rows;
        const char* refusal;
    } refused[] = {
        {"<row r=\"3\"><c r=\"G3\"><v>201</v></c><c r=\"G3\"><v>99999</v></c></row>", "单元格G3重复出现"},
        {"<row r=\"3\"><c r=\"D3\"><v>1</v></c><c r=\"B3\"><v>2</v></c></row>", "单元格B3排在同一行的D3之后"},
        {"<row r=\"2\"><c r=\"T2\" t=\"inlineStr\"><is><t>3008</t></is></c></row>"
         "<row r=\"2\"><c r=\"T2\" t=\"inlineStr\"><is><t>0000</t></is></c></row>",
         "第2行重复出现"},
        {"<row r=\"5\"><c r=\"A5\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\"><v>2</v></c></row>", "第3行排在第5行之后"},
        {"<row r=\"3\"><c r=\"A5\"><v>1</v></c></row>", "第3行中出现了单元格A5"},
        // Without references rows and cells follow on from the last one.
        {"<row><c><v>1</v></c></row><row r=\"1\"><c><v>2</v></c></row>", "第1行重复出现"},
        {"<row r=\"4\"><c r=\"A4\"><v>1</v></c></row><row><c r=\"B4\"><v>2</v></c></row>", "第4行重复出现"},
        {"<row r=\"1\"><c r=\"C1\"><v>1</v></c><c><v>2</v></c><c r=\"D1\"><v>3</v></c></row>", "单元格D1重复出现"},
        {"<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", "第1行的单元格超出工作表的最后一列"},
        {"<row r=\"1048577\"><c><v>1</v></c></row>", "第1048577行超出工作表的范围"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.rows);
        WriteCraftedBook(path, {"worksheets/sheet1.xml"}, {{"xl/worksheets/sheet1.xml", SheetXml({}, c.rows)}});
        // The order is checked in both ways of reading, so a caller that collects the cells itself
        // gets the same refusal.
        for (bool told : {false, true}) {
            try {
                const QString cells = read(told);
                ADD_FAILURE() << "read as " << cells.toStdString();
            } catch (const XlsxError& e) {
                EXPECT_FALSE(e.tooLarge());
                EXPECT_EQ(e.text(), QStringLiteral("工作表“表1”无法读取：") + QString::fromUtf8(c.refusal));
            }
        }
    }

    // The cell after E2 is F2. The next row is 3 and starts at A3. After row 7 a row beginning
    // with B9 is row 9, then comes C9, and the last row is 10. Gaps between rows and cells are
    // allowed.
    WriteCraftedBook(path, {"worksheets/sheet1.xml"},
                     {{"xl/worksheets/sheet1.xml",
                       SheetXml({}, "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"E2\"><v>2</v></c><c><v>3</v></c></row>"
                                    "<row><c><v>4</v></c><c r=\"C3\"><v>5</v></c></row>"
                                    "<row r=\"7\" customHeight=\"1\" ht=\"20\"><c r=\"A7\"><v>6</v></c></row>"
                                    "<row><c r=\"B9\"><v>7</v></c><c><v>8</v></c></row>"
                                    "<row><c><v>9</v></c></row>")}});
    for (bool told : {false, true})
        EXPECT_EQ(read(told), "B2=1,E2=2,F2=3,A3=4,C3=5,A7=6,B9=7,C9=8,A10=9") << told;
    // Row 7 has index 6.
    EXPECT_EQ(ReadFirstSheet(path).rowHeight(6).value_or(0), 20);
}

namespace {
// Flips a bit of the checksum (CRC-32) that the package states for one part, in its local and
// its central header: the part reads as one changed on the way, found only at its end.
void SpoilChecksum(const QString& path, const QByteArray& part) {
    // Works on the bytes of the finished file, as a zip writer would compute a matching checksum.
    QByteArray bytes = FileBytes(path);
    int spoiled = 0;
    // The signature that starts a header, and the offsets from it to the CRC-32, the length of the
    // name and the name itself. The local and the central header place these differently.
    struct Header {
        QByteArray signature;
        int crcAt, nameLengthAt, nameAt;
    };
    for (const Header& h : {Header{QByteArray("PK\x03\x04", 4), 14, 26, 30}, Header{QByteArray("PK\x01\x02", 4), 16, 28, 46}})
        for (qsizetype at = bytes.indexOf(h.signature); at >= 0; at = bytes.indexOf(h.signature, at + 4)) {
            // Zip numbers are little-endian, so bytes 44 and 1 would mean 44 + 256 = 300. The
            // casts keep a byte of 128 or more from turning negative.
            const int nameLength = uchar(bytes[at + h.nameLengthAt]) | uchar(bytes[at + h.nameLengthAt + 1]) << 8;
            // Passes over the other parts, and also a signature that turns up by chance inside
            // compressed data.
            if (bytes.mid(at + h.nameAt, nameLength) != part) continue;
            // The same bit is flipped in both headers, so they still agree with each other and
            // differ only from the data.
            bytes[at + h.crcAt] = char(bytes[at + h.crcAt] ^ 0x01);
            ++spoiled;
        }
    // One local and one central header; any other count means the part was not found as expected
    // and the test would prove nothing.
    ASSERT_EQ(spoiled, 2) << part.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
}  // namespace

// A part whose checksum fails only at the end of its inflating (its bytes changed on the way)
// is refused as damaged, streamed or read whole, and its values are never given out.
TEST_F(Xlsx, APartWhoseChecksumFailsAtItsEndIsRefused) {
    XlsxSheet sheet(QStringLiteral("抄见数输入"));
    // The last row, 2999, holds 201 + 2999 = 3200, which shows below that the sheet was read to
    // its end.
    for (int r = 0; r < 3000; ++r) {
        sheet.setText(r, 0, QStringLiteral("表%1").arg(r));
        sheet.setNumber(r, 6, 201 + r);
    }
    const QString sound = tempPath("sound.xlsx");
    WriteWorkbook(sound, {sheet});
    QMap<QString, QByteArray> parts = Parts(sound);
    // A1's text from shared strings, as other programs write it.
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>共享</t></si></sst>";
    QByteArray& rels = parts["xl/_rels/workbook.xml.rels"];
    // The reader finds the shared strings through this relationship, so the part alone would not
    // be enough.
    rels.replace("</Relationships>", "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                     "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    QString sheetXml = QString::fromUtf8(parts["xl/worksheets/sheet1.xml"]);
    // The lazy match stops at the first closing tag, so A1 is taken and not the cells after it.
    const QRegularExpression a1("<c r=\"A1\"[^>]*>.*?</c>");
    // Fatal, because replacing without a match would change nothing and leave the shared strings
    // unused.
    ASSERT_TRUE(sheetXml.contains(a1));
    // With t="s" the value is an index into the shared strings, and 0 is their first entry.
    parts["xl/worksheets/sheet1.xml"] = sheetXml.replace(a1, "<c r=\"A1\" t=\"s\"><v>0</v></c>").toUtf8();
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml", "xl/styles.xml"}) {
        SCOPED_TRACE(part);
        // As written, and with a megabyte of blanks after the part's root: parsed before its end.
        for (bool padded : {false, true}) {
            // The padded package gets a name of its own, so the two ways of writing do not
            // overwrite each other.
            const QString path = tempPath(padded ? "padded.xlsx" : "spoiled.xlsx");
            QMap<QString, QByteArray> written = parts;
            if (padded) written[part] += QByteArray(1100 * 1024, ' ');
            WritePackage(path, written);
            // Read before the checksum is spoiled, which shows that the spoiled checksum alone
            // causes the refusal afterwards.
            const XlsxSheet read = ReadFirstSheet(path);
            ASSERT_EQ(read.text(0, 0), "共享");
            ASSERT_EQ(read.number(2999, 6), 3200);
            SpoilChecksum(path, part);
            int told = 0;
            XlsxReadLimits limits;
            limits.columns = {-1};
            limits.skipped = [&](int, int, const XlsxCell&) { ++told; };
            // Once keeping the cells and once telling them to the callback, since both ways have
            // to end in the refusal.
            for (const XlsxReadLimits& l : {XlsxReadLimits{}, limits}) {
                try {
                    ReadFirstSheet(path, l);
                    ADD_FAILURE() << "read";
                } catch (const XlsxError& e) {
                    EXPECT_FALSE(e.tooLarge());
                    // The message names the file as a whole and is the same for each of the four
                    // parts.
                    EXPECT_EQ(e.text(), QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + path);
                }
            }
        }
    }
}

// The caller's part limit holds a streamed sheet: a sheet of that many bytes is read, one of a
// byte more refused for its size (the workbook's other parts are far below the limit).
TEST_F(Xlsx, TheCallersPartLimitHoldsAStreamedSheet) {
    QByteArray rows;
    for (int r = 1; r <= 2000; ++r) {
        const QByteArray n = QByteArray::number(r);
        // Row 1 becomes a row with A1 holding 1, and so on, so the value in the last row shows
        // that the stream was read to its end.
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c></row>";
    }
    const QByteArray xml = SheetXml({}, rows);
    const QString path = tempPath("limit.xlsx");
    WriteCraftedBook(path, {"worksheets/sheet1.xml"}, {{"xl/worksheets/sheet1.xml", xml}});
    XlsxReadLimits limits;
    // The limit counts the part's bytes after inflating and is inclusive: a part of exactly this
    // size is read.
    limits.maxPartBytes = quint64(xml.size());
    EXPECT_EQ(ReadFirstSheet(path, limits).number(1999, 0), 2000);
    // Now the part is one byte too long.
    limits.maxPartBytes -= 1;
    try {
        ReadFirstSheet(path, limits);
        ADD_FAILURE() << "a sheet past the caller's limit was read";
    } catch (const XlsxError& e) {
        EXPECT_TRUE(e.tooLarge());
        EXPECT_EQ(e.text(), QStringLiteral("工作簿过大或结构异常（数据、列或合并区域过多），无法读取：") + path);
    }
}
