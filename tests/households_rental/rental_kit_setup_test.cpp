#include "common/flex_grid.h"
#include "households/rental_kit_form.h"
#include "rental_fixture.h"
#include "support/keys.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class RentalKitSetup : public RentalTest {
protected:
    std::unique_ptr<frm公租房套内设备设施及家俱设置> open() {
        auto s = std::make_unique<frm公租房套内设备设施及家俱设置>(db());
        s->resize(1200, 800);
        s->show();
        return s;
    }
    static void chooseOffice(frm公租房套内设备设施及家俱设置& s, const QString& code) {
        s.Combo1->setCurrentIndex(-1);
        s.Combo1->setCurrentIndex(s.Combo1->findData(code));
    }
    static void click(frm公租房套内设备设施及家俱设置& s, const QString& key) {
        QTreeWidgetItem* node = s.findNode(key);
        ASSERT_TRUE(node) << key.toStdString();
        s.TreeView1->setCurrentItem(node);
        s.TreeView1_NodeClick(node);
    }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
};

TEST_F(RentalKitSetup, KitsAreCreatedAndRenamed) {
    auto s = open();
    EXPECT_FALSE(s->Command5->isEnabled());
    chooseOffice(*s, "01");
    ASSERT_EQ(s->TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(s->findNode("B")->child(0)->text(0), "01-0001 一室一厅标配 [一室一厅]");
    EXPECT_EQ(s->findNode("Z")->child(0)->text(0), "01-0002 家电租赁 [通用]");

    // A new standard kit: the root gives its form; the name and flat type are required.
    click(*s, "B");
    EXPECT_FALSE(s->Picture1->isVisible());
    s->Command5_Click();
    EXPECT_TRUE(s->Picture1->isVisible());
    EXPECT_EQ(s->Text4->text(), "<保存时自动生成>");
    EXPECT_EQ(s->Text10->text(), "标配");
    s->Text5->setText("   ");
    s->Command7_Click();
    EXPECT_EQ(ui.lastText(), "请输入类别名称");
    s->Text5->setText(" 两室 [加大] ");
    s->Command7_Click();
    EXPECT_EQ(ui.lastText(), "请输入对于房型");
    s->Text6->setText("两室一厅");
    s->Command7_Click();
    EXPECT_EQ(s->Text4->text(), "01-0003");
    EXPECT_EQ(s->Command6->text(), "新增");
    ASSERT_TRUE(s->currentKit());
    EXPECT_EQ(count("公租房套内配套设备表 WHERE 配套编号 = '01-0003' AND 配套名称 = ' 两室 [加大] ' AND 形式 = '标配' "
                    "AND 流水号 = 3 AND 开始日期 = '2024-06-30'"),
              1);
    QTreeWidgetItem* node = s->findNode("P01-0003");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->parent(), s->findNode("B"));
    EXPECT_EQ(s->TreeView1->currentItem(), node);

    // Its values are held apart from the node text: a name with " [" comes back whole.
    click(*s, "P01-0003");
    EXPECT_EQ(s->Text2->text(), " 两室 [加大] ");
    EXPECT_EQ(s->Text3->text(), "两室一厅");
    s->Text5->setText("两室标配");
    s->Command7_Click();
    EXPECT_EQ(node->text(0), "01-0003 两室标配 [两室一厅]");
    EXPECT_EQ(count("公租房套内配套设备表 WHERE 配套名称 = '两室标配'"), 1);

    // With no kit chosen (another office), "确定" saves nothing.
    chooseOffice(*s, "02");
    chooseOffice(*s, "01");
    EXPECT_FALSE(s->currentKit());
    s->Command5_Click();
    s->Command7_Click();
    EXPECT_EQ(ui.lastText(), "请先在左边选择要修改的配套类别");
    EXPECT_EQ(count("公租房套内配套设备表 WHERE 配套名称 = '两室标配'"), 1);
}

