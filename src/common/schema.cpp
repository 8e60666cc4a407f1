#include "common/schema.h"
#include "common/db.h"
#include <QFile>

namespace {
QString ReadResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}
}

QStringList SchemaAreas() {
    return {QStringLiteral("system"),      QStringLiteral("property"),   QStringLiteral("households"),
            QStringLiteral("standards"),   QStringLiteral("receivables"), QStringLiteral("collection"),
            QStringLiteral("receipts"),    QStringLiteral("accounting"), QStringLiteral("notices"),
            QStringLiteral("meters"),      QStringLiteral("services"),   QStringLiteral("reports")};
}

int SchemaVersion(Db& db) {
    if (!db.tableExists(QStringLiteral("schema_version"))) return 0;
    return db.scalar(QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt();
}

void EnsureSchema(Db& db) {
    int version = SchemaVersion(db);
    if (version >= kSchemaVersion) return;
    Transaction t(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL, applied TEXT)"));
    for (const QString& area : SchemaAreas()) {
        QString script = ReadResource(QStringLiteral(":/schema/%1.sql").arg(area));
        if (script.isEmpty()) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 %1.sql").arg(area));
        db.execScript(script);
    }
    db.exec(QStringLiteral("DELETE FROM schema_version"));
    db.exec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, CURRENT_TIMESTAMP)"), {kSchemaVersion});
    t.commit();
}

void LoadDemoData(Db& db) {
    Transaction t(db);
    for (const QString& area : SchemaAreas()) {
        QString script = ReadResource(QStringLiteral(":/schema/demo_%1.sql").arg(area));
        if (!script.isEmpty()) db.execScript(script);
    }
    t.commit();
}
