/*
 * Closes an old receipt by writing the swap onto its 票据 row with one guarded UPDATE in the
 * caller's transaction. The receipt is read first, so that a missing, uncollected or period-closed
 * one gets a refusal of its own. The UPDATE then tests the open state again in its WHERE, and its
 * row count decides whether the swap took place.
 */
#include "ledger/swap.h"
#include "common/values.h"

namespace ledger {

void MarkSwapped(Db& db, const Actor& actor, const ReceiptKey& key, const SwapMark& mark, const ClosedPeriods& periods) {
    RequireTransaction(db, "MarkSwapped");
    Q_UNUSED(actor);
    const std::optional<Receipt> r = ReadReceipt(db, key);
    const QString label = QStringLiteral("票据%1（票据簿%2）").arg(key.number, key.book);
    if (!r)
        throw LedgerError(Refusal::Gone, label + QStringLiteral("不存在，本次调换未保存。"),
                          {RefusedRow{QStringLiteral("票据"), key.id, label, Refusal::Gone}});
    if (!r->收款日期)
        throw LedgerError(Refusal::Changed, label + QStringLiteral("开出后尚未收款，不能换票，请先收款。"),
                          {RefusedRow{QStringLiteral("票据"), r->id, label, Refusal::Changed}});
    if (ReceiptDateClosed(db, periods.dates, mark.on, *r))
        throw LedgerError(Refusal::ClosedPeriod, label + QStringLiteral("的换票日期 %1 已封帐，不能换票！").arg(mark.on.left(10)),
                          {RefusedRow{QStringLiteral("票据"), r->id, label, Refusal::ClosedPeriod}});
    // Either text alone selects the red-letter pair, and mark.date is then not written.
    const bool red = !mark.redBook.isEmpty() || !mark.redNumber.isEmpty();
    const QString set = red ? QStringLiteral("对应调换票据入库单 = ?, 对应调换票据编号 = ?") : QStringLiteral("内换日期 = ?");
    QVariantList ps;
    if (red) ps << mark.redBook << mark.redNumber;
    else ps << mark.date;
    ps << r->id;
    db.exec(QStringLiteral("UPDATE 票据 SET ") + set +
                QStringLiteral(" WHERE ID = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 退票日期 IS NULL "
                               "AND 收款日期 IS NOT NULL AND 内换日期 IS NULL AND 对应调换票据入库单 IS NULL "
                               "AND 对应调换票据编号 IS NULL"),
            ps);
    // No test above names a voided, returned or already swapped receipt: such a row, like one
    // changed since the read, fails the WHERE and gives a count of 0.
    if (db.lastAffected() != 1) {
        const QString l = QStringLiteral("票据%1（票据簿%2）").arg(r->number, r->book);
        throw LedgerError(Refusal::Changed, l + QStringLiteral("已换过票、已作废或已退票（可能是其他工作站刚刚处理），本次调换未保存。"),
                          {RefusedRow{QStringLiteral("票据"), r->id, l, Refusal::Changed}});
    }
}

}  // namespace ledger
