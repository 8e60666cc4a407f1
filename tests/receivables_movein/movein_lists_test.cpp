/*
 * Exercises the move-in charge lists twice over one test database: first through the plain check,
 * load and save functions, then through the form frm进户收费清单设置, driven by keys and direct calls of
 * its click methods. What the functions or the form write is read back by SQL or a fresh load, so
 * a correct grid alone does not pass for a correct table. db() and openSecond() play two
 * workstations on the same data. Questions the form asks take their answers from ui.answers, which
 * has to be filled before the action that asks; the texts shown are read from ui afterwards.
 */
#include "common/flex_grid.h"
#include "support/wait.h"
#include "movein_fixture.h"
#include "receivables/movein_lists.h"
#include "receivables/movein_lists_form.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

class MoveInLists : public MoveInTest {};

TEST(MoveInItemChecks, ItemThenAmountThenDefaultQuantity) {
    struct Case {
        bool item;
        const char* amount;
        const char* quantity;
        const char* message;  // "" when accepted
    };
    // The first row lacks both an item and a usable amount, and its message shows that the item is
    // checked first. 0.004 is refused as zero because it comes to 0.00 at two decimals, while a
    // negative amount such as -12.5 passes.
    const Case cases[] = {
        {false, "0", "", "请选择收费项目"}, {true, "", "", "请输入金额"},       {true, "0.00", "", "请输入金额"},
        {true, "abc", "", "请输入金额"},      {true, "0.004", "", "请输入金额"},  {true, "-12.5", "", ""},
        {true, "12", "二", "默认数量必须是数字"}, {true, "12", "2.5", ""},
    };
    for (const Case& c : cases) {
        auto p = CheckMoveInItem(c.item, c.amount, c.quantity);
        // An accepted item gives no result, mapped here to a null QString, which Qt compares equal
        // to the empty text made from "".
        EXPECT_EQ(p ? p->message : QString(), QString::fromUtf8(c.message)) << c.amount << " " << c.quantity;
    }
    // Half a cent goes up, so 12.345 becomes 12.35. An empty quantity stays unset instead of
    // turning into 0.
    const MoveInListItem i = MoveInItemFrom({"05", "维修基金", "专项维修资金", "2181"}, "12.345", MoveInPricing::ByArea, "",
                                            "收据");
    EXPECT_EQ(i.amount, Money::Parse(u"12.35"));
    EXPECT_FALSE(i.defaultQuantity);
}

TEST_F(MoveInLists, OnlyMoveInItemsInUseWithASubjectAreOffered) {
    QStringList codes;
    for (const MoveInItemChoice& c : LoadMoveInItemChoices(db())) codes << c.code;
    // The comparison covers the order too. The screen test below relies on it when it picks items
    // by index: 0 is 05 and 2 is 31.
    EXPECT_EQ(codes, (QStringList{"05", "11", "31"}));
    EXPECT_EQ(LoadMoveInItemChoices(db()).first().subjectName, "专项维修资金");
}

