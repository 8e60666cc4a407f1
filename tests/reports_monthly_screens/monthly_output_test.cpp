/*
 * Checks the monthly report from its grid header to the saved workbook, for editions B and C,
 * along with the small file of report numbers. The workbook tests fill a FlexGrid as a run would,
 * turn it into a sheet, save it, and read the file back, so the assertions see what is on disk and
 * not objects in memory. Grid rows and columns count from 0. Grid row 3, the first data row,
 * becomes sheet row 8, which a cell reference calls row 9; the columns keep their index.
 */
#include "common/flex_grid.h"
#include "common/gbk_text.h"
#include "common/grid_export.h"
#include "reports/monthly/monthly_grid.h"
#include "reports/monthly/monthly_window.h"
#include "reports/monthly/monthly_workbook.h"
#include "support/db_fixture.h"
#include "support/spreadsheet.h"
#include <QFile>

namespace {
// Takes in the hidden key column too, so a joined row 0 ends with a bare separator.
QStringList HeaderRow(const FlexGrid& g, int row) {
    QStringList out;
    for (int c = 0; c < g.cols(); ++c) out << g.textMatrix(row, c);
    return out;
}

// A grid as a run leaves it: the header of the office grouping, two offices and the total.
void FillMonthlyGrid(FlexGrid& g, const MonthlyEdition& e) {
    // The header has to come first: it gives the grid its columns and caption rows 0 to 2. The row
    // count of 6 then leaves rows 3 to 5 for data.
    MonthlyGridHeader(g, e, MonthlyGroupingWordOf(QStringLiteral("按小区统计")), nullptr);
    g.setRows(6);
    const QStringList labels = {"[01] 东城管理处", "[02] 西城管理处", "合计"};
    for (int r = 3; r < 6; ++r) {
        g.setTextMatrix(r, 0, QString::number(r - 2));
        g.setTextMatrix(r, 1, labels[r - 3]);
        // The row and column are coded into the amount, so a value that lands in the wrong cell
        // shows up: row 3, column 2 gets "302.50".
        for (int c = 2; c < e.keyCol(); ++c) g.setTextMatrix(r, c, QStringLiteral("%1.50").arg(r * 100 + c));
    }
    // Two rates overwrite their amounts, one a percentage and one a dash for no value. The total
    // row keeps its plain amount in this column, so it is expected as "0.00" there.
    const int rate = e.gridCol[int(MonthlyCol::回收率当月)];
    g.setTextMatrix(3, rate, QStringLiteral("58.96%"));
    g.setTextMatrix(4, rate, QStringLiteral("—"));
    // The key gives the hidden column some content, so that its absence from the sheet can be
    // tested.
    g.setTextMatrix(3, e.keyCol(), QStringLiteral("01"));
}

// Every amount of the grid's rows is a number shown "0.00", every rate one shown "0.00%".
void ExpectAmountsAndRatesFormatted(const XlsxSheet& s, const FlexGrid& g, const MonthlyEdition& e) {
    for (int r = 3; r < g.rows(); ++r)
        for (int c = 2; c < e.keyCol(); ++c) {
            // The expected format follows the text shown in the cell, not the column, because a
            // rate column may hold a percentage, a dash or a plain amount.
            const QString shown = g.textMatrix(r, c);
            if (shown == QStringLiteral("—")) continue;
            // The sheet has eight rows above the data where the grid has three, so grid row 5 is
            // looked up in sheet row 10.
            const int row = r - 3 + 8;
            // A failed ASSERT leaves this helper but not the calling test. It stops here before
            // the format of a cell that is not a number is looked at.
            ASSERT_TRUE(s.isNumber(row, c)) << r << ' ' << c;
            EXPECT_EQ(s.cell(row, c)->format.numberFormat, shown.endsWith(u'%') ? "0.00%" : "0.00") << r << ' ' << c;
        }
}
}  // namespace

