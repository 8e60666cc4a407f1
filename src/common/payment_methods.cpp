/*
 * Reads the payment methods from the database in ID order, with names kept untrimmed.
 */
#include "common/payment_methods.h"
#include "common/db.h"
#include <QSqlQuery>

QList<PaymentMethod> LoadPaymentMethods(Db& db) {
    QList<PaymentMethod> list;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 收款方式 FROM 收款方式列表 ORDER BY ID"));
    while (q.next()) list << PaymentMethod{q.value(0).toLongLong(), q.value(1).toString()};
    return list;
}
