#include "common/flex_grid.h"
#include "meters/readings.h"
#include "meters/tou_bill.h"
#include "meters/tou_bill_form.h"
#include "meters_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {
TouBillBoxes Bill(const QString& base) {
    TouBillBoxes b;
    const QString q[4] = {"300", "1000", "1000", "2000"}, p[4] = {"30", "1.0", "0.3", "0.6"};
    for (int i = 0; i < 4; ++i) {
        b.quantity[i] = q[i];
        b.price[i] = p[i];
        b.amount[i] = TouLineAmount(q[i], p[i]);
    }
    b.amount[TouBase] = base;
    b.powerFactor = "50";
    return b;
}
}  // namespace

TEST(TouPrice, CalculatedPricesFollowTheMethodAndTheDecimals) {
    struct Case {
        int method;
        const char* decimals;
        const char* price;
    };
    const Case cases[] = {{1, "4", "0.6375"}, {1, "2", "0.64"}, {1, "0", "1."}, {1, "-1", "1."},
                          {2, "2", "3.13"},   {2, "3", "3.125"}};
    for (const Case& c : cases) {
        const TouPriceResult r = CalculateTouPrice(c.method, Bill("10000"), c.decimals);
        EXPECT_EQ(r.price, c.price) << c.method << " " << c.decimals;
    }
    EXPECT_EQ(CalculateTouPrice(0, Bill("10000"), "2").problem, "总表设置为不需要进行测算!");
    EXPECT_EQ(CalculateTouPrice(1, Bill("10000"), "").problem, "必须填写保留几位小数!");
    TouBillBoxes b = Bill("10000");
    b.powerFactor.clear();
    EXPECT_EQ(CalculateTouPrice(1, b, "2").problem,
              "峰时金额、谷时金额、平时金额、峰时耗用数、谷时耗用数、力率调整金额,必须填写!");
    b = Bill("10000");
    for (int line : {TouPeak, TouValley, TouNormal}) b.quantity[line] = "0";
    EXPECT_EQ(CalculateTouPrice(2, b, "2").problem, "峰时、谷时、平时耗用数合计为0,不能测算单价!");
    EXPECT_EQ(TouLineAmount("1000.5", "0.6125"), "612.8063");
    EXPECT_EQ(TouPeriodSum(Bill("")), "2500");
}

// A box is read whole: a text that is not a number is refused in words naming the box, never
// read by its leading digits ("1,000" as 1, "1e20" as 1, "nan" as 0).
TEST(TouPrice, ATextThatIsNotANumberIsRefusedNamingTheBox) {
    struct Case {
        QString TouBillBoxes::*box;
        int line;  // for the line boxes
        const char* typed;
        const char* refusal;
    };
    const Case cases[] = {
        {nullptr, TouPeak, "1,000", "峰时电费的数量“1,000”不是数字，请改正！"},
        {nullptr, TouValley, "1e20", "谷时电费的单价“1e20”不是数字，请改正！"},
        {nullptr, TouNormal, "nan", "平时电费的金额“nan”不是数字，请改正！"},
        {nullptr, TouBase, "１０００", "基本电费(契约电费)的金额“１０００”不是数字，请改正！"},
        {&TouBillBoxes::powerFactor, 0, "5O", "力率调整金额“5O”不是数字，请改正！"},
    };
    for (const Case& c : cases) {
        TouBillBoxes b = Bill("10000");
        const int column = QString::fromUtf8(c.refusal).contains("数量") ? 0 : QString::fromUtf8(c.refusal).contains("单价") ? 1 : 2;
        QString& box = c.box ? b.*c.box : (column == 0 ? b.quantity : column == 1 ? b.price : b.amount)[c.line];
        box = QString::fromUtf8(c.typed);
        for (int method : {1, 2}) EXPECT_EQ(CalculateTouPrice(method, b, "2").problem, c.refusal) << c.typed;
        b.unitPrice = "0.64";
        EXPECT_EQ(TouSaveProblem(b), c.refusal) << c.typed;
    }
    TouBillBoxes b = Bill("10000");
    b.unitPrice = "0.64元";
    EXPECT_EQ(TouSaveProblem(b), "单价测算“0.64元”不是数字，请改正！");
    // While typing, a line without a number keeps its amount and the sum stays.
    EXPECT_EQ(TouLineAmount("1,000", "1"), "");
    EXPECT_EQ(TouLineAmount("1000", "1e2"), "");
    b.amount[TouPeak] = "1,000";
    EXPECT_EQ(TouPeriodSum(b), "");
    EXPECT_EQ(TouLineNumberProblem(TouBase, "300", "3O"), "基本电费(契约电费)的单价“3O”不是数字，请改正！");
    EXPECT_EQ(TouLineNumberProblem(TouBase, " 300 ", "30."), "");
}

