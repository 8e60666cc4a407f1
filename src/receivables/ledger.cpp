#include "receivables/ledger.h"
#include "common/db.h"

bool OfficeMonthLock(Db& db, const QString& officeCode, const QString& month)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 封帐 WHERE 管理处 = ? AND 封帐年月 >= ?"),
                     {officeCode, month});
}

bool DeptDateLock(Db& db, const QString& deptCode, const QString& date)
{
    // 封帐日期 may hold a time; compare the date part.
    return db.exists(QStringLiteral("SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND substr(封帐日期, 1, 10) >= ?"),
                     {deptCode, date.left(10)});
}

QString ReceivableNumber(qint64 zjId)
{
    return QStringLiteral("%1").arg(zjId, 8, 10, QLatin1Char('0'));
}

void SetReceivableNumber(Db& db, qint64 zjId)
{
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_HM = ? WHERE ZJ_ID = ?"), {ReceivableNumber(zjId), zjId});
}