// The header of both editions: column groups, names and numbers, the group column's caption
// (with the blanks that widen it in row 0), the hidden key column, the merged columns.
TEST(MonthlyGridHeader, BothEditions) {
    FlexGrid b, c;
    MonthlyGridHeader(b, Edition(MonthlyEditionKind::B), MonthlyGroupingWordOf(QStringLiteral("按小区统计")), nullptr);
    MonthlyGridHeader(c, Edition(MonthlyEditionKind::C), MonthlyGroupingWordOf(QStringLiteral("按小区统计")), nullptr);
    ASSERT_EQ(b.rows(), 3);
    // 28 shown columns and the key column; edition C has 34 and the key column.
    ASSERT_EQ(b.cols(), 29);
    ASSERT_EQ(c.cols(), 35);
    const QStringList b0 = HeaderRow(b, 0), b1 = HeaderRow(b, 1), b2 = HeaderRow(b, 2);
    EXPECT_EQ(b0.join(u'|'), "序号|小区（项目）           |本期|本期|本期|本期|本期|本期实收数|本期实收数|本期实收数|本期实收数|"
                             "本期实收数|预收转入|预收余额|累计实收数|累计实收数|累计实收数|本期回收率|本期回收率|本期回收率|"
                             "累计回收率|本期欠收数|本期欠收数|本期欠收数|账面累计实收|累计溢收|收欠费|当月欠收|");
    EXPECT_EQ(b1.mid(0, 7), (QStringList{"序号", "小区（项目）", "当月应收", "当月调整", "当年累计应收", "旧欠应收", "合计应收"}));
    // A column without a group repeats its caption in rows 0 and 1, and the vertical merge joins
    // the two equal texts.
    EXPECT_EQ(b1[20], "累计回收率");
    EXPECT_EQ(b2[27], "[27]");
    EXPECT_EQ(b2[28], "");
    const QStringList c1 = HeaderRow(c, 1), c2 = HeaderRow(c, 2);
    // The blanks around some captions belong to the grid's text; the sheet test below expects the
    // same captions without them.
    EXPECT_EQ(c1[6], "应收合计   ");
    EXPECT_EQ(c1.mid(11, 2), (QStringList{"当月税额", "实收合计"}));
    EXPECT_EQ(c1.mid(22, 3), (QStringList{"当年", "旧欠", "累计"}));
    EXPECT_EQ(c1.mid(28, 3), (QStringList{" 实收", " 税额", " 合计"}));
    EXPECT_EQ(c2[34], "[34]");
    EXPECT_EQ(b.colWidth(28), 0);
    EXPECT_EQ(c.colWidth(34), 0);
    EXPECT_EQ(b.colWidth(2), b.colWidth(27));
    EXPECT_GT(b.colWidth(1), b.colWidth(0));
    // These are the columns that stand alone in row 0. The ones checked next are the first columns
    // of a group, which must not merge downwards, and the key column.
    for (int col : {0, 1, 12, 13, 20, 24, 25, 26, 27}) EXPECT_TRUE(b.mergeCol(col)) << col;
    for (int col : {2, 14, 21, 28}) EXPECT_FALSE(b.mergeCol(col)) << col;
    for (int col : {13, 14, 31, 32, 33}) EXPECT_TRUE(c.mergeCol(col)) << col;
    EXPECT_FALSE(c.mergeCol(12));

    // Only the group column follows the grouping.
    FlexGrid parking, owners;
    MonthlyGridHeader(parking, Edition(MonthlyEditionKind::B), MonthlyGroupingWordOf(QStringLiteral("按小区统计_车位")), nullptr);
    MonthlyGridHeader(owners, Edition(MonthlyEditionKind::B), MonthlyGroupingWordOf(QStringLiteral("按车主_车位")), nullptr);
    EXPECT_EQ(HeaderRow(parking, 0), b0);
    EXPECT_EQ(owners.textMatrix(0, 1), "车库/车位/车主（产权人）/牌照号");
    // Compared from column 2 on, since column 1 holds the caption that differs.
    EXPECT_EQ(HeaderRow(owners, 0).mid(2), b0.mid(2));
    EXPECT_EQ(MonthlyGroupingWordOf(MonthlyScope::Daily, MonthlyGrouping::Item).word, "按小区统计");
    EXPECT_EQ(MonthlyGroupingWordOf(MonthlyScope::Parking, MonthlyGrouping::Garage).caption, "车库");

    // The drill-down is offered on 14 columns of edition B and 17 of edition C.
    for (const auto& [kind, count] : {std::pair{MonthlyEditionKind::B, 14}, {MonthlyEditionKind::C, 17}}) {
        int n = 0;
        // The lookup returns an optional, so adding has_value() counts the columns that offer a
        // drill-down.
        for (int col = 0; col < Edition(kind).gridCols; ++col) n += MonthlyDrillColumn(Edition(kind), col).has_value();
        EXPECT_EQ(n, count);
    }
    EXPECT_FALSE(MonthlyDrillColumn(Edition(MonthlyEditionKind::B), 4));  // 当年累计应收
    EXPECT_EQ(MonthlyDrillColumn(Edition(MonthlyEditionKind::C), 29), MonthlyCol::账面累计实收税额);
}

