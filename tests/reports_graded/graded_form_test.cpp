#include "reports/frame/report_runner.h"
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "graded_fixture.h"
#include "reports/monthly/graded_monthly_form.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

class GradedScreenTest : public GradedReportTest {
protected:
    void SetUp() override {
        GradedReportTest::SetUp();
        LoginAs();
        SetFixedClock(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    }
    void TearDown() override {
        SetFixedClock({});
        GradedReportTest::TearDown();
    }
};

TEST_F(GradedScreenTest, AClerkRunsTheReportByKeyboard) {
    frm分等综合月报表 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    // Opened: offices of the user's department with 商用物业 0, current 日常收费 items, the
    // current month, the three header rows alone, no nature ticked.
    ASSERT_EQ(f.Combo1->count(), 1);
    EXPECT_EQ(f.Combo1->itemText(0), "01 东城管理处");
    EXPECT_EQ(f.Combo1->currentIndex(), -1);
    ASSERT_EQ(f.Combo2->count(), 2);
    EXPECT_EQ(f.Combo2->itemText(0), "01 物业管理费");
    EXPECT_EQ(f.Text1->text(), "202403");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 6), "合计应收");
    EXPECT_EQ(f.MSFlexGrid1->colWidth(kGradedKeyCol), 0);
    EXPECT_EQ(f.Label1[0]->text(), "分等综合月报表");
    EXPECT_EQ(f.Text3[0]->text(), "分等综合月报表");

    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请确定小区（项目）");
    f.Combo1->setFocus();
    PressKey(f.Combo1, Qt::Key_Down);
    TabTo(f.Combo2);
    PressKey(f.Combo2, Qt::Key_Down);
    EXPECT_EQ(f.Combo2->currentText(), "01 物业管理费");
    ui.clear();
    TabTo(f.Command1);
    const int runs = ReportRunner::runsStarted();
    PressKey(f.Command1, Qt::Key_Return);
    // The natures are asked for before anything runs: no rows, no "统计完成".
    EXPECT_EQ(ui.lastText(), "请确定房屋性质!");
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ReportRunner::runsStarted(), runs);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_NE(f.StatusPanel[1]->text(), "统计完成");

    // The nature panel: shown over the bar, 全部 ticks every nature, the ticks survive hiding.
    TabTo(f.Command2);
    PressKey(f.Command2, Qt::Key_Space);
    EXPECT_TRUE(f.Frame6->isVisible());
    EXPECT_EQ(f.Command2->text(), "隐藏房屋性质");
    EXPECT_LE(f.Frame6->geometry().bottom(), f.Picture4->geometry().top());
    TabTo(f.Check7);
    PressKey(f.Check7, Qt::Key_Space);
    EXPECT_EQ(f.List2->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f.List2->item(1)->checkState(), Qt::Checked);
    f.Check7->click();
    EXPECT_EQ(f.List2->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.List2->item(0)->text(), "01 住宅");  // by name
    f.List2->item(0)->setCheckState(Qt::Checked);
    f.Command2->click();
    EXPECT_FALSE(f.Frame6->isVisible());
    EXPECT_EQ(f.Command2->text(), "选择房屋性质");
    EXPECT_EQ(f.List2->item(0)->checkState(), Qt::Checked);

    ui.clear();
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
    const FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 3 + 4);
    EXPECT_EQ(g.textMatrix(3, 0), "1");
    EXPECT_EQ(g.textMatrix(3, 1), "21 服务费");
    EXPECT_EQ(g.textMatrix(5, 19), "0.00%");
    EXPECT_EQ(g.textMatrix(6, 2), "360.00");
    EXPECT_EQ(g.textMatrix(6, 27), "160.00");
    EXPECT_EQ(f.StatusPanel[1]->text(), "统计完成");

    // Another month typed: the figures of 202403 are cleared down to the header rows.
    f.Text1->setFocus();
    f.Text1->selectAll();
    TypeText(f.Text1, "202402");
    EXPECT_EQ(g.rows(), 3);
    EXPECT_FALSE(f.report());
    EXPECT_TRUE(f.StatusPanel[1]->text().isEmpty());
}

// The export panel lists the item rows; a missing file name is asked for and the panel stays;
// the sheet takes the run's month and item.
TEST_F(GradedScreenTest, ExportPanelWritesTheRunsMonth) {
    frm分等综合月报表 f(db());
    f.show();
    f.Combo1->setCurrentIndex(0);
    f.Combo2->setCurrentIndex(0);
    f.List2->item(0)->setCheckState(Qt::Checked);
    f.Command1->click();
    ASSERT_TRUE(f.report());

    f.Command13->click();
    EXPECT_TRUE(f.Frame3->isVisible());
    ASSERT_EQ(f.List1->count(), 3);
    EXPECT_EQ(f.List1->item(2)->text(), "3\t23 绿化费");
    EXPECT_EQ(f.Text4->text(), "其他收费");
    EXPECT_TRUE(f.Check1->isChecked());
    ui.clear();
    f.Command8->click();
    EXPECT_EQ(ui.lastText(), "请输入输出文件名");
    EXPECT_TRUE(f.Frame3->isVisible());

    f.Text2->setText(tempPath("月报.xls"));
    f.List1->item(1)->setCheckState(Qt::Checked);
    f.List1->item(2)->setCheckState(Qt::Checked);
    f.Command8->click();
    EXPECT_FALSE(f.Frame3->isVisible());
    const QString path = tempPath("月报.xlsx");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(ui.opened, QStringList{path});
    const XlsxSheet s = ReadSheet(path, "202403实收");
    EXPECT_EQ(s.text(2, 0), "(收费类别：01 物业管理费)");
    EXPECT_EQ(s.text(9, 1), "其他收费");

    // 取消 closes the panel without writing; a run closes it too.
    f.Command13->click();
    f.Command7->click();
    EXPECT_FALSE(f.Frame3->isVisible());
    f.Command13->click();
    f.Command1->click();
    EXPECT_FALSE(f.Frame3->isVisible());
}
