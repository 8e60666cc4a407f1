#include "common/schema_dependents.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <optional>

namespace {

// An array of oids as PostgreSQL reads it ("{1,2}"): numbers of the catalog.
QString OidArray(const QSet<qint64>& oids) {
    QStringList out;
    for (qint64 o : oids) out << QString::number(o);
    return u'{' + out.join(u',') + u'}';
}

// An array of texts as PostgreSQL reads it, each quoted.
QString TextArray(const QStringList& texts) {
    QStringList out;
    for (QString t : texts) out << u'"' + t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    return u'{' + out.join(u',') + u'}';
}

// The database's own words of a failure, without the program's general advice before them.
QString ServerWords(const DbError& e) {
    const QString text = e.text();
    const QString mark = QStringLiteral("（数据库信息：");
    const qsizetype at = text.indexOf(mark);
    if (at < 0) return text;
    QString words = text.mid(at + mark.size());
    if (words.endsWith(u'）')) words.chop(1);
    return words.simplified();
}

QString StatementOf(QString definition) {
    definition = definition.trimmed();
    while (definition.endsWith(u';')) definition.chop(1);
    return definition;
}

// One object found standing on the tables: a view or materialized view ('r'), a function ('f')
// or a rule of its own ('u'); keys "r<oid>", "f<oid>", "u<oid>".
struct Found {
    char kind = 'r';
    qint64 oid = 0;
    qint64 ruleTable = 0;   // a rule's table
    QSet<QString> needs;    // the keys of the objects found that it stands on
};

QString KeyOf(char kind, qint64 oid) { return QString(QChar::fromLatin1(kind)) + QString::number(oid); }

// The grants of an object's access list but its owner's, as GRANT statements on `on`.
QStringList GrantsOf(Db& db, const QString& aclSql, qint64 oid, const QString& on) {
    QStringList out;
    QSqlQuery q = db.exec(aclSql, {oid});
    while (q.next())
        out << QStringLiteral("GRANT %1 ON %2 TO %3%4")
                   .arg(q.value(0).toString(), on, q.value(1).toString(),
                        q.value(2).toBool() ? QStringLiteral(" WITH GRANT OPTION") : QString());
    return out;
}

QStringList TextsOf(Db& db, const QString& sql, qint64 oid) {
    QStringList out;
    QSqlQuery q = db.exec(sql, {oid});
    while (q.next()) out << StatementOf(q.value(0).toString());
    return out;
}

const QString kGrantee = QStringLiteral(
    "CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END, a.is_grantable ");

// An object the program's login may neither drop nor make again as its owner, in words; empty
// when it may. A login that is no superuser gives the object to its owner after making it, for
// which the owner must be allowed to make objects in its schema.
QString NotOwnedHere(Db& db, const Found& f) {
    const QString sql =
        f.kind == 'r'   ? QStringLiteral("SELECT pg_has_role(relowner, 'USAGE'), pg_get_userbyid(relowner), "
                                         "pg_describe_object('pg_class'::regclass, oid, 0), relowner, relnamespace FROM pg_class WHERE oid = ?")
        : f.kind == 'f' ? QStringLiteral("SELECT pg_has_role(proowner, 'USAGE'), pg_get_userbyid(proowner), "
                                         "pg_describe_object('pg_proc'::regclass, oid, 0), proowner, pronamespace FROM pg_proc WHERE oid = ?")
                        : QStringLiteral("SELECT pg_has_role(c.relowner, 'USAGE'), pg_get_userbyid(c.relowner), "
                                         "pg_describe_object('pg_rewrite'::regclass, r.oid, 0), NULL, NULL FROM pg_rewrite r "
                                         "JOIN pg_class c ON c.oid = r.ev_class WHERE r.oid = ?");
    QSqlQuery q = db.exec(sql, {f.oid});
    if (!q.next()) return {};
    if (!q.value(0).toBool())
        return QStringLiteral("%1（所有者 %2，本系统的数据库登录无权删除和重建它）").arg(q.value(2).toString(), q.value(1).toString());
    if (q.value(3).isNull()) return {};
    const QString what = q.value(2).toString(), owner = q.value(1).toString();
    const QVariant ownerOid = q.value(3), schema = q.value(4);
    q.finish();
    const bool given = db.scalar(QStringLiteral("SELECT rolsuper OR oid = CAST(? AS oid) OR has_schema_privilege(CAST(? AS oid), CAST(? AS oid), 'CREATE') "
                                                "FROM pg_roles WHERE rolname = current_user"),
                                 {ownerOid, ownerOid, schema})
                           .toBool();
    if (given) return {};
    return QStringLiteral("%1（所有者 %2 在它的模式中无权建立对象，升级重建它后不能把它交还给 %2）").arg(what, owner);
}

// The row types of `relations`, each with its relation: the type of each and its array, and with
// `held` the types that hold one, as the server looks for them before it changes a table (domains
// and ranges over one, composite types and views with a column of one, arrays of these, to the end).
QHash<qint64, qint64> RowTypesOf(Db& db, const QSet<qint64>& relations, bool held) {
    QHash<qint64, qint64> out;
    if (relations.isEmpty()) return out;
    const QString own = QStringLiteral(
        "SELECT c.reltype AS type, c.oid AS rel FROM pg_class c WHERE c.oid = ANY (CAST(? AS oid[])) AND c.reltype <> 0 "
        "UNION SELECT t.typarray, c.oid FROM pg_class c JOIN pg_type t ON t.oid = c.reltype "
        "WHERE c.oid = ANY (CAST(? AS oid[])) AND t.typarray <> 0");
    QSqlQuery q = db.exec(held ? QStringLiteral("WITH RECURSIVE t(type, rel) AS (") + own +
                                     QStringLiteral(" UNION "
                                                    "SELECT COALESCE(c.reltype, d.objid), t.rel FROM t "
                                                    "JOIN pg_depend d ON d.refclassid = 'pg_type'::regclass AND d.refobjid = t.type "
                                                    "LEFT JOIN pg_class c ON d.classid = 'pg_class'::regclass AND c.oid = d.objid "
                                                    "AND c.relkind IN ('c', 'v') "
                                                    "WHERE d.classid = 'pg_type'::regclass OR c.oid IS NOT NULL) "
                                                    "SELECT type, MIN(rel) FROM t GROUP BY type")
                               : own,
                          {OidArray(relations), OidArray(relations)});
    while (q.next()) out.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    return out;
}

// The keys in an order that makes each after the objects it stands on, the rules last.
QStringList InOrderOfNeeds(const QHash<QString, Found>& found, const QStringList& order) {
    QStringList sorted;
    QSet<QString> placed;
    while (sorted.size() < order.size()) {
        bool progress = false;
        for (const QString& key : order) {
            if (placed.contains(key)) continue;
            const Found& f = found[key];
            bool ready = true;
            for (const QString& n : f.needs)
                if (found.contains(n) && !placed.contains(n)) ready = false;
            if (f.kind == 'u')
                for (const QString& k : order)
                    if (found[k].kind != 'u' && !placed.contains(k)) ready = false;
            if (!ready) continue;
            sorted << key;
            placed.insert(key);
            progress = true;
        }
        if (!progress) {  // not met in the catalog; the server decides
            for (const QString& key : order)
                if (!placed.contains(key)) sorted << key;
            break;
        }
    }
    return sorted;
}

// A view or materialized view: its definition and options, its columns' defaults, its own rules
// and triggers, a materialized view's indexes and data, its comment, owner and grants.
std::optional<SchemaSetAside> SaveRelation(Db& db, qint64 oid) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT format('%I.%I', n.nspname, c.relname), c.relkind, pg_get_viewdef(c.oid), "
                                         "array_to_string(c.reloptions, ', '), c.relispopulated, "
                                         "quote_ident(pg_get_userbyid(c.relowner)), quote_literal(obj_description(c.oid, 'pg_class')) "
                                         "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = ?"),
                          {oid});
    if (!q.next()) return std::nullopt;
    SchemaSetAside s;
    const bool materialized = q.value(1).toString() == u'm';
    const QString what = materialized ? QStringLiteral("MATERIALIZED VIEW") : QStringLiteral("VIEW");
    s.kind = materialized ? QStringLiteral("物化视图") : QStringLiteral("视图");
    s.name = q.value(0).toString();
    const QString options = q.value(3).toString();
    const QString data = !materialized ? QString() : q.value(4).toBool() ? QStringLiteral(" WITH DATA") : QStringLiteral(" WITH NO DATA");
    s.make << QStringLiteral("CREATE %1 %2%3 AS %4%5")
                  .arg(what, s.name, options.isEmpty() ? QString() : QStringLiteral(" WITH (%1)").arg(options),
                       StatementOf(q.value(2).toString()), data);
    const QString owner = q.value(5).toString(), comment = q.value(6).toString();
    q.finish();
    QSqlQuery d = db.exec(QStringLiteral("SELECT quote_ident(a.attname), pg_get_expr(d.adbin, d.adrelid) FROM pg_attrdef d "
                                         "JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum "
                                         "WHERE d.adrelid = ? ORDER BY d.adnum"),
                          {oid});
    while (d.next())
        s.make << QStringLiteral("ALTER VIEW %1 ALTER COLUMN %2 SET DEFAULT %3").arg(s.name, d.value(0).toString(), d.value(1).toString());
    d.finish();
    s.make << TextsOf(db, QStringLiteral("SELECT pg_get_ruledef(oid) FROM pg_rewrite WHERE ev_class = ? AND rulename <> '_RETURN' "
                                         "ORDER BY rulename"), oid);
    s.make << TextsOf(db, QStringLiteral("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgrelid = ? AND NOT tgisinternal "
                                         "ORDER BY tgname"), oid);
    s.make << TextsOf(db, QStringLiteral("SELECT pg_get_indexdef(indexrelid) FROM pg_index WHERE indrelid = ? ORDER BY indexrelid"), oid);
    if (!comment.isEmpty()) s.make << QStringLiteral("COMMENT ON %1 %2 IS %3").arg(what, s.name, comment);
    s.make << QStringLiteral("ALTER %1 %2 OWNER TO %3").arg(what, s.name, owner);
    s.make << GrantsOf(db, QStringLiteral("SELECT a.privilege_type, ") + kGrantee +
                               QStringLiteral("FROM pg_class c, aclexplode(c.relacl) a WHERE c.oid = ? AND a.grantee <> c.relowner "
                                              "ORDER BY a.grantee, a.privilege_type"),
                       oid, s.name);
    s.drop = QStringLiteral("DROP %1 %2").arg(what, s.name);
    return s;
}

