/*
 * Checks the rules for graded standards, their dated batches and the component items of each
 * batch, and then the editor screen built on them. A standard is created first, a batch gives it a
 * month and an amount, and items are attached by the standard's code and the batch's month. Bad
 * input is expected to end in a GradedRefusal whose message the tests compare, followed by a count
 * showing that nothing was stored. Two tests open a second connection to play another workstation.
 * The last test uses real key and mouse events, because it is about what happens when the clerk
 * moves away from typed input.
 */
#include "fixtures.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "standards/graded_editor_form.h"
#include "standards/graded_standards.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class GradedStandards : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        fx::Office(db(), "01", "东城管理处", "D01");
        fx::Office(db(), "02", "西城管理处", "D02");
        fx::Item(db(), "01", "物业管理费", "日常收费");
        fx::Subject(db(), "5101", "分等物业收入");
        fx::Item(db(), "21", "分等 物业服务费", "分等收费", "5101");
        fx::Item(db(), "22", "分等能耗费", "分等收费", "5101");
        // Account 9999 has no row in 财务科目, the only difference that matters between this item and
        // the ones offered.
        fx::Item(db(), "23", "无科目分项", "分等收费", "9999");  // no finance subject: not offered
        // A three-digit code that begins with "21", so code that cuts or compares only the first
        // two characters would confuse it with item 21.
        fx::Item(db(), "210", "长代码分项", "分等收费", "5101");
        item = ChargeItemEntry{"01", "物业管理费", {}, {}};
    }
    // Returns the message of the refusal, or a null string when the call goes through, so a
    // missing refusal fails the comparison with the expected text. Other exceptions are not caught
    // and fail the test by themselves.
    QString refusal(const std::function<void()>& f) {
        try {
            f();
        } catch (const GradedRefusal& r) {
            return r.message();
        }
        return {};
    }
    ChargeItemEntry item;
};

