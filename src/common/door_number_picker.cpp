#include "common/door_number_picker.h"

QList<DoorNumberEntry> DoorNumbersFromVariant(const QVariantList& items) {
    QList<DoorNumberEntry> list;
    for (const QVariant& v : items) {
        const QVariantMap m = v.toMap();
        list << DoorNumberEntry{m.value(QStringLiteral("text")).toString(), m.value(QStringLiteral("L_ID")).toLongLong()};
    }
    return list;
}

QVariantList DoorNumbersToVariant(const QList<DoorNumberEntry>& entries) {
    QVariantList items;
    for (const DoorNumberEntry& e : entries)
        items << QVariantMap{{QStringLiteral("text"), e.text}, {QStringLiteral("L_ID"), e.L_ID}};
    return items;
}

QString DoorNumberFilter(const QList<qint64>& keys) {
    QStringList parts;
    for (qint64 k : keys) parts << QStringLiteral("L_ID=") + QString::number(k);
    return parts.join(QStringLiteral(" OR "));
}
