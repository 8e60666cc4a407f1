/*
 * Drives the cashier form through its widgets and handlers against a test database and checks what
 * the screen shows, what the form's state holds and which rows were written. The usual order is
 * office, payer, ticks, receipt panel, receipt type, then the command that saves. Tests on
 * FrontDeskScreen stop short of a successful collection; those on FrontDeskCollect go on to post
 * receivables and store receipts. Message boxes are answered from ui.answers, and print screens
 * are replaced by a fake except in the layout test. CollectionDemo checks the demo data through
 * query functions, without a form.
 */
#include "collection/front_desk_form.h"
#include "support/wait.h"
#include "collection/register.h"
#include "front_desk_fixture.h"
#include "support/widgets.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipt_layouts/layout_print_form.h"
#include "receipt_layouts/layout_register.h"
#include "receipts/receipts.h"
#include "support/pdf_words.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

TEST_F(FrontDeskScreen, ChoosesPayerTicksInOrderAndReachesTheReceipt) {
    frm前台收款处理 f(db());
    f.show();
    EXPECT_EQ(f.windowTitle(), "日常收款处理");
    EXPECT_EQ(f.Combo2->currentText(), "01 收据");
    EXPECT_EQ(f.Combo2->itemText(f.Combo2->count() - 1), kNoReceiptRecord);
    EXPECT_EQ(f.Combo1->currentText(), "现金");
    ASSERT_EQ(f.Combo3->count(), 2);
    EXPECT_EQ(f.Combo3->itemText(0), "-- 按部门收款处理");
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    EXPECT_EQ(f.MSFlexGrid2->cellBackColor(0, 8), QColor(255, 0, 0));
    EXPECT_EQ(f.MSFlexGrid2->colWidth(12), 0);

    choosePayer(f, 0);
    EXPECT_EQ(f.Text2[0]->text(), "长江路号101室");
    EXPECT_EQ(f.Text2[1]->text(), "张三");
    EXPECT_EQ(f.Text2[2]->text(), "住宅");
    EXPECT_TRUE(f.Command11->isEnabled());
    FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 5);
    EXPECT_EQ(Column(g, 2), QStringList({"水费", "物业管理费", "物业管理费", "物业管理费"}));
    EXPECT_EQ(Column(g, 4), QStringList({"35.50", "106.00", "106.00", "106.00"}));
    EXPECT_EQ(g.cellBackColor(1, 2), QColor(249, 243, 214));  // first item group banded
    EXPECT_FALSE(g.cellBackColor(2, 2).isValid());
    EXPECT_EQ(g.colWidth(9), 0);

    // Ticks: row 1 by a click, then Ctrl on row 4 ticks rows 2 to 4.
    f.MSFlexGrid1_Click(1, 2);
    f.MSFlexGrid1_Click(4, 2, true);
    EXPECT_EQ(Column(g, 1), QStringList({"√", "√", "√", "√"}));
    // 35.50 + 3 x 106.00. Text1[0] sums the ticked receivables and Text1[1] the receipt lines
    // built from them, so the two have to agree.
    EXPECT_EQ(f.Text1[0]->text(), "353.50");
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 0), "物业管理费");
    // The three fee rows share item and price, so they become one line: the months are joined with
    // commas, the quantity is 3 and the amount 318.00. Tax is taken out of the amount, not added:
    // 318.00 / 1.06 = 300.00, which leaves 18.00.
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 1), "202401,202402,202403");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 3), "3");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(2, 7), "18.00");
    EXPECT_EQ(f.MSFlexGrid2->rowData(2).toInt(), 1);
    EXPECT_EQ(f.Text1[1]->text(), "353.50");
    EXPECT_EQ(f.Text1[3]->text(), "18.00");
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_EQ(f.确定对应Row("物业管理费", "106"), 2);
    // Out of order: untick row 2, Ctrl on row 2 is refused.
    f.MSFlexGrid1_Click(2, 2);
    // Rows 3 and 4 are still ticked below the gap, so a Ctrl range ending at row 2 would run
    // upwards. The plain click that unticked the row is allowed; the refusal leaves the ticks as
    // they were.
    f.MSFlexGrid1_Click(2, 2, true);
    EXPECT_EQ(ui.lastText(), "请按照顺序从上向下选择应收帐款！");
    EXPECT_EQ(Column(g, 1), QStringList({"√", "", "√", "√"}));
    // The split column: refused for a ticked row.
    f.MSFlexGrid1_Click(3, 6);
    EXPECT_EQ(ui.lastText(), "您已经选择了该行作收款，不能拆分！\n先取消选择，然后再作拆分");

    // The receipt panel: payer, type, book and number.
    f.Command17_Click();
    EXPECT_TRUE(f.Picture4->isVisible());
    EXPECT_EQ(f.Text5[0]->text(), "张三");
    EXPECT_EQ(f.Text5[2]->text(), "长江路号101室");
    EXPECT_EQ(f.Check4->text(), "票据记录对应业户信息");
    EXPECT_TRUE(f.Check4->isChecked());
    f.Check6->setChecked(true);
    f.Check6_Click();
    // B1 holds 00000001 to 00000003, B2 holds 00000011 and 00000012. The fixture marks 00000011 as
    // issued, so choosing B2 leaves one number to offer, and it goes into the state at once.
    ASSERT_EQ(f.Combo5->count(), 2);
    EXPECT_EQ(f.Combo5->itemText(0), "B1 收据");
    f.Combo5->setCurrentIndex(1);
    f.Combo5_Click();
    ASSERT_EQ(f.Combo8->count(), 1);
    EXPECT_EQ(f.state.number, "00000012");
    // A number typed by hand is looked up beyond the chosen book: 00000002 moves the choice from
    // B2 back to B1. Book, number and row id have to change together, since a number alone does
    // not identify a receipt row.
    f.Text10->setText("00000002");
    f.Text10_Enter();
    EXPECT_EQ(f.Combo5->currentText(), "B1 收据");
    EXPECT_EQ(f.Combo8->currentText(), "00000002");
    EXPECT_EQ(f.state.book, "B1");
    EXPECT_EQ(f.state.numberId, db().scalar("SELECT ID FROM 票据 WHERE 票据编号 = '00000002'").toLongLong());
    f.Text10->setText("00000011");  // issued already
    f.Text10_Enter();
    EXPECT_EQ(ui.lastText(), "未找到匹配的票据本和票据，请核对！");

    // A type of one line: the water row no longer fits.
    ui.clear();
    f.Combo2->setCurrentIndex(1);
    f.Combo2_Click();
    // Both fee rows are refused, one box each.
    EXPECT_EQ(ui.texts(), QStringList({"您所选发票只能输入1个收费项目", "您所选发票只能输入1个收费项目"}));
    // 水费 comes first and takes the single place, then the ticked fee rows 3 and 4 are turned away.
    // Row 2 was unticked before, hence two messages and not three. The refused ticks are taken
    // back, so the total falls from 247.50 to 35.50.
    EXPECT_EQ(f.MSFlexGrid2->rows(), 2);
    EXPECT_EQ(f.Text1[0]->text(), "35.50");
    // "不记录票据信息": no lines, 无需打印票据 locked on.
    f.Combo2->setCurrentIndex(f.Combo2->count() - 1);
    f.Combo2_Click();
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    EXPECT_TRUE(f.Check6->isChecked());
    EXPECT_FALSE(f.Check6->isEnabled());
    EXPECT_FALSE(f.Command4->isEnabled());

    // "No" to the no-record question: nothing is written.
    ui.answers = {MsgResult::No};
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "确定不记录票据信息？");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 0);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 1);
}

