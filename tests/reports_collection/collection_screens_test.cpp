/*
 * Drives the four collection report screens through their own widgets and checks what the clerk
 * would see: messages, grids, status panels, printed pages and the export dialog. A typical test
 * builds a form on the fixture's database, sets its choices, clicks the run button and reads the
 * results back from the widgets. The same tests then change a choice and expect the old figures to
 * disappear, so that no result stands under choices it was not run for. Messages and printed PDFs
 * gather in ui across a whole test, so ui.clear() comes before a run whose silence or message
 * count is asserted.
 */
#include "reports/frame/report_runner.h"
#include "arrears_fixture.h"
#include "support/builders.h"
#include "support/wait.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "reports/arrears/collection_analysis_form.h"
#include "reports/collection/collection_status_form.h"
#include "reports/arrears/refund_statistics_form.h"
#include "reports/frame/register.h"
#include "reports/arrears/yearly_receipts_form.h"
#include "support/keys.h"
#include "support/widgets.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class CollectionScreensTest : public DbTest {
protected:
    // The estate is built through db(), so the base set-up has to run first. The fixed clock makes
    // the screens' default dates predictable: with 20 June 2018 the refund screen opens on
    // 2018/06/20 and the collection status on 上半年.
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        // With false, a screen offers only the offices of the login's department, here one. The
        // tests of the yearly receipts set it to true and then find two.
        gAllOffices = false;
        SetFixedClock(QDateTime(QDate(2018, 6, 20), QTime(9, 0)));
        RegisterCommonScreens();
        RegisterExportScreens();
        estate = BuildArrearsEstate(db());
    }
    // gAllOffices and the clock are global and outlive the fixture, so both are put back here;
    // otherwise a test that sets gAllOffices would change the office lists of the next one.
    void TearDown() override {
        gAllOffices = false;
        SetFixedClock({});
        DbTest::TearDown();
    }
    // A dynamic_cast of a null pointer gives null, so a dialog that never opened and a screen of
    // another type both end in null. Callers assert on the result before using it, and delete the
    // dialog when done.
    static frmToExcel* OpenExport() { return dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel")); }
    ArrearsEstate estate;
};
}  // namespace

