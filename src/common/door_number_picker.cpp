/*
 * Joins the chosen keys into one condition text, a term each.
 */
#include "common/door_number_picker.h"

QString DoorNumberFilter(const QList<qint64>& keys) {
    QStringList parts;
    for (qint64 k : keys) parts << QStringLiteral("L_ID=") + QString::number(k);
    return parts.join(QStringLiteral(" OR "));
}
