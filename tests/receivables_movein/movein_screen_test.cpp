/*
 * Runs the move-in charge screen Frm进户收费 from the request that opens it to the rows it stores in
 * WYZJ. A request names office, household and area; the screen loads that household's charges into
 * Grid3, takes more rows from a list or from the keyboard, and writes them with Command2. Rows
 * already collected or put on a receipt are shown read-only and passed over by a save. Several
 * tests prepare stored rows with ExpandMoveInList and SaveMoveInCharges before opening the screen,
 * since it reads the table when it is activated.
 */
#include "common/capitals.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/screens_requests.h"
#include "households/register.h"
#include "households/register_form.h"
#include "movein_fixture.h"
#include "receivables/movein_charges_form.h"
#include "receivables/register.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class MoveInScreen : public MoveInTest {
protected:
    void SetUp() override {
        MoveInTest::SetUp();
        makeList();
    }
    // Calls Form_Activate itself, so that loading does not depend on the window system activating
    // the window. The screen goes on using `on` for its saves, so that connection must outlive the
    // returned pointer.
    std::unique_ptr<Frm进户收费> open(Db& on, qint64 household) {
        auto s = std::make_unique<Frm进户收费>(
            on, ScreenRequest{.request = MoveInChargesRequest{.office = "01", .householdId = household, .area = "85.5"}});
        s->show();
        s->Form_Activate();
        return s;
    }
    // Puts the rows of the first list into the grid; they stay unsaved until Command2 is clicked.
    static void chooseList(Frm进户收费& s) {
        s.Combo1->setCurrentIndex(0);
        s.调用();
    }
    // Starts at 1 because row 0 holds the titles.
    static QStringList column(FlexGrid* g, int col) {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
};

TEST_F(MoveInScreen, RegisterOpensItAndUnsavedRowsAreKeptOrTheClerkIsAsked) {
    // Screens are opened and found by name, so both groups must be registered before the first one
    // is shown.
    RegisterHouseholdScreens();
    RegisterReceivablesScreens();
    ShowScreen("frm业主及使用人信息管理");
    auto* reg = dynamic_cast<frm业主及使用人信息管理*>(FindOpenScreen("frm业主及使用人信息管理"));
    ASSERT_NE(reg, nullptr);
    reg->Combo1->setCurrentIndex(reg->Combo1->findData("01"));
    // Tree keys are made from table ids: ID followed by the L_ID for the building, and the room's
    // id followed by S.
    reg->TreeView1_NodeClick(reg->findNode(QStringLiteral("ID%1").arg(db().scalar("SELECT L_ID FROM 室表").toLongLong())));
    reg->TreeView1_NodeClick(reg->findNode(QStringLiteral("%1S").arg(room)));
    ASSERT_TRUE(reg->Command1->isEnabled());
    reg->Command1_Click();
    auto* s = dynamic_cast<Frm进户收费*>(FindOpenScreen("Frm进户收费"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->officeCode(), "01");
    EXPECT_EQ(s->householdKey(), zh);
    EXPECT_EQ(s->areaText(), "85.5");
    s->Form_Activate();
    // One row is the title row alone: nothing is charged yet, so there is nothing to save either.
    EXPECT_EQ(s->Grid3->rows(), 1);
    EXPECT_FALSE(s->Command2->isEnabled());
    chooseList(*s);
    EXPECT_EQ(column(s->Grid3, 4), (QStringList{"3420.00", "200.00", "105.00"}));
    // 3420.00 + 200.00 + 105.00 = 3725.00.
    EXPECT_EQ(s->Text1->text(), "3725.00");
    chooseList(*s);  // the same list again adds nothing twice
    EXPECT_EQ(s->Grid3->rows(), 4);
    EXPECT_TRUE(ui.lastText().contains("未重复调入"));

    // Another household handed over asks before the unsaved rows go.
    ui.answers = {MsgResult::Cancel};
    const qint64 other = MakeHousehold(db(), {.room = room, .name = "李四", .note = "迁出"});
    s->takeRequest({.request = MoveInChargesRequest{.office = "01", .householdId = other, .area = "60"}});
    EXPECT_EQ(ui.lastText(), "当前业户的进户收费尚未保存，是否保存？");
    EXPECT_EQ(s->householdKey(), zh);
    EXPECT_EQ(s->Grid3->rows(), 4);
    // The refused request left the rows in place, so they can still be saved, and for the
    // household they were made for.
    s->Command2_Click();
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {zh}), 3);
    EXPECT_FALSE(s->hasUnsavedChanges());
    // The same request goes through without a question now, as nothing is unsaved. The new
    // household has no charges, which leaves the title row.
    s->takeRequest({.request = MoveInChargesRequest{.office = "01", .householdId = other, .area = "60"}});
    EXPECT_EQ(s->householdKey(), other);
    EXPECT_EQ(s->Grid3->rows(), 1);
    // Both pointers come from the open-screen lookup and are not owned by the test, so the screens
    // have to be closed explicitly.
    s->close();
    reg->close();
}

