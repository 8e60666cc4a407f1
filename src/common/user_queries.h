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

// The bounds of one run: the whole run (connecting, the server's work and reading
// the rows) ends after timeoutSeconds; reading stops after maxRows rows or once the
// rows kept hold maxBytes of text. On SQLite no single value (a text, a blob, what a
// function makes) may grow past maxValueBytes: the run stops with a QueryRefused.
struct QueryLimits {
    int timeoutSeconds = 30;
    int maxRows = 100000;
    qint64 maxBytes = qint64(64) * 1024 * 1024;
    qint64 maxValueBytes = qint64(16) * 1024 * 1024;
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
// A query the read-only connection refuses: a COPY, a column it may not read (a
// staff password, in any form: read, compared, sorted, grouped or joined on), a
// function it may not call or a value too large. The text says so in words.
class QueryRefused : public DbError {
public:
    explicit QueryRefused(const QString& text) : DbError(-2147217911, text) {}
};

// Called after each step of a SQLite run's inspection of the statement's program,
// before the statement runs; empty but in tests that stop a run at that moment.
extern std::function<void()> gQueryInspectionStep;

// A result: the names of all columns and, for each row, the texts of all columns
// (Null as empty text; money, decimal and single-precision columns as "0.00").
// `capped`: there were more rows than the limit; `oversized`: the rows held more
// text than the byte limit. Either way the first rows are kept.
struct QueryResult {
    QStringList columns;
    QList<QStringList> rows;
    bool capped = false;
    bool oversized = false;
};
// What the screen says when a run ended at a limit; empty when it read every row.
QString QueryLimitText(const QueryResult& result, const QueryLimits& limits);

// Where a user query runs: on PostgreSQL the query login the schema step made
// (else the settings' read-only login; QueryUnsafe when there is neither), on
// SQLite the program's file, opened read-only.
ConnectionSpec QueryConnectionSpec(Db& db);
// Runs one statement on a connection of its own that can only read and is
// closed afterwards: on PostgreSQL as the read-only login, one statement only, in
// a read-only transaction that is never committed (the connection ends with it
// open), its rows read one at a time; a COPY is refused (QueryRefused). On SQLite
// read-only, with an authorizer that allows reading alone and never the secret
// columns. Stops at the timeout or on cancel (QueryStopped) and at the row and
// byte limits (capped, oversized). Safe to call from a worker thread.
QueryResult RunQueryOn(const ConnectionSpec& spec, const QString& sql, const QueryLimits& limits = {},
                       QueryCancel* cancel = nullptr);
// The two above in one, on the calling thread.
QueryResult RunReadOnlyQuery(Db& db, const QString& sql, const QueryLimits& limits = {});
