#include "common/flex_grid.h"
#include "households/rental_desk_form.h"
#include "households/rental_widgets.h"
#include "rental_fixture.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class RentalDesk : public RentalTest {
protected:
    std::unique_ptr<frm公租房租户信息管理> open() {
        auto s = std::make_unique<frm公租房租户信息管理>(db());
        s->resize(1200, 800);
        s->show();
        return s;
    }
    static void chooseOffice(frm公租房租户信息管理& s, const QString& code) {
        s.Combo1->setCurrentIndex(-1);
        s.Combo1->setCurrentIndex(s.Combo1->findData(code));
    }
    static QTreeWidgetItem* clickRoom(frm公租房租户信息管理& s, int lId, int sId) {
        QTreeWidgetItem* building = s.findNode(QStringLiteral("ID%1").arg(lId));
        if (!building) return nullptr;
        if (building->childCount() == 0) s.TreeView1_NodeClick(building);
        QTreeWidgetItem* room = s.findNode(QStringLiteral("%1S").arg(sId));
        if (!room) return nullptr;
        s.TreeView1->setCurrentItem(room);
        s.TreeView1_NodeClick(room);
        return room;
    }
    static void type(QWidget* box, const QString& text) { SetBoxText(box, text); }
    // Clicks a cell of the equipment grid.
    static void clickItem(frm公租房租户信息管理& s, int row, int col = 3) {
        s.MSFlexGrid2->setRow(row);
        s.MSFlexGrid2->setCol(col);
        s.MSFlexGrid2_Click();
    }
    static int gridRowOf(FlexGrid* g, int col, const QString& text) {
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, col) == text) return r;
        return -1;
    }
};

