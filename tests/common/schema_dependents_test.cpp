#include "common/schema.h"
#include "support/db_fixture.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace {

class SchemaDependentsTest : public DbTest {
protected:
    // The database as an older version left it: the receivables without their valid month (the
    // upgrade rewrites WYZJ to fill it), and on PostgreSQL texts of WYZJ and 业主表 in the server's
    // own collation (the upgrade changes them to "C").
    void makeOlder() {
        MakeReceivablesOlderThanTheValidMonth(db());
        if (isPostgres()) {
            db().exec("ALTER TABLE WYZJ ALTER COLUMN ZJ_CNY TYPE TEXT COLLATE \"default\", ALTER COLUMN ZJ_BZ TYPE TEXT COLLATE \"default\"");
            db().exec("ALTER TABLE 业主表 ALTER COLUMN 姓名 TYPE TEXT COLLATE \"default\"");
        }
        db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    }
    // Every row of a query, each as one text.
    QStringList rows(const QString& sql) {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }
    // PostgreSQL: the collation of a column of the program's table.
    QString collationOf(const char* table, const char* column) {
        return db().scalar("SELECT COALESCE(co.collname, '') FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                           "LEFT JOIN pg_collation co ON co.oid = a.attcollation WHERE c.relname = ? AND a.attname = ?",
                           {QString::fromUtf8(table).toLower(), QString::fromUtf8(column).toLower()})
            .toString();
    }
    void fill() {
        db().exec("INSERT INTO 业主表 (ZH_ID, 姓名) VALUES (1, '张三'), (2, '李四')");
        db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE, ZJ_BZ) VALUES (1, '202401', 100, NULL), (1, '202402', 120, '补'), "
                  "(2, '202401', 80, NULL)");
        db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE, ZJ_SKRQ) VALUES (2, '202402', 90, '2024-02-10')");
    }
};

}  // namespace

