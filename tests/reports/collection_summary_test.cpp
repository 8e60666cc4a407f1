#include "collection_fixture.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/collection_summary_form.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/register.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class CollectionSummaryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        estate = BuildCollectionEstate(db());
    }
    static CollectionSummaryRun january(QList<ReportCode> offices, int option = 0) {
        return JanuaryRun<CollectionSummaryRun>(std::move(offices), option);
    }
    static QStringList shown(const CollectionSummaryRow& r) {
        return {r.office.code, r.category, r.itemName, r.amount.toString(2), r.tax().toString(2),
                r.income ? r.income->toString(2) : QString()};
    }
    const ReportCode east{"01", "东城管理处"}, north{"02", "北城管理处"};
    CollectionEstate estate;
};
}  // namespace

// Two offices of one department: each receipt counts once, under the office it names (or the
// first chosen office of the department); payments without receipt under their payer's office.
TEST_F(CollectionSummaryTest, ItemRowsPerOfficeWithHandWorkedSums) {
    const std::vector<CollectionSummaryRow> rows = SummarizeCollections(db(), january({east, north}));
    // One row per item and source: 物业费 of 01 from its receipts (100.00 and 120.00) and from
    // the households' payments without receipt (300.00, and 80.00 without income: its item has
    // no tax rate at the office, so all of it is income).
    const QList<QStringList> expected = {
        {"01", "代收费用", "水费", "80.00", "0.00", "80.00"},
        {"01", "日常收费", "物业费", "220.00", "13.00", "207.00"},
        {"01", "日常收费", "物业费", "380.00", "16.98", "363.02"},
        {"01", "日常收费", "停车费", "150.00", "0.00", "150.00"},
        {"02", "日常收费", "物业费", "200.00", "0.00", "200.00"},  // collected at 18:30 on the last day
    };
    ASSERT_EQ(rows.size(), size_t(expected.size()));
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shown(rows[i]), expected[int(i)]);

    const ReportTable t = CollectionSummaryTable(rows);
    ASSERT_EQ(t.rows.size(), 8u);
    EXPECT_EQ(t.rows[1], (QStringList{"2", "东城管理处", "日常收费", "物业费", "220.00", "13.00", "207.00", "", "01 01"}));
    EXPECT_EQ(t.rows[2], (QStringList{"3", "东城管理处", "日常收费", "物业费", "380.00", "16.98", "363.02", "", "01 01"}));
    EXPECT_EQ(t.rows[4], (QStringList{"5", "小计", "", "", "830.00", "29.98", "800.02", "", ""}));
    EXPECT_EQ(t.rows[6][1], "小计");
    EXPECT_EQ(t.rows[7], (QStringList{"8", "合计", "", "", "1030.00", "29.98", "1000.02", "", ""}));
}

// A source whose income was never recorded leaves its 收入 cell empty; it counts as 0.
TEST_F(CollectionSummaryTest, AnUnrecordedIncomeIsAnEmptyCell) {
    CollectionSummaryRow r;
    r.office = east;
    r.category = "日常收费";
    r.itemCode = "01";
    r.itemName = "物业费";
    r.source = 1;
    r.amount = Money::Yuan(80);
    const ReportTable t = CollectionSummaryTable({r});
    EXPECT_EQ(t.rows[0], (QStringList{"1", "东城管理处", "日常收费", "物业费", "80.00", "80.00", "", "", "01 01"}));
    EXPECT_EQ(t.rows[2], (QStringList{"3", "合计", "", "", "80.00", "80.00", "0.00", "", ""}));
}

// The chosen payment methods hold for the receipts and for the payments without receipt: by
// bank card, the card's receipt and a card payment without receipt; by cash, the rest.
TEST_F(CollectionSummaryTest, OnlyTheChosenPaymentMethodsCount) {
    ReceivableSpec byCard{.household = estate.zhang, .item = "03", .month = "202401", .amount = Money::Yuan(7)};
    byCard.state = ReceivableSpec::Collected;
    byCard.collectedOn = "2024-01-15";
    byCard.method = "银行卡";
    byCard.income = Money::Yuan(7);
    byCard.nature = "01";
    MakeReceivable(db(), byCard);
    auto by = [&](QStringList methods) {
        CollectionSummaryRun run = january({east, north});
        run.methods = ReportFilter::Of(std::move(methods));
        return run;
    };
    const std::vector<CollectionSummaryRow> card = SummarizeCollections(db(), by({"银行卡"}));
    ASSERT_EQ(card.size(), 2u);
    EXPECT_EQ(shown(card[0]), (QStringList{"01", "日常收费", "停车费", "7.00", "0.00", "7.00"}));
    EXPECT_EQ(shown(card[1]), (QStringList{"02", "日常收费", "物业费", "200.00", "0.00", "200.00"}));
    EXPECT_EQ(CollectionDetail(db(), by({"银行卡"}), "02", "01").size(), 1u);
    EXPECT_TRUE(CollectionDetail(db(), by({"银行卡"}), "01", "01").empty());
    EXPECT_EQ(SumCollectionRows(SummarizeCollections(db(), by({"现金"}))).amount.toString(2), "830.00");
    EXPECT_EQ(SumCollectionRows(SummarizeCollections(db(), by({"现金", "银行卡"}))).amount.toString(2), "1037.00");
    EXPECT_EQ(SumCollectionRows(SummarizeCollections(db(), january({east, north}))).amount.toString(2), "1037.00");
}

