#include "common/db.h"
#include "common/attached_files.h"
#include "common/clock.h"
#include "common/money.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cstring>
#include <libpq-fe.h>

namespace {
std::atomic<int> gConnCounter{0};
// How long a statement waits for another session's lock (SQLite: the file's write lock) before
// it fails in words, unless a bounded wait of a window (common/lock_wait.h) waits in its own way:
// on both databases, so that no window waits without end for a workstation's open transaction.
constexpr int kLockTimeoutMs = 15000;

QString Trim(const QString& s) {
    QString t = s.trimmed();
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) t = t.mid(1, t.size() - 2);
    return t;
}

QVariant ToDbValue(const QVariant& v, const Dialect& d) {
    if (!v.isValid()) return QVariant(QMetaType::fromType<QString>());
    if (v.userType() == qMetaTypeId<Money>()) {
        Money m = v.value<Money>();
        return d.isPostgres() ? QVariant(m.toString(4)) : QVariant(m.toDouble());
    }
    // A null text (QString(), an invalid date or time) is Null on both databases: Qt 6 counts
    // a QVariant holding a null QString as not null, and PostgreSQL's driver would write ''.
    const auto text = [](const QString& s) { return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); };
    switch (v.typeId()) {
    case QMetaType::Bool: return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QDate: return text(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime: return text(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QString: return v.isNull() ? v : text(v.toString());
    default: return v;
    }
}

// What a refusal of the database means for the clerk and what to do, by the SQLSTATE of
// PostgreSQL or the (extended) result code and words of SQLite.
QString DbRefusalWords(const QString& code, const QString& text, bool unique) {
    auto is = [&](std::initializer_list<const char*> codes, std::initializer_list<const char*> words) {
        for (const char* c : codes)
            if (code == QLatin1String(c)) return true;
        for (const char* w : words)
            if (text.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
        return false;
    };
    if (unique) return QStringLiteral("要保存的记录已经存在（可能是其他工作站刚刚保存了同样的记录），本次没有保存。请重新显示后再试。");
    if (is({"23503", "787"}, {"FOREIGN KEY constraint failed", "violates foreign key"}))
        return QStringLiteral("相关的记录已不存在或仍被其他记录使用，本次没有保存。请重新显示后再试。");
    if (is({"23502", "1299"}, {"NOT NULL constraint failed", "violates not-null"}))
        return QStringLiteral("缺少必须填写的内容，本次没有保存。请补全后再试。");
    if (is({"23514", "275"}, {"CHECK constraint failed", "violates check constraint"}))
        return QStringLiteral("数据不符合规定，本次没有保存。请检查输入后再试。");
    if (is({"22001"}, {"value too long"})) return QStringLiteral("输入的内容太长，本次没有保存。请缩短后再试。");
    if (is({"22003"}, {"out of range"})) return QStringLiteral("数值超出了允许的范围，本次没有保存。请检查输入后再试。");
    if (is({"40001", "40P01", "55P03", "57014", "5", "6", "261", "517"}, {"database is locked", "database table is locked", "deadlock", "could not serialize"}))
        return QStringLiteral("数据库正忙（其他工作站正在处理同样的数据），本次没有完成。请稍后再试。");
    if (is({"42501", "8"}, {"readonly database", "read-only", "permission denied"}))
        return QStringLiteral("没有写入数据库的权限，本次没有保存。请与系统管理员联系。");
    if (is({"53100", "13"}, {"disk is full", "No space left"}))
        return QStringLiteral("数据库所在的磁盘已满，本次没有保存。请与系统管理员联系。");
    return QStringLiteral("数据库没有完成这次操作，已全部撤销。请稍后再试；如仍不成功，请把本信息告诉系统管理员。");
}

// A failure of the database in words: what it means and what to do, then the database's own
// text for the administrator.
DbError ErrorOf(const QSqlError& e, const QString& sql) {
    QString code = e.nativeErrorCode();
    QString text = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText();
    if (text.trimmed().isEmpty()) text = QStringLiteral("数据库报告了错误，但没有说明原因。");
    bool unique = code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555")
                  || text.contains(QLatin1String("UNIQUE constraint failed"));
    text = DbRefusalWords(code, text, unique) + QStringLiteral("\n（数据库信息：") + text.trimmed() + QStringLiteral("）");
    bool ok = false;
    int n = code.toInt(&ok);
    int number = ok && n > 0 ? -2147217900 - (n % 1000) : -2147217900;
    Q_UNUSED(sql);
    return DbError(number, text.trimmed(), unique, DbError::Kind::Failure, code);
}

// A text value holding a NUL character: PostgreSQL cannot hold it and SQLite
// would cut it short, so both refuse it alike.
void RefuseNulTexts(const QVariantList& params) {
    for (const QVariant& p : params)
        if (p.typeId() == QMetaType::QString && p.toString().contains(QChar(u'\0')))
            throw DbError(-2147217900, QStringLiteral("文字中含有空字符（NUL），不能保存。请删除该字符后重试。"));
}

// Statements that may run again after a reconnect: they change nothing.
bool DbRetryableStatement(const QString& sql) {
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || t.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
           || t.startsWith(QLatin1String("BEGIN "), Qt::CaseInsensitive) || t.startsWith(QLatin1String("SET "), Qt::CaseInsensitive);
}

PGconn* DbPgHandle(QSqlDatabase& db) {
    if (!db.driver()) return nullptr;
    QVariant h = db.driver()->handle();
    // Qt names the handle's type by the struct behind the typedef ("pg_conn*").
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

thread_local int tDbHandlerDepth = 0;

// INSERT, UPDATE or DELETE, also inside a WITH.
bool DbWritesRows(const QString& sql) {
    static const QRegularExpression write(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|REPLACE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression withWrite(QStringLiteral("^\\s*WITH\\b.*\\b(INSERT|UPDATE|DELETE)\\b"),
                                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return write.match(sql).hasMatch() || withWrite.match(sql).hasMatch();
}

const QString kLostInSave = QStringLiteral("与数据库的连接中断了，本次保存没有完成，已全部撤销。请稍后重试。");
const QString kLostWrite = QStringLiteral("与数据库的连接中断了，已重新连接；本次操作没有完成，请重试。");
DbError DbConnectionLost(const QString& text) { return DbError(kConnectionLostError, text, false, DbError::Kind::Failure); }
}

ConnectionSpec ParseConnectionString(const QString& text) {
    ConnectionSpec s;
    QString source;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        int eq = part.indexOf(u'=');
        if (eq < 0) continue;
        QString key = part.left(eq).trimmed().toLower();
        QString val = Trim(part.mid(eq + 1));
        if (key == QLatin1String("password") || key == QLatin1String("pwd")) s.password = val;
        else if (key == QLatin1String("user id") || key == QLatin1String("uid")) s.user = val;
        else if (key == QLatin1String("initial catalog") || key == QLatin1String("database")) s.database = val;
        else if (key == QLatin1String("data source") || key == QLatin1String("server")) source = val;
    }
    if (source.isEmpty()) {
        s.backend = ConnectionSpec::Backend::Sqlite;
    } else {
        s.backend = ConnectionSpec::Backend::Postgres;
        int colon = source.lastIndexOf(u':');
        if (colon > 0) {
            s.host = source.left(colon);
            s.port = source.mid(colon + 1).toInt();
        } else {
            s.host = source;
        }
    }
    return s;
}

QString BuildConnectionString(const QString& svr, const QString& uid, const QString& pwd, const QString& dbName) {
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + pwd + QStringLiteral(";Persist Security Info=False;User ID=")
           + uid + QStringLiteral(";Initial Catalog='") + dbName + QStringLiteral("';Data Source='") + svr + u'\'';
}

QString Dialect::identityColumn() const {
    return isPostgres() ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                        : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}
QString Dialect::blobType() const { return isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"); }
QString Dialect::byBytes() const { return isPostgres() ? QStringLiteral("COLLATE \"C\"") : QStringLiteral("COLLATE BINARY"); }
QString Dialect::beginWrite() const { return isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"); }
QString Dialect::tempTable(const QString& name) const {
    return (isPostgres() ? QStringLiteral("pg_temp.") : QStringLiteral("temp.")) + name;
}
QString Dialect::fill(QString ddl) const {
    ddl.replace(QLatin1String("{IDENTITY}"), identityColumn());
    ddl.replace(QLatin1String("{BLOB}"), blobType());
    if (isPostgres()) {
        // A text column of a table made or widened here compares by bytes, as SQLite's do.
        static const QRegularExpression declares(QStringLiteral("^\\s*(CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TABLE|ALTER\\s+TABLE\\s+\\S+\\s+ADD\\s+COLUMN)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression selects(QStringLiteral("\\bAS\\s+(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression text(QStringLiteral("(?<!\\bAS )\\bTEXT\\b(?!\\s+COLLATE\\b)"));
        if (declares.match(ddl).hasMatch() && !selects.match(ddl).hasMatch())
            ddl.replace(text, QStringLiteral("TEXT COLLATE \"C\""));
    }
    return ddl;
}

Db::Db(const ConnectionSpec& spec, QSqlDatabase db) : spec_(spec), dialect_(spec.backend), db_(db) {}

const QString kBusyElsewhereText =
    QStringLiteral("其他窗口正在进行的操作还没有完成，本次操作没有执行，没有存盘任何数据。请等它完成后再试。");

EventHandlerScope::EventHandlerScope() { ++tDbHandlerDepth; }
EventHandlerScope::~EventHandlerScope() { --tDbHandlerDepth; }
int EventHandlerScope::depth() { return tDbHandlerDepth; }

bool Db::insideAnotherHandlersTransaction() const { return level_ > 0 && tDbHandlerDepth > ownerDepth_; }

void Db::refuseForeignWrite(const QString& sql) const {
    if (insideAnotherHandlersTransaction() && DbWritesRows(sql)) throw DbError(kBusyElsewhereError, kBusyElsewhereText);
}

void Db::whenTransactionEnds(std::function<void()> done) {
    if (level_ == 0) done();
    else whenEnded_.push_back(std::move(done));
}

void Db::transactionEnded() {
    std::vector<std::function<void()>> done;
    done.swap(whenEnded_);
    for (auto& f : done) f();
}

Db::~Db() {
    transactionEnded();
    reused_.clear();
    clearCached();
    clearPrepared();
    failed_.clear();
    QString name = db_.connectionName();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

std::unique_ptr<Db> Db::Open(const ConnectionSpec& spec, const QString& name) {
    QString conn = name.isEmpty() ? QStringLiteral("tv_conn_%1").arg(++gConnCounter) : name;
    bool pg = spec.backend == ConnectionSpec::Backend::Postgres;
    QSqlDatabase db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), conn);
    if (pg) {
        db.setHostName(spec.host);
        db.setPort(spec.port > 0 ? spec.port : 5432);
        db.setUserName(spec.user);
        db.setPassword(spec.password);
        db.setDatabaseName(spec.database);
        // libpq's keepalives find a server gone from the network; the server's end is set up
        // with the session (setUpSession). The options are libpq's own words, ";" between them.
        db.setConnectOptions(QStringLiteral("connect_timeout=30;keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                                            "keepalives_count=%3;tcp_user_timeout=%4;application_name='%5'")
                                 .arg(kKeepaliveIdleSeconds)
                                 .arg(kKeepaliveIntervalSeconds)
                                 .arg(kKeepaliveCount)
                                 .arg(kTcpUserTimeoutMs)
                                 .arg(ConnectionApplicationName()));
    } else {
        db.setDatabaseName(spec.database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockTimeoutMs));
    }
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(conn);
        throw DbError(-2147467259, text.isEmpty() ? QStringLiteral("无法打开数据库") : text, false, DbError::Kind::Failure);
    }
    std::unique_ptr<Db> out(new Db(spec, db));
    out->setUpSession();
    return out;
}

void Db::setUpSession() {
    if (dialect_.isPostgres()) {
        // In one round trip: warnings only; no compiling of the program's statements, which are
        // short (it costs more than it saves); long binary values in the server's own hex form
        // (the driver asks for the older escape form, up to twice as long for files).
        run(QStringLiteral("SELECT set_config('client_min_messages', 'warning', false), set_config('jit', 'off', false), "
                           "set_config('bytea_output', 'hex', false)"),
            {});
        // The server's end of the session probes a workstation that went silent and ends the
        // session (its transaction undone, its locks let go) once it is gone. A server that does
        // not take them is still used: the wait for its locks is bounded all the same.
        try {
            run(QStringLiteral("SELECT set_config('tcp_keepalives_idle', '%1', false), set_config('tcp_keepalives_interval', '%2', false), "
                               "set_config('tcp_keepalives_count', '%3', false), set_config('tcp_user_timeout', '%4', false)")
                    .arg(kKeepaliveIdleSeconds)
                    .arg(kKeepaliveIntervalSeconds)
                    .arg(kKeepaliveCount)
                    .arg(kTcpUserTimeoutMs),
                {});
        } catch (const DbError& e) {
            if (connectionBroken()) throw;
            qWarning("the server did not take the keepalive settings: %s", qPrintable(e.text()));
        }
        run(QStringLiteral("SET lock_timeout = %1").arg(lockTimeoutMs_ >= 0 ? lockTimeoutMs_ : kLockTimeoutMs), {});
    } else {
        // Turning a file to WAL needs the file to itself for a moment, and SQLite answers busy at
        // once, without its busy timeout, while another workstation opens or builds it: the
        // statement is tried again for as long as that timeout.
        const QString wal = QStringLiteral("PRAGMA journal_mode=WAL");
        const QDeadlineTimer busyTime(15000);
        for (QSqlQuery q(db_); !q.exec(wal);) {
            if (q.lastError().nativeErrorCode().toInt() % 256 != 5 || busyTime.hasExpired()) throw ErrorOf(q.lastError(), wal);
            QThread::msleep(10);
        }
        run(QStringLiteral("PRAGMA synchronous=NORMAL"), {});
        if (lockTimeoutMs_ >= 0) run(QStringLiteral("PRAGMA busy_timeout = %1").arg(lockTimeoutMs_), {});
    }
}

void Db::setLockTimeout(int ms) {
    ms = std::max(ms, -1);
    if (ms == lockTimeoutMs_) return;
    // Kept first: a connection opened anew on the way (setUpSession) takes it as well.
    lockTimeoutMs_ = ms;
    const int timeout = ms < 0 ? kLockTimeoutMs : ms;
    exec(dialect_.isPostgres() ? QStringLiteral("SET lock_timeout = %1").arg(timeout) : QStringLiteral("PRAGMA busy_timeout = %1").arg(timeout));
}

QString ConnectionApplicationName() {
    // The ASCII letters and digits, ".", "-" and "_" of the machine's name: nothing that libpq's
    // options would take apart, within the 63 bytes the server keeps.
    QString host;
    for (const QChar c : QSysInfo::machineHostName())
        if (c.isLetterOrNumber() && c.unicode() < 128) host += c;
        else if (c == u'.' || c == u'-' || c == u'_') host += c;
    return (QStringLiteral("Tenvara ") + host).left(63);
}

QString SessionHolderText(const QString& address, const QString& applicationName) {
    QString program = applicationName.trimmed();
    const QString ours = ConnectionApplicationName().section(u' ', 0, 0) + u' ';
    if (program.startsWith(ours)) program = program.mid(ours.size());
    QStringList parts;
    for (const QString& p : {address.trimmed(), program})
        if (!p.isEmpty()) parts << p;
    return parts.join(u' ');
}

bool Db::connectionBroken() {
    if (!db_.isOpen()) return true;
    PGconn* pg = DbPgHandle(db_);
    return pg && PQstatus(pg) == CONNECTION_BAD;
}

void Db::releaseFailed() { failed_.clear(); }

void Db::reconnect() {
    reused_.clear();
    clearCached();
    clearPrepared();
    doneOnce_.clear();
    pendingOnce_.clear();
    watches_.clear();
    releaseFailed();
    db_.close();
    level_ = 0;
    transactionEnded();
    if (!db_.open()) {
        QString why = db_.lastError().text().trimmed();
        throw DbConnectionLost(QStringLiteral("与数据库的连接中断了，无法重新连接。") +
                             (why.isEmpty() ? QString() : QStringLiteral("\n原因：") + why));
    }
    lost_ = false;
    setUpSession();
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& params) { return runRetrying(sql, params, false); }

StreamedQuery Db::execStreamed(const QString& sql, const QVariantList& params) {
    // PostgreSQL streams only a plain statement: a prepared one runs as EXECUTE, which the
    // server finishes and holds whole before it sends the first row. The values go in
    // through the driver's escaping.
    if (dialect_.isPostgres() && !params.isEmpty()) return StreamedQuery(runRetrying(inlineParams(sql, params), {}, true), sql);
    return StreamedQuery(runRetrying(sql, params, true), sql);
}

bool StreamedQuery::next() {
    if (QSqlQuery::next()) return true;
    const QSqlError e = lastError();
    if (e.isValid()) {
        const DbError cause = ErrorOf(e, sql_);
        throw DbError(cause.number(),
                      QStringLiteral("数据库没有送完这次读取的数据，结果不完整，没有采用。请再试一次；如仍不成功，请把本信息告诉系统管理员。") +
                          cause.text().mid(cause.text().indexOf(QStringLiteral("\n（数据库信息："))),
                      false, DbError::Kind::Failure);
    }
    return false;
}

template <class Run>
auto Db::retrying(const QString& sql, const QVariantList& params, Run&& run) -> decltype(run()) {
    RefuseNulTexts(params);
    refuseForeignWrite(sql);
    if (lost_) {
        if (level_ > 0) throw DbConnectionLost(kLostInSave);
        reconnect();
    }
    try {
        return run();
    } catch (const DbError&) {
        if (!connectionBroken()) throw;
        lost_ = true;
        if (level_ > 0) throw DbConnectionLost(kLostInSave);
        reconnect();
        if (!DbRetryableStatement(sql)) throw DbConnectionLost(kLostWrite);
        return run();
    }
}

QSqlQuery Db::runRetrying(const QString& sql, const QVariantList& params, bool streamed) {
    return retrying(sql, params, [&] { return run(sql, params, streamed); });
}

QList<QVariantList> Db::readReused(const QString& sql, const QVariantList& params) {
    return retrying(sql, params, [&] { return runReused(sql, params); });
}

QList<QVariantList> Db::runReused(const QString& sql, const QVariantList& params) {
    QList<QVariantList> rows;
    auto readAll = [&rows](QSqlQuery& q) {
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) row << q.value(i);
            rows << std::move(row);
        }
    };
    // Inside a transaction the statement is not kept: one that fails there cannot be let go
    // until the rollback (see failed_).
    if (level_ > 0) {
        QSqlQuery q = run(sql, params);
        readAll(q);
        return rows;
    }
    auto it = reused_.find(sql);
    if (it == reused_.end()) {
        QSqlQuery q(db_);
        q.setForwardOnly(!dialect_.isPostgres());
        if (!q.prepare(sql)) throw ErrorOf(q.lastError(), sql);
        it = reused_.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = it->second;
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, ToDbValue(params[i], dialect_));
    if (!q.exec()) {
        DbError error = ErrorOf(q.lastError(), sql);
        reused_.erase(it);
        throw error;
    }
    readAll(q);
    q.finish();  // ends the read: SQLite resets the statement, PostgreSQL frees the result
    lastAffected_ = 0;
    return rows;
}

namespace {
// The statement with its "?" placeholders numbered ($1, $2 …) for PREPARE; quoted text and
// names are left alone.
QString DbNumberedPlaceholders(const QString& sql, int* count) {
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    *count = n;
    return out;
}

// The table a DDL statement (CREATE, DROP, ALTER … TABLE) may change, without its schema, in
// lower case; empty for any other statement.
QString DbDdlTable(const QString& sql) {
    const QString head = sql.trimmed().left(8).toUpper();
    if (!head.startsWith(QLatin1String("CREATE")) && !head.startsWith(QLatin1String("DROP")) && !head.startsWith(QLatin1String("ALTER")))
        return {};
    const QStringList words = sql.simplified().split(u' ');
    if (words.isEmpty()) return {};
    const QString verb = words[0].toUpper();
    if (verb != QLatin1String("CREATE") && verb != QLatin1String("DROP") && verb != QLatin1String("ALTER")) return {};
    int i = 1;
    while (i < words.size() && words[i].toUpper() != QLatin1String("TABLE")) ++i;
    ++i;
    // CREATE … IF NOT EXISTS leaves a table that is there as it is.
    if (verb == QLatin1String("CREATE") && i + 2 < words.size() && words[i].toUpper() == QLatin1String("IF")) return {};
    while (i < words.size() && QStringList{"IF", "NOT", "EXISTS"}.contains(words[i].toUpper())) ++i;
    if (i >= words.size()) return {};
    QString name = words[i];
    name = name.section(u'(', 0, 0).section(u'.', -1).remove(u'"');
    return name.toLower();
}
}

QString Db::formatParam(const QVariant& value) {
    const QVariant v = ToDbValue(value, dialect_);
    QSqlField field(QString(), v.metaType());
    if (v.isNull()) field.clear();
    else field.setValue(v);
    return db_.driver()->formatValue(field);
}

void Db::clearPrepared() {
    prepared_.clear();
    preparedByText_.clear();
    unprepared_.clear();
}

void Db::forgetPrepared(std::list<PreparedStatement>::iterator it) {
    unprepared_ << it->name;
    preparedByText_.remove(it->sql);
    prepared_.erase(it);
}

void Db::forgetPreparedOn(const QString& ddl) {
    const QString table = DbDdlTable(ddl);
    if (table.isEmpty()) return;
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        auto next = std::next(it);
        if (it->sql.contains(table, Qt::CaseInsensitive)) forgetPrepared(it);
        it = next;
    }
}

QString Db::preparedName(const QString& sql) {
    if (auto found = preparedByText_.find(sql); found != preparedByText_.end()) {
        prepared_.splice(prepared_.begin(), prepared_, found.value());
        return prepared_.front().name;
    }
    // The names let go are deallocated in one round trip, outside a transaction (an aborted
    // one refuses even that).
    if (level_ == 0 && unprepared_.size() >= 16) {
        QStringList deallocate;
        for (const QString& name : unprepared_) deallocate << QStringLiteral("DEALLOCATE ") + name;
        unprepared_.clear();
        QSqlQuery q(db_);
        q.exec(deallocate.join(QStringLiteral("; ")));
    }
    int count = 0;
    const QString numbered = DbNumberedPlaceholders(sql, &count);
    const QString name = QStringLiteral("tv_p%1").arg(++preparedCounter_);
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("PREPARE %1 AS %2").arg(name, numbered))) throw ErrorOf(q.lastError(), sql);
    prepared_.push_front({sql, name});
    preparedByText_.insert(sql, prepared_.begin());
    while (int(prepared_.size()) > kPreparedLimit) forgetPrepared(std::prev(prepared_.end()));
    return name;
}

QSqlQuery Db::runPrepared(const QString& sql, const QVariantList& params) {
    QStringList values;
    values.reserve(params.size());
    for (const QVariant& p : params) values << formatParam(p);
    const QString list = values.join(QStringLiteral(", "));
    for (int attempt = 0;; ++attempt) {
        const QString name = preparedName(sql);
        QSqlQuery q(db_);
        q.setForwardOnly(false);
        if (q.exec(list.isEmpty() ? QStringLiteral("EXECUTE ") + name : QStringLiteral("EXECUTE %1 (%2)").arg(name, list))) {
            lastAffected_ = q.isSelect() ? 0 : q.numRowsAffected();
            return q;
        }
        const QSqlError error = q.lastError();
        const QString code = error.nativeErrorCode();
        // A statement whose table was made anew with other columns (0A000), or one the server
        // no longer knows (26000), is prepared again; inside a transaction the error has already
        // undone it, so it goes up.
        if (code == QLatin1String("0A000") || code == QLatin1String("26000")) {
            if (auto found = preparedByText_.find(sql); found != preparedByText_.end()) forgetPrepared(found.value());
            if (level_ == 0 && attempt == 0) continue;
        }
        throw ErrorOf(error, sql);
    }
}

// A statement of the SQLite cache, lent to one query at a time.
struct DbCachedStatement {
    QString sql;
    QSqlQuery query;
    int params = 0;
    bool lent = false;
    // Ends the read of the lent statement (SQLite resets it) and takes it back.
    void giveBack() {
        query.finish();
        lent = false;
    }
};

namespace {
// Statements that read or write rows: the only ones the SQLite cache keeps (a DDL statement,
// a PRAGMA or a transaction's own statement runs as it is). One that takes a table's columns
// by "*" is prepared each time: after the table is made anew SQLite would give the kept
// statement other columns than Qt's driver reads for it.
bool DbCacheable(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    const QStringView head = QStringView(sql).mid(i, 7);
    bool rows = false;
    for (const char* verb : {"SELECT", "INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"})
        rows = rows || head.startsWith(QLatin1String(verb), Qt::CaseInsensitive);
    if (!rows) return false;
    static const QRegularExpression star(QStringLiteral("(\\bSELECT|\\bDISTINCT|\\bALL|\\bRETURNING|,|\\.)\\s*\\*"),
                                         QRegularExpression::CaseInsensitiveOption);
    return !sql.contains(u'*') || !star.match(sql).hasMatch();
}

// The query a cached statement gives its caller: its rows, read one by one from the statement
// as the caller asks for them (forward only, as SQLite's own queries), or what a write changed.
// The statement is given back, reset, after its last row, at finish(), or when the query goes.
class DbCachedResult final : public QSqlResult {
public:
    DbCachedResult(const QSqlDriver* driver, std::shared_ptr<DbCachedStatement> rows)
        : QSqlResult(driver), statement_(std::move(rows)), record_(statement_->query.record()) {
        setQuery(statement_->sql);
        setForwardOnly(true);
        setSelect(true);
        setActive(true);
    }
    DbCachedResult(const QSqlDriver* driver, const QString& sql, int affected, const QVariant& insertId)
        : QSqlResult(driver), affected_(affected), insertId_(insertId) {
        setQuery(sql);
        setSelect(false);
        setActive(true);
    }
    ~DbCachedResult() override { giveBack(); }

protected:
    QVariant data(int i) override { return statement_ ? statement_->query.value(i) : QVariant(); }
    bool isNull(int i) override { return !statement_ || statement_->query.isNull(i); }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override {
        if (!statement_ || i != at() + 1) return false;
        if (statement_->query.next()) {
            setAt(i);
            return true;
        }
        if (statement_->query.lastError().isValid()) setLastError(statement_->query.lastError());
        giveBack();
        return false;
    }
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetch(0); }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return affected_; }
    QSqlRecord record() const override { return record_; }
    QVariant lastInsertId() const override { return insertId_; }
    void detachFromResultSet() override { giveBack(); }

private:
    void giveBack() {
        if (!statement_) return;
        statement_->giveBack();
        statement_.reset();
    }
    std::shared_ptr<DbCachedStatement> statement_;
    QSqlRecord record_;
    int affected_ = 0;
    QVariant insertId_;
};
}  // namespace

