/*
 * Runs two passes over the demo data. One test compares the stored October and November readings
 * with the figures the calculation functions give for the same rows. The other walks a clerk's
 * December through three screens that share one database: the time-of-use bill yields a unit
 * price, the reading screen prices the households with it and writes receivables, and the
 * cashier's screen lists them. The order matters, because the later screens work only from what
 * the earlier ones saved.
 */
#include "collection/front_desk_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/session.h"
#include "meters/reading_form.h"
#include "meters/difference_sharing.h"
#include "meters/readings.h"
#include "meters/sharing_records.h"
#include "meters/tou_bill_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

// The demo estate's meters, and a clerk's December on it, on both databases.
class DemoMeters : public DbTest {
protected:
    // The base set-up comes first because the demo data is loaded into the database it opens. The
    // clock stands in December 2025, which is why the reading screen below offers 202512 by
    // itself.
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        LoginAs("1002", "D01", "P02");
        gUserName = "李华";
        SetFixedClock(QDateTime(QDate(2025, 12, 31), QTime(16, 0)));
    }
    void TearDown() override {
        // The fixed clock is set through a free function and not held by the fixture, so it is
        // given back here before the next test runs.
        SetFixedClock({});
        DbTest::TearDown();
    }
    Money money(const QString& sql) { return Money::FromVariant(db().scalar(sql)); }
    static void Key(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }
    static void Type(QWidget* w, const QString& text) {
        FocusOn(w);
        TypeText(w, text);
    }
    // Presses Down until the wanted entry shows, at most count + 1 times so that a missing entry
    // ends the loop. Down does not wrap round, so an entry above the current one is not reached.
    // The ASSERT leaves only this helper; the calling test goes on after the failure.
    static void ChooseByKeys(QComboBox* c, const QString& text) {
        FocusOn(c);
        for (int i = 0; i <= c->count() && c->currentText() != text; ++i) Key(c, Qt::Key_Down);
        ASSERT_EQ(c->currentText(), text);
    }
};

TEST_F(DemoMeters, TwoMonthsOfReadingsAgreeWithTheScreensArithmetic) {
    EXPECT_EQ(count("表具类型列表"), 2);
    EXPECT_EQ(count("电表设置"), 23);
    EXPECT_EQ(count("单元表具设置 WHERE 终止日期 IS NULL"), 16);
    EXPECT_EQ(count("单元抄表信息 WHERE 年月 >= '202510'"), 40);
    EXPECT_EQ(count("契约电费分摊"), 12);
    const qint64 building = db().scalar("SELECT L_ID FROM 楼表 WHERE 楼编号 = 'D01-01'").toLongLong();
    for (const char* month : {"202510", "202511"}) {
        const QList<ReadingRow> rows = LoadHouseholdReadings(db(), {"01", "电表", month, building}, 2);
        ASSERT_EQ(rows.size(), 6);
        for (const ReadingRow& r : rows) {
            // The stored amount is compared with one recomputed from the same row at two decimals,
            // so the demo data and the calculation cannot drift apart unnoticed.
            EXPECT_EQ(CellMoney(r[HouseholdCol::Amount]), HouseholdAmount(r, 2)) << r[HouseholdCol::Meter].toStdString();
            EXPECT_EQ(CellMoney(r[HouseholdCol::Surcharge]),
                      SurchargeOf(HouseholdAmount(r, 2), r[HouseholdCol::Rate], 2));
        }
    }
    // The master meter of building 1 lost 160 kWh in October: 14 x 80 against its households' 960.
    const QList<MasterReading> masters = LoadMasterReadings(db(), {"01", "电表", "202510"});
    ASSERT_EQ(masters.size(), 2);
    EXPECT_EQ(masters[0].number, "D01-ZB01");
    EXPECT_EQ(TotalsOf(masters[0].use, LoadSubMeters(db(), {"01", "电表", "202510"}, "D01-ZB01").rows).difference, "160");
    // The estate's sharing settings.
    const QList<SharingEstate> estates = LoadSharingEstates(db());
    ASSERT_FALSE(estates.isEmpty());
    EXPECT_EQ(estates[0].settings.nature, "02");
    EXPECT_EQ(estates[0].settings.estateItem, "06");
    // November continues October.
    EXPECT_EQ(count("单元抄表信息 n JOIN 单元抄表信息 o ON o.设置ID = n.设置ID AND o.年月 = '202510' "
                    "WHERE n.年月 = '202511' AND n.上月抄见数 = o.本月抄见数"),
              16);
}

