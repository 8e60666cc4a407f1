#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class Db;

// One granted row of a post: a menu entry's control name and its Enabled state.
struct MenuGrant {
    QString formName;
    QVariant popedom;  // null when the rights table holds no value
};

// The grants of a post (授权 = 1), without duplicates, false ones first, so that
// applying them in order leaves an entry enabled when any group grants it.
QList<MenuGrant> ReadMenuGrants(Db& db, const QString& postCode);
