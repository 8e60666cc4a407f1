/*
 * Prints grids with PrintGrid through RunPrintJob and checks the PDFs that come out: their text,
 * word positions, page count and page size. The fixture pins the clock, so the printed date is
 * known, and its fill and print helpers work on one shared grid. print hands back the
 * rows-per-page figure that PrintGrid reports, and the paging tests build their row counts from it
 * instead of fixed numbers. Results are read through lastPdf, so a print has to come before any
 * reading.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/grid_print.h"
#include "common/ui_services.h"
#include "print_test_support.h"
#include "support/db_fixture.h"
#include <QFile>
#include <cmath>

namespace {
class GridPrintTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    }
    void TearDown() override {
        // The clock setting is kept outside the fixture, so it is cleared here to keep the pinned
        // time out of later tests.
        SetFixedClock({});
        UiTest::TearDown();
    }
    // Prints the grid the way the report screens do; returns rows per page.
    int print(double fontSize = 10, bool rowRules = true) {
        // 22 is just a start value that PrintGrid is expected to overwrite. The test of the empty
        // grid checks that the result differs from it, so a call that leaves the variable alone
        // cannot pass.
        int rowsPerPage = 22;
        // The sample width is measured with the grid's own font, not with fontSize, and goes in
        // twice: whole, and as a ninth.
        double sample = GridPrintSampleWidth(grid.font());
        RunPrintJob(QStringLiteral("报表"), [&](QPrinter& p) {
            PrintGrid(p, grid, QStringLiteral("收款分析"), QStringLiteral("统计日期范围：2024-01-01至2024-03-31"),
                      QStringLiteral("宋体"), fontSize, sample, rowsPerPage, true, sample / 9, rowRules);
        });
        return rowsPerPage;
    }
    void fill(int rows) {
        FillGrid(grid, QStringLiteral("<项目|>金额"), rows);
        grid.setColWidth(0, 3000);
        grid.setColWidth(1, 3000);
    }
    // Needs at least one earlier print job, since last() may not be called on an empty list.
    QString lastPdf() const { return ui.printedPdfs.last(); }

    FlexGrid grid;
};

TEST_F(GridPrintTest, GridWithoutDataRowsPrintsNothingYetReportsRowsPerPage) {
    fill(0);
    int rowsPerPage = print();
    EXPECT_GT(rowsPerPage, 20);  // A4 in a 10-point font
    EXPECT_NE(rowsPerPage, 22);
    // The job still records a path, which lastPdf relies on, but no file may have been written
    // there.
    EXPECT_FALSE(QFile::exists(lastPdf()));
}

TEST_F(GridPrintTest, PagesRepeatTitleAndHeaderAndNumberWithoutTotal) {
    fill(0);
    // Taken from an empty grid and then expected again for each row count below: the capacity of a
    // page must not depend on how many rows there are.
    const int n = print();
    struct Case { int rows, pages; };
    // The cases sit on both sides of a page edge. With n = 30, 30 rows fill one page, 31 need two,
    // 60 still fit on two and 61 need three.
    for (Case c : {Case{n, 1}, Case{n + 1, 2}, Case{2 * n, 2}, Case{2 * n + 1, 3}}) {
        SCOPED_TRACE(c.rows);
        fill(c.rows);
        EXPECT_EQ(print(), n);
        EXPECT_EQ(PdfPageCount(lastPdf()), c.pages);
        QStringList pages = PdfPages(lastPdf());
        // An ASSERT, because the loop below indexes pages up to c.pages.
        ASSERT_EQ(pages.size(), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            const QString& t = pages[i];
            EXPECT_TRUE(t.contains(QStringLiteral("收款分析"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("统计日期范围：2024-01-01至2024-03-31")));
            EXPECT_TRUE(t.contains(QStringLiteral("项目")) && t.contains(QStringLiteral("金额")));
            EXPECT_TRUE(t.contains(QStringLiteral("打印日期2024-05-06")));
            EXPECT_TRUE(t.contains(QStringLiteral("审核")) && t.contains(QStringLiteral("制单")));
            EXPECT_TRUE(t.contains(QStringLiteral("第%1页").arg(i + 1)));
            // 共 would start a page total such as 共3页. None of the texts handed to PrintGrid
            // contains it, so a hit would come from the footer.
            EXPECT_FALSE(t.contains(QStringLiteral("共")));
        }
        // Every row printed once, on the page its position gives.
        QList<PdfWord> words = PdfWords(lastPdf());
        for (int r = 1; r <= c.rows; ++r) {
            QList<PdfWord> w = WordsNamed(words, QStringLiteral("A%1").arg(r));
            ASSERT_EQ(w.size(), 1) << r;
            // Rows count from 1. With n = 30, row 30 gives 29 / 30 + 1 = page 1 and row 31 gives
            // 30 / 30 + 1 = page 2.
            EXPECT_EQ(w[0].page, (r - 1) / n + 1) << r;
        }
    }
}

TEST_F(GridPrintTest, ColumnsPrintByFixedAlignmentAndHiddenColumnsPrintNothing) {
    // The marks < ^ > stand for left, centre and right; columns 3 and 4 get their alignment by
    // separate calls below.
    grid.setFormatString(QStringLiteral("<左列|^中列|>金额|键|^备注"));
    grid.setRows(1);
    grid.addItem(QStringLiteral("甲\t一\t1.00\tKEY1\t其他1"));
    grid.addItem(QStringLiteral("甲乙丙丁\t一二三\t12345.67\tKEY2\t其他2"));
    grid.setFixedAlignment(3, FlexGrid::General);  // the hidden key column
    grid.setColWidth(3, 0);
    grid.setFixedAlignment(4, FlexGrid::LeftTop);  // any other alignment prints nothing
    // Column 3 is left out of the list so that its zero width, which hides it, stays.
    for (int c : {0, 1, 2, 4}) grid.setColWidth(c, 2000);
    print();
    const QString text = PdfText(lastPdf());
    EXPECT_FALSE(text.contains(QStringLiteral("KEY"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("其他")));
    EXPECT_FALSE(text.contains(QStringLiteral("备注")));

    QList<PdfWord> words = PdfWords(lastPdf());
    // Expects exactly one word with this text. On a miss the failure is noted and value(0) returns
    // a default PdfWord, so the later checks still run without reading past the list.
    auto one = [&](const QString& t) {
        QList<PdfWord> w = WordsNamed(words, t);
        EXPECT_EQ(w.size(), 1) << t.toStdString();
        return w.value(0);
    };
    // Two texts of different length in one column reveal its alignment: equal left edges mean
    // flush left, equal middles centred, equal right edges flush right. The headings must follow
    // the same rule as their cells.
    EXPECT_NEAR(one(QStringLiteral("甲")).xMin, one(QStringLiteral("甲乙丙丁")).xMin, 0.5);
    EXPECT_NEAR(one(QStringLiteral("左列")).xMin, one(QStringLiteral("甲")).xMin, 0.5);
    auto centre = [](const PdfWord& w) { return (w.xMin + w.xMax) / 2; };
    EXPECT_NEAR(centre(one(QStringLiteral("一"))), centre(one(QStringLiteral("一二三"))), 0.5);
    EXPECT_NEAR(centre(one(QStringLiteral("中列"))), centre(one(QStringLiteral("一"))), 0.5);
    EXPECT_NEAR(one(QStringLiteral("1.00")).xMax, one(QStringLiteral("12345.67")).xMax, 0.5);
    EXPECT_NEAR(one(QStringLiteral("金额")).xMax, one(QStringLiteral("1.00")).xMax, 0.5);
    // Rows lie one below the other, 1.5 body lines apart.
    EXPECT_GT(one(QStringLiteral("甲乙丙丁")).yMin, one(QStringLiteral("甲")).yMin + 10);
}

TEST_F(GridPrintTest, TableWiderThanThePaperPrintsLandscapeOrShrunkWithEveryColumn) {
    // Eight columns; the screen's widths in twips, as wide as a portrait page, wider, and
    // wider than a landscape one.
    FillGrid(grid, QStringLiteral("<项目|>一月|>二月|>三月|>四月|>五月|>合计已收|<收款日期"), 2);
    // Eight columns make tables of 5600, 12800 and 32000 twips, while A4 measures about 11906 by
    // 16838. Hence upright, turned, and turned as well as shrunk.
    struct Case { double colWidth; bool turned, shrunk; };
    // Set by the unshrunk cases and read by the shrunk one, so the shrunk case has to come last.
    double plainHeight = 0;
    for (Case c : {Case{700, false, false}, Case{1600, true, false}, Case{4000, true, true}}) {
        SCOPED_TRACE(c.colWidth);
        for (int k = 0; k < grid.cols(); ++k) grid.setColWidth(k, c.colWidth);
        print();
        const QSizeF page = PdfPageSize(lastPdf());
        EXPECT_EQ(page.width() > page.height(), c.turned) << page.width() << "x" << page.height();
        const QList<PdfWord> words = PdfWords(lastPdf());
        // H2 is the last cell of the table: column index 7 gives the letter H, and there are two
        // data rows.
        for (const QString& w : {QStringLiteral("项目"), QStringLiteral("合计已收"), QStringLiteral("收款日期"),
                                 QStringLiteral("H2"), QStringLiteral("制单"), QStringLiteral("第1页")}) {
            const QList<PdfWord> found = WordsNamed(words, w);
            ASSERT_EQ(found.size(), 1) << w.toStdString();
            EXPECT_LE(found[0].xMax, page.width()) << w.toStdString();
        }
        const PdfWord header = WordsNamed(words, QStringLiteral("项目")).value(0);
        if (!c.shrunk) plainHeight = header.yMax - header.yMin;
        else EXPECT_LT(header.yMax - header.yMin, plainHeight * 0.99);
    }
}

TEST_F(GridPrintTest, WithoutRowRulesRowsKeepTheirPlaces) {
    fill(0);
    const int n = print();
    // One row more than a page holds, so the comparison covers the first and last row of page 1
    // and the first row of page 2.
    fill(n + 1);
    print(10, true);
    // Read before the next print, because lastPdf then points to the newer job.
    QList<PdfWord> ruled = PdfWords(lastPdf());
    print(10, false);
    QList<PdfWord> plain = PdfWords(lastPdf());
    EXPECT_EQ(PdfPageCount(lastPdf()), 2);
    for (const QString& t : {QStringLiteral("A1"), QStringLiteral("A%1").arg(n), QStringLiteral("A%1").arg(n + 1)}) {
        ASSERT_EQ(WordsNamed(plain, t).size(), 1);
        EXPECT_EQ(WordsNamed(plain, t)[0].page, WordsNamed(ruled, t)[0].page);
        EXPECT_NEAR(WordsNamed(plain, t)[0].yMin, WordsNamed(ruled, t)[0].yMin, 0.1);
    }
}
}  // namespace
