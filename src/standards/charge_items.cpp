/*
 * Supplies the standards screens with charge items and converts between stored values and what the
 * screens show. LoadItemsInUse trims the codes as it reads them, which is why ItemList can compare
 * them exactly and hand them back from a combo box as item data.
 */
#include "standards/charge_items.h"
#include "common/db.h"
#include "common/values.h"
#include <QComboBox>
#include <QDate>
#include <QRegularExpression>

QVector<ChargeItem> LoadItemsInUse(Db& db, const QString& category) {
    QString sql = QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 终止日期 IS NULL");
    QVariantList params;
    if (!category.isEmpty()) {
        sql += QStringLiteral(" AND 收费类别 = ?");
        params << category;
    }
    sql += QStringLiteral(" ORDER BY DH NULLS FIRST");
    QVector<ChargeItem> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) out.push_back({q.value(0).toString().trimmed(), q.value(1).toString()});
    return out;
}

QString ItemList::codeAt(int index) const {
    if (index < 0 || index >= items_.size()) return {};
    return items_[index].code;
}

// Only the argument is trimmed here; the list's own codes must already be free of blanks.
QString ItemList::textOf(const QString& code) const {
    const QString c = code.trimmed();
    for (const ChargeItem& i : items_)
        if (i.code == c) return i.text();
    return {};
}

void ItemList::fill(QComboBox* combo) const {
    combo->clear();
    for (const ChargeItem& i : items_) combo->addItem(i.text(), i.code);
    // Qt selects the first entry added to an empty combo box, so the choice is cleared to make the
    // user pick one.
    combo->setCurrentIndex(-1);
}

QString ItemList::ChosenCode(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return {};
    return combo->currentData().toString();
}

QString ChargeTypeText(const QVariant& storedType) {
    if (storedType.isNull()) return kChargeTypeTexts[2];
    bool ok = false;
    // Text that is not a whole number, such as "1.0", fails the conversion and shows as 其他.
    int t = storedType.toString().trimmed().toInt(&ok);
    if (ok && t == 0) return kChargeTypeTexts[0];
    if (ok && t == 1) return kChargeTypeTexts[1];
    return kChargeTypeTexts[2];
}

QStringList RoomAdjustmentKinds() { return QStringList{kKindNew} + kHouseholdAdjustmentKinds; }

// Positions 2 and -1 both keep the default type "2" with a null basis.
TypeBlock TypeBlock::FromChoice(int typeIndex, const QString& basisText) {
    TypeBlock b;
    if (typeIndex == 0) b.type = QStringLiteral("0");
    else if (typeIndex == 1) {
        b.type = QStringLiteral("1");
        b.basis = basisText;
    }
    return b;
}

QString StoredDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString ShownDate(const QVariant& stored) {
    if (stored.isNull()) return {};
    QString t = stored.toString().trimmed();
    // Only the first ten characters are parsed, so "2024-03-05 10:20:00" shows as "2024-03-05".
    QDate d = ParseDate(t.left(10));
    return d.isValid() ? StoredDate(d) : t;
}
