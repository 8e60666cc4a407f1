#include "app/login.h"
#include "app/settings.h"
#include "common/connection.h"
#include "common/db.h"
#include "common/ui_services.h"
#include "common/user_queries.h"
#include <QCryptographicHash>

std::optional<LauncherLine> ParseLauncherCommandLine(const QString& line) {
    QStringList parts = line.split(QStringLiteral("【】"));
    if (parts.size() < 3) return std::nullopt;
    QStringList v = parts[0].split(QStringLiteral("{}"));
    if (v.size() < 10) return std::nullopt;
    LauncherLine out;
    out.record = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    out.connection = parts[1];
    out.company = parts[2];
    return out;
}

namespace {
const char* kPostQuery =
    "SELECT 员工档案.姓名, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, 岗位类别.岗位类别编号, "
    "岗位类别.岗位类别名称, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位代号, "
    "岗位信息new.岗位名称, 岗位员工new.主要岗位 "
    "FROM 岗位员工new "
    "INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号 "
    "INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号 "
    "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
    "INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号 "
    "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
    "WHERE 岗位员工new.员工代号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL";
}

QList<PostChoice> QueryPosts(Db& db, const QString& user) {
    QList<PostChoice> out;
    QSqlQuery q = db.exec(QString::fromUtf8(kPostQuery), {user});
    while (q.next()) {
        PostChoice c;
        c.record = {user, q.value(0).toString(), q.value(5).toString(), q.value(6).toString(),
                    q.value(7).toString(), q.value(8).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString()};
        c.main = q.value(9).toInt() != 0;
        c.entryText = c.record.deptName + u' ' + c.record.postName +
                      (c.main ? QStringLiteral("(主要)") : QStringLiteral("(兼职)"));
        out << c;
    }
    return out;
}

namespace {
// Equal texts, found in a time that depends neither on where they first differ nor
// on their lengths: the digests are compared, every byte of them.
bool LoginSameSecret(const QString& a, const QString& b) {
    const QByteArray ha = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray hb = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < ha.size(); ++i) diff |= static_cast<unsigned char>(ha[i] ^ hb[i]);
    return diff == 0;
}
}

bool CheckStaff(Db& db, const QString& user, const QString& password) {
    // The stored password is compared here in constant time, not by the database.
    const QString typed = password.trimmed();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 帐号密码 FROM 员工档案 WHERE 工号 = ? AND 帐号密码 IS NOT NULL"), {user});
    bool match = false, any = false;
    while (q.next()) {
        any = true;
        match = LoginSameSecret(q.value(0).toString(), typed) || match;
    }
    if (!any) LoginSameSecret(typed, typed);  // an unknown code takes as long
    return match;
}

bool ConfirmLauncherLogin(Db& db, const PostRecord& r) {
    if (r.userCode.trimmed().isEmpty() || r.userCode.trimmed() == kSuperUserCode) return false;
    for (const PostChoice& c : QueryPosts(db, r.userCode.trimmed())) {
        const PostRecord& p = c.record;
        auto same = [](const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); };
        if (same(p.userName, r.userName) && same(p.deptCode, r.deptCode) && same(p.deptName, r.deptName) &&
            same(p.postCode, r.postCode) && same(p.postName, r.postName) &&
            same(p.deptCategoryCode, r.deptCategoryCode) && same(p.deptCategoryName, r.deptCategoryName) &&
            same(p.postCategoryCode, r.postCategoryCode) && same(p.postCategoryName, r.postCategoryName))
            return true;
    }
    return false;
}

bool IsSuperUserLogin(const AppSettings& s, const QString& user, const QString& password) {
    if (s.superUser.isEmpty() || s.superPassword.isEmpty()) return false;
    const bool passwordMatches = LoginSameSecret(password, s.superPassword);
    return user == s.superUser && passwordMatches;
}

bool OpenDatabase(const QString& connText, const QString& companyText, const std::function<void(const QString&)>& waiting,
                  const std::function<bool(int)>& pause) {
    if (!connText.isEmpty()) {
        gConnString = connText;
        gCompanyName = companyText;
        gCompanyNameEng.clear();
        gDBEdition.clear();
        gQueryLogin = {};
    } else {
        const QString problem = SettingsFileProblem();
        if (!problem.isEmpty()) {
            MsgBox(problem + QStringLiteral("\n没有数据库设置，无法连接数据库。"), QStringLiteral("连接提示"), MsgIcon::Information);
            return false;
        }
        AppSettings s = ReadSettings();
        gQueryLogin = {s.queryUser, s.queryPassword};
        gCompanyName = s.companyName;
        gCompanyNameEng = s.companyNameEng;
        gDBEdition = s.edition;
        gConnString = BuildConnectionString(s.svr, s.uid, s.pwd, s.dbName);
    }
    bool stopped = false;
    std::function<bool(int)> watched;
    if (pause)
        watched = [&](int ms) {
            stopped = !pause(ms);
            return !stopped;
        };
    if (OpenConnection(waiting, watched)) return true;
    if (stopped) return false;
    MsgBox(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"), MsgIcon::Information);
    return false;
}