// The total has a ceiling between 800,000,000,000,090.00, which is still shown, and
// 1,200,000,000,000,090.00, which the fourth tick would make. A refused tick must leave grid,
// total and state as they were; otherwise the grid would show a tick that the total does not
// contain.
TEST_F(FrontDeskScreen, ATotalBeyondWhatAnAmountHoldsIsRefusedNotWrapped) {
    for (const char* month : {"202402", "202403", "202404"}) addReceivable(zh2_, "01", month, "400000000000000");
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 1);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 5);
    f.MSFlexGrid1_Click(1, 2);
    f.MSFlexGrid1_Click(3, 2, true);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(f.Text1[0]->text(), "800000000000090.00");
    // The third receivable of 400,000,000,000,000.00 would take the total past the top.
    f.MSFlexGrid1_Click(4, 2);
    EXPECT_EQ(ui.texts(), QStringList{kAmountOutOfRangeText});
    EXPECT_EQ(Column(*f.MSFlexGrid1, 1), QStringList({"√", "√", "√", ""}));
    EXPECT_EQ(f.Text1[0]->text(), "800000000000090.00");
    EXPECT_EQ(f.state.tickedKeys().size(), 3);
}

TEST_F(FrontDeskScreen, MergesTwoHouseholdsAndReordersByMonth) {
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);
    // Opening the merge list starts a different mode: the loaded receivables, ticks and lines are
    // dropped and the current payer becomes the first entry. Until Command12 is pressed, a click
    // on a household adds it to List5 and loads nothing.
    f.Command11_Click();
    EXPECT_TRUE(f.Picture3->isVisible());
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);  // ticks and lines are gone
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    ASSERT_EQ(f.List5->count(), 1);
    EXPECT_EQ(f.List5->item(0)->text(), "长江路号101室 张三");
    QTreeWidgetItem* b = f.TreeView1->topLevelItem(0);
    f.TreeView1_NodeClick(b->child(1));
    ASSERT_EQ(f.List5->count(), 2);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);  // listed, not loaded
    f.Command12_Click();
    EXPECT_FALSE(f.Picture3->isVisible());
    FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 6);
    // The payers are mixed, not listed one after the other: 张三's water row, then the fee of 202401
    // for both households, then the fees of 202402 and 202403. Column 7 tells the cashier whose
    // row it is. The state counts rows from 0 without the header, so grid row 3 is rows()[2].
    EXPECT_EQ(Column(g, 7), QStringList({"长江路号101室张三", "长江路号101室张三", "长江路号102室李四", "长江路号101室张三",
                                         "长江路号101室张三"}));
    // Each row keeps its own payer.
    EXPECT_EQ(f.state.rows()[2].payer.ZH_ID, zh2_);
    f.MSFlexGrid1_Click(3, 2);
    // The range runs down from the last tick, so rows 4 and 5 join row 3 while rows 1 and 2 stay
    // free: three keys, not five.
    f.MSFlexGrid1_Click(5, 2, true);
    EXPECT_EQ(f.state.tickedKeys().size(), 3);
    // Ordered by month: reloaded through the merge list, every tick gone.
    f.Option1[1]->setChecked(true);
    f.Option1_Click();
    ASSERT_EQ(g.rows(), 6);
    EXPECT_EQ(Column(g, 3), QStringList({"202401", "202401", "202401", "202402", "202403"}));
    EXPECT_TRUE(f.state.tickedKeys().isEmpty());
    EXPECT_FALSE(g.cellBackColor(1, 2).isValid());
    EXPECT_TRUE(g.cellBackColor(2, 2).isValid());
    // 删除 and 退出.
    f.Command11_Click();
    EXPECT_TRUE(f.Picture3->isVisible());
    f.List5->setCurrentRow(0);
    f.Command13_Click();
    EXPECT_EQ(f.List5->count(), 0);
    f.Command14_Click();
    EXPECT_FALSE(f.Picture3->isVisible());
}

TEST_F(FrontDeskScreen, ParkingPayersAndTheirMergeListKeepOneKind) {
    addGarage("01", "A", "地下车库");
    addSpace("01", "A", "001");
    addSpace("01", "A", "002");
    const qint64 s3 = addSpace("01", "A", "003");
    const qint64 d1 = addRegistration("01", "A", "001", "周一", "沪A01");
    const qint64 d2 = addRegistration("01", "A", "002", "吴二", "沪A02");
    const qint64 q3 = addOwnership(s3, "陈五", "沪B03");
    Receivable r;
    r.item = "04";
    r.DJ_ID = d1;
    r.month = "202401";
    addReceivable(r);
    r.DJ_ID = d2;
    addReceivable(r);
    // The same struct is reused, so the registration key has to be cleared before the ownership
    // key is set; otherwise the third receivable would belong to both kinds of parking payer.
    r.DJ_ID = 0;
    r.CW_ID = q3;
    addReceivable(r);

    frm前台收款处理 f(db());
    f.show();
    f.Combo3->setCurrentIndex(1);
    f.Combo3_Click();
    f.Option3[1]->setChecked(true);
    f.Option3_Click(1);
    EXPECT_TRUE(f.Frame9->isVisible());
    EXPECT_FALSE(f.Frame1->isVisible());
    EXPECT_TRUE(f.Check9->isEnabled());
    ASSERT_EQ(f.TreeView2->topLevelItemCount(), 1);
    QTreeWidgetItem* garage = f.TreeView2->topLevelItem(0);
    EXPECT_EQ(garage->text(0), "A 地下车库");
    QTreeWidgetItem* rented = garage->child(0);
    QTreeWidgetItem* owned = garage->child(1);
    ASSERT_EQ(rented->childCount(), 2);
    ASSERT_EQ(owned->childCount(), 1);

    f.TreeView2->setCurrentItem(rented->child(0));
    f.TreeView2_NodeClick(rented->child(0));
    EXPECT_EQ(f.Text2[5]->text(), "周一");
    EXPECT_EQ(f.Text2[6]->text(), "A 地下车库");
    EXPECT_EQ(f.Text2[8]->text(), "沪A01");
    // One of the four keys is set and the others are 0, so the keys say both who pays and of which
    // kind the payer is: here the registration d1.
    EXPECT_EQ(f.state.payer(), (PayerKeys{0, 0, d1, 0}));
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 7), "车库:A 车位:001 车牌:沪A01");
    EXPECT_EQ(f.MSFlexGrid1->cellBackColor(1, 2), QColor(249, 243, 214));  // due
    EXPECT_FALSE(f.MSFlexGrid1->cellBackColor(1, 1).isValid());

    f.Command21_Click();
    ASSERT_EQ(f.List1->count(), 1);
    // Both refusals keep the list at one entry: the same registration cannot be listed twice, and
    // an owned space cannot join a list that began with a rented one. A second rented space is
    // accepted afterwards, so a refusal does not end the merging.
    f.TreeView2_NodeClick(rented->child(0));
    EXPECT_EQ(ui.lastText(), kDuplicateParkingMessage);
    f.TreeView2_NodeClick(owned->child(0));
    EXPECT_EQ(ui.lastText(), kMixedParkingMessage);
    EXPECT_EQ(f.List1->count(), 1);
    f.TreeView2_NodeClick(rented->child(1));
    ASSERT_EQ(f.List1->count(), 2);
    f.Command25_Click();
    EXPECT_FALSE(f.Picture5->isVisible());
    ASSERT_EQ(f.MSFlexGrid1->rows(), 3);
    // Both receivables are for 202401, so the test leaves their order open and compares the sum of
    // the ids instead of each row.
    EXPECT_EQ(f.state.rows()[1].payer.DJ_ID + f.state.rows()[0].payer.DJ_ID, d1 + d2);

    // The receipt of a car owner: 付款人 the owner, 地址 the plate.
    f.TreeView2->setCurrentItem(owned->child(0));
    f.TreeView2_NodeClick(owned->child(0));
    EXPECT_EQ(f.Text2[7]->text(), "003");
    f.Command17_Click();
    EXPECT_EQ(f.Text5[0]->text(), "陈五");
    EXPECT_EQ(f.Text5[2]->text(), "沪B03");
    EXPECT_EQ(f.Check4->text(), "票据记录对应车主信息");

    // History of the owned space.
    f.Command20_Click();
    EXPECT_TRUE(f.Picture6->isVisible());
    ASSERT_EQ(f.MSFlexGrid3->rows(), 2);
    EXPECT_EQ(f.MSFlexGrid3->cellBackColor(1, 1), QColor(255, 192, 192));  // due, unpaid
}

