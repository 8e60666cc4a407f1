#include "meters/meter_values.h"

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
