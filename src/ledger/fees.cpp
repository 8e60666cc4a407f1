/*
 * Records renovation fees against an issued receipt, refunds them, and guards receipts that carry
 * fees. A fee is tied to its receipt by book and number, and a refund voucher number on the fee
 * row marks it as refunded. The writing functions need the caller's transaction and throw
 * LedgerError on refusal, which leaves the undoing to the caller. Amounts read earlier are
 * compared again in the UPDATE, so a change by another workstation is refused instead of
 * overwritten.
 */
#include "ledger/fees.h"
#include "ledger/internal.h"
#include "common/values.h"
#include <QSqlQuery>

namespace ledger {

namespace {

QString FeeReceiptLabel(const QString& book, const QString& number) {
    return QStringLiteral("票据%1（票据簿%2）").arg(number, book);
}

// For refusals about a single fee, which is named by its id in the refused row.
[[noreturn]] void FeeThrow(Refusal reason, qint64 feeId, const QString& text) {
    throw LedgerError(reason, text, {RefusedRow{QStringLiteral("装修收款"), feeId, QStringLiteral("装修收款 %1").arg(feeId), reason}});
}

}  // namespace

// Returns the new fee ids in the order of the rows given; no rows give an empty list, though the
// receipt is still checked.
std::vector<qint64> RecordFees(Db& db, const Actor& actor, qint64 renovationId, const QString& book,
                               const QString& number, const std::vector<FeeRowWrite>& rows, bool printed,
                               const ClosedPeriods& periods) {
    RequireTransaction(db, "RecordFees");
    TouchReceipt(db, book, number);
    // The period is tested for the actor's today, since no collection date is passed in.
    if (periods.dates.closed(db, actor.todayText()))
        throw LedgerError(Refusal::ClosedPeriod,
                          QStringLiteral("收款日期 %1 已封帐，不能收费！").arg(actor.todayText()));
    // The receipt the fees are collected on: issued and not voided.
    if (!db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND ") + states::IssuedReceipt(),
                   {book, number}))
        throw LedgerError(Refusal::Changed, FeeReceiptLabel(book, number) +
                                                QStringLiteral("不是已开出未作废的票据，收费没有保存。"));
    std::vector<qint64> ids;
    for (const FeeRowWrite& x : rows) {
        // Rows are checked one at a time, so a bad third row throws after two were inserted; only
        // a rollback removes those.
        RequireWholeFen(x.amount, QStringLiteral("收费金额"));
        RequireQuantity(x.quantity, QStringLiteral("数量"));
        // A new fee starts with 处理结束 0 and no voucher, the state RefundFee expects.
        ids.push_back(db.insertReturningId(
            QStringLiteral("INSERT INTO 装修收款 (装修ID, 收费项目, 收费项目代号, 科目编号, 数量, 单价, 金额, 票据类型, 票据打印, "
                           "票据入库单编号, 票据编号, 处理结束) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) RETURNING ID"),
            {renovationId, x.item, x.itemCode, x.subject, x.quantity, QVariant::fromValue(x.price),
             QVariant::fromValue(x.amount), x.entry, printed ? 1 : 0, TextOrNull(book), TextOrNull(number)}));
        TouchFee(db, ids.back());
    }
    return ids;
}

