#include "common/user_queries.h"
#include "common/db.h"
#include "common/money.h"
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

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

namespace {
DbError ErrorOf(const QSqlError& e) {
    bool ok = false;
    int number = e.nativeErrorCode().toInt(&ok);
    return DbError(ok && number != 0 ? -number : -2147217900, e.text());
}

bool TwoDecimalType(const QString& declared) {
    const QString t = declared.trimmed().toUpper();
    return t.startsWith(QStringLiteral("NUMERIC")) || t.startsWith(QStringLiteral("DECIMAL")) ||
           t.contains(QStringLiteral("MONEY")) || t == QStringLiteral("REAL");
}

// Columns shown with two decimals: PostgreSQL numeric, money and real; on SQLite
// the declared type of a table column (an expression has none).
QList<bool> TwoDecimalColumns(Db& db, const QSqlRecord& rec) {
    QList<bool> two;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        bool money = false;
        if (db.dialect().isPostgres()) {
            const int oid = f.typeID();
            money = oid == 1700 || oid == 790 || oid == 700;
        } else if (!f.tableName().isEmpty()) {
            QSqlQuery t(db.raw());
            t.prepare(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
            t.addBindValue(f.tableName());
            t.addBindValue(f.name());
            if (t.exec() && t.next()) money = TwoDecimalType(t.value(0).toString());
        }
        two << money;
    }
    return two;
}

// Holds the connection read-only for one statement and undoes whatever it did.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(Db& db) : db_(db) {
        if (db_.transactionLevel() > 0)
            throw DbError(-2147217900, QStringLiteral("查询不能在未完成的保存中执行"));
        if (db_.dialect().isPostgres()) {
            db_.exec(QStringLiteral("BEGIN READ ONLY"));
            open_ = true;
            // a first statement fixes the mode: the text cannot switch it back
            db_.exec(QStringLiteral("SELECT 1"));
        } else {
            wasQueryOnly_ = db_.scalar(QStringLiteral("PRAGMA query_only")).toInt();
            db_.exec(QStringLiteral("PRAGMA query_only = ON"));
            pragmaSet_ = true;
            db_.exec(QStringLiteral("BEGIN"));
            open_ = true;
        }
    }
    ~ReadOnlyScope() {
        if (open_) {
            QSqlQuery q(db_.raw());
            q.exec(QStringLiteral("ROLLBACK"));
        }
        if (pragmaSet_) {
            QSqlQuery q(db_.raw());
            q.exec(wasQueryOnly_ ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
        }
    }
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;
private:
    Db& db_;
    bool open_ = false, pragmaSet_ = false;
    int wasQueryOnly_ = 0;
};
}

QueryResult RunReadOnlyQuery(Db& db, const QString& sql) {
    if (HasSeveralStatements(sql)) throw DbError(-2147217900, QStringLiteral("只能执行一条查询语句"));
    QueryResult result;
    ReadOnlyScope scope(db);
    QSqlQuery q(db.raw());
    q.setForwardOnly(true);
    // prepared: both databases refuse a second statement in one prepared text
    if (!q.prepare(sql) || !q.exec()) throw ErrorOf(q.lastError());
    if (!q.isSelect()) throw DbError(-2147217900, QStringLiteral("语句没有返回记录"));
    const QSqlRecord rec = q.record();
    const QList<bool> two = TwoDecimalColumns(db, rec);
    for (int i = 0; i < rec.count(); ++i) result.columns << rec.fieldName(i);
    while (q.next()) {
        QStringList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull()) row << QString();
            else if (two[i]) row << Money::FromVariant(v).toString(2);
            else row << v.toString();
        }
        result.rows << row;
    }
    if (q.lastError().isValid()) throw ErrorOf(q.lastError());
    return result;
}
