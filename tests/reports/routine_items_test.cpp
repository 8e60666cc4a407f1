/*
 * Checks a report that spreads collected payments over charge months and charge items, from the
 * column rule up to the screen. SpreadCollections turns a RoutineItemsRun into households,
 * RoutineItemsTable lays them out as rows with a total, and the form drives the same report
 * through its widgets. The fixture seeds a fresh estate for each test, and the expected amounts
 * depend on that data. The screen test is one long sequence in which each step builds on the state
 * left by the one before.
 */
#include "collection_fixture.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "reports/frame/register.h"
#include "reports/collection/routine_items.h"
#include "reports/collection/routine_items_form.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// With reference year 2024, column 4 takes everything earlier, 5 to 16 the months of 2024, 17 to
// 28 those of 2025, and 29 everything later. So 202412 gives 4 + 12 = 16 and 202512 gives 4 + 12 +
// 12 = 28. A month that is not a number or lies outside 1 to 12 gives -1.
TEST(RoutineItemsRules, ChargeMonthsSpreadFromTheReferenceYear) {
    const std::pair<QString, int> cases[] = {
        {"202312", 4}, {"199901", 4}, {"202401", 5}, {"202412", 16}, {"202501", 17},
        {"202512", 28}, {"202601", 29}, {"203001", 29}, {"2024AB", -1}, {"202413", -1},
    };
    for (const auto& [month, column] : cases) EXPECT_EQ(SpreadColumn(month, 2024), column) << month.toStdString();
}

namespace {
class RoutineItemsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        BuildCollectionEstate(db());
        // The id can be read only after the estate is built; january() depends on it.
        building = db().scalar("SELECT L_ID FROM 楼表 WHERE 管理处 = '01'").toLongLong();
    }
    // A baseline run that passes every filter; tests copy it and change one condition.
    RoutineItemsRun january() const {
        RoutineItemsRun run;
        run.offices = {{"01", "东城管理处"}};
        run.buildings = {building};
        run.itemColumns = {{"01", "01 物业费"}, {"02", "02 水费"}, {"03", "03 停车费"}};
        run.items = ReportFilter::Of({"01", "02", "03"});
        run.dates = {QDate(2024, 1, 1), QDate(2024, 1, 31)};
        return run;
    }
    qint64 building = 0;
};
}  // namespace

// Both households of the building, worked out by hand: 张三 paid January to March (and 水费
// of January), 李四 November 2023 on a receipt collected in January and June in advance.
TEST_F(RoutineItemsTest, HouseholdsSpreadOverChargeMonthsAndItems) {
    const RoutineItemsRun run = january();
    const std::vector<RoutineHousehold> rows = SpreadCollections(db(), run);
    const ReportTable t = RoutineItemsTable(rows, run);
    ASSERT_EQ(t.rows.size(), 3u);
    // 30 columns up to the later charges, one row total, then one for each of the three items: 30
    // + 1 + 3 = 34.
    ASSERT_EQ(t.columnCount(), 34);
    auto cells = [](const QStringList& r, std::initializer_list<int> cols) {
        QStringList out;
        for (int c : cols) out << r[c];
        return out;
    };
    // Columns 4, 5 to 7, 10 and 17 are earlier years, January to March, June and next January; 30
    // is the row total and 31 to 33 the items.
    const std::initializer_list<int> shown = {0, 1, 2, 3, 4, 5, 6, 7, 10, 17, 30, 31, 32, 33};
    // The months and the items split the same money: 250 + 100 + 100 = 450 = 400 + 50.
    EXPECT_EQ(cells(t.rows[0], shown), (QStringList{"1", "长江路1号101室", "张三", "00000001", "", "250.00", "100.00",
                                                    "100.00", "", "", "450.00", "400.00", "50.00", ""}));
    EXPECT_EQ(cells(t.rows[1], shown), (QStringList{"2", "长江路1号102室", "李四", "00000004", "120.00", "", "", "", "80.00",
                                                    "", "200.00", "200.00", "", ""}));
    // An amount that is zero stays blank in a household's row but reads 0.00 in the total row.
    EXPECT_EQ(cells(t.rows[2], shown), (QStringList{"", "总计：", "", "", "120.00", "250.00", "100.00", "100.00", "80.00",
                                                    "0.00", "650.00", "600.00", "50.00", "0.00"}));
}

