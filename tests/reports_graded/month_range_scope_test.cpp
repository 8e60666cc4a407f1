#include "common/clock.h"
#include "support/wait.h"
#include "common/register.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "graded_fixture.h"
#include "reports/monthly/month_range_form.h"
#include "reports/monthly/month_range_scope.h"
#include "support/keys.h"
#include "support/ui_recorder.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Office 01: building L1 (长江路10号) with rooms 101 (p1, 新进户), 102 (p2, 迁出) and 103 (p3,
// 说明 empty); building L3 (长江路12号) with room 301 (p4). Office 02: L2 with room 201 (p5).
// Item 01, nature 01 unless said; range 202411 to 202502.
//   openings: p1 600.00, collected 100.00 on 2024-10-15 and 50.00 on 2024-12-10;
//             p2 200.00, collected 250.00 on 2024-11-05 (more than it held);
//             p3 999.00 of nature 02; p4 300.00, collected on 2025-01-20; p5 700.00.
//   receivables: a p1 202411 100.00 paid 2024-11-20; b p2 202412 80.00 open;
//                c p3 202412 40.00 open; d p4 202501 60.00 paid in advance 2024-12-28;
//                p1 500.00 of item 02; p5 900.00.
class MonthRangeScopeTest : public ReportEstateTest {
protected:
    void SetUp() override {
        ReportEstateTest::SetUp();
        l3 = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "12", .numberWord = "号"});
        p1 = household("101");
        p2 = household("102", "迁出");
        p3 = household("103", QString());
        r301 = MakeRoom(db(), {.building = l3, .room = "301"});
        p4 = MakeHousehold(db(), {.room = r301});
        p5 = household("201", "新进户", true);
        opening(p1, "01", "01", 600, {{100, "2024-10-15"}, {50, "2024-12-10"}});
        opening(p2, "01", "01", 200, {{250, "2024-11-05"}});
        opening(p3, "01", "02", 999, {});
        opening(p4, "01", "01", 300, {{300, "2025-01-20"}});
        opening(p5, "01", "01", 700, {});
        using S = ReceivableSpec;
        receivable({.household = p1, .month = "202411", .amount = Money::Yuan(100), .state = S::Collected,
                    .collectedOn = "2024-11-20"});
        receivable({.household = p2, .month = "202412", .amount = Money::Yuan(80)});
        receivable({.household = p3, .month = "202412", .amount = Money::Yuan(40)});
        receivable({.household = p4, .month = "202501", .amount = Money::Yuan(60), .state = S::Collected,
                    .collectedOn = "2024-12-28"});
        receivable({.household = p1, .item = "02", .month = "202412", .amount = Money::Yuan(500)});
        receivable({.household = p5, .month = "202412", .amount = Money::Yuan(900)});
    }
    void opening(qint64 household, const char* item, const char* nature, int amount,
                 std::initializer_list<std::pair<int, const char*>> collections) {
        const qint64 qc = db().insertReturningId(
            "INSERT INTO WYZQ (ZH_ID, QC_LX, QC_yszj, FWXZ_DH) VALUES (?, ?, ?, ?) RETURNING QC_ID", {household, item, amount, nature});
        for (const auto& [je, date] : collections)
            db().exec("INSERT INTO WYSZ (QC_ID, SZ_je, SZ_SZRQ) VALUES (?, ?, ?)", {qc, je, QString::fromUtf8(date)});
    }
    static RangeRun run() {
        RangeRun r;
        r.natures = {"01"};
        r.items = {"01"};
        r.first = "202411";
        r.last = "202502";
        return r;
    }
    qint64 roomOf(qint64 household) {
        QSqlQuery q = db().exec("SELECT S_ID FROM 业主表 WHERE ZH_ID = ?", {household});
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    // Columns 2 (opening arrears) and 7 (collected of them) of each month row.
    static QStringList openingColumns(const RangeReport& r) {
        QStringList out;
        for (size_t i = 0; i + 1 < r.rows.size(); ++i) out << r.rows[i][2] + u'/' + r.rows[i][7];
        return out;
    }
    qint64 l3 = 0, r301 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;
};

