// The cashier's checks on every road, what the screen shows after a refusal or a print, and the
// keyboard in the receipt lines.
#include "collection/front_desk_form.h"
#include "support/wait.h"
#include "front_desk_fixture.h"
#include "receipt_layouts/layout_print_form.h"
#include "receipt_layouts/layout_register.h"
#include "support/keys.h"
#include "support/widgets.h"
#include "support/withholding_batch.h"
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include "common/clock.h"
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// A print screen that must not open: counts its openings and answers nothing.
int& PrintScreenOpenings() {
    static int n = 0;
    return n;
}
[[nodiscard]] ScreenRegistration RegisterCountingPrintScreen(const QString& name, std::optional<PrintResult> answer = {}) {
    PrintScreenOpenings() = 0;
    RegisterScreen(name, ScreenKind::Modal, [answer](const ScreenRequest& r) -> QWidget* {
        ++PrintScreenOpenings();
        if (const auto* req = RequestAs<ReceiptPrintRequest>(r)) *req->result = answer;
        auto* d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    return {name};
}
}

// Other items are printed only after the checks of their save without printing.
TEST_F(FrontDeskCollect, OtherItemsPrintRunsTheChecksOfTheSave) {
    const auto fake = RegisterCountingPrintScreen(QStringLiteral("frm增值税发票打印"));
    struct Case {
        const char* name;
        std::function<void(frm前台收款处理&)> prepare;
        QString message;
    };
    const std::vector<Case> cases = {
        {"closed period",
         [this](frm前台收款处理&) { db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2999-12-31')"); },
         "该月已封帐,不能收款!"},
        {"no payment method", [](frm前台收款处理& f) { f.Combo1->setCurrentIndex(-1); }, "请选择收款方式!"},
        {"no amount", [](frm前台收款处理& f) { f.state.enterCell(0, 5, "0"); f.Text4->hide(); }, "您没有输入金额"},
        {"no payer, not confirmed",
         [this](frm前台收款处理& f) {
             f.Check4->setChecked(false);
             f.Text5[0]->clear();
             ui.answers = {MsgResult::No};
         },
         "没有输入付款人，是否确认不保存付款人？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM 封帐");
        frm前台收款处理 f(db());
        f.show();
        choosePayer(f, 0);
        f.Command17_Click();
        f.Command4_Click();
        f.TreeView3_NodeClick(FindNodeByKey(f.TreeView3, "X01"));
        f.MSFlexGrid2_Click(1, 5);
        f.Text4->setText("53");
        f.Text4_Enter();
        ASSERT_TRUE(f.Command16->isEnabled());
        c.prepare(f);
        ui.clear();
        f.Command16_Click();
        EXPECT_EQ(PrintScreenOpenings(), 0);
        ASSERT_FALSE(ui.texts().isEmpty());
        EXPECT_EQ(ui.lastText(), c.message);
        EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 1);  // the fixture's issued number only
    }
}

// The collection's checks come before the print road, and so does the payer question.
TEST_F(FrontDeskCollect, PrintRoadAsksAboutThePayerAfterTheChecks) {
    const auto fake = RegisterCountingPrintScreen(QStringLiteral("frm增值税发票打印"));
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    ASSERT_FALSE(f.Check6->isChecked());
    f.Combo1->setCurrentIndex(-1);
    f.Command1_Click();
    EXPECT_EQ(ui.texts(), QStringList({"请选择收款方式!"}));
    EXPECT_EQ(PrintScreenOpenings(), 0);

    f.Combo1->setCurrentIndex(0);
    f.Text5[0]->setText("张三公司");
    ui.clear();
    ui.answers = {MsgResult::No};
    f.Command1_Click();
    EXPECT_EQ(ui.texts(), QStringList({"确认付款人是张三公司?"}));
    EXPECT_EQ(PrintScreenOpenings(), 0);

    f.Text5[0]->clear();
    ui.clear();
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    f.Command1_Click();
    EXPECT_EQ(ui.texts(), QStringList({"没有输入付款人，是否确认不保存付款人？", "是否要开始打印票据？"}));
    EXPECT_EQ(PrintScreenOpenings(), 1);
}

// "不记录票据信息" pre-issues nothing: a method is always needed.
TEST_F(FrontDeskCollect, WithoutReceiptRecordAMethodIsNeededAndNothingIsPreIssued) {
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    f.Check2->setChecked(true);
    f.Combo2->setCurrentIndex(f.Combo2->count() - 1);
    f.Combo2_Click();
    EXPECT_FALSE(f.Check2->isChecked());
    EXPECT_FALSE(f.Check2->isEnabled());
    f.state.preIssue = true;  // as a stale tick would leave it
    f.Combo1->setCurrentIndex(-1);
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "请选择收款方式!");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR 收款方式 IS NOT NULL"), 0);
}

