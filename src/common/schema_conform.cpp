#include "common/schema_conform.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/money.h"
#include "common/session.h"
#include "common/stored_forms.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <optional>

namespace {
const QString kConformLeftPrefix = QStringLiteral("未整理：");
// Why a value that its form alone would bring is left with its row.
const QString kConformWhyPairTaken = QStringLiteral("会与另一张票据的本号和票号相同");
const QString kConformWhyRegisterTaken = QStringLiteral("去掉空格后与另一个登记的代码相同");
const QString kConformWhyHeldReceipt = QStringLiteral("所属的票据未整理，随之保留");
const QString kConformWhyTwoReceipts = QStringLiteral("可能属于两张票据，不能确定是哪一张");
const QString kConformWhyRowTaken = QStringLiteral("整理后会与另一行重复");
// The rule of an amount brought in a closed period, after the rounding's own.
const QString kConformClosedRule = QStringLiteral("（已封帐期间，其合计随之改变）");

QString U(const char* s) { return QString::fromUtf8(s); }

QString Quoted(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

bool HasColumn(const QStringList& columns, const QString& column) { return columns.contains(column, Qt::CaseInsensitive); }

// The kinds of a value's entry in its column's map.
enum ConformMapKind { kConformMapNotation = 1, kConformMapMoney = 2, kConformMapLeft = 3 };

// ---- The forms as SQL -------------------------------------------------------------------------

// PostgreSQL's day of the program's form (Feb 29 is looked at apart, as any other value).
const char* const kConformPgDay =
    "^(?!0000)[0-9]{4}-(?:(?:0[1-9]|1[0-2])-(?:0[1-9]|1[0-9]|2[0-8])|(?:0[13-9]|1[0-2])-(?:29|30)|(?:0[13578]|1[02])-31)"
    "(?: (?:[01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9])?$";
const char* const kConformPgMonth = "^(?!0000)[0-9]{4}(?:0[1-9]|1[0-2])$";

// A test, cheaper than the form's own, that is true of every value out of form (and of a few
// that turn out to be in it): the upgrade looks at these values alone, and the triggers call
// their function for these alone. `codes`: a table of the register's codes in form.
QString ConformMayBeOutOfForm(bool pg, const StoredColumn& c, const QString& x, const QString& codes) {
    switch (c.form) {
    case StoredForm::Day:
        return pg ? QStringLiteral("(%1 IS NOT NULL AND %1 !~ '%2')").arg(x, U(kConformPgDay))
                  // SQLite's date() and datetime() write a real day (and time) as the form does.
                  : QStringLiteral("(%1 IS NOT NULL AND NOT COALESCE(%1 >= '0001' AND %1 IN (date(%1, '+0 days'), datetime(%1, '+0 days')), 0))").arg(x);
    case StoredForm::Month:
        return pg ? QStringLiteral("(%1 IS NOT NULL AND %1 !~ '%2')").arg(x, U(kConformPgMonth))
                  : QStringLiteral("(%1 IS NOT NULL AND NOT COALESCE(%1 GLOB '[0-9][0-9][0-9][0-9][01][0-9]' AND substr(%1, 5, 2) "
                                   "BETWEEN '01' AND '12' AND %1 >= '0001', 0))")
                        .arg(x);
    case StoredForm::Code:
        return pg ? QStringLiteral("(%1 IS NOT NULL AND (%1) COLLATE \"C\" NOT IN (SELECT r.code FROM %2 r))").arg(x, codes)
                  : QStringLiteral("(%1 IS NOT NULL AND %1 NOT IN (SELECT r.code FROM %2 r))").arg(x, codes);
    case StoredForm::Number:
        return pg ? QStringLiteral("(%1 IS NOT NULL AND (%1 !~ '^[!-~]+$' OR upper(%1) = 'NULL'))").arg(x)
                  : QStringLiteral("(%1 IS NOT NULL AND (%1 = '' OR %1 GLOB '*[^!-~]*' OR upper(%1) = 'NULL'))").arg(x);
    case StoredForm::Amount:
        return pg ? QStringLiteral("(%1 IS NOT NULL AND %1 <> round(%1, 2))").arg(x)
                  : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) NOT IN ('integer', 'real') OR abs(%1 * 100 - round(%1 * 100)) > 0.00001))").arg(x);
    case StoredForm::Mark:
        return pg ? QStringLiteral("(%1 IS NOT NULL AND %1 !~ '[!-~]')").arg(x) : QStringLiteral("(%1 IS NOT NULL AND %1 NOT GLOB '*[!-~]*')").arg(x);
    }
    return QStringLiteral("FALSE");
}

bool ConformIsRegisterSource(const StoredColumn& c) {
    if (c.form != StoredForm::Code) return false;
    for (const StoredRegisterSource& s : StoredRegisterOf(c.reg).sources)
        if (qstrcmp(s.table, c.table) == 0 && qstrcmp(s.code, c.column) == 0) return true;
    return false;
}

// The unique keys over described columns that a bringing could make two rows share (the
// receipts' book and number apart; the generated rows' guard is made again after the upgrade).
struct ConformUniqueKey {
    const char* table;
    const char* key;
    std::vector<const char*> parts;  // columns or expressions over t
    const char* where;
};
const ConformUniqueKey kConformUniqueKeys[] = {
    {"WYDJ", "ID", {"ZH_ID", "DH", "COALESCE(t.ZL_ID, 0)"}, "t.Histroy = 0"},
    {"WYZJ_TZ", "TZ_ID", {"S_ID", "TZ_LX"}, "t.Histroy = 0"},
    {"单元抄表信息", "ID", {"设置ID", "年月"}, "t.设置ID IS NOT NULL"},
    {"单元抄表信息", "ID", {"管理处", "表具种类", "表具编号", "年月"}, "t.设置ID IS NULL"},
    {"公寓电梯分摊段号设置", "ID", {"管理处", "段号"}, "TRUE"},
    {"设置管理处资料", "ID", {"管理处", "文件名"}, "TRUE"},
};

// ---- The bringing to form ------------------------------------------------------------------

// One described column's map: each distinct value out of form, what it becomes and why.
struct ConformColumnMap {
    const StoredColumn* column = nullptr;
    QString name;  // the temp table
    qint64 entries = 0, brought = 0, left = 0;
};

class Conformer {
public:
    Conformer(Db& db, ConformRun& run) : db_(db), pg_(db.dialect().isPostgres()), run_(run) {}

    void run() {
        temp(QStringLiteral("tv_conform_hold"));
        db_.exec(db_.dialect().fill(QStringLiteral("CREATE TEMP TABLE tv_conform_hold (tbl TEXT, col TEXT, k BIGINT, why TEXT)")));
        for (const StoredRegisterInfo& r : StoredRegisters()) bringRegister(r);
        for (const StoredTable& t : StoredTables()) mapTable(t);
        db_.exec(QStringLiteral("CREATE INDEX ix_tv_conform_hold ON tv_conform_hold (tbl, col, k)"));
        holdPairs();
        for (const ConformUniqueKey& u : kConformUniqueKeys) holdUnique(u);
        // A row held for two reasons is recorded once, for the first.
        db_.exec(pg_ ? QStringLiteral("DELETE FROM tv_conform_hold a USING tv_conform_hold b WHERE a.tbl = b.tbl AND a.col = b.col AND a.k = b.k "
                                      "AND a.ctid > b.ctid")
                     : QStringLiteral("DELETE FROM tv_conform_hold WHERE rowid NOT IN (SELECT MIN(rowid) FROM tv_conform_hold GROUP BY tbl, col, k)"));
        if (pg_) db_.exec(QStringLiteral("ANALYZE tv_conform_hold"));
        for (const StoredTable& t : StoredTables()) {
            if (!tables_.contains(U(t.table))) continue;
            record(t);
            apply(t);
        }
        markClosedPeriods();
        for (const QString& name : temps_) db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db_.dialect().tempTable(name)));
    }

