#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// Dividing one open receivable into parts of the same item and month at the cashier.
// The source keeps the first amount; each further amount becomes a new receivable
// marked "拆分" of the same payer.
struct SplitRequest {
    qint64 zjId = 0;             // the receivable being split
    Money originalAmount;         // its amount as the cashier listed it
    QString sourceAmountText;    // the source row's new amount
    QStringList partAmountTexts; // one per new part; empty counts 0
    qint64 householdId = 0, tenantId = 0, registrationId = 0, ownedSpaceId = 0;  // 0: none
    QString officeCode;          // the cashier's office, for its closed months
    QString userCode;
};

struct SplitResult {
    bool done = false;
    QString message, title;      // a refusal, shown to the cashier
    Money sourceAmount;
    QList<qint64> partIds;       // the new receivables, in the order of the parts
};

inline const QString kSplitMark = QStringLiteral("拆分");

// Parses an amount text: blank is 0; anything not a number gives ok false.
Money SplitAmount(const QString& text, bool* ok);
// Checks the amounts, then in one transaction rewrites the source (still open and
// unchanged) and stores the parts with their numbers and amounts in capitals.
SplitResult SplitReceivable(Db& db, const SplitRequest& req);
