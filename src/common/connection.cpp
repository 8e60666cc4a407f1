#include "common/connection.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QDir>
#include <QFileInfo>

bool gLoadDemoDataIfNew = false;

namespace {
void Open() {
    ConnectionSpec spec = ParseConnectionString(gConnString);
    if (spec.backend == ConnectionSpec::Backend::Sqlite) {
        if (spec.database.isEmpty()) spec.database = QStringLiteral("tenvara.db");
        if (QFileInfo(spec.database).isRelative() && spec.database != QLatin1String(":memory:"))
            spec.database = QDir(ProgramFolder()).filePath(spec.database);
    }
    gConn.reset();
    std::unique_ptr<Db> db = Db::Open(spec);
    bool fresh = SchemaVersion(*db) == 0;
    EnsureSchema(*db);
    if (fresh && gLoadDemoDataIfNew) LoadDemoData(*db);
    gConn = std::move(db);
}
}

bool OpenConnection() {
    try {
        Open();
        return true;
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("错误信息：") + e.text(), QStringLiteral("信息文本"), MsgIcon::Information);
        return false;
    }
}

void ReopenConnection() {
    try {
        Open();
    } catch (const DbError& e) {
        MsgBox(e.text());
    }
}
