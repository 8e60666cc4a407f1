#pragma once
#include "common/db.h"
#include <QList>
#include <QString>
#include <QStringList>

// PostgreSQL: a company's own objects that stand on the program's tables (and on a company's
// table that inherits one, which the server changes with it), for which the server refuses to
// change a column's type or collation while they stand: views and materialized views (and those
// standing on them, by their query, their own rules or their row type), rules, and functions
// with a body of SQL or of a view's row type. An upgrade sets them aside before it changes the
// tables (their definitions saved, with owner, grants, options, comments, and a view's own
// rules, triggers and defaults, a materialized view's indexes) and makes them again, each after
// what it stands on, as they were, once the tables are done, all in its one transaction. One it
// cannot keep (a policy, a column storing whole rows of a table to be changed, an object whose
// owner the login may not act for) is named in words, with what the administrator is to do,
// before anything changes; one the server no longer takes after the change undoes the upgrade in
// words. Nothing on SQLite, whose upgrade changes no column a view reads.
// One object set aside: how it is named in words, dropped and made again.
struct SchemaSetAside {
    QString kind;        // "视图", "物化视图", "函数", "规则"
    QString name;        // as the server names it
    QString drop;        // the statement that drops it
    QStringList make;    // the statements that make it again, in order
};

class SchemaDependents {
public:
    // Saves and drops the objects that stand on `tables` (the program's, named as the catalog or
    // the schema names them). Throws in words when one cannot be kept.
    void setAside(Db& db, const QStringList& tables);
    // Makes them again, each after those it stands on. Throws in words naming one the server no
    // longer takes (the caller's transaction is then undone).
    void remake(Db& db);

private:
    QList<SchemaSetAside> saved_;  // in the order they are made
    QStringList tables_;     // the program's tables they stand on, for the words
    bool storesRows_ = false;  // a column of the company's stores whole rows of one
};
