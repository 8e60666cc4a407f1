#include "common/schema.h"
#include "common/db.h"
#include <QDir>
#include <QFile>

namespace {
// The files of an area: <area>.sql first, then <area>_*.sql by name.
QStringList AreaFiles(const QString& prefix) {
    QStringList out;
    QDir dir(QStringLiteral(":/schema"));
    if (QFile::exists(dir.filePath(prefix + QStringLiteral(".sql")))) out << dir.filePath(prefix + QStringLiteral(".sql"));
    QStringList more = dir.entryList({prefix + QStringLiteral("_*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : more) out << dir.filePath(f);
    return out;
}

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
        QStringList files = AreaFiles(area);
        if (files.isEmpty()) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 %1.sql").arg(area));
        for (const QString& f : files) db.execScript(ReadResource(f));
    }
    db.exec(QStringLiteral("DELETE FROM schema_version"));
    db.exec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, CURRENT_TIMESTAMP)"), {kSchemaVersion});
    t.commit();
}

void LoadDemoData(Db& db) {
    Transaction t(db);
    for (const QString& area : SchemaAreas())
        for (const QString& f : AreaFiles(QStringLiteral("demo_") + area)) db.execScript(ReadResource(f));
    t.commit();
}
