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

class QLabel;
// Shows the program's clock in a status panel as `format` ("HH:mm", "HH:mm:ss",
// "yyyy-MM-dd") and keeps it current: one timer of the program updates every
// panel each second while the panel lives.
void ShowClockIn(QLabel* panel, const QString& format = QStringLiteral("HH:mm"));
// Updates every clock panel now (the timer's step; tests call it).
void TickClocks();