TEST_F(DemoMeters, ClerkBillsDecemberAndTheCashierShowsIt) {
    // The time-of-use bill of December: (1225 + 285 + 1128.5 + 28) / 4050 = 0.6584 → 0.66.
    {
        // The braces end the bill screen's life before the reading screen opens.
        frm分时电表电费帐单输入 bill(db());
        bill.show();
        EXPECT_TRUE(ActivateWindow(&bill));
        ChooseByKeys(bill.Combo1, "01 东城管理处");
        ASSERT_EQ(bill.MSFlexGrid1->rows(), 2);
        EXPECT_EQ(bill.MSFlexGrid1->textMatrix(1, 1), "D01-ZB01 [使用中]");
        const QList<std::pair<QLineEdit*, QString>> boxes = {
            {bill.txtJB[0], "30"},  {bill.txtJB[1], "20"},   {bill.txtFS[0], "1250"}, {bill.txtFS[1], "0.98"},
            {bill.txtGS[0], "950"}, {bill.txtGS[1], "0.30"}, {bill.txtPS[0], "1850"}, {bill.txtPS[1], "0.61"},
            {bill.txtLV, "28"},     {bill.txtXS, "2"}};
        for (const auto& [box, text] : boxes) Type(box, text);
        EXPECT_EQ(bill.txtPS[2]->text(), "1128.5");
        // The total holds the three products only: 1250 x 0.98 + 950 x 0.30 + 1850 x 0.61 =
        // 2638.5. The 28 joins it when the unit price is worked out, divided by 1250 + 950 + 1850
        // = 4050.
        EXPECT_EQ(bill.Text2->text(), "2638.5");
        FocusOn(bill.comSum);
        Key(bill.comSum, Qt::Key_Return);
        EXPECT_EQ(bill.labCS->text(), "0.66");
        FocusOn(bill.comOK);
        Key(bill.comOK, Qt::Key_Return);
        EXPECT_EQ(ui.lastText(), "保存成功!");
    }
    EXPECT_EQ(count("契约电费分摊 WHERE 年月 = '202512'"), 6);

    // The readings of building 1: each meter 100 more, off-peak 50 more, at the precision 分.
    frm耗量输入 f(db());
    f.show();
    EXPECT_TRUE(ActivateWindow(&f));
    ChooseByKeys(f.Combo1, "01 东城管理处");
    ChooseByKeys(f.CbLou, "建国路88弄1号");
    ChooseByKeys(f.Combo2, "电表");
    EXPECT_EQ(f.Text1->text(), "202512");
    FocusOn(f.Option1[2]);
    Key(f.Option1[2], Qt::Key_Space);
    ASSERT_TRUE(f.Option1[2]->isChecked());
    FlexGrid* g = f.MSFlexGrid1;
    // A heading row and six households.
    ASSERT_EQ(g->rows(), 7);
    // The 0.66 worked out on the bill, shown at four decimals.
    EXPECT_EQ(g->textMatrix(1, HouseholdCol::Price), "0.6600");
    EXPECT_EQ(g->textMatrix(1, HouseholdCol::Subsidy), "71.71");
    FocusOn(g);
    // The model counts rows without the heading: its row 0 is row 1 of textMatrix.
    g->setCurrentIndex(g->model()->index(0, HouseholdCol::CurNormal));
    Key(g, Qt::Key_Return);
    // The key presses follow the editor's own path through the editable columns, and the last
    // Return of a pass must land on the next row's current reading. A column added to or taken
    // from that path shifts the later entries into wrong cells, so the counts of Return have to
    // change with it.
    for (int r = 1; r < g->rows(); ++r) {
        ASSERT_TRUE(f.Text2->isVisible());
        TypeText(f.Text2, QString::number(LeadingNumber(g->textMatrix(r, HouseholdCol::PrevNormal)) + 100));
        Key(f.Text2, Qt::Key_Return);
        Key(f.Text2, Qt::Key_Return);
        TypeText(f.Text2, QString::number(LeadingNumber(g->textMatrix(r, HouseholdCol::PrevValley)) + 50));
        for (int i = 0; i < 4; ++i) Key(f.Text2, Qt::Key_Return);  // 8, date, 13, 14
        TypeText(f.Text2, "0.3");  // the month's off-peak price
        Key(f.Text2, Qt::Key_Return);
        Key(f.Text2, Qt::Key_Return);  // 16
    }
    // 100 x 0.66 + 71.71 + 50 x 0.30 = 152.71, and 5 % of it 7.64.
    EXPECT_EQ(g->textMatrix(1, HouseholdCol::Amount), "152.71");
    EXPECT_EQ(g->textMatrix(1, HouseholdCol::Surcharge), "7.64");
    FocusOn(f.Command1);
    Key(f.Command1, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "抄表数据存盘完毕!");
    FocusOn(f.Command4);
    Key(f.Command4, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "应收帐生成完毕!");
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY = '202512' AND ZJ_LX = '03'"), 6);
    // Each household is billed 100 x 0.66 + 50 x 0.30 = 81.00 plus its subsidy; the 600.01 is what
    // the six subsidies add up to. Surcharges are not in this sum, as they are listed as an item
    // of their own.
    EXPECT_EQ(money("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZJ_CNY = '202512' AND ZJ_LX = '03'"),
              Money::FromCents(6 * 8100 + 60001));

    // The cashier lists them for the household of room 101.
    frm前台收款处理 cashier(db());
    cashier.show();
    ChooseByPrefix(cashier.Combo3, "01");
    cashier.Combo3_Click();
    QTreeWidgetItem* building = nullptr;
    for (int i = 0; i < cashier.TreeView1->topLevelItemCount(); ++i)
        if (cashier.TreeView1->topLevelItem(i)->text(0).startsWith("建国路88弄1号")) building = cashier.TreeView1->topLevelItem(i);
    ASSERT_NE(building, nullptr);
    cashier.TreeView1_NodeClick(building);
    // The rooms are looked for only after the building has been clicked, and the ASSERT guards
    // child(0).
    ASSERT_GT(building->childCount(), 0);
    cashier.TreeView1->setCurrentItem(building->child(0));
    cashier.TreeView1_NodeClick(building->child(0));
    QStringList december;
    // Column 2 holds the item's name, 3 the charge month and 4 the amount. Other December charges
    // may stand in the list, so the test asks only whether the two lines are among them.
    for (int r = 1; r < cashier.MSFlexGrid1->rows(); ++r)
        if (cashier.MSFlexGrid1->textMatrix(r, 3) == "202512")
            december << cashier.MSFlexGrid1->textMatrix(r, 2) + u' ' + cashier.MSFlexGrid1->textMatrix(r, 4);
    EXPECT_TRUE(december.contains("电费 152.71")) << december.join(", ").toStdString();
    EXPECT_TRUE(december.contains("电费附加费 7.64")) << december.join(", ").toStdString();
}