std::shared_ptr<DbCachedStatement> Db::lendCached(const QString& sql, int params) {
    if (const auto found = cachedByText_.constFind(sql); found != cachedByText_.constEnd()) {
        const std::shared_ptr<DbCachedStatement>& statement = *found.value();
        if (statement->lent || statement->params != params) return nullptr;
        cached_.splice(cached_.begin(), cached_, found.value());
        statement->lent = true;
        return statement;
    }
    auto statement = std::make_shared<DbCachedStatement>();
    statement->sql = sql;
    statement->params = params;
    statement->query = QSqlQuery(db_);
    statement->query.setForwardOnly(true);
    if (!statement->query.prepare(sql)) throw ErrorOf(statement->query.lastError(), sql);
    statement->lent = true;
    cached_.push_front(statement);
    cachedByText_.insert(sql, cached_.begin());
    // One still lent goes when its query goes.
    while (int(cached_.size()) > kPreparedLimit) {
        cachedByText_.remove(cached_.back()->sql);
        cached_.pop_back();
    }
    return statement;
}

void Db::dropCached(const std::shared_ptr<DbCachedStatement>& statement) {
    statement->giveBack();
    const auto found = cachedByText_.find(statement->sql);
    if (found == cachedByText_.end() || *found.value() != statement) return;
    cached_.erase(found.value());
    cachedByText_.erase(found);
}

