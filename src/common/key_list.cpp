/*
 * Builds SQL fragments and the single value that each one's "?" takes, in PostgreSQL or SQLite
 * form. A fragment works only with the value function of its kind, called with the same dialect,
 * because the two must agree on array literal or JSON.
 */
#include "common/key_list.h"
#include "common/db.h"
#include <QJsonArray>
#include <QJsonDocument>

QString KeyListIn(const Dialect& dialect, const QString& column) {
    return dialect.isPostgres() ? column + QStringLiteral(" = ANY (CAST(? AS BIGINT[]))")
                                : column + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

QString TextListIn(const Dialect& dialect, const QString& column) {
    return dialect.isPostgres() ? column + QStringLiteral(" = ANY (CAST(? AS TEXT[]))")
                                : column + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

QVariant KeyListValue(const Dialect& dialect, const QList<qint64>& keys) {
    QString out;
    out.reserve(keys.size() * 8 + 2);
    // Keys 3 and 7 give {3,7} on PostgreSQL and [3,7] on SQLite. An empty list gives {} or [],
    // which is still valid and matches no row.
    out += dialect.isPostgres() ? u'{' : u'[';
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i) out += u',';
        out += QString::number(keys[i]);
    }
    out += dialect.isPostgres() ? u'}' : u']';
    return out;
}

QVariant TextListValue(const Dialect& dialect, const QStringList& texts) {
    if (!dialect.isPostgres()) return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
    // An array literal: every element quoted, its quotes and backslashes escaped.
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i) out += u',';
        QString t = texts[i];
        // Backslashes go first; the other way round, those added before quotes would be doubled.
        // The text a"b becomes "a\"b", and the outer quotes keep commas and empty texts as parts
        // of one element.
        t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        out += u'"' + t + u'"';
    }
    return QString(out + u'}');
}

// Both dialects read JSON here, which is why KeyPairsValue needs no dialect.
QString KeyPairsSelect(const Dialect& dialect) {
    return dialect.isPostgres()
               ? QStringLiteral("SELECT CAST(e->>0 AS BIGINT) AS a, CAST(e->>1 AS BIGINT) AS b FROM json_array_elements(CAST(? AS json)) AS e")
               : QStringLiteral("SELECT CAST(json_extract(value, '$[0]') AS INTEGER) AS a, CAST(json_extract(value, '$[1]') AS INTEGER) AS b "
                                "FROM json_each(?)");
}

QVariant KeyPairsValue(const QList<std::pair<qint64, qint64>>& pairs) {
    QString out;
    out.reserve(pairs.size() * 16 + 2);
    out += u'[';
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (i) out += u',';
        // The pairs (1,2) and (3,4) give [[1,2],[3,4]]; the first of a pair is read back as a, the
        // second as b.
        out += u'[' + QString::number(pairs[i].first) + u',' + QString::number(pairs[i].second) + u']';
    }
    out += u']';
    return out;
}
