#pragma once
// A save's COMMIT that fails, on either database: SQLite refuses it (the save is undone); on
// PostgreSQL its answer is lost with the connection, and the server, asked once connected again,
// holds the save undone, or cannot be asked and holds it stored or undone.
#include "../common/lost_commit.h"
#include <memory>
#include <vector>

struct CommitFault {
    const char* name;
    bool stored;   // the database holds the save
    bool unknown;  // the program cannot learn whether it does ("未能确认是否已保存")
    LostCommitAnswer::Outcome outcome = LostCommitAnswer::Outcome::Undone;
    bool noReturn = false;
};
// The faults a save meets on the database of `db`; the one that stores the save comes last, so
// that a test may run them in turn on one fixture.
std::vector<CommitFault> CommitFaultsOf(Db& db);

// The next COMMIT of `db` that writes fails as `fault` says, until end(); `table` is a table the
// save writes. `second` is another connection to the test's database.
class CommitFaultScope {
public:
    CommitFaultScope(Db& db, Db& second, const CommitFault& fault, const QString& table);
    ~CommitFaultScope();
    void end();
    CommitFaultScope(const CommitFaultScope&) = delete;
    CommitFaultScope& operator=(const CommitFaultScope&) = delete;

private:
    Db& db_;
    std::unique_ptr<LostCommitAnswer> lost_;
    bool hooked_ = false, refuse_ = true;
};
