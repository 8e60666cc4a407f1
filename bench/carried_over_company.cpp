#include "carried_over_company.h"
#include "common/db.h"
#include "estate_generator.h"
#include "common/stored_forms.h"
#include <QElapsedTimer>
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

// One other form of a value: how the copy writes it (`write`, over the column's value %1) and
// how a bare UPDATE that knows it brings it back (`bring`, over the stored value %1). `onNull`:
// a form of Null; `money`: a form whose bringing could move money (recorded row by row).
struct CarriedForm {
    QString write, bring;
    bool onNull = false, money = false;
};

class CarriedForms {
public:
    CarriedForms(bool pg, const CarriedOverForms& f, QString key) : pg_(pg), f_(f), key_(std::move(key)) {}

    // The forms of a column of `form`; `registerOwn`: a register's own codes (all padded, as a
    // server of fixed-width columns pads them).
    QList<CarriedForm> formsOf(StoredForm form, bool registerOwn) const {
        const QString c13 = chars({13, 10}), tab = chars({9}), nbsp = chars({160}), zw = chars({8203}), ideo = chars({12288});
        const auto both = [](const QString& w, const QString& b, bool money = false) { return CarriedForm{w, b, false, money}; };
        const auto null = [](const QString& w, bool money = false) { return CarriedForm{w, QStringLiteral("NULL"), true, money}; };
        const QString dropLast = QStringLiteral("substr(%1, 1, length(%1) - 1)"), dropFirst = QStringLiteral("substr(%1, 2)");
        if (registerOwn) {
            if (form == StoredForm::Amount || form == StoredForm::Mark) return {};
            return {both(QStringLiteral("%1 || '  '"), QStringLiteral("substr(%1, 1, length(%1) - 2)"))};
        }
        switch (form) {
        case StoredForm::Day:
            return {both(QStringLiteral("replace(%1, '-', '/')"), QStringLiteral("replace(%1, '/', '-')")),
                    both(QStringLiteral("replace(%1, '-', '.')"), QStringLiteral("replace(%1, '.', '-')")),
                    both(QStringLiteral("%1 || ") + c13, QStringLiteral("substr(%1, 1, length(%1) - 2)")),
                    both(tab + QStringLiteral(" || %1"), dropFirst),
                    both(nbsp + QStringLiteral(" || %1"), dropFirst),
                    both(QStringLiteral("%1 || ") + zw, dropLast),
                    both(fullWidth(QStringLiteral("%1")), halfWidth(QStringLiteral("%1"))),
                    // "YYYYMMDD" (a time after it kept): a day read from another form.
                    both(QStringLiteral("substr(%1, 1, 4) || substr(%1, 6, 2) || substr(%1, 9)"),
                         QStringLiteral("substr(%1, 1, 4) || '-' || substr(%1, 5, 2) || '-' || substr(%1, 7)"), true),
                    null(QStringLiteral("''")), null(QStringLiteral("' '")), null(ideo),
                    null(QStringLiteral("'NULL'"), true), null(QStringLiteral("'0000-00-00'"), true)};
        case StoredForm::Month:
            return {both(QStringLiteral("substr(%1, 1, 4) || '-' || substr(%1, 5)"), QStringLiteral("replace(%1, '-', '')")),
                    both(QStringLiteral("' ' || %1"), dropFirst), both(QStringLiteral("%1 || ") + tab, dropLast),
                    both(fullWidth(QStringLiteral("%1")), halfWidth(QStringLiteral("%1"))),
                    both(QStringLiteral("substr(%1, 1, 4) || '/' || CAST(CAST(substr(%1, 5) AS INTEGER) AS TEXT)"),
                         QStringLiteral("substr(%1, 1, 4) || CASE WHEN length(%1) = 6 THEN '0' || substr(%1, 6) ELSE substr(%1, 6) END"), true),
                    null(QStringLiteral("''")), null(QStringLiteral("'NULL'"), true)};
        case StoredForm::Code:
            return {both(QStringLiteral("%1 || ' '"), dropLast), both(QStringLiteral("'  ' || %1"), QStringLiteral("substr(%1, 3)")),
                    both(fullWidth(QStringLiteral("%1")), halfWidth(QStringLiteral("%1"))),
                    both(QStringLiteral("%1 || ") + c13, QStringLiteral("substr(%1, 1, length(%1) - 2)")), both(zw + QStringLiteral(" || %1"), dropFirst),
                    // A code in another case, and one of digits without its leading zero:
                    // mapped to the registered code.
                    both(QStringLiteral("lower(%1)"), QStringLiteral("upper(%1)"), true),
                    both(QStringLiteral("CASE WHEN length(%1) = 2 AND substr(%1, 1, 1) = '0' AND substr(%1, 2, 1) BETWEEN '0' AND '9' THEN substr(%1, 2) ELSE %1 END"),
                         QStringLiteral("CASE WHEN length(%1) = 1 THEN '0' || %1 ELSE %1 END"), true),
                    null(QStringLiteral("''")), null(QStringLiteral("' '"))};
        case StoredForm::Number:
            return {both(QStringLiteral("%1 || ' '"), dropLast), both(QStringLiteral("%1 || ") + tab, dropLast),
                    both(QStringLiteral("%1 || ") + c13, QStringLiteral("substr(%1, 1, length(%1) - 2)")), both(nbsp + QStringLiteral(" || %1"), dropFirst),
                    both(QStringLiteral("%1 || ") + zw, dropLast), both(fullWidth(QStringLiteral("%1")), halfWidth(QStringLiteral("%1"))),
                    null(QStringLiteral("''")), null(QStringLiteral("' '")), null(QStringLiteral("'NULL'"), true)};
        case StoredForm::Amount: {
            // Three or four places that round to its fen (20.01 as 20.005, 20.0149, 20.0059 or
            // 20.014; a negative amount the mirror; 0 keeps its form), and on SQLite the amount as
            // text in full-width digits.
            QList<CarriedForm> out;
            for (int offset : {-50, 49, -41, 40})
                out << both(QStringLiteral("CASE WHEN %1 = 0 THEN %1 ELSE (round(%1 * 10000) + CASE WHEN %1 < 0 THEN -1 ELSE 1 END * (%2)) / 10000.0 END")
                                .arg(QStringLiteral("%1"), QString::number(offset)),
                            pg_ ? QStringLiteral("round(%1, 2)") : QStringLiteral("round(%1 + (CASE WHEN %1 < 0 THEN -0.000001 ELSE 0.000001 END), 2)"), true);
            if (!pg_)
                out << both(QStringLiteral("CASE WHEN %1 = 0 THEN %1 ELSE ") + fullWidth(QStringLiteral("printf('%.2f', %1)")) + QStringLiteral(" END"),
                            QStringLiteral("CAST(") + halfWidth(QStringLiteral("%1")) + QStringLiteral(" AS REAL)"), true);
            return out;
        }
        case StoredForm::Mark: return {null(QStringLiteral("''")), null(QStringLiteral("' '")), null(tab)};
        }
        return {};
    }