// After a refusal the screen shows what the database holds now; after a collection nothing
// stays ticked, whatever the tree has selected.
TEST_F(FrontDeskCollect, TheScreenShowsTheNewStateAfterARefusalAndAfterAPrintedCollection) {
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    recordWithoutPrinting(f, 0);
    openSecond()->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-01' WHERE ZH_ID = ? AND ZJ_CNY = '202402'", {zh1_});
    f.Command1_Click();
    EXPECT_NE(ui.lastText().indexOf("已由其他工作站收款"), -1);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 4);  // the row the other workstation took is gone
    EXPECT_TRUE(f.state.tickedKeys().isEmpty());
    EXPECT_EQ(f.MSFlexGrid2->rows(), 1);
    EXPECT_EQ(f.Text1[0]->text(), "0.00");

    // The number taken by another workstation leaves the list.
    f.MSFlexGrid1_Click(1, 2);
    f.Command17_Click();
    recordWithoutPrinting(f, 0);
    ASSERT_EQ(f.Combo8->currentText(), "00000001");
    openSecond()->exec("UPDATE 票据 SET 开票日期 = '2024-05-01' WHERE 入库单编号 = 'B1' AND 票据编号 = '00000001'");
    f.Command1_Click();
    EXPECT_NE(ui.lastText().indexOf("已被其他工作站使用"), -1);
    EXPECT_EQ(f.Combo8->findText("00000001"), -1);

    // A printed collection with no tree node selected: the paid rows are gone and nothing is
    // ticked, so the next 收款确定 asks for a tick instead of blaming another workstation.
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '00000002'").toLongLong();
    const auto fake = RegisterCountingPrintScreen(QStringLiteral("frm增值税发票打印"), PrintResult{"B1", "00000002", id});
    f.MSFlexGrid1_Click(1, 2);
    f.Command17_Click();
    f.Check6->setChecked(false);
    f.Check6_Click();
    f.TreeView1->clearSelection();
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    ASSERT_EQ(PrintScreenOpenings(), 1);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = '00000002'"), 1);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_TRUE(f.state.tickedKeys().isEmpty());
    EXPECT_EQ(f.Text1[0]->text(), "0.00");
    ui.clear();
    f.Command17_Click();
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "没有选择任何收费项目，请至少选择一个收费项目!");
}

// A Ctrl press in the split column ticks the run; a plain click there opens the split.
TEST_F(FrontDeskScreen, CtrlInTheSplitColumnTicksTheRun) {
    frm前台收款处理 f(db());
    f.show();
    choosePayer(f, 0);
    f.MSFlexGrid1_Click(1, 2);
    f.MSFlexGrid1_Click(3, 6, true);
    EXPECT_EQ(Column(*f.MSFlexGrid1, 1), QStringList({"√", "√", "√", ""}));
    EXPECT_TRUE(ui.texts().isEmpty());
}

