#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "receipt_layouts/layout_print_form.h"
#include "receipt_layouts/layout_register.h"
#include "renovation_fixture.h"
#include "services/refund_voucher_print_form.h"
#include "services/register.h"
#include "services/renovation_form.h"
#include "services/violation_form.h"
#include "support/keys.h"
#include "support/screen_faults.h"
#include "support/widgets.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {
class RenovationScreen : public RenovationTest {
protected:
    RenovationRequest request() const { return {.address = "长江路9号101室", .householdId = zhang_, .roomId = room101_}; }
    static void activate(QWidget& w) {
        w.show();
        ASSERT_TRUE(ActivateWindow(&w));
    }
    // Picks the entry of a drop-down list by its text, as a click on it does.
    static void pick(QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.first());
        emit list->itemClicked(found.first());
    }
    // A clerk enters a fee on the entry row: the item from its list, Enter past the subject,
    // the quantity and unit price typed, Enter to the receipt entry, and the entry from its list.
    static void enterFee(frm装修登记& f, const QString& item, const QString& quantity, const QString& price,
                         const QString& entry) {
        const int r = f.fees().entryRow();
        f.setCurrentCell(r, 1);
        f.MSFlexGrid1_Click();
        ASSERT_TRUE(f.Text2->isVisible());
        ASSERT_TRUE(f.Command7->isVisible());
        PressKey(Qt::Key_F4);  // the item list
        ASSERT_TRUE(f.List1->isVisible());
        pick(f.List1, item);
        ASSERT_TRUE(FocusComesTo(f.Text2));
        PressKey(f.Text2, Qt::Key_Return);  // 科目编号
        PressKey(Qt::Key_Return);  // 数量
        TypeText(f.Text2, quantity);
        PressKey(Qt::Key_Return);  // 单价
        TypeText(f.Text2, price);
        PressKey(Qt::Key_Return);  // 金额, computed
        PressKey(Qt::Key_Return);  // 票据类型
        ASSERT_TRUE(FocusComesTo(f.Command11));
        PressKey(f.Command11, Qt::Key_Space);
        ASSERT_TRUE(f.List2->isVisible());
        pick(f.List2, entry);
    }
};
}  // namespace

