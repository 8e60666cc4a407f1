/*
 * Takes one split through two live screens: the cashier's grid opens the dialog, a timer queued
 * beforehand plays the clerk inside it, and the grid is then compared with table WYZJ. The
 * household has two open months, so the tick and the total of the untouched one can be followed
 * across the split. The checks tie together the parts shown, their sum and the stored rows.
 */
#include "collection/front_desk_form.h"
#include "collection_fixture.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "receivables/register_adjustment.h"
#include "receivables/split_form.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

// A split taken through the cashier: the dialog opens on the clicked row, the
// cashier types the amounts and saves, and the cashier's list shows the parts.
class FrontDeskSplit : public CollectionTest {};

TEST_F(FrontDeskSplit, SplitPartsAreListedAndAddUp) {
    RegisterAdjustmentScreens();
    const qint64 source = addReceivable(zh1_, "01", "202401", "100");
    addReceivable(zh1_, "01", "202402", "106");
    frm前台收款处理 f(db());
    f.Combo3->setCurrentIndex(1);
    f.Combo3_Click();
    QTreeWidgetItem* b = f.TreeView1->topLevelItem(0);
    ASSERT_TRUE(b);
    f.TreeView1_NodeClick(b);
    ASSERT_GE(b->childCount(), 1);
    f.TreeView1->setCurrentItem(b->child(0));
    f.TreeView1_NodeClick(b->child(0));
    FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 3);
    // The last column holds the receivable's ZJ_ID, so this proves that row 1 is the 100 yuan row
    // split below.
    ASSERT_EQ(g.textMatrix(1, g.cols() - 1).toLongLong(), source);
    // The other row is ticked before the split and stays ticked after it.
    f.MSFlexGrid1_Click(2, 2);
    ASSERT_EQ(f.Text1[0]->text(), "106.00");

    bool seen = false;
    // Queued before the click, because the click returns only after the dialog is closed; the
    // timer fires in the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<frm应收金额调整*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        EXPECT_EQ(d->Text1->text(), "100.00");
        EXPECT_EQ(d->MSFlexGrid1->textMatrix(1, 3), "100");
        d->MSFlexGrid1->setRow(1);
        d->MSFlexGrid1_Click();
        d->Text2->setText("60");
        d->Text2_Change();
        d->Command1_Click();
        d->Text2->setText("40");
        d->Text2_Change();
        EXPECT_EQ(d->Text3->text(), "100.00");
        EXPECT_EQ(d->Text4->text(), "0.00");
        ui.answers = {MsgResult::Yes};
        d->Command3_Click();
        // If the save was refused the dialog is still open, and the click that opened it would
        // never return.
        if (d->isVisible()) d->reject();
    });
    f.MSFlexGrid1_Click(1, 6);
    ASSERT_TRUE(seen);
    EXPECT_EQ(ui.lastText(), "确认要保存修改数据？");

    const int last = g.cols() - 1;
    QList<qint64> ids;
    Money total;
    QStringList amounts;
    for (int r = 1; r < g.rows(); ++r) {
        if (g.textMatrix(r, 3) != "202401") continue;
        ids << g.textMatrix(r, last).toLongLong();
        amounts << g.textMatrix(r, 4);
        total += Money::Parse(g.textMatrix(r, 4));
    }
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(f.Text1[0]->text(), "106.00");
    for (int r = 1; r < g.rows(); ++r)
        EXPECT_EQ(g.textMatrix(r, 1), g.textMatrix(r, 3) == "202402" ? "√" : "") << r;
    EXPECT_TRUE(ids.contains(source));
    amounts.sort();
    EXPECT_EQ(amounts, QStringList({"40.00", "60.00"}));
    EXPECT_EQ(total, Money::Yuan(100));
    EXPECT_EQ(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202401'", {zh1_}).toDouble(), 100.0);
    // One part keeps the original ZJ_ID and the other is a new row; the new one, wherever it is
    // listed, carries the remark.
    EXPECT_EQ(text("SELECT ZJ_BZ FROM WYZJ WHERE ZJ_ID = ?", {ids[0] == source ? ids[1] : ids[0]}), "拆分");
}