TEST_F(FrontDeskScreen, AllOfficesUsersBrowseButNeverCollect) {
    // Set before the form is built, whose office list then holds the heading and both offices. The
    // fixture's TearDown puts the flag back, so it does not reach later tests.
    gAllOffices = true;
    addOffice("02", "西城管理处", "D02");
    frm前台收款处理 f(db());
    f.show();
    EXPECT_EQ(f.Combo3->count(), 3);
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);
    EXPECT_EQ(f.state.tickedKeys().size(), 1);
    f.Command17_Click();
    EXPECT_TRUE(f.Picture4->isVisible());
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command4->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
    // The panel says why, beside the buttons and on them.
    EXPECT_TRUE(f.browseOnlyLabel->isVisible());
    EXPECT_EQ(f.browseOnlyLabel->text(), kBrowseOnlyText);
    EXPECT_EQ(f.Command1->toolTip(), kBrowseOnlyText);
    // The handler is called although its button is disabled, so it has to refuse by itself.
    // Choosing a receipt type afterwards must not switch the other buttons on again.
    f.Command4_Click();
    EXPECT_FALSE(f.otherItemsMode());
    f.Combo2->setCurrentIndex(0);
    f.Combo2_Click();
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
}

TEST_F(FrontDeskScreen, TheOfficeListTakesTheCodesInTextOrder) {
    // Compared as text, 10 comes before 9 and 1B before 1b; compared as numbers, 9 would come
    // before 10. The codes are added out of order, so a list in the order of insertion cannot pass
    // by chance.
    for (const char* code : {"9", "10", "2A", "1b", "1B"}) addOffice(code, QStringLiteral("管理处") + code, "D01");
    addOffice("05", "商业管理处", "D01", 1);
    frm前台收款处理 f(db());
    QStringList codes;
    for (int i = 1; i < f.Combo3->count(); ++i) codes << f.Combo3->itemData(i).toString();
    EXPECT_EQ(codes, (QStringList{"01", "10", "1B", "1b", "2A", "9"}));
    EXPECT_EQ(f.Combo3->itemText(2), "10 管理处10");
    EXPECT_EQ(f.Combo3->currentIndex(), -1);
}

// The receipt lines show large amounts whole: each column of money is as wide as its widest
// amount, in whichever line it stands, and the marker and hidden columns keep their widths.
TEST_F(FrontDeskScreen, ReceiptLinesShowLargeAmountsWhole) {
    // The fee rows give two lines, because lines are joined by item and price: 90.00 alone, and 3
    // x 9,999,999.99 = 29,999,999.97. The joined amount is a digit longer than its price, so the
    // widths have to follow the finished lines.
    for (const char* month : {"202402", "202403", "202404"}) addReceivable(zh2_, "01", month, "9999999.99");
    addReceivable(zh2_, "02", "202402", "99999999.99");
    frm前台收款处理 f(db());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    choosePayer(f, 1);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 6);
    f.MSFlexGrid1_Click(1, 2);
    f.MSFlexGrid1_Click(5, 2, true);
    f.Command17_Click();
    const FlexGrid& g = *f.MSFlexGrid2;
    ASSERT_EQ(g.rows(), 4);  // 90.00, three months of 9,999,999.99, 99,999,999.99
    const QStringList amounts = Column(g, 5);
    EXPECT_TRUE(amounts.contains("29999999.97")) << amounts.join(' ').toStdString();
    EXPECT_TRUE(amounts.contains("99999999.99")) << amounts.join(' ').toStdString();
    for (int row = 0; row < g.rows(); ++row)
        for (int col : {0, 1, 2, 3, 4, 5, 6, 7, 9}) EXPECT_TRUE(ShowsWhole(g, row, col));
    EXPECT_EQ(g.colWidth(8), 45);
    for (int col = 10; col <= 13; ++col) EXPECT_EQ(g.colWidth(col), 0);
}

TEST_F(FrontDeskScreen, OtherItemsModeWithTheCellEditor) {
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(2, 2);
    f.Command17_Click();
    // Entering asks before the daily receipt is dropped; No keeps it.
    ui.answers = {MsgResult::No};
    f.Command4_Click();
    EXPECT_EQ(ui.lastText(), "您正在处理日常收费，是否要终止日常收费处理？");
    EXPECT_FALSE(f.otherItemsMode());
    // The queued No is used up, so the question now gets the test box's default answer, which lets
    // the change go through. The ticks are dropped and the receivables grid is switched off, so no
    // daily receivable can be added to the typed lines.
    f.Command4_Click();  // Yes
    EXPECT_TRUE(f.otherItemsMode());
    EXPECT_TRUE(f.state.tickedKeys().isEmpty());
    EXPECT_FALSE(f.MSFlexGrid1->isEnabled());
    EXPECT_FALSE(f.Command1->isEnabled());
    ASSERT_EQ(f.MSFlexGrid2->rows(), 2);
    EXPECT_TRUE(f.Command8->isVisible());  // the item button on the new line

    f.Command8_Click();
    EXPECT_TRUE(f.TreeView3->isVisible());
    QTreeWidgetItem* item = nullptr;
    // Items hang below group nodes, so the search goes two levels deep, and the ASSERT stops the
    // test before a null node would reach the click handler.
    for (int i = 0; i < f.TreeView3->topLevelItemCount(); ++i)
        for (int j = 0; j < f.TreeView3->topLevelItem(i)->childCount(); ++j)
            if (f.TreeView3->topLevelItem(i)->child(j)->text(0) == "物业管理费") item = f.TreeView3->topLevelItem(i)->child(j);
    ASSERT_TRUE(item);
    f.TreeView3_NodeClick(item);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 0), "物业管理费");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 10), "01");
    EXPECT_TRUE(f.Text4->isVisible());
    EXPECT_EQ(f.MSFlexGrid2->col(), 1);
    // Each Return stores the cell and moves the editor one column to the right: summary in 1, unit
    // in 2, quantity in 3, price in 4. After the fourth it stands on 5, where 2 x 53 = 106.00 has
    // been worked out.
    for (const char* typed : {"押金", "次", "2", "53"}) {
        f.Text4->setText(QString::fromUtf8(typed));
        QTest::keyClick(f.Text4, Qt::Key_Return);
    }
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 5), "106.00");
    EXPECT_EQ(f.MSFlexGrid2->col(), 5);
    // Return on the amount ends the line and closes the editor. The typed price includes tax, so
    // 106.00 splits into 100.00 in Text1[2] and 6.00 in column 7.
    QTest::keyClick(f.Text4, Qt::Key_Return);
    EXPECT_FALSE(f.Text4->isVisible());
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 7), "6.00");
    EXPECT_EQ(f.Text1[1]->text(), "106.00");
    EXPECT_EQ(f.Text1[2]->text(), "100.00");
    // No editor over 税率.
    f.MSFlexGrid2_Click(1, 6);
    EXPECT_FALSE(f.Text4->isVisible());

    // Leaving with an amount asks to save; No discards the lines.
    ui.answers = {MsgResult::No};
    f.Command4_Click();
    EXPECT_FALSE(f.otherItemsMode());
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    EXPECT_TRUE(f.MSFlexGrid1->isEnabled());
    EXPECT_TRUE(f.Command1->isEnabled());
}

