/*
 * Turns an office and a counting option into the SQL condition that picks the receipts to count,
 * and looks up charge item names. ReceiptScopeOf settles the department and office once; sql()
 * then writes them as a condition for whichever table alias a query uses.
 */
#include "reports/report_data.h"
#include "common/db.h"
#include "common/values.h"
#include "reports/daily_collection.h"
#include <QSqlQuery>

// Appends its values in the order of its placeholders, so call it just when the text before it has
// bound its own. Alias R, department 03 and office 0301 give "R.开票部门编号 = ? AND R.管理处 = ?" with 03,
// 0301 appended; an impossible scope appends nothing.
QString ReceiptScope::sql(const QString& t, QVariantList& params) const {
    if (!any) return QStringLiteral("1 = 0");
    QString out = t + QStringLiteral(".开票部门编号 = ?");
    params << dept;
    if (withoutOffice) out += QStringLiteral(" AND COALESCE(%1.管理处, '') = ''").arg(t);
    if (!office.isEmpty()) {
        out += QStringLiteral(" AND %1.管理处 = ?").arg(t);
        params << office;
    }
    return out;
}

QString OfficeDepartment(Db& db, const QString& office) {
    return TextOf(db.scalar(QStringLiteral("SELECT 对应部门代号 FROM 设置管理处 WHERE GYD_DH = ?"), {office}));
}

ReceiptScope ReceiptScopeOf(Db& db, CountingOption option, const QString& office, const QString& userDept) {
    ReceiptScope s;
    s.exchangeDept = OfficeDepartment(db, office);
    switch (option) {
    case CountingOption::ByDepartment:
        s.dept = userDept;
        s.withoutOffice = true;
        s.any = !userDept.isEmpty() && db.exists(QStringLiteral("SELECT 1 FROM 设置管理处 WHERE 对应部门代号 = ?"), {userDept});
        break;
    case CountingOption::ByOffice:
        s.dept = s.exchangeDept;
        s.office = office;
        s.any = !s.dept.isEmpty();
        break;
    case CountingOption::AllOfDepartment:
        s.dept = s.exchangeDept;
        s.any = !s.dept.isEmpty();
        break;
    }
    return s;
}

// Later rows overwrite earlier ones, so among equally current rows the highest ID wins. Codes are
// trimmed, so look them up trimmed.
QHash<QString, QString> ItemNames(Db& db) {
    QHash<QString, QString> out;
    // Ended items first, so that a current item of the same code has the last word.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IS NOT NULL "
                                         "ORDER BY CASE WHEN COALESCE(终止日期, '') = '' THEN 1 ELSE 0 END, ID"));
    while (q.next()) out.insert(TextOf(q.value(0)).trimmed(), TextOf(q.value(1)));
    return out;
}
