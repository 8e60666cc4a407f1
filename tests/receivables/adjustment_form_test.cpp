#include "common/db.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "generation_fixture.h"
#include "support/keys.h"
#include "support/widgets.h"
#include "support/withholding_batch.h"
#include "receivables/adjustment_form.h"
#include "receivables/register.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>


class AdjustmentScreen : public GenerationTest {
protected:
    void SetUp() override {
        GenerationTest::SetUp();
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('转帐')");
    }
    // Opens the screen on office 01, item 01 and the household.
    std::unique_ptr<frm应收帐调整> open(qint64 household) {
        auto f = std::make_unique<frm应收帐调整>(db());
        ChooseByPrefix(f->Combo6, "01");
        f->Combo6_Click();
        ChooseByPrefix(f->Combo3, "01");
        QTreeWidgetItem* node = FindNodeByKey(f->TreeView1, QStringLiteral("%1Z").arg(household));
        EXPECT_NE(node, nullptr);
        f->TreeView1->setCurrentItem(node);
        f->TreeView1_NodeClick(node);
        return f;
    }
    void click(frm应收帐调整& f, int line) {
        f.MSFlexGrid1->setRow(line);
        f.MSFlexGrid1_Click();
    }
};

TEST_F(AdjustmentScreen, IsRegisteredForTheMenu) {
    RegisterReceivablesScreens();
    EXPECT_TRUE(HasScreen("frm应收帐调整"));
    EXPECT_EQ(KindOfScreen("frm应收帐调整"), ScreenKind::MdiChild);
}

TEST_F(AdjustmentScreen, TreeListAndEditorsFollowTheRowClicked) {
    addHousehold(room1_, "旧户", QVariant(), "已迁出");
    const qint64 a = addReceivable(house1_, "01", "202401", "120.50");
    addReceivable(house1_, "01", "202402", "100");
    db().exec("UPDATE WYZJ SET FWXZ_DH = '01', HBDJHM = 3 WHERE ZJ_ID = ?", {a});
    auto f = open(house1_);
    EXPECT_EQ(f->TreeView1->topLevelItem(0)->child(0)->childCount(), 1);  // moved-out household hidden
    EXPECT_EQ(f->chosenHousehold(), house1_);
    ASSERT_EQ(f->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 5), "120.50");
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 18), "是");
    click(*f, 1);
    EXPECT_EQ(f->Text1[0]->text(), "202401");
    EXPECT_EQ(f->Text1[2]->text(), "120.5");
    EXPECT_EQ(f->Combo2->currentText(), "01 住宅");
    EXPECT_TRUE(f->Check4->isChecked());
    EXPECT_EQ(f->shownReceivable(), a);
}

TEST_F(AdjustmentScreen, AddThenDeleteKeepEditorsAndCurrentLineTogether) {
    addReceivable(house1_, "01", "202401", "100");
    const qint64 b = addReceivable(house1_, "01", "202402", "100");
    auto f = open(house1_);
    click(*f, 1);
    f->SSCommand3_Click();
    EXPECT_EQ(f->SSCommand3->text(), "取消");
    EXPECT_EQ(f->Combo2->currentText(), "01 住宅");
    f->Text1[0]->setText("202403");
    f->Text1[2]->setText("55");
    f->SSCommand4_Click();
    EXPECT_EQ(f->SSCommand3->text(), "新增");
    ASSERT_EQ(f->MSFlexGrid1->rows(), 4);
    const qint64 added = f->MSFlexGrid1->rowData(3).toLongLong();
    EXPECT_EQ(f->MSFlexGrid1->row(), 3);
    EXPECT_EQ(f->shownReceivable(), added);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(3, 4), QStringLiteral("%1").arg(added, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(text("SELECT ZJ_DX FROM WYZJ WHERE ZJ_ID = ?", {added}), "伍拾伍圆整");

    // Changing right after the add changes the new receivable, not the line chosen before.
    f->Text1[2]->setText("56");
    f->SSCommand4_Click();
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {added})), Money::Yuan(56));
    EXPECT_EQ(count("WYZJ WHERE ZJ_JE = 56"), 1);

    // Deleting line 2: the grid renumbers and the editors show the line now current.
    click(*f, 2);
    ui.answers = {MsgResult::Yes};
    f->SSCommand5_Click();
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {b}), 0);
    ASSERT_EQ(f->MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(2, 0), "2");
    EXPECT_EQ(f->shownReceivable(), f->MSFlexGrid1->rowData(f->MSFlexGrid1->row()).toLongLong());
    EXPECT_EQ(f->Text1[0]->text(), f->MSFlexGrid1->textMatrix(f->MSFlexGrid1->row(), 3));
}

