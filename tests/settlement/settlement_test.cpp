#include "households/household_record.h"
#include "settlement_fixture.h"
#include "support/commit_faults.h"
#include "support/test_actor.h"
#include "support/wait.h"
#include "ledger/invariants.h"
#include "ledger/states.h"
#include "receipts/receipt_lookup.h"
#include "receipts/receipts.h"
#include "reports/collection/daily_collection.h"
#include "reports/collection/collection_summary.h"
#include "reports/monthly/monthly_run.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <map>
#include <thread>

namespace {
// Every column of every row of the tables a settlement writes, to show a refused run wrote nothing.
QStringList SettleSnapshot(Db& db) {
    QStringList out;
    for (const char* sql : {"SELECT * FROM WYZJ ORDER BY ZJ_ID", "SELECT * FROM 票据 ORDER BY ID",
                            "SELECT * FROM 票据开票数据 ORDER BY ID", "SELECT * FROM 报销单表", "SELECT * FROM 报销单明细",
                            "SELECT ZH_ID, 结账 FROM 业主表 ORDER BY ZH_ID"}) {
        QSqlQuery q = db.exec(QString::fromUtf8(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row.join(u'|');
        }
        out << QStringLiteral("--");
    }
    return out;
}
// 综合月报表 (edition C) of May 2024 for office 01 and item 01 物业管理费.
MonthlyInputs MayOfItem01() {
    MonthlyInputs monthly;
    monthly.edition = MonthlyEditionKind::C;
    monthly.month = "202405";
    monthly.grouping = MonthlyGrouping::Office;
    monthly.offices = {"01"};
    monthly.items = {"01"};
    monthly.itemNames = {"物业管理费"};
    monthly.natures = {"01"};
    return monthly;
}
}  // namespace

// The worked run: arrears collected on a receipt, months closed, deleted and refunded on a
// voucher, the household settled; the household register then lets it move out.
TEST_F(SettlementTest, WorkedRunThenTheHouseholdMovesOut) {
    marchToOctober();
    EXPECT_FALSE(IsHouseholdSettled(db(), zh_));
    const SettlementOutcome out = ExecuteSettlement(db(), plannedRun(zh_));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.message, "结账处理完成");
    EXPECT_EQ(out.voucherNumber, "2024-D01-000001");

    const qint64 id = receiptId("00000001");
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY IN ('202403', '202404') AND ZJ_SKRQ = '2024-05-20' "
                    "AND 发票号码 = '00000001' AND 票据入库单编号 = 'FP01' AND ZJ_JZRQ IS NULL",
                    {zh_}),
              2);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202407', '202408') AND ZJ_JZRQ = '2024-05-20' AND ZJ_TZRQ = '2024-08-10' "
                    "AND ZJ_SKRQ IS NULL AND ZJ_TKRQ IS NULL"),
              2);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202409', '202410')"), 0);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202405', '202406') AND ZJ_JZRQ = '2024-05-20' AND ZJ_TZRQ = '2024-08-10' "
                    "AND ZJ_TKRQ = '2024-05-21' AND 退款凭证编号 = '2024-D01-000001' AND ZJ_SKRQ = '2024-01-10'"),
              2);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 = '2024-05-20' AND 收款日期 = '2024-05-20' AND 金额 = 200 "
                    "AND 付款人 = '长江路号101室 张三' AND 开票人 = '测试员' AND 收款人 = '测试员' AND 收款方式 = '现金' "
                    "AND 开票部门编号 = 'D01' AND 预开 = 0",
                    {id}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 项目 = '物业管理费' AND 金额 = 200 AND 科目代号 = '510101' "
                    "AND 收费项目代号 = '01' AND 非日常 = 0 AND 单价 IS NULL AND 数量 IS NULL AND 摘要 = '结账补收长江路号101室 张三的物业管理费'",
                    {id}),
              1);
    EXPECT_EQ(count("报销单表 WHERE 报销单编号 = '2024-D01-000001' AND 流水号 = 1 AND 报销单类型 = '结账退款' AND 付款方式 = '现金' "
                    "AND 报销费用类别 = '其他' AND 报销类型 = '非预算' AND 部门代号 = 'D01' AND 报销日期 = '2024-05-21'"),
              1);
    EXPECT_EQ(count("报销单明细 WHERE 金额 = 200 AND 科目代号 = '510101' AND 摘要 = '结账处理退长江路号101室 张三的物业管理费'"), 1);
    EXPECT_TRUE(IsHouseholdSettled(db(), zh_));

    MoveOutHousehold(db(), zh_, "2024-08-31", "退房");
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 说明 = '迁出' AND 退户日期 = '2024-08-31'", {zh_}), 1);
}