// A renovation registered with an attachment; its deposit collected on a layout receipt and its
// management fee on a picked receipt; the deposit refunded; the renovation ended.
TEST_F(RenovationScreen, ARenovationIsRegisteredCollectedRefundedAndEnded) {
    QFile plan(tempPath("plan.pdf"));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("%PDF-1.4 plan");
    plan.close();

    frm装修登记 f(db(), request());
    activate(f);
    EXPECT_EQ(f.Text1[0]->text(), "2024-05-21");
    EXPECT_EQ(f.Text1[1]->text(), "长江路9号101室");
    EXPECT_EQ(f.Text1[2]->text(), "张三");
    EXPECT_EQ(f.Text1[3]->text(), "139");
    EXPECT_EQ(f.Command1->text(), "登记");
    EXPECT_FALSE(f.MSFlexGrid1->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());

    ui.openFiles << plan.fileName();
    f.Command4_Click();
    ASSERT_EQ(f.ListView1->count(), 1);
    ui.openFiles << plan.fileName();
    f.Command4_Click();  // the same file again
    EXPECT_EQ(f.ListView1->count(), 1);
    EXPECT_TRUE(ui.lastText().endsWith("资料已经添加。如果是不同的资料，请改变文件名称"));

    TabTo(f.Text1[4]);
    TypeText(f.Text1[4], "2024-05-25");
    TabTo(f.Text1[5]);
    TypeText(f.Text1[5], "美家装饰");
    TabTo(f.Text1[6]);
    TypeText(f.Text1[6], "王工");
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "请输入装修负责人的联系电话");
    TabTo(f.Text1[7]);
    TypeText(f.Text1[7], "137");
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // 登记
    ASSERT_NE(f.registrationId(), 0) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f.Command1->text(), "修改数据");
    EXPECT_TRUE(f.MSFlexGrid1->isEnabled());
    EXPECT_EQ(f.ListView1->item(0)->text(), "plan.pdf");
    EXPECT_EQ(count("装修附件情况 WHERE 装修ID = ? AND 文件名 = 'plan.pdf'", {f.registrationId()}), 1);
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 装修日期 = '2024-05-21'", {zhang_}), 1);

    enterFee(f, "装修押金", "1", "5000", "东城收款收据");
    EXPECT_EQ(f.fees().row(1).amount, "5000.00");
    EXPECT_EQ(f.fees().row(1).number, "<自动生成>");
    ASSERT_EQ(f.fees().rowCount(), 2);
    enterFee(f, "装修管理费", "2", "400", "01 收据");
    ASSERT_TRUE(f.Command12->isVisible());  // not printed: the book list comes next
    PressKey(Qt::Key_Space);
    pick(f.List3, "SJ01");
    f.setCurrentCell(2, 9);
    f.MSFlexGrid1_Click();
    ASSERT_TRUE(f.Command13->isVisible());
    f.Command13_Click();
    EXPECT_EQ(f.List4->count(), 3);
    pick(f.List4, "00000002");
    ASSERT_EQ(f.fees().rowCount(), 3);

    TabTo(f.Command9);
    PressKey(f.Command9, Qt::Key_Return);  // 票据打印/保存相关收费数据
    EXPECT_EQ(count("装修收款 WHERE 装修ID = ?", {f.registrationId()}), 2) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f.fees().row(1).number, "00000001");
    EXPECT_EQ(f.fees().row(1).mark, FeeMark::Recorded);
    EXPECT_NE(f.fees().row(2).id, 0);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZD01' AND 票据编号 = '00000001' AND 付款人 = '美家装饰' AND 金额 = 5000"), 1);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000002' AND 金额 = 800 AND 开票人 = '测试员'"), 1);
    f.Command9_Click();  // nothing left to collect
    EXPECT_EQ(count("装修收款"), 2);

    // The refund button is for stored rows only.
    f.setCurrentCell(3, 1);
    f.MSFlexGrid1_Click();
    EXPECT_FALSE(f.Command10->isEnabled());
    f.setCurrentCell(1, 0);
    f.MSFlexGrid1_Click();
    ASSERT_TRUE(f.Command10->isEnabled());
    f.Command10_Click();
    ASSERT_TRUE(f.Picture2->isVisible());
    EXPECT_EQ(f.Text3[0]->text(), "退装修押金");
    EXPECT_EQ(f.Text3[1]->text(), "2241");
    EXPECT_EQ(f.Text3[2]->text(), "其他应付款");
    EXPECT_EQ(f.Text3[3]->text(), "5000.00");
    EXPECT_EQ(f.Text5->text(), "张三");
    EXPECT_FALSE(f.Command15->isEnabled());
    // Another row by the arrow key closes the panel: it no longer shows the chosen row.
    f.MSFlexGrid1->setFocus();
    PressKey(f.MSFlexGrid1, Qt::Key_Down);
    ASSERT_EQ(f.MSFlexGrid1->row(), 2);
    EXPECT_FALSE(f.Picture2->isVisible());
    PressKey(Qt::Key_Up);
    ASSERT_TRUE(f.Command10->isEnabled());
    f.Command10_Click();
    ASSERT_TRUE(f.Picture2->isVisible());
    EXPECT_EQ(f.Text3[0]->text(), "退装修押金");
    ui.inputs << "经理";  // the user holds no refund right: who approved it
    f.Command6_Click();
    EXPECT_EQ(f.Label1_19->text(), "TK-202400000001") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("报销单表 WHERE 审批人 = '经理' AND 报销单类型 = '装修退款'"), 1);
    EXPECT_EQ(count("装修收款 WHERE 处理结束 = 1 AND 退款支付凭证编号 = 'TK-202400000001'"), 1);
    EXPECT_EQ(count("报销附件 WHERE 项目 = '装修押金' AND 金额 = 5000"), 1);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 10), "OK");
    EXPECT_FALSE(f.Command6->isEnabled());
    // A saved refund's boxes are read-only; its voucher prints as stored, whatever they hold.
    EXPECT_TRUE(f.Text3[3]->isReadOnly());
    EXPECT_TRUE(f.Text5->isReadOnly());
    EXPECT_FALSE(f.Option2[1]->isEnabled());
    f.Text3[3]->setText("50000");
    f.Text5->setText("李四");
    // The voucher is printed from its own window, which stays open for another copy.
    RegisterServicesScreens();
    const ModalWatch voucherShown = OnNextModal<frm退款凭证打印>([&](frm退款凭证打印* voucher) {
        voucher->Command1_Click();
        EXPECT_TRUE(voucher->isVisible());
    });
    f.Command15_Click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString voucher = PdfText(ui.printedPdfs.last());
    for (const char* text : {"No.TK-202400000001", "退装修押金", "5000.00", "伍仟圆整", "张三", "2024-05-21", "制单："})
        EXPECT_TRUE(voucher.contains(QString::fromUtf8(text))) << text << "\n" << voucher.toStdString();
    EXPECT_FALSE(voucher.contains("50000.00")) << voucher.toStdString();
    EXPECT_FALSE(voucher.contains("李四")) << voucher.toStdString();
    f.Command14_Click();
    f.Command10_Click();  // a refunded row opens for viewing
    EXPECT_FALSE(f.Command6->isEnabled());
    EXPECT_FALSE(f.DTPicker1->isEnabled());
    EXPECT_EQ(f.Label1_23->text(), "制单人：测试员");
    f.Command14_Click();
    // A refunded row whose voucher can no longer be read shows nothing of the row opened before.
    f.setCurrentCell(2, 0);
    f.MSFlexGrid1_Click();
    f.Command10_Click();
    ASSERT_TRUE(f.Command6->isEnabled());
    f.Command14_Click();
    db().exec("DELETE FROM 报销单明细");
    f.setCurrentCell(1, 0);
    f.MSFlexGrid1_Click();
    f.Command10_Click();
    EXPECT_EQ(f.Text3[0]->text(), "");
    EXPECT_EQ(f.Text3[3]->text(), "");
    EXPECT_EQ(f.Text5->text(), "");
    EXPECT_EQ(f.Label1_19->text(), "TK-202400000001");
    f.Command14_Click();

    // The violations of this registration; none yet, so a new one is being entered.
    const ModalWatch violationsShown = OnNextModal<frm装修违章处理>([&](frm装修违章处理* violations) {
        EXPECT_TRUE(violations->state().entering());
        EXPECT_EQ(violations->Command4->text(), "取消新增违章记录");
        violations->Command5_Click();
    });
    f.Command16_Click();
    EXPECT_EQ(count("装修违章记录 WHERE 登记ID = ? AND ZH_ID = ?", {f.registrationId(), zhang_}), 1);

    // 装修结束 asks while a fee is not settled.
    ui.answers << MsgResult::No;
    f.Command3_Click();
    EXPECT_TRUE(ui.lastText().startsWith("如未进行装修相关费用处理"));
    EXPECT_EQ(count("装修登记 WHERE 完工日期 IS NULL"), 1);
    ui.answers << MsgResult::Yes;
    f.Command3_Click();
    EXPECT_EQ(count("装修登记 WHERE 完工日期 = '2024-05-21'"), 1);
    EXPECT_EQ(count("业主表 WHERE 装修结束日期 = '2024-05-21'"), 1);

    // The next opening for the household starts a new registration.
    frm装修登记 next(db(), request());
    next.show();
    EXPECT_EQ(next.registrationId(), 0);
    EXPECT_EQ(next.fees().rowCount(), 1);
    EXPECT_EQ(next.ListView1->count(), 0);
}

