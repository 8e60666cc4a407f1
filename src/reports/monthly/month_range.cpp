/*
 * Builds the month-range report from the database up to the finished grid texts. Receivables are
 * grouped in SQL by a text key, folded again here into one row per combination of six months, and
 * then walked once for each report month. Opening balances take a separate path: they are read per
 * part of the scope and added into the month rows before the statistic runs. RunRangeOver ties the
 * two paths together, and the statistic closes with a row of totals and carried balances. The
 * months of a run must have passed CheckRangeMonths before, because the run parses them without
 * checking again.
 */
#include "reports/monthly/month_range.h"
#include "common/db.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include "reports/monthly/monthly_inputs.h"
#include "reports/frame/report_runner.h"
#include <QSqlQuery>
#include <unordered_map>

// Comparing the texts is enough to order two checked months, because year and month have a fixed
// width: "202403" sorts after "202312". The swap happens in the caller's own strings, so the
// caller sees the months in order afterwards.
std::optional<int> CheckRangeMonths(QString& first, QString& last) {
    if (!YearMonth::IsValid(first)) return 0;
    if (!YearMonth::IsValid(last)) return 1;
    if (last < first) std::swap(first, last);
    return std::nullopt;
}

// December steps over the unused numbers of the year: 202412 + 89 = 202501.
MonthlyMonth NextRangeMonth(MonthlyMonth m) { return m % 100 == 12 ? m + 89 : m + 1; }

// A first month later than the last gives an empty list, and equal months give one entry.
std::vector<MonthlyMonth> RangeMonths(MonthlyMonth first, MonthlyMonth last) {
    std::vector<MonthlyMonth> out;
    for (MonthlyMonth m = first; m <= last; m = NextRangeMonth(m)) out.push_back(m);
    return out;
}