// Months stored with spaces around them (by an older program) are those months to the
// settlement: the worked run collects March and April, refunds May and June, closes July and
// August and deletes September and October, whatever the spaces; the office's closed February
// closes none of them.
TEST_F(SettlementTest, MonthsStoredWithSpacesAroundAreThoseMonths) {
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')");
    for (const char* stored : {"%1", " %1", "%1 ", "  %1  "}) {
        SCOPED_TRACE(stored);
        for (const char* t : {"WYZJ", "票据开票数据", "报销单明细", "报销单表"}) db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        db().exec("UPDATE 票据 SET 开票日期 = NULL, 收款日期 = NULL, 金额 = NULL");
        db().exec("UPDATE 业主表 SET 结账 = 0");
        marchToOctober(QString::fromUtf8(stored));
        const SettlementRun run = plannedRun(zh_);
        QStringList words;
        for (const SettlementRow& row : run.rows) words << SettlementActionWord(row.action);
        EXPECT_EQ(words, QStringList({"补收", "补收", "退款", "退款", "调整", "调整", "删除", "删除"}));
        ASSERT_TRUE(run.receipt);
        EXPECT_EQ(run.receipt->total.toString(), "200.00");
        ASSERT_TRUE(run.voucher);
        EXPECT_EQ(run.voucher->total().toString(), "200.00");
        const SettlementOutcome out = ExecuteSettlement(db(), run);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        const auto months = [&](const char* where) {
            QStringList out;
            QSqlQuery q = db().exec(QStringLiteral("SELECT 有效收费年月 FROM WYZJ WHERE %1 ORDER BY 有效收费年月").arg(QString::fromUtf8(where)));
            while (q.next()) out << q.value(0).toString();
            return out;
        };
        EXPECT_EQ(months("ZJ_SKRQ = '2024-05-20' AND 发票号码 = '00000001' AND ZJ_JZRQ IS NULL"), QStringList({"202403", "202404"}));
        EXPECT_EQ(months("ZJ_TKRQ = '2024-05-21' AND 退款凭证编号 IS NOT NULL"), QStringList({"202405", "202406"}));
        EXPECT_EQ(months("ZJ_JZRQ = '2024-05-20' AND ZJ_SKRQ IS NULL"), QStringList({"202407", "202408"}));
        EXPECT_EQ(count("WYZJ"), 6);
        EXPECT_EQ(count("票据 WHERE 票据编号 = '00000001' AND 金额 = 200"), 1);
        EXPECT_EQ(count("报销单明细 WHERE 金额 = 200"), 1);
    }
}

// A household whose rows were all paid before the settlement month: no receipt, no voucher,
// yet settled.
TEST_F(SettlementTest, NothingToCollectOrRefundStillSettles) {
    receivable("01", "202401", 100, true);
    const SettlementRun run = plannedRun(zh_);
    EXPECT_FALSE(run.receipt);
    EXPECT_FALSE(run.voucher);
    ASSERT_TRUE(ExecuteSettlement(db(), run).ok);
    EXPECT_TRUE(IsHouseholdSettled(db(), zh_));
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);
    EXPECT_EQ(count("报销单表"), 0);
}

// Older receivables stored with more than two places are settled at fen, as the ledger
// collects them: the receipt, its line and the voucher carry whole-fen sums.
TEST_F(SettlementTest, OlderAmountsWithMorePlacesSettleAtFen) {
    db().exec("UPDATE WYZJ SET ZJ_JE = 10.005 WHERE ZJ_ID = ?", {receivable("01", "202403", 0, false)});
    receivable("01", "202404", 20, false);
    db().exec("UPDATE WYZJ SET ZJ_JE = 12.345 WHERE ZJ_ID = ?", {receivable("06", "202406", 0, true)});
    const SettlementRun run = plannedRun(zh_);
    ASSERT_TRUE(run.receipt);
    EXPECT_EQ(run.receipt->total.toString(), "30.01");
    ASSERT_TRUE(run.voucher);
    EXPECT_EQ(run.voucher->total().toString(), "12.35");
    const SettlementOutcome out = ExecuteSettlement(db(), run);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY = '202403' AND ZJ_JE = 10.01 AND ZJ_SKRQ = '2024-05-20'"), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '00000001' AND 金额 = 30.01"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '00000001' AND 金额 = 30.01"), 1);
    EXPECT_EQ(count("报销单明细 WHERE 金额 = 12.35"), 1);
}