TEST_F(FrontDeskScreen, QuotaPanelShowsUnvoidedNumbersAndTheTypesFaceValue) {
    addReceiptType("09", "定额发票", 1, 0, {}, "10");
    addBook("Q1", "09", "D01", 101, 3);
    // The rows get 50 while the type says 10, so the total shows which of the two counts: 3 x 10 =
    // 30.00 and not 150.00.
    db().exec("UPDATE 票据 SET 金额 = 50 WHERE 入库单编号 = 'Q1'");
    // Voiding the first of 101 to 103 leaves two numbers, and the panel has to begin at 00000102.
    db().exec("UPDATE 票据 SET 作废日期 = '2024-01-01' WHERE 票据编号 = '00000101'");
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.Command17_Click();
    f.Check6->setChecked(true);
    f.Check6_Click();
    f.Command4_Click();
    f.Check3->setChecked(true);
    f.Check3_Click();
    EXPECT_TRUE(f.Picture2->isVisible());
    EXPECT_FALSE(f.Command5->isEnabled());
    EXPECT_EQ(f.Combo4->currentText(), "Q1 定额发票");
    ASSERT_EQ(f.List3->count(), 2);
    EXPECT_EQ(f.Text6->text(), "00000102");
    f.Text7->setText("3");
    EXPECT_EQ(f.Text11->text(), "30.00");
    f.Text7->setText("x");
    EXPECT_EQ(f.Text11->text(), "0.00");
    // Closing the panel also unticks Check3 and enables Command5 again, so the box is not left
    // ticked with its panel gone.
    f.Command10_Click();
    EXPECT_FALSE(f.Picture2->isVisible());
    EXPECT_FALSE(f.Check3->isChecked());
    EXPECT_TRUE(f.Command5->isEnabled());
}

// The history colours a month stored with spaces around it as that month: due in this month,
// not yet due in the next; a row without a valid month is due.
TEST_F(FrontDeskScreen, HistoryColoursAMonthStoredWithSpacesAsThatMonth) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    SetFixedClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // A guard object, because a failed ASSERT leaves the test body by return; the destructor still
    // frees the clock for the tests that follow.
    struct Restore {
        ~Restore() { SetFixedClock({}); }
    } restore;
    // With the clock in March 2024, the padded 202403 is this month and due, the padded 202404 is
    // the next and not yet due, and 202413 is no month and counts as due. The history lists 202413
    // first and the padded ones by their month, while the cells keep the stored spaces.
    for (const char* month : {"202403 ", " 202404", "202413"}) addReceivable(zh1_, "02", QString::fromUtf8(month), "20");
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.Command20_Click();
    const FlexGrid& g = *f.MSFlexGrid3;
    QStringList seen;
    for (int row = 1; row < g.rows(); ++row) {
        const QColor c = g.cellBackColor(row, 1);
        seen << g.textMatrix(row, 3) + (c == QColor(255, 192, 192) ? "=到期未收" : c == QColor(255, 255, 255) ? "=未到期未收" : "=?");
    }
    EXPECT_EQ(seen, QStringList({"202413=到期未收", "202401=到期未收", "202401=到期未收", "202402=到期未收", "202403=到期未收",
                                 "202403 =到期未收", " 202404=未到期未收"}));
}

TEST_F(FrontDeskScreen, HouseholdHistoryColoursAndOtherCharges) {
    Receivable r;
    r.ZH_ID = zh1_;
    r.month = "202312";
    r.paidOn = "2023-12-20";
    addReceivable(r);
    r.month = "209901";
    addReceivable(r);
    frm前台收款处理 f(db());
    f.show();
    f.Command20_Click();
    EXPECT_EQ(ui.lastText(), "尚未选择业主,请选择业主!");
    choosePayer(f, 0);
    f.Command20_Click();
    FlexGrid& g = *f.MSFlexGrid3;
    // Four open receivables, two paid ones and the header. Paid rows have two colours: 202312,
    // whose month has passed, gets one, and 209901, paid ahead of its month, the other. The rows
    // run by month, so these two are the first and the last.
    ASSERT_EQ(g.rows(), 7);
    EXPECT_EQ(g.textMatrix(1, 3), "202312");
    EXPECT_EQ(g.textMatrix(1, 1), "已收");
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(255, 224, 192));
    EXPECT_EQ(g.cellBackColor(6, 1), QColor(192, 255, 255));
    f.Check8->setChecked(true);
    f.Check8_Click();
    EXPECT_TRUE(f.MSFlexGrid4->isVisible());
    EXPECT_EQ(f.MSFlexGrid4->rows(), 1);
    f.Image5_Click();
    EXPECT_FALSE(f.Picture6->isVisible());
}

TEST_F(FrontDeskScreen, KeyboardOnlyCashierReachesTheReceiptPanel) {
    RegisterCollectionScreens();
    EXPECT_TRUE(HasScreen(kFrontDeskForm));
    frm前台收款处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Combo3->setFocus();
    auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        PressKey(k, m);
    };
    // The list starts without a choice, so the first Down lands on the heading and the second on
    // office 01. No handler is called by hand in this test: the keys alone have to load the tree,
    // the payer and the panel.
    key(Qt::Key_Down);  // "-- 按部门收款处理"
    key(Qt::Key_Down);  // office 01
    EXPECT_EQ(f.Combo3->currentIndex(), 1);
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.TreeView1));
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(0));
    key(Qt::Key_Return);  // opens the building
    ASSERT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 2);
    key(Qt::Key_Down);
    key(Qt::Key_Return);  // the household
    EXPECT_EQ(f.Text2[1]->text(), "张三");
    ASSERT_EQ(f.MSFlexGrid1->rows(), 5);
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.MSFlexGrid1));
    f.MSFlexGrid1->setRow(1);
    key(Qt::Key_Space);  // ticks row 1
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Space, Qt::ControlModifier);  // row 2 and row 3
    EXPECT_EQ(f.state.tickedKeys().size(), 3);
    EXPECT_EQ(f.Text1[0]->text(), "247.50");
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Command17));
    key(Qt::Key_Return);
    EXPECT_TRUE(f.Picture4->isVisible());
    EXPECT_TRUE(FocusComesTo(f.Combo2));
    EXPECT_EQ(f.Text5[0]->text(), "张三");
    EXPECT_FALSE(f.browseOnlyLabel->isVisible());
}

