// The large-owner collection against the database: the list, the receipt line, and the
// save in each way of reconciling, with the refusals that keep the ledger whole.
#include "collection/collection_fixture.h"
#include "collection/large_owner.h"
#include "collection/large_owner_state.h"
#include "common/xlsx.h"
#include <QFile>

namespace {
Money LargeOwnerDbMoney(const char* t) { return Money::Parse(QString::fromUtf8(t)); }
}  // namespace

// 张三 (101) and 李四 (102) owe 物业管理费 for January and February; a moved-out household
// (103) owes January; 物业管理费 carries 6 % at office 01.
class LargeOwner : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (HasFatalFailure()) return;
        room3_ = addRoom(building_, "103");
        moved_ = addHousehold(room3_, "王五", "迁出");
        a1 = addReceivable(zh1_, "01", "202401", "100");
        a2 = addReceivable(zh1_, "01", "202402", "100");
        b1 = addReceivable(zh2_, "01", "202401", "100");
        b2 = addReceivable(zh2_, "01", "202402", "100");
        c1 = addReceivable(moved_, "01", "202401", "50");
        addReceivable(zh1_, "02", "202401", "30");  // another item
        addReceiptType("02", "增值税普通发票");
        addBook("FP1", "02", "D01", 1001, 3);
        state.setOffice("01", LoadChargeItemTaxes(db(), "01"));
    }
    LargeOwnerConditions conditions() const {
        LargeOwnerConditions c;
        c.officeCode = "01";
        c.itemText = "01 物业管理费";
        return c;
    }
    void list(const LargeOwnerConditions& c) {
        const LargeOwnerList l = ListLargeOwnerReceivables(db(), c, "202401");
        ASSERT_EQ(l.refusal, "");
        state.setList(c.itemText, l.rows);
    }
    LargeOwnerReceipt receipt() {
        LargeOwnerReceipt r;
        r.book = "FP1";
        r.number = "00001001";
        r.receiptId = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'FP1' AND 票据编号 = '00001001'").toLongLong();
        r.officeCode = "01";
        r.payer = "大业主公司";
        r.method = "银行转账";
        r.issuer = "张明";
        r.payee = "李华";
        r.collectDate = "2024-02-10";
        r.issueDate = "2024-02-11";
        r.actor = ledger::Actor{"1001", " 张明 ", "D01", QDate(2024, 2, 12), QDateTime(QDate(2024, 2, 12), QTime(9, 0))};
        return r;
    }
    QVariant wyzj(qint64 id, const char* col) {
        return db().scalar(QStringLiteral("SELECT %1 FROM WYZJ WHERE ZJ_ID = ?").arg(QString::fromUtf8(col)), {id});
    }
    LargeOwnerState state;
    qint64 room3_ = 0, moved_ = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0, c1 = 0;
};

TEST_F(LargeOwner, ListingNeedsItsConditionsAndShowsEveryOpenRowOfTheItem) {
    LargeOwnerConditions c = conditions();
    c.itemText.clear();
    EXPECT_EQ(ListLargeOwnerReceivables(db(), c, "202401").refusal, "请选择收费项目");
    c = conditions();
    c.byNature = true;
    EXPECT_EQ(ListLargeOwnerReceivables(db(), c, "202401").refusal, "请选择房屋性质");
    c = conditions();
    c.byCutoff = true;
    EXPECT_EQ(ListLargeOwnerReceivables(db(), c, "202401").refusal, "输入截止年月");

    c = conditions();
    c.name = "张";  // no effect while 业主名称 is not ticked
    c.onlyDueTicked = true;
    const LargeOwnerList l = ListLargeOwnerReceivables(db(), c, "202401");
    ASSERT_EQ(l.rows.size(), 5);
    QStringList order;
    for (const LargeOwnerRow& r : l.rows) order << r.address + ' ' + r.month + (r.ticked ? " √" : "") + (r.due ? " due" : "");
    EXPECT_EQ(order, (QStringList{"长江路号101室 202401 √ due", "长江路号101室 202402", "长江路号102室 202401 √ due",
                                  "长江路号102室 202402", "长江路号103室 202401 √ due"}));
    EXPECT_EQ(l.rows[4].name, "王五");  // moved out, still listed
    EXPECT_EQ(l.rows[0].subject, "510101");

    c.byName = true;
    c.byCutoff = true;
    c.cutoffMonth = "202401";
    const LargeOwnerList named = ListLargeOwnerReceivables(db(), c, "202401");
    ASSERT_EQ(named.rows.size(), 1);
    EXPECT_EQ(named.rows[0].ZJ_ID, a1);
    // A receivable in a withholding batch is not offered.
    db().exec("UPDATE WYZJ SET 扣缴清单ID = 7 WHERE ZJ_ID = ?", {a1});
    EXPECT_TRUE(ListLargeOwnerReceivables(db(), c, "202401").rows.isEmpty());
}