TEST_F(AdjustmentScreen, RowClickDisablesButtonsInTheOfficesClosedMonth) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    addReceivable(house1_, "01", "202401", "100");
    addReceivable(house1_, "01", "202402", "100");
    auto f = open(house1_);
    click(*f, 1);
    EXPECT_FALSE(f->SSCommand4->isEnabled());
    click(*f, 2);
    EXPECT_TRUE(f->SSCommand5->isEnabled());
}

TEST_F(AdjustmentScreen, BatchAmountStopsAtCollectedRowWithNothingWritten) {
    const qint64 a = addReceivable(house1_, "01", "202401", "100");
    const qint64 b = addReceivable(house1_, "01", "202402", "100");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-03' WHERE ZJ_ID = ?", {b});
    auto f = open(house1_);
    f->Check3->setChecked(true);
    f->Check3_Click();
    f->Command4_Click();
    EXPECT_EQ(ui.lastText(), "请选择需要批量修改应收金额的记录！");
    click(*f, 1);
    click(*f, 2);
    f->Command4_Click();
    EXPECT_EQ(f->Text7->text(), "2");
    EXPECT_EQ(f->Text6->text(), "200.00");
    f->Text8->setText("80");
    f->Command6_Click();
    EXPECT_EQ(ui.lastText(), "已经收过款的应收金额不能调整！");
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 5), "100.00");
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {a})), Money::Yuan(100));
    click(*f, 2);  // untick the collected row
    f->Command6_Click();
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 5), "80.00");
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 7), "捌拾圆整");
    EXPECT_TRUE(f->Picture2->isHidden());
}

TEST_F(AdjustmentScreen, ClosedRefusalWhileAddingShowsTheCurrentLineAgainAndOnlyLineDeletes) {
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐年月) VALUES ('D01', '202402')");
    const qint64 a = addReceivable(house1_, "01", "202403", "100");
    auto f = open(house1_);
    click(*f, 1);
    f->SSCommand3_Click();
    f->Text1[0]->setText("202401");
    f->Text1[2]->setText("5");
    f->SSCommand4_Click();
    EXPECT_EQ(ui.lastText(), "该月已封帐,不能处理!");
    EXPECT_EQ(f->SSCommand3->text(), "新增");
    EXPECT_EQ(f->shownReceivable(), a);
    EXPECT_EQ(f->Text1[0]->text(), "202403");
    EXPECT_EQ(count("WYZJ"), 1);

    ui.answers = {MsgResult::Yes};
    f->SSCommand5_Click();
    EXPECT_EQ(count("WYZJ"), 0);
    EXPECT_EQ(f->MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f->shownReceivable(), 0);
    EXPECT_TRUE(f->Text1[0]->text().isEmpty());
}

// A receivable typed into the editors is not dropped by another line or household or by
// closing without a question: staying keeps the editors, saving from the question writes the
// receivable shown (not the line chosen), dropping shows the other line as stored.
TEST_F(AdjustmentScreen, TypedReceivableIsSavedDroppedOrKeptAsTheClerkAnswers) {
    const QString question = "应收款尚未保存，是否保存？";
    const qint64 a = addReceivable(house1_, "01", "202401", "100");
    addReceivable(house1_, "01", "202402", "100");
    addReceivable(house2_, "01", "202401", "80");
    db().exec("UPDATE WYZJ SET FWXZ_DH = '01'");
    auto f = open(house1_);
    FlexGrid* g = f->MSFlexGrid1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 3));
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(f->shownReceivable(), a);
    f->Text1[2]->setFocus();
    f->Text1[2]->selectAll();
    QTest::keyClicks(f->Text1[2], "56");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f->shownReceivable(), a);
    EXPECT_EQ(f->Text1[2]->text(), "56");
    EXPECT_EQ(g->row(), 1);

    ui.clear();
    ui.answers = {MsgResult::Yes};
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {a})), Money::Yuan(56));
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(f->Text1[0]->text(), "202402");
    EXPECT_EQ(g->textMatrix(1, 5), "56.00");

    QTest::keyClicks(f->Text1[2], "7");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    QTreeWidgetItem* other = FindNodeByKey(f->TreeView1, QStringLiteral("%1Z").arg(house2_));
    ASSERT_TRUE(other);
    f->TreeView1->setFocus();
    f->TreeView1->setCurrentItem(other);
    QTest::keyClick(f->TreeView1, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f->chosenHousehold(), house1_);
    EXPECT_EQ(f->TreeView1->currentItem(), FindNodeByKey(f->TreeView1, QStringLiteral("%1Z").arg(house1_)));
    ui.answers = {MsgResult::No};
    f->TreeView1->setCurrentItem(other);
    QTest::keyClick(f->TreeView1, Qt::Key_Return);
    EXPECT_EQ(f->chosenHousehold(), house2_);
    EXPECT_EQ(count("WYZJ WHERE ZJ_JE = 1007"), 0);

    ui.clear();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The batch panel's count and total follow the ticks made while it is open, a saved amount