TEST_F(MoveInLists, CodesAreUniqueOverAllOfficesAndADeletedListTakesItsItems) {
    EXPECT_EQ(CheckNewMoveInList(db(), "  ", "x")->message, "请输入代号");
    EXPECT_EQ(CheckNewMoveInList(db(), "A1", " ")->message, "请输入名称");
    makeList("DC01");
    // The check is given no office, so a code used by one office is taken for the others as well.
    EXPECT_EQ(CheckNewMoveInList(db(), "DC01", "西城")->message, kListCodeTakenText);
    // A second workstation that checked before this one inserted is stopped by the index.
    EXPECT_THROW(AddMoveInList(*openSecond(), "03", "DC01", "西城"), ConcurrencyError);
    // The code is stored exactly as passed, blanks included. Blanks count as a missing code only
    // when there is nothing else, as in the first check above.
    const qint64 spaced = AddMoveInList(db(), "03", " X1 ", "带空格");
    EXPECT_EQ(db().scalar("SELECT 代号 FROM 进户收费清单 WHERE ID = ?", {spaced}).toString(), " X1 ");

    const qint64 id = db().scalar("SELECT ID FROM 进户收费清单 WHERE 代号 = 'DC01'").toLongLong();
    // Items are tied to their list by its code, not by its ID. Items left behind here would turn
    // up under the next list created with the same code.
    DeleteMoveInList(db(), id);
    EXPECT_EQ(count("进户收费清单明细"), 0);
    // A new list of the old code starts empty.
    AddMoveInList(db(), "03", "DC01", "新清单");
    EXPECT_TRUE(LoadMoveInListItems(db(), "DC01").isEmpty());
    // No list has this code, which is also the state after another workstation deletes the list
    // during editing. The insert has to fail, or the item would be stored where no list shows it.
    MoveInListItem orphan;
    orphan.listCode = "NONE";
    orphan.itemCode = "05";
    EXPECT_THROW(AddMoveInItem(db(), orphan), ConcurrencyError);
}

TEST_F(MoveInLists, AnItemChangedElsewhereIsNotOverwritten) {
    makeList();
    const MoveInListItem read = LoadMoveInListItems(db(), "DC01").first();
    MoveInListItem mine = read;
    mine.amount = Money::Yuan(45);
    // The last argument is the item as it was read, and the update goes through only while the
    // stored row still agrees with it. After 45 is written here, `read` is out of date, so the
    // attempt with 50 throws and 45 stays.
    UpdateMoveInItem(*openSecond(), mine, read);
    EXPECT_EQ(LoadMoveInListItems(db(), "DC01").first().amount, Money::Yuan(45));
    mine.amount = Money::Yuan(50);
    EXPECT_THROW(UpdateMoveInItem(db(), mine, read), ConcurrencyError);
    EXPECT_EQ(LoadMoveInListItems(db(), "DC01").first().amount, Money::Yuan(45));
}

