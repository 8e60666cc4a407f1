/*
 * Drives the adjustment sign-off window through its controls and reads the result back from grid
 * cells, button states, message texts and table rows. The fixture seeds a fixed day, two rooms in
 * one building and a standard of 180 for the first room and its household. The shared draft step
 * brings a form as far as an unsaved document with lines, and the tests go on from there to
 * saving, submitting, applying, voiding or closing. Questions are answered from a queue in
 * ui.answers, which has to be filled before the control that asks is pressed.
 */
#include "fixtures.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "standards/register.h"
#include "standards/signoff_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

class SignOffScreen : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The fixed day shows up in the expected values: 2026 in the document number and
        // 2026-03-16 as the drafting date.
        SetFixedClock(QDateTime(QDate(2026, 3, 16), QTime(9, 30)));
        LoginAs();
        fx::Office(db(), "01", "东城管理处", "D01");
        fx::Office(db(), "02", "西城管理处", "D02");  // not the user's department
        fx::Item(db(), "01", "物业管理费", "日常收费");
        qint64 b = fx::Building(db(), "01", "长江路", "1号");
        roomA = fx::Room(db(), b, "101", 100);
        roomC = fx::Room(db(), b, "103", 80);
        houseA = fx::Household(db(), roomA, "张三");
        fx::Household(db(), roomC, "王五");
        // Room 101 and its household start at 180, which is also 1.8 × 100 m², so repricing at 1.8
        // changes nothing there. Room 103 gets no standard and counts as 0.
        fx::RoomStandard(db(), roomA, "01", "180");
        fx::HouseholdStandard(db(), houseA, "01", "180");
    }
    void TearDown() override {
        // An empty date-time replaces the fixed one, so this day does not carry over into later
        // tests.
        SetFixedClock({});
        DbTest::TearDown();
    }
    // 新签报, item 01, the given rooms' households ticked, 确定.
    void draft(frm日常收费标准调整签报& f, int basis, const QStringList& rooms, const QString& price = {}) {
        f.Command1_Click();
        // The item is found by its data, not its position. Setting the index from code emits no
        // activated signal, so the handler is called by hand.
        f.Combo1->setCurrentIndex(f.Combo1->findData("01"));
        f.Combo1_Click();
        f.Command7_Click();
        // A failed ASSERT in a void helper returns from the helper alone and the calling test runs
        // on, which is why callers check the row count again.
        ASSERT_FALSE(f.Picture2->isHidden());
        f.Option1[basis]->setChecked(true);
        // setChecked emits no clicked signal, so the handler has to follow explicitly.
        f.Option1_Click(basis);
        // An empty price leaves the unit price box alone, as the typed basis needs.
        if (!price.isEmpty()) f.Text2->setText(price);
        QTreeWidgetItem* building = f.TreeView1->topLevelItem(0);
        // The text before the first blank of a child is compared with the wanted room numbers.
        // Looking under the first top-level item is enough because both rooms stand in one
        // building.
        for (int i = 0; i < building->childCount(); ++i)
            if (rooms.contains(building->child(i)->text(0).section(u' ', 0, 0)))
                building->child(i)->setCheckState(0, Qt::Checked);
        f.Command8_Click();
        f.Text4->setText("物业费调整");
        f.Text1->setPlainText("按新标准收费");
    }
    qint64 roomA = 0, roomC = 0, houseA = 0;
};

TEST_F(SignOffScreen, IsReachedFromTheMenuByItsFormName) {
    RegisterStandardsScreens();
    EXPECT_TRUE(HasScreen("frm日常收费标准调整签报"));
    EXPECT_TRUE(HasScreen("frm分等收费标准设置"));
    EXPECT_TRUE(HasScreen("frm业户分等收费标准设置"));
}

