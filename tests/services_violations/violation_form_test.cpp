#include "common/flex_grid.h"
#include "support/wait.h"
#include "common/picture_viewer_form.h"
#include "common/register.h"
#include "common/session.h"
#include "services/violation_form.h"
#include "support/keys.h"
#include "support/widgets.h"
#include "violation_fixture.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
class ViolationScreen : public ViolationTest {
protected:
    void SetUp() override {
        ViolationTest::SetUp();
        RegisterSharedDialogs();
        gCompanyName = "滕瓦拉物业";
    }
    static void activate(QWidget& w) {
        w.show();
        ASSERT_TRUE(ActivateWindow(&w));
    }
    QString printed(const QString& file) { return PdfText(QDir(ui.printFolder).filePath(file)); }
    static QStringList items(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
};
}  // namespace

// A violation recorded by keyboard, given a picture and a document, opened, printed and closed.
TEST_F(ViolationScreen, AViolationIsRecordedWithAPicturePrintedAndClosed) {
    frm装修违章处理 f(db(), {registration_, zhang_});
    activate(f);
    // No violation yet: the screen begins with a new one.
    EXPECT_EQ(f.Command4->text(), "取消新增违章记录");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.Combo1->count(), 2);  // the staff of the department: 测试员, 李工
    EXPECT_FALSE(f.Command7->isEnabled());
    EXPECT_FALSE(f.Command1->isEnabled());

    f.DTPicker1->setDate(QDate(2024, 5, 20));
    TabTo(f.Combo1);
    TypeText(f.Combo1, "测试员");
    TabTo(f.Combo2);
    TypeText(f.Combo2, "私拆承重墙");
    TabTo(f.Text1);
    TypeText(f.Text1, "拆除客厅承重墙");
    TabTo(f.Text2);
    TypeText(f.Text2, "责令停工");
    TabTo(f.Command5);
    PressKey(f.Command5, Qt::Key_Return);  // 保存
    ASSERT_EQ(count("装修违章记录 WHERE 登记ID = ? AND 违章性质 = '私拆承重墙' AND 发现日期 = '2024-05-20'", {registration_}), 1)
        << ui.texts().join(" | ").toStdString();
    const qint64 id = f.state().shown()->id;
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 2), "私拆承重墙");
    EXPECT_EQ(f.Command4->text(), "新违章记录");
    EXPECT_EQ(f.Label3->text(), "此违章尚未处理，至今已近1天");
    EXPECT_TRUE(f.Command7->isEnabled());
    EXPECT_TRUE(f.Command1->isEnabled());

    ui.openFiles << pictureFile("现场.png");
    f.Command1_Click();
    ui.openFiles << documentFile("整改通知.pdf");
    f.Command2_Click();
    EXPECT_EQ(items(f.Picture1), QStringList({"现场.png", "整改通知.pdf"}));
    const int said = int(ui.messages.size());
    f.Command1_Click();  // cancelled in the file dialog: nothing to say
    EXPECT_EQ(ui.messages.size(), said);
    EXPECT_EQ(count("装修违章记录附件 WHERE 违章ID = ?", {id}), 2);

    // The picture opens in the viewer; afterwards the panel still shows the violation's files.
    bool viewed = false;
    const ModalWatch viewerShown = OnNextModal<frm图片浏览>([&](frm图片浏览* viewer) {
        EXPECT_EQ(viewer->Picture1->picture().size(), QSize(40, 30));
        viewed = true;
    });
    f.Picture1->setCurrentRow(0);
    f.Picture1->setFocus();
    PressKey(f.Picture1, Qt::Key_Return);
    EXPECT_TRUE(viewed);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f, kEventWaitMs));  // back in front
    EXPECT_EQ(f.Picture1->count(), 2);
    // The document opens from a private copy.
    f.Attachment_DblClick(f.Picture1->item(1));
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_TRUE(ui.opened.last().endsWith("/整改通知.pdf"));

    // The handling form: an open violation prints no closing day; text added in the preview is
    // printed, and the violation keeps its own.
    f.Command14_Click();
    ASSERT_TRUE(f.Picture4->isVisible());
    EXPECT_EQ(f.Text6[0]->toPlainText(), "拆除客厅承重墙");
    f.Text6[3]->setPlainText("预览中补充的意见");
    ui.printerChoices << "open.pdf";
    f.Toolbar1_ButtonClick("打印");
    const QString open = printed("open.pdf");
    for (const char* text : {"装修违章处理单", "滕瓦拉物业", "2024-05-20", "测试员", "私拆承重墙", "拆除客厅承重墙", "责令停工", "预览中补充的意见"})
        EXPECT_TRUE(open.contains(QString::fromUtf8(text))) << text << open.toStdString();
    EXPECT_FALSE(open.contains("2024-05-21"));
    EXPECT_TRUE(f.Text3->toPlainText().isEmpty());
    f.Toolbar1_ButtonClick("退出");
    EXPECT_FALSE(f.Picture4->isVisible());

    f.Command7_Click();
    EXPECT_EQ(ui.lastText(), "请输入处理情况或处理结果");
    TabTo(f.Text3);
    TypeText(f.Text3, "已恢复原状");
    f.Command7_Click();
    EXPECT_EQ(ui.lastText(), "请输入或选择处理人");
    TabTo(f.Combo3);
    TypeText(f.Combo3, "李工");
    f.Command7_Click();
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 处理情况 = '处理结束' AND 处理结束日期 = '2024-05-21' AND 处理人 = '李工'", {id}), 1);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 5), "处理结束");
    EXPECT_EQ(f.Label3->text(), "此违章已经在2024-05-21处理结束");
    for (QWidget* w : std::initializer_list<QWidget*>{f.Command5, f.Command7, f.Command1, f.Command2, f.Command3, f.DTPicker2})
        EXPECT_FALSE(w->isEnabled());

    f.Command14_Click();
    ui.printerChoices << "closed.pdf";
    f.Toolbar1_ButtonClick("打印");
    EXPECT_TRUE(printed("closed.pdf").contains("2024-05-21"));
    const qsizetype files = QDir(ui.printFolder).entryList().size(), boxes = ui.messages.size();
    ui.printerChoices.clear();
    f.Toolbar1_ButtonClick("打印");  // the printer choice cancelled: nothing printed, nothing said
    EXPECT_EQ(QDir(ui.printFolder).entryList().size(), files);
    EXPECT_EQ(ui.messages.size(), boxes);
}

