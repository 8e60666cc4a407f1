#include "receivables/opening_collections.h"
#include "settlement/opening_settlement.h"
#include "settlement_fixture.h"
#include "support/commit_faults.h"

namespace {
class OpeningSettlementTest : public SettlementTest {
protected:
    QList<OpeningItem> items() { return LoadOpeningItems(db()); }
    qint64 opening(const QString& item, int yuan) {
        return db().insertReturningId("INSERT INTO WYZQ (ZH_ID, QC_LX, QC_yszj) VALUES (?, ?, ?) RETURNING QC_ID",
                                      {zh_, item, QVariant::fromValue(Money::Yuan(yuan))});
    }
    void collected(qint64 qc, const QString& amount) {
        db().exec("INSERT INTO WYSZ (QC_ID, SZ_je, sz_cny, SZ_SZRQ) VALUES (?, ?, '202301', '2023-01-05')",
                  {qc, QVariant::fromValue(Money::Parse(amount))});
    }
    OpeningExecution clerk(bool collectClears = true, bool refundClears = true) {
        return {collectClears, refundClears, {"1001", "测试员", "D01", QDate(2024, 8, 12), QDateTime(QDate(2024, 8, 12), QTime(9, 0))}};
    }
    QStringList marks(const OpeningSettlementView& v) {
        QStringList out;
        for (const OpeningReceivableRow& r : v.receivables) out << OpeningMarkWord(r.mark);
        return out;
    }
};
}  // namespace

// The example: settlement 2024-05-20, adjustment 2024-08-10; the adjustment month itself is deleted.
TEST_F(OpeningSettlementTest, MarksAndSummary) {
    marchToOctober();
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    EXPECT_EQ(marks(v), QStringList({"补收", "补收", "退款", "退款", "调整", "删除", "删除", "删除"}));
    EXPECT_EQ(v.receivables[0].itemText, "01 物业管理费");

    // Two arrears of 100 and 200, a refund of 120.50 and an opening remainder of 80.
    db().exec("DELETE FROM WYZJ");
    receivable("01", "202401", 100, false);
    receivable("01", "202402", 200, false);
    MakeReceivable(db(), {.household = zh_, .item = "06", .month = "202406", .amount = Money::FromCents(12050),
                          .state = ReceivableSpec::Collected});
    collected(opening("06", 100), "20");
    const OpeningSettlementView s =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    EXPECT_EQ(s.summary(), "补收单据2张，补收金额300元；退款单据1张，退款金额120.5元；调整单据0张，调整金额0元；期初补收 80元；期初退款0元");
    EXPECT_EQ(s.collectTotal().toString(), "380.00");
    EXPECT_EQ(s.due.toString(), "400.00");
    EXPECT_EQ(s.received.toString(), "140.50");

    // One item only, and nothing at all.
    EXPECT_EQ(ClassifyOpeningSettlement(db(), zh_, "06", items(), QDate(2024, 5, 20), QDate(2024, 8, 10)).receivables.size(), 1u);
    const qint64 empty = MakeHousehold(db(), {.room = room_, .name = "李四"});
    const OpeningSettlementView none = ClassifyOpeningSettlement(db(), empty, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    EXPECT_FALSE(none.any());
    EXPECT_EQ(none.summary(), "补收单据0张，补收金额0元；退款单据0张，退款金额0元；调整单据0张，调整金额0元；期初补收 0元；期初退款0元");
}

// A month stored with spaces around it is that month; a row whose text is no valid month is
// marked as a row without one: it compares neither before nor after any month.
TEST_F(OpeningSettlementTest, MarksByTheValidChargeMonth) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    marchToOctober(QStringLiteral(" %1 "));
    for (const char* text : {"", "202413", "2024"}) {
        receivable("06", QString::fromUtf8(text), 10, false);
        receivable("06", QString::fromUtf8(text), 20, true);
    }
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    EXPECT_EQ(marks(v), QStringList({"补收", "补收", "退款", "退款", "调整", "删除", "删除", "删除", "", "退款", "", "退款", "", "退款"}));
}

