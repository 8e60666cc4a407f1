#include "common/clock.h"
#include "common/screens_requests.h"
#include "common/flex_grid.h"
#include "household_fixture.h"
#include "households/member_editor.h"
#include "households/register.h"
#include "households/register_form.h"
#include "households/acceptance_form.h"
#include "common/household_search_results_form.h"
#include "common/register.h"
#include <QCoreApplication>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class RegisterScreen_ : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
        addOffice("01", "东城管理处", "D01");
        addOffice("02", "东城商铺", "D01", 1);
        addOffice("03", "西城管理处", "D02");
        b10 = addBuilding("01", "长江", "10");
        b1 = addBuilding("01", "长江", "1");
        b2 = addBuilding("01", "长江", "2");
        r1101 = addRoom(b1, "1101", 120.0);
        r101 = addRoom(b1, "101", 85.5);
        r201 = addRoom(b1, "201", QVariant());
        RegisterHouseholdScreens();
        RegisterSharedDialogs();
    }
    void TearDown() override {
        SetFixedClock({});
        HouseholdTest::TearDown();
    }
    std::unique_ptr<frm业主及使用人信息管理> open() {
        auto s = std::make_unique<frm业主及使用人信息管理>(db());
        s->show();
        return s;
    }
    static void choose(frm业主及使用人信息管理& s, const QString& office) {
        s.Combo1->setCurrentIndex(-1);
        s.Combo1->setCurrentIndex(s.Combo1->findData(office));
    }
    static void clickRoom(frm业主及使用人信息管理& s, int lId, int sId) {
        s.TreeView1_NodeClick(s.findNode(QStringLiteral("ID%1").arg(lId)));
        QTreeWidgetItem* room = s.findNode(QStringLiteral("%1S").arg(sId));
        ASSERT_NE(room, nullptr);
        s.TreeView1_NodeClick(room);
        s.TreeView1->setCurrentItem(room);
    }
    static QString box(frm业主及使用人信息管理& s, int i) { return BoxText(s.Text2[i]); }
    int b1 = 0, b2 = 0, b10 = 0, r101 = 0, r201 = 0, r1101 = 0;
};

TEST_F(RegisterScreen_, OfficesBuildingsAndRoomsInNaturalOrder) {
    auto s = open();
    EXPECT_EQ(s->Combo1->currentIndex(), -1);
    EXPECT_EQ(s->Combo1->count(), 1);  // not the commercial office, not another department's
    EXPECT_EQ(s->Combo1->itemText(0), "01 东城管理处");
    EXPECT_EQ(s->TreeView1->topLevelItemCount(), 0);
    EXPECT_FALSE(s->Command16->isEnabled());
    gAllOffices = true;
    EXPECT_EQ(open()->Combo1->count(), 2);

    choose(*s, "01");
    ASSERT_EQ(s->TreeView1->topLevelItemCount(), 3);
    QStringList order;
    for (int i = 0; i < 3; ++i) order << s->TreeView1->topLevelItem(i)->text(0);
    EXPECT_EQ(order, (QStringList{"长江路1幢", "长江路2幢", "长江路10幢"}));
    QTreeWidgetItem* building = s->findNode(QStringLiteral("ID%1").arg(b1));
    s->TreeView1_NodeClick(building);
    s->TreeView1_NodeClick(building);  // loaded once
    ASSERT_EQ(building->childCount(), 3);
    EXPECT_EQ(building->child(0)->text(0), "101");
    EXPECT_EQ(building->child(1)->text(0), "201");
    EXPECT_EQ(building->child(2)->text(0), "1101");
    EXPECT_TRUE(s->Picture2->isHidden());
}

