#include "receipts/invoice_report.h"
#include "common/db.h"
#include "common/session.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {
// "?, ?, ?" for a list of bound values.
QString InvoiceReportMarks(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// "a IN (?, ?)" with the values appended to `params`; a condition no row meets
// when the list is empty.
QString InvoiceReportInList(const QString& column, const QStringList& values, QVariantList& params) {
    if (values.isEmpty()) return QStringLiteral("1 = 0");
    for (const QString& v : values) params << v;
    return column + QStringLiteral(" IN (") + InvoiceReportMarks(values.size()) + u')';
}

QString InvoiceReportDay(const QVariant& v) { return TextOf(v).trimmed().left(10); }
}  // namespace

QList<OfficeEntry> LoadInvoiceReportOffices(Db& db) {
    OfficeFilter filter;
    filter.kind = OfficeFilter::Kind::ResidentialOrMixed;
    filter.currentOnly = false;
    filter.everyOffice = IsSuperUser();  // the super-user belongs to no department
    return LoadOffices(db, filter);
}

QList<InvoiceReportCategory> LoadInvoiceReportItems(Db& db) {
    QList<InvoiceReportCategory> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT 收费类别, DH, XM FROM SETUPSFXM WHERE 收费类别 IS NOT NULL "
        "ORDER BY 收费类别, DH NULLS FIRST, ID"));
    while (q.next()) {
        const QString category = q.value(0).toString();
        if (out.isEmpty() || out.last().name != category) out << InvoiceReportCategory{category, {}};
        out.last().items << InvoiceReportItem{TextOf(q.value(1)), TextOf(q.value(2))};
    }
    return out;
}

QList<InvoiceReportType> LoadInvoiceReportTypes(Db& db) {
    QList<InvoiceReportType> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT 票据类型代号, 票据类型, 税控 FROM 票据类型 ORDER BY 票据类型代号 NULLS FIRST, ID"));
    while (q.next()) out << InvoiceReportType{TextOf(q.value(0)), TextOf(q.value(1)), q.value(2).toInt() != 0};
    // The user-defined layouts: their receipts carry the layout's 编号字 as book (generated
    // numbers) or as the type of their books (managed books).
    q = db.exec(QStringLiteral("SELECT 编号字, MIN(格式名称) FROM 票据自定义格式 WHERE COALESCE(编号字, '') <> '' "
                               "AND 编号字 NOT IN (SELECT 票据类型代号 FROM 票据类型 WHERE 票据类型代号 IS NOT NULL) "
                               "GROUP BY 编号字 ORDER BY 编号字"));
    while (q.next()) out << InvoiceReportType{TextOf(q.value(0)), TextOf(q.value(1)), false};
    return out;
}

QList<InvoiceDetailRecord> ListInvoiceDetail(Db& db, const InvoiceDetailQuery& query,
                                             const InvoiceReportProgress& progress) {
    // The receipts of the office are those its department issued; offices that
    // share a department list the same receipts.
    const QString officeDepts = QStringLiteral("(SELECT o.对应部门代号 FROM 设置管理处 o WHERE o.GYD_DH = ?)");
    QVariantList params;
    QString sql = QStringLiteral(
        "SELECT t.入库单编号, t.票据编号, t.付款人, l.项目, l.摘要, l.金额, l.税额, t.开票日期, t.开票人, t.收款日期, "
        // An invoice issued in exchange for an internal receipt: the exchanged
        // receipt names its book and number.
        "CASE WHEN EXISTS (SELECT 1 FROM 票据 x WHERE x.对应调换票据入库单 = t.入库单编号 "
        "AND x.内换票据编号 = t.票据编号 AND x.内换日期 IS NOT NULL AND x.内换日期 <> '' "
        "AND x.开票部门编号 IN ") + officeDepts + QStringLiteral(") THEN 1 ELSE 0 END AS exchange_row "
        "FROM 票据开票数据 l JOIN 票据 t ON t.ID = l.票据id "
        "WHERE t.开票部门编号 IN ") + officeDepts + QStringLiteral(
        " AND t.开票日期 >= ? AND t.开票日期 < ? "
        "AND t.退票日期 IS NULL AND t.作废日期 IS NULL "
        // A receipt issued in place of another is not listed.
        "AND COALESCE(t.被换票票据编号, '') = '' "
        "AND EXISTS (SELECT 1 FROM SETUPSFXM s WHERE s.DH = l.收费项目代号) ");
    params << query.officeCode << query.officeCode << query.from.toString(Qt::ISODate)
           << query.to.addDays(1).toString(Qt::ISODate);
    sql += QStringLiteral(" AND ") + InvoiceReportInList(QStringLiteral("l.收费项目代号"), query.itemCodes, params);
    // "选择全部" keeps the receipts not collected yet, which have no method, and those of a
    // method the list lacks (bank withholding writes its own).
    if (!query.allMethods)
        sql += QStringLiteral(" AND ") + InvoiceReportInList(QStringLiteral("t.收款方式"), query.methods, params);
    if (query.uncollectedOnly) sql += QStringLiteral(" AND t.收款日期 IS NULL");
    sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM 票据入库单 b WHERE b.入库单编号 = t.入库单编号 AND ")
           + InvoiceReportInList(QStringLiteral("b.票据类型编号"), query.typeCodes, params) + QStringLiteral(") OR ")
           // a layout's generated numbers have its 编号字 as book and no book row
           + InvoiceReportInList(QStringLiteral("t.入库单编号"), query.typeCodes, params) + u')';
    sql += QStringLiteral(
        " ORDER BY exchange_row, t.入库单编号 NULLS FIRST, t.票据编号 NULLS FIRST, t.付款人 NULLS FIRST, l.ID");

    QList<InvoiceDetailRecord> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        InvoiceDetailRecord r;
        r.exchange = q.value(10).toInt() != 0;
        r.入库单编号 = TextOf(q.value(0));
        r.票据编号 = TextOf(q.value(1)) + (r.exchange ? kExchangeMark : QString());
        r.付款人 = TextOf(q.value(2));
        r.项目 = TextOf(q.value(3));
        r.摘要 = q.value(4).isNull() ? QString() : u'[' + q.value(4).toString() + u']';
        r.金额 = Money::FromVariant(q.value(5)).RoundTo(2);
        if (!q.value(6).isNull()) r.税额 = Money::FromVariant(q.value(6)).RoundTo(2);
        r.开票日期 = InvoiceReportDay(q.value(7));
        r.开票人 = TextOf(q.value(8));
        r.收款日期 = InvoiceReportDay(q.value(9));
        out << r;
        if (progress && out.size() % 200 == 0) progress(int(out.size()));
    }
    if (progress) progress(int(out.size()));
    return out;
}

InvoiceDetailTotals SumInvoiceDetail(const QList<InvoiceDetailRecord>& records) {
    InvoiceDetailTotals t;
    for (const InvoiceDetailRecord& r : records) {
        t.amount += r.金额;
        if (r.税额) t.tax += *r.税额;
    }
    return t;
}

QString InvoiceReportDateRange(const QDate& from, const QDate& to) {
    const QString format = QStringLiteral("yyyy年MM月dd日");
    return QStringLiteral("日期范围:") + from.toString(format) + QStringLiteral("至") + to.toString(format);
}
