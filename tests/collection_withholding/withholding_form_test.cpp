// The bank withholding screen end to end, as its clerk works it from the keyboard: a batch
// is built, written for the bank, answered by the bank (some paid, one refused, a row that
// matches nothing), confirmed, and its paid lines invoiced in bulk through the print-file
// screen; the refused receivables stay open.
#include "collection/bank_file.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "collection/bank_withholding_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "print_file/print_file.h"
#include "print_file/print_file_form.h"
#include "print_file/print_file_register.h"
#include "common/session.h"
#include "support/keys.h"
#include "withholding_fixture.h"
#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Enter on a widget that has the focus, as the clerk presses it.
void WithholdingPress(QWidget* w, Qt::Key key = Qt::Key_Return) {
    PressOn(w, key);
}
void WithholdingRetype(QLineEdit* e, const QString& text) {
    FocusOn(e);
    e->selectAll();
    TypeText(e, text);
}
}  // namespace

// Takes the print-file screen's registration back when a test ends.
struct PrintFileRegistration {
    ~PrintFileRegistration() { UnregisterScreen(kPrintFileForm); }
};

class WithholdingScreen : public WithholdingTest {
protected:
    void SetUp() override {
        WithholdingTest::SetUp();
        if (HasFatalFailure()) return;
        a = due(zh1_, "01", "202401", "120");
        b = due(zh1_, "02", "202401", "16.5");
        c = due(zh2_, "01", "202401", "80");
        db().exec("UPDATE 设置管理处 SET 银联账号 = '898', 代收业务类型 = '10704' WHERE GYD_DH = '01'");
        addReceiptType("05", "机打收据", 0, 1);
        addBook("P1", "05", "D01", 31, 3);
        PrintFileSettings s;
        s.templatePath = EnsureDefaultPrintTemplate();
        s.outputFolder = tempPath("导出") + "/";
        s.taxItem = "0706 租赁业";
        s.invoiceKind = PrintFileInvoiceKinds()[0];
        ASSERT_EQ(SavePrintFileSettings(s), "");
    }
    // The screen shown and active, with the print-file screen it hands invoices to.
    void open(frm银行扣缴处理& f) {
        RegisterReceiptPrintFileScreens();
        f.bankFolder = tempPath("bank");
        f.show();
        ASSERT_TRUE(ActivateWindow(&f));
    }
    // The batch's tree read again (刷新) and its node chosen by Return.
    void chooseBatch(frm银行扣缴处理& f, const QString& number) {
        WithholdingPress(f.Command8);
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(f.TreeView1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == "D" + number) node = *it;
        ASSERT_TRUE(node);
        f.TreeView1->setFocus();
        f.TreeView1->setCurrentItem(node);
        QTest::keyClick(f.TreeView1, Qt::Key_Return);
    }
    qint64 a = 0, b = 0, c = 0;
};

