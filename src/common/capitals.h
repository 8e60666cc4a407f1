#pragma once
#include <QString>

// An amount written out in Chinese capital numerals, as receipts and notices print it.
// The text is read like a lenient leading-number parse (blanks skipped, reading stops
// at the first character that cannot belong to a number). A negative amount gets a
// leading "负". Zero gives an empty text; amounts of 10^15 and more give an empty text too.
QString AmountInChineseCapitals(const QString& amountText);
