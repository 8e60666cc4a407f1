/*
 * Posts settlement results to WYZJ and 票据, using the WHERE clause of each statement to detect
 * changes by others. A write to WYZJ first refuses a closed month, then runs one UPDATE or DELETE
 * that matches only while the row is still in the state shown, then requires exactly one affected
 * row. The receipt is claimed in the same way but without a month test. A failure is thrown, and
 * the caller has to roll back its transaction for the message that nothing was written to be true.
 */
#include "settlement/settlement_postings.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {
const QString kPostingDateFormat = QStringLiteral("yyyy-MM-dd");

// A missing amount is bound as zero to match COALESCE(ZJ_JE, 0) in the WHERE clauses; a bound NULL
// would equal nothing and the row would look changed.
QVariant PostingAmount(const SettlementRow& row) { return QVariant::fromValue(row.amount.value_or(Money())); }

QString PostingRowText(const SettlementRow& row) {
    return QStringLiteral("%1 %2 %3").arg(row.month, row.itemName, row.amount ? row.amount->toString() : QString());
}

// Has to follow the write directly, because it reads the count of the last statement. If the clerk
// saw 120.00 and the row now holds 100.00, the amount test matches nothing, the count is 0 and
// this throws.
void PostingChanged(Db& db, const SettlementRow& row) {
    if (db.lastAffected() == 1) return;
    throw ConcurrencyError(QStringLiteral("应收（%1）已被其他工作站修改或处理，本次结账没有写入任何数据，"
                                          "请重新分类后再结账。")
                               .arg(PostingRowText(row)));
}

// Called before the write, so a closed month gets its own message even when the row has also been
// changed meanwhile.
void PostingPeriod(Db& db, const SettlementPostingContext& c, const SettlementRow& row) {
    if (SettlementMonthClosed(db, c.officeCode, row.month)) throw SettlementClosedError(SettlementClosedRowText(row));
}

// The state every row of a household's settlement starts from: its own, not settled, the amount shown.
const QString kPostingOwnRow =
    QStringLiteral(" WHERE ZJ_ID = ? AND ZH_ID = ? AND ZL_ID IS NULL AND ZJ_JZRQ IS NULL AND COALESCE(ZJ_JE, 0) = ?");
}

// Without a month or an office there is nothing to look up: OfficeMonthLock is not called and the
// posting goes ahead.
bool SettlementMonthClosed(Db& db, const QString& officeCode, const QString& month) {
    return !month.isEmpty() && !officeCode.isEmpty() && OfficeMonthLock(db, officeCode, month);
}

QString SettlementClosedRowText(const SettlementRow& row) {
    return QStringLiteral("应收（%1）所属月份已封帐，不能结账处理!").arg(PostingRowText(row));
}

// Values bind in placeholder order: the SET fields first, then the id, household and amount of
// kPostingOwnRow. A row that already carries 发票号码 is refused even while unpaid, so its number is
// not overwritten.
void PostSettlementCollect(Db& db, const SettlementPostingContext& c, const SettlementRow& row, QDate collectDate,
                           const QString& book, const QString& number) {
    PostingPeriod(db, c, row);
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 发票号码 = ?, 票据入库单编号 = ?, updatedate = ?, CzyDh = ?, "
                           "interacted = 0") +
                kPostingOwnRow + QStringLiteral(" AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL"),
            {collectDate.toString(kPostingDateFormat), number, book, c.today.toString(kPostingDateFormat), c.userCode,
             row.zjId, c.householdId, PostingAmount(row)});
    PostingChanged(db, row);
}

// ZJ_SKRQ stays NULL while ZJ_JZRQ is filled. From then on the row fails the ZJ_JZRQ IS NULL test,
// so a second posting to it throws.
void PostSettlementClose(Db& db, const SettlementPostingContext& c, const SettlementRow& row, QDate settleDate,
                         QDate adjustDate) {
    PostingPeriod(db, c, row);
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JZRQ = ?, ZJ_TZRQ = ?, updatedate = ?, CzyDh = ?, interacted = 0") +
                kPostingOwnRow + QStringLiteral(" AND ZJ_SKRQ IS NULL"),
            {settleDate.toString(kPostingDateFormat), adjustDate.toString(kPostingDateFormat),
             c.today.toString(kPostingDateFormat), c.userCode, row.zjId, c.householdId, PostingAmount(row)});
    PostingChanged(db, row);
}

void PostSettlementDelete(Db& db, const SettlementPostingContext& c, const SettlementRow& row) {
    PostingPeriod(db, c, row);
    db.exec(QStringLiteral("DELETE FROM WYZJ") + kPostingOwnRow + QStringLiteral(" AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL"),
            {row.zjId, c.householdId, PostingAmount(row)});
    PostingChanged(db, row);
}

