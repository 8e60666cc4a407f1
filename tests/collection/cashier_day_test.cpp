// A cashier's working day on the demo estate, by keyboard only: collect through a layout
// receipt that first fails to print and then goes to a PDF, other items, a quota sale,
// a collection without printing, the lookup voiding it, and the same receivable collected
// again; every box of the screen shows its whole value.
#include "collection/bank_withholding.h"
#include "support/wait.h"
#include "collection/front_desk_form.h"
#include "collection/register.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipt_layouts/layout_print_form.h"
#include "receipt_layouts/layout_register.h"
#include "receipts/receipt_lookup_form.h"
#include "receipts/receipt_lookup_register.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "support/widgets.h"
#include "support/ui_recorder.h"
#include "support/withholding_batch.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {
class CashierDay : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoadDemoData(db());
        PostRecord r;
        r.userCode = QStringLiteral("1001");
        r.userName = QStringLiteral("张明");
        r.deptCode = QStringLiteral("D01");
        r.deptName = QStringLiteral("东城物业部");
        r.postCode = QStringLiteral("P01");
        r.postName = QStringLiteral("收费员");
        SetLoginRecord(r);
        RegisterCommonScreens();
        RegisterCollectionScreens();
        RegisterReceiptLayoutScreens();
        RegisterReceiptLookupScreens();
    }
    // Chooses the entry of a closed list by arrow keys, as the clerk does.
    static void ArrowTo(QComboBox* c, const QString& prefix) {
        TabTo(c);
        PressKey(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && !c->currentText().startsWith(prefix); ++i) PressKey(c, Qt::Key_Down);
        ASSERT_TRUE(c->currentText().startsWith(prefix)) << prefix.toStdString();
    }
    // Runs `inside` on the modal screen of its class that the next key press opens, once it
    // is the active window.
    template <class Screen>
    [[nodiscard]] static ModalWatch OnModal(std::function<void(Screen*)> inside) {
        return OnNextModal<Screen>([inside](Screen* shown) {
            if (!QTest::qWaitForWindowActive(shown, kEventWaitMs)) return;
            QTest::qWait(20);
            inside(shown);
        });
    }
    // The window system gives the cashier its window back when a modal screen closes.
    static void Reactivated(QWidget& w) {
        ASSERT_TRUE(ActivateWindow(&w));
    }
    // Every box of the screen that is shown shows its whole text.
    static QStringList CutBoxes(QWidget* screen) {
        QStringList cut;
        for (QLineEdit* e : screen->findChildren<QLineEdit*>())
            if (e->isVisible() && !e->text().isEmpty() &&
                e->width() < e->fontMetrics().horizontalAdvance(e->text()) + 4)
                cut << e->text();
        for (QComboBox* c : screen->findChildren<QComboBox*>())
            if (c->isVisible() && !c->currentText().isEmpty() &&
                c->width() < c->fontMetrics().horizontalAdvance(c->currentText()) + 8)
                cut << c->currentText();
        return cut;
    }
};
}  // namespace

