/*
 * Builds the data and the hand movements shared by the cashier screen's tests. Each test starts
 * from two books, two payment methods, four open receivables of zh1_ (353.50 together) and one of
 * zh2_ (90), and drives the form by setting a widget and then calling its handler.
 * FrontDeskCollect adds the way from a chosen payer to an open receipt panel with a book picked.
 */
#pragma once
#include "collection/front_desk_form.h"
#include "collection_fixture.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include <QComboBox>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QTreeWidget>

// The cashier screen driven offscreen: office, payer, ticks, merge, receipt choice.
class FrontDeskScreen : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        addReceiptType("01", "收据");
        addReceiptType("02", "发票", 0, 0, 1);
        addMethod("现金");
        addMethod("银行卡");
        addBook("B1", "01", "D01", 1, 3);
        addBook("B2", "01", "D01", 11, 2);
        // Leaves 00000012 as B2's one free number, since 00000011 counts as issued.
        db().exec("UPDATE 票据 SET 开票日期 = '2024-01-01' WHERE 票据编号 = '00000011'");
        addReceivable(zh1_, "01", "202401", "106");
        addReceivable(zh1_, "01", "202402", "106");
        addReceivable(zh1_, "01", "202403", "106");
        addReceivable(zh1_, "02", "202401", "35.5");
        addReceivable(zh2_, "01", "202401", "90");
    }
    void TearDown() override {
        gAllOffices = false;
        CollectionTest::TearDown();
    }
    // Chooses office 01 and the household of the building's `index`th room.
    void choosePayer(frm前台收款处理& f, int index) {
        f.Combo3->setCurrentIndex(1);
        f.Combo3_Click();
        ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
        QTreeWidgetItem* b = f.TreeView1->topLevelItem(0);
        f.TreeView1_NodeClick(b);
        ASSERT_EQ(b->childCount(), 2);
        f.TreeView1->setCurrentItem(b->child(index));
        f.TreeView1_NodeClick(b->child(index));
    }
    static QStringList Column(const FlexGrid& g, int col) {
        QStringList out;
        for (int r = 1; r < g.rows(); ++r) out << g.textMatrix(r, col);
        return out;
    }
};

class FrontDeskCollect : public FrontDeskScreen {
protected:
    // Office 01, 张三, every receivable ticked, the receipt panel open on "01 收据".
    void tickAllOfZhang(frm前台收款处理& f) {
        choosePayer(f, 0);
        f.MSFlexGrid1_Click(1, 2);
        // Row 4 is the last of zh1_'s rows, so added receivables would stay unticked.
        f.MSFlexGrid1_Click(4, 2, true);
        f.Command17_Click();
    }
    void recordWithoutPrinting(frm前台收款处理& f, int book) {
        f.Check6->setChecked(true);
        f.Check6_Click();
        f.Combo5->setCurrentIndex(book);
        f.Combo5_Click();
    }
    QString today() const { return Today().toString("yyyy-MM-dd"); }
};

// Registered for one test; the registration goes with it.
struct ScreenRegistration {
    QString name;
    // Keep the object as long as the screen is needed.
    ~ScreenRegistration() { UnregisterScreen(name); }
};
