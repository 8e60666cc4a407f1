#include "common/user_queries.h"
#include "common/db.h"
#include "common/money.h"
#include "common/schema.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QMultiHash>
#include <atomic>
#include <chrono>
#include <climits>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>
#include <sqlite3.h>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <QDir>
#include <QFileInfo>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include "common/user_queries_guard.h"
#include "user_queries_helper_path.h"

QueryLogin gQueryLogin;
std::function<void()> gQueryInspectionStep;

QList<StoredQuery> LoadStoredQueries(Db& db) {
    QList<StoredQuery> list;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT 查询名称, 查询字符串 FROM 自定义查询 ORDER BY COALESCE(查询名称, '')"));
    while (q.next()) list << StoredQuery{q.value(0).toString(), q.value(1).toString()};
    return list;
}

QString QueryTextToRun(const QString& text) {
    QString s = text;
    s.remove(u'{');
    s.remove(u'}');
    return s;
}

bool HasSeveralStatements(const QString& sql) {
    bool ended = false;  // a ";" outside quotes and comments has been seen
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // a quoted text or name; a doubled quote stays inside
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) ++i;
                    else break;
                }
            }
            if (ended) return true;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int depth = 1;
            for (i += 2; i < n && depth > 0; ++i) {
                if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') { ++depth; ++i; }
                else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') { --depth; ++i; }
            }
            --i;
        } else if (c == u';') {
            ended = true;
        } else if (!c.isSpace() && ended) {
            return true;
        }
    }
    return false;
}

QString QueryTextRefusal(const QString& text) {
    const QString upper = text.toUpper();
    if (upper.contains(QStringLiteral("DELETE"))) return QStringLiteral("不能使用DELETE!");
    if (upper.contains(QStringLiteral("UPDATE"))) return QStringLiteral("不能使用UPDATE!");
    if (text.contains(QStringLiteral("{}"))) return QStringLiteral("必须用统计条件替换花括号中的内容");
    if (HasSeveralStatements(QueryTextToRun(text))) return QStringLiteral("只能执行一条查询语句!");
    return {};
}

struct QueryCancel::State {
    std::mutex mutex;
    std::atomic<bool> requested{false};
    std::function<void()> interrupt;
};

QueryCancel::QueryCancel() : d_(std::make_unique<State>()) {}
QueryCancel::~QueryCancel() = default;

void QueryCancel::cancel() {
    d_->requested = true;
    std::lock_guard<std::mutex> lock(d_->mutex);
    if (d_->interrupt) d_->interrupt();
}

bool QueryCancel::requested() const { return d_->requested; }

void QueryCancel::attach(std::function<void()> interrupt) {
    std::lock_guard<std::mutex> lock(d_->mutex);
    d_->interrupt = std::move(interrupt);
    if (d_->requested && d_->interrupt) d_->interrupt();
}

void QueryCancel::detach() {
    std::lock_guard<std::mutex> lock(d_->mutex);
    d_->interrupt = nullptr;
}

