#include "reports/report_stop.h"
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "ledger_fixture.h"
#include "reports/ledgers/property_summary.h"
#include "reports/ledgers/property_summary_form.h"
#include "reports/frame/register.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
NatureGroup Group(const char* code, qint64 rooms, qint64 occupied, const char* area = "0", const char* occupiedArea = "0") {
    NatureGroup g;
    g.hasNature = code != nullptr;
    g.code = code ? QString::fromUtf8(code) : QString();
    g.rooms = rooms;
    g.occupiedRooms = occupied;
    g.area = Money::Parse(QString::fromUtf8(area));
    g.occupiedArea = Money::Parse(QString::fromUtf8(occupiedArea));
    return g;
}
QStringList Cells(const PropertyPass::Row& r) { return {r.measure, r.share, r.occupied, r.rate}; }
}  // namespace

TEST(PropertySummaryRules, GroupsGoToTheirRowsAndEveryRoomCountsInTheDivisor) {
    // 09 belongs to no row: in the divisor, in no row, so the shares add up to 50 %.
    const std::vector<NatureGroup> groups = {Group("09", 2, 0), Group(nullptr, 1, 0), Group("01", 1, 1)};
    PropertyPass p = ComputePropertyPass(groups, {"01", "02"}, PropertyMeasure::Units);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(Cells(p.rows[0]), (QStringList{"1", "25.00%", "1", "100.00%"}));
    EXPECT_EQ(Cells(p.rows[1]), (QStringList{"0", "0.00%", "0", ""}));
    EXPECT_EQ(Cells(p.rows[2]), (QStringList{"1", "25.00%", "0", "0.00%"}));
    EXPECT_DOUBLE_EQ(p.rows[0].bar, 0.25);
    EXPECT_EQ(QStringList({p.totalMeasure, p.totalOccupied, p.totalRate}), (QStringList{"2", "1", "50.00%"}));

    // Areas: the totals add the cells as shown (10.51 and 20.25) and read as the rows do.
    p = ComputePropertyPass({Group("01", 1, 1, "10.505", "10.505"), Group("02", 1, 0, "20.245")}, {"01", "02"},
                            PropertyMeasure::Area);
    EXPECT_EQ(Cells(p.rows[0]), (QStringList{"10.51", "34.16%", "10.51", "100.00%"}));
    EXPECT_EQ(QStringList({p.totalMeasure, p.totalOccupied, p.totalRate}), (QStringList{"30.76", "10.51", "34.17%"}));
    p = ComputePropertyPass({Group("01", 1, 0, "10.5"), Group("02", 1, 0, "20.5")}, {"01", "02"}, PropertyMeasure::Area);
    EXPECT_EQ(p.totalMeasure, "31.00");

    // Nothing counted: no shares, rates or bars, and no error.
    p = ComputePropertyPass({}, {"01"}, PropertyMeasure::Area);
    EXPECT_TRUE(p.grandIsZero);
    EXPECT_EQ(Cells(p.rows[0]), (QStringList{"0.00", "", "0.00", ""}));
    EXPECT_EQ(p.totalRate, "");
    EXPECT_EQ(PropertySummaryTitle({}, true), "房产汇总表");
    EXPECT_EQ(PropertySummaryTitle({}, false), "房产汇总表[]");
    EXPECT_EQ(PropertySummaryTitle({"01 东城管理处", "02 东城管理处"}, true), "房产汇总表[01 东城管理处 02 东城管理处 ]");
}

namespace {
class PropertySummaryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildLedgerEstate(db());
    }
    QList<QStringList> pass(const QDate& day, PropertyMeasure m) {
        QList<QStringList> out;
        for (const PropertyPass::Row& r :
             ComputePropertyPass(SummarizeNatures(db(), {estate.b1, estate.b2}, day), {"01", "02", "03"}, m).rows)
            out << Cells(r);
        return out;
    }
    LedgerEstate estate;
};
}  // namespace