TEST_F(MoveInScreen, ARowAddedByKeyboard) {
    auto s = open(db(), zh);
    ASSERT_TRUE(ActivateWindow(s.get()));
    PressOn(s->Command1, Qt::Key_Return);  // 新增
    EXPECT_EQ(s->Command1->text(), "取消新增");
    EXPECT_TRUE(FocusComesTo(s->Command7));
    PressKey(s->Command7, Qt::Key_Return);  // the item list
    EXPECT_TRUE(FocusComesTo(s->List1));
    PressKey(s->List1, Qt::Key_Down);
    PressKey(Qt::Key_Return);  // 11 清洁费
    EXPECT_TRUE(FocusComesTo(s->Text2));
    EXPECT_EQ(s->Text2->text(), "11 清洁费");
    EXPECT_EQ(s->Grid3->textMatrix(1, 6), "510109");
    // Return walks the editor along the row: item, quantity in column 2, unit price, amount in
    // column 4, then the receipt kind in column 7, skipping the subject columns 5 and 6.
    PressKey(Qt::Key_Return);
    EXPECT_EQ(s->Grid3->col(), 2);
    // The quantity is checked key by key: the 2 is kept and the x is refused with a message.
    TypeText(s->Text2, "2x");
    EXPECT_EQ(ui.lastText(), "只能输入数字和小数点");
    EXPECT_EQ(s->Text2->text(), "2");
    PressKey(Qt::Key_Return);
    TypeText(s->Text2, "15x");  // a unit price takes any key; the save reads it
    EXPECT_EQ(s->Text2->text(), "15x");
    s->Text2->setText("15");
    PressKey(Qt::Key_Return);
    // Quantity 2 times unit price 15 gives 30.00, filled in on leaving the price.
    EXPECT_EQ(s->Grid3->textMatrix(1, 4), "30.00");
    EXPECT_EQ(s->Grid3->col(), 4);
    PressKey(Qt::Key_Return);  // column 4 goes on to 7
    EXPECT_EQ(s->Grid3->col(), 7);
    EXPECT_TRUE(FocusComesTo(s->Command8));
    PressKey(s->Command8, Qt::Key_Return);
    PressKey(Qt::Key_Return);  // 发票
    PressKey(Qt::Key_Return);  // completes the row
    // The number in column 0 marks a completed row; the new row waiting below it has none.
    EXPECT_EQ(s->Grid3->textMatrix(1, 0), "1");
    ASSERT_EQ(s->Grid3->rows(), 3);  // the next new row waits
    EXPECT_EQ(s->Grid3->textMatrix(2, 0), "");
    s->Command1_Click();  // 取消新增 drops it
    EXPECT_EQ(s->Grid3->rows(), 2);
    PressOn(s->Command2, Qt::Key_Return);
    // Column 9 carries the ZJ_ID once the row is stored. An empty cell converts to 0, so the next
    // check stops the test if the save did nothing.
    const qint64 id = s->Grid3->textMatrix(1, 9).toLongLong();
    ASSERT_NE(id, 0);
    EXPECT_EQ(wyzj("ZJ_LX", id).toString(), "11");
    EXPECT_EQ(wyzj("实耗数", id).toDouble(), 2.0);
    EXPECT_EQ(wyzj("票据类型", id).toString(), "发票");
    EXPECT_EQ(Money::FromVariant(wyzj("ZJ_JE", id)), Money::Yuan(30));
}