TEST_F(RenovationScreen, ALayoutPrintedFeeIsStoredWithItsReceipt) {
    RegisterReceiptLayoutScreens();
    const qint64 id = registerZhang();
    frm装修登记 f(db(), request());
    activate(f);
    ASSERT_EQ(f.registrationId(), id);
    // A row whose receipt the system prints on the layout, and one left unsaved without a number.
    // 打印 ticked by a click before the receipt entry: nothing appended.
    const QRect mark = f.MSFlexGrid1->visualRect(f.MSFlexGrid1->model()->index(0, 7));
    QTest::mouseClick(f.MSFlexGrid1->viewport(), Qt::LeftButton, {}, mark.center());
    ASSERT_EQ(f.fees().row(1).mark, FeeMark::On);
    ASSERT_EQ(f.fees().rowCount(), 1);
    enterFee(f, "装修押金", "1", "5000", "东城收款收据");
    ASSERT_EQ(f.fees().rowCount(), 2);
    ui.printerChoices << "layout.pdf";
    const ModalWatch printShown = OnNextModal<frm自定义票据打印>([&](frm自定义票据打印* print) {
        ui.answers = {MsgResult::Yes};
        print->Command1_Click();
    });
    f.Command9_Click();
    EXPECT_EQ(f.fees().row(1).mark, FeeMark::Printed) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f.fees().row(1).number, "00000001");
    EXPECT_EQ(count("装修收款 WHERE 装修ID = ? AND 票据打印 = 1 AND 票据入库单编号 = 'ZD01' AND 票据编号 = '00000001'", {id}), 1);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZD01' AND 金额 = 5000"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'ZD01' AND 收费项目代号 = '13'"), 1);
}

