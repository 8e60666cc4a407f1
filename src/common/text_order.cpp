#include "common/text_order.h"

bool NaturalLess(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

QString NaturalOrderSql(const QString& expr) {
    return QStringLiteral("length(%1), %1").arg(expr);
}

QString AddressText(const BuildingAddress& b, const QString& room) {
    QString s;
    for (int i = 0; i < 4; ++i) s += b.地址[i] + b.字[i];
    if (!room.isEmpty()) s += room + QStringLiteral("室");
    return s;
}

QString AddressSql(const QString& a) {
    QStringList parts;
    for (int i = 1; i <= 4; ++i)
        parts << QStringLiteral("COALESCE(%1.地址%2,'')").arg(a).arg(i)
              << QStringLiteral("COALESCE(%1.字%2,'')").arg(a).arg(i);
    return parts.join(QStringLiteral(" || "));
}