// Whatever stops a run stops it whole: nothing of the receivables, the receipt, the voucher or
// the settled flag is written, and the clerk is told why.
TEST_F(SettlementTest, ARefusedRunWritesNothing) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    struct Case {
        const char* name;
        std::function<void(Db&)> meanwhile;  // on a second workstation, after the screen listed the rows
        const char* says;
        SettlementOutcome::Refusal refusal;
        bool beforeListing = false;  // the change is there when the screen lists the rows
    };
    const Case cases[] = {
        {"a touched month is closed", [](Db& d) { d.exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202405')"); },
         "已封帐", SettlementOutcome::Refusal::Other},
        {"the collection date is closed",
         [](Db& d) { d.exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-31')"); }, "您所输入的收款日期已封帐",
         SettlementOutcome::Refusal::Other},
        {"the receipt number was taken",
         [](Db& d) { d.exec("UPDATE 票据 SET 开票日期 = '2024-05-19' WHERE 票据编号 = '00000001'"); }, "00000001",
         SettlementOutcome::Refusal::Receipt},
        {"a month was collected meanwhile",
         [](Db& d) { d.exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-05-19' WHERE ZJ_CNY = '202404'"); }, "202404",
         SettlementOutcome::Refusal::Rows},
        {"a month was deleted meanwhile", [](Db& d) { d.exec("DELETE FROM WYZJ WHERE ZJ_CNY = '202410'"); }, "",
         SettlementOutcome::Refusal::Rows},
        {"a month to collect has a receipt issued before payment",
         [](Db& d) { d.exec("UPDATE WYZJ SET 发票号码 = '00000077', 票据入库单编号 = 'SJ01' WHERE ZJ_CNY = '202403'"); },
         "已预开票据00000077", SettlementOutcome::Refusal::Other, true},
        // A row without a valid month lies in every closed month of its office.
        {"a row without a valid month, its office closed before the months settled",
         [](Db& d) {
             d.exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')");
             d.exec("UPDATE WYZJ SET ZJ_CNY = '2024年10月' WHERE ZJ_CNY = '202410'");
         },
         "应收（2024年10月 物业管理费 100.00）所属月份已封帐，不能结账处理!", SettlementOutcome::Refusal::Other, true},
        {"a month to close has no amount", [](Db& d) { d.exec("UPDATE WYZJ SET ZJ_JE = NULL WHERE ZJ_CNY = '202407'"); },
         "没有金额", SettlementOutcome::Refusal::Other, true},
        {"a paid month was refunded before",
         [](Db& d) { d.exec("UPDATE WYZJ SET ZJ_TKRQ = '2024-05-01' WHERE ZJ_CNY = '202406'"); }, "已于2024-05-01退款",
         SettlementOutcome::Refusal::Other, true},
        // A month the bank has not answered for yet is the bank's to collect.
        {"a month to collect is in a bank withholding batch", [this](Db& d) { withhold(d, "202404"); },
         "以下应收已在银行扣缴单中，由银行代收，不能结账，本次结账未保存：\n长江路号101室 张三 202404 物业管理费 100.00（扣缴单 东城管理处202403-",
         SettlementOutcome::Refusal::Other, true},
        {"a month to close was taken into a bank withholding batch meanwhile", [this](Db& d) { withhold(d, "202407"); },
         "202407 物业管理费 100.00（扣缴单", SettlementOutcome::Refusal::Other},
        {"a month to delete was taken into a bank withholding batch meanwhile", [this](Db& d) { withhold(d, "202410"); },
         "202410 物业管理费 100.00（扣缴单", SettlementOutcome::Refusal::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM WYZJ");
        db().exec("DELETE FROM 封帐");
        db().exec("UPDATE 票据 SET 开票日期 = NULL");
        marchToOctober();
        if (c.beforeListing) c.meanwhile(db());
        const SettlementRun run = plannedRun(zh_);
        if (!c.beforeListing) c.meanwhile(*openSecond());
        const QStringList before = SettleSnapshot(db());
        const SettlementOutcome out = ExecuteSettlement(db(), run);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.refusal, c.refusal);
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.says))) << out.message.toStdString();
        EXPECT_EQ(SettleSnapshot(db()), before);
    }
}

// A settlement whose COMMIT fails says that nothing was written only where the database undid
// it; where the program cannot learn what became of it, it says so alone (stored, the
// household is settled and its receipt issued).
TEST_F(SettlementTest, ASettlementWhoseCommitFailsSaysWhatTheDatabaseHolds) {
    marchToOctober();
    const SettlementRun run = plannedRun(zh_);
    auto second = openSecond();
    for (const CommitFault& f : CommitFaultsOf(db())) {
        SCOPED_TRACE(f.name);
        CommitFaultScope fault(db(), *second, f, "WYZJ");
        const SettlementOutcome out = ExecuteSettlement(db(), run);
        fault.end();
        EXPECT_FALSE(out.ok);
        if (f.unknown) EXPECT_EQ(out.message, kCommitUnknownText);
        else EXPECT_TRUE(out.message.startsWith("结账失败，没有写入任何数据：")) << out.message.toStdString();
        EXPECT_EQ(IsHouseholdSettled(db(), zh_), f.stored);
        EXPECT_EQ(count("票据 WHERE 票据编号 = '00000001' AND 开票日期 = '2024-05-20'"), f.stored ? 1 : 0);
        EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-05-20'"), f.stored ? 2 : 0);
    }
}

// Two workstations settle one household from the same listing: the first wins, the second is
// told and writes nothing (no second voucher, no second receipt).
TEST_F(SettlementTest, TwoWorkstationsSettleOneHousehold) {
    marchToOctober();
    SettlementRun first = plannedRun(zh_);
    SettlementRun second = first;
    second.receipt->number = "00000002";
    second.receipt->receiptId = receiptId("00000002");
    auto other = openSecond();
    ASSERT_TRUE(ExecuteSettlement(*other, first).ok);
    const QStringList after = SettleSnapshot(db());
    const SettlementOutcome out = ExecuteSettlement(db(), second);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.refusal, SettlementOutcome::Refusal::Rows);
    EXPECT_EQ(SettleSnapshot(db()), after);
    EXPECT_EQ(count("报销单表"), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '00000002' AND 开票日期 IS NULL"), 1);
}

