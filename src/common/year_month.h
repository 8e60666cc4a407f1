#pragma once
#include <QDate>
#include <QString>

// Month keys are six-character texts "YYYYMM".
namespace YearMonth {
bool IsValid(const QString& ym);             // six digits, month 01-12
QString Next(const QString& ym);             // adds 1; at month 13 adds 88 more
QString Previous(const QString& ym);         // subtracts 1; at month 00 subtracts 88 more
QString FromDate(const QDate& d);
QString Current();                           // the month of Today()
QDate FirstDay(const QString& ym);
int MonthsBetween(const QString& from, const QString& to);  // to - from, in months
}
