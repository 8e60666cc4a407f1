/*
 * Lists the charges of a household from WYZJ, with the parking registration behind each where
 * there is one, and adds up what is owed up to a given month.
 */
#include "households/payment_history.h"
#include "common/db.h"
#include "households/household_values.h"

// Drops zeros only behind a decimal point: "12.5000" becomes "12.5" and "100.0000" becomes "100",
// while a plain "100" keeps its zeros.
QString PlainAmountText(Money m) {
    QString t = m.toString(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t;
}

PaymentHistory LoadPaymentHistory(Db& db, qint64 zhId, const QString& currentMonth) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT x.XM, z.ZJ_CNY, z.ZJ_JE, z.ZJ_SKRQ, z.DJ_ID, p.车库名, p.车位编号, p.牌照号 "
                       "FROM WYZJ z JOIN SETUPSFXM x ON z.ZJ_LX = x.DH "
                       "LEFT JOIN (SELECT d.登记ID, g.车库名, d.车位编号, d.牌照号 FROM 车位申请登记表 d "
                       "JOIN 车库名 g ON g.管理处 = d.管理处 AND g.车库编号 = d.车库编号) p ON p.登记ID = z.DJ_ID "
                       "WHERE z.ZH_ID = ? ORDER BY COALESCE(x.XM, ''), COALESCE(z.ZJ_CNY, ''), z.ZJ_ID"),
        {zhId});
    PaymentHistory h;
    while (q.next()) {
        PaymentLine l;
        l.item = TextOf(q.value(0));
        l.month = TextOf(q.value(1));
        l.value = Money::FromVariant(q.value(2));
        l.amount = q.value(2).isNull() ? QString() : PlainAmountText(l.value);
        l.collected = TextOf(q.value(3));
        if (!q.value(4).isNull())
            l.parking = TextOf(q.value(5)) + QStringLiteral(" 第") + TextOf(q.value(6)) + u'(' + TextOf(q.value(7)) + u')';
        // Owed means not collected and due by currentMonth. The months are compared as text, so
        // both must be written in one form whose text order is also the order of time.
        l.counted = l.collected.isEmpty() && !l.month.isEmpty() && l.month <= currentMonth;
        if (l.counted) h.arrears += l.value;
        h.lines << l;
    }
    return h;
}
