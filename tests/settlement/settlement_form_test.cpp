#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "households/household_record.h"
#include "settlement/opening_settlement_form.h"
#include "settlement/register.h"
#include "settlement/settlement_form.h"
#include "settlement_fixture.h"
#include "support/keys.h"
#include "support/widgets.h"
#include "support/withholding_batch.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {
class SettlementScreen : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 5, 21), QTime(10, 0)));
    }
    void TearDown() override {
        SetFixedClock({});
        SettlementTest::TearDown();
    }
    // 张三 chosen and classified with the example's dates (settlement 2024-05-20, adjustment 2024-08-10).
    static void classifyZhang(frm日常收费结账处理& f) {
        f.Combo6->setCurrentIndex(0);
        f.Combo6_Click();
        f.TreeView1_NodeClick(f.TreeView1->topLevelItem(0));
        f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(0)->child(0));
        f.TreeView1_NodeClick(f.TreeView1->currentItem());
        f.DTPicker1[0]->setDate(QDate(2024, 5, 20));
        f.DTPicker1[1]->setDate(QDate(2024, 8, 10));
        f.Command1_Click();
    }
    static QStringList column(const FlexGrid& g, int c) {
        QStringList out;
        for (int r = 1; r < g.rows(); ++r) out << g.textMatrix(r, c);
        return out;
    }
};
}  // namespace

