#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/schema.h"
#include "common/session.h"
#include "reports/collection/collection_status_form.h"
#include "reports/arrears/arrears_form.h"
#include "reports/arrears/yearly_receipts_form.h"
#include "reports/collection/daily_collection_form.h"
#include "reports/frame/report_runner.h"
#include "reports/monthly/monthly_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "support/main_window_size.h"
#include "support/pdf_words.h"
#include "support/print_checks.h"
#include "support/wait.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The demo estate's statistics on paper and at the main window's default size: every column
// of a grid on the printed page, every control of a screen within reach.
class StatisticsOnPaper : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        LoginAs("1001", "D01");
        RegisterCommonScreens();
        SetFixedClock(QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
    }
    void TearDown() override {
        gAllOffices = false;
        SetFixedClock({});
        DbTest::TearDown();
    }
    static bool Landscape(const QString& pdf) {
        const QSizeF page = PdfPageSize(pdf);
        return page.width() > page.height();
    }
    // The widget is what the clerk finds at its centre, not covered by another.
    static bool AtHand(QWidget* screen, QWidget* w) {
        if (!w->isVisible()) return false;
        const QWidget* found = screen->childAt(w->mapTo(screen, w->rect().center()));
        while (found && found != w) found = found->parentWidget();
        return found == w;
    }
};

TEST_F(StatisticsOnPaper, TheDailyCollectionListPrintsWholeAcrossThePaper) {
    auto* f = new frm收款日报表(db());
    const auto window = ShowAtMainWindowSize(f);
    EXPECT_EQ(WidgetsOutsideScreen(f), QStringList{});
    f->Combo1->setCurrentIndex(f->Combo1->findText("01 东城管理处"));
    ASSERT_GE(f->Combo1->currentIndex(), 0);
    f->DTPicker1->setDate(QDate(2025, 1, 1));
    f->DTPicker2->setDate(QDate(2025, 12, 31));
    f->Check2->click();
    f->Command1[0]->click();
    ASSERT_TRUE(WaitFor([&] { return !f->runner()->running(); }));
    ASSERT_GT(f->MSFlexGrid1->rows(), 10);
    f->Command1[3]->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    // Too wide even across the paper: asked, and Yes (the recorder's answer) opens the preview,
    // whose pages are landscape and shrunk to hold every column and the footer's date.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.lastText().startsWith("纸张宽度不够")) << ui.lastText().toStdString();
    EXPECT_EQ(ui.printPreviews, QList<bool>{true});
    const QString pdf = ui.printedPdfs[0];
    EXPECT_TRUE(Landscape(pdf));
    EXPECT_EQ(PrintedGridGaps(*f->MSFlexGrid1, pdf), QStringList{});
    EXPECT_GT(PdfPageCount(pdf), 1);
}

