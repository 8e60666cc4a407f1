#include "reports/ledgers/collection_assessment.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/frame/report_runner.h"
#include <QSqlQuery>
#include <algorithm>

namespace {
// The number a cell's text begins with; none is zero.
Money CellValue(const QString& text) {
    return ParseAmount(text, {.leading = true, .emptyIsZero = true}).value;
}

QString AssessmentDay(int year, int month) { return QDate(year, month, 1).toString(Qt::ISODate); }

QStringList AssessmentCodes(const AssessmentRun& run) {
    QStringList codes;
    for (const ReportCode& i : run.items) codes << i.code;
    return codes;
}

// The receivables of the department's buildings collected before `end`; of the run's items
// unless `everyItem` (the caller then picks the items from its groups).
QString AssessmentFrom(const AssessmentRun& run, const QString& end, QVariantList& params, bool everyItem = false) {
    params << end;
    QString sql = QStringLiteral(
        " FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID"
        " WHERE w.ZJ_SKRQ <> '' AND w.ZJ_SKRQ < ?");
    if (!everyItem) sql += QStringLiteral(" AND ") + ReportFilter::Of(AssessmentCodes(run)).sql(QStringLiteral("w.ZJ_LX"), params);
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM 设置管理处 g WHERE g.GYD_DH = l.管理处 AND g.对应部门代号 = ?)");
    params << run.deptCode;
    return sql;
}

std::optional<Money> AssessmentSum(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return Money::FromVariant(v);
}
}  // namespace

QList<ReportItem> LoadEveryChargeItem(Db& db) {
    QList<ReportItem> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM, 收费类别 FROM SETUPSFXM WHERE DH IS NOT NULL ORDER BY ID"));
    while (q.next()) out << ReportItem{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)), TextOf(q.value(2))};
    return out;
}

QList<ReportCode> LoadCurrentDepartments(Db& db, const QString& deptCode, bool allOffices) {
    QList<ReportCode> out;
    QVariantList params;
    QString sql = QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 终止日期 IS NULL");
    if (!allOffices) {
        sql += QStringLiteral(" AND 职能部门编号 = ?");
        params << deptCode;
    }
    QSqlQuery q = db.exec(sql + QStringLiteral(" ORDER BY 职能部门编号 NULLS FIRST"), params);
    while (q.next()) out << ReportCode{TextOf(q.value(0)).trimmed(), TextOf(q.value(1))};
    return out;
}

QString AssessmentAmount(Money m) {
    QString s = m.toString(2);
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    return s;
}

QString ActualFormat() {
    const std::pair<const char*, int> columns[] = {{"^收费类别", 13},      {">合计", 18},          {">以前年度", 13},
                                                   {">年初至当前月", 10}, {">当前次月至年末", 9}, {">以后年度", 12}};
    QStringList parts;
    for (const auto& [header, blanks] : columns) parts << QString::fromUtf8(header) + QString(blanks, u' ');
    return parts.join(u'|');
}

void AdvanceLabels(const QString& year, QString (&labels)[16][16]) {
    for (auto& row : labels)
        for (QString& cell : row) cell.clear();
    labels[0][0] = labels[1][0] = QStringLiteral("业户");
    for (int c = 1; c <= 14; ++c) labels[0][c] = QStringLiteral("预收月份");
    for (int m = 1; m <= 12; ++m) {
        const QString key = year + QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
        labels[1][m] = key;
        labels[2 + m][0] = key;
    }
    labels[1][13] = kLaterYears;
    labels[1][14] = QStringLiteral("合计");
    labels[2][0] = QStringLiteral("以前年度");
    labels[15][0] = QStringLiteral("合计");
}

