/*
 * Works the service desk window as a clerk would, with key presses or by calling its click
 * handlers, and checks both the screen and the stored rows. One half of the form handles repair
 * orders and the other complaints; each has an entry area, a list, a household picker and a void
 * button. What the buttons act on is the order shown in the entry area, which can differ from the
 * current row of the list. Questions and printer dialogs are answered from queues in ui, so an
 * answer has to be queued before the click that needs it.
 */
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "property/estate_details.h"
#include "services/date_time_picker.h"
#include "services/register.h"
#include "services/service_desk_form.h"
#include "services/task_order_print_form.h"
#include "services_fixture.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {
class ServiceDesk : public ServicesTest {
protected:
    // The complaint categories and ways must exist before a form is built, because its combo boxes
    // offer them. Registering the screens lets the form open the print window, which the tests
    // then find by name.
    void SetUp() override {
        ServicesTest::SetUp();
        db().exec("INSERT INTO 投诉类别 (编号, 类别) VALUES ('01', '噪音'), ('02', '卫生')");
        db().exec("INSERT INTO 投诉方式 (编号, 方式) VALUES ('01', '来访'), ('02', '电话')");
        RegisterServicesScreens();
    }
    void TearDown() override {
        // The print screen is a window of its own and can outlive the form that opened it. It is
        // closed and its events are run before the base fixture is taken down, so that the next
        // test does not find it still open.
        if (QWidget* w = FindOpenScreen(kTaskOrderPrintForm)) w->close();
        QCoreApplication::processEvents();
        ServicesTest::TearDown();
    }
    static void activate(QWidget& w) {
        w.show();
        // A failed ASSERT leaves only this helper, not the test that called it; later steps would
        // then fail for want of focus.
        ASSERT_TRUE(ActivateWindow(&w));
    }
    static QColor background(const FlexGrid& g, int row, int col) { return g.cellBackColor(row, col); }
    // An order stored as the desk stores it.
    qint64 storeOrder(const QString& number, const QString& requester) {
        // The serial is the number read as an integer, 00000001 giving 1, so that orders saved by
        // the form afterwards continue from it.
        return db().insertReturningId("INSERT INTO PG派工单 (编号, 流水号, 部门编号, 报修人, 报修内容, 报修时间, 报修来源, 报修部位) "
                                      "VALUES (?, ?, 'D01', ?, '门锁坏了', '2024-05-20 08:00:00', '业户报修', '自用部位') RETURNING ID",
                                      {number, number.toInt(), requester});
    }
};
}  // namespace

