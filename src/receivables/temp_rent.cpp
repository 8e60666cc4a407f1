/*
 * Reads the data for handling temporary rent and corrects the amounts of chosen receivables. The
 * list functions run one query each and fill their row types by column position, so a column added
 * to a SELECT must be matched in the initializer. CorrectTempRentAmounts is the one writer: it
 * takes receivable ids, checks each row again and changes it through the ledger, all in one
 * transaction.
 */
#include "receivables/temp_rent.h"
#include "ledger/receivables.h"
#include "ledger/states.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {

// Keeps a missing amount apart from a zero one: NULL gives an empty text, 0 gives "0.00".
QString TempRentMoneyText(const QVariant& v) { return v.isNull() ? QString() : Money::FromVariant(v).toString(2); }

}  // namespace

QList<TempRentRow> ListTempRentReceivables(Db& db, qint64 householdId, const QString& itemCode,
                                           const QString& firstMonth, const QString& lastMonth) {
    // The LEFT JOIN keeps receivables whose house nature is missing or unknown; their nature text
    // is then empty.
    QString sql = QStringLiteral(
        "SELECT w.ZJ_ID, w.ZJ_CNY, w.ZJ_HM, w.ZJ_JE, w.ZJ_SKRQ, w.ZJ_DX, w.收款方式, w.凭证号码, f.FWXZ_XZ, w.ZJ_BZ, "
        "w.ZJ_JZRQ, w.ZJ_TZRQ, w.ZJ_TKRQ, w.ZJ_BDRQ, w.FWXZ_DH FROM WYZJ w LEFT JOIN FWXZK f ON f.FWXZ_DH = w.FWXZ_DH "
        "WHERE w.ZH_ID = ? AND w.ZJ_LX = ?");
    QVariantList params{householdId, itemCode};
    // The month filter applies only when both ends are given; with one of them empty, the months
    // are not limited.
    if (!firstMonth.isEmpty() && !lastMonth.isEmpty()) {
        // params goes along so that the fragment's values can follow the two already bound, in the
        // order of the placeholders.
        sql += QStringLiteral(" AND ") + ledger::states::ChargeMonthIn(QStringLiteral("w"), firstMonth, lastMonth, params);
    }
    sql += QStringLiteral(" ORDER BY ") + ledger::states::ChargeMonthOrder(QStringLiteral("w")) + QStringLiteral(", w.ZJ_ID");
    QSqlQuery q = db.exec(sql, params);
    QList<TempRentRow> rows;
    while (q.next()) {
        auto t = [&](int i) { return TextOf(q.value(i)); };
        rows << TempRentRow{q.value(0).toLongLong(), t(1), t(2), TempRentMoneyText(q.value(3)), t(4), t(5), t(6), t(7),
                            t(8), t(9), t(10), t(11), t(12), t(13), t(14)};
    }
    return rows;
}

QList<TempRentStandard> LoadRoomStandards(Db& db, qint64 roomId, const QString& itemCode) {
    // Entries without a date come first, and TZ_ID settles the order within one date.
    QSqlQuery q = db.exec(QStringLiteral("SELECT TZ_TZRQ, TZ_SM, TZ_JE, TZ_BZJETZS, TZ_sszj, TZ_ssjetzs FROM WYZJ_TZ "
                                         "WHERE S_ID = ? AND TZ_LX = ? ORDER BY TZ_TZRQ NULLS FIRST, TZ_ID"),
                          {roomId, itemCode});
    QList<TempRentStandard> out;
    // left(10) reduces a yyyy-MM-dd hh:mm:ss text to its date part.
    while (q.next())
        out << TempRentStandard{TextOf(q.value(0)).left(10), TextOf(q.value(1)), TempRentMoneyText(q.value(2)),
                                TempRentMoneyText(q.value(3)), TempRentMoneyText(q.value(4)),
                                TempRentMoneyText(q.value(5))};
    return out;
}

QList<TempRentNatureChange> LoadRoomNatureHistory(Db& db, qint64 roomId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT GG_GGRQ, GG_SM, FWXZ_DH FROM WYXZ_GG WHERE S_ID = ? "
                                         "ORDER BY GG_GGRQ NULLS FIRST, GG_ID"),
                          {roomId});
    QList<TempRentNatureChange> out;
    while (q.next()) out << TempRentNatureChange{TextOf(q.value(0)).left(10), TextOf(q.value(1)), TextOf(q.value(2))};
    return out;
}