TEST_F(RentalKitSetup, ItemsAreEnteredInPlace) {
    SaveKitListEntry(db(), KitList::Categories, "01", {0, "家具", {}, {}});
    SaveKitListEntry(db(), KitList::Owners, "01", {0, "东城管理处", {}, {}});
    addKit("01-0003", "空配套", "一室", "标配", 3);
    auto s = open();
    chooseOffice(*s, "01");
    // A kit without items opens ready for its first one, on the category list.
    click(*s, "P01-0003");
    EXPECT_EQ(s->Command1->text(), "取消新增");
    ASSERT_EQ(s->MSFlexGrid1->rows(), 2);
    EXPECT_TRUE(s->Combo2->isVisible());
    s->Command1_Click();  // the only row: cancelling does nothing
    EXPECT_EQ(s->MSFlexGrid1->rows(), 2);

    s->Combo2->setCurrentIndex(0);
    s->pickListChosen(s->Combo2);
    EXPECT_EQ(s->MSFlexGrid1->textMatrix(1, 1), "家具");
    ASSERT_TRUE(s->Text9->isVisible());
    EXPECT_EQ(s->MSFlexGrid1->col(), 2);
    TypeText(s->Text9, "书桌");
    enter(s->Text9);
    enter(s->Text9);  // no model
    TypeText(s->Text9, "张");
    enter(s->Text9);
    EXPECT_EQ(s->MSFlexGrid1->col(), 5);
    TypeText(s->Text9, "1.5.");
    EXPECT_EQ(ui.lastText(), "小数点已经存在");
    EXPECT_EQ(s->Text9->text(), "1.5");
    enter(s->Text9);
    EXPECT_TRUE(s->Combo4->isVisible());
    s->Command2_Click();
    EXPECT_EQ(count("公租房套内配套设备详细表 WHERE 配套编号 = '01-0003' AND 名称 = '书桌' AND 数量 = 1.5 "
                    "AND 规格型号 IS NULL AND 产权人 IS NULL"),
              1);
    // The next empty row waits; a row missing its unit is refused.
    ASSERT_EQ(s->MSFlexGrid1->rows(), 3);
    EXPECT_FALSE(s->MSFlexGrid1->textMatrix(1, 9).isEmpty());
    s->MSFlexGrid1->setTextMatrix(2, 1, "家具");
    s->MSFlexGrid1->setTextMatrix(2, 2, "椅子");
    s->MSFlexGrid1->setTextMatrix(2, 5, "4");
    s->MSFlexGrid1->setRow(2);
    s->Command2_Click();
    EXPECT_EQ(ui.lastText(), "数据不完整，请核对！");
    // Another row cannot be chosen while adding; cancelling drops the new row.
    s->MSFlexGrid1->setRow(1);
    s->MSFlexGrid1_Click();
    EXPECT_EQ(ui.lastText(), "新增状态下不能选择其他行");
    EXPECT_EQ(s->MSFlexGrid1->row(), 2);
    s->Command1_Click();
    EXPECT_EQ(s->MSFlexGrid1->rows(), 2);
    EXPECT_EQ(s->Command1->text(), "新增");

    // A stored item is edited in place and keeps its kit.
    s->MSFlexGrid1->setRow(1);
    s->MSFlexGrid1->setCol(5);
    s->MSFlexGrid1_Click();
    s->Text9->selectAll();
    TypeText(s->Text9, "-");
    s->Command2_Click();
    EXPECT_TRUE(ui.lastText().startsWith("数量(费)“-”不是数字"));
    s->Text9->selectAll();
    TypeText(s->Text9, "2");
    s->Command2_Click();
    EXPECT_EQ(count("公租房套内配套设备详细表 WHERE 名称 = '书桌' AND 数量 = 2 AND 配套编号 = '01-0003'"), 1);
    EXPECT_EQ(count("公租房套内配套设备详细表 WHERE 配套编号 = '01-0003'"), 1);
}

