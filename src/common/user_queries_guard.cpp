/*
 * Decides for one SQLite action at a time whether it may go ahead: reads, selects and function
 * calls pass unless they match a listed name, everything else is denied, and two flags record the
 * kind of denial.
 */
#include "common/user_queries_guard.h"
#include <sqlite3.h>

namespace {
// SQLite passes null for arguments an action lacks; null matches nothing.
bool QueryGuardSame(const char* a, const std::string& b) { return a && sqlite3_stricmp(a, b.c_str()) == 0; }
}

int QuerySqliteAuthorize(QuerySqliteGuard& g, int action, const char* a, const char* b) {
    switch (action) {
    case SQLITE_READ:
        for (const auto& [table, column] : g.secret) {
            if (QueryGuardSame(a, table) && QueryGuardSame(b, column)) {
                g.denied = true;
                return SQLITE_DENY;
            }
        }
        return SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        for (const char* name : {"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer"}) {
            if (b && sqlite3_stricmp(b, name) == 0) {
                g.denied = true;
                return SQLITE_DENY;
            }
        }
        return SQLITE_OK;
    default:
        g.refused = true;
        return SQLITE_DENY;
    }
}