// A function (or procedure) with a body of SQL: its definition, comment, owner and grants.
std::optional<SchemaSetAside> SaveFunction(Db& db, qint64 oid) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT p.oid::regprocedure::text, pg_get_functiondef(p.oid), "
                                         "quote_ident(pg_get_userbyid(p.proowner)), quote_literal(obj_description(p.oid, 'pg_proc')), "
                                         "p.proacl IS NOT NULL FROM pg_proc p WHERE p.oid = ?"),
                          {oid});
    if (!q.next()) return std::nullopt;
    SchemaSetAside s;
    s.kind = QStringLiteral("函数");
    s.name = q.value(0).toString();
    s.make << StatementOf(q.value(1).toString());
    const QString owner = q.value(2).toString(), comment = q.value(3).toString();
    const bool ownGrants = q.value(4).toBool();
    q.finish();
    if (!comment.isEmpty()) s.make << QStringLiteral("COMMENT ON ROUTINE %1 IS %2").arg(s.name, comment);
    s.make << QStringLiteral("ALTER ROUTINE %1 OWNER TO %2").arg(s.name, owner);
    if (ownGrants) {
        s.make << QStringLiteral("REVOKE ALL ON ROUTINE %1 FROM PUBLIC").arg(s.name);
        s.make << GrantsOf(db, QStringLiteral("SELECT a.privilege_type, ") + kGrantee +
                                   QStringLiteral("FROM pg_proc p, aclexplode(p.proacl) a WHERE p.oid = ? AND a.grantee <> p.proowner "
                                                  "ORDER BY a.grantee"),
                           oid, QStringLiteral("ROUTINE ") + s.name);
    }
    s.drop = QStringLiteral("DROP ROUTINE %1").arg(s.name);
    return s;
}