TEST_F(RentalDesk, OfficesTreeAndTheStateOfEachRoom) {
    gAllOffices = false;
    auto s = open();
    EXPECT_EQ(s->Combo1->count(), 1);
    EXPECT_EQ(s->Combo1->itemText(0), "01 东城管理处");
    EXPECT_EQ(s->Combo1->currentIndex(), -1);
    EXPECT_FALSE(s->Command15->isEnabled());
    EXPECT_FALSE(s->Command2->isEnabled());
    const qint64 waiting = addHousehold(r102, "李四", "新进户", "");
    chooseOffice(*s, "01");
    ASSERT_EQ(s->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(s->TreeView1->topLevelItem(0)->text(0), "长江路1幢");

    // A vacant room: today's move-in date, no status, only "确定(&T)"; the boxes start clear.
    s->Check1->setChecked(true);
    s->Check2->setChecked(true);
    QTreeWidgetItem* room = clickRoom(*s, b1, r101);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->data(0, kNodePictureRole).toInt(), 4);
    EXPECT_TRUE(s->Picture3->isVisible());
    EXPECT_EQ(s->Label1[28]->text(), "长江路1幢101");
    EXPECT_EQ(s->Label1[1]->text(), "建筑面积：58.6");
    EXPECT_EQ(BoxText(s->Text2[6]), "2024-06-30");
    EXPECT_FALSE(s->Shape1->isVisible());
    EXPECT_TRUE(s->Command3->isEnabled());
    EXPECT_FALSE(s->Command10->isEnabled());
    EXPECT_FALSE(s->Command2->isEnabled());
    EXPECT_FALSE(s->Check1->isChecked());
    EXPECT_FALSE(s->Check2->isChecked());
    EXPECT_EQ(s->MSFlexGrid1->rows(), 1);

    // A household that has not moved in: no status, no check-out, the name editable.
    s->Picture3->hide();
    room = clickRoom(*s, b1, r102);
    EXPECT_EQ(room->data(0, kNodePictureRole).toInt(), 3);
    EXPECT_EQ(s->shownHousehold(), waiting);
    EXPECT_FALSE(s->Shape1->isVisible());
    EXPECT_FALSE(s->Command2->isEnabled());
    EXPECT_FALSE(static_cast<QLineEdit*>(s->Text2[0])->isReadOnly());
    EXPECT_EQ(BoxText(s->Text2[13]), "0");

    // A room without area shows 0; another office empties the tree and hides the panel.
    s->Picture3->hide();
    clickRoom(*s, b1, r103);
    EXPECT_EQ(s->Label1[1]->text(), "建筑面积：0");
    gAllOffices = true;
    auto all = open();
    EXPECT_EQ(all->Combo1->count(), 2);
    chooseOffice(*all, "02");
    EXPECT_EQ(all->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(all->chosenRoom(), 0);
}

// End to end: a flat checked in, a kit taken over, the acceptance added, an item exchanged
// and a leased one returned, the flat checked out.
TEST_F(RentalDesk, ATenancyFromCheckInToCheckOut) {
    auto s = open();
    chooseOffice(*s, "01");
    QTreeWidgetItem* room = clickRoom(*s, b1, r101);
    ASSERT_TRUE(room);

    // Check-in without acceptance; a bad date is refused in words.
    type(s->Text2[0], "张三");
    type(s->Text2[4], "2024-02-30");
    s->Command3_Click();
    EXPECT_EQ(ui.lastText(), "申请日期非法");
    EXPECT_EQ(count("业主表"), 0);
    type(s->Text2[4], "2024-05-01");
    type(s->Text2[2], "13900001111");
    s->Command3_Click();
    ASSERT_EQ(count("业主表"), 1);
    const qint64 zh = s->shownHousehold();
    EXPECT_EQ(column("S_ID", zh).toInt(), r101);
    // The room is occupied at once, and the panel shows the tenant as moved in.
    EXPECT_EQ(room->data(0, kNodePictureRole).toInt(), 3);
    EXPECT_EQ(room->data(0, kNodeTagRole).toLongLong(), zh);
    EXPECT_EQ(s->Label1[5]->text(), "已入住");
    EXPECT_TRUE(s->Command2->isEnabled());
    EXPECT_TRUE(s->Command10->isEnabled());
    EXPECT_TRUE(static_cast<QLineEdit*>(s->Text2[0])->isReadOnly());
    s->Command3_Click();  // a second confirmation updates the same tenant
    EXPECT_EQ(count("业主表"), 1);

    // The standard kit, with an edited quantity and number.
    s->Command10_Click();
    EXPECT_TRUE(s->Picture4->isVisible());
    EXPECT_TRUE(s->Command1->isEnabled());
    s->Command1_Click();
    EXPECT_TRUE(s->Picture5->isVisible());
    s->Command14_Click();
    EXPECT_EQ(ui.lastText(), "请选择标准配套");
    ASSERT_EQ(s->TreeView2->topLevelItemCount(), 1);
    s->TreeView2->topLevelItem(0)->setSelected(true);
    s->Command14_Click();
    ASSERT_EQ(s->MSFlexGrid2->rows(), 4);
    EXPECT_EQ(s->MSFlexGrid2->textMatrix(1, 7), "标配");
    const int wardrobe = gridRowOf(s->MSFlexGrid2, 3, "衣柜");
    ASSERT_GT(wardrobe, 0);
    clickItem(*s, wardrobe, 6);
    ASSERT_TRUE(s->Text3->isVisible());
    s->Text3->setFocus();
    s->Text3->selectAll();
    TypeText(s->Text3, "3.5.x");  // a second point and a letter are dropped
    EXPECT_EQ(s->Text3->text(), "3.5");
    EXPECT_EQ(s->MSFlexGrid2->textMatrix(wardrobe, 6), "3.5");
    QTest::keyClick(s->Text3, Qt::Key_Return);
    EXPECT_FALSE(s->Text3->isVisible());
    clickItem(*s, wardrobe, 2);
    TypeText(s->Text3, "GZ-7");
    s->Command6_Click();
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ? AND 形式 = '标配' AND 开始日期 = '2024-06-30'", {zh}), 3);
    EXPECT_EQ(count("业主套内设备清单 WHERE 名称 = '衣柜' AND 数量 = 3.5 AND 编号 = 'GZ-7'"), 1);
    s->Command6_Click();  // nothing twice
    EXPECT_EQ(count("业主套内设备清单"), 3);
    // A standard item is never deleted.
    clickItem(*s, 1);
    s->Command18_Click();
    EXPECT_EQ(ui.lastText(), "标配物品不能删除");
    s->Command12_Click();
    EXPECT_FALSE(s->Picture4->isVisible());
    EXPECT_EQ(s->MSFlexGrid1->rows(), 4);
    EXPECT_EQ(s->MSFlexGrid1->textMatrix(1, 8), "维修次数：");

    // The acceptance, later: the signature question's No ticks the box and stores 1.
    type(s->Text2[11], "2024-06-02");
    type(s->Text2[17], "YS-1");
    type(s->Text2[12], "刘强");
    for (int i : kTenantReadingBoxes) type(s->Text2[i], "10");
    type(s->Text2[15], "十");
    s->Command3_Click();
    EXPECT_EQ(ui.lastText(), "水表抄见数非法");
    EXPECT_TRUE(column("入住验收日期", zh).isNull());
    type(s->Text2[15], "12.5");
    ui.clear();
    ui.answers = {MsgResult::No};
    s->Command3_Click();
    ASSERT_EQ(ui.messages.size(), 1);  // the list holds items: no equipment question
    EXPECT_TRUE(ui.lastText().startsWith("确定承租人未签字确认验收情况？"));
    EXPECT_TRUE(s->Check2->isChecked());
    EXPECT_EQ(column("入住承租人签字", zh).toInt(), 1);
    EXPECT_DOUBLE_EQ(column("入住水表", zh).toDouble(), 12.5);
    EXPECT_TRUE(s->acceptanceMark());
    EXPECT_FALSE(s->Check2->isEnabled());
    EXPECT_TRUE(static_cast<QLineEdit*>(s->Text2[13])->isReadOnly());

    // Accepted: no kit and no editing; a standard item is exchanged.
    s->Command10_Click();
    EXPECT_FALSE(s->Command1->isEnabled());
    const int bed = gridRowOf(s->MSFlexGrid2, 3, "床");
    clickItem(*s, bed, 2);
    EXPECT_FALSE(s->Text3->isVisible());
    EXPECT_TRUE(s->Command11->isEnabled());
    EXPECT_FALSE(s->Command13->isEnabled());
    s->Command11_Click();
    ASSERT_TRUE(s->Picture8->isVisible());
    s->Command23_Click();
    EXPECT_EQ(ui.lastText(), "请输入调换说明");
    s->Text6->setPlainText("床板断裂");
    s->DTPicker2->setDate(QDate(2024, 6, 20));
    s->Command23_Click();
    EXPECT_FALSE(s->Picture8->isVisible());
    EXPECT_EQ(count("业主套内设备清单 WHERE 名称 = '床'"), 2);
    EXPECT_EQ(count("业主套内设备清单 WHERE 名称 = '床' AND 终止日期 = '2024-06-20' AND 备注 = '床板断裂 []'"), 1);
    EXPECT_EQ(s->MSFlexGrid2->textMatrix(s->MSFlexGrid2->rows() - 1, 3), "床");
    EXPECT_EQ(s->MSFlexGrid2->textMatrix(s->MSFlexGrid2->rows() - 1, 8), "2024-06-30");
    // Opened again on the ended row: shown, not confirmed.
    clickItem(*s, bed);
    s->Command11_Click();
    EXPECT_EQ(s->Text6->toPlainText(), "床板断裂 ");
    EXPECT_FALSE(s->Command23->isEnabled());

    // A leased item: unsaved it cannot be returned; saved, it is.
    s->Command7_Click();
    ASSERT_EQ(s->TreeView3->topLevelItemCount(), 1);
    QTreeWidgetItem* leaseKit = s->TreeView3->topLevelItem(0);
    ASSERT_EQ(leaseKit->childCount(), 2);
    leaseKit->setCheckState(0, Qt::Checked);  // ticks both items
    leaseKit->child(1)->setCheckState(0, Qt::Unchecked);
    s->Command20_Click();
    EXPECT_FALSE(s->Picture6->isVisible());
    const int aircon = s->MSFlexGrid2->rows() - 1;
    EXPECT_EQ(s->MSFlexGrid2->textMatrix(aircon, 7), "租赁");
    clickItem(*s, aircon);
    s->Command13_Click();
    s->Text5->setPlainText("不再租用");
    s->Command22_Click();
    EXPECT_EQ(ui.lastText(), "该物品尚未保存，请先保存清单，再作还回处理");
    s->Command6_Click();
    EXPECT_EQ(count("业主套内设备清单 WHERE 形式 = '租赁'"), 1);
    s->Command22_Click();
    EXPECT_EQ(count("业主套内设备清单 WHERE 形式 = '租赁' AND 终止日期 = '2024-06-30' AND 备注 = '不再租用'"), 1);
    s->Command12_Click();
    EXPECT_EQ(s->MSFlexGrid1->textMatrix(gridRowOf(s->MSFlexGrid1, 7, "租赁"), 8), "在2024-06-30退回 维修次数：");

    // Check-out: the form number starts as the check-in's; the tree follows.
    s->Command15->setEnabled(true);
    s->Command15_Click();
    ASSERT_EQ(room->childCount(), 1);
    s->Command2_Click();
    ASSERT_TRUE(s->Picture9->isVisible());
    EXPECT_EQ(BoxText(s->Text1[0]), "2024-06-30");
    EXPECT_EQ(BoxText(s->Text1[7]), "YS-1");
    EXPECT_FALSE(s->Check3->isChecked());
    ui.answers = {MsgResult::Yes};
    s->Command4_Click();
    EXPECT_EQ(ui.lastText(), "退租验收日期非法");
    type(s->Text1[1], "2024-06-30");
    for (int i = 2; i <= 5; ++i) type(s->Text1[i], "20");
    type(s->Text1[8], "刘强");
    type(s->Text1[0], "2024/6/30");
    ui.answers = {MsgResult::Yes, MsgResult::Cancel};
    s->Command4_Click();
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    s->Command4_Click();
    EXPECT_EQ(ui.lastText(), "退租处理完成");
    EXPECT_EQ(column("说明", zh).toString(), "迁出");
    EXPECT_EQ(column("退租承租人签字", zh).toInt(), 0);
    EXPECT_FALSE(s->Picture3->isVisible());
    EXPECT_EQ(room->data(0, kNodePictureRole).toInt(), 4);
    EXPECT_EQ(room->data(0, kNodeTagRole).toLongLong(), 0);
    // The node names the check-out date as typed; the row holds it as a date.
    EXPECT_EQ(room->child(0)->text(0), "张三 入住日期：2024-06-30 退组日期:2024/6/30");
    EXPECT_EQ(column("退户日期", zh).toString(), "2024-06-30");

    // The ended tenancy is shown read-only.
    s->TreeView1->setCurrentItem(room->child(0));
    s->TreeView1_NodeClick(room->child(0));
    EXPECT_EQ(s->Label1[5]->text(), "已退租");
    EXPECT_EQ(s->Command2->text(), "退租信息");
    EXPECT_FALSE(s->Command3->isEnabled());
    EXPECT_FALSE(s->Command10->isEnabled());
    s->Command2_Click();
    EXPECT_FALSE(s->Command4->isEnabled());
    EXPECT_EQ(BoxText(s->Text1[8]), "刘强");
    EXPECT_TRUE(static_cast<QLineEdit*>(s->Text1[8])->isReadOnly());
    // The vacant room takes the next tenant.
    s->Picture3->hide();
    clickRoom(*s, b1, r101);
    EXPECT_EQ(s->shownHousehold(), 0);
    EXPECT_EQ(BoxText(s->Text2[0]), "");
}

// A check-in with the acceptance at once: a new tenant has no items, so the equipment
// question comes; No writes nothing. Another workstation took the room meanwhile: told.
TEST_F(RentalDesk, CheckInWithAcceptanceAndARoomTakenMeanwhile) {
    auto s = open();
    chooseOffice(*s, "01");
    clickRoom(*s, b1, r101);
    const TenantEntry e = checkIn("张三", true);
    for (int i = 0; i < kTenantBoxes; ++i) type(s->Text2[i], e.text2[i]);
    ui.answers = {MsgResult::Yes, MsgResult::No};
    s->Command3_Click();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.lastText(), "确定房内部配置任何设备设施和家俱？");
    EXPECT_EQ(count("业主表"), 0);
    EXPECT_FALSE(s->Check2->isChecked());

    auto other = openSecond();
    SaveCheckIn(*other, 0, r101, checkIn("李四"));
    ui.clear();
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    s->Command3_Click();
    EXPECT_TRUE(ui.lastText().contains("该房间已有当前业户"));
    EXPECT_EQ(count("业主表"), 1);
    EXPECT_EQ(count("业主表 WHERE 姓名 = '张三'"), 0);
}

