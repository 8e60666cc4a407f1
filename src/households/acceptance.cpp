/*
 * Reads, checks, saves and deletes the acceptance record of one room and household, with the four
 * texts in the same order as the form's boxes.
 */
#include "households/acceptance.h"
#include "common/db.h"
#include "common/values.h"

std::optional<AcceptanceRecord> LoadAcceptance(Db& db, int sId, qint64 zhId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 新进户验收日期, 物业验收人员, 开发商验收人员, 验收情况 "
                                         "FROM 新进户验收情况表 WHERE S_ID = ? AND ZH_ID = ?"),
                          {sId, zhId});
    // No row is an ordinary result, distinct from a record with empty texts.
    if (!q.next()) return std::nullopt;
    AcceptanceRecord r;
    for (int i = 0; i < 4; ++i) r.text[i] = TextOf(q.value(i));
    return r;
}

std::optional<InputProblem> CheckAcceptance(const AcceptanceRecord& r) {
    if (!ParseDate(r.text[0], kDatabaseDateRules).isValid()) return InputProblem{QStringLiteral("请正确输入验收日期[yyyy-mm-dd]"), 0};
    // One of the two inspectors is enough. Box -1 says that no single box is at fault, so the form
    // moves no focus.
    if (r.text[1].isEmpty() && r.text[2].isEmpty()) return InputProblem{QStringLiteral("请正确输入验收人员"), -1};
    if (r.text[3].isEmpty()) return InputProblem{QStringLiteral("请正确输入验收情况"), 3};
    return std::nullopt;
}

void SaveAcceptance(Db& db, int sId, qint64 zhId, const AcceptanceRecord& r) {
    // The checks are repeated here, so a caller that skipped them cannot store an incomplete
    // record.
    if (auto p = CheckAcceptance(r)) throw DbError(-2147217900, p->message);
    // The date is stored in one fixed form, however it was typed.
    QString date = ParseDate(r.text[0], kDatabaseDateRules).toString(QStringLiteral("yyyy-MM-dd"));
    Transaction t(db);
    // One row per room and household (a unique index backs it up).
    db.exec(QStringLiteral("INSERT INTO 新进户验收情况表 (S_ID, ZH_ID, 新进户验收日期, 物业验收人员, 开发商验收人员, 验收情况) "
                           "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (S_ID, ZH_ID) DO UPDATE SET "
                           "新进户验收日期 = excluded.新进户验收日期, 物业验收人员 = excluded.物业验收人员, "
                           "开发商验收人员 = excluded.开发商验收人员, 验收情况 = excluded.验收情况"),
            {sId, zhId, date, TextOrNull(r.text[1]), TextOrNull(r.text[2]), TextOrNull(r.text[3])});
    t.commit();
}

void DeleteAcceptance(Db& db, int sId, qint64 zhId) {
    Transaction t(db);
    // Deleting a record that does not exist changes nothing and raises no error.
    db.exec(QStringLiteral("DELETE FROM 新进户验收情况表 WHERE S_ID = ? AND ZH_ID = ?"), {sId, zhId});
    t.commit();
}