// By keyboard: the arrow keys open a building (its rooms come then, with those of the whole
// office read at once) and Enter opens a room as a click does.
TEST_F(RegisterScreen_, BuildingsOpenByArrowKeysAndEnterOpensARoom) {
    auto s = open();
    choose(*s, "01");
    QTreeWidget* tree = s->TreeView1;
    QTreeWidgetItem* building = s->findNode(QStringLiteral("ID%1").arg(b1));
    QTreeWidgetItem* empty = s->findNode(QStringLiteral("ID%1").arg(b2));
    EXPECT_EQ(building->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    tree->setFocus();
    tree->setCurrentItem(building);
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_TRUE(building->isExpanded());
    ASSERT_EQ(building->childCount(), 3);
    EXPECT_EQ(building->child(0)->text(0), "101");
    tree->setCurrentItem(empty);
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_EQ(empty->childCount(), 0);
    EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_TRUE(s->Picture2->isHidden());
    tree->setCurrentItem(building->child(0));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(s->Picture2->isHidden());
    EXPECT_EQ(s->Label1[16]->text(), "长江路1幢101");
}

TEST_F(RegisterScreen_, MoveInEditAndMoveOut) {
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    EXPECT_FALSE(s->Picture2->isHidden());
    EXPECT_EQ(s->Label1[22]->text(), "提醒：请输入业户信息");
    EXPECT_EQ(s->Label1[16]->text(), "长江路1幢101");
    EXPECT_EQ(s->Label1[1]->text(), "建筑面积：85.5");
    for (int i : {4, 5, 6, 7}) EXPECT_EQ(box(*s, i), "2024-06-30");
    EXPECT_TRUE(s->Command3->isEnabled());
    for (QPushButton* b : {s->Command1, s->Command2, s->Command10}) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(s->Frame1[1]->isEnabled());

    // Move-in: a name of blanks is refused, then the household is saved once.
    SetBoxText(s->Text2[0], "   ");
    s->Command3_Click();
    EXPECT_EQ(ui.lastText(), "请输入业户姓名");
    EXPECT_EQ(count("业主表"), 0);
    SetBoxText(s->Text2[0], "张三");
    SetBoxText(s->Text2[2], "13900001111");
    SetBoxText(s->Text2[10], "第一行\n第二行");
    s->Text5[0]->setText("中国银行");
    s->Text5[1]->setText("6013");
    s->Command3_Click();
    ASSERT_EQ(count("业主表"), 1);
    const qint64 zh = s->householdKey();
    EXPECT_EQ(column("S_ID", zh).toInt(), r101);
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    EXPECT_EQ(column("备注", zh).toString(), "第一行\n第二行");
    EXPECT_EQ(column("银行", zh).toString(), "中国银行");
    EXPECT_TRUE(s->Command2->isEnabled());
    EXPECT_TRUE(s->Frame1[1]->isEnabled());

    // Edit: a second save changes the same row, and the stored name stays.
    SetBoxText(s->Text2[0], "张三丰");
    SetBoxText(s->Text2[1], "0571-88");
    s->Command3_Click();
    EXPECT_EQ(count("业主表"), 1);
    EXPECT_EQ(column("姓名", zh).toString(), "张三");
    EXPECT_EQ(column("固定电话", zh).toString(), "0571-88");

    clickRoom(*s, b1, r101);
    EXPECT_EQ(box(*s, 0), "张三");
    EXPECT_EQ(s->Label1[22]->text(), "提醒：尚未设置收费标准  修改业户姓名请在业户变更处理");
    EXPECT_EQ(s->Command10->text(), "收费标准设置");
    EXPECT_FALSE(s->Command10->isEnabled());  // the standards screen is not built here
    EXPECT_TRUE(s->Command2->isEnabled());

    // Move-out: refused while not settled.
    s->Command2_Click();
    EXPECT_EQ(ui.lastText(), "尚未结账过，暂时不能作迁出处理");
    EXPECT_TRUE(s->Frame2->isHidden());
    db().exec("UPDATE 业主表 SET 结账 = 1 WHERE ZH_ID = ?", {zh});
    s->Command2_Click();
    EXPECT_FALSE(s->Frame2->isHidden());
    EXPECT_EQ(s->Text1->text(), "2024-06-30");

    ui.answers = {MsgResult::No};
    s->Command4_Click();
    EXPECT_EQ(ui.lastText(), "确认对张三作迁出处理?");
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    struct Case { QString date, message; } bad[] = {{"", "请输入迁出日期"}, {"2024-02-30", "输入了非法的日期"}};
    for (const Case& c : bad) {
        s->Text1->setText(c.date);
        s->Command4_Click();
        EXPECT_EQ(ui.lastText(), c.message);
        EXPECT_FALSE(s->Frame2->isHidden());
    }
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    // A move-out before the move-in (2024-06-30) is refused.
    s->Text1->setText("2024-06-28");
    s->Text4->setPlainText("出售");
    s->Command4_Click();
    EXPECT_EQ(ui.lastText(), "迁出日期不能早于进户日期（2024-06-30）");
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    s->Text1->setText("2024-06-30");
    s->Command4_Click();
    EXPECT_EQ(column("说明", zh).toString(), "迁出");
    EXPECT_EQ(column("退户日期", zh).toString(), "2024-06-30");
    // The remark is kept; the reason goes below it.
    EXPECT_EQ(column("备注", zh).toString(), "第一行\n第二行\n出售");
    EXPECT_EQ(column("迁出注记日期", zh).toString(), "2024-06-30");
    EXPECT_TRUE(s->householdKeyText().isEmpty());
    EXPECT_TRUE(s->Frame2->isHidden());
    EXPECT_EQ(s->Label1[22]->text(), "提醒：");
    EXPECT_EQ(box(*s, 0), "");
    EXPECT_EQ(s->Text5[0]->text(), "");  // the bank data went with the household
    EXPECT_FALSE(s->Command2->isEnabled());

    // The next household of the room, entered at once, starts without bank data.
    SetBoxText(s->Text2[0], "李四");
    s->Command3_Click();
    ASSERT_EQ(count("业主表 WHERE S_ID = ? AND 说明 = '新进户'", {r101}), 1);
    const qint64 next = s->householdKey();
    EXPECT_NE(next, zh);
    EXPECT_TRUE(column("银行", next).isNull());
    EXPECT_TRUE(column("账号", next).isNull());
}

TEST_F(RegisterScreen_, AnEmptyRoomDoesNotTakeOverTheBankDataShownBefore) {
    qint64 zh = addHousehold(r101, "张三");
    db().exec("UPDATE 业主表 SET 银行 = '中国银行', 账号 = '6013', 账户名 = '张三', 短信 = 1 WHERE ZH_ID = ?", {zh});
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    EXPECT_EQ(s->Text5[1]->text(), "6013");
    EXPECT_TRUE(s->Check1->isChecked());
    clickRoom(*s, b1, r201);
    EXPECT_EQ(s->Label1[1]->text(), "建筑面积：0");
    EXPECT_EQ(s->Text5[1]->text(), "");
    SetBoxText(s->Text2[0], "王五");
    s->Command3_Click();
    qint64 fresh = s->householdKey();
    EXPECT_TRUE(column("账号", fresh).isNull());
    EXPECT_TRUE(column("账户名", fresh).isNull());
    EXPECT_EQ(column("短信", fresh).toInt(), 0);
}

TEST_F(RegisterScreen_, ReminderAndStandardsCaptionFollowTheHousehold) {
    qint64 notIn = addHousehold(r101, "未进户", "新进户", "");
    qint64 withStd = addHousehold(r201, "有标准");
    db().exec("INSERT INTO WYDJ (ZH_ID, Histroy) VALUES (?, 0)", {withStd});
    Q_UNUSED(notIn);
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    EXPECT_EQ(s->Label1[22]->text(), "提醒：尚未办理进户  修改业户姓名请在业户变更处理");
    EXPECT_FALSE(s->Command2->isEnabled());
    clickRoom(*s, b1, r201);
    EXPECT_EQ(s->Label1[22]->text(), "提醒：  修改业户姓名请在业户变更处理");
    EXPECT_EQ(s->Command10->text(), "查看收费标准");
    EXPECT_TRUE(s->Command2->isEnabled());
    // 开始收费日期 must hold a date before the standards open.
    SetBoxText(s->Text2[7], "2024-13-01");
    s->Command10_Click();
    EXPECT_EQ(ui.lastText(), "请输入开始收费日期");
}

// The register keeps its statements prepared from room to room; what another workstation
// wrote shows on the next click all the same, over what the clerk had typed and chose to drop.
TEST_F(RegisterScreen_, AnotherWorkstationsChangesShowOnTheNextClick) {
    qint64 zh = addHousehold(r101, "张三");
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    EXPECT_EQ(s->Label1[22]->text(), "提醒：尚未设置收费标准  修改业户姓名请在业户变更处理");
    EXPECT_EQ(s->Members->memberRows(), 0);
    QTest::keyClicks(s->Text2[1], "9999");

    auto other = openSecond();
    other->exec("UPDATE 业主表 SET 固定电话 = '8888', 银行 = '中国银行' WHERE ZH_ID = ?", {zh});
    other->exec("INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_gx) VALUES (?, '李四', '配偶')", {zh});
    other->exec("INSERT INTO WYDJ (ZH_ID, Histroy) VALUES (?, 0)", {zh});
    ui.answers = {MsgResult::No};
    clickRoom(*s, b1, r101);
    EXPECT_EQ(ui.lastText(), "业户信息尚未保存，是否保存？");
    EXPECT_EQ(box(*s, 0), "张三");
    EXPECT_EQ(box(*s, 1), "8888");
    EXPECT_FALSE(static_cast<QLineEdit*>(s->Text2[1])->isUndoAvailable());
    EXPECT_EQ(s->Text5[0]->text(), "中国银行");
    ASSERT_EQ(s->Members->memberRows(), 1);
    EXPECT_EQ(s->Members->Grid2->textMatrix(1, 1), "李四");
    EXPECT_EQ(s->Label1[22]->text(), "提醒：  修改业户姓名请在业户变更处理");
    EXPECT_EQ(s->Command10->text(), "查看收费标准");

    // Moved out on the other workstation: the room is empty on the next click.
    other->exec("UPDATE 业主表 SET 说明 = '迁出' WHERE ZH_ID = ?", {zh});
    clickRoom(*s, b1, r101);
    EXPECT_EQ(s->householdKey(), 0);
    EXPECT_EQ(box(*s, 0), "");
    EXPECT_EQ(box(*s, 4), "2024-06-30");
    EXPECT_EQ(s->Text5[0]->text(), "");
    EXPECT_EQ(s->Members->memberRows(), 0);
    EXPECT_EQ(s->Label1[22]->text(), "提醒：请输入业户信息");
    EXPECT_FALSE(s->Frame1[1]->isEnabled());
}

// A room that cannot be read leaves nothing of the household shown before to save onto it.
TEST_F(RegisterScreen_, ARoomThatCannotBeReadHidesTheHouseholdShownBefore) {
    addHousehold(r101, "张三");
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    ASSERT_NE(s->householdKey(), 0);
    db().exec("ALTER TABLE WYDJ RENAME COLUMN Histroy TO Histroy_x");
    QTreeWidgetItem* room = s->findNode(QStringLiteral("%1S").arg(r201));
    s->TreeView1->setCurrentItem(room);
    QTest::keyClick(s->TreeView1, Qt::Key_Return);
    EXPECT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(s->Picture2->isHidden());
    EXPECT_EQ(s->householdKey(), 0);
    EXPECT_FALSE(s->Command3->isEnabled());
    db().exec("ALTER TABLE WYDJ RENAME COLUMN Histroy_x TO Histroy");
    QTest::keyClick(s->TreeView1, Qt::Key_Return);
    EXPECT_FALSE(s->Picture2->isHidden());
    EXPECT_EQ(s->Label1[22]->text(), "提醒：请输入业户信息");
}

TEST_F(RegisterScreen_, MembersAreAddedChangedAndDeleted) {
    qint64 zh = addHousehold(r101, "张三");
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_gx, ZL_xb) VALUES (?, '张三', '业主', NULL)", {zh});
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    MemberEditorPanel& m = *s->Members;
    ASSERT_EQ(m.memberRows(), 1);
    EXPECT_EQ(m.state(), MemberEditorPanel::State::NothingPicked);

    // An empty sex stays empty when the member is picked and saved again.
    m.Grid2->setRow(1);
    m.Grid2_Click();
    EXPECT_EQ(m.Combo4->currentText(), "");
    SetBoxText(m.Text3[2], "1970-1-2");
    m.Command5_Click();
    EXPECT_TRUE(db().scalar("SELECT ZL_xb FROM ZHZL WHERE ZH_ID = ?", {zh}).isNull());
    EXPECT_EQ(db().scalar("SELECT ZL_csrq FROM ZHZL WHERE ZH_ID = ?", {zh}).toString(), "1970-01-02");
    EXPECT_EQ(m.Grid2->textMatrix(1, 4), "1970-01-02");

    // Two new members; a bad birth date is refused first.
    for (const QString& name : {QStringLiteral("李四"), QStringLiteral("王五")}) {
        m.Command6_Click();
        EXPECT_EQ(m.Command6->text(), "取消新增");
        SetBoxText(m.Text3[0], name);
        SetBoxText(m.Text3[2], "2001-02-30");
        m.Combo4->setCurrentIndex(1);
        m.Command5_Click();
        EXPECT_EQ(ui.lastText(), "输入了非法日期");
        SetBoxText(m.Text3[2], "");
        m.Command5_Click();
    }
    EXPECT_EQ(count("ZHZL WHERE ZH_ID = ?", {zh}), 3);
    EXPECT_EQ(m.memberRows(), 3);
    EXPECT_EQ(m.state(), MemberEditorPanel::State::MemberPicked);
    // A second save after an insert changes that new member.
    SetBoxText(m.Text3[1], "租客");
    m.Command5_Click();
    EXPECT_EQ(db().scalar("SELECT ZL_gx FROM ZHZL WHERE ZL_xm = '王五'").toString(), "租客");
    EXPECT_EQ(count("ZHZL"), 3);

    // Delete the second of three: No keeps it, Yes removes it and renumbers.
    m.Grid2->setRow(2);
    m.Grid2_Click();
    ui.answers = {MsgResult::No};
    m.Command7_Click();
    EXPECT_EQ(ui.lastText(), "确认要删除李四?");
    EXPECT_EQ(count("ZHZL"), 3);
    m.Command7_Click();
    EXPECT_EQ(count("ZHZL"), 2);
    ASSERT_EQ(m.memberRows(), 2);
    EXPECT_EQ(m.Grid2->textMatrix(2, 0), "2");
    EXPECT_EQ(m.Grid2->textMatrix(2, 1), "王五");
    EXPECT_FALSE(m.Command5->isEnabled());
    EXPECT_FALSE(m.Command7->isEnabled());
}