    // The form a column gives a row: 0 .. count-1 of `forms`, or -1 for the row's own form.
    // Rows come in runs of kRun keys (the rows another program wrote come in batches): each
    // column hashes the run with a salt of its own. Of the values out of form, one in
    // `moneyOneIn` takes a form that could move money.
    QString pick(int salt, const QList<CarriedForm>& forms, bool null) const {
        QList<int> plain, money;
        for (int i = 0; i < forms.size(); ++i)
            if (forms[i].onNull == null) (forms[i].money ? money : plain) << i;
        if (plain.isEmpty() && money.isEmpty()) return QStringLiteral("-1");
        const QString run = QStringLiteral("(%1 / %2)").arg(key_).arg(kRun);
        const auto hash = [&](int s) {
            return QStringLiteral("((((%1 + %2) * 2654435761) % 4294967296) / 4294968)").arg(run).arg(qint64(f_.seed) * 7919 + qint64(s) * 104729);
        };
        const QString which = hash(salt + 5000), lot = hash(salt + 9000);
        const auto choose = [&](const QList<int>& from) {
            QStringList whens;
            for (int i = 0; i < from.size(); ++i) whens << QStringLiteral("WHEN (%1) % %2 = %3 THEN %4").arg(which).arg(from.size()).arg(i).arg(from[i]);
            return QStringLiteral("CASE %1 END").arg(whens.join(u' '));
        };
        const QString inForm = QStringLiteral("%1 < %2").arg(hash(salt)).arg(f_.perMille);
        if (money.isEmpty()) return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE -1 END)").arg(inForm, choose(plain));
        const QString moneyLot = QStringLiteral("(%1) % %2 = 0").arg(lot).arg(std::max(1, f_.moneyOneIn));
        if (plain.isEmpty()) return QStringLiteral("(CASE WHEN %1 AND %2 THEN %3 ELSE -1 END)").arg(inForm, moneyLot, choose(money));
        return QStringLiteral("(CASE WHEN %1 THEN CASE WHEN %2 THEN %3 ELSE %4 END ELSE -1 END)").arg(inForm, moneyLot, choose(money), choose(plain));
    }

    // The column's assignment: the other form of its picked rows (`bring`: the bare UPDATE's).
    // `padAll`: every value padded (a register's own codes, a table without a key).
    QString assignment(const QString& column, StoredForm form, bool padAll, int salt, bool bring) const {
        const QList<CarriedForm> forms = formsOf(form, padAll);
        if (forms.isEmpty()) return {};
        // A form of Null is a constant: the column's name goes into the others alone.
        const auto over = [&](const QString& sql) { return sql.contains(QLatin1String("%1")) ? sql.arg(column) : sql; };
        QStringList whens;
        if (padAll) {
            whens << QStringLiteral("WHEN %1 IS NOT NULL THEN %2").arg(column, over(bring ? forms[0].bring : forms[0].write));
        } else {
            // The bare UPDATE finds the row's form by the same pick, made of the key: a form of
            // Null by its text (no value in form has it), before the forms of values.
            const QString onValue = pick(salt, forms, false), onNull = pick(salt, forms, true);
            for (int i = 0; i < forms.size(); ++i) {
                if (!forms[i].onNull) continue;
                const QString text = over(forms[i].write);
                whens << (bring ? QStringLiteral("WHEN %1 = %2 AND %3 = %4 THEN NULL").arg(column, text, onNull).arg(i)
                                : QStringLiteral("WHEN %1 IS NULL AND %2 = %3 THEN %4").arg(column, onNull).arg(i).arg(text));
            }
            for (int i = 0; i < forms.size(); ++i) {
                if (forms[i].onNull) continue;
                const QString value = over(bring ? forms[i].bring : forms[i].write);
                whens << QStringLiteral("WHEN %1 IS NOT NULL AND %2 = %3 THEN %4").arg(column, onValue).arg(i).arg(value);
            }
        }
        return QStringLiteral("%1 = CASE %2 ELSE %1 END").arg(column, whens.join(u' '));
    }

