#include "ledger/ledger.h"
#include "meters/reading_billing.h"
#include "reading_bills_fixture.h"
#include "support/builders.h"

TEST_F(ReadingBills, AMonthBecomesReceivablesWorkedOutByHand) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = readAndSave();
    EXPECT_EQ(QStringList({rows[0][Amount], rows[1][Amount], rows[2][Amount]}), QStringList({"103.00", "439.50", "391.90"}));
    EXPECT_EQ(QStringList({rows[0][Surcharge], rows[1][Surcharge], rows[2][Surcharge]}), QStringList({"10.30", "44.00", "39.20"}));
    // Household 2 has an open surcharge receivable of the month already; household 3 one
    // that is collected, which no surcharge may change.
    MakeReceivable(db(), {.household = house2_, .item = "12", .month = "202401", .amount = Money::Yuan(5)});
    db().exec("UPDATE WYZJ SET ZJ_BZ = '附加费金额：5', 备注 = '附加费金额：5' WHERE ZH_ID = ?", {house2_});
    MakeReceivable(db(), {.household = house3_, .item = "12", .month = "202401", .amount = Money::Yuan(7),
                          .paidOn = "2024-01-20"});
    const ReadingBilling r = BillReadings(db(), ledger::CurrentActor(), selection(), rows, {});
    ASSERT_TRUE(r.problem.isEmpty());
    EXPECT_EQ(r.billed, QList<int>({0, 1, 2}));
    EXPECT_EQ(rows[0][Billed], "是");
    EXPECT_EQ(receivables().toStdString(), std::string(
              "1 03 103.00 壹佰零叁圆整 1.0300 100 1000 1100 2024-01-31 电表 固定补贴金额：3,备注：南面\n"
              "1 12 10.30 壹拾圆叁角 附加费金额：10.3,备注:南面\n"
              "2 03 439.50 肆佰叁拾玖圆伍角 1.8313 240 0 200 2024-01-31 电表 固定补贴金额：300\n"
              "2 12 49.00 肆拾玖圆整 附加费金额：44.00\n"
              "3 03 391.90 叁佰玖拾壹圆玖角 7.8380 50 0 50 2024-01-31 电表 固定补贴金额：360\n"
              "3 12 7.00 柒圆整 \n"
              "3 12 39.20 叁拾玖圆贰角 附加费金额：39.19"));
    // The surcharge put onto household 2's receivable names itself in both notes.
    EXPECT_EQ(text("SELECT 备注 FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house2_}), "附加费金额：44.00");
    // Each reading names its receivable.
    EXPECT_EQ(count("单元抄表信息 r JOIN WYZJ w ON w.ZJ_ID = r.单据ID AND w.ZJ_LX = '03' WHERE r.单据生成 = 1"), 3);
    EXPECT_EQ(rows[0][ReceivableId], text("SELECT 单据ID FROM 单元抄表信息 WHERE 表具编号 = 'H1'"));

    // Billing again writes nothing more, also from a grid still showing "否".
    const int before = count("WYZJ");
    EXPECT_TRUE(BillReadings(db(), ledger::CurrentActor(), selection(), rows, {}).billed.isEmpty());
    QList<ReadingRow> stale = LoadHouseholdReadings(db(), selection(), 1);
    for (ReadingRow& s : stale) s[Billed] = "否";
    const ReadingBilling again = BillReadings(db(), ledger::CurrentActor(), selection(), stale, {});
    EXPECT_TRUE(again.billed.isEmpty());
    EXPECT_EQ(again.billedElsewhere.size(), 3);
    EXPECT_EQ(count("WYZJ"), before);
}

TEST_F(ReadingBills, UnsavedRowsAndClosedMonthsWriteNothing) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = readAndSave();
    // A row changed since its save.
    ReadingBilling r = BillReadings(db(), ledger::CurrentActor(), selection(), rows, {2});
    EXPECT_EQ(r.problem, "第3行【H3 【】】的抄见数尚未存盘，请先存盘再生成应收帐！");
    // A row never saved.
    QList<ReadingRow> unsaved = rows;
    unsaved[1][ReadingId].clear();
    EXPECT_FALSE(BillReadings(db(), ledger::CurrentActor(), selection(), unsaved, {}).problem.isEmpty());
    EXPECT_EQ(count("WYZJ"), 0);
    // A closed month: the ledger refuses, and the whole run is undone.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    EXPECT_THROW(BillReadings(db(), ledger::CurrentActor(), selection(), rows, {}), ledger::LedgerError);
    EXPECT_EQ(count("WYZJ"), 0);
    EXPECT_EQ(count("单元抄表信息 WHERE 单据生成 = 1"), 0);
    EXPECT_EQ(rows[0][Billed], "否");
}