// One standard kit applied to three rooms at once; a room without a tenant is passed over.
TEST_F(RentalDesk, ABatchOfRooms) {
    const int r104 = addRoom(b1, "104", 60.0);
    const qint64 a = SaveCheckIn(db(), 0, r101, checkIn("甲"));
    const qint64 b = SaveCheckIn(db(), 0, r102, checkIn("乙"));
    const qint64 c = SaveCheckIn(db(), 0, r104, checkIn("丙"));
    addFlatItem(a, kStandardForm, "旧床");
    addFlatItem(b, kLeaseForm, "空调");
    auto s = open();
    s->Command16_Click();
    EXPECT_FALSE(s->Picture1->isVisible());  // no office chosen
    chooseOffice(*s, "01");
    s->Command16_Click();
    ASSERT_TRUE(s->Picture1->isVisible());
    ASSERT_EQ(s->TreeView4->topLevelItemCount(), 1);  // the standard kit, not the lease kit
    s->Command25_Click();
    EXPECT_EQ(ui.lastText(), "请选择标准配置！");
    s->TreeView4->topLevelItem(0)->setSelected(true);
    s->Command25_Click();
    ASSERT_TRUE(s->Picture10->isVisible());
    EXPECT_EQ(s->Text4[0]->text(), "01-0001");
    EXPECT_EQ(s->Text4[1]->text(), "一室一厅标配");
    EXPECT_EQ(s->MSFlexGrid3->rows(), 4);
    s->Command28_Click();
    EXPECT_EQ(ui.lastText(), "请勾选室号");

    ASSERT_EQ(s->TreeView5->topLevelItemCount(), 1);
    QTreeWidgetItem* building = s->TreeView5->topLevelItem(0);
    ASSERT_EQ(building->childCount(), 4);
    building->setCheckState(0, Qt::Checked);  // every room
    for (int i = 0; i < 4; ++i) EXPECT_EQ(building->child(i)->checkState(0), Qt::Checked);
    ui.answers = {MsgResult::No};
    s->Command28_Click();
    EXPECT_EQ(count("业主套内设备清单 WHERE 名称 = '衣柜'"), 0);
    ui.answers = {MsgResult::Yes};
    s->Command28_Click();
    EXPECT_TRUE(ui.lastText().startsWith("批量引用标准配置保存成功!"));
    EXPECT_TRUE(ui.lastText().contains("共 3 户引用了标准配置，替换原有标配物品 1 件。"));
    for (qint64 zh : {a, b, c})
        EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ? AND 形式 = '标配'", {zh}), 3) << zh;
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ? AND 名称 = '空调'", {b}), 1);
    EXPECT_EQ(count("业主套内设备清单 WHERE 名称 = '旧床'"), 0);

    // Another office: the room tree follows it.
    gAllOffices = true;
    s = open();
    chooseOffice(*s, "01");
    s->Command16_Click();
    s->TreeView4->topLevelItem(0)->setSelected(true);
    s->Command25_Click();
    EXPECT_EQ(s->TreeView5->topLevelItemCount(), 1);
    addKit("02-0001", "西城标配", "一室", "标配", 1, "02");
    chooseOffice(*s, "02");
    EXPECT_FALSE(s->Picture10->isVisible());
    s->Command16_Click();
    ASSERT_EQ(s->TreeView4->topLevelItemCount(), 1);
    s->TreeView4->topLevelItem(0)->setSelected(true);
    s->Command25_Click();
    EXPECT_EQ(s->TreeView5->topLevelItemCount(), 0);
    EXPECT_EQ(s->Text4[0]->text(), "02-0001");
}

