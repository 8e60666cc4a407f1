#include "reports/collection/collection_status.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/frame/report_runner.h"
#include <QSqlQuery>
#include <algorithm>
#include <vector>

QStringList CollectionPeriods() {
    return {QStringLiteral("上半年"),   QStringLiteral("下半年"),   QStringLiteral("全年"),    QStringLiteral("第一季度"),
            QStringLiteral("第二季度"), QStringLiteral("第三季度"), QStringLiteral("第四季度")};
}

QStringList PeriodMonths(int period) {
    static const int first[7] = {1, 7, 1, 1, 4, 7, 10};
    static const int count[7] = {6, 6, 12, 3, 3, 3, 3};
    QStringList out;
    if (period < 0 || period > 6) return out;
    for (int m = first[period]; m < first[period] + count[period]; ++m) out << QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
    return out;
}

QString CollectionStatusFormat(int period) {
    QString f = QStringLiteral("<序  |<地址                 |<住户     ");
    for (const QString& m : PeriodMonths(period)) f += QStringLiteral("|>%1月   |>收款 ").arg(m.toInt());
    return f + QStringLiteral("|>合计应收|>合计已收");
}

bool StatusCollected(const StatusLedgerRow& row, const std::optional<QDate>& cutoff) {
    if (row.collectedOn.isNull() || TextOf(row.collectedOn).isEmpty()) return false;
    if (!cutoff) return true;
    const QDate d = StoredDateAsCompared(row.collectedOn);
    return d.isValid() && d <= *cutoff;
}

namespace {
// A household's total as a plain number: the shortest decimal form ("1200", "1234.5", "0").
QString StatusPlainAmount(Money m) {
    QString t = m.toString(2);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}
}  // namespace