TEST_F(RentalKitSetup, LookupListsAreEndedNeverDeleted) {
    auto s = open();
    chooseOffice(*s, "01");
    // No categories: the panel opens in its new state; a category needs a name.
    s->openCategories();
    EXPECT_TRUE(s->Picture3->isVisible());
    EXPECT_EQ(s->Command16->text(), "取消");
    s->Command16_Click();  // the only row: nothing
    EXPECT_EQ(s->MSFlexGrid2->rows(), 1);
    s->Command15_Click();
    EXPECT_EQ(ui.lastText(), "请输入类别名称");
    s->Text7->setText("家具");
    s->Command15_Click();
    s->Command16_Click();
    s->Text7->setText("家电");
    s->Command15_Click();
    EXPECT_EQ(count("公租房配套设备类别及形式 WHERE 管理处 = '01' AND 类别 = 1 AND 终止 = 0"), 2);
    // New state with saved rows: no other row, no closing.
    s->Command16_Click();
    s->MSFlexGrid2->setRow(0);
    s->MSFlexGrid2_Click();
    EXPECT_EQ(ui.lastText(), "新增状态，不能选择其他类别设置");
    s->Command17_Click();
    EXPECT_EQ(ui.lastText(), "新增内容状态不能关闭");
    s->Command16_Click();
    // Ending "家具": declined first, then done.
    s->MSFlexGrid2->setRow(0);
    s->MSFlexGrid2_Click();
    ui.answers = {MsgResult::No};
    s->Command14_Click();
    EXPECT_EQ(count("公租房配套设备类别及形式 WHERE 终止 = 1"), 0);
    EXPECT_EQ(ui.lastText(), "确认要终止家具的设置？");
    s->Command14_Click();
    EXPECT_EQ(count("公租房配套设备类别及形式 WHERE 终止 = 1 AND 内容 = '家具'"), 1);
    EXPECT_EQ(s->MSFlexGrid2->rows(), 1);
    EXPECT_EQ(s->MSFlexGrid2->textMatrix(0, 0), "家电");
    s->Command17_Click();
    EXPECT_FALSE(s->Picture3->isVisible());
    ASSERT_EQ(s->Combo2->count(), 1);
    EXPECT_EQ(s->Combo2->itemText(0), "家电");

    // Owners by keyboard: Enter moves right, and saves in the contact.
    s->openUnits(KitList::Owners);
    EXPECT_EQ(s->Label1[9]->text(), "产权设置");
    ASSERT_TRUE(s->Text8->isVisible());
    enter(s->Text8);
    enter(s->Text8);
    enter(s->Text8);
    EXPECT_EQ(ui.lastText(), "请输入单位名称");
    EXPECT_EQ(count("公租房配套设备产权及维修单位设置"), 0);
    TypeText(s->Text8, "房管局");
    enter(s->Text8);
    enter(s->Text8);
    TypeText(s->Text8, "王");
    enter(s->Text8);
    EXPECT_EQ(count("公租房配套设备产权及维修单位设置 WHERE 名称 = '房管局' AND 产权 = 1 AND 联系电话 IS NULL "
                    "AND 联系人 = '王' AND 终止 = 0"),
              1);
    EXPECT_EQ(s->Command19->text(), "新增");
    // The repair units, opened without closing: the owners' pick list stays as it was.
    s->openUnits(KitList::RepairUnits);
    EXPECT_EQ(s->Combo4->count(), 0);
    s->Command18_Click();
    EXPECT_EQ(s->Combo5->count(), 0);
    // Ending the only owner leaves one empty row in the new state; closing leaves no owner.
    s->openUnits(KitList::Owners);
    s->MSFlexGrid3->setRow(1);
    s->MSFlexGrid3->setCol(1);
    s->MSFlexGrid3_Click();
    s->Command21_Click();
    EXPECT_EQ(count("公租房配套设备产权及维修单位设置 WHERE 终止 = 1"), 1);
    EXPECT_EQ(s->MSFlexGrid3->rows(), 2);
    EXPECT_EQ(s->Command19->text(), "取消");
    s->Command18_Click();
    EXPECT_FALSE(s->Picture4->isVisible());
    EXPECT_EQ(s->Combo4->count(), 0);
    EXPECT_EQ(count("公租房配套设备产权及维修单位设置"), 1);
}

