#include "common/flex_grid.h"
#include "common/screens.h"
#include "support/wait.h"
#include "households/change_desk_form.h"
#include "households/change_entry_form.h"
#include "households/register.h"
#include "households/register_form.h"
#include "households/rename_history_form.h"
#include "households/succession_form.h"
#include "ownership_fixture.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
// Replaces the focused box's text as a clerk does: select all, type.
void Retype(const QString& text) {
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText(FocusedWidget(), text);
}
QString Box(frm产权人变更数据输入* f, int i) { return BoxText(f->Text1[i]); }
}

class ChangeDesk : public OwnershipTest {
protected:
    void SetUp() override {
        OwnershipTest::SetUp();
        RegisterHouseholdScreens();
    }
    std::unique_ptr<frm产权人变更处理> openDesk() {
        auto d = std::make_unique<frm产权人变更处理>(db());
        d->show();
        EXPECT_TRUE(ActivateWindow(d.get()));
        return d;
    }
    // Chooses office 01 and the room by keyboard: office list, tree, arrows.
    static void goToRoom(frm产权人变更处理& d, int lId, int sId) {
        d.Combo1->setCurrentIndex(d.Combo1->findData("01"));
        d.TreeView1->setFocus();
        d.TreeView1->setCurrentItem(d.findNode(QStringLiteral("ID%1").arg(lId)));
        QTreeWidgetItem* room = d.findNode(QStringLiteral("%1S").arg(sId));
        ASSERT_NE(room, nullptr);
        d.TreeView1->setCurrentItem(room);
    }
    static QStringList gridColumn(FlexGrid* g, int col) {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
};

TEST_F(ChangeDesk, ListsBuildingsRoomsAndRecordsAndDeletesARecord) {
    addHousehold(r101, "张三");
    for (const char* no : {"QB-1", "QB-2", "QB-3"}) AddEarlierChange(db(), r101, Input(no, "2015-01-01", "张三", "新进户"));
    auto d = openDesk();
    EXPECT_EQ(d->Combo1->currentIndex(), -1);
    EXPECT_EQ(d->Combo1->count(), 1);  // not the other department's office
    EXPECT_EQ(d->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(d->Grid1->rows(), 2);  // the header and one empty row
    for (QPushButton* b : {d->Command6, d->Command4, d->Command1, d->Command3}) EXPECT_FALSE(b->isEnabled());

    goToRoom(*d, b1, r101);
    EXPECT_EQ(d->TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(d->findNode(QStringLiteral("ID%1").arg(b1))->childCount(), 3);
    EXPECT_EQ(d->findNode(QStringLiteral("%1S").arg(r101))->text(0), "1012020-05-01 (张三)");
    EXPECT_EQ(gridColumn(d->Grid1, 1), (QStringList{"QB-1", "QB-2", "QB-3"}));
    EXPECT_EQ(d->Grid1->colWidth(13), 0);
    EXPECT_TRUE(d->Command4->isEnabled());
    EXPECT_TRUE(d->Command6->isEnabled());
    EXPECT_FALSE(d->Command3->isEnabled());

    // Down the grid by keyboard: the row is chosen, 修改变更信息 and 删除变更记录 come on.
    d->Grid1->setFocus();
    d->Grid1->setRow(2);
    EXPECT_TRUE(d->Command3->isEnabled());
    ui.answers = {MsgResult::No};
    d->Command3_Click();
    EXPECT_EQ(ui.lastText(), "确定要删除您所选记录");
    EXPECT_EQ(count("业主信息变更"), 3);
    d->Command3_Click();
    EXPECT_EQ(count("业主信息变更"), 2);
    EXPECT_EQ(gridColumn(d->Grid1, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(gridColumn(d->Grid1, 1), (QStringList{"QB-1", "QB-3"}));

    // A building click empties the grid; 更名处理 stays on and finds no household there.
    d->TreeView1->setCurrentItem(d->findNode(QStringLiteral("ID%1").arg(b1)));
    EXPECT_EQ(d->Grid1->rows(), 1);
    EXPECT_FALSE(d->Command1->isEnabled());
    d->Command6_Click();
    EXPECT_EQ(ui.lastText(), "无业户，不能作更名处理！");
}

TEST_F(ChangeDesk, RenameByKeyboardUpdatesHistoryNodeRegisterAndSuccession) {
    const qint64 zh = addHousehold(r101, "张三");
    auto d = openDesk();
    goToRoom(*d, b1, r101);
    QPointer<frm产权人变更数据输入> seen;
    const ModalWatch entry = OnNextModal<frm产权人变更数据输入>([&](frm产权人变更数据输入* f) {
        seen = f;
        EXPECT_EQ(f->windowTitle(), "业户变更数据输入-> 更名处理");
        EXPECT_EQ(Box(f, kBox业主名称), "张三");
        EXPECT_EQ(f->Combo2->currentText(), "更名");
        EXPECT_EQ(f->Combo2->count(), 0);
        ASSERT_TRUE(ActivateWindow(f));
        QCoreApplication::processEvents();  // the application takes the activation
        // The prompts are placeholders: the boxes are empty, and 确定 asks for the number.
        auto* number = qobject_cast<QLineEdit*>(f->Text1[kBox签报文号]);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->text(), "");
        EXPECT_EQ(number->placeholderText(), "请输入签报文号");
        PressOn(f->Command1, Qt::Key_Return);
        EXPECT_EQ(ui.lastText(), "请输入签报文号！");
        EXPECT_TRUE(FocusComesTo(number));
        TypeText(number, "QB-2024-07");  // typed as it stands, nothing before or after it
        EXPECT_EQ(number->text(), "QB-2024-07");
        PressKey(Qt::Key_Tab);
        EXPECT_EQ(Box(f, kBox变更日期), "2024-06-30");  // the focus turned the empty date into today
        PressKey(Qt::Key_Tab);
        EXPECT_TRUE(FocusComesTo(f->Combo2));
        PressKey(f->Combo2, Qt::Key_Tab);
        Retype("张三丰");
        for (int i = 0; i < 7; ++i) PressKey(Qt::Key_Tab);
        ASSERT_TRUE(FocusComesTo(f->Command1));
        PressKey(f->Command1, Qt::Key_Return);
    });
    PressOn(d->Command6, Qt::Key_Return);
    EXPECT_TRUE(seen.isNull() || !seen->isVisible());
    EXPECT_EQ(column("姓名", zh).toString(), "张三丰");
    EXPECT_EQ(column("说明", zh).toString(), "新进户");
    ASSERT_EQ(d->Grid1->rows(), 2);
    EXPECT_EQ(d->Grid1->textMatrix(1, 1), "QB-2024-07");
    EXPECT_EQ(d->Grid1->textMatrix(1, 3), "更名");
    EXPECT_EQ(d->Grid1->textMatrix(1, 4), "张三丰");
    EXPECT_EQ(d->findNode(QStringLiteral("%1S").arg(r101))->text(0), "1012020-05-01 (张三丰)");

    // The register shows the new name; the succession view the one household, current.
    frm业主及使用人信息管理 reg(db());
    reg.Combo1->setCurrentIndex(reg.Combo1->findData("01"));
    reg.TreeView1_NodeClick(reg.findNode(QStringLiteral("ID%1").arg(b1)));
    reg.TreeView1_NodeClick(reg.findNode(QStringLiteral("%1S").arg(r101)));
    EXPECT_EQ(BoxText(reg.Text2[0]), "张三丰");
    frm业户变更情况 view(db(), {.request = ChangeHistoryRequest{.roomId = r101, .caption = "长江路1幢101"}});
    view.Form_Activate();
    ASSERT_EQ(view.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(view.MSFlexGrid1->textMatrix(1, 1), "当前业户");
    EXPECT_EQ(view.MSFlexGrid1->textMatrix(1, 2), "张三丰");
}

TEST_F(ChangeDesk, CorrectionAndEarlierChangesWriteIntoTheRoomTheyWereOpenedFor) {
    addHousehold(r101, "张三");
    const ChangeRecord rec = AddEarlierChange(db(), r101, Input("QB-1", "2015-01-01", "张三", "新进户"));
    auto d = openDesk();
    goToRoom(*d, b1, r101);
    d->Grid1->setFocus();
    d->Grid1->setRow(1);
    d->Command1_Click();
    frm产权人变更数据输入* f = d->entryForm();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(Box(f, kBox签报文号), "QB-1");
    SetBoxText(f->Text1[kBox业主名称], "张三改");

    // Another button while the form is open is refused; the desk moves on to another room.
    d->Command4_Click();
    EXPECT_EQ(ui.lastText(), "请先完成或取消正在进行的变更数据输入");
    d->TreeView1->setCurrentItem(d->findNode(QStringLiteral("%1S").arg(r102)));
    f->Command1_Click();
    EXPECT_EQ(db().scalar("SELECT 姓名 FROM 业主信息变更 WHERE ID = ?", {rec.id}).toString(), "张三改");
    EXPECT_EQ(d->Grid1->rows(), 1);  // room 102 lists nothing and got nothing
    EXPECT_FALSE(d->entryForm() && d->entryForm()->isVisible());

    // Earlier changes of room 102, one after another, then no more.
    d->Command4_Click();
    f = d->entryForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->roomKey(), r102);
    ui.answers = {MsgResult::Yes, MsgResult::No};
    for (const char* no : {"QB-8", "QB-9"}) {
        SetBoxText(f->Text1[kBox签报文号], no);
        SetBoxText(f->Text1[kBox变更日期], "2001-02-03");
        SetBoxText(f->Text1[kBox业主名称], "老住户");
        f->Combo2->setEditText("迁出");
        f->Command1_Click();
    }
    EXPECT_EQ(ui.lastText(), "是否要继续输入？");
    EXPECT_EQ(gridColumn(d->Grid1, 1), (QStringList{"QB-8", "QB-9"}));
    EXPECT_EQ(count("业主信息变更 WHERE S_ID = ? AND ZH_ID IS NULL AND 说明 = '迁出'", {r102}), 2);
}

TEST_F(ChangeDesk, NewHouseholdFromTheDeskMovesTheSettledOneOut) {
    const qint64 old = addHousehold(r101, "张三");
    db().exec("UPDATE 业主表 SET 结账 = 1 WHERE ZH_ID = ?", {old});
    auto d = openDesk();
    goToRoom(*d, b1, r101);
    const ModalWatch entry = OnNextModal<frm产权人变更数据输入>([&](frm产权人变更数据输入* f) {
        EXPECT_EQ(f->mode(), "新进户");
        SetBoxText(f->Text1[kBox签报文号], "QB-5");
        SetBoxText(f->Text1[kBox变更日期], "2024-06-01");
        SetBoxText(f->Text1[kBox业主名称], "李四");
        SetBoxText(f->Text1[kBox进户日期], "2024-06-02");
        f->Command1_Click();
    });
    d->Command7_Click();
    ASSERT_TRUE(LoadCurrentHousehold(db(), r101));
    EXPECT_EQ(LoadCurrentHousehold(db(), r101)->boxes.text2[0], "李四");
    EXPECT_EQ(column("说明", old).toString(), "迁出");
    EXPECT_EQ(d->findNode(QStringLiteral("%1S").arg(r101))->text(0), "1012024-06-02 (李四)");
    EXPECT_EQ(gridColumn(d->Grid1, 4), QStringList{"李四"});
    const QList<SuccessionRow> rows = LoadSuccession(db(), r101);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].current);
    EXPECT_TRUE(rows[1].current);
}

TEST_F(ChangeDesk, RenameHistoryEditorFromTheDeskWritesHouseholdAndRegister) {
    const qint64 zh = addHousehold(r101, "张三");
    ShowScreen("frm业主及使用人信息管理");  // the open register the editor writes into
    WaitFor([] { return PendingScreenRaises() == 0; });  // its own bringing to the front is done
    auto* open = dynamic_cast<frm业主及使用人信息管理*>(FindOpenScreen("frm业主及使用人信息管理"));
    ASSERT_NE(open, nullptr);
    open->Combo1->setCurrentIndex(open->Combo1->findData("01"));
    open->TreeView1_NodeClick(open->findNode(QStringLiteral("ID%1").arg(b1)));
    open->TreeView1_NodeClick(open->findNode(QStringLiteral("%1S").arg(r101)));

    auto d = openDesk();
    goToRoom(*d, b1, r101);
    d->Command8_Click();
    QPointer<Frm更名处理> e = dynamic_cast<Frm更名处理*>(FindOpenScreen("Frm更名处理"));
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(e->householdKey(), zh);
    EXPECT_EQ(e->Label1->text(), "长江路1幢1012020-05-01 (张三)");
    ASSERT_TRUE(ActivateWindow(e));
    e->Form_Activate();
    ASSERT_EQ(e->MSFlexGrid1->rows(), 2);  // the entry row alone
    EXPECT_TRUE(e->Text1->isVisible());
    EXPECT_EQ(e->Text1->text(), "2024-06-30");
    // Enter walks the cells; Enter in 备注 saves the row.
    PressKey(Qt::Key_Return);
    for (const QString& cell : {QStringLiteral("张三丰"), QStringLiteral("8888"), QStringLiteral("电厂"),
                                QStringLiteral("3101"), QStringLiteral("改名")}) {
        Retype(cell);
        PressKey(Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(e.isNull() || !e->isVisible());
    EXPECT_EQ(column("姓名", zh).toString(), "张三丰");
    EXPECT_EQ(column("工作单位", zh).toString(), "电厂");
    EXPECT_EQ(count("业主信息变更 WHERE ZH_ID = ? AND 说明 = '更名' AND 变更日期 = '2024-06-30'", {zh}), 1);
    EXPECT_EQ(BoxText(open->Text2[0]), "张三丰");
    EXPECT_EQ(BoxText(open->Text2[8]), "电厂");
    EXPECT_EQ(BoxText(open->Text2[3]), "3101");
    open->close();
}
