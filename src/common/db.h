#pragma once
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Where the one connection goes: the embedded SQLite file or a PostgreSQL server.
struct ConnectionSpec {
    enum class Backend { Sqlite, Postgres };
    Backend backend = Backend::Sqlite;
    QString host;       // PostgreSQL host
    int port = 5432;
    QString user, password;
    QString database;   // PostgreSQL database, or the SQLite file path
};

// Reads an OLE DB style connection string ("Password=..;User ID=..;Initial Catalog=..;
// Data Source=host[:port]"). An empty Data Source means the SQLite file named by the catalog.
ConnectionSpec ParseConnectionString(const QString& text);
// Builds the connection string in that form from the database settings.
QString BuildConnectionString(const QString& svr, const QString& uid, const QString& pwd, const QString& dbName);

// A failed database call. `number` is a negative number in the style of the
// database layer, for the error boxes.
class DbError : public std::runtime_error {
public:
    // A refusal is worded by the program itself (a row changed elsewhere, a rule, input):
    // the error boxes show its words alone. A failure is what the database, the connection
    // to it or the runtime reported: the boxes give its number and description.
    enum class Kind { Refusal, Failure };
    DbError(int number, const QString& text, bool uniqueViolation = false, Kind kind = Kind::Refusal,
            const QString& nativeCode = {})
        : std::runtime_error(text.toStdString()), number_(number), text_(text), unique_(uniqueViolation), kind_(kind),
          nativeCode_(nativeCode) {}
    int number() const { return number_; }
    QString text() const { return text_; }
    bool isUniqueViolation() const { return unique_; }
    Kind kind() const { return kind_; }
    bool isFailure() const { return kind_ == Kind::Failure; }
    // The database's own code of a failure: PostgreSQL's SQLSTATE, SQLite's (extended) result
    // code; empty for the program's refusals.
    QString nativeCode() const { return nativeCode_; }
private:
    int number_;
    QString text_;
    bool unique_;
    Kind kind_;
    QString nativeCode_;
};

// The SQL words that differ between the two databases.
class Dialect {
public:
    explicit Dialect(ConnectionSpec::Backend b) : b_(b) {}
    bool isPostgres() const { return b_ == ConnectionSpec::Backend::Postgres; }
    QString identityColumn() const;   // integer key assigned by the database
    QString blobType() const;
    QString beginWrite() const;       // starts a write transaction
    // The collation that compares texts by bytes, after a text that is no column's (a bound
    // value that meets the program's columns where the server will not choose for it).
    QString byBytes() const;
    // The database sums rows that agree in a set of columns faster than it hands the rows
    // over one by one (PostgreSQL); a statistic then reads grouped sums. SQLite hands rows
    // over faster than it sorts them for a grouping.
    bool sumsFasterThanItStreams() const { return isPostgres(); }
    // A work table of this connection by its own name only ("temp." or "pg_temp."), so that a
    // statement on it never reaches a table of the database of the same name.
    QString tempTable(const QString& name) const;
    // Fills the dialect words ({IDENTITY}, {BLOB}) of a portable DDL text. On PostgreSQL the
    // TEXT columns a CREATE TABLE or ADD COLUMN declares take the collation "C": codes, numbers,
    // months and dates compare, and names sort, by bytes as on SQLite, whatever the server's locale.
    QString fill(QString ddl) const;
private:
    ConnectionSpec::Backend b_;
};

class Db;
struct DbCachedStatement;

// The rows of a long read (Db::execStreamed), one by one. next() is false after the last row
// only: a read that ends on an error (PostgreSQL ends it when another statement runs on the
// connection before its rows are all read) throws a worded DbError, so that no list ends
// short as if it were whole.
class StreamedQuery : private QSqlQuery {
public:
    bool next();
    using QSqlQuery::isNull;
    using QSqlQuery::record;
    using QSqlQuery::value;
    // The row, for a reader of one row that takes a query.
    const QSqlQuery& row() const { return *this; }
private:
    friend class Db;
    StreamedQuery(QSqlQuery q, const QString& sql) : QSqlQuery(std::move(q)), sql_(sql) {}
    QString sql_;
};

