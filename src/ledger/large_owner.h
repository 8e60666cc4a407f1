#pragma once
#include "ledger/receipts.h"
#include <vector>

// A large-owner collection on the ledger: one receipt with one line and the receivables it
// pays, some corrected by balancing rows and one perhaps cut (its uncovered part raised as a
// new open row). See ledger/ledger.h for what every transition does.
namespace ledger {

inline const QString kLargeOwnerBalancingRemark = QStringLiteral("大业主收款处理调整应收账");

// One receivable of the collection.
struct LargeOwnerRowPost {
    qint64 zjId = 0, householdId = 0;
    QString month, itemCode, natureCode;
    Money seen;        // the amount the clerk listed
    Money collected;   // the amount collected on the row (the covered part of a cut row)
    Money income;      // 收入 of the row
    Money correction;  // a balancing row of this amount (0: none); of a cut row, its open part
    bool partial = false;
};

struct LargeOwnerPost {
    ReceiptKey receipt;          // book, number and row
    bool printed = false;        // the tax-control dialog marked the row issued already
    ReceiptIssue header;
    ReceiptLineRow line;
    std::vector<LargeOwnerRowPost> rows;
    Payment payment;             // date, method; the receipt's book and number are added
};

// Writes the collection in the caller's transaction: a cut row repriced to its covered part
// and its rest raised open; a balancing row raised for each correction and collected on the
// receipt with the correction as its income; every row collected at the amount seen; the
// receipt issued (or, printed, completed) with its line. Returns the receipt's key.
qint64 PostLargeOwner(Db& db, const Actor& actor, const LargeOwnerPost& post, const ClosedPeriods& periods);

// Completes a receipt that the tax-control dialog marked issued and nothing else: the issue
// columns of `issue` are written where the row is still issued, not voided, not collected and
// without payer. Throws Changed otherwise, ClosedPeriod, FractionOfFen.
void CompleteMarkedIssue(Db& db, const Actor& actor, const ReceiptKey& key, const ReceiptIssue& issue,
                         const ClosedPeriods& periods);

}  // namespace ledger
