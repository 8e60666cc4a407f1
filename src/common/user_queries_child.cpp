// tenvara_query: runs one statement of the query screen on an SQLite file, read-only, for
// the program that started it, and ends with that program. Started by exec, so that no lock
// another thread of the program held at the start is held here; it uses SQLite and plain
// memory only.
//   tenvara_query <program's pid> <CPU seconds>
// The request comes on descriptor 3, and what the run finds goes back on it
// (user_queries_guard.h).
#include "common/user_queries_guard.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
struct ChildOut {
    std::string buf;
    void raw(const void* p, size_t n) { buf.append(static_cast<const char*>(p), n); }
    void u8(std::uint8_t v) { raw(&v, 1); }
    void i32(std::int32_t v) { raw(&v, sizeof v); }
    void i64(std::int64_t v) { raw(&v, sizeof v); }
    void f64(double v) { raw(&v, sizeof v); }
    void bytes(const void* p, std::int64_t n) {
        i64(n);
        if (n > 0) raw(p, size_t(n));
    }
    void text(const char* s) { bytes(s ? s : "", s ? std::int64_t(strlen(s)) : 0); }
    void flush() {
        size_t done = 0;
        while (done < buf.size()) {
            const ssize_t n = write(kQueryHelperFd, buf.data() + done, buf.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(1);  // the program has gone or stopped reading
            done += size_t(n);
        }
        buf.clear();
    }
    [[noreturn]] void fail(QueryChildFailure kind, int code, const char* words) {
        u8('E');
        u8(std::uint8_t(kind));
        i32(code);
        text(words);
        flush();
        _exit(0);
    }
};

// Reads exactly n bytes of the request; the program's end of the socket gone ends the helper.
void ReadAll(void* p, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = read(kQueryHelperFd, static_cast<char*>(p) + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) _exit(1);
        done += size_t(got);
    }
}
template <typename T>
T ReadValue() {
    T v{};
    ReadAll(&v, sizeof v);
    return v;
}
std::string ReadText() {
    const auto n = ReadValue<std::int64_t>();
    if (n < 0 || n > std::int64_t(INT_MAX)) _exit(1);
    std::string s(size_t(n), '\0');
    ReadAll(s.data(), s.size());
    return s;
}

// printf and format past the value limit: the limit's error, where SQLite's own would give
// an empty text. The value is made by SQLite's own printf on a connection of its own whose
// limit is one byte more, after a leading mark that an overflow empties with the rest.
void LimitedPrintf(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* helper = static_cast<sqlite3*>(sqlite3_user_data(context));
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    std::string select = "SELECT printf('x' || ?1";
    for (int i = 2; i <= argc; ++i) select += ", ?" + std::to_string(i);
    select += ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(helper, select.c_str(), int(select.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(helper), -1);
        sqlite3_finalize(stmt);
        return;
    }
    for (int i = 0; i < argc; ++i) sqlite3_bind_value(stmt, i + 1, argv[i]);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        if (sqlite3_errcode(helper) == SQLITE_TOOBIG) sqlite3_result_error_toobig(context);
        else sqlite3_result_error(context, sqlite3_errmsg(helper), -1);
    } else {  // Null for a text past the limit
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int n = sqlite3_column_bytes(stmt, 0);
        if (n < 1 || !text || text[0] != 'x') sqlite3_result_error_toobig(context);
        else sqlite3_result_text(context, text + 1, n - 1, SQLITE_TRANSIENT);
    }
    sqlite3_finalize(stmt);
}

