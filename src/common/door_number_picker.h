#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// One building of the picker's list: its door number as the opener writes it.
struct DoorNumberEntry {
    QString text;
    qint64 L_ID = 0;
};

// "L_ID=12 OR L_ID=15 OR L_ID=31" for the chosen keys in list order; empty for none.
QString DoorNumberFilter(const QList<qint64>& keys);