TEST_F(CollectionScreensTest, TheCollectionStatusScreenRunsPrintsAndOpensTheRefunds) {
    RegisterReportScreens();
    frm租金收缴情况 f(db());
    f.show();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);  // 北城 is of D02, and mixed
    QTreeWidgetItem* office = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(office->data(0, Qt::UserRole).toString(), "GYD 01");
    ASSERT_EQ(office->childCount(), 1);
    EXPECT_EQ(office->child(0)->text(0), "长江路1号");
    EXPECT_EQ(f.Combo2->itemText(0), "全部(不分性质)");
    EXPECT_EQ(f.Combo4->count(), 2);
    // June lies in the first half of the year, which is why this period is preselected.
    EXPECT_EQ(f.Combo3->currentText(), "上半年");
    EXPECT_EQ(f.StatusPanel[1]->text(), "2018年上半年");
    // Printing stays disabled until a run has filled the grid, and is disabled again once the
    // figures are cleared.
    EXPECT_FALSE(f.Command3D2->isEnabled());

    f.Command3D3->click();  // no building ticked: nothing but an empty grid
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(f.Grid1->rows(), 1);
    // On this screen a tick on the office passes down to its buildings.
    office->setCheckState(0, Qt::Checked);
    EXPECT_EQ(office->child(0)->checkState(0), Qt::Checked);
    f.Command3D3->click();
    // The item is asked for only once a building is ticked: the run above had neither and gave no
    // message.
    EXPECT_EQ(ui.lastText(), "请选择收费项目");
    f.Combo4->setCurrentIndex(0);
    f.Combo3->setCurrentIndex(2);
    // QComboBox emits activated only for a user's choice, so after setCurrentIndex the test calls
    // the handler itself.
    f.Combo3_Click();
    EXPECT_EQ(f.StatusPanel[1]->text(), "2018年全年");
    ui.clear();
    f.Command3D3->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    // 张三 alone was charged 物业费 in 2018: 770.00 due, 220.00 collected.
    ASSERT_EQ(f.Grid1->rows(), 1 + 1 + 4);
    EXPECT_EQ(f.Grid1->textMatrix(1, 2), "张三");
    EXPECT_EQ(f.Text2[0]->text(), "770.00");
    EXPECT_EQ(f.Text2[1]->text(), "220.00");
    EXPECT_TRUE(f.Command3D2->isEnabled());
    // Only the start is compared, because the elapsed time that follows differs from run to run.
    EXPECT_TRUE(f.StatusPanel[4]->text().startsWith("统计完成!耗时"));

    f.Command3->click();  // the printer set-up, cancelled
    f.Command3D2->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("物业费收缴情况统计"));
    EXPECT_TRUE(printed.contains("【东城管理处】按(全部(不分性质))统计 统计年份: 2018"));

    // A scroll area gets its mouse events through the viewport, so the click goes there and not to
    // the grid itself.
    QTest::mouseClick(f.Grid1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    frmToExcel* dlg = OpenExport();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "收款情况表");
    // Deleted at once, so that a later search for an open export screen cannot find this one.
    delete dlg;

    // Another period chosen: no figures of 2018's whole year stay under 上半年, nor can they print.
    f.Combo3->setFocus();
    // A real key press this time, with no direct call of the handler: it proves that the combo
    // box's own signals lead to the clearing.
    QTest::keyClick(f.Combo3, Qt::Key_Home);
    EXPECT_EQ(f.StatusPanel[1]->text(), "2018年上半年");
    EXPECT_EQ(f.Grid1->rows(), 1);
    EXPECT_TRUE(f.Text2[0]->text().isEmpty());
    EXPECT_TRUE(f.Text2[1]->text().isEmpty());
    EXPECT_FALSE(f.Command3D2->isEnabled());
    // Run again, then a building unticked by the space bar clears them too.
    QTest::keyClick(f.Combo3, Qt::Key_Down);
    // The second step down: index 0 上半年, then 1, then 2 全年.
    QTest::keyClick(f.Combo3, Qt::Key_Down);
    ASSERT_EQ(f.StatusPanel[1]->text(), "2018年全年");
    f.Command3D3->click();
    // The figures must be back before the next step, or the empty boxes checked after it would
    // prove nothing.
    ASSERT_EQ(f.Text2[0]->text(), "770.00");
    f.TreeView1->setFocus();
    // The space bar toggles the current item, so the building is made current first.
    f.TreeView1->setCurrentItem(office->child(0));
    QTest::keyClick(f.TreeView1, Qt::Key_Space);
    ASSERT_EQ(office->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.Grid1->rows(), 1);
    EXPECT_TRUE(f.Text2[0]->text().isEmpty());

    f.CommandRefunds->click();
    QWidget* refunds = FindOpenScreen("frm退款情况统计");
    ASSERT_NE(refunds, nullptr);
    EXPECT_EQ(refunds->windowTitle(), "退款情况统计");
    delete refunds;
}