// A company's views over WYZJ and 业主表 (and one over those) are kept through the upgrade that
// changes those tables' columns, and read the same rows after it. On PostgreSQL, whose server
// refuses to change a column a view reads, so are a materialized view with its index, a rule, a
// function with a body of SQL, a view over a table that inherits WYZJ, and the views' options,
// comments and grants.
TEST_F(SchemaDependentsTest, ACompanysViewsOverTheProgramsTablesOutliveTheUpgrade) {
    makeOlder();
    fill();
    const bool pg = isPostgres();
    db().exec(QStringLiteral("CREATE VIEW 单位_欠费 %1 AS SELECT ZH_ID, ZJ_CNY, ZJ_JE, ZJ_BZ FROM WYZJ WHERE ZJ_SKRQ IS NULL")
                  .arg(pg ? "WITH (security_barrier)" : ""));
    db().exec("CREATE VIEW 单位_业户 AS SELECT ZH_ID, 姓名 FROM 业主表");
    db().exec("CREATE VIEW 单位_欠费业户 AS SELECT h.ZH_ID, h.姓名, o.ZJ_CNY, o.ZJ_JE FROM 单位_业户 h JOIN 单位_欠费 o ON o.ZH_ID = h.ZH_ID");
    QList<std::pair<QString, QString>> reads = {
        {"单位_欠费", "SELECT * FROM 单位_欠费 ORDER BY ZH_ID, ZJ_JE"},
        {"单位_业户", "SELECT * FROM 单位_业户 ORDER BY ZH_ID"},
        {"单位_欠费业户", "SELECT * FROM 单位_欠费业户 ORDER BY ZH_ID, ZJ_JE"},
    };
    if (pg) {
        db().exec("COMMENT ON VIEW 单位_欠费业户 IS '催缴用'");
        db().exec("GRANT SELECT ON 单位_欠费业户 TO PUBLIC");
        // A table of the company's that inherits WYZJ, which the server changes with it.
        db().exec("CREATE TABLE 单位_旧账 (旧系统说明 text) INHERITS (WYZJ)");
        db().exec("INSERT INTO 单位_旧账 (ZJ_ID, ZH_ID, ZJ_CNY, ZJ_JE, ZJ_SKRQ, 旧系统说明) VALUES (9001, 3, '202312', 60, '2024-01-05', '旧系统')");
        db().exec("CREATE VIEW 单位_旧账月 AS SELECT ZJ_CNY, ZJ_JE, 旧系统说明 FROM ONLY 单位_旧账");
        db().exec("CREATE MATERIALIZED VIEW 单位_月欠 AS SELECT ZJ_CNY, SUM(ZJ_JE) AS 欠 FROM WYZJ GROUP BY ZJ_CNY");
        db().exec("CREATE INDEX 单位_月欠_月 ON 单位_月欠 (ZJ_CNY)");
        db().exec("CREATE FUNCTION 单位_欠款(h integer) RETURNS numeric LANGUAGE sql STABLE "
                  "BEGIN ATOMIC SELECT SUM(ZJ_JE) FROM 单位_欠费 WHERE ZH_ID = h AND ZJ_CNY > ''; END");
        db().exec("CREATE TABLE 单位_改价记录 (ZJ_ID integer, 旧 numeric, 新 numeric)");
        db().exec("CREATE RULE 单位_记改价 AS ON UPDATE TO WYZJ WHERE NEW.ZJ_JE <> OLD.ZJ_JE "
                  "DO ALSO INSERT INTO 单位_改价记录 VALUES (OLD.ZJ_ID, OLD.ZJ_JE, NEW.ZJ_JE)");
        reads << std::pair<QString, QString>{"单位_月欠", "SELECT * FROM 单位_月欠 ORDER BY 欠"}
              << std::pair<QString, QString>{"单位_欠款", "SELECT 单位_欠款(1), 单位_欠款(2)"}
              << std::pair<QString, QString>{"单位_旧账月", "SELECT * FROM 单位_旧账月"};
    }
    QList<QStringList> before;
    for (const auto& [name, sql] : reads) before << rows(sql);
    ASSERT_EQ(before[0].size(), 3);

    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    for (qsizetype i = 0; i < reads.size(); ++i) EXPECT_EQ(rows(reads[i].second), before[i]) << reads[i].first.toStdString();
    // The rows written after the upgrade are read through them too.
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE) VALUES (2, '202403', 70)");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 单位_欠费业户 WHERE 姓名 = '李四'").toInt(), 2);
    if (!pg) return;
    EXPECT_EQ(collationOf("WYZJ", "ZJ_CNY"), "C");  // the change was made
    EXPECT_EQ(collationOf("业主表", "姓名"), "C");
    EXPECT_EQ(db().scalar("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE relname = '单位_欠费'").toString(),
              "security_barrier=true");
    EXPECT_EQ(db().scalar("SELECT obj_description('单位_欠费业户'::regclass, 'pg_class')").toString(), "催缴用");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pg_class c, aclexplode(c.relacl) a WHERE c.oid = '单位_欠费业户'::regclass "
                          "AND a.grantee = 0 AND a.privilege_type = 'SELECT'")
                  .toInt(),
              1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pg_indexes WHERE indexname = '单位_月欠_月'").toInt(), 1);
    EXPECT_EQ(rows("SELECT CAST(单位_欠款(2) AS integer)"), QStringList{"150"});
    db().exec("UPDATE WYZJ SET ZJ_JE = 85 WHERE ZH_ID = 2 AND ZJ_CNY = '202401'");
    EXPECT_EQ(rows("SELECT CAST(旧 AS integer), CAST(新 AS integer) FROM 单位_改价记录"), QStringList{"80|85"});
}

