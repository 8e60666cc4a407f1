/*
 * Closes receivable rows (WYZJ) for a settlement, each write conditional on the row still being as
 * the caller saw it. SettleAsListed is the core: it tests existence, closed periods and
 * withholding, then stamps the row with one guarded UPDATE. PayBackCredit adds a voucher number to
 * an unpaid row closed that way, and SettleNetZero closes a group whose amounts cancel out,
 * refunding its paid rows first. Everything runs in the caller's transaction, so a refusal partway
 * leaves earlier writes for the caller to roll back.
 */
#include "ledger/settlement.h"
#include "ledger/internal.h"
#include "ledger/left_values.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include "common/values.h"
#include <QSqlQuery>

namespace ledger {

namespace {
QString SettleRowLabel(Db& db, qint64 zjId) { return ReceivableLabel(db, zjId); }

// For Changed, RequireNoLeftValues gets the first say, so its own refusal can replace the general
// one. `text` must hold a %1, which takes the row's label.
[[noreturn]] void SettleThrow(Db& db, qint64 zjId, Refusal reason, const QString& text) {
    if (reason == Refusal::Changed) RequireNoLeftValues(db, {zjId}, QStringLiteral("结帐"));
    const QString label = SettleRowLabel(db, zjId);
    throw LedgerError(reason, text.arg(label), {RefusedRow{QStringLiteral("WYZJ"), zjId, label, reason}});
}
}  // namespace

void SettleAsListed(Db& db, const Actor& actor, const Seen& seen, bool paid, const QString& date,
                    const QString& adjustDate, const ClosedPeriods& periods) {
    RequireTransaction(db, "SettleAsListed");
    // Read for existence and month only; the amount and the state are left to the UPDATE, which
    // tests them at the moment of writing.
    const std::optional<Receivable> r = ReadReceivable(db, seen.zjId);
    if (!r)
        throw LedgerError(Refusal::Gone, QStringLiteral("应收 %1 已不存在，本次结帐未保存。").arg(ReceivableNumberText(seen.zjId)),
                          {RefusedRow{QStringLiteral("WYZJ"), seen.zjId, ReceivableNumberText(seen.zjId), Refusal::Gone}});
    if (periods.months.monthClosed(db, r->month))
        SettleThrow(db, seen.zjId, Refusal::ClosedPeriod, QStringLiteral("应收（%1）所属月份已封帐，不能结帐！"));
    // The day of the work: `date` records when the rows fell due (a move-out long past).
    const QString work = adjustDate.isEmpty() ? date : adjustDate;
    // With `date` 2024-03-31 and `adjustDate` 2024-06-05, 2024-06-05 is tested.
    if (periods.dates.closed(db, work))
        SettleThrow(db, seen.zjId, Refusal::ClosedPeriod,
                    QStringLiteral("日期 ") + work.left(10) + QStringLiteral(" 已封帐，不能结帐应收（%1）！"));
    // An unpaid row in a bank withholding line is the bank's to collect, not to close.
    if (!paid) RequireOutsideWithholding(db, {seen.zjId}, QStringLiteral("结帐"));
    // An unpaid row is closed only while open: a row on a receipt issued before payment goes
    // with its receipt (collected or voided first), or the receipt could be neither.
    const QString state = paid ? QStringLiteral(" AND ZJ_SKRQ IS NOT NULL")
                               : QStringLiteral(" AND ") + states::OpenReceivable() + QStringLiteral(" AND ") +
                                     states::OutsideWithholding();
    // The amount seen and the expected state stand in the WHERE, so a row altered since it was
    // listed matches nothing and stays untouched.
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JZRQ = ?, ZJ_TZRQ = ?, CZY_ID = ?, interacted = 0, updatedate = ? "
                           "WHERE ZJ_ID = ? AND ZJ_JE = ? AND ") +
                states::Unsettled() + state,
            {date, TextOrNull(adjustDate), actor.userCode, actor.nowText(), seen.zjId, QVariant::fromValue(seen.amount)});
    if (db.lastAffected() != 1) {
        // Asked again because the row may have entered a withholding line after the first test;
        // that refusal says more than Changed.
        if (!paid) RequireOutsideWithholding(db, {seen.zjId}, QStringLiteral("结帐"));
        SettleThrow(db, seen.zjId, Refusal::Changed,
                    QStringLiteral("应收（%1）已被其他工作站修改、收款或结帐，本次结帐未保存，请重新显示后再处理。"));
    }
}

}  // namespace ledger

namespace ledger {

void PayBackCredit(Db& db, const Actor& actor, const Seen& seen, const QString& date, const QString& adjustDate,
                   const PaidBackOn& voucher, const ClosedPeriods& periods) {
    RequireTransaction(db, "PayBackCredit");
    TouchRefundVoucher(db, voucher.number());
    if (voucher.number().isEmpty())
        throw LedgerError(Refusal::Invalid, QStringLiteral("退还的款项没有报销单，本次结帐未保存。"));
    SettleAsListed(db, actor, seen, false, date, adjustDate, periods);
    // The row is already settled by now, so this asks only that it is uncollected and carries no
    // voucher yet; an existing number is never overwritten.
    db.exec(QStringLiteral("UPDATE WYZJ SET 退款凭证编号 = ? WHERE ZJ_ID = ? AND 退款凭证编号 IS NULL AND ") + states::Uncollected(),
            {voucher.number(), seen.zjId});
    if (db.lastAffected() != 1)
        SettleThrow(db, seen.zjId, Refusal::Changed,
                    QStringLiteral("应收（%1）已被其他工作站修改、收款或结帐，本次结帐未保存，请重新显示后再处理。"));
}

void SettleNetZero(Db& db, const Actor& actor, const std::vector<Seen>& refunds, const std::vector<Seen>& credits,
                   const QString& date, const QString& adjustDate, const ClosedPeriods& periods) {
    RequireTransaction(db, "SettleNetZero");
    // Credits are subtracted with their stored sign: refunds of 100.00 and 20.00 against a credit
    // of 120.00 give 0.00, but 80.00 against -80.00 gives 160.00 and is refused.
    Money net;
    for (const Seen& s : refunds) net += ToFen(s.amount);
    for (const Seen& s : credits) net -= ToFen(s.amount);
    if (!net.isZero())
        throw LedgerError(Refusal::Invariant,
                          QStringLiteral("退还的款项合计为 %1，不为零，须用报销单退款，本次结帐未保存。").arg(net.toString(2)));
    // The same choice of day as in SettleAsListed, so refund and settlement fall on one day.
    const QString day = adjustDate.isEmpty() ? date : adjustDate;
    const PaidBackOn netted = PaidBackOn::NoVoucher(QStringLiteral("closed against the settlement's other rows, netting to 0"));
    for (const Seen& s : refunds) {
        Refund(db, actor, s, day, netted, periods);
        // Passing true requires the collection date and the amount seen to be still on the row
        // after Refund.
        SettleAsListed(db, actor, s, true, date, adjustDate, periods);
    }
    for (const Seen& s : credits) SettleAsListed(db, actor, s, false, date, adjustDate, periods);
}

}  // namespace ledger
