/*
 * Reads the receivables of a household for one notice or month, and posts the collection dates
 * entered for them. Loading picks one of two conditions around a shared column list and order,
 * then turns each record into a row for display. Collecting groups the lines by date and posts
 * each group to the ledger inside one transaction, so a refusal of one date stops them all.
 */
#include "collection/merged_notice_collection.h"
#include "common/stored_forms.h"
#include "ledger/states.h"
#include "common/db.h"
#include "ledger/receivables.h"
#include <QMap>
#include <QSqlQuery>

QList<NoticeReceivable> LoadNoticeReceivables(Db& db, const QString& notice, const QString& month, qint64 household) {
    QList<NoticeReceivable> list;
    // the item's name by a subquery, so that an item code listed twice cannot double a row
    const QString select = QStringLiteral(
        "SELECT w.ZJ_ID, w.ZJ_HM, w.ZJ_CNY, (SELECT MIN(s.XM) FROM SETUPSFXM s WHERE s.DH = w.ZJ_LX), "
        "w.ZJ_JE, w.ZJ_SKRQ, w.ZJ_LX, CASE WHEN ") + ledger::states::OutsideWithholding(QStringLiteral("w")) +
        QStringLiteral(" THEN 0 ELSE 1 END FROM WYZJ w WHERE ");
    const QString order =
        QStringLiteral(" ORDER BY ") + ledger::states::ChargeMonthOrder(QStringLiteral("w")) + QStringLiteral(", w.ZJ_LX NULLS FIRST, w.ZJ_ID");
    QSqlQuery q;
    if (!notice.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 hb = notice.trimmed().toLongLong(&ok);
        if (!ok) return list;
        q = db.exec(select + QStringLiteral("w.HBDJHM = ? AND w.ZH_ID = ?") + order, {hb, household});
    } else {
        QVariantList params;
        const QString inMonth = ledger::states::ChargeMonthIs(QStringLiteral("w"), month, params);
        // ChargeMonthIs adds its own parameters to the list first. The household goes after them
        // because its placeholder stands last in the condition.
        params << household;
        q = db.exec(select + QStringLiteral("w.HBDJHM IS NULL AND ") + inMonth + QStringLiteral(" AND w.ZH_ID = ?") + order, params);
    }
    while (q.next()) {
        NoticeReceivable r;
        r.zjId = q.value(0).toLongLong();
        r.number = q.value(1).toString();
        r.month = q.value(2).toString();
        // The name is null when no charge item has the row's code; the row is still listed, with a
        // substitute name.
        r.itemName = q.value(3).isNull() ? QStringLiteral("项目不明") : q.value(3).toString();
        r.itemCode = q.value(6).toString();
        r.amount = Money::FromVariant(q.value(4));
        r.collected = q.value(5).toString();
        // A row that already has a collection date is not marked, whatever its withholding flag
        // says.
        r.withheld = r.collected.isEmpty() && q.value(7).toInt() != 0;
        list << r;
    }
    return list;
}

QString CollectionDate(const QString& text) {
    // The box keeps the day: a time typed after it is dropped.
    const TypedValue day = CheckTyped(StoredForm::Day, nullptr, text, {});
    // The first ten characters of the stored text are the date, "2009-03-16", without any time. A
    // value that passes the check but is null also gives an empty string.
    return day.ok && !day.value.isNull() ? day.text().left(10) : QString();
}

void CollectReceivables(Db& db, const ledger::Actor& actor, const QList<CollectionLine>& lines, qint64 paymentMethodId,
                        const QString& voucher) {
    if (lines.isEmpty()) return;
    // One payment per collection date typed; the closed date tested as at the cashier.
    QMap<QString, std::vector<ledger::Posting>> byDate;
    // Two lines of 2009-03-16 and one of 2009-03-17 make two payments. The map's keys are
    // year-first texts, so the payments are posted in date order.
    for (const CollectionLine& l : lines) byDate[l.date].push_back({l.ZJ_ID, l.amount, Money()});
    // Opened outside the loop: if the ledger throws on the second date, the commit is not reached
    // for the first one either.
    Transaction t(db);
    for (auto it = byDate.cbegin(); it != byDate.cend(); ++it) {
        ledger::Payment p;
        p.date = it.key();
        p.methodId = paymentMethodId;
        p.voucher = voucher;
        ledger::Collect(db, actor, it.value(), p,
                        {ledger::PeriodTest::NotTested(QStringLiteral("merged collection: the collection date decides")),
                         ledger::PeriodTest::DeptDate(actor.deptCode)});
    }
    t.commit();
}
