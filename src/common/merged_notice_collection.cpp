/*
 * Loads a household's receivables from WYZJ, by notice or by month, checks typed collection dates,
 * and marks rows as collected. LoadNoticeReceivables returns rows with and without a collection
 * date, so a caller must look at ZJ_SKRQ to tell them apart. CollectionDate produces the text form
 * that a CollectionLine carries. CollectReceivables writes that date unchecked and tests again in
 * the UPDATE that the row is still open, because time passes between loading and saving.
 */
#include "common/merged_notice_collection.h"
#include "common/db.h"
#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

QList<NoticeReceivable> LoadNoticeReceivables(Db& db, const QString& notice, const QString& month, qint64 household) {
    QList<NoticeReceivable> list;
    // the item's name by a subquery, so that an item code listed twice cannot double a row
    const QString select = QStringLiteral(
        "SELECT w.ZJ_ID, w.ZJ_HM, w.ZJ_CNY, (SELECT MIN(s.XM) FROM SETUPSFXM s WHERE s.DH = w.ZJ_LX), "
        "w.ZJ_JE, w.ZJ_SKRQ FROM WYZJ w WHERE ");
    // ZJ_ID comes last so that rows of the same month and item keep a fixed order from one load to
    // the next.
    const QString order = QStringLiteral(" ORDER BY w.ZJ_CNY NULLS FIRST, w.ZJ_LX NULLS FIRST, w.ZJ_ID");
    QSqlQuery q;
    if (!notice.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 hb = notice.trimmed().toLongLong(&ok);
        if (!ok) return list;
        q = db.exec(select + QStringLiteral("w.HBDJHM = ? AND w.ZH_ID = ?") + order, {hb, household});
    } else {
        // IS NULL keeps out rows that belong to a notice, so a month's list does not mix with a
        // notice's.
        q = db.exec(select + QStringLiteral("w.HBDJHM IS NULL AND w.ZJ_CNY = ? AND w.ZH_ID = ?") + order,
                    {month, household});
    }
    while (q.next()) {
        NoticeReceivable r;
        r.ZJ_ID = q.value(0).toLongLong();
        r.ZJ_HM = q.value(1).toString();
        r.ZJ_CNY = q.value(2).toString();
        r.收费项目 = q.value(3).isNull() ? QStringLiteral("项目不明") : q.value(3).toString();
        r.ZJ_JE = Money::FromVariant(q.value(4));
        r.ZJ_SKRQ = q.value(5).toString();
        list << r;
    }
    return list;
}

QString CollectionDate(const QString& text) {
    // The \2 repeats the separator matched first, so "2024/1/5" passes and "2024-1/5" does not.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return {};
    const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void CollectReceivables(Db& db, const QList<CollectionLine>& lines, qint64 paymentMethodId, const QString& voucher,
                        const QString& userCode) {
    QList<Statement> batch;
    // A row collected meanwhile no longer matches ZJ_SKRQ IS NULL, so its update touches 0 rows
    // instead of the expected 1. The same happens to a ZJ_ID listed twice, once its first update
    // has filled the date.
    for (const CollectionLine& l : lines)
        batch << Statement{QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式ID = ?, 收款人ID = ?, 凭证号码 = ? "
                                          "WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL"),
                           {l.date, paymentMethodId, userCode, voucher, l.ZJ_ID}, 1};
    if (!batch.isEmpty()) ExecuteBatch(db, batch);
}
