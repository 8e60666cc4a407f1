/*
 * Checks the charge summary from the rule for a single receivable up to the office blocks, the
 * printout and the screen. The database tests share one estate built in SetUp and one run
 * description from january(), which they narrow or reorder before SummarizeCharges turns it into
 * blocks. The same hand-worked figures return in several tests, so 845.00 in the block table is
 * also what the screen and its printout must show. The last test runs three other reports beside
 * the summary to see that they treat a receivable without a charge month alike.
 */
#include "reports/report_stop.h"
#include "collection_fixture.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/values.h"
#include "reports/collection/charge_summary.h"
#include "reports/collection/charge_summary_form.h"
#include "reports/collection/routine_items.h"
#include "reports/monthly/month_range.h"
#include "reports/monthly/monthly_run.h"
#include "ledger/states.h"
#include "reports/frame/register.h"
#include "support/builders.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <algorithm>

// The rules of one receivable row, without a database.
TEST(ChargeSummaryRules, CollectionsRefundsAndOpeningBalancesByChargeYear) {
    // One call of ChargeRule with what it must return. The amount is 100 in each case, so a result
    // shows only the side it was put on and its sign.
    struct Case {
        ChargeMovement movement;
        QString month, year;
        qint64 documents;
        QString oldArrears, newCharges;
    };
    // The year of the charge month is compared with the comparison year: 202312 against 2024 is
    // earlier and counts as old arrears, while the same 202312 against 2023 counts as new. A later
    // year, 202506 against 2024, is new as well.
    const Case cases[] = {
        {ChargeMovement::Collection, "202312", "2024", 1, "100.00", "0.00"},
        {ChargeMovement::Collection, "202401", "2024", 1, "0.00", "100.00"},
        {ChargeMovement::Collection, "202312", "2023", 1, "0.00", "100.00"},  // a range from 2023/12/20
        {ChargeMovement::Collection, "202506", "2024", 1, "0.00", "100.00"},  // paid in advance
        {ChargeMovement::Refund, "202401", "2024", 0, "0.00", "-100.00"},     // a refund is no document
        {ChargeMovement::Refund, "202311", "2024", 0, "-100.00", "0.00"},
        {ChargeMovement::OpeningCollection, "", "2024", 1, "100.00", "0.00"},
        // without a charge month: nothing added, counted apart
        {ChargeMovement::Collection, "", "2024", 0, "0.00", "0.00"},
        {ChargeMovement::Refund, "2024", "2024", 0, "0.00", "0.00"},
        {ChargeMovement::Collection, "202413", "2024", 0, "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        const ChargeFigures f = ChargeRule(c.movement, c.month, c.year, Money::Yuan(100));
        EXPECT_EQ(f.documents, c.documents) << c.month.toStdString();
        EXPECT_EQ(f.oldArrears.toString(2), c.oldArrears) << c.month.toStdString();
        EXPECT_EQ(f.newCharges.toString(2), c.newCharges) << c.month.toStdString();
        // An opening collection has no charge month by nature, so its blank month must not raise
        // the flag. For the other movements the flag has to agree with HasChargeMonth, which turns
        // down the blank, the bare year 2024 and month 13.
        EXPECT_EQ(f.withoutMonth, c.movement != ChargeMovement::OpeningCollection && !ledger::states::HasChargeMonth(c.month))
            << c.month.toStdString();
    }
}

namespace {
// SetUp builds the estate anew for each test, so a test may change its rows freely. The expected
// figures below are worked out from that estate; a row added to BuildCollectionEstate can shift
// totals in several tests at once.
class ChargeSummaryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        BuildCollectionEstate(db());
    }
    // Describes a run over both offices up to 2024/01/31. The start is given once as text and
    // feeds the date and the comparison year too: "2023/12/20" gives the year 2023, which turns
    // charges of 2023 from old arrears into new charges. The filters stay as a new run has them,
    // for the tests to set.
    ChargeSummaryRun january(const QString& from = "2024/01/01") {
        ChargeSummaryRun run;
        run.offices = {{"01", "东城管理处"}, {"02", "北城管理处"}};
        run.fromText = from;
        run.toText = "2024/01/31";
        run.dates = {ParseDate(from), QDate(2024, 1, 31)};
        run.comparisonYear = from.left(4);
        run.itemList = LoadCurrentItems(db());
        run.natureList = LoadReportNatures(db());
        run.deptCode = "D01";
        return run;
    }
    // Copies the rows into a plain list of lists, so that a whole table can be compared with a
    // literal in one check.
    static QList<QStringList> rowsOf(const ReportTable& t) {
        QList<QStringList> out;
        for (const QStringList& r : t.rows) out << r;
        return out;
    }
};
}  // namespace