TEST_F(WithholdingScreen, ABatchFromBuildingToBulkInvoicesByKeyboard) {
    const PrintFileRegistration registered;
    frm银行扣缴处理 f(db());
    open(f);

    // The office by the arrow key: its settings and the tree of this year.
    WithholdingRetype(f.Text1, "2024");
    WithholdingPress(f.Combo1, Qt::Key_Down);
    EXPECT_EQ(f.Text4->text(), "898");
    EXPECT_EQ(f.Combo2->currentText(), "10704 清洁费");
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 12);

    // A new batch of March over January to March, both items ticked with Space.
    WithholdingPress(f.Command1);
    ASSERT_TRUE(f.Picture2->isVisible());
    WithholdingRetype(f.Text3, "202403");
    WithholdingRetype(f.Text2[0], "202401");
    WithholdingRetype(f.Text2[1], "202403");
    f.List1->setFocus();
    for (int row : {0, 1}) {
        f.List1->setCurrentRow(row);
        QTest::keyClick(f.List1, Qt::Key_Space);
    }
    EXPECT_EQ(f.List1->item(0)->checkState(), Qt::Checked);
    WithholdingPress(f.Command9);
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);
    EXPECT_EQ(f.Label1_10->text(), "216.50");
    // The list follows a change of its items at once: 水费 off, 水费 on again.
    f.List1->setCurrentRow(1);
    QTest::keyClick(f.List1, Qt::Key_Space);
    EXPECT_EQ(f.Label1_10->text(), "200.00");
    QTest::keyClick(f.List1, Qt::Key_Space);
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);
    EXPECT_EQ(f.Label1_10->text(), "216.50");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 1), "张三");
    WithholdingPress(f.MSFlexGrid2);  // the receivables behind the first candidate
    EXPECT_TRUE(f.Picture3->isVisible());
    EXPECT_EQ(f.MSFlexGrid3->rows(), 3);
    WithholdingPress(f.Command13);
    WithholdingPress(f.Command10);
    EXPECT_FALSE(f.Picture2->isVisible());
    const QString number = " 东城管理处202403-01";
    EXPECT_EQ(f.Label1_11->text(), number);
    EXPECT_EQ(f.TreeView1->currentItem()->text(0), number + " [文件未导出]");
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Command6->isEnabled());
    EXPECT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f.Label1_15->text(), "216.50");
    // Its month chosen instead: no batch's lines, total or number is left on the screen.
    f.TreeView1->setFocus();
    QTest::keyClick(f.TreeView1, Qt::Key_Up);
    QTest::keyClick(f.TreeView1, Qt::Key_Return);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.Label1_15->text(), "0.00");
    EXPECT_EQ(f.Label1_11->text(), "银行扣缴单");
    EXPECT_FALSE(f.Command6->isEnabled());
    QTest::keyClick(f.TreeView1, Qt::Key_Down);
    QTest::keyClick(f.TreeView1, Qt::Key_Return);
    ASSERT_EQ(f.Label1_11->text(), number);
    EXPECT_EQ(f.Label1_15->text(), "216.50");
    EXPECT_TRUE(f.Command6->isEnabled());

    // The bank file, under the bank's name; a file of that name already in the folder is
    // replaced only when the clerk, asked in words that name it, says so.
    const QString taken = QDir(tempPath("bank")).filePath(BankFileName("898", Now().date(), 1));
    QDir().mkpath(tempPath("bank"));
    QFile old(taken);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ui.clear();
    ui.answers = {MsgResult::No};
    WithholdingPress(f.Command2);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].text, "文件夹中已有文件 " + QDir::toNativeSeparators(taken) + "，替换它吗？");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.lastText(), "文件导出失败\n" + BankFileKeptText(taken));
    EXPECT_TRUE(f.TreeView1->currentItem()->text(0).endsWith("[文件未导出]"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    old.close();
    ui.answers = {MsgResult::Yes};
    WithholdingPress(f.Command2);
    ASSERT_TRUE(ui.lastText().startsWith("文件导出成功，文件保存为")) << ui.lastText().toStdString();
    const QString exported = QDir::fromNativeSeparators(ui.lastText().mid(QStringLiteral("文件导出成功，文件保存为").size()));
    EXPECT_EQ(exported, taken);
    EXPECT_TRUE(f.TreeView1->currentItem()->text(0).endsWith("[扣缴尚未确认]"));
    EXPECT_TRUE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Command6->isEnabled());

    // The bank answers: line 1 paid, line 2 refused, and a row for no line of ours.
    const XlsxSheet sent = ReadSheet(exported, kBankFileSheet);
    XlsxSheet answer("Sheet1");
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 12; ++col) answer.setText(r, col, sent.text(r, col));
    answer.setText(1, 19, "0000");
    answer.setText(2, 19, "3008");
    answer.setText(3, 0, "000003");
    answer.setText(3, 4, "6200000000000009");
    answer.setText(3, 10, "100");
    answer.setText(3, 19, "0000");
    const QString replyPath = QDir(tempPath("bank")).filePath(BankReplyName(QFileInfo(exported).fileName()));
    WriteWorkbook(replyPath, {answer});
    ui.openFiles << replyPath;
    WithholdingPress(f.Command3);
    EXPECT_TRUE(ui.lastText().contains("扣缴成功：1")) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains("扣缴失败：1"));
    EXPECT_TRUE(ui.lastText().contains("未匹配的回复行：1"));
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 10), "√");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 11), "3008 余额不足");
    // Confirming shows the summary once more and asks.
    WithholdingPress(f.Command4);
    EXPECT_TRUE(ui.messages[ui.messages.size() - 1].text.endsWith("是否确认扣缴结果？"));
    EXPECT_EQ(column(a, "收款方式").toString(), "银行扣缴");
    EXPECT_FALSE(column(b, "ZJ_SKRQ").isNull());
    EXPECT_TRUE(column(c, "ZJ_SKRQ").isNull());
    EXPECT_TRUE(column(c, "扣缴清单ID").isNull());
    EXPECT_TRUE(f.TreeView1->currentItem()->text(0).endsWith("[发票尚未打印]"));
    EXPECT_TRUE(f.Command5->isEnabled());
    // After the confirmation the refused line stays red, the withheld one not.
    EXPECT_EQ(f.MSFlexGrid1->cellForeColor(2, 1), QColor(255, 0, 0));
    EXPECT_NE(f.MSFlexGrid1->cellForeColor(1, 1), QColor(255, 0, 0));

    // Invoices: one grouping of both items, the print-file type, the print-file screen.
    WithholdingPress(f.Command5);
    ASSERT_TRUE(f.Picture4->isVisible());
    EXPECT_EQ(f.List4->count(), 2);
    f.List5->setFocus();
    f.List5->setCurrentRow(28);  // 0706 租赁业
    QTest::keyClick(f.List5, Qt::Key_Return);
    EXPECT_EQ(f.Text5->text(), "0706 租赁业 {}");
    f.List4->setFocus();
    for (int i = 0; i < 2; ++i) {
        f.List4->setCurrentRow(0);
        QTest::keyClick(f.List4, Qt::Key_Return);
    }
    EXPECT_EQ(f.Text5->text(), "0706 租赁业  {01 物业管理费,02 水费}");
    WithholdingPress(f.Command19);
    EXPECT_EQ(f.List6->count(), 1);
    WithholdingPress(f.Combo3, Qt::Key_Down);
    EXPECT_EQ(f.Combo3->currentText(), "05 机打收据");
    ASSERT_TRUE(f.Command16->isEnabled());

    bool reached = false;
    const ModalWatch printFile = OnNextModal<frm打印文件导出>([&](frm打印文件导出* d) {
        reached = true;
        EXPECT_EQ(d->batch->count(), 1);
        EXPECT_EQ(d->batch->record(1).PayerName, "张三");
        EXPECT_EQ(d->batch->record(1).TotalAmount, "136.50");
        d->Command4->click();  // the print file for the receipt-printing program
        d->Command1->click();
        d->Combo1->setCurrentIndex(0);
        d->Combo1_Click();
        d->Command10->click();
        d->Command13->click();
    });
    WithholdingPress(f.Command16);
    ASSERT_TRUE(reached);
    EXPECT_FALSE(f.Picture4->isVisible());
    EXPECT_TRUE(f.TreeView1->currentItem()->text(0).endsWith("[扣缴处理完成]"));
    EXPECT_FALSE(f.Command5->isEnabled());

    const QVariant receipt = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'P1' AND 票据编号 = '00000031'");
    EXPECT_EQ(db().scalar("SELECT 付款人 || '|' || 收款方式 || '|' || 开票部门编号 FROM 票据 WHERE ID = ?", {receipt}).toString(),
              "张三|银行扣缴|D01");
    EXPECT_EQ(db().scalar("SELECT 管理处 FROM 票据 WHERE ID = ?", {receipt}).toString(), "01");  // the batch's office
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 票据 WHERE ID = ?", {receipt})), Money::Parse(u"136.50"));
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ? AND 非日常 = 0", {receipt}), 2);
    EXPECT_EQ(db().scalar("SELECT 摘要 FROM 票据开票数据 WHERE 票据ID = ? AND 收费项目代号 = '02'", {receipt}).toString(),
              "202401-202403水费");
    for (qint64 k : {a, b}) {
        EXPECT_EQ(column(k, "发票号码").toString(), "00000031");
        EXPECT_EQ(column(k, "票据入库单编号").toString(), "P1");
    }
    EXPECT_TRUE(column(c, "发票号码").isNull());
    EXPECT_FALSE(LoadBatch(db(), number)->invoicedAt.isEmpty());
    // The refused receivable is offered for the next batch.
    EXPECT_EQ(ListCandidates(db(), "01", {"01"}, "202401", "202403", {}).rows.size(), 1);
}

