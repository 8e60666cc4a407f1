/*
 * Tests two forms in turn on the same demo data: the first records a household's payment date, the
 * second totals move-in payments over a date range. The expected figures come from SQL run
 * directly on the tables, so the test does not depend on particular demo amounts. The order
 * matters, since the payment recorded first is dated within the year summed afterwards.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/session.h"
#include "receivables/movein_summary_form.h"
#include "receivables/newcomer_charges_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

// The demo estate's new households: the property clerk records a payment by keyboard; the
// statistics post sums the year's move-in charges, which agree with the tables.
class DemoNewcomers : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        SetFixedClock(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    }
    void TearDown() override {
        // Lifts the fixed date so that later tests in the process do not run with it.
        SetFixedClock({});
        DbTest::TearDown();
    }
    static void Key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }
    static void Press(QPushButton* b) { PressOn(b, Qt::Key_Return); }
    // Goes from the post to its groups and from these to their rights on the form. An expected 1
    // therefore also fails when two groups of the post grant the same form.
    int granted(const QString& post, const QString& entry) {
        return count("GroupPrivilege g JOIN 岗位权限设置 p ON p.组代号 = g.GroupID WHERE p.岗位代号 = ? AND g.FormName = ?",
                     {post, entry});
    }
};

TEST_F(DemoNewcomers, PaymentRecordedAndTheYearSummedByKeyboard) {
    EXPECT_EQ(granted("P02", "新进户收费处理"), 1);
    EXPECT_EQ(granted("P03", "进户收费汇总"), 1);
    LoginAs("1002", "D01", "P02");
    const int unpaid = count("业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' "
                             "AND H.说明 = '新进户' AND H.ZH_yszf IS NOT NULL AND H.ZH_skrq IS NULL");
    // At least two, so the list still has a row after one household is paid.
    ASSERT_GT(unpaid, 1);
    {
        // The inner block destroys this form before the login changes below.
        frm新进户收费处理 f(db());
        f.show();
        QApplication::setActiveWindow(&f);
        Key(f.Combo1, Qt::Key_Down);
        ASSERT_EQ(f.ListedRowCount(), unpaid);
        EXPECT_TRUE(f.Grid1->textMatrix(1, 1).startsWith("建国路88弄"));
        TypeText(f.MaskedEdit1, "2026/12/17");
        Key(f.MaskedEdit1, Qt::Key_Return);
        Press(f.Command2);
        EXPECT_EQ(f.ListedRowCount(), unpaid - 1);
    }
    LoginAs("1004", "D00", "P04");
    gAllOffices = true;
    frm进户收费汇总 s(db());
    s.show();
    QApplication::setActiveWindow(&s);
    Key(s.Combo1, Qt::Key_Down);
    ASSERT_EQ(s.Combo1->currentText(), "01 东城管理处");
    TypeText(s.MaskedEdit1[0], "20260101");
    Key(s.MaskedEdit1[0], Qt::Key_Return);
    TypeText(s.MaskedEdit1[1], "20261231");
    Press(s.Command1);
    const QString total = s.Grid1->textMatrix(s.TongJiHangShu, s.TongJiLieShu);
    // The range ends before 1 January, so a time of day on 31 December still counts, in line with
    // the last day typed into the form.
    EXPECT_EQ(total, Money::FromVariant(db().scalar("SELECT SUM(W.ZF_je) FROM WYZF W JOIN 业主表 H ON H.ZH_ID = W.ZH_ID "
                                                    "JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
                                                    "WHERE L.管理处 = '01' AND H.说明 IS NOT NULL AND W.ZF_xm IS NOT NULL "
                                                    "AND H.ZH_skrq >= '2026-01-01' AND H.ZH_skrq < '2027-01-01'"))
                         .toString(2));
    // An empty sheet and an empty query could otherwise agree at zero.
    EXPECT_NE(total, "0.00");
    // The sheet of both offices.
    s.SSTab1->setCurrentIndex(1);
    s.List2->setFocus();
    for (int i = 0; i < s.List2->count(); ++i) {
        // Space acts on the current row, so each office is made current first.
        s.List2->setCurrentRow(i);
        Key(s.List2, Qt::Key_Space);
    }
    s.MaskEdBox1[0]->setFocus();
    TypeText(s.MaskEdBox1[0], "20260101");
    Key(s.MaskEdBox1[0], Qt::Key_Return);
    TypeText(s.MaskEdBox1[1], "20261231");
    Press(s.Command4);
    EXPECT_EQ(s.ZHB_HangShu, 3);
    Press(s.Command10);
    Money all;
    for (int c = 2; c <= s.ZHB_LieShu; ++c) all += Money::Parse(s.Grid2->textMatrix(4, c));
    // This query has no office condition, unlike the first one, so the two agree when the
    // selection above covers all offices with payments in the year.
    EXPECT_EQ(all, Money::FromVariant(db().scalar("SELECT SUM(W.ZF_je) FROM WYZF W JOIN 业主表 H ON H.ZH_ID = W.ZH_ID "
                                                  "WHERE W.ZF_xm IS NOT NULL AND H.ZH_skrq >= '2026-01-01' "
                                                  "AND H.ZH_skrq < '2027-01-01'")));
}
