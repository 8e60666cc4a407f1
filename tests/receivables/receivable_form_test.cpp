#include "common/flex_grid.h"
#include "common/screens.h"
#include "generation_fixture.h"
#include "receivables/adjustment_form.h"
#include "receivables/receivable_form.h"
#include "receivables/register.h"
#include "support/wait.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {
void Select(QListWidget* l, const QString& prefix) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().startsWith(prefix)) {
            l->item(i)->setSelected(true);
            l->setCurrentItem(l->item(i));
            return;
        }
    FAIL() << prefix.toStdString();
}
// Office 01, all of its buildings and payers.
void ChooseEveryPayer(Frm应收款处理& f) {
    ChooseByPrefix(f.cobGYD, "01");
    f.cobGYD_Click();
    f.Check1->setChecked(true);
    f.Check1_Click();
    f.Check4->setChecked(true);
    f.CheckAll_Click(f.Check4, f.List4);
}
QStringList Texts(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}
}

class ReceivableScreen : public GenerationTest {};

TEST_F(ReceivableScreen, IsRegisteredForTheMenu) {
    RegisterReceivablesScreens();
    EXPECT_TRUE(HasScreen("Frm应收款处理"));
    EXPECT_EQ(KindOfScreen("Frm应收款处理"), ScreenKind::MdiChild);
}

TEST_F(ReceivableScreen, ListsOfficesBuildingsPayersItemsAndNatures) {
    addTenant(house1_, 61, "甲公司");
    addTenant(house2_, 62, "乙公司", QString("2023-01-01"));
    Frm应收款处理 f(db());
    f.show();
    EXPECT_EQ(f.cobGYD->count(), 1);  // only the offices of the user's department
    EXPECT_EQ(f.cobGYD->currentIndex(), -1);
    EXPECT_EQ(Texts(f.List2), QStringList({"01 物业管理费", "02 水费"}));
    EXPECT_EQ(Texts(f.List3), QStringList({"01 住宅", "02 商铺"}));
    ChooseByPrefix(f.cobGYD, "01");
    f.cobGYD_Click();
    EXPECT_EQ(Texts(f.List1), QStringList({"长江路号", "黄河路号"}));
    EXPECT_EQ(f.List4->count(), 0);
    Select(f.List1, "长江路");
    f.List1_Click();
    EXPECT_EQ(Texts(f.List4), QStringList({"长江路号101 业主：张三", "长江路号102 业主：李四"}));
    f.Option1[1]->setChecked(true);
    f.Option1_Click();
    EXPECT_EQ(Texts(f.List4), QStringList({"长江路号101 业主：张三 租赁户：甲公司"}));
    EXPECT_EQ(f.List4->item(0)->data(Qt::UserRole).toLongLong(), 61);
    f.Option1[0]->setChecked(true);
    f.Check1->setChecked(true);
    f.Check1_Click();
    EXPECT_EQ(f.Check1->text(), "取消");
    EXPECT_EQ(f.List4->count(), 3);
    f.List1->item(1)->setSelected(false);  // single clicks do nothing while 全选 is ticked
    f.List1_Click();
    EXPECT_EQ(f.List4->count(), 3);
    f.Check1->setChecked(false);
    f.Check1_Click();
    EXPECT_EQ(f.List1->selectedItems().size(), 0);
    EXPECT_EQ(f.List4->count(), 0);
}

TEST_F(ReceivableScreen, GeneratesBuildsNoticesAndDeletesThem) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    addStandard(shopHouse_, "01", "500");
    Frm应收款处理 f(db());
    f.show();
    ChooseEveryPayer(f);
    f.Text5[0]->setText("202312");
    f.Text5[1]->setText("202402");

    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目!");
    Select(f.List2, "01");
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "请选择房屋性质!");
    Select(f.List3, "01");
    f.Text5[1]->setText("202413");
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "年月非法");
    EXPECT_EQ(count("WYZJ"), 0);
    f.Text5[1]->setText("202402");
    ui.clear();
    f.Command2_Click();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(f.labText->text().startsWith("应收账生成完毕！记录数6 完成!耗时")) << f.labText->text().toStdString();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(rowsOf(house1_), QStringList({"01 202312 100.00", "01 202401 100.00", "01 202402 100.00"}));
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {shopHouse_}), 0);
    // A second run writes nothing and says how many rows it found present.
    f.Command2_Click();
    EXPECT_TRUE(f.labText->text().startsWith("应收账生成完毕！记录数0，已有应收跳过6条 完成!耗时")) << f.labText->text().toStdString();
    EXPECT_EQ(count("WYZJ"), 6);

    // The notice print builds the notices and the work table, then hands over to the notice print.
    f.Check5->setChecked(true);
    f.Text7->setText("0");
    f.CmdPrint_Click();
    EXPECT_EQ(ui.lastText(), "合并月份数必须是不小于1的整数!");
    f.Check5->setChecked(false);
    f.CmdPrint_Click();
    EXPECT_EQ(ui.lastText(), "本次生成付款通知单6张，待打印的通知单共6张。");
    EXPECT_EQ(count("HBDD"), 6);
    EXPECT_FALSE(f.workTableName().isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + f.workTableName()).toInt(), 6);
    EXPECT_EQ(f.reportParams().value(0).second, "东城管理处");

    // Deletion view: office, building, household, notices, receivables.
    f.Command1_Click();
    EXPECT_TRUE(f.Picture1->isVisible());
    EXPECT_EQ(f.Command1->text(), "返回");
    ChooseByPrefix(f.Combo2, "01");
    f.Combo2_Click();
    ChooseByPrefix(f.Combo3, "长江路");
    f.Combo3_Click();
    ASSERT_EQ(Texts(f.List5), QStringList({"101室 张三", "102室 李四"}));
    f.List5->setCurrentRow(0);
    f.List5_Click();
    EXPECT_EQ(f.Text6[0]->text(), "张三");
    EXPECT_EQ(f.Text6[1]->text(), "3");
    EXPECT_EQ(f.Grid2->textMatrix(1, 1), "202312");
    EXPECT_EQ(f.Grid2->textMatrix(1, 2).size(), 8);
    f.Grid2->setRow(1);
    f.Grid2_Click();
    EXPECT_EQ(f.Grid3->textMatrix(1, 2), "01 物业管理费");
    EXPECT_EQ(f.Grid3->textMatrix(1, 3), "100.00");

    // Single deletion with receivables, answered No, then Yes.
    f.Check7->setChecked(true);
    ui.answers = {MsgResult::No};
    f.Command11_Click();
    EXPECT_EQ(count("HBDD"), 6);
    ui.answers = {MsgResult::Yes};
    f.Command11_Click();
    EXPECT_EQ(count("HBDD"), 5);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {house1_}), 2);
    EXPECT_EQ(f.Text6[1]->text(), "2");

    // Batch over the household with a closed month inside the range: refused.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    f.Check7->setChecked(false);
    f.Text8[0]->setText("202401");
    f.Text8[1]->setText("202402");
    f.Command4_Click();
    EXPECT_EQ(ui.lastText(), "该月份范围已封帐,不能删除!");
    EXPECT_EQ(count("HBDD"), 5);
    db().exec("DELETE FROM 封帐");
    f.Option2[0]->setChecked(true);
    ui.answers = {MsgResult::Yes};
    f.Command4_Click();
    EXPECT_EQ(count("HBDD"), 1);  // 李四's December notice lies outside the range
    EXPECT_EQ(count("WYZJ WHERE HBDJHM IS NOT NULL"), 1);

    f.Command3_Click();
    EXPECT_FALSE(f.Picture1->isVisible());
    EXPECT_EQ(f.Command1->text(), "通知单删除");
}

