/*
 * Runs two copies of one charges form on two database connections against the same household and
 * checks the outcome in WYZJ. The first form saves before the second is built, so both start from
 * the same stored charges. Both then edit the same cell, and the later save must be refused.
 */
#include "common/flex_grid.h"
#include "support/wait.h"
#include "common/schema.h"
#include "common/screens_requests.h"
#include "receivables/movein_charges_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The property clerk applies the demo list DC01 to a demo household by keyboard and saves;
// a second workstation changes a charge first and the first one is told.
class DemoMoveIn : public DbTest {};

TEST_F(DemoMoveIn, ListAppliedByKeyboardThenTwoWorkstations) {
    LoadDemoData(db());
    LoginAs(QStringLiteral("1002"), QStringLiteral("D01"), QStringLiteral("P02"));
    // A household of office 01 without move-in receivables yet.
    const qint64 zh = db().scalar("SELECT MIN(H.ZH_ID) FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID "
                                  "JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' AND H.说明 = '新进户' AND NOT EXISTS "
                                  "(SELECT 1 FROM WYZJ W JOIN SETUPSFXM X ON X.DH = W.ZJ_LX "
                                  "WHERE W.ZH_ID = H.ZH_ID AND X.收费类别 = '进户收费')")
                           .toLongLong();
    // MIN over no rows yields NULL, which reads as 0, so this stops the test when the demo data
    // holds no such household.
    ASSERT_NE(zh, 0);
    const QString area = db().scalar("SELECT S.建筑面积 FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID WHERE H.ZH_ID = ?", {zh})
                             .toString();
    const ScreenRequest request{.request = MoveInChargesRequest{.office = "01", .householdId = zh, .area = area}};
    Frm进户收费 a(db(), request);
    a.show();
    ASSERT_TRUE(ActivateWindow(&a));
    a.Combo1->setFocus();
    PressKey(a.Combo1, Qt::Key_Down);  // DC01 东城住宅进户收费, expanded at once
    // Row 0 is the heading; the other three rows are the charges that the save turns into WYZJ
    // rows.
    ASSERT_EQ(a.Grid3->rows(), 4);
    EXPECT_EQ(a.Grid3->textMatrix(1, 1), "05 公共维修基金");
    PressOn(a.Command2, Qt::Key_Return);
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL AND ZJ_LX IN ('05', '11', '31')",
                          {zh}).toInt(),
              3);
    EXPECT_FALSE(a.hasUnsavedChanges());

    auto second = openSecond();
    Frm进户收费 b(*second, request);
    b.show();
    b.Form_Activate();
    b.Grid3->setTextMatrix(2, 4, "180");
    b.Command2_Click();
    // This form still works from the amount of its own save, which the 180 has replaced by now.
    a.Grid3->setTextMatrix(2, 4, "190");
    a.Command2_Click();
    EXPECT_TRUE(ui.lastText().contains("其他工作站")) << ui.lastText().toStdString();
    // The refusal leaves the typed 190 in the grid. Column 9 holds the row's ZJ_ID, through which
    // the table is seen to keep 180.
    EXPECT_EQ(a.Grid3->textMatrix(2, 4), "190");
    const qint64 id = a.Grid3->textMatrix(2, 9).toLongLong();
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {id})), Money::Yuan(180));
}