TEST_F(GradedStandards, CodesAreUniqueOverAllOfficesAndChecked) {
    qint64 id = CreateGradedStandard(db(), "01", item, "A1", "一等");
    EXPECT_GT(id, 0);
    EXPECT_EQ(refusal([&] { CreateGradedStandard(db(), "02", item, "A1", "别处一等"); }), "代号已经被使用，请输入新的编号");
    // A code or name made only of blanks counts as missing, while a blank inside a code has its
    // own message.
    EXPECT_EQ(refusal([&] { CreateGradedStandard(db(), "01", item, "  ", "x"); }), "请输入代号");
    EXPECT_EQ(refusal([&] { CreateGradedStandard(db(), "01", item, "A2", " "); }), "请输入名称");
    EXPECT_EQ(refusal([&] { CreateGradedStandard(db(), "01", item, "A 2", "二等"); }), "代号中不能含有空格");
    EXPECT_EQ(count("分等收费标准"), 1);
    // The database itself keeps the code unique, whatever a second workstation writes.
    auto other = openSecond();
    // FAIL() returns from the test and does not throw, so the handler below is reached only by an
    // error from the insert. Checking isUniqueViolation rules out a failure for another reason,
    // such as a different constraint.
    try {
        other->exec("INSERT INTO 分等收费标准 (管理处, 代号) VALUES ('02', 'A1')");
        FAIL() << "a second standard with code A1 was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    auto s = FindGradedStandard(db(), "A1");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->itemCode, "01");
    EXPECT_EQ(s->itemName, "物业管理费");
    // Creating a standard sets no price; amount and precision stay empty until a batch is made
    // current.
    EXPECT_FALSE(s->amount.has_value());
    EXPECT_TRUE(s->precision.isEmpty());
}

TEST_F(GradedStandards, BatchMonthsAndAmountsAreChecked) {
    CreateGradedStandard(db(), "01", item, "A1", "一等");
    struct Case { const char* month; const char* amount; const char* message; };
    // Months 13 and 00 and texts that are no full year and month share one message, and an empty
    // month has another. For the amount, empty, zero, a lone point and a negative number are all
    // treated as not entered.
    const Case cases[] = {
        {"201413", "10", "开始年月的月份非法"}, {"201400", "10", "开始年月的月份非法"},
        {"0", "10", "开始年月的月份非法"},      {"2014", "10", "开始年月的月份非法"},
        {"", "10", "请输入开始年月"},           {"201406", "", "请输入分等收费标准"},
        {"201406", "0", "请输入分等收费标准"},  {"201406", ".", "请输入分等收费标准"},
        {"201406", "-5", "请输入分等收费标准"},
    };
    for (const Case& c : cases) {
        NewGradedBatch b{"A1", QString::fromUtf8(c.month), QString::fromUtf8(c.amount)};
        EXPECT_EQ(refusal([&] { SaveGradedBatch(db(), b); }), QString::fromUtf8(c.message)) << c.month << " " << c.amount;
    }
    EXPECT_EQ(count("分等收费标准记录"), 0);
    // December is the highest month accepted. The batch is saved without naming a precision, and 分
    // is what gets stored.
    SaveGradedBatch(db(), NewGradedBatch{"A1", "201412", "10"});
    EXPECT_EQ(count("分等收费标准记录 WHERE 开始年月 = 201412 AND 精度 = '分'"), 1);
}

TEST_F(GradedStandards, NewBatchCopiesEachItemOnceAndBecomesCurrentOnlyWhenAsked) {
    CreateGradedStandard(db(), "01", item, "A1", "一等");
    // The last flag makes the batch the standard's current one. The items added below fit its
    // amount: 1.2 + 0.3 = 1.5.
    SaveGradedBatch(db(), NewGradedBatch{"A1", "202401", "1.5", AmountPrecision::Jiao, true, true});
    fx::GradeItem(db(), "A1", "21", "1.2", 202401);
    fx::GradeItem(db(), "A1", "22", "0.3", 202401);
    fx::GradeItem(db(), "A1", "24", "0.1", 202401, 202406);  // cancelled before the new batch
    fx::GradeItem(db(), "A1", "210", "0.5", 202301);         // an item of an older batch, since dropped

    // Not made current: the standard keeps 1.5; the batch gets a zero item per item still in
    // force in the batch it continues (the current one): cancelled and dropped items stay out.
    SaveGradedBatch(db(), NewGradedBatch{"A1", "202501", "1.8", AmountPrecision::Jiao, true, false});
    auto s = FindGradedStandard(db(), "A1");
    EXPECT_EQ(s->amount->toString(4), "1.5000");
    EXPECT_EQ(*s->startMonth, 202401);
    // Of the four items seeded, 24 ended in 202406 and 210 belongs only to 202301, which leaves 21
    // and 22.
    QList<GradedComponent> items = LoadBatchComponents(db(), "A1", 202501);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].itemCode, "21");
    EXPECT_EQ(items[1].itemCode, "22");
    // The copies carry over the items but not their prices, so amount and ratio start at zero and
    // no cancel month is set.
    for (const GradedComponent& c : items) {
        EXPECT_EQ(c.amount.toString(4), "0.0000");
        EXPECT_EQ(c.ratioText(), "0.00000000");
        EXPECT_FALSE(c.cancelMonth.has_value());
    }
    // A second batch of the same month sits beside the first and shares its items.
    SaveGradedBatch(db(), NewGradedBatch{"A1", "202501", "2", AmountPrecision::Yuan, true, true});
    // Still 2 and not 4: the second save finds the items of that month already there and must not
    // copy them again.
    EXPECT_EQ(LoadBatchComponents(db(), "A1", 202501).size(), 2);
    QList<GradedBatch> history = LoadGradedBatches(db(), "A1");
    ASSERT_EQ(history.size(), 3);
    // Index 0 is the batch of 202401. The two batches of 202501 follow in the order they were
    // saved.
    EXPECT_EQ(history[1].entryText(), "202501 1.8 角");
    EXPECT_EQ(history[2].entryText(), "202501 2 元");
    s = FindGradedStandard(db(), "A1");
    EXPECT_EQ(s->amount->toString(4), "2.0000");
    EXPECT_EQ(s->precision, "元");
}

