#include "reports/frame/report_data.h"
#include "common/db.h"
#include "common/values.h"
#include "reports/frame/report_frame.h"
#include "common/text_order.h"
#include "ledger/states.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_states.h"
#include <QSqlQuery>

QString ReceiptScope::sql(const QString& t, QVariantList& params) const {
    if (!any) return QStringLiteral("1 = 0");
    QString out = t + QStringLiteral(".开票部门编号 = ?");
    params << dept;
    // A receipt that names no office is the lowest office's of its receivables, as the ledger
    // lists them (ledger::OfficesOfReceipt).
    if (withoutOffice) out += QStringLiteral(" AND COALESCE(%1, '') = ''").arg(report_states::ReceiptOffice(t));
    if (!office.isEmpty()) {
        out += QStringLiteral(" AND ") + report_states::ReceiptOffice(t) + QStringLiteral(" = ?");
        params << office;
    }
    if (!notOffices.isEmpty())
        out += QStringLiteral(" AND NOT (") +
               ReportFilter::Of(notOffices).sql(QStringLiteral("COALESCE(%1, '')").arg(report_states::ReceiptOffice(t)), params) +
               u')';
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

QHash<QString, QString> ItemNames(Db& db) {
    QHash<QString, QString> out;
    // Ended items first, so that a current item of the same code has the last word.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IS NOT NULL "
                                         "ORDER BY CASE WHEN COALESCE(终止日期, '') = '' THEN 1 ELSE 0 END, ID"));
    while (q.next()) out.insert(TextOf(q.value(0)).trimmed(), TextOf(q.value(1)));
    return out;
}

QList<ReceiptScope> ReceiptScopesOf(Db& db, CountingOption option, const QStringList& offices, const QString& userDept) {
    QList<ReceiptScope> out;
    QStringList depts;
    for (const QString& o : offices) {
        out << ReceiptScopeOf(db, option, o, userDept);
        depts << out.last().exchangeDept;
    }
    if (option == CountingOption::AllOfDepartment) {
        for (int i = 0; i < offices.size(); ++i) {
            const int first = int(depts.indexOf(depts[i]));
            if (first != i) {
                out[i].office = offices[i];  // a later office of the department: its own receipts
                continue;
            }
            for (int j = i + 1; j < offices.size(); ++j)
                if (depts[j] == depts[i]) out[i].notOffices << offices[j];
        }
    } else if (option == CountingOption::ByDepartment) {
        int host = int(depts.indexOf(userDept));
        if (host < 0) host = 0;
        for (int i = 0; i < out.size(); ++i)
            if (i != host) out[i].any = false;
    }
    return out;
}

QString ReceiptLinesFrom(const ReceiptScope& scope, const ReportFilter& items, QVariantList& params) {
    QString sql = QStringLiteral(" FROM 票据开票数据 l JOIN 票据 t ON t.ID = l.票据id WHERE ") + scope.sql(QStringLiteral("t"), params);
    sql += QStringLiteral(" AND ") + report_states::ReceiptStands(QStringLiteral("t"));
    sql += QStringLiteral(" AND ") + report_states::NotExchangeIssue(QStringLiteral("t"));
    params << scope.exchangeDept;
    sql += QStringLiteral(" AND ") + items.sql(QStringLiteral("l.收费项目代号"), params);
    return sql;
}

