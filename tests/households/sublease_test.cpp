#include "common/clock.h"
#include "common/screens_requests.h"
#include "common/flex_grid.h"
#include "household_fixture.h"
#include "households/sublease.h"
#include "households/sublease_form.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class Subleases : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        addOffice("01", "东城管理处", "D01");
        zh = addHousehold(addRoom(addBuilding("01", "长江"), "101"), "张三");
    }
    std::unique_ptr<frm租赁信息> open(bool history = false) {
        auto w = std::make_unique<frm租赁信息>(db(), ScreenRequest{.request = LeaseRequest{.householdId = zh, .address = "长江路101室"}});
        w->Check2->setChecked(history);
        w->Form_Activate();
        return w;
    }
    qint64 zh = 0;
};

TEST_F(Subleases, AddEndReopenAndDelete) {
    auto w = open();
    EXPECT_EQ(w->Text1->text(), "长江路101室 张三");
    EXPECT_EQ(w->MSFlexGrid1->rows(), 1);
    EXPECT_FALSE(w->Command5->isEnabled());
    EXPECT_FALSE(w->Command6->isEnabled());

    // Two sub-tenants; the start date is checked.
    w->Command3_Click();
    EXPECT_EQ(w->Command3->text(), "取消新增");
    EXPECT_FALSE(w->Text8->isEnabled());
    w->Text4->setText("2012-13-01");
    w->Command4_Click();
    EXPECT_EQ(ui.lastText(), "租赁日期非法");
    EXPECT_EQ(count("租赁户表"), 0);
    w->Text4->setText("2012/3/1");
    w->Text5->setText("杭州启明公司");
    w->Text7->setText("HT-1");
    w->Command4_Click();
    w->Command3_Click();
    w->Text4->setText("2011-06-01");
    w->Command4_Click();  // only the start date: the rest stays Null
    ASSERT_EQ(count("租赁户表 WHERE ZH_ID = ?", {zh}), 2);
    EXPECT_EQ(w->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(2, 0), "2");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "2012-03-01");
    EXPECT_EQ(count("租赁户表 WHERE 租赁人 IS NULL AND 合同编号 IS NULL AND 退租日期 IS NULL"), 1);
    // Receivables and the cashier find each sub-tenant by its key and name.
    EXPECT_EQ(count("租赁户表 WHERE 租赁ID = ZL_ID"), 2);
    EXPECT_EQ(count("租赁户表 WHERE 户主名称 = '杭州启明公司'"), 1);

    // Reopened, the list is in start-date order.
    w = open();
    ASSERT_EQ(w->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "2011-06-01");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(2, 2), "杭州启明公司");

    // The let flag cannot be cleared while a lease runs.
    w->Check1->setChecked(true);
    w->DTPicker1->setDate(QDate(2012, 3, 1));
    w->Command1_Click();
    EXPECT_EQ(column("出租", zh).toInt(), 1);
    EXPECT_EQ(column("出租日期", zh).toString(), "2012-03-01");
    w->Check1->setChecked(false);
    w->Command1_Click();
    EXPECT_EQ(ui.lastText(), "还有未退租租赁户，不能更改是否有出租的信息");
    EXPECT_EQ(column("出租", zh).toInt(), 1);

    // End both leases; a bad end date is refused.
    for (int r : {1, 2}) {
        w->MSFlexGrid1->setRow(r);
        w->MSFlexGrid1_Click();
        EXPECT_TRUE(w->Command5->isEnabled());
        w->Text8->setText("2013-02-30");
        w->Command5_Click();
        EXPECT_EQ(ui.lastText(), "退租日期非法");
        // An end before the start is refused with the start date.
        w->Text8->setText("2001-1-1");
        w->Command5_Click();
        EXPECT_TRUE(ui.lastText().startsWith("退租日期不能早于起租日期（")) << ui.lastText().toStdString();
        EXPECT_EQ(count("租赁户表 WHERE 退租日期 IS NOT NULL AND 退租日期 < 起租日期"), 0);
        w->Text8->setText("2013-2-28");
        w->Command5_Click();
    }
    EXPECT_EQ(count("租赁户表 WHERE 退租日期 = '2013-02-28'"), 2);
    EXPECT_EQ(w->MSFlexGrid1->rows(), 3);  // ended rows stay until the window opens again
    w->Command1_Click();
    EXPECT_EQ(column("出租", zh).toInt(), 0);
    EXPECT_TRUE(column("出租日期", zh).isNull());

    // Running leases only, then with history; reopen one lease (answer Yes).
    EXPECT_EQ(open()->MSFlexGrid1->rows(), 1);
    w = open(true);
    ASSERT_EQ(w->MSFlexGrid1->rows(), 3);
    w->MSFlexGrid1->setRow(2);
    w->MSFlexGrid1_Click();
    w->Text8->clear();
    ui.answers = {MsgResult::No};
    w->Command5_Click();
    EXPECT_EQ(count("租赁户表 WHERE 退租日期 IS NULL"), 0);
    w->Command5_Click();
    EXPECT_EQ(count("租赁户表 WHERE 退租日期 IS NULL AND 租赁人 = '杭州启明公司'"), 1);
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(2, 5), "");

    // Delete the first of two; the other is renumbered.
    w->MSFlexGrid1->setRow(1);
    w->MSFlexGrid1_Click();
    w->Command6_Click();
    EXPECT_EQ(ui.lastText(), "确认要删除的租赁信息?");
    EXPECT_EQ(count("租赁户表"), 1);
    ASSERT_EQ(w->MSFlexGrid1->rows(), 2);
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 0), "1");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 2), "杭州启明公司");
    EXPECT_FALSE(w->Command6->isEnabled());
}

