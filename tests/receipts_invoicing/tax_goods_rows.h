/*
 * Flattens one office's rows into pipe-joined strings, ordered by DH so that comparisons are
 * repeatable.
 */
#pragma once
#include "common/db.h"
#include <QSqlQuery>
#include <QStringList>

// An office's stored tax goods settings as "DH|SKDH|SKXM|税率|应税科目", by item.
inline QStringList TaxGoodsRows(Db& db, const QString& office) {
    QStringList out;
    QSqlQuery q = db.exec("SELECT DH, SKDH, SKXM, 税率, 应税科目 FROM 税控盘收费项目设置 WHERE 管理处 = ? ORDER BY DH", {office});
    // Only 应税科目 shows a null as "NULL"; a null in the other columns becomes an empty field.
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).isNull() ? "NULL" : q.value(4).toString()}
                   .join('|');
    return out;
}