// Typed work on each panel is not dropped by another room, the panel's own 关闭 or the window
// closing without a question: 取消 keeps it (the tree back on the room shown), 否 drops it,
// 是 saves it. With nothing typed, nothing is asked.
TEST_F(RentalDesk, TypedWorkIsAskedForBeforeItIsDropped) {
    const qint64 zh = SaveCheckIn(db(), 0, r102, checkIn("李四"));
    auto s = open();
    chooseOffice(*s, "01");
    QTreeWidgetItem* room = clickRoom(*s, b1, r102);
    ASSERT_TRUE(room);
    auto typeOver = [](QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        TypeText(box, text);
    };
    auto otherRoom = [&] {  // 101, one up in the tree, by keyboard
        s->TreeView1->setFocus();
        QTest::keyClick(s->TreeView1, Qt::Key_Up);
        QTest::keyClick(s->TreeView1, Qt::Key_Return);
    };
    const QString tenantQuestion = "租户资料尚未保存，是否保存？";

    ui.clear();
    otherRoom();
    EXPECT_TRUE(ui.messages.isEmpty()) << "nothing typed";
    EXPECT_EQ(s->chosenRoom(), r101);
    clickRoom(*s, b1, r102);

    typeOver(s->Text2[1], "87654321");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    otherRoom();
    EXPECT_EQ(ui.texts(), QStringList{tenantQuestion});
    EXPECT_EQ(s->chosenRoom(), r102);
    EXPECT_EQ(s->TreeView1->currentItem(), room);
    EXPECT_EQ(BoxText(s->Text2[1]), "87654321");
    ui.answers = {MsgResult::Cancel};
    s->Command5_Click();
    EXPECT_FALSE(s->Picture3->isHidden()) << "the panel's 关闭 asks too";
    ui.answers = {MsgResult::No};
    otherRoom();
    EXPECT_EQ(s->chosenRoom(), r101);
    EXPECT_TRUE(column("固定电话", zh).isNull());

    clickRoom(*s, b1, r102);
    EXPECT_EQ(BoxText(s->Text2[1]), "");
    typeOver(s->Text2[1], "87654321");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    otherRoom();
    EXPECT_EQ(ui.texts(), QStringList{tenantQuestion});
    EXPECT_EQ(column("固定电话", zh).toString(), "87654321");
    EXPECT_EQ(s->chosenRoom(), r101) << "saved, then the other room";

    // The check-out panel: its 关闭 and the window ask for its boxes.
    clickRoom(*s, b1, r102);
    s->Command2_Click();
    typeOver(s->Text1[8], "刘强");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    s->Command8_Click();
    EXPECT_EQ(ui.texts(), QStringList{"退租信息尚未保存，是否保存？"});
    EXPECT_FALSE(s->Picture9->isHidden());
    ui.answers = {MsgResult::Cancel};
    EXPECT_FALSE(s->close());
    ui.answers = {MsgResult::No};
    s->Command8_Click();
    EXPECT_TRUE(s->Picture9->isHidden());
    EXPECT_EQ(column("说明", zh).toString(), "新进户");

    // The equipment list: a kit taken over is saved from the question of the panel's 关闭.
    s->Command10_Click();
    s->TreeView2->topLevelItem(0)->setSelected(true);
    s->Command14_Click();
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    s->Command12_Click();
    EXPECT_EQ(ui.texts(), QStringList{"设备设施清单尚未保存，是否保存？"});
    EXPECT_FALSE(s->Picture4->isHidden());
    ui.answers = {MsgResult::Yes};
    s->Command12_Click();
    EXPECT_TRUE(s->Picture4->isHidden());
    EXPECT_EQ(count("业主套内设备清单 WHERE ZH_ID = ?", {zh}), 3);
    // Taken over again and dropped by the window closing: not saved, the window closes.
    s->Command10_Click();
    clickItem(*s, 1, 10);
    TypeText(s->Text3, "旧");
    ui.clear();
    ui.answers = {MsgResult::No};
    EXPECT_TRUE(s->close());
    EXPECT_EQ(ui.texts(), QStringList{"设备设施清单尚未保存，是否保存？"});
    EXPECT_EQ(count("业主套内设备清单 WHERE 备注 = '旧'"), 0);
}

