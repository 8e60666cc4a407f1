/*
 * Drives the shop settings form and the two sharing forms the way a clerk does, mostly with key
 * presses, and checks the result on screen and in the database. The fixture builds on the sharing
 * records and pins the clock, because default months, tree positions and the current-year rule
 * depend on today's date. A sharing run goes from choosing an estate to the input panel, then to a
 * numbered record whose rows and totals fill the grid. Billing or deleting acts on the record
 * currently chosen in the tree.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "meters/shop_settings_form.h"
#include "meters/shop_sharing_form.h"
#include "sharing_fixture.h"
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

class SharingScreens : public SharingRecords {
protected:
    void SetUp() override {
        SharingRecords::SetUp();
        // With today at 31 May 2024 the month box opens on 202405, May's node is index 4 of the
        // tree, and 202312 belongs to last year.
        SetFixedClock(QDateTime(QDate(2024, 5, 31), QTime(9, 0)));
    }
    void TearDown() override {
        // The clock is set through a free function, so the setting outlives this fixture; the
        // empty value keeps the May date from carrying over into later tests.
        SetFixedClock({});
        SharingRecords::TearDown();
    }
    static void Key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }
    static void Press(QPushButton* b) {
        FocusOn(b);
        QTest::keyClick(b, Qt::Key_Return);
    }
};

TEST_F(SharingScreens, SettingsAreKeptPerEstate) {
    // Both columns start as NULL, so choosing the estate leaves Combo2 without a selection (index
    // -1) instead of showing a stored item.
    db().exec("UPDATE 设置管理处 SET 商铺电梯电费项目 = NULL, 商铺能耗房屋性质 = NULL WHERE GYD_DH = '01'");
    frm商铺能耗分摊设置 f(db());
    f.show();
    EXPECT_TRUE(ActivateWindow(&f));
    EXPECT_FALSE(f.Command1->isEnabled());
    Key(f.Combo1, Qt::Key_Down);
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_EQ(f.Combo2->currentIndex(), -1);
    Key(f.Combo2, Qt::Key_Down);
    Press(f.Command1);
    // Combo2 is filled but Combo3 is not, so the save is refused with a message asking for the
    // house type.
    EXPECT_EQ(ui.lastText(), "请选择对应房屋性质");
    Key(f.Combo3, Qt::Key_Down);
    Key(f.Combo3, Qt::Key_Down);
    Press(f.Command1);
    // In SQL, joining NULL with || gives NULL, so a match proves that both columns were written.
    EXPECT_EQ(text("SELECT 商铺电梯电费项目 || '|' || 商铺能耗房屋性质 FROM 设置管理处 WHERE GYD_DH = '01'"), "03|02");
    Key(f.Combo5, Qt::Key_Down);
    Press(f.Command5);
    EXPECT_EQ(text("SELECT 商铺照明电费项目 FROM 设置管理处 WHERE GYD_DH = '01'"), "03");
}

TEST_F(SharingScreens, ClerkSharesTheShopLiftAndBillsItByKeyboard) {
    frm商铺能耗分摊处理 f(db());
    f.show();
    EXPECT_TRUE(ActivateWindow(&f));
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_EQ(f.panel()->amountTotal->text(), "0.00");  // no record chosen: the money totals are still amounts
    EXPECT_EQ(f.panel()->feeValue->text(), "0.00");
    Key(f.Combo1, Qt::Key_Down);
    // The tree has one top-level node per month even before a record exists; records hang below
    // their month.
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 12);
    Press(f.Command1);
    SharingPanel* p = f.panel();
    ASSERT_TRUE(p->input->isVisible());
    EXPECT_EQ(p->monthBox->text(), "202405");
    TypeText(p->totalBox, "1000");
    TypeText(p->priceBox, "0.5");
    Press(p->dropButton);
    ASSERT_TRUE(p->buildingList->isVisible());
    // The two shop buildings: 东方路1号 and 东方路2号 follow the fixture's 建国路88弄.
    for (int i = 0; i < p->buildingList->count(); ++i)
        if (p->buildingList->item(i)->text().startsWith("东方路")) p->buildingList->item(i)->setSelected(true);
    Key(p->buildingList, Qt::Key_Return);
    EXPECT_EQ(p->buildingBox->text(), "东方路1号,东方路2号");
    Press(p->okButton);
    EXPECT_FALSE(p->input->isVisible());
    EXPECT_EQ(f.chosenRecord(), "DT01-202405-00000001");
    // One header row plus three rooms. The charge is 1000 × 0.5 = 500.00.
    EXPECT_EQ(p->grid->rows(), 4);
    EXPECT_EQ(p->amountTotal->text(), "500.00");
    EXPECT_EQ(p->feeValue->text(), "500.00");
    EXPECT_TRUE(f.Generate->isEnabled());
    Press(f.Generate);
    EXPECT_EQ(ui.lastText(), "应收生成完成\n以下房间没有当前业户，未生成应收：东方路1号 东-2");
    // Of the three rooms, 东-2 has no current household, so it is named in the message and two
    // receivables are created.
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY = '202405' AND ZJ_LX = '03'"), 2);
    EXPECT_EQ(p->grid->textMatrix(1, 9), "是");
    EXPECT_FALSE(f.Command2->isEnabled());
    // Another kind has its own tree; the lift record is back when the kind is.
    f.Option1[2]->click();
    EXPECT_EQ(f.TreeView1->topLevelItem(4)->childCount(), 0);
    f.Option1[0]->click();
    ASSERT_EQ(f.TreeView1->topLevelItem(4)->childCount(), 1);
    FocusOn(f.TreeView1);
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(4)->child(0));
    EXPECT_EQ(f.chosenRecord(), "DT01-202405-00000001");
    EXPECT_FALSE(f.Generate->isEnabled());  // billed
}

TEST_F(SharingScreens, EstateEnergyIsSharedDeletedAndSharedAgain) {
    frm小区公共能耗分摊处理 f(db());
    f.show();
    EXPECT_TRUE(ActivateWindow(&f));
    Key(f.Combo1, Qt::Key_Down);
    Press(f.Command1);
    SharingPanel* p = f.panel();
    Key(p->categoryBox, Qt::Key_Down);
    TypeText(p->totalBox, "300");
    TypeText(p->priceBox, "1");
    Press(p->okButton);
    EXPECT_EQ(f.chosenRecord(), "XQFT01-202405-00000001");
    // One header row plus four shared rows.
    EXPECT_EQ(p->grid->rows(), 5);
    EXPECT_EQ(p->categoryValue->text(), "外景观用电");
    // The answer has to be set before the button is pressed, since the delete asks for
    // confirmation while the key press is still being handled.
    ui.defaultAnswer = MsgResult::Yes;
    Press(f.Command2);
    // The record and its detail rows must go together, or details would be left without a parent.
    EXPECT_EQ(count("小区能耗分摊记录"), 0);
    EXPECT_EQ(count("小区能耗分摊记录明细"), 0);
    // A month of last year is refused.
    Press(f.Command1);
    p->monthBox->setText("202312");
    TypeText(p->totalBox, "300");
    TypeText(p->priceBox, "1");
    Press(p->okButton);
    EXPECT_EQ(ui.lastText(), "只能分摊当年的电梯电费");
}

// The totals and header beside the grid follow the tree: a month chosen after a record shows
// no record, and neither its rows nor its totals.
TEST_F(SharingScreens, TotalsFollowTheTreeAwayFromARecord) {
    // The record is made directly, before the form opens, so the form has to find it by loading
    // the tree rather than through its own input panel.
    const SharingRun run = RunSharing(db(), lift(), {});
    ASSERT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
    frm商铺能耗分摊处理 f(db());
    f.show();
    EXPECT_TRUE(ActivateWindow(&f));
    Key(f.Combo1, Qt::Key_Down);
    SharingPanel* p = f.panel();
    QTreeWidgetItem* month = f.TreeView1->topLevelItem(4);
    ASSERT_EQ(month->childCount(), 1);
    FocusOn(f.TreeView1);
    f.TreeView1->setCurrentItem(month->child(0));
    ASSERT_EQ(f.chosenRecord(), run.number);
    ASSERT_EQ(p->amountTotal->text(), "500.00");
    // The record is the month's first child, so one Up lands on the month node itself.
    Key(f.TreeView1, Qt::Key_Up);  // the month
    EXPECT_EQ(f.chosenRecord(), "");
    // The header row alone remains. Quantities fall back to "0" and money to "0.00".
    EXPECT_EQ(p->grid->rows(), 1);
    for (QLabel* l : {p->quantityTotal, p->totalValue}) EXPECT_EQ(l->text(), "0");
    for (QLabel* l : {p->amountTotal, p->feeValue}) EXPECT_EQ(l->text(), "0.00");
    EXPECT_EQ(p->monthValue->text(), "");
}