// Adds nothing to UiTest; TEST_F takes the suite's name from the class.
class MonthlyNumbersFile : public UiTest {};

// The report numbers: each line is read whole, a missing line keeps its default, and the file
// is written in GBK with CR LF.
TEST_F(MonthlyNumbersFile, LinesReadWholeAndWrittenInGbk) {
    const QString path = MonthlyNumbersPath();
    EXPECT_TRUE(path.endsWith("/综合月报表.INI"));
    // Read before the test writes to the path, so both values are the defaults. The second default
    // comes back in the first case below, whose file has one line.
    MonthlyReportNumbers n = ReadMonthlyNumbers(path);
    EXPECT_EQ(n.receivables, "统01-1表");
    EXPECT_EQ(n.collections, "统01-2表");

    // The cases cover a missing second line, commas and quotes kept as plain text, empty lines
    // that count as values and do not bring back the default, and a file with a leading blank, a
    // bare LF and no final line break.
    struct Case {
        QString text;
        QString first, second;
    } cases[] = {
        {"统02-1表\r\n", "统02-1表", "统01-2表"},
        {"甲,乙\r\n\"丙\"\r\n第三行\r\n", "甲,乙", "\"丙\""},
        {"\r\n\r\n", "", ""},
        {" 前有空格\n末行无换行", " 前有空格", "末行无换行"},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        ASSERT_TRUE(EncodeGbk(c.text, &bytes));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes, so the read that follows sees the whole file.
        f.close();
        n = ReadMonthlyNumbers(path);
        EXPECT_EQ(n.receivables, c.first) << c.text.toStdString();
        EXPECT_EQ(n.collections, c.second) << c.text.toStdString();
    }

    // An empty number is still written as a line of its own. Without that line, reading the file
    // would give the default instead of the empty text.
    SaveMonthlyNumbers(path, {"统03-1表", ""});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected;
    EncodeGbk(QStringLiteral("统03-1表\r\n\r\n"), &expected);
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_EQ(ReadMonthlyNumbers(path).collections, "");
    // A folder that does not exist has to raise an error, so that a failed save cannot pass
    // unnoticed.
    EXPECT_THROW(SaveMonthlyNumbers(tempPath("no/such/folder/x.INI"), {}), std::runtime_error);
}

class MonthlyWorkbook : public UiTest {};