TEST_F(CashierDay, ADayAtTheDeskByKeyboard) {
    // A household of 东城管理处 with open receivables: the clerk knows its room number.
    const QVariantList who = [&] {
        QSqlQuery q = db().exec(
            "SELECT Z.ZH_ID, R.室, Z.姓名 FROM 业主表 Z JOIN 室表 R ON R.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = R.L_ID "
            "WHERE L.管理处 = '01' AND Z.说明 = '新进户' AND R.室 IS NOT NULL AND (SELECT COUNT(*) FROM WYZJ W WHERE "
            "W.ZH_ID = Z.ZH_ID AND W.ZL_ID IS NULL AND W.ZJ_SKRQ IS NULL AND W.发票号码 IS NULL AND W.ZJ_JZRQ IS NULL) >= 3 "
            "AND NOT EXISTS (SELECT 1 FROM 室表 R2 JOIN 楼表 L2 ON L2.L_ID = R2.L_ID WHERE L2.管理处 = '01' "
            "AND R2.S_ID <> R.S_ID AND R2.室 LIKE R.室 || '%') "
            "ORDER BY Z.ZH_ID LIMIT 1");
        return q.next() ? QVariantList{q.value(0), q.value(1), q.value(2)} : QVariantList{};
    }();
    ASSERT_EQ(who.size(), 3) << "the demo estate has a household with open receivables";
    const qint64 zh = who[0].toLongLong();
    const QString room = who[1].toString(), name = who[2].toString();
    const int open = count("WYZJ WHERE ZH_ID = ? AND ZL_ID IS NULL AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL", {zh});
    const int paidBefore = count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NOT NULL", {zh});

    frm前台收款处理 f(db());
    f.resize(1024, 768);
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));

    // The office and the household by its room number.
    ArrowTo(f.Combo3, "01 ");
    TabTo(f.TreeView1);
    TypeText(f.TreeView1, room);
    ASSERT_TRUE(f.TreeView1->currentItem());
    PressKey(f.TreeView1, Qt::Key_Return);
    ASSERT_EQ(f.state.mZH_ID, zh) << f.TreeView1->currentItem()->text(0).toStdString();
    EXPECT_EQ(f.Text2[1]->text(), name);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + open);

    // 1. Two receivables on the department's layout: the print fails (no printer), the clerk
    //    chooses a PDF file and prints the same number again.
    TabTo(f.MSFlexGrid1);
    f.MSFlexGrid1->setRow(1);
    PressKey(f.MSFlexGrid1, Qt::Key_Space);
    PressKey(f.MSFlexGrid1, Qt::Key_Down);
    PressKey(f.MSFlexGrid1, Qt::Key_Space);
    ASSERT_EQ(f.state.tickedKeys().size(), 2);
    TabTo(f.Command17);
    PressKey(f.Command17, Qt::Key_Return);
    ASSERT_TRUE(f.Picture4->isVisible());
    ArrowTo(f.Combo2, "ZDSJ01 ");
    bool printed = false;
    const ModalWatch printing = OnModal<frm自定义票据打印>([&](frm自定义票据打印* p) {
        ASSERT_TRUE(p->Command1->isEnabled()) << ui.texts().join(" | ").toStdString();
        TabTo(p->Command1);
        PressKey(p->Command1, Qt::Key_Return);  // 打印: no printer
        EXPECT_EQ(p->Command1->text(), "重新打印");
        ui.printerChoices = {"day.pdf"};
        TabTo(p->Command3);
        PressKey(p->Command3, Qt::Key_Return);  // 选择打印机: a PDF file
        TabTo(p->Command1);
        PressKey(p->Command1, Qt::Key_Return);  // 重新打印, and yes, it came out
        printed = true;
    });
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);
    ASSERT_TRUE(printed) << ui.texts().join(" | ").toStdString();
    Reactivated(f);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NOT NULL AND 票据入库单编号 = 'ZDSJ01'", {zh}), 2);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZDSJ01' AND 开票日期 IS NOT NULL AND 作废日期 IS NULL"), 1);
    EXPECT_TRUE(QFile::exists(QDir(ui.printFolder).filePath("day.pdf")));
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1 + open - 2);
    EXPECT_EQ(f.Text1[0]->text(), "0.00");
    EXPECT_TRUE(CutBoxes(&f).isEmpty()) << CutBoxes(&f).join(" | ").toStdString();

    // 2. Other items on the receipt book, recorded without printing.
    TabTo(f.Command17);
    PressKey(f.Command17, Qt::Key_Return);
    ArrowTo(f.Combo2, "01 ");
    TabTo(f.Check6);
    PressKey(f.Check6, Qt::Key_Space);  // 无需打印票据
    ASSERT_TRUE(f.Check6->isChecked());
    ArrowTo(f.Combo5, "SJ2026001");
    ASSERT_FALSE(f.state.number.isEmpty());
    const QString otherNumber = f.state.number;
    TabTo(f.Command4);
    PressKey(f.Command4, Qt::Key_Return);  // 开具其他收费项目票据
    ASSERT_TRUE(f.otherItemsMode());
    ASSERT_TRUE(FocusComesTo(f.Command8));
    PressKey(f.Command8, Qt::Key_Return);  // the item list
    PressKey(Qt::Key_Return);  // the highlighted item
    ASSERT_TRUE(FocusComesTo(f.Text4));
    TypeText(f.Text4, "钥匙押金");
    PressKey(Qt::Key_Return);
    TypeText(f.Text4, "把");
    PressKey(Qt::Key_Return);
    TypeText(f.Text4, "2");
    PressKey(Qt::Key_Return);
    TypeText(f.Text4, "25");
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);  // 金额 50.00 as worked out
    EXPECT_EQ(f.Text1[1]->text(), "50.00");
    TabTo(f.Command7);
    PressKey(f.Command7, Qt::Key_Return);  // 票据数据保存
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'SJ2026001' AND 票据编号 = ? AND 摘要 = '钥匙押金' AND 数量 = 2 "
                    "AND 单价 = 25 AND 金额 = 50 AND 非日常 = 1", {otherNumber}),
              1);

    // 3. A quota sale of two receipts.
    TabTo(f.Check3);
    PressKey(f.Check3, Qt::Key_Space);  // 采用定额发票
    ASSERT_TRUE(f.Picture2->isVisible());
    TabTo(f.TreeView4);
    f.TreeView4->setCurrentItem(f.TreeView4->topLevelItem(0)->child(0));
    TabTo(f.Text7);
    PressKey(f.Text7, Qt::Key_A, Qt::ControlModifier);
    TypeText(f.Text7, "2");
    EXPECT_EQ(f.Text11->text(), "20.00");
    const int quotaBefore = count("票据 WHERE 入库单编号 = 'DE2026001' AND 开票日期 IS NOT NULL");
    TabTo(f.Command9);
    PressKey(f.Command9, Qt::Key_Return);  // 定额发票销账, confirmed
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'DE2026001' AND 开票日期 IS NOT NULL AND 收款方式 = '现金'"), quotaBefore + 2);
    TabTo(f.Command10);
    PressKey(f.Command10, Qt::Key_Return);  // 关闭
    TabTo(f.Command4);
    PressKey(f.Command4, Qt::Key_Return);  // back to the daily receivables
    ASSERT_FALSE(f.otherItemsMode());

    // 4. One receivable without printing on the receipt book.
    // Ticks grid row `row`, then 收款确定 without printing on the receipt book; the number used.
    auto collectRowWithoutPrinting = [&](int row) {
        TabTo(f.MSFlexGrid1);
        f.MSFlexGrid1->setRow(row);
        PressKey(f.MSFlexGrid1, Qt::Key_Space);
        TabTo(f.Command17);
        PressKey(f.Command17, Qt::Key_Return);
        ArrowTo(f.Combo2, "01 ");
        if (!f.Check6->isChecked()) {
            TabTo(f.Check6);
            PressKey(f.Check6, Qt::Key_Space);
        }
        ArrowTo(f.Combo5, "SJ2026001");
        const QString number = f.state.number;
        TabTo(f.Command1);
        PressKey(f.Command1, Qt::Key_Return);
        return number;
    };
    const qint64 again = f.state.rows().value(0).ZJ_ID;
    const QString paidNumber = collectRowWithoutPrinting(1);
    ASSERT_EQ(count("WYZJ WHERE ZJ_ID = ? AND 发票号码 = ? AND ZJ_SKRQ IS NOT NULL", {again, paidNumber}), 1)
        << ui.texts().join(" | ").toStdString();

    // 5. The lookup voids that receipt, which opens the receivable again.
    bool voided = false;
    const ModalWatch lookup = OnModal<frm票据查询>([&](frm票据查询* l) {
        ArrowTo(l->Combo4, "SJ2026001");  // the book first: other books hold the same numbers
        TabTo(l->Text1);
        TypeText(l->Text1, paidNumber);
        PressKey(l->Text1, Qt::Key_Return);
        ASSERT_GE(l->chosenReceipt(), 0) << ui.lastText().toStdString();
        EXPECT_EQ(l->List1Model->entry(l->chosenReceipt()).number, paidNumber);
        ASSERT_TRUE(l->Command1->isVisible() && l->Command1->isEnabled()) << l->StatusText->text().toStdString();
        TabTo(l->Command1);
        PressKey(l->Command1, Qt::Key_Return);  // 票据作废, confirmed
        voided = true;
    });
    TabTo(f.Command3);
    PressKey(f.Command3, Qt::Key_Return);
    ASSERT_TRUE(voided);
    Reactivated(f);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ2026001' AND 票据编号 = ? AND 作废日期 IS NOT NULL", {paidNumber}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL", {again}), 1);

    // 6. The payer again: the voided receivable is collected once more.
    TabTo(f.TreeView1);
    PressKey(f.TreeView1, Qt::Key_Return);
    ASSERT_EQ(f.state.mZH_ID, zh);
    int row = -1;
    for (int i = 0; i < f.state.rows().size(); ++i)
        if (f.state.rows()[i].ZJ_ID == again) row = i;
    ASSERT_GE(row, 0);
    collectRowWithoutPrinting(row + 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND ZJ_SKRQ IS NOT NULL AND 发票号码 IS NOT NULL AND 发票号码 <> ?", {again, paidNumber}),
              1);
    EXPECT_TRUE(CutBoxes(&f).isEmpty()) << CutBoxes(&f).join(" | ").toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NOT NULL", {zh}), paidBefore + 3);
}