private:
    void temp(const QString& name) {
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db_.dialect().tempTable(name)));
        if (!temps_.contains(name)) temps_ << name;
    }
    // Texts compared by bytes, whatever the columns' collation.
    QString bytes(const QString& x) const { return pg_ ? QStringLiteral("(%1) COLLATE \"C\"").arg(x) : x; }
    QString same(const QString& a, const QString& b) const { return QStringLiteral("%1 = %2").arg(bytes(a), bytes(b)); }
    QString keyText(const StoredTable& t, const QString& alias) const {
        if (t.key) return QStringLiteral("CAST(%1.%2 AS TEXT)").arg(alias, U(t.key));
        return pg_ ? QStringLiteral("CAST(%1.ctid AS TEXT)").arg(alias) : QStringLiteral("CAST(%1.rowid AS TEXT)").arg(alias);
    }
    // A key the record can give as ranges: the table's own, or SQLite's row number.
    QString keyNumber(const StoredTable& t, const QString& alias) const {
        if (t.key) return QStringLiteral("%1.%2").arg(alias, U(t.key));
        return pg_ ? QString() : QStringLiteral("%1.rowid").arg(alias);
    }
    const ConformColumnMap* mapOf(const QString& table, const QString& column) const {
        const auto it = maps_.constFind(table + u'.' + column);
        return it == maps_.constEnd() ? nullptr : &*it;
    }

    // The register's codes: each brought by its notation where no other code is the one it
    // becomes; the codes in form are a table for the cheap test of the columns that refer to
    // them.
    void bringRegister(const StoredRegisterInfo& info) {
        struct Stored {
            const StoredColumn* column;
            QString code;
        };
        QList<Stored> stored;
        for (const StoredRegisterSource& s : info.sources) {
            const QString table = U(s.table), column = U(s.code);
            if (!db_.tableExists(table) || !HasColumn(db_.tableColumns(table), column)) continue;
            const StoredColumn* c = FindStoredColumn(table, column);
            QSqlQuery q = db_.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table));
            while (q.next()) stored.append({c, q.value(0).toString()});
        }
        QHash<QString, QStringList> byFinal;  // what each code becomes -> the codes that become it
        QHash<QString, CleanedText> cleaned;
        for (const Stored& s : stored) {
            const CleanedText c = CleanStoredText(s.code);
            cleaned.insert(s.code, c);
            const QString final = c.text.isEmpty() ? s.code : c.text;
            if (!byFinal[final].contains(s.code)) byFinal[final] << s.code;
        }
        for (const QString& f : info.fixed)
            if (!byFinal[f].contains(f)) byFinal[f] << f;
        QHash<QString, QString> renamed;
        QStringList codes;
        QHash<QString, FormCheck> checks;
        for (auto it = byFinal.constBegin(); it != byFinal.constEnd(); ++it) {
            for (const QString& code : it.value()) {
                if (code == it.key()) {
                    codes << code;
                    continue;
                }
                if (it.value().size() > 1) {
                    codes << code;  // left: another code is the one it would become
                    FormCheck f;
                    f.outcome = FormOutcome::Left;
                    f.why = kConformWhyRegisterTaken;
                    checks.insert(code, f);
                    continue;
                }
                renamed.insert(code, it.key());
                codes << it.key();
                const CleanedText& c = cleaned[code];
                QStringList rules;
                if (c.invisible) rules << kRuleInvisible;
                if (c.fullWidth) rules << kRuleFullWidth;
                if (c.padding) rules << kRulePadding;
                FormCheck f;
                f.outcome = FormOutcome::Brought;
                f.value = it.key();
                f.notation = true;
                f.rule = rules.join(QStringLiteral("、"));
                checks.insert(code, f);
            }
        }
        codes_[int(info.reg)] = RegisterCodes(codes, renamed, info.reg);
        // The table of the codes in form, for the cheap test.
        const QString table = QStringLiteral("tv_conform_reg_%1").arg(U(info.slug));
        temp(table);
        db_.exec(db_.dialect().fill(QStringLiteral("CREATE TEMP TABLE %1 (code TEXT)").arg(table)));
        QStringList inForm = codes;
        inForm.removeDuplicates();
        QJsonArray rows;
        for (const QString& c : inForm) rows.append(QJsonArray{c});
        insertJson(table, {QStringLiteral("code")}, {}, rows);
        db_.exec(QStringLiteral("CREATE INDEX ix_%1 ON %1 (code)").arg(table));
        // The register's own columns: their map.
        for (const StoredRegisterSource& s : info.sources) {
            const QString t = U(s.table), column = U(s.code);
            const StoredColumn* c = FindStoredColumn(t, column);
            if (!c || !db_.tableExists(t) || !HasColumn(db_.tableColumns(t), column)) continue;
            QVariantList values;
            for (const Stored& st : stored)
                if (st.column == c) values << st.code;
            makeMap(*c, values, [&](const QVariant& v) { return checks.value(v.toString()); });
        }
    }

    // The map of each described column of `t` that is not a register's own.
    void mapTable(const StoredTable& t) {
        const QString table = U(t.table);
        if (!db_.tableExists(table)) return;
        if (t.key && !HasColumn(db_.tableColumns(table), U(t.key))) return;
        tables_ << table;
        const QStringList present = db_.tableColumns(table);
        for (const StoredColumn* c : StoredColumnsOf(table)) {
            if (!HasColumn(present, U(c->column)) || ConformIsRegisterSource(*c)) continue;
            const QString x = QStringLiteral("t.") + U(c->column);
            const QString codes = c->form == StoredForm::Code ? QStringLiteral("tv_conform_reg_%1").arg(U(StoredRegisterOf(c->reg).slug)) : QString();
            const bool amount = c->form == StoredForm::Amount;
            const QString value = pg_ && amount ? QStringLiteral("CAST(%1 AS TEXT)").arg(x) : x;
            const RegisterCodes* registered = c->form == StoredForm::Code ? &codes_[int(c->reg)] : nullptr;
            // The distinct values alone are held (a streamed read: no rows kept by the driver).
            QVariantList values;
            {
                StreamedQuery q = db_.execStreamed(QStringLiteral("SELECT DISTINCT %1 FROM %2 t WHERE %3").arg(value, table, ConformMayBeOutOfForm(pg_, *c, x, codes)));
                while (q.next()) values << q.value(0);
            }
            makeMap(*c, values, [&](const QVariant& v) {
                return CheckStoredForm(c->form, pg_ && amount ? QVariant::fromValue(Money::Parse(v.toString())) : v, registered);
            });
        }
    }

    // Rows into a temp table through one JSON text a batch (a statement binds a bounded number
    // of values). `types`: the type PostgreSQL casts each column's text to (empty: text).
    void insertJson(const QString& table, const QStringList& columns, const QStringList& types, const QJsonArray& rows) {
        constexpr int kBatch = 4000;
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) {
            if (pg_) values << (types.value(i).isEmpty() ? QStringLiteral("j->>%1").arg(i) : QStringLiteral("CAST(j->>%1 AS %2)").arg(i).arg(types.value(i)));
            else values << QStringLiteral("json_extract(j.value, '$[%1]')").arg(i);
        }
        const QString sql = pg_ ? QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM json_array_elements(CAST(? AS json)) j")
                                : QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM json_each(?) j");
        const QString insert = sql.arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        for (qsizetype at = 0; at < rows.size(); at += kBatch) {
            QJsonArray batch;
            for (qsizetype i = at; i < std::min<qsizetype>(rows.size(), at + kBatch); ++i) batch.append(rows[i]);
            db_.exec(insert, {QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact))});
        }
    }

    static QJsonValue Json(const QVariant& v, bool pg) {
        if (!v.isValid() || v.isNull()) return QJsonValue(QJsonValue::Null);
        if (v.userType() == qMetaTypeId<Money>()) {
            const Money m = v.value<Money>();
            return pg ? QJsonValue(m.toString(4)) : QJsonValue(m.toDouble());
        }
        switch (v.typeId()) {
        case QMetaType::Double: return QJsonValue(v.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong: return QJsonValue(v.toLongLong());
        default: return QJsonValue(v.toString());
        }
    }

    // The map of a column: each of `values` that `check` finds out of form, written a batch at a
    // time (a company's distinct values out of form may be many).
    void makeMap(const StoredColumn& c, const QVariantList& values, const std::function<FormCheck(const QVariant&)>& check) {
        const QString table = U(c.table), column = U(c.column);
        const bool amount = c.form == StoredForm::Amount;
        const QStringList columns{QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("kind"), QStringLiteral("rule"), QStringLiteral("why")};
        const QStringList types{amount ? QStringLiteral("NUMERIC") : QString(), amount ? QStringLiteral("NUMERIC") : QString(), QStringLiteral("INTEGER")};
        ConformColumnMap m;
        m.column = &c;
        QJsonArray rows;
        const auto flush = [&] {
            if (rows.isEmpty()) return;
            if (m.name.isEmpty()) {
                m.name = QStringLiteral("tv_conform_map_%1").arg(maps_.size() + 1);
                temp(m.name);
                // The map's values take the column's type (and on PostgreSQL its collation).
                db_.exec(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT t.%2 AS o, t.%2 AS n, CAST(NULL AS INTEGER) AS kind, CAST(NULL AS TEXT) AS rule, "
                                        "CAST(NULL AS TEXT) AS why FROM %3 t WHERE 1 = 0")
                             .arg(m.name, column, table));
            }
            insertJson(m.name, columns, types, rows);
            rows = QJsonArray();
        };
        for (const QVariant& o : values) {
            const FormCheck f = check(o);
            if (f.inForm()) continue;
            const int kind = f.left() ? kConformMapLeft : f.notation ? kConformMapNotation : kConformMapMoney;
            rows.append(QJsonArray{Json(o, pg_), f.left() ? QJsonValue(QJsonValue::Null) : Json(f.value, pg_), kind,
                                   f.left() ? FormHint(c.form) : f.rule, f.why});
            ++m.entries;
            if (rows.size() >= 4000) flush();
        }
        flush();
        if (m.name.isEmpty()) return;
        db_.exec(QStringLiteral("CREATE INDEX ix_%1 ON %1 (o)").arg(m.name));
        if (pg_) db_.exec(QStringLiteral("ANALYZE %1").arg(m.name));
        maps_.insert(table + u'.' + column, m);
    }

    // A receipt whose book and number, brought, would be another receipt's is left with both;
    // each pair that refers to a receipt left so stays with it, and one that could now be of
    // either of two receipts is left as well.
    void holdPairs() {
        const std::span<const StoredPair> pairs = StoredPairs();
        const StoredPair& own = pairs[0];
        const ConformColumnMap* book = mapOf(U(own.table), U(own.book));
        const ConformColumnMap* number = mapOf(U(own.table), U(own.number));
        if (!book && !number) return;
        temp(QStringLiteral("tv_conform_pair"));
        const QString bookJoin = book ? QStringLiteral("LEFT JOIN %1 mb ON mb.o = t.%2 AND mb.kind IN (1, 2)").arg(book->name, U(own.book)) : QString();
        const QString numberJoin = number ? QStringLiteral("LEFT JOIN %1 mn ON mn.o = t.%2 AND mn.kind IN (1, 2)").arg(number->name, U(own.number)) : QString();
        const QString b = book ? QStringLiteral("CASE WHEN mb.o IS NOT NULL THEN mb.n ELSE t.%1 END").arg(U(own.book)) : QStringLiteral("t.") + U(own.book);
        const QString n = number ? QStringLiteral("CASE WHEN mn.o IS NOT NULL THEN mn.n ELSE t.%1 END").arg(U(own.number)) : QStringLiteral("t.") + U(own.number);
        QStringList moved;
        if (book) moved << QStringLiteral("mb.o IS NOT NULL");
        if (number) moved << QStringLiteral("mn.o IS NOT NULL");
        db_.exec(QStringLiteral("CREATE TEMP TABLE tv_conform_pair AS SELECT t.ID AS k, %1 AS ob, %2 AS onum, %3 AS b, %4 AS n, %3 AS wb, %4 AS wn, "
                                "CASE WHEN %5 THEN 1 ELSE 0 END AS moved, 0 AS held FROM %6 t %7 %8")
                     .arg(bytes(QStringLiteral("t.") + U(own.book)), bytes(QStringLiteral("t.") + U(own.number)), bytes(b), bytes(n),
                          moved.join(QStringLiteral(" OR ")), U(own.table), bookJoin, numberJoin));
        db_.exec(QStringLiteral("CREATE INDEX ix_tv_conform_pair ON tv_conform_pair (b, n)"));
        db_.exec(QStringLiteral("CREATE INDEX ix_tv_conform_pair_old ON tv_conform_pair (ob, onum)"));
        if (pg_) db_.exec(QStringLiteral("ANALYZE tv_conform_pair"));
        temp(QStringLiteral("tv_conform_taken"));
        db_.exec(db_.dialect().fill(QStringLiteral("CREATE TEMP TABLE tv_conform_taken (k BIGINT)")));
        // Holding one receipt keeps its pair as it stands, which may meet another's: again
        // until none.
        for (;;) {
            db_.exec(QStringLiteral("DELETE FROM tv_conform_taken"));
            db_.exec(QStringLiteral("INSERT INTO tv_conform_taken (k) SELECT p.k FROM tv_conform_pair p WHERE p.moved = 1 AND EXISTS "
                                    "(SELECT 1 FROM tv_conform_pair o WHERE o.k <> p.k AND o.b = p.b AND o.n = p.n)"));
            if (!db_.exists(QStringLiteral("SELECT 1 FROM tv_conform_taken"))) break;
            db_.exec(QStringLiteral("UPDATE tv_conform_pair SET held = 1, moved = 0, b = ob, n = onum WHERE k IN (SELECT k FROM tv_conform_taken)"));
        }
        for (const char* column : {own.book, own.number})
            if (mapOf(U(own.table), U(column)))
                db_.exec(QStringLiteral("INSERT INTO tv_conform_hold (tbl, col, k, why) SELECT ?, ?, k, ? FROM tv_conform_pair WHERE held = 1"),
                         {U(own.table), U(column), kConformWhyPairTaken});
        if (!db_.exists(QStringLiteral("SELECT 1 FROM tv_conform_pair WHERE held = 1"))) return;
        // The pairs that refer to receipts.
        for (size_t i = 1; i < pairs.size(); ++i) {
            const StoredPair& p = pairs[i];
            const StoredTable* t = FindStoredTable(U(p.table));
            const ConformColumnMap* rb = mapOf(U(p.table), U(p.book));
            const ConformColumnMap* rn = mapOf(U(p.table), U(p.number));
            if (!t || !t->key || (!rb && !rn)) continue;
            const QString ob = QStringLiteral("t.") + U(p.book), on = QStringLiteral("t.") + U(p.number);
            const QString nb = rb ? QStringLiteral("CASE WHEN rb.o IS NOT NULL THEN rb.n ELSE %1 END").arg(ob) : ob;
            const QString nn = rn ? QStringLiteral("CASE WHEN rn.o IS NOT NULL THEN rn.n ELSE %1 END").arg(on) : on;
            QStringList joins, moves;
            if (rb) {
                joins << QStringLiteral("LEFT JOIN %1 rb ON rb.o = %2 AND rb.kind IN (1, 2)").arg(rb->name, ob);
                moves << QStringLiteral("rb.o IS NOT NULL");
            }
            if (rn) {
                joins << QStringLiteral("LEFT JOIN %1 rn ON rn.o = %2 AND rn.kind IN (1, 2)").arg(rn->name, on);
                moves << QStringLiteral("rn.o IS NOT NULL");
            }
            const QString ofHeld = QStringLiteral("EXISTS (SELECT 1 FROM tv_conform_pair h WHERE h.held = 1 AND h.ob = %1 AND h.onum = %2)").arg(bytes(ob), bytes(on));
            const QString contested = QStringLiteral("(EXISTS (SELECT 1 FROM tv_conform_pair h WHERE h.held = 1 AND h.wb = %1 AND h.wn = %2) AND NOT EXISTS "
                                                     "(SELECT 1 FROM tv_conform_pair h WHERE h.ob = %3 AND h.onum = %4))")
                                          .arg(bytes(nb), bytes(nn), bytes(ob), bytes(on));
            for (const char* column : {p.book, p.number}) {
                if (!mapOf(U(p.table), U(column))) continue;
                db_.exec(QStringLiteral("INSERT INTO tv_conform_hold (tbl, col, k, why) SELECT ?, ?, t.%1, CASE WHEN %2 THEN ? ELSE ? END FROM %3 t %4 "
                                        "WHERE (%5) AND (%2 OR %6)")
                             .arg(U(t->key), ofHeld, U(p.table), joins.join(u' '), moves.join(QStringLiteral(" OR ")), contested),
                         {U(p.table), U(column), kConformWhyHeldReceipt, kConformWhyTwoReceipts});
            }
        }
    }

    // Rows that a unique key would find twice once brought are left with the columns brought.
    void holdUnique(const ConformUniqueKey& u) {
        const QString table = U(u.table);
        if (!tables_.contains(table)) return;
        const QStringList present = db_.tableColumns(table);
        QStringList finals, moves, joins, described;
        int i = 0;
        for (const char* part : u.parts) {
            const QString name = U(part);
            const bool column = !name.contains(u'(');
            if (column && !HasColumn(present, name)) return;
            const ConformColumnMap* m = column ? mapOf(table, name) : nullptr;
            if (!m) {
                finals << QStringLiteral("%1 AS f%2").arg(column ? QStringLiteral("t.") + name : name).arg(i++);
                continue;
            }
            const QString alias = QStringLiteral("m%1").arg(i);
            joins << QStringLiteral("LEFT JOIN %1 %2 ON %2.o = t.%3 AND %2.kind IN (1, 2) AND NOT EXISTS (SELECT 1 FROM tv_conform_hold h WHERE h.tbl = '%4' "
                                    "AND h.col = '%3' AND h.k = t.%5)")
                         .arg(m->name, alias, name, table, U(u.key));
            finals << QStringLiteral("CASE WHEN %1.o IS NOT NULL THEN %1.n ELSE t.%2 END AS f%3").arg(alias, name).arg(i);
            moves << QStringLiteral("%1.o IS NOT NULL").arg(alias);
            described << name;
            ++i;
        }
        if (moves.isEmpty()) return;
        temp(QStringLiteral("tv_conform_unique"));
        db_.exec(QStringLiteral("CREATE TEMP TABLE tv_conform_unique AS SELECT t.%1 AS k, %2, CASE WHEN %3 THEN 1 ELSE 0 END AS moved FROM %4 t %5 WHERE %6")
                     .arg(U(u.key), finals.join(QStringLiteral(", ")), moves.join(QStringLiteral(" OR ")), table, joins.join(u' '), U(u.where)));
        QStringList equal, parts, whole;
        for (int f = 0; f < i; ++f) {
            equal << QStringLiteral("d.f%1 = p.f%1").arg(f);
            parts << QStringLiteral("f%1").arg(f);
            whole << QStringLiteral("f%1 IS NOT NULL").arg(f);  // a Null in the key is never the same row's
        }
        temp(QStringLiteral("tv_conform_taken"));
        db_.exec(db_.dialect().fill(QStringLiteral("CREATE TEMP TABLE tv_conform_taken (k BIGINT)")));
        QStringList reset;
        for (int f = 0; f < int(u.parts.size()); ++f) {
            const QString name = U(u.parts[size_t(f)]);
            if (described.contains(name)) reset << QStringLiteral("f%1 = (SELECT t.%2 FROM %3 t WHERE t.%4 = tv_conform_unique.k)").arg(f).arg(name, table, U(u.key));
        }
        for (;;) {
            db_.exec(QStringLiteral("DELETE FROM tv_conform_taken"));
            db_.exec(QStringLiteral("INSERT INTO tv_conform_taken (k) SELECT p.k FROM tv_conform_unique p JOIN (SELECT %1 FROM tv_conform_unique "
                                    "WHERE %2 GROUP BY %1 HAVING COUNT(*) > 1) d ON %3 WHERE p.moved = 1")
                         .arg(parts.join(QStringLiteral(", ")), whole.join(QStringLiteral(" AND ")), equal.join(QStringLiteral(" AND "))));
            if (!db_.exists(QStringLiteral("SELECT 1 FROM tv_conform_taken"))) break;
            for (const QString& name : described)
                db_.exec(QStringLiteral("INSERT INTO tv_conform_hold (tbl, col, k, why) SELECT ?, ?, k, ? FROM tv_conform_taken"), {table, name, kConformWhyRowTaken});
            db_.exec(QStringLiteral("UPDATE tv_conform_unique SET moved = 0, %1 WHERE k IN (SELECT k FROM tv_conform_taken)").arg(reset.join(QStringLiteral(", "))));
        }
    }

    // A column's map beside its table, the table read first (SQLite's planner knows nothing of a
    // temp table's rows; the map is looked up by its index on o).
    QString mapJoin(const QString& map) const { return (pg_ ? QStringLiteral("JOIN %1 m ON TRUE") : QStringLiteral("CROSS JOIN %1 m")).arg(map); }

    QString holdJoin(const StoredTable& t, const QString& column, const QString& alias) const {
        if (!t.key) return QString();
        return QStringLiteral("LEFT JOIN tv_conform_hold %1 ON %1.tbl = '%2' AND %1.col = '%3' AND %1.k = t.%4").arg(alias, U(t.table), column, U(t.key));
    }

    // The record of each column's values: a row for each change that could move money and each
    // value left; the changes of notation counted by rule, with the keys they cover.
    void record(const StoredTable& t) {
        const QString table = U(t.table);
        for (const StoredColumn* c : StoredColumnsOf(table)) {
            ConformColumnMap* m = maps_.contains(table + u'.' + U(c->column)) ? &maps_[table + u'.' + U(c->column)] : nullptr;
            if (!m) continue;
            const QString column = U(c->column);
            const QString hold = holdJoin(t, column, QStringLiteral("h"));
            const QString held = t.key ? QStringLiteral("h.k IS NOT NULL") : QStringLiteral("1 = 0");
            db_.exec(QStringLiteral("INSERT INTO tv_conform_log (整理时间, 数据表, 主键, 列, 原值, 新值, 结果, 规则) "
                                    "SELECT ?, ?, %1, ?, CAST(t.%2 AS TEXT), CASE WHEN m.kind = 3 OR %3 THEN NULL ELSE CAST(m.n AS TEXT) END, "
                                    "CASE WHEN m.kind = 3 THEN ? || m.why WHEN %3 THEN ? || %4 ELSE ? END, m.rule "
                                    "FROM %5 t %6 %7 WHERE %8 AND (m.kind IN (2, 3) OR %3)")
                         .arg(keyText(t, QStringLiteral("t")), column, held, t.key ? QStringLiteral("h.why") : QStringLiteral("''"), table,
                              mapJoin(m->name), hold, QStringLiteral("m.o = t.") + column),
                     {run_.time, table, column, kConformLeftPrefix, kConformLeftPrefix, kConformDone});
            const qint64 logged = db_.lastAffected();
            // The left and held values of this column.
            const qint64 left = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_log WHERE 整理时间 = ? AND 数据表 = ? AND 列 = ? AND 结果 <> ?"),
                                           {run_.time, table, column, kConformDone})
                                    .toLongLong();
            m->left = left;
            qint64 brought = logged - left;
            brought += countNotation(t, *m, hold, held);
            m->brought = brought;
            run_.changed += int(brought);
            run_.left += int(left);
        }
    }

    // The notation changes of a column, by rule: the keys as ranges ("1-2000,2005"), a row of
    // tv_conform_counts for every 30,000 characters or so of them (a workbook's cell holds 32,767).
    qint64 countNotation(const StoredTable& t, const ConformColumnMap& m, const QString& hold, const QString& held) {
        const QString table = U(t.table), column = U(m.column->column);
        const QString key = keyNumber(t, QStringLiteral("t"));
        const QString from = QStringLiteral("FROM %1 t %2 %3 WHERE m.o = t.%4 AND m.kind = 1 AND NOT (%5)").arg(table, mapJoin(m.name), hold, column, held);
        qint64 total = 0;
        if (key.isEmpty()) {
            QSqlQuery q = db_.exec(QStringLiteral("SELECT m.rule, COUNT(*) %1 GROUP BY m.rule ORDER BY m.rule").arg(from));
            QList<std::pair<QString, qint64>> rows;
            while (q.next()) rows.append({q.value(0).toString(), q.value(1).toLongLong()});
            q.finish();
            for (const auto& [rule, n] : rows) {
                addCount(table, column, rule, n, QString());
                total += n;
            }
            return total;
        }
        constexpr int kCellText = 30000;
        if (!pg_) return countNotationByRow(t, m, from, key, kCellText);
        StreamedQuery q = db_.execStreamed(
            QStringLiteral("SELECT rule, MIN(k), MAX(k), COUNT(*) FROM (SELECT m.rule AS rule, %1 AS k, %1 - ROW_NUMBER() OVER (PARTITION BY m.rule ORDER BY %1) AS g %2) x "
                           "GROUP BY rule, g ORDER BY rule, MIN(k)")
                .arg(key, from));
        struct Pending {
            QString rule, keys;
            qint64 count = 0;
        } p;
        QList<Pending> done;
        while (q.next()) {
            const QString rule = q.value(0).toString();
            const qint64 lo = q.value(1).toLongLong(), hi = q.value(2).toLongLong(), n = q.value(3).toLongLong();
            if (p.count > 0 && (rule != p.rule || p.keys.size() > kCellText)) {
                done << p;
                p = {};
            }
            p.rule = rule;
            if (!p.keys.isEmpty()) p.keys += u',';
            p.keys += lo == hi ? QString::number(lo) : QStringLiteral("%1-%2").arg(lo).arg(hi);
            p.count += n;
            total += n;
        }
        if (p.count > 0) done << p;
        for (const Pending& d : done) addCount(table, column, d.rule, d.count, d.keys);
        return total;
    }

    // SQLite: the keys in their order, their ranges made here (a window over the rows costs a
    // sort of them).
    qint64 countNotationByRow(const StoredTable& t, const ConformColumnMap& m, const QString& from, const QString& key, int cellText) {
        struct Pending {
            qint64 lo = 0, hi = -1, count = 0;
            QString keys;
        };
        QHash<QString, Pending> pending;
        QList<std::tuple<QString, qint64, QString>> done;  // rule, count, keys
        const auto close = [](Pending& p) {
            if (p.hi < p.lo) return;
            if (!p.keys.isEmpty()) p.keys += u',';
            p.keys += p.lo == p.hi ? QString::number(p.lo) : QStringLiteral("%1-%2").arg(p.lo).arg(p.hi);
        };
        qint64 total = 0;
        {
            StreamedQuery q = db_.execStreamed(QStringLiteral("SELECT %1, m.rule %2 ORDER BY %1").arg(key, from));
            while (q.next()) {
                const qint64 k = q.value(0).toLongLong();
                const QString rule = q.value(1).toString();
                Pending& p = pending[rule];
                ++total;
                if (p.hi >= p.lo && k == p.hi + 1) {
                    p.hi = k;
                    ++p.count;
                    continue;
                }
                close(p);
                if (p.keys.size() > cellText) {
                    done.append({rule, p.count, p.keys});
                    p = {};
                }
                p.lo = p.hi = k;
                ++p.count;
            }
        }
        QStringList rules = pending.keys();
        rules.sort();
        for (const QString& rule : rules) {
            Pending& p = pending[rule];
            close(p);
            done.append({rule, p.count, p.keys});
        }
        for (const auto& [rule, n, keys] : done) addCount(U(t.table), U(m.column->column), rule, n, keys);
        return total;
    }

    void addCount(const QString& table, const QString& column, const QString& rule, qint64 n, const QString& keys) {
        db_.exec(QStringLiteral("INSERT INTO tv_conform_counts (整理时间, 数据表, 列, 规则, 个数, 主键) VALUES (?, ?, ?, ?, ?, ?)"),
                 {run_.time, table, column, rule, n, keys.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(keys)});
    }

    // The values brought written, each row once on PostgreSQL (a new version of a row per
    // update), a column at a time on SQLite (which writes every index of a column it sets).
    void apply(const StoredTable& t) {
        const QString table = U(t.table);
        QList<const ConformColumnMap*> changing;
        for (const StoredColumn* c : StoredColumnsOf(table))
            if (const ConformColumnMap* m = mapOf(table, U(c->column)); m && m->brought > 0) changing << m;
        if (changing.isEmpty()) return;
        if (!pg_ && changing.size() > 1) {
            applySqlite(t, changing);
            return;
        }
        if (!pg_ || !t.key || changing.size() == 1) {
            for (const ConformColumnMap* m : changing) {
                const QString column = U(m->column->column);
                const QString notHeld = t.key ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tv_conform_hold h WHERE h.tbl = '%1' AND h.col = '%2' AND h.k = %3.%4)")
                                                    .arg(table, column, table, U(t.key))
                                              : QString();
                if (pg_)
                    db_.exec(QStringLiteral("UPDATE %1 SET %2 = m.n FROM %3 m WHERE m.o = %1.%2 AND m.kind IN (1, 2)%4").arg(table, column, m->name, notHeld));
                else
                    db_.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT m.n FROM %3 m WHERE m.o = %1.%2) WHERE %2 IN (SELECT o FROM %3 WHERE kind IN (1, 2))%4")
                                 .arg(table, column, m->name, notHeld));
            }
            return;
        }
        // PostgreSQL: the rows to change with their new values, then one update of each.
        temp(QStringLiteral("tv_conform_rows"));
        QStringList selects{QStringLiteral("t.%1 AS k").arg(U(t.key))}, joins, any, sets;
        for (qsizetype i = 0; i < changing.size(); ++i) {
            const QString column = U(changing[i]->column->column), at = QString::number(i);
            joins << QStringLiteral("LEFT JOIN %1 m%2 ON m%2.o = t.%3 AND m%2.kind IN (1, 2) AND NOT EXISTS (SELECT 1 FROM tv_conform_hold h "
                                    "WHERE h.tbl = '%4' AND h.col = '%3' AND h.k = t.%5)")
                         .arg(changing[i]->name, at, column, table, U(t.key));
            selects << QStringLiteral("m%1.n AS n%1, m%1.o IS NOT NULL AS s%1").arg(at);
            any << QStringLiteral("m%1.o IS NOT NULL").arg(at);
            sets << QStringLiteral("%1 = CASE WHEN x.s%2 THEN x.n%2 ELSE %3.%1 END").arg(column, at, table);
        }
        db_.exec(QStringLiteral("CREATE TEMP TABLE tv_conform_rows AS SELECT %1 FROM %2 t %3 WHERE %4")
                     .arg(selects.join(QStringLiteral(", ")), table, joins.join(u' '), any.join(QStringLiteral(" OR "))));
        // A new version of one row in twenty or more: the table's plain indexes are built anew
        // after it (a sorted build), not written a row at a time.
        QStringList indexes;
        const double rows = db_.scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)"), {table.toLower()}).toDouble();
        if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_rows")).toDouble() * 20 >= rows) {
            QStringList names;
            QSqlQuery q = db_.exec(QStringLiteral("SELECT i.indexrelid::regclass::text, pg_get_indexdef(i.indexrelid) FROM pg_index i "
                                                  "WHERE i.indrelid = to_regclass(?) AND NOT i.indisunique AND NOT i.indisprimary "
                                                  "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = i.indexrelid)"),
                                   {table.toLower()});
            while (q.next()) {
                names << q.value(0).toString();
                indexes << q.value(1).toString();
            }
            q.finish();
            for (const QString& name : names) db_.exec(QStringLiteral("DROP INDEX %1").arg(name));
        }
        db_.exec(QStringLiteral("UPDATE %1 SET %2 FROM tv_conform_rows x WHERE %1.%3 = x.k").arg(table, sets.join(QStringLiteral(", ")), U(t.key)));
        for (const QString& index : indexes) db_.exec(index);
    }

    // SQLite: one update of the table that writes each row once, its values looked up in their
    // columns' maps; a table of which a twentieth or more changes has its plain indexes built
    // anew after it (a sorted build), not written a row at a time.
    void applySqlite(const StoredTable& t, const QList<const ConformColumnMap*>& changing) {
        const QString table = U(t.table);
        QStringList sets, any;
        qint64 most = 0;
        for (const ConformColumnMap* m : changing) {
            const QString column = U(m->column->column);
            const QString brought = QStringLiteral("%1 IN (SELECT o FROM %2 WHERE kind IN (1, 2))").arg(column, m->name);
            const QString notHeld = t.key ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tv_conform_hold h WHERE h.tbl = '%1' AND h.col = '%2' AND h.k = %1.%3)")
                                                .arg(table, column, U(t.key))
                                          : QString();
            sets << QStringLiteral("%1 = CASE WHEN %2%3 THEN (SELECT m.n FROM %4 m WHERE m.o = %1) ELSE %1 END").arg(column, brought, notHeld, m->name);
            any << brought;
            most = std::max(most, m->brought);
        }
        QStringList indexes;
        if (most * 20 >= db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong()) {
            QStringList names;
            QSqlQuery q = db_.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL "
                                                  "AND sql NOT LIKE 'CREATE UNIQUE%'"),
                                   {table});
            while (q.next()) {
                names << q.value(0).toString();
                indexes << q.value(1).toString();
            }
            q.finish();
            for (const QString& name : names) db_.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name));
        }
        db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), any.join(QStringLiteral(" OR "))));
        for (const QString& index : indexes) db_.exec(index);
    }

    // An amount brought in a period its office or department has closed changes the period's
    // total by what the rounding gives: its rule says so.
    void markClosedPeriods() {
        if (!db_.tableExists(QStringLiteral("封帐"))) return;
        const QStringList closed = db_.tableColumns(QStringLiteral("封帐"));
        if (!HasColumn(closed, QStringLiteral("管理处")) || !HasColumn(closed, QStringLiteral("封帐年月"))) return;
        // The closed period of a row as its values stand brought: by office and month, or by the
        // receipt's department and collection day.
        struct Closing {
            const char* table;
            const char* closed;  // over the row r
        };
        const QString receiptClosed = QStringLiteral(
            "EXISTS (SELECT 1 FROM 封帐 f WHERE (f.管理处 = p.管理处 AND f.封帐年月 >= replace(substr(p.收款日期, 1, 7), '-', '')) OR "
            "(f.职能部门代号 = p.开票部门编号 AND f.封帐日期 >= substr(p.收款日期, 1, 10)))");
        const Closing closings[] = {
            {"WYZJ", "EXISTS (SELECT 1 FROM 封帐 f WHERE f.管理处 = r.GYD AND f.封帐年月 >= r.ZJ_CNY)"},
            {"票据", nullptr},
            {"票据开票数据", nullptr},
        };
        const QString key = pg_ ? QStringLiteral("CAST(tv_conform_log.主键 AS BIGINT)") : QStringLiteral("CAST(tv_conform_log.主键 AS INTEGER)");
        for (const Closing& c : closings) {
            if (!tables_.contains(U(c.table))) continue;
            bool amounts = false;
            for (const StoredColumn* col : StoredColumnsOf(U(c.table)))
                if (col->form == StoredForm::Amount && mapOf(U(c.table), U(col->column))) amounts = true;
            if (!amounts) continue;
            QString row;
            if (qstrcmp(c.table, "WYZJ") == 0) row = QStringLiteral("SELECT 1 FROM WYZJ r WHERE r.ZJ_ID = %1 AND %2").arg(key, U(c.closed));
            else if (qstrcmp(c.table, "票据") == 0) row = QStringLiteral("SELECT 1 FROM 票据 p WHERE p.ID = %1 AND %2").arg(key, receiptClosed);
            else row = QStringLiteral("SELECT 1 FROM 票据开票数据 l JOIN 票据 p ON p.ID = l.票据id WHERE l.ID = %1 AND %2").arg(key, receiptClosed);
            db_.exec(QStringLiteral("UPDATE tv_conform_log SET 规则 = 规则 || ? WHERE 整理时间 = ? AND 数据表 = ? AND 结果 = ? AND 规则 LIKE ? AND EXISTS (%1)").arg(row),
                     {kConformClosedRule, run_.time, U(c.table), kConformDone, QStringLiteral("%") + kRuleAmountFen + QStringLiteral("%")});
        }
    }

    Db& db_;
    bool pg_;
    ConformRun& run_;
    QHash<int, RegisterCodes> codes_;
    QHash<QString, ConformColumnMap> maps_;  // "table.column"
    QStringList tables_, temps_;
};