// and another household: what 确定 then changes is what the panel says.
TEST_F(AdjustmentScreen, BatchPanelCountAndTotalFollowTheTicks) {
    addReceivable(house1_, "01", "202401", "100");
    addReceivable(house1_, "01", "202402", "50");
    addReceivable(house2_, "01", "202401", "80");
    db().exec("UPDATE WYZJ SET FWXZ_DH = '01'");
    auto f = open(house1_);
    FlexGrid* g = f->MSFlexGrid1;
    f->Check3->setFocus();
    QTest::keyClick(f->Check3, Qt::Key_Space);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 3));
    QTest::keyClick(g, Qt::Key_Return);  // tick line 1
    f->SSCommand7->setFocus();
    QTest::keyClick(f->SSCommand7, Qt::Key_Return);
    ASSERT_FALSE(f->Picture1->isHidden());
    EXPECT_EQ(f->Text4->text(), "1");
    EXPECT_EQ(f->Text5->text(), "100.00");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);  // tick line 2
    EXPECT_EQ(f->Text4->text(), "2");
    EXPECT_EQ(f->Text5->text(), "150.00");
    f->Text1[2]->setFocus();
    f->Text1[2]->selectAll();
    QTest::keyClicks(f->Text1[2], "60");
    f->SSCommand4->setFocus();
    QTest::keyClick(f->SSCommand4, Qt::Key_Return);  // 保存 unticks the saved line, colour and all
    EXPECT_EQ(g->cellBackColor(2, 3), QColor());
    EXPECT_NE(g->cellBackColor(1, 3), QColor());
    EXPECT_EQ(f->Text4->text(), "1");
    EXPECT_EQ(f->Text5->text(), "100.00");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);  // ticked again, with its new amount
    EXPECT_EQ(f->Text4->text(), "2");
    EXPECT_EQ(f->Text5->text(), "160.00");
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Return);  // untick line 1
    EXPECT_EQ(f->Text4->text(), "1");
    EXPECT_EQ(f->Text5->text(), "60.00");
    QTreeWidgetItem* other = FindNodeByKey(f->TreeView1, QStringLiteral("%1Z").arg(house2_));
    f->TreeView1->setFocus();
    f->TreeView1->setCurrentItem(other);
    QTest::keyClick(f->TreeView1, Qt::Key_Return);
    EXPECT_EQ(f->Text4->text(), "0");
    EXPECT_EQ(f->Text5->text(), "0.00");
}

// Another office: the household's receivables, editors and batch totals of the office before are
// cleared (a batch would have been checked against the new office's closed month); typed work
// is asked about first.
TEST_F(AdjustmentScreen, AnotherOfficeClearsTheHouseholdShown) {
    addReceivable(house1_, "01", "202401", "100");
    db().exec("UPDATE 设置管理处 SET 对应部门代号 = 'D01'");  // both offices the user's
    auto f = open(house1_);
    ASSERT_GE(f->Combo6->count(), 2);
    FlexGrid* g = f->MSFlexGrid1;
    f->Check3->setFocus();
    QTest::keyClick(f->Check3, Qt::Key_Space);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 3));
    QTest::keyClick(g, Qt::Key_Return);  // tick line 1
    ASSERT_EQ(f->Text4->text(), "1");
    f->Text1[2]->setFocus();
    f->Text1[2]->selectAll();
    QTest::keyClicks(f->Text1[2], "60");

    ui.answers = {MsgResult::Cancel};  // stay with the typed amount
    f->Combo6->setFocus();
    QTest::keyClick(f->Combo6, Qt::Key_Down);
    EXPECT_TRUE(f->Combo6->currentText().startsWith("01")) << f->Combo6->currentText().toStdString();
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(f->Text1[2]->text(), "60");

    ui.answers = {MsgResult::No};  // drop it
    QTest::keyClick(f->Combo6, Qt::Key_Down);
    ASSERT_TRUE(f->Combo6->currentText().startsWith("02")) << f->Combo6->currentText().toStdString();
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(f->chosenHousehold(), 0);
    EXPECT_EQ(f->shownReceivable(), 0);
    EXPECT_TRUE(f->Text1[2]->text().isEmpty());
    EXPECT_EQ(f->Text4->text(), "0");
    EXPECT_EQ(f->Text5->text(), "0.00");
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_JE = 100", {house1_}), 1);
}