void Db::clearCached() {
    cachedByText_.clear();
    cached_.clear();
}

QSqlQuery Db::runCached(const std::shared_ptr<DbCachedStatement>& statement, const QVariantList& params) {
    QSqlQuery& q = statement->query;
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, ToDbValue(params[i], dialect_));
    if (!q.exec()) {
        // Prepared anew the next time: nothing of a failed run is kept.
        DbError error = ErrorOf(q.lastError(), statement->sql);
        dropCached(statement);
        throw error;
    }
    if (q.isSelect()) {
        lastAffected_ = 0;
        return QSqlQuery(new DbCachedResult(db_.driver(), statement));
    }
    lastAffected_ = q.numRowsAffected();
    const QVariant insertId = q.lastInsertId();
    statement->giveBack();
    return QSqlQuery(new DbCachedResult(db_.driver(), statement->sql, lastAffected_, insertId));
}

QSqlQuery Db::run(const QString& sql, const QVariantList& params, bool streamed) {
    if (dialect_.isPostgres()) {
        if (!params.isEmpty() && !streamed) return runPrepared(sql, params);
        if (!prepared_.empty()) forgetPreparedOn(sql);
    } else if (!params.isEmpty() && !streamed && DbCacheable(sql)) {
        if (const std::shared_ptr<DbCachedStatement> statement = lendCached(sql, int(params.size())))
            return runCached(statement, params);
    }
    QSqlQuery q(db_);
    // On PostgreSQL a forward-only query fetches row by row and loses its rows when another
    // statement runs on the connection before it is drained; results are read whole there
    // unless the caller streams them.
    q.setForwardOnly(streamed || !dialect_.isPostgres());
    if (params.isEmpty()) {
        // Statements without values run as they are (PostgreSQL cannot prepare DDL or SET).
        if (!q.exec(sql)) throw ErrorOf(q.lastError(), sql);
    } else {
        if (!q.prepare(sql)) throw ErrorOf(q.lastError(), sql);
        for (const QVariant& p : params) q.addBindValue(ToDbValue(p, dialect_));
        if (!q.exec()) {
            DbError error = ErrorOf(q.lastError(), sql);
            if (level_ > 0 && dialect_.isPostgres()) failed_.push_back(std::move(q));
            throw error;
        }
    }
    lastAffected_ = q.isSelect() ? 0 : q.numRowsAffected();
    return q;
}

