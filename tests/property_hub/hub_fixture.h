#pragma once
#include "property_entry/property_fixture.h"
#include <QString>
#include <QVariant>

// The estate of the entry tests (offices 01 of D01 and 02 of D02), the user 1002 of D01,
// and helpers for the rows the hub works on.
class HubTest : public PropertyEntryTest {
protected:
    // A room with its areas (Null where not given).
    qint64 room(qint64 lId, const QString& number, std::optional<double> area, std::optional<double> residential = {},
                std::optional<double> parking = {}, const QString& nature = {});
    qint64 detailLine(qint64 sId, const QString& name, const QString& size = {});
    void takeoverDefaults(const QString& office, const QString& name, const QString& nature);
    int rowsOf(const QString& table, const QString& where, const QVariantList& params = {});
    QVariant cell(const QString& table, const QString& column, const QString& keyColumn, qint64 key);
};