TEST_F(GradedStandards, ComponentItemsKeepTheirPercentageAndRefuseBadInput) {
    CreateGradedStandard(db(), "01", item, "A1", "一等");
    ChargeItemEntry part{"21", "分等 物业服务费", "分等物业收入", "5101"};
    // The leading 0 is the item's ID and asks for a new row. The two amounts are the item's and
    // the batch's, so the ratio is 2.5 / 10 = 25 percent.
    GradedComponentInput in{0, "A1", part, "2.5", "10", "201406", "", {}};
    GradedComponent c = SaveGradedComponent(db(), in);
    EXPECT_EQ(c.ratioText(), "25.00000000");
    // Reads the stored columns directly, since the returned component alone would not show what
    // was written.
    QSqlQuery q = db().exec("SELECT 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月 FROM 分等收费标准明细");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "21");
    EXPECT_EQ(q.value(1).toString(), "分等 物业服务费");  // the name as the item list holds it, blanks and all
    EXPECT_EQ(q.value(2).toString(), "分等物业收入");
    EXPECT_EQ(q.value(3).toString(), "5101");
    EXPECT_EQ(Money::FromVariant(q.value(4)).toString(4), "2.5000");
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 25.0);
    EXPECT_EQ(q.value(6).toInt(), 201406);
    // An empty cancel text is stored as NULL, not as 0.
    EXPECT_TRUE(q.value(7).isNull());

    struct Case { std::optional<ChargeItemEntry> item; const char* amount; const char* batch; const char* exec; const char* cancel; const char* message; };
    // Each case spoils one value and keeps the others valid, so the message can be traced to it. A
    // batch amount that is negative, zero or empty is refused because the ratio would have to be
    // divided by it.
    const Case cases[] = {
        {std::nullopt, "1", "10", "201406", "", "请选择分等收费项目"},
        {part, "0", "10", "201406", "", "请输入金额"},
        {part, "x", "10", "201406", "", "请输入金额"},
        {part, ".", "10", "201406", "", "请输入金额"},
        {part, "-50", "10", "201406", "", "请输入金额"},
        {part, "1", "-10", "201406", "", "分等收费标准为零，无法计算比例"},
        {part, "1", "0", "201406", "", "分等收费标准为零，无法计算比例"},
        {part, "1", "", "201406", "", "分等收费标准为零，无法计算比例"},
        {part, "1", "10", "201413", "", "开始年月的月份非法"},
        {part, "1", "10", "201406", "2014", "取消年月的月份非法"},
    };
    for (const Case& k : cases) {
        GradedComponentInput bad{0, "A1", k.item, k.amount, k.batch, k.exec, k.cancel, {}};
        EXPECT_EQ(refusal([&] { SaveGradedComponent(db(), bad); }), QString::fromUtf8(k.message)) << k.message;
    }
    EXPECT_EQ(count("分等收费标准明细"), 1);

    // Rewriting by ID, then cancelling every item of the batch at once.
    in.id = c.id;
    in.amountText = "4";
    in.cancelMonthText = "201512";
    SaveGradedComponent(db(), in);
    EXPECT_EQ(count("分等收费标准明细 WHERE 比例 = 40 AND 取消年月 = 201512"), 1);
    EXPECT_EQ(refusal([&] { CancelGradedComponents(db(), {c.id}, "2015"); }), "取消年月的月份非法");
    CancelGradedComponents(db(), {c.id}, "201601");
    EXPECT_EQ(count("分等收费标准明细 WHERE 取消年月 = 201601"), 1);
}

