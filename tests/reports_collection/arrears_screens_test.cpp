#include "reports/frame/report_runner.h"
#include "arrears_fixture.h"
#include "support/wait.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "reports/arrears/arrears_form.h"
#include "reports/cut_text.h"
#include "reports/arrears/item_statistics_form.h"
#include "reports/frame/register.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/spreadsheet.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {
class ArrearsScreensTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        SetFixedClock(QDateTime(QDate(2018, 6, 20), QTime(9, 0)));
        RegisterCommonScreens();
        RegisterExportScreens();
        estate = BuildArrearsEstate(db());
    }
    void TearDown() override {
        SetFixedClock({});
        DbTest::TearDown();
    }
    static frmToExcel* OpenExport() { return dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel")); }
    static int TickedColumns(frmToExcel* dlg) {
        int n = 0;
        for (int c = 0; c < dlg->Grid1->cols(); ++c) n += dlg->Grid1->textMatrix(1, c) == "√";
        return n;
    }
    ArrearsEstate estate;
};
}  // namespace

TEST_F(ArrearsScreensTest, TheArrearsListItsSubtotalsMonthsAndOverpayment) {
    frm欠收与溢收汇总 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));  // the keys below go to the widget with the focus
    ASSERT_EQ(f.Combo1->count(), 1);  // 北城 belongs to D02
    EXPECT_EQ(f.Text1->text(), "201806");
    EXPECT_EQ(f.Text2->text(), "2018/06/20");
    EXPECT_FALSE(f.Text3->isEnabled());
    EXPECT_EQ(f.List3->count(), 2);  // the ended item is not offered

    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请选择门牌号");
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    ASSERT_EQ(f.List1->count(), 1);
    EXPECT_EQ(f.List1->item(0)->text(), "长江路1号");
    f.Check1->click();
    f.Check4->click();
    f.Text2->setDate(QDate(2018, 6, 15));

    // No nature ticked: No leaves the grid as it was.
    ui.answers = {MsgResult::No};
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "未选择房屋性质,是否忽略房屋性质？");
    EXPECT_EQ(f.Grid1->rows(), 2);
    // The range is checked only where it is used.
    f.Text3->setText("201809");
    ui.clear();
    f.Command1->click();  // Yes to the natures' question
    EXPECT_EQ(ui.texts(), QStringList{"未选择房屋性质,是否忽略房屋性质？"});
    FlexGrid& g = *f.Grid1;
    ASSERT_EQ(g.rows(), 1 + 3 + 1);
    EXPECT_EQ(g.textMatrix(1, 7), "550.00");
    EXPECT_EQ(g.textMatrix(4, 1), "合计：");
    EXPECT_EQ(g.textMatrix(4, 7), "630.00");
    EXPECT_EQ(g.colWidth(kArrearsHousehold), 0);
    EXPECT_EQ(g.rowSpan(0, 1), 2);  // one room's address over its two households
    EXPECT_EQ(f.StatusPanel[4]->text(), "统计结束，请核对数据！");
    EXPECT_EQ(CutTexts(g), QStringList{});
    f.Option1[1]->click();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "起始年月不能大于截止年月，请重新输入！");
    f.Option1[0]->click();

    // The subtotal view; its months under the run's choices.
    f.Check6->click();
    ASSERT_TRUE(f.subtotalsShown());
    FlexGrid& s = *f.Grid4;
    ASSERT_EQ(s.rows(), 1 + 6);
    EXPECT_EQ(s.textMatrix(3, 1), "小计");
    EXPECT_EQ(s.textMatrix(3, 7), "630.00");
    EXPECT_EQ(s.textMatrix(6, 0), "6");
    EXPECT_EQ(CutTexts(s), QStringList{});
    f.Grid4_Click(3, kArrearsNote);
    EXPECT_FALSE(f.Command9->isVisible());
    f.Grid4_Click(1, kArrearsNote);
    ASSERT_TRUE(f.Command9->isVisible());
    f.Text2->setDate(QDate(2018, 6, 17));  // changed after the run: the months keep the run's day
    s.setRow(1);
    const int runs = ReportRunner::runsStarted();
    f.Command9->click();
    EXPECT_EQ(ReportRunner::runsStarted(), runs + 1);  // the months' query runs as the list does
    ASSERT_TRUE(f.monthsShown());
    ASSERT_EQ(f.Grid3->rows(), 1 + 6 + 1);
    EXPECT_EQ(f.Grid3->textMatrix(7, 3), "550.00");
    EXPECT_EQ(CutTexts(*f.Grid3), QStringList{});
    EXPECT_TRUE(FocusComesTo(f.Command8));
    PressKey(f.Command8, Qt::Key_Return);
    EXPECT_TRUE(f.subtotalsShown());

    // Exports follow the view shown.
    f.Command5->click();
    frmToExcel* dlg = OpenExport();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "表二");
    EXPECT_EQ(dlg->Text1[2]->text(), "01 东城管理处欠费明细清单");
    // The hidden key columns are not offered, nor written.
    for (int c = 0; c < dlg->Grid1->cols(); ++c) {
        const QString header = dlg->Grid1->textMatrix(0, c);
        const bool key = header == "ZHID" || header == "XMDH";
        EXPECT_EQ(dlg->Grid1->textMatrix(1, c) == "√", !key && !header.isEmpty()) << header.toStdString();
    }
    const QString book = tempPath("欠费.xlsx");
    dlg->Text1[0]->setText(book);
    dlg->Toolbar1_ButtonClick("输出");
    const QString csv = SpreadsheetCsv(book);
    EXPECT_TRUE(csv.contains("欠费金额")) << csv.toStdString();
    EXPECT_FALSE(csv.contains("ZHID") || csv.contains("XMDH")) << csv.toStdString();
    delete FindOpenScreen("frmToExcel");
    f.Check6->click();
    EXPECT_FALSE(f.subtotalsShown());
    g.setRow(2);
    g.setFocus();
    PressKey(&g, Qt::Key_Return);
    ASSERT_TRUE(f.monthsShown());
    EXPECT_EQ(f.Grid3->textMatrix(1, 2), "201705");

    // The overpayment tab, with its own buildings at the left.
    EXPECT_TRUE(f.List1->isVisible());
    f.SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(f.List2->isVisible());
    EXPECT_FALSE(f.List1->isVisible());
    f.Text2->setDate(QDate(2018, 6, 15));
    f.Check2->click();
    ui.clear();
    f.Command3->click();
    ASSERT_EQ(f.Grid2->rows(), 1 + 4 + 1);
    EXPECT_EQ(f.Grid2->textMatrix(5, 6), "400.00");
    EXPECT_EQ(CutTexts(*f.Grid2), QStringList{});
    QTest::mouseClick(f.Grid2->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(OpenExport(), nullptr);
    QTest::mouseClick(f.Grid2->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(ui.lastText(), "是否要输出到Execl文件?");
    dlg = OpenExport();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "表2");
    EXPECT_EQ(dlg->Text1[2]->text(), "01 东城管理处各室溢收情况清单");
    delete dlg;

    f.Command4->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("统计年月：201806 收款截止日期：2018/06/15"));
}