// ---- The triggers --------------------------------------------------------------------------

QString ReadSchemaFile(const QString& name) {
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void MakeConformParts(Db& db) {
    db.execScript(ReadSchemaFile(QStringLiteral("conform.sql")));
    // A record of an earlier version names no rule.
    if (!db.tableColumns(QStringLiteral("tv_conform_log")).contains(QStringLiteral("规则"), Qt::CaseInsensitive))
        db.exec(db.dialect().fill(QStringLiteral("ALTER TABLE tv_conform_log ADD COLUMN 规则 TEXT")));
    if (db.dialect().isPostgres()) db.execScript(ReadSchemaFile(QStringLiteral("conform.pg.sql")));
}

QString ConformSubject(const StoredColumn& c) { return QStringLiteral("数据表“%1”的“%2”").arg(U(c.table), U(c.column)); }

QString FullWidthText(const StoredColumn& c) {
    return ConformSubject(c) + QStringLiteral("有全角的字母、数字或空格，应写作半角（如“０１”写作“01”）。");
}
QString PairTakenText() {
    return QStringLiteral("数据表“票据”的“入库单编号”和“票据编号”整理为本系统的格式后，与另一张票据的本号和票号相同。");
}

// The registers' codes as one query of each (a register may be kept in several tables).
QString ConformRegisterUnion(Db& db, StoredRegister reg) {
    const StoredRegisterInfo& info = StoredRegisterOf(reg);
    QStringList parts;
    for (const StoredRegisterSource& s : info.sources)
        if (db.tableExists(U(s.table)) && HasColumn(db.tableColumns(U(s.table)), U(s.code)))
            parts << QStringLiteral("SELECT %1 AS code FROM %2 WHERE %1 IS NOT NULL").arg(U(s.code), U(s.table));
    for (const QString& f : info.fixed) parts << QStringLiteral("SELECT %1 AS code").arg(Quoted(f));
    if (parts.isEmpty()) parts << QStringLiteral("SELECT CAST(NULL AS TEXT) AS code WHERE 1 = 0");
    return parts.join(QStringLiteral(" UNION ALL "));
}

// A code the triggers take as it stands, without a look at its register (a look costs a query
// per row of every bulk write): half-width capitals and digits, '-' and '_', not beginning with
// 1-9 (a code without its leading zeros is looked at).
QString ConformPlainCode(bool pg, const QString& x) {
    return pg ? QStringLiteral("%1 ~ '^[0A-Z][0-9A-Z_-]*$'").arg(x)
              : QStringLiteral("(%1 GLOB '[0A-Z]*' AND %1 NOT GLOB '*[^0-9A-Z_-]*')").arg(x);
}

// PostgreSQL: the register's codes for tv_form_code, made from the description with the tables
// that stand.
void ConformPgFormCodes(Db& db) {
    QStringList parts;
    for (const StoredRegisterInfo& r : StoredRegisters())
        parts << QStringLiteral("SELECT code FROM (%1) c WHERE reg = '%2'").arg(ConformRegisterUnion(db, r.reg), U(r.slug));
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION tv_form_codes(reg TEXT) RETURNS SETOF TEXT LANGUAGE sql STABLE AS $$ %1 $$")
                .arg(parts.join(QStringLiteral(" UNION ALL "))));
}