TEST_F(RenovationScreen, ARunStopsAtARowWithoutANumberOrWithWrongAmounts) {
    registerZhang();
    frm装修登记 f(db(), request());
    activate(f);
    enterFee(f, "装修押金", "1", "5000", "东城收款收据");
    // A row printed on a receipt type, then not printed after all: it has no number.
    f.setCurrentCell(2, 7);
    f.MSFlexGrid1_Click();
    enterFee(f, "装修管理费", "1", "800", "01 收据");
    ASSERT_EQ(f.fees().rowCount(), 3);
    f.setCurrentCell(2, 7);
    f.MSFlexGrid1_Click();
    ASSERT_EQ(f.fees().row(2).mark, FeeMark::Off);
    f.Command9_Click();
    EXPECT_EQ(ui.lastText(), "请输入票据编号");
    EXPECT_EQ(count("装修收款"), 0);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZD01'"), 0);

    f.setCurrentCell(2, 1);
    f.MSFlexGrid1_Click();
    f.Command8_Click();  // 删除一行
    f.setCurrentCell(1, 5);
    f.MSFlexGrid1_Click();
    TypeText(f.Text2, "9");  // 金额 "5000.009"
    f.Command9_Click();
    EXPECT_TRUE(ui.lastText().startsWith("第1行（装修押金）的金额")) << ui.lastText().toStdString();
    EXPECT_EQ(count("装修收款"), 0);
}

// Registration data typed and not registered is not dropped by Escape or 关闭 without a
// question: staying keeps it, dropping registers nothing, saving from the question registers.
TEST_F(RenovationScreen, TypedRegistrationIsSavedDroppedOrKeptAsTheClerkAnswers) {
    const QString question = "装修登记尚未保存，是否保存？";
    {
        frm装修登记 f(db(), request());
        activate(f);
        TabTo(f.Text1[5]);
        TypeText(f.Text1[5], "美家装饰");
        ui.answers = {MsgResult::Cancel};
        PressKey(Qt::Key_Escape);
        EXPECT_EQ(ui.texts(), QStringList{question});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Text1[5]->text(), "美家装饰");
        ui.answers = {MsgResult::No};
        PressKey(Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(count("装修登记"), 0);
    }
    frm装修登记 f(db(), request());
    activate(f);
    const std::pair<int, const char*> typed[] = {{4, "2024-05-25"}, {5, "美家装饰"}, {6, "王工"}, {7, "137"}};
    for (const auto& [box, text] : typed) {
        TabTo(f.Text1[box]);
        TypeText(f.Text1[box], text);
    }
    ui.clear();
    ui.answers = {MsgResult::Yes};
    TabTo(f.Command2);
    PressKey(f.Command2, Qt::Key_Return);  // 关闭
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("装修登记 WHERE 装修单位 = '美家装饰'"), 1);

    frm装修登记 again(db(), request());
    activate(again);
    EXPECT_EQ(again.Text1[5]->text(), "美家装饰");
    ui.clear();
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Fee rows entered and not stored are asked for when the window closes: staying keeps them,
// dropping stores nothing, saving from the question stores them as 保存相关收费数据 does.
TEST_F(RenovationScreen, UnstoredFeesAreAskedForBeforeTheWindowCloses) {
    const qint64 renovation = registerZhang();
    const QString question = "相关收费尚未保存，是否保存？";
    const auto enterFeeWithNumber = [&](frm装修登记& f) {
        enterFee(f, "装修管理费", "2", "400", "01 收据");
        PressKey(Qt::Key_Space);
        pick(f.List3, "SJ01");
        f.setCurrentCell(1, 9);
        f.MSFlexGrid1_Click();
        f.Command13_Click();
        pick(f.List4, "00000002");
    };
    {
        frm装修登记 f(db(), request());
        activate(f);
        enterFeeWithNumber(f);
        ui.clear();
        ui.answers = {MsgResult::Cancel};
        PressKey(Qt::Key_Escape);
        EXPECT_EQ(ui.texts(), QStringList{question});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.fees().rowCount(), 2);
        ui.answers = {MsgResult::No};
        f.Command2->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(count("装修收款"), 0);
    }
    frm装修登记 f(db(), request());
    activate(f);
    enterFeeWithNumber(f);
    ui.clear();
    ui.answers = {MsgResult::Yes};
    f.Command2->click();
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("装修收款 WHERE 装修ID = ?", {renovation}), 1);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000002' AND 金额 = 800"), 1);
}