// A building opened by the arrow keys gets its households (read with the whole office's)
// and leaves the chosen payer as it is; a click on a building starts again.
TEST_F(FrontDeskScreen, BuildingsOpenByArrowKeysWithoutDroppingThePayer) {
    const qint64 other = addBuilding("01", "黄河路", "号");
    addHousehold(addRoom(other, "301"), "王五");
    frm前台收款处理 f(db());
    f.show();
    f.Combo3->setCurrentIndex(1);
    f.Combo3_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 2);
    // Buildings are found by the key stored in the node, a $ and the building's id, so the test
    // does not assume in what order the two are listed.
    auto building = [&f](qint64 id) {
        for (int i = 0; i < f.TreeView1->topLevelItemCount(); ++i)
            if (f.TreeView1->topLevelItem(i)->data(0, Qt::UserRole).toString() == QStringLiteral("$%1").arg(id))
                return f.TreeView1->topLevelItem(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    QTreeWidgetItem* first = building(building_);
    QTreeWidgetItem* second = building(other);
    ASSERT_TRUE(first && second);
    f.TreeView1_NodeClick(first);
    ASSERT_EQ(first->childCount(), 2);
    f.TreeView1_NodeClick(first->child(0));
    EXPECT_EQ(f.Text2[1]->text(), "张三");
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(second);
    // Opening with the Right key has to fill the node without counting as the choice of a payer:
    // 张三 and the four receivables stay until the cursor reaches a household.
    QTest::keyClick(f.TreeView1, Qt::Key_Right);
    EXPECT_TRUE(second->isExpanded());
    ASSERT_EQ(second->childCount(), 1);
    EXPECT_EQ(second->child(0)->text(0), "301室 王五");
    EXPECT_EQ(f.Text2[1]->text(), "张三");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 5);
    // Down reaches the household, which is loaded as a click loads it; Up back to 张三.
    QTest::keyClick(f.TreeView1, Qt::Key_Down);
    ASSERT_EQ(f.TreeView1->currentItem(), second->child(0));
    EXPECT_EQ(f.Text2[1]->text(), "王五");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    f.TreeView1->setCurrentItem(first->child(1));
    QTest::keyClick(f.TreeView1, Qt::Key_Up);
    EXPECT_EQ(f.Text2[1]->text(), "张三");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 5);
}

// A household whose room has no known house nature is served like any other.
TEST_F(FrontDeskScreen, AHouseholdInARoomWithoutHouseNatureIsServed) {
    // A third household in the building, so the node is looked up by name and not by position. The
    // null nature has to come out as an empty box, and the receivable proves that the payer was
    // really loaded.
    const qint64 room = addRoom(building_, "103", QString());
    const qint64 zh = addHousehold(room, "孙七");
    addReceivable(zh, "01", "202401", "88");
    frm前台收款处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Combo3->setCurrentIndex(1);
    f.Combo3_Click();
    QTreeWidgetItem* building = f.TreeView1->topLevelItem(0);
    f.TreeView1_NodeClick(building);
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < building->childCount(); ++i)
        if (building->child(i)->text(0).contains("孙七")) node = building->child(i);
    ASSERT_TRUE(node);
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(node);
    QTest::keyClick(f.TreeView1, Qt::Key_Return);
    EXPECT_EQ(f.Text2[1]->text(), "孙七");
    EXPECT_EQ(f.Text2[2]->text(), "");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);
    EXPECT_FALSE(ui.texts().contains("无业户信息"));
}

// The demo estate on an empty database.
class CollectionDemo : public DbTest {};

TEST_F(CollectionDemo, GivesTheCashierBooksSpacesAndReceivables) {
    LoadDemoData(db());
    EXPECT_EQ(UsableBooks(db(), "D01", "01"), QStringList({"SJ2026001", "SJ2026002"}));
    EXPECT_EQ(UsableBooks(db(), "D02", "01"), QStringList({"SJ2026002"}));
    EXPECT_EQ(FreeNumbers(db(), "SJ2026001").size(), 19u);
    EXPECT_EQ(QuotaBooks(db(), "D01").size(), 1);
    const QList<PaymentMethod> methods = LoadPaymentMethods(db());
    EXPECT_EQ(methods[DefaultPaymentMethod(methods)].name, "现金");
    const QList<CashierGarage> garages = OfficeGarages(db(), "01", false);
    ASSERT_EQ(garages.size(), 2);
    EXPECT_EQ(garages[0].rented.size(), 2);  // the household's registration is not listed
    EXPECT_EQ(garages[0].owned.size(), 1);   // the space without fee is not
    QList<qint64> ids;
    for (const CashierParkingSpace& s : garages[0].rented) ids << s.id;
    EXPECT_EQ(ParkingReceivables(db(), ids, ParkingKind::Rented, ReceivableOrder::ByMonth, "202612").size(), 8);
    EXPECT_GT(count("WYZJ WHERE DJ_ID IS NOT NULL AND ZH_ID IS NOT NULL"), 0);
    // The rate is a percentage here (9), while receipt lines store it as a fraction, such as 0.06.
    EXPECT_EQ(FindChargeItem(LoadChargeItemTaxes(db(), "01"), "04")->税率.toDouble(), 9);
}

TEST_F(FrontDeskScreen, TreesAreBuiltOncePerOfficeAndMovedOutHouseholdsOnRequest) {
    // 钱六 has moved out and is hidden at first, so the building shows the usual two. Check7 swaps
    // the lists: afterwards 钱六 is the one household shown, not a third entry.
    addHousehold(room1_, "钱六", "迁出");
    frm前台收款处理 f(db());
    f.show();
    f.Combo3->setCurrentIndex(1);
    f.Combo3_Click();
    f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0));
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 2);
    // Had the tree been built again, the building would be empty until the next click, as it is
    // after Check7; the two children prove that it was kept.
    f.Combo3_Click();  // the same office again: the tree stays
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 2);
    f.Check7->setChecked(true);
    f.Check7_Click();
    QTreeWidgetItem* b = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(b->childCount(), 0);
    f.TreeView1_NodeClick(b);
    ASSERT_EQ(b->childCount(), 1);
    EXPECT_EQ(b->child(0)->text(0), "101室 钱六");
    // The department entry empties both trees and the grids, and the payer boxes, the hidden
    // sub-tenant's too.
    EXPECT_EQ(f.tenantFrame->title(), "租赁户信息");
    EXPECT_FALSE(f.tenantFrame->isVisible());
    // The boxes are filled first, because a check that they are cleared would prove nothing on
    // boxes already empty.
    for (QLineEdit* e : f.Text3) e->setText("x");
    f.Combo3->setCurrentIndex(0);
    f.Combo3_Click();
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    for (QLineEdit* e : f.Text3) EXPECT_TRUE(e->text().isEmpty());
}

// ---- Collecting ---------------------------------------------------------------------------

namespace {
// Looks through the second level only and returns nullptr when the key is absent. For charge items
// the key is an X and the item code, so X01 is 物业管理费 with code 01.
QTreeWidgetItem* CashierTestNode(QTreeWidget* t, const QString& key) {
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* c = t->topLevelItem(i);
        for (int j = 0; j < c->childCount(); ++j)
            if (c->child(j)->data(0, Qt::UserRole).toString() == key) return c->child(j);
    }
    return nullptr;
}
}

