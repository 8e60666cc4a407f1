#include "accounting/register.h"
#include "support/wait.h"
#include "accounting/voucher_form.h"
#include "accounting/voucher_print_form.h"
#include "accounting_fixture.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "support/commit_faults.h"
#include "support/keys.h"
#include "support/lock_wait_clerk.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

// The department's cashier on the demo estate in December 2026, keyboard only: an income
// voucher gathered and confirmed, submitted; November's voucher voided; the month's transfer
// voucher; printing, the attachment list printed and exported.
namespace {
class VoucherClerk : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoadDemoData(db());
        LoginAs("1001", "D01", "P01");
        gDeptName = "东城物业部";
        SetFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        RegisterCommonScreens();
        RegisterAccountingScreens();
    }
    void TearDown() override {
        SetFixedClock(QDateTime());
        DbTest::TearDown();
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        PressKey(k, m);
    }
    static bool tabTo(QWidget* w) {
        for (int i = 0; i < 80; ++i) {
            if (FocusedWidget() == w) return true;
            if (!FocusedWidget()) return false;
            PressKey(Qt::Key_Tab);
        }
        return QApplication::focusWidget() == w;
    }
    static QString cell(FlexGrid* g, int r, int c) { return g->textMatrix(r, c); }
    int listRowOf(frm收入凭证& f, const QString& number) {
        for (int r = 1; r < f.MSFlexGrid1->rows(); ++r)
            if (cell(f.MSFlexGrid1, r, 1) == number) return r;
        return -1;
    }
};
}  // namespace

