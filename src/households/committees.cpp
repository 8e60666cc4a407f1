/*
 * Keeps an office's committees in YWH and their buildings in YWH_FW, where a building belongs to
 * one committee at a time. Loading, inserting and updating share the field order of
 * CommitteeColumns(). UpdateCommittee() and AssignBuildings() first take the committee's row with
 * an UPDATE that changes nothing, so that what they check still holds when they write. Their work,
 * like that of the deleting functions, counts only once commit() is reached.
 */
#include "households/committees.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"

// Position i here is position i in CommitteeFields. Reordering the names would send values to
// other columns and move the code that CheckCommittee() reads at index 1.
const std::array<QString, kCommitteeFields>& CommitteeColumns() {
    static const std::array<QString, kCommitteeFields> c = {
        QStringLiteral("YWH_MC"), QStringLiteral("ywh_bh"), QStringLiteral("ywh_dz"),   QStringLiteral("ywh_dh"),
        QStringLiteral("ywh_zr"), QStringLiteral("ywh_zh"), QStringLiteral("ywh_khyh"), QStringLiteral("ywh_bz")};
    return c;
}

QList<Committee> LoadCommittees(Db& db, const QString& office) {
    QStringList cols = {QStringLiteral("YWH_ID")};
    for (const QString& c : CommitteeColumns()) cols << c;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM YWH WHERE GYD_DH = ? ORDER BY YWH_ID").arg(cols.join(u',')), {office});
    QList<Committee> out;
    while (q.next()) {
        Committee c;
        c.id = q.value(0).toLongLong();
        // YWH_ID is column 0 of the query, so field i sits at 1 + i: ywh_bh, field 1, is read from
        // column 2.
        for (int i = 0; i < kCommitteeFields; ++i) c.fields[i] = TextOf(q.value(1 + i));
        out << c;
    }
    return out;
}

std::optional<InputProblem> CheckCommittee(const CommitteeFields& fields) {
    const qsizetype n = fields[1].size();
    // The length must be exactly 7 or 10 characters, so 8 or an empty code is refused. Spaces
    // count, as nothing is trimmed. The -1 names no input box.
    if (n != 7 && n != 10) return InputProblem{kCommitteeCodeText, -1};
    return std::nullopt;
}

qint64 InsertCommittee(Db& db, const QString& office, const CommitteeFields& fields, const QString& user,
                       const QString& today) {
    QStringList cols = {QStringLiteral("GYD_DH"), QStringLiteral("CZY_ID"), QStringLiteral("updatedate"),
                        QStringLiteral("interacted")};
    QVariantList params = {office, user, today, 0};
    for (int i = 0; i < kCommitteeFields; ++i) {
        cols << CommitteeColumns()[i];
        params << TextOrNull(fields[i]);
    }
    QStringList marks;
    // One mark per column: four fixed ones and the committee fields. Names and values must be
    // appended in step, since they are bound by position.
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    return db.insertReturningId(QStringLiteral("INSERT INTO YWH (%1) VALUES (%2) RETURNING YWH_ID")
                                    .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                params);
}

bool UpdateCommittee(Db& db, const QString& office, qint64 id, const CommitteeFields& fields,
                     const CommitteeFields& asRead, const QString& user, const QString& today) {
    Transaction t(db);
    // Serves as lock and test in one: no match means the office has no such committee, and the
    // result is false.
    db.exec(QStringLiteral("UPDATE YWH SET YWH_ID = YWH_ID WHERE GYD_DH = ? AND YWH_ID = ?"), {office, id});
    if (db.lastAffected() != 1) return false;
    QStringList cols;
    for (const QString& c : CommitteeColumns()) cols << c;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM YWH WHERE YWH_ID = ?").arg(cols.join(u',')), {id});
    q.next();
    // Goes through TextOf() as LoadCommittees() does, so an unchanged column compares equal to the
    // value loaded earlier. One differing field stops the whole update.
    for (int i = 0; i < kCommitteeFields; ++i)
        if (TextOf(q.value(i)) != asRead[i])
            throw ConcurrencyError(QStringLiteral("该业主委员会已被其他工作站修改，本次修改没有写入，请重新选择管理处。"));
    QStringList sets = {QStringLiteral("CZY_ID = ?"), QStringLiteral("updatedate = ?"), QStringLiteral("interacted = 0")};
    QVariantList params = {user, today};
    for (int i = 0; i < kCommitteeFields; ++i) {
        sets << CommitteeColumns()[i] + QStringLiteral(" = ?");
        params << TextOrNull(fields[i]);
    }
    // These two come last because the WHERE marks follow all the SET marks.
    params << office << id;
    db.exec(QStringLiteral("UPDATE YWH SET %1 WHERE GYD_DH = ? AND YWH_ID = ?").arg(sets.join(QStringLiteral(", "))), params);
    if (db.lastAffected() != 1) return false;
    t.commit();
    return true;
}

