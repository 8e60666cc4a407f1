#pragma once
#include "common/db.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

// A login that may only read, named in the settings ([QueryLogin]); used where
// the database holds no query login of its own.
struct QueryLogin {
    QString user, password;
};
extern QueryLogin gQueryLogin;

struct QueryLimits {
    int timeoutSeconds = 30;
    int maxRows = 100000;
};

// Stops a running query from another thread (the screen's cancel button).
class QueryCancel {
public:
    QueryCancel();
    ~QueryCancel();
    QueryCancel(const QueryCancel&) = delete;
    QueryCancel& operator=(const QueryCancel&) = delete;
    void cancel();
    bool requested() const;
    // Used by the running query: how to interrupt it while it runs.
    void attach(std::function<void()> interrupt);
    void detach();
private:
    struct State;
    std::unique_ptr<State> d_;
};

// A query that did not finish: stopped by the timeout or the cancel button.
class QueryStopped : public DbError {
public:
    QueryStopped(bool timedOut, const QString& text) : DbError(-2147217871, text), timedOut_(timedOut) {}
    bool timedOut() const { return timedOut_; }
private:
    bool timedOut_;
};
// No connection that can only read is available: the query is not run.
class QueryUnsafe : public DbError {
public:
    explicit QueryUnsafe(const QString& text) : DbError(-2147217843, text) {}
};

// A result: the names of all columns and, for each row, the texts of all columns
// (Null as empty text; money, decimal and single-precision columns as "0.00").
// `capped`: there were more rows than the limit; the first ones are kept.
struct QueryResult {
    QStringList columns;
    QList<QStringList> rows;
    bool capped = false;
};

// Where a user query runs: on PostgreSQL the query login the schema step made
// (else the settings' read-only login; QueryUnsafe when there is neither), on
// SQLite the program's file, opened read-only.
ConnectionSpec QueryConnectionSpec(Db& db);
// Runs one statement on a connection of its own that can only read and is
// closed afterwards: on PostgreSQL as the read-only login, in a read-only
// transaction, one statement only; on SQLite read-only, with an authorizer that
// allows reading alone. Stops after the timeout (QueryStopped) and after
// maxRows rows (capped). Safe to call from a worker thread.
QueryResult RunQueryOn(const ConnectionSpec& spec, const QString& sql, const QueryLimits& limits = {},
                       QueryCancel* cancel = nullptr);
// The two above in one, on the calling thread.
QueryResult RunReadOnlyQuery(Db& db, const QString& sql, const QueryLimits& limits = {});
