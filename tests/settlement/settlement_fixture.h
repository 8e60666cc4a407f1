#pragma once
#include "receipts/receipts.h"
#include "settlement/settlement.h"
#include "support/builders.h"
#include "support/db_fixture.h"

// An estate to settle: office 01 of department D01, a building with the household 张三 in room
// 101; items 01 物业管理费 and 06 公共能耗费; the detailed invoice type 02 with book FP01
// (00000001 to 00000005) issued to D01; the payment method 现金; the clerk 1001 测试员 in post
// with a bank card.
class SettlementTest : public DbTest {
protected:
    void SetUp() override;
    // A receivable of 张三 (collected on 2024-01-10 when `paid`).
    qint64 receivable(const QString& item, const QString& month, int yuan, bool paid);
    // The example of March to October 2024: March and April unpaid, May and June paid, the rest
    // unpaid; each month stored as `stored` says ("%1": the month itself).
    void marchToOctober(const QString& stored = QStringLiteral("%1"));
    // The run the screen makes for `zh` with the example's dates (settlement 2024-05-20,
    // adjustment 2024-08-10) and, when there are arrears, number 00000001 of FP01.
    SettlementRun plannedRun(qint64 zh);
    qint64 receiptId(const QString& number);
    // The desk collects `zjId` of `zh` (payer `payer`, item 01, 202403) at `amount` on number
    // `number` of FP01, on 2024-05-20, taxed as the office's settings say.
    CollectResult deskCollect(qint64 zh, const QString& payer, qint64 zjId, const QString& number, const QString& amount);
    // Another workstation (`on`) takes 张三's receivable of item 01 and `month` into a bank withholding batch.
    void withhold(Db& on, const QString& month);

    qint64 office_ = 0, building_ = 0, room_ = 0, zh_ = 0;
};