void Db::execEachRow(const QString& sql, int rows, const std::function<void(int, QVariantList&)>& fill) {
    lastAffected_ = 0;
    if (rows <= 0) return;
    refuseForeignWrite(sql);
    if (lost_) {
        if (level_ > 0) throw DbConnectionLost(kLostInSave);
        reconnect();
    }
    // The connection went while the rows were written: nothing of them is kept.
    auto lost = [this] {
        lost_ = true;
        if (level_ > 0) throw DbConnectionLost(kLostInSave);
        reconnect();
        throw DbConnectionLost(kLostWrite);
    };
    if (dialect_.isPostgres()) {
        // Each row is one EXECUTE of the statement prepared on the connection.
        int affected = 0;
        QVariantList values;
        for (int i = 0; i < rows; ++i) {
            values.clear();
            fill(i, values);
            RefuseNulTexts(values);
            try {
                affected += runPrepared(sql, values).numRowsAffected();
            } catch (const DbError&) {
                if (!connectionBroken()) throw;
                lost();
            }
        }
        lastAffected_ = affected;
        return;
    }
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    auto fail = [&] {
        DbError error = ErrorOf(q.lastError(), sql);
        if (connectionBroken()) lost();
        throw error;
    };
    if (!q.prepare(sql)) fail();
    int affected = 0;
    QVariantList values;
    for (int i = 0; i < rows; ++i) {
        values.clear();
        fill(i, values);
        RefuseNulTexts(values);
        for (int k = 0; k < values.size(); ++k) q.bindValue(k, ToDbValue(values[k], dialect_));
        if (!q.exec()) fail();
        affected += q.numRowsAffected();
    }
    lastAffected_ = affected;
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

bool Db::exists(const QString& sql, const QVariantList& params) {
    QSqlQuery q = exec(sql, params);
    return q.next();
}

qint64 Db::insertReturningId(const QString& sql, const QVariantList& params) {
    QSqlQuery q = exec(sql, params);
    if (!q.next()) throw DbError(-2147217900, QStringLiteral("新记录的编号没有返回"), false, DbError::Kind::Failure);
    lastAffected_ = 1;
    return q.value(0).toLongLong();
}

bool Db::tableExists(const QString& name) {
    if (dialect_.isPostgres())
        return scalar(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {name}).toBool();
    return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?) "
                                 "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND lower(name) = lower(?)"),
                  {name, name});
}