// A cut-off month typed in full width is that month; one that is no month is refused naming the
// box, not read as no row. A row whose amount the upgrade left as a text (SQLite) is not listed
// at 0.00 but named.
TEST_F(LargeOwner, TheTypedCutOffIsAMonthAndARowLeftByTheUpgradeIsNamed) {
    LargeOwnerConditions c = conditions();
    c.byCutoff = true;
    c.cutoffMonth = QStringLiteral("２０２４０１　");
    EXPECT_EQ(ListLargeOwnerReceivables(db(), c, "202401").rows.size(), 3);
    c.cutoffMonth = "2024年1月";
    const LargeOwnerList refused = ListLargeOwnerReceivables(db(), c, "202401");
    EXPECT_EQ(refused.refusal, "“截止年月”不是能识别的年月，应写作 YYYYMM（如 202403）。");
    EXPECT_TRUE(refused.rows.isEmpty());
    if (isPostgres()) return;  // a column of numbers there holds no text
    DropConformTriggers(db());  // the row as the upgrade left it
    db().exec("UPDATE WYZJ SET ZJ_JE = '100元' WHERE ZJ_ID = ?", {b2});
    const LargeOwnerList l = ListLargeOwnerReceivables(db(), conditions(), "202401");
    EXPECT_EQ(l.rows.size(), 4);
    EXPECT_NE(l.left.indexOf("长江路号102室 李四 202402 物业管理费：应收金额“100元”不是能识别的金额"), -1) << l.left.toStdString();
}

// Months stored with spaces around them (by an older program) are those months to the list:
// in its order, in what is due and so ticked from the start; a row without a valid month is
// listed first and due, as one without a month.
TEST_F(LargeOwner, MonthsStoredWithSpacesAroundAreThoseMonthsToTheList) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    db().exec("UPDATE WYZJ SET ZJ_CNY = ' 202402' WHERE ZJ_ID = ?", {a2});
    db().exec("UPDATE WYZJ SET ZJ_CNY = '202401 ' WHERE ZJ_ID = ?", {b1});
    db().exec("UPDATE WYZJ SET ZJ_CNY = '  202402  ' WHERE ZJ_ID = ?", {b2});
    db().exec("UPDATE WYZJ SET ZJ_CNY = '202413' WHERE ZJ_ID = ?", {c1});
    addReceivable(moved_, "01", " 202401", "50");
    LargeOwnerConditions c = conditions();
    c.onlyDueTicked = true;
    QStringList order;
    for (const LargeOwnerRow& r : ListLargeOwnerReceivables(db(), c, "202401").rows)
        order << r.address + ' ' + r.month + (r.ticked ? " √" : "") + (r.due ? " due" : "");
    EXPECT_EQ(order, (QStringList{"长江路号101室 202401 √ due", "长江路号101室  202402", "长江路号102室 202401  √ due",
                                  "长江路号102室   202402  ", "长江路号103室 202413 √ due", "长江路号103室  202401 √ due"}));
}