TEST_F(WithholdingScreen, AnInvoicePrintLeftUnfinishedKeepsTheBatchOpen) {
    const PrintFileRegistration registered;
    frm银行扣缴处理 f(db());
    open(f);
    WithholdingRetype(f.Text1, "2024");
    WithholdingPress(f.Combo1, Qt::Key_Down);
    // A confirmed batch, everything withheld.
    const WithholdingBatchResult r = build(db());
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(ExportBankFile(db(), r.number, "898", "10704", tempPath("bank"), "1001", QDateTime::currentDateTime()).ok);
    QList<LineOutcome> all;
    for (const WithholdingLine& l : BatchLines(db(), r.number)) all << LineOutcome{l.id, true, {}};
    ASSERT_EQ(ConfirmWithholding(db(), r.number, all, actorOn(QDate(2024, 3, 25))), "");
    chooseBatch(f, r.number);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(f.Command5->isEnabled());
    WithholdingPress(f.Command5);
    f.List5_Click(28);
    f.List4_DoubleClick(0);
    f.List4_DoubleClick(0);
    f.Command19_Click();
    WithholdingPress(f.Combo3, Qt::Key_Down);
    // The clerk closes the print-file screen without finishing.
    const ModalWatch printFile = OnNextModal<frm打印文件导出>([](frm打印文件导出* d) { d->reject(); });
    WithholdingPress(f.Command16);
    EXPECT_TRUE(ui.lastText().startsWith("有票据组未完成打印")) << ui.lastText().toStdString();
    EXPECT_TRUE(LoadBatch(db(), r.number)->invoicedAt.isEmpty());
    EXPECT_TRUE(column(a, "发票号码").isNull());
    EXPECT_EQ(count("票据 WHERE 付款人 IS NOT NULL"), 0);
}