// The clerk's first fee line is the grid's entry row: typed and not stored, it is asked for on
// 关闭 too; saving from the question names what the line still lacks and keeps the window.
TEST_F(RenovationScreen, AFirstTypedFeeLineIsAskedForOnClose) {
    registerZhang();
    frm装修登记 f(db(), request());
    activate(f);
    f.setCurrentCell(1, 1);
    f.MSFlexGrid1_Click();
    PressKey(Qt::Key_F4);
    pick(f.List1, "装修管理费");
    PressKey(Qt::Key_Return);  // 科目编号
    PressKey(Qt::Key_Return);  // 数量
    TypeText(f.Text2, "2");
    ui.clear();
    ui.answers = {MsgResult::Cancel};
    f.Command2->click();
    EXPECT_EQ(ui.texts(), QStringList{"相关收费尚未保存，是否保存？"});
    EXPECT_TRUE(f.isVisible());
    ui.clear();
    ui.answers = {MsgResult::Yes};
    f.Command2->click();
    EXPECT_EQ(ui.texts(), (QStringList{"相关收费尚未保存，是否保存？", "第1行（装修管理费）请选择票据类型。"}));
    EXPECT_TRUE(f.isVisible());
    ui.clear();
    ui.answers = {MsgResult::No};
    f.Command2->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("装修收款"), 0);
}

// 金额 follows 数量 x 单价 as the clerk types either, exactly to the fen; a stored line shows its
// amounts with two decimals in columns that hold them, and so does the refund panel.
TEST_F(RenovationScreen, TheAmountFollowsQuantityAndPriceAndShowsTwoDecimals) {
    const qint64 renovation = registerZhang();
    storeFee(renovation, "装修押金", "1234567.89");
    frm装修登记 f(db(), request());
    activate(f);
    ASSERT_EQ(f.fees().rowCount(), 2);
    for (int c : {4, 5}) EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, c), "1234567.89");
    EXPECT_EQ(ItemViewFaults(f.MSFlexGrid1), QStringList());
    f.setCurrentCell(2, 1);
    f.MSFlexGrid1_Click();
    PressKey(Qt::Key_F4);
    pick(f.List1, "装修管理费");
    PressKey(Qt::Key_Return);  // 科目编号
    PressKey(Qt::Key_Return);  // 数量
    TypeText(f.Text2, "0.3");
    PressKey(Qt::Key_Return);  // 单价
    const std::pair<const char*, const char*> typed[] = {{"3", "0.90"}, {"3.3", "0.99"}, {"0.335", "0.10"}};
    for (const auto& [price, amount] : typed) {
        f.Text2->selectAll();
        TypeText(f.Text2, price);
        EXPECT_EQ(f.fees().row(2).amount, amount) << price;
        EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 5), amount) << price;
    }
    f.Text2->selectAll();
    TypeText(f.Text2, "单价");
    EXPECT_EQ(f.fees().row(2).amount, "");
    f.Text2->selectAll();
    TypeText(f.Text2, "200");
    PressKey(Qt::Key_Return);  // 金额: the clerk types it over
    f.Text2->selectAll();
    TypeText(f.Text2, "60");
    EXPECT_EQ(f.fees().row(2).amount, "60");
    PressKey(Qt::Key_Return);  // 票据类型
    PressKey(Qt::Key_Space);
    pick(f.List2, "01 收据");
    PressKey(Qt::Key_Space);
    pick(f.List3, "SJ01");
    f.setCurrentCell(2, 9);
    f.MSFlexGrid1_Click();
    f.Command13_Click();
    pick(f.List4, "00000002");
    f.Command9_Click();
    ASSERT_EQ(count("装修收款 WHERE 金额 = 60"), 1) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 5), "60.00");
    EXPECT_EQ(ItemViewFaults(f.MSFlexGrid1), QStringList());
    enterFee(f, "装修押金", "1", "5000.00", "东城收款收据");  // 票据编号 "<自动生成>"
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 9), "<自动生成>");
    EXPECT_EQ(ItemViewFaults(f.MSFlexGrid1), QStringList());
    f.setCurrentCell(2, 0);
    f.MSFlexGrid1_Click();
    f.Command10_Click();
    ASSERT_TRUE(f.Picture2->isVisible());
    EXPECT_EQ(f.Text3[3]->text(), "60.00");
}