TEST_F(LargeOwner, TicksRunFromTheTopAndTheLineCarriesItsTax) {
    list(conditions());
    state.toggleAll();  // everything unticked
    EXPECT_EQ(state.tickedCount(), 0);
    state.click(0);
    state.click(1);
    EXPECT_EQ(state.ctrlPress(4), "");
    state.click(4);
    EXPECT_EQ(state.tickedCount(), 5);
    state.toggleAll();  // the header box ticks all, then unticks all
    state.toggleAll();
    EXPECT_EQ(state.tickedCount(), 0);
    state.click(0);
    state.click(3);
    EXPECT_EQ(state.ctrlPress(1), "请按照顺序从上向下选择应收帐款！");
    EXPECT_EQ(state.tickedCount(), 2);

    state.toggleAll();  // all ticked: 450.00
    state.buildLine();
    EXPECT_EQ(state.line.item, "物业管理费");
    EXPECT_EQ(state.line.amountText, "450.00");
    EXPECT_EQ(state.receiptTax(), LargeOwnerDbMoney("25.47"));  // 450 x 0.06 / 1.06 = 25.4717
    state.enterAmount("1000");
    EXPECT_EQ(state.receiptTax(), LargeOwnerDbMoney("56.60"));
    EXPECT_EQ(state.receiptIncome(), LargeOwnerDbMoney("943.40"));
    state.enterPrice("1234.5");
    EXPECT_EQ(state.line.amountText, "1234.50");
    state.enterAmount("1234.5");
    EXPECT_EQ(state.line.unitPriceText, "1234.5");
    EXPECT_EQ(state.receiptAmount(), LargeOwnerDbMoney("1234.50"));
    // A text that is not a number, or a number too large for an amount, is refused in words
    // naming the item and the cell; the line stays as it was.
    const struct {
        const char* typed;
        QString refusal;
    } refused[] = {{"99999999999999999999", "太大：" + kAmountOutOfRangeText},
                   {"1,000", "不是金额，只能输入金额"},
                   {"1e20", "不是金额，只能输入金额"},
                   {"nan", "不是金额，只能输入金额"},
                   {"１０００", "不是金额，只能输入金额"}};
    for (const auto& r : refused)
        for (const bool price : {true, false}) {
            const QString typed = QString::fromUtf8(r.typed);
            EXPECT_EQ(price ? state.enterPrice(typed) : state.enterAmount(typed),
                      QStringLiteral("【物业管理费】的%1“%2”").arg(price ? "单价" : "金额", typed) + r.refusal);
            EXPECT_EQ(state.line.unitPriceText, "1234.5");
            EXPECT_EQ(state.line.amountText, "1234.5");
            EXPECT_EQ(state.receiptAmount(), LargeOwnerDbMoney("1234.50"));
        }

    // An item without the office's tax setting: rate 0.
    state.setList("02 水费", {});
    state.buildLine();
    EXPECT_TRUE(state.receiptTax().isZero());
    EXPECT_EQ(state.line.goodsCode, "");
}

TEST_F(LargeOwner, ProportionalSaveWritesReceiptLineAndCollectedBalancingRows) {
    list(conditions());
    state.click(4);  // 王五 unticked: 400.00 ticked
    state.buildLine();
    state.enterAmount("360");
    EXPECT_FALSE(state.enterPrice("1,000").isEmpty());  // refused: the line keeps 360
    const Reconciliation rec = state.reconcile(ReconcileMode::Proportional);
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(SaveLargeOwnerCollection(db(), state, rec, receipt()), "");

    const QVariant id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'FP1' AND 票据编号 = '00001001'");
    EXPECT_EQ(db().scalar("SELECT 开票部门编号 || '|' || 管理处 || '|' || 开票日期 || '|' || 付款人 || '|' || 开票人 || '|' || "
                          "收款日期 || '|' || 收款人 || '|' || 收款方式 || '|' || 预开 FROM 票据 WHERE ID = ?", {id})
                  .toString(),
              "D01|01|2024-02-11|大业主公司|张明|2024-02-10|李华|银行转账|0");
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 票据 WHERE ID = ?", {id})), LargeOwnerDbMoney("360"));
    EXPECT_TRUE(db().scalar("SELECT 税号 FROM 票据 WHERE ID = ?", {id}).isNull());
    EXPECT_EQ(count("票据开票数据 WHERE 票据ID = ? AND 项目 = '物业管理费' AND 非日常 = 0 AND 收费项目代号 = '01' "
                    "AND 应税科目 = '22210101' AND 科目代号 = '510101'", {id}),
              1);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT 税率 FROM 票据开票数据 WHERE 票据ID = ?", {id}).toDouble(), 0.06);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 单价 FROM 票据开票数据 WHERE 票据ID = ?", {id})), LargeOwnerDbMoney("360"));

    // Each 100.00 becomes 90.00: its row keeps 100, collected; a collected balancing row of -10.
    for (qint64 k : {a1, a2, b1, b2}) {
        EXPECT_EQ(wyzj(k, "ZJ_SKRQ").toString(), "2024-02-10");
        EXPECT_EQ(Money::FromVariant(wyzj(k, "ZJ_JE")), LargeOwnerDbMoney("100"));
        EXPECT_EQ(wyzj(k, "发票号码").toString(), "00001001");
        EXPECT_EQ(wyzj(k, "收款人").toString(), "张明");  // the user, trimmed; the receipt has the cashier
    }
    EXPECT_TRUE(wyzj(c1, "ZJ_SKRQ").isNull());
    EXPECT_EQ(count("WYZJ WHERE 备注 = '大业主收款处理调整应收账' AND ZJ_JE = -10 AND 收入 = -10 AND 发票号码 = '00001001' "
                    "AND ZJ_SKRQ = '2024-02-10' AND ZJ_LX = '01' AND ZJ_HM IS NOT NULL"),
              4);
    // VAT 360 x 0.06 / 1.06 = 20.38; per row 90 x 0.06 / 1.06 = 5.09 (20.36 in all): the -0.02 goes
    // into the income of index 2 (李四's January).
    EXPECT_EQ(Money::FromVariant(wyzj(a1, "收入")), LargeOwnerDbMoney("94.91"));
    EXPECT_EQ(Money::FromVariant(wyzj(b1, "收入")), LargeOwnerDbMoney("94.89"));
}