// Carried out with both clearing options: arrears collected on the adjustment date, refunds
// refunded on it, the opening receivables closed by a collection of their remainder (a
// negative one too); a second run finds nothing more to do.
TEST_F(OpeningSettlementTest, ExecutionWithClearing) {
    marchToOctober();
    const qint64 over = opening("01", 500);
    collected(over, "550");
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    ASSERT_EQ(v.balances.size(), 1u);
    EXPECT_EQ(v.balances[0].remainder.toString(), "-50.00");
    EXPECT_EQ(OpeningMarkWord(v.balances[0].mark), "退款");
    EXPECT_EQ(v.refundTotal().toString(), "150.00");
    const OpeningOutcome out = ExecuteOpeningSettlement(db(), v, clerk());
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202403', '202404') AND ZJ_SKRQ = '2024-08-10' AND ZJ_JZRQ = '2024-05-20' "
                    "AND ZJ_TZRQ = '2024-08-10' AND 收款人ID = '1001'"),
              2);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202405', '202406') AND ZJ_TKRQ = '2024-08-10' AND ZJ_JZRQ = '2024-05-20'"), 2);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY = '202407' AND ZJ_SKRQ IS NULL AND ZJ_JZRQ = '2024-05-20'"), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY >= '202408'"), 0);
    EXPECT_EQ(count("WYSZ WHERE QC_ID = ? AND SZ_je = -50 AND sz_cny = '202405' AND SZ_SZRQ = '2024-05-20' AND CZY_ID = '1001'", {over}),
              1);
    EXPECT_EQ(OpeningCollectedSum(db(), over), Money::Yuan(500));

    const OpeningSettlementView again =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    for (const OpeningReceivableRow& r : again.receivables) EXPECT_EQ(OpeningMarkWord(r.mark), "√");
    EXPECT_EQ(OpeningMarkWord(again.balances[0].mark), "√");
}

// An execution whose COMMIT fails says that nothing was written only where the database undid
// it; where the program cannot learn what became of it, it says so alone.
TEST_F(OpeningSettlementTest, AnExecutionWhoseCommitFailsSaysWhatTheDatabaseHolds) {
    marchToOctober();
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    auto second = openSecond();
    for (const CommitFault& f : CommitFaultsOf(db())) {
        SCOPED_TRACE(f.name);
        CommitFaultScope fault(db(), *second, f, "WYZJ");
        const OpeningOutcome out = ExecuteOpeningSettlement(db(), v, clerk());
        fault.end();
        EXPECT_FALSE(out.ok);
        if (f.unknown) EXPECT_EQ(out.message, kCommitUnknownText);
        else EXPECT_TRUE(out.message.startsWith("结帐失败，没有写入任何数据：")) << out.message.toStdString();
        EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ = '2024-05-20'"), f.stored ? 5 : 0);
    }
}

// An opening receivable stored with more than two places: the screen shows its remainder at
// fen, and the closing collection takes the remainder as stored, so that it closes to nothing.
TEST_F(OpeningSettlementTest, AnOlderOpeningAmountWithMorePlacesCloses) {
    const qint64 qc = db().insertReturningId("INSERT INTO WYZQ (ZH_ID, QC_LX, QC_yszj) VALUES (?, '01', 80.005) RETURNING QC_ID", {zh_});
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    ASSERT_EQ(v.balances.size(), 1u);
    EXPECT_EQ(v.balances[0].remainder.toString(), "80.01");
    const OpeningOutcome out = ExecuteOpeningSettlement(db(), v, clerk());
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(OpeningCollectedSum(db(), qc), Money::Parse(u"80.005"));
    const OpeningSettlementView again =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    EXPECT_EQ(OpeningMarkWord(again.balances[0].mark), "√");
}

