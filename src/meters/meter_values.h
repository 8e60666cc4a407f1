#pragma once
#include <QString>
#include <QVariant>

// How the meter screens show and read numbers.

// A stored number as a plain text ("12.5", "3"); empty for Null.
QString MeterNumberText(const QVariant& v);
// The text without trailing blanks (meter numbers are stored so).
QString TrimmedEnd(const QString& text);
// The meter number of a grid's "表具" text: the text before its first blank.
QString MeterNumberOfCell(const QString& text);