TEST_F(FrontDeskCollect, RoadARecordsReceiptLinesAndPostingsAndResetsTheScreen) {
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);
    EXPECT_EQ(f.Text1[1]->text(), "353.50");
    EXPECT_EQ(f.Text1[3]->text(), "18.00");
    recordWithoutPrinting(f, 0);
    ASSERT_EQ(f.Combo8->currentText(), "00000001");
    f.Text5[1]->setText("91310000");
    f.Command1_Click();
    EXPECT_EQ(ui.texts().mid(ui.texts().size() - 2), QStringList({"确定无需打印发票？", "收款记录处理完成！"}));

    // The postings: date, number, book and income (tax off the fee lines, split equally).
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ = ? AND 发票号码 = '00000001' AND 票据入库单编号 = 'B1' "
                    "AND 收款方式 = '现金'", {zh1_, today()}), 4);
    // The line has 18.00 tax for three receivables, so each bears 6.00 and its income is 106 - 6 =
    // 100. 水费 has no tax and keeps 35.5 in full.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01' AND 收入 = 100", {zh1_}), 3);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_LX = '02' AND 收入 = 35.5", {zh1_}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL", {zh2_}), 1);
    // The receipt row and its lines.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '00000001' AND 开票日期 = ? AND 收款日期 = ? "
                    "AND 付款人 = '张三' AND 税号 = '91310000' AND 地址 = '长江路号101室' AND 账号 IS NULL "
                    "AND 金额 = 353.5 AND 税额 = 18 AND ZH_ID = ? AND 管理处 = '01' AND 收款方式 = '现金' "
                    "AND 无需打印票据 = 1 AND 预开 = 0 AND 开票部门编号 = 'D01'", {today(), today(), zh1_}), 1);
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '00000001'").toLongLong();
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 入库单编号 = 'B1' AND 非日常 = 0", {id}), 2);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 项目 = '物业管理费' AND 数量 = 3 AND 单价 = 106 AND 金额 = 318 "
                    "AND 税率 = 0.06 AND 税额 = 18 AND 摘要 = '202401,202402,202403'", {id}), 1);

    // The screen: no open receivable left, no lines, totals 0.00 (as before collecting), the next number chosen.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    for (QLineEdit* total : f.Text1) EXPECT_EQ(total->text(), "0.00");
    // B1 had three numbers, so two remain, and the next is chosen without a click. The panel stays
    // open, unlike after a collection without a receipt.
    EXPECT_EQ(f.Combo8->count(), 2);
    EXPECT_EQ(f.Combo8->currentText(), "00000002");
    EXPECT_EQ(f.state.number, "00000002");
    EXPECT_TRUE(f.Picture4->isVisible());
}

TEST_F(FrontDeskCollect, RoadBPaysWithoutReceiptAndKeepsTheOtherRows) {
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);  // 水费
    f.Command17_Click();
    f.Combo2->setCurrentIndex(f.Combo2->count() - 1);
    f.Combo2_Click();
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "不记录票据信息收款处理完成！");
    EXPECT_EQ(ui.messages.last().title, "提醒");
    // Its net income recorded as it is collected: 水费 bears no tax at the office.
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = ? AND 收入 = ZJ_JE AND ZJ_JE <> 0 AND 发票号码 IS NULL AND ZJ_LX = '02'", {today()}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 1);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 1);  // the fixture's issued number only
    EXPECT_EQ(count("票据开票数据"), 0);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 4);
    EXPECT_FALSE(f.Picture4->isVisible());
}

// The screen's dates and the collection's recorded date come from the program's clock.
TEST_F(FrontDeskCollect, TheProgramsClockDatesTheCollection) {
    SetFixedClock(QDateTime(QDate(2031, 5, 6), QTime(10, 0)));
    struct Restore {
        ~Restore() { SetFixedClock({}); }
    } restore;
    frm前台收款处理 f(db());
    f.show();
    EXPECT_EQ(f.DTPicker1->date(), QDate(2031, 5, 6));
    EXPECT_EQ(f.DTPicker2->date(), QDate(2031, 5, 6));
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);
    f.Command17_Click();
    f.Combo2->setCurrentIndex(f.Combo2->count() - 1);
    f.Combo2_Click();
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "不记录票据信息收款处理完成！");
    // updatedate also holds the time, hence the LIKE; both columns have to take the day from the
    // fixed clock and not from the computer.
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2031-05-06' AND updatedate LIKE '2031-05-06%'"), 1);
}

TEST_F(FrontDeskCollect, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(frm前台收款处理&)> prepare;
        QString message;  // part of the last message
    };
    const std::vector<Case> cases = {
        {"print kind without print screen",
         [](frm前台收款处理& f) {
             // Undoes what recordWithoutPrinting set. The receipt now has to be printed, and as
             // this test registers no screen of that name, the message names it.
             f.Check6->setChecked(false);
             f.Check6_Click();
         },
         "frm增值税发票打印"},
        {"closed period",
         [this](frm前台收款处理&) { db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2999-12-31')"); },
         "该月已封帐,不能收款!"},
        {"no payment method", [](frm前台收款处理& f) { f.Combo1->setCurrentIndex(-1); }, "请选择收款方式!"},
        {"no number",
         [](frm前台收款处理& f) {
             // The number is held twice, in the list and in the state; both are emptied, so
             // neither can supply it.
             f.Combo8->clear();
             f.state.number.clear();
         },
         "请选择票据"},
        {"another workstation first",
         [this](frm前台收款处理&) {
             // A second connection pays 202402 after the form has loaded and ticked it. The save
             // has to notice that the row is no longer open and must write nothing, not even for
             // the other three rows.
             openSecond()->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-01' WHERE ZH_ID = ? AND ZJ_CNY = '202402'", {zh1_});
         },
         "202402"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new form on restored data. Without this line the closed period would
        // still refuse the later cases, whatever they were meant to show.
        db().exec("DELETE FROM 封帐");
        db().exec("UPDATE WYZJ SET ZJ_SKRQ = NULL");
        frm前台收款处理 f(db());
        f.show();
        tickAllOfZhang(f);
        recordWithoutPrinting(f, 0);
        c.prepare(f);
        ui.clear();
        f.Command1_Click();
        ASSERT_FALSE(ui.texts().isEmpty());
        EXPECT_NE(ui.lastText().indexOf(c.message), -1) << ui.lastText().toStdString();
        // ZJ_SKRQ would not do as a sign here, because in the last case the other connection has
        // set it. Receipt number and income are filled in this test only if the form's own save
        // went through.
        EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL OR 收入 IS NOT NULL"), 0);
        EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 1);
        EXPECT_EQ(count("票据开票数据"), 0);
    }
}

TEST_F(FrontDeskCollect, OtherItemsSaveStoresTheTypedLinesOnTheChosenNumber) {
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.Command17_Click();
    recordWithoutPrinting(f, 0);
    f.Command4_Click();
    ASSERT_EQ(f.Command4->text(), kOtherItemsOff);
    ASSERT_EQ(f.state.lines().size(), 1);
    f.TreeView3_NodeClick(CashierTestNode(f.TreeView3, "X01"));
    // The amount is typed straight into column 5, without quantity and price, and both are stored
    // as NULL rather than 0. The tax is again taken out of the amount: 53 / 1.06 = 50.00, which
    // leaves 3.00.
    f.MSFlexGrid2_Click(1, 5);
    f.Text4->setText("53");
    f.Text4_Enter();
    EXPECT_EQ(f.Text1[1]->text(), "53.00");
    EXPECT_EQ(f.Text1[3]->text(), "3.00");
    f.Command7_Click();
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '00000001'").toLongLong();
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 项目 = '物业管理费' AND 金额 = 53 AND 税额 = 3 AND 非日常 = 1 "
                    "AND 收费项目代号 = '01' AND 数量 IS NULL AND 单价 IS NULL", {id}), 1);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 IS NOT NULL AND 付款人 = '张三' AND ZH_ID = ? AND 金额 = 53 "
                    "AND 收款方式 = '现金'", {id, zh1_}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR 发票号码 IS NOT NULL"), 0);
    EXPECT_EQ(f.Combo8->currentText(), "00000002");
    ASSERT_EQ(f.state.lines().size(), 1);  // a fresh empty line for the next receipt
    EXPECT_TRUE(f.state.lines().first().amount.isZero());
}