// Items typed over in the grid and a kit header typed in its panel are not dropped by another
// kit, the panel's 关闭 or the window closing without a question; a new empty row is no work.
TEST_F(RentalKitSetup, TypedItemsAndHeaderAreAskedForBeforeTheyAreDropped) {
    auto s = open();
    chooseOffice(*s, "01");
    click(*s, "P01-0001");
    const int bed = 1;
    ASSERT_EQ(s->MSFlexGrid1->textMatrix(bed, 2), "床");
    auto otherKit = [&] {  // the lease kit, two down the tree, by keyboard
        s->TreeView1->setFocus();
        QTest::keyClick(s->TreeView1, Qt::Key_Down);
        QTest::keyClick(s->TreeView1, Qt::Key_Down);
        enter(s->TreeView1);
    };
    auto typeName = [&](const QString& name) {
        s->MSFlexGrid1->setRow(bed);
        s->MSFlexGrid1->setCol(2);
        s->MSFlexGrid1_Click();
        s->Text9->selectAll();
        TypeText(s->Text9, name);
    };
    const QString itemsQuestion = "配套设备清单尚未保存，是否保存？";

    s->Command1_Click();  // a new row, nothing typed in it
    ui.clear();
    otherKit();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(s->Text1->text(), "01-0002");
    click(*s, "P01-0001");

    typeName("双人床");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    otherKit();
    EXPECT_EQ(ui.texts(), QStringList{itemsQuestion});
    EXPECT_EQ(s->Text1->text(), "01-0001");
    EXPECT_EQ(s->TreeView1->currentItem(), s->findNode("P01-0001"));
    EXPECT_EQ(s->MSFlexGrid1->textMatrix(bed, 2), "双人床");
    ui.answers = {MsgResult::Cancel};
    EXPECT_FALSE(s->close());
    ui.answers = {MsgResult::No};
    otherKit();
    EXPECT_EQ(s->Text1->text(), "01-0002");
    EXPECT_EQ(count("公租房套内配套设备详细表 WHERE 名称 = '双人床'"), 0);

    click(*s, "P01-0001");
    EXPECT_EQ(s->MSFlexGrid1->textMatrix(bed, 2), "床");
    typeName("单人床");
    s->MSFlexGrid1->setRow(2);  // another row chosen: the typed one is still asked for
    s->MSFlexGrid1_Click();
    ui.clear();
    ui.answers = {MsgResult::Yes};
    chooseOffice(*s, "01");  // the same office again reads it anew
    EXPECT_EQ(ui.texts(), QStringList{itemsQuestion});
    EXPECT_EQ(count("公租房套内配套设备详细表 WHERE 名称 = '单人床' AND 配套编号 = '01-0001'"), 1);
    EXPECT_EQ(count("公租房套内配套设备详细表 WHERE 配套编号 = '01-0001'"), 3);

    // The kit header: the panel's 关闭 and the window ask for it.
    click(*s, "P01-0001");
    s->Command5_Click();
    s->Text5->setFocus();
    s->Text5->selectAll();
    TypeText(s->Text5, "一室标配");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    s->Command9->click();
    EXPECT_EQ(ui.texts(), QStringList{"配套类别尚未保存，是否保存？"});
    EXPECT_FALSE(s->Picture1->isHidden());
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(s->close());
    EXPECT_EQ(count("公租房套内配套设备表 WHERE 配套编号 = '01-0001' AND 配套名称 = '一室标配'"), 1);
}

// A lookup entry typed over is asked for before its panel closes: 取消 stays, 否 drops, 是 saves.
TEST_F(RentalKitSetup, TypedLookupEntriesAreAskedForBeforeThePanelCloses) {
    SaveKitListEntry(db(), KitList::Categories, "01", {0, "家具", {}, {}});
    SaveKitListEntry(db(), KitList::Owners, "01", {0, "房管局", {}, {}});
    auto s = open();
    chooseOffice(*s, "01");
    s->openCategories();
    s->MSFlexGrid2->setRow(0);
    s->MSFlexGrid2_Click();
    s->Text7->selectAll();
    TypeText(s->Text7, "家俱");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    s->Command17_Click();
    EXPECT_EQ(ui.texts(), QStringList{"类别尚未保存，是否保存？"});
    EXPECT_FALSE(s->Picture3->isHidden());
    ui.answers = {MsgResult::No};
    s->Command17_Click();
    EXPECT_TRUE(s->Picture3->isHidden());
    EXPECT_EQ(count("公租房配套设备类别及形式 WHERE 内容 = '家俱'"), 0);

    s->openUnits(KitList::Owners);
    s->MSFlexGrid3->setRow(1);
    s->MSFlexGrid3->setCol(2);
    s->MSFlexGrid3_Click();
    TypeText(s->Text8, "88886666");
    s->MSFlexGrid3->setRow(1);  // another cell: the typed one stays in the grid, still unsaved
    s->MSFlexGrid3->setCol(3);
    s->MSFlexGrid3_Click();
    ui.clear();
    ui.answers = {MsgResult::Yes};
    s->Command18_Click();
    EXPECT_EQ(ui.texts(), QStringList{"产权及维修单位尚未保存，是否保存？"});
    EXPECT_TRUE(s->Picture4->isHidden());
    EXPECT_EQ(count("公租房配套设备产权及维修单位设置 WHERE 名称 = '房管局' AND 联系电话 = '88886666'"), 1);
}
