/*
 * Drives the segment settings form and the sharing form, mostly by key presses, then checks the
 * widgets, the last message in ui and the database rows. Both tests are one long session on a
 * single form, so a step relies on what earlier ones stored: segment 3 must be saved before the
 * refusals count three rows, and the lift record must be billed before the return to it finds its
 * buttons closed. Rooms, coefficients and the date 2024-05-31 come from ApartmentTest.
 */
#include "apartment_fixture.h"
#include "common/flex_grid.h"
#include "meters/apartment_settings_form.h"
#include "meters/apartment_sharing_form.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

class ApartmentScreens : public ApartmentTest {
protected:
    static void Key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }
    static void Press(QPushButton* b) {
        // Focus goes to the button first, so the field just typed in is left before the Return, as
        // at a real keyboard.
        FocusOn(b);
        QTest::keyClick(b, Qt::Key_Return);
    }
    template <class Form>
    static void Open(Form& f) {
        f.show();
        // Qt gives keyboard focus only in the active window, so the focus checks in the tests
        // depend on this.
        EXPECT_TRUE(ActivateWindow(&f));
    }
};

TEST_F(ApartmentScreens, ClerkKeepsSegmentsAndSettingsByKeyboard) {
    frm公寓电梯电费分摊段号设置 f(db());
    Open(f);
    EXPECT_FALSE(f.Command1->isEnabled());
    // Down chooses office 01, and that choice alone fills the grid, the combos and the pump floor
    // checked below.
    Key(f.Combo1, Qt::Key_Down);
    // The saved segments, then the new-segment row with the editor on its number.
    ASSERT_EQ(f.MSFlexGrid1->rows(), 4);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 1) + u'|' + f.MSFlexGrid1->textMatrix(2, 2) + u'|' + f.MSFlexGrid1->textMatrix(2, 3),
              "2|1.5|高区");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 0), "3");
    EXPECT_TRUE(f.Text1->isVisible());
    EXPECT_TRUE(FocusComesTo(f.Text1));
    // The cursor is on the unsaved row, which has nothing to delete; on a saved row Command2
    // opens, as checked further down.
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_EQ(f.Combo2->currentData().toString(), "03");
    EXPECT_EQ(f.Combo3->currentData().toString(), "01");
    EXPECT_EQ(f.Text2->text(), "2");

    TypeText(f.Text1, "3");
    Key(f.Text1, Qt::Key_Return);
    TypeText(f.Text1, "a");  // the coefficient takes numbers only
    EXPECT_EQ(ui.lastText(), "只能输入数字和小数点");
    TypeText(f.Text1, "1.2");
    Key(f.Text1, Qt::Key_Return);
    TypeText(f.Text1, "顶层");
    // Return in the description saves the row: the grid grows from 4 to 5 rows and the editor
    // moves to the new row 4.
    Key(f.Text1, Qt::Key_Return);
    EXPECT_EQ(text("SELECT 段号 || '|' || CAST(分摊系数 AS TEXT) || '|' || 说明 FROM 公寓电梯分摊段号设置 WHERE 段号 = '3'")
                  .section('|', 0, 0),
              "3");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT 分摊系数 FROM 公寓电梯分摊段号设置 WHERE 段号 = '3'").toDouble(), 1.2);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 5);
    EXPECT_FALSE(f.MSFlexGrid1->textMatrix(3, 4).isEmpty());
    EXPECT_EQ(f.MSFlexGrid1->row(), 4);
    EXPECT_TRUE(FocusComesTo(f.Text1));

    // A number saved already, and a number without coefficient.
    TypeText(f.Text1, "2");
    // Only the number is typed; the Returns run through the other two cells to the save, which
    // reports the duplicate.
    Key(f.Text1, Qt::Key_Return);
    Key(f.Text1, Qt::Key_Return);
    Key(f.Text1, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "段号重复，请核对！");
    f.MSFlexGrid1_Click(4, 1);
    TypeText(f.Text1, "4");
    Press(f.Command1);
    EXPECT_EQ(ui.lastText(), "数据不完整，请核对！");
    // Still segments 1, 2 and 3: neither refused row reached the table.
    EXPECT_EQ(count("公寓电梯分摊段号设置"), 3);

    // The coefficient of a saved segment changes; its number does not open.
    FocusOn(f.MSFlexGrid1);
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1->setCol(1);
    Key(f.MSFlexGrid1, Qt::Key_Return);
    EXPECT_FALSE(f.Text1->isVisible());
    f.MSFlexGrid1->setCol(2);
    Key(f.MSFlexGrid1, Qt::Key_Return);
    ASSERT_TRUE(FocusComesTo(f.Text1));
    EXPECT_TRUE(f.Command2->isEnabled());
    TypeText(f.Text1, "0.8");
    Press(f.Command1);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT 分摊系数 FROM 公寓电梯分摊段号设置 WHERE 段号 = '1'").toDouble(), 0.8);

    // Deleting asks first.
    f.MSFlexGrid1_Click(1, 3);
    // The question is answered while Press runs, so the answer has to be queued before it.
    ui.answers = {MsgResult::No};
    Press(f.Command2);
    EXPECT_EQ(ui.lastText(), "是否要删除 1 这个段?");
    EXPECT_EQ(count("公寓电梯分摊段号设置"), 3);
    f.MSFlexGrid1_Click(1, 3);
    ui.answers = {MsgResult::Yes};
    Press(f.Command2);
    EXPECT_EQ(count("公寓电梯分摊段号设置 WHERE 段号 = '1'"), 0);
    // Segment 2 moves up to row 1 and 3 to row 2, which leaves the new-segment row at 3, with
    // column 0 renumbered.
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 1), "2");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 0), "3");

    // The pump floor is asked before the item, and written with it.
    f.Text2->clear();
    Press(f.Command4);
    EXPECT_EQ(ui.lastText(), "请设置使用水泵开始楼层");
    TypeText(f.Text2, "5");
    Press(f.Command4);
    EXPECT_EQ(db().scalar("SELECT 公寓水泵楼层 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 5);
    FocusOn(f.Combo5);
    Key(f.Combo5, Qt::Key_Down);
    Press(f.Command5);
    // The expected value is the combo's own data, so the check does not depend on which item Down
    // reaches.
    EXPECT_EQ(text("SELECT 公寓楼内照明电费项目 FROM 设置管理处 WHERE GYD_DH = '01'"), f.Combo5->currentData().toString());
}

TEST_F(ApartmentScreens, ClerkSharesTheLiftAndThePumpAndBillsThemByKeyboard) {
    frm公寓电费分摊处理 f(db());
    Open(f);
    ASSERT_EQ(f.Option1.size(), 3);
    EXPECT_EQ(f.Option1[1]->text(), "水泵电费");
    Key(f.Combo1, Qt::Key_Down);
    f.Text1->setText("2023");
    Press(f.Command1);
    SharingPanel* p = f.panel();
    ASSERT_TRUE(p->input->isVisible());
    EXPECT_EQ(p->monthBox->text(), "202405");
    TypeText(p->totalBox, "1000");
    TypeText(p->priceBox, "0.6");
    Press(p->dropButton);
    ASSERT_TRUE(FocusComesTo(p->buildingList));
    Key(p->buildingList, Qt::Key_Down);
    Key(p->buildingList, Qt::Key_Space);
    Key(p->buildingList, Qt::Key_Return);
    EXPECT_EQ(p->buildingBox->text(), "建国路88弄");
    Press(p->okButton);
    EXPECT_EQ(f.Text1->text(), "2024");  // the tree follows the month's year
    EXPECT_FALSE(p->input->isVisible());
    EXPECT_EQ(f.chosenRecord(), "DT01-202405-00000001");
    // The header and rooms 101, 102, 201 and 301; 302 has no segment and 303 is a shop. Row 3 is
    // 201: 120 x 1.5 = 180, 180 x 1000 / 435 = 413.793103 kWh, x 0.6 = 248.28.
    ASSERT_EQ(p->grid->rows(), 5);
    EXPECT_EQ(p->grid->textMatrix(3, 4) + u'|' + p->grid->textMatrix(3, 5) + u'|' + p->grid->textMatrix(3, 8), "2|1.5|248.28");
    EXPECT_EQ(p->amountTotal->text(), "600.00");
    EXPECT_EQ(p->feeValue->text(), "600.00");
    EXPECT_EQ(p->areaValue->text(), "435");
    Press(f.Generate);
    EXPECT_EQ(ui.lastText(), "应收生成完成\n以下房间没有当前业户，未生成应收：建国路88弄 301");
    EXPECT_EQ(p->grid->textMatrix(1, 11), "是");
    EXPECT_FALSE(f.Generate->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
    // Four lines give three receivables, as 301 has no household to pay.
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY = '202405' AND ZJ_LX = '03' AND FWXZ_DH = '01'"), 3);

    // The pump: its own tree and grid; a sharing with another record's buildings.
    FocusOn(f.Option1[1]);
    f.Option1[1]->click();
    SharingPanel* pump = f.panel();
    // The top-level items are the months counted from 0, so 4 is May; the lift record of May is
    // not listed under the pump.
    EXPECT_EQ(f.TreeView1->topLevelItem(4)->childCount(), 0);
    Press(f.Command1);
    TypeText(pump->totalBox, "100");
    TypeText(pump->priceBox, "0.65");
    Press(pump->dropButton);
    Key(pump->buildingList, Qt::Key_Down);
    Key(pump->buildingList, Qt::Key_Space);
    Key(pump->buildingList, Qt::Key_Return);
    Press(pump->okButton);
    EXPECT_EQ(f.chosenRecord(), "SB01-202405-00000001");
    // The header and rooms 201, 301 and 302; the shop is on floor 3 too but has another nature.
    // The area box shows the number of rooms, and 100 x 0.65 = 65.00 splits into 21.67, 21.67 and
    // 21.66.
    EXPECT_EQ(pump->grid->rows(), 4);
    EXPECT_EQ(pump->areaValue->text(), "3");
    EXPECT_EQ(pump->amountTotal->text(), "65.00");
    EXPECT_EQ(pump->feeValue->text(), "65.00");
    // Deleted before billing; the tree no longer lists it.
    ui.answers = {MsgResult::Yes};
    Press(f.Command2);
    EXPECT_EQ(count("公寓水泵电费分摊记录"), 0);
    EXPECT_EQ(f.TreeView1->topLevelItem(4)->childCount(), 0);

    // Back on the lift: the billed record stays closed to billing and deletion.
    f.Option1[0]->click();
    ASSERT_EQ(f.TreeView1->topLevelItem(4)->childCount(), 1);
    FocusOn(f.TreeView1);
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(4)->child(0));
    EXPECT_EQ(f.chosenRecord(), "DT01-202405-00000001");
    EXPECT_FALSE(f.Generate->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());

    // An estate without segments has no lift sharing.
    db().exec("DELETE FROM 公寓电梯分摊段号设置");
    // The segments existed when the form was opened, so this refusal shows that they are read
    // again at the press. The record selected before is no longer chosen either.
    Press(f.Command1);
    EXPECT_EQ(ui.lastText(), "01 东城管理处未设置电梯电费段分摊系数，请先设置这个分摊参数，再进行分摊");
    EXPECT_FALSE(f.panel()->input->isVisible());
    EXPECT_TRUE(f.chosenRecord().isEmpty());
}