TEST_F(CollectionScreensTest, TheRefundScreenChecksItsDatesAndListsTheRefunds) {
    frm退款情况统计 f(db());
    ASSERT_EQ(f.Combo1->count(), 1);
    EXPECT_EQ(f.Combo2->currentText(), "全部项目（默认）");
    EXPECT_EQ(f.Text1[0]->text(), "2018/06/20");
    f.show();
    // Keyboard focus is only given within the active window, and the check of the refused date
    // below depends on it.
    ASSERT_TRUE(ActivateWindow(&f));
    f.Command1->click();
    // The office is checked before the dates.
    EXPECT_EQ(ui.lastText(), "请选择管理处");
    f.Combo1->setCurrentIndex(0);
    // Well formed, but February has no 30th day: the text has to be checked against the calendar,
    // not just its pattern. The focus then returns to the box at fault.
    f.Text1[0]->setText("2018/02/30");
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "非法日期");
    EXPECT_TRUE(FocusComesTo(f.Text1[0]));
    // Hyphens and a one-digit month and day are accepted too. The printed heading below repeats
    // both dates as typed, 2018-6-1 and 2018/06/30, without bringing them to one form.
    f.Text1[0]->setText("2018-6-1");
    f.Text1[1]->setText("2018/06/30");
    ui.clear();
    f.Command1->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    // The heading, three refunds and the totals row, which is therefore row 4.
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + 3 + 1);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 3), "是");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(4, 8), "210.00");
    EXPECT_EQ(f.StatusPanel[0]->text(), "统计完成！");
    f.Command2->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    // simplified() turns each run of white space into one blank, so the comparison does not depend
    // on how the PDF spaces its words.
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).simplified().contains("管理处：01 东城管理处 统计日期：2018-6-1-2018/06/30"));

    // Another item or end date chosen: the refunds listed are cleared, and 打印 prints nothing,
    // until 统计 runs for them.
    f.Combo2->setFocus();
    QTest::keyClick(f.Combo2, Qt::Key_Down);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_TRUE(f.StatusPanel[0]->text().isEmpty());
    f.Command2->click();
    // Still the one PDF from before: the click on the cleared list added none.
    EXPECT_EQ(ui.printedPdfs.size(), 1);
    QTest::keyClick(f.Combo2, Qt::Key_Up);
    f.Command1->click();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + 3 + 1);
    f.Text1[1]->setFocus();
    // One character removed is enough; the list does not wait for the date to be complete or
    // valid.
    QTest::keyClick(f.Text1[1], Qt::Key_Backspace);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
}