TEST_F(Subleases, AnEndDateChangedAtAnotherWorkstationIsNotOverwritten) {
    SubTenant t = InsertSubTenant(db(), zh, {"2020-01-01", "甲", "", ""});
    auto w = open();
    w->MSFlexGrid1->setRow(1);
    w->MSFlexGrid1_Click();
    auto other = openSecond();
    other->exec("UPDATE 租赁户表 SET 退租日期 = '2021-01-01' WHERE ZL_ID = ?", {t.zlId});
    w->Text8->setText("2022-05-05");
    w->Command5_Click();
    EXPECT_TRUE(ui.lastText().contains("其他工作站")) << ui.lastText().toStdString();
    EXPECT_EQ(db().scalar("SELECT 退租日期 FROM 租赁户表 WHERE ZL_ID = ?", {t.zlId}).toString(), "2021-01-01");
}

// A lease start stored as "2024-5-1" (by another program) is a date: an October end is after it.
TEST_F(Subleases, StoredDatesAreComparedAsDates) {
    const qint64 zl = db().insertReturningId("INSERT INTO 租赁户表 (ZH_ID, 起租日期) VALUES (?, '2024-5-1') RETURNING ZL_ID", {zh});
    EXPECT_FALSE(SetLeaseEnd(db(), zl, "2024-10-08", ""));
    EXPECT_EQ(db().scalar("SELECT 退租日期 FROM 租赁户表 WHERE ZL_ID = ?", {zl}).toString(), "2024-10-08");
    db().exec("UPDATE 租赁户表 SET 退租日期 = NULL WHERE ZL_ID = ?", {zl});
    auto refused = SetLeaseEnd(db(), zl, "2024-04-30", "");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->message.contains("2024-05-01")) << refused->message.toStdString();
}

// Typed and unsaved parts are asked for before another sub-tenant, 新增, 关闭 or Escape drops
// them: 取消 stays on the row shown, 否 drops, 是 saves. With nothing typed, nothing is asked.
TEST_F(Subleases, TypedWorkIsAskedForBeforeItIsDropped) {
    InsertSubTenant(db(), zh, {"2012-03-01", "杭州启明公司", "", "HT-1"});
    InsertSubTenant(db(), zh, {"2013-03-01", "宁波远航公司", "", "HT-2"});
    auto w = open();
    w->show();
    auto choose = [&](int row) {
        w->MSFlexGrid1->setRow(row);
        w->MSFlexGrid1_Click();
    };
    auto typeOver = [](QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        TypeText(box, text);
    };
    const QString entryQuestion = "租赁人信息尚未保存，是否保存？";
    choose(1);
    choose(2);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(ui.messages.isEmpty()) << "nothing typed";
    EXPECT_TRUE(w->isHidden());

    w = open();
    w->show();
    choose(1);
    typeOver(w->Text5, "杭州启明有限公司");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    choose(2);
    EXPECT_EQ(ui.texts(), QStringList{entryQuestion});
    EXPECT_EQ(w->MSFlexGrid1->row(), 1);
    EXPECT_EQ(w->Text5->text(), "杭州启明有限公司");
    ui.answers = {MsgResult::Cancel};
    w->Command3_Click();
    EXPECT_EQ(w->Command3->text(), "新增租赁人信息") << "新增 asks too";
    ui.answers = {MsgResult::No};
    choose(2);
    EXPECT_EQ(w->Text5->text(), "宁波远航公司");
    choose(1);
    EXPECT_EQ(w->Text5->text(), "杭州启明公司");
    typeOver(w->Text5, "杭州启明有限公司");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    choose(2);
    EXPECT_EQ(count("租赁户表 WHERE 租赁人 = '杭州启明有限公司'"), 1);
    EXPECT_EQ(w->Text5->text(), "宁波远航公司");

    // The end date, and the let flag ticked by keyboard: each asked for as the window closes.
    typeOver(w->Text8, "2014-1-31");
    w->Check1->setFocus();
    QTest::keyClick(w->Check1, Qt::Key_Space);
    ASSERT_TRUE(w->Check1->isChecked());
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(ui.texts(), QStringList{"出租信息尚未保存，是否保存？"});
    EXPECT_FALSE(w->isHidden());
    ui.clear();
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    w->Command2->click();
    EXPECT_EQ(ui.texts(), (QStringList{"出租信息尚未保存，是否保存？", "退租日期尚未保存，是否保存？"}));
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(column("出租", zh).toInt(), 1);
    EXPECT_EQ(count("租赁户表 WHERE 租赁人 = '宁波远航公司' AND 退租日期 = '2014-01-31'"), 1);
}