// PostgreSQL: a BEFORE trigger for inserts and one for updates of the table's described
// columns, each with a WHEN that calls the function only for a row with a written value that may
// be out of form (ConformMayBeOutOfForm; a code: not of the plain shape), so that a write in form costs
// no call. The function brings each such value by its form's function, or refuses the write in
// the words of the description.
void PgTriggers(Db& db, const StoredTable& t, const QList<const StoredColumn*>& columns) {
    const QString table = U(t.table), slug = U(t.slug);
    QStringList names, inserted, changed, body;
    for (const StoredColumn* c : columns) {
        const QString column = U(c->column), x = QStringLiteral("NEW.") + column;
        names << column;
        const QString may = c->form == StoredForm::Code ? QStringLiteral("(%1 IS NOT NULL AND NOT %2)").arg(x, ConformPlainCode(true, x))
                                                        : ConformMayBeOutOfForm(true, *c, x, QString());
        inserted << may;
        changed << QStringLiteral("(%1 IS DISTINCT FROM OLD.%2 AND %3)").arg(x, column, may);
        const QString written = QStringLiteral("(TG_OP = 'INSERT' OR %1 IS DISTINCT FROM OLD.%2)").arg(x, column);
        QString bring;
        switch (c->form) {
        case StoredForm::Day: bring = QStringLiteral("tv_form_day(%1)").arg(x); break;
        case StoredForm::Month: bring = QStringLiteral("tv_form_month(%1)").arg(x); break;
        case StoredForm::Number: bring = QStringLiteral("tv_form_number(%1)").arg(x); break;
        case StoredForm::Mark: bring = QStringLiteral("tv_form_mark(%1)").arg(x); break;
        case StoredForm::Amount: bring = QStringLiteral("round(%1, 2)").arg(x); break;
        case StoredForm::Code:
            bring = QStringLiteral("tv_form_code(%1, '%2')").arg(x, U(StoredRegisterOf(c->reg).slug));
            break;
        }
        const QString hint = FormHint(c->form);
        const QString refusal = QStringLiteral("IF left(%1, 1) = chr(1) THEN RAISE EXCEPTION '%', %2 || substr(%1, 2) || %3; END IF;")
                                    .arg(x, Quoted(ConformSubject(*c)), Quoted(hint.isEmpty() ? QStringLiteral("。") : QStringLiteral("，") + hint + QStringLiteral("。")));
        body << QStringLiteral("IF %1 AND %2 THEN %3 := %4; %5 END IF;")
                    .arg(written, may, x, bring, c->form == StoredForm::Amount || c->form == StoredForm::Mark ? QString() : refusal);
    }
    const QString function = QStringLiteral("tv_conform_%1").arg(slug);
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 RETURN NEW; END $$")
                .arg(function, body.join(u' ')));
    for (const QString& trigger : {QStringLiteral("conform_%1").arg(slug), QStringLiteral("conform_%1_update").arg(slug)})
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(trigger, table));
    db.exec(QStringLiteral("CREATE TRIGGER conform_%1 BEFORE INSERT ON %2 FOR EACH ROW WHEN (%3) EXECUTE FUNCTION %4()")
                .arg(slug, table, inserted.join(QStringLiteral(" OR ")), function));
    db.exec(QStringLiteral("CREATE TRIGGER conform_%1_update BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION %5()")
                .arg(slug, names.join(QStringLiteral(", ")), table, changed.join(QStringLiteral(" OR ")), function));
}

