#include "graded_fixture.h"
#include "reports/monthly/graded_monthly_export.h"
#include <QFile>
#include <gtest/gtest.h>

class GradedExportTest : public GradedReportTest {
protected:
    void SetUp() override {
        GradedReportTest::SetUp();
        report = RunGradedReport(db(), run());
        path = tempPath("graded.xlsx");
    }
    // The sheet's row (1-based) from column A to AB, numbers in their shortest form.
    static QStringList Row(const XlsxSheet& s, int row) {
        QStringList out;
        for (int c = 0; c < 28; ++c) out << s.text(row - 1, c);
        return out;
    }
    GradedReport report;
    QString path;
};

// Without merging: the header block, the grid's rows as typed (numbers and percentages as
// numbers, "—" as text), the note and the signatures.
TEST_F(GradedExportTest, PlainSheetCopiesTheGrid) {
    ExportGradedReport(path, report, {});
    const XlsxSheet s = ReadSheet(path, "202403实收");
    EXPECT_EQ(s.text(0, 0), "分等综合月报表");
    EXPECT_EQ(s.text(1, 0), "收费月报表");
    EXPECT_EQ(s.text(2, 0), "(收费类别：01 物业管理费)");
    EXPECT_EQ(s.text(3, 2), "2024年03月");
    EXPECT_EQ(s.text(4, 0), "编制单位（盖章）：");
    EXPECT_EQ(s.text(4, 25), "单位金额: 元");
    EXPECT_EQ(Row(s, 6).mid(0, 8), TextList({"序号", "小区（项目）", "本期", "", "", "", "", "本期实收数"}));
    EXPECT_EQ(Row(s, 7).mid(19, 4), TextList({"旧欠", "累计", "当年", "旧欠"}));
    EXPECT_EQ(s.text(7, 27), "[27]");
    EXPECT_TRUE(s.mergeAt(5, 2) == (XlsxRange{5, 2, 5, 6}));
    EXPECT_TRUE(s.mergeAt(5, 12) == (XlsxRange{5, 12, 6, 12}));
    EXPECT_FALSE(s.mergeAt(5, 20));

    EXPECT_EQ(Row(s, 9).mid(0, 5), TextList({"1", "21 服务费", "320", "0", "380"}));
    EXPECT_TRUE(s.isNumber(8, 17));
    EXPECT_DOUBLE_EQ(s.number(8, 17), 0.625);
    EXPECT_EQ(s.cell(8, 17)->format.numberFormat, "0.00%");
    EXPECT_EQ(s.text(9, 17), "—");
    // Every other figure of the row is an amount: a number shown "0.00".
    for (int c = 2; c < 28; ++c) {
        if (c >= 17 && c <= 20) continue;  // the rates
        ASSERT_TRUE(s.isNumber(8, c)) << c;
        EXPECT_EQ(s.cell(8, c)->format.numberFormat, "0.00") << c;
    }
    EXPECT_EQ(Row(s, 12).mid(0, 3), TextList({"", "01 物业管理费", "360"}));
    EXPECT_TRUE(s.text(12, 0).startsWith("说明：  [4]=[2]+[3]的累加数"));
    EXPECT_TRUE(s.mergeAt(12, 0) == (XlsxRange{12, 0, 12, 27}));
    EXPECT_EQ(s.text(13, 1), "经理：");
    EXPECT_EQ(s.text(13, 11), "审核：");
    EXPECT_EQ(s.text(13, 18), "制表：");
    EXPECT_DOUBLE_EQ(s.cell(0, 0)->format.fontSize, 18);
    EXPECT_DOUBLE_EQ(s.cell(8, 2)->format.fontSize, 9);
    EXPECT_TRUE(s.cell(8, 2)->format.border);
}

// 22 and 23 merged: 21 keeps row 9 as number 1, "其他收费" takes row 10 with their sums and
// its own rates and arrears, the total row 11 has no number.
TEST_F(GradedExportTest, MergedItemsMakeOneRow) {
    GradedExportChoice choice;
    choice.merged = {1, 2};
    ExportGradedReport(path, report, choice);
    const XlsxSheet s = ReadSheet(path, "202403实收");
    EXPECT_EQ(Row(s, 9).mid(0, 3), TextList({"1", "21 服务费", "320"}));
    EXPECT_EQ(Row(s, 10), TextList({"2", "其他收费", "40", "0", "80", "72", "152", "0", "40", "0", "0", "40", "0", "0", "40", "0",
                                    "0", "0", "0.5", "0", "0.2632", "40", "72", "112", "40", "0", "40", "40"}));
    EXPECT_EQ(Row(s, 11).mid(0, 3), TextList({"", "01 物业管理费", "360"}));
    EXPECT_TRUE(s.text(11, 0).startsWith("说明："));

    // Every item merged: the merged row is row 9, numbered 1.
    choice.merged = {0, 1, 2};
    choice.mergedName = "全部分等项目";
    ExportGradedReport(path, report, choice);
    const XlsxSheet all = ReadSheet(path, "202403实收");
    EXPECT_EQ(Row(all, 9).mid(0, 3), TextList({"1", "全部分等项目", "360"}));
    EXPECT_EQ(Row(all, 10).mid(0, 2), TextList({"", "01 物业管理费"}));
}

// Another month adds a sheet after the first; the same month is written again in its place.
TEST_F(GradedExportTest, OneSheetPerMonth) {
    ExportGradedReport(path, report, {});
    GradedRun april = run();
    april.month = "202404";
    ExportGradedReport(path, RunGradedReport(db(), april), {});
    GradedExportChoice titled;
    titled.title = "东城分等月报";
    ExportGradedReport(path, report, titled);
    EXPECT_EQ(ReadSheetNames(path), TextList({"202403实收", "202404实收"}));
    EXPECT_EQ(ReadSheet(path, "202403实收").text(0, 0), "东城分等月报");
    EXPECT_EQ(ReadSheet(path, "202404实收").text(3, 2), "2024年04月");

    // Before any run the sheet holds the header block, the note in row 9 and the signatures.
    GradedReport none;
    none.run = run();
    none.run.month = "202405";
    ExportGradedReport(path, none, {});
    const XlsxSheet empty = ReadSheet(path, "202405实收");
    EXPECT_TRUE(empty.text(8, 0).startsWith("说明："));
    EXPECT_EQ(empty.text(9, 1), "经理：");
}
