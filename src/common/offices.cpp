#include "common/offices.h"
#include "common/db.h"
#include "common/session.h"
#include <QComboBox>

QList<OfficeEntry> LoadOffices(Db& db) {
    QString sql = QStringLiteral("SELECT GYD_DH, Gyd_name FROM 设置管理处 WHERE 终止日期 IS NULL");
    QVariantList params;
    if (!gAllOffices) {
        sql += QStringLiteral(" AND 对应部门代号 = ?");
        params << gDeptCode;
    }
    sql += QStringLiteral(" ORDER BY length(GYD_DH), GYD_DH");
    QList<OfficeEntry> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) out << OfficeEntry{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

void LoadOfficeList(Db& db, QComboBox* combo) {
    combo->clear();
    for (const OfficeEntry& o : LoadOffices(db)) combo->addItem(o.text(), o.code);
}

QString OfficeCodeOf(const QString& entryText) { return entryText.section(u' ', 0, 0); }
