/*
 * Drives the reduction statistics screen over the ledger estate plus two temporary charge items,
 * checking the choices it offers, its tick-all box and that its buttons change nothing. The
 * fixture's daily items form the second category of the tree and the items added in SetUp the
 * first.
 */
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "ledger_fixture.h"
#include "reports/ledgers/reduction_statistics_form.h"
#include "reports/frame/register.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class ReductionStatisticsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        BuildLedgerEstate(db());
        // Codes 10 and 9 tell the two orders apart: plain text order would put 10 first, while the
        // tree must show X9 before X10. Item 10 also carries an end date in the past and must
        // still be listed.
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('10', '停车费', '临时收费', '2020-01-01')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('9', '装修押金', '临时收费')");
    }
};
}  // namespace

TEST_F(ReductionStatisticsTest, TheScreenOffersItsChoicesAndItsButtonsDoNothing) {
    LoginAs("1001", "D01");
    SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
    frmrpt减免情况统计 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_EQ(f.Combo1->count(), 2);
    EXPECT_EQ(f.Combo1->itemText(1), "02 东城管理处");
    EXPECT_EQ(f.Combo1->currentIndex(), -1);
    // The month comes from the fixed clock, 2024-06-30.
    EXPECT_EQ(f.DTPicker2->text(), "202406");

    // Categories by text; within one, shorter codes first; ended items too.
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem* temporary = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(NodeKey(temporary), "L临时收费");
    ASSERT_EQ(temporary->childCount(), 2);
    EXPECT_EQ(NodeKey(temporary->child(0)), "X9");
    EXPECT_EQ(NodeKey(temporary->child(1)), "X10");

    // One item is ticked by hand first, so the second press of Check2 must clear that tick as well
    // as its own.
    temporary->child(1)->setCheckState(0, Qt::Checked);
    TabTo(f.Check2);
    PressKey(f.Check2, Qt::Key_Space);
    EXPECT_EQ(f.TreeView1->topLevelItem(1)->child(2)->checkState(0), Qt::Checked);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(temporary->child(1)->checkState(0), Qt::Unchecked);

    for (QPushButton* b : {f.Command1, f.Command2, f.Command3}) b->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(f.isVisible());
    // The grid keeps its size after all three clicks.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1->cols(), 6);
}

TEST_F(ReductionStatisticsTest, TheMenuEntryOpensTheScreen) {
    LoginAs("1001", "D01");
    RegisterReportScreens();
    QWidget* w = ShowScreen("frmrpt减免情况统计");
    ASSERT_NE(dynamic_cast<frmrpt减免情况统计*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "减免情况统计");
    delete w;
}
