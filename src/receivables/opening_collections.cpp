/*
 * Reads opening receivables together with what has been collected on them, and writes the
 * collection that closes one. The sums are computed from WYSZ on each call, so a new collection
 * row is enough to change a remainder.
 */
#include "receivables/opening_collections.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>

std::vector<OpeningReceivable> LoadOpeningReceivables(Db& db, qint64 householdId, const QString& itemCode) {
    // The sum is a subquery so that a receivable without collections still gives a row, with a
    // null sum that leaves `collected` empty.
    QString sql = QStringLiteral(
        "SELECT q.QC_ID, q.QC_LX, q.QC_yszj, (SELECT SUM(s.SZ_je) FROM WYSZ s WHERE s.QC_ID = q.QC_ID) "
        "FROM WYZQ q WHERE q.ZH_ID = ?");
    QVariantList params{householdId};
    if (!itemCode.isEmpty()) {
        sql += QStringLiteral(" AND q.QC_LX = ?");
        params << itemCode;
    }
    sql += QStringLiteral(" ORDER BY q.QC_LX NULLS FIRST, q.QC_ID");
    std::vector<OpeningReceivable> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        OpeningReceivable r;
        r.qcId = q.value(0).toLongLong();
        r.itemCode = TextOf(q.value(1));
        if (!q.value(2).isNull()) r.amount = Money::FromVariant(q.value(2));
        if (!q.value(3).isNull()) r.collected = Money::FromVariant(q.value(3));
        out.push_back(r);
    }
    return out;
}

std::optional<Money> OpeningCollectedSum(Db& db, qint64 qcId) {
    const QVariant v = db.scalar(QStringLiteral("SELECT SUM(SZ_je) FROM WYSZ WHERE QC_ID = ?"), {qcId});
    // SUM over no rows is null, which keeps "no collections" apart from a sum of 0.
    if (v.isNull()) return std::nullopt;
    return Money::FromVariant(v);
}

void InsertClosingCollection(Db& db, qint64 qcId, Money remainder, QDate settleDate, const QString& userCode,
                             QDate today) {
    Transaction t(db);
    // Takes the opening receivable first: a second workstation waits here and then finds it closed.
    db.exec(QStringLiteral("UPDATE WYZQ SET QC_ID = QC_ID WHERE QC_ID = ?"), {qcId});
    // Must follow the update above: read before it, the remainder could be out of date when the
    // insert runs.
    QSqlQuery q = db.exec(QStringLiteral("SELECT q.QC_yszj, (SELECT SUM(s.SZ_je) FROM WYSZ s WHERE s.QC_ID = q.QC_ID) "
                                         "FROM WYZQ q WHERE q.QC_ID = ?"),
                          {qcId});
    if (!q.next())
        throw ConcurrencyError(QStringLiteral("期初应收（QID %1）已不存在，本次结帐没有写入。").arg(qcId));
    const Money now = Money::FromVariant(q.value(0)) - Money::FromVariant(q.value(1));
    // If 100.00 was shown and 40.00 has since been collected, 60.00 is left and nothing is
    // inserted.
    if (now != remainder)
        throw ConcurrencyError(QStringLiteral("期初应收（QID %1）的余额已由%2变为%3（可能已被其他工作站结帐），本次结帐没有写入。")
                                   .arg(qcId)
                                   .arg(remainder.toString(), now.toString()));
    // sz_cny takes the settlement month, 202403 for 2024-03-31.
    db.exec(QStringLiteral("INSERT INTO WYSZ (QC_ID, sz_cny, SZ_SZRQ, SZ_je, CZY_ID, interacted, updatedate) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?)"),
            {qcId, settleDate.toString(QStringLiteral("yyyyMM")), settleDate, QVariant::fromValue(remainder), userCode,
             today});
    t.commit();
}