// A receptionist takes a repair request by keyboard: new order, household from the picker,
// request text, save; then dispatches it, prints the task order to PDF and voids the order.
TEST_F(ServiceDesk, ARepairOrderIsEnteredDispatchedPrintedAndVoided) {
    frm服务受理 f(db());
    activate(f);
    EXPECT_EQ(f.Combo2->currentText(), "测试员");
    EXPECT_EQ(f.Combo3->currentText(), "01 东城管理处");
    // With no order shown there is nothing to dispatch or void, so both buttons start disabled.
    EXPECT_FALSE(f.Command12->isEnabled());
    EXPECT_FALSE(f.Command13->isEnabled());

    TabTo(f.Command3);
    PressKey(f.Command3, Qt::Key_Return);  // 新报修
    // The button has two roles: it starts a new order and, while one is being entered, cancels it.
    // Its caption shows which applies.
    EXPECT_EQ(f.Command3->text(), "取消");
    EXPECT_EQ(f.Text1[0]->text(), "2024-05-21 10:00");
    EXPECT_TRUE(FocusComesTo(f.Text1[1]));
    ASSERT_TRUE(f.Command1->isVisible());
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // the household picker
    ASSERT_TRUE(f.Picture3->isVisible());
    ASSERT_TRUE(FocusComesTo(f.TreeView1));
    PressKey(f.TreeView1, Qt::Key_Down);
    // Rooms are added to a building only when it is opened, so the child count below has a meaning
    // only after this key press.
    PressKey(Qt::Key_Return);  // the building lists its rooms
    ASSERT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 2);
    // A room without a household is still offered for repairs and shows empty brackets.
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->child(1)->text(0), "102 []");
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);  // 101室 [张三]
    EXPECT_FALSE(f.Picture3->isVisible());
    EXPECT_EQ(f.Text1[1]->text(), "张三");
    EXPECT_EQ(f.Text1[2]->text(), "长江路9号101室");
    // Both telephone numbers of the household are put in, separated by two blanks.
    EXPECT_EQ(f.Text1[3]->text(), "021-1111  139");
    EXPECT_TRUE(FocusComesTo(f.Text1_4));
    TypeText(f.Text1_4, "厨房水管漏水");
    TabTo(f.Command4);
    PressKey(f.Command4, Qt::Key_Return);  // 确定
    // One of the two rows is the header. If the save was refused, the collected messages show why.
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f.Text1[6]->text(), "00000001");
    EXPECT_EQ(f.Command3->text(), "新报修");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 3), "张三");
    // The room and household IDs come from the picker and not from the typed name, and the office
    // is stored as its code 01 without the name shown in the combo box.
    EXPECT_EQ(count("PG派工单 WHERE 编号 = '00000001' AND ZH_ID = ? AND 室ID = ? AND 管理处 = '01' AND 接待人 = '测试员' "
                    "AND 报修时间 = '2024-05-21 10:00:00'",
                    {zhang_, room101_}),
              1);

    TabTo(f.Command12);
    PressKey(f.Command12, Qt::Key_Return);  // 派工
    EXPECT_EQ(count("PG派工单 WHERE 派工日期 = '2024-05-21 10:00:00'"), 1);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 11), "2024/05/21 10:00");
    // A dispatched order is marked by the colour of its row as well as by the time in column 11.
    EXPECT_EQ(background(*f.MSFlexGrid1, 1, 0), QColor(206, 250, 247));
    EXPECT_FALSE(f.Command12->isEnabled());
    // Saving is closed too, matching the service, which refuses to change a dispatched order.
    EXPECT_FALSE(f.Command4->isEnabled());

    // Chooses the file for the printer dialog that the print action is about to raise.
    ui.printerChoices << "order.pdf";
    TabTo(f.Command5);
    PressKey(f.Command5, Qt::Key_Return);  // 打印
    auto* print = dynamic_cast<frm维修服务任务单打印*>(FindOpenScreen(kTaskOrderPrintForm));
    ASSERT_TRUE(print);
    print->Toolbar1->actions().at(0)->trigger();  // "打印"
    const QString pdf = PdfText(tempPath("order.pdf"));
    for (const char* word : {"维修服务任务单", "00000001", "张三", "厨房水管漏水", "东城管理处", "报修凭证"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(word))) << word;
    EXPECT_EQ(PdfPageCount(tempPath("order.pdf")), 1);
    // The print window took the focus when it opened. The desk has to be active again before more
    // keys are sent to it.
    ASSERT_TRUE(ActivateWindow(&f));

    ui.answers << MsgResult::Yes;
    TabTo(f.Command13);
    PressKey(f.Command13, Qt::Key_Return);  // 作废派工单
    EXPECT_EQ(ui.messages.last().text, "确认要作废这份派工单");
    EXPECT_EQ(count("PG派工单 WHERE 撤消时间 = '2024-05-21 10:00:00' AND 撤消人 = '测试员'"), 1);
    EXPECT_FALSE(f.Command13->isEnabled());
    f.Command2_Click();  // the next build leaves it out
    // Only the header row is left.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
}

TEST_F(ServiceDesk, DispatchAndVoidActOnTheOrderShownAfterARefresh) {
    const qint64 first = storeOrder("00000001", "李四");
    const qint64 second = storeOrder("00000002", "王五");
    frm服务受理 f(db());
    activate(f);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 3);
    // Setting the row does not show the order by itself; the click handler does that, so both
    // steps are needed.
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    EXPECT_EQ(f.shownOrderId(), first);
    f.Command2_Click();  // the list is built again; its current row is the last
    EXPECT_EQ(f.MSFlexGrid1->row(), 2);
    // The current row is now the second order but the entry area still shows the first. Dispatch
    // has to follow the entry area, or the wrong order would be sent out.
    f.Command12_Click();
    EXPECT_EQ(count("PG派工单 WHERE ID = ? AND 派工日期 IS NOT NULL", {first}), 1);
    EXPECT_EQ(count("PG派工单 WHERE ID = ? AND 派工日期 IS NULL", {second}), 1);

    // Voided on another workstation meanwhile: the void is refused in words.
    openSecond()->exec("UPDATE PG派工单 SET 撤消时间 = '2024-05-21 09:00:00' WHERE ID = ?", {first});
    ui.answers << MsgResult::Yes;
    f.Command13_Click();
    EXPECT_TRUE(ui.lastText().contains("已被作废")) << ui.lastText().toStdString();
    // The void made on the other connection set only the time. A name in 撤消人 could therefore come
    // only from this form, and its absence shows that the refused void wrote nothing.
    EXPECT_EQ(count("PG派工单 WHERE 撤消人 IS NOT NULL"), 0);

    // Nothing shown: a new order disables both.
    f.Command3_Click();
    EXPECT_FALSE(f.Command12->isEnabled());
    EXPECT_FALSE(f.Command13->isEnabled());
    f.Command3_Click();  // 取消: the list's current order again
    EXPECT_EQ(f.shownOrderId(), second);
}