TEST_F(RegisterScreen_, SearchListsTheMatchesAndStepsThroughThem) {
    int a1 = addRoom(b2, "10"), a2 = addRoom(b2, "2"), a3 = addRoom(b10, "5");
    addHousehold(a1, "张甲");
    addHousehold(a2, "张乙");
    addHousehold(a3, "张丙");
    addHousehold(r101, "李丁");
    auto s = open();
    choose(*s, "01");
    ASSERT_TRUE(s->Command16->isEnabled());
    clickRoom(*s, b1, r101);

    // Nothing typed: no query, no window.
    for (int i = 0; i < 4; ++i) SetBoxText(s->Text2[i], "");
    s->Command16->click();
    EXPECT_EQ(FindOpenScreen(kHouseholdResultsForm), nullptr);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(s->CmdCX[0]->isEnabled());

    SetBoxText(s->Text2[0], "张");
    s->Command16->click();
    QPointer<QWidget> w = FindOpenScreen(kHouseholdResultsForm);
    auto* dialog = dynamic_cast<Frm业户查询*>(w.data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(s->Label1[0]->text(), "[3]");
    EXPECT_TRUE(s->CmdCX[0]->isEnabled());
    FlexGrid& g = *dialog->Grid1;
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(1, 1), "长江路2幢2室");
    EXPECT_EQ(g.textMatrix(2, 2), "张甲");
    EXPECT_EQ(g.textMatrix(3, 11), QString::number(b10));
    EXPECT_EQ(g.rowData(1).toInt(), a2);
    EXPECT_EQ(g.colWidth(11), 0);
    EXPECT_EQ(box(*s, 0), "张");  // the screen itself is not moved

    // Stepping loads the building of each household and shows it.
    s->CmdCX[0]->click();
    EXPECT_EQ(box(*s, 0), "张甲");
    EXPECT_TRUE(s->findNode(QStringLiteral("ID%1").arg(b2))->isExpanded());
    s->CmdCX[0]->click();
    EXPECT_EQ(box(*s, 0), "张丙");
    EXPECT_EQ(s->CurrentRoomId, a3);
    s->CmdCX[0]->click();  // past the last: nothing changes
    EXPECT_EQ(box(*s, 0), "张丙");
    s->CmdCX[1]->click();
    s->CmdCX[1]->click();
    EXPECT_EQ(box(*s, 0), "张乙");
    s->CmdCX[1]->click();
    EXPECT_EQ(box(*s, 0), "张乙");

    // 确定 on rooms already in the tree: the register shows each, the window stays open.
    g.setRow(2);
    dialog->Command2->click();
    EXPECT_EQ(box(*s, 0), "张甲");
    EXPECT_EQ(s->CurrentRoomId, a1);
    EXPECT_EQ(s->TreeView1->currentItem(), s->findNode(QStringLiteral("%1S").arg(a1)));
    g.setRow(1);
    dialog->Command2->click();
    EXPECT_EQ(box(*s, 0), "张乙");
    ASSERT_TRUE(w && w->isVisible());

    // No match: the message, the count [0], and the room shown again.
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    SetBoxText(s->Text2[0], "没有这个人");
    s->Command16->click();
    EXPECT_EQ(ui.lastText(), "没查询到匹配的记录!");
    EXPECT_EQ(s->Label1[0]->text(), "[0]");
    EXPECT_EQ(box(*s, 0), "李丁");
    EXPECT_FALSE(s->CmdCX[0]->isEnabled());

    // 确定 on a room whose building was never opened: the register loads and shows it,
    // and the window closes.
    choose(*s, "01");
    g.setRow(3);
    dialog->Command2->click();
    EXPECT_EQ(box(*s, 0), "张丙");
    EXPECT_EQ(s->CurrentRoomId, a3);
    EXPECT_TRUE(!w || !w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w.data();
}

TEST_F(RegisterScreen_, OpensTheAcceptanceRecordOfTheHouseholdShown) {
    qint64 zh = addHousehold(r101, "张三");
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    s->打开验收情况();
    auto* w = dynamic_cast<Frm新进户验收情况*>(FindOpenScreen("Frm新进户验收情况"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), "长江路1幢101室/张三");
    EXPECT_EQ(w->roomId(), r101);
    EXPECT_EQ(w->householdKey(), zh);
    delete w;
}

TEST_F(RegisterScreen_, OtherScreensCanOpenTheRegisterOnARoom) {
    addHousehold(r201, "王五");
    frm业主及使用人信息管理 s(db(), {.request = HouseholdRegisterRequest{.office = "01", .roomId = r201}});
    EXPECT_EQ(s.Combo1->currentText(), "01 东城管理处");
    EXPECT_EQ(s.CurrentRoomId, r201);
    EXPECT_EQ(BoxText(s.Text2[0]), "王五");
    EXPECT_EQ(s.TreeView1->currentItem(), s.findNode(QStringLiteral("%1S").arg(r201)));
}

TEST_F(RegisterScreen_, StoredSexAndMaritalStatusOutsideTheListsAreKept) {
    qint64 zh = addHousehold(r101, "张三");
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_xb, ZL_hy) VALUES (?, '张三', '不详', '丧偶')", {zh});
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    MemberEditorPanel& m = *s->Members;
    m.Grid2->setRow(1);
    m.Grid2_Click();
    EXPECT_EQ(m.Combo4->currentText(), "不详");
    EXPECT_EQ(m.Combo5->currentText(), "丧偶");
    m.Command5_Click();
    EXPECT_EQ(db().scalar("SELECT ZL_xb FROM ZHZL WHERE ZH_ID = ?", {zh}).toString(), "不详");
    EXPECT_EQ(db().scalar("SELECT ZL_hy FROM ZHZL WHERE ZH_ID = ?", {zh}).toString(), "丧偶");
    EXPECT_EQ(m.Grid2->textMatrix(1, 3), "不详");
}

