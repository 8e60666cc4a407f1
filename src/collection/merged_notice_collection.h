#pragma once
#include "common/money.h"
#include "ledger/ledger.h"
#include "receivables/payment_notices.h"
#include "common/payment_methods.h"
#include <QList>
#include <QString>

class Db;

// The household's receivables of one payment notice (`notice` = HB_ID as text),
// or, when `notice` is empty, those of `month` that belong to no notice; collected
// and open alike, by month and item. A notice text that is no number finds nothing.
// A row unpaid in a bank withholding batch is marked `withheld`: the bank collects it.
QList<NoticeReceivable> LoadNoticeReceivables(Db& db, const QString& notice, const QString& month, qint64 household);

// A collection date as typed, read as the one description of the stored forms reads a day
// (common/stored_forms.h: "2009/3/16", "２００９－０３－１６" are 2009-03-16). Empty when the
// text is no real calendar day; else "YYYY-MM-DD".
QString CollectionDate(const QString& text);

struct CollectionLine {
    qint64 ZJ_ID = 0;
    QString date;   // "YYYY-MM-DD"
    Money amount;   // the amount the clerk saw
};
// Marks the receivables collected through the ledger, all in one transaction: each must
// still be open (not collected, pre-issued, settled or refunded, in no bank withholding
// batch) and of the amount seen,
// and its collection date after the department's closed date. Otherwise the whole save
// fails (ledger::LedgerError naming the rows) with nothing written.
void CollectReceivables(Db& db, const ledger::Actor& actor, const QList<CollectionLine>& lines, qint64 paymentMethodId,
                        const QString& voucher);