QString PaymentsWithoutReceiptSql(const QStringList& offices, const ReportRun& run, QVariantList& params) {
    // The days' payments without receipt are few: they are read first, by their own indexes
    // (a planner left to choose went through every receivable of the offices' households when
    // one item was asked, or every row collected in the days), and then joined to their payers
    // by each road. The rows that name no receipt are read by the index of such rows, those on
    // a book and number no receipt holds from the database's list of them, by collection day;
    // both are held to the run's days, items, methods and cashier.
    // 收入 is the net income as the row's collection recorded it (ledger::states::NetIncome).
    const auto filters = [&](const QString& day, const QString& w) {
        QString sql = QStringLiteral(" AND ") + run.dates.sql(day, params);
        sql += QStringLiteral(" AND ") + run.items.sql(w + QStringLiteral(".ZJ_LX"), params);
        sql += QStringLiteral(" AND ") + run.methods.sql(w + QStringLiteral(".收款方式"), params);
        if (!run.cashier.isEmpty()) {
            sql += QStringLiteral(" AND %1.收款人 = ?").arg(w);
            params << run.cashier;
        }
        return sql;
    };
    // A month stored with spaces around it is that month to the first and last months.
    const QString columns = QStringLiteral(
        "w.ZH_ID, w.DJ_ID, w.CW_ID, w.ZJ_LX, w.ZJ_SKRQ, w.收款人, %2 AS ZJ_CNY, w.ZJ_JE, %1 AS 收入, "
        "COALESCE(w.票据入库单编号, '') AS book, COALESCE(w.发票号码, '') AS number")
                                .arg(ledger::states::NetIncome(QStringLiteral("w")),
                                     ledger::states::ChargeMonthOrStored(QStringLiteral("w")));
    QString sql = QStringLiteral("WITH paid AS MATERIALIZED (SELECT ") + columns + QStringLiteral(" FROM WYZJ w WHERE ") +
                  report_states::PaidWithoutReceiptNamed(QStringLiteral("w"));
    sql += filters(QStringLiteral("w.ZJ_SKRQ"), QStringLiteral("w"));
    sql += QStringLiteral(" UNION ALL SELECT ") + columns + QStringLiteral(" FROM ") +
           report_states::UnheldCollections(QStringLiteral("u"), QStringLiteral("w"));
    sql += filters(QStringLiteral("u.ZJ_SKRQ"), QStringLiteral("w"));
    sql += QStringLiteral(") ");
    const ReportFilter officeList = ReportFilter::Of(offices);
    QStringList parts;
    for (const report_states::PayerRoad& road : report_states::PayerRoads()) {
        QString payer, address, group;
        switch (road.kind) {
        case report_states::PayerRoad::Household:
            payer = QStringLiteral("y.姓名");
            address = QStringLiteral("CASE WHEN s.室 IS NULL THEN '' ELSE ") + AddressSql(QStringLiteral("l")) +
                      QStringLiteral(" || s.室 || '室' END");
            group = QStringLiteral("l.L_ID, ") + AddressSql(QStringLiteral("l")) + QStringLiteral(", s.室, y.姓名");
            break;
        case report_states::PayerRoad::Registration:
            payer = QStringLiteral("d.车主姓名");
            address = QStringLiteral("d.地址");
            group = QStringLiteral("d.车主姓名, d.地址");
            break;
        case report_states::PayerRoad::OwnedSpace:
            payer = QStringLiteral("cs.产权人");
            address = QStringLiteral("''");
            group = QStringLiteral("cs.产权人");
            break;
        }
        parts << QStringLiteral("SELECT %1 AS payer, %2 AS address, w.ZJ_LX AS code, substr(w.ZJ_SKRQ, 1, 10) AS day, "
                                "w.收款人 AS cashier, MIN(w.ZJ_CNY) AS first_month, MAX(w.ZJ_CNY) AS last_month, "
                                "SUM(w.ZJ_JE) AS amount, SUM(w.收入) AS income, "
                                "SUM(CASE WHEN w.收入 IS NULL THEN NULL ELSE w.ZJ_JE - w.收入 END) AS tax, %3 AS road, "
                                "w.book AS book, w.number AS number, %4 AS office "
                                "FROM paid w")
                         .arg(payer, address)
                         .arg(int(road.kind))
                         .arg(road.office) +
                     road.joins + QStringLiteral(" WHERE ") + officeList.sql(road.office, params) + QStringLiteral(" AND ") +
                     road.only + QStringLiteral(" GROUP BY ") + group + QStringLiteral(", ") + road.office +
                     QStringLiteral(", w.ZJ_LX, substr(w.ZJ_SKRQ, 1, 10), w.收款人, w.book, w.number");
    }
    return sql + parts.join(QStringLiteral(" UNION ALL "));
}
