#pragma once
// What the query screen's SQLite run shares between the program and its query helper
// (tenvara_query, a program of its own that links SQLite alone): the authorizer and the
// messages on the socket between them. Plain C++: the helper has no Qt.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The helper's name; it lies next to the program.
inline constexpr const char* kQueryHelperName = "tenvara_query";
// The descriptor on which the helper reads its request and writes what it finds.
inline constexpr int kQueryHelperFd = 3;

// What the authorizer of one connection allows and noted: reading alone, never a secret
// column (table and column, compared without regard to ASCII case).
struct QuerySqliteGuard {
    std::vector<std::pair<std::string, std::string>> secret;
    bool denied = false;  // a secret column or a refused function
    bool refused = false;  // anything but reading
};
// The sqlite3_set_authorizer callback body: SQLITE_OK or SQLITE_DENY.
int QuerySqliteAuthorize(QuerySqliteGuard& guard, int action, const char* a, const char* b);

// Why the helper ended a run without rows to give.
enum class QueryChildFailure : std::uint8_t { Error, Denied, TooBig, NotAuthorized, NoRows };

// The messages, each a kind byte and its fields in the machine's byte order; a text is an
// int64 length and its bytes.
//   request (program to helper): file, value limit (int64), count of secret columns (int32)
//     and each one's table and column, the statement
//   'H': column count (int32), then each column's name and declared type
//   'R': for each column its SQLite type (uint8) and value (int64, double, text or blob)
//   'E': failure (uint8), SQLite's code (int32), SQLite's words
//   'D': every row was sent