// An order or complaint typed and not confirmed is not dropped by another row or by leaving
// without a question: staying keeps it, saving from the question stores the order shown (not
// the row chosen) and then shows the row chosen.
TEST_F(ServiceDesk, TypedOrdersAreSavedDroppedOrKeptAsTheClerkAnswers) {
    const QString question = "报修单尚未保存，是否保存？";
    const qint64 first = storeOrder("00000001", "李四");
    const qint64 second = storeOrder("00000002", "王五");
    frm服务受理 f(db());
    activate(f);
    FlexGrid* g = f.MSFlexGrid1;
    g->setFocus();
    // The model has no header row, so its row 0 is row 1 of the grid.
    g->setCurrentIndex(g->model()->index(0, 1));
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(f.shownOrderId(), first);
    f.Text1[3]->setFocus();
    // Typing into a field is what makes the order count as unsaved.
    TypeText(f.Text1[3], "139");
    ui.clear();
    // Cancel means stay: the order, the typed text and the grid row must all be as before. As the
    // row goes back to 1, the next Down reaches the second order again.
    ui.answers = {MsgResult::Cancel};
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f.shownOrderId(), first);
    EXPECT_EQ(f.Text1[3]->text(), "139");
    EXPECT_EQ(g->row(), 1);
    ui.clear();
    ui.answers = {MsgResult::Yes};
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{question});
    // The number typed belongs to the first order although the second row was already chosen, so
    // the save must run before the entry area is refilled.
    EXPECT_EQ(db().scalar("SELECT 联系电话 FROM PG派工单 WHERE ID = ?", {first}).toString(), "139");
    EXPECT_EQ(f.shownOrderId(), second);

    f.Command15->click();  // 客户投诉
    f.Command30->click();  // 新投诉
    f.Text10[1]->setFocus();
    TypeText(f.Text10[1], "赵六");
    ui.clear();
    // No drops the entry and lets the window close, so no complaint is stored.
    ui.answers = {MsgResult::No};
    EXPECT_TRUE(f.close());
    EXPECT_EQ(ui.texts(), QStringList{"投诉单尚未保存，是否保存？"});
    EXPECT_EQ(count("投诉信息"), 0);
}

TEST_F(ServiceDesk, OfficeListsFollowTheRightAndTheDepartment) {
    // Three offices join the fixture's 01: 10 with commercial 1, 9 with commercial 2, and 02
    // belonging to another department.
    MakeOffice(db(), {.code = "10", .name = "商铺管理处", .commercial = 1});
    MakeOffice(db(), {.code = "9", .name = "混合管理处", .commercial = 2});
    MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D02"});
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i).section(' ', 0, 0);
        return out;
    };
    {
        frm服务受理 f(db());
        // The repair list leaves out the office with commercial 1 while the complaint list keeps
        // it. Codes sort as text, which puts 10 before 9.
        EXPECT_EQ(items(f.Combo3), QStringList({"01", "9"}));
        EXPECT_EQ(items(f.Combo30), QStringList({"01", "10", "9"}));
    }
    db().exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('报修接待', 'D01', 'P01')");
    // A new form is built because the right was added after the first one had filled its lists.
    // The right brings the other department's 02 into the repair list only; the complaint list
    // stays the same.
    frm服务受理 f(db());
    EXPECT_EQ(items(f.Combo3), QStringList({"01", "02", "9"}));
    EXPECT_EQ(items(f.Combo30), QStringList({"01", "10", "9"}));
}