// The office blocks worked out by hand: 收旧欠 and 收新租 by charge year, a refund taken off
// without a document, an ended item and a parking fee without nature in rows of their own,
// and the opening balance of office 02.
TEST_F(ChargeSummaryTest, OfficeBlocksWithHandWorkedFigures) {
    const std::vector<ChargeSummaryBlock> blocks = SummarizeCharges(db(), january());
    // The sums can be followed by hand. Office 01 has 6 + 1 + 1 + 1 = 9 documents, old arrears 120
    // - 40 = 80 and new charges 480 + 50 + 150 + 25 = 705. With the 60.00 of office 02 the last
    // row comes to 140 + 705 = 845.
    const QList<QStringList> expected = {
        {"1", "东城管理处", "物业费", "01 住宅", "4", "0.00", "400.00", "400.00"},
        {"1", "东城管理处", "物业费", "02 商铺", "2", "120.00", "80.00", "200.00"},
        {"1", "东城管理处", "小计", "", "6", "120.00", "480.00", "600.00"},
        {"1", "东城管理处", "水费", "01 住宅", "1", "-40.00", "50.00", "10.00"},
        {"1", "东城管理处", "小计", "", "1", "-40.00", "50.00", "10.00"},
        {"1", "东城管理处", "停车费", "其他", "1", "0.00", "150.00", "150.00"},
        {"1", "东城管理处", "小计", "", "1", "0.00", "150.00", "150.00"},
        {"1", "东城管理处", "旧项目", "01 住宅", "1", "0.00", "25.00", "25.00"},
        {"1", "东城管理处", "小计", "", "1", "0.00", "25.00", "25.00"},
        {"1", "东城管理处", "合计：", "", "9", "80.00", "705.00", "785.00"},
        {"2", "北城管理处", "物业费", "01 住宅", "1", "60.00", "0.00", "60.00"},
        {"2", "北城管理处", "小计", "", "1", "60.00", "0.00", "60.00"},
        {"2", "北城管理处", "合计：", "", "1", "60.00", "0.00", "60.00"},
        {"", "", "总计：", "", "10", "140.00", "705.00", "845.00"},
    };
    const ReportTable t = ChargeSummaryTable(blocks);
    EXPECT_EQ(rowsOf(t), expected);
    EXPECT_EQ(t.marks.value(0).back, QColor(162, 251, 192));

    // The offices are read together and each block keeps its own office's figures, in the
    // order chosen; one office alone reads what it reads among others.
    ChargeSummaryRun reversed = january();
    // A block's number follows its place in the chosen order, not the office code: after the
    // reversal office 01 is number 2 but keeps its 705.00.
    std::reverse(reversed.offices.begin(), reversed.offices.end());
    const std::vector<ChargeSummaryBlock> back = SummarizeCharges(db(), reversed);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].office.code, "02");
    EXPECT_EQ(back[0].total().oldArrears.toString(2), "60.00");
    EXPECT_EQ(back[1].number, 2);
    EXPECT_EQ(back[1].total().newCharges.toString(2), "705.00");
    EXPECT_EQ(ChargeSummaryOf(db(), january(), {"01", "东城管理处"}, 1).entries.size(), blocks[0].entries.size());
}

