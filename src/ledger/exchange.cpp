/*
 * Writes the receipts of an exchange: issuing the new one, voiding an unfinished one, marking
 * lines as non-daily and making a negative receipt numbered at once. The functions run inside the
 * caller's transaction and refuse by throwing LedgerError, so the caller must roll back what was
 * already written. State is tested again in the WHERE of the updates that issue or void, and a row
 * count other than 1 means the receipt changed in between.
 */
#include "ledger/exchange.h"
#include "ledger/internal.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>

namespace ledger {

namespace {
QString ExLabel(const QString& book, const QString& number) { return QStringLiteral("票据%1（票据簿%2）").arg(number, book); }

// The detail is appended straight to the label, so it has to read on from it; the refused row
// carries the label alone.
[[noreturn]] void ExThrow(Refusal reason, qint64 id, const QString& book, const QString& number, const QString& detail) {
    throw LedgerError(reason, ExLabel(book, number) + detail,
                      {RefusedRow{QStringLiteral("票据"), id, ExLabel(book, number), reason}});
}

// The action is the wording put into the refusal, as in "本次换票开票未保存".
Receipt ExRead(Db& db, const ReceiptKey& key, const QString& action) {
    const std::optional<Receipt> r = ReadReceipt(db, key);
    if (!r) ExThrow(Refusal::Gone, key.id, key.book, key.number, QStringLiteral("不存在，本次%1未保存。").arg(action));
    return *r;
}

// An absent key is bound as a Null that still has the integer type.
QVariant ExKey(const std::optional<qint64>& k) { return k ? QVariant(*k) : QVariant(QMetaType::fromType<qint64>()); }

// A row a print screen issued and that has no lines yet.
const QString kExPrinted = QStringLiteral(
    " AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND NOT EXISTS (SELECT 1 FROM 票据开票数据 l WHERE l.票据id = 票据.ID)");
}  // namespace

// Both ways of issuing meet at the last UPDATE, which writes what ReceiptIssue does not carry. The
// row's id is settled by then, from Issue for a free number or from the row read for a printed
// one.
qint64 IssueExchangeReceipt(Db& db, const Actor& actor, const ReceiptKey& key, bool printed, const ExchangeIssue& x,
                            const ClosedPeriods& periods) {
    RequireTransaction(db, "IssueExchangeReceipt");
    if (const std::optional<Receipt> touched = ReadReceipt(db, key)) TouchReceipt(db, touched->book, touched->number);
    const QString action = QStringLiteral("换票开票");
    const ReceiptIssue& h = x.issue;
    qint64 id = 0;
    if (!printed) {
        ReceiptIssue plain = h;
        // The payer keys are left out here because the UPDATE below writes all three from x, Null
        // where one is absent.
        plain.link = {};
        id = Issue(db, actor, key, plain, periods);
    } else {
        // This branch does not go through Issue, so the amounts and the closed periods are checked
        // here.
        if (h.amount) RequireWholeFen(*h.amount, QStringLiteral("票据金额"));
        if (h.tax) RequireWholeFen(*h.tax, QStringLiteral("票据税额"));
        const Receipt r = ExRead(db, key, action);
        Receipt dated = r;
        // The closed period is judged for the office the receipt will have after the write; a
        // blank office keeps the row's own.
        if (h.office && !h.office->trimmed().isEmpty()) dated.管理处 = *h.office;
        for (const QString& date : {h.issueDate, h.collectDate})
            if (ReceiptDateClosed(db, periods.dates, date, dated))
                ExThrow(Refusal::ClosedPeriod, r.id, r.book, r.number,
                        QStringLiteral("的日期 %1 已封帐，不能%2！").arg(date.left(10), action));
        // The row is issued already: the same columns as issuing a free one, the payer keys apart.
        ReceiptIssue columns = h;
        columns.link = {};
        columns.preIssue = false;
        columns.printed = true;
        IssueSet cols = IssueColumns(actor, columns, IssueOn::IssuedRow);
        // The id goes last because its placeholder follows those of the SET list.
        cols.params << r.id;
        // The state is tested in the statement itself: a row voided or given lines since it was
        // read matches nothing, and the count below refuses it.
        db.exec(QStringLiteral("UPDATE 票据 SET ") + cols.set + QStringLiteral(" WHERE ID = ?") + kExPrinted, cols.params);
        if (db.lastAffected() != 1)
            ExThrow(Refusal::Changed, r.id, r.book, r.number,
                    QStringLiteral("不是刚开出的新票据（可能已被其他工作站处理或已作废），本次%1未保存。").arg(action));
        id = r.id;
    }
    // All five columns are overwritten, so an empty contract or reason clears what the row held.
    db.exec(QStringLiteral("UPDATE 票据 SET ZH_ID = ?, DJ_ID = ?, CW_ID = ?, 合同编号 = ?, 退款原因 = ? WHERE ID = ? "
                           "AND 开票日期 IS NOT NULL AND 作废日期 IS NULL"),
            {ExKey(x.zhId), ExKey(x.djId), ExKey(x.cwId), TextOrNull(x.contract), TextOrNull(x.refundReason), id});
    if (db.lastAffected() != 1)
        ExThrow(Refusal::Changed, id, key.book, key.number, QStringLiteral("已被其他工作站处理，本次%1未保存。").arg(action));
    return id;
}

void VoidUnfinishedExchange(Db& db, const Actor& actor, const ReceiptKey& key) {
    RequireTransaction(db, "VoidUnfinishedExchange");
    const Receipt r = ExRead(db, key, QStringLiteral("作废"));
    // A receipt that already has lines is never voided here, as kExPrinted asks for a row without
    // any.
    db.exec(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '换票未完成', 作废人 = ? WHERE ID = ?") + kExPrinted,
            {actor.todayText(), TextOrNull(actor.userName), r.id});
    if (db.lastAffected() != 1)
        ExThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("不是未完成换票的新开票据，未作废。"));
}