class TouBills : public MeterTest {
protected:
    void SetUp() override {
        MeterTest::SetUp();
        addMeter("M1", {}, "0001", "总表");
        db().exec("UPDATE 电表设置 SET 分时电表 = 1, 单价测算 = 1 WHERE 电表编号 = 'M1'");
        for (const QString& m : {"H1", "H2", "H3"}) addMeter(m, "M1");
        const auto byBill = [](MeterLinkSave& s) { s.flow = 1; };
        link1_ = addLink(house1_, "H1", "0", byBill);
        link2_ = addLink(house2_, "H2", "0", byBill);
        link3_ = addLink(house3_, "H3", "0", byBill);
    }
    TouSaveResult save(const QString& month, int method, const QString& base, qint64 billId = 0) {
        TouSave s{"M1", month, "1002", method, billId, Bill(base)};
        s.boxes.unitPrice = "0.6375";
        return SaveTouBill(db(), s);
    }
    // The screen with the office's masters listed, by keyboard.
    std::unique_ptr<frm分时电表电费帐单输入> listed() {
        auto bill = std::make_unique<frm分时电表电费帐单输入>(db());
        bill->show();
        EXPECT_TRUE(ActivateWindow(bill.get()));
        FocusOn(bill->Combo1);
        QTest::keyClick(bill->Combo1, Qt::Key_Down);
        return bill;
    }
    Money share(qint64 link, const QString& month) {
        return money("SELECT 分摊金额 FROM 契约电费分摊 WHERE 设置ID = ? AND 年月 = ?", {link, month});
    }
    qint64 link1_ = 0, link2_ = 0, link3_ = 0;
};

TEST_F(TouBills, ListingTakesTheRegistersMastersInstalledByTheMonth) {
    addMeter("M2", {}, "0001");
    addMeter("M3", "M1", "0001");
    db().exec("UPDATE 电表设置 SET 分时电表 = 1, 单价测算 = -1, 安装日期 = '2024-03-01' WHERE 电表编号 = 'M2'");
    db().exec("UPDATE 电表设置 SET 分时电表 = 1, 单价测算 = 2 WHERE 电表编号 = 'M3'");  // level 2: no master
    QStringList listed;
    for (const TouMasterRow& r : ListTouMasters(db(), "01", "202402")) listed << r.number;
    EXPECT_EQ(listed, QStringList({"M1"}));
    listed.clear();
    for (const TouMasterRow& r : ListTouMasters(db(), "01", "202403")) listed << r.number + u':' + QString::number(r.method);
    EXPECT_EQ(listed, QStringList({"M1:1", "M2:-1"}));
}

TEST_F(TouBills, ContractChargeIsSharedByAreaOverTheLinksInForceThatMonth) {
    // Rooms of 80, 100 and 120 m²: 9000 gives 2400, 3000 and 3600.
    const TouSaveResult first = save("202401", 1, "9000");
    ASSERT_TRUE(first.problem.isEmpty());
    EXPECT_EQ(share(link1_, "202401"), Money::Yuan(2400));
    EXPECT_EQ(share(link2_, "202401"), Money::Yuan(3000));
    EXPECT_EQ(share(link3_, "202401"), Money::Yuan(3600));
    EXPECT_DOUBLE_EQ(db().scalar("SELECT 契约电费分摊系数 FROM 分时电表信息 WHERE ID = ?", {first.billId}).toDouble(), 30.0);
    // The links keep their own subsidy; February's share ignores H3's link, ended in January,
    // and a link priced otherwise takes no share.
    addMeter("H4", "M1");
    addLink(house1_, "H4", "0.5");
    EXPECT_EQ(money("SELECT 固定补贴金额 FROM 单元表具设置 WHERE 设置ID = ?", {link1_}), Money());
    TerminateLink(db(), house3_, "H3", "2024-01-31");
    const TouSaveResult february = save("202402", 1, "9000");
    ASSERT_TRUE(february.problem.isEmpty());
    EXPECT_EQ(share(link1_, "202402"), Money::Yuan(4000));
    EXPECT_EQ(share(link2_, "202402"), Money::Yuan(5000));
    EXPECT_EQ(count("契约电费分摊 WHERE 年月 = '202402'"), 2);
    EXPECT_EQ(share(link1_, "202401"), Money::Yuan(2400));  // January's stay

    // The reading grid adds each month's own share.
    using namespace HouseholdCol;
    const auto subsidy = [&](const QString& month) {
        return LoadHouseholdReadings(db(), {"01", "电表", month, building_}, 2)[0][Subsidy];
    };
    EXPECT_EQ(subsidy("202401"), "2400");
    EXPECT_EQ(subsidy("202402"), "4000");
    EXPECT_EQ(subsidy("202403"), "0");  // no bill: the link's own subsidy

    // Saving again updates the bill; method 2 takes the shares back.
    EXPECT_EQ(save("202402", 1, "", february.billId).billId, february.billId);
    EXPECT_EQ(share(link1_, "202402"), Money());
    EXPECT_EQ(count("分时电表信息"), 2);
    ASSERT_TRUE(save("202402", 2, "9000", february.billId).problem.isEmpty());
    EXPECT_EQ(count("契约电费分摊 WHERE 年月 = '202402'"), 0);
}