void DeleteCommittee(Db& db, const QString& office, qint64 id) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM YWH WHERE GYD_DH = ? AND YWH_ID = ?"), {office, id});
    db.exec(QStringLiteral("DELETE FROM YWH_FW WHERE YWH_ID = ?"), {id});
    t.commit();
}

namespace {
QList<CommitteeBuilding> CommitteeBuildings(Db& db, const QString& office, qint64 committeeId, bool inside) {
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1, '')").arg(i));
    // The IS NOT NULL test matters for NOT IN: a single null in the subquery would make the
    // condition unknown for the other buildings and empty the outside list. L_ID at the end
    // settles equal addresses.
    QSqlQuery q = db.exec(QStringLiteral("SELECT L.L_ID, %1 FROM 楼表 L WHERE L.管理处 = ? AND L.L_ID %2 IN "
                                         "(SELECT F.L_ID FROM YWH_FW F WHERE F.YWH_ID = ? AND F.L_ID IS NOT NULL) "
                                         "ORDER BY %3, L.L_ID")
                              .arg(AddressSql(QStringLiteral("L")), inside ? QString() : QStringLiteral("NOT"),
                                   order.join(QStringLiteral(", "))),
                          {office, committeeId});
    QList<CommitteeBuilding> out;
    while (q.next()) out << CommitteeBuilding{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}
}

// Subtracts only this committee's buildings, so those held by another committee are listed too;
// AssignBuildings() refuses them.
QList<CommitteeBuilding> LoadBuildingsOutside(Db& db, const QString& office, qint64 committeeId) {
    return CommitteeBuildings(db, office, committeeId, false);
}

QList<CommitteeBuilding> LoadBuildingsInside(Db& db, const QString& office, qint64 committeeId) {
    return CommitteeBuildings(db, office, committeeId, true);
}

QList<RefusedBuilding> AssignBuildings(Db& db, qint64 committeeId, const QList<qint64>& lIds, const QString& user,
                                       const QString& today) {
    Transaction t(db);
    // The committee's row is taken first, so that a deletion of it waits or has happened.
    db.exec(QStringLiteral("UPDATE YWH SET YWH_ID = YWH_ID WHERE YWH_ID = ?"), {committeeId});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该业主委员会已被其他工作站删除，请重新选择管理处。"));
    QList<RefusedBuilding> refused;
    for (qint64 lId : lIds) {
        // A row left by a committee that no longer exists does not hold the building.
        db.exec(QStringLiteral("DELETE FROM YWH_FW WHERE L_ID = ? AND YWH_ID NOT IN (SELECT YWH_ID FROM YWH)"), {lId});
        // ON CONFLICT relies on a unique L_ID in YWH_FW. A taken building gives 0 affected rows
        // instead of an error, and the loop goes on.
        db.exec(QStringLiteral("INSERT INTO YWH_FW (YWH_ID, L_ID, CZY_ID, updatedate, interacted) VALUES (?, ?, ?, ?, 0) "
                               "ON CONFLICT (L_ID) DO NOTHING"),
                {committeeId, lId, user, today});
        if (db.lastAffected() == 1) continue;
        QSqlQuery q = db.exec(QStringLiteral("SELECT F.YWH_ID, Y.YWH_MC FROM YWH_FW F JOIN YWH Y ON Y.YWH_ID = F.YWH_ID "
                                             "WHERE F.L_ID = ?"),
                              {lId});
        // A building this committee already holds, or one listed twice, is not reported. With
        // buildings 5 and 6, where 6 belongs to another committee, 5 is assigned and 6 is returned
        // with the holder's name.
        if (q.next() && q.value(0).toLongLong() != committeeId) refused << RefusedBuilding{lId, TextOf(q.value(1))};
    }
    t.commit();
    return refused;
}

void ReleaseBuildings(Db& db, const QList<qint64>& lIds) {
    Transaction t(db);
    // Works by building alone, whichever committee holds it; a building without an assignment is
    // passed over.
    for (qint64 lId : lIds) db.exec(QStringLiteral("DELETE FROM YWH_FW WHERE L_ID = ?"), {lId});
    t.commit();
}
