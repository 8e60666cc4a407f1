/*
 * Takes the lift sharing of one demo building from entry to receivables: a look at the segments,
 * then a record computed and billed on the sharing form, then a second billing through another
 * database connection. That last step is refused only because the first billing is already stored,
 * so the order matters. The expected figures rest on the demo data and change with its rooms,
 * areas and coefficients.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/session.h"
#include "meters/apartment_settings_form.h"
#include "ledger/ledger.h"
#include "meters/apartment_sharing_form.h"
#include "support/db_fixture.h"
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

// The property clerk of 东城管理处 shares June's lift electricity of the demo estate and bills
// it, and looks at the segments, by keyboard; a second workstation bills the same record.
class DemoApartment : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        LoginAs("1002", "D01", "P02");
        // No month is typed in the test; the 202606 in the record number comes from this date.
        SetFixedClock(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
    }
    void TearDown() override {
        // The fixed clock is not held by the fixture, so without this reset later tests would
        // still run in June 2026.
        SetFixedClock({});
        DbTest::TearDown();
    }
    static void Key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }
    static void Press(QPushButton* b) {
        FocusOn(b);
        QTest::keyClick(b, Qt::Key_Return);
    }
};

TEST_F(DemoApartment, LiftOfBuildingOneSharedAndBilledByKeyboard) {
    // The property post may open both screens.
    for (const char* entry : {"公寓电费分摊处理", "公寓电梯电费分摊段号设置"})
        EXPECT_EQ(count("GroupPrivilege g JOIN 岗位权限设置 p ON p.组代号 = g.GroupID WHERE p.岗位代号 = 'P02' AND g.FormName = ?",
                        {QString::fromUtf8(entry)}),
                  1)
            << entry;
    {
        frm公寓电梯电费分摊段号设置 s(db());
        s.show();
        EXPECT_TRUE(ActivateWindow(&s));
        Key(s.Combo1, Qt::Key_Down);
        ASSERT_EQ(s.MSFlexGrid1->rows(), 4);
        EXPECT_EQ(s.MSFlexGrid1->textMatrix(2, 2), "1.3");
        EXPECT_EQ(s.Combo2->currentText(), "06 公共能耗费");
    }
    frm公寓电费分摊处理 f(db());
    f.show();
    EXPECT_TRUE(ActivateWindow(&f));
    Key(f.Combo1, Qt::Key_Down);
    ASSERT_EQ(f.Combo1->currentText(), "01 东城管理处");
    Press(f.Command1);
    SharingPanel* p = f.panel();
    ASSERT_TRUE(p->input->isVisible());
    TypeText(p->totalBox, "1000");
    TypeText(p->priceBox, "0.8");
    Press(p->dropButton);
    // Moves down until the building is current. The list may start without a current item, hence
    // the null test; the count bounds the loop, and a building not found fails at the check of
    // buildingBox.
    for (int i = 0; i < p->buildingList->count() && (!p->buildingList->currentItem()
                                                     || p->buildingList->currentItem()->text() != "建国路88弄1号");
         ++i)
        Key(p->buildingList, Qt::Key_Down);
    Key(p->buildingList, Qt::Key_Space);
    Key(p->buildingList, Qt::Key_Return);
    ASSERT_EQ(p->buildingBox->text(), "建国路88弄1号");
    Press(p->okButton);
    const QString number = f.chosenRecord();
    ASSERT_EQ(number, "DT01-202606-00000001") << ui.lastText().toStdString();
    EXPECT_EQ(p->grid->rows(), 8);  // the seven dwellings of building 1
    // W = 629.4 + 209 x 1.3 = 901.1; 1801: 209 x 1.3 x 1000 / 901.1 = 301.520364, x 0.8 = 241.22.
    EXPECT_EQ(p->areaValue->text(), "901.1");
    EXPECT_EQ(p->grid->textMatrix(7, 6) + u'|' + p->grid->textMatrix(7, 8), "301.520364|241.22");
    EXPECT_EQ(p->feeValue->text(), "800.00");
    Press(f.Generate);
    EXPECT_TRUE(ui.lastText().startsWith("应收生成完成\n以下房间没有当前业户，未生成应收："));
    // Lines of vacant rooms have no ZJ_ID and stay out of the left sum. The right sum takes in the
    // whole month and item, so it matches only while the demo data has no such receivables of its
    // own.
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(d.分摊金额) FROM 公寓电梯电费分摊记录明细 d WHERE d.ZJ_ID IS NOT NULL")),
              Money::FromVariant(db().scalar("SELECT SUM(w.ZJ_JE) FROM WYZJ w WHERE w.ZJ_CNY = '202606' AND w.ZJ_LX = '06'")));
    auto other = openSecond();
    EXPECT_FALSE(BillSharingRecord(*other, ledger::CurrentActor(), SharingKind::ApartmentLift, number, "01").problem.isEmpty());
}
