#include "common/user_queries.h"
#include "common/db.h"
#include "common/money.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <chrono>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>
#include <sqlite3.h>

QueryLogin gQueryLogin;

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
    if (two) return Money::FromVariant(v).toString(2);
    return v.toString();
}

// Finishes the libpq connection however the run ends.
struct QueryPgConn {
    PGconn* conn = nullptr;
    PGcancel* cancel = nullptr;
    ~QueryPgConn() {
        if (cancel) PQfreeCancel(cancel);
        if (conn) PQfinish(conn);
    }
};

void QueryPgInterrupt(PGcancel* c) {
    char buf[256];
    PQcancel(c, buf, sizeof buf);
}

// Waits until the next result can be read without blocking. While a cancel is asked for, the
// server is told again every 200 ms: a cancel that reaches it before the statement starts is lost.
void QueryPgWaitReady(const QueryPgConn& c, QueryCancel* cancel) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastCancel{};
    while (PQconsumeInput(c.conn) && PQisBusy(c.conn)) {
        if (cancel && cancel->requested() && c.cancel && Clock::now() - lastCancel > std::chrono::milliseconds(200)) {
            QueryPgInterrupt(c.cancel);
            lastCancel = Clock::now();
        }
        pollfd fd{PQsocket(c.conn), POLLIN, 0};
        if (fd.fd < 0) return;
        poll(&fd, 1, 100);
    }
}

QueryResult QueryRunPostgres(const ConnectionSpec& spec, const QString& sql, const QueryLimits& limits,
                             QueryCancel* cancel) {
    const QByteArray host = spec.host.toUtf8(), port = QByteArray::number(spec.port > 0 ? spec.port : 5432),
                     user = spec.user.toUtf8(), password = spec.password.toUtf8(), dbname = spec.database.toUtf8(),
                     options = QStringLiteral("-c default_transaction_read_only=on -c statement_timeout=%1 "
                                              "-c idle_in_transaction_session_timeout=%1")
                                   .arg(qint64(limits.timeoutSeconds) * 1000)
                                   .toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", "client_encoding",
                          "options", "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), password.constData(),
                            dbname.constData(), "30", "UTF8", options.constData(), "tenvara-query", nullptr};
    QueryPgConn c;
    c.conn = PQconnectdbParams(keys, values, 0);
    if (!c.conn || PQstatus(c.conn) != CONNECTION_OK)
        throw DbError(kConnectionLostError, QStringLiteral("无法用只读帐号连接数据库：") +
                                                QString::fromUtf8(c.conn ? PQerrorMessage(c.conn) : "").trimmed());
    c.cancel = PQgetCancel(c.conn);
    if (cancel && c.cancel) cancel->attach([pc = c.cancel] { QueryPgInterrupt(pc); });
    struct Detach {
        QueryCancel* c;
        ~Detach() {
            if (c) c->detach();
        }
    } detach{cancel};

    // The extended protocol runs exactly one statement; rows come one at a time.
    const QByteArray text = sql.toUtf8();
    if (!PQsendQueryParams(c.conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        throw DbError(-2147217900, QString::fromUtf8(PQerrorMessage(c.conn)).trimmed());
    PQsetSingleRowMode(c.conn);
    // A cancel that came while the statement was being sent found nothing to stop.
    if (cancel && cancel->requested() && c.cancel) QueryPgInterrupt(c.cancel);
    QueryResult result;
    QList<bool> two;
    bool described = false, gotRows = false;
    QString failure, state;
    for (;;) {
        QueryPgWaitReady(c, cancel);
        PGresult* r = PQgetResult(c.conn);
        if (!r) break;
        const ExecStatusType st = PQresultStatus(r);
        if ((st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK) && !described) {
            described = true;
            for (int i = 0; i < PQnfields(r); ++i) {
                result.columns << QString::fromUtf8(PQfname(r, i));
                two << QueryTwoDecimalOid(PQftype(r, i));
            }
        }
        if (st == PGRES_SINGLE_TUPLE) {
            gotRows = true;
            if (result.rows.size() >= limits.maxRows) {
                result.capped = true;
                PQclear(r);
                if (c.cancel) QueryPgInterrupt(c.cancel);
                return result;  // the connection is finished with the rest unread
            }
            QStringList row;
            row.reserve(PQnfields(r));
            for (int i = 0; i < PQnfields(r); ++i) {
                if (PQgetisnull(r, 0, i)) {
                    row << QString();
                } else {
                    QString v = QString::fromUtf8(PQgetvalue(r, 0, i));
                    if (PQftype(r, i) == 16) v = v == QLatin1String("t") ? QStringLiteral("true") : QStringLiteral("false");
                    row << QueryCellText(v, two[i]);
                }
            }
            result.rows << row;
        } else if (st == PGRES_TUPLES_OK) {
            gotRows = true;
        } else if (st == PGRES_COMMAND_OK || st == PGRES_EMPTY_QUERY) {
            if (failure.isEmpty()) failure = kQueryNoRowsText;
        } else {
            if (failure.isEmpty() || failure == kQueryNoRowsText) {
                failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
                if (failure.isEmpty()) failure = QStringLiteral("数据库拒绝了这条语句，但没有说明原因。");
            }
        }
        PQclear(r);
    }
    if (state == QLatin1String("57014")) {
        if (cancel && cancel->requested()) throw QueryStopped(false, kQueryCancelledText);
        throw QueryStopped(true, QueryTimeoutText(limits));
    }
    if (!failure.isEmpty()) throw DbError(-2147217900, failure);
    if (!gotRows) throw DbError(-2147217900, kQueryNoRowsText);
    return result;
}

// SQLite: reading alone. Everything else (writes, PRAGMA, ATTACH, transactions)
// is refused while the statement is prepared.
int QuerySqliteAuthorizer(void*, int action, const char* a, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION: {
        const QByteArray name = QByteArray(a ? a : "").toLower();
        if (name == "load_extension" || name == "readfile" || name == "writefile" || name == "edit" ||
            name == "fts3_tokenizer")
            return SQLITE_DENY;
        return SQLITE_OK;
    }
    default:
        return SQLITE_DENY;
    }
}

