/*
 * Prints grids with PrintWideGrid and checks the PDFs for title block, footer, page totals,
 * turning, shrinking, merged cells and left-out columns. The fixture pins the clock, the company
 * name and the grid's font, so texts and line counts can be predicted. Row counts come from
 * WideGridLinesPerPage, asked on a printer set up like the one the jobs use. PrintWideGrid is
 * expected to print without a message; the question about the paper width belongs to
 * RunWideGridPrint, where the answer decides about the preview.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "common/twips_printer.h"
#include "common/ui_services.h"
#include "common/wide_grid_print.h"
#include "print_test_support.h"
#include "support/db_fixture.h"
#include <QFile>
#include <QPrintPreviewWidget>
#include <QRegularExpression>

namespace {
// Compared as a whole with the message shown, so the \r\n between the two sentences counts as
// well.
const QString kWidthQuestion =
    QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\r\n是否要修改打印设置？");

class WideGridPrintTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        // PrintWideGrid gets the company name from this global, not as an argument, so it has to
        // be set before printing.
        gCompanyName = QStringLiteral("东方物业公司");
        // A Latin font of fixed metrics: the line counts below follow the font's height.
        grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        grid.setRowHeight(0, 300);
    }
    void TearDown() override {
        SetFixedClock({});
        UiTest::TearDown();
    }
    void fill(int rows) {
        FillGrid(grid, QStringLiteral("<编号|<名称|>金额"), rows);
        // Set again after FillGrid has applied a new format string, so header height and widths
        // are the same after each fill.
        grid.setRowHeight(0, 300);
        for (int c = 0; c < 3; ++c) grid.setColWidth(c, 3000);
    }
    void print(const QString& subtitle = QStringLiteral("统计年月：202403"), bool signatures = true, int omitted = 0) {
        RunPrintJob(QStringLiteral("报表"), [&](QPrinter& p) {
            PrintWideGrid(p, grid, QStringLiteral("欠收统计"), subtitle, signatures, omitted);
        });
    }
    // The defaults match those of print, which has a subtitle and signatures, so a bare
    // linesPerPage() describes the page that a bare print() produces.
    int linesPerPage(bool subtitle = true, bool signatures = true) {
        // The temporary printer lives until the whole return expression is done, so the reference
        // passed on stays valid during the call.
        return WideGridLinesPerPage(*RecorderLikePrinter(), grid, subtitle, signatures);
    }
    QString lastPdf() const { return ui.printedPdfs.last(); }
    // Searches anywhere in the text. The patterns use \s+ between words because the number of
    // blanks in extracted PDF text depends on the layout.
    static bool Has(const QString& text, const QString& pattern) {
        return QRegularExpression(pattern).match(text).hasMatch();
    }

    FlexGrid grid;
};

TEST_F(WideGridPrintTest, PagesCarryTitleBlockHeaderFooterAndPageTotal) {
    fill(1);
    // The count includes the header line, so one less remains for data rows on a page.
    const int perPage = linesPerPage() - 1;
    // Stops here if the page has no real room; a perPage of 0 would also divide by zero in the
    // page check below.
    ASSERT_GT(perPage, 10);
    struct Case { int rows, pages; };
    // With perPage = 40, 1 and 40 rows take one page, 80 take two, and 123 take four, the last
    // holding 3 rows.
    for (Case c : {Case{1, 1}, Case{perPage, 1}, Case{2 * perPage, 2}, Case{3 * perPage + 3, 4}}) {
        SCOPED_TRACE(c.rows);
        fill(c.rows);
        print();
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_EQ(PdfPageCount(lastPdf()), c.pages);
        QStringList pages = PdfPages(lastPdf());
        ASSERT_EQ(pages.size(), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            const QString& t = pages[i];
            EXPECT_TRUE(t.contains(QStringLiteral("东方物业公司"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("欠收统计")));
            EXPECT_TRUE(t.contains(QStringLiteral("统计年月：202403")));
            EXPECT_TRUE(t.contains(QStringLiteral("编号")) && t.contains(QStringLiteral("金额")));
            EXPECT_TRUE(Has(t, QStringLiteral("打印日期\\s+2024-05-06")));
            EXPECT_TRUE(Has(t, QStringLiteral("审核\\s+制单")));
            // The total stands on page 1 too, so the number of pages has to be known before the
            // first one is finished. Page 2 of 4 reads 第2页 共4页.
            EXPECT_TRUE(Has(t, QStringLiteral("第%1页\\s+共%2页").arg(i + 1).arg(c.pages))) << t.toStdString();
        }
        QList<PdfWord> words = PdfWords(lastPdf());
        for (int r = 1; r <= c.rows; ++r) {
            QList<PdfWord> w = WordsNamed(words, QStringLiteral("A%1").arg(r));
            ASSERT_EQ(w.size(), 1) << r;
            EXPECT_EQ(w[0].page, (r - 1) / perPage + 1) << r;
        }
    }
}

TEST_F(WideGridPrintTest, SignaturesAndSubtitleOnlyWhenGiven) {
    fill(3);
    // Signatures and subtitle each take room from the rows, so leaving one of them out must give
    // more lines.
    EXPECT_GT(linesPerPage(true, false), linesPerPage(true, true));
    EXPECT_GT(linesPerPage(false, true), linesPerPage(true, true));
    print(QStringLiteral("统计年月：202403"), true);
    const double headerWithSubtitle = WordsNamed(PdfWords(lastPdf()), QStringLiteral("编号")).value(0).yMin;
    print(QString(), false);
    const QString t = PdfText(lastPdf());
    EXPECT_FALSE(t.contains(QStringLiteral("审核")));
    EXPECT_FALSE(t.contains(QStringLiteral("制单")));
    EXPECT_TRUE(Has(t, QStringLiteral("打印日期\\s+2024-05-06")));
    EXPECT_TRUE(Has(t, QStringLiteral("第1页\\s+共1页")));
    // yMin grows down the page, so a smaller value means the header moved up into the room of the
    // missing subtitle.
    EXPECT_LT(WordsNamed(PdfWords(lastPdf()), QStringLiteral("编号")).value(0).yMin, headerWithSubtitle);
}

TEST_F(WideGridPrintTest, TableWiderThanThePaperPrintsLandscapeOrShrunkWithEveryColumn) {
    fill(2);
    auto printer = RecorderLikePrinter();
    TwipsPrinter measure(*printer);
    const double portrait = measure.printableWidth();
    // measure is asked again after the turn and has to follow the printer's new orientation;
    // otherwise both widths would be the same and the cases below meaningless.
    printer->setPageOrientation(QPageLayout::Landscape);
    const double landscape = measure.printableWidth();
    double plainHeight = 0;
    struct Case { double width; bool turned, shrunk; };
    // The widths hang on the measured paper. A table exactly as wide as the upright page stays
    // upright, 30 twips more turn it, and 1.5 or 3 times the landscape width must be shrunk as
    // well.
    for (Case c : {Case{portrait, false, false}, Case{portrait + 30, true, false}, Case{1.5 * landscape, true, true},
                   Case{3 * landscape, true, true}}) {
        SCOPED_TRACE(c.width);
        grid.setColWidth(0, 1000);
        // The outer columns take 1000 + 2000, so the middle one gets the rest and the three add up
        // to exactly c.width.
        grid.setColWidth(1, c.width - 3000);
        grid.setColWidth(2, 2000);
        print();
        EXPECT_TRUE(ui.messages.isEmpty());  // the printer itself never asks
        ASSERT_TRUE(QFile::exists(lastPdf()));
        const QSizeF page = PdfPageSize(lastPdf());
        EXPECT_EQ(page.width() > page.height(), c.turned) << page.width() << "x" << page.height();
        QList<PdfWord> words = PdfWords(lastPdf());
        // Every column, the footer and the page numbers stand on the page.
        for (const QString& w : {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("A1"),
                                 QStringLiteral("C2"), QStringLiteral("打印日期"), QStringLiteral("2024-05-06")}) {
            QList<PdfWord> found = WordsNamed(words, w);
            ASSERT_EQ(found.size(), 1) << w.toStdString();
            EXPECT_GE(found[0].xMin, 0) << w.toStdString();
            EXPECT_LE(found[0].xMax, page.width()) << w.toStdString();
        }
        EXPECT_TRUE(Has(PdfText(lastPdf()), QStringLiteral("第1页\\s+共1页")));
        const PdfWord header = WordsNamed(words, QStringLiteral("编号")).value(0);
        const double height = header.yMax - header.yMin;
        // The first case sets the reference height. The turned case must match it within 0.1,
        // which shows that turning alone does not shrink the text; the shrunk cases must fall at
        // least one per cent below it.
        if (!c.shrunk && plainHeight == 0) plainHeight = height;
        if (c.shrunk) EXPECT_LT(height, plainHeight * 0.99);
        else EXPECT_NEAR(height, plainHeight, 0.1);
        // The table is centred: as much room left of 编号's cell as right of 金额's.
        if (!c.shrunk) {
            // A1 marks the left side and the footer's date the right side of the table. Twenty
            // twips make a point, so the 45 twips taken off are the 2.25 points by which the text
            // stands inside its cell.
            const PdfWord first = WordsNamed(words, QStringLiteral("A1")).value(0);
            const PdfWord date = WordsNamed(words, QStringLiteral("2024-05-06")).value(0);
            EXPECT_NEAR(first.xMin - 45.0 / 20, page.width() - date.xMax, 4.0);
        }
    }
}

TEST_F(WideGridPrintTest, OnlyATableTooWideEvenAcrossThePaperAsksAndYesOpensThePreview) {
    fill(2);
    QPrinter paper(QPrinter::HighResolution);
    paper.setPageOrientation(QPageLayout::Landscape);
    TwipsPrinter measure(paper);
    const double landscape = measure.printableWidth();
    struct Case { double width; bool asked; MsgResult answer; bool preview; };
    // The first table is 100 twips narrower than the turned page and must go through without a
    // question, leaving its Yes unused. The other two are 3000 twips too wide and differ in the
    // answer alone.
    for (Case c : {Case{landscape - 100, false, MsgResult::Yes, true}, Case{landscape + 3000, true, MsgResult::Yes, true},
                   Case{landscape + 3000, true, MsgResult::No, false}}) {
        SCOPED_TRACE(c.width);
        // The recorded lists grow over the whole test, so they are emptied here and the sizes
        // below count one case.
        ui.messages.clear();
        ui.printPreviews.clear();
        ui.answers = {c.answer};
        grid.setColWidth(0, 1000);
        grid.setColWidth(1, c.width - 3000);
        grid.setColWidth(2, 2000);
        // The call reports success after No as well: declining to change the settings does not
        // cancel the print.
        EXPECT_TRUE(RunWideGridPrint(grid, QStringLiteral("欠收统计"), QString(), false, 0));
        // An ASSERT, because messages[0] is read next when a question was expected.
        ASSERT_EQ(ui.messages.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(ui.messages[0].text, kWidthQuestion);
            EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
        }
        ASSERT_EQ(ui.printPreviews, QList<bool>{c.preview});
        // Either way the pages are there, every column on them.
        ASSERT_EQ(PdfPageCount(lastPdf()), 1);
        const QString t = PdfText(lastPdf());
        for (const char* w : {"编号", "名称", "金额", "打印日期"}) EXPECT_TRUE(t.contains(QString::fromUtf8(w))) << w;
    }
}

TEST_F(WideGridPrintTest, ThePreviewShowsTheTableTurnedAcrossThePaper) {
    fill(3);
    grid.setColWidth(1, 14000);  // wider than a portrait A4 page, narrower than a landscape one
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintPreviewWidget preview(&printer);
    // The widget asks for its pages through this signal, so the connection must stand before
    // updatePreview, which triggers it.
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
        PrintWideGrid(*p, grid, QStringLiteral("欠收统计"), QString(), false, 0);
    });
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 1);
    // Read from the caller's printer: PrintWideGrid turns the very printer it is given, in the
    // middle of the preview's paint request.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(WideGridPrintTest, MergeColumnsJoinEqualTextsWithinAPage) {
    FillGrid(grid, QStringLiteral("<区域|<类别|<编号"), 0);
    grid.setRowHeight(0, 300);
    // Asked while the grid has only its header. The font and header height are already set, and
    // the rows added below are laid out from this figure.
    const int perPage = linesPerPage() - 1;
    // Rows 1-3 share 甲区, row 4 is 乙区; 丙区 runs over the page break; 类别 is not merged.
    const int rows = perPage + 2;
    for (int r = 1; r <= rows; ++r) {
        QString area = r <= 3 ? QStringLiteral("甲区") : r == 4 ? QStringLiteral("乙区") : r <= perPage - 2 ? QString()
                                                                                                   : QStringLiteral("丙区");
        grid.addItem(area + u'\t' + (r <= 3 ? QStringLiteral("住宅") : QStringLiteral("商铺")) + u'\t' +
                     QStringLiteral("N%1").arg(r));
    }
    grid.setMergeCol(0, true);
    print();
    QList<PdfWord> words = PdfWords(lastPdf());
    ASSERT_EQ(WordsNamed(words, QStringLiteral("甲区")).size(), 1);
    const PdfWord jia = WordsNamed(words, QStringLiteral("甲区"))[0];
    const PdfWord middle = WordsNamed(words, QStringLiteral("N2"))[0];
    // The three joined cells show their text once, at half their common height, which is the
    // middle of row 2.
    EXPECT_NEAR((jia.yMin + jia.yMax) / 2, (middle.yMin + middle.yMax) / 2, 0.5);
    EXPECT_EQ(WordsNamed(words, QStringLiteral("乙区")).size(), 1);
    // Equal texts in a column without setMergeCol stay separate, one in each of the three rows.
    EXPECT_EQ(WordsNamed(words, QStringLiteral("住宅")).size(), 3);
    QList<PdfWord> bing = WordsNamed(words, QStringLiteral("丙区"));
    // A merged group ends at the page break and starts anew, so its text appears once on either
    // page.
    ASSERT_EQ(bing.size(), 2);
    EXPECT_EQ(bing[0].page, 1);
    EXPECT_EQ(bing[1].page, 2);
}

TEST_F(WideGridPrintTest, OmittedAndHiddenColumnsAndAlignments) {
    grid.setFormatString(QStringLiteral("<编号|名称|>金额|键|备注"));
    grid.setRows(1);
    grid.addItem(QStringLiteral("1\t甲\t1.00\tKEY1\t其他1"));
    grid.addItem(QStringLiteral("2\t甲乙丙丁\t12345.67\tKEY2\t其他2"));
    grid.setRowHeight(0, 300);
    grid.setColWidth(3, 0);  // a hidden key column
    // The 1 leaves out the last column, 备注. 键 disappears for another reason, its zero width.
    print(QString(), false, 1);
    const QString t = PdfText(lastPdf());
    EXPECT_FALSE(t.contains(QStringLiteral("备注"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("其他")));
    EXPECT_FALSE(t.contains(QStringLiteral("KEY")));
    EXPECT_FALSE(t.contains(QStringLiteral("键")));

    QList<PdfWord> words = PdfWords(lastPdf());
    auto one = [&](const QString& s) {
        QList<PdfWord> w = WordsNamed(words, s);
        EXPECT_EQ(w.size(), 1) << s.toStdString();
        return w.value(0);
    };
    auto centre = [](const PdfWord& w) { return (w.xMin + w.xMax) / 2; };
    // General alignment prints flush left, right alignment flush right; headers centred.
    EXPECT_NEAR(one(QStringLiteral("甲")).xMin, one(QStringLiteral("甲乙丙丁")).xMin, 0.5);
    EXPECT_NEAR(one(QStringLiteral("1.00")).xMax, one(QStringLiteral("12345.67")).xMax, 0.5);
    EXPECT_GT(one(QStringLiteral("金额")).xMax + 5, one(QStringLiteral("12345.67")).xMax);
    // 甲 stands flush left while its heading is centred, so the middle of the heading lies beyond
    // the right end of 甲.
    EXPECT_GT(centre(one(QStringLiteral("名称"))), one(QStringLiteral("甲")).xMax);
    // The table without the left-out column is centred on the page.
    const double tableTwips = grid.colWidth(0) + grid.colWidth(1) + grid.colWidth(2);
    // 595.3 is the width of A4 in points. A table of 6000 twips is 300 points wide, so its left
    // edge would lie at 297.65 - 150 = 147.65, and its text 2.25 points further in.
    const double left = 595.3 / 2 - tableTwips / 20 / 2;
    EXPECT_NEAR(one(QStringLiteral("1")).xMin, left + 45.0 / 20, 2.0);
}

TEST_F(WideGridPrintTest, GridWithoutDataRowsPrintsNothing) {
    fill(0);
    grid.setColWidth(1, 30000);  // even too wide: no question either
    print();
    EXPECT_TRUE(ui.messages.isEmpty());
    // A path was recorded for the job, yet no file may exist under it.
    EXPECT_FALSE(QFile::exists(lastPdf()));
}
}  // namespace
