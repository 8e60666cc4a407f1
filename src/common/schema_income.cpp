/*
 * Runs the bundled script that records income for receivables collected earlier, then reads back
 * the rows it listed in tv_income_unrated and puts them in words. The time stamped on those rows
 * joins the two halves: the fill writes it, and the readers take a starting time to pick out the
 * rows of one upgrade.
 */
#include "common/schema_income.h"
#include "common/clock.h"
#include "common/db.h"
#include <QFile>
#include <QSqlQuery>

void FillCollectedIncome(Db& db) {
    QFile f(QStringLiteral(":/schema/fill_wyzj_income.sql"));
    // Thrown before the script runs, so a missing resource leaves the data untouched.
    if (!f.open(QIODevice::ReadOnly)) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 fill_wyzj_income.sql"));
    db.execScript(QString::fromUtf8(f.readAll()));
    // The rows it named carry its time in the program's form, as the upgrade's record does.
    db.exec(QStringLiteral("UPDATE tv_income_unrated SET 升级时间 = ? WHERE 升级时间 IS NULL"), {NowText()});
}

void SchemaFillCollectedIncome(Db& db, int versionBefore, bool upgrade) {
    // Version 21 runs the fill, 22 does not.
    if (upgrade && versionBefore < 22) FillCollectedIncome(db);
}

QList<UnratedIncome> UnratedIncomeSince(Db& db, const QString& since) {
    QList<UnratedIncome> out;
    // A database without the table gives an empty list instead of a failed query.
    if (!db.tableExists(QStringLiteral("tv_income_unrated"))) return out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, 管理处, ZJ_LX, ZJ_SKRQ, ZJ_JE, 升级时间 FROM tv_income_unrated "
                                         "WHERE 升级时间 >= ? ORDER BY ZJ_ID"),
                          {since});
    while (q.next())
        out << UnratedIncome{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             Money::FromVariant(q.value(4)), q.value(5).toString()};
    return out;
}

UnratedIncomeNotice UnratedIncomeNamed(Db& db, const QString& since) {
    UnratedIncomeNotice out;
    const QList<UnratedIncome> rows = UnratedIncomeSince(db, since);
    if (rows.isEmpty()) return out;
    // The id goes in first and the four texts in one call, so a "%3" inside an office's name is
    // not taken for a placeholder.
    for (const UnratedIncome& r : rows)
        out.lines << QStringLiteral("应收帐款 %1：管理处“%2”，收费项目“%3”，收款日期 %4，金额 %5")
                         .arg(r.id)
                         .arg(r.office, r.item, r.collected, r.amount.toString(2));
    out.text = QStringLiteral("数据库升级为以前的收款记录收入时，以下 %1 笔收款的管理处没有设置该收费项目的税率（税控盘收费项目设置），"
                              "收入按金额全额记录，税额为 0.00。如这些收款应当计税，请核对后改正。"
                              "这些收款也记录在数据表 tv_income_unrated 中。")
                   .arg(rows.size());
    return out;
}
