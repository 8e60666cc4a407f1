/*
 * Reads, rewrites and deletes single move-in charges, letting a write go ahead only if the row is
 * still open and equal to the charge the caller was shown. Both writers take the same path:
 * MoveInOpenSeen holds and compares the row, the month and withholding tests may refuse it, then
 * the statement runs with the open condition repeated in its WHERE. They need a surrounding
 * transaction, because the hold on the row ends with it.
 */
#include "ledger/movein.h"
#include "ledger/left_values.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include "common/values.h"
#include <QSqlQuery>
#include <cmath>

namespace ledger {

namespace {
// Starts with AND so that it can follow "WHERE ZJ_ID = ?", and takes no alias because the UPDATE
// and DELETE name WYZJ directly.
const QString kMoveInOpen = QStringLiteral(" AND ") + states::OpenReceivable();

struct MoveInRow {
    MoveInCharge charge;
    QString month;
    bool open = false;
    QString label;  // how a clerk knows it: "202406 公共维修基金 3580.00"
};

std::optional<MoveInRow> MoveInRead(Db& db, qint64 zjId) {
    // Charge, month and open state come from one statement, so they describe the same moment.
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_LX, w.实耗数, w.单价, w.ZJ_JE, w.票据类型, w.ZJ_CNY, CASE WHEN ") +
                              states::OpenReceivable(QStringLiteral("w")) +
                              QStringLiteral(" THEN 1 ELSE 0 END, (SELECT MIN(s.XM) FROM SETUPSFXM s WHERE s.DH = w.ZJ_LX) "
                                             "FROM WYZJ w WHERE w.ZJ_ID = ?"),
                          {zjId});
    if (!q.next()) return std::nullopt;
    MoveInRow r;
    r.charge.itemCode = TextOf(q.value(0));
    // A NULL quantity stays empty instead of becoming 0, since the comparison with `seen` tells
    // the two apart.
    if (!q.value(1).isNull()) r.charge.quantity = q.value(1).toDouble();
    if (!q.value(2).isNull()) r.charge.unitPrice = Money::FromVariant(q.value(2));
    r.charge.amount = Money::FromVariant(q.value(3));
    r.charge.receiptType = TextOf(q.value(4));
    r.month = TextOf(q.value(5));
    r.open = q.value(6).toInt() == 1;
    r.label = QStringLiteral("%1 %2 %3").arg(r.month, q.value(7).isNull() ? r.charge.itemCode : TextOf(q.value(7)),
                                            r.charge.amount.toString());
    return r;
}

// Takes the row and reads it: it must be open and hold `seen`.
MoveInRow MoveInOpenSeen(Db& db, qint64 zjId, const MoveInCharge& seen, const QString& action) {
    // Changes nothing, but as a write it makes other writers of the row wait until this
    // transaction ends, so what is read next still holds when the caller writes.
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_ID = ZJ_ID WHERE ZJ_ID = ?"), {zjId});
    const std::optional<MoveInRow> r = MoveInRead(db, zjId);
    const auto refuse = [&](Refusal why, const QString& label) {
        throw LedgerError(why,
                          QStringLiteral("以下应收已被其他工作站修改、收款或删除，本次%1未保存，请重新显示后再处理：\n").arg(action) +
                              label,
                          {{QStringLiteral("WYZJ"), zjId, label, why}});
    };
    // `refuse` always throws, so `r` holds a row from here on.
    if (!r) refuse(Refusal::Gone, QStringLiteral("应收 %1").arg(ReceivableNumberText(zjId)));
    if (!r->open || !(r->charge == seen)) {
        // Tried before the general refusal, so that a row with an unreadable value is reported by
        // that value and not as changed elsewhere. A row that matches `seen` skips this test,
        // which lets an unregistered item code be replaced.
        RequireNoLeftValues(db, {zjId}, action);
        refuse(Refusal::Changed, r->label);
    }
    return *r;
}

void MoveInTestMonth(Db& db, const ClosedPeriods& p, const MoveInRow& r, qint64 zjId, const QString& action) {
    // Tests the month read while the row was held, not one supplied by the caller.
    if (p.months.monthClosed(db, r.month))
        throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，不能%2！").arg(ClosedMonthText(r.month), action),
                          {{QStringLiteral("WYZJ"), zjId, r.label, Refusal::ClosedPeriod}});
}
}  // namespace