TEST_F(SignOffScreen, DraftSaveSubmitAndApplyThroughTheControls) {
    frm日常收费标准调整签报 f(db());
    // One office for the user: chosen and listed at once.
    EXPECT_EQ(f.Combo3->count(), 1);
    EXPECT_TRUE(f.Command1->isEnabled());
    // rows() counts the heading row: 1 means an empty list, and two rooms give 3.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    f.Command1_Click();
    EXPECT_EQ(f.Label1[7]->text(), "<保存时自动生成>");
    EXPECT_FALSE(f.Label4->isHidden());
    // Without an item the button asks for one instead of opening the room panel.
    f.Command7_Click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目");

    draft(f, 0, {"101", "103"}, "1.8");
    EXPECT_TRUE(f.Picture2->isHidden());
    ASSERT_EQ(f.MSFlexGrid3->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 1), "长江路1号101  [张三]");
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 2), "180.00");
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 3), "180.0");
    // Room 103 has no old standard, so its difference is the whole new amount: 1.8 × 80 = 144,
    // less 0.
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(2, 4), "144.00");
    EXPECT_EQ(f.Label2->text(), "金额：角 去分");
    EXPECT_TRUE(f.Command12->isEnabled());

    f.Command2_Click();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2);
    // The number is made of year, department and a six-digit serial, and is assigned by the save.
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 1), "2026-D01-000001");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 2), "2026-03-16");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 5), "01 物业管理费");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 6), "建筑面积×单价");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 7), "未提交");
    EXPECT_EQ(f.Label1[7]->text(), "2026-D01-000001");
    EXPECT_TRUE(f.Label4->isHidden());
    EXPECT_TRUE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Combo1->isEnabled());  // the item of a saved document stays
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 8).toLongLong() > 0, true);

    f.Command3_Click();  // no flow: approved at once
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 7), "审批通过，未处理");
    EXPECT_TRUE(f.Command4->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Command11->isHidden());

    f.DTPicker1->setDate(QDate(2026, 5, 1));  // the date in the box when 处理 is pressed
    f.Command4_Click();
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 7), "审批通过，已处理");
    EXPECT_FALSE(f.Command4->isEnabled());
    // The seeded standard is 180 as well, so it is the start date 2026-05-01 that tells the new
    // row from the old one.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND Histroy = 0 AND StDate = '2026-05-01' AND JE = 180", {houseA}), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND Histroy = 0 AND TZ_JE = 144", {roomC}), 1);

    // Refreshed and opened again from the register.
    f.Option2[3]->setChecked(true);
    // Once applied, the document drops out of the list under Option2[3] and comes back under
    // Option2[0].
    f.Command10_Click();
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    f.Option2[0]->setChecked(true);
    f.Command10_Click();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2);
    // The row is made current before the click handler runs, and Command15 then opens that
    // document.
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    f.Command15_Click();
    EXPECT_FALSE(f.Picture3->isHidden());
    EXPECT_EQ(f.Text4->text(), "物业费调整");
    EXPECT_EQ(f.MSFlexGrid3->rows(), 3);
    // A line loaded from the database joins address and name directly, while a freshly drafted one
    // puts two blanks between them.
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 1), "长江路1号101[张三]");
    EXPECT_TRUE(f.Command14->isEnabled());
    EXPECT_FALSE(f.Command4->isEnabled());
}

TEST_F(SignOffScreen, TypedAmountsAndVoiding) {
    frm日常收费标准调整签报 f(db());
    draft(f, 2, {"101", "103"});
    ASSERT_EQ(f.MSFlexGrid3->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 3), "");
    // Clicking a line brings up the edit box Text5 for it.
    f.MSFlexGrid3->setRow(1);
    f.MSFlexGrid3_Click();
    ASSERT_FALSE(f.Text5->isHidden());
    // The box takes a well-formed amount not below zero only; it stays on the line.
    for (const char* bad : {".", "-50"}) {
        f.Text5->setText(bad);
        QTest::keyClick(f.Text5, Qt::Key_Return);
        EXPECT_EQ(ui.lastText(), "新收费标准必须是不小于零的数字");
        EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 3), "");
        EXPECT_EQ(f.MSFlexGrid3->row(), 1);
    }
    f.Text5->setText("200");
    QTest::keyClick(f.Text5, Qt::Key_Return);
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 3), "200");
    // 200 less the old 180.
    EXPECT_EQ(f.MSFlexGrid3->textMatrix(1, 4), "20.00");
    EXPECT_EQ(f.MSFlexGrid3->row(), 2);  // moved on to the next typed line
    EXPECT_FALSE(f.Text5->isHidden());
    // The second line still has no amount, so the save is refused as a whole and writes no
    // document.
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "您有没有输入新收费标准的业户");
    EXPECT_EQ(count("签报情况表"), 0);
    // Return has already moved the box to the second line, so this amount goes to room 103: 160.5
    // less 0 gives the stored difference.
    f.Text5->setText("160.5");
    QTest::keyClick(f.Text5, Qt::Key_Return);
    EXPECT_TRUE(f.Text5->isHidden());
    f.Command2_Click();
    EXPECT_EQ(count("日常收费标准调整签报明细 WHERE 新金额 = 160.5 AND 差额 = 160.5 AND 单价 IS NULL"), 1);

    // No answer is queued here, and the question then counts as accepted.
    f.Command5_Click();
    EXPECT_EQ(ui.lastText(), "是否要作废编号为 2026-D01-000001 的日常收费标准调整签报？");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 7), "已作废");
    EXPECT_EQ(f.MSFlexGrid1->cellForeColor(1, 3), QColor(171, 171, 171));
    EXPECT_FALSE(f.Shape1->isHidden());
    EXPECT_FALSE(f.Command5->isEnabled());
    EXPECT_FALSE(f.Command7->isEnabled());
}

// A line whose address is wider than its column is 2.3 times the document panel's text high;
// the others keep the grid's usual height.
TEST_F(SignOffScreen, ALongAddressGetsATallerLine) {
    frm日常收费标准调整签报 f(db());
    // The column is narrowed before drafting because the line height is settled when the lines are
    // filled in. The second half widens it and drafts anew for the same reason.
    f.MSFlexGrid3->setColWidth(1, 30);
    draft(f, 0, {"101"}, "2");
    ASSERT_EQ(f.MSFlexGrid3->rows(), 2);
    const double tall = std::round(PixelsToTwips(f.Picture3->fontMetrics().height()) * 2.3);
    EXPECT_EQ(f.MSFlexGrid3->rowHeight(1), tall);
    f.MSFlexGrid3->setColWidth(1, 3600);
    draft(f, 0, {"101"}, "2");
    EXPECT_LT(f.MSFlexGrid3->rowHeight(1), tall);
}