TEST_F(VoucherClerk, GathersConfirmsSubmitsVoidsAndPrintsByKeyboard) {
    frm收入凭证 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.Panel[1]->text(), " 东城物业部");
    // November's voucher is listed (not submitted yet).
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 1), "I202611000001");
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 9), "未提交");
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Command5->isEnabled());

    // 现金, the cut-off today, 获取数据.
    f.Option1[0]->setFocus();
    ASSERT_TRUE(tabTo(f.ImageCombo1));
    key(Qt::Key_Down);
    EXPECT_EQ(f.ImageCombo1->currentText(), "现金");
    EXPECT_FALSE(f.Text6->isEnabled());
    ASSERT_TRUE(tabTo(f.Command2));
    key(Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    // The household's arrears of 2025 paid on SJ2026901, the five quota invoices, and the
    // internal receipts and the tax invoice of the exchange demo (non-daily lines).
    EXPECT_EQ(f.Text1[0]->text(), "收历年公共能耗费");
    EXPECT_EQ(f.Text2[0]->text(), "112201");
    EXPECT_EQ(f.Text1[1]->text(), "收历年物业管理费");
    EXPECT_EQ(f.Text1[2]->text(), "增值税额");
    EXPECT_EQ(f.Text5[2]->text(), "12.00");
    EXPECT_EQ(f.Text1[3]->text(), "物业管理费");
    EXPECT_EQ(f.Text5[3]->text(), "500.00");
    EXPECT_EQ(f.Text1[4]->text(), "停车费");
    EXPECT_EQ(f.Text5[4]->text(), "200.00");
    EXPECT_EQ(f.Text4[7]->text(), "");
    EXPECT_TRUE(f.Label6[0]->text().startsWith("总计："));
    EXPECT_EQ(f.Label5[0]->text(), "-01");
    EXPECT_EQ(f.Label5[5]->text(), "9");
    EXPECT_EQ(cell(f.MSFlexGrid3, 1, 1), "FP2026001");
    EXPECT_EQ(cell(f.MSFlexGrid3, 4, 1), "SJ2026901");
    EXPECT_EQ(cell(f.MSFlexGrid3, 4, 2), "00000901");
    EXPECT_EQ(cell(f.MSFlexGrid3, 5, 1), "DE2026001");
    EXPECT_EQ(cell(f.MSFlexGrid3, 5, 2), "00005001-00005005");
    EXPECT_EQ(cell(f.MSFlexGrid3, 6, 4), "金额");
    EXPECT_TRUE(f.Command3->isEnabled());
    const QString total = f.Label6[0]->text().mid(3);

    // 确定: the voucher takes the serial after November's and becomes the list's current row.
    ASSERT_TRUE(tabTo(f.Command3));
    key(Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    const int row = listRowOf(f, "I202612000002");
    ASSERT_GT(row, 0);
    EXPECT_EQ(f.MSFlexGrid1->row(), row);
    EXPECT_EQ(cell(f.MSFlexGrid1, row, 6), total);
    EXPECT_EQ(f.Label5[0]->text(), "I202612000002-01");
    EXPECT_EQ(f.Label5[3]->text(), "现金");
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_EQ(count("票据 WHERE 收款凭证编号 = 'I202612000002'"), 9);

    // 提交审核 at once.
    ASSERT_TRUE(tabTo(f.Command4));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(f.MSFlexGrid1, row, 9), "审核中");
    EXPECT_EQ(cell(f.MSFlexGrid1, row, 7), "2026-12-17");
    EXPECT_FALSE(f.Command5->isEnabled());

    // Up the list to November's voucher: its lines and attachment list; voided after the question.
    f.MSFlexGrid1->setFocus();
    key(Qt::Key_Up);
    EXPECT_EQ(f.Label5[0]->text(), "I202611000001-01");
    EXPECT_EQ(f.Text1[1]->text(), "预收明年停车费");
    EXPECT_EQ(f.Label5[5]->text(), "1");
    EXPECT_EQ(cell(f.MSFlexGrid3, 2, 4), "合计金额");
    EXPECT_TRUE(f.Command5->isEnabled());
    ASSERT_TRUE(tabTo(f.Command5));
    ui.answers << MsgResult::Yes;
    key(Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "是否确认要作废 I202611000001 ？");
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 9), "已作废");
    EXPECT_EQ(f.MSFlexGrid1->cellBackColor(1, 9), QColor(255, 200, 200));
    EXPECT_EQ(count("票据 WHERE 收款凭证编号 = 'I202611000001' OR 税额凭证编号 = 'I202611000001'"), 0);

    // 凭证打印: the print screen opens on the voucher on show; 打印 by Enter, then 取消.
    ui.clear();
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<frm收款凭证打印*>(QApplication::activeModalWidget());
        if (!d) return;
        EXPECT_TRUE(ActivateWindow(d));
        QCoreApplication::processEvents();
        EXPECT_EQ(d->sheetCount(), 1);
        EXPECT_TRUE(FocusComesTo(d->Command1));
        QTest::keyClick(d->Command1, Qt::Key_Return);
        EXPECT_TRUE(tabTo(d->Command3));
        PressKey(Qt::Key_Return);
        if (d->isVisible()) d->reject();
    });
    ASSERT_TRUE(tabTo(f.Command6));
    key(Qt::Key_Return);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("I202611000001-01"));
    ASSERT_TRUE(ActivateWindow(&f));

    // 附件打印 and 导出附件.
    ASSERT_TRUE(tabTo(f.Command8));
    key(Qt::Key_Return);
    ASSERT_EQ(ui.printedPdfs.size(), 2);
    EXPECT_TRUE(PdfText(ui.printedPdfs[1]).contains("I202611000001凭证附件清单"));
    ASSERT_TRUE(tabTo(f.Command9));
    key(Qt::Key_Return);
    frmToExcel* excel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = dynamic_cast<frmToExcel*>(w); e && e->isVisible()) excel = e;
    ASSERT_TRUE(excel);
    EXPECT_EQ(excel->Text1[1]->text(), "收入凭证附件列表");
    excel->close();

    // The transfer voucher of December: the parking fee paid in November falls due.
    ASSERT_TRUE(ActivateWindow(&f));
    f.Option1[0]->setFocus();
    key(Qt::Key_Right);
    EXPECT_TRUE(f.Option1[1]->isChecked());
    EXPECT_FALSE(f.Picture2->isHidden());
    ASSERT_TRUE(tabTo(f.Command2));
    key(Qt::Key_Return);
    EXPECT_EQ(f.Text1[0]->text(), "今年预收停车费款");
    EXPECT_EQ(f.Text4[0]->text(), "300.00");
    EXPECT_EQ(f.Text1[1]->text(), "停车费收入");
    EXPECT_EQ(f.Text5[1]->text(), "300.00");
    EXPECT_EQ(f.Label6[1]->text(), "借方总计：300.00");
    EXPECT_EQ(f.MSFlexGrid3->rows(), 1);
    ASSERT_TRUE(tabTo(f.Command3));
    key(Qt::Key_Return);
    const int transfer = listRowOf(f, "C202612000003");
    ASSERT_GT(transfer, 0);
    EXPECT_EQ(cell(f.MSFlexGrid1, transfer, 5), "300.00");
    EXPECT_EQ(f.MSFlexGrid1->cellBackColor(transfer, 1), QColor(255, 255, 128));
    EXPECT_EQ(count("WYZJ WHERE 凭证号码 = 'C202612000003'"), 1);

    // 刷新 keeps the voucher on show as the current row.
    ASSERT_TRUE(tabTo(f.Command7));
    key(Qt::Key_Return);
    EXPECT_EQ(f.MSFlexGrid1->row(), listRowOf(f, "C202612000003"));
    EXPECT_TRUE(f.Command5->isEnabled());
}