TEST_F(MoveInLists, ScreenByKeyboardAddsAListAndItsItems) {
    frm进户收费清单设置 s(db());
    s.show();
    ASSERT_TRUE(ActivateWindow(&s));
    EXPECT_EQ(s.Combo1->count(), 1);
    EXPECT_EQ(s.Combo2->count(), 3);
    EXPECT_FALSE(s.Command1->isEnabled());
    s.Combo1->setCurrentIndex(0);
    // An office without lists shows the list entry at once.
    EXPECT_TRUE(s.Frame1->isVisible());
    EXPECT_TRUE(FocusComesTo(s.Text3));
    TypeText(s.Text3, "DC01");
    PressKey(Qt::Key_Return);
    TypeText(s.Text4, "住宅进户");
    PressKey(Qt::Key_Return);
    // Return has carried the focus from the code to the name and on to Command7, the button that
    // stores the list.
    EXPECT_TRUE(FocusComesTo(s.Command7));
    PressKey(s.Command7, Qt::Key_Return);
    ASSERT_EQ(s.TreeView1->topLevelItemCount(), 1);
    EXPECT_FALSE(s.Frame1->isVisible());
    EXPECT_EQ(s.TreeView1->topLevelItem(0)->text(0), "DC01 住宅进户");

    // The list without items opens the editor in adding mode.
    s.TreeView1->setCurrentItem(s.TreeView1->topLevelItem(0));
    // The caption of Command2 tells the mode: 取消添加 while an item is being added, 添加 otherwise.
    EXPECT_EQ(s.Command2->text(), "取消添加");
    EXPECT_TRUE(s.Command3->isEnabled());
    s.Command3_Click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目");
    s.Combo2->setCurrentIndex(0);
    s.Text1->setText("0");
    s.Command3_Click();
    EXPECT_EQ(ui.lastText(), "请输入金额");
    s.Option1[1]->click();  // 按建筑面积×单价
    // With pricing by floor area the quantity comes from the household, so the default quantity is
    // locked. Option1[2] further down unlocks it again.
    EXPECT_FALSE(s.Text2->isEnabled());
    s.Text1->setText("40");
    s.Command3_Click();
    // rows() counts the title row, so one item makes 2.
    ASSERT_EQ(s.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 1), "05 维修基金");
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 4), "是");
    // A row just added spells a flag that is off as 否, but the same cell is empty after the reload
    // below. Code that reads this column has to take both as no.
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 5), "否");
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 6), "40.00");
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 8), "收据");  // no receipt kind chosen
    EXPECT_EQ(s.Command2->text(), "添加");

    s.Command2_Click();
    s.Combo2->setCurrentIndex(2);
    s.Option1[2]->click();
    EXPECT_TRUE(s.Text2->isEnabled());
    s.Text1->setText("35");
    s.Text2->setText("3");
    s.Option2[0]->setChecked(true);
    s.Command3_Click();
    // count() takes the text that follows FROM, so a WHERE clause can be passed along with the
    // table name.
    ASSERT_EQ(count("进户收费清单明细 WHERE 代号 = 'DC01'"), 2);
    EXPECT_EQ(db().scalar("SELECT 默认数量 FROM 进户收费清单明细 WHERE 项目编号 = '31'").toDouble(), 3.0);

    // Chosen again, the list shows "是" and an empty cell for the flags read from the table.
    s.TreeView1->setCurrentItem(nullptr);
    // The selection was cleared first because Qt signals no change when the item that is already
    // current is set again, and the list would not be reloaded.
    s.TreeView1->setCurrentItem(s.TreeView1->topLevelItem(0));
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 5), "");
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(2, 7), "3.00");
    // A row into the editors, changed and saved over the stored item.
    s.MSFlexGrid1->setRow(2);
    s.MSFlexGrid1_Click();
    EXPECT_TRUE(s.Option1[2]->isChecked());
    EXPECT_EQ(s.Text1->text(), "35.00");
    EXPECT_TRUE(s.Option2[0]->isChecked());
    s.Text1->setText("36");
    s.Command3_Click();
    EXPECT_EQ(count("进户收费清单明细 WHERE 金额 = 36"), 1);
    // Deleting the first of two renumbers the rest.
    s.MSFlexGrid1->setRow(1);
    s.MSFlexGrid1_Click();
    // No answer is queued for this question and the item still goes, so the test's message service
    // agrees by default.
    s.Command4_Click();
    EXPECT_EQ(ui.lastText(), "确认要删除05 维修基金项目?");
    EXPECT_EQ(s.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 0), "1");
    // With the row gone nothing is loaded for deletion, so a second press cannot take the row that
    // moved up into its place.
    EXPECT_FALSE(s.Command4->isEnabled());

    // Deleting the list takes its items and shows the entry frame again.
    ui.answers = {MsgResult::Yes};
    s.Command6_Click();
    // The question joins the tree text "DC01 住宅进户" and the fixed word 进户收费清单, which is why 进户
    // stands there twice.
    EXPECT_EQ(ui.lastText(), "确认要删除DC01 住宅进户进户收费清单?");
    EXPECT_EQ(count("进户收费清单"), 0);
    EXPECT_EQ(count("进户收费清单明细"), 0);
    EXPECT_TRUE(s.Frame1->isVisible());
}

