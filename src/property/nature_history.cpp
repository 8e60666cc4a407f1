/*
 * Supplies the queries and writes behind the nature history: the office, building and room lists,
 * a room's dated rows, and the save and delete of one row. A save runs in one transaction that
 * first confirms the room, then corrects or inserts the row, and on request updates the room's own
 * nature. SaveNatureChange and NatureAtDate pick the row in force by the same rule: the latest
 * date before the following day, and the highest GG_ID among equal dates. A change to that rule
 * has to be made in both.
 */
#include "property/nature_history.h"
#include "common/offices.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "property/entry_values.h"
#include <QSet>

QList<OfficeEntry> LoadNatureOffices(Db& db) {
    return LoadOffices(db, {OfficeFilter::Kind::Residential, false});
}

QList<NatureTreeNode> LoadNatureBuildings(Db& db, const QString& officeCode) {
    // Sorting by length before text puts lane "9" ahead of "10", which plain text order would
    // reverse. The road itself is compared as plain text.
    QString order = QStringLiteral("路 NULLS FIRST, length(弄) NULLS FIRST, 弄 NULLS FIRST, length(支弄) NULLS FIRST, "
                                   "支弄 NULLS FIRST, length(号) NULLS FIRST, 号 NULLS FIRST");
    // The four address parts decide among buildings whose older columns are equal, and L_ID, added
    // in the query, makes the order fixed even for identical addresses.
    for (int i = 1; i <= 4; ++i) order += QStringLiteral(", ") + NaturalOrderSql(QStringLiteral("COALESCE(地址%1, '')").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID, ") + AddressSql(QStringLiteral("楼表"))
                              + QStringLiteral(" FROM 楼表 WHERE 管理处 = ? ORDER BY ") + order + QStringLiteral(", L_ID"),
                          {officeCode});
    QList<NatureTreeNode> out;
    while (q.next()) out << NatureTreeNode{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

QList<NatureTreeNode> LoadNatureRooms(Db& db, qint64 lId) {
    // The left join keeps rooms whose nature code is empty or not in the catalogue; their name
    // comes back Null and is replaced by the placeholder text below.
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.S_ID, COALESCE(r.室, '') || COALESCE(r.字, ''), n.FWXZ_XZ FROM 室表 r "
                                         "LEFT JOIN FWXZK n ON n.FWXZ_DH = r.房屋性质 WHERE r.L_ID = ? ORDER BY ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(r.室, '')")) + QStringLiteral(", r.S_ID"),
                          {lId});
    QList<NatureTreeNode> out;
    QSet<qint64> seen;  // a nature code listed twice in the catalogue must not list the room twice
    while (q.next()) {
        qint64 id = q.value(0).toLongLong();
        if (seen.contains(id)) continue;
        seen.insert(id);
        QString name = q.value(2).isNull() ? QStringLiteral("未确定房屋性质") : q.value(2).toString();
        out << NatureTreeNode{id, q.value(1).toString() + QStringLiteral(" [") + name + u']'};
    }
    return out;
}

QList<NatureHistoryRow> LoadNatureHistory(Db& db, qint64 sId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT GG_ID, GG_GGRQ, WENHAO, FWXZ_DH, GG_SM FROM WYXZ_GG WHERE S_ID = ? "
                                         "ORDER BY GG_GGRQ NULLS FIRST, GG_ID"),
                          {sId});
    QList<NatureHistoryRow> out;
    while (q.next())
        out << NatureHistoryRow{q.value(0).toLongLong(), DateOnlyText(q.value(1)), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString()};
    return out;
}

qint64 SaveNatureChange(Db& db, const NatureChange& c) {
    Transaction t(db);
    // Sets the column to itself, so no value changes, but the affected count shows whether the
    // room still exists. Being a write, it also keeps another session from deleting the room
    // before this transaction ends.
    db.exec(QStringLiteral("UPDATE 室表 SET S_ID = S_ID WHERE S_ID = ?"), {c.S_ID});
    if (db.lastAffected() != 1) throw ConcurrencyError(kRoomDeletedText);
    // These six values serve both statements below, so their order must match the column order of
    // each. The seventh parameter differs: GG_ID for the update, S_ID for the insert.
    QVariantList values{c.date.toString(QStringLiteral("yyyy-MM-dd")), TextOrNull(c.wenhao), c.code, TextOrNull(c.note),
                        TextOrNull(gUserCode), NowText()};
    qint64 id = 0;
    if (c.GG_ID > 0) {
        db.exec(QStringLiteral("UPDATE WYXZ_GG SET GG_GGRQ = ?, WENHAO = ?, FWXZ_DH = ?, GG_SM = ?, CZY_DH = ?, UpdateDate = ? "
                               "WHERE GG_ID = ?"),
                values + QVariantList{c.GG_ID});
        if (db.lastAffected() == 1) id = c.GG_ID;
    }
    // id is still 0 for a new row and also when the update found nothing. If row 15 was deleted
    // elsewhere, the entry is inserted and its new id is returned in place of 15.
    if (id == 0)
        id = db.insertReturningId(QStringLiteral("INSERT INTO WYXZ_GG (GG_GGRQ, WENHAO, FWXZ_DH, GG_SM, CZY_DH, UpdateDate, S_ID) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING GG_ID"),
                                  values + QVariantList{c.S_ID});
    if (c.setRoomNature) {
        // The room's nature is the one of the history row in force today; a row dated
        // later takes over when its day comes.
        QSqlQuery q = db.exec(QStringLiteral("SELECT FWXZ_DH FROM WYXZ_GG WHERE S_ID = ? AND GG_GGRQ < ? "
                                             "ORDER BY GG_GGRQ DESC NULLS LAST, GG_ID DESC LIMIT 1"),
                              {c.S_ID, Today().addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
        // No row qualifies when all the dates lie ahead: with a single entry dated 1 April, a save
        // on 10 March leaves the room's nature as it was.
        if (q.next()) {
            db.exec(QStringLiteral("UPDATE 室表 SET 房屋性质 = ? WHERE S_ID = ?"), {q.value(0), c.S_ID});
            if (db.lastAffected() != 1) throw ConcurrencyError(kRoomDeletedText);
        }
    }
    // Every throw above leaves before this line, so neither the history row nor the room's nature
    // is kept in that case.
    t.commit();
    return id;
}

void DeleteNatureRow(Db& db, qint64 ggId) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WYXZ_GG WHERE GG_ID = ?"), {ggId});
    t.commit();
}

// With rows A from 2020-01-01 and B from 2021-06-01, 2021-05-31 gives A and 2021-06-01 gives B. A
// date before the first row does not give A but falls through to the nature stored with the room
// now. Comparing with "before the next day" also takes in a stored value that has a time on the
// day itself.
QString NatureAtDate(Db& db, qint64 sId, const QDate& date) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT FWXZ_DH FROM WYXZ_GG WHERE S_ID = ? AND GG_GGRQ < ? "
                                         "ORDER BY GG_GGRQ DESC NULLS LAST, GG_ID DESC LIMIT 1"),
                          {sId, date.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
    if (q.next()) return q.value(0).toString();
    return db.scalar(QStringLiteral("SELECT 房屋性质 FROM 室表 WHERE S_ID = ?"), {sId}).toString();
}

std::optional<qint64> HouseholdOfRoom(Db& db, qint64 sId) {
    // If several households qualify, the lowest ZH_ID is taken, so repeated calls give the same
    // one.
    QVariant v = db.scalar(QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE S_ID = ? AND 说明 <> ? ORDER BY ZH_ID LIMIT 1"),
                           {sId, QStringLiteral("迁出")});
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}