namespace {
std::atomic<int> gQueryConnCounter{0};

QString QueryTimeoutText(const QueryLimits& limits) {
    return QStringLiteral("查询超过%1秒没有完成，已停止。请缩小查询范围后重试。").arg(limits.timeoutSeconds);
}
const QString kQueryCancelledText = QStringLiteral("查询已取消。");
const QString kQueryNoRowsText = QStringLiteral("语句没有返回记录");

// PostgreSQL numeric, money and real; the declared types of SQLite columns.
bool QueryTwoDecimalOid(Oid oid) { return oid == 1700 || oid == 790 || oid == 700; }
bool QueryTwoDecimalDeclared(const QString& declared) {
    const QString t = declared.trimmed().toUpper();
    return t.startsWith(QStringLiteral("NUMERIC")) || t.startsWith(QStringLiteral("DECIMAL")) ||
           t.contains(QStringLiteral("MONEY")) || t == QStringLiteral("REAL");
}

QString QueryCellText(const QVariant& v, bool two) {
    if (v.isNull()) return {};
    if (two) {
        try {
            return Money::FromVariant(v).toString(2);
        } catch (const MoneyRangeError&) {
            return v.toString();  // beyond what an amount holds: shown as it came
        }
    }
    return v.toString();
}

const QString kQueryCopyText = QStringLiteral("查询中不能使用COPY语句，查询已停止。");
const QString kQueryReadOnlyText = QStringLiteral("查询只能读取数据，不能修改数据库或它的设置，已拒绝执行。");
// A database's own error, said in Chinese with the database's words after.
DbError QueryDatabaseError(const QString& words) {
    return DbError(-2147217900, QStringLiteral("数据库报告了错误：") +
                                    (words.isEmpty() ? QStringLiteral("（没有说明原因）") : words));
}
const QString kQueryDeniedText =
    QStringLiteral("查询用到了不允许查询的数据（如员工的登录密码）或不允许使用的函数，已拒绝执行。");

// The bounds of one run as it goes: the deadline of the whole run, the cancel
// button, and the size of the rows kept so far.
class QueryRunBounds {
public:
    using Clock = std::chrono::steady_clock;
    QueryRunBounds(const QueryLimits& limits, QueryCancel* cancel)
        : limits_(limits), cancel_(cancel), deadline_(Clock::now() + std::chrono::seconds(limits.timeoutSeconds)) {}
    bool timedOut() const { return Clock::now() >= deadline_; }
    bool cancelled() const { return cancel_ && cancel_->requested(); }
    // Throws QueryStopped once the run is cancelled or past its deadline.
    void check() const {
        if (cancelled()) throw QueryStopped(false, kQueryCancelledText);
        if (timedOut()) throw QueryStopped(true, QueryTimeoutText(limits_));
    }
    // Milliseconds to wait at most before looking at the bounds again.
    int slice() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return int(std::clamp<long long>(left, 0, 100));
    }
    // False, with the result marked, when a row whose text takes at least `size`
    // bytes cannot be kept: a huge row is turned away before it is copied.
    bool room(QueryResult& result, qint64 size) {
        if (bytes_ + size <= limits_.maxBytes) return true;
        result.oversized = true;
        return false;
    }
    // Keeps a row unless a limit is reached: false then, with the result marked.
    bool keep(QueryResult& result, QStringList&& row) {
        if (result.rows.size() >= limits_.maxRows) {
            result.capped = true;
            return false;
        }
        qint64 size = 0;
        for (const QString& cell : row) size += cell.size() * qint64(sizeof(QChar)) + 32;
        if (bytes_ + size > limits_.maxBytes) {
            result.oversized = true;
            return false;
        }
        bytes_ += size;
        result.rows << std::move(row);
        return true;
    }

private:
    QueryLimits limits_;
    QueryCancel* cancel_;
    Clock::time_point deadline_;
    qint64 bytes_ = 0;
};

// Finishes the libpq connection however the run ends. A statement still running
// is cancelled first, so the server stops now rather than when it next writes.
struct QueryPgConn {
    PGconn* conn = nullptr;
    PGcancel* cancel = nullptr;
    bool running = false;
    ~QueryPgConn() {
        if (running && cancel) {
            char buf[256];
            PQcancel(cancel, buf, sizeof buf);
        }
        if (cancel) PQfreeCancel(cancel);
        if (conn) PQfinish(conn);
    }
};

[[noreturn]] void QueryPgFail(const QueryPgConn& c, int number, const QString& what) {
    QString why = c.conn ? QString::fromUtf8(PQerrorMessage(c.conn)).trimmed() : QString();
    if (what.isEmpty() && why.isEmpty()) why = QStringLiteral("数据库拒绝了这条语句，但没有说明原因。");
    throw DbError(number, what + why);
}

const QString kQueryLinkLost = QStringLiteral("与数据库的连接中断了：");

// Waits until libpq holds a whole result. The socket is read only while none is
// buffered, so rows already received are not moved again for every row.
void QueryPgAwait(const QueryPgConn& c, const QueryRunBounds& bounds) {
    while (PQisBusy(c.conn)) {
        bounds.check();
        pollfd fd{PQsocket(c.conn), POLLIN, 0};
        if (fd.fd < 0) QueryPgFail(c, kConnectionLostError, kQueryLinkLost);
        if (poll(&fd, 1, bounds.slice()) > 0 && !PQconsumeInput(c.conn))
            QueryPgFail(c, kConnectionLostError, kQueryLinkLost);
    }
}