// ---- 应收帐调整 by keyboard, as 李华 (1002, 管理员 of 东城物业部) uses it -------------------------

class AdjustmentByKeyboard : public AdjustmentScreen {
protected:
    void SetUp() override {
        AdjustmentScreen::SetUp();
        LoginAs("1002", "D01", "P02");
        db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率) VALUES ('01', '01', 6)");
    }
    // The screen on office 01, item 01 and the household, chosen by arrow keys and Enter.
    std::unique_ptr<frm应收帐调整> openOn(qint64 household) {
        auto f = std::make_unique<frm应收帐调整>(db());
        f->resize(1200, 800);
        f->show();
        EXPECT_TRUE(ActivateWindow(f.get()));
        for (QComboBox* c : {f->Combo6, f->Combo3}) {
            TabTo(c);
            PressKey(c, Qt::Key_Home);
            for (int i = 0; i < c->count() && !c->currentText().startsWith("01"); ++i) PressKey(c, Qt::Key_Down);
            EXPECT_TRUE(c->currentText().startsWith("01")) << c->currentText().toStdString();
        }
        TabTo(f->TreeView1);
        const QString key = QStringLiteral("%1Z").arg(household);
        for (int i = 0; i < 40 && f->TreeView1->currentItem() && f->TreeView1->currentItem()->data(0, Qt::UserRole) != key; ++i) {
            QTreeWidgetItem* n = f->TreeView1->currentItem();
            PressKey(f->TreeView1, n->childCount() > 0 && !n->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
        }
        PressKey(f->TreeView1, Qt::Key_Return);
        EXPECT_EQ(f->chosenHousehold(), household);
        return f;
    }
    // Line `line` of the grid chosen (ticked, in batch mode) by Enter.
    void chooseLine(frm应收帐调整& f, int line) {
        TabTo(f.MSFlexGrid1);
        f.MSFlexGrid1->setRow(1);
        for (int i = 1; i < line; ++i) PressKey(f.MSFlexGrid1, Qt::Key_Down);
        PressKey(f.MSFlexGrid1, Qt::Key_Return);
        ASSERT_EQ(f.MSFlexGrid1->row(), line);
    }
    // `text` typed over what the editor holds, then 确定.
    void typeAndSave(frm应收帐调整& f, QLineEdit* editor, const QString& text) {
        TabTo(editor);
        editor->selectAll();
        PressKey(editor, Qt::Key_Delete);
        TypeText(editor, text);
        TabTo(f.SSCommand4);
        PressKey(f.SSCommand4, Qt::Key_Return);
    }
    // The ticked lines' collection date set to `date` (empty: cleared) in the batch panel.
    void batchDate(frm应收帐调整& f, const QList<int>& lines, const QString& date) {
        if (!f.Check3->isChecked()) {
            TabTo(f.Check3);
            PressKey(f.Check3, Qt::Key_Space);
        }
        for (int line : lines) chooseLine(f, line);
        TabTo(f.SSCommand7);
        PressKey(f.SSCommand7, Qt::Key_Return);
        ASSERT_TRUE(f.Picture1->isVisible());
        ASSERT_TRUE(FocusComesTo(f.Text3));
        PressKey(f.Text3, Qt::Key_Delete);
        TypeText(f.Text3, date);
        TabTo(f.Command1);
        PressKey(f.Command1, Qt::Key_Return);
    }
};

// A row made collected by 确定, and rows by the batch's 收款日期, record their office and their
// net income as the desk would: 106.00 of 物业管理费 at the office's 6 % is 100.00.
TEST_F(AdjustmentByKeyboard, RowsCollectedHereRecordTheirNetIncome) {
    for (const char* month : {"202401", "202402", "202403"}) addReceivable(house1_, "01", month, "106");
    db().exec("UPDATE WYZJ SET FWXZ_DH = '01'");
    auto f = openOn(house1_);
    ASSERT_EQ(f->MSFlexGrid1->rows(), 4);
    chooseLine(*f, 1);
    typeAndSave(*f, f->Text1[3], "2024-01-20");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(" | ").toStdString();
    batchDate(*f, {2, 3}, "2024/01/21");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(3, 6), "2024-01-21");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL AND 收入 = 100 AND GYD = '01'"), 3);
}