// A clerk settles 张三 without the mouse: office, building, household, dates, 结账处理, the
// receipt book and method, 结账确定; then prints the refund voucher.
TEST_F(SettlementScreen, TheClerkSettlesByKeyboard) {
    marchToOctober();
    frm日常收费结账处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.Combo7->currentText(), "测试员");  // the user preselected in the four staff lists
    EXPECT_EQ(f.Combo10->currentText(), "测试员");
    EXPECT_EQ(f.mCardNumber, "6222000011112222");
    EXPECT_EQ(f.Combo4->count(), 1);
    EXPECT_FALSE(f.Command1->isEnabled());

    f.Combo6->setFocus();
    PressKey(f.Combo6, Qt::Key_Down);
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    TabTo(f.TreeView1);
    PressKey(f.TreeView1, Qt::Key_Down);
    PressKey(Qt::Key_Return);  // the building opens with its households
    ASSERT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 1);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);  // 101室 张三
    ASSERT_EQ(f.MSFlexGrid1->rows(), 9);
    EXPECT_EQ(column(*f.MSFlexGrid1, 1).first(), "202403");
    EXPECT_TRUE(f.Command1->isEnabled());

    TabTo(f.DTPicker1[0]);
    QTest::keyClicks(f.DTPicker1[0], "20240520");
    f.DTPicker1[0]->setCurrentSectionIndex(0);
    PressKey(Qt::Key_Tab);  // leaves the date box at once, from its year too
    EXPECT_FALSE(f.DTPicker1[0]->hasFocus());
    TabTo(f.DTPicker1[1]);
    QTest::keyClicks(f.DTPicker1[1], "20240810");
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // 结账处理
    EXPECT_EQ(column(*f.MSFlexGrid1, 5), QStringList({"补收", "补收", "退款", "退款", "调整", "调整", "删除", "删除"}));
    EXPECT_EQ(f.Text2[0]->text(), "200.00");
    EXPECT_EQ(f.Text2[2]->text(), "0.00");
    EXPECT_FALSE(f.Picture1[0]->isHidden());
    EXPECT_FALSE(f.Picture1[1]->isHidden());
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 5), "200.00");
    EXPECT_EQ(f.Text6->text(), "长江路号101室 张三");
    EXPECT_EQ(f.Text5[0]->text(), "200.00");
    EXPECT_EQ(f.Text5[1]->text(), "");

    TabTo(f.Combo4);
    PressKey(f.Combo4, Qt::Key_Down);  // FP01
    EXPECT_EQ(f.Combo5->currentText(), "00000001");
    TabTo(f.Combo1);
    PressKey(f.Combo1, Qt::Key_Down);  // 现金
    TabTo(f.DTPicker2);
    QTest::keyClicks(f.DTPicker2, "20240520");
    TabTo(f.Command2);
    PressKey(f.Command2, Qt::Key_Return);  // 结账确定
    ASSERT_EQ(ui.lastText(), "结账处理完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '00000001' AND ZJ_SKRQ = '2024-05-20'"), 2);
    EXPECT_EQ(count("WYZJ WHERE 退款凭证编号 = '2024-D01-000001'"), 2);
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 结账 = 1", {zh_}), 1);
    // The list shows the new state (the collected months are paid, the others settled); the used
    // number is gone; a second run needs a new classification.
    EXPECT_EQ(column(*f.MSFlexGrid1, 4).mid(0, 2), QStringList({"2024-05-20", "2024-05-20"}));
    EXPECT_EQ(column(*f.MSFlexGrid1, 5), QStringList({"", "", "OK", "OK", "OK", "OK"}));
    EXPECT_EQ(f.Combo5->findText("00000001"), -1);
    EXPECT_FALSE(f.Command2->isEnabled());

    // The voucher prints (preview and PDF).
    f.SSTab1->setCurrentIndex(1);
    TabTo(f.Command4);
    PressKey(f.Command4, Qt::Key_Return);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    for (const char* word : {"2024-D01-000001", "结账退款", "200.00", "贰佰圆整", "6222000011112222"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word << printed.toStdString();
}

// Refunds of more items than the voucher's seven rows make a second voucher page; the clerk's
// edits stay with their line, and a cleared summary keeps the line off the voucher; the voucher
// must still pay back what is refunded.
TEST_F(SettlementScreen, VoucherPagesAndEditedLines) {
    for (int i = 1; i <= 9; ++i) {
        const QString code = QStringLiteral("%1").arg(20 + i);
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES (?, ?, ?)", {code, "项目" + code, "5199" + code});
        receivable(code, "202406", 10 * i, true);
    }
    frm日常收费结账处理 f(db());
    classifyZhang(f);
    ASSERT_EQ(f.voucherLines().size(), 9u);
    EXPECT_FALSE(f.VoucherNext->isHidden());
    EXPECT_EQ(f.VoucherPageLabel->text(), "第 1 页 共 2 页");
    f.Text5[0]->setText("5.00");
    f.VoucherNext->click();
    EXPECT_EQ(f.Text3[0]->text(), "519928");
    EXPECT_EQ(f.Text5[1]->text(), "90.00");
    f.Text1[1]->clear();  // the ninth line leaves the voucher
    f.VoucherPrev->click();
    EXPECT_EQ(f.Text5[0]->text(), "5.00");
    f.Combo4->setCurrentIndex(0);
    f.Combo4_Click();
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "报销单金额合计 355.00 与应退金额 450.00 不符，请核对报销单后再结账处理。");
    EXPECT_EQ(f.SSTab1->currentIndex(), 1);
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_EQ(count("报销单表"), 0);
    // The first line pays 5.00 less and the last 5.00 more: the voucher pays back the 450.00.
    f.VoucherNext->click();
    f.Text1[1]->setText("退项目29");
    f.Text5[1]->setText("95.00");
    f.Command2_Click();
    ASSERT_EQ(ui.lastText(), "结账处理完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("报销单明细"), 9);
    EXPECT_EQ(count("报销单明细 WHERE 金额 = 5"), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_TKRQ IS NOT NULL AND 退款凭证编号 IS NOT NULL"), 9);
}

// Rows paid back that net to exactly 0.00 are closed against each other: the screen says so
// after 结账处理 and after 结账确定, offers no voucher and does not ask for the card number (the
// clerk has none here); no voucher is stored and the paid rows read refunded without one.
TEST_F(SettlementScreen, RowsPaidBackNettingToZeroAreSettledWithoutAVoucherByKeyboard) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, int, bool>> rows;  // item, month, yuan, paid
        int refunded;  // the paid rows refunded
    } cases[] = {
        {"months paid ahead of one item", {{"01", "202406", 5, true}, {"01", "202407", -5, true}}, 2},
        {"a paid-ahead credit against an unpaid one", {{"01", "202403", -5, false}, {"06", "202406", -5, true}}, 1},
    };
    db().exec("DELETE FROM 银行卡设置");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM WYZJ");
        db().exec("UPDATE 业主表 SET 结账 = 0");
        for (const auto& [item, month, yuan, paid] : c.rows) receivable(item, month, yuan, paid);
        frm日常收费结账处理 f(db());
        f.show();
        ASSERT_TRUE(ActivateWindow(&f));
        ASSERT_TRUE(f.mCardNumber.isEmpty());
        ui.messages.clear();  // the screen's note on opening that the clerk has no bank card
        f.Combo6->setFocus();
        PressKey(f.Combo6, Qt::Key_Down);
        TabTo(f.TreeView1);
        PressKey(f.TreeView1, Qt::Key_Down);
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);  // 101室 张三
        ASSERT_EQ(f.MSFlexGrid1->rows(), 3);
        TabTo(f.DTPicker1[0]);
        QTest::keyClicks(f.DTPicker1[0], "20240520");
        TabTo(f.DTPicker1[1]);
        QTest::keyClicks(f.DTPicker1[1], "20240810");
        TabTo(f.Command1);
        PressKey(f.Command1, Qt::Key_Return);  // 结账处理
        EXPECT_EQ(f.Text2[1]->text(), "0.00");
        EXPECT_TRUE(f.Picture1[0]->isHidden());
        EXPECT_TRUE(f.Picture1[1]->isHidden());  // no voucher to make
        EXPECT_EQ(f.Text5[0]->text(), "");
        EXPECT_FALSE(f.NettedNote->isHidden());
        const QString netted = "退款的应收相互抵消，合计 0.00：结账时这些应收相互冲销，不建立退款报销单，也不需要报销人的卡号。";
        EXPECT_EQ(f.NettedNote->text(), netted);
        EXPECT_EQ(f.StatusBar2->currentMessage(), netted);

        TabTo(f.Command2);
        PressKey(f.Command2, Qt::Key_Return);  // 结账确定
        EXPECT_EQ(ui.texts(), QStringList{"结账处理完成\n" + netted});
        EXPECT_EQ(count("报销单表"), 0);
        EXPECT_EQ(count("WYZJ WHERE 退款凭证编号 IS NOT NULL"), 0);
        EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL AND ZJ_TKRQ = '2024-08-10' AND ZJ_JZRQ = '2024-05-20'"), c.refunded);
        EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ IS NULL"), 0);
        EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 结账 = 1", {zh_}), 1);
        EXPECT_FALSE(f.Command4->isEnabled());
    }
}