TEST_F(ChargeSummaryTest, ChoicesNarrowTheStatistic) {
    // An empty total marks the one case that starts on 2023/12/20. The loop uses it to pick the
    // earlier start and also the expected figures for it.
    struct Case {
        const char* name;
        std::function<void(ChargeSummaryRun&)> change;
        QString total;  // documents / old / new of both offices
    };
    const Case cases[] = {
        // from 2023/12/20 the year 2023 is this year's; the row collected on 2023-12-28 and
        // refunded in the range adds a document and nothing to the amounts
        {"earlier start", [](ChargeSummaryRun&) {}, ""},
        {"one nature", [](ChargeSummaryRun& r) { r.natures = ReportFilter::Of({"01"}); }, "7/20.00/475.00"},
        {"one item", [](ChargeSummaryRun& r) { r.items = ReportFilter::Of({"02"}); }, "1/-40.00/50.00"},
        // a method or a cashier leaves the opening balances whole
        {"one method", [](ChargeSummaryRun& r) { r.methods = ReportFilter::Of({"银行卡"}); }, "1/60.00/0.00"},
        {"one cashier", [](ChargeSummaryRun& r) { r.cashier = "李丽"; }, "1/60.00/0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChargeSummaryRun run = c.total.isEmpty() ? january("2023/12/20") : january();
        c.change(run);
        const ChargeFigures f = ChargeSummaryTotal(SummarizeCharges(db(), run));
        const QString got = QStringLiteral("%1/%2/%3").arg(f.documents).arg(f.oldArrears.toString(2), f.newCharges.toString(2));
        // With the earlier start the 120.00 of 2023 moves from old to new, and the refund of 40.00
        // is met by its own collection. Old arrears keep only the opening 60.00, new charges
        // become 705 + 120 = 825, and the extra collection makes 11 documents.
        EXPECT_EQ(got, c.total.isEmpty() ? "11/60.00/825.00" : c.total);
    }
}

// A receivable whose item code carries trailing blanks belongs to its item.
TEST_F(ChargeSummaryTest, AnItemCodeWithTrailingBlanksMatchesItsItem) {
    db().exec("UPDATE WYZJ SET ZJ_LX = '01  ' WHERE ZJ_CNY = '202406'");
    ChargeSummaryRun run = january();
    run.items = ReportFilter::Of({"01"});
    const ChargeSummaryBlock b = ChargeSummaryOf(db(), run, {"01", "东城管理处"}, 1);
    // Two entries are the two 物业费 rows of the block test. A padded code taken as another item
    // would be filtered out or would open an entry of its own.
    ASSERT_EQ(b.entries.size(), 2u);
    EXPECT_EQ(b.entries[1].natureCode, "02");
    EXPECT_EQ(b.entries[1].figures.newCharges.toString(2), "80.00");
}

namespace {
// A grid shaped as the summary's, with `rows` data rows.
void FillChargeGrid(FlexGrid& g, int rows) {
    g.setFixedRows(1);
    g.setFormatString(kChargeSummaryFormat);
    g.setRows(1 + rows);
    for (int r = 1; r <= rows; ++r) {
        g.setTextMatrix(r, 0, "1");
        // The same office name in each row gives the printout a run of equal cells to merge, which
        // the paging test counts.
        g.setTextMatrix(r, 1, "东城管理处");
        g.setTextMatrix(r, 2, r % 2 ? "物业费" : "小计");
        g.setTextMatrix(r, 4, QString::number(r));
    }
    // This width has to fit the paper: the paging loop prepares no answer for the question that a
    // wider grid raises.
    for (int c = 0; c < g.cols(); ++c) g.setColWidth(c, 1200);
}
}  // namespace

TEST_F(ChargeSummaryTest, ThePrintoutPagesAsThePaperHolds) {
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setPageSize(QPageSize(QPageSize::A4));
    FlexGrid sizing;
    FillChargeGrid(sizing, 1);
    // The capacity is measured on an A4 printer with the same column layout instead of being
    // written down, since it depends on the paper and the font metrics.
    const int perPage = ChargeSummaryRowsPerPage(probe, sizing);
    ASSERT_GT(perPage, 10);
    // These are the edges of paging. If a page held 30 rows, 30 would give one page, 31 two, and
    // 60 still two; an empty last page would show up in the first or third case.
    for (auto [rows, pages] : {std::pair{perPage, 1}, {perPage + 1, 2}, {2 * perPage, 2}}) {
        FlexGrid g;
        FillChargeGrid(g, rows);
        // Emptied in each round so that index 0 is the file of this job.
        ui.printedPdfs.clear();
        RunPrintJob("收费汇总", [&](QPrinter& p) { PrintChargeSummary(p, g, "统计日期范围：2024/01/01 至 2024/01/31"); });
        ASSERT_EQ(ui.printedPdfs.size(), 1);
        EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), pages) << rows;
        const QString text = PdfText(ui.printedPdfs[0]);
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页 共%1页").arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains("统计日期范围：2024/01/01 至 2024/01/31"));
        EXPECT_TRUE(text.contains("交款人签章"));
        // The office's name stands once on each page: its cells merge down the column.
        EXPECT_EQ(text.count("东城管理处"), pages) << rows;
    }

    // Wider than the paper: Yes opens the printer set-up and prints nothing.
    FlexGrid wide;
    FillChargeGrid(wide, 3);
    for (int c = 0; c < wide.cols(); ++c) wide.setColWidth(c, 3000);
    for (const QString& pdf : ui.printedPdfs) QFile::remove(pdf);  // the next job takes the same name
    ui.printedPdfs.clear();
    ui.answers = {MsgResult::Yes};
    RunPrintJob("收费汇总", [&](QPrinter& p) { EXPECT_FALSE(PrintChargeSummary(p, wide, "x")); });
    EXPECT_TRUE(ui.texts().contains("重新按[打印]"));
    // value(0) gives an empty path when no file was recorded, and QFileInfo reports size 0 for a
    // missing file, so the check holds whether the refused job left an empty file or none.
    EXPECT_FALSE(QFileInfo(ui.printedPdfs.value(0)).size() > 0);
    // No: printed as it is.
    ui.answers = {MsgResult::No};
    RunPrintJob("收费汇总", [&](QPrinter& p) { EXPECT_TRUE(PrintChargeSummary(p, wide, "x")); });
    // The refused job has taken index 0 of the list, so the second job's file is at index 1.
    EXPECT_EQ(PdfPageCount(ui.printedPdfs.value(1)), 1);
}