// The month's sheet of edition C: title block, captions, numbers, the grid's rows as Excel
// types them (numbers, percentages, texts; no key column), the note and the signatures.
TEST_F(MonthlyWorkbook, SheetOfEditionC) {
    FlexGrid g;
    const MonthlyEdition& e = Edition(MonthlyEditionKind::C);
    FillMonthlyGrid(g, e);
    MonthlyWorkbookTexts t{MonthlyEditionKind::C, "东城物业", "202403", "物业管理费、水费", "统01-2表", "小区（项目）"};
    const QString path = tempPath("月报.xlsx");
    SaveSheetToWorkbook(path, MonthlyWorkbookSheet(t, g));
    const XlsxSheet s = ReadSheet(path, "202403实收");

    // Turns a cell reference into a row and column counted from 0. The letters are digits in base
    // 26 with A as 1: "AH1" gives 1*26+8 = 34, so column 33 and row 0. The reference must have a
    // row number, since the letter loop stops at the first digit.
    const auto at = [&](const char* ref) {
        const QString r = QString::fromLatin1(ref);
        int col = 0, i = 0;
        for (; r[i].isLetter(); ++i) col = col * 26 + (r[i].unicode() - 'A' + 1);
        return std::pair{r.mid(i).toInt() - 1, col - 1};
    };
    const auto text = [&](const char* ref) { return s.text(at(ref).first, at(ref).second); };
    // Gives an empty text for a cell outside any merged range, so a missing merge fails as a
    // comparison and not as a bad access.
    const auto merged = [&](const char* ref) {
        const auto m = s.mergeAt(at(ref).first, at(ref).second);
        return m ? m->ref() : QString();
    };
    EXPECT_EQ(text("A1"), "东城物业");
    // AH is column 33, the last shown one; the key column would be AI.
    EXPECT_EQ(merged("A1"), "A1:AH1");
    EXPECT_EQ(text("A2"), "综合月报表(营改增)");
    EXPECT_EQ(text("A3"), "(收费类别：物业管理费、水费)");
    EXPECT_EQ(text("C4"), "2024年03月");
    EXPECT_EQ(merged("C4"), "C4:V4");
    EXPECT_EQ(text("Z4"), "统01-2表");
    EXPECT_EQ(merged("Z4"), "Z4:AH4");
    EXPECT_EQ(text("A5"), "编制单位（盖章）：");
    EXPECT_EQ(text("Z5"), "单位金额: 元");
    EXPECT_EQ(merged("A6"), "A6:A7");
    EXPECT_EQ(text("B6"), "小区（项目）");
    EXPECT_EQ(merged("B6"), "B6:B7");
    EXPECT_EQ(text("C6"), "本期");
    EXPECT_EQ(merged("C6"), "C6:G6");
    EXPECT_EQ(text("G7"), "应收合计");
    EXPECT_EQ(merged("H6"), "H6:M6");
    EXPECT_EQ(text("N6"), "预收转入");
    EXPECT_EQ(merged("N6"), "N6:N7");
    EXPECT_EQ(text("AC7"), "实收");
    EXPECT_EQ(merged("W6"), "W6:Y6");
    // The numbering starts at the group column, so the cell under the sequence number stays empty.
    EXPECT_EQ(text("A8"), "");
    EXPECT_EQ(text("B8"), "[1]");
    EXPECT_EQ(text("AH8"), "[33]");

    // The grid holds the sequence number as text, and the export has to turn it into a number.
    EXPECT_TRUE(s.isNumber(8, 0));
    EXPECT_EQ(text("B9"), "[01] 东城管理处");
    EXPECT_TRUE(s.isNumber(8, 2));
    EXPECT_DOUBLE_EQ(s.number(8, 2), 302.5);
    // A percentage is stored as its fraction, with a format that shows it as 58.96% again.
    EXPECT_DOUBLE_EQ(s.number(8, 19), 0.5896);
    EXPECT_EQ(s.cell(8, 19)->format.numberFormat, "0.00%");
    EXPECT_EQ(text("T10"), "—");
    EXPECT_EQ(text("B11"), "合计");
    EXPECT_EQ(s.text(8, 34), "");  // the key column stays behind
    ExpectAmountsAndRatesFormatted(s, g, e);
    EXPECT_TRUE(s.cell(10, 33)->format.border);

    // The note sits right below the data: rows 8 to 10 are taken by the three data rows, so it
    // falls in row 11, which is A12.
    EXPECT_TRUE(text("A12").startsWith("说明：  [4]=[2]+[3]的累加数；")) << text("A12").toStdString();  // the prefix once
    EXPECT_EQ(merged("A12"), "A12:AH12");
    EXPECT_EQ(text("B13"), "经理：");
    EXPECT_EQ(text("L13"), "审核：");
    EXPECT_EQ(text("S13"), "制表：");
    EXPECT_EQ(s.cell(0, 0)->format.fontSize, 18);
    EXPECT_EQ(s.cell(1, 0)->format.fontSize, 9);
    EXPECT_EQ(s.cell(0, 0)->format.vAlign, XlsxVAlign::Distributed);
    EXPECT_EQ(s.cell(4, 0)->format.hAlign, XlsxHAlign::None);
    EXPECT_EQ(s.cell(5, 2)->format.hAlign, XlsxHAlign::Center);
    EXPECT_EQ(s.cell(11, 0)->format.fontSize, 7.5);
    EXPECT_EQ(s.cell(11, 30)->format.fontSize, 9);  // the note's size reaches AB only
    EXPECT_EQ(s.cell(12, 1)->format.fontSize, 10.5);
    EXPECT_NEAR(*s.columnWidth(0), 4, 0.1);
    EXPECT_NEAR(*s.columnWidth(1), 16, 0.1);
    EXPECT_NEAR(*s.columnWidth(33), 7.5, 0.1);

    // As a spreadsheet program reads it.
    const QString csv = SpreadsheetCsv(path);
    EXPECT_TRUE(csv.contains("综合月报表(营改增)"));
    EXPECT_TRUE(csv.contains("[01] 东城管理处"));
    EXPECT_TRUE(csv.contains("经理："));
}

