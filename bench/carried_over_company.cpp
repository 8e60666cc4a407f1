#include "carried_over_company.h"
#include "common/db.h"
#include "estate_generator.h"
#include <QSqlQuery>
#include <cstdio>

namespace {
const QString kGeneratedRule = QStringLiteral("GYD IS NOT NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL");

// PostgreSQL: every text column of the schema's tables back in the server's collation, a table
// at a time in one ALTER TABLE, its triggers standing aside meanwhile.
void CompanyOlderPgCollation(Db& db) {
    QList<QStringList> tables;  // oid, name, clauses
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT c.oid, quote_ident(c.relname), string_agg(format('ALTER COLUMN %I TYPE %s COLLATE \"default\"', a.attname, "
            "format_type(a.atttypid, a.atttypmod)), ', ' ORDER BY a.attnum) "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
            "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
            "AND NOT a.attisdropped AND a.attcollation = 'pg_catalog.\"C\"'::regcollation GROUP BY c.oid, c.relname ORDER BY c.relname"));
        while (q.next()) tables << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    for (const QStringList& t : tables) {
        QStringList drops, triggers;
        QSqlQuery tq = db.exec(QStringLiteral("SELECT quote_ident(tgname), pg_get_triggerdef(oid) FROM pg_trigger "
                                              "WHERE tgrelid = ?::oid AND NOT tgisinternal ORDER BY tgname"),
                               {t[0]});
        while (tq.next()) {
            drops << tq.value(0).toString();
            triggers << tq.value(1).toString();
        }
        tq.finish();
        for (const QString& d : drops) db.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(d, t[1]));
        db.exec(QStringLiteral("ALTER TABLE %1 %2").arg(t[1], t[2]));
        for (const QString& d : triggers) db.exec(d);
    }
}

// The older layout in the caller's transaction; the schema version is left as it stands.
void CompanyOlderLayout(Db& db, int version) {
    const bool pg = db.dialect().isPostgres();
    // No version before keeps the form by triggers (nor records its bringing to form): every
    // trigger but the valid charge month's goes.
    QStringList drops;
    {
        QSqlQuery q = pg ? db.exec(QStringLiteral("SELECT format('DROP TRIGGER %I ON %I', t.tgname, c.relname) FROM pg_trigger t "
                                                  "JOIN pg_class c ON c.oid = t.tgrelid WHERE NOT t.tgisinternal "
                                                  "AND c.relnamespace = to_regnamespace(current_schema()) "
                                                  "AND t.tgname NOT LIKE 'wyzj\\_charge\\_month%'"))
                         : db.exec(QStringLiteral("SELECT 'DROP TRIGGER \"' || name || '\"' FROM sqlite_master WHERE type = 'trigger' "
                                                  "AND name NOT LIKE 'wyzj\\_charge\\_month%' ESCAPE '\\'"));
        while (q.next()) drops << q.value(0).toString();
    }
    for (const QString& d : drops) db.exec(d);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS tv_conform_log"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ux_wyzj_generated_payer"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_report_wyzj_without_receipt_named"));
    for (const char* trigger : {"receipt_holds_insert", "receipt_holds_update_new", "receipt_holds_update_old", "receipt_holds_delete",
                                "collection_unheld_insert", "collection_unheld_update", "collection_unheld_delete"}) {
        const QString on = QString::fromLatin1(trigger).startsWith(QLatin1String("receipt")) ? QStringLiteral("票据")
                                                                                             : QStringLiteral("WYZJ");
        db.exec(pg ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(QString::fromLatin1(trigger), on)
                   : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QString::fromLatin1(trigger)));
    }
    db.exec(QStringLiteral("DROP TABLE IF EXISTS tv_unheld_collections"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS tv_holding_receipts"));
    if (version < 20) {
        if (pg) {
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS wyzj_charge_month ON WYZJ"));
            db.exec(QStringLiteral("DROP STATISTICS IF EXISTS st_wyzj_charge_month"));
        } else {
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS wyzj_charge_month_insert"));
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS wyzj_charge_month_update"));
        }
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_wyzj_payer_item_valid_month"));
        db.exec(QStringLiteral("ALTER TABLE WYZJ DROP COLUMN 有效收费年月"));
    }
    if (pg) CompanyOlderPgCollation(db);
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_wyzj_generated_payer ON WYZJ (ZH_ID, (COALESCE(ZL_ID, 0)), ZJ_LX, ZJ_CNY) WHERE ") +
            kGeneratedRule);
    db.exec(QStringLiteral("CREATE INDEX ix_report_wyzj_without_receipt ON WYZJ (ZJ_SKRQ) "
                           "WHERE ZJ_SKRQ IS NOT NULL AND COALESCE(票据入库单编号, '') = '' AND COALESCE(发票号码, '') = ''"));
}