namespace {
struct StatusMonth {
    bool charged = false, collecting = false;
    Money due, collected;
    // The latest collection day of the month's collected rows, as the cut-off compares it, and
    // as shown: a date of no known form shows as it stands.
    QDate latestOn;
    QString latest;
};
struct StatusHousehold {
    qint64 id = 0;
    QString address, name;
    std::vector<StatusMonth> months;
};

// The rows of the buildings, item and nature in the months given ("YYYYMM" keys), by the valid
// charge month. With `bounded` the stored month is bounded too, for PostgreSQL's index on the
// item and its months (it reads a fifth fewer pages); SQLite takes the valid months by its index
// on the payer, item and valid month, where the bounds only cost it their test on every row.
QString StatusScope(const CollectionStatusRun& run, const QStringList& months, bool bounded, QVariantList& params) {
    QString sql = QStringLiteral(" FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                                 "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ");
    sql += ReportKeysSql(QStringLiteral("l.L_ID"), run.buildings, params);
    sql += QStringLiteral(" AND w.ZJ_LX = ?");
    params << run.itemCode;
    if (!run.natureCode.isEmpty()) {
        sql += QStringLiteral(" AND w.FWXZ_DH = ?");
        params << run.natureCode;
    }
    QStringList keys;
    for (const QString& m : months) keys << run.year + m;
    sql += QStringLiteral(" AND ") + ReportFilter::Of(keys).sql(ledger::states::ValidChargeMonth(QStringLiteral("w")), params);
    if (bounded && !keys.isEmpty()) {
        const auto [low, high] = std::minmax_element(keys.cbegin(), keys.cend());
        sql += QStringLiteral(" AND ") + ledger::states::ChargeMonthIn(QStringLiteral("w"), *low, *high, params);
    }
    return sql;
}
}  // namespace

CollectionStatusResult CollectionStatus(Db& db, const CollectionStatusRun& run, ReportProgress* progress) {
    CollectionStatusResult out;
    out.table.format = CollectionStatusFormat(run.period);
    const QStringList months = PeriodMonths(run.period);
    const int n = int(months.size());
    std::vector<StatusHousehold> households;
    QHash<qint64, size_t> at;
    if (!run.buildings.isEmpty() && !run.itemCode.isEmpty()) {
        // The households: those charged in the half year (a half year) or in the year.
        const QStringList listed = run.period == 0 ? PeriodMonths(0) : run.period == 1 ? PeriodMonths(1) : PeriodMonths(2);
        {
        QVariantList params;
        const QString address = QStringLiteral(
            "COALESCE(l.地址1, '') || COALESCE(l.字1, '') || COALESCE(l.地址2, '') || COALESCE(l.字2, '') || "
            "COALESCE(l.地址3, '') || COALESCE(l.字3, '') || COALESCE(l.地址4, '') || COALESCE(l.字4, '') || "
            "COALESCE(s.室, '') || COALESCE(s.字, '')");
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT y.ZH_ID, y.说明, y.姓名, ") + address + QStringLiteral(" AS dz") +
                                  StatusScope(run, listed, false, params) + QStringLiteral(" ORDER BY 1"),
                              params);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (at.contains(id)) continue;
            StatusHousehold h;
            h.id = id;
            h.address = TextOf(q.value(3));
            if (!q.value(2).isNull())
                h.name = TextOf(q.value(2)) + (TextOf(q.value(1)) == QStringLiteral("迁出") ? QStringLiteral("[迁出]") : QString());
            h.months.resize(size_t(n));
            at.insert(id, households.size());
            households.push_back(std::move(h));
        }
        }
        if (progress) progress->checkStop();
        // Every row of the period's months, read once (on PostgreSQL a streamed read must be
        // the connection's only open statement).
        QVariantList params;
        StreamedQuery q = db.execStreamed(QStringLiteral("SELECT w.ZH_ID, %1, w.ZJ_JE, w.ZJ_SKRQ").arg(ledger::states::ValidChargeMonth(QStringLiteral("w"))) + StatusScope(run, months, db.dialect().isPostgres(), params),
                            params);
        qint64 read = 0;
        while (q.next()) {
            auto it = at.constFind(q.value(0).toLongLong());
            if (it == at.cend()) continue;
            const StatusLedgerRow row{TextOf(q.value(1)), Money::FromVariant(q.value(2)), q.value(3)};
            const int k = int(months.indexOf(row.month.mid(4)));
            if (k < 0) continue;
            StatusMonth& m = households[*it].months[size_t(k)];
            m.charged = true;
            m.due += row.amount;
            if (StatusCollected(row, run.cutoff)) {
                m.collecting = true;
                m.collected += row.amount;
                const QDate on = StoredDateAsCompared(row.collectedOn);
                if (m.latest.isEmpty() || on > m.latestOn) {
                    m.latestOn = on;
                    m.latest = ReportDay(row.collectedOn);
                    if (m.latest.isEmpty()) m.latest = TextOf(row.collectedOn).trimmed();
                }
            }
            if (progress && ++read % 5000 == 0) progress->checkStop();
        }
    }

    // Sums per month slot: 0 the period, k the k-th month.
    std::vector<Money> due(size_t(n + 1)), collected(size_t(n + 1));
    std::vector<qint64> charged(size_t(n + 1)), collecting(size_t(n + 1));
    int number = 0;
    const QString collectedMark = QStringLiteral("√");
    ReportRows& rows = out.table.rows;
    for (const StatusHousehold& h : households) {
        // The cells as values (the grid and the export write their texts).
        rows.startRow();
        rows.appendCount(++number);
        rows.appendText(h.address);
        rows.appendText(h.name);
        Money hDue, hCollected;
        for (int k = 0; k < n; ++k) {
            const StatusMonth& m = h.months[size_t(k)];
            QString mark;
            if (m.charged) {
                AppendReportAmount(rows, m.due);
                hDue += m.due;
                due[size_t(k + 1)] += m.due;
                due[0] += m.due;
                ++charged[size_t(k + 1)];
                ++charged[0];
            } else {
                rows.appendText({});
            }
            if (m.collecting) {
                const Money rest = m.due.RoundTo(2) - m.collected;
                if (rest.isZero()) mark = run.showDates ? m.latest : collectedMark;
                else mark = QStringLiteral("√(") + ReportAmount(rest) + u')';
                hCollected += m.collected;
                collected[size_t(k + 1)] += m.collected;
                collected[0] += m.collected;
                ++collecting[size_t(k + 1)];
                ++collecting[0];
            }
            rows.appendText(mark);
        }
        rows.appendText(StatusPlainAmount(hDue));
        rows.appendText(StatusPlainAmount(hCollected));
        out.due += hDue;
        out.collected += hCollected;
    }
    out.households = int(households.size());

    // Without a household the first summary row takes the row the reset left empty: it has no
    // number, and the others are numbered 2, 3 and 4.
    const bool noHousehold = number == 0;
    auto summary = [&](const QString& label, const std::function<QString(int)>& dueCell,
                       const std::function<QString(int)>& collectedCell) {
        ++number;
        QStringList r{noHousehold && number == 1 ? QString() : QString::number(number), label};
        r << QString();
        for (int k = 1; k <= n; ++k) r << dueCell(k) << collectedCell(k);
        r << dueCell(0) << collectedCell(0);
        out.table.add(r);
    };
    auto none = [](int) { return QString(); };
    summary(QStringLiteral("按金额统计："), [&](int k) { return ReportAmount(due[size_t(k)]); },
            [&](int k) { return ReportAmount(collected[size_t(k)]); });
    summary(QStringLiteral("按金额统计收缴率："), none,
            [&](int k) { return ReportPercent(collected[size_t(k)], due[size_t(k)]); });
    summary(QStringLiteral("按应缴户数统计："), [&](int k) { return QString::number(charged[size_t(k)]); },
            [&](int k) { return QString::number(collecting[size_t(k)]); });
    summary(QStringLiteral("按应缴户数统计收缴率："), none,
            [&](int k) { return ReportPercent(collecting[size_t(k)], charged[size_t(k)]); });
    return out;
}