// A typed return of a leased item is asked for before another item is chosen: 取消 keeps the
// panel on its item, 是 returns that item, not the one chosen.
TEST_F(RentalDesk, ATypedReturnIsAskedForBeforeAnotherItem) {
    const qint64 zh = SaveCheckIn(db(), 0, r102, checkIn("李四", true));
    const qint64 aircon = addFlatItem(zh, kLeaseForm, "空调");
    addFlatItem(zh, kLeaseForm, "冰箱");
    auto s = open();
    chooseOffice(*s, "01");
    clickRoom(*s, b1, r102);
    s->Command10_Click();
    const int airconRow = gridRowOf(s->MSFlexGrid2, 3, "空调"), fridgeRow = gridRowOf(s->MSFlexGrid2, 3, "冰箱");
    clickItem(*s, airconRow);
    s->Command13->click();
    s->Text5->setFocus();
    TypeText(s->Text5, "不再租用");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    clickItem(*s, fridgeRow);
    EXPECT_EQ(ui.texts(), QStringList{"归还信息尚未保存，是否保存？"});
    EXPECT_EQ(s->MSFlexGrid2->row(), airconRow);
    EXPECT_FALSE(s->Picture7->isHidden());
    ui.answers = {MsgResult::Cancel};
    s->Command21->click();
    EXPECT_FALSE(s->Picture7->isHidden()) << "the panel's 关闭 asks too";
    ui.answers = {MsgResult::Yes};
    clickItem(*s, fridgeRow);
    EXPECT_EQ(count("业主套内设备清单 WHERE ID = ? AND 终止日期 = '2024-06-30' AND 备注 = '不再租用'", {aircon}), 1);
    EXPECT_EQ(count("业主套内设备清单 WHERE 终止日期 IS NOT NULL"), 1);
    EXPECT_EQ(s->MSFlexGrid2->row(), fridgeRow);
}

