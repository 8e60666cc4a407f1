#pragma once
#include <QString>

// Natural order of codes, address parts and rooms: shorter first, then by text,
// so that digit strings sort by value.
bool NaturalLess(const QString& a, const QString& b);
// The same order in SQL: "length(expr), expr".
QString NaturalOrderSql(const QString& expr);

struct BuildingAddress {
    QString 地址[4];
    QString 字[4];
};
// The non-empty parts 地址1+字1 ... 地址4+字4 joined; with a room, followed by room + "室".
QString AddressText(const BuildingAddress& b, const QString& room = {});
// The same text built in SQL from the building columns of `alias` (the room part excluded).
QString AddressSql(const QString& alias);