// "无票据管理": the number typed by hand goes onto the collected rows with its pseudo-book; no
// receipt row changes; the number is checked.
TEST_F(SettlementTest, ANumberTypedByHand) {
    receivable("01", "202403", 100, false);
    SettlementRun run = plannedRun(zh_);
    run.receipt->managedBook = false;
    run.receipt->number = " WL20240001 ";
    ASSERT_TRUE(CheckSettlementReceipt(db(), *run.receipt, "D01").message.isEmpty());
    SettlementRun typedName = run;  // the issuer box holds a name typed in: refused on this road too
    typedName.receipt->issuer = "随便谁";
    const SettlementOutcome refused = ExecuteSettlement(db(), typedName);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "开票人“随便谁”不是本部门在岗的员工，请从列表中选择");
    ASSERT_TRUE(ExecuteSettlement(db(), run).ok);
    EXPECT_EQ(count("WYZJ WHERE 发票号码 = 'WL20240001' AND 票据入库单编号 = '无票据管理(联网开票)' AND ZJ_SKRQ = '2024-05-20'"), 1);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), 0);

    SettlementReceipt again = *run.receipt;
    const struct {
        QString number;
        QString says;
    } cases[] = {{"   ", "输入票据编号"}, {"WL2024 0002", "“票据编号”中间有空格，编号中不能有空格。"},
                 {"WL20240001", "票据编号WL20240001已经用于其他应收款的收款，请核对后重新输入"}};
    for (const auto& c : cases) {
        again.number = c.number;
        const ReceiptCheck check = CheckSettlementReceipt(db(), again, "D01");
        EXPECT_EQ(check.message, c.says);
        EXPECT_EQ(check.field, ReceiptCheck::Field::Number);
    }

    // A number checked on the screen and used on another workstation before 结账确定: refused, nothing written.
    receivable("01", "202404", 100, false);
    SettlementRun second = plannedRun(zh_);
    second.receipt->managedBook = false;
    second.receipt->number = "WL20240002";
    ASSERT_TRUE(CheckSettlementReceipt(db(), *second.receipt, "D01").message.isEmpty());
    const qint64 other = MakeHousehold(db(), {.room = room_, .name = "李四"});
    MakeReceivable(*openSecond(), {.household = other, .item = "01", .month = "202403", .amount = Money::Yuan(50),
                                   .state = ReceivableSpec::Collected, .collectedOn = "2024-05-19",
                                   .book = kTypedReceiptBook, .receiptNo = "WL20240002"});
    const SettlementOutcome out = ExecuteSettlement(db(), second);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "票据编号WL20240002已经用于其他应收款的收款，请核对后重新输入");
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202404' AND ZJ_SKRQ IS NULL", {zh_}), 1);
}

// Rows as the upgrade left them: one of an item code no registered code matches (and on SQLite
// one whose amount is a text) are named before anything is settled, not taken for an item
// without a subject or for a row another workstation changed; nothing is written.
TEST_F(SettlementTest, RowsTheUpgradeLeftAreNamedBeforeAnythingIsSettled) {
    DropConformTriggers(db());  // the rows as the upgrade left them
    const qint64 noItem = receivable("01", "202403", 100, false);
    db().exec("UPDATE WYZJ SET ZJ_LX = 'ＺＺ' WHERE ZJ_ID = ?", {noItem});
    const qint64 text = receivable("01", "202404", 100, false);
    if (!isPostgres()) db().exec("UPDATE WYZJ SET ZJ_JE = '100元' WHERE ZJ_ID = ?", {text});
    receivable("01", "202405", 100, true);
    const QStringList before = SettleSnapshot(db());
    const SettlementRun run = plannedRun(zh_);
    const QString words = CheckSettlementRows(db(), run);
    EXPECT_TRUE(words.startsWith("以下应收有升级数据库时未能整理的值（见数据整理记录），不能结账：")) << words.toStdString();
    EXPECT_NE(words.indexOf(" 202403 100.00：收费项目代码“ＺＺ”不是登记的收费项目代码"), -1) << words.toStdString();
    EXPECT_EQ(words.indexOf(" 202404 物业管理费：应收金额“100元”不是能识别的金额") != -1, !isPostgres()) << words.toStdString();
    const SettlementOutcome out = ExecuteSettlement(db(), run);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, words);
    EXPECT_EQ(SettleSnapshot(db()), before);
}

