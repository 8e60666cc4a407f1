#pragma once
#include "common/money.h"
#include <QDate>
#include <QString>
#include <QVariant>

// How entry boxes read numbers and texts.

// The number a text begins with: leading blanks, a sign, digits and one decimal
// point (with `exponent`, an exponent may follow: "1.5e2"); "" when there is none.
struct NumberRules {
    bool exponent = false;
};
QString LeadingNumberText(const QString& text, NumberRules rules = {});
double LeadingNumber(const QString& text, NumberRules rules = {});   // 0 when the text has none
// Zero when the text has none; throws MoneyRangeError when the number is out of range.
Money LeadingAmount(const QString& text);
// The whole text is a number (blanks around it allowed); a whole number. The rule of every
// typed number, the same as ParseAmount's and Decimal::Parse's: a sign, ASCII digits and one
// point; a comma, an exponent, a letter or a second point is no number, and full-width
// digits ("１２", "０.６") are refused as well, in every box.
bool IsNumberText(const QString& text);
bool IsWholeNumberText(const QString& text);
// The one date parser. A date is "yyyy-M-d" with "-", "/" or "." between the parts
// (one or two digits for month and day) or "yyyyMMdd"; blanks around it are allowed.
// An invalid date (2018-02-30) or text gives an invalid QDate.
struct DateRules {
    bool allowTime = false;  // a time may follow ("2018-05-21 13:45:07", "…T13:45"): ignored
    int minYear = 1;         // earlier years are refused (1753 where the database's range applies)
};
QDate ParseDate(QStringView text, DateRules rules = {});
// Stored values: a time may follow.
inline constexpr DateRules kStoredDateRules{.allowTime = true};
// Dates the database keeps in its date type (typed or stored): from 1753 on.
inline constexpr DateRules kDatabaseDateRules{.allowTime = true, .minYear = 1753};
// A stored date (other programs may write "2024-5-1" or "2024/05/01 08:00"): rules compare
// these, never the texts. Null, empty or unreadable text gives an invalid QDate.
QDate ReadStoredDate(const QVariant& stored);
// The same as "YYYY-MM-DD"; empty when it is none.
QString ReadStoredDateText(const QVariant& stored);
// The day a stored date stands for where money is judged by it, as the queries compare date
// texts: its own day in a form ReadStoredDate knows; any other text (a value the upgrade could
// not bring to form) stands for the last day whose "YYYY-MM-DD" sorts at or before it, byte by
// byte as both databases compare texts ("2024年3月15日" for 2024-12-31, 0001-01-01 for a text
// before every day, 9999-12-31 after every day). Invalid for Null or a blank text.
QDate StoredDateAsCompared(const QVariant& stored);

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