QList<TempRentRoom> FindRoomsByLookupKey(Db& db, const QString& key) {
    // The key always has three slashes, since a missing 弄 or 支弄 counts as empty: number 5, room
    // 301 with neither is '//5/301'. Rooms or buildings without a number are excluded, and several
    // rooms may share a key, hence the list.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.S_ID, L.管理处 FROM 室表 S INNER JOIN 楼表 L ON L.L_ID = S.L_ID "
                                         "WHERE L.号 IS NOT NULL AND S.室 IS NOT NULL AND "
                                         "COALESCE(L.弄, '') || '/' || COALESCE(L.支弄, '') || '/' || L.号 || '/' || S.室 = ? "
                                         "ORDER BY S.S_ID"),
                          {key});
    QList<TempRentRoom> out;
    while (q.next()) out << TempRentRoom{q.value(0).toLongLong(), TextOf(q.value(1))};
    return out;
}

// Works on all ids or none: the first refusal returns before the commit, and done stays false. The
// count in changed therefore means something only when done is true. An empty id list succeeds
// with 0 changed.
TempRentResult CorrectTempRentAmounts(Db& db, const ledger::Actor& actor, const QList<qint64>& zjIds,
                                      const QString& amountText) {
    TempRentResult res;
    const ledger::TypedAmount typed = ledger::ParseTypedAmount(amountText);
    if (!typed.ok) {
        res.message = typed.tooManyPlaces ? typed.message : QStringLiteral("修正后金额必须是数字！");
        return res;
    }
    const Money amount = typed.value;
    Transaction tx(db);
    for (qint64 id : zjIds) {
        // LEFT JOINs, so that a receivable not linked to a room is still found; its office is then
        // empty.
        QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_CNY, w.ZJ_SKRQ, w.ZJ_TKRQ, w.ZJ_JZRQ, w.发票号码, L.管理处, w.ZJ_JE FROM WYZJ w "
                                             "LEFT JOIN 业主表 Z ON Z.ZH_ID = w.ZH_ID LEFT JOIN 室表 S ON S.S_ID = Z.S_ID "
                                             "LEFT JOIN 楼表 L ON L.L_ID = S.L_ID WHERE w.ZJ_ID = ?"),
                              {id});
        if (!q.next()) {
            res.message = QStringLiteral("应收款已不存在（可能已被其他工作站删除），请重新查询！");
            return res;
        }
        const QString month = TextOf(q.value(0));
        // Columns 1 to 4 are the receipt, refund and closing dates and the invoice number; one of
        // them being set is enough to block the correction.
        if (!q.value(1).isNull() || !q.value(2).isNull() || !q.value(3).isNull() || !q.value(4).isNull()) {
            res.message = month + QStringLiteral("的应收款已收款、退款、结帐或开票，不能修正！");
            return res;
        }
        const QString office = TextOf(q.value(5));
        // The row's valid month (one stored with spaces around it is that month; a row without
        // one lies before every month).
        const QString valid = ledger::states::ValidChargeMonthOf(month);
        if (OfficeMonthLock(db, office, valid.isEmpty() ? QStringLiteral("0") : valid)) {
            res.message = (valid.isEmpty() ? month : valid) + QStringLiteral("已封帐，不能修正！");
            return res;
        }
        try {
            // The amount just read is passed along as the expected old value, beside the new one.
            ledger::Reprice(db, actor, {id, Money::FromVariant(q.value(6))}, amount,
                            {ledger::PeriodTest::OfficeMonth(office),
                             ledger::PeriodTest::NotTested(QStringLiteral("temporary rent correction writes no date"))});
        } catch (const ledger::LedgerError& e) {
            // A Withheld refusal shows the ledger's own text; every other reason is reported as a
            // change by another workstation.
            res.message = e.reason() == ledger::Refusal::Withheld ? e.text()
                                                                 : QStringLiteral("应收款已被其他工作站修改，请重新查询！");
            return res;
        }
        ++res.changed;
    }
    tx.commit();
    res.done = true;
    return res;
}