// The event handlers running on this thread, one inside the other: the program's application
// object opens a scope around every event it delivers. A transaction belongs to the handler
// that opened it. While it is open, a handler running deeper (an event delivered while the
// run processes events: a timer, a queued call, a click of another window) neither opens a
// transaction nor writes a row on that connection: it fails with a worded DbError
// (kBusyElsewhereError), as its save would be undone with the run.
class EventHandlerScope {
public:
    EventHandlerScope();
    ~EventHandlerScope();
    EventHandlerScope(const EventHandlerScope&) = delete;
    EventHandlerScope& operator=(const EventHandlerScope&) = delete;
    static int depth();
};

// One business save: leaving the scope without commit() rolls everything back.
// Nested scopes become savepoints of the outer transaction (in the handler that opened it).
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Commits the outermost transaction, or releases the savepoint of a nested one. When the
    // answer to COMMIT is lost with the connection, the database is asked, once connected
    // again, what became of the transaction: stored, commit() returns; undone, it throws the
    // lost-connection error; not to be learnt, it throws CommitUnknownError.
    void commit();
    void rollback();
private:
    Db& db_;
    int level_;
    bool open_ = true;
};

// The program's connection. Every value goes in as a bound parameter.
class Db {
public:
    // Opens a connection; throws DbError when the database cannot be reached.
    static std::unique_ptr<Db> Open(const ConnectionSpec& spec, const QString& name = {});
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    const Dialect& dialect() const { return dialect_; }
    const ConnectionSpec& spec() const { return spec_; }
    QSqlDatabase& raw() { return db_; }

