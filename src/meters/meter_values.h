#pragma once
#include "common/money.h"
#include <QString>
#include <QVariant>

class QComboBox;

// How the meter screens show and read numbers.

// A stored number as a plain text ("12.5", "3", "0.00005", never in exponent form); empty for Null.
QString MeterNumberText(const QVariant& v);
// A number typed into a box, read whole (IsNumberText: "1,5", "1e3" and full-width digits
// are no numbers): an empty box is 0.
double BoxNumber(const QString& text);
// The amount typed into a box, read whole; an empty box is 0. MoneyRangeError beyond Money.
Money BoxAmount(const QString& text);
// The refusal of a box whose text is not a number, naming the box: "倍率“1,5”不是数字，请改正！";
// with `amount`, an amount Money cannot hold is refused as well (kAmountOutOfRangeText). Empty for a number or an
// empty box.
QString NumberBoxProblem(const QString& box, const QString& text, bool amount = false);

// The text without trailing blanks (meter numbers are stored so).
QString TrimmedEnd(const QString& text);
// The meter number of a grid's "表具" text: the text before its first blank.
QString MeterNumberOfCell(const QString& text);
// The entry of a combo box whose item data is `code`; -1 for none (or an empty code).
int ComboIndexOfCode(const QComboBox* combo, const QString& code);