// Another office: the arrears and overpayment of the office before are not left beside its
// buildings.
TEST_F(ArrearsScreensTest, AnotherOfficeClearsTheArrearsAndOverpayment) {
    MakeOffice(db(), {"03", "南城管理处", "D01", 0});
    frm欠收与溢收汇总 f(db());
    f.show();
    ASSERT_EQ(f.Combo1->count(), 2);
    f.Combo1->setFocus();
    QTest::keyClick(f.Combo1, Qt::Key_Home);
    ASSERT_EQ(f.List1->count(), 1);
    f.Check1->click();
    f.Check2->click();
    f.Check4->click();
    f.Text2->setDate(QDate(2018, 6, 15));
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    f.Command1->click();
    ASSERT_EQ(f.Grid1->rows(), 1 + 3 + 1);
    f.Command3->click();
    ASSERT_EQ(f.Grid2->rows(), 1 + 4 + 1);
    f.Check6->click();
    ASSERT_TRUE(f.subtotalsShown());

    f.Combo1->setFocus();
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    ASSERT_TRUE(f.Combo1->currentText().startsWith("03"));
    EXPECT_EQ(f.Grid1->rows(), 2);  // one empty row, as the screen opens
    EXPECT_TRUE(f.Grid1->textMatrix(1, 7).isEmpty());
    EXPECT_EQ(f.Grid4->rows(), 1);
    EXPECT_EQ(f.Grid2->rows(), 2);
    EXPECT_TRUE(f.Grid2->textMatrix(1, 6).isEmpty());
    EXPECT_FALSE(f.lastArrearsRun().has_value());
    EXPECT_TRUE(f.subtotalsShown());
    EXPECT_TRUE(f.StatusPanel[4]->text().isEmpty());
}

