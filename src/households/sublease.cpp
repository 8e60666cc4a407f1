/*
 * Reads and writes a household's let flag and its sub-tenants. Typed text is checked before a
 * transaction opens; rules that depend on stored values are checked inside it, next to the write
 * they guard. Problems the user can correct mostly come back as an InputProblem, while a row that
 * vanished or changed at another workstation raises ConcurrencyError. Insert and update read the
 * row back before committing, so the caller shows what was stored.
 */
#include "households/sublease.h"
#include "common/db.h"
#include "common/values.h"

namespace {
// Brings the accepted spellings of a date to one form, so stored dates compare and sort as text.
// An invalid date would turn into empty text, which is why callers validate first.
QString DateText(const QString& typed) { return ParseDate(typed, kDatabaseDateRules).toString(QStringLiteral("yyyy-MM-dd")); }

SubTenant ReadSubTenant(const QSqlQuery& q) {
    SubTenant s;
    s.zlId = q.value(0).toLongLong();
    s.startDate = TextOf(q.value(1));
    s.tenant = TextOf(q.value(2));
    s.idCode = TextOf(q.value(3));
    s.contractNo = TextOf(q.value(4));
    s.endDate = TextOf(q.value(5));
    return s;
}

// ReadSubTenant reads these columns by position, so a change of order here must be made there too.
const QString kSelect = QStringLiteral("SELECT ZL_ID, 起租日期, 租赁人, 身份证, 合同编号, 退租日期 FROM 租赁户表 ");

SubTenant ReadOne(Db& db, qint64 zlId) {
    QSqlQuery q = db.exec(kSelect + QStringLiteral("WHERE ZL_ID = ?"), {zlId});
    // A missing row gives a default SubTenant, recognisable by zlId 0.
    return q.next() ? ReadSubTenant(q) : SubTenant{};
}
}

LetState LoadLetState(Db& db, qint64 zhId) {
    LetState s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 姓名, 出租, 出租日期 FROM 业主表 WHERE ZH_ID = ?"), {zhId});
    if (!q.next()) return s;
    s.found = true;
    s.name = TextOf(q.value(0));
    // A Null flag counts as not let.
    s.let = !q.value(1).isNull() && q.value(1).toInt() != 0;
    s.letDate = TextOf(q.value(2));
    return s;
}