TEST_F(RegisterScreen_, MoveOutReasonBelongsToOneHouseholdAndOneOffice) {
    qint64 a = addHousehold(r101, "张三");
    qint64 b = addHousehold(r201, "李四");
    db().exec("UPDATE 业主表 SET 结账 = 1, 备注 = '老住户' WHERE ZH_ID IN (?, ?)", {a, b});
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    s->Command2_Click();
    s->Text4->setPlainText("出售");
    s->Command4_Click();
    EXPECT_EQ(column("备注", a).toString(), "老住户\n出售");

    // The next household's move-out starts with an empty reason box.
    clickRoom(*s, b1, r201);
    s->Command2_Click();
    EXPECT_EQ(s->Text4->toPlainText(), "");
    s->Command4_Click();
    EXPECT_EQ(column("说明", b).toString(), "迁出");
    EXPECT_EQ(column("备注", b).toString(), "老住户");
}

TEST_F(RegisterScreen_, ChoosingAnotherOfficeClosesTheMoveOut) {
    qint64 a = addHousehold(r101, "张三");
    db().exec("UPDATE 业主表 SET 结账 = 1 WHERE ZH_ID = ?", {a});
    gAllOffices = true;
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    s->Command2_Click();
    ASSERT_FALSE(s->Frame2->isHidden());
    choose(*s, "03");
    EXPECT_TRUE(s->Frame2->isHidden());
    EXPECT_TRUE(s->householdKeyText().isEmpty());
    s->Command4_Click();  // nothing armed: nothing moves out
    EXPECT_EQ(column("说明", a).toString(), "新进户");
}

