#include "common/connection.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/conform_record.h"
#include "common/schema_income.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool gLoadDemoDataIfNew = false;

namespace {
void CloseAtQtExit() { CloseConnection(); }

void Open(const std::function<void(const QString&)>& waiting, const std::function<bool(int)>& pause) {
    ConnectionSpec spec = ParseConnectionString(gConnString);
    if (spec.backend == ConnectionSpec::Backend::Sqlite) {
        if (spec.database.isEmpty()) spec.database = QStringLiteral("tenvara.db");
        if (QFileInfo(spec.database).isRelative() && spec.database != QLatin1String(":memory:"))
            spec.database = QDir(ProgramFolder()).filePath(spec.database);
    }
    CloseConnection();
    std::unique_ptr<Db> db = Db::Open(spec);
    // A file only: on PostgreSQL this read would wait on the window's thread for another
    // workstation's upgrade, which EnsureSchema waits for in words.
    if (spec.backend == ConnectionSpec::Backend::Sqlite && SchemaVersion(*db) == 0) {
        const QStringList foreign = ForeignTables(*db);
        if (!foreign.isEmpty())
            throw DbError(-2147467259, QStringLiteral("数据库文件“%1”中已有其他数据表（%2），不是本系统的数据库，"
                                                      "没有改动它。请检查设置中的数据库名称。")
                                           .arg(QDir::toNativeSeparators(spec.database), foreign.mid(0, 5).join(QStringLiteral("、"))));
    }
    SchemaStart start;
    start.waiting = waiting;
    start.pause = pause;
    Db& made = *db;
    if (gLoadDemoDataIfNew) start.afterCreate = [&made] { LoadDemoData(made); };
    const QString began = NowText();
    const bool built = EnsureSchema(*db, start);
    // A record of the bringing to form that a start ended while writing, or could not write, is
    // written again from the tables (the values left are named after the login, to a post that
    // administers the system: ShowConformNotice).
    ConformWriteOutstandingRecords(*db, waiting, pause, built);
    // The collections an upgrade recorded without tax for want of a rate are named to the one who
    // started it.
    const UnratedIncomeNotice unrated = built ? UnratedIncomeNamed(*db, began) : UnratedIncomeNotice{};
    gConn = std::move(db);
    // The connection goes before Qt's connection registry and drivers do.
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        qAddPostRoutine(CloseAtQtExit);
    }
    if (!unrated.lines.isEmpty()) ShowLines(unrated.text, QStringLiteral("数据整理"), unrated.lines);
}
}

bool OpenConnection(const std::function<void(const QString&)>& waiting, const std::function<bool(int)>& pause) {
    try {
        Open(waiting, pause);
        return true;
    } catch (const SchemaWaitStopped&) {
        return false;
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("错误信息：") + e.text(), QStringLiteral("信息文本"), MsgIcon::Information);
        return false;
    }
}

void ReopenConnection() {
    try {
        if (gConn) gConn->reconnect();
        else Open({}, {});
    } catch (const DbError& e) {
        MsgBox(e.text());
    }
}

void CloseConnection() { gConn.reset(); }
