#include "reports/frame/report_runner.h"
#include "collection_fixture.h"
#include "support/wait.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "reports/collection/daily_collection.h"
#include "reports/collection/daily_collection_form.h"
#include "reports/frame/register.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class DailyCollectionTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        estate = BuildCollectionEstate(db());
    }
    static DailyCollectionRun january(int option = 0) {
        return JanuaryRun<DailyCollectionRun>({{"01", "东城管理处"}}, option);
    }
    static QStringList shown(const DailyCollectionRow& r) {
        return {r.book,   r.number, r.payer, r.address, r.item, r.summary, r.amount ? r.amount->toString(2) : "",
                r.tax ? r.tax->toString(2) : "", r.income().toString(2), r.issuedOn, r.collectedOn};
    }
    CollectionEstate estate;
};
}  // namespace

// Every kind of row of the fixture's January, worked out by hand.
TEST_F(DailyCollectionTest, ListsReceiptLinesAndPaymentsOfTheOfficeWithHandWorkedTotals) {
    const DailyCollectionRows rows = ListDailyCollections(db(), january());
    const QList<QStringList> expected = {
        {"", "不记录票据信息", "周杰", "福州路100号", "停车费", "202401-202401", "150.00", "0.00", "150.00", "", "2024-01-15"},
        {"", "不记录票据信息", "张三", "长江路1号101室", "物业费", "202401-202403", "300.00", "16.98", "283.02", "", "2024-01-12"},
        {"", "不记录票据信息", "李四", "长江路1号102室", "物业费", "202406-202406", "80.00", "0.00", "80.00", "", "2024-01-12"},
        {"SJ01", "00000001", "张三", "", "物业费", "", "100.00", "6.00", "94.00", "2024-01-10", "2024-01-10"},
        {"SJ01", "00000001", "张三", "", "水费", "", "50.00", "", "50.00", "2024-01-10", "2024-01-10"},
        // collected late on the last day of the range
        {"SJ01", "00000002", "张三", "", "物业费", "", "200.00", "0.00", "200.00", "2024-01-31", "2024-01-31"},
        {"SJ01", "00000003(预开)", "张三", "", "物业费", "", "18.00", "18.00", "0.00", "2024-01-15", ""},
        {"SJ01", "00000004(预开收款)", "张三", "", "物业费", "", "113.00", "0.00", "113.00", "2023-12-20", "2024-01-05"},
        {"SJ01", "00000008", "张三", "", "水费", "", "30.00", "0.00", "30.00", "2024-01-20", "2024-01-20"},
    };
    ASSERT_EQ(rows.size(), size_t(expected.size()));
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shown(rows[i]), expected[int(i)]) << i;
    const DailyCollectionTotals t = SumDailyCollections(rows);
    EXPECT_EQ(t.amount.toString(2), "1041.00");
    EXPECT_EQ(t.tax.toString(2), "40.98");
    EXPECT_EQ(t.income.toString(2), "1000.02");

    const ReportTable table = DailyCollectionTable(rows);
    ASSERT_EQ(table.rows.size(), 10u);
    EXPECT_EQ(table.rows[1][6], "[202401-202403]");
    EXPECT_EQ(table.rows[3][6], "");  // a line without summary: no brackets
    EXPECT_EQ(table.rows[9], (QStringList{"", "合计", "", "", "", "", "", "1041.00", "40.98", "1000.02", "", "", "", ""}));
}

