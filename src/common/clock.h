#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// The program's clock. Tests may fix it.
QDateTime Now();
QDate Today();
QString NowText();    // "YYYY-MM-DD HH:MM:SS"
QString TodayText();  // "YYYY-MM-DD"
QString StampText();  // "YYYYMMDDHHMMSS", for file and table names
void SetFixedClock(const QDateTime& t);  // invalid value: back to the real clock