TEST_F(FrontDeskCollect, QuotaSaleRecordsTheFirstFreeNumbersInCash) {
    addReceiptType("09", "定额发票", 1, 0, {}, "10");
    addBook("Q1", "09", "D01", 101, 3);
    db().exec("UPDATE 票据 SET 作废日期 = '2024-01-01' WHERE 票据编号 = '00000101'");
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.Command17_Click();
    f.Check6->setChecked(true);
    f.Check6_Click();
    f.Command4_Click();
    f.Check3->setChecked(true);
    f.Check3_Click();
    ASSERT_EQ(f.List3->count(), 2);
    f.TreeView4->setCurrentItem(CashierTestNode(f.TreeView4, "X01"));
    f.Text7->setText("3");
    f.Command9_Click();
    EXPECT_EQ(ui.lastText(), "票据剩余不够，不能核销");
    // The click has to check the text once more, as setText passes by the key filter just like
    // pasting. 2x is not read as 2: the message quotes it and no number is issued.
    f.Text7->setText("2x");  // pasted past the key filter
    EXPECT_EQ(f.Text11->text(), "0.00");
    f.Command9_Click();
    EXPECT_EQ(ui.lastText(), "“张数”只能是整数：2x");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'Q1' AND 开票日期 IS NOT NULL"), 0);
    f.Text7->setText("2");
    EXPECT_EQ(f.Text11->text(), "20.00");
    f.Text8->setText("停车卡");
    f.Text5[0]->setText("张三");
    f.Command9_Click();
    EXPECT_TRUE(ui.texts().contains("请确认以下的数据：\n1) 付款人：长江路号101室 张三\n2) 项目：物业管理费\n3) 总张数：2\n"
                                    "4) 总金额：20.00\n5) 税率：0.06\n\n是否继续？\n"));
    // The payer of a linked quota sale is the address and the name; the payer box stays.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'Q1' AND 票据编号 IN ('00000102', '00000103') AND 金额 = 10 AND 税额 = 0.57 "
                    "AND 收款方式 = '现金' AND 付款人 = '长江路号101室 张三' AND ZH_ID = ? AND 开票日期 IS NOT NULL", {zh1_}), 2);
    EXPECT_EQ(f.Text5[0]->text(), "张三");
    EXPECT_EQ(count("票据 WHERE 票据编号 = '00000101' AND 开票日期 IS NULL"), 1);
    // One line for each number sold, at the face value of 10. The tax is worked out for the single
    // receipt and not for the 20.00: 10 - 10 / 1.06 = 0.566, stored as 0.57.
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'Q1' AND 项目 = '物业管理费' AND 摘要 = '停车卡' AND 非日常 = 1 "
                    "AND 金额 = 10 AND 税率 = 0.06"), 2);
    EXPECT_EQ(f.List3->count(), 0);
    EXPECT_EQ(f.Text7->text(), "0");
}

TEST_F(FrontDeskCollect, GeneratedLayoutRecordsItsNextNumberWithoutPrinting) {
    // The numbers of this layout are not laid in beforehand: the next one follows from the last
    // 流水号. With 16 stored it is 17, written as 00000017 and inserted as a new row.
    db().exec("INSERT INTO 票据自定义格式 (编号字, 格式名称, 部门编号, 票据管理) VALUES ('QD', '前台收据', 'D01', 0)");
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号, 流水号) VALUES ('QD', '00000016', 16)");
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    const int layout = f.Combo2->findText("QD 前台收据");
    ASSERT_GE(layout, 0);
    f.Combo2->setCurrentIndex(layout);
    f.Combo2_Click();
    f.Check6->setChecked(true);
    f.Check6_Click();
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "收款记录处理完成！");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'QD' AND 票据编号 = '00000017' AND 流水号 = 17 AND 金额 = 353.5 "
                    "AND 开票部门编号 = 'D01' AND 无需打印票据 = 1"), 1);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '00000017' AND 票据入库单编号 = 'QD'"), 4);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'QD' AND 票据编号 = '00000017'"), 2);
    EXPECT_EQ(f.Combo5->currentText(), "QD 自定义票据");
}

// Stands in for the print screens: records what the cashier hands over and answers
// with `answer` (left empty: nothing was printed).
struct FakePrintScreen {
    std::optional<ReceiptPrintRequest> seen;
    std::optional<PrintResult> answer;
    int opened = 0;
};
FakePrintScreen& FakePrint() {
    static FakePrintScreen fake;
    return fake;
}
// Resets the fake, so opened, seen and answer start empty. The result has to be kept in a
// variable: as a discarded temporary it would unregister the screen at once, before the form could
// open it.
[[nodiscard]] ScreenRegistration RegisterFakePrintScreen(const QString& name) {
    FakePrint() = {};
    RegisterScreen(name, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        FakePrintScreen& fake = FakePrint();
        ++fake.opened;
        // The answer goes back through the pointer in the request, so it is in place before the
        // dialog even runs. A request of another type gives null and leaves seen empty.
        if (const auto* req = RequestAs<ReceiptPrintRequest>(r)) {
            fake.seen = *req;
            *req->result = fake.answer;
        }
        auto* d = new QDialog;
        // The timer fires once the modal loop is running and closes the dialog by itself; without
        // it the test would wait for a user.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    return {name};
}

TEST_F(FrontDeskCollect, PrintRouteHandsTheReceiptOverAndSavesItsResult) {
    const auto fake = RegisterFakePrintScreen(QStringLiteral("frm增值税发票打印"));
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    ASSERT_EQ(f.Combo2->currentText(), "01 收据");
    ASSERT_FALSE(f.Check6->isChecked());

    // Closed without printing: nothing written, the receipt stays for another try.
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    EXPECT_EQ(FakePrint().opened, 1);
    ASSERT_TRUE(FakePrint().seen);
    // A reference into the shared fake, which the next opening writes over; whatever concerns the
    // first request has to be checked before that.
    const ReceiptPrintRequest& seen = *FakePrint().seen;
    EXPECT_EQ(seen.role, "前台收款");
    EXPECT_EQ(seen.receiptTypeText, "01 收据");
    EXPECT_EQ(seen.officeText, f.Combo3->currentText());
    EXPECT_EQ(seen.receipt.kind, ReceiptKind::ManagedBook);
    ASSERT_EQ(seen.receipt.lines.lines.size(), 2u);
    EXPECT_EQ(seen.receipt.lines.total.toString(), "353.50");
    EXPECT_EQ(seen.receipt.header.payer, "张三");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 0);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 1);  // the fixture's 00000011
    EXPECT_EQ(f.MSFlexGrid2->rows(), 3);

    // An answer without a book counts as nothing printed.
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '00000002'").toLongLong();
    FakePrint().answer = PrintResult{"", "00000002", id};
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 0);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 IS NULL", {id}), 1);
    EXPECT_EQ(f.MSFlexGrid2->rows(), 3);

    // Printed on B1 00000002: lines, receipt row and postings are saved; the payer is listed anew.
    FakePrint().answer = PrintResult{"B1", "00000002", id};
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    EXPECT_EQ(FakePrint().opened, 3);
    // The print screen decides on the number: 00000002 is saved although 00000001 is still free.
    // The two fruitless tries before have left the four ticks usable, so this click collects all
    // of them.
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 IS NOT NULL AND 金额 = 353.5 AND 付款人 = '张三' AND 收款方式 = '现金'", {id}), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ? AND 非日常 = 0", {id}), 2);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 发票号码 = '00000002' AND 票据入库单编号 = 'B1' AND ZJ_SKRQ IS NOT NULL", {zh1_}), 4);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    EXPECT_FALSE(f.Command16->isEnabled());
    EXPECT_TRUE(f.Command4->isEnabled());
}