const std::initializer_list<const char*> kWholeL1[] = {
    {"1", "202411", "700.00", "0.00", "0.00", "100.00", "800.00", "250.00", "0.00", "0.00", "100.00", "0.00", "350.00",
     "0.00", "450.00", "0.00", "43.75", "0.00", "0.00", "0.00", "0.00"},
    {"2", "202412", "450.00", "0.00", "0.00", "120.00", "570.00", "50.00", "0.00", "0.00", "0.00", "0.00", "50.00", "0.00",
     "520.00", "0.00", "8.77", "0.00", "0.00", "0.00", "0.00"},
    {"3", "202501", "400.00", "120.00", "0.00", "0.00", "520.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
     "520.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
    {"4", "202502", "400.00", "120.00", "0.00", "0.00", "520.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
     "520.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
    {"5", "结余/合计", "400.00", "120.00", "0.00", "220.00", "520.00", "300.00", "0.00", "0.00", "100.00", "0.00", "400.00",
     "0.00", "520.00", "0.00", "", "0.00", "0.00", "0.00", "0.00"},
};
const std::initializer_list<const char*> kOffice01[] = {
    {"1", "202411", "1000.00", "0.00", "0.00", "100.00", "1100.00", "250.00", "0.00", "0.00", "100.00", "0.00", "350.00",
     "0.00", "750.00", "0.00", "31.82", "0.00", "0.00", "0.00", "0.00"},
    {"2", "202412", "750.00", "0.00", "0.00", "120.00", "870.00", "50.00", "0.00", "0.00", "0.00", "60.00", "110.00", "0.00",
     "820.00", "60.00", "5.75", "0.00", "0.00", "0.00", "0.00"},
    {"3", "202501", "700.00", "120.00", "0.00", "60.00", "880.00", "300.00", "0.00", "0.00", "0.00", "0.00", "300.00",
     "60.00", "520.00", "0.00", "40.91", "0.00", "0.00", "0.00", "0.00"},
    {"4", "202502", "400.00", "120.00", "0.00", "0.00", "520.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
     "520.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
    {"5", "结余/合计", "400.00", "120.00", "0.00", "280.00", "520.00", "600.00", "0.00", "0.00", "100.00", "60.00", "760.00",
     "60.00", "520.00", "0.00", "", "0.00", "0.00", "0.00", "0.00"},
};

void ExpectRows(const RangeReport& r, const std::initializer_list<const char*> (&rows)[5]) {
    ASSERT_EQ(r.rows.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(r.rows[i], TextList(rows[i])) << "row " << i + 1;
}
}  // namespace

// The whole building L1 from November to February: its households' openings (the one moved
// out too), the receivable of the household without 说明, nothing of L3, office 02, item 02
// or nature 02; a settlement of December counts in December's column 7 and lowers column 2
// from January on.
TEST_F(MonthRangeScopeTest, WholeBuildingByHand) {
    RangeScope scope;
    scope.building = l1;
    scope.wholeBuilding = true;
    scope.ids = {4711};  // the room ticks are not read with "(所有)"
    const RangeReport r = RunScopeRange(db(), run(), scope);
    ExpectRows(r, kWholeL1);
    EXPECT_EQ(r.receivables, 3);
}

// Both buildings of office 01, the advance of L3 included.
TEST_F(MonthRangeScopeTest, BuildingsOfAnOfficeByHand) {
    RangeScope scope;
    scope.kind = RangeScope::Buildings;
    scope.ids = {l1, l3};
    ExpectRows(RunScopeRange(db(), run(), scope), kOffice01);
}

// Columns 2 and 7 of other scopes: one room whose opening was over-settled goes negative;
// one building; a range of one month; a scope without openings.
TEST_F(MonthRangeScopeTest, OpeningColumnsOfScopes) {
    const qint64 room102 = roomOf(p2), room103 = roomOf(p3);
    struct Case {
        const char* name;
        RangeScope scope;
        const char* first;
        const char* last;
        QStringList columns;
    };
    const Case cases[] = {
        {"room 102", {RangeScope::Units, l1, false, {room102}}, "202411", "202502",
         {"200.00/250.00", "-50.00/0.00", "-50.00/0.00", "-50.00/0.00"}},
        {"building L3", {RangeScope::Buildings, 0, false, {l3}}, "202411", "202502",
         {"300.00/0.00", "300.00/0.00", "300.00/300.00", "0.00/0.00"}},
        {"one month", {RangeScope::Buildings, 0, false, {l1}}, "202412", "202412", {"450.00/50.00"}},
        {"no opening", {RangeScope::Units, l1, false, {room103}}, "202411", "202412", {"0.00/0.00", "0.00/0.00"}},
    };
    for (const Case& c : cases) {
        RangeRun r = run();
        r.first = c.first;
        r.last = c.last;
        const RangeReport report = RunScopeRange(db(), r, c.scope);
        EXPECT_EQ(openingColumns(report), c.columns) << c.name;
        EXPECT_EQ(report.rows.back()[1], "结余/合计") << c.name;
    }
}

// The checks in their order: the scope, house natures, charge items.
TEST(MonthRangeScopeChecks, InOrder) {
    RangeRun full;
    full.natures = {"01"};
    full.items = {"01"};
    RangeRun none;
    const RangeScope noRoom{RangeScope::Units, 7, false, {}};
    const RangeScope noBuilding{RangeScope::Buildings, 0, false, {}};
    const RangeScope rooms{RangeScope::Units, 7, false, {3}};
    const RangeScope whole{RangeScope::Units, 7, true, {}};
    RangeRun noItems = full;
    noItems.items.clear();
    struct Case {
        RangeRun run;
        RangeScope scope;
        const char* text;
        MsgIcon icon;
        const char* title;
    };
    const Case cases[] = {
        {none, noRoom, "请确定室号", MsgIcon::None, "月报表"},
        {none, RangeScope{RangeScope::Units, 0, true, {}}, "请确定室号", MsgIcon::None, "月报表"},
        {none, noBuilding, "请确定楼(门牌)", MsgIcon::None, "月报表"},
        {none, rooms, "请选定房屋性质", MsgIcon::Information, ""},
        {noItems, whole, "请选择收费项目", MsgIcon::None, ""},
    };
    for (const Case& c : cases) {
        const std::optional<RangeMessage> m = CheckScopeRange(c.run, c.scope);
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->text, c.text);
        EXPECT_EQ(m->icon, c.icon) << c.text;
        EXPECT_EQ(m->title, c.title) << c.text;
    }
    EXPECT_FALSE(CheckScopeRange(full, whole));
    EXPECT_FALSE(CheckScopeRange(full, RangeScope{RangeScope::Buildings, 0, false, {4}}));
}

namespace {
class MonthRangeScreenTest : public MonthRangeScopeTest {
protected:
    void SetUp() override {
        MonthRangeScopeTest::SetUp();
        LoginAs();
        gAllOffices = true;
        SetFixedClock(QDateTime(QDate(2025, 2, 20), QTime(9, 0)));
    }
    void TearDown() override {
        gAllOffices = false;
        SetFixedClock({});
        MonthRangeScopeTest::TearDown();
    }
    static QStringList selected(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) out << list->item(i)->text();
        return out;
    }
    // Chooses the item, the nature and the months as a clerk would.
    static void chooseItemNatureMonths(Frm月报表& f) {
        TabTo(f.List2);
        PressKey(f.List2, Qt::Key_Space);
        TabTo(f.List3);
        PressKey(f.List3, Qt::Key_Space);  // 01 物业管理费
        TabTo(f.txtNY[0]);
        f.txtNY[0]->clear();
        TypeText(f.txtNY[0], "202502");
        TabTo(f.txtNY[1]);
        f.txtNY[1]->clear();
        TypeText(f.txtNY[1], "202411");
    }
    static QStringList gridRow(const FlexGrid& g, int row) {
        QStringList out;
        for (int c = 0; c < g.cols(); ++c) out << g.textMatrix(row, c);
        return out;
    }
};
}  // namespace

// "(所有)" and the other entries of a scope list.
TEST_F(MonthRangeScreenTest, TheAllEntryRule) {
    Frm月报表 f(db());
    f.cbo小区[0]->setCurrentIndex(0);
    ASSERT_EQ(f.cbo楼->count(), 2);
    EXPECT_EQ(f.cbo楼->itemText(0), "长江路10号");
    EXPECT_EQ(f.lst单元->count(), 0);  // no room before a building is chosen
    MakeRoom(db(), {.building = l1, .room = "11"});  // natural order: 11 before 101
    f.cbo楼->setCurrentIndex(0);
    ASSERT_EQ(f.lst单元->count(), 5);
    EXPECT_EQ(f.lst单元->item(0)->text(), "(所有)");
    EXPECT_EQ(f.lst单元->item(1)->text(), "11");
    QListWidget* l = f.lst单元;
    l->item(0)->setSelected(true);
    EXPECT_EQ(selected(l), QStringList({"(所有)", "11", "101", "102", "103"}));
    l->item(2)->setSelected(false);
    EXPECT_EQ(selected(l), QStringList({"11", "102", "103"}));
    l->item(0)->setSelected(true);
    l->item(0)->setSelected(false);
    EXPECT_EQ(selected(l), QStringList());
    l->item(3)->setSelected(true);
    EXPECT_EQ(selected(l), QStringList({"102"}));

    // A new office lists its own buildings and clears the rooms; an office without buildings
    // lists "(所有)" alone on the building tab, whose tick follows no rule.
    f.cbo小区[0]->setCurrentIndex(1);
    ASSERT_EQ(f.cbo楼->count(), 1);
    EXPECT_EQ(f.cbo楼->itemText(0), "黄河路2号");
    EXPECT_EQ(f.cbo楼->currentIndex(), -1);
    EXPECT_EQ(f.lst单元->count(), 0);
    MakeOffice(db(), {.code = "03", .name = "南城管理处"});
    f.Form_Load();
    f.cbo小区[1]->setCurrentIndex(2);
    ASSERT_EQ(f.lst楼->count(), 1);
    f.lst楼->item(0)->setSelected(true);
    EXPECT_EQ(selected(f.lst楼), QStringList({"(所有)"}));
}

// The unit tab by keyboard: the office, the building, "(所有)"; the grid as worked out by
// hand; the print with the run's item, nature and months on the page set up; the export on a
// right click.
TEST_F(MonthRangeScreenTest, TheUnitTabRunsAndPrints) {
    RegisterCommonScreens();
    RegisterExportScreens();
    Frm月报表 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.STab->currentIndex(), 0);
    EXPECT_EQ(f.cbo小区[0]->count(), 2);

    ui.clear();
    f.cmd统计->click();
    EXPECT_EQ(ui.lastText(), "请确定室号");  // no building chosen
    EXPECT_EQ(ui.messages.last().title, "月报表");
    EXPECT_TRUE(f.StatusPanel[1]->text().isEmpty());

    TabTo(f.cbo小区[0]);
    PressKey(f.cbo小区[0], Qt::Key_Down);
    EXPECT_EQ(f.cbo小区[0]->currentText(), "01 东城管理处");
    TabTo(f.cbo楼);
    PressKey(f.cbo楼, Qt::Key_Down);
    EXPECT_EQ(f.cbo楼->currentText(), "长江路10号");
    TabTo(f.lst单元);
    PressKey(f.lst单元, Qt::Key_Space);  // "(所有)"
    EXPECT_EQ(selected(f.lst单元).size(), 4);

    ui.clear();
    f.cmd统计->click();
    EXPECT_EQ(ui.lastText(), "请选定房屋性质");
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Information);
    chooseItemNatureMonths(f);
    ui.clear();
    TabTo(f.cmd统计);
    PressKey(f.cmd统计, Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(f.txtNY[0]->text(), "202411");  // the range put in order
    const FlexGrid& g = *f.Grd单元;
    ASSERT_EQ(g.rows(), 1 + 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(gridRow(g, r + 1), TextList(kWholeL1[r])) << "row " << r + 1;
    EXPECT_TRUE(f.StatusPanel[1]->text().startsWith("统计完成!耗时"));
    EXPECT_EQ(f.Grd楼->rows(), 1);  // the other tabs keep their grids

    // Printed in landscape as set up, with the run's texts.
    QPageLayout::Orientation setUp = QPageLayout::Portrait;
    f.printerSetup = [&](QPrinter& p) {
        p.setPageOrientation(QPageLayout::Landscape);
        setUp = p.pageLayout().orientation();
        return true;
    };
    f.Command2->click();
    EXPECT_EQ(setUp, QPageLayout::Landscape);
    f.txt标题->setText("长江路10号");
    ui.printedPdfs.clear();
    f.cmd打印->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString text = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(text.contains("物业管理费月表报")) << text.toStdString();
    EXPECT_TRUE(text.contains("统计范围：长江路10号 统计性质：01 住宅 统计日期：202411 - 202502")) << text.toStdString();
    EXPECT_TRUE(text.contains("结余/合计"));
    QProcess info;
    info.start("pdfinfo", {ui.printedPdfs[0]});
    info.waitForFinished(kEventWaitMs);
    const QString pages = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(pages);
    ASSERT_TRUE(size.hasMatch()) << pages.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());  // landscape

    // A left click does nothing; a right click asks, and Yes opens the export of this grid.
    ui.clear();
    const QPoint cell(10, 10);
    QTest::mouseClick(f.Grd单元->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(ui.messages.isEmpty());
    ui.answers = {MsgResult::No};
    QTest::mouseClick(f.Grd单元->viewport(), Qt::RightButton, {}, cell);
    EXPECT_EQ(ui.lastText(), "是否要输出到Execl文件?");
    EXPECT_EQ(FindOpenScreen("frmToExcel"), nullptr);
    QTest::mouseClick(f.Grd单元->viewport(), Qt::RightButton, {}, cell);
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    delete dlg;
    // The menu key on the grid asks the same, for a clerk at the keyboard.
    ui.clear();
    ui.answers = {MsgResult::Yes};
    QTest::keyClick(f.Grd单元, Qt::Key_Menu);
    EXPECT_EQ(ui.lastText(), "是否要输出到Execl文件?");
    dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->SourceGrid, f.Grd单元);
    delete dlg;

    // Another building by the arrow key: the units of the building before are cleared.
    ASSERT_TRUE(ActivateWindow(&f));
    TabTo(f.cbo楼);
    PressKey(f.cbo楼, Qt::Key_Down);
    ASSERT_EQ(f.cbo楼->currentText(), "长江路12号");
    EXPECT_EQ(g.rows(), 1);
}