TEST_F(ServiceDesk, ThePickerSetsTheRequestAndAppointmentTimes) {
    frm服务受理 f(db());
    activate(f);
    f.Command3_Click();
    // Emptied so that the picker can be seen to fill it along with the request time.
    f.Text1[5]->clear();
    f.Command9_Click();
    ASSERT_TRUE(f.Picture4->isVisible());
    // The picker opens on the time already in the field.
    EXPECT_EQ(f.Picture4->Text3->text(), "2024-05-21 10:00");
    f.Picture4->Label2_Click(8);
    f.Picture4->Command7_Click();
    EXPECT_EQ(f.Text1[0]->text(), "2024-05-21 08:00");
    EXPECT_EQ(f.Text1[5]->text(), "2024-05-21 08:00");  // the empty appointment takes it too
    f.Command10_Click();
    // The picker now serves the appointment, so only that field changes and the request time keeps
    // 08:00.
    f.Picture4->Label4_Click(0);
    f.Picture4->Label3_Click(15);  // 45
    f.Picture4->Command7_Click();
    EXPECT_EQ(f.Text1[5]->text(), "2024-05-21 08:45");
    EXPECT_EQ(f.Text1[0]->text(), "2024-05-21 08:00");
    f.Command9_Click();
    f.Picture4->Label2_Click(11);
    // The hour picked just before is thrown away on cancel.
    f.Picture4->Command8_Click();  // 取消
    EXPECT_EQ(f.Text1[0]->text(), "2024-05-21 08:00");
    // Text that cannot be read as a time gives the picker no starting point, so a message appears
    // instead.
    f.Text1[0]->setText("明天");
    f.Command9_Click();
    EXPECT_EQ(ui.lastText(), "日期时间非法");
}

TEST_F(ServiceDesk, SourcePlaceAndEquipmentGoTogether) {
    db().exec("INSERT INTO 业主套内设备清单 (ZH_ID, 名称, 形式, 维修次数, 维修单位) VALUES (?, '热水器', '租赁', 1, '海尔售后')", {zhang_});
    frm服务受理 f(db());
    activate(f);
    f.Command3_Click();
    // Equipment is listed by household, so asking for it before one is chosen gives a message
    // only.
    f.Command17_Click();
    EXPECT_EQ(ui.lastText(), "无业户");
    // The tag beside the name field holds the household ID. Setting it here stands for a choice in
    // the picker.
    f.Text1Tag[1] = zhang_;
    f.Command17_Click();
    ASSERT_TRUE(f.Picture5->isVisible());
    ASSERT_EQ(f.TreeView2->topLevelItemCount(), 1);
    f.TreeView2_NodeClick(f.TreeView2->topLevelItem(0));
    EXPECT_EQ(f.Text1[7]->text(), "热水器");
    EXPECT_EQ(f.Text1[8]->text(), "海尔售后");
    EXPECT_FALSE(f.Picture5->isVisible());

    f.Option2_Click(1);  // 内部报修: the common parts, without equipment
    EXPECT_TRUE(f.Option3[1]->isChecked());
    EXPECT_TRUE(f.Command17->isHidden());
    EXPECT_EQ(f.Text1[7]->text(), "");
    // The equipment ID must be cleared with the name, or the order would be saved with a link to
    // equipment no longer shown.
    EXPECT_EQ(f.Text1Tag[7], 0);
    // The repair unit is kept, since it can apply without equipment.
    EXPECT_EQ(f.Text1[8]->text(), "海尔售后");
    f.Option2_Click(0);
    EXPECT_TRUE(f.Option3[0]->isChecked());
    EXPECT_FALSE(f.Command17->isHidden());
}

TEST_F(ServiceDesk, PrintUsesTheDepartmentsLayoutOrTheTaskOrder) {
    storeOrder("00000001", "李四");
    // Needs no condition, as the order just stored is the only one.
    db().exec("UPDATE PG派工单 SET 报修来源 = '内部报修', 报修部位 = '公共部位'");
    frm服务受理 f(db());
    activate(f);
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    f.Text1_4->setPlainText("门锁\n坏了");
    f.Command5_Click();
    auto* print = dynamic_cast<frm维修服务任务单打印*>(FindOpenScreen(kTaskOrderPrintForm));
    ASSERT_TRUE(print);
    const TaskOrderSheet& sheet = print->Picture2->sheet();
    // A line break in the request becomes a blank on the sheet, so that it stays one line of text
    // there.
    EXPECT_EQ(sheet.orderLines[1], "门锁 坏了");
    EXPECT_EQ(f.Text1_4->toPlainText(), "门锁\n坏了");  // the entry keeps its text
    EXPECT_TRUE(sheet.text().contains("测试部门"));     // 内部报修: the department is the estate
    EXPECT_FALSE(sheet.text().contains("联系电话：021-5555"));

    db().exec("INSERT INTO 自定义打印格式 (格式名称, 使用部门, 窗体名称, 头部, 列表) "
              "VALUES ('东城报修单', 'D01 测试部门', 'frm其他,frm服务受理', '报修单 [编号]', '[报修人]')");
    // A layout is now on file for this department that lists this form among its window names, so
    // it replaces the built-in task order. Names in square brackets are filled from the order, and
    // head and list parts follow each other on separate lines.
    f.Command5_Click();  // the same print screen, refilled
    EXPECT_EQ(FindOpenScreen(kTaskOrderPrintForm), print);
    EXPECT_EQ(print->Picture2->sheet().text(), "报修单 00000001\n李四");
}

