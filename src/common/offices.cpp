/*
 * Queries the offices a user may see and fills combo boxes from them. Both fill functions go
 * through LoadOffices, so the department restriction and the sort order are decided in one place.
 */
#include "common/offices.h"
#include "common/db.h"
#include "common/session.h"
#include "common/forms.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

QList<OfficeEntry> LoadOffices(Db& db, const OfficeFilter& filter) {
    QString sql = QStringLiteral("SELECT GYD_DH, Gyd_name FROM 设置管理处 WHERE 1 = 1");
    if (filter.currentOnly) sql += QStringLiteral(" AND 终止日期 IS NULL");
    if (filter.kind == OfficeFilter::Kind::Residential) sql += QStringLiteral(" AND COALESCE(商用物业, 0) = 0");
    if (filter.kind == OfficeFilter::Kind::ResidentialOrMixed) sql += QStringLiteral(" AND COALESCE(商用物业, 0) IN (0, 2)");
    QVariantList params;
    if (!gAllOffices && !filter.everyOffice) {
        // The placeholder and its parameter are added together, so their counts match whether or
        // not the restriction applies.
        sql += QStringLiteral(" AND 对应部门代号 = ?");
        params << gDeptCode;
    }
    // The other branch sorts by length first, which puts "9" before "10"; codes of equal length
    // compare as text.
    if (filter.textOrder)  // by code point on both databases, whatever the server's locale
        sql += db.dialect().isPostgres() ? QStringLiteral(" ORDER BY GYD_DH COLLATE \"C\" NULLS FIRST")
                                         : QStringLiteral(" ORDER BY GYD_DH NULLS FIRST");
    else
        sql += QStringLiteral(" ORDER BY length(GYD_DH) NULLS FIRST, GYD_DH NULLS FIRST");
    QList<OfficeEntry> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) out << OfficeEntry{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

// The box's signals fire here, and the first office added to the emptied box becomes the current
// one.
void LoadOfficeList(Db& db, QComboBox* combo) {
    combo->clear();
    for (const OfficeEntry& o : LoadOffices(db)) combo->addItem(o.text(), o.code);
}

void FillOfficeBox(Db& db, QComboBox* combo, const OfficeFilter& filter) {
    // Queried before the box is cleared, so an exception from the query leaves the old entries in
    // place.
    const QList<OfficeEntry> offices = LoadOffices(db, filter);
    const QSignalBlocker block(combo);
    combo->clear();
    for (const OfficeEntry& o : offices) combo->addItem(o.text(), o.code);
    // Needed because Qt selects the first item added to an empty box.
    combo->setCurrentIndex(-1);
}

// "12 East" gives "12"; text without a blank comes back whole.
QString OfficeCodeOf(const QString& entryText) { return entryText.section(u' ', 0, 0); }

QComboBox* AddOfficeRow(QBoxLayout* layout, QWidget* parent, const QString& text, QLabel** caption) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(text, parent);
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("Combo1"));
    box->setMinimumWidth(TwipsToPixels(3000));
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    row->addStretch(1);
    layout->addLayout(row);
    if (caption) *caption = label;
    return box;
}