// SQLite compiles a table's triggers, and those of the writes in their bodies, into every
// statement that writes the table. An update compiles only the triggers of the columns it sets:
// each described column has one, which brings what a few plain functions bring ('' and blanks
// to Null, control and invisible characters and blanks at the ends, "NULL" and zero dates to
// Null, "YYYY/M/D", "YYYY.M.D" and "YYYYMMDD", a month's separator, a code to the one registered
// code it denotes, amounts to the fen and text amounts of one reading) in a few small steps over
// the row as it stands, and refuses in words what needs more (full-width characters, dates of
// other shapes or that are no day, a code two registered codes match, a blank inside a number).
// An insert compiles each column's insert trigger, which writes a value that may be out of form
// again through the column's update trigger, and with them every column's steps. A code no
// register holds is taken as written (its register may be filled later): the next upgrade names
// it.
class SqliteKeep {
public:
    SqliteKeep(Db& db, const StoredTable& t) : db_(db), t_(t), trim_(TrimLiteral()) {}

    // The written value that needs a look: the WHEN of every row written, so in the fewest steps.
    QString may(const StoredColumn& c, const QString& x) const {
        if (c.form == StoredForm::Code) return QStringLiteral("(%1 IS NOT NULL AND NOT %2)").arg(x, ConformPlainCode(false, x));
        if (c.form == StoredForm::Amount)
            return QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) = 'text' OR CAST(%1 * 10000 + (%1 > 0) - 0.5 AS INTEGER) % 100 <> 0))").arg(x);
        return ConformMayBeOutOfForm(false, c, x, QString());
    }
    // The steps that bring the row's value of column `col` (as the row holds it, each step on
    // what the one before left), in the update trigger's body: few, each an update of the row.
    QStringList steps(const StoredColumn& c, const QString& col) const {
        const QString table = U(t_.table);
        const auto step = [&](const QString& value, const QString& when) {
            return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = NEW.rowid AND %4;").arg(table, col, value, when);
        };
        // Blanks and invisible characters at the ends removed, and a blank text, 'NULL' (and the
        // forms' zeros) Null.
        const auto cleaned = [&](const QString& zeros) {
            const QString t = QStringLiteral("trim(%1, %2)").arg(col, trim_);
            return step(QStringLiteral("CASE WHEN %1 = '' OR upper(%1) = 'NULL'%2 THEN NULL ELSE %1 END").arg(t, zeros.isEmpty() ? QString() : QStringLiteral(" OR %1 IN (%2)").arg(t, zeros)),
                        QStringLiteral("(%1 <> %2 OR %1 = '' OR upper(%1) = 'NULL'%3)").arg(col, t, zeros.isEmpty() ? QString() : QStringLiteral(" OR %1 IN (%2)").arg(col, zeros)));
        };
        switch (c.form) {
        case StoredForm::Day: {
            // "YYYY/MM/DD", "YYYY.M.D", "YYYYMMDD" (a time after it kept); printf's formats are
            // written apart: QString::arg would take "%02" for a place.
            const QString sep = QStringLiteral("replace(replace(%1, '/', '-'), '.', '-')").arg(col);
            const QString ymd = QStringLiteral("printf('%s-") + QStringLiteral("%0") + QStringLiteral("2d-") + QStringLiteral("%0") +
                                QStringLiteral("2d', substr(%1, 1, 4), CAST(substr(%1, 6) AS INTEGER), CAST(substr(%1, instr(substr(%1, 6), '-') + 6) AS INTEGER))").arg(sep);
            return {cleaned(QStringLiteral("'0000-00-00', '0000/00/00', '0000.00.00', '00000000', '0000-00-00 00:00:00'")),
                    step(QStringLiteral("CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]*' THEN substr(%1, 1, 4) || '-' || substr(%1, 5, 2) || '-' || substr(%1, 7) "
                                        "WHEN %2 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' THEN %2 "
                                        "WHEN %2 GLOB '[0-9][0-9][0-9][0-9]-[0-9]*-[0-9]*' AND %2 NOT GLOB '*[^0-9-]*' AND length(%2) < 10 THEN %3 ELSE %1 END")
                             .arg(col, sep, ymd),
                         QStringLiteral("(%1 GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]' OR %1 GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9] *' OR "
                                        "%1 GLOB '[0-9][0-9][0-9][0-9][/.]*' OR (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9]*-[0-9]*' AND %1 NOT GLOB '*[^0-9-]*' AND length(%1) < 10))")
                             .arg(col))};
        }
        case StoredForm::Month:
            return {cleaned(QStringLiteral("'000000', '0000-00', '0000/00', '0000.00'")),
                    step(QStringLiteral("substr(%1, 1, 4) || substr(%1, 6)").arg(col), QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9][-/.][0-9][0-9]'").arg(col))};
        case StoredForm::Number: return {cleaned(QString())};
        case StoredForm::Mark: return {step(QStringLiteral("NULL"), QStringLiteral("trim(%1, %2) = ''").arg(col, trim_))};
        case StoredForm::Amount: {
            const QString t = QStringLiteral("trim(%1, %2)").arg(col, trim_);
            const QString readable = QStringLiteral("((%1 GLOB '[0-9]*' OR %1 GLOB '[+-][0-9]*') AND substr(%1, 2) NOT GLOB '*[^0-9.]*' AND "
                                                    "length(%1) - length(replace(%1, '.', '')) <= 1 AND %1 NOT GLOB '*.' AND %1 NOT GLOB '*.[^0-9]*')")
                                         .arg(t);
            return {step(QStringLiteral("CASE WHEN %1 = '' OR upper(%1) = 'NULL' THEN NULL WHEN %2 THEN CAST(%1 AS REAL) ELSE %3 END").arg(t, readable, col),
                         QStringLiteral("typeof(%1) = 'text'").arg(col)),
                    step(QStringLiteral("round(%1 + (CASE WHEN %1 < 0 THEN -0.000001 ELSE 0.000001 END), 2)").arg(col),
                         QStringLiteral("typeof(%1) IN ('integer', 'real') AND CAST(%1 * 10000 + (%1 > 0) - 0.5 AS INTEGER) % 100 <> 0").arg(col))};
        }
        case StoredForm::Code: {
            // Trimmed ('' Null), then the code as registered, else the one registered code it
            // denotes, else Null for 'NULL'.
            const QString codes = ConformRegisterUnion(db_, c.reg);
            const QString t = QStringLiteral("trim(%1, %2)").arg(col, trim_);
            const QString denoted = QStringLiteral("(SELECT CASE WHEN MAX(r.code = %1.%2) THEN %1.%2 WHEN COUNT(DISTINCT r.code) = 1 THEN MIN(r.code) "
                                                   "WHEN upper(%1.%2) = 'NULL' THEN NULL ELSE %1.%2 END FROM (%3) r WHERE r.code = %1.%2 OR %4)")
                                        .arg(table, col, codes, matches(QStringLiteral("r.code"), table + u'.' + col));
            return {step(QStringLiteral("NULLIF(%1, '')").arg(t), QStringLiteral("(%1 <> %2 OR %1 = '')").arg(col, t)),
                    step(denoted, QStringLiteral("%1 IS NOT NULL").arg(col))};
        }
        }
        return {};
    }
    // x brought in one expression: the receipt's book and number, whose bringing is looked at
    // before it is written (trim, Null, the registered code).
    QString bring(const StoredColumn& c, const QString& x) const {
        const QString s = QStringLiteral("trim(%1, %2)").arg(x, trim_);
        if (c.form == StoredForm::Number) return QStringLiteral("CASE WHEN %1 = '' OR upper(%1) = 'NULL' THEN NULL ELSE %1 END").arg(s);
        return QStringLiteral("CASE WHEN %1 = '' THEN NULL ELSE COALESCE((SELECT CASE WHEN MAX(r.code = %1) THEN %1 WHEN COUNT(DISTINCT r.code) = 1 THEN MIN(r.code) END "
                              "FROM (%2) r WHERE r.code = %1 OR %3), CASE WHEN upper(%1) = 'NULL' THEN NULL ELSE %1 END) END")
            .arg(s, ConformRegisterUnion(db_, c.reg), matches(QStringLiteral("r.code"), s));
    }
    // The refusals of the row's value of `col` as the bringing left it.
    QStringList refusals(const StoredColumn& c, const QString& col) const {
        const QString where = QStringLiteral("FROM %1 WHERE rowid = NEW.rowid AND %2 IS NOT NULL AND ").arg(U(t_.table), col);
        const auto refuse = [&](const QString& words, const QString& when) {
            return QStringLiteral("SELECT RAISE(ABORT, %1) %2%3;").arg(Quoted(words), where, when);
        };
        const QString subject = ConformSubject(c);
        // Full-width characters are refused with the form's own words.
        const QString wide = QStringLiteral("（全角的字母、数字和空格应写作半角）");
        switch (c.form) {
        case StoredForm::Day:
        case StoredForm::Month:
            return {refuse(FormRefusalText(subject, c.form, (c.form == StoredForm::Day ? kWhyNoDay : kWhyNoMonth) + wide),
                           ConformMayBeOutOfForm(false, c, col, QString()))};
        case StoredForm::Number:
            return {refuse(FormRefusalText(subject, c.form, kWhyBlankInside + QStringLiteral("、不可见字符或全角字符")),
                           QStringLiteral("%1 GLOB '*[' || %2 || '！-～]*'").arg(col, trim_))};
        case StoredForm::Amount:
            return {refuse(FormRefusalText(subject, c.form, kWhyNoAmount), QStringLiteral("typeof(%1) = 'text'").arg(col))};
        case StoredForm::Mark: return {};
        case StoredForm::Code:
            return {refuse(FullWidthText(c), QStringLiteral("%1 GLOB '*[！-～　]*'").arg(col)),
                    refuse(FormRefusalText(subject, c.form, kWhyTwoCodes),
                           QStringLiteral("(SELECT MAX(r.code = %1.%2) IS NOT 1 AND COUNT(DISTINCT r.code) > 1 FROM (%3) r WHERE %4)")
                               .arg(U(t_.table), col, ConformRegisterUnion(db_, c.reg), matches(QStringLiteral("r.code"), U(t_.table) + u'.' + col)))};
        }
        return {};
    }

    // A registered code `r` that a value `v` denotes: the same without regard to case, or of
    // digits alone the same without leading zeros.
    static QString matches(const QString& r, const QString& v) {
        return QStringLiteral("(upper(%1) = upper(%2) OR (%2 NOT GLOB '*[^0-9]*' AND %1 GLOB '[0-9]*' AND %1 NOT GLOB '*[^0-9]*' AND ltrim(%1, '0') = ltrim(%2, '0')))")
            .arg(r, v);
    }
    // The blanks and the control and invisible characters the cleaning removes at the ends, and
    // those alone, as literal texts (a call of char() in each use would cost every statement).
    static QString Literal(bool blanks) {
        QString chars;
        for (char16_t c = 1; c < 0x20; ++c) chars += QChar(c);
        for (char16_t c : {0x7F, 0xAD, 0x180E, 0x2028, 0x2029, 0xFEFF}) chars += QChar(c);
        for (char16_t c = 0x200B; c <= 0x200F; ++c) chars += QChar(c);
        for (char16_t c = 0x202A; c <= 0x202E; ++c) chars += QChar(c);
        for (char16_t c = 0x2060; c <= 0x2064; ++c) chars += QChar(c);
        if (blanks) {
            for (char16_t c : {0x20, 0xA0, 0x1680, 0x202F, 0x205F, 0x3000}) chars += QChar(c);
            for (char16_t c = 0x2000; c <= 0x200A; ++c) chars += QChar(c);
        }
        return Quoted(chars);
    }
    static QString TrimLiteral() { return Literal(true); }

    Db& db_;
    const StoredTable& t_;
    QString trim_;
};

