/*
 * Ties printed receipts to receipt rows in the database: it lists the books a department can draw
 * on, voids a receipt number and records the number that was printed. Both writing functions work
 * in a transaction and leave the test for a still unused row to the ledger functions, whose
 * LedgerError they turn into one common message. Other exceptions pass through to the caller.
 */
#include "print_file/print_file_books.h"
#include "ledger/states.h"
#include "ledger/receipts.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>

// A const at namespace scope is local to its file by default; the extern declaration in the
// included header is what makes it visible to others.
const QString kPrintFileReceiptTaken =
    QStringLiteral("该票据已被其他工作站使用或作废，本次未保存，请重新选择票据");

namespace {
void PrintFileAppendBooks(Db& db, const QString& dept, const QString& typeCode, std::vector<PrintFileBook>& out) {
    // The inner join with the counts drops books without a free receipt. Values are bound by
    // position, department and then type, so the conditions taken from ledger::states must not
    // bring placeholders of their own.
    QSqlQuery q = db.exec(QStringLiteral("SELECT b.入库单编号, u.n FROM 票据领用记录 r "
                                         "JOIN 票据领用清单 c ON c.领用记录编号 = r.票据领用记录编号 "
                                         "JOIN 票据入库单 b ON b.入库单编号 = c.入库单编号 "
                                         "JOIN (SELECT 入库单编号, COUNT(*) AS n FROM 票据 WHERE ") +
                              ledger::states::FreeReceiptNumber() +
                              QStringLiteral(" GROUP BY 入库单编号) u ON u.入库单编号 = b.入库单编号 WHERE ") +
                              ledger::states::BookInUse(QStringLiteral("c")) +
                              QStringLiteral(" AND r.领用部门代号 = ? AND b.票据类型编号 = ? ORDER BY b.入库单编号 NULLS FIRST"),
                          {dept, typeCode});
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toInt()});
}
}

std::vector<PrintFileBook> PrintFileBooks(Db& db, const QString& deptCode, const QString& typeCode) {
    std::vector<PrintFileBook> out;
    PrintFileAppendBooks(db, deptCode, typeCode, out);
    QStringList sharing;
    // Finds the departments that let deptCode use their books, not those that use its books. Each
    // one's books are appended after the department's own.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 领用部门编号 FROM 票据共用设置 WHERE 共用部门编号 = ?"), {deptCode});
    while (q.next()) sharing << q.value(0).toString().trimmed();
    for (const QString& d : sharing) PrintFileAppendBooks(db, d, typeCode, out);
    return out;
}

QString VoidPrintFileReceipt(Db& db, qint64 receiptId, const QString& userCode) {
    const ledger::Actor actor = ledger::Actor::At(userCode, {}, {});
    try {
        Transaction t(db);
        // Throws when the number is no longer free, which skips the commit.
        ledger::VoidFreeNumbers(db, actor, {{receiptId, {}, {}}});
        t.commit();
    } catch (const ledger::LedgerError&) {
        return kPrintFileReceiptTaken;
    }
    return {};
}

PrintCompletion CompleteSinglePrint(Db& db, qint64 receiptId, const QString& actualNumber,
                                    const std::function<void(Db&, const PrintResult&)>& storeWithReceipt) {
    PrintCompletion c;
    // Opened before the first write, so each early return below leaves without a commit.
    Transaction t(db);
    try {
        ledger::RecordPrintedNumber(db, ledger::Actor(), {receiptId, {}, {}}, actualNumber);
    } catch (const ledger::LedgerError&) {
        c.message = kPrintFileReceiptTaken;
        return c;
    }
    // Book and number are read back inside the same transaction, so they belong to the row just
    // written.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 入库单编号, 票据编号 FROM 票据 WHERE ID = ?"), {receiptId});
    if (!q.next()) {
        c.message = kPrintFileReceiptTaken;
        return c;
    }
    c.result.book = q.value(0).toString();
    c.result.number = q.value(1).toString();
    c.result.receiptId = receiptId;
    // Runs before the commit, so the caller's rows and the printed number are stored together or
    // not at all; it must not commit by itself.
    if (storeWithReceipt) storeWithReceipt(db, c.result);
    t.commit();
    c.ok = true;
    return c;
}
