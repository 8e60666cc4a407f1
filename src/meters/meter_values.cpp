#include "meters/meter_values.h"
#include <QComboBox>

QString MeterNumberText(const QVariant& v) {
    if (v.isNull()) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return v.toString().trimmed();
    return QString::number(d, 'g', 15);
}

QString TrimmedEnd(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

QString MeterNumberOfCell(const QString& text) { return text.section(u' ', 0, 0); }

int ComboIndexOfCode(const QComboBox* combo, const QString& code) {
    if (code.isEmpty()) return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == code) return i;
    return -1;
}
