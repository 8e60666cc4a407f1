#pragma once
#include "ledger/receivables.h"
#include <vector>

// The receivables of bank withholding: a withholding line (业主银行扣缴单清单) takes open
// rows through 扣缴清单ID, the bank's confirmation collects them, and bulk invoicing puts
// its receipt's number on them. See ledger/ledger.h for what every transition does.
namespace ledger {

// A row unpaid in a withholding line is the bank's to collect until its batch is answered
// (the confirmation collects it, or frees it when the line failed): every other road that
// collects, pre-issues, closes or deletes open rows refuses it.
//
// The rows among `zjIds` that are unpaid in a withholding line, in key order, each labelled
// with its batch: "202405 物业费 107.40（扣缴单 东城管理处202405-01）".
QList<RefusedRow> InWithholding(Db& db, const std::vector<qint64>& zjIds);
// The refusal of `action` ("收款", "结账" ...) naming those rows.
QString WithheldText(const QList<RefusedRow>& rows, const QString& action);
// Throws LedgerError(Withheld) with that text when any of the rows is unpaid in a line.
void RequireOutsideWithholding(Db& db, const std::vector<qint64>& zjIds, const QString& action);
// A row a withholding line holds (states::HeldByWithholding) keeps its collection as the batch
// has it: unpaid, the bank collects it; collected by the bank, its collection is the line's.
// Every road that changes a row's collection (collects or pre-issues it, puts it on a receipt
// or takes it off one, sets, moves or clears its collection date or payment method, closes it
// unpaid, gives it to another payer or item) refuses the rows among `zjIds` so held, in one
// LedgerError(Withheld) that names each and its batch.
void RequireNotHeldByBank(Db& db, const std::vector<qint64>& zjIds, const QString& action);

// Links open rows (no collection date, no receipt, in no line) of the amounts seen to the
// line. Throws Changed naming every row that another workstation took or changed, and
// Invariant when the rows add up to nothing or a credit (no bank line is below zero).
void LinkToWithholding(Db& db, const Actor& actor, qint64 lineId, const std::vector<Seen>& rows);
// The same for many lines in a few statements (a batch of thousands of lines): every row
// refused by any line is named, and nothing is linked then.
struct LineRows {
    qint64 lineId = 0;
    std::vector<Seen> rows;
};
void LinkToWithholdingLines(Db& db, const Actor& actor, const std::vector<LineRows>& lines);
// Frees the rows of a line that are still unpaid (a deleted batch, a line the bank refused).
// Returns their count.
int ReleaseWithholdingLine(Db& db, const Actor& actor, qint64 lineId);
// The same for many lines; returns the count of rows freed.
int ReleaseWithholdingLines(Db& db, const Actor& actor, const std::vector<qint64>& lineIds);
// Collects rows that are still unpaid in the line (收款方式 "银行扣缴", the actor as 收款人 and
// 收款人ID), each with its net income as its bulk invoice's line will share it: the line's rows
// of an item make one line, taxed on its whole amount at the item's rate of the batch's office
// (the row's own where the batch names none), its net income shared over them in key order
// (NetIncomeShares). `dates` tests the collection date, `months` the rows' months. Throws
// Changed naming the rows no longer in the line unpaid.
void CollectWithheld(Db& db, const Actor& actor, qint64 lineId, const std::vector<qint64>& zjIds,
                     const QString& date, const ClosedPeriods& periods);
// The same for many lines, each with its rows.
struct LineKeys {
    qint64 lineId = 0;
    std::vector<qint64> zjIds;
};
void CollectWithheldLines(Db& db, const Actor& actor, const std::vector<LineKeys>& lines, const QString& date,
                          const ClosedPeriods& periods);
// Puts the receipt (book, number) on the line's collected rows of the items that have no
// receipt yet; a row keeps the net income (收入) its collection recorded, and one that records
// none takes its posting's. `rows` are the line's
// rows of the items, at the amounts seen: every one must take it. Returns the count.
int InvoiceWithheld(Db& db, const Actor& actor, qint64 lineId, const std::vector<Posting>& rows,
                    const QStringList& itemCodes, const QString& book, const QString& number);

// The same for many receipts at once, each on its line's rows of its postings (each posting
// names its row's item): a few statements for a few dozen receipts.
struct WithheldInvoice {
    qint64 lineId = 0;
    QString book, number;
    std::vector<Posting> rows;
    QStringList itemCodes;  // of each row, in the order of `rows`
};
void InvoiceWithheldMany(Db& db, const Actor& actor, const std::vector<WithheldInvoice>& invoices);

}  // namespace ledger