// Two workstations collect on one number typed by hand at the same moment, for two households:
// both passed the screen's test before either stored. The first stores; the second waits for it
// (PostgreSQL: on the number; SQLite: on the file) and is refused in words naming the number,
// with nothing written.
TEST_F(SettlementTest, ANumberTypedByHandOnTwoWorkstationsAtOnceIsStoredOnce) {
    const qint64 zhang = receivable("01", "202403", 100, false);
    const qint64 li = MakeHousehold(db(), {.room = room_, .name = "李四"});
    MakeReceivable(db(), {.household = li, .item = "01", .month = "202403", .amount = Money::Yuan(50)});
    SettlementRun second = plannedRun(li);
    second.receipt->managedBook = false;
    second.receipt->number = "WL20240007";
    ASSERT_TRUE(CheckSettlementReceipt(db(), *second.receipt, "D01").message.isEmpty());

    std::atomic<bool> done{false};
    SettlementOutcome out;
    QString error;
    {
        Transaction first(db());
        ledger::Payment payment;
        payment.date = "2024-05-20";
        payment.method = "现金";
        payment.book = kTypedReceiptBook;
        payment.number = "WL20240007";
        ledger::Collect(db(), TestActor(), {{zhang, Money::Yuan(100), Money()}}, payment,
                        SettlementPeriods("01", "D01"));
        std::thread other([&] {
            try {
                std::unique_ptr<Db> conn = openSecond();
                out = ExecuteSettlement(*conn, second);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            done = true;
        });
        if (isPostgres()) {
            // Waiting on a lock, or (unguarded) through without one.
            std::unique_ptr<Db> watch = openSecond();
            EXPECT_TRUE(WaitFor([&] {
                return done || watch->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                             "AND wait_event_type = 'Lock'")
                                       .toInt() > 0;
            }));
        } else {
            awaitAnotherWaiting();
        }
        first.commit();
        other.join();
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(count("WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = 'WL20240007'", {kTypedReceiptBook}), 1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL", {li}), 1);
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 结账 = 1", {li}), 0);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.refusal, SettlementOutcome::Refusal::Other);
    EXPECT_EQ(out.message, isPostgres() ? "票据编号WL20240007已经用于其他应收款的收款（可能刚由其他工作站使用），本次收款没有保存，请核对后重新输入。"
                                        : "票据编号WL20240007已经用于其他应收款的收款，请核对后重新输入");
}

TEST_F(SettlementTest, ReceiptChecksInTheScreensOrder) {
    SettlementReceipt r;
    r.lines = {{"物业管理费", "摘要", Money::Yuan(1), "", "01"}};
    using F = ReceiptCheck::Field;
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").field, F::Number);
    r.book = "FP01";
    r.number = "00000001";
    r.receiptId = receiptId("00000001");
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").message, "请确定收款方式");
    r.method = "现金";
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").message, "请选择开票人");
    // Only staff in post of the department: a typed name, one who left, another department's.
    db().exec("INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('1010', '周离', '2024-01-31'), ('2001', '西城员', NULL)");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号) VALUES ('P02', '收费员', 'D02')");
    db().exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1010', 'P01', 0), ('2001', 'P02', 1)");
    for (const char* name : {"随便谁", "周离", "西城员"}) {
        r.issuer = QString::fromUtf8(name);
        EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").message,
                  QStringLiteral("开票人“%1”不是本部门在岗的员工，请从列表中选择").arg(name));
        EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").field, F::Issuer);
    }
    r.issuer = " 测试员 ";
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").message, "请确定收款人");
    r.payee = "西城员";
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").message, "收款人“西城员”不是本部门在岗的员工，请从列表中选择");
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").field, F::Payee);
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D02").message, "开票人“测试员”不是本部门在岗的员工，请从列表中选择");
    r.payee = "钱七";
    EXPECT_EQ(CheckSettlementReceipt(db(), r, "D01").message, "没有设置对应科目，请核对，不能处理结账");
    r.lines[0].subject = "510101";
    EXPECT_TRUE(CheckSettlementReceipt(db(), r, "D01").message.isEmpty());
}

// The settlement's receipt books: detailed invoice types only, own books then shared ones.
TEST_F(SettlementTest, ReceiptBooksOwnThenShared) {
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('FP02', '02'), ('FP09', '02')");
    db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY2', 'D02')");
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期) VALUES ('LY2', 'FP02', NULL), ('LY1', 'FP09', '2024-01-01')");
    db().exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02')");
    EXPECT_EQ(SettlementReceiptBooks(db(), "D01"), QStringList({"FP01 增值税普通发票", "FP02 增值税普通发票"}));
}

// Credits among the arrears are owed to the household: an item whose unpaid months before the
// settlement net to a credit is paid back on the voucher (its rows closed and tied to it), and
// no receipt ever goes below zero.
TEST_F(SettlementTest, CreditsAmongTheArrearsArePaidBackOnTheVoucher) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, int, bool>> rows;  // item, month, yuan, paid
        std::optional<int> receipt;  // the arrears receipt's amount; none
        int voucher;                 // the voucher's total
    } cases[] = {
        {"one item nets to a credit", {{"01", "202403", 100, false}, {"01", "202404", -150, false}}, std::nullopt, 50},
        {"a credit of another item", {{"01", "202403", 100, false}, {"06", "202403", -150, false}, {"01", "202405", 200, true}},
         100, 350},
        {"a credit inside an item's arrears", {{"01", "202403", 100, false}, {"01", "202404", -30, false}}, 70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM WYZJ");
        db().exec("DELETE FROM 报销单明细");
        db().exec("DELETE FROM 报销单表");
        db().exec("UPDATE 票据 SET 开票日期 = NULL, 收款日期 = NULL, 金额 = NULL");
        db().exec("DELETE FROM 票据开票数据");
        for (const auto& [item, month, yuan, paid] : c.rows) receivable(item, month, yuan, paid);
        const SettlementRun run = plannedRun(zh_);
        ASSERT_EQ(run.receipt.has_value(), c.receipt.has_value());
        if (c.receipt) EXPECT_EQ(run.receipt->total, Money::Yuan(*c.receipt));
        const SettlementOutcome out = ExecuteSettlement(db(), run);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(count("票据 WHERE 金额 < 0"), 0);
        if (c.receipt) EXPECT_EQ(count("票据 WHERE 票据编号 = '00000001' AND 金额 = ?", {*c.receipt}), 1);
        EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(金额) FROM 报销单明细")), Money::Yuan(c.voucher));
        // Every row of the household is settled or collected: nothing is left owing.
        EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NULL AND ZJ_JZRQ IS NULL"), 0);
        EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NULL AND ZJ_JE < 0 AND 退款凭证编号 IS NULL AND ZJ_CNY < '202405'"), 0);
    }
}