namespace {
struct RangeKey {
    std::array<MonthlyMonth, 6> m;  // charge month, then the months of the five dates
    bool operator==(const RangeKey&) const = default;
};
// Each month is mixed in after the one before it, so the position of a month in the key affects
// the hash. Two keys with the same hash still stay apart, because the map compares the keys
// themselves.
struct RangeKeyHash {
    size_t operator()(const RangeKey& k) const {
        quint64 h = 1469598103934665603ull;
        for (MonthlyMonth v : k.m) h = (h ^ quint64(v)) * 1099511628211ull;
        return size_t(h);
    }
};

// Turns an amount into whole ten-thousandths, the scale Money::FromRaw takes back: 12.34 becomes
// 123400. Each database row is rounded before the sum, so the sum itself runs over integers and
// gathers no floating-point error.
QString RangeRaw(const QString& amount) { return QStringLiteral("CAST(round(%1 * 10000) AS BIGINT)").arg(amount); }

// The joins from an opening receivable (Q) to its household, room and building.
const QString kRangeOpeningJoins = QStringLiteral(
    " JOIN 业主表 Y ON Q.ZH_ID = Y.ZH_ID JOIN 室表 S ON Y.S_ID = S.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID");

// The sign is taken off first because integer division would lose it for small values: -5 / 100 is
// 0, yet the text has to be "-0.05". 7000 gives "70.00".
QString RangePercentText(qint64 hundredths) {
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    return (hundredths < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.' +
           QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
}
}  // namespace

QString RangeMonthKeySql() {
    // A date that starts with a digit has its month in its first seven characters; any other
    // text is kept whole.
    QStringList key{QStringLiteral("COALESCE(W.ZJ_CNY, '')")};
    // The order of the dates here must match the order of the targets in RangeMonthsOfKey. A NULL
    // date ends in the ELSE branch as an empty text; left as NULL it would make the whole
    // concatenated key NULL.
    for (const char* date : {"W.ZJ_SKRQ", "W.ZJ_TKRQ", "W.ZJ_BDRQ", "W.ZJ_JZRQ", "W.ZJ_TZRQ"})
        key << QStringLiteral("CASE WHEN substr(%1, 1, 1) BETWEEN '0' AND '9' THEN substr(%1, 1, 7) ELSE COALESCE(%1, '') END")
                   .arg(QLatin1String(date));
    return key.join(QStringLiteral(" || '|' || "));
}

// Cuts the key from its end, so a bar inside the charge month's text cannot shift the dates.
// "202403|2024-03|||2024-05|" yields an empty tz, 2024-05 for jz, empty bd and tk, 2024-03 for sk,
// and leaves 202403 as the charge month.
bool RangeMonthsOfKey(const QString& key, LedgerRow& r) {
    // The dates are the last five parts; the charge month is what stands before them.
    std::array<MonthlyMonth*, 5> dates{&r.sk, &r.tk, &r.bd, &r.jz, &r.tz};
    qsizetype end = key.size();
    for (int i = 4; i >= 0; --i) {
        // The search starts before `end`, so the bar that closed the previous part is not found
        // again. At `end` 0 it must be skipped, because a start of -1 means the last character to
        // lastIndexOf.
        const qsizetype bar = end > 0 ? key.lastIndexOf(u'|', end - 1) : -1;
        *dates[size_t(i)] = MonthOfStoredDate(QStringView(key).mid(bar + 1, end - bar - 1));
        // With no bar left the position is held at 0, so the remaining dates read an empty text.
        end = std::max<qsizetype>(bar, 0);
    }
    r.cny = ParseMonthlyMonth(QStringView(key).left(end));
    return r.cny != 0;
}

RangeReceivables ReadRangeReceivables(Db& db, const QString& fromWhere, const QVariantList& params,
                                      ReportProgress* progress) {
    // Both databases sum the receivables by one key faster than by six columns. The months
    // are taken here, and equal months summed again.
    const QString sql = QStringLiteral("SELECT %1, SUM(%2), COUNT(*) %3 GROUP BY 1")
                            .arg(RangeMonthKeySql(), RangeRaw(QStringLiteral("COALESCE(W.ZJ_JE, 0)")), fromWhere);
    if (progress) progress->setStage(QStringLiteral("正在从数据库获得数据,稍等..."));
    StreamedQuery q = db.execStreamed(sql, params);
    RangeReceivables out;
    std::unordered_map<RangeKey, size_t, RangeKeyHash> index;
    qint64 read = 0;
    // Reused for each key; RangeMonthsOfKey overwrites all six months on each call, so nothing
    // carries over from the key before.
    LedgerRow months;
    while (q.next()) {
        if (progress && (++read & 4095) == 0) progress->checkStop();
        const qint64 n = q.value(2).toLongLong();
        if (!RangeMonthsOfKey(q.value(0).toString(), months)) {
            // Counts receivables, not keys: one unreadable key may stand for many rows.
            out.skipped += n;
            continue;
        }
        const Money amount = Money::FromRaw(q.value(1).toLongLong());
        RangeKey k{{months.cny, months.sk, months.tk, months.bd, months.jz, months.tz}};
        out.receivables += n;
        // The index holds positions in the vector and not pointers, since push_back may move the
        // rows. Keys that differ in text but read as the same months meet here in one row.
        const auto [it, added] = index.try_emplace(k, out.rows.size());
        if (added) {
            LedgerRow r;
            r.cny = k.m[0];
            r.sk = k.m[1];
            r.tk = k.m[2];
            r.bd = k.m[3];
            r.jz = k.m[4];
            r.tz = k.m[5];
            // The count has to start at 0, because the addition below also brings in the
            // receivables of the key that created the row.
            r.receivables = 0;
            out.rows.push_back(std::move(r));
        }
        LedgerRow& r = out.rows[it->second];
        r.je += amount;
        r.receivables += n;
    }
    return out;
}

// The map is ordered by month, so the walk can stop at the first month that is not earlier;
// collections of month m itself are left out.
Money RangeOpening::collectedBefore(MonthlyMonth m) const {
    Money sum;
    for (auto it = collected.begin(); it != collected.end() && it->first < m; ++it) sum += it->second;
    return sum;
}

Money RangeOpening::collectedIn(MonthlyMonth m) const {
    const auto it = collected.find(m);
    return it == collected.end() ? Money() : it->second;
}

// Totals and collections are read by two queries. Joined in one, an opening receivable would be
// summed once per collection: 700 collected in two payments would count as 1400. Both queries put
// `where` last and use the same values, so its placeholders must be the only ones.
std::map<QString, RangeOpening> ReadRangeOpenings(Db& db, const QString& part, const QString& where,
                                                  const QVariantList& params) {
    std::map<QString, RangeOpening> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, SUM(%2) FROM WYZQ Q%3 WHERE %4 GROUP BY %1")
                              .arg(part, RangeRaw(QStringLiteral("Q.QC_yszj")), kRangeOpeningJoins, where),
                          params);
    while (q.next()) out[q.value(0).toString()].total = Money::FromRaw(q.value(1).toLongLong());
    QSqlQuery c = db.exec(QStringLiteral("SELECT %1, %2, SUM(%3) FROM WYSZ Z JOIN WYZQ Q ON Q.QC_ID = Z.QC_ID%4 WHERE %5 "
                                         "GROUP BY %1, %2")
                              .arg(part, monthly_sql::MonthOfDate(QStringLiteral("Z.SZ_SZRQ")),
                                   RangeRaw(QStringLiteral("Z.SZ_je")), kRangeOpeningJoins, where),
                          params);
    while (c.next()) {
        const MonthlyMonth m = MonthOfStoredDate(c.value(1).toString());
        // A collection without a readable month is dropped here, so it lowers no month's arrears
        // and the opening stays owed by that amount.
        if (m) out[c.value(0).toString()].collected[m] += Money::FromRaw(c.value(2).toLongLong());
    }
    return out;
}