// By keyboard: the item drop-down highlights an item, Enter takes it and the cell editor has
// the focus for what the clerk types next; number cells take digits only.
TEST_F(FrontDeskScreen, TheItemDropDownAndTheCellEditorByKeyboard) {
    frm前台收款处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    choosePayer(f, 0);
    f.Command17_Click();
    f.Command4_Click();
    ASSERT_TRUE(f.Command8->isVisible());
    ASSERT_TRUE(FocusComesTo(f.Command8));
    PressKey(f.Command8, Qt::Key_Return);  // opens the drop-down
    ASSERT_TRUE(f.TreeView3->isVisible());
    ASSERT_TRUE(f.TreeView3->currentItem());
    const QString highlighted = f.TreeView3->currentItem()->text(0);
    EXPECT_TRUE(f.TreeView3->currentItem()->data(0, Qt::UserRole).toString().startsWith(u'X'));
    PressKey(Qt::Key_Return);  // takes the highlighted item
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 0), highlighted);
    ASSERT_TRUE(FocusComesTo(f.Text4));
    TypeText(FocusedWidget(), "押金");
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);  // 单位 left empty
    TypeText(FocusedWidget(), "2个");  // the letter is refused as it is typed
    EXPECT_EQ(f.Text4->text(), "2");
    PressKey(Qt::Key_Return);
    TypeText(FocusedWidget(), "53");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 1), "押金");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 5), "106.00");
    EXPECT_EQ(f.Text1[1]->text(), "106.00");
}

// The layout routes: the print screen issues the receipt before the cashier posts the
// receivables; one collected meanwhile by another workstation posts nothing.
TEST_F(FrontDeskCollect, LayoutRoutesPostNothingWhenAReceivableWasTakenDuringThePrint) {
    RegisterReceiptLayoutScreens();
    const ScreenRegistration designer{QStringLiteral("frm自定义票据格式设置")}, printer{QStringLiteral("frm自定义票据打印")};
    auto layout = [this](const QString& word, const QString& name, bool managed) {
        const qint64 id = db().insertReturningId(
            "INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
            "VALUES ('D01', ?, 120, 180, ?, ?, ?) RETURNING ID",
            {name, word, managed ? 1 : 0, managed ? 50 : 0});
        const QString sql = "INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) "
                            "VALUES (?, ?, ?, ?, ?, ?, '宋体', 10.5, 0)";
        for (int r : {1, 2}) {
            db().exec(sql, {id, "项目", 15, 30 + 8 * r, 50, r});
            db().exec(sql, {id, "金额", 120, 30 + 8 * r, 30, r});
        }
        db().exec(sql, {id, "票据编号", 130, 10, 40, 1});
    };
    layout("QD", "前台收据", false);
    layout("ZS", "管理收据", true);
    addBook("ZB", "ZS", "D01", 501, 2);
    for (const QString& type : {QStringLiteral("QD 前台收据"), QStringLiteral("ZS 管理收据")}) {
        SCOPED_TRACE(type.toStdString());
        db().exec("UPDATE WYZJ SET ZJ_SKRQ = NULL");
        frm前台收款处理 f(db());
        f.show();
        tickAllOfZhang(f);
        f.Combo2->setCurrentIndex(f.Combo2->findText(type));
        f.Combo2_Click();
        ui.printerChoices = {"layout.pdf"};
        bool printed = false;
        QTimer::singleShot(0, [&] {
            auto* screen = dynamic_cast<frm自定义票据打印*>(QApplication::activeModalWidget());
            if (!screen) return;
            if (screen->Command4->isVisible()) screen->Command5_Click();  // the first free number of the book
            openSecond()->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-01' WHERE ZH_ID = ? AND ZJ_CNY = '202402'", {zh1_});
            printed = true;
            screen->Command1_Click();
        });
        ui.clear();
        ui.answers = {MsgResult::Yes, MsgResult::Yes};  // 开始打印？ and 正常打印了？
        f.Command1_Click();
        ASSERT_TRUE(printed) << ui.texts().join(" | ").toStdString();
        EXPECT_NE(ui.lastText().indexOf("202402"), -1) << ui.lastText().toStdString();
        EXPECT_TRUE(ui.lastText().endsWith("如已经打印好发票，请把该票据做作废处理"));
        EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL OR 收入 IS NOT NULL"), 0);
        EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 1);  // the other workstation's only
        EXPECT_EQ(f.MSFlexGrid1->rows(), 4);
        EXPECT_TRUE(f.state.tickedKeys().isEmpty());
    }
}