// While the bank holds a batch, 确定 and the batch's 收款日期 collect none of its rows and close
// none; once the bank collected them, neither frees them: each time the clerk reads which rows
// and which batch, nothing is written, and the bank's answer is confirmed whole.
TEST_F(AdjustmentByKeyboard, TheBanksRowsAreNeitherCollectedNorFreedHere) {
    const qint64 a = addReceivable(house1_, "01", "202401", "120");
    const qint64 b = addReceivable(house1_, "01", "202402", "120");
    db().exec("UPDATE WYZJ SET FWXZ_DH = '01'");
    const WithholdingBatchResult batch = WithholdOn(*openSecond(), "01", "东城管理处", house1_, {a, b});
    ASSERT_TRUE(batch.ok) << batch.message.toStdString();
    db().exec("UPDATE 业主银行扣缴单 SET 文件导出日期 = '2024-03-21 09:00:00'");  // exported: the reply is awaited
    const QString rows = QStringLiteral("长江路号101 张三 202401 物业管理费 120.00（扣缴单 %1）\n"
                                        "长江路号101 张三 202402 物业管理费 120.00（扣缴单 %1）").arg(batch.number.trimmed());
    const QString rowA = rows.section(u'\n', 0, 0);
    auto f = openOn(house1_);
    batchDate(*f, {1, 2}, "2024/03/22");
    EXPECT_EQ(ui.lastText(), "以下应收已在银行扣缴单中，由银行代收，不能修改收款日期，本次修改收款日期未保存：\n" + rows +
                                 "\n请待银行扣缴确认后再处理。");
    ui.clear();
    TabTo(f->Check3);
    PressKey(f->Check3, Qt::Key_Space);  // out of batch mode
    chooseLine(*f, 1);
    typeAndSave(*f, f->Text1[3], "2024-03-22");
    EXPECT_EQ(ui.lastText(), "以下应收已在银行扣缴单中，由银行代收，不能修改应收，本次修改应收未保存：\n" + rowA +
                                 "\n请待银行扣缴确认后再处理。");
    ui.answers = {MsgResult::No};  // the typed date is dropped
    chooseLine(*f, 1);
    typeAndSave(*f, f->Text1[5], "2024-03-22");  // 结帐日期
    EXPECT_EQ(ui.texts(), QStringList({ui.messages.value(0).text, "应收款尚未保存，是否保存？", ui.messages.value(0).text}));
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR ZJ_JZRQ IS NOT NULL OR 收入 IS NOT NULL"), 0);

    ASSERT_EQ(ConfirmAllWithheld(db(), batch.number), "");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-03-25' AND 收款方式 = '银行扣缴'"), 2);
    const QStringList collected{text("SELECT ZJ_SKRQ || 收款方式 || CAST(收入 AS TEXT) FROM WYZJ WHERE ZJ_ID = ?", {a}),
                                text("SELECT ZJ_SKRQ || 收款方式 || CAST(收入 AS TEXT) FROM WYZJ WHERE ZJ_ID = ?", {b})};
    ui.clear();
    f = openOn(house1_);  // listed again
    batchDate(*f, {1, 2}, "");
    EXPECT_EQ(ui.lastText(), "以下应收已由银行扣缴收款，其收款以扣缴单为准，不能修改收款日期，本次修改收款日期未保存：\n" + rows);
    ui.clear();
    TabTo(f->Check3);
    PressKey(f->Check3, Qt::Key_Space);
    chooseLine(*f, 2);
    typeAndSave(*f, f->Text1[3], "");
    EXPECT_EQ(ui.lastText(), "以下应收已由银行扣缴收款，其收款以扣缴单为准，不能修改应收，本次修改应收未保存：\n" + rows.section(u'\n', 1, 1));
    EXPECT_EQ(text("SELECT ZJ_SKRQ || 收款方式 || CAST(收入 AS TEXT) FROM WYZJ WHERE ZJ_ID = ?", {a}), collected[0]);
    EXPECT_EQ(text("SELECT ZJ_SKRQ || 收款方式 || CAST(收入 AS TEXT) FROM WYZJ WHERE ZJ_ID = ?", {b}), collected[1]);
    EXPECT_EQ(count("业主银行扣缴单清单 WHERE 扣缴成功 = 1"), 1);
}