// The refund voucher pays what the settlement refunds: an edited voucher of another total, or
// one without lines, stops the run in words with nothing written.
TEST_F(SettlementTest, TheVoucherPaysExactlyTheRefunds) {
    marchToOctober();
    const SettlementRun planned = plannedRun(zh_);
    ASSERT_EQ(planned.voucher->total(), Money::Yuan(200));
    const std::function<void(SettlementRun&)> edits[] = {
        [](SettlementRun& r) { r.voucher->lines[0].amount = Money::Yuan(1); },
        [](SettlementRun& r) { r.voucher->lines.clear(); },
        [](SettlementRun& r) { r.voucher.reset(); },
    };
    const QStringList before = SettleSnapshot(db());
    for (const auto& edit : edits) {
        SettlementRun run = planned;
        edit(run);
        const SettlementOutcome out = ExecuteSettlement(db(), run);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.message.contains("应退金额 200.00")) << out.message.toStdString();
        EXPECT_EQ(SettleSnapshot(db()), before);
    }
}

// Months paid ahead of 5.00 and -10.00 net to a debit of 5.00: the run refuses in words, with
// nothing written, instead of storing a voucher of -5.00 and leaving the debit uncollected.
TEST_F(SettlementTest, PaidAheadMonthsNettingToADebitAreRefusedInWords) {
    receivable("01", "202406", 5, true);
    receivable("01", "202407", -10, true);
    SettlementRun run = plannedRun(zh_);
    const QString check = CheckSettlementVoucher(run);
    EXPECT_TRUE(check.contains("该户应补交 5.00")) << check.toStdString();
    const QStringList before = SettleSnapshot(db());
    const SettlementOutcome out = ExecuteSettlement(db(), run);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("该户应补交 5.00")) << out.message.toStdString();
    EXPECT_EQ(SettleSnapshot(db()), before);
    EXPECT_EQ(count("报销单表"), 0);
}

// Rows paid back that net to exactly 0.00 (months paid ahead of 5.00 and -5.00, or a paid-ahead
// credit against an unpaid one among the arrears) are closed against each other: no voucher
// is stored, the paid rows read refunded on the day of the work without one, and the money
// invariants hold.
TEST_F(SettlementTest, RowsPaidBackThatNetToZeroAreClosedWithoutAVoucher) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, int, bool>> rows;  // item, month, yuan, paid
        int refunded;  // the paid rows refunded
    } cases[] = {
        {"months paid ahead", {{"01", "202406", 5, true}, {"01", "202407", -5, true}}, 2},
        {"a paid-ahead credit against an unpaid one", {{"01", "202403", -5, false}, {"06", "202406", -5, true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM WYZJ");
        for (const auto& [item, month, yuan, paid] : c.rows) receivable(item, month, yuan, paid);
        const SettlementRun run = plannedRun(zh_);
        EXPECT_EQ(SettlementPayBack(run.rows), Money());
        const SettlementOutcome out = ExecuteSettlement(db(), run);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(count("报销单表"), 0);
        EXPECT_EQ(count("WYZJ WHERE 退款凭证编号 IS NOT NULL"), 0);
        EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ IS NOT NULL AND ZJ_TKRQ = '2024-08-10' AND ZJ_JZRQ = '2024-05-20'"), c.refunded);
        EXPECT_EQ(count("WYZJ WHERE ZJ_JZRQ IS NULL"), 0);
        EXPECT_TRUE(ledger::InvariantBreaches(db()).isEmpty()) << ledger::InvariantBreaches(db()).join("\n").toStdString();
    }
}

// A household that moved out in a period since closed is settled with its move-out date as
// the settlement date: the closed period is tested on the dates of the work (the collection,
// the refund, the day the settlement is made), not on the move-out date the rows record.
TEST_F(SettlementTest, AMoveOutInAClosedPeriodIsSettledOnTheDayOfTheWork) {
    marchToOctober();
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-20')");
    SettlementRun run = plannedRun(zh_);
    run.receipt->collectDate = QDate(2024, 5, 21);
    const SettlementOutcome out = ExecuteSettlement(db(), run);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY IN ('202407', '202408') AND ZJ_JZRQ = '2024-05-20' AND ZJ_TZRQ = '2024-08-10'"), 2);
    // The day of the work closed: refused.
    db().exec("DELETE FROM WYZJ");
    marchToOctober();
    db().exec("UPDATE 票据 SET 开票日期 = NULL, 收款日期 = NULL");
    db().exec("DELETE FROM 票据开票数据");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-08-10')");
    run = plannedRun(zh_);
    run.receipt->collectDate = QDate(2024, 8, 11);
    const QStringList before = SettleSnapshot(db());
    EXPECT_FALSE(ExecuteSettlement(db(), run).ok);
    EXPECT_EQ(SettleSnapshot(db()), before);
}

// The arrears a settlement collects carry their tax as the desk's collection does: on the
// receipt line, worked out on the line's whole amount at the item's rate, and in each row's net
// income (收入), its share of the line's. Two settlements and a desk collection of 866.16 each
// at 6 %: both reports read the tax of all three, 49.03 each, also of the settlement that
// collects two months of 433.08 on one line (taxed row by row, 24.51 and 24.51).
TEST_F(SettlementTest, ArrearsCollectedByASettlementCarryTheirTaxAsTheDesksDo) {
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率, 应税科目) VALUES ('01', '01', 6, '222101')");
    const auto household = [&](const char* room, const char* name) {
        return MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building_, .room = room, .word = "室"}), .name = name});
    };
    const auto owes = [&](qint64 zh, const char* month, const char* amount) {
        return MakeReceivable(db(), {.household = zh, .month = month, .amount = Money::Parse(QString::fromLatin1(amount)), .nature = "01",
                                     .office = "01"});
    };
    const qint64 li = household("102", "李四"), wang = household("103", "王五");
    owes(zh_, "202403", "866.16");
    const qint64 march = owes(li, "202403", "433.08"), april = owes(li, "202404", "433.08");
    const qint64 desk = owes(wang, "202403", "866.16");

    ASSERT_TRUE(ExecuteSettlement(db(), plannedRun(zh_)).ok);
    SettlementRun second = plannedRun(li);
    ASSERT_TRUE(second.receipt);
    second.receipt->number = "00000002";
    second.receipt->receiptId = receiptId("00000002");
    const SettlementOutcome out = ExecuteSettlement(db(), second);
    ASSERT_TRUE(out.ok) << out.message.toStdString();

    const CollectResult desked = deskCollect(wang, "王五", desk, "00000003", "866.16");
    ASSERT_TRUE(desked.ok) << desked.message.toStdString();

    // The settlement's receipt and line as the desk's: 税率, 税额 and 应税科目; the rows' shares.
    EXPECT_EQ(count("票据 WHERE 票据编号 IN ('00000001', '00000002', '00000003') AND 金额 = 866.16 AND 税额 = 49.03"), 3);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 IN ('00000001', '00000002', '00000003') AND 金额 = 866.16 AND 税额 = 49.03 "
                    "AND 税率 = 0.06 AND 应税科目 = '222101'"),
              3);
    const auto income = [&](qint64 id) { return Money::FromVariant(db().scalar("SELECT 收入 FROM WYZJ WHERE ZJ_ID = ?", {id})); };
    EXPECT_EQ((income(march) + income(april)).toString(2), "817.13");

    CollectionSummaryRun summary;
    summary.offices = {{"01", "东城管理处"}};
    summary.items = ReportFilter::Of({"01"});
    summary.dates = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
    summary.deptCode = "D01";
    const std::vector<CollectionSummaryRow> rows = SummarizeCollections(db(), summary);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].itemName, "物业管理费");
    EXPECT_EQ(rows[0].amount.toString(2), "2598.48");
    EXPECT_EQ(rows[0].tax().toString(2), "147.09");

    const MonthlyRun run = RunMonthlyReport(db(), MayOfItem01());
    ASSERT_FALSE(run.problem) << run.problem->text.toStdString();
    ASSERT_TRUE(run.report);
    ASSERT_FALSE(run.report->rows.empty());
    EXPECT_EQ(run.report->rows[0][MonthlyCol::当月税额].text(), "147.09");
    EXPECT_EQ(run.report->rows[0][MonthlyCol::实收合计].text(), "2598.48");
}