TEST_F(MoveInScreen, CollectedRowsAreReadOnlyAndDeletesRenumber) {
    QList<MoveInChargeRow> rows = ExpandMoveInList(LoadMoveInListItems(db(), "DC01"), "85.5", {}).rows;
    // The save writes the new ids back into `rows`; the statements below use them to reach single
    // charges.
    SaveMoveInCharges(db(), ledger::CurrentActor(), "01", zh, rows);
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-15', 发票号码 = '00000001' WHERE ZJ_ID = ?", {rows[0].zjId});
    auto s = open(db(), zh);
    ASSERT_EQ(s->Grid3->rows(), 4);
    EXPECT_EQ(s->Grid3->cellBackColor(1, 1), QColor(220, 232, 210));
    EXPECT_EQ(s->Grid3->textMatrix(1, 8), "00000001");
    s->Grid3->setRow(1);
    s->Grid3->setCol(2);
    s->Grid3_Click();
    EXPECT_FALSE(s->Text2->isVisible());
    EXPECT_FALSE(s->Command3->isEnabled());
    s->Grid3->setRow(2);
    s->Grid3->setCol(5);
    s->Grid3_Click();
    EXPECT_EQ(s->Grid3->col(), 4);  // the subject columns edit the amount
    EXPECT_TRUE(s->Command3->isEnabled());
    s->Command3_Click();
    EXPECT_EQ(ui.lastText(), "是否要删除11 清洁费?");
    EXPECT_EQ(column(s->Grid3, 0), (QStringList{"1", "2"}));
    // The deletion reaches the table at once, without a click on Command2.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {zh}), 2);
    // 3725.00 less the deleted 200.00.
    EXPECT_EQ(s->Text1->text(), "3525.00");
    // The collected row was passed over by a save and stays as it was.
    s->Command2_Click();
    EXPECT_TRUE(wyzj("ZJ_SKRQ", rows[0].zjId).toString() == "2024-03-15");
}

TEST_F(MoveInScreen, SecondWorkstationIsToldAndKeepsItsRows) {
    QList<MoveInChargeRow> rows = ExpandMoveInList(LoadMoveInListItems(db(), "DC01"), "85.5", {}).rows;
    SaveMoveInCharges(db(), ledger::CurrentActor(), "01", zh, rows);
    auto second = openSecond();
    // Both screens must have loaded before either one saves. Otherwise b would read the amount
    // already changed by a, and there would be no conflict to report.
    auto a = open(db(), zh);
    auto b = open(*second, zh);
    a->Grid3->setTextMatrix(2, 4, "220");
    a->Command2_Click();
    b->Grid3->setTextMatrix(2, 4, "230");
    b->Command2_Click();
    EXPECT_TRUE(ui.lastText().contains("其他工作站修改")) << ui.lastText().toStdString();
    // The refused save leaves the typed amount in the grid, so the clerk does not have to enter it
    // again.
    EXPECT_EQ(b->Grid3->textMatrix(2, 4), "230");
    EXPECT_EQ(Money::FromVariant(wyzj("ZJ_JE", rows[1].zjId)), Money::Yuan(220));
    // ZJ_DX holds the amount in Chinese capitals and must change together with ZJ_JE, or the
    // charge would state two different sums.
    EXPECT_EQ(wyzj("ZJ_DX", rows[1].zjId).toString(), AmountInChineseCapitals("220.00"));
}

// A row on a receipt not yet paid is no open receivable either: it shows read-only as a
// collected one does, and a save passes over it without any refusal.
TEST_F(MoveInScreen, AnInvoicedUncollectedRowIsReadOnly) {
    QList<MoveInChargeRow> rows = ExpandMoveInList(LoadMoveInListItems(db(), "DC01"), "85.5", {}).rows;
    SaveMoveInCharges(db(), ledger::CurrentActor(), "01", zh, rows);
    // ZJ_SKRQ is left untouched here, so the receipt data alone must be enough to close the row.
    db().exec("UPDATE WYZJ SET 发票号码 = '00000002', 票据入库单编号 = 'SJ01' WHERE ZJ_ID = ?", {rows[0].zjId});
    const QList<MoveInChargeRow> loaded = LoadMoveInCharges(db(), zh);
    EXPECT_FALSE(loaded[0].open);
    EXPECT_TRUE(loaded[1].open);
    auto s = open(db(), zh);
    EXPECT_EQ(s->Grid3->cellBackColor(1, 1), QColor(220, 232, 210));
    s->Grid3->setRow(1);
    s->Grid3->setCol(4);
    s->Grid3_Click();
    EXPECT_FALSE(s->Text2->isVisible());
    EXPECT_FALSE(s->Command3->isEnabled());
    // Even with its amount changed in the grid, the save passes over it.
    s->Grid3->setTextMatrix(1, 4, "1.00");
    // setTextMatrix got round the editor that the click refused to open, so this shows that the
    // save itself skips the row and does not count on the screen's lock.
    s->Command2_Click();
    // Other messages are allowed; what must not appear is the conflict text, since a skipped row
    // is no conflict.
    for (const QString& text : ui.texts()) EXPECT_FALSE(text.contains("其他工作站")) << text.toStdString();
    EXPECT_NE(Money::FromVariant(wyzj("ZJ_JE", rows[0].zjId)), Money::Yuan(1));
}