// The opening-balance settlement opens from the settlement screen (Ctrl+K) and is worked by keyboard.
TEST_F(SettlementScreen, TheOpeningBalanceSettlementFromTheSettlementScreen) {
    RegisterSettlementScreens();
    marchToOctober();
    db().exec("INSERT INTO WYZQ (ZH_ID, QC_LX, QC_yszj) VALUES (?, '01', 80)", {zh_});
    frm日常收费结账处理 main(db());
    main.show();
    ASSERT_TRUE(ActivateWindow(&main));
    PressOn(main.TreeView1, Qt::Key_K, Qt::ControlModifier);  // a shortcut of the tree's: it needs the focus
    QPointer<QWidget> opened = FindOpenScreen(kOpeningSettlementForm);
    ASSERT_TRUE(opened);
    auto* f = dynamic_cast<frm单据结帐处理*>(opened.data());
    ASSERT_TRUE(f);
    ASSERT_TRUE(ActivateWindow(f));

    f->Combo1->setFocus();
    PressKey(f->Combo1, Qt::Key_Down);
    TabTo(f->TreeView1);
    PressKey(f->TreeView1, Qt::Key_Down);   // the building
    PressKey(f->TreeView1, Qt::Key_Right);  // open it
    PressKey(f->TreeView1, Qt::Key_Down);   // room 101
    PressKey(f->TreeView1, Qt::Key_Right);
    PressKey(f->TreeView1, Qt::Key_Down);   // 张三
    PressKey(Qt::Key_Return);
    EXPECT_EQ(f->Text3[0]->text(), "长江路号101室/张三");
    EXPECT_TRUE(FocusComesTo(f->Text1));
    f->Text1->selectAll();
    TypeText(f->Text1, "2024/05/20");
    PressKey(Qt::Key_Return);  // on to 调整日期
    EXPECT_TRUE(FocusComesTo(f->Text2));
    f->Text2->selectAll();
    TypeText(f->Text2, "2024/08/10");
    TabTo(f->Check1);
    PressKey(f->Check1, Qt::Key_Space);  // every item
    TabTo(f->Command1);
    PressKey(f->Command1, Qt::Key_Return);
    EXPECT_EQ(f->Grid2->textMatrix(1, 6), "补收");
    EXPECT_EQ(f->Grid3->textMatrix(1, 4), "80.00");
    EXPECT_EQ(f->Text4->toPlainText(),
              "补收单据2张，补收金额200元；退款单据2张，退款金额200元；调整单据1张，调整金额100元；期初补收 80元；期初退款0元");
    TabTo(f->Command2);
    PressKey(f->Command2, Qt::Key_Return);
    EXPECT_EQ(f->StatusBar1->currentMessage(), "处理完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f->Grid2->textMatrix(1, 6), "√");
    EXPECT_EQ(f->Grid3->textMatrix(1, 5), "√");
    EXPECT_EQ(count("WYSZ WHERE SZ_je = 80"), 1);

    TabTo(f->Command3);
    PressKey(f->Command3, Qt::Key_Return);  // both lists print
    EXPECT_EQ(ui.printedPdfs.size(), 2);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("结帐清单"));
    f->close();
}