TEST_F(ReadingBills, TwoWorkstationsBillingOneMonthBillItOnce) {
    QList<ReadingRow> mine = readAndSave();
    QList<ReadingRow> theirs = mine;
    auto other = openSecond();
    const ReadingBilling first = BillReadings(*other, ledger::CurrentActor(), selection(), theirs, {});
    EXPECT_EQ(first.billed.size(), 3);
    const ReadingBilling second = BillReadings(db(), ledger::CurrentActor(), selection(), mine, {});
    EXPECT_TRUE(second.billed.isEmpty());
    EXPECT_EQ(second.billedElsewhere.size(), 3);
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '03'"), 3);
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '12'"), 3);
}

// A reading below the last (a meter that rolled over, or a slip) is billed as a negative amount
// only when the clerk confirmed it; a reading below 0 is not even saved.
TEST_F(ReadingBills, AReadingBelowTheLastIsBilledOnlyAsConfirmedAndNoneBelowZeroIsSaved) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = readAndSave();
    QList<ReadingRow> negative = rows;
    const std::pair<int, const char*> cells[] = {{CurNormal, "本月平时抄见数"}, {PrevValley, "上月谷时抄见数"}};
    for (const auto& [col, caption] : cells) {
        negative = rows;
        negative[1][col] = "-5";
        const ReadingSaveResult saved = SaveHouseholdReadings(db(), selection(), negative, "张明");
        EXPECT_EQ(saved.problem, QStringLiteral("第2行【H2 【】】的%1“-5”小于0：抄见数和耗量不能为负数，请改正！").arg(caption));
        EXPECT_EQ(saved.badRow, 1);
        EXPECT_EQ(saved.badCol, col);
    }
    EXPECT_EQ(count("单元抄表信息 WHERE 本月抄见数 < 0 OR 上月谷时抄见数 < 0"), 0);

    rows[0][CurNormal] = "990";
    RecomputeHouseholdUse(rows[0]);
    RecomputeHouseholdAmount(rows[0], 1);
    EXPECT_EQ(rows[0][Amount], "-7.00");
    ASSERT_TRUE(SaveHouseholdReadings(db(), selection(), rows, "张明").problem.isEmpty());
    const QList<ReadingBelowLast> below = ReadingsBelowLast(rows);
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below[0].text(), "第1行【H1 【】】平时抄见数：上次1000，本次990");
    ReadingBilling r = BillReadings(db(), ledger::CurrentActor(), selection(), rows, {});
    EXPECT_EQ(r.problem, "第1行【H1 【】】平时抄见数：上次1000，本次990。本次抄见数小于上次抄见数，须经确认后才能生成应收帐！");
    EXPECT_EQ(count("WYZJ"), 0);
    r = BillReadings(db(), ledger::CurrentActor(), selection(), rows, {}, {}, {0});
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    EXPECT_EQ(r.billed, QList<int>({0, 1, 2}));
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '03'", {house1_}), Money::FromCents(-700));
    // The confirmation is kept with the reading; the other readings needed none.
    EXPECT_EQ(text("SELECT 低读数确认人 FROM 单元抄表信息 WHERE ZH_ID = ?", {house1_}), ledger::CurrentActor().userName);
    EXPECT_EQ(count("单元抄表信息 WHERE 低读数确认人 IS NOT NULL"), 1);
}