    // Runs one statement with positional ("?") parameters; throws DbError. A text
    // value holding a NUL character is refused before it reaches the database.
    // When the connection turns out lost, it is opened again: outside a
    // transaction a read (SELECT) is retried once; a write, or anything inside a
    // transaction, fails with a worded DbError (kConnectionLostError) and the
    // transaction is undone.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // As exec, for a long SELECT read once from its first row to its last: the first rows
    // come before the last are made, and the rows are not all held in memory (PostgreSQL
    // sends them one by one, so no other statement may run on the connection until they
    // are read: a read that keeps the windows working meanwhile streams on a connection of its
    // own). On PostgreSQL the values are written into the statement by the driver's
    // escaping, as a prepared statement would make the server hold every row first.
    StreamedQuery execStreamed(const QString& sql, const QVariantList& params = {});
    // Runs one statement (INSERT, UPDATE or DELETE) once per row: prepared once, then
    // `fill(i, values)` appends the values of row i and it runs again. On SQLite this
    // beats one statement of many rows, whose parse grows with the square of its
    // parameters (the driver names each "?"); on PostgreSQL each row is a round trip.
    // lastAffected() gives the rows changed by all of the runs.
    void execEachRow(const QString& sql, int rows, const std::function<void(int, QVariantList&)>& fill);
    // As exec, for a SELECT of a fixed text that a screen runs again and again with other
    // values (room after room): outside a transaction it is prepared once on the connection
    // and kept. Its rows are read whole, each as its column values, and the statement is let
    // go at once, so no read stays open (SQLite would go on showing the file as it was).
    QList<QVariantList> readReused(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or a null QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    bool exists(const QString& sql, const QVariantList& params = {});
    // Runs an INSERT ... RETURNING key and gives the key back.
    qint64 insertReturningId(const QString& sql, const QVariantList& params = {});
    // Rows changed by the last exec.
    int lastAffected() const { return lastAffected_; }

    bool tableExists(const QString& name);
    QStringList tableColumns(const QString& name);
    // The statement with its "?" parameters written in as literals, escaped by the
    // driver. Only for statements the database cannot prepare (CREATE TABLE AS).
    QString inlineParams(const QString& sql, const QVariantList& params);
    // Runs a script of statements separated by ";" at line ends, dialect words filled.
    void execScript(const QString& script);
    // Runs a statement that makes a work table of the connection (CREATE TEMP TABLE IF NOT
    // EXISTS ...) the first time only; again after the transaction that ran it was undone, or
    // when the connection was opened anew.
    void execOncePerConnection(const QString& ddl);

    int transactionLevel() const { return level_; }
    // True while a handler runs inside the open transaction of a handler it interrupted
    // (see EventHandlerScope): it may read, but not save.
    bool insideAnotherHandlersTransaction() const;
    // Runs `done` once the open transaction has ended (committed, rolled back, or gone with the
    // connection); at once when none is open.
    void whenTransactionEnds(std::function<void()> done);

    // What a layer keeps for the open transaction (the ledger's record of what was changed),
    // with the check it runs just before the outermost COMMIT, inside the transaction. A
    // check that throws keeps the transaction from committing: commit() throws it and the
    // transaction's scope rolls it back. Watches end with the transaction, one per key.
    class TransactionWatch {
    public:
        virtual ~TransactionWatch() = default;
        virtual void beforeCommit() = 0;
    };
    // The watch of `key` in the open transaction; nullptr when it has none yet.
    TransactionWatch* transactionWatch(const void* key) const;
    void addTransactionWatch(const void* key, std::unique_ptr<TransactionWatch> watch);

    // How long a statement waits for another session's lock before it fails (PostgreSQL's
    // lock_timeout, SQLite's busy timeout), kept when the connection is opened again; a negative
    // value restores the connection's own, 15 s on both (then the statement fails in words).
    // A bounded wait (common/lock_wait.h) sets a short one for the attempts of its save. Outside a
    // transaction (one undone would undo it).
    void setLockTimeout(int ms);

    // Opens the connection again in place (after it was lost); throws a worded
    // DbError when the database cannot be reached. Work tables of the old
    // connection are gone.
    void reconnect();
    // True when the connection is known to be gone (closed, or the server ended it).
    bool connectionBroken();

private:
    friend class Transaction;
    Db(const ConnectionSpec& spec, QSqlDatabase db);
    QSqlQuery runRetrying(const QString& sql, const QVariantList& params, bool streamed);
    QSqlQuery run(const QString& sql, const QVariantList& params, bool streamed = false);
    QList<QVariantList> runReused(const QString& sql, const QVariantList& params);
    template <class Run>
    auto retrying(const QString& sql, const QVariantList& params, Run&& run) -> decltype(run());
    void setUpSession();
    // Throws kBusyElsewhereError when `sql` writes from inside another handler's transaction.
    void refuseForeignWrite(const QString& sql) const;
    void transactionEnded();
    // COMMIT of the outermost transaction (see Transaction::commit).
    void commitOutermost();
    // Finishes the statements parked below; after the rollback or commit that ends
    // the failed transaction, when PostgreSQL can free them again.
    void releaseFailed();
    bool lost_ = false;
    int lockTimeoutMs_ = -1;  // setLockTimeout
    // Prepared statements that failed inside a transaction. Freeing one while the
    // transaction is aborted fails on PostgreSQL (and the driver prints "Unable to
    // free statement"), so they wait here for the rollback.
    std::vector<QSqlQuery> failed_;
    // execOncePerConnection: the statements run and kept, and those run in the open
    // transaction with the level they ran at (undone with it or its savepoint).
    QSet<QString> doneOnce_;
    std::vector<std::pair<QString, int>> pendingOnce_;
    // The statements readReused keeps prepared, by their text.
    std::map<QString, QSqlQuery> reused_;
    // PostgreSQL: the statements with values prepared on this connection, by their text, the
    // most recently used first. A statement runs again as one EXECUTE (one round trip); the
    // least recently used goes past kPreparedLimit. They go with the connection.
    struct PreparedStatement {
        QString sql, name;
    };
    static constexpr int kPreparedLimit = 200;
    std::list<PreparedStatement> prepared_;
    QHash<QString, std::list<PreparedStatement>::iterator> preparedByText_;
    QStringList unprepared_;  // names let go, deallocated together outside a transaction
    int preparedCounter_ = 0;
    QSqlQuery runPrepared(const QString& sql, const QVariantList& params);
    QString preparedName(const QString& sql);
    void forgetPrepared(std::list<PreparedStatement>::iterator it);
    // After DDL on a table, the statements that name it are prepared again (a table made anew
    // may give other columns, which a prepared statement refuses).
    void forgetPreparedOn(const QString& ddl);
    void clearPrepared();
    // SQLite: the statements with values prepared on this connection, by their text, the most
    // recently used first; a statement runs again without being compiled anew (SQLite compiles
    // the triggers of a table into every statement that writes it). Each is reset as soon as
    // its rows are read, or its query goes, so that no read stays open; one whose rows are
    // still being read is not lent out again (a second run of its text is prepared apart).
    // The least recently used goes past kPreparedLimit; they go with the connection.
    using CachedList = std::list<std::shared_ptr<DbCachedStatement>>;
    CachedList cached_;
    QHash<QString, CachedList::iterator> cachedByText_;
    // The statement of `sql` prepared for `params` values and lent to the caller; nullptr
    // when the cached one is still being read.
    std::shared_ptr<DbCachedStatement> lendCached(const QString& sql, int params);
    QSqlQuery runCached(const std::shared_ptr<DbCachedStatement>& statement, const QVariantList& params);
    void dropCached(const std::shared_ptr<DbCachedStatement>& statement);
    void clearCached();
    QString formatParam(const QVariant& value);
    ConnectionSpec spec_;
    Dialect dialect_;
    QSqlDatabase db_;
    int level_ = 0;
    int ownerDepth_ = 0;  // the handler depth at which the open transaction began
    std::vector<std::function<void()>> whenEnded_;
    int lastAffected_ = 0;
    std::vector<std::pair<const void*, std::unique_ptr<TransactionWatch>>> watches_;
};

// A work table private to this connection (CREATE TEMP TABLE ... AS SELECT), dropped
// when the object goes. `baseName` comes from the program's own list; the session's
// suffix keeps two reports of one workstation apart.
class WorkTable {
public:
    WorkTable(Db& db, const QString& baseName, const QString& selectSql, const QVariantList& params = {});
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;
    const QString& name() const { return name_; }
private:
    Db& db_;
    QString name_;
};

// One statement of a batch.
struct Statement {
    QString sql;
    QVariantList params;
    int expectRows = -1;  // >= 0: the statement must change exactly this many rows
};

// Runs every statement in one transaction: all or nothing. Throws DbError naming
// the failed statement; a statement whose row count differs from expectRows fails
// with ConcurrencyError (another workstation changed the row first).
void ExecuteBatch(Db& db, const QList<Statement>& statements);

// PostgreSQL: how soon each end of a connection finds the other gone while the network lost it
// (a cable pulled, a laptop asleep) and nothing closed it: after this long without traffic the
// idle end probes the other, and gives up after the probes go unanswered; data sent and not
// acknowledged gives up after kTcpUserTimeoutMs. The program's end (libpq's keepalives) and the
// server's end of its session (the session's tcp_keepalives_* and tcp_user_timeout) both, so
// that the server ends a lost workstation's session within about a minute and lets its locks go,
// where its defaults keep it over two hours.
constexpr int kKeepaliveIdleSeconds = 30;
constexpr int kKeepaliveIntervalSeconds = 10;
constexpr int kKeepaliveCount = 3;
constexpr int kTcpUserTimeoutMs = 60000;
// The connection's application_name on PostgreSQL: the program and the workstation's name, which
// another workstation's words name when it waits for this one (common/lock_wait.h).
QString ConnectionApplicationName();
// How the words of a wait name another session: its address and, for the program's own sessions,
// its workstation ("192.168.1.20 PC-CASHIER2"); empty for one without either.
QString SessionHolderText(const QString& address, const QString& applicationName);

// The number of a failure because the connection to the database was lost.
constexpr int kConnectionLostError = -2147467259;
// The number of a save refused because another window's run holds the connection's
// transaction open; kBusyElsewhereText says so.
constexpr int kBusyElsewhereError = -2147217887;
extern const QString kBusyElsewhereText;

// A COMMIT whose answer was lost with the connection, and whose outcome the database could not
// be asked afterwards: the save may be stored or undone. The text says so; a caller that can
// read back what it wrote decides from that before it tells the user anything.
class CommitUnknownError : public DbError {
public:
    explicit CommitUnknownError(const QString& text) : DbError(kConnectionLostError, text, false, Kind::Failure) {}
};
extern const QString kCommitUnknownText;
// The words of a save that failed: `undone` (which says that nothing was kept) and the error's
// text, or the error's text alone where the save's outcome cannot be known.
QString SaveFailedText(const QString& undone, const DbError& e);

class ConcurrencyError : public DbError {
public:
    explicit ConcurrencyError(const QString& text, bool uniqueViolation = false)
        : DbError(-2147217864, text, uniqueViolation) {}
};

// A save refused by a UNIQUE key: the row it would add is there already (typed
// twice, or another workstation got there first). The text is the caller's words,
// the same on both databases; screens show it as they show a ConcurrencyError.
class DuplicateRowError : public ConcurrencyError {
public:
    explicit DuplicateRowError(const QString& text) : ConcurrencyError(text, true) {}
};

// Throws DuplicateRowError(words) when `e` is a unique violation; otherwise returns,
// for the caller to rethrow `e`.
void ThrowIfUniqueViolation(const DbError& e, const QString& words);

// Runs `save` (which opens its own Transaction); a unique violation it hits
// becomes a DuplicateRowError in the caller's words.
template <class Save>
auto WordUniqueViolation(const QString& words, Save&& save) -> decltype(save()) {
    try {
        return save();
    } catch (const DbError& e) {
        ThrowIfUniqueViolation(e, words);
        throw;
    }
}

// The bookkeeping columns written with many rows.
struct RowStampValues {
    QString CZY_ID;
    QString updatedate;
    int interacted = 0;
};
RowStampValues RowStamp();

// Document numbering: the highest serial in use plus one, moved further up while
// `taken` says the number (formatted) is in use.
struct SerialSpec {
    QString maxSql;                  // SELECT MAX(流水号) ... with bound params
    QVariantList maxParams;
    std::function<QString(qint64)> format;          // serial -> document number
    std::function<bool(Db&, const QString&)> taken; // optional
};
struct SerialNumber { qint64 serial = 0; QString number; };
SerialNumber NextSerialNumber(Db& db, const SerialSpec& spec);

// Takes the next number and runs `insert` with it inside a savepoint; when the
// insert hits a UNIQUE constraint and `taken` then finds the number in use (another
// workstation took it first), takes the next number again (up to `attempts` times).
// Any other clash is the caller's: after the identity sequences are moved past the
// keys stored (AdvanceIdentitySequences) the same number is tried once more, then the
// error goes up as it came. Without `taken` nothing is retried.
SerialNumber InsertWithSerial(Db& db, const SerialSpec& spec,
                              const std::function<void(const SerialNumber&)>& insert, int attempts = 20);

// PostgreSQL: moves each identity column's sequence of the program's schema past the
// highest key stored, so that rows stored with their own keys (loaded from elsewhere)
// never make a new row clash on its key. SQLite's keys always follow the table.
void AdvanceIdentitySequences(Db& db);

// Long binary columns. A reference to one value: table and column come from the
// program's own lists, never from input.
struct BlobRef {
    QString table, column, keyColumn;
    QVariant key;
};
// A stored value longer than a read allows: it was not read. The text says so in words.
class BlobTooLarge : public DbError {
public:
    BlobTooLarge(qint64 size, qint64 limit);
    qint64 size() const { return size_; }
    qint64 limit() const { return limit_; }
private:
    qint64 size_, limit_;
};
// The value's length in bytes, as the database stores it (the value itself is not read);
// nullopt when the row is gone or the value is Null.
std::optional<qint64> BlobSize(Db& db, const BlobRef& ref);
// False when the value is Null. Looks at the stored length first and reads no value past
// `limit` (BlobTooLarge); by default the attachments' limit. SQLite's bytes come in one
// statement; PostgreSQL's in pieces of one statement, so that the value is never held as
// hex text whole.
bool ReadBlob(Db& db, const BlobRef& ref, QByteArray& bytes, qint64 limit = -1);
// Stores the bytes of a picked file (ReadPickedFile: a regular file within the attachment
// limit) in the value. False after an error box "写图像数据出错!" saying why.
bool WriteBlobFromFile(Db& db, const BlobRef& ref, const QString& path);
// Writes the value to `path`, replacing any file there. False when the value is
// Null or shorter than 8 bytes, or after an error box "下载文件出错!".
bool DownloadBlobToFile(Db& db, const BlobRef& ref, const QString& path);