// PostgreSQL: a company's object the upgrade cannot keep is named, with what the administrator
// is to do, before anything is changed, or (one the server no longer takes on the upgraded tables)
// the upgrade is undone in those words; once the administrator set it aside the upgrade goes.
TEST_F(SchemaDependentsTest, AnObjectTheUpgradeCannotKeepIsNamedAndNothingChanges) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite's upgrade changes no column a view or trigger reads";
    struct Case {
        const char* name;
        QStringList make;
        QStringList says;
        const char* exists;  // a query that finds the object
        QStringList drop;
    };
    const Case cases[] = {
        {"a policy reading a column to be changed",
         {"CREATE POLICY 单位_策略 ON WYZJ USING (ZJ_CNY <> '')"},
         {"单位_策略", "升级没有进行，数据库没有任何改动", "数据库管理员"},
         "SELECT COUNT(*) FROM pg_policy WHERE polname = '单位_策略'",
         {"DROP POLICY 单位_策略 ON WYZJ"}},
        {"a column default calling a function over WYZJ",
         {"CREATE FUNCTION 单位_条数() RETURNS bigint LANGUAGE sql STABLE BEGIN ATOMIC SELECT COUNT(*) FROM WYZJ; END",
          "CREATE TABLE 单位_表 (n bigint DEFAULT 单位_条数())"},
         {"单位_表", "升级没有进行，数据库没有任何改动", "数据库管理员"},
         "SELECT COUNT(*) FROM pg_proc WHERE proname = '单位_条数'",
         {"DROP TABLE 单位_表", "DROP FUNCTION 单位_条数()"}},
        // Its query divides by zero once WYZJ has the valid charge month.
        {"a materialized view whose query fails on the upgraded table",
         {"CREATE MATERIALIZED VIEW 单位_旧表 AS SELECT ZJ_ID FROM WYZJ WHERE 1 / (1 - (SELECT COUNT(*) FROM pg_attribute a "
          "WHERE a.attrelid = 'wyzj'::regclass AND a.attname = '有效收费年月' AND NOT a.attisdropped))::int > 0"},
         {"物化视图", "单位_旧表", "不能按原来的定义重新建立", "升级已全部撤销，数据库没有任何改动", "数据库管理员"},
         "SELECT COUNT(*) FROM pg_class WHERE relname = '单位_旧表'",
         {"DROP MATERIALIZED VIEW 单位_旧表"}},
        // The server rewrites no table that stores another's rows: a column of WYZJ's row type,
        // and one holding them in an array within a type of the company's.
        {"company tables holding rows of WYZJ",
         {"CREATE TABLE 单位_存档 (行 WYZJ, 存档日期 text)", "INSERT INTO 单位_存档 SELECT w, '2024-05-01' FROM WYZJ w",
          "CREATE TYPE 单位_批 AS (行们 WYZJ[])", "CREATE TABLE 单位_批表 (批 单位_批)"},
         {"单位_存档", "“行”", "单位_批表", "“批”", "升级没有进行，数据库没有任何改动", "数据库管理员"},
         "SELECT COUNT(*) FROM 单位_存档 WHERE (行).ZJ_JE = 120",
         {"DROP TABLE 单位_批表", "DROP TYPE 单位_批", "DROP TABLE 单位_存档"}},
    };
    fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeOlder();
        for (const QString& s : c.make) db().exec(s);
        const QStringList receivables = rows("SELECT * FROM WYZJ ORDER BY ZJ_ID");
        QString said;
        try {
            EnsureSchema(db());
        } catch (const DbError& e) {
            said = e.text();
        }
        for (const QString& words : c.says) EXPECT_TRUE(said.contains(words)) << said.toStdString();
        EXPECT_FALSE(said.contains("请稍后再试")) << said.toStdString();
        EXPECT_EQ(SchemaVersion(db()), kSchemaVersion - 1);
        EXPECT_EQ(collationOf("WYZJ", "ZJ_CNY"), "default");
        EXPECT_EQ(db().scalar(c.exists).toInt(), 1);
        EXPECT_EQ(rows("SELECT * FROM WYZJ ORDER BY ZJ_ID"), receivables);
        // The administrator sets it aside: the next start upgrades.
        for (const QString& s : c.drop) db().exec(s);
        EnsureSchema(db());
        EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
        EXPECT_EQ(collationOf("WYZJ", "ZJ_CNY"), "C");
    }
}