// While a generation holds its transaction, another window acts, and then the generation
// fails: a clerk's click there is not taken, the same save reached by a queued call is refused
// in words, and the box of an exception escaping there waits for the run's end. What that
// window had stored is as it was, and its save works once the run is over.
TEST_F(ReceivableScreen, AnotherWindowsSaveDuringAGenerationIsRefusedNotUndoneWithTheRun) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    const qint64 stored = addReceivable(house1_, "02", "202301", "30");
    db().exec("UPDATE WYZJ SET FWXZ_DH = '01'");
    frm应收帐调整 adjust(db());
    adjust.show();
    ChooseByPrefix(adjust.Combo6, "01");
    adjust.Combo6_Click();
    ChooseByPrefix(adjust.Combo3, "02");
    QTreeWidgetItem* node = FindNodeByKey(adjust.TreeView1, QStringLiteral("%1Z").arg(house1_));
    ASSERT_NE(node, nullptr);
    adjust.TreeView1->setCurrentItem(node);
    adjust.TreeView1_NodeClick(node);
    adjust.MSFlexGrid1->setRow(1);
    adjust.MSFlexGrid1_Click();
    ASSERT_EQ(adjust.shownReceivable(), stored);
    adjust.Text1[2]->setText("45");

    Frm应收款处理 f(db());
    f.show();
    ChooseEveryPayer(f);
    Select(f.List2, "01");
    Select(f.List3, "01");
    f.Text5[0]->setText("202401");
    f.Text5[1]->setText("202402");
    QCoreApplication::processEvents();

    // The fault that makes the generation fail: a check of its commit.
    struct FailingCommit : Db::TransactionWatch {
        QStringList* boxesSeen;
        const UiRecorder* ui;
        void beforeCommit() override {
            *boxesSeen = ui->texts();
            throw DbError(-2147217900, QStringLiteral("测试：生成在提交前失败"));
        }
    };
    static const char failKey = 0;
    QStringList boxesAtCommit;
    int inside = 0;
    QMetaObject::invokeMethod(
        &adjust,
        [&] {
            if (db().transactionLevel() > 0) ++inside;
            throw std::runtime_error("测试：其他窗口出错");
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &adjust,
        [&] {
            if (db().transactionLevel() > 0) ++inside;
            QTest::mouseClick(adjust.SSCommand4, Qt::LeftButton);
            adjust.SSCommand4_Click();
            auto fail = std::make_unique<FailingCommit>();
            fail->boxesSeen = &boxesAtCommit;
            fail->ui = &ui;
            db().addTransactionWatch(&failKey, std::move(fail));
        },
        Qt::QueuedConnection);
    ui.clear();
    f.Command2_Click();

    EXPECT_EQ(inside, 2);  // both calls came while the generation ran
    EXPECT_EQ(f.labText->text(), "应收账生成失败，未写入任何记录");
    EXPECT_EQ(count("WYZJ"), 1);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {stored})), Money::Yuan(30));
    // One refusal (the click was not taken) in words, and no box of the exception while the run held on.
    ASSERT_EQ(boxesAtCommit.size(), 1) << boxesAtCommit.join('\n').toStdString();
    EXPECT_TRUE(boxesAtCommit[0].startsWith(kBusyElsewhereText)) << boxesAtCommit[0].toStdString();
    EXPECT_TRUE(ui.lastText().contains("测试：生成在提交前失败")) << ui.lastText().toStdString();
    EXPECT_TRUE(WaitFor([&] { return ui.lastText().contains("测试：其他窗口出错"); })) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().startsWith("程序处理时出错，本次操作没有完成")) << ui.lastText().toStdString();

    // The run over, the same save is taken.
    QTest::mouseClick(adjust.SSCommand4, Qt::LeftButton);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {stored})), Money::Yuan(45));
}