// A settlement's receipt names its household's office, as the desk's does: 收款汇总表 under
// 按管理项目统计 counts it for the office, and once the office closes the month 票据查询 refuses
// its void and its reopening as it refuses the desk's. A receipt that names no office (an
// older row) is closed by its receivables' office.
TEST_F(SettlementTest, ASettlementsReceiptNamesItsOffice) {
    receivable("01", "202403", 100, false);
    ASSERT_TRUE(ExecuteSettlement(db(), plannedRun(zh_)).ok);
    EXPECT_EQ(db().scalar("SELECT 管理处 FROM 票据 WHERE 票据编号 = '00000001'").toString(), "01");

    CollectionSummaryRun summary;
    summary.offices = {{"01", "东城管理处"}};
    summary.dates = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
    summary.option = int(CountingOption::ByOffice);
    summary.deptCode = "D01";
    EXPECT_EQ(SumCollectionRows(SummarizeCollections(db(), summary)).amount.toString(2), "100.00");

    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202405')");
    const LookupTarget t{receiptId("00000001"), "FP01", "00000001", {}, "D01"};
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "naming no office" : "naming its office");
        if (older) db().exec("UPDATE 票据 SET 管理处 = NULL WHERE 票据编号 = '00000001'");
        const LookupOutcome voided = VoidLookupReceipt(db(), t, QDate(2024, 6, 3), "填错", "测试员");
        EXPECT_TRUE(voided.closedPeriod);
        EXPECT_EQ(voided.message, "开票日期小于封帐日期，不能作废！");
        const LookupOutcome reopened = ReopenLookupReceipt(db(), t);
        EXPECT_TRUE(reopened.closedPeriod);
        EXPECT_EQ(reopened.message, "开票日期小于封帐日期，不能重开票据！");
        EXPECT_EQ(count("票据 WHERE 票据编号 = '00000001' AND 作废日期 IS NULL AND 开票日期 = '2024-05-20'"), 1);
        EXPECT_EQ(count("WYZJ WHERE 发票号码 = '00000001' AND ZJ_SKRQ = '2024-05-20'"), 1);
    }
}

