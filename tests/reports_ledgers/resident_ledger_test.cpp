/*
 * Checks the resident ledger at two levels: the row, table and title functions on a
 * ResidentLedgerRun filled in by hand, then the screen that builds such a run from its ticks and
 * typed filters and prints it. The room list keeps vacant rooms, while the resident summary has a
 * row only where there is a current household. SetUp adds to the shared estate the move-in time,
 * contact and contract units that the filters need.
 */
#include "common/flex_grid.h"
#include "support/wait.h"
#include "common/screens.h"
#include "ledger_fixture.h"
#include "reports/frame/register.h"
#include "reports/ledgers/resident_ledger.h"
#include "reports/ledgers/resident_ledger_form.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class ResidentLedgerTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildLedgerEstate(db());
        // The time of day matters: a filter ending on 2024-06-30 must still include a move-in at
        // 10:00.
        db().exec("UPDATE 业主表 SET 进户日期 = '2024-06-30 10:00:00', 联系方式 = '138' WHERE ZH_ID = ?", {estate.zhao});
        db().exec("UPDATE 室表 SET 合同单位 = '东方公司' WHERE S_ID = ?", {estate.r101});
        // This unit contains the name given to 101, so a match on part of the name and a match on
        // the whole name give different results.
        db().exec("UPDATE 室表 SET 合同单位 = '东方公司二部' WHERE S_ID = ?", {estate.r103});
    }
    // Covers the two buildings of department D01 with no filter set; room 301 in b3 therefore
    // never appears. Tests call it again to drop the filters of an earlier step.
    ResidentLedgerRun run() const {
        ResidentLedgerRun r;
        r.buildings = {estate.b1, estate.b2};
        return r;
    }
    // A vacant room contributes an empty string, so the result also shows where such rooms stand
    // in the order.
    static QStringList Names(const std::vector<ResidentLedgerRow>& rows) {
        QStringList out;
        for (const ResidentLedgerRow& r : rows) out << r.name;
        return out;
    }
    LedgerEstate estate;
};
}  // namespace

TEST_F(ResidentLedgerTest, TheRoomListHasEveryRoomWithItsCurrentHouseholds) {
    // The older address parts where a building has them.
    const qint64 old = MakeBuilding(db(), {.office = "01", .street = "建国路", .road = "建国路", .lane = "88", .subLane = "0",
                                           .houseNo = "1"});
    MakeRoom(db(), {.building = old, .room = "101", .nature = "03", .area = 12});
    ResidentLedgerRun r = run();
    r.buildings << old;
    const ReportTable t = RoomListTable(RoomListRows(db(), r));
    ASSERT_EQ(t.rows.size(), 6u + 1u);
    EXPECT_EQ(t.rows[0], (QStringList{"1", "长江路1号101室", "张三", "商铺", "2023-02-01", "2023-02-01", "100.25"}));
    EXPECT_EQ(t.rows[1], (QStringList{"2", "长江路1号102室", "", "", "", "", "50.50"}));
    EXPECT_EQ(t.rows[3], (QStringList{"4", "长江路1号104室", "", "住宅", "", "", "70.00"}));  // 王五 has moved out
    EXPECT_EQ(t.rows[4][1], "黄河路2号201室");
    EXPECT_EQ(t.rows[4][6], "80.13");
    // The sub-lane "0" is left out of the address, while lane 88 and house 1 are shown.
    EXPECT_EQ(t.rows[5][1], "建国路88弄1号101室");
    // 100.25 + 50.5 + 60 + 70 + 80.125 + 12 = 372.875, shown as 372.88. The total row has no
    // sequence number and is the extra row in the count above.
    EXPECT_EQ(t.rows[6], (QStringList{"", "合计：6室", "", "", "", "", "372.88"}));

    r.byNature = true;
    r.nature = {"01", "住宅"};
    // Rooms 103, 104 and 201 have nature 01. Vacant 104 stays as an empty name; 101 is now 02 and
    // 102 has no nature, so both drop out.
    EXPECT_EQ(Names(RoomListRows(db(), r)), (QStringList{"李四", "", "赵六"}));
    EXPECT_EQ(RoomListTitle(r), " 01 住宅");
}