TEST_F(RoutineItemsTest, RoomsNaturesAndMethodsNarrowTheRun) {
    const qint64 room102 = db().scalar("SELECT S_ID FROM 室表 WHERE 室 = '102'").toLongLong();
    struct Case {
        const char* name;
        std::function<void(RoutineItemsRun&)> change;
        QStringList names;
    };
    // With neither buildings nor rooms chosen the run finds nobody, not everybody.
    const Case cases[] = {
        {"one room", [&](RoutineItemsRun& r) { r.buildings.clear(); r.rooms = {room102}; }, {"李四"}},
        {"one nature", [](RoutineItemsRun& r) { r.natures = ReportFilter::Of({"01"}); }, {"张三"}},
        {"a method none paid by", [](RoutineItemsRun& r) { r.methods = ReportFilter::Of({"银行卡"}); }, {}},
        {"no rooms", [](RoutineItemsRun& r) { r.buildings.clear(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineItemsRun run = january();
        c.change(run);
        QStringList names;
        for (const RoutineHousehold& h : SpreadCollections(db(), run)) names << h.name;
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(RoutineItemsTest, TheScreenChecksRunsAndSortsByInvoice) {
    // The clock must be fixed before the form is built, since its start date comes from it.
    SetFixedClock(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    db().exec("UPDATE WYZJ SET 发票号码 = 'A9', 票据入库单编号 = 'SJ09' WHERE ZJ_CNY = '202406'");
    frm日常收费项目收款日报表 f(db());
    f.show();
    EXPECT_EQ(f.DTPicker1->text(), "2024-01-31");
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请选择管理处(小区)");
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* b = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(b->text(0), "长江路1号");
    EXPECT_EQ(b->childCount(), 0);  // rooms load with the first click or tick

    // The refusals come in a fixed order: office, year, items, rooms. Each step cures one so that
    // the next shows.
    f.DTPicker1->setDate(QDate(2023, 12, 1));
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "不能进行跨年度统计");
    f.DTPicker1->setDate(QDate(2024, 1, 1));
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "要选择收款项目");
    f.Check2->click();
    ui.clear();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "要选择需统计的楼室");

    // Ticking the building loads its rooms and ticks them too.
    b->setCheckState(0, Qt::Checked);
    ASSERT_EQ(b->childCount(), 2);
    EXPECT_EQ(b->child(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(b->child(0)->text(0), "101室");
    ui.clear();
    f.Command1->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 1 + 3);
    EXPECT_EQ(g.cols(), 34);
    EXPECT_EQ(g.textMatrix(0, 31), "01 物业费");
    EXPECT_EQ(g.textMatrix(1, 2), "张三");
    EXPECT_EQ(g.textMatrix(2, 3), "A9");
    EXPECT_EQ(g.textMatrix(3, 30), "650.00");
    EXPECT_EQ(g.fixedCols(), 3);

    // A double-click on 发票号码 sorts by it ("00000001" before "A9"... and back by 序).
    f.MSFlexGrid1_DblClick(3);
    EXPECT_TRUE(f.sortedByInvoice());
    EXPECT_EQ(g.textMatrix(1, 3), "00000001");
    // Until now both sort orders put 张三 first. Invoice "0" on both of 李四's charges moves him to
    // the top, while his 序 stays 2.
    db().exec("UPDATE WYZJ SET 发票号码 = '0' WHERE ZJ_CNY IN ('202406', '202311')");
    f.Command1->click();  // a run keeps the sort
    EXPECT_EQ(g.textMatrix(1, 2), "李四");
    EXPECT_EQ(g.textMatrix(1, 0), "2");
    f.MSFlexGrid1_DblClick(3);
    EXPECT_EQ(g.textMatrix(1, 2), "张三");
    EXPECT_EQ(g.textMatrix(3, 1), "总计：");

    // A room unticked by the space bar: the households of the rooms before are cleared.
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(b->child(0));
    QTest::keyClick(f.TreeView1, Qt::Key_Space);
    ASSERT_EQ(b->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(g.rows(), 1);
    f.MSFlexGrid1_DblClick(3);  // no run to sort
    EXPECT_EQ(g.rows(), 1);
}

TEST_F(RoutineItemsTest, TheMenuEntryOpensTheReport) {
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm日常收费项目收款日报表");
    // The cast gives null for a missing screen as well as for one of another type.
    ASSERT_NE(dynamic_cast<frm日常收费项目收款日报表*>(w), nullptr);
    delete w;
}