// 违章处理 before the renovation is saved records no violation (登记ID 0) however the clerk goes
// on; 添加资料 opens in the user's documents, not the program's data folder.
TEST_F(RenovationScreen, AnUnsavedRenovationRecordsNoViolationAndPicksFilesFromDocuments) {
    RegisterServicesScreens();
    frm装修登记 f(db(), request());
    activate(f);
    ASSERT_EQ(f.registrationId(), 0);
    bool opened = false;
    const ModalWatch violationsShown = OnNextModal<frm装修违章处理>([&](frm装修违章处理* violations) {
        opened = true;
        EXPECT_FALSE(violations->state().entering());
        EXPECT_FALSE(violations->Command4->isEnabled());
        EXPECT_FALSE(violations->Command5->isEnabled());
        violations->Command5_Click();
        violations->reject();
    });
    f.Command16_Click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(count("装修违章记录"), 0);
    ui.answers = {MsgResult::No};
    f.Command2->click();
    EXPECT_EQ(count("装修违章记录"), 0);

    ui.openDirs.clear();
    f.Command4_Click();  // cancelled
    EXPECT_EQ(ui.openDirs, QStringList{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
}

// An empty book list says why: the department never took a book of the type, or none it took is
// still in use.
TEST_F(RenovationScreen, AnEmptyBookListSaysWhy) {
    registerZhang();
    const QString deptCode = gDeptCode, deptName = gDeptName;
    const struct {
        const char *code, *name, *returned, *why;
    } cases[] = {
        {"D00", "公司总部", nullptr,
         "本部门（公司总部）没有领用“01 收据”的票据簿，不能选择票据簿。\n请先为本部门领用该类票据，或选择其他票据类型、打印票据。"},
        {"D01", "东城物业部", "2024-05-01",
         "本部门（东城物业部）领用的“01 收据”票据簿都已核销或归还，没有在用的票据簿。\n"
         "请先为本部门领用新的票据簿，或选择其他票据类型、打印票据。"},
    };
    for (const auto& c : cases) {
        gDeptCode = c.code;
        gDeptName = c.name;
        if (c.returned) db().exec("UPDATE 票据领用清单 SET 归还日期 = ?", {c.returned});
        frm装修登记 f(db(), request());
        activate(f);
        enterFee(f, "装修管理费", "1", "100", "01 收据");
        EXPECT_EQ(f.List3->count(), 0);
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.why));
    }
    gDeptCode = deptCode;
    gDeptName = deptName;
}

// A fee row copied into the screen's receipt lines; the same row recorded on its picked receipt
// by the variant that adds to the receipt, dated the registration date and paid by the owner.
TEST_F(RenovationScreen, AFeeRowTakenAsAReceiptLineAndRecordedOnItsReceiptByTheOwner) {
    registerZhang();
    frm装修登记 f(db(), request());
    activate(f);
    enterFee(f, "装修管理费", "2", "400", "01 收据");
    PressKey(Qt::Key_Space);
    pick(f.List3, "SJ01");
    f.setCurrentCell(1, 9);
    f.MSFlexGrid1_Click();
    f.Command13_Click();
    pick(f.List4, "00000003");
    f.添加票据信息(1);
    ASSERT_EQ(f.receiptLines().size(), 2u);
    EXPECT_TRUE(f.receiptLines()[1].receiptType);
    EXPECT_EQ(f.receiptLines()[1].item, "装修管理费");
    EXPECT_EQ(f.receiptLines()[1].amount, Money::Parse(u"800"));

    f.票据消耗("1");
    EXPECT_EQ(f.fees().row(1).mark, FeeMark::Recorded) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000003' AND 金额 = 800 AND 付款人 = '张三' "
                    "AND 开票日期 = ? AND 收款日期 = ?",
                    {f.Text1[0]->text(), f.Text1[0]->text()}),
              1);
    EXPECT_EQ(count("装修收款 WHERE 票据入库单编号 = 'SJ01' AND 票据编号 = '00000003' AND 金额 = 800"), 1);
}
