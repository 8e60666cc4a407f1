// Rows as the upgrade left them (a value no rule could bring): the ledger names the row and the
// value on every transition of an open row, where it would otherwise say that another
// workstation took the row, and the free correction puts the value right.
#include "ledger/left_values.h"
#include "ledger/settlement.h"
#include "ledger/withholding.h"
#include "ledger_fixture.h"
#include <QSqlQuery>

using namespace ledger;

namespace {
ClosedPeriods LeftRules() { return NotTested(QStringLiteral("test: rows left by the upgrade")); }
}  // namespace

TEST_F(LedgerTest, ARowTheUpgradeLeftIsNamedOnEveryRoadAndPutRightByTheFreeCorrection) {
    DropConformTriggers(db());  // the rows as the upgrade left them
    const qint64 noItem = MakeReceivable(db(), {.household = zh_, .month = "202402"});
    db().exec("UPDATE WYZJ SET ZJ_LX = 'ＺＺ' WHERE ZJ_ID = ?", {noItem});
    const QList<RefusedRow> named = LeftInReceivables(db(), {noItem, MakeReceivable(db(), {.household = zh_})});
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].id, noItem);
    EXPECT_TRUE(named[0].label.endsWith(" 202402 100.00：收费项目代码“ＺＺ”不是登记的收费项目代码")) << named[0].label.toStdString();
    const Actor a = LedgerClerk();
    const auto refusal = [&](const std::function<void(Db&)>& act) {
        QString words;
        EXPECT_EQ(run([&](Db& d) {
                      try {
                          act(d);
                      } catch (const LedgerError& e) {
                          words = e.text();
                          throw;
                      }
                  }),
                  Refusal::LeftValue);
        EXPECT_EQ(words.indexOf("其他工作站"), -1) << words.toStdString();
        return words;
    };
    // The desk's road on the row of no registered item, as the clerk saw it listed.
    EXPECT_NE(refusal([&](Db& d) {
                  Collect(d, a, {{noItem, Money::Yuan(100), Money()}}, {.date = "2024-02-10", .method = "现金"}, LeftRules());
              }).indexOf("收费项目代码“ＺＺ”不是登记的收费项目代码"),
              -1);
    if (isPostgres()) return;  // a column of numbers there holds no text: the rest is SQLite's

    // Each road on an open row whose amount is a text: the clerk saw 0.00, as every sum reads it.
    const auto left = [&] {
        const qint64 id = MakeReceivable(db(), {.household = zh_, .month = "202403"});
        db().exec("UPDATE WYZJ SET ZJ_JE = '50元' WHERE ZJ_ID = ?", {id});
        return id;
    };
    const struct {
        const char* road;
        std::function<void(Db&, qint64)> act;
    } roads[] = {
        {"desk", [&](Db& d, qint64 id) { Collect(d, a, {{id, Money(), Money()}}, {.date = "2024-03-10", .method = "现金"}, LeftRules()); }},
        {"reprice", [&](Db& d, qint64 id) { Reprice(d, a, {id, Money()}, Money::Yuan(50), LeftRules()); }},
        {"settlement", [&](Db& d, qint64 id) { SettleAsListed(d, a, {id, Money()}, false, "2024-03-31", "2024-03-31", LeftRules()); }},
        {"delete", [&](Db& d, qint64 id) { RemoveOpen(d, a, {id, Money()}, LeftRules()); }},
        {"bank", [&](Db& d, qint64 id) {
             const qint64 line = d.insertReturningId("INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES ('B1', 1, 0) RETURNING 扣缴清单ID");
             LinkToWithholdingLines(d, a, {{line, {{id, Money()}}}});
         }},
        {"notice", [&](Db& d, qint64) {
             LinkToNotice(d, a, 77, {.householdId = zh_, .itemCodes = {"01"}, .fromMonth = "202403", .toMonth = "202403"});
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        const qint64 id = left();
        const QStringList before = LedgerSnapshot(db(), {"WYZJ", "业主银行扣缴单清单"});
        QString words;
        EXPECT_EQ(run([&](Db& d) {
                      try {
                          r.act(d, id);
                      } catch (const LedgerError& e) {
                          words = e.text();
                          throw;
                      }
                  }),
                  Refusal::LeftValue);
        EXPECT_TRUE(words.startsWith("以下应收有升级数据库时未能整理的值（见数据整理记录），不能")) << words.toStdString();
        EXPECT_NE(words.indexOf(" 202403 物业费：应收金额“50元”不是能识别的金额"), -1) << words.toStdString();
        EXPECT_EQ(words.indexOf("其他工作站"), -1);
        EXPECT_EQ(LedgerSnapshot(db(), {"WYZJ", "业主银行扣缴单清单"}), before);
        db().exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {id});
    }

    // The free correction of the adjustment screens takes the row as it stands and writes a number.
    const qint64 id = left();
    const std::optional<Receivable> stored = ReadReceivable(db(), id);
    ASSERT_TRUE(stored);
    Receivable next = *stored;
    next.amount = Money::Yuan(50);
    EXPECT_EQ(run([&](Db& d) { Correct(d, a, *stored, next, LeftRules()); }), std::nullopt);
    EXPECT_EQ(db().scalar("SELECT typeof(ZJ_JE) || ':' || ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {id}).toString(), "integer:50");
    EXPECT_TRUE(LeftInReceivables(db(), {id}).isEmpty());
}