TEST_F(ChargeSummaryTest, TheScreenRunsTotalsAndExports) {
    RegisterCommonScreens();
    RegisterExportScreens();
    // The clock must be fixed before the form is built, because its dates start as the whole
    // current month: 2024/02/01 to 2024/02/29 in a leap year.
    SetFixedClock(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
    frm收费汇总 f(db());
    f.show();
    EXPECT_EQ(f.Text1[0]->text(), "2024/02/01");
    EXPECT_EQ(f.Text1[1]->text(), "2024/02/29");
    ASSERT_EQ(f.Combo1->count(), 2);
    EXPECT_EQ(f.List2->item(0)->text(), "01\t物业费");

    f.Text1[0]->setDate(QDate(2024, 1, 1));
    f.Text1[1]->setDate(QDate(2024, 1, 31));
    f.Check1[0]->click();  // every office
    f.Command1->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    const FlexGrid& g = *f.Grid1;
    // One heading row and the 14 rows of the hand-worked table: ten for office 01, three for
    // office 02 and the grand total.
    ASSERT_EQ(g.rows(), 1 + 14);
    EXPECT_EQ(g.textMatrix(14, 2), "总计：");
    EXPECT_EQ(g.textMatrix(14, 7), "845.00");
    EXPECT_EQ(f.Text2[0]->text(), "10");
    EXPECT_EQ(f.Text2[3]->text(), "845.00");
    EXPECT_TRUE(f.StatusPanel[1]->text().startsWith("统计完成!耗时"));
    EXPECT_FALSE(f.totalsShown());
    f.Command4->click();
    EXPECT_TRUE(f.totalsShown());
    f.Command3->click();
    EXPECT_FALSE(f.totalsShown());

    // The export screen is found by its name, which works only because RegisterExportScreens was
    // called above. It must arrive with the title and the dates of the run already filled in.
    f.Command5->click();
    QWidget* out = FindOpenScreen("frm输出到Excel文件");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->findChild<QLineEdit*>("Text1_3")->text(), "统计日期：2024/01/01至2024/01/31");
    EXPECT_EQ(out->findChild<QLineEdit*>("Text1_1")->text(), "收费汇总");
    delete out;

    f.Command2->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("845.00"));

    // Another method by the arrow key: the run's blocks and totals are cleared, nothing to print.
    f.Combo2->setFocus();
    QTest::keyClick(f.Combo2, Qt::Key_Down);
    ASSERT_EQ(f.Combo2->currentIndex(), 1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(f.Text2[0]->text(), "0");
    EXPECT_EQ(f.Text2[3]->text(), "0");
    // Clearing the grid is not enough: the stored run has to go too, so that figures of the old
    // choice cannot be printed under the new one. The count of printed files staying at 1 shows
    // this.
    EXPECT_FALSE(f.lastRun().has_value());
    f.Command2->click();
    EXPECT_EQ(ui.printedPdfs.size(), 1);
    // Every office unticked at once by its 全选 box: cleared as well.
    QTest::keyClick(f.Combo2, Qt::Key_Up);
    f.Command1->click();
    ASSERT_EQ(g.rows(), 1 + 14);
    f.Check1[0]->setFocus();
    QTest::keyClick(f.Check1[0], Qt::Key_Space);
    ASSERT_FALSE(f.Check1[0]->isChecked());
    EXPECT_EQ(g.rows(), 1);

    // A stopped run leaves no figures of the run before and nothing to print.
    QTest::keyClick(f.Check1[0], Qt::Key_Space);
    f.Command1->click();
    // Makes sure there are figures on the screen before the stopped run; otherwise the checks
    // after it would pass without proving anything.
    ASSERT_EQ(g.rows(), 1 + 14);
    StopRunAtOnce(f, f.Command1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(f.Text2[3]->text(), "0");
    EXPECT_FALSE(f.lastRun().has_value());
    f.Command2->click();
    EXPECT_EQ(ui.printedPdfs.size(), 1);
}

TEST_F(ChargeSummaryTest, TheMenuEntryOpensTheReport) {
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm收费汇总");
    // The cast checks that the name was registered with this form's class and not merely with some
    // widget.
    ASSERT_NE(dynamic_cast<frm收费汇总*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "收费汇总");
    delete w;
}

// 张三 物业费 44.00 without a charge month (Null), collected without receipt on 2024-01-12: the
// charge summary, the routine items report, the monthly report and the month-range report each
// leave it out of their figures (as before it was written) and name it once, in the same words.
TEST_F(ChargeSummaryTest, AReceivableWithoutChargeMonthIsLeftOutAndNamedByEveryReport) {
    const ChargeSummaryRun summary = january();
    RoutineItemsRun routine;
    routine.offices = {{"01", "东城管理处"}};
    // The routine report is chosen by building, so the id is looked up through the room of 张三, the
    // household that gets the new receivable.
    routine.buildings = {db().scalar("SELECT s.L_ID FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID WHERE y.姓名 = '张三'")
                             .toLongLong()};
    routine.itemColumns = {{"01", "01 物业费"}, {"02", "02 水费"}};
    routine.items = ReportFilter::Of({"01", "02"});
    routine.dates = {QDate(2024, 1, 1), QDate(2024, 1, 31)};
    MonthlyInputs monthly;
    monthly.month = "202401";
    monthly.grouping = MonthlyGrouping::Office;
    monthly.offices = {"01"};
    monthly.items = {"01"};
    monthly.itemNames = {"物业费"};
    monthly.natures = {"01"};
    RangeRun range;
    range.offices = {{"01", "东城管理处"}};
    range.natures = {"01"};
    range.items = {"01"};
    // First and last are the same month, so the range report covers January 2024 like the three
    // others.
    range.first = range.last = "202401";

    // What the four reports show at one moment. Figures and left-out counts are kept apart because
    // the figures must stay equal while the counts must rise.
    struct Seen {
        QString summary;
        QList<QStringList> routine, monthly, range;
        qint64 summaryLeft = 0, routineLeft = 0, monthlyLeft = 0, rangeLeft = 0;
    };
    // Runs all four reports on the present data. It is called before and after the receivable is
    // added, with the same inputs, so a difference can come only from that row.
    auto see = [&] {
        Seen s;
        const std::vector<ChargeSummaryBlock> blocks = SummarizeCharges(db(), summary);
        const ChargeFigures f = ChargeSummaryTotal(blocks);
        s.summary = QStringLiteral("%1/%2/%3").arg(f.documents).arg(f.oldArrears.toString(2), f.newCharges.toString(2));
        s.summaryLeft = ChargeSummaryWithoutMonth(blocks);
        const std::vector<RoutineHousehold> households = SpreadCollections(db(), routine, nullptr, &s.routineLeft);
        s.routine = rowsOf(RoutineItemsTable(households, routine));
        const MonthlyRun m = RunMonthlyReport(db(), monthly);
        EXPECT_TRUE(m.report);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing report is noted
        // as a failure and the block is skipped.
        if (m.report) {
            // Takes grid rows 0 to rows.size() inclusive, one more than there are entries in rows,
            // and the columns from 2 up to but not including keyCol().
            for (int row = 0; row <= int(m.report->rows.size()); ++row) {
                QStringList cells;
                for (int c = 2; c < m.report->editionInfo().keyCol(); ++c) cells << m.report->gridText(row, c);
                s.monthly << cells;
            }
            s.monthlyLeft = m.report->withoutMonth;
        }
        const RangeReport r = RunEstateRange(db(), range);
        for (const QStringList& row : r.rows) s.range << row;
        s.rangeLeft = r.skipped;
        return s;
    };
    const Seen before = see();
    EXPECT_EQ(before.summary, "10/140.00/705.00");

    ReceivableSpec noMonth;
    noMonth.household = db().scalar("SELECT ZH_ID FROM 业主表 WHERE 姓名 = '张三'").toLongLong();
    noMonth.item = "01";
    noMonth.month = "202401";
    noMonth.amount = Money::Yuan(44);
    noMonth.state = ReceivableSpec::Collected;
    noMonth.collectedOn = "2024-01-12";
    noMonth.nature = "01";
    MakeReceivable(db(), noMonth);
    // The receivable is first made with the valid month 202401 and then loses it here. The amount
    // picks the row, so 44 must not be used by another receivable of the estate.
    db().exec("UPDATE WYZJ SET ZJ_CNY = NULL WHERE ZJ_JE = 44");

    const Seen after = see();
    EXPECT_EQ(after.summary, before.summary);  // not 收旧欠 (184.00)
    EXPECT_EQ(after.routine, before.routine);  // nor in the item column 物业费
    EXPECT_EQ(after.monthly, before.monthly);
    EXPECT_EQ(after.range, before.range);
    // No report may leave anything out beforehand; only then do the counts of 1 below belong to
    // the new row.
    EXPECT_EQ(before.summaryLeft + before.routineLeft + before.monthlyLeft + before.rangeLeft, 0);
    EXPECT_EQ(after.summaryLeft, 1);
    EXPECT_EQ(after.routineLeft, 1);
    EXPECT_EQ(after.monthlyLeft, 1);
    EXPECT_EQ(after.rangeLeft, 1);
    EXPECT_EQ(ledger::states::NoChargeMonthText(1), "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
    EXPECT_EQ(RangeSkippedMessage(after.rangeLeft)->text, ledger::states::NoChargeMonthText(1));
}