// ---- The other forms, as SQL over one table's rows ---------------------------------------

class CarriedForms {
public:
    CarriedForms(const CarriedOverForms& f, QString key) : f_(f), key_(std::move(key)) {}

    // The form a column gives a row: 0 .. count-1, or -1 for the row's own form. Each column
    // hashes the row's key with a salt of its own.
    QString pick(int salt, int count) const {
        // The high bits of a multiplicative hash of 32 bits, as 0 .. 999.
        const QString hash = QStringLiteral("((((%1 + %2) * 2654435761) % 4294967296) / 4294968)")
                                 .arg(key_)
                                 .arg(qint64(f_.seed) * 7919 + qint64(salt) * 104729);
        return QStringLiteral("(CASE WHEN %1 < %2 THEN %1 % %3 ELSE -1 END)").arg(hash).arg(f_.perMille).arg(count);
    }

    // A date: set, as "YYYY/MM/DD" or "YYYY-M-D" (a time after it kept); Null, as '' or ' '.
    QString date(const QString& c, int salt) const {
        const QString f = pick(salt, 2);
        const QString unpadded = QStringLiteral(
                                     "substr(%1, 1, 4) || '-' || CAST(CAST(substr(%1, 6, 2) AS INTEGER) AS TEXT) || '-' || "
                                     "CAST(CAST(substr(%1, 9, 2) AS INTEGER) AS TEXT) || substr(%1, 11)")
                                     .arg(c);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 THEN %1 WHEN %1 IS NULL THEN CASE WHEN %2 = 0 THEN '' ELSE ' ' END "
                              "WHEN %2 = 0 THEN replace(%1, '-', '/') ELSE %3 END")
            .arg(c, f, unpadded);
    }
    // Null as '' or ' ' (a column that holds no date but is Null where unset).
    QString blank(const QString& c, int salt) const {
        const QString f = pick(salt, 2);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 OR %1 IS NOT NULL THEN %1 WHEN %2 = 0 THEN '' ELSE ' ' END").arg(c, f);
    }
    // A receipt book: lower case, padded, or both; Null as ''.
    QString book(const QString& c, int salt) const {
        const QString f = pick(salt, 3);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 THEN %1 WHEN %1 IS NULL THEN '' WHEN %2 = 0 THEN lower(%1) "
                              "WHEN %2 = 1 THEN %1 || '  ' ELSE lower(%1) || ' ' END")
            .arg(c, f);
    }
    // A receipt number padded with one or three blanks; Null as '' or ' '.
    QString number(const QString& c, int salt) const {
        const QString f = pick(salt, 2);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 THEN %1 WHEN %1 IS NULL THEN CASE WHEN %2 = 0 THEN '' ELSE ' ' END "
                              "WHEN %2 = 0 THEN %1 || ' ' ELSE %1 || '   ' END")
            .arg(c, f);
    }
    // An office code: lower case, padded, or full-width.
    QString office(const QString& c, int salt) const {
        const QString f = pick(salt, 3);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 OR %1 IS NULL THEN %1 WHEN %2 = 0 THEN lower(%1) WHEN %2 = 1 THEN %1 || ' ' "
                              "ELSE %3 END")
            .arg(c, f, fullWidth(c));
    }
    // A charge item code: padded ('01 ') or full-width ('０１').
    QString item(const QString& c, int salt) const {
        const QString f = pick(salt, 2);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 OR %1 IS NULL THEN %1 WHEN %2 = 0 THEN %1 || ' ' ELSE %3 END").arg(c, f, fullWidth(c));
    }
    // A month with a blank before or after it.
    QString month(const QString& c, int salt) const {
        const QString f = pick(salt, 2);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 OR %1 IS NULL THEN %1 WHEN %2 = 0 THEN ' ' || %1 ELSE %1 || ' ' END").arg(c, f);
    }
    // An amount with three or four places that round to its fen: 20.01 as 20.005, 20.0149,
    // 20.0059 or 20.014 (-20.01 as -20.005 ...). The ten-thousandths are exact on PostgreSQL and
    // the nearest double on SQLite.
    QString amount(const QString& c, int salt) const {
        const QString f = pick(salt, 4);
        return QStringLiteral("%1 = CASE WHEN %2 < 0 OR %1 IS NULL THEN %1 ELSE (round(%1 * 10000) + CASE WHEN %1 < 0 THEN -1 ELSE 1 END "
                              "* CASE %2 WHEN 0 THEN -50 WHEN 1 THEN 49 WHEN 2 THEN -41 ELSE 40 END) / 10000.0 END")
            .arg(c, f);
    }

