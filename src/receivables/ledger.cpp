/*
 * Gives a receivable its number, the id zero-filled to eight digits: id 1234 becomes 00001234.
 */
#include "receivables/ledger.h"
#include "common/db.h"

QString ReceivableNumber(qint64 zjId)
{
    return QStringLiteral("%1").arg(zjId, 8, 10, QLatin1Char('0'));
}

void SetReceivableNumber(Db& db, qint64 zjId)
{
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_HM = ? WHERE ZJ_ID = ?"), {ReceivableNumber(zjId), zjId});
}