// The violation shown is the one saved and closed and given files, whatever the list reloads.
TEST_F(ViolationScreen, TheViolationShownStaysWhenTheListReloads) {
    const qint64 older = storeViolation("2024-05-02", "噪音", registration_);
    const qint64 newer = storeViolation("2024-05-10", "占道", registration_);
    storeViolation("2023-01-05", "乱搭建", 0);  // of no registration: not listed
    frm装修违章处理 f(db(), {registration_, zhang_});
    activate(f);
    EXPECT_EQ(f.Command4->text(), "新违章记录");
    ASSERT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 1), "2024-05-10");
    // Down the list by keyboard shows each violation.
    f.MSFlexGrid1->setFocus();
    PressKey(f.MSFlexGrid1, Qt::Key_Down);
    ASSERT_TRUE(f.state().shown());
    EXPECT_EQ(f.state().shown()->id, older);
    EXPECT_EQ(f.Combo2->currentText(), "噪音");

    // Another workstation records a violation; the list is read again on activation.
    const qint64 latest = storeViolation("2024-05-21", "夜间施工", registration_);
    f.Form_Activate();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 4);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(f.MSFlexGrid1->row(), 2), "噪音");  // the shown one stays current
    TabTo(f.Text2);
    TypeText(f.Text2, "已劝阻");
    f.Command5_Click();
    ui.openFiles << pictureFile("噪音.png");
    f.Command1_Click();
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 现场处置 = '已劝阻'", {older}), 1);
    EXPECT_EQ(count("装修违章记录 WHERE ID IN (?, ?) AND 现场处置 = ''", {newer, latest}), 2);
    EXPECT_EQ(count("装修违章记录附件 WHERE 违章ID = ?", {older}), 1);

    // A new entry drops nothing stored; cancelling it shows the current violation again.
    f.Command4_Click();
    EXPECT_EQ(f.Command4->text(), "取消新增违章记录");
    EXPECT_TRUE(f.Text2->toPlainText().isEmpty());
    EXPECT_EQ(f.Picture1->count(), 0);
    f.Command4_Click();
    EXPECT_EQ(f.Text2->toPlainText(), "已劝阻");
    EXPECT_EQ(f.Picture1->count(), 1);

    // Closed meanwhile by another workstation: the save is refused in words and nothing changes.
    db().exec("UPDATE 装修违章记录 SET 处理结束日期 = '2024-05-21', 处理情况 = '处理结束' WHERE ID = ?", {older});
    TypeText(f.Text2, "又改");
    f.Command5_Click();
    EXPECT_TRUE(ui.lastText().startsWith("该违章已经处理结束")) << ui.lastText().toStdString();
    EXPECT_FALSE(f.Command5->isEnabled());
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 现场处置 = '已劝阻'", {older}), 1);
}