// A column's update trigger brings the value written, step by step over the row as it stands;
// its insert trigger hands a written value that may be out of form to it.
void SqliteTriggers(Db& db, const StoredTable& t, const QList<const StoredColumn*>& columns) {
    const SqliteKeep keep(db, t);
    const QString table = U(t.table), slug = U(t.slug);
    const StoredPair& own = StoredPairs()[0];
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const StoredColumn& c = *columns[i];
        const QString column = U(c.column), x = QStringLiteral("NEW.") + column;
        const QString update = QStringLiteral("conform_%1_%2_update").arg(slug).arg(i + 1);
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(update));
        QString body = keep.steps(c, column).join(u' ');
        // A receipt's book or number brought to another receipt's is refused before it is
        // written: under the write's own REPLACE the bringing would delete that receipt.
        if (table == U(own.table) && (column == U(own.book) || column == U(own.number))) {
            const QString other = column == U(own.book) ? U(own.number) : U(own.book);
            body = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE EXISTS (SELECT 1 FROM %2 o WHERE o.%3 = %4 AND o.%5 = (SELECT s.%5 FROM %2 s WHERE s.rowid = NEW.rowid) "
                                  "AND o.rowid <> NEW.rowid); UPDATE %2 SET %3 = %4 WHERE rowid = NEW.rowid;")
                       .arg(Quoted(PairTakenText()), table, column, keep.bring(c, x), other);
        }
        db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 IS NOT OLD.%2 AND %5 BEGIN %6 %7 END")
                    .arg(update, column, table, x, keep.may(c, x), body, keep.refusals(c, column).join(u' ')));
        // An insert writes a value that may be out of form again through the column's update
        // trigger (Null, then the value).
        const QString insert = QStringLiteral("conform_%1_%2_insert").arg(slug).arg(i + 1);
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(insert));
        db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 BEGIN UPDATE %2 SET %4 = NULL WHERE rowid = NEW.rowid; "
                               "UPDATE %2 SET %4 = NEW.%4 WHERE rowid = NEW.rowid; END")
                    .arg(insert, table, keep.may(c, x), column));
    }
}