// Needs a collected row, unlike the three postings above. ZJ_TKRQ takes today's date from the
// context, while the settlement and adjustment dates come from the caller.
void PostSettlementRefund(Db& db, const SettlementPostingContext& c, const SettlementRow& row, QDate settleDate,
                          QDate adjustDate, const QString& voucherNumber) {
    PostingPeriod(db, c, row);
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JZRQ = ?, ZJ_TZRQ = ?, ZJ_TKRQ = ?, updatedate = ?, 退款凭证编号 = ?, "
                           "interacted = 0") +
                kPostingOwnRow + QStringLiteral(" AND ZJ_SKRQ IS NOT NULL AND ZJ_TKRQ IS NULL"),
            {settleDate.toString(kPostingDateFormat), adjustDate.toString(kPostingDateFormat),
             c.today.toString(kPostingDateFormat), c.today.toString(kPostingDateFormat), TextOrNull(voucherNumber),
             row.zjId, c.householdId, PostingAmount(row)});
    PostingChanged(db, row);
}

void IssueSettlementReceipt(Db& db, const SettlementReceipt& r, const QString& deptCode) {
    const QString date = r.collectDate.toString(kPostingDateFormat);
    // An empty 开票日期 marks the number as free, and this same UPDATE fills it, so a second claim of
    // the number matches no row.
    db.exec(QStringLiteral("UPDATE 票据 SET 开票部门编号 = ?, 开票日期 = ?, 付款人 = ?, 开票人 = ?, 金额 = ?, 收款日期 = ?, "
                           "预开 = 0, 收款人 = ?, 收款方式 = ? "
                           "WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NULL AND 作废日期 IS NULL"),
            {deptCode, date, r.payer, r.issuer, QVariant::fromValue(r.total), date, r.payee, r.method, r.receiptId,
             r.book, r.number});
    // Tested before the inserts, so no lines are added under a number that another workstation
    // holds.
    if (db.lastAffected() != 1)
        throw SettlementReceiptTaken(QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，本次结账没有写入任何数据，"
                                              "请重新选择票据编号。")
                                   .arg(r.number, r.book));
    const QString insert = QStringLiteral(
        "INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 科目代号, 收费项目代号, 非日常) "
        "VALUES (?, ?, ?, ?, ?, NULL, NULL, NULL, ?, ?, ?, 0)");
    for (const SettlementReceiptLine& l : r.lines)
        db.exec(insert, {r.number, r.book, r.receiptId, l.item, TextOrNull(l.summary), QVariant::fromValue(l.amount),
                         TextOrNull(l.subject), TextOrNull(l.itemCode)});
}

void PostOpeningSettlement(Db& db, const SettlementPostingContext& c, const OpeningPosting& row, OpeningPostingKind kind,
                           QDate settleDate, QDate adjustDate) {
    // Wraps the listed row as a SettlementRow so that the month test, the amount binding and the
    // error text can be shared; the action None plays no part in them.
    const SettlementRow shown{row.zjId, SettlementAction::None, row.month, row.itemText, row.amount, {}};
    PostingPeriod(db, c, shown);
    // The paid flag is part of the expected state: a row listed as unpaid but collected since then
    // no longer matches.
    const QString state = QStringLiteral(" WHERE ZJ_ID = ? AND ZH_ID = ? AND ZJ_JZRQ IS NULL AND COALESCE(ZJ_JE, 0) = ? AND ") +
                          (row.paid ? QStringLiteral("ZJ_SKRQ IS NOT NULL") : QStringLiteral("ZJ_SKRQ IS NULL"));
    // Appended after the SET values in each case, because the placeholders of the state clause
    // come last.
    const QVariantList key{row.zjId, c.householdId, PostingAmount(shown)};
    const QString settle = settleDate.toString(kPostingDateFormat), adjust = adjustDate.toString(kPostingDateFormat);
    const QString today = c.today.toString(kPostingDateFormat);
    switch (kind) {
    case OpeningPostingKind::Settle:
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JZRQ = ?, ZJ_TZRQ = ?, CZY_ID = ?, interacted = 0, updatedate = ?") + state,
                QVariantList{settle, adjust, c.userCode, today} + key);
        break;
    // The adjustment date is bound twice, as collection date and as ZJ_TZRQ, with the settlement
    // date between them.
    case OpeningPostingKind::SettleCollected:
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, ZJ_JZRQ = ?, ZJ_TZRQ = ?, 收款人ID = ?, CZY_ID = ?, "
                               "interacted = 0, updatedate = ?") +
                    state,
                QVariantList{adjust, settle, adjust, c.userCode, c.userCode, today} + key);
        break;
    case OpeningPostingKind::SettleRefunded:
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_TKRQ = ?, ZJ_JZRQ = ?, ZJ_TZRQ = ?, 收款人ID = ?, CZY_ID = ?, "
                               "interacted = 0, updatedate = ?") +
                    state + QStringLiteral(" AND ZJ_TKRQ IS NULL"),
                QVariantList{adjust, settle, adjust, c.userCode, c.userCode, today} + key);
        break;
    case OpeningPostingKind::Delete:
        db.exec(QStringLiteral("DELETE FROM WYZJ") + state + QStringLiteral(" AND 发票号码 IS NULL"), key);
        break;
    }
    // One check serves all kinds, since each case runs a single statement.
    PostingChanged(db, shown);
}