// The status bar's date and time follow the clock.
TEST_F(FrontDeskScreen, TheStatusBarClockMoves) {
    SetFixedClock(QDateTime(QDate(2024, 5, 31), QTime(23, 59)));
    frm前台收款处理 f(db());
    f.show();
    QStringList before;
    for (QLabel* l : f.StatusBar1->findChildren<QLabel*>()) before << l->text();
    EXPECT_TRUE(before.contains("23:59"));
    SetFixedClock(QDateTime(QDate(2024, 6, 1), QTime(0, 1)));
    TickClocks();
    QStringList after;
    for (QLabel* l : f.StatusBar1->findChildren<QLabel*>()) after << l->text();
    EXPECT_TRUE(after.contains("00:01"));
    EXPECT_TRUE(after.contains("2024-06-01"));
    SetFixedClock({});
}

// Every building shows its expand arrow; typing a room number finds it in any building, and
// says so when there is none.
TEST_F(FrontDeskScreen, RoomNumbersAreFoundInAnyBuilding) {
    const qint64 second = addBuilding("01", "黄河路", "号");
    const qint64 zh301 = addHousehold(addRoom(second, "301"), "王五");
    frm前台收款处理 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Combo3->setCurrentIndex(1);
    f.Combo3_Click();
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f.TreeView1->topLevelItem(i)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        EXPECT_EQ(f.TreeView1->topLevelItem(i)->childCount(), 0);  // read when opened
    }
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(0));
    TypeText(f.TreeView1, "301");
    ASSERT_TRUE(f.TreeView1->currentItem());
    EXPECT_EQ(f.TreeView1->currentItem()->text(0), "301室 王五");
    PressKey(f.TreeView1, Qt::Key_Return);
    EXPECT_EQ(f.state.mZH_ID, zh301);
    EXPECT_EQ(f.Text2[1]->text(), "王五");

    QTest::qWait(1600);  // a new search
    f.TreeView1->setFocus();
    QTreeWidgetItem* before = f.TreeView1->currentItem();
    TypeText(f.TreeView1, "999");
    EXPECT_EQ(f.TreeView1->currentItem(), before);
    EXPECT_EQ(f.StatusBar1->currentMessage(), "未找到房号999");
}

// At 1024x768 every box shows its whole value and the quota panel can be reached whole.
TEST_F(FrontDeskCollect, BoxesShowTheirWholeValueAt1024x768) {
    addReceiptType("09", "定额发票", 1, 0, {}, "10");
    addBook("SJ2026001", "01", "D01", 12345678, 2);
    addBook("Q1", "09", "D01", 101, 3);
    frm前台收款处理 f(db());
    f.resize(1024, 768);
    f.show();
    tickAllOfZhang(f);
    f.Check6->setChecked(true);
    f.Check6_Click();
    f.Combo5->setCurrentIndex(f.Combo5->findText("SJ2026001 收据"));
    f.Combo5_Click();
    QApplication::processEvents();
    for (QComboBox* c : {f.Combo5, f.Combo8}) {
        ASSERT_FALSE(c->currentText().isEmpty());
        EXPECT_GT(c->width(), c->fontMetrics().horizontalAdvance(c->currentText())) << c->currentText().toStdString();
    }
    f.state.untickAll();
    f.Command4_Click();
    f.Check3->setChecked(true);
    f.Check3_Click();
    QApplication::processEvents();
    for (QWidget* w : std::initializer_list<QWidget*>{f.Text7, f.Text11, f.Command9}) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }
}