// Connects without blocking, so the deadline and the cancel button hold from the start.
void QueryPgConnect(QueryPgConn& c, const char* const* keys, const char* const* values, const QueryRunBounds& bounds) {
    const QString failed = QStringLiteral("无法用只读帐号连接数据库：");
    c.conn = PQconnectStartParams(keys, values, 0);
    if (!c.conn || PQstatus(c.conn) == CONNECTION_BAD) QueryPgFail(c, kConnectionLostError, failed);
    PostgresPollingStatusType st = PGRES_POLLING_WRITING;
    while (st != PGRES_POLLING_OK) {
        if (st == PGRES_POLLING_FAILED) QueryPgFail(c, kConnectionLostError, failed);
        bounds.check();
        pollfd fd{PQsocket(c.conn), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (fd.fd < 0) QueryPgFail(c, kConnectionLostError, failed);
        if (poll(&fd, 1, bounds.slice()) > 0) st = PQconnectPoll(c.conn);
    }
}

// Runs a statement of our own that returns no rows, and waits for its end.
void QueryPgCommand(const QueryPgConn& c, const char* sql, const QueryRunBounds& bounds) {
    if (!PQsendQuery(c.conn, sql)) QueryPgFail(c, kConnectionLostError, kQueryLinkLost);
    QString failure;
    for (;;) {
        QueryPgAwait(c, bounds);
        PGresult* r = PQgetResult(c.conn);
        if (!r) break;
        if (PQresultStatus(r) != PGRES_COMMAND_OK && failure.isEmpty())
            failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    if (!failure.isEmpty()) throw DbError(-2147217900, failure);
}

QueryResult QueryRunPostgres(const ConnectionSpec& spec, const QString& sql, const QueryLimits& limits,
                             QueryCancel* cancel) {
    QueryRunBounds bounds(limits, cancel);
    // The server stops the statement too, and notices a client that went away.
    const QByteArray host = spec.host.toUtf8(), port = QByteArray::number(spec.port > 0 ? spec.port : 5432),
                     user = spec.user.toUtf8(), password = spec.password.toUtf8(), dbname = spec.database.toUtf8(),
                     options = QStringLiteral("-c default_transaction_read_only=on -c statement_timeout=%1 "
                                              "-c idle_in_transaction_session_timeout=%1 "
                                              "-c client_connection_check_interval=1000")
                                   .arg(qint64(limits.timeoutSeconds) * 1000)
                                   .toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", "client_encoding", "options",
                          "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), password.constData(),
                            dbname.constData(), "UTF8", options.constData(), "tenvara-query", nullptr};
    QueryPgConn c;
    QueryPgConnect(c, keys, values, bounds);
    c.cancel = PQgetCancel(c.conn);
    // Never committed: what a function might leave (a large object, a notification)
    // goes with the transaction when the connection ends.
    QueryPgCommand(c, "BEGIN TRANSACTION READ ONLY", bounds);

    // The extended protocol runs exactly one statement; rows come one at a time.
    const QByteArray text = sql.toUtf8();
    if (!PQsendQueryParams(c.conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        QueryPgFail(c, -2147217900, QString());
    c.running = true;
    PQsetSingleRowMode(c.conn);
    QueryResult result;
    QList<bool> two;
    bool described = false, gotRows = false;
    QString failure, state;
    for (;;) {
        QueryPgAwait(c, bounds);
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQgetResult(c.conn), PQclear);
        if (!r) break;
        const ExecStatusType st = PQresultStatus(r.get());
        if (st == PGRES_COPY_OUT || st == PGRES_COPY_IN || st == PGRES_COPY_BOTH)
            throw QueryRefused(kQueryCopyText);  // the connection ends with the COPY unread
        if ((st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK) && !described) {
            described = true;
            for (int i = 0; i < PQnfields(r.get()); ++i) {
                result.columns << QString::fromUtf8(PQfname(r.get(), i));
                two << QueryTwoDecimalOid(PQftype(r.get(), i));
            }
        }
        if (st == PGRES_SINGLE_TUPLE) {
            gotRows = true;
            // UTF-8 of n bytes is at least 2n/3 bytes of UTF-16 text
            qint64 raw = 0;
            for (int i = 0; i < PQnfields(r.get()); ++i) raw += PQgetlength(r.get(), 0, i);
            if (result.rows.size() < limits.maxRows && !bounds.room(result, raw * 2 / 3)) return result;
            QStringList row;
            row.reserve(PQnfields(r.get()));
            for (int i = 0; i < PQnfields(r.get()); ++i) {
                if (PQgetisnull(r.get(), 0, i)) {
                    row << QString();
                } else {
                    QString v = QString::fromUtf8(PQgetvalue(r.get(), 0, i), PQgetlength(r.get(), 0, i));
                    if (PQftype(r.get(), i) == 16) v = v == QLatin1String("t") ? QStringLiteral("true") : QStringLiteral("false");
                    row << QueryCellText(v, two[i]);
                }
            }
            if (!bounds.keep(result, std::move(row))) return result;  // the rest stays unread
        } else if (st == PGRES_TUPLES_OK) {
            gotRows = true;
        } else if (st == PGRES_COMMAND_OK || st == PGRES_EMPTY_QUERY) {
            if (failure.isEmpty()) failure = kQueryNoRowsText;
        } else if (failure.isEmpty() || failure == kQueryNoRowsText) {
            failure = QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed();
            state = QString::fromLatin1(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE));
            if (failure.isEmpty()) failure = QStringLiteral("数据库拒绝了这条语句，但没有说明原因。");
        }
    }
    c.running = false;
    if (state == QLatin1String("57014")) {
        if (bounds.cancelled()) throw QueryStopped(false, kQueryCancelledText);
        throw QueryStopped(true, QueryTimeoutText(limits));
    }
    if (state == QLatin1String("42501")) throw QueryRefused(kQueryDeniedText);
    if (!failure.isEmpty()) throw QueryDatabaseError(failure);
    if (!gotRows) throw DbError(-2147217900, kQueryNoRowsText);
    return result;
}

// What the SQLite authorizer and progress handler of one run see and note.
struct QuerySqliteWatch {
    QueryRunBounds* bounds = nullptr;
    bool timedOut = false;
    QuerySqliteGuard guard;
};

// The secret columns as the authorizer compares them.
QuerySqliteGuard QuerySqliteSecretGuard() {
    QuerySqliteGuard g;
    for (const SecretColumn& s : SecretColumns()) g.secret.emplace_back(s.table.toStdString(), s.column.toStdString());
    return g;
}

// SQLite: reading alone, and never a secret column. Everything else (writes,
// PRAGMA, ATTACH, transactions) is refused while the statement is prepared.
int QuerySqliteAuthorizer(void* p, int action, const char* a, const char* b, const char*, const char*) {
    return QuerySqliteAuthorize(static_cast<QuerySqliteWatch*>(p)->guard, action, a, b);
}

int QuerySqliteProgress(void* p) {
    auto* w = static_cast<QuerySqliteWatch*>(p);
    if (w->bounds->cancelled()) return 1;
    if (w->bounds->timedOut()) {
        w->timedOut = true;
        return 1;
    }
    return 0;
}

// Where the secret columns lie in the file: the root page of each table holding one and
// the column's place in its rows, and the root pages of the indexes that hold the column
// (or an expression or condition naming it).
struct QuerySecretPages {
    QList<std::pair<int, int>> columns;  // table root page, column number
    QList<int> indexes;
};

QuerySecretPages QuerySqliteSecretPages(QSqlDatabase& d) {
    QuerySecretPages out;
    for (const SecretColumn& s : SecretColumns()) {
        QSqlQuery q(d);
        q.prepare(QStringLiteral("SELECT t.rootpage, c.cid FROM sqlite_schema t, pragma_table_info(t.name) c "
                                 "WHERE t.type = 'table' AND t.name = ? COLLATE NOCASE AND c.name = ? COLLATE NOCASE"));
        q.addBindValue(s.table);
        q.addBindValue(s.column);
        if (!q.exec()) throw QueryUnsafe(QStringLiteral("不能安全地执行查询：无法读取数据库结构。"));
        while (q.next()) out.columns << std::pair{q.value(0).toInt(), q.value(1).toInt()};
        QSqlQuery i(d);
        i.prepare(QStringLiteral(
            "SELECT s.rootpage FROM sqlite_schema s WHERE s.type = 'index' AND s.tbl_name = ? COLLATE NOCASE "
            "AND (instr(lower(COALESCE(s.sql, '')), lower(?)) > 0 OR EXISTS (SELECT 1 FROM pragma_index_info(s.name) x "
            "WHERE x.name IS NULL OR x.name = ? COLLATE NOCASE))"));
        i.addBindValue(s.table);
        i.addBindValue(s.column);
        i.addBindValue(s.column);
        if (!i.exec()) throw QueryUnsafe(QStringLiteral("不能安全地执行查询：无法读取数据库结构。"));
        while (i.next()) out.indexes << i.value(0).toInt();
    }
    return out;
}

// What the inspection of a statement's program found: nothing secret, a secret read
// (or a program that could not be read whole), or a stop by the cancel button or the
// deadline before it was read whole.
enum class QueryInspection { Clean, ReadsSecret, Stopped };

// Whether the statement's program reads a secret column or an index of one. The
// authorizer never sees the columns that USING and NATURAL joins compare; the program
// that SQLite would run does: each cursor opened on a secret table or index, and each
// column read through it.
QueryInspection QuerySqliteInspect(sqlite3* handle, const QString& sql, const QuerySecretPages& secret,
                                   const QueryRunBounds& bounds) {
    if (secret.columns.isEmpty() && secret.indexes.isEmpty()) return QueryInspection::Clean;
    const auto stopped = [&](int rc) {
        return (rc & 0xff) == SQLITE_INTERRUPT || bounds.cancelled() || bounds.timedOut();
    };
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray explain = "EXPLAIN " + text;
    int rc = sqlite3_prepare_v2(handle, explain.constData(), int(explain.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (stopped(rc)) return QueryInspection::Stopped;
        // The statement is itself an EXPLAIN (it reads nothing), or it fails on its own.
        rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr);
        if (rc != SQLITE_OK || !stmt) {
            sqlite3_finalize(stmt);
            return stopped(rc) ? QueryInspection::Stopped : QueryInspection::Clean;
        }
        const bool explains = sqlite3_stmt_isexplain(stmt) != 0;
        sqlite3_finalize(stmt);
        return explains ? QueryInspection::Clean : QueryInspection::ReadsSecret;
    }
    struct Op {
        QByteArray code;
        int p1, p2, p3;
    };
    QList<Op> program;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        program << Op{QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))), sqlite3_column_int(stmt, 2),
                      sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4)};
        if (gQueryInspectionStep) gQueryInspectionStep();
        if (bounds.cancelled() || bounds.timedOut()) {
            sqlite3_finalize(stmt);
            return QueryInspection::Stopped;
        }
    }
    const int finalized = sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE || finalized != SQLITE_OK)
        return stopped(rc) || stopped(finalized) ? QueryInspection::Stopped : QueryInspection::ReadsSecret;
    // Cursors of the main file opened on a secret table: cursor -> the secret column numbers.
    QMultiHash<int, int> cursors;
    for (const Op& op : program) {
        if (op.code != "OpenRead" && op.code != "ReopenIdx" && op.code != "OpenWrite") continue;
        if (op.p3 != 0) continue;
        if (secret.indexes.contains(op.p2)) return QueryInspection::ReadsSecret;
        for (const auto& [root, column] : secret.columns)
            if (root == op.p2) cursors.insert(op.p1, column);
    }
    if (cursors.isEmpty()) return QueryInspection::Clean;
    for (const Op& op : program) {
        if (!cursors.contains(op.p1)) continue;
        if (op.code == "RowData") return QueryInspection::ReadsSecret;
        if (op.code == "Column" && cursors.values(op.p1).contains(op.p2)) return QueryInspection::ReadsSecret;
    }
    return QueryInspection::Clean;
}