private:
    // The digits and the letter of the company's codes ("B1", "01") as their full-width selves.
    static QString fullWidth(const QString& c) {
        static const QString half = QStringLiteral("0123456789B");
        QString out = c;
        for (QChar ch : half)
            out = QStringLiteral("replace(%1, '%2', '%3')").arg(out, QString(ch), QString(QChar(ch.unicode() - u'0' + 0xFF10)));
        return out;
    }

    CarriedOverForms f_;
    QString key_;
};
}  // namespace

void MakeCompanyOlder(Db& db, int version) {
    {
        Transaction t(db);
        CompanyOlderLayout(db, version);
        db.exec(QStringLiteral("UPDATE schema_version SET version = ?"), {version});
        t.commit();
    }
    db.exec(QStringLiteral("ANALYZE"));
}

void WriteCarriedOverCompany(Db& db, const CarriedOverForms& forms) {
    {
        Transaction t(db);
        CompanyOlderLayout(db, 18);
        db.exec(QStringLiteral("DROP TABLE IF EXISTS schema_version"));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS tv_query_login"));
        // The indexes of the tables written stand aside meanwhile.
        QStringList names, indexes;
        for (const char* table : {"WYZJ", "票据", "票据开票数据", "WYDJ"}) indexes << BenchTableIndexes(db, QString::fromUtf8(table), &names);
        for (const QString& name : names) db.exec(QStringLiteral("DROP INDEX %1").arg(name));

        // The departments' register the logins read, which a company has (the generated one
        // names its departments in the offices alone).
        db.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT DISTINCT o.对应部门代号, o.对应部门代号 FROM 设置管理处 o "
                               "WHERE o.对应部门代号 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 职能部门new d WHERE d.职能部门编号 = o.对应部门代号)"));
        const CarriedForms w(forms, QStringLiteral("ZJ_ID"));
        db.exec(QStringLiteral("UPDATE WYZJ SET ")
                + QStringList{w.date(QStringLiteral("ZJ_SKRQ"), 1), w.date(QStringLiteral("ZJ_TKRQ"), 2),
                              w.date(QStringLiteral("ZJ_JZRQ"), 3), w.date(QStringLiteral("ZJ_TZRQ"), 4),
                              w.date(QStringLiteral("ZJ_BDRQ"), 5), w.number(QStringLiteral("发票号码"), 6),
                              w.book(QStringLiteral("票据入库单编号"), 7), w.office(QStringLiteral("GYD"), 8),
                              w.item(QStringLiteral("ZJ_LX"), 9), w.month(QStringLiteral("ZJ_CNY"), 10),
                              w.amount(QStringLiteral("ZJ_JE"), 11), w.amount(QStringLiteral("收入"), 12),
                              w.blank(QStringLiteral("退款凭证编号"), 13), w.number(QStringLiteral("ZJ_HM"), 14),
                              w.blank(QStringLiteral("凭证号码"), 15)}
                      .join(QStringLiteral(", ")));
        const CarriedForms r(forms, QStringLiteral("ID"));
        db.exec(QStringLiteral("UPDATE 票据 SET ")
                + QStringList{r.date(QStringLiteral("收款日期"), 21), r.date(QStringLiteral("开票日期"), 22),
                              r.date(QStringLiteral("作废日期"), 23), r.date(QStringLiteral("退票日期"), 24),
                              r.book(QStringLiteral("入库单编号"), 25), r.number(QStringLiteral("票据编号"), 26),
                              r.office(QStringLiteral("管理处"), 27), r.office(QStringLiteral("开票部门编号"), 28),
                              r.date(QStringLiteral("内换日期"), 29), r.number(QStringLiteral("内换票据编号"), 30),
                              r.book(QStringLiteral("对应调换票据入库单"), 35), r.number(QStringLiteral("对应调换票据编号"), 36),
                              r.book(QStringLiteral("被换票入库单编号"), 37), r.number(QStringLiteral("被换票票据编号"), 38),
                              r.blank(QStringLiteral("收款凭证编号"), 39), r.blank(QStringLiteral("税额凭证编号"), 40),
                              r.blank(QStringLiteral("退票凭证编号"), 42), r.blank(QStringLiteral("内换凭证编号"), 43)}
                      .join(QStringLiteral(", ")));
        db.exec(QStringLiteral("UPDATE 票据开票数据 SET ")
                + QStringList{r.book(QStringLiteral("入库单编号"), 31), r.number(QStringLiteral("票据编号"), 32),
                              r.item(QStringLiteral("收费项目代号"), 33), r.amount(QStringLiteral("金额"), 34)}
                      .join(QStringLiteral(", ")));
        db.exec(QStringLiteral("UPDATE WYDJ SET ") + r.item(QStringLiteral("DH"), 41));
        for (const QString& sql : indexes) db.exec(sql);
        t.commit();
    }
    db.exec(QStringLiteral("ANALYZE"));
}