// Another office or building leaves nothing of the household classified before: its totals,
// its record count, its receipt and voucher panels.
TEST_F(SettlementScreen, TotalsAndCountsFollowAnotherOfficeOrBuilding) {
    marchToOctober();
    MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D01"});
    frm日常收费结账处理 f(db());
    classifyZhang(f);
    ASSERT_EQ(f.Text2[0]->text(), "200.00");
    ASSERT_FALSE(f.Picture1[0]->isHidden());
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(0));
    QTest::keyClick(f.TreeView1, Qt::Key_Return);  // the building
    EXPECT_EQ(f.StatusBar2->currentMessage(), "");
    EXPECT_TRUE(f.Picture1[0]->isHidden());
    EXPECT_TRUE(f.Picture1[1]->isHidden());

    classifyZhang(f);
    EXPECT_EQ(f.StatusBar2->currentMessage(), "记录数：8");
    f.Combo6->setFocus();
    QTest::keyClick(f.Combo6, Qt::Key_Down);
    ASSERT_EQ(f.Combo6->currentText(), "02 西城管理处");
    for (QLineEdit* t : f.Text2) EXPECT_EQ(t->text(), "");
    EXPECT_EQ(f.Text6->text(), "");
    EXPECT_EQ(f.StatusBar2->currentMessage(), "");
    EXPECT_TRUE(f.Picture1[0]->isHidden());
    EXPECT_TRUE(f.Picture1[1]->isHidden());
    EXPECT_FALSE(f.Command2->isEnabled());
}