TEST_F(CollectionScreensTest, TheCollectionAnalysisFillsItsGridAndChart) {
    frm收款分析 f(db());
    f.show();
    EXPECT_TRUE(f.Option1[0]->isChecked());
    EXPECT_TRUE(f.Check2->isChecked());
    ASSERT_EQ(f.Combo1->count(), 1);  // the offices of D01
    f.Combo1->setCurrentIndex(0);
    // The handler fills the tree with the chosen office's buildings and their rooms.
    f.Combo1_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* building = f.TreeView1->topLevelItem(0);
    ASSERT_EQ(building->childCount(), 2);
    EXPECT_EQ(building->child(0)->text(0), "101");

    building->child(0)->setCheckState(0, Qt::Checked);  // a room ticks no building
    EXPECT_EQ(building->checkState(0), Qt::Unchecked);
    // A ticked room alone does not count as a choice, so the run is refused.
    f.Command3D2->click();
    EXPECT_EQ(ui.lastText(), "请选择统计的门牌");
    EXPECT_TRUE(f.StatusPanel[4]->text().isEmpty());
    // The department and post keep their panels whatever a run says.
    const auto keepsDepartment = [&] {
        EXPECT_EQ(f.StatusPanel[0]->text(), "部门");
        EXPECT_EQ(f.StatusPanel[1]->text(), " " + gDeptName);
        EXPECT_EQ(f.StatusPanel[2]->text(), "岗位");
    };
    keepsDepartment();
    building->setCheckState(0, Qt::Checked);
    // Ticks pass down from building to room, though not up.
    EXPECT_EQ(building->child(1)->checkState(0), Qt::Checked);
    f.Command3D2->click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目");
    f.Check3->click();
    // Check2 starts checked, so this click unchecks it.
    f.Check2->click();
    f.DTPicker1->setDate(QDate(2018, 6, 1));
    f.DTPicker2->setDate(QDate(2018, 6, 15));
    ui.clear();
    f.Command3D2->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    // The heading, two rows of data and the total in row 3.
    ASSERT_EQ(f.Grid2->rows(), 1 + 2 + 1);
    EXPECT_EQ(f.Grid2->textMatrix(3, 1), "合计：总收入：425.00");
    EXPECT_TRUE(f.StatusPanel[4]->text().startsWith("统计完成，服务器处理数据完毕,耗时"));
    keepsDepartment();
    // The height is the share of the total times 1830. With 180.00 of 425.00 the share is 0.42353,
    // which gives 775.06 here and 42.35% below. The tolerance of 1e-9 fails any height rounded to
    // a whole number.
    EXPECT_NEAR(f.Picture1->barHeight(0), 180.0 * 1830 / 425, 1e-9);  // 775.06, not cut to 775
    EXPECT_EQ(f.Picture1->percentText(0), "42.35%");

    // Another end day by the arrow key: the run's grid and chart are cleared.
    f.DTPicker2->setFocus();
    // The arrow key steps the current section, so the day is selected first: 15 June becomes 16
    // June.
    f.DTPicker2->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(f.DTPicker2, Qt::Key_Up);
    ASSERT_EQ(f.DTPicker2->date(), QDate(2018, 6, 16));
    EXPECT_EQ(f.Grid2->rows(), 1);
    // 30 is the height of a bar without an amount, so a cleared chart still has flat bars.
    EXPECT_EQ(f.Picture1->barHeight(0), 30);
    EXPECT_EQ(f.Picture1->percentText(0), "");
    EXPECT_TRUE(f.StatusPanel[4]->text().isEmpty());
    keepsDepartment();

    // Nothing in the range: flat bars without percentages.
    f.Command3D2->click();
    // Shows that the chart had figures again, so that the flat bars below come from the empty
    // range.
    ASSERT_FALSE(f.Picture1->percentText(0).isEmpty());
    f.DTPicker1->setDate(QDate(2018, 7, 1));
    f.DTPicker2->setDate(QDate(2018, 7, 31));
    f.Command3D2->click();
    // The total row is there even when no data row is.
    EXPECT_EQ(f.Grid2->rows(), 1 + 1);
    EXPECT_EQ(f.Picture1->barHeight(0), 30);
    EXPECT_EQ(f.Picture1->barTop(0), 2250);  // flat on the baseline
    EXPECT_EQ(f.Picture1->percentText(0), "");

    // Choosing the office again rebuilds the tree and clears "选择全部".
    f.Check1->click();
    EXPECT_EQ(building->child(0)->checkState(0), Qt::Checked);
    f.Combo1_Click();
    EXPECT_FALSE(f.Check1->isChecked());
    // The rebuild replaces the tree's items, so the item is fetched anew; building still points to
    // one of the old tree and must not be used from here on.
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->checkState(0), Qt::Unchecked);

    f.Command1->click();
    frmToExcel* dlg = OpenExport();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[2]->text(), "收款分析");
    delete dlg;
}