// Two workstations: this clerk saved H1 1000 -> 1100 (103.00), then another stored its own
// reading of the same meter and month. The bill is made from what is stored, and refuses what
// this clerk's grid does not show: nothing is billed until the grid is shown again.
TEST_F(ReadingBills, AReadingAnotherWorkstationStoredIsNeitherBilledUnseenNorUnconfirmed) {
    using namespace HouseholdCol;
    QList<ReadingRow> mine = readAndSave();
    auto other = openSecond();
    const auto refusal = [&] {
        try {
            const ReadingBilling r = BillReadings(db(), ledger::CurrentActor(), selection(), mine, {});
            return "billed " + QString::number(r.billed.size()) + u' ' + r.problem;
        } catch (const ConcurrencyError& e) {
            return e.text();
        }
    };
    // Below the last one, confirmed by no clerk: named with both readings; nothing is asked on
    // this clerk's grid, which shows 1100.
    storeH1Elsewhere(*other, "900");
    EXPECT_TRUE(ReadingsBelowLast(mine).isEmpty());
    EXPECT_EQ(refusal(), "第1行【H1 【】】平时抄见数：上次1000，本次900。本次抄见数小于上次抄见数，须经确认后才能生成应收帐！");
    // Confirming the row this clerk sees confirms nothing of what the other stored.
    EXPECT_THROW(BillReadings(db(), ledger::CurrentActor(), selection(), mine, {}, {}, {0}), ConcurrencyError);
    // Above it, but not what the grid shows.
    storeH1Elsewhere(*other, "1200");
    EXPECT_EQ(refusal(), "第1行【H1 【】】存盘的抄见数（本次1200）或应收金额（203.00）与本窗口显示的（本次1100，103.00）不同，"
                         "已被其他工作站修改，请重新显示！");
    EXPECT_EQ(count("WYZJ"), 0);
    EXPECT_EQ(count("单元抄表信息 WHERE 单据生成 = 1 OR 低读数确认人 IS NOT NULL"), 0);
    // Shown again, the stored reading is billed.
    mine = LoadHouseholdReadings(db(), selection(), 1);
    EXPECT_EQ(refusal(), "billed 3 ");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '03'", {house1_}), Money::FromCents(20300));
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house1_}), Money::FromCents(2030));
}

// This clerk saved H1 (2 x 100 x 0.5 + 3 = 103.00, surcharge 10.30); another workstation saved
// it again with the same readings but another price, multiplier or subsidy, also with two of
// them that keep the amount, or with another surcharge rate. The bill refuses what this clerk's
// grid does not show, and bills nothing.
TEST_F(ReadingBills, AReadingStoredAgainWithOtherTermsIsNotBilledUnseen) {
    using namespace HouseholdCol;
    const QString terms = "第1行【H1 【】】存盘的倍率、单价、固定补贴金额或附加费与本窗口显示的不同，已被其他工作站修改，请重新显示！";
    const auto amount = [](const char* stored) {
        return QStringLiteral("第1行【H1 【】】存盘的抄见数（本次1100）或应收金额（%1）与本窗口显示的（本次1100，103.00）不同，"
                              "已被其他工作站修改，请重新显示！")
            .arg(QString::fromLatin1(stored));
    };
    struct Case {
        const char* what;
        std::vector<std::pair<int, QString>> cells;
        QString refusal;
    };
    const Case cases[] = {
        {"单价", {{Price, "0.6"}}, amount("123.00")},
        {"倍率", {{Multiplier, "1"}}, amount("53.00")},
        {"固定补贴金额", {{Subsidy, "5"}}, amount("105.00")},
        {"单价和固定补贴金额", {{Price, "0.515"}, {Subsidy, "0"}}, terms},
        {"单价和倍率", {{Price, "1"}, {Multiplier, "1"}}, terms},
        {"附加费率", {{Rate, "0.2"}}, terms},
    };
    auto other = openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM 单元抄表信息 WHERE 表具编号 = 'H1'");
        QList<ReadingRow> mine = readAndSave();
        QList<ReadingRow> theirs = LoadHouseholdReadings(*other, selection(), 1);
        ASSERT_EQ(theirs[0][CurNormal], "1100");
        for (const auto& [col, value] : c.cells) theirs[0][col] = value;
        RecomputeHouseholdUse(theirs[0]);
        RecomputeHouseholdAmount(theirs[0], 1);
        ASSERT_TRUE(SaveHouseholdReadings(*other, selection(), theirs, "李华").problem.isEmpty());
        try {
            BillReadings(db(), ledger::CurrentActor(), selection(), mine, {});
            ADD_FAILURE() << "billed";
        } catch (const ConcurrencyError& e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
        EXPECT_EQ(count("WYZJ"), 0);
        EXPECT_EQ(count("单元抄表信息 WHERE 单据生成 = 1"), 0);
        db().exec("DELETE FROM WYZJ");
        db().exec("UPDATE 单元抄表信息 SET 单据生成 = 0, 单据ID = NULL");
    }
}