// The marks hold for the months they were made with: a settlement or adjustment date of
// another month takes 结账确定 away until 结账处理 classifies the rows again.
TEST_F(SettlementScreen, ADateOfAnotherMonthAsksForANewClassification) {
    marchToOctober();
    frm日常收费结账处理 f(db());
    classifyZhang(f);
    f.DTPicker1[0]->setDate(QDate(2024, 5, 31));
    EXPECT_TRUE(f.Command2->isEnabled());
    f.DTPicker1[0]->setDate(QDate(2024, 6, 1));
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_EQ(f.StatusBar2->currentMessage(), "结账日期或调整日期的月份已改变，请重新结账处理");
    f.Command2_Click();
    EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ IS NOT NULL OR ZJ_SKRQ = '2024-05-21'"), 0);
    f.DTPicker1[1]->setDate(QDate(2024, 9, 1));
    f.Command1_Click();
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_EQ(column(*f.MSFlexGrid1, 5), QStringList({"补收", "补收", "不变", "退款", "调整", "调整", "调整", "删除"}));
}

// A second workstation collected a listed month before 结账确定: the clerk is told, nothing is
// written, and the list shows the rows as they are now, to be classified again.
TEST_F(SettlementScreen, AnotherWorkstationGotThereFirst) {
    marchToOctober();
    frm日常收费结账处理 f(db());
    classifyZhang(f);
    f.Combo4->setCurrentIndex(0);
    f.Combo4_Click();
    f.Combo1->setCurrentIndex(0);
    openSecond()->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-19' WHERE ZJ_CNY = '202403'");
    f.Command2_Click();
    EXPECT_TRUE(ui.lastText().contains("202403")) << ui.lastText().toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ IS NOT NULL"), 0);
    EXPECT_EQ(count("业主表 WHERE 结账 = 1"), 0);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 4), "2024-05-19");
    EXPECT_FALSE(f.Command2->isEnabled());
}

// On the demo estate, as 张明 of 东城物业部: the household the demo leaves ready is settled as the
// demo's note says (结账日期 2025-08-31, 调整日期 2025-10-31), then moves out.
class DemoSettlement : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoadDemoData(db());
        SetLoginRecord({"1001", "张明", "D01", "东城物业部", "P01", "收费员", "K1", "管理处", "C2", "操作岗位"});
        zh = db().scalar("SELECT Z.ZH_ID FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
                         "WHERE L.管理处 = '01' AND Z.说明 = '新进户' AND S.S_ID % 4 = 1 ORDER BY Z.ZH_ID LIMIT 1")
                 .toLongLong();
        ASSERT_GT(zh, 0);
    }
    // The household chosen and classified by keyboard (结账日期 2025-08-31, 调整日期 2025-10-31),
    // the arrears receipt FP2026001 paid in cash on 2026-12-17.
    void classify(frm日常收费结账处理& f) {
        f.show();
        ASSERT_TRUE(ActivateWindow(&f));
        EXPECT_EQ(f.Combo7->currentText(), "张明");
        EXPECT_EQ(f.mCardBank, "中国工商银行");
        f.Combo6->setFocus();
        QTest::keyClick(f.Combo6, Qt::Key_Down);
        ASSERT_EQ(f.Combo6->currentText(), "01 东城管理处");
        // The household's building, then the household, by keyboard.
        const qint64 building =
            db().scalar("SELECT S.L_ID FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID WHERE Z.ZH_ID = ?", {zh}).toLongLong();
        QTreeWidgetItem* b = FindNodeByKey(f.TreeView1, QStringLiteral("$%1").arg(building));
        ASSERT_TRUE(b);
        f.TreeView1->setFocus();
        f.TreeView1->setCurrentItem(b);
        QTest::keyClick(f.TreeView1, Qt::Key_Return);
        QTreeWidgetItem* h = nullptr;
        for (int i = 0; i < b->childCount(); ++i)
            if (b->child(i)->data(0, Qt::UserRole).toString().endsWith(QStringLiteral(" %1").arg(zh))) h = b->child(i);
        ASSERT_TRUE(h);
        f.TreeView1->setCurrentItem(h);
        QTest::keyClick(f.TreeView1, Qt::Key_Return);
        ASSERT_EQ(f.mHouseholdId, zh);
        f.DTPicker1[0]->setDate(QDate(2025, 8, 31));
        f.DTPicker1[1]->setDate(QDate(2025, 10, 31));
        f.Command1->setFocus();
        QTest::keyClick(f.Command1, Qt::Key_Return);
        ChooseByPrefix(f.Combo4, "FP2026001");
        f.Combo4_Click();
        EXPECT_EQ(f.Combo5->currentText(), "00001002");
        ChooseByPrefix(f.Combo1, "现金");
        f.DTPicker2->setDate(QDate(2026, 12, 17));
    }
    qint64 zh = 0;
};