TEST_F(TouBills, TwoWorkstationsSavingANewBillKeepOne) {
    auto other = openSecond();
    TouSave s{"M1", "202401", "1002", 1, 0, Bill("9000")};
    s.boxes.unitPrice = "0.64";
    EXPECT_TRUE(SaveTouBill(*other, s).problem.isEmpty());
    EXPECT_FALSE(SaveTouBill(db(), s).problem.isEmpty());
    EXPECT_EQ(count("分时电表信息"), 1);
    EXPECT_EQ(count("契约电费分摊"), 3);
}

// A quantity typed too large for its amount is refused in words naming the master meter, key
// by key, and the screen goes on.
TEST_F(TouBills, AHugeTypedQuantityIsRefusedNamingTheMasterAndTheScreenGoesOn) {
    const auto shown = listed();
    frm分时电表电费帐单输入& bill = *shown;
    ASSERT_EQ(bill.MSFlexGrid1->rows(), 2);
    TypeText(bill.txtFS[1], "1");
    TypeText(bill.txtFS[0], "99999999999999999999");
    ASSERT_FALSE(ui.messages.isEmpty());
    for (const QString& t : ui.texts())
        EXPECT_EQ(t, "总表【M1】的耗用数、单价或金额太大：" + kAmountOutOfRangeText + "，请改正！");
    EXPECT_TRUE(bill.txtFS[2]->text().isEmpty());
    bill.txtFS[0]->clear();
    TypeText(bill.txtFS[0], "1250");
    EXPECT_EQ(bill.txtFS[2]->text(), "1250");
}

// On the screen: a quantity that is not a number leaves the line's amount as it was, and the
// calculation and the contract charge refuse it naming the box.
TEST_F(TouBills, TheScreenRefusesABoxThatIsNotANumber) {
    const auto shown = listed();
    frm分时电表电费帐单输入& bill = *shown;
    ASSERT_EQ(bill.MSFlexGrid1->rows(), 2);
    TypeText(bill.txtFS[1], "1");
    TypeText(bill.txtFS[0], "1,000");
    EXPECT_EQ(bill.txtFS[2]->text(), "1");  // the amount of the last number typed, "1", stays
    for (QLineEdit* e : {bill.txtGS[0], bill.txtPS[0]}) TypeText(e, "1000");
    for (QLineEdit* e : {bill.txtGS[1], bill.txtPS[1]}) TypeText(e, "0.5");
    TypeText(bill.txtLV, "0");
    TypeText(bill.txtXS, "2");
    ui.clear();
    bill.comSum->click();
    EXPECT_EQ(ui.lastText(), "峰时电费的数量“1,000”不是数字，请改正！");
    EXPECT_TRUE(bill.labCS->text().isEmpty());
    TypeText(bill.txtJB[0], "300");
    TypeText(bill.txtJB[1], "3e1");
    const QString baseAmount = bill.txtJB[2]->text();
    bill.comQi->click();
    EXPECT_EQ(ui.lastText(), "基本电费(契约电费)的单价“3e1”不是数字，请改正！");
    EXPECT_EQ(bill.txtJB[2]->text(), baseAmount);
}
