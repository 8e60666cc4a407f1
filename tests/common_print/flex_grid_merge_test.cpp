#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/grid_export.h"
#include "common/grid_print.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/wide_grid_print.h"
#include "common/xlsx.h"
#include "print_test_support.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QHeaderView>
#include <QImage>

namespace {
// A three-row header as the monthly reports have it: groups, names, numbers; "序号" and
// "累计" stand in the first two rows of their columns.
class FlexGridMergeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        gCompanyName = QStringLiteral("东方物业公司");
        grid.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        grid.setFixedRows(3);
        grid.setFormatString(QStringLiteral("序号|本期|本期|本期|累计"));
        grid.setRows(3);
        const QStringList names = {QStringLiteral("序号"), QStringLiteral("应收"), QStringLiteral("调整"),
                                   QStringLiteral("累计应收"), QStringLiteral("累计")};
        for (int c = 0; c < 5; ++c) {
            grid.setTextMatrix(1, c, names[c]);
            grid.setTextMatrix(2, c, QStringLiteral("[%1]").arg(c));
            grid.setColWidth(c, 1500);
        }
        grid.setMergeCol(0, true);
        grid.setMergeCol(4, true);
        grid.setMergeRow(0, true);
    }
    void TearDown() override {
        SetFixedClock({});
        UiTest::TearDown();
    }
    void addRows(const QList<QStringList>& rows) {
        for (const QStringList& r : rows) grid.addItem(r.join(u'\t'));
    }
    FlexGrid grid;
};

TEST_F(FlexGridMergeTest, HeaderCellsJoinAcrossMergeRowsAndDownMergeColumns) {
    EXPECT_EQ(grid.mergedCell(0, 2), QRect(1, 0, 3, 1));  // 本期 over its three columns
    EXPECT_EQ(grid.mergedCell(1, 0), QRect(0, 0, 1, 2));  // 序号 over two rows
    EXPECT_EQ(grid.mergedCell(0, 4), QRect(4, 0, 1, 2));
    EXPECT_EQ(grid.mergedCell(1, 2), QRect(2, 1, 1, 1));  // names stay apart
    EXPECT_EQ(grid.mergedCell(2, 1), QRect(1, 2, 1, 1));
    grid.setMergeRow(0, false);
    EXPECT_EQ(grid.mergedCell(0, 2), QRect(2, 0, 1, 1));
}

// The header as drawn: inside a merged cell no section line divides the columns; between
// cells of their own one does.
TEST_F(FlexGridMergeTest, MergedHeaderCellIsDrawnAsOneRectangle) {
    grid.resize(900, 300);
    grid.show();
    QApplication::processEvents();
    QHeaderView* header = grid.horizontalHeader();
    const QImage image = header->grab().toImage();
    if (qEnvironmentVariableIsSet("TV_KEEP_IMAGES")) image.save(QStringLiteral("/tmp/merged_header.png"));
    ASSERT_GE(image.height(), 9);
    const int band = image.height() / 3;
    // The line between columns 1 and 2 (and 2 and 3) lies at the right edge of the section.
    const auto lineAt = [&](int col, int y) {
        const int x = header->sectionViewportPosition(col) + header->sectionSize(col) - 1;
        const QRgb inside = image.pixel(x - 4, y);
        return image.pixel(x, y) != inside || image.pixel(x - 1, y) != inside;
    };
    const int top = band / 5, middle = band + band / 5;
    EXPECT_FALSE(lineAt(1, top));
    EXPECT_FALSE(lineAt(2, top));
    EXPECT_TRUE(lineAt(1, middle));
    EXPECT_TRUE(lineAt(2, middle));
    // Down 序号: no line between its two rows.
    const int x0 = header->sectionSize(0) - 5;  // right of the text
    // The header's shading changes from top to bottom: a line is darker than both its neighbours.
    const auto rowLine = [&](int y) {
        const int g = qGray(image.pixel(x0, y));
        return g + 8 < std::min(qGray(image.pixel(x0, y - 2)), qGray(image.pixel(x0, y + 2)));
    };
    EXPECT_FALSE(rowLine(band) || rowLine(band + 1) || rowLine(band - 1));
    EXPECT_TRUE(rowLine(2 * band) || rowLine(2 * band + 1) || rowLine(2 * band - 1));
}