TEST_F(ResidentLedgerTest, TheResidentSummaryNarrowsByNatureMoveInAndContractUnit) {
    ResidentLedgerRun r = run();
    const ReportTable all = ResidentSummaryTable(ResidentSummaryRows(db(), r));
    ASSERT_EQ(all.rows.size(), 3u + 1u);
    // The move-in time set in SetUp is cut to its date here.
    EXPECT_EQ(all.rows[2], (QStringList{"3", "黄河路2号201室", "赵六", "住宅", "2024-06-30", "138", "2024-07-01", "80.13"}));
    EXPECT_EQ(ResidentSummaryTitle(r), "");

    // The last move-in day is whole.
    r.byMoveIn = true;
    r.from = QDate(2024, 6, 1);
    r.to = QDate(2024, 6, 30);
    r.fromText = "2024-06-01";
    r.toText = "2024-06-30";
    EXPECT_EQ(Names(ResidentSummaryRows(db(), r)), (QStringList{"赵六"}));
    // The end stays at 2024-06-30, so the range now runs backwards and yields no rows instead of
    // an error.
    r.from = QDate(2024, 7, 1);
    EXPECT_TRUE(ResidentSummaryRows(db(), r).empty());

    // The contract unit alone is a part of the name; beside another filter, the whole name.
    r = run();
    r.byUnit = true;
    r.unit = "东方";
    // Both 东方公司 and 东方公司二部 contain 东方.
    EXPECT_EQ(Names(ResidentSummaryRows(db(), r)), (QStringList{"张三", "李四"}));
    r.byNature = true;
    r.nature = {"01", "住宅"};
    // 李四 has nature 01 and a unit containing 东方, yet is not found, because the nature filter makes
    // the unit match exact.
    EXPECT_TRUE(ResidentSummaryRows(db(), r).empty());
    r.unit = "东方公司二部";
    EXPECT_EQ(Names(ResidentSummaryRows(db(), r)), (QStringList{"李四"}));
    r.byMoveIn = true;
    r.fromText = "2024-01-01";
    r.toText = "2024-12-31";
    // The title takes its dates from fromText and toText; from and to were left unset when run()
    // rebuilt the filters.
    EXPECT_EQ(ResidentSummaryTitle(r), " 01 住宅 进户日期在: 2024-01-01至 2024-12-31 合同单位:东方公司二部");
}

TEST_F(ResidentLedgerTest, TheScreenChecksItsFiltersAndPrintsBothLists) {
    // The fixture leaves 李四 without a move-in date, so the date filter below would otherwise drop
    // the one row both prints look for.
    db().exec("UPDATE 业主表 SET 进户日期 = '2024-03-01' WHERE ZH_ID = ?", {estate.li});
    LoginAs("1001", "D01");
    frm住户台帐 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->text(0), "东城管理处");

    // Nothing ticked: neither button prints or says anything.
    f.Command1->click();
    f.Command3->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.printedPdfs.isEmpty());

    // 选择全部, then one node: every node ends up cleared.
    f.Check4->click();
    EXPECT_EQ(FindNodeByKey(f.TreeView1, QStringLiteral("L%1").arg(estate.b2))->checkState(0), Qt::Checked);
    // The tree was fully ticked, so clearing one department also clears b2 and the select-all box;
    // ticking the department again reaches its buildings.
    FindNodeByKey(f.TreeView1, "GYD01")->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(f.Check4->isChecked());
    EXPECT_EQ(FindNodeByKey(f.TreeView1, QStringLiteral("L%1").arg(estate.b2))->checkState(0), Qt::Unchecked);
    FindNodeByKey(f.TreeView1, "GYD01")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(FindNodeByKey(f.TreeView1, QStringLiteral("L%1").arg(estate.b1))->checkState(0), Qt::Checked);

    TabTo(f.Check1);
    PressKey(f.Check1, Qt::Key_Space);
    EXPECT_TRUE(FocusComesTo(f.Combo2));
    // The nature filter is on with nothing chosen: the run is refused with a message and focus
    // returns to the field to fill.
    f.Command3->click();
    EXPECT_EQ(ui.lastText(), "请确定要统计的房屋性质");
    EXPECT_TRUE(FocusComesTo(f.Combo2));
    PressKey(f.Combo2, Qt::Key_Down);
    EXPECT_EQ(f.Combo2->currentText(), "01 住宅");

    // The move-in dates, typed.
    f.Check2->click();
    EXPECT_TRUE(FocusComesTo(f.MaskedEdit1[0]));
    // Only the start date is typed before this print, and the run must go through without a
    // message.
    TypeText(f.MaskedEdit1[0], "20240101");
    ui.clear();
    f.Command3->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("楼室信息")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("01 住宅")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("李四")) << printed.toStdString();
    // 张三 is out on both filters: nature 02 and a move-in in 2023.
    EXPECT_FALSE(printed.contains("张三")) << printed.toStdString();

    f.MaskedEdit1[1]->setFocus();
    TypeText(f.MaskedEdit1[1], "20241231");
    f.Check3->click();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请输入合同单位");
    EXPECT_TRUE(FocusComesTo(f.Text1));
    TypeText(f.Text1, "东方公司二部");
    ui.clear();
    f.Command1->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    // The list of prints still holds the room list from before, since ui.clear() empties the
    // messages but not the prints; the resident summary is the second entry.
    ASSERT_EQ(ui.printedPdfs.size(), 2);
    printed = PdfText(ui.printedPdfs[1]);
    EXPECT_TRUE(printed.contains("住户台帐")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("合同单位:东方公司二部")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("李四")) << printed.toStdString();
    ASSERT_TRUE(f.lastRun().has_value());
    // The typed digits must reach the run as real dates, not only as text for the title.
    EXPECT_EQ(f.lastRun()->from, QDate(2024, 1, 1));
    EXPECT_EQ(f.lastRun()->to, QDate(2024, 12, 31));
}

TEST_F(ResidentLedgerTest, TheMenuEntryOpensTheLedger) {
    LoginAs("1001", "D01");
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm住户台帐");
    ASSERT_NE(dynamic_cast<frm住户台帐*>(w), nullptr);
    // The test deletes the opened screen itself, so it does not outlive the test's database.
    delete w;
}
