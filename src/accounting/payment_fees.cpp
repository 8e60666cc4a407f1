/*
 * Turns the payment method table into the chooser's entries, and resolves a chosen entry back into
 * the method texts a voucher covers. The index given to ChosenPaymentMethods is a position in the
 * vector LoadPaymentChoices returned, so a box filled from that vector must keep its order.
 */
#include "accounting/payment_fees.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>

QString PaymentChoice::key() const {
    if (closing) return QStringLiteral("***2");
    if (fee == FeeKind::None) return QString::number(id) + QStringLiteral("***0");
    return QString::number(id) + u'*' + subjectCode + u'*' + subjectName + QStringLiteral("*1");
}

std::vector<PaymentChoice> LoadPaymentChoices(Db& db) {
    // Methods whose subject is not among the finance subjects are listed too (left join).
    QSqlQuery q = db.exec(QStringLiteral("SELECT m.ID, m.收款方式, m.对应科目, m.手续费, m.费率, s.科目名称 "
                                         "FROM 收款方式列表 m LEFT JOIN 财务科目 s ON s.科目代号 = m.对应科目 "
                                         "ORDER BY m.ID"));
    std::vector<PaymentChoice> out;
    while (q.next()) {
        PaymentChoice c;
        c.id = q.value(0).toLongLong();
        c.text = TextOf(q.value(1));
        c.subjectCode = TextOf(q.value(2));
        c.rate = q.value(4).isNull() ? Decimal{} : Decimal::FromDouble(q.value(4).toDouble(), 6);
        c.subjectName = TextOf(q.value(5));
        // The flag decides whether there is a fee, the rate which kind: flag 1 with rate 0.006
        // gives Rate, flag 1 with an empty or zero rate gives Amount, and flag 0 gives None
        // whatever the rate.
        if (q.value(3).toInt() != 0) c.fee = c.rate.digits != 0 ? FeeKind::Rate : FeeKind::Amount;
        out.push_back(c);
    }
    PaymentChoice all;
    all.text = kAllNoFeeMethods;
    all.closing = true;
    out.push_back(all);
    return out;
}

QStringList ChosenPaymentMethods(const std::vector<PaymentChoice>& choices, int index) {
    // A box with nothing selected passes -1 and gets an empty list.
    if (index < 0 || index >= int(choices.size())) return {};
    const PaymentChoice& c = choices[size_t(index)];
    if (!c.closing) return {c.text};
    QStringList out;
    for (const PaymentChoice& m : choices)
        if (!m.closing && m.fee == FeeKind::None) out << m.text;
    return out;
}
