#include "common/clock.h"
#include "support/builders.h"
#include "common/screens_requests.h"
#include "common/flex_grid.h"
#include "common/money.h"
#include "household_fixture.h"
#include "property/payment_history.h"
#include "households/payment_history_form.h"
#include <QLineEdit>

class PaymentHistoryTest : public HouseholdTest {
protected:
    void SetUp() override {
        HouseholdTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        addOffice("01", "东城管理处", "D01");
        zh = addHousehold(addRoom(addBuilding("01", "长江"), "101"), "张三");
        db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', '物业费'), ('02', '停车费')");
    }
    void TearDown() override {
        SetFixedClock({});
        HouseholdTest::TearDown();
    }
    void receivable(const QString& item, const QVariant& month, const QString& amount, const QVariant& paid = {},
                    const QVariant& parking = {}) {
        MakeReceivable(db(), {.household = zh, .item = item, .month = month.toString(), .amount = Money::Parse(amount),
                              .paidOn = paid.toString(), .method = {}, .payee = {},
                              .registration = parking.isValid() ? std::optional<qint64>(parking.toLongLong()) : std::nullopt});
    }
    qint64 zh = 0;
};

TEST_F(PaymentHistoryTest, ListsEveryReceivableAndSumsTheArrearsDue) {
    db().exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('01', 'G1', '地下车库')");
    qint64 reg = db().insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 牌照号) VALUES ('01', 'G1', '18', '浙A12345') RETURNING 登记ID");
    qint64 lost = db().insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 牌照号) VALUES ('01', 'G9', '7', '浙A0') RETURNING 登记ID");
    receivable("01", "202405", "120");                    // due, counted
    receivable("01", "202406", "120.5");                  // current month, counted
    receivable("01", "202407", "99");                     // not yet due
    receivable("01", QVariant(), "5");                    // no month: listed, not counted
    receivable("01", "202401", "120", "2024-01-20");      // collected
    receivable("02", "202406", "300", {}, reg);
    receivable("02", "202405", "300", "2024-05-10", lost);  // garage missing
    receivable("99", "202406", "1000");                   // unknown item: not listed

    PaymentHistory h = LoadPaymentHistory(db(), zh, "202406");
    ASSERT_EQ(h.lines.size(), 7);
    EXPECT_EQ(h.arrears.toString(2), "540.50");
    // Ordered by item name, then month.
    EXPECT_EQ(h.lines[0].item, "停车费");
    EXPECT_EQ(h.lines[0].parking, " 第()");
    EXPECT_EQ(h.lines[1].parking, "地下车库 第18(浙A12345)");

    frm业户缴费信息 w(db(), {.request = PaymentHistoryRequest{.householdId = zh}});
    w.Form_Activate();
    w.Form_Activate();  // rebuilt, not doubled
    ASSERT_EQ(w.MSFlexGrid1->rows(), 8);
    EXPECT_EQ(w.Text1->text(), "540.50");
    QStringList amounts;
    for (int r = 1; r < 8; ++r) amounts << w.MSFlexGrid1->textMatrix(r, 3);
    EXPECT_EQ(amounts, (QStringList{"300", "300", "5", "120", "120", "120.5", "99"}));
    EXPECT_EQ(w.MSFlexGrid1->textMatrix(3, 2), "");
    EXPECT_EQ(w.MSFlexGrid1->textMatrix(4, 4), "2024-01-20");
    // The items take turns in colour: the first coloured, the second not.
    EXPECT_EQ(w.MSFlexGrid1->cellBackColor(1, 1), QColor(200, 190, 250));
    EXPECT_NE(w.MSFlexGrid1->cellBackColor(3, 1), QColor(200, 190, 250));

    // Clicking the grid hooks the wheel once.
    w.MSFlexGrid1_Click();
    w.MSFlexGrid1_Click();
    EXPECT_TRUE(w.wheelHooked());
}

TEST_F(PaymentHistoryTest, AHouseholdWithoutReceivablesOwesNothing) {
    frm业户缴费信息 w(db(), {.request = PaymentHistoryRequest{.householdId = zh}});
    w.Form_Activate();
    EXPECT_EQ(w.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(w.Text1->text(), "0.00");
}

TEST_F(PaymentHistoryTest, RowsASettlementWroteOffOrRefundedAreNotOwed) {
    receivable("01", "202405", "120");
    receivable("01", "202406", "80");  // on a receipt issued before payment: still owed
    db().exec("UPDATE WYZJ SET 票据入库单编号 = 'SJ01', 发票号码 = '00000001' WHERE ZJ_CNY = '202406'");
    MakeReceivable(db(), {.household = zh, .item = "01", .month = "202404", .amount = Money::Yuan(50),
                          .state = ReceivableSpec::Settled});
    MakeReceivable(db(), {.household = zh, .item = "01", .month = "202403", .amount = Money::Yuan(70),
                          .state = ReceivableSpec::Refunded});
    PaymentHistory h = LoadPaymentHistory(db(), zh, "202406");
    ASSERT_EQ(h.lines.size(), 4);
    EXPECT_EQ(h.arrears.toString(2), "200.00");
}

// Months stored with spaces around them (by an older program) list where those months stand
// and count as those months.
TEST_F(PaymentHistoryTest, MonthsStoredWithSpacesAroundListInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    for (const char* month : {" 202407", "202405  ", "202406"}) receivable("01", QString::fromUtf8(month), "10");
    const PaymentHistory h = LoadPaymentHistory(db(), zh, "202406");
    QStringList months;
    for (const PaymentLine& l : h.lines) months << l.month;
    EXPECT_EQ(months, QStringList({"202405  ", "202406", " 202407"}));
    EXPECT_EQ(h.arrears.toString(2), "20.00");
}
