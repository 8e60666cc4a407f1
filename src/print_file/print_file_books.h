#pragma once
#include "receipts/receipts.h"
#include <QString>
#include <vector>

class Db;

// A receipt book offered when printed receipts are tied to receipt rows.
struct PrintFileBook {
    QString book;   // 入库单编号
    int unused = 0; // its receipts neither issued nor voided
    // The list entry: the book, one blank, the receipt type's name.
    QString text(const QString& typeName) const { return book + u' ' + typeName; }
};
// The open books of the type issued to the department that still hold an unused
// receipt, by book; then those of each department whose books it shares.
std::vector<PrintFileBook> PrintFileBooks(Db& db, const QString& deptCode, const QString& typeCode);

// Voids an unused receipt after a failed print ("打印错误"). Names the unused state it
// expects: empty when done, else the message (another workstation used or voided it).
QString VoidPrintFileReceipt(Db& db, qint64 receiptId, const QString& userCode);

struct PrintCompletion {
    bool ok = false;
    QString message;
    PrintResult result;   // book, number and ID of the row
};
// Stores the number the printing program printed (null when empty) on the chosen
// receipt row while it is still unused; one transaction, row count checked. A caller's
// `storeWithReceipt` runs in that transaction (what it throws undoes the whole completion).
PrintCompletion CompleteSinglePrint(Db& db, qint64 receiptId, const QString& actualNumber,
                                    const std::function<void(Db&, const PrintResult&)>& storeWithReceipt = {});

// The message shown when a row is no longer unused.
extern const QString kPrintFileReceiptTaken;