namespace {
// Records, at each paint of a widget, the status bar's message, the application's cursor and a
// grid's rows: what the clerk saw while the window had no turn.
class WithholdingPaintWatch : public QObject {
public:
    WithholdingPaintWatch(QStatusBar* bar, FlexGrid* grid) : bar_(bar), grid_(grid) { bar->installEventFilter(this); }
    struct Seen {
        QString message;
        bool waitCursor = false;
        int gridRows = 0;
    };
    QList<Seen> seen;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == bar_ && e->type() == QEvent::Paint) {
            const QCursor* c = QGuiApplication::overrideCursor();
            seen << Seen{bar_->currentMessage(), c && c->shape() == Qt::WaitCursor, grid_->rows()};
        }
        return false;
    }
private:
    QStatusBar* bar_;
    FlexGrid* grid_;
};
}  // namespace

// Listing the owners of a large office takes seconds in which the window has no turn: the
// status line says it reads, under the wait cursor, before the list is read; then the count.
// A range given backwards is refused first.
TEST_F(WithholdingScreen, TheOwnerListSaysItIsReadingWhileItReads) {
    frm银行扣缴处理 f(db());
    open(f);
    WithholdingRetype(f.Text1, "2024");
    WithholdingPress(f.Combo1, Qt::Key_Down);
    WithholdingPress(f.Command1);
    f.List1->item(0)->setCheckState(Qt::Checked);
    // A range given backwards is refused in words, not read as no owner.
    WithholdingRetype(f.Text2[0], "202403");
    WithholdingRetype(f.Text2[1], "202401");
    WithholdingPress(f.Command9);
    EXPECT_EQ(ui.lastText(), "年月范围的起始年月不能晚于截止年月");
    EXPECT_EQ(QApplication::focusWidget(), f.Text2[0]);
    WithholdingRetype(f.Text2[0], "202401");
    WithholdingRetype(f.Text2[1], "202403");
    WithholdingPaintWatch watch(f.StatusBar2, f.MSFlexGrid2);
    WithholdingPress(f.Command9);
    ASSERT_FALSE(watch.seen.isEmpty());
    const auto reading = std::find_if(watch.seen.cbegin(), watch.seen.cend(), [](const WithholdingPaintWatch::Seen& s) {
        return s.message == QStringLiteral("正在读取扣缴业主，请稍候……");
    });
    ASSERT_NE(reading, watch.seen.cend());
    EXPECT_TRUE(reading->waitCursor);
    EXPECT_EQ(reading->gridRows, 1);  // painted before the list was read
    EXPECT_EQ(f.MSFlexGrid2->rows(), 3);
    EXPECT_EQ(f.StatusBar2->currentMessage(), "扣缴业主 2 户");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The bank's reply to two lines with 2,500 rows for no line of the batch: the summary is the
// counts, and the rows are a list of their own that the clerk can scroll and save.
TEST_F(WithholdingScreen, TheReplysSummaryListsItsUnmatchedRowsApart) {
    frm银行扣缴处理 f(db());
    open(f);
    WithholdingRetype(f.Text1, "2024");
    WithholdingPress(f.Combo1, Qt::Key_Down);
    const WithholdingBatchResult r = build(db());
    ASSERT_TRUE(r.ok);
    const BankExportResult e = ExportBankFile(db(), r.number, "898", "10704", tempPath("bank"), "1001", QDateTime::currentDateTime());
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    chooseBatch(f, r.number);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(f.Command3->isEnabled());

    const QString exported = QDir::fromNativeSeparators(e.path);
    const XlsxSheet sent = ReadSheet(exported, kBankFileSheet);
    XlsxSheet answer("Sheet1");
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 12; ++col) answer.setText(row, col, sent.text(row, col));
    answer.setText(1, 19, "0000");
    answer.setText(2, 19, "3008");
    for (int k = 0; k < 2500; ++k) {
        answer.setText(3 + k, 0, QStringLiteral("%1").arg(3 + k, 6, 10, QChar(u'0')));
        answer.setText(3 + k, 4, "6200000000000009");
        answer.setText(3 + k, 10, "100");
        answer.setText(3 + k, 19, "0000");
    }
    const QString replyPath = QDir(tempPath("bank")).filePath(BankReplyName(QFileInfo(exported).fileName()));
    WriteWorkbook(replyPath, {answer});
    ui.clear();
    ui.openFiles << replyPath;
    WithholdingPress(f.Command3);
    ASSERT_EQ(ui.messages.size(), 1);
    const RecordedMessage& shown = ui.messages[0];
    EXPECT_EQ(shown.text, "银行反馈信息导入完成\n\n总数：2\n已匹配：2\n扣缴成功：1\n扣缴失败：1\n未匹配的回复行：2500\n\n" +
                              BankReply::unmatchedHeading());
    ASSERT_EQ(shown.lines.size(), 2500);
    EXPECT_EQ(shown.lines[0], "第4行  000003  6200000000000009  100  0000");
    EXPECT_EQ(shown.lines[2499], "第2503行  002502  6200000000000009  100  0000");
    // The question before the confirmation holds the counts alone too.
    ui.answers = {MsgResult::No};
    WithholdingPress(f.Command4);
    EXPECT_EQ(ui.lastText(), "银行反馈信息\n\n总数：2\n已匹配：2\n扣缴成功：1\n扣缴失败：1\n未匹配的回复行：2500\n\n是否确认扣缴结果？");
    EXPECT_TRUE(column(a, "ZJ_SKRQ").isNull());
}

