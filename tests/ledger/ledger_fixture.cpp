/*
 * Sets up the one-household estate the ledger tests share, then lets them act on it and read it
 * back: a call runs in its own transaction with a refusal returned as its reason, and stored rows
 * come back as text or single values.
 */
#include "ledger_fixture.h"
#include <QSqlQuery>
#include <QSqlRecord>

ledger::Actor LedgerClerk() {
    return ledger::Actor::At(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                             QDateTime(QDate(2024, 2, 20), QTime(9, 30, 0)));
}

void LedgerTest::SetUp() {
    DbTest::SetUp();
    MakeOffice(db());
    const qint64 b = MakeBuilding(db());
    const qint64 r = MakeRoom(db(), {.building = b});
    zh_ = MakeHousehold(db(), {.room = r});
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', '物业费'), ('02', '水费')");
    db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金')");
    db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('转帐')");
}

std::optional<ledger::Refusal> LedgerTest::run(const std::function<void(Db&)>& act, Db* on) {
    Db& d = on ? *on : db();
    try {
        Transaction t(d);
        act(d);
        // Inside the try because the money invariants are checked at the commit, so a refusal can
        // come from here as well as from `act`.
        t.commit();
    } catch (const ledger::LedgerError& e) {
        EXPECT_FALSE(e.text().isEmpty());
        return e.reason();
    }
    return std::nullopt;
}

QVariant LedgerTest::col(const char* table, const char* key, qint64 id, const char* column) {
    // Table and column names cannot be bound as parameters, so they go into the text; only the id
    // is bound.
    return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(QString::fromUtf8(column), QString::fromUtf8(table), QString::fromUtf8(key)),
                       {id});
}

QStringList LedgerSnapshot(Db& db, std::initializer_list<const char*> tables) {
    QStringList out;
    for (const char* table : tables) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(table)));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row.join(u'|');
        }
    }
    // The SELECT has no ORDER BY, so without this two snapshots of equal rows could differ.
    out.sort();
    return out;
}