QStringList Db::tableColumns(const QString& name) {
    QStringList out;
    QSqlRecord r = db_.record(dialect_.isPostgres() ? name.toLower() : name);
    for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
    return out;
}

QString Db::inlineParams(const QString& sql, const QVariantList& params) {
    RefuseNulTexts(params);
    QString out;
    int next = 0;
    bool quoted = false;
    for (QChar c : sql) {
        if (c == u'\'') quoted = !quoted;
        if (c == u'?' && !quoted && next < params.size()) {
            QVariant v = ToDbValue(params[next++], dialect_);
            QSqlField field(QString(), v.metaType());
            if (v.isNull()) field.clear();
            else field.setValue(v);
            out += db_.driver()->formatValue(field);
            continue;
        }
        out += c;
    }
    if (next != params.size()) throw DbError(-2147217900, QStringLiteral("参数个数与语句不符"), false, DbError::Kind::Failure);
    return out;
}

void Db::execScript(const QString& script) {
    QString current;
    for (const QString& line : script.split(u'\n')) {
        QString t = line.trimmed();
        if (t.startsWith(QLatin1String("--"))) continue;
        current += line + u'\n';
        if (t.endsWith(u';')) {
            QString stmt = dialect_.fill(current.trimmed());
            stmt.chop(1);
            exec(stmt);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) exec(dialect_.fill(current.trimmed()));
}

void Db::execOncePerConnection(const QString& ddl) {
    if (doneOnce_.contains(ddl)) return;
    for (const auto& [sql, level] : pendingOnce_)
        if (sql == ddl) return;
    exec(ddl);
    if (level_ > 0) pendingOnce_.emplace_back(ddl, level_);
    else doneOnce_.insert(ddl);
}

Transaction::Transaction(Db& db) : db_(db), level_(db.level_) {
    if (level_ == 0) {
        db_.exec(db_.dialect().beginWrite());
        db_.ownerDepth_ = EventHandlerScope::depth();
    } else {
        // A save of a handler that interrupted the run would be undone with the run.
        if (db_.insideAnotherHandlersTransaction()) throw DbError(kBusyElsewhereError, kBusyElsewhereText);
        db_.exec(QStringLiteral("SAVEPOINT tv_sp%1").arg(level_));
    }
    ++db_.level_;
}

Transaction::~Transaction() {
    if (open_) {
        try { rollback(); } catch (...) {}
    }
}

QString SaveFailedText(const QString& undone, const DbError& e) {
    return dynamic_cast<const CommitUnknownError*>(&e) ? e.text() : undone + e.text();
}

const QString kCommitUnknownText = QStringLiteral(
    "未能确认是否已保存：与数据库的连接在保存的最后一步中断了，无法得知这次保存是否已经完成。"
    "请重新显示后核对数据，确实没有保存时再重做；如无法连接数据库，请与系统管理员联系。");

void Db::commitOutermost() {
    // PostgreSQL can tell later what became of a transaction by its id (none when it wrote nothing).
    QString xid;
    if (dialect_.isPostgres()) xid = scalar(QStringLiteral("SELECT CAST(pg_current_xact_id_if_assigned() AS TEXT)")).toString();
    try {
        exec(QStringLiteral("COMMIT"));
        return;
    } catch (const DbError&) {
        // The database answered (the transaction is undone), or nothing was written, or SQLite's
        // file was closed under it (which undoes it): the error says so as it is.
        if (!lost_ || xid.isEmpty()) throw;
    }
    // The answer went with the connection: the COMMIT may have been carried out or not.
    QString fate;
    try {
        reconnect();
        fate = scalar(QStringLiteral("SELECT pg_xact_status(CAST(? AS xid8))"), {xid}).toString();
    } catch (const DbError&) {
        throw CommitUnknownError(kCommitUnknownText);
    }
    if (fate == QLatin1String("committed")) return;
    if (fate == QLatin1String("aborted")) throw DbConnectionLost(kLostInSave);
    // Still in progress on a session the server has not yet ended, or no longer known.
    throw CommitUnknownError(kCommitUnknownText);
}

Db::TransactionWatch* Db::transactionWatch(const void* key) const {
    for (const auto& [k, w] : watches_)
        if (k == key) return w.get();
    return nullptr;
}

void Db::addTransactionWatch(const void* key, std::unique_ptr<TransactionWatch> watch) {
    if (level_ > 0) watches_.emplace_back(key, std::move(watch));
}

void Transaction::commit() {
    if (!open_) return;
    if (level_ == 0) {
        // The watches check what the transaction did; one that throws keeps it uncommitted.
        for (size_t i = 0; i < db_.watches_.size(); ++i) db_.watches_[i].second->beforeCommit();
        db_.watches_.clear();
        try {
            db_.commitOutermost();
        } catch (...) {
            // Connected anew (or not at all): the transaction went with the old connection.
            if (db_.level_ == 0) open_ = false;
            throw;
        }
        db_.releaseFailed();
        for (const auto& once : db_.pendingOnce_) db_.doneOnce_.insert(once.first);
        db_.pendingOnce_.clear();
    } else {
        db_.exec(QStringLiteral("RELEASE SAVEPOINT tv_sp%1").arg(level_));
        for (auto& once : db_.pendingOnce_) once.second = std::min(once.second, level_);
    }
    open_ = false;
    db_.level_ = level_;
    if (level_ == 0) db_.transactionEnded();
}

void Transaction::rollback() {
    if (!open_) return;
    open_ = false;
    db_.level_ = level_;
    if (level_ == 0) db_.watches_.clear();
    std::erase_if(db_.pendingOnce_, [&](const auto& once) { return once.second > level_; });
    // a lost connection took the transaction with it; the next statement reconnects
    if (db_.lost_) {
        if (level_ == 0) db_.transactionEnded();
        return;
    }
    if (level_ == 0) {
        struct Ended {
            Db& db;
            ~Ended() { db.transactionEnded(); }
        } ended{db_};
        db_.exec(QStringLiteral("ROLLBACK"));
    } else {
        db_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tv_sp%1").arg(level_));
        db_.exec(QStringLiteral("RELEASE SAVEPOINT tv_sp%1").arg(level_));
    }
    // The statements that failed in it can be freed now.
    db_.releaseFailed();
}

WorkTable::WorkTable(Db& db, const QString& baseName, const QString& selectSql, const QVariantList& params)
    : db_(db), name_(baseName + gTempSuffix) {
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + name_);
    QString sql = QStringLiteral("CREATE TEMP TABLE %1 AS %2").arg(name_, selectSql);
    // PostgreSQL cannot prepare CREATE TABLE AS: its values go in as escaped literals.
    if (db_.dialect().isPostgres() && !params.isEmpty()) db_.exec(db_.inlineParams(sql, params));
    else db_.exec(sql, params);
}