// The two prints are named by their documents: the printer's dialog offers each its own file
// name, and a file chosen for the order is not offered again for the blank task order.
TEST_F(ServiceDesk, EachPrintIsNamedByItsDocument) {
    storeOrder("00000001", "李四");
    frm服务受理 f(db());
    activate(f);
    f.MSFlexGrid1->setRow(1);
    f.MSFlexGrid1_Click();
    f.Command5_Click();  // 打印
    auto* print = dynamic_cast<frm维修服务任务单打印*>(FindOpenScreen(kTaskOrderPrintForm));
    ASSERT_TRUE(print);
    // The document name ends in the order number, and the file name offered for a PDF is derived
    // from it.
    EXPECT_EQ(print->printer().docName(), "维修服务任务单00000001");
    ui.printerChoices << "维修服务任务单00000001.pdf";
    print->Toolbar1->actions().at(0)->trigger();
    EXPECT_EQ(PdfPageCount(tempPath("维修服务任务单00000001.pdf")), 1);
    f.Command11_Click();  // 打印任务单
    ASSERT_EQ(FindOpenScreen(kTaskOrderPrintForm), print);
    EXPECT_EQ(print->printer().docName(), "维修服务任务单（空白）");
    // The order has just been printed to a file of its own. Keeping that name would let the blank
    // sheet overwrite it.
    EXPECT_EQ(QFileInfo(print->printer().outputFileName()).fileName(), "维修服务任务单（空白）.pdf");
}

// A complaint entered for a household of the tree is found in that household's view; the
// void button comes back on a row click and the void empties the list.
TEST_F(ServiceDesk, AComplaintIsEnteredFoundAndVoided) {
    frm服务受理 f(db());
    activate(f);
    f.Command15_Click();
    ASSERT_TRUE(f.Picture11->isVisible());
    TabTo(f.Command30);
    PressKey(f.Command30, Qt::Key_Return);  // 新投诉
    // The number is given only on saving; until then the field holds this placeholder.
    EXPECT_EQ(f.Text10[5]->text(), "<保存时自动生成>");
    TabTo(f.Command100);
    PressKey(f.Command100, Qt::Key_Return);
    ASSERT_TRUE(f.Picture30->isVisible());
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    ASSERT_EQ(f.TreeView10->topLevelItem(0)->childCount(), 1);  // only rooms with a household
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(f.Text10[1]->text(), "张三");
    EXPECT_EQ(f.Text10[2]->text(), "长江路9号101室");
    TypeText(f.Text10_4, "夜间施工噪音");
    TabTo(f.Command40);
    // The first attempt lacks a category. It must be refused with the text kept, because the
    // second attempt saves without typing it again.
    PressKey(f.Command40, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "请选择投诉类别！");
    ChooseByPrefix(f.Combo40, "01");
    ChooseByPrefix(f.Combo50, "02");
    TabTo(f.Command40);
    PressKey(f.Command40, Qt::Key_Return);
    ASSERT_EQ(f.MSFlexGrid11->rows(), 2) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f.Text10[5]->text(), "00000001");
    EXPECT_EQ(f.MSFlexGrid11->cellBackColor(1, 1), QColor(255, 254, 206));
    // Reads through the view of the room, so the complaint must have been stored with the
    // household picked in the tree.
    const RoomComplaints view = LoadRoomComplaints(db(), room101_);
    ASSERT_EQ(view.rows.size(), 1);
    EXPECT_EQ(view.rows[0][2], "夜间施工噪音");
    // The combo boxes were set by code, 01 and 02, but the names 噪音 and 电话 are what is stored. The
    // office is stored by its code.
    EXPECT_EQ(count("投诉信息 WHERE 投诉类别 = '噪音' AND 投诉方式 = '电话' AND ZH_ID = ? AND 管理处代号 = '01'", {zhang_}), 1);

    f.Command30_Click();
    EXPECT_FALSE(f.Command130->isEnabled());
    f.Command30_Click();  // 取消
    // Cancelling the new entry brings back the complaint from the list, and with it something to
    // void.
    EXPECT_TRUE(f.Command130->isEnabled());
    f.Command130_Click();
    EXPECT_EQ(f.MSFlexGrid11->rows(), 1);
    // Voiding takes the complaint off the list but keeps its row, marked with a time.
    EXPECT_EQ(count("投诉信息 WHERE 撤销时间 IS NOT NULL"), 1);
}