// Without "补收清账" arrears are settled unpaid and no opening receivable is closed; without
// "退款清账" refunds are settled without a refund date.
TEST_F(OpeningSettlementTest, ExecutionWithoutClearing) {
    marchToOctober();
    const qint64 qc = opening("01", 80);
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    ASSERT_TRUE(ExecuteOpeningSettlement(db(), v, clerk(false, false)).ok);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202403', '202404') AND ZJ_SKRQ IS NULL AND ZJ_JZRQ = '2024-05-20'"), 2);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202405', '202406') AND ZJ_TKRQ IS NULL AND ZJ_JZRQ = '2024-05-20'"), 2);
    EXPECT_EQ(count("WYSZ WHERE QC_ID = ?", {qc}), 0);
}

// A closed month, or a row changed by another workstation after the listing, stops the whole
// execution; another workstation's closing collection makes this one's stale.
TEST_F(OpeningSettlementTest, RefusalsWriteNothing) {
    marchToOctober();
    const qint64 qc = opening("01", 80);
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202403')");
    OpeningOutcome out = ExecuteOpeningSettlement(db(), v, clerk());
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("已封帐")) << out.message.toStdString();
    db().exec("DELETE FROM 封帐");
    {
        auto other = openSecond();
        InsertClosingCollection(*other, qc, Money::Yuan(80), QDate(2024, 5, 20), "1005", QDate(2024, 8, 12));
    }
    out = ExecuteOpeningSettlement(db(), v, clerk());
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("余额")) << out.message.toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ IS NOT NULL OR ZJ_TKRQ IS NOT NULL"), 0);
    EXPECT_EQ(count("WYZJ"), 8);
    EXPECT_EQ(count("WYSZ"), 1);
}

// A month taken into a bank withholding batch after the listing is the bank's: the arrears it
// would collect and settle stop the whole execution with the ledger's words.
TEST_F(OpeningSettlementTest, AMonthInABankWithholdingBatchStopsTheExecution) {
    marchToOctober();
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    withhold(*openSecond(), "202403");
    const OpeningOutcome out = ExecuteOpeningSettlement(db(), v, clerk());
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.message.indexOf("202403 物业管理费 100.00（扣缴单 东城管理处202403-01）"), -1) << out.message.toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-08-10' OR ZJ_JZRQ IS NOT NULL OR ZJ_TKRQ IS NOT NULL"), 0);
    EXPECT_EQ(count("WYZJ"), 8);
}

// A row of any mark in a month its office has closed stops the whole execution, with either
// clearing option: the arrears collected (or only settled), the months closed, refunded,
// adjusted and deleted.
TEST_F(OpeningSettlementTest, ARowOfEveryMarkInAClosedMonthIsRefused) {
    marchToOctober();
    receivable("01", "202402", 100, true);
    const OpeningSettlementView v =
        ClassifyOpeningSettlement(db(), zh_, {}, items(), QDate(2024, 5, 20), QDate(2024, 8, 10));
    const struct {
        const char* month;
        OpeningMark mark;
    } cases[] = {{"202402", OpeningMark::Close}, {"202403", OpeningMark::Collect}, {"202405", OpeningMark::Refund},
                 {"202407", OpeningMark::Adjust}, {"202409", OpeningMark::Delete}};
    for (const auto& c : cases)
        for (bool clears : {true, false}) {
            SCOPED_TRACE(std::string(c.month) + (clears ? " clearing" : " not clearing"));
            bool listed = false;
            for (const OpeningReceivableRow& r : v.receivables) listed |= r.month == c.month && r.mark == c.mark;
            ASSERT_TRUE(listed);
            db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', ?)", {c.month});
            const OpeningOutcome out = ExecuteOpeningSettlement(db(), v, clerk(clears, clears));
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(out.message.contains("已封帐")) << out.message.toStdString();
            EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ IS NOT NULL OR ZJ_TKRQ IS NOT NULL OR ZJ_SKRQ = '2024-08-10'"), 0);
            EXPECT_EQ(count("WYZJ"), 9);
            db().exec("DELETE FROM 封帐");
        }
}