// An item changed in the editors and not saved is not dropped by another row or by closing
// without a question; saved from it, the item shown is stored, then the row chosen is shown.
TEST_F(MoveInLists, ScreenAsksBeforeAnUnsavedItemIsDropped) {
    const QString question = "进户收费项目尚未保存，是否保存？";
    // Key_Down below picks the first office in Combo1, and the list must belong to that office to
    // appear in the tree.
    const QString office = db().scalar("SELECT MIN(GYD_DH) FROM 设置管理处").toString();
    AddMoveInList(db(), office, "DC01", "住宅进户");
    const QList<MoveInItemChoice> choices = LoadMoveInItemChoices(db());
    for (int i : {0, 1}) {
        // Both items get the amount 10, so 10.00 in Text1 after the move to row 2 proves that the
        // row was loaded and the typed 88 is gone from the editor.
        MoveInListItem item = MoveInItemFrom(choices[i], "10", MoveInPricing::Fixed, "", "收据");
        item.listCode = "DC01";
        AddMoveInItem(db(), item);
    }
    frm进户收费清单设置 s(db());
    s.show();
    ASSERT_TRUE(ActivateWindow(&s));
    s.Combo1->setFocus();
    QTest::keyClick(s.Combo1, Qt::Key_Down);
    s.TreeView1->setFocus();
    QTest::keyClick(s.TreeView1, Qt::Key_Down);
    ASSERT_EQ(s.MSFlexGrid1->rows(), 3);
    s.MSFlexGrid1->setFocus();
    // The model leaves out the title row, so its row 0 is row 1 of the grid.
    s.MSFlexGrid1->setCurrentIndex(s.MSFlexGrid1->model()->index(0, 1));
    s.MSFlexGrid1_Click();
    ASSERT_EQ(s.Text1->text(), "10.00");
    s.Text1->setFocus();
    s.Text1->selectAll();
    TypeText(s.Text1, "88");
    // Cancel has to undo the move as well as keep the text. If the grid stayed on row 2, the
    // editors would hold one item while the grid marked another, and a save could hit the wrong
    // one.
    ui.answers = {MsgResult::Cancel};
    s.MSFlexGrid1->setFocus();
    QTest::keyClick(s.MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(s.MSFlexGrid1->row(), 1);
    EXPECT_EQ(s.Text1->text(), "88");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    // Both rows share the same editors, so the save of row 1 must be finished before row 2 is
    // loaded into them.
    QTest::keyClick(s.MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(s.MSFlexGrid1->textMatrix(1, 6), "88.00");
    EXPECT_EQ(count("进户收费清单明细 WHERE 金额 = 88"), 1);
    EXPECT_EQ(s.MSFlexGrid1->row(), 2);
    EXPECT_EQ(s.Text1->text(), "10.00");
    // Row 2 was loaded but not edited, so closing has nothing to ask about.
    ui.clear();
    EXPECT_TRUE(s.close());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The pricing rules stand whole beside the 票据类型 frame, not under it, at the screen's size
// and at the smallest its layout allows.
TEST_F(MoveInLists, PricingRulesAndReceiptKindDoNotOverlap) {
    frm进户收费清单设置 f(db());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Both sizes are taken before the first resize, so f.size() here is the size the form opened
    // with.
    for (const QSize size : {f.size(), f.minimumSizeHint()}) {
        f.resize(size);
        // Qt does not shrink a widget below its minimum size. Waiting for the bare requested size
        // could therefore run into the time limit.
        ASSERT_TRUE(WaitFor([&] { return f.size() == size.expandedTo(f.minimumSize()); }));
        QApplication::processEvents();
        SCOPED_TRACE(std::to_string(f.width()) + "x" + std::to_string(f.height()));
        // The buttons and the frame may have different parents, so their rectangles are brought
        // into the form's coordinates before they are compared.
        const auto place = [&](const QWidget* w) { return QRect(w->mapTo(&f, QPoint()), w->size()); };
        const QRect frame = place(f.Frame2);
        for (size_t i = 0; i < f.Option1.size(); ++i) {
            const QRadioButton* o = f.Option1[i];
            EXPECT_FALSE(place(o).intersects(frame)) << o->text().toStdString();
            // A button narrower than its size hint would have its text cut off even though nothing
            // overlaps it.
            EXPECT_GE(o->width(), o->sizeHint().width()) << o->text().toStdString();
            for (size_t j = i + 1; j < f.Option1.size(); ++j) EXPECT_FALSE(place(o).intersects(place(f.Option1[j])));
        }
    }
}