TEST_F(LargeOwner, MonthMatchingLeavesTheUncoveredPartOpen) {
    list(conditions());
    state.buildLine();
    state.enterAmount("270");
    // January 250 (three rows) whole, February cut: 张三's row collected for 20, 80 left open.
    const Reconciliation rec = state.reconcile(ReconcileMode::MonthMatch);
    ASSERT_TRUE(rec.ok);
    ASSERT_EQ(SaveLargeOwnerCollection(db(), state, rec, receipt()), "");
    for (qint64 k : {a1, b1, c1}) EXPECT_EQ(wyzj(k, "ZJ_SKRQ").toString(), "2024-02-10");
    EXPECT_EQ(Money::FromVariant(wyzj(a2, "ZJ_JE")), LargeOwnerDbMoney("20"));
    EXPECT_EQ(wyzj(a2, "ZJ_DX").toString(), "贰拾圆整");
    EXPECT_TRUE(wyzj(b2, "ZJ_SKRQ").isNull());
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202402' AND ZJ_JE = 80 AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL "
                    "AND 收款人 IS NULL AND COALESCE(收入, 0) = 0 AND 备注 = '大业主收款处理调整应收账'",
                    {zh1_}),
              1);
}

TEST_F(LargeOwner, AnotherWorkstationOrAClosedPeriodKeepsEverythingUnwritten) {
    list(conditions());
    state.buildLine();
    const Reconciliation rec = state.reconcile(ReconcileMode::AsListed);
    auto second = openSecond();
    second->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-09', 发票号码 = 'X1' WHERE ZJ_ID = ?", {b2});
    const QString refused = SaveLargeOwnerCollection(db(), state, rec, receipt());
    EXPECT_TRUE(refused.contains("已被其他工作站")) << refused.toStdString();
    EXPECT_TRUE(wyzj(a1, "ZJ_SKRQ").isNull());
    EXPECT_EQ(count("票据开票数据"), 0);
    EXPECT_EQ(count("票据 WHERE 付款人 IS NOT NULL"), 0);

    second->exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, 发票号码 = NULL WHERE ZJ_ID = ?", {b2});
    second->exec("UPDATE 票据 SET 开票日期 = '2024-02-09' WHERE 入库单编号 = 'FP1' AND 票据编号 = '00001001'");
    EXPECT_TRUE(SaveLargeOwnerCollection(db(), state, rec, receipt()).contains("已被其他工作站使用"));
    EXPECT_TRUE(wyzj(a1, "ZJ_SKRQ").isNull());

    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D02', '2024-12-31')");
    LargeOwnerReceipt r = receipt();
    r.number = "00001002";
    r.receiptId = db().scalar("SELECT ID FROM 票据 WHERE 票据编号 = '00001002'").toLongLong();
    EXPECT_EQ(CheckLargeOwnerCollection(db(), state, r), "");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-02-10')");
    EXPECT_EQ(SaveLargeOwnerCollection(db(), state, rec, r), "该月已封帐,不能收款!");
    EXPECT_TRUE(wyzj(a1, "ZJ_SKRQ").isNull());
}

