/*
 * Makes one COMMIT fail in the way the connected database allows. CommitFaultsOf lists the cases
 * to run; CommitFaultScope arms one, through a commit hook on SQLite or a LostCommitAnswer on
 * PostgreSQL, and end() or the destructor disarms it.
 */
#include "support/commit_faults.h"
#include <QSqlDriver>
#include <sqlite3.h>

namespace {
sqlite3* SqliteHandle(Db& db) { return *static_cast<sqlite3* const*>(db.raw().driver()->handle().constData()); }
// SQLite turns a commit into a rollback when its hook returns non-zero. The flag is cleared on the
// first call, so a retried save goes through while the hook is still installed.
int RefuseOnce(void* refuse) {
    bool& r = *static_cast<bool*>(refuse);
    const bool now = r;
    r = false;
    return now ? 1 : 0;
}
}  // namespace

std::vector<CommitFault> CommitFaultsOf(Db& db) {
    using O = LostCommitAnswer::Outcome;
    if (!db.dialect().isPostgres()) return {{"refused", false, false}};
    return {{"undone, and so told", false, false, O::Undone, false},
            {"undone, the server not to be asked", false, true, O::Undone, true},
            {"stored, the server not to be asked", true, true, O::Stored, true}};
}

CommitFaultScope::CommitFaultScope(Db& db, Db& second, const CommitFault& fault, const QString& table) : db_(db) {
    if (db.dialect().isPostgres()) {
        lost_ = std::make_unique<LostCommitAnswer>(db, second, fault.outcome, table, fault.noReturn);
    } else {
        sqlite3_commit_hook(SqliteHandle(db), RefuseOnce, &refuse_);
        hooked_ = true;
    }
}

CommitFaultScope::~CommitFaultScope() { end(); }

void CommitFaultScope::end() {
    if (lost_) lost_->end();
    if (hooked_) sqlite3_commit_hook(SqliteHandle(db_), nullptr, nullptr);
    hooked_ = false;
}
