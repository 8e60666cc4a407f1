#include "ledger/shares.h"
#include "ledger/withholding.h"
#include "common/values.h"

namespace ledger {

void AddShare(Db& db, const Actor& actor, const Seen& seen, Money add, const QString& remark,
              const QString& chargeNote, const ClosedPeriods& periods) {
    RequireTransaction(db, "AddShare");
    const QString action = QStringLiteral("增加分摊金额");
    RequireWholeFen(add, QStringLiteral("分摊金额"));
    const std::optional<Receivable> r = ReadReceivable(db, seen.zjId);
    const auto refuse = [&](Refusal reason) {
        throw LedgerError(reason,
                          QStringLiteral("以下应收已被其他工作站修改、收款或删除，本次%1未保存，请重新显示后再处理：\n").arg(action)
                              + QStringLiteral("应收 %1").arg(ReceivableNumberText(seen.zjId)),
                          {{QStringLiteral("WYZJ"), seen.zjId, QStringLiteral("应收 %1").arg(ReceivableNumberText(seen.zjId)),
                            reason}});
    };
    if (!r) refuse(Refusal::Gone);
    if (!r->isOpen() || r->amount != seen.amount) refuse(Refusal::Changed);
    if (periods.months.closed(db, r->month))
        throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，不能%2！").arg(r->month, action),
                          {{QStringLiteral("WYZJ"), seen.zjId, QStringLiteral("应收 %1").arg(ReceivableNumberText(seen.zjId)),
                            Refusal::ClosedPeriod}});
    RequireOutsideWithholding(db, {seen.zjId}, action);
    const Money amount = ToFen(r->amount) + add;
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = ?, ZJ_DX = ?, 备注 = COALESCE(备注, '') || ?, "
                           "费用说明 = COALESCE(费用说明, '') || ?, CZY_ID = ?, updatedate = ? WHERE ZJ_ID = ? AND ZJ_JE = ? "
                           "AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL AND ZJ_TKRQ IS NULL "
                           "AND 扣缴清单ID IS NULL"),
            {QVariant::fromValue(amount), AmountCapitals(amount), remark, chargeNote, actor.userCode, actor.nowText(), seen.zjId,
             QVariant::fromValue(seen.amount)});
    if (db.lastAffected() != 1) refuse(db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ZJ_ID = ?"), {seen.zjId})
                                           ? Refusal::Changed
                                           : Refusal::Gone);
}

std::optional<Seen> OpenReceivableOf(Db& db, qint64 householdId, const QString& itemCode, const QString& month) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = ? AND ZJ_CNY = ? "
                                         "AND ZL_ID IS NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_SKRQ IS NULL "
                                         "AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL AND ZJ_TKRQ IS NULL AND 扣缴清单ID IS NULL "
                                         "ORDER BY ZJ_ID LIMIT 1"),
                          {householdId, itemCode, month});
    if (!q.next()) return std::nullopt;
    return Seen{q.value(0).toLongLong(), Money::FromVariant(q.value(1))};
}

}  // namespace ledger