int MarkLinesNonDaily(Db& db, const Actor& actor, const ReceiptKey& key) {
    RequireTransaction(db, "MarkLinesNonDaily");
    if (const std::optional<Receipt> touched = ReadReceipt(db, key)) TouchReceipt(db, touched->book, touched->number);
    Q_UNUSED(actor);
    const Receipt r = ExRead(db, key, QStringLiteral("保存票据明细"));
    if (!r.开票日期 || r.作废日期)
        ExThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("不是已开出未作废的票据，未保存。"));
    // Lines are found by the receipt's id, and those without an id by book and number. Lines that
    // carry another receipt's id are left alone even if book and number agree.
    db.exec(QStringLiteral("UPDATE 票据开票数据 SET 非日常 = 1 WHERE 票据id = ? OR (票据id IS NULL AND 入库单编号 = ? AND 票据编号 = ?)"),
            {r.id, r.book, r.number});
    // Counts the lines matched, including those already marked; 0 is returned, not refused.
    return db.lastAffected();
}

// The checks on the old receipt come before a number is taken. Then the negative receipt is
// inserted, and its lines are copied last because they need its id and number.
NewNumber WriteDirectNegativeReceipt(Db& db, const Actor& actor, const DirectNegativeReceipt& n,
                                     const ClosedPeriods& periods) {
    RequireTransaction(db, "WriteDirectNegativeReceipt");
    RequireWholeFen(n.amount, QStringLiteral("票据金额"));
    const QString action = QStringLiteral("开具负票");
    const Receipt old = ExRead(db, {0, n.oldBook, n.oldNumber}, action);
    if (ReceiptDateClosed(db, periods.dates, n.date, old))
        ExThrow(Refusal::ClosedPeriod, old.id, old.book, old.number,
                QStringLiteral("的负票日期 %1 已封帐，不能%2！").arg(n.date.left(10), action));
    const QString office = OfficeOfReceipt(db, old);  // the red letter is of the old receipt's office
    const Money lines = Money::FromVariant(db.scalar(
        QStringLiteral("SELECT SUM(金额) FROM 票据开票数据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {old.book, old.number}));
    // The clerk's amount must still equal the stored lines: with lines of 10.00 and 20.00 only
    // 30.00 passes, and the new receipt gets -30.00.
    if (lines != n.amount)
        ExThrow(Refusal::Changed, old.id, old.book, old.number,
                QStringLiteral("的明细合计 %1 已不是 %2（可能已被其他工作站修改），本次%3未保存。")
                    .arg(lines.toString(2), n.amount.toString(2), action));
    NewNumber out;
    // The insert may be run again with another number, so out.id is set inside it and the last run
    // counts; serial and number are taken from the result.
    const SerialNumber sn = InsertWithSerial(db, GeneratedNumberSpec(n.book), [&](const SerialNumber& s) {
        out.id = db.insertReturningId(
            QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 流水号, 开票部门编号, 开票日期, 收款日期, 退票日期, 作废日期, "
                           "开票人, 收款人, 作废人, 付款人, 金额, 收款方式, 管理处, 作废原因) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '内部换票') RETURNING ID"),
            {n.book, s.number, s.serial, actor.deptCode, n.date, n.date, n.date, n.date, TextOrNull(actor.userName),
             TextOrNull(actor.userName), TextOrNull(actor.userName), n.payer, QVariant::fromValue(-n.amount),
             TextOrNull(n.method), TextOrNull(office)});
    });
    out.serial = sn.serial;
    out.number = sn.number;
    // The quantity keeps its sign, so quantity times price still gives the amount: 2 at 5.00 for
    // 10.00 becomes 2 at -5.00 for -10.00.
    db.exec(QStringLiteral("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 品名, 规格, 项目, 数量, 单价, 单位, 摘要, "
                           "科目代号, 收费项目代号, 金额, 非日常) "
                           "SELECT ?, ?, ?, 品名, 规格, 项目, 数量, -单价, 单位, 摘要, 科目代号, 收费项目代号, -金额, 1 "
                           "FROM 票据开票数据 WHERE 入库单编号 = ? AND 票据编号 = ? ORDER BY ID"),
            {n.book, out.number, out.id, old.book, old.number});
    TouchReceipt(db, n.book, out.number);
    return out;
}

}  // namespace ledger