// Edition B's title block spans the data's columns to AB, and U is headed "累计回收率" over both
// caption rows, as the grid heads it; an export before any run has no data row. A month exported again replaces its own sheet and keeps the others.
TEST_F(MonthlyWorkbook, EditionBAndAMonthExportedAgain) {
    // Holds the header alone, so the sheet must have no row between the column numbers and the
    // note.
    FlexGrid empty;
    const MonthlyEdition& e = Edition(MonthlyEditionKind::B);
    MonthlyGridHeader(empty, e, MonthlyGroupingWordOf(QStringLiteral("按小区统计")), nullptr);
    const QString path = tempPath("月报.xlsx");
    XlsxSheet other(QStringLiteral("其他"));
    other.setText(0, 0, QStringLiteral("保留"));
    // The workbook already exists with a foreign sheet when the first export runs.
    WriteWorkbook(path, {other});

    MonthlyWorkbookTexts t{MonthlyEditionKind::B, "", "202403", "", "统01-2表", ""};
    SaveSheetToWorkbook(path, MonthlyWorkbookSheet(t, empty));
    XlsxSheet s = ReadSheet(path, "202403实收");
    EXPECT_EQ(s.text(1, 0), "收费月报表");
    EXPECT_EQ(s.text(2, 0), "(收费类别：)");
    // arg() replaces both places of %1, so row 0 expects "A1:AB1".
    for (int r : {0, 1, 2}) EXPECT_EQ(s.mergeAt(r, 0)->ref(), QStringLiteral("A%1:AB%1").arg(r + 1));
    EXPECT_EQ(s.mergeAt(3, 25)->ref(), "Z4:AB4");
    EXPECT_EQ(s.mergeAt(4, 25)->ref(), "Z5:AB5");
    EXPECT_EQ(s.text(5, 20), "累计回收率");
    EXPECT_EQ(s.mergeAt(5, 20)->ref(), "U6:U7");
    // The grid has the caption in both rows, but the merged range keeps it in its upper cell
    // alone.
    EXPECT_EQ(s.text(6, 20), "");
    EXPECT_EQ(s.text(5, 17), "本期回收率");
    EXPECT_EQ(s.mergeAt(5, 17)->ref(), "R6:T6");
    EXPECT_EQ(s.text(6, 6), "合计应收");
    EXPECT_EQ(s.text(5, 24), "账面累计实收");
    EXPECT_EQ(s.mergeAt(5, 24)->ref(), "Y6:Y7");
    EXPECT_EQ(s.text(7, 27), "[27]");
    EXPECT_EQ(s.text(7, 28), "");
    // An empty group caption still gets its merged cell.
    EXPECT_EQ(s.text(5, 1), "");
    EXPECT_EQ(s.mergeAt(5, 1)->ref(), "B6:B7");
    EXPECT_TRUE(s.text(8, 0).startsWith("说明：  [4]"));  // the note follows the numbers
    EXPECT_EQ(s.mergeAt(8, 0)->ref(), "A9:AB9");
    EXPECT_EQ(s.text(9, 1), "经理：");

    FlexGrid g;
    FillMonthlyGrid(g, e);
    // The month stays the same and with it the sheet's name; the new title tells the second export
    // from the first.
    t.title = QStringLiteral("第二次");
    SaveSheetToWorkbook(path, MonthlyWorkbookSheet(t, g));
    // The month must appear once, and the foreign sheet must keep its place before it.
    EXPECT_EQ(ReadSheetNames(path), (QStringList{"其他", "202403实收"}));
    s = ReadSheet(path, "202403实收");
    EXPECT_EQ(s.text(0, 0), "第二次");
    EXPECT_EQ(s.text(8, 1), "[01] 东城管理处");
    EXPECT_EQ(s.text(10, 1), "合计");
    ExpectAmountsAndRatesFormatted(s, g, e);
    EXPECT_EQ(ReadSheet(path, "其他").text(0, 0), "保留");
}