private:
    static constexpr int kRun = 32;
    QString chars(std::initializer_list<int> codes) const {
        QStringList parts;
        for (int c : codes) parts << QString::number(c);
        if (!pg_) return QStringLiteral("char(%1)").arg(parts.join(u','));
        QStringList chrs;
        for (int c : codes) chrs << QStringLiteral("chr(%1)").arg(c);
        return u'(' + chrs.join(QStringLiteral(" || ")) + u')';
    }
    // The digits and the capitals of the company's codes ("B1", "RB1-0", "D01") as their
    // full-width selves, and back.
    static QString fullWidth(const QString& c) { return widths(c, true); }
    static QString halfWidth(const QString& c) { return widths(c, false); }
    static QString widths(const QString& c, bool full) {
        static const QString half = QStringLiteral("0123456789BRD");
        QString out = c;
        for (QChar ch : half) {
            const QChar wide(ch.unicode() + 0xFEE0);
            out = QStringLiteral("replace(%1, '%2', '%3')").arg(out, QString(full ? ch : wide), QString(full ? wide : ch));
        }
        return out;
    }

    bool pg_;
    CarriedOverForms f_;
    QString key_;
};

// Each described table of the company with rows, with the assignments of its columns.
struct CarriedTable {
    QString table;
    QStringList writes, brings;
};