TEST_F(StatisticsOnPaper, TheCollectionStatusPrintsEveryColumnAndNamesEveryOfficeOfTheRun) {
    gAllOffices = true;
    auto* f = new frm租金收缴情况(db());
    const auto window = ShowAtMainWindowSize(f);
    EXPECT_EQ(WidgetsOutsideScreen(f), QStringList{});
    for (QWidget* w : std::initializer_list<QWidget*>{f->Check1, f->Check2, f->DTPicker1, f->stopButton(), f->CommandRefunds})
        EXPECT_TRUE(AtHand(f, w)) << w->objectName().toStdString();
    ASSERT_EQ(f->TreeView1->topLevelItemCount(), 2);

    // The period in the status bar follows the year typed.
    f->Text1->setFocus();
    f->Text1->selectAll();
    QTest::keyClicks(f->Text1, "2025");
    EXPECT_EQ(f->StatusPanel[1]->text(), "2025年上半年");

    f->Check3->click();  // every office's buildings
    f->Combo4->setCurrentIndex(f->Combo4->findData("01"));
    ASSERT_GE(f->Combo4->currentIndex(), 0);
    for (int period : {0, 2}) {  // 上半年, 全年
        SCOPED_TRACE(period);
        f->Combo3->setCurrentIndex(period);
        ui.clear();
        f->Command3D3->click();
        ASSERT_TRUE(WaitFor([&] { return !f->runner()->running(); }));
        ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
        ASSERT_GT(f->Grid1->rows(), 6);
        // The tree's current node is one office; the heading names the run's offices.
        f->TreeView1->setCurrentItem(f->TreeView1->topLevelItem(0));
        f->Command3D2->click();
        const QString pdf = ui.printedPdfs.last();
        EXPECT_EQ(PrintedGridGaps(*f->Grid1, pdf), QStringList{});
        EXPECT_TRUE(PdfText(pdf).contains("【东城管理处、西城管理处】按(全部(不分性质))统计 统计年份: 2025"))
            << PdfText(pdf).toStdString();
    }
    // The status bar's item and nature texts leave the stop button within the window.
    f->Combo2->setCurrentIndex(1);
    f->Combo2_Click();
    f->Combo4_Click();
    ASSERT_FALSE(f->StatusPanel[3]->text().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(WidgetsOutsideScreen(f), QStringList{});
}

TEST_F(StatisticsOnPaper, TheMonthlyReportsMonthChoicesAndButtonsAreAtHandOnOpening) {
    for (MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        SCOPED_TRACE(int(edition));
        auto* f = new frm综合月报表(db(), edition);
        const auto window = ShowAtMainWindowSize(f);
        EXPECT_TRUE(f->Picture6->isVisible());  // the choices open for a newcomer
        for (QWidget* w : std::initializer_list<QWidget*>{f->Text1, f->Command1, f->Command13, f->Combo1, f->TreeView2, f->List1})
            EXPECT_TRUE(AtHand(f, w)) << w->objectName().toStdString();
        EXPECT_EQ(WidgetsOutsideScreen(f), QStringList{});
        // Folded, the month and the buttons stay at hand.
        f->Image1[1]->click();
        for (QWidget* w : std::initializer_list<QWidget*>{f->Text1, f->Command1, f->Command13, f->Command4})
            EXPECT_TRUE(AtHand(f, w)) << w->objectName().toStdString();
    }
}

TEST_F(StatisticsOnPaper, TheYearlySummarysButtonLeavesEveryAmountReadable) {
    gAllOffices = true;
    auto* f = new frm项目实收年度汇总统计(db());
    const auto window = ShowAtMainWindowSize(f);
    EXPECT_EQ(WidgetsOutsideScreen(f), QStringList{});
    f->Check1->click();
    f->Check2->click();
    f->DTPicker1->setDate(QDate(2025, 1, 1));
    f->DTPicker2->setDate(QDate(2025, 12, 31));
    f->Command1->click();
    ASSERT_TRUE(WaitFor([&] { return !f->runner()->running(); }));
    FlexGrid& g = *f->MSFlexGrid1;
    ASSERT_GT(g.rows(), 2);
    // On every cell of households the "…" button stands left of the amount's first digit.
    for (int r = g.fixedRows(); r < g.rows() - 1; ++r)
        for (int c = 2; c < g.cols(); ++c) {
            f->MSFlexGrid1_Click(r, c);
            ASSERT_TRUE(f->Command4->isVisible());
            const QRect cell = g.visualRect(g.model()->index(r - g.fixedRows(), c));
            EXPECT_LE(f->Command4->geometry().right(), cell.right() - g.fontMetrics().horizontalAdvance(g.textMatrix(r, c)))
                << r << ' ' << c << ' ' << g.textMatrix(r, c).toStdString();
        }
}

// On every drillable amount of the monthly report the "…" button stands left of the amount's
// first digit: the whole amount reads beside it.
TEST_F(StatisticsOnPaper, TheMonthlyReportsButtonLeavesEveryAmountReadable) {
    gAllOffices = true;
    auto* f = new frm综合月报表(db(), MonthlyEditionKind::B);
    const auto window = ShowAtMainWindowSize(f);
    for (QCheckBox* all : {f->Check3, f->Check6, f->Check7}) all->click();
    f->Text1->setText("202512");
    ui.clear();
    f->Command1->click();
    ASSERT_TRUE(WaitFor([&] { return !f->runner()->running(); }));
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    FlexGrid& g = *f->MSFlexGrid1;
    ASSERT_GT(g.rows(), 4);
    int shown = 0;
    for (int r = 3; r < g.rows() - 1; ++r)
        for (int c = 2; c < g.cols(); ++c) {
            f->MSFlexGrid1_Click(r, c);
            if (!f->Command10->isVisible()) continue;
            ++shown;
            const QRect cell = g.visualRect(g.model()->index(r - g.fixedRows(), c));
            const QRect button = f->Command10->geometry();
            EXPECT_TRUE(cell.contains(button)) << r << ' ' << c;
            EXPECT_LE(button.right(), cell.right() - g.fontMetrics().horizontalAdvance(g.textMatrix(r, c)))
                << r << ' ' << c << ' ' << g.textMatrix(r, c).toStdString();
        }
    EXPECT_GT(shown, 0);
}

// The arrears list at the main window's default size: its cut-off day typed after a click on the
// year, every column of the list within the window, and the day printed as a date.
TEST_F(StatisticsOnPaper, TheArrearsListFitsTheWindowAndPrintsItsCutoffDay) {
    auto* f = new frm欠收与溢收汇总(db());
    const auto window = ShowAtMainWindowSize(f);
    EXPECT_EQ(WidgetsOutsideScreen(f), QStringList{});
    f->Combo1->setCurrentIndex(f->Combo1->findText("01 东城管理处"));
    ASSERT_GE(f->Combo1->currentIndex(), 0);
    f->Combo1_Click();
    for (QCheckBox* all : {f->Check1, f->Check4, f->Check3}) all->click();
    auto* cutoff = f->findChild<QWidget*>("Text2");
    ASSERT_TRUE(cutoff);
    ClickIntoDateBox(cutoff, 1);
    TypeText(cutoff, "20251231");
    ui.clear();
    f->Command1->click();
    ASSERT_TRUE(WaitFor([&] { return !f->runner()->running(); }));
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_TRUE(f->lastArrearsRun().has_value());
    EXPECT_EQ(f->lastArrearsRun()->cutoff.toString(Qt::ISODate), "2025-12-31");
    FlexGrid& g = *f->Grid1;
    ASSERT_GT(g.rows(), 10);
    for (int c = 0; c < g.cols(); ++c)
        if (g.columnWidth(c) > 0)
            EXPECT_LE(g.columnViewportPosition(c) + g.columnWidth(c), g.viewport()->width()) << g.textMatrix(0, c).toStdString();
    f->Command2->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("收款截止日期：2025/12/31")) << PdfText(ui.printedPdfs[0]).toStdString();
}
