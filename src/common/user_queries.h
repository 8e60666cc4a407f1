#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// A stored query of 自定义查询: its name and SQL text (Null as empty text).
struct StoredQuery {
    QString name, text;
};
// Every stored query, in the order of its name.
QList<StoredQuery> LoadStoredQueries(Db& db);

// Why a query text may not run, as the warning box says it; empty when it may.
// Refused: DELETE or UPDATE anywhere (any capitals), an empty placeholder "{}",
// and more than one statement.
QString QueryTextRefusal(const QString& text);
// The text that runs: every "{" and "}" removed, the words between them kept.
QString QueryTextToRun(const QString& text);
// True when the text holds a further statement after a ";" (quoted texts and
// comments are skipped).
bool HasSeveralStatements(const QString& sql);

// A result: the names of all columns and, for each row, the texts of all columns
// (Null as empty text; money, decimal and single-precision columns as "0.00").
struct QueryResult {
    QStringList columns;
    QList<QStringList> rows;
};
// Runs one statement so that it can only read: in a read-only transaction that
// is rolled back afterwards (SQLite: with query_only set while it runs). Throws
// DbError when the database refuses the text or it returns no rows set.
QueryResult RunReadOnlyQuery(Db& db, const QString& sql);