// The working grid and tree grow with the window; the precision captions keep their room;
// the register's count follows a save.
TEST_F(SignOffScreen, PanelsGrowWithTheWindowAndTheCountFollowsASave) {
    frm日常收费标准调整签报 f(db());
    f.resize(1400, 900);
    f.show();
    // Layout after show() and resize() is done in the event loop, so sizes are measured after
    // letting it run.
    QTest::qWait(10);
    EXPECT_EQ(f.StatusPanel[4]->text(), "共 0 份签报");
    draft(f, 0, {"101", "103"}, "2");
    ASSERT_FALSE(f.Picture3->isHidden());
    EXPECT_GE(f.Picture3->width(), 1200);
    EXPECT_GE(f.Picture3->height(), 780);
    QTest::qWait(10);
    const int rowHeight = f.MSFlexGrid3->verticalHeader()->defaultSectionSize();
    EXPECT_GE(f.MSFlexGrid3->height(), 12 * rowHeight) << f.MSFlexGrid3->height();
    f.Command7_Click();
    QTest::qWait(10);
    EXPECT_GE(f.Picture2->height(), 780);
    EXPECT_GE(f.TreeView1->height(), 300) << f.TreeView1->height();
    EXPECT_GE(f.MSFlexGrid4->height(), 90);
    // A widget smaller than its size hint would clip its caption, so the hint is the lower bound
    // here and for the options below.
    EXPECT_GE(f.Frame3->height(), f.Frame3->sizeHint().height());
    for (QRadioButton* o : f.Option3) EXPECT_GE(o->width(), o->sizeHint().width());
    EXPECT_GE(f.Check2->width(), f.Check2->sizeHint().width());
    f.Picture2->hide();

    f.Command2_Click();
    EXPECT_EQ(count("签报情况表"), 1);
    EXPECT_EQ(f.StatusPanel[4]->text(), "共 1 份签报");
}

// A document's typed boxes and lines are asked for before 新签报, 查询, another document, the
// panel's 关闭 or the window's closing drop them; each answer saves, drops or stays.
TEST_F(SignOffScreen, UnsavedDocumentIsAskedForBeforeItIsDropped) {
    frm日常收费标准调整签报 f(db());
    f.show();
    // The whole list of texts is compared, so a second question or an extra message fails the test
    // too.
    const QStringList question{"签报尚未保存，是否保存？"};
    draft(f, 0, {"101"}, "1.8");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    // close() returns false when the window refuses its close event, which is what Cancel must
    // lead to.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(ui.texts(), question);
    ui.clear();
    ui.answers = {MsgResult::No};
    // click() goes through the real signal connection and does nothing on a disabled button,
    // unlike a direct handler call.
    f.Command1->click();
    EXPECT_EQ(ui.texts(), question);
    EXPECT_EQ(f.Text4->text(), "");
    EXPECT_EQ(f.MSFlexGrid3->rows(), 1);
    EXPECT_EQ(count("签报情况表"), 0);

    draft(f, 0, {"101"}, "1.8");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    f.Command13->click();
    EXPECT_EQ(ui.texts(), question);
    EXPECT_TRUE(f.Picture3->isHidden());
    EXPECT_EQ(count("签报情况表 WHERE 签报标题 = '物业费调整'"), 1);
    EXPECT_EQ(count("日常收费标准调整签报明细"), 1);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2);

    // The saved document opened again: a subject typed, and a line deleted at once is no work.
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    f.Command15->click();
    ASSERT_FALSE(f.Picture3->isHidden());
    ui.clear();
    ui.answers = {MsgResult::Yes};
    // Yes answers the question about deleting a saved line. The row is gone from the table at
    // once, so closing the panel afterwards has nothing to ask.
    f.Command12->click();
    EXPECT_EQ(count("日常收费标准调整签报明细"), 0);
    ui.clear();
    f.Command13->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(f.Picture3->isHidden());
    f.Command15->click();
    // The cursor goes to the end first so that the typed character is appended to the subject.
    QTest::keyClick(f.Text4, Qt::Key_End);
    TypeText(f.Text4, "二");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    f.Command13->click();
    EXPECT_EQ(ui.texts(), question);
    EXPECT_FALSE(f.Picture3->isHidden());
    EXPECT_EQ(f.Text4->text(), "物业费调整二");
    ui.answers = {MsgResult::No};
    // Answering No drops the typed character: the panel closes and the stored subject is
    // unchanged.
    f.Command10->click();
    EXPECT_TRUE(f.Picture3->isHidden());
    EXPECT_EQ(count("签报情况表 WHERE 签报标题 = '物业费调整'"), 1);
    ui.clear();
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(u'/').toStdString();
}