// PostgreSQL: views and what reads them are made again each after what it reads, each owned by
// its owner: a view replaced after it was made to read one made later, a view's own rule that
// reads a view made after it, a function returning a view's rows (its body a text the server
// does not follow) and a view over that function.
TEST_F(SchemaDependentsTest, ViewsAndWhatReadsThemAreMadeAgainInTheirOrderEachWithItsOwner) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite's views have no owner, and its upgrade sets none aside";
    makeOlder();
    fill();
    const QString reader = makeRole();
    db().exec(QStringLiteral("GRANT SELECT ON WYZJ, 业主表 TO %1").arg(reader));
    db().exec("CREATE VIEW 单位_明细 AS SELECT ZH_ID, ZJ_CNY, ZJ_JE FROM WYZJ");
    db().exec("CREATE VIEW 单位_欠费 AS SELECT ZH_ID, ZJ_JE FROM WYZJ WHERE ZJ_SKRQ IS NULL");
    db().exec("CREATE VIEW 单位_合计 AS SELECT ZH_ID, SUM(ZJ_JE) AS 合计 FROM WYZJ GROUP BY ZH_ID");
    db().exec("CREATE OR REPLACE VIEW 单位_明细 AS SELECT w.ZH_ID, w.ZJ_CNY, w.ZJ_JE, t.合计 FROM WYZJ w "
              "JOIN 单位_合计 t ON t.ZH_ID = w.ZH_ID");
    db().exec("CREATE TABLE 单位_催缴 (ZH_ID integer, 合计 numeric)");
    db().exec("CREATE RULE 单位_登记催缴 AS ON INSERT TO 单位_欠费 DO INSTEAD "
              "INSERT INTO 单位_催缴 SELECT ZH_ID, 合计 FROM 单位_合计 WHERE ZH_ID = NEW.ZH_ID");
    db().exec("CREATE MATERIALIZED VIEW 单位_户合计 AS SELECT h.姓名, t.合计 FROM 业主表 h JOIN 单位_合计 t ON t.ZH_ID = h.ZH_ID");
    db().exec("CREATE FUNCTION 单位_一户(h integer) RETURNS SETOF 单位_合计 LANGUAGE sql STABLE AS 'SELECT * FROM 单位_合计 WHERE ZH_ID = h'");
    db().exec("CREATE VIEW 单位_张三 AS SELECT * FROM 单位_一户(1)");
    for (const char* object : {"VIEW 单位_合计", "MATERIALIZED VIEW 单位_户合计", "FUNCTION 单位_一户(integer)"})
        db().exec(QStringLiteral("ALTER %1 OWNER TO %2").arg(QString::fromUtf8(object), reader));
    const QString ownersSql = "SELECT relname || ' ' || pg_get_userbyid(relowner) FROM pg_class WHERE relname LIKE '单位\\_%' "
                              "UNION ALL SELECT proname || ' ' || pg_get_userbyid(proowner) FROM pg_proc WHERE proname LIKE '单位\\_%' ORDER BY 1";
    const QStringList owners = rows(ownersSql);
    ASSERT_EQ(owners.filter(reader).size(), 3) << owners.join(u'\n').toStdString();
    const QStringList reads = {"SELECT * FROM 单位_明细 ORDER BY ZH_ID, ZJ_JE", "SELECT * FROM 单位_户合计 ORDER BY 合计",
                               "SELECT * FROM 单位_张三"};
    QList<QStringList> before;
    for (const QString& sql : reads) before << rows(sql);

    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(collationOf("WYZJ", "ZJ_CNY"), "C");
    EXPECT_EQ(rows(ownersSql), owners);
    for (qsizetype i = 0; i < reads.size(); ++i) EXPECT_EQ(rows(reads[i]), before[i]) << reads[i].toStdString();
    db().exec("INSERT INTO 单位_欠费 (ZH_ID, ZJ_JE) VALUES (2, 0)");
    EXPECT_EQ(rows("SELECT ZH_ID, CAST(合计 AS integer) FROM 单位_催缴"), QStringList{"2|170"});
}
