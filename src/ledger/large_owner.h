#pragma once
#include "common/money.h"
#include <QList>
#include <QString>

class Db;

// A large-owner collection on the ledger: one receipt with one line, the collected
// receivables and their balancing rows. Runs in the caller's transaction; refuses a
// closed period of the department; every row must still be in the state the clerk saw,
// else ConcurrencyError (the caller's save is undone whole).

struct LargeOwnerReceiptLine {
    QString item, summary, unit, quantity;
    Money unitPrice, amount, rate, tax;  // rate: the stored fraction
    QString subject, itemCode, taxAccount;
    bool daily = true;                   // built from receivables: 非日常 0
};

struct LargeOwnerPostedRow {
    qint64 ZJ_ID = 0, ZH_ID = 0;
    QString month, itemCode, natureCode;
    Money listed;       // the amount the clerk saw
    Money amount;       // collected on the row
    Money income;
    Money correction;   // the balancing row's amount, 0: none
    bool partial = false;  // the balancing row stays open
};

struct LargeOwnerPosting {
    QString book, number;
    qint64 receiptId = 0;
    bool printed = false;   // the invoice dialog marked the row issued already
    QString deptCode, officeCode;
    QString payer, taxNo, address, account, remark;
    QString issuer, payee, method;
    QString issueDate, collectDate, today;  // YYYY-MM-DD
    QString userName;       // 收款人 of the receivables
    Money total, tax;
    LargeOwnerReceiptLine line;
    QList<LargeOwnerPostedRow> rows;
};

// The message of a closed period, and of a refusal; ConcurrencyError when another
// workstation changed a receivable or took the number first.
inline const QString kLargeOwnerClosedMessage = QStringLiteral("该月已封帐,不能收款!");
// Writes the collection; returns the refusal (nothing written) or empty.
QString PostLargeOwnerCollection(Db& db, const LargeOwnerPosting& p);
