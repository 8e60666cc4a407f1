/*
 * Claims, marks and voids receipt rows for an exchange through guarded UPDATEs: the WHERE clause
 * spells out the state a row must still be in, and the affected-row count tells whether it was.
 * Filling a target comes first and its lines follow only once the row is won; marking then ties
 * the old receipt to the new book and number. Voiding takes back an issued row that never got
 * lines. Nothing here opens or rolls back a transaction, so earlier writes stay pending when a
 * later one throws.
 */
#include "receipts/exchange_postings.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {
// An absent key is bound as a typed null, so the column becomes NULL rather than 0.
QVariant PostingKey(const std::optional<qint64>& k) { return k ? QVariant(*k) : QVariant(QMetaType::fromType<qint64>()); }
QString PostingDate(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// An id of 0 or less means the target is known only by book and number. The UPDATEs repeat both
// beside the ID, so an id that belongs to another receipt changes nothing.
qint64 PostingRowId(Db& db, const ExchangeTarget& t) {
    if (t.id > 0) return t.id;
    return db.scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {t.book, t.number})
        .toLongLong();
}
}

void WriteExchangeReceipt(Db& db, const ExchangeTarget& t, const ExchangeReceiptHeader& h,
                          const std::vector<ExchangeInvoiceLine>& lines) {
    const qint64 id = PostingRowId(db, t);
    // Once a target has lines neither condition matches it, so a repeated call cannot add them
    // twice.
    const QString state =
        t.printed ? QStringLiteral(" AND 开票日期 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 票据开票数据 l WHERE l.票据id = 票据.ID)")
                  : QStringLiteral(" AND 开票日期 IS NULL AND 核销日期 IS NULL");
    db.exec(QStringLiteral("UPDATE 票据 SET 付款人 = ?, 地址 = ?, 税号 = ?, 账号 = ?, 开票日期 = ?, 收款日期 = ?, "
                           "开票部门编号 = ?, 收款方式 = ?, 开票人 = ?, 收款人 = ?, 无需打印票据 = ?, 预开 = 0, ZH_ID = ?, "
                           "DJ_ID = ?, CW_ID = ?, 合同编号 = ?, 管理处 = ?, 金额 = ?, 税额 = ?, 退款原因 = ? "
                           "WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NULL") +
                state,
            {h.payer, TextOrNull(h.address), TextOrNull(h.taxNo), TextOrNull(h.account), PostingDate(h.date),
             PostingDate(h.date), h.deptCode, h.method, h.userName, h.userName, h.noPrint ? 1 : 0, PostingKey(h.zhId),
             PostingKey(h.djId), PostingKey(h.cwId), TextOrNull(h.contract), TextOrNull(h.office),
             QVariant::fromValue(h.total), QVariant::fromValue(h.tax), TextOrNull(h.refundReason), id, t.book, t.number});
    // Checked before the inserts, so no line is attached to a row that was not won.
    if (db.lastAffected() != 1)
        throw ExchangeTaken(QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，本次换票没有写入。").arg(t.number, t.book));
    const QString insert = QStringLiteral(
        "INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 收费项目代号, "
        "科目代号, 应税科目, 非日常) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    for (const ExchangeInvoiceLine& l : lines)
        db.exec(insert, {t.book, t.number, id, l.项目, TextOrNull(l.摘要), TextOrNull(l.单位),
                         l.数量 ? QVariant(*l.数量) : QVariant(QMetaType::fromType<double>()), QVariant::fromValue(l.单价),
                         QVariant::fromValue(l.金额), l.rate.toDouble(), QVariant::fromValue(l.税额),
                         TextOrNull(l.收费项目代号), TextOrNull(l.科目代号), TextOrNull(l.应税科目)});
}

void MarkReceiptExchanged(Db& db, const FoundReceipt& old, const QString& newBook, const QString& newNumber,
                          std::optional<QDate> internalDate) {
    // Both exchange columns are tested because the branch without internalDate leaves 内换日期 NULL;
    // testing that date alone would let such a receipt be exchanged twice.
    const QString state = QStringLiteral(
        " WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 退票日期 IS NULL "
        "AND 内换日期 IS NULL AND 对应调换票据入库单 IS NULL");
    // The detail report recognises an exchange row by 内换日期 and 内换票据编号, so only this branch makes
    // the new receipt one.
    if (internalDate)
        db.exec(QStringLiteral("UPDATE 票据 SET 内换日期 = ?, 内换票据编号 = ?, 对应调换票据入库单 = ?, 对应调换票据编号 = ?") + state,
                {PostingDate(*internalDate), newNumber, newBook, newNumber, old.id, old.book, old.number});
    else
        db.exec(QStringLiteral("UPDATE 票据 SET 对应调换票据入库单 = ?, 对应调换票据编号 = ?") + state,
                {newBook, newNumber, old.id, old.book, old.number});
    if (db.lastAffected() != 1)
        throw ExchangeTaken(QStringLiteral("票据%1（票据簿%2）已被其他工作站换票、作废或退票，本次换票没有写入。")
                                .arg(old.number, old.book));
}

// A row that has lines or is already voided matches nothing, so a second call returns false.
bool VoidUnfinishedExchangeReceipt(Db& db, const ExchangeTarget& t, const QString& userName, QDate today) {
    db.exec(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '换票未完成', 作废人 = ? "
                           "WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL "
                           "AND NOT EXISTS (SELECT 1 FROM 票据开票数据 l WHERE l.票据id = 票据.ID)"),
            {PostingDate(today), userName, PostingRowId(db, t), t.book, t.number});
    return db.lastAffected() == 1;
}