struct QuerySqliteWatch {
    std::chrono::steady_clock::time_point deadline;
    QueryCancel* cancel = nullptr;
    bool timedOut = false;
};

int QuerySqliteProgress(void* p) {
    auto* w = static_cast<QuerySqliteWatch*>(p);
    if (w->cancel && w->cancel->requested()) return 1;
    if (std::chrono::steady_clock::now() > w->deadline) {
        w->timedOut = true;
        return 1;
    }
    return 0;
}

QueryResult QueryRunSqliteOn(QSqlDatabase& d, const QString& sql, const QueryLimits& limits, QueryCancel* cancel) {
    QVariant h = d.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw QueryUnsafe(QStringLiteral("不能安全地执行查询：无法限制查询连接只读。"));
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    if (sqlite3_set_authorizer(handle, QuerySqliteAuthorizer, nullptr) != SQLITE_OK)
        throw QueryUnsafe(QStringLiteral("不能安全地执行查询：无法限制查询连接只读。"));
    QuerySqliteWatch watch{std::chrono::steady_clock::now() + std::chrono::seconds(limits.timeoutSeconds), cancel, false};
    sqlite3_progress_handler(handle, 1000, QuerySqliteProgress, &watch);
    if (cancel) cancel->attach([handle] { sqlite3_interrupt(handle); });
    struct Detach {
        QueryCancel* c;
        sqlite3* h;
        ~Detach() {
            if (c) c->detach();
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
        }
    } detach{cancel, handle};

    auto fail = [&](const QSqlError& e) {
        if (watch.timedOut) throw QueryStopped(true, QueryTimeoutText(limits));
        if (cancel && cancel->requested()) throw QueryStopped(false, kQueryCancelledText);
        QString text = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText();
        if (text.trimmed().isEmpty()) text = QStringLiteral("数据库拒绝了这条语句，但没有说明原因。");
        throw DbError(-2147217900, text.trimmed());
    };
    QueryResult result;
    QSqlQuery q(d);
    q.setForwardOnly(true);
    // prepared: a second statement in the text is refused
    if (!q.prepare(sql) || !q.exec()) fail(q.lastError());
    if (!q.isSelect()) throw DbError(-2147217900, kQueryNoRowsText);
    const QSqlRecord rec = q.record();
    QList<bool> two;
    QVariant sh = q.result() ? q.result()->handle() : QVariant();
    sqlite3_stmt* stmt = sh.isValid() && qstrcmp(sh.typeName(), "sqlite3_stmt*") == 0
                             ? *static_cast<sqlite3_stmt* const*>(sh.constData())
                             : nullptr;
    for (int i = 0; i < rec.count(); ++i) {
        result.columns << rec.fieldName(i);
        const char* declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        two << (declared && QueryTwoDecimalDeclared(QString::fromUtf8(declared)));
    }
    while (q.next()) {
        if (result.rows.size() >= limits.maxRows) {
            result.capped = true;
            return result;
        }
        QStringList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) row << QueryCellText(q.value(i), two[i]);
        result.rows << row;
    }
    if (q.lastError().isValid()) fail(q.lastError());
    return result;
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