// Checks run from the fee to its receipt, and the write comes last. A fee is refunded once, in
// full or in part: after 30.00 of 100.00 the voucher is set and the remaining 70.00 can't be
// refunded here.
void RefundFee(Db& db, const Actor& actor, const FeeRefund& r, const ClosedPeriods& periods) {
    RequireTransaction(db, "RefundFee");
    Q_UNUSED(actor);
    TouchFee(db, r.feeId);
    RequireWholeFen(r.amount, QStringLiteral("退款金额"));
    QSqlQuery q = db.exec(QStringLiteral("SELECT 金额, 退款支付凭证编号, 票据入库单编号, 票据编号 FROM 装修收款 WHERE ID = ?"), {r.feeId});
    if (!q.next()) FeeThrow(Refusal::Gone, r.feeId, QStringLiteral("该笔收费已不存在，退款没有保存。"));
    const Money collected = Money::FromVariant(q.value(0));
    const QString voucher = TextOf(q.value(1)), book = TextOf(q.value(2)), number = TextOf(q.value(3));
    if (!voucher.isEmpty())
        FeeThrow(Refusal::Changed, r.feeId, QStringLiteral("该笔收费已经退款（凭证编号%1），不能再次退款。").arg(voucher));
    // r.collected is the amount the caller saw; a refund decided on another amount is refused.
    if (collected != r.collected)
        FeeThrow(Refusal::Changed, r.feeId, QStringLiteral("该笔收费的金额已被其他工作站修改，退款没有保存。"));
    // With 100.00 collected, 0.01 to 100.00 pass, while 0.00 and 100.01 are refused.
    if (r.amount <= Money() || r.amount > collected)
        FeeThrow(Refusal::Invalid, r.feeId,
                 QStringLiteral("退款金额%1超过了该笔收费的金额%2。").arg(r.amount.toString(2), collected.toString(2)));
    if (periods.dates.closed(db, r.date))
        FeeThrow(Refusal::ClosedPeriod, r.feeId, QStringLiteral("退款日期 %1 已封帐，不能退款！").arg(r.date.left(10)));
    // The receipt is held for this transaction (a void on another workstation waits for it, then
    // sees the refund); a voided one refuses.
    if (!book.isEmpty() || !number.isEmpty()) {
        // Sets Null where there is Null already, so no data changes; the write is there to hold
        // the row. The test for a void must follow it, as one made before could be outdated by the
        // time the refund is written.
        db.exec(QStringLiteral("UPDATE 票据 SET 作废日期 = NULL WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NULL"),
                {book, number});
        if (db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NOT NULL"),
                      {book, number}))
            FeeThrow(Refusal::Changed, r.feeId,
                     QStringLiteral("该笔收费的%1已作废，不能退款。").arg(FeeReceiptLabel(book, number)));
    }
    // The WHERE repeats the voucher and amount tests made above, so of two refunds of the same fee
    // only one can match.
    db.exec(QStringLiteral("UPDATE 装修收款 SET 处理结束 = 1, 退款日期 = ?, 退款金额 = ?, 退款支付凭证编号 = ?, 退款说明 = ? "
                           "WHERE ID = ? AND 退款支付凭证编号 IS NULL AND 金额 = ?"),
            {r.date, QVariant::fromValue(r.amount), r.voucherNumber, TextOrNull(r.explanation), r.feeId,
             QVariant::fromValue(r.collected)});
    if (db.lastAffected() != 1)
        FeeThrow(Refusal::Changed, r.feeId, QStringLiteral("该笔收费已由其他工作站退款，本次退款没有保存。"));
}

// A refunded fee blocks as well, since the voucher is not looked at.
void RequireNoFee(Db& db, const QString& book, const QString& number) {
    if (!db.exists(QStringLiteral("SELECT 1 FROM 装修收款 WHERE 票据入库单编号 = ? AND 票据编号 = ?"), {book, number})) return;
    const QString label = FeeReceiptLabel(book, number);
    // The id is 0 because the refusal concerns the receipt and not one particular fee.
    throw LedgerError(Refusal::Changed,
                      QStringLiteral("%1收取的是装修收费，不能重开（收费将失去其票据）；请作废该票据后重新收费。").arg(label),
                      {RefusedRow{QStringLiteral("装修收款"), 0, label, Refusal::Changed}});
}