TEST_F(DailyCollectionTest, CountingOptionsMethodsAndCashierNarrowTheList) {
    struct Case {
        const char* name;
        int option;
        ReportFilter methods;
        QString cashier;
        QStringList numbers;
        QString amount;
    };
    const QString none = "不记录票据信息";
    const Case cases[] = {
        // 按部门统计: the department's receipts without office, no payments without receipt
        {"by department", 1, ReportFilter::All(), "", {"00000008"}, "30.00"},
        // 按管理项目统计: the receipts naming office 01
        {"by office", 2, ReportFilter::All(), "", {none, none, none, "00000001", "00000001", "00000003(预开)", "00000004(预开收款)"},
         "811.00"},
        // one method: the pre-issued row stays whatever the method
        {"cash", 0, ReportFilter::Of({"现金"}), "", {none, none, none, "00000001", "00000001", "00000003(预开)",
                                                  "00000004(预开收款)", "00000008"}, "841.00"},
        {"cashier", 0, ReportFilter::All(), "李丽", {"00000002"}, "200.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailyCollectionRun run = january(c.option);
        run.methods = c.methods;
        run.cashier = c.cashier;
        const DailyCollectionRows rows = ListDailyCollections(db(), run);
        QStringList numbers;
        for (const DailyCollectionRow& r : rows) numbers << r.number;
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(SumDailyCollections(rows).amount.toString(2), c.amount);
    }
}

// A receipt issued before payment counts under a cashier for the work done in the range: issued
// in it (paid later, or not yet), under its issuer; paid in it (issued earlier), under its
// collector. A receipt never dated as issued and collected in the range is listed once.
TEST_F(DailyCollectionTest, CashierOfReceiptsIssuedBeforePaymentAndAReceiptWithoutIssueDate) {
    // 00000003: pre-issued on 2024-01-15 by 李丽; 00000004: issued on 2023-12-20 by 李丽 and
    // collected on 2024-01-05 by 张明.
    db().exec("UPDATE 票据 SET 开票人 = '李丽' WHERE 入库单编号 = 'SJ01' AND 票据编号 IN ('00000003', '00000004')");
    const auto receipt = [&](const char* number, const char* issued, const char* collected, const char* collector) {
        ReceiptSpec s;
        s.number = number;
        s.state = ReceiptSpec::Issued;
        s.office = "01";
        s.issuedOn = issued;
        s.collectedOn = collected;
        s.payee = collector;
        const qint64 id = MakeReceipt(db(), s);
        MakeReceiptLine(db(), {.receipt = id, .item = "物业费", .amount = Money::Yuan(10), .itemCode = "01"});
        return id;
    };
    // Issued on 2024-01-25 by 张明, collected on 2024-02-02 by 李丽.
    const qint64 later = receipt("00000009", "2024-01-25", "2024-02-02", "李丽");
    db().exec("UPDATE 票据 SET 开票人 = '张明' WHERE ID = ?", {later});
    // Never dated as issued, collected on 2024-01-26 by 李丽.
    const qint64 undated = receipt("00000010", "2024-01-26", "2024-01-26", "李丽");
    db().exec("UPDATE 票据 SET 开票日期 = NULL WHERE ID = ?", {undated});

    const auto numbers = [&](const QString& cashier) {
        DailyCollectionRun run = january();
        run.cashier = cashier;
        QStringList out;
        for (const DailyCollectionRow& r : ListDailyCollections(db(), run))
            if (!r.book.isEmpty()) out << r.number;
        return out;
    };
    EXPECT_EQ(numbers("张明"), (QStringList{"00000001", "00000001", "00000004(预开收款)", "00000008", "00000009(预开)"}));
    EXPECT_EQ(numbers("李丽"), (QStringList{"00000002", "00000003(预开)", "00000010"}));
    EXPECT_EQ(numbers({}).count("00000010"), 1);
}

// "选择全部" is no condition: a receipt of a method missing from the list, or of none, counts.
TEST_F(DailyCollectionTest, AllMethodsCountsAnUnlistedMethod) {
    db().exec("UPDATE 票据 SET 收款方式 = '支票' WHERE 票据编号 = '00000008'");
    db().exec("UPDATE WYZJ SET 收款方式 = NULL WHERE DJ_ID IS NOT NULL");
    const DailyCollectionRows rows = ListDailyCollections(db(), january());
    EXPECT_EQ(rows.size(), 9u);
    EXPECT_EQ(SumDailyCollections(rows).amount.toString(2), "1041.00");
}

// The invoice issued for an exchanged receipt and a receipt issued in place of another are
// left out, matched by book and number: another receipt with the same number stays.
TEST_F(DailyCollectionTest, ExchangeIssuesAreLeftOutByBookAndNumber) {
    auto issued = [&](const QString& book, const QString& number, double amount) {
        ReceiptSpec s;
        s.book = book;
        s.number = number;
        s.state = ReceiptSpec::Issued;
        s.office = "01";
        s.issuedOn = s.collectedOn = "2024-01-25";
        const qint64 id = MakeReceipt(db(), s);
        MakeReceiptLine(db(), {.receipt = id, .item = "物业费", .amount = Money::FromDouble(amount), .itemCode = "01"});
        return id;
    };
    const qint64 exchanged = issued("SJ01", "00000010", 60);
    db().exec("UPDATE 票据 SET 内换日期 = '2024-01-26', 内换票据编号 = '00000020', 对应调换票据入库单 = 'FP01' WHERE ID = ?",
              {exchanged});
    issued("FP01", "00000020", 60);  // the invoice issued in exchange
    issued("SJ02", "00000020", 10);  // another book, the same number
    const qint64 swapped = issued("SJ01", "00000011", 5);
    db().exec("UPDATE 票据 SET 被换票入库单编号 = 'SJ01', 被换票票据编号 = '00000001' WHERE ID = ?", {swapped});

    QStringList listed;
    for (const DailyCollectionRow& r : ListDailyCollections(db(), january()))
        if (r.collectedOn == "2024-01-25") listed << r.book + u'/' + r.number;
    EXPECT_EQ(listed, (QStringList{"SJ01/00000010", "SJ02/00000020"}));
}

TEST_F(DailyCollectionTest, TheScreenRunsPrintsAndExportsWhatTheRunTook) {
    RegisterCommonScreens();
    RegisterExportScreens();
    SetFixedClock(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    frm收款日报表 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.Combo1->count(), 2);  // the two offices of D01
    EXPECT_EQ(f.Combo1->currentIndex(), -1);
    EXPECT_EQ(f.Combo3->count(), 3);  // 选择全部, 张明, 李丽
    EXPECT_EQ(f.Combo4->currentText(), "不分部门统计");

    // No office: said in words, nothing runs.
    const int runs = ReportRunner::runsStarted();
    f.Command1[0]->click();
    EXPECT_EQ(ui.lastText(), "请选择管理处！");
    EXPECT_EQ(ReportRunner::runsStarted(), runs);
    ui.clear();
    f.Combo1->setFocus();
    PressKey(f.Combo1, Qt::Key_Down);
    EXPECT_EQ(f.Combo1->currentText(), "01 东城管理处");
    f.DTPicker1->setDate(QDate(2024, 2, 1));
    f.Command1[0]->click();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), "收款日期起始日期不能大于终止日期，请重新选择！");
    f.DTPicker1->setDate(QDate(2024, 1, 1));
    ui.clear();
    f.Command1[0]->click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目！");
    EXPECT_EQ(ui.messages.value(0).title, "提示");

    // Ticking a category ticks its items; 全选 ticks everything.
    QTreeWidgetItem* daily = FindNodeByKey(f.TreeView1, "L日常收费");
    ASSERT_NE(daily, nullptr);
    daily->setCheckState(0, Qt::Checked);
    EXPECT_EQ(daily->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(FindNodeByKey(f.TreeView1, "X02")->checkState(0), Qt::Unchecked);
    TabTo(f.Check2);
    PressKey(f.Check2, Qt::Key_Space);
    EXPECT_EQ(FindNodeByKey(f.TreeView1, "X02")->checkState(0), Qt::Checked);
    ui.clear();
    TabTo(f.Command1[0]);
    PressKey(f.Command1[0], Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    const FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 1 + 9 + 1);
    EXPECT_EQ(g.textMatrix(10, 1), "合计");
    EXPECT_EQ(g.textMatrix(10, 7), "1041.00");
    EXPECT_EQ(g.textMatrix(10, 9), "1000.02");
    EXPECT_EQ(g.textMatrix(6, 2), "00000002");
    EXPECT_EQ(g.colWidth(13), 0);
    EXPECT_TRUE(f.Command1[0]->isEnabled());

    ui.answers = {MsgResult::No};  // the paper is narrower than the list: print it anyway
    f.Command1[3]->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("(东城管理处)收款日报表")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("1041.00")) << printed.toStdString();

    // Another end day, then another office, by the arrow keys: the run's list is cleared, and the
    // export names the boxes' office and days over an empty list.
    f.DTPicker2->setFocus();
    f.DTPicker2->setCurrentSection(QDateTimeEdit::DaySection);
    PressKey(f.DTPicker2, Qt::Key_Down);
    ASSERT_EQ(f.DTPicker2->date(), QDate(2024, 1, 30));
    EXPECT_EQ(g.rows(), 1);
    EXPECT_FALSE(f.lastRun().has_value());
    f.Command1[0]->click();
    ASSERT_GT(g.rows(), 1);
    f.Combo1->setFocus();
    PressKey(f.Combo1, Qt::Key_Down);
    ASSERT_EQ(f.Combo1->currentIndex(), 1);
    EXPECT_EQ(g.rows(), 1);
    f.Command1[1]->click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Tag, "日期范围:2024年01月01日至2024年01月30日");
    EXPECT_EQ(dlg->Text1[1]->text(), "(" + f.Combo1->currentText().section(' ', 1) + ") 收款日报表");
    delete dlg;
}

TEST_F(DailyCollectionTest, TheMenuEntryOpensTheReport) {
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm收款日报表");
    ASSERT_NE(dynamic_cast<frm收款日报表*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "收款日报表");
    delete w;
}

// A payment's months from and to are its valid months: months stored with spaces around them
// (by an older program) are those months.
TEST_F(DailyCollectionTest, APaymentsMonthsStoredWithSpacesAroundAreThoseMonths) {
    db().exec("UPDATE WYZJ SET ZJ_CNY = ' 202403' WHERE ZH_ID = ? AND ZJ_CNY = '202403' AND ZJ_SKRQ LIKE '2024-01-12%'",
              {estate.zhang});
    db().exec("UPDATE WYZJ SET ZJ_CNY = '202401  ' WHERE ZH_ID = ? AND ZJ_CNY = '202401' AND ZJ_SKRQ LIKE '2024-01-12%'",
              {estate.zhang});
    QStringList summaries;
    for (const DailyCollectionRow& r : ListDailyCollections(db(), january()))
        if (r.payer == "张三" && r.book.isEmpty()) summaries << r.summary + u'=' + r.amount->toString(2);
    EXPECT_EQ(summaries, QStringList({"202401-202403=300.00"}));
}