// A row with a surcharge item puts its surcharge on also when it is none: onto an open
// receivable of the item and month, whose notes then say "无附加费金额" (the link's remark
// after ",备注:" in ZJ_BZ and after "," in 备注), or as a new receivable of 0.00.
TEST_F(ReadingBills, ASurchargeOfNoneIsPutOnAndNamedSo) {
    using namespace HouseholdCol;
    readAndSave();
    db().exec("UPDATE 单元抄表信息 SET 附加金额 = NULL WHERE 表具编号 IN ('H1', 'H3')");  // none, as 0 is stored
    MakeReceivable(db(), {.household = house1_, .item = "12", .month = "202401", .amount = Money::Yuan(5)});
    db().exec("UPDATE WYZJ SET ZJ_BZ = '附加费金额：5', 备注 = '附加费金额：5' WHERE ZH_ID = ?", {house1_});
    QList<ReadingRow> rows = LoadHouseholdReadings(db(), selection(), 1);
    ASSERT_EQ(QStringList({rows[0][Surcharge], rows[2][Surcharge]}), QStringList({"", ""}));
    const ReadingBilling r = BillReadings(db(), ledger::CurrentActor(), selection(), rows, {});
    ASSERT_TRUE(r.problem.isEmpty());
    EXPECT_EQ(r.billed, QList<int>({0, 1, 2}));
    EXPECT_EQ(text("SELECT ZJ_BZ || '|' || 备注 FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house1_}),
              "无附加费金额,备注:南面|无附加费金额,南面");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house1_}), Money::Yuan(5));
    EXPECT_EQ(text("SELECT CAST(COUNT(*) AS TEXT) || '|' || MAX(ZJ_BZ) FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house3_}),
              "1|附加费金额：39.19");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house3_}), Money());
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house2_}), Money::FromCents(4400));
}

// A reading stored with a Null price, subsidy and surcharge (and rate and multiplier), as an
// older program leaves it, is shown again from the link and billed at its stored amount, with
// the surcharge the grid shows; it is not refused as changed by another workstation.
TEST_F(ReadingBills, AReadingStoredWithNullTermsIsBilledAsShownFromTheLink) {
    using namespace HouseholdCol;
    readAndSave();
    db().exec("UPDATE 单元抄表信息 SET 单价 = NULL, 固定补贴金额 = NULL, 附加金额 = NULL, 附加费率 = NULL, 倍率 = NULL "
              "WHERE 表具编号 = 'H1'");
    QList<ReadingRow> rows = LoadHouseholdReadings(db(), selection(), 1);
    EXPECT_EQ(QStringList({rows[0][Multiplier], rows[0][Price], rows[0][Subsidy], rows[0][Rate], rows[0][Surcharge]}),
              QStringList({"2", "0.5000", "3", "0.1", "10.30"}));
    const ReadingBilling r = BillReadings(db(), ledger::CurrentActor(), selection(), rows, {});
    ASSERT_TRUE(r.problem.isEmpty());
    EXPECT_EQ(r.billed, QList<int>({0, 1, 2}));
    EXPECT_EQ(rows[0][Billed], "是");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '03'", {house1_}), Money::Yuan(103));
    EXPECT_EQ(text("SELECT ZJ_BZ FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house1_}), "附加费金额：10.3,备注:南面");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house1_}), Money::FromCents(1030));
}
