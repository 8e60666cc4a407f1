#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Date-and-time texts of the service desk. The entry boxes show and take
// "yyyy-MM-dd HH:mm"; the lists show "yyyy/MM/dd HH:mm"; the database keeps
// "yyyy-MM-dd HH:mm:ss".

// A typed date and time: a date ("2024-05-01", "2024/5/1", "20240501") optionally followed
// by a time ("8:05", "08:05:30"); a date alone is 00:00. nullopt when the text is no such
// value; an empty text gives an invalid QDateTime.
std::optional<QDateTime> ParseDeskTime(const QString& text);

QString DeskEntryText(const QDateTime& t);  // "yyyy-MM-dd HH:mm"
QString DeskStoredText(const QDateTime& t); // "yyyy-MM-dd HH:mm:ss"
// A stored value as the lists show it; empty for Null or a value that is no date.
QString DeskListText(const QVariant& stored);
// A stored value as the entry boxes show it.
QString DeskEntryTextOf(const QVariant& stored);

// A box's text as the value to bind: Null when empty, else the stored text. `error`
// receives "<caption>“<text>”不是有效的日期时间" when the text is no date and time.
QVariant DeskTimeValue(const QString& text, const QString& caption, QString* error);