// A rule of a table (of the program's or the company's own).
std::optional<SchemaSetAside> SaveRule(Db& db, qint64 oid) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT pg_get_ruledef(r.oid), quote_ident(r.rulename), format('%I.%I', n.nspname, c.relname) "
                                         "FROM pg_rewrite r JOIN pg_class c ON c.oid = r.ev_class "
                                         "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE r.oid = ?"),
                          {oid});
    if (!q.next()) return std::nullopt;
    SchemaSetAside s;
    s.kind = QStringLiteral("规则");
    s.name = QStringLiteral("%1（%2）").arg(q.value(1).toString(), q.value(2).toString());
    s.make << StatementOf(q.value(0).toString());
    s.drop = QStringLiteral("DROP RULE %1 ON %2").arg(q.value(1).toString(), q.value(2).toString());
    return s;
}

}  // namespace

void SchemaDependents::setAside(Db& db, const QStringList& tables) {
    if (!db.dialect().isPostgres() || tables.isEmpty()) return;
    QStringList lowered;
    for (const QString& t : tables) lowered << t.toLower();
    QSet<qint64> roots;
    QHash<qint64, QString> rootNames;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT c.oid, c.relname FROM pg_class c WHERE c.relnamespace = to_regnamespace(current_schema()) "
                                             "AND c.relkind IN ('r', 'p') AND lower(c.relname) = ANY (CAST(? AS text[]))"),
                              {TextArray(lowered)});
        while (q.next()) {
            roots.insert(q.value(0).toLongLong());
            QString name = q.value(1).toString();
            for (const QString& t : tables)
                if (t.compare(name, Qt::CaseInsensitive) == 0) name = t;
            rootNames.insert(q.value(0).toLongLong(), name);
        }
    }
    // A company's table that inherits one of them is changed with it.
    if (!roots.isEmpty()) {
        QSqlQuery q = db.exec(QStringLiteral("WITH RECURSIVE c(oid) AS (SELECT i.inhrelid FROM pg_inherits i WHERE i.inhparent = ANY (CAST(? AS oid[])) "
                                             "UNION SELECT i.inhrelid FROM pg_inherits i JOIN c ON i.inhparent = c.oid) "
                                             "SELECT c.oid, format('%I.%I', n.nspname, r.relname) FROM c JOIN pg_class r ON r.oid = c.oid "
                                             "JOIN pg_namespace n ON n.oid = r.relnamespace"),
                              {OidArray(roots)});
        while (q.next()) {
            roots.insert(q.value(0).toLongLong());
            rootNames.insert(q.value(0).toLongLong(), q.value(1).toString());
        }
    }
    // What stands on the tables, and on what stands on them, to the end: views by their rule
    // "_RETURN", functions by their body, rules of their own; and what stands on the row type of
    // a view set aside (a function returning its rows, a view casting to it). Anything else
    // standing on an object to be set aside (a type or a table's column over a view's row type
    // among them), or a policy reading a table, cannot be kept.
    QHash<QString, Found> found;
    QStringList order;  // keys as found
    QStringList blockers;
    QSet<QString> usedTables;
    QSet<qint64> relations = roots, functions;
    QHash<qint64, qint64> typeOf;  // a row type of a view set aside, or its array: the view
    while (!relations.isEmpty() || !functions.isEmpty()) {
        QSet<qint64> viewed;
        for (qint64 r : relations)
            if (!roots.contains(r)) viewed.insert(r);
        const QHash<qint64, qint64> types = RowTypesOf(db, viewed, false);
        QSet<qint64> typeOids;
        for (auto it = types.begin(); it != types.end(); ++it) {
            typeOids.insert(it.key());
            typeOf.insert(it.key(), it.value());
        }
        QSqlQuery q = db.exec(
            QStringLiteral(
                "SELECT d.classid::regclass::text, d.objid, d.refclassid = 'pg_class'::regclass, d.refobjid, "
                "pg_describe_object(d.classid, d.objid, d.objsubid), r.rulename, r.ev_class, c.relkind, p.prokind, "
                "pg_describe_object(d.refclassid, d.refobjid, 0), d.refclassid = 'pg_type'::regclass, k.relkind, d.objsubid "
                "FROM pg_depend d "
                "LEFT JOIN pg_rewrite r ON d.classid = 'pg_rewrite'::regclass AND r.oid = d.objid "
                "LEFT JOIN pg_class c ON c.oid = r.ev_class "
                "LEFT JOIN pg_proc p ON d.classid = 'pg_proc'::regclass AND p.oid = d.objid "
                "LEFT JOIN pg_class k ON d.classid = 'pg_class'::regclass AND k.oid = d.objid "
                "WHERE d.deptype = 'n' AND ((d.refclassid = 'pg_class'::regclass AND d.refobjid = ANY (CAST(? AS oid[]))) "
                "OR (d.refclassid = 'pg_proc'::regclass AND d.refobjid = ANY (CAST(? AS oid[]))) "
                "OR (d.refclassid = 'pg_type'::regclass AND d.refobjid = ANY (CAST(? AS oid[])))) "
                "ORDER BY d.objid"),
            {OidArray(relations), OidArray(functions), OidArray(typeOids)});
        relations.clear();
        functions.clear();
        while (q.next()) {
            const QString cls = q.value(0).toString();
            const qint64 objid = q.value(1).toLongLong();
            const bool refIsType = q.value(10).toBool();
            // A type stands for the view whose row type it is.
            const qint64 ref = refIsType ? typeOf.value(q.value(3).toLongLong()) : q.value(3).toLongLong();
            const bool refIsRelation = refIsType || q.value(2).toBool();
            const bool refIsRoot = refIsRelation && roots.contains(ref);
            const QString refKey = refIsRoot ? QString() : KeyOf(refIsRelation ? 'r' : 'f', ref);
            QString key;
            Found f;
            if (cls == QLatin1String("pg_rewrite")) {
                const QString relkind = q.value(7).toString();
                if (q.value(5).toString() == QLatin1String("_RETURN") && (relkind == u'v' || relkind == u'm')) {
                    f.kind = 'r';
                    f.oid = q.value(6).toLongLong();
                } else {
                    f.kind = 'u';
                    f.oid = objid;
                    f.ruleTable = q.value(6).toLongLong();
                }
            } else if (cls == QLatin1String("pg_proc") && q.value(8).toString() != u'a') {
                f.kind = 'f';
                f.oid = objid;
            } else if (refIsType && cls == QLatin1String("pg_class") && q.value(12).toInt() > 0 &&
                       (q.value(11).toString() == u'v' || q.value(11).toString() == u'm')) {
                continue;  // a column of a view, which stands on the view by its rule
            } else {
                // Keys of other tables, defaults, triggers, indexes and statistics of a table
                // are kept by the server through the change of a column; a policy is not.
                if (!refIsRoot || cls == QLatin1String("pg_policy")) {
                    blockers << (refIsRoot ? q.value(4).toString()
                                           : QStringLiteral("%1（它依赖%2）").arg(q.value(4).toString(), q.value(9).toString()));
                    if (refIsRoot) usedTables.insert(rootNames.value(ref));
                }
                continue;
            }
            key = KeyOf(f.kind, f.oid);
            if (!found.contains(key)) {
                found.insert(key, f);
                order << key;
                if (f.kind == 'r') relations.insert(f.oid);
                if (f.kind == 'f') functions.insert(f.oid);
            }
            if (refIsRoot) usedTables.insert(rootNames.value(ref));
            else if (refKey != key) found[key].needs.insert(refKey);
        }
    }
    // A column that stores whole rows of a table to be changed (of its row type, or of a type
    // holding it): the server changes no table whose rows another stores.
    {
        QSet<qint64> setAside;
        for (const Found& f : found)
            if (f.kind == 'r') setAside.insert(f.oid);
        const QHash<qint64, qint64> types = RowTypesOf(db, roots, true);
        QSet<qint64> typeOids;
        for (auto it = types.begin(); it != types.end(); ++it) typeOids.insert(it.key());
        QSqlQuery q = db.exec(QStringLiteral("SELECT c.oid, format('%I.%I', n.nspname, c.relname), a.attname, a.atttypid FROM pg_attribute a "
                                             "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                             "WHERE a.atttypid = ANY (CAST(? AS oid[])) AND a.attnum > 0 AND NOT a.attisdropped "
                                             "AND c.relkind IN ('r', 'm', 'p') ORDER BY 2, a.attnum"),
                              {OidArray(typeOids)});
        while (q.next()) {
            if (setAside.contains(q.value(0).toLongLong())) continue;
            const QString root = rootNames.value(types.value(q.value(3).toLongLong()));
            blockers << QStringLiteral("数据表 %1 的列“%2”（存放数据表“%3”的整行）").arg(q.value(1).toString(), q.value(2).toString(), root);
            usedTables.insert(root);
            storesRows_ = true;
        }
    }
    if (found.isEmpty() && blockers.isEmpty()) return;
    tables_ = QStringList(usedTables.begin(), usedTables.end());
    tables_.sort();
    // A view's own rules go with it, and so does what they read.
    for (const QString& key : order) {
        const Found& f = found[key];
        if (f.kind != 'u' || !found.contains(KeyOf('r', f.ruleTable))) continue;
        const QString view = KeyOf('r', f.ruleTable);
        QSet<QString> needs = f.needs;
        needs.remove(view);
        found[view].needs.unite(needs);
        found.remove(key);
    }
    order.removeIf([&](const QString& k) { return !found.contains(k); });
    // Only an owner (or a member of the owning role) drops and makes an object again.
    for (const QString& key : order)
        if (const QString b = NotOwnedHere(db, found[key]); !b.isEmpty()) blockers << b;
    if (!blockers.isEmpty()) {
        blockers.removeDuplicates();
        const QString rows = storesRows_ ? QStringLiteral("存放整行的列，请先把其中的数据另存（例如把列改为文本类型），再删除这一列，"
                                                          "升级后再把数据放回。")
                                         : QString();
        throw DbError(-2147217900,
                      QStringLiteral("数据库升级要修改本系统的数据表（%1），但以下对象依赖这些数据表，升级不能替它们保留后重建：\n%2\n"
                                     "升级没有进行，数据库没有任何改动。请数据库管理员先保存这些对象的定义并删除它们，"
                                     "再重新登录完成升级，然后重新建立它们。%3")
                          .arg(tables_.join(QStringLiteral("、")), blockers.join(u'\n'), rows));
    }
    // Each after what it stands on; the rules of tables last.
    const QStringList sorted = InOrderOfNeeds(found, order);
    for (const QString& key : sorted) {
        const Found& f = found[key];
        std::optional<SchemaSetAside> s = f.kind == 'r' ? SaveRelation(db, f.oid) : f.kind == 'f' ? SaveFunction(db, f.oid) : SaveRule(db, f.oid);
        if (s) saved_ << *s;
    }
    // Dropped in the opposite order: what stands on another goes first.
    for (qsizetype i = saved_.size() - 1; i >= 0; --i) {
        try {
            Transaction attempt(db);
            db.exec(saved_[i].drop);
            attempt.commit();
        } catch (const DbError& e) {
            if (e.number() == kConnectionLostError) throw;
            throw DbError(-2147217900,
                          QStringLiteral("数据库升级要修改本系统的数据表（%1），依赖它们的%2 %3 须先删除、升级后再重建，但它不能删除（数据库信息：%4）。"
                                         "升级没有进行，数据库没有任何改动。请数据库管理员先保存依赖它的对象的定义并删除它们，"
                                         "再重新登录完成升级，然后重新建立它们。")
                              .arg(tables_.join(QStringLiteral("、")), saved_[i].kind, saved_[i].name, ServerWords(e)));
        }
    }
}

void SchemaDependents::remake(Db& db) {
    for (const SchemaSetAside& s : saved_) {
        for (const QString& statement : s.make) {
            try {
                Transaction attempt(db);
                db.exec(statement);
                attempt.commit();
            } catch (const DbError& e) {
                if (e.number() == kConnectionLostError) throw;
                throw DbError(-2147217900,
                              QStringLiteral("数据库升级修改了本系统的数据表（%1）后，依赖它们的%2 %3 不能按原来的定义重新建立"
                                             "（数据库信息：%4）。升级已全部撤销，数据库没有任何改动。请数据库管理员先保存%2的定义，"
                                             "把它改为适合升级后的数据表，或删除它，再重新登录完成升级，然后重新建立它。")
                                  .arg(tables_.join(QStringLiteral("、")), s.kind, s.name, ServerWords(e)));
            }
        }
    }
    saved_.clear();
}
