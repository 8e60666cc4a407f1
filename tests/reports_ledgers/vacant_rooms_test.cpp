/*
 * Checks the list of rooms that are not fully occupied, first as a table, then through its screen.
 * SetUp adds rooms and households to the shared ledger estate so that several combinations of
 * move-in and charge start occur. The table test sends building keys through ListVacantRooms and
 * VacantRoomsTable and compares whole rows. The screen test ticks buildings in the tree and
 * expects the same six rows, then follows the run's day into the export and sees the grid cleared
 * when a tick changes.
 */
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/to_excel_form.h"
#include "ledger_fixture.h"
#include "reports/frame/register.h"
#include "reports/ledgers/vacant_rooms.h"
#include "reports/ledgers/vacant_rooms_form.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class VacantRoomsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildLedgerEstate(db());
        // 105: two current households without move-in; a room without number or word; 101
        // occupied, though another current household of it (read after its dated one) lacks its
        // dates; 106 occupied by a household read after two that lack theirs.
        MakeHousehold(db(), {.room = estate.r101, .name = "孙八"});
        // 105 yields two rows: 甲 has neither date and 乙 a move-in but an empty charge start, so no
        // household completes the room and both are listed.
        const qint64 r105 = MakeRoom(db(), {.building = estate.b1, .room = "105", .nature = "01"});
        MakeHousehold(db(), {.room = r105, .name = "甲"});
        MakeHousehold(db(), {.room = r105, .name = "乙", .moveIn = "2024-01-01", .chargeFrom = ""});
        MakeRoom(db(), {.building = estate.b1, .room = QString(), .nature = "03"});
        // 丙 has neither date, 丁 a charge start alone, 戊 both. One household with both dates makes
        // the room occupied, so 丙 and 丁 drop out of the list as well.
        const qint64 r106 = MakeRoom(db(), {.building = estate.b1, .room = "106", .nature = "01"});
        MakeHousehold(db(), {.room = r106, .name = "丙"});
        MakeHousehold(db(), {.room = r106, .name = "丁", .chargeFrom = "2024-02-01"});
        MakeHousehold(db(), {.room = r106, .name = "戊", .moveIn = "2024-02-01", .chargeFrom = "2024-02-01"});
    }
    LedgerEstate estate;
};
}  // namespace

TEST_F(VacantRoomsTest, EachHouseholdLackingADateOfARoomNotFullyOccupiedOnceWithItsState) {
    // The second argument pairs an office code with the label shown in the table's second column;
    // the two offices share a name, so the code in the label tells them apart.
    const ReportTable t =
        VacantRoomsTable(ListVacantRooms(db(), {estate.b1, estate.b2}), {{"01", "01 东城管理处"}, {"02", "02 东城管理处"}});
    ASSERT_EQ(t.rows.size(), 6u);  // 101, 106 and 201 are occupied
    EXPECT_EQ(t.rows[0], (QStringList{"1", "01 东城管理处", "长江路1号", "未办理进户", ""}));
    EXPECT_EQ(t.rows[1], (QStringList{"2", "01 东城管理处", "长江路1号102", "空置房", ""}));
    EXPECT_EQ(t.rows[2], (QStringList{"3", "01 东城管理处", "长江路1号103", "未办理进户", "李四"}));
    EXPECT_EQ(t.rows[3], (QStringList{"4", "01 东城管理处", "长江路1号104", "未办理进户", ""}));  // 王五 moved out
    EXPECT_EQ(t.rows[4], (QStringList{"5", "01 东城管理处", "长江路1号105", "未办理进户", "甲"}));
    EXPECT_EQ(t.rows[5], (QStringList{"6", "01 东城管理处", "长江路1号105", "未办理进户", "乙"}));
    EXPECT_TRUE(ListVacantRooms(db(), {estate.b2}).empty());
}

TEST_F(VacantRoomsTest, TheScreenListsTheTickedBuildingsAndExportsTheRunsDay) {
    RegisterCommonScreens();
    RegisterExportScreens();
    LoginAs("1001", "D01");
    SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
    frm空房情况统计 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.Label1[3]->text(), "统计截止日期：2024-06-30");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);

    f.Command2->click();
    EXPECT_EQ(ui.lastText(), "请选择要统计的项目及门牌地址");
    // A refused run still empties the grid, down to the header alone; the freshly opened screen
    // had one blank row more.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    // An office ticked, its buildings unticked by hand: no building.
    QTreeWidgetItem* east = FindNodeByKey(f.TreeView1, "*01");
    east->setCheckState(0, Qt::Checked);
    east->child(0)->setCheckState(0, Qt::Unchecked);
    ui.clear();
    f.Command2->click();
    EXPECT_EQ(ui.lastText(), "请选择要统计的项目及门牌地址");

    TabTo(f.Check1);
    PressKey(f.Check1, Qt::Key_Space);
    EXPECT_EQ(east->child(0)->checkState(0), Qt::Checked);
    ui.clear();
    // The clock moves on a day while the window stays open. The label must then read 2024-07-01,
    // which shows that the day is taken at the run and not kept from the opening.
    SetFixedClock(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    TabTo(f.Command2);
    PressKey(f.Command2, Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + 6);
    // Row 0 is the header, so grid row 3 is the table's third row, room 103.
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 4), "李四");
    EXPECT_EQ(f.Label1[3]->text(), "统计截止日期：2024-07-01");

    f.Command3->click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "空房清单");
    EXPECT_EQ(dlg->Tag, "统计截止日期：2024-07-01");
    delete dlg;

    // A building unticked by the space bar: the rooms of the buildings before are cleared.
    f.TreeView1->setFocus();
    // The space bar acts on the tree's current item, so the building has to be made current before
    // the key is sent.
    f.TreeView1->setCurrentItem(east->child(0));
    PressKey(f.TreeView1, Qt::Key_Space);
    ASSERT_EQ(east->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_FALSE(f.Check1->isChecked());  // 全选 no longer says every building
}

// The window is asked for by name, which works once RegisterReportScreens has run; the cast then
// proves its type.
TEST_F(VacantRoomsTest, TheMenuEntryOpensTheList) {
    LoginAs("1001", "D01");
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm空房情况统计");
    ASSERT_NE(dynamic_cast<frm空房情况统计*>(w), nullptr);
    delete w;
}