TEST_F(GradedStandards, DeletingAStandardTakesItsHistoryAndIsRefusedWhileInUse) {
    qint64 id = CreateGradedStandard(db(), "01", item, "A1", "一等");
    SaveGradedBatch(db(), NewGradedBatch{"A1", "202401", "1.5", AmountPrecision::Jiao, false, true});
    fx::GradeItem(db(), "A1", "21", "1.5", 202401);
    qint64 other = CreateGradedStandard(db(), "01", item, "B1", "二等");
    // B1 has an item of the same code and month, which shows later that the delete goes by the
    // standard's code.
    fx::GradeItem(db(), "B1", "21", "1.5", 202401);

    // In use by a household's standard (current or history), a room standard or a room, in
    // any office: refused, nothing goes.
    fx::Office(db(), "03", "南城管理处", "D03");
    qint64 room = fx::Room(db(), fx::Building(db(), "03", "黄河路", "1号"), "101", 80);
    qint64 household = fx::Household(db(), room, "张三");
    // The same message is expected for each kind of use. Every reference is removed before the
    // next one is made, so each refusal has a single cause.
    const QString inUse = "该分等收费标准正在被业户或房间使用，不能删除";
    qint64 standard = fx::HouseholdStandard(db(), household, "01", "120", 0, "A1");
    EXPECT_EQ(refusal([&] { DeleteGradedStandard(db(), id); }), inUse);
    // Turning the row into history must not free the standard.
    db().exec("UPDATE WYDJ SET Histroy = 1 WHERE ID = ?", {standard});
    EXPECT_EQ(refusal([&] { DeleteGradedStandard(db(), id); }), inUse);
    db().exec("DELETE FROM WYDJ");
    // The room standard is a history row from the start, so past use by a room blocks the delete
    // as well.
    qint64 roomStandard = fx::RoomStandard(db(), room, "01", "120", 1, "A1");
    EXPECT_EQ(refusal([&] { DeleteGradedStandard(db(), id); }), inUse);
    db().exec("DELETE FROM WYZJ_TZ WHERE TZ_ID = ?", {roomStandard});
    // The third kind of use is the grade held directly on the room's own row.
    db().exec("UPDATE 室表 SET 分等收费标准 = 'A1' WHERE S_ID = ?", {room});
    EXPECT_EQ(refusal([&] { DeleteGradedStandard(db(), id); }), inUse);
    EXPECT_EQ(count("分等收费标准记录 WHERE 代号 = 'A1'"), 1);
    EXPECT_EQ(count("分等收费标准 WHERE 代号 = 'A1'"), 1);
    // The last reference has to go before the delete below can succeed.
    db().exec("UPDATE 室表 SET 分等收费标准 = NULL WHERE S_ID = ?", {room});

    // Unused: its batches and component items go with it; a new owner of the code, in any
    // office, starts without history. Other standards keep theirs.
    DeleteGradedStandard(db(), id);
    EXPECT_EQ(count("分等收费标准 WHERE 代号 = 'A1'"), 0);
    EXPECT_EQ(count("分等收费标准记录 WHERE 代号 = 'A1'"), 0);
    EXPECT_EQ(count("分等收费标准明细 WHERE 分等代号 = 'A1'"), 0);
    EXPECT_EQ(count("分等收费标准明细 WHERE 分等代号 = 'B1'"), 1);
    // Batches and items are found by code alone, so any row left behind would turn up under the
    // new standard in office 02.
    CreateGradedStandard(db(), "02", item, "A1", "新一等");
    EXPECT_TRUE(LoadGradedBatches(db(), "A1").isEmpty());
    EXPECT_TRUE(LoadGradeComponents(db(), "A1").isEmpty());
    EXPECT_TRUE(LoadComponentsInForce(db(), "A1").isEmpty());
    EXPECT_GT(other, 0);
}