// A receivable that another workstation takes into a bank withholding batch after the cashier
// listed it is the bank's: the collection without printing and the save after printing both
// refuse it in words and write nothing, the lists (also the merged one) leave it out, and the
// bank's confirmation of the batch then goes through.
TEST_F(FrontDeskCollect, AReceivableInABankWithholdingBatchIsLeftToTheBank) {
    const auto month = [this](qint64 zh, const char* m) {
        return db().scalar("SELECT ZJ_ID FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01' AND ZJ_CNY = ?", {zh, m}).toLongLong();
    };
    const qint64 feb = month(zh1_, "202402"), mar = month(zh1_, "202403");
    frm前台收款处理 f(db());
    f.show();
    tickAllOfZhang(f);
    recordWithoutPrinting(f, 0);
    const WithholdingBatchResult first = WithholdOn(*openSecond(), "01", "东城管理处", zh1_, {feb});
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "以下应收已在银行扣缴单中，由银行代收，不能收款，本次收款未保存：\n"
                             "长江路号101室 张三 202402 物业管理费 106.00（扣缴单 东城管理处202403-01）\n请待银行扣缴确认后再处理。");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR 发票号码 IS NOT NULL OR 收入 IS NOT NULL"), 0);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 1);  // the fixture's issued number only
    QStringList listed = Column(*f.MSFlexGrid1, 3);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"202401", "202401", "202403"}));
    EXPECT_TRUE(f.state.tickedKeys().isEmpty());

    // The print road: the batch is built while the receipt prints; the save after it is refused.
    const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = '00000002'").toLongLong();
    RegisterScreen(QStringLiteral("frm增值税发票打印"), ScreenKind::Modal, [&](const ScreenRequest& r) -> QWidget* {
        EXPECT_TRUE(WithholdOn(*openSecond(), "01", "东城管理处", zh1_, {mar}).ok);
        if (const auto* req = RequestAs<ReceiptPrintRequest>(r)) *req->result = PrintResult{"B1", "00000002", id};
        auto* d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    const ScreenRegistration printer{QStringLiteral("frm增值税发票打印")};
    f.MSFlexGrid1_Click(1, 2);
    f.MSFlexGrid1_Click(3, 2, true);
    f.Command17_Click();
    f.Check6->setChecked(false);
    f.Check6_Click();
    ui.clear();
    ui.answers = {MsgResult::Yes};
    f.Command1_Click();
    EXPECT_TRUE(ui.lastText().startsWith("以下应收已在银行扣缴单中，由银行代收，不能收款")) << ui.lastText().toStdString();
    EXPECT_NE(ui.lastText().indexOf("202403 物业管理费 106.00（扣缴单 东城管理处202403-02）"), -1);
    EXPECT_TRUE(ui.lastText().endsWith("如已经打印好发票，请把该票据做作废处理"));
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR 发票号码 IS NOT NULL OR 收入 IS NOT NULL"), 0);
    EXPECT_EQ(Column(*f.MSFlexGrid1, 3), QStringList({"202401", "202401"}));

    // A merged list of both households leaves the two rows out as well.
    QStringList merged;
    for (const FrontDeskReceivable& r : HouseholdReceivables(db(), {zh1_, zh2_}, ReceivableOrder::ByMonth, true))
        merged << r.month;
    EXPECT_EQ(merged, QStringList({"202401", "202401", "202401"}));

    // The bank collects them, once.
    for (const QString& number : {first.number, QStringLiteral(" 东城管理处202403-02")})
        EXPECT_EQ(ConfirmAllWithheld(db(), number), "");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL AND 收款方式 = '银行扣缴' AND 发票号码 IS NULL"), 2);
}
