#include "common/db.h"
#include "support/builders.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/values.h"
#include "generation_fixture.h"
#include "support/widgets.h"
#include "receivables/parking_adjustment_form.h"
#include "receivables/register.h"
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>


class ParkingAdjustmentScreen : public GenerationTest {
protected:
    // The base set-up must run first, since house1_ is used below. Space 1 gets a registration
    // tied to that household and space 2 one without ZH_ID, so that both kinds of payer can be
    // chosen.
    void SetUp() override {
        GenerationTest::SetUp();
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('31', '停车费', '停车收费')");
        db().exec("INSERT INTO 车库名 (管理处, 车库名, 车库编号) VALUES ('01', '东库', 'G1')");
        db().exec("INSERT INTO 车位说明表 (管理处, 车位名称, 车位编号, 车库编号) VALUES ('01', '一号', '1', 'G1'), "
                  "('01', '二号', '2', 'G1')");
        reg1_ = db().insertReturningId(
            "INSERT INTO 车位申请登记表 (ZH_ID, 管理处, 车库编号, 车位编号, 车位名称, 牌照号, 车主姓名) "
            "VALUES (?, '01', 'G1', '1', '一号', '粤A1', '张三') RETURNING 登记ID",
            {house1_});
        regAlone_ = db().insertReturningId(
            "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车位名称, 牌照号, 车主姓名) "
            "VALUES ('01', 'G1', '2', '二号', '粤B2', '李四') RETURNING 登记ID");
    }
    qint64 addParking(const QString& month, const QString& amount) {
        return MakeReceivable(db(), {.household = house1_, .item = "31", .month = month, .amount = Money::Parse(amount),
                                     .registration = reg1_, .capitals = "旧"});
    }
    // The handlers are called directly, so the order matters: the office click comes before the
    // search for the node, whose key is the registration id followed by Z, such as 5Z. A node not
    // found is reported with EXPECT_NE because the ASSERT macros return without a value and cannot
    // stand in a function that returns the form.
    std::unique_ptr<frm停车应收帐款调整> open() {
        auto f = std::make_unique<frm停车应收帐款调整>(db());
        ChooseByPrefix(f->Combo6, "01");
        f->Combo6_Click();
        ChooseByPrefix(f->Combo3, "31");
        QTreeWidgetItem* node = FindNodeByKey(f->TreeView1, QStringLiteral("%1Z").arg(reg1_));
        EXPECT_NE(node, nullptr);
        f->TreeView1->setCurrentItem(node);
        f->TreeView1_NodeClick(node);
        return f;
    }
    // The line is made current first because the handler works on the current one: it puts √ in
    // column 1 and loads the line into the editors.
    void click(frm停车应收帐款调整& f, int line) {
        f.MSFlexGrid1->setRow(line);
        f.MSFlexGrid1_Click();
    }
    qint64 reg1_ = 0, regAlone_ = 0;
};

TEST_F(ParkingAdjustmentScreen, IsRegisteredForTheMenu) {
    RegisterReceivablesScreens();
    EXPECT_TRUE(HasScreen("frm停车应收帐款调整"));
    EXPECT_EQ(KindOfScreen("frm停车应收帐款调整"), ScreenKind::MdiChild);
}

// Parking belongs to homes: commercial offices are not offered; a user of all offices
// finds every other office still in use, a department's user its own.
TEST_F(ParkingAdjustmentScreen, OfficeListLeavesOutCommercialOffices) {
    // Offices 03 and 04 both belong to D01, so only 商用物业 can tell them apart: 1 is left out, 2 is
    // kept. Office 05 has 0 there but gets an end date, which keeps it out even for a user of all
    // offices.
    db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('03', '商场管理处', 'D01', 1), "
              "('04', '综合管理处', 'D01', 2), ('05', '旧管理处', 'D02', 0)");
    db().exec("UPDATE 设置管理处 SET 终止日期 = '2020-01-01' WHERE GYD_DH = '05'");
    // Builds a new form on each call, so the list reflects the login and gAllOffices of that
    // moment.
    auto codes = [&] {
        frm停车应收帐款调整 f(db());
        QStringList out;
        for (int i = 0; i < f.Combo6->count(); ++i) out << f.Combo6->itemText(i).section(u' ', 0, 0);
        EXPECT_EQ(f.Combo6->currentIndex(), -1);
        return out;
    };
    LoginAs("1001", "D01", "P01");
    EXPECT_EQ(codes(), QStringList({"01", "04"}));
    gAllOffices = true;
    EXPECT_EQ(codes(), QStringList({"01", "02", "04"}));
}