// A manager who may see every office (公司总部, whose department runs none) chooses the offices
// himself: the list is open, and a run over his choice answers.
TEST_F(ArrearsScreensTest, TheItemScreensAreNoDeadEndForTheManager) {
    LoginAs("1004", "D00", "P04");
    gAllOffices = true;
    frm项目欠费统计 f(db());
    EXPECT_TRUE(f.officesFree());
    EXPECT_TRUE(f.List1->isEnabled());
    EXPECT_TRUE(f.Check1->isEnabled());
    f.DTPicker1->setDate(QDate(2018, 6, 15));
    f.Check1->click();
    f.Check2->click();
    ui.clear();
    f.Command1->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_GT(f.MSFlexGrid1->rows(), 1);
    gAllOffices = false;
}

// Rows the upgrade left at the year-end cut-off: an owed row of no month ("2018-13") is in no
// month, left out and named; an entry date of no known form ("2018年1月5日") is the day its text
// sorts under, 2018-12-31, so the list counts it entered by 201812 (the item statistics count an
// entry before the cut-off day only).
TEST_F(ArrearsScreensTest, RowsTheUpgradeLeftAreCountedOrNamed) {
    const auto list = [&] {
        frm欠收与溢收汇总 f(db());
        f.Combo1->setCurrentIndex(0);
        f.Combo1_Click();
        f.Check1->click();
        f.Check4->click();
        f.Text1->setText("201812");
        f.Text2->setDate(QDate(2018, 12, 31));
        f.Check8->setChecked(true);
        ui.clear();
        f.Command1->click();  // Yes to the natures' question
        const FlexGrid& g = *f.Grid1;
        return std::pair{g.textMatrix(g.rows() - 1, kArrearsAmount), ui.texts().mid(1)};
    };
    const auto summary = [&] {
        frm项目欠费汇总统计 f(db());
        f.DTPicker1->setDate(QDate(2018, 12, 31));
        f.Check2->click();
        ui.clear();
        f.Command1->click();
        const FlexGrid& g = *f.MSFlexGrid1;
        QStringList total;  // the amounts, households and area of the totals row
        for (int c = 3; c < g.cols(); ++c) total << g.textMatrix(g.rows() - 1, c);
        return std::pair{total, ui.texts()};
    };
    const auto [listBefore, listWords] = list();
    const auto [summaryBefore, summaryWords] = summary();
    ASSERT_EQ(summaryBefore.size(), 7);
    ASSERT_EQ(listWords, QStringList{});
    ASSERT_EQ(summaryWords, QStringList{});

    // Written as another program writes them, past the checks of the stored forms.
    DropConformTriggers(db());
    // 王五 owes no 物业费 else: he is no household owing it.
    MakeReceivable(db(), {.household = estate.wang, .month = "2018-13", .amount = Money::Parse(u"27.26"), .nature = "01"});
    MakeReceivable(db(), {.household = estate.zhang, .month = "201805", .amount = Money::Parse(u"28.53"), .nature = "01",
                          .lateEntry = "2018年1月5日"});
    const QStringList named{"有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计"};
    const auto [listAfter, listNamed] = list();
    EXPECT_EQ(Money::Parse(listAfter).toString(2), (Money::Parse(listBefore) + Money::Parse(u"28.53")).toString(2));
    EXPECT_EQ(listNamed, named);
    const auto [summaryAfter, summaryNamed] = summary();
    EXPECT_EQ(summaryAfter, summaryBefore);
    EXPECT_EQ(summaryNamed, named);
}