bool MoveInCharge::operator==(const MoveInCharge& o) const {
    // Comparing has_value first makes the dereferences valid: two empty quantities are equal,
    // while an empty one and 0 are not. NaN needs its own case because it never equals itself.
    const bool sameQuantity = quantity.has_value() == o.quantity.has_value() &&
                              (!quantity || *quantity == *o.quantity || (std::isnan(*quantity) && std::isnan(*o.quantity)));
    return itemCode == o.itemCode && sameQuantity && unitPrice == o.unitPrice && amount == o.amount &&
           receiptType == o.receiptType;
}

std::optional<MoveInCharge> ReadMoveInCharge(Db& db, qint64 zjId) {
    // Takes no hold and does not look at the open state; the writers check both again later.
    std::optional<MoveInRow> r = MoveInRead(db, zjId);
    if (!r) return std::nullopt;
    return r->charge;
}

void ReviseMoveInCharge(Db& db, const Actor& actor, qint64 zjId, const MoveInCharge& seen, const MoveInCharge& next,
                        const ClosedPeriods& periods) {
    RequireTransaction(db, "ReviseMoveInCharge");
    const QString action = QStringLiteral("修改进户收费");
    // The new values are checked before the row is touched, so bad input is refused without
    // holding it.
    RequireWholeFen(next.amount, QStringLiteral("进户收费金额"));
    if (next.itemCode.isEmpty()) throw LedgerError(Refusal::Invalid, QStringLiteral("进户收费没有收费项目，未保存。"));
    RequireQuantity(next.quantity, QStringLiteral("进户收费数量"));
    RequireChargeItem(db, next.itemCode);
    const MoveInRow r = MoveInOpenSeen(db, zjId, seen, action);
    // ZJ_CNY is not among the columns written below, so the stored month is the only one to test.
    MoveInTestMonth(db, periods, r, zjId, action);
    RequireOutsideWithholding(db, {zjId}, action);
    // ZJ_DX is derived from the same amount in the same statement, so figures and capitals cannot
    // drift apart. An empty quantity or unit price is written as NULL.
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_LX = ?, 实耗数 = ?, 单价 = ?, ZJ_JE = ?, ZJ_DX = ?, 票据类型 = ?, CZY_ID = ?, "
                           "updatedate = ? WHERE ZJ_ID = ?") +
                kMoveInOpen,
            {next.itemCode, next.quantity ? QVariant(*next.quantity) : QVariant(QMetaType::fromType<double>()),
             next.unitPrice ? QVariant::fromValue(*next.unitPrice) : QVariant(QMetaType::fromType<QString>()),
             QVariant::fromValue(next.amount), AmountCapitals(next.amount), TextOrNull(next.receiptType), actor.userCode,
             actor.nowText(), zjId});
    if (db.lastAffected() != 1) MoveInOpenSeen(db, zjId, seen, action);  // names the row
}

void RemoveMoveInCharge(Db& db, const Actor& actor, qint64 zjId, const MoveInCharge& seen, const ClosedPeriods& periods) {
    RequireTransaction(db, "RemoveMoveInCharge");
    Q_UNUSED(actor);
    const QString action = QStringLiteral("删除进户收费");
    const MoveInRow r = MoveInOpenSeen(db, zjId, seen, action);
    MoveInTestMonth(db, periods, r, zjId, action);
    RequireOutsideWithholding(db, {zjId}, action);
    // The open condition is repeated here, so a row that is not open is left in place and the
    // affected count shows it.
    db.exec(QStringLiteral("DELETE FROM WYZJ WHERE ZJ_ID = ?") + kMoveInOpen, {zjId});
    if (db.lastAffected() != 1) MoveInOpenSeen(db, zjId, seen, action);
}

}  // namespace ledger