// A voucher whose COMMIT fails asks to be saved again only where the database undid it; where
// the program cannot learn what became of it, it says so alone (a voucher saved again would
// book the receipts twice).
TEST_F(VoucherClerk, AVoucherWhoseCommitFailsSaysWhatTheDatabaseHolds) {
    frm收入凭证 f(db());
    auto second = openSecond();
    for (const bool transfer : {false, true}) {
        f.Option1[transfer ? 1 : 0]->setChecked(true);
        if (!transfer) f.ImageCombo1->setCurrentIndex(f.ImageCombo1->findText("现金"));
        f.Command2_Click();
        ASSERT_TRUE(f.Command3->isEnabled()) << ui.lastText().toStdString();
        const char* booked = transfer ? "WYZJ WHERE 凭证号码 LIKE 'C202612%'" : "票据 WHERE 收款凭证编号 LIKE 'I202612%'";
        const int before = count(booked);
        for (const CommitFault& fault : CommitFaultsOf(db())) {
            SCOPED_TRACE(std::string(transfer ? "transfer, " : "income, ") + fault.name);
            ui.clear();
            CommitFaultScope scope(db(), *second, fault, transfer ? "WYZJ" : "票据");
            f.Command3_Click();
            scope.end();
            if (fault.unknown) EXPECT_EQ(ui.lastText(), kCommitUnknownText);
            else EXPECT_TRUE(ui.lastText().startsWith("凭证保存失败，请重新保存\n")) << ui.lastText().toStdString();
            EXPECT_EQ(count(booked), before + (fault.stored ? (transfer ? 1 : 9) : 0));
        }
    }
}

// Another workstation is saving a voucher with the next number, not yet committed: 确定 waits
// for it with the window live, saying what it waits for; 取消 leaves nothing saved, in words;
// 确定 again goes on by itself once the other's save is undone, and takes the number.
TEST_F(VoucherClerk, ASaveMeetingAnotherWorkstationsVoucherWaitsLiveAndInWords) {
    frm收入凭证 f(db());
    f.ImageCombo1->setCurrentIndex(f.ImageCombo1->findText("现金"));
    f.Command2_Click();
    ASSERT_TRUE(f.Command3->isEnabled()) << ui.lastText().toStdString();
    auto other = openSecond();
    EndsItselfAfterTheBound(*other);
    std::optional<Transaction> saving(std::in_place, *other);
    other->exec("INSERT INTO 收入凭证 (凭证编号, 流水号, 收款部门编号) VALUES ('I202612000002', 2, 'D01')");
    const QString file = isPostgres() ? QString() : QFileInfo(db().spec().database).fileName();
    const QString holder = LocalHolderWords(*other);
    const QString words = LockWaitText(kIncomeVoucherSaveWait, holder, file, 0, 0).section(u'\n', 0, 0);
    const char* booked = "票据 WHERE 收款凭证编号 LIKE 'I202612%'";
    {
        LockWaitClerk clerk([&](QDialog* box, const QString& w) {
            if (w.section(u'\n', 0, 0) != words) return false;
            LockWaitClerk::cancel(box);
            return true;
        });
        f.Command3_Click();
        EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
        EXPECT_GT(clerk.ticksWhileShown(), 0);
    }
    EXPECT_EQ(ui.lastText(), "凭证保存失败，请重新保存\n" +
                                 LockWaitEndedText(kIncomeVoucherSaveWait, holder, file, true, kLockWaitBoundMs / 1000));
    EXPECT_EQ(count(booked), 0);
    ASSERT_TRUE(f.Command3->isEnabled());
    ui.clear();
    {
        LockWaitClerk clerk([&](QDialog*, const QString& w) {
            if (w.section(u'\n', 0, 0) != words) return false;
            saving->rollback();
            return true;
        });
        f.Command3_Click();
        EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_GT(listRowOf(f, "I202612000002"), 0);
    EXPECT_EQ(count("票据 WHERE 收款凭证编号 = 'I202612000002'"), 9);
}

// The clerk presses 确定 again while the first 确定 waits (before its box shows, the window is
// still in front of the clerk): the window takes no input during the wait, so no second save
// runs inside the first one's wait (it would say "凭证保存失败" of a voucher then saved, or save
// the proposal the first took away), and the one voucher is saved once the other's save ends.
TEST_F(VoucherClerk, ASecondConfirmDuringTheWaitRunsNoSecondSave) {
    frm收入凭证 f(db());
    f.show();
    f.ImageCombo1->setCurrentIndex(f.ImageCombo1->findText("现金"));
    f.Command2_Click();
    ASSERT_TRUE(f.Command3->isEnabled()) << ui.lastText().toStdString();
    auto other = openSecond();
    EndsItselfAfterTheBound(*other);
    std::optional<Transaction> saving(std::in_place, *other);
    other->exec("INSERT INTO 收入凭证 (凭证编号, 流水号, 收款部门编号) VALUES ('I202612000002', 2, 'D01')");
    const QString file = isPostgres() ? QString() : QFileInfo(db().spec().database).fileName();
    const QString words = LockWaitText(kIncomeVoucherSaveWait, LocalHolderWords(*other), file, 0, 0).section(u'\n', 0, 0);
    bool pressed = false;
    // The first look of the window's events during the wait: the key of a second 确定.
    QTimer::singleShot(0, &f, [&] {
        pressed = true;
        PressKey(f.Command3, Qt::Key_Space);
    });
    {
        LockWaitClerk clerk([&](QDialog*, const QString& w) {
            if (!pressed || w.section(u'\n', 0, 0) != words) return false;
            saving->rollback();
            return true;
        });
        f.Command3_Click();
        EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
    }
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_GT(listRowOf(f, "I202612000002"), 0);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 3);  // November's voucher and this one
    EXPECT_EQ(count("收入凭证 WHERE 凭证编号 LIKE 'I202612%'"), 1);
    EXPECT_EQ(count("票据 WHERE 收款凭证编号 = 'I202612000002'"), 9);
}