// On the demo estate, as 张明 of 东城物业部: the household the demo leaves ready is settled as the
// demo's note says (结账日期 2025-08-31, 调整日期 2025-10-31), then moves out.
TEST_F(DemoSettlement, TheDemoHouseholdIsSettledAndMovesOut) {
    frm日常收费结账处理 f(db());
    ASSERT_NO_FATAL_FAILURE(classify(f));
    const FlexGrid& g = *f.MSFlexGrid1;
    QStringList marks;
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, 8) == "06") marks << g.textMatrix(r, 1) + g.textMatrix(r, 5);
    EXPECT_EQ(marks, QStringList({"202501不变", "202502不变", "202503不变", "202504补收", "202505不变", "202506不变",
                                  "202507不变", "202508退款", "202509退款", "202510调整", "202511删除", "202512删除"}));
    f.Command2->setFocus();
    QTest::keyClick(f.Command2, Qt::Key_Return);
    ASSERT_EQ(ui.lastText(), "结账处理完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_LX = '06' AND ZJ_CNY = '202504' AND 发票号码 = '00001002'", {zh}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY >= '202511'", {zh}), 0);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_TKRQ IS NOT NULL AND 退款凭证编号 = ?", {zh, f.lastVoucherNumber()}), 4);
    MoveOutHousehold(db(), zh, "2025-08-31", "");
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 说明 = '迁出'", {zh}), 1);
}

// The same household while its last quarter is in a bank withholding batch that the bank has
// not answered: the withholding clerk builds it on another workstation after the settlement
// screen classified the rows; 结账确定 is refused in words, nothing is written, and once the
// bank has confirmed the batch the household is classified again and settled.
TEST_F(DemoSettlement, AQuarterInAnUnansweredWithholdingBatchIsNotSettled) {
    frm日常收费结账处理 f(db());
    ASSERT_NO_FATAL_FAILURE(classify(f));
    std::unique_ptr<Db> second = openSecond();
    NewWithholdingBatch batch{"01", "东城管理处", "202512", "202510", "202512", {"01", "06"}, {}};
    batch.candidates = ListCandidates(*second, "01", batch.itemCodes, batch.fromMonth, batch.toMonth,
                                      HouseholdAddresses(*second, "01")).rows;
    const WithholdingBatchResult built = BuildWithholdingBatch(*second, batch, WithholdingClerk(QDate(2025, 12, 20)));
    ASSERT_TRUE(built.ok) << built.message.toStdString();
    ASSERT_GT(count("WYZJ WHERE ZH_ID = ? AND 扣缴清单ID IS NOT NULL", {zh}), 0);

    f.Command2->setFocus();
    QTest::keyClick(f.Command2, Qt::Key_Return);
    EXPECT_TRUE(ui.lastText().startsWith("以下应收已在银行扣缴单中，由银行代收，不能结账")) << ui.lastText().toStdString();
    EXPECT_NE(ui.lastText().indexOf("202511 公共能耗费 20.00（扣缴单 " + built.number.trimmed() + "）"), -1)
        << ui.lastText().toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND (ZJ_JZRQ IS NOT NULL OR ZJ_TKRQ IS NOT NULL OR 发票号码 = '00001002')", {zh}), 0);
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 结账 = 1", {zh}), 0);

    // The bank withheld the quarter: those months are paid now, and the settlement refunds them.
    ASSERT_EQ(ConfirmAllWithheld(db(), built.number), "");
    f.TreeView1->setFocus();
    QTest::keyClick(f.TreeView1, Qt::Key_Return);  // the household listed again
    f.Command1->setFocus();
    QTest::keyClick(f.Command1, Qt::Key_Return);
    ChooseByPrefix(f.Combo4, "FP2026001");
    f.Combo4_Click();
    ChooseByPrefix(f.Combo1, "现金");
    f.Command2->setFocus();
    QTest::keyClick(f.Command2, Qt::Key_Return);
    ASSERT_EQ(ui.lastText(), "结账处理完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY >= '202510' AND 收款方式 = '银行扣缴' AND ZJ_TKRQ IS NOT NULL", {zh}),
              count("WYZJ WHERE ZH_ID = ? AND 扣缴清单ID IS NOT NULL", {zh}));
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 结账 = 1", {zh}), 1);
}