// The components in force: the current batch, or the batch in force in a month; cancelled
// items count up to the month before their cancel month.
TEST_F(GradedStandards, ComponentsInForceAreThoseOfOneBatch) {
    qint64 id = fx::Grade(db(), "01", "DF03", "01", "3.00", "分", 202707);
    db().exec("INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES ('DF03', 202701, 2.55, '分')");
    fx::GradeItem(db(), "DF03", "21", "2.00", 202701);
    fx::GradeItem(db(), "DF03", "22", "0.55", 202701);
    fx::GradeItem(db(), "DF03", "21", "2.40", 202707);
    fx::GradeItem(db(), "DF03", "22", "0.60", 202707);
    // Its start and cancel months are equal, so there is no month in which it counts.
    fx::GradeItem(db(), "DF03", "210", "0.10", 202707, 202707);  // cancelled from the start

    // 2.55 from the first batch, 3.00 from the second and the cancelled 0.10 make 5.65. This
    // loader filters neither by month nor by cancellation.
    EXPECT_EQ(ComponentsTotal(LoadGradeComponents(db(), "DF03")).toString(2), "5.65");  // every batch
    // Without a month the batch is the one named by the standard's start month, here 202707.
    QList<GradedComponent> current = LoadComponentsInForce(db(), "DF03");
    ASSERT_EQ(current.size(), 2);
    EXPECT_EQ(ComponentsTotal(current).toString(2), "3.00");
    struct Case { int month; const char* total; int items; };
    // Before the first batch nothing is in force. A batch then holds until the month before the
    // next one, so 202706 still gives 2.55, and the last batch runs on without an end.
    const Case cases[] = {{202612, "0.00", 0}, {202701, "2.55", 2}, {202706, "2.55", 2}, {202707, "3.00", 2},
                          {203001, "3.00", 2}};
    for (const Case& c : cases) {
        QList<GradedComponent> inForce = LoadComponentsInForce(db(), "DF03", c.month);
        EXPECT_EQ(inForce.size(), c.items) << c.month;
        EXPECT_EQ(ComponentsTotal(inForce).toString(2), c.total) << c.month;
    }
    // An item cancelled later counts until the month before.
    fx::GradeItem(db(), "DF03", "23", "0.20", 202707, 202801);
    // In 202712 the new item still counts, 3.00 + 0.20 = 3.20; in its cancel month 202801 the
    // total is back to 3.00.
    EXPECT_EQ(ComponentsTotal(LoadComponentsInForce(db(), "DF03", 202712)).toString(2), "3.20");
    EXPECT_EQ(ComponentsTotal(LoadComponentsInForce(db(), "DF03", 202801)).toString(2), "3.00");
    // No current batch yet: nothing is in force.
    db().exec("UPDATE 分等收费标准 SET 开始年月 = NULL WHERE ID = ?", {id});
    EXPECT_TRUE(LoadComponentsInForce(db(), "DF03").isEmpty());
}