WorkTable::~WorkTable() {
    try {
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + name_);
    } catch (...) {
    }
}

void ExecuteBatch(Db& db, const QList<Statement>& statements) {
    Transaction t(db);
    for (int i = 0; i < statements.size(); ++i) {
        const Statement& s = statements[i];
        try {
            db.exec(s.sql, s.params);
        } catch (const DbError& e) {
            throw DbError(e.number(), QStringLiteral("第%1条语句执行失败，已全部撤销：%2").arg(i + 1).arg(e.text()),
                          e.isUniqueViolation(), e.kind(), e.nativeCode());
        }
        if (s.expectRows >= 0 && db.lastAffected() != s.expectRows)
            throw ConcurrencyError(QStringLiteral("数据已被其他工作站修改，本次保存已全部撤销，请刷新后重试。"));
    }
    t.commit();
}

void ThrowIfUniqueViolation(const DbError& e, const QString& words) {
    if (e.isUniqueViolation() && !dynamic_cast<const DuplicateRowError*>(&e)) throw DuplicateRowError(words);
}

RowStampValues RowStamp() { return {gUserCode, NowText(), 0}; }

SerialNumber NextSerialNumber(Db& db, const SerialSpec& spec) {
    QVariant v = db.scalar(spec.maxSql, spec.maxParams);
    qint64 serial = v.isNull() ? 1 : v.toLongLong() + 1;
    QString number = spec.format ? spec.format(serial) : QString::number(serial);
    while (spec.taken && spec.taken(db, number)) {
        ++serial;
        number = spec.format ? spec.format(serial) : QString::number(serial);
    }
    return {serial, number};
}