// The owners listed over months typed in full width and with blanks, as an input method leaves
// them: rows the upgrade left that no month of the range or no sum can read are named, not
// listed at 0.00 or dropped without a word, and the batch is built of the others.
TEST_F(WithholdingScreen, RowsTheUpgradeLeftAreNamedWhenTheOwnersAreListed) {
    DropConformTriggers(db());  // the rows as the upgrade left them
    const qint64 march = due(zh1_, "01", "202403", "120");
    db().exec("UPDATE WYZJ SET ZJ_CNY = '2024年3月' WHERE ZJ_ID = ?", {march});
    const qint64 feb = due(zh2_, "01", "202402", "80");
    if (!isPostgres()) db().exec("UPDATE WYZJ SET ZJ_JE = '80元' WHERE ZJ_ID = ?", {feb});  // PostgreSQL's column holds no text
    frm银行扣缴处理 f(db());
    open(f);
    WithholdingRetype(f.Text1, "2024");
    WithholdingPress(f.Combo1, Qt::Key_Down);
    WithholdingPress(f.Command1);
    WithholdingRetype(f.Text3, QStringLiteral("２０２４－０３"));
    WithholdingRetype(f.Text2[0], QStringLiteral("２０２４０１"));
    WithholdingRetype(f.Text2[1], QStringLiteral("　202403 "));
    f.List1->setFocus();
    for (int row : {0, 1}) {
        f.List1->setCurrentRow(row);
        QTest::keyClick(f.List1, Qt::Key_Space);
    }
    ui.clear();
    WithholdingPress(f.Command9);
    ASSERT_EQ(f.MSFlexGrid2->rows(), 3);
    EXPECT_EQ(f.Label1_10->text(), isPostgres() ? "296.50" : "216.50");
    EXPECT_NE(ui.lastText().indexOf("没有列入扣缴：\n长江路号101室 张三 2024年3月 物业管理费 120.00：年月“2024年3月”不是能识别的年月"), -1)
        << ui.lastText().toStdString();
    if (!isPostgres())
        EXPECT_NE(ui.lastText().indexOf("长江路号102室 李四 202402 物业管理费：应收金额“80元”不是能识别的金额"), -1)
            << ui.lastText().toStdString();
    WithholdingPress(f.Command10);
    const QString number = " 东城管理处202403-01";
    ASSERT_EQ(f.Label1_11->text(), number) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("WYZJ WHERE 扣缴清单ID IS NOT NULL"), isPostgres() ? 4 : 3);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND 扣缴清单ID IS NULL", {march}), 1);
    EXPECT_EQ(count("业主银行扣缴单 WHERE 扣缴年月 = '202403' AND 年月范围 = '202401-202403'"), 1);
}
