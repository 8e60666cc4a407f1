#include "receivables/missing_receivables.h"
#include "common/capitals.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/values.h"
#include "common/year_month.h"
#include "receivables/ledger.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>

QString ReceivableAmountCapitals(Money amount) { return AmountInChineseCapitals(amount.toString(4)); }

void LockHouseholdsForReceivables(Db& db, QList<qint64> householdIds) {
    std::sort(householdIds.begin(), householdIds.end());
    householdIds.erase(std::unique(householdIds.begin(), householdIds.end()), householdIds.end());
    for (qint64 id : householdIds) db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ?"), {id});
}

MissingGenerationResult GenerateMissingReceivables(Db& db, const CompletenessResult& list, bool markLateEntries,
                                                   const std::function<void(int)>& progress) {
    MissingGenerationResult r;
    const QString today = TodayText();
    const QString current = YearMonth::Current();
    Transaction t(db);
    QList<qint64> households;
    for (const auto& row : list.rows) households << row.householdId;
    LockHouseholdsForReceivables(db, households);
    int done = 0;
    for (const auto& row : list.rows) {
        QVariant late = markLateEntries && row.month < current ? QVariant(today) : NullText();
        QSqlQuery q = db.exec(
            QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_DX, FWXZ_DH, ZJ_BDRQ) "
                           "SELECT CAST(? AS INTEGER), ?, ?, CAST(? AS NUMERIC(19,4)), ?, ?, ? "
                           "WHERE NOT EXISTS (SELECT 1 FROM WYZJ W WHERE W.ZH_ID = ? AND W.ZJ_LX = ? AND W.ZJ_CNY = ?) "
                           "RETURNING ZJ_ID"),
            {row.householdId, list.itemCode, row.month, QVariant::fromValue(row.amount),
             ReceivableAmountCapitals(row.amount), TextOrNull(row.natureCode), late, row.householdId, list.itemCode,
             row.month});
        if (q.next()) {
            SetReceivableNumber(db, q.value(0).toLongLong());
            ++r.written;
        } else {
            ++r.present;
        }
        if (progress) progress(++done);
    }
    t.commit();
    return r;
}

QString WriteCompletenessErrorFile(const QString& caption, const QString& errorText) {
    const QString path = QDir(ProgramFolder()).filePath(kCompletenessErrorFile);
    QDir().mkpath(ProgramFolder());
    const QStringList lines{QStringLiteral("【") + caption + QStringLiteral("】"),
                            QStringLiteral("生成单据时出现问题：") + errorText, QString(), QString(43, u'-'),
                            QStringLiteral("如您不能解决这一问题，请将以上信息告知程序的维护人员。")};
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return f.commit() ? path : QString();
}