SerialNumber InsertWithSerial(Db& db, const SerialSpec& spec,
                              const std::function<void(const SerialNumber&)>& insert, int attempts) {
    qint64 floor = 0;
    bool sequencesAdvanced = false;
    for (int i = 0; i < attempts; ++i) {
        SerialNumber sn = NextSerialNumber(db, spec);
        while (sn.serial <= floor) {
            ++sn.serial;
            sn.number = spec.format ? spec.format(sn.serial) : QString::number(sn.serial);
        }
        for (;;) {
            Transaction t(db);
            try {
                insert(sn);
                t.commit();
                return sn;
            } catch (const DbError& e) {
                if (!e.isUniqueViolation() || !spec.taken) throw;
                t.rollback();
                if (spec.taken(db, sn.number)) break;  // another workstation took the number
                if (sequencesAdvanced) throw;
                AdvanceIdentitySequences(db);
                sequencesAdvanced = true;
            }
        }
        floor = sn.serial;
    }
    throw DbError(-2147217900, QStringLiteral("无法取得新的单据编号，请重试。"));
}

void AdvanceIdentitySequences(Db& db) {
    if (!db.dialect().isPostgres()) return;
    db.exec(QStringLiteral(
        "DO $$ DECLARE r record; m bigint; BEGIN "
        "FOR r IN SELECT a.attrelid::regclass AS tbl, a.attname AS col, "
        "pg_get_serial_sequence(a.attrelid::regclass::text, a.attname) AS seq "
        "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "WHERE a.attidentity <> '' AND NOT a.attisdropped AND c.relkind = 'r' "
        "AND c.relnamespace = current_schema()::regnamespace LOOP "
        "EXECUTE format('SELECT max(%I) FROM %s', r.col, r.tbl) INTO m; "
        "IF m IS NOT NULL AND m > COALESCE(pg_sequence_last_value(r.seq), 0) THEN PERFORM setval(r.seq, m); END IF; "
        "END LOOP; END $$"));
}