// On the demo estate, by keyboard: the cashier has a bank-paying household's receivables on
// the screen when the withholding clerk, on another workstation, builds the office's batch
// for the last quarter; the collection is refused in words, the list no longer offers the
// batch's rows, and the bank's confirmation then collects them.
TEST_F(CashierDay, ABankWithholdingBatchBuiltWhileTheCashierWorks) {
    const QVariantList who = [&] {
        QSqlQuery q = db().exec(
            "SELECT Z.ZH_ID, R.室, R.L_ID FROM 业主表 Z JOIN 室表 R ON R.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = R.L_ID "
            "WHERE L.管理处 = '01' AND Z.说明 = '新进户' AND Z.账号 IS NOT NULL AND R.室 IS NOT NULL AND R.房屋性质 IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM WYZJ W JOIN WYDJ D ON D.ZH_ID = W.ZH_ID AND D.DH = W.ZJ_LX AND D.银行划转 = 1 "
            "WHERE W.ZH_ID = Z.ZH_ID AND W.ZJ_CNY BETWEEN '202510' AND '202512' AND W.ZJ_SKRQ IS NULL) "
            "ORDER BY Z.ZH_ID LIMIT 1");
        return q.next() ? QVariantList{q.value(0), q.value(1), q.value(2)} : QVariantList{};
    }();
    ASSERT_EQ(who.size(), 3) << "the demo estate has a household paying by bank transfer";
    const qint64 zh = who[0].toLongLong();
    const int open = int(HouseholdReceivables(db(), {zh}, ReceivableOrder::ByItem, false).size());

    frm前台收款处理 f(db());
    f.resize(1024, 768);
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ArrowTo(f.Combo3, "01 ");
    // The household's building by the arrow keys, then its room number (found there first).
    TabTo(f.TreeView1);
    const QString building = QStringLiteral("$%1").arg(who[2].toLongLong());
    for (int i = 0; i < f.TreeView1->topLevelItemCount() && f.TreeView1->currentItem()->data(0, Qt::UserRole) != building; ++i)
        PressKey(f.TreeView1, Qt::Key_Down);
    TypeText(f.TreeView1, who[1].toString());
    PressKey(f.TreeView1, Qt::Key_Return);
    ASSERT_EQ(f.state.mZH_ID, zh);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + open) << ui.texts().join(" | ").toStdString();
    // October's property fee, which the batch will take.
    int october = -1;
    for (int i = 0; i < f.state.rows().size(); ++i)
        if (f.state.rows()[i].month == "202510" && f.state.rows()[i].itemCode == "01") october = i;
    ASSERT_GE(october, 0);
    TabTo(f.MSFlexGrid1);
    f.MSFlexGrid1->setRow(october + 1);
    PressKey(f.MSFlexGrid1, Qt::Key_Space);
    const qint64 ticked = f.state.rows()[october].ZJ_ID;
    ASSERT_EQ(f.state.tickedKeys().size(), 1);
    TabTo(f.Command17);
    PressKey(f.Command17, Qt::Key_Return);
    ArrowTo(f.Combo2, "01 ");
    TabTo(f.Check6);
    PressKey(f.Check6, Qt::Key_Space);  // 无需打印票据
    ArrowTo(f.Combo5, "SJ2026001");

    // Meanwhile the withholding clerk builds the batch of October to December.
    std::unique_ptr<Db> second = openSecond();
    NewWithholdingBatch batch{"01", "东城管理处", "202512", "202510", "202512", {"01", "06"}, {}};
    batch.candidates = ListCandidates(*second, "01", batch.itemCodes, batch.fromMonth, batch.toMonth,
                                      HouseholdAddresses(*second, "01")).rows;
    const WithholdingBatchResult built = BuildWithholdingBatch(*second, batch, WithholdingClerk(QDate(2025, 12, 20)));
    ASSERT_TRUE(built.ok) << built.message.toStdString();
    const int withheld = count("WYZJ WHERE ZH_ID = ? AND 扣缴清单ID IS NOT NULL", {zh});
    ASSERT_GT(withheld, 0);
    ASSERT_EQ(count("WYZJ WHERE ZJ_ID = ? AND 扣缴清单ID IS NOT NULL", {ticked}), 1);

    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // 收款确定
    EXPECT_TRUE(ui.lastText().startsWith("以下应收已在银行扣缴单中，由银行代收，不能收款")) << ui.lastText().toStdString();
    EXPECT_NE(ui.lastText().indexOf("（扣缴单 " + built.number.trimmed() + "）"), -1) << ui.lastText().toStdString();
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1 + open - withheld);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 扣缴清单ID IS NOT NULL AND (ZJ_SKRQ IS NOT NULL OR 发票号码 IS NOT NULL)", {zh}),
              0);
    EXPECT_EQ(ConfirmAllWithheld(db(), built.number), "");
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 扣缴清单ID IS NOT NULL AND 收款方式 = '银行扣缴'", {zh}), withheld);
}
