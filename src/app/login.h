#pragma once
#include "common/session.h"
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Db;
struct AppSettings;

// The launcher's command line: three parts separated by "【】": the ten values
// of the login record joined by "{}", a connection string and the company name.
struct LauncherLine {
    PostRecord record;
    QString connection;
    QString company;
};
// nullopt when the line does not hold three parts or its first part fewer than ten values.
std::optional<LauncherLine> ParseLauncherCommandLine(const QString& line);

// True when the database holds a current post of a current staff member that
// matches all ten values; the super-user's code never matches.
bool ConfirmLauncherLogin(Db& db, const PostRecord& record);

// Staff check: user code and password (trimmed) of a 员工档案 row.
bool CheckStaff(Db& db, const QString& user, const QString& password);

struct PostChoice {
    PostRecord record;
    bool main = false;
    QString entryText;  // department + " " + post + "(主要)" or "(兼职)"
};
// The current posts of a current staff member, in the order the database gives them.
QList<PostChoice> QueryPosts(Db& db, const QString& user);

// The built-in super-user of the settings; false when the settings name none.
bool IsSuperUserLogin(const AppSettings& settings, const QString& user, const QString& password);

// Opens the connection from a connection text (or, when it is empty, from the
// settings, which also give the company names and edition). Shows
// "数据库连接失败!" and returns false when it fails. `waiting` is called with the words to show
// when the start waits for another workstation's build or upgrade of the schema, and at each
// step of its own upgrade; `pause` between looks at it (the window's events go on); a wait
// that `pause` ends returns false without a box.
bool OpenDatabase(const QString& connText, const QString& companyText, const std::function<void(const QString&)>& waiting = {},
                  const std::function<bool(int)>& pause = {});