TEST_F(FrontDeskCollect, PrintFileRouteRefusesMoreThanFiveLines) {
    const auto fake = RegisterFakePrintScreen(QStringLiteral("frm打印文件导出"));
    addReceiptType("05", "机打收据", 0, 1);
    // Different prices keep the water rows apart: 35.50, 40, 41 and 42 make four lines, and the
    // three equal fees together are the fifth, which is still accepted.
    for (int i = 0; i < 3; ++i) addReceivable(zh1_, "02", QStringLiteral("20240%1").arg(i + 2), QString::number(40 + i));
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);
    f.MSFlexGrid1_Click(f.MSFlexGrid1->rows() - 1, 2, true);
    f.Command17_Click();
    f.Combo2->setCurrentIndex(f.Combo2->findText("05 机打收据"));
    f.Combo2_Click();
    ASSERT_EQ(f.MSFlexGrid2->rows(), 6);  // five lines: 35.5, 40, 41, 42 and the fee
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    EXPECT_EQ(FakePrint().opened, 1);
    ASSERT_TRUE(FakePrint().seen);
    EXPECT_EQ(FakePrint().seen->receipt.kind, ReceiptKind::PrintFile);

    // 43 makes a sixth line. The refusal has to come before the print screen is opened, which is
    // why opened stays at 1.
    addReceivable(zh1_, "02", "202406", "43");
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);
    f.MSFlexGrid1_Click(f.MSFlexGrid1->rows() - 1, 2, true);
    ASSERT_EQ(f.MSFlexGrid2->rows(), 7);
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "票据项目超过5行，不能打印该票据");
    EXPECT_EQ(FakePrint().opened, 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 0);
}

// The cashier prints on the department's layout through the real print screen: the PDF
// carries the receipt at the layout's millimetres and the collection is posted.
TEST_F(FrontDeskCollect, LayoutReceiptIsPrintedThroughTheCashierAtTheLayoutsPlaces) {
    RegisterReceiptLayoutScreens();
    const ScreenRegistration designer{QStringLiteral("frm自定义票据格式设置")}, printer{QStringLiteral("frm自定义票据打印")};
    const qint64 layout = db().insertReturningId(
        "INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
        "VALUES ('D01', '前台收据', 120, 180, 'QD', 0, 0) RETURNING ID");
    const QString sql = "INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) "
                        "VALUES (?, ?, ?, ?, ?, ?, '宋体', 10.5, 0)";
    // One 项目 and one 金额 field for each of the two receipt lines, placed at T = 38 and T = 46.
    for (int r : {1, 2}) {
        db().exec(sql, {layout, "项目", 15, 30 + 8 * r, 50, r});
        db().exec(sql, {layout, "金额", 120, 30 + 8 * r, 30, r});
    }
    db().exec(sql, {layout, "付款人", 30, 20, 60, 1});
    db().exec(sql, {layout, "票据编号", 130, 10, 40, 1});
    db().exec(sql, {layout, "合计金额", 120, 90, 30, 1});

    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    f.Combo2->setCurrentIndex(f.Combo2->findText(QStringLiteral("QD 前台收据")));
    f.Combo2_Click();
    ASSERT_FALSE(f.Check6->isChecked());

    // The process id keeps test runs side by side from sharing the file, and removing it first
    // keeps an older PDF from passing for this one.
    const QString pdf = QDir(QDir::tempPath()).filePath(QStringLiteral("tv_cashier_layout_%1.pdf").arg(QCoreApplication::applicationPid()));
    QFile::remove(pdf);
    // The timer has to be queued before Command1_Click, which does not return while the print
    // screen is open; it fires inside that modal loop. If another window or none is active then,
    // pressed stays false and the ASSERT shows the last message.
    bool pressed = false;
    // While the print screen runs modally: print to the PDF and confirm it came out.
    QTimer::singleShot(0, [&] {
        auto* screen = dynamic_cast<frm自定义票据打印*>(QApplication::activeModalWidget());
        if (!screen) return;
        screen->printer().setOutputFormat(QPrinter::PdfFormat);
        screen->printer().setOutputFileName(pdf);
        pressed = true;
        screen->Command1_Click();
    });
    ui.answers = {MsgResult::Yes, MsgResult::Yes};  // 开始打印？ and 正常打印了？
    f.Command1_Click();
    ASSERT_TRUE(pressed) << ui.lastText().toStdString();

    // No QD number exists yet, so the numbering begins at 00000001. B1 has a number of the same
    // text, hence the book in the query.
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'QD' AND 票据编号 = '00000001'").toLongLong();
    ASSERT_GT(id, 0) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 IS NOT NULL AND 金额 = 353.5 AND 付款人 = '张三'", {id}), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ?", {id}), 2);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 发票号码 = '00000001' AND 票据入库单编号 = 'QD' AND ZJ_SKRQ IS NOT NULL", {zh1_}), 4);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);

    const QList<PdfWord> words = PdfWordsInMm(pdf);
    auto at = [&](const QString& word) -> std::optional<QPointF> {
        // Takes the first match and its top left corner; a word that is not in the PDF gives
        // nullopt, and the ASSERT then stops the test before the point is read.
        const QList<PdfWord> named = WordsNamed(words, word);
        if (named.isEmpty()) return std::nullopt;
        return QPointF(named[0].xMin, named[0].yMin);
    };
    const auto number = at(QStringLiteral("00000001"));
    ASSERT_TRUE(number);
    // 130 and 10 are L and T of the 票据编号 field stored above; a print that was scaled or shifted by
    // more than a millimetre would fail here.
    EXPECT_NEAR(number->x(), 130, 1);
    EXPECT_NEAR(number->y(), 10, 1);
    const auto payer = at(QStringLiteral("张三"));
    ASSERT_TRUE(payer);
    EXPECT_NEAR(payer->x(), 30, 1);
    EXPECT_NEAR(payer->y(), 20, 1);
    QFile::remove(pdf);
}

// The other-items mode prints a typed receipt: its lines and row are saved, no receivable is
// touched, and after a tax invoice the screen is back in the daily-receivable mode.
TEST_F(FrontDeskCollect, OtherItemsReceiptPrintedAsATaxInvoiceLeavesTheReceivablesAlone) {
    const auto fake = RegisterFakePrintScreen(QStringLiteral("frm增值税发票打印"));
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.Command17_Click();
    f.Command4_Click();
    ASSERT_EQ(f.Command4->text(), kOtherItemsOff);
    f.TreeView3_NodeClick(CashierTestNode(f.TreeView3, "X01"));
    f.MSFlexGrid2_Click(1, 5);
    f.Text4->setText("53");
    f.Text4_Enter();
    ASSERT_TRUE(f.Command16->isEnabled());

    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '00000003'").toLongLong();
    // The answer names the last number of B1, which shows that the save follows the print screen
    // and not the first free number.
    FakePrint().answer = PrintResult{"B1", "00000003", id};
    f.Command16_Click();
    ASSERT_EQ(FakePrint().opened, 1);
    EXPECT_TRUE(FakePrint().seen->receipt.otherItems);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 金额 = 53 AND 非日常 = 1", {id}), 1);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 IS NOT NULL AND 金额 = 53", {id}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR 发票号码 IS NOT NULL"), 0);
    EXPECT_EQ(f.Command4->text(), kOtherItemsOn);
    EXPECT_TRUE(f.MSFlexGrid1->isEnabled());
    EXPECT_EQ(f.MSFlexGrid1->rows(), 5);  // the open receivables are all still listed
    EXPECT_FALSE(f.Command16->isEnabled());
}