// Worked out by hand on the fixture (see ledger_fixture.h).
TEST_F(PropertySummaryTest, NaturesAndOccupancyAtTheCutOffDay) {
    // 2024-06-30: 101 is 02 by its last row of 18:00; 赵六's move-in at 10:00 that day counts once.
    EXPECT_EQ(pass(QDate(2024, 6, 30), PropertyMeasure::Units),
              (QList<QStringList>{{"3", "60.00%", "1", "33.33%"},
                                  {"1", "20.00%", "1", "100.00%"},
                                  {"0", "0.00%", "0", ""},
                                  {"1", "20.00%", "0", "0.00%"}}));
    EXPECT_EQ(pass(QDate(2024, 6, 30), PropertyMeasure::Area),
              (QList<QStringList>{{"210.13", "58.23%", "80.13", "38.13%"},
                                  {"100.25", "27.78%", "100.25", "100.00%"},
                                  {"0.00", "0.00%", "0.00", ""},
                                  {"50.50", "13.99%", "0.00", "0.00%"}}));
    // The day before: 101 is still 03, nobody has moved into 201; 103's change to 03 comes later.
    EXPECT_EQ(pass(QDate(2024, 6, 29), PropertyMeasure::Units),
              (QList<QStringList>{{"3", "60.00%", "0", "0.00%"},
                                  {"0", "0.00%", "0", ""},
                                  {"1", "20.00%", "1", "100.00%"},
                                  {"1", "20.00%", "0", "0.00%"}}));
    // Before any history of 101 its own nature counts; 104 was occupied before 王五 moved out.
    EXPECT_EQ(pass(QDate(2022, 12, 31), PropertyMeasure::Units),
              (QList<QStringList>{{"3", "60.00%", "0", "0.00%"},
                                  {"1", "20.00%", "0", "0.00%"},
                                  {"0", "0.00%", "0", ""},
                                  {"1", "20.00%", "0", "0.00%"}}));
    EXPECT_EQ(pass(QDate(2024, 4, 30), PropertyMeasure::Units)[0], (QStringList{"3", "60.00%", "1", "33.33%"}));
}

