/*
 * Month arithmetic done directly on the "YYYYMM" key as an integer, with a correction of 88 at a
 * year's end.
 */
#include "common/year_month.h"
#include "common/clock.h"

namespace YearMonth {
bool IsValid(const QString& ym) {
    if (ym.size() != 6) return false;
    for (QChar c : ym) if (c < u'0' || c > u'9') return false;
    int m = ym.mid(4, 2).toInt();
    return m >= 1 && m <= 12;
}

QString Next(const QString& ym) {
    // 202312 + 1 = 202313 is no month; 88 more gives 202401.
    int v = ym.toInt() + 1;
    if (v % 100 == 13) v += 88;
    return QString::number(v);
}

QString Previous(const QString& ym) {
    // 202401 - 1 = 202400; less 88 gives 202312.
    int v = ym.toInt() - 1;
    if (v % 100 == 0) v -= 88;
    return QString::number(v);
}

QString FromDate(const QDate& d) { return d.toString(QStringLiteral("yyyyMM")); }
QString Current() { return FromDate(Today()); }
QDate FirstDay(const QString& ym) { return QDate(ym.left(4).toInt(), ym.mid(4, 2).toInt(), 1); }

int MonthsBetween(const QString& from, const QString& to) {
    // 202311 to 202402 gives 3.
    int a = from.left(4).toInt() * 12 + from.mid(4, 2).toInt();
    int b = to.left(4).toInt() * 12 + to.mid(4, 2).toInt();
    return b - a;
}
}
