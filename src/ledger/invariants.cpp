#include "ledger/invariants.h"
#include "common/values.h"
#include <QSqlQuery>

namespace ledger {

ReceiptSums ReadReceiptSums(Db& db, const QString& book, const QString& number) {
    ReceiptSums s;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT MIN(ID) FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {book, number});
        if (q.next() && !q.value(0).isNull()) {
            s.found = true;
            s.id = q.value(0).toLongLong();
        }
    }
    if (s.found) {
        const QVariant amount = db.scalar(QStringLiteral("SELECT 金额 FROM 票据 WHERE ID = ?"), {s.id});
        if (!amount.isNull()) s.amount = Money::FromVariant(amount);
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(金额), SUM(CASE WHEN COALESCE(非日常, 0) = 0 THEN 金额 ELSE 0 END) "
                                             "FROM 票据开票数据 WHERE 票据id = ? OR (票据id IS NULL AND 入库单编号 = ? AND 票据编号 = ?)"),
                              {s.id, book, number});
        if (q.next()) {
            s.lineCount = q.value(0).toInt();
            s.lines = Money::FromVariant(q.value(1));
            s.dailyLines = Money::FromVariant(q.value(2));
        }
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(ZJ_JE) FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ?"),
                          {book, number});
    if (q.next()) {
        s.rowCount = q.value(0).toInt();
        s.rows = Money::FromVariant(q.value(1));
    }
    return s;
}

void RequireReceiptMatchesRows(Db& db, const QString& book, const QString& number, const QString& action) {
    const ReceiptSums s = ReadReceiptSums(db, book, number);
    if (!s.found || s.lineCount == 0 || s.rows == s.dailyLines) return;
    const QString label = QStringLiteral("票据%1（票据簿%2）").arg(number, book);
    throw LedgerError(Refusal::Invariant,
                      QStringLiteral("%1的应收金额合计 %2 与票据开具的金额 %3 不符，不能%4；请作废该票据后重新开票。")
                          .arg(label, s.rows.toString(2), s.dailyLines.toString(2), action),
                      {RefusedRow{QStringLiteral("票据"), s.id, label, Refusal::Invariant}});
}

void RequireVoucherPaysItsRefunds(Db& db, const QString& number) {
    if (number.isEmpty()) return;
    const Money lines = Money::FromVariant(db.scalar(
        QStringLiteral("SELECT SUM(d.金额) FROM 报销单明细 d JOIN 报销单表 v ON v.报销单ID = d.报销单ID WHERE v.报销单编号 = ?"),
        {number}));
    Money paidBack;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_JE, ZJ_SKRQ FROM WYZJ WHERE 退款凭证编号 = ?"), {number});
    while (q.next()) {
        const Money amount = ToFen(Money::FromVariant(q.value(0)));
        paidBack += q.value(1).isNull() ? -amount : amount;
    }
    if (lines == paidBack) return;
    throw LedgerError(Refusal::Invariant,
                      QStringLiteral("报销单 %1 的金额合计 %2 与其退款的应收合计 %3 不符，本次保存未执行。")
                          .arg(number, lines.toString(2), paidBack.toString(2)));
}

}  // namespace ledger