TEST_F(CollectionScreensTest, TheYearlyReceiptsOpenAnOfficeAndYearIntoItsHouseholds) {
    // Set before the form is constructed, so that its list holds the offices of both departments.
    gAllOffices = true;
    frm项目实收年度汇总统计 f(db());
    f.show();
    ASSERT_EQ(f.List1->count(), 2);
    f.Command1->click();
    // The checks come in a fixed order: office, then item, then whether the range holds any
    // records.
    EXPECT_EQ(ui.lastText(), "您没有选择管理项目，无法进行统计！");
    f.Check1->click();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "您没有选择收费项目，无法进行统计！");
    f.Check2->click();
    f.Command1->click();  // today's collections: none
    EXPECT_EQ(ui.lastText(), "未找到相应记录，无法统计！");
    f.DTPicker1->setDate(QDate(2018, 6, 1));
    f.DTPicker2->setDate(QDate(2018, 6, 15));
    ui.clear();
    f.Command1->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    FlexGrid& g = *f.MSFlexGrid1;
    // The heading, one row for each of the two offices and the subtotal in row 3. Column 2 is the
    // first year and column 5 the sum of the years.
    ASSERT_EQ(g.rows(), 1 + 2 + 1);
    EXPECT_EQ(g.textMatrix(0, 2), "2017年度");
    EXPECT_EQ(g.textMatrix(3, 5), "425.00");

    f.MSFlexGrid1_Click(3, 2);  // the 实收小计 row has no households
    EXPECT_FALSE(f.Command4->isVisible());
    // Column 1 holds no amount, so there is nothing to open from it either.
    f.MSFlexGrid1_Click(1, 1);
    EXPECT_FALSE(f.Command4->isVisible());
    f.MSFlexGrid1_Click(1, 2);
    ASSERT_TRUE(f.Command4->isVisible());
    // A cell's households add up to it.
    g.setRow(1);
    // The click handler was called directly, without a mouse click to move the grid's current
    // cell, so the cell is set by hand before its households are opened.
    g.setCol(2);
    // The counter is static and also holds earlier runs, so only the difference is compared.
    const int runs = ReportRunner::runsStarted();
    f.Command4->click();
    EXPECT_EQ(ReportRunner::runsStarted(), runs + 1);  // the detail runs as the statistic does
    ASSERT_TRUE(f.detailShown());
    ASSERT_EQ(f.MSFlexGrid2->rows(), 1 + 2 + 1);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(3, 4), "180.00");
    f.Command6->click();
    frmToExcel* dlg = OpenExport();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Tag, "收款日期范围：2018年06月01日至2018年06月15日");
    EXPECT_EQ(dlg->Text1[1]->text(), "项目实收年度汇总明细表");
    delete dlg;
    f.Command5->click();
    EXPECT_FALSE(f.detailShown());
    g.setCol(5);
    g.setFocus();
    // The Return key opens the current cell as the button does. Column 5 covers all the years, so
    // the households now add up to 425.00 instead of 180.00.
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_TRUE(f.detailShown());
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(f.MSFlexGrid2->rows() - 1, 4), "425.00");

    // The items unticked: the summary and its households are cleared, with no cell to open.
    f.Check2->setFocus();
    QTest::keyClick(f.Check2, Qt::Key_Space);
    EXPECT_FALSE(f.detailShown());
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    // The remembered run is dropped with the grids, so no detail can be opened from choices that
    // no longer hold.
    EXPECT_FALSE(f.lastRun().has_value());
}

// Whole dates typed into the two boxes after a click on their years: each change clears the
// summary, and the focus stays in the box, so the run counts the range typed.
TEST_F(CollectionScreensTest, TheYearlyReceiptsCountTheDatesTypedWhole) {
    gAllOffices = true;
    frm项目实收年度汇总统计 f(db());
    f.show();
    // Focus and mouse input need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.Check1->click();
    f.Check2->click();
    // Year, month and day all differ from the dates typed below, so a section that missed its keys
    // would show in the result.
    f.DTPicker1->setDate(QDate(2017, 12, 18));
    f.DTPicker2->setDate(QDate(2017, 12, 18));
    const auto typeInto = [](QDateTimeEdit* box, const QString& date) {
        ClickIntoDateBox(box, 1);
        for (const QChar c : date) {
            // Checked before every character, because any of them may change the date and so clear
            // the summary. A failed ASSERT leaves only this lambda, not the test.
            ASSERT_EQ(box->window()->focusWidget(), box) << "the focus left before " << QString(c).toStdString();
            TypeText(box, QString(c));
        }
    };
    typeInto(f.DTPicker1, "20180601");
    // One date is typed without separators and one with hyphens; both must be understood.
    typeInto(f.DTPicker2, "2018-06-15");
    EXPECT_EQ(f.DTPicker1->date().toString(Qt::ISODate), "2018-06-01");
    EXPECT_EQ(f.DTPicker2->date().toString(Qt::ISODate), "2018-06-15");
    ui.clear();
    f.Command1->click();
    ASSERT_TRUE(WaitFor([&] { return !f.runner()->running(); }));
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_TRUE(f.lastRun().has_value());
    // Reads the range the run itself kept, not just what the boxes show.
    EXPECT_EQ(f.lastRun()->dates.text(QString()).toStdString(), "2018年06月01日至2018年06月15日");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 5), "425.00");
}

