#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The state changes of bank withholding on the receivables (WYZJ) and its receipts
// (票据, 票据开票数据). Each runs in the caller's transaction, names the state it expects
// and throws ConcurrencyError (nothing of the caller's save must stay) when a row is
// no longer in it. Withholding tests no closed period: the bank collects on its own date.

// Puts an open receivable (no collection date, no receipt number, in no batch, of the
// amount listed) into a withholding line.
void LinkToWithholding(Db& db, qint64 zjId, qint64 lineId, Money listed);
// Frees the receivables of a line that are still unpaid (a deleted batch, a failed line).
void ReleaseWithholdingLine(Db& db, qint64 lineId);
// Collects the receivables of a withheld line: each must still be in the line, unpaid.
// 收款方式 "银行扣缴", the date, the user's name and code.
void CollectWithheld(Db& db, qint64 lineId, const QList<qint64>& zjIds, const QString& date, const QString& userName,
                     const QString& userCode);

// One receipt of a withholding line: its receivables of the receipt's items get the number.
struct WithheldReceipt {
    qint64 lineId = 0;
    QList<qint64> receivables;   // the line's receivables
    QStringList itemCodes;       // the receipt's items
    QString book, number;
    qint64 receiptId = 0;
    Money amount;
    QString payer, collectDate, issueDate, userName, deptCode;
    struct Line {
        QString item, code, subject, summary;
        Money amount;
    };
    QList<Line> lines;
};
// Issues the receipt (the numbered row must still be unused) with its lines, and marks
// the line's collected receivables of its items with book and number.
void IssueWithheldReceipt(Db& db, const WithheldReceipt& r);