TEST_F(CollectionSummaryTest, CountingOptionsAndAnOfficeAlone) {
    struct Case {
        const char* name;
        QList<ReportCode> offices;
        int option;
        QString total;
    };
    const Case cases[] = {
        // alone, office 02 is the first of its department: every receipt of D01 counts under it
        {"all of department, 02 alone", {{"02", "北城管理处"}}, 0, "500.00"},
        // the department's receipts without office, once
        {"by department", {{"01", "东城管理处"}, {"02", "北城管理处"}}, 1, "30.00"},
        {"by office", {{"01", "东城管理处"}, {"02", "北城管理处"}}, 2, "1000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CollectionSummaryRow> rows = SummarizeCollections(db(), january(c.offices, c.option));
        EXPECT_EQ(SumCollectionRows(rows).amount.toString(2), c.total);
    }
}

// A payment without receipt whose road in an older version recorded no income (Null, or 0 as
// the desk recorded it) is given its net income by the upgrade: its amount less the tax at its
// item's rate of its office, amount x 6 / 106 to the fen, which a rate changed after leaves as
// it is. The summary, its detail and the daily list agree.
TEST_F(CollectionSummaryTest, APaymentWithoutIncomeRecordedIsTaxedAtItsItemsRate) {
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) "
              "VALUES ('01', '01', '3040801', '物业服务', 6, '22210101')");
    db().exec("UPDATE WYZJ SET GYD = '01' WHERE ZJ_SKRQ LIKE '2024-01-12%'");
    db().exec("UPDATE WYZJ SET 收入 = 0 WHERE ZJ_SKRQ LIKE '2024-01-12%' AND ZH_ID = ?", {estate.zhang});
    db().exec("UPDATE schema_version SET version = 21");
    EnsureSchema(db());
    db().exec("UPDATE 税控盘收费项目设置 SET 税率 = 13");
    const CollectionSummaryRun run = january({east});
    QStringList payments;
    for (const CollectionSummaryRow& r : SummarizeCollections(db(), run))
        if (r.itemCode == "01" && r.source > 0) payments << shown(r).join(u' ');
    EXPECT_EQ(payments, QStringList{"01 日常收费 物业费 380.00 21.51 358.49"});
    QStringList detail;
    for (const CollectionDetailRow& r : CollectionDetail(db(), run, "01", "01", 1))
        detail << r.amount->toString(2) + u'/' + r.tax().toString(2) + u'/' + r.income->toString(2);
    EXPECT_EQ(detail, (QStringList{"300.00/16.98/283.02", "80.00/4.53/75.47"}));
    QStringList daily;
    for (const DailyCollectionRow& r : ListDailyCollections(db(), JanuaryRun<DailyCollectionRun>({east})))
        if (r.book.isEmpty() && r.item == "物业费") daily << r.tax->toString(2) + u'/' + r.income().toString(2);
    EXPECT_EQ(daily, (QStringList{"16.98/283.02", "4.53/75.47"}));
}

// The detail of a row takes the row's run, so its total equals the row, whatever the option.
TEST_F(CollectionSummaryTest, TheDetailOfARowAddsUpToTheRow) {
    const CollectionSummaryRun run = january({east, north});
    const std::vector<CollectionDetailRow> rows = CollectionDetail(db(), run, "01", "01");
    QStringList payers, amounts;
    for (const CollectionDetailRow& r : rows) {
        payers << r.payer;
        amounts << r.amount->toString(2) + u'/' + r.tax().toString(2);
    }
    EXPECT_EQ(payers, (QStringList{"长江路1号101室 张三", "长江路1号102室 李四", "张三", "张三"}));
    EXPECT_EQ(amounts, (QStringList{"300.00/16.98", "80.00/0.00", "100.00/6.00", "120.00/7.00"}));
    const ReportTable t = CollectionDetailTable(rows);
    EXPECT_EQ(t.rows[1][3], "长江路1号102室 李四");
    EXPECT_EQ(t.rows[1][5], "[202406-202406]");
    EXPECT_EQ(t.rows[1][8], "80.00");  // no income recorded: worked out at the item's rate (none)
    EXPECT_EQ(t.rows[4], (QStringList{"", "合计", "", "", "", "", "600.00", "29.98", "570.02", "", "", "", "", ""}));

    for (int option : {0, 1, 2}) {
        const CollectionSummaryRun other = january({east, north}, option);
        for (const CollectionSummaryRow& row : SummarizeCollections(db(), other)) {
            Money sum;
            for (const CollectionDetailRow& d : CollectionDetail(db(), other, row.office.code, row.itemCode, row.source))
                sum += d.amount.value_or(Money());
            EXPECT_EQ(sum, row.amount) << option << " " << row.itemName.toStdString();
        }
    }
}