// PostgreSQL: the first 确定's COMMIT never reaches the server, whose session stays in its
// transaction as for a workstation the network lost: the second 确定 waits for that session with
// the window live, naming where it comes from, and 取消 saves nothing more, in words. Once the
// server has ended the session (undone), 确定 saves the voucher.
TEST_F(VoucherClerk, ASecondSaveWaitsLiveForTheSessionOfALostConnection) {
    if (!isPostgres()) GTEST_SKIP() << "a session the network lost is the server's";
    frm收入凭证 f(db());
    f.ImageCombo1->setCurrentIndex(f.ImageCombo1->findText("现金"));
    f.Command2_Click();
    ASSERT_TRUE(f.Command3->isEnabled()) << ui.lastText().toStdString();
    const char* booked = "票据 WHERE 收款凭证编号 LIKE 'I202612%'";
    auto second = openSecond();
    const QString holder = LocalHolderWords(*second);
    {
        LostCommitAnswer lost(db(), *second, LostCommitAnswer::Outcome::Pending);
        EndsItselfAfterTheBound(db());  // the session to be lost
        f.Command3_Click();
        ASSERT_EQ(ui.lastText(), kCommitUnknownText);
        ui.clear();
        const QString words = LockWaitText(kIncomeVoucherSaveWait, holder, {}, 0, 0).section(u'\n', 0, 0);
        LockWaitClerk clerk([&](QDialog* box, const QString& w) {
            if (w.section(u'\n', 0, 0) != words) return false;
            LockWaitClerk::cancel(box);
            return true;
        });
        f.Command3_Click();
        EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
        EXPECT_GT(clerk.ticksWhileShown(), 0);
        EXPECT_EQ(ui.lastText(), "凭证保存失败，请重新保存\n" +
                                     LockWaitEndedText(kIncomeVoucherSaveWait, holder, {}, true, kLockWaitBoundMs / 1000));
    }
    EXPECT_EQ(count(booked), 0);
    ui.clear();
    f.Command3_Click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(count("票据 WHERE 收款凭证编号 = 'I202612000002'"), 9);
}

TEST_F(VoucherClerk, RefusesToGatherWithoutAMethodAndChecksTheDateRange) {
    frm收入凭证 f(db());
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "请选择收款方式");
    // 银行卡 carries a fee at a rate: the rate shows read-only; 银行转账 none.
    f.ImageCombo1->setCurrentIndex(1);
    EXPECT_EQ(f.Label1_7->text(), "手续费费率");
    EXPECT_TRUE(f.Text6->isReadOnly());
    EXPECT_EQ(f.Text6->text(), "0.006");
    f.ImageCombo1->setCurrentIndex(3);
    EXPECT_FALSE(f.Text6->isEnabled());
    EXPECT_EQ(f.Text6->text(), "0");
    EXPECT_EQ(f.ImageCombo1->itemText(f.ImageCombo1->count() - 1), "全部无手续费方式");
    // The fee box takes digits and one decimal point.
    f.Text6->setEnabled(true);
    f.Text6->clear();
    TypeText(f.Text6, "1.2.3-5");
    EXPECT_EQ(f.Text6->text(), "1.235");

    f.Option4[3]->setChecked(true);
    f.Text11[0]->setText("2026-13-01");
    const int rows = f.MSFlexGrid1->rows();
    f.Command7_Click();
    EXPECT_EQ(ui.lastText(), "日期格式输入不正确!");
    EXPECT_EQ(f.MSFlexGrid1->rows(), rows);
    // The calendar under the start box puts its day there.
    f.Command10_Click(0);
    EXPECT_FALSE(f.MonthView1->isHidden());
    f.MonthView1_DateClick(QDate(2026, 11, 1));
    EXPECT_EQ(f.Text11[0]->text(), "2026-11-01");
    EXPECT_TRUE(f.MonthView1->isHidden());
    f.Command7_Click();
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
}