TEST_F(ParkingAdjustmentScreen, ListsAddsChangesAndDeletesWithEditorsOnTheCurrentLine) {
    const qint64 a = addParking("202401", "120.50");
    const qint64 b = addParking("202402", "100");
    auto f = open();
    EXPECT_EQ(f->chosenHousehold(), house1_);
    ASSERT_EQ(f->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 4), "120.50");
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 17), "车库:G1 车位:1 车牌:粤A1");
    click(*f, 1);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 1), "√");
    // The editor drops the trailing zero that the grid shows: 120.50 there, 120.5 here.
    EXPECT_EQ(f->Text1[2]->text(), "120.5");
    EXPECT_EQ(f->shownReceivable(), a);

    // A non-numeric amount is refused.
    f->Text1[2]->setText("12x");
    f->SSCommand4_Click();
    EXPECT_EQ(ui.lastText(), "12x为非法金额!");
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {a})), Money::FromVariant(Amount("120.50")));

    // Add: the new line becomes current and the editors show it.
    f->SSCommand3_Click();
    EXPECT_EQ(f->SSCommand3->text(), "取消");
    f->Text1[0]->setText("202403");
    f->Text1[2]->setText("55");
    f->SSCommand4_Click();
    EXPECT_EQ(ui.lastText(), "新增成功，请核对新增的数据！");
    EXPECT_EQ(f->SSCommand3->text(), "新增");
    ASSERT_EQ(f->MSFlexGrid1->rows(), 4);
    // rowData holds the receivable's id, which links a grid line to its row in WYZJ. Column 3
    // shows the same id padded to eight digits, so id 3 reads 00000003.
    const qint64 added = f->MSFlexGrid1->rowData(3).toLongLong();
    EXPECT_EQ(f->MSFlexGrid1->row(), 3);
    EXPECT_EQ(f->shownReceivable(), added);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(3, 3), QStringLiteral("%1").arg(added, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(text("SELECT DJ_ID FROM WYZJ WHERE ZJ_ID = ?", {added}), QString::number(reg1_));
    EXPECT_EQ(text("SELECT ZH_ID FROM WYZJ WHERE ZJ_ID = ?", {added}), QString::number(house1_));

    // A change right after the add changes the new receivable.
    f->Text1[2]->setText("56");
    f->SSCommand4_Click();
    EXPECT_EQ(ui.lastText(), "修改成功，请核对修改的数据！");
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {added})), Money::Yuan(56));
    // Counting the rows with 56 shows that the save reached the added row and neither of the two
    // stored before it.
    EXPECT_EQ(count("WYZJ WHERE ZJ_JE = 56"), 1);

    // Delete line 2: renumbered, and the editors show the line now current.
    click(*f, 2);
    ui.answers = {MsgResult::Yes};
    f->SSCommand5_Click();
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {b}), 0);
    ASSERT_EQ(f->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(2, 0), "2");
    // The line that becomes current is read from the grid rather than assumed. What matters is
    // that the editors and shownReceivable() agree with it, or a later save would go to a
    // different row.
    EXPECT_EQ(f->shownReceivable(), f->MSFlexGrid1->rowData(f->MSFlexGrid1->row()).toLongLong());
    EXPECT_EQ(f->Text1[0]->text(), f->MSFlexGrid1->textMatrix(f->MSFlexGrid1->row(), 2));
}

