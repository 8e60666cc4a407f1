/*
 * Posts a large-owner collection: the amounts are tested before anything is written, each
 * receivable becomes one or two postings, and the postings are collected on a single receipt. A
 * cut row is repriced and its rest raised open, while a corrected row gets a second row that is
 * collected with it. How it ends depends on the receipt: an unprinted one is issued and posted in
 * one call, a printed one is completed after its rows are collected.
 */
#include "ledger/large_owner.h"
#include "ledger/internal.h"
#include "common/values.h"

namespace ledger {

// The read supplies the id and the Gone refusal; the UPDATE names the expected state again in its
// WHERE, so a receipt that no longer has it matches no row and throws Changed.
void CompleteMarkedIssue(Db& db, const Actor& actor, const ReceiptKey& key, const ReceiptIssue& h,
                         const ClosedPeriods& periods) {
    RequireTransaction(db, "CompleteMarkedIssue");
    if (const std::optional<Receipt> touched = ReadReceipt(db, key)) TouchReceipt(db, touched->book, touched->number);
    if (h.amount) RequireWholeFen(*h.amount, QStringLiteral("票据金额"));
    if (h.tax) RequireWholeFen(*h.tax, QStringLiteral("票据税额"));
    const std::optional<Receipt> r = ReadReceipt(db, key);
    const QString label = QStringLiteral("票据 %1（票据簿 %2）").arg(key.number, key.book);
    if (!r) throw LedgerError(Refusal::Gone, label + QStringLiteral("不存在，收款未保存。"));
    // A blank date passes; the office matters only to the rule that also tests the receipt's own
    // office.
    for (const auto& [what, date] : {std::pair{QStringLiteral("开票日期"), h.issueDate},
                                     std::pair{QStringLiteral("收款日期"), h.collectDate}})
        if (periods.dates.closed(db, date, h.office.value_or(QString())))
            throw LedgerError(Refusal::ClosedPeriod,
                              QStringLiteral("%1 %2 已封帐，收款未保存。").arg(what, date.left(10)),
                              {RefusedRow{QStringLiteral("票据"), r->id, label, Refusal::ClosedPeriod}});
    db.exec(QStringLiteral("UPDATE 票据 SET 开票部门编号 = ?, 开票日期 = ?, 开票人 = ?, 付款人 = ?, 税号 = ?, 地址 = ?, 账号 = ?, "
                           "备注 = ?, 管理处 = ?, 金额 = ?, 税额 = ?, 收款日期 = ?, 收款人 = ?, 收款方式 = ?, 预开 = 0 "
                           "WHERE ID = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 收款日期 IS NULL AND 付款人 IS NULL"),
            {actor.deptCode, h.issueDate, TextOrNull(h.issuer), h.payer.value_or(QString()),
             TextOrNull(h.taxNo.value_or(QString())), TextOrNull(h.address.value_or(QString())),
             TextOrNull(h.account.value_or(QString())), TextOrNull(h.remark.value_or(QString())),
             TextOrNull(h.office.value_or(QString())), QVariant::fromValue(h.amount.value_or(Money())),
             QVariant::fromValue(h.tax.value_or(Money())), h.collectDate, TextOrNull(h.payee), TextOrNull(h.method), r->id});
    if (db.lastAffected() != 1)
        throw LedgerError(Refusal::Changed, label + QStringLiteral("已被其他工作站使用或作废，收款未保存。"),
                          {RefusedRow{QStringLiteral("票据"), r->id, label, Refusal::Changed}});
}

qint64 PostLargeOwner(Db& db, const Actor& actor, const LargeOwnerPost& post, const ClosedPeriods& periods) {
    RequireTransaction(db, "PostLargeOwner");
    // No receipt of no amount, and no row corrected below zero or cut into parts that are not
    // both above zero.
    if (post.header.amount.value_or(Money()) <= Money())
        throw LedgerError(Refusal::Invariant, QStringLiteral("大业主收款的票据金额必须大于0，本次收款未保存。"));
    for (const LargeOwnerRowPost& r : post.rows) {
        // A cut row seen at 100.00 passes as 60.00 + 40.00 but not as 60.00 + 30.00. An uncut row
        // seen at 100.00 may be corrected by -100.00, to zero, but not by -120.00. A correction of
        // zero or more is not tested.
        const bool below = r.partial ? (r.collected <= Money() || r.correction <= Money() || r.collected + r.correction != r.seen)
                                     : (r.correction < Money() && r.seen + r.correction < Money());
        if (below)
            throw LedgerError(Refusal::Invariant,
                              QStringLiteral("%1 %2 的应收经大业主收款调整后为 %3，不能小于0，本次收款未保存。")
                                  .arg(r.month, r.itemCode, (r.partial ? r.collected : r.seen + r.correction).toString(2)),
                              {RefusedRow{QStringLiteral("WYZJ"), r.zjId, r.month, Refusal::Invariant}});
    }
    // A balancing row of the row's household, item and month, raised open.
    auto balancing = [&](const LargeOwnerRowPost& r) {
        NewReceivable row;
        row.householdId = r.householdId;
        row.itemCode = r.itemCode;
        row.month = r.month;
        row.amount = r.correction;
        row.natureCode = r.natureCode;
        row.remark = kLargeOwnerBalancingRemark;
        row.lateEntry = post.payment.date;
        return Raise(db, actor, row, periods).zjId;
    };
    std::vector<Posting> postings;
    for (const LargeOwnerRowPost& r : post.rows) {
        if (r.partial) {
            // The covered part stays on the row, the rest stays open on a row of the same month.
            Reprice(db, actor, Seen{r.zjId, r.seen}, r.collected, periods);
            // The returned id is not used, because the open rest gets no posting: 100.00 cut at
            // 60.00 leaves 60.00 collected and 40.00 open.
            balancing(r);
            postings.push_back(Posting{r.zjId, r.collected, r.income});
            continue;
        }
        // The row keeps its seen amount and the correction travels on its own row: 100.00
        // corrected by -5.00 gives postings of 100.00 and -5.00, together 95.00.
        postings.push_back(Posting{r.zjId, r.seen, r.income});
        if (!r.correction.isZero()) postings.push_back(Posting{balancing(r), r.correction, r.correction});
    }
    if (!post.printed)
        return IssueAndPost(db, actor, CollectionPost{post.receipt, true, post.header, {post.line}, postings, post.payment},
                            periods);
    Payment payment = post.payment;
    payment.book = post.receipt.book;
    payment.number = post.receipt.number;
    Collect(db, actor, postings, payment, periods);
    WriteLines(db, actor, post.receipt, {post.line}, true);
    // A refusal here comes after the rows and the line were written, so the caller must let the
    // exception roll its transaction back.
    CompleteMarkedIssue(db, actor, post.receipt, post.header, periods);
    return post.receipt.id;
}

}  // namespace ledger
