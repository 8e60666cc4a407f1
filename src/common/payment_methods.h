#pragma once
#include <QList>
#include <QString>

class Db;

// A row of 收款方式列表.
struct PaymentMethod {
    qint64 id = 0;
    QString name;
};
// Every payment method, in the table's order.
QList<PaymentMethod> LoadPaymentMethods(Db& db);