// Two lines of one receipt that look alike are two rows of the detail and both count.
TEST_F(CollectionSummaryTest, EqualLinesOfAReceiptAreKept) {
    ReceiptSpec s;
    s.book = "SJ03";
    s.number = "00000030";
    s.state = ReceiptSpec::Issued;
    s.office = "02";
    s.issuedOn = s.collectedOn = "2024-01-22";
    const qint64 id = MakeReceipt(db(), s);
    for (int i = 0; i < 2; ++i) MakeReceiptLine(db(), {.receipt = id, .item = "物业费", .amount = Money::Yuan(45), .itemCode = "01"});
    const CollectionSummaryRun run = january({east, north});
    EXPECT_EQ(CollectionDetail(db(), run, "02", "01").size(), 3u);
    EXPECT_EQ(SummarizeCollections(db(), run).back().amount.toString(2), "290.00");
}

TEST_F(CollectionSummaryTest, TheScreenRunsAndOpensARowIntoItsDetail) {
    RegisterCommonScreens();
    RegisterExportScreens();
    SetFixedClock(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    frm收款汇总表 f(db());
    f.show();
    ASSERT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.Combo4->currentText(), "不分部门统计");
    EXPECT_EQ(f.Combo2->currentText(), "选择全部");

    // No item ticked: the run says so and the grid stays.
    f.Command1[0]->click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目！");
    f.Check1->click();
    EXPECT_TRUE(f.List1->item(1)->isSelected());
    f.Check2->click();
    f.DTPicker1->setDate(QDate(2024, 1, 1));
    ui.clear();
    f.Command1[0]->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 1 + 8);
    EXPECT_EQ(g.textMatrix(8, 4), "1030.00");
    EXPECT_EQ(g.colWidth(8), 0);
    EXPECT_EQ(f.StatusPanel[4]->text(), "统计结束！");

    // A row's detail lists the run's days, of the row's own source: the receipts' row its two
    // receipt lines.
    g.setRow(2);
    g.setFocus();
    PressKey(&g, Qt::Key_Return);
    ASSERT_TRUE(f.detailShown());
    FlexGrid& d = *f.MSFlexGrid2;
    ASSERT_EQ(d.rows(), 1 + 2 + 1);
    EXPECT_EQ(d.textMatrix(3, 6), "220.00");
    EXPECT_TRUE(FocusComesTo(f.Command3));

    f.Command4->click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "东城管理处收款汇总明细统计");
    EXPECT_EQ(dlg->Tag, "日期范围:2024年01月01日至2024年01月31日");
    delete dlg;
    PressKey(Qt::Key_Return);  // 关闭
    EXPECT_FALSE(f.detailShown());

    // The payments' row lists its two payments.
    ASSERT_TRUE(ActivateWindow(&f));
    g.setRow(3);
    f.Command2_Click();
    ASSERT_TRUE(f.detailShown());
    ASSERT_EQ(d.rows(), 1 + 2 + 1);
    EXPECT_EQ(d.textMatrix(3, 6), "380.00");
    f.Command3->click();
    EXPECT_FALSE(f.detailShown());

    // A subtotal row has no detail; the 明细 cell of an item row shows the button.
    g.setRow(5);
    f.Command2_Click();
    EXPECT_FALSE(f.detailShown());
    f.MSFlexGrid1_Click(3, 7);
    EXPECT_TRUE(f.Command2->isVisible());
    f.MSFlexGrid1_Click(3, 2);
    EXPECT_FALSE(f.Command2->isVisible());

    // Another end day by the arrow key: the summary of the run's days is cleared, with no detail
    // left to open.
    QApplication::setActiveWindow(&f);
    f.DTPicker2->setFocus();
    f.DTPicker2->setCurrentSection(QDateTimeEdit::DaySection);
    PressKey(f.DTPicker2, Qt::Key_Down);
    ASSERT_EQ(f.DTPicker2->date(), QDate(2024, 1, 30));
    EXPECT_EQ(g.rows(), 1);
    EXPECT_FALSE(f.lastRun().has_value());
    EXPECT_TRUE(f.StatusPanel[4]->text().isEmpty());
    f.Command2_Click();
    EXPECT_FALSE(f.detailShown());
}

TEST_F(CollectionSummaryTest, TheMenuEntryOpensTheReport) {
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm收款汇总表");
    ASSERT_NE(dynamic_cast<frm收款汇总表*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "收款汇总表");
    delete w;
}