// The building tab: "(所有)" ticks every building of the office; nothing ticked is refused;
// a failing statement is told and leaves the grid empty.
TEST_F(MonthRangeScreenTest, TheBuildingTabRuns) {
    Frm月报表 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.STab->setCurrentIndex(1);
    chooseItemNatureMonths(f);
    ui.clear();
    f.cmd统计->click();
    EXPECT_EQ(ui.lastText(), "请确定楼(门牌)");
    EXPECT_EQ(ui.messages.last().title, "月报表");

    TabTo(f.cbo小区[1]);
    PressKey(f.cbo小区[1], Qt::Key_Down);
    ASSERT_EQ(f.lst楼->count(), 3);
    TabTo(f.lst楼);
    PressKey(f.lst楼, Qt::Key_Space);
    EXPECT_EQ(selected(f.lst楼), QStringList({"(所有)", "长江路10号", "长江路12号"}));
    ui.clear();
    f.cmd统计->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    const FlexGrid& g = *f.Grd楼;
    ASSERT_EQ(g.rows(), 1 + 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(gridRow(g, r + 1), TextList(kOffice01[r])) << "row " << r + 1;
    ASSERT_TRUE(f.buildingReport());

    db().exec("DROP TABLE WYSZ");
    ui.clear();
    f.cmd统计->click();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Critical);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_FALSE(f.StatusPanel[1]->text().startsWith("统计完成"));
}