// With an opening of 1000, 200 collected in 202402 and 300 in 202403, the row of 202403 gets
// arrears of 800 and collections of 300; the row of 202404 gets 500 and 0.
void AddRangeOpenings(std::vector<RangeMonthRow>& months, const std::vector<RangeOpening>& parts) {
    for (RangeMonthRow& row : months)
        for (const RangeOpening& p : parts) {
            // Rounding follows each part, so the split into parts can show in the result: two
            // parts of 0.004 leave 0.00, while their sum would round to 0.01.
            row.arrears = (row.arrears + p.total - p.collectedBefore(row.month)).RoundTo(2);
            row.collected = (row.collected + p.collectedIn(row.month)).RoundTo(2);
        }
}

std::vector<QStringList> RangeStatistic(const std::vector<RangeMonthRow>& months, const std::vector<LedgerRow>& receivables,
                                        ReportProgress* progress) {
    using S = RangeSum;
    std::vector<QStringList> out;
    std::vector<std::array<Money, kRangeCols>> values;
    if (progress) {
        progress->setStage(QStringLiteral("正在统计..."));
        progress->setTotal(qint64(months.size()));
        progress->setDone(0);
    }
    for (size_t i = 0; i < months.size(); ++i) {
        if (progress) progress->checkStop();
        const MonthlyMonth month = months[i].month;
        RangeSums sums{};
        // What a row adds depends on the month asked for, so each report month walks the full set
        // of grouped rows again.
        for (const LedgerRow& r : receivables) AddToRangeSums(sums, r, month);
        const auto sum = [&](S s) { return sums[size_t(s)]; };
        std::array<Money, kRangeCols> v{};
        // Amounts are rounded before they are stored, and the sums in columns 6, 12 and 14 are
        // built from the stored values. They therefore agree with the figures in the grid, but the
        // columns they use must be put first.
        const auto put = [&](int col, Money m) { v[size_t(col)] = m.RoundTo(2); };
        put(2, months[i].arrears + sum(S::历年欠));
        put(3, sum(S::上年欠));
        put(4, sum(S::当年欠));
        put(5, sum(S::当月应收));
        put(6, v[2] + v[3] + v[4] + v[5]);
        put(7, months[i].collected + sum(S::收历年));
        put(8, sum(S::收上年欠));
        put(9, sum(S::收当年));
        put(10, sum(S::收当月));
        put(11, sum(S::预收));
        put(12, v[7] + v[8] + v[9] + v[10] + v[11]);
        put(13, sum(S::预收转入));
        // Column 12 contains the advance payments of column 11, which settle nothing owed here, so
        // they are added back. Owed 1000, received 650 of which 50 in advance, 100 moved in from
        // earlier advances: 1000 - 650 - 100 + 50 = 300.
        put(14, v[6] - v[12] - v[13] + v[11]);
        put(15, sum(S::预收余额));
        put(17, sum(S::溢收));
        put(18, sum(S::退款));
        put(19, sum(S::结账调整));
        put(20, sum(S::补打调整));
        QStringList texts;
        texts << QString::number(i + 1) << QString::number(month);
        for (int c = 2; c < kRangeCols; ++c) texts << v[size_t(c)].toString(2);
        // The rate is computed in hundredths of a percent. For the same figures 650 - 50 + 100 =
        // 700 of 1000 gives 7000, shown as "70.00". The product is taken in 128 bits, as a large
        // raw amount times 10000 could overflow 64. The test for zero also guards the division.
        texts[16] = v[6].isZero() ? QString()
                                  : RangePercentText(ReportRoundedQuotient(
                                        __int128((v[12] - v[11] + v[13]).raw()) * 10000, v[6].raw()));
        out.push_back(texts);
        values.push_back(v);
        if (progress) progress->setDone(qint64(i + 1));
    }

    // The closing row: the month columns summed, the balances of the last month carried on.
    QStringList closing;
    for (int c = 0; c < kRangeCols; ++c) closing << QString();
    closing[0] = QString::number(months.size() + 1);
    closing[1] = QStringLiteral("结余/合计");
    // Only movements are summed over the months. Adding up balances such as columns 2 to 4 would
    // count the same debt once per month.
    for (int c : {5, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20}) {
        Money total;
        for (const auto& v : values) total += v[size_t(c)];
        closing[c] = total.toString(2);
    }
    if (!values.empty()) {
        const auto& l = values.back();
        // Columns 2 to 4 become what is still open after the last month: its opening figure less
        // what was collected on it, with the month's own charge joining column 4. Together they
        // equal column 14, which is why column 6 takes that text. Column 5 stays the sum of the
        // charges, so this row does not add up across like a month row.
        closing[2] = (l[2] - l[7]).toString(2);
        closing[3] = (l[3] - l[8]).toString(2);
        closing[4] = (l[4] + l[5] - l[9] - l[10] - l[13]).toString(2);
        for (int c : {14, 15, 17}) closing[c] = out.back()[c];
        closing[6] = closing[14];
    }
    out.push_back(closing);
    return out;
}