// "无票据管理" by keyboard, the number typed in full width as an input method leaves it: it is the
// number WL20240001 to the test of numbers used and to the database alike. One that another
// household's collection took is refused in words and nothing is stored (PostgreSQL, whose
// database brings full width to half width, would otherwise hold two collections on it); another
// is stored as its number.
TEST_F(DemoSettlement, ANumberTypedInFullWidthIsTheNumberItStandsFor) {
    const qint64 other = db().scalar("SELECT MIN(ZH_ID) FROM 业主表 WHERE ZH_ID <> ?", {zh}).toLongLong();
    MakeReceivable(db(), {.household = other, .item = "01", .month = "202501", .amount = Money::Yuan(50),
                          .state = ReceivableSpec::Collected, .collectedOn = "2025-06-01", .book = kTypedReceiptBook,
                          .receiptNo = "WL20240001"});
    frm日常收费结账处理 f(db());
    ASSERT_NO_FATAL_FAILURE(classify(f));
    int arrears = 0;
    for (int r = 1; r < f.MSFlexGrid1->rows(); ++r) arrears += f.MSFlexGrid1->textMatrix(r, 5) == "补收";
    ASSERT_GT(arrears, 0);
    FocusOn(f.Option3[0]);
    PressKey(Qt::Key_Right);  // 无票据管理
    ASSERT_TRUE(f.Option3[1]->isChecked());
    TabTo(f.Text7);
    TypeText(f.Text7, QStringLiteral("ＷＬ２０２４０００１"));
    TabTo(f.Command2);
    PressKey(f.Command2, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "票据编号WL20240001已经用于其他应收款的收款，请核对后重新输入") << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(FocusComesTo(f.Text7));
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = 'WL20240001'"), 1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND (ZJ_JZRQ IS NOT NULL OR 发票号码 IS NOT NULL)", {zh}), 0);

    // Blanks inside it are refused naming the box; an ideographic space around it is no part of it.
    PressKey(f.Text7, Qt::Key_A, Qt::ControlModifier);
    TypeText(f.Text7, QStringLiteral("ＷＬ２０２６ ０００２"));
    PressOn(f.Command2);
    EXPECT_EQ(ui.lastText(), "“票据编号”中间有空格，编号中不能有空格。");
    PressKey(f.Text7, Qt::Key_A, Qt::ControlModifier);
    TypeText(f.Text7, QStringLiteral("　ＷＬ２０２６０００２　"));
    PressOn(f.Command2);
    ASSERT_EQ(ui.lastText(), "结账处理完成") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 发票号码 = 'WL20260002' AND 票据入库单编号 = ?", {zh, kTypedReceiptBook}), arrears);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = 'WL20240001'"), 1);
}