TEST_F(ArrearsScreensTest, TheItemScreensOfficeRightDatesAndResult) {
    MakeOffice(db(), {"03", "南城管理处", "D01", 0});
    MakeOffice(db(), {"04", "无部门管理处", QString(), 0});
    {
        // Without the right: every office of the department ticked and locked.
        frm项目欠费统计 f(db());
        ASSERT_EQ(f.List1->count(), 4);
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_FALSE(f.officesFree());
        EXPECT_FALSE(f.List1->isEnabled());
        EXPECT_FALSE(f.Check1->isEnabled());
        QStringList ticked;
        for (int i = 0; i < f.List1->count(); ++i)
            if (f.List1->item(i)->checkState() == Qt::Checked) ticked << f.List1->item(i)->text();
        EXPECT_EQ(ticked, (QStringList{"01 东城管理处", "03 南城管理处"}));
        EXPECT_EQ(f.MSFlexGrid1->textMatrix(0, 7), "2016年前欠费");

        f.DTPicker1->setDate(QDate(2018, 6, 15));
        f.Check2->click();
        f.Command1->click();
        FlexGrid& g = *f.MSFlexGrid1;
        ASSERT_EQ(g.rows(), 1 + 2 + 1);
        EXPECT_EQ(g.textMatrix(1, 11), "450");
        EXPECT_EQ(g.textMatrix(3, 11), "530.00");
        EXPECT_EQ(g.rowSpan(0, 1), 2);     // one office cell over its rows
        EXPECT_EQ(g.columnSpan(2, 1), 2);  // "合计" over two columns
        EXPECT_EQ(f.StatusPanel[4]->text(), "统计完成！");
        f.Command2->click();
        frmToExcel* dlg = OpenExport();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(TickedColumns(dlg), 13);
        EXPECT_EQ(dlg->Text1[2]->text(), "项目欠费统计");
        delete dlg;

        // An item unticked by the space bar: the arrears of the items before are cleared.
        f.show();
        f.List2->setFocus();
        f.List2->setCurrentRow(0);
        QTest::keyClick(f.List2, Qt::Key_Space);
        ASSERT_EQ(f.List2->item(0)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(f.Check2->isChecked());  // 全选 no longer says every item
        EXPECT_EQ(g.rows(), 1);
        EXPECT_FALSE(f.lastRun().has_value());
        EXPECT_TRUE(f.StatusPanel[4]->text().isEmpty());
        QTest::keyClick(f.List2, Qt::Key_Space);
        f.Command1->click();
        ASSERT_EQ(g.rows(), 1 + 2 + 1);
        QTest::keyClick(f.List2, Qt::Key_Down);  // the current line moves, no tick changes
        EXPECT_EQ(g.rows(), 1 + 2 + 1);

        // Another day, even of the same year, empties the grid.
        f.DTPicker1->setDate(QDate(2019, 12, 31));
        EXPECT_EQ(g.rows(), 1);
        EXPECT_EQ(g.textMatrix(0, 7), "2017年前欠费");
        // The ended item shows with 显示终止项目.
        f.Check3->click();
        EXPECT_EQ(f.List2->count(), 3);
    }
    // The right of another post of the department frees nothing; that of the user's post does.
    db().exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('预算执行情况', 'D01', 'P99')");
    EXPECT_FALSE(frm项目溢收汇总统计(db()).officesFree());
    db().exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('预算执行情况', 'D01', 'P01')");
    frm项目溢收汇总统计 f(db());
    EXPECT_TRUE(f.officesFree());
    EXPECT_TRUE(f.List1->isEnabled());
    EXPECT_EQ(f.List1->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(0, 6), "2020年后溢收");
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请选择管理处！");
    f.Check1->click();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目！");
}

TEST_F(ArrearsScreensTest, TheMenuEntriesOpenTheScreens) {
    RegisterReportScreens();
    const std::pair<const char*, const char*> screens[] = {
        {"frm欠收与溢收汇总", "欠收与溢收"},       {"frm项目欠费统计", "项目欠费统计"},
        {"frm项目溢收统计", "项目溢收统计"},       {"frm项目欠费汇总统计", "项目欠费汇总统计"},
        {"frm项目溢收汇总统计", "项目溢收汇总统计"},
    };
    for (const auto& [form, caption] : screens) {
        QWidget* w = ShowScreen(form);
        ASSERT_NE(w, nullptr) << form;
        EXPECT_EQ(w->windowTitle(), caption);
        delete w;
    }
}