std::optional<RangeMessage> CheckEstateRange(const RangeRun& run) {
    if (run.natures.isEmpty()) return RangeMessage{QStringLiteral("请选定房屋性质"), MsgIcon::Information};
    if (run.items.isEmpty()) return RangeMessage{QStringLiteral("请选择收费项目"), MsgIcon::None};
    if (run.offices.isEmpty()) return RangeMessage{QStringLiteral("请选定管理处"), MsgIcon::Information};
    return std::nullopt;
}

RangeReport RunRangeOver(Db& db, const RangeRun& run, const RangeScopeSql& scope, ReportProgress* progress) {
    using monthly_sql::Marks;
    using monthly_sql::Values;
    RangeReport report;
    report.run = run;
    std::vector<RangeMonthRow> months;
    for (MonthlyMonth m : RangeMonths(ParseMonthlyMonth(run.first), ParseMonthlyMonth(run.last))) months.push_back({m, {}, {}});

    // The values must follow the placeholders in `lists`: scope, then items, then natures. The
    // natures are bound even when the condition is switched off by "1 = 1", so their list must not
    // be empty.
    const QVariantList params = scope.params + Values(run.items) + Values(run.natures);
    // Every nature chosen is no condition: rows without a nature count too.
    const QString lists = QStringLiteral("%1 AND %2 IN (%3) AND (%4 IN (%5) OR 1 = %6)");
    const QString allNatures = run.allNatures ? QStringLiteral("1") : QStringLiteral("0");
    const QString openingWhere = lists.arg(scope.where, QStringLiteral("Q.QC_LX"), Marks(run.items.size()),
                                           QStringLiteral("Q.FWXZ_DH"), Marks(run.natures.size()), allNatures);
    const std::map<QString, RangeOpening> openings = ReadRangeOpenings(db, scope.part, openingWhere, params);
    std::vector<RangeOpening> parts;
    if (scope.partOrder.isEmpty()) {
        for (const auto& [key, opening] : openings) parts.push_back(opening);
    } else {
        // Parts are added in the order asked for, which matters because of the rounding after each
        // part. A part without openings adds nothing, and one found but not named in the order is
        // left out.
        for (const QString& key : scope.partOrder) {
            const auto it = openings.find(key);
            parts.push_back(it == openings.end() ? RangeOpening{} : it->second);
        }
    }
    AddRangeOpenings(months, parts);

    // Every household of the scope counts, whatever its 说明 says.
    const QString from = QStringLiteral(
        "FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID WHERE ");
    const RangeReceivables receivables =
        ReadRangeReceivables(db,
                             from + lists.arg(scope.where, QStringLiteral("W.ZJ_LX"), Marks(run.items.size()),
                                              QStringLiteral("W.FWXZ_DH"), Marks(run.natures.size()), allNatures),
                             params, progress);
    report.receivables = receivables.receivables;
    report.skipped = receivables.skipped;
    report.rows = RangeStatistic(months, receivables.rows, progress);
    return report;
}

