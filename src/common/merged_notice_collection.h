#pragma once
#include "common/money.h"
#include "common/payment_methods.h"
#include <QList>
#include <QString>

class Db;

// A receivable of the list.
struct NoticeReceivable {
    qint64 ZJ_ID = 0;
    QString ZJ_HM;      // empty for Null
    QString ZJ_CNY;
    QString 收费项目;    // "项目不明" when the item has no name
    Money ZJ_JE;
    QString ZJ_SKRQ;    // empty while not collected
};
// The household's receivables of one payment notice (`notice` = HB_ID as text),
// or, when `notice` is empty, those of `month` that belong to no notice; collected
// and open alike, by month and item. A notice text that is no number finds nothing.
QList<NoticeReceivable> LoadNoticeReceivables(Db& db, const QString& notice, const QString& month, qint64 household);

// A collection date as typed: YYYY-MM-DD or YYYY/MM/DD (month and day may have
// one digit). Empty when the text is no valid date; else "YYYY-MM-DD".
QString CollectionDate(const QString& text);

struct CollectionLine {
    qint64 ZJ_ID = 0;
    QString date;   // "YYYY-MM-DD"
};
// Marks the receivables collected, all in one transaction. A receivable that
// another workstation collected meanwhile makes the whole save fail
// (ConcurrencyError) with nothing written.
void CollectReceivables(Db& db, const QList<CollectionLine>& lines, qint64 paymentMethodId, const QString& voucher,
                        const QString& userCode);
