#pragma once
#include "support/db_fixture.h"
#include <QString>
#include <QVariant>
#include "support/widgets.h"

class QLineEdit;

// A small estate on top of the schema: offices 01 (D01) and 02 (D02), a commercial
// office 09, house natures 01 住宅 / 02 商铺 / 03 办公, two building attributes;
// the user 1002 of D01; the entry screens registered.
class PropertyEntryTest : public DbTest {
protected:
    void SetUp() override;

    qint64 addBuilding(const QString& office, const QString& road, const QString& number, const QString& word = QStringLiteral("号"));
    // A room; an empty nature is Null.
    qint64 addRoom(qint64 lId, const QString& room, const QString& nature = {}, double area = 0);
    void lockOffice(const QString& office, bool locked = true);
    // The charge items 01..05 of daily charges with finance subjects, an ended item
    // 06 and an item 07 without subject.
    void addChargeItems();
    QVariant value(const QString& sql, const QVariantList& params = {});
    // Types into a box as a user does (key by key).
    static void type(QLineEdit* edit, const QString& text);
};