// One list of codes serves as the condition's values, the number of its placeholders and the order
// of the parts, so the three cannot drift apart.
RangeReport RunEstateRange(Db& db, const RangeRun& run, ReportProgress* progress) {
    RangeScopeSql scope;
    for (const ReportCode& o : run.offices) scope.partOrder << o.code;
    scope.where = QStringLiteral("L.管理处 IN (%1)").arg(monthly_sql::Marks(scope.partOrder.size()));
    scope.params = monthly_sql::Values(scope.partOrder);
    scope.part = QStringLiteral("L.管理处");
    return RunRangeOver(db, run, scope, progress);
}

std::optional<RangeMessage> RangeSkippedMessage(qint64 skipped) {
    if (skipped <= 0) return std::nullopt;
    return RangeMessage{ledger::states::NoChargeMonthText(skipped), MsgIcon::Warning};
}

QString RangePrintTitle(const RangeRun& run, const std::function<bool(const QString&)>& fits) {
    QStringList names;
    for (const QString& n : run.titleItems) names << n.trimmed();
    const QString ending = QStringLiteral("月表报");
    QString title = names.join(QStringLiteral("、")) + ending;
    // Drops names from the end until the title fits; three names of which two fit give
    // "A、B等3项月表报". A single name is kept even when it is too wide. Without `fits`, or with fewer
    // than two names, the loop does not run.
    for (qsizetype k = names.size() - 1; k >= 1 && fits && !fits(title); --k)
        title = names.mid(0, k).join(QStringLiteral("、")) + QStringLiteral("等%1项").arg(names.size()) + ending;
    return title;
}

QString RangePrintSubtitle(const RangeRun& run, const QString& printTitle) {
    return QStringLiteral("统计范围：") + printTitle + QStringLiteral(" 统计性质：") + run.natureText +
           QStringLiteral(" 统计日期：") + run.first + QStringLiteral(" - ") + run.last;
}
