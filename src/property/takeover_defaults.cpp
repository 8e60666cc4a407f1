/*
 * Reads, stores and deletes an office's row of take-over defaults; both writes check the user's
 * right to the office inside their own transaction before they change anything.
 */
#include "property/takeover_defaults.h"
#include "common/db.h"
#include "common/values.h"
#include "property/hub.h"

std::optional<TakeoverDefaults> LoadTakeoverDefaults(Db& db, const QString& officeCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 姓名, FWXZDH FROM 产业接管默认数据 WHERE GYD_DH = ? ORDER BY ID LIMIT 1"),
                          {officeCode});
    if (!q.next()) return std::nullopt;
    return TakeoverDefaults{q.value(0).toLongLong(), TextOf(q.value(1)), TextOf(q.value(2))};
}

qint64 SaveTakeoverDefaults(Db& db, qint64 id, const QString& officeCode, const QString& name, const QString& natureCode) {
    Transaction t(db);
    CheckHubWrite(db, officeCode, HubWrite::Change);
    if (id == 0) {
        // Writes the code back unchanged, just for the row lock, which is held until the
        // transaction ends. The lookup must follow it, or two first saves could both find nothing
        // and insert.
        db.exec(QStringLiteral("UPDATE 设置管理处 SET GYD_DH = GYD_DH WHERE GYD_DH = ?"), {officeCode});
        if (std::optional<TakeoverDefaults> stored = LoadTakeoverDefaults(db, officeCode)) id = stored->id;
    }
    if (id == 0) {
        id = db.insertReturningId(
            QStringLiteral("INSERT INTO 产业接管默认数据 (GYD_DH, 姓名, FWXZDH) VALUES (?, ?, ?) RETURNING ID"),
            {officeCode, name, natureCode});
    } else {
        db.exec(QStringLiteral("UPDATE 产业接管默认数据 SET 姓名 = ?, FWXZDH = ? WHERE ID = ?"), {name, natureCode, id});
        // No row matched means it was deleted meanwhile; the throw skips the commit.
        if (db.lastAffected() != 1) throw ConcurrencyError(kDefaultsDeletedText);
    }
    t.commit();
    return id;
}

void DeleteTakeoverDefaults(Db& db, qint64 id) {
    Transaction t(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT GYD_DH FROM 产业接管默认数据 WHERE ID = ?"), {id});
    if (!q.next()) return;
    // The caller passes only an ID, so the office to check comes from the stored row.
    CheckHubWrite(db, TextOf(q.value(0)), HubWrite::Change);
    db.exec(QStringLiteral("DELETE FROM 产业接管默认数据 WHERE ID = ?"), {id});
    t.commit();
}