std::vector<AdvanceSum> AdvanceSums(Db& db, const AssessmentRun& run, ReportProgress* progress, qint64* withoutMonth) {
    if (withoutMonth) *withoutMonth = 0;
    if (progress) progress->setStage(QStringLiteral("正在统计预收……"));
    const int year = run.month.left(4).toInt(), M = run.month.right(2).toInt();
    QVariantList params;
    // Period 0 is before 1 January; period m ends with the first day of the next month.
    QString period = QStringLiteral("CASE WHEN w.ZJ_SKRQ < ? THEN 0");
    params << AssessmentDay(year, 1);
    for (int m = 1; m <= M; ++m) {
        period += QStringLiteral(" WHEN w.ZJ_SKRQ < ? THEN %1").arg(m);
        params << (m == 12 ? AssessmentDay(year + 1, 1) : AssessmentDay(year, m + 1));
    }
    period += QStringLiteral(" END");
    params << run.month.left(4) + QStringLiteral("12");
    const QString end = M == 12 ? AssessmentDay(year + 1, 1) : AssessmentDay(year, M + 1);
    // By the valid charge month. A row without one has no month to be placed at: its month is
    // Null, and it is counted to be named. PostgreSQL's scan of the rows takes those in the same
    // statement at no cost; SQLite reads the months by its index on them, and counts those rows
    // by a look-up of their own (an OR of the two would cost it half the statement again).
    const bool together = db.dialect().isPostgres();
    const QString month = ledger::states::ValidChargeMonth(QStringLiteral("w"));
    QString sql = QStringLiteral("SELECT t.period, t.month, SUM(t.amount), COUNT(*) FROM (SELECT ") + period
                  + QStringLiteral(" AS period, CASE WHEN %1 > ? THEN '' ELSE %1 END AS month, w.ZJ_JE AS amount").arg(month)
                  + AssessmentFrom(run, end, params)
                  + (together ? QStringLiteral(" AND (%1 >= ? OR %1 IS NULL)") : QStringLiteral(" AND %1 >= ?")).arg(month);
    params << run.month.left(4) + QStringLiteral("01");
    sql += QStringLiteral(") t GROUP BY t.period, t.month");
    if (!together)
        sql += QStringLiteral(" UNION ALL SELECT 0, NULL, NULL, COUNT(*)") + AssessmentFrom(run, end, params) +
               QStringLiteral(" AND %1 IS NULL").arg(month);
    std::vector<AdvanceSum> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        if (q.value(1).isNull()) {
            if (withoutMonth) *withoutMonth += q.value(3).toLongLong();
            continue;
        }
        out.push_back({q.value(0).toInt(), TextOf(q.value(1)), AssessmentSum(q.value(2))});
    }
    return out;
}

