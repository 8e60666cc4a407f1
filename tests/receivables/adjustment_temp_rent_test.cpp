/*
 * Checks the correction of receivable amounts and the lists and room lookup around it, first by
 * calling the functions and then by driving the screen. Rows are added through the fixture, put
 * into a state with direct SQL, corrected, and then read back from WYZJ. A correction takes a
 * whole list of ids, so the refusal tests also check that the rows which could have been corrected
 * kept their amount.
 */
#include "support/test_actor.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "generation_fixture.h"
#include "receivables/temp_rent.h"
#include "receivables/temp_rent_form.h"
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

class TempRentTest : public GenerationTest {
protected:
    // Reads the stored amount rather than a result or a grid cell, so a check sees what was really
    // written.
    Money amountOf(qint64 id) { return Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {id})); }
};

TEST_F(TempRentTest, CorrectsOpenRowsWithCapitalsAndRefusesOthersWholly) {
    const qint64 a = addReceivable(house1_, "01", "202401", "100");
    const qint64 b = addReceivable(house1_, "01", "202402", "100");
    EXPECT_EQ(CorrectTempRentAmounts(db(), TestActor(), {a}, "12abc").message, "修正后金额必须是数字！");
    EXPECT_EQ(amountOf(a), Money::Yuan(100));

    struct Case {
        const char* column;
        QString value;
    } states[] = {{"ZJ_SKRQ", "2024-02-03"}, {"ZJ_TKRQ", "2024-02-05"}, {"ZJ_JZRQ", "2024-02-06"}, {"发票号码", "P9"}};
    // Row a is correctable and comes before b, so a correction that wrote row by row would leave a
    // at 80 when b is refused.
    for (const Case& c : states) {
        // A column name cannot be bound as a parameter, so it is put into the text; the value is
        // bound.
        db().exec(QStringLiteral("UPDATE WYZJ SET %1 = ? WHERE ZJ_ID = ?").arg(c.column), {c.value, b});
        const TempRentResult res = CorrectTempRentAmounts(db(), TestActor(), {a, b}, "80");
        EXPECT_FALSE(res.done) << c.column;
        EXPECT_EQ(amountOf(a), Money::Yuan(100)) << c.column;  // nothing half-written
        // Clears the state again so that the next case tests its own column alone, and b can be
        // corrected at the end.
        db().exec(QStringLiteral("UPDATE WYZJ SET %1 = NULL WHERE ZJ_ID = ?").arg(c.column), {b});
    }
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    // The open row b comes first this time; the message names the month of a, the row that stops
    // the run.
    EXPECT_EQ(CorrectTempRentAmounts(db(), TestActor(), {b, a}, "80").message, "202401已封帐，不能修正！");
    EXPECT_EQ(amountOf(b), Money::Yuan(100));

    // An amount with fractions of a fen is refused in words; amounts are whole fen.
    const TempRentResult refused = CorrectTempRentAmounts(db(), TestActor(), {b}, "80.125");
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, ledger::FractionOfFenText("80.125"));
    EXPECT_EQ(amountOf(b), Money::Yuan(100));
    const TempRentResult res = CorrectTempRentAmounts(db(), TestActor(), {b}, "80.13");
    ASSERT_TRUE(res.done) << res.message.toStdString();
    EXPECT_EQ(amountOf(b), Money::Parse(u"80.13"));
    // The amount in words is rewritten along with the figure: 80 yuan, 1 jiao, 3 fen.
    EXPECT_EQ(text("SELECT ZJ_DX FROM WYZJ WHERE ZJ_ID = ?", {b}), "捌拾圆壹角叁分");
}

// A month stored with spaces around it is that month to the closed periods.
TEST_F(TempRentTest, AMonthStoredWithSpacesAroundIsClosedAsThatMonth) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    const qint64 open = addReceivable(house1_, "01", " 202402", "100");
    const qint64 closed = addReceivable(house1_, "01", "202401 ", "100");
    EXPECT_TRUE(CorrectTempRentAmounts(db(), TestActor(), {open}, "80").done);
    EXPECT_EQ(CorrectTempRentAmounts(db(), TestActor(), {closed}, "80").message, "202401已封帐，不能修正！");
    EXPECT_EQ(amountOf(closed), Money::Yuan(100));
}

TEST_F(TempRentTest, ListsByRangeAndFindsRoomsByLookupKey) {
    addReceivable(house1_, "01", "202401", "100");
    addReceivable(house1_, "01", "202403", "100");
    EXPECT_EQ(ListTempRentReceivables(db(), house1_, "01", "202402", "202412").size(), 1);
    // With the last month empty the first is not applied either: 202401 is listed although it lies
    // before 202402.
    EXPECT_EQ(ListTempRentReceivables(db(), house1_, "01", "202402", "").size(), 2);
    db().exec("UPDATE 楼表 SET 弄 = '12', 号 = '5' WHERE L_ID = ?", {building_});
    const QList<TempRentRoom> found = FindRoomsByLookupKey(db(), "12//5/101");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].roomId, room1_);
    EXPECT_EQ(found[0].officeCode, "01");
    // The key is matched exactly; one trailing space finds no room.
    EXPECT_TRUE(FindRoomsByLookupKey(db(), "12//5/101 ").isEmpty());
}