int Authorize(void* p, int action, const char* a, const char* b, const char*, const char*) {
    return QuerySqliteAuthorize(*static_cast<QuerySqliteGuard*>(p), action, a, b);
}
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    // Ends with the program, also when the program went before the signal was asked for.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != pid_t(strtol(argv[1], nullptr, 10))) _exit(1);
    const rlim_t seconds = rlim_t(std::max(1L, strtol(argv[2], nullptr, 10)));
    const rlimit cpu{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    signal(SIGPIPE, SIG_IGN);

    const std::string path = ReadText();
    const auto maxValueBytes = ReadValue<std::int64_t>();
    QuerySqliteGuard guard;
    const auto secretCount = ReadValue<std::int32_t>();
    for (std::int32_t i = 0; i < secretCount; ++i) {
        std::string table = ReadText();
        guard.secret.emplace_back(std::move(table), ReadText());
    }
    const std::string sql = ReadText();

    ChildOut out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        out.fail(QueryChildFailure::Error, db ? sqlite3_errcode(db) : SQLITE_CANTOPEN, db ? sqlite3_errmsg(db) : "");
    sqlite3_busy_timeout(db, 5000);
    // Every value the run makes or reads stays within the limit.
    const int valueLimit = int(std::clamp<std::int64_t>(maxValueBytes, 1, INT_MAX - 1));
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, valueLimit);
    sqlite3* helper = nullptr;
    if (sqlite3_open_v2(":memory:", &helper, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, nullptr) !=
        SQLITE_OK)
        out.fail(QueryChildFailure::Error, SQLITE_CANTOPEN, helper ? sqlite3_errmsg(helper) : "");
    sqlite3_limit(helper, SQLITE_LIMIT_LENGTH, valueLimit + 1);
    for (const char* name : {"printf", "format"})
        sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, helper, LimitedPrintf, nullptr,
                                   nullptr, nullptr);
    sqlite3_set_authorizer(db, Authorize, &guard);
    auto failed = [&](int rc) {
        if (guard.denied) out.fail(QueryChildFailure::Denied, rc, "");
        if ((rc & 0xff) == SQLITE_TOOBIG) out.fail(QueryChildFailure::TooBig, rc, "");
        if ((rc & 0xff) == SQLITE_AUTH || guard.refused) out.fail(QueryChildFailure::NotAuthorized, rc, sqlite3_errmsg(db));
        out.fail(QueryChildFailure::Error, rc, sqlite3_errmsg(db));
    };
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt, &tail);
    if (prepared != SQLITE_OK) failed(prepared);
    if (!stmt) out.fail(QueryChildFailure::NoRows, SQLITE_OK, "");
    for (const char* t = tail; t && t < sql.data() + sql.size(); ++t)
        if (!isspace(static_cast<unsigned char>(*t))) out.fail(QueryChildFailure::Error, SQLITE_ERROR, "只能执行一条查询语句");
    // a parameter would run as Null: none is given
    if (sqlite3_bind_parameter_count(stmt) > 0)
        out.fail(QueryChildFailure::Error, SQLITE_RANGE, "语句中有参数（?、:名称、@名称或$名称），查询不为参数取值");
    const int n = sqlite3_column_count(stmt);
    if (n == 0) out.fail(QueryChildFailure::NoRows, SQLITE_OK, "");
    out.u8('H');
    out.i32(n);
    for (int i = 0; i < n; ++i) {
        out.text(sqlite3_column_name(stmt, i));
        out.text(sqlite3_column_decltype(stmt, i));
    }
    out.flush();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out.u8('R');
        for (int i = 0; i < n; ++i) {
            const int type = sqlite3_column_type(stmt, i);
            out.u8(std::uint8_t(type));
            if (type == SQLITE_INTEGER) out.i64(sqlite3_column_int64(stmt, i));
            else if (type == SQLITE_FLOAT) out.f64(sqlite3_column_double(stmt, i));
            else if (type == SQLITE_TEXT) out.bytes(sqlite3_column_text(stmt, i), sqlite3_column_bytes(stmt, i));
            else if (type == SQLITE_BLOB) out.bytes(sqlite3_column_blob(stmt, i), sqlite3_column_bytes(stmt, i));
        }
        if (out.buf.size() >= 65536) out.flush();
    }
    if (rc != SQLITE_DONE) failed(rc);
    out.u8('D');
    out.flush();
    _exit(0);
}