TEST_F(FlexGridMergeTest, DataCellsJoinDownMergeColumnsRestrictedByTheColumnBefore) {
    grid.setMergeCol(0, false);  // the numbers
    grid.setMergeCol(4, false);
    grid.setMergeCol(1, true);
    grid.setMergeCol(2, true);
    addRows({{"1", "东城", "甲", "1.00", "x"}, {"2", "东城", "甲", "2.00", "x"}, {"3", "西城", "甲", "3.00", "x"},
             {"4", "西城", "", "4.00", "x"}, {"5", "西城", "", "5.00", "x"}});
    grid.mergeEqualCells(true);
    EXPECT_EQ(grid.mergedCell(4, 1), QRect(1, 3, 1, 2));
    EXPECT_EQ(grid.mergedCell(4, 2), QRect(2, 3, 1, 2));
    // 甲 of 西城 does not join 甲 of 东城: its neighbour on the left is another cell.
    EXPECT_EQ(grid.mergedCell(5, 2), QRect(2, 5, 1, 1));
    EXPECT_EQ(grid.mergedCell(6, 2), QRect(2, 6, 1, 1));  // empty texts stay apart
    EXPECT_EQ(grid.rowSpan(0, 1), 2);                     // and the view shows them so
    EXPECT_EQ(grid.rowSpan(2, 1), 3);
    grid.mergeCells(7, 0, 1, 2);
    EXPECT_EQ(grid.mergedCell(7, 1), QRect(0, 7, 2, 1));
    EXPECT_EQ(grid.columnSpan(4, 0), 2);
}

// On paper a merged header prints its text once over its columns, a merged data cell once
// over its rows, with either printer.
TEST_F(FlexGridMergeTest, PrintersPrintAMergedCellOnce) {
    grid.setMergeCol(4, false);
    grid.setMergeCol(1, true);
    addRows({{"1", "东城管理处", "10.00", "1.00", "甲"}, {"2", "东城管理处", "20.00", "2.00", "乙"}});
    grid.mergeEqualCells(true);
    grid.setFixedRows(1);  // the printers read row 0 as the header
    grid.setMergeRow(0, true);
    EXPECT_EQ(grid.mergedCell(0, 1), QRect(1, 0, 3, 1));
    RunPrintJob(QStringLiteral("报表"), [&](QPrinter& p) {
        PrintWideGrid(p, grid, QStringLiteral("月报"), QStringLiteral("202403"), false, 0);
    });
    QString text = PdfPages(ui.printedPdfs.last()).join(u'\n');
    EXPECT_EQ(Occurrences(text, QStringLiteral("本期")), 1) << text.toStdString();
    int rowsPerPage = 0;
    const double sample = GridPrintSampleWidth(grid.font());
    RunPrintJob(QStringLiteral("报表"), [&](QPrinter& p) {
        PrintGrid(p, grid, QStringLiteral("月报"), QStringLiteral("202403"), QStringLiteral("宋体"), 10, sample,
                  rowsPerPage, true, sample / 9, true);
    });
    text = PdfPages(ui.printedPdfs.last()).join(u'\n');
    EXPECT_EQ(Occurrences(text, QStringLiteral("本期")), 1) << text.toStdString();
}

// In the workbook merged cells are merged ranges, header and data rows alike.
TEST_F(FlexGridMergeTest, WorkbookHoldsTheMergedCellsAsMergedRanges) {
    grid.setMergeCol(1, true);
    addRows({{"1", "东城", "10.00", "1.00", "甲"}, {"2", "东城", "20.00", "2.00", "乙"}});
    grid.mergeEqualCells(false);
    const XlsxSheet out = BuildGridOutputSheet(grid, QStringLiteral("月报"), QStringLiteral("月报"), {});
    const auto has = [&](const XlsxSheet& s, XlsxRange r) { return s.mergeAt(r.firstRow, r.firstCol) == std::optional(r); };
    EXPECT_TRUE(has(out, {2, 1, 2, 3}));  // 本期
    EXPECT_TRUE(has(out, {2, 0, 3, 0}));  // 序号
    EXPECT_TRUE(has(out, {5, 1, 6, 1}));  // 东城
    EXPECT_FALSE(out.mergeAt(4, 1));      // the numbers stay apart
    const XlsxSheet chosen = BuildGridExportSheet(grid, {0, 1, 2, 3}, QStringLiteral("月报"), QStringLiteral("月报"), {},
                                                  QDate(2024, 5, 6));
    EXPECT_TRUE(has(chosen, {3, 1, 3, 3}));
    EXPECT_TRUE(has(chosen, {6, 1, 7, 1}));
}
}  // namespace