// The editor screen: a standard, a batch and its component items through the controls.
TEST_F(GradedStandards, EditorScreenKeepsBatchesAndItems) {
    frm分等收费标准设置 f(db());
    // Items 21, 22 and 210 remain.
    EXPECT_EQ(f.Combo3->count(), 3);  // the item without a finance subject is not offered
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    // An office alone is not enough; the button needs a charge item too, so the handler is run
    // again once both are chosen.
    EXPECT_FALSE(f.Command1->isEnabled());
    f.Combo2->setCurrentIndex(0);
    f.Combo1_Click();
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_FALSE(f.Frame1->isHidden());  // no standard yet: the new-standard panel is shown
    f.Text3->setText("A1");
    f.Text4->setText("一等住宅");
    f.Command7_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->text(0), "A1 一等住宅");
    EXPECT_TRUE(f.Frame1->isHidden());

    f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0));
    EXPECT_EQ(f.Text2->text(), "");
    EXPECT_EQ(f.Label1[6]->text(), "计算精度：");
    // One row means the header only, as no batch exists yet.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);

    f.Command9_Click();
    // Text8 takes the batch month and Text7 its amount, which becomes the base for the item
    // percentages further down.
    f.Text8->setText("202501");
    f.Text7->setText("10");
    // Makes the batch current, which is why choosing the standard again later shows its amount of
    // 10.
    f.Check2->setChecked(true);
    f.Command12_Click();
    EXPECT_EQ(f.batchMonth(), 202501);
    EXPECT_TRUE(f.addMode());  // a batch without items opens the add mode
    EXPECT_EQ(f.Command2->text(), "取消添加");
    // The item's start month is filled in from the batch, so the item lands in that batch without
    // retyping.
    EXPECT_EQ(f.Text5->text(), "202501");

    f.Command3_Click();
    EXPECT_EQ(ui.lastText(), "请选择分等收费项目");
    f.Combo3->setCurrentIndex(0);
    f.Text1->setText("2.5");
    f.Command3_Click();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 1), "21 分等 物业服务费");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 4), "2.5000");
    // 2.5 of the batch's 10 is 25 percent. The two labels below carry the totals over all items,
    // equal to this row while it is the only one.
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 5), "25.00000000");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 7), "");
    EXPECT_EQ(f.Label1[18]->text(), "2.5000");
    EXPECT_EQ(f.Label1[19]->text(), "25");
    // A successful save leaves add mode, so it has to be entered again for the next item.
    EXPECT_EQ(f.Command2->text(), "添加");
    EXPECT_EQ(count("分等收费标准明细 WHERE 分等代号 = 'A1' AND 项目编号 = '21' AND 执行年月 = 202501"), 1);

    // An item code of another length is stored as the list holds it.
    f.Command2_Click();
    EXPECT_TRUE(f.addMode());
    f.Combo3->setCurrentIndex(f.Combo3->findText("210 长代码分项"));
    f.Text1->setText("7.5");
    f.Command3_Click();
    // 7.5 of 10 is 75 percent, and with the 25 of item 21 the total reaches 100.
    EXPECT_EQ(count("分等收费标准明细 WHERE 项目编号 = '210' AND 项目名称 = '长代码分项' AND 比例 = 75"), 1);
    EXPECT_EQ(f.Label1[19]->text(), "100");
    EXPECT_FALSE(f.addMode());
    // Row 0 is the header, so row 1 is the first item.
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    EXPECT_EQ(f.Combo3->currentText(), "21 分等 物业服务费");
    f.MSFlexGrid1->setRow(2);
    // Deletes the row that is merely set as current, without a click on it first. Three rows with
    // the header become two.
    f.Command4_Click();
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);

    // Choosing the standard again shows its current batch with its item.
    f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0));
    EXPECT_EQ(f.Text2->text(), "10");
    // No precision was picked for the batch, so it was stored with 分.
    EXPECT_EQ(f.Label1[6]->text(), "计算精度：分");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);

    // Deleting the only item leaves the header row.
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    f.Command4_Click();
    // The delete asks first and names the item by code and name; with no answer queued in the test
    // it goes ahead.
    EXPECT_EQ(ui.lastText(), "确认要删除21 分等 物业服务费项目?");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(count("分等收费标准明细"), 0);
}

// Two workstations change the same component item, each from what it read: the later save
// is refused with a message and the first edit stays.
TEST_F(GradedStandards, ComponentChangedElsewhereIsNotOverwritten) {
    CreateGradedStandard(db(), "01", item, "A1", "一等");
    ChargeItemEntry part{"21", "分等 物业服务费", "分等物业收入", "5101"};
    GradedComponent c = SaveGradedComponent(db(), GradedComponentInput{0, "A1", part, "2.5", "10", "201406", "", {}});
    const QString ours = LoadBatchComponents(db(), "A1", 201406)[0].version;
    // The version returned by a save equals the one a fresh read gives, so a caller can go on
    // editing without loading again.
    EXPECT_EQ(ours, c.version);
    auto other = openSecond();
    GradedComponentInput theirs{c.id, "A1", part, "3", "10", "201406", "",
                                LoadBatchComponents(*other, "A1", 201406)[0].version};
    // This save gives the row a new version, which makes `ours` out of date although it was valid
    // when read.
    SaveGradedComponent(*other, theirs);
    GradedComponentInput mine{c.id, "A1", part, "2.5", "10", "201406", "201501", ours};
    EXPECT_THROW(SaveGradedComponent(db(), mine), ConcurrencyError);
    // The refused save would have set 2.5 and a cancel month. Amount 3 with no cancel month shows
    // that no part of it was written.
    EXPECT_EQ(count("分等收费标准明细 WHERE 金额 = 3 AND 取消年月 IS NULL"), 1);
}

