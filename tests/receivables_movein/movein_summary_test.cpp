/*
 * Takes the two statistics of collected move-in fees from the tables to the printed page:
 * FillMoveInSummary gives a line per household, FillMoveInSheet a line per office. The fill
 * functions return the last row and column in use, and the functions that merge, add or delete
 * columns and add totals take and update these, so the extent has to travel with its grid from
 * call to call. Totals are compared with a separate SQL sum as well as with fixed figures.
 * RunPrintJob leaves its PDF in ui.printedPdfs, where words and pages are read back.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/ui_services.h"
#include "newcomer_fixture.h"
#include "receivables/movein_summary.h"
#include "support/pdf_words.h"
#include <QFont>

namespace {
// Returns the full width of the grid, so comparing a row also checks the number of columns.
QStringList Row(const FlexGrid& g, int row) {
    QStringList out;
    for (int c = 0; c < g.cols(); ++c) out << g.textMatrix(row, c);
    return out;
}
}  // namespace

// Collected in March 2024: 张三 (03-05) and 李四 (03-10, in the afternoon) are current, 钱九
// moved out (03-06, 清洁费 300); a household without 说明 (03-08, 维修基金 100); 周八 of 03.
class MoveInSummaryTest : public NewcomerTest {
protected:
    void SetUp() override {
        NewcomerTest::SetUp();
        db().exec("UPDATE 业主表 SET ZH_skrq = '2024-03-05' WHERE ZH_ID = ?", {zh});
        db().exec("UPDATE 业主表 SET ZH_skrq = '2024-03-06' WHERE ZH_ID = ?", {qian});
        db().exec("INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je) VALUES (?, '清洁费', 300)", {qian});
        const qint64 room = db().scalar("SELECT S_ID FROM 业主表 WHERE ZH_ID = ?", {zhao}).toLongLong();
        // The null note leaves 说明 empty in the table. That keeps this household out of the
        // household summary but not out of the office sheet, which is why 维修基金 comes to 3500.00 in
        // the one and 3600.00 in the other.
        const qint64 none = MakeHousehold(db(), {.room = room, .name = "无说明", .note = QString()});
        db().exec("UPDATE 业主表 SET ZH_skrq = '2024-03-08' WHERE ZH_ID = ?", {none});
        db().exec("INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je) VALUES (?, '维修基金', 100)", {none});
    }
    // Sums the fees straight from the tables as a check on the grid totals. `offices` is a quoted
    // SQL list and `where` a further condition. The upper bound is the day after 03-12, so
    // payments during that last day count; a test with a shorter range narrows it through `where`.
    Money sqlSum(const QString& offices, const QString& where = QStringLiteral("1 = 1")) {
        return Money::FromVariant(db().scalar(
            QStringLiteral("SELECT SUM(W.ZF_je) FROM WYZF W JOIN 业主表 H ON H.ZH_ID = W.ZH_ID JOIN 室表 S ON S.S_ID = H.S_ID "
                           "JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 IN (%1) AND W.ZF_xm IN ('清洁费', '维修基金') "
                           "AND H.ZH_skrq >= '2024-03-01' AND H.ZH_skrq < '2024-03-13' AND %2")
                .arg(offices, where)));
    }
    QFont font{QStringLiteral("宋体"), 9};
};

TEST_F(MoveInSummaryTest, HouseholdSummaryCountsEveryRowOfAnItemAndTotalsAsTheTables) {
    EXPECT_EQ(LoadMoveInSummaryItems(db()), QStringList({"清洁费", "维修基金"}));
    FlexGrid g;
    // One payment was made in the afternoon of 03-10, the last day of the range. Comparing its
    // time with the bare end date would drop that household's 1500.00.
    const SummaryExtent e = FillMoveInSummary(db(), g, "01", QDate(2024, 3, 1), QDate(2024, 3, 10), {"清洁费", "维修基金"}, font);
    // Three households in rows 1 to 3 and the total in row 4; the titles take row 0.
    EXPECT_EQ(e.lastRow, 4);
    EXPECT_EQ(e.lastCol, 4);
    EXPECT_EQ(Row(g, 0), QStringList({"序", "地址", "清洁费", "维修基金", "小计"}));
    EXPECT_EQ(Row(g, 1), QStringList({"1", "长江路8号(张三)", "1000.00", "2000.00", "3000.00"}));
    EXPECT_EQ(Row(g, 2), QStringList({"2", "长江路100弄(李四)", "", "1500.00", "1500.00"}));
    EXPECT_EQ(Row(g, 3), QStringList({"3", "长江路100弄(钱九)", "300.00", "", "300.00"}));
    EXPECT_EQ(Row(g, 4), QStringList({"", "合计:", "1300.00", "3500.00", "4800.00"}));
    EXPECT_EQ(Money::Parse(g.textMatrix(4, 4)), sqlSum("'01'", "H.说明 IS NOT NULL AND H.ZH_skrq < '2024-03-11'"));
    // An item not chosen is neither shown nor counted; no household in the range gives the total row alone.
    FillMoveInSummary(db(), g, "01", QDate(2024, 3, 1), QDate(2024, 3, 10), {"维修基金"}, font);
    // The total is still in row 4, so the household that paid nothing but 清洁费 keeps its line
    // although that item is no longer chosen.
    EXPECT_EQ(Row(g, 4), QStringList({"", "合计:", "3500.00", "3500.00"}));
    const SummaryExtent none = FillMoveInSummary(db(), g, "01", QDate(2024, 4, 1), QDate(2024, 4, 30), {"维修基金"}, font);
    EXPECT_EQ(none.lastRow, 1);
    EXPECT_EQ(Row(g, 1), QStringList({"", "合计:", "0.00", "0.00"}));
    // With items chosen the last column is their number plus 2, the subtotal. With none there is
    // no subtotal either, and the address in column 1 is the last.
    EXPECT_EQ(FillMoveInSummary(db(), g, "01", QDate(2024, 3, 1), QDate(2024, 3, 10), {}, font).lastCol, 1);
}

TEST_F(MoveInSummaryTest, SheetSumsPerOfficeAndIsCorrectedByHand) {
    FlexGrid g;
    const QList<OfficeEntry> offices{{"01", "东城管理处"}, {"011", "东城二期"}, {"03", "西城管理处"}};
    SummaryExtent e = FillMoveInSheet(db(), g, offices, QDate(2024, 3, 1), QDate(2024, 3, 12), {"维修基金", "清洁费"}, font);
    // The sheet has two heading rows, so the three offices end at row 4. Row 0 shows the column
    // numbers by which the corrections below address the columns.
    EXPECT_EQ(e.lastRow, 4);
    EXPECT_EQ(e.lastCol, 3);
    EXPECT_EQ(Row(g, 0), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(Row(g, 1), QStringList({"序", "管理处", "维修基金", "清洁费"}));
    EXPECT_EQ(Row(g, 2), QStringList({"1", "01 东城管理处", "3600.00", "1300.00"}));  // the household without 说明 counts
    // An office without payments keeps its line, with empty cells instead of 0.00.
    EXPECT_EQ(Row(g, 3), QStringList({"2", "011 东城二期", "", ""}));
    EXPECT_EQ(Row(g, 4), QStringList({"3", "03 西城管理处", "700.00", ""}));

    // The first number is the column to be moved and the second the one that receives it. The
    // result is a refusal text, or empty once merged. The refused calls must leave the grid alone,
    // as the merge further down still finds its three columns in place.
    EXPECT_EQ(MergeSheetColumns(g, 1, 2, {}, e.lastCol), "不能合并第0列或第1列");
    EXPECT_EQ(MergeSheetColumns(g, 2, 3, {}, e.lastCol), "只能把后面的列合并到前面来");
    EXPECT_EQ(MergeSheetColumns(g, 3, 3, {}, e.lastCol), "只能把后面的列合并到前面来");
    EXPECT_EQ(MergeSheetColumns(g, 9, 2, {}, e.lastCol), "没有第9列，请核对列号");
    EXPECT_EQ(MergeSheetColumns(g, 3, 2, "进户收费", e.lastCol), "");
    EXPECT_EQ(Row(g, 1), QStringList({"序", "管理处", "进户收费"}));
    // Adding two empty cells writes 0.00, so a merged column has no blanks where the filled one
    // had them.
    EXPECT_EQ(Row(g, 3), QStringList({"2", "011 东城二期", "0.00"}));
    EXPECT_EQ(e.lastCol, 2);
    AddSheetColumn(g, e.lastCol, "调整", font);
    EXPECT_EQ(Row(g, 0), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(g.textMatrix(1, 3), "调整");
    // The amount is typed by hand without decimals; the total row reads it as money and shows
    // 50.00.
    g.setTextMatrix(3, 3, "50");
    AddSheetTotalRow(g, e.lastRow);
    // After the merge the offices stand at 4900.00, 0.00 and 700.00, which makes 5600.00.
    EXPECT_EQ(Row(g, 5), QStringList({"", "合计：", "5600.00", "50.00"}));
    EXPECT_EQ(Money::Parse(g.textMatrix(5, 2)), sqlSum("'01', '011', '03'"));
    AddSheetTotalRow(g, e.lastRow);  // a second total counts the first
    // 5600.00 from the offices plus the 5600.00 of the first total row.
    EXPECT_EQ(g.textMatrix(6, 2), "11200.00");
    DeleteSheetColumn(g, 3, e.lastCol);
    EXPECT_EQ(g.cols(), 3);
    EXPECT_EQ(e.lastCol, 2);

    // Printed as corrected.
    RunPrintJob("综合", [&](QPrinter& p) { PrintMoveInSheet(p, g, QFont("宋体", 10), "2024/03/01", "2024/03/12"); });
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    for (const char* word : {"统计日期：2024/03/01 - 2024/03/12", "进户收费", "011 东城二期", "合计：", "11200.00", "审核", "制单"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word;
    // The deleted column must be gone from the paper too, not just from the screen.
    EXPECT_FALSE(printed.contains("调整"));
    EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), 1);
}

TEST_F(MoveInSummaryTest, ALongSheetGoesOnToMorePages) {
    FlexGrid g;
    QList<OfficeEntry> offices;
    for (int i = 0; i < 90; ++i) offices << OfficeEntry{QString("X%1").arg(i), QString("管理处%1").arg(i)};
    // The one office with payments comes last, so its line and the total have to survive the page
    // breaks to be found in the PDF.
    offices << OfficeEntry{"01", "东城管理处"};
    SummaryExtent e = FillMoveInSheet(db(), g, offices, QDate(2024, 3, 1), QDate(2024, 3, 12), {"维修基金"}, font);
    AddSheetTotalRow(g, e.lastRow);
    RunPrintJob("综合", [&](QPrinter& p) { PrintMoveInSheet(p, g, QFont("宋体", 10), "2024/03/01", "2024/03/12"); });
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_GE(PdfPageCount(ui.printedPdfs[0]), 2);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("01 东城管理处"));
    EXPECT_TRUE(printed.contains("3600.00"));
    // The footer closes each page, so a sheet of two or more pages holds the word at least twice.
    EXPECT_GE(printed.count("制单"), 2);
}

TEST_F(MoveInSummaryTest, RemovingAColumnMovesTheTextsLeft) {
    // A number past the last column removes the last one: 9 gives a, b, c just as 3 does. Column 0
    // can be removed as well, so this function does not guard the key columns; the merge has its
    // own refusal for those.
    const struct {
        int col;
        QStringList row;
    } cases[] = {{2, {"a", "b", "d"}}, {3, {"a", "b", "c"}}, {9, {"a", "b", "c"}}, {0, {"b", "c", "d"}}};
    for (const auto& c : cases) {
        FlexGrid g;
        g.setCols(4);
        g.setRows(2);
        for (int i = 0; i < 4; ++i) g.setTextMatrix(1, i, QString(QChar(u'a' + i)));
        RemoveGridColumn(g, c.col);
        EXPECT_EQ(Row(g, 1), c.row) << c.col;
    }
    FlexGrid one;
    one.setCols(1);
    RemoveGridColumn(one, 0);
    // The last remaining column is kept, so a grid cannot end up without columns.
    EXPECT_EQ(one.cols(), 1);
    // A column number is the box's whole text, never its leading digits.
    EXPECT_EQ(SheetColumnNumber(" 3 "), 3);
    // A lenient number parser could read 1e1 as 10 or take the 3 out of " 3列", and a column the
    // user did not mean would be deleted.
    for (const char* text : {" 3列", "2.5", "", "1,2", "1e1"}) EXPECT_EQ(SheetColumnNumber(text), std::nullopt) << text;
    // The refusal quotes the typed text and tells a text that is no number from a number that is
    // not whole. An empty result means that the number is accepted.
    EXPECT_EQ(SheetColumnRefusal("删除一列的列号", "3列"), "删除一列的列号“3列”不是数字，请改正！");
    EXPECT_EQ(SheetColumnRefusal("删除一列的列号", "2.5"), "删除一列的列号“2.5”不是整数，请改正！");
    EXPECT_EQ(SheetColumnRefusal("删除一列的列号", "3"), "");
}

namespace {
// A summary grid of `households` rows and the total row, as the statistic leaves it.
void SummaryGrid(FlexGrid& g, int households) {
    g.setCols(4);
    // One row for the titles, one per household and one for the total.
    g.setRows(households + 2);
    const QStringList head{"序", "地址", "清洁费", "小计"};
    for (int c = 0; c < 4; ++c) {
        g.setTextMatrix(0, c, head[c]);
        g.setColWidth(c, c == 1 ? 3000 : 1000);
    }
    for (int r = 1; r <= households; ++r) {
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, QStringLiteral("长江路%1号").arg(r));
        g.setTextMatrix(r, 2, "10.00");
        g.setTextMatrix(r, 3, "10.00");
    }
    g.setTextMatrix(households + 1, 1, "合计:");
    g.setTextMatrix(households + 1, 2, QStringLiteral("%1.00").arg(households * 10));
}
}  // namespace

// The summary's own page print: 40 rows a page, each page under the title, the subtitle and the
// column titles and closed by the footer; no page and no footer more than the rows need.
TEST_F(MoveInSummaryTest, TheSummaryPagePrintTakesFortyRowsAPage) {
    // The footer prints the current date, so the clock is fixed to make 打印日期 predictable.
    SetFixedClock(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
    // At the preset 8 points a page takes its 40 rows; at 14 points the paper ends a page early.
    const struct {
        // The total row counts towards the 40. 79 households make 80 rows and fill two pages
        // exactly, with no blank third page; 40 make 41 and push the total alone onto page 2. At
        // 14 points the same 80 rows need four pages.
        int households, pages;
        double points;
    } cases[] = {{79, 2, 8}, {40, 2, 8}, {3, 1, 8}, {79, 4, 14}};
    for (const auto& c : cases) {
        FlexGrid g;
        SummaryGrid(g, c.households);
        // Emptied on each round, so that index 0 is the print of this case.
        ui.printedPdfs.clear();
        RunPrintJob("汇总", [&](QPrinter& p) {
            PrintMoveInSummary(p, g, c.households + 1, 3, QFont("宋体", c.points), "01 东城管理处  统计日期：2024/03/01 - 2024/03/31");
        });
        ASSERT_EQ(ui.printedPdfs.size(), 1);
        const QList<PdfWord> words = PdfWords(ui.printedPdfs[0]);
        EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), c.pages) << c.households;
        QList<int> footerPages, titlePages;
        for (const PdfWord& w : WordsNamed(words, "制单")) footerPages << w.page;
        for (const PdfWord& w : WordsNamed(words, "小计")) titlePages << w.page;
        // Comparing the collected pages with 1, 2 and so on up to the last proves that the footer
        // and the titles stand exactly once on every page, which a mere search for the word would
        // not.
        QList<int> each;
        for (int p = 1; p <= c.pages; ++p) each << p;
        EXPECT_EQ(footerPages, each) << c.households;
        EXPECT_EQ(titlePages, each) << c.households;
        const QString text = PdfText(ui.printedPdfs[0]);
        for (const QString& word : {QStringLiteral("统计日期：2024/03/01"), QStringLiteral("打印日期2024-04-02"), QStringLiteral("审核"),
                                    QStringLiteral("长江路%1号").arg(c.households), QStringLiteral("%1.00").arg(c.households * 10)})
            EXPECT_TRUE(text.contains(word)) << c.households << " " << word.toStdString();
        if (c.households == 40) {  // the second page carries the total row alone
            QList<int> totalPages;
            for (const PdfWord& w : WordsNamed(words, "合计:")) totalPages << w.page;
            EXPECT_EQ(totalPages, QList<int>({2}));
            // value(0) returns a default word when none was found, where indexing an empty list
            // would be out of range.
            EXPECT_TRUE(WordsNamed(words, "长江路40号").value(0).page == 1);
        }
    }
    // Nothing counted: the closing rule and the footer alone.
    ui.printedPdfs.clear();
    FlexGrid empty;
    SummaryGrid(empty, 0);
    // The grid does hold a title row, but a last row of 0 says that nothing was counted, and then
    // the column titles are left off as well.
    RunPrintJob("汇总", [&](QPrinter& p) { PrintMoveInSummary(p, empty, 0, 3, QFont("宋体", 9), "01"); });
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("制单"));
    EXPECT_FALSE(PdfText(ui.printedPdfs[0]).contains("小计"));
    // The fixed clock is not part of the fixture, so it is cleared here for the tests that follow.
    SetFixedClock({});
}