namespace {
QString BlobWhere(const BlobRef& ref) { return QStringLiteral(" FROM %1 WHERE %2 = ?").arg(ref.table, ref.keyColumn); }
}

BlobTooLarge::BlobTooLarge(qint64 size, qint64 limit)
    : DbError(-2147217900, StoredFileTooLargeText({}, size, limit)), size_(size), limit_(limit) {}

std::optional<qint64> BlobSize(Db& db, const BlobRef& ref) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT length(%1)").arg(ref.column) + BlobWhere(ref), {ref.key});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toLongLong();
}

bool ReadBlob(Db& db, const BlobRef& ref, QByteArray& bytes, qint64 limit) {
    if (limit < 0) limit = kAttachmentLimitBytes;
    const std::optional<qint64> size = BlobSize(db, ref);
    if (!size) return false;
    if (*size > limit) throw BlobTooLarge(*size, limit);
    bytes.clear();
    if (*size == 0) return true;
    // The value changed since its length was read: grown past the limit, or gone.
    auto changed = [&] {
        const std::optional<qint64> now = BlobSize(db, ref);
        if (now && *now > limit) throw BlobTooLarge(*now, limit);
        return false;
    };
    const QString within = QStringLiteral(" AND length(%1) <= ?").arg(ref.column);
    if (!db.dialect().isPostgres()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1").arg(ref.column) + BlobWhere(ref) + within, {ref.key, limit});
        if (!q.next() || q.value(0).isNull()) return changed();
        bytes = q.value(0).toByteArray();
        return true;
    }
    // Each piece is a row of one statement (one view of the value), streamed: PostgreSQL sends
    // bytes as hex text, which the driver holds and copies; a piece at a time bounds that.
    constexpr qint64 piece = 2 * 1024 * 1024;
    StreamedQuery q = db.execStreamed(QStringLiteral("SELECT length(t.%1), s.o, substring(t.%1 FROM s.o FOR %2) FROM %3 t, "
                                                 "generate_series(1, length(t.%1), %2) AS s(o) WHERE t.%4 = ? AND length(t.%1) <= ?")
                                      .arg(ref.column)
                                      .arg(piece)
                                      .arg(ref.table, ref.keyColumn),
                                  {ref.key, limit});
    qint64 got = 0;
    while (q.next()) {
        if (got == 0) bytes = QByteArray(qsizetype(q.value(0).toLongLong()), Qt::Uninitialized);
        const qint64 at = q.value(1).toLongLong() - 1;
        const QByteArray part = q.value(2).toByteArray();
        if (at < 0 || at + part.size() > bytes.size()) break;
        memcpy(bytes.data() + at, part.constData(), size_t(part.size()));
        got += part.size();
    }
    if (got == 0) return changed();
    if (got != bytes.size())
        throw DbError(-2147217900, QStringLiteral("读取存储的文件时数据库没有给出完整的内容，请重试。"), false, DbError::Kind::Failure);
    return true;
}

bool WriteBlobFromFile(Db& db, const BlobRef& ref, const QString& path) {
    QString refusal;
    const QByteArray bytes = ReadPickedFile(path, &refusal);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QStringLiteral("写图像数据出错!"), MsgIcon::Information);
        return false;
    }
    try {
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(ref.table, ref.column, ref.keyColumn),
                {bytes, ref.key});
    } catch (const DbError& e) {
        MsgBox(e.text(), QStringLiteral("写图像数据出错!"), MsgIcon::Information);
        return false;
    }
    return true;
}

bool DownloadBlobToFile(Db& db, const BlobRef& ref, const QString& path) {
    try {
        QByteArray bytes;
        if (!ReadBlob(db, ref, bytes) || bytes.size() < 8) return false;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            MsgBox(f.errorString(), QStringLiteral("下载文件出错!"), MsgIcon::Critical);
            return false;
        }
        return true;
    } catch (const DbError& e) {
        MsgBox(e.text(), QStringLiteral("下载文件出错!"), MsgIcon::Critical);
        return false;
    }
}
