#pragma once
#include "common/money.h"
#include <QString>
#include <QVariant>

// How entry boxes read numbers and texts.

// The number a text begins with: leading blanks, a sign, digits and one decimal
// point; "" when there is none.
QString LeadingNumberText(const QString& text);
double LeadingNumber(const QString& text);   // 0 when the text has none
Money LeadingAmount(const QString& text);    // zero when the text has none
// The whole text is a number (blanks around it allowed); a whole number.
bool IsNumberText(const QString& text);
bool IsWholeNumberText(const QString& text);
// The text as a bound value: an empty text is Null.
QVariant TextOrNull(const QString& text);
// A database value as text; Null is an empty text.
QString TextOf(const QVariant& v);
// A Null text value for binding.
inline QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }

// A LIKE pattern that finds `text` anywhere: the text's own %, _ and escape
// marks are escaped. Write the comparison as "col LIKE ?" + kLikeEscape.
QString LikePattern(const QString& text);
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '!'");