// SQLite fires a table's triggers newest first: the table's other triggers are made again after
// these, so that they have read the row as written before it is brought to form, and their
// update triggers read it again as brought.
void SqliteTriggersAfterTheOthers(Db& db, const QString& table) {
    QList<std::pair<QString, QString>> others;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE "
                                         "AND name NOT LIKE 'conform\\_%' ESCAPE '\\' ORDER BY rowid"),
                          {table});
    while (q.next()) others.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    for (const auto& [name, sql] : others) {
        db.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString(name).replace(u'"', QStringLiteral("\"\""))));
        db.exec(sql);
    }
}

// The triggers of the tables brought to form that the build makes anew after this step: the
// form's own (ConformKeepForm) and those of the lists of receipts that hold rows and of the rows
// none holds, which the build makes anew from the rows with them (reports_collection.sql,
// reports_collection_held.*.sql). None need fire on the step's writes, each a query or more per
// row changed.
const char* const kHeldListTriggers[] = {"receipt_holds_update", "receipt_comes_to_hold", "receipt_holds_update_new",
                                         "receipt_holds_update_old", "collection_unheld_update"};

void DropTriggersOfTheStep(Db& db) {
    const bool pg = db.dialect().isPostgres();
    for (const StoredTable& t : StoredTables()) {
        const QString table = U(t.table);
        if (!db.tableExists(table)) continue;
        QStringList names;
        QSqlQuery q = pg ? db.exec(QStringLiteral("SELECT t.tgname FROM pg_trigger t WHERE t.tgrelid = to_regclass(?) AND NOT t.tgisinternal"),
                                   {table.toLower()})
                         : db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = lower(?)"), {table});
        while (q.next()) {
            const QString name = q.value(0).toString();
            bool held = false;
            for (const char* h : kHeldListTriggers) held = held || name.compare(U(h), Qt::CaseInsensitive) == 0;
            if (held || name.startsWith(QStringLiteral("conform_"), Qt::CaseInsensitive)) names << name;
        }
        q.finish();
        for (const QString& name : names)
            db.exec(pg ? QStringLiteral("DROP TRIGGER \"%1\" ON %2").arg(name, table) : QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    }
}
}  // namespace