// Item codes come from the list's own codes, also when longer than two characters.
TEST_F(ParkingAdjustmentScreen, HouseholdListTakesTheItemsOwnCode) {
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('312', '月租车位', '停车收费')");
    addParking("202401", "10");
    // 31 is the beginning of 312, and the household has one receivable of each. If the code were
    // cut to two characters, the list would show the receivable of 31 instead.
    const qint64 longCode =
        MakeReceivable(db(), {.household = house1_, .item = "312", .amount = Money::Yuan(7), .registration = reg1_});
    auto f = std::make_unique<frm停车应收帐款调整>(db());
    ChooseByPrefix(f->Combo6, "01");
    f->Combo6_Click();
    ChooseByPrefix(f->Combo3, "312");
    QTreeWidgetItem* node = FindNodeByKey(f->TreeView1, QStringLiteral("%1Z").arg(reg1_));
    ASSERT_NE(node, nullptr);
    f->TreeView1_NodeClick(node);
    ASSERT_EQ(f->MSFlexGrid1->rows(), 2);
    EXPECT_EQ(f->MSFlexGrid1->rowData(1).toLongLong(), longCode);
}

TEST_F(ParkingAdjustmentScreen, GarageTreeChoosesRegistrationWithoutHousehold) {
    auto f = open();
    f->Option2->setChecked(true);
    // The form is never shown, so isVisible() would be false for every widget; isVisibleTo() tells
    // whether the widget would appear together with the form.
    EXPECT_FALSE(f->TreeView1->isVisibleTo(f.get()));
    QTreeWidgetItem* node = FindNodeByKey(f->TreeView3, QStringLiteral("D%1").arg(regAlone_));
    ASSERT_NE(node, nullptr);
    f->TreeView3->setCurrentItem(node);
    f->TreeView3_NodeClick(node);
    // open() had chosen house1_, so the 0 proves that the garage node replaced that payer. The
    // added row must then have NULL in ZH_ID, with DJ_ID naming the registration.
    EXPECT_EQ(f->chosenHousehold(), 0);
    f->SSCommand3_Click();
    f->Text1[0]->setText("202403");
    f->Text1[2]->setText("30");
    f->SSCommand4_Click();
    EXPECT_EQ(count("WYZJ WHERE DJ_ID = ? AND ZH_ID IS NULL", {regAlone_}), 1);
}