TEST_F(LargeOwner, AReceivableTakenIntoAWithholdingBatchMeanwhileIsNotCollected) {
    list(conditions());
    // Listed open; then another workstation builds a bank withholding batch that takes 张三's
    // February row, which the month matching would cut.
    auto second = openSecond();
    second->exec("UPDATE WYZJ SET 扣缴清单ID = 7 WHERE ZJ_ID = ?", {a2});
    for (ReconcileMode mode : {ReconcileMode::AsListed, ReconcileMode::MonthMatch}) {
        state.buildLine();
        if (mode == ReconcileMode::MonthMatch) state.enterAmount("270");
        const Reconciliation rec = state.reconcile(mode);
        ASSERT_TRUE(rec.ok);
        const QString refused = SaveLargeOwnerCollection(db(), state, rec, receipt());
        // Month matching cuts the row before it collects: the refusal names that step.
        const char* refusal = mode == ReconcileMode::MonthMatch ? "以下应收已在银行扣缴单中，由银行代收，不能修改应收金额"
                                                                 : "以下应收已在银行扣缴单中，由银行代收，不能收款";
        EXPECT_TRUE(refused.startsWith(refusal)) << refused.toStdString();
        EXPECT_TRUE(refused.contains("202402 ")) << refused.toStdString();
        EXPECT_EQ(Money::FromVariant(wyzj(a2, "ZJ_JE")), LargeOwnerDbMoney("100"));
        EXPECT_TRUE(wyzj(a2, "ZJ_SKRQ").isNull());
        EXPECT_TRUE(wyzj(a1, "ZJ_SKRQ").isNull());
        EXPECT_EQ(count("WYZJ WHERE 备注 = '大业主收款处理调整应收账'"), 0);
        EXPECT_EQ(count("票据 WHERE 付款人 IS NOT NULL"), 0);
    }
}

TEST_F(LargeOwner, ExportReplacesItsSheetAndKeepsTheOthers) {
    list(conditions());
    state.click(1);  // one unticked
    const QString path = tempPath("清单.xlsx");
    XlsxSheet other("其它");
    other.setText(0, 0, "保留");
    WriteWorkbook(path, {other});
    ExportLargeOwnerList(path, state.rows(), false);
    ExportLargeOwnerList(path, state.rows(), true);
    EXPECT_EQ(ReadSheetNames(path), (QStringList{"其它", "应收清单"}));
    const XlsxSheet s = ReadSheet(path, kLargeOwnerExportSheet);
    EXPECT_EQ(s.rowCount(), 5);  // header and the four ticked rows
    EXPECT_EQ(s.text(0, 1), "姓名（名称）");
    EXPECT_EQ(s.text(1, 3), "202401");
    EXPECT_FALSE(s.isNumber(1, 3));
    EXPECT_EQ(s.text(2, 0), "长江路号102室");
    EXPECT_EQ(ReadSheet(path, "其它").text(0, 0), "保留");
}

// A receipt of no amount writes off no arrears, and no correction takes a row below zero:
// both are refused in words with nothing written.
TEST_F(LargeOwner, NoReceiptOfNoAmountAndNoRowBelowZero) {
    list(conditions());
    state.click(4);  // 王五 unticked: 400.00 ticked
    state.buildLine();
    state.enterAmount("0");
    Reconciliation rec = state.reconcile(ReconcileMode::Proportional);
    EXPECT_EQ(SaveLargeOwnerCollection(db(), state, rec, receipt()), "票据金额必须大于0");
    // 235.00 for 400.00 on one row: 100.00 - 165.00 would leave -65.00.
    state.enterAmount("235");
    rec = state.reconcile(ReconcileMode::SingleRow);
    EXPECT_FALSE(rec.ok);
    EXPECT_EQ(rec.message, "调整后长江路号101室 202402的应收金额为-65.00，不能小于0，请选择其它处理方式");
    EXPECT_EQ(SaveLargeOwnerCollection(db(), state, rec, receipt()), rec.message);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL OR ZJ_JE < 0"), 0);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);

    // 300.00 on one row takes that row to exactly 0.00: allowed, but only on a chosen receipt.
    state.enterAmount("300");
    rec = state.reconcile(ReconcileMode::SingleRow);
    ASSERT_TRUE(rec.ok) << rec.message.toStdString();
    LargeOwnerReceipt none = receipt();
    none.receiptId = 0;
    none.number.clear();
    EXPECT_EQ(SaveLargeOwnerCollection(db(), state, rec, none), "请选择票据");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL"), 0);
    ASSERT_EQ(SaveLargeOwnerCollection(db(), state, rec, receipt()), "");
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-02-10' AND ZJ_JE = -100 AND 备注 = '大业主收款处理调整应收账' AND ZH_ID = ?", {zh1_}),
              1);
    EXPECT_EQ(wyzj(a2, "发票号码").toString(), "00001001");
}
