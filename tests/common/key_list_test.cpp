#include "common/db.h"
#include "common/key_list.h"
#include "support/db_fixture.h"
#include <QSqlQuery>

class KeyLists : public DbTest {};

// A list goes in as one value whatever its length: seventy thousand keys pass where as many
// "?" are refused by both databases (SQLite allows 32,766 values a statement, PostgreSQL 65,535).
TEST_F(KeyLists, AListOfAnyLengthIsOneValue) {
    db().exec(QStringLiteral("CREATE TABLE 键表 (k BIGINT, t TEXT)"));
    db().exec(QStringLiteral("INSERT INTO 键表 VALUES (3, 'a'), (70001, 'b'), (5, 'c'), (-2, 'd')"));
    QList<qint64> keys;
    for (qint64 k = 1; k <= 70000; ++k) keys << k * 2 + 1;  // 3, 5, ..., 140001
    const Dialect& d = db().dialect();
    QSqlQuery q = db().exec(QStringLiteral("SELECT t FROM 键表 WHERE ") + KeyListIn(d, QStringLiteral("k")) + QStringLiteral(" ORDER BY k"),
                            {KeyListValue(d, keys)});
    QStringList found;
    while (q.next()) found << q.value(0).toString();
    EXPECT_EQ(found, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM 键表 WHERE ") + KeyListIn(d, QStringLiteral("k")),
                          {KeyListValue(d, {})})
                  .toInt(),
              0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM 键表 WHERE ") + KeyListIn(d, QStringLiteral("k")),
                          {KeyListValue(d, {-2})})
                  .toInt(),
              1);
}

// Texts are matched whole, whatever they hold: quotes, backslashes, commas, braces, blanks,
// Chinese, the empty text; a text never becomes a piece of the statement. A work table built
// from the list (its values written into the statement on PostgreSQL) reads the same.
TEST_F(KeyLists, TextsAreMatchedWholeWhateverTheyHold) {
    const QStringList texts{QStringLiteral("01"), QStringLiteral("a'b"), QStringLiteral("c\"d"), QStringLiteral("e\\f"),
                            QStringLiteral("g,h"), QStringLiteral("{i}"), QStringLiteral(" j "), QStringLiteral("物业费"),
                            QString(""), QStringLiteral("NULL"), QStringLiteral("x') OR ('1'='1")};
    db().exec(QStringLiteral("CREATE TABLE 代码表 (c TEXT)"));
    for (const QString& t : texts) db().exec(QStringLiteral("INSERT INTO 代码表 VALUES (?)"), {t});
    db().exec(QStringLiteral("INSERT INTO 代码表 VALUES ('j'), ('e'), ('g'), ('1'), (NULL)"));
    const Dialect& d = db().dialect();
    for (const QString& t : texts) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM 代码表 WHERE ") + TextListIn(d, QStringLiteral("c")),
                              {TextListValue(d, {t})})
                      .toInt(),
                  1)
            << t.toStdString();
    }
    WorkTable w(db(), QStringLiteral("代码选中"),
                QStringLiteral("SELECT c FROM 代码表 WHERE ") + TextListIn(d, QStringLiteral("c")), {TextListValue(d, texts)});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + w.name()).toInt(), texts.size());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM 代码表 WHERE ") + TextListIn(d, QStringLiteral("c")),
                          {TextListValue(d, {})})
                  .toInt(),
              0);
}

// Pairs of keys go in as one value and come out as they went in, also into a work table.
TEST_F(KeyLists, PairsOfKeysAreOneValue) {
    QList<std::pair<qint64, qint64>> pairs;
    for (qint64 k = 0; k < 50000; ++k) pairs << std::pair<qint64, qint64>{k * 3, k % 7 - 3};
    pairs << std::pair<qint64, qint64>{-5, 9007199254740993};  // past a double's exact integers
    const Dialect& d = db().dialect();
    WorkTable w(db(), QStringLiteral("键对"), KeyPairsSelect(d), {KeyPairsValue(pairs)});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + w.name()).toInt(), pairs.size());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT b FROM ") + w.name() + QStringLiteral(" WHERE a = 30")).toLongLong(), 10 % 7 - 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT b FROM ") + w.name() + QStringLiteral(" WHERE a = -5")).toLongLong(),
              9007199254740993);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + KeyPairsSelect(d) + QStringLiteral(") p"),
                          {KeyPairsValue({})})
                  .toInt(),
              0);
}
