#include "ledger/settlement.h"
#include "ledger/withholding.h"
#include "common/values.h"
#include <QSqlQuery>

namespace ledger {

namespace {
QString SettleRowLabel(Db& db, qint64 zjId) { return ReceivableLabel(db, zjId); }

[[noreturn]] void SettleThrow(Db& db, qint64 zjId, Refusal reason, const QString& text) {
    const QString label = SettleRowLabel(db, zjId);
    throw LedgerError(reason, text.arg(label), {RefusedRow{QStringLiteral("WYZJ"), zjId, label, reason}});
}
}  // namespace

void SettleAsListed(Db& db, const Actor& actor, const Seen& seen, bool paid, const QString& date,
                    const QString& adjustDate, const ClosedPeriods& periods) {
    RequireTransaction(db, "SettleAsListed");
    const std::optional<Receivable> r = ReadReceivable(db, seen.zjId);
    if (!r)
        throw LedgerError(Refusal::Gone, QStringLiteral("应收 %1 已不存在，本次结帐未保存。").arg(ReceivableNumberText(seen.zjId)),
                          {RefusedRow{QStringLiteral("WYZJ"), seen.zjId, ReceivableNumberText(seen.zjId), Refusal::Gone}});
    if (periods.months.closed(db, r->month))
        SettleThrow(db, seen.zjId, Refusal::ClosedPeriod, QStringLiteral("应收（%1）所属月份已封帐，不能结帐！"));
    for (const QString& value : {date, adjustDate}) {
        if (periods.dates.closed(db, value))
            SettleThrow(db, seen.zjId, Refusal::ClosedPeriod,
                        QStringLiteral("日期 ") + value.left(10) + QStringLiteral(" 已封帐，不能结帐应收（%1）！"));
    }
    // An unpaid row in a bank withholding line is the bank's to collect, not to close.
    if (!paid) RequireOutsideWithholding(db, {seen.zjId}, QStringLiteral("结帐"));
    const QString state = paid ? QStringLiteral(" AND ZJ_SKRQ IS NOT NULL")
                               : QStringLiteral(" AND ZJ_SKRQ IS NULL AND ZJ_TKRQ IS NULL AND 扣缴清单ID IS NULL");
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JZRQ = ?, ZJ_TZRQ = ?, CZY_ID = ?, interacted = 0, updatedate = ? "
                           "WHERE ZJ_ID = ? AND ZJ_JE = ? AND ZJ_JZRQ IS NULL") +
                state,
            {date, TextOrNull(adjustDate), actor.userCode, actor.nowText(), seen.zjId, QVariant::fromValue(seen.amount)});
    if (db.lastAffected() != 1) {
        if (!paid) RequireOutsideWithholding(db, {seen.zjId}, QStringLiteral("结帐"));
        SettleThrow(db, seen.zjId, Refusal::Changed,
                    QStringLiteral("应收（%1）已被其他工作站修改、收款或结帐，本次结帐未保存，请重新显示后再处理。"));
    }
}

}  // namespace ledger
