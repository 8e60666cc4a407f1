/*
 * Reads and writes the person rows of a household in table ZHZL. The column list, the SQL markers
 * and the values array all follow the one order given by MemberColumns(), so values travel by
 * position between grid and database. Insert and update check the birth date first, write in a
 * transaction of their own and return the row as read back before the commit.
 */
#include "households/household_members.h"
#include "common/db.h"
#include "common/values.h"

// The order is a contract: entry i names the column of values[i] in the reads and the writes.
// kBirthDate must stay the index of ZL_csrq, or the date check and conversion would hit another
// column.
const std::array<QString, kMemberColumns>& MemberColumns() {
    static const std::array<QString, kMemberColumns> c = {
        QStringLiteral("ZL_xm"),  QStringLiteral("ZL_gx"),   QStringLiteral("ZL_xb"),   QStringLiteral("ZL_csrq"),
        QStringLiteral("ZL_csd"), QStringLiteral("ZL_jg"),   QStringLiteral("ZL_whcd"), QStringLiteral("ZL_hy"),
        QStringLiteral("ZL_sfz"), QStringLiteral("ZL_dh"),   QStringLiteral("ZL_yddh"), QStringLiteral("ZL_fwcs"),
        QStringLiteral("ZL_zj"),  QStringLiteral("ZL_mz"),   QStringLiteral("ZL_bz")};
    return c;
}

namespace {
constexpr int kBirthDate = 3;

QString ColumnList() {
    QStringList cols;
    for (const QString& c : MemberColumns()) cols << c;
    return cols.join(QStringLiteral(", "));
}

// Null text stays null; a birth date is stored as "YYYY-MM-DD".
QVariantList Bound(const std::array<QVariant, kMemberColumns>& values) {
    QVariantList out;
    // A birth date for which DateBoxValue gives no value would be bound as null without a word, so
    // both writers call CheckMemberValues before they get here.
    for (int i = 0; i < kMemberColumns; ++i) {
        const QVariant& v = values[i];
        if (v.isNull()) out << QVariant(QMetaType::fromType<QString>());
        else if (i == kBirthDate) out << DateBoxValue(v.toString()).value_or(QVariant());
        else out << v.toString();
    }
    return out;
}

// The key is result column 0, so values[i] comes from column i + 1. A member that is not found
// comes back with zlId 0 and null values.
Member Read(Db& db, qint64 zlId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZL_ID, %1 FROM ZHZL WHERE ZL_ID = ?").arg(ColumnList()), {zlId});
    Member m;
    if (!q.next()) return m;
    m.zlId = q.value(0).toLongLong();
    for (int i = 0; i < kMemberColumns; ++i) m.values[i] = q.value(i + 1).isNull() ? QVariant() : q.value(i + 1);
    return m;
}
}

QList<Member> LoadMembers(Db& db, qint64 zhId) {
    QList<Member> out;
    // Read household after household as the register's rooms are clicked: kept prepared.
    static const QString sql = QStringLiteral("SELECT ZL_ID, %1 FROM ZHZL WHERE ZH_ID = ? ORDER BY ZL_ID").arg(ColumnList());
    for (const QVariantList& row : db.readReused(sql, {zhId})) {
        Member m;
        m.zlId = row[0].toLongLong();
        for (int i = 0; i < kMemberColumns; ++i) m.values[i] = row[i + 1].isNull() ? QVariant() : row[i + 1];
        out << m;
    }
    return out;
}

std::optional<InputProblem> CheckMemberValues(const std::array<QVariant, kMemberColumns>& values) {
    const QVariant& d = values[kBirthDate];
    // Null and empty both pass, as the date may be left out.
    if (!d.isNull() && !d.toString().isEmpty() && !ParseDate(d.toString(), kDatabaseDateRules).isValid())
        return InputProblem{QStringLiteral("输入了非法日期"), 2};
    return std::nullopt;
}

Member InsertMember(Db& db, qint64 zhId, const std::array<QVariant, kMemberColumns>& values) {
    if (auto problem = CheckMemberValues(values)) throw DbError(-2147217900, problem->message);
    QStringList marks;
    // Runs to kMemberColumns inclusive: one marker for ZH_ID and fifteen for the person columns,
    // 16 in all, matching params.
    for (int i = 0; i <= kMemberColumns; ++i) marks << QStringLiteral("?");
    Transaction t(db);
    QVariantList params = {zhId};
    params << Bound(values);
    qint64 key = db.insertReturningId(QStringLiteral("INSERT INTO ZHZL (ZH_ID, %1) VALUES (%2) RETURNING ZL_ID")
                                          .arg(ColumnList(), marks.join(QStringLiteral(", "))),
                                      params);
    Member m = Read(db, key);
    t.commit();
    return m;
}

Member UpdateMember(Db& db, qint64 zlId, const std::array<QVariant, kMemberColumns>& values) {
    if (auto problem = CheckMemberValues(values)) throw DbError(-2147217900, problem->message);
    QStringList sets;
    for (const QString& c : MemberColumns()) sets << c + QStringLiteral(" = ?");
    Transaction t(db);
    QVariantList params = Bound(values);
    // The key goes last because its marker stands in the WHERE clause, after the fifteen of the
    // SET list.
    params << zlId;
    db.exec(QStringLiteral("UPDATE ZHZL SET %1 WHERE ZL_ID = ?").arg(sets.join(QStringLiteral(", "))), params);
    // Asked before Read runs the next statement, as the count belongs to the UPDATE. Throwing here
    // also skips the commit.
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该成员记录已不存在（可能已被其他工作站删除），本次保存没有写入。"));
    Member m = Read(db, zlId);
    t.commit();
    return m;
}

void DeleteMember(Db& db, qint64 zlId) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM ZHZL WHERE ZL_ID = ?"), {zlId});
    t.commit();
}