ConformRun ConformStoredValues(Db& db) {
    ConformRun run;
    run.time = NowText();
    MakeConformParts(db);
    // The guard of generated rows is made again after the upgrade's fills (it leaves out the rows
    // that were twice), so that a code brought to form never meets it half way.
    if (db.tableExists(QStringLiteral("WYZJ"))) db.exec(QStringLiteral("DROP INDEX IF EXISTS ux_wyzj_generated_payer"));
    DropTriggersOfTheStep(db);
    Conformer(db, run).run();
    return run;
}

void ConformKeepForm(Db& db) {
    MakeConformParts(db);
    const bool pg = db.dialect().isPostgres();
    if (pg) ConformPgFormCodes(db);
    for (const StoredTable& t : StoredTables()) {
        const QString table = U(t.table);
        if (!db.tableExists(table)) continue;
        const QStringList present = db.tableColumns(table);
        // A register's own codes keep their notation alone: no register maps them.
        std::vector<StoredColumn> own;
        for (const StoredColumn* c : StoredColumnsOf(table))
            if (HasColumn(present, U(c->column)))
                own.push_back(ConformIsRegisterSource(*c) ? StoredColumn{c->table, c->column, StoredForm::Number} : *c);
        QList<const StoredColumn*> columns;
        for (const StoredColumn& c : own) columns << &c;
        if (columns.isEmpty()) continue;
        if (pg) {
            PgTriggers(db, t, columns);
            continue;
        }
        SqliteTriggers(db, t, columns);
        SqliteTriggersAfterTheOthers(db, table);
    }
}