AdvanceMatrix BuildAdvanceMatrix(const QString& month, const std::vector<AdvanceSum>& given) {
    AdvanceMatrix out;
    const QString year = month.left(4);
    const int M = month.right(2).toInt();
    std::vector<AdvanceSum> sums = given;
    std::stable_sort(sums.begin(), sums.end(), [](const AdvanceSum& a, const AdvanceSum& b) { return a.month < b.month; });
    const auto key = [&year](int m) { return year + QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')); };
    for (int p = 0; p <= 12; ++p) {
        if (p > 1 && p > M) continue;
        const int r = 2 + p;
        QString (&row)[16] = out.cells[r];
        row[14] = QStringLiteral("0.00");
        const auto addToTotal = [&row](int c) { row[14] = AssessmentAmount(CellValue(row[14]) + CellValue(row[c])); };
        std::optional<Money> later;
        for (const AdvanceSum& s : sums) {
            if (s.period != p) continue;
            if (s.month.isEmpty()) {
                later = s.amount;
                continue;
            }
            // A period asks for the charge months after its own.
            if (p > 0 && s.month <= key(p)) continue;
            int c = 1;
            while (c <= 12 && key(c) != s.month) ++c;
            if (c > 12) {
                if (!out.skipped.contains(s.month)) out.skipped << s.month;
                continue;
            }
            row[c] = s.amount ? AssessmentAmount(*s.amount) : QStringLiteral("0.00");
            if (M >= c) addToTotal(c);
        }
        row[13] = later ? AssessmentAmount(*later) : QStringLiteral("0.00");
        addToTotal(13);
    }
    // The total row adds the receipt months of the year as shown; the earlier years stay out.
    for (int c = 1; c <= 14; ++c) {
        Money total;
        for (int r = 3; r <= 14; ++r) total += CellValue(out.cells[r][c]);
        out.cells[15][c] = AssessmentAmount(total);
    }
    return out;
}

std::vector<ItemPeriodSum> ActualSums(Db& db, const AssessmentRun& run, ReportProgress* progress, qint64* withoutMonth) {
    if (withoutMonth) *withoutMonth = 0;
    if (progress) progress->setStage(QStringLiteral("正在统计实收……"));
    const QString year = run.month.left(4);
    const int M = run.month.right(2).toInt();
    QVariantList params{year + QStringLiteral("01"), run.month, year + QStringLiteral("12")};
    const QString end = M == 12 ? AssessmentDay(year.toInt() + 1, 1) : AssessmentDay(year.toInt(), M + 1);
    // By the valid charge month; a row without one is in no period (Null), counted to be named.
    QString sql = QStringLiteral(
                      "SELECT t.item, t.period, SUM(t.amount), COUNT(*) FROM (SELECT w.ZJ_LX AS item, CASE WHEN %1 < ? THEN 2"
                      " WHEN %1 <= ? THEN 3 WHEN %1 <= ? THEN 4 WHEN %1 IS NOT NULL THEN 5 END AS period, w.ZJ_JE AS amount")
                      .arg(ledger::states::ValidChargeMonth(QStringLiteral("w")))
                  + AssessmentFrom(run, end, params, true) + QStringLiteral(" AND w.ZJ_SKRQ >= ?");
    params << AssessmentDay(year.toInt(), 1);
    sql += QStringLiteral(") t GROUP BY t.item, t.period");
    // The items are picked from the few groups, not tested on each of the year's rows: with
    // only the dates to test, PostgreSQL reads the year by the table itself rather than through
    // the collection-date index (three times slower over most of the table).
    const QStringList codes = AssessmentCodes(run);
    std::vector<ItemPeriodSum> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const QString item = TextOf(q.value(0));
        if (q.value(0).isNull() || !codes.contains(item)) continue;
        if (q.value(1).isNull()) {
            if (withoutMonth) *withoutMonth += q.value(3).toLongLong();
            continue;
        }
        out.push_back({item.trimmed(), q.value(1).toInt(), AssessmentSum(q.value(2))});
    }
    return out;
}

ReportTable BuildActualTable(const AssessmentRun& run, const std::vector<ItemPeriodSum>& given) {
    ReportTable t;
    t.format = ActualFormat();
    const int cols = t.columnCount();
    std::vector<QStringList> rows;
    for (const ReportCode& i : run.items) {
        rows.push_back({i.name});
        while (rows.back().size() < cols) rows.back() << QString();
    }
    std::vector<ItemPeriodSum> sums = given;
    std::stable_sort(sums.begin(), sums.end(),
                     [](const ItemPeriodSum& a, const ItemPeriodSum& b) { return a.column < b.column; });
    for (const ItemPeriodSum& s : sums) {
        // The first row of the item's code; later rows of the same code get nothing.
        const auto it = std::find_if(run.items.cbegin(), run.items.cend(), [&s](const ReportCode& i) { return i.code == s.item; });
        if (it == run.items.cend()) continue;
        QStringList& row = rows[size_t(it - run.items.cbegin())];
        row[s.column] = s.amount ? AssessmentAmount(*s.amount) : QStringLiteral("0.00");
        row[1] = AssessmentAmount(CellValue(row[1]) + CellValue(row[s.column]));
    }
    QStringList total{QStringLiteral("合计"), {}, {}, {}, {}, {}};
    for (const QStringList& row : rows) {
        for (int c = 1; c <= 5; ++c) total[c] = AssessmentAmount(CellValue(total[c]) + CellValue(row[c]));
        t.add(row);
    }
    t.add(total);
    return t;
}
