/*
 * Loads the demo estate, then drives the rental desk and the kit screen by calling their handlers
 * directly, without showing either window. The order matters on the desk: the office fills the
 * building tree, a click on the building brings its rooms, and a click on a room decides whose
 * equipment Command10_Click lists.
 */
#include "common/schema.h"
#include "households/rental_desk_form.h"
#include "households/rental_kit_form.h"
#include "households/rental_widgets.h"
#include "support/db_fixture.h"
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

class RentalDemo : public DbTest {};

// The demo estate's public rental flats: one vacant, one let with a kit, one let with a
// leased item, as the property post finds them on both screens.
TEST_F(RentalDemo, ThePropertyPostFindsEachKindOfFlat) {
    LoadDemoData(db());
    LoginAs("1002", "D01", "P02");
    frm公租房租户信息管理 desk(db());
    desk.Combo1->setCurrentIndex(desk.Combo1->findData("01"));
    QTreeWidgetItem* building = nullptr;
    for (int i = 0; i < desk.TreeView1->topLevelItemCount(); ++i)
        if (desk.TreeView1->topLevelItem(i)->text(0) == "建国路88弄2号") building = desk.TreeView1->topLevelItem(i);
    ASSERT_TRUE(building);
    desk.TreeView1_NodeClick(building);
    // Looks only among the building's present children, so the building must have been clicked
    // first; gives nullptr when the room is not listed.
    auto room = [&](const QString& number) -> QTreeWidgetItem* {
        for (int i = 0; i < building->childCount(); ++i)
            if (building->child(i)->text(0) == number + "室") return building->child(i);
        return nullptr;
    };
    // Stops the test here if a room is absent, so the clicks below never receive a null node.
    for (const char* number : {"101", "102", "201"}) ASSERT_TRUE(room(number)) << number;

    desk.TreeView1_NodeClick(room("201"));
    // 0 stands for no household: this is the vacant flat.
    EXPECT_EQ(desk.shownHousehold(), 0);

    desk.TreeView1_NodeClick(room("101"));
    EXPECT_TRUE(desk.acceptanceMark());
    EXPECT_EQ(desk.Label1[5]->text(), "已入住");
    desk.Command10_Click();
    EXPECT_EQ(desk.sheet().size(), 4);
    EXPECT_TRUE(desk.检查标配());

    desk.TreeView1_NodeClick(room("102"));
    desk.Command10_Click();
    ASSERT_EQ(desk.sheet().size(), 1);
    EXPECT_EQ(desk.sheet().item(0).形式, "租赁");
    EXPECT_EQ(desk.TreeView2->topLevelItemCount(), 2);  // the office's standard kits
    ASSERT_EQ(desk.TreeView3->topLevelItemCount(), 1);  // and its lease kit with three items
    EXPECT_EQ(desk.TreeView3->topLevelItem(0)->childCount(), 3);

    frm公租房套内设备设施及家俱设置 kits(db());
    kits.Combo1->setCurrentIndex(kits.Combo1->findData("01"));
    EXPECT_EQ(kits.findNode("B")->childCount(), 2);
    EXPECT_EQ(kits.findNode("Z")->childCount(), 1);
    EXPECT_EQ(kits.Combo2->count(), 3);
    EXPECT_EQ(kits.Combo4->count(), 2);
    EXPECT_EQ(kits.Combo5->count(), 2);
}