// Every collected fen is in both collection reports: two settlements and a desk collection of
// 866.16 each at 6 %, one settlement on a number typed by hand (WL20240002, which no receipt
// row holds). 收款汇总表 and 收款日报表 count all three with their tax, under 不分部门统计 and
// 按管理项目统计; the daily report lists the typed number on its row.
TEST_F(SettlementTest, ArrearsCollectedOnATypedNumberAreInBothCollectionReports) {
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率, 应税科目) VALUES ('01', '01', 6, '222101')");
    const auto household = [&](const char* room, const char* name) {
        return MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building_, .room = room, .word = "室"}), .name = name});
    };
    const qint64 li = household("102", "李四"), wang = household("103", "王五");
    for (qint64 zh : {zh_, li})
        MakeReceivable(db(), {.household = zh, .month = "202403", .amount = Money::Parse(u"866.16"), .nature = "01"});
    const qint64 desk = MakeReceivable(db(), {.household = wang, .month = "202403", .amount = Money::Parse(u"866.16"), .nature = "01"});
    ASSERT_TRUE(ExecuteSettlement(db(), plannedRun(zh_)).ok);
    SettlementRun typed = plannedRun(li);
    typed.receipt->managedBook = false;
    typed.receipt->number = "WL20240002";
    const SettlementOutcome out = ExecuteSettlement(db(), typed);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    const CollectResult desked = deskCollect(wang, "王五", desk, "00000002", "866.16");
    ASSERT_TRUE(desked.ok) << desked.message.toStdString();

    for (CountingOption option : {CountingOption::AllOfDepartment, CountingOption::ByOffice}) {
        SCOPED_TRACE(int(option));
        CollectionSummaryRun summary;
        summary.offices = {{"01", "东城管理处"}};
        summary.items = ReportFilter::Of({"01"});
        summary.dates = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
        summary.option = int(option);
        summary.deptCode = "D01";
        const CollectionSummaryTotals sums = SumCollectionRows(SummarizeCollections(db(), summary));
        EXPECT_EQ(sums.amount.toString(2), "2598.48");
        EXPECT_EQ(sums.tax.toString(2), "147.09");

        DailyCollectionRun daily;
        static_cast<ReportRun&>(daily) = summary;
        const DailyCollectionRows rows = ListDailyCollections(db(), daily);
        const DailyCollectionTotals day = SumDailyCollections(rows);
        EXPECT_EQ(day.amount.toString(2), "2598.48");
        EXPECT_EQ(day.tax.toString(2), "147.09");
        int typedRows = 0;
        for (const DailyCollectionRow& r : rows)
            if (r.number == "WL20240002") {
                ++typedRows;
                EXPECT_EQ(r.book, kTypedReceiptBook);
                EXPECT_EQ(r.amount.value_or(Money()).toString(2), "866.16");
                EXPECT_EQ(r.tax.value_or(Money()).toString(2), "49.03");
                EXPECT_EQ(r.cashier, "测试员");
            }
        EXPECT_EQ(typedRows, 1);
    }
}

// Only the rows a settlement collects take shares of their line's net income: the household's
// rows of the item are also kept (paid before), closed and deleted. The two months collected on
// the line of 866.16 record its 817.13, and the monthly report reads its tax of 49.03.
TEST_F(SettlementTest, OnlyTheCollectedRowsShareTheirLinesIncome) {
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率, 应税科目) VALUES ('01', '01', 6, '222101')");
    const auto owes = [&](const char* month, bool paid) {
        return MakeReceivable(db(), {.household = zh_, .month = month, .amount = Money::Parse(u"433.08"),
                                     .state = paid ? ReceivableSpec::Collected : ReceivableSpec::Open,
                                     .collectedOn = "2024-01-10", .nature = "01",
                                     .income = paid ? std::optional<Money>(Money::Parse(u"408.57")) : std::nullopt});
    };
    const qint64 kept = owes("202402", true), march = owes("202403", false), april = owes("202404", false);
    const qint64 closed = owes("202406", false), deleted = owes("202409", false);
    const SettlementRun run = plannedRun(zh_);
    std::map<qint64, SettlementAction> actions;
    for (const SettlementRow& r : run.rows) actions[r.zjId] = r.action;
    ASSERT_EQ(actions[kept], SettlementAction::Keep);
    ASSERT_EQ(actions[march], SettlementAction::Collect);
    ASSERT_EQ(actions[closed], SettlementAction::Close);
    ASSERT_EQ(actions[deleted], SettlementAction::Delete);
    const SettlementOutcome out = ExecuteSettlement(db(), run);
    ASSERT_TRUE(out.ok) << out.message.toStdString();

    const auto income = [&](qint64 id) { return db().scalar("SELECT 收入 FROM WYZJ WHERE ZJ_ID = ?", {id}); };
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '00000001' AND 金额 = 866.16 AND 税额 = 49.03"), 1);
    EXPECT_EQ((Money::FromVariant(income(march)) + Money::FromVariant(income(april))).toString(2), "817.13");
    EXPECT_EQ(Money::FromVariant(income(kept)).toString(2), "408.57");
    EXPECT_TRUE(income(closed).isNull());

    const MonthlyRun report = RunMonthlyReport(db(), MayOfItem01());
    ASSERT_FALSE(report.problem) << report.problem->text.toStdString();
    ASSERT_TRUE(report.report);
    ASSERT_FALSE(report.report->rows.empty());
    EXPECT_EQ(report.report->rows[0][MonthlyCol::当月税额].text(), "49.03");
}