// The run itself goes on in a process of its own, so that the cancel button and the
// deadline end it at once whatever SQLite is asked: one function (instr, replace, trim
// or like on long values) runs inside one step of the program, where SQLite looks at
// neither the progress handler nor an interrupt. The process is the query helper, started
// by exec (a bare fork of this program, which has threads, could copy a lock another thread
// holds, and wait on it for ever); it ends with this program and at the time limit's CPU
// seconds. It writes what it finds to a socket as messages; this side keeps the rows within
// the limits and kills it once the run is stopped or has all it keeps.

// The helper beside the running program, else the one of the build tree (tests).
QString QueryHelperPath() {
    static const QString path = [] {
        const QString beside =
            QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).dir().filePath(QString::fromLatin1(kQueryHelperName));
        if (QFileInfo(beside).isExecutable()) return beside;
        return QStringLiteral(TV_QUERY_HELPER_BUILD_PATH);
    }();
    return path;
}

// The request as the helper reads it (user_queries_guard.h).
struct QueryChildRequest {
    QByteArray bytes;
    void i32(qint32 v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void i64(qint64 v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void text(const QByteArray& t) {
        i64(t.size());
        bytes += t;
    }
};

// Starts the helper on one end of a socket pair; the other end is returned.
std::pair<pid_t, int> QuerySqliteSpawn(const QueryLimits& limits) {
    const QString unstarted = QStringLiteral("无法启动查询：");
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw DbError(-2147217900, unstarted + QString::fromLocal8Bit(strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kQueryHelperFd);  // without close-on-exec
    posix_spawn_file_actions_addclosefrom_np(&actions, kQueryHelperFd + 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXCPU);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray program = QFile::encodeName(QueryHelperPath()), parent = QByteArray::number(getpid()),
                     seconds = QByteArray::number(std::max(1, limits.timeoutSeconds));
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(parent.constData()),
                          const_cast<char*>(seconds.constData()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.constData(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        throw DbError(-2147217900, unstarted + QStringLiteral("无法运行查询程序%1（%2）。")
                                                   .arg(QDir::toNativeSeparators(QString::fromLocal8Bit(program)),
                                                        QString::fromLocal8Bit(strerror(error))));
    }
    return {pid, fds[0]};
}

// The parent's side: reads whole messages from what has come so far.
struct QueryChildIn {
    const QByteArray& buf;
    qsizetype pos;
    bool ok = true;
    bool need(qint64 n) {
        if (ok && (n < 0 || pos + n > buf.size())) ok = false;
        return ok;
    }
    template <typename T>
    T get() {
        T v{};
        if (need(sizeof v)) {
            memcpy(&v, buf.constData() + pos, sizeof v);
            pos += sizeof v;
        }
        return v;
    }
    QByteArray bytes() {
        const qint64 n = get<qint64>();
        if (!need(n)) return {};
        QByteArray b = buf.mid(pos, n);
        pos += n;
        return b;
    }
};

QueryResult QuerySqliteRunApart(const QString& path, const QString& sql, const QueryLimits& limits,
                                QueryRunBounds& bounds) {
    const QString tooLarge = QStringLiteral("查询中的数据超过了%1MB（单个值），查询已停止。请缩小查询范围。")
                                 .arg(std::max<qint64>(1, limits.maxValueBytes / (1024 * 1024)));
    const auto [pid, fd] = QuerySqliteSpawn(limits);
    // However the run ends, the child ends with it.
    struct Reap {
        pid_t pid;
        int fd;
        int status = 0;
        bool reaped = false;
        // The child's end: at once, or (killed) after it was told to stop.
        void wait(bool kill) {
            if (reaped) return;
            if (kill) ::kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
        }
        ~Reap() {
            close(fd);
            wait(true);
        }
    } reap{pid, fd};
    // The request; the helper reads it whole before it writes.
    QueryChildRequest request;
    request.text(QFile::encodeName(path));
    request.i64(limits.maxValueBytes);
    const QuerySqliteGuard secret = QuerySqliteSecretGuard();
    request.i32(qint32(secret.secret.size()));
    for (const auto& [table, column] : secret.secret) {
        request.text(QByteArray::fromStdString(table));
        request.text(QByteArray::fromStdString(column));
    }
    request.text(sql.toUtf8());
    const QString aborted = QStringLiteral("查询意外中止。");
    for (qsizetype sent = 0; sent < request.bytes.size();) {
        bounds.check();
        pollfd out{reap.fd, POLLOUT, 0};
        if (poll(&out, 1, bounds.slice()) <= 0) continue;
        const ssize_t n = send(reap.fd, request.bytes.constData() + sent, size_t(request.bytes.size() - sent),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent += n;
        else if (n < 0 && errno != EINTR && errno != EAGAIN) throw DbError(-2147217900, aborted);
    }

    QueryResult result;
    QList<bool> two;
    int columns = -1;
    QByteArray buf;
    for (;;) {
        // every whole message that has come
        qsizetype used = 0;
        for (;;) {
            QueryChildIn in{buf, used};
            const char kind = in.get<char>();
            if (!in.ok) break;
            if (kind == 'H') {
                columns = in.get<qint32>();
                QStringList names;
                QList<bool> decimals;
                for (int i = 0; i < columns && in.ok; ++i) {
                    names << QString::fromUtf8(in.bytes());
                    decimals << QueryTwoDecimalDeclared(QString::fromUtf8(in.bytes()));
                }
                if (!in.ok) break;
                result.columns = names;
                two = decimals;
            } else if (kind == 'R') {
                QStringList row;
                row.reserve(columns);
                for (int i = 0; i < columns && in.ok; ++i) {
                    const int type = in.get<quint8>();
                    QVariant v;
                    if (type == SQLITE_INTEGER) v = QVariant(qlonglong(in.get<qint64>()));
                    else if (type == SQLITE_FLOAT) v = QVariant(in.get<double>());
                    else if (type == SQLITE_TEXT) v = QString::fromUtf8(in.bytes());
                    else if (type == SQLITE_BLOB) v = in.bytes();
                    row << QueryCellText(v, two.value(i));
                }
                if (!in.ok) break;
                if (!bounds.keep(result, std::move(row))) return result;  // the child is stopped
            } else if (kind == 'E') {
                const auto failure = QueryChildFailure(in.get<quint8>());
                in.get<qint32>();
                QString words = QString::fromUtf8(in.bytes()).trimmed();
                if (!in.ok) break;
                switch (failure) {
                case QueryChildFailure::Denied:
                    throw QueryRefused(kQueryDeniedText);
                case QueryChildFailure::TooBig:
                    throw QueryRefused(tooLarge);
                case QueryChildFailure::NotAuthorized:
                    throw QueryRefused(kQueryReadOnlyText);
                case QueryChildFailure::NoRows:
                    throw DbError(-2147217900, kQueryNoRowsText);
                case QueryChildFailure::Error:
                    throw QueryDatabaseError(words);
                }
                throw QueryDatabaseError(words);
            } else if (kind == 'D') {
                return result;
            } else {
                throw DbError(-2147217900, aborted);
            }
            used = in.pos;
        }
        buf.remove(0, used);
        // a row too large to keep is not read to its end
        if (columns >= 0 && result.rows.size() < limits.maxRows && !bounds.room(result, buf.size() * 2 / 3)) return result;
        bounds.check();
        pollfd in{reap.fd, POLLIN, 0};
        if (poll(&in, 1, bounds.slice()) <= 0) continue;
        char chunk[65536];
        const ssize_t got = read(reap.fd, chunk, sizeof chunk);
        if (got > 0) {
            buf.append(chunk, got);
        } else if (got == 0 || errno != EINTR) {
            // ended without its last word: the CPU limit (the deadline's seconds) stops it so
            reap.wait(false);
            if (WIFSIGNALED(reap.status) && (WTERMSIG(reap.status) == SIGXCPU || WTERMSIG(reap.status) == SIGKILL))
                throw QueryStopped(true, QueryTimeoutText(limits));
            throw DbError(-2147217900, aborted);
        }
    }
}

QueryResult QueryRunSqliteOn(QSqlDatabase& d, const QString& sql, const QueryLimits& limits, QueryCancel* cancel) {
    QueryRunBounds bounds(limits, cancel);
    QVariant h = d.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw QueryUnsafe(QStringLiteral("不能安全地执行查询：无法限制查询连接只读。"));
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    const QuerySecretPages secret = QuerySqliteSecretPages(d);
    QuerySqliteWatch watch{&bounds, false, QuerySqliteSecretGuard()};
    if (sqlite3_set_authorizer(handle, QuerySqliteAuthorizer, &watch) != SQLITE_OK)
        throw QueryUnsafe(QStringLiteral("不能安全地执行查询：无法限制查询连接只读。"));
    // Every value the run makes or reads stays small, so no one step outlasts the deadline.
    const int valueLimit = int(std::clamp<qint64>(limits.maxValueBytes, 1, INT_MAX));
    const int oldValueLimit = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, valueLimit);
    sqlite3_progress_handler(handle, 100, QuerySqliteProgress, &watch);
    if (cancel) cancel->attach([handle] { sqlite3_interrupt(handle); });
    struct Detach {
        QueryCancel* c;
        sqlite3* h;
        int valueLimit;
        ~Detach() {
            if (c) c->detach();
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
            sqlite3_set_authorizer(h, nullptr, nullptr);
            sqlite3_limit(h, SQLITE_LIMIT_LENGTH, valueLimit);
        }
    } detach{cancel, handle, oldValueLimit};

    switch (QuerySqliteInspect(handle, sql, secret, bounds)) {
    case QueryInspection::Clean:
        break;
    case QueryInspection::Stopped:
        // Stopped while the program was read: never run unread, and said as the stop it was.
        if (watch.timedOut || (!bounds.cancelled() && bounds.timedOut())) throw QueryStopped(true, QueryTimeoutText(limits));
        if (bounds.cancelled()) throw QueryStopped(false, kQueryCancelledText);
        throw QueryRefused(kQueryDeniedText);
    case QueryInspection::ReadsSecret:
        throw QueryRefused(kQueryDeniedText);
    }
    return QuerySqliteRunApart(d.databaseName(), sql, limits, bounds);
}

QueryResult QueryRunSqlite(const ConnectionSpec& spec, const QString& sql, const QueryLimits& limits,
                           QueryCancel* cancel) {
    if (spec.database.isEmpty() || spec.database == QLatin1String(":memory:"))
        throw QueryUnsafe(QStringLiteral("不能安全地执行查询：数据库不是文件。"));
    const QString name = QStringLiteral("tv_query_%1").arg(++gQueryConnCounter);
    QueryResult result;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(spec.database);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        struct Remove {
            QSqlDatabase& d;
            QString name;
            ~Remove() {
                d.close();
                d = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
            }
        } remove{d, name};
        if (!d.open())
            throw DbError(kConnectionLostError, QStringLiteral("无法以只读方式打开数据库：") + d.lastError().text());
        result = QueryRunSqliteOn(d, sql, limits, cancel);
    }
    return result;
}
}

QString QueryLimitText(const QueryResult& result, const QueryLimits& limits) {
    if (result.oversized)
        return QStringLiteral("查询结果超过%1MB，只显示前%2行。请缩小查询范围。")
            .arg(limits.maxBytes / (1024 * 1024))
            .arg(result.rows.size());
    if (result.capped) return QStringLiteral("查询结果超过%1行，只显示前%1行。请缩小查询范围。").arg(limits.maxRows);
    return {};
}

ConnectionSpec QueryConnectionSpec(Db& db) {
    ConnectionSpec spec = db.spec();
    if (!db.dialect().isPostgres()) return spec;
    // Only the login that made it may read it; others use the settings' login.
    if (db.tableExists(QStringLiteral("tv_query_login"))) {
        try {
            QSqlQuery q = db.exec(QStringLiteral("SELECT role_name, password FROM tv_query_login"));
            if (q.next()) {
                spec.user = q.value(0).toString();
                spec.password = q.value(1).toString();
                return spec;
            }
        } catch (const DbError& e) {
            if (e.number() == kConnectionLostError) throw;
        }
    }
    if (!gQueryLogin.user.isEmpty()) {
        spec.user = gQueryLogin.user;
        spec.password = gQueryLogin.password;
        return spec;
    }
    throw QueryUnsafe(QStringLiteral("不能安全地执行查询：数据库中没有只读的查询帐号，设置文件中也没有指定只读登录"
                                     "（[QueryLogin] User、Password）。请联系系统管理员。"));
}

QueryResult RunQueryOn(const ConnectionSpec& spec, const QString& sql, const QueryLimits& limits, QueryCancel* cancel) {
    if (HasSeveralStatements(sql)) throw DbError(-2147217900, QStringLiteral("只能执行一条查询语句"));
    if (sql.contains(QChar(u'\0'))) throw DbError(-2147217900, QStringLiteral("语句中含有空字符（NUL）"));
    if (spec.backend == ConnectionSpec::Backend::Postgres) return QueryRunPostgres(spec, sql, limits, cancel);
    return QueryRunSqlite(spec, sql, limits, cancel);
}

QueryResult RunReadOnlyQuery(Db& db, const QString& sql, const QueryLimits& limits) {
    return RunQueryOn(QueryConnectionSpec(db), sql, limits, nullptr);
}
