#pragma once
#include <QString>
#include <QVariant>

class QComboBox;

// How the meter screens show and read numbers.

// A stored number as a plain text ("12.5", "3"); empty for Null.
QString MeterNumberText(const QVariant& v);
// The text without trailing blanks (meter numbers are stored so).
QString TrimmedEnd(const QString& text);
// The meter number of a grid's "表具" text: the text before its first blank.
QString MeterNumberOfCell(const QString& text);
// The entry of a combo box whose item data is `code`; -1 for none (or an empty code).
int ComboIndexOfCode(const QComboBox* combo, const QString& code);