std::optional<InputProblem> SetLetFlag(Db& db, qint64 zhId, bool let, const QDate& letDate) {
    Transaction t(db);
    if (let) {
        // An invalid date is stored as Null; the flag is set all the same.
        db.exec(QStringLiteral("UPDATE 业主表 SET 出租 = 1, 出租日期 = ? WHERE ZH_ID = ?"),
                {letDate.isValid() ? QVariant(letDate.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(), zhId});
    } else {
        // The check and the change in one statement: a sub-lease entered meanwhile at
        // another workstation keeps the flag set.
        db.exec(QStringLiteral("UPDATE 业主表 SET 出租 = 0, 出租日期 = NULL WHERE ZH_ID = ? AND NOT EXISTS "
                               "(SELECT 1 FROM 租赁户表 WHERE ZH_ID = ? AND 退租日期 IS NULL)"),
                {zhId, zhId});
        // No affected row does not prove a refusal by itself, since an unknown ZH_ID gives 0 as
        // well. The second query confirms that a running sub-lease was the reason.
        if (db.lastAffected() == 0 &&
            db.exists(QStringLiteral("SELECT 1 FROM 租赁户表 WHERE ZH_ID = ? AND 退租日期 IS NULL"), {zhId}))
            return InputProblem{QStringLiteral("还有未退租租赁户，不能更改是否有出租的信息"), -1};
    }
    t.commit();
    return std::nullopt;
}

QList<SubTenant> LoadSubTenants(Db& db, qint64 zhId, bool withHistory) {
    QString sql = kSelect + QStringLiteral("WHERE ZH_ID = ?");
    // A lease runs as long as its end date is Null.
    if (!withHistory) sql += QStringLiteral(" AND 退租日期 IS NULL");
    // ZL_ID settles the order of leases that start on the same day.
    sql += QStringLiteral(" ORDER BY COALESCE(起租日期, ''), ZL_ID");
    QSqlQuery q = db.exec(sql, {zhId});
    QList<SubTenant> out;
    while (q.next()) out << ReadSubTenant(q);
    return out;
}

std::optional<InputProblem> CheckSubTenant(const SubTenantInput& in) {
    // Only the start date is required; the other fields may be left blank.
    if (!ParseDate(in.startDate, kDatabaseDateRules).isValid()) return InputProblem{QStringLiteral("租赁日期非法"), 0};
    return std::nullopt;
}

SubTenant InsertSubTenant(Db& db, qint64 zhId, const SubTenantInput& in) {
    // A caller that skipped CheckSubTenant gets its message as an exception, before anything is
    // written.
    if (auto p = CheckSubTenant(in)) throw DbError(-2147217900, p->message);
    Transaction t(db);
    qint64 key = db.insertReturningId(
        QStringLiteral("INSERT INTO 租赁户表 (ZH_ID, 起租日期, 租赁人, 身份证, 合同编号, 户主名称) "
                       "VALUES (?, ?, ?, ?, ?, ?) RETURNING ZL_ID"),
        {zhId, DateText(in.startDate), TextOrNull(in.tenant), TextOrNull(in.idCode), TextOrNull(in.contractNo),
         TextOrNull(in.tenant)});
    // ZL_ID exists only once the row is inserted, so the copy needs a second statement; the shared
    // transaction commits both together.
    db.exec(QStringLiteral("UPDATE 租赁户表 SET 租赁ID = ZL_ID WHERE ZL_ID = ?"), {key});
    SubTenant s = ReadOne(db, key);
    t.commit();
    return s;
}

SubTenant UpdateSubTenant(Db& db, qint64 zlId, const SubTenantInput& in) {
    if (auto p = CheckSubTenant(in)) throw DbError(-2147217900, p->message);
    Transaction t(db);
    const QDate end = ReadStoredDate(db.scalar(QStringLiteral("SELECT 退租日期 FROM 租赁户表 WHERE ZL_ID = ?"), {zlId}));
    // Equal dates pass: with an end of 2024-05-01, a start of 2024-05-01 is accepted and
    // 2024-05-02 is refused.
    if (end.isValid() && ParseDate(in.startDate, kDatabaseDateRules) > end)
        throw HouseholdInputError(LeaseStartsAfterEndText(end.toString(QStringLiteral("yyyy-MM-dd"))));
    // COALESCE fills 租赁ID only where it is Null and keeps a value already there.
    db.exec(QStringLiteral("UPDATE 租赁户表 SET 起租日期 = ?, 租赁人 = ?, 身份证 = ?, 合同编号 = ?, 户主名称 = ?, "
                           "租赁ID = COALESCE(租赁ID, ZL_ID) WHERE ZL_ID = ?"),
            {DateText(in.startDate), TextOrNull(in.tenant), TextOrNull(in.idCode), TextOrNull(in.contractNo),
             TextOrNull(in.tenant), zlId});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该租赁户记录已不存在（可能已被其他工作站删除），本次保存没有写入。"));
    SubTenant s = ReadOne(db, zlId);
    t.commit();
    return s;
}

std::optional<InputProblem> SetLeaseEnd(Db& db, qint64 zlId, const QString& endDateText, const QString& shownEndDate) {
    // Stays a Null string when no date is typed, which clears the stored end and so reopens the
    // lease.
    QVariant end = QVariant(QMetaType::fromType<QString>());
    if (!endDateText.isEmpty()) {
        if (!ParseDate(endDateText, kDatabaseDateRules).isValid()) return InputProblem{QStringLiteral("退租日期非法"), -1};
        end = DateText(endDateText);
    }
    Transaction t(db);
    if (!end.isNull()) {
        const QDate start = ReadStoredDate(db.scalar(QStringLiteral("SELECT 起租日期 FROM 租赁户表 WHERE ZL_ID = ?"), {zlId}));
        // An end on the start day itself is allowed, matching the rule in UpdateSubTenant.
        if (start.isValid() && ParseDate(endDateText, kDatabaseDateRules) < start)
            return InputProblem{LeaseEndsBeforeStartText(start.toString(QStringLiteral("yyyy-MM-dd"))), -1};
    }
    // The condition on the old end date detects a change made meanwhile. If the window showed
    // 2024-03-31 and the row now holds 2024-04-30, no row matches and the other workstation's date
    // survives.
    db.exec(QStringLiteral("UPDATE 租赁户表 SET 退租日期 = ? WHERE ZL_ID = ? AND COALESCE(退租日期, '') = ?"),
            {end, zlId, shownEndDate.isEmpty() ? QStringLiteral("") : shownEndDate});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该租赁户的退租日期已被其他工作站修改（或记录已删除），本次没有写入，请重新打开窗口。"));
    t.commit();
    return std::nullopt;
}

void DeleteSubTenant(Db& db, qint64 zlId) {
    Transaction t(db);
    // The affected count is not looked at, so a row already deleted elsewhere ends the same way.
    db.exec(QStringLiteral("DELETE FROM 租赁户表 WHERE ZL_ID = ?"), {zlId});
    t.commit();
}

QString LeaseEndsBeforeStartText(const QString& start) {
    return QStringLiteral("退租日期不能早于起租日期（") + start + QStringLiteral("）");
}

QString LeaseStartsAfterEndText(const QString& end) {
    return QStringLiteral("起租日期不能晚于退租日期（") + end + QStringLiteral("）");
}