TEST_F(ViolationScreen, KindsAreKeptInTheirPanelAndOfferedInTheList) {
    AddViolationKind(db(), "占道堆放");
    frm装修违章处理 f(db(), {registration_, zhang_});
    activate(f);
    EXPECT_EQ(f.Combo2->count(), 1);
    f.Combo2->setEditText("正在录入的性质");
    f.Command9_Click();
    ASSERT_TRUE(f.Picture3->isVisible());
    EXPECT_EQ(f.Command10->text(), "取消");
    EXPECT_FALSE(f.Command12->isEnabled());
    f.Command11_Click();
    EXPECT_EQ(ui.lastText(), "请输入违章性质");
    TypeText(f.Text5, "夜间施工");
    f.Command11_Click();
    EXPECT_EQ(items(f.MSFlexGrid2), QStringList({"占道堆放", "夜间施工"}));
    EXPECT_EQ(f.Command10->text(), "新增");
    // Picking a kind renames it.
    f.MSFlexGrid2->setCurrentRow(0);
    EXPECT_EQ(f.Text5->text(), "占道堆放");
    EXPECT_TRUE(f.Command12->isEnabled());
    f.Text5->setText("占道堆放杂物");
    f.Command11_Click();
    EXPECT_EQ(count("编辑列表信息 WHERE NewAdd_Text = '占道堆放杂物'"), 1);
    // Deleting asks first.
    ui.answers = {MsgResult::No};
    f.Command12_Click();
    EXPECT_EQ(count("编辑列表信息"), 2);
    ui.answers = {MsgResult::Yes};
    f.Command12_Click();
    EXPECT_EQ(items(f.MSFlexGrid2), QStringList({"夜间施工"}));
    ASSERT_EQ(f.Combo2->count(), 1);
    EXPECT_EQ(f.Combo2->itemText(0), "夜间施工");
    EXPECT_EQ(f.Combo2->currentText(), "正在录入的性质");  // the details keep what was typed
    f.Command13_Click();
    EXPECT_FALSE(f.Picture3->isVisible());
}

// Typed details are not dropped by another violation, 新违章记录, 关闭 or Escape without a
// question, nor a kind typed in its panel by the panel's 关闭: 取消 keeps them on the violation
// shown, 否 drops, 是 saves. Moving through the list with nothing typed asks nothing.
TEST_F(ViolationScreen, TypedWorkIsAskedForBeforeItIsDropped) {
    const qint64 older = storeViolation("2024-05-02", "噪音", registration_);
    storeViolation("2024-05-10", "占道", registration_);
    frm装修违章处理 f(db(), {registration_, zhang_});
    activate(f);
    const QString question = "违章记录尚未保存，是否保存？";
    auto move = [&](int key) {
        f.MSFlexGrid1->setFocus();
        PressKey(f.MSFlexGrid1, key);
    };
    move(Qt::Key_Down);
    move(Qt::Key_Up);
    move(Qt::Key_Down);
    EXPECT_TRUE(ui.messages.isEmpty());
    ASSERT_EQ(f.state().shown()->id, older);

    TabTo(f.Text2);
    TypeText(f.Text2, "已劝阻");
    ui.answers = {MsgResult::Cancel};
    move(Qt::Key_Up);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f.state().shown()->id, older);
    EXPECT_EQ(f.MSFlexGrid1->row(), 2);
    EXPECT_EQ(f.Text2->toPlainText(), "已劝阻");
    ui.answers = {MsgResult::Cancel};
    f.Command4_Click();
    EXPECT_EQ(f.Command4->text(), "新违章记录");
    ui.answers = {MsgResult::Cancel};
    move(Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    ui.answers = {MsgResult::No};
    move(Qt::Key_Up);
    EXPECT_EQ(f.Combo2->currentText(), "占道");
    move(Qt::Key_Down);
    EXPECT_EQ(f.Text2->toPlainText(), "");

    TabTo(f.Text2);
    TypeText(f.Text2, "已劝阻");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    f.Command8->click();
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 现场处置 = '已劝阻'", {older}), 1);

    frm装修违章处理 g(db(), {registration_, zhang_});
    activate(g);
    g.Command9_Click();
    TypeText(g.Text5, "高空抛物");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    g.Command13_Click();
    EXPECT_EQ(ui.texts(), QStringList{"违章性质尚未保存，是否保存？"});
    EXPECT_TRUE(g.Picture3->isVisible());
    ui.answers = {MsgResult::Yes};
    g.Command13_Click();
    EXPECT_FALSE(g.Picture3->isVisible());
    EXPECT_EQ(count("编辑列表信息 WHERE NewAdd_Text = '高空抛物'"), 1);
    g.Command9_Click();
    TypeText(g.Text5, "噪音扰民");
    ui.answers = {MsgResult::No};
    g.Command13_Click();
    ui.clear();
    ASSERT_TRUE(ActivateWindow(&g));
    PressKey(Qt::Key_Escape);
    EXPECT_TRUE(ui.messages.isEmpty()) << "dropped, not asked again";
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(count("编辑列表信息 WHERE NewAdd_Text = '噪音扰民'"), 0);
}