// An item row typed and not saved is asked about before another row, office or the closing
// window drops it: the clerk stays (on the row typed), saves it, or drops it.
TEST_F(GradedStandards, EditorAsksBeforeDroppingATypedItem) {
    CreateGradedStandard(db(), "01", item, "A1", "一等");
    SaveGradedBatch(db(), NewGradedBatch{"A1", "202401", "1.5", AmountPrecision::Jiao, true, true});
    fx::GradeItem(db(), "A1", "21", "1.2", 202401);
    fx::GradeItem(db(), "A1", "22", "0.3", 202401);
    fx::Item(db(), "02", "水费", "日常收费");
    const QString question = "分等收费项目尚未保存，是否保存？";
    // Opens the form and reaches the standard as a clerk would: Down picks the first entry in each
    // box, then a click selects the only standard. Three rows are the header and items 21 and 22.
    // The caller owns the returned form.
    auto open = [&] {
        auto f = std::make_unique<frm分等收费标准设置>(db());
        f->show();
        for (QComboBox* c : {f->Combo1, f->Combo2}) {
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Down);
        }
        QTreeWidget* t = f->TreeView1;
        EXPECT_EQ(t->topLevelItemCount(), 1);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(0)).center());
        EXPECT_EQ(f->MSFlexGrid1->rows(), 3);
        return f;
    };
    // Takes the grid's row number, where 0 is the header. The model holds only the data rows, so
    // grid row 2 is model row 1.
    auto clickRow = [](frm分等收费标准设置& f, int row) {
        FlexGrid* g = f.MSFlexGrid1;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, 1)).center());
    };
    // Ctrl+A selects the old text first, so typing "9" replaces "1.2000" and is not added to it.
    auto typeAmount = [](frm分等收费标准设置& f, const QString& text) {
        f.Text1->setFocus();
        QTest::keyClick(f.Text1, Qt::Key_A, Qt::ControlModifier);
        TypeText(f.Text1, text);
    };

    auto f = open();
    clickRow(*f, 1);
    EXPECT_EQ(f->Text1->text(), "1.2000");
    // Moving between rows without typing must not ask anything, even though the click itself
    // filled the fields.
    clickRow(*f, 2);
    EXPECT_TRUE(ui.messages.isEmpty()) << "nothing typed";
    clickRow(*f, 1);
    typeAmount(*f, "9");
    // Cancel has to undo the move as well as keep the text. If row 2 became current, the 9 typed
    // for item 21 would be saved to item 22.
    ui.answers = {MsgResult::Cancel};
    clickRow(*f, 2);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f->Text1->text(), "9");
    EXPECT_EQ(f->MSFlexGrid1->row(), 1) << "the row typed stays chosen, so a save saves it";
    ui.clear();
    ui.answers = {MsgResult::Yes};
    // Answering Yes saves and lets the window close. The two counts that follow show that only
    // item 21 was changed.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(ui.messages.value(0).text, question);
    EXPECT_EQ(count("分等收费标准明细 WHERE 项目编号 = '21' AND 金额 = 9"), 1);
    EXPECT_EQ(count("分等收费标准明细 WHERE 项目编号 = '22' AND 金额 = 0.3"), 1);

    f = open();
    clickRow(*f, 2);
    typeAmount(*f, "5");
    ui.clear();
    ui.answers = {MsgResult::No};
    f->Combo2->setFocus();
    // Combo2 lists items 01 and 02, so Down moves from index 0 to 1. Answering No lets the change
    // happen and drops the typed 5.
    QTest::keyClick(f->Combo2, Qt::Key_Down);  // another item
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f->Combo2->currentIndex(), 1);
    EXPECT_EQ(f->Text1->text(), "0");
    ui.clear();
    // The dropped text no longer counts as unsaved, so closing must not ask a second time.
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(count("分等收费标准明细 WHERE 项目编号 = '22' AND 金额 = 0.3"), 1);
}