TEST_F(TempRentTest, ScreenLooksUpListsAndCorrectsAll) {
    const qint64 a = addReceivable(house1_, "01", "202401", "100");
    const qint64 b = addReceivable(house1_, "01", "202402", "100");
    // A collected row among the listed ones makes the correction of all rows fail further down.
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-03' WHERE ZJ_ID = ?", {b});
    db().exec("UPDATE 楼表 SET 弄 = '12', 号 = '5' WHERE L_ID = ?", {building_});
    db().exec("INSERT INTO WYXZ_GG (S_ID, GG_GGRQ, GG_SM, FWXZ_DH) VALUES (?, '2020-01-01', '新建', '01')", {room1_});
    frm临时租金单据修正 f(db());
    f.Text3->setText("12//5/101");
    f.Text3_Enter();
    EXPECT_EQ(f.Combo6->currentData().toString(), "01");
    // The heading counts as a row, so 2 means one room found.
    ASSERT_EQ(f.Grid3->rows(), 2);
    EXPECT_EQ(f.Grid3->textMatrix(1, 3), "01 住宅");
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "请选择住户");
    // The lookup leaves the room as the current item, with its households as children.
    QTreeWidgetItem* household = f.TreeView1->currentItem()->child(0);
    f.TreeView1_NodeClick(household);
    f.Command1_Click();
    EXPECT_EQ(f.Label5->text(), "记录数:2");
    f.Text1->setText("90");
    f.SSCommand4_Click();
    EXPECT_TRUE(ui.lastText().contains("不能修正"));
    EXPECT_EQ(amountOf(a), Money::Yuan(100));
    // Row 1 is a, the earlier month. Only this row is corrected, so the collected b does not stand
    // in the way.
    f.Grid1->setRow(1);
    f.SSCommand3_Click();
    EXPECT_EQ(amountOf(a), Money::Yuan(90));
    EXPECT_EQ(f.Grid1->textMatrix(1, 3), "90.00");

    // The room chosen by Enter instead: the household's rows and count go, and 全部修正 has
    // nothing of them to correct.
    f.show();
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(household->parent());
    // Choosing by Enter must keep the tree's items, as household is used again below.
    QTest::keyClick(f.TreeView1, Qt::Key_Return);
    EXPECT_EQ(f.Grid1->rows(), 2);  // one empty line, as the screen opens
    EXPECT_TRUE(f.Grid1->textMatrix(1, 3).isEmpty());
    EXPECT_EQ(f.Label5->text(), "记录数:0");
    f.Text1->setText("80");
    f.SSCommand4_Click();
    // Still 90, not 80: the rows listed before are no longer corrected once cleared.
    EXPECT_EQ(amountOf(a), Money::Yuan(90));
    // The household again, listed, then another first month typed: cleared until 查询.
    f.TreeView1->setCurrentItem(household);
    QTest::keyClick(f.TreeView1, Qt::Key_Return);
    f.Command1_Click();
    ASSERT_EQ(f.Label5->text(), "记录数:2");
    f.Text4[0]->setFocus();
    // An unfinished month is enough to clear the rows.
    QTest::keyClicks(f.Text4[0], "2024");
    EXPECT_TRUE(f.Grid1->textMatrix(1, 3).isEmpty());
    EXPECT_EQ(f.Label5->text(), "记录数:0");
}

// Months stored with spaces around them list where those months stand, in a range too.
TEST_F(TempRentTest, MonthsStoredWithSpacesAroundListInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    // Compared as plain text, " 202403" would sort before "202312", because a space comes before
    // the digits.
    for (const char* month : {" 202403", "202401  ", "202402", "202312"}) addReceivable(house1_, "01", month, "10");
    // Returns months as stored, so the expected lists keep the spaces.
    const auto months = [](const QList<TempRentRow>& rows) {
        QStringList out;
        for (const TempRentRow& r : rows) out << r.month;
        return out;
    };
    EXPECT_EQ(months(ListTempRentReceivables(db(), house1_, "01", "", "")),
              QStringList({"202312", "202401  ", "202402", " 202403"}));
    // Plain text comparison would drop " 202403" as smaller than "202401"; only 202312 really lies
    // outside the range.
    EXPECT_EQ(months(ListTempRentReceivables(db(), house1_, "01", "202401", "202403")),
              QStringList({"202401  ", "202402", " 202403"}));
}