QList<CarriedTable> CarriedTables(Db& db, const CarriedOverForms& forms) {
    QList<CarriedTable> out;
    int salt = 0;
    for (const StoredTable& t : StoredTables()) {
        const QString table = QString::fromUtf8(t.table);
        if (!db.tableExists(table) || !db.exists(QStringLiteral("SELECT 1 FROM %1").arg(table))) continue;
        const QStringList present = db.tableColumns(table);
        const QString key = t.key ? QString::fromUtf8(t.key) : QStringLiteral("0");
        const CarriedForms f(db.dialect().isPostgres(), forms, key);
        CarriedTable ct{table, {}, {}};
        for (const StoredColumn* c : StoredColumnsOf(table)) {
            const QString column = QString::fromUtf8(c->column);
            ++salt;
            if (!present.contains(column, Qt::CaseInsensitive)) continue;
            bool own = false;
            if (c->form == StoredForm::Code)
                for (const StoredRegisterSource& s : StoredRegisterOf(c->reg).sources) own = own || (qstrcmp(s.table, c->table) == 0 && qstrcmp(s.code, c->column) == 0);
            // A table without a key (its rows are few: registers, closed periods) is padded whole.
            const bool padAll = own || !t.key;
            const QString w = f.assignment(column, c->form, padAll, salt, false), b = f.assignment(column, c->form, padAll, salt, true);
            if (w.isEmpty()) continue;
            ct.writes << w;
            ct.brings << b;
        }
        if (!ct.writes.isEmpty()) out << ct;
    }
    return out;
}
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
        for (const char* record : {"tv_conform_counts", "tv_conform_runs"}) db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromUtf8(record)));
        // The departments' register the logins read, which a company has (the generated one
        // names its departments in the offices alone), its closed periods, and renovation fees.
        db.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT DISTINCT o.对应部门代号, o.对应部门代号 FROM 设置管理处 o "
                               "WHERE o.对应部门代号 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 职能部门new d WHERE d.职能部门编号 = o.对应部门代号)"));
        db.exec(QStringLiteral("INSERT INTO 封帐 (管理处, 封帐年月) SELECT GYD_DH, '202312' FROM 设置管理处 WHERE GYD_DH IS NOT NULL"));
        db.exec(QStringLiteral("INSERT INTO 装修收款 (装修ID, 收费项目, 收费项目代号, 数量, 单价, 金额, 收款日期, 处理结束) "
                               "SELECT y.ZH_ID, '装修押金', '01', 1, 500, 500, '2024-03-15', 0 FROM 业主表 y WHERE y.ZH_ID % 50 = 0"));
        // The indexes of the tables written stand aside meanwhile.
        const QList<CarriedTable> tables = CarriedTables(db, forms);
        QStringList names, indexes;
        for (const CarriedTable& c : tables) indexes << BenchTableIndexes(db, c.table, &names);
        for (const QString& name : names) db.exec(QStringLiteral("DROP INDEX %1").arg(name));
        for (const CarriedTable& c : tables) db.exec(QStringLiteral("UPDATE %1 SET %2").arg(c.table, c.writes.join(QStringLiteral(", "))));
        for (const QString& sql : indexes) db.exec(sql);
        t.commit();
    }
    db.exec(QStringLiteral("ANALYZE"));
}

double BringCarriedOverCompanyBare(Db& db, const CarriedOverForms& forms) {
    QElapsedTimer clock;
    clock.start();
    Transaction t(db);
    for (const CarriedTable& c : CarriedTables(db, forms)) db.exec(QStringLiteral("UPDATE %1 SET %2").arg(c.table, c.brings.join(QStringLiteral(", "))));
    t.commit();
    return clock.elapsed() / 1000.0;
}
