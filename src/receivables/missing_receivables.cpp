/*
 * Raises the receivables that a completeness check listed as lacking, and separately writes an
 * error text file into the program's folder. The raising goes row by row through the ledger inside
 * one transaction, so an exception on a later row also undoes the rows before it.
 */
#include "receivables/missing_receivables.h"
#include "common/db.h"
#include "common/session.h"
#include "common/year_month.h"
#include "ledger/receivables.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>

MissingGenerationResult GenerateMissingReceivables(Db& db, const ledger::Actor& actor, const CompletenessResult& list,
                                                   bool markLateEntries,
                                                   const std::function<void(int)>& progress) {
    MissingGenerationResult r;
    const QString today = actor.todayText();
    const QString current = YearMonth::FromDate(actor.today);
    // No month of the office's closed periods gets a new receivable; the late-entry date is
    // today's and is not tested.
    const ledger::ClosedPeriods periods{
        ledger::PeriodTest::OfficeMonth(list.officeCode),
        ledger::PeriodTest::NotTested(QStringLiteral("missing receivables: the late-entry date is today's"))};
    Transaction t(db);
    int done = 0;
    for (const auto& row : list.rows) {
        ledger::NewReceivable n;
        n.householdId = row.householdId;
        n.itemCode = list.itemCode;
        n.month = row.month;
        n.amount = row.amount;
        n.natureCode = row.natureCode;
        // Months are compared as yyyyMM text, which sorts by date: with today in 202405, a row of
        // 202404 is dated today, while one of 202405 gets no late-entry date.
        if (markLateEntries && row.month < current) n.lateEntry = today;
        n.onePerMonth = true;
        n.stamped = false;
        // A month filled since the list was made comes back as skipped and is counted, not treated
        // as an error.
        if (ledger::Raise(db, actor, n, periods).skipped) ++r.present;
        else ++r.written;
        // Skipped rows advance the count too, and the call comes before the commit.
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
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file
    // intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return f.commit() ? path : QString();
}