TEST_F(PropertySummaryTest, TheScreenRunsEachSummaryPrintsAndExportsByKeyboardAndMouse) {
    RegisterCommonScreens();
    RegisterExportScreens();
    LoginAs("1001", "D01");
    SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
    Frm房产汇总 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_EQ(f.Grid1->rows(), 6);
    EXPECT_EQ(f.Grid1->textMatrix(4, 1), "未确定房屋性质");
    EXPECT_EQ(f.Grid1->textMatrix(5, 1), "合计:");
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 2);  // the offices of D01
    EXPECT_EQ(f.Text1[0]->text(), "2024-06-30");
    EXPECT_FALSE(f.Command3->isEnabled());

    f.Command2->click();
    EXPECT_EQ(ui.lastText(), "请选择楼！");

    // Ticking an office ticks and colours its buildings.
    QTreeWidgetItem* east = FindNodeByKey(f.TreeView1, "*01");
    east->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* b1 = east->child(0);
    EXPECT_EQ(b1->checkState(0), Qt::Checked);
    EXPECT_EQ(b1->background(0).color(), QColor(192, 234, 254));
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(FindNodeByKey(f.TreeView1, QStringLiteral("L%1*02").arg(estate.b2)));
    PressKey(f.TreeView1, Qt::Key_Space);
    ui.clear();
    TabTo(f.Command2);
    PressKey(f.Command2, Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    QStringList row1, totals;
    for (int c = 2; c <= 9; ++c) row1 << f.Grid1->textMatrix(1, c);
    for (int c : {2, 4, 5, 6, 8, 9}) totals << f.Grid1->textMatrix(5, c);
    EXPECT_EQ(row1, (QStringList{"3", "60.00%", "1", "33.33%", "210.13", "58.23%", "80.13", "38.13%"}));
    EXPECT_EQ(totals, (QStringList{"5", "2", "40.00%", "360.88", "180.38", "49.98%"}));
    EXPECT_TRUE(f.StatusPanel[0]->text().startsWith("统计完成!耗时"));

    // The print shows the range up to the run's cut-off day.
    ASSERT_TRUE(f.Command3->isEnabled());
    f.Command3->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("统计范围:至2024/06/30")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("360.88")) << printed.toStdString();
    // Every column of the grid on the page, the last ones too.
    for (const char* header : {"面积比例", "进户面积数", "面积进户率"}) EXPECT_TRUE(printed.contains(header)) << header;
    EXPECT_TRUE(printed.contains("49.98%")) << printed.toStdString();  // the totals' rate as the rows show theirs
    // A stopped run empties the figures and leaves nothing to print; a whole run prints again.
    StopRunAtOnce(f, f.Command2);
    EXPECT_EQ(f.Grid1->textMatrix(5, 6), "");
    EXPECT_FALSE(f.Command3->isEnabled());
    f.Command2->click();
    ASSERT_TRUE(f.Command3->isEnabled());
    // Another cut-off day typed: the figures of the day before are cleared, with nothing to print.
    f.Text1[0]->setFocus();
    QTest::keyClicks(f.Text1[0], "2024-01-01");
    EXPECT_EQ(f.Text1[0]->date(), QDate(2024, 1, 1));
    EXPECT_EQ(f.Grid1->textMatrix(1, 2), "");
    EXPECT_EQ(f.Grid1->textMatrix(5, 6), "");
    EXPECT_EQ(f.Grid1->textMatrix(5, 1), "合计:");
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_TRUE(f.StatusPanel[0]->text().isEmpty());
    f.Text1[0]->setDate(QDate(2024, 6, 30));

    // By units: Grid2 with the chart and the total line.
    f.Option2[1]->click();
    EXPECT_EQ(f.Stack->currentWidget(), f.Frame1);
    EXPECT_FALSE(f.Command3->isEnabled());
    f.Command2->click();
    EXPECT_EQ(f.Grid2->cols(), 6);
    EXPECT_EQ(f.Grid2->textMatrix(2, 2), "1");
    EXPECT_EQ(f.Grid2->textMatrix(5, 5), "40.00%");
    EXPECT_EQ(f.Label3->text(), "总单元数：5");
    EXPECT_DOUBLE_EQ(f.Chart->barHeight(0), 0.6);
    EXPECT_DOUBLE_EQ(f.Chart->barHeight(2), 0.0);
    EXPECT_EQ(f.Grid1->textMatrix(1, 2), "");  // the run emptied the other grid

    // A right click on a row offers the export and turns its bar blue.
    ui.answers = {MsgResult::Yes};
    f.Grid2->scrollTo(f.Grid2->model()->index(1, 1));
    const QRect cell = f.Grid2->visualRect(f.Grid2->model()->index(1, 1));
    QTest::mouseClick(f.Grid2->viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(ui.lastText(), "是否要输出到Execl文件?");
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "房产汇总表[01 东城管理处 ]");
    EXPECT_EQ(dlg->Text1[2]->text(), "房产汇总");  // a sheet name: the export needs no more typing
    EXPECT_EQ(dlg->Tag, "统计截止日期:2024/06/30");
    delete dlg;
    EXPECT_EQ(f.Chart->barColour(1), PropertyChart::kChosenColour);
    EXPECT_EQ(f.Chart->barColour(0), PropertyChart::kBarColour);
    const QRect totalsCell = f.Grid2->visualRect(f.Grid2->model()->index(4, 1));
    QTest::mouseClick(f.Grid2->viewport(), Qt::LeftButton, {}, totalsCell.center());
    EXPECT_EQ(f.Chart->barColour(1), PropertyChart::kBarColour);

    // By area: eight columns and the area total.
    f.Option2[0]->click();
    f.Command2->click();
    EXPECT_EQ(f.Grid2->cols(), 8);
    EXPECT_EQ(f.Label3->text(), "总面积：360.88");
    EXPECT_EQ(f.Grid2->textMatrix(4, 2), "50.50");
    // Its print is dated the day it is printed, not the cut-off.
    SetFixedClock(QDateTime(QDate(2024, 7, 2), QTime(9, 0)));
    ui.printedPdfs.clear();
    f.Command3->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString areaPrint = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(areaPrint.contains("统计日期:2024/07/02")) << areaPrint.toStdString();
    EXPECT_FALSE(areaPrint.contains("2024/06/30")) << areaPrint.toStdString();
    // An office unticked: the area figures, the chart and the total line are cleared.
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(east);
    QTest::keyClick(f.TreeView1, Qt::Key_Space);
    ASSERT_EQ(east->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.Grid2->textMatrix(4, 2), "");
    EXPECT_DOUBLE_EQ(f.Chart->barHeight(0), 0.0);
    EXPECT_TRUE(f.Label3->text().isEmpty());
    EXPECT_FALSE(f.Command3->isEnabled());
}

TEST_F(PropertySummaryTest, WithoutNaturesThereIsNothingToRun) {
    db().exec("DELETE FROM FWXZK");
    LoginAs("1001", "D01");
    Frm房产汇总 f(db());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), "房屋性质未设置，不能汇总");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_EQ(f.Grid1->rows(), 1);
}

TEST_F(PropertySummaryTest, TheMenuEntryOpensTheSummary) {
    LoginAs("1001", "D01");
    RegisterReportScreens();
    QWidget* w = ShowScreen("Frm房产汇总");
    ASSERT_NE(dynamic_cast<Frm房产汇总*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "房产汇总");
    delete w;
}
