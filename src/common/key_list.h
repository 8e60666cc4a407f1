#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

class Dialect;

// A list of keys of any length bound as one value (an array on PostgreSQL, a JSON list on
// SQLite), so that a statement binds a fixed number of values whatever the list's length:
// a statement of thousands of "?" costs SQLite's driver the square of them, and PostgreSQL
// a plan of that size.
//   db.exec("... WHERE " + KeyListIn(db.dialect(), "w.ZH_ID"), {KeyListValue(db.dialect(), ids)});
// "column IN the list", with one "?" for the list.
QString KeyListIn(const Dialect& dialect, const QString& column);
// The same for a list of texts (codes).
QString TextListIn(const Dialect& dialect, const QString& column);
// The value that goes with the "?".
QVariant KeyListValue(const Dialect& dialect, const QList<qint64>& keys);
QVariant TextListValue(const Dialect& dialect, const QStringList& texts);

// Pairs of keys (a, b) as one value: "SELECT a, b FROM …" with one "?" for them, to fill a
// work table or join.
QString KeyPairsSelect(const Dialect& dialect);
QVariant KeyPairsValue(const QList<std::pair<qint64, qint64>>& pairs);