// A run that finds nothing, or is refused, leaves no "请稍候" behind.
TEST_F(CollectionScreensTest, TheYearlyReceiptsClearTheirWaitingWords) {
    gAllOffices = true;
    frm项目实收年度汇总统计 f(db());
    f.show();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "您没有选择管理项目，无法进行统计！");
    EXPECT_EQ(f.StatusPanel[4]->text().toStdString(), "");
    f.Check1->click();
    f.Check2->click();
    f.Command1->click();  // today's collections: none
    ASSERT_TRUE(WaitFor([&] { return !f.runner()->running(); }));
    EXPECT_EQ(ui.lastText(), "未找到相应记录，无法统计！");
    EXPECT_EQ(f.StatusPanel[4]->text().toStdString(), "");
}

// Both screens name the receivables without a valid charge month that they leave out, once the
// run has shown what it counted; a run of such rows alone finds nothing and names them too.
TEST_F(CollectionScreensTest, TheAnalysisAndTheYearlyReceiptsNameWhatHasNoValidMonth) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    // Collected on 7 June, inside the range run below, so only its month can keep it out of the
    // totals.
    const qint64 row = MakeReceivable(db(), {.household = estate.zhang, .month = "201806", .amount = Money::Yuan(70),
                                             .paidOn = "2018-06-07"});
    // A year alone, without a month, is not a valid charge month.
    db().exec("UPDATE WYZJ SET ZJ_CNY = '2018' WHERE ZJ_ID = ?", {row});
    const QString named = "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计";

    frm收款分析 a(db());
    a.show();
    a.Combo1->setCurrentIndex(0);
    a.Combo1_Click();
    a.TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    a.Check3->click();
    a.Check2->click();
    a.DTPicker1->setDate(QDate(2018, 6, 1));
    a.DTPicker2->setDate(QDate(2018, 6, 15));
    ui.clear();
    a.Command3D2->click();
    ASSERT_TRUE(WaitFor([&] { return !a.runner()->running(); }));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), named);
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Warning);
    // The 70.00 is left out: counted, it would make the total 495.00.
    EXPECT_EQ(a.Grid2->textMatrix(3, 1), "合计：总收入：425.00");

    // Set only now, because the analysis screen above expects the single office of D01 at index 0.
    gAllOffices = true;
    frm项目实收年度汇总统计 y(db());
    y.show();
    y.Check1->click();
    y.Check2->click();
    y.DTPicker1->setDate(QDate(2018, 6, 1));
    y.DTPicker2->setDate(QDate(2018, 6, 15));
    ui.clear();
    y.Command1->click();
    ASSERT_TRUE(WaitFor([&] { return !y.runner()->running(); }));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), named);
    EXPECT_EQ(y.MSFlexGrid1->textMatrix(3, 5), "425.00");

    // A day on which the row without a valid month is the only one collected, so the run finds
    // nothing to count.
    y.DTPicker1->setDate(QDate(2018, 6, 7));
    y.DTPicker2->setDate(QDate(2018, 6, 7));
    ui.clear();
    y.Command1->click();
    ASSERT_TRUE(WaitFor([&] { return !y.runner()->running(); }));
    ASSERT_EQ(ui.messages.size(), 2);
    // The order matters: the result of the run comes first, then the warning about the rows left
    // out.
    EXPECT_EQ(ui.messages[0].text, "未找到相应记录，无法统计！");
    EXPECT_EQ(ui.messages[1].text, named);
}

TEST_F(CollectionScreensTest, TheMenuEntriesOpenTheScreens) {
    RegisterReportScreens();
    // Form name and expected window title. The first two titles differ from the names, so the
    // title cannot simply be derived from the name.
    const std::pair<const char*, const char*> screens[] = {
        {"frm租金收缴情况", "应收帐销帐情况"}, {"frm收款分析", "日常收费收款分析"},
        {"frm项目实收年度汇总统计", "项目实收年度汇总统计"}, {"frm退款情况统计", "退款情况统计"},
    };
    for (const auto& [form, caption] : screens) {
        QWidget* w = ShowScreen(form);
        ASSERT_NE(w, nullptr) << form;
        EXPECT_EQ(w->windowTitle(), caption);
        // The test disposes of each screen it opened before opening the next.
        delete w;
    }
}