TEST_F(RegisterScreen_, MembersGridGrowsWithTheWindow) {
    qint64 zh = addHousehold(r101, "张三");
    for (int i = 0; i < 12; ++i)
        db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm) VALUES (?, ?)", {zh, QStringLiteral("成员%1").arg(i)});
    auto s = open();
    s->resize(1000, 700);
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    QCoreApplication::processEvents();
    FlexGrid* g = s->Members->Grid2;
    const int row = g->verticalHeader()->defaultSectionSize();
    const int small = g->viewport()->height();
    EXPECT_GE(small, 4 * row);  // more than a couple of members at once
    s->resize(1000, 1100);
    QCoreApplication::processEvents();
    EXPECT_GT(g->viewport()->height(), small + 2 * row);  // a taller window shows more members
}

// The clerk picks a member from the keyboard: arrows move, Enter loads the member of the row.
TEST_F(RegisterScreen_, MemberIsPickedByEnterOnTheGrid) {
    qint64 zh = addHousehold(r101, "张三");
    db().exec("INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_gx) VALUES (?, '张三', '业主'), (?, '李四', '租客')", {zh, zh});
    auto s = open();
    choose(*s, "01");
    clickRoom(*s, b1, r101);
    MemberEditorPanel& m = *s->Members;
    ASSERT_EQ(m.memberRows(), 2);
    FlexGrid* g = m.Grid2;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 1));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(m.state(), MemberEditorPanel::State::MemberPicked);
    EXPECT_EQ(BoxText(m.Text3[0]), g->textMatrix(1, 1));
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(BoxText(m.Text3[0]), g->textMatrix(2, 1));
}