TEST_F(ParkingAdjustmentScreen, BatchDateWritesTickedRowsOrStopsAtAClosedOne) {
    const qint64 a = addParking("202405", "10");
    const qint64 b = addParking("202406", "20");
    auto f = open();
    f->SSCommand7_Click();
    EXPECT_EQ(ui.lastText(), "请选择需要批量修改收款日期的记录");
    EXPECT_FALSE(f->Picture1->isVisibleTo(f.get()));
    click(*f, 1);
    click(*f, 2);
    f->SSCommand7_Click();
    EXPECT_EQ(f->Text4->text(), "2");
    EXPECT_EQ(f->Text5->text(), "30.00");
    EXPECT_TRUE(f->Picture1->isVisibleTo(f.get()));
    f->Text3->setText("2024-6-7");
    f->Command1_Click();
    EXPECT_EQ(text("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {a}), "2024-06-07");
    EXPECT_EQ(text("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {b}), "2024-06-07");
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 5), "2024-06-07");
    EXPECT_FALSE(f->Picture1->isVisibleTo(f.get()));

    // Month 202405 is now closed for office 01, which covers receivable a but not b. The empty
    // date would clear both dates, yet both stay because one closed row stops the whole batch; the
    // panel stays open after the refusal.
    db().exec("INSERT INTO 封帐 (职能部门代号, 管理处, 封帐年月) VALUES ('D01', '01', '202405')");
    f->SSCommand7_Click();
    f->Text3->setText("");
    f->Command1_Click();
    EXPECT_EQ(text("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {b}), "2024-06-07");
    EXPECT_EQ(text("SELECT ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {a}), "2024-06-07");
    EXPECT_TRUE(f->Picture1->isVisibleTo(f.get()));
}

// A receivable typed into the editors is not dropped by another line or payer without a
// question, and the batch panel's count and total follow the ticks made while it is open.
TEST_F(ParkingAdjustmentScreen, UnsavedEditsAskAndTheBatchTotalsFollowTheTicks) {
    const QString question = "应收款尚未保存，是否保存？";
    const qint64 a = addParking("202405", "10");
    addParking("202406", "20");
    auto f = open();
    click(*f, 1);
    f->SSCommand7_Click();
    ASSERT_EQ(f->Text4->text(), "1");
    EXPECT_EQ(f->Text5->text(), "10.00");
    f->Text1[2]->setFocus();
    f->Text1[2]->selectAll();
    // Key strokes are sent because QLineEdit emits textEdited for typing but not for setText. The
    // text is selected first, so that 12 replaces the old amount.
    QTest::keyClicks(f->Text1[2], "12");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    click(*f, 2);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f->MSFlexGrid1->row(), 1);
    EXPECT_EQ(f->Text1[2]->text(), "12");
    EXPECT_EQ(f->Text4->text(), "1");
    QTreeWidgetItem* alone = FindNodeByKey(f->TreeView3, QStringLiteral("D%1").arg(regAlone_));
    f->Option2->setChecked(true);
    f->TreeView3->setFocus();
    f->TreeView3->setCurrentItem(alone);
    ui.answers = {MsgResult::Cancel};
    f->TreeView3_NodeClick(alone);
    EXPECT_EQ(f->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f->Text1[2]->text(), "12");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    click(*f, 2);  // saved from the question, then line 2 ticked
    EXPECT_EQ(ui.messages.value(0).text, question);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {a})), Money::Yuan(12));
    EXPECT_EQ(f->Text4->text(), "1");  // the saved line is no longer ticked
    EXPECT_EQ(f->Text5->text(), "20.00");
    click(*f, 1);
    EXPECT_EQ(f->Text4->text(), "2");
    EXPECT_EQ(f->Text5->text(), "32.00");
}

// The clerk ticks lines from the keyboard, and a line saved is no longer ticked nor coloured.
TEST_F(ParkingAdjustmentScreen, LinesAreTickedByKeyboardAndASavedLineLosesItsTick) {
    addParking("202405", "10");
    addParking("202406", "20");
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 3));
    QTest::keyClick(g, Qt::Key_Space);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->textMatrix(1, 1), "√");
    EXPECT_EQ(g->textMatrix(2, 1), "√");
    f->SSCommand7_Click();
    EXPECT_EQ(f->Text4->text(), "2");
    EXPECT_EQ(f->Text5->text(), "30.00");

    f->Text1[2]->setText("25");
    f->SSCommand4_Click();
    EXPECT_EQ(g->textMatrix(2, 1), "");
    EXPECT_EQ(g->cellBackColor(2, 3), QColor());
    EXPECT_NE(g->cellBackColor(1, 3), QColor());
    EXPECT_EQ(f->Text4->text(), "1");
    EXPECT_EQ(f->Text5->text(), "10.00");
}

// Another office: the payer's lines, editors and batch totals of the office before are cleared.
TEST_F(ParkingAdjustmentScreen, AnotherOfficeClearsThePayerShown) {
    addParking("202405", "10");
    db().exec("UPDATE 设置管理处 SET 对应部门代号 = 'D01', 商用物业 = 0");  // every office the user's
    auto f = open();
    ASSERT_GE(f->Combo6->count(), 2);
    click(*f, 1);
    f->SSCommand7_Click();
    ASSERT_EQ(f->Text4->text(), "1");
    f->Combo6->setFocus();
    // The key press changes the office through the combo box itself; no handler is called by hand,
    // so the form has to react to the widget's own signal.
    QTest::keyClick(f->Combo6, Qt::Key_Down);
    ASSERT_FALSE(f->Combo6->currentText().startsWith("01")) << f->Combo6->currentText().toStdString();
    EXPECT_EQ(f->MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f->chosenHousehold(), 0);
    EXPECT_TRUE(f->Text1[2]->text().isEmpty());
    EXPECT_EQ(f->Text4->text(), "0");
    EXPECT_EQ(f->Text5->text(), "0");
}