// Fees without a refund pass. With several refunds the message names the voucher of the fee with
// the lowest id; the action ends the sentence "不能…".
void RequireNoRefundedFee(Db& db, const QString& book, const QString& number, const QString& action) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 退款支付凭证编号 FROM 装修收款 WHERE 票据入库单编号 = ? AND 票据编号 = ? "
                                         "AND 退款支付凭证编号 IS NOT NULL ORDER BY ID"),
                          {book, number});
    if (!q.next()) return;
    const QString label = FeeReceiptLabel(book, number);
    throw LedgerError(Refusal::Changed,
                      QStringLiteral("%1的装修收费已由退款凭证%2退款，不能%3！").arg(label, TextOf(q.value(0)), action),
                      {RefusedRow{QStringLiteral("装修收款"), 0, label, Refusal::Changed}});
}

// Raises the receipt's amount by the sum of the new lines and then writes the lines, so both
// belong in one transaction.
void AddLinesToIssuedReceipt(Db& db, const Actor& actor, const ReceiptKey& key, const std::vector<ReceiptLineRow>& lines,
                             const QString& date, const ClosedPeriods& periods) {
    RequireTransaction(db, "AddLinesToIssuedReceipt");
    const std::optional<Receipt> r = ReadReceipt(db, key);
    const QString label = FeeReceiptLabel(key.book, key.number);
    // Uses the id of the receipt once it was read, else the one in the key, so it also serves when
    // there is no receipt.
    auto refuse = [&](Refusal reason, const QString& detail) {
        throw LedgerError(reason, label + detail, {RefusedRow{QStringLiteral("票据"), r ? r->id : key.id, label, reason}});
    };
    if (!r) refuse(Refusal::Gone, QStringLiteral("不存在，本次收费没有保存。"));
    TouchReceipt(db, r->book, r->number);
    // A receipt without a department counts as having an empty one, which differs from any actor's
    // real code.
    if (!r->开票日期 || r->作废日期 || r->开票部门编号.value_or(QString()) != actor.deptCode)
        refuse(Refusal::Changed, QStringLiteral("不是本部门开具的有效票据，不能再记入收费。"));
    // This tests the date of the new fees; the receipt's own dates are tested next.
    if (ReceiptDateClosed(db, periods.dates, date, *r))
        refuse(Refusal::ClosedPeriod, QStringLiteral("的日期 %1 已封帐，不能再记入收费！").arg(date.left(10)));
    // A receipt of a closed period keeps its amount, as it could not be voided.
    RequireReceiptDatesOpen(db, periods, *r, QStringLiteral("再记入收费"));
    Money total;
    for (const ReceiptLineRow& l : lines) {
        // A line without an amount adds nothing to the total but is still written: 10.00, none and
        // 5.50 add up to 15.50.
        if (!l.金额) continue;
        RequireWholeFen(*l.金额, l.项目 + QStringLiteral(" 的金额"));
        total += *l.金额;
    }
    // The amount is read again just before the update and serves as its condition. If 100.00 was
    // seen and 15.50 is added, 115.50 is written only while the row still holds 100.00. COALESCE
    // lets a Null amount match a seen zero.
    const Money seen = Money::FromVariant(db.scalar(QStringLiteral("SELECT 金额 FROM 票据 WHERE ID = ?"), {r->id}));
    // The sum is made here: on SQLite an addition in SQL would leave a binary fraction.
    db.exec(QStringLiteral("UPDATE 票据 SET 金额 = ? WHERE ID = ? AND COALESCE(金额, 0) = ? AND 开票日期 IS NOT NULL "
                           "AND 作废日期 IS NULL AND 开票部门编号 = ?"),
            {QVariant::fromValue(seen + total), r->id, QVariant::fromValue(seen), actor.deptCode});
    if (db.lastAffected() != 1) refuse(Refusal::Changed, QStringLiteral("已被其他工作站修改，本次收费没有保存。"));
    // The key is rebuilt from the row read, so the lines carry its actual id, book and number.
    WriteLines(db, actor, {r->id, r->book, r->number}, lines, false);
}

}  // namespace ledger