// Leased items still in the flat are asked back before the check-out, each named: 否 keeps the
// tenant, 是 checks out.
TEST_F(RentalDesk, CheckOutAsksBackLeasedItemsStillOut) {
    const qint64 zh = SaveCheckIn(db(), 0, r102, checkIn("李四", true));
    addFlatItem(zh, kLeaseForm, "空调", {}, "KT-7");
    addFlatItem(zh, kLeaseForm, "冰箱");
    addFlatItem(zh, kLeaseForm, "电视", "2024-06-10");  // returned
    addFlatItem(zh, kStandardForm, "床");
    auto s = open();
    chooseOffice(*s, "01");
    clickRoom(*s, b1, r102);
    s->Command2_Click();
    ASSERT_TRUE(s->Picture9->isVisible());
    type(s->Text1[1], "2024-06-30");
    for (int i = 2; i <= 5; ++i) type(s->Text1[i], "200");
    type(s->Text1[7], "TZ-1");
    type(s->Text1[8], "刘强");
    const QString question = "该租户租赁的以下物品尚未退回：\n冰箱 1件\n空调（编号KT-7） 1件\n请先收回这些物品并作还回处理。仍要办理退租吗？";
    ui.clear();
    ui.answers = {MsgResult::Yes, MsgResult::No};
    s->Command4_Click();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text, question);
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    ui.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    s->Command4_Click();
    EXPECT_EQ(ui.lastText(), "退租处理完成");
    EXPECT_EQ(column("说明", zh).toString(), "迁出");
}
